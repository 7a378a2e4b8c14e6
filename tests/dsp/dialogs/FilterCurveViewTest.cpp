// The spectral filter dialog's curve view: its axes, strokes drawn with the
// mouse in a window that drives it as the dialog does, the curve operations,
// and a drawn curve filtering noise offline.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdint>
#include <random>
#include <vector>

#include "../oldoffline/OfflineFilterFixture.h"
#include "dsp/oldoffline/FilterCurveView.h"
#include "dsp/oldoffline/OfflineFilter.h"
#include "dsp/oldoffline/OfflineFilterCurves.h"
#include "dsp/oldoffline/SpectralFilterPresets.h"
#include "platform/ui/Input.h"
#include "platform/ui/UiTest.h"
#include "platform/ui/User.h"

namespace {

// SetUp's range of 30 to -114 spans 144 dB, the height 164 - 20, so the tests read levels straight
// from pixels: 0 dB is at y 20 + 30 = 50, y 44 is +6 dB and y 68 is -18 dB.
constexpr RECT kGraph{20, 20, 420, 164};  // H 144: +30 dB .. -114 dB at 1 pixel per dB

// A window that hands its mouse to the view as the dialog does.
class CurveWindow {
 public:
  CurveWindow() {
    WNDCLASS wc{};
    wc.lpfnWndProc = &CurveWindow::Proc;
    wc.lpszClassName = "JxFilterCurveWindow";
    RegisterClass(&wc);
    hwnd = CreateWindowEx(0, "JxFilterCurveWindow", "Curves", WS_POPUP | WS_VISIBLE, 50, 50, 440, 190, nullptr,
                          nullptr, nullptr, nullptr);
    JxPumpMessages();
  }
  ~CurveWindow() {
    DestroyWindow(hwnd);
    JxPumpMessages();
  }
  POINT Screen(POINT p) const {
    ClientToScreen(hwnd, &p);
    return p;
  }
  // Needs at least one point. The queue is emptied after each move, since Windows may merge
  // waiting mouse moves into one and the view would then miss points of the stroke.
  void Stroke(const std::vector<POINT>& points) {
    JxInputMouseMove(Screen(points[0]));
    JxInputMouseButton(Screen(points[0]), VK_LBUTTON, true);
    JxPumpMessages();
    for (const POINT& p : points) {
      JxInputMouseMove(Screen(p));
      JxPumpMessages();
    }
    JxInputMouseButton(Screen(points.back()), VK_LBUTTON, false);
    JxPumpMessages();
  }
  HWND hwnd = nullptr;

 private:
  static LRESULT Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // The halves of lParam are signed: a captured drag left of or above the window gives small
    // negative coordinates, not ones near 65535.
    const int32_t x = static_cast<int16_t>(LOWORD(lParam)), y = static_cast<int16_t>(HIWORD(lParam));
    switch (message) {
      case WM_LBUTTONDOWN: BeginCurveStroke(hwnd, y, x); return 0;
      case WM_MOUSEMOVE: MoveCurveStroke(hwnd, y, x); return 0;
      case WM_LBUTTONUP: EndCurveStroke(hwnd); return 0;
      case WM_PAINT: {
        PAINTSTRUCT ps;
        // BeginPaint validates the window even though nothing is drawn through its DC; without it
        // WM_PAINT would keep coming and the pumping would not end.
        BeginPaint(hwnd, &ps);
        EndPaint(hwnd, &ps);
        DrawFilterView(kGraph.left, kGraph.right, hwnd, OfflineFilterSettings().Resolution, 1);
        return 0;
      }
      default: return DefWindowProc(hwnd, message, wParam, lParam);
    }
  }
};

