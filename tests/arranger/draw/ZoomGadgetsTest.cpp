#include "arranger/draw/ZoomGadgets.h"

#include <gtest/gtest.h>

#include <memory>

#include "arranger/draw/DrawFixture.h"
#include "arranger/draw/FrameSkinPieces.h"
#include "arranger/draw/ViewRedraw.h"
#include "arranger/draw/ZoomBars.h"
#include "gui/legacy/SkinTables.h"

namespace {

// A movie in a real window whose mouse reaches the ruler area, with the
// bar and the scroll buttons placed in the strip under its view area from
// the shipped skin.
class ZoomGadgetsTest : public DrawTest {
 protected:
  // The view area leaves the frame's strip of 16 pixels under it.
  static constexpr RECT kArea{0, kTrackTop, kWidth, kHeight - 16};
  static constexpr int kStripTop = kHeight - 16 + 1;

  void SetUp() override {
    DrawTest::SetUp();
    skin_ = std::make_unique<FrameSkinPieces>();
    ASSERT_TRUE(skin_->loaded());
  }
  void TearDown() override {
    skin_.reset();
    DrawTest::TearDown();
  }

  ProjektInfo* PlacedMovie(int32_t tracks, int32_t size, int32_t start, int32_t end) {
    ProjektInfo* movie = ShownMovie(tracks, size);
    for (SampleInfo* track : TracksOf(movie)) {
      track->si_View[0].siv_StartSample = start;
      track->si_View[0].siv_EndSample = end;
    }
    movie->pi_VisibleStartChannels[0] = 0;
    movie->pi_VisibleEndChannels[0] = std::min(tracks, 3);
    PlaceZoomBarsAndGadgets(movie, &kArea, 1);
    view_->routeMouse = true;
    return movie;
  }
  static Gadget* G(ProjektInfo* movie, int32_t kind) { return GetGadget(movie, kind, 0); }

  // The colour of a skin piece's pixel.
  static COLORREF PiecePixel(const char* key, int32_t state, int x, int y) {
    const ArrangerSkinPiece piece = GetArrangerSkinPiece(false, key, state);
    const BYTE* p = piece.picture ? piece.picture->GetPixelAddress(x, y) : nullptr;
    return p ? RGB(p[2], p[1], p[0]) : 0xFFFFFFFF;
  }
  // Whether the window shows the piece at (left, top), checked over its area.
  // inset 1 leaves out the border, where a highlighted button has its frame.
  void ExpectPieceAt(const QImage& image, const char* key, int32_t state, int left, int top, const char* what,
                     int inset = 0) {
    const ArrangerSkinPiece piece = GetArrangerSkinPiece(false, key, state);
    ASSERT_NE(nullptr, piece.picture) << key;
    const int w = piece.picture->GetWidth(), h = std::abs(piece.picture->GetHeight());
    int differing = 0;
    for (int y = inset; y < h - inset; ++y)
      for (int x = inset; x < w - inset; ++x) differing += At(image, left + x, top + y) != PiecePixel(key, state, x, y);
    EXPECT_EQ(0, differing) << what;
  }
  POINT Screen(int x, int y) {
    POINT p{x, y};
    ::ClientToScreen(view_->GetSafeHwnd(), &p);
    return p;
  }

