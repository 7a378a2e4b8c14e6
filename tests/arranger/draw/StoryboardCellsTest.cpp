#include "arranger/draw/StoryboardCells.h"

#include <gtest/gtest.h>

#include "arranger/draw/DrawFixture.h"
#include "arranger/draw/ArrangerColours.h"
#include "arranger/draw/FrameSkinPieces.h"
#include "arranger/draw/Markers.h"
#include "arranger/draw/ObjectDrawing.h"
#include "arranger/draw/ViewRedraw.h"
#include "arranger/geometry/RulerMouse.h"
#include "arranger/view/ViewInstall.h"
#include "model/records/Markers.h"
#include "model/records/ViewServices.h"
#include "platform/ui/Input.h"
#include "support/TestSupport.h"
#include "video/paint/VideoPaint.h"
#include "video/pictures/PictureProjects.h"

#include <QImage>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// The ground of the empty movie's hint in the shipped skin (the grey of the
// objects' name bands).
constexpr COLORREF kShippedHintGround = RGB(176, 179, 186);

class StoryboardCellsTest : public DrawTest {
 protected:
  void TearDown() override {
    SetStoryboardLayout(StoryboardLayout{});
    DrawTest::TearDown();
  }
  // A shown movie of one track drawn as the single-line storyboard, with
  // room for the cell.
  ProjektInfo* OneTrackStoryboard() {
    ProjektInfo* movie = ShownMovie(1);
    Track(movie, 0)->si_View[0].siv_Height = 118;
    movie->pi_VisibleStartChannels[0] = 0;
    movie->pi_VisibleEndChannels[0] = 1;
    movie->pi_DrawMode = 1;
    return movie;
  }
};

TEST_F(StoryboardCellsTest, PositionsMapCellByCell) {
  ProjektInfo* movie = ShownMovie(2);
  SampleInfo* source = NewSource(SF_PICTURE, 441000);
  AddObject(Track(movie, 0), 0, 44100, source);
  AddObject(Track(movie, 0), 44100, 88200, source);
  AddObject(Track(movie, 0), 88200, 132300, source);
  AddObject(Track(movie, 0), 88200, 132300, source);  // at the same place: a cell of its own, one sample long after the other
  AddObject(Track(movie, 1), 0, 44100, source);
  const SampleInfoView* first = &Track(movie, 0)->si_View[0];
  const SampleInfoView* second = &Track(movie, 1)->si_View[0];
  EXPECT_EQ(XOf(movie, 22050), SampleToViewX(22050, first, movie)) << "no storyboard mode: the linear map";
  movie->pi_DrawMode = 1;  // the single-line storyboard
  EXPECT_EQ(kMargin, StoryboardSampleToX(22050, first, movie)) << "without a layout: the record's left";
  StoryboardLayout layout;
  layout.sl_CellWidth = 100;
  layout.sl_Gap = 10;
  SetStoryboardLayout(layout);
  EXPECT_TRUE(IsTrackDrawnAsStoryboard(Track(movie, 0), movie));
  EXPECT_FALSE(IsTrackDrawnAsStoryboard(Track(movie, 1), movie)) << "the second track stays a timeline";
  struct Case {
    int32_t position, x;
  };
  for (const Case& c : {Case{0, kMargin}, Case{22050, kMargin + 55}, Case{44100, kMargin + 110},
                        Case{110250, kMargin + 220 + 55}, Case{132301 + 44100, kMargin + 440 + 100}}) {
    SCOPED_TRACE(c.position);
    EXPECT_EQ(c.x, SampleToViewX(c.position, first, movie));
  }
  EXPECT_EQ(22050, ViewXToSampleAnyMode(kMargin + 55, first, movie));
  EXPECT_EQ(132300, ViewXToSampleAnyMode(kMargin + 330, first, movie)) << "the coinciding object's cell";
  EXPECT_NE(kMargin + 55, SampleToViewX(22050, second, movie));
  EXPECT_EQ(3, GetObjectIndexInTrack(LastObject(Track(movie, 0)), nullptr));
  RECT spots[5] = {{0, 0, 10, 10}, {10, 0, 20, 10}, {}, {}, {}};
  EXPECT_EQ(2, StoryboardHotSpotAtPoint(spots, 15, 5));
  EXPECT_EQ(0, StoryboardHotSpotAtPoint(spots, 25, 5));
  EXPECT_EQ(nullptr, GetSBRectFromMouseOver(6, nullptr));
}

