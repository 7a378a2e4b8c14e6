// The tree-list view around the control: creation through the library and
// its failures, part rectangles, colours from an INI section, columns across
// view modes, tile metrics and resizing.
#include "TreeListTestSupport.h"

#include "SkinnedBarReading.h"

#include "core/files/ProgramFolders.h"
#include "gui/dialogs/templates/CJXControlTemplateCacheEntry.h"
#include "gui/dialogs/templates/CJXTreeListViewTemplate.h"
#include "gui/dialogs/templates/TemplateReaders.h"
#include "platform/ui/HeaderControl.h"
#include "support/TestSupport.h"

#include <algorithm>
#include <cstring>

namespace treelist_test {
namespace {

TEST_F(TreeListTest, CreationLeavesModeThreeWithHeaderDefaultFontAndTheFixedPartRectangles) {
  CJX_JXTLCView& v = MakeBox();
  EXPECT_EQ(v.GetViewMode(), 3);
  ASSERT_NE(v.GetControl(), nullptr);
  EXPECT_NE(v.GetControl()->GetHeader(), nullptr);
  EXPECT_EQ(v.GetColumnCount(), 2);
  LOGFONT lf{};
  ASSERT_EQ(v.GetFont(&lf), 1);
  EXPECT_STREQ(lf.lfFaceName, "Arial");
  EXPECT_EQ(lf.lfHeight, -16);
  EXPECT_EQ(lf.lfWeight, 400);
  EXPECT_EQ(lf.lfPitchAndFamily, VARIABLE_PITCH | FF_SWISS);
  EXPECT_EQ(v.GetIndent(), 15);
  EXPECT_EQ(v.GetLineHeight(), 17);
  EXPECT_EQ(v.GetViewStyle(), 0xF28707u);
  const struct {
    int part;
    RECT want;
  } parts[] = {
      {JXTLP_WHOLE, {10, 10, 310, 260}},     {JXTLP_LISTAREA, {13, 30, 290, 240}},
      {JXTLP_HEADER, {12, 12, 291, 30}},     {JXTLP_HSCROLL, {12, 242, 292, 258}},
      {JXTLP_VSCROLL, {292, 12, 308, 242}},  {JXTLP_BUTTONUP, {0, 0, 0, 0}},
  };
  for (const auto& p : parts) {
    RECT r = v.GetPartRect(p.part);
    EXPECT_TRUE(EqualRect(&r, &p.want)) << "part " << p.part << ": " << r.left << "," << r.top << "," << r.right
                                        << "," << r.bottom;
  }
  std::string ids, widths, names;
  v.SetViewMode(0);  // captures the columns
  v.GetColumnStrings(&ids, &widths, &names);
  EXPECT_EQ(ids, "0,1");
  EXPECT_EQ(widths, "1,280");
  EXPECT_EQ(names, "\"\",\"Name\"");
}

TEST_F(TreeListTest, AMissingLibraryExportOrControlFailsCreationAndTheListBoxAnswersEmpty) {
  const struct {
    bool library;
    const char* missing;
  } cases[] = {{false, nullptr}, {true, "CreateJXTreeListCtrl"}};
  for (const auto& c : cases) {
    JXTLCSetAvailable(c.library, c.missing);
    CJX_JXTLCView view;
    EXPECT_EQ(view.Create(parent, 0, 0, 100, 100, 0, 0, 0, nullptr, nullptr), 1);
    EXPECT_EQ(view.GetControl(), nullptr);
    auto* item = new CJX_JXTLCViewItem("x");
    EXPECT_EQ(view.AddItem(item), 0u);
    EXPECT_EQ(view.GetFirstItem(), nullptr);
    EXPECT_EQ(view.CountCheckedChildren(item, true, nullptr), -1);
    EXPECT_EQ(view.GetFocusedItemIndex(), -1);
    delete item;
  }
  JXTLCSetAvailable(true);
  int loadedBefore = JXTLCLoadCount();
  {
    CJX_JXTLCView view;
    ASSERT_EQ(view.Create(parent, 0, 0, 100, 100, 0, 0, 0, nullptr, nullptr), 0);
    EXPECT_EQ(JXTLCLoadCount(), loadedBefore + 1);
  }
  EXPECT_EQ(JXTLCLoadCount(), loadedBefore);  // freed with the view
}

TEST_F(TreeListTest, ColoursComeFromTheIniSectionWithOpacityForTheSelectionKeys) {
  const auto ini = jxtest::ScratchDir() / "colours.ini";
  jxtest::WriteFileText(ini,
                        "[Tree]\nTextCol=10,20,30\nBkgCol=1,2,3\nCmtCol=7,8,9,99\nSelBkgCol=200,100,50\n"
                        "SelPassiveBkgCol=90,80,70,128\nLineCol=5,6\n"
                        "[TreeZero]\nSelBkgCol=1,1,1,0\n[TreeNone]\n");
  const struct {
    const char* section;
    DWORD selector;
    DWORD want;
  } cases[] = {
      {"Tree", JXTLCV_COL_TEXT, RGB(10, 20, 30)},
      {"Tree", JXTLCV_COL_BKG, RGB(1, 2, 3)},
      {"Tree", JXTLCV_COL_COMMENT, RGB(7, 8, 9)},  // a fourth number is ignored here
      {"Tree", JXTLCV_COL_SELBKG, RGB(200, 100, 50) | 0xFF000000u},
      {"Tree", JXTLCV_COL_SELPASSIVE, RGB(90, 80, 70) | 0x80000000u},
      {"Tree", JXTLCV_COL_LINE, RGB(5, 6, 0)},
      {"Tree", JXTLCV_COL_SELTEXT, RGB(1, 2, 3)},  // the background colour when not given
      {"TreeZero", JXTLCV_COL_SELBKG, RGB(1, 1, 1) | 0xFF000000u},
      {"TreeNone", JXTLCV_COL_SELBKG, 0xFFFFFFu},  // the text colour with opacity byte 0
  };
  for (const auto& c : cases) {
    CJX_JXTLCView view;
    ASSERT_EQ(view.Create(parent, 0, 0, 200, 200, 0, 0, 0, c.section, ini.string().c_str()), 0);
    EXPECT_EQ(view.GetColor(c.selector), c.want) << c.section << " selector " << c.selector;
  }
  // Without a file, the system colours.
  CJX_JXTLCView plain;
  ASSERT_EQ(plain.Create(parent, 0, 0, 200, 200, 0, 0, 0, nullptr, nullptr), 0);
  EXPECT_EQ(plain.GetColor(JXTLCV_COL_BKG), GetSysColor(COLOR_WINDOW));
  EXPECT_EQ(plain.GetColor(JXTLCV_COL_SELBKG), GetSysColor(COLOR_HIGHLIGHT) | 0xFF000000u);
}

TEST_F(TreeListTest, GetColorWithSeveralSelectorsAnswersTheLastInItsOrder) {
  CJX_JXTLCView& v = MakeBox();
  v.SetColor(JXTLCV_COL_TEXT, 1);
  v.SetColor(JXTLCV_COL_ALTTEXT, 2);
  v.SetColor(JXTLCV_COL_LINE, 3);
  v.SetColor(JXTLCV_COL_INACTIVETEXT, 4);
  const struct {
    DWORD selectors;
    COLORREF want;
  } cases[] = {{JXTLCV_COL_TEXT, 1},
               {JXTLCV_COL_TEXT | JXTLCV_COL_ALTTEXT, 2},
               {JXTLCV_COL_ALTTEXT | JXTLCV_COL_LINE, 3},  // 0x40 comes after 0x800 in the order
               {JXTLCV_COL_LINE | JXTLCV_COL_INACTIVETEXT | JXTLCV_COL_TEXT, 4},
               {0, 0}};
  for (const auto& c : cases) EXPECT_EQ(v.GetColor(c.selectors), c.want) << c.selectors;
}

TEST_F(TreeListTest, ColumnsSurviveModeChangesInDisplayOrder) {
  CJX_JXTLCView& v = MakeBox();
  ASSERT_EQ(v.SetColumns("0,1,7,9", "1,120,50,60", "\"\",\"Name\",\"Size\",\"Date\""), 1);
  ASSERT_EQ(v.GetColumnCount(), 4);
  HWND header = v.GetControl()->GetHeader()->GetSafeHwnd();
  const int order[4] = {0, 1, 3, 2};  // the user dragged "Date" before "Size"
  ASSERT_TRUE(SendMessage(header, HDM_SETORDERARRAY, 4, reinterpret_cast<LPARAM>(order)));
  v.SetViewMode(0);
  EXPECT_EQ(v.GetColumnCount(), 0);
  std::string ids, widths, names;
  v.GetColumnStrings(&ids, &widths, &names);
  EXPECT_EQ(ids, "0,1,9,7");
  EXPECT_EQ(widths, "1,120,60,50");
  EXPECT_EQ(names, "\"\",\"Name\",\"Date\",\"Size\"");
  v.SetViewMode(3);
  ASSERT_EQ(v.GetColumnCount(), 4);
  const struct {
    int index;
    const char* text;
    int width;
    LPARAM id;
  } want[] = {{1, "Name", 120, 1}, {2, "Date", 60, 9}, {3, "Size", 50, 7}};
  for (const auto& w : want) {
    char text[64] = {};
    HDITEM item{};
    item.mask = HDI_TEXT | HDI_WIDTH | HDI_LPARAM;
    item.pszText = text;
    item.cchTextMax = sizeof(text);
    ASSERT_TRUE(v.GetColumn(w.index, &item));
    EXPECT_STREQ(text, w.text);
    EXPECT_EQ(item.cxy, w.width);
    EXPECT_EQ(item.lParam, w.id);
  }
  v.SetViewMode(9);  // any other value is mode 0
  EXPECT_EQ(v.GetViewMode(), 0);
  EXPECT_EQ(v.GetControl()->GetStyle() & JXTLS_HEADER, 0u);
}

TEST_F(TreeListTest, ModesSetTheControlStyleArrangementAndLayout) {
  CJX_JXTLCView& v = MakeBox();
  const struct {
    int mode;
    bool header;
    bool variable;
    int arrangement;
    bool wide;
  } cases[] = {{0, false, false, 1, false}, {1, false, true, 1, false}, {2, true, false, 1, false},
               {3, true, true, 1, false},   {4, false, false, 1, false}, {5, false, false, 2, false},
               {6, false, false, 2, true},  {7, false, false, 1, false}, {8, false, true, 1, false}};
  for (const auto& c : cases) {
    v.SetViewMode(c.mode);
    DWORD style = v.GetControl()->GetStyle();
    EXPECT_EQ((style & JXTLS_HEADER) != 0, c.header) << "mode " << c.mode;
    EXPECT_EQ((style & JXTLS_VARIABLEHEIGHT) != 0, c.variable) << "mode " << c.mode;
    EXPECT_EQ(v.GetControl()->GetArrangement(), c.arrangement) << "mode " << c.mode;
    EXPECT_EQ((v.GetControl()->GetExStyle() & JXTLXS_WIDETILES) != 0, c.wide) << "mode " << c.mode;
    // Without a header the list area grows upwards by the header's height.
    RECT list = v.GetControlRect();
    EXPECT_EQ(list.top, c.header ? 20 : 2) << "mode " << c.mode;
  }
}

TEST_F(TreeListTest, TileMetricsFollowThePictureSize) {
  CJX_JXTLCView& v = MakeBox();
  const struct {
    int w, h;
    int tileW, tileH;
    RECT text;
  } cases[] = {{92, 92, 100, 134, {-46, 31, 46, 65}}, {40, 30, 48, 72, {-20, 0, 20, 34}}};
  for (const auto& c : cases) {
    v.SetTileSize(c.w, c.h);
    RECT tile = v.GetTileRect();
    EXPECT_EQ(tile.right - tile.left, c.tileW);
    EXPECT_EQ(tile.bottom - tile.top, c.tileH);
    EXPECT_EQ(tile.left, -c.tileW / 2);
    RECT text = v.GetTileTextRect();
    EXPECT_TRUE(EqualRect(&text, &c.text)) << text.left << "," << text.top << "," << text.right << "," << text.bottom;
    JXTLSize size;
    v.GetControl()->GetItemSize(&size);
    EXPECT_EQ(size.cx, c.tileW);
    EXPECT_EQ(size.cy, c.tileH);
  }
}

TEST_F(TreeListTest, ResizingTheListBoxStretchesThePartsUnlessTheyWouldVanish) {
  CJX_JXTLCView& v = MakeBox();
  SetWindowPos(box->GetSafeHwnd(), nullptr, 0, 0, 340, 270, SWP_NOMOVE | SWP_NOZORDER);
  JxPumpMessages();
  RECT list = v.GetPartRect(JXTLP_LISTAREA), vs = v.GetPartRect(JXTLP_VSCROLL), hs = v.GetPartRect(JXTLP_HSCROLL);
  EXPECT_EQ(list.right, 330);
  EXPECT_EQ(list.bottom, 260);
  EXPECT_EQ(vs.left, 332);
  EXPECT_EQ(vs.bottom, 262);
  EXPECT_EQ(hs.top, 262);
  EXPECT_EQ(hs.right, 332);
  // Shrinking the list to almost nothing is ignored.
  SetWindowPos(box->GetSafeHwnd(), nullptr, 0, 0, 30, 30, SWP_NOMOVE | SWP_NOZORDER);
  JxPumpMessages();
  EXPECT_EQ(v.GetPartRect(JXTLP_LISTAREA).right, 330);
  // A minimum size stops it as well.
  v.SetMinimumSize(330, 0);
  SetWindowPos(box->GetSafeHwnd(), nullptr, 0, 0, 320, 270, SWP_NOMOVE | SWP_NOZORDER);
  JxPumpMessages();
  EXPECT_EQ(v.GetPartRect(JXTLP_LISTAREA).right, 330);
}

}  // namespace
}  // namespace treelist_test

