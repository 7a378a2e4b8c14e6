// Layout windows driven the way the program drives them: layout switches,
// the system menu's maximise and restore, closing, dragging, a display
// change, size limits, and windows the manager makes on demand.
#include "LayoutTestSupport.h"

#include "platform/mfc/FrameWnd.h"

#include <cstring>

namespace layout_test {
namespace {

// Drives a manager and its windows through messages, Win32 calls and the layout functions, then
// checks visibility, place and stored records. Build writes this skin, makes the manager and
// registers the windows, main frame first, before StartUp runs the first update; cases that need
// another skin or a built-in table do their own set-up. Moves of a window flow back into the
// layout records, so several cases compare the place on screen with the stored one. Windows made
// on demand belong to the manager, and global counters follow their creation and deletion.
const std::string kSkin = R"(
[LAYOUT]
count = 3
0 = Edit
1 = Burn
2 = Capture

[LAYOUT:EDIT]
number = LAYOUT_NUM_EDIT
flags = LAYOUT_WINDOW_VISIBLE_MAINFRAME|LAYOUT_WINDOW_VISIBLE_VIDEO|LAYOUT_WINDOW_VISIBLE_EXPLORER|LAYOUT_WINDOW_VISIBLE_PROJECT|LAYOUT_WINDOW_VISIBLE_CLIPHOLDER
options = LAYOUT_OPT_EMBEDDED
allowedWindows = LAYOUT_WINDOW_VISIBLE_VIDEO|LAYOUT_WINDOW_VISIBLE_EXPLORER|LAYOUT_WINDOW_VISIBLE_PROJECT|LAYOUT_WINDOW_VISIBLE_CLIPHOLDER
defaultFocus = LAYOUT_WINDOW_VISIBLE_PROJECT

[LAYOUT:BURN]
number = LAYOUT_NUM_BURN
flags = LAYOUT_WINDOW_VISIBLE_MAINFRAME|LAYOUT_WINDOW_VISIBLE_VIDEO|LAYOUT_WINDOW_VISIBLE_BURN
options = LAYOUT_OPT_EMBEDDED|LAYOUT_OPT_READ_ONLY

[LAYOUT:CAPTURE]
number = LAYOUT_NUM_IMPORT
flags = LAYOUT_WINDOW_VISIBLE_MAINFRAME|LAYOUT_WINDOW_VISIBLE_VIDEO|LAYOUT_WINDOW_VISIBLE_IMPORT|LAYOUT_WINDOW_VISIBLE_VIP_SELECT
options = LAYOUT_OPT_FREE

[LAYOUT:GLOBAL:EXPLORER]
minSize = 200, 100
maxSize = 400, 300

[LAYOUT:EDIT:IMPORT]
flags = LAYOUT_WND_FLAG_DESTROY_INVISIBLE

)" + kFrameFillsWorkArea + R"(
[LAYOUT:GLOBAL:VIDEO]
flags = LAYOUT_WND_FLAG_LINK_POS_SAME_TYPE
defaultPosition = 0, 0, 360, 288
)" + kVideoTopRightRule;

// A window whose own procedure hides it on close, as the program's dialogs do.
class HidesOnClose : public CWnd {
 public:
  // Swallowing WM_CLOSE keeps the default handling from destroying the window. Nothing here hides
  // it; that is left to the layout base it is joined with in ClosableVideoWnd.
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_CLOSE) return 0;
    return CWnd::WindowProc(message, wParam, lParam);
  }
};
class ClosableVideoWnd : public CLayoutWndTmpl<HidesOnClose, CGraphicsLayoutWindowBase> {};

// Windows the manager makes when a layout shows them.
int g_created = 0;
// Both counters are shared by all the on-demand classes and outlive a single test, so a test that
// reads them has to zero them first.
int g_deleted = 0;
// The id is a template parameter so that Make can be a plain function without arguments, which is
// what RegisterWindowClass is given.
template <_tLayoutWndID Id>
class OnDemandWnd : public CLayoutWndTmpl<CWnd, CLayoutWnd> {
 public:
  ~OnDemandWnd() override { ++g_deleted; }
  // Make only allocates the object; the window itself comes into being here. It is created without
  // WS_VISIBLE, so it stays hidden until the layout shows it. On failure 0 is returned before the
  // object is registered or counted.
  int CreateLayoutWindow() override {
    if (!CreateEx(0, AfxRegisterWndClass(0), "on demand", WS_POPUP, 10, 10, 200, 100, nullptr, nullptr)) return 0;
    InitLayoutWnd(nullptr, Id, nullptr);
    ++g_created;
    return 1;
  }
  static CLayoutWnd* Make() { return new OnDemandWnd<Id>(); }
};

