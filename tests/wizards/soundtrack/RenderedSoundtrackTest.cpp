// A soundtrack generated from a program style and measured: the emotion
// wave is as long as the patterns it plays, every pattern sounds at its own
// bars as its loops mixed here (one track of each instrument, every drum
// track), the level is the loops' level, and the movie's own mixdown plays
// the wave where the generated object lies; a movie of another rate gets the
// wave at its own rate.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "audio/output/BlockRenderer.h"
#include "audio/output/MixerStrips.h"
#include "core/memory/MinList.h"
#include "core/memory/ProgramBase.h"
#include "model/edit/TrackRanges.h"
#include "model/insert/MediaFileOpen.h"
#include "model/media/MediaProjekts.h"
#include "model/records/Lookups.h"
#include "model/records/ShellServices.h"
#include "model/records/ProjektFunctions.h"
#include "project/load/ProjectFiles.h"
#include "records/PlayListEntry.h"
#include "records/Projekt.h"
#include "records/Sample.h"
#include "support/TestSupport.h"
#include "wizards/soundtrack/ECAEngine.h"
#include "wizards/soundtrack/ECASequencer.h"
#include "wizards/soundtrack/StyleInfo.h"
#include "wizards/support/SoundtrackFixture.h"
#include "wizards/support/SoundtrackRecords.h"

namespace {

using namespace soundtracktest;

// The mixdown renders in float and dithers to 16 bits: a few steps of
// difference from the integer sum of the loops.
constexpr int kTolerance = 3;

// The wave a media project was loaded from.
std::string SourceWave(const PlayListEntry* object) {
  const ProjektInfo* source = object ? object->ple_SourceProjekt : nullptr;
  if (!source) return {};
  if (source->pi_SourceFileName[0]) return source->pi_SourceFileName;
  return std::string(source->pi_DirName) + source->pi_FileName;
}

double Rms(const std::vector<int32_t>& v, size_t from, size_t to) {
  double sum = 0;
  for (size_t i = from; i < to; ++i) sum += static_cast<double>(v[i]) * v[i];
  return to > from ? std::sqrt(sum / static_cast<double>(to - from)) : 0;
}

class RenderedSoundtrackTest : public SoundtrackMovieTest {
 protected:
  void TearDown() override {
    for (SStyleInfo* s : styles_) delete s;
    SetEmotionWaveClock(nullptr);
    SoundtrackMovieTest::TearDown();
  }
  const SStyleInfo* Find(const char* name) {
    if (styles_.empty()) {
      char folder[MAX_PATH];
      CECAWrapper probe(nullptr);
      probe.GetStylesFolder(folder);
      ScanStyleFolder(folder, 0, &styles_);
    }
    for (const SStyleInfo* s : styles_)
      if (std::string(s->name) == name) return s;
    return nullptr;
  }
  // The left samples of a loop object of the style arrangement, read from
  // its own wave file.
  const std::vector<int16_t>& LoopSamples(const SECALoop* loop) {
    auto cached = loops_.find(loop->objectNumber);
    if (cached != loops_.end()) return cached->second;
    PlayListEntry* object = FindObjectByIndex(wrapper_->StyleProject(), loop->objectNumber);
    const std::string file = SourceWave(object);
    EXPECT_TRUE(std::filesystem::exists(file)) << "loop " << loop->objectNumber << " " << file;
    return loops_[loop->objectNumber] = ReadLeftSamples(file);
  }
  // The pattern's loops mixed, with `chosen` the one sounding track per
  // instrument; drum tracks always sound.
  std::vector<int32_t> Mix(const SECAPattern* p, const std::map<const SECAInstrument*, const SECATrack*>& chosen) {
    const int32_t length = p->end.position - p->start.position;
    std::vector<int32_t> out(static_cast<size_t>(length), 0);
    for (const SECALoop* loop : p->loops) {
      const SECATrack* t = loop->track;
      if (t->instrument && chosen.at(t->instrument) != t) continue;
      const std::vector<int16_t>& samples = LoopSamples(loop);
      const int32_t at = loop->start - p->start.position;
      for (size_t i = 0; i < samples.size(); ++i) {
        const int64_t k = at + static_cast<int64_t>(i);
        if (k >= 0 && k < length) out[static_cast<size_t>(k)] += samples[i];
      }
    }
    return out;
  }
  // Every choice of one track per instrument that plays in the pattern.
  static std::vector<std::map<const SECAInstrument*, const SECATrack*>> Choices(const SECAPattern* p) {
    std::map<const SECAInstrument*, std::vector<const SECATrack*>> tracks;
    for (const SECALoop* loop : p->loops) {
      if (!loop->track->instrument) continue;
      auto& list = tracks[loop->track->instrument];
      if (std::find(list.begin(), list.end(), loop->track) == list.end()) list.push_back(loop->track);
    }
    std::vector<std::map<const SECAInstrument*, const SECATrack*>> out{{}};
    for (const auto& [instrument, list] : tracks) {
      std::vector<std::map<const SECAInstrument*, const SECATrack*>> next;
      for (const auto& partial : out)
        for (const SECATrack* t : list) {
          auto c = partial;
          c[instrument] = t;
          next.push_back(c);
        }
      out = next;
    }
    return out;
  }

