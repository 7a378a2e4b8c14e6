// What the tree-list view draws for the control, read back as pixels: row
// fills of selected and alternate rows, comments on tall rows, tree lines,
// drop markers, tiles, and the modes that draw nothing.
#include "TreeListTestSupport.h"

#include <algorithm>
#include <map>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/files/ProgramFolders.h"
#include "gui/dialogs/templates/CJXControlTemplateCacheEntry.h"
#include "gui/dialogs/templates/CJXTreeListViewTemplate.h"
#include "gui/dialogs/templates/TemplateReaders.h"
#include "platform/ui/HeaderControl.h"

namespace treelist_test {
namespace {

TEST_F(TreeListTest, SelectedRowsFillWithTheActiveOrPassiveColourAndOthersShowTheBackground) {
  CJX_JXTLCView& v = MakeBox();
  v.SetColor(JXTLCV_COL_SELPASSIVE, RGB(0, 160, 0) | 0xFF000000u);
  auto items = AddRoots(4);
  v.SetItemSelection(items[1]->m_hItem, true, false);
  const struct {
    int active;
    COLORREF selected;
  } cases[] = {{1, RGB(255, 128, 0)}, {0, RGB(0, 160, 0)}};
  for (const auto& c : cases) {
    v.SetActive(c.active);
    QImage img = Pixels();
    // Right of the text, inside the row.
    EXPECT_EQ(At(img, 250, RowY(1)), c.selected) << "active " << c.active;
    EXPECT_EQ(At(img, 250, RowY(0)), RGB(0, 0, 128));
    EXPECT_EQ(At(img, 250, RowY(2)), RGB(0, 0, 128));
    // The row ends at the list area's right edge.
    EXPECT_NE(At(img, 281, RowY(1)), c.selected);
  }
  // Nothing of the active selection stays in the row above once it turned passive.
  QImage img = Pixels();
  for (int y = kListTop; y < kListTop + kRow; ++y)
    for (int x = kListLeft; x < 120; ++x) ASSERT_NE(At(img, x, y), RGB(255, 128, 0)) << x << "," << y;
}

TEST_F(TreeListTest, AlternateRowsUseTheAlternativeColoursWhenTheControlAsks) {
  CJX_JXTLCView& v = MakeBox();
  v.SetColor(JXTLCV_COL_ALTBKG, RGB(30, 30, 60) | 0xFF000000u);
  AddRoots(4);
  EXPECT_EQ(At(Pixels(), 250, RowY(1)), RGB(0, 0, 128));
  v.GetControl()->SetExStyle(v.GetControl()->GetExStyle() | JXTLXS_ALTERNATEROWS);
  QImage img = Pixels();
  EXPECT_EQ(At(img, 250, RowY(0)), RGB(0, 0, 128));
  EXPECT_EQ(At(img, 250, RowY(1)), RGB(30, 30, 60));
  EXPECT_EQ(At(img, 250, RowY(3)), RGB(30, 30, 60));
}

TEST_F(TreeListTest, ATranslucentSelectionBlendsWithTheBackground) {
  CJX_JXTLCView& v = MakeBox();
  v.SetColor(JXTLCV_COL_SELBKG, RGB(255, 255, 255) | 0x80000000u);
  auto items = AddRoots(2);
  v.SetItemSelection(items[0]->m_hItem, true, false);
  COLORREF c = At(Pixels(), 250, RowY(0));
  // Half white over dark blue (0, 0, 128).
  EXPECT_NEAR(GetRValue(c), 128, 2);
  EXPECT_NEAR(GetBValue(c), 191, 2);
}

TEST_F(TreeListTest, TallRowsShowTheCommentBelowInTheCommentColour) {
  CJX_JXTLCView& v = MakeBox();
  v.SetColor(JXTLCV_COL_COMMENT, RGB(0, 255, 0));
  auto* item = new CJX_JXTLCViewItem("Title", "second line");
  item->m_iconSize = SIZE{0, 59};  // 60 pixels: more than 3.5 font heights of 16
  v.AddItem(item);
  auto* low = new CJX_JXTLCViewItem("Low", "hidden comment");
  v.AddItem(low);
  QImage img = Pixels();
  auto countGreen = [&](int y0, int y1) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = kListLeft; x < 200; ++x) n += At(img, x, y) == RGB(0, 255, 0);
    return n;
  };
  // The comment starts one and a half font heights (24) below the row's top.
  EXPECT_EQ(countGreen(kListTop, kListTop + 24), 0);
  EXPECT_GT(countGreen(kListTop + 24, kListTop + 60), 10);
  EXPECT_EQ(countGreen(kListTop + 60, kListTop + 77), 0);  // the low row shows no comment
  // Its text is centred: white pixels lie in the middle of the 17-pixel row.
  RECT text = low->m_rcText;
  EXPECT_EQ(text.top, (kListTop + 60 + kListTop + 77 - 16) / 2 - 1);
}

