// The peak meters' models: segments and thresholds from the fader law,
// feeding, decay, peak hold and overload, the bitmap meter's picture, the
// master peak texts, and a reset meeting a feed from another thread.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <thread>

#include "audio/mixer/MixerMeters.h"
#include "audio/mixer/MixerTestSupport.h"
#include "audio/mixer/SCtrlPaint.h"
#include "platform/ui/Presenter.h"

using mixertest::Bmp24Solid;
using mixertest::WriteBmp;

namespace {

std::unique_ptr<MeterModel> NewModel() {
  auto m = std::make_unique<MeterModel>();
  InitMeterModel(m.get(), 10, 20, 8, 200, METER_ALT_TOP, nullptr);
  return m;
}

int LitCount(MeterModel* m, int32_t level) {
  int n = 0;
  for (int k = 0; k < m->count; ++k) n += level > 0 && m->segments[k].threshold <= level;
  return n;
}

TEST(MixerMetersTest, TheFaderLawAndTheSegmentThresholds) {
  struct Case {
    double position, db;
  } law[] = {{0, -70}, {0.1739, 0.3947 * 76 - 70}, {0.4658, 0.7895 * 76 - 70}, {0.7826, 0.921 * 76 - 70},
             {0.9, 0.96 * 76 - 70}, {1.0, 6}, {1.5, 6}, {-1, -70}};
  for (const Case& c : law) EXPECT_NEAR(FaderPositionToDb(c.position), c.db, 1e-9) << c.position;
  EXPECT_NEAR(FaderPositionToDb((0.1739 + 0.3665) / 2), ((0.3947 + 0.6579) / 2) * 76 - 70, 1e-9);
  auto m = NewModel();
  EXPECT_EQ(m->count, 40);
  EXPECT_DOUBLE_EQ(m->decay, 0.9);
  EXPECT_EQ(m->segments[0].threshold, 0);
  EXPECT_EQ(m->segments[1].threshold, 10);
  EXPECT_EQ(m->segments[37].threshold, static_cast<int32_t>(32768 * std::pow(10.0, FaderPositionToDb(36.0 / 37) / 20)));
  EXPECT_EQ(m->segments[38].threshold, 65534);
  EXPECT_EQ(m->segments[39].threshold, 66000);
  for (int k = 1; k < 40; ++k) EXPECT_GT(m->segments[k].threshold, m->segments[k - 1].threshold) << k;
  // Colours by segment, the top one crimson for the mixer's meters.
  EXPECT_EQ(m->segments[20].onColor, 0x00FF00u);
  EXPECT_EQ(m->segments[21].onColor, 0x00FFFFu);
  EXPECT_EQ(m->segments[21].offColor, 0x808080u);
  EXPECT_EQ(m->segments[38].onColor, 0x0080FFu);
  EXPECT_EQ(m->segments[39].onColor, 0x6400C8u);
  // Laid out from the top: 5 pixels a segment, one pixel in from each side.
  EXPECT_EQ(m->segments[39].top, 17);
  EXPECT_EQ(m->segments[39].bottom, 21);
  EXPECT_EQ(m->segments[0].top, 17 + 39 * 5);
  EXPECT_EQ(m->segments[0].left, 11);
  EXPECT_EQ(m->segments[0].right, 17);
  struct Lighting {
    int32_t level;
    int lit;
  } lighting[] = {{0, 0}, {9, 1}, {10, 2}, {-5, 0}};
  for (const Lighting& l : lighting) EXPECT_EQ(LitCount(m.get(), l.level), l.lit) << l.level;
  EXPECT_LT(LitCount(m.get(), 32767), 38);
}

TEST(MixerMetersTest, FeedsRaiseTheLevelHoldTheirPeakAndFlagOverload) {
  auto m = NewModel();
  struct Case {
    int32_t feed;
    bool overload;
  } cases[] = {{32766, false}, {32767, true}, {40000, true}};
  for (const Case& c : cases) {
    ResetMeterModel(m.get(), true);
    FeedMeterLevel(m.get(), c.feed, 5);
    EXPECT_EQ(m->level, c.feed);
    EXPECT_EQ(m->levelTime, 5u);
    EXPECT_EQ((m->flags & METER_OVERLOAD) != 0, c.overload) << c.feed;
  }
  // A lower feed does not lower the level; the hold is the highest threshold reached.
  ResetMeterModel(m.get(), true);
  FeedMeterLevel(m.get(), 20000, 1);
  FeedMeterLevel(m.get(), 500, 2);
  EXPECT_EQ(m->level, 20000);
  int32_t hold = 0;
  for (int k = 0; k < 40; ++k)
    if (m->segments[k].threshold <= 20000) hold = m->segments[k].threshold;
  EXPECT_EQ(m->peakHold, hold);
  // Each refresh falls back to 90 %, truncated; the hold stays.
  int32_t expected = 20000;
  for (int n = 1; n <= 25; ++n) {
    DecayMeterLevel(m.get(), -1);
    expected = static_cast<int32_t>(expected * 0.9);
    ASSERT_EQ(m->level, expected) << n;
  }
  EXPECT_EQ(m->peakHold, hold);
  DecayMeterLevel(m.get(), 3000);
  EXPECT_EQ(m->level, 3000);
  // A plain reset keeps hold and overload; a full one clears them.
  FeedMeterLevel(m.get(), 40000, 3);
  ResetMeterModel(m.get(), false);
  EXPECT_EQ(m->level, 0);
  EXPECT_NE(m->peakHold, 0);
  EXPECT_TRUE(m->flags & METER_OVERLOAD);
  ResetMeterModel(m.get(), true);
  EXPECT_EQ(m->peakHold, 0);
  EXPECT_FALSE(m->flags & METER_OVERLOAD);
}

TEST(MixerMetersTest, MasterPeaksAreWrittenAsTheMixerShowsThem) {
  struct Case {
    float db;
    const char* text;
  } cases[] = {{-9.95f, "-10"}, {-9.9f, "-9.9"}, {-80.0f, "-99"}, {-70.0f, "-70"}, {0.0f, "0.0"}, {3.25f, "3.2"}};
  for (const Case& c : cases) {
    char out[16];
    FormatMasterPeak(c.db, out, sizeof out);
    EXPECT_STREQ(out, c.text) << c.db;
  }
}

class MeterControlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GdiEnsureGuiApplication();
    JxUsePresenter(JxPresenterKind::Null);
    auto dir = jxtest::ScratchDir("skin");
    WriteBmp(dir, "off.bmp", Bmp24Solid(6, 100, 0x202020));
    WriteBmp(dir, "on.bmp", Bmp24Solid(6, 100, 0x00FF00));
    WriteBmp(dir, "over.bmp", Bmp24Solid(6, 100, 0xFF0000));
    InitSCtrl(&panel_, SCTRL_ROOTPANEL, 0, 0, 40, 140);
    InitMixerBitmapList(&panel_.bitmapCache, dir.string().c_str());
    ASSERT_TRUE(CreateSCtrlPanelBuffer(&panel_, 40, 140));
    meter_ = CreateChildSCtrl(&panel_, SCTRL_METER, 10, 20, 6, 100);
    meter_->meterFlags |= METERCTRL_BITMAPS;
    LoadSCtrlBitmaps(meter_, "off.bmp", "on.bmp", "over.bmp");
    InitMeterModel(&model_, -1, 0, 0, 0, 0, meter_);
  }
  void TearDown() override {
    FreeSCtrl(&panel_);
    ReleaseSCtrlPanel(&panel_);
  }
  // The column of the meter, top to bottom: 'o' off, 'L' lit, 'R' overload, '.' else.
  std::string Column() {
    std::string s;
    for (int y = 20; y < 120; ++y) {
      uint32_t px = mixertest::FromRef(GetPixel(panel_.drawDC, 12, y));
      s += px == 0x202020 ? 'o' : px == 0x00FF00 ? 'L' : px == 0xFF0000 ? 'R' : '.';
    }
    return s;
  }
  SCtrlPanel panel_{};
  SCtrl* meter_ = nullptr;
  MeterModel model_{};
};