  // The rendered wave's patterns one after the other, each as its loops mixed
  // at the gain, with the choice of tracks that comes nearest; each within the
  // tolerance of the wave.
  std::vector<int32_t> ExpectedWave(const std::vector<SECAPattern*>& sequence, const std::vector<int16_t>& left,
                                    double gain = 1.0) {
    std::vector<int32_t> expected;
    size_t at = 0;
    for (size_t i = 0; i < sequence.size(); ++i) {
      const SECAPattern* p = sequence[i];
      const size_t length = static_cast<size_t>(p->end.position - p->start.position);
      if (at + length > left.size()) {
        ADD_FAILURE() << "pattern " << i << " beyond the wave";
        return expected;
      }
      int best = std::numeric_limits<int>::max();
      std::vector<int32_t> bestMix;
      for (const auto& choice : Choices(p)) {
        std::vector<int32_t> mix = Mix(p, choice);
        if (gain != 1.0)
          for (int32_t& v : mix) v = static_cast<int32_t>(std::lround(v * gain));
        int worst = 0;
        for (size_t k = 0; k < length && worst <= best; ++k) worst = std::max(worst, std::abs(left[at + k] - mix[k]));
        if (worst < best) {
          best = worst;
          bestMix = std::move(mix);
        }
      }
      EXPECT_LE(best, kTolerance) << "pattern " << i << " " << p->start.name << " at beat " << at / kStyleBeat;
      expected.insert(expected.end(), bestMix.begin(), bestMix.end());
      at += length;
    }
    return expected;
  }