class LayoutWindowTest : public LayoutFixture {
 protected:
  // The skin must be on disk before the manager reads it, and the frame must be registered first,
  // because AddWindow makes later windows children of a frame it can find. The burn window is
  // registered although Edit does not show it, so that tests can check it stays hidden. The
  // pointers kept here do not own the windows; the fixture's list does.
  void Build() {
    WriteSkin(kSkin);
    MakeManager(LAYOUT_NUM_EDIT);
    frame = AddWindow(LAYOUT_WINDOW_VISIBLE_MAINFRAME);
    video = AddWindow<ClosableVideoWnd>(LAYOUT_WINDOW_VISIBLE_VIDEO);
    explorer = AddWindow(LAYOUT_WINDOW_VISIBLE_EXPLORER);
    project = AddWindow(LAYOUT_WINDOW_VISIBLE_PROJECT);
    burn = AddWindow(LAYOUT_WINDOW_VISIBLE_BURN);
    StartUp();
  }
  TestWnd* frame = nullptr;
  ClosableVideoWnd* video = nullptr;
  TestWnd* explorer = nullptr;
  TestWnd* project = nullptr;
  TestWnd* burn = nullptr;
};

TEST_F(LayoutWindowTest, SwitchingShowsTheWindowsOfTheNewLayoutOnly) {
  Build();
  EXPECT_TRUE(Visible(video));
  EXPECT_TRUE(Visible(project));
  EXPECT_FALSE(Visible(burn));
  EXPECT_EQ(0, SwitchToLayout(LAYOUT_NUM_EDIT));  // already current
  // A failed switch returns 0 and leaves the current layout alone, as the next check confirms.
  EXPECT_EQ(0, SwitchToLayout(LAYOUT_NUM_MAX_ARRANGER));  // no such layout
  EXPECT_EQ(LAYOUT_NUM_EDIT, GetCurrentLayoutId());
  EXPECT_EQ(1, SwitchToLayout(LAYOUT_NUM_BURN));
  EXPECT_EQ(LAYOUT_NUM_BURN, GetCurrentLayoutId());
  EXPECT_EQ(LAYOUT_NUM_EDIT, manager->m_previousLayoutId);
  EXPECT_TRUE(Visible(frame));
  EXPECT_TRUE(Visible(video));
  EXPECT_TRUE(Visible(burn));
  EXPECT_FALSE(Visible(project));
  EXPECT_FALSE(Visible(explorer));
  // Back in "Edit" the project windows' default focus goes to the main frame.
  EXPECT_EQ(1, SwitchToLayout(LAYOUT_NUM_EDIT));
  EXPECT_EQ(frame->GetLayoutHwnd(), GetFocus());
  EXPECT_FALSE(Visible(burn));
}

TEST_F(LayoutWindowTest, AnUnchangedUpdateWithoutForceDoesNothing) {
  Build();
  int before = explorer->kindChanges;
  // The third argument carries the update flags. With 0 and the same mask and options there is no
  // reason to arrange anew, so the explorer is not told of a layout change.
  manager->UpdateLayout(manager->GetCurrentMask(), manager->GetCurrentOptions(), 0, 0, 0);
  EXPECT_EQ(before, explorer->kindChanges);
  // A refresh forces the update even though nothing changed, and each window hears of it exactly
  // once. The depth must be back at 0, or the update lock would still be held.
  EXPECT_EQ(0, RefreshCurrentLayout());  // the nesting depth after it
  EXPECT_EQ(before + 1, explorer->kindChanges);
  EXPECT_EQ(0, CLayoutWndManager::CUpdateLayoutLock::GetDepth());
}

TEST_F(LayoutWindowTest, AWindowCannotShowItselfOutsideItsLayout) {
  Build();
  ShowWindow(burn->GetLayoutHwnd(), SW_SHOW);
  EXPECT_FALSE(Visible(burn));
  // SWP_SHOWWINDOW makes a window visible without a ShowWindow call, so this second route has to
  // be refused as well.
  SetWindowPos(burn->GetLayoutHwnd(), nullptr, 0, 0, 0, 0, SWP_SHOWWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER);
  EXPECT_FALSE(Visible(burn));
  // A window of the layout hides and shows itself freely.
  ShowWindow(project->GetLayoutHwnd(), SW_HIDE);
  EXPECT_FALSE(Visible(project));
  ShowWindow(project->GetLayoutHwnd(), SW_SHOW);
  EXPECT_TRUE(Visible(project));
}

