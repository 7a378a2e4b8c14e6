/*
 * Builds, tunes, runs and takes down a DirectShow graph that receives digital television and feeds
 * it to an MPEG writer for preview or recording. BuildPreviewGraph and BuildRecordGraph both begin
 * with InitGraph, which joins tuner, receiver and demultiplexer and ends in ConnectDemuxPins,
 * where the video and audio pins and their PID maps are kept. Run then starts the graph, submits
 * the tuning in m_Tuning and maps the PIDs. The active transponder and program indexes select what
 * SwitchChannel, SubmitTuneRequest and the PID methods work on. Teardown runs in a fixed order:
 * stop the streams, end the event thread, detach the writer, then remove the filters.
 */
#include "tv/dvb/BdaCaptureController.h"

#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <system_error>

#include "capture/capturebase/RecordItem.h"
#include "capture/captureengine/CaptureEngine.h"
#include "capture/common/DeviceIdentification.h"
#include "capture/filters/MuxWriterFilter.h"
#include "core/log/Logger.h"
#include "core/settings/ConfigFiles.h"
#include "core/settings/ProgramProfile.h"
#include "core/text/ResString.h"
#include "export/vidx_MPEGMux/MPEGMuxExport.h"
#include "export/vidx_export/ExportOperations.h"
#include "formats/jxv/ExportModuleInterfaces.h"
#include "gui/legacy/requester/Requesters.h"
#include "outside/devices/dvb/BdaDevices.h"
#include "platform/com/ComRuntime.h"
#include "platform/media/dshow/FilterBase.h"
#include "platform/media/dshow/GraphHelpers.h"
#include "platform/mfc/Wnd.h"
#include "platform/ui/Controls.h"
#include "platform/win/Handles.h"
#include "platform/win/Profile.h"
#include "platform/win/Time.h"
#include "tv/channels/ChannelMap.h"
#include "tv/dvb/EventWorkerThread.h"
#include "tv/recorder/RecorderCapture.h"
#include "tv/recorder/VideoRecorder.h"

namespace {

// Log drops the older half on reaching this count, so a full list shrinks from 400 to 200 lines
// before the next one is added.
constexpr size_t kKeptLogLines = 400;
// A recording holds data once its file is past this size.
constexpr ULONGLONG kRecordedDataBytes = 1024000;
// Both places that add the tuner to the graph, Initialize and InitGraph, use this name.
const char16_t* const kTunerName = u"Tuner for Connection Test";
const char16_t* const kProviderName = u"Network Provider";

// Callers append relative names directly, so the folder has to come with its trailing separator.
std::string ProgramFolder() { return GetConfigFolder(0); }

}  // namespace

CBDACaptureCtrl::CBDACaptureCtrl() = default;

CBDACaptureCtrl::~CBDACaptureCtrl() { Shutdown(); }

// Text beyond 1023 characters is cut, since vsnprintf keeps the last byte of the buffer for the
// terminator.
void CBDACaptureCtrl::Log(const char* format, ...) {
  char line[1024];
  va_list args;
  va_start(args, format);
  std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
  // The finished line goes through "%s" so that a percent sign in it is not taken for a format
  // again.
  TraceLog("%s", line);
  if (m_LogLines.size() >= kKeptLogLines) m_LogLines.erase(m_LogLines.begin(), m_LogLines.begin() + kKeptLogLines / 2);
  m_LogLines.emplace_back(line);
}

// Binds the tuner and creates an empty graph holding just that filter; the rest is added by
// InitGraph. Once a graph exists a further call returns S_OK and ignores its moniker, so Shutdown
// must come before a change of device.
HRESULT CBDACaptureCtrl::Initialize(IMoniker* tunerMoniker) {
  if (!tunerMoniker) return E_POINTER;
  if (m_pGraph) return S_OK;
  // Kept because TearDownGraph drops the tuner filter, and InitGraph then binds a new one from
  // this moniker.
  m_pTunerMoniker = JxComPtr<IMoniker>(tunerMoniker);
  JxComPtr<IBindCtx> context;
  HRESULT hr = CreateBindCtx(0, context.Receive());
  if (FAILED(hr) || !context) {
    m_strDeviceName.clear();
    return E_FAIL;
  }
  hr = tunerMoniker->BindToObject(context.Get(), nullptr, IID_IBaseFilter, m_pTunerDevice.ReceiveVoid());
  if (SUCCEEDED(hr))
    hr = CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_IGraphBuilder, m_pGraph.ReceiveVoid());
  if (SUCCEEDED(hr))
    hr = CoCreateInstance(CLSID_CaptureGraphBuilder2, nullptr, CLSCTX_INPROC, IID_ICaptureGraphBuilder2,
                          m_pBuilder.ReceiveVoid());
  if (SUCCEEDED(hr)) hr = m_pBuilder->SetFiltergraph(m_pGraph.Get());
  if (SUCCEEDED(hr)) hr = m_pGraph->AddFilter(m_pTunerDevice.Get(), kTunerName);
  // The name also steers the build: InitGraph compares it to choose the USB path.
  m_strDeviceName = SUCCEEDED(hr) ? GetMonikerFriendlyName(tunerMoniker) : std::string();
  return hr;
}

// The event thread ends first because it works on the sections filter's data and on a program in
// m_Streams. The graph stops before the writer is detached, and the filters go before the graph
// pointer is released. On a repeated call the pointers are already null and the steps fall
// through.
HRESULT CBDACaptureCtrl::Shutdown() {
  EndTempEventThread();
  // EndTempEventThread leaves a new idle guard behind, which is dropped here.
  m_pThreadGuard.reset();
  m_pEpgTable.reset();
  if (m_pEpgStream) m_pEpgStream->Release();
  m_pEpgStream = nullptr;
  if (m_hEpgEvent) CloseHandle(m_hEpgEvent);
  m_hEpgEvent = nullptr;
  if (m_bRunning) Stop();
  if (m_pInvite) m_pInvite->SetWriter(nullptr);
  m_pVideoExporteur = nullptr;
  // A failed build also counts, since filters may have been left in the graph.
  if (m_bGraphBuilt || m_bGraphFailed) TearDownGraph();
  if (m_pGraph && m_pTunerDevice) m_pGraph->RemoveFilter(m_pTunerDevice.Get());
  m_pTunerDevice = nullptr;
  m_pBuilder = nullptr;
  m_pGraph = nullptr;
  // SaveSettings is not called with an empty list, and it has to run before ClearStreams.
  if (!m_Streams.empty()) {
    SaveSettings();
    ClearStreams();
  }
  return S_OK;
}

// Picks the channel list by network type and then lets the recorder's channel map replace it. With
// no known network type m_szArchive keeps its value.
void CBDACaptureCtrl::SetDefaultChannelListFile() {
  const char* name = m_eNetType == kDvbNetworkCable       ? "DVBC_ChannelList.dat"
                     : m_eNetType == kDvbNetworkSatellite ? "DVBS_ChannelList.dat"
                     : m_eNetType == kDvbNetworkTerrestrial ? "DVBT_ChannelList.dat"
                                                            : nullptr;
  if (!name) return;
  m_szArchive = ProgramFolder() + "Bitmaps/Default/SatFiles/" + name;
  // Under the recorder window the receiver keeps its channels in the channel
  // list file of the recorder's device, with the recorder's channel map.
  CRecorder* recorder = vrec::GetRecorderWindow();
  IRecorderCapture* capture = recorder ? recorder->Capture() : nullptr;
  CCaptureEngine* engine = capture ? capture->CaptureEngine() : nullptr;
  if (!engine) return;
  // The engine's map is adopted when none is set yet; a map attached earlier stays.
  if (!ChannelMap() && engine->ChannelMap()) SetChannelMap(engine->ChannelMap(), TunerInterface());
  if (!ChannelMap()) return;
  const std::string file = ChannelMap()->GetChannelListFileName(&CaptureEngineSettings());
  // An empty name from the map leaves the default list chosen above in force.
  if (!file.empty()) m_szArchive = file;
}

