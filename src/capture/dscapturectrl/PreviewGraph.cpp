// The preview graph of the capture controller: the search over subtypes and
// video output modes that brings the device's picture to a renderer, the
// removal of the preview branches, and the snapshot branch beside it.
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <vector>

#include "capture/dscapturectrl/ControllerFactory.h"
#include "capture/dscapturectrl/ControllerSlots.h"
#include "capture/dscapturectrl/DirectShowController.h"
#include "capture/filters/DvDecoders.h"
#include "core/files/CopyNames.h"
#include "core/log/Logger.h"
#include "core/settings/ProgramProfile.h"
#include "core/settings/ProgramSettings.h"
#include "monitor/videomode/CJxVideoModeOwner.h"
#include "monitor/videomode/JxVideoRendererFilter.h"
#include "monitor/videomode/VideoModeFactory.h"
#include "platform/com/ComPtr.h"
#include "platform/com/ComRuntime.h"
#include "platform/media/dshow/GraphHelpers.h"
#include "video/engine/VideoModeGraph.h"

namespace {

constexpr char kPreviewDumpFile[] = "C:\\DShow_Preview_Graph.grf";
constexpr DWORD kBuildAudioPreview = 2;
constexpr DWORD kNoSnapshot = 0x40;
// Compared with the high four bits of m_nDeviceKind only, so for example 0x73 & 0xF0 gives 0x70
// and counts as this kind.
constexpr DWORD kVideoPortKind = 0x70;

using capturectrl::ReleaseAndClear;
using capturectrl::RemoveAndRelease;
using capturectrl::CloseVideoOutput;
using capturectrl::ConnectPins;
using capturectrl::FilterOfPin;

}  // namespace

// The order of the list is the order in which BuildPreviewGraph tries the subtypes. Without a list
// or a current preset the result is 0.
int32_t CDirectShowController::BuildSubtypeList(std::vector<GUID>* list) {
  if (!list) return 0;
  list->clear();
  const CCapturePresetData* preset = CurrentPreset();
  if (!preset) return 0;
  // A preset of another kind leaves the list empty and still returns 1; BuildPreviewGraph then has
  // nothing to try and ends with E_FAIL.
  if (preset->kind == kPresetKindMpegProxy)
    *list = {MEDIASUBTYPE_YV12, MEDIASUBTYPE_YUY2, MEDIASUBTYPE_RGB24};
  else if (preset->kind == kPresetKindJxv)
    *list = {MEDIASUBTYPE_YUY2, MEDIASUBTYPE_YV12, MEDIASUBTYPE_I420, MEDIASUBTYPE_RGB24};
  return 1;
}

// ConnectVideoOutput is tried with these kinds in turn: the configured one first, then kind 5 as
// the fallback. If 5 is configured, it is simply tried twice.
HRESULT CDirectShowController::GetVideoOutputModes(std::vector<LONG>* list) {
  if (!list) return E_POINTER;
  *list = {ProgramSettings.VideoOptimizationModeCapture, 5};
  return S_OK;
}

// Consumes one reference of the pin: it is released before returning, whatever the answer. A
// caller that goes on using the pin must call AddRef first, as BuildPreviewGraph does.
int32_t CDirectShowController::HasMpeg2Output(IPin* pin) {
  if (!pin) return 0;
  int32_t found = 0;
  JxComPtr<IEnumMediaTypes> types;
  if (SUCCEEDED(pin->EnumMediaTypes(types.Receive())) && types) {
    AM_MEDIA_TYPE* type = nullptr;
    while (!found && types->Next(1, &type, nullptr) == S_OK) {
      // Both halves must match: an MPEG-2 subtype under another major type, such as audio, does
      // not count.
      const bool major = type->majortype == MEDIATYPE_Video || type->majortype == MEDIATYPE_Stream;
      const bool mpeg = type->subtype == MEDIASUBTYPE_MPEG2_VIDEO || type->subtype == MEDIASUBTYPE_MPEG2_PROGRAM ||
                        type->subtype == MEDIASUBTYPE_MPEG2_TRANSPORT;
      if (major && mpeg) found = 1;
      // Each type handed out by the enumerator belongs to the caller, so it is freed in the round
      // that read it, also when it was the match.
      DeleteMediaType(type);
    }
  }
  pin->Release();
  return found;
}

