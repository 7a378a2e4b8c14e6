// The multi-line storyboard: its grid laid out at zoom steps and widths,
// cells chosen, moved and deleted with mouse and keys, the empty movie's hint
// and the following of the model.
#include "gui/controls/tooltip/CJXPirv_ToolTip.h"
#include "arranger/storyboard/StoryboardWindowFixture.h"

#include "model/records/Markers.h"

namespace {

// The ground of the empty movie's hint in the shipped skin (the grey of the
// objects' name bands).
constexpr COLORREF kShippedHintGround = RGB(176, 179, 186);

struct LayoutCase {
  int width, height;  // of the window (the grid covers it)
  uint32_t step;
  int cellWidth, cellHeight;  // what the grid gets: the picture size plus 2
  int columns;
};

// The skin's item area is the window less 17 pixels across and 4 down; the
// numbers follow from the rows of about 100 pixels at 100 % and the columns
// that share the item area's width.
const LayoutCase kLayouts[] = {
    {517, 309, 5, 99, 101, 5},   // 500 x 305: three rows of 99
    {517, 309, 1, 49, 52, 10},   // 50 %
    {517, 309, 8, 124, 138, 4},  // 137.5 %
    {517, 309, 9, 166, 151, 3},  // 150 %
    {60, 309, 5, 41, 101, 1},    // narrower than a cell: still one column
    {517, 200, 5, 99, 97, 5},    // two rows of 95
};

class StoryboardLayout : public StoryboardWindowTest, public testing::WithParamInterface<LayoutCase> {};

}  // namespace

TEST_P(StoryboardLayout, CellsFillTheWidthAndTheZoomSetsTheirHeight) {
  const LayoutCase& c = GetParam();
  std::vector<int32_t> lengths(24, 1000);
  CMultiLineStoryBoard* board = OpenBoard(NewStoryboard(lengths), c.width, c.height);
  ASSERT_NE(nullptr, Grid());
  board->SetZoomStep(c.step, true);
  int w = 0, h = 0;
  Grid()->GetCellSize(&w, &h);
  EXPECT_EQ(c.cellWidth, w);
  EXPECT_EQ(c.cellHeight, h);
  // The last cell of the first row and the first of the second.
  RECT last{}, next{};
  ASSERT_TRUE(Grid()->GetItemRect(CellAt(c.columns - 1), &last, 0));
  ASSERT_TRUE(Grid()->GetItemRect(CellAt(c.columns), &next, 0));
  EXPECT_EQ(0, last.top);
  EXPECT_EQ(0, next.left);
  EXPECT_EQ(c.cellHeight, next.top);
  EXPECT_EQ(c.cellWidth, last.right - last.left);
  EXPECT_EQ(c.cellHeight, last.bottom - last.top);
}

INSTANTIATE_TEST_SUITE_P(Steps, StoryboardLayout, testing::ValuesIn(kLayouts));

TEST_F(StoryboardWindowTest, ZoomStepsShowTheirPercentagesAndBadStepsChangeNothing) {
  CMultiLineStoryBoard* board = OpenBoard(NewStoryboard({1000}), 517, 309);
  const double expected[] = {50, 62.5, 75, 87.5, 100, 112.5, 125, 137.5, 150};
  for (uint32_t step = 1; step <= 9; ++step) EXPECT_DOUBLE_EQ(expected[step - 1], board->ZoomPercent(step));
  for (uint32_t bad : {0u, 10u, 5u}) {
    board->SetZoomStep(bad, false);
    EXPECT_EQ(5u, board->GetZoomStep());
  }
}

TEST_F(StoryboardWindowTest, AClickChoosesACellAndMovesTheStartMarkerToIt) {
  ProjektInfo* movie = NewStoryboard({1000, 2000, 3000});
  AddRangeMarkers(movie, 0, 6000);
  OpenBoard(movie, 517, 309);
  Click(2);
  EXPECT_EQ("C", Selected(movie));
  EXPECT_EQ(3000, GetStartMarkerPos(movie));
  // Ctrl adds a cell, a click on the ground clears the choice.
  JxInputKey(VK_CONTROL, true);
  Click(0);
  JxInputKey(VK_CONTROL, false);
  EXPECT_EQ("AC", Selected(movie));
  JxClickAt(Screen(POINT{480, 280}));
  EXPECT_EQ("", Selected(movie));
}

