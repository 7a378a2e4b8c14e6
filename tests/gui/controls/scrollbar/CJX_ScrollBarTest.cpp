// The skinned scroll bar driven as its users drive it: clicks on its arrow
// buttons and track, scroll information from the program, moves and sizes of
// its window; checked by the scroll messages its owner gets, its listeners'
// events, its parts' places and the pixels they draw.
#include "gui/controls/scrollbar/CJX_ScrollBar.h"

#include "gui/controls/button/CJX_UniButton.h"
#include "gui/controls/fader/CJX_Fader.h"
#include "core/files/ProgramFolders.h"
#include "gui/controls/static/CJX_Static.h"
#include "gui/dialogs/templates/CJXControlTemplateCacheEntry.h"
#include "gui/dialogs/templates/CJXFaderTemplate.h"
#include "gui/dialogs/templates/CJXStaticTemplate.h"
#include "gui/dialogs/templates/CJXUniButtonTemplate.h"
#include "platform/mfc/Wnd.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/UiTest.h"

#include <gtest/gtest.h>

#include "gui/GuiTestSupport.h"
#include "gui/controls/scrollbar/ShippedThumbCheck.h"

#include <memory>
#include <vector>

namespace scroll_bar_test {

using gui_test::PixelAt;
using gui_test::SolidDib;

// The two colours differ so that swapped buttons would show up in the pixels.
const COLORREF kFirstColour = RGB(200, 40, 40);
const COLORREF kSecondColour = RGB(40, 200, 40);

// One scroll message taken apart: the low word of wParam is the code and the high word the
// position. Sixteen bits are enough for the positions up to 100 used here.
struct Scroll {
  UINT message;
  WORD code;
  WORD position;
  // The window handle of the bar that sent the message, by which an owner with several bars tells
  // them apart.
  LPARAM from;
};

// The parent records the scroll messages it gets.
class Parent : public CWnd {
 public:
  std::vector<Scroll> scrolls;

 protected:
  // Records the message and passes it on, but never sets a position. Whatever moves in these tests
  // was therefore moved by the bar itself or by the test.
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_VSCROLL || message == WM_HSCROLL)
      scrolls.push_back(Scroll{message, LOWORD(wParam), HIWORD(wParam), lParam});
    return CWnd::WindowProc(message, wParam, lParam);
  }
};

// Collects the listener events apart from the owner's messages, since a bar may report to one and
// stay silent to the other. In arrows, true stands for the first button.
struct Heard : CJX_ScrollBarListener {
  std::vector<int> positions;
  std::vector<bool> arrows;
  void OnPositionChanged(CJX_Sender*, const SCROLLINFO& info) override { positions.push_back(info.nPos); }
  void OnArrowButton(CJX_Sender*, const SCROLLINFO&, bool first) override { arrows.push_back(first); }
};

// Holds one bar at a time together with everything its templates point to. Tests either build the
// plain test bar with Make or put a shipped one into bar themselves.
class ScrollBarTest : public ::testing::Test {
 protected:
  void SetUp() override {
    JxUsePresenter(JxPresenterKind::Null);
    JxDestroyThreadWindows();
    JxSetScreens({RECT{0, 0, 1920, 1080}});
    JxUseManualClock(true);
    ASSERT_TRUE(parent.CreateEx(0, AfxRegisterWndClass(0), "parent", WS_POPUP | WS_VISIBLE, 100, 100, 400, 300,
                                nullptr, nullptr));
    first = SolidDib(16, 16, kFirstColour);
    second = SolidDib(16, 16, kSecondColour);
    piece = SolidDib(16, 4, RGB(90, 90, 90));
  }
  void TearDown() override {
    // The bar goes before its parent window and while the listener, the templates and the pictures
    // it was given still exist.
    bar.reset();
    parent.DestroyWindow();
    CWnd::DeleteTempMap();
    JxDestroyThreadWindows();
    JxUseManualClock(false);
  }