// A movie in the single-line storyboard draw mode with the shipped skin's
// cell: the first track is a row of cells, the second stays a timeline.
TEST_F(StoryboardCellsTest, TheFirstTrackIsARowOfSkinnedCells) {
  FrameSkinPieces skin;
  ASSERT_TRUE(skin.loaded());
  const StoryboardLayout layout = GetStoryboardLayout();
  ASSERT_EQ(96, layout.sl_CellWidth) << "the cell picture's size";
  ASSERT_EQ(98, layout.sl_CellHeight);
  const int32_t w = layout.sl_CellWidth + layout.sl_Gap;
  ProjektInfo* movie = ShownMovie(2);
  SampleInfoView& cells = Track(movie, 0)->si_View[0];
  cells.siv_Height = 118;  // room for the 98-pixel cell, 10 above and below
  Track(movie, 1)->si_View[0].siv_Top = kTrackTop + 128;
  movie->pi_VisibleStartChannels[0] = 0;
  movie->pi_VisibleEndChannels[0] = 2;
  movie->pi_DrawMode = 1;
  SampleInfo* still = NewSource(SF_PICTURE, 441000);
  // A long, a short and a selected object: cells of one size all the same.
  AddObject(Track(movie, 0), 0, 88200, still);
  std::strcpy(AddObject(Track(movie, 0), 88200, 100000, still)->ple_Name, "Beach");
  AddObject(Track(movie, 0), 100000, 300000, still)->ple_Flags |= PLE_SELECTED;
  AddObject(Track(movie, 1), 0, 44100, still);
  movie->pi_RangeInfo.ri_Left = movie->pi_RangeInfo.ri_Right = 94100;  // the middle of the second cell
  RedrawProjektViews(movie, REDRAW_NO_MONITOR);
  const QImage image = Pixels();

  const int32_t top = kTrackTop + 10;
  // The cursor line stands over its cell, above the row.
  const int32_t cursorX = kMargin + w + w / 2;
  EXPECT_EQ(GetArrangerCursorColor(), At(image, cursorX, kTrackTop + 3));
  EXPECT_NE(GetArrangerCursorColor(), At(image, cursorX, top + 40)) << "not through the cell";
  const CDIB* normal = layout.sl_Cells[SB_CELL_NORMAL];
  const CDIB* selected = layout.sl_Cells[SB_CELL_SELECTED];
  auto cellPixel = [](const CDIB* picture, int x, int y) {
    const BYTE* p = picture->GetPixelAddress(x, y);
    return RGB(p[2], p[1], p[0]);
  };
  struct Case {
    const char* what;
    int cell;
    int x, y;  // in the cell picture
    const CDIB* picture;
  };
  // The cell's frame: above its picture rectangle and left of it.
  const Case cases[] = {
      {"first cell, top frame", 0, 48, 2, normal},
      {"first cell, left frame", 0, 2, 30, normal},
      {"second cell, as wide as the first", 1, 48, 2, normal},
      {"second cell, right frame", 1, 93, 30, normal},
      {"third cell, selected", 2, 48, 2, selected},
  };
  for (const Case& c : cases) {
    const int x = kMargin + c.cell * w + layout.sl_Gap / 2 + c.x;
    EXPECT_EQ(cellPixel(c.picture, c.x, c.y), At(image, x, top + c.y)) << c.what;
  }
  // The gap and the rows above and below the cell show the track.
  const COLORREF ground = ArrangerColour(AC_EVEN_TRACK);
  EXPECT_EQ(ground, At(image, kMargin + w + 2, top + 10)) << "the gap between two cells, above its transition";
  EXPECT_EQ(ground, At(image, kMargin + 40, kTrackTop + 4)) << "above the cell";
  EXPECT_EQ(RGB(0, 0, 0), At(image, kMargin + layout.sl_Gap / 2 + layout.sl_Picture.left + 2,
                             top + layout.sl_Picture.top + 2))
      << "the picture rectangle on black";
  // The second track keeps its timeline: its object is a tenth of the width.
  SampleInfoView second{};
  ASSERT_TRUE(GetViewAtLevel(&second, &Track(movie, 1)->si_View[0], FirstObject(Track(movie, 1)), Track(movie, 1),
                             movie, SIV_LEVEL_OBJECT, 0, 0));
  EXPECT_EQ((kWidth - kMargin) / 10, second.siv_Width);
  // A transition icon in each gap that a further cell follows.
  const CDIB* icon = layout.sl_Transition;
  ASSERT_NE(nullptr, icon);
  auto iconShown = [&](int gap) {
    const int32_t x0 = kMargin + gap * w + layout.sl_Gap / 2 + layout.sl_CellWidth + layout.sl_TransitionOffset.x;
    const int32_t y0 = top + layout.sl_TransitionOffset.y;
    int same = 0, all = 0;
    for (int y = 0; y < std::abs(icon->GetHeight()); ++y)
      for (int x = 0; x < icon->GetWidth(); ++x) {
        const BYTE* p = icon->GetPixelAddress(x, y);
        if (RGB(p[2], p[1], p[0]) == RGB(0xFF, 0x00, 0xFF)) continue;
        ++all;
        same += At(image, x0 + x, y0 + y) == RGB(p[2], p[1], p[0]);
      }
    return all > 0 && same == all;
  };
  EXPECT_TRUE(iconShown(0)) << "between the first two cells";
  EXPECT_TRUE(iconShown(1));
  EXPECT_FALSE(iconShown(2)) << "none after the last cell";
  // Positions follow the cells.
  EXPECT_EQ(kMargin + 2 * w, SampleToViewX(100000, &cells, movie));
  EXPECT_EQ(kMargin + w + w / 2, SampleToViewX(94100, &cells, movie));
}

// An empty movie in the storyboard shows an empty cell with the hint in
// its picture's place.
TEST_F(StoryboardCellsTest, AnEmptyMovieShowsAnEmptyCellWithTheHint) {
  FrameSkinPieces skin;
  ASSERT_TRUE(skin.loaded());
  const StoryboardLayout layout = GetStoryboardLayout();
  ProjektInfo* movie = OneTrackStoryboard();
  RedrawProjektViews(movie, REDRAW_NO_MONITOR);
  const QImage image = Pixels();
  const int32_t cellX = kMargin + layout.sl_Gap / 2, cellY = kTrackTop + 10;
  const BYTE* frame = layout.sl_Cells[SB_CELL_NORMAL]->GetPixelAddress(48, 2);
  EXPECT_EQ(RGB(frame[2], frame[1], frame[0]), At(image, cellX + 48, cellY + 2)) << "the empty cell";
  EXPECT_EQ(kShippedHintGround, At(image, cellX + layout.sl_Picture.left + 1, cellY + layout.sl_Picture.top + 1))
      << "the hint's ground";
  EXPECT_EQ(ArrangerColour(AC_EVEN_TRACK), At(image, cellX + 200, cellY + 40)) << "no hint beyond the cell";
}