// An id of 0 has no bit in any mask, so a plain mask test would count such a window as outside
// every layout and hide it. The manager has to leave it alone instead. The style is passed
// explicitly because AddWindow's default style does not include WS_VISIBLE.
TEST_F(LayoutWindowTest, AWindowWithIdZeroIsNeverHiddenByTheMask) {
  Build();
  TestWnd* plain = AddWindow(0, WS_CHILD | WS_VISIBLE, "plain");
  EXPECT_TRUE(Visible(plain));
  EXPECT_EQ(1, SwitchToLayout(LAYOUT_NUM_BURN));
  EXPECT_TRUE(Visible(plain));
}

TEST_F(LayoutWindowTest, TheSystemMenuMaximisesAndRestoresThroughTheLayout) {
  Build();
  ExpectRectEq({656, 8, 1016, 296}, ClientOnScreen(video), "placed");
  SendMessage(video->GetLayoutHwnd(), WM_SYSCOMMAND, SC_MAXIMIZE, 0);
  EXPECT_TRUE(video->IsLayoutMaximized());
  EXPECT_EQ(LAYOUT_WINDOW_VISIBLE_VIDEO, manager->GetMaximizedMask());
  ExpectRectEq({0, 0, 1024, 728}, ClientOnScreen(video), "the work area");
  // While maximised, moves are not reported to the layout.
  _tLayoutWindowInfo info;
  // The stored rectangle is what a restore goes back to. If this move were recorded, SC_RESTORE
  // below would put the window at 5, 5 instead of 656, 8.
  MoveWindow(video->GetLayoutHwnd(), 5, 5, 300, 200, TRUE);
  ASSERT_TRUE(manager->GetCurrentLayout()->GetWindowInfo(LAYOUT_WINDOW_VISIBLE_VIDEO, &info));
  ExpectRectEq({656, 8, 1016, 296}, info.position, "stored");
  SendMessage(video->GetLayoutHwnd(), WM_SYSCOMMAND, SC_RESTORE, 0);
  EXPECT_FALSE(video->IsLayoutMaximized());
  EXPECT_EQ(0u, manager->GetMaximizedMask());
  ExpectRectEq({656, 8, 1016, 296}, ClientOnScreen(video), "restored");
}

TEST_F(LayoutWindowTest, AMaximisedMainFrameIsNotPlacedByItsRulesButTheOthersAre) {
  Build();
  // This move is reported to the layout, so the frame's stored place is 800 wide when it is
  // maximised. The video rule then gives a right edge of 800 - 8 = 792 and a left edge of 792 -
  // 360 = 432, although the frame covers 1024 pixels on screen.
  MoveWindow(frame->GetLayoutHwnd(), 0, 0, 800, 600, TRUE);
  manager->UpdateLayout(manager->GetCurrentMask(), manager->GetCurrentOptions(), kLayoutUpdateForce,
                        LAYOUT_WINDOW_VISIBLE_MAINFRAME, 0);
  EXPECT_GT(frame->maximizedCalls, 0);
  EXPECT_TRUE(frame->IsLayoutMaximized());
  ExpectRectEq({0, 0, 1024, 728}, ClientOnScreen(frame), "maximised, not by its rules");
  // The video monitor is still placed by its rule, against the frame's place
  // in the layout (800 pixels wide when it was maximised).
  ExpectRectEq({432, 8, 792, 296}, ClientOnScreen(video), "placed");
}

TEST_F(LayoutWindowTest, ClosingHidesTheWindowThroughTheLayout) {
  Build();
  SendMessage(video->GetLayoutHwnd(), WM_CLOSE, 0, 0);
  // Closing must hide the window, not destroy it; the checks below still use its handle, hence the
  // ASSERT.
  ASSERT_TRUE(IsWindow(video->GetLayoutHwnd()));
  EXPECT_FALSE(Visible(video));
  EXPECT_EQ(0u, GetCurrentLayoutMask() & LAYOUT_WINDOW_VISIBLE_VIDEO);
  // The toggle works because Edit lists the video window in allowedWindows. It brings back the
  // same window object that the close had hidden.
  video->ToggleLayoutVisibility();
  EXPECT_TRUE(Visible(video));
  // The burn window is not among the windows "Edit" lets toggle themselves.
  burn->ToggleLayoutVisibility();
  EXPECT_FALSE(Visible(burn));
  EXPECT_EQ(0u, GetCurrentLayoutMask() & LAYOUT_WINDOW_VISIBLE_BURN);
}