TEST_F(MeterControlTest, TheBitmapMeterShowsLevelPeakAndOverload) {
  DrawSCtrl(&panel_);
  EXPECT_EQ(Column(), std::string(100, 'o'));
  // Segment 20 is the highest lit: level 20 / 37 of the height.
  FeedMeterLevel(&model_, model_.segments[20].threshold, 1);
  UpdateMeterControl(&model_, nullptr, meter_, false);
  EXPECT_DOUBLE_EQ(meter_->level, 20.0 / 37);
  int lit = static_cast<int>(100 * (20.0 / 37));
  EXPECT_EQ(Column(), std::string(100 - lit, 'o') + std::string(lit, 'L'));
  // Fallen back: the peak marker stays 4 pixels high where the level was.
  for (int i = 0; i < 12; ++i) DecayMeterLevel(&model_, -1);
  UpdateMeterControl(&model_, nullptr, meter_, false);
  int now = static_cast<int>(100 * meter_->level);
  ASSERT_LT(now, lit);
  std::string column = Column();
  EXPECT_EQ(column.substr(100 - lit, 4), "LLLL");
  EXPECT_EQ(column.substr(100 - lit + 4, lit - 4 - now), std::string(lit - 4 - now, 'o'));
  EXPECT_EQ(column.substr(100 - now), std::string(now, 'L'));
  // Overload: the overload picture replaces the unlit one.
  FeedMeterLevel(&model_, 40000, 2);
  UpdateMeterControl(&model_, nullptr, meter_, false);
  EXPECT_TRUE(meter_->meterFlags & METERCTRL_OVERLOAD_LOOK);
  EXPECT_EQ(Column().find('o'), std::string::npos);
  // Greyed: the lit part in the grey of the skin.
  UpdateMeterControl(&model_, nullptr, meter_, true);
  uint32_t grey = mixertest::FromRef(SCtrlColors().grayedPeak);
  EXPECT_EQ(mixertest::FromRef(GetPixel(panel_.drawDC, 12, 119)), grey);
}