namespace treelist_test {
namespace {

TEST_F(TreeListTest, TheShippedTemplateGivesTheDarkSkinsColours) {
  char folder[1024] = {};
  GetPathInProgramFolder(folder, "Bitmaps/jxgui.4.0/", sizeof folder);
  CJXControlTemplateCacheEntry* entry = GetControlTemplateCacheEntry(folder, "jxgui4_0_controls.ini");
  ASSERT_NE(entry, nullptr);
  CJXTreeListViewTemplate t;
  ASSERT_TRUE(ReadTreeListViewTemplate(entry, "JXGUITreeList", &t));
  CJX_JXTLCView& v = MakeBox();
  ASSERT_EQ(v.ApplySettings(&t), 0);
  const struct {
    DWORD selector;
    DWORD want;
  } cases[] = {{JXTLCV_COL_TEXT, RGB(224, 228, 236)},
               {JXTLCV_COL_BKG, RGB(40, 44, 54)},
               {JXTLCV_COL_SELBKG, RGB(232, 150, 40) | 0xFF000000u},
               {JXTLCV_COL_SELPASSIVE, RGB(150, 156, 170) | 0xFF000000u},
               {JXTLCV_COL_LINE, RGB(104, 112, 128)}};
  for (const auto& c : cases) EXPECT_EQ(v.GetColor(c.selector), c.want) << c.selector;
  EXPECT_TRUE(v.GetViewStyle() & JXTLS_HASLINES);
  EXPECT_EQ(v.GetHeaderAppearance().crText, RGB(224, 228, 236));
  auto items = AddRoots(2);
  v.SetItemSelection(items[1]->m_hItem, true, false);
  v.SetViewMode(3);
  QImage img = Pixels();
  EXPECT_EQ(At(img, 250, RowY(0)), RGB(40, 44, 54));
  EXPECT_EQ(At(img, 250, RowY(1)), RGB(232, 150, 40));
}

}  // namespace
}  // namespace treelist_test