TEST_F(LayoutWindowTest, HidingAWindowMarkedToForceFreeTurnsTheLayoutFree) {
  std::string skin = kSkin;
  const std::string list = "count = 3\n0 = Edit\n1 = Burn\n2 = Capture\n";
  // The count has to grow along with the list, and the searched text must match kSkin exactly: if
  // it is not found, replace throws. EditFree shares its number with Edit and differs in its
  // options, which makes it the free counterpart to change to.
  skin.replace(skin.find(list), list.size(), "count = 4\n0 = Edit\n1 = Burn\n2 = Capture\n3 = EditFree\n");
  WriteSkin(skin + R"(
[LAYOUT:EDITFREE]
number = LAYOUT_NUM_EDIT
flags = LAYOUT_WINDOW_VISIBLE_MAINFRAME|LAYOUT_WINDOW_VISIBLE_VIDEO
options = LAYOUT_OPT_FREE

[LAYOUT:EDIT:PROJECT]
flags = LAYOUT_WND_FLAG_INVISIBLE_FORCE_FREE_LAYOUT
)");
  MakeManager(LAYOUT_NUM_EDIT);
  frame = AddWindow(LAYOUT_WINDOW_VISIBLE_MAINFRAME);
  video = AddWindow<ClosableVideoWnd>(LAYOUT_WINDOW_VISIBLE_VIDEO);
  project = AddWindow(LAYOUT_WINDOW_VISIBLE_PROJECT);
  StartUp();
  ASSERT_STREQ("Edit", manager->GetCurrentLayout()->GetName());
  // Hiding the project window would normally just clear its bit in the mask. Its flag in Edit
  // makes the manager go over to the free layout of the same number, where the video window gets a
  // caption and a system menu.
  project->ToggleLayoutVisibility();
  EXPECT_STREQ("EditFree", manager->GetCurrentLayout()->GetName());
  EXPECT_FALSE(Visible(project));
  LONG style = GetWindowLong(video->GetLayoutHwnd(), GWL_STYLE);
  EXPECT_TRUE(style & WS_CAPTION);
  EXPECT_TRUE(style & WS_SYSMENU);
}

TEST_F(LayoutWindowTest, DraggingReportsTheNewPlaceToTheLayoutsThatShareIt) {
  Build();
  // Stands in for a drag by the user. The frame lies at the origin, so the child's coordinates
  // equal those on the screen: 100 + 360 = 460 and 120 + 288 = 408.
  MoveWindow(video->GetLayoutHwnd(), 100, 120, 360, 288, TRUE);
  _tLayoutWindowInfo info;
  ASSERT_TRUE(manager->GetCurrentLayout()->GetWindowInfo(LAYOUT_WINDOW_VISIBLE_VIDEO, &info));
  ExpectRectEq({100, 120, 460, 408}, info.position, "current layout");
  // "Burn" uses the same calculator: the position goes there too, with the
  // size "Burn" had (its default).
  ASSERT_TRUE(manager->FindLayout(LAYOUT_NUM_BURN)->GetWindowInfo(LAYOUT_WINDOW_VISIBLE_VIDEO, &info));
  ExpectRectEq({100, 120, 460, 408}, info.position, "linked layout");
  // "Capture" arranges free windows: not linked.
  ASSERT_TRUE(manager->FindLayout(LAYOUT_NUM_IMPORT)->GetWindowInfo(LAYOUT_WINDOW_VISIBLE_VIDEO, &info));
  EXPECT_TRUE(IsLayoutRectEmpty(info.position));
  // While the layout restyles a window, nothing is reported.
  EnableLayoutTracking(0);
  MoveWindow(video->GetLayoutHwnd(), 300, 300, 360, 288, TRUE);
  ASSERT_TRUE(manager->GetCurrentLayout()->GetWindowInfo(LAYOUT_WINDOW_VISIBLE_VIDEO, &info));
  ExpectRectEq({100, 120, 460, 408}, info.position, "not tracking");
  EXPECT_EQ(0, EnableLayoutTracking(1));
}

// Layouts that share a window's place: "EditFree" has the same number as
// "Edit" but the other calculator, "Burn" the same calculator, "Capture" is a
// user layout that links skip.
const std::string kLinkSkin = R"(
[LAYOUT]
count = 4
0 = Edit
1 = EditFree
2 = Burn
3 = Capture

[LAYOUT:EDIT]
number = LAYOUT_NUM_EDIT
flags = LAYOUT_WINDOW_VISIBLE_MAINFRAME|LAYOUT_WINDOW_VISIBLE_VIDEO
options = LAYOUT_OPT_EMBEDDED|LAYOUT_OPT_ACTUAL_SET

[LAYOUT:EDITFREE]
number = LAYOUT_NUM_EDIT
options = LAYOUT_OPT_FREE

