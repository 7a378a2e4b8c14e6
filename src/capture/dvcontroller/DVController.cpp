/*
 * Drives a DV camcorder through a DirectShow graph: it binds the device, builds a preview branch
 * and a recording branch from filters, and moves the tape through the device's transport
 * interface. StartPreview and StartCapture create filters on demand and keep them in members; both
 * need the graph builder and the capture pin, so a device must be bound first. RecordRange joins
 * the parts: it asks the owner window to position the tape, runs StartCapture with a track number
 * range, pumps messages until Notify signals the end, then calls StopCapture. Two events, the
 * m_rangeActive flag and the held recording item carry the state between these calls.
 */
#include "capture/dvcontroller/DVController.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <thread>

#include "capture/common/ProgramPaths.h"
#include "capture/capturebase/SnapShot.h"
#include "capture/dvcontroller/DVFilters.h"
#include "capture/dscapturectrl/StatisticsFilter.h"
#include "capture/filters/DvDecoders.h"
#include "capture/filters/SoundRenderer.h"
#include "capture/filters/WaveWriters.h"
#include "core/log/Logger.h"
#include "core/settings/ConfigFiles.h"
#include "export/vidx_export/ExportOperations.h"
#include "formats/audio/AudioReader.h"
#include "formats/video/FfmpegVideoStream.h"
#include "formats/video/FrameAccess.h"
#include "monitor/videomode/VideoModeFactory.h"
#include "monitor/videomode/VideoModeKinds.h"
#include "platform/com/ComPtr.h"
#include "platform/media/dshow/GraphHelpers.h"
#include "platform/ui/User.h"
#include "platform/win/Files.h"
#include "platform/win/Handles.h"
#include "platform/win/Waitable.h"
#include "project/names/SideFileNames.h"
#include "video/engine/VideoModeGraph.h"

namespace {

// The filters of the kit's class table the preview takes.
JX_DEFINE_GUID(CLSID_SmartTeeFilter, 0xCC58E280, 0x8AA1, 0x11D1, 0xB3, 0xF1, 0x00, 0xAA, 0x00, 0x37, 0x61, 0xC5);

// Takes the pointer by reference so that the member itself becomes null. A second call on it then
// does nothing, which lets StopCapture and later ReleaseDevice both run ReleaseRecordFilters.
template <typename T>
void ReleaseAndClear(T*& pointer) {
  if (pointer) pointer->Release();
  pointer = nullptr;
}

// The transport mode of each tape command; 0: none.
LONG ModeOfCommand(LONG command) {
  switch (command) {
    case kDVStop: return ED_MODE_STOP;
    case kDVPlay: return ED_MODE_PLAY;
    case kDVPause: return ED_MODE_FREEZE;
    case kDVFastForward: return ED_MODE_FF;
    case kDVRewind: return ED_MODE_REW;
    case kDVRecord: return ED_MODE_RECORD;
    case kDVRecordPause: return ED_MODE_RECORD_FREEZE;
    case kDVStepForward: return ED_MODE_STEP_FWD;
    case kDVStepBack: return ED_MODE_STEP_REV;
    // An unknown command yields 0, and SetTransportMode then sends the device nothing.
    default: return 0;
  }
}

}  // namespace

// Turns one packed decimal byte into its number by printing it in hexadecimal and reading the
// digits as decimal: 0x59 prints "59" and gives 59. Reading stops at the first digit above 9, so
// 0x3F gives 3 and 0xFF gives 0.
int32_t DVTimecodeByteValue(BYTE value) {
  char text[8];
  std::snprintf(text, sizeof text, "%.2x", value);
  return static_cast<int32_t>(std::strtol(text, nullptr, 10));
}

CDVController::CDVController(const char* name, IUnknown* outer, HRESULT* result)
    : CJXUnknown(name, outer, result), m_sleep([](DWORD ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }) {
  // The classes are registered before anything else, because StartPreview and StartCapture later
  // create their filters by class identifier.
  RegisterDVRecordFilters();
  JxRegisterDvFilterClasses();
  JxRegisterWaveWriterClasses();
  JxRegisterSoundRendererClass();
  JxRegisterFrameGrabClass();
  // Both events reset themselves and start unsignalled. One successful wait consumes the signal,
  // and a signal set before anybody waits is kept until then.
  m_hCaptureEvent = CreateEvent(nullptr, FALSE, FALSE, nullptr);
  m_hNotifyEvent = CreateEvent(nullptr, FALSE, FALSE, nullptr);
  if (result) *result = S_OK;
}

// The list of part names is emptied before StopCapture, so CheckPartFiles finds nothing to add or
// delete during destruction. The event handles are nulled right after closing, because StopCapture
// tests m_hCaptureEvent before resetting it. Uninitialize comes late since it releases the graph
// the earlier steps still work on.
CDVController::~CDVController() {
  if (m_hCaptureEvent) CloseHandle(m_hCaptureEvent);
  if (m_hNotifyEvent) CloseHandle(m_hNotifyEvent);
  m_hCaptureEvent = m_hNotifyEvent = nullptr;
  m_splitNames.clear();
  CCaptureControllerBase::Stop();
  StopPreview();
  StopCapture(nullptr, nullptr);
  Uninitialize();
  ReleaseAndClear(m_pVideoStatsData);
  ReleaseAndClear(m_pAudioStatsData);
}

HRESULT CDVController::QueryInterface(REFIID riid, void** object) {
  if (!object) return E_POINTER;
  if (riid == IID_IJXDVController) {
    *object = static_cast<IJXDVController*>(this);
  } else if (riid == IID_IJXStatus) {
    *object = static_cast<IJXStatus*>(this);
  } else if (riid == IID_IUnknown) {
    *object = static_cast<CJXUnknown*>(this);
  } else {
    // Interfaces not known here are asked of the outer object when there is one; it then does its
    // own reference counting, so the AddRef below is skipped.
    if (m_pUnkOuter) return m_pUnkOuter->QueryInterface(riid, object);
    *object = nullptr;
    return E_NOINTERFACE;
  }
  AddRef();
  return S_OK;
}

