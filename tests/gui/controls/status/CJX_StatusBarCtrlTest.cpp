// The skinned status bar headless: panes and texts go in as its owner gives
// them, the bar's ground and its owner-drawn panes are read back as pixels.
#include "gui/controls/status/CJX_StatusBarCtrl.h"

#include "platform/mfc/Wnd.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/UiTest.h"

#include <gtest/gtest.h>

#include "gui/GuiTestSupport.h"

#include <memory>

namespace status_bar_test {

using gui_test::PixelAt;

// Both tests that read pane pixels by position and those that don't start from the same stage: a
// 400 x 300 parent and a bar with two panes, reached through Pixels and Pane.
class StatusBarTest : public ::testing::Test {
 protected:
  void SetUp() override {
    JxUsePresenter(JxPresenterKind::Null);
    JxDestroyThreadWindows();
    JxSetScreens({RECT{0, 0, 1920, 1080}});
    ASSERT_TRUE(parent.CreateEx(0, AfxRegisterWndClass(0), "parent", WS_POPUP | WS_VISIBLE, 100, 100, 400, 300,
                                nullptr, nullptr));
    bar = std::make_unique<CJX_StatusBarCtrl>();
    ASSERT_TRUE(bar->Create(WS_CHILD | WS_VISIBLE, RECT{0, 0, 0, 0}, &parent, 880));
    // These are right edges, not widths: pane 0 ends at 200, and -1 lets the last pane run to the
    // bar's right end.
    int rights[2] = {200, -1};
    ASSERT_TRUE(bar->SetParts(2, rights));
  }
  void TearDown() override {
    // The bar goes while its parent window still exists; the parent is a member and would
    // otherwise outlive this order only by chance of declaration.
    bar.reset();
    parent.DestroyWindow();
    CWnd::DeleteTempMap();
    JxDestroyThreadWindows();
  }
  QImage Pixels() {
    // RDW_UPDATENOW makes the bar paint before the call returns, so the pixels read below belong
    // to the texts and options set just before.
    bar->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    JxPumpMessages();
    return JxReadWindowPixels(bar->GetSafeHwnd(), true);
  }
  RECT Pane(int index) {
    RECT r{};
    bar->GetRect(index, &r);
    return r;
  }