#include "gui/controls/button/CJX_UniButton.h"
#include "gui/controls/fader/CJX_Fader.h"
#include "gui/controls/scrollbar/CJX_ScrollBar.h"
#include "gui/dialogs/templates/CJXScrollBarTemplate.h"
#include "outside/jxtlc/JXTreeListCtrl.h"

namespace treelist_test {
namespace {

// The dynamic scroll templates put skinned bars on the control's scroll bar
// windows; the bars follow the list and scroll it.
TEST_F(TreeListTest, DynamicScrollTemplatesSkinTheControlsScrollBars) {
  char folder[1024] = {};
  GetPathInProgramFolder(folder, "Bitmaps/jxgui.4.0/", sizeof folder);
  CJXControlTemplateCacheEntry* entry = GetControlTemplateCacheEntry(folder, "jxgui4_0_controls.ini");
  ASSERT_NE(entry, nullptr);
  CJX_JXTLCView& v = MakeBox();
  AddRoots(100);
  CJXTreeListViewTemplate t;
  t.dwSetMask = JXTVT_SET_DYNAMICSCROLL;
  t.pVFaderTemplate = entry->FindTemplateRecord<CJXScrollBarTemplate>("JXGUIScrollBarVertical");
  ASSERT_NE(t.pVFaderTemplate, nullptr);
  ASSERT_EQ(v.ApplySettings(&t), 0);
  // The horizontal bar keeps the skin's bar it wears from the start.
  EXPECT_TRUE(ReadSkinnedBar(&v, 0).made);
  CJX_ScrollBar* bar = v.GetSkinnedScrollBar(1);
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->GetSafeHwnd(), v.GetControl()->GetScrollBar(1));
  ASSERT_NE(bar->GetTrack(), nullptr);
  // One scroll unit per row: 100 rows, a page of whole rows, at the top.
  SCROLLINFO si{sizeof si, SIF_ALL, 0, 0, 0, 0, 0};
  ASSERT_TRUE(bar->GetScrollInfo(&si));
  EXPECT_EQ(si.nMax, 99);
  EXPECT_GT(si.nPage, 5u);
  EXPECT_EQ(si.nPos, 0);
  EXPECT_EQ(bar->GetTrack()->GetValue(), bar->GetTrack()->GetMaximum());  // thumb at the top
  // The second arrow scrolls one row; the bar follows.
  JxClickClient(bar->GetSecondButton()->GetSafeHwnd(), POINT{7, 7});
  JxPumpMessages();
  ASSERT_TRUE(bar->GetScrollInfo(&si));
  EXPECT_EQ(si.nPos, 1);
  EXPECT_EQ(v.GetControl()->GetFirstVisibleItem(), v.GetControl()->GetNextVisibleItem(v.GetControl()->GetRootItem()));
  // The wheel scrolls the list; the bar's position follows it.
  SetFocus(Control());
  POINT p = Screen(50, 100);
  JxInputMouseMove(p);
  JxInputMouseWheel(p, -WHEEL_DELTA);
  JxPumpMessages();
  ASSERT_TRUE(bar->GetScrollInfo(&si));
  EXPECT_EQ(si.nPos, 4);
}

// Every list wears the skin's bars from its first painting: beside the rows
// stand the skin's arrows at both ends of a track with a thumb as long as
// the part of the rows shown. While every row shows (a part of a row's
// height left over at the foot included) the thumb fills the track, and a
// press on the bar scrolls nothing; the bar along the foot, with nothing to
// scroll sideways, stands the same way. A list made on an empty place gets
// its bar's parts once it has room.
TEST_F(TreeListTest, EveryListWearsTheSkinsBarsWithAThumbAsLongAsThePartOfTheRowsShown) {
  const struct {
    int rows;
    bool scrolls;
  } cases[] = {{3, false}, {13, false}, {14, true}, {100, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rows);
    CJX_JXTLCView& v = MakeBox();
    v.SetViewMode(0);  // rows of 17 pixels on 228: 13 show whole
    AddRoots(c.rows);
    ::RedrawWindow(Control(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    const QImage image = Pixels();
    const SkinnedBar bar = ReadSkinnedBar(&v, 1);
    ASSERT_TRUE(bar.made);
    const SkinnedBar foot = ReadSkinnedBar(&v, 0);
    ASSERT_TRUE(foot.shown) << "the bar along the foot stands with nothing to scroll sideways";
    EXPECT_EQ(foot.thumbFrom, 0);
    EXPECT_EQ(foot.thumbLength, foot.Length(false)) << "its thumb fills its track";
    RECT column = v.GetPartRect(JXTLP_VSCROLL);
    const RECT whole = v.GetPartRect(JXTLP_WHOLE);
    OffsetRect(&column, -whole.left, -whole.top);
    int ground = 0, all = 0;
    for (int y = column.top; y < column.bottom; ++y)
      for (int x = column.left; x < column.right; ++x, ++all) ground += (image.pixel(x, y) & 0xFFFFFF) == 0x000080;
    ASSERT_TRUE(bar.shown);
    EXPECT_LT(ground, all / 4) << "the bar is drawn in its column";
    EXPECT_GE(bar.first.top, column.top);
    EXPECT_LE(bar.first.bottom, bar.track.top) << "the up arrow above the track";
    EXPECT_GE(bar.second.top, bar.track.bottom) << "the down arrow below it";
    EXPECT_LE(bar.second.bottom, column.bottom);
    const RECT area = dynamic_cast<JXTreeListCtrl*>(v.GetControl())->GetListArea();
    const int shown = (area.bottom - area.top) / 17;
    EXPECT_EQ(bar.thumbFrom, 0) << "the first rows show";
    EXPECT_NEAR(bar.thumbLength, std::clamp(bar.Length(true) * shown / c.rows, 10, bar.Length(true)), 1);
    const int x = (bar.track.left + bar.track.right) / 2;
    if (c.scrolls) {
      // The thumb stands out of the track's groove.
      const QRgb groove = image.pixel(x, bar.track.bottom - 2);
      int drawn = 0;
      for (int y = bar.track.top + 2; y < bar.track.top + bar.thumbLength - 2; ++y)
        drawn += image.pixel(x, y) != groove;
      EXPECT_GT(drawn, (bar.thumbLength - 4) / 2) << "a thumb on the track";
      continue;
    }
    // At rest the arrows and the track move nothing.
    JxClickClient(Control(), MiddleOf(bar.second));
    JxClickClient(Control(), POINT{x, bar.track.bottom - 4});
    JxClickClient(Control(), MiddleOf(foot.second));
    JxPumpMessages();
    auto& control = *dynamic_cast<JXTreeListCtrl*>(v.GetControl());
    EXPECT_EQ(control.GetScrollY(), 0) << "nothing to scroll";
    EXPECT_EQ(control.GetScrollX(), 0) << "nothing to scroll sideways";
    EXPECT_EQ(ReadSkinnedBar(&v, 1).thumbLength, bar.Length(true)) << "the thumb still fills the track";
  }
  // Made on an empty place, then given room.
  box = std::make_unique<CJX_JXTLCBaseListbox>();
  ASSERT_TRUE(box->Create(parent, RECT{10, 10, 10, 10}, 901));
  AddRoots(100);
  ::SetWindowPos(box->GetSafeHwnd(), nullptr, 10, 10, 300, 250, SWP_NOZORDER);
  JxPumpMessages();
  const SkinnedBar later = ReadSkinnedBar(box->GetView(), 1);
  ASSERT_TRUE(later.made);
  EXPECT_TRUE(later.shown);
  EXPECT_GT(later.Length(true), 100);
}

}  // namespace
}  // namespace treelist_test
