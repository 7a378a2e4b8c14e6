/*
 * Builds, connects and takes apart a chain of a head filter, the overlay mixer and the video
 * renderer. The base class calls a Create method from Initialize and a Connect method from
 * Connect, chosen by the usage in m_Params. In playback the head is the source filter; in capture
 * it is the connector, or the mixer itself for MEDIASUBTYPE_Overlay. These steps share the filter
 * pointers, which stay valid until Close is called with bit 0x4.
 */
#include "monitor/videomode/CJxDShowOverlayVideoMode.h"

#include <cstring>
#include <mutex>
#include <string>

#include "monitor/videomode/CJxVideoModeLock.h"
#include "monitor/videomode/JxVideoSourceFilter.h"
#include "monitor/videomode/VideoModeKinds.h"
#include "platform/com/ComPtr.h"
#include "platform/media/dshow/GraphHelpers.h"
#include "platform/win/StringTable.h"
#include "platform/win/Time.h"

namespace {

std::vector<GUID> g_subtypes;  // filled by the first probe, kept for good

// Takes the pointer by reference and clears it, so a repeated Close or the destructor finds null
// and does not release twice.
void ReleaseFilter(IBaseFilter*& filter) {
  if (filter) filter->Release();
  filter = nullptr;
}

}  // namespace

void CopyModeText(const std::string& text, char* buffer, DWORD length) {
  // The zero test also keeps length - 1 from wrapping round. With a length of 5, "Standard"
  // becomes "Stan" and the closing zero.
  if (!buffer || length == 0) return;
  const size_t n = text.size() < length - 1 ? text.size() : length - 1;
  std::memcpy(buffer, text.data(), n);
  buffer[n] = '\0';
}

CJxDShowOverlayVideoMode::CJxDShowOverlayVideoMode() { InitDefaultParams(&m_Params); }

// Only the mixer is released here; the base destructor releases the connector and the source.
CJxDShowOverlayVideoMode::~CJxDShowOverlayVideoMode() { ReleaseFilter(m_pOverlayMixer); }

HRESULT CJxDShowOverlayVideoMode::InitDefaultParams(VideoModeParams* params) {
  const HRESULT r = CJxVideoModeBase::InitDefaultParams(params);
  if (r < 0) return r;
  // The subtype probe starts from these defaults, so it tries the playback chain.
  params->nKind = VIDEOMODE_KIND_OVERLAY_MIXER;
  params->nSettingsUsage = VIDEOMODE_USAGE_PLAYBACK;
  params->nUsage = VIDEOMODE_USAGE_PLAYBACK;
  return r;
}

// Gives the filter that the upstream pin must join, with a reference the caller has to release. A
// missing filter yields null and E_FAIL.
HRESULT CJxDShowOverlayVideoMode::GetInputFilter(IBaseFilter** filter) {
  if (!filter) return E_POINTER;
  IBaseFilter* input = IsEqualGUID(m_Params.guidSubtype, MEDIASUBTYPE_Overlay) ? m_pOverlayMixer : m_pConnectorFilter;
  *filter = input;
  if (!input) return E_FAIL;
  input->AddRef();
  return S_OK;
}

HRESULT CJxDShowOverlayVideoMode::CreatePlaybackFilters() {
  // Each step runs only if the one before succeeded. Filters made before a failure stay in the
  // members, where Close can still remove and release them.
  HRESULT r = JX_VM_STEP(CreateAndAddFilter(m_pGraph, CLSID_VideoRenderer, &m_pRenderer, u"Video Renderer"));
  if (r >= 0) r = JX_VM_STEP(CreateAndAddFilter(m_pGraph, CLSID_OverlayMixer, &m_pOverlayMixer, u"Overlay Mixer"));
  if (r >= 0)
    r = JX_VM_STEP(
        CreateAndAddFilter(m_pGraph, CLSID_RZVideoSourceFilter, &m_pSourceFilter, u"RZVideoSourceFilter"));
  return r;
}

