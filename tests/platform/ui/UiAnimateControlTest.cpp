// The animation control: the program folder's frame strips opened by number,
// played a frame every 100 ms (to the end and again, or a given number of
// times), drawn centred at their size, stopped, with the parent told of the
// start and the stop; a missing animation does not open.
#include "platform/ui/AnimateControl.h"
#include "platform/ui/UiTest.h"
#include "UiTestWindows.h"

#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <vector>

namespace uitest {
namespace {

class UiAnimateControl : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    JxUseManualClock(true);
    parent_ = MakeTop(WS_POPUP | WS_VISIBLE, RECT{0, 0, 200, 100});
    animation_ = CreateWindowEx(0, ANIMATE_CLASS, nullptr, WS_CHILD | WS_VISIBLE | ACS_CENTER, 10, 10, 60, 30,
                                parent_, reinterpret_cast<HMENU>(static_cast<intptr_t>(11)), nullptr, nullptr);
    ASSERT_NE(animation_, nullptr);
  }
  void Tick(int frames) {
    for (int i = 0; i < frames; ++i) {
      JxAdvanceClock(jxui::kAnimateFrameMs);
      JxPumpMessages();
    }
  }
  // The parent's WM_COMMAND notification codes from the animation.
  std::vector<WORD> Notifications() {
    std::vector<WORD> codes;
    for (const Seen& s : Recorder::Get().All())
      if (s.hwnd == parent_ && s.msg == WM_COMMAND && LOWORD(s.wParam) == 11) codes.push_back(HIWORD(s.wParam));
    return codes;
  }
  // How many white (arrow) pixels the animation shows, and the columns they lie in.
  int LightPixels(int* left, int* right) {
    UpdateWindow(animation_);
    const QImage image = JxReadWindowPixels(animation_, true);
    int n = 0;
    *left = image.width();
    *right = -1;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x)
        if ((image.pixel(x, y) & 0xFFFFFF) == 0xFFFFFF) {
          ++n;
          *left = std::min(*left, x);
          *right = std::max(*right, x);
        }
    return n;
  }
  HWND parent_ = nullptr;
  HWND animation_ = nullptr;
};

TEST_F(UiAnimateControl, AStripPlaysAFrameEveryTickCentredAndAgainFromTheStart) {
  ASSERT_TRUE(SendMessage(animation_, ACM_OPEN, 0, 834));  // left to right
  EXPECT_EQ(jxui::AnimateStateOf(animation_).frames, 10);
  EXPECT_EQ(jxui::AnimateStateOf(animation_).frame, 0);
  Recorder::Get().Clear();
  ASSERT_TRUE(SendMessage(animation_, ACM_PLAY, static_cast<WPARAM>(-1), MAKELONG(0, -1)));
  EXPECT_TRUE(SendMessage(animation_, ACM_ISPLAYING, 0, 0));
  // The arrow runs right within the 20-pixel frame centred in 60 pixels.
  Tick(3);
  EXPECT_EQ(jxui::AnimateStateOf(animation_).frame, 3);
  int left3 = 0, right3 = 0, left6 = 0, right6 = 0;
  ASSERT_GT(LightPixels(&left3, &right3), 0);
  Tick(3);
  ASSERT_GT(LightPixels(&left6, &right6), 0);
  EXPECT_GT(left6, left3);
  EXPECT_GE(left3, 20);
  EXPECT_LT(right6, 40);
  // After the last frame the first comes again.
  Tick(4);
  EXPECT_EQ(jxui::AnimateStateOf(animation_).frame, 0);
  ASSERT_TRUE(SendMessage(animation_, ACM_STOP, 0, 0));
  EXPECT_FALSE(SendMessage(animation_, ACM_ISPLAYING, 0, 0));
  Tick(2);
  EXPECT_EQ(jxui::AnimateStateOf(animation_).frame, 0);
  EXPECT_EQ(Notifications(), (std::vector<WORD>{ACN_START, ACN_STOP}));
}

