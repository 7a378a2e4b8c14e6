// A capture preview in a dialog's preview monitor: the simulated TV card's
// colour bars through each renderer kind that previews captures (the
// default renderer; the mixing renderer and the overlay mixer behind the
// connector), drawn by the renderer into the monitor's window. The graph
// runs as a capture controller runs its preview: a mode joins the
// controller's graph, and the controller starts it. Last, the TV & Media
// Center live on the simulated TV card: the capture controller's renderer
// draws the card's picture into the recorder's preview monitor.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "Shots.h"
#include "capture/cmixer/TvCardMixer.h"
#include "core/DialogScript.h"
#include "capture/capturebase/SnapShot.h"
#include "capture/captureengine/CaptureEngine.h"
#include "capture/dscapturectrl/DirectShowController.h"
#include "core/settings/ProgramProfile.h"
#include "core/settings/ProgramSettings.h"
#include "formats/support/FfmpegTool.h"
#include "monitor/graphics/CPreviewMonitor.h"
#include "monitor/services/MonitorServices.h"
#include "monitor/videomode/JxVideoRendererFilter.h"
#include "monitor/videomode/JxVideoSourceFilter.h"
#include "monitor/videomode/VideoModeFactory.h"
#include "monitor/videomode/VideoModeKinds.h"
#include "outside/devices/sim/SimulatedDevices.h"
#include "outside/devices/sim/SimulatedMixer.h"
#include "platform/com/ComPtr.h"
#include "platform/com/ComRuntime.h"
#include "platform/media/dshow/DeviceEnumerator.h"
#include "platform/media/dshow/FilterBase.h"
#include "platform/media/dshow/GraphHelpers.h"
#include "platform/mfc/WinApp.h"
#include "support/Deadline.h"
#include "tv/epg/ExtRecCtrl.h"
#include "tv/epg/RecorderClock.h"
#include "tv/recorder/EngineRecorderCapture.h"
#include "tv/recorder/RecorderBottomBar.h"
#include "tv/recorder/RecordPoll.h"
#include "tv/recorder/RecorderPreviewMonitor.h"
#include "tv/recorder/VCRStatusBar.h"
#include "tv/recorder/VideoRecorder.h"
#include "support/TestSupport.h"

namespace shots {
namespace {

namespace fs = std::filesystem;

constexpr LONG kW = 320, kH = 240;
constexpr LONG kCardW = 720, kCardH = 576;

// The simulated card of the capture shots, on its composite input (no
// tuner, so its pictures always show), for as long as the scene lives.
class SimulatedCardScene {
 public:
  // The composite card, or the TV card of the capture shots with a station
  // on its first channel (where the recorder starts).
  explicit SimulatedCardScene(bool tvCard = false) {
    folder_ = jxtest::ScratchDir("shots-capture-preview");
    fs::create_directories(folder_);
    const std::string card = readerfix::FfmpegFixture(
        "capture-shot-bars.yuv", {"-f", "lavfi", "-i", "smptebars=size=720x576:rate=25", "-frames:v", "10", "-f",
                                  "rawvideo", "-pix_fmt", "yuyv422"});
    if (!card.empty()) fs::copy_file(card, folder_ / "card.yuv", fs::copy_options::overwrite_existing);
    if (tvCard) {
      const std::string tone = readerfix::FfmpegFixture(
          "capture-shot-tone.raw", {"-f", "lavfi", "-i", "sine=frequency=440:sample_rate=48000:duration=2", "-ac",
                                    "2", "-f", "s16le", "-acodec", "pcm_s16le"});
      if (!tone.empty()) fs::copy_file(tone, folder_ / "sine.raw", fs::copy_options::overwrite_existing);
      std::ofstream(folder_ / "card.ini")
          << "[Device]\nChannel2=signal\nCategory=video\nFriendlyName=Simulated TV Card\nBus=pci\n"
             "Media=video/yuy2\nWidth=720\nHeight=576\nFrameRate=25\nLoop=1\nSource=card.yuv\n"
             "Formats=720x576@25/yuy2\nStandards=0x11\nStandard=0x10\nInputs=tuner,composite,svideo\n"
             "AudioInputs=tuner,line\nChannels=2-69\nChannelPlan=48250000+7000000\n";
      std::ofstream(folder_ / "sound.ini")
          << "[Device]\nCategory=audio\nFriendlyName=Simulated TV Card Sound\nBus=pci\nMedia=audio/pcm\n"
             "FrameRate=25\nLoop=1\nSource=sine.raw\n";
      // The card's sound chip has a mixer with its recording inputs.
      std::ofstream(folder_ / "mixer.ini") << mixerfix::TvCardMixerIni("Simulated TV Card Sound");
    } else {
      std::ofstream(folder_ / "card.ini")
          << "[Device]\nCategory=video\nFriendlyName=Simulated Composite Card\nBus=pci\nMedia=video/yuy2\n"
             "Width=720\nHeight=576\nFrameRate=25\nLoop=1\nSource=card.yuv\nFormats=720x576@25/yuy2\n"
             "Standards=0x11\nStandard=0x10\nInputs=composite\n";
    }
    before_ = JxSetCaptureDeviceSource(nullptr);
    InstallSimulatedDevices();
    setenv(kDeviceSimulationVariable, folder_.c_str(), 1);
    // The mixers are listed from this folder's descriptions.
    ResetSimulatedMixers();
  }
  ~SimulatedCardScene() {
    JxSetCaptureDeviceSource(before_);
    unsetenv(kDeviceSimulationVariable);
    ResetSimulatedMixers();
    fs::remove_all(folder_);
  }
  // The card's capture filter (one reference), null when it is not listed.
  static IBaseFilter* CardFilter() {
    JxComPtr<ICreateDevEnum> devices;
    JxComPtr<IEnumMoniker> list;
    if (FAILED(CoCreateInstance(CLSID_SystemDeviceEnum, nullptr, CLSCTX_INPROC_SERVER, IID_ICreateDevEnum,
                                devices.ReceiveVoid())) ||
        devices->CreateClassEnumerator(CLSID_VideoInputDeviceCategory, list.Receive(), 0) != S_OK || !list)
      return nullptr;
    JxComPtr<IMoniker> moniker;
    IBaseFilter* filter = nullptr;
    if (list->Next(1, moniker.Receive(), nullptr) != S_OK ||
        FAILED(moniker->BindToObject(nullptr, nullptr, IID_IBaseFilter, reinterpret_cast<void**>(&filter))))
      return nullptr;
    return filter;
  }