  CWnd parent;
  std::unique_ptr<CJX_StatusBarCtrl> bar;
};

TEST_F(StatusBarTest, TheBarLiesAlongItsParentsBottom) {
  RECT r{};
  // The rectangle comes in screen coordinates. The parent stands at (100, 100), so it is mapped to
  // the parent's client area before it is compared with 0, 400 and 300.
  bar->GetWindowRect(&r);
  ::MapWindowPoints(nullptr, parent.GetSafeHwnd(), reinterpret_cast<POINT*>(&r), 2);
  EXPECT_EQ(r.left, 0);
  EXPECT_EQ(r.right, 400);
  EXPECT_EQ(r.bottom, 300);
  EXPECT_GT(r.bottom - r.top, 10);
  // SWP_NOMOVE makes the two zeros count for nothing; the size alone changes, from 400 x 300 to
  // 500 x 200.
  parent.SetWindowPos(nullptr, 0, 0, 500, 200, SWP_NOMOVE | SWP_NOZORDER);
  bar->SendMessage(WM_SIZE, 0, 0);  // the owner hands its size on
  bar->GetWindowRect(&r);
  ::MapWindowPoints(nullptr, parent.GetSafeHwnd(), reinterpret_cast<POINT*>(&r), 2);
  EXPECT_EQ(r.right, 500);
  EXPECT_EQ(r.bottom, 200);
}

TEST_F(StatusBarTest, ColourSlots) {
  struct Case {
    int slot;
    COLORREF colour;
  };
  // Slots 0 to 5 hold colours; 6 and -1 are the nearest indexes outside them and must answer -1
  // instead of reading past the slots.
  const Case cases[] = {{0, 0x808080}, {1, 0x000000}, {2, 0xC0C0C0}, {3, 0xFFFFFF},
                        {4, 0x404040}, {5, 0x000000}, {6, static_cast<COLORREF>(-1)}, {-1, static_cast<COLORREF>(-1)}};
  for (const Case& c : cases) EXPECT_EQ(bar->GetColor(c.slot), c.colour) << c.slot;
}

TEST_F(StatusBarTest, SkinnedPanesHaveTheirBevelFaceAndGround) {
  bar->SetOptions(CJX_StatusBarCtrl::kSkinned);
  // The text is kept by SetPaneText. SetText passes none, it just marks the pane as owner-drawn.
  bar->SetPaneText(0, "Recording");
  bar->SetText(nullptr, 0, SBT_OWNERDRAW | SBT_NOBORDERS);
  bar->SetText(nullptr, 1, SBT_OWNERDRAW | SBT_NOBORDERS);  // no text for pane 1: left undrawn
  const QImage p = Pixels();
  const RECT r = Pane(0);
  EXPECT_EQ(PixelAt(p, r.left, r.top), RGB(0x40, 0x40, 0x40));           // outer top and left
  EXPECT_EQ(PixelAt(p, r.right - 1, r.bottom - 1), RGB(0, 0, 0));        // outer bottom and right
  EXPECT_EQ(PixelAt(p, r.right - 2, r.bottom - 2), RGB(255, 255, 255));  // inner bevel
  EXPECT_EQ(PixelAt(p, r.right - 4, r.top + 2), RGB(0xC0, 0xC0, 0xC0));  // face
  EXPECT_EQ(PixelAt(p, r.left, 0), RGB(0x80, 0x80, 0x80));               // ground above the panes
  // Pane 1 is owner-drawn too but has no text, so its middle must show the ground and not the face
  // colour.
  const RECT second = Pane(1);
  EXPECT_EQ(PixelAt(p, (second.left + second.right) / 2, (second.top + second.bottom) / 2), RGB(0x80, 0x80, 0x80));
  // Some text, in the text colour, inside the pane.
  bool text = false;
  for (int x = r.left + 4; x < r.left + 60 && !text; ++x)
    for (int y = r.top; y < r.bottom && !text; ++y) text = PixelAt(p, x, y) == RGB(0, 0, 0);
  EXPECT_TRUE(text);
}

TEST_F(StatusBarTest, ALongTextEndsInsideItsPane) {
  bar->SetOptions(CJX_StatusBarCtrl::kSkinned);
  // Pane 0 shrinks from 200 to 80 pixels, too narrow for the text set below.
  int rights[2] = {80, -1};
  bar->SetParts(2, rights);
  bar->SetPaneText(0, "A status text far longer than its narrow pane");
  bar->SetText(nullptr, 0, SBT_OWNERDRAW | SBT_NOBORDERS);
  const QImage p = Pixels();
  const RECT r = Pane(0);
  // Nothing written into the right inset; the text row is centred.
  for (int x = r.right - 5; x < r.right - 2; ++x)
    for (int y = r.top + 2; y < r.bottom - 2; ++y) EXPECT_EQ(PixelAt(p, x, y), RGB(0xC0, 0xC0, 0xC0)) << x << "," << y;
  // Rows are scanned downwards: the first one with a black pixel sets top, each later one moves
  // bottom. The ranges leave out the bevel, whose outer edge is black as well.
  int top = -1, bottom = -1;
  for (int y = r.top + 2; y < r.bottom - 2; ++y)
    for (int x = r.left + 4; x < r.right - 5; ++x)
      if (PixelAt(p, x, y) == RGB(0, 0, 0)) {
        if (top < 0) top = y;
        bottom = y;
      }
  ASSERT_GE(top, 0);
  // For a pane from 2 to 22 the middle is (2 + 22 - 2) / 2 = 11; text rows 6 to 15 average to 10,
  // which is within the 3 pixels allowed.
  const int middle = (r.top + r.bottom - 2) / 2;
  EXPECT_LE(std::abs((top + bottom) / 2 - middle), 3);
}

TEST_F(StatusBarTest, WithoutOptionsOwnerDrawnPanesStayThePlatforms) {
  bar->SetPaneText(0, "Recording");
  bar->SetText(nullptr, 0, SBT_OWNERDRAW | SBT_NOBORDERS);
  const QImage p = Pixels();
  const RECT r = Pane(0);
  const COLORREF face = ::GetSysColor(COLOR_BTNFACE);
  // Every ninth column of the middle row must show the plain button face, although a pane text was
  // set.
  for (int x = r.left; x < r.right; x += 9) EXPECT_EQ(PixelAt(p, x, (r.top + r.bottom) / 2), face) << x;
}

}  // namespace status_bar_test