TEST_F(UiAnimateControl, APlayOfTwoPassesEndsOnItsLastFrameAndAMissingAnimationDoesNotOpen) {
  ASSERT_TRUE(SendMessage(animation_, ACM_OPEN, 0, 832));
  Recorder::Get().Clear();
  ASSERT_TRUE(SendMessage(animation_, ACM_PLAY, 2, MAKELONG(2, 4)));
  EXPECT_EQ(jxui::AnimateStateOf(animation_).frame, 2);
  Tick(5);  // 2 3 4, 2 3 4
  EXPECT_EQ(jxui::AnimateStateOf(animation_).frame, 4);
  EXPECT_TRUE(jxui::AnimateStateOf(animation_).playing);
  Tick(1);
  EXPECT_FALSE(jxui::AnimateStateOf(animation_).playing);
  EXPECT_EQ(jxui::AnimateStateOf(animation_).frame, 4);
  EXPECT_EQ(Notifications(), (std::vector<WORD>{ACN_START, ACN_STOP}));
  // A frame range outside the strip does not play; a missing number does not open.
  EXPECT_FALSE(SendMessage(animation_, ACM_PLAY, 1, MAKELONG(5, 3)));
  EXPECT_FALSE(SendMessage(animation_, ACM_OPEN, 0, 4711));
  EXPECT_EQ(jxui::AnimateStateOf(animation_).frames, 0);
  EXPECT_FALSE(SendMessage(animation_, ACM_PLAY, 1, MAKELONG(0, -1)));
}

// A transparent animation shows each frame over the parent's picture under
// it, not over the frames before; a parent that clips its children cannot
// paint under it, and its static colour brush is the background then.
TEST_F(UiAnimateControl, ATransparentAnimationDrawsEachFrameOnTheParentAndNotOnTheFramesBefore) {
  struct Case {
    DWORD parentStyle;
    QRgb left, right;  // the background at the control's left and right edge
  };
  for (const Case& c : {Case{0, 0xFF0000C0, 0xFF00C000}, Case{WS_CLIPCHILDREN, 0xFFC00000, 0xFFC00000}}) {
    SCOPED_TRACE(c.parentStyle);
    HWND parent = MakeTop(WS_POPUP | WS_VISIBLE | c.parentStyle, RECT{0, 200, 200, 300});
    HBRUSH blue = CreateSolidBrush(RGB(0, 0, 0xC0)), green = CreateSolidBrush(RGB(0, 0xC0, 0));
    HBRUSH red = CreateSolidBrush(RGB(0xC0, 0, 0));
    // The parent's picture: blue on the left half, green on the right.
    Recorder::Get().React(parent, [&](HWND w, UINT msg, WPARAM wParam, LPARAM, LRESULT* r) {
      if (msg == WM_CTLCOLORSTATIC) {
        *r = reinterpret_cast<LRESULT>(red);
        return true;
      }
      if (msg != WM_ERASEBKGND) return false;
      RECT client;
      GetClientRect(w, &client);
      RECT half = client;
      half.right = client.right / 2;
      FillRect(reinterpret_cast<HDC>(wParam), &half, blue);
      half.left = half.right;
      half.right = client.right;
      FillRect(reinterpret_cast<HDC>(wParam), &half, green);
      *r = 1;
      return true;
    });
    HWND animation = CreateWindowEx(0, ANIMATE_CLASS, nullptr, WS_CHILD | WS_VISIBLE | ACS_CENTER | ACS_TRANSPARENT,
                                    70, 10, 60, 30, parent, nullptr, nullptr, nullptr);
    ASSERT_NE(animation, nullptr);
    ASSERT_TRUE(SendMessage(animation, ACM_OPEN, 0, 834));
    ASSERT_TRUE(SendMessage(animation, ACM_PLAY, static_cast<WPARAM>(-1), MAKELONG(0, -1)));
    RedrawWindow(parent, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    JxPumpMessages();
    const QImage first = JxReadWindowPixels(animation, true);
    Tick(10);  // a whole pass: frame 0 again
    ASSERT_EQ(jxui::AnimateStateOf(animation).frame, 0);
    UpdateWindow(parent);
    const QImage again = JxReadWindowPixels(animation, true);
    EXPECT_TRUE(again == first) << "the first frame after a pass shows what it showed at first";
    EXPECT_EQ(again.pixel(0, 0), c.left);
    EXPECT_EQ(again.pixel(again.width() - 1, again.height() - 1), c.right);
    Recorder::Get().React(parent, nullptr);
    DestroyWindow(parent);
    for (HBRUSH b : {blue, green, red}) DeleteObject(b);
  }
}

}  // namespace
}  // namespace uitest