TEST_F(StoryboardWindowTest, TheDeleteKeyRemovesTheChosenCellsFromMovieAndGrid) {
  ProjektInfo* movie = NewStoryboard({1000, 2000, 3000, 4000});
  OpenBoard(movie, 517, 309);
  Click(1);
  JxInputKey(VK_SHIFT, true);
  Click(2);
  JxInputKey(VK_SHIFT, false);
  ASSERT_EQ("BC", Selected(movie));
  Key(VK_DELETE);
  EXPECT_EQ("AD", Names(movie));
  EXPECT_EQ("AD", CellNames());
  EXPECT_TRUE(Contiguous(movie));
  EXPECT_EQ("D", Selected(movie));
}

TEST_F(StoryboardWindowTest, DraggingACellMovesItsObjectInTheMovie) {
  ProjektInfo* movie = NewStoryboard({1000, 2000, 3000, 4000});
  OpenBoard(movie, 517, 309);
  Click(0);
  // Into the right half of C: A goes after C.
  Drag(CellCentre(0), CellCentre(2, 20));
  EXPECT_EQ("BCAD", Names(movie));
  EXPECT_EQ("BCAD", CellNames());
  EXPECT_TRUE(Contiguous(movie));
  EXPECT_EQ("A", Selected(movie));
  // Onto the left half of the cell right after its own: nothing moves.
  Drag(CellCentre(2), CellCentre(3, -20));
  EXPECT_EQ("BCAD", Names(movie));
}

TEST_F(StoryboardWindowTest, AnEmptyMovieShowsTheHintUntilItHasAnObject) {
  ProjektInfo* movie = NewStoryboard({});
  CMultiLineStoryBoard* board = OpenBoard(movie, 517, 309);
  ASSERT_EQ(1, Grid()->GetItemCount());
  EXPECT_TRUE(board->IsEmptyHint(CellAt(0)));
  // The hint's cell is painted in its colour.
  EXPECT_EQ(kShippedHintGround, At(Pixels(), POINT{10, 10}));
  PlayListEntry* a = AddObject(Track(movie, 0), 0, 1000, video_);
  std::snprintf(a->ple_Name, sizeof a->ple_Name, "A");
  board->SyncItems();
  EXPECT_EQ(1, Grid()->GetItemCount());
  EXPECT_FALSE(board->IsEmptyHint(CellAt(0)));
  EXPECT_EQ("A", CellNames());
}

TEST_F(StoryboardWindowTest, CellsFollowTheModelByPosition) {
  ProjektInfo* movie = NewStoryboard({1000, 2000});
  CMultiLineStoryBoard* board = OpenBoard(movie, 517, 309);
  TreeElement second = CellAt(1);
  // A new object in the middle: the second cell now shows it, a third cell follows.
  PlayListEntry* x = MakeObject(1000, 1500, 0, picture_);
  std::snprintf(x->ple_Name, sizeof x->ple_Name, "X");
  InsertNode(&Track(movie, 0)->si_PlayListEntryList, &x->ple_MinNode, &Cell(movie, "A")->ple_MinNode,
             &Track(movie, 0)->si_PlayListEntries);
  // Sounds get no cell.
  AddObject(Track(movie, 0), 3500, 4000, sound_);
  board->SyncItems();
  EXPECT_EQ(second, CellAt(1));
  EXPECT_EQ("AXB", CellNames());
  // And cells beyond the shown objects go.
  Select(movie, "XB");
  StoryboardDelete(movie);
  board->SyncItems();
  EXPECT_EQ("A", CellNames());
}