  std::vector<SStyleInfo*> styles_;
  std::map<int32_t, std::vector<int16_t>> loops_;
};

TEST_F(RenderedSoundtrackTest, TheWaveHoldsThePatternsLoopsAtTheirBarsAndTheMovieMixdownPlaysIt) {
  const SStyleInfo* pop = Find("Soft Pop");
  ASSERT_NE(nullptr, pop);
  // Ranges of about two, five and eleven bars.
  const struct {
    int32_t emotion;
    int32_t seconds;
  } cases[] = {{0, 9}, {0, 20}, {1, 45}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.seconds);
    const std::string emotionName = c.emotion == 0 ? "Calm" : "Happy";
    ProjektInfo* movie = Movie(6, c.seconds + 20);
    CECAEngine* engine = Engine(movie, {"Calm", "Happy"}, pop->vipFile, pop->name);
    static int64_t clock = 500;
    SetEmotionWaveClock([]() -> int64_t { return clock++; });
    Mark(c.emotion, 0, c.seconds);
    ASSERT_TRUE(engine->Generate());
    const std::vector<SECAPattern*>& sequence = CECASequencer::GetInstance()->Sequence();
    ASSERT_GE(sequence.size(), 2u);
    EXPECT_EQ("intro", MarkerSuffix(sequence.front()->start.name)) << "the soundtrack opens here";
    EXPECT_EQ("outro", MarkerSuffix(sequence.back()->start.name)) << "and closes here";
    const float beats = SumBeats(sequence);
    const double asked = static_cast<double>(c.seconds) * 125 / 60;
    EXPECT_GE(beats, std::ceil(asked));
    EXPECT_LT(beats, std::ceil(asked) + 8) << "less than one pattern more than the range";

    // The generated object: at the range, as long as the wave it plays.
    PlayListEntry* object = FindGeneratedObject(movie, 0);
    ASSERT_NE(nullptr, object);
    ASSERT_NE(nullptr, object->ple_SourceProjekt);
    const std::string wave = SourceWave(object);
    EXPECT_TRUE(wave.starts_with(hd_ + "Emotion " + emotionName + "-0 ")) << wave;
    const std::vector<int16_t> left = ReadLeftSamples(wave);
    ASSERT_EQ(static_cast<size_t>(beats * kStyleBeat), left.size()) << wave;
    EXPECT_EQ(0, object->ple_StartZeit);
    EXPECT_EQ(static_cast<int32_t>(left.size()), object->ple_EndZeit - object->ple_StartZeit);

    // Each pattern at its own bars, as its loops mixed.
    const std::vector<int32_t> expected = ExpectedWave(sequence, left);
    ASSERT_EQ(left.size(), expected.size());

    // The level: the loops' own, nowhere clipped, bar by bar.
    std::vector<int32_t> rendered(left.begin(), left.end());
    const size_t bar = 4 * kStyleBeat;
    for (size_t from = 0; from < left.size(); from += bar) {
      const size_t to = std::min(left.size(), from + bar);
      const double want = Rms(expected, from, to), got = Rms(rendered, from, to);
      EXPECT_GT(want, 1000) << "bar " << from / bar << " sounds";
      EXPECT_NEAR(0.0, 20 * std::log10(got / want), 0.05) << "bar " << from / bar;
    }
    int32_t peak = 0;
    for (int32_t v : expected) peak = std::max(peak, std::abs(v));
    EXPECT_LT(peak, 32767) << "the style's loops leave headroom";
    int32_t renderedPeak = 0;
    for (int16_t v : left) renderedPeak = std::max<int32_t>(renderedPeak, std::abs(v));
    EXPECT_NEAR(peak, renderedPeak, kTolerance);

    // The movie plays it: its mixdown holds the wave at the object's place.
    const std::string mixdown = folder_ + "/mixdown" + std::to_string(c.seconds) + ".wav";
    const int32_t end = object->ple_EndZeit;
    ASSERT_EQ(1, RenderMovieRangeToWave(movie, mixdown.c_str(), 0, end, end, false, false, 0));
    const std::vector<int16_t> movieLeft = ReadLeftSamples(mixdown);
    ASSERT_EQ(static_cast<size_t>(end), movieLeft.size());
    int worst = 0;
    for (int32_t k = object->ple_StartZeit; k < end; ++k)
      worst = std::max(worst, std::abs(movieLeft[static_cast<size_t>(k)] -
                                       left[static_cast<size_t>(k - object->ple_StartZeit + object->ple_StartSample)]));
    EXPECT_LE(worst, kTolerance);

    CECAEngine::DeleteInstance();
    delete wrapper_;
    wrapper_ = nullptr;
    loops_.clear();
  }
}

