// How far a tree list's scroll bars reach: the control's own bar range and
// page against the rows it holds, and the skinned bars' arrows stepping the
// list, whether the bar wears the view's skin or a skin file's own.
#include "TreeListTestSupport.h"

#include "SkinnedBarReading.h"

#include "core/files/ProgramFolders.h"
#include "gui/controls/scrollbar/CJX_ScrollBar.h"
#include "gui/dialogs/templates/CJXControlTemplateCacheEntry.h"
#include "gui/dialogs/templates/CJXScrollBarTemplate.h"
#include "gui/dialogs/templates/CJXTreeListViewTemplate.h"
#include "outside/jxtlc/JXTreeListCtrl.h"

namespace treelist_test {
namespace {

int ListHeight(JXTreeListCtrl& control) {
  const RECT area = control.GetListArea();
  return area.bottom - area.top;
}

SCROLLINFO BarInfo(HWND bar) {
  SCROLLINFO si{sizeof si, SIF_ALL, 0, 0, 0, 0, 0};
  ::GetScrollInfo(bar, SB_CTL, &si);
  return si;
}

bool Scrolls(const SCROLLINFO& si) { return si.nMax - si.nMin + 1 > static_cast<int>(si.nPage); }

// Rows of 17 pixels in a list 170 (ten whole rows) or 175 pixels high: while
// every row shows, a part of a row's height left over at the foot or not,
// the control's bar has nothing to scroll; otherwise its last position shows
// the last row whole, the top row whole too (what is left over of the height
// stays below the last row), and the bar stays there.
TEST_F(TreeListTest, TheControlsBarScrollsWhileRowsAreOutOfSightAndThenExactlyToTheLastRow) {
  const struct {
    int height, rows;
    bool scrolls;
  } cases[] = {{170, 3, false}, {170, 10, false}, {175, 10, false}, {170, 11, true}, {175, 11, true}, {175, 40, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.rows << " rows in " << c.height);
    JXTreeListCtrl control;
    // Made on a place of its own, the whole control is its list.
    ASSERT_TRUE(control.Create(parent, RECT{10, 10, 210, 10 + c.height}));
    control.SetStyle(JXTLS_VSCROLL);
    control.SetItemHeight(17);
    ASSERT_EQ(ListHeight(control), c.height);
    HJXTLITEM last = 0;
    for (int n = 0; n < c.rows; ++n) last = control.InsertItem("row", 0, JXTLI_ROOT, JXTLI_LAST);
    HWND bar = control.GetScrollBar(1);
    ASSERT_NE(bar, nullptr);
    SCROLLINFO si = BarInfo(bar);
    EXPECT_EQ(Scrolls(si), c.scrolls) << "range " << si.nMin << ".." << si.nMax << ", page " << si.nPage;
    if (!c.scrolls) continue;
    const int end = si.nMax - static_cast<int>(si.nPage) + 1;
    ::SendMessage(control.GetSafeHwnd(), WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, end), reinterpret_cast<LPARAM>(bar));
    RECT row{};
    ASSERT_TRUE(control.GetItemRect(last, &row, 0));
    EXPECT_EQ(row.bottom, ListHeight(control) - ListHeight(control) % 17) << "the last row stands whole";
    EXPECT_EQ(control.GetScrollY() % 17, 0) << "the top row stands whole";
    EXPECT_EQ(BarInfo(bar).nPos, end) << "the thumb stays at the track's end";
    // A line further down there is nothing more to see.
    ::SendMessage(control.GetSafeHwnd(), WM_VSCROLL, MAKEWPARAM(SB_LINEDOWN, 0), reinterpret_cast<LPARAM>(bar));
    ASSERT_TRUE(control.GetItemRect(last, &row, 0));
    EXPECT_EQ(row.bottom, ListHeight(control) - ListHeight(control) % 17);
    EXPECT_EQ(BarInfo(bar).nPos, end);
  }
}

// Answers the control's measuring with the height each row carries as its
// data, as the owners of measured rows (the help wizard, the guide's grid) do.
LRESULT MeasuringOwner(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto* control = reinterpret_cast<JXTreeListCtrl*>(GetWindowLongPtr(hwnd, GWLP_USERDATA));
  if (msg == WM_APP && wParam == JXTLCN_MEASUREITEM && control && lParam) {
    auto* record = reinterpret_cast<JXTLMeasureRecord*>(lParam);
    record->height = static_cast<LONG>(control->GetItemData(record->item));
    return 0;
  }
  return msg == WM_APP ? -1 : DefWindowProc(hwnd, msg, wParam, lParam);
}

// Rows taller than the list: rows of 17 pixels in a list 10 pixels high, a
// measured row of 300 among rows of 20 in a list 170 high, rows of 17 in a
// list squeezed to no height of its own. A page down from the bar moves the
// list to the next row's top (or, from the last row's top, to the end) and a
// page up back to where it stood, as the bar sends them for a press on its
// track below or above the thumb; at the bar's bottom the last row is in
// sight.
TEST_F(TreeListTest, APageDownAndUpMoveAListWhoseRowsStandTallerThanTheList) {
  WNDCLASS wc{};
  wc.lpfnWndProc = MeasuringOwner;
  wc.lpszClassName = "TreeListTestMeasuringOwner";
  RegisterClass(&wc);
  const struct {
    const char* name;
    int height;  // of the list; below 0 squeezed
    std::vector<int> rows;
    int from, down;
  } cases[] = {
      {"rows of 17 in 10", 10, {17, 17, 17, 17, 17}, 0, 17},
      {"rows of 17 in 10, at the last row", 10, {17, 17, 17, 17, 17}, 68, 75},
      {"a measured row of 300 in 170", 170, {20, 300, 20, 20, 20, 20, 20, 20, 20, 20}, 20, 320},
      {"rows of 17 squeezed", -20, {17, 17, 17, 17, 17}, 17, 34},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    JXTreeListCtrl control;
    HWND owner = CreateWindowEx(0, "TreeListTestMeasuringOwner", "", WS_CHILD, 0, 0, 1, 1, parent, nullptr,
                                nullptr, nullptr);
    ASSERT_NE(owner, nullptr);
    SetWindowLongPtr(owner, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&control));
    // Made on a place of its own, the whole control is its list.
    ASSERT_TRUE(control.Create(parent, RECT{10, 10, 210, 10 + (c.height < 0 ? 40 : c.height)}));
    const bool measured = c.rows[1] != c.rows[0];
    control.SetStyle(JXTLS_VSCROLL | (measured ? JXTLS_VARIABLEHEIGHT : 0));
    control.SetItemHeight(c.rows[0]);
    if (measured) control.SetNotifyWindow(WM_APP, owner);
    if (c.height < 0) {
      // The list part ends above where it starts, as a box smaller than its
      // header leaves it.
      const RECT whole{0, 0, 200, 40};
      const RECT squeezed{0, 30, 200, 30 + c.height};
      control.SetPartRect(JXTLP_WHOLE, &whole);
      control.SetPartRect(JXTLP_LISTAREA, &squeezed);
    }
    ASSERT_EQ(ListHeight(control), c.height);
    HJXTLITEM last = 0;
    for (int h : c.rows) last = control.InsertItem("row", h, JXTLI_ROOT, JXTLI_LAST);
    HWND bar = control.GetScrollBar(1);
    ASSERT_NE(bar, nullptr);
    control.ScrollTo(0, c.from);
    ASSERT_EQ(control.GetScrollY(), c.from);
    ::SendMessage(control.GetSafeHwnd(), WM_VSCROLL, MAKEWPARAM(SB_PAGEDOWN, 0), reinterpret_cast<LPARAM>(bar));
    EXPECT_EQ(control.GetScrollY(), c.down) << "a page down";
    ::SendMessage(control.GetSafeHwnd(), WM_VSCROLL, MAKEWPARAM(SB_PAGEUP, 0), reinterpret_cast<LPARAM>(bar));
    EXPECT_EQ(control.GetScrollY(), c.from) << "a page back up";
    if (c.height > 0) {
      ::SendMessage(control.GetSafeHwnd(), WM_VSCROLL, MAKEWPARAM(SB_BOTTOM, 0), reinterpret_cast<LPARAM>(bar));
      RECT row{};
      ASSERT_TRUE(control.GetItemRect(last, &row, 0));
      EXPECT_GT(row.bottom, 0) << "the last row in sight at the end";
      EXPECT_LT(row.top, c.height) << "the last row in sight at the end";
    }
    DestroyWindow(owner);
  }
}