// Fills the parameter block for CreateDShowVideoMode and ties the new mode to the caller's graph.
// Missing or unusable values get defaults: YUY2 for no subtype, 4:3 for the aspect, the default
// frame rate for 0 or less.
HRESULT CDirectShowController::CreateDirectShowVideoMode(IJxVideoMode** mode, IGraphBuilder* graph, const RECT* rect,
                                                         double framesPerSecond, double aspect, const GUID* subtype,
                                                         LONG kind) {
  if (!mode || !graph) return E_POINTER;
  *mode = nullptr;
  VideoModeParams params{};
  params.cbSize = VIDEOMODE_PARAMS_SIZE;
  params.dwMask = VMP_KIND | VMP_USAGE | VMP_SETTINGS_USAGE | VMP_SUBTYPE | VMP_ASPECT | VMP_FRAME_RATE;
  params.nKind = kind;
  params.nUsage = 1;
  params.nSettingsUsage = 1;
  params.guidSubtype = subtype ? *subtype : MEDIASUBTYPE_YUY2;
  // An aspect of 0 falls outside 0.1 to 10 and becomes 4:3, while 16:9 (about 1.78) is kept. NaN
  // fails both comparisons and also becomes 4:3.
  params.dAspectRatio = aspect >= 0.1 && aspect <= 10 ? aspect : 4.0 / 3.0;
  params.dFrameRate = framesPerSecond > 0 ? framesPerSecond : DefaultVideoFrameRate();
  if (rect) {
    // The mask bit and the rectangle go together; without a rectangle neither is set.
    params.dwMask |= VMP_SOURCE;
    params.rcSource = *rect;
  }
  VideoModeCreationData creation;
  creation.hasGraph = 1;
  creation.graph = graph;
  return CreateDShowVideoMode(&params, &creation, mode, nullptr, 0);
}

// Creates a renderer of one kind in the graph, links the pin to its input and then connects the
// mode itself. Only full success touches *outMode: the mode held there is released and the new one
// takes its place. On failure *outMode stays as it was and the new renderer is taken out of the
// graph again.
HRESULT CDirectShowController::ConnectVideoOutput(IUnknown** outMode, LONG modeKind, IGraphBuilder* graph, IPin* pin,
                                                  const GUID* subtype, const RECT* rect, double aspect, BOOL direct) {
  if (!outMode || !graph || !pin || !subtype) return E_POINTER;
  // The renderer is asked for either overlay or YUY2: a caller's YV12 or RGB24 is handed on as
  // YUY2.
  const GUID handedOn = *subtype == MEDIASUBTYPE_Overlay ? MEDIASUBTYPE_Overlay : MEDIASUBTYPE_YUY2;
  JxComPtr<IJxVideoMode> mode;
  HRESULT hr = CreateDirectShowVideoMode(mode.Receive(), graph, rect, 0, aspect, &handedOn, modeKind);
  if (SUCCEEDED(hr) && !mode) hr = E_FAIL;
  JxComPtr<IPin> input;
  if (SUCCEEDED(hr)) hr = FindRendererInputPin(mode.Get(), input.Receive(), TRUE) == 0 && input ? S_OK : E_FAIL;
  JxComPtr<IJxDShowVideoMode> dshow;
  if (SUCCEEDED(hr)) hr = mode->QueryInterface(IID_IJxDShowVideoMode, dshow.ReceiveVoid());
  if (SUCCEEDED(hr)) {
    // ConnectDirect links the two pins or fails; Connect may put decoders or converters between
    // them.
    hr = direct ? graph->ConnectDirect(pin, input.Get(), nullptr) : graph->Connect(pin, input.Get());
    if (SUCCEEDED(hr)) hr = dshow->Connect(0);
  }
  if (SUCCEEDED(hr)) {
    if (*outMode) (*outMode)->Release();
    *outMode = mode.Detach();
    return hr;
  }
  // The monitor's statistics count the kinds that may be missing on a system.
  if (modeKind == 3) CountModuleUse("DSHOW_VMR9_CaptureconnectionError");
  if (modeKind == 4) CountModuleUse("DSHOW_OVERLAY_CaptureconnectionError");
  // A mode that did not connect leaves the graph with its renderer.
  if (mode) RemoveVideoModeFromGraph(graph, mode.Get());
  return hr;
}

