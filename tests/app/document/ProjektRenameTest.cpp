// A project's files follow its new name on disk: the track files, their
// overview files and the project file, all in their own folder. A name that
// would leave the folder is refused, and a rename that fails part-way leaves
// every file where and as it was.
#include "DocShell.h"

#include "app/document/ProjektLife.h"
#include "core/files/FileHandles.h"
#include "core/system/Requesters.h"
#include "model/records/Objects.h"
#include "model/records/ProjektFunctions.h"
#include "model/records/Samples.h"
#include "platform/win/Mmio.h"
#include "platform/ui/UiTest.h"
#include "records/PlayListEntry.h"
#include "records/Ranges.h"
#include "support/TestSupport.h"

#include <filesystem>
#include <set>
#include <string>

using namespace doctest;
namespace fs = std::filesystem;

namespace {

// Renames projects in the fixture's folder and compares folder listings, record names and file
// bytes from before and after. NewMediaProjekt builds a project whose tracks live in files, and
// TrackOf picks a track out of its list. The tests then call the rename functions directly, or
// queue a file dialog answer and send a command. Requesters end up in messages instead of waiting
// for a user, so a test can count and read them.
class ProjektRename : public DocShell {
 protected:
  // The messages the program shows, answered with their default button.
  void SetUp() override {
    DocShell::SetUp();
    // The lambda holds this, so it must not stay installed after the fixture is gone. TearDown
    // puts the earlier presenter back.
    saved = SetRequesterPresenter([this](const RequesterRequest& request) {
      messages.push_back(request.text);
      return 1;
    });
  }
  void TearDown() override {
    // Done before the base teardown, so a requester shown while the shell closes no longer reaches
    // messages.
    SetRequesterPresenter(saved);
    DocShell::TearDown();
  }
  RequesterPresenter saved;
  std::vector<std::string> messages;

