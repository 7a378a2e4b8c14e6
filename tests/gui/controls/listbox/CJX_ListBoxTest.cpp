// The skinned list box driven headless as a dialog and its user drive it:
// items go in, clicks select and the companion bars scroll; checked by the
// parent's notifications, the bars' scroll information and the pixels.
#include "gui/controls/listbox/CJX_ListBox.h"

#include "core/files/ProgramFolders.h"
#include "gui/controls/button/CJX_UniButton.h"
#include "gui/controls/scrollbar/CJX_ScrollBar.h"
#include "gui/dialogs/templates/CJXControlTemplateCacheEntry.h"
#include "gui/dialogs/templates/CJXScrollBarTemplate.h"
#include "platform/mfc/Wnd.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/UiTest.h"

#include <gtest/gtest.h>

#include "gui/GuiTestSupport.h"

#include <memory>
#include <string>
#include <vector>

namespace list_box_test {

using gui_test::PixelAt;

// The check for drawn text looks for a green value above 150: kText has 228 and kBack 32. kSelBack
// has exactly 150 and kSelText 28, so neither of the selection colours can pass for text.
constexpr COLORREF kText = RGB(224, 228, 236);
constexpr COLORREF kBack = RGB(28, 32, 42);
constexpr COLORREF kSelText = RGB(24, 28, 36);
constexpr COLORREF kSelBack = RGB(232, 150, 40);
constexpr UINT kId = 310;

// The dialog hears of selection changes only when the list leaves them to it.
class Dialog : public CWnd {
 public:
  int selChanges = 0;

 protected:
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
    // A command the base class reports as handled returns before the count, so selChanges counts
    // what is left over for the dialog.
    if (CWnd::OnCommand(wParam, lParam)) return TRUE;
    if (LOWORD(wParam) == kId && HIWORD(wParam) == LBN_SELCHANGE) ++selChanges;
    return FALSE;
  }
};

// SetUp makes the parent dialog and finds the two scroll bar templates, Make builds a list from
// them, and the tests then drive that list through its methods or through clicks. The fixture owns
// the list; a test holds at most a reference to it.
class ListBoxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    JxUsePresenter(JxPresenterKind::Null);
    JxDestroyThreadWindows();
    JxSetScreens({RECT{0, 0, 1920, 1080}});
    JxUseManualClock(true);
    // A fatal assertion in SetUp keeps the test body from running, so the tests can use the dialog
    // and both templates without checking them again. TearDown still runs after such a failure.
    ASSERT_TRUE(dialog.CreateEx(0, AfxRegisterWndClass(0), "dialog", WS_POPUP | WS_VISIBLE, 100, 100, 400, 300,
                                nullptr, nullptr));
    char folder[1024] = {};
    GetPathInProgramFolder(folder, "Bitmaps/jxgui.4.0/", sizeof folder);
    CJXControlTemplateCacheEntry* entry = GetControlTemplateCacheEntry(folder, "jxgui4_0_controls.ini");
    ASSERT_NE(entry, nullptr);
    vertical = entry->FindTemplateRecord<CJXScrollBarTemplate>("JXGUIScrollBarVertical");
    horizontal = entry->FindTemplateRecord<CJXScrollBarTemplate>("JXGUIScrollBarHorizontal");
    ASSERT_NE(vertical, nullptr);
    ASSERT_NE(horizontal, nullptr);
  }
  void TearDown() override {
    // The list goes while its parent window still exists. Left to the member's destructor it would
    // go after the dialog's window had been destroyed.
    list.reset();
    dialog.DestroyWindow();
    CWnd::DeleteTempMap();
    JxDestroyThreadWindows();
    JxUseManualClock(false);
  }
  // A list of 200 × 80 at (20, 20) with 16-pixel rows.
  CJX_ListBox& Make(DWORD listFlags, DWORD extraOptions = JXL_OPT_JXSCROLLBARS) {
    // The flags choose the companion bars and the reflecting. Passing 0 for extraOptions drops
    // JXL_OPT_JXSCROLLBARS, which the tests without bars do.
    CJXListBoxTemplate t;
    t.dwOptions = JXL_OPT_CREATE | JXL_OPT_INIT | JXL_OPT_MOVEWINDOW | JXL_OPT_SETCOLOR | JXL_OPT_SETITEMHEIGHT | extraOptions;
    t.dwStyle = WS_CHILD | WS_VISIBLE | WS_BORDER | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT;
    t.rcWindow = RECT{20, 20, 220, 100};
    t.dwFlags = listFlags;
    t.crText = kText;
    t.crBackground = kBack;
    t.crSelectedText = kSelText;
    t.crBackgroundSelected = kSelBack;
    t.nItemHeight = 16;
    // The fixture keeps the templates as pointers to const, while the list's template record takes
    // plain pointers.
    t.pVScrollBarTemplate = const_cast<CJXScrollBarTemplate*>(vertical);
    t.pHScrollBarTemplate = const_cast<CJXScrollBarTemplate*>(horizontal);
    // The assignment destroys an earlier list before ApplyTemplate runs for the new one, so a test
    // can call Make in a loop with the same id. A reference from an earlier Make is dead from here
    // on.
    list = std::make_unique<CJX_ListBox>();
    // An ASSERT would not compile here, because it returns without a value and Make returns a
    // reference.
    EXPECT_TRUE(list->ApplyTemplate(&dialog, kId, &t));
    return *list;
  }
  void Fill(int count) {
    // Numbering starts at 0, so the text "Clip 5" stands at index 5.
    for (int i = 0; i < count; ++i) list->AddString(("Clip " + std::to_string(i)).c_str());
  }
  SCROLLINFO InfoOf(CJX_ScrollBar* bar) {
    SCROLLINFO si{sizeof si, SIF_ALL, 0, 0, 0, 0, 0};
    bar->GetScrollInfo(&si, SIF_ALL);
    return si;
  }
  void Redraw() {
    // RDW_UPDATENOW paints before the call returns; pumping afterwards handles what the painting
    // has queued.
    list->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    JxPumpMessages();
  }

  Dialog dialog;
  std::unique_ptr<CJX_ListBox> list;
  const CJXScrollBarTemplate* vertical = nullptr;
  const CJXScrollBarTemplate* horizontal = nullptr;
};

