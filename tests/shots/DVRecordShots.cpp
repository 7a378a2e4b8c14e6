// The DV recording on the simulated camcorder: the dialog with its tape
// playing in the preview, the record list with a recording and a planned
// range, and the capture engine's post-editing progress.
#include "Shots.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "capture/common/CaptureEngineHost.h"
#include "capture/dvcontroller/DVController.h"
#include "capture/dvrecord/CaptureCommand.h"
#include "capture/dvrecord/CaptureEngineHost.h"
#include "capture/dvrecord/DVPostProcessDlg.h"
#include "capture/dvrecord/DVRecord.h"
#include "capture/dvrecord/DVRecordList.h"
#include "core/files/ProgramFolders.h"
#include "export/vidx/ModulePool.h"
#include "formats/support/FfmpegTool.h"
#include "monitor/videomode/JxVideoRendererFilter.h"
#include "monitor/videomode/JxVideoSourceFilter.h"
#include "outside/devices/sim/SimulatedDevices.h"
#include "platform/com/ComRuntime.h"
#include "platform/ui/ProgressBarControl.h"
#include "support/Deadline.h"
#include "support/TestSupport.h"
#include "video/engine/RenderTypes.h"

namespace shots {
namespace {

namespace fs = std::filesystem;

// Two seconds of PAL DV colour bars on the simulated camcorder's tape.
std::string ShotTape() {
  // Returns the path of the file. The size 720 by 576 at 25 frames and the 48 kHz stereo sound are
  // what the DV format prescribes for PAL; other values could not be packed as DV.
  return readerfix::FfmpegFixture(
      "shot-tape-bars.dv", {"-f", "lavfi", "-i", "smptebars=size=720x576:rate=25", "-f", "lavfi", "-i",
                           "sine=frequency=440:sample_rate=48000", "-t", "2", "-c:v", "dvvideo", "-pix_fmt",
                           "yuv420p", "-c:a", "pcm_s16le", "-ac", "2", "-ar", "48000", "-f", "dv"});
}

// Two seconds of an HDV camcorder's transport stream.
std::string ShotHdvTape() {
  // Has no sound input: the stream carries MPEG-2 video only.
  return readerfix::FfmpegFixture("shot-tape-hdv.m2t", {"-f", "lavfi", "-i", "smptebars=size=1280x720:rate=25", "-t",
                                                        "2", "-c:v", "mpeg2video", "-b:v", "2M", "-f", "mpegts"});
}

// The camcorders (DV and HDV) in a device folder of their own while the
// shot runs.
class Camcorder {
 public:
  // Puts the whole environment in place: COM and the filter classes, a folder with two tapes and
  // their descriptions, the recordings folder, and the simulated devices. The shots make one
  // before any controller or engine, so that those find the camcorders.
  Camcorder() {
    // Comes before the registrations and is balanced by CoUninitialize at the end of the
    // destructor.
    CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    JxRegisterGraphKitClasses();
    JxRegisterVideoRendererClasses();
    JxRegisterVideoModeFilterClasses();
    folder_ = jxtest::ScratchDir("dv-shot-devices").string();
    recordings_ = jxtest::ScratchDir("dv-shot-recordings").string();
    std::error_code error;
    fs::copy_file(ShotTape(), folder_ + "/tape.dv", fs::copy_options::overwrite_existing, error);
    // The stream is a temporary and closes at the end of the statement, so the description is
    // completely on disk before the devices are installed. Source names the copied tape, which
    // lies in the same folder.
    std::ofstream(folder_ + "/camcorder.ini") << "[Device]\nCategory=video\nFriendlyName=DV Camcorder\n"
                                                 "Bus=firewire\nMedia=video/dvsd\nTape=1\nSource=tape.dv\n"
                                                 "FrameRate=25\n";
    fs::copy_file(ShotHdvTape(), folder_ + "/tape.m2t", fs::copy_options::overwrite_existing, error);
    std::ofstream(folder_ + "/hdv.ini") << "[Device]\nCategory=video\nFriendlyName=HDV Camcorder\nBus=firewire\n"
                                           "Media=stream/mpeg2ts\nTape=1\nSource=tape.m2t\nFrameRate=25\n";
    SetProgramFolder(2, nullptr, recordings_.c_str());
    // Called for its return value, the source in use until now, which the destructor puts back. It
    // has to happen before the simulated devices are installed, or before_ could pick up those
    // instead.
    before_ = JxSetCaptureDeviceSource(nullptr);
    InstallSimulatedDevices();
    // The last argument replaces a value that is already set, so this shot's folder wins while the
    // object lives.
    setenv(kDeviceSimulationVariable, folder_.c_str(), 1);
    // The disc has room as a person's has, whatever the test machine has free.
    freeBytes_ = CDVRecord::SetFreeBytesReader([](const char*) -> uint64_t { return 47'356ull << 20; });
  }
  // Puts the replaced settings back, so that a later shot does not see these camcorders or the
  // fixed disc space. COM is closed last.
  ~Camcorder() {
    CDVRecord::SetFreeBytesReader(freeBytes_);
    JxSetCaptureDeviceSource(before_);
    unsetenv(kDeviceSimulationVariable);
    CoUninitialize();
  }
  std::string folder_, recordings_;

 private:
  JxCaptureDeviceSource before_ = nullptr;
  // The reader that was in place before. The fixed one reports 47,356 MiB, about 46 GiB, which
  // needs the 64-bit literal.
  CDVRecord::FreeBytesReader freeBytes_ = nullptr;
};

// The camcorder is declared first and so destroyed last, after the dialog and the controller that
// use its devices.
void DialogShot(ShotFixture&, ShotRun& run) {
  Camcorder camcorder;
  HRESULT result = E_FAIL;
  auto* controller = new CDVController(nullptr, nullptr, &result);
  // This reference is the function's own and keeps the controller alive until the Release at the
  // end, after the dialog's block has closed.
  controller->AddRef();
  // Replaces the controller's waits with nothing, so the shot loses no time in them.
  controller->SetSleep([](DWORD) {});
  {
    CaptureDialogSetup setup;
    // setup.title only points into this string, so the string is declared before the dialog and
    // outlives it.
    const std::string title = CaptureCommandTitle(kCommandDVRecording);
    setup.title = title.c_str();
    setup.skinFile = "CDVRecord.ini";
    setup.origin = kCommandDVRecording;
    CDVRecord dialog(kCaptureDialogKindDV, controller, 0x1, &setup, nullptr);
    if (dialog.Create(kCaptureDialogKindDV, nullptr)) {
      dialog.ShowWindow(SW_SHOW);
      // The tape plays: the preview shows its bars.
      SendMessage(dialog.GetSafeHwnd(), WM_COMMAND, MAKEWPARAM(dvrec::kTapePlay, BN_CLICKED), 0);
      // These lead from the controller's preview to the renderer that counts shown frames. The
      // wait for two frames makes sure a tape picture is there; if a step of the chain fails, the
      // wait is skipped and the grab still follows.
      JxComPtr<IJxDShowVideoMode> mode;
      JxComPtr<IBaseFilter> renderer;
      if (controller->PreviewVideoMode() &&
          SUCCEEDED(controller->PreviewVideoMode()->QueryInterface(IID_IJxDShowVideoMode, mode.ReceiveVoid())) &&
          SUCCEEDED(mode->GetRendererFilter(renderer.Receive())))
        if (auto* shown = dynamic_cast<CJxVideoRendererFilter*>(renderer.Get()))
          jxtest::PollUntil([&] { return shown->FramesShown() >= 2; }, [] { JxPumpMessages(); });
      // Sent by hand, so the status display is brought up to date right before the picture instead
      // of whenever the next message of this kind would arrive.
      SendMessage(dialog.GetSafeHwnd(), dvrec::kStatusMessage, 0, 0);
      JxPumpMessages();
      run.Grab(dialog.GetSafeHwnd());
      SendMessage(dialog.GetSafeHwnd(), WM_COMMAND, MAKEWPARAM(dvrec::kTapeStop, BN_CLICKED), 0);
      // Lets go of the renderer and the video mode before the window is destroyed, so that these
      // two references do not keep them alive past it.
      renderer = JxComPtr<IBaseFilter>();
      mode = JxComPtr<IJxDShowVideoMode>();
      dialog.DestroyWindow();
    }
  }
  controller->Release();
}

// "Record DV as MPEG": the dialog on the capture engine module, which lists
// the camcorder through the program's host and shows its pictures through
// it.
// The capture engine module's dialog in its mode, as the capture command
// opens it.
void EngineDialogShot(ShotRun& run, DWORD mode, const char* skin, UINT origin) {
  Camcorder camcorder;
  IJXDVController* engine = nullptr;
  // When the module or its object is not available, the function returns without taking a picture.
  if (FAILED(CreateModuleObject(kCaptureEngineLibrary, CLSID_JXCaptureEngine, IID_IJXDVController,
                                reinterpret_cast<void**>(&engine), 0)) ||
      !engine)
    return;
  JxComPtr<IJXStatus> status;
  engine->QueryInterface(IID_IJXStatus, status.ReceiveVoid());
  // The mode is handed over before the dialog exists, so the engine already has it when the dialog
  // is built on it.
  status->SetStatusData(&mode, sizeof mode, 0, 5);
  if (IJXCaptureEngineHost* host = CreateCaptureEngineHost()) {
    // Passes the address of the pointer, with the size of a pointer. The local reference is
    // released straight afterwards, whatever the call returned.
    status->SetStatusData(&host, sizeof host, 0, kEngineStatusHost);
    host->Release();
  }
  {
    CaptureDialogSetup setup;
    const std::string title = CaptureCommandTitle(origin);
    setup.title = title.c_str();
    setup.skinFile = skin;
    setup.origin = origin;
    CDVRecord dialog(kCaptureDialogKindDV, engine, 0x1, &setup, nullptr);
    if (dialog.Create(kCaptureDialogKindDV, nullptr)) {
      dialog.ShowWindow(SW_SHOW);
      // The tape plays: the host shows its bars in the preview place.
      SendMessage(dialog.GetSafeHwnd(), WM_COMMAND, MAKEWPARAM(dvrec::kTapePlay, BN_CLICKED), 0);
      // Messages are pumped between the checks, so the dialog keeps working while the tape runs. A
      // failed GetAtn counts as not there yet, and so does any value below 10.
      jxtest::PollUntil(
          [&] {
            DWORD atn = 0;
            return SUCCEEDED(engine->GetAtn(&atn)) && atn >= 10;
          },
          [] { JxPumpMessages(); });
      SendMessage(dialog.GetSafeHwnd(), dvrec::kStatusMessage, 0, 0);
      JxPumpMessages();
      run.Grab(dialog.GetSafeHwnd());
      SendMessage(dialog.GetSafeHwnd(), WM_COMMAND, MAKEWPARAM(dvrec::kTapeStop, BN_CLICKED), 0);
      dialog.DestroyWindow();
    }
  }
  // Cleared by hand, because the smart pointer would otherwise give up its reference only at the
  // end of the function, after the engine's own Release.
  status = JxComPtr<IJXStatus>();
  engine->Release();
}

void MpegDialogShot(ShotFixture&, ShotRun& run) {
  EngineDialogShot(run, 4, "CDVRecord_DV2MPEG.ini", kCommandDVAsMpeg);
}

void HdvDialogShot(ShotFixture&, ShotRun& run) {
  EngineDialogShot(run, 7, "CDVRecord_HDV.ini", kCommandHDVRecording);
}

// Fills the list by hand, without a controller: one finished item, whose file is the real tape,
// and one planned item with just a file name.
void RecordListShot(ShotFixture&, ShotRun& run) {
  const std::string tape = ShotTape();
  CDVRecordList list(nullptr, nullptr);
  if (!list.Create(dvrec::kRecordListTemplate, nullptr)) return;
  auto* recorded = new RecordItem;
  auto* planned = new RecordItem;
  // Each item gets a reference of this function's own, released only after the list's window is
  // gone, so the pointers stay valid throughout.
  static_cast<IJXRecordItem*>(recorded)->AddRef();
  static_cast<IJXRecordItem*>(planned)->AddRef();
  recorded->rib_StateFlags = kRecordItemFinished;
  // Start and stop are multiples of 600: 12 to 75 here, and 80 to 140 for the planned item, so the
  // two ranges do not overlap.
  recorded->rib_TapeStart = 600 * 12;
  recorded->rib_TapeStop = 600 * 75;
  planned->rib_StateFlags = 0x12;
  planned->rib_TapeStart = 600 * 80;
  planned->rib_TapeStop = 600 * 140;
  list.AddOrUpdate(tape.c_str(), recorded, 0);
  list.AddOrUpdate("Garden.AVI", planned, 1);
  list.ShowWindow(SW_SHOW);
  JxPumpMessages();
  run.Grab(list.GetSafeHwnd());
  list.DestroyWindow();
  static_cast<IJXRecordItem*>(recorded)->Release();
  static_cast<IJXRecordItem*>(planned)->Release();
}

// Stands in for the capture engine with fixed numbers. It lives on the stack, so the reference
// counts are constants and Release never deletes it.
class ShotEngine : public IJXStatus {
 public:
  HRESULT QueryInterface(REFIID, void** object) override {
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return 2; }
  ULONG Release() override { return 1; }
  // 800 frames wait when the dialog opens; from the dialog's next look on,
  // half of them are done.
  HRESULT GetStatusData(void* data, DWORD*, DWORD type) override {
    // Serves type 2 only. The first read gives 1000 and 200, so 800 are left; later reads give
    // 600, which is 400 further, half of the 800.
    if (type != 2 || !data) return E_INVALIDARG;
    static_cast<DVEngineProgress*>(data)->first = 1000;
    static_cast<DVEngineProgress*>(data)->second = reads++ == 0 ? 200 : 600;
    return S_OK;
  }
  HRESULT SetStatusData(const void*, DWORD, DWORD, DWORD) override { return S_OK; }
  HRESULT SetStatusRecord(void*) override { return S_OK; }

 private:
  // Counts the successful reads; only the step from 0 to 1 changes the answer.
  int reads = 0;
};

void PostProcessShot(ShotFixture&, ShotRun& run) {
  ShotEngine engine;
  // The engine is declared before the dialog, so it outlives the dialog that keeps asking it.
  CDVPostProcessDlg dialog(&engine, nullptr);
  if (!dialog.Create(CDVPostProcessDlg::IDD, nullptr)) return;
  dialog.ShowWindow(SW_SHOW);
  // The dialog's timer moves the bar to the frames done since it opened.
  HWND bar = ::GetDlgItem(dialog.GetSafeHwnd(), CDVPostProcessDlg::kProgress);
  // Expects 600 - 200 = 400. The bar moves by the dialog's timer, so the wait has to pump
  // messages. EXPECT rather than ASSERT lets the picture be taken even when the bar does not get
  // there, showing where it stopped.
  EXPECT_TRUE(jxtest::WaitFor(
      "the bar at 400 of 800", [bar] { return ::SendMessage(bar, PBM_GETPOS, 0, 0) == 400; },
      [bar] { return std::to_string(::SendMessage(bar, PBM_GETPOS, 0, 0)); }, [] { JxPumpMessages(); }));
  JxPumpMessages();
  run.Grab(dialog.GetSafeHwnd());
  dialog.DestroyWindow();
}

std::vector<Shot> DVRecordShotTable() {
  return {
      {"dvrecord", "DV recording: the simulated camcorder's tape playing in the preview, ready to record", DialogShot},
      {"dvrecord-mpeg", "Record DV as MPEG: the capture engine module's dialog with the simulated camcorder",
       MpegDialogShot},
      {"dvrecord-hdv", "HDV recording: the capture engine module's dialog with the simulated HDV camcorder's "
       "tape playing in the preview", HdvDialogShot},
      {"dvrecord-list", "DV recording: the record list with a recording and a planned range", RecordListShot},
      {"dvrecord-postprocess", "DV recording: the capture engine's post-editing progress", PostProcessShot},
  };
}

const ShotGroup kDVRecordShots("77-dvrecord", DVRecordShotTable);

}  // namespace
}  // namespace shots