// The pointer over a cell's buttons lights them up one at a time.
TEST_F(StoryboardCellsTest, HotSpotsLightUpUnderThePointer) {
  FrameSkinPieces skin;
  ASSERT_TRUE(skin.loaded());
  const StoryboardLayout layout = GetStoryboardLayout();
  ProjektInfo* movie = OneTrackStoryboard();
  SampleInfo* still = NewSource(SF_PICTURE, 441000);
  PlayListEntry* first = AddObject(Track(movie, 0), 0, 88200, still);
  AddObject(Track(movie, 0), 88200, 176400, still);
  RedrawProjektViews(movie, REDRAW_NO_MONITOR);
  view_->routeMouse = true;
  const int32_t cellX = kMargin + layout.sl_Gap / 2, cellY = kTrackTop + 10;
  auto centre = [&](int32_t number) {
    const RECT& r = layout.sl_HotSpots[number - 1];
    POINT p{cellX + (r.left + r.right) / 2, cellY + (r.top + r.bottom) / 2};
    ::ClientToScreen(view_->GetSafeHwnd(), &p);
    return p;
  };
  // Whether the hot spot shows the picture under the mouse or the normal one.
  auto shows = [&](int32_t number, int32_t cell) {
    const RECT& r = layout.sl_HotSpots[number - 1];
    const CDIB* picture = layout.sl_Cells[cell];
    const QImage image = Pixels();
    int same = 0, all = 0;
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) {
        const BYTE* p = picture->GetPixelAddress(x, y);
        ++all;
        same += At(image, cellX + x, cellY + y) == RGB(p[2], p[1], p[0]);
      }
    return same == all;
  };
  PlayListEntry* lit = nullptr;
  JxMoveMouse(centre(1));
  EXPECT_EQ(1, GetStoryboardHover(&lit));
  EXPECT_EQ(first, lit);
  EXPECT_TRUE(shows(1, SB_CELL_HOVER));
  EXPECT_FALSE(shows(1, SB_CELL_NORMAL)) << "the two pictures differ there";
  EXPECT_TRUE(shows(2, SB_CELL_NORMAL));
  JxMoveMouse(centre(2));
  EXPECT_EQ(2, GetStoryboardHover(&lit));
  EXPECT_TRUE(shows(1, SB_CELL_NORMAL)) << "the one it left goes out";
  EXPECT_TRUE(shows(2, SB_CELL_HOVER));
  POINT away{kMargin + 700, kTrackTop + 50};
  ::ClientToScreen(view_->GetSafeHwnd(), &away);
  JxMoveMouse(away);
  EXPECT_EQ(0, GetStoryboardHover(nullptr));
  EXPECT_TRUE(shows(2, SB_CELL_NORMAL));
}

// The end flag is taken where the storyboard draws it, on the second cell's
// last column (far from where the timeline would put its time), and a drag
// carries it into the third cell; the start flag stays.
TEST_F(StoryboardCellsTest, ThePressOnTheDrawnEndFlagTakesItAndADragMovesItOverTheCells) {
  FrameSkinPieces skin;
  ASSERT_TRUE(skin.loaded());
  const StoryboardLayout layout = GetStoryboardLayout();
  const int32_t s = 44100;
  ProjektInfo* movie = OneTrackStoryboard();
  movie->pi_RasterOn = 0;
  movie->pi_GridSwitch = 1;
  SampleInfo* still = NewSource(SF_PICTURE, 441000);
  for (int32_t n = 0; n < 3; ++n) AddObject(Track(movie, 0), n * s, (n + 1) * s, still);
  movie->pi_RangeInfo = RangeInfo{};
  movie->pi_RangeInfo.ri_Left = s;
  movie->pi_RangeInfo.ri_Right = 2 * s;
  for (int32_t type : {MARKER_START, MARKER_END}) {
    MarkerListEntry* marker = FindCursorEntry(movie, type, nullptr);
    CursorPosition at{type == MARKER_START ? s : 2 * s, nullptr};
    if (!marker) marker = NewCursorEntry(movie, type, &at, nullptr);
    ASSERT_NE(nullptr, marker);
    marker->mle_StartSample = at.cp_Position;
  }
  MarkerListEntry* end = FindCursorEntry(movie, MARKER_END, nullptr);
  // The end flag's pixels: the picture with it less the picture without it.
  end->mle_Type = 0;
  RedrawProjektViews(movie, REDRAW_NO_MONITOR);
  const QImage without = Pixels();
  end->mle_Type = MARKER_END;
  RedrawProjektViews(movie, REDRAW_NO_MONITOR);
  const QImage with = Pixels();
  const SampleInfoView& cells = Track(movie, 0)->si_View[0];
  int32_t pressX = -1, pressY = -1;
  for (int y = 0; y < cells.siv_Top; ++y)
    for (int x = 0; x < with.width(); ++x)
      if (At(with, x, y) != At(without, x, y) && FindRulerStripAtPoint(movie, x, y, nullptr) == 0 && pressX < 0) {
        pressX = x;
        pressY = y;
      }
  ASSERT_GE(pressX, 0) << "the end flag is drawn in the ruler's strip";
  const int32_t w = StoryboardCellWidth(true);
  const int32_t secondRight = kMargin + w + layout.sl_Gap / 2 + layout.sl_CellWidth - 1;
  EXPECT_NEAR(secondRight, pressX, 10) << "the flag on the second cell's right edge";
  EXPECT_GT(std::abs(XOf(movie, 2 * s) - pressX), 20) << "the timeline puts the time elsewhere";
  view_->routeMouse = true;
  auto screen = [&](int32_t x, int32_t y) {
    POINT p{x, y};
    ::ClientToScreen(view_->GetSafeHwnd(), &p);
    return p;
  };
  const int32_t thirdMiddle = kMargin + 2 * w + layout.sl_Gap / 2 + layout.sl_CellWidth / 2;
  JxInputMouseButton(screen(pressX, pressY), VK_LBUTTON, true);
  JxPumpMessages();
  EXPECT_EQ(s, movie->pi_RangeInfo.ri_Left) << "the press takes the end flag, not the play cursor";
  EXPECT_EQ(2 * s, movie->pi_RangeInfo.ri_Right) << "a press on the flag leaves it where it stands";
  JxInputMouseMove(screen(thirdMiddle, pressY));
  JxPumpMessages();
  JxInputMouseButton(screen(thirdMiddle, pressY), VK_LBUTTON, false);
  JxPumpMessages();
  EXPECT_FALSE(IsRulerGestureActive());
  EXPECT_EQ(s, movie->pi_RangeInfo.ri_Left) << "the start flag stays";
  EXPECT_NEAR(5 * s / 2, movie->pi_RangeInfo.ri_Right, s / 20) << "the end flag in the third cell's middle";
  EXPECT_EQ(movie->pi_RangeInfo.ri_Right, end->mle_StartSample);
  EXPECT_NEAR(thirdMiddle, SampleToViewFrameX(end->mle_StartSample, &cells, movie, true), 2)
      << "drawn where it was let go";
}

}  // namespace

