// The mixer window's meter tick: levels that playback handed over fall by
// the decay at every tick while their peak stays, the master's peak texts
// show the highest master peak in dB, an idle mixer draws nothing, and a
// change of the play state starts the meters afresh.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <thread>

#include "audio/mixer/MixerMeters.h"
#include "audio/mixer/MixerTestSupport.h"
#include "audio/mixer/MixerTransport.h"
#include "audio/mixer/MixerWindowFixture.h"
#include "audio/output/AudioServices.h"
#include "audio/output/MixerStrips.h"
#include "records/Sample.h"

namespace mixertest {
namespace {

class MixerMeterRefreshTest : public MixerWindowTest {
 protected:
  void SetUp() override {
    MixerWindowTest::SetUp();
    ASSERT_NE(NewMovie(2, 48000), nullptr);
    Track(0)->si_Channels = 2;
    Track(1)->si_Channels = 2;
    ASSERT_NE(OpenMixer(), nullptr);
    ResetProjectPeaks(movie_);
  }
  int32_t Level(MeterModel* m) {
    int32_t level = -1;
    ReadMeterModel(m, &level, nullptr, nullptr);
    return level;
  }
  int32_t Hold(MeterModel* m) {
    int32_t hold = -1;
    ReadMeterModel(m, nullptr, &hold, nullptr);
    return hold;
  }
  MeterModel* TrackMeter(int i, int ch) { return GetTrackMeter(movie_, Track(i), ch); }
  SCtrl* TrackMeterControl(int i, int ch) { return FindStripSCtrl(movie_, Track(i), 220, ch); }
  const char* PeakText(int ch) {
    SCtrl* c = FindMasterSCtrl(movie_, 223, ch);
    return c ? c->text : "(none)";
  }
};

TEST_F(MixerMeterRefreshTest, AFedLevelFallsByTheDecayAtEveryTickAndItsPeakStays) {
  SetMeterLevelsNow(movie_, 0, 20000, 20000);
  NoteMixerLevelsArrived();
  const int32_t hold = Hold(TrackMeter(0, 0));
  ASSERT_GT(hold, 0);
  int32_t expected = 20000;
  double shown = 2.0;
  for (int tick = 1; tick <= 6; ++tick) {
    MixerMeterTick();
    expected = static_cast<int32_t>(expected * 0.9);
    EXPECT_EQ(Level(TrackMeter(0, 0)), expected) << tick;
    EXPECT_EQ(Level(TrackMeter(0, 1)), expected) << tick;
    EXPECT_EQ(Hold(TrackMeter(0, 0)), hold) << tick;
    // The control shows the falling level; its peak marker stays up.
    SCtrl* c = TrackMeterControl(0, 0);
    ASSERT_NE(c, nullptr);
    EXPECT_LE(c->level, shown) << tick;
    shown = c->level;
    EXPECT_GT(c->peakLevel, 0.0);
  }
  EXPECT_LT(shown, TrackMeterControl(0, 0)->peakLevel);
  // Down to nothing, the idle mixer stops refreshing until levels arrive.
  for (int tick = 0; tick < 120 && Level(TrackMeter(0, 0)) > 0; ++tick) MixerMeterTick();
  EXPECT_EQ(Level(TrackMeter(0, 0)), 0);
  EXPECT_EQ(TrackMeterControl(0, 0)->level, 0.0);
  EXPECT_FALSE(RefreshProjectMeters(movie_));
  SetMeterLevelsNow(movie_, 1, 3000, 3000);
  NoteMixerLevelsArrived();
  EXPECT_TRUE(RefreshProjectMeters(movie_));
  EXPECT_EQ(Level(TrackMeter(1, 0)), 2700);
}

TEST_F(MixerMeterRefreshTest, TheMasterPeakTextsShowTheHighestMasterPeakInDecibels) {
  struct Case {
    int32_t left, right;
    const char* leftText;
    const char* rightText;
  } cases[] = {
      {3277, 1000, "-20", "-30"},    // 20 log10(3277 / 32768) = -20.0
      {16384, 500, "-6.0", "-30"},   // a higher peak replaces the text, a lower one leaves it
      {32768, 29205, "0.0", "-1.0"},
  };
  for (const Case& c : cases) {
    SetMeterLevelsNow(movie_, -1, c.left, c.right);
    NoteMixerLevelsArrived();
    MixerMeterTick();
    EXPECT_STREQ(PeakText(0), c.leftText) << c.left;
    EXPECT_STREQ(PeakText(1), c.rightText) << c.right;
  }
  // Another movie's mixer shows its own master peak, lower as it may be.
  ProjektInfo* other = OtherMovie(2);
  ASSERT_NE(other, nullptr);
  MixerActivateProject(other);
  SetMeterLevelsNow(other, -1, 1000, 1000);
  NoteMixerLevelsArrived();
  EXPECT_TRUE(RefreshProjectMeters(other));
  SCtrl* otherText = FindMasterSCtrl(other, 223, 0);
  ASSERT_NE(otherText, nullptr);
  EXPECT_STREQ(otherText->text, "-30");
  MixerActivateProject(movie_);
  // A press on a master meter clears them.
  ResetProjectPeaks(movie_);
  EXPECT_STREQ(PeakText(0), "");
  EXPECT_EQ(Hold(GetMasterMeter(movie_, 0, 0)), 0);
}

TEST_F(MixerMeterRefreshTest, APlayStateChangeStartsTheMetersAfresh) {
  SetMeterLevelsNow(movie_, 0, 40000, 12000);
  SetMeterLevelsNow(movie_, -1, 40000, 12000);
  NoteMixerLevelsArrived();
  MixerMeterTick();
  ASSERT_TRUE(TrackMeterControl(0, 0)->meterFlags & METERCTRL_OVERLOAD_LOOK);
  ASSERT_STRNE(PeakText(0), "");
  // Stopped: the levels go, the peaks reached stay shown.
  SetMixerStripsPlaying(movie_, false);
  EXPECT_EQ(Level(TrackMeter(0, 0)), 0);
  EXPECT_EQ(Level(GetMasterMeter(movie_, 0, 0)), 0);
  EXPECT_GT(Hold(TrackMeter(0, 1)), 0);
  EXPECT_TRUE(TrackMeterControl(0, 0)->meterFlags & METERCTRL_OVERLOAD_LOOK);
  EXPECT_STRNE(PeakText(0), "");
  // Started: peaks, overload and the peak texts go too, the transport's meters with them.
  SCtrl* transportMeter = FindSCtrl(GetTransportPanel(), TRID_PEAKMETERS, -1, 0);
  ASSERT_NE(transportMeter, nullptr);
  SetMixerStripsPlaying(movie_, true);
  EXPECT_EQ(Hold(TrackMeter(0, 1)), 0);
  EXPECT_EQ(Hold(GetMasterMeter(movie_, 1, 0)), 0);
  EXPECT_FALSE(TrackMeterControl(0, 0)->meterFlags & METERCTRL_OVERLOAD_LOOK);
  EXPECT_EQ(TrackMeterControl(0, 0)->peakLevel, 0.0);
  EXPECT_EQ(transportMeter->peakLevel, 0.0);
  EXPECT_FALSE(transportMeter->meterFlags & METERCTRL_OVERLOAD_LOOK);
  EXPECT_STREQ(PeakText(0), "");
  EXPECT_STREQ(PeakText(1), "");
}

// A track whose mute or solo state is still pending shows its meters
// greyed until the state is settled.
TEST_F(MixerMeterRefreshTest, APendingTrackShowsGreyedMeters) {
  Track(1)->si_TrackFlags |= 0x80000000u;
  SetMeterLevelsNow(movie_, 0, 9000, 9000);
  SetMeterLevelsNow(movie_, 1, 9000, 9000);
  NoteMixerLevelsArrived();
  MixerMeterTick();
  EXPECT_FALSE(TrackMeterControl(0, 0)->meterFlags & METERCTRL_GREYED_LOOK);
  EXPECT_TRUE(TrackMeterControl(1, 0)->meterFlags & METERCTRL_GREYED_LOOK);
  EXPECT_TRUE(TrackMeterControl(1, 1)->meterFlags & METERCTRL_GREYED_LOOK);
  Track(1)->si_TrackFlags &= ~0x80000000u;
  MixerMeterTick();
  EXPECT_FALSE(TrackMeterControl(1, 0)->meterFlags & METERCTRL_GREYED_LOOK);
}

// While a recording runs whose window shows the armed tracks' levels, the
// mixer leaves those tracks' meters alone: fed nothing, not let fall, not
// drawn; the other tracks and the master go on. A recording that leaves the
// levels to the mixer, or none at all, meters every track.
TEST_F(MixerMeterRefreshTest, ARecordingTakesTheMetersOfTheTracksArmedForIt) {
  static bool recordingTakesMeters = false;
  AudioServices audio = GetAudioServices();
  audio.recordingMetersArmedTracks = [] { return recordingTakesMeters; };
  const AudioServices before = SetAudioServices(audio);
  struct Case {
    uint32_t armed;
    bool recording;
    bool leftOut;
  };
  for (const Case& c : {Case{0x100u, true, true}, Case{0x10000000u, true, true}, Case{0x100u, false, false},
                        Case{0u, true, false}}) {
    ResetProjectPeaks(movie_);
    SetMeterLevelsNow(movie_, 1, 15000, 15000);
    NoteMixerLevelsArrived();
    MixerMeterTick();
    const double shownBefore = TrackMeterControl(1, 0)->level;
    const int32_t levelBefore = Level(TrackMeter(1, 0));
    ASSERT_GT(levelBefore, 0);
    Track(1)->si_TrackFlags |= c.armed;
    recordingTakesMeters = c.recording;
    SetMeterLevelsNow(movie_, 1, 30000, 30000);
    SetMeterLevelsNow(movie_, 0, 20000, 20000);
    SetMeterLevelsNow(movie_, -1, 20000, 20000);
    NoteMixerLevelsArrived();
    MixerMeterTick();
    EXPECT_EQ(Level(TrackMeter(0, 0)), 18000) << c.armed << c.recording;
    EXPECT_EQ(Level(GetMasterMeter(movie_, 0, 0)), 18000) << c.armed << c.recording;
    if (c.leftOut) {
      EXPECT_EQ(Level(TrackMeter(1, 0)), levelBefore) << c.armed;
      EXPECT_EQ(Level(TrackMeter(1, 1)), levelBefore) << c.armed;
      EXPECT_EQ(TrackMeterControl(1, 0)->level, shownBefore) << c.armed;
    } else {
      EXPECT_EQ(Level(TrackMeter(1, 0)), 27000) << c.armed << c.recording;
      EXPECT_GT(TrackMeterControl(1, 0)->level, shownBefore) << c.armed << c.recording;
    }
    Track(1)->si_TrackFlags &= ~c.armed;
  }
  recordingTakesMeters = false;
  SetAudioServices(before);
}

// A mixer zoomed out paints its meters as segments, band by band in the
// meter's colours: what the level (or the held peak) reaches lit, the rest
// unlit. A track whose levels a recording shows is left as it was, a reset
// paints every segment out, and at full size the segments are not painted.
TEST_F(MixerMeterRefreshTest, AZoomedOutMixerPaintsItsMetersAsSegments) {
  static bool recordingTakesMeters = false;
  AudioServices audio = GetAudioServices();
  audio.recordingMetersArmedTracks = [] { return recordingTakesMeters; };
  const AudioServices before = SetAudioServices(audio);
  HDC dc = Panel()->drawDC;
  ASSERT_NE(dc, nullptr);
  ASSERT_GT(Client().cy, 215);
  // Each meter gets a column of its own: 40 segments of 5 pixels.
  MeterModel* shown = TrackMeter(0, 0);
  MeterModel* recorded = TrackMeter(1, 0);
  MeterModel* master = GetMasterMeter(movie_, 0, 0);
  ASSERT_NE(master, nullptr);
  const COLORREF untouched = RGB(255, 0, 255);
  auto column = [&](MeterModel* m, int32_t x) {
    InitMeterModel(m, x, 10, 6, 200, 0x12, nullptr);
    HBRUSH brush = CreateSolidBrush(untouched);
    RECT r{x, 0, x + 6, 215};
    FillRect(dc, &r, brush);
    DeleteObject(brush);
  };
  auto pixel = [&](MeterModel* m, int k) {
    const MeterSegment& s = m->segments[k];
    return mixertest::FromRef(GetPixel(dc, (s.left + s.right) / 2, (s.top + s.bottom) / 2));
  };
  auto expected = [](MeterModel* m, int k) -> uint32_t {
    const MeterSegment& s = m->segments[k];
    const bool lit = s.threshold <= m->level || (m->peakHold > 0 && s.threshold == m->peakHold);
    if (k <= 20) return lit ? 0x00FF00 : 0x404040;
    if (k <= 37) return lit ? 0xFFFF00 : 0x808080;
    if (k == 38) return lit ? 0xFF8000 : 0x404040;
    return lit ? 0xFF0000 : 0x404040;
  };
  column(shown, 20);
  column(recorded, 40);
  column(master, 60);
  Track(1)->si_TrackFlags |= 0x100u;
  recordingTakesMeters = true;

  // Full size: the meter pictures are drawn, the segments not.
  SetMeterLevelsNow(movie_, 0, 20000, 20000);
  SetMeterLevelsNow(movie_, -1, 30000, 30000);
  NoteMixerLevelsArrived();
  MixerMeterTick();
  EXPECT_EQ(pixel(shown, 0), mixertest::FromRef(untouched));

  Panel()->scaleY = 0.5;
  for (int tick = 0; tick < 3; ++tick) {
    SetMeterLevelsNow(movie_, 0, tick == 0 ? 20000 : 0, 0);
    NoteMixerLevelsArrived();
    MixerMeterTick();
    int lit = 0;
    for (int k = 0; k < kMeterSegments; ++k) {
      EXPECT_EQ(pixel(shown, k), expected(shown, k)) << "tick " << tick << " segment " << k;
      EXPECT_EQ(pixel(master, k), expected(master, k)) << "tick " << tick << " segment " << k;
      EXPECT_EQ(pixel(recorded, k), mixertest::FromRef(untouched)) << k;
      lit += pixel(shown, k) == 0x00FF00 || pixel(shown, k) == 0xFFFF00;
    }
    EXPECT_GT(lit, 20) << tick;
  }
  // A reset puts every segment out.
  ResetAllProjectMeters(movie_, true);
  for (int k = 0; k < kMeterSegments; ++k) {
    EXPECT_EQ(pixel(shown, k), k >= 21 && k <= 37 ? 0x808080u : 0x404040u) << k;
    EXPECT_EQ(pixel(master, k), k >= 21 && k <= 37 ? 0x808080u : 0x404040u) << k;
  }
  Panel()->scaleY = 1.0;
  Track(1)->si_TrackFlags &= ~0x100u;
  recordingTakesMeters = false;
  SetAudioServices(before);
}

// Playback hands levels over on a thread of its own while the window's
// tick lets them fall and draws them: the feed never meets a tick half done.
TEST_F(MixerMeterRefreshTest, LevelsHandedOverOnAnotherThreadAreShownByTheTick) {
  std::atomic<bool> done{false};
  std::atomic<int> ticks{0};
  std::thread playback([&] {
    // The feed begins once the window ticks, so the two run side by side
    // however the threads are scheduled.
    while (ticks.load() == 0) std::this_thread::yield();
    for (int i = 0; i < 2000; ++i) {
      const int32_t level = 1000 + (i * 37) % 30000;
      SetMeterLevelsNow(movie_, i % 2, level, level / 2);
      SetMeterLevelsNow(movie_, -1, level, level);
      NoteMixerLevelsArrived();
    }
    SetMeterLevelsNow(movie_, 0, 32000, 32000);
    NoteMixerLevelsArrived();
    done = true;
  });
  while (!done.load()) {
    MixerMeterTick();
    ++ticks;
  }
  playback.join();
  MixerMeterTick();
  EXPECT_GT(ticks.load(), 0);
  // The last and highest level arrived whole: its peak is held, and the
  // control's peak marker shows it.
  auto alone = std::make_unique<MeterModel>();
  InitMeterModel(alone.get(), -1, 0, 0, 0, 0, nullptr);
  FeedMeterLevel(alone.get(), 32000, 1);
  EXPECT_EQ(Hold(TrackMeter(0, 0)), alone->peakHold);
  EXPECT_EQ(Hold(TrackMeter(0, 1)), alone->peakHold);
  EXPECT_GT(TrackMeterControl(0, 0)->peakLevel, 0.0);
}

}  // namespace
}  // namespace mixertest
