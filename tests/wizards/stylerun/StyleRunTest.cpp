// Runs of a video style over movies made of real clips and pictures: the
// timeline after each step (cut points, order, transitions, intro and
// extro), the status lines in the log, the marks "Apply" clears, a
// cancelled run and "Cancel" giving the movie back, and the test report.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "core/files/ProgramFolders.h"
#include "core/log/Logger.h"
#include "core/log/LoggerRegistry.h"
#include "core/settings/ProgramProfile.h"
#include "core/text/ResString.h"
#include "gui/legacy/requester/CFlexReq.h"
#include "gui/legacy/requester/CReq.h"
#include "formats/support/ReaderFixtures.h"
#include "model/edit/BeatMarkers.h"
#include "model/edit/TrackRanges.h"
#include "model/records/Markers.h"
#include "model/records/ProjektFunctions.h"
#include "platform/mfc/WinApp.h"
#include "platform/mfc/Wnd.h"
#include "platform/ui/UiTest.h"
#include "platform/ui/Input.h"
#include "platform/ui/User.h"
#include "support/Deadline.h"
#include "videofx/scenerecognition/AnalysisFixture.h"
#include "app/services/VfxHostServices.h"
#include "core/system/Requesters.h"
#include "model/insert/InsertServices.h"
#include "video/engine/EngineServices.h"
#include "model/records/ProjectStoreServices.h"
#include "project/load/ProjectFiles.h"
#include "videofx/transitions/TransitionFiles.h"
#include "videofx/transitions/TransitionInfo.h"
#include "wizards/stylerun/StyleRun.h"
#include "wizards/styles/StyleRandom.h"
#include "wizards/support/StyleFixture.h"