  // A media project kept in files: a wave and an overview file per track.
  ProjektInfo* NewMediaProjekt(const std::string& name, int tracks = 2) {
    // Needs a name of its own: params keeps only the pointer from c_str(), and a temporary string
    // would be gone before CreateProjekt reads it.
    const std::string dir = folder.string() + "/";
    NewProjektParams params;
    InitNewProjektParams(&params);
    params.npp_Type = PROJEKT_MEDIA;
    // The count shapes the file names: the tests find take.WA0 and take.WA1 for two tracks but
    // take.WAV for one. Overviews are numbered either way, from H0.
    params.npp_TrackCount = tracks;
    params.npp_FileName = name.c_str();
    params.npp_DirName = dir.c_str();
    params.npp_Sample.sp_Flags = SF_FILE | SF_WAVE | SF_STEREO;
    params.npp_Sample.sp_Length = 25600;
    return CreateProjekt(&params, CPF_NO_PROGRESS);
  }
  // Counts from the head of the list, 0 being the first track, and gives null past the end. The
  // tests use the result unchecked, so the index must be below the track count given to
  // NewMediaProjekt.
  static SampleInfo* TrackOf(ProjektInfo* projekt, int index) {
    int i = 0;
    for (SampleInfo* track : NodeRange<SampleInfo>(&projekt->pi_SampleInfoList, &projekt->pi_SampleInfos))
      if (i++ == index) return track;
    return nullptr;
  }
  // Bare names in a set, so two listings compare equal whatever order the directory is read in.
  // Subfolders are listed too.
  std::set<std::string> FilesInFolder() const {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
    return names;
  }
  // The track's file as its handle sees it: the bytes after the wave header.
  static std::string TrackBytes(SampleInfo* track) {
    FileSampleRecord* record = track->si_Extension;
    // Every failure gives an empty string: no record, no open file, a failed seek or a short read.
    // Compared with 16 expected characters, each of them fails the test.
    if (!record || !record->fsi_File) return {};
    std::string bytes(16, '\0');
    if (SeekFileHandle(record->fsi_File, 44, kSeekFromStart) != 44) return {};
    const LONG got = ReadFileHandle(record->fsi_File, bytes.data(), 16, record->fsi_Name, FALSE);
    return got == 16 ? bytes : std::string();
  }
};

TEST_F(ProjektRename, AMediaProjektKeptInFilesMovesEveryFileToTheNewName) {
  ProjektInfo* media = NewMediaProjekt("take.HDP");
  ASSERT_NE(media, nullptr);
  // Something recognisable in the first track, written through its handle.
  FileSampleRecord* first = TrackOf(media, 0)->si_Extension;
  // Writing starts right behind the 44 header bytes, so the header stays whole and can still be
  // checked after the rename.
  ASSERT_EQ(SeekFileHandle(first->fsi_File, 44, kSeekFromStart), 44);
  ASSERT_EQ(WriteFileHandle(first->fsi_File, "0123456789abcdef", 16, first->fsi_Name, FALSE), 16);

  ASSERT_TRUE(RenameMediaProjektFiles(media, "Beach"));
  EXPECT_STREQ(media->pi_FileName, "Beach.HDP");
  const std::set<std::string> expected = {"Beach.WA0", "Beach.WA1", "Beach.H0", "Beach.H1", "Beach.HDP"};
  // The whole set is compared, so an old file left behind fails as surely as a missing new one.
  // The project was not saved by this test, yet Beach.HDP must be there afterwards.
  EXPECT_EQ(FilesInFolder(), expected);
  EXPECT_EQ(std::string(TrackOf(media, 1)->si_Extension->fsi_Name), (folder / "Beach.WA1").string());
  EXPECT_EQ(std::string(TrackOf(media, 0)->si_Overview->si_Extension->fsi_Name), (folder / "Beach.H0").string());
  // The tracks are open on their new files and kept what they held.
  EXPECT_EQ(TrackBytes(TrackOf(media, 0)), "0123456789abcdef");
  const std::vector<uint8_t> riff = jxtest::ReadFileBytes(folder / "Beach.WA0");
  // 44 header bytes and the 16 written ones make 60. The assert keeps the iterator ranges below
  // inside the buffer.
  ASSERT_GE(riff.size(), 60u);
  EXPECT_EQ(std::string(riff.begin() + 44, riff.begin() + 60), "0123456789abcdef");
  EXPECT_EQ(std::string(riff.begin(), riff.begin() + 4), "RIFF");
}

TEST_F(ProjektRename, ANameThatLeavesTheFolderIsRefusedAndNothingMoves) {
  ProjektInfo* media = NewMediaProjekt("take.HDP", 1);
  ASSERT_NE(media, nullptr);
  const std::set<std::string> before = FilesInFolder();
  // Besides paths with either kind of slash, the list has the empty name, the two dot names and a
  // name with a line break. Each is tried on the whole project and on a single track, and the
  // state is checked after every one.
  for (const char* name : {"", ".", "..", "../take2", "sub/take2", "..\\take2", "/tmp/take2", "a\nb"}) {
    EXPECT_FALSE(RenameMediaProjektFiles(media, name)) << name;
    EXPECT_FALSE(RenameTrackFile(TrackOf(media, 0), name)) << name;
    EXPECT_STREQ(media->pi_FileName, "take.HDP") << name;
    EXPECT_EQ(FilesInFolder(), before) << name;
  }
  // "../take2" would land beside the folder, where FilesInFolder does not look.
  EXPECT_FALSE(fs::exists(folder.parent_path() / "take2.WA0"));
  // Dots inside a name belong to it.
  EXPECT_TRUE(RenameMediaProjektFiles(media, "..take.2"));
  // The extension is added to the full name and does not replace ".2": "..take.2" becomes
  // "..take.2.WAV".
  EXPECT_TRUE(fs::exists(folder / "..take.2.WAV"));
  EXPECT_TRUE(fs::exists(folder / "..take.2.HDP"));
}

TEST_F(ProjektRename, ARenameThatFailsPartWayPutsEveryFileBack) {
  ProjektInfo* media = NewMediaProjekt("take.HDP");
  ASSERT_NE(media, nullptr);
  // Puts a take.HDP on disk first, so its text can be compared after the failed rename.
  ASSERT_TRUE(SaveProjekt(media, 0));
  const std::string before = jxtest::ReadFileText(folder / "take.HDP");
  // The second track's new name is taken by a file of the user's.
  jxtest::WriteFileText(folder / "Beach.WA1", "the user's own");
  // Taken after the user's file was written, because that file belongs to the state that must come
  // back.
  const std::set<std::string> files = FilesInFolder();
  EXPECT_FALSE(RenameMediaProjektFiles(media, "Beach"));
  // One failure gives one message; putting the files back must not add another.
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].find("Error while renaming"), std::string::npos);
  EXPECT_NE(messages[0].find("Beach.WA1 \nalready exist"), std::string::npos) << messages[0];
  EXPECT_EQ(FilesInFolder(), files);
  EXPECT_EQ(jxtest::ReadFileText(folder / "Beach.WA1"), "the user's own");
  EXPECT_STREQ(media->pi_FileName, "take.HDP");
  EXPECT_EQ(std::string(TrackOf(media, 0)->si_Extension->fsi_Name), (folder / "take.WA0").string());
  // The name alone is not enough: the track must also have an open file again.
  EXPECT_NE(TrackOf(media, 0)->si_Extension->fsi_File, nullptr);
  EXPECT_EQ(jxtest::ReadFileText(folder / "take.HDP"), before);
}