TEST_F(StoryboardWindowTest, ChosenCellsArePaintedInTheChosenColourAndGridLinesSeparateTheCells) {
  ProjektInfo* movie = NewStoryboard({1000, 2000, 3000});
  OpenBoard(movie, 517, 309);
  Click(1);
  const QImage image = Pixels();
  RECT frame{};
  board_->GetItemRects(CellAt(1), nullptr, &frame, nullptr, nullptr);
  // The skin's chosen and plain cell grounds, and the line colour at the cells' right edge.
  EXPECT_EQ(RGB(150, 92, 24), At(image, POINT{frame.left + 1, frame.top + 1}));
  RECT other{};
  board_->GetItemRects(CellAt(0), nullptr, &other, nullptr, nullptr);
  EXPECT_EQ(RGB(32, 36, 46), At(image, POINT{other.left + 1, other.top + 1}));
  int w = 0, h = 0;
  Grid()->GetCellSize(&w, &h);
  RECT area{};
  Grid()->GetElementRect(TE_PART_ITEMS, &area);
  EXPECT_EQ(RGB(46, 52, 64), At(image, POINT{area.left + w, area.top + h / 2}));
}

TEST_F(StoryboardWindowTest, WithoutTheTreeListLibraryTheWindowShowsNoGrid) {
  for (const char* missing : {static_cast<const char*>(nullptr), "CreateJXTreeListCtrl"}) {
    JXTLCSetAvailable(missing != nullptr, missing);
    CMultiLineStoryBoard* board = OpenBoard(NewStoryboard({1000}), 517, 309);
    EXPECT_EQ(nullptr, board->GetGrid());
    EXPECT_EQ(0, JXTLCLoadCount());
    board->SyncItems();  // nothing to do, nothing breaks
    board_->DestroyWindow();
    board_.reset();
  }
}

TEST_F(StoryboardWindowTest, HoveringAPlaceholderShowsTheMoviesTipBelowTheMouseOncePerPoint) {
  ProjektInfo* movie = NewStoryboard({1000, 2000});
  PlayListEntry* b = Cell(movie, "B");
  b->ple_emo = static_cast<PlaceholderRecord*>(std::calloc(1, sizeof(PlaceholderRecord)));
  b->ple_emo->emo_RefCount = 1;
  // The movie's hover tip, as the view that shows the movie makes it.
  auto* tip = new CJXPirv_ToolTip;
  ASSERT_TRUE(tip->Create(&owner_, 0x1803, "TT_DEFAULT_STYLE"));
  movie->pi_ToolTip = tip;
  OpenBoard(movie, 517, 309);
  auto shown = [&] { return ::IsWindowVisible(tip->GetSafeHwnd()) != FALSE; };
  auto text = [&] {
    char buffer[200] = {};
    ::GetWindowText(tip->GetSafeHwnd(), buffer, sizeof buffer);
    return std::string(buffer);
  };
  // Points no earlier test used (the last point is kept for the program run),
  // and a new one each time the test runs again in this process.
  static int s_runs = 0;
  const int dx = 7 + s_runs++ % 16;
  JxMoveMouse(Screen(POINT{480, 290}));
  const POINT over = Screen(CellCentre(1, dx));
  JxMoveMouse(over);
  ASSERT_TRUE(shown());
  EXPECT_EQ("Please insert your recordings here.", text());
  RECT at{};
  ::GetWindowRect(tip->GetSafeHwnd(), &at);
  EXPECT_GE(at.top, over.y);
  // It stays while the mouse rests near the point.
  JxAdvanceClock(1000);
  JxPumpMessages();
  EXPECT_TRUE(shown());
  // The same point reported again keeps the tip as it is.
  const POINT again = CellCentre(1, dx);
  ::SendMessage(GridWindow(), WM_MOUSEMOVE, 0, MAKELPARAM(again.x, again.y));
  EXPECT_TRUE(shown());
  // Over a cell that is no placeholder the tip goes and does not come back.
  JxMoveMouse(Screen(CellCentre(0)));
  EXPECT_FALSE(shown());
  JxAdvanceClock(1000);
  JxPumpMessages();
  EXPECT_FALSE(shown());
  movie->pi_ToolTip = nullptr;
  tip->DestroyWindow();
  delete tip;
}

