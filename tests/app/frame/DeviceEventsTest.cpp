// Device changes and AutoPlay events as they reach the main frame: volumes
// that come and go (found in the mount table by the frame's own watcher),
// the AutoPlay server's calls, the burning offer, the camcorder, the switch
// from the record screen, and the explorer leaving a volume that is gone.
#include <string>

#include "../document/DocShell.h"
#include "app/application/AutoPlayServer.h"
#include "app/frame/bars/CJXGUIToolBar.h"
#include "app/frame/CMainFrame.h"
#include "app/frame/DeviceEvents.h"
#include "app/frame/WorkScreens.h"
#include "core/settings/ShellHelpers.h"
#include "core/system/Requesters.h"
#include "platform/ui/UiTest.h"
#include "platform/win/Volumes.h"
#include "support/TestSupport.h"

namespace {

class DeviceEvents : public doctest::DocShell {
 protected:
  void SetUp() override {
    DocShell::SetUp();
    ::SetActiveWindow(main->m_hWnd);
    main->SendMessage(WM_ACTIVATEAPP, TRUE, 0);
  }
  void TearDown() override {
    for (const std::string& root : volumes_) JxRemoveSimulatedVolume(root);
    SetExplorerDeviceBridge({});
    DocShell::TearDown();
  }
  // A disc put in: a simulated volume the watcher finds at its next look.
  std::string InsertDisc(const std::string& name) {
    const auto root = jxtest::ScratchDir(name);
    JxSimulatedVolume volume;
    volume.root = root.string();
    volume.label = name;
    JxAddSimulatedVolume(volume);
    volumes_.push_back(volume.root);
    main->SendMessage(WM_TIMER, kFrameTimerPoll, 0);
    return volume.root;
  }
  void EjectDisc(const std::string& root) {
    JxRemoveSimulatedVolume(root);
    main->SendMessage(WM_TIMER, kFrameTimerPoll, 0);
  }
  // Posted commands of the frame that are waiting, taken off the queue.
  std::vector<UINT> PostedCommands() {
    std::vector<UINT> ids;
    MSG msg;
    while (::PeekMessage(&msg, main->m_hWnd, WM_COMMAND, WM_COMMAND, PM_REMOVE)) ids.push_back(LOWORD(msg.wParam));
    return ids;
  }
  std::vector<std::string> volumes_;
};

TEST_F(DeviceEvents, AVolumeThatComesAndGoesMovesTheState) {
  const std::string root = InsertDisc("holiday-dvd");
  EXPECT_EQ(kDeviceMediaArrived, main->GetDeviceEventState());
  const DWORD mask = main->GetDeviceUnitMask();
  EXPECT_EQ(mask, DriveLetterToUnitMask((root + "/VIDEO_TS").c_str()));
  EXPECT_NE(0u, mask);
  EXPECT_EQ(root + "/", FormatDriveRoot(mask));
  EjectDisc(root);
  EXPECT_EQ(kDeviceEventsNone, main->GetDeviceEventState());
  EXPECT_EQ(mask, main->GetDeviceUnitMask());  // kept until the next arrival
}

TEST_F(DeviceEvents, UnitMasksOfDriveLetters) {
  EXPECT_EQ(0u, DriveLetterToUnitMask(nullptr));
  EXPECT_EQ(1u, DriveLetterToUnitMask("a:"));
  EXPECT_EQ(8u, DriveLetterToUnitMask("D:\\"));
  EXPECT_EQ(8u, DriveLetterToUnitMask("d:"));
  EXPECT_EQ(16u, DriveLetterToUnitMask("E:\\"));
  // The highest bit names the drive.
  EXPECT_EQ(FormatDriveRoot(0x10), FormatDriveRoot(0x18));
}

TEST_F(DeviceEvents, AnAutoplayCallAloneCountsAsAnArrival) {
  // Pictures on E: with nothing before: E: arrived, then the state ends at 0.
  EXPECT_EQ(S_FALSE, AutoplayAllowAutoPlay("E:\\", 0x80));
  EXPECT_EQ(16u, main->GetDeviceUnitMask());
  EXPECT_EQ(kDeviceEventsNone, main->GetDeviceEventState());
}

TEST_F(DeviceEvents, VolumeEventsLeaveTheRecordScreenOnlyWithTheProgramInFront) {
  struct Case {
    const char* what;
    DWORD content;
    bool active;
    HRESULT answer;
    int screen;
  } cases[] = {
      {"pictures, program in front", 0x80, true, S_FALSE, kWorkModeEdit},
      {"pictures, another program in front", 0x80, false, S_OK, kWorkModeRecord},
      {"video files never switch", 0x200, true, S_OK, kWorkModeRecord},
      {"a DVD movie", 0x8, true, S_FALSE, kWorkModeEdit},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    main->SetWorkMode(kWorkModeRecord, 0);
    main->SendMessage(WM_ACTIVATEAPP, c.active, 0);
    ::SetActiveWindow(c.active ? main->m_hWnd : nullptr);
    InsertDisc(std::string("disc-") + std::to_string(&c - cases));
    EXPECT_EQ(c.answer, AutoplayAllowAutoPlay(volumes_.back().c_str(), c.content));
    EXPECT_EQ(c.screen, main->GetWorkMode());
  }
}

TEST_F(DeviceEvents, AWritableDiscOffersToBurn) {
  ScriptedRequesters requesters;
  struct Case {
    int answer;
    int screen;
  } cases[] = {{2, kWorkModeEdit}, {1, kWorkModeEdit}};  // Ignore; Burn (no disc maker: back to edit)
  for (const Case& c : cases) {
    main->SetWorkMode(kWorkModeEdit, 0);
    requesters.Clear();
    requesters.QueueAnswer(c.answer);
    InsertDisc("blank-" + std::to_string(c.answer));
    EXPECT_EQ(S_FALSE, AutoplayAllowAutoPlay(volumes_.back().c_str(), 0x10));
    EXPECT_TRUE(requesters.Shown().empty());  // posted: asked from the loop
    app->Pump();
    ASSERT_EQ(1u, requesters.Shown().size());
    EXPECT_NE(std::string::npos, requesters.Shown()[0].text.find("writable medium"));
    EXPECT_EQ(c.screen, main->GetWorkMode());
  }
  // In the burn screen the disc maker takes the disc with the disc type's flags.
  static ProjektInfo* s_taken = nullptr;
  DiscMakerBridge bridge;
  bridge.show = [](ProjektInfo*) { return true; };
  bridge.showLayout = [](ProjektInfo* p, DWORD) {
    s_taken = p;
    return 1;
  };
  DiscMakerBridge before = SetDiscMakerBridge(bridge);
  ProjektInfo* movie = NewMovie();
  main->SetWorkMode(kWorkModeBurn, 1);
  ASSERT_EQ(kWorkModeBurn, main->GetWorkMode());
  requesters.Clear();
  InsertDisc("blank-burn");
  AutoplayAllowAutoPlay(volumes_.back().c_str(), 0x20);
  app->Pump();
  EXPECT_TRUE(requesters.Shown().empty());
  EXPECT_EQ(movie, s_taken);
  EXPECT_EQ(0x18u, main->GetLastDiscMakerFlags());  // DVD
  SetDiscMakerBridge(before);
}

TEST_F(DeviceEvents, ACamcorderStartsTheCaptureUnlessOneRuns) {
  EXPECT_EQ(S_OK, AutoplayHandleEvent("camcorder-1"));
  EXPECT_EQ(std::vector<UINT>{kCommandDvCapture}, PostedCommands());
  main->SetCaptureBusy(true);
  AutoplayHandleEvent("camcorder-1");
  EXPECT_TRUE(PostedCommands().empty());
  main->SetCaptureBusy(false);
  // Another program in front: nothing.
  ::SetActiveWindow(nullptr);
  AutoplayHandleEvent("camcorder-1");
  EXPECT_TRUE(PostedCommands().empty());
}

TEST_F(DeviceEvents, SuspendedEventsOnlyReachTheExplorer) {
  static int explorerEvents = 0;
  explorerEvents = 0;
  ExplorerDeviceBridge bridge;
  bridge.deviceChange = [](WPARAM, LPARAM) { ++explorerEvents; };
  SetExplorerDeviceBridge(bridge);
  main->SuspendDeviceEvents();
  InsertDisc("while-burning");
  EXPECT_EQ(1, explorerEvents);
  EXPECT_EQ(kDeviceEventsSuspended, main->GetDeviceEventState());
  EXPECT_EQ(S_OK, AutoplayAllowAutoPlay(volumes_.back().c_str(), 0x80));
  EXPECT_EQ(kDeviceEventsSuspended, main->GetDeviceEventState());
  main->ResumeDeviceEvents();
  EXPECT_EQ(kDeviceEventsNone, main->GetDeviceEventState());
}

TEST_F(DeviceEvents, TheExplorerLeavesAVolumeThatIsGone) {
  static std::string s_location, s_movedTo;
  static int s_moves = 0;
  s_movedTo.clear();
  s_moves = 0;
  ShellHelperServices helpers = ShellHelperServiceSlot().Get();
  helpers.explorerCurrentPath = [] { return s_location; };
  ShellHelperServices savedHelpers = SetShellHelperServices(helpers);
  ExplorerDeviceBridge bridge;
  bridge.browseTo = [](const char* folder) {
    s_movedTo = folder;
    ++s_moves;
  };
  SetExplorerDeviceBridge(bridge);
  const std::string shown = InsertDisc("card");
  const std::string other = InsertDisc("other-card");
  s_location = shown + "/DCIM";
  EjectDisc(other);  // another volume: the explorer stays
  EXPECT_EQ(0, s_moves);
  EjectDisc(shown);
  EXPECT_EQ(1, s_moves);
  EXPECT_EQ(kDeviceEventsNone, main->GetDeviceEventState());
  SetShellHelperServices(savedHelpers);
}

TEST_F(DeviceEvents, TheTitleShowsOnTheToolBar) {
  main->SetWindowText("Holiday 2026 - Reelcraft");
  char text[128] = {};
  // The top tool dialog's caption.
  HWND bar = FindDescendantWindow(main->m_hWnd, kMainToolBarId);
  ASSERT_NE(bar, nullptr);
  ::GetWindowText(::GetWindow(bar, GW_CHILD), text, sizeof text);
  EXPECT_STREQ("Holiday 2026 - Reelcraft", text);
}

}  // namespace

namespace {

// A list that selects all of its own items.
class SelectingList : public CWnd {
 public:
  int selected = 0;

 protected:
  void OnSelectAll() { ++selected; }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(SelectingList, CWnd)
  ON_COMMAND(kCommandSelectAll, OnSelectAll)
END_MESSAGE_MAP()

TEST_F(DeviceEvents, SelectAllGoesToTheFocusedWindowThatTakesIt) {
  SelectingList list;
  ASSERT_TRUE(list.Create(nullptr, "list", WS_CHILD | WS_VISIBLE, RECT{10, 60, 200, 200}, main, 4711));
  CWnd plain;
  ASSERT_TRUE(plain.Create(nullptr, "item", WS_CHILD | WS_VISIBLE, RECT{0, 0, 50, 20}, &list, 4712));
  plain.SetFocus();
  main->SendMessage(WM_COMMAND, kCommandSelectAll, 0);
  EXPECT_EQ(1, list.selected);
  list.DestroyWindow();
}

}  // namespace