TEST_F(ListBoxTest, TheVerticalBarFollowsItemsPageAndTopIndex) {
  struct Case {
    const char* what;
    int items, top;
    int max;
    UINT page;
    int pos;
  };
  // The maximum is the last index, the page the number of whole rows: 20 items give 19, and 80 /
  // 16 gives 5. With three items the page stays 5, larger than the list. The empty list is a case
  // of its own, with maximum -1 and page 1.
  const Case cases[] = {
      {"empty list", 0, 0, -1, 1, 0},
      {"20 items of 16 in 80 pixels from item 5", 20, 5, 19, 5, 5},
      {"fewer items than fit", 3, 0, 2, 5, 0},
  };
  // The bar itself gets the same, as far as a scroll bar keeps it.
  Make(JXL_FLG_JX_VSCROLLBAR);
  Fill(20);
  list->SetTopIndex(5);
  // The bar is read from its own window below, so it has to be brought up to date first. The loop
  // asks the list for its computed values instead and needs no such call.
  list->UpdateScrollBars();
  const SCROLLINFO bar = InfoOf(list->GetVerticalBar());
  EXPECT_EQ(bar.nMax, 19);
  EXPECT_EQ(bar.nPage, 5u);
  EXPECT_EQ(bar.nPos, 5);
  for (const Case& c : cases) {
    Make(JXL_FLG_JX_VSCROLLBAR);
    ASSERT_NE(list->GetVerticalBar(), nullptr) << c.what;
    Fill(c.items);
    list->SetTopIndex(c.top);
    const SCROLLINFO si = list->VerticalScrollInfo();
    EXPECT_EQ(si.nMin, 0) << c.what;
    EXPECT_EQ(si.nMax, c.max) << c.what;
    EXPECT_EQ(si.nPage, c.page) << c.what;
    EXPECT_EQ(si.nPos, c.pos) << c.what;
  }
}

TEST_F(ListBoxTest, CompanionBarsStandBesideAndBelowAndFollowTheList) {
  Make(JXL_FLG_JX_VSCROLLBAR | JXL_FLG_JX_HSCROLLBAR);
  const RECT v = list->CompanionRect(true), h = list->CompanionRect(false);
  EXPECT_EQ(v.left, 220);
  EXPECT_EQ(v.top, 20);
  // This comes to 430, a rectangle 210 wide starting at the list's right edge. The horizontal one
  // keeps the list's width, 20 to 220, and is 15 high.
  EXPECT_EQ(v.right, 2 * 220 + 10 - 20);
  EXPECT_EQ(v.bottom, 100);
  EXPECT_EQ(h.left, 20);
  EXPECT_EQ(h.top, 100);
  EXPECT_EQ(h.right, 220);
  EXPECT_EQ(h.bottom, 115);
  // The bars' first buttons stand at their corners; a resize moves them.
  RECT b{};
  ::GetWindowRect(list->GetVerticalBar()->GetFirstButton()->GetSafeHwnd(), &b);
  ::MapWindowPoints(nullptr, dialog.GetSafeHwnd(), reinterpret_cast<POINT*>(&b), 2);
  // Both corners were mapped from screen to dialog coordinates, the system in which the list's own
  // rectangle is given.
  EXPECT_EQ(b.left, 220);
  EXPECT_EQ(b.top, 20);
  // SWP_NOMOVE makes the two zeros meaningless: the list stays at (20, 20) and its width shrinks
  // from 200 to 150.
  list->SetWindowPos(nullptr, 0, 0, 150, 80, SWP_NOMOVE | SWP_NOZORDER);
  JxPumpMessages();
  ::GetWindowRect(list->GetVerticalBar()->GetFirstButton()->GetSafeHwnd(), &b);
  ::MapWindowPoints(nullptr, dialog.GetSafeHwnd(), reinterpret_cast<POINT*>(&b), 2);
  // The new right edge is 20 + 150 = 170, and the button has followed without a call to
  // UpdateScrollBars.
  EXPECT_EQ(b.left, 170);
}

