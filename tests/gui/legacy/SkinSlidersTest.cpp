// The middle slider and the rotary knob of the skin-file system, and the
// track bar they stand on, driven by the mouse.
#include "SkinDialogFixture.h"

#include "gui/legacy/skinfile/CSkinSlider.h"
#include "platform/mfc/SliderCtrl.h"
#include "video/bitmaps/dib/CDIB.h"

#include <vector>

namespace {

using legacy_test::ButtonColour;
using legacy_test::Near;
using legacy_test::PageTwoColour;

struct Scroll {
  int code, pos;
};

// Hosts one slider of the given class under the skin key "knob" and records its scroll messages in
// order, before passing them on to the base class.
template <class Slider>
class SliderDialog : public CSkinDialog {
 public:
  void DoDataExchange(CDataExchange* pDX) override { DDX_SkinControl(pDX, 100, slider, "knob"); }
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    // WM_HSCROLL carries the code in the low word and the position in the high word. The position
    // is read as a signed short, so that negative values survive.
    if (message == WM_HSCROLL && reinterpret_cast<HWND>(lParam) == slider.m_hWnd)
      scrolls.push_back({LOWORD(wParam), static_cast<short>(HIWORD(wParam))});
    return CSkinDialog::WindowProc(message, wParam, lParam);
  }
  Slider slider;
  std::vector<Scroll> scrolls;
};

DLGTEMPLATE SliderTemplate() {
  DLGTEMPLATE t;
  t.style = WS_POPUP | WS_VISIBLE;
  t.cx = 100;
  t.cy = 60;
  DLGITEMTEMPLATE item;
  item.className = TRACKBAR_CLASS;
  item.id = 100;
  item.style = WS_VISIBLE;
  item.cx = item.cy = 10;
  t.items = {item};
  return t;
}

class SkinSliderTest : public legacy_test::SkinDialogTest {
 protected:
  template <class D>
  void Open(D& dialog, const std::string& extra) {
    // The knob lies at (30, 40) in the dialog and is 60 x 20 pixels, so its centre in client
    // coordinates is (30, 10). The extra lines add the keys that a particular slider needs.
    legacy_test::WriteTestSkin(folder_, "knob.dib=30,40,59,19\n" + extra);
    dialog.SetSkin(folder_.c_str(), 7, "test.ini", "test");
    const DLGTEMPLATE t = SliderTemplate();
    ASSERT_TRUE(dialog.CreateIndirect(&t, nullptr));
    JxPumpMessages();
  }
  // The point is passed by value, so the caller's copy stays in client coordinates.
  static POINT Screen(HWND h, POINT client) {
    ClientToScreen(h, &client);
    return client;
  }
  static void Press(HWND h, POINT client, bool down) {
    JxInputMouseButton(Screen(h, client), VK_LBUTTON, down);
    JxPumpMessages();
  }
};

// The thumb is 10 pixels wide and travels from x 30 to x 80 in the dialog, which is 0 to 50 inside
// the knob.
constexpr const char* kMiddleKeys =
    "knob.thumb=30,100,9,19\nknob.thumb.from=30,40,9,19\nknob.thumb.to=80,40,9,19\n";

TEST_F(SkinSliderTest, MiddleSliderThumbFollowsThePosition) {
  SliderDialog<CSkinMiddleDiffSlider> dialog;
  Open(dialog, kMiddleKeys);
  HWND s = dialog.slider.m_hWnd;
  dialog.slider.SetRange(0, 100);
  dialog.slider.SetPos(50);
  JxPumpMessages();
  // In the middle: the thumb from the disabled picture, halfway (25 .. 35).
  EXPECT_TRUE(Near(ClientPixel(s, 30, 10), PageTwoColour(eSkinDisabled)));
  // x 15 lies outside the thumb, so the knob's normal ground must show there.
  EXPECT_TRUE(Near(ClientPixel(s, 15, 10), ButtonColour(eSkinBack)));
  dialog.slider.SetPos(100);
  JxPumpMessages();
  // Away from the middle the thumb is taken from the lit picture. At the maximum it covers 50 to
  // 60, and the middle shows the ground again.
  EXPECT_TRUE(Near(ClientPixel(s, 55, 10), PageTwoColour(eSkinOn)));
  EXPECT_TRUE(Near(ClientPixel(s, 30, 10), ButtonColour(eSkinBack)));
  gui_test::ExpectRect(RECT{50, 0, 60, 20}, dialog.slider.GetSkinThumbRect());
}