  // A bar at (100, 20) of 16 × 200 (vertical) or 200 × 16 (horizontal) with
  // 16-pixel buttons, a track and 4-pixel end pieces.
  CJX_ScrollBar& Make(bool vertical, DWORD options) {
    buttons[0].dwOptions = buttons[1].dwOptions = JXB_OPT_CREATE | JXB_OPT_INIT;
    buttons[0].dwStyle = buttons[1].dwStyle = WS_CHILD | WS_VISIBLE;
    // Both buttons start at the origin; the bar is expected to move them to its ends.
    buttons[0].rcWindow = buttons[1].rcWindow = RECT{0, 0, 16, 16};
    buttons[0].dwFlags = buttons[1].dwFlags = JXB_PRESS_BUTTON;
    buttons[0].pStandardDib = buttons[0].pPressedDib = first.get();
    buttons[1].pStandardDib = buttons[1].pPressedDib = second.get();
    buttons[0].rcPlacement = buttons[1].rcPlacement = RECT{0, 0, 16, 16};
    track.dwOptions = JXF_OPT_CREATE | JXF_OPT_INIT;
    track.dwStyle = WS_CHILD | WS_VISIBLE;
    track.dwFlags = JXF_GADGETFADER | JXF_SEND_MESSAGES | (vertical ? 0 : JXF_HORIZONTAL);
    track.nMax = 100;
    for (CJXStaticTemplate* s : {&pieces[0], &pieces[1]}) {
      // This resets the record, so it has to come before the fields below are set, and again on
      // each call because the records are reused by the next bar.
      InitStaticTemplate(s);
      s->dwOptions = JXS_OPT_CREATE;
      s->dwStyle = WS_CHILD | WS_VISIBLE;
      // An end piece measures 4 pixels along the bar and 16 across it. The pieces lie outside the
      // bar's rectangle, not within its 200 pixels.
      s->rcWindow = vertical ? RECT{0, 0, 16, 4} : RECT{0, 0, 4, 16};
    }
    CJXScrollBarTemplate t;
    // No separate option is given for staticMore, yet the tests expect a trailing piece too:
    // STATICLESS covers both ends.
    t.dwOptions = JXSB_OPT_CREATE | JXSB_OPT_INIT | JXSB_OPT_BUTTONLESS | JXSB_OPT_BUTTONMORE |
                  JXSB_OPT_FADERSCROLL | JXSB_OPT_STATICLESS;
    t.dwStyle = WS_CHILD | WS_VISIBLE | (vertical ? SBS_VERT : 0);
    t.rcWindow = vertical ? RECT{100, 20, 116, 220} : RECT{100, 20, 300, 36};
    // The caller's options are added to the flags that every test bar needs.
    t.dwFlags = options | JXSB_FLAG_USEJXCONTROLS | JXSB_FLAG_NO_JXCONTROL_MESSAGES;
    t.buttonLess.pTemplate = &buttons[0];
    t.buttonLess.nControlId = 201;
    t.buttonMore.pTemplate = &buttons[1];
    t.buttonMore.nControlId = 202;
    t.faderScroll.pTemplate = &track;
    t.faderScroll.nControlId = 203;
    t.staticLess.pTemplate = &pieces[0];
    t.staticLess.nControlId = 204;
    t.staticMore.pTemplate = &pieces[1];
    t.staticMore.nControlId = 205;
    // Replacing the pointer destroys the bar of an earlier call, so a reference returned by Make
    // is good only until the next one.
    bar = std::make_unique<CJX_ScrollBar>();
    EXPECT_TRUE(bar->ApplyTemplate(&parent, 77, &t));
    bar->AddListener(&heard);
    return *bar;
  }
  void SetInfo(int minimum, int maximum, int page, int pos) {
    // Sets range, page and position in one go. The highest position that can be reached is maximum
    // - page + 1, so 0 to 100 with a page of 10 ends at 91, a number many tests rely on.
    SCROLLINFO si{sizeof si, SIF_ALL, minimum, maximum, static_cast<UINT>(page), pos, 0};
    bar->SetScrollInfo(&si, TRUE);
  }
  RECT PlaceOf(CWnd* part) {
    // Works for hidden parts too, because a window keeps its rectangle while it is not shown.
    RECT r{};
    ::GetWindowRect(part->GetSafeHwnd(), &r);
    ::MapWindowPoints(nullptr, parent.GetSafeHwnd(), reinterpret_cast<POINT*>(&r), 2);
    return r;
  }
  // The point is in the part's own client coordinates. Pumping afterwards makes sure that the
  // button's or track's reaction has reached the bar and the owner before anything is checked.
  void Click(CWnd* part, POINT client) {
    JxClickClient(part->GetSafeHwnd(), client);
    JxPumpMessages();
  }

  Parent parent;
  std::unique_ptr<CJX_ScrollBar> bar;
  std::unique_ptr<CJX_DIB> first, second, piece;
  // The records are members and not locals of Make because the scroll bar template refers to them
  // by pointer.
  CJXUniButtonTemplate buttons[2];
  CJXFaderTemplate track;
  CJXStaticTemplate pieces[2];
  Heard heard;
};

// Compares edge by edge so that a failure names the side that is off as well as the part.
void ExpectRect(const RECT& r, RECT want, const char* what) {
  EXPECT_EQ(r.left, want.left) << what;
  EXPECT_EQ(r.top, want.top) << what;
  EXPECT_EQ(r.right, want.right) << what;
  EXPECT_EQ(r.bottom, want.bottom) << what;
}

