#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "arranger/draw/ArrangerColours.h"
#include "arranger/draw/CompleteView.h"
#include "arranger/draw/DrawSurfaces.h"
#include "arranger/draw/ObjectDrawing.h"
#include "arranger/draw/Ruler.h"
#include "arranger/draw/ViewRedraw.h"
#include "arranger/draw/DrawFixture.h"
#include "arranger/draw/Markers.h"
#include "arranger/geometry/RangeEntries.h"
#include "arranger/geometry/ZoomScroll.h"
#include "model/insert/ImportMedia.h"
#include "model/records/Markers.h"
#include "model/records/ProjektFunctions.h"
#include "gui/legacy/SkinImages.h"

namespace {

// The ground of the empty movie's hint in the shipped skin (the grey of the
// objects' name bands).
constexpr COLORREF kShippedHintGround = RGB(176, 179, 186);

// The strongest contrast (1 : 1 to 21 : 1) of any colour counted besides the
// band's own against the band; `ink` the pixels of those colours.
double BestInkContrast(const std::map<COLORREF, int>& counts, COLORREF band, int* ink) {
  const auto luminance = [](COLORREF c) {
    const auto lin = [](int v) {
      const double s = v / 255.0;
      return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * lin(GetRValue(c)) + 0.7152 * lin(GetGValue(c)) + 0.0722 * lin(GetBValue(c));
  };
  double best = 1.0;
  *ink = 0;
  for (const auto& [colour, n] : counts) {
    if (colour == band) continue;
    *ink += n;
    const double a = luminance(colour) + 0.05, b = luminance(band) + 0.05;
    best = std::max(best, a > b ? a / b : b / a);
  }
  return best;
}

TEST_F(DrawTest, CompleteDrawingShowsTracksObjectsHandlesAndGrid) {
  ProjektInfo* movie = ShownMovie(3);
  SampleInfo* wave = WaveSource(200000);
  ASSERT_NE(nullptr, wave);
  PlayListEntry* object = AddObject(Track(movie, 0), 50000, 132300, wave);
  std::strcpy(object->ple_Name, "Voice");
  ASSERT_GT(RedrawProjektViews(movie, REDRAW_NO_MONITOR), 0);
  const QImage image = Pixels();
  ASSERT_FALSE(image.isNull());
  const int left = XOf(movie, 50000), right = XOf(movie, 132300);
  const int top = TopOf(0), bottom = TopOf(0) + kTrackHeight;
  const COLORREF frame = ArrangerColour(AC_BORDER);
  EXPECT_EQ(frame, At(image, left, top + 20)) << "left edge of the frame";
  EXPECT_EQ(frame, At(image, right - 1, top + 20)) << "right edge of the frame";
  EXPECT_EQ(frame, At(image, left + 30, bottom - kTitleBandHeight - 1)) << "line above the title band";
  // Start handle: 10 x 9 box from one pixel in, 11 above the bottom, black outline.
  EXPECT_EQ(RGB(0, 0, 0), At(image, left + 1, bottom - 11));
  EXPECT_NE(At(image, left + 5, bottom - 7), RGB(255, 255, 255)) << "handle filled";
  // The waveform: a sine over the content, drawn in the object's foreground.
  int waveRows = 0;
  for (int y = top + 1; y < bottom - kTitleBandHeight - 1; ++y)
    if (At(image, left + 40, y) == object->ple_FrameColor) ++waveRows;
  EXPECT_GT(waveRows, 10) << "min-max column of the waveform";
  // Track backgrounds by parity, the header strip, and a grid line through an empty track.
  EXPECT_EQ(ArrangerColour(AC_HEADER), At(image, 20, TopOf(1) + 40));
  double start = 0, step = 0;
  int32_t index = 0;
  SampleInfoView content = Track(movie, 1)->si_View[0];
  content.siv_Left += kMargin;
  content.siv_Width -= kMargin;
  ComputeGridStep(nullptr, movie, &content, 0, &start, &step, &index);
  ASSERT_GT(step, 0);
  const int gridX = ViewSampleToX(&content, static_cast<int32_t>(start + step));
  EXPECT_EQ(ArrangerColour(AC_GRID_TRACK), At(image, gridX, TopOf(1) + 30));
  EXPECT_EQ(ArrangerColour(AC_ODD_TRACK), At(image, gridX + 3, TopOf(1) + 30));
  EXPECT_EQ(ArrangerColour(AC_EVEN_TRACK), At(image, gridX + 3, TopOf(2) + 30));
  // The ruler band above the first track carries label pixels.
  int labelPixels = 0;
  for (int x = kMargin; x < kWidth; ++x)
    for (int y = TopOf(0) - 16; y < TopOf(0) - 4; ++y)
      if (At(image, x, y) == ArrangerColour(AC_GRID_TEXT)) ++labelPixels;
  EXPECT_GT(labelPixels, 20);
}

// The grid lines cross an object's picture but leave its title band, where
// the name is written, whole.
TEST_F(DrawTest, GridLinesCrossObjectsButNotTheirTitleBands) {
  ProjektInfo* movie = ShownMovie(1);
  SampleInfo* source = NewSource(SF_TITLE, 441000);
  AddObject(Track(movie, 0), 0, 400000, source);
  ASSERT_GT(RedrawProjektViews(movie, REDRAW_NO_MONITOR), 0);
  const QImage image = Pixels();
  double start = 0, step = 0;
  int32_t index = 0;
  SampleInfoView content = Track(movie, 0)->si_View[0];
  content.siv_Left += kMargin;
  content.siv_Width -= kMargin;
  ComputeGridStep(nullptr, movie, &content, 0, &start, &step, &index);
  ASSERT_GT(step, 0);
  const int gridX = ViewSampleToX(&content, static_cast<int32_t>(start + step));
  ASSERT_LT(gridX, XOf(movie, 400000) - 20) << "a grid line inside the object";
  const int bottom = TopOf(0) + kTrackHeight;
  EXPECT_EQ(ArrangerColour(AC_GRID_TRACK), At(image, gridX, TopOf(0) + 20)) << "through the object's picture";
  for (int y = bottom - kTitleBandHeight; y < bottom - 1; ++y)
    EXPECT_EQ(At(image, gridX + 2, y), At(image, gridX, y)) << "the title band at row " << y;
}

// In the timeline the grid lines, and the ruler's labels with them, stand at
// least a clip's thumbnail apart; a draw mode without thumbnails between the
// lines keeps the spacing of the labels.
TEST_F(DrawTest, TheTimelinesGridLinesStandAtLeastAClipsThumbnailApart) {
  ProjektInfo* movie = ShownMovie(2, 705600);
  ProjektInfo* media = NewMovie(1);  // the clip's media project (no file: its frames are not read)
  PlayListEntry* clip = AddObject(Track(movie, 0), 0, 705600, NewSource(SF_VIDEO, 705600));
  clip->ple_SourceProjekt = media;
  media->pi_AspectRatio = 4.0;  // a 4 : 1 picture, 48 pixels high under the title band
  clip->ple_OrigWidth = 400;
  clip->ple_OrigHeight = 100;
  const int32_t thumbnail = 48 * 4 + 1;  // the picture's width and the pixel between thumbnails
  ASSERT_EQ(thumbnail, GetThumbnailWidth(clip, &Track(movie, 0)->si_View[0], 0));
  ProgramSettings.DrawModes[0].flags = 0x2055;
  ProgramSettings.DrawModes[2].flags = 0x10055;
  struct Case {
    const char* what;
    int32_t mode;
    bool thumbnailsApart;
  };
  for (const Case& c : {Case{"timeline", 0, true}, Case{"timeline of the other arranger", 2, false}}) {
    SCOPED_TRACE(c.what);
    movie->pi_DrawMode = c.mode;
    InvalidateAllTracks(movie, -1);
    ASSERT_GT(RedrawProjektViews(movie, REDRAW_NO_MONITOR), 0);
    const QImage image = Pixels();
    std::vector<int> lines;  // across the empty second track
    for (int x = kMargin; x < kWidth; ++x)
      if (At(image, x, TopOf(1) + 30) == ArrangerColour(AC_GRID_TRACK)) lines.push_back(x);
    ASSERT_GE(lines.size(), 2u);
    int closest = kWidth;
    for (size_t i = 1; i < lines.size(); ++i) closest = std::min(closest, lines[i] - lines[i - 1]);
    if (c.thumbnailsApart)
      EXPECT_GE(closest, thumbnail);
    else
      EXPECT_LT(closest, thumbnail);
  }
}

// A video object showing `media`'s pictures of w × h.
void ShowPictures(PlayListEntry* clip, ProjektInfo* media, LONG w, LONG h) {
  clip->ple_SourceProjekt = media;
  clip->ple_OrigWidth = w;
  clip->ple_OrigHeight = h;
}

// A paint of the timeline measures the widest thumbnail once, not once for
// each track's grid, the ruler and the markers, and draws the lines as far
// apart as a measure for each would.
TEST_F(DrawTest, APaintOfTheTimelineMeasuresTheWidestThumbnailOnce) {
  ProjektInfo* movie = ShownMovie(3, 705600);
  ProjektInfo* media = NewMovie(1);
  media->pi_AspectRatio = 4.0;
  for (int t = 0; t < 3; ++t) {
    ShowPictures(AddObject(Track(movie, t), 0, 705600, NewSource(SF_VIDEO, 705600)), media, 400, 100);
  }
  ProgramSettings.DrawModes[0].flags = 0x2055;
  movie->pi_DrawMode = 0;
  InvalidateAllTracks(movie, -1);
  GetDrawCounters().thumbnailMeasures = 0;
  ASSERT_GT(RedrawProjektViews(movie, REDRAW_NO_MONITOR), 0);
  EXPECT_EQ(1, GetDrawCounters().thumbnailMeasures);
  SampleInfoView content = Track(movie, 1)->si_View[0];
  double paintStart = 0, paintStep = 0, aloneStart = 0, aloneStep = 0;
  {
    const ThumbnailMeasureScope paint;
    ComputeGridStep(nullptr, movie, &Track(movie, 0)->si_View[0], 0, nullptr, nullptr, nullptr);
    ComputeGridStep(nullptr, movie, &content, 0, &paintStart, &paintStep, nullptr);
  }
  ComputeGridStep(nullptr, movie, &content, 0, &aloneStart, &aloneStep, nullptr);
  EXPECT_EQ(aloneStep, paintStep);
  EXPECT_EQ(aloneStart, paintStart);
  EXPECT_GE(ViewSampleToX(&content, static_cast<int32_t>(aloneStep)) - ViewSampleToX(&content, 0), 48 * 4 + 1);
}

// A track drawn alone, as the redraws during a drag draw it, measures the
// widest thumbnail once for its grid and all its clips, not once a clip.
TEST_F(DrawTest, ATrackDrawnAloneMeasuresTheWidestThumbnailOnceForAllItsClips) {
  ProjektInfo* movie = ShownMovie(1, 705600);
  ProjektInfo* media = NewMovie(1);
  media->pi_AspectRatio = 4.0 / 3;
  for (int i = 0; i < 4; ++i) {
    ShowPictures(AddObject(Track(movie, 0), i * 176400, (i + 1) * 176400 - 4410, NewSource(SF_VIDEO, 176400)), media,
                 64, 48);
  }
  ProgramSettings.DrawModes[0].flags = 0x2055;
  movie->pi_DrawMode = 0;
  InvalidateAllTracks(movie, -1);
  GetDrawCounters() = DrawCounters{};
  ASSERT_EQ(1, DrawOneCompleteView(nullptr, movie, Track(movie, 0), &Track(movie, 0)->si_View[0], false, 0,
                                   kDrawComplete));
  EXPECT_EQ(4, GetDrawCounters().objectsRendered);
  EXPECT_EQ(1, GetDrawCounters().thumbnailMeasures);
}

TEST_F(DrawTest, ObjectPicturesAreReusedUntilTheyChange) {
  ProjektInfo* movie = ShownMovie(1);
  SampleInfo* source = NewSource(SF_TITLE, 441000);  // no content of its own: cheap pictures
  PlayListEntry* inside = AddObject(Track(movie, 0), 100000, 150000, source);
  PlayListEntry* later = AddObject(Track(movie, 0), 200000, 300000, source);
  RedrawProjektViews(movie, 0);
  DrawCounters& counters = GetDrawCounters();
  EXPECT_EQ(2, counters.objectsRendered);
  struct Step {
    const char* what;
    int32_t start, end;  // the new visible span
    bool selectInside;
    int64_t rendered, reused;
  };
  // With the span as it was, the track picture keeps what did not change:
  // the objects outside the change are neither drawn nor copied again.
  const Step steps[] = {
      {"unchanged", 0, 441000, false, 0, 0},
      {"selected", 0, 441000, true, 1, 0},
      {"selected again", 0, 441000, true, 0, 0},
      {"scrolled: the cut object only", 120000, 561000, true, 1, 1},
      {"zoomed: all of them", 120000, 400000, true, 2, 0},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    SampleInfoView& v = Track(movie, 0)->si_View[0];
    v.siv_StartSample = s.start;
    v.siv_EndSample = s.end;
    movie->pi_Size = std::max(movie->pi_Size, s.end);
    if (s.selectInside) inside->ple_Flags |= PLE_SELECTED;
    counters = DrawCounters{};
    RedrawProjektViews(movie, 0);
    EXPECT_EQ(s.rendered, counters.objectsRendered);
    EXPECT_EQ(s.reused, counters.objectsReused);
  }
  (void)later;
  const QImage image = Pixels();
  EXPECT_EQ(ArrangerColour(AC_SEL_BORDER), At(image, XOf(movie, 130000), TopOf(0))) << "selected frame";
}

TEST_F(DrawTest, AnEditOfOneObjectRedrawsAndCopiesOnlyItsArea) {
  ProjektInfo* movie = ShownMovie(3);
  SampleInfo* title = NewSource(SF_TITLE, 441000);
  SampleInfo* wave = WaveSource(441000);
  ASSERT_NE(nullptr, wave);
  for (int t = 0; t < 3; ++t)
    for (int32_t start : {20000, 120000, 220000, 320000}) AddObject(Track(movie, t), start + t * 5000, start + 80000, t == 1 ? wave : title);
  SampleInfo* track = Track(movie, 1);
  PlayListEntry* edited = NextObject(FirstObject(track));  // the second object of the middle track
  // The object's rectangle on the window.
  auto placeOf = [&](PlayListEntry* object) {
    SampleInfoView own{};
    if (!GetViewAtLevel(&own, &track->si_View[0], object, track, movie, SIV_LEVEL_OBJECT, SIV_ORIGIN_WINDOW, 0))
      return RECT{0, 0, 0, 0};
    return RECT{own.siv_Left, own.siv_Top, own.siv_Left + own.siv_Width, own.siv_Top + own.siv_Height};
  };
  auto unite = [](RECT a, RECT b) {
    RECT u{};
    ::UnionRect(&u, &a, &b);
    return u;
  };
  PlayListEntry* added = nullptr;
  struct Edit {
    const char* what;
    std::function<RECT()> apply;  // makes the edit, gives the area expected to change
    int64_t rendered;
  };
  const Edit edits[] = {
      {"selected", [&] { edited->ple_Flags |= PLE_SELECTED; return placeOf(edited); }, 1},
      {"moved right",
       [&] {
         const RECT before = placeOf(edited);
         edited->ple_StartZeit += 10000;
         edited->ple_EndZeit = edited->ple_TempEndZeit = edited->ple_EndZeit + 10000;
         return unite(before, placeOf(edited));
       },
       0},  // its picture is the same, put elsewhere
      {"shortened",
       [&] {
         const RECT before = placeOf(edited);
         edited->ple_EndZeit = edited->ple_TempEndZeit = edited->ple_EndZeit - 40000;
         edited->ple_EndSample -= 40000;
         return before;
       },
       1},
      {"added",
       [&] {
         added = AddObject(track, 410000, 440000, title);
         return placeOf(added);
       },
       1},
      {"removed",
       [&] {
         const RECT before = placeOf(added);
         RemoveNode(&added->ple_MinNode, &track->si_PlayListEntries);
         UnLockSample(added->ple_SourceSample);
         FreePlayListEntry(added);
         return before;
       },
       0},
  };
  RedrawProjektViews(movie, 0);
  DrawCounters& counters = GetDrawCounters();
  for (const Edit& e : edits) {
    SCOPED_TRACE(e.what);
    const RECT expected = e.apply();
    ASSERT_FALSE(::IsRectEmpty(&expected));
    counters = DrawCounters{};
    RedrawProjektViews(movie, 0);
    EXPECT_EQ(e.rendered, counters.objectsRendered);
    EXPECT_TRUE(::EqualRect(&expected, &counters.copiedBounds))
        << counters.copiedBounds.left << "," << counters.copiedBounds.top << " - " << counters.copiedBounds.right << ","
        << counters.copiedBounds.bottom;
    EXPECT_EQ(int64_t{expected.right - expected.left} * (expected.bottom - expected.top), counters.pixelsCopied);
    // The window shows what a drawing of every track as a whole shows.
    const QImage partial = Pixels();
    for (SampleInfo* each : TracksOf(movie)) each->si_View[0].siv_ForceRedraw = 1;
    RedrawProjektViews(movie, 0);
    EXPECT_EQ(int64_t{3} * kWidth * kTrackHeight, counters.pixelsCopied - int64_t{expected.right - expected.left} *
                                                                                 (expected.bottom - expected.top));
    EXPECT_TRUE(partial == Pixels());
  }
  // A zoom changes every track: each is copied whole.
  for (SampleInfo* each : TracksOf(movie)) each->si_View[0].siv_EndSample = 300000;
  counters = DrawCounters{};
  RedrawProjektViews(movie, 0);
  EXPECT_EQ(int64_t{3} * kWidth * kTrackHeight, counters.pixelsCopied);
}

// What a track's picture was last seen to show goes with the track: the
// tracks of movies shown and closed before leave the tracks still shown
// their own, however many there were, and an edit there redraws its area only.
TEST_F(DrawTest, ClosedMoviesLeaveTheShownTracksDrawingOnlyWhatAnEditChanged) {
  ProjektInfo* movie = ShownMovie(3);
  SampleInfo* title = NewSource(SF_TITLE, 441000);
  for (int t = 0; t < 3; ++t) AddObject(Track(movie, t), 100000, 180000, title);
  PlayListEntry* edited = FirstObject(Track(movie, 1));
  RedrawProjektViews(movie, 0);
  // Two movies of many small tracks, made at once so that no track of one
  // takes the place of a track of the other; the first is closed before the
  // second is drawn.
  auto smallMovie = [&](int32_t tracks) {
    ProjektInfo* other = NewMovie(tracks);
    other->pi_Size = 441000;
    for (SampleInfo* track : TracksOf(other)) {
      SampleInfoView& v = track->si_View[0];
      v.siv_Width = kMargin + 40;
      v.siv_Height = 16;
      v.siv_Margin = kMargin;
      v.siv_EndSample = 441000;
      v.siv_TopValue = 32767;
      v.siv_BottomValue = -32768;
    }
    other->pi_BexView = static_cast<CView*>(view_);
    return other;
  };
  auto drawTracks = [](ProjektInfo* other) {
    for (SampleInfo* track : TracksOf(other))
      ASSERT_EQ(1, DrawOneCompleteView(nullptr, other, track, &track->si_View[0], false, 0, kDrawComplete));
  };
  ProjektInfo* closed = smallMovie(300);
  ProjektInfo* shown = smallMovie(300);
  drawTracks(closed);
  closed->pi_BexView = nullptr;
  projekts_.erase(std::find(projekts_.begin(), projekts_.end(), closed));
  DeleteProjekt(closed);
  drawTracks(shown);
  edited->ple_Flags |= PLE_SELECTED;
  SampleInfoView own{};
  ASSERT_TRUE(GetViewAtLevel(&own, &Track(movie, 1)->si_View[0], edited, Track(movie, 1), movie, SIV_LEVEL_OBJECT,
                             SIV_ORIGIN_WINDOW, 0));
  DrawCounters& counters = GetDrawCounters();
  counters = DrawCounters{};
  RedrawProjektViews(movie, 0);
  EXPECT_EQ(1, counters.objectsRendered);
  EXPECT_EQ(int64_t{own.siv_Width} * own.siv_Height, counters.pixelsCopied)
      << counters.copiedBounds.left << "," << counters.copiedBounds.top << " - " << counters.copiedBounds.right << ","
      << counters.copiedBounds.bottom;
}

TEST_F(DrawTest, FastPassNowCompletePassOnceAfterTheLastChange) {
  ProjektInfo* movie = ShownMovie(2);
  SampleInfo* source = NewSource(SF_TITLE, 441000);
  PlayListEntry* object = AddObject(Track(movie, 0), 100000, 150000, source);
  RedrawProjektViews(movie, 0);
  SampleInfoView& v = Track(movie, 0)->si_View[0];
  v.siv_EndSample = 300000;
  SyncViewZoomFromFirstTrack(movie, 0);
  DrawAllViewsFastThenSlow(movie);
  EXPECT_NE(0u, v.siv_Flags & SIV_FAST_DRAWN);
  EXPECT_NE(0u, object->ple_Flags & PLE_PROVISIONAL) << "a fast picture is provisional";
  JxAdvanceClock(100);
  JxPumpMessages();
  DrawAllViewsFastThenSlow(movie);  // the second step restarts the timer
  JxAdvanceClock(200);
  JxPumpMessages();
  EXPECT_EQ(0, view_->slowPasses) << "250 ms after the first step, 200 after the second";
  JxAdvanceClock(60);
  JxPumpMessages();
  EXPECT_EQ(1, view_->slowPasses);
  EXPECT_EQ(0u, v.siv_Flags & SIV_FAST_DRAWN);
  EXPECT_EQ(0u, object->ple_Flags & PLE_PROVISIONAL) << "the complete pass drew it again";
  JxAdvanceClock(1000);
  JxPumpMessages();
  EXPECT_EQ(1, view_->slowPasses) << "one slow pass only";
}

TEST_F(DrawTest, NothingIsDrawnForAnEmptyRecordOrWhileADrawingRuns) {
  ProjektInfo* movie = ShownMovie(1);
  SampleInfoView empty = Track(movie, 0)->si_View[0];
  empty.siv_Width = 0;
  EXPECT_EQ(0, DrawOneCompleteView(nullptr, movie, Track(movie, 0), &empty, true, 0, kDrawComplete));
  movie->pi_BexView = nullptr;  // no window: no DC
  EXPECT_EQ(0, DrawOneCompleteView(nullptr, movie, Track(movie, 0), &Track(movie, 0)->si_View[0], true, 0, 0));
}

TEST_F(DrawTest, LoopedObjectShowsItsRepetitions) {
  ProjektInfo* movie = ShownMovie(1);
  SampleInfo* wave = WaveSource(44100, 44100, 0);  // silent: only the separators cross the middle
  PlayListEntry* object = AddObject(Track(movie, 0), 44100, 220500, wave);
  object->ple_Flags |= PLE_LOOPED;
  object->ple_LoopStart = 0;
  object->ple_LoopEnd = 44100;  // a quarter of the object
  RedrawProjektViews(movie, 0);
  const QImage image = Pixels();
  const int y = TopOf(0) + 10;
  int separators = 0;
  for (int x = XOf(movie, 44100) + 2; x < XOf(movie, 220500) - 2; ++x)
    if (At(image, x, y) == RGB(0, 0, 0)) ++separators;
  EXPECT_EQ(3, separators);
}

TEST_F(DrawTest, FadeLinesRiseFromTheBottomToTheVolume) {
  ProjektInfo* movie = ShownMovie(1);
  SampleInfo* source = NewSource(SF_TITLE, 441000);
  PlayListEntry* object = AddObject(Track(movie, 0), 100000, 200000, source);
  object->ple_StartOffset = 50000;  // fade-in over the first half
  Track(movie, 0)->si_TrackFlags |= TRACK_FADE_OUT;
  RedrawProjektViews(movie, 0);
  const QImage image = Pixels();
  // The inner area: from the frame's top line to the line over the title band.
  const int innerBottom = TopOf(0) + kTrackHeight - kTitleBandHeight - 1, top = TopOf(0);
  // Column by column the line climbs from the bottom at the start to the top at the fade's end.
  auto lineY = [&](int x) {
    for (int y = top + 1; y < innerBottom; ++y)
      if (At(image, x, y) == ArrangerColour(AC_BORDER)) return y;
    return -1;
  };
  const int x0 = XOf(movie, 100000), xm = XOf(movie, 125000), xq = XOf(movie, 137500);
  EXPECT_NEAR(innerBottom - 1, lineY(x0 + 1), 2);
  EXPECT_NEAR((innerBottom + top) / 2, lineY(xm), 2);
  EXPECT_NEAR(innerBottom - (innerBottom - top) * 3 / 4, lineY(xq), 2);
  EXPECT_EQ(-1, lineY(XOf(movie, 175000))) << "no fade-out";
}

TEST_F(DrawTest, EmptyMovieShowsTheHint) {
  ProjektInfo* movie = ShownMovie(2);
  RedrawProjektViews(movie, 0);
  const QImage image = Pixels();
  EXPECT_EQ(kShippedHintGround, At(image, kMargin + 2, TopOf(0) + 3));
  EXPECT_EQ(kShippedHintGround, At(image, kMargin + 99, TopOf(0) + 3));
  EXPECT_NE(kShippedHintGround, At(image, kMargin + 101, TopOf(0) + 3)) << "100 pixels wide";
  EXPECT_NE(kShippedHintGround, At(image, kMargin + 2, TopOf(1) + 3)) << "first track only";
}

TEST_F(DrawTest, MarkersInsideTheSpanAndTheCursorLine) {
  ProjektInfo* movie = ShownMovie(2);
  SampleInfo* source = NewSource(SF_TITLE, 441000);
  AddObject(Track(movie, 1), 10000, 400000, source);
  CursorPosition at{220500, nullptr};
  NewCursorEntry(movie, MARKER_CHAPTER, &at, nullptr);
  CursorPosition beyond{441001, nullptr};
  NewCursorEntry(movie, MARKER_CHAPTER, &beyond, nullptr);
  movie->pi_RangeInfo.ri_Left = movie->pi_RangeInfo.ri_Right = 110250;
  RedrawProjektViews(movie, 0);
  QImage image = Pixels();
  const COLORREF red = RGB(255, 0, 0);
  EXPECT_EQ(GetMarkerSkin(MARKER_CHAPTER).colour, At(image, XOf(movie, 220500), TopOf(0) - 25))
      << "the chapter marker's staff, in its kind's colour";
  EXPECT_EQ(red, At(image, XOf(movie, 110250), TopOf(1) + 30)) << "the cursor line";
  const COLORREF under = At(image, XOf(movie, 110250) + 4, TopOf(1) + 30);
  DrawCursorInAllViews(movie, 330750, 110250);
  image = Pixels();
  EXPECT_EQ(under, At(image, XOf(movie, 110250), TopOf(1) + 30)) << "the old line is gone";
  EXPECT_EQ(red, At(image, XOf(movie, 330750), TopOf(1) + 30));
}

// With a range chosen the cursor going back to the range's start takes
// away the line shown elsewhere (the play position when playback stops),
// in tracks with and without an object there, and shows it at the start.
TEST_F(DrawTest, TheCursorGoingBackToAChosenRangesStartTakesAwayTheLineShownElsewhere) {
  ProjektInfo* movie = ShownMovie(2);
  AddObject(Track(movie, 1), 10000, 200000, NewSource(SF_TITLE, 441000));
  movie->pi_RangeInfo.ri_Left = 110250;
  movie->pi_RangeInfo.ri_Right = 165375;
  RedrawProjektViews(movie, 0);
  QImage image = Pixels();
  const COLORREF red = RGB(255, 0, 0);
  const int x = XOf(movie, 330750);
  // In the first track, where no object lies there, and beside the second one's object.
  const COLORREF under[2] = {At(image, x, TopOf(0) + 30), At(image, x, TopOf(1) + 30)};
  DrawCursorInAllViews(movie, 330750, -1);
  image = Pixels();
  ASSERT_EQ(red, At(image, x, TopOf(0) + 30)) << "the play position's line";
  DrawCursorInAllViews(movie, movie->pi_RangeInfo.ri_Left, 330750);
  image = Pixels();
  for (int track = 0; track < 2; ++track)
    EXPECT_EQ(under[track], At(image, x, TopOf(track) + 30)) << "track " << track;
  EXPECT_EQ(red, At(image, XOf(movie, 110250), TopOf(0) + 30)) << "the line at the range's start";
}

// When playback stops the cursor goes back to the range's start and the
// tracks that played are drawn again: the line there runs through every
// track, those drawn anew and the empty one that was not, instead of
// standing in the empty one only.
TEST_F(DrawTest, AfterATrackIsDrawnAgainTheLineAtARangesStartRunsThroughEveryTrack) {
  ProjektInfo* movie = ShownMovie(2);
  AddObject(Track(movie, 1), 10000, 400000, NewSource(SF_TITLE, 441000));
  movie->pi_RangeInfo.ri_Left = 110250;
  movie->pi_RangeInfo.ri_Right = 441000;
  RedrawProjektViews(movie, 0);
  DrawCursorInAllViews(movie, 330750, -1);
  DrawCursorInAllViews(movie, movie->pi_RangeInfo.ri_Left, 330750);
  HDC dc = GetViewDC(movie, 0);
  ASSERT_NE(nullptr, dc);
  RedrawTrackView(dc, movie, Track(movie, 1), &Track(movie, 1)->si_View[0], false, kDrawNormal);
  ReleaseViewDC(movie, dc);
  const QImage image = Pixels();
  const COLORREF red = RGB(255, 0, 0);
  const int x = XOf(movie, movie->pi_RangeInfo.ri_Left);
  for (int track = 0; track < 2; ++track) EXPECT_EQ(red, At(image, x, TopOf(track) + 30)) << "track " << track;
}

// An edit under the line at a chosen range's start draws that part of the
// track again: the line stands there once more, as over the rest of the track.
TEST_F(DrawTest, AnEditUnderTheLineAtARangesStartLeavesTheLineStanding) {
  ProjektInfo* movie = ShownMovie(2);
  SampleInfo* title = NewSource(SF_TITLE, 441000);
  AddObject(Track(movie, 1), 10000, 60000, title);
  PlayListEntry* object = AddObject(Track(movie, 1), 90000, 160000, title);
  AddObject(Track(movie, 1), 300000, 400000, title);
  movie->pi_RangeInfo.ri_Left = 110250;
  movie->pi_RangeInfo.ri_Right = 441000;
  RedrawProjektViews(movie, 0);
  const COLORREF red = RGB(255, 0, 0);
  const int x = XOf(movie, movie->pi_RangeInfo.ri_Left);
  ASSERT_EQ(red, At(Pixels(), x, TopOf(1) + 30));
  object->ple_StartZeit += 10000;
  object->ple_EndZeit = object->ple_TempEndZeit = object->ple_EndZeit + 10000;
  RedrawProjektViews(movie, 0);
  const QImage image = Pixels();
  for (int track = 0; track < 2; ++track) EXPECT_EQ(red, At(image, x, TopOf(track) + 30)) << "track " << track;
}

// Tracks scrolled into sight are drawn anew as a whole: the line at the
// cursor crosses each of them, with the cursor alone and at a chosen range's
// start.
TEST_F(DrawTest, TracksScrolledIntoSightShowTheLineAtTheCursor) {
  for (const int32_t right : {110250, 441000}) {
    SCOPED_TRACE(right);
    ProjektInfo* movie = ShownMovie(3);
    AddObject(Track(movie, 2), 10000, 400000, NewSource(SF_TITLE, 441000));
    movie->pi_RangeInfo.ri_Left = 110250;
    movie->pi_RangeInfo.ri_Right = right;
    movie->pi_VisibleStartChannels[0] = 0;
    movie->pi_VisibleEndChannels[0] = 2;
    RedrawProjektViews(movie, 0);
    ScrollViewDown(movie, 1, kDrawNormal);
    ASSERT_EQ(1, movie->pi_VisibleStartChannels[0]);
    const QImage image = Pixels();
    const COLORREF red = RGB(255, 0, 0);
    const int x = XOf(movie, movie->pi_RangeInfo.ri_Left);
    for (int track = 1; track < 3; ++track) EXPECT_EQ(red, At(image, x, TopOf(track) + 30)) << "track " << track;
  }
}

// Each track's header strip keeps its name however the tracks are drawn
// again from their pictures: when playback stops (the cursor goes back to the
// range's start and the tracks that played are drawn again), when the window
// is painted, and in a fast pass.
TEST_F(DrawTest, TheTrackHeadersKeepTheirNamesWhenTheTracksAreDrawnAgain) {
  struct Case {
    const char* what;
    void (*redraw)(ProjektInfo*);
  };
  const Case cases[] = {
      {"playback stops in a range",
       [](ProjektInfo* movie) {
         DrawCursorInAllViews(movie, 330750, -1);
         DrawCursorInAllViews(movie, movie->pi_RangeInfo.ri_Left, 330750);
         HDC dc = GetViewDC(movie, 0);
         ASSERT_NE(nullptr, dc);
         for (SampleInfo* track : TracksOf(movie))
           if (track->si_PlayListEntries > 0)
             RedrawTrackView(dc, movie, track, &track->si_View[0], track == FirstTrack(movie), kDrawNormal);
         ReleaseViewDC(movie, dc);
       }},
      {"the window is painted",
       [](ProjektInfo* movie) {
         HDC dc = GetViewDC(movie, 0);
         ASSERT_NE(nullptr, dc);
         PaintProjektViews(dc, movie);
         ReleaseViewDC(movie, dc);
       }},
      {"a fast pass", [](ProjektInfo* movie) { RedrawAllViewsAtLevel(movie, kDrawFast); }},
      {"an object reaching out at the left is selected",
       [](ProjektInfo* movie) {
         FirstObject(Track(movie, 0))->ple_Flags |= PLE_SELECTED;
         RedrawProjektViews(movie, REDRAW_NO_MONITOR);
       }},
  };
  const char* names[] = {"Titles", "Music", "Voice"};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ProjektInfo* movie = ShownMovie(3);
    int index = 0;
    for (SampleInfo* track : TracksOf(movie)) std::strcpy(track->si_TrackName, names[index++]);
    // The view starts a second in: both objects begin before it.
    for (SampleInfo* track : TracksOf(movie)) track->si_View[0].siv_StartSample = 44100;
    AddObject(Track(movie, 0), 10000, 400000, NewSource(SF_TITLE, 441000));
    AddObject(Track(movie, 1), 0, 300000, WaveSource(300000));
    movie->pi_RangeInfo.ri_Left = 110250;
    movie->pi_RangeInfo.ri_Right = 441000;
    RedrawProjektViews(movie, REDRAW_NO_MONITOR);
    const QImage before = Pixels();
    c.redraw(movie);
    const QImage after = Pixels();
    for (int track = 0; track < 3; ++track) {
      int ink = 0, changed = 0;
      for (int y = TopOf(track); y < TopOf(track) + kTrackHeight; ++y)
        for (int x = 0; x < kMargin; ++x) {
          if (At(before, x, y) != ArrangerColour(AC_HEADER) && y < TopOf(track) + kTrackHeight - 1) ++ink;
          if (At(after, x, y) != At(before, x, y)) ++changed;
        }
      EXPECT_GT(ink, 20) << names[track] << ": the name is written in the header";
      EXPECT_EQ(0, changed) << names[track] << ": the header after the tracks were drawn again";
    }
    movie->pi_BexView = nullptr;
  }
}

// A marker that moves is drawn again in the marker row without a full
// drawing of the view (winding moves the start marker so, pixel by pixel):
// the row shows it at its new place only.
TEST_F(DrawTest, AMarkerDrawnAgainAfterAMoveLeavesNoTrailInTheMarkerRow) {
  ProjektInfo* movie = ShownMovie(2);
  view_->ground = RGB(40, 44, 54);
  ::InvalidateRect(view_->GetSafeHwnd(), nullptr, TRUE);
  ::UpdateWindow(view_->GetSafeHwnd());
  AddObject(Track(movie, 1), 10000, 400000, NewSource(SF_TITLE, 441000));
  CursorPosition at{110250, nullptr};
  MarkerListEntry* chapter = NewCursorEntry(movie, MARKER_CHAPTER, &at, nullptr);
  ASSERT_NE(chapter, nullptr);
  RedrawProjektViews(movie, 0);
  QImage image = Pixels();
  const COLORREF red = GetMarkerSkin(MARKER_CHAPTER).colour;  // the chapter's colour
  const int staffY = TopOf(0) - 25;
  ASSERT_EQ(red, At(image, XOf(movie, 110250), staffY));
  const COLORREF ground = At(image, XOf(movie, 330750), staffY);
  ASSERT_EQ(RGB(40, 44, 54), ground) << "the row lies above the tracks, on the window's ground";
  for (int32_t position : {165375, 220500, 330750}) {
    chapter->mle_StartSample = position;
    DrawMarkerInAllViews(movie, nullptr, -1, 1, 0);
  }
  image = Pixels();
  EXPECT_EQ(red, At(image, XOf(movie, 330750), staffY)) << "the marker at its new place";
  for (int32_t was : {110250, 165375, 220500})
    EXPECT_EQ(ground, At(image, XOf(movie, was), staffY)) << "nothing left where it stood at " << was;
}

// The movie's end flag at the view's right edge (a movie shown whole) stands
// wholly inside the view, its cloth towards the range, as whole as in the
// middle of the view: the frame beside the view cuts nothing of it.
TEST_F(DrawTest, TheEndFlagAtTheViewsRightEdgeStandsWhollyInsideTheView) {
  const int32_t span = 441000;
  struct Case {
    const char* what;
    int32_t position;
  };
  const Case cases[] = {{"in the middle", span / 2}, {"at the view's end", span}};
  int middlePixels = -1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ProjektInfo* movie = ShownMovie(2, span);
    // The view ends 20 pixels before the window does, as a frame follows it.
    for (SampleInfo* track : TracksOf(movie)) track->si_View[0].siv_Width = kWidth - 20;
    view_->ground = RGB(40, 44, 54);
    ::InvalidateRect(view_->GetSafeHwnd(), nullptr, TRUE);
    ::UpdateWindow(view_->GetSafeHwnd());
    movie->pi_RangeInfo.ri_Left = span / 4;
    movie->pi_RangeInfo.ri_Right = c.position;
    CursorPosition at{c.position, nullptr};
    MarkerListEntry* end = FindCursorEntry(movie, MARKER_END, nullptr);
    if (!end) end = NewCursorEntry(movie, MARKER_END, &at, nullptr);
    ASSERT_NE(nullptr, end);
    end->mle_StartSample = c.position;
    end->mle_Type = 0;
    RedrawProjektViews(movie, 0);
    const QImage without = Pixels();
    end->mle_Type = MARKER_END;
    RedrawProjektViews(movie, 0);
    const QImage with = Pixels();
    const int32_t x = XOf(movie, c.position);
    int pixels = 0, left = kWidth, right = -1;
    for (int y = 0; y < TopOf(0); ++y)
      for (int px = 0; px < kWidth; ++px)
        if (At(with, px, y) != At(without, px, y)) {
          ++pixels;
          left = std::min(left, px);
          right = std::max(right, px);
        }
    ASSERT_GT(pixels, 12) << "the flag is drawn";
    EXPECT_EQ(x, right) << "its staff at the end's place, nothing of it right of it";
    EXPECT_GE(left, x - 8) << "one flag";
    EXPECT_LE(right, kWidth - 20) << "inside the view";
    if (middlePixels < 0)
      middlePixels = pixels;
    else
      EXPECT_EQ(middlePixels, pixels) << "as whole as in the middle";
  }
}

