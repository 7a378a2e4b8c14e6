// Object ends on the music's bars and beats: the bar step over pictures and
// clips under a song whose bar and beat markers the test lays, the bar step
// without markers, a bar entry of no bars, and the beat alignment of one
// object end, each against positions worked out here from the marker list.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formats/support/ReaderFixtures.h"
#include "model/records/Markers.h"
#include "videofx/transitions/TransitionInfo.h"
#include "arranger/geometry/Snapping.h"
#include "wizards/stylerun/StyleRun.h"
#include "wizards/support/StyleFixture.h"

namespace styletest {
namespace {

constexpr int32_t kRate = 44100;

class StyleBarsTest : public StyleMovieTest {
 protected:
  // A 20-second song on the music track under the range, bars every two
  // seconds and beats every half second in its media.
  PlayListEntry* LaySong(ProjektInfo* movie, bool markers = true) {
    std::string song = WriteWave("song.wav", 2, 20 * kRate, 16, kRate);
    PlayListEntry* music = AddFileToArrangement(song.c_str(), song.c_str(), kWizardMusicTrack, 0, movie, 2, true, 0,
                                                0x100000, -1);
    EXPECT_NE(music, nullptr);
    if (!music) return nullptr;
    music->ple_WizardFlags |= WIZ_IN_RANGE;
    if (markers) {
      for (int32_t at = 0; at < 20 * kRate; at += kRate / 2) {
        CursorPosition position{at, nullptr};
        NewCursorEntry(music->ple_SourceProjekt, at % (2 * kRate) == 0 ? kBarMarker : kBeatMarker, &position, nullptr);
      }
    }
    bars_.clear();
    for (int32_t at = 0; at < 20 * kRate; at += 2 * kRate) bars_.push_back(at);
    return music;
  }
  // The n-th bar strictly after `after` (the step looks from one frame on).
  int32_t NthBarAfter(int32_t after, int n) const {
    for (int32_t bar : bars_)
      if (bar > after && --n == 0) return bar;
    return -1;
  }
  std::vector<PlayListEntry*> Pictures(ProjektInfo* movie, int count, int32_t seconds) {
    auto pictures = LayPictures(movie, count, false);
    for (PlayListEntry* p : pictures) SetObjectLength(movie, p, seconds * kRate, false, true);
    return pictures;
  }
  std::vector<int32_t> bars_;
};

TEST_F(StyleBarsTest, PicturesEndOnTheEntrysBarCount) {
  ProjektInfo* movie = NewMovie(5, kRate);
  auto pictures = Pictures(movie, 3, 3);
  ASSERT_EQ(3u, pictures.size());
  ASSERT_NE(LaySong(movie), nullptr);
  VideoStyle* style = LoadStyleText(movie, "[1]\nname=bars\ntype=13\nminlength=2\n");
  CVideoStyleRun run(movie);
  run.DetermineStyleRange();
  run.MarkObjectsInRange();
  run.AdaptObjectsToBars(style, Track(movie, 0));
  EXPECT_TRUE(run.RunFlags() & STYLE_RUN_BEAT_SNAP);
  int32_t start = 0;
  for (PlayListEntry* p : TrackObjects(movie, 0)) {
    EXPECT_EQ(start, p->ple_StartZeit);
    const int32_t end = NthBarAfter(start, 2);
    EXPECT_EQ(end, p->ple_EndZeit) << "the second bar after its start";
    EXPECT_TRUE(p->ple_WizardFlags & WIZ_END_ALIGNED);
    start = p->ple_EndZeit;
  }
  EXPECT_EQ(12 * kRate, start);
}

// A clip is cut at the bar and its rest goes on from there.
TEST_F(StyleBarsTest, ClipIsCutAtTheBar) {
  ProjektInfo* movie = NewMovie(5, kRate);
  PlayListEntry* clip = LayClip(movie, "clip.avi", 7, 0);
  ASSERT_NE(clip, nullptr);
  const int32_t clipEnd = clip->ple_EndZeit;
  ASSERT_NE(LaySong(movie), nullptr);
  VideoStyle* style = LoadStyleText(movie, "[1]\nname=bars\ntype=13\nminlength=1\n");
  CVideoStyleRun run(movie);
  run.DetermineStyleRange();
  run.MarkObjectsInRange();
  run.AdaptObjectsToBars(style, Track(movie, 0));
  auto objects = TrackObjects(movie, 0);
  ASSERT_GE(objects.size(), 2u);
  EXPECT_EQ(2 * kRate, objects[0]->ple_EndZeit);
  for (size_t i = 1; i < objects.size(); ++i) EXPECT_EQ(objects[i - 1]->ple_EndZeit, objects[i]->ple_StartZeit);
  EXPECT_LE(objects.back()->ple_EndZeit, clipEnd) << "a video never gets longer";
  for (PlayListEntry* o : objects) EXPECT_TRUE(o->ple_EndZeit == clipEnd || o->ple_EndZeit % (2 * kRate) == 0);
}

TEST_F(StyleBarsTest, WithoutMarkersObjectsLastTwoSecondsABar) {
  ProjektInfo* movie = NewMovie(5, kRate);
  Pictures(movie, 2, 3);
  ASSERT_NE(LaySong(movie, false), nullptr);
  VideoStyle* style = LoadStyleText(movie, "[1]\nname=bars\ntype=13\nminlength=2\n");
  CVideoStyleRun run(movie);
  run.DetermineStyleRange();
  run.MarkObjectsInRange();
  run.AdaptObjectsToBars(style, Track(movie, 0));
  for (PlayListEntry* p : TrackObjects(movie, 0)) EXPECT_EQ(4 * kRate, ObjectLength(p));
}

// A bar entry of no bars is passed over; the movie stays as it was.
TEST_F(StyleBarsTest, BarEntryOfNoBarsIsSkipped) {
  ProjektInfo* movie = NewMovie(5, kRate);
  Pictures(movie, 2, 3);
  ASSERT_NE(LaySong(movie), nullptr);
  for (const char* bars : {"0", "-3"}) {
    FreeAllVideoStyles();
    VideoStyle* style = LoadStyleText(movie, std::string("[1]\nname=bars\ntype=13\nminlength=") + bars + "\n");
    CVideoStyleRun run(movie);
    run.DetermineStyleRange();
    run.MarkObjectsInRange();
    run.AdaptObjectsToBars(style, Track(movie, 0));
    for (PlayListEntry* p : TrackObjects(movie, 0)) {
      EXPECT_EQ(3 * kRate, ObjectLength(p)) << bars;
      EXPECT_FALSE(p->ple_WizardFlags & WIZ_END_ALIGNED);
    }
  }
}

// One end to the nearest bar between the shortest and the longest allowed
// end; a video only ever gets shorter; without the bar mode a picture keeps
// its end unless the movie follows the music.
TEST_F(StyleBarsTest, ObjectEndGoesToTheNearestBar) {
  ProjektInfo* movie = NewMovie(5, kRate);
  auto pictures = Pictures(movie, 2, 5);
  SetObjectLength(movie, pictures[0], 4 * kRate + kRate * 3 / 10, false, true);  // 4.3 s
  ASSERT_NE(LaySong(movie), nullptr);
  LoadStyleText(movie, "[1]\nname=bars\ntype=13\nminlength=1\n");
  CVideoStyleRun run(movie);
  run.DetermineStyleRange();
  run.MarkObjectsInRange();
  run.SetMusicFit(1, 3);
  run.SetBeatSnap(false);
  run.AlignObjectEndToBeat(pictures[0], nullptr);
  EXPECT_EQ(4 * kRate + kRate * 3 / 10, ObjectLength(pictures[0])) << "no bar mode, no fitting";
  run.SetBeatSnap(true);
  // The end lies after the bar by the part of the object's transition that
  // counts for the alignment (half of it, centred).
  const int32_t offset = GetTransitionAlignOffset(GetSelectedVideoStyle(), nullptr, pictures[0]);
  auto onBar = [&](int32_t bar) { return SnapPositionInActiveView(movie, bar + offset, 0.5, 6); };
  run.AlignObjectEndToBeat(pictures[0], nullptr);
  EXPECT_EQ(onBar(4 * kRate), pictures[0]->ple_EndZeit) << "the bar at 4 s is nearest to 4.3 s";
  EXPECT_TRUE(pictures[0]->ple_WizardFlags & WIZ_END_ALIGNED);
  run.AlignObjectEndToBeat(pictures[0], nullptr);
  EXPECT_EQ(onBar(4 * kRate), pictures[0]->ple_EndZeit) << "an aligned end stays";
  // 5.9 s on from there ends nearest to the bar at 10 s.
  EXPECT_EQ(pictures[0]->ple_EndZeit, pictures[1]->ple_StartZeit);
  SetObjectLength(movie, pictures[1], 5 * kRate + kRate * 9 / 10, false, true);
  run.AlignObjectEndToBeat(pictures[1], nullptr);
  EXPECT_EQ(SnapPositionInActiveView(movie, 10 * kRate + GetTransitionAlignOffset(GetSelectedVideoStyle(), nullptr,
                                                                                   pictures[1]),
                                     0.5, 6),
            pictures[1]->ple_EndZeit);
}

TEST_F(StyleBarsTest, VideoEndOnlyMovesBack) {
  ProjektInfo* movie = NewMovie(5, kRate);
  PlayListEntry* clip = LayClip(movie, "clip.avi", 3, 0);
  ASSERT_NE(clip, nullptr);
  ASSERT_EQ(3 * kRate, ObjectLength(clip));
  ASSERT_NE(LaySong(movie), nullptr);
  LoadStyleText(movie, "[1]\nname=bars\ntype=13\nminlength=1\n");
  CVideoStyleRun run(movie);
  run.DetermineStyleRange();
  run.MarkObjectsInRange();
  run.SetMusicFit(3, 3);
  run.SetBeatSnap(false);
  run.AlignObjectEndToBeat(clip, nullptr);
  EXPECT_EQ(3 * kRate, ObjectLength(clip)) << "without a bar a video keeps its length";
  clip->ple_WizardFlags &= ~WIZ_END_ALIGNED;
  run.SetBeatSnap(true);
  const int32_t offset = GetTransitionAlignOffset(GetSelectedVideoStyle(), nullptr, clip);
  run.AlignObjectEndToBeat(clip, nullptr);
  EXPECT_EQ(SnapPositionInActiveView(movie, 2 * kRate + offset, 0.5, 6), clip->ple_EndZeit)
      << "the bar at 4 s lies after the clip's end";
}

// What clips under the music leave over whole bars: a 5-second clip over
// groups of one two-second bar leaves one second; without a bar count
// every clip longer than a bar counts half a bar.
TEST_F(StyleBarsTest, BeatCutRemainderOfTheClipsUnderTheMusic) {
  ProjektInfo* movie = NewMovie(5, kRate);
  ASSERT_NE(LayClip(movie, "five.avi", 5, 0), nullptr);
  PlayListEntry* music = LaySong(movie);
  ASSERT_NE(music, nullptr);
  LoadStyleText(movie, "[Style]\nname=Bars\n[1]\nname=bars\ntype=13\nminlength=1\n", "a");
  ASSERT_TRUE(SelectVideoStyleByName("Bars"));
  CVideoStyleRun run(movie);
  run.DetermineStyleRange();
  run.MarkObjectsInRange();
  EXPECT_EQ(2 * kRate, GetAverageBarLength(movie, music));
  EXPECT_EQ(kRate, run.GetBeatCutRemainder(music));
  LoadStyleText(movie, "[Style]\nname=Loose\n[1]\nname=bars\ntype=13\n", "b");
  ASSERT_TRUE(SelectVideoStyleByName("Loose"));
  EXPECT_EQ(kRate, run.GetBeatCutRemainder(music)) << "half of the two-second bar";
  LoadStyleText(movie, "[Style]\nname=None\n[1]\nname=mix\ntype=11\n", "c");
  ASSERT_TRUE(SelectVideoStyleByName("None"));
  EXPECT_EQ(0, run.GetBeatCutRemainder(music)) << "no bar entry";
}

}  // namespace
}  // namespace styletest