TEST_F(TreeListTest, TreeLinesJoinAndTheLastChildShowsOnlyTheUpperHalf) {
  CJX_JXTLCView& v = MakeBox();
  v.SetColor(JXTLCV_COL_LINE, RGB(255, 0, 255));
  v.GetControl()->SetStyle(v.GetControl()->GetStyle() | JXTLS_HASLINES);
  // The view style decides the drawing; set it through the template's flags.
  CJXTreeListViewTemplate t;
  t.dwSetMask = JXTVT_SET_FLAGS;
  t.dwFlagsToAdd = JXTLS_HASLINES;
  ASSERT_EQ(v.ApplySettings(&t), 0);
  v.SetViewMode(3);
  CJX_JXTLCViewItem* a = Add("A");
  Add("A1", a);
  Add("A2", a);
  v.ExpandItem(a, true, false);
  QImage img = Pixels();
  const int lineX = kListLeft + 15 - 7;  // x − indent / 2 for level 1
  auto magentaRows = [&](int row) {
    int n = 0;
    for (int y = kListTop + row * kRow; y < kListTop + (row + 1) * kRow; ++y) n += At(img, lineX, y) == RGB(255, 0, 255);
    return n;
  };
  EXPECT_GE(magentaRows(1), 8);  // A1 has a next sibling: the whole row, every second pixel
  int last = magentaRows(2);     // A2 is the last child: the upper half only
  EXPECT_GE(last, 4);
  EXPECT_LE(last, 5);
  for (int y = kListTop + 2 * kRow + kRow / 2 + 1; y < kListTop + 3 * kRow; ++y)
    EXPECT_NE(At(img, lineX, y), RGB(255, 0, 255)) << y;
  // Every second pixel, from an even row.
  int y0 = kListTop + kRow;
  y0 += y0 & 1;
  EXPECT_EQ(At(img, lineX, y0), RGB(255, 0, 255));
  EXPECT_NE(At(img, lineX, y0 + 1), RGB(255, 0, 255));
}

TEST_F(TreeListTest, DropMarkersDrawALineOnTheBottomOrTopEdge) {
  CJX_JXTLCView& v = MakeBox();
  auto items = AddRoots(4);
  v.SetDropMarkers(items[1], items[3]);
  QImage img = Pixels();
  const int afterBottom = kListTop + 2 * kRow - 1, beforeTop = kListTop + 3 * kRow;
  EXPECT_EQ(At(img, 200, afterBottom), RGB(255, 255, 255));
  EXPECT_EQ(At(img, 200, beforeTop), RGB(255, 255, 255));
  EXPECT_EQ(At(img, 200, afterBottom - 3), RGB(0, 0, 128));
  // The arrow rises from the line at c + 7 (c = the text start, 3).
  EXPECT_EQ(At(img, kListLeft + 4, afterBottom - 8), RGB(255, 255, 255));
  v.SetDropMarkers(nullptr, nullptr);
  EXPECT_EQ(At(Pixels(), 200, afterBottom), RGB(0, 0, 128));
}

TEST_F(TreeListTest, ModesSevenAndEightDrawNoItems) {
  CJX_JXTLCView& v = MakeBox();
  auto items = AddRoots(2);
  v.SetItemSelection(items[0]->m_hItem, true, false);
  for (int mode : {7, 8}) {
    v.SetViewMode(mode);
    JXTLDrawRecord n;
    n.item = items[0]->m_hItem;
    n.flags = JXTLDF_SELECTED;
    HDC dc = GetDC(Control());
    n.hdc = dc;
    n.rc = RECT{2, 2, 200, 19};
    EXPECT_EQ(v.DrawItem(&n), E_FAIL);
    ReleaseDC(Control(), dc);
    QImage img = Pixels();
    for (int x = 10; x < 250; x += 20) EXPECT_NE(At(img, x, 10), RGB(255, 128, 0)) << "mode " << mode;
  }
}

TEST_F(TreeListTest, TilesShowAFrameAndTheSelectedTextBackground) {
  CJX_JXTLCView& v = MakeBox();
  v.SetColor(JXTLCV_COL_FRAME, RGB(200, 200, 200));
  v.SetColor(JXTLCV_COL_FRAMESHADOW, RGB(90, 90, 90));
  v.SetTileSize(40, 30);  // tiles of 48 x 72
  v.SetViewMode(4);
  auto items = AddRoots(6);
  v.SetItemSelection(items[1]->m_hItem, true, false);
  QImage img = Pixels();
  RECT r;
  ASSERT_TRUE(v.GetItemRect(items[0], &r));
  EXPECT_EQ(r.right - r.left, 48);
  EXPECT_EQ(r.bottom - r.top, 72);
  // Frame: left and top light, right and bottom dark, one pixel inside the cell.
  EXPECT_EQ(At(img, r.left + 1, r.top + 20), RGB(200, 200, 200));
  EXPECT_EQ(At(img, r.left + 20, r.top + 1), RGB(200, 200, 200));
  EXPECT_EQ(At(img, r.right - 1, r.top + 20), RGB(90, 90, 90));
  EXPECT_EQ(At(img, r.left + 20, r.bottom - 1), RGB(90, 90, 90));
  // The selected tile is filled with the selection colour.
  RECT s;
  ASSERT_TRUE(v.GetItemRect(items[1], &s));
  EXPECT_EQ(At(img, s.left + 5, s.top + 10), RGB(255, 128, 0));
  EXPECT_EQ(s.left, r.right);  // side by side in rows
}



// The runs of inked columns in a label's box (white text on the dark blue),
// each as the rows it inks, left to right.
std::vector<std::pair<int, int>> InkRuns(const QImage& img, const RECT& box) {
  std::vector<std::pair<int, int>> runs;
  bool inRun = false;
  for (int x = std::max(0, static_cast<int>(box.left)); x < std::min(img.width(), static_cast<int>(box.right)); ++x) {
    int top = -1, bottom = -1;
    for (int y = std::max(0, static_cast<int>(box.top)); y < std::min(img.height(), static_cast<int>(box.bottom)); ++y)
      if (qRed(img.pixel(x, y)) > 110) {
        if (top < 0) top = y;
        bottom = y;
      }
    if (top < 0) {
      inRun = false;
      continue;
    }
    if (!inRun) runs.emplace_back(top, bottom);
    runs.back().first = std::min(runs.back().first, top);
    runs.back().second = std::max(runs.back().second, bottom);
    inRun = true;
  }
  return runs;
}

