// The equaliser's response graph drawn into a 32-bit picture: where its
// curve lies for a few bands, its grid, and that every low-pass band is
// drawn with its own coefficients.
#include "audiofx/dialogs/EqResponseGraph.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <vector>

#include "gui/dialogs/ownerdrawn/ReadableInk.h"
#include "audiofx/effects/ParamEQ.h"
#include "platform/gdi/Gdi.h"
#include "platform/ui/User.h"

namespace {

constexpr int kWidth = 500, kHeight = 200;
constexpr int32_t kRate = 44100;

class EqResponseGraphTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WNDCLASS wc{};
    wc.lpfnWndProc = DefWindowProc;
    wc.lpszClassName = "JxEqGraphTest";
    RegisterClass(&wc);
    window_ = CreateWindow("JxEqGraphTest", "graph", WS_POPUP, 0, 0, kWidth, kHeight, nullptr, nullptr, nullptr,
                           nullptr);
    ASSERT_TRUE(window_);
    BITMAPINFO info{};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), kWidth, -kHeight, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    bitmap_ = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, reinterpret_cast<void**>(&pixels_), nullptr, 0);
    dc_ = CreateCompatibleDC(nullptr);
    old_ = SelectObject(dc_, bitmap_);
  }
  void TearDown() override {
    SelectObject(dc_, old_);
    DeleteDC(dc_);
    DeleteObject(bitmap_);
    DestroyWindow(window_);
  }

  // Draws the bands' response on white.
  void Draw(const std::vector<EqBandParams>& bands, float volume = 0.0f, bool curve = true) {
    for (int i = 0; i < kWidth * kHeight; ++i) pixels_[i] = 0xFFFFFF;
    EqBandWorkspace w;
    w.count = static_cast<int32_t>(bands.size());
    w.volume = volume;
    for (size_t b = 0; b < bands.size(); ++b) {
      w.bands[b].frequency = bands[b].frequency;
      w.bands[b].bandwidth = EqBandwidth(bands[b].gain, bands[b].frequency, bands[b].quality);
      w.bands[b].gain = bands[b].gain;
      w.functions[b] = bands[b].function;
    }
    context_ = EqGraphContext{};
    context_.window = window_;
    context_.dc = dc_;
    context_.pixelsPerDecade = static_cast<float>((kWidth - 2) / (std::log10(2058.0) - 1.0));
    context_.lowestFrequency = 10.0f;
    context_.frequencyScale = 4096.0f / kRate;
    context_.levelOffset = -20.0f;
    context_.levelTop = 20.0f;
    context_.noCurve = !curve;
    ASSERT_TRUE(ComputeEqBandResponse(&w, false, kRate, &context_));
  }
  // The column of the curve point nearest the frequency.
  static int Column(double frequency) {
    const int point = static_cast<int>(std::lround(frequency * 4096 / kRate));
    return 1 + static_cast<int>((std::log10(point + 10.0) - 1.0) * (kWidth - 2) / (std::log10(2058.0) - 1.0));
  }
  // The row of the curve (pure blue) in the column; -1 when it has none.
  int CurveRow(int column) const {
    for (int y = 0; y < kHeight; ++y)
      if ((pixels_[y * kWidth + column] & 0xFFFFFF) == 0x0000FF) return y;
    return -1;
  }
  // The picture drawn, as a copy.
  std::vector<uint32_t> Picture() const { return std::vector<uint32_t>(pixels_, pixels_ + kWidth * kHeight); }
  // The box of a level line's label, in the graph's default font.
  RECT LevelLabelBox(double db, const char* label) const {
    HGDIOBJ font = SelectObject(dc_, GetStockObject(DEFAULT_GUI_FONT));
    SIZE extent{};
    GetTextExtentPoint32(dc_, label, static_cast<int>(std::strlen(label)), &extent);
    SelectObject(dc_, font);
    const int y = static_cast<int>(RowOf(db)) - 7;
    return RECT{5, y, 5 + extent.cx, y + extent.cy};
  }
  // The row a level in dB should have.
  static double RowOf(double db, double volume = 0) {
    return kHeight / 2.0 - db / 20.0 * kHeight / 2.0 - kHeight * volume * 0.025;
  }

  HWND window_ = nullptr;
  HBITMAP bitmap_ = nullptr;
  HDC dc_ = nullptr;
  HGDIOBJ old_ = nullptr;
  uint32_t* pixels_ = nullptr;
  EqGraphContext context_;
};

}  // namespace

