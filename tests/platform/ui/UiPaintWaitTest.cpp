// Which window a thread paints next: a hidden window (or one under a hidden
// parent) that waits to be painted holds none of the others up and gets no
// WM_PAINT until it shows; then it is painted, parents before children.
#include "UiTestWindows.h"

namespace uitest {
namespace {

class UiPaintWait : public UiTest {};

std::vector<HWND> Painted(const std::vector<Seen>& seen) {
  std::vector<HWND> painted;
  for (const Seen& s : seen)
    if (s.msg == WM_PAINT) painted.push_back(s.hwnd);
  return painted;
}

bool PaintWaiting() {
  MSG m{};
  return PeekMessage(&m, nullptr, WM_PAINT, WM_PAINT, PM_NOREMOVE) != FALSE;
}

TEST_F(UiPaintWait, HiddenWindowsWaitingToPaintAreSkippedUntilTheyShow) {
  HWND top = MakeTop(WS_POPUP | WS_VISIBLE, RECT{0, 0, 200, 100});
  HWND shown = MakeChild(top, RECT{0, 0, 50, 50});
  HWND hidden = MakeChild(top, RECT{60, 0, 110, 50}, WS_CHILD);
  HWND panel = MakeChild(top, RECT{120, 0, 190, 90}, WS_CHILD);
  HWND inPanel = MakeChild(panel, RECT{5, 5, 30, 30});
  JxPumpMessages();
  EXPECT_FALSE(PaintWaiting());

  Recorder::Get().Clear();
  InvalidateRect(hidden, nullptr, TRUE);
  InvalidateRect(inPanel, nullptr, TRUE);
  EXPECT_FALSE(PaintWaiting()) << "only hidden windows wait";
  InvalidateRect(shown, nullptr, TRUE);
  EXPECT_TRUE(PaintWaiting());
  JxPumpMessages();
  EXPECT_EQ(Painted(Recorder::Get().All()), std::vector<HWND>{shown});
  EXPECT_FALSE(PaintWaiting());

  Recorder::Get().Clear();
  ShowWindow(panel, SW_SHOWNA);
  ShowWindow(hidden, SW_SHOWNA);
  EXPECT_TRUE(PaintWaiting());
  JxPumpMessages();
  const std::vector<HWND> painted = Painted(Recorder::Get().All());
  const auto at = [&painted](HWND h) { return std::find(painted.begin(), painted.end(), h) - painted.begin(); };
  ASSERT_LT(at(hidden), static_cast<ptrdiff_t>(painted.size()));
  ASSERT_LT(at(inPanel), static_cast<ptrdiff_t>(painted.size()));
  ASSERT_LT(at(panel), at(inPanel)) << "the parent first";
  EXPECT_FALSE(PaintWaiting());
}

}  // namespace
}  // namespace uitest