// The patterns sound as the style arrangement's mixer has them: its tracks'
// volume comes along into each rendered pattern (here every track at half).
// What the media opener was asked for: the file, whether quietly, and
// whether the program's rendering bit stood.
struct SeenOpen {
  std::string file;
  bool quiet, rendering;
};
std::vector<SeenOpen>& SeenOpens() {
  static std::vector<SeenOpen> seen;
  return seen;
}
MediaFileOpener g_realOpener = nullptr;
ProjektInfo* WatchingOpener(const char* path, int32_t option, ProjektInfo* movie, bool insertable, int32_t option2,
                            uint32_t flags, int32_t last) {
  SeenOpens().push_back({std::filesystem::path(path).filename().string(), (flags & MEDIA_OPEN_QUIET) != 0,
                         (InitialSettings.flags & 0x800000u) != 0});
  return g_realOpener(path, option, movie, insertable, option2, flags, last);
}

TEST_F(RenderedSoundtrackTest, ThePatternWavesGoInQuietlyAndTheEmotionWaveKeepsItsBeatGrid) {
  InstallProjectFileServices();  // the waves go in through the project files
  const SStyleInfo* pop = Find("Soft Pop");
  ASSERT_NE(nullptr, pop);
  ProjektInfo* movie = Movie(6, 30);
  CECAEngine* engine = Engine(movie, {"Calm", "Happy"}, pop->vipFile, pop->name);
  SetEmotionWaveClock([]() -> int64_t { return 901; });
  Mark(0, 0, 9);
  const uint32_t flags = InitialSettings.flags;
  InitialSettings.flags &= ~0x800000u;
  SeenOpens().clear();
  g_realOpener = SetMediaFileOpener(WatchingOpener);
  const bool generated = engine->Generate();
  SetMediaFileOpener(g_realOpener);
  EXPECT_FALSE(InitialSettings.flags & 0x800000u) << "the bit is as it was";
  EXPECT_FALSE(IsQuietProjectLoad());
  InitialSettings.flags = flags;
  ASSERT_TRUE(generated);
  PlayListEntry* object = FindGeneratedObject(movie, 0);
  ASSERT_NE(nullptr, object);
  ProjektInfo* media = object->ple_SourceProjekt;
  ASSERT_NE(nullptr, media);
  // The beat grid is in the wave's project file at once: its "dspm" chunk
  // (size, count, then flags and position per mark) holds every mark, one
  // of kind 32 at 0.
  ASSERT_NE(0, media->pi_DspMarkers);
  const std::vector<uint8_t> bytes = jxtest::ReadFileBytes(std::string(media->pi_DirName) + media->pi_FileName);
  auto u32 = [&](size_t at) {
    return static_cast<uint32_t>(bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | bytes[at + 3] << 24);
  };
  size_t at = 0;
  while (at + 20 <= bytes.size() && std::memcmp(bytes.data() + at, "dspm", 4) != 0) ++at;
  ASSERT_LE(at + 20, bytes.size()) << "no beat grid in " << media->pi_FileName;
  EXPECT_EQ(4u + 8u * static_cast<uint32_t>(media->pi_DspMarkers), u32(at + 4));
  EXPECT_EQ(static_cast<uint32_t>(media->pi_DspMarkers), u32(at + 8));
  bool start = false;
  for (uint32_t k = 0; k < u32(at + 8) && at + 20 + 8 * k <= bytes.size(); ++k)
    start = start || (u32(at + 12 + 8 * k) == 32u && u32(at + 16 + 8 * k) == 0u);
  EXPECT_TRUE(start) << "the mark of kind 32 at 0";
  int patterns = 0, emotions = 0;
  for (const SeenOpen& open : SeenOpens()) {
    if (open.file.starts_with("PatternNr")) {
      ++patterns;
      EXPECT_TRUE(open.quiet) << open.file;
      EXPECT_TRUE(open.rendering) << open.file;
    } else if (open.file.starts_with("Emotion ")) {
      ++emotions;
      EXPECT_TRUE(open.rendering) << open.file;
      EXPECT_FALSE(open.quiet) << "the emotion wave is the user's: " << open.file;
    }
  }
  EXPECT_GT(patterns, 0);
  EXPECT_LE(patterns, static_cast<int>(CECASequencer::GetInstance()->Sequence().size()));
  EXPECT_EQ(1, emotions);
  CECAEngine::DeleteInstance();
  delete wrapper_;
  wrapper_ = nullptr;
}