class FilterCurveView : public offlinetest::OfflineFilterTest {
 protected:
  void SetUp() override {
    offlinetest::OfflineFilterTest::SetUp();
    SpectralFilterParams& p = OfflineFilterSettings();
    p.Freq_lin_vs_log = 1;
    p.Zoomx = 0;
    p.Scrollx = 0.0f;
    p.Max_Range = 30;
    p.Min_Range = -114;
    p.zoomyfilter = 0.0f;
    p.Edit_Mode = 2;
    p.Mode = 1;
    PrepareAt(1024);
    FilterCurveStore& c = OfflineFilterCurves();
    // A flat spectrum of 1000 makes expected outputs simple, 1000 times the gain. The recompute
    // below brings Result into line with the new Base.
    for (FilterCurveSet& s : c.sets) std::fill(s.Base.begin(), s.Base.end(), 1000.0f);
    RecomputeFilterCurves();
    c.AnalysisMin = 1.0f;
    c.AnalysisMax = 100000.0f;
    InitFilterViewGeometry(kGraph);
  }
  void TearDown() override {
    DeleteFilterViewPens();
    // The view state outlives the fixture, so a zoom step or pressed button left by one test would
    // reach the next.
    OfflineFilterView() = FilterViewState{};
    offlinetest::OfflineFilterTest::TearDown();
  }
  std::vector<float>& Gain() { return OfflineFilterCurves().sets[0].Gain; }
};

TEST_F(FilterCurveView, TheGainAxisRunsFromTheTopRangeToTheBottomAndZoomsAboutZeroDb) {
  ComputeGainAxis();
  EXPECT_FLOAT_EQ(OfflineFilterView().ZeroDbY, 50.0f);
  EXPECT_FLOAT_EQ(OfflineFilterView().PixelsPerDb, 1.0f);
  EXPECT_FLOAT_EQ(GainToY(1.0f), 50.0f);
  EXPECT_NEAR(YToGain(44.0f), std::pow(10.0, 6.0 / 20.0), 1e-5);
  OfflineFilterSettings().zoomyfilter = 1000.0f;
  ComputeGainAxis();
  EXPECT_FLOAT_EQ(OfflineFilterView().PixelsPerDb, 2.0f);
  // 0.0001 is -80 dB, at 2 pixels per dB 160 pixels below the 0 dB line, more than the graph's
  // whole height.
  EXPECT_FLOAT_EQ(GainToY(0.0001f), 164.0f);  // clamped to the bottom
}