// Searches until one combination of source pin, connection manner, subtype and renderer kind
// connects. Each failed combination is cleared away before the next, so every attempt starts
// without the last one's renderers. The snapshot branch and the media events follow only once the
// picture is connected.
HRESULT CDirectShowController::BuildPreviewGraph(DWORD flags) {
  std::lock_guard<std::recursive_mutex> guard(m_Lock);
  DumpGraph(m_pGraphBuilder, "DShow before PREVIEW Graph:\n", kPreviewDumpFile);
  CaptureFormat format{};
  GetCaptureFormat(&format, kCapturePin);
  RECT preview{0, 0, format.header.bmiHeader.biWidth, format.header.bmiHeader.biHeight};
  // A pin without a format interface tells its size by the type it offers;
  // the renderer chain is built for that size.
  if ((preview.right <= 0 || preview.bottom == 0) && m_pCapturePin) {
    JxComPtr<IEnumMediaTypes> types;
    AM_MEDIA_TYPE* type = nullptr;
    JxVideoTypeInfo offered;
    if (SUCCEEDED(m_pCapturePin->EnumMediaTypes(types.Receive())) && types) {
      // The first offered type that yields a positive width ends the search.
      while (preview.right <= 0 && types->Next(1, &type, nullptr) == S_OK) {
        if (ReadVideoType(*type, &offered)) preview = RECT{0, 0, offered.width, offered.height};
        DeleteMediaType(type);
      }
    }
  }
  // A negative height marks a top-down picture; -576 becomes 576, since the rectangle needs a
  // plain size.
  if (preview.bottom < 0) preview.bottom = -preview.bottom;

  bool useVideoPort = false;
  if ((m_nDeviceKind & 0xF0) == kVideoPortKind && m_pPreviewPin &&
      (PinOffersSubtype(m_pPreviewPin, MEDIASUBTYPE_VPVideo) == 1 ||
       PinOffersSubtype(m_pPreviewPin, MEDIASUBTYPE_VPVBI) == 1))
    useVideoPort = true;
  if (m_pCapturePin) {
    // This reference is for HasMpeg2Output, which releases the pin it is given. Without it the
    // controller's own reference would be used up.
    m_pCapturePin->AddRef();
    if (HasMpeg2Output(m_pCapturePin)) useVideoPort = true;
  }
  std::vector<GUID> subtypes;
  BuildSubtypeList(&subtypes);
  std::vector<LONG> modes;
  GetVideoOutputModes(&modes);

  HRESULT result = E_FAIL;
  bool connected = false;
  JxComPtr<IPin> source;
  // Stage 0 uses the source chosen above. Stage 1 is reached only if that failed, there is a
  // preview pin, and the first stage did not already run with useVideoPort set.
  for (int stage = 0; stage < 2 && !connected; ++stage) {
    // Pass 0 demands a direct link between the pins; pass 1 lets the graph add filters between
    // them.
    for (int pass = 0; pass < 2 && !connected; ++pass) {
      for (size_t i = 0; i < subtypes.size() && !connected; ++i) {
        const int32_t taken = SelectCaptureSubtype(subtypes[i]);
        // Pass 1 skips the subtypes the device did not take, except the last. With three subtypes,
        // index 2 is tried even if refused, so the pass makes at least one attempt. Pass 0 tries
        // them all regardless.
        if (pass == 1 && !taken && i + 1 != subtypes.size()) continue;
        if (!m_pGraphBuilder || !m_pCapturePin || !m_pCaptureGraphBuilder || !m_pCaptureFilter) return E_FAIL;
        // Built anew in every attempt, because RemovePreviewRenderers takes the audio renderer
        // down along with a failed picture.
        if (flags & kBuildAudioPreview) BuildAudioPreview();
        source = JxComPtr<IPin>(useVideoPort && m_pPreviewPin ? m_pPreviewPin : m_pCapturePin);
        if (PinOffersDVSubtype(m_pCapturePin) == S_OK) {
          // DV has to be decoded before a renderer can show it, so the decoder's free output
          // becomes the source. A codec already in the slot is used again.
          if (!DVCodec()) CreateAndAddFilter(m_pGraphBuilder, CLSID_DVVideoCodec, &DVCodec(), u"DVVideoCodec");
          if (DVCodec() && SUCCEEDED(ConnectFilters(m_pGraphBuilder, m_pCaptureFilter, DVCodec(), nullptr, TRUE))) {
            JxComPtr<IPin> decoded;
            if (FindUnconnectedPin(DVCodec(), decoded.Receive()) == 0 && decoded) source = std::move(decoded);
          }
        }
        // For these devices the statistics filter goes between the source and the renderer, and
        // the counters start from zero with it. If it cannot be created or linked, source keeps
        // its former pin.
        if (m_pDeviceMoniker && IsUsbAudioCaptureDevice(m_pDeviceMoniker)) {
          ReleaseAndClear(VideoStatistics());
          m_AudioRecordFrequency = 0;
          m_dCorrectedWaveFrequency = 0;
          m_bVideoStartAdjusted = 0;
          m_nOffsetFrames = 0;
          if (SUCCEEDED(CreateAndAddRegModuleFilter(m_pGraphBuilder, "rzmultee", CLSID_JXStatisticsAvi,
                                                    &VideoStatistics(), u"Statistics AVI"))) {
            JxComPtr<IPin> input;
            FindInputPin(VideoStatistics(), input.Receive(), TRUE);
            if (input && SUCCEEDED(m_pGraphBuilder->ConnectDirect(source.Get(), input.Get(), nullptr))) {
              JxComPtr<IPin> passed;
              if (FindUnconnectedPin(VideoStatistics(), passed.Receive()) == 0 && passed) source = std::move(passed);
            }
          }
        }
        // With the video port path the overlay subtype replaces the listed one, and
        // ConnectVideoOutput hands it on unchanged.
        const GUID outputSubtype = useVideoPort ? MEDIASUBTYPE_Overlay : subtypes[i];
        for (LONG mode : modes) {
          result = ConnectVideoOutput(&m_pVideoOutput, mode, m_pGraphBuilder, source.Get(), &outputSubtype, &preview,
                                      4.0 / 3.0, pass == 0 ? TRUE : FALSE);
          if (SUCCEEDED(result)) {
            connected = true;
            break;
          }
        }
        if (!connected) {
          // The filters of the failed attempt must go before the next one looks for free pins; the
          // source reference is dropped as well, since the next round chooses it again.
          RemovePreviewRenderers();
          source = nullptr;
        }
      }
    }
    if (!connected && m_pPreviewPin && !useVideoPort) useVideoPort = true;
    else break;
  }
  if (!connected) return E_FAIL;

  if (PinOffersDVSubtype(m_pCapturePin) == S_OK) {
    BuildCaptureCapabilities();
    BuildPreviewCapabilities();
  }
  if (!(flags & kNoSnapshot)) {
    // Kind 0x70 feeds the grabber straight from the capture pin. The others share the picture's
    // source, so a tee is inserted into the connected path. The result is not used: a preview
    // without snapshots still counts as built.
    if ((m_nDeviceKind & 0xF0) == kVideoPortKind) SetUpSnapshot(m_pCapturePin, FALSE);
    else SetUpSnapshot(source.Get(), TRUE);
  }
  SetUpMediaEvents();
  DumpGraph(m_pGraphBuilder, "DShow PREVIEW Graph:\n", kPreviewDumpFile);
  LogPrintf(1, "Preview Graph O.K.\n");
  // Only S_OK passes here, not another success code. With QX150 at 0 the deinterlace setting is
  // stored as the text "129".
  if (result == 0 && ReadProgramIniInt("VideoCapture", "QX150", 0) == 0) {
    char text[24];
    std::snprintf(text, sizeof text, "%ld", 129L);
    ProgramSettings.VideoModeSettings["Capture_DeinterlaceFlags"] = text;
  }
  return result;
}