[LAYOUT:BURN]
number = LAYOUT_NUM_BURN
options = LAYOUT_OPT_EMBEDDED

[LAYOUT:CAPTURE]
number = LAYOUT_NUM_IMPORT
options = LAYOUT_OPT_EMBEDDED|LAYOUT_OPT_USER

[LAYOUT:GLOBAL:VIDEO]
defaultPosition = 0, 0, 360, 288
)";

TEST_F(LayoutWindowTest, AReportedPlaceGoesToTheLayoutsItsFlagsLink) {
  // The second monitor begins at x = 1024, which lets the monitor link be told apart from the
  // position link.
  JxSetScreens({RECT{0, 0, 1024, 768}, RECT{1024, 0, 2048, 768}});
  const RECT reported{1100, 100, 1400, 300};  // on the second monitor, 300 × 200
  const RECT none{};
  // Each row names the link flags and the rectangles expected in EditFree and Burn. A size link
  // takes 300 by 200 and keeps the default origin, giving 0, 0, 300, 200. A position link takes
  // 1100, 100 and keeps the default size of 360 by 288, giving 1460, 388 as the far corner. A
  // monitor link only shifts the default rectangle onto the reported monitor, from 0 to 1024. An
  // empty rectangle means the layout was not touched.
  struct Case {
    uint32_t flags;
    RECT editFree, burn;
  } cases[] = {
      {LAYOUT_WND_FLAG_LINK_SIZE_SAME_NUMBER, {0, 0, 300, 200}, none},
      {LAYOUT_WND_FLAG_LINK_POS_SAME_TYPE, none, {1100, 100, 1460, 388}},
      {LAYOUT_WND_FLAG_LINK_SIZE_SAME_TYPE, none, {0, 0, 300, 200}},
      {LAYOUT_WND_FLAG_LINK_MONITOR_SAME_TYPE, none, {1024, 0, 1384, 288}},
      {0, none, none},
  };
  // Every row gets a new manager and new windows, because a reported place stays in the layouts
  // and would show up in the next row.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags);
    WriteSkin(kLinkSkin);
    MakeManager(LAYOUT_NUM_EDIT);
    AddWindow(LAYOUT_WINDOW_VISIBLE_MAINFRAME);
    AddWindow(LAYOUT_WINDOW_VISIBLE_VIDEO);
    // The flags are set on the current layout's record: the layout that receives the report
    // decides which others it is passed on to.
    manager->GetCurrentLayout()->SetWindowFlags(LAYOUT_WINDOW_VISIBLE_VIDEO, c.flags);
    ReportLayoutWndRect(LAYOUT_WINDOW_VISIBLE_VIDEO, &reported, 0);
    // Looks the layout up by name because Edit and EditFree share one number, so a search by
    // number cannot single out EditFree.
    auto positionIn = [&](const char* name) {
      for (CLayout* l = manager->GetFirstLayout(); l; l = manager->GetNextLayout(l)) {
        _tLayoutWindowInfo info;
        if (strcmp(l->GetName(), name) == 0 && l->GetWindowInfo(LAYOUT_WINDOW_VISIBLE_VIDEO, &info))
          return info.position;
      }
      // Equals none of the expected rectangles, so a layout or record that is not found fails the
      // test instead of passing for an empty position.
      return RECT{-1, -1, -1, -1};
    };
    ExpectRectEq(c.editFree, positionIn("EditFree"), "EditFree");
    ExpectRectEq(c.burn, positionIn("Burn"), "Burn");
    ExpectRectEq(none, positionIn("Capture"), "Capture");
    DeleteManager();
    windows.clear();
  }
}

TEST_F(LayoutWindowTest, TheLayoutsSizeLimitsHoldWhenTheWindowIsSized) {
  Build();
  // Asks for more than the maxSize of 400, 300 in the GLOBAL section; the size is cut to that
  // limit even when set by code and not by dragging.
  SetWindowPos(explorer->GetLayoutHwnd(), nullptr, 0, 0, 1000, 1000, SWP_NOZORDER | SWP_NOACTIVATE);
  RECT r = ClientOnScreen(explorer);
  EXPECT_EQ(400, r.right - r.left);
  EXPECT_EQ(300, r.bottom - r.top);
  MINMAXINFO mmi{};
  SendMessage(explorer->GetLayoutHwnd(), WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mmi));
  EXPECT_EQ(200, mmi.ptMinTrackSize.x);
  EXPECT_EQ(100, mmi.ptMinTrackSize.y);
}

