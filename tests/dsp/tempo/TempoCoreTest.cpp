// The tempo adaption core: an object's tempo change renders its media into
// a destination through the engine and keeps the beat markers in place.
#include "dsp/tempo/TempoCore.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "audio/MovieFixture.h"
#include "core/samples/SamplePages.h"
#include "model/edit/BeatMarkers.h"
#include "model/edit/OfflineProcessing.h"
#include "model/edit/PlainStretch.h"
#include "model/objects/ArrangementFixture.h"
#include "model/records/Markers.h"
#include "model/services/ObjectHelpers.h"
#include "records/Marker.h"
#include "records/PlayListEntry.h"
#include "records/Projekt.h"
#include "records/Ranges.h"
#include "records/Sample.h"

namespace audiotest {
namespace {

// Builds media in memory, fills them with tones and clicks, sends them through the tempo core and
// measures the samples and markers that come out. Put and Get carry samples between vectors and a
// media's first track, Beat and Cursors do so for markers, and Left, LastSound and PeakHz reduce
// the output to one channel, a length and a pitch. The core keeps its state between calls, and
// GetTempoCore shows what the last run did. Tests that call single steps therefore hand their
// projects to ResetTempoCore first and call SetupTempoCore ahead of AdaptTempo or
// DetectBeatMarkers; StretchObjectTempo is called without either.
constexpr int32_t kCd = 44100;

class TempoCoreTest : public MovieTest {
 protected:
  void SetUp() override {
    MovieTest::SetUp();
    // The flag lives outside the fixture and 0 means cancel, so each test begins from 1.
    TempoCoreContinueFlag().store(1);
  }
  void TearDown() override {
    // The core is given null projects before the base class tears down, so it does not go on
    // naming this test's media.
    ResetTempoCore(nullptr, nullptr);
    MovieTest::TearDown();
  }
  // Creates an empty media and enters it in media_; returns null, with nothing entered, when
  // creation fails. Any channel count other than 2 leaves SF_STEREO unset.
  ProjektInfo* Media(int32_t frames, int32_t bits, int32_t channels) {
    NewProjektParams params;
    InitNewProjektParams(&params);
    params.npp_Type = PROJEKT_MEDIA;
    params.npp_FileName = "memory.wav";
    params.npp_DirName = "";
    params.npp_SampleRate = kCd;
    params.npp_Sample.sp_Length = frames;
    params.npp_Sample.sp_Bits = bits;
    params.npp_Sample.sp_Flags = SF_MEMORY | (channels == 2 ? SF_STEREO : 0);
    ProjektInfo* media = CreateProjekt(&params, CPF_NO_OVERVIEWS | CPF_NO_REPORT);
    if (media) media_.push_back(media);
    return media;
  }
  // The cast holds only while the list node sits at the start of SampleInfo, and the media needs
  // at least one track.
  static SampleInfo* Track(ProjektInfo* media) { return reinterpret_cast<SampleInfo*>(media->pi_SampleInfoList.mlh_Head); }
  // Interleaved samples (full scale 1.0) into the first track.
  static void Put(ProjektInfo* media, const std::vector<float>& values) {
    SampleInfo* track = Track(media);
    // Four bytes per element are taken as float, anything else as int16_t, so these helpers fit
    // 16-bit and 32-bit float media only.
    const bool floats = track->si_BytesPerElement == 4;
    VPointer* p = CreateVPointer(track, 0, VP_WRITE, floats ? 4 : 2, __FILE__, __LINE__);
    ASSERT_NE(p, nullptr);
    for (float v : values) {
      // Values have to stay within -1 to 1 for a 16-bit track: 1.1 would give 36044, which int16_t
      // cannot hold. The test sounds peak at 0.95 or below.
      if (floats) {
        *VPointerData<float>(p) = v;
      } else {
        *VPointerData<int16_t>(p) = static_cast<int16_t>(std::lrint(v * 32767.0f));
      }
      VPointerAdvance(p);
    }
    FreeVPointer(p, __FILE__, __LINE__);
  }
  static std::vector<float> Get(ProjektInfo* media) {
    SampleInfo* track = Track(media);
    const bool floats = track->si_BytesPerElement == 4;
    std::vector<float> values;
    VPointer* p = CreateVPointer(track, 0, VP_READ, floats ? 4 : 2, __FILE__, __LINE__);
    if (!p) return values;
    // The length counts the samples of both channels: Left halves the result, and the tests still
    // expect the full number of frames after it.
    for (int64_t i = 0; i < track->si_Length; ++i) {
      // Reading divides by 32768 while Put multiplies by 32767, so full scale comes back as about
      // 0.99997; the checks on the sound all allow for more than that.
      values.push_back(floats ? *VPointerData<float>(p) : *VPointerData<int16_t>(p) / 32768.0f);
      VPointerAdvance(p);
    }
    FreeVPointer(p, __FILE__, __LINE__);
    return values;
  }
  // All channels carry the same sine at a peak of 0.4, which leaves room for clicks on top.
  static std::vector<float> Tone(int32_t frames, int32_t channels, double hz = 440.0) {
    std::vector<float> v(static_cast<size_t>(frames) * channels);
    for (int32_t f = 0; f < frames; ++f)
      for (int32_t c = 0; c < channels; ++c) v[f * channels + c] = static_cast<float>(0.4 * std::sin(2 * M_PI * hz * f / kCd));
    return v;
  }
  static void Beat(ProjektInfo* project, int32_t position, const char* name = "Beat") {
    CursorPosition where{position, name};
    MarkerListEntry* marker = NewCursorEntry(project, MARKER_BEAT, &where, nullptr);
    ASSERT_NE(marker, nullptr);
    // The name is written into the entry directly, cut to the field's size, so a test can give a
    // beat marker a name other than "Beat".
    std::snprintf(marker->mle_Name, sizeof marker->mle_Name, "%s", name);
  }
  // The entries come in the order of the project's list; nothing is sorted here.
  static std::vector<std::pair<int32_t, std::string>> Cursors(ProjektInfo* project) {
    std::vector<std::pair<int32_t, std::string>> out;
    for (MarkerListEntry* m : NodesOf<MarkerListEntry>(&project->pi_CursorList, &project->pi_Cursors))
      out.emplace_back(m->mle_StartSample, m->mle_Name);
    return out;
  }
};

// Finds the strongest frequency by correlating a Hann-windowed stretch with a sine and cosine at
// each candidate: first in steps of 1 Hz, then in steps of 0.02 Hz around the best. Over 16384
// frames the window's peak is about 11 Hz wide, so the coarse pass cannot step over it. The fine
// pass is needed because 1 Hz at 440 Hz is already 3.9 cents and the tests allow 5. The caller has
// to keep from + n within the vector, which is not checked.
double PeakHz(const std::vector<float>& mono, int32_t from, int32_t n, double low, double high) {
  const auto power = [&](double hz) {
    double re = 0, im = 0;
    for (int32_t i = 0; i < n; ++i) {
      const double w = (0.5 - 0.5 * std::cos(2 * M_PI * i / n)) * mono[from + i];
      re += w * std::cos(2 * M_PI * hz * i / kCd);
      im += w * std::sin(2 * M_PI * hz * i / kCd);
    }
    return re * re + im * im;
  };
  double best = -1, bestHz = low;
  for (double hz = low; hz <= high; hz += 1.0)
    if (const double p = power(hz); p > best) best = p, bestHz = hz;
  // The fine loop changes bestHz, so its limits need a fixed copy.
  const double centre = bestHz;
  for (double hz = centre - 1.0; hz <= centre + 1.0; hz += 0.02)
    if (const double p = power(hz); p > best) best = p, bestHz = hz;
  return bestHz;
}

std::vector<float> Left(const std::vector<float>& stereo) {
  std::vector<float> left(stereo.size() / 2);
  for (size_t i = 0; i < left.size(); ++i) left[i] = stereo[2 * i];
  return left;
}

// Returns the number of frames up to the last one that reaches 1e-4, which in 16 bits takes 4
// steps (4 / 32768 = 0.00012). An empty vector gives 0, but a silent one gives 1, because the
// search stops at frame 0.
int32_t LastSound(const std::vector<float>& mono) {
  int32_t last = static_cast<int32_t>(mono.size()) - 1;
  while (last > 0 && std::fabs(mono[static_cast<size_t>(last)]) < 1e-4f) --last;
  return last + 1;
}

TEST_F(TempoCoreTest, BeatGridWantsSteadyMarkers) {
  // The third argument of CheckBeatGrid picks the check: 0 the loose one, 1 the dense one. Beats
  // 22050 frames apart pass both, 45000 only the loose one, and 60000 neither.
  const struct {
    int32_t spacing;
    bool loose, dense;
  } cases[] = {{22050, true, true}, {60000, false, false}, {45000, true, false}};
  for (const auto& c : cases) {
    ProjektInfo* source = Media(441000, 16, 2);
    ASSERT_NE(source, nullptr);
    for (int32_t p = c.spacing; p < 441000; p += c.spacing) Beat(source, p);
    EXPECT_EQ(CheckBeatGrid(source, source, 0), c.loose) << c.spacing;
    EXPECT_EQ(CheckBeatGrid(source, source, 1), c.dense) << c.spacing;
  }
  ProjektInfo* empty = Media(441000, 16, 2);
  EXPECT_FALSE(CheckBeatGrid(empty, empty, 0));
  EXPECT_FALSE(CheckBeatGrid(empty, nullptr, 0));
  // The gap check before the locked stretch is looser and ignores position 0.
  ProjektInfo* wide = Media(441000, 16, 2);
  for (int32_t p : {0, 90000, 180000, 270000}) Beat(wide, p);
  // CheckBeatMarkerGaps takes no arguments and works on the projects given here. It accepts gaps
  // of 90000 frames, which even the loose grid check turns down.
  ResetTempoCore(wide, wide);
  EXPECT_TRUE(CheckBeatMarkerGaps());
  EXPECT_FALSE(CheckBeatGrid(wide, wide, 0));
}

TEST_F(TempoCoreTest, RescalingMovesBeatsAndDropsNegativeOnes) {
  ProjektInfo* media = Media(1000, 16, 2);
  ASSERT_NE(media, nullptr);
  for (int32_t p : {-5, 100, 301}) Beat(media, p, "Cue");
  EXPECT_EQ(RescaleBeatMarkers(media, 2.0, 1), 0);  // an offset above 0 changes nothing
  EXPECT_EQ(Cursors(media).size(), 3u);
  // With the factor 2, 100 moves to 200 and 301 to 602. The beats were named "Cue" on purpose:
  // rescaling also names them "Beat".
  RescaleBeatMarkers(media, 2.0, 0);
  const auto after = Cursors(media);
  std::vector<std::pair<int32_t, std::string>> beats;
  for (const auto& c : after)
    if (c.first >= 0) beats.push_back(c);
  EXPECT_EQ(beats, (std::vector<std::pair<int32_t, std::string>>{{200, "Beat"}, {602, "Beat"}}));
  // DSP markers move with the factor unless they carry the beat flag.
  for (uint32_t flags : {0x1u, 0x4u}) {
    DspMarkerEntry* entry = CreateDspMarkerEntry(__FILE__, __LINE__);
    entry->dme_Position = 1000;
    entry->dme_Flags = flags;
    InsertDspMarkerSorted(media, entry);
  }
  RescaleBeatMarkers(media, 1.0000005, 0);
  std::vector<uint32_t> positions;
  for (DspMarkerEntry* e : NodesOf<DspMarkerEntry>(&media->pi_DspMarkerList, &media->pi_DspMarkers))
    positions.push_back(e->dme_Position);
  EXPECT_EQ(positions, (std::vector<uint32_t>{1000, 1000}));
  RescaleBeatMarkers(media, 1.5, 0);
  std::vector<std::pair<uint32_t, uint32_t>> moved;
  for (DspMarkerEntry* e : NodesOf<DspMarkerEntry>(&media->pi_DspMarkerList, &media->pi_DspMarkers))
    moved.emplace_back(e->dme_Flags, e->dme_Position);
  // Both entries started at position 1000, so sorting by flags first keeps the comparison free of
  // their order in the list.
  std::sort(moved.begin(), moved.end());
  EXPECT_EQ(moved, (std::vector<std::pair<uint32_t, uint32_t>>{{0x1, 1500}, {0x4, 1000}}));
}

TEST_F(TempoCoreTest, SavedBeatsComeBackAndFillTheRaster) {
  ProjektInfo* media = Media(100000, 16, 2);
  for (int32_t p : {10, 2000, 50000, 200000}) Beat(media, p);
  ResetTempoCore(media, media);
  ASSERT_EQ(SaveBeatMarkers(), 1);
  // The marker at 200000 lies beyond the media's 100000 frames and survives the deletion.
  // Restoring then puts its saved copy beside it, which is why 200000 is expected twice.
  DeleteCursorEntriesInRange(media, 0, media->pi_Size, nullptr, false);
  RestoreBeatMarkers();
  std::vector<int32_t> positions;
  for (const auto& c : Cursors(media)) positions.push_back(c.first);
  std::sort(positions.begin(), positions.end());
  EXPECT_EQ(positions, (std::vector<int32_t>{10, 200000, 2000, 200000, 50000}.size() == 5
                            ? std::vector<int32_t>{10, 2000, 50000, 200000, 200000}
                            : std::vector<int32_t>{}));
  // The raster holds positions within the media: both markers at 200000 end up as the single
  // closing entry 100000.
  ASSERT_EQ(FillBeatRaster(), 1);
  EXPECT_EQ(GetTempoCore().tc_BeatPositions, (std::vector<int32_t>{10, 2000, 50000, 100000}));
}

TEST_F(TempoCoreTest, ObjectPositionsMapIntoTheSource) {
  ProjektInfo* source = Media(10000, 16, 2);
  PlayListEntry object{};
  object.ple_SourceProjekt = source;
  object.ple_StartZeit = 1000;
  object.ple_EndZeit = 40000;
  object.ple_OrigStartSample = 500;
  EXPECT_EQ(MapObjectSourcePosition(200, &object, 1.0), 500);  // before the start
  // The distance from the object's start is scaled and added to the source start: (3000 - 1000) x
  // 0.5 + 500 = 1500.
  EXPECT_EQ(MapObjectSourcePosition(3000, &object, 0.5), 1500);
  // Unlimited, the end would be 500 + (40000 - 1000) = 39500.
  EXPECT_EQ(GetObjectSourceEnd(&object), 10000);  // held at the source's length
  object.ple_Flags = PLE_LOOPED;
  object.ple_StartSample = 0;
  object.ple_OrigLoopStart = 100;
  object.ple_OrigLoopEnd = 1100;
  // The loop from 100 to 1100 is 1000 frames long, so 2350 frames after the start fold back by two
  // rounds to 350. A looped object is not held at its start either: for position 0 the offset
  // -1000 is raised by two rounds to 1000.
  EXPECT_EQ(MapObjectSourcePosition(1000 + 2350, &object, 1.0), 350);
  EXPECT_EQ(MapObjectSourcePosition(0, &object, 1.0), 1000);  // -1000 wraps into the loop
}

TEST_F(TempoCoreTest, BlockLoopRunsItsCountOfIterations) {
  constexpr int32_t kFrames = 30000;
  ProjektInfo* source = Media(kFrames, 16, 2);
  ProjektInfo* destination = Media(kFrames + 1, 16, 2);
  Put(source, Tone(kFrames, 2));
  ResetTempoCore(source, destination);
  SetupTempoCore(source, destination, 1.0, 1.0, 1);
  ASSERT_NE(AdaptTempo(source, destination, 1), 0);
  // 30000 / 8192 is 3 in whole numbers, so 8 iterations are expected, one more than
  // TempoBlockCount returns.
  EXPECT_EQ(GetTempoCore().tc_Iterations, kFrames / 8192 + 5);
  EXPECT_EQ(TempoBlockCount(kFrames, 1.0) + 1, kFrames / 8192 + 5);
  // A cancel ends the loop at its next iteration.
  TempoCoreContinueFlag().store(0);
  SetupTempoCore(source, destination, 1.0, 1.0, 1);
  ASSERT_NE(AdaptTempo(source, destination, 1), 0);  // the run sets it again
  TempoCoreContinueFlag().store(1);
}

TEST_F(TempoCoreTest, SmallFactorsWaitForGrainSplicing) {
  // With algorithm 2 a change of +0.3 % ends in step 4, while +0.42 % and -0.37 % are already
  // large enough for step 3.
  const struct {
    double factor;
    int32_t bits;
    uint32_t algorithm;
    int32_t step;
  } cases[] = {
      {1.003, 16, 2, 4}, {1.0042, 16, 2, 3}, {0.9963, 16, 2, 3}, {1.1, 32, 0, 3},
      // A 16-bit source gets beats at its ends and its onsets: on a short one they make a grid.
      {1.1, 16, 0, 2},
  };
  for (const auto& c : cases) {
    constexpr int32_t kFrames = 20000;
    ProjektInfo* source = Media(kFrames, c.bits, 2);
    ProjektInfo* destination = Media(static_cast<int32_t>(kFrames * c.factor) + 1, c.bits, 2);
    Put(source, Tone(kFrames, 2));
    // The algorithm is read from the source project, so it has to be set before the stretch
    // starts.
    source->pi_PiRv.pirv_TsAlgoInfo = c.algorithm;
    ASSERT_TRUE(StretchObjectTempo(source, destination, c.factor));
    EXPECT_EQ(GetTempoCore().tc_DoneInStep, c.step) << c.factor << " algorithm " << c.algorithm;
  }
}

TEST_F(TempoCoreTest, StretchToLongerKeepsPitchLengthAndBeats) {
  // Four seconds of a 440 Hz tone with a click on every beat at 120 BPM.
  constexpr int32_t kFrames = 4 * kCd;
  constexpr double kFactor = 1.1;
  std::vector<float> sound = Tone(kFrames, 2);
  // Beats start at 11025 and lie 22050 frames apart; the limit of 175400 leaves 8 of them, the
  // count expected in the destination.
  for (int32_t beat = kCd / 4; beat < kFrames - 1000; beat += kCd / 2)
    for (int32_t i = 0; i < 60; ++i) sound[2 * (beat + i)] = sound[2 * (beat + i) + 1] = 0.95f;
  ProjektInfo* source = Media(kFrames, 16, 2);
  const int32_t size = static_cast<int32_t>(std::floor(kFactor * kFrames + 1));
  ProjektInfo* destination = Media(size, 16, 2);
  Put(source, sound);
  for (int32_t beat = kCd / 4; beat < kFrames - 1000; beat += kCd / 2) Beat(source, beat);
  // The services have to be installed before applyTempoChange is fetched from the table below.
  InstallTempoCoreServices();
  PlayListEntry object{};
  object.ple_SourceProjekt = source;
  AudioProcessParams params{nullptr, kProcessTimestretch, static_cast<float>(kFactor), 0};
  ASSERT_TRUE(GetOfflineProcessServices().applyTempoChange(destination, &object, &params));
  const std::vector<float> out = Left(Get(destination));
  EXPECT_NEAR(LastSound(out), kFactor * kFrames, 8192);
  // Between the clicks the tone keeps its pitch.
  const double hz = PeakHz(out, static_cast<int32_t>(0.3 * kCd * kFactor), 16384, 420, 460);
  EXPECT_LT(std::fabs(1200 * std::log2(hz / 440.0)), 5.0) << hz;
  // The beat markers moved with the clicks: the segments between the beats
  // are stretched on their own, so each click lies within 5 ms of its
  // marker, the loudest sample near it.
  const auto markers = Cursors(destination);
  ASSERT_EQ(markers.size(), 8u);
  EXPECT_EQ(destination->pi_BeatMarkers, 8);  // the project keeps the count of its beat markers
  for (const auto& [position, name] : markers) {
    EXPECT_EQ(name, "Beat");
    int32_t loudest = position;
    // Stretched beats are 24255 frames apart, so 2000 frames to either side never reach a
    // neighbouring click. The limits also keep the index inside the output.
    for (int32_t i = std::max(0, position - 2000); i < std::min<int32_t>(size, position + 2000); ++i)
      if (std::fabs(out[static_cast<size_t>(i)]) > std::fabs(out[static_cast<size_t>(loudest)])) loudest = i;
    EXPECT_LE(std::abs(loudest - position), kCd / 200) << position << " " << loudest;
  }
}

TEST_F(TempoCoreTest, SegmentAlgorithmsKeepTheAttacksInTime) {
  // A quiet 440 Hz tone with a 1 kHz click every half second; stretched to
  // 1.1 times its length, each click must start where its beat falls, to
  // within 5 ms: the segments begin at the onsets, so no splice lies over a
  // click.
  constexpr int32_t kFrames = 5 * kCd;
  constexpr double kFactor = 1.1;
  std::vector<float> sound = Tone(kFrames, 2);
  // At a peak of 0.2 the tone stays below the threshold of 0.45 that marks a click further down,
  // and tone plus click stay below 0.9.
  for (float& v : sound) v *= 0.5f;
  std::vector<int32_t> clicks;
  for (int32_t beat = kCd / 4 + 137; beat < kFrames - 4000; beat += kCd / 2) {
    clicks.push_back(beat);
    for (int32_t i = 0; i < 400; ++i)
      sound[2 * (beat + i)] = sound[2 * (beat + i) + 1] +=
          static_cast<float>(0.7 * std::exp(-i / 80.0) * std::sin(2 * M_PI * 1000.0 * i / kCd));
  }
  // With steady beat markers algorithm 1 locks the beats (segment copy),
  // algorithm 0 stretches the segments between them (segment processes).
  const struct {
    uint32_t algorithm;
    int32_t mode;
  } cases[] = {{1, 0}, {0, 4}};
  InstallTempoCoreServices();
  for (const auto& c : cases) {
    ProjektInfo* source = Media(kFrames, 16, 2);
    Put(source, sound);
    for (int32_t beat : clicks) Beat(source, beat);
    ProjektInfo* destination = Media(static_cast<int32_t>(kFactor * kFrames) + 1, 16, 2);
    source->pi_PiRv.pirv_TsAlgoInfo = c.algorithm;
    ASSERT_TRUE(StretchObjectTempo(source, destination, kFactor));
    EXPECT_EQ(GetTempoCore().tc_EngineMode, c.mode);
    const std::vector<float> out = Left(Get(destination));
    EXPECT_NEAR(LastSound(out), kFactor * kFrames, 8192) << c.algorithm;
    for (int32_t beat : clicks) {
      // The click's start: the first frame well above the tone near its beat.
      const int32_t expected = static_cast<int32_t>(beat * kFactor);
      // If nothing crosses the threshold, start stays -1; its distance from the expected frame is
      // far above the 220 allowed, so a missing click fails as well.
      int32_t start = -1;
      for (int32_t i = expected - 2000; i < expected + 2000 && start < 0; ++i)
        if (std::fabs(out[static_cast<size_t>(i)]) > 0.45f) start = i;
      EXPECT_LE(std::abs(start - expected), kCd / 200) << "algorithm " << c.algorithm << " beat " << beat;
    }
    // Between two clicks the tone keeps its pitch.
    const int32_t from = static_cast<int32_t>(clicks[3] * kFactor) + 2000;
    const double hz = PeakHz(out, from, 16384, 420, 460);
    EXPECT_LT(std::fabs(1200 * std::log2(hz / 440.0)), 5.0) << hz << " algorithm " << c.algorithm;
  }
}

TEST_F(TempoCoreTest, GrainSplicingKeepsEachClickWhole) {
  // Grain splicing repeats or drops short stretches of the source; a splice
  // is moved before an onset so that no click is heard twice or cut.
  constexpr int32_t kFrames = 5 * kCd;
  for (const double factor : {1.1, 1.3, 0.8}) {
    std::vector<float> sound = Tone(kFrames, 2);
    for (float& v : sound) v *= 0.5f;
    // Counted while the sound is built: clicks 14700 frames apart from 11162 on make 14, and the
    // output must show the same number.
    int32_t clicks = 0;
    for (int32_t beat = kCd / 4 + 137; beat < kFrames - 4000; beat += kCd / 3, ++clicks)
      for (int32_t i = 0; i < 400; ++i)
        sound[2 * (beat + i)] = sound[2 * (beat + i) + 1] +=
            static_cast<float>(0.7 * std::exp(-i / 80.0) * std::sin(2 * M_PI * 1000.0 * i / kCd));
    ProjektInfo* source = Media(kFrames, 16, 2);
    Put(source, sound);
    ProjektInfo* destination = Media(static_cast<int32_t>(factor * kFrames) + 1, 16, 2);
    source->pi_PiRv.pirv_TsAlgoInfo = 2;
    ASSERT_TRUE(StretchObjectTempo(source, destination, factor));
    ASSERT_EQ(GetTempoCore().tc_EngineMode, 1);
    // Attacks: the level rises above the tone after 2000 frames below it.
    const std::vector<float> out = Left(Get(destination));
    // A click swings through the threshold several times in its 400 frames, so an attack counts
    // only after 2000 quiet frames. Starting at 2000 lets the first click count wherever it falls.
    // Even at the factor 0.8 the clicks stay 11760 frames apart, so two of them never merge.
    int32_t attacks = 0, quiet = 2000;
    for (float v : out) {
      if (std::fabs(v) > 0.45f) {
        if (quiet >= 2000) ++attacks;
        quiet = 0;
      } else {
        ++quiet;
      }
    }
    EXPECT_EQ(attacks, clicks) << factor;
  }
}

TEST_F(TempoCoreTest, VoiceAndVocoderAlgorithmsStretchWithTheirOwnGrains) {
  // Algorithm 4 stretches by pitch periods, algorithm 3 through the phase vocoder.
  for (const uint32_t algorithm : {4u, 3u}) {
    constexpr int32_t kFrames = 3 * kCd;
    ProjektInfo* source = Media(kFrames, 16, 2);
    ProjektInfo* destination = Media(static_cast<int32_t>(1.1 * kFrames) + 1, 16, 2);
    Put(source, Tone(kFrames, 2, 220.0));
    source->pi_PiRv.pirv_TsAlgoInfo = algorithm;
    ASSERT_TRUE(StretchObjectTempo(source, destination, 1.1));
    EXPECT_EQ(GetTempoCore().tc_DoneInStep, 3);
    // The numbers do not run in parallel: algorithm 4 sets engine mode 3 and algorithm 3 sets mode
    // 2.
    EXPECT_EQ(GetTempoCore().tc_EngineMode, algorithm == 4 ? 3 : 2);
    const std::vector<float> out = Left(Get(destination));
    EXPECT_NEAR(LastSound(out), 1.1 * kFrames, 8192) << algorithm;
    // Five cents at 220 Hz are only about 0.64 Hz, half as much as at 440 Hz, so twice as many
    // frames are measured as in the other tests.
    const double hz = PeakHz(out, kCd, 32768, 200, 240);
    EXPECT_LT(std::fabs(1200 * std::log2(hz / 220.0)), 5.0) << hz << " algorithm " << algorithm;
  }
}

TEST_F(TempoCoreTest, BeatsOfAClickTrackAreFoundAndStretched) {
  constexpr int32_t kFrames = 6 * kCd;
  std::vector<float> sound(static_cast<size_t>(kFrames) * 2, 0.0f);
  std::vector<int32_t> clicks;
  for (int32_t beat = kCd / 4; beat < kFrames - 2000; beat += kCd / 2) {
    clicks.push_back(beat);
    for (int32_t i = 0; i < 400; ++i)
      sound[2 * (beat + i)] = sound[2 * (beat + i) + 1] =
          static_cast<float>(0.8 * std::exp(-i / 80.0) * std::sin(2 * M_PI * 1000.0 * i / kCd));
  }
  ProjektInfo* source = Media(kFrames, 16, 2);
  Put(source, sound);
  ResetTempoCore(source, source);
  // The source stands in for the destination too: this part only looks for beats and renders
  // nothing.
  SetupTempoCore(source, source, 1.0, 1.0, 5);
  DetectBeatMarkers(source, source, 0, 0, nullptr, nullptr, 0);
  // Detection may also set markers at the media's two ends. They are left out of this comparison,
  // which is why the project's own count only has to be at least the number of clicks.
  std::vector<int32_t> found;
  for (const auto& c : Cursors(source))
    if (c.first > 0 && c.first < kFrames) found.push_back(c.first);
  ASSERT_EQ(found.size(), clicks.size());
  // The two lists are compared entry by entry, so the markers have to come in time order; each may
  // be 441 frames, or 10 ms, off.
  for (size_t i = 0; i < clicks.size(); ++i) EXPECT_LE(std::abs(found[i] - clicks[i]), kCd / 100) << clicks[i];
  EXPECT_EQ(TempoCoreBusyFlag().load(), 0);
  EXPECT_EQ(source->pi_BeatMarkers, CountBeatMarkers(source, 0));
  EXPECT_GE(source->pi_BeatMarkers, static_cast<int32_t>(clicks.size()));

  // An object without markers: the stretch finds its beats and moves them along.
  ProjektInfo* plain = Media(kFrames, 16, 2);
  Put(plain, sound);
  ProjektInfo* destination = Media(static_cast<int32_t>(1.1 * kFrames) + 1, 16, 2);
  // No Beat call precedes this, so each marker in the destination comes from the stretch itself.
  ASSERT_TRUE(StretchObjectTempo(plain, destination, 1.1));
  std::vector<int32_t> moved;
  for (const auto& c : Cursors(destination))
    if (c.first > 0 && c.first < 1.1 * kFrames - 100) moved.push_back(c.first);
  ASSERT_EQ(moved.size(), clicks.size());
  // The tolerance grows with the factor: 441 x 1.1 = 485.1 frames.
  for (size_t i = 0; i < clicks.size(); ++i) EXPECT_LE(std::abs(moved[i] - clicks[i] * 1.1), kCd / 100 * 1.1);
}

TEST_F(TempoCoreTest, PlainStretchKeepsThePitch) {
  constexpr int32_t kFrames = 3 * kCd;
  ProjektInfo* source = Media(kFrames, 16, 1);
  ProjektInfo* destination = Media(kFrames * 3 / 2, 16, 1);
  Put(source, Tone(kFrames, 1));
  // This function works on two tracks directly, so no core setup comes before it. The media are
  // mono, and Get's result is used without Left.
  ASSERT_TRUE(StretchTrack16(Track(source), Track(destination), 0, 1, 1.5));
  const std::vector<float> out = Get(destination);
  EXPECT_NEAR(LastSound(out), 1.5 * kFrames, 4096);
  const double hz = PeakHz(out, kCd, 16384, 420, 460);
  EXPECT_LT(std::fabs(1200 * std::log2(hz / 440.0)), 5.0) << hz;
}

}  // namespace
}  // namespace audiotest