// The lines of ink in a label's box, top to bottom: each with its rows and
// its runs of inked columns. A gap of a row or two (the dot of a "j") stays
// inside a line.
struct InkLine {
  int top, bottom, left, right;
  std::vector<std::pair<int, int>> runs;
};
std::vector<InkLine> InkLines(const QImage& img, const RECT& box) {
  std::vector<InkLine> lines;
  for (int y = std::max(0, static_cast<int>(box.top)); y < std::min(img.height(), static_cast<int>(box.bottom)); ++y) {
    bool inked = false;
    for (int x = std::max(0, static_cast<int>(box.left)); x < std::min(img.width(), static_cast<int>(box.right)); ++x)
      inked = inked || qRed(img.pixel(x, y)) > 110;
    if (!inked) continue;
    if (lines.empty() || y > lines.back().bottom + 3) lines.push_back(InkLine{y, y, 0, 0, {}});
    lines.back().bottom = y;
  }
  for (InkLine& l : lines) {
    l.runs = InkRuns(img, RECT{box.left, l.top, box.right, l.bottom + 1});
    int left = box.right, right = box.left;
    for (int x = std::max(0, static_cast<int>(box.left)); x < std::min(img.width(), static_cast<int>(box.right)); ++x)
      for (int y = l.top; y <= l.bottom; ++y)
        if (qRed(img.pixel(x, y)) > 110) {
          left = std::min(left, x);
          right = std::max(right, x);
        }
    l.left = left;
    l.right = right;
  }
  return lines;
}

// Whether a line of ink ends in three dots: low runs of at most 3 rows on its
// baseline, after a letter taller than a dot.
bool EndsWithEllipsis(const InkLine& line) {
  const auto& runs = line.runs;
  if (runs.size() < 4) return false;
  int baseline = 0;
  for (auto [t, b] : runs) baseline = std::max(baseline, b);
  for (size_t i = runs.size() - 3; i < runs.size(); ++i)
    if (runs[i].second - runs[i].first > 2 || runs[i].second < baseline - 1) return false;
  return runs[runs.size() - 4].second - runs[runs.size() - 4].first > 3;
}

// A tile's label wraps over the two lines below the picture, each line
// centred in the tile. What the two lines have no room for is left out and
// the second line ends with an ellipsis; a label that fits shows whole, on
// one line when it is short.
TEST_F(TreeListTest, ATileLabelWrapsOverTheTilesTwoLinesAndOnlyWhatIsLeftOverEndsInAnEllipsis) {
  CJX_JXTLCView& v = MakeBox();
  v.SetTileSize(48, 36);  // the explorer's thumbnails: tiles 56 wide
  v.SetViewMode(4);
  const struct {
    const char* name;
    size_t lines;
    bool ellipsis;
  } cases[] = {
      {"Sea", 1, false},
      {"Scene 1", 2, false},           // "Scene" over "1"
      {"Tower.jpg", 2, false},         // a word wider than the tile breaks between letters
      {"Mountain lake.jpg", 2, true},  // the rest of the second line's paragraph is cut
  };
  std::vector<CJX_JXTLCViewItem*> items;
  for (const auto& c : cases) items.push_back(Add(c.name));
  QImage img = Pixels();
  for (size_t i = 0; i < items.size(); ++i) {
    const auto& c = cases[i];
    RECT cell;
    ASSERT_TRUE(v.GetItemRect(items[i], &cell));
    const RECT box = items[i]->m_rcText;
    ASSERT_LT(box.right - box.left, 56) << c.name;
    // Read below the picture, down to the tile's lower frame.
    const auto lines = InkLines(img, RECT{box.left, box.top, box.right, cell.bottom - 1});
    ASSERT_EQ(lines.size(), c.lines) << c.name;
    for (size_t k = 0; k < lines.size(); ++k) {
      EXPECT_EQ(EndsWithEllipsis(lines[k]), c.ellipsis && k + 1 == lines.size()) << c.name << ", line " << k;
      // Centred: as much room left of the ink as right of it, to a pixel or two.
      EXPECT_NEAR(lines[k].left - box.left, box.right - 1 - lines[k].right, 3) << c.name << ", line " << k;
    }
    if (lines.size() == 2) EXPECT_GT(lines[1].top, lines[0].bottom + 1) << c.name << ": the lines touch";
  }
}


