// The caption painter driven through window messages, with the owner's draw
// requests counted and the caption's pixels read back from the window.
#include "audio/output/CaptionPainter.h"

#include <gtest/gtest.h>

#include <QImage>

#include "platform/gdi/GdiSurface.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/UiTest.h"
#include "audio/TestWindowClass.h"

namespace {

constexpr UINT kPaintCaption = WM_USER + 300;
constexpr COLORREF kActive = RGB(200, 40, 20);
constexpr COLORREF kInactive = RGB(20, 40, 200);

// These totals are file-wide because the window procedure is a plain function that cannot reach
// the fixture, so SetUp has to zero them for each test.
struct Requests {
  int active = 0, inactive = 0, reset = 0;
  SIZE last{0, 0};
} g_Requests;

LRESULT OwnerProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kPaintCaption) {
    auto* request = reinterpret_cast<CaptionPaintRequest*>(lParam);
    // A null request is a reset notice, not a call to draw, so it is counted and answered before
    // request is dereferenced below.
    if (!request) {
      ++g_Requests.reset;
      return 0;
    }
    (wParam ? g_Requests.active : g_Requests.inactive)++;
    g_Requests.last = SIZE{request->width, request->height};
    // Each state gets its own flat colour, so one pixel read back later tells which state is on
    // the window.
    HBRUSH brush = CreateSolidBrush(wParam ? kActive : kInactive);
    RECT all{0, 0, request->width, request->height};
    FillRect(request->dc->m_hDC, &all, brush);
    DeleteObject(brush);
    return 0;
  }
  return DefWindowProc(hwnd, message, wParam, lParam);
}

class CaptionPainterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    audiotest::UseTestWindowClass("JxCaptionOwner", OwnerProc);
    g_Requests = Requests{};
    frame = CreateWindowEx(0, "JxCaptionOwner", "Movie", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 40, 320, 200, nullptr,
                           nullptr, nullptr, nullptr);
    ASSERT_NE(nullptr, frame);
    JxPumpMessages();
    // Messages left from creating the window are pumped before the hook goes on, so they are not
    // counted as requests.
    painter.Install(frame, kPaintCaption);
    ASSERT_TRUE(painter.IsHooked());
  }
  void TearDown() override {
    if (IsWindow(frame)) DestroyWindow(frame);
    JxPumpMessages();
  }

  // The colour in the middle of the caption bar.
  COLORREF CaptionColour() {
    RECT caption{};
    painter.GetCaptionRect(&caption);
    const QImage shown = JxReadWindowPixels(frame);
    const QRgb p = shown.pixel((caption.left + caption.right) / 2, (caption.top + caption.bottom) / 2);
    // QRgb and COLORREF keep red and blue in opposite places, so the colour is rebuilt channel by
    // channel before it is compared.
    return RGB(qRed(p), qGreen(p), qBlue(p));
  }

  HWND frame = nullptr;
  // gtest destroys the members after TearDown, so the painter outlives the window it hooks.
  CCaptionPainter painter;
};

}  // namespace

TEST_F(CaptionPainterTest, ActivationPaintsEachStateOnceAndThenFromItsBitmap) {
  struct Step {
    BOOL activate;
    int active, inactive;  // requests so far
    COLORREF shown;
  } steps[] = {
      {TRUE, 1, 0, kActive},
      {TRUE, 1, 0, kActive},  // already active: nothing repainted
      {FALSE, 1, 1, kInactive},
      {TRUE, 1, 1, kActive},  // the cached bitmap
      {FALSE, 1, 1, kInactive},
  };
  // The counts are running totals on one window, so the order matters: step three makes the single
  // inactive request and the last two steps add none.
  for (const Step& s : steps) {
    EXPECT_EQ(1, SendMessage(frame, WM_NCACTIVATE, s.activate, 0));
    EXPECT_EQ(s.active, g_Requests.active);
    EXPECT_EQ(s.inactive, g_Requests.inactive);
    EXPECT_EQ(s.shown, CaptionColour());
  }
  RECT caption{};
  painter.GetCaptionRect(&caption);
  EXPECT_EQ(caption.right - caption.left, g_Requests.last.cx);
  EXPECT_EQ(GetSystemMetrics(SM_CYCAPTION), g_Requests.last.cy);
}