// Binds the device, then collects its timecode and transport interfaces and writes what was found
// into the m_DeviceCaps block. A missing timecode reader ends the call; a missing transport just
// clears its capability flag, and the rest of the block is still filled.
HRESULT CDVController::Initialize(const JXVideoDeviceRequest* request) {
  if (!request) return E_POINTER;
  HRESULT hr = BindDevice(request);
  if (hr != S_OK) return hr;
  // Drops the interfaces of a device bound earlier; the queries below overwrite these members and
  // would otherwise leak their references.
  ReleaseTapeInterfaces();
  hr = m_pCaptureFilter->QueryInterface(IID_IAMTimecodeReader, reinterpret_cast<void**>(&m_pTimecodeReader));
  if (FAILED(hr)) return hr;
  DWORD flags = 0;
  // The capability block is plain bytes with fields at fixed offsets, so values are copied in and
  // out with memcpy instead of through cast pointers, which could be misaligned.
  std::memcpy(&flags, m_DeviceCaps + kDVCapsFlagsOffset, sizeof flags);
  hr = m_pCaptureFilter->QueryInterface(IID_IAMExtTransport, reinterpret_cast<void**>(&m_pTransport));
  if (SUCCEEDED(hr) && m_pTransport) {
    flags |= kDVCapsHasTransport;
    hr = m_pTransport->QueryInterface(IID_IAMExtDevice, reinterpret_cast<void**>(&m_pExtDevice));
    if (SUCCEEDED(hr) && m_pExtDevice) hr = m_pExtDevice->GetCapability(ED_DEVCAP_DEVICE_TYPE, &m_deviceType, nullptr);
  } else {
    flags &= ~kDVCapsHasTransport;
  }
  std::memcpy(m_DeviceCaps + kDVCapsFlagsOffset, &flags, sizeof flags);
  CheckDVOutput();
  const DWORD kind = static_cast<DWORD>(m_nStreamKind);
  std::memcpy(m_DeviceCaps + kDVCapsKindOffset, &kind, sizeof kind);
  // Runs before the rate is computed, since it sets m_nMode, the frame duration in milliseconds.
  DetectTapeSignal();
  // The division is in whole numbers: 33 ms gives 30.0 and 40 ms gives 25.0 frames per second. A
  // mode of zero or less is taken as 33.
  const double rate = static_cast<double>(1000 / (m_nMode > 0 ? m_nMode : 33));
  std::memcpy(m_DeviceCaps + kDVCapsFrameRateOffset, &rate, sizeof rate);
  return hr;
}

HRESULT CDVController::GetDevice(int32_t index, JXVideoDevice* device) { return GetDeviceInfo(index, device); }

HRESULT CDVController::EnumDevices(int32_t* count, DWORD flags) {
  if (!count) return E_POINTER;
  return EnumerateDevices(count, flags);
}

void CDVController::ReleaseTapeInterfaces() {
  ReleaseAndClear(m_pExtDevice);
  ReleaseAndClear(m_pTransport);
  ReleaseAndClear(m_pTimecodeReader);
}

// The tape is stopped first, because SetTransportMode needs m_pTransport, which ReleaseDevice
// gives up.
HRESULT CDVController::Uninitialize() {
  SetTransportMode(kDVStop);
  CCaptureControllerBase::Stop();
  ReleaseDevice();
  return S_OK;
}

// Filters go before the graph: both filter releases take each filter out through m_pGraphBuilder
// and skip that step once it is null.
void CDVController::ReleaseDevice() {
  ReleaseRecordFilters();
  ReleaseAllFilters();
  ReleaseGraph();
  ReleaseTapeInterfaces();
}

HRESULT CDVController::DetectTapeSignal() {
  if (!m_pTransport) return E_FAIL;
  LONG medium = 0;
  const HRESULT hr = m_pTransport->GetStatus(ED_MEDIA_TYPE, &medium);
  if (FAILED(hr)) return hr;
  if (medium == ED_MEDIA_NOT_PRESENT) return 1;
  LONG signal = 0;
  const HRESULT read = m_pTransport->GetTransportVovorParameters(ED_TRANSBASIC_INPUT_SIGNAL, &signal, nullptr);
  // This half-second pause blocks the calling thread, so Initialize and GetDeviceCaps take at
  // least that long when a tape is present.
  m_sleep(500);
  m_nMode = SUCCEEDED(read) && (signal == ED_TRANSBASIC_SIGNAL_625_50_SD || signal == ED_TRANSBASIC_SIGNAL_625_50_SDL)
                ? 40
                : 33;
  return hr;
}

// Builds capture pin, smart tee, splitter, decoder, renderer, with an optional sound renderer on
// the splitter. Each filter is created just when its member is null, so a preview started again
// after StopPreview reuses the filters that remained in the graph and merely connects them anew.
HRESULT CDVController::StartPreview(DWORD flags, DWORD /*reserved*/) {
  if (!m_pGraphBuilder || !m_pCapturePin) return E_FAIL;
  HRESULT hr = S_OK;
  if (!m_pDVSplitterPreview &&
      FAILED(hr = CreateAndAddFilter(m_pGraphBuilder, CLSID_DVSplitter, &m_pDVSplitterPreview, u"DVSplitter Preview")))
    return hr;
  if (!m_pSmartTee &&
      FAILED(hr = CreateAndAddFilter(m_pGraphBuilder, CLSID_SmartTeeFilter, &m_pSmartTee, u"VideoSmartTee")))
    return hr;
  if (!m_pDVDecoder && FAILED(hr = CreateAndAddFilter(m_pGraphBuilder, CLSID_DVVideoCodec, &m_pDVDecoder, u"DVVideoCodec")))
    return hr;
  SetDVDecoderResolution(m_pDVDecoder, (flags & kDVPreviewFullResolution) ? 1 : 2);
  if (!m_pVideoOutput) {
    IJxVideoMode* mode = nullptr;
    if (FAILED(CreateGraphVideoMode(m_pGraphBuilder, &mode)) || !mode) return E_FAIL;
    // The member takes over the reference from CreateGraphVideoMode; StopPreview releases it.
    m_pVideoOutput = mode;
  }
  JxComPtr<IPin> teeInput;
  // The camcorder's pin is joined to the tee without intermediate filters. StartCapture later
  // looks at this connection to decide where the recording branch begins.
  if (FindInputPin(m_pSmartTee, teeInput.Receive(), TRUE) == 0 && teeInput)
    m_pGraphBuilder->ConnectDirect(m_pCapturePin, teeInput.Get(), nullptr);
  ConnectPinIdToFilter(m_pGraphBuilder, m_pSmartTee, u"Preview", m_pDVSplitterPreview, FALSE, nullptr);
  ConnectFilters(m_pGraphBuilder, m_pDVSplitterPreview, m_pDVDecoder, nullptr, TRUE);
  ConnectFilterToRendererInput(m_pGraphBuilder, m_pDVDecoder, m_pVideoOutput, nullptr, TRUE);
  if (flags & kDVPreviewSound) {
    if (!m_pAudioRenderer &&
        FAILED(hr = CreateAndAddFilter(m_pGraphBuilder, CLSID_DSoundRender, &m_pAudioRenderer, u"DSoundRender")))
      return hr;
    ConnectFilters(m_pGraphBuilder, m_pDVSplitterPreview, m_pAudioRenderer, nullptr, TRUE);
  }
  // The grabber is spliced into the finished decoder to renderer connection, so it must follow the
  // connects above and precede Run. The same flag leaves the graph stopped at the end, and the
  // caller then has to start it.
  if (!(flags & kDVPreviewNoGrabber)) InsertFrameGrabber();
  SetUpMediaEvents();
  if (flags & kDVPreviewInOwner) SetVideoWindowPosition();
  else if (flags & kDVPreviewFullResolution) SetFreeVideoWindow();
  if (!(flags & kDVPreviewNoGrabber)) Run();
  return S_OK;
}