TEST_F(ProjektRename, AUsersOwnWaveKeepsItsNameWhenTheProjektIsRenamed) {
  ProjektInfo* media = NewMediaProjekt("take.HDP", 1);
  ASSERT_NE(media, nullptr);
  // The track plays a file of another name (a wave the user brought).
  FileSampleRecord* record = TrackOf(media, 0)->si_Extension;
  // Closed before the file moves and opened again under the new name, so the record's name and
  // handle agree when the rename looks at them.
  CloseFileHandle(record->fsi_File);
  fs::rename(folder / "take.WAV", folder / "song.wav");
  std::snprintf(record->fsi_Name, sizeof(record->fsi_Name), "%s", (folder / "song.wav").c_str());
  record->fsi_File = OpenFileHandle(record->fsi_Name, MMIO_READWRITE, FALSE);
  ASSERT_TRUE(RenameMediaProjektFiles(media, "Beach"));
  // Only the wave stays. The overview still had the project's name, so it follows to Beach.H0
  // along with the project file.
  EXPECT_TRUE(fs::exists(folder / "song.wav"));
  EXPECT_TRUE(fs::exists(folder / "Beach.H0"));
  EXPECT_TRUE(fs::exists(folder / "Beach.HDP"));
}

TEST_F(ProjektRename, SavingANewMovieUnderANameRenamesTheRecordingsItMade) {
  ProjektInfo* movie = NewMovie();
  ASSERT_NE(movie, nullptr);
  // The part before the first dot. The recording below gets this base plus "_rec", which ties it
  // to the movie by name.
  const std::string movieBase = std::string(movie->pi_FileName).substr(0, std::string(movie->pi_FileName).find('.'));
  ProjektInfo* recording = NewMediaProjekt(movieBase + "_rec.HDP", 1);
  ProjektInfo* other = NewMediaProjekt("Other.HDP", 1);
  ASSERT_NE(recording, nullptr);
  ASSERT_NE(other, nullptr);
  // Both projects are used by the movie in the same way, so use alone cannot explain why one is
  // renamed and the other is not.
  for (ProjektInfo* media : {recording, other}) {
    PlayListEntry* object = CreatePlayListEntry(__FILE__, __LINE__, false);
    object->ple_StartZeit = 0;
    object->ple_EndZeit = object->ple_TempEndZeit = 1000;
    object->ple_EndSample = object->ple_OrigEndSample = 1000;
    object->ple_SourceSample = TrackOf(media, 0);
    object->ple_SourceProjekt = media;
    LockSample(object->ple_SourceSample);
    SampleInfo* track = TrackOf(movie, 0);
    AddTail(&track->si_PlayListEntryList, &object->ple_MinNode, &track->si_PlayListEntries);
  }
  // Queued before the command, since the dialog opens while the command runs. The answer has no
  // extension; the movie ends up as Trip.LRF.
  JxScriptFileDialogAnswers({JxFileDialogAnswer{true, {(folder / "Trip").string()}, 0}});
  Command(33119);
  EXPECT_STREQ(movie->pi_FileName, "Trip.LRF");
  EXPECT_STREQ(recording->pi_FileName, "Trip_rec.HDP");
  EXPECT_STREQ(other->pi_FileName, "Other.HDP");
  const std::set<std::string> files = FilesInFolder();
  for (const char* name : {"Trip.LRF", "Trip_rec.WAV", "Trip_rec.H0", "Trip_rec.HDP", "Other.WAV", "Other.H0"})
    EXPECT_EQ(files.count(name), 1u) << name;
  // rfind with position 0 looks only at the start, so it returns 0 exactly when the file name
  // begins with the old base.
  for (const std::string& name : files) EXPECT_NE(name.rfind(movieBase, 0), 0u) << name;
}

