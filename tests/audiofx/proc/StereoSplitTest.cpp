// Splitting a stereo media project into two mono ones: their names, folder,
// samples and saving, the names asked for with the file dialogs, and the
// refusals.
#include "audiofx/proc/StereoSplit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "audio/MovieFixture.h"
#include "core/samples/Progress.h"
#include "core/samples/SamplePages.h"
#include "model/media/MediaProjekts.h"
#include "model/records/ShellServices.h"
#include "platform/ui/UiTest.h"
#include "records/PlayListEntry.h"

namespace audiotest {
namespace {

// Holds one line for each save request, the file name followed by " ram" or " hd". The save
// callback captures nothing and reaches the list through this function.
std::vector<std::string>& Saved() {
  static std::vector<std::string> saved;
  return saved;
}

// Replaces the shell's save service with one that only notes the request and reports success, so
// the tests can check what would be saved and in which order.
class StereoSplitTest : public MovieTest {
 protected:
  void SetUp() override {
    MovieTest::SetUp();
    Saved().clear();
    // The copy has to be taken before the update, or TearDown would put the recording callback
    // back instead of the former one.
    savedShell_ = ShellServiceSlot().Get();
    ShellServiceSlot().Update([](ShellServices& s) {
      s.saveNewMediaProjekt = [](ProjektInfo* p, bool ram) {
        Saved().push_back(std::string(p->pi_FileName) + (ram ? " ram" : " hd"));
        return true;
      };
    });
  }
  void TearDown() override {
    // The former services return before the base class cleans up, so that cleanup no longer runs
    // with the recording callback.
    ShellServiceSlot().Exchange(savedShell_);
    MovieTest::TearDown();
  }
  // The left channel holds the frame number and the right -3 times it, so a sample tells both its
  // channel and its frame: frame 1000 is (1000, -3000). Returns null when the source can't be
  // made.
  ProjektInfo* Song(int channels) {
    std::vector<int16_t> samples;
    for (int32_t f = 0; f < kFrames; ++f)
      for (int32_t c = 0; c < channels; ++c) samples.push_back(static_cast<int16_t>(c == 0 ? f : -3 * f));
    if (!NewSource(channels == 2 ? "song" : "voice", samples, channels)) return nullptr;
    return media_.back();
  }
  // Adds a project made by the split to the fixture's list. Null is ignored, so it can be called
  // before the result is asserted.
  void Keep(ProjektInfo* p) {
    if (p) media_.push_back(p);
  }
  // Reads si_Length samples, which is the whole track only when it is mono, as the halves are.
  // Without a pointer the result is empty.
  static std::vector<int16_t> Samples(ProjektInfo* p) {
    auto* track = reinterpret_cast<SampleInfo*>(p->pi_SampleInfoList.mlh_Head);
    std::vector<int16_t> out;
    VPointer* v = CreateShortPointer(track, 0, VP_READ, __FILE__, __LINE__);
    for (int64_t i = 0; v && i < track->si_Length; ++i) {
      out.push_back(*VPointerData<int16_t>(v));
      VPointerAdvance(v);
    }
    if (v) FreeVPointer(v, __FILE__, __LINE__);
    return out;
  }
  // The size is compared first, as the subtraction would wrap round for a string shorter than the
  // ending.
  static bool EndsWith(const std::string& s, const std::string& end) {
    return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
  }