HRESULT CJxDShowOverlayVideoMode::CreateCaptureFilters() {
  HRESULT r = JX_VM_STEP(CreateAndAddFilter(m_pGraph, CLSID_VideoRenderer, &m_pRenderer, u"Video Renderer"));
  if (r >= 0) r = JX_VM_STEP(CreateAndAddFilter(m_pGraph, CLSID_OverlayMixer, &m_pOverlayMixer, u"Overlay Mixer"));
  // ConnectCapture and GetInputFilter make the same test on the subtype. If it changes from
  // MEDIASUBTYPE_Overlay after this point there is no connector, and ConnectCapture returns
  // E_FAIL.
  if (r >= 0 && !IsEqualGUID(m_Params.guidSubtype, MEDIASUBTYPE_Overlay))
    r = JX_VM_STEP(CreateAndAddFilter(m_pGraph, CLSID_VMR9Connector, &m_pConnectorFilter, u"VMR9 Connector"));
  return r;
}

HRESULT CJxDShowOverlayVideoMode::ConnectPlayback() {
  if (!m_pGraph || !m_pRenderer || !m_pSourceFilter || !m_pOverlayMixer) return E_FAIL;
  JxComPtr<IRZVideoSource> source;
  HRESULT r = JX_VM_STEP(m_pSourceFilter->QueryInterface(IID_IRZVideoSource, source.ReceiveVoid()));
  if (r < 0) return r;
  JxMediaType type;
  if ((r = JX_VM_STEP(BuildMediaType(&type))) < 0) return r;
  if ((r = JX_VM_STEP(source->SetMediaType(&type.Get()))) < 0) return r;
  // The chain is joined from its end: the mixer gets its renderer before the source is connected
  // to it.
  if ((r = JX_VM_STEP(ConnectFilters(m_pGraph, m_pOverlayMixer, m_pRenderer, nullptr, TRUE))) < 0) return r;
  if ((r = JX_VM_STEP(ConnectFilters(m_pGraph, m_pSourceFilter, m_pOverlayMixer, nullptr, TRUE))) < 0) {
    ForgetConnectionSubtype();
    return r;
  }
  // The call receives the address of nLineWidth, so the media type is built and set again
  // afterwards, and the conversion buffer is sized from the value held then.
  if ((r = JX_VM_STEP(source->SetFrameLayout(&m_Params.nLineWidth, 0))) < 0) return r;
  if ((r = JX_VM_STEP(BuildMediaType(&type))) < 0) return r;
  if ((r = JX_VM_STEP(source->SetMediaType(&type.Get()))) < 0) return r;
  return JX_VM_STEP(AllocConversionBuffer(m_Params.nLineWidth, m_Params.rcSource.bottom - m_Params.rcSource.top,
                                          FourccOfSubtype(m_Params.guidSubtype)));
}

HRESULT CJxDShowOverlayVideoMode::ConnectCapture() {
  if (!m_pGraph || !m_pRenderer || !m_pOverlayMixer) return E_FAIL;
  JxMediaType type;
  HRESULT r = JX_VM_STEP(BuildMediaType(&type));
  if (r < 0) return r;
  // The capture pin feeds the mixer itself.
  if (IsEqualGUID(m_Params.guidSubtype, MEDIASUBTYPE_Overlay))
    return JX_VM_STEP(ConnectFilters(m_pGraph, m_pOverlayMixer, m_pRenderer, nullptr, TRUE));
  if (!m_pConnectorFilter) return E_FAIL;
  JxComPtr<IVMR9ConnectorFormat> format;
  if ((r = JX_VM_STEP(m_pConnectorFilter->QueryInterface(IID_IVMR9ConnectorFormat, format.ReceiveVoid()))) < 0)
    return r;
  if ((r = JX_VM_STEP(format->SetMediaType(&type.Get()))) < 0) return r;
  if ((r = JX_VM_STEP(ConnectFilters(m_pGraph, m_pOverlayMixer, m_pRenderer, nullptr, TRUE))) < 0) return r;
  if ((r = JX_VM_STEP(ConnectFilters(m_pGraph, m_pConnectorFilter, m_pOverlayMixer, nullptr, TRUE))) < 0) {
    ForgetConnectionSubtype();
    return r;
  }
  return JX_VM_STEP(format->SetFrameLayout(&m_Params.nLineWidth, 0));
}