// The skin's cell gives the name, the buttons and the duration each a band of
// their own: a long name leaves the buttons as the cell picture draws them,
// and the dark duration stands out from its plate.
TEST_F(StoryboardCellsTest, NameButtonsAndDurationKeepTheirOwnPlacesInTheCell) {
  FrameSkinPieces skin;
  ASSERT_TRUE(skin.loaded());
  const StoryboardLayout layout = GetStoryboardLayout();
  ProjektInfo* movie = OneTrackStoryboard();
  SampleInfo* still = NewSource(SF_PICTURE, 441000);
  PlayListEntry* object = AddObject(Track(movie, 0), 0, 5 * 44100, still);
  std::strcpy(object->ple_Name, "Sunset at the lake, the second day");
  RedrawProjektViews(movie, REDRAW_NO_MONITOR);
  const QImage image = Pixels();
  const int32_t x0 = kMargin + layout.sl_Gap / 2, y0 = kTrackTop + (118 - layout.sl_CellHeight) / 2;
  const CDIB* cell = layout.sl_Cells[SB_CELL_NORMAL];
  auto inside = [](const RECT& r, const RECT& in) {
    return r.left >= in.left && r.top >= in.top && r.right <= in.right && r.bottom <= in.bottom;
  };
  auto overlap = [](const RECT& a, const RECT& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
  };
  const RECT whole{0, 0, layout.sl_CellWidth, layout.sl_CellHeight};
  const RECT parts[] = {layout.sl_Picture, layout.sl_Label, layout.sl_Duration, layout.sl_HotSpots[0],
                        layout.sl_HotSpots[1], layout.sl_HotSpots[2], layout.sl_HotSpots[3]};
  for (size_t i = 0; i < std::size(parts); ++i) {
    EXPECT_TRUE(inside(parts[i], whole)) << "part " << i;
    for (size_t k = i + 1; k < std::size(parts); ++k) EXPECT_FALSE(overlap(parts[i], parts[k])) << i << " and " << k;
  }
  // The four buttons as the cell picture has them.
  for (int b = 0; b < 4; ++b) {
    const RECT& r = layout.sl_HotSpots[b];
    int differing = 0;
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) {
        const BYTE* p = cell->GetPixelAddress(x, y);
        differing += At(image, x0 + x, y0 + y) != RGB(p[2], p[1], p[0]);
      }
    EXPECT_EQ(0, differing) << "button " << b;
  }
  // The name's light letters and the duration's dark ones.
  auto count = [&](const RECT& r, auto test) {
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) n += test(At(image, x0 + x, y0 + y));
    return n;
  };
  auto grey = [](COLORREF c) { return (GetRValue(c) * 30 + GetGValue(c) * 59 + GetBValue(c) * 11) / 100; };
  EXPECT_GT(count(layout.sl_Label, [&](COLORREF c) { return grey(c) > 150; }), 20) << "the name";
  EXPECT_GT(count(layout.sl_Duration, [&](COLORREF c) { return grey(c) < 100; }), 20) << "the duration";
  EXPECT_GT(count(layout.sl_Duration, [&](COLORREF c) { return grey(c) > 160; }), 100) << "its plate";
}

// A cell's name stands whole in its band: the tails of "g", "j", "p", "q"
// and "y" hang below the capitals' baseline, and the name keeps a row of
// the cell's ground from the picture above and from the buttons below. Each
// of the four buttons shows its symbol in light ink on its face.
TEST_F(StoryboardCellsTest, TheNameStandsWholeBetweenThePictureAndTheButtonsThatShowTheirSymbols) {
  FrameSkinPieces skin;
  ASSERT_TRUE(skin.loaded());
  const StoryboardLayout layout = GetStoryboardLayout();
  auto grey = [](COLORREF c) { return (GetRValue(c) * 30 + GetGValue(c) * 59 + GetBValue(c) * 11) / 100; };
  const int32_t x0 = kMargin + layout.sl_Gap / 2, y0 = kTrackTop + (118 - layout.sl_CellHeight) / 2;
  const int32_t buttonsTop = layout.sl_HotSpots[0].top;
  struct Ink {
    int32_t top = INT32_MAX, bottom = -1;
  };
  QImage image;
  // The light rows of the name between the picture and the buttons.
  auto nameInk = [&](const char* name) {
    ProjektInfo* movie = OneTrackStoryboard();
    std::strcpy(AddObject(Track(movie, 0), 0, 5 * 44100, NewSource(SF_PICTURE, 441000))->ple_Name, name);
    RedrawProjektViews(movie, REDRAW_NO_MONITOR);
    image = Pixels();
    Ink ink;
    for (int32_t y = layout.sl_Picture.bottom; y < buttonsTop; ++y)
      for (int32_t x = layout.sl_Label.left; x < layout.sl_Label.right; ++x)
        if (grey(At(image, x0 + x, y0 + y)) > 150) {
          ink.top = std::min(ink.top, y);
          ink.bottom = std::max(ink.bottom, y);
        }
    return ink;
  };
  const Ink capitals = nameInk("HOLIDAY");
  const Ink tails = nameInk("gjpqy");
  ASSERT_GE(capitals.bottom, 0) << "the name is drawn";
  ASSERT_GE(tails.bottom, 0);
  EXPECT_GE(tails.bottom, capitals.bottom + 2) << "the tails hang below the baseline";
  EXPECT_GT(capitals.top, layout.sl_Picture.bottom) << "a row between the picture and the name";
  EXPECT_LT(tails.bottom, buttonsTop - 1) << "a row between the tails and the buttons";
  for (int b = 0; b < 4; ++b) {
    const RECT& r = layout.sl_HotSpots[b];
    int light = 0;
    for (int y = r.top + 2; y < r.bottom - 2; ++y)
      for (int x = r.left + 2; x < r.right - 2; ++x) light += grey(At(image, x0 + x, y0 + y)) > 150;
    EXPECT_GE(light, 8) << "button " << b << " shows its symbol";
  }
}