// Makes a default renderer video mode inside the graph passed in, not in one of its own. On
// success the caller owns the reference in mode.
HRESULT CDVController::CreateGraphVideoMode(IGraphBuilder* graph, IJxVideoMode** mode) {
  if (!graph || !mode) return E_POINTER;
  *mode = nullptr;
  VideoModeParams params{};
  params.cbSize = VIDEOMODE_PARAMS_SIZE;
  params.dwMask = VMP_KIND | VMP_USAGE | VMP_SETTINGS_USAGE;
  params.nKind = VIDEOMODE_KIND_DEFAULT_RENDERER;
  params.nUsage = 1;
  params.nSettingsUsage = 1;
  VideoModeCreationData creation;
  creation.hasGraph = 1;
  creation.graph = graph;
  return CreateDShowVideoMode(&params, &creation, mode, nullptr, 0);
}

// The frame grabber goes between the decoder and the renderer: the snapshot
// takes the picture the preview shows.
void CDVController::InsertFrameGrabber() {
  if (!m_pFrameGrab) {
    IBaseFilter* grab = nullptr;
    if (FAILED(CreateAndAddRegModuleFilter(m_pGraphBuilder, "FrameGrab", CLSID_JXFrameGrab, &grab, u"FrameGrab Filter")) ||
        !grab)
      return;
    SetGrabber(grab, nullptr);
    // Only the local reference is given up; the code below goes on using m_pFrameGrab, so it
    // relies on SetGrabber having kept a reference.
    grab->Release();
  }
  JxComPtr<IPin> rendererInput;
  if (FindRendererInputPin(m_pVideoOutput, rendererInput.Receive(), FALSE) != 0 || !rendererInput) return;
  JxComPtr<IPin> peer;
  // The decoder's pin has to be fetched before the disconnect, since a disconnected pin no longer
  // knows its peer.
  rendererInput->ConnectedTo(peer.Receive());
  // DirectShow breaks a connection one pin at a time, so both ends are disconnected; a pin still
  // marked as connected would refuse the grabber.
  m_pGraphBuilder->Disconnect(rendererInput.Get());
  if (peer) {
    m_pGraphBuilder->Disconnect(peer.Get());
    JxComPtr<IPin> grabInput;
    // A direct connection is tried first. Connect, the fallback here and on the output side, may
    // insert converting filters when the two pins share no format.
    if (FindInputPin(m_pFrameGrab, grabInput.Receive(), TRUE) == 0 && grabInput &&
        FAILED(m_pGraphBuilder->ConnectDirect(peer.Get(), grabInput.Get(), nullptr)))
      m_pGraphBuilder->Connect(peer.Get(), grabInput.Get());
  }
  JxComPtr<IPin> grabOutput;
  if (FindOutputPin(m_pFrameGrab, grabOutput.Receive()) == 0 && grabOutput &&
      FAILED(m_pGraphBuilder->ConnectDirect(grabOutput.Get(), rendererInput.Get(), nullptr)))
    m_pGraphBuilder->Connect(grabOutput.Get(), rendererInput.Get());
  JxComPtr<IJxDShowVideoMode> dshow;
  if (SUCCEEDED(m_pVideoOutput->QueryInterface(IID_IJxDShowVideoMode, dshow.ReceiveVoid())) && dshow) dshow->Connect(0);
}

HRESULT CDVController::SetFreeVideoWindow() { return m_pVideoOutput ? S_OK : E_FAIL; }

// Stops the graph before touching any pin, since running filters refuse to disconnect. The video
// mode, grabber and renderer are taken out and released, while decoder, tee, splitter and sound
// renderer stay in the graph unconnected until ReleaseAllFilters.
HRESULT CDVController::StopPreview() {
  CCaptureControllerBase::Stop();
  if (m_pVideoOutput) {
    JxComPtr<IJxVideoMode> mode;
    if (SUCCEEDED(m_pVideoOutput->QueryInterface(IID_IJxVideoMode, mode.ReceiveVoid())) && mode && m_pGraphBuilder) {
      // The mode's pins are disconnected and it leaves the graph while the reference is still
      // held; the release follows.
      DisconnectVideoMode(m_pGraphBuilder, mode.Get());
      RemoveVideoModeFromGraph(m_pGraphBuilder, mode.Get());
    }
    ReleaseAndClear(m_pVideoOutput);
  }
  if (m_pGraphBuilder && m_pFrameGrab) RemoveFilterFromGraph(m_pGraphBuilder, m_pFrameGrab);
  SetGrabber(nullptr, nullptr);
  if (m_pGraphBuilder && m_pVideoRenderer) RemoveFilterFromGraph(m_pGraphBuilder, m_pVideoRenderer);
  ReleaseAndClear(m_pVideoRenderer);
  ReleaseAndClear(m_pMediaEvent);
  return DisconnectAllFilters();
}

HRESULT CDVController::DisconnectAllFilters() {
  if (m_pGraphBuilder) {
    for (IBaseFilter* filter : {m_pDVDecoder, m_pAudioRenderer, m_pSmartTee, m_pDVSplitterPreview})
      if (filter) DisconnectFilterPins(m_pGraphBuilder, filter);
    if (m_pCaptureFilter) {
      // Out and in again: that breaks every connection of the device.
      RemoveFilterFromGraph(m_pGraphBuilder, m_pCaptureFilter);
      m_pGraphBuilder->AddFilter(m_pCaptureFilter, nullptr);
    }
  }
  // With the connections broken the writers no longer count as joined, so the next
  // ReconnectWriters really checks them instead of just signalling.
  m_writersReconnected = false;
  return S_OK;
}

// Walks the addresses of the members, not copies of the pointers, so each one is nulled. A null
// member here is what makes StartPreview create the filter again.
HRESULT CDVController::ReleaseAllFilters() {
  for (IBaseFilter** filter : {&m_pDVDecoder, &m_pSmartTee, &m_pAudioRenderer, &m_pDVSplitterPreview, &m_pVideoRenderer}) {
    if (*filter && m_pGraphBuilder) RemoveFilterFromGraph(m_pGraphBuilder, *filter);
    ReleaseAndClear(*filter);
  }
  return S_OK;
}

// Stores the owner window, picture rectangle and scene sink. The sink reaches the limiter in
// StartCapture, so one set during a recording takes effect with the next.
HRESULT CDVController::SetVideoWindow(const DVVideoWindow* window) {
  if (!window) return E_POINTER;
  m_hNotifyWnd = window->owner;
  m_rcVideo = window->rect;
  m_pSceneEventSink = window->sceneSink;
  UpdateTransportControls(m_hNotifyWnd);
  return S_OK;
}

