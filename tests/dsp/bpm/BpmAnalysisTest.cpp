// The BPM analysis entry points: the automatic analysis on generated sounds
// of known tempo (beside aubio on the same files), on a media project, and
// the attack scans of an object's source.
#include "dsp/bpm/BpmAnalysis.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "audio/MovieFixture.h"
#include "core/samples/SamplePages.h"
#include "dsp/bpm/BpmTestSounds.h"
#include "dsp/tempo/TempoCore.h"
#include "records/Marker.h"
#include "records/PlayListEntry.h"
#include "records/Projekt.h"
#include "records/Sample.h"
#include "support/TestSupport.h"

namespace bpmtest {
namespace {

// The distance from a position to the nearest of the positions.
int32_t Nearest(const std::vector<int32_t>& positions, int32_t at) {
  // An empty list returns INT32_MAX, which fails any tolerance check. The positions need not be
  // sorted.
  int32_t best = INT32_MAX;
  for (int32_t p : positions) best = std::min(best, std::abs(p - at));
  return best;
}

bool HasCandidate(const BpmAnalysisOutcome& outcome, double bpm) {
  // Only the first ar_CandidateCount entries are looked at, and a tempo within 0.5 BPM counts as
  // the same.
  for (int32_t i = 0; i < outcome.bo_Result.ar_CandidateCount; ++i)
    if (std::fabs(outcome.bo_Candidates[i].bc_Tempo - bpm) <= 0.5) return true;
  return false;
}

TEST(BpmAnalysisTest, ClickTracksGiveTheirTempoAndBeatsBesideAubio) {
  // 174 lies above the range the tracker scores without a penalty (75 to
  // 150): the analysis takes half of it, and the true tempo is a candidate.
  const struct {
    double bpm;
    int32_t rate;
    double expected;
  } cases[] = {{90, 44100, 90},   {120, 44100, 120}, {128, 44100, 128}, {174, 44100, 87},
               {90, 48000, 90},   {120, 48000, 120}, {128, 48000, 128}, {174, 48000, 87}};
  // The cases share one folder and one file name, so each case overwrites the wave of the one
  // before.
  const std::filesystem::path folder = jxtest::ScratchDir("bpm-clicks");
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.bpm << " BPM at " << c.rate);
    const TestSound sound = ClickTrack(c.bpm, c.rate, 30.0);
    BpmAnalysisOutcome outcome;
    // A true result only says that the analysis ran; whether a tempo was found is in the status.
    ASSERT_TRUE(AnalyseBpm(sound.samples.data(), sound.frames, 2, c.rate, &outcome));
    EXPECT_EQ(outcome.bo_Result.ar_Status, BPM_STATUS_ESTIMATED);
    EXPECT_NEAR(outcome.bo_Result.ar_Tempo, c.expected, 0.5);
    EXPECT_TRUE(HasCandidate(outcome, c.bpm));
    // Beats over the analysed sound but its last seconds, each on a click.
    ASSERT_GE(outcome.bo_Beats.size(), static_cast<size_t>(20 * c.expected / 60));
    // A hundredth of the rate is 10 ms: 441 frames at 44.1 kHz and 480 at 48 kHz.
    for (int32_t b : outcome.bo_Beats) EXPECT_LE(Nearest(sound.beats, b), c.rate / 100) << b;
    const std::filesystem::path wave = folder / "clicks.wav";
    WriteStereoWave(wave, sound);
    // The aubio figures are printed for comparison and never checked, so a poor result from it
    // cannot fail the test.
    const double aubio = AubioTempo(wave);
    const std::vector<double> aubioBeats = AubioBeats(wave);
    int32_t aubioOnClicks = 0;
    // aubio gives beat times in seconds, so they are scaled by the rate to compare with the click
    // positions in frames.
    for (double t : aubioBeats) aubioOnClicks += Nearest(sound.beats, static_cast<int32_t>(t * c.rate)) <= c.rate / 100;
    std::printf("%5.1f BPM at %d: ours %.2f (%zu beats on clicks), aubio tempo %.2f (%d of %zu beats on clicks)\n",
                c.bpm, c.rate, outcome.bo_Result.ar_Tempo, outcome.bo_Beats.size(), aubio, aubioOnClicks,
                aubioBeats.size());
  }
}