// A photo's cell shows the photo in the middle of the cell's picture
// rectangle, as the program's views draw it (the storyboard draw mode shows
// one picture of each object): filling the rectangle's height or width as
// its shape gives, with even black margins on the two other sides.
TEST_F(StoryboardCellsTest, APhotoStandsInTheMiddleOfItsCellsPictureRectangle) {
  const ViewServices savedViews = ViewServiceSlot().Get();
  InstallArrangerViewServices();
  InstallPictureServices();  // the photo's picture goes with its project
  FrameSkinPieces skin;
  ASSERT_TRUE(skin.loaded());
  const StoryboardLayout layout = GetStoryboardLayout();
  ProjektInfo* movie = OneTrackStoryboard();
  const QColor meadow(0x30, 0xA0, 0x50);
  const std::string file = (jxtest::ScratchDir("storyboard-photo") / "Meadow.png").string();
  QImage photo(320, 240, QImage::Format_RGB32);  // 4:3
  photo.fill(meadow);
  ASSERT_TRUE(photo.save(QString::fromStdString(file)));
  DWORD loadFlags = 0;
  ProjektInfo* picture = CreatePictureProjekt(file.c_str(), movie, &loadFlags);
  ASSERT_NE(nullptr, picture);
  projekts_.push_back(picture);
  PlayListEntry* object = AddObject(Track(movie, 0), 0, 5 * 44100, Track(picture, 0));
  object->ple_SourceProjekt = picture;
  std::strcpy(object->ple_Name, "Meadow.png");
  RedrawProjektViews(movie, REDRAW_NO_MONITOR);
  const QImage image = Pixels();
  ViewServiceSlot().Exchange(savedViews);
  ReleaseProjectDrawDib(movie);  // the drawing handle the cell's picture opened

  const int32_t x0 = kMargin + layout.sl_Gap / 2, y0 = kTrackTop + (118 - layout.sl_CellHeight) / 2;
  const RECT area{x0 + layout.sl_Picture.left, y0 + layout.sl_Picture.top, x0 + layout.sl_Picture.right,
                  y0 + layout.sl_Picture.bottom};
  const COLORREF green = RGB(meadow.red(), meadow.green(), meadow.blue());
  RECT shown{area.right, area.bottom, area.left, area.top};
  int black = 0, other = 0;
  for (int y = area.top; y < area.bottom; ++y)
    for (int x = area.left; x < area.right; ++x) {
      const COLORREF c = At(image, x, y);
      if (c == green) {
        shown = RECT{std::min<LONG>(shown.left, x), std::min<LONG>(shown.top, y), std::max<LONG>(shown.right, x + 1),
                     std::max<LONG>(shown.bottom, y + 1)};
      } else if (c == RGB(0, 0, 0)) {
        ++black;
      } else {
        ++other;
      }
    }
  ASSERT_LT(shown.left, shown.right) << "the photo shows in its cell";
  const int w = area.right - area.left, h = area.bottom - area.top;
  const bool wide = w * 3 > h * 4;  // the rectangle is wider than the photo's shape
  const int fitW = wide ? h * 4 / 3 : w, fitH = wide ? h : w * 3 / 4;
  EXPECT_NEAR(fitW, shown.right - shown.left, 1) << "the photo's width in the " << w << " x " << h << " rectangle";
  EXPECT_NEAR(fitH, shown.bottom - shown.top, 1);
  EXPECT_NEAR(shown.left - area.left, area.right - shown.right, 1) << "margins left and right";
  EXPECT_NEAR(shown.top - area.top, area.bottom - shown.bottom, 1) << "margins above and below";
  EXPECT_EQ(w * h - (shown.right - shown.left) * (shown.bottom - shown.top), black) << "the margins are black";
  EXPECT_EQ(0, other);
}

// The duration reads on its light plate: the plate as the cell draws it is a
// band of light rows taller than the duration's line, the dark figures
// stand inside it with plate rows above and below them, and they stand out
// from it as a text must (a contrast of at least 4.5 to 1).
TEST_F(StoryboardCellsTest, TheDurationStandsOnItsPlateWithRoomAboveAndBelow) {
  FrameSkinPieces skin;
  ASSERT_TRUE(skin.loaded());
  const StoryboardLayout layout = GetStoryboardLayout();
  struct Case {
    const char* what;
    int32_t seconds;
  };
  for (const Case& c : {Case{"five seconds", 5}, Case{"twelve and a half minutes", 750}}) {
    SCOPED_TRACE(c.what);
    ProjektInfo* movie = OneTrackStoryboard();
    SampleInfo* still = NewSource(SF_PICTURE, 441000);
    std::strcpy(AddObject(Track(movie, 0), 0, c.seconds * 44100, still)->ple_Name, "Harbour.avi");
    RedrawProjektViews(movie, REDRAW_NO_MONITOR);
    const QImage image = Pixels();
    const int32_t x0 = kMargin + layout.sl_Gap / 2, y0 = kTrackTop + (118 - layout.sl_CellHeight) / 2;
    auto grey = [](COLORREF colour) {
      return (GetRValue(colour) * 30 + GetGValue(colour) * 59 + GetBValue(colour) * 11) / 100;
    };
    // The plate: the light rows through the middle of the duration's place,
    // read at its left end, where no figure stands.
    const RECT& place = layout.sl_Duration;
    const int32_t edgeX = x0 + place.left + 1, middle = y0 + (place.top + place.bottom) / 2;
    ASSERT_GT(grey(At(image, edgeX, middle)), 160) << "the plate under the duration";
    int32_t plateTop = middle, plateBottom = middle;
    while (plateTop > y0 && grey(At(image, edgeX, plateTop - 1)) > 160) --plateTop;
    while (plateBottom < y0 + layout.sl_CellHeight - 1 && grey(At(image, edgeX, plateBottom + 1)) > 160) ++plateBottom;
    const COLORREF plate = At(image, edgeX, middle);
    // The figures: the dark pixels on the plate's rows and columns.
    int32_t inkTop = INT32_MAX, inkBottom = -1, ink = 0, darkest = 255;
    COLORREF darkestInk = plate;
    for (int32_t y = plateTop; y <= plateBottom; ++y)
      for (int32_t x = x0 + place.left; x < x0 + place.right; ++x) {
        const COLORREF colour = At(image, x, y);
        if (grey(colour) >= 100) continue;
        ++ink;
        inkTop = std::min(inkTop, y);
        inkBottom = std::max(inkBottom, y);
        if (grey(colour) < darkest) {
          darkest = grey(colour);
          darkestInk = colour;
        }
      }
    ASSERT_GT(ink, 20) << "the duration's figures";
    EXPECT_GE(inkTop - plateTop, 2) << "plate rows above the figures (plate " << plateTop - y0 << " to "
                                    << plateBottom - y0 << ", figures " << inkTop - y0 << " to " << inkBottom - y0
                                    << " in the cell)";
    EXPECT_GE(plateBottom - inkBottom, 2) << "plate rows below the figures (plate " << plateTop - y0 << " to "
                                          << plateBottom - y0 << ", figures " << inkTop - y0 << " to "
                                          << inkBottom - y0 << " in the cell)";
    auto luminance = [](COLORREF colour) {
      auto channel = [](int v) {
        const double s = v / 255.0;
        return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
      };
      return 0.2126 * channel(GetRValue(colour)) + 0.7152 * channel(GetGValue(colour)) +
             0.0722 * channel(GetBValue(colour));
    };
    EXPECT_GE((luminance(plate) + 0.05) / (luminance(darkestInk) + 0.05), 4.5) << "the figures on the plate";
  }
}

