// The storyboard's scroll column: the skin paints its buttons and track, the
// grid draws a thumb on the track as long as the part of the rows shown and
// where they are (the whole track while every row shows); the track, the
// buttons, the wheel and a dragged thumb scroll the rows.
#include <algorithm>

#include "arranger/storyboard/StoryboardWindowFixture.h"
#include "platform/ui/Input.h"

namespace {

constexpr int kWidth = 517, kHeight = 309;  // five columns, three rows of 101 shown

class StoryboardScrollTest : public StoryboardWindowTest {
 protected:
  // The track between the skin's buttons (14 wide at the right edge, 25 high at either end).
  RECT Track() {
    RECT client{};
    ::GetClientRect(GridWindow(), &client);
    return RECT{client.right - 15, 25, client.right - 1, client.bottom - 25};
  }
  struct Thumb {
    int top = -1, length = 0;  // from the track's top; length 0: no thumb
  };
  // The thumb is the run of the track's middle column that stands out
  // lighter from the skin's dark track (its groove and the groove's ends),
  // which shows at the track's edge beside the thumb.
  Thumb ReadThumb() {
    ::UpdateWindow(GridWindow());
    const QImage img = Pixels();
    const RECT t = Track();
    const int mid = (t.left + t.right) / 2;
    Thumb thumb;
    for (int y = t.top; y < t.bottom; ++y) {
      if (!Lighter(At(img, POINT{mid, y}), At(img, POINT{t.left, y}))) continue;
      if (thumb.top < 0) thumb.top = y - t.top;
      thumb.length = y - t.top - thumb.top + 1;
    }
    return thumb;
  }
  static bool Lighter(COLORREF c, COLORREF than) {
    auto level = [](COLORREF x) { return std::max({GetRValue(x), GetGValue(x), GetBValue(x)}); };
    return level(c) >= level(than) + 48;
  }
  RECT Items() {
    RECT r{};
    Grid()->GetElementRect(TE_PART_ITEMS, &r);
    return r;
  }
  int View() { return Items().bottom - Items().top; }
  // How far the rows are scrolled: the first cell's top above the item area.
  int ScrollY() {
    RECT first{};
    Grid()->GetItemRect(CellAt(0), &first, 0);
    return -first.top;
  }
  int CellHeight() {
    int w = 0, h = 0;
    Grid()->GetCellSize(&w, &h);
    return h;
  }
  // All rows, the last one full or not.
  int Content(int cells) {
    RECT last{};
    Grid()->GetItemRect(CellAt(cells - 1), &last, 0);
    return last.bottom + ScrollY();
  }
  int MaxScroll(int cells) { return Content(cells) - View(); }
  int ExpectedLength(int cells) {
    const RECT t = Track();
    const int len = t.bottom - t.top;
    return std::clamp(len * View() / Content(cells), 12, len);
  }
  int ExpectedTop(int cells) {
    const RECT t = Track();
    return (t.bottom - t.top - ExpectedLength(cells)) * ScrollY() / MaxScroll(cells);
  }
  void PressOnTrack(int y) {
    const RECT t = Track();
    JxAdvanceClock(1000);
    JxClickAt(Screen(POINT{(t.left + t.right) / 2, t.top + y}));
  }
  void Wheel(int notches) {
    const POINT p = Screen(CellCentre(0));
    JxMoveMouse(p);
    JxInputMouseWheel(p, -notches * WHEEL_DELTA);
    JxPumpMessages();
  }
};

}  // namespace

TEST_F(StoryboardScrollTest, WithMoreRowsThanFitTheThumbIsAsLongAsThePartShownAndTheTrackAndWheelMoveIt) {
  constexpr int kCells = 60;  // twelve rows
  OpenBoard(NewStoryboard(std::vector<int32_t>(kCells, 1000)), kWidth, kHeight);
  ASSERT_GT(Content(kCells), 3 * View());
  Thumb thumb = ReadThumb();
  EXPECT_EQ(0, thumb.top) << "the first rows are shown";
  EXPECT_NEAR(ExpectedLength(kCells), thumb.length, 1);
  const int length = thumb.length;
  // The skin's own buttons stay, their light arrows on their faces: the grid
  // draws none of its own over them.
  {
    const QImage img = Pixels();
    const RECT t = Track();
    const RECT buttons[] = {{t.left, 0, t.right, t.top}, {t.left, t.bottom, t.right, t.bottom + 25}};
    for (const RECT& b : buttons) {
      int arrow = 0;
      for (int y = b.top; y < b.bottom; ++y)
        for (int x = b.left; x < b.right; ++x) arrow += At(img, POINT{x, y}) == RGB(224, 228, 236);
      EXPECT_GE(arrow, 9) << (&b == buttons ? "up" : "down") << " button";
    }
  }

  // A press on the track below the thumb: a page further.
  PressOnTrack(Track().bottom - Track().top - 4);
  EXPECT_EQ(View(), ScrollY());
  thumb = ReadThumb();
  EXPECT_NEAR(ExpectedTop(kCells), thumb.top, 1);
  EXPECT_NEAR(length, thumb.length, 1);

  // The wheel on the grid: a row a notch, down and back.
  const int before = ScrollY();
  Wheel(1);
  EXPECT_EQ(before + CellHeight(), ScrollY());
  EXPECT_NEAR(ExpectedTop(kCells), ReadThumb().top, 1);
  Wheel(-1);
  EXPECT_EQ(before, ScrollY());

  // The skin's buttons: a row down, a row up.
  const RECT t = Track();
  JxAdvanceClock(1000);
  JxClickAt(Screen(POINT{(t.left + t.right) / 2, t.bottom + 12}));
  EXPECT_EQ(before + CellHeight(), ScrollY());
  JxAdvanceClock(1000);
  JxClickAt(Screen(POINT{(t.left + t.right) / 2, t.top - 12}));
  EXPECT_EQ(before, ScrollY());

  // A press above the thumb: a page back, to the first rows.
  PressOnTrack(1);
  EXPECT_EQ(0, ScrollY());
  EXPECT_EQ(0, ReadThumb().top);
}