// Builds the recording branch: capture pin or tee, limiter, optional splitter, video statistics,
// AVI writer. The range is null for an open-ended recording; RecordRange passes a block with first
// and last track number. The item is held, and m_capturing set, only once every required step has
// succeeded.
HRESULT CDVController::StartCapture(IJXRecordItem* item, DWORD /*reserved*/, void* range) {
  if (!item) return E_POINTER;
  if (!m_pGraphBuilder || !m_pCapturePin) return E_FAIL;
  RecordItemBaseInfo info{};
  if (FAILED(item->GetBaseInfo(&info)) || FAILED(item->MarkStarted())) return E_FAIL;
  m_videoPath = info.rib_FileName;
  m_maxFileSize = GetMaxFileSize(m_videoPath.c_str());
  m_forceOldCapture = ReadConfigFileInt(kConfigProgramIni, "Video", "ForceUsingOldDVCapturing", 0) != 0;
  HRESULT hr = S_OK;
  if (!m_pVideoStats) {
    // SetStatisticsSources can fill the data pointer without a filter being present, so it is
    // released before the creation overwrites it.
    ReleaseAndClear(m_pVideoStatsData);
    if (FAILED(hr = CreateAndAddFilter(m_pGraphBuilder, CLSID_DVStatisticsFilter, &m_pVideoStats, u"Video Statistics",
                                       reinterpret_cast<void**>(&m_pVideoStatsData), IID_IDVStreamStatistics)))
      return hr;
  }
  if (!m_pAtnLimiter &&
      FAILED(hr = CreateAndAddFilter(m_pGraphBuilder, CLSID_DVStatisticsFilter, &m_pAtnLimiter, u"ATN Limiter")))
    return hr;
  if (!m_pAviWriter &&
      FAILED(hr = CreateAndAddFilter(m_pGraphBuilder, CLSID_JXDvAviWriter, &m_pAviWriter, u"DV AVI FileWriter")))
    return hr;
  // The separate sound: its peaks go to the sound's ".H0" side file, the
  // samples themselves to a wave file of their own with part files.
  const bool separateSound = (info.rib_CaptureFlags & kDVFlagSeparateSound) && info.rib_SoundFileName[0];
  m_subFileWriter.OpenSubFile(separateSound ? info.rib_SoundFileName : nullptr);
  if (separateSound) {
    if (!m_pAudioStats) {
      ReleaseAndClear(m_pAudioStatsData);
      if (FAILED(hr = CreateAndAddFilter(m_pGraphBuilder, CLSID_DVStatisticsFilter, &m_pAudioStats, u"Audio Statistics",
                                         reinterpret_cast<void**>(&m_pAudioStatsData), IID_IDVStreamStatistics)))
        return hr;
    }
    if (!m_pDVSplitterCapture && FAILED(hr = CreateAndAddFilter(m_pGraphBuilder, CLSID_DVSplitter, &m_pDVSplitterCapture,
                                                                 u"DVSplitter Capture")))
      return hr;
  }
  if (info.rib_CaptureFlags & 1) {
    // Flag 2 of the item adds the lowest bit: 11 with it, 10 without.
    m_capturePreviewFlags = (info.rib_CaptureFlags & 2) ? 11 : 10;
    StartPreview(m_capturePreviewFlags, 0);  // without a preview the capture goes on
  }
  // With a preview the camcorder's pin feeds the smart tee, whose capture
  // output then feeds the recording; without one the pin feeds it directly.
  JxComPtr<IPin> fed;
  // The tee's mere existence proves nothing, as StopPreview leaves it in the graph unconnected.
  // The capture pin is therefore asked whether it has a peer.
  if (m_pSmartTee && m_pCapturePin->ConnectedTo(fed.Receive()) == S_OK && fed) {
    ConnectFilters(m_pGraphBuilder, m_pSmartTee, m_pAtnLimiter, nullptr, TRUE);
  } else {
    JxComPtr<IPin> limiterInput;
    if (FindInputPin(m_pAtnLimiter, limiterInput.Receive(), TRUE) == 0 && limiterInput)
      m_pGraphBuilder->ConnectDirect(m_pCapturePin, limiterInput.Get(), nullptr);
  }
  if (m_pDVSplitterCapture) {
    // The splitter hands the whole frames on and takes their sound out.
    if (FAILED(hr = ConnectFilters(m_pGraphBuilder, m_pAtnLimiter, m_pDVSplitterCapture, nullptr, TRUE)) ||
        FAILED(hr = ConnectFilters(m_pGraphBuilder, m_pDVSplitterCapture, m_pVideoStats, nullptr, TRUE)))
      return hr;
  } else if (FAILED(hr = ConnectFilters(m_pGraphBuilder, m_pAtnLimiter, m_pVideoStats, nullptr, TRUE))) {
    return hr;
  }
  // The capture format: NTSC frames are at most 120000 bytes.
  JxComPtr<IAMStreamConfig> config;
  if (SUCCEEDED(m_pCapturePin->QueryInterface(IID_IAMStreamConfig, config.ReceiveVoid())) && config) {
    AM_MEDIA_TYPE* format = nullptr;
    // The standard starts as 16 and becomes 1 for DV frames within the NTSC size: 120000 bytes
    // gives 1, 144000 gives 16. GetStatistics later picks its block size by it.
    m_videoStandard = 16;
    if (SUCCEEDED(config->GetFormat(&format)) && format) {
      if (format->formattype == FORMAT_DvInfo && format->lSampleSize <= kDvNtscFrameBytes) m_videoStandard = 1;
      DeleteMediaType(format);
    }
  } else {
    AM_MEDIA_TYPE type{};
    if (m_pCapturePin->ConnectionMediaType(&type) == S_OK) {
      // Used when the pin offers no stream configuration: the connected type decides instead, and
      // a sample size of 0 counts as unknown and gives 16.
      m_videoStandard = type.lSampleSize != 0 && type.lSampleSize <= kDvNtscFrameBytes ? 1 : 16;
      FreeMediaType(type);
    }
  }
  // The range goes to the limiter before the graph runs, so that it is in force from the first
  // frame.
  if (range) {
    JxComPtr<IDVAtnRange> atnRange;
    if (SUCCEEDED(m_pAtnLimiter->QueryInterface(IID_IDVAtnRange, atnRange.ReceiveVoid())) && atnRange)
      atnRange->SetRange(static_cast<const DVAtnRangeBlock*>(range), 0);
  }
  m_splitNames.clear();
  if (UseSplitFileCapture() || m_forceSplitFiles || m_forceOldCapture) {
    // Ten part files with letter suffixes, each up to the drive's limit.
    if (m_videoPath.empty()) return E_FAIL;
    for (int32_t i = 0; i < 10; ++i) {
      char name[MAX_PATH] = {};
      std::snprintf(name, sizeof name, "%s", m_videoPath.c_str());
      if (!AppendLetterSuffix(name, sizeof name, i)) return E_FAIL;
      // Leftovers of an earlier recording are deleted now, because CheckPartFiles takes every file
      // found under these names for a part of this recording.
      DeleteFile(name);
      m_splitNames.emplace_back(name);
    }
    JxComPtr<IDVPartFiles> parts;
    if (FAILED(m_pAviWriter->QueryInterface(IID_IDVPartFiles, parts.ReceiveVoid())) || !parts) return E_FAIL;
    if (FAILED(hr = parts->SetPartFiles(m_splitNames, m_maxFileSize))) return hr;
    // With the sound in a wave file of its own the parts keep the pictures
    // only, or the movie would get the sound twice.
    parts->SetVideoOnly(separateSound ? TRUE : FALSE);
    if (separateSound && FAILED(hr = BuildSoundFileWriter(info.rib_SoundFileName))) return hr;
  } else {
    // The flags are changed through a pointer to the item's own record; info is a copy, and
    // changing it would not reach the item.
    RecordItemBaseInfo* own = nullptr;
    if (SUCCEEDED(item->GetBaseInfoPointer(&own)) && own) {
      own->rib_SecondFlags |= 0x80;
      own->rib_CaptureFlags |= 0x10000;
      // The sound stays in the one DV file; only its peaks go apart.
      own->rib_CaptureFlags &= ~kDVFlagSeparateSound;
    }
    // The local separateSound is still true here, so the sound branch is connected for its peaks
    // although no wave file is written.
    if (separateSound) ConnectFilters(m_pGraphBuilder, m_pDVSplitterCapture, m_pAudioStats, nullptr, TRUE);
    if (FAILED(hr = SetSinkFileName(m_pAviWriter, m_videoPath.c_str()))) return hr;
    // The single file is entered at once, whereas part files are entered by CheckPartFiles at the
    // end, when it is known which ones exist.
    item->AddPart(m_videoPath.c_str(), 0);
  }
  if (FAILED(hr = ConnectFilters(m_pGraphBuilder, m_pVideoStats, m_pAviWriter, nullptr, TRUE))) return hr;
  // The peaks of the sound branch, whichever method carries it.
  if (m_pAudioStats) {
    JxComPtr<IPin> soundInput;
    AM_MEDIA_TYPE type{};
    if (FindInputPin(m_pAudioStats, soundInput.Receive(), FALSE) == 0 && soundInput &&
        soundInput->ConnectionMediaType(&type) == S_OK) {
      JxComPtr<IRZStatisticsControl> control;
      // The sink is attached after the peak writer has accepted the format, so no buffer reaches
      // it before it knows the sample layout. Without a connected sound pin nothing is attached.
      if (SUCCEEDED(m_subFileWriter.SetFormat(&type)) &&
          SUCCEEDED(m_pAudioStats->QueryInterface(IID_IRZStatisticsControl, control.ReceiveVoid())) && control)
        control->SetSink(&m_subFileWriter);
      FreeMediaType(type);
    }
  }
  SetUpMediaEvents();
  JxComPtr<IDVAtnLimiterControl> control;
  if (SUCCEEDED(m_pAtnLimiter->QueryInterface(IID_IDVAtnLimiterControl, control.ReceiveVoid())) && control) {
    control->SetSceneSink(m_pSceneEventSink);
    control->Enable(TRUE);
  }
  // The new reference is taken before the old one is released; the same item passed twice would
  // otherwise risk being destroyed in between.
  item->AddRef();
  ReleaseAndClear(m_pRecordItem);
  m_pRecordItem = item;
  // The writer is joined from the start: writing may begin.
  m_writersReconnected = true;
  // Signals that the writers are ready. The signal lasts until RecordRange waits for it, even
  // though that wait begins later.
  if (m_hCaptureEvent) SetEvent(m_hCaptureEvent);
  Run();
  m_capturing = true;
  return S_OK;
}