// The skin's bar beside rows of 17 pixels in a list 221 (thirteen whole rows)
// or 228 pixels high: thirteen rows leave it at rest, its thumb filling the
// track and its down arrow stepping nothing; with more, its down arrow steps
// a row at a time until the last row stands whole, the thumb at the track's
// end.
TEST_F(TreeListTest, TheSkinsDownArrowStepsARowAtATimeToTheLastRowAndNoFurther) {
  const struct {
    int height, rows;
  } cases[] = {{221, 13}, {228, 13}, {221, 14}, {228, 14}, {228, 30}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.rows << " rows in " << c.height);
    CJX_JXTLCView& v = MakeBox();
    v.SetViewMode(0);
    auto& control = *dynamic_cast<JXTreeListCtrl*>(v.GetControl());
    ::SetWindowPos(box->GetSafeHwnd(), nullptr, 0, 0, 300, 250 - ListHeight(control) + c.height,
                   SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOMOVE);
    JxPumpMessages();
    ASSERT_EQ(ListHeight(control), c.height);
    const std::vector<CJX_JXTLCViewItem*> items = AddRoots(c.rows);
    JxPumpMessages();
    const bool fits = c.rows * 17 <= c.height;
    const SkinnedBar before = ReadSkinnedBar(&v, 1);
    ASSERT_TRUE(before.made);
    ASSERT_TRUE(before.shown);
    CJX_ScrollBar* bar = v.GetSkinnedScrollBar(1);
    const HWND down = bar->GetSecondButton()->GetSafeHwnd();
    if (fits) {
      EXPECT_EQ(before.thumbLength, before.Length(true)) << "the thumb fills the track";
      JxClickClient(down, POINT{7, 7});
      JxPumpMessages();
      EXPECT_EQ(control.GetScrollY(), 0) << "nothing to scroll";
      EXPECT_EQ(ReadSkinnedBar(&v, 1).thumbLength, before.Length(true));
      continue;
    }
    int steps = 0;
    for (int at = -1; control.GetScrollY() != at && steps <= c.rows; ++steps) {
      at = control.GetScrollY();
      JxClickClient(down, POINT{7, 7});
      JxPumpMessages();
      EXPECT_LE(control.GetScrollY() - at, 17) << "a row at a time";
    }
    RECT row{};
    ASSERT_TRUE(control.GetItemRect(items.back()->GetHandle(), &row, 0));
    EXPECT_EQ(row.bottom, 13 * 17) << "the last row stands whole below thirteen rows";
    SCROLLINFO si{sizeof si, SIF_ALL, 0, 0, 0, 0, 0};
    ASSERT_TRUE(bar->GetScrollInfo(&si));
    EXPECT_EQ(si.nPos, si.nMax - static_cast<int>(si.nPage) + 1);
    EXPECT_EQ(bar->GetTrack()->GetValue(), bar->GetTrack()->GetMinimum()) << "the thumb at the track's foot";
  }
}

