// The skinned spin button driven with mouse input: its halves, the pressed and
// hovered pictures read back as pixels, the hover ending by its timer, and the
// buddy clipped beside it.
#include "gui/controls/spin/CJX_SpinButtonCtrl.h"

#include "platform/mfc/Wnd.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/UiTest.h"

#include <gtest/gtest.h>

#include "gui/GuiTestSupport.h"

#include <memory>

namespace spin_button_test {

using gui_test::PixelAt;
using gui_test::SolidDib;

// Picture colours: normal, pressed, highlighted; upper and lower.
const COLORREF kColours[6] = {RGB(10, 10, 10),   RGB(20, 20, 20),   RGB(200, 40, 40),
                              RGB(40, 200, 40),  RGB(40, 40, 200),  RGB(200, 200, 40)};

// Each test gets a fresh parent popup whose client area starts at screen (100, 100), six
// one-colour pictures and a clock that moves only when the test advances it. A pixel's colour
// therefore tells which picture was drawn there.
class SpinButtonTest : public ::testing::Test {
 protected:
  void SetUp() override {
    JxUsePresenter(JxPresenterKind::Null);
    JxDestroyThreadWindows();
    JxSetScreens({RECT{0, 0, 1920, 1080}});
    JxUseManualClock(true);
    ASSERT_TRUE(parent.CreateEx(0, AfxRegisterWndClass(0), "parent", WS_POPUP | WS_VISIBLE, 100, 100, 400, 300,
                                nullptr, nullptr));
    for (int i = 0; i < 6; ++i) pictures[i] = SolidDib(16, 16, kColours[i]);
  }
  void TearDown() override {
    // The control is released while its parent window still exists. The pictures are members, so
    // they outlive both.
    spin.reset();
    parent.DestroyWindow();
    CWnd::DeleteTempMap();
    JxDestroyThreadWindows();
    JxUseManualClock(false);
  }
  // Builds a 16 pixel wide control at (150, 20) in the parent. A second call in the same test
  // replaces the control, so a reference from the first call is dead afterwards.
  CJX_SpinButtonCtrl& Make(int height, DWORD flags = JXSP_FLAG_OWNERDRAWN, DWORD style = 0) {
    CJXSpinButtonTemplate t;
    t.dwOptions = JXSP_OPT_CREATE | JXSP_OPT_INIT | JXSP_OPT_SETDIBS;
    t.dwStyle = WS_CHILD | WS_VISIBLE | style;
    t.rcWindow = RECT{150, 20, 166, 20 + height};
    t.dwFlags = flags;
    CJX_DIB* sources[6];
    // The template gets borrowed pointers; the fixture's pictures keep ownership.
    for (int i = 0; i < 6; ++i) sources[i] = pictures[i].get();
    t.pDefaultUpDib = sources[0];
    t.pDefaultDownDib = sources[1];
    t.pPressedUpDib = sources[2];
    t.pPressedDownDib = sources[3];
    t.pHiliteUpDib = sources[4];
    t.pHiliteDownDib = sources[5];
    // Both source rectangles cover a whole 16 by 16 picture, so a half shows one colour however
    // far it is stretched.
    for (auto& p : t.placement) p = JXSpinButtonRects{RECT{0, 0, 16, 16}, RECT{0, 0, 16, 16}};
    spin = std::make_unique<CJX_SpinButtonCtrl>();
    EXPECT_TRUE(spin->ApplyTemplate(&parent, 77, &t));
    // The system up-down control counts downwards on its upper arrow until a range is set; with 0
    // to 10, one press on the upper half gives 1.
    spin->SetRange32(0, 10);
    return *spin;
  }
  // Mouse input takes screen coordinates. The point may lie outside the control, which the tests
  // use to leave it.
  POINT Screen(int x, int y) {
    POINT p{x, y};
    ::ClientToScreen(spin->m_hWnd, &p);
    return p;
  }
  // Captures the window anew on each call, so a check sees the state after the last pumped
  // message.
  COLORREF At(int x, int y) { return PixelAt(JxReadWindowPixels(spin->m_hWnd, true), x, y); }