// Sorts out the part files once the graph has stopped. Names without a file are skipped, files
// below the shortest size are deleted, and the rest are added to the item. With parts A, B and C
// it adds C, B, then A. A null item leaves the longer files on disk, unlisted.
void CDVController::CheckPartFiles(IJXRecordItem* item) {
  // Each part goes to the head of the recording's list: the last first, so
  // that the list reads A, B, … as the scenes are distributed.
  for (auto it = m_splitNames.rbegin(); it != m_splitNames.rend(); ++it) {
    const std::string& name = *it;
    if (name.empty()) continue;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(name, ec)) continue;
    const std::uintmax_t size = std::filesystem::file_size(name, ec);
    if (ec) continue;  // a size that cannot be read leaves the file alone
    if (size < kDVShortestPartFile) std::filesystem::remove(name, ec);
    else if (item) item->AddPart(name.c_str(), 0);
  }
  m_splitNames.clear();
}

// Does nothing unless a capture is under way, so RecordRange and the destructor may call it at any
// time. It ends the preview as well; a caller who wants the picture back must start it again.
HRESULT CDVController::StopCapture(DWORD* /*first*/, DWORD* /*last*/) {
  if (!m_capturing) return S_OK;
  CCaptureControllerBase::Stop();
  m_capturing = false;
  m_capturePreviewFlags &= ~2u;
  if (m_hCaptureEvent) ResetEvent(m_hCaptureEvent);
  if (m_pRecordItem) {
    // The graph is already stopped here, so the file sizes no longer grow. The parts are entered
    // before the item is marked finished and let go.
    CheckPartFiles(m_pRecordItem);
    m_pRecordItem->MarkFinished();
    ReleaseAndClear(m_pRecordItem);
  }
  StopPreview();
  ReleaseRecordFilters();
  const HRESULT hr = ReleaseAllFilters();
  ReleaseAndClear(m_pMediaEvent);
  // The side file's length follows the wave file's, when there is one.
  m_subFileWriter.CloseSubFile(-1);
  m_audioPath.clear();
  return hr;
}

// Removes and releases the whole recording branch, so the next StartCapture builds it from new
// filters. The statistics interfaces go too, and GetStatistics fails until there are sources
// again.
HRESULT CDVController::ReleaseRecordFilters() {
  for (IBaseFilter** filter : {&m_pAtnLimiter, &m_pVideoStats, &m_pAviWriter, &m_pDVSplitterCapture, &m_pAudioStats,
                               &m_pWavDest, &m_pWaveFileWriter}) {
    if (*filter && m_pGraphBuilder) RemoveFilterFromGraph(m_pGraphBuilder, *filter);
    ReleaseAndClear(*filter);
  }
  ReleaseAndClear(m_pVideoStatsData);
  ReleaseAndClear(m_pAudioStatsData);
  return S_OK;
}

