/*
 * Drives the layout manager with real windows: children of a 400 by 300 popup get anchors, the
 * popup is resized, and after RecalcLayout their rectangles are read back in client coordinates.
 * The manager works on raw window pointers, while the fixture owns the dialog and most of the
 * controls. Anchors live in numbered sets, and as long as inverses are kept an insert stores a
 * pair, the entry at an even position and its mirrored inverse right after it. The remaining tests
 * search, swap, replace and remove entries in those lists, or check how an inverse is computed,
 * without a layout pass.
 */
#include "gui/layout/CJXLayoutManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "gui/dialogs/base/CIJX_ControlIdentification.h"
#include "gui/dialogs/regions/WindowAlignment.h"
#include "gui/GuiTestSupport.h"
#include "platform/ui/UiTest.h"

namespace layout_manager_test {

// A skinned control stand-in: counts its redraws.
class SkinnedWnd : public CWnd, public CIJX_ControlIdentification {
 public:
  void Redraw() override { ++redraws; }
  int redraws = 0;
};

class LayoutManagerTest : public ::testing::Test {
 protected:
  // The popup has no border or caption, so its window size is also its client size and the 400 by
  // 300 can be used directly in the expected rectangles.
  void SetUp() override {
    dialog = std::make_unique<CWnd>();
    ASSERT_TRUE(dialog->CreateEx(0, AfxRegisterWndClass(0), "", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr,
                                 nullptr));
    ASSERT_TRUE(layout.SetWindow(dialog.get()));
  }
  void TearDown() override {
    // The children go first, while their parent window still exists. Destroying the dialog first
    // would take their windows away beneath the objects that own them.
    children.clear();
    dialog.reset();
    JxDestroyThreadWindows();
  }

