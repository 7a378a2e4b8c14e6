/*
 * Checks how positions are pulled onto musical, frame and field grids, the start of the range and
 * object borders, and that the grid functions allocate no memory. A per-thread allocation counter
 * comes first, fed by a replaced operator new or by a sanitizer's hook; the last test reads it.
 * The fixture installs the geometry services into global slots, so some tests ask the same
 * question directly and through the model's entry points. Many expected numbers follow from its
 * movie: a beat is 22050 samples, a bar 88200, a frame 1764, and ten pixels are 10000 samples.
 */
#include "arranger/geometry/Snapping.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <new>
#include <thread>
#include <vector>

#include "arranger/geometry/GeometryServices.h"
#include "arranger/geometry/ViewGeometry.h"
#include "model/objects/ArrangementFixture.h"
#include "model/objects/ObjectEditServices.h"
#include "model/services/ProjektSizeTempo.h"
#include "video/paint/ObjectPaintServices.h"

// Counts the allocations of the calling thread, for the snapping functions
// that playback's timer thread calls. The sanitizers bring their own
// allocator: there its allocation hook counts.
#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define JX_NO_COUNTING_NEW 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define JX_NO_COUNTING_NEW 1
#endif
#ifdef JX_NO_COUNTING_NEW
#include <sanitizer/allocator_interface.h>
#endif
namespace {
// One counter for each thread, so a thread measures only its own allocations and needs no lock.
thread_local long t_allocations = 0;
}
#ifdef JX_NO_COUNTING_NEW
namespace {
void CountAllocation(const volatile void*, size_t) { ++t_allocations; }
// The installer takes a pair of hooks. Releases are not counted, so this one has nothing to do.
void CountRelease(const volatile void*) {}
// Runs while static objects are set up, before the tests. The result is kept because a counter
// without its hook would stay at 0, which looks the same as no allocations.
const bool g_countingHook = __sanitizer_install_malloc_and_free_hooks(CountAllocation, CountRelease) != 0;
}  // namespace
#else
void* operator new(std::size_t size) {
  ++t_allocations;
  // malloc(0) may return null, which would look like a failure here, so an empty request asks for
  // one byte.
  if (void* memory = std::malloc(size ? size : 1)) return memory;
  throw std::bad_alloc();
}
// The memory comes from malloc above, so both forms of delete hand it to free.
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
#endif

namespace {

class SnappingTest : public ArrangementTest {
 protected:
  void SetUp() override {
    ArrangementTest::SetUp();
    // Read before the installation below puts other services in place; read later, TearDown would
    // put back the wrong ones.
    savedEdits_ = GetObjectEditServices();
    savedPaint_ = ObjectPaintServiceSlot().Get();
    savedGridFlags_ = InitialSettings.gridFlags;
    // These flags are merged with those of a SnapPosition call, so a leftover bit could switch off
    // a magnet.
    InitialSettings.gridFlags = 0;
    InstallArrangerGeometryServices();
  }
  void TearDown() override {
    InitialSettings.gridFlags = savedGridFlags_;
    ObjectPaintServiceSlot().Exchange(savedPaint_);
    SetObjectEditServices(savedEdits_);
    ArrangementTest::TearDown();
  }

  // 44100 Hz, 120 BPM, 4/4, 25 frames a second; the first track's view 0
  // shows [0, 441000) in 441 pixels (1000 samples a pixel).
  ProjektInfo* Movie() {
    ProjektInfo* movie = NewMovie(2);
    movie->pi_Periods = 44100;
    movie->pi_BPM = 120;
    movie->pi_BarMeasures[0] = movie->pi_BarMeasures[1] = 4;
    movie->pi_FrameRate = 25;
    movie->pi_Size = 441000;
    movie->pi_TimeFormat = TIMEFORMAT_BARS;
    movie->pi_RasterOn = 1;
    movie->pi_DrawMode = 0;
    for (SampleInfo* track : TracksOf(movie)) {
      SampleInfoView& view = track->si_View[0];
      view.siv_Left = 0;
      view.siv_Width = 441;
      view.siv_StartSample = 0;
      view.siv_EndSample = 441000;
    }
    return movie;
  }
  static const SampleInfoView* View(ProjektInfo* movie) { return &Track(movie, 0)->si_View[0]; }

