/*
 * Runs audio processes on the selected objects of a movie and checks which media they play
 * afterwards. ApplyAudioProcessToProjekt normally moves the objects to a processed copy and
 * adjusts their source span; the tests trace that span, the copy's name and the cases where no
 * copy is made. The fixture points the sample data folder at a scratch directory and empties the
 * process services, so a test installs just the service it wants to watch. Both are global and are
 * put back in TearDown.
 */
#include "model/edit/OfflineProcessing.h"

#include <cstring>
#include <string>

#include "core/files/ProgramFolders.h"
#include "core/settings/ProgramSettings.h"
#include "model/edit/RangeEditsFixture.h"
#include "support/ScopedValue.h"
#include "support/TestSupport.h"

namespace {

class OfflineProcessingTest : public RangeEditTest {
 protected:
  // The old folder and services are saved before they are replaced, since TearDown has no other
  // source for them.
  void SetUp() override {
    RangeEditTest::SetUp();
    GetProgramFolder(kFolderSampleData, nullptr, savedFolder_, MAX_PATH, 0);
    folder_ = jxtest::ScratchDir("processed").string() + "/";
    SetProgramFolder(kFolderSampleData, nullptr, folder_.c_str());
    savedOffline_ = SetOfflineProcessServices({});
  }
  void TearDown() override {
    // Processed copies live in the media list; the fixture deletes what it made.
    std::vector<ProjektInfo*> made;
    // Projects missing from projekts_ were made by the code under test. They are collected first
    // and deleted afterwards, because deleting one while walking would unlink the node the walk
    // stands on. The walk ends at the node without a successor, which is the list's tail and not a
    // project.
    for (MinNode* node = GetHead(&SampleBase->sb_ProjektList); node && node->mln_Succ; node = GetSucc(node)) {
      auto* projekt = reinterpret_cast<ProjektInfo*>(node);
      if (std::find(projekts_.begin(), projekts_.end(), projekt) == projekts_.end()) made.push_back(projekt);
    }
    for (ProjektInfo* projekt : made) DeleteProjekt(projekt);
    SetOfflineProcessServices(savedOffline_);
    SetProgramFolder(kFolderSampleData, nullptr, savedFolder_);
    RangeEditTest::TearDown();
  }

  // The file name stays bare while the original name gets a folder: "Take.wav" is stored with the
  // original "/music/Take.wav".
  ProjektInfo* NamedMedia(int32_t frames, const char* original) {
    ProjektInfo* media = NewMedia(frames, 1, original);
    std::snprintf(media->pi_OriginalFileName, sizeof(media->pi_OriginalFileName), "/music/%s", original);
    return media;
  }