// Twenty rows of 17 pixels in a list 228 pixels high, scrolled to the end by
// the bar's bottom, the End key, the wheel, Page Down and the skin's down
// arrow: each time the top row starts at the list's top ("Item 7", thirteen
// rows whole) and the seven pixels left over stay below the last row, drawn
// in the list's ground; a page back up shows the rows above whole too.
TEST_F(TreeListTest, AListScrolledToItsEndShowsItsTopRowWholeAndTheRestBelowTheLastRow) {
  enum Way { kBarBottom, kEndKey, kWheel, kPageDown, kDownArrow };
  for (Way way : {kBarBottom, kEndKey, kWheel, kPageDown, kDownArrow}) {
    SCOPED_TRACE(testing::Message() << "way " << static_cast<int>(way));
    CJX_JXTLCView& v = MakeBox();
    v.SetViewMode(0);
    auto& control = *dynamic_cast<JXTreeListCtrl*>(v.GetControl());
    ::SetWindowPos(box->GetSafeHwnd(), nullptr, 0, 0, 300, 250 - ListHeight(control) + 228,
                   SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOMOVE);
    JxPumpMessages();
    ASSERT_EQ(ListHeight(control), 228);
    const std::vector<CJX_JXTLCViewItem*> items = AddRoots(20);
    JxPumpMessages();
    const HWND bar = control.GetScrollBar(1);
    ASSERT_NE(bar, nullptr);
    for (int i = 0; i < 20; ++i) {
      switch (way) {
        case kBarBottom:
          ::SendMessage(Control(), WM_VSCROLL, MAKEWPARAM(SB_BOTTOM, 0), reinterpret_cast<LPARAM>(bar));
          break;
        case kEndKey: Key(VK_END); break;
        case kWheel:
          // The wheel goes to the focus.
          SetFocus(Control());
          JxInputMouseWheel(Screen(100, 100), -WHEEL_DELTA);
          break;
        case kPageDown:
          ::SendMessage(Control(), WM_VSCROLL, MAKEWPARAM(SB_PAGEDOWN, 0), reinterpret_cast<LPARAM>(bar));
          break;
        case kDownArrow: JxClickClient(v.GetSkinnedScrollBar(1)->GetSecondButton()->GetSafeHwnd(), POINT{7, 7}); break;
      }
      JxPumpMessages();
    }
    CJX_JXTLCViewItem* top = v.GetFirstVisibleItem();
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(top->GetText(), "Item 7");
    RECT row{};
    ASSERT_TRUE(control.GetItemRect(top->GetHandle(), &row, 0));
    EXPECT_EQ(row.top, 0) << "the top row starts at the list's top";
    ASSERT_TRUE(control.GetItemRect(items.back()->GetHandle(), &row, 0));
    EXPECT_EQ(row.bottom, 13 * 17) << "the last row whole, the rest of the height below it";
    // What is left below the last row is the list's ground.
    const QImage p = Pixels();
    const RECT area = control.GetListArea();
    for (int y = area.top + 13 * 17; y < area.bottom; ++y)
      EXPECT_EQ(At(p, area.left + 40, y), RGB(0, 0, 128)) << "at " << y;
    // A page back up shows the rows above it whole.
    ::SendMessage(Control(), WM_VSCROLL, MAKEWPARAM(SB_PAGEUP, 0), reinterpret_cast<LPARAM>(bar));
    JxPumpMessages();
    EXPECT_EQ(control.GetScrollY() % 17, 0);
    EXPECT_EQ(v.GetFirstVisibleItem(), items.front());
    box.reset();
  }
}

