#include "model/records/Lookups.h"

#include <gtest/gtest.h>

#include <string>

#include "core/files/ProgramFolders.h"
#include "model/records/ModelTestFixture.h"
#include "records/Ranges.h"
#include "support/TestSupport.h"

namespace {

// Holds the sample data folder with a trailing slash. The same text serves as the pi_DirName of a
// holder project, so that the project counts as lying in that folder.
std::string lookupsTestFolder;
// Not reset by the fixture, so a test that reads it has to zero it before the call it measures.
int lookupsTestOpenCalls = 0;
ProjektInfo* LookupsTestOpenFails(const char*, int32_t) {
  ++lookupsTestOpenCalls;
  return nullptr;
}
// Puts a letter chosen by n in front of the last four characters: "clip.WAV" with n = 0 becomes
// "clipA.WAV". The path must have at least four characters, and out needs room for one more than
// the path has.
bool LookupsTestAlternative(const char* path, int32_t n, char* out) {
  std::string text = path;
  text.insert(text.size() - 4, std::string(1, static_cast<char>('A' + n)));
  std::strcpy(out, text.c_str());
  return true;
}

class LookupsTest : public ModelTest {
 protected:
  // The services are reset first, so the projects are deleted and the program base freed with the
  // default lookups in place.
  void TearDown() override {
    SetLookupServices(LookupServices{});
    ModelTest::TearDown();
  }
};

TEST_F(LookupsTest, TrackAtIndexStopsAtTheCount) {
  ProjektInfo* movie = NewMovie(3);
  EXPECT_EQ(Track(movie, 0), GetTrackAtIndex(movie, 0));
  EXPECT_EQ(Track(movie, 2), GetTrackAtIndex(movie, 2));
  EXPECT_EQ(nullptr, GetTrackAtIndex(movie, 3));
  EXPECT_EQ(nullptr, GetTrackAtIndex(movie, -1));
}

TEST_F(LookupsTest, EndOfLastObject) {
  ProjektInfo* movie = NewMovie(2);
  // A value unlike the 48000 samples the fixture passes, so the 777 below can only come from
  // pi_Size. Without objects the flag decides between this size and 0.
  movie->pi_Size = 777;
  EXPECT_EQ(777, GetEndOfLastObject(movie, true));
  EXPECT_EQ(0, GetEndOfLastObject(movie, false));
  AddObject(Track(movie, 0), 0, 500);
  AddObject(Track(movie, 1), 100, 900);
  EXPECT_EQ(900, GetEndOfLastObject(movie, true));
  // A media project has no objects here, yet its length is expected even with the flag false,
  // where the empty movie gave 0.
  ProjektInfo* media = NewMedia(SF_MEMORY | SF_STEREO, 1234);
  EXPECT_EQ(1234, GetEndOfLastObject(media, false));
  EXPECT_EQ(0, GetEndOfLastObject(nullptr, true));
}

TEST_F(LookupsTest, ObjectsTracksAndProjectsOfEachOther) {
  ProjektInfo* movie = NewMovie(2);
  ProjektInfo* media = NewMedia(SF_MEMORY, 100);
  PlayListEntry* object = AddObject(Track(movie, 1), 0, 10, Track(media, 0), media);
  SampleInfo* track = nullptr;
  EXPECT_EQ(movie, GetProjektAndTrackOfObject(object, &track));
  EXPECT_EQ(Track(movie, 1), track);
  EXPECT_EQ(Track(movie, 1), GetTrackOfObject(nullptr, object));
  EXPECT_EQ(movie, GetProjektOfTrack(track));
  EXPECT_EQ(movie, FindProjektUsingMediaProjekt(media));
  EXPECT_EQ(object, FindObjectUsingMediaProjekt(media));
  // AddObject locks the source track, and this one object accounts for the single user.
  EXPECT_EQ(1, Track(media, 0)->si_Users);
  EXPECT_TRUE(IsLoadedProjekt(movie));
  EXPECT_FALSE(IsLoadedProjekt(media));
  EXPECT_TRUE(IsMediaOrSubProjekt(media));
  EXPECT_TRUE(IsKnownProjekt(media));
  EXPECT_FALSE(IsKnownProjekt(nullptr));
}

TEST_F(LookupsTest, AudioPartnerWithinTenSamples) {
  ProjektInfo* movie = NewMovie(2);
  SampleInfo* video = NewSource(SF_VIDEO);
  SampleInfo* sound = NewSource(SF_WAVE | SF_FILE);
  // The starts differ by 8 samples and the ends by 5, so both edges are within ten and the two
  // objects count as partners in either direction.
  PlayListEntry* clip = AddObject(Track(movie, 0), 1000, 5000, video);
  PlayListEntry* audio = AddObject(Track(movie, 1), 1008, 4995, sound);
  EXPECT_EQ(audio, GetAlignedObjectBelow(clip, Track(movie, 0)));
  EXPECT_EQ(clip, GetAlignedObjectAbove(audio, Track(movie, 1)));
  // Now the starts are 20 samples apart, which ends the alignment, while 1020 to 4995 still lies
  // inside the clip and so overlaps it.
  audio->ple_StartZeit = 1020;
  EXPECT_EQ(nullptr, GetAlignedObjectBelow(clip, Track(movie, 0)));
  EXPECT_EQ(audio, GetOverlappingObjectBelow(clip, Track(movie, 0)));
  EXPECT_EQ(nullptr, GetLinkedObjectBelow(movie, clip));  // options 7 ask for a group
  clip->ple_GroupId = audio->ple_GroupId = 4;
  EXPECT_EQ(audio, GetLinkedObjectBelow(movie, clip));
}

TEST_F(LookupsTest, OpenInViewIsNeverTheVirtualClip) {
  ProjektInfo* movie = NewMovie(1, "VIRTCLIP");
  int view = 0;
  // Only a non-null pointer is needed here. It is cleared again further down, before the local
  // variable goes out of scope.
  movie->pi_BexView = &view;
  EXPECT_FALSE(IsProjektOpenInView(movie));
  SetProjektFileName(movie, "a.vip");
  EXPECT_TRUE(IsProjektOpenInView(movie));
  movie->pi_BexView = nullptr;
  SetProjektFileName(movie, "clip.PRV");
  EXPECT_TRUE(IsPreviewProjekt(movie));
  EXPECT_FALSE(IsTakProjekt(movie));
}

TEST_F(LookupsTest, NearestObjectAndLargestOverlap) {
  ProjektInfo* movie = NewMovie(1);
  SampleInfo* track = Track(movie, 0);
  SampleInfo* sound = NewSource(SF_WAVE);
  AddObject(track, 0, 1000, sound);
  PlayListEntry* middle = AddObject(track, 1000, 2000, sound);
  AddObject(track, 2000, 3000, sound);
  EXPECT_EQ(middle, FindObjectNearTime(track, 1400, false, -1));
  // The last object ends at 3000, exactly where this range starts, and touching edges are no
  // overlap.
  EXPECT_EQ(nullptr, FindObjectWithLargestOverlap(track, 3000, 4000, 0xFFFFFFFF));
  // The range 900 to 2300 covers 100 samples of the first object, 1000 of the middle one and 300
  // of the last, so the middle one wins.
  EXPECT_EQ(middle, FindObjectWithLargestOverlap(track, 900, 2300, 0xFFFFFFFF));
  EXPECT_EQ(middle, FindObjectOverlapping(movie, track, 1500, 1600));
  EXPECT_EQ(nullptr, FindFirstTitleObject(nullptr));
}

TEST_F(LookupsTest, FirstTitleObjectUnderAPictureAtZero) {
  ProjektInfo* movie = NewMovie(3);
  SampleInfo* picture = NewSource(SF_PICTURE);
  SampleInfo* title = NewSource(SF_TITLE);
  AddObject(Track(movie, 0), 0, 1000, picture);
  PlayListEntry* under = AddObject(Track(movie, 2), 200, 800, title);
  // This title is on a higher track than the expected one but starts at 1500, after the picture
  // has ended at 1000.
  AddObject(Track(movie, 1), 1500, 1600, title);
  EXPECT_EQ(under, FindFirstTitleObject(movie));
  PlayListEntry* first = ObjectOfNode(GetHead(&Track(movie, 0)->si_PlayListEntryList));
  EXPECT_EQ(under, FindObjectUnderVisualObject(first, Track(movie, 0), SF_TITLE, 0));
  EXPECT_EQ(nullptr, FindObjectUnderVisualObject(under, Track(movie, 2), SF_TITLE, 0));  // not visual
}

TEST_F(LookupsTest, NumberedMediaProjectBehindAPreview) {
  lookupsTestFolder = "/media/";
  ASSERT_EQ(S_OK, SetProgramFolder(kFolderSampleData, nullptr, lookupsTestFolder.c_str()));
  ProjektInfo* preview = NewMedia(SF_MEMORY, 10, "Song.PRV");
  std::strcpy(preview->pi_DirName, "/media/");
  std::strcpy(preview->pi_SourceFileName, "/cd/Song.mpg");
  ProjektInfo* media = NewMedia(SF_MEMORY, 10, "song.wav");
  // The folder lacks the final slash and the file name differs in case from the source, and the
  // project must be found all the same.
  std::strcpy(media->pi_DirName, "/media");
  std::strcpy(media->pi_SourceFileName, "/cd/Song.mpg");
  // Both projects share one source file and the preview was created first, so creation order alone
  // would not give this result. The last argument makes the difference: 5 leads to the wave
  // project, 3 to the preview.
  EXPECT_EQ(media, FindNumberedMediaProjekt("/cd/Song.mpg", nullptr, 1, 5));
  EXPECT_EQ(preview, FindNumberedMediaProjekt("/cd/Song.mpg", nullptr, 1, 3));
  EXPECT_EQ(nullptr, FindNumberedMediaProjekt("/cd/Song.mpg", nullptr, 2, 5));
}

TEST_F(LookupsTest, HardDiskProjectFileThatCannotBeOpenedIsKept) {
  auto dir = jxtest::ScratchDir();
  lookupsTestFolder = dir.string() + "/";
  ASSERT_EQ(S_OK, SetProgramFolder(kFolderSampleData, nullptr, lookupsTestFolder.c_str()));
  LookupServices lookups;
  lookups.openSampleFileByType = LookupsTestOpenFails;
  lookups.makeAlternativeFileName = LookupsTestAlternative;
  SetLookupServices(lookups);
  // The contents don't matter, because the replaced open function fails without reading them. Only
  // the presence of both names counts.
  jxtest::WriteFileBytes(dir / "clip.WAV", {1, 2, 3});
  jxtest::WriteFileBytes(dir / "clip.HDP", {4, 5, 6});
  char out[kProjektPathSize] = {};
  // Has to exist before the lookup runs, so that the messages are collected for the count at the
  // end.
  ScriptedRequesters script;
  lookupsTestOpenCalls = 0;
  EXPECT_EQ(nullptr, FindOrOpenHDPProjekt("/cd/clip.mpg", -1, out));
  EXPECT_EQ(2, lookupsTestOpenCalls);
  EXPECT_TRUE(std::filesystem::exists(dir / "clip.WAV"));
  EXPECT_TRUE(std::filesystem::exists(dir / "clip.HDP"));
  EXPECT_EQ(2u, script.Shown().size());  // both files named to the user
}

TEST_F(LookupsTest, TakenNameWithoutWaveGoesToTheFirstAlternative) {
  auto dir = jxtest::ScratchDir();
  lookupsTestFolder = dir.string() + "/";
  ASSERT_EQ(S_OK, SetProgramFolder(kFolderSampleData, nullptr, lookupsTestFolder.c_str()));
  LookupServices lookups;
  lookups.makeAlternativeFileName = LookupsTestAlternative;
  SetLookupServices(lookups);
  // Occupies the name clip.HDP in the folder but comes from another video, so it may not be
  // returned for /cd/clip.mpg and a new name is needed.
  ProjektInfo* holder = NewMedia(SF_MEMORY, 10, "clip.HDP");
  std::strcpy(holder->pi_DirName, lookupsTestFolder.c_str());
  std::strcpy(holder->pi_SourceFileName, "/elsewhere/clip.mpg");
  char out[kProjektPathSize] = {};
  EXPECT_EQ(nullptr, FindOrOpenHDPProjekt("/cd/clip.mpg", -1, out));
  EXPECT_EQ(lookupsTestFolder + "clipA.WAV", std::string(out));
  // With the source path equal to the requested video, the same holder is now the right project
  // and is returned.
  std::strcpy(holder->pi_SourceFileName, "/cd/clip.mpg");
  EXPECT_EQ(holder, FindOrOpenHDPProjekt("/cd/clip.mpg", -1, out));
}

// Without an alternative name the user is asked in the file dialog, with its
// title and its filter, each its own text.
TEST_F(LookupsTest, TakenNameWithoutAlternativeAsksWithTitleAndFilter) {
  auto dir = jxtest::ScratchDir();
  lookupsTestFolder = dir.string() + "/";
  ASSERT_EQ(S_OK, SetProgramFolder(kFolderSampleData, nullptr, lookupsTestFolder.c_str()));
  // Static, because the lambda captures nothing and could not reach automatic variables. They are
  // cleared since they outlive a single run of the test.
  static std::string title, filter;
  title.clear();
  filter.clear();
  LookupServices lookups;
  lookups.showFileDialog = [](const char* t, const char* f, char* path) {
    title = t;
    filter = f;
    std::strcpy(path, "/chosen/clip.WAV");
    return true;
  };
  SetLookupServices(lookups);
  ProjektInfo* holder = NewMedia(SF_MEMORY, 10, "clip.HDP");
  std::strcpy(holder->pi_DirName, lookupsTestFolder.c_str());
  std::strcpy(holder->pi_SourceFileName, "/elsewhere/clip.mpg");
  char out[kProjektPathSize] = {};
  EXPECT_EQ(nullptr, FindOrOpenHDPProjekt("/cd/clip.mpg", -1, out));
  EXPECT_EQ("File name for wave file", title);
  EXPECT_EQ("Wave files (*.wav)|*.wav|All files (*.*)|*.*||", filter);
  EXPECT_STREQ("/chosen/clip.WAV", out);
}

TEST_F(LookupsTest, SourcePathOfProjects) {
  ProjektInfo* movie = NewMovie(1, "film.vip");
  std::strcpy(movie->pi_DirName, "/videos");
  // The full path "/videos/film.vip" has 16 characters, one too many beside the terminator. The
  // result is cut to 15 and still reported as success.
  char buffer[16];
  EXPECT_TRUE(GetProjektSourcePath(movie, buffer, sizeof(buffer)));
  EXPECT_STREQ("/videos/film.vi", buffer);
  // A null project must also empty the buffer, which still holds the path from the call before.
  EXPECT_FALSE(GetProjektSourcePath(nullptr, buffer, sizeof(buffer)));
  EXPECT_STREQ("", buffer);
  EXPECT_FALSE(GetProjektSourcePath(movie, nullptr, 10));
}

}  // namespace