  // Ends in a slash, because the tests append file names to it directly.
  std::string folder_;
  char savedFolder_[MAX_PATH] = {};
  OfflineProcessServices savedOffline_;
};

// Two selected objects use different parts of one media project, so the process must run once and
// both must end up on the same copy. The unselected object on that media stays where it is.
TEST_F(OfflineProcessingTest, ObjectsOnTheSameMediaShareOneProcessedCopy) {
  ProjektInfo* media = NamedMedia(1000, "Take.wav");
  FillRamp(Track(media, 0));
  ProjektInfo* movie = NewMovie(2);
  PlayListEntry* a = AddMediaObject(Track(movie, 0), 0, 100, media, 100);
  PlayListEntry* b = AddMediaObject(Track(movie, 1), 200, 300, media, 400);
  PlayListEntry* unselected = AddMediaObject(Track(movie, 0), 500, 600, media, 0);
  a->ple_Flags |= PLE_SELECTED;
  b->ple_Flags |= PLE_SELECTED;
  // Static because the service lambda captures nothing. They are reset by hand, since static
  // values would outlast a repeated run of the test.
  static int normalized;
  static bool marked;
  normalized = 0;
  marked = false;
  OfflineProcessServices services;
  services.normalizeAllTracks = [](ProjektInfo*) {
    marked = IsOfflineProcessing();
    return ++normalized > 0;
  };
  SetOfflineProcessServices(services);
  const int32_t changes = GetProjektChangeCount(movie);
  const int32_t steps = movie->pi_UndoProjekts;
  AudioProcessParams params{movie, kProcessNormalize, 1.0f, 0};

  EXPECT_EQ(1, ApplyAudioProcessToProjekt(&params, true));
  ProjektInfo* copy = a->ple_SourceProjekt;
  // If the copy were the media itself, the checks below would compare it with itself and pass
  // without proving anything.
  ASSERT_NE(media, copy);
  EXPECT_EQ(copy, b->ple_SourceProjekt);
  EXPECT_EQ(media, unselected->ple_SourceProjekt);
  EXPECT_EQ(1, normalized);
  EXPECT_TRUE(marked) << "the run is marked as offline processing while the process works";
  EXPECT_FALSE(IsOfflineProcessing());
  EXPECT_STREQ("Take000.wav", copy->pi_FileName);
  EXPECT_EQ(ReadElements(Track(media, 0)), ReadElements(Track(copy, 0)));
  EXPECT_EQ(100, a->ple_StartSample);
  EXPECT_EQ(400, b->ple_StartSample);
  for (PlayListEntry* o : {a, b}) {
    // The mask includes PLE_WAS_SELECTED, so the comparison also proves that this flag is clear.
    EXPECT_EQ(PLE_SELECTED | PLE_CHANGED, o->ple_Flags & (PLE_SELECTED | PLE_CHANGED | PLE_WAS_SELECTED));
    EXPECT_EQ(Track(copy, 0), o->ple_SourceSample);
  }
  EXPECT_EQ(0u, unselected->ple_Flags & PLE_SELECTED);
  // Two objects were redirected, yet the run counts as one change and one undo step.
  EXPECT_EQ(changes + 1, GetProjektChangeCount(movie));
  EXPECT_EQ(steps + 1, movie->pi_UndoProjekts);
}

TEST_F(OfflineProcessingTest, ReversedObjectsPlayTheMirroredSpan) {
  ProjektInfo* media = NamedMedia(10000, "Loop.wav");
  ProjektInfo* movie = NewMovie(1);
  PlayListEntry* object = AddMediaObject(Track(movie, 0), 0, 2000, media, 1000);
  object->ple_Flags |= PLE_SELECTED;
  AudioProcessParams params{movie, kProcessReverse, 1.0f, 0};
  ApplyAudioProcessToProjekt(&params, false);
  EXPECT_NE(media, object->ple_SourceProjekt);
  // The object played 1000..3000 of 10000 frames. In the reversed copy the same sound lies at
  // 10000 - 3000 = 7000 to 10000 - 1000 = 9000, and the original span has to follow.
  EXPECT_EQ(7000, object->ple_StartSample);
  EXPECT_EQ(9000, object->ple_EndSample);
  EXPECT_EQ(7000, object->ple_OrigStartSample);
  EXPECT_EQ(9000, object->ple_OrigEndSample);
}

TEST_F(OfflineProcessingTest, StretchScalesTheSourceSpanAndTheLength) {
  ProjektInfo* media = NamedMedia(1000, "Beat.wav");
  ProjektInfo* movie = NewMovie(1);
  PlayListEntry* object = AddMediaObject(Track(movie, 0), 100, 300, media, 100);
  object->ple_Flags |= PLE_SELECTED;
  // The expected numbers follow this factor of the object and not the 1.0f in the parameters.
  factors_[object] = 1.5;
  AudioProcessParams params{movie, kProcessTimestretch, 1.0f, 0};
  ApplyAudioProcessToProjekt(&params, false);
  ProjektInfo* copy = object->ple_SourceProjekt;
  ASSERT_NE(media, copy);
  EXPECT_EQ(1501, copy->pi_Size);  // round-down(1.5 x 1000 + 1)
  // The source 100..300 becomes 150..450, as both ends are multiplied by 1.5. In time the start
  // stays at 100 and the length grows from 200 to 300, which gives the end 400.
  EXPECT_EQ(150, object->ple_StartSample);
  EXPECT_EQ(450, object->ple_EndSample);
  EXPECT_EQ(100, object->ple_StartZeit);
  EXPECT_EQ(400, object->ple_EndZeit);
}

TEST_F(OfflineProcessingTest, FreeNamesSkipFilesAndLoadedProjekts) {
  jxtest::WriteFileText(folder_ + "Take000.hdp", "x");
  jxtest::WriteFileText(folder_ + "Take001.hdp", "x");
  char name[MAX_PATH] = {};
  ASSERT_EQ(1, FindFreeProcessedFileName(SF_FILE, "/music/Take.hdp", folder_.c_str(), name));
  EXPECT_STREQ("Take002.hdp", name);
  // The files on disk end in .hdp, yet they also block their numbers for a .wav name: the answer
  // is Take002.wav and not Take000.wav.
  ASSERT_EQ(1, FindFreeProcessedFileName(SF_MEMORY, "/music/Take.wav", folder_.c_str(), name));
  EXPECT_STREQ("Take002.wav", name);
  // A processed copy made earlier but not yet written keeps its name.
  ProjektInfo* pending = NewMedia(10, 1, "Take002.wav");
  // The loaded project must carry the target folder, since a project of the same name elsewhere
  // would be no conflict.
  std::snprintf(pending->pi_DirName, sizeof(pending->pi_DirName), "%s", folder_.c_str());
  ASSERT_EQ(1, FindFreeProcessedFileName(SF_MEMORY, "/music/Take.wav", folder_.c_str(), name));
  EXPECT_STREQ("Take003.wav", name);
  // A file of the written name is not overwritten either.
  jxtest::WriteFileText(folder_ + "Take003.wav", "x");
  ASSERT_EQ(1, FindFreeProcessedFileName(SF_MEMORY, "/music/Take.wav", folder_.c_str(), name));
  EXPECT_STREQ("Take004.wav", name);
}

TEST_F(OfflineProcessingTest, InPlaceProcessingOnlyForProcessesThatKeepTheLength) {
  struct Case {
    int32_t command;
    bool inPlace;
  };
  const Case cases[] = {{kProcessNormalize, true}, {kProcessTimestretch, false}, {kProcessGater, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    ProjektInfo* media = NamedMedia(1000, "Disk.wav");
    // The media has to look like a file on disk for this case, although its samples are in memory.
    // The kind is switched back at the end of the loop body.
    Track(media, 0)->si_Kind = (Track(media, 0)->si_Kind & ~SF_MEMORY) | SF_FILE;
    ProjektInfo* movie = NewMovie(1);
    PlayListEntry* object = AddMediaObject(Track(movie, 0), 0, 100, media, 0);
    object->ple_Flags |= PLE_SELECTED;
    // The in-place bit lies in the second options word; the first one, which
    // also has a bit 0x100000, does not switch it.
    jxtest::ScopedValue<uint32_t> flags2(ProgramSettings.Flags2, ProgramSettings.Flags2 | kFlags2ProcessInPlace);
    jxtest::ScopedValue<uint32_t> flags(InitialSettings.flags, InitialSettings.flags & ~kFlags2ProcessInPlace);
    AudioProcessParams params{movie, c.command, 1.0f, 0};
    ApplyAudioProcessToProjekt(&params, false);
    // In-place work shows in the object still playing the original media; a process that needs a
    // copy moves it to another project.
    EXPECT_EQ(c.inPlace, object->ple_SourceProjekt == media);
    // The track holds memory blocks under its file kind: it gets its own kind
    // back, so that the tear-down frees them.
    Track(media, 0)->si_Kind = (Track(media, 0)->si_Kind & ~SF_FILE) | SF_MEMORY;
  }
}

TEST_F(OfflineProcessingTest, OnlyMoviesAreProcessed) {
  ProjektInfo* media = NamedMedia(100, "x.wav");
  AudioProcessParams params{media, kProcessNormalize, 1.0f, 0};
  // A refused call hands back the command number it was given, both for a media project and for a
  // missing one.
  EXPECT_EQ(kProcessNormalize, ApplyAudioProcessToProjekt(&params, true));
  params.app_Projekt = nullptr;
  EXPECT_EQ(kProcessNormalize, ApplyAudioProcessToProjekt(&params, true));
}

}  // namespace