// Rebuilds from scratch: a graph that is already built is stopped and torn down first. On success
// the demultiplexer pins are ready for a writer, but m_bGraphBuilt is still 0; the preview and
// record builders set it once their own part is done.
HRESULT CBDACaptureCtrl::InitGraph() {
  HRESULT hr = S_OK;
  if (m_bGraphBuilt) {
    if (m_bRunning) Stop();
    hr = TearDownGraph();
    if (FAILED(hr)) return hr;
  }
  if (!m_pGraph) return E_FAIL;
  // This is the usual case on a rebuild, because TearDownGraph has released the tuner.
  if (!m_pTunerDevice) {
    if (!m_pTunerMoniker) return E_FAIL;
    JxComPtr<IBindCtx> context;
    CreateBindCtx(0, context.Receive());
    hr = m_pTunerMoniker->BindToObject(context.Get(), nullptr, IID_IBaseFilter, m_pTunerDevice.ReceiveVoid());
    if (FAILED(hr)) return hr;
    hr = m_pGraph->AddFilter(m_pTunerDevice.Get(), kTunerName);
    if (FAILED(hr)) return hr;
  }
  if (m_strDeviceName == "USBDTT - USB DVB-T adapter") return InitGraphUsbDtt();
  // LoadFilter can return S_OK with m_pCaptureDevice still empty when no receiver fits the tuner.
  // ConnectDemuxAndTif deals with that by trying again and then using the tuner itself as the
  // source.
  hr = LoadFilter(KSCATEGORY_BDA_RECEIVER_COMPONENT, &m_pCaptureDevice, m_pTunerDevice.Get(), true);
  if (FAILED(hr)) {
    TearDownGraph();
    // Set after TearDownGraph, which does not touch this flag; it makes a later Shutdown tear down
    // once more.
    m_bGraphFailed = 1;
    return hr;
  }
  if (m_eNetType != kDvbNetworkNone) {
    hr = CreateNetworkProviderAndTune();
  } else {
    // A card nobody named: cable, satellite, terrestrial in turn, each with
    // its default tuning, the first that tunes is kept.
    m_bScanInit = 1;
    // Start value for the probe; each try overwrites it, so after the loop it tells whether the
    // last type tried could be tuned.
    hr = E_FAIL;
    for (;;) {
      // A failed try sets this flag, so it is cleared before the next type.
      m_bGraphFailed = 0;
      ++m_eNetType;
      if (m_eNetType >= 4) break;
      hr = CreateNetworkProviderAndTune();
      if (SUCCEEDED(hr)) break;
    }
    if (SUCCEEDED(hr)) {
      // These match the modulation defaults SubmitTuneRequest probes with: 3 for cable and 21 for
      // terrestrial.
      if (m_eNetType == kDvbNetworkCable) m_nDvbtModulation = 3;
      if (m_eNetType == kDvbNetworkTerrestrial) m_nDvbtModulation = 21;
      // The list's name depends on the network type just found, so it is chosen before
      // LoadSettings runs.
      SetDefaultChannelListFile();
      LoadSettings();
      DVB_PROGRAM* program = nullptr;
      // The stored selection is taken over when its program number also occurs in the channel
      // order; otherwise m_Tuning keeps the values the probe tuned with.
      if (GetProgram(&program, m_nActiveTransponder, m_nActiveProgram) && program) {
        for (const DVB_SIMPLE_LIST& entry : m_ChannelOrder) {
          DVB_PROGRAM* ordered = nullptr;
          if (!GetProgram(&ordered, entry.nTransponder, entry.nProgram) || !ordered ||
              ordered->nProgramNumber != program->nProgramNumber)
            continue;
          // The cast copies just the DVB_TUNING base of the stream; the PIDs then come from the
          // program, not from the transponder.
          static_cast<DVB_TUNING&>(m_Tuning) = *m_Streams[static_cast<size_t>(m_nActiveTransponder)];
          m_Tuning.nVideoPid = program->wVideoPid;
          m_Tuning.nAudioPid = program->wAudioPid;
          break;
        }
      }
    }
  }
  // Must be off before Run: while it is set, SubmitTuneRequest may write probe defaults over the
  // tuning of the chosen channel.
  m_bScanInit = 0;
  if (FAILED(hr)) {
    TearDownGraph();
    m_bGraphFailed = 1;
    return hr;
  }
  hr = ConnectDemuxAndTif();
  if (FAILED(hr)) {
    TearDownGraph();
    m_bGraphFailed = 1;
    return hr;
  }
  Log("InitGraph is ready. m_pDevice->eNetType = %d\n", m_eNetType);
  return hr;
}

// This adapter's graph has no network provider and no receiver component: the tuner feeds the
// demultiplexer directly. An unset network type is taken as terrestrial without probing, and the
// stored channel, if there is one, is loaded into m_Tuning.
HRESULT CBDACaptureCtrl::InitGraphUsbDtt() {
  if (m_eNetType == kDvbNetworkNone) {
    m_bScanInit = 1;
    m_eNetType = kDvbNetworkTerrestrial;
    SetDefaultChannelListFile();
    LoadSettings();
    DVB_PROGRAM* program = nullptr;
    if (GetProgram(&program, m_nActiveTransponder, m_nActiveProgram) && program) {
      static_cast<DVB_TUNING&>(m_Tuning) = *m_Streams[static_cast<size_t>(m_nActiveTransponder)];
      m_Tuning.nVideoPid = program->wVideoPid;
      m_Tuning.nAudioPid = program->wAudioPid;
    }
  }
  m_bScanInit = 0;
  const HRESULT hr = BuildUsbDttDemux();
  if (FAILED(hr)) {
    TearDownGraph();
    m_bGraphFailed = 1;
    return hr;
  }
  Log("InitGraph is ready. m_pDevice->eNetType = %d\n", m_eNetType);
  return hr;
}

// Here the demultiplexer's output pins are created by hand, after the transport information filter
// is connected, and ConnectDemuxPins then assigns them their roles.
HRESULT CBDACaptureCtrl::BuildUsbDttDemux() {
  if (!m_pGraph) return E_FAIL;
  HRESULT hr = CreateDemux();
  if (SUCCEEDED(hr)) hr = ConnectFiltersDirect(m_pTunerDevice.Get(), m_pDemux.Get());
  if (SUCCEEDED(hr)) hr = LoadFilter(KSCATEGORY_BDA_TRANSPORT_INFORMATION, &m_pTIF, m_pDemux.Get(), true);
  if (FAILED(hr)) return hr;
  JxComPtr<IMpeg2Demultiplexer> demux;
  hr = m_pDemux->QueryInterface(IID_IMpeg2Demultiplexer, demux.ReceiveVoid());
  if (FAILED(hr)) return hr;
  const char16_t* names[] = {u"Pin1", u"Pin2", u"Pin3", u"Pin4", u"Pin5"};
  for (const char16_t* name : names) {
    JxComPtr<IPin> pin;
    // The u16string makes this a comparison of text, not of pointers. Pin2 is the one pin created
    // with a media type, MPEG-2 video; the other four are created without one.
    if (std::u16string(name) == u"Pin2") {
      JxMediaType video(MEDIATYPE_Video, MEDIASUBTYPE_MPEG2_VIDEO, FORMAT_MPEG2Video);
      hr = demux->CreateOutputPin(&video.Get(), name, pin.Receive());
    } else {
      hr = demux->CreateOutputPin(nullptr, name, pin.Receive());
    }
    if (FAILED(hr)) return hr;
  }
  return ConnectDemuxPins();
}

// Takes the graph back to empty, whether it was complete, half built or never built, and keeps
// m_pGraph for the next InitGraph. The tuner goes too and has to be bound again. If the filters
// cannot be enumerated it returns E_FAIL with m_bGraphBuilt and m_bRunning unchanged.
HRESULT CBDACaptureCtrl::TearDownGraph() {
  m_pTuningSpace.reset();
  // Unmapping needs the PID map interfaces, which are released further down.
  SetPids(-1, -1);
  if (m_pMPEG2SectionsAndTables) {
    // Nobody reads the sections filter once it is gone: the event thread
    // ends and the guide's stream is given back first.
    if (m_pThreadGuard && m_pThreadGuard->m_bRunning) EndTempEventThread();
    if (m_pEpgStream) m_pEpgStream->Release();
    m_pEpgStream = nullptr;
  }
  // The last two tests catch a build that broke off before either flag was set.
  if (m_pGraph && (m_bGraphBuilt || m_bGraphFailed || m_pNetworkProvider || m_pDemux)) {
    m_pVideoPidMap = nullptr;
    m_pAudioPidMap = nullptr;
    m_ppinPre = nullptr;
    m_pAudiopinPre = nullptr;
    for (JxComPtr<IBaseFilter>* filter : {&m_pTIF, &m_pMPEG2SectionsAndTables, &m_pDemux, &m_pCaptureDevice,
                                          &m_pTunerDevice, &m_pNetworkProvider}) {
      // Removed from the graph before our pointer is released, because the graph holds its own
      // reference to the filter.
      if (*filter) m_pGraph->RemoveFilter(filter->Get());
      *filter = nullptr;
    }
  }
  m_pTuner = nullptr;
  m_pMediaControl = nullptr;
  m_pDevEnum = nullptr;
  // These two are uncounted pointers to pins of the mux writer, so they are cleared before that
  // filter is released.
  m_pMuxVideoIn = m_pMuxAudioIn = nullptr;
  if (m_pGraph && m_pMuxWriter) m_pGraph->RemoveFilter(m_pMuxWriter.Get());
  m_pMuxWriter = nullptr;
  m_pInvite = nullptr;
  if (m_pGraph) {
    // Whatever else is still in the graph goes too.
    for (;;) {
      // A new enumerator is made for each round and the first filter is taken, because removing a
      // filter puts an existing enumerator out of step with the graph. With three filters left the
      // loop removes three and ends on the fourth round.
      JxComPtr<IEnumFilters> filters;
      if (FAILED(m_pGraph->EnumFilters(filters.Receive())) || !filters) return E_FAIL;
      JxComPtr<IBaseFilter> filter;
      ULONG fetched = 0;
      if (filters->Next(1, filter.Receive(), &fetched) != S_OK || !filter) break;
      m_pGraph->RemoveFilter(filter.Get());
    }
    // The tuner is out of the graph now as well (also when no graph had
    // been built around it): the next build binds and adds it anew.
    m_pTunerDevice = nullptr;
  }
  m_bGraphBuilt = 0;
  m_bRunning = 0;
  return S_OK;
}