// Brings the peak file beside the recorded movie to the length the movie's sound calls for. The
// sound length is read through an AVI reader, which is closed on each path after a successful
// Open.
HRESULT CDVController::RepairIndexFileLength() {
  JxComPtr<IJXVideoImportPlugIn> plugIn;
  plugIn.Attach(CreateDllAviReader());
  if (!plugIn) return E_FAIL;
  JxComPtr<IJXVovorAudioReader> reader;
  HRESULT hr = plugIn->QueryInterface(IID_IJXVovorAudioReader, reader.ReceiveVoid());
  if (FAILED(hr) || !reader) return FAILED(hr) ? hr : E_FAIL;
  if (FAILED(hr = reader->Open(m_videoPath.c_str(), 0, 0, nullptr))) return hr;
  JXAudioInfo info{};
  info.cbSize = JX_AUDIOINFO_SIZE;
  if (FAILED(hr = reader->GetAudioInfo(&info))) {
    reader->Close();
    return hr;
  }
  char index[MAX_PATH] = {};
  if (info.wfx.Format.nChannels != 0 && info.wfx.Format.wBitsPerSample != 0 && info.llLength > 0 &&
      GetH0FileName(index, m_videoPath.c_str(), 1)) {
    // The peak file holds one 16-bit peak per channel for each whole block
    // of sample frames; one the drawing side began is never made here.
    const uintmax_t expected =
        static_cast<uintmax_t>(info.llLength / kPeakBlockFrames) * info.wfx.Format.nChannels * 2;
    std::error_code ec;
    const uintmax_t size = std::filesystem::file_size(index, ec);
    // A missing file sets the error code and is left alone. Resizing cuts surplus bytes or fills
    // the missing ones with zeros.
    if (!ec && size != expected) std::filesystem::resize_file(index, expected, ec);
  }
  return reader->Close();
}

// Adds the wave file path to the capture splitter: audio statistics, wave header filter, file
// writer. StartCapture must have created the splitter and the statistics filter before.
HRESULT CDVController::BuildSoundFileWriter(const char* soundPath) {
  HRESULT hr = S_OK;
  if (!m_pWaveFileWriter &&
      FAILED(hr = CreateAndAddFilter(m_pGraphBuilder, CLSID_FileWriter, &m_pWaveFileWriter, u"WaveFileWriter")))
    return hr;
  if (!m_pWavDest && FAILED(hr = CreateAndAddFilter(m_pGraphBuilder, CLSID_WavDest, &m_pWavDest, u"WavDest")))
    return hr;
  m_audioPath = soundPath;
  // An earlier file of this name is removed, so that a shorter recording cannot keep its tail.
  DeleteFile(soundPath);
  if (FAILED(hr = SetSinkFileName(m_pWaveFileWriter, soundPath))) return hr;
  // Joined from the source downward, so each filter has its input format before its output is
  // connected.
  ConnectFilters(m_pGraphBuilder, m_pDVSplitterCapture, m_pAudioStats, nullptr, TRUE);
  ConnectFilters(m_pGraphBuilder, m_pAudioStats, m_pWavDest, nullptr, TRUE);
  ConnectFilters(m_pGraphBuilder, m_pWavDest, m_pWaveFileWriter, nullptr, TRUE);
  return S_OK;
}

// Makes sure the AVI writer is joined and tells whoever waits on the capture event. After
// StartCapture the writers count as joined, and the call only signals.
HRESULT CDVController::ReconnectWriters() {
  if (m_writersReconnected) {
    if (m_hCaptureEvent) SetEvent(m_hCaptureEvent);
    return S_OK;
  }
  if (m_hCaptureEvent) ResetEvent(m_hCaptureEvent);
  CCaptureControllerBase::Stop();
  HRESULT hr = S_OK;
  if (m_pVideoStats && m_pAviWriter && !IsFilterConnectedTo(m_pVideoStats, m_pAviWriter)) {
    hr = ConnectFilters(m_pGraphBuilder, m_pVideoStats, m_pAviWriter, nullptr, TRUE);
    if (FAILED(hr)) {
      // The second attempt follows another stop, in case the graph was still active during the
      // first.
      CCaptureControllerBase::Stop();
      hr = ConnectFilters(m_pGraphBuilder, m_pVideoStats, m_pAviWriter, nullptr, TRUE);
    }
  }
  if (FAILED(hr)) {
    // Whoever waits for the writers learns it now, not never.
    m_captureFailed = true;
    if (m_hCaptureEvent) SetEvent(m_hCaptureEvent);
    return hr;
  }
  Run();
  m_writersReconnected = true;
  if (m_hCaptureEvent) SetEvent(m_hCaptureEvent);
  return S_OK;
}

// Sends the request synchronously and hands the answer back, which RecordRange reads as an
// HRESULT. A window that does not handle the message normally answers 0, which counts as success.
LRESULT CDVController::AskOwner(UINT message, WPARAM value) {
  if (!m_hNotifyWnd || !IsWindow(m_hNotifyWnd)) return E_FAIL;
  return SendMessage(m_hNotifyWnd, message, value, 0);
}

// Waits in slices of 10 ms and dispatches window messages between them, so the owner window stays
// responsive and can cancel the range. It returns false at the deadline or when m_rangeActive is
// cleared. The event is tested first, so an existing signal succeeds even with a timeout of 0.
bool CDVController::WaitDispatching(HANDLE event, DWORD timeoutMs) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    if (WaitForSingleObject(event, 10) == WAIT_OBJECT_0) return true;
    MSG message;
    while (PeekMessage(&message, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&message);
      DispatchMessage(&message);
    }
    if (!m_rangeActive || std::chrono::steady_clock::now() >= deadline) return false;
  }
}