TEST_F(SkinSliderTest, TwoQuickPressesResetTheMiddleSlider) {
  SliderDialog<CSkinMiddleDiffSlider> dialog;
  Open(dialog, kMiddleKeys);
  HWND s = dialog.slider.m_hWnd;
  // The sum of the limits is odd on purpose: 41 / 2 = 20.5, and the expected middle is the
  // rounded-down 20.
  dialog.slider.SetRange(10, 31);
  dialog.slider.SetPos(12);
  // x 40 is well away from the thumb, which sits near the left end at 12. The press must not make
  // the value jump there.
  Press(s, POINT{40, 10}, true);
  // The press puts the mouse pointer on the thumb's centre and grabs it there.
  RECT thumb;
  dialog.slider.GetThumbRect(&thumb);
  POINT cursor;
  GetCursorPos(&cursor);
  const POINT centre = Screen(s, POINT{(thumb.left + thumb.right) / 2, (thumb.top + thumb.bottom) / 2});
  EXPECT_EQ(cursor.x, centre.x);
  EXPECT_EQ(cursor.y, centre.y);
  EXPECT_EQ(dialog.slider.GetPos(), 12);
  Press(s, POINT{40, 10}, false);
  // The second press follows at once and therefore counts as a quick repeat, which resets the
  // value to the middle.
  Press(s, POINT{40, 10}, true);
  Press(s, POINT{40, 10}, false);
  EXPECT_EQ(dialog.slider.GetPos(), 20);  // (10 + 31) / 2
  ASSERT_FALSE(dialog.scrolls.empty());
  // The parent learns of the reset through an ordinary final position message.
  EXPECT_EQ(dialog.scrolls.back().code, TB_THUMBPOSITION);
  EXPECT_EQ(dialog.scrolls.back().pos, 20);
}

TEST_F(SkinSliderTest, RotaryPointsMapRoundTheDial) {
  SliderDialog<CSkinRotateSlider> dialog;
  Open(dialog, "");
  // With 360 steps a position equals degrees. They run clockwise from six o'clock: nine o'clock is
  // 90, twelve is 180 and three is 270.
  dialog.slider.SetRange(0, 360);
  // The knob's centre is at (30, 10) of its client area.
  struct Case {
    int x, y, pos;
  } cases[] = {{30, 2, 180}, {50, 10, 270}, {10, 10, 90}, {30, 18, 360}, {29, 19, 6}};
  for (const Case& c : cases) EXPECT_EQ(dialog.slider.PointToPos(c.x, c.y, eCtrlClient), c.pos) << c.x << "," << c.y;
}

// An angle in degrees from -180 to 180 reads from twelve o'clock clockwise:
// three o'clock is 90, nine o'clock -90, the middle straight above.
TEST_F(SkinSliderTest, RotarySignedDegreesReadFromTwelveOClock) {
  SliderDialog<CSkinRotateSlider> dialog;
  Open(dialog, "");
  // The same points give the values of the previous test less 180, so twelve o'clock, halfway
  // along the range, reads 0.
  dialog.slider.SetRange(-180, 180);
  struct Case {
    int x, y, pos;
  } cases[] = {{30, 2, 0}, {50, 10, 90}, {10, 10, -90}, {30, 18, 180}};
  for (const Case& c : cases) EXPECT_EQ(dialog.slider.PointToPos(c.x, c.y, eCtrlClient), c.pos) << c.x << "," << c.y;
  dialog.slider.SetPos(90);
  // The normalized position is measured from the middle of the range: 90 of the 180 steps on that
  // side is 0.5.
  EXPECT_DOUBLE_EQ(dialog.slider.GetNormalizedPos(), 0.5) << "a quarter turn clockwise from twelve";
}

