// The noise sample finder over an object's audio: the levels its search
// tries, the passages of a quiet stretch (cross-checked with ffmpeg's
// silencedetect on the same file), digital silence, and the work sample that
// receives the current passage.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <regex>
#include <string>
#include <vector>

#include "audio/MovieFixture.h"
#include "core/samples/SamplePages.h"
#include "audio/playback/PlayUnit.h"
#include "audio/playback/PlayUnitOps.h"
#include "audio/playback/PlaybackCommands.h"
#include "dsp/noise/NoiseSampleFinder.h"
#include "dsp/noise/NoiseSampleLoad.h"
#include "model/media/MediaProjekts.h"
#include "records/PlayListEntry.h"
#include "support/TestSupport.h"

namespace {

using audiotest::kRate;

// Gives the finder synthetic stereo audio and checks the passages it reports, then the copying and
// playing of the current one. Object writes the frames to a wave source and lays an object over
// all of them, and Search takes that object. The tests call Search before ScanLevel or
// FindPassages, and FindPassages before PrepareCurrent, as the later steps use what the finder
// holds from the earlier ones. A scanOverride can stand in for the real scan, so the choice of
// levels is tested apart from the audio.
class NoiseFinderTest : public audiotest::MovieTest {
 protected:
  // An object over the whole of a stereo wave file of these frames.
  PlayListEntry* Object(const std::vector<int16_t>& interleaved) {
    const int32_t frames = static_cast<int32_t>(interleaved.size() / 2);
    if (!NewMovie(1, frames)) return nullptr;
    SampleInfo* source = NewSource("clip", interleaved, 2);
    if (!source) return nullptr;
    PlayListEntry* object = AddObject(0, 0, frames, source, 0);
    if (object) {
      // NewSource has just added the clip's project, so it is the last in the list. The object
      // must name it, as a search without a source is refused.
      object->ple_SourceProjekt = media_.back();
      object->ple_OrigStartSample = 0;
      // The end is the last frame itself, not one past it.
      object->ple_OrigEndSample = frames - 1;
    }
    return object;
  }
};

// Loud noise, then `quietSeconds` of quiet noise (magnitudes 10..60, under
// the -50 dB threshold of 103 and never near-silent), then loud noise again.
std::vector<int16_t> QuietStretch(double loudSeconds, double quietSeconds) {
  std::mt19937 random(92);
  std::uniform_int_distribution<int> loud(-12000, 12000), quiet(10, 60), sign(0, 1);
  std::vector<int16_t> out;
  const int32_t a = static_cast<int32_t>(loudSeconds * kRate), b = static_cast<int32_t>(quietSeconds * kRate);
  for (int32_t i = 0; i < a + b + a; ++i)
    for (int c = 0; c < 2; ++c) {
      // Decided per frame, so both channels turn quiet and loud together.
      const bool isQuiet = i >= a && i < a + b;
      out.push_back(static_cast<int16_t>(isQuiet ? quiet(random) * (sign(random) ? 1 : -1) : loud(random)));
    }
  return out;
}

// ffmpeg's silent stretches (start, end in seconds) at a level.
std::vector<std::array<double, 2>> SilenceDetect(const std::filesystem::path& file, int level, double seconds) {
  // ffmpeg writes its findings to the error stream, while popen reads only standard output, hence
  // the redirection at the end of the command.
  const std::string command = "ffmpeg -hide_banner -nostats -i '" + file.string() +
                              "' -af silencedetect=noise=" + std::to_string(level) + "dB:d=" +
                              std::to_string(seconds) + " -f null - 2>&1";
  std::vector<std::array<double, 2>> out;
  FILE* pipe = popen(command.c_str(), "r");
  // An empty list also stands for a command that could not be started; the caller's check of the
  // count then fails.
  if (!pipe) return out;
  char line[512];
  // Negative means no start has been seen yet, so an end without a start is ignored.
  double start = -1.0;
  const std::regex s("silence_start: ([0-9.]+)"), e("silence_end: ([0-9.]+)");
  while (std::fgets(line, sizeof(line), pipe)) {
    std::cmatch m;
    if (std::regex_search(line, m, s)) start = std::stod(m[1]);
    if (std::regex_search(line, m, e) && start >= 0.0) out.push_back({start, std::stod(m[1])});
  }
  pclose(pipe);
  return out;
}

}  // namespace

TEST(NoiseFinderLevels, ThresholdsAreTheLevelsInSixteenBitValues) {
  // The level is taken relative to 16-bit full scale and the fraction cut off: 32768 x 10^(-50/20)
  // = 103.6 becomes 103, and -40 dB gives 327.7, so 327.
  EXPECT_EQ(NoiseFinderThreshold(-50), 103);
  EXPECT_EQ(NoiseFinderThreshold(-45), 184);
  EXPECT_EQ(NoiseFinderThreshold(-55), 58);
  EXPECT_EQ(NoiseFinderThreshold(-60), 32);
  EXPECT_EQ(NoiseFinderThreshold(-40), 327);
}