// Clears the picture, sound, snapshot and writer branches, both between attempts and at teardown.
// The capture filter and the DV codec are not released here, nor is m_pVideoOutput, which
// TearDownPreviewGraph gives up. The result is 0 even without a graph.
HRESULT CDirectShowController::RemovePreviewRenderers() {
  IGraphBuilder* graph = m_pGraphBuilder;
  if (!graph) return 0;
  CloseVideoOutput(m_pVideoOutput, 2);
  // With a DV codec the removal starts behind it, otherwise behind the capture filter.
  RemoveDownstreamFilters(graph, DVCodec() ? DVCodec() : m_pCaptureFilter);
  // The sound path starts at the first of these that exists: the audio filter, else its capture
  // pin, else its preview pin.
  if (m_pAudioCaptureFilter) RemoveDownstreamFilters(graph, m_pAudioCaptureFilter);
  else if (m_pAudioCapturePin) RemoveDownstreamOfPin(graph, m_pAudioCapturePin);
  else if (m_pAudioPreviewPin) RemoveDownstreamOfPin(graph, m_pAudioPreviewPin);
  for (IBaseFilter* filter : {AudioRendererSlot(), m_pCaptureWriter})
    if (filter) DisconnectFilterPins(graph, filter);
  // What hangs on the tees goes first, then their own links; the tees themselves are removed
  // below.
  for (IBaseFilter* tee : {VideoSmartTee(), m_pAudioSmartTee}) {
    if (!tee) continue;
    RemoveDownstreamFilters(graph, tee);
    DisconnectFilterPins(graph, tee);
  }
  RemoveAndRelease(graph, AudioRendererSlot());
  RemoveAndRelease(graph, VideoSmartTee());
  RemoveAndRelease(graph, m_pAudioSmartTee);
  RemoveAndRelease(graph, VideoStatistics());
  if (m_pFrameGrab) RemoveFilterFromGraph(graph, m_pFrameGrab);
  if (m_pGrabRenderer) RemoveFilterFromGraph(graph, m_pGrabRenderer);
  // The slots are cleared only after the removals above, which still need the pointers.
  SetGrabber(nullptr, nullptr);
  RemoveAndRelease(graph, m_pCaptureWriter);
  ReleaseAndClear(m_pDroppedFrames);
  return 0;
}