  // Takes the rectangle in the dialog's client coordinates, right and bottom exclusive. The
  // returned pointer is borrowed and stays valid until TearDown, since growth of the vector moves
  // only the owning pointers and not the windows.
  CWnd* Child(RECT r) {
    auto child = std::make_unique<SkinnedWnd>();
    EXPECT_TRUE(child->CreateEx(0, AfxRegisterWndClass(0), "", WS_CHILD | WS_VISIBLE, r.left, r.top,
                                r.right - r.left, r.bottom - r.top, dialog->GetSafeHwnd(), nullptr));
    children.push_back(std::move(child));
    return children.back().get();
  }
  // Converts by way of the window's own parent, so it also serves a control that sits in a panel
  // instead of directly in the dialog.
  static RECT RectInParent(CWnd* wnd) {
    RECT r;
    wnd->GetWindowRect(&r);
    wnd->GetParent()->ScreenToClient(&r);
    return r;
  }
  // Changes only the size. The tests call RecalcLayout themselves afterwards.
  void ResizeDialog(int width, int height) {
    dialog->SetWindowPos(nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }

  CJXLayoutManager layout;
  std::unique_ptr<CWnd> dialog;
  std::vector<std::unique_ptr<SkinnedWnd>> children;
};

using gui_test::ExpectRect;

TEST_F(LayoutManagerTest, InsertRejectsCodesOfTheWrongAxisAndSetsBeyondTheNext) {
  CWnd* c = Child({0, 0, 10, 10});
  // The arguments are set, reference, control, the codes for left, top, right and bottom, the
  // options, and four margins in the same order as the codes. These four calls each put a code of
  // the other axis into one slot, and none may leave an entry behind.
  EXPECT_FALSE(layout.InsertControl(0, nullptr, c, JXGUI_TOP, 0, 0, 0, 0, 0, 0, 0, 0));
  EXPECT_FALSE(layout.InsertControl(0, nullptr, c, 0, JXGUI_LEFT, 0, 0, 0, 0, 0, 0, 0));
  EXPECT_FALSE(layout.InsertControl(0, nullptr, c, 0, 0, JXGUI_BOTTOM, 0, 0, 0, 0, 0, 0));
  EXPECT_FALSE(layout.InsertControl(0, nullptr, c, 0, 0, 0, JXGUI_RIGHT, 0, 0, 0, 0, 0));
  EXPECT_EQ(0u, layout.GetEntryCount());
  // Only set 0 exists so far. Set 2 would leave a gap and is refused, while set 1 is the next
  // number and comes into being with its first entry.
  EXPECT_FALSE(layout.InsertControl(2, nullptr, c, JXGUI_LEFT, 0, 0, 0, 0, 0, 0, 0, 0));
  EXPECT_TRUE(layout.InsertControl(1, nullptr, c, JXGUI_LEFT, 0, 0, 0, 0, 0, 0, 0, 0));
  EXPECT_EQ(2u, layout.GetSetCount());
  EXPECT_TRUE(layout.SelectSet(1));
  EXPECT_FALSE(layout.SelectSet(2));
  // The refused SelectSet(2) leaves set 1 active. Its count of 2 is the one control's entry plus
  // the inverse.
  EXPECT_EQ(2u, layout.GetEntryCount());
}

TEST_F(LayoutManagerTest, TheSameEntryTwiceKeepsOnePairOfEntryAndInverse) {
  CWnd* a = Child({0, 0, 10, 10});
  CWnd* b = Child({20, 0, 30, 10});
  EXPECT_TRUE(layout.InsertControl(0, b, a, JXGUI_RIGHT, JXGUI_TOP, 0, 0, 0, -5, 3, 0, 0));
  // A duplicate reports success but adds nothing, so callers may insert again without counting
  // first.
  EXPECT_TRUE(layout.InsertControl(0, b, a, JXGUI_RIGHT, JXGUI_TOP, 0, 0, 0, -5, 3, 0, 0));
  ASSERT_EQ(2u, layout.GetEntryCount());
  CJXAnchorEntry entry, inverse;
  ASSERT_TRUE(layout.GetEntry(0, 0, &entry));
  ASSERT_TRUE(layout.GetEntry(0, 1, &inverse));
  EXPECT_EQ(a, entry.pControl);
  EXPECT_EQ(b, entry.pReference);
  EXPECT_EQ(CJXLayoutManager::PackAnchors(JXGUI_RIGHT, JXGUI_TOP, 0, 0), entry.dwAnchors);
  EXPECT_TRUE(CJXLayoutManager::MakeInverseEntry(entry) == inverse);
  // A position past the end and a null target both fail.
  EXPECT_FALSE(layout.GetEntry(0, 2, &entry));
  EXPECT_FALSE(layout.GetEntry(0, 0, nullptr));
}

TEST(LayoutManagerInverse, InverseEntriesFollowTheRulesInOrder) {
  // In each row come the entry's codes, its margins, then the codes and the margins expected in
  // the inverse. In the second row the control's left edge sits at the reference's right (2) with
  // margin 1, so seen from the reference its right edge sits at the control's left (1) with margin
  // -1.
  struct Case {
    int l, t, r, b;
    int ml, mt, mr, mb;
    int il, it, ir, ib;
    int iml, imt, imr, imb;
  } cases[] = {
      {1, 4, 2, 8, 1, 2, 3, 4, 1, 4, 2, 8, -1, -2, -3, -4},
      {2, 8, 1, 4, 1, 2, 3, 4, 2, 8, 1, 4, -3, -4, -1, -2},
      // A later rule overwrites: left RIGHT sets the inverse right, right RIGHT replaces it.
      {2, 0, 2, 0, 10, 0, 20, 0, 0, 0, 2, 0, 0, 0, -20, 0},
      {16, 32, 16, 32, 25, 25, 75, 75, 0, 0, 0, 0, 0, 0, 0, 0},
  };
  // In the third row the left code first gives the inverse a right of 1 with margin -10, then the
  // right code overwrites that with 2 and -20. The rules must therefore run in this order.
  // Percentage codes have no inverse and give an entry of zeros.
  for (const Case& c : cases) {
    CJXAnchorEntry e;
    // These addresses are no windows, so the computation may only swap the two pointers and must
    // not look behind them.
    e.pControl = reinterpret_cast<CWnd*>(0x10);
    e.pReference = reinterpret_cast<CWnd*>(0x20);
    e.dwAnchors = CJXLayoutManager::PackAnchors(c.l, c.t, c.r, c.b);
    e.dwOptions = 0x180;
    e.nLeft = c.ml, e.nTop = c.mt, e.nRight = c.mr, e.nBottom = c.mb;
    CJXAnchorEntry inv = CJXLayoutManager::MakeInverseEntry(e);
    EXPECT_EQ(e.pReference, inv.pControl);
    EXPECT_EQ(e.pControl, inv.pReference);
    EXPECT_EQ(0x180u, inv.dwOptions);
    EXPECT_EQ(CJXLayoutManager::PackAnchors(c.il, c.it, c.ir, c.ib), inv.dwAnchors) << c.l << c.t << c.r << c.b;
    EXPECT_EQ(c.iml, inv.nLeft);
    EXPECT_EQ(c.imt, inv.nTop);
    EXPECT_EQ(c.imr, inv.nRight);
    EXPECT_EQ(c.imb, inv.nBottom);
  }
}

TEST_F(LayoutManagerTest, RightAnchoredControlKeepsItsWidthAtTheRightEdgeAfterEveryResize) {
  CWnd* c = Child({300, 20, 380, 40});
  // The control is 80 wide and ends 10 before the right edge, so its left edge is width - 90. At
  // width 400 it already moves, from 300 to 310, and at 250 it lands on 160 to 240.
  ASSERT_TRUE(layout.InsertControl(0, nullptr, c, JXGUI_RIGHT, 0, JXGUI_RIGHT, 0, 0, 10, 0, 10, 0));
  for (int width : {400, 600, 250}) {
    ResizeDialog(width, 300);
    EXPECT_TRUE(layout.RecalcLayout());
    ExpectRect({width - 90, 20, width - 10, 40}, RectInParent(c));
  }
}

TEST_F(LayoutManagerTest, LeftAndRightCodesMoveOrStretch) {
  CWnd* moved = Child({10, 10, 60, 20});
  CWnd* stretched = Child({10, 30, 60, 40});
  // A margin is subtracted from the reference's edge: -10 puts the left edge at 10, and 10 puts
  // the right edge at 500 - 10 = 490. Without JXGUI_SIZEX the width of 50 is kept and the right
  // code decides, giving 440 to 490. With it both edges hold and the control grows.
  ASSERT_TRUE(layout.InsertControl(0, nullptr, moved, JXGUI_LEFT, 0, JXGUI_RIGHT, 0, 0, -10, 0, 10, 0));
  ASSERT_TRUE(layout.InsertControl(0, nullptr, stretched, JXGUI_LEFT, 0, JXGUI_RIGHT, 0, JXGUI_SIZEX, -10, 0, 10, 0));
  ResizeDialog(500, 300);
  layout.RecalcLayout();
  ExpectRect({440, 10, 490, 20}, RectInParent(moved));
  ExpectRect({10, 30, 490, 40}, RectInParent(stretched));
}

TEST_F(LayoutManagerTest, PercentagesPlaceTheEdgesAndOverrideTheOtherCodes) {
  CWnd* reference = Child({100, 0, 500, 100});
  CWnd* c = Child({0, 50, 10, 60});
  // With a percentage code the margin slot holds the percentage. The reference starts at 100 and
  // is 400 wide, so 25 gives 100 + 100 = 200 and 75 gives 100 + 300 = 400. The bottom code with
  // margin 10 would move the top to 90, but the top stays at 50.
  ASSERT_TRUE(layout.InsertControl(0, reference, c, JXGUI_PERCENT_WIDTH, JXGUI_BOTTOM, JXGUI_PERCENT_WIDTH, 0, 0,
                                   25, 10, 75, 0));
  layout.RecalcLayout();
  ExpectRect({200, 50, 400, 60}, RectInParent(c));
  // Percentages of a small reference round half away from zero.
  CWnd* small = Child({0, 0, 10, 10});
  CWnd* d = Child({0, 100, 1, 110});
  // 35 percent of 10 is 3.5 and 36 percent is 3.6. Both edges land on 4, so the control ends up
  // with no width.
  ASSERT_TRUE(layout.InsertControl(0, small, d, JXGUI_PERCENT_WIDTH, 0, JXGUI_PERCENT_WIDTH, 0, 0, 35, 0, 36, 0));
  layout.RecalcLayout();
  RECT r = RectInParent(d);
  EXPECT_EQ(4, r.left);
  EXPECT_EQ(4, r.right);
}

TEST_F(LayoutManagerTest, OnlyEntriesAtEvenPositionsArePlacedAndEveryControlIsRedrawn) {
  auto* a = static_cast<SkinnedWnd*>(Child({10, 10, 30, 30}));
  auto* b = static_cast<SkinnedWnd*>(Child({100, 100, 150, 150}));
  // a follows b's left edge; the inverse (b follows a) must not move b.
  ASSERT_TRUE(layout.InsertControl(0, b, a, JXGUI_LEFT, 0, 0, 0, 0, 0, 0, 0, 0));
  layout.RecalcLayout();
  // a keeps its width of 20 and moves from 10 to b's left edge at 100.
  ExpectRect({100, 10, 120, 30}, RectInParent(a));
  ExpectRect({100, 100, 150, 150}, RectInParent(b));
  EXPECT_EQ(1, a->redraws);
  // b has not moved and is still redrawn, once, although it appears in both entries of the pair.
  EXPECT_EQ(1, b->redraws);
  layout.SetRedraw(false);
  layout.RecalcLayout();
  EXPECT_EQ(1, a->redraws);
}

TEST_F(LayoutManagerTest, AlignToParentOptionUsesTheParentsWindowRectangle) {
  CWnd* panel = Child({50, 40, 250, 140});
  // This control is a child of the panel, not of the dialog, so the two possible references give
  // different results.
  SkinnedWnd control;
  ASSERT_TRUE(control.CreateEx(0, AfxRegisterWndClass(0), "", WS_CHILD | WS_VISIBLE, 0, 0, 20, 20,
                               panel->GetSafeHwnd(), nullptr));
  ASSERT_TRUE(layout.InsertControl(0, nullptr, &control, 0, JXGUI_BOTTOM, 0, 0, 0, 0, 5, 0, 0));
  // Without the option the dialog's client area is the reference.
  layout.RecalcLayout();
  // The dialog's bottom is 300, less the margin 5 gives 295, and less the panel's top of 40 gives
  // 255 in the panel's own coordinates.
  ExpectRect({0, 255, 20, 275}, RectInParent(&control));
  // The first argument holds the bits to set, the second the bits to clear, and the result tells
  // whether anything changed. Setting the same option again therefore returns false.
  EXPECT_TRUE(layout.ChangeOptions(CJXLayoutManager::OPTION_ALIGN_TO_PARENT, 0));
  EXPECT_FALSE(layout.ChangeOptions(CJXLayoutManager::OPTION_ALIGN_TO_PARENT, 0));
  layout.RecalcLayout();
  // Now the panel's own height of 100 counts, and 100 - 5 gives 95.
  ExpectRect({0, 95, 20, 115}, RectInParent(&control));
  EXPECT_TRUE(layout.ChangeOptions(0, CJXLayoutManager::OPTION_ALIGN_TO_PARENT));
  EXPECT_EQ(1u, layout.GetOptions());
}

TEST_F(LayoutManagerTest, RemoveAndReplaceKeepEntriesAndInversesTogether) {
  CWnd* a = Child({0, 0, 10, 10});
  CWnd* b = Child({20, 0, 30, 10});
  ASSERT_TRUE(layout.InsertControl(0, b, a, JXGUI_LEFT, 0, 0, 0, 0, 1, 0, 0, 0));
  CJXAnchorEntry replacement;
  ASSERT_TRUE(layout.GetEntry(0, 0, &replacement));
  replacement.nLeft = 7;
  // Replacing the entry at position 0 also rebuilds the inverse at position 1, whose margin turns
  // from -1 to -7.
  EXPECT_TRUE(layout.ReplaceEntry(0, replacement));
  CJXAnchorEntry inverse;
  ASSERT_TRUE(layout.GetEntry(0, 1, &inverse));
  EXPECT_EQ(-7, inverse.nLeft);
  // Entry and inverse leave together, so one call empties the set and the second call finds
  // nothing.
  EXPECT_TRUE(layout.RemoveEntry(0));
  EXPECT_EQ(0u, layout.GetEntryCount());
  EXPECT_FALSE(layout.RemoveEntry(0));

  // Without the old entry's inverse a replace changes nothing.
  layout.SetKeepInverseEntries(false);
  ASSERT_TRUE(layout.InsertControl(0, b, a, JXGUI_LEFT, 0, 0, 0, 0, 1, 0, 0, 0));
  ASSERT_EQ(1u, layout.GetEntryCount());
  // Inverses are wanted again while the stored entry has none, which is the state ReplaceEntry
  // must refuse.
  layout.SetKeepInverseEntries(true);
  EXPECT_FALSE(layout.ReplaceEntry(0, replacement));
  CJXAnchorEntry kept;
  layout.GetEntry(0, 0, &kept);
  EXPECT_EQ(1, kept.nLeft);
  layout.SetKeepInverseEntries(false);
  EXPECT_FALSE(layout.RemoveEntry(0));  // removed all the same
  EXPECT_EQ(0u, layout.GetEntryCount());
  // Clearing a set that is already empty succeeds.
  EXPECT_TRUE(layout.ClearSet());
}

TEST_F(LayoutManagerTest, SearchesOverTheActiveSet) {
  CWnd* a = Child({0, 0, 100, 10});
  CWnd* b = Child({50, 20, 200, 30});
  CWnd* c = Child({5, 40, 20, 50});
  // Positions 0 and 1 now hold a's entry and its inverse, and the next insert fills 2 and 3.
  ASSERT_TRUE(layout.InsertControl(0, c, a, JXGUI_RIGHT, 0, 0, JXGUI_BOTTOM, 0, 0, 0, 0, 0));
  ASSERT_TRUE(layout.InsertControl(0, nullptr, b, 0, JXGUI_TOP, 0, 0, 0, 0, 0, 0, 0));

  // start goes in as the first position to look at and comes back as the position found. On
  // failure it keeps its value.
  unsigned start = 0;
  CJXAnchorEntry* found = layout.FindEntry(b, nullptr, &start);
  ASSERT_NE(nullptr, found);
  EXPECT_EQ(2u, start);
  // At position 3 stands the inverse, where b is only the reference, so a search for b as control
  // finds nothing.
  start = 3;
  EXPECT_EQ(nullptr, layout.FindEntry(b, nullptr, &start));
  EXPECT_EQ(3u, start);

  EXPECT_EQ(a, layout.FindControlAlignedTo(c, JXGUI_RIGHT));
  EXPECT_EQ(a, layout.FindControlAlignedTo(c, JXGUI_BOTTOM));
  EXPECT_EQ(nullptr, layout.FindControlAlignedTo(c, JXGUI_LEFT));
  // 3 is no single edge code, so nothing matches.
  EXPECT_EQ(nullptr, layout.FindControlAlignedTo(c, 3));

  // The codes ask for the furthest right (2), left (1), top (4) and bottom (8) edge: b ends at
  // 200, a starts at 0 on both axes, and c reaches down to 50.
  EXPECT_EQ(b, layout.FindOutermostControl(2));
  EXPECT_EQ(a, layout.FindOutermostControl(1));
  EXPECT_EQ(a, layout.FindOutermostControl(4));
  EXPECT_EQ(c, layout.FindOutermostControl(8));
  EXPECT_EQ(nullptr, layout.FindOutermostControl(3));
}

TEST_F(LayoutManagerTest, SwapNeedsBothWindowsAsControls) {
  CWnd* a = Child({0, 0, 10, 10});
  CWnd* b = Child({20, 0, 30, 10});
  CWnd* onlyReference = Child({40, 0, 50, 10});
  // With inverses kept, onlyReference would stand as the control of an inverse entry and the
  // refusal below could not be tested.
  layout.SetKeepInverseEntries(false);
  ASSERT_TRUE(layout.InsertControl(0, onlyReference, a, JXGUI_LEFT, 0, 0, 0, 0, 0, 0, 0, 0));
  ASSERT_TRUE(layout.InsertControl(0, a, b, 0, JXGUI_TOP, 0, 0, 0, 0, 0, 0, 0));
  CJXAnchorEntry before;
  layout.GetEntry(0, 0, &before);
  // The window never stands as a control, so the swap is refused before any entry changes.
  EXPECT_FALSE(layout.SwapControls(a, onlyReference));
  CJXAnchorEntry after;
  layout.GetEntry(0, 0, &after);
  EXPECT_TRUE(before == after);
  // The swap trades the two windows wherever they stand, as control and as reference. The second
  // entry, b placed by a, becomes a placed by b.
  EXPECT_TRUE(layout.SwapControls(a, b));
  CJXAnchorEntry e0, e1;
  layout.GetEntry(0, 0, &e0);
  layout.GetEntry(0, 1, &e1);
  EXPECT_EQ(b, e0.pControl);
  EXPECT_EQ(onlyReference, e0.pReference);
  EXPECT_EQ(a, e1.pControl);
  EXPECT_EQ(b, e1.pReference);
}

TEST_F(LayoutManagerTest, AlignmentTextNeedsASkinnedDialog) {
  CWnd* a = Child({0, 0, 10, 10});
  ASSERT_TRUE(layout.InsertControl(0, nullptr, a, JXGUI_LEFT, JXGUI_TOP, 0, 0, JXGUI_SIZEX, -10, -20, 0, 0));
  std::string text = "old";
  EXPECT_FALSE(layout.FormatAlignment(&text, 0));
  // The old text is emptied even though the call fails.
  EXPECT_EQ("", text);
  EXPECT_FALSE(layout.FormatAlignment(&text, 5));
  EXPECT_STREQ("JXGUI_PERCENT_HEIGHT", layout.GetCodeName(32));
  EXPECT_STREQ("0", layout.GetCodeName(0));
  // 3 combines two codes and gets no name, while 0 has the name "0".
  EXPECT_EQ(nullptr, layout.GetCodeName(3));
}

}  // namespace layout_manager_test
