// Standard scroll bars: their state, showing and hiding with the range, what a
// press on each part sends, the thumb drag, and a list box that keeps its bar.
#include "platform/gdi/Gdi.h"
#include "platform/ui/Controls.h"
#include "platform/ui/UiTest.h"
#include "UiTestWindows.h"

#include <gtest/gtest.h>

#include <vector>

namespace uitest {
namespace {

class UiScrollBars : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    JxUseManualClock(true);
  }
  // The WM_VSCROLL requests (code, position) a window got.
  static std::vector<std::pair<int, int>> Requests(HWND h) {
    std::vector<std::pair<int, int>> out;
    for (const Seen& s : Recorder::Get().All())
      if (s.hwnd == h && s.msg == WM_VSCROLL) out.push_back({LOWORD(s.wParam), static_cast<short>(HIWORD(s.wParam))});
    return out;
  }
  // A press at `along` pixels down the vertical bar of h (screen coordinates worked out here).
  static POINT BarPoint(HWND h, int along) {
    RECT w, c;
    GetWindowRect(h, &w);
    GetClientRect(h, &c);
    POINT origin{0, 0};
    ClientToScreen(h, &origin);
    return POINT{origin.x + c.right + GetSystemMetrics(SM_CXVSCROLL) / 2, origin.y + along};
  }
};

TEST_F(UiScrollBars, StateClampsAndTheRangeShowsOrHidesTheBar) {
  HWND h = MakeTop(WS_POPUP | WS_VISIBLE | WS_VSCROLL, RECT{100, 100, 300, 300});
  SCROLLINFO si{sizeof si, SIF_ALL, 0, 0, 0, 0, 0};
  ASSERT_TRUE(GetScrollInfo(h, SB_VERT, &si));
  EXPECT_EQ(si.nMin, 0);
  EXPECT_EQ(si.nMax, 100);  // the default range

  struct Case {
    UINT mask;
    int min, max;
    UINT page;
    int pos;
    int wantPos;
    UINT wantPage;
    bool shown;
  };
  const Case cases[] = {
      {SIF_RANGE | SIF_PAGE | SIF_POS, 0, 99, 10, 50, 50, 10, true},
      {SIF_POS, 0, 0, 0, 95, 90, 10, true},      // at most max - page + 1
      {SIF_POS, 0, 0, 0, -5, 0, 10, true},
      {SIF_PAGE, 0, 0, 500, 0, 0, 100, false},   // a page of everything: nothing to scroll, the bar goes
      {SIF_RANGE | SIF_PAGE, 0, 199, 50, 0, 0, 50, true},
      {SIF_RANGE | SIF_DISABLENOSCROLL, 5, 5, 0, 0, 5, 1, true},  // kept, disabled
  };
  for (const Case& c : cases) {
    SCROLLINFO set{sizeof set, c.mask, c.min, c.max, c.page, c.pos, 0};
    int pos = SetScrollInfo(h, SB_VERT, &set, TRUE);
    SCROLLINFO got{sizeof got, SIF_ALL, 0, 0, 0, 0, 0};
    GetScrollInfo(h, SB_VERT, &got);
    EXPECT_EQ(pos, c.wantPos) << c.mask << " " << c.pos;
    EXPECT_EQ(got.nPos, c.wantPos);
    EXPECT_EQ(got.nPage, c.wantPage);
    EXPECT_EQ((GetWindowLongPtr(h, GWL_STYLE) & WS_VSCROLL) != 0, c.shown) << c.mask << " " << c.page;
  }
  // The client area gives way to the bar and takes the room back.
  RECT withBar, without;
  SetScrollRange(h, SB_VERT, 0, 50, TRUE);
  GetClientRect(h, &withBar);
  SetScrollRange(h, SB_VERT, 0, 0, TRUE);
  GetClientRect(h, &without);
  EXPECT_EQ(without.right - withBar.right, GetSystemMetrics(SM_CXVSCROLL));
  ShowScrollBar(h, SB_VERT, TRUE);
  EXPECT_TRUE(GetWindowLongPtr(h, GWL_STYLE) & WS_VSCROLL);
  SetScrollRange(h, SB_VERT, 0, 20, TRUE);
  EXPECT_EQ(SetScrollPos(h, SB_VERT, 7, TRUE), 0);
  EXPECT_EQ(GetScrollPos(h, SB_VERT), 7);
  int lo = -1, hi = -1;
  EXPECT_TRUE(GetScrollRange(h, SB_VERT, &lo, &hi));
  EXPECT_EQ(lo, 0);
  EXPECT_EQ(hi, 20);
}