// Takes the statistics filters out first, then the branches, and finally gives up the video output
// and the event interface. It can be called without a graph: RemovePreviewRenderers then returns 0
// and the references are still dropped.
HRESULT CDirectShowController::TearDownPreviewGraph() {
  std::lock_guard<std::recursive_mutex> guard(m_Lock);
  IGraphBuilder* graph = m_pGraphBuilder;
  if (graph && AudioStatistics()) RemoveAndRelease(graph, AudioStatistics());
  if (graph && VideoStatistics()) RemoveAndRelease(graph, VideoStatistics());
  if (SUCCEEDED(RemovePreviewRenderers())) {
    if (graph) CloseVideoOutput(m_pVideoOutput, 1);
    ReleaseAndClear(m_pVideoOutput);
    RemoveAndRelease(graph, AudioRendererSlot());
    if (graph && m_pFrameGrab) RemoveFilterFromGraph(graph, m_pFrameGrab);
    if (graph && m_pGrabRenderer) RemoveFilterFromGraph(graph, m_pGrabRenderer);
    SetGrabber(nullptr, nullptr);
  }
  ReleaseAndClear(m_pMediaEvent);
  return S_OK;
}

// Adds the branch that grabs single pictures: frame grabber, then null renderer. With insertTee
// the pin is already feeding the preview, so a smart tee is put into that link, one output going
// on to the old receiver and the other to the grabber. Without it the pin feeds the grabber
// directly. A failure takes the branch out and tries to restore the old link; the error is
// returned either way.
HRESULT CDirectShowController::SetUpSnapshot(IPin* pin, BOOL insertTee) {
  IGraphBuilder* graph = m_pGraphBuilder;
  if (!graph || !pin) return E_FAIL;
  DumpGraph(graph, "DShow Graph before SnapShot filter set-up:\n", nullptr);
  HRESULT hr = S_OK;
  JxComPtr<IPin> downstream;
  JxComPtr<IPin> grabSource;
  if (insertTee) {
    if (VideoSmartTee()) {
      RemoveDownstreamFilters(graph, VideoSmartTee());
      DisconnectFilterPins(graph, VideoSmartTee());
      RemoveAndRelease(graph, VideoSmartTee());
    }
    if (FAILED(CreateAndAddFilter(graph, CLSID_SmartTee, &VideoSmartTee(), u"SmartTee Snapshot"))) return E_FAIL;
    JxComPtr<IPin> teeInput;
    FindInputPin(VideoSmartTee(), teeInput.Receive(), TRUE);
    // The receiver must be read before disconnecting, as the pin forgets its partner then. It is
    // needed both to continue the preview and to undo the change.
    pin->ConnectedTo(downstream.Receive());
    graph->Disconnect(pin);
    // Disconnect on a graph frees only the pin it is given, so both ends need their own call.
    if (downstream) graph->Disconnect(downstream.Get());
    hr = teeInput ? ConnectPins(graph, pin, teeInput.Get()) : E_FAIL;
    // If the pins do not link directly, the search is left to the filters, starting from the
    // capture filter.
    if (FAILED(hr)) hr = ConnectFilters(graph, m_pCaptureFilter, VideoSmartTee(), nullptr, TRUE);
    if (SUCCEEDED(hr)) {
      JxComPtr<IPin> teeOutput;
      // The preview must get its tee output first: the search for an unconnected pin further down
      // then finds the remaining one for the grabber.
      FindUnconnectedPin(VideoSmartTee(), teeOutput.Receive());
      hr = teeOutput && downstream ? ConnectPins(graph, teeOutput.Get(), downstream.Get()) : E_FAIL;
      if (FAILED(hr) && downstream) {
        JxComPtr<IBaseFilter> next;
        next.Attach(FilterOfPin(downstream.Get()));
        hr = next ? ConnectFilters(graph, VideoSmartTee(), next.Get(), nullptr, TRUE) : E_FAIL;
      }
      if (SUCCEEDED(hr)) {
        FindUnconnectedPin(VideoSmartTee(), grabSource.Receive());
        if (!grabSource) hr = E_FAIL;
      }
    }
  } else {
    grabSource = JxComPtr<IPin>(pin);
  }
  if (SUCCEEDED(hr)) {
    // A grabber already held is used again, and so is its renderer.
    if (!m_pFrameGrab) {
      IBaseFilter* grab = nullptr;
      if (SUCCEEDED(CreateAndAddRegModuleFilter(graph, "FrameGrab", CLSID_JXFrameGrab, &grab, u"FrameGrab Filter"))) {
        SetGrabber(grab, m_pGrabRenderer);
        grab->Release();
      }
    }
    if (m_pFrameGrab) {
      JxComPtr<IPin> grabInput;
      FindInputPin(m_pFrameGrab, grabInput.Receive(), TRUE);
      hr = grabInput ? ConnectPins(graph, grabSource.Get(), grabInput.Get()) : E_FAIL;
      if (!m_pGrabRenderer) {
        IBaseFilter* renderer = nullptr;
        // The branch needs an end that accepts the samples; the null renderer discards them
        // without showing anything.
        if (SUCCEEDED(CreateAndAddRegModuleFilter(graph, "Null Renderer", CLSID_NullRenderer, &renderer,
                                                  u"NULL Renderer"))) {
          SetGrabber(m_pFrameGrab, renderer);
          renderer->Release();
        }
      }
      if (SUCCEEDED(hr)) hr = m_pGrabRenderer ? ConnectFilters(graph, m_pFrameGrab, m_pGrabRenderer, nullptr, TRUE)
                                              : E_FAIL;
    } else {
      hr = E_FAIL;
    }
  }
  // The pin reference is let go before the filters owning such pins may be removed.
  grabSource = nullptr;
  if (FAILED(hr)) {
    if (m_pGrabRenderer) RemoveFilterFromGraph(graph, m_pGrabRenderer);
    if (m_pFrameGrab) RemoveFilterFromGraph(graph, m_pFrameGrab);
    SetGrabber(nullptr, nullptr);
    // The tee is taken out and both ends of the old link are freed, so that they can be joined
    // again.
    if (VideoSmartTee()) {
      DisconnectFilterPins(graph, VideoSmartTee());
      if (downstream) graph->Disconnect(downstream.Get());
      graph->Disconnect(pin);
      RemoveAndRelease(graph, VideoSmartTee());
      // The pin feeds what it fed before the branch was tried.
      if (downstream && FAILED(ConnectPins(graph, pin, downstream.Get()))) {
        JxComPtr<IBaseFilter> next;
        next.Attach(FilterOfPin(downstream.Get()));
        if (next) ConnectFilters(graph, m_pCaptureFilter, next.Get(), nullptr, TRUE);
      }
    }
  }
  downstream = nullptr;
  DumpGraph(graph, "DShow Graph after SnapShot filter set-up:\n", nullptr);
  return hr;
}

// Needs a free capture pin, since no tee is inserted.
HRESULT CDirectShowController::AddSnapShotBranch() { return SetUpSnapshot(m_pCapturePin, FALSE); }
