// The frame's caption buttons driven by the mouse through the window
// system's input path (they lie over the main tool bar), the border the
// frame paints, and the status line in the bottom tool bar.
#include "MainFrameFixture.h"
#include "app/frame/bars/CToolDialogBar.h"
#include "video/bitmaps/dib/CDIB.h"

namespace {

// The tests drive a real frame window, 1024 pixels wide, with synthetic mouse input or commands
// and then read back its state, its pixels or whether the window still exists. Targets come from
// GetCaptionButton's rectangles, so the mouse meets the buttons wherever the frame lays them out.
// Messages are pumped after each input, before m_nCaptionButtonDown or the picture is read. A test
// that closes the window by the frame's own means must set frame_ to null, as the frame object
// goes with its window and CloseFrame would otherwise read through a dead pointer.
POINT Middle(const RECT& r) { return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

TEST_F(MainFrameTest, CaptionButtonsLieAtTheTopRight) {
  CMainFrame* frame = OpenFrame();
  ASSERT_NE(nullptr, frame);
  const int w = frame->GetCaptionPictures().close[1]->GetWidth();
  // Index 0 is the rightmost button, and higher indexes run leftwards.
  const int ids[3] = {kCaptionClose, kCaptionMaximize, kCaptionMinimize};
  for (int i = 0; i < 3; ++i) {
    CaptionButtonInfo b = frame->GetCaptionButton(i);
    EXPECT_EQ(ids[i], b.nId);
    // Button i starts i + 1 widths plus the margin from the right edge: with pictures 20 wide, the
    // middle one starts 40 pixels plus the margin before 1024.
    EXPECT_EQ(1024 - CaptionButtonMargin - (i + 1) * w, b.rect.left);
    EXPECT_EQ(CaptionButtonMargin, b.rect.top);
  }
  // An index outside 0 to 2 gives an empty answer with id 0.
  EXPECT_EQ(0, frame->GetCaptionButton(3).nId);
  EXPECT_EQ(0, frame->GetCaptionButton(-1).nId);
}

TEST_F(MainFrameTest, HeldCaptionButtonFollowsThePointerAndActsOnRelease) {
  // Press on one button, move (onto another, off all, back), release.
  enum Where { kClose, kMax, kMin, kOff };
  struct Case {
    const char* what;
    Where press;
    std::vector<Where> moves;
    const char* expected;  // "closed", "minimized", "fitted", "nothing"
  } cases[] = {
      {"close released on close", kClose, {}, "closed"},
      {"close dragged off and released", kClose, {kOff}, "nothing"},
      {"close dragged off and back", kClose, {kOff, kClose}, "closed"},
      {"minimise released over close", kMin, {kClose}, "closed"},
      {"minimise released on minimise", kMin, {}, "minimized"},
      {"maximise fits the frame to its monitor", kMax, {}, "fitted"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CMainFrame* frame = OpenFrame();
    ASSERT_NE(nullptr, frame);
    // Kept apart from the frame, since it is still needed once a close has deleted the object.
    const HWND hwnd = frame->m_hWnd;
    // The first three values of Where double as button indexes; kOff is a point well below the
    // buttons.
    auto at = [frame](Where w) {
      return w == kOff ? POINT{600, 300} : Middle(frame->GetCaptionButton(static_cast<int>(w)).rect);
    };
    JxInputMouseMove(at(c.press));
    JxInputMouseButton(at(c.press), VK_LBUTTON, true);
    JxPumpMessages();
    // Indexed by Where as well, so kOff expects the id for a press held outside all buttons.
    const int pressedIds[4] = {kCaptionClose, kCaptionMaximize, kCaptionMinimize, kCaptionHeldOutside};
    EXPECT_EQ(pressedIds[c.press], frame->m_nCaptionButtonDown);
    for (Where w : c.moves) {
      JxInputMouseMove(at(w));
      JxPumpMessages();
      // The held id follows the pointer, not the first press: minimise dragged onto close turns
      // from kCaptionMinimize to kCaptionClose, and the release then closes.
      EXPECT_EQ(pressedIds[w], frame->m_nCaptionButtonDown);
    }
    // The release happens where the pointer last was, or on the pressed button when there were no
    // moves.
    const POINT last = at(c.moves.empty() ? c.press : c.moves.back());
    JxInputMouseButton(last, VK_LBUTTON, false);
    JxPumpMessages();
    const std::string expected = c.expected;
    // Checked in both directions: the window must be gone for "closed" and must survive in the
    // other cases.
    EXPECT_EQ(expected == "closed", !::IsWindow(hwnd));
    if (expected == "closed") {
      frame_ = nullptr;
      EXPECT_EQ(nullptr, GetMainFrame());
      continue;
    }
    EXPECT_EQ(kCaptionNone, frame->m_nCaptionButtonDown);
    EXPECT_EQ(expected == "minimized", ::IsIconic(hwnd) != FALSE);
    RECT window{};
    ::GetWindowRect(hwnd, &window);
    // The frame opened at 1024 x 768, so the fixture's full 1280 x 1024 screen shows that the
    // command resized it.
    if (expected == "fitted") {
      EXPECT_EQ(1280, window.right - window.left);
      EXPECT_EQ(1024, window.bottom - window.top);
    }
    CloseFrame();
  }
}

TEST_F(MainFrameTest, HeldButtonShowsItsPressedPicture) {
  CMainFrame* frame = OpenFrame();
  ASSERT_NE(nullptr, frame);
  const CaptionButtonInfo close = frame->GetCaptionButton(0);
  // The pictures' centres differ (the pressed cross is lit).
  const POINT centre = Middle(close.rect);
  // Reads the button's centre wherever the pointer is; the mask drops the alpha byte so that
  // colours alone are compared.
  auto pixel = [&] {
    QImage image = JxReadWindowPixels(frame->m_hWnd);
    return image.pixel(centre.x, centre.y) & 0xFFFFFF;
  };
  // Taken before the press, as the reference for both later comparisons.
  const QRgb up = pixel();
  JxInputMouseMove(centre);
  JxInputMouseButton(centre, VK_LBUTTON, true);
  JxPumpMessages();
  const QRgb down = pixel();
  EXPECT_NE(up, down);
  JxInputMouseMove(POINT{600, 300});
  JxPumpMessages();
  EXPECT_EQ(up, pixel());  // the pointer left: no button shows pressed
  JxInputMouseButton(POINT{600, 300}, VK_LBUTTON, false);
  JxPumpMessages();
  EXPECT_TRUE(::IsWindow(frame->m_hWnd));
}

TEST_F(MainFrameTest, CaptionCommandsMinimizeAndClose) {
  CMainFrame* frame = OpenFrame();
  ASSERT_NE(nullptr, frame);
  const HWND hwnd = frame->m_hWnd;
  ::SendMessage(hwnd, WM_COMMAND, ID_FRAME_MINIMIZE, 0);
  // The frame stays minimised here, so the close command below is also tested on an iconic window.
  EXPECT_TRUE(::IsIconic(hwnd));
  ::SendMessage(hwnd, WM_COMMAND, ID_FRAME_CLOSE, 0);
  JxPumpMessages();
  EXPECT_FALSE(::IsWindow(hwnd));
  frame_ = nullptr;
}

TEST_F(MainFrameTest, StatusTextsReachTheBottomBarFromTheFrameMessage) {
  CMainFrame* frame = OpenFrame();
  ASSERT_NE(nullptr, frame);
  ASSERT_NE(nullptr, frame->GetBottomToolbar());
  const RECT before = frame->GetBottomToolbar()->GetDisplayRect();
  const char* text = "Saving movie...";
  ::SendMessage(frame->m_hWnd, kStatusTextMessage, 0, reinterpret_cast<LPARAM>(text));
  // SendMessage returns after the handler has run, so the text can be read without pumping.
  EXPECT_EQ("Saving movie...", frame->GetBottomToolbar()->GetText());
  // The display stretches with the bar: it ends the picture's margin before the bar's end.
  RECT bar{};
  ::GetClientRect(frame->GetBottomToolbar()->m_hWnd, &bar);
  EXPECT_EQ(bar.right - 6, before.right);
  EXPECT_EQ(424, before.left);
  // Its text shows as light pixels inside the display.
  QImage image = JxReadWindowPixels(frame->GetBottomToolbar()->m_hWnd, true);
  // Counts pixels with a grey value above 160 in the display's first 120 columns; more than 20 are
  // required, so a few stray bright ones don't pass for text.
  int light = 0;
  for (int x = before.left; x < before.left + 120; ++x)
    for (int y = before.top; y < before.bottom; ++y)
      if (qGray(image.pixel(x, y)) > 160) ++light;
  EXPECT_GT(light, 20);
}

}  // namespace