TEST_F(FilterCurveView, AStrokeSetsTheGainsUnderItsColumnsAndNoOthers) {
  CurveWindow window;
  std::vector<POINT> points;
  // The points are 10 pixels apart, so the bins between two of them pass the check below only if
  // the view joins the points.
  for (LONG x = 100; x <= 200; x += 10) points.push_back({x, 44});
  window.Stroke(points);
  ComputeViewScales();
  // Both ends are cut to whole bins, so the checks leave one bin on either side of each end open.
  const int32_t first = static_cast<int32_t>(BinAtPixel(100)), last = static_cast<int32_t>(BinAtPixel(200));
  const float lifted = static_cast<float>(std::pow(10.0, 6.0 / 20.0));
  const FilterCurveSet& s = OfflineFilterCurves().sets[0];
  for (int32_t b = 0; b < 512; ++b) {
    if (b > first + 1 && b < last - 1) {
      EXPECT_NEAR(s.Gain[b], lifted, 1e-3) << b;
    } else if (b < first - 1 || b > last + 1) {
      EXPECT_EQ(s.Gain[b], 1.0f) << b;
    }
    EXPECT_FLOAT_EQ(s.Result[b], s.Base[b] * s.Gain[b]) << b;
  }
  EXPECT_EQ(OfflineFilterView().ButtonDown, 0);
  EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(FilterCurveView, DrawingTheOutputKeepsBinsBelowTheThresholdAsTheyAre) {
  OfflineFilterSettings().Edit_Mode = 3;
  OfflineFilterSettings().Threshold = -120;  // amplitude 1
  FilterCurveSet& s = OfflineFilterCurves().sets[0];
  s.Base[150] = 0.5f;
  // Base and Result are set together so that Result = Base * Gain still holds at gain 1. This bin
  // lies under the threshold amplitude, the others at 1000 above it.
  s.Result[150] = 0.5f;
  CurveWindow window;
  window.Stroke({{100, 80}, {150, 80}, {200, 80}});
  EXPECT_FLOAT_EQ(s.Result[150], 0.5f);
  EXPECT_FLOAT_EQ(s.Gain[150], 1.0f);
  const float wanted = YToSpectrumValue(80.0f);
  EXPECT_NEAR(s.Result[200], wanted, wanted * 1e-4);
  // In this mode the stroke gives the output, and the gain follows from it by dividing by Base,
  // here 1000.
  EXPECT_NEAR(s.Gain[200], wanted / 1000.0f, 1e-4);
}

TEST_F(FilterCurveView, ZoomStepsGiveTheZoomOfEachAxis) {
  SpectralFilterParams& p = OfflineFilterSettings();
  struct Case {
    int16_t axis;
    int32_t command;
    int16_t zoomx;
  };
  // Linear: 100 per step; logarithmic: 2^step, held to 1000, 1 giving 0.
  for (const Case& c : {Case{1, 3, 1000}, Case{1, 4, 0}, Case{1, 1, 100}, Case{1, 1, 200}, Case{2, 3, 1000},
                        Case{2, 3, 4}, Case{2, 2, 2}, Case{2, 2, 0}}) {
    p.Freq_lin_vs_log = c.axis;
    // Each case goes on from the step the one before it left. The linear cases end at step 2; on
    // the logarithmic axis command 3 goes to the maximum, a second 3 returns to step 2 and gives
    // 2^2 = 4, and command 2 then gives 2^1 = 2 and 2^0 = 1, stored as 0.
    ZoomFilterView(c.command);
    EXPECT_EQ(p.Zoomx, c.zoomx) << c.axis << " " << c.command;
  }
  OfflineFilterView().ZoomStep = 11.0f;
  EXPECT_FALSE(ZoomFilterView(1));
  EXPECT_FLOAT_EQ(OfflineFilterView().ZoomStep, 10.0f);
}

TEST_F(FilterCurveView, InvertingAndPreventingClippingKeepTheOutputBelowTheSpectrum) {
  std::vector<float>& g = Gain();
  for (int32_t i = 0; i < 512; ++i) g[i] = i < 256 ? 0.5f : 1.0f;
  RecomputeFilterCurves();
  // The inverted output sums to 256 * 2000 + 256 * 1000 = 768000 against a spectrum of 512000,
  // hence 1.5. Totals are matched, not single bins: bin 10 still ends above gain 1.
  InvertCurve();  // 2 and 1, then scaled by 1 / 1.5
  EXPECT_NEAR(g[10], 2.0f / 1.5f, 1e-4);
  EXPECT_NEAR(g[300], 1.0f / 1.5f, 1e-4);
  // A quieter curve is left alone.
  for (int32_t i = 0; i < 512; ++i) g[i] = 0.25f;
  RecomputeFilterCurves();
  PreventClipping();
  EXPECT_FLOAT_EQ(g[100], 0.25f);
}

// A small radix-2 transform for measuring.
void Fft(std::vector<std::complex<double>>& a) {
  // The size must be a power of two; the result replaces the input.
  const size_t n = a.size();
  for (size_t i = 1, j = 0; i < n; ++i) {
    size_t bit = n >> 1;
    for (; j & bit; bit >>= 1) j ^= bit;
    j ^= bit;
    // j is i with its bits reversed: for n = 8, i = 1 pairs with j = 4. The test i < j keeps a
    // pair from being swapped back when i reaches the other index.
    if (i < j) std::swap(a[i], a[j]);
  }
  for (size_t len = 2; len <= n; len <<= 1) {
    const std::complex<double> w = std::polar(1.0, -2.0 * M_PI / static_cast<double>(len));
    for (size_t i = 0; i < n; i += len) {
      std::complex<double> u(1.0);
      for (size_t k = 0; k < len / 2; ++k, u *= w) {
        const std::complex<double> t = a[i + k + len / 2] * u;
        a[i + k + len / 2] = a[i + k] - t;
        a[i + k] += t;
      }
    }
  }
}
// Sums the power of Hann-windowed blocks that overlap by half, leaving out a block that would pass
// the end. The sums are not divided by the block count, so two results compare only with the same
// range and n; the noise test's 8192 to 87808 gives 76 blocks for both.
std::vector<double> PowerSpectrum(const std::vector<int16_t>& x, int32_t from, int32_t to, size_t n) {
  std::vector<double> power(n / 2, 0.0);
  for (int32_t start = from; start + static_cast<int32_t>(n) <= to; start += static_cast<int32_t>(n / 2)) {
    std::vector<std::complex<double>> a(n);
    for (size_t i = 0; i < n; ++i)
      a[i] = x[static_cast<size_t>(start) + i] * (0.5 - 0.5 * std::cos(2.0 * M_PI * static_cast<double>(i) / n));
    Fft(a);
    for (size_t k = 0; k < n / 2; ++k) power[k] += std::norm(a[k]);
  }
  return power;
}

TEST_F(FilterCurveView, ACurveDrawnWithTheMouseFiltersNoiseSoItsSpectrumFollowsTheCurve) {
  // A ramp from +6 dB at the low end down to -18 dB at the high end.
  CurveWindow window;
  std::vector<POINT> points;
  // Integer division makes the ramp a staircase of 1 dB steps. The expected levels come from the
  // gains read back, so the steps do not disturb the comparison.
  for (LONG x = 24; x <= 416; x += 8) points.push_back({x, 44 + (x - 24) * 24 / 392});
  window.Stroke(points);
  const std::vector<float> gains(Gain().begin(), Gain().begin() + 512);
  ASSERT_GT(gains[20], 1.8f);   // about +6 dB
  ASSERT_LT(gains[490], 0.15f);  // about -18 dB

  constexpr int32_t kFrames = 96000;
  std::mt19937 random(93);
  std::normal_distribution<double> noise(0.0, 2000.0);
  std::vector<int16_t> input(kFrames);
  // Converting a double outside the int16_t range is undefined, hence the clamp. The deviation of
  // 2000 also leaves headroom for the doubled low end, as clipping would add spectrum of its own.
  for (int16_t& v : input) v = static_cast<int16_t>(std::clamp(noise(random), -32000.0, 32000.0));
  SampleInfo* sample = NewSample(kFrames, 16);
  ASSERT_NE(sample, nullptr);
  Put(sample, input);
  OfflineFilterSettings().Filter_Precision = 3;
  OfflineFilterRunState().ProcessType = OFFLINE_PROCESS_CURVES;
  OfflineFilterRunState().Preview = 0;
  ASSERT_EQ(RunOfflineSpectralFilter(OFFLINE_FILTER_PROCESS, sample, nullptr, 0, kFrames, 0, kFrames, 1, 0, 0), 1);
  const std::vector<int16_t> output = Get<int16_t>(sample);

  // Bands of 32 bins at N = 1024, measured at 2048 points (bin k of N is
  // 2k and 2k + 1 here), away from the run's start and end.
  const std::vector<double> before = PowerSpectrum(input, 8192, kFrames - 8192, 2048);
  const std::vector<double> after = PowerSpectrum(output, 8192, kFrames - 8192, 2048);
  for (int32_t band = 16; band + 32 <= 496; band += 32) {
    double in = 0, out = 0, drawn = 0;
    for (int32_t b = band; b < band + 32; ++b) {
      in += before[2 * b] + before[2 * b + 1];
      out += after[2 * b] + after[2 * b + 1];
      // Gains are amplitudes and the spectra hold power, so the gain is squared; white noise
      // weights the 32 bins alike. A gain of 2 throughout gives 10 * log10(4), about 6 dB.
      drawn += static_cast<double>(gains[b]) * gains[b];
    }
    const double expected = 10.0 * std::log10(drawn / 32.0);
    EXPECT_NEAR(10.0 * std::log10(out / in), expected, 1.0) << "bins " << band << ".." << band + 31;
  }
}

}  // namespace