// A first save that fails (its file's place is taken by a folder) leaves the
// recordings the movie made with their names and the folder as it was.
TEST_F(ProjektRename, ANewMoviesFailedSaveLeavesItsRecordingsAndTheFolderAsTheyWere) {
  ProjektInfo* movie = NewMovie();
  ASSERT_NE(movie, nullptr);
  // A copy, so the name from before the save can still be compared after it.
  const std::string movieName = movie->pi_FileName;
  const std::string movieBase = movieName.substr(0, movieName.find('.'));
  ProjektInfo* recording = NewMediaProjekt(movieBase + "_rec.HDP", 1);
  ASSERT_NE(recording, nullptr);
  PlayListEntry* object = CreatePlayListEntry(__FILE__, __LINE__, false);
  object->ple_StartZeit = 0;
  object->ple_EndZeit = object->ple_TempEndZeit = 1000;
  object->ple_EndSample = object->ple_OrigEndSample = 1000;
  object->ple_SourceSample = TrackOf(recording, 0);
  object->ple_SourceProjekt = recording;
  LockSample(object->ple_SourceSample);
  SampleInfo* track = TrackOf(movie, 0);
  AddTail(&track->si_PlayListEntryList, &object->ple_MinNode, &track->si_PlayListEntries);
  fs::create_directory(folder / "Trip.LRF");
  // Makes the last check meaningful: a project file found at the end could only have come from the
  // failed save.
  ASSERT_FALSE(HasProjektFile(recording));
  const std::set<std::string> files = FilesInFolder();
  const std::string wave = TrackOf(recording, 0)->si_Extension->fsi_Name;
  JxScriptFileDialogAnswers({JxFileDialogAnswer{true, {(folder / "Trip").string()}, 0}});
  Command(33119);
  bool said = false;
  // Any one of the messages may carry the text, so their number and order do not matter here.
  for (const std::string& text : messages) said = said || text.find("Cannot save") != std::string::npos;
  EXPECT_TRUE(said);
  // The listing includes the Trip.LRF folder, which must survive the failed save as well.
  EXPECT_EQ(FilesInFolder(), files);
  EXPECT_EQ(movieName, movie->pi_FileName);
  EXPECT_EQ(movieBase + "_rec.HDP", recording->pi_FileName);
  EXPECT_EQ(wave, TrackOf(recording, 0)->si_Extension->fsi_Name);
  EXPECT_NE(TrackOf(recording, 0)->si_Extension->fsi_File, nullptr) << "open again under its own name";
  EXPECT_FALSE(HasProjektFile(recording)) << "its project file is gone again";
}

TEST_F(ProjektRename, ASavedMovieTakesItsNewNameOnDiskAndInItsWindow) {
  ProjektInfo* movie = NewMovie();
  ASSERT_NE(movie, nullptr);
  JxScriptFileDialogAnswers({JxFileDialogAnswer{true, {(folder / "Holiday").string()}, 0}});
  Command(33116);
  ASSERT_TRUE(fs::exists(folder / "Holiday.LRF"));
  // Called directly with a bare name, without a dialog. The file, the project's name and the
  // window title must all change together.
  ASSERT_TRUE(RenameArrangementFiles(movie, "Summer"));
  EXPECT_FALSE(fs::exists(folder / "Holiday.LRF"));
  EXPECT_TRUE(fs::exists(folder / "Summer.LRF"));
  EXPECT_STREQ(movie->pi_FileName, "Summer.LRF");
  EXPECT_STREQ(FindDocumentOfProjekt(movie)->GetTitle(), "Summer.LRF");
  // A taken name: the movie keeps its file and name.
  jxtest::WriteFileText(folder / "Autumn.LRF", "another movie");
  EXPECT_FALSE(RenameArrangementFiles(movie, "Autumn"));
  // Counts the whole test: the save and the first rename showed nothing, and the refused one shows
  // a single message.
  EXPECT_EQ(messages.size(), 1u);
  EXPECT_TRUE(fs::exists(folder / "Summer.LRF"));
  EXPECT_EQ(jxtest::ReadFileText(folder / "Autumn.LRF"), "another movie");
  EXPECT_STREQ(movie->pi_FileName, "Summer.LRF");
}

}  // namespace
