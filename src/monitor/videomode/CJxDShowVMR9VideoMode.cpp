/*
 * Shows video through the Video Mixing Renderer 9, joined directly to a head filter: the source in
 * playback, the connector in capture. The base class picks the creation and connection methods by
 * usage. Questions about deinterlace modes need a connected renderer, so a mode that has none
 * builds a temporary playback chain, asks and closes it again. The answers are kept for the whole
 * process and shared by all modes of this kind.
 */
#include "monitor/videomode/CJxDShowVMR9VideoMode.h"

#include <cmath>
#include <map>
#include <mutex>
#include <string>

#include "monitor/videomode/CJxDShowOverlayVideoMode.h"
#include "monitor/videomode/CJxVideoModeLock.h"
#include "monitor/videomode/JxVideoRendererFilter.h"
#include "monitor/videomode/JxVideoSourceFilter.h"
#include "monitor/videomode/VideoModeKinds.h"
#include "platform/com/ComPtr.h"
#include "platform/media/dshow/GraphHelpers.h"
#include "platform/win/StringTable.h"
#include "platform/win/Time.h"

namespace {

// Guards g_modes and g_names, while g_subtypes has the lock inside CachedSubtypes. It is not held
// while the renderer is asked, which can take long.
std::mutex g_cacheLock;
std::vector<GUID> g_subtypes;
std::vector<GUID> g_modes;
std::map<GUID, std::string, VideoModeGuidLess> g_names;

void ReleaseFilter(IBaseFilter*& filter) {
  if (filter) filter->Release();
  filter = nullptr;
}

// The technology bits of the renderer's capabilities and their texts.
struct Technology {
  DWORD bit;
  // The string table entry is tried first; text is used when it cannot be loaded.
  UINT string;
  const char* text;
};
constexpr Technology kTechnologies[] = {
    {0, 4808, "Unknown"},          {0x1, 4810, "BOBLine Replicate"}, {0x2, 4812, "BOBVerticalStretch"},
    {0x4, 4813, "MedianFiltering"}, {0x10, 4814, "EdgeFiltering"},    {0x20, 4815, "FieldAdaptive"},
    {0x40, 4816, "PixelAdaptive"},  {0x80, 4817, "MotionVectorSteered"},
};

}  // namespace

CJxDShowVMR9VideoMode::CJxDShowVMR9VideoMode() { InitDefaultParams(&m_Params); }

HRESULT CJxDShowVMR9VideoMode::InitDefaultParams(VideoModeParams* params) {
  const HRESULT r = CJxVideoModeBase::InitDefaultParams(params);
  if (r < 0) return r;
  params->nKind = VIDEOMODE_KIND_VMR9;
  params->nSettingsUsage = VIDEOMODE_USAGE_PLAYBACK;
  // MakeUsableForQuestion and the subtype probe rely on this default to get a playback chain,
  // which needs no capture device.
  params->nUsage = VIDEOMODE_USAGE_PLAYBACK;
  return r;
}

HRESULT CJxDShowVMR9VideoMode::GetInputFilter(IBaseFilter** filter) {
  if (!filter) return E_POINTER;
  *filter = m_pConnectorFilter;
  if (!m_pConnectorFilter) return GetRendererFilter(filter);  // playback: the source feeds the renderer
  // The caller has to release this reference.
  m_pConnectorFilter->AddRef();
  return S_OK;
}

HRESULT CJxDShowVMR9VideoMode::CreatePlaybackFilters() {
  HRESULT r = JX_VM_STEP(
      CreateAndAddFilter(m_pGraph, CLSID_VideoMixingRenderer9, &m_pRenderer, u"Video Mixing Renderer9"));
  // After a failed step the filters already made stay in the members for Close.
  if (r >= 0)
    r = JX_VM_STEP(
        CreateAndAddFilter(m_pGraph, CLSID_RZVideoSourceFilter, &m_pSourceFilter, u"RZVideoSourceFilter"));
  return r;
}

HRESULT CJxDShowVMR9VideoMode::CreateCaptureFilters() {
  HRESULT r = JX_VM_STEP(
      CreateAndAddFilter(m_pGraph, CLSID_VideoMixingRenderer9, &m_pRenderer, u"Video Mixing Renderer9"));
  if (r >= 0) r = JX_VM_STEP(CreateAndAddFilter(m_pGraph, CLSID_VMR9Connector, &m_pConnectorFilter, u"VMR9 Connector"));
  return r;
}