// A range chosen in a movie shows in the marker row as the movie's START and
// END flags at its two ends, and nowhere else; the flags leave the places
// they stood at before.
TEST_F(DrawTest, AChosenRangeShowsItsStartAndEndFlagsAtItsEnds) {
  const int32_t span = 441000;
  ProjektInfo* movie = ShownMovie(2, span);
  view_->ground = RGB(40, 44, 54);
  ::InvalidateRect(view_->GetSafeHwnd(), nullptr, TRUE);
  ::UpdateWindow(view_->GetSafeHwnd());
  const int32_t from = span / 5, to = span * 3 / 5;
  movie->pi_RangeInfo.ri_Left = from;
  movie->pi_RangeInfo.ri_Right = to;
  RedrawProjektViews(movie, 0);
  const QImage without = Pixels();  // no flags
  movie->pi_RangeInfo.ri_Left = 0;
  movie->pi_RangeInfo.ri_Right = span;
  AddStartEndMarkersAtRange(movie);  // as a new movie has them
  SetRangeMarkers(movie, from, to);
  RedrawProjektViews(movie, 0);
  const QImage with = Pixels();
  const int32_t left = XOf(movie, from), right = XOf(movie, to);
  int nearStart = 0, nearEnd = 0, elsewhere = 0;
  for (int y = 0; y < TopOf(0); ++y)
    for (int x = 0; x < kWidth; ++x) {
      if (At(with, x, y) == At(without, x, y)) continue;
      (std::abs(x - left) <= 10 ? nearStart : std::abs(x - right) <= 10 ? nearEnd : elsewhere) += 1;
    }
  EXPECT_GT(nearStart, 12) << "the START flag at the range's start";
  EXPECT_GT(nearEnd, 12) << "the END flag at the range's end";
  EXPECT_EQ(0, elsewhere) << "nothing at the movie's start and end, where the flags stood";
}