  static constexpr int32_t kFrames = 3000;
  ShellServices savedShell_;
};

}  // namespace

TEST_F(StereoSplitTest, AStereoProjectBecomesTwoSavedMonoProjectsNumberedPastLoadedNames) {
  ProjektInfo* song = Song(2);
  ASSERT_NE(song, nullptr);
  ProjektInfo *left = nullptr, *right = nullptr;
  // The range's end is exclusive, so 1000 to 2500 gives 1500 frames. Of the three flags, the
  // second asks for the names and the third makes RAM projects.
  ASSERT_TRUE(SplitStereoChannels(song, 1000, 2500, false, false, false, &left, &right));
  Keep(left);
  Keep(right);
  ASSERT_TRUE(left && right);
  EXPECT_STREQ(left->pi_FileName, "song_Left.HDP");
  EXPECT_STREQ(right->pi_FileName, "song_Right.HDP");
  EXPECT_FALSE(std::string(left->pi_DirName).empty());
  EXPECT_TRUE(EndsWith(left->pi_SourceFileName, "/song_Left.WAV")) << left->pi_SourceFileName;
  EXPECT_TRUE(EndsWith(right->pi_OriginalFileNameForHDP, "/song_Right.WAV")) << right->pi_OriginalFileNameForHDP;
  const std::vector<int16_t> l = Samples(left), r = Samples(right);
  ASSERT_EQ(l.size(), 1500u);
  ASSERT_EQ(r.size(), 1500u);
  for (size_t i = 0; i < l.size(); i += 7) {
    // Sample i of a half comes from source frame 1000 + i: for i = 7 that is 1007 on the left and
    // -3021 on the right.
    ASSERT_EQ(l[i], static_cast<int16_t>(1000 + i)) << i;
    ASSERT_EQ(r[i], static_cast<int16_t>(-3 * (1000 + static_cast<int32_t>(i)))) << i;
  }
  EXPECT_EQ(Saved(), (std::vector<std::string>{"song_Left.HDP hd", "song_Right.HDP hd"}));
  // The names are taken now: the next split numbers its projects.
  ProjektInfo *left2 = nullptr, *right2 = nullptr;
  ASSERT_TRUE(SplitStereoChannels(song, 0, kFrames, false, false, false, &left2, &right2));
  Keep(left2);
  Keep(right2);
  EXPECT_STREQ(left2->pi_FileName, "song_Left1.HDP");
  EXPECT_STREQ(right2->pi_FileName, "song_Right1.HDP");
  // A RAM project of the first name is not loaded yet.
  ProjektInfo *left3 = nullptr, *right3 = nullptr;
  ASSERT_TRUE(SplitStereoChannels(song, 0, kFrames, false, false, true, &left3, &right3));
  Keep(left3);
  Keep(right3);
  EXPECT_STREQ(left3->pi_FileName, "song_Left.RAP");
  EXPECT_EQ(Saved().back(), "song_Right.RAP ram");
}

TEST_F(StereoSplitTest, TheNamesAreAskedForLeftThenRight) {
  ProjektInfo* song = Song(2);
  ASSERT_NE(song, nullptr);
  const std::string dir = folder_.string();
  // Emptied first, so that the two entries counted below come from this split alone.
  JxClearFileDialogLog();
  JxScriptFileDialogAnswers({{true, {dir + "/drums.wav"}, 0}, {true, {dir + "/bass.wav"}, 0}});
  ProjektInfo *left = nullptr, *right = nullptr;
  ASSERT_TRUE(SplitStereoChannels(song, 0, kFrames, false, true, false, &left, &right));
  Keep(left);
  Keep(right);
  // Only the base name of the chosen path is kept and the project's extension replaces the typed
  // one: drums.wav becomes drums.HDP.
  EXPECT_STREQ(left->pi_FileName, "drums.HDP");
  EXPECT_STREQ(right->pi_FileName, "bass.HDP");
  const std::vector<JxFileDialogShown> shown = JxFileDialogLog();
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0].title, "Save left project as... ");
  EXPECT_EQ(shown[1].title, "Save right project as...");
  // Cancelling the second dialog makes nothing.
  JxScriptFileDialogAnswers({{true, {dir + "/x.wav"}, 0}, {false, {}, 0}});
  Saved().clear();
  EXPECT_FALSE(SplitStereoChannels(song, 0, kFrames, false, true, false, &left, &right));
  // The pointer still held the project of the first split, so this also shows that a cancelled
  // split sets it back to null.
  EXPECT_EQ(left, nullptr);
  EXPECT_TRUE(Saved().empty());
}

TEST_F(StereoSplitTest, AMonoProjectIsNotSplit) {
  ProjektInfo* voice = Song(1);
  ASSERT_NE(voice, nullptr);
  ProjektInfo *left = nullptr, *right = nullptr;
  EXPECT_FALSE(SplitStereoChannels(voice, 0, kFrames, false, false, false, &left, &right));
  EXPECT_EQ(left, nullptr);
  EXPECT_EQ(right, nullptr);
  EXPECT_TRUE(Saved().empty());
  // The lookup among the loaded media shows that the refusal came before a left half was
  // registered.
  EXPECT_EQ(FindProjektByFileName("voice_Left.HDP", PROJEKT_LIST_MEDIA), nullptr);
}


// The copy shows "Converting..." in the main window's progress display,
// moves it on block by block up to the range's frames and ends it.
struct SplitProgress {
  // The members are static because the display callbacks capture nothing. They keep their values
  // after a test, so a run has to clear the lists and the counter first.
  static inline std::vector<std::string> texts;
  static inline std::vector<int32_t> positions;
  static inline int32_t end = 0;
  static inline int clears = 0;
};

