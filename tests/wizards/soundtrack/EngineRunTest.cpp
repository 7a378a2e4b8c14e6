// The soundtrack engine run over a style arrangement and a movie: the
// records read from the arrangement, the progress it reports, the waves it
// renders and places, and their names.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

#include "core/memory/MinList.h"
#include "core/settings/UsageStatistics.h"
#include "model/records/Lookups.h"
#include "records/Sample.h"
#include "wizards/soundtrack/ECAEngine.h"
#include "wizards/soundtrack/ECAWrapper.h"
#include "wizards/support/SoundtrackFixture.h"

namespace {

using namespace soundtracktest;
using Progress = std::tuple<int, int, int, int>;

// Runs the engine from a style arrangement to finished waves in a movie and checks each stage by
// its traces: style records, progress calls, playlist objects, sample values and files on disk. A
// plain function collects the progress in this global list, which the fixture empties before each
// test. The tests build the style and the movie, create the engine, mark ranges in seconds and
// then call Generate. The clock for the wave names is replaced where a test depends on those
// names.
std::vector<Progress> g_progress;
void RecordProgress(int a, int b, int c, int d) { g_progress.emplace_back(a, b, c, d); }

class EngineRunTest : public SoundtrackMovieTest {
 protected:
  void SetUp() override {
    SoundtrackMovieTest::SetUp();
    g_progress.clear();
    SetECAProgressObserver(RecordProgress);
  }
  // The observer and the clock are global hooks, so both are reset here; otherwise a later test
  // would still report to this recorder or read a fixed time.
  void TearDown() override {
    SetECAProgressObserver(nullptr);
    SetEmotionWaveClock(nullptr);
    SoundtrackMovieTest::TearDown();
  }
  // intro 4 beats, A and B 8 beats each, outro 4 beats; the piano on track
  // 0 and the drums on track 2, each loop one value.
  ProjektInfo* CalmStyle() {
    // Markers are given as beat and name, objects as track, start beat, length in beats, group and
    // sample value. {2, 4, 8, 2, 100} is a drum loop on track 2 from beat 4 to 12, in group 2,
    // with the value 100. The last marker has no comma in its braces and closes the emotion at
    // beat 24.
    return StyleArrangement({{0, "e{Calm,8,64}intro"}, {4, "A"}, {12, "B"}, {20, "outro"}, {24, "e{Calm}"}},
                            {{0, 0, 4, 1, 1000},
                             {0, 4, 8, 2, 2000},
                             {2, 4, 8, 2, 100},
                             {0, 12, 8, 3, 3000},
                             {2, 12, 8, 3, 100},
                             {0, 20, 4, 4, 4000}});
  }
  // Walks the tracks and then the objects of each one, leaving out those not marked as generated.
  // The result follows list order, so a test that needs time order sorts it.
  static std::vector<PlayListEntry*> Generated(ProjektInfo* movie) {
    std::vector<PlayListEntry*> out;
    for (MinNode* t = GetHead(&movie->pi_SampleInfoList); t; t = GetSucc(t))
      for (MinNode* n = GetHead(&reinterpret_cast<SampleInfo*>(t)->si_PlayListEntryList); n; n = GetSucc(n))
        if (IsGeneratedObject(reinterpret_cast<PlayListEntry*>(n))) out.push_back(reinterpret_cast<PlayListEntry*>(n));
    return out;
  }
};

TEST_F(EngineRunTest, TheStyleArrangementGivesPatternsAndLoops) {
  CalmStyle();
  ProjektInfo* movie = Movie(6, 20);
  CECAEngine* engine = Engine(movie, {"Calm"}, folder_ + "/calm.vip");
  Mark(0, 0, 10);
  ASSERT_TRUE(engine->Generate());
  SECAStyle* style = engine->GetStyle();
  EXPECT_EQ(kStyleRate, style->sampleRate);
  ASSERT_EQ(3u, style->tracks.size());
  EXPECT_EQ(kECATrackSO, style->tracks[0]->kind);
  EXPECT_EQ(kECATrackSV, style->tracks[1]->kind);
  EXPECT_EQ(kECATrackD, style->tracks[2]->kind);
  // Tracks 0 and 1 differ in kind but share one instrument record, so the pointers themselves are
  // compared.
  EXPECT_EQ(style->tracks[0]->instrument, style->tracks[1]->instrument) << "one piano for both tracks";
  ASSERT_EQ(1u, style->emotions.size());
  SECAEmotion* calm = style->emotions[0];
  EXPECT_EQ(8, calm->minLength);
  EXPECT_EQ(64, calm->maxLength);
  EXPECT_EQ(24 * kStyleBeat, calm->endMarker.position);
  ASSERT_EQ(4u, calm->patterns.size());
  // Pattern lengths follow from the distance between markers: A runs from beat 4 to beat 12, hence
  // 8 beats. Its two loops are the piano and the drums that start there.
  const struct {
    int32_t group;
    float beats;
    size_t loops;
    int32_t start;
  } expected[] = {{1, 4, 1, 0}, {2, 8, 2, 4}, {3, 8, 2, 12}, {4, 4, 1, 20}};
  for (size_t i = 0; i < 4; ++i) {
    const SECAPattern* p = calm->patterns[i];
    EXPECT_EQ(expected[i].group, p->group) << i;
    EXPECT_FLOAT_EQ(expected[i].beats, p->lengthBeats) << i;
    EXPECT_EQ(expected[i].start * kStyleBeat, p->start.position) << i;
    ASSERT_EQ(expected[i].loops, p->loops.size()) << i;
    for (const SECALoop* loop : p->loops) {
      EXPECT_EQ(p->group, loop->group);
      EXPECT_EQ(static_cast<int32_t>(p->lengthBeats), loop->lengthBeats);
      EXPECT_EQ(125, loop->tempo) << "the style tempo when the source has none";
    }
  }
  // The loops of a pattern come in track order, piano before drums. Track 1 has no objects in this
  // style and adds no loop.
  EXPECT_EQ(0, calm->patterns[1]->loops[0]->track->index);
  EXPECT_EQ(2, calm->patterns[1]->loops[1]->track->index);
}

TEST_F(EngineRunTest, ARangeIsRenderedPlacedAndReported) {
  CalmStyle();
  ProjektInfo* movie = Movie(6, 20);
  CECAEngine* engine = Engine(movie, {"Calm"}, folder_ + "/calm.vip");
  // The wave name ends in the clock value modulo 100000, so 1234567 gives the 34567 expected
  // below.
  SetEmotionWaveClock([]() -> int64_t { return 1234567; });
  Mark(0, 0, 10);
  // The usage lists outlive a single run; emptied here, they can be compared as a whole.
  ClearUsageLists();
  ASSERT_TRUE(engine->Generate());
  // The marked range counts in the usage data: style, emotion, start, end.
  EXPECT_EQ((std::vector<std::string>{"Calm.Calm.00:00:00:00.00:00:10:00"}), GetUsageList(kSoundtrackUsageSection));
  // A row of -3 opens the run and a row of -2 ends it. In between, the first two values report the
  // one marked range and the last two the patterns, 0 to 3 of 4.
  EXPECT_EQ((std::vector<Progress>{{-3, -3, -3, -3},
                                   {-1, 1, -1, -1},
                                   {0, 1, -1, -1},
                                   {-1, -1, 0, 4},
                                   {-1, -1, 1, 4},
                                   {-1, -1, 2, 4},
                                   {-1, -1, 3, 4},
                                   {-2, -2, -2, -2}}),
            g_progress);
  const auto generated = Generated(movie);
  ASSERT_EQ(1u, generated.size());
  PlayListEntry* object = generated[0];
  EXPECT_STREQ("Calm-0", object->ple_Name);
  ASSERT_NE(nullptr, object->ple_StyleInfo);
  EXPECT_EQ(0, object->ple_StyleInfo->sti_StyleIndex);
  // 10 s of 125 BPM: 21 beats asked for, intro, A, B and outro given (24).
  EXPECT_EQ(0, object->ple_StartZeit);
  // One beat is 0.48 s, so 10 s are 20.83 beats, rounded up to 21. The four whole patterns make 24
  // beats or 11.52 s, and the object runs past the marked end instead of being cut there.
  EXPECT_EQ(24 * kStyleBeat, object->ple_EndZeit);
  const std::string wave = hd_ + "Emotion Calm-0 34567.wav";
  ASSERT_TRUE(std::filesystem::exists(wave));
  const std::vector<int16_t> left = ReadLeftSamples(wave);
  ASSERT_EQ(static_cast<size_t>(24 * kStyleBeat), left.size());
  // The loops mixed: piano alone, piano and drums, piano alone.
  const struct {
    int32_t beat;
    int value;
  } at[] = {{1, 1000}, {3, 1000}, {5, 2100}, {11, 2100}, {13, 3100}, {19, 3100}, {21, 4000}, {23, 4000}};
  // Each probe lies one beat away from the nearest pattern border, clear of the joins. At beat 5
  // the piano's 2000 and the drums' 100 add up to 2100; a difference of 2 is allowed.
  for (const auto& a : at)
    EXPECT_NEAR(a.value, left[static_cast<size_t>(a.beat * kStyleBeat)], 2) << "beat " << a.beat;
  // The pattern waves are gone.
  for (int group = 1; group <= 4; ++group)
    EXPECT_FALSE(std::filesystem::exists(hd_ + "PatternNr" + std::to_string(group) + ".wav")) << group;
}

TEST_F(EngineRunTest, ConsecutiveRangesJoinAndKeptRangesStay) {
  CalmStyle();
  ProjektInfo* movie = Movie(6, 60);
  CECAEngine* engine = Engine(movie, {"Calm"}, folder_ + "/calm.vip");
  int64_t clock = 1000;
  // The clock hook takes a plain function pointer, so its lambda cannot capture the local counter.
  // It reaches it through this static pointer, and each reading gives a new number and thus a new
  // wave name.
  static int64_t* tick = nullptr;
  tick = &clock;
  SetEmotionWaveClock([]() -> int64_t { return (*tick)++; });
  Mark(0, 0, 10);
  Mark(0, 10, 20);
  Mark(0, 20, 30);
  ASSERT_TRUE(engine->Generate());
  auto objects = Generated(movie);
  ASSERT_EQ(3u, objects.size());
  std::sort(objects.begin(), objects.end(),
            [](const PlayListEntry* a, const PlayListEntry* b) { return a->ple_StartZeit < b->ple_StartZeit; });
  EXPECT_EQ(0, objects[0]->ple_StartZeit);
  for (size_t i = 1; i < objects.size(); ++i) {
    // Each range's music follows the last without a gap, overlapping it by
    // at most 100 samples.
    EXPECT_GE(objects[i - 1]->ple_EndZeit, objects[i]->ple_StartZeit) << i;
    EXPECT_LE(objects[i - 1]->ple_EndZeit, objects[i]->ple_StartZeit + 100) << i;
  }
  EXPECT_EQ(3u, engine->MarkedEmotions().size());
  std::vector<int32_t> markers;
  // Divided by the rate, the positions read as seconds. The music is longer than the ranges, so
  // this shows that placing it did not push the markers along.
  for (MarkerListEntry* m : EmotionMarkers(movie)) markers.push_back(m->mle_StartSample / kStyleRate);
  EXPECT_EQ((std::vector<int32_t>{0, 10, 20, 30}), markers) << "the emotion markers stay where they were";
  // Generated again with the unselected objects kept: nothing changes.
  std::vector<std::string> names;
  // The file names are copied before the second run, so the comparison afterwards does not have to
  // read objects that the run might have replaced.
  for (PlayListEntry* o : objects) names.push_back(o->ple_SourceProjekt ? o->ple_SourceProjekt->pi_FileName : "");
  wrapper_->SetRegenerateAll(false);
  ASSERT_TRUE(engine->Generate());
  auto again = Generated(movie);
  std::sort(again.begin(), again.end(),
            [](const PlayListEntry* a, const PlayListEntry* b) { return a->ple_StartZeit < b->ple_StartZeit; });
  ASSERT_EQ(3u, again.size());
  for (size_t i = 0; i < 3; ++i) {
    // The same pointer means that the object itself was kept, not replaced by an equal one; the
    // old pointer is compared but not read.
    EXPECT_EQ(objects[i], again[i]) << i;
    EXPECT_EQ(names[i], again[i]->ple_SourceProjekt ? again[i]->ple_SourceProjekt->pi_FileName : "") << i;
  }
  // Everything generated anew: three new waves, the old ones given up.
  wrapper_->SetRegenerateAll(true);
  ASSERT_TRUE(engine->Generate());
  EXPECT_EQ(3u, Generated(movie).size());
  // Replaced waves are not deleted at once; the adapter lists them and decides when the work ends.
  const std::vector<std::string> dropped = wrapper_->FilesToDelete();
  ASSERT_EQ(3u, dropped.size());
  // The dropped waves go with the adapter once no loaded project reads them;
  // one an undo step may still need stays.
  CECAEngine::DeleteInstance();
  // The engine is taken down first, then the edit is ended with its changes kept, and only then is
  // the adapter deleted. The pointer is cleared because the fixture still holds it during
  // teardown.
  wrapper_->EndEdit(true);
  delete wrapper_;
  wrapper_ = nullptr;
  for (const std::string& file : dropped)
    EXPECT_EQ(FindProjektByPath(file.c_str()) != nullptr, std::filesystem::exists(file)) << file;
  for (const auto& entry : std::filesystem::directory_iterator(hd_))
    EXPECT_EQ(std::string::npos, entry.path().filename().string().find("PatternNr")) << entry.path();
}

TEST_F(EngineRunTest, NoFreeWaveNameIsAFailureNotAnOverwrite) {
  CalmStyle();
  ProjektInfo* movie = Movie(6, 20);
  CECAEngine* engine = Engine(movie, {"Calm"}, folder_ + "/calm.vip");
  // 200042 modulo 100000 is 42, written without leading zeros. The clock stands still, so each
  // attempt at a name meets the file that already exists.
  SetEmotionWaveClock([]() -> int64_t { return 200042; });
  const std::string taken = hd_ + "Emotion Calm-0 42.wav";
  jxtest::WriteFileText(taken, "keep me");
  Mark(0, 0, 10);
  // The return value is left open here. What counts is that the existing file keeps its text, no
  // object is placed and the closing progress row still arrives.
  engine->Generate();
  EXPECT_EQ("keep me", jxtest::ReadFileText(taken));
  EXPECT_TRUE(Generated(movie).empty());
  EXPECT_EQ((Progress{-2, -2, -2, -2}), g_progress.back());
}

TEST_F(EngineRunTest, WithoutStyleOrMarkersNothingRuns) {
  CalmStyle();
  ProjektInfo* movie = Movie(6, 20);
  CECAEngine* engine = Engine(movie, {"Calm"}, folder_ + "/calm.vip");
  EXPECT_FALSE(engine->Generate()) << "no emotion marker";
  // Even a run that ends at once reports its opening and closing rows, so an observer that opened
  // a display can close it again.
  EXPECT_EQ((std::vector<Progress>{{-3, -3, -3, -3}, {-2, -2, -2, -2}}), g_progress);
  // A style whose arrangement cannot be found.
  CECAEngine::DeleteInstance();
  delete wrapper_;
  wrapper_ = nullptr;
  g_progress.clear();
  // The second engine gets a style name and a path that match no arrangement, while the first
  // style is still loaded. The range is marked so that the failure comes from the style and not
  // from a lack of markers.
  engine = Engine(movie, {"Calm"}, folder_ + "/missing.vip", "Other");
  Mark(0, 0, 10);
  EXPECT_FALSE(engine->Generate());
  EXPECT_EQ((Progress{-2, -2, -2, -2}), g_progress.back());
  EXPECT_TRUE(Generated(movie).empty());
}

}  // namespace