TEST_F(LayoutWindowTest, AWindowLeftOffEveryScreenIsCentredAfterADisplayChange) {
  // The large screen must be in place before Build, so that x = 1500 below is a visible place at
  // first. On the later 1024-pixel screen it lies wholly outside.
  SetScreen(1920, 1080, 40);
  Build();
  // An explicit pop-up style keeps AddWindow from making the window a child of the frame, so its
  // position is in screen coordinates.
  TestWnd* holder = AddWindow(LAYOUT_WINDOW_VISIBLE_CLIPHOLDER, WS_POPUP | WS_VISIBLE);
  MoveWindow(holder->GetLayoutHwnd(), 1500, 100, 300, 200, TRUE);
  ASSERT_TRUE(Visible(holder));
  SetScreen(1024, 768, 40);
  SendMessage(holder->GetLayoutHwnd(), WM_DISPLAYCHANGE, 32, MAKELPARAM(1024, 768));
  RECT r;
  GetWindowRect(holder->GetLayoutHwnd(), &r);
  // Centred on the whole screen, not on the work area: (1024 - 300) / 2 = 362 and (768 - 200) / 2
  // = 284. With the 728-pixel work area the top would be 264.
  ExpectRectEq({362, 284, 662, 484}, r);
}

TEST_F(LayoutWindowTest, OnDemandWindowsAreMadeOnceAndGoWhenTheirLayoutDestroysThem) {
  g_created = g_deleted = 0;
  Build();
  // Registering only stores how to make the window; nothing is created until a layout that shows
  // it becomes current.
  manager->RegisterWindowClass(LAYOUT_WINDOW_VISIBLE_IMPORT, OnDemandWnd<LAYOUT_WINDOW_VISIBLE_IMPORT>::Make);
  manager->RegisterWindowClass(LAYOUT_WINDOW_VISIBLE_VIP_SELECT, OnDemandWnd<LAYOUT_WINDOW_VISIBLE_VIP_SELECT>::Make);
  EXPECT_EQ(1, SwitchToLayout(LAYOUT_NUM_IMPORT));
  EXPECT_EQ(2, g_created);
  CLayoutWnd* import = manager->FindLayoutWnd(LAYOUT_WINDOW_VISIBLE_IMPORT);
  ASSERT_NE(nullptr, import);
  EXPECT_TRUE(import->IsCreatedByManager());
  EXPECT_TRUE(Visible(import));
  RefreshCurrentLayout();
  EXPECT_EQ(2, g_created);
  // "Edit" hides both; its record of the import window destroys that one.
  EXPECT_EQ(1, SwitchToLayout(LAYOUT_NUM_EDIT));
  EXPECT_EQ(1, g_deleted);
  EXPECT_EQ(nullptr, manager->FindLayoutWnd(LAYOUT_WINDOW_VISIBLE_IMPORT));
  ASSERT_NE(nullptr, manager->FindLayoutWnd(LAYOUT_WINDOW_VISIBLE_VIP_SELECT));
  EXPECT_EQ(1, SwitchToLayout(LAYOUT_NUM_IMPORT));
  // Only the import window is made again, 2 + 1 = 3, since the selector was merely hidden.
  // Deleting the manager then removes the two that are left, which brings the deletions from 1 to
  // 3.
  EXPECT_EQ(3, g_created);
  DeleteManager();
  EXPECT_EQ(3, g_deleted);
}

// A layout window the manager finds by its class name.
class NamedOnDemandWnd : public CLayoutWndTmpl<CWnd, CLayoutWnd> {
  // Gives the class a runtime entry with its name, so that CRuntimeClass::FromName can find it and
  // an object can be made without knowing the type.
  DECLARE_DYNCREATE(NamedOnDemandWnd)

 public:
  ~NamedOnDemandWnd() override { ++g_deleted; }
  int CreateLayoutWindow() override {
    if (!CreateEx(0, AfxRegisterWndClass(0), "by name", WS_POPUP, 10, 10, 200, 100, nullptr, nullptr)) return 0;
    InitLayoutWnd(nullptr, LAYOUT_WINDOW_VISIBLE_IMPORT, nullptr);
    ++g_created;
    return 1;
  }
};
// The runtime chain names CWnd as the base and says nothing of the layout side, so it cannot tell
// by itself whether an object is a layout window.
IMPLEMENT_DYNCREATE(NamedOnDemandWnd, CWnd)