TEST_F(TreeListTest, CheckImagesShowTheStateAndAClickOnOneTogglesIt) {
  CJX_JXTLCView& v = MakeBox();
  Strip images(10, 10, {RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255)});
  v.SetItemCheckImages(1, &images.list, 0, 0, 0, 1);  // left edge, vertical middle
  std::vector<CJX_JXTLCViewItem*> items;
  for (int i = 0; i < 3; ++i) {
    auto* item = new CJX_JXTLCViewItem("Track " + std::to_string(i));
    item->m_bWantsCheckImage = true;
    v.AddItem(item);
    items.push_back(item);
  }
  v.SetItemChecked(items[0], true);
  v.SetItemChecked(items[1], false);
  v.SetItemThirdState(items[2], true);
  QImage img = Pixels();
  const COLORREF want[3] = {RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255)};
  for (int i = 0; i < 3; ++i) EXPECT_EQ(At(img, kListLeft + 5, RowY(i)), want[i]) << "item " << i;
  // The text starts after the image and two pixels.
  EXPECT_EQ(items[0]->m_nTextX, kListLeft + 12);
  JxPumpMessages();
  Click(kListLeft + 5, RowY(1));
  EXPECT_TRUE(v.IsItemChecked(items[1]));
  // Pressed and released on the mark: the mark is told (17), nothing is selected.
  EXPECT_EQ(recorder.InputNumbers(), (std::vector<int>{15, 8, 12, 17, 9}));
  EXPECT_EQ(At(Pixels(), kListLeft + 5, RowY(1)), RGB(255, 0, 0));
  EXPECT_TRUE(SelectedTexts().empty());  // a click on the box does not select
  // Set while the mode was 0: every view mode has them.
  for (int mode = 0; mode < 9; ++mode) {
    v.SetViewMode(mode);
    RECT r = v.GetCheckImageRect();
    EXPECT_EQ(r.right - r.left, 10) << "mode " << mode;
  }
}

TEST_F(TreeListTest, ExpandButtonsShowTheStateAndAClickOnOneOpensTheFolder) {
  CJX_JXTLCView& v = MakeBox();
  Strip images(9, 9, {RGB(0, 0, 255), RGB(255, 255, 0)});
  v.SetExpandButtonImages(true, &images.list);
  EXPECT_EQ(v.GetViewStyle() & 0x838u, 0x838u);
  auto* folder = new CJX_JXTLCViewItem("Folder");
  folder->m_bCanHaveChildren = true;
  v.AddItem(folder);
  Add("Clip", folder);
  Add("Loose");
  // Root items are indented one step (0x20): the button is centred in it.
  const int buttonX = kListLeft + (15 - 9) / 2 + 4;
  EXPECT_EQ(At(Pixels(), buttonX, RowY(0)), RGB(0, 0, 255));
  EXPECT_NE(At(Pixels(), buttonX, RowY(1)), RGB(0, 0, 255));  // no children: no button
  JxPumpMessages();
  Click(buttonX, RowY(0));
  EXPECT_TRUE(v.IsItemExpanded(folder));
  EXPECT_EQ(At(Pixels(), buttonX, RowY(0)), RGB(255, 255, 0));
  EXPECT_EQ(v.GetNextVisibleItem(folder)->GetText(), "Clip");
  EXPECT_TRUE(SelectedTexts().empty());
  v.SetExpandButtonImages(false, nullptr);
  EXPECT_EQ(v.GetViewStyle() & 0x838u, 0u);
}

// An owner that draws a row in a look of its own hands the view a font for
// it: the row's text is written in that font until the owner takes it back.
TEST_F(TreeListTest, ARowFontFromTheOwnerWritesTheRowsTextInItUntilItIsTakenBack) {
  CJX_JXTLCView& v = MakeBox();
  Add("Kept files in their own look");
  // The rightmost pixel of the first row's text, drawn afresh.
  auto textEnd = [&](QImage img) {
    ::InvalidateRect(Control(), nullptr, TRUE);
    ::UpdateWindow(Control());
    img = Pixels();
    const COLORREF ground = At(img, 250, RowY(0));
    int end = -1;
    for (int y = kListTop; y < kListTop + kRow; ++y)
      for (int x = kListLeft; x < 240; ++x)
        if (At(img, x, y) != ground) end = std::max(end, x);
    return end;
  };
  const int own = textEnd(Pixels());
  ASSERT_GT(own, kListLeft);
  LOGFONT font{};
  v.GetFont(&font);
  font.lfWeight = 700;
  HFONT wide = ::CreateFontIndirect(&font);
  v.SetItemFont(wide);
  EXPECT_EQ(wide, v.GetItemFont());
  EXPECT_GT(textEnd(Pixels()), own + 5);
  v.SetItemFont(nullptr);
  EXPECT_EQ(own, textEnd(Pixels()));
  ::DeleteObject(wide);
}

// An item with a long label in one of the ellipsis styles and a size in a
// further column.
class SizedItem : public CJX_JXTLCViewItem {
 public:
  SizedItem(std::string text, UINT style) : CJX_JXTLCViewItem(std::move(text)) { m_nItemStyle = style; }
  bool GetColumnText(LPARAM column, char* buffer, int size) override {
    if (column != 7 || size < 6) return false;
    std::snprintf(buffer, static_cast<size_t>(size), "5.000");
    return true;
  }
  UINT GetColumnFormat(LPARAM) override { return DT_RIGHT | DT_SINGLELINE | DT_VCENTER; }
};