TEST_F(ScrollBarTest, PartsStandInPlaceOfTheHiddenBar) {
  struct Case {
    bool vertical;
    RECT first, second, track, leading, trailing;
  };
  // The 200-pixel bar loses 16 at each end to the buttons, which leaves a track of 168 (36 to 204
  // when vertical). The end pieces add 4 pixels beyond each end, such as 16 to 20 above a bar that
  // starts at 20.
  const Case cases[] = {
      {true, {100, 20, 116, 36}, {100, 204, 116, 220}, {100, 36, 116, 204}, {100, 16, 116, 20}, {100, 220, 116, 224}},
      {false, {100, 20, 116, 36}, {284, 20, 300, 36}, {116, 20, 284, 36}, {96, 20, 100, 36}, {300, 20, 304, 36}},
  };
  for (const Case& c : cases) {
    CJX_ScrollBar& b = Make(c.vertical, 0);
    // The bar's own window stays hidden although its style asks for WS_VISIBLE; its parts are
    // separate windows that stand in for it.
    EXPECT_FALSE(::IsWindowVisible(b.GetSafeHwnd()));
    EXPECT_EQ(b.IsVertical(), c.vertical);
    ExpectRect(PlaceOf(b.GetFirstButton()), c.first, "first button");
    ExpectRect(PlaceOf(b.GetSecondButton()), c.second, "second button");
    ExpectRect(PlaceOf(b.GetTrack()), c.track, "track");
    ExpectRect(PlaceOf(b.GetLeadingPiece()), c.leading, "leading piece");
    ExpectRect(PlaceOf(b.GetTrailingPiece()), c.trailing, "trailing piece");
    // The buttons draw their pictures where they stand.
    const QImage image = JxReadWindowPixels(parent.GetSafeHwnd(), true);
    // Eight pixels in from the corner is the middle of a 16-pixel button, read from the parent's
    // composited picture.
    EXPECT_EQ(PixelAt(image, c.first.left + 8, c.first.top + 8), kFirstColour);
    EXPECT_EQ(PixelAt(image, c.second.left + 8, c.second.top + 8), kSecondColour);
    // Parts are numbered 1 to 5, so 6 gives null even when asked to create.
    EXPECT_EQ(b.GetPart(6, TRUE), nullptr);
    EXPECT_EQ(b.GetPart(CJX_ScrollBar::kTrack, FALSE), b.GetTrack());
  }
}

TEST_F(ScrollBarTest, ScrollInformationSetsTheTrack) {
  CJX_ScrollBar& b = Make(true, 0);
  SetInfo(0, 100, 10, 0);
  CJX_Fader* t = b.GetTrack();
  EXPECT_EQ(t->GetMinimum(), 0);
  // The track ends at the last reachable position, 100 - 10 + 1 = 91, and not at the range's
  // maximum.
  EXPECT_EQ(t->GetMaximum(), 91);
  // Half of 91, rounded down.
  EXPECT_EQ(t->GetDefaultValue(), 45);
  // The track counts the other way round: its value is the maximum minus the position, so position
  // 0 gives 91 and position 30 gives 61.
  EXPECT_EQ(t->GetValue(), 91);  // position 0: thumb at the top
  EXPECT_EQ(t->GetPageSize(), 10);
  // The range 0 to 100 holds 101 units and the page covers 10 of them, about 9.9 percent.
  EXPECT_NEAR(t->GetThumbSizePercent(), 100.0f * 10 / 101, 0.001);
  SCROLLINFO si{sizeof si, SIF_ALL, 0, 0, 0, 0, 0};
  ASSERT_TRUE(b.GetScrollInfo(&si));
  EXPECT_EQ(si.nTrackPos, 0);
  EXPECT_EQ(si.nPos, 0);
  // A page of 0 leaves thumb size and page size alone.
  SCROLLINFO page0{sizeof page0, SIF_PAGE, 0, 0, 0, 0, 0};
  b.SetScrollInfo(&page0, TRUE);
  EXPECT_EQ(t->GetPageSize(), 10);
  EXPECT_NEAR(t->GetThumbSizePercent(), 100.0f * 10 / 101, 0.001);
  // Setting scroll information is silent towards the owner, unlike SetScrollPos, which does send a
  // message.
  EXPECT_TRUE(parent.scrolls.empty());
}

TEST_F(ScrollBarTest, SetScrollPosMovesTheTrackAndTellsTheOwner) {
  CJX_ScrollBar& b = Make(true, 0);
  SetInfo(0, 100, 10, 7);
  // The return value is the position before the call.
  EXPECT_EQ(b.SetScrollPos(30), 7);
  EXPECT_EQ(b.GetTrack()->GetValue(), 61);
  // The qualified call asks the base class, so it shows that the platform bar's position moved
  // along with the track.
  EXPECT_EQ(b.CScrollBar::GetScrollPos(), 30);
  ASSERT_EQ(parent.scrolls.size(), 1u);
  EXPECT_EQ(parent.scrolls[0].message, WM_VSCROLL);
  EXPECT_EQ(parent.scrolls[0].code, SB_THUMBPOSITION);
  EXPECT_EQ(parent.scrolls[0].position, 30);
  EXPECT_EQ(parent.scrolls[0].from, reinterpret_cast<LPARAM>(b.GetSafeHwnd()));
  // Only 30 is heard: the 7 put in by SetInfo caused no event.
  EXPECT_EQ(heard.positions, std::vector<int>{30});
}

TEST_F(ScrollBarTest, ThePageDecidesWhetherThePartsShow) {
  CJX_ScrollBar& b = Make(true, JXSB_FLAG_DYNAMICHIDE);
  // The range 0 to 9 has 10 units. A page of 10 covers them all and leaves nothing to scroll, so
  // the parts hide; a page of 5 leaves positions 0 to 5 and brings them back.
  SetInfo(0, 9, 10, 0);
  for (int part = 1; part <= 5; ++part) EXPECT_FALSE(::IsWindowVisible(b.GetPart(part, FALSE)->GetSafeHwnd())) << part;
  SetInfo(0, 9, 5, 0);
  for (int part = 1; part <= 5; ++part) EXPECT_TRUE(::IsWindowVisible(b.GetPart(part, FALSE)->GetSafeHwnd())) << part;
}