TEST_F(RenderedSoundtrackTest, ThePatternsKeepTheStyleTracksVolume) {
  const SStyleInfo* pop = Find("Soft Pop");
  ASSERT_NE(nullptr, pop);
  // The style arrangement open in the program, its mixer at half on every
  // track (32768 of 65535 over the floor of -32768): the generator takes it.
  ProjektInfo* style = nullptr;
  ASSERT_EQ(0, LoadProjectFileToSlot(&style, pop->vipFile, 0, nullptr, 0x11, 0x3000, -1, 120.0f, nullptr));
  ASSERT_NE(nullptr, style);
  InitProjectMixer(style);
  for (MinNode* node = GetHead(&style->pi_SampleInfoList); node && node->mln_Succ; node = GetSucc(node))
    reinterpret_cast<SampleInfo*>(node)->si_Volume = 0;
  ProjektInfo* movie = Movie(6, 30);
  CECAEngine* engine = Engine(movie, {"Calm", "Happy"}, pop->vipFile, pop->name);
  SetEmotionWaveClock([]() -> int64_t { return 900; });
  Mark(0, 0, 9);
  ASSERT_TRUE(engine->Generate());
  EXPECT_EQ(style, wrapper_->StyleProject());
  const std::vector<SECAPattern*>& sequence = CECASequencer::GetInstance()->Sequence();
  PlayListEntry* object = FindGeneratedObject(movie, 0);
  ASSERT_NE(nullptr, object);
  const std::vector<int16_t> left = ReadLeftSamples(SourceWave(object));
  ASSERT_FALSE(left.empty());
  const std::vector<int32_t> expected = ExpectedWave(sequence, left, 32768.0 / 65535.0);
  ASSERT_EQ(left.size(), expected.size());
  const std::vector<int32_t> rendered(left.begin(), left.end());
  EXPECT_NEAR(0.0, 20 * std::log10(Rms(rendered, 0, left.size()) / Rms(expected, 0, left.size())), 0.05)
      << "6 dB below the loops";
  CECAEngine::DeleteInstance();
  delete wrapper_;
  wrapper_ = nullptr;
  FreeProjectMixer(style);
  DeleteProjekt(style);
}

