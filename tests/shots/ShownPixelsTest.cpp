// A callout tip in the pictures as the desktop shows it: around its pointer,
// above its balloon, nothing of the tip, alone or over the window beneath.
#include "Shots.h"

#include "gui/controls/tooltip/CJX_ToolTip.h"

#include <memory>

namespace shots {
namespace {

constexpr int kPointer = 14;  // the pointer's height above the balloon

class ShownPixelsTest : public ShotFixture {
 protected:
  // The callout of the tooltip shots, shown below the point with its pointer up.
  void ShowCallout(POINT at) {
    tip = std::make_unique<CJX_ToolTip>();
    ASSERT_TRUE(tip->Create(&owner, CS_VREDRAW | CS_HREDRAW | CS_BYTEALIGNCLIENT, "TT_DEFAULT_STYLE"));
    ASSERT_TRUE(tip->ShowText("</TT_STYLE INI=\"TT_SET07\"></TT_STATIC INI=\"TT_STATIC08\">Drop a clip here\nto "
                              "start the movie",
                              &at, 0));
    JxPumpMessages();
    ASSERT_EQ(tip->GetContentOffset().y, kPointer);
    region = CreateRectRgn(0, 0, 0, 0);
    ASSERT_NE(GetWindowRgn(tip->m_hWnd, region), ERROR);
  }
  void TearDown() override {
    if (region) DeleteObject(region);
    tip.reset();
    ShotFixture::TearDown();
  }

  std::unique_ptr<CJX_ToolTip> tip;
  HRGN region = nullptr;
};

TEST_F(ShownPixelsTest, ACalloutShowsOnlyItsPointerAboveItsBalloon) {
  ShowCallout(POINT{300, 200});
  const QImage shown = ShownPixels(tip->m_hWnd);
  ASSERT_GT(shown.width(), 40);
  int around = 0, pointer = 0;
  for (int y = 0; y < kPointer; ++y)
    for (int x = 0; x < shown.width(); ++x) {
      const int alpha = qAlpha(shown.pixel(x, y));
      if (PtInRegion(region, x, y)) {
        ++pointer;
        EXPECT_EQ(alpha, 255) << x << "," << y;
      } else {
        ++around;
        EXPECT_EQ(alpha, 0) << x << "," << y;
      }
    }
  EXPECT_GT(pointer, 0);
  EXPECT_GT(around, pointer);
  // The balloon itself is whole.
  for (int x = 0; x < shown.width(); ++x) EXPECT_EQ(qAlpha(shown.pixel(x, shown.height() / 2)), 255) << x;
}

TEST_F(ShownPixelsTest, AroundTheCalloutsPointerTheWindowBeneathShows) {
  Stage stage(&owner, 400, 300);
  ShowCallout(POINT{300, 200});
  RECT tipRect{}, stageRect{};
  GetWindowRect(tip->m_hWnd, &tipRect);
  GetWindowRect(stage.m_hWnd, &stageRect);
  const QImage alone = JxReadWindowPixels(stage.m_hWnd);
  const QImage both = WindowWithPopups(stage.m_hWnd, {tip->m_hWnd});
  ASSERT_EQ(both.size(), alone.size());
  const int dx = tipRect.left - stageRect.left, dy = tipRect.top - stageRect.top;
  const int right = std::min(tipRect.right - stageRect.left, static_cast<LONG>(alone.width()));
  int beneath = 0;
  for (int y = 0; y < kPointer; ++y)
    for (int x = dx; x < right; ++x) {
      if (PtInRegion(region, x - dx, y)) continue;
      ++beneath;
      EXPECT_EQ(both.pixel(x, y + dy) & 0xFFFFFF, alone.pixel(x, y + dy) & 0xFFFFFF) << x - dx << "," << y;
    }
  EXPECT_GT(beneath, 0);
}

}  // namespace
}  // namespace shots