TEST(BpmAnalysisTest, DrumPatternGivesItsTempo) {
  const std::filesystem::path folder = jxtest::ScratchDir("bpm-drums");
  for (double bpm : {95.0, 120.0, 140.0}) {
    SCOPED_TRACE(bpm);
    const TestSound sound = DrumPattern(bpm, 44100, 30.0);
    BpmAnalysisOutcome outcome;
    ASSERT_TRUE(AnalyseBpm(sound.samples.data(), sound.frames, 2, 44100, &outcome));
    EXPECT_NEAR(outcome.bo_Result.ar_Tempo, bpm, 0.5);
    int32_t onBeats = 0;
    for (int32_t b : outcome.bo_Beats) onBeats += Nearest(sound.beats, b) <= 441;
    // One beat in ten may miss the pattern's beats. The division rounds down: of 57 beats, 51 must
    // hit.
    EXPECT_GE(onBeats, static_cast<int32_t>(outcome.bo_Beats.size() * 9 / 10));
    // A drum pattern repeats every bar: trackers on its beats compared bars.
    const int32_t steadiest = outcome.bo_SteadiestTrackers[0];
    ASSERT_NE(steadiest, kBeatNone);
    EXPECT_EQ(outcome.bo_Result.ar_TrackerWord1, steadiest);
    EXPECT_NE(outcome.bo_SteadiestTrackers[1], kBeatNone);
    WriteStereoWave(folder / "drums.wav", sound);
    std::printf("drums %.0f BPM: ours %.2f, aubio tempo %.2f\n", bpm, outcome.bo_Result.ar_Tempo,
                AubioTempo(folder / "drums.wav"));
  }
}

TEST(BpmAnalysisTest, SilenceGivesTheDefaultTempo) {
  std::vector<int16_t> silence(2 * 44100 * 10, 0);
  BpmAnalysisOutcome outcome;
  // Silence is not a failure: the call succeeds, and the status with the default tempo tells that
  // nothing was found.
  ASSERT_TRUE(AnalyseBpm(silence.data(), 44100 * 10, 2, 44100, &outcome));
  EXPECT_EQ(outcome.bo_Result.ar_Status, BPM_STATUS_NONE);
  EXPECT_FLOAT_EQ(outcome.bo_Result.ar_Tempo, 120.0f);
  EXPECT_EQ(outcome.bo_Result.ar_Tracker, kBeatNone);
  EXPECT_TRUE(outcome.bo_Beats.empty());
  EXPECT_EQ(outcome.bo_SteadiestTrackers[0], kBeatNone);
}

class BpmProjectTest : public audiotest::MovieTest {
 protected:
  // The continue flag is shared by all tests in the process and one test here sets it to 0, so it
  // is set to 1 both before and after each test.
  void SetUp() override {
    MovieTest::SetUp();
    TempoCoreContinueFlag().store(1);
  }
  void TearDown() override {
    TempoCoreContinueFlag().store(1);
    MovieTest::TearDown();
  }
  // Builds a 16-bit stereo media project in memory from interleaved samples and adds it to the
  // fixture's media_ list. Returns null if the project cannot be created, so callers check it
  // before use.
  ProjektInfo* Media(const std::vector<int16_t>& stereo, int32_t rate) {
    NewProjektParams params;
    InitNewProjektParams(&params);
    params.npp_Type = PROJEKT_MEDIA;
    params.npp_FileName = "memory.wav";
    params.npp_DirName = "";
    params.npp_SampleRate = rate;
    // The length is in frames, half the number of interleaved values.
    params.npp_Sample.sp_Length = static_cast<int32_t>(stereo.size() / 2);
    params.npp_Sample.sp_Bits = 16;
    params.npp_Sample.sp_Flags = SF_MEMORY | SF_STEREO;
    ProjektInfo* media = CreateProjekt(&params, CPF_NO_OVERVIEWS | CPF_NO_REPORT);
    if (!media) return nullptr;
    media_.push_back(media);
    SampleInfo* track = reinterpret_cast<SampleInfo*>(media->pi_SampleInfoList.mlh_Head);
    VPointer* p = CreateVPointer(track, 0, VP_WRITE, 2, __FILE__, __LINE__);
    // Each advance moves on by one 16-bit value, so left and right are written in the order they
    // have in the vector.
    for (int16_t v : stereo) {
      *VPointerData<int16_t>(p) = v;
      VPointerAdvance(p);
    }
    FreeVPointer(p, __FILE__, __LINE__);
    return media;
  }
  // All fields but the source project and its first track stay zero. The object only points at the
  // media, which must outlive it.
  static PlayListEntry ObjectOf(ProjektInfo* media) {
    PlayListEntry object{};
    object.ple_SourceProjekt = media;
    object.ple_SourceSample = reinterpret_cast<SampleInfo*>(media->pi_SampleInfoList.mlh_Head);
    return object;
  }
};