TEST_F(TreeListTest, TheFocusedRowsWholeLabelLeavesOutTheColumnsItCovers) {
  // The focused row shows its whole label over the further columns and
  // leaves out those the label covers; the other rows keep theirs. The
  // label is measured at its whole width whatever ellipsis its style asks.
  for (UINT style : {static_cast<UINT>(DT_END_ELLIPSIS), static_cast<UINT>(DT_PATH_ELLIPSIS), 0u}) {
    CJX_JXTLCView& v = MakeBox();
    ASSERT_EQ(v.SetColumns("0,1,7", "1,120,80", "\"\",\"Name\",\"Size\""), 1);
    std::vector<CJX_JXTLCViewItem*> items;
    for (const char* label : {"/home/user/Videos/Export/holiday/shared.avi", "/home/user/Videos/Export/beach.avi"}) {
      items.push_back(new SizedItem(label, style));
      v.InsertItem(items.back(), nullptr, nullptr);
    }
    v.SetItemSelection(items[0]->m_hItem, true, false);
    recorder.recordDrawing = true;
    recorder.events.clear();
    ::InvalidateRect(Control(), nullptr, TRUE);
    ::UpdateWindow(Control());
    recorder.recordDrawing = false;
    int sizesDrawn[2] = {0, 0};
    for (const Event& e : recorder.events)
      for (int i = 0; i < 2; ++i)
        if (e.number == 4 && e.item == items[static_cast<size_t>(i)]) ++sizesDrawn[i];
    EXPECT_EQ(sizesDrawn[0], 0) << "style " << style;
    EXPECT_GT(sizesDrawn[1], 0) << "style " << style;
    // The focused label runs on into the size column (x 124 to 204), black
    // on the selection; the other row's label stops at the name column.
    const QImage img = Pixels();
    auto inked = [&](int row, COLORREF ink) {
      for (int y = RowY(row) - 5; y <= RowY(row) + 5; ++y)
        for (int x = 130; x < 200; ++x)
          if (At(img, x, y) == ink) return true;
      return false;
    };
    EXPECT_TRUE(inked(0, RGB(0, 0, 0))) << "style " << style;
    box.reset();
  }
}

TEST_F(TreeListTest, AViewWhoseLabelsAreCutAtTheirColumnDrawsTheFocusedRowsColumnsToo) {
  // The same rows with the labels cut at their column: the focused row's
  // label stops before the size column (x 124 to 204) and its size is drawn.
  for (UINT style : {static_cast<UINT>(DT_END_ELLIPSIS), static_cast<UINT>(DT_PATH_ELLIPSIS), 0u}) {
    CJX_JXTLCView& v = MakeBox();
    v.SetLabelsCutAtTheirColumn(true);
    ASSERT_EQ(v.SetColumns("0,1,7", "1,120,80", "\"\",\"Name\",\"Size\""), 1);
    std::vector<CJX_JXTLCViewItem*> items;
    for (const char* label : {"/home/user/Videos/Export/holiday/shared.avi", "/home/user/Videos/Export/beach.avi"}) {
      items.push_back(new SizedItem(label, style));
      v.InsertItem(items.back(), nullptr, nullptr);
    }
    v.SetItemSelection(items[0]->m_hItem, true, false);
    recorder.recordDrawing = true;
    recorder.events.clear();
    ::InvalidateRect(Control(), nullptr, TRUE);
    ::UpdateWindow(Control());
    recorder.recordDrawing = false;
    int sizesDrawn = 0;
    for (const Event& e : recorder.events)
      if (e.number == 4 && e.item == items[0]) ++sizesDrawn;
    EXPECT_GT(sizesDrawn, 0) << "style " << style;
    // The size column's left part holds no ink of the label.
    const QImage img = Pixels();
    for (int y = RowY(0) - 5; y <= RowY(0) + 5; ++y)
      for (int x = 124; x < 150; ++x) ASSERT_NE(At(img, x, y), RGB(0, 0, 0)) << "style " << style << " " << x << "," << y;
    box.reset();
  }
}

// An item whose further column holds a text in the given format, as the
// explorer's folder rows hold their type.
class TypedItem : public CJX_JXTLCViewItem {
 public:
  TypedItem(std::string text, std::string type, UINT format)
      : CJX_JXTLCViewItem(std::move(text)), m_type(std::move(type)), m_format(format) {}
  bool GetColumnText(LPARAM column, char* buffer, int size) override {
    if (column != 7) return false;
    std::snprintf(buffer, static_cast<size_t>(size), "%s", m_type.c_str());
    return true;
  }
  UINT GetColumnFormat(LPARAM) override { return m_format; }

 private:
  std::string m_type;
  UINT m_format;
};

// The runs of inked columns (white text on the dark blue) between two rows
// of the control, each as its columns and the rows it inks.
struct ColumnRun {
  int left, right, top, bottom;
};
std::vector<ColumnRun> InkColumns(const QImage& img, int left, int right, int top, int bottom) {
  std::vector<ColumnRun> runs;
  bool inRun = false;
  for (int x = left; x < right; ++x) {
    int t = -1, b = -1;
    for (int y = top; y < bottom; ++y)
      if (qRed(img.pixel(x, y)) > 110) {
        if (t < 0) t = y;
        b = y;
      }
    if (t < 0) {
      inRun = false;
      continue;
    }
    if (!inRun) runs.push_back({x, x, t, b});
    inRun = true;
    ColumnRun& r = runs.back();
    r.right = x;
    r.top = std::min(r.top, t);
    r.bottom = std::max(r.bottom, b);
  }
  return runs;
}