TEST_F(ListBoxTest, TheBarsArrowScrollsTheList) {
  Make(JXL_FLG_JX_VSCROLLBAR);
  Fill(20);
  // The bar must know of the 20 items before its arrow is pressed.
  list->UpdateScrollBars();
  CJX_UniButton* down = list->GetVerticalBar()->GetSecondButton();
  ASSERT_NE(down, nullptr);
  JxClickClient(down->GetSafeHwnd(), POINT{5, 5});
  JxPumpMessages();
  EXPECT_EQ(list->GetTopIndex(), 1);
  // Nothing updates the bar by hand after the click, so this shows that list and bar stay in step.
  EXPECT_EQ(InfoOf(list->GetVerticalBar()).nPos, 1);
}

TEST_F(ListBoxTest, TheReflectFlagKeepsSelectionChangesFromTheDialog) {
  struct Case {
    DWORD flags;
    int heard;
  };
  for (const Case& c : {Case{0, 1}, Case{JXL_FLG_REFLECT_TO_PARENT, 0}}) {
    Make(c.flags, 0);
    Fill(4);
    // Both cases share one dialog, so the count starts afresh, after the filling and right before
    // the click.
    dialog.selChanges = 0;
    // Row 1 covers y from 16 to 31, so 24 hits its middle.
    JxClickClient(list->GetSafeHwnd(), POINT{30, 24});
    JxPumpMessages();
    // The item is selected in both cases; the flag decides merely whether the dialog hears of it.
    EXPECT_EQ(list->GetCurSel(), 1);
    EXPECT_EQ(dialog.selChanges, c.heard) << c.flags;
  }
}

TEST_F(ListBoxTest, ItemsAreDrawnInTheListsOwnColours) {
  Make(0, 0);
  // Neither style is among those Make asks for, so the list must have added them itself.
  EXPECT_TRUE(list->GetStyle() & LBS_OWNERDRAWFIXED);
  EXPECT_TRUE(list->GetStyle() & LBS_HASSTRINGS);
  Fill(3);
  list->SetCurSel(1);
  Redraw();
  const QImage p = JxReadWindowPixels(list->GetSafeHwnd(), true);
  // At x = 150 the short texts have ended and the ground shows. The three rows end at y = 48,
  // which puts 60 below them.
  EXPECT_EQ(PixelAt(p, 150, 8), kBack);      // unselected row
  EXPECT_EQ(PixelAt(p, 150, 24), kSelBack);  // selected row
  EXPECT_EQ(PixelAt(p, 150, 60), kBack);     // below the items
  // Some text pixels in the first row are lighter than the ground.
  bool text = false;
  // The scan stays within row 0, which is not selected and so is written in kText.
  for (int x = 0; x < 60 && !text; ++x)
    for (int y = 0; y < 16 && !text; ++y) text = GetGValue(PixelAt(p, x, y)) > 150;
  EXPECT_TRUE(text);
}

TEST_F(ListBoxTest, ALongItemIsCutAtTheLongestTextDrawn) {
  Make(0, 0);
  const std::string full(CJX_ListBox::kMaxItemText, 'W');
  list->AddString(full.c_str());
  list->AddString((full + "XYZ").c_str());
  // Both draw the same 255 characters: the rows' pixels match.
  Redraw();
  list->SetHorizontalExtent(0);
  const QImage p = JxReadWindowPixels(list->GetSafeHwnd(), true);
  // The lines y = 8 and y = 24 lie at the same height within rows 0 and 1, so equal texts give
  // equal pixels.
  for (int x = 0; x < p.width(); x += 7) EXPECT_EQ(PixelAt(p, x, 8), PixelAt(p, x, 24)) << x;
}

TEST_F(ListBoxTest, AHorizontalBarAloneTakesNoFrameAndMeasuresTheWidestText) {
  Make(JXL_FLG_JX_HSCROLLBAR);
  ASSERT_NE(list->GetHorizontalBar(), nullptr);
  EXPECT_EQ(list->GetVerticalBar(), nullptr);
  list->AddString("short");
  list->AddString("a considerably longer item text than the rest");
  list->AddString("mid length");
  Redraw();
  RECT client{}, window{};
  list->GetClientRect(&client);
  list->GetWindowRect(&window);
  // The style asks for WS_BORDER, yet the client area is as large as the window: no border and no
  // system scroll bar takes room.
  EXPECT_EQ(client.right, window.right - window.left);
  EXPECT_EQ(client.bottom, window.bottom - window.top);
  const int widest = list->GetMaxTextWidth();
  // The widest text must exceed the 200 pixels of the client area, or there would be nothing to
  // scroll.
  EXPECT_GT(widest, 200);
  EXPECT_EQ(list->GetHorizontalExtent(), widest);
  const SCROLLINFO si = InfoOf(list->GetHorizontalBar());
  // The maximum here is the text width itself, not one less as with the vertical bar's item count.
  // The page is the client width.
  EXPECT_EQ(si.nMax, widest);
  EXPECT_EQ(si.nPage, 200u);
}

}  // namespace list_box_test