namespace {

class AudioForVideoTest : public LookupsTest {};

TEST_F(AudioForVideoTest, ExtractedAudioBesideTheVideoIsFound) {
  ProjektInfo* audio = NewMedia(SF_MEMORY, 10, "trip.HDP");
  std::strcpy(audio->pi_DirName, "/videos");
  std::strcpy(audio->pi_ParentVideoFilePath, "/videos/trip.mpg");
  EXPECT_EQ(nullptr, FindAudioProjektForVideo("/videos/trip.mpg", nullptr, nullptr, false));  // not marked extracted
  audio->pi_Flags |= PF_EXTRACTED_AUDIO;
  EXPECT_EQ(audio, FindAudioProjektForVideo("/videos/trip.mpg", nullptr, nullptr, false));
  // The old text shows that a failed search clears the output and doesn't just leave it alone.
  char out[kProjektPathSize] = "stale";
  EXPECT_EQ(nullptr, FindAudioProjektForVideo("/videos/other.mpg", nullptr, out, false));
  EXPECT_STREQ("", out);
  EXPECT_EQ(nullptr, FindAudioProjektForVideo(nullptr, nullptr, out, false));
}

TEST_F(AudioForVideoTest, VisibleObjectAtPositionOnTheFirstTrack) {
  ProjektInfo* movie = NewMovie(1);
  AddObject(Track(movie, 0), 0, 100);
  // Transitions are left out of the count, so the object after this one has index 1, not 2.
  AddObject(Track(movie, 0), 100, 200)->ple_Flags2 |= PLE2_TRANSITION;
  PlayListEntry* second = AddObject(Track(movie, 0), 200, 300);
  int32_t index = -1;
  EXPECT_EQ(second, FindVisibleObjectAtPosition(movie, 250, &index));
  EXPECT_EQ(1, index);
  // An object's end is exclusive: sample 300 no longer belongs to the object from 200 to 300.
  EXPECT_EQ(nullptr, FindVisibleObjectAtPosition(movie, 300, &index));
}

}  // namespace