TEST_F(StoryboardWindowTest, ThePlayCursorFramesTheCellItIsIn) {
  ProjektInfo* movie = NewStoryboard({1000, 2000, 3000});
  AddRangeMarkers(movie, 0, 6000);
  CMultiLineStoryBoard* board = OpenBoard(movie, 517, 309);
  auto frameEdge = [&](int cell) {
    RECT frame{};
    board->GetItemRects(CellAt(cell), nullptr, &frame, nullptr, nullptr);
    return At(Pixels(), POINT{frame.left, (frame.top + frame.bottom) / 2});
  };
  // Painted at the start marker: the first cell.
  EXPECT_EQ(GetArrangerCursorColor(), frameEdge(0));
  EXPECT_NE(GetArrangerCursorColor(), frameEdge(2));
  board->DrawPlayCursor(3500);
  EXPECT_EQ(GetArrangerCursorColor(), frameEdge(2));
  EXPECT_NE(GetArrangerCursorColor(), frameEdge(0));
}

TEST_F(StoryboardWindowTest, OnlyShownClipsAndPicturesGetCells) {
  struct Case {
    const char* what;
    void (*make)(PlayListEntry* o, SampleInfo* sound);
    bool cell;
  };
  const Case cases[] = {
      {"a clip", [](PlayListEntry*, SampleInfo*) {}, true},
      {"a sound",
       [](PlayListEntry* o, SampleInfo* sound) {
         UnLockSample(o->ple_SourceSample);
         o->ple_SourceSample = sound;
         LockSample(sound);
       },
       false},
      {"a transition object", [](PlayListEntry* o, SampleInfo*) { o->ple_Flags2 |= PLE2_TRANSITION; }, false},
      {"a slide element", [](PlayListEntry* o, SampleInfo*) { o->ple_Flags3 |= PLE3_SLIDE_OR_PLUGIN; }, false},
      {"an empty placeholder",
       [](PlayListEntry* o, SampleInfo*) {
         o->ple_emo = static_cast<PlaceholderRecord*>(std::calloc(1, sizeof(PlaceholderRecord)));
         o->ple_emo->emo_RefCount = 1;
         o->ple_EndZeit = o->ple_StartZeit;
       },
       false},
      {"a placeholder with a length",
       [](PlayListEntry* o, SampleInfo*) {
         o->ple_emo = static_cast<PlaceholderRecord*>(std::calloc(1, sizeof(PlaceholderRecord)));
         o->ple_emo->emo_RefCount = 1;
       },
       true},
  };
  for (const Case& c : cases) {
    ProjektInfo* movie = NewStoryboard({1000, 2000});
    c.make(Cell(movie, "B"), sound_);
    OpenBoard(movie, 517, 309);
    EXPECT_EQ(c.cell ? "AB" : "A", CellNames()) << c.what;
    board_->DestroyWindow();
    board_.reset();
  }
}

// The grid's scroll buttons show their arrows on the track's ground: no
// block of one colour at each end that reads as a second thumb.
TEST_F(StoryboardWindowTest, TheScrollButtonsShowArrows) {
  std::vector<int32_t> lengths(40, 1000);
  OpenBoard(NewStoryboard(lengths), 517, 309);
  const QImage image = Pixels();
  // The skin's buttons: 14 pixels wide at the right edge, 25 high at either end.
  RECT client{};
  ::GetClientRect(GridWindow(), &client);
  const RECT buttons[] = {{client.right - 15, 0, client.right - 1, 25},
                          {client.right - 15, client.bottom - 25, client.right - 1, client.bottom}};
  for (const RECT& r : buttons) {
    const int part = static_cast<int>(&r - buttons);
    const POINT middle{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    const COLORREF corner = At(image, POINT{r.left + 1, r.top + 1});
    int marked = 0;
    for (int dy = -2; dy <= 2; ++dy) marked += At(image, POINT{middle.x, middle.y + dy}) != corner;
    EXPECT_GE(marked, 3) << "an arrow in button " << part;
  }
}
