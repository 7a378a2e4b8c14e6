// The tempo preview's tracker: buffers of a click track's media go through
// it as the audio output hands them over; it locks, places its metronome
// on the clicks and reports its state.
#include "dsp/bpm/PlaybackBeatTracker.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "audio/MovieFixture.h"
#include "audio/playback/PlayUnit.h"
#include "audio/playback/PlaybackPeerServices.h"
#include "core/samples/SamplePages.h"
#include "dsp/bpm/BpmTestSounds.h"
#include "records/Projekt.h"
#include "records/Sample.h"

namespace bpmtest {
namespace {

// Counted in stereo frames, so one buffer takes 2 * 4096 values of int16_t, or 4 * 4096 bytes.
constexpr int32_t kBuffer = 4096;

// Each test builds its media from a generated sound and drives the one tracker behind
// GetPlaybackBeatTracker(), so whatever a test starts has to be undone before the next one.
class PlaybackBeatTrackerTest : public audiotest::MovieTest {
 protected:
  // Runs even when an ASSERT leaves a test early. The tracker stops and the feeder goes before the
  // base class tears down, because both outlive a single test.
  void TearDown() override {
    GetPlaybackBeatTracker().Stop();
    UninstallTempoPreviewFeeder();
    MovieTest::TearDown();
  }
  // Turns the generated sound into stereo 16-bit media held in memory. It returns nullptr when the
  // project can't be created, which is why the callers assert on the result.
  ProjektInfo* Media(const TestSound& sound) {
    NewProjektParams params;
    InitNewProjektParams(&params);
    params.npp_Type = PROJEKT_MEDIA;
    params.npp_FileName = "memory.wav";
    params.npp_DirName = "";
    params.npp_SampleRate = sound.rate;
    // The length is in frames, while sound.samples holds two values per frame.
    params.npp_Sample.sp_Length = sound.frames;
    params.npp_Sample.sp_Bits = 16;
    params.npp_Sample.sp_Flags = SF_MEMORY | SF_STEREO;
    ProjektInfo* media = CreateProjekt(&params, CPF_NO_OVERVIEWS | CPF_NO_REPORT);
    if (!media) return nullptr;
    media_.push_back(media);
    media->pi_Periods = sound.rate;
    SampleInfo* track = reinterpret_cast<SampleInfo*>(media->pi_SampleInfoList.mlh_Head);
    VPointer* p = CreateVPointer(track, 0, VP_WRITE, 2, __FILE__, __LINE__);
    // The samples are already interleaved, so one pointer step per value writes left and right in
    // turn.
    for (int16_t v : sound.samples) {
      *VPointerData<int16_t>(p) = v;
      VPointerAdvance(p);
    }
    FreeVPointer(p, __FILE__, __LINE__);
    return media;
  }
};

TEST_F(PlaybackBeatTrackerTest, LocksAndClicksOnTheBeat) {
  for (int32_t rate : {44100, 48000}) {
    SCOPED_TRACE(rate);
    const TestSound sound = ClickTrack(120, rate, 20.0);
    ProjektInfo* media = Media(sound);
    ASSERT_NE(media, nullptr);
    PlaybackBeatTracker& tracker = GetPlaybackBeatTracker();
    tracker.Start(media, 0, 120.0f);
    EXPECT_EQ(tracker.Status(0.0f).rfind("Unlocked", 0) == 0 || tracker.LockedTempo() != 0.0f, true);
    std::vector<int16_t> buffer(2 * kBuffer);
    std::vector<int32_t> loud;  // frames where the metronome replaced the sound
    // Only whole buffers are requested; a remainder shorter than kBuffer at the end of the track
    // is left unplayed.
    for (int32_t at = 0; at + kBuffer <= sound.frames; at += kBuffer) {
      ASSERT_TRUE(tracker.FillBuffer(buffer.data(), kBuffer));
      for (int32_t f = 0; f < kBuffer; ++f)
        if (std::abs(buffer[2 * f]) > 15000) loud.push_back(at + f);
    }
    EXPECT_NEAR(tracker.LockedTempo(), 120.0f, 0.5f);
    // A tapped tempo of 0 means no taps and is shown as a dash.
    EXPECT_EQ(tracker.Status(0.0f), "Locked 120.0, Tapped - ");
    EXPECT_EQ(tracker.Status(118.0f), "Locked 120.0, Tapped 118.0");
    // Twenty seconds at 120 BPM hold about 40 beats; asking for 30 leaves room for the time before
    // the metronome starts placing them.
    ASSERT_GE(tracker.Beats().size(), 30u);
    int32_t downbeats = 0;
    for (const TempoPreviewBeat& b : tracker.Beats()) {
      int32_t nearest = INT32_MAX;
      for (int32_t c : sound.beats) nearest = std::min(nearest, std::abs(c - b.tb_Position));
      // The tolerance is 10 ms at either rate: 441 frames at 44100, 480 at 48000.
      EXPECT_LE(nearest, rate / 100) << b.tb_Position;
      downbeats += b.tb_Kind == 3;
    }
    // One beat in four is a downbeat. The division rounds down and the range may begin or end
    // inside a bar, hence the tolerance of 1: 38 beats give 9, so 8 to 10 pass.
    EXPECT_NEAR(downbeats, static_cast<int32_t>(tracker.Beats().size() / 4), 1);
    EXPECT_FALSE(loud.empty());  // the click at full level over the halved music
    tracker.Stop();
  }
}

TEST_F(PlaybackBeatTrackerTest, ABarStartMovesTheDownbeatsAndKeepsTheLock) {
  const TestSound sound = ClickTrack(120, 44100, 24.0);
  ProjektInfo* media = Media(sound);
  ASSERT_NE(media, nullptr);
  PlaybackBeatTracker& tracker = GetPlaybackBeatTracker();
  tracker.Start(media, 0, 120.0f);
  std::vector<int16_t> buffer(2 * kBuffer);
  int32_t at = 0;
  // The loop ends at the first buffer boundary past ten seconds, frame 442368, and the later loop
  // goes on from there.
  for (; at < 10 * 44100; at += kBuffer) ASSERT_TRUE(tracker.FillBuffer(buffer.data(), kBuffer));
  const int32_t locked = tracker.LockedTracker();
  // Without a lock here, the later comparison could hold merely because both values are kBeatNone.
  ASSERT_NE(locked, kBeatNone);
  // The next downbeat as it stands, and a bar start one beat after it.
  int32_t downbeat = -1;
  for (const TempoPreviewBeat& b : tracker.Beats())
    if (b.tb_Kind == 3) downbeat = b.tb_Position;
  ASSERT_GE(downbeat, 0);
  // At 44100 Hz and 120 BPM a beat is 22050 frames, so the request shifts the bar by one beat.
  const int32_t request = downbeat + 22050;
  tracker.RequestBarStart(request);
  // Beats placed so far keep the old bar, so only those from this index on are checked.
  const size_t before = tracker.Beats().size();
  for (; at + kBuffer <= sound.frames; at += kBuffer) ASSERT_TRUE(tracker.FillBuffer(buffer.data(), kBuffer));
  EXPECT_EQ(tracker.LockedTracker(), locked);
  EXPECT_NE(tracker.BarPhase(), kBeatNone);
  ASSERT_GE(tracker.Beats().size(), before + 16);
  for (size_t i = before; i < tracker.Beats().size(); ++i) {
    const TempoPreviewBeat& b = tracker.Beats()[i];
    // Rounding absorbs small placement errors: a beat 44300 frames after the request gives 2.009,
    // so 2.
    const int32_t beats = static_cast<int32_t>(std::lround((b.tb_Position - request) / 22050.0));
    // The remainder keeps the sign of a negative count, so 4 is added for beats before the
    // request: -1 becomes 3, and -4 becomes 0, a downbeat.
    EXPECT_EQ(b.tb_Kind == 3, ((beats % 4) + 4) % 4 == 0) << b.tb_Position;
  }
}

// Beats on the clicks and softer ones half a beat later: the phase the
// dialog chooses among its candidate's alternatives is the one the
// metronome follows, and choosing the other moves it back.
TEST_F(PlaybackBeatTrackerTest, TheChosenPhaseAlternativeMovesTheClicks) {
  TestSound sound = ClickTrack(120, 44100, 30.0);
  // The extra 11025 frames are half of a 22050-frame beat.
  const TestSound off = ClickTrack(120, 44100, 30.0, 4410 + 11025);
  for (size_t i = 0; i < sound.samples.size(); ++i)
    sound.samples[i] = static_cast<int16_t>(sound.samples[i] + off.samples[i] / 2);
  ProjektInfo* media = Media(sound);
  ASSERT_NE(media, nullptr);
  // The analysis's candidate: its own phase on the clicks, the other on the
  // softer ones.
  BPMCandidate candidate;
  candidate.bc_Tempo = 120.0f;
  candidate.bc_EntryCount = 2;
  candidate.bc_Entries[0].pe_Phase = sound.beats[0];
  candidate.bc_Entries[1].pe_Phase = off.beats[0];
  for (PhaseEntry& e : candidate.bc_Entries) e.pe_Raster[0] = 22050, e.pe_Tempo = 120.0f;
  // Alternatives hold indexes into bc_Entries: alternative 0 is the phase on the clicks,
  // alternative 1 the softer one.
  candidate.bc_Alternatives[0] = 0;
  candidate.bc_Alternatives[1] = 1;
  candidate.bc_AlternativeCount = 2;
  PlaybackBeatTracker& tracker = GetPlaybackBeatTracker();
  tracker.Start(media, 0, 120.0f);
  std::vector<int16_t> buffer(2 * kBuffer);
  int32_t at = 0;
  // Continues from the shared position, with the end fixed on entry. It uses EXPECT because ASSERT
  // returns without a value, which a lambda returning one can't do.
  auto play = [&](int32_t seconds) {
    const size_t before = tracker.Beats().size();
    for (const int32_t end = at + seconds * 44100; at < end && at + kBuffer <= sound.frames; at += kBuffer)
      EXPECT_TRUE(tracker.FillBuffer(buffer.data(), kBuffer));
    return before;
  };
  // How far the last eight beats placed lie from the nearest beat of `grid`.
  auto worst = [&](const TestSound& grid) {
    int32_t most = 0;
    const std::vector<TempoPreviewBeat>& beats = tracker.Beats();
    // The subtraction is unsigned, so a list shorter than eight has to start at 0 or the index
    // would wrap.
    for (size_t i = beats.size() >= 8 ? beats.size() - 8 : 0; i < beats.size(); ++i) {
      int32_t nearest = INT_MAX;
      for (int32_t c : grid.beats) nearest = std::min(nearest, std::abs(c - beats[i].tb_Position));
      most = std::max(most, nearest);
    }
    return most;
  };
  play(4);
  tracker.FollowPhase(&candidate, 0, 1);
  play(6);
  EXPECT_NE(tracker.LockedTracker(), kBeatNone);
  // The two grids lie 11025 frames apart, so a beat within 441 of one can't also fit the other.
  // Six seconds hold about twelve beats, leaving some four for the change before the eight
  // measured.
  EXPECT_LE(worst(off), 441) << "on the softer beats";
  tracker.FollowPhase(&candidate, 0, 0);
  play(6);
  EXPECT_LE(worst(sound), 441) << "back on the clicks";
}

TEST_F(PlaybackBeatTrackerTest, MutedPreviewPlaysTheMusicAtThePreviewGain) {
  const TestSound sound = ClickTrack(120, 44100, 10.0);
  ProjektInfo* media = Media(sound);
  ASSERT_NE(media, nullptr);
  PlaybackBeatTracker& tracker = GetPlaybackBeatTracker();
  tracker.Start(media, 0, 120.0f);
  tracker.mute = true;
  std::vector<int16_t> buffer(2 * kBuffer);
  for (int32_t at = 0; at + kBuffer <= sound.frames; at += kBuffer) {
    ASSERT_TRUE(tracker.FillBuffer(buffer.data(), kBuffer));
    // An exact match in both channels rules out any click. The cast cuts toward zero, so 1001
    // becomes 500 and -5 becomes -2.
    for (int32_t i = 0; i < 2 * kBuffer; ++i) ASSERT_EQ(buffer[i], static_cast<int16_t>(sound.samples[2 * at + i] * 0.5f)) << at;
  }
}

TEST_F(PlaybackBeatTrackerTest, TheTempoPreviewModeIsFedThroughTheTracker) {
  const TestSound sound = ClickTrack(120, 44100, 10.0);
  ProjektInfo* media = Media(sound);
  ASSERT_NE(media, nullptr);
  InstallTempoPreviewFeeder();
  auto unit = std::make_unique<PlayUnit>();
  // Two device buffers of 16384 bytes lie back to back, prefilled with 1 so that they don't start
  // out as silence.
  std::vector<uint8_t> data(2 * 4 * kBuffer, 1);
  unit->pu_BufferCount = 2;
  unit->pu_BufferLength = 4 * kBuffer;
  unit->pu_DeviceBuffer[0] = data.data();
  unit->pu_DeviceBuffer[1] = data.data() + 4 * kBuffer;
  const auto feed = PlaybackPeerServiceSlot().Get().feedEffectPreview;
  ASSERT_NE(feed, nullptr);
  EXPECT_FALSE(feed(unit.get(), PLAY_MODE_TEMPO_PREVIEW));  // no preview runs
  GetPlaybackBeatTracker().Start(media, 22050, 120.0f);
  EXPECT_TRUE(feed(unit.get(), PLAY_MODE_TEMPO_PREVIEW));
  EXPECT_EQ(unit->pu_NextBuffer, 1);
  const int16_t* first = reinterpret_cast<const int16_t*>(data.data());
  EXPECT_EQ(first[200], static_cast<int16_t>(sound.samples[2 * 22050 + 200] * 0.5f));  // the media from the origin
  // The position counts from the origin given to Start: 4096 after one buffer, not 22050 + 4096.
  EXPECT_EQ(GetPlaybackBeatTracker().PlayPosition(), kBuffer);
}

}  // namespace
}  // namespace bpmtest