// A zoom draws the views again at the new scale: the marker row shows each
// marker at its new place only, the place it had in the old scale gets the
// window's ground back ("Zoom to show entire movie" and the zoom steps).
TEST_F(DrawTest, AZoomLeavesNoMarkerWhereItStoodInTheOldScale) {
  ProjektInfo* movie = ShownMovie(2);
  view_->ground = RGB(40, 44, 54);
  ::InvalidateRect(view_->GetSafeHwnd(), nullptr, TRUE);
  ::UpdateWindow(view_->GetSafeHwnd());
  AddObject(Track(movie, 1), 0, 200000, NewSource(SF_TITLE, 441000));
  CursorPosition at{110250, nullptr};
  ASSERT_NE(NewCursorEntry(movie, MARKER_CHAPTER, &at, nullptr), nullptr);
  RedrawProjektViews(movie, 0);
  const int staffY = TopOf(0) - 25;
  const COLORREF ground = RGB(40, 44, 54);
  const COLORREF flag = GetMarkerSkin(MARKER_CHAPTER).colour;
  ASSERT_EQ(flag, At(Pixels(), XOf(movie, 110250), staffY)) << "the chapter's flag";
  ASSERT_EQ(ground, At(Pixels(), XOf(movie, 330750), staffY)) << "the row lies on the window's ground";
  struct Zoom {
    const char* name;
    std::function<void(ProjektInfo*)> zoom;
  };
  const Zoom zooms[] = {
      {"the whole movie", [](ProjektInfo* m) { ZoomToMovieContent(m, true); }},
      {"zoom out", [](ProjektInfo* m) { ZoomOutActiveView(m, true); }},
      {"zoom in", [](ProjektInfo* m) { ZoomInActiveView(m, true); }},
  };
  for (const Zoom& step : zooms) {
    const int32_t was = XOf(movie, 110250);
    step.zoom(movie);
    const int32_t now = XOf(movie, 110250);
    ASSERT_GT(std::abs(now - was), 10) << step.name << " moves the marker";
    const QImage image = Pixels();
    EXPECT_EQ(flag, At(image, now, staffY)) << step.name << ": the marker at its new place";
    EXPECT_EQ(ground, At(image, was, staffY)) << step.name << ": nothing left where it stood";
  }
}