  ObjectEditServices savedEdits_;
  ObjectPaintServices savedPaint_;
  int32_t savedGridFlags_ = 0;
};

// Mode 0 rounds down, 1 rounds up and 0.5 goes to the nearest. The 32-bit version does this on the
// distance from zero, so -2.5 in mode 1 gives -3, while the 64-bit version gives -2. Values
// outside the type's range end at its limits.
TEST(Rounding, ModesOnBothSidesOfZero) {
  struct Case {
    double value, mode;
    int32_t to32;
    int64_t to64;
  };
  const Case cases[] = {
      {2.5, 0, 2, 2},     {2.5, 1, 3, 3},     {2.5, 0.5, 3, 3},  {2.0, 1, 2, 2},
      {-2.5, 0, -2, -3},  {-2.5, 1, -3, -2},  {-2.5, 0.5, -3, -3},  // 64 bits: down is toward minus infinity
      {-2.0, 0, -2, -2},  {1e12, 0.5, INT32_MAX, 1000000000000}, {-1e12, 0.5, INT32_MIN, -1000000000000},
      {1e19, 0, INT32_MAX, INT64_MAX}, {-1e19, 0, INT32_MIN, INT64_MIN},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.value << " mode " << c.mode);
    EXPECT_EQ(c.to32, RoundDoubleToInt(c.value, c.mode));
    EXPECT_EQ(c.to64, RoundDoubleToInt64(c.value, c.mode));
  }
  EXPECT_DOUBLE_EQ(1500.0, RoundToGrid(1400, 500, 0.5));
  // Without a project the grid falls back to 88200 samples; 100000 rounded down lands on its first
  // line.
  EXPECT_EQ(88200, SnapToFourBeatGrid(100000, nullptr, 0));
  EXPECT_DOUBLE_EQ(88200.0, GetFourBeatLength(nullptr));
  // At 25 frames a second a frame lasts 40 ms: 70 ms are 1.75 frames, rounded up to 2. A rate of 0
  // has no period and gives 0.
  EXPECT_DOUBLE_EQ(80.0, RoundMsToFramePeriod(70, 25, 1));
  EXPECT_DOUBLE_EQ(0.0, RoundMsToFramePeriod(70, 0, 1));
}

// In 4/4 the length is 88200 / division with the fraction dropped: 16 gives 5512, from 5512.5.
// Divisions 0 and -1 use the movie's own pi_RasterDivision, here 8, and give 11025.
TEST_F(SnappingTest, RasterLengthsOfTheTempoCommands) {
  ProjektInfo* movie = Movie();
  movie->pi_RasterDivision = 8;
  struct Case {
    int32_t division, length;
  };
  for (const Case& c : {Case{1, 88200}, Case{2, 44100}, Case{4, 22050}, Case{6, 14700}, Case{8, 11025},
                        Case{12, 7350}, Case{16, 5512}, Case{0, 11025}, Case{-1, 11025}}) {
    SCOPED_TRACE(c.division);
    EXPECT_EQ(c.length, GetRasterLengthInSamples(movie, c.division));
  }
  movie->pi_BarMeasures[0] = 3;  // 3/4: bars are three beats, beats stay
  EXPECT_EQ(66150, GetRasterLengthInSamples(movie, 1));
  EXPECT_EQ(22050, GetRasterLengthInSamples(movie, 4));
  // Now the movie's own division is 0 too, so -1 finds nothing to fall back on. The length becomes
  // 1 sample, as it does without a tempo or a project.
  movie->pi_RasterDivision = 0;
  EXPECT_EQ(1, GetRasterLengthInSamples(movie, -1));
  movie->pi_BPM = 0;
  EXPECT_EQ(1, GetRasterLengthInSamples(movie, 4));
  EXPECT_EQ(1, GetRasterLengthInSamples(nullptr, 4));
  // The model reaches it through the views.
  movie->pi_BPM = 120;
  movie->pi_RasterDivision = 4;
  EXPECT_EQ(22050, views::RasterLengthInSamples(movie, -1).value_or(0));
}