// Replaces the network provider for the current m_eNetType. The order matters: the tuning space
// names the provider, the provider supplies the tuner interface, and the tune request is put
// before the provider is connected to the tuner filter.
HRESULT CBDACaptureCtrl::CreateNetworkProviderAndTune() {
  if (!m_pGraph) return E_FAIL;
  if (m_pNetworkProvider) m_pGraph->RemoveFilter(m_pNetworkProvider.Get());
  m_pNetworkProvider = nullptr;
  // CreateNetworkProvider reuses an existing tuning space, so the old one must go or the next type
  // would get the previous type's provider.
  m_pTuningSpace.reset();
  m_pTuner = nullptr;
  HRESULT hr = CreateNetworkProvider();
  if (SUCCEEDED(hr)) hr = m_pNetworkProvider->QueryInterface(IID_IJxScanningTuner, m_pTuner.ReceiveVoid());
  if (SUCCEEDED(hr)) hr = SubmitTuneRequest();
  if (SUCCEEDED(hr)) hr = ConnectFiltersDirect(m_pNetworkProvider.Get(), m_pTunerDevice.Get());
  if (FAILED(hr) && m_bScanInit) {
    // While the network type is probed the tuner and its receiver stay for
    // the next type; only this type's provider goes.
    if (m_pNetworkProvider) m_pGraph->RemoveFilter(m_pNetworkProvider.Get());
    m_pNetworkProvider = nullptr;
    m_pTuner = nullptr;
    m_pTuningSpace.reset();
    m_bGraphFailed = 1;
  } else if (FAILED(hr)) {
    // Outside the probe there is no next type to try, so the whole graph goes.
    TearDownGraph();
    m_bGraphFailed = 1;
  }
  return hr;
}

// The tuning space stores the provider's class as text, which is turned back into a GUID and
// instantiated. If that fails the user gets a hint and the error is passed on.
HRESULT CBDACaptureCtrl::CreateNetworkProvider() {
  if (!m_pGraph) return E_FAIL;
  if (!m_pTuningSpace) {
    const HRESULT hr = CreateTuningSpace();
    if (FAILED(hr)) return hr;
  }
  // CreateTuningSpace returns S_OK without making a space when the network type is unknown, so the
  // pointer needs its own check.
  if (!m_pTuningSpace) return E_FAIL;
  GUID provider = GUID_NULL;
  HRESULT hr = JxGuidFromString(m_pTuningSpace->strNetworkType.c_str(), &provider);
  if (SUCCEEDED(hr))
    hr = CoCreateInstance(provider, nullptr, CLSCTX_INPROC_SERVER, IID_IBaseFilter, m_pNetworkProvider.ReceiveVoid());
  if (FAILED(hr)) {
    Req::ShowHintOnce(GetResString(2140), 2719, true, "SHOW_CAPTURE_DVBT_WARNING", nullptr);
    return hr;
  }
  return m_pGraph->AddFilter(m_pNetworkProvider.Get(), kProviderName);
}

// Fills a tuning space with the defaults of one network type. m_pTuningSpace is replaced at the
// very end, so an unknown type leaves it as it was.
HRESULT CBDACaptureCtrl::CreateTuningSpace() {
  auto space = std::make_unique<CDvbTuningSpace>();
  space->nNetworkType = m_eNetType;
  switch (m_eNetType) {
    case kDvbNetworkCable:
      space->strNetworkType = JxGuidToString(CLSID_DVBCNetworkProvider);
      space->nSystemType = 0;
      break;
    case kDvbNetworkSatellite:
      space->strNetworkType = JxGuidToString(CLSID_DVBSNetworkProvider);
      space->nSystemType = 2;
      // Oscillator and switch values are in kHz. A transponder at 11954000 lies above the switch
      // frequency of 11700000, so the high oscillator applies and the intermediate frequency is
      // 11954000 - 10600000 = 1354000.
      space->lHighOscillator = 10600000;
      space->strInputRange = "-1";
      space->lLnbSwitch = 11700000;
      space->lLowOscillator = 9750000;
      space->nSpectralInversion = 2;
      break;
    case kDvbNetworkTerrestrial:
      space->strNetworkType = JxGuidToString(CLSID_DVBTNetworkProvider);
      space->nSystemType = 1;
      space->lDefaultFrequency = 177500;
      break;
    default: return S_OK;  // no tuning space
  }
  m_pTuningSpace = std::move(space);
  return S_OK;
}

// Turns m_Tuning into a request and puts it to the network provider. In normal use m_Tuning is
// taken as it stands. While m_bScanInit is set it is first filled, either with fixed probe values
// or from the selected channel.
HRESULT CBDACaptureCtrl::SubmitTuneRequest() {
  m_Tuning.nNetworkType = m_eNetType;
  // Both indexes must be negative. With just one of them set the satellite and terrestrial probes
  // call fromCurrent instead of using the fixed values.
  const bool noIndex = m_nActiveTransponder < 0 && m_nActiveProgram < 0;
  auto fromCurrent = [this] {
    DVB_PROGRAM* program = nullptr;
    // Without a valid transponder m_Tuning stays as it is. With a transponder but no program the
    // frequency data is copied and the PIDs are left alone.
    if (m_nActiveTransponder < 0 || static_cast<size_t>(m_nActiveTransponder) >= m_Streams.size()) return;
    static_cast<DVB_TUNING&>(m_Tuning) = *m_Streams[static_cast<size_t>(m_nActiveTransponder)];
    if (GetProgram(&program, m_nActiveTransponder, m_nActiveProgram) && program) {
      m_Tuning.nVideoPid = program->wVideoPid;
      m_Tuning.nAudioPid = program->wAudioPid;
    }
  };
  JxDvbTuneRequest request;
  HRESULT hr = E_FAIL;
  switch (m_eNetType) {
    case kDvbNetworkCable:
      // Unlike the other two types, cable probes with fixed values even when a channel is
      // selected.
      if (m_bScanInit) {
        m_Tuning.lFrequency = 394000;
        m_Tuning.lSymbolRate = 6900;
        m_Tuning.nModulation = 3;
        m_Tuning.nVideoPid = 49;
        m_Tuning.nAudioPid = 50;
      }
      hr = BuildDvbcTuneRequest(&m_Tuning, &request);
      break;
    case kDvbNetworkSatellite:
      if (m_bScanInit && noIndex) {
        m_Tuning.lFrequency = 11954000;
        m_Tuning.lSymbolRate = 27500;
        m_Tuning.nModulation = 20;
        m_Tuning.nPolarisation = 1;
        // Inversion and oscillators can be set in the program's ini file, section VCR; the
        // oscillator defaults equal those of CreateTuningSpace.
        m_Tuning.nSpectralInversion = ReadProgramIniInt("VCR", "DVBS_Inversion", 0);
        m_Tuning.lLowOscillator = ReadProgramIniInt("VCR", "DVBS_LOsc", 9750000);
        m_Tuning.lHighOscillator = ReadProgramIniInt("VCR", "DVBS_HOsc", 10600000);
        m_Tuning.lLnbSwitch = ReadProgramIniInt("VCR", "DVBS_LNBSwitch", 11700000);
        m_Tuning.nVideoPid = 610;
        m_Tuning.nAudioPid = 620;
      } else if (m_bScanInit) {
        fromCurrent();
      }
      hr = BuildDvbsTuneRequest(&m_Tuning, &request);
      break;
    case kDvbNetworkTerrestrial:
      if (m_bScanInit && noIndex) {
        m_Tuning.lFrequency = 177500;
        // The modulation can be overridden in DVBTMod.ini in the program folder; 21 applies when
        // the entry is absent.
        m_Tuning.nModulation = static_cast<int32_t>(GetPrivateProfileInt(
            "Special", "DVBTModulationType", 21, (ProgramFolder() + "DVBTMod.ini").c_str()));
        m_Tuning.nVideoPid = 49;
        m_Tuning.nAudioPid = 50;
      } else if (m_bScanInit) {
        fromCurrent();
      }
      hr = BuildDvbtTuneRequest(&m_Tuning, &request);
      break;
    default:
      Log("No Network Type !!!\n");
      return E_FAIL;
  }
  // Without a tuner interface a finished request is not put anywhere, and hr keeps the builder's
  // success.
  if (SUCCEEDED(hr) && m_pTuner) {
    hr = m_pTuner->put_TuneRequest(&request);
    Log(SUCCEEDED(hr) ? "succeeded to put dvb tune request\n" : "failed to create dvb tune request\n");
  } else if (FAILED(hr)) {
    Log("failed to create dvb tune request\n");
  }
  m_Tuning.nNetworkType = m_eNetType;
  return hr;
}

// Common start of the three builders. It resets the whole request, so it must run before a builder
// sets its own fields, and fields a builder leaves out keep the request type's defaults. It fails
// without a tuning space.
HRESULT CBDACaptureCtrl::BeginTuneRequest(const DVB_TUNING* record, JxDvbTuneRequest* out, int32_t type) {
  if (!out || !record) return E_POINTER;
  if (!m_pTuningSpace) return E_FAIL;
  *out = JxDvbTuneRequest{};
  out->networkType = type;
  out->onid = record->nOnid;
  out->sid = record->nSid;
  out->tsid = record->nTsid;
  out->frequencyKHz = record->lFrequency;
  return S_OK;
}

HRESULT CBDACaptureCtrl::BuildDvbtTuneRequest(DVB_TUNING* record, JxDvbTuneRequest* out) {
  const HRESULT hr = BeginTuneRequest(record, out, kDvbNetworkTerrestrial);
  if (FAILED(hr)) return hr;
  out->modulation = record->nModulation;
  // An unset bandwidth is passed as -1: a record value of 8 stays 8, while 0 becomes -1.
  out->bandwidth = record->nBandwidth > 0 ? record->nBandwidth : -1;
  // What the locator holds now goes back into the record.
  record->nGuard = -1;
  // The record is changed, not just read: SubmitTuneRequest passes m_Tuning itself, so these
  // fields are reset there.
  record->nHAlpha = -1;
  record->nMode = -1;
  return S_OK;
}

