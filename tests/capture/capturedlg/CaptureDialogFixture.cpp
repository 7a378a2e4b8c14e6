/*
 * Builds the surroundings for a capture dialog test: simulated devices read from INI files, a
 * capture folder, a main window, a movie and scripted requesters. SetUp leaves the devices folder
 * empty, so a test describes its devices before it runs the dialog. Run then blocks in the modal
 * loop while the armed steps work the controls and read them back. The capture kind and the device
 * source that SetUp replaces are kept in members, for TearDown to restore.
 */
#include "CaptureDialogFixture.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "../capturebase/SimulatedCaptureFixture.h"
#include "capture/capturebase/SnapShot.h"
#include "capture/dscapturectrl/DirectShowController.h"
#include "core/files/ProgramFolders.h"
#include "core/settings/ProgramProfile.h"
#include "core/settings/ProgramSettings.h"
#include "formats/support/FfmpegTool.h"
#include "monitor/videomode/JxVideoRendererFilter.h"
#include "monitor/videomode/JxVideoSourceFilter.h"
#include "outside/devices/sim/SimulatedDevices.h"
#include "platform/com/ComRuntime.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/UiTest.h"
#include "platform/ui/User.h"
#include "support/TestSupport.h"

namespace capturedlgtest {

void CaptureDialogTest::SetUp() {
  // Emptied before anything else, so that entries a test stored, such as VideoDriver, do not
  // choose the device in the next one.
  jxtest::WriteFileText(jxtest::HomeDir() / kProgramIniName, "");
  importtest::ImportTest::SetUp();
  CoInitializeEx(nullptr, COINIT_MULTITHREADED);
  JxRegisterGraphKitClasses();
  JxRegisterFrameGrabClass();
  JxUsePresenter(JxPresenterKind::Null);
  JxRegisterVideoRendererClasses();
  JxRegisterVideoModeFilterClasses();
  savedCaptureKind_ = ProgramSettings.VideoOptimizationModeCapture;
  ProgramSettings.VideoOptimizationModeCapture = 5;
  CDirectShowController::DeleteCaptureRegistryKey();
  devices_ = Path("devices");
  std::filesystem::create_directories(devices_);
  // The exchange returns the source in place until now, which must be kept before the simulated
  // one is installed.
  before_ = JxSetCaptureDeviceSource(nullptr);
  InstallSimulatedDevices();
  setenv(kDeviceSimulationVariable, devices_.c_str(), 1);
  capture_ = Path("capture");
  std::filesystem::create_directories(capture_);
  // The program folder is given with a trailing slash while capture_ has none: tests add "/Record"
  // to it themselves.
  SetProgramFolder(kFolderCapture, nullptr, (capture_ + "/").c_str());
  app_ = std::make_unique<CWinApp>("CaptureDialogTest");
  JxSetScreens({RECT{0, 0, 1920, 1080}});
  JxUseManualClock(true);
  frame_ = new CFrameWnd;
  // A failure here ends SetUp and skips the test body, but TearDown still runs, with requesters_
  // still null.
  ASSERT_TRUE(frame_->Create(nullptr, "Main"));
  app_->m_pMainWnd = frame_;
  requesters_ = std::make_unique<ScriptedRequesters>();
  movie_ = NewMovie(2);
}

void CaptureDialogTest::TearDown() {
  jxtest::ModalSteps::Disarm();
  requesters_.reset();
  JxUseManualClock(false);
  // Cleared before the windows are destroyed, so that the application does not point to a
  // destroyed frame; frame_ itself is not deleted here.
  app_->m_pMainWnd = nullptr;
  JxDestroyThreadWindows();
  app_.reset();
  CDirectShowController::DeleteCaptureRegistryKey();
  ProgramSettings.VideoOptimizationModeCapture = savedCaptureKind_;
  JxSetCaptureDeviceSource(before_);
  unsetenv(kDeviceSimulationVariable);
  CoUninitialize();
  importtest::ImportTest::TearDown();
}

void CaptureDialogTest::Describe(const std::string& name, const std::string& ini) {
  // The temporary stream closes at the end of the statement, so the text is on disk before a
  // dialog looks for devices. A second call with the same name replaces the file.
  std::ofstream(devices_ + "/" + name + ".ini") << ini;
}

void CaptureDialogTest::DescribeTvCard() {
  // Ten pictures are enough because the device loops its source: a recording of 250 frames goes
  // through them 25 times.
  const std::string card = readerfix::FfmpegFixture(
      "card720.yuv", {"-f", "lavfi", "-i", "testsrc2=size=720x576:rate=25", "-frames:v", "10", "-f", "rawvideo",
                      "-pix_fmt", "yuyv422"});
  // A failed assertion leaves only this function; the calling test goes on without the card.
  ASSERT_FALSE(card.empty());
  std::filesystem::copy_file(card, devices_ + "/card.yuv", std::filesystem::copy_options::overwrite_existing);
  const std::string sine = capturefix::SineSound();
  ASSERT_FALSE(sine.empty());
  std::filesystem::copy_file(sine, devices_ + "/sine.raw", std::filesystem::copy_options::overwrite_existing);
  // Source names the file copied beside the INI. Standards=0x11 offers the values 1 and 16, and
  // Standard=0x10 starts the card at 16, which the dialog shows as PAL.
  Describe("card", "[Device]\nCategory=video\nFriendlyName=Simulated TV Card\nBus=pci\nMedia=video/yuy2\n"
                   "Width=720\nHeight=576\nFrameRate=25\nLoop=1\nSource=card.yuv\n"
                   "Formats=720x576@25/yuy2\nStandards=0x11\nStandard=0x10\n"
                   "Inputs=tuner,composite,svideo\nAudioInputs=tuner,line\nChannels=2-69\n"
                   "ChannelPlan=48250000+7000000\nChannel5=signal\n");
  Describe("sound", "[Device]\nCategory=audio\nFriendlyName=Simulated TV Card Sound\nBus=pci\nMedia=audio/pcm\n"
                    "FrameRate=25\nLoop=1\nSource=sine.raw\n");
}

void CaptureDialogTest::DescribeCamera(const std::string& name, const std::string& friendlyName, int rate,
                                       const std::string& more) {
  const std::string camera = capturefix::CameraFrames(1);
  ASSERT_FALSE(camera.empty());
  // Overwriting lets a test describe the same camera again, as one does with and without AudioPin.
  std::filesystem::copy_file(camera, devices_ + "/" + name + ".yuv", std::filesystem::copy_options::overwrite_existing);
  const std::string r = std::to_string(rate);
  // The rate stands both in FrameRate and in Formats, so 25 gives "160x120@25/yuy2". The extra
  // lines come last, each with its own line end.
  Describe(name, "[Device]\nCategory=video\nFriendlyName=" + friendlyName +
                     "\nBus=usb\nVendor=046d\nProduct=0825\nInterface=00\nMedia=video/yuy2\nWidth=160\nHeight=120\n"
                     "FrameRate=" + r + "\nLoop=1\nSource=" + name + ".yuv\nFormats=160x120@" + r + "/yuy2\n" + more);
}

INT_PTR CaptureDialogTest::Run(CCaptureDlg* dialog, std::vector<jxtest::ModalSteps::Step> steps) {
  // A step that failed half-way leaves the dialog open: it is cancelled.
  steps.push_back([](HWND w) {
    // Normally the last step has closed the dialog and the window is gone. Posting lets this step
    // return before the dialog handles the cancel.
    if (IsWindow(w)) PostMessage(w, WM_COMMAND, IDCANCEL, 0);
  });
  // Armed before DoModal, which does not return until the dialog closes.
  jxtest::ModalSteps::Arm(std::move(steps));
  const INT_PTR result = dialog->DoModal();
  // The tick after the last step finds nothing to do now, not in the next
  // dialog's loop.
  jxtest::ModalSteps::Disarm();
  JxAdvanceClock(20);
  JxPumpMessages();
  return result;
}

void CaptureDialogTest::Click(HWND dialog, int id) {
  HWND item = GetDlgItem(dialog, id);
  ASSERT_NE(item, nullptr) << id;
  ASSERT_TRUE(IsWindowEnabled(item)) << id;
  RECT r{};
  GetClientRect(item, &r);
  // The click lands in the middle of the control: one of 80 by 24 is hit at (40, 12).
  JxClickClient(item, POINT{(r.right - r.left) / 2, (r.bottom - r.top) / 2});
}

void CaptureDialogTest::PostClick(HWND dialog, int id) {
  HWND item = GetDlgItem(dialog, id);
  ASSERT_NE(item, nullptr) << id;
  ASSERT_TRUE(IsWindowEnabled(item)) << id;
  PostMessage(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(item));
}

void CaptureDialogTest::Choose(HWND dialog, int id, int index) {
  HWND item = GetDlgItem(dialog, id);
  ASSERT_NE(item, nullptr) << id;
  SendMessage(item, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
  // CB_SETCURSEL does not notify the parent, so the dialog would not act on the new choice without
  // this message.
  SendMessage(dialog, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(item));
}

std::string CaptureDialogTest::Text(HWND dialog, int id) {
  char text[1024] = {};
  GetWindowText(GetDlgItem(dialog, id), text, sizeof text);
  return text;
}

std::vector<std::string> CaptureDialogTest::Entries(HWND dialog, int id) {
  std::vector<std::string> entries;
  HWND item = GetDlgItem(dialog, id);
  const auto count = static_cast<int>(SendMessage(item, CB_GETCOUNT, 0, 0));
  for (int i = 0; i < count; ++i) {
    char text[512] = {};
    // CB_GETLBTEXT is not told the buffer's size: an entry must stay below 512 characters.
    SendMessage(item, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
    entries.emplace_back(text);
  }
  return entries;
}

bool CaptureDialogTest::IsChecked(HWND dialog, int id) {
  // A box in the indeterminate state counts as not checked.
  return SendMessage(GetDlgItem(dialog, id), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void CaptureDialogTest::Type(HWND dialog, int id, const std::string& text) {
  HWND item = GetDlgItem(dialog, id);
  ASSERT_NE(item, nullptr) << id;
  // Replaces the whole text at once instead of sending keys.
  SetWindowText(item, text.c_str());
}

std::vector<std::string> CaptureDialogTest::Shown() const {
  std::vector<std::string> texts;
  // In the order shown, and gathered until the requesters are cleared; a test that runs several
  // dialogs clears them between cases to compare each alone.
  for (const RequesterRequest& request : requesters_->Shown()) texts.push_back(request.text);
  return texts;
}

}  // namespace capturedlgtest