// Rounding up, the rounded functions treat a position one sample past a line as still on it: 1765
// gives 1764, and only 1766 goes on to 3528. The field grid does the same at 883.
TEST_F(SnappingTest, FrameAndFieldGrids) {
  ProjektInfo* movie = Movie();
  // Through the model's entry, as its edits call it.
  EXPECT_EQ(1764, SnapToFrameGridRounded(movie, 1765, 1.0));
  EXPECT_EQ(1764, SnapToFrameGridRounded(movie, 1764, 1.0));
  EXPECT_EQ(3528, SnapToFrameGridRounded(movie, 1766, 1.0));
  EXPECT_EQ(1764, SnapToFrameGridRounded(movie, 2000, 0.5));
  // Next and previous are strict: from the boundary 1764 they go to 3528 and to 0.
  EXPECT_EQ(3528, GetNextFrameBoundary(movie, 1764));
  EXPECT_EQ(1764, GetNextFrameBoundary(movie, 1000));
  EXPECT_EQ(0, GetPreviousFrameBoundary(movie, 1764));
  EXPECT_EQ(1764, GetPreviousFrameBoundary(movie, 2000));
  EXPECT_EQ(882, SnapToFieldGrid(movie, 900, 0.5));
  EXPECT_EQ(882, SnapToFieldGrid(movie, 883, 1.0));
  // A fractional frame: the first whole sample of a frame maps to itself.
  movie->pi_FrameRate = 30000.0 / 1001.0;  // 1471.47 samples
  // The first line lies at 1471.47, so its first whole sample, 1472, is already past it. Without
  // the one-sample allowance, rounding up would move 1472 to the second line, 2942.94, stored as
  // 2943.
  EXPECT_EQ(1472, SnapToFrameGridRounded(movie, 1472, 1.0));
  EXPECT_EQ(1472, SnapToFrameGridRounded(movie, 1000, 1.0));
  EXPECT_EQ(2943, SnapToFrameGridRounded(movie, 1473, 1.0));
  EXPECT_DOUBLE_EQ(1471.47, std::round(SnapToFrameGrid(movie, 1000, 1.0) * 100) / 100);
  // No rates: the position stays.
  EXPECT_DOUBLE_EQ(1000.0, SnapSampleToFrameGrid(0, 1000, 25, 1));
}

// The pull works on both sides and needs less than 10 pixels. Object borders are turned off
// because the movie's start counts as one and could pull 1000 to 0.
TEST_F(SnappingTest, RangeStartPullsWithinTenPixels) {
  ProjektInfo* movie = Movie();
  movie->pi_RasterKind = 1;
  movie->pi_RangeInfo.ri_Left = 10000;
  struct Case {
    uint32_t rasterOn, flags;
    double position, want;
  };
  const Case cases[] = {
      {1, SNAP_NO_OBJECT_BORDERS, 19000, 10000},  // 9 pixels away
      {1, SNAP_NO_OBJECT_BORDERS, 1000, 10000},
      {1, SNAP_NO_OBJECT_BORDERS, 20000, 20000},  // 10 pixels: not
      {1, SNAP_NO_OBJECT_BORDERS | SNAP_NO_RANGE_LEFT, 19000, 19000},
      {0, SNAP_NO_OBJECT_BORDERS, 19000, 19000},  // raster off: nothing snaps
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.position << " flags " << c.flags);
    movie->pi_RasterOn = c.rasterOn;
    EXPECT_DOUBLE_EQ(c.want, SnapPosition(movie, View(movie), c.position, 0.5, c.flags));
  }
  EXPECT_DOUBLE_EQ(19000, SnapPosition(movie, nullptr, 19000, 0.5, SNAP_NO_OBJECT_BORDERS)) << "no view: nothing is near";
  InitialSettings.gridFlags = SNAP_NO_RANGE_LEFT;  // the program's setting joins in
  EXPECT_DOUBLE_EQ(19000, SnapPosition(movie, View(movie), 19000, 0.5, SNAP_NO_OBJECT_BORDERS));
}

TEST_F(SnappingTest, RasterLinesPullOnlyWhenNear) {
  ProjektInfo* movie = Movie();
  movie->pi_RasterKind = 2;
  movie->pi_RasterLength = 24000;  // 24 pixels
  // Leaves just the raster at work. SNAP_KEEP_RASTER is needed for that: without it, switching off
  // both magnets silences the raster as well, as the last two cases show.
  const uint32_t off = SNAP_NO_RANGE_LEFT | SNAP_NO_OBJECT_BORDERS | SNAP_KEEP_RASTER;
  struct Case {
    uint32_t flags;
    double position, mode, want;
  };
  // The mode first picks one line, and only that line is tested for nearness. 26000 in mode 1
  // picks 48000, 22 pixels off, and stays, although 24000 is just 2 pixels away.
  const Case cases[] = {
      {off, 30000, 0.5, 24000},   // 6 pixels from its line
      {off, 36000, 0.5, 36000},   // rounds to 48000, 12 pixels away: stays
      {off, 36000, 0.0, 36000},   // down to 24000: 12 pixels away
      {off, 26000, 1.0, 26000},   // up to 48000: too far
      {off, 47000, 1.0, 48000},
      {off | SNAP_RASTER_NO_DISTANCE, 36000, 0.5, 48000},  // at any distance
      {SNAP_NO_RANGE_LEFT | SNAP_NO_OBJECT_BORDERS, 30000, 0.5, 30000},  // both magnets off: no raster either
      {SNAP_NO_RANGE_LEFT | SNAP_NO_OBJECT_BORDERS | SNAP_RASTER_NO_DISTANCE, 36000, 0.5, 36000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.position << " mode " << c.mode << " flags " << c.flags);
    EXPECT_DOUBLE_EQ(c.want, SnapPosition(movie, View(movie), c.position, c.mode, c.flags));
  }
  movie->pi_RasterFloat = 5000;  // the raster's origin
  EXPECT_DOUBLE_EQ(29000, SnapPosition(movie, View(movie), 30000, 0.5, off));
  // Time format 3 snaps to frames, without a pixel test.
  movie->pi_TimeFormat = TIMEFORMAT_SMPTE;
  // Frames count from 0, although the raster's origin is still 5000. SnapPosition takes 1765 up to
  // 3528; SnapPositionRounded has the one-sample allowance and gives 1764.
  EXPECT_DOUBLE_EQ(3528, SnapPosition(movie, View(movie), 1765, 1.0, off));
  EXPECT_EQ(1764, SnapPositionRounded(movie, View(movie), 1765, 1.0, off));
}