// A bar in a parent that is hidden still follows the page: a page covering
// the whole range hides its parts, so the parent shows without a thumb or
// arrows; a shorter page shows them again, seen once the parent shows.
TEST_F(ScrollBarTest, InAHiddenParentThePageStillDecidesWhatShowsWhenTheParentShows) {
  CJX_ScrollBar& b = Make(true, JXSB_FLAG_DYNAMICHIDE);
  SetInfo(0, 9, 5, 0);
  ASSERT_TRUE(::IsWindowVisible(b.GetTrack()->GetSafeHwnd()));
  // From here on IsWindowVisible is false for every child whatever its own state, so the bar
  // cannot go by it when it decides what to show or hide.
  parent.ShowWindow(SW_HIDE);
  SetInfo(0, 9, 10, 0);
  parent.ShowWindow(SW_SHOW);
  for (int part = 1; part <= 5; ++part) EXPECT_FALSE(::IsWindowVisible(b.GetPart(part, FALSE)->GetSafeHwnd())) << part;
  const QImage image = JxReadWindowPixels(parent.GetSafeHwnd(), true);
  const RECT track = PlaceOf(b.GetTrack());
  // A point far from the bar at (100, 20) gives the parent's plain background for comparison.
  const COLORREF ground = PixelAt(image, 10, 10);
  int drawn = 0;
  // Counts the rows in the track's middle column that differ from the background; a leftover thumb
  // would make the count positive.
  for (int y = track.top; y < track.bottom; ++y) drawn += PixelAt(image, (track.left + track.right) / 2, y) != ground;
  EXPECT_EQ(drawn, 0) << "no thumb on the parent's ground";
  // (108, 28) is the middle of where the first button stands.
  EXPECT_EQ(PixelAt(image, 108, 28), ground) << "no arrow";
  parent.ShowWindow(SW_HIDE);
  SetInfo(0, 9, 5, 0);
  parent.ShowWindow(SW_SHOW);
  for (int part = 1; part <= 5; ++part) EXPECT_TRUE(::IsWindowVisible(b.GetPart(part, FALSE)->GetSafeHwnd())) << part;
}

TEST_F(ScrollBarTest, ArrowClicksMoveTheTrackByTheLineStep) {
  struct Case {
    bool vertical;
    bool firstButton;
    int step;
    int position;  // after one click from 50
  };
  for (Case c : {Case{true, true, 3, 47}, Case{true, false, 3, 53}, Case{false, true, 4, 46},
                 Case{false, false, 4, 54}}) {
    CJX_ScrollBar& b = Make(c.vertical, 0);
    // The horizontal step comes first and the vertical one second. The other direction gets 1, so
    // using the wrong step would give 49 or 51 instead of, say, 47.
    b.SetLineSteps(c.vertical ? 1 : c.step, c.vertical ? c.step : 1);
    SetInfo(0, 100, 10, 50);
    // The recorders belong to the fixture and carry over from case to case, so they are emptied
    // after the setup and just before the click.
    parent.scrolls.clear();
    heard.positions.clear();
    heard.arrows.clear();
    Click(c.firstButton ? b.GetFirstButton() : b.GetSecondButton(), POINT{8, 8});
    EXPECT_EQ(b.CScrollBar::GetScrollPos(), c.position);
    ASSERT_EQ(parent.scrolls.size(), 1u);
    EXPECT_EQ(parent.scrolls[0].message, c.vertical ? WM_VSCROLL : WM_HSCROLL);
    // The bar has already moved itself, so the owner is told the finished position and not a line
    // code.
    EXPECT_EQ(parent.scrolls[0].code, SB_THUMBPOSITION);
    EXPECT_EQ(parent.scrolls[0].position, c.position);
    EXPECT_EQ(heard.positions, std::vector<int>{c.position});
    EXPECT_EQ(heard.arrows, std::vector<bool>{c.firstButton});
    // The next Make registers the same listener on a new bar, so it is taken off this one first.
    b.RemoveListener(&heard);
  }
}

TEST_F(ScrollBarTest, WithoutInternalUpdateArrowsSendLineMessagesWithinTheRange) {
  struct Case {
    bool vertical, firstButton;
    int position;  // before the click
    int sent;      // the code the owner gets, -1 none
  };
  // The reachable positions end at 91 for a page of 10. At 91 the second button sends nothing, and
  // neither does the vertical first button at 0.
  const Case cases[] = {
      {true, true, 50, SB_LINEUP},   {true, true, 0, -1},           {true, false, 50, SB_LINEDOWN},
      {true, false, 91, -1},         {false, true, 0, SB_LINELEFT},  // no range test
      {false, false, 50, SB_LINERIGHT}, {false, false, 91, -1},
  };
  for (const Case& c : cases) {
    CJX_ScrollBar& b = Make(c.vertical, JXSB_FLAG_NOINTERNALUPDATE);
    SetInfo(0, 100, 10, c.position);
    parent.scrolls.clear();
    heard.arrows.clear();
    Click(c.firstButton ? b.GetFirstButton() : b.GetSecondButton(), POINT{8, 8});
    EXPECT_EQ(b.CScrollBar::GetScrollPos(), c.position);  // the owner moves it, not the bar
    if (c.sent < 0) {
      EXPECT_TRUE(parent.scrolls.empty()) << c.vertical << c.firstButton << c.position;
    } else {
      ASSERT_EQ(parent.scrolls.size(), 1u) << c.vertical << c.firstButton << c.position;
      EXPECT_EQ(parent.scrolls[0].code, c.sent);
      EXPECT_EQ(parent.scrolls[0].from, reinterpret_cast<LPARAM>(b.GetSafeHwnd()));
    }
    // The listener hears the arrow in every case, including those where the owner gets no message.
    EXPECT_EQ(heard.arrows.size(), 1u);
    b.RemoveListener(&heard);
  }
}