namespace {
// The renderer deinterlaces by the mode's choice.
void TellDeinterlaceMode(IBaseFilter* renderer, REFGUID mode) {
  JxComPtr<IVMRDeinterlaceControl9> control;
  // A renderer without this interface, or one that refuses the mode, is no error: the connection
  // stands. Stream 0 is the only one fed here.
  if (renderer && SUCCEEDED(renderer->QueryInterface(IID_IVMRDeinterlaceControl9, control.ReceiveVoid())))
    control->SetDeinterlaceMode(0, &mode);
}
}  // namespace

HRESULT CJxDShowVMR9VideoMode::ConnectPlayback() {
  if (!m_pGraph || !m_pRenderer || !m_pSourceFilter) return E_FAIL;
  JxComPtr<IRZVideoSource> source;
  HRESULT r = JX_VM_STEP(m_pSourceFilter->QueryInterface(IID_IRZVideoSource, source.ReceiveVoid()));
  if (r < 0) return r;
  JxMediaType type;
  if ((r = JX_VM_STEP(BuildMediaType(&type))) < 0) return r;
  if ((r = JX_VM_STEP(source->SetMediaType(&type.Get()))) < 0) return r;
  if ((r = JX_VM_STEP(ConnectFilters(m_pGraph, m_pSourceFilter, m_pRenderer, nullptr, TRUE))) < 0) {
    // Only a failure at this joint clears the remembered subtype, because here the chosen media
    // type is put to the test.
    ForgetConnectionSubtype();
    return r;
  }
  // The call gets the address of nLineWidth, so the type is built again from the value held
  // afterwards, and the buffer below uses it too.
  if ((r = JX_VM_STEP(source->SetFrameLayout(&m_Params.nLineWidth, 0))) < 0) return r;
  if ((r = JX_VM_STEP(BuildMediaType(&type))) < 0) return r;
  if ((r = JX_VM_STEP(source->SetMediaType(&type.Get()))) < 0) return r;
  TellDeinterlaceMode(m_pRenderer, m_Params.guidDeinterlaceMode);
  return JX_VM_STEP(AllocConversionBuffer(m_Params.nLineWidth, m_Params.rcSource.bottom - m_Params.rcSource.top,
                                          FourccOfSubtype(m_Params.guidSubtype)));
}

HRESULT CJxDShowVMR9VideoMode::ConnectCapture() {
  if (!m_pGraph || !m_pRenderer || !m_pConnectorFilter) return E_FAIL;
  JxMediaType type;
  HRESULT r = JX_VM_STEP(BuildMediaType(&type));
  if (r < 0) return r;
  JxComPtr<IVMR9ConnectorFormat> format;
  if ((r = JX_VM_STEP(m_pConnectorFilter->QueryInterface(IID_IVMR9ConnectorFormat, format.ReceiveVoid()))) < 0)
    return r;
  // The connector must know its type before it is joined to the renderer; the line width is
  // settled only after that.
  if ((r = JX_VM_STEP(format->SetMediaType(&type.Get()))) < 0) return r;
  if ((r = JX_VM_STEP(ConnectFilters(m_pGraph, m_pConnectorFilter, m_pRenderer, nullptr, TRUE))) < 0) {
    ForgetConnectionSubtype();
    return r;
  }
  TellDeinterlaceMode(m_pRenderer, m_Params.guidDeinterlaceMode);
  return JX_VM_STEP(format->SetFrameLayout(&m_Params.nLineWidth, 0));
}

bool CJxDShowVMR9VideoMode::IsOutputReady() {
  if (!m_pGraph || !m_pRenderer) return false;
  IBaseFilter* head = nullptr;
  if (m_Params.nUsage == VIDEOMODE_USAGE_PLAYBACK) head = m_pSourceFilter;
  else if (m_Params.nUsage == VIDEOMODE_USAGE_CAPTURE) head = m_pConnectorFilter;
  else return false;
  // One joint is enough here, as no filter stands between the head and the renderer.
  return head && IsFilterConnectedTo(head, m_pRenderer);
}