HRESULT CBDACaptureCtrl::BuildDvbcTuneRequest(DVB_TUNING* record, JxDvbTuneRequest* out) {
  const HRESULT hr = BeginTuneRequest(record, out, kDvbNetworkCable);
  if (FAILED(hr)) return hr;
  out->symbolRate = record->lSymbolRate;
  // A modulation of -1 means not set and leaves the default of the request.
  if (record->nModulation != -1) out->modulation = record->nModulation;
  return S_OK;
}

HRESULT CBDACaptureCtrl::BuildDvbsTuneRequest(DVB_TUNING* record, JxDvbTuneRequest* out) {
  // Checked here as well as in BeginTuneRequest, because the record and the tuning space are
  // already used before that call.
  if (!out || !record) return E_POINTER;
  if (!m_pTuningSpace) return E_FAIL;
  // The result is not looked at, so a tuner filter without this interface still gets its request.
  SetLnbRange(record->lLnbRange);
  m_pTuningSpace->nSpectralInversion = record->nSpectralInversion;
  const HRESULT hr = BeginTuneRequest(record, out, kDvbNetworkSatellite);
  if (FAILED(hr)) return hr;
  out->symbolRate = record->lSymbolRate;
  out->modulation = record->nModulation;
  out->innerFecRate = record->nInnerFecRate;
  out->outerFecRate = record->nOuterFecRate;
  out->polarisation = record->nPolarisation;
  out->spectralInversion = record->nSpectralInversion;
  // The LNB of the record, else the tuning space's universal one.
  out->lowOscillator = record->lLowOscillator > 0 ? record->lLowOscillator : m_pTuningSpace->lLowOscillator;
  // As for the low oscillator, zero or less in the record means not set: 0 gives the tuning
  // space's 10600000, while 10750000 is used as it is.
  out->highOscillator = record->lHighOscillator > 0 ? record->lHighOscillator : m_pTuningSpace->lHighOscillator;
  out->lnbSwitch = record->lLnbSwitch > 0 ? record->lLnbSwitch : m_pTuningSpace->lLnbSwitch;
  record->bWestPosition = 0;
  return S_OK;
}

// Hands the range to the tuner filter itself, not to the network provider, so the filter has to be
// bound already.
HRESULT CBDACaptureCtrl::SetLnbRange(int32_t range) {
  if (!m_pTunerDevice) return E_NOINTERFACE;
  JxComPtr<IJxBdaTuner> tuner;
  if (FAILED(m_pTunerDevice->QueryInterface(IID_IJxBdaTuner, tuner.ReceiveVoid())) || !tuner) {
    Log("m_pTunerDevice->QI: Can't QI for IBDA_Topology.\n");
    return E_NOINTERFACE;
  }
  return tuner->put_Range(static_cast<ULONG>(range));
}

// Tries the devices of a category one after another: bind, add to the graph, connect to the
// neighbour, and remove again if that fails. Without a neighbour the first device that can be
// added is taken. Running out of devices also returns S_OK and leaves *out untouched, so a caller
// that needs the filter must check the pointer.
HRESULT CBDACaptureCtrl::LoadFilter(REFGUID category, JxComPtr<IBaseFilter>* out, IBaseFilter* neighbour,
                                    bool downstream) {
  if (!m_pGraph || !out) return E_FAIL;
  // Created once and reused by later calls until TearDownGraph releases it.
  if (!m_pDevEnum) {
    const HRESULT hr =
        CoCreateInstance(CLSID_SystemDeviceEnum, nullptr, CLSCTX_INPROC, IID_ICreateDevEnum, m_pDevEnum.ReceiveVoid());
    if (FAILED(hr)) return hr;
  }
  JxComPtr<IEnumMoniker> monikers;
  HRESULT hr = m_pDevEnum->CreateClassEnumerator(category, monikers.Receive(), 0);
  if (FAILED(hr)) return hr;
  // An empty category is reported as S_FALSE, which counts as success while the enumerator stays
  // null.
  if (hr == S_FALSE || !monikers) return E_UNEXPECTED;
  for (;;) {
    JxComPtr<IMoniker> moniker;
    ULONG fetched = 0;
    if (monikers->Next(1, moniker.Receive(), &fetched) != S_OK || !moniker) break;
    JxComPtr<IPropertyBag> bag;
    hr = moniker->BindToStorage(nullptr, nullptr, IID_IPropertyBag, bag.ReceiveVoid());
    if (FAILED(hr)) {
      Log("LoadFilter(): Cannot BindToStorage");
      return hr;
    }
    VARIANT name;
    VariantInit(&name);
    // A device without a readable name is skipped and the search goes on, while a device whose
    // storage cannot be bound ends it.
    if (FAILED(bag->Read(u"FriendlyName", &name, nullptr)) || name.vt != VT_BSTR) {
      Log("LoadFilter(): IPropertyBag->Read method failed");
      VariantClear(&name);
      continue;
    }
    JxComPtr<IBaseFilter> filter;
    if (FAILED(moniker->BindToObject(nullptr, nullptr, IID_IBaseFilter, filter.ReceiveVoid())) || !filter) {
      VariantClear(&name);
      continue;
    }
    // Comes before the connection, since the graph can only connect pins of filters it already
    // holds. The name has to be read before VariantClear frees it.
    hr = m_pGraph->AddFilter(filter.Get(), name.bstrVal);
    VariantClear(&name);
    if (FAILED(hr)) {
      Log("Cannot add filter\n");
      return hr;
    }
    if (!neighbour) {
      *out = filter;
      return S_OK;
    }
    hr = downstream ? ConnectFiltersDirect(neighbour, filter.Get()) : ConnectFiltersDirect(filter.Get(), neighbour);
    if (SUCCEEDED(hr)) {
      *out = filter;
      return S_OK;
    }
    // A candidate that does not fit must leave the graph before the next is tried, or unconnected
    // filters would pile up.
    hr = m_pGraph->RemoveFilter(filter.Get());
    if (FAILED(hr)) {
      Log("Failed unloading Filter\n");
      return hr;
    }
  }
  return S_OK;
}

// Returns a counted copy of the list, so callers can connect pins while looping without upsetting
// an enumerator. The order is the filter's own, which ConnectDemuxPins relies on for its
// numbering. A null filter gives an empty list.
std::vector<JxComPtr<IPin>> CBDACaptureCtrl::OutputPins(IBaseFilter* filter) const {
  std::vector<JxComPtr<IPin>> pins;
  JxComPtr<IEnumPins> list;
  if (!filter || FAILED(filter->EnumPins(list.Receive())) || !list) return pins;
  for (;;) {
    JxComPtr<IPin> pin;
    ULONG fetched = 0;
    if (list->Next(1, pin.Receive(), &fetched) != S_OK || !pin) break;
    PIN_DIRECTION direction = PINDIR_INPUT;
    if (SUCCEEDED(pin->QueryDirection(&direction)) && direction == PINDIR_OUTPUT) pins.push_back(pin);
  }
  return pins;
}

// Tries free output pins of the upper filter against free input pins of the lower one and stops at
// the first pair that connects. ConnectDirect inserts no helper filters, so success means the two
// are true neighbours. Two free outputs and one free input give at most two attempts.
HRESULT CBDACaptureCtrl::ConnectFiltersDirect(IBaseFilter* up, IBaseFilter* down) {
  if (!up || !down || !m_pGraph) return E_FAIL;
  for (const JxComPtr<IPin>& out : OutputPins(up)) {
    JxComPtr<IPin> peer;
    // Just this code marks a free pin; a connected pin, or one that gives another error, is passed
    // over.
    if (out->ConnectedTo(peer.Receive()) != VFW_E_NOT_CONNECTED) continue;
    JxComPtr<IEnumPins> list;
    if (FAILED(down->EnumPins(list.Receive())) || !list) continue;
    for (;;) {
      JxComPtr<IPin> in;
      ULONG fetched = 0;
      if (list->Next(1, in.Receive(), &fetched) != S_OK || !in) break;
      PIN_DIRECTION direction = PINDIR_OUTPUT;
      if (FAILED(in->QueryDirection(&direction)) || direction != PINDIR_INPUT) continue;
      JxComPtr<IPin> inPeer;
      if (in->ConnectedTo(inPeer.Receive()) != VFW_E_NOT_CONNECTED) continue;
      if (SUCCEEDED(m_pGraph->ConnectDirect(out.Get(), in.Get(), nullptr))) return S_OK;
    }
  }
  return E_FAIL;
}

HRESULT CBDACaptureCtrl::CreateDemux() {
  if (!m_pGraph) return E_FAIL;
  HRESULT hr =
      CoCreateInstance(CLSID_MPEG2Demultiplexer, nullptr, CLSCTX_INPROC_SERVER, IID_IBaseFilter, m_pDemux.ReceiveVoid());
  if (SUCCEEDED(hr)) hr = m_pGraph->AddFilter(m_pDemux.Get(), u"Demux");
  return hr;
}