TEST_F(CaptionPainterTest, ResizingAsksForANewCaption) {
  SendMessage(frame, WM_NCACTIVATE, TRUE, 0);
  ASSERT_EQ(1, g_Requests.active);
  const LONG before = g_Requests.last.cx;
  // The window grows from 320 to 420 wide, so the bitmap of the old width no longer fits and the
  // next request must be 100 wider.
  SetWindowPos(frame, nullptr, 0, 0, 420, 200, SWP_NOMOVE | SWP_NOZORDER);
  SendMessage(frame, WM_NCPAINT, 1, 0);
  EXPECT_EQ(2, g_Requests.active);
  EXPECT_EQ(before + 100, g_Requests.last.cx);
  SendMessage(frame, WM_NCPAINT, 1, 0);  // same size: from the bitmap
  EXPECT_EQ(2, g_Requests.active);
  EXPECT_EQ(kActive, CaptionColour());
}

TEST_F(CaptionPainterTest, TextChangesAndColourChangesRedrawTheCaption) {
  SendMessage(frame, WM_NCACTIVATE, TRUE, 0);
  SetWindowText(frame, "Holiday");
  EXPECT_EQ(2, g_Requests.active);
  char text[32] = {};
  GetWindowText(frame, text, sizeof text);
  EXPECT_STREQ("Holiday", text);
  EXPECT_EQ(kActive, CaptionColour());

  SendMessage(frame, WM_SYSCOLORCHANGE, 0, 0);
  EXPECT_EQ(1, g_Requests.reset);
  // The colour change itself draws nothing: it sends the reset notice, and the new request waits
  // for the next frame paint.
  EXPECT_EQ(2, g_Requests.active);
  SendMessage(frame, WM_NCPAINT, 1, 0);
  EXPECT_EQ(3, g_Requests.active);  // one request for the state painted next
  EXPECT_EQ(0, g_Requests.inactive);
}

TEST_F(CaptionPainterTest, FramePaintingOutsideTheCaptionLeavesTheOwnerAlone) {
  SendMessage(frame, WM_NCACTIVATE, TRUE, 0);
  ASSERT_EQ(1, g_Requests.active);
  RECT window{};
  // Screen coordinates are needed here, because that is how WM_NCPAINT takes its region.
  GetWindowRect(frame, &window);
  // The bottom border only.
  HRGN bottom = CreateRectRgn(window.left, window.bottom - 2, window.right, window.bottom);
  SendMessage(frame, WM_NCPAINT, reinterpret_cast<WPARAM>(bottom), 0);
  DeleteObject(bottom);
  EXPECT_EQ(1, g_Requests.active);
  EXPECT_EQ(kActive, CaptionColour());
}

TEST_F(CaptionPainterTest, ADisabledWindowPaintsTheInactiveCaption) {
  SendMessage(frame, WM_NCACTIVATE, TRUE, 0);
  // Being disabled outweighs the activation sent next, so that message brings an inactive request
  // and a painted state of 0.
  EnableWindow(frame, FALSE);
  SendMessage(frame, WM_NCACTIVATE, TRUE, 0);
  EXPECT_EQ(1, g_Requests.inactive);
  EXPECT_EQ(kInactive, CaptionColour());
  EXPECT_EQ(0, painter.GetPaintedState());
  EnableWindow(frame, TRUE);
  painter.SetStayActive(true);
  // With stay-active set, even a deactivation leaves the active caption showing.
  SendMessage(frame, WM_NCACTIVATE, FALSE, 0);
  EXPECT_EQ(kActive, CaptionColour());
}

TEST_F(CaptionPainterTest, TheHookComesOffWithTheWindow) {
  // TearDown checks IsWindow first because this test has already destroyed the window.
  DestroyWindow(frame);
  EXPECT_FALSE(painter.IsHooked());
}