// The soundtrack generator's emotion ranges in the marker row: a bar in each
// range's colour up to the next emotion marker, the closing marker showing
// nothing, and a chapter under the ranges being edited giving way to them.
TEST_F(DrawTest, EmotionRangesAreBarsInTheirColoursAndChaptersUnderThemGiveWay) {
  ProjektInfo* movie = ShownMovie(2);
  AddObject(Track(movie, 1), 0, 441000, NewSource(SF_TITLE, 441000));
  const auto mark = [movie](int32_t type, int32_t position, const char* name) {
    CursorPosition at{position, nullptr};
    MarkerListEntry* marker = NewCursorEntry(movie, type, &at, nullptr);
    if (marker && name) std::snprintf(marker->mle_Name, sizeof marker->mle_Name, "%s", name);
  };
  mark(MARKER_EMOTION, 50000, "0");
  mark(MARKER_EMOTION, 150000, "1");
  mark(MARKER_EMOTION, 250000, "-1");
  mark(MARKER_CHAPTER, 200000, nullptr);
  mark(MARKER_CHAPTER, 350000, nullptr);
  static const COLORREF kColours[] = {RGB(0, 160, 0), RGB(0, 0, 200)};
  const EmotionMarkerServices before = EmotionMarkerServiceSlot().Update([](EmotionMarkerServices& s) {
    s.markerColour = [](const MarkerListEntry* marker, ProjektInfo* projekt, COLORREF* out) {
      int ordinal = 0;
      for (MinNode* n = GetHead(&projekt->pi_CursorList); n && n->mln_Succ && n != &marker->mle_MinNode; n = GetSucc(n))
        if (reinterpret_cast<MarkerListEntry*>(n)->mle_Type == MARKER_EMOTION) ++ordinal;
      *out = kColours[ordinal % 2];
      return true;
    };
    s.inEmotionRange = [](ProjektInfo*, int32_t position) { return position >= 50000 && position <= 250000; };
  });
  RedrawProjektViews(movie, 0);
  const QImage image = Pixels();
  EmotionMarkerServiceSlot().Exchange(before);
  const int row = TopOf(0) - 25;  // the chapter staff's row
  EXPECT_EQ(kColours[0], At(image, XOf(movie, 60000), row)) << "the first range";
  EXPECT_EQ(kColours[0], At(image, XOf(movie, 140000), row));
  EXPECT_EQ(kColours[1], At(image, XOf(movie, 160000), row)) << "the second range";
  EXPECT_EQ(kColours[1], At(image, XOf(movie, 240000), row));
  EXPECT_NE(kColours[1], At(image, XOf(movie, 260000), row)) << "the closing marker opens no range";
  EXPECT_NE(kColours[0], At(image, XOf(movie, 40000), row));
  const COLORREF red = GetMarkerSkin(MARKER_CHAPTER).colour;  // the chapter's colour
  EXPECT_NE(red, At(image, XOf(movie, 200000), row)) << "the chapter under the ranges";
  EXPECT_EQ(red, At(image, XOf(movie, 350000), row)) << "the chapter after them";
}

