// A capture preview in a dialog's preview monitor: the simulated TV card's
// colour bars through each renderer kind that previews captures (the
// default renderer; the mixing renderer and the overlay mixer behind the
// connector), drawn by the renderer into the monitor's window. The graph
// runs as a capture controller runs its preview: a mode joins the
// controller's graph, and the controller starts it.
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Shots.h"
#include "formats/support/FfmpegTool.h"
#include "monitor/graphics/CPreviewMonitor.h"
#include "monitor/videomode/JxVideoRendererFilter.h"
#include "monitor/videomode/JxVideoSourceFilter.h"
#include "monitor/videomode/VideoModeFactory.h"
#include "monitor/videomode/VideoModeKinds.h"
#include "outside/devices/sim/SimulatedDevices.h"
#include "platform/com/ComPtr.h"
#include "platform/com/ComRuntime.h"
#include "platform/media/dshow/DeviceEnumerator.h"
#include "platform/media/dshow/FilterBase.h"
#include "platform/media/dshow/GraphHelpers.h"
#include "support/Deadline.h"

namespace shots {
namespace {

namespace fs = std::filesystem;

constexpr LONG kW = 320, kH = 240;
constexpr LONG kCardW = 720, kCardH = 576;

// The simulated card of the capture shots, on its composite input (no
// tuner, so its pictures always show), for as long as the scene lives.
class SimulatedCardScene {
 public:
  SimulatedCardScene() {
    folder_ = fs::temp_directory_path() / "jx-shots-capture-preview";
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    const std::string card = readerfix::FfmpegFixture(
        "capture-shot-bars.yuv", {"-f", "lavfi", "-i", "smptebars=size=720x576:rate=25", "-frames:v", "10", "-f",
                                  "rawvideo", "-pix_fmt", "yuyv422"});
    if (!card.empty()) fs::copy_file(card, folder_ / "card.yuv", fs::copy_options::overwrite_existing);
    std::ofstream(folder_ / "card.ini")
        << "[Device]\nCategory=video\nFriendlyName=Simulated Composite Card\nBus=pci\nMedia=video/yuy2\n"
           "Width=720\nHeight=576\nFrameRate=25\nLoop=1\nSource=card.yuv\nFormats=720x576@25/yuy2\n"
           "Standards=0x11\nStandard=0x10\nInputs=composite\n";
    before_ = JxSetCaptureDeviceSource(nullptr);
    InstallSimulatedDevices();
    setenv(kDeviceSimulationVariable, folder_.c_str(), 1);
  }
  ~SimulatedCardScene() {
    JxSetCaptureDeviceSource(before_);
    unsetenv(kDeviceSimulationVariable);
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

std::vector<Shot> CapturePreviewShotTable() {
  return {
      {"capture-preview-default-renderer", "Capture preview in a preview monitor: the default renderer",
       [](ShotFixture& f, ShotRun& run) { CapturePreviewShot(f, run, VIDEOMODE_KIND_DEFAULT_RENDERER); }},
      {"capture-preview-mixing-renderer", "Capture preview in a preview monitor: the mixing renderer behind the "
                                          "connector",
       [](ShotFixture& f, ShotRun& run) { CapturePreviewShot(f, run, VIDEOMODE_KIND_VMR9); }},
      {"capture-preview-overlay-mixer", "Capture preview in a preview monitor: the overlay mixer and video renderer",
       [](ShotFixture& f, ShotRun& run) { CapturePreviewShot(f, run, VIDEOMODE_KIND_OVERLAY_MIXER); }},
  };
}

const ShotGroup kCapturePreviewShots("72-capture-preview", CapturePreviewShotTable);

}  // namespace
}  // namespace shots