// In the storyboard the movie's end marker stands where its last cell ends,
// as the cells place every position, not where the timeline would put it;
// also when the movie runs on past the view's span of samples while its cells
// fit in the view. The cells map positions slot by slot (a cell with the gap
// after it), but the flag stands on the last cell's frame as a person sees
// it: its staff on the frame's last column, not half a gap further right.
TEST_F(StoryboardCellsTest, TheEndMarkerStandsAtTheRightEdgeOfTheLastCell) {
  FrameSkinPieces skin;
  ASSERT_TRUE(skin.loaded());
  struct Scene {
    int32_t start, end;
  };
  struct Case {
    const char* what;
    std::vector<Scene> scenes;
    int32_t endAt;  // the movie's end
  };
  const int32_t s = 44100;
  const Case cases[] = {
      {"two scenes of a second", {{0, s}, {s, 2 * s}}, 2 * s},
      {"two scenes of six seconds, past the span", {{0, 6 * s}, {6 * s, 12 * s}}, 12 * s},
      // Two clips of a second and a photo of five, each running into the next
      // by a transition of a quarter second, and the music going on 2.66 s
      // after the photo.
      {"a long photo after transitions, the music running on",
       {{0, s}, {3 * s / 4, 7 * s / 4}, {3 * s / 2, 13 * s / 2}},
       13 * s / 2 + 266 * s / 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ProjektInfo* movie = OneTrackStoryboard();
    // The window's ground over what the case before drew.
    view_->ground = RGB(40, 44, 54);
    ::InvalidateRect(view_->GetSafeHwnd(), nullptr, TRUE);
    ::UpdateWindow(view_->GetSafeHwnd());
    SampleInfo* still = NewSource(SF_PICTURE, 20 * 44100);
    for (const Scene& scene : c.scenes) AddObject(Track(movie, 0), scene.start, scene.end, still);
    const int32_t cellCount = static_cast<int32_t>(c.scenes.size());
    MarkerListEntry* end = FindCursorEntry(movie, MARKER_END, nullptr);
    if (!end) {
      CursorPosition at{c.endAt, nullptr};
      end = NewCursorEntry(movie, MARKER_END, &at, nullptr);
    }
    ASSERT_NE(nullptr, end);
    const SampleInfoView& cells = Track(movie, 0)->si_View[0];
    // The marker's pixels: the picture with it less the picture without it
    // (a marker of no type is not drawn).
    end->mle_StartSample = c.endAt;
    end->mle_Type = 0;
    RedrawProjektViews(movie, REDRAW_NO_MONITOR);
    const QImage without = Pixels();
    end->mle_Type = MARKER_END;
    RedrawProjektViews(movie, REDRAW_NO_MONITOR);
    const QImage with = Pixels();
    int32_t left = INT32_MAX, right = -1;
    for (int y = 0; y < kTrackTop + 118; ++y)
      for (int x = 0; x < with.width(); ++x)
        if (At(with, x, y) != At(without, x, y)) {
          left = std::min(left, x);
          right = std::max(right, x);
        }
    ASSERT_GE(right, 0) << "the end marker is drawn";
    const int32_t slot = kMargin + cellCount * StoryboardCellWidth(true);
    EXPECT_EQ(slot, SampleToViewX(c.scenes.back().end, &cells, movie)) << "the last cell's slot ends with its gap";
    const StoryboardLayout layout = GetStoryboardLayout();
    ASSERT_GT(layout.sl_Gap, 2) << "the shipped skin's cells stand apart";
    // The last cell's frame ends half a gap before its slot does.
    const int32_t edge = slot - layout.sl_Gap + layout.sl_Gap / 2;
    EXPECT_LE(left, edge - 1) << "the marker from " << left << " to " << right << ", the last cell ending at " << edge
                              << " (the timeline's place " << XOf(movie, c.endAt) << ")";
    EXPECT_GE(right, edge - 1) << "the marker from " << left << " to " << right << ", the last cell ending at "
                               << edge;
    EXPECT_GE(left, edge - 1 - 8) << "the flag's staff at the frame's last column, not out in the gap after it";
    EXPECT_LE(right - left, 40) << "one marker";
  }
}

// The start flag and the play cursor over the cells stand on the cells a
// person sees: at a cell's start on its frame's first column (the first
// cell's left edge for the movie's start, not half a gap before it), inside a
// cell across its frame, never in the gap between two cells.
TEST_F(StoryboardCellsTest, TheStartFlagAndThePlayCursorStandOnTheCellsFrames) {
  FrameSkinPieces skin;
  ASSERT_TRUE(skin.loaded());
  const StoryboardLayout layout = GetStoryboardLayout();
  ASSERT_GT(layout.sl_Gap, 2) << "the shipped skin's cells stand apart";
  const int32_t w = layout.sl_CellWidth + layout.sl_Gap;
  // The first column of a cell's frame.
  auto frame = [&](int32_t cell) { return kMargin + cell * w + layout.sl_Gap / 2; };
  struct Case {
    const char* what;
    int32_t position;
    int32_t x;  // where the flag's staff and the cursor stand
  };
  const Case cases[] = {
      {"the movie's start", 0, frame(0)},
      {"where the second scene begins", 44100, frame(1)},
      {"half through the second scene", 44100 + 22050, frame(1) + layout.sl_CellWidth / 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ProjektInfo* movie = OneTrackStoryboard();
    view_->ground = RGB(40, 44, 54);
    ::InvalidateRect(view_->GetSafeHwnd(), nullptr, TRUE);
    ::UpdateWindow(view_->GetSafeHwnd());
    SampleInfo* still = NewSource(SF_PICTURE, 20 * 44100);
    AddObject(Track(movie, 0), 0, 44100, still);
    AddObject(Track(movie, 0), 44100, 88200, still);
    movie->pi_RangeInfo.ri_Left = movie->pi_RangeInfo.ri_Right = c.position;
    // Without a range the end flag stands with the start flag. Each is
    // looked at alone: the other is taken out (a marker of no type is not drawn).
    MarkerListEntry* flags[2] = {};
    for (const int32_t type : {MARKER_START, MARKER_END}) {
      MarkerListEntry*& flag = flags[type == MARKER_END];
      flag = FindCursorEntry(movie, type, nullptr);
      if (!flag) {
        CursorPosition at{c.position, nullptr};
        flag = NewCursorEntry(movie, type, &at, nullptr);
      }
      ASSERT_NE(nullptr, flag);
      flag->mle_StartSample = c.position;
    }
    QImage with;
    for (const int32_t type : {MARKER_START, MARKER_END}) {
      SCOPED_TRACE(type == MARKER_START ? "start flag" : "end flag");
      MarkerListEntry* flag = flags[type == MARKER_END];
      MarkerListEntry* other = flags[type != MARKER_END];
      other->mle_Type = 0;
      // The window's ground over the flag drawn before.
      ::InvalidateRect(view_->GetSafeHwnd(), nullptr, TRUE);
      ::UpdateWindow(view_->GetSafeHwnd());
      // The flag's pixels: the picture with it less the picture without it.
      flag->mle_Type = 0;
      RedrawProjektViews(movie, REDRAW_NO_MONITOR);
      const QImage without = Pixels();
      flag->mle_Type = type;
      RedrawProjektViews(movie, REDRAW_NO_MONITOR);
      with = Pixels();
      other->mle_Type = type == MARKER_START ? MARKER_END : MARKER_START;
      int32_t left = INT32_MAX, right = -1;
      for (int y = 0; y < kTrackTop + 118; ++y)
        for (int x = 0; x < with.width(); ++x)
          if (At(with, x, y) != At(without, x, y)) {
            left = std::min(left, x);
            right = std::max(right, x);
          }
      ASSERT_GE(right, 0) << "the flag is drawn";
      EXPECT_LE(left, c.x) << "the flag from " << left << " to " << right << ", the cell's frame at " << c.x;
      EXPECT_GE(right, c.x) << "the flag from " << left << " to " << right << ", the cell's frame at " << c.x;
      EXPECT_GE(left, c.x - 8) << "the flag from " << left << " to " << right << ": its staff at the frame";
    }
    // The cursor line above the cells, in the cursor's colour at that column
    // and nowhere else on the row above the cells.
    const int32_t y = kTrackTop + 3;
    EXPECT_EQ(GetArrangerCursorColor(), At(with, c.x, y)) << "the cursor over the cell's frame";
    for (int x = kMargin; x < kWidth; ++x)
      if (x != c.x) EXPECT_NE(GetArrangerCursorColor(), At(with, x, y)) << "the cursor's colour at " << x;
  }
}

namespace {

// A placeholder's cell shows its hint inside the cell's picture: wrapped at
// the words into more rows than the hint's two lines, no row cut at the
// picture's right edge, none below the picture.
TEST_F(StoryboardCellsTest, APlaceholdersHintIsWrappedToItsCellsPicture) {
  FrameSkinPieces skin;
  ASSERT_TRUE(skin.loaded());
  const StoryboardLayout layout = GetStoryboardLayout();
  ProjektInfo* movie = OneTrackStoryboard();
  PlayListEntry* holder = AddObject(Track(movie, 0), 0, 44100, NewSource(SF_PICTURE, 441000));
  ASSERT_NE(nullptr, holder);
  std::strcpy(holder->ple_Name, "Placeholder");
  holder->ple_Flags |= PLE_PLACEHOLDER_END;
  // A movie of a placeholder alone reads as empty: a picture after it.
  AddObject(Track(movie, 0), 44100, 88200, NewSource(SF_PICTURE, 441000));
  ASSERT_GT(RedrawProjektViews(movie, REDRAW_NO_MONITOR), 0);
  const QImage image = Pixels();
  // The cell stands in the middle of the 100-pixel track, its picture on black.
  const int32_t left = kMargin + layout.sl_Gap / 2, top = kTrackTop + (118 - layout.sl_CellHeight) / 2;
  const RECT picture{left + layout.sl_Picture.left, top + layout.sl_Picture.top, left + layout.sl_Picture.right,
                     top + layout.sl_Picture.bottom};
  ASSERT_GT(picture.right - picture.left, 40);
  auto ink = [&](int x, int y) {
    const COLORREF c = At(image, x, y);
    return GetRValue(c) + GetGValue(c) + GetBValue(c) > 3 * 128;
  };
  int rows = 0, rightmost = -1;
  bool inRow = false;
  for (int y = picture.top; y < picture.bottom; ++y) {
    bool any = false;
    for (int x = picture.left; x < picture.right; ++x)
      if (ink(x, y)) any = true, rightmost = std::max(rightmost, x);
    if (any && !inRow) ++rows;
    inRow = any;
  }
  EXPECT_GE(rows, 3) << "the hint's two lines wrapped into the picture's width";
  EXPECT_LT(rightmost, picture.right - 2) << "no row cut at the picture's right edge (" << picture.right << ")";
}

}  // namespace

namespace {

// Above its cells a storyboard shows the movie's start and end flags on the
// ground of the window around it: no ruler band (a storyboard has no time
// to show there), the flags in the band's place right above the cells. The
// timeline's ruler stands on the same ground, its ticks and labels under
// its flags.
TEST_F(StoryboardCellsTest, AboveTheCellsStandTheFlagsOnTheWindowsGroundWithoutARulerBand) {
  FrameSkinPieces skin;
  ASSERT_TRUE(skin.loaded());
  const COLORREF ground = RGB(40, 44, 54);
  const int32_t s = 44100;
  const int32_t bandTop = kTrackTop - 18;  // the ruler band over the first track
  for (const int32_t mode : {1, 0}) {
    SCOPED_TRACE(mode ? "storyboard" : "timeline");
    ProjektInfo* movie = OneTrackStoryboard();
    movie->pi_DrawMode = mode;
    movie->pi_GridSwitch = 1;
    view_->ground = ground;
    ::InvalidateRect(view_->GetSafeHwnd(), nullptr, TRUE);
    ::UpdateWindow(view_->GetSafeHwnd());
    SampleInfo* still = NewSource(SF_PICTURE, 20 * s);
    for (int32_t n = 0; n < 3; ++n) AddObject(Track(movie, 0), n * s, (n + 1) * s, still);
    movie->pi_RangeInfo = RangeInfo{};
    movie->pi_RangeInfo.ri_Left = s;
    movie->pi_RangeInfo.ri_Right = 2 * s;
    std::vector<MarkerListEntry*> flags;
    for (int32_t type : {MARKER_START, MARKER_END}) {
      CursorPosition at{type == MARKER_START ? s : 2 * s, nullptr};
      MarkerListEntry* marker = FindCursorEntry(movie, type, nullptr);
      if (!marker) marker = NewCursorEntry(movie, type, &at, nullptr);
      ASSERT_NE(nullptr, marker);
      marker->mle_StartSample = at.cp_Position;
      flags.push_back(marker);
    }
    // The flags' pixels: the picture with them less the picture without them.
    for (MarkerListEntry* flag : flags) flag->mle_Type = 0;
    RedrawProjektViews(movie, REDRAW_NO_MONITOR);
    const QImage without = Pixels();
    flags[0]->mle_Type = MARKER_START;
    flags[1]->mle_Type = MARKER_END;
    RedrawProjektViews(movie, REDRAW_NO_MONITOR);
    const QImage with = Pixels();
    int flagPixels = 0, flagTop = kTrackTop, notGround = 0, bandPixels = 0;
    for (int y = 0; y < kTrackTop; ++y)
      for (int x = kMargin; x < kWidth; ++x) {
        if (At(with, x, y) != At(without, x, y)) {
          ++flagPixels;
          flagTop = std::min(flagTop, y);
        } else if (y >= bandTop) {
          ++bandPixels;
          notGround += At(with, x, y) != ground;
        }
      }
    EXPECT_GE(flagPixels, 20) << "both flags above the cells";
    if (mode == 1) {
      EXPECT_EQ(0, notGround) << "the band above the cells shows the window's ground and the flags only";
      EXPECT_GE(flagTop, bandTop) << "the flags stand in the band's place, right above the cells";
    } else {
      EXPECT_GT(notGround, 40) << "the timeline's ticks and labels";
      EXPECT_LT(notGround * 5, bandPixels) << "around them the window's ground, no band of its own";
      EXPECT_LT(flagTop, bandTop) << "the timeline's flags above its ruler's labels";
    }
  }
}

}  // namespace

namespace {

// The start flag drawn again in the storyboard after each move (winding
// moves it so, without a full drawing) shows at its last place only, with
// the ruler grid on and off.
TEST_F(StoryboardCellsTest, AStartFlagDrawnAgainAfterAMoveLeavesNoTrail) {
  FrameSkinPieces skin;
  ASSERT_TRUE(skin.loaded());
  const int32_t s = 44100;
  const COLORREF ground = RGB(40, 44, 54);
  for (const int32_t grid : {1, 0}) {
    SCOPED_TRACE(grid ? "ruler grid on" : "ruler grid off");
    ProjektInfo* movie = OneTrackStoryboard();
    movie->pi_GridSwitch = grid;
    view_->ground = ground;
    ::InvalidateRect(view_->GetSafeHwnd(), nullptr, TRUE);
    ::UpdateWindow(view_->GetSafeHwnd());
    SampleInfo* still = NewSource(SF_PICTURE, 20 * s);
    for (int32_t n = 0; n < 4; ++n) AddObject(Track(movie, 0), n * s, (n + 1) * s, still);
    movie->pi_RangeInfo = RangeInfo{};
    MarkerListEntry* start = FindCursorEntry(movie, MARKER_START, nullptr);
    CursorPosition at{0, nullptr};
    if (!start) start = NewCursorEntry(movie, MARKER_START, &at, nullptr);
    ASSERT_NE(nullptr, start);
    MarkerListEntry* end = FindCursorEntry(movie, MARKER_END, nullptr);
    if (end) end->mle_Type = 0;  // the start flag alone
    start->mle_StartSample = 0;
    RedrawProjektViews(movie, REDRAW_NO_MONITOR);
    for (int32_t position : {s, 2 * s, 3 * s}) {
      start->mle_StartSample = movie->pi_RangeInfo.ri_Left = movie->pi_RangeInfo.ri_Right = position;
      DrawMarkerInAllViews(movie, nullptr, -1, 1, 0);
    }
    const QImage image = Pixels();
    const SampleInfoView& cells = Track(movie, 0)->si_View[0];
    const COLORREF flag = GetMarkerSkin(MARKER_START).colour;  // the start flag's colour
    auto flagIn = [&](int32_t x0) {
      int n = 0;
      for (int y = 0; y < cells.siv_Top; ++y)
        for (int x = x0 - 1; x <= x0 + 7; ++x) n += At(image, x, y) == flag;
      return n;
    };
    EXPECT_GT(flagIn(SampleToViewFrameX(3 * s, &cells, movie, false)), 10) << "the flag at its last place";
    for (int32_t was : {0, s, 2 * s})
      EXPECT_EQ(0, flagIn(SampleToViewFrameX(was, &cells, movie, false))) << "nothing left where it stood at " << was;
    if (end) end->mle_Type = MARKER_END;
  }
}

}  // namespace