TEST_F(LayoutWindowTest, TheImportWindowAndTheMovieSelectorAreKnownByTheirClassNamesFromTheStart) {
  Build();
  const LayoutWndClass import = manager->GetWindowClass(LAYOUT_WINDOW_VISIBLE_IMPORT);
  const LayoutWndClass selector = manager->GetWindowClass(LAYOUT_WINDOW_VISIBLE_VIP_SELECT);
  // Both names are known although Build registers no class. They are asserted first because
  // EXPECT_STREQ would otherwise only report a mismatch against null.
  ASSERT_NE(nullptr, import.className);
  ASSERT_NE(nullptr, selector.className);
  EXPECT_STREQ("CImportWindowLayoutWnd", import.className);
  EXPECT_STREQ("CVipSelectorLayoutWnd", selector.className);
  EXPECT_EQ(nullptr, manager->GetWindowClass(LAYOUT_WINDOW_VISIBLE_EXPLORER).className);
  // Neither class is part of this program: the layout is shown without them.
  EXPECT_EQ(1, SwitchToLayout(LAYOUT_NUM_IMPORT));
  EXPECT_EQ(LAYOUT_NUM_IMPORT, GetCurrentLayoutId());
  EXPECT_EQ(nullptr, manager->FindLayoutWnd(LAYOUT_WINDOW_VISIBLE_IMPORT));
  EXPECT_EQ(nullptr, manager->FindLayoutWnd(LAYOUT_WINDOW_VISIBLE_VIP_SELECT));
  EXPECT_TRUE(Visible(video));
}

TEST_F(LayoutWindowTest, AnOnDemandRunTimeClassIsMadeAndAnObjectThatIsNoLayoutWindowIsDeletedAgain) {
  g_created = g_deleted = 0;
  Build();
  const CRuntimeClass* named = CRuntimeClass::FromName("NamedOnDemandWnd");
  ASSERT_NE(nullptr, named);
  manager->RegisterWindowClass(LAYOUT_WINDOW_VISIBLE_IMPORT, named);
  // A plain window can be made but is no layout window.
  manager->RegisterWindowClass(LAYOUT_WINDOW_VISIBLE_VIP_SELECT, RUNTIME_CLASS(CWnd));
  EXPECT_EQ(1, SwitchToLayout(LAYOUT_NUM_IMPORT));
  // Only the named class counts its creation. The plain CWnd made for the selector must leave no
  // entry in the manager, as the search for it below shows.
  EXPECT_EQ(1, g_created);
  CLayoutWnd* import = manager->FindLayoutWnd(LAYOUT_WINDOW_VISIBLE_IMPORT);
  ASSERT_NE(nullptr, import);
  EXPECT_TRUE(import->IsCreatedByManager());
  EXPECT_TRUE(Visible(import));
  EXPECT_EQ(nullptr, manager->FindLayoutWnd(LAYOUT_WINDOW_VISIBLE_VIP_SELECT));
  RefreshCurrentLayout();
  EXPECT_EQ(1, g_created) << "made once";
  DeleteManager();
  EXPECT_EQ(1, g_deleted);
}

// A frame window that a message of its own destroys (a movie window's close
// goes that way) deletes itself: nothing of it is routed or read afterwards.
int g_framesDeleted = 0;
class DestroysItselfOnMove : public CFrameWnd {
 public:
  // A CFrameWnd deletes itself once its window is destroyed, so the object is gone when
  // DestroyWindow returns. The result is held in a local variable for that reason, and no member
  // may be read after that call.
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    const LRESULT result = CFrameWnd::WindowProc(message, wParam, lParam);
    if (message == WM_MOVE && destroyOnMove) ::DestroyWindow(m_hWnd);
    return result;
  }
  // Stays false until the window exists, because creating a window can itself send WM_MOVE and
  // would destroy it too early.
  bool destroyOnMove = false;
};
class SelfDestroyingFrame : public CLayoutWndTmpl<DestroysItselfOnMove, CLayoutWnd> {
 public:
  ~SelfDestroyingFrame() override { ++g_framesDeleted; }
};