TEST_F(BpmProjectTest, MediaProjectAtItsOwnRateGivesTheTempo) {
  // The beat length follows the media's rate: 48 kHz media read as 44.1 kHz
  // would give 130.6.
  const TestSound sound = ClickTrack(120, 48000, 20.0);
  ProjektInfo* media = Media(sound.samples, 48000);
  ASSERT_NE(media, nullptr);
  // The range covers seconds 1 to 19 of the 20. Beats counted from the range's start instead of
  // the source's would begin below 48000 and fail the check on each beat.
  media->pi_RangeInfo.ri_Left = 48000;
  media->pi_RangeInfo.ri_Right = 48000 * 19;
  BpmAnalysisOutcome outcome;
  ASSERT_TRUE(RunBpmAnalysis(media, &outcome, 1));
  EXPECT_NEAR(outcome.bo_Result.ar_Tempo, 120.0, 0.5);
  ASSERT_FALSE(outcome.bo_Beats.empty());
  for (int32_t b : outcome.bo_Beats) {
    EXPECT_GE(b, 48000);
    EXPECT_LE(Nearest(sound.beats, b), 480) << b;  // in the source's positions
  }
}

// The tempo core's beat analysis by the tracker: the span's start found
// where the music starts, then the tracked beats as BEAT markers.
TEST_F(BpmProjectTest, TheTempoCoresTrackerKindsFindTheStartAndLeaveTheBeats) {
  std::vector<int16_t> sound(static_cast<size_t>(44100) * 2 * 6, 0);  // six quiet seconds first
  const TestSound clicks = ClickTrack(240, 44100, 20.0);  // enough onsets close together for a start
  sound.insert(sound.end(), clicks.samples.begin(), clicks.samples.end());
  ProjektInfo* media = Media(sound, 44100);
  ASSERT_NE(media, nullptr);
  // The click positions count from the start of the click track, so the lead-in of 264600 frames
  // is added.
  const int32_t firstClick = 6 * 44100 + clicks.beats[0];
  int32_t start = 0;
  EXPECT_EQ(RunBeatAnalysis(media, 0, media->pi_Size, 4, &start), 1);
  // The start is set about 1000 frames ahead of the first click, give or take 10 ms.
  EXPECT_NEAR(start, firstClick - 1000, 441);
  EXPECT_EQ(RunBeatAnalysis(media, 44100, media->pi_Size, 4, &start), 0);  // the span has its start
  // The busy flag must be down again once the calls have returned, including the one that found no
  // new start.
  EXPECT_EQ(TempoCoreBusyFlag().load(), 0);
  ResetTempoCore(media, media);
  DetectBeatMarkers(media, media, 1, 0, nullptr, nullptr, 0);
  std::vector<int32_t> beats;
  // The list ends in a node without a successor that is no marker itself, so the walk stops there
  // before reading it as one. An empty list stops at once.
  for (MinNode* n = media->pi_CursorList.mlh_Head; n && n->mln_Succ; n = n->mln_Succ) {
    const auto* m = reinterpret_cast<const MarkerListEntry*>(n);
    if (m->mle_Type == MARKER_BEAT) beats.push_back(m->mle_StartSample);
  }
  // The 20 seconds hold 80 clicks at 240 BPM, or 40 beats if the tempo is taken at half, so 30
  // passes either way.
  ASSERT_GE(beats.size(), 30u);
  EXPECT_GE(beats.front(), firstClick - 441);  // nothing in the quiet lead-in
  for (int32_t b : beats) {
    int32_t nearest = INT32_MAX;
    for (int32_t c : clicks.beats) nearest = std::min(nearest, std::abs(6 * 44100 + c - b));
    EXPECT_LE(nearest, 441) << b;  // within 10 ms of a click
  }
}