// Stops the graph first, then disconnects, removes and releases as the bits ask, in that order
// because each step needs what the next one takes away. Close(0x2) leaves a chain that Connect can
// join again; Close(31) takes everything down, as the probes do.
HRESULT CJxDShowVMR9VideoMode::Close(DWORD flags) {
  if (flags == 0) return E_UNEXPECTED;
  VideoModeLockHold hold(m_pLock);
  Stop();
  if (flags & 0x10) DetachVideoWindow();
  if (m_pGraph) {
    if (flags & 0x2)
      for (IBaseFilter* f : {m_pConnectorFilter, m_pSourceFilter, m_pRenderer})
        if (f) DisconnectFilterPins(m_pGraph, f);
    if (flags & 0x1)
      for (IBaseFilter* f : {m_pConnectorFilter, m_pSourceFilter, m_pRenderer})
        if (f) RemoveFilterFromGraph(m_pGraph, f);
  }
  if (flags & 0x4) {
    ReleaseFilter(m_pConnectorFilter);
    ReleaseFilter(m_pSourceFilter);
    if (m_pRenderer) Sleep(5);
    ReleaseFilter(m_pRenderer);
  }
  if (flags & 0x8) FreeConversionBuffer();
  return CJxDShowVideoModeBase::Close(flags);
}

void CJxDShowVMR9VideoMode::BuildVideoDesc(VMR9VideoDesc* desc) const {
  const VideoModeParams& p = m_Params;
  *desc = VMR9VideoDesc{};
  desc->dwSize = sizeof(VMR9VideoDesc);
  desc->dwSampleWidth = static_cast<DWORD>(p.rcSource.right - p.rcSource.left);
  desc->dwSampleHeight = static_cast<DWORD>(p.rcSource.bottom - p.rcSource.top);
  const DWORD f = p.dwDeinterlaceFlags;
  // Bit 0x1 means interlaced, 0x2 single fields and 0x4 even field first. Flags 0x5 therefore give
  // interleaved fields with the even one first, and flags 0x6 are still progressive because bit
  // 0x1 is clear.
  if (!(f & 0x1)) desc->SampleFormat = VMR9_SampleProgressiveFrame;
  else if (f & 0x2) desc->SampleFormat = (f & 0x4) ? VMR9_SampleFieldSingleEven : VMR9_SampleFieldSingleOdd;
  else desc->SampleFormat = (f & 0x4) ? VMR9_SampleFieldInterleavedEvenFirst : VMR9_SampleFieldInterleavedOddFirst;
  desc->dwFourCC = FourccOfSubtype(p.guidSubtype);
  // Rounding up keeps the divisor at 1 or more for a rate such as 0.5, and a missing rate counts
  // as 25. For 29.97 the rate is 30 and perFrame is 333333 units of 100 ns, which gives 30 for the
  // input. Half of it, 166666, gives 60 for the output, one picture for each field.
  const DWORD rate = static_cast<DWORD>(std::ceil(p.dFrameRate > 0 ? p.dFrameRate : 25.0));
  const DWORD perFrame = 10000000 / rate;
  desc->InputSampleFreq = {10000000 / perFrame, 1};
  desc->OutputFrameFreq = {10000000 / (perFrame / 2), 1};
}

// A mode that already has a renderer, graph or source is asked as it stands. Otherwise a chain is
// built from the defaults, and when this succeeds with probing set the caller must call Close(31).
// After a failure it has closed the chain itself.
HRESULT CJxDShowVMR9VideoMode::MakeUsableForQuestion(bool* probing) {
  *probing = !m_pRenderer && !m_pGraph && !m_pSourceFilter;
  if (!*probing) return S_OK;
  VideoModeParams local{};
  InitDefaultParams(&local);
  HRESULT r = JX_VM_STEP(Initialize(&local, 0, m_pLock));
  if (r >= 0) r = JX_VM_STEP(Connect(0));
  if (r < 0) Close(31);
  return r;
}

HRESULT CJxDShowVMR9VideoMode::EnumerateDeinterlaceModes(std::vector<GUID>* result) {
  if (!result) return E_POINTER;
  bool probe = false;
  if (const HRESULT made = MakeUsableForQuestion(&probe); made < 0) return made;
  JxComPtr<IVMRDeinterlaceControl9> control;
  HRESULT r = m_pRenderer ? m_pRenderer->QueryInterface(IID_IVMRDeinterlaceControl9, control.ReceiveVoid()) : E_FAIL;
  if (SUCCEEDED(r)) {
    VMR9VideoDesc desc;
    BuildVideoDesc(&desc);
    DWORD count = 0;
    // The first call, without an array, only asks for the count; the second fills an array of that
    // size.
    r = control->GetNumberOfDeinterlaceModes(&desc, &count, nullptr);
    if (SUCCEEDED(r) && count > 0) {
      std::vector<GUID> modes(count);
      r = control->GetNumberOfDeinterlaceModes(&desc, &count, modes.data());
      // The second call may lower the count, so only that many entries are appended. What result
      // held before stays.
      if (SUCCEEDED(r)) result->insert(result->end(), modes.begin(), modes.begin() + count);
    }
  }
  // Runs after failed questions too, so a temporary chain does not outlive the call.
  if (probe) Close(31);
  return r;
}