TEST_F(ScrollBarTest, NoMessagesKeepsTheOwnerQuietButListenersHear) {
  CJX_ScrollBar& b = Make(true, JXSB_FLAG_NO_MESSAGES);
  SetInfo(0, 100, 10, 50);
  Click(b.GetSecondButton(), POINT{8, 8});
  // Without a call to SetLineSteps one click moves by 1.
  EXPECT_EQ(b.CScrollBar::GetScrollPos(), 51);
  EXPECT_TRUE(parent.scrolls.empty());
  EXPECT_EQ(heard.positions, std::vector<int>{51});
}

TEST_F(ScrollBarTest, PageClicksOnTheTrackGoToTheOwnerWithoutInternalUpdate) {
  struct Case {
    bool vertical, beforeThumb;
    int sent;
  };
  for (Case c : {Case{true, true, SB_PAGEUP}, Case{true, false, SB_PAGEDOWN}, Case{false, true, SB_PAGELEFT},
                 Case{false, false, SB_PAGERIGHT}}) {
    CJX_ScrollBar& b = Make(c.vertical, JXSB_FLAG_NOINTERNALUPDATE);
    // Position 45 of 91 puts the thumb near the middle of the 168-pixel track, so the clicks at 5
    // and at 160 fall clearly on either side of it.
    SetInfo(0, 100, 10, 45);
    parent.scrolls.clear();
    const int along = c.beforeThumb ? 5 : 160;
    Click(b.GetTrack(), c.vertical ? POINT{8, along} : POINT{along, 8});
    // A single message shows that the page click reached the owner once, through the bar, and was
    // not also reported by the track.
    ASSERT_EQ(parent.scrolls.size(), 1u) << c.vertical << c.beforeThumb;
    EXPECT_EQ(parent.scrolls[0].code, c.sent);
    EXPECT_EQ(b.CScrollBar::GetScrollPos(), 45);  // the track did not step by itself
  }
}