 private:
  fs::path folder_;
  JxCaptureDeviceSource before_ = nullptr;
};

void CapturePreviewShot(ShotFixture& f, ShotRun& run, LONG kind) {
  CoInitializeEx(nullptr, COINIT_MULTITHREADED);
  JxRegisterGraphKitClasses();
  JxRegisterVideoRendererClasses();
  JxRegisterVideoModeFilterClasses();
  {
    SimulatedCardScene scene;
    Stage stage(&f.owner, kW + 40, kH + 40);
    CPreviewMonitor monitor;
    monitor.SetCreationMode(2);  // the capture preview's mode draws into it
    monitor.CreateEx(0, AfxRegisterWndClass(0), "", WS_CHILD | WS_VISIBLE, 20, 20, kW, kH, stage.m_hWnd, nullptr);
    JxComPtr<IGraphBuilder> graph;
    CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_IGraphBuilder, graph.ReceiveVoid());
    JxComPtr<IBaseFilter> card;
    card.Attach(SimulatedCardScene::CardFilter());
    if (card) graph->AddFilter(card.Get(), u"Simulated Composite Card");
    VideoModeParams p{};
    p.cbSize = VIDEOMODE_PARAMS_SIZE;
    p.dwMask = VMP_KIND | VMP_USAGE | VMP_SETTINGS_USAGE | VMP_SUBTYPE | VMP_SOURCE | VMP_ASPECT | VMP_FRAME_RATE |
               VMP_WINDOW | VMP_DEST;
    p.nKind = kind;
    p.nUsage = p.nSettingsUsage = 1;
    p.guidSubtype = MEDIASUBTYPE_YUY2;
    p.rcSource = RECT{0, 0, kCardW, kCardH};
    p.dAspectRatio = 4.0 / 3.0;
    p.dFrameRate = 25;
    p.hWnd = monitor.m_hWnd;
    p.rcDest = RECT{0, 0, kW, kH};
    VideoModeCreationData creation;
    creation.hasGraph = 1;
    creation.graph = graph.Get();
    JxComPtr<IJxVideoMode> mode;
    JxComPtr<IMediaControl> control;
    if (card && CreateDShowVideoMode(&p, &creation, mode.Receive(), nullptr, 0) >= 0) {
      JxComPtr<IJxDShowVideoMode> dshow;
      mode->QueryInterface(IID_IJxDShowVideoMode, dshow.ReceiveVoid());
      JxComPtr<IBaseFilter> input;
      dshow->GetInputFilter(input.Receive());
      ConnectFilters(graph.Get(), card.Get(), input.Get(), nullptr, TRUE);
      dshow->Connect(0);
      mode->SetParams(&p);
      // Started by its owner, as the capture controller starts its preview.
      if (SUCCEEDED(graph->QueryInterface(IID_IMediaControl, control.ReceiveVoid()))) control->Run();
    }
    // A few of the card's pictures reach the monitor.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(400);
    jxtest::PollUntil([&] { return std::chrono::steady_clock::now() >= until; }, [] { JxPumpMessages(); });
    InvalidateRect(monitor.m_hWnd, nullptr, TRUE);
    JxPumpMessages();
    run.Grab(stage.m_hWnd);
    if (control) control->Stop();
    if (mode) mode->Close(31);
    if (card) graph->RemoveFilter(card.Get());
    monitor.DestroyWindow();
  }
  CoUninitialize();
}

// The recorder opens live on the TV card through the capture engine, as the
// program opens it; `shown` runs while it is open. With `planned` the guide
// holds a recording planned for the next evening.
void WithTheRecorderOnTheCard(const std::function<void(CRecorder*)>& shown, int32_t page = 1,
                              bool planned = false) {
  CoInitializeEx(nullptr, COINIT_MULTITHREADED);
  JxRegisterGraphKitClasses();
  JxRegisterFrameGrabClass();
  JxRegisterVideoRendererClasses();
  JxRegisterVideoModeFilterClasses();
  {
    SimulatedCardScene scene(true);
    const fs::path folder = jxtest::ScratchDir("shots-recorder-card");
    fs::create_directories(folder);
    const ProgramSettingsRecord saved = ProgramSettings;
    ProgramSettings.VidRecMCStartMode = page;
    ProgramSettings.VidRecFlags = 160;
    const int32_t place[4] = {760, 900, 40, 40};  // framed at (40, 40), 900 by 760 pixels
    std::copy(std::begin(place), std::end(place), ProgramSettings.VidRecVideoMonitor);
    std::snprintf(ProgramSettings.MyTVPath, sizeof ProgramSettings.MyTVPath, "%s", folder.string().c_str());
    JxSetRecorderClock([] { return static_cast<time_t>(1'799'002'800); });  // 3 Jan 2027, evening
    CExtRecCtrl guide((folder / "JX_RecEventList.log").string());
    if (planned) {
      auto* entry = new struct_ExtendedRecordList;
      entry->pStartTime = new CTime(2027, 1, 4, 20, 15, 0);
      entry->pEndTime = new CTime(2027, 1, 4, 21, 45, 0);
      entry->pszTitle = JxDupRecordString("Evening film");
      std::snprintf(entry->szChannelName, sizeof entry->szChannelName, "%s", "TV 2");
      entry->pszFileName = JxDupRecordString((folder / "Evening.MPG").string().c_str());
      if (guide.InsertRecord(entry) < 0) delete entry;
    }
    CExtRecCtrl* previous = SetRecorderGuide(&guide);
    CDirectShowController::DeleteCaptureRegistryKey();
    WriteProgramIniString(kCaptureEngineSection, nullptr, nullptr);
    InstallEngineRecorderCapture();
    OpenVideoRecorderWindow();
    if (CRecorder* recorder = GetRecorderWindow()) shown(recorder);
    CloseVideoRecorderWindow();
    JxPumpMessages();
    DestroyMainVideoMonitor();
    SetRecorderCaptureFactory(nullptr);
    SetRecorderGuide(previous);
    JxSetRecorderClock(nullptr);
    CDirectShowController::DeleteCaptureRegistryKey();
    WriteProgramIniString(kCaptureEngineSection, nullptr, nullptr);
    ProgramSettings = saved;
    fs::remove_all(folder);
  }
  CoUninitialize();
}

// The card's picture stands in the recorder's preview monitor; the
// information bar under the bar names the next planned recording.
void RecorderCardShot(ShotFixture&, ShotRun& run) {
  WithTheRecorderOnTheCard([&](CRecorder* recorder) {
    // Until the renderer's pictures stand in the monitor.
    jxtest::PollUntil(
        [&] {
          ::RedrawWindow(recorder->m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
          return recorder->IsPictureOnMonitor();
        },
        [] { JxPumpMessages(); });
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(400);
    jxtest::PollUntil([&] { return std::chrono::steady_clock::now() >= until; }, [] { JxPumpMessages(); });
    // Until the record poll has named the planned recording again after the
    // live state cleared the bar.
    jxtest::PollUntil(
        [&] {
          CVCRStatusBarCtrl* bar = recorder->StatusBar();
          return bar && bar->PaneText(IDC_STATUS_MAIN).rfind("next recording", 0) == 0;
        },
        [] { JxPumpMessages(); });
    ::RedrawWindow(recorder->m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    JxPumpMessages();
    run.Grab(recorder->m_hWnd);
  }, 1, true);
}

// "VCR settings" from the TV bar's Setup, on the TV card through the capture
// engine: its cards and sound devices, the sound inputs, the capture formats
// and the tuner's country, each with its current choice.
void RecorderCardSettingsShot(ShotFixture& f, ShotRun& run) {
  WithTheRecorderOnTheCard([&](CRecorder* recorder) {
    if (!recorder->BottomBar()) return;
    CWinApp app("CapturePreviewShots");
    app.m_pMainWnd = &f.owner;
    dialogtest::ModalScript script([&](HWND d) {
      ::RedrawWindow(d, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
      run.Grab(d);
      ::PostMessage(d, WM_COMMAND, IDCANCEL, 0);
    });
    ::SendMessage(recorder->BottomBar()->m_hWnd, WM_RECORDER_BAR_SETUP, 0, 0);
    JxPumpMessages();
    app.m_pMainWnd = nullptr;
  });
}

// The VCR bar on the TV card while a recording runs: the level meter beside
// "Volume" shows the level of the card's sound the recording takes. The
// recording's name is taken as proposed when it ends.
void RecorderCardRecordingBarShot(ShotFixture&, ShotRun& run) {
  WithTheRecorderOnTheCard(
      [&](CRecorder* recorder) {
        CVideoRecorderBottomBar* bar = recorder->BottomBar();
        if (!bar || !bar->IsVcrBar()) return;
        ::SendMessage(bar->m_hWnd, WM_COMMAND, MAKEWPARAM(ID_RECORDER_RECORD, BN_CLICKED), 0);
        // Until the recording's level stands in the meter.
        jxtest::PollUntil(
            [&] {
              ::SendMessage(recorder->m_hWnd, WM_TIMER, TIMER_RECORD_POLL, 0);
              return bar->LevelMeterLevel() > 0.0f;
            },
            [] { JxPumpMessages(); });
        ::RedrawWindow(bar->m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        run.Grab(bar->m_hWnd);
        dialogtest::ModalScript name([](HWND d) { ::PostMessage(d, WM_COMMAND, IDOK, 0); });
        ::SendMessage(bar->m_hWnd, WM_COMMAND, MAKEWPARAM(ID_RECORDER_RECORD, BN_CLICKED), 0);
        JxPumpMessages();
      },
      2);
}

std::vector<Shot> CapturePreviewShotTable() {
  return {
      {"capture-preview-default-renderer", "Capture preview in a preview monitor: the default renderer",
       [](ShotFixture& f, ShotRun& run) { CapturePreviewShot(f, run, VIDEOMODE_KIND_DEFAULT_RENDERER); }},
      {"capture-preview-mixing-renderer", "Capture preview in a preview monitor: the mixing renderer behind the "
                                          "connector",
       [](ShotFixture& f, ShotRun& run) { CapturePreviewShot(f, run, VIDEOMODE_KIND_VMR9); }},
      {"capture-preview-overlay-mixer", "Capture preview in a preview monitor: the overlay mixer and video renderer",
       [](ShotFixture& f, ShotRun& run) { CapturePreviewShot(f, run, VIDEOMODE_KIND_OVERLAY_MIXER); }},
      {"capture-preview-recorder-card", "TV & Media Center live on a TV card: the capture controller's renderer in "
                                        "the preview monitor, the next planned recording in the information bar",
       RecorderCardShot},
      {"recorder-vcrsettings", "TV & Media Center: the VCR settings on a TV card, its devices, inputs, formats and "
                               "country chosen",
       RecorderCardSettingsShot},
      {"recorder-vcrbar-recording", "TV & Media Center: the VCR bar on a TV card while a recording runs, its level "
                                    "meter showing the sound's level",
       RecorderCardRecordingBarShot},
  };
}

const ShotGroup kCapturePreviewShots("72-capture-preview", CapturePreviewShotTable);

}  // namespace
}  // namespace shots
