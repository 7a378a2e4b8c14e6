// The zoom bar and its buttons in a movie's real arranger view: laid out
// with the view, drawn from the frame's skin, and worked by the mouse as a
// user does.
#include <gtest/gtest.h>

#include "arranger/draw/FrameSkinPieces.h"
#include "arranger/draw/ViewRedraw.h"
#include "arranger/draw/ZoomBars.h"
#include "arranger/draw/ZoomGadgets.h"
#include "arranger/view/ViewFixture.h"
#include "arranger/view/ViewShellServices.h"
#include "gui/controls/tooltip/CJXPirv_ToolTip.h"
#include "platform/ui/Input.h"
#include "platform/ui/UiTest.h"

namespace {

using viewtest::ViewTest;

class ViewZoomBarTest : public ViewTest {
 protected:
  void SetUp() override {
    ViewTest::SetUp();
    // The frame's pictures leave a strip of 16 pixels under the view.
    savedShell_ = ViewShellServiceSlot().Update([](ViewShellServices& shell) {
      shell.frameInsets = [](bool) { return ViewFrameInsets{0, 0, 0, 16}; };
    });
    skin_ = std::make_unique<FrameSkinPieces>();
    ASSERT_TRUE(skin_->loaded());
    movie_ = Movie(2);
    movie_->pi_Size = 480000;  // ten seconds
    view_ = Open(movie_);
    ASSERT_NE(nullptr, view_);
    ShowSpan(movie_, 48000);  // one second of ten
    RedrawProjektViews(movie_, REDRAW_NO_MONITOR);
    JxPumpMessages();
  }
  void TearDown() override {
    skin_.reset();
    ViewShellServiceSlot().Exchange(savedShell_);
    ViewTest::TearDown();
  }
  int32_t Start() const { return Track(movie_, 0)->si_View[0].siv_StartSample; }
  int32_t Length() const { return Track(movie_, 0)->si_View[0].siv_EndSample - Start(); }
  void Press(int x, int y) {
    JxInputMouseButton(Screen(view_, x, y), VK_LBUTTON, true);
    JxPumpMessages();
  }
  void Release(int x, int y) {
    JxInputMouseButton(Screen(view_, x, y), VK_LBUTTON, false);
    JxPumpMessages();
  }

  ViewShellServices savedShell_;
  std::unique_ptr<FrameSkinPieces> skin_;
  ProjektInfo* movie_ = nullptr;
  CBex4View* view_ = nullptr;
};

TEST_F(ViewZoomBarTest, TheViewLaysOutItsBarAndButtonsUnderItsTracks) {
  const RECT area = view_->GetViewRect(0);
  const SampleInfoView& bar = movie_->pi_ZoomView[kViewsPerProjekt];
  EXPECT_EQ(area.left + 16, bar.siv_Left);
  EXPECT_EQ(area.bottom + 1, bar.siv_Top);
  EXPECT_EQ(area.right - area.left - 32, bar.siv_Width);
  const Gadget* right = GetGadget(movie_, GADGET_SCROLL_RIGHT, 0);
  EXPECT_EQ(area.right - 16, right->g_X);
  EXPECT_EQ(area.bottom + 1, right->g_Y);
  const SampleInfoView& last = Track(movie_, 1)->si_View[0];
  EXPECT_EQ(area.bottom, last.siv_Top + last.siv_Height) << "the rows fill the view";

  // The button is the skin's picture in the window over the view.
  CWnd* window = DrawModeWindowOf(view_, movie_->pi_DrawMode);
  ASSERT_NE(nullptr, window);
  const QImage image = JxReadWindowPixels(window->GetSafeHwnd(), true);
  const ArrangerSkinPiece piece = GetArrangerSkinPiece(false, "SCROLL_RIGHT", SKINPIECE_UP);
  ASSERT_NE(nullptr, piece.picture);
  int differing = 0;
  for (int y = 0; y < 14; ++y)
    for (int x = 0; x < 16; ++x) {
      const BYTE* p = piece.picture->GetPixelAddress(x, y);
      const QRgb q = image.pixel(right->g_X + x, right->g_Y + y);
      differing += RGB(qRed(q), qGreen(q), qBlue(q)) != RGB(p[2], p[1], p[0]);
    }
  EXPECT_EQ(0, differing);
}

TEST_F(ViewZoomBarTest, ClicksAndDragsOfTheUserScrollTheView) {
  const RECT area = view_->GetViewRect(0);
  const int y = area.bottom + 8;
  const int32_t length = Length();
  // The pointer over a button lights it up.
  JxMoveMouse(Screen(view_, area.left + 8, y));
  EXPECT_TRUE(GetGadget(movie_, GADGET_SCROLL_LEFT, 0)->g_State & GADGET_HIGHLIGHTED);
  JxMoveMouse(Screen(view_, area.left + 200, area.top + 20));
  EXPECT_FALSE(GetGadget(movie_, GADGET_SCROLL_LEFT, 0)->g_State & GADGET_HIGHLIGHTED);
  // The right button: a small step on.
  Press(area.right - 8, y);
  Release(area.right - 8, y);
  const int32_t step = Start();
  EXPECT_GT(step, 0);
  EXPECT_EQ(length, Length());
  // Beside the thumb: a page on.
  RECT thumb{};
  SampleInfoView& bar = movie_->pi_ZoomView[kViewsPerProjekt];
  ASSERT_TRUE(GetZoomBarThumbRect(&thumb, &Track(movie_, 0)->si_View[0], movie_, &bar));
  Press(thumb.right + 40, y);
  Release(thumb.right + 40, y);
  EXPECT_EQ(step + length, Start());
  // The thumb dragged back to the bar's start: the movie's start in sight.
  ASSERT_TRUE(GetZoomBarThumbRect(&thumb, &Track(movie_, 0)->si_View[0], movie_, &bar));
  const int grab = (thumb.left + thumb.right) / 2;
  Press(grab, y);
  JxInputMouseMove(Screen(view_, grab - 400, y));
  JxPumpMessages();
  Release(grab - 400, y);
  EXPECT_EQ(0, Start());
  EXPECT_EQ(length, Length());
  EXPECT_EQ(0, Track(movie_, 1)->si_View[0].siv_StartSample) << "the other track follows";
}

}  // namespace