TEST_F(ScrollBarTest, PartsFollowMovesAndTheTrackFollowsSizes) {
  CJX_ScrollBar& b = Make(false, JXSB_FLAG_HORIZONTAL);
  const RECT trailing = PlaceOf(b.GetTrailingPiece());
  // Moves the bar by 5 to the right and 3 up; SWP_NOSIZE makes the zero size ignored. All the
  // parts must shift by the same amount.
  b.SetWindowPos(nullptr, 105, 17, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  ExpectRect(PlaceOf(b.GetFirstButton()), RECT{105, 17, 121, 33}, "first button");
  ExpectRect(PlaceOf(b.GetTrack()), RECT{121, 17, 289, 33}, "track");
  ExpectRect(PlaceOf(b.GetTrailingPiece()), RECT{trailing.left + 5, 17, trailing.right + 5, 33}, "trailing piece");
  // Widens the bar from 200 to 260 without moving it. The second button then starts at 105 + 260 -
  // 16 = 349, and the track grows to end there.
  b.SetWindowPos(nullptr, 0, 0, 260, 16, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  ExpectRect(PlaceOf(b.GetTrack()), RECT{121, 17, 349, 33}, "track");
  ExpectRect(PlaceOf(b.GetSecondButton()), RECT{349, 17, 365, 33}, "second button");
  // The new size leaves the trailing piece where the move had put it.
  ExpectRect(PlaceOf(b.GetTrailingPiece()), RECT{trailing.left + 5, 17, trailing.right + 5, 33}, "trailing piece");
}

TEST_F(ScrollBarTest, ShowCtrlShowsThePartsAndRemembersTheCommand) {
  CJX_ScrollBar& b = Make(true, 0);
  // The previous show command comes back, and a new bar starts out as SW_SHOWNORMAL.
  EXPECT_EQ(b.ShowCtrl(SW_HIDE), SW_SHOWNORMAL);
  EXPECT_FALSE(b.IsWindowVisible());
  for (int part = 1; part <= 5; ++part) EXPECT_FALSE(::IsWindowVisible(b.GetPart(part, FALSE)->GetSafeHwnd()));
  EXPECT_EQ(b.ShowCtrl(SW_SHOW), SW_HIDE);
  // The member function answers for the bar as the user sees it, through its parts. The Win32 call
  // below asks about the bar's own window, which stays hidden even while the parts show.
  EXPECT_TRUE(b.IsWindowVisible());
  EXPECT_FALSE(::IsWindowVisible(b.GetSafeHwnd()));
  // Only the named part is destroyed; the others stay usable.
  b.DestroyParts(CJX_ScrollBar::kTrack);
  EXPECT_EQ(b.GetTrack(), nullptr);
  EXPECT_NE(b.GetFirstButton(), nullptr);
}

TEST_F(ScrollBarTest, TheShippedTemplatesMakeWholeBars) {
  char folder[1024] = {};
  GetPathInProgramFolder(folder, "Bitmaps/jxgui.4.0/", sizeof folder);
  CJXControlTemplateCacheEntry* entry = GetControlTemplateCacheEntry(folder, "jxgui4_0_controls.ini");
  ASSERT_NE(entry, nullptr);
  struct Case {
    const char* name;
    RECT bar;
    RECT first, second, track, leading, trailing;
  };
  // The shipped buttons are 14 pixels long and the end pieces 2. A vertical bar from 20 to 220
  // therefore has its track from 34 to 206 and its pieces at 18 to 20 and 220 to 222.
  const Case cases[] = {
      {"JXGUIScrollBarVertical", {20, 20, 34, 220},
       {20, 20, 34, 34}, {20, 206, 34, 220}, {20, 34, 34, 206}, {20, 18, 34, 20}, {20, 220, 34, 222}},
      {"JXGUIScrollBarHorizontal", {40, 20, 240, 34},
       {40, 20, 54, 34}, {226, 20, 240, 34}, {54, 20, 226, 34}, {38, 20, 40, 34}, {240, 20, 242, 34}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto* record = entry->FindTemplateRecord<CJXScrollBarTemplate>(c.name);
    ASSERT_NE(record, nullptr);
    // Works on a copy, so the options, style and place set here do not alter the shared record in
    // the cache entry.
    CJXScrollBarTemplate t = *record;
    t.dwOptions |= JXSB_OPT_CREATE;
    // The bar may stay invisible, as this test measures places and ids and reads no pixels.
    t.dwStyle = WS_CHILD;
    t.rcWindow = c.bar;
    bar = std::make_unique<CJX_ScrollBar>();
    ASSERT_TRUE(bar->ApplyTemplate(&parent, 60, &t));
    ExpectRect(PlaceOf(bar->GetFirstButton()), c.first, "first button");
    ExpectRect(PlaceOf(bar->GetSecondButton()), c.second, "second button");
    ExpectRect(PlaceOf(bar->GetTrack()), c.track, "track");
    ExpectRect(PlaceOf(bar->GetLeadingPiece()), c.leading, "leading piece");
    ExpectRect(PlaceOf(bar->GetTrailingPiece()), c.trailing, "trailing piece");
    // The buttons and the track get free ids of the dialog, and the track keeps quiet.
    EXPECT_NE(bar->GetFirstButton()->GetDlgCtrlID(), 0);
    EXPECT_NE(bar->GetFirstButton()->GetDlgCtrlID(), bar->GetSecondButton()->GetDlgCtrlID());
    EXPECT_TRUE(bar->GetTrack()->GetFlags() & JXF_DISABLE_MESSAGES);
    bar.reset();
  }
}

// The shipped bars draw their thumb as one piece at every length the page
// gives it, in both directions.
TEST_F(ScrollBarTest, TheShippedBarsDrawAWholeThumbAtEveryLength) {
  char folder[1024] = {};
  GetPathInProgramFolder(folder, "Bitmaps/jxgui.4.0/", sizeof folder);
  CJXControlTemplateCacheEntry* entry = GetControlTemplateCacheEntry(folder, "jxgui4_0_controls.ini");
  ASSERT_NE(entry, nullptr);
  struct Case {
    const char* name;
    RECT bar;
    bool horizontal;
  };
  for (const Case& c : {Case{"JXGUIScrollBarVertical", {20, 10, 34, 290}, false},
                        Case{"JXGUIScrollBarHorizontal", {40, 20, 390, 34}, true}}) {
    SCOPED_TRACE(c.name);
    const auto* record = entry->FindTemplateRecord<CJXScrollBarTemplate>(c.name);
    ASSERT_NE(record, nullptr);
    CJXScrollBarTemplate t = *record;
    t.dwOptions |= JXSB_OPT_CREATE;
    // The style has to include WS_VISIBLE here, because the thumb is judged by its drawn pixels.
    t.dwStyle = WS_CHILD | WS_VISIBLE | (c.horizontal ? SBS_HORZ : SBS_VERT);
    t.rcWindow = c.bar;
    bar = std::make_unique<CJX_ScrollBar>();
    ASSERT_TRUE(bar->ApplyTemplate(&parent, 60, &t));
    std::vector<int> lengths;
    for (int page : {95, 60, 25, 5}) {
      SCOPED_TRACE(page);
      // The position is always one short of the last reachable one: a page of 95 allows up to 6
      // and is set to 5, so the thumb is drawn close to the track's far end.
      SetInfo(0, 100, page, 100 - page);
      JxPumpMessages();
      lengths.push_back(gui_test::ExpectWholeShippedThumb(bar->GetTrack(), c.horizontal));
    }
    // The vertical track is 280 - 2 × 14 = 252 pixels long. A page of 95 out of 101 units takes
    // about 237 of them and a page of 5 about 12, so the limits leave room for rounding and for a
    // minimum length.
    EXPECT_GT(lengths.front(), 150);
    EXPECT_LT(lengths.back(), 40);
    bar.reset();
  }
}

// While the user holds the shipped bar's thumb, positions the program sets
// leave the thumb where the mouse put it; after the release they move it.
TEST_F(ScrollBarTest, ProgramPositionsWaitWhileTheUserHoldsTheThumb) {
  char folder[1024] = {};
  GetPathInProgramFolder(folder, "Bitmaps/jxgui.4.0/", sizeof folder);
  CJXControlTemplateCacheEntry* entry = GetControlTemplateCacheEntry(folder, "jxgui4_0_controls.ini");
  ASSERT_NE(entry, nullptr);
  const auto* record = entry->FindTemplateRecord<CJXScrollBarTemplate>("JXGUIScrollBarVertical");
  ASSERT_NE(record, nullptr);
  CJXScrollBarTemplate t = *record;
  t.dwOptions |= JXSB_OPT_CREATE;
  t.dwStyle = WS_CHILD | WS_VISIBLE | SBS_VERT;
  t.rcWindow = RECT{20, 20, 34, 220};
  bar = std::make_unique<CJX_ScrollBar>();
  ASSERT_TRUE(bar->ApplyTemplate(&parent, 60, &t));
  SetInfo(0, 100, 10, 0);
  CJX_Fader* thumbTrack = bar->GetTrack();
  ASSERT_NE(thumbTrack, nullptr);
  const CRect thumb = thumbTrack->GetThumbRect();
  ASSERT_GT(thumb.Height(), 0);

  // The thumb rectangle is in the track's client coordinates, while mouse input is given in screen
  // coordinates.
  POINT at{thumb.CenterPoint().x, thumb.CenterPoint().y};
  ::ClientToScreen(thumbTrack->GetSafeHwnd(), &at);
  JxInputMouseMove(at);
  JxInputMouseButton(at, VK_LBUTTON, true);
  JxPumpMessages();
  // Forty pixels down is far enough to change the value and still leaves room below for the later
  // check at position 80.
  const POINT to{at.x, at.y + 40};
  JxInputMouseMove(to);
  JxPumpMessages();
  ASSERT_TRUE(thumbTrack->IsDragging());
  // The value and the thumb's place are noted after the drag, as these are what the program's
  // calls must not disturb.
  const int held = thumbTrack->GetValue();
  const int heldTop = thumbTrack->GetThumbRect().top;
  EXPECT_GT(heldTop, thumb.top);

  // The program's positions, by both ways, while the thumb is held.
  bar->SetScrollPos(80, TRUE);
  // SetInfo would put the thumb near the top and SetScrollPos near the bottom, so either one
  // getting through would be noticed.
  SetInfo(0, 100, 10, 5);
  JxPumpMessages();
  EXPECT_EQ(thumbTrack->GetValue(), held);
  EXPECT_EQ(thumbTrack->GetThumbRect().top, heldTop);

  JxInputMouseButton(to, VK_LBUTTON, false);
  JxPumpMessages();
  ASSERT_FALSE(thumbTrack->IsDragging());
  // The position is set afresh after the release, when the thumb is free to follow it.
  bar->SetScrollPos(80, TRUE);
  JxPumpMessages();
  // The track value runs against the position, so position 80 gives 91 - 80 = 11.
  EXPECT_EQ(thumbTrack->GetValue(), thumbTrack->GetMaximum() - 80);
  EXPECT_GT(thumbTrack->GetThumbRect().top, heldTop);
}

// The platform scroll bar itself, as a plain CScrollBar.
TEST_F(ScrollBarTest, PlainBarSendsTheCodeOfThePartPressed) {
  // Created directly and without a template, the object has no skinned parts and behaves as the
  // platform's bar.
  CJX_ScrollBar plain;
  ASSERT_TRUE(plain.Create(WS_CHILD | WS_VISIBLE | SBS_VERT, RECT{10, 10, 26, 210}, &parent, 90));
  SCROLLINFO si{sizeof si, SIF_ALL, 0, 100, 10, 0, 0};
  plain.SetScrollInfo(&si, TRUE);
  EXPECT_EQ(::GetScrollPos(plain.GetSafeHwnd(), SB_CTL), 0);
  struct Case {
    int y;
    WORD code;
  };
  // Arrows are as long as the bar is wide; the thumb (168 × 10 / 101 = 16
  // pixels) sits at the track's top.
  for (Case c : {Case{5, SB_LINEUP}, Case{195, SB_LINEDOWN}, Case{100, SB_PAGEDOWN}}) {
    parent.scrolls.clear();
    JxClickClient(plain.GetSafeHwnd(), POINT{8, c.y});
    JxPumpMessages();
    // A click gives two messages, the code of the part on the press and SB_ENDSCROLL on the
    // release. The parent never sets a position, so the thumb is still at the top for the next
    // case.
    ASSERT_EQ(parent.scrolls.size(), 2u) << c.y;
    EXPECT_EQ(parent.scrolls[0].code, c.code) << c.y;
    EXPECT_EQ(parent.scrolls[0].from, reinterpret_cast<LPARAM>(plain.GetSafeHwnd()));
    EXPECT_EQ(parent.scrolls[1].code, SB_ENDSCROLL);
  }
  // Dragging the thumb down by half the free track.
  parent.scrolls.clear();
  // The track starts below the 16-pixel arrow and the thumb covers 16 to 32, so y = 20 takes hold
  // of the thumb.
  POINT at{8, 20};
  ::ClientToScreen(plain.GetSafeHwnd(), &at);
  JxInputMouseButton(at, VK_LBUTTON, true);
  JxPumpMessages();
  // The thumb can travel 168 - 16 = 152 pixels, and 76 is half of that. Half of the 91 reachable
  // positions is 45.5, reported as 46.
  POINT to{at.x, at.y + 76};
  JxInputMouseMove(to);
  JxPumpMessages();
  JxInputMouseButton(to, VK_LBUTTON, false);
  JxPumpMessages();
  ASSERT_EQ(parent.scrolls.size(), 3u);
  EXPECT_EQ(parent.scrolls[0].code, SB_THUMBTRACK);
  EXPECT_EQ(parent.scrolls[0].position, 46);
  // The release repeats the last tracked position as the final one, then ends the scroll.
  EXPECT_EQ(parent.scrolls[1].code, SB_THUMBPOSITION);
  EXPECT_EQ(parent.scrolls[1].position, 46);
  EXPECT_EQ(parent.scrolls[2].code, SB_ENDSCROLL);
  EXPECT_EQ(::GetScrollPos(plain.GetSafeHwnd(), SB_CTL), 0);  // the parent sets the position
  // The control's own messages.
  EXPECT_EQ(::SendMessage(plain.GetSafeHwnd(), SBM_SETPOS, 200, FALSE), 0);
  EXPECT_EQ(::SendMessage(plain.GetSafeHwnd(), SBM_GETPOS, 0, 0), 91);
  int low = -1, high = -1;
  ::SendMessage(plain.GetSafeHwnd(), SBM_GETRANGE, reinterpret_cast<WPARAM>(&low), reinterpret_cast<LPARAM>(&high));
  EXPECT_EQ(low, 0);
  EXPECT_EQ(high, 100);
  EXPECT_EQ(plain.GetScrollLimit(), 91);
  plain.DestroyWindow();
}

// The picture slot of the older controls, drawn into a canvas of a known fill.
TEST(SkinBitmapSlotTest, DrawsUnscaledByItsParametersOrThroughALayer) {
  constexpr COLORREF kFill = RGB(1, 2, 3);
  CJX_DIB ramp;
  // Each pixel's colour tells its place in the picture, so a single sample shows which source
  // pixel was drawn and whether it was scaled.
  gui_test::Make24(ramp, 16, 8, [](int x, int y) { return RGB(10 * x, 20 * y, 99); });
  auto red = SolidDib(4, 4, RGB(255, 0, 0));
  JXSkinBlitParams params;
  InitSkinBlitParams(&params);
  // Set after the initialisation, which would otherwise overwrite it. Stretching lets the 4 × 4
  // red picture fill a 30 × 20 target.
  params.wCenterMode = JXDIB_IMG_STRETCH;

  gui_test::Canvas canvas(100, 40, kFill);
  SkinBitmapSlot{}.Draw(canvas.dc(), RECT{0, 0, 50, 20}, nullptr);
  EXPECT_EQ(canvas.At(5, 5), kFill);  // no bitmap: nothing

  // No parameters: the top-left part of the target's size, unscaled.
  SkinBitmapSlot{&ramp, nullptr}.Draw(canvas.dc(), RECT{10, 10, 20, 15}, nullptr);
  EXPECT_EQ(canvas.At(10, 10), RGB(0, 0, 99));
  // The target's last pixel is 9 across and 4 down from its corner, so it shows source pixel (9,
  // 4) with the colour (90, 80, 99). A scaled picture would show another one.
  EXPECT_EQ(canvas.At(19, 14), RGB(90, 80, 99));
  // The right edge of a RECT is exclusive, so x = 20 is already outside the target.
  EXPECT_EQ(canvas.At(20, 14), kFill);

  // With parameters, straight into the target and through a layer.
  SkinBitmapSlot{red.get(), &params}.Draw(canvas.dc(), RECT{30, 0, 60, 20}, nullptr);
  EXPECT_EQ(canvas.At(30, 0), RGB(255, 0, 0));
  EXPECT_EQ(canvas.At(59, 19), RGB(255, 0, 0));
  EXPECT_EQ(canvas.At(60, 19), kFill);
  // The layer has its own coordinates: it starts at zero and has the target's size of 30 × 20,
  // though the target itself lies at (65, 20).
  const RECT layer{0, 0, 30, 20};
  SkinBitmapSlot{red.get(), &params}.Draw(canvas.dc(), RECT{65, 20, 95, 40}, &layer);
  EXPECT_EQ(canvas.At(65, 20), RGB(255, 0, 0));
  EXPECT_EQ(canvas.At(94, 39), RGB(255, 0, 0));
  // The column just left of the target keeps the fill, so the layer was copied to the right place
  // and did not spill over.
  EXPECT_EQ(canvas.At(64, 20), kFill);
}

}  // namespace scroll_bar_test
