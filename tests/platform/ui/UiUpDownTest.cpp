// The up-down control through mouse input: which half steps which way, what
// its parent hears and in which order, the buddy's text, wrapping, refusing,
// the repeat while held and the placing beside the buddy.
#include "platform/ui/UpDownControl.h"

#include "platform/ui/UiTest.h"
#include "support/TestSupport.h"
#include "UiTestWindows.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>

#include <string>
#include <vector>

namespace uitest {
namespace {

// One entry for either kind of parent message. In a UDN_DELTAPOS entry pos is the position before
// the step; in an SB_THUMBPOSITION entry it is the position after it.
struct Heard {
  UINT message;
  int code;  // UDN_DELTAPOS's delta, or the scroll code
  int pos;
};
std::vector<Heard> g_heard;
bool g_refuse = false;

// Logs what the control tells its parent. A nonzero answer to UDN_DELTAPOS refuses the step, which
// is how g_refuse takes effect.
LRESULT ParentProc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_NOTIFY) {
    auto* nm = reinterpret_cast<NMUPDOWN*>(lParam);
    if (nm->hdr.code == UDN_DELTAPOS) {
      g_heard.push_back({WM_NOTIFY, nm->iDelta, nm->iPos});
      return g_refuse ? 1 : 0;
    }
  }
  // The position travels in the high word; the cast to short keeps the sign of a negative one.
  if (msg == WM_VSCROLL || msg == WM_HSCROLL)
    g_heard.push_back({msg, LOWORD(wParam), static_cast<short>(HIWORD(wParam))});
  return DefWindowProc(h, msg, wParam, lParam);
}

class UiUpDown : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    g_heard.clear();
    g_refuse = false;
    WNDCLASS wc{};
    wc.lpfnWndProc = ParentProc;
    wc.lpszClassName = "UiUpDownParent";
    RegisterClass(&wc);
    // A pop-up without border or caption, so its client origin is the screen point (100, 100), on
    // which the buddy test's sums rely.
    parent = CreateWindowEx(0, "UiUpDownParent", "", WS_POPUP | WS_VISIBLE, 100, 100, 300, 200, nullptr, nullptr,
                            nullptr, nullptr);
  }
  // The default control is 16 wide and 24 high. Its vertical halves meet at y 12, so clicks at y 3
  // and y 20 hit different halves; with UDS_HORZ they meet at x 8, between the clicks at x 3 and x
  // 12.
  HWND Make(DWORD style, RECT r = RECT{150, 20, 166, 44}, int id = 7) {
    return CreateWindowEx(0, UPDOWN_CLASS, "", WS_CHILD | WS_VISIBLE | style, r.left, r.top, r.right - r.left,
                          r.bottom - r.top, parent, reinterpret_cast<HMENU>(static_cast<intptr_t>(id)), nullptr,
                          nullptr);
  }
  static void Click(HWND h, int x, int y) { JxClickClient(h, POINT{x, y}); }
  static int Pos(HWND h) { return static_cast<int>(SendMessage(h, UDM_GETPOS32, 0, 0)); }
  HWND parent = nullptr;
};

// Both halves draw the same arrow, also when the control's length is odd and
// one half is a pixel longer than the other.
TEST_F(UiUpDown, BothHalvesDrawArrowsOfOneSize) {
  // The lengths along the arrows' axis are 23, 24, 41 and, for the horizontal control, 23, so both
  // odd and even splits are covered.
  struct Case {
    DWORD style;
    RECT place;
  };
  int id = 20;
  for (const Case& c : {Case{0, RECT{150, 20, 165, 43}}, Case{0, RECT{150, 20, 166, 44}},
                        Case{0, RECT{150, 20, 170, 61}}, Case{UDS_HORZ, RECT{150, 20, 173, 35}}}) {
    SCOPED_TRACE(c.place.bottom - c.place.top);
    HWND h = Make(c.style, c.place, id++);
    JxPumpMessages();
    const QImage picture = JxReadWindowPixels(h, true);
    ASSERT_FALSE(picture.isNull());
    const QRgb ink = QColor(GetRValue(GetSysColor(COLOR_BTNTEXT)), GetGValue(GetSysColor(COLOR_BTNTEXT)),
                            GetBValue(GetSysColor(COLOR_BTNTEXT))).rgb();
    const bool horizontal = (c.style & UDS_HORZ) != 0;
    const int middle = (horizontal ? picture.width() : picture.height()) / 2;
    // The ink's bounding box in each half, inside its edge.
    QRect boxes[2];
    // The outer two pixels are skipped so that edge lines do not count as ink, and the mask leaves
    // alpha out of the comparison. With a height of 23 the middle is 11: rows 2 to 10 go to the
    // first box, rows 11 to 20 to the second.
    for (int y = 2; y < picture.height() - 2; ++y)
      for (int x = 2; x < picture.width() - 2; ++x)
        if ((picture.pixel(x, y) & 0xFFFFFF) == (ink & 0xFFFFFF))
          boxes[(horizontal ? x : y) < middle ? 0 : 1] |= QRect(x, y, 1, 1);
    ASSERT_FALSE(boxes[0].isEmpty());
    ASSERT_FALSE(boxes[1].isEmpty());
    // Only the sizes must agree; where each arrow sits in its half is left open.
    EXPECT_EQ(boxes[0].size(), boxes[1].size())
        << boxes[0].width() << "x" << boxes[0].height() << " and " << boxes[1].width() << "x" << boxes[1].height();
    DestroyWindow(h);
  }
}