// Completes the graph behind the tuner: demultiplexer, transport information filter, then the
// output pins. The transport information filter is connected first because ConnectDemuxPins skips
// pins already in use when it counts.
HRESULT CBDACaptureCtrl::ConnectDemuxAndTif() {
  HRESULT hr = CreateDemux();
  if (FAILED(hr)) return hr;
  // A second search for a receiver. Its result is ignored because the next line falls back to the
  // tuner as the source of the transport stream.
  if (!m_pCaptureDevice) LoadFilter(KSCATEGORY_BDA_RECEIVER_COMPONENT, &m_pCaptureDevice, m_pTunerDevice.Get(), true);
  IBaseFilter* upstream = m_pCaptureDevice ? m_pCaptureDevice.Get() : m_pTunerDevice.Get();
  hr = ConnectFiltersDirect(upstream, m_pDemux.Get());
  if (FAILED(hr)) return hr;
  hr = LoadFilter(KSCATEGORY_BDA_TRANSPORT_INFORMATION, &m_pTIF, m_pDemux.Get(), true);
  if (FAILED(hr)) return hr;
  if (!m_pNetworkProvider || !m_pGraph) return E_FAIL;
  Log("-------------------------------------------------------------------\nconnect demuxer output-pins...\n");
  return ConnectDemuxPins();
}

// Gives the demultiplexer's free output pins their roles, first by position and, if a step fails,
// by the media types the pins offer. Video and audio pins are just remembered with their PID maps,
// to be connected later to a writer; the sections pin is connected here.
HRESULT CBDACaptureCtrl::ConnectDemuxPins() {
  HRESULT hr = S_OK;
  Log("\tuse XP method\n");
  // Creates the sections filter and connects the pin to it. Connect is used here, so the graph may
  // put helper filters in between.
  auto sectionsPin = [this](IPin* pin) -> HRESULT {
    HRESULT result = CreateAndAddFilter(m_pGraph.Get(), CLSID_Mpeg2Data, m_pMPEG2SectionsAndTables.Receive(),
                                        u"Mpeg2 Sections and Tables", nullptr);
    if (FAILED(result)) return result;
    JxComPtr<IPin> in;
    result = FindInputPin(m_pMPEG2SectionsAndTables.Get(), in.Receive(), TRUE);
    if (SUCCEEDED(result)) result = m_pGraph->Connect(pin, in.Get());
    return result;
  };
  // Pins already connected do not advance the counter. With one pin taken by the transport
  // information filter, the first free pin is number 2 (video), the second 3 (audio), the third 4
  // (left alone) and the fourth 5 (sections).
  int counter = 2;
  hr = S_OK;
  for (const JxComPtr<IPin>& pin : OutputPins(m_pDemux.Get())) {
    JxComPtr<IPin> peer;
    if (pin->ConnectedTo(peer.Receive()) == S_OK) {
      Log("\tcheck pin %d\n", counter - 1);
      continue;
    }
    Log("\tcheck pin %d\n", counter);
    if (counter == 2) {
      Log("\t\tconnect pin 2 - m_ppinPre\n");
      m_ppinPre = pin;
      hr = pin->QueryInterface(IID_IMPEG2PIDMap, m_pVideoPidMap.ReceiveVoid());
      Log("\t\tconnect pin 2 - m_ppinPre (hr=0x%X)\n", static_cast<unsigned>(hr));
    } else if (counter == 3) {
      m_pAudiopinPre = pin;
      hr = pin->QueryInterface(IID_IMPEG2PIDMap, m_pAudioPidMap.ReceiveVoid());
      Log("\t\tconnect pin 3 - m_pAudiopinPre (hr=0x%X)\n", static_cast<unsigned>(hr));
    } else if (counter == 5) {
      hr = sectionsPin(pin.Get());
      Log("\t\tconnect pin 5 - m_pTIF (hr=0x%X)\n", static_cast<unsigned>(hr));
    }
    ++counter;
    if (FAILED(hr)) break;
  }
  if (FAILED(hr)) {
    Log("\t-------------------------------------------------------------------\n\ttry fallback\n");
    // The first pass may already have added a sections filter; it is removed because sectionsPin
    // creates a new one.
    if (m_pMPEG2SectionsAndTables) {
      hr = m_pGraph->RemoveFilter(m_pMPEG2SectionsAndTables.Get());
      m_pMPEG2SectionsAndTables = nullptr;
      if (FAILED(hr)) return hr;
    }
    bool video = false, audio = false, sections = false;
    int number = 1;
    for (const JxComPtr<IPin>& pin : OutputPins(m_pDemux.Get())) {
      Log("Check OutputPin %d ... ", number++);
      JxComPtr<IPin> peer;
      if (pin->ConnectedTo(peer.Receive()) == S_OK) {
        Log("pin is always connected (maybe with 'm_pTIF')\n");
        continue;
      }
      if (!video && PinOffersMediaType(pin.Get(), MEDIATYPE_Video, MEDIASUBTYPE_MPEG2_VIDEO) == 1) {
        Log("seems to be the video pin (MEDIATYPE_Video.MEDIASUBTYPE_MPEG2_VIDEO)\n");
        m_ppinPre = pin;
        hr = pin->QueryInterface(IID_IMPEG2PIDMap, m_pVideoPidMap.ReceiveVoid());
        // The role counts as filled only when the PID map was obtained; otherwise a later pin
        // offering the same type gets its chance.
        video = hr == S_OK;
      } else if (!audio && PinOffersMediaType(pin.Get(), MEDIATYPE_Audio, MEDIASUBTYPE_MPEG2_AUDIO) == 1) {
        Log("seems to be the audio pin (MEDIATYPE_Audio.MEDIASUBTYPE_MPEG2_AUDIO)\n");
        m_pAudiopinPre = pin;
        hr = pin->QueryInterface(IID_IMPEG2PIDMap, m_pAudioPidMap.ReceiveVoid());
        audio = hr == S_OK;
      } else if (!sections && PinOffersMediaType(pin.Get(), MEDIATYPE_MPEG2_SECTIONS, MEDIASUBTYPE_MPEG2DATA) == 1) {
        Log("seems to be the Section & Tables pin (MEDIATYPE_MPEG2_SECTIONS.MEDIASUBTYPE_MPEG2DATA)\n");
        hr = sectionsPin(pin.Get());
        sections = hr == S_OK;
      }
    }
  }
  return hr;
}

// The pointer returned carries no reference of its own: the caller must not release it, nor use it
// after TearDownGraph has removed the filter.
IJxSectionsFilter* CBDACaptureCtrl::SectionsFilter() const {
  if (!m_pMPEG2SectionsAndTables) return nullptr;
  JxComPtr<IJxSectionsFilter> sections;
  m_pMPEG2SectionsAndTables->QueryInterface(IID_IJxSectionsFilter, sections.ReceiveVoid());
  // The filter lives while the graph holds it.
  return sections.Get();
}

// Starts the graph and then tunes it, so the result is that of the tuning, not just of the start.
// A call while running returns S_OK and does not tune again.
HRESULT CBDACaptureCtrl::Run() {
  if (!m_pGraph) return E_FAIL;
  if (m_bRunning) return S_OK;
  if (!m_pMediaControl) m_pGraph->QueryInterface(IID_IMediaControl, m_pMediaControl.ReceiveVoid());
  if (!m_pMediaControl) return E_FAIL;
  HRESULT hr = m_pMediaControl->Run();
  if (FAILED(hr)) {
    Stop();
    return hr;
  }
  // Set before tuning, because a failed UpdateDeviceSettings tears the graph down and clears the
  // flag; set afterwards, it would mark an empty graph as running.
  m_bRunning = 1;
  if (m_pTIF) m_pTIF->Stop();
  const HRESULT tuned = UpdateDeviceSettings();
  // A graph that only collects the guide's sections shows nothing.
  if (!(m_nPreviewFlags & GRAPH_EPG_ONLY) && (m_nMappedVideoPid >= 0 || m_nMappedAudioPid >= 0))
    vrec::StartRecorderFilterGraph();
  return tuned;
}

HRESULT CBDACaptureCtrl::Stop() {
  if (!m_bRunning || !m_pMediaControl) return S_OK;
  m_pMediaControl->Pause();
  const HRESULT hr = m_pMediaControl->Stop();
  // If the graph refuses to stop the flag stays 1, so a later call tries again instead of
  // returning at once.
  m_bRunning = FAILED(hr) ? 1 : 0;
  vrec::StopRecorderFilterGraph();
  return hr;
}

// Full retune: request first, then PIDs. A failed request costs the whole graph, which has to be
// built anew. The selected program's PIDs are used, or those in m_Tuning when no program is
// selected.
HRESULT CBDACaptureCtrl::UpdateDeviceSettings() {
  HRESULT hr = SubmitTuneRequest();
  if (FAILED(hr)) {
    TearDownGraph();
    m_bGraphFailed = 1;
    return hr;
  }
  DVB_PROGRAM* program = nullptr;
  if (GetProgram(&program, m_nActiveTransponder, m_nActiveProgram) && program)
    return SetPids(program->wVideoPid, program->wAudioPid);
  return SetPids(m_Tuning.nVideoPid, m_Tuning.nAudioPid);
}

