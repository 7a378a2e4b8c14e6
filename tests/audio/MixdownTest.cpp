// The mixdown of a movie through the block renderer: three objects with
// fades, a volume envelope, panorama and master volume, compared sample by
// sample with a mix computed here; the file's stored format read from its
// documented offsets; refusals and failures that leave no file behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <filesystem>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <ctime>
#include <map>
#include <string>
#include <vector>

#include "audio/ThreeObjectMovie.h"
#include "audio/output/BlockRenderer.h"
#include "audio/output/MixBuffers.h"
#include "audio/output/ObjectRender.h"
#include "model/records/ViewServices.h"
#include "platform/win/AtomicFile.h"
#include "model/objects/EffectTable.h"

namespace audiotest {
namespace {

using MixdownTest = ThreeObjectMovieTest;

TEST_F(MixdownTest, ThreeObjectsWithFadesEnvelopeAndPanMatchTheReference) {
  BuildMovie();
  MixdownBlockLength = 4096;  // blocks cut the fades and the envelope
  const auto target = folder_ / "mix.WAV";
  const RangeInfo range = movie_->pi_RangeInfo;
  const uint32_t switches = movie_->pi_PlaySwitches;
  ASSERT_EQ(1, MixdownToFile(movie_, target.c_str(), MIXDOWN_RENDER_ONLY, 0, kMovieFrames, -1));
  ExpectMatches(Reference(), ReadWaveSamples(target));
  // The movie is given back as it was.
  EXPECT_EQ(range.ri_Left, movie_->pi_RangeInfo.ri_Left);
  EXPECT_EQ(range.ri_Right, movie_->pi_RangeInfo.ri_Right);
  EXPECT_EQ(switches, movie_->pi_PlaySwitches);
}

uint32_t U32At(const std::vector<uint8_t>& bytes, size_t at) {
  return bytes[at] | (bytes[at + 1] << 8) | (bytes[at + 2] << 16) | (uint32_t(bytes[at + 3]) << 24);
}

// The sample bytes a wave file of this program holds (its data chunk right
// after the format).
uint32_t DataBytes(const std::filesystem::path& file) { return U32At(jxtest::ReadFileBytes(file), 40); }

// Plain PCM, then inside the form the file's texts (the creating software,
// the date) and the tempo record, which carries the movie's tempo when the
// movie holds objects of a stored tempo.
TEST_F(MixdownTest, TheWaveFileIsPlainPcmAtTheDocumentedOffsets) {
  struct Case {
    const char* name;
    int32_t sourceTempo;  // of the first source; 0: none stored
    int32_t wantInteger, wantFraction;
  } cases[] = {{"no tempo objects", 0, 0, 0}, {"a source of a stored tempo", 120, 97, 50000000}};
  BuildMovie();
  movie_->pi_BPM = 97.5;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    media_[0]->pi_PiRv.pirv_BPM_Integer = c.sourceTempo;
    objectA_->ple_SourceProjekt = c.sourceTempo ? media_[0] : nullptr;
    const auto target = folder_ / "format.WAV";
    ASSERT_EQ(1, MixdownToFile(movie_, target.c_str(), MIXDOWN_RENDER_ONLY, 1000, 1500, -1));
    const std::vector<uint8_t> bytes = jxtest::ReadFileBytes(target);
    ASSERT_GT(bytes.size(), 44u + 500 * 4);
    auto u32 = [&](size_t at) { return U32At(bytes, at); };
    auto u16 = [&](size_t at) { return bytes[at] | (bytes[at + 1] << 8); };
    auto id = [&](size_t at) { return std::string(reinterpret_cast<const char*>(bytes.data()) + at, 4); };
    EXPECT_EQ("RIFF", id(0));
    EXPECT_EQ(bytes.size() - 8, u32(4));
    EXPECT_EQ("WAVE", id(8));
    EXPECT_EQ("fmt ", id(12));
    EXPECT_EQ(16u, u32(16));
    EXPECT_EQ(1u, u16(20));      // PCM
    EXPECT_EQ(2u, u16(22));      // stereo
    EXPECT_EQ(48000u, u32(24));  // rate
    EXPECT_EQ(192000u, u32(28)); // bytes a second
    EXPECT_EQ(4u, u16(32));      // block alignment
    EXPECT_EQ(16u, u16(34));     // bits
    EXPECT_EQ("data", id(36));
    EXPECT_EQ(2000u, u32(40));

    // LIST "INFO": "ISFT" and "ICRD", each text with its zero, chunks padded
    // to even sizes.
    size_t at = 44 + 2000;
    ASSERT_EQ("LIST", id(at));
    const size_t listEnd = at + 8 + u32(at + 4);
    EXPECT_EQ("INFO", id(at + 8));
    std::map<std::string, std::string> texts;
    for (size_t p = at + 12; p + 8 <= listEnd; p += 8 + ((u32(p + 4) + 1) & ~1u)) {
      const std::string text(reinterpret_cast<const char*>(bytes.data()) + p + 8);
      EXPECT_EQ(text.size() + 1, u32(p + 4)) << id(p);
      texts[id(p)] = text;
    }
    ASSERT_EQ(2u, texts.size());
    EXPECT_FALSE(texts["ISFT"].empty());
    char today[16];
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    std::strftime(today, sizeof(today), "%Y-%m-%d", &local);
    EXPECT_EQ(today, texts["ICRD"]);

    // "pirv": the 176-byte tempo record, its tempo at 24 (whole) and 28
    // (units of 1e-8); the file ends with it.
    at = listEnd;
    ASSERT_EQ("pirv", id(at));
    ASSERT_EQ(176u, u32(at + 4));
    EXPECT_EQ(uint32_t(c.wantInteger), u32(at + 8 + 24));
    EXPECT_EQ(uint32_t(c.wantFraction), u32(at + 8 + 28));
    EXPECT_EQ(bytes.size(), at + 8 + 176);
  }
}

TEST_F(MixdownTest, TheMixBufferGrowsForALongerBlockAndTheResultStaysTheSame) {
  BuildMovie();
  MixdownBlockLength = 1000;
  const auto small = folder_ / "small.WAV";
  ASSERT_EQ(1, MixdownToFile(movie_, small.c_str(), MIXDOWN_RENDER_ONLY, 0, kMovieFrames, -1));
  EXPECT_EQ(1000, AudioBlockBufferFrames());
  // A unit with a longer block: the program-wide buffers grow with it
  // instead of being written past their end.
  MixdownBlockLength = 12000;
  const auto large = folder_ / "large.WAV";
  ASSERT_EQ(1, MixdownToFile(movie_, large.c_str(), MIXDOWN_RENDER_ONLY, 0, kMovieFrames, -1));
  EXPECT_EQ(12000, AudioBlockBufferFrames());
  EXPECT_EQ("", jxtest::CompareFiles(small, large));
  // A shorter block later keeps the larger buffers.
  MixdownBlockLength = 500;
  const auto again = folder_ / "again.WAV";
  ASSERT_EQ(1, MixdownToFile(movie_, again.c_str(), MIXDOWN_RENDER_ONLY, 0, kMovieFrames, -1));
  EXPECT_EQ(12000, AudioBlockBufferFrames());
  EXPECT_EQ("", jxtest::CompareFiles(small, again));
}

std::vector<std::string> FolderEntries(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

int32_t abortAfter = 0;

TEST_F(MixdownTest, RefusalsAndFailuresLeaveNoFileAndTheTargetAsItWas) {
  BuildMovie();
  MixdownBlockLength = 2048;
  const auto target = folder_ / "kept.WAV";
  jxtest::WriteFileText(target, "the previous mixdown");
  const std::vector<std::string> before = FolderEntries(folder_);
  struct Case {
    const char* name;
    bool (*abort)();
    int64_t (*freeRoom)(const char*);
    bool (*overwrite)(const char*);
    int32_t start, end;
  } cases[] = {
      {"cancelled after three blocks", [] { return ++abortAfter > 3; }, nullptr, nullptr, 0, kMovieFrames},
      {"no free room", nullptr, [](const char*) -> int64_t { return 4 * kMovieFrames; }, nullptr, 0, kMovieFrames},
      {"overwrite declined", nullptr, nullptr, [](const char*) { return false; }, 0, kMovieFrames},
      {"empty range", nullptr, nullptr, nullptr, 5000, 5000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    abortAfter = 0;
    AudioServices services;
    services.abortRequested = c.abort;
    services.freeDiskBytes = c.freeRoom;
    services.confirmOverwrite = c.overwrite;
    SetAudioServices(services);
    EXPECT_EQ(0, MixdownToFile(movie_, target.c_str(), MIXDOWN_RENDER_ONLY, c.start, c.end, -1));
    EXPECT_EQ("the previous mixdown", jxtest::ReadFileText(target));
    EXPECT_EQ(before, FolderEntries(folder_));
  }
  // Just enough room renders.
  AudioServices roomy;
  roomy.freeDiskBytes = [](const char*) -> int64_t { return 44 + 4 * 1000; };
  SetAudioServices(roomy);
  EXPECT_EQ(1, MixdownToFile(movie_, target.c_str(), MIXDOWN_RENDER_ONLY, 0, 1000, -1));
  EXPECT_EQ(4000u, DataBytes(target));
}

TEST_F(MixdownTest, FoldersThatCannotBeWrittenAreRefused) {
  BuildMovie();
  EXPECT_EQ(0, MixdownToFile(movie_, "/proc/jxstudio-mix.WAV", MIXDOWN_RENDER_ONLY, 0, 1000, -1));
  EXPECT_EQ(0, MixdownToFile(movie_, (folder_ / "missing" / "mix.WAV").c_str(), MIXDOWN_RENDER_ONLY, 0, 1000, -1));
  const auto locked = folder_ / "locked";
  std::filesystem::create_directories(locked);
  std::filesystem::permissions(locked, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  if (access(locked.c_str(), W_OK) == 0) {
    std::filesystem::permissions(locked, std::filesystem::perms::owner_all);
    GTEST_SKIP() << "this user writes into read-only folders";
  }
  EXPECT_EQ(0, MixdownToFile(movie_, (locked / "mix.WAV").c_str(), MIXDOWN_RENDER_ONLY, 0, 1000, -1));
  std::filesystem::permissions(locked, std::filesystem::perms::owner_all);
  EXPECT_TRUE(std::filesystem::is_empty(locked));
}

TEST_F(MixdownTest, AMovieWithoutMixerOrObjectsRendersNothingOrSilence) {
  BuildMovie();
  MixMaster* master = movie_->pi_MixMaster;
  movie_->pi_MixMaster = nullptr;
  EXPECT_EQ(0, MixdownToFile(movie_, (folder_ / "none.WAV").c_str(), MIXDOWN_RENDER_ONLY, 0, 1000, -1));
  movie_->pi_MixMaster = master;
  EXPECT_FALSE(std::filesystem::exists(folder_ / "none.WAV"));
  // Past every object the mix is silent.
  movie_->pi_Size = 40000;
  ASSERT_EQ(1, MixdownToFile(movie_, (folder_ / "tail.WAV").c_str(), MIXDOWN_RENDER_ONLY, 30000, 40000, -1));
  const std::vector<int16_t> tail = ReadWaveSamples(folder_ / "tail.WAV");
  ASSERT_EQ(20000u, tail.size());
  EXPECT_TRUE(std::all_of(tail.begin(), tail.end(), [](int16_t v) { return v == 0; }));
}

TEST_F(MixdownTest, MutedTracksAndAMutedMasterDuringMixdown) {
  BuildMovie();
  Track(0)->si_TrackFlags |= 0x10;  // muted
  Track(1)->si_TrackFlags |= 0x10;
  movie_->pi_MixMaster->mm_Flags |= MIX_MASTER_MUTED;  // a mixdown still sounds
  const auto target = folder_ / "onlyC.WAV";
  ASSERT_EQ(1, MixdownToFile(movie_, target.c_str(), MIXDOWN_RENDER_ONLY, 0, 4000, -1));
  const std::vector<int16_t> got = ReadWaveSamples(target);
  ASSERT_EQ(8000u, got.size());
  for (int32_t t = 0; t < 4000; t += 97) {
    const double x = float(srcC_[t] / 32768.0);
    EXPECT_NEAR(std::nearbyint(float(x) * 0.8f * 32767.99609375), got[2 * t], 1) << t;
    EXPECT_NEAR(std::nearbyint(float(x * 0.5f) * 0.8f * 32767.99609375), got[2 * t + 1], 1) << t;
  }
}

}  // namespace
}  // namespace audiotest

namespace audiotest {
namespace {

TEST_F(MixdownTest, TheSixteenBitEngineMixesTheSameMovieWithinAFewSteps) {
  BuildMovie();
  MixdownBlockLength = 3000;
  const auto floatMix = folder_ / "float.WAV";
  ASSERT_EQ(1, MixdownToFile(movie_, floatMix.c_str(), MIXDOWN_RENDER_ONLY, 0, kMovieFrames, -1));
  AudioEngineFormat = AUDIO_FORMAT_INT16;
  const auto intMix = folder_ / "int16.WAV";
  ASSERT_EQ(1, MixdownToFile(movie_, intMix.c_str(), MIXDOWN_RENDER_ONLY, 0, kMovieFrames, -1));
  const std::vector<int16_t> a = ReadWaveSamples(floatMix);
  const std::vector<int16_t> b = ReadWaveSamples(intMix);
  ASSERT_EQ(a.size(), b.size());
  int32_t worst = 0;
  for (size_t i = 0; i < a.size(); ++i) worst = std::max(worst, std::abs(a[i] - b[i]));
  // Integer gains and per-stage truncation cost a few steps, no more.
  EXPECT_LE(worst, 4);
}

}  // namespace
}  // namespace audiotest

namespace audiotest {
namespace {

TEST_F(MixdownTest, ASourceThatCannotBeReadFailsTheMixdownWithoutAFile) {
  BuildMovie();
  MixdownBlockLength = 4096;
  const auto target = folder_ / "broken.WAV";
  // The second source loses its data behind the first second of frames.
  std::filesystem::resize_file(folder_ / "b.WAV", 44 + 4 * 6000);
  const std::vector<std::string> before = FolderEntries(folder_);
  EXPECT_EQ(0, MixdownToFile(movie_, target.c_str(), MIXDOWN_RENDER_ONLY, 0, kMovieFrames, -1));
  EXPECT_FALSE(std::filesystem::exists(target));
  EXPECT_EQ(before, FolderEntries(folder_));
}

}  // namespace
}  // namespace audiotest

namespace audiotest {
namespace {

// A process that dies just before its mixdown would be renamed into place
// leaves the previous file whole; the next mixdown clears what it left.
TEST_F(MixdownTest, AMixdownKilledBeforeItsRenameLeavesThePreviousFile) {
  BuildMovie();
  const auto target = folder_ / "crash.WAV";
  jxtest::WriteFileText(target, "the previous mixdown");
  const pid_t child = fork();
  ASSERT_NE(-1, child);
  if (child == 0) {
    JxSetAtomicFileStepHook([](const char* step) {
      if (std::strcmp(step, "rename") == 0) _exit(0);
      return 0;
    });
    MixdownToFile(movie_, target.c_str(), MIXDOWN_RENDER_ONLY, 0, kMovieFrames, -1);
    _exit(1);
  }
  int status = 0;
  ASSERT_EQ(child, waitpid(child, &status, 0));
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(0, WEXITSTATUS(status));  // it died at the rename
  EXPECT_EQ("the previous mixdown", jxtest::ReadFileText(target));
  const std::vector<std::string> left = FolderEntries(folder_);
  EXPECT_EQ(1, std::count_if(left.begin(), left.end(),
                             [](const std::string& name) { return name.rfind("crash.WAV.new", 0) == 0; }));
  ASSERT_EQ(1, MixdownToFile(movie_, target.c_str(), MIXDOWN_RENDER_ONLY, 0, 1000, -1));
  EXPECT_EQ(4000u, DataBytes(target));
  const std::vector<std::string> after = FolderEntries(folder_);
  EXPECT_EQ(1, std::count(after.begin(), after.end(), "crash.WAV"));
  for (const std::string& name : after) EXPECT_EQ(std::string::npos, name.find("crash.WAV.")) << name;
}

}  // namespace
}  // namespace audiotest

namespace audiotest {
namespace {

PlayListEntry* shortenedObject = nullptr;
int32_t overlapUpdates = 0;

// The arranger computes the crossfade ranges of a track's objects before
// they are rendered: here it ends the first object early, without fade.
TEST_F(MixdownTest, TheOverlapRangesAreComputedBeforeATrackIsRendered) {
  BuildMovie();
  Track(1)->si_TrackFlags |= 0x10;  // muted
  Track(2)->si_TrackFlags |= 0x10;
  shortenedObject = objectA_;
  overlapUpdates = 0;
  const ViewServices saved = ViewServiceSlot().Update([](ViewServices& services) {
    services.updateObjectOverlapRanges = [](ProjektInfo*, SampleInfo* track) {
      ++overlapUpdates;
      for (MinNode* node = track->si_PlayListEntryList.mlh_Head; node && node->mln_Succ; node = node->mln_Succ) {
        auto* object = reinterpret_cast<PlayListEntry*>(node);
        if (object != shortenedObject) continue;
        object->ple_TempEndZeit = 11000;
        object->ple_TempEndOffset = 0;
      }
    };
  });
  const auto target = folder_ / "short.WAV";
  const int32_t result = MixdownToFile(movie_, target.c_str(), MIXDOWN_RENDER_ONLY, 4000, 21000, -1);
  ViewServiceSlot().Exchange(saved);
  ASSERT_EQ(1, result);
  EXPECT_GT(overlapUpdates, 0);
  const std::vector<int16_t> got = ReadWaveSamples(target);
  ASSERT_EQ(2u * 17000, got.size());
  const auto loud = std::count_if(got.begin(), got.begin() + 2 * 7000, [](int16_t v) { return v != 0; });
  EXPECT_GT(loud, 13000);
  EXPECT_TRUE(std::all_of(got.begin() + 2 * 7000, got.end(), [](int16_t v) { return v == 0; }));
}

}  // namespace
}  // namespace audiotest