TEST(LayoutFrameWindow, AFrameThatAMessageDestroysIsNotTouchedAfterItsOwnProcedure) {
  g_framesDeleted = 0;
  // Made with new and held by no owner, since the frame deletes itself; a smart pointer would
  // delete it a second time.
  auto* frame = new SelfDestroyingFrame();
  ASSERT_TRUE(frame->Create(nullptr, "closes itself", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(10, 10, 300, 200)));
  // The handle is copied now because the frame pointer no longer points to an object after the
  // move.
  const HWND hwnd = frame->m_hWnd;
  frame->destroyOnMove = true;
  ::SetWindowPos(hwnd, nullptr, 40, 40, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  EXPECT_FALSE(::IsWindow(hwnd));
  EXPECT_EQ(1, g_framesDeleted);
}

TEST_F(LayoutWindowTest, AReadOnlyLayoutKeepsItsWindows) {
  Build();
  SwitchToLayout(LAYOUT_NUM_BURN);
  uint32_t mask = GetCurrentLayoutMask();
  // Asks for the main frame alone. Burn carries LAYOUT_OPT_READ_ONLY, so the request must not
  // change its mask or hide its windows.
  manager->UpdateLayout(LAYOUT_WINDOW_VISIBLE_MAINFRAME, manager->GetCurrentOptions(), 1, 0, 0);
  EXPECT_EQ(mask, GetCurrentLayoutMask());
  EXPECT_TRUE(Visible(burn));
}

TEST_F(LayoutWindowTest, AStoredRectOfAMaximisedWindowChangesNothing) {
  Build();
  CLayout* layout = manager->GetCurrentLayout();
  layout->SetMaximizedMask(LAYOUT_WINDOW_VISIBLE_VIDEO);
  layout->StoreWindowRect(LAYOUT_WINDOW_VISIBLE_VIDEO, RECT{1, 1, 50, 50}, 0);
  _tLayoutWindowInfo info;
  ASSERT_TRUE(layout->GetWindowInfo(LAYOUT_WINDOW_VISIBLE_VIDEO, &info));
  ExpectRectEq({656, 8, 1016, 296}, info.position);
  // With 0x80 the same rectangle is stored although the window is still marked as maximised.
  layout->StoreWindowRect(LAYOUT_WINDOW_VISIBLE_VIDEO, RECT{1, 1, 50, 50}, 0x80);
  ASSERT_TRUE(layout->GetWindowInfo(LAYOUT_WINDOW_VISIBLE_VIDEO, &info));
  ExpectRectEq({1, 1, 50, 50}, info.position);
}

TEST_F(LayoutWindowTest, BuiltInDefinitionsKeepTheirLimits) {
  std::vector<_tLayoutDefinition> table(1);
  _tLayoutDefinition& d = table[0];
  d.name = std::string(300, 'L');
  d.number = LAYOUT_NUM_VCR;
  d.options = LAYOUT_OPT_FREE;
  d.windowCount = 33;  // more than the record holds: the first 32 count
  // Fills the array only as far as it goes, while windowCount claims one more. Of the 32 records
  // taken, the one at index 2 repeats the id at index 1 and is dropped, which leaves the 31
  // expected below.
  for (uint32_t i = 0; i < kLayoutMaxDefinitionWindows; ++i) d.windows[i].id = 1000 + i;
  d.windows[1].id = LAYOUT_WINDOW_VISIBLE_VIDEO;
  d.windows[1].defaultPosition = RECT{1, 2, 3, 4};
  d.windows[2].id = LAYOUT_WINDOW_VISIBLE_VIDEO;  // the first record of an id wins
  d.windows[2].defaultPosition = RECT{5, 6, 7, 8};
  // MakeManager passes no table to Init, so the manager is built by hand here.
  manager = std::make_unique<CLayoutWndManager>();
  manager->Init(&table, LAYOUT_NUM_VCR);
  CLayout* layout = manager->FindLayout(LAYOUT_NUM_VCR);
  ASSERT_NE(nullptr, layout);
  EXPECT_EQ(255u, strlen(layout->GetName()));
  EXPECT_EQ(31u, layout->GetDefaultInfos().size());
  _tLayoutWindowInfo info;
  ASSERT_TRUE(layout->GetDefaultWindowInfo(LAYOUT_WINDOW_VISIBLE_VIDEO, &info));
  ExpectRectEq({1, 2, 3, 4}, info.defaultPosition);
}

TEST(LayoutAccessWithoutManager, AnswersTheDefaults) {
  SetLayoutWndManager(nullptr);
  EXPECT_EQ(LAYOUT_NUM_DEFAULT, GetCurrentLayoutId());
  EXPECT_EQ(LAYOUT_NUM_DEFAULT, GetStoredLayoutId());
  EXPECT_EQ(0u, GetCurrentLayoutMask());
  EXPECT_EQ(0u, GetCurrentLayoutFlags());
  EXPECT_EQ(0u, GetCurrentLayoutDefinitionMask());
  EXPECT_EQ(0, SwitchToLayout(LAYOUT_NUM_EDIT));
  EXPECT_EQ(0, EnableLayoutTracking(0));
  // The extra 0x100 bit is ignored: only the options that choose the calculator are compared.
  EXPECT_TRUE(IsSameCalculatorKind(LAYOUT_OPT_EMBEDDED | 0x100, LAYOUT_OPT_EMBEDDED));
  EXPECT_FALSE(IsSameCalculatorKind(LAYOUT_OPT_EMBEDDED, LAYOUT_OPT_FREE));
}

}  // namespace
}  // namespace layout_test