TEST_F(StereoSplitTest, TheCopyShowsItsProgressUntilBothHalvesAreFilled) {
  constexpr int32_t kLong = 40000;
  std::vector<int16_t> samples;
  // Left values beyond 32767 wrap round, 39999 to -25537. That does no harm, as only the constant
  // 7 on the right is read back.
  for (int32_t f = 0; f < kLong; ++f) samples.insert(samples.end(), {static_cast<int16_t>(f), 7});
  ASSERT_NE(NewSource("long", samples, 2), nullptr);
  ProjektInfo* song = media_.back();
  SplitProgress::texts.clear();
  SplitProgress::positions.clear();
  SplitProgress::clears = 0;
  ProgressDisplayServices shown;
  // Making the projects shows their own progress (their display data).
  shown.showProgressText = [](const char* text, int32_t, int32_t, int32_t) {
    SplitProgress::texts.push_back(text ? text : "");
    // The end is taken while this text is being shown, since another display may set its own end
    // later.
    if (SplitProgress::texts.back() == "Converting...") SplitProgress::end = MainProgress.ps_End;
  };
  shown.drawProgressPosition = [](const ProgressState* state) {
    // Positions drawn under another text, such as that of creating the projects, are left out.
    if (!SplitProgress::texts.empty() && SplitProgress::texts.back() == "Converting...")
      SplitProgress::positions.push_back(state->ps_Current);
  };
  shown.clearProgressDisplay = [] { ++SplitProgress::clears; };
  const ProgressDisplayServices before = SetProgressDisplayServices(shown);
  ProjektInfo *left = nullptr, *right = nullptr;
  const bool split = SplitStereoChannels(song, 0, kLong, false, false, false, &left, &right);
  // Restored directly after the call, before an assertion can leave the test.
  SetProgressDisplayServices(before);
  Keep(left);
  Keep(right);
  ASSERT_TRUE(split);
  EXPECT_EQ(std::count(SplitProgress::texts.begin(), SplitProgress::texts.end(), "Converting..."), 1);
  EXPECT_EQ(SplitProgress::end, kLong);
  // Several positions, the first of them below the end, show that the display moves during the
  // copy and does not merely jump to its end.
  ASSERT_GE(SplitProgress::positions.size(), 3u);
  EXPECT_TRUE(std::is_sorted(SplitProgress::positions.begin(), SplitProgress::positions.end()));
  EXPECT_LT(SplitProgress::positions.front(), kLong);
  EXPECT_EQ(SplitProgress::positions.back(), kLong);
  EXPECT_GE(SplitProgress::clears, 1);
  EXPECT_EQ(ProgressDisplayActive, 0);
  // The last right sample has been written, so the copy reached the end of the range.
  EXPECT_EQ(Samples(right)[kLong - 1], 7);
}


// A movie's selected stereo object becomes two objects with its settings:
// the left half in its place, the right half on the next track.
TEST_F(StereoSplitTest, ASelectedStereoObjectBecomesTwoObjectsOnTwoTracks) {
  ProjektInfo* song = Song(2);
  ASSERT_NE(song, nullptr);
  ASSERT_TRUE(NewMovie(2, 10000));
  auto* source = reinterpret_cast<SampleInfo*>(song->pi_SampleInfoList.mlh_Head);
  // The object lies on track 0 from 500 to 2500 and plays the source from frame 300.
  PlayListEntry* object = AddObject(0, 500, 2000, source, 300);
  object->ple_SourceProjekt = song;
  object->ple_Flags |= PLE_SELECTED;
  object->ple_Volume = 12345;
  // For a movie the selected object decides what is split, so the range is left at 0, 0. No
  // results are asked for either, which is why the halves are looked up by name.
  ASSERT_TRUE(SplitStereoChannels(movie_, 0, 0, false, false, false, nullptr, nullptr));
  ProjektInfo* left = FindProjektByFileName("song_Left.HDP", PROJEKT_LIST_MEDIA);
  ProjektInfo* right = FindProjektByFileName("song_Right.HDP", PROJEKT_LIST_MEDIA);
  Keep(left);
  Keep(right);
  ASSERT_TRUE(left && right);
  // The right half goes onto the track that was already there; none is added.
  ASSERT_EQ(movie_->pi_SampleInfos, 2);
  const struct {
    int32_t track;
    ProjektInfo* media;
    const char* name;
  } halves[] = {{0, left, "song_Left"}, {1, right, "song_Right"}};
  for (const auto& h : halves) {
    SampleInfo* track = Track(h.track);
    // One entry on each track means that the stereo object was replaced and did not stay beside
    // its halves.
    ASSERT_EQ(track->si_PlayListEntries, 1) << h.name;
    auto* o = reinterpret_cast<PlayListEntry*>(track->si_PlayListEntryList.mlh_Head);
    EXPECT_STREQ(o->ple_Name, h.name);
    EXPECT_EQ(o->ple_SourceProjekt, h.media);
    EXPECT_EQ(o->ple_SourceSample, reinterpret_cast<SampleInfo*>(h.media->pi_SampleInfoList.mlh_Head));
    EXPECT_EQ(o->ple_StartZeit, 500);
    EXPECT_EQ(o->ple_EndZeit, 2500);
    EXPECT_EQ(o->ple_StartSample, 300);  // the same part of the half
    EXPECT_EQ(o->ple_Volume, 12345);
    EXPECT_TRUE(o->ple_Flags & PLE_CHANGED);
  }
  // The half covers the source from its first frame, not just the part the object plays: sample
  // 300 is -3 * 300 = -900. That is what keeps a start sample of 300 correct.
  EXPECT_EQ(Samples(right)[300], static_cast<int16_t>(-900));
}

}  // namespace audiotest