// Moves the demultiplexer's video and audio outputs to new PIDs. A value below 1 means none, so
// SetPids(-1, -1) just unmaps. A side whose PID map is missing is skipped and its remembered PID
// stays unchanged.
HRESULT CBDACaptureCtrl::SetPids(int32_t videoPid, int32_t audioPid) {
  HRESULT hr = S_OK;
  auto remap = [&hr](IMPEG2PIDMap* map, int32_t* mapped, int32_t pid) {
    if (!map) return;
    // The old PID is unmapped first, since a pin would otherwise go on delivering it. Going from
    // 49 to 610 unmaps 49, notes -1, maps 610 and notes 610; if that mapping fails, -1 remains.
    if (*mapped >= 1) {
      const ULONG old = static_cast<ULONG>(*mapped);
      hr = map->UnmapPID(1, &old);
    }
    *mapped = -1;
    if (pid >= 1) {
      const ULONG wanted = static_cast<ULONG>(pid);
      hr = map->MapPID(1, &wanted, MEDIA_TRANSPORT_PAYLOAD);
      if (SUCCEEDED(hr)) *mapped = pid;
    }
  };
  remap(m_pVideoPidMap.Get(), &m_nMappedVideoPid, videoPid);
  remap(m_pAudioPidMap.Get(), &m_nMappedAudioPid, audioPid);
  return hr;
}

// Returns 0 for a missing tuner, a missing interface or a failed query, so 0 does not tell these
// apart from a bad signal.
LONG CBDACaptureCtrl::GetSignalQuality() {
  if (!m_pTunerDevice) return 0;
  JxComPtr<IJxBdaTuner> tuner;
  LONG quality = 0;
  if (SUCCEEDED(m_pTunerDevice->QueryInterface(IID_IJxBdaTuner, tuner.ReceiveVoid())) && tuner &&
      FAILED(tuner->get_SignalQuality(&quality)))
    quality = 0;
  return quality;
}

LONG CBDACaptureCtrl::GetSignalStrength() {
  LONG strength = 0;
  if (m_pTunerDevice) {
    JxComPtr<IJxBdaTuner> tuner;
    if (SUCCEEDED(m_pTunerDevice->QueryInterface(IID_IJxBdaTuner, tuner.ReceiveVoid())) && tuner &&
        FAILED(tuner->get_SignalStrength(&strength)))
      strength = 0;
  }
  // The network provider is asked when the tuner filter gave no answer or reported 0.
  if (strength == 0 && m_pTuner && FAILED(m_pTuner->get_SignalStrength(&strength))) strength = 0;
  return strength;
}

// Shows which stream of its kind is selected, counted from 1. With audio PIDs 50, 51 and 52 and
// wAudioPid 51 the audio part reads 2/3. A selected PID that is not in the list gives 0 before the
// slash, and no program gives 0/0.
std::string CBDACaptureCtrl::StreamInfoText() const {
  DVB_PROGRAM* program = nullptr;
  int video = 0, videoCount = 0, audio = 0, audioCount = 0;
  if (GetProgram(&program, m_nActiveTransponder, m_nActiveProgram) && program) {
    for (const DVB_SERVICE& s : program->Streams) {
      if (s.nKind == 1) {
        ++videoCount;
        if (s.nPid == program->wVideoPid) video = videoCount;
      } else if (s.nKind == 2) {
        ++audioCount;
        if (s.nPid == program->wAudioPid) audio = audioCount;
      }
    }
  }
  char text[128];
  std::snprintf(text, sizeof text, "VideoChannel: %d/%d%sAudioChannel: %d/%d", video, videoCount, "\r\n", audio,
                audioCount);
  return text;
}

// --- Preview, recording and channel tuning ---------------------------------

bool CBDACaptureCtrl::CurrentIsRadio() const {
  // The map's current entry decides alone, also when its answer is no. The program is looked at if
  // there is no map or no current entry, and without a program the answer is false.
  if (CChannelMap* map = ChannelMap())
    if (CHANNEL_LIST_ENTRY* entry = map->Current()) return (entry->dwFlags & ENTRY_RADIO) != 0;
  DVB_PROGRAM* program = nullptr;
  return GetProgram(&program, m_nActiveTransponder, m_nActiveProgram) && program && !IsTvProgram(*program);
}

HRESULT CBDACaptureCtrl::ConnectPins(IPin* out, IPin* in) {
  if (!out || !in || !m_pGraph) return E_FAIL;
  // Tries a connection without helpers first; Connect then allows the graph to insert filters
  // between the pins.
  HRESULT hr = m_pGraph->ConnectDirect(out, in, nullptr);
  if (FAILED(hr)) hr = m_pGraph->Connect(out, in);
  return hr;
}

// Adds the filter through which the streams reach the exporter, and notes its first two input pins
// as video and audio, in that order. S_OK does not promise the invite interface, so both builders
// test m_pMuxWriter and m_pInvite.
HRESULT CBDACaptureCtrl::AddMuxWriter() {
  // Cleared first, because these still refer to a previous filter, which is replaced below.
  m_pInvite = nullptr;
  m_pMuxVideoIn = m_pMuxAudioIn = nullptr;
  HRESULT hr = CreateAndAddRegModuleFilter(m_pGraph.Get(), "MuxWriter", CLSID_MuxWriter, m_pMuxWriter.Receive(),
                                           u"DSCapture");
  if (FAILED(hr) || !m_pMuxWriter) return hr;
  m_pMuxWriter->QueryInterface(IID_IMuxWriterInvite, m_pInvite.ReceiveVoid());
  if (m_pInvite && m_pVideoExporteur) m_pInvite->SetWriter(m_pVideoExporteur.Get());
  JxComPtr<IEnumPins> pins;
  if (SUCCEEDED(m_pMuxWriter->EnumPins(pins.Receive())) && pins) {
    for (;;) {
      JxComPtr<IPin> pin;
      ULONG fetched = 0;
      if (pins->Next(1, pin.Receive(), &fetched) != S_OK || !pin) break;
      PIN_DIRECTION direction = PINDIR_OUTPUT;
      if (FAILED(pin->QueryDirection(&direction)) || direction != PINDIR_INPUT) continue;
      // Not counted: the filter holds its pins while it lives.
      if (!m_pMuxVideoIn) m_pMuxVideoIn = pin.Get();
      else if (!m_pMuxAudioIn) m_pMuxAudioIn = pin.Get();
    }
  }
  return S_OK;
}

// Builds a graph whose writer has no output file. With GRAPH_EPG_ONLY and no channel selected the
// writer part is left out, and the graph just delivers the guide's sections.
HRESULT CBDACaptureCtrl::BuildPreviewGraph(DWORD flags) {
  m_nGraphState = 0;
  HRESULT hr = InitGraph();
  if (FAILED(hr)) return hr;
  if (!m_pGraph) return E_FAIL;
  const bool selected = m_nActiveTransponder >= 0 && m_nActiveProgram >= 0;
  if (!(flags & GRAPH_EPG_ONLY) || selected) {
    m_nGraphMode = 1;
    DVB_PROGRAM* program = nullptr;
    if (GetProgram(&program, m_nActiveTransponder, m_nActiveProgram) && program) {
      bool video = false, audio = false;
      for (const DVB_SERVICE& s : program->Streams) {
        if (s.nStreamType == 1 || s.nStreamType == 2) video = true;
        if (s.nStreamType == 3 || s.nStreamType == 4 || s.nKind == 2) audio = true;
      }
      // A program with audio but no video stream is treated as radio: flag 2 is added and the
      // graph mode becomes 2. A program with neither keeps mode 1.
      if (!video && audio) {
        flags |= 2;
        m_nGraphMode = 2;
      }
    }
    AddMuxWriter();
    if (m_pMuxWriter && m_pInvite) {
      IJXVideoExport* made = m_makeWriter ? m_makeWriter() : CreateMPEGMuxExport();
      if (!made) return E_FAIL;
      m_pVideoExporteur.Attach(made);
      m_pInvite->SetWriter(made);
      made->Configure(nullptr, 0, 0, 0, nullptr);
      hr = ConnectPins(m_ppinPre.Get(), m_pMuxVideoIn);
      if (FAILED(hr)) return hr;
      hr = ConnectPins(m_pAudiopinPre.Get(), m_pMuxAudioIn);
      if (FAILED(hr)) return hr;
      // Flag 2 is tested first, so radio wins when both flags are set. In hex the modes are 0x180,
      // 0x140 and 0x340: radio carries the bit 0x80 and the other two 0x40, as in
      // BuildRecordGraph.
      m_nWriterMode = (flags & 2) ? 384 : (flags & 1) ? 320 : 832;
      hr = made->InitWriter(nullptr, nullptr, 1764, nullptr, m_nWriterMode);
      if (FAILED(hr)) {
        m_bGraphFailed = 1;
        if (m_pNetworkProvider) RemoveDownstreamFilters(m_pGraph.Get(), m_pNetworkProvider.Get());
        TearDownGraph();
        if (m_pInvite) m_pInvite->SetWriter(nullptr);
        m_pVideoExporteur = nullptr;
        return hr;
      }
    }
  }
  DumpGraph(m_pGraph.Get(), "DShow PREVIEW Graph:\n", "C:\\DShow_Preview_Graph.grf");
  m_bGraphBuilt = 1;
  m_bGraphFailed = 0;
  m_nGraphState = 1;
  // May now include the radio flag added above, which is why SwitchChannel masks it out before it
  // builds again.
  m_nPreviewFlags = flags;
  return S_OK;
}