// An object's name reads on its title band, selected (the amber band) or not.
TEST_F(DrawTest, AnObjectsNameReadsOnItsTitleBandSelectedOrNot) {
  for (const bool selected : {false, true}) {
    ProjektInfo* movie = ShownMovie(1);
    PlayListEntry* object = AddObject(Track(movie, 0), 0, 400000, NewSource(SF_TITLE, 441000));
    ASSERT_NE(nullptr, object);
    std::snprintf(object->ple_Name, sizeof object->ple_Name, "%s", "Placeholder");
    if (selected) object->ple_Flags |= PLE_SELECTED;
    ASSERT_GT(RedrawProjektViews(movie, REDRAW_NO_MONITOR), 0);
    const QImage image = Pixels();
    const int bottom = TopOf(0) + kTrackHeight;
    const int y0 = bottom - kTitleBandHeight + 1, y1 = bottom - 2;
    // Clear of the start and end handles at the band's ends.
    const int x0 = XOf(movie, 0) + 14, x1 = XOf(movie, 400000) - 40;
    std::map<COLORREF, int> counts;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) ++counts[At(image, x, y)];
    COLORREF band = 0;
    int most = 0;
    for (const auto& [colour, n] : counts)
      if (n > most) most = n, band = colour;
    int ink = 0;
    const double best = BestInkContrast(counts, band, &ink);
    EXPECT_GT(ink, 20) << (selected ? "selected" : "not selected") << ": the name is written on the band";
    EXPECT_GE(best, 4.5) << (selected ? "selected" : "not selected") << ": the name's ink against the band "
                         << std::hex << band;
  }
}