TEST_F(BpmProjectTest, CancelledAnalysisReturnsFalse) {
  ProjektInfo* media = Media(ClickTrack(120, 44100, 10.0).samples, 44100);
  ASSERT_NE(media, nullptr);
  // The flag is cleared before the run, so the analysis finds itself cancelled from the start.
  // TearDown sets it back for later tests.
  TempoCoreContinueFlag().store(0);
  BpmAnalysisOutcome outcome;
  EXPECT_FALSE(RunBpmAnalysis(media, &outcome, 1));
  EXPECT_FALSE(RunBpmAnalysis(nullptr, &outcome, 1));
}

TEST_F(BpmProjectTest, AttackScansFindTheHit) {
  // Silence with one loud hit from frame 10000 on.
  std::vector<int16_t> stereo(2 * 44100 * 2, 0);
  // The sign flips on each frame, so the hit has a constant magnitude of 20000 up to frame 11999,
  // the same in both channels.
  for (int32_t f = 10000; f < 12000; ++f) stereo[2 * f] = stereo[2 * f + 1] = static_cast<int16_t>(f % 2 ? 20000 : -20000);
  ProjektInfo* media = Media(stereo, 44100);
  ASSERT_NE(media, nullptr);
  PlayListEntry object = ObjectOf(media);
  SampleInfo* track = object.ple_SourceSample;
  // The reference is a third of the peak, rounded down: 20000 / 3 gives 6666.
  EXPECT_EQ(GetReferenceLevel(media, track, 0), 20000 / 3);
  const struct {
    int32_t start;
    int32_t next;
  } cases[] = {{0, 10000}, {media->pi_Size - 99, media->pi_Size}, {15000, media->pi_Size}};
  for (const auto& c : cases) EXPECT_EQ(FindNextAttack(&object, c.start), c.next) << c.start;
  // Searching backwards lands 50 frames ahead of the hit at 10000.
  EXPECT_EQ(FindPreviousAttack(&object, 20000), 9950);
  // With nothing but silence before frame 40, the backward search gives the project's start.
  EXPECT_EQ(FindPreviousAttack(&object, 40), 0);
  EXPECT_EQ(FindNextAttack(nullptr, 0), -1);
  EXPECT_EQ(GetReferenceLevel(nullptr, track, 0), -1);
}

TEST_F(BpmProjectTest, ShortProjectReadsItsWholeLengthForTheReference) {
  std::vector<int16_t> stereo(2 * 20000, 0);
  // The odd index is the right channel of frame 100. Its 9000 gives the expected 3000, where the
  // left channel's 30000 would give 10000.
  stereo[2 * 100 + 1] = 9000;  // the last channel's level counts
  stereo[2 * 200] = 30000;
  ProjektInfo* media = Media(stereo, 44100);
  ASSERT_NE(media, nullptr);
  // Both peaks lie before the given position 5000, so a read from there on would miss them.
  EXPECT_EQ(GetReferenceLevel(media, reinterpret_cast<SampleInfo*>(media->pi_SampleInfoList.mlh_Head), 5000), 3000);
}

TEST_F(BpmProjectTest, RisingSteadyPassageHasNoAttack) {
  std::vector<int16_t> stereo(2 * 44100, 0);
  // The level climbs by 1 every 10 frames, from 5000 to 9409. Even the first frame is above a
  // third of the final peak, 3136, so there is no jump from quiet to loud.
  for (int32_t f = 0; f < 44100; ++f) stereo[2 * f] = stereo[2 * f + 1] = static_cast<int16_t>(5000 + f / 10);
  ProjektInfo* media = Media(stereo, 44100);
  ASSERT_NE(media, nullptr);
  PlayListEntry object = ObjectOf(media);
  EXPECT_EQ(FindNextAttack(&object, 0), media->pi_Size);
}

}  // namespace
}  // namespace bpmtest