// Records the tape between two track numbers: stop the tape, seek to the pre-roll point, start the
// capture, play, and wait for Notify. The owner and the message loop can clear m_rangeActive at
// any of these steps, hence the repeated tests. The result is S_OK only when the end of the range
// was signalled in time.
HRESULT CDVController::RecordRange(IJXRecordItem* item, DWORD /*reserved*/, DWORD value) {
  if (!item) return E_FAIL;
  RecordItemBaseInfo info{};
  if (FAILED(item->GetBaseInfo(&info))) return E_FAIL;
  m_rangeActive = true;
  HRESULT hr = static_cast<HRESULT>(AskOwner(kDVRequestTransport, kDVStop));
  if (!m_rangeActive) return E_FAIL;
  std::vector<BYTE> settings(kStreamSettingsRecordBytes, 0);
  DVStreamStatisticsRecord statistics{};
  // The block points at locals of this method, so they have to outlive the capture; both ways out
  // below call StopCapture before returning.
  DVAtnRangeBlock block{0, 0, 8, &statistics, settings.data(), static_cast<IRZNotify*>(this), 1};
  std::memcpy(&settings[kRangeFirstAtnOffset], &info.rib_TapeStart, 4);
  std::memcpy(&settings[kRangeLastAtnOffset], &info.rib_TapeStop, 4);
  HRESULT result = E_FAIL;
  if (SUCCEEDED(hr)) hr = static_cast<HRESULT>(AskOwner(kDVRequestSeek, PreRollAtn(info.rib_TapeStart)));
  if (SUCCEEDED(hr)) hr = static_cast<HRESULT>(AskOwner(kDVRequestTransport, kDVStop));
  bool reached = false;
  if (SUCCEEDED(hr) && m_rangeActive) {
    CCaptureControllerBase::Stop();
    StopPreview();
    if (m_rangeActive) {
      m_captureFailed = false;
      hr = StartCapture(item, value, &block);
    }
    if (SUCCEEDED(hr) && m_rangeActive) {
      // The graph runs before the tape is asked to play, so the first frames off the tape find it
      // ready.
      Run();
      hr = static_cast<HRESULT>(AskOwner(kDVRequestTransport, kDVPlay));
    }
    // The writers, then the end of the range: each with an end of its own.
    if (SUCCEEDED(hr) && m_rangeActive && !UseSplitFileCapture() &&
        (!WaitDispatching(m_hCaptureEvent, kDVWritersTimeoutMs) || m_captureFailed))
      hr = E_FAIL;
    if (SUCCEEDED(hr) && m_rangeActive) {
      // Clears a signal left from an earlier range, which would end the wait below at once.
      ResetEvent(m_hNotifyEvent);
      // Two track numbers make one frame: 1000 to 4000 is 1500 frames. An end not after the start
      // gives 0 instead of an unsigned wrap.
      const DWORD frames = info.rib_TapeStop > info.rib_TapeStart ? (info.rib_TapeStop - info.rib_TapeStart) / 2 : 0;
      // One millisecond is added per frame, so the limit stays above real playing time: 1500
      // frames take 61500 ms at 41 ms, or 51000 ms at 34 ms.
      const DWORD rangeMs = static_cast<DWORD>(frames * static_cast<DWORD>(m_nMode > 0 ? m_nMode + 1 : 41));
      // Time to play from the pre-roll point to the start. A start of 5000 has the full 2160
      // numbers, 1080 frames and 44280 ms; a start of 1000 has 500 frames and 20500 ms.
      const DWORD preRollMs = (info.rib_TapeStart - PreRollAtn(info.rib_TapeStart)) / 2 * 41;
      reached = WaitDispatching(m_hNotifyEvent, rangeMs + preRollMs + m_rangeMarginMs) && m_rangeActive;
      if (reached) result = S_OK;
    }
  }
  // If the range was not cancelled, the tape is stopped and the owner gets its preview back. After
  // a cancel just the capture is ended.
  if (m_rangeActive) {
    AskOwner(kDVRequestTransport, kDVStop);
    CCaptureControllerBase::Stop();
    StopCapture(nullptr, nullptr);
    StartPreview(kDVPreviewInOwner | ((info.rib_CaptureFlags & 2) ? kDVPreviewSound : 0), 0);
    Run();
  } else {
    StopCapture(nullptr, nullptr);
  }
  return result;
}

// Sends the search as a raw device command. Number 0x012345 goes out as 45 23 01; bits above the
// lowest 24 are dropped.
HRESULT CDVController::SeekToAtn(DWORD atn) {
  std::lock_guard<std::recursive_mutex> guard(m_Lock);
  if (!m_pTransport) return E_FAIL;
  // Control, tape subunit, absolute track number, search; the ATN's three
  // low bytes, least significant first.
  BYTE command[8] = {0x00, 0x20, 0x52, 0x20, static_cast<BYTE>(atn & 0xFF), static_cast<BYTE>(atn >> 8 & 0xFF),
                     static_cast<BYTE>(atn >> 16 & 0xFF), 0xFF};
  LONG length = sizeof command;
  const HRESULT hr = m_pTransport->GetTransportVovorParameters(ED_RAW_EXT_DEV_CMD, &length, command);
  // The device gets three seconds to react, with the lock held, so a SetTransportMode from another
  // thread waits as long.
  m_sleep(3000);
  return hr;
}

// Translates a command into a transport mode and remembers it for the window's control. The lock
// is recursive, so the thread that holds it may enter again.
HRESULT CDVController::SetTransportMode(LONG command) {
  std::lock_guard<std::recursive_mutex> guard(m_Lock);
  if (!m_pTransport) return E_FAIL;
  if (command == kDVFastForward || command == kDVRewind) {
    LONG mode = 0;
    m_pTransport->get_Mode(&mode);
    // The shuttle flags remember a fast play already begun, whose mode reads as neither play nor
    // freeze, so the opposite command can reverse it.
    if (mode == ED_MODE_PLAY || mode == ED_MODE_FREEZE || m_shuttleForward || m_shuttleReverse) {
      // Wind while playing: the fastest play in that direction.
      m_shuttleForward = command == kDVFastForward;
      m_shuttleReverse = command == kDVRewind;
      // Returns before m_lastCommand is changed: after a play command the tape still counts as
      // playing during the shuttle.
      return m_pTransport->put_Mode(m_shuttleForward ? ED_MODE_PLAY_FASTEST_FWD : ED_MODE_PLAY_FASTEST_REV);
    }
  }
  const LONG mode = ModeOfCommand(command);
  if (mode != 0) m_pTransport->put_Mode(mode);
  if (command == kDVStop) m_shuttleForward = m_shuttleReverse = false;
  m_lastCommand = command;
  UpdateTransportControls(m_hNotifyWnd);
  return S_OK;
}

// For a tape recorder, enables the dependent control while the last command was play or pause and
// no capture runs. Other device types leave it untouched.
HRESULT CDVController::UpdateTransportControls(HWND window) {
  if (!window || !m_pTransport) return E_POINTER;
  if (m_deviceType == ED_DEVTYPE_VCR) {
    HWND control = GetDlgItem(window, kDVTapeDependentControl);
    if (control) EnableWindow(control, (m_lastCommand == kDVPlay || m_lastCommand == kDVPause) && !m_capturing);
  }
  return S_OK;
}

HRESULT CDVController::GetAtn(DWORD* atn) {
  if (!m_pTimecodeReader || !atn) return E_FAIL;
  TIMECODE_SAMPLE sample{};
  sample.dwFlags = ED_DEVCAP_ATN_READ;
  const HRESULT hr = m_pTimecodeReader->GetTimecode(&sample);
  // The reader counts frames, while track numbers advance by two per frame: frame 1500 becomes
  // 3000. On failure atn keeps its value.
  if (SUCCEEDED(hr)) *atn = sample.timecode.dwFrames * 2;
  return hr;
}