// A take as the recording lays it into the movie: its own colours (a white
// wave on black) stay, and its name reads strongly (7 : 1) on the middle
// grey band that black gives.
TEST_F(DrawTest, ATakesNameReadsOnTheGreyBandOfItsBlackObject) {
  ProjektInfo* movie = ShownMovie(1);
  movie->pi_GridSwitch = 0;
  NewProjektParams params;
  InitNewProjektParams(&params);
  params.npp_Type = PROJEKT_MEDIA;
  params.npp_TrackCount = 1;
  params.npp_FileName = "holiday1.HDP";
  params.npp_DirName = "";
  params.npp_SampleRate = 44100;
  params.npp_Sample.sp_Length = 300000;
  params.npp_Sample.sp_Bits = 16;
  params.npp_Sample.sp_Flags = SF_MEMORY | SF_MONO;
  ProjektInfo* take = CreateProjekt(&params, CPF_NO_OVERVIEWS);
  ASSERT_NE(nullptr, take);
  projekts_.push_back(take);
  take->pi_Size = 300000;
  // What the recording wrote: a quiet sine. A new memory sample holds
  // whatever its memory held before, and the wave of that is no take's.
  for (SampleInfo* track : TracksOf(take)) {
    VPointer* pointer = CreateSampleVPointer(track, 0, VP_WRITE, __FILE__, __LINE__);
    ASSERT_NE(nullptr, pointer);
    for (int64_t i = 0; i < track->si_Length; ++i)
      WriteVPointerSample(pointer, static_cast<float>(6000 * std::sin(2 * M_PI * i / 2000)));
    FreeVPointer(pointer, __FILE__, __LINE__);
  }
  SetImportSource(take);
  PlayListEntry* object = InsertMediaProjektAsObjects(movie, 50000, 0, 0xFFFFFF, 0, 0x40, 0, nullptr, nullptr, -17);
  SetImportSource(nullptr);
  ASSERT_NE(nullptr, object);
  std::snprintf(object->ple_Name, kObjectNameSize, "%s", "Take1");
  ASSERT_GT(RedrawProjektViews(movie, REDRAW_NO_MONITOR), 0);
  const QImage image = Pixels();
  const int left = XOf(movie, object->ple_StartZeit), right = XOf(movie, object->ple_EndZeit);
  ASSERT_GT(right - left, 120);
  const auto tally = [&](int y0, int y1) {
    std::map<COLORREF, int> counts;
    for (int y = y0; y < y1; ++y)
      for (int x = left + 14; x < right - 40; ++x) ++counts[At(image, x, y)];
    return counts;
  };
  const auto most = [](const std::map<COLORREF, int>& counts, COLORREF besides) {
    COLORREF found = besides;
    int n = 0;
    for (const auto& [colour, k] : counts)
      if (colour != besides && k > n) n = k, found = colour;
    return found;
  };
  const int bottom = TopOf(0) + kTrackHeight;
  const auto picture = tally(TopOf(0) + 2, bottom - kTitleBandHeight - 2);
  EXPECT_EQ(RGB(0, 0, 0), most(picture, CLR_INVALID)) << "the take's black ground";
  EXPECT_EQ(RGB(0xFF, 0xFF, 0xFF), most(picture, RGB(0, 0, 0))) << "its white wave";
  const auto band = tally(bottom - kTitleBandHeight + 1, bottom - 2);
  const COLORREF ground = most(band, CLR_INVALID);
  int ink = 0;
  const double best = BestInkContrast(band, ground, &ink);
  EXPECT_GT(ink, 20) << "the name is written on the band";
  EXPECT_GE(best, 7.0) << "the name's ink against the band " << std::hex << ground;
}

