// The progress bar: its range and position through the messages a caller
// sends, and how far it shows itself filled.
#include "platform/gdi/Gdi.h"
#include "platform/ui/Controls.h"
#include "platform/ui/ProgressBarControl.h"
#include "platform/ui/UiTest.h"
#include "UiTestWindows.h"

#include <gtest/gtest.h>

#include <QImage>

namespace uitest {
namespace {

// Sends the progress bar its PBM_ messages, checks the answers and then counts painted pixels to
// see how far the bar fills. Make opens a popup with a visible bar in it; its result is not
// checked there, so each test asserts it first. Filled repaints the bar at once, so that its count
// shows the last position set and not an earlier paint. The expected fill is worked out from the
// client size and the fill colour is asked of the system, so neither is fixed in the tests.
class UiProgress : public UiTest {
 protected:
  HWND Make(DWORD style = 0, RECT r = RECT{10, 10, 210, 24}) {
    parent = MakeTop(WS_POPUP | WS_VISIBLE, RECT{100, 100, 320, 140});
    return CreateWindowEx(0, PROGRESS_CLASS, "", WS_CHILD | WS_VISIBLE | style, r.left, r.top, r.right - r.left,
                          r.bottom - r.top, parent, reinterpret_cast<HMENU>(static_cast<intptr_t>(5)), nullptr,
                          nullptr);
  }
  // The columns (or rows) of the inside painted in the selection colour.
  static int Filled(HWND bar, bool vertical = false) {
    RedrawWindow(bar, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    JxPumpMessages();
    const QImage image = JxReadWindowPixels(bar, true);
    const COLORREF fill = GetSysColor(COLOR_HIGHLIGHT);
    // COLORREF keeps red in its lowest byte and QRgb keeps blue there, so the colour is rebuilt
    // channel by channel. The mask drops alpha here and in the comparison below.
    const QRgb want = qRgb(GetRValue(fill), GetGValue(fill), GetBValue(fill)) & 0xFFFFFF;
    int n = 0;
    const int across = vertical ? image.height() : image.width();
    for (int i = 0; i < across; ++i) {
      const int x = vertical ? image.width() / 2 : i, y = vertical ? i : image.height() / 2;
      if ((image.pixel(x, y) & 0xFFFFFF) == want) ++n;
    }
    return n;
  }
  HWND parent = nullptr;
};

TEST_F(UiProgress, TheRangeAndPositionAnswerTheCallerAndClampTheirValues) {
  HWND bar = Make();
  ASSERT_TRUE(bar);
  // A new bar runs from 0 to 100 at 0.
  EXPECT_EQ(SendMessage(bar, PBM_GETPOS, 0, 0), 0);
  EXPECT_EQ(SendMessage(bar, PBM_GETRANGE, TRUE, 0), 0);
  EXPECT_EQ(SendMessage(bar, PBM_GETRANGE, FALSE, 0), 100);
  // Each setter answers the value before it.
  EXPECT_EQ(SendMessage(bar, PBM_SETRANGE32, 0, 800), MAKELRESULT(0, 100));
  // The 400 travels in wParam while lParam is 0, so the position becomes 0; the next call shows it
  // by answering 0 and not 400.
  EXPECT_EQ(SendMessage(bar, PBM_SETPOS, 400, 0), 0) << "wParam is not the position";
  EXPECT_EQ(SendMessage(bar, PBM_SETPOS, 0, 400), 0);
  EXPECT_EQ(SendMessage(bar, PBM_SETPOS, 0, 900), 400);
  EXPECT_EQ(SendMessage(bar, PBM_GETPOS, 0, 0), 800) << "a position past the end stands at the end";
  // The delta is signed although WPARAM is not: 800 - 1000 gives -200, which is held at the low
  // end, 0.
  EXPECT_EQ(SendMessage(bar, PBM_DELTAPOS, static_cast<WPARAM>(-1000), 0), 800);
  EXPECT_EQ(SendMessage(bar, PBM_GETPOS, 0, 0), 0);
  PBRANGE range{};
  SendMessage(bar, PBM_GETRANGE, TRUE, reinterpret_cast<LPARAM>(&range));
  EXPECT_EQ(range.iLow, 0);
  EXPECT_EQ(range.iHigh, 800);
  // A narrower range moves the position into it; the step wraps past the end.
  SendMessage(bar, PBM_SETPOS, 0, 700);
  EXPECT_EQ(SendMessage(bar, PBM_SETRANGE, 0, MAKELPARAM(10, 50)), MAKELRESULT(0, 800));
  EXPECT_EQ(SendMessage(bar, PBM_GETPOS, 0, 0), 50);
  // The answer 10 is the step before any was set. From 50 a step of 15 reaches 65, which is 15
  // past the end; counted on from the low end 10 that gives 25, and the next step stays inside at
  // 40.
  EXPECT_EQ(SendMessage(bar, PBM_SETSTEP, 15, 0), 10);
  SendMessage(bar, PBM_STEPIT, 0, 0);
  EXPECT_EQ(SendMessage(bar, PBM_GETPOS, 0, 0), 25);
  SendMessage(bar, PBM_STEPIT, 0, 0);
  EXPECT_EQ(SendMessage(bar, PBM_GETPOS, 0, 0), 40);
}

TEST_F(UiProgress, TheBarFillsAsFarAsThePositionStandsInTheRange) {
  HWND bar = Make();
  ASSERT_TRUE(bar);
  RECT client{};
  GetClientRect(bar, &client);
  // With a client width of 200 the inside is 196, and the cases expect 0, 49, 98 and 196 filled
  // columns.
  const int inside = client.right - 4;  // the sunken edge takes two pixels a side
  SendMessage(bar, PBM_SETRANGE32, 0, 800);
  struct Case {
    int pos;
    int filled;
  };
  for (const Case& c : {Case{0, 0}, Case{200, inside / 4}, Case{400, inside / 2}, Case{800, inside}}) {
    SendMessage(bar, PBM_SETPOS, 0, c.pos);
    EXPECT_EQ(Filled(bar), c.filled) << "at " << c.pos << " of 800";
  }
  // An empty range shows nothing filled.
  SendMessage(bar, PBM_SETRANGE32, 5, 5);
  EXPECT_EQ(Filled(bar), 0);
}

TEST_F(UiProgress, AVerticalBarFillsFromItsBottom) {
  HWND bar = Make(PBS_VERTICAL, RECT{10, 2, 26, 38});
  ASSERT_TRUE(bar);
  SendMessage(bar, PBM_SETPOS, 0, 50);
  RECT client{};
  GetClientRect(bar, &client);
  EXPECT_EQ(Filled(bar, true), (client.bottom - 4) / 2);
  RedrawWindow(bar, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
  JxPumpMessages();
  const QImage image = JxReadWindowPixels(bar, true);
  const COLORREF fill = GetSysColor(COLOR_HIGHLIGHT);
  const QRgb want = qRgb(GetRValue(fill), GetGValue(fill), GetBValue(fill)) & 0xFFFFFF;
  // The lowest two rows are the edge, so bottom - 3 is the last row inside; row 3 is just below
  // the top edge.
  EXPECT_EQ(image.pixel(client.right / 2, client.bottom - 3) & 0xFFFFFF, want) << "the bottom is filled";
  EXPECT_NE(image.pixel(client.right / 2, 3) & 0xFFFFFF, want) << "the top is not";
}

}  // namespace
}  // namespace uitest