TEST_F(MeterControlTest, AHoldResetClearsLevelPeakAndOverload) {
  meter_->level = 0.6;
  meter_->peakLevel = 0.8;
  meter_->meterFlags |= METERCTRL_OVERLOAD_LOOK;
  DrawSCtrl(&panel_);
  ResetMeterHold(meter_, true, false);
  EXPECT_EQ(meter_->level, 0);
  EXPECT_EQ(meter_->peakLevel, 0.8);
  EXPECT_TRUE(meter_->meterFlags & METERCTRL_OVERLOAD_LOOK);
  ResetMeterHold(meter_, true, true);
  EXPECT_EQ(meter_->peakLevel, 0);
  EXPECT_FALSE(meter_->meterFlags & METERCTRL_OVERLOAD_LOOK);
  EXPECT_EQ(Column(), std::string(100, 'o'));
  SCtrl* text = CreateChildSCtrl(&panel_, SCTRL_STATIC, 0, 0, 5, 5);
  text->level = 0.5;
  ResetMeterHold(text, true, true);
  EXPECT_EQ(text->level, 0.5);
}

TEST(MixerMetersConcurrency, AResetDuringFeedingNeverMeetsAFeedHalfDone) {
  auto m = NewModel();
  constexpr int kRounds = 20000;
  std::thread feeder([&] {
    for (int i = 0; i < kRounds; ++i) FeedMeterLevel(m.get(), 1000 + (i % 30000), static_cast<uint32_t>(i + 1));
  });
  for (int i = 0; i < kRounds; ++i) {
    if (i % 2) ResetMeterModel(m.get(), true);
    else DecayMeterLevel(m.get(), -1);
    int32_t level = 0, hold = 0;
    uint32_t flags = 0;
    ReadMeterModel(m.get(), &level, &hold, &flags);
    // The hold is always a threshold the level reached before the last reset.
    ASSERT_LE(hold, 31000);
    ASSERT_GE(level, 0);
    ASSERT_FALSE(flags & METER_OVERLOAD);
  }
  feeder.join();
}

}  // namespace