// A muted object draws its wave in a colour of its own that still reads on
// the object's ground (at least 3 : 1, as a picture's lines must), selected
// or not, while the selected object's name keeps reading on its band.
TEST_F(DrawTest, AMutedObjectsWaveReadsOnTheObjectsGround) {
  const auto contrast = [](COLORREF a, COLORREF b) {
    const auto luminance = [](COLORREF c) {
      const auto lin = [](int v) {
        const double s = v / 255.0;
        return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
      };
      return 0.2126 * lin(GetRValue(c)) + 0.7152 * lin(GetGValue(c)) + 0.0722 * lin(GetBValue(c));
    };
    const double x = luminance(a) + 0.05, y = luminance(b) + 0.05;
    return x > y ? x / y : y / x;
  };
  for (const bool selected : {false, true}) {
    SCOPED_TRACE(selected ? "selected" : "not selected");
    ProjektInfo* movie = ShownMovie(1);
    movie->pi_GridSwitch = 0;
    SampleInfo* wave = WaveSource(200000, 2000, 12000);
    ASSERT_NE(nullptr, wave);
    PlayListEntry* object = AddObject(Track(movie, 0), 50000, 180000, wave);
    ASSERT_NE(nullptr, object);
    std::snprintf(object->ple_Name, sizeof object->ple_Name, "%s", "Voice take 2.wav");
    // The colours the program gives a new object: the shipped skin's first pair.
    RECT fore{}, back{};
    ASSERT_TRUE(ReadSkinRectWithOffset("ARRANGEMENT_OBJECT", "OBJECT_FOREGROUND_COLOR_1", &fore, nullptr, false));
    ASSERT_TRUE(ReadSkinRectWithOffset("ARRANGEMENT_OBJECT", "OBJECT_BACKGROUND_COLOR_1", &back, nullptr, false));
    const COLORREF background = RGB(back.left, back.top, back.right);
    object->ple_FrameColor = RGB(fore.left, fore.top, fore.right);
    object->ple_Color = background;
    object->ple_Flags |= PLE_MUTED;
    if (selected) object->ple_Flags |= PLE_SELECTED;
    ASSERT_GT(RedrawProjektViews(movie, REDRAW_NO_MONITOR), 0);
    const QImage image = Pixels();
    // The object's picture between its frame and its title band, clear of the handles.
    const int x0 = XOf(movie, 50000) + 14, x1 = XOf(movie, 180000) - 14;
    const int y0 = TopOf(0) + 2, y1 = TopOf(0) + kTrackHeight - kTitleBandHeight - 2;
    std::map<COLORREF, int> counts;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) ++counts[At(image, x, y)];
    const COLORREF ground = background;
    EXPECT_GT(counts[ground], (x1 - x0) * 4) << "the object's ground shows around the wave";
    // The wave: the colour that covers the most of the picture besides its ground.
    COLORREF ink = ground;
    int inked = 0;
    for (const auto& [colour, n] : counts)
      if (colour != ground && n > inked) inked = n, ink = colour;
    EXPECT_GT(inked, (x1 - x0) * 4) << "the wave is drawn";
    EXPECT_GE(contrast(ink, ground), 3.0) << "the wave " << std::hex << ink << " on the ground " << ground;
  }
}

// The names of the emotion ranges stand on the ranges' own bars, so their ink
// must stand out from every bar colour a style gives (light blue, orange, the
// generator's greys).
TEST_F(DrawTest, AnEmotionRangesNameReadsOnItsOwnBar) {
  static const COLORREF kBars[] = {RGB(96, 168, 224), RGB(232, 120, 64), RGB(0x94, 0x9B, 0xA5), RGB(0xEC, 0xEF, 0xF5)};
  static COLORREF s_bar = 0;
  ProjektInfo* movie = ShownMovie(2);
  AddObject(Track(movie, 1), 0, 441000, NewSource(SF_TITLE, 441000));
  for (const auto& [position, name] : {std::pair{50000, "0"}, std::pair{300000, "-1"}}) {
    CursorPosition at{position, nullptr};
    MarkerListEntry* marker = NewCursorEntry(movie, MARKER_EMOTION, &at, nullptr);
    if (marker) std::snprintf(marker->mle_Name, sizeof marker->mle_Name, "%s", name);
  }
  for (const COLORREF bar : kBars) {
    s_bar = bar;
    const EmotionMarkerServices before = EmotionMarkerServiceSlot().Update([](EmotionMarkerServices& s) {
      s.markerColour = [](const MarkerListEntry*, ProjektInfo*, COLORREF* out) {
        *out = s_bar;
        return true;
      };
      s.emotionName = [](const char* text, int, char* out, int size) {
        if (std::strcmp(text, "0") != 0) return false;
        std::snprintf(out, static_cast<size_t>(size), "%s", "Action");
        return true;
      };
    });
    RedrawProjektViews(movie, 0);
    const QImage image = Pixels();
    EmotionMarkerServiceSlot().Exchange(before);
    const auto luminance = [](COLORREF c) {
      const auto lin = [](int v) {
        const double s = v / 255.0;
        return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
      };
      return 0.2126 * lin(GetRValue(c)) + 0.7152 * lin(GetGValue(c)) + 0.0722 * lin(GetBValue(c));
    };
    const int x0 = XOf(movie, 50000);
    double best = 1.0;
    int ink = 0, barRows = 0;
    for (int y = TopOf(0) - 60; y < TopOf(0); ++y) {
      if (y < 0 || At(image, x0 + 1, y) != bar) continue;
      ++barRows;
      for (int x = x0 + 2; x < x0 + 60; ++x) {
        const COLORREF c = At(image, x, y);
        if (c == bar) continue;
        ++ink;
        const double a = luminance(c) + 0.05, b = luminance(bar) + 0.05;
        best = std::max(best, a > b ? a / b : b / a);
      }
    }
    const std::string what = "bar " + std::to_string(GetRValue(bar)) + "," + std::to_string(GetGValue(bar)) + "," +
                             std::to_string(GetBValue(bar));
    EXPECT_GT(barRows, 8) << what;
    EXPECT_GT(ink, 20) << what << ": the name \"Action\" is drawn on the bar";
    EXPECT_GE(best, 4.5) << what << ": the name's ink against its bar";
  }
}