// Looks at the real pin connections instead of a stored state, so a half-built or just
// disconnected chain counts as not ready.
bool CJxDShowOverlayVideoMode::IsOutputReady() {
  if (!m_pGraph || !m_pRenderer || !m_pOverlayMixer) return false;
  IBaseFilter* head = nullptr;
  if (m_Params.nUsage == VIDEOMODE_USAGE_PLAYBACK) head = m_pSourceFilter;
  else if (m_Params.nUsage == VIDEOMODE_USAGE_CAPTURE) head = m_pConnectorFilter;
  else return false;
  return head && IsFilterConnectedTo(head, m_pOverlayMixer) && IsFilterConnectedTo(m_pOverlayMixer, m_pRenderer);
}

// The graph is stopped for every nonzero flags value; the bits then choose the steps. Close(0x2)
// only disconnects, so the filters can be connected again, while Close(31) sets all five bits and
// leaves nothing. The order is disconnect, remove, release, because the earlier steps still need
// the pointers.
HRESULT CJxDShowOverlayVideoMode::Close(DWORD flags) {
  if (flags == 0) return E_UNEXPECTED;
  VideoModeLockHold hold(m_pLock);
  Stop();
  if (flags & 0x10) DetachVideoWindow();
  if (m_pGraph) {
    if (flags & 0x2) {
      for (IBaseFilter* f : {m_pConnectorFilter, m_pSourceFilter, m_pOverlayMixer})
        if (f) DisconnectFilterPins(m_pGraph, f);
      if (m_pRenderer) {
        Sleep(50);
        DisconnectFilterPins(m_pGraph, m_pRenderer);
      }
    }
    if (flags & 0x1)
      for (IBaseFilter* f : {m_pConnectorFilter, m_pSourceFilter, m_pOverlayMixer, m_pRenderer})
        if (f) RemoveFilterFromGraph(m_pGraph, f);
  }
  // Stands outside the graph test, so the filters are released even when there is no graph.
  if (flags & 0x4) {
    ReleaseFilter(m_pConnectorFilter);
    ReleaseFilter(m_pSourceFilter);
    ReleaseFilter(m_pOverlayMixer);
    if (m_pRenderer) Sleep(5);
    ReleaseFilter(m_pRenderer);
  }
  if (flags & 0x8) FreeConversionBuffer();
  // Called last, since the steps above still use m_pGraph.
  return CJxDShowVideoModeBase::Close(flags);
}

// Each mask bit is answered on its own, and one answer is enough for S_OK. Both lists use the same
// pGuids and nCount, so ask for one at a time: with mask 0x5 and no array, nCount ends as the 1 of
// the second list.
HRESULT CJxDShowOverlayVideoMode::GetCapabilities(VideoModeCapabilities* caps) {
  if (!caps) return E_POINTER;
  if (caps->cbSize != VIDEOMODE_CAPS_SIZE) return E_UNEXPECTED;
  HRESULT r = E_FAIL;
  if (caps->dwMask & 0x2) {
    caps->dwCaps = 111;
    r = S_OK;
  }
  if (caps->dwMask & 0x1) AnswerGuidList(caps, CachedSubtypes(&g_subtypes, {MEDIASUBTYPE_RGB24, MEDIASUBTYPE_YUY2}), &r);
  if (caps->dwMask & 0x4) AnswerGuidList(caps, {JX_DEINTERLACE_STANDARD}, &r);
  return r;
}

HRESULT CJxDShowOverlayVideoMode::GetDeinterlaceModeName(REFGUID mode, char* text, DWORD length) {
  if (!text) return E_POINTER;
  if (!IsEqualGUID(mode, JX_DEINTERLACE_STANDARD)) return E_FAIL;
  std::string name;
  if (!JxLoadString(4819, name)) name = "Standard de-interlacing";
  CopyModeText(name, text, length);
  return S_OK;
}

namespace {
// GUID_NULL does not get here, because TakeProperties accepts it before asking.
bool AcceptOverlayMode(CJxDShowPlaybackCaptureVideoModeBase*, REFGUID mode, DWORD) {
  return IsEqualGUID(mode, JX_DEINTERLACE_STANDARD);
}
}  // namespace

HRESULT CJxDShowOverlayVideoMode::Handle_UpdateProperties(const VideoModeParams* params) {
  HRESULT r = CJxDShowVideoModeBase::ApplyParams(params);
  // TakeProperties writes the flags it took back into the caller's block, hence the cast. The base
  // result r is returned only when nothing needs a reconnection.
  if (!TakeProperties(const_cast<VideoModeParams*>(params), AcceptOverlayMode)) return r;
  return Reconnect("CJxDShowOverlayVideoMode");
}