namespace styletest {
namespace {

constexpr int32_t kRate = 44100;

class StyleRunTest : public StyleMovieTest {
 protected:
  void SetUp() override {
    StyleMovieTest::SetUp();
    seedBefore_ = SetStyleSeedSource([]() { return 4711u; });
  }
  void TearDown() override {
    SetStyleSeedSource(seedBefore_);
    StyleMovieTest::TearDown();
  }
  // Visible objects of track 0: start and length in seconds (tenths kept).
  static std::vector<std::pair<double, double>> Timeline(ProjektInfo* movie) {
    std::vector<std::pair<double, double>> out;
    for (PlayListEntry* o : TrackObjects(movie, 0)) {
      if (IsWizardTransitionEntry(o)) continue;
      out.push_back({o->ple_StartZeit / double(kRate), ObjectLength(o) / double(kRate)});
    }
    return out;
  }
  static std::vector<std::string> Sources(ProjektInfo* movie) {
    std::vector<std::string> out;
    for (PlayListEntry* o : TrackObjects(movie, 0))
      if (!IsWizardTransitionEntry(o)) out.push_back(std::filesystem::path(o->ple_SourceFileName).filename().string());
    return out;
  }
  std::string LogFile() {
    StyleWizardLogCategory().SetLevel(3);
    SetLogLevel(1);
    const std::string file = Path("style.log");
    GetGlobalLogger()->SetFileName(file.c_str());
    return file;
  }
  std::string ReadLog(const std::string& file, const std::string& last) {
    SetLogLevel(0);
    std::string log;
    EXPECT_TRUE(jxtest::WaitFor(
        "the run's last status line in the log",
        [&] {
          log = jxtest::ReadFileText(file);
          return log.find(last) != std::string::npos;
        },
        [&] { return log; }));
    GetGlobalLogger()->SetFileName(GetDefaultLogFileName().c_str());
    return log;
  }
  StyleSeedSource seedBefore_ = nullptr;
};

// A 10-second clip and cut pieces of exactly 3 seconds: 3, 3, 3 and 1
// second, its sound cut with it.
TEST_F(StyleRunTest, CutStepCutsVideoIntoTheEntryLengths) {
  ProjektInfo* movie = NewMovie(5, kRate);
  ASSERT_NE(LayClip(movie, "ten.avi", 10, 0, true), nullptr);
  const int sounds = ObjectCount(movie, 1);
  LoadStyleText(movie, "[Style]\nname=Cutter\n[1]\nname=cut\ntype=9\nminlength=3\nmaxlength=3\n");
  ASSERT_TRUE(SelectVideoStyleByName("Cutter"));
  CVideoStyleRun run(movie);
  run.options.first = run.options.last = false;
  ASSERT_EQ(StyleRunResult::Done, run.ApplyStyle());
  EXPECT_EQ((std::vector<std::pair<double, double>>{{0, 3}, {3, 3}, {6, 3}, {9, 1}}), Timeline(movie));
  for (PlayListEntry* o : TrackObjects(movie, 0)) EXPECT_TRUE(o->ple_WizardFlags & WIZ_IN_RANGE);
  if (sounds == 1) {
    ASSERT_EQ(4, ObjectCount(movie, 1)) << "the clip's sound is cut with it";
    EXPECT_EQ(9 * kRate, ObjectAt(movie, 1, 3)->ple_StartZeit);
  }
  run.Keep();
  for (PlayListEntry* o : TrackObjects(movie, 0)) EXPECT_EQ(0u, o->ple_WizardFlags & WIZ_RUN_MARKS);
}

// What the wizard shows while a run works: each step's line with its
// numbers, and a progress bar whose range each step sets anew and whose
// position stays inside it and moves on as the step goes.
TEST_F(StyleRunTest, EachStepShowsItsLineAndItsProgress) {
  ProjektInfo* movie = NewMovie(5, kRate);
  ASSERT_NE(LayClip(movie, "ten.avi", 10, 0, true), nullptr);
  LoadStyleText(movie, "[Style]\nname=Shown\n[Transition]\nfile=crossfade\n[1]\nname=cut\ntype=9\nminlength=3\n"
                       "maxlength=3\n[2]\nname=mix\ntype=11\n");
  ASSERT_TRUE(SelectVideoStyleByName("Shown"));
  CVideoStyleRun run(movie);
  run.options.first = run.options.last = false;
  struct Shown {
    std::string line;
    int32_t low, high, position;
  };
  std::vector<Shown> shown;
  std::string line;
  run.lineShown = [&](const std::string& text) { line = text; };
  run.progressShown = [&](int32_t low, int32_t high, int32_t position) { shown.push_back({line, low, high, position}); };
  ASSERT_EQ(StyleRunResult::Done, run.ApplyStyle());
  std::vector<std::string> lines;
  for (const Shown& s : shown) {
    EXPECT_LE(s.low, s.position) << s.line;
    EXPECT_LE(s.position, s.high) << s.line;
    if (lines.empty() || lines.back() != s.line) lines.push_back(s.line);
  }
  EXPECT_EQ((std::vector<std::string>{"Cutting video object 1 of 1 ...", "Shuffling objects ...",
                                      "Inserting transitions ...", "Inserting intro ...", "Applying effects ...",
                                      "Inserting outro ..."}),
            lines);
  // The cut step runs over the clip's source and ends past its third cut.
  auto cutting = std::find_if(shown.begin(), shown.end(), [](const Shown& s) { return s.line.rfind("Cutting", 0) == 0; });
  ASSERT_NE(cutting, shown.end());
  EXPECT_EQ(cutting->low, cutting->position);
  int32_t last = cutting->position;
  for (auto it = cutting; it != shown.end() && it->line == cutting->line; ++it) last = it->position;
  EXPECT_EQ(cutting->low + 9 * kRate, last);
  for (const char* step : {"Inserting transitions ...", "Inserting outro ..."}) {
    auto end = std::find_if(shown.rbegin(), shown.rend(), [&](const Shown& s) { return s.line == step; });
    ASSERT_NE(end, shown.rend()) << step;
    EXPECT_EQ(end->high, end->position) << step << " ends full";
  }
  run.Keep();
}

// With "Recognize and create scenes" a clip with hard cuts at frames 50, 80
// and 120 is measured by the scene recognition and cut there.
TEST_F(StyleRunTest, CutStepCutsAtTheScenesItFinds) {
  ProjektInfo* movie = NewMovie(5, 48000);
  const std::string clip = analysistest::Recording(
      "scenes.avi", {{"testsrc2", 50}, {"smptebars", 30}, {"color=c=0x3060a0", 40}, {"testsrc", 30}});
  ASSERT_FALSE(clip.empty()) << "ffmpeg makes the clip";
  PlayListEntry* object = AddFileToArrangement(clip.c_str(), clip.c_str(), 0, 0, movie, 2, true, 0, 0x100000, -1);
  ASSERT_NE(object, nullptr);
  const int32_t frame = 48000 / 25;
  ASSERT_EQ(150 * frame, ObjectLength(object));
  LoadStyleText(movie, "[Style]\nname=Scenes\n[1]\nname=glow\ntype=5\nfile1=glow.cfx\n");
  SelectVideoStyleByName("Scenes");
  CVideoStyleRun run(movie);
  run.options.recognizeScenes = true;
  run.options.first = run.options.last = false;
  ASSERT_EQ(StyleRunResult::Done, run.ApplyStyle());
  std::vector<int32_t> starts;
  for (PlayListEntry* o : TrackObjects(movie, 0)) starts.push_back(o->ple_StartZeit / frame);
  EXPECT_EQ((std::vector<int32_t>{0, 50, 80, 120}), starts);
  EXPECT_EQ(150 * frame, TrackObjects(movie, 0).back()->ple_EndZeit);
}

// The first 5 seconds of the first video stay whole when "first" entries
// need that much.
TEST_F(StyleRunTest, CutStepKeepsRoomForTheFirstEntries) {
  ProjektInfo* movie = NewMovie(5, kRate);
  ASSERT_NE(LayClip(movie, "ten.avi", 10, 0, true), nullptr);
  LoadStyleText(movie,
                "[Style]\nname=Cutter\n[1]\nname=cut\ntype=9\nminlength=2\nmaxlength=2\n"
                "[2]\nname=opening\ntype=5\nfile1=first.cfx\nminlength=5\n");
  SelectVideoStyleByName("Cutter");
  CVideoStyleRun run(movie);
  run.options.last = false;
  ASSERT_EQ(StyleRunResult::Done, run.ApplyStyle());
  auto timeline = Timeline(movie);
  ASSERT_FALSE(timeline.empty());
  EXPECT_GE(timeline[0].second, 5.0);
}

// A style of every built step over two clips and two pictures with a fixed
// seed: the log names the steps in their order, the video material is cut
// and halved, the objects are shuffled between the intro and the extro,
// a crossfade of one second lies at every cut of the range.
TEST_F(StyleRunTest, WholeRunGivesAStyledMovie) {
  ProjektInfo* movie = NewMovie(5, kRate);
  ASSERT_NE(LayClip(movie, "a.avi", 6, 0, true), nullptr);
  ASSERT_NE(LayClip(movie, "b.avi", 6, 6 * kRate, true), nullptr);
  std::string picture = WritePicture("p.bmp");
  PlayListEntry* pic = AddFileToArrangement(picture.c_str(), picture.c_str(), 0, 12 * kRate, movie, 2, true, 0,
                                            0x100000, -1);
  ASSERT_NE(pic, nullptr);
  StylePicture("party", "intro.bmp");
  StylePicture("party", "extro.bmp");
  LoadStyleText(movie,
                "[Style]\nname=Party\n[Transition]\nfile=crossfade\n"
                "[1]\nname=cut\ntype=9\nminlength=2\nmaxlength=2\n"
                "[2]\nname=shorter\ntype=10\nminlength=2\n"
                "[3]\nname=mix\ntype=11\n"
                "[4]\nname=hello\ntype=7\nfile1=intro.bmp\nminlength=2\n"
                "[5]\nname=bye\ntype=8\nfile1=extro.bmp\nminlength=2\n",
                "party");
  ASSERT_TRUE(SelectVideoStyleByName("Party"));
  const std::string log = LogFile();
  CVideoStyleRun run(movie);
  run.options.first = run.options.last = false;
  ASSERT_EQ(StyleRunResult::Done, run.ApplyStyle());
  const std::string text = ReadLog(log, "applying extro");
  const char* order[] = {"applying cut fx", "applying delete fx", "applying shuffle fx", "inserting transitions",
                         "applying intro", "applying extro"};
  size_t at = 0;
  for (const char* step : order) {
    const size_t found = text.find(std::string("Style Wizard Status : ") + step, at);
    ASSERT_NE(found, std::string::npos) << step << "\n" << text;
    at = found;
  }
  auto sources = Sources(movie);
  ASSERT_GE(sources.size(), 4u);
  EXPECT_EQ("intro.bmp", sources.front());
  EXPECT_EQ("extro.bmp", sources.back());
  // The clips' material: 12 seconds cut into 2-second pieces, halved.
  int64_t video = 0;
  int pieces = 0;
  std::vector<PlayListEntry*> range;
  for (PlayListEntry* o : TrackObjects(movie, 0)) {
    if (IsWizardTransitionEntry(o)) continue;
    if (o->ple_WizardFlags & WIZ_IN_RANGE) range.push_back(o);
    if (!(WizardObjectKind(o) & SF_VIDEO)) continue;
    video += ObjectLength(o);
    ++pieces;
    EXPECT_LE(ObjectLength(o), 2 * kRate);
  }
  EXPECT_LT(video, 12 * kRate);
  EXPECT_GT(pieces, 1);
  // Shortening stops when no piece fits into what is over the half, or
  // every piece is down to its one second.
  for (PlayListEntry* o : TrackObjects(movie, 0))
    if (WizardObjectKind(o) & SF_VIDEO) {
      EXPECT_GE(ObjectLength(o), kRate);
      EXPECT_TRUE(ObjectLength(o) == kRate || ObjectLength(o) > video - 6 * kRate) << ObjectLength(o);
    }
  // A crossfade between the range's objects, at most a second long (as
  // much as the short pieces leave room for).
  ASSERT_GE(range.size(), 2u);
  int64_t overlaps = 0;
  for (size_t i = 0; i + 1 < range.size(); ++i) {
    CTransitionInfo transition;
    transition.ReadFromObject(range[i]);
    const int32_t overlap = range[i]->ple_EndZeit - range[i + 1]->ple_StartZeit;
    EXPECT_EQ(overlap > 0 ? TRANS_CROSSFADE : TRANS_CUT, transition.ti_Kind) << i;
    EXPECT_GE(overlap, 0) << i;
    EXPECT_LE(overlap, kRate) << i;
    overlaps += overlap;
  }
  EXPECT_GT(overlaps, 0);
  EXPECT_EQ(range.front()->ple_StartZeit, run.RangeStart());
  EXPECT_EQ(range.back()->ple_EndZeit, run.RangeEnd());
  EXPECT_LT(run.ShownStart(), run.RangeStart()) << "the intro lies before the range";
  EXPECT_GT(run.ShownEnd(), run.RangeEnd());
  // A second preview with the same seed gives the same movie: the first is undone.
  auto first = Timeline(movie);
  auto firstSources = Sources(movie);
  ASSERT_EQ(StyleRunResult::Done, run.ApplyStyle());
  EXPECT_EQ(first, Timeline(movie));
  EXPECT_EQ(firstSources, Sources(movie));
  run.Keep();
  for (PlayListEntry* o : TrackObjects(movie, 0)) EXPECT_EQ(0u, o->ple_WizardFlags & WIZ_RUN_MARKS);
}

TEST_F(StyleRunTest, CancelGivesBackTheMovieAndEscapeEndsTheRunUndone) {
  ProjektInfo* movie = NewMovie(5, kRate);
  ASSERT_NE(LayClip(movie, "ten.avi", 10, 0, true), nullptr);
  LoadStyleText(movie, "[Style]\nname=Cutter\n[1]\nname=cut\ntype=9\nminlength=2\nmaxlength=2\n"
                       "[2]\nname=mix\ntype=11\n");
  SelectVideoStyleByName("Cutter");
  const auto before = Timeline(movie);
  {
    CVideoStyleRun run(movie);
    ASSERT_EQ(StyleRunResult::Done, run.ApplyStyle());
    EXPECT_EQ(5u, Timeline(movie).size());
    run.Cancel();
    EXPECT_EQ(before, Timeline(movie));
  }
  CVideoStyleRun run(movie);
  JxInputKey(VK_ESCAPE, true);
  EXPECT_EQ(StyleRunResult::Cancelled, run.ApplyStyle());
  JxInputKey(VK_ESCAPE, false);
  EXPECT_EQ(before, Timeline(movie)) << "the steps' work so far is undone";
  for (PlayListEntry* o : TrackObjects(movie, 0)) EXPECT_EQ(0u, o->ple_WizardFlags & WIZ_HANDLED);
}

TEST_F(StyleRunTest, StyleWithoutEnabledEntriesIsRefused) {
  ProjektInfo* movie = NewMovie(5, kRate);
  LayPictures(movie, 2, false);
  VideoStyle* style = LoadStyleText(movie, "[Style]\nname=Idle\n[1]\nname=cut\ntype=9\nminlength=1\n");
  FOR_EACH_STYLE_ENTRY(style, entry) entry->vse_Flags = 0;
  SelectVideoStyleByName("Idle");
  const auto before = Timeline(movie);
  CVideoStyleRun run(movie);
  EXPECT_EQ(StyleRunResult::NoEntry, run.ApplyStyle());
  EXPECT_EQ(before, Timeline(movie));
}

// Two insertion entries of frequency 1 at intensity 50 over six pictures:
// two one-second flashes go in front of inner pictures, never before the
// first one, and the pictures follow them without a gap.
TEST_F(StyleRunTest, CombinationStepInsertsInFrontOfInnerObjects) {
  ProjektInfo* movie = NewMovie(5, kRate);
  auto pictures = LayPictures(movie, 6, false);
  StylePicture("flash", "flash.bmp");
  LoadStyleText(movie,
                "[Style]\nname=Flash\nintensity=50\n"
                "[1]\nname=one\ntype=6\nfile1=flash.bmp\nminlength=1\nmaxlength=1\n"
                "[2]\nname=two\ntype=6\nfile1=flash.bmp\nminlength=1\nmaxlength=1\n",
                "flash");
  SelectVideoStyleByName("Flash");
  const std::string log = LogFile();
  CVideoStyleRun run(movie);
  run.options.first = run.options.last = false;
  ASSERT_EQ(StyleRunResult::Done, run.ApplyStyle());
  ReadLog(log, "applying combi and insert fx");
  auto objects = TrackObjects(movie, 0);
  ASSERT_EQ(8u, objects.size());
  EXPECT_EQ(pictures.front(), objects.front());
  EXPECT_EQ(pictures.back(), objects.back());
  int flashes = 0;
  for (size_t i = 0; i < objects.size(); ++i) {
    if (i > 0) EXPECT_EQ(objects[i - 1]->ple_EndZeit, objects[i]->ple_StartZeit) << i;
    if (std::find(pictures.begin(), pictures.end(), objects[i]) != pictures.end()) continue;
    ++flashes;
    EXPECT_EQ(kRate, ObjectLength(objects[i]));
    ASSERT_LT(i + 1, objects.size());
    EXPECT_NE(std::find(pictures.begin() + 1, pictures.end() - 1, objects[i + 1]), pictures.end() - 1)
        << "in front of an inner picture";
  }
  EXPECT_EQ(2, flashes);
}

// "Use audio file": the music step lays the style's songs from the range's
// start, each overlapping the one before by the crossfade, as long as the
// planned movie needs more music: eight pictures of a planned 5 seconds
// each (40 seconds) take the songs until less than 20 seconds are missing,
// after asking whether to repeat them; without "Adapt length to music"
// only the first song goes in, and music longer than the movie asks
// whether to cut it.
// The music step gives each song it lays its bar and beat markers anew:
// from an Ogg Vorbis file's comments, else from the DSP markers its media
// holds (those the tempo analysis found), in place of the markers before.
TEST_F(StyleRunTest, MusicStepReadsTheSongsBarsAndBeats) {
  const std::string music = ProgramSettings.AudioDirectoryForStyles;
  std::filesystem::create_directories(music);
  ASSERT_TRUE(readerfix::WriteOggVorbis(music + "tagged.ogg", 2, 44100, 5 * 44100,
                                        {"JXSTUDIO_BARS=0,88200", "JXSTUDIO_BEATS=22050,44100"}));
  StyleSong("marked.wav", 5);
  StyleSong("plain.wav", 5);
  const struct {
    const char* file;
    std::vector<std::pair<int32_t, int32_t>> markers;  // type, position
  } cases[] = {
      {"tagged.ogg", {{kBarMarker, 0}, {kBeatMarker, 22050}, {kBeatMarker, 44100}, {kBarMarker, 88200}}},
      {"marked.wav", {{kBarMarker, 0}, {kBeatMarker, 11025}, {kBarMarker, 44100}}},
      {"plain.wav", {}},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    ProjektInfo* movie = NewMovie(5, kRate);
    for (PlayListEntry* p : LayPictures(movie, 2, false)) SetObjectLength(movie, p, 5 * kRate, false, true);
    const std::string name = "Beats" + std::to_string(n++);
    LoadStyleText(movie,
                  "[Style]\nname=" + name + "\n[Sound]\nfile=" + c.file +
                      "\n[1]\nname=glow\ntype=5\nfile1=glow.cfx\nminlength=5\n",
                  name);
    ASSERT_TRUE(SelectVideoStyleByName(name.c_str()));
    if (std::string(c.file) == "marked.wav") {
      // The song is open already: the analysis marked its bars and beats,
      // and an older bar marker is left over.
      const std::string path = music + c.file;
      PlayListEntry* open =
          AddFileToArrangement(path.c_str(), path.c_str(), 3, 0, movie, 2, true, 0, 0x100000, -1);
      ASSERT_NE(open, nullptr);
      ProjektInfo* media = open->ple_SourceProjekt;
      ASSERT_TRUE(AddDspMarker(media, 0, DME_BAR));
      ASSERT_TRUE(AddDspMarker(media, 11025, DME_QUARTER));
      ASSERT_TRUE(AddDspMarker(media, 44100, DME_BAR | DME_QUARTER));
      CursorPosition stale{30000, ""};
      ASSERT_NE(NewCursorEntry(media, kBarMarker, &stale, nullptr), nullptr);
    }
    CVideoStyleRun run(movie);
    run.options.useAudioFile = true;
    run.DetermineStyleRange();
    run.MarkObjectsInRange();
    run.InsertBackgroundMusic(GetTrackAtIndex(movie, 0));
    auto songs = TrackObjects(movie, kWizardMusicTrack);
    ASSERT_FALSE(songs.empty());
    ProjektInfo* media = songs[0]->ple_SourceProjekt;
    ASSERT_NE(media, nullptr);
    std::vector<std::pair<int32_t, int32_t>> seen;
    for (MinNode* node = GetHead(&media->pi_CursorList); node; node = GetSucc(node)) {
      const auto* marker = reinterpret_cast<const MarkerListEntry*>(node);
      if (marker->mle_Type == kBarMarker || marker->mle_Type == kBeatMarker)
        seen.push_back({marker->mle_Type, marker->mle_StartSample});
    }
    EXPECT_EQ(c.markers, seen);
    run.Keep();
    DeleteProjekt(movie);
    FreeAllVideoStyles();
  }
}

// Picture groups: as many heads as the music holds beyond the pictures'
// own bars (at most a quarter of the pictures), each with copies of other
// pictures in front of it.
TEST_F(StyleRunTest, PictureGroupsPutCopiesInFrontOfTheirHeadsAsTheMusicAllows) {
  StyleSong("long.wav", 60);
  StyleSong("short.wav", 20);
  const struct {
    const char* song;
    int pictures;
    int heads;
  } cases[] = {
      {"long.wav", 8, 2},   // 60 s of music, 32 s for the pictures: room for 7 groups, a quarter allows 2
      {"long.wav", 3, 0},   // fewer than four pictures make no group
      {"short.wav", 8, 0},  // the music does not even hold the pictures
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(n);
    ProjektInfo* movie = NewMovie(5, kRate);
    for (PlayListEntry* p : LayPictures(movie, c.pictures, false)) SetObjectLength(movie, p, 4 * kRate, false, true);
    const std::string name = "Groups" + std::to_string(n++);
    VideoStyle* style = LoadStyleText(movie,
                                      "[Style]\nname=" + name + "\n[Sound]\nfile=" + c.song +
                                          "\n[1]\nname=bars\ntype=13\nminlength=2\n[2]\nname=groups\ntype=14\n",
                                      name);
    ASSERT_TRUE(SelectVideoStyleByName(name.c_str()));
    CVideoStyleRun run(movie);
    run.options.useAudioFile = true;
    run.options.unattended = true;
    run.DetermineStyleRange();
    run.MarkObjectsInRange();
    run.EstimateLengthBudget(style);
    run.InsertBackgroundMusic(GetTrackAtIndex(movie, 0));
    const int32_t songs = ObjectCount(movie, kWizardMusicTrack);
    run.AdaptObjectsToBars(style, GetTrackAtIndex(movie, 0));
    const auto laid = TrackObjects(movie, 0);
    EXPECT_EQ(static_cast<size_t>(c.pictures + 4 * c.heads), laid.size()) << "four copies for each head";
    // The pictures last two bars of two seconds, a group's copies a beat
    // each, so that the four of them take one bar.
    int beats = 0;
    for (PlayListEntry* o : laid) {
      if (ObjectLength(o) == kRate) {
        ++beats;
      } else {
        EXPECT_EQ(4 * kRate, ObjectLength(o));
      }
      EXPECT_EQ(0u, o->ple_WizardFlags & (WIZ_HANDLED | WIZ_INSERT | WIZ_EFFECT)) << "no mark is left";
    }
    EXPECT_EQ(4 * c.heads, beats);
    for (size_t i = 1; i < laid.size(); ++i) EXPECT_EQ(laid[i - 1]->ple_EndZeit, laid[i]->ple_StartZeit);
    if (c.heads == 0) EXPECT_EQ(songs, ObjectCount(movie, kWizardMusicTrack));
    run.Cancel();
    DeleteProjekt(movie);
    FreeAllVideoStyles();
  }
}

// "Adapt length to music": the factor by which the range's objects
// stretch so that the movie lasts as long as the music, allowing for the
// transitions between them and keeping fixed objects as they are; and a run
// whose pictures are shorter than the music ends with it.
TEST_F(StyleRunTest, TheMovieStretchesToTheMusicItIsAdaptedTo) {
  const struct {
    const char* name;
    bool crossfades;
    bool oneFixed;
    double factor;
  } cases[] = {
      {"plain cuts", false, false, 40.0 / 32.0},
      {"crossfades of a second", true, false, (40.0 + 7.0) / 32.0},
      {"one object fixed", false, true, (40.0 - 4.0) / 28.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ProjektInfo* movie = NewMovie(5, kRate);
    auto pictures = LayPictures(movie, 8);
    for (PlayListEntry* p : pictures) SetObjectLength(movie, p, 4 * kRate, false, true);
    if (c.crossfades) {
      CTransitionInfo crossfade;
      crossfade.SetStandardType(kStyleTransitionCrossfade);
      for (size_t i = 0; i + 1 < pictures.size(); ++i) ASSERT_TRUE(crossfade.ApplyToObject(pictures[i], kRate, false));
      for (size_t i = 0; i + 1 < pictures.size(); ++i) SetObjectLength(movie, pictures[i], 4 * kRate, false, true);
    }
    if (c.oneFixed) pictures[3]->ple_WizardFlags |= WIZ_END_ALIGNED;
    int64_t total = 0;
    for (PlayListEntry* p : pictures) total += ObjectLength(p);
    ASSERT_EQ(32 * kRate, total);
    EXPECT_NEAR(c.factor, GetStyleFitFactor(movie, GetTrackAtIndex(movie, 0), 40 * kRate), 1e-9);
    DeleteProjekt(movie);
  }
  StyleSong("forty.wav", 40);
  ProjektInfo* movie = NewMovie(5, kRate);
  for (PlayListEntry* p : LayPictures(movie, 8, false)) SetObjectLength(movie, p, 4 * kRate, false, true);
  LoadStyleText(movie,
                "[Style]\nname=Fit\n[Sound]\nfile=forty.wav\n[1]\nname=glow\ntype=5\nfile1=glow.cfx\nminlength=4\n");
  ASSERT_TRUE(SelectVideoStyleByName("Fit"));
  CVideoStyleRun run(movie);
  run.options.useAudioFile = true;
  run.options.adaptToMusic = true;
  run.options.first = run.options.last = false;
  ASSERT_EQ(StyleRunResult::Done, run.ApplyStyle());
  EXPECT_EQ(3, run.MusicFitMode());
  auto songs = TrackObjects(movie, kWizardMusicTrack);
  ASSERT_EQ(1u, songs.size());
  const auto laid = TrackObjects(movie, 0);
  ASSERT_FALSE(laid.empty());
  EXPECT_NEAR(40 * kRate, laid.back()->ple_EndZeit, kRate / 10) << "the pictures last as long as the song";
  EXPECT_NEAR(songs[0]->ple_EndZeit, laid.back()->ple_EndZeit, kRate / 10);
  run.Keep();
}

TEST_F(StyleRunTest, MusicStepLaysTheSongsTheMovieNeeds) {
  StyleSong("one.wav", 5);
  StyleSong("two.wav", 5);
  StyleSong("long.wav", 60);
  const struct {
    const char* sound;
    bool adapt;
    int answer;  // to the question, 0: none expected
    const char* question;
    std::vector<std::string> songs;
    int32_t fitMode;
    bool unattended = false;  // then nothing is asked: the first answer
  } cases[] = {
      {"file1=one.wav\nfile2=two.wav", false, 0, nullptr, {"one.wav"}, 1},
      {"file1=one.wav\nfile2=two.wav", true, 1, "Should the music instead be repeated?",
       {"one.wav", "two.wav", "one.wav", "two.wav", "one.wav"}, 3},
      {"file1=one.wav\nfile2=two.wav", true, 2, "Should the music instead be repeated?", {"one.wav", "two.wav"}, 0},
      {"file=long.wav", true, 1, "Should the music instead be cut off?", {"long.wav"}, 2},
      {"file=long.wav", true, 2, "Should the music instead be cut off?", {"long.wav"}, 0},
      {"file1=one.wav\nfile2=two.wav", true, 0, nullptr, {"one.wav", "two.wav", "one.wav", "two.wav", "one.wav"}, 3,
       true},
      {"file=long.wav", true, 0, nullptr, {"long.wav"}, 2, true},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(n);
    ProjektInfo* movie = NewMovie(5, kRate);
    for (PlayListEntry* p : LayPictures(movie, 8, false)) SetObjectLength(movie, p, 5 * kRate, false, true);
    const std::string name = "Songs" + std::to_string(n++);
    VideoStyle* style = LoadStyleText(movie,
                                      "[Style]\nname=" + name + "\n[Sound]\n" + c.sound +
                                          "\ncrossfade=1\n[1]\nname=glow\ntype=5\nfile1=glow.cfx\nminlength=5\n",
                                      name);
    ASSERT_TRUE(SelectVideoStyleByName(name.c_str()));
    ScriptedRequesters requesters;
    if (c.answer) requesters.QueueAnswer(c.answer);
    CVideoStyleRun run(movie);
    run.options.useAudioFile = true;
    run.options.adaptToMusic = c.adapt;
    run.options.unattended = c.unattended;
    run.DetermineStyleRange();
    run.MarkObjectsInRange();
    run.EstimateLengthBudget(style);
    ASSERT_EQ(40 * kRate, run.Budget().pictureLength);
    run.InsertBackgroundMusic(GetTrackAtIndex(movie, 0));
    std::vector<std::string> songs;
    auto objects = TrackObjects(movie, kWizardMusicTrack);
    for (size_t i = 0; i < objects.size(); ++i) {
      songs.push_back(std::filesystem::path(objects[i]->ple_SourceFileName).filename().string());
      EXPECT_TRUE(objects[i]->ple_WizardFlags & WIZ_IN_RANGE);
      EXPECT_EQ(i == 0 ? run.RangeStart() : objects[i - 1]->ple_EndZeit - kRate, objects[i]->ple_StartZeit)
          << "a second of crossfade";
    }
    EXPECT_EQ(c.songs, songs);
    EXPECT_EQ(c.fitMode, run.MusicFitMode());
    ASSERT_EQ(c.question ? 1u : 0u, requesters.Shown().size());
    if (c.question) EXPECT_NE(std::string::npos, requesters.Shown()[0].text.find(c.question));
    run.Cancel();
    EXPECT_EQ(0, ObjectCount(movie, kWizardMusicTrack)) << "Cancel takes the music out again";
  }
}

// The balance fader below its middle turns down the clips' own sound: each
// styled object's group sound takes the video sound factor, music or not.
TEST_F(StyleRunTest, TheBalanceSetsTheVolumeOfEachStyledClipsSound) {
  ProjektInfo* movie = NewMovie(5, kRate);
  ASSERT_NE(LayClip(movie, "a.avi", 3, 0, true), nullptr);
  ASSERT_NE(LayClip(movie, "b.avi", 3, 3 * kRate, true), nullptr);
  const auto sounds = TrackObjects(movie, 1);
  ASSERT_EQ(2u, sounds.size()) << "the clips' sound";
  for (PlayListEntry* sound : sounds) ASSERT_NE(0, sound->ple_GroupId);
  LoadStyleText(movie, "[Style]\nname=Balance\n[1]\nname=mix\ntype=11\n");
  ASSERT_TRUE(SelectVideoStyleByName("Balance"));
  CVideoStyleRun run(movie);
  run.options.balance = 25;  // the video sound at half
  ASSERT_EQ(StyleRunResult::Done, run.ApplyStyle());
  for (PlayListEntry* sound : TrackObjects(movie, 1)) EXPECT_NEAR(65535 / 2, sound->ple_Volume, 2);
  run.Keep();
}

// Music longer than the styled movie ends with it, fading out; a muting
// style silences the clips' own sound inside the range.
TEST_F(StyleRunTest, MusicEndsWithTheMovieAndMutingSilencesTheClips) {
  ProjektInfo* movie = NewMovie(5, kRate);
  ASSERT_NE(LayClip(movie, "a.avi", 3, 0, true), nullptr);
  ASSERT_NE(LayClip(movie, "b.avi", 3, 3 * kRate, true), nullptr);
  ASSERT_EQ(2, ObjectCount(movie, 1)) << "the clips' sound";
  StyleSong("long.wav", 30);
  LoadStyleText(movie,
                "[Style]\nname=Quiet\nmute=1\n[Sound]\nfile=long.wav\ncrossfade=2\n[1]\nname=mix\ntype=11\n");
  SelectVideoStyleByName("Quiet");
  CVideoStyleRun run(movie);
  run.options.useAudioFile = true;
  ASSERT_EQ(StyleRunResult::Done, run.ApplyStyle());
  auto songs = TrackObjects(movie, kWizardMusicTrack);
  ASSERT_EQ(1u, songs.size());
  EXPECT_EQ(run.RangeStart(), songs[0]->ple_StartZeit);
  EXPECT_EQ(run.RangeEnd(), songs[0]->ple_EndZeit) << "cut at the range's end";
  EXPECT_EQ(2 * kRate, songs[0]->ple_EndOffset) << "the crossfade's two seconds of fade-out";
  for (PlayListEntry* sound : TrackObjects(movie, 1)) EXPECT_EQ(0, sound->ple_Volume);
}

// The first run clears the other tracks inside the range: an overlay
// picture goes, a song of the music track loses only its
// part inside the range, and with "Use audio file" off the song stays whole.
// The main window that runs the program's once-only questions, with the
// program's profile that keeps their silenced answers.
class MainWindowForQuestions {
 public:
  MainWindowForQuestions() {
    jxtest::WriteFileText(jxtest::HomeDir() / kProgramIniName, "");
    profile_ = std::make_unique<CProgramProfile>();
    before_ = SetProgramProfile(profile_.get());
    WNDCLASS wc{};
    wc.lpfnWndProc = [](HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) -> LRESULT {
      if (msg == kFlexReqMessage) return RunFlexReqMessage(wParam, lParam);
      return DefWindowProc(hwnd, msg, wParam, lParam);
    };
    wc.lpszClassName = "StyleRunMain";
    RegisterClass(&wc);
    main_ = CreateWindowEx(0, "StyleRunMain", "main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400, 300, nullptr,
                           nullptr, nullptr, nullptr);
    app_ = std::make_unique<CWinApp>("StyleRunTest");
    mainWnd_.Attach(main_);
    app_->m_pMainWnd = &mainWnd_;
    SetCReqOpenedHook([this](CReq& req) {
      char text[2048] = {};
      GetWindowText(GetDlgItem(req.GetSafeHwnd(), 371), text, sizeof text);
      // The requester wraps its text into lines.
      std::string shown = text;
      for (size_t at; (at = shown.find("\r\n")) != std::string::npos;) shown.erase(at, 2);
      asked.push_back(shown);
      if (tick) Click(req, 1026);
      Click(req, answer);
    });
  }
  ~MainWindowForQuestions() {
    SetCReqOpenedHook(nullptr);
    app_->m_pMainWnd = nullptr;
    mainWnd_.Detach();
    DestroyWindow(main_);
    app_.reset();
    SetProgramProfile(before_);
  }
  std::string Ini() const { return jxtest::ReadFileText(jxtest::HomeDir() / kProgramIniName); }

  int answer = 197;   // the first button
  bool tick = false;  // "Don't show again"
  std::vector<std::string> asked;

 private:
  static void Click(CReq& req, int id) {
    HWND item = GetDlgItem(req.GetSafeHwnd(), id);
    RECT r{};
    GetClientRect(item, &r);
    const LPARAM at = MAKELPARAM((r.right - r.left) / 2, (r.bottom - r.top) / 2);
    PostMessage(item, WM_LBUTTONDOWN, MK_LBUTTON, at);
    PostMessage(item, WM_LBUTTONUP, 0, at);
  }
  std::unique_ptr<CProgramProfile> profile_;
  CProgramProfile* before_ = nullptr;
  HWND main_ = nullptr;
  std::unique_ptr<CWinApp> app_;
  CWnd mainWnd_;
};

// The first run asks before it clears objects of the other tracks out of
// the range: Cancel keeps them and runs nothing; OK clears them, and OK
// with "Don't show again" is taken at the next first run without asking.
TEST_F(StyleRunTest, FirstRunAsksAndClearsTheOtherTracksInTheRange) {
  MainWindowForQuestions main;
  const std::string question = GetResStringOrDefault(5984, "");
  ASSERT_FALSE(question.empty());
  struct Case {
    const char* name;
    bool useAudio;
    int answer;
    bool tick;
    bool asks;
    StyleRunResult result;
  };
  const Case cases[] = {
      {"Cancel keeps them", true, 399, false, true, StyleRunResult::Refused},
      {"OK clears them, with the music", true, 197, false, true, StyleRunResult::Done},
      {"OK clears them, without the music", false, 197, true, true, StyleRunResult::Done},
      {"silenced: cleared without asking", true, 399, false, false, StyleRunResult::Done},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProjektInfo* movie = NewMovie(5, kRate);
    const std::string picture = WritePicture("p.bmp");
    PlayListEntry* first =
        AddFileToArrangement(picture.c_str(), picture.c_str(), 0, 2 * kRate, movie, 2, true, 0, 0x100000, -1);
    ASSERT_NE(first, nullptr);
    PlayListEntry* overlay =
        AddFileToArrangement(picture.c_str(), picture.c_str(), 2, 2 * kRate, movie, 2, true, 0, 0x100000, -1);
    ASSERT_NE(overlay, nullptr);
    const std::string song = WriteWave("s.wav", 2, 6 * kRate, 16, kRate);
    ASSERT_NE(AddFileToArrangement(song.c_str(), song.c_str(), kWizardMusicTrack, 0, movie, 2, true, 0, 0x100000, -1),
              nullptr);
    LoadStyleText(movie, "[Style]\nname=Clear\n[1]\nname=mix\ntype=11\n", c.useAudio ? "a" : "b");
    SelectVideoStyleByName("Clear");
    CVideoStyleRun run(movie);
    run.options.useAudioFile = c.useAudio;
    ASSERT_TRUE(run.ClearRange(2 * kRate, first->ple_EndZeit, true)) << "the test finds the overlay";
    EXPECT_EQ(1, ObjectCount(movie, 2)) << "a test deletes nothing";
    main.answer = c.answer;
    main.tick = c.tick;
    main.asked.clear();
    ASSERT_EQ(c.result, run.ApplyStyle());
    EXPECT_EQ(main.asked, c.asks ? std::vector<std::string>{question} : std::vector<std::string>{});
    auto songs = TrackObjects(movie, kWizardMusicTrack);
    ASSERT_EQ(1u, songs.size());
    if (c.result == StyleRunResult::Refused) {
      EXPECT_EQ(1, ObjectCount(movie, 2));
      EXPECT_EQ(6 * kRate, songs[0]->ple_EndZeit);
      EXPECT_TRUE(run.StateFlags() & STYLE_STATE_NO_RUN_YET) << "the next Apply asks again";
    } else {
      EXPECT_EQ(0, ObjectCount(movie, 2));
      EXPECT_EQ(0, songs[0]->ple_StartZeit);
      EXPECT_EQ(c.useAudio ? 2 * kRate : 6 * kRate, songs[0]->ple_EndZeit) << "the part before the range stays";
    }
    run.Keep();
    DeleteProjekt(movie);
    FreeAllVideoStyles();
  }
  EXPECT_NE(main.Ini().find("VSW_ClearVIPWarning=9"), std::string::npos) << main.Ini();
}

// "Between start and end markers": a picture under the start marker is
// taken whole, a clip under the end marker is cut there.
TEST_F(StyleRunTest, RangeBetweenTheMarkers) {
  ProjektInfo* movie = NewMovie(5, kRate);
  auto pictures = LayPictures(movie, 1, false);
  ASSERT_EQ(1u, pictures.size());
  const int32_t clipStart = pictures[0]->ple_EndZeit;
  PlayListEntry* clip = LayClip(movie, "c.avi", 6, clipStart, true);
  ASSERT_NE(clip, nullptr);
  SetStartAndEndMarkers(movie, kRate, clipStart + 3 * kRate);
  CVideoStyleRun run(movie);
  run.options.betweenMarkers = true;
  run.DetermineStyleRange();
  run.MarkObjectsInRange();
  EXPECT_EQ(0, run.RangeStart()) << "the picture is taken whole";
  EXPECT_EQ(clipStart + 3 * kRate, run.RangeEnd());
  auto objects = TrackObjects(movie, 0);
  ASSERT_EQ(3u, objects.size());
  EXPECT_EQ(clipStart + 3 * kRate, objects[1]->ple_EndZeit) << "the clip is cut at the end marker";
  EXPECT_TRUE(objects[0]->ple_WizardFlags & WIZ_IN_RANGE);
  EXPECT_TRUE(objects[1]->ple_WizardFlags & WIZ_IN_RANGE);
  EXPECT_FALSE(objects[2]->ple_WizardFlags & WIZ_IN_RANGE);
  EXPECT_EQ(clipStart + 3 * kRate, ObjectAt(movie, 1, 1)->ple_StartZeit) << "its sound with it";
}

// Music shorter than the movie is repeated while more than 20 seconds of
// the range are left without it.
TEST_F(StyleRunTest, ShortMusicIsRepeated) {
  ProjektInfo* movie = NewMovie(5, kRate);
  for (PlayListEntry* p : LayPictures(movie, 8, false)) SetObjectLength(movie, p, 5 * kRate, false, true);
  ASSERT_EQ(40 * kRate, TrackObjects(movie, 0).back()->ple_EndZeit);
  StyleSong("short.wav", 10);
  LoadStyleText(movie, "[Style]\nname=Loop\n[Sound]\nfile=short.wav\n[1]\nname=glow\ntype=5\nfile1=glow.cfx\n");
  SelectVideoStyleByName("Loop");
  CVideoStyleRun run(movie);
  run.options.useAudioFile = true;
  ASSERT_EQ(StyleRunResult::Done, run.ApplyStyle());
  auto songs = TrackObjects(movie, kWizardMusicTrack);
  ASSERT_EQ(2u, songs.size());
  EXPECT_EQ(0, songs[0]->ple_StartZeit);
  EXPECT_EQ(songs[0]->ple_EndZeit, songs[1]->ple_StartZeit) << "the song again, without a crossfade";
  EXPECT_EQ(20 * kRate, songs[1]->ple_EndZeit);
  EXPECT_EQ(kRate, songs[1]->ple_EndOffset);
}

// The step from one 3D series fade to the next follows the intensity
// slider: every object at 100, every fifth at 55, every tenth at 0.
TEST(StyleRunSeries, StepFollowsTheIntensity) {
  const struct {
    int32_t intensity, step;
  } cases[] = {{100, 1}, {99, 1}, {90, 1}, {89, 2}, {55, 5}, {50, 5}, {1, 10}, {0, 10}, {-20, 10}, {130, 1}};
  for (const auto& c : cases) EXPECT_EQ(c.step, TransitionSeriesStep(c.intensity)) << c.intensity;
}

// A style with a 3D series entry lays the series' fades, in their order and
// round again, on the cuts of the range: on every cut at intensity 100, on
// every fifth at 55. The budget plans the series' fades for its share.
TEST_F(StyleRunTest, SeriesStepLaysTheSeriesFadesOnTheCuts) {
  const std::string series = Path("Series") + "/";
  std::filesystem::create_directories(series + "Sky");
  for (const char* name : {"Sky01.T3D", "Sky02.T3D", "Sky03.M3D"}) jxtest::WriteFileText(series + "Sky/" + name, "3D");
  jxtest::WriteFileText(series + "Sky.S3D", "[Description]\nDefaultLength=1000\nStaticLength=500\n");
  SetTransitionFoldersForTest("", series);
  FreeTransitionLists();  // listed again from this folder
  // The fades go in as objects of their own files.
  const ProjectStoreServices store = ProjectStoreServiceSlot().Get();
  ProjectStoreServiceSlot().Update([](ProjectStoreServices& s) { s.loadProjectFile = LoadProjectFile; });
  const VideoEffectHostServices host = GetVideoEffectHostServices();
  const InsertServices insert = GetInsertServices();
  InstallVfxHostServices();
  for (int32_t intensity : {100, 55}) {
    SCOPED_TRACE(intensity);
    ProjektInfo* movie = NewMovie(5, kRate);
    auto pictures = LayPictures(movie, 11, false);
    for (PlayListEntry* p : pictures) SetObjectLength(movie, p, 4 * kRate, false, true);
    LoadStyleText(movie, "[Style]\nname=Sky\n[1]\nname=sky\ntype=15\nfile1=Sky.S3D\n", "sky" + std::to_string(intensity));
    ASSERT_TRUE(SelectVideoStyleByName("Sky"));
    const std::string log = LogFile();
    CVideoStyleRun run(movie);
    run.options.effectIntensity = intensity;
    run.options.first = run.options.last = false;
    ASSERT_EQ(StyleRunResult::Done, run.ApplyStyle());
    const std::string text = ReadLog(log, "inserting 3D series transitions");
    EXPECT_LT(text.find("Style Wizard Status : inserting transitions"),
              text.find("Style Wizard Status : inserting 3D series transitions"));
    const int32_t step = TransitionSeriesStep(intensity);
    // The fades are transition objects over the cuts, in track order.
    std::vector<std::string> fades;
    std::vector<PlayListEntry*> objects;
    for (PlayListEntry* o : TrackObjects(movie, 0))
      if (!IsWizardTransitionEntry(o) && !(o->ple_Flags2 & PLE2_TRANSITION)) objects.push_back(o);
    ASSERT_EQ(11u, objects.size());
    for (PlayListEntry* o : TrackObjects(movie, 0)) {
      if (!(o->ple_Flags2 & PLE2_TRANSITION) || !o->ple_SourceProjekt) continue;
      fades.push_back(std::filesystem::path(o->ple_SourceProjekt->pi_OriginalFileName).filename().string());
      size_t cut = 0;
      while (cut + 1 < objects.size() && objects[cut + 1]->ple_StartZeit < o->ple_StartZeit) ++cut;
      EXPECT_EQ(0u, cut % step) << "a fade after object " << cut;
    }
    const std::vector<std::string> expected =
        step == 1 ? std::vector<std::string>{"Sky01.T3D", "Sky02.T3D", "Sky03.M3D", "Sky01.T3D", "Sky02.T3D",
                                             "Sky03.M3D", "Sky01.T3D", "Sky02.T3D", "Sky03.M3D", "Sky01.T3D"}
                  : std::vector<std::string>{"Sky01.T3D", "Sky02.T3D"};
    EXPECT_EQ(expected, fades);
    // 1.5 seconds of fade for the intensity's share of the 11 objects.
    const int64_t share = static_cast<int64_t>(intensity * 0.01 * 11);
    EXPECT_EQ(share * (kRate + kRate / 2), run.Budget().transitionTotal);
    run.Cancel();
  }
  ProjectStoreServiceSlot().Update([&](ProjectStoreServices& s) { s = store; });
  SetVideoEffectHostServices(host);
  SetInsertServices(insert);
  SetTransitionFoldersForTest("", "");
  FreeTransitionLists();
}

// Clips too short for the series' fades: the question is asked, and
// declining it ends the run with the movie as it was.
TEST_F(StyleRunTest, DecliningTheSeriesQuestionLeavesTheMovie) {
  const std::string series = Path("Series") + "/";
  std::filesystem::create_directories(series + "Sky");
  jxtest::WriteFileText(series + "Sky/Sky01.T3D", "3D");
  jxtest::WriteFileText(series + "Sky.S3D", "[Description]\nDefaultLength=3000\n");
  SetTransitionFoldersForTest("", series);
  FreeTransitionLists();  // listed again from this folder
  ProjektInfo* movie = NewMovie(5, kRate);
  ASSERT_NE(LayClip(movie, "a.avi", 2, 0), nullptr);
  ASSERT_NE(LayClip(movie, "b.avi", 2, 2 * kRate), nullptr);
  LoadStyleText(movie, "[Style]\nname=Sky\n[1]\nname=sky\ntype=15\nfile1=Sky.S3D\n");
  ASSERT_TRUE(SelectVideoStyleByName("Sky"));
  const auto before = Timeline(movie);
  ScriptedRequesters requesters;
  requesters.QueueAnswer(2);
  CVideoStyleRun run(movie);
  run.options.effectIntensity = 100;
  EXPECT_EQ(StyleRunResult::Cancelled, run.ApplyStyle());
  ASSERT_EQ(1u, requesters.Shown().size());
  EXPECT_NE(std::string::npos, requesters.Shown()[0].text.find("very many short objects"));
  EXPECT_EQ(before, Timeline(movie));
  for (PlayListEntry* o : TrackObjects(movie, 0)) EXPECT_FALSE(o->ple_Flags2 & PLE2_TRANSITION);
  SetTransitionFoldersForTest("", "");
  FreeTransitionLists();
}

// After the insertions the overlays of a picture-in-picture follow the
// main track's cut: both overlays take its crossfade, a lone incoming one
// fades in, a lone outgoing one fades out; an object shows at least a
// second past the transition into it.
TEST_F(StyleRunTest, OverlaysFollowTheMainTracksTransition) {
  for (int which : {3, 2, 1}) {  // bit 1: A's overlay, bit 2: B's
    SCOPED_TRACE(which);
    ProjektInfo* movie = NewMovie(5, kRate);
    auto main = LayPictures(movie, 3);
    for (PlayListEntry* p : main) SetObjectLength(movie, p, 4 * kRate, false, true);
    CTransitionInfo crossfade;
    crossfade.SetStandardType(kStyleTransitionCrossfade);
    ASSERT_TRUE(crossfade.ApplyToObject(main[0], kRate, false));
    ASSERT_EQ(kRate, main[0]->ple_EndZeit - main[1]->ple_StartZeit);
    const std::string picture = WritePicture("o.bmp");
    auto overlay = [&](PlayListEntry* over, int32_t group) {
      PlayListEntry* o = AddFileToArrangement(picture.c_str(), picture.c_str(), 2, over->ple_StartZeit, movie, 2, true,
                                              0, 0x100000, -1);
      EXPECT_NE(o, nullptr);
      if (!o) return o;
      SetObjectLength(movie, o, ObjectLength(over), false, true);
      o->ple_GroupId = over->ple_GroupId = group;
      return o;
    };
    PlayListEntry* a2 = which & 1 ? overlay(main[0], 71) : nullptr;
    PlayListEntry* b2 = which & 2 ? overlay(main[1], 72) : nullptr;
    CTransitionInfo read;
    read.ReadFromObject(main[0]);
    const int32_t fadeIn = read.ti_FadeInLength == -1 ? read.GetDefaultFadeLength(movie) : read.ti_FadeInLength;
    const int32_t fadeOut = read.ti_FadeOutLength == -1 ? read.GetDefaultFadeLength(movie) : read.ti_FadeOutLength;
    FixAllLinkedTransitions(movie);
    if (a2 && b2) {
      CTransitionInfo onOverlay;
      onOverlay.ReadFromObject(a2);
      EXPECT_EQ(TRANS_CROSSFADE, onOverlay.ti_Kind);
      EXPECT_EQ(main[0]->ple_EndZeit - main[1]->ple_StartZeit, a2->ple_EndZeit - b2->ple_StartZeit);
      EXPECT_EQ(fadeOut, b2->ple_EndOffset) << "the overlay fades out with its object, not the movie's last";
    } else if (b2) {
      EXPECT_EQ(fadeIn, b2->ple_StartOffset);
    } else {
      EXPECT_EQ(fadeOut, a2->ple_EndOffset);
    }
  }
  // A transition entry after A (the hidden object of a file transition) is
  // marked where the overlays change with the main track.
  for (bool both : {true, false}) {
    ProjektInfo* movie = NewMovie(5, kRate);
    auto main = LayPictures(movie, 3);
    for (PlayListEntry* p : main) SetObjectLength(movie, p, 4 * kRate, false, true);
    CTransitionInfo crossfade;
    crossfade.SetStandardType(kStyleTransitionCrossfade);
    ASSERT_TRUE(crossfade.ApplyToObject(main[0], kRate, false));
    const std::string picture = WritePicture("o.bmp");
    for (PlayListEntry* over : {main[0], main[1]}) {
      if (!both && over == main[1]) continue;
      PlayListEntry* o = AddFileToArrangement(picture.c_str(), picture.c_str(), 2, over->ple_StartZeit, movie, 2, true,
                                              0, 0x100000, -1);
      ASSERT_NE(o, nullptr);
      SetObjectLength(movie, o, ObjectLength(over), false, true);
      o->ple_GroupId = over->ple_GroupId = over == main[0] ? 71 : 72;
    }
    PlayListEntry* entry = InsertObjectCopySorted(GetTrackAtIndex(movie, 0), GetTrackAtIndex(movie, 0), main[2],
                                                  main[1]->ple_StartZeit - 1 - main[2]->ple_StartZeit);
    ASSERT_NE(entry, nullptr);
    entry->ple_Flags2 |= PLE2_TRANSITION;
    entry->ple_GroupId = 0;
    FixLinkedTransitions(movie, main[1]);
    EXPECT_EQ(both, (entry->ple_Flags2 & PLE2_OVERLAYS_FOLLOW) != 0) << both;
    DeleteProjekt(movie);
  }
  // Half a second of B left in view after a second of crossfade.
  ProjektInfo* movie = NewMovie(5, kRate);
  auto main = LayPictures(movie, 3);
  SetObjectLength(movie, main[0], 4 * kRate, false, true);
  SetObjectLength(movie, main[1], 3 * kRate / 2, false, true);
  CTransitionInfo crossfade;
  crossfade.SetStandardType(kStyleTransitionCrossfade);
  ASSERT_TRUE(crossfade.ApplyToObject(main[0], kRate, false));
  FixLinkedTransitions(movie, main[1]);
  EXPECT_GE(main[1]->ple_EndZeit - main[0]->ple_EndZeit, kRate - kRate / 25) << "about a second of B shows";
  EXPECT_LT(GetObjectTransitionLength(movie, main[0]), kRate);
}

// A transition into an object that only one side of the cut has an overlay
// for: the other side's main object is copied onto the overlay's track,
// a second longer than the transition, so that both tracks change together.
// An overlay is linked with its main object (as a style file's pieces are)
// and in its group; a picture only in the group, or only linked, is none.
TEST_F(StyleRunTest, AnEntrysTransitionGivesTheOverlayTrackTheOtherSideToo) {
  struct Case {
    const char* what;
    bool overlayBefore;
    bool linked;
    bool grouped;
  };
  const Case cases[] = {
      {"an overlay over the object before the cut", true, true, true},
      {"an overlay over the object after the cut", false, true, true},
      {"a picture in the group but not linked", true, false, true},
      {"a picture linked but in no group", false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const bool overlayBefore = c.overlayBefore;
    ProjektInfo* movie = NewMovie(5, kRate);
    auto main = LayPictures(movie, 3);
    for (PlayListEntry* p : main) SetObjectLength(movie, p, 4 * kRate, false, true);
    PlayListEntry* linkedSide = overlayBefore ? main[0] : main[1];
    const std::string picture = WritePicture("o.bmp");
    PlayListEntry* overlay = AddFileToArrangement(picture.c_str(), picture.c_str(), 2, linkedSide->ple_StartZeit,
                                                  movie, 2, true, 0, 0x100000, -1);
    ASSERT_NE(overlay, nullptr);
    SetObjectLength(movie, overlay, ObjectLength(linkedSide), false, true);
    overlay->ple_GroupId = c.grouped ? 71 : 0;
    linkedSide->ple_GroupId = 71;
    for (PlayListEntry* p : main) p->ple_AttachmentId = 0;
    overlay->ple_AttachmentId = 0;
    if (c.linked) overlay->ple_AttachmentId = linkedSide->ple_AttachmentId = 9001;
    main[overlayBefore ? 1 : 0]->ple_GroupId = 0;
    VideoStyleEntry entry{};
    std::snprintf(entry.vse_TransitionIn, sizeof entry.vse_TransitionIn, "%s", "crossfade");
    CVideoStyleRun run(movie);
    const int32_t cut = main[1]->ple_StartZeit;
    run.ApplyEntryTransitions(main[1], &entry);
    CTransitionInfo onMain;
    onMain.ReadFromObject(main[0]);
    EXPECT_EQ(TRANS_CROSSFADE, onMain.ti_Kind);
    auto overlays = TrackObjects(movie, 2);
    if (!c.linked || !c.grouped) {
      EXPECT_EQ(1u, overlays.size()) << "nothing is copied for a picture that is no overlay";
      DeleteProjekt(movie);
      continue;
    }
    ASSERT_EQ(2u, overlays.size());
    PlayListEntry* copy = overlays[0] == overlay ? overlays[1] : overlays[0];
    PlayListEntry* other = overlayBefore ? main[1] : main[0];
    EXPECT_STREQ(other->ple_SourceFileName, copy->ple_SourceFileName);
    EXPECT_NE(0, other->ple_GroupId) << "the side without a group gets one";
    EXPECT_EQ(other->ple_GroupId, copy->ple_GroupId);
    EXPECT_EQ(2 * kRate, ObjectLength(copy)) << "the crossfade's second and one more";
    // The copy keeps to its main object as the crossfade draws the object
    // after the cut a second to the left.
    EXPECT_EQ(cut - kRate, main[1]->ple_StartZeit);
    if (overlayBefore) {
      EXPECT_EQ(main[1]->ple_StartZeit, copy->ple_StartZeit);
      EXPECT_EQ(0, copy->ple_EndOffset);
    } else {
      EXPECT_EQ(main[0]->ple_EndZeit, copy->ple_EndZeit);
      EXPECT_EQ(0, copy->ple_StartOffset);
    }
    DeleteProjekt(movie);
  }
}

// A style's one transition for every cut leaves the styled part without a
// fade in at the movie's start and without a fade out at its end.
TEST_F(StyleRunTest, StyledPartNeitherFadesInNorOut) {
  for (const char* kind : {"thrublack", "crossfade"}) {
    SCOPED_TRACE(kind);
    ProjektInfo* movie = NewMovie(5, kRate);
    for (PlayListEntry* p : LayPictures(movie, 4, false)) SetObjectLength(movie, p, 4 * kRate, false, true);
    const std::string name = std::string("Fade") + kind;
    LoadStyleText(movie, "[Style]\nname=" + name + "\n[Transition]\nfile=" + kind + "\n[1]\nname=mix\ntype=11\n",
                  name);
    ASSERT_TRUE(SelectVideoStyleByName(name.c_str()));
    CVideoStyleRun run(movie);
    run.options.first = run.options.last = false;
    ASSERT_EQ(StyleRunResult::Done, run.ApplyStyle());
    std::vector<PlayListEntry*> objects;
    for (PlayListEntry* o : TrackObjects(movie, 0))
      if (!IsWizardTransitionEntry(o)) objects.push_back(o);
    ASSERT_EQ(4u, objects.size());
    EXPECT_EQ(0, objects.front()->ple_StartOffset);
    EXPECT_EQ(0, objects.back()->ple_EndOffset);
    CTransitionInfo after;
    after.ReadFromObject(objects.back());
    EXPECT_EQ(TRANS_CUT, after.ti_Kind);
    CTransitionInfo inner;
    inner.ReadFromObject(objects[1]);
    EXPECT_NE(TRANS_CUT, inner.ti_Kind) << "the cuts inside keep the style's transition";
    run.Cancel();
  }
}

// Between its steps a run hands the waiting timer messages to their
// windows; other input waits until the run is over.
TEST_F(StyleRunTest, TimersGoOnDuringARun) {
  struct CountingWnd : CWnd {
    int timers = 0, keys = 0;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
      if (message == WM_TIMER) ++timers;
      if (message == WM_KEYDOWN) ++keys;
      return CWnd::WindowProc(message, wParam, lParam);
    }
  } wnd;
  ASSERT_TRUE(wnd.CreateEx(0, AfxRegisterWndClass(0), "preview", WS_POPUP, 0, 0, 20, 20, nullptr, nullptr));
  JxPumpMessages();
  ProjektInfo* movie = NewMovie(5, kRate);
  LayPictures(movie, 2, false);
  LoadStyleText(movie, "[Style]\nname=Ticks\n[1]\nname=mix\ntype=11\n");
  ASSERT_TRUE(SelectVideoStyleByName("Ticks"));
  ::PostMessage(wnd.GetSafeHwnd(), WM_TIMER, 7, 0);
  ::PostMessage(wnd.GetSafeHwnd(), WM_KEYDOWN, 'A', 0);
  CVideoStyleRun run(movie);
  ASSERT_EQ(StyleRunResult::Done, run.ApplyStyle());
  EXPECT_EQ(1, wnd.timers);
  EXPECT_EQ(0, wnd.keys);
  JxPumpMessages();
  EXPECT_EQ(1, wnd.keys) << "the key was kept for after the run";
  wnd.DestroyWindow();
  CWnd::DeleteTempMap();
}

TEST_F(StyleRunTest, TestModeWritesTheReport) {
  ProjektInfo* movie = NewMovie(5, kRate);
  LayPictures(movie, 2, false);
  StylePicture("t", "intro.bmp");
  LoadStyleText(movie,
                "[Style]\nname=Tester\n[1]\nname=cut\ntype=9\nminlength=1\n"
                "[2]\nname=hello\ntype=7\nfile1=intro.bmp\nminlength=1\nminval=10\nmaxval=90\n",
                "t");
  SelectVideoStyleByName("Tester");
  SetProgramFolder(kFolderMovie, nullptr, folder_.c_str());
  const std::string report = Path("test.tst");
  CVideoStyleRun run(movie);
  ASSERT_EQ(StyleRunResult::Done, run.TestStyle());
  const std::string text = jxtest::ReadFileText(report);
  EXPECT_EQ(0u, text.find("\nStyle: Tester\n\nObjekt: ")) << text;
  EXPECT_NE(std::string::npos, text.find("\tEffekt: hello\tMinVal: 10\tMaxVal: 90\n")) << text;
  EXPECT_EQ("intro.bmp", Sources(movie).front()) << "the intro went in at the first object";
}

}  // namespace
}  // namespace styletest