TEST_F(StoryboardScrollTest, TheThumbDraggedToTheTracksEndShowsTheLastRowsAndBackTheFirst) {
  constexpr int kCells = 48;
  OpenBoard(NewStoryboard(std::vector<int32_t>(kCells, 1000)), kWidth, kHeight);
  const RECT t = Track();
  Thumb thumb = ReadThumb();
  ASSERT_GT(thumb.length, 0);
  JxAdvanceClock(1000);
  const POINT from = Screen(POINT{(t.left + t.right) / 2, t.top + thumb.top + thumb.length / 2});
  JxMoveMouse(from);
  JxInputMouseButton(from, VK_LBUTTON, true);
  JxPumpMessages();
  JxMoveMouse(POINT{from.x, from.y + 30});
  EXPECT_GT(ScrollY(), 0) << "the rows follow the held thumb";
  const POINT end{from.x, from.y + (t.bottom - t.top)};
  JxMoveMouse(end);
  JxInputMouseButton(end, VK_LBUTTON, false);
  JxPumpMessages();
  EXPECT_EQ(MaxScroll(kCells), ScrollY());
  thumb = ReadThumb();
  EXPECT_EQ(t.bottom - t.top, thumb.top + thumb.length) << "the thumb ends with the track";
  RECT last{};
  ASSERT_TRUE(Grid()->GetItemRect(CellAt(kCells - 1), &last, 0));
  EXPECT_LE(last.bottom, View()) << "the last cell shows whole";
  // The drag moved no cell and chose none.
  EXPECT_EQ(0, Grid()->GetSelectedCount());
  EXPECT_EQ(std::string("ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_`abcdefghijklmnopqrstuv").substr(0, kCells), CellNames());

  // Dragged back above the track's top: the first rows.
  JxAdvanceClock(1000);
  const POINT held = Screen(POINT{(t.left + t.right) / 2, t.top + thumb.top + thumb.length / 2});
  JxMoveMouse(held);
  JxInputMouseButton(held, VK_LBUTTON, true);
  JxPumpMessages();
  const POINT top{held.x, held.y - 2 * (t.bottom - t.top)};
  JxMoveMouse(top);
  JxInputMouseButton(top, VK_LBUTTON, false);
  JxPumpMessages();
  EXPECT_EQ(0, ScrollY());
  EXPECT_EQ(0, ReadThumb().top);
}

// A thumb as long as the track says that every row shows, as the movie
// window's horizontal bar says it of the whole movie; the track showed bare,
// its arrows lit, as if the rows went on out of sight.
TEST_F(StoryboardScrollTest, WhenAllRowsFitTheThumbFillsTheTrackAndScrollsNothing) {
  for (const int cells : {12, 1}) {  // three rows; one cell
    SCOPED_TRACE(cells);
    OpenBoard(NewStoryboard(std::vector<int32_t>(cells, 1000)), kWidth, kHeight);
    ASSERT_LE(Content(cells), View());
    const int track = Track().bottom - Track().top;
    Thumb thumb = ReadThumb();
    EXPECT_EQ(0, thumb.top);
    EXPECT_EQ(track, thumb.length);
    PressOnTrack(track - 4);
    Wheel(2);
    EXPECT_EQ(0, ScrollY());
    // Held and dragged down the track, the full thumb stays.
    JxAdvanceClock(1000);
    const POINT from = Screen(POINT{(Track().left + Track().right) / 2, Track().top + track / 2});
    JxMoveMouse(from);
    JxInputMouseButton(from, VK_LBUTTON, true);
    JxPumpMessages();
    JxMoveMouse(POINT{from.x, from.y + 40});
    JxInputMouseButton(POINT{from.x, from.y + 40}, VK_LBUTTON, false);
    JxPumpMessages();
    EXPECT_EQ(0, ScrollY());
    thumb = ReadThumb();
    EXPECT_EQ(0, thumb.top);
    EXPECT_EQ(track, thumb.length);
    board_->DestroyWindow();
    board_.reset();
  }
}