// Unpacks the four bytes of the timecode, hours in the highest: 0x01023015 gives 1 hour, 2
// minutes, 30 seconds, frame 15. Each output may be null, and on failure none is written.
HRESULT CDVController::GetTimecode(int32_t* hours, int32_t* minutes, int32_t* seconds, int32_t* frames) {
  if (!m_pTimecodeReader) return E_FAIL;
  TIMECODE_SAMPLE sample{};
  sample.dwFlags = ED_DEVCAP_TIMECODE_READ;
  const HRESULT hr = m_pTimecodeReader->GetTimecode(&sample);
  if (FAILED(hr)) return hr;
  const DWORD bcd = sample.timecode.dwFrames;
  if (hours) *hours = DVTimecodeByteValue(static_cast<BYTE>(bcd >> 24));
  if (minutes) *minutes = DVTimecodeByteValue(static_cast<BYTE>(bcd >> 16));
  if (seconds) *seconds = DVTimecodeByteValue(static_cast<BYTE>(bcd >> 8));
  if (frames) *frames = DVTimecodeByteValue(static_cast<BYTE>(bcd));
  return hr;
}

HRESULT CDVController::HandleGraphEvents(int32_t* deviceLost) {
  if (!deviceLost) return E_POINTER;
  *deviceLost = HandleMediaEvents();
  return S_OK;
}

HRESULT CDVController::ShowPropertyDialog(HWND parent, DWORD flags) {
  if (flags & 1) return CCaptureControllerBase::ShowPropertyDialog(parent);
  if (flags & 2) return ShowFormatDialog(parent);
  return E_FAIL;
}

// Looks at the tape again on each call, as a changed tape can change the frame rate. The caller's
// buffer must hold kDeviceCapsSize bytes.
HRESULT CDVController::GetDeviceCaps(BYTE* caps) {
  if (!caps) return E_POINTER;
  DetectTapeSignal();
  const double rate = static_cast<double>(1000 / (m_nMode > 0 ? m_nMode : 33));
  std::memcpy(m_DeviceCaps + kDVCapsFrameRateOffset, &rate, sizeof rate);
  std::memcpy(caps, m_DeviceCaps, kDeviceCapsSize);
  return S_OK;
}

void CDVController::SetStatisticsSources(IDVStreamStatistics* video, IDVStreamStatistics* audio) {
  // The new sources are referenced before the old ones are released, so passing the current
  // pointers again does not destroy them.
  if (video) video->AddRef();
  if (audio) audio->AddRef();
  ReleaseAndClear(m_pVideoStatsData);
  ReleaseAndClear(m_pAudioStatsData);
  m_pVideoStatsData = video;
  m_pAudioStatsData = audio;
}

// Adds up both streams from whichever sources exist and fails when there are none. Either output
// may be null, and the dropped count is reported as 0.
HRESULT CDVController::GetStatistics(DVCaptureStatistics* statistics, LONG* dropped) {
  if (!m_pVideoStatsData && !m_pAudioStatsData) return E_FAIL;
  DVCaptureStatistics out{};
  if (m_pVideoStatsData) {
    DVStreamStatisticsRecord v{};
    m_pVideoStatsData->GetStreamStatistics(&v);
    out.counter1 = v.counter1;
    out.counter2 = v.counter2;
    // Each counted block adds 320 bytes for standard 1 and 384 otherwise: ten blocks on top of
    // 1000000 bytes make 1003200 or 1003840.
    out.videoBytes = v.countA + v.countB * (m_videoStandard == 1 ? 320 : 384);
    out.blockCount = v.countB;
    out.totalBytes = out.videoBytes;
  }
  if (m_pAudioStatsData) {
    DVStreamStatisticsRecord s{};
    m_pAudioStatsData->GetStreamStatistics(&s);
    // Adds one part in 128 to the sound: 128000 bytes are reported as 129000. The multiplication
    // comes first, so small counts lose less to rounding.
    out.soundBytes = s.countA * 129 / 128;
    out.totalBytes += out.soundBytes;
  }
  if (statistics) *statistics = out;
  if (dropped) *dropped = 0;
  return S_OK;
}

// Reports 1 when the video exceeds ten times the file limit, matching the ten part names of
// StartCapture, or when a tape recorder has left playing. A limit of 0 or less turns the size test
// off.
int32_t CDVController::IsCaptureFinished() {
  DVCaptureStatistics statistics{};
  if (SUCCEEDED(GetStatistics(&statistics, nullptr)) && m_maxFileSize > 0 &&
      statistics.videoBytes > 10 * m_maxFileSize)
    return 1;
  if (m_pTransport && m_deviceType == ED_DEVTYPE_VCR) {
    LONG mode = 0;
    m_pTransport->get_Mode(&mode);
    // Mode 0 counts as still running; it is also what remains when the query fails without writing
    // a value.
    return mode == ED_MODE_PLAY || mode == ED_MODE_RECORD_FREEZE || mode == 0 ? 0 : 1;
  }
  return 0;
}

// The item is held from a successful StartCapture until StopCapture, so its presence marks a
// recording in progress.
int32_t CDVController::IsIdle() { return m_pRecordItem ? 0 : 1; }

HRESULT CDVController::Reserved(LONG_PTR, LONG_PTR) { return S_OK; }

HRESULT CDVController::TakeSnapShot(const char* path) { return CSnapShot::TakeSnapShot(path); }

HRESULT CDVController::GetStatusData(void* data, DWORD* pair, DWORD type) {
  auto* word = static_cast<DWORD*>(data);
  if (type == 5) {
    if (word) *word = 3;
    if (pair) pair[0] = 4, pair[1] = 0;
    return S_OK;
  }
  if (type == 9) {
    if (word) *word |= 8;
    if (pair) pair[0] = 4, pair[1] = 0;
  }
  return E_INVALIDARG;
}

HRESULT CDVController::SetStatusData(const void*, DWORD, DWORD, DWORD code) {
  if (code == 1011) return ReconnectWriters();
  if (code == 6) return RepairIndexFileLength();
  // StartCapture reads this flag when it chooses between one file and parts, so it has to be set
  // before the recording starts.
  if (code == 8) m_forceSplitFiles = true;
  return E_FAIL;
}

HRESULT CDVController::SetStatusRecord(void* record) {
  if (!record) return E_POINTER;
  // Copies a pointer out of the record at a fixed byte offset, so the record must reach at least
  // that far. No reference is taken here.
  std::memcpy(&m_pStatusCallbackUi, static_cast<const BYTE*>(record) + kStatusCallbackOffset,
              sizeof m_pStatusCallbackUi);
  return S_OK;
}

// The range block carries this object as its notification target. The call merely sets the event
// that RecordRange waits on, so the calling thread is not held up.
HRESULT CDVController::Notify(LONG_PTR) {
  if (m_hNotifyEvent) SetEvent(m_hNotifyEvent);
  return S_OK;
}

// Steps back 2160 track numbers, or 1080 frames, so the tape is up to speed at the start: 5000
// gives 2840. A start of 2160 or less gives 0, since the unsigned subtraction would otherwise
// wrap.
DWORD CDVController::PreRollAtn(DWORD firstAtn) { return firstAtn <= 2160 ? 0 : firstAtn - 2160; }