TEST_F(SkinSliderTest, RotaryDragReportsTrackThenPosition) {
  SliderDialog<CSkinRotateSlider> dialog;
  Open(dialog, "");
  HWND s = dialog.slider.m_hWnd;
  dialog.slider.SetRange(0, 360);
  dialog.slider.SetPos(270);  // three o'clock
  JxMoveMouse(Screen(s, POINT{30, 2}));
  // The press is at twelve o'clock, which would read 180, yet the value has to stay at 270.
  Press(s, POINT{30, 2}, true);
  // The pointer jumps onto the circle (radius 20 / 2 - 1 = 9) at the value.
  POINT cursor;
  GetCursorPos(&cursor);
  const POINT expected = Screen(s, POINT{39, 10});
  EXPECT_EQ(cursor.x, expected.x);
  EXPECT_EQ(cursor.y, expected.y);
  EXPECT_EQ(dialog.slider.GetPos(), 270);
  // Moving the pointer onto the circle must not count as a drag, so the parent has heard nothing
  // so far.
  EXPECT_TRUE(dialog.scrolls.empty());
  // The drag goes across to nine o'clock, which reads 90 and is reported as tracking.
  JxMoveMouse(Screen(s, POINT{10, 10}));
  ASSERT_FALSE(dialog.scrolls.empty());
  EXPECT_EQ(dialog.scrolls.back().code, TB_THUMBTRACK);
  EXPECT_EQ(dialog.scrolls.back().pos, 90);
  JxMoveMouse(Screen(s, POINT{30, 2}));
  // The release at twelve o'clock reports the final position, 180, and gives up the mouse capture.
  Press(s, POINT{30, 2}, false);
  EXPECT_EQ(dialog.scrolls.back().code, TB_THUMBPOSITION);
  EXPECT_EQ(dialog.scrolls.back().pos, 180);
  EXPECT_EQ(dialog.slider.GetPos(), 180);
  EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(SkinSliderTest, RotaryShowsTheLitSectorOnlyWhenEnabled) {
  SliderDialog<CSkinRotateSlider> dialog;
  // The lit picture uses the same rectangle as the knob itself, so each pixel shows whether the
  // lit or the normal version was drawn there.
  Open(dialog, "knob.active.bmp=on\nknob.active=30,40,59,19\n");
  HWND s = dialog.slider.m_hWnd;
  dialog.slider.SetRange(0, 100);
  dialog.slider.SetPos(100);  // the whole right half is swept
  InvalidateRect(s, nullptr, TRUE);
  // x 45 is right of the centre and inside the sweep, x 10 is on the left and outside it.
  EXPECT_TRUE(Near(ClientPixel(s, 45, 5), ButtonColour(eSkinOn)));
  EXPECT_TRUE(Near(ClientPixel(s, 10, 5), ButtonColour(eSkinBack)));
  // Once disabled, the same point inside the sweep must show the normal picture again.
  EnableWindow(s, FALSE);
  EXPECT_TRUE(Near(ClientPixel(s, 45, 5), ButtonColour(eSkinBack)));
}

TEST(RotarySectorMask, SweepsClockwiseFromTwelve) {
  // A mask pixel of 255 belongs to the sector. One byte of the pixel is enough to tell.
  auto white = [](CDIB& m, int x, int y) { return m.GetPixelAddress(x, y)[0] == 255; };
  CDIB quarter;
  // The amount counts in half turns, so 0.5 is 90 degrees. From the centre near (10, 10), (15, 3)
  // is up and right inside the sector, while the other two points are left of it and below it.
  MakeRotarySectorMask(quarter, 20, 20, 0.5);  // to three o'clock
  EXPECT_TRUE(white(quarter, 15, 3));
  EXPECT_FALSE(white(quarter, 4, 3));
  EXPECT_FALSE(white(quarter, 15, 16));
  CDIB back;
  // A negative amount sweeps counterclockwise, here by 45 degrees. (8, 2) is about 14 degrees left
  // of twelve and inside, (1, 9) is over 80 degrees away and outside.
  MakeRotarySectorMask(back, 20, 20, -0.25);  // to half past ten
  EXPECT_TRUE(white(back, 8, 2));
  EXPECT_FALSE(white(back, 12, 2));
  EXPECT_FALSE(white(back, 1, 9));
  CDIB none;
  // No sweep must give an empty mask, not a full circle.
  MakeRotarySectorMask(none, 20, 20, 0);
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 20; ++x) EXPECT_FALSE(white(none, x, y));
}

