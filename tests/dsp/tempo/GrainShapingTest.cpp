// Analysis windows, grain edge fades and the table of stretch processes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "dsp/tempo/GrainFades.h"
#include "dsp/tempo/StretchDiagnosticsRecorder.h"
#include "dsp/tempo/StretchProcesses.h"
#include "dsp/tempo/WindowFunctions.h"

namespace tempotest {
namespace {

// One window to compute; the size of `expected` is also the length asked for.
struct WindowCase {
  const char* name;
  int32_t type;
  // A periodic window divides its cycle by n and leaves out the closing zero, as in 0, 0.5, 1, 0.5
  // for n = 4. A symmetric one divides by n - 1 and ends on the value it began with.
  bool periodic;
  std::vector<float> expected;
};

TEST(StretchWindowTest, TableOfWindows) {
  const WindowCase cases[] = {
      {"triangular periodic 4", WINDOW_TRIANGULAR, true, {0.0f, 0.5f, 1.0f, 0.5f}},
      {"triangular symmetric 5", WINDOW_TRIANGULAR, false, {0.0f, 0.5f, 1.0f, 0.5f, 0.0f}},
      {"hann periodic 4", WINDOW_HANN, true, {0.0f, 0.5f, 1.0f, 0.5f}},
      {"rectangular 3", WINDOW_RECTANGULAR, true, {1.0f, 1.0f, 1.0f}},
      {"hamming symmetric 3", WINDOW_HAMMING, false, {0.08f, 1.0f, 0.08f}},
  };
  for (const WindowCase& c : cases) {
    // No window here takes the value -7, so an element left unwritten fails the comparison.
    std::vector<float> window(c.expected.size(), -7.0f);
    MakeWindowFunction(window.data(), static_cast<int32_t>(window.size()), c.type, c.periodic);
    for (size_t i = 0; i < window.size(); ++i) EXPECT_NEAR(window[i], c.expected[i], 1e-6) << c.name << " at " << i;
  }
}

TEST(StretchWindowTest, HannFollowsTheCosineLawAndBohmanIsSymmetric) {
  constexpr int32_t n = 64;
  std::vector<float> hann(n), bohman(n);
  MakeWindowFunction(hann.data(), n, WINDOW_HANN, true);
  for (int32_t i = 0; i < n; ++i) EXPECT_NEAR(hann[i], (1.0 - std::cos(2.0 * M_PI * i / n)) * 0.5, 1e-6);
  MakeWindowFunction(bohman.data(), n, WINDOW_BOHMAN, true);
  EXPECT_NEAR(bohman[0], 0.0, 1e-6);
  EXPECT_NEAR(bohman[n / 2], 1.0, 1e-6);
  // The periodic window is centred on n / 2 = 32, so 33 pairs with 31 and so on to 63 with 1;
  // index 0 has no partner.
  for (int32_t k = 1; k < n / 2; ++k) EXPECT_NEAR(bohman[n / 2 + k], bohman[n / 2 - k], 1e-5);
}

TEST(StretchWindowTest, UnknownTypeOrEmptyLengthWritesNothing) {
  std::vector<float> window(4, -7.0f);
  // Type 5 is none of the known windows. It and the lengths 0 and -3 must leave the buffer as it
  // was.
  MakeWindowFunction(window.data(), 4, 5, true);
  MakeWindowFunction(window.data(), 0, WINDOW_HANN, true);
  MakeWindowFunction(window.data(), -3, WINDOW_HANN, true);
  for (float v : window) EXPECT_EQ(v, -7.0f);
}

// Samples are interleaved, two to a frame, so frame t has its left sample at 2 * t.
std::vector<int16_t> FlatStereo(int32_t frames, int16_t value) { return std::vector<int16_t>(frames * 2, value); }

TEST(StretchGrainFadeTest, LinearStereoFadeInQuartersAndFadeOutClampsToGrainStart) {
  GrainFadeShape engine;
  std::vector<int16_t> grain = FlatStereo(8, 1000);
  // The gain of frame t is t / 4: the first frame is silent and frame 4 is the first at full
  // level.
  ApplyGrainFadesInt16(&engine, 8, grain.data(), 4, 0, 0, 0, 0);
  const int16_t expected[] = {0, 250, 500, 750, 1000, 1000, 1000, 1000};
  for (int32_t t = 0; t < 8; ++t) {
    EXPECT_EQ(grain[2 * t], expected[t]) << t;
    EXPECT_EQ(grain[2 * t + 1], expected[t]) << t;
  }
  // A fade-out as long as the grain, or longer, starts at frame 0.
  struct {
    float fadeOut;
    // The gain is the number of frames left divided by the fade length. With 4 it runs from 4/4 to
    // 1/4; with 9 it runs from 4/9 (444) to 1/9 (111), so a fade that is too long keeps its slope
    // and starts part of the way down.
    int16_t first, last;
  } const outs[] = {{4.0f, 1000, 250}, {9.0f, 444, 111}};
  for (const auto& c : outs) {
    std::vector<int16_t> out = FlatStereo(4, 1000);
    ApplyGrainFadesInt16(&engine, 4, out.data(), 0, c.fadeOut, 0, 0, 0);
    EXPECT_EQ(out[0], c.first) << c.fadeOut;
    EXPECT_EQ(out[6], c.last) << c.fadeOut;
  }
}

// The shaped gain is x * ((1 - x) * bend + 1): a straight line for bend 0 and x * (2 - x) for bend
// 1.
TEST(StretchGrainFadeTest, ShapedFadeBendsAndCarriesTheBendOn) {
  for (double bend : {0.0, 1.0}) {
    GrainFadeShape engine;
    engine.gfs_Shape = GRAIN_FADE_SHAPED;
    engine.gfs_FadeInShape = bend;
    std::vector<float> grain(16 * 2, 1.0f);
    ApplyGrainFadesFloat(&engine, 16, grain.data(), 8, 0, 0, 0);
    for (int32_t t = 0; t < 8; ++t) {
      const double x = t / 8.0;
      EXPECT_NEAR(grain[2 * t], bend == 0.0 ? x : x * (2.0 - x), 1e-6) << bend << " " << t;
    }
    std::vector<int16_t> grain16 = FlatStereo(16, 10000);
    GrainFadeShape engine16;
    engine16.gfs_Shape = GRAIN_FADE_SHAPED;
    engine16.gfs_FadeInShape = bend;
    ApplyGrainFadesInt16(&engine16, 16, grain16.data(), 8, 0, 0, 0, 0);
    // Frame 4 of 8 has x = 0.5, which gives 0.5 without a bend and 0.5 * 1.5 = 0.75 with bend 1.
    EXPECT_EQ(grain16[2 * 4], bend == 0.0 ? 5000 : 7500);
  }
  GrainFadeShape engine;
  engine.gfs_Shape = GRAIN_FADE_SHAPED;
  engine.gfs_FadeOutShape = 0.5;
  std::vector<int16_t> grain = FlatStereo(16, 10000);
  // After the fades the fade-out bend moves to the fade-in and is itself cleared, so the next
  // grain fades in with the bend this one faded out with. Calls on one shape therefore depend on
  // their order.
  ApplyGrainFadesInt16(&engine, 16, grain.data(), 4, 4, 0, 0, 0);
  EXPECT_DOUBLE_EQ(engine.gfs_FadeInShape, 0.5);
  EXPECT_DOUBLE_EQ(engine.gfs_FadeOutShape, 0.0);
  // The fade-out ran with the bend 0.5: frame 13 is i = 3, x = 0.75.
  EXPECT_EQ(grain[2 * 13], static_cast<int16_t>(10000 * 0.75 * (0.25 * 0.5 + 1.0)));
  // A trimmed end clears the fade-out bend before the fades.
  engine.gfs_FadeOutShape = 0.7;
  // The last argument marks the trimmed end. The 0.7 is cleared before it can be carried over, so
  // the fade-in bend ends at 0.
  ApplyGrainFadesInt16(&engine, 16, grain.data(), 4, 4, 0, 0, 1);
  EXPECT_DOUBLE_EQ(engine.gfs_FadeInShape, 0.0);
}

// The mono fade-out differs from the stereo one: it begins at 0.75 and reaches 0 on the last
// sample, mirroring the fade-in, where stereo begins at full level and ends at 0.25.
TEST(StretchGrainFadeTest, MonoFadesStepAGainAndFadesNeverPassTheGrain) {
  GrainFadeShape engine;
  engine.gfs_Shape = GRAIN_FADE_RAISED_COSINE;  // mono ignores the shape
  std::vector<int16_t> grain(8, 16384);
  ApplyGrainFadesInt16(&engine, 8, grain.data(), 4, 4, 1, 0, 0);
  const int16_t expected[] = {0, 4096, 8192, 12288, 12288, 8192, 4096, 0};
  for (int32_t t = 0; t < 8; ++t) EXPECT_EQ(grain[t], expected[t]) << t;
  // Fade lengths beyond the grain stay inside its samples (the guard values survive).
  std::vector<int16_t> guarded(2 * 4 + 4, 1000);
  // The buffer holds four stereo frames in samples 0 to 7 and guards in 8 to 11. It is not
  // refilled between shapes, since only the guards are compared.
  for (int32_t shape : {GRAIN_FADE_LINEAR, GRAIN_FADE_RAISED_COSINE, GRAIN_FADE_SHAPED}) {
    engine.gfs_Shape = shape;
    ApplyGrainFadesInt16(&engine, 4, guarded.data(), 50, 60, 0, 0, 0);
    for (int32_t k = 8; k < 12; ++k) EXPECT_EQ(guarded[k], 1000) << shape;
  }
}

// A process whose slot end and output data end are not known yet.
StretchProcess UnsetTemplate() {
  StretchProcess tmpl;
  tmpl.sp_SlotEnd = kStretchPositionUnset;
  tmpl.sp_OutputDataEnd = kStretchPositionUnset;
  return tmpl;
}

TEST(StretchProcessTableTest, FreeSlotSearchReportsTheLastAndRefusesBeyond) {
  StretchReports reports;
  StretchProcessTable table;
  StretchProcess tmpl = UnsetTemplate();
  InitStretchProcesses(&table, &tmpl);
  // The search only names a free slot; starting the process is what occupies it. These 39 starts
  // fill slots 0 to 38.
  for (int32_t i = 0; i < 39; ++i) StartStretchProcess(&table, FindFreeStretchProcess(&table), &tmpl);
  EXPECT_EQ(reports.Count("19 Prozesse reichen nicht"), 0);
  EXPECT_EQ(FindFreeStretchProcess(&table), 39);
  // The report comes when the last slot is handed out, while that slot can still be used. Once the
  // table is full the search returns kStretchNone without a report.
  EXPECT_EQ(reports.Count("19 Prozesse reichen nicht"), 1);
  StartStretchProcess(&table, 39, &tmpl);
  EXPECT_EQ(table.spt_Slots[39].sp_Sequence, 39);
  // Emptying the texts restarts the count, so the 2 expected below are the two refused starts
  // alone.
  reports.Texts().clear();
  EXPECT_EQ(FindFreeStretchProcess(&table), kStretchNone);
  EXPECT_TRUE(reports.Texts().empty());
  // A start with the search's -999 (or 40) is refused and touches nothing.
  const StretchProcessTable before = table;
  StartStretchProcess(&table, kStretchNone, &tmpl);
  StartStretchProcess(&table, kStretchProcessCount, &tmpl);
  EXPECT_EQ(reports.Count("19 Prozesse reichen nicht"), 2);
  EXPECT_EQ(table.spt_Sequence, before.spt_Sequence);
  EXPECT_EQ(table.spt_OutputDataEnd, before.spt_OutputDataEnd);
}

TEST(StretchProcessTableTest, DataEndIsMarkedOnce) {
  StretchProcessTable table;
  StretchProcess tmpl = UnsetTemplate();
  InitStretchProcesses(&table, &tmpl);
  StartStretchProcess(&table, 0, &tmpl);
  StartStretchProcess(&table, 1, &tmpl);
  // The output end is the source end times the ratio: 1000 * 2.0 = 2000. The later mark at 3000
  // changes neither value, as the first one holds.
  MarkStretchDataEnd(&table, 1000, 2.0);
  EXPECT_EQ(table.spt_Slots[0].sp_DataEnd, 1000);
  EXPECT_EQ(table.spt_Slots[1].sp_DataEnd, 1000);
  EXPECT_EQ(table.spt_Slots[2].sp_DataEnd, kStretchPositionUnset);  // not active
  EXPECT_EQ(GetTableDataEnd(&table), 2000);
  MarkStretchDataEnd(&table, 3000, 2.0);
  EXPECT_EQ(table.spt_Slots[0].sp_DataEnd, 1000);
  EXPECT_EQ(GetTableDataEnd(&table), 2000);
}

TEST(StretchProcessTableTest, ReadAheadEndOfSegmentsAndFlags) {
  StretchProcessTable table;
  StretchProcess tmpl = UnsetTemplate();
  tmpl.sp_SlotEnd = 500;
  InitStretchProcesses(&table, &tmpl);
  StartStretchProcess(&table, 0, &tmpl);
  // The template is changed between the two starts, so slot 0 keeps the default kind and only slot
  // 1 is a segment. Both end at 500.
  tmpl.sp_Kind = STRETCH_PROCESS_SEGMENT;
  StartStretchProcess(&table, 1, &tmpl);
  table.spt_Slots[0].sp_SourceReadPosition = 900;  // main process past its end stays
  // Past the slot end of 500, so this segment is ended, unlike the main process.
  table.spt_Slots[1].sp_SourceReadPosition = 600;
  table.spt_Slots[2].sp_SourceReadPosition = 5000;
  // Slot 2 was never started and is marked as not reading ahead; its 5000 doesn't count, and 900
  // stays the furthest read position.
  table.spt_Slots[2].sp_NoReadAhead = 1;
  // Slot 3 was never started either, yet its output position counts towards the furthest write
  // position.
  table.spt_Slots[3].sp_OutputPosition = 777;
  EXPECT_EQ(GetFurthestReadPosition(&table), 900);
  EXPECT_EQ(GetFurthestWritePosition(&table), 777);
  EndFinishedStretchProcesses(&table);
  EXPECT_EQ(table.spt_Slots[0].sp_Active, 1);
  EXPECT_EQ(table.spt_Slots[1].sp_Active, 0);
  EXPECT_EQ(AnyStretchProcessFlagged(&table), 0);
  table.spt_Slots[5].sp_EndMark = 1;
  table.spt_Slots[5].sp_Finished = 1;
  EXPECT_EQ(AnyStretchProcessFlagged(&table), 1);
  // With true the reset clears the finished flag and leaves a restart mark; with false no flag
  // remains set.
  ResetStretchProcesses(&table, true);
  EXPECT_EQ(table.spt_Slots[5].sp_Finished, 0);
  EXPECT_EQ(table.spt_Slots[5].sp_RestartMark, 1);
  ResetStretchProcesses(&table, false);
  EXPECT_EQ(AnyStretchProcessFlagged(&table), 0);
  // Clearing also drops the positions and the data end, so the furthest read position falls back
  // to 0.
  ClearStretchProcesses(&table);
  EXPECT_EQ(GetFurthestReadPosition(&table), 0);
  EXPECT_EQ(GetTableDataEnd(&table), kStretchPositionUnset);
}

}  // namespace
}  // namespace tempotest