// The user's clip project holds an object when the soundtrack is generated:
// the patterns travel through a clip project of their own, and the user's
// comes back the same record, found under its own name, holding the same
// object; the render sounds as its loops mixed.
TEST_F(RenderedSoundtrackTest, TheUsersClipProjectIsTheSameAfterASoundtrackIsGenerated) {
  const SStyleInfo* pop = Find("Soft Pop");
  ASSERT_NE(nullptr, pop);
  // The object the user copied comes from the style arrangement, open in the
  // program.
  ProjektInfo* style = nullptr;
  ASSERT_EQ(0, LoadProjectFileToSlot(&style, pop->vipFile, 0, nullptr, 0x11, 0x3000, -1, 120.0f, nullptr));
  ASSERT_NE(nullptr, style);
  InitProjectMixer(style);
  ProjektInfo* movie = Movie(6, 30);
  CECAEngine* engine = Engine(movie, {"Calm", "Happy"}, pop->vipFile, pop->name);
  SetEmotionWaveClock([]() -> int64_t { return 700; });
  Mark(0, 0, 9);
  SampleInfo* styleTrack = nullptr;
  PlayListEntry* source = GetFirstObject(style, &styleTrack);
  ASSERT_NE(nullptr, source);
  ProjektInfo* clip = CreateClipboardProjekt(movie, 3 * kStyleBeat);
  ASSERT_NE(nullptr, clip);
  ASSERT_EQ(clip, GetClipboardProjekt(PROJEKT_MOVIE));
  clip->pi_Size = 3 * kStyleBeat;
  auto* clipTrack = reinterpret_cast<SampleInfo*>(GetHead(&clip->pi_SampleInfoList));
  PlayListEntry* held = InsertObjectCopySorted(styleTrack, clipTrack, source, 1000 - source->ple_StartZeit);
  ASSERT_NE(nullptr, held);
  const int32_t start = held->ple_StartZeit, end = held->ple_EndZeit, tracks = clip->pi_SampleInfos;
  const ProjektInfo* heldSource = held->ple_SourceProjekt;
  const int32_t styleChanges = GetProjektChangeCount(style);

  ASSERT_TRUE(engine->Generate());
  EXPECT_EQ(style, wrapper_->StyleProject());

  EXPECT_EQ(clip, GetClipboardProjekt(PROJEKT_MOVIE)) << "the user's clip project is the one found";
  EXPECT_STREQ("VirtClip", clip->pi_FileName);
  EXPECT_EQ(3 * kStyleBeat, clip->pi_Size);
  EXPECT_EQ(tracks, clip->pi_SampleInfos);
  EXPECT_EQ(1, clipTrack->si_PlayListEntries);
  ASSERT_EQ(held, reinterpret_cast<PlayListEntry*>(GetHead(&clipTrack->si_PlayListEntryList)));
  EXPECT_EQ(start, held->ple_StartZeit);
  EXPECT_EQ(end, held->ple_EndZeit);
  EXPECT_EQ(heldSource, held->ple_SourceProjekt);
  EXPECT_EQ(nullptr, FindProjektByFileName("JXKeptClip", PROJEKT_LIST_MOVIES)) << "no clip left under another name";
  EXPECT_EQ(styleChanges, GetProjektChangeCount(style)) << "the style arrangement is not changed by the copy";

  PlayListEntry* object = FindGeneratedObject(movie, 0);
  ASSERT_NE(nullptr, object);
  const std::vector<int16_t> left = ReadLeftSamples(SourceWave(object));
  ASSERT_FALSE(left.empty());
  const std::vector<int32_t> expected = ExpectedWave(CECASequencer::GetInstance()->Sequence(), left);
  EXPECT_EQ(left.size(), expected.size());
  CECAEngine::DeleteInstance();
  delete wrapper_;
  wrapper_ = nullptr;
  shell::CloseOrDeleteProjekt(clip);
  EXPECT_EQ(nullptr, GetClipboardProjekt(PROJEKT_MOVIE));
  FreeProjectMixer(style);
  DeleteProjekt(style);
}

// Crossings of the wave from below -512 to above 512 and back: the same
// count over the same seconds is the same pitch (the band keeps the quiet
// chatter near zero out of the count).
int32_t ZeroCrossings(const std::vector<int16_t>& v) {
  int32_t n = 0, side = 0;
  for (int16_t s : v) {
    const int32_t now = s > 512 ? 1 : s < -512 ? -1 : 0;
    if (now != 0 && now != side) {
      n += side != 0;
      side = now;
    }
  }
  return n;
}