TEST_F(NoiseFinderTest, TheSearchHalvesItsStepUntilOnePassageIsLeft) {
  PlayListEntry* object = Object(QuietStretch(0.1, 0.6));
  ASSERT_NE(object, nullptr);
  CNoiseSampleFinder finder(-50);
  ASSERT_TRUE(finder.Search(object, 500, 5, false));
  // Half a second, the 500 passed to the search, is 24 000 frames at 48 kHz.
  EXPECT_EQ(finder.PassageLength(), 24000);
  const std::vector<std::pair<int32_t, int32_t>> counts = {{-50, 3}, {-60, 0}, {-55, 2}, {-57, 0}, {-56, 1}};
  // Replaces the scan with made-up passages of 100 frames, as many as the table has for the level
  // and none for a level it lacks. Each carries its level, which shows below where the result came
  // from.
  finder.scanOverride = [&](int32_t level, std::vector<NoisePassage>* out) {
    out->clear();
    for (auto [l, n] : counts)
      if (l == level)
        for (int32_t i = 0; i < n; ++i) out->push_back({i * 100, i * 100 + 99, level});
    return static_cast<int32_t>(out->size());
  };
  EXPECT_TRUE(finder.FindPassages());
  // Too many passages lower the level, none raises it, and the step shrinks 10, 5, 2, 1: three at
  // -50 lead to -60, none there to -55, two to -57, none to -56, where a single passage ends the
  // search.
  EXPECT_EQ(finder.LevelsTried(), (std::vector<int32_t>{-50, -60, -55, -57, -56}));
  ASSERT_EQ(finder.PassageCount(), 1);
  EXPECT_EQ(finder.Passages()[0].level, -56);
  EXPECT_EQ(finder.CurrentPassage(), 0);
}

TEST_F(NoiseFinderTest, AQuietStretchGivesWholePassagesThatSilenceDetectAlsoFinds) {
  const std::vector<int16_t> audio = QuietStretch(1.0, 1.2);
  PlayListEntry* object = Object(audio);
  ASSERT_NE(object, nullptr);
  CNoiseSampleFinder finder(-50);
  ASSERT_TRUE(finder.Search(object, 500, 5, false));
  std::vector<NoisePassage> found;
  // The quiet 1.2 s are 57 600 frames: two whole passages of 24 000 fit, and the remaining 9600
  // are too few for a third.
  ASSERT_EQ(finder.ScanLevel(-50, &found), 2);
  EXPECT_EQ(found[0].start, kRate);
  EXPECT_EQ(found[0].end, kRate + 23999);
  EXPECT_EQ(found[1].start, kRate + 24000);
  EXPECT_EQ(found[1].end, kRate + 47999);
  // The same file through ffmpeg: one stretch, holding both passages.
  const auto file = folder_ / "clip.WAV";
  // The same level and the same least length of half a second as the finder's.
  const auto stretches = SilenceDetect(file, -50, 0.5);
  ASSERT_EQ(stretches.size(), 1u);
  EXPECT_NEAR(stretches[0][0], 1.0, 0.01);
  EXPECT_NEAR(stretches[0][1], 2.2, 0.01);
  for (const NoisePassage& p : found) {
    EXPECT_GE(p.start / double(kRate), stretches[0][0] - 0.01);
    // The passage's end is inclusive, so one frame is added to get the time at which it stops.
    EXPECT_LE((p.end + 1) / double(kRate), stretches[0][1] + 0.01);
  }
  // The current passage goes into the work sample, frame for frame.
  finder.scanOverride = nullptr;
  ASSERT_TRUE(finder.FindPassages());
  ASSERT_TRUE(finder.PrepareCurrent());
  ProjektInfo* work = finder.WorkSample();
  ASSERT_NE(work, nullptr);
  // Finding the text at position 0 makes this a test of the name's beginning only.
  EXPECT_EQ(std::string(work->pi_FileName).rfind("WizardNoiseSample", 0), 0u);
  auto* track = reinterpret_cast<SampleInfo*>(work->pi_SampleInfoList.mlh_Head);
  ASSERT_NE(track, nullptr);
  std::vector<int16_t> copied;
  VPointer* reader = CreateSampleVPointer(track, 0, VP_READ, __FILE__, __LINE__);
  ASSERT_NE(reader, nullptr);
  // The length counts single values, not frames: 48 000 for the 24 000 stereo frames checked
  // below.
  for (int64_t i = 0; i < track->si_Length; ++i) copied.push_back(static_cast<int16_t>(ReadVPointerSampleAsShort(reader)));
  FreeVPointer(reader, __FILE__, __LINE__);
  // Taken from the finder after FindPassages, which replaces the earlier scan's list with its own
  // choice.
  const NoisePassage& p = finder.Passages()[static_cast<size_t>(finder.CurrentPassage())];
  ASSERT_EQ(copied.size(), 2u * 24000);
  // The passage's start is in frames and the audio is interleaved, so it is doubled before the
  // value's index is added.
  for (size_t i = 0; i < copied.size(); ++i) ASSERT_EQ(copied[i], audio[2 * static_cast<size_t>(p.start) + i]) << i;
  // "Play" plays the work sample; pressed again it stops.
  InstallNoiseSampleMixers();
  finder.PlayCurrent();
  EXPECT_TRUE(PlaybackIsPlaying);
  EXPECT_EQ(GetCurrentProject(), work);
  finder.PlayCurrent();
  EXPECT_FALSE(PlaybackIsPlaying);
  finder.Reset();
  EXPECT_EQ(finder.WorkSample(), nullptr);
}

TEST_F(NoiseFinderTest, DigitalSilenceHasNoPassageAtAnyLevel) {
  PlayListEntry* object = Object(std::vector<int16_t>(2 * kRate, 0));
  ASSERT_NE(object, nullptr);
  CNoiseSampleFinder finder(-50);
  EXPECT_FALSE(finder.Search(object, 500, 5, true));
  EXPECT_EQ(finder.PassageCount(), 0);
  // The search climbs without a find and ends at level 0. Pure zeros lie under any threshold, yet
  // they do not count as a noise passage.
  EXPECT_EQ(finder.LevelsTried().back(), 0);
  // Without a source the search refuses.
  PlayListEntry empty{};
  EXPECT_FALSE(finder.Search(&empty, 500, 5, true));
}
