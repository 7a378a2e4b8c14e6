// A movie's DV export with output after rendering: after the question, the
// "Output DV" dialog sends the written DV to the simulated camcorder, which
// records it on its tape frame for frame.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../../support/Deadline.h"
#include "../dvcontroller/DvTapeFixture.h"
#include "capture/dvrecord/DVTransmitCommands.h"
#include "capture/dvrecord/DVTransmitDlg.h"
#include "core/memory/AskUserChoice.h"
#include "export/dv/DvExport.h"
#include "export/dv/DvMovieFixture.h"
#include "export/dv/DvTransfer.h"
#include "export/vidx_export/Export.h"
#include "export/vidx_export/ExportParams.h"
#include "formats/video/DvSampleReader.h"
#include "outside/devices/sim/SimulatedDevices.h"
#include "outside/devices/sim/VirtualTape.h"
#include "platform/com/ComRuntime.h"
#include "platform/media/dshow/DeviceEnumerator.h"
#include "platform/media/dshow/GraphKitClasses.h"
#include "platform/mfc/FrameWnd.h"
#include "platform/mfc/WinApp.h"
#include "platform/ui/UiTest.h"
#include "platform/ui/User.h"
#include "support/ModalSteps.h"

namespace {

namespace fs = std::filesystem;
using dvfix::ReadAll;
using dvfix::VideoBlocks;

// Bytes of one PAL DV frame. Frame k of a raw DV file starts at k * 144000, so frame 74 starts at
// 10656000.
constexpr size_t kPalFrame = 144000;

// Answers the export's question with 1 at once, so no window waits for a user.
int AskOnce(const char*, const char*, const char*, const char*, int) { return 1; }

// The dialog's steps, armed when the export hands its pieces over.
std::vector<jxtest::ModalSteps::Step> g_steps;
// The installed services, kept because the slot itself gets a wrapper that calls through to them.
DvTransmitServices g_dialog;

class DVExportToTape : public dvtest::DvMovieTest {
 protected:
  void SetUp() override {
    dvtest::DvMovieTest::SetUp();
    // Paired with CoUninitialize in TearDown, which comes after the windows and the application
    // are gone.
    CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    JxRegisterGraphKitClasses();
    devices_ = (out_ / "devices").string();
    fs::create_directories(devices_);
    before_ = JxSetCaptureDeviceSource(nullptr);
    InstallSimulatedDevices();
    // The variable holds for the whole process, so TearDown has to unset it for later tests.
    setenv(kDeviceSimulationVariable, devices_.c_str(), 1);
    // Four seconds of tape, room for the movie's three.
    const std::string tape = readerfix::FfmpegFixture(
        "tape-4s-pal.dv", {"-f", "lavfi", "-i", "testsrc2=size=720x576:rate=25", "-t", "4", "-c:v", "dvvideo",
                           "-pix_fmt", "yuv420p", "-an", "-f", "dv"});
    ASSERT_FALSE(tape.empty());
    // The camcorder records over this copy, so the fixture's own tape file stays unchanged.
    fs::copy_file(tape, devices_ + "/tape.dv", fs::copy_options::overwrite_existing);
    // ClockRate=8 runs the camcorder's clock eight times as fast: the movie's three seconds pass
    // in about 0.4 seconds.
    std::ofstream(devices_ + "/camcorder.ini") << "[Device]\nCategory=video\nFriendlyName=DV Camcorder\nBus=firewire\n"
                                                   "Media=video/dvsd\nTape=1\nSource=tape.dv\nClockRate=8\nFrameRate=25\n";
    app_ = std::make_unique<CWinApp>("DVExportToTape");
    JxUseManualClock(true);
    frame_ = new CFrameWnd;
    ASSERT_TRUE(frame_->Create(nullptr, "Main"));
    app_->m_pMainWnd = frame_;
    askBefore_ = SetAskOnceSkinnedFunction(AskOnce);
    // The order matters: the old services are saved before the install replaces them, and g_dialog
    // is read after it, so that it holds the real dialog.
    servicesBefore_ = DvTransmitServiceSlot().Get();
    InstallDVTransmitServices();
    g_dialog = DvTransmitServiceSlot().Get();
    DvTransmitServices armed;
    // The steps are armed only around the real call, so they meet the dialog it opens and no
    // window from earlier in the export. The call's result goes back to the export unchanged.
    armed.transmit = [](ProjektInfo* movie, IJXVideoExportList* list, bool references) {
      jxtest::ModalSteps::Arm(g_steps);
      const HRESULT hr = g_dialog.transmit(movie, list, references);
      jxtest::ModalSteps::Disarm();
      return hr;
    };
    DvTransmitServiceSlot().Exchange(armed);
  }
  void TearDown() override {
    DvTransmitServiceSlot().Exchange(servicesBefore_);
    SetAskOnceSkinnedFunction(askBefore_);
    g_steps.clear();
    JxUseManualClock(false);
    // TearDown also runs when an assertion ended SetUp early, so the application may not exist
    // yet. The main window pointer is cleared before the windows are destroyed, so it never points
    // to a dead frame.
    if (app_) app_->m_pMainWnd = nullptr;
    JxDestroyThreadWindows();
    app_.reset();
    JxSetCaptureDeviceSource(before_);
    unsetenv(kDeviceSimulationVariable);
    CoUninitialize();
    dvtest::DvMovieTest::TearDown();
  }
  static void Click(HWND dialog, int id) {
    HWND item = GetDlgItem(dialog, id);
    ASSERT_NE(item, nullptr) << id;
    RECT r{};
    GetClientRect(item, &r);
    // Clicks the middle of the item in its own client coordinates: an 80 by 24 button is hit at
    // (40, 12).
    JxClickClient(item, POINT{(r.right - r.left) / 2, (r.bottom - r.top) / 2});
    JxPumpMessages();
  }

