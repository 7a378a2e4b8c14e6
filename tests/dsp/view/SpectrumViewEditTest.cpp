// The spectrum view's scale and editing: bins, columns, levels and gains map
// back and forth, the zoom steps and the gain axis give their figures, and a
// stroke drawn with the mouse over the view changes the bins under the
// stroke's columns and no others.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <set>
#include <vector>

#include "dsp/view/SpectrumViewStage.h"
#include "dsp/view/ViewGeometry.h"

namespace {

using viewtest::ViewEngine;
using viewtest::ViewStage;

struct AxisCase {
  int32_t N;
  int16_t axis;
  int16_t zoom;
  float scroll;
};

class SpectrumViewRoundTrip : public ::testing::TestWithParam<AxisCase> {};

TEST_P(SpectrumViewRoundTrip, BinsColumnsAndBinsAgain) {
  const AxisCase k = GetParam();
  ViewEngine view(k.N);
  SpectrumViewRecords& v = view.View();
  v.effect.Freq_lin_vs_log = k.axis;
  v.effect.ZoomX = k.zoom;
  v.effect.ScrollX = k.scroll;
  view.engine.ComputeSpectrumScale();
  const SpectrumScale& c = v.scale;
  const ViewRect16& r = v.layout.main;
  const double W = r.right - r.left;
  // Every column shows a bin whose own column is that column.
  for (int32_t x = r.left; x <= r.right; ++x) {
    const double bin = view::BinAtColumn(c, k.axis, r.left, W, k.N, x);
    EXPECT_NEAR(view::ColumnOfBin(c, k.axis, r.left, W, k.N, bin), x, 1e-3) << "column " << x;
  }
  // Every bin of the span lies at a column that shows it again.
  for (double b = std::max(1.0f, c.StartBin); b <= c.EndBin; b += (c.EndBin - c.StartBin) / 97.0) {
    const double x = view::ColumnOfBin(c, k.axis, r.left, W, k.N, b);
    EXPECT_NEAR(view::BinAtColumn(c, k.axis, r.left, W, k.N, x), b, 1e-6 * k.N) << "bin " << b;
  }
  // Levels and gains go to heights and back.
  for (double y = r.top; y <= r.bottom; y += 7) {
    EXPECT_NEAR(view.engine.LevelToViewY(static_cast<float>(view::LevelAtY(c, 2, r, y)), true), y, 1e-2);
    view.engine.ComputeGainAxis();
    EXPECT_NEAR(view::GainToY(c, view::GainAtY(c, y)), y, 1e-3);
  }
}

INSTANTIATE_TEST_SUITE_P(Axes, SpectrumViewRoundTrip,
                         ::testing::Values(AxisCase{1024, 1, 0, 0}, AxisCase{2048, 1, 0, 0}, AxisCase{8192, 1, 0, 0},
                                           AxisCase{8192, 1, 600, 300}, AxisCase{1024, 2, 1, 0},
                                           AxisCase{2048, 2, 1, 0}, AxisCase{8192, 2, 1, 0},
                                           AxisCase{8192, 2, 200, 500}));

TEST(SpectrumViewScale, LinearAndLogarithmicSpans) {
  ViewEngine view(2048);
  SpectrumViewRecords& v = view.View();
  view.engine.ComputeSpectrumScale();
  EXPECT_FLOAT_EQ(v.scale.BinsShown, 1024.0f);
  EXPECT_FLOAT_EQ(v.scale.FirstBin, 0.0f);
  EXPECT_FLOAT_EQ(v.scale.EndBin, 1024.0f);
  v.effect.ZoomX = 1000;
  v.effect.ScrollX = 1000.0f;
  view.engine.ComputeSpectrumScale();
  EXPECT_FLOAT_EQ(v.scale.ZoomPercent, 95.0f);
  EXPECT_NEAR(v.scale.BinsShown, 0.05 * 1024, 1e-3);
  EXPECT_NEAR(v.scale.EndBin, 1024.0, 1e-3);  // the top 5 % of the bins
  v.effect.Freq_lin_vs_log = 2;
  v.effect.ZoomX = 0;
  view.engine.ComputeSpectrumScale();
  EXPECT_EQ(v.effect.ZoomX, 1);  // stored back before the logarithm
  EXPECT_FLOAT_EQ(v.scale.FirstBin, 1.0f);
  EXPECT_FLOAT_EQ(v.scale.EndBin, 1024.0f);
  const ViewRect16& r = v.layout.main;
  EXPECT_NEAR(view::BinAtColumn(v.scale, 2, r.left, r.right - r.left, 2048, (r.left + r.right) / 2.0), 32.0, 1e-3);
}

TEST(SpectrumViewScale, ZoomStepsToZoomX) {
  struct Case {
    int16_t axis;
    float factor;
    int16_t zoomX;
  };
  for (const Case& k : {Case{1, 10, 1000}, Case{2, 10, 1000}, Case{2, 0, 0}, Case{1, 3, 300}, Case{2, 3, 8},
                        Case{1, 2000, 1000}, Case{1, -4, 0}, Case{2, 1, 2}}) {
    ViewEngine view(1024);
    view.View().effect.Freq_lin_vs_log = k.axis;
    view.View().scale.ZoomFactor = k.factor;
    view.engine.ApplyEffectZoomFactor();
    EXPECT_EQ(view.View().effect.ZoomX, k.zoomX) << "axis " << k.axis << " factor " << k.factor;
  }
}

TEST(SpectrumViewScale, GainAxisSnapsTheNearestLineToTheTop) {
  struct Case {
    int16_t top, bottom, max, min;
    float zeroY, pixelsPerDb;
  };
  for (const Case& k : {Case{0, 181, 10, -10, 90, 9}, Case{0, 180, 6, -12, 60, 10}, Case{30, 211, 10, -10, 120, 9}}) {
    ViewEngine view(1024, ViewRect16{10, k.top, 300, k.bottom});
    view.View().effect.Max_Range = k.max;
    view.View().effect.Min_Range = k.min;
    view.View().layout.GainDivisions = 8;
    view.engine.ComputeGainAxis();
    EXPECT_FLOAT_EQ(view.View().scale.GainZeroY, k.zeroY);
    EXPECT_FLOAT_EQ(view.View().scale.GainPixelsPerDb, k.pixelsPerDb);
  }
}

TEST(SpectrumViewScale, ClassicViewBottomShowsTheLowerLimitPlusTwo) {
  ViewEngine view(2048);
  SpectrumViewRecords& v = view.View();
  v.classic.Resolution = 2048;
  v.classic.Freq_lin_vs_log = 1;
  v.classic.dB_lin_vs_log = 2;
  const int32_t rect[4] = {10, 20, 310, 220};
  view.engine.SetClassicViewRect(rect);
  view.engine.ComputeClassicViewScale();
  EXPECT_EQ(v.classic.ZoomX, 2);
  EXPECT_NEAR(view.engine.LevelToY(12.0f), 220.0, 1e-3);  // "SpektrMin" 10 + 2
  EXPECT_FLOAT_EQ(view.engine.LevelToY(0.0f), 220.0f);
  EXPECT_FLOAT_EQ(view.engine.LevelToY(1e9f), 20.0f);  // held inside the view
  EXPECT_FLOAT_EQ(v.scale.BinsShown, 1024.0f);
}

// The stroke's columns and the bins they stand for, as the editor maps them.
std::set<int32_t> BinsUnderColumns(ViewEngine& view, int32_t from, int32_t to) {
  SpectrumViewRecords& v = view.View();
  view.engine.ComputeSpectrumScale();
  const ViewRect16& r = v.layout.main;
  std::set<int32_t> bins;
  for (int32_t x = from; x <= to; ++x)
    for (double b = x; b < x + 1; b += 0.01) {
      const double bin = view::BinAtColumn(v.scale, v.effect.Freq_lin_vs_log, r.left, r.right - r.left,
                                           v.draw.FftSize, b);
      bins.insert(static_cast<int32_t>(bin));
    }
  return bins;
}

struct StrokeCase {
  const char* name;
  int16_t axis;
  int32_t N;
};

class SpectrumViewStroke : public ::testing::TestWithParam<StrokeCase> {};

// A drag across the view in gain mode: the bins under the dragged columns get
// the gains of the heights drawn, every other bin keeps its gain of 1.
TEST_P(SpectrumViewStroke, EditsTheBinsUnderTheStrokeAndNoOthers) {
  const StrokeCase k = GetParam();
  ViewEngine view(k.N);
  view.View().effect.Freq_lin_vs_log = k.axis;
  ViewStage stage(&view, 480, 250);
  stage.Stroke({{150, 60}, {160, 70}, {175, 80}, {200, 100}});
  EXPECT_GT(stage.partialRedraws, 0);
  // The press itself records nothing: the first move's column starts the curve.
  const std::set<int32_t> touched = BinsUnderColumns(view, 160, 200);
  const float* gains = view.Gains();
  view.engine.ComputeGainAxis();
  const SpectrumScale& c = view.View().scale;
  int32_t changed = 0;
  for (int32_t bin = 0; bin <= k.N / 2; ++bin) {
    if (touched.count(bin)) {
      // Between the gains of the stroke's lowest and highest points.
      EXPECT_LE(gains[bin], view::GainAtY(c, 59.0) * 1.0001) << bin;
      EXPECT_GE(gains[bin], view::GainAtY(c, 101.0) * 0.9999) << bin;
      changed += gains[bin] != 1.0f;
    } else {
      EXPECT_EQ(gains[bin], 1.0f) << "bin " << bin << " is not under the stroke";
    }
  }
  EXPECT_GT(changed, 0);
  EXPECT_EQ(view.View().draw.CurveEdited, 1);
  // The target follows the reference times the gain.
  const int32_t middle = *std::next(touched.begin(), static_cast<long>(touched.size() / 2));
  EXPECT_NEAR(view.View().draw.TargetCurve1[middle], view.reference[middle] * gains[middle],
              1e-3 * view.reference[middle]);
}

INSTANTIATE_TEST_SUITE_P(Axes, SpectrumViewStroke,
                         ::testing::Values(StrokeCase{"Linear1024", 1, 1024}, StrokeCase{"Linear2048", 1, 2048},
                                           StrokeCase{"Log2048", 2, 2048}),
                         [](const auto& info) { return std::string(info.param.name); });

// A click without moving changes the bins under the clicked column only, to
// the gain of the clicked height.
TEST(SpectrumViewStrokeEdges, AClickEditsItsColumnOnly) {
  ViewEngine view(2048);
  ViewStage stage(&view, 480, 250);
  stage.Stroke({{120, 91}});
  const std::set<int32_t> touched = BinsUnderColumns(view, 120, 120);
  const float* gains = view.Gains();
  for (int32_t bin = 0; bin <= 1024; ++bin) {
    if (touched.count(bin))
      EXPECT_NEAR(gains[bin], 1.0, 0.2) << bin;  // 91 is the 0 dB line; the slope 1 adds up to a pixel
    else
      EXPECT_EQ(gains[bin], 1.0f) << bin;
  }
  view.engine.ComputeGainAxis();
  EXPECT_FLOAT_EQ(view.View().scale.GainZeroY, 91.0f);
}

// Points on the view's edge or outside it are not recorded.
TEST(SpectrumViewStrokeEdges, PointsOnTheEdgeAreNotRecorded) {
  ViewEngine view(2048);
  ViewStage stage(&view, 480, 250);
  const ViewRect16 r = view.View().layout.main;
  stage.Stroke({{r.left, 100}, {r.left - 5, 100}});
  stage.Stroke({{200, r.top}, {210, r.top}});
  stage.Stroke({{300, r.bottom}, {300, r.bottom + 3}});
  const float* gains = view.Gains();
  for (int32_t bin = 0; bin <= 1024; ++bin) ASSERT_EQ(gains[bin], 1.0f) << bin;
  EXPECT_EQ(view.View().draw.CurveEdited, 0);
}

// Target mode: a reference below the threshold keeps its target equal to it
// and its gain at 1; above it, the target is the level drawn.
TEST(SpectrumViewStrokeEdges, TargetModeKeepsQuietBinsAtTheirReference) {
  ViewEngine view(2048);
  SpectrumViewRecords& v = view.View();
  v.effect.Edit_Mode = 3;
  v.effect.Threshold = -60;  // 10^3 = 1000
  float* analysis = view.engine.m_pParams->GetSpectralBuffer(13, 1025);
  ASSERT_NE(analysis, nullptr);
  for (int32_t i = 0; i <= 1024; ++i) analysis[i] = i % 2 ? 500.0f : 4000.0f;
  ViewStage stage(&view, 480, 250);
  stage.Stroke({{240, 100}, {245, 100}, {260, 100}});
  view.engine.ComputeSpectrumScale();
  const double drawn = view::LevelAtY(v.scale, 2, v.layout.main, 100.0);
  int32_t loud = 0;
  for (int32_t bin : BinsUnderColumns(view, 246, 259)) {
    if (analysis[bin] < 1000.0f) {
      EXPECT_EQ(v.draw.TargetCurve1[bin], analysis[bin]) << bin;
      EXPECT_EQ(view.Gains()[bin], 1.0f) << bin;
    } else {
      EXPECT_NEAR(v.draw.TargetCurve1[bin], drawn, drawn * 1e-4) << bin;
      EXPECT_NEAR(view.Gains()[bin], drawn / 4000.0, 1e-4) << bin;
      ++loud;
    }
  }
  EXPECT_GT(loud, 0);
}

// A fast move from column 10 to 20 fills 20 down to 11 on the line between
// the points; column 10 keeps its value, or takes column 9's when it is 0.
TEST(SpectrumViewStrokeEdges, AFastMoveFillsTheSkippedColumns) {
  for (float tenth : {0.0f, 55.0f}) {
    ViewEngine view(1024, ViewRect16{2, 2, 400, 200});
    SpectrumViewRecords& v = view.View();
    v.mouse.ButtonDown = 1;
    view.engine.ClearStroke();
    v.scale.Stroke[9] = 44.0f;
    v.scale.Stroke[10] = tenth;
    v.draw.Dragging = 1;
    v.draw.LastStrokeX = 10;
    v.draw.LastStrokeY = 40;
    view.engine.ExtendCurveStroke(nullptr, 60, 20);
    for (int32_t i = 11; i <= 20; ++i) EXPECT_FLOAT_EQ(v.scale.Stroke[i], 60.0f + 2.0f * (i - 20)) << i;
    EXPECT_FLOAT_EQ(v.scale.Stroke[10], tenth == 0.0f ? 44.0f : tenth);
    EXPECT_EQ(v.draw.SegmentStartX, 10);
    EXPECT_EQ(v.draw.SegmentEndX, 20);
    EXPECT_EQ(v.draw.LastStrokeX, 20);
  }
}

}  // namespace