// A further column's text wider than its cell ends with "..." inside the
// cell (the explorer's 50 pixel Type column read "Folder" for "Folders",
// cut with no sign of it); a text that fits shows whole; an item that asks
// for an ellipsis of its own keeps it.
TEST_F(TreeListTest, AColumnsTextWiderThanItsCellEndsWithAnEllipsisInsideTheCell) {
  struct Case {
    const char* type;
    UINT format;
    bool cut;
  };
  const Case cases[] = {
      {"Folders of the film library", DT_SINGLELINE | DT_VCENTER, true},
      {"Folders of the film library", DT_SINGLELINE | DT_VCENTER | DT_RIGHT, true},
      {"/films/summer/Folders", DT_SINGLELINE | DT_VCENTER | DT_PATH_ELLIPSIS, true},
      {"AVI", DT_SINGLELINE | DT_VCENTER, false},
  };
  for (const Case& c : cases) {
    CJX_JXTLCView& v = MakeBox();
    ASSERT_EQ(v.SetColumns("0,1,7", "1,120,50", "\"\",\"Name\",\"Type\""), 1);
    auto* item = new TypedItem("Holiday", c.type, c.format);
    v.InsertItem(item, nullptr, nullptr);
    HWND header = v.GetControl()->GetHeader()->GetSafeHwnd();
    RECT hr{};
    ASSERT_TRUE(::SendMessage(header, HDM_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&hr)));
    POINT origin{0, 0};
    ::MapWindowPoints(header, Control(), &origin, 1);
    const int cellLeft = hr.left + origin.x, cellRight = hr.right + origin.x;
    ASSERT_EQ(cellRight - cellLeft, 50) << c.type;
    ::InvalidateRect(Control(), nullptr, TRUE);
    ::UpdateWindow(Control());
    const QImage img = Pixels();
    // Everything right of the name column up to the control's edge: the
    // type's ink must stand inside its cell, with the cell's margins.
    const auto runs = InkColumns(img, cellLeft - 2, 296, kListTop, kListTop + kRow);
    ASSERT_FALSE(runs.empty()) << c.type;
    std::string seen;
    for (const ColumnRun& r : runs)
      seen += "[" + std::to_string(r.left) + "-" + std::to_string(r.right) + " rows " + std::to_string(r.top) + "-" +
              std::to_string(r.bottom) + "]";
    EXPECT_GE(runs.front().left, cellLeft + 3) << c.type << ": " << seen;
    EXPECT_LT(runs.back().right, cellRight - 3 + 1) << c.type << " runs out of its cell: " << seen;
    if (!c.cut) {
      EXPECT_GT(runs.back().bottom - runs.back().top, 3) << c.type << " fits and ends with its letter: " << seen;
      box.reset();
      continue;
    }
    ASSERT_GE(runs.size(), 4u) << c.type << ": " << seen;
    int baseline = 0;
    for (const ColumnRun& r : runs) baseline = std::max(baseline, r.bottom);
    const bool pathStyle = (c.format & DT_PATH_ELLIPSIS) != 0;
    // Where the dots stand: at the end, or before the path's last part.
    size_t firstDot = runs.size() - 3;
    if (pathStyle) {
      firstDot = runs.size();
      for (size_t i = 0; i + 2 < runs.size(); ++i)
        if (runs[i].bottom - runs[i].top <= 2 && runs[i + 1].bottom - runs[i + 1].top <= 2 &&
            runs[i + 2].bottom - runs[i + 2].top <= 2) {
          firstDot = i;
          break;
        }
      ASSERT_LT(firstDot, runs.size()) << c.type << " shows no ellipsis: " << seen;
      EXPECT_GT(runs.size() - firstDot, 3u) << c.type << " lost its path's last part: " << seen;
    }
    for (size_t i = firstDot; i < firstDot + 3; ++i) {
      EXPECT_LE(runs[i].bottom - runs[i].top, 2) << c.type << " ends with no ellipsis: " << seen;
      EXPECT_GE(runs[i].bottom, baseline - 1) << c.type << ": " << seen;
    }
    if (firstDot > 0) EXPECT_GT(runs[firstDot - 1].bottom - runs[firstDot - 1].top, 3) << c.type << ": " << seen;
    box.reset();
  }
}

