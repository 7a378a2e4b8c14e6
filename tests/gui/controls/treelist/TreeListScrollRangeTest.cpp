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
// the last row whole at the list's foot, and the bar stays there.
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
    EXPECT_EQ(row.bottom, ListHeight(control)) << "the last row stands whole at the foot";
    EXPECT_EQ(BarInfo(bar).nPos, end) << "the thumb stays at the track's end";
    // A line further down there is nothing more to see.
    ::SendMessage(control.GetSafeHwnd(), WM_VSCROLL, MAKEWPARAM(SB_LINEDOWN, 0), reinterpret_cast<LPARAM>(bar));
    ASSERT_TRUE(control.GetItemRect(last, &row, 0));
    EXPECT_EQ(row.bottom, ListHeight(control));
    EXPECT_EQ(BarInfo(bar).nPos, end);
  }
}

// The skin's bar beside rows of 17 pixels in a list 221 (thirteen whole rows)
// or 228 pixels high: thirteen rows leave it at rest, its thumb filling the
// track and its down arrow stepping nothing; with more, its down arrow steps
// a row at a time until the last row stands whole at the foot, the thumb at
// the track's end.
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
    EXPECT_EQ(row.bottom, ListHeight(control)) << "the last row stands whole at the foot";
    SCROLLINFO si{sizeof si, SIF_ALL, 0, 0, 0, 0, 0};
    ASSERT_TRUE(bar->GetScrollInfo(&si));
    EXPECT_EQ(si.nPos, si.nMax - static_cast<int>(si.nPage) + 1);
    EXPECT_EQ(bar->GetTrack()->GetValue(), bar->GetTrack()->GetMinimum()) << "the thumb at the track's foot";
  }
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