  std::string devices_;
  std::unique_ptr<CWinApp> app_;
  CFrameWnd* frame_ = nullptr;
  JxCaptureDeviceSource before_ = nullptr;
  AskOnceSkinnedFunction askBefore_ = nullptr;
  DvTransmitServices servicesBefore_;
};

TEST_F(DVExportToTape, TheMoviesDvExportGoesOutFrameForFrameOntoTheCamcordersTape) {
  // A fatal failure inside BuildMovie leaves only that function; this wrapper ends the test as
  // well.
  ASSERT_NO_FATAL_FAILURE(BuildMovie(4.0 / 3.0));
  auto* module = static_cast<C1394Export*>(Create1394Export());
  DvConfigureExtra none{nullptr, 0};
  module->Configure(nullptr, 0, 1, 0, &none);
  DvEncoderFormat format{0, 0, 0, 0, 0};
  DvConfigureExtra extra{&format, sizeof format};
  module->Configure(nullptr, 0, 1, 0, &extra);
  const DWORD on = 1;
  ASSERT_EQ(static_cast<IJXParameter*>(module)->SetParameter(PAI_DV_PLAYOUT, PAI_TYPE_BOOL, &on, 4, 0), S_OK);

  // Declared outside the step, so the tape can still be asked for its position after the dialog
  // has closed.
  std::shared_ptr<CVirtualTape> tape;
  bool shown = false;
  g_steps = {[&](HWND w) {
    shown = true;
    // There may be no tape at first, so the wait checks the pointer before asking it for frames.
    // Output is clicked only once frames arrive.
    EXPECT_TRUE(jxtest::WaitFor("default frames at the camcorder", [&] {
      tape = CurrentVirtualTape();
      return tape && !tape->ReceivedFrames().empty();
    }));
    ASSERT_TRUE(tape);
    SetWindowText(GetDlgItem(w, CDVTransmitDlg::kStartDelayId), "0");
    Click(w, CDVTransmitDlg::kOutputId);
    // Three seconds at 25 frames are 75. Both conditions are needed: a stopped tape may not have
    // started yet, and one at 75 may still be running.
    EXPECT_TRUE(jxtest::WaitFor("the movie recorded", [&] {
      return tape->Mode() == ED_MODE_STOP && tape->Position() >= 75;
    }, [&] { return std::to_string(tape->Position()); }));
    Click(w, CDVTransmitDlg::kCloseId);
  }};
  const fs::path target = out_ / "to-tape.avi";
  ExportParams p;
  InitExportParams(&p);
  p.ep_Project = movie_;
  p.ep_Exporter = module;
  p.ep_Options |= EXPORT_OPT_READY_MADE | EXPORT_OPT_SILENT;
  SetExportFileName(&p, target.string().c_str());
  CExport exporter;
  ASSERT_EQ(exporter.Run(&p), S_OK);
  module->Release();
  // Shows that the export really opened the dialog and ran the step.
  EXPECT_TRUE(shown);

  // The tape from its start holds the written frames, in order.
  CDvSampleReader written;
  ASSERT_EQ(written.Open(target.string().c_str(), nullptr), S_OK);
  const auto recorded = ReadAll(devices_ + "/tape.dv");
  // The tape had 100 frames to begin with, so more than 75 may be there. The check keeps the
  // loop's reads inside the buffer.
  ASSERT_GE(recorded.size(), 75 * kPalFrame);
  for (int k = 0; k < 75; ++k) {
    const BYTE* data = nullptr;
    LONG size = 0;
    // Sample times are in milliseconds, 40 for each frame at 25 frames a second: frame 74 is read
    // at 2960.
    ASSERT_EQ(written.ReadSample(0, k * 40, &data, &size), S_OK) << k;
    EXPECT_EQ(VideoBlocks(recorded.data() + k * kPalFrame, kPalFrame), VideoBlocks(data, kPalFrame)) << k;
  }
  // The wait above accepts 75 or more; this demands that no extra frame was recorded.
  EXPECT_EQ(tape->Position(), 75);
}

}  // namespace