HRESULT CJxDShowVMR9VideoMode::GetCapabilities(VideoModeCapabilities* caps) {
  if (!caps) return E_POINTER;
  if (caps->cbSize != VIDEOMODE_CAPS_SIZE) return E_UNEXPECTED;
  HRESULT r = E_FAIL;
  if (caps->dwMask & 0x2) {
    caps->dwCaps = 79;
    r = S_OK;
  }
  if (caps->dwMask & 0x1) AnswerGuidList(caps, CachedSubtypes(&g_subtypes, {MEDIASUBTYPE_YUY2, MEDIASUBTYPE_YV12}), &r);
  if (caps->dwMask & 0x4) {
    std::vector<GUID> modes;
    {
      std::lock_guard<std::mutex> guard(g_cacheLock);
      modes = g_modes;
    }
    // The lock is free while the renderer is asked, so another thread may fill g_modes first; its
    // list is then kept and this call answers with its own. An empty list is not stored, and the
    // next call asks again.
    if (modes.empty()) {
      EnumerateDeinterlaceModes(&modes);
      std::lock_guard<std::mutex> guard(g_cacheLock);
      if (g_modes.empty()) g_modes = modes;
    }
    AnswerGuidList(caps, modes, &r);
  }
  return r;
}

HRESULT CJxDShowVMR9VideoMode::GetDeinterlaceModeName(REFGUID mode, char* text, DWORD length) {
  if (!text) return E_POINTER;
  {
    // A name found here saves building a chain just to ask for it.
    std::lock_guard<std::mutex> guard(g_cacheLock);
    auto it = g_names.find(mode);
    if (it != g_names.end()) {
      CopyModeText(it->second, text, length);
      return S_OK;
    }
  }
  bool probe = false;
  if (const HRESULT made = MakeUsableForQuestion(&probe); made < 0) return made;
  JxComPtr<IVMRDeinterlaceControl9> control;
  HRESULT r = m_pRenderer ? m_pRenderer->QueryInterface(IID_IVMRDeinterlaceControl9, control.ReceiveVoid()) : E_FAIL;
  if (SUCCEEDED(r)) {
    VMR9VideoDesc desc;
    BuildVideoDesc(&desc);
    VMR9DeinterlaceCaps modeCaps{};
    modeCaps.dwSize = sizeof modeCaps;
    r = control->GetDeinterlaceModeCaps(&mode, &desc, &modeCaps);
    if (SUCCEEDED(r)) {
      // The whole value is compared, not single bits: 0x2 finds "BOBVerticalStretch", while 0x3
      // matches no row. Only a matched name is stored in g_names.
      for (const Technology& t : kTechnologies)
        if (t.bit == modeCaps.DeinterlaceTechnology) {
          std::string name;
          if (!JxLoadString(t.string, name)) name = t.text;
          CopyModeText(name, text, length);
          std::lock_guard<std::mutex> guard(g_cacheLock);
          g_names[mode] = name;
          break;
        }
    }
  }
  if (probe) Close(31);
  return r;
}

// Uses the mode list of the settings for this kind and usage, not the renderer of this mode, so it
// needs no connected chain.
bool CJxDShowVMR9VideoMode::IsKnownDeinterlaceMode(REFGUID mode) {
  CJxVideoModeSettings settings(VIDEOMODE_KIND_VMR9, m_Params.nSettingsUsage);
  DeinterlaceModeNames names;
  settings.ListDeinterlaceModes(&names);
  return names.count(mode) != 0;
}

namespace {
bool AcceptVmr9Mode(CJxDShowPlaybackCaptureVideoModeBase* mode, REFGUID guid, DWORD flags) {
  // The cast holds because only this class passes the function to TakeProperties. Flags of 128,
  // which go with GUID_NULL there, are refused for a real mode.
  return flags != 128 && static_cast<CJxDShowVMR9VideoMode*>(mode)->IsKnownDeinterlaceMode(guid);
}
}  // namespace

HRESULT CJxDShowVMR9VideoMode::Handle_UpdateProperties(const VideoModeParams* params) {
  HRESULT r = CJxDShowVideoModeBase::ApplyParams(params);
  // A refused mode alone gives false, and the running connection is left as it is. Otherwise the
  // result of the reconnection replaces r.
  if (!TakeProperties(const_cast<VideoModeParams*>(params), AcceptVmr9Mode)) return r;
  return Reconnect("CJxDShowVMR9VideoMode");
}