TEST_F(EqResponseGraphTest, APeakRisesToItsGainAtItsFrequencyOverAFlatLine) {
  Draw({{12.0f, 1000.0f, 1.0f, kEqPeak}});
  EXPECT_EQ(context_.width, kWidth);
  EXPECT_EQ(context_.height, kHeight);
  EXPECT_NEAR(CurveRow(Column(1000)), RowOf(12), 3);
  EXPECT_NEAR(CurveRow(Column(40)), RowOf(0), 3);
  // Between the 0 dB middle and the curve the fill shows, blended: bluish, not blue.
  const uint32_t fill = pixels_[static_cast<int>(RowOf(6)) * kWidth + Column(1000)] & 0xFFFFFF;
  EXPECT_NE(fill, 0xFFFFFFu);
  EXPECT_GT(fill & 0xFF, (fill >> 16) & 0xFF);  // more blue than red
  // The grid's labelled line of 1 kHz is grey.
  const int x1k = static_cast<int>((kWidth - 2) / (std::log10(2058.0) - 1.0) *
                                   (std::log10(1000.0 * 4096 / kRate + 10) - 1));
  EXPECT_EQ(pixels_[150 * kWidth + x1k] & 0xFFFFFF, 0xC0C0C0u);
  // The -10 dB grid line lies a quarter of the height below the middle.
  EXPECT_EQ(pixels_[static_cast<int>(RowOf(-10)) * kWidth + 30] & 0xFFFFFF, 0xC0C0C0u);
}

TEST_F(EqResponseGraphTest, TheVolumeMovesTheWholeCurve) {
  Draw({{0.0f, 1000.0f, 1.0f, kEqPeak}}, 10.0f);
  EXPECT_NEAR(CurveRow(Column(300)), RowOf(0, 10), 3);
  EXPECT_NEAR(CurveRow(Column(300)), kHeight / 4.0, 3);
}

// Two low-pass bands: the lower one cuts 2 kHz hard on its own; drawn with
// the upper one's coefficients it would barely touch it.
TEST_F(EqResponseGraphTest, EveryLowPassBandIsDrawnWithItsOwnCoefficients) {
  Draw({{0.0f, 500.0f, 1.0f, kEqLowPass}, {0.0f, 8000.0f, 1.0f, kEqLowPass}});
  // 500 Hz two octaves below: about -24 dB, at the bottom edge of the scale.
  const int row = CurveRow(Column(2000));
  EXPECT_TRUE(row < 0 || row > RowOf(-15)) << row;
  EXPECT_NEAR(CurveRow(Column(60)), RowOf(0), 3);
  Draw({{0.0f, 8000.0f, 1.0f, kEqLowPass}});
  EXPECT_NEAR(CurveRow(Column(2000)), RowOf(0), 3);
}

// Where the fill reaches the level labels (below the middle for a high-pass,
// above it for a boosting low shelf), each label stands on the fill, with no
// patch of plain ground cut out for it, and its ink reads there as small
// text must (4.5 to 1); the labels off the fill read on the plain ground.
TEST_F(EqResponseGraphTest, EachLevelLabelReadsOnTheFillOrTheGroundUnderIt) {
  struct Case {
    EqBandParams band;
    std::vector<std::pair<double, const char*>> filled, plain;
  };
  const Case cases[] = {
      {{0.0f, 200.0f, 1.0f, kEqHighPass}, {{-5, "- 5"}, {-10, "-10"}, {-15, "-15"}}, {{10, " 10"}, {15, " 15"}}},
      {{15.0f, 200.0f, 1.0f, kEqLowShelf}, {{5, "  5"}, {10, " 10"}}, {{-10, "-10"}, {-15, "-15"}}},
  };
  auto rgb = [](uint32_t p) { return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF); };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.band.function);
    Draw({c.band});
    auto look = [&](double db, const char* label, bool filled) {
      SCOPED_TRACE(label);
      const RECT box = LevelLabelBox(db, label);
      ASSERT_GT(box.right, box.left + 6);
      // The ground under the label: its box's commonest colour.
      std::map<uint32_t, int> counts;
      for (int y = std::max<int>(box.top, 0); y < std::min<int>(box.bottom, kHeight); ++y)
        for (int x = box.left; x < box.right; ++x) ++counts[pixels_[y * kWidth + x] & 0xFFFFFF];
      uint32_t ground = 0;
      int most = 0;
      for (const auto& [p, n] : counts)
        if (n > most) ground = p, most = n;
      EXPECT_EQ(ground != 0xFFFFFFu, filled) << std::hex << ground;
      // The ink: pixels that stand out from that ground as text must.
      int readable = 0;
      for (const auto& [p, n] : counts)
        if (InkContrast(rgb(p), rgb(ground)) >= kReadableContrast) readable += n;
      EXPECT_GT(readable, 12) << "on " << std::hex << ground;
    };
    for (const auto& [db, label] : c.filled) look(db, label, true);
    for (const auto& [db, label] : c.plain) look(db, label, false);
  }
}