  CWnd parent;
  std::unique_ptr<CJX_SpinButtonCtrl> spin;
  std::unique_ptr<CJX_DIB> pictures[6];
};

TEST_F(SpinButtonTest, HalvesSplitTheHeight) {
  struct Case {
    int height, lastUpperRow;
  };
  // The upper half gets height / 2 rows and the lower half the rest: at height 21 that is rows 0
  // to 9 and rows 10 to 20.
  for (Case c : {Case{20, 9}, Case{21, 9}, Case{30, 14}}) {
    CJX_SpinButtonCtrl& s = Make(c.height);
    RECT upper{}, lower{};
    ASSERT_TRUE(s.GetPartRect(4, &upper));
    ASSERT_TRUE(s.GetPartRect(1, &lower));
    EXPECT_FALSE(s.GetPartRect(6, &upper));
    ASSERT_TRUE(s.GetPartRect(0, &upper));
    EXPECT_EQ(upper.bottom - 1, c.lastUpperRow) << c.height;
    EXPECT_EQ(lower.top, c.lastUpperRow + 1) << c.height;
    EXPECT_EQ(lower.bottom, c.height) << c.height;
    POINT in{5, c.lastUpperRow}, below{5, c.lastUpperRow + 1}, outside{5, c.height + 3};
    EXPECT_EQ(s.HitTest(&in), 1);
    EXPECT_EQ(s.HitTest(&below), 2);
    EXPECT_EQ(s.HitTest(&outside), 0);
    // Normal pictures, stretched to their halves.
    EXPECT_EQ(At(8, 0), kColours[0]);
    EXPECT_EQ(At(8, c.height - 1), kColours[1]);
  }
}

TEST_F(SpinButtonTest, APressedHalfShowsItsPictureUntilReleasedAndSteps) {
  CJX_SpinButtonCtrl& s = Make(20);
  // Row 3 is in the upper half (rows 0 to 9 of 20), so row 15 below must keep its normal picture.
  JxInputMouseButton(Screen(8, 3), VK_LBUTTON, true);
  JxPumpMessages();
  EXPECT_EQ(At(8, 3), kColours[2]);
  EXPECT_EQ(At(8, 15), kColours[1]);
  EXPECT_EQ(s.GetPos32(), 1);  // the system control stepped
  // Still pressed when the pointer leaves the half.
  JxInputMouseMove(Screen(8, 40));
  JxPumpMessages();
  EXPECT_EQ(At(8, 3), kColours[2]);
  // The release comes at row 40, below the 20 pixel control, and must still end the press.
  JxInputMouseButton(Screen(8, 40), VK_LBUTTON, false);
  JxPumpMessages();
  EXPECT_EQ(s.GetStateBits() & (CJX_SpinButtonCtrl::kUpperPressed | CJX_SpinButtonCtrl::kLowerPressed), 0);
  // This rules out the pressed picture only and leaves open which of the others is drawn.
  EXPECT_NE(At(8, 3), kColours[2]);
}

TEST_F(SpinButtonTest, HoverLightsAHalfAndEndsWithinOneTimerPeriod) {
  Make(20);
  JxInputMouseMove(Screen(8, 15));
  JxPumpMessages();
  EXPECT_EQ(At(8, 15), kColours[5]);
  EXPECT_EQ(At(8, 3), kColours[0]);
  JxInputMouseMove(Screen(8, 3));
  JxAdvanceClock(CJX_SpinButtonCtrl::kHoverInterval);
  JxPumpMessages();
  EXPECT_EQ(At(8, 3), kColours[4]);
  EXPECT_EQ(At(8, 15), kColours[1]);
  // The point is over the parent, so the control gets no mouse message of its own there and the
  // timer has to notice that the pointer has gone.
  JxInputMouseMove(Screen(200, 200));
  JxAdvanceClock(CJX_SpinButtonCtrl::kHoverInterval);
  JxPumpMessages();
  EXPECT_EQ(At(8, 3), kColours[0]);
  EXPECT_EQ(spin->GetStateBits(), 0);
}

TEST_F(SpinButtonTest, TheBuddyIsClippedBesideTheSpinButton) {
  // The spin button sits beside its edit, then a skin's correction widens it
  // by 4 pixels each side, into the edit.
  struct Case {
    DWORD align;
    int visibleLeft, visibleRight;  // in the edit's own coordinates
  };
  // Attaching the 16 pixel control leaves 84 of the edit's 100 pixels. The widening then covers 4
  // more, on the right (0 to 80 stay visible) or on the left (4 to 84).
  for (Case c : {Case{UDS_ALIGNRIGHT, 0, 80}, Case{UDS_ALIGNLEFT, 4, 84}}) {
    HWND edit = CreateWindowEx(0, "Edit", "", WS_CHILD | WS_VISIBLE, 20, 20, 100, 24, parent.m_hWnd, nullptr,
                               nullptr, nullptr);
    CJXSpinButtonTemplate t;
    t.dwOptions = JXSP_OPT_CREATE;
    t.dwStyle = WS_CHILD | WS_VISIBLE | c.align;
    t.rcWindow = RECT{150, 20, 166, 44};
    spin = std::make_unique<CJX_SpinButtonCtrl>();
    ASSERT_TRUE(spin->ApplyTemplate(&parent, 78, &t));
    ::SendMessage(spin->m_hWnd, UDM_SETBUDDY, reinterpret_cast<WPARAM>(edit), 0);
    const RECT correction{4, 0, 4, 0};
    spin->SetSkinFlags(JXSP_FLAG_OWNERDRAWN | JXSP_FLAG_NOOVERLAP, &correction);
    RECT r;
    spin->GetWindowRect(&r);
    EXPECT_EQ(r.right - r.left, 24);
    // GetWindowRgn copies into an existing region, so an empty one is made first. It answers ERROR
    // when the window has no region, which would mean that nothing was clipped.
    HRGN region = ::CreateRectRgn(0, 0, 0, 0);
    ASSERT_NE(::GetWindowRgn(edit, region), ERROR);
    RECT box;
    ::GetRgnBox(region, &box);
    ::DeleteObject(region);
    EXPECT_EQ(box.left, c.visibleLeft);
    EXPECT_EQ(box.right, c.visibleRight);
    EXPECT_EQ(box.bottom, 24);
    spin.reset();
    ::DestroyWindow(edit);
  }
}

TEST_F(SpinButtonTest, APartOutsideItsSourceIsRefused) {
  CJX_SpinButtonCtrl& s = Make(20);
  // Right edges are exclusive: 16 is the last one the 16 pixel picture allows, so 17 is one too
  // far.
  const RECT outside{0, 0, 17, 16};
  EXPECT_FALSE(s.SetPicture(0, pictures[0].get(), &outside, nullptr));
  const RECT inside{2, 2, 10, 10};
  EXPECT_TRUE(s.SetPicture(0, pictures[0].get(), &inside, nullptr));
  // Without the owner-drawn flag the control looks like the system's.
  s.SetSkinFlags(0, nullptr);
  s.InvalidateRect(nullptr, TRUE);
  EXPECT_NE(At(8, 3), kColours[0]);
}

}  // namespace spin_button_test