// Builds the graph for writing to a file named after the record item. State 2 is reached only if
// the writer starts; m_bGraphBuilt is set even if InitWriter fails, so that the filters get torn
// down later.
HRESULT CBDACaptureCtrl::BuildRecordGraph(IJXRecordItem* recording) {
  m_nGraphState = 0;
  HRESULT hr = InitGraph();
  if (FAILED(hr)) return hr;
  if (!m_pGraph || !m_ppinPre || !m_pAudiopinPre || !recording) return E_FAIL;
  RecordItemBaseInfo info{};
  if (FAILED(recording->GetBaseInfo(&info)) || FAILED(recording->MarkStarted())) return E_FAIL;
  m_pRecording = JxComPtr<IJXRecordItem>(recording);
  AddMuxWriter();
  if (m_pMuxWriter && m_pInvite) {
    const bool radio = CurrentIsRadio();
    std::string name = info.rib_FileName;
    const size_t dot = name.find_last_of('.');
    const size_t slash = name.find_last_of('/');
    // Replaces the extension, but only when the last dot comes after the last slash: rec/news.tmp
    // becomes rec/news.MPG, and rec.d/news becomes rec.d/news.MPG instead of losing part of its
    // folder.
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) name.erase(dot);
    name += radio ? ".MPA" : ".MPG";
    m_strRecordFile = name;
    IJXVideoExport* made = m_makeWriter ? m_makeWriter() : CreateMPEGMuxExport();
    if (!made) return E_FAIL;
    m_pVideoExporteur.Attach(made);
    m_pInvite->SetWriter(made);
    hr = ConnectPins(m_ppinPre.Get(), m_pMuxVideoIn);
    if (SUCCEEDED(hr)) hr = ConnectPins(m_pAudiopinPre.Get(), m_pMuxAudioIn);
    if (FAILED(hr)) return hr;
    made->Configure(const_cast<char*>(""), 0, 0, 0, nullptr);
    // The 64-bit limit for this path is passed to the splitter as a low and a high half:
    // 0x100000000 becomes low 0 and high 1.
    m_nMaxFileSize = GetMaxFileSizeOfPath(name.c_str());
    JxComPtr<IJXExportFileSplitter> splitter;
    if (SUCCEEDED(made->QueryInterface(IID_IJXExportFileSplitter, splitter.ReceiveVoid())) && splitter)
      splitter->SetMaxFileSize(static_cast<DWORD>(m_nMaxFileSize), static_cast<DWORD>(m_nMaxFileSize >> 32), 0);
    const DWORD options = info.rib_CaptureFlags;
    // Bit 0x200 is left out only when option 1 is set without 0x100. Options 1 for television give
    // 0x40, while options 0x101 for radio give 0x280.
    m_nWriterMode = ((options & 1) && !(options & 0x100)) ? 0 : 0x200;
    m_nWriterMode |= radio ? 0x80 : 0x40;
    hr = made->InitWriter(name.c_str(), nullptr, 1764, nullptr, m_nWriterMode);
    if (FAILED(hr)) {
      m_pInvite->SetWriter(nullptr);
      m_pVideoExporteur = nullptr;
    }
  }
  m_bGraphBuilt = 1;
  m_bGraphFailed = 0;
  if (SUCCEEDED(hr)) m_nGraphState = 2;
  return hr;
}

HRESULT CBDACaptureCtrl::StopPreview() {
  // The streams stop before their writer goes.
  if (m_bRunning) Stop();
  // Needed before the graph goes, because the thread works on data from the sections filter.
  EndTempEventThread();
  m_pThreadGuard.reset();
  if (m_pInvite) m_pInvite->SetWriter(nullptr);
  // Comes after the graph has stopped and the filter has let go of the writer, so no sample can
  // arrive while it finishes.
  if (m_pVideoExporteur) m_pVideoExporteur->EndWriting();
  m_pVideoExporteur = nullptr;
  // Starts from the network provider, so it has to run before TearDownGraph releases that filter.
  if (m_pGraph && m_pNetworkProvider) RemoveDownstreamFilters(m_pGraph.Get(), m_pNetworkProvider.Get());
  TearDownGraph();
  m_nGraphState = 0;
  return S_OK;
}

// The item is marked finished after StopPreview has ended the writing.
HRESULT CBDACaptureCtrl::StopRecordGraph() {
  StopPreview();
  if (m_pRecording) m_pRecording->MarkFinished();
  m_pRecording = nullptr;
  return S_OK;
}

// Changes the PIDs without a new tune request, which is enough when the transponder stays the
// same. With 0x800 set in VidRecFlags the first audio stream of type 6 is mapped in place of the
// chosen audio PID; m_Tuning and the program keep their values.
HRESULT CBDACaptureCtrl::RemapPids() {
  DVB_PROGRAM* program = nullptr;
  if (!GetProgram(&program, m_nActiveTransponder, m_nActiveProgram) || !program) return E_FAIL;
  int32_t audio = m_Tuning.nAudioPid;
  if (ReadProgramIniInt("VCR", "VidRecFlags", 0) & 0x800)
    for (const DVB_SERVICE& s : program->Streams)
      if (s.nKind == 2 && s.nStreamType == 6) {
        audio = s.nPid;
        break;
      }
  return SetPids(m_Tuning.nVideoPid, audio);
}

// The combo box keeps the PID of a track as its item data. The choice is stored in the program and
// in m_Tuning, so later remaps use it too.
void CBDACaptureCtrl::SelectAudioTrack(HWND combo) {
  DVB_PROGRAM* program = CurrentProgram();
  if (!combo || !program) return;
  const LRESULT at = ::SendMessage(combo, CB_GETCURSEL, 0, 0);
  if (at < 0) return;
  // Read before the program is changed; it is needed below to find the type of the old track.
  const int32_t oldPid = program->wAudioPid;
  const auto newPid = static_cast<int32_t>(::SendMessage(combo, CB_GETITEMDATA, static_cast<WPARAM>(at), 0));
  program->wAudioPid = static_cast<uint16_t>(newPid);
  m_Tuning.nAudioPid = newPid;
  int oldType = -1, newType = -1;
  for (const DVB_SERVICE& s : program->Streams) {
    if (s.nPid == oldPid) oldType = s.nStreamType;
    if (s.nPid == newPid) newType = s.nStreamType;
  }
  // A track of another stream type goes through a full channel switch, which restarts the writer;
  // for the same type moving the PID is enough. Going from type 4 to 6 restarts, from 4 to 4 just
  // remaps.
  if (oldType >= 0 && newType >= 0 && oldType != newType)
    SwitchChannel(0, true);
  else
    SetPids(program->wVideoPid, newPid);
}

// Answers 1 only while the writer is running and has written more than 1024000 bytes; exactly that
// size still gives 0. With no writer, or one that is not a CMPEGMuxExport, the answer is 0.
int32_t CBDACaptureCtrl::HasRecordedData() {
  auto* writer = dynamic_cast<CMPEGMuxExport*>(m_pVideoExporteur.Get());
  ULONGLONG written = 0;
  // Every part of a split recording counts.
  if (!writer || FAILED(writer->GetWrittenSize(&written))) return 0;
  Log("nWrittenBytes = %X:%X\n", static_cast<unsigned>(written >> 32), static_cast<unsigned>(written));
  return (writer->State() & MPEGMUX_STATE_RUNNING) && written > kRecordedDataBytes ? 1 : 0;
}