// A list squeezed to no height of its own (its box smaller than its header)
// scrolls to its end without a row to stop at: as far as its rows reach past
// the height it has.
TEST_F(TreeListTest, AListWithNoHeightOfItsOwnScrollsToItsEndWithoutARowToStopAt) {
  CJX_JXTLCView& v = MakeBox();
  v.SetViewMode(0);
  auto& control = *dynamic_cast<JXTreeListCtrl*>(v.GetControl());
  // The skin's list part ends above where it starts, as a box smaller than
  // its header leaves it.
  const RECT whole{0, 0, 300, 40};
  const RECT squeezed{0, 30, 300, 10};
  control.SetPartRect(JXTLP_WHOLE, &whole);
  control.SetPartRect(JXTLP_LISTAREA, &squeezed);
  JxPumpMessages();
  const int height = ListHeight(control);
  ASSERT_LT(height, 0);
  AddRoots(5);
  JxPumpMessages();
  control.ScrollTo(0, 100000);
  EXPECT_EQ(control.GetScrollY(), 5 * 17 - height);
  box.reset();
}

// A list re-skinned from a skin file's own bar templates steps as the view's
// own bars do: the right arrow moves a wide list sideways by the list's step,
// the down arrow by a row.
TEST_F(TreeListTest, AListReskinnedFromASkinFilesBarsStepsByItsOwnLines) {
  char folder[1024] = {};
  GetPathInProgramFolder(folder, "Bitmaps/jxgui.4.0/", sizeof folder);
  CJXControlTemplateCacheEntry* entry = GetControlTemplateCacheEntry(folder, "jxgui4_0_controls.ini");
  ASSERT_NE(entry, nullptr);
  CJX_JXTLCView& v = MakeBox();
  v.SetColumns("0,1", "300,400", "\"Name\",\"Size\"");
  const std::vector<CJX_JXTLCViewItem*> items = AddRoots(40);
  CJXTreeListViewTemplate t;
  t.dwSetMask = JXTVT_SET_DYNAMICSCROLL;
  t.pHFaderTemplate = entry->FindTemplateRecord<CJXScrollBarTemplate>("JXGUIScrollBarHorizontal");
  t.pVFaderTemplate = entry->FindTemplateRecord<CJXScrollBarTemplate>("JXGUIScrollBarVertical");
  ASSERT_NE(t.pHFaderTemplate, nullptr);
  ASSERT_NE(t.pVFaderTemplate, nullptr);
  ASSERT_EQ(v.ApplySettings(&t), 0);
  JxPumpMessages();
  auto& control = *dynamic_cast<JXTreeListCtrl*>(v.GetControl());
  const struct {
    int which;
    int step;
  } cases[] = {{0, v.GetIndent()}, {1, v.GetLineHeight()}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.which);
    ASSERT_TRUE(ReadSkinnedBar(&v, c.which).shown);
    CJX_ScrollBar* bar = v.GetSkinnedScrollBar(c.which);
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->GetOptions() & JXSB_FLAG_NOINTERNALUPDATE);
    const int at = c.which ? control.GetScrollY() : control.GetScrollX();
    JxClickClient(bar->GetSecondButton()->GetSafeHwnd(), POINT{5, 5});
    JxPumpMessages();
    EXPECT_EQ((c.which ? control.GetScrollY() : control.GetScrollX()) - at, c.step);
  }
}

}  // namespace
}  // namespace treelist_test
