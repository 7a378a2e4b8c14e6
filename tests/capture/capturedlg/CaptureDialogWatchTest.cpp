// What the capture dialog's timers watch while it is open: the free room on
// the drive of the capture folder ends a recording below 100 MB on the
// system's own drive and below 25 MB elsewhere, told as a finished
// recording; a start time set and switched on starts the recording at the
// tick of that second, whose exporter the program then hands out; a device
// unplugged while it shows its picture is told, and the list is filled
// again with the devices that remain.
#include "CaptureDialogFixture.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "capture/capturebase/RecordItem.h"
#include "capture/capturedlg/CaptureQuality.h"
#include "capture/dscapturectrl/DirectShowController.h"
#include "capture/dscapturectrl/StatisticsFilter.h"
#include "core/files/ProgramFolders.h"
#include "platform/ui/DateTimeControl.h"
#include "platform/ui/UiTest.h"
#include "support/Deadline.h"
#include "support/TestSupport.h"

namespace capturedlgtest {
namespace {

namespace fs = std::filesystem;

constexpr uint64_t kMiB = 1048576;

uint64_t g_freeBytes = 0;
time_t g_now = 0;

class CaptureDialogWatchTest : public CaptureDialogTest {
 protected:
  void SetUp() override {
    CaptureDialogTest::SetUp();
    probe_ = SetCaptureDiskProbe([](const char*) { return g_freeBytes; });
  }
  void TearDown() override {
    SetCaptureDiskProbe(probe_);
    CCaptureDlg::SetClock(nullptr);
    if (!shm_.empty()) fs::remove_all(shm_);
    CaptureDialogTest::TearDown();
  }
  // One tick of the dialog's fast timer and the messages it leads to.
  static void Tick() {
    JxAdvanceClock(100);
    JxPumpMessages();
  }
  // Waits for the graph to deliver a few pictures into the recording.
  static void WaitForFrames(CCaptureDlg& dialog) {
    CaptureStatistics statistics{};
    EXPECT_TRUE(jxtest::PollUntil([&] {
      dialog.Controller()->GetVideoStatistics(&statistics);
      return statistics.frames >= 5;
    }));
  }
  CaptureDiskProbe probe_ = nullptr;
  std::string shm_;
};

bool OnTheSystemsDrive(const std::string& folder) {
  struct stat here {}, system {};
  return ::stat(folder.c_str(), &here) == 0 && ::stat("/usr", &system) == 0 && here.st_dev == system.st_dev;
}

TEST_F(CaptureDialogWatchTest, LittleRoomOnTheDriveEndsTheRecordingAtTheNextTick) {
  DescribeCamera("webcam", "Simulated Camera", 25);
  // A folder on a drive of its own, where the system's files are not.
  const std::string other = "/dev/shm/jx-capture-" + std::to_string(::getpid());
  if (fs::is_directory("/dev/shm") && !OnTheSystemsDrive("/dev/shm")) {
    shm_ = other;
    fs::create_directories(shm_);
  }
  struct Case {
    bool systemDrive;
    uint64_t freeMiB;
    bool stops;
  };
  const Case cases[] = {
      {true, 400, false}, {true, 60, true}, {true, 20, true}, {false, 60, false}, {false, 20, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE((c.systemDrive ? "system drive, " : "other drive, ") + std::to_string(c.freeMiB) + " MB");
    const std::string folder = c.systemDrive ? capture_ : shm_;
    if (folder.empty()) continue;  // no second drive on this machine
    ASSERT_EQ(OnTheSystemsDrive(folder), c.systemDrive);
    SetProgramFolder(kFolderCapture, nullptr, (folder + "/").c_str());
    requesters_->Clear();
    g_freeBytes = c.freeMiB * kMiB;
    CCaptureDlg dialog(kCaptureModeVideo, frame_, 33405);
    bool recording = false;
    std::string room;
    Run(&dialog, {[&](HWND w) {
      ASSERT_TRUE(dialog.IsPreviewing());
      Click(w, CCaptureDlg::kRecordId);
      ASSERT_TRUE(dialog.IsRecording());
      WaitForFrames(dialog);
      EXPECT_TRUE(dialog.IsRecording()) << "only the dialog's timer looks at the drive";
      for (int i = 0; i < 5 && dialog.IsRecording(); ++i) Tick();
      recording = dialog.IsRecording();
      room = Text(w, CCaptureDlg::kFreeSpaceId);
      if (recording) Click(w, CCaptureDlg::kStopId);
      Click(w, IDOK);
    }});
    EXPECT_EQ(recording, !c.stops);
    // "Left space on drive:" counts down from the room at the start by what
    // was written, and shows the drive's own figure once it is near the end.
    if (!c.stops) {
      const int shown = std::atoi(room.c_str());
      EXPECT_LE(shown, static_cast<int>(c.freeMiB)) << room;
      EXPECT_GE(shown, static_cast<int>(c.freeMiB) - 2) << room;
      EXPECT_NE(room.find(" MB"), std::string::npos) << room;
    }
    EXPECT_EQ(Shown(), c.stops ? std::vector<std::string>{"Low hard disc space! Recording successfully finished!"}
                               : std::vector<std::string>{});
    // Ended for want of room or by the user, the recording is a good one.
    ASSERT_EQ(dialog.GetRecordItemCount(), 1);
    RecordItem* item = nullptr;
    ASSERT_TRUE(dialog.GetRecordItem(0, &item));
    EXPECT_TRUE(dialog.IsRecordItemFinished(item));
    ASSERT_FALSE(item->Files().empty());
    EXPECT_EQ(fs::path(item->Files().front()->Path()).parent_path(), fs::path(folder));
  }
  SetProgramFolder(kFolderCapture, nullptr, (capture_ + "/").c_str());
}

TEST_F(CaptureDialogWatchTest, TheStartTimeStartsTheRecordingAtTheTickOfItsSecond) {
  DescribeCamera("webcam", "Simulated Camera", 25);
  g_freeBytes = 4096 * kMiB;
  g_now = std::time(nullptr);
  CCaptureDlg::SetClock([] { return g_now; });
  CCaptureDlg dialog(kCaptureModeVideo, frame_, 33405);
  bool pickerBefore = true, pickerAfter = false, early = true, started = false, switchAfter = true;
  Run(&dialog, {[&](HWND w) {
    pickerBefore = IsWindowEnabled(GetDlgItem(w, CCaptureDlg::kStartTimeId)) != FALSE;
    Click(w, CCaptureDlg::kTimedStartId);
    pickerAfter = IsWindowEnabled(GetDlgItem(w, CCaptureDlg::kStartTimeId)) != FALSE;
    // Two seconds from now.
    const time_t at = g_now + 2;
    struct tm local {};
    localtime_r(&at, &local);
    SYSTEMTIME start{};
    start.wYear = static_cast<WORD>(local.tm_year + 1900);
    start.wMonth = static_cast<WORD>(local.tm_mon + 1);
    start.wDay = static_cast<WORD>(local.tm_mday);
    start.wHour = static_cast<WORD>(local.tm_hour);
    start.wMinute = static_cast<WORD>(local.tm_min);
    start.wSecond = static_cast<WORD>(local.tm_sec);
    SendMessage(GetDlgItem(w, CCaptureDlg::kStartTimeId), DTM_SETSYSTEMTIME, GDT_VALID,
                reinterpret_cast<LPARAM>(&start));
    for (int i = 0; i < 3; ++i) Tick();
    g_now += 1;
    for (int i = 0; i < 3; ++i) Tick();
    early = dialog.IsRecording();
    g_now += 1;
    Tick();
    started = dialog.IsRecording();
    switchAfter = IsChecked(w, CCaptureDlg::kTimedStartId);
    if (started) {
      // The file being written can be read while it grows through the
      // recording's own exporter, which the program hands out.
      IJXVideoExport* exporter = GetActiveCaptureExport();
      EXPECT_NE(exporter, nullptr);
      EXPECT_EQ(exporter, dialog.Controller()->RecordExporter());
      if (exporter) exporter->Release();
      WaitForFrames(dialog);
      Click(w, CCaptureDlg::kStopId);
    }
    Click(w, IDOK);
  }});
  EXPECT_FALSE(pickerBefore) << "the start time waits for its switch";
  EXPECT_TRUE(pickerAfter);
  EXPECT_FALSE(early);
  EXPECT_TRUE(started) << "the tick of the start time's second starts the recording";
  EXPECT_FALSE(switchAfter) << "a start time starts one recording";
  EXPECT_EQ(Shown(), std::vector<std::string>{});
  ASSERT_EQ(dialog.GetRecordItemCount(), 1);
  RecordItem* item = nullptr;
  ASSERT_TRUE(dialog.GetRecordItem(0, &item));
  EXPECT_TRUE(dialog.IsRecordItemFinished(item));
}

TEST_F(CaptureDialogWatchTest, ADeviceUnpluggedWhileItShowsItsPictureIsToldAndTheListFilledAgain) {
  DescribeCamera("a-lost", "Simulated Lost Camera", 25, "LoseAfterFrames=75\n");
  DescribeCamera("b-kept", "Simulated Camera", 25);
  g_freeBytes = 4096 * kMiB;
  CCaptureDlg dialog(kCaptureModeVideo, frame_, 33405);
  std::vector<std::string> before, after;
  bool previewing = false;
  Run(&dialog, {[&](HWND w) {
    before = Entries(w, CCaptureDlg::kVideoDeviceId);
    ASSERT_TRUE(dialog.IsPreviewing());
    ASSERT_EQ(Shown(), std::vector<std::string>{}) << "the camera is lost three seconds into its preview";
    // The camera is gone from the machine once it has been unplugged.
    fs::remove(devices_ + "/a-lost.ini");
    EXPECT_TRUE(jxtest::WaitFor(
        "the device's loss told", [&] { return !Shown().empty(); }, {}, [] { JxPumpMessages(); }));
    after = Entries(w, CCaptureDlg::kVideoDeviceId);
    previewing = dialog.IsPreviewing() && dialog.Controller() != nullptr;
    Click(w, IDCANCEL);
  }});
  EXPECT_EQ(before, (std::vector<std::string>{"Simulated Lost Camera (USB - DShow) *", "Simulated Camera (USB - DShow)"}));
  EXPECT_EQ(Shown(), std::vector<std::string>{"There is no capture device.\nPlease check the connection!"});
  EXPECT_EQ(after, std::vector<std::string>{"Simulated Camera (USB - DShow) *"});
  EXPECT_TRUE(previewing) << "the remaining device shows its picture";
}

}  // namespace
}  // namespace capturedlgtest