TEST_F(UiUpDown, HalvesStepTowardTheirEndOfTheRange) {
  struct Case {
    const char* what;
    DWORD style;
    int lower, upper, start;
    POINT at;
    int expected;
  };
  // A step up moves toward the upper limit, whichever number is larger: with lower 100 and upper
  // 0, position 50 becomes 49. At a limit the position stays (10 to 10) unless UDS_WRAP carries it
  // to the other end (10 to 0, 0 to 10).
  const Case cases[] = {
      {"upper half steps up", 0, 0, 10, 5, {8, 3}, 6},
      {"lower half steps down", 0, 0, 10, 5, {8, 20}, 4},
      {"stops at the top", 0, 0, 10, 10, {8, 3}, 10},
      {"wraps past the top", UDS_WRAP, 0, 10, 10, {8, 3}, 0},
      {"wraps past the bottom", UDS_WRAP, 0, 10, 0, {8, 20}, 10},
      {"an inverted range steps the other way", 0, 100, 0, 50, {8, 3}, 49},
      {"horizontal: the right half steps up", UDS_HORZ, 0, 10, 5, {12, 10}, 6},
      {"horizontal: the left half steps down", UDS_HORZ, 0, 10, 5, {3, 10}, 4},
  };
  for (const Case& c : cases) {
    HWND h = Make(c.style);
    SendMessage(h, UDM_SETRANGE32, static_cast<WPARAM>(c.lower), c.upper);
    SendMessage(h, UDM_SETPOS32, 0, c.start);
    g_heard.clear();
    Click(h, c.at.x, c.at.y);
    EXPECT_EQ(Pos(h), c.expected) << c.what;
    const UINT scroll = (c.style & UDS_HORZ) ? WM_HSCROLL : WM_VSCROLL;
    // One click makes three messages: the question before the step, the new position, and the end
    // of scrolling. A click that cannot move the position sends them too, with the unchanged
    // position in the second.
    ASSERT_EQ(g_heard.size(), 3u) << c.what;
    EXPECT_EQ(g_heard[0].message, static_cast<UINT>(WM_NOTIFY)) << c.what;
    EXPECT_EQ(g_heard[0].pos, c.start) << c.what;
    EXPECT_EQ(g_heard[1].message, scroll) << c.what;
    EXPECT_EQ(g_heard[1].code, SB_THUMBPOSITION) << c.what;
    EXPECT_EQ(g_heard[1].pos, c.expected) << c.what;
    EXPECT_EQ(g_heard[2].code, SB_ENDSCROLL) << c.what;
    // The controls all use the same rectangle, so each one has to go before the next is clicked.
    DestroyWindow(h);
  }
}

TEST_F(UiUpDown, TheParentMayRefuseAStep) {
  HWND h = Make(0);
  SendMessage(h, UDM_SETRANGE32, 0, 10);
  SendMessage(h, UDM_SETPOS32, 0, 3);
  // The step from 3 to 4 is now answered with 1, so the position must stay at 3.
  g_refuse = true;
  Click(h, 8, 3);
  EXPECT_EQ(Pos(h), 3);
  ASSERT_FALSE(g_heard.empty());
  EXPECT_EQ(g_heard[0].code, 1);  // the step it was asked about
}