TEST_F(SnappingTest, ObjectBordersPullUnlessSelected) {
  ProjektInfo* movie = Movie();
  movie->pi_RasterKind = 1;
  SampleInfo* source = NewSource(KIND_AUDIO, 100000);
  // The object lies on the second track and the view belongs to the first, so borders on other
  // tracks pull too.
  PlayListEntry* object = AddObject(Track(movie, 1), 50000, 80000, source);
  const uint32_t noRange = SNAP_NO_RANGE_LEFT;
  EXPECT_DOUBLE_EQ(50000, SnapPosition(movie, View(movie), 52000, 0.5, noRange));
  EXPECT_DOUBLE_EQ(80000, SnapPosition(movie, View(movie), 71000, 0.5, noRange));
  EXPECT_DOUBLE_EQ(65000, SnapPosition(movie, View(movie), 65000, 0.5, noRange)) << "15 pixels from each";
  EXPECT_DOUBLE_EQ(0, SnapPosition(movie, View(movie), 4000, 0.5, noRange)) << "the movie's start is a border";
  object->ple_Flags |= PLE_SELECTED;
  EXPECT_DOUBLE_EQ(52000, SnapPosition(movie, View(movie), 52000, 0.5, noRange)) << "the dragged object itself";
  EXPECT_DOUBLE_EQ(50000, SnapPosition(movie, View(movie), 52000, 0.5, noRange | SNAP_SELECTED_COUNT));
  // The editing snap of the object edits goes through the active view.
  EXPECT_EQ(50000, GetObjectEditServices().snapPositionRounded(movie, 52000, 0.5, SNAP_SELECTED_COUNT | noRange));
}

TEST_F(SnappingTest, SamplesPerFrameOfTheActiveView) {
  ProjektInfo* movie = Movie();
  movie->pi_RasterKind = 1;  // a new movie snaps to objects
  EXPECT_DOUBLE_EQ(100.0, GetSamplesPerFrame(movie));
  movie->pi_RasterKind = 2;
  EXPECT_DOUBLE_EQ(1764.0, GetSamplesPerFrame(movie));
  EXPECT_EQ(TIMEFORMAT_BARS, movie->pi_TimeFormat) << "the project is left as it was";
  EXPECT_DOUBLE_EQ(1764.0, views::SamplesPerFrame(movie).value_or(0));
  EXPECT_DOUBLE_EQ(1764.0, GetSamplesPerFrame(nullptr));
}

TEST_F(SnappingTest, GridsOnManyThreadsAllocateNothing) {
  ProjektInfo* movie = Movie();
  movie->pi_FrameRate = 30000.0 / 1001.0;
  std::atomic<long> allocations{0};
  std::atomic<int64_t> sum{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&, t] {
      // Taken inside the thread, so what starting the threads and filling the vector allocates
      // stays out of the count.
      const long before = t_allocations;
      int64_t local = 0;
      for (int32_t i = 0; i < 20000; ++i) {
        const int32_t position = i * 37 + t;
        local += SnapToFrameGridRounded(movie, position, 1.0) + SnapToFieldGrid(movie, position, 0.5) +
                 GetNextFrameBoundary(movie, position) + GetRasterLengthInSamples(movie, 4) +
                 SnapToFourBeatGrid(position, movie, 0.5) + RoundToGridInt(position, 1471.47, 0);
      }
      allocations += t_allocations - before;
      sum += local;
    });
  // The threads use this test's locals by reference, so they must end before the totals are read.
  for (std::thread& thread : threads) thread.join();
#ifdef JX_NO_COUNTING_NEW
  ASSERT_TRUE(g_countingHook);
#endif
  EXPECT_EQ(0, allocations.load());
  EXPECT_GT(sum.load(), 0);
}

}  // namespace
