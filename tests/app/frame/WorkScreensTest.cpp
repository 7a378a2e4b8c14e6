// The work screens through the screen buttons' commands: the check marks
// follow the screen, record and edit mark and clear the active movie, the
// burn screen without a disc maker falls back, and the globals answer
// without a frame.
#include "../document/DocShell.h"
#include "app/frame/CMainFrame.h"
#include "app/frame/MainFrameAccess.h"
#include "app/frame/WorkScreens.h"
#include "app/services/CaptureCommandServices.h"
#include "capture/dvrecord/DVRecordServices.h"
#include "platform/mfc/WinApp.h"
#include "records/Projekt.h"

namespace {

class WorkScreens : public doctest::DocShell {
 protected:
  // The check marks the update pass gives the three screen commands.
  std::vector<int> Checks() {
    std::vector<int> checks;
    for (UINT id = ID_WORKSCREEN_FIRST; id < ID_WORKSCREEN_FIRST + 3; ++id) {
      struct Probe : CCmdUI {
        int check = -1;
        void Enable(BOOL) override {}
        void SetCheck(int n) override { check = n; }
        void SetRadio(BOOL) override {}
        void SetText(LPCTSTR) override {}
      } probe;
      probe.m_nID = id;
      probe.DoUpdate(main, FALSE);
      checks.push_back(probe.check);
    }
    return checks;
  }
};

TEST_F(WorkScreens, ScreenButtonsSwitchAndCheckExactlyOne) {
  ProjektInfo* movie = NewMovie();
  ASSERT_NE(nullptr, movie);
  EXPECT_EQ(-1, main->GetWorkMode());
  Command(ID_WORKSCREEN_FIRST + kWorkModeRecord);
  EXPECT_EQ(kWorkModeRecord, GetWorkMode());
  EXPECT_NE(0u, movie->pi_Flags & PF_RECORD_SCREEN);
  EXPECT_EQ((std::vector<int>{1, 0, 0}), Checks());
  Command(ID_WORKSCREEN_FIRST + kWorkModeEdit);
  EXPECT_EQ(kWorkModeEdit, GetWorkMode());
  EXPECT_EQ(0u, movie->pi_Flags & PF_RECORD_SCREEN);
  EXPECT_EQ((std::vector<int>{0, 1, 0}), Checks());
  // The button of the current screen changes nothing.
  movie->pi_Flags |= PF_RECORD_SCREEN;
  Command(ID_WORKSCREEN_FIRST + kWorkModeEdit);
  EXPECT_NE(0u, movie->pi_Flags & PF_RECORD_SCREEN);
}

TEST_F(WorkScreens, BurnScreenNeedsTheDiscMaker) {
  Command(ID_WORKSCREEN_FIRST + kWorkModeEdit);
  Command(ID_WORKSCREEN_FIRST + kWorkModeBurn);
  EXPECT_EQ(kWorkModeEdit, GetWorkMode());  // back where it was
  static int shown = 0, hidden = 0;
  shown = hidden = 0;
  DiscMakerBridge bridge;
  bridge.show = [](ProjektInfo*) { return ++shown > 0; };
  bridge.hide = [] { ++hidden; };
  DiscMakerBridge before = SetDiscMakerBridge(bridge);
  Command(ID_WORKSCREEN_FIRST + kWorkModeBurn);
  EXPECT_EQ(kWorkModeBurn, GetWorkMode());
  EXPECT_EQ(1, shown);
  EXPECT_EQ((std::vector<int>{0, 0, 1}), Checks());
  Command(ID_WORKSCREEN_FIRST + kWorkModeRecord);
  EXPECT_EQ(1, hidden);  // leaving the burn screen hides the disc maker
  SetDiscMakerBridge(before);
}

TEST_F(WorkScreens, TheBurnEntriesOpenTheDiscMakersLayoutWithTheirStartFlags) {
  static std::vector<DWORD> layouts;
  static int shown = 0;
  layouts.clear();
  shown = 0;
  DiscMakerBridge bridge;
  bridge.show = [](ProjektInfo*) { return ++shown > 0; };
  bridge.showLayout = [](ProjektInfo* projekt, DWORD flags) {
    layouts.push_back(flags);
    return projekt ? 7 : 0;
  };
  DiscMakerBridge before = SetDiscMakerBridge(bridge);
  // Without a movie the screen changes, the disc maker is not asked.
  Command(ID_WORKSCREEN_FIRST + kWorkModeEdit);
  EXPECT_EQ(0, main->ShowBurnScreenWithFlags(776, 0));
  EXPECT_EQ(kWorkModeBurn, GetWorkMode());
  EXPECT_TRUE(layouts.empty());
  ASSERT_NE(nullptr, NewMovie());
  Command(ID_WORKSCREEN_FIRST + kWorkModeEdit);
  EXPECT_EQ(7, main->ShowBurnScreenWithFlags(777, 0));
  EXPECT_EQ(0, shown) << "no normal switch";
  // The document's entries (its commands 34291 and 34292) switch as the burn
  // button does, then open the layout.
  Command(ID_WORKSCREEN_FIRST + kWorkModeEdit);
  Command(34291);
  EXPECT_EQ(1, shown);
  Command(34292);
  EXPECT_EQ(1, shown) << "already in the burn screen";
  EXPECT_EQ(kWorkModeBurn, GetWorkMode());
  EXPECT_EQ(layouts, (std::vector<DWORD>{777, 536, 8192}));
  SetDiscMakerBridge(before);
}

TEST_F(WorkScreens, ARecordingToBurnOpensTheBurnScreenWithTheFlagsOfTheOpenMovies) {
  static std::vector<DWORD> layouts;
  layouts.clear();
  DiscMakerBridge bridge;
  bridge.showLayout = [](ProjektInfo*, DWORD flags) {
    layouts.push_back(flags);
    return 1;
  };
  DiscMakerBridge before = SetDiscMakerBridge(bridge);
  const DVRecordServices saved = DVRecordServiceSlot().Get();
  InstallCaptureCommandServices();
  ASSERT_NE(nullptr, NewMovie());
  Command(ID_WORKSCREEN_FIRST + kWorkModeEdit);
  dvrecord::BeginBurnAfterRecording();
  EXPECT_EQ(kWorkModeBurn, GetWorkMode());
  ASSERT_NE(nullptr, NewMovie());
  dvrecord::BeginBurnAfterRecording();
  EXPECT_EQ(layouts, (std::vector<DWORD>{777, 776}));
  DVRecordServiceSlot().Exchange(saved);
  SetDiscMakerBridge(before);
}

TEST_F(WorkScreens, GlobalsOutsideTheirRange) {
  EXPECT_FALSE(SetWorkMode(3, 1));
  EXPECT_FALSE(SetWorkMode(-1, 0));
  EXPECT_TRUE(SetWorkMode(kWorkModeRecord, 0));  // stored only
  EXPECT_EQ(kWorkModeRecord, GetWorkMode());
  main->DestroyWindow();
  main = nullptr;
  EXPECT_EQ(0, GetWorkMode());
  EXPECT_FALSE(SetWorkMode(kWorkModeEdit, 1));
}

}  // namespace