// Every kind of marker stands on the ruler's dark ground in the shipped skin:
// its flag and its name read there (4.5 : 1), not in the pure red that
// stands at 3.8 : 1.
TEST_F(DrawTest, EachKindOfMarkerReadsOnTheRulersGround) {
  ProjektInfo* movie = ShownMovie(2);
  view_->ground = RGB(34, 37, 42);
  AddObject(Track(movie, 1), 10000, 400000, NewSource(SF_TITLE, 441000));
  const auto luminance = [](COLORREF c) {
    const auto lin = [](int v) {
      const double s = v / 255.0;
      return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * lin(GetRValue(c)) + 0.7152 * lin(GetGValue(c)) + 0.0722 * lin(GetBValue(c));
  };
  const auto drawn = [&] {
    ::InvalidateRect(view_->GetSafeHwnd(), nullptr, TRUE);
    ::UpdateWindow(view_->GetSafeHwnd());
    RedrawProjektViews(movie, 0);
    return Pixels();
  };
  const QImage bare = drawn();
  const int x0 = XOf(movie, 220500);
  // The kinds the ruler shows (the general, cross-fade and smooth kinds draw nothing there).
  for (int32_t type : {MARKER_SCRIPT, MARKER_SCENE, MARKER_POSITION, MARKER_CHAPTER, MARKER_BPM_BAR, MARKER_COMM_START,
                       MARKER_PLAY, MARKER_BEAT, MARKER_HARMONY}) {
    CursorPosition at{220500, nullptr};
    MarkerListEntry* marker = NewCursorEntry(movie, type, &at, nullptr);
    ASSERT_NE(marker, nullptr) << type;
    std::snprintf(marker->mle_Name, sizeof marker->mle_Name, "%s", "Chapter 2");
    const QImage image = drawn();
    DeleteCursorEntry(movie, marker);
    // The marker's pixels: those that differ from the ruler without it.
    int ink = 0;
    double best = 1.0;
    for (int y = 0; y < TopOf(0); ++y)
      for (int x = x0 - 12; x < x0 + 80; ++x) {
        const COLORREF c = At(image, x, y), ground = At(bare, x, y);
        if (c == ground) continue;
        ++ink;
        const double a = luminance(c) + 0.05, b = luminance(ground) + 0.05;
        best = std::max(best, a > b ? a / b : b / a);
      }
    EXPECT_GT(ink, 6) << "type " << type << ": its flag is drawn";
    EXPECT_GE(best, 4.5) << "type " << type << ": its flag and name against the ruler";
  }
}

TEST_F(DrawTest, TracksAreNamedAfterTheFolderOfTheirFirstObject) {
  ProjektInfo* movie = ShownMovie(1);
  ProjektInfo* media = NewMovie(1);  // stands for the media project: only its folder counts
  SampleInfo* audio = NewSource(KIND_AUDIO, 1000);
  SampleInfo* midi = NewSource(SF_MIDI, 1000);
  struct Case {
    const char* name;
    const char* folder;  // nullptr: no object
    SampleInfo* source;
    const char* want;
  };
  const Case cases[] = {
      {"", "/home/me/Holiday 2026/", audio, "Holiday 2026"},
      {"My Holiday 2026 sounds", "/home/me/Holiday 2026", audio, "My Holiday 2026 sounds"},
      {"Old", "/home/me/Beach", audio, "Beach"},
      {"Old", "/home/me/A folder name longer than twenty", audio, "A folder name longer"},
      {"Old", "/home/me/Songs", midi, "Midi"},
      {"Old", nullptr, audio, ""},
  };
  SampleInfo* track = Track(movie, 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::strcpy(track->si_TrackName, c.name);
    PlayListEntry* object = nullptr;
    if (c.folder) {
      object = AddObject(track, 0, 1000, c.source);
      object->ple_SourceProjekt = media;
      std::strcpy(media->pi_DirName, c.folder);
    }
    RedrawProjektViews(movie, 0);
    EXPECT_STREQ(c.want, track->si_TrackName);
    if (object) {
      RemoveNode(&object->ple_MinNode, &track->si_PlayListEntries);
      object->ple_SourceProjekt = nullptr;
      UnLockSample(object->ple_SourceSample);
      FreePlayListEntry(object);
    }
  }
  track->si_Flags2 |= SI2_KEEP_NAME;
  std::strcpy(track->si_TrackName, "Kept");
  RedrawProjektViews(movie, 0);
  EXPECT_STREQ("Kept", track->si_TrackName);
}

TEST(ObjectDrawing, HandlesNeedRoomAndLabelsTellTheState) {
  PlayListEntry object{};
  object.ple_StartZeit = 0;
  object.ple_EndZeit = object.ple_TempEndZeit = 1000;
  struct Case {
    int32_t width;
    bool handles, menu;
  };
  for (const Case& c : {Case{11, false, false}, Case{24, false, true}, Case{25, true, false}, Case{60, true, true}}) {
    SCOPED_TRACE(c.width);
    SampleInfoView area{};
    area.siv_Width = c.width;
    area.siv_Height = 40;
    ObjectHandleLayout layout;
    GetObjectHandleLayout(&layout, &object, nullptr, &area, nullptr, nullptr);
    EXPECT_EQ(c.handles, IsRectPresent(layout.startHandle));
    EXPECT_EQ(c.handles, IsRectPresent(layout.endHandle));
    EXPECT_EQ(c.menu, IsRectPresent(layout.menuButton));
  }
  // Fade handles stand at the fade ends, 12 wide, over the top of the object.
  object.ple_TempStartOffset = 250;
  object.ple_TempEndOffset = 100;
  SampleInfoView area{};
  area.siv_Width = 100;
  area.siv_Height = 40;
  area.siv_EndSample = 1000;
  ObjectHandleLayout fades;
  GetObjectHandleLayout(&fades, &object, nullptr, &area, nullptr, nullptr);
  EXPECT_EQ(25, fades.fadeInHandle.left);
  EXPECT_EQ(37, fades.fadeInHandle.right);
  EXPECT_EQ(90, fades.fadeOutHandle.right);
  EXPECT_EQ(8, fades.fadeOutHandle.bottom);
  std::strcpy(object.ple_Name, "Drums");
  const int32_t saved = ProgramSettings.DrawModes[0].flags;
  ProgramSettings.DrawModes[0].flags = 0x2;  // label: the object's name
  ProjektInfo movie{};
  object.ple_Flags = PLE_MUTED;
  EXPECT_EQ("MUTE Drums", ComposeObjectLabel(&object, &movie));
  ProgramSettings.DrawModes[0].flags = saved;
}

TEST(DrawHelpers, BlendColorsAndFonts) {
  EXPECT_EQ(RGB(255, 153, 153), BlendColors(RGB(255, 0, 0), RGB(255, 255, 255), 40));
  EXPECT_EQ(RGB(1, 2, 3), BlendColors(RGB(1, 2, 3), RGB(200, 200, 200), 100));
  EXPECT_EQ(RGB(200, 200, 200), BlendColors(RGB(1, 2, 3), RGB(200, 200, 200), 0));
  LOGFONT font;
  FillLogFont(&font, "Tahoma", 12, 2);
  EXPECT_EQ(700, font.lfWeight);
  EXPECT_EQ(0, font.lfItalic);
  EXPECT_EQ(-12, font.lfHeight);
  FillLogFont(&font, "", 12, 1);
  EXPECT_EQ(500, font.lfWeight);
  EXPECT_EQ(1, font.lfItalic);
  EXPECT_STRNE("", font.lfFaceName);
}

}  // namespace