// The control draws its scroll bar from the view's text and background
// colours: a text colour given after creation (by the view's setter or its
// template) reaches the bar, so the thumb reads on a dark list whatever the
// system's window text colour is (black here, plain system colours).
TEST_F(TreeListTest, TheScrollBarsThumbTakesTheTextColourGivenAfterCreation) {
  constexpr COLORREF kLight = RGB(224, 228, 236), kGround = RGB(40, 44, 54);
  const struct {
    const char* name;
    bool byTemplate;
  } cases[] = {{"setter", false}, {"template", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    box = std::make_unique<CJX_JXTLCBaseListbox>();
    ASSERT_TRUE(box->Create(parent, RECT{10, 10, 310, 260}, 900));
    CJX_JXTLCView& v = *box->GetView();
    if (c.byTemplate) {
      CJXTreeListViewTemplate t;
      t.dwSetMask = JXTVT_SET_COLORS;
      // Every other colour stays as it is (-1).
      for (DWORD* colour : {&t.crComment, &t.crSelectedBkg, &t.crSelectedText, &t.crSelectedPassive,
                            &t.crAlternativeText, &t.crAlternativeBkg, &t.crLine, &t.crFrame, &t.crFrameShadow,
                            &t.crSelectedTextBkg, &t.crDotFrame, &t.crInactiveText})
        *colour = 0xFFFFFFFFu;
      t.crText = kLight;
      t.crBackground = kGround;
      v.ApplySettings(&t);
    } else {
      v.SetColor(JXTLCV_COL_TEXT, kLight);
      v.SetColor(JXTLCV_COL_BKG, kGround);
    }
    AddRoots(40);
    QImage img = Pixels();
    // The vertical bar's column, found by the view's own part test.
    int barX = -1;
    for (int x = img.width() - 1; x > img.width() / 2 && barX < 0; --x) {
      POINT p = Screen(x, img.height() / 2);
      if (v.HitTestPart(p) == 4) barX = x - 8;
    }
    ASSERT_GE(barX, 0);
    COLORREF thumb = kGround;
    for (int y = 0; y < img.height(); ++y) {
      if (v.HitTestPart(Screen(barX, y)) != 4) continue;
      COLORREF px = At(img, barX, y);
      if (GetGValue(px) > GetGValue(thumb)) thumb = px;
    }
    // At least a third of the way from the ground towards the text colour.
    EXPECT_GE(GetGValue(thumb), GetGValue(kGround) + (GetGValue(kLight) - GetGValue(kGround)) / 3)
        << std::hex << thumb;
    EXPECT_GE(GetRValue(thumb), GetRValue(kGround) + (GetRValue(kLight) - GetRValue(kGround)) / 3)
        << std::hex << thumb;
    box.reset();
  }
}

// Contrast of two colours by their relative luminance (1 to 21).
double Contrast(COLORREF a, COLORREF b) {
  auto luminance = [](COLORREF c) {
    auto channel = [](int v) {
      const double s = v / 255.0;
      return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(GetRValue(c)) + 0.7152 * channel(GetGValue(c)) + 0.0722 * channel(GetBValue(c));
  };
  const double la = luminance(a), lb = luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The shipped skin's tree list: a selected row's text reads on its fill, in
// the active list (the accent) and in the list without the focus (the
// quieter slate), at least 4.5 to 1 as read from the drawn row.
TEST_F(TreeListTest, TheShippedSkinsSelectedRowReadsWithAndWithoutTheFocus) {
  char folder[1024] = {};
  GetPathInProgramFolder(folder, "Bitmaps/jxgui.4.0/", sizeof folder);
  CJXControlTemplateCacheEntry* skin = GetControlTemplateCacheEntry(folder, "jxgui4_0_controls.ini");
  ASSERT_NE(skin, nullptr);
  CJXTreeListViewTemplate t;
  ASSERT_TRUE(ReadTreeListViewTemplate(skin, "JXGUITreeList", &t));
  box = std::make_unique<CJX_JXTLCBaseListbox>();
  ASSERT_TRUE(box->Create(parent, RECT{10, 10, 310, 260}, 900));
  CJX_JXTLCView& v = *box->GetView();
  v.ApplySettings(&t);
  auto items = AddRoots(4);
  items[1]->SetText("Clip 2.avi");
  v.SetItemSelection(items[1]->m_hItem, true, false);
  for (int active : {1, 0}) {
    SCOPED_TRACE(active ? "active" : "without the focus");
    v.SetActive(active);
    QImage img = Pixels();
    // The row's fill is its commonest colour; the text is the ink farthest from it.
    std::map<COLORREF, int> counts;
    const int top = RowY(1) - kRow / 2 + 2, bottom = RowY(1) + kRow / 2 - 1;
    for (int y = top; y < bottom; ++y)
      for (int x = kListLeft + 2; x < 200; ++x) ++counts[At(img, x, y)];
    ASSERT_FALSE(counts.empty());
    const COLORREF fill = std::max_element(counts.begin(), counts.end(), [](auto& a, auto& b) {
                            return a.second < b.second;
                          })->first;
    COLORREF ink = fill;
    for (const auto& [colour, n] : counts)
      if (n >= 3 && Contrast(colour, fill) > Contrast(ink, fill)) ink = colour;
    EXPECT_EQ(fill, (active ? t.crSelectedBkg : t.crSelectedPassive) & 0xFFFFFFu) << std::hex << fill;
    EXPECT_GE(Contrast(ink, fill), 4.5) << std::hex << "ink " << ink << " on " << fill;
  }
}

// The shipped skin's tree list header: it stands on a ground of its own,
// not the rows' ground, so it reads as a header, and each title's first ink
// keeps clear of the divider before it (it stood glued to it: "|Recording").
TEST_F(TreeListTest, TheShippedSkinsHeaderStandsApartFromTheRowsAndItsTitlesClearOfTheDividers) {
  char folder[1024] = {};
  GetPathInProgramFolder(folder, "Bitmaps/jxgui.4.0/", sizeof folder);
  CJXControlTemplateCacheEntry* skin = GetControlTemplateCacheEntry(folder, "jxgui4_0_controls.ini");
  ASSERT_NE(skin, nullptr);
  CJXTreeListViewTemplate t;
  ASSERT_TRUE(ReadTreeListViewTemplate(skin, "JXGUITreeList", &t));
  box = std::make_unique<CJX_JXTLCBaseListbox>();
  ASSERT_TRUE(box->Create(parent, RECT{10, 10, 310, 260}, 900));
  CJX_JXTLCView& v = *box->GetView();
  v.ApplySettings(&t);
  ASSERT_EQ(v.SetColumns("0,1,7", "1,120,80", "\"\",\"Recording\",\"Size\""), 1);
  AddRoots(3);
  HWND header = v.GetControl()->GetHeader()->GetSafeHwnd();
  POINT origin{0, 0};
  ::MapWindowPoints(header, Control(), &origin, 1);
  ::InvalidateRect(Control(), nullptr, TRUE);
  ::UpdateWindow(Control());
  ::InvalidateRect(header, nullptr, TRUE);
  ::UpdateWindow(header);
  const QImage img = Pixels();
  RECT whole{};
  ::GetClientRect(header, &whole);
  ASSERT_GT(whole.bottom, 8);
  // The header's ground: its commonest colour; the rows' ground: right of the texts.
  std::map<COLORREF, int> counts;
  for (int y = origin.y + 1; y < origin.y + whole.bottom - 1; ++y)
    for (int x = origin.x + 1; x < origin.x + whole.right - 1; ++x) ++counts[At(img, x, y)];
  const COLORREF ground =
      std::max_element(counts.begin(), counts.end(), [](auto& a, auto& b) { return a.second < b.second; })->first;
  const COLORREF rows = At(img, 250, RowY(0));
  const int apart = std::abs(GetRValue(ground) - GetRValue(rows)) + std::abs(GetGValue(ground) - GetGValue(rows)) +
                    std::abs(GetBValue(ground) - GetBValue(rows));
  EXPECT_GE(apart, 30) << std::hex << "header " << ground << ", rows " << rows;
  EXPECT_GE(Contrast(t.crHeaderText, ground), 4.5) << std::hex << "header " << ground;
  for (int column : {1, 2}) {
    RECT before{}, cell{};
    ASSERT_TRUE(::SendMessage(header, HDM_GETITEMRECT, column - 1, reinterpret_cast<LPARAM>(&before)));
    ASSERT_TRUE(::SendMessage(header, HDM_GETITEMRECT, column, reinterpret_cast<LPARAM>(&cell)));
    const int divider = origin.x + before.right - 1;
    int firstInk = -1;
    for (int x = origin.x + cell.left; x < origin.x + cell.right && firstInk < 0; ++x)
      for (int y = origin.y + 2; y < origin.y + whole.bottom - 2; ++y)
        if (Contrast(At(img, x, y), ground) > 3.0 && Contrast(At(img, x, y), t.crHeaderDivider) > 2.0) {
          firstInk = x;
          break;
        }
    ASSERT_GE(firstInk, 0) << "column " << column << " shows no title";
    EXPECT_GE(firstInk - divider, 6) << "column " << column << ": divider at " << divider << ", title at " << firstInk;
  }
}

// The recording archive's list template: a list given it writes a selected
// row's text in the template's selected text colour, and its rows in the
// dialog labels' font, not in the control's larger default.
TEST_F(TreeListTest, TheArchiveListTemplateGivesTheSelectedTextColourAndTheLabelsFont) {
  char folder[1024] = {};
  GetPathInProgramFolder(folder, "Bitmaps/jxgui.4.0/", sizeof folder);
  CJXControlTemplateCacheEntry* skin = GetControlTemplateCacheEntry(folder, "vcr/CVCRArchiveControls.ini");
  ASSERT_NE(skin, nullptr);
  CJXTreeListViewTemplate t;
  ASSERT_TRUE(ReadTreeListViewTemplate(skin, "JXGUITreeList", &t));
  ASSERT_TRUE(t.dwSetMask & JXTVT_SET_FONT);
  EXPECT_STREQ(t.lfFont.lfFaceName, "MS Sans Serif");
  EXPECT_EQ(t.lfFont.lfHeight, 14);
  box = std::make_unique<CJX_JXTLCBaseListbox>();
  ASSERT_TRUE(box->Create(parent, RECT{10, 10, 310, 260}, 900));
  CJX_JXTLCView& v = *box->GetView();
  const char* const text = "_Recording07-03-2007_1900-00.LRF";
  // The ink's left and right ends of a row's text and its colours there; the
  // tree's dotted lines, the focus frame and the list's ground are not the text.
  auto inkOf = [&](int row, COLORREF ground, std::map<COLORREF, int>& colours) {
    const QImage img = Pixels();
    int left = -1, right = -1;
    for (int x = kListLeft; x < 290; ++x)
      for (int y = RowY(row) - kRow / 2 + 1; y < RowY(row) + kRow / 2; ++y) {
        const COLORREF c = At(img, x, y);
        if (c == ground || c == (t.crLine & 0xFFFFFFu) || c == (t.crDotFrame & 0xFFFFFFu) ||
            c == (t.crBackground & 0xFFFFFFu))
          continue;
        ++colours[c];
        if (left < 0) left = x;
        right = x;
      }
    return right - left + 1;
  };
  auto items = AddRoots(2);
  items[0]->SetText(text);
  items[1]->SetText(text);
  std::map<COLORREF, int> unused;
  const int before = inkOf(1, At(Pixels(), 250, RowY(1)), unused);
  v.ApplySettings(&t);
  v.SetItemSelection(items[0]->m_hItem, true, false);
  v.SetActive(1);
  std::map<COLORREF, int> selected, plain;
  inkOf(0, t.crSelectedBkg & 0xFFFFFFu, selected);
  const int after = inkOf(1, t.crBackground, plain);
  // Every ink of the selected row is its text colour (the font draws no blend).
  ASSERT_FALSE(selected.empty());
  for (const auto& [colour, n] : selected)
    EXPECT_EQ(colour, t.crSelectedText) << std::hex << colour << " drawn " << std::dec << n << " times";
  // The text as wide as in the labels' font, narrower than before.
  HDC dc = ::CreateCompatibleDC(nullptr);
  HFONT font = ::CreateFontIndirect(&t.lfFont);
  HGDIOBJ old = ::SelectObject(dc, font);
  SIZE extent{};
  ::GetTextExtentPoint32(dc, text, static_cast<int>(std::strlen(text)), &extent);
  ::SelectObject(dc, old);
  ::DeleteObject(font);
  ::DeleteDC(dc);
  EXPECT_NEAR(after, extent.cx, 3);
  EXPECT_LT(after, before);
}

}  // namespace
}  // namespace treelist_test