namespace {

// Resting on a scroll button shows its tip through the movie's tip window;
// leaving the button takes the tip away.
TEST_F(ViewZoomBarTest, AButtonUnderTheMouseShowsItsTip) {
  auto* tip = static_cast<CJXPirv_ToolTip*>(movie_->pi_ToolTip);
  ASSERT_NE(nullptr, tip);
  ASSERT_NE(nullptr, tip->GetSafeHwnd());
  const RECT area = view_->GetViewRect(0);
  struct Case {
    int x;
    const char* text;
  };
  const Case cases[] = {{area.left + 8, "Scroll left"}, {area.right - 8, "Scroll right"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    JxMoveMouse(Screen(view_, c.x, area.bottom + 8));
    JxAdvanceClock(1000);
    JxPumpMessages();
    EXPECT_TRUE(::IsWindowVisible(tip->GetSafeHwnd()));
    char text[64] = {};
    ::GetWindowText(tip->GetSafeHwnd(), text, sizeof text);
    EXPECT_STREQ(c.text, text);
    JxMoveMouse(Screen(view_, area.left + 200, area.top + 20));
    JxAdvanceClock(100);
    JxPumpMessages();
    EXPECT_FALSE(::IsWindowVisible(tip->GetSafeHwnd()));
  }
}

// The right button on the bar beside the thumb centres the view on the
// object border before or after the view's middle.
TEST_F(ViewZoomBarTest, TheRightButtonBesideTheThumbCentresOnAnObjectBorder) {
  SampleInfo* still = NewSource(SF_PICTURE, 480000);
  AddObject(Track(movie_, 0), 96000, 192000, still);
  AddObject(Track(movie_, 0), 288000, 384000, still);
  ShowSpan(movie_, 48000);
  SampleInfoView& view = Track(movie_, 0)->si_View[0];
  const int32_t length = Length();
  auto centre = [&] { return view.siv_StartSample + (view.siv_EndSample - view.siv_StartSample) / 2; };
  SampleInfoView& bar = movie_->pi_ZoomView[kViewsPerProjekt];
  struct Case {
    const char* what;
    bool rightOfThumb;
    int32_t centre;
  };
  const Case cases[] = {{"right: the next border", true, 96000},
                        {"right again: the one after", true, 192000},
                        {"left: back one", false, 96000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RECT thumb{};
    ASSERT_TRUE(GetZoomBarThumbRect(&thumb, &view, movie_, &bar));
    const int x = c.rightOfThumb ? thumb.right + 20 : thumb.left - 20;
    ASSERT_EQ(1, ZoomBarRightButtonDown(movie_, x, bar.siv_Top + 4));
    EXPECT_EQ(c.centre, centre());
    EXPECT_EQ(length, Length());
  }
  EXPECT_EQ(0, ZoomBarRightButtonDown(movie_, bar.siv_Left + 20, bar.siv_Top - 40)) << "not on a bar";
}

}  // namespace