TEST_F(UiUpDown, RangesPositionsAndTheBuddysText) {
  HWND edit = CreateWindowEx(0, "Edit", "", WS_CHILD | WS_VISIBLE, 20, 20, 100, 24, parent, nullptr, nullptr, nullptr);
  // UDS_AUTOBUDDY takes the window before it in z-order as buddy, so the edit has to exist first.
  HWND h = Make(UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_AUTOBUDDY);
  EXPECT_EQ(reinterpret_cast<HWND>(SendMessage(h, UDM_GETBUDDY, 0, 0)), edit);
  // Beside the buddy's right edge, which gave up the room.
  RECT e, u;
  GetWindowRect(edit, &e);
  GetWindowRect(h, &u);
  EXPECT_EQ(e.right, u.left);
  // Parent origin 100, plus the edit's left 20 and its original width 100: the pair together ends
  // where the edit alone used to end.
  EXPECT_EQ(u.right, 100 + 20 + 100);
  EXPECT_EQ(u.bottom - u.top, 24);
  // The usual range runs from 100 down to 0.
  EXPECT_EQ(SendMessage(h, UDM_GETRANGE, 0, 0), MAKELONG(0, 100));
  SendMessage(h, UDM_SETRANGE32, 0, 5000);
  // UDM_SETPOS32 returns the previous position, here still 0. The buddy's text gets a thousands
  // separator because UDS_NOTHOUSANDS is not set.
  EXPECT_EQ(SendMessage(h, UDM_SETPOS32, 0, 1234), 0);
  char text[32];
  GetWindowText(edit, text, sizeof text);
  EXPECT_EQ(std::string(text), "1,234");
  SendMessage(h, UDM_SETPOS32, 0, 9999);  // clamped
  EXPECT_EQ(Pos(h), 5000);
  // UDM_SETRANGE packs the upper limit into the low word and the lower into the high word, so this
  // means 0 to 10.
  SendMessage(h, UDM_SETRANGE, 0, MAKELPARAM(10, 0));
  int lower = -1, upper = -1;
  SendMessage(h, UDM_GETRANGE32, reinterpret_cast<WPARAM>(&lower), reinterpret_cast<LPARAM>(&upper));
  EXPECT_EQ(lower, 0);
  EXPECT_EQ(upper, 10);
  // From second 0 of a press on, each step is 5, so a single click on the upper half takes 0 to 5.
  UDACCEL accel{0, 5};
  EXPECT_TRUE(SendMessage(h, UDM_SETACCEL, 1, reinterpret_cast<LPARAM>(&accel)));
  SendMessage(h, UDM_SETPOS32, 0, 0);
  RECT client;
  GetClientRect(h, &client);
  Click(h, client.right / 2, 2);
  EXPECT_EQ(Pos(h), 5);
  GetWindowText(edit, text, sizeof text);
  EXPECT_EQ(std::string(text), "5");
}

TEST_F(UiUpDown, AHeldHalfRepeats) {
  // With the manual clock, time moves only through JxAdvanceClock, which makes the repeat times
  // exact.
  JxUseManualClock(true);
  HWND h = Make(0);
  SendMessage(h, UDM_SETRANGE32, 0, 100);
  POINT p{8, 3};
  // The button input is given in screen coordinates, unlike the points passed to Click.
  ClientToScreen(h, &p);
  JxInputMouseButton(p, VK_LBUTTON, true);
  JxPumpMessages();
  EXPECT_EQ(Pos(h), 1);
  // The press itself stepped once. The first repeat comes at 500 ms, so 499 changes nothing and
  // one more millisecond gives 2; three further repeats, 100 ms apart, give 5.
  JxAdvanceClock(499);
  JxPumpMessages();
  EXPECT_EQ(Pos(h), 1);
  JxAdvanceClock(1);
  JxPumpMessages();
  EXPECT_EQ(Pos(h), 2);
  for (int i = 0; i < 3; ++i) {
    JxAdvanceClock(100);
    JxPumpMessages();
  }
  EXPECT_EQ(Pos(h), 5);
  JxInputMouseButton(p, VK_LBUTTON, false);
  JxPumpMessages();
  // Long enough for ten more repeats if the release had not ended them.
  JxAdvanceClock(1000);
  JxPumpMessages();
  EXPECT_EQ(Pos(h), 5);
  JxUseManualClock(false);
}

}  // namespace
}  // namespace uitest