  std::unique_ptr<FrameSkinPieces> skin_;
};

TEST_F(ZoomGadgetsTest, BarAndButtonsSitInTheStripUnderTheView) {
  ProjektInfo* movie = PlacedMovie(3, 441000, 0, 44100);
  const SampleInfoView& bar = movie->pi_ZoomView[kViewsPerProjekt];
  EXPECT_EQ(16, bar.siv_Left);
  EXPECT_EQ(kStripTop, bar.siv_Top);
  EXPECT_EQ(kWidth - 32, bar.siv_Width);
  EXPECT_EQ(14, bar.siv_Height) << "the height of the skin's bar picture";
  struct Case {
    int32_t kind;
    int32_t x, y, width, height;
  };
  const Case cases[] = {
      {GADGET_SCROLL_LEFT, 0, kStripTop, 16, 14},
      {GADGET_SCROLL_RIGHT, kWidth - 16, kStripTop, 16, 14},
      {GADGET_HORIZONTAL_ZOOM_IN, -1, -1, 16, 0},  // placed, but takes no room
      {GADGET_HORIZONTAL_ZOOM_OUT, -1, -1, 16, 0},
      {GADGET_VERTICAL_UP, 0, 0, 0, 0},  // the timeline has none
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    const Gadget* g = G(movie, c.kind);
    if (c.x >= 0) EXPECT_EQ(c.x, g->g_X);
    if (c.y >= 0) EXPECT_EQ(c.y, g->g_Y);
    EXPECT_EQ(c.width, g->g_Width);
    EXPECT_EQ(c.height, g->g_Height);
  }
  for (int t = 0; t < 3; ++t) EXPECT_EQ(kTrackHeight, Track(movie, t)->si_View[0].siv_Height) << "rows keep their heights";
}

TEST_F(ZoomGadgetsTest, TheBarAndTheButtonsAreTheSkinsPictures) {
  ProjektInfo* movie = PlacedMovie(3, 441000, 44100, 88200);  // a tenth, thumb at 16 + 76.8
  RedrawProjektViews(movie, REDRAW_NO_MONITOR);
  const QImage image = Pixels();
  ExpectPieceAt(image, "SCROLL_LEFT", SKINPIECE_UP, 0, kStripTop, "the left button, up");
  ExpectPieceAt(image, "SCROLL_RIGHT", SKINPIECE_UP, kWidth - 16, kStripTop, "the right button, up");
  RECT thumb{};
  ASSERT_TRUE(GetZoomBarThumbRect(&thumb, &Track(movie, 0)->si_View[0], movie, &movie->pi_ZoomView[kViewsPerProjekt]));
  EXPECT_EQ(16 + 77, thumb.left);
  struct Case {
    const char* what;
    int x, y;
    int32_t state;
    int pieceX, pieceY;
  };
  // Groove and thumb keep their rows; their middles stretch.
  const Case cases[] = {
      {"groove, middle", 400, kStripTop + 7, SKINPIECE_UP, 16, 7},
      {"groove, top edge", 400, kStripTop, SKINPIECE_UP, 16, 0},
      {"groove, left cap", 16, kStripTop + 7, SKINPIECE_UP, 0, 7},
      {"thumb, face", thumb.left + 8, kStripTop + 4, SKINPIECE_SELECTED, 8, 4},
      {"thumb, its left cap", thumb.left, kStripTop + 4, SKINPIECE_SELECTED, 0, 4},
      {"thumb, its right cap", thumb.right - 1, kStripTop + 4, SKINPIECE_SELECTED, 31, 4},
  };
  for (const Case& c : cases)
    EXPECT_EQ(PiecePixel("HORIZONTAL_SCROLLBAR", c.state, c.pieceX, c.pieceY), At(image, c.x, c.y)) << c.what;
  EXPECT_GT(view_->barsDrawn, 0) << "the view hears of the drawn bar";

  // A hot bar gets its frame.
  movie->pi_ZoomView[kViewsPerProjekt].siv_Flags |= 0x1;
  RedrawProjektViews(movie, REDRAW_NO_MONITOR);
  EXPECT_EQ(RGB(0xFF, 0x80, 0x00), At(Pixels(), 400, kStripTop));
}

// The thumb's middle is stretched over its length, so what it shows between
// its caps must read the same at every x of a row: marks there would smear.
TEST_F(ZoomGadgetsTest, TheThumbsStretchedFaceIsEvenAlongEachRow) {
  ProjektInfo* movie = PlacedMovie(3, 441000, 44100, 176400);  // three tenths: a long thumb
  RedrawProjektViews(movie, REDRAW_NO_MONITOR);
  const QImage image = Pixels();
  RECT thumb{};
  ASSERT_TRUE(GetZoomBarThumbRect(&thumb, &Track(movie, 0)->si_View[0], movie, &movie->pi_ZoomView[kViewsPerProjekt]));
  ASSERT_GT(thumb.right - thumb.left, 100);
  for (int y = kStripTop + 3; y < kStripTop + 11; ++y) {
    const COLORREF first = At(image, thumb.left + 6, y);
    int differing = 0;
    for (int x = thumb.left + 6; x < thumb.right - 6; ++x) differing += At(image, x, y) != first;
    EXPECT_EQ(0, differing) << "row " << y - kStripTop << " of the thumb";
  }
}

TEST_F(ZoomGadgetsTest, WithoutTheFramesPicturesNoBarIsDrawn) {
  ProjektInfo* movie = PlacedMovie(3, 441000, 44100, 88200);
  skin_.reset();
  RedrawProjektViews(movie, REDRAW_NO_MONITOR);
  EXPECT_EQ(0, view_->barsDrawn);
  const QImage image = Pixels();
  EXPECT_NE(PiecePixel("HORIZONTAL_SCROLLBAR", SKINPIECE_UP, 16, 7), At(image, 400, kStripTop + 7));
}

TEST_F(ZoomGadgetsTest, TheButtonUnderTheMouseLightsUp) {
  ProjektInfo* movie = PlacedMovie(3, 441000, 0, 44100);
  RedrawProjektViews(movie, REDRAW_NO_MONITOR);
  JxMoveMouse(Screen(kWidth - 8, kStripTop + 7));
  EXPECT_TRUE(G(movie, GADGET_SCROLL_RIGHT)->g_State & GADGET_HIGHLIGHTED);
  const QImage lit = Pixels();
  ExpectPieceAt(lit, "SCROLL_RIGHT", SKINPIECE_HOVER, kWidth - 16, kStripTop, "hovered", 1);
  const COLORREF frame = GetSkinColor(20);
  for (POINT p : {POINT{kWidth - 16, kStripTop}, POINT{kWidth - 1, kStripTop + 13}, POINT{kWidth - 16, kStripTop + 7}})
    EXPECT_EQ(frame, At(lit, p.x, p.y)) << "the highlight frame at " << p.x << "," << p.y;
  ExpectPieceAt(Pixels(), "SCROLL_LEFT", SKINPIECE_UP, 0, kStripTop, "the other stays");
  JxMoveMouse(Screen(400, 100));
  EXPECT_FALSE(G(movie, GADGET_SCROLL_RIGHT)->g_State & GADGET_HIGHLIGHTED);
  ExpectPieceAt(Pixels(), "SCROLL_RIGHT", SKINPIECE_UP, kWidth - 16, kStripTop, "left again");
}

TEST_F(ZoomGadgetsTest, ClicksOnTheButtonsStepTheView) {
  ProjektInfo* movie = PlacedMovie(3, 441000, 0, 44100);
  movie->pi_RasterOn = 0;
  RedrawProjektViews(movie, REDRAW_NO_MONITOR);
  const int32_t length = 44100;
  JxClickClient(view_->GetSafeHwnd(), POINT{kWidth - 8, kStripTop + 7});
  const int32_t step = Track(movie, 0)->si_View[0].siv_StartSample;
  EXPECT_GT(step, 0) << "a small step right";
  EXPECT_EQ(length, Track(movie, 0)->si_View[0].siv_EndSample - step);
  EXPECT_EQ(step, Track(movie, 2)->si_View[0].siv_StartSample) << "all tracks follow";
  EXPECT_FALSE(G(movie, GADGET_SCROLL_RIGHT)->g_State & (GADGET_PRESSED | GADGET_PRESSED2)) << "up again";
  JxMoveMouse(Screen(400, 100));
  ExpectPieceAt(Pixels(), "SCROLL_RIGHT", SKINPIECE_UP, kWidth - 16, kStripTop, "drawn up after the click");
  JxClickClient(view_->GetSafeHwnd(), POINT{8, kStripTop + 7});
  EXPECT_EQ(0, Track(movie, 0)->si_View[0].siv_StartSample) << "and back";

  // A disabled button takes no click; the place of the zoom buttons none.
  G(movie, GADGET_SCROLL_RIGHT)->g_State |= GADGET_DISABLED;
  JxClickClient(view_->GetSafeHwnd(), POINT{kWidth - 8, kStripTop + 7});
  EXPECT_EQ(0, Track(movie, 0)->si_View[0].siv_StartSample);
  const Gadget* zoomIn = G(movie, GADGET_HORIZONTAL_ZOOM_IN);
  EXPECT_FALSE(IsPointOnGadget(zoomIn, zoomIn->g_X + 2, zoomIn->g_Y));
}

TEST_F(ZoomGadgetsTest, InTheStoryboardTheButtonsStepCellByCell) {
  // Twelve pictures of a second each; the view's 720 pixels hold six cells.
  ProjektInfo* movie = PlacedMovie(1, 441000 * 2, 0, 44100 * 12);
  movie->pi_DrawMode = 1;
  movie->pi_RasterOn = 0;
  Track(movie, 0)->si_View[0].siv_Height = 100;
  SampleInfo* still = NewSource(SF_PICTURE, 441000);
  for (int i = 0; i < 12; ++i) AddObject(Track(movie, 0), i * 44100, (i + 1) * 44100, still);
  movie->pi_RangeInfo.ri_Left = movie->pi_RangeInfo.ri_Right = 22050;  // in the first cell
  RedrawProjektViews(movie, REDRAW_NO_MONITOR);
  const HWND window = view_->GetSafeHwnd();
  struct Step {
    const char* what;
    int mode;  // 0: right button, 1: left button, 2: page forward, 3: page backward
    int32_t start, cursor;
  };
  const Step steps[] = {
      {"right: the next cell", 0, 44100, 44100},
      {"right again", 0, 88200, 88200},
      {"a page on: six cells", 2, 88200 + 6 * 44100, 88200 + 6 * 44100},
      {"left: the cell before", 1, 88200 + 5 * 44100, 88200 + 5 * 44100},
      {"a page back", 3, 44100, 44100},
  };
  for (const Step& s : steps) {
    if (s.mode == 0) JxClickClient(window, POINT{kWidth - 8, kStripTop + 7});
    if (s.mode == 1) JxClickClient(window, POINT{8, kStripTop + 7});
    if (s.mode == 2) StepView(movie, STEP_PAGE, STEP_FORWARD);
    if (s.mode == 3) StepView(movie, STEP_PAGE, STEP_BACKWARD);
    EXPECT_EQ(s.start, Track(movie, 0)->si_View[0].siv_StartSample) << s.what;
    EXPECT_EQ(s.cursor, movie->pi_RangeInfo.ri_Left) << s.what;
  }
  // The bar measures the row of cells: twelve cells and one more of 120
  // pixels from half a cell before the first; the thumb covers the 720
  // pixels in sight, from the second cell.
  RECT thumb{};
  SampleInfoView& bar = movie->pi_ZoomView[kViewsPerProjekt];
  ASSERT_TRUE(GetZoomBarThumbRect(&thumb, &Track(movie, 0)->si_View[0], movie, &bar));
  EXPECT_EQ(-48, bar.siv_StartSample);
  EXPECT_EQ(-48 + 13 * 120, bar.siv_EndSample);
  EXPECT_NEAR(16 + (120 + 48) * 768.0 / 1560, thumb.left, 1);
  EXPECT_NEAR(720 * 768 / 1560, thumb.right - thumb.left, 1);
  // Dragged by the mouse: the cells in sight follow the thumb.
  const int grab = (thumb.left + thumb.right) / 2, y = kStripTop + 7;
  JxInputMouseButton(Screen(grab, y), VK_LBUTTON, true);
  JxPumpMessages();
  JxInputMouseMove(Screen(grab + 178, y));
  JxPumpMessages();
  JxInputMouseButton(Screen(grab + 178, y), VK_LBUTTON, false);
  JxPumpMessages();
  const int32_t start = Track(movie, 0)->si_View[0].siv_StartSample;
  EXPECT_GE(start, 4 * 44100) << "the fifth cell first";
  EXPECT_LT(start, 5 * 44100);
  ASSERT_TRUE(GetZoomBarThumbRect(&thumb, &Track(movie, 0)->si_View[0], movie, &bar));
  EXPECT_NEAR(16 + (120 + 48) * 768 / 1560 + 178, thumb.left, 2);
}

TEST_F(ZoomGadgetsTest, TheVerticalBarPagesAndDragsTheVisibleTracks) {
  ProjektInfo* movie = PlacedMovie(10, 441000, 0, 44100);
  // A vertical bar of 180 pixels: ten tracks, 18 pixels each.
  SampleInfoView& bar = movie->pi_ZoomView[0];
  bar.siv_Left = kWidth - 16;
  bar.siv_Top = kTrackTop;
  bar.siv_Width = 16;
  bar.siv_Height = 180;
  auto visible = [&] { return std::make_pair(movie->pi_VisibleStartChannels[0], movie->pi_VisibleEndChannels[0]); };
  const HWND window = view_->GetSafeHwnd();
  struct Step {
    const char* what;
    int pressY, releaseY;
    std::pair<int32_t, int32_t> want;
  };
  const Step steps[] = {
      {"below the thumb: a page down", 150, 150, {3, 6}},
      {"above it: a page up", 45, 45, {0, 3}},
      {"on it, dragged two tracks down", 60, 60 + 36, {2, 5}},
      {"dragged far up: stops at the first track", 90, 0, {0, 3}},
      {"dragged far down: stops at the last", 50, 259, {7, 10}},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    JxInputMouseButton(Screen(kWidth - 8, s.pressY), VK_LBUTTON, true);
    JxPumpMessages();
    JxInputMouseMove(Screen(kWidth - 8, s.releaseY));
    JxPumpMessages();
    JxInputMouseButton(Screen(kWidth - 8, s.releaseY), VK_LBUTTON, false);
    JxPumpMessages();
    EXPECT_EQ(s.want, visible());
  }
  // A double click above the thumb: the press pages up, the double click
  // once more.
  for (int i = 0; i < 2; ++i) {
    JxInputMouseButton(Screen(kWidth - 8, 45), VK_LBUTTON, true);
    JxPumpMessages();
    JxInputMouseButton(Screen(kWidth - 8, 45), VK_LBUTTON, false);
    JxPumpMessages();
  }
  EXPECT_EQ(std::make_pair(1, 4), visible());
  (void)window;
}

}  // namespace