TEST_F(UiScrollBars, PressesOnThePartsSendTheirRequests) {
  HWND h = MakeTop(WS_POPUP | WS_VISIBLE | WS_VSCROLL, RECT{100, 100, 300, 300});
  SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS, 0, 99, 10, 0, 0};
  SetScrollInfo(h, SB_VERT, &si, TRUE);
  JxPumpMessages();
  int sb = GetSystemMetrics(SM_CYVSCROLL);
  struct Case {
    int along;
    int code;
  };
  const Case cases[] = {{sb / 2, SB_LINEUP}, {200 - sb / 2, SB_LINEDOWN}, {150, SB_PAGEDOWN}};
  for (const Case& c : cases) {
    Recorder::Get().Clear();
    JxAdvanceClock(1000);
    JxClickAt(BarPoint(h, c.along));
    EXPECT_EQ(Requests(h), (std::vector<std::pair<int, int>>{{c.code, 0}, {SB_ENDSCROLL, 0}})) << c.along;
  }
  // With the thumb in the middle, a press above it pages up.
  SetScrollPos(h, SB_VERT, 45, TRUE);
  Recorder::Get().Clear();
  JxAdvanceClock(1000);
  JxClickAt(BarPoint(h, sb + 5));
  EXPECT_EQ(Requests(h).front().first, SB_PAGEUP);

  // Dragging the thumb from the top to the bottom tracks and then places it.
  SetScrollPos(h, SB_VERT, 0, TRUE);
  Recorder::Get().Clear();
  JxAdvanceClock(1000);
  POINT start = BarPoint(h, sb + 3), end = BarPoint(h, 199);
  JxInputMouseMove(start);
  JxInputMouseButton(start, VK_LBUTTON, true);
  JxInputMouseMove(POINT{start.x, start.y + 40});
  JxInputMouseMove(end);
  JxInputMouseButton(end, VK_LBUTTON, false);
  JxPumpMessages();
  auto req = Requests(h);
  ASSERT_GE(req.size(), 4u);
  EXPECT_EQ(req[0].first, SB_THUMBTRACK);
  EXPECT_GT(req[0].second, 0);
  EXPECT_EQ(req[req.size() - 2], (std::pair<int, int>{SB_THUMBPOSITION, 90}));
  EXPECT_EQ(req.back().first, SB_ENDSCROLL);
  SCROLLINFO track{sizeof track, SIF_TRACKPOS, 0, 0, 0, 0, 0};
  GetScrollInfo(h, SB_VERT, &track);
  EXPECT_EQ(track.nTrackPos, 90);
}

TEST_F(UiScrollBars, AListBoxShowsItsBarWhenTheItemsDoNotFit) {
  HWND top = MakeTop(WS_POPUP | WS_VISIBLE, RECT{100, 100, 400, 400});
  HWND l = CreateWindowEx(0, WC_LISTBOX, "", WS_CHILD | WS_VISIBLE | WS_VSCROLL | LBS_NOINTEGRALHEIGHT, 10, 10, 150,
                          100, top, nullptr, nullptr, nullptr);
  EXPECT_FALSE(GetWindowLongPtr(l, GWL_STYLE) & WS_VSCROLL);  // nothing to scroll yet
  for (int i = 0; i < 30; ++i) SendMessage(l, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("entry"));
  EXPECT_TRUE(GetWindowLongPtr(l, GWL_STYLE) & WS_VSCROLL);
  SCROLLINFO si{sizeof si, SIF_ALL, 0, 0, 0, 0, 0};
  GetScrollInfo(l, SB_VERT, &si);
  EXPECT_EQ(si.nMax, 29);
  int visible = 100 / static_cast<int>(SendMessage(l, LB_GETITEMHEIGHT, 0, 0));
  EXPECT_EQ(si.nPage, static_cast<UINT>(visible));
  // A press on the bar's lower arrow scrolls the list one item.
  RECT c;
  GetClientRect(l, &c);
  POINT arrow{c.right + GetSystemMetrics(SM_CXVSCROLL) / 2, c.bottom - 3};
  ClientToScreen(l, &arrow);
  JxClickAt(arrow);
  EXPECT_EQ(SendMessage(l, LB_GETTOPINDEX, 0, 0), 1);
  EXPECT_EQ(GetScrollPos(l, SB_VERT), 1);
  // The thumb is drawn in the bar.
  QImage img = JxReadWindowPixels(l);
  int face = 0;
  COLORREF f = GetSysColor(COLOR_BTNFACE);
  for (int y = 0; y < img.height(); ++y) {
    QRgb p = img.pixel(img.width() - GetSystemMetrics(SM_CXVSCROLL) / 2 - 1, y);
    if (qRed(p) == GetRValue(f) && qGreen(p) == GetGValue(f) && qBlue(p) == GetBValue(f)) ++face;
  }
  EXPECT_GT(face, 20);
  SendMessage(l, LB_RESETCONTENT, 0, 0);
  EXPECT_FALSE(GetWindowLongPtr(l, GWL_STYLE) & WS_VSCROLL);
}

}  // namespace
}  // namespace uitest