// A movie at 48 kHz gets its emotion wave at 48 kHz: the same music as a
// 44.1 kHz movie gets (same seconds, same pitch, same level), which its own
// mixdown plays sample for sample, with no resampler between.
TEST_F(RenderedSoundtrackTest, AMovieOfAnotherRateGetsTheWaveAtItsOwnRateWithPitchAndLengthKept) {
  const SStyleInfo* pop = Find("Soft Pop");
  ASSERT_NE(nullptr, pop);
  struct Run {
    int32_t rate;
    std::vector<int16_t> left;
    float beats = 0;
  } runs[] = {{kStyleRate, {}}, {48000, {}}};
  for (Run& run : runs) {
    SCOPED_TRACE(run.rate);
    SeedECARandom(4321);
    static int64_t clock = 700;
    SetEmotionWaveClock([]() -> int64_t { return clock++; });
    ProjektInfo* movie = Movie(6, 30, run.rate);
    CECAEngine* engine = Engine(movie, {"Calm", "Happy"}, pop->vipFile, pop->name);
    Mark(0, 0, 9, run.rate);
    ASSERT_TRUE(engine->Generate());
    run.beats = SumBeats(CECASequencer::GetInstance()->Sequence());
    PlayListEntry* object = FindGeneratedObject(movie, 0);
    ASSERT_NE(nullptr, object);
    const std::string wave = SourceWave(object);
    const std::vector<uint8_t> bytes = jxtest::ReadFileBytes(wave);
    ASSERT_GE(bytes.size(), 44u) << wave;
    const uint32_t rate = bytes[24] | (bytes[25] << 8) | (bytes[26] << 16) | (uint32_t(bytes[27]) << 24);
    EXPECT_EQ(static_cast<uint32_t>(run.rate), rate) << "the wave is at the movie's rate";
    EXPECT_EQ(2, bytes[22] | (bytes[23] << 8));
    EXPECT_EQ(16, bytes[34] | (bytes[35] << 8));
    EXPECT_FALSE(std::filesystem::exists(wave + ".mix")) << "no mix left behind";
    run.left = ReadLeftSamples(wave);
    const int64_t styleFrames = static_cast<int64_t>(run.beats * kStyleBeat);
    EXPECT_EQ((styleFrames * run.rate + kStyleRate / 2) / kStyleRate, static_cast<int64_t>(run.left.size()));
    EXPECT_EQ(static_cast<int32_t>(run.left.size()), object->ple_EndZeit - object->ple_StartZeit);
    // The movie's mixdown holds the wave as it is.
    const std::string mixdown = folder_ + "/mixdown" + std::to_string(run.rate) + ".wav";
    const int32_t end = object->ple_EndZeit;
    ASSERT_EQ(1, RenderMovieRangeToWave(movie, mixdown.c_str(), 0, end, end, false, false, 0));
    const std::vector<int16_t> movieLeft = ReadLeftSamples(mixdown);
    ASSERT_EQ(static_cast<size_t>(end), movieLeft.size());
    int worst = 0;
    for (int32_t k = object->ple_StartZeit; k < end; ++k)
      worst = std::max(worst, std::abs(movieLeft[static_cast<size_t>(k)] -
                                       run.left[static_cast<size_t>(k - object->ple_StartZeit + object->ple_StartSample)]));
    EXPECT_LE(worst, kTolerance);
    CECAEngine::DeleteInstance();
    delete wrapper_;
    wrapper_ = nullptr;
  }
  const Run &at44 = runs[0], &at48 = runs[1];
  ASSERT_EQ(at44.beats, at48.beats) << "the same music for the same range";
  ASSERT_FALSE(at44.left.empty());
  EXPECT_NEAR(static_cast<double>(at44.left.size()) / at44.rate, static_cast<double>(at48.left.size()) / at48.rate,
              1.0 / at44.rate)
      << "the same seconds";
  const int32_t crossings = ZeroCrossings(at44.left);
  EXPECT_GT(crossings, 100);
  EXPECT_NEAR(crossings, ZeroCrossings(at48.left), crossings / 100) << "the same pitch";
  const size_t bar44 = 4 * kStyleBeat, bars = at44.left.size() / bar44;
  for (size_t b = 0; b < bars; ++b) {
    const size_t from48 = b * bar44 * 48000 / kStyleRate, to48 = (b + 1) * bar44 * 48000 / kStyleRate;
    const std::vector<int32_t> a(at44.left.begin() + b * bar44, at44.left.begin() + (b + 1) * bar44);
    const std::vector<int32_t> c(at48.left.begin() + from48, at48.left.begin() + to48);
    EXPECT_NEAR(0.0, 20 * std::log10(Rms(c, 0, c.size()) / Rms(a, 0, a.size())), 0.1) << "bar " << b;
  }
}

}  // namespace
