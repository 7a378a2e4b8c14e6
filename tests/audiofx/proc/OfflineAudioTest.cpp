/*
 * Runs the offline sample processes on media projects and compares the results with values worked
 * out by hand, with a sine's measured frequency or with the output of the sox program. The usual
 * course is to create a project through the fixture, write its first track through a page pointer,
 * run one process and read the track back. Normalising, reversing and the mono sum change that
 * track in place, while the resample fills a second project that must already have the right
 * length. The progress test replaces the global display callbacks with recorders and puts the
 * former ones back after its runs.
 */
#include "audiofx/proc/OfflineAudio.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "audio/MovieFixture.h"
#include "audiofx/audioeffect/TempoParameters.h"
#include "audiofx/gater/Gater.h"
#include "core/samples/Progress.h"
#include "core/samples/SamplePages.h"
#include "model/edit/OfflineProcessing.h"
#include "model/media/WaveformOverview.h"

extern char** environ;

namespace audiotest {
namespace {

class OfflineAudioTest : public MovieTest {
 protected:
  // The length counts frames, so a stereo project of 5 frames takes 10 values from Put. Returns
  // null when the creation fails, and then nothing is added to media_. Overviews are left out
  // unless asked for; a test that reads si_Overview has to pass true.
  ProjektInfo* NewMemoryMedia(int32_t frames, int32_t bits, int32_t channels, int32_t rate = kRate,
                              bool overviews = false) {
    NewProjektParams params;
    InitNewProjektParams(&params);
    params.npp_Type = PROJEKT_MEDIA;
    params.npp_FileName = "memory.wav";
    params.npp_DirName = "";
    params.npp_SampleRate = rate;
    params.npp_Sample.sp_Length = frames;
    params.npp_Sample.sp_Bits = bits;
    params.npp_Sample.sp_Flags = SF_MEMORY | (channels == 2 ? SF_STEREO : 0);
    ProjektInfo* media = CreateProjekt(&params, (overviews ? 0 : CPF_NO_OVERVIEWS) | CPF_NO_REPORT);
    if (media) media_.push_back(media);
    return media;
  }
  // The cast relies on the list node lying at the very start of SampleInfo. A stereo project keeps
  // both channels interleaved in this one track.
  static SampleInfo* First(ProjektInfo* media) {
    return reinterpret_cast<SampleInfo*>(media->pi_SampleInfoList.mlh_Head);
  }
  // T has to match the track's sample width, int16_t for 16 bits and float for 32, because the
  // pointer steps by sizeof(T). The ASSERT leaves this helper only: a null pointer is reported as
  // a failure, but the calling test runs on.
  template <class T>
  static void Put(SampleInfo* track, const std::vector<T>& values) {
    VPointer* p = CreateVPointer(track, 0, VP_WRITE, sizeof(T), __FILE__, __LINE__);
    ASSERT_NE(p, nullptr);
    for (T v : values) {
      *VPointerData<T>(p) = v;
      VPointerAdvance(p);
    }
    FreeVPointer(p, __FILE__, __LINE__);
  }
  // The count is in samples, not frames, so a stereo track needs twice its length. Without a
  // pointer the result is an empty vector, and it is up to the caller to notice.
  template <class T>
  static std::vector<T> Get(SampleInfo* track, int64_t count) {
    std::vector<T> values;
    VPointer* p = CreateVPointer(track, 0, VP_READ, sizeof(T), __FILE__, __LINE__);
    if (!p) return values;
    for (int64_t i = 0; i < count; ++i) {
      values.push_back(*VPointerData<T>(p));
      VPointerAdvance(p);
    }
    FreeVPointer(p, __FILE__, __LINE__);
    return values;
  }
};

}  // namespace

TEST_F(OfflineAudioTest, NormalisingBringsTheIntegerPeakTo32512AndTheFloatPeakToo) {
  ProjektInfo* media = NewMemoryMedia(4, 16, 1);
  ASSERT_NE(media, nullptr);
  Put<int16_t>(First(media), {100, -16256, 8000, 0});
  // The peak is the largest absolute value, so -16256 wins over 8000. The gain that follows is
  // 32512 / 16256 = 2.
  EXPECT_DOUBLE_EQ(FindMaxInTrack(First(media), 0, 4), 16256.0);
  ASSERT_TRUE(FindMaxLevelOfAllTracks(media));  // G = 256, shift 7: doubled
  EXPECT_EQ(Get<int16_t>(First(media), 4), (std::vector<int16_t>{200, -32512, 16000, 0}));
  EXPECT_EQ(GetNormalizePercentage(), 100);

  // A float track below full scale has a peak of its own (not 0).
  ProjektInfo* floats = NewMemoryMedia(3, 32, 1);
  ASSERT_NE(floats, nullptr);
  Put<float>(First(floats), {0.25f, -0.5f, 0.1f});
  EXPECT_DOUBLE_EQ(FindMaxInTrack(First(floats), 0, 3), 0.5);
  ASSERT_TRUE(FindMaxLevelOfAllTracks(floats));
  const std::vector<float> loud = Get<float>(First(floats), 3);
  // Float samples have their full scale at 1.0, so the target peak is 32512 / 32768 = 0.9921875.
  // With a peak of 0.5 the gain is 1.984375, which takes 0.25 to about 0.496.
  EXPECT_NEAR(loud[1], -32512.0 / 32768.0, 1e-6);
  EXPECT_NEAR(loud[0], 0.5 * 32512.0 / 32768.0, 1e-6);

  ProjektInfo* silent = NewMemoryMedia(3, 16, 1);
  Put<int16_t>(First(silent), {0, 0, 0});
  // A track of zeros has no peak to derive a gain from, so the call reports failure.
  EXPECT_FALSE(FindMaxLevelOfAllTracks(silent));
}

TEST_F(OfflineAudioTest, ReversingAStereoRangeOfThreeFramesSwapsItsEnds) {
  ProjektInfo* media = NewMemoryMedia(5, 16, 2);
  ASSERT_NE(media, nullptr);
  Put<int16_t>(First(media), {1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
  // The right end is exclusive: 1 to 4 covers frames 1, 2 and 3. Whole frames change places, (3,4)
  // with (7,8), while the middle frame (5,6) stays and each left sample remains left.
  media->pi_RangeInfo.ri_Left = 1;
  media->pi_RangeInfo.ri_Right = 4;
  ASSERT_TRUE(ReverseProjectRange(media));
  EXPECT_EQ(Get<int16_t>(First(media), 10), (std::vector<int16_t>{1, 2, 7, 8, 5, 6, 3, 4, 9, 10}));
  // Left and right are now both 1, an empty range, which is refused.
  media->pi_RangeInfo.ri_Right = 1;
  EXPECT_FALSE(ReverseProjectRange(media));
}

TEST_F(OfflineAudioTest, AResampleTo44kHzKeepsTheToneAndHasFactorTimesLengthPlusOneFrames) {
  constexpr int32_t kLength = 48000;
  ProjektInfo* source = NewMemoryMedia(kLength, 16, 1, 48000);
  ASSERT_NE(source, nullptr);
  std::vector<int16_t> sine(kLength);
  for (int32_t i = 0; i < kLength; ++i) sine[i] = static_cast<int16_t>(std::lrint(12000 * std::sin(2 * M_PI * 1000.0 * i / 48000.0)));
  Put<int16_t>(First(source), sine);
  const double factor = 44100.0 / 48000.0;
  // 0.91875 * 48000 + 1 = 44101 frames. The target has to be created with this length before the
  // call.
  const int32_t frames = static_cast<int32_t>(std::floor(factor * kLength + 1));
  // The target is made at 48000 Hz, so the 44100 checked below can only come from the resample
  // itself.
  ProjektInfo* target = NewMemoryMedia(frames, 16, 1, 48000);
  ASSERT_NE(target, nullptr);
  AudioProcessParams process{nullptr, kProcessResample, static_cast<float>(factor), 0};
  ASSERT_TRUE(ApplyTempoChangeToObject(source, target, &process, true));
  EXPECT_EQ(First(target)->si_Length, 44101);
  EXPECT_EQ(First(target)->si_SampleRate, 44100);
  // The tone: the rising zero crossings over the middle of the result.
  const std::vector<int16_t> out = Get<int16_t>(First(target), frames);
  double firstCrossing = -1, lastCrossing = -1;
  int32_t crossings = 0;
  // The first and last 2000 frames are left out, since near the ends an interpolated sample lacks
  // source samples on one side.
  for (int32_t i = 2000; i < frames - 2000; ++i) {
    if (out[i - 1] < 0 && out[i] >= 0) {
      // Places the crossing between the two samples by linear interpolation: -300 followed by 100
      // gives 300 / 400 = 0.75 of a step after i - 1. The divisor is positive because the
      // condition requires a negative sample before a non-negative one.
      const double at = i - 1 + static_cast<double>(-out[i - 1]) / (out[i] - out[i - 1]);
      if (firstCrossing < 0) firstCrossing = at;
      lastCrossing = at;
      ++crossings;
    }
  }
  ASSERT_GT(crossings, 100);
  // A number of crossings encloses one period fewer, hence the minus one. At 1000 Hz the periods
  // are 44.1 frames long.
  const double frequency = (crossings - 1) * 44100.0 / (lastCrossing - firstCrossing);
  EXPECT_NEAR(frequency, 1000.0, 0.1);
  // The amplitude is kept.
  int32_t peak = 0;
  for (int32_t i = 2000; i < frames - 2000; ++i) peak = std::max(peak, std::abs(static_cast<int32_t>(out[i])));
  // The tolerance is one percent of the amplitude.
  EXPECT_NEAR(peak, 12000, 120);
  // The time stretch waits for its tempo core.
  AudioProcessParams stretch{nullptr, kProcessTimestretch, 1.5f, 0};
  EXPECT_FALSE(ApplyTempoChangeToObject(source, target, &stretch, true));
}

// What the main window's progress display was shown: each text with its
// range end, the positions it was moved to, and whether it ended.
struct ShownProgress {
  std::string text;
  // Copied when the text is shown, because a process with two displays, such as the normalise,
  // sets a new end for the second.
  int32_t end = 0;
  std::vector<int32_t> positions;
  bool ended = false;
};
// The recording callbacks capture nothing, so they share this list. It outlives a single case and
// has to be cleared before each run.
std::vector<ShownProgress>& Shown() {
  static std::vector<ShownProgress> shown;
  return shown;
}

TEST_F(OfflineAudioTest, EveryOfflineProcessShowsItsProgressToItsEnd) {
  constexpr int32_t kLength = 150000;
  ProjektInfo* media = NewMemoryMedia(kLength, 16, 2);
  ASSERT_NE(media, nullptr);
  std::vector<int16_t> values(2 * kLength);
  for (size_t i = 0; i < values.size(); ++i) values[i] = static_cast<int16_t>((i * 37) % 16000 - 8000);
  Put<int16_t>(First(media), values);
  // The resample case halves the length, so its target follows the same rule of factor times
  // length plus one: 75001 frames.
  ProjektInfo* target = NewMemoryMedia(kLength / 2 + 1, 16, 2);
  ASSERT_NE(target, nullptr);
  media->pi_RangeInfo.ri_Left = 0;
  media->pi_RangeInfo.ri_Right = kLength;
  // The cases run in this order on the same media, so a later process works on what the earlier
  // ones left. The unit of the end value differs: 300000 for the normalise counts the samples of
  // both channels, the reverse counts up to 600000, the resample counts 75001 target frames, and
  // gate and filter count 150000 frames.
  const struct {
    const char* what;
    std::function<bool()> run;
    std::vector<std::string> texts;
    int32_t end;  // of the last display
  } cases[] = {
      {"normalise", [&] { return FindMaxLevelOfAllTracks(media); }, {"Looking for maximum...", "Normalizing..."},
       2 * kLength},
      {"reverse", [&] { return ReverseProjectRange(media); }, {"Calculating reverse effect"}, 4 * kLength},
      {"resample",
       [&] {
         AudioProcessParams process{nullptr, kProcessResample, 0.5f, 0};
         return ApplyTempoChangeToObject(media, target, &process, true);
       },
       {"Converting..."}, kLength / 2 + 1},
      {"gate", [&] {
         GaterSettings s;
         ResetGaterSettings(&s);
         return GateTrack16(s, First(media), 0, kLength, kRate, 0);
       },
       {"Changing amplitude..."}, kLength},
      {"filter", [&] {
         GaterSettings s;
         ResetGaterSettings(&s);
         SetGaterMode(&s, true);
         return GateTrack16(s, First(media), 0, kLength, kRate, 1);
       },
       {"Filtering..."}, kLength},
  };
  ProgressDisplayServices recorder;
  // Opens a new entry for each text. A null text is stored as an empty one, since a std::string
  // must not be built from null.
  recorder.showProgressText = [](const char* text, int32_t, int32_t, int32_t) {
    Shown().push_back({text ? text : "", MainProgress.ps_End, {}, false});
  };
  // A position belongs to the text shown last; one that arrives before any text is dropped.
  recorder.drawProgressPosition = [](const ProgressState* state) {
    if (!Shown().empty()) Shown().back().positions.push_back(state->ps_Current);
  };
  recorder.clearProgressDisplay = [] {
    if (!Shown().empty()) Shown().back().ended = true;
  };
  // The call returns the set it replaces. It is put back after the loop so that later tests do not
  // write into this recorder.
  const ProgressDisplayServices before = SetProgressDisplayServices(recorder);
  for (const auto& c : cases) {
    Shown().clear();
    EXPECT_TRUE(c.run()) << c.what;
    std::vector<std::string> texts;
    for (const ShownProgress& p : Shown()) {
      texts.push_back(p.text);
      EXPECT_TRUE(p.ended) << c.what << ": " << p.text;
      ASSERT_FALSE(p.positions.empty()) << c.what << ": " << p.text;
      // The last position must equal the end its own display announced, so a process that stops
      // short or runs past it fails here.
      EXPECT_EQ(p.positions.back(), p.end) << c.what << ": " << p.text;
      EXPECT_TRUE(std::is_sorted(p.positions.begin(), p.positions.end())) << c.what;
    }
    EXPECT_EQ(texts, c.texts) << c.what;
    ASSERT_FALSE(Shown().empty()) << c.what;
    EXPECT_EQ(Shown().back().end, c.end) << c.what;
    // A long run moves the display on before its end.
    EXPECT_GT(Shown().back().positions.size(), 1u) << c.what;
    // A display opened without being closed would leave this non-zero.
    EXPECT_EQ(ProgressDisplayActive, 0) << c.what;
  }
  SetProgressDisplayServices(before);
}

// The gater's step runs the mixer's resonator record, each channel on its
// own history, with the coefficients of the two-pole design (pi 3.141592654).
TEST(Resonator, IsTheTwoPoleFilterWithItsGainNormalised) {
  ResonatorState state;
  SetResonatorCoefficients(&state, 48000.0, 1000.0, 500.0);
  const double pi = 3.141592654;
  // r becomes C2 and is the square of the pole radius, so the filter is stable while r stays below
  // 1. A wider bandwidth makes it smaller; 500 Hz at 48000 Hz gives about 0.9366.
  const double r = std::exp(-2 * pi * 500.0 / 48000.0);
  const double c1 = -4 * r / (1 + r) * std::cos(2 * pi * 1000.0 / 48000.0);
  EXPECT_DOUBLE_EQ(state.C2, r);
  EXPECT_DOUBLE_EQ(state.C1, c1);
  EXPECT_DOUBLE_EQ(state.B0, std::sqrt(((1 + r) * (1 + r) - c1 * c1) * (1 - r) / (1 + r)));
  EXPECT_EQ(state.Centre, 1000.0f);
  EXPECT_EQ(state.Bandwidth, 500.0f);
  EXPECT_DOUBLE_EQ(ResonatorStep(&state, 1.0), state.B0);
  // The second value of the impulse response: the input is zero, so only the previous output B0
  // comes back, multiplied by -C1.
  EXPECT_DOUBLE_EQ(ResonatorStep(&state, 0.0), -state.C1 * state.B0);
  // The right channel has a history of its own.
  EXPECT_DOUBLE_EQ(ResonatorStep(&state, 2.0, 1), 2.0 * state.B0);
  // The left history still holds the left channel's second output, so the step on the right did
  // not disturb it.
  EXPECT_DOUBLE_EQ(state.Y1Left, -state.C1 * state.B0);
  ResetResonator(&state);
  for (double v : {state.Y1Left, state.Y2Left, state.Y1Right, state.Y2Right}) EXPECT_EQ(v, 0.0);
  // With the history cleared above, the output would be 1e-201. The step turns so small a value
  // into exactly zero, which keeps the feedback from running on with vanishing numbers.
  state.B0 = 1e-201;
  EXPECT_EQ(ResonatorStep(&state, 1.0), 0.0);
}

}  // namespace audiotest

namespace audiotest {

TEST_F(OfflineAudioTest, PeaksByChannelAndTheMonoSumWithItsInvertedCopy) {
  ProjektInfo* media = NewMemoryMedia(3, 16, 2);
  ASSERT_NE(media, nullptr);
  Put<int16_t>(First(media), {100, -3000, -16384, 20, 5, 7});
  // The frames are (100, -3000), (-16384, 20) and (5, 7). Mode 0 looks at both channels, and the
  // sign is dropped.
  EXPECT_DOUBLE_EQ(GetTrackPeakLevel(First(media), 0, 3, 0, false), 16384.0);
  EXPECT_DOUBLE_EQ(GetTrackPeakLevel(First(media), 0, 3, 0x1, false), 3000.0);   // right only
  EXPECT_DOUBLE_EQ(GetTrackPeakLevel(First(media), 0, 3, 0x2, true), 0.5);       // left only, a fraction
  // Starting at frame 1 skips the -3000, which leaves 20 and 7 on the right.
  EXPECT_DOUBLE_EQ(GetTrackPeakLevel(First(media), 1, 3, 0x1, false), 20.0);
  double left = 0, right = 0;
  ASSERT_TRUE(GetTrackStereoPeakLevels(First(media), 0, 3, &left, &right, false));
  EXPECT_DOUBLE_EQ(left, 16384.0);
  EXPECT_DOUBLE_EQ(right, 3000.0);
  // A range whose start lies behind its end is refused.
  EXPECT_FALSE(GetTrackStereoPeakLevels(First(media), 3, 1, &left, &right, false));
  ASSERT_TRUE(MonoSumWithInvertedCopy(media));
  // The left sample stays and the right becomes its negative: (100, -3000) turns into (100, -100),
  // and the former right value is gone.
  EXPECT_EQ(Get<int16_t>(First(media), 6), (std::vector<int16_t>{100, -100, -16384, 16384, 5, -5}));
  ProjektInfo* mono = NewMemoryMedia(3, 16, 1);
  // A mono track: the channel mode reads every sample.
  Put<int16_t>(First(mono), {1, -9, 4});
  EXPECT_DOUBLE_EQ(GetTrackPeakLevel(First(mono), 0, 3, 0x1, false), 9.0);
  // A mono track has no second channel to report, so the stereo form fails.
  EXPECT_FALSE(GetTrackStereoPeakLevels(First(mono), 0, 3, &left, &right, false));
}

}  // namespace audiotest

namespace audiotest {

TEST_F(OfflineAudioTest, TheResampledCopyOfAMediaIsTheLoadedProjectOfItsName) {
  auto media = [&](const char* name, int32_t rate) {
    NewProjektParams params;
    InitNewProjektParams(&params);
    params.npp_Type = PROJEKT_MEDIA;
    const std::string dir = folder_.string() + "/";
    params.npp_FileName = name;
    // The parameters hold only a pointer into dir, so the string has to live until CreateProjekt
    // has returned.
    params.npp_DirName = dir.c_str();
    params.npp_SampleRate = rate;
    params.npp_Sample.sp_Length = 10;
    params.npp_Sample.sp_Bits = 16;
    params.npp_Sample.sp_Flags = SF_MEMORY;
    ProjektInfo* p = CreateProjekt(&params, CPF_NO_OVERVIEWS | CPF_NO_REPORT);
    if (p) media_.push_back(p);
    return p;
  };
  ProjektInfo* song = media("song.wav", 48000);
  ProjektInfo* copy = media("song#44kHz.wav", 44100);
  ASSERT_TRUE(song && copy);
  // A project already at the wanted rate is returned itself, without looking for a copy.
  EXPECT_EQ(afx::GetResampledMediaProject(song, 48000, false, nullptr), song);
  // The copy is found by its name, the song's with #44kHz before the extension, in the same
  // folder.
  EXPECT_EQ(afx::GetResampledMediaProject(song, 44100, false, nullptr), copy);
}


// A long range's peak comes from the overview for its aligned middle; the
// unaligned ends and short ranges are read sample by sample.
TEST_F(OfflineAudioTest, TheMiddleOfALongRangeIsMeasuredOnTheOverview) {
  ProjektInfo* media = NewMemoryMedia(100000, 16, 1, kRate, true);
  ASSERT_NE(media, nullptr);
  SampleInfo* track = First(media);
  std::vector<int16_t> values(100000);
  // The background stays within 1000, so the two larger samples set next decide each peak.
  for (size_t i = 0; i < values.size(); ++i) values[i] = static_cast<int16_t>(1000 * std::sin(i * 0.01));
  values[50000] = -5000;
  values[3] = 4000;  // before the first overview block boundary
  Put(track, values);
  ASSERT_NE(track->si_Overview, nullptr);
  // Brings the overview in line with the samples just written; the peaks of long ranges are read
  // from it.
  UpdateSampleOverview(track, 0, 100000, 0);
  EXPECT_DOUBLE_EQ(GetTrackPeakLevel(track, 0, 100000, 0, false), 5000);
  EXPECT_DOUBLE_EQ(GetTrackPeakLevel(track, 1, 40000, 0, false), 4000);  // the raw start
  // The overview alone says 7000 for the block of frame 50000: the long
  // range hears it, a short one reads the samples.
  VPointer* p = CreateVPointer(track->si_Overview, 50000 / 128, VP_READ | VP_WRITE, 2, __FILE__, __LINE__);
  // One overview value stands for 128 frames: 50000 / 128 gives entry 390, which covers frames
  // 49920 to 50047.
  ASSERT_NE(p, nullptr);
  *VPointerData<int16_t>(p) = 7000;
  FreeVPointer(p, __FILE__, __LINE__);
  EXPECT_DOUBLE_EQ(GetTrackPeakLevel(track, 10, 99990, 0, false), 7000);
  // These 20000 frames contain the changed block too, but count as short, so the true sample -5000
  // is found.
  EXPECT_DOUBLE_EQ(GetTrackPeakLevel(track, 40000, 60000, 0, false), 5000);
}

}  // namespace audiotest

namespace audiotest {
namespace {

// Runs the program named by the first argument and waits for it. The argument strings are taken by
// value because argv needs writable pointers, which point into them until the spawn.
bool RunSox(std::vector<std::string> args) {
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  // The argument array has to end with a null pointer.
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Standard output and error go to /dev/null, which keeps the child's messages out of the test
  // log.
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid;
  // Searches PATH for the program. On failure it returns a non-zero error number and there is no
  // child to wait for.
  const int started = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (started != 0) return false;
  int status = 0;
  waitpid(pid, &status, 0);
  // Only a normal exit with code 0 counts as success; a child ended by a signal does not.
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

// The same file normalised here and by sox (to -0.05 dB, undithered): the
// same waveform, each sample scaled alike; here the peak lands on 32512.
TEST_F(OfflineAudioTest, NormalisingAFileScalesItAsSoxDoesToItsOwnPeak) {
  constexpr int32_t kLength = 8000;
  std::vector<int16_t> samples(kLength);
  uint32_t seed = 7;
  for (int32_t i = 0; i < kLength; ++i) {
    seed = seed * 1664525u + 1013904223u;
    // The noise lies between -1000 and 1000, so the signal stays within 13000 and the sample of
    // -16256 set below is certain to be the peak. The fixed seed gives the same wave in each run.
    const double noise = static_cast<int32_t>(seed >> 16) % 2001 - 1000;
    samples[i] = static_cast<int16_t>(std::lround(12000.0 * std::sin(i * 0.031) + noise));
  }
  samples[4321] = -16256;  // the peak
  const auto input = folder_ / "loud.wav";
  const auto soxOut = folder_ / "loud-sox.wav";
  WriteWave(input, samples, 1);
  ASSERT_TRUE(RunSox({"sox", "-D", input.string(), soxOut.string(), "--norm=-0.05"}));
  const std::vector<int16_t> theirs = ReadWaveSamples(soxOut);
  ASSERT_EQ(theirs.size(), samples.size());

  ProjektInfo* media = NewMemoryMedia(kLength, 16, 1);
  ASSERT_NE(media, nullptr);
  Put<int16_t>(First(media), samples);
  ASSERT_TRUE(FindMaxLevelOfAllTracks(media));
  const std::vector<int16_t> ours = Get<int16_t>(First(media), kLength);
  EXPECT_EQ(ours[4321], -32512);
  // -0.05 dB below 32768 is about 32579.9, slightly above the 32512 used here.
  const double soxPeak = 32768.0 * std::pow(10.0, -0.05 / 20.0);
  EXPECT_NEAR(-theirs[4321], soxPeak, 1.0);
  double worst = 0;
  for (int32_t i = 0; i < kLength; ++i) {
    // Scales sox's sample down to the peak used here before comparing, a factor of about 0.998.
    // The 1.5 allowed below leaves room for the rounding of both sides.
    worst = std::max(worst, std::fabs(ours[i] - theirs[i] * 32512.0 / soxPeak));
  }
  EXPECT_LE(worst, 1.5);
}

}  // namespace audiotest