// The index is a position in m_ChannelOrder. With fromChannelMap set the map's current channel
// replaces it if found, and the switch is carried out even when that channel is already active.
// The graph is rebuilt only for a change between television and radio; otherwise it keeps running
// while PIDs and writer change.
void CBDACaptureCtrl::SwitchChannel(int index, bool fromChannelMap) {
  using Clock = std::chrono::steady_clock;
  auto since = [](Clock::time_point t) {
    return static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t).count());
  };
  if (fromChannelMap) {
    CChannelMap* map = ChannelMap();
    if (!map) {
      m_nActiveTransponder = m_nActiveProgram = -1;
      return;
    }
    // nChannel packs the transponder in its upper and the program in its lower 16 bits: 0x00020005
    // is transponder 2, program 5. Without a match the index passed in stays in use.
    if (CHANNEL_LIST_ENTRY* current = map->RefreshCurrentChannel())
      for (size_t i = 0; i < m_ChannelOrder.size(); ++i)
        if (m_ChannelOrder[i].nTransponder == (current->nChannel >> 16) &&
            m_ChannelOrder[i].nProgram == (current->nChannel & 0xFFFF))
          index = static_cast<int>(i);
  }
  if (index < 0 || static_cast<size_t>(index) >= m_ChannelOrder.size()) {
    // -1 is the request to select nothing; other values out of range leave the selection alone.
    if (index == -1) m_nActiveTransponder = m_nActiveProgram = -1;
    return;
  }
  const DVB_SIMPLE_LIST item = m_ChannelOrder[static_cast<size_t>(index)];
  if (!fromChannelMap && item.nTransponder == m_nActiveTransponder && item.nProgram == m_nActiveProgram) return;
  DVB_PROGRAM* program = nullptr;
  if (!GetProgram(&program, item.nTransponder, item.nProgram) || !program) return;
  const bool tv = IsTvProgram(*program);
  static_cast<DVB_TUNING&>(m_Tuning) = *m_Streams[static_cast<size_t>(item.nTransponder)];
  m_Tuning.nAudioPid = program->wAudioPid;
  m_Tuning.nVideoPid = program->wVideoPid;
  const Clock::time_point t0 = Clock::now();
  // Worked out before m_nActiveTransponder changes below. A switch from the channel map never
  // counts as the same transponder, so it tunes anew.
  const bool sameTransponder = !fromChannelMap && item.nTransponder == m_nActiveTransponder;
  bool hasStreams = false;
  for (const DVB_SERVICE& s : program->Streams)
    if (s.nKind == 1 || s.nKind == 2) hasStreams = true;
  // Programs flagged as scrambled, or with neither video nor audio, are refused before the active
  // indexes change.
  if (program->nFreeCaMode != 0 || !hasStreams) return;
  m_nActiveTransponder = item.nTransponder;
  m_nActiveProgram = item.nProgram;
  // The writer and its mode are set up for one kind of program, so a change of kind needs a new
  // graph. Clearing flag 2 lets BuildPreviewGraph decide about radio again from the program now
  // selected.
  if ((tv && m_nGraphMode != 1) || (!tv && m_nGraphMode != 2)) {
    Log(tv ? "reinit for tv channel\n" : "reinit for radio channel\n");
    Stop();
    StopPreview();
    BuildPreviewGraph(m_nPreviewFlags & ~static_cast<DWORD>(2));
    Run();
    m_nGraphMode = tv ? 1 : 2;
    return;
  }
  // The running thread was given the previous program, so it ends before the PIDs change.
  EndTempEventThread();
  vrec::StopRecorderFilterGraph();
  Log("StopFiltergraph needs: %d ms\n", since(t0));
  if (m_pVideoExporteur) {
    const Clock::time_point t = Clock::now();
    m_pVideoExporteur->EndWriting();
    Log("m_pVideoExporteur->EndWriting() needs: %d ms\n", since(t));
  }
  {
    const Clock::time_point t = Clock::now();
    // On the same transponder the signal is already there and moving the PIDs will do; otherwise
    // the tuner is set as well.
    if (sameTransponder) RemapPids();
    else UpdateDeviceSettings();
    Log("UpdateDeviceSettings needs: %d ms\n", since(t));
  }
  if (m_pMuxWriter && m_pVideoExporteur) {
    m_pVideoExporteur->Configure(nullptr, 0, 0, 0, nullptr);
    const Clock::time_point t = Clock::now();
    Log(tv ? "set tv channel\n" : "set radio channel\n");
    m_nWriterMode = tv ? 320 : 384;
    const HRESULT hr = m_pVideoExporteur->InitWriter(nullptr, nullptr, 1764, nullptr, m_nWriterMode);
    m_nGraphMode = tv ? 1 : 2;
    if (FAILED(hr)) {
      // A writer that cannot start is dropped, and later switches then skip the writer steps until
      // a new graph is built.
      if (m_pInvite) m_pInvite->SetWriter(nullptr);
      m_pVideoExporteur = nullptr;
    } else {
      Log("m_pVideoExporteur->InitWriter needs: %d ms\n", since(t));
      vrec::StartRecorderFilterGraph();
      // Measured from the same start as the line before, so this time includes that of InitWriter.
      Log("StartFilterGraph needs: %d ms\n", since(t));
    }
  }
  SYSTEMTIME now{};
  GetSystemTime(&now);
  Log("tuningend  :(%d ms) %u/%u/%u  %u:%u:%u:%u\n", since(t0), now.wYear, now.wMonth, now.wDay, now.wHour,
      now.wMinute, now.wSecond, now.wMilliseconds);
}

// Translates a channel entry into a position in m_ChannelOrder, which is what SwitchChannel takes.
// S_OK means the position was found; SwitchChannel may still decline, for instance for a scrambled
// program. Nothing is tuned while m_nScanState is 2.
HRESULT CBDACaptureCtrl::Tune(const CHANNEL_LIST_ENTRY* entry) {
  if (!entry || m_nScanState == 2) return E_FAIL;
  DVB_PROGRAM* program = ProgramOfChannel(entry->nChannel);
  if (!program) return E_FAIL;
  for (size_t i = 0; i < m_ChannelOrder.size(); ++i) {
    DVB_PROGRAM* ordered = nullptr;
    // Compares addresses, so it finds this very program and not another with the same number.
    if (GetProgram(&ordered, m_ChannelOrder[i].nTransponder, m_ChannelOrder[i].nProgram) && ordered == program) {
      SwitchChannel(static_cast<int>(i), false);
      return S_OK;
    }
  }
  return E_FAIL;
}

// Ties the map's device entry to this tuner. A map that does not know the tuner is still attached
// and gives S_OK, but no channels are set up.
HRESULT CBDACaptureCtrl::AttachChannelMap(CChannelMap* map, IUnknown* tuner) {
  SetChannelMap(map, tuner);
  if (!map) return E_FAIL;
  CHANNEL_LIST_ENTRY* device = map->FindDeviceByTuner(tuner);
  if (!device) return S_OK;
  device->dwFlags |= ENTRY_CAN_FAVOURITE | ENTRY_CAN_EPG;
  // An existing tree is kept; it is built only when the device has no children yet, and before the
  // loop below so that new channels are covered.
  if (!device->pFirstChild) {
    SetDefaultChannelListFile();
    BuildChannelTree(false, true);
  }
  map->ResetChannelCursor();
  // Logo values below 10 are replaced by the service id, larger ones stay. The cursor has to be
  // reset first, as GetNextChannel goes on from where it stands.
  while (CHANNEL_LIST_ENTRY* channel = map->GetNextChannel(0))
    if (channel->nLogo < 10) channel->nLogo = GetServiceIdOfEntry(channel);
  return S_OK;
}

void CBDACaptureCtrl::SyncFavouriteFlags(CHANNEL_LIST_ENTRY* entry) {
  if (!entry) return;
  DVB_PROGRAM* program = ProgramOfChannel(entry->nChannel);
  if (!program) return;
  const bool favourite = (entry->dwFlags & ENTRY_FAVOURITE) != 0;
  const bool epg = (entry->dwFlags & ENTRY_EPG) != 0;
  if (favourite != ((program->dwFlags & kProgramFavourite) != 0)) {
    // Flips the entry back so that it agrees with the program again before the toggle is called:
    // with the entry on and the program off, both are off at that point. The EPG branch does the
    // same, and is reached only when the favourite flags agree.
    entry->dwFlags ^= ENTRY_FAVOURITE;
    ToggleFavourite(entry);
  } else if (epg != ((program->dwFlags & kProgramEpgRequested) != 0)) {
    entry->dwFlags ^= ENTRY_EPG;
    ToggleEpgRequest(entry);
  }
  BuildChannelTree(false, true);
}

// Starts the reader of the sections data for the active program, after ending a previous one.
// Without a program or a sections filter no thread is started and the guard stays idle.
void CBDACaptureCtrl::StartTempEventThread(DWORD flags) {
  Log("StartTempEventThread\n");
  if (m_nActiveTransponder == -1) return;
  EndTempEventThread();
  DVB_PROGRAM* program = nullptr;
  if (!GetProgram(&program, m_nActiveTransponder, m_nActiveProgram) || !program) return;
  m_pThreadGuard = std::make_unique<CEventWorkerThreadGuard>(flags, ReadProgramIniInt("VCR", "VidRecFlags", 0));
  IJxSectionsFilter* sections = SectionsFilter();
  if (!sections) return;
  // The guard gets plain pointers, so neither the sections filter nor the program may go away
  // before EndTempEventThread has run.
  m_pThreadGuard->SetProgram(sections->Data(), program);
  Log("Start Event Thread with ThreadGuard (0x%x)\n", static_cast<unsigned>(flags));
  // Set before the thread starts, because set afterwards it could overwrite the 0 of a thread that
  // has already finished, and EndTempEventThread would wait without end.
  m_pThreadGuard->m_bRunning = 1;
  CEventWorkerThreadGuard* guard = m_pThreadGuard.get();
  try {
    // The thread uses the guard through a bare pointer; EndTempEventThread joins before it
    // replaces the guard. Assigning to a joinable std::thread would terminate the program, so the
    // earlier thread must have been joined by now.
    m_EventThread = std::thread([guard] { TemporaryEventThreadProc(guard); });
  } catch (const std::system_error&) {
    // No thread will ever clear the flag now, so it is reset here to keep EndTempEventThread from
    // waiting.
    guard->m_bRunning = 0;
    Log("TemporaryEventThreadProc is not started!\n");
  }
}

// Asks the thread to stop and blocks until it has, checking at intervals of 50 ms without a time
// limit, so it must not be called on the event thread itself. Without a running thread it returns
// quickly.
void CBDACaptureCtrl::EndTempEventThread() {
  Log("EndTempEventThread\n");
  if (m_pThreadGuard) {
    m_pThreadGuard->m_bStopRequest = 1;
    Log("Temporary start Waiting for CEventWorkerThread\n");
    const auto start = std::chrono::steady_clock::now();
    while (m_pThreadGuard->m_bRunning) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    if (m_EventThread.joinable()) m_EventThread.join();
    Log("Temporary Wait for CEventWorkerThread Finished needs %d ms\n",
        static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                                                start)
                             .count()));
    IMpeg2Data* data = nullptr;
    DVB_PROGRAM* program = nullptr;
    m_pThreadGuard->GetProgram(&data, &program);
  }
  // Leaves an idle guard, so m_pThreadGuard is not null after this call; Shutdown and StopPreview
  // reset it themselves.
  m_pThreadGuard = std::make_unique<CEventWorkerThreadGuard>(0, 0);
}

void CBDACaptureCtrl::ShowStreamInfo(CWnd* window) const {
  if (window) window->SetWindowText(StreamInfoText().c_str());
}