TEST(TurnDibPart, ClockwiseQuarterTurn) {
  // An odd size gives the picture an exact centre pixel, (4, 4), to turn about.
  CDIB source;
  ASSERT_TRUE(source.Create(9, 9, 24, 0));
  for (int y = 0; y < 9; ++y)
    for (int x = 0; x < 9; ++x) {
      BYTE* p = source.GetPixelAddress(x, y);
      p[0] = p[1] = p[2] = (x == 4 && y < 4) ? 255 : 0;  // a bar up from the centre
    }
  CDIB turned;
  // The angle is in radians, and a positive one turns clockwise: a point 3 above the centre, (4,
  // 1), ends up 3 to its right, at (7, 4).
  TurnDibPart(turned, source, RECT{0, 0, 9, 9}, 3.14159265358979323846 / 2);
  EXPECT_EQ(turned.GetPixelAddress(7, 4)[0], 255);  // now to the right
  EXPECT_EQ(turned.GetPixelAddress(4, 1)[0], 0);
}

class TrackBarTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The null presenter lets the windows run without a real display. Windows left on this thread
    // are destroyed first, so each test starts from none.
    JxUsePresenter(JxPresenterKind::Null);
    JxDestroyThreadWindows();
    ASSERT_TRUE(parent.CreateEx(0, AfxRegisterWndClass(0), "p", WS_POPUP | WS_VISIBLE, 0, 0, 300, 100, nullptr,
                                nullptr));
    // The parent must exist by now, as the slider is created as its child.
    ASSERT_TRUE(slider.Create(WS_CHILD | WS_VISIBLE, RECT{10, 10, 210, 40}, &parent, 5));
    slider.SetRange(0, 100);
  }
  // The windows go while the fixture's parent and slider objects still exist, since members are
  // destroyed after TearDown.
  void TearDown() override { JxDestroyThreadWindows(); }
  class Parent : public CWnd {
   public:
    std::vector<Scroll> scrolls;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
      if (message == WM_HSCROLL) scrolls.push_back({LOWORD(wParam), static_cast<short>(HIWORD(wParam))});
      return CWnd::WindowProc(message, wParam, lParam);
    }
  } parent;
  CSliderCtrl slider;
};

TEST_F(TrackBarTest, DragKeysAndPages) {
  RECT thumb;
  slider.GetThumbRect(&thumb);
  POINT grab{(thumb.left + thumb.right) / 2, 15};
  ClientToScreen(slider.m_hWnd, &grab);
  JxMoveMouse(grab);
  JxInputMouseButton(grab, VK_LBUTTON, true);
  JxPumpMessages();
  // 93 pixels is about half of the thumb's travel in the 200-pixel slider, so the value should be
  // close to 50. One step of tolerance covers the rounding.
  JxMoveMouse(POINT{grab.x + 93, grab.y});
  JxInputMouseButton(POINT{grab.x + 93, grab.y}, VK_LBUTTON, false);
  JxPumpMessages();
  EXPECT_NEAR(slider.GetPos(), 50, 1);
  ASSERT_GE(parent.scrolls.size(), 3u);
  // The end of a drag has a fixed order: the last tracking message, the final position, then the
  // end of tracking.
  EXPECT_EQ(parent.scrolls[parent.scrolls.size() - 3].code, TB_THUMBTRACK);
  EXPECT_EQ(parent.scrolls[parent.scrolls.size() - 2].code, TB_THUMBPOSITION);
  EXPECT_EQ(parent.scrolls.back().code, TB_ENDTRACK);
  // The list is emptied so that its first entry below comes from the key press. SetPos adds
  // nothing to it.
  parent.scrolls.clear();
  slider.SetPos(10);
  ::SetFocus(slider.m_hWnd);
  JxPressKey(VK_RIGHT);
  EXPECT_EQ(slider.GetPos(), 11);
  EXPECT_EQ(parent.scrolls.front().code, TB_LINEDOWN);
  JxPressKey(VK_END);
  EXPECT_EQ(slider.GetPos(), 100);
  slider.SetPos(50);
  // x 20 is left of the thumb at 50, so the click lands on the bar and pages down.
  POINT left{20, 15};
  ClientToScreen(slider.m_hWnd, &left);
  JxClickAt(left);
  EXPECT_EQ(slider.GetPos(), 30);  // a page of 20 toward the press
  // A value beyond the range is held at the maximum.
  slider.SetPos(500);
  EXPECT_EQ(slider.GetPos(), 100);
}

}  // namespace
