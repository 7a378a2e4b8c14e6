// The preview monitors' rectangle tracker: a corner dragged with the mouse
// keeps the aspect ratio, and the tracker drawn into a video picture appears
// scaled from its window area, dashed black and white, with coloured handles.
#include "gui/legacy/tracker/CColoredTracker.h"

#include "gui/legacy/tracker/CQuadrangleTracker.h"
#include "video/bitmaps/LpbiDraw.h"
#include "video/bitmaps/LpbiLayout.h"

#include "../LegacyTestSupport.h"
#include "TrackerTestSupport.h"

namespace legacy_test {
namespace {


class Target : public CWnd {
 public:
  CColoredTracker* tracker = nullptr;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_LBUTTONDOWN && tracker) {
      tracker->Track(this, CPoint(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))));
      return 0;
    }
    return CWnd::WindowProc(message, wParam, lParam);
  }
};

class CColoredTrackerTest : public LegacyControlTest {
 protected:
  void SetUp() override {
    LegacyControlTest::SetUp();
    ASSERT_TRUE(target.CreateEx(0, AfxRegisterWndClass(0, nullptr, ::CreateSolidBrush(RGB(40, 40, 40))), "target",
                                WS_CHILD | WS_VISIBLE, 0, 0, 320, 240, parent.GetSafeHwnd(), nullptr));
    target.tracker = &tracker;
    tracker.m_nStyle = CRectTracker::resizeInside | CRectTracker::dottedLine;
    QuadrangleTrackerServices s;
    s.fitRectToAspectRatio = FitCovering;
    before = SetQuadrangleTrackerServices(s);
  }
  void TearDown() override {
    SetQuadrangleTrackerServices(before);
    target.DestroyWindow();
    LegacyControlTest::TearDown();
  }
  void Drag(POINT from, POINT to) {
    JxInputMouseButton(Screen(target, from.x, from.y), VK_LBUTTON, true);
    JxInputMouseMove(Screen(target, (from.x + to.x) / 2, (from.y + to.y) / 2));
    JxInputMouseMove(Screen(target, to.x, to.y));
    JxInputMouseButton(Screen(target, to.x, to.y), VK_LBUTTON, false);
    JxPumpMessages();
  }

  Target target;
  CColoredTracker tracker;
  QuadrangleTrackerServices before;
};

TEST_F(CColoredTrackerTest, ACornerDraggedKeepsTheAspectRatio) {
  tracker.SetAspectRatio(4.0 / 3.0);
  tracker.m_rect.SetRect(40, 40, 160, 130);  // 120 x 90
  Drag({158, 128}, {198, 138});               // the bottom-right corner, mostly sideways
  const CRect r = tracker.m_rect;
  EXPECT_EQ(r.left, 40);
  EXPECT_EQ(r.top, 40);
  EXPECT_NEAR(static_cast<double>(r.Width()) / r.Height(), 4.0 / 3.0, 0.02);
  EXPECT_GE(r.Width(), 160);
  // Without a ratio the same drag gives what the mouse says.
  tracker.SetAspectRatio(-1.0);
  tracker.m_rect.SetRect(40, 40, 160, 130);
  Drag({158, 128}, {198, 138});
  EXPECT_EQ(tracker.m_rect.right, 200);
  EXPECT_EQ(tracker.m_rect.bottom, 140);
}

TEST_F(CColoredTrackerTest, DrawnIntoAPictureScaledFromItsWindowArea) {
  BITMAPINFOHEADER* picture = CreateLpbiFilled(640, 480, 24, 0, RGB(40, 80, 40));
  ASSERT_NE(picture, nullptr);
  tracker.SetReferenceRect(RECT{0, 0, 320, 240});
  tracker.SetColor(RGB(0xFF, 0x86, 0x33));
  tracker.m_rect.SetRect(50, 40, 150, 120);  // doubled in the picture: 100,80 .. 300,240
  RECT mapped;
  tracker.MapToPicture(&mapped, tracker.m_rect, picture);
  EXPECT_EQ(mapped.left, 100);
  EXPECT_EQ(mapped.bottom, 240);
  tracker.DrawIntoPicture(picture);
  // The picture's rows run bottom up; y here counts from the top.
  auto at = [&](int x, int y) { return GetPixelLpbi24(picture, 640 * 3, x, 479 - y) & 0xFFFFFF; };
  // The frame's dashes (6 pixels each at 640 wide): black, then white, along the top.
  EXPECT_EQ(at(150, 80), 0u);  // 50 pixels in: the 9th dash, black
  EXPECT_EQ(at(156, 80), RGB(255, 255, 255));
  // The top-left handle: 4 x 4 in the window, 8 x 8 in the picture, in the tracker's colour.
  EXPECT_EQ(at(103, 84), RGB(0xFF, 0x86, 0x33));
  // Inside and outside untouched.
  EXPECT_EQ(at(200, 160), RGB(40, 80, 40));
  EXPECT_EQ(at(20, 20), RGB(40, 80, 40));
  FreeLpbiBlock(picture, 0);

  // Only 24-bit pictures are drawn into; without a reference the rectangle is not scaled.
  BITMAPINFOHEADER* deep = CreateLpbiFilled(64, 48, 32, 0, RGB(1, 2, 3));
  ASSERT_NE(deep, nullptr);
  const std::vector<BYTE> before(reinterpret_cast<BYTE*>(deep), reinterpret_cast<BYTE*>(deep) + 40 + 64 * 48 * 4);
  tracker.DrawIntoPicture(deep);
  EXPECT_EQ(std::memcmp(before.data(), deep, before.size()), 0);
  tracker.SetReferenceRect(RECT{0, 0, 0, 0});
  tracker.MapToPicture(&mapped, tracker.m_rect, deep);
  EXPECT_TRUE(EqualRect(&mapped, &tracker.m_rect));
  FreeLpbiBlock(deep, 0);
}

}  // namespace
}  // namespace legacy_test
