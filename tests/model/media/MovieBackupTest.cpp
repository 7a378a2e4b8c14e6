#include "model/media/MovieBackup.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "app/services/InstallServices.h"
#include "core/files/CopyNames.h"
#include "core/files/ProgramFolders.h"
#include "core/memory/ProgramBase.h"
#include "core/samples/SamplePages.h"
#include "core/system/Requesters.h"
#include "model/media/SampleEngineServices.h"
#include "support/ModelServiceSets.h"
#include "model/records/Objects.h"
#include "model/records/ProjektFunctions.h"
#include "model/records/Samples.h"
#include "records/Ranges.h"
#include "platform/win/Volumes.h"
#include "support/TestSupport.h"

namespace {

namespace fs = std::filesystem;

// A movie in a source folder using a media project whose sample data the
// backup writes and one whose file it copies; the movie saver writes a small
// file, or fails at a chosen call.
class MovieBackupTest : public testing::Test {
 protected:
  void SetUp() override {
    // The setter hands back the previous services, so setting an empty set and then restoring it
    // is how the current ones are read.
    savedBase_ = SetProgramBaseServices({});
    SetProgramBaseServices(savedBase_);
    InstallServices(kSampleEngineServices);
    ASSERT_EQ(1, InitProgramBase());
    savedModel_ = CurrentModelServiceSets();
    ModelServiceSets services = savedModel_;
    // The counter rises before it is compared, so the first call is 1 and a failAtSave of 0
    // matches no call. The path is built from the movie's folder at the time of the call, so the
    // file lands wherever the movie points just then.
    services.projectFiles.saveVirtualProject = [](ProjektInfo* movie, int32_t) -> bool {
      ++saves;
      if (saves == failAtSave) return false;
      const fs::path path = fs::path(movie->pi_DirName) / movie->pi_FileName;
      jxtest::WriteFileText(path, std::string("movie ") + movie->pi_FileName);
      return true;
    };
    ExchangeModelServiceSets(services);
    saves = 0;
    failAtSave = 0;
    source_ = jxtest::ScratchDir("backup-source");
    target_ = jxtest::ScratchDir("backup-target");
    // Taken before any backup runs, so the tests can check that the sample data folder is the same
    // afterwards.
    GetProgramFolder(kFolderSampleData, nullptr, dataFolder_, MAX_PATH, 0);

    movie_ = NewProjekt(PROJEKT_MOVIE, "film.vip", SF_MOVIE);
    written_ = NewProjekt(PROJEKT_MEDIA, "voice.wav", SF_MEMORY);
    written_->pi_CreateFlags = 0x1;
    copied_ = NewProjekt(PROJEKT_MEDIA, "clip.avi", SF_MEMORY);
    copied_->pi_CreateFlags = 0x8;
    // This text is looked for again in the target, which tells a plain copy from a file written
    // out of sample data.
    jxtest::WriteFileText(source_ / "clip.avi", "video data");
    Use(written_);
    Use(copied_);
  }
  void TearDown() override {
    // Reverse order of creation: the movie was made first and goes last, after the media its
    // entries refer to.
    for (auto it = projekts_.rbegin(); it != projekts_.rend(); ++it) DeleteProjekt(*it);
    ExchangeModelServiceSets(savedModel_);
    FreeProgramBase();
    SetProgramBaseServices(savedBase_);
  }

  // Makes a project of 1000 frames at 16 bits in the source folder and registers it for TearDown.
  // The parameters hold a bare pointer to the folder text, so the local string has to live until
  // CreateProjekt returns.
  ProjektInfo* NewProjekt(int32_t type, const char* name, uint32_t flags) {
    NewProjektParams params;
    InitNewProjektParams(&params);
    params.npp_Type = type;
    params.npp_FileName = name;
    const std::string folder = source_.string() + "/";
    params.npp_DirName = folder.c_str();
    params.npp_Sample.sp_Length = 1000;
    params.npp_Sample.sp_Bits = 16;
    params.npp_Sample.sp_Flags = flags;
    ProjektInfo* projekt = CreateProjekt(&params, CPF_NO_OVERVIEWS);
    if (projekt) projekts_.push_back(projekt);
    return projekt;
  }

  // Appends a play list entry to the movie's first track that refers to the first track of the
  // media project, and locks that sample for the entry. AddTail also gets the address of the
  // track's entry count. The movie has to exist before this is called.
  void Use(ProjektInfo* media) {
    auto* track = FirstTrack(movie_);
    PlayListEntry* object = CreatePlayListEntry(__FILE__, __LINE__, false);
    object->ple_SourceProjekt = media;
    object->ple_SourceSample = FirstTrack(media);
    LockSample(object->ple_SourceSample);
    AddTail(&track->si_PlayListEntryList, &object->ple_MinNode, &track->si_PlayListEntries);
  }

  static std::vector<std::string> Files(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    // A directory iterator gives its entries in no specified order, so the names are sorted before
    // lists are compared.
    std::sort(names.begin(), names.end());
    return names;
  }

  std::string DataFolder() {
    char folder[MAX_PATH] = {};
    GetProgramFolder(kFolderSampleData, nullptr, folder, MAX_PATH, 0);
    return folder;
  }

  // Static because the saver lambda captures nothing and so cannot reach a fixture object. The
  // values outlive a test, which is why SetUp resets them.
  static inline int saves = 0;
  static inline int failAtSave = 0;
  fs::path source_;
  fs::path target_;
  char dataFolder_[MAX_PATH] = {};
  ProjektInfo* movie_ = nullptr;
  ProjektInfo* written_ = nullptr;
  ProjektInfo* copied_ = nullptr;
  std::vector<ProjektInfo*> projekts_;
  ModelServiceSets savedModel_;
  ProgramBaseServices savedBase_;
};

TEST_F(MovieBackupTest, BackupWritesTheMovieAndItsMediaIntoTheFolder) {
  // Raises the count first, so the zero checked below is a result of the backup.
  IncProjektChangeCount(movie_);
  const std::string target = target_.string() + "/";
  ASSERT_EQ(S_OK, BackupProjektTo(movie_, CString(target.c_str())));
  // Two movie files are expected besides the two media files, in line with the two saver calls
  // that the failure cases below count.
  EXPECT_EQ((std::vector<std::string>{"clip.avi", "film.vip", "film_ORIG.vip", "voice.wav"}), Files(target_));
  EXPECT_EQ("video data", jxtest::ReadFileText(target_ / "clip.avi"));
  // The 1000 frames of 16 bits take at least 2000 bytes, so a file holding little more than a
  // header would fail here.
  EXPECT_GT(fs::file_size(target_ / "voice.wav"), 1000u);
  EXPECT_EQ(target, std::string(movie_->pi_DirName));
  EXPECT_EQ(target, std::string(written_->pi_DirName));
  EXPECT_EQ(target, std::string(copied_->pi_DirName));
  EXPECT_STREQ("film.vip", movie_->pi_FileName);
  EXPECT_EQ(0, GetProjektChangeCount(movie_));
  EXPECT_EQ(std::string(dataFolder_), DataFolder());
}

TEST_F(MovieBackupTest, AFailedBackupRemovesItsFilesAndPutsTheFoldersBack) {
  struct Case {
    const char* name;
    int failAt;          // the failing movie save, 0: none
    bool removeMedia;    // the media file to copy is gone
  };
  // The media copy case comes last because it deletes clip.avi from the source and nothing writes
  // it again.
  const Case cases[] = {{"final save", 2, false}, {"first save", 1, false}, {"media copy", 0, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Empties the target, including kept.txt from the case before, so that a leftover cannot be
    // mistaken for a file of this case.
    for (const auto& entry : fs::directory_iterator(target_)) fs::remove(entry.path());
    const std::string source = source_.string() + "/";
    for (ProjektInfo* projekt : {movie_, written_, copied_})
      std::snprintf(projekt->pi_DirName, sizeof(projekt->pi_DirName), "%s", source.c_str());
    if (c.removeMedia) fs::remove(source_ / "clip.avi");
    // This file was there before the backup, so the clean-up after the failure has to remove what
    // the backup made and leave the rest.
    jxtest::WriteFileText(target_ / "kept.txt", "the user's own file");
    saves = 0;
    failAtSave = c.failAt;
    // With the count raised, a failed backup that cleared it would differ from the value
    // remembered here.
    IncProjektChangeCount(movie_);
    const int32_t changes = GetProjektChangeCount(movie_);
    EXPECT_EQ(E_FAIL, BackupProjektTo(movie_, CString(target_.c_str())));
    EXPECT_EQ((std::vector<std::string>{"kept.txt"}), Files(target_));
    EXPECT_EQ(source, std::string(movie_->pi_DirName));
    EXPECT_EQ(source, std::string(written_->pi_DirName));
    EXPECT_EQ(source, std::string(copied_->pi_DirName));
    EXPECT_STREQ("film.vip", movie_->pi_FileName);
    EXPECT_EQ(changes, GetProjektChangeCount(movie_));
    EXPECT_EQ(std::string(dataFolder_), DataFolder());
  }
}

TEST_F(MovieBackupTest, ACdRomTargetIsRefused) {
  JxSimulatedVolume cd;
  cd.root = target_.string();
  cd.driveType = DRIVE_CDROM;
  JxAddSimulatedVolume(cd);
  ScriptedRequesters requesters;
  // A check that does not end the test, so the simulated drive is removed even if the result is
  // wrong and does not stay for later tests.
  EXPECT_EQ(E_FAIL, BackupProjektTo(movie_, CString(target_.c_str())));
  JxRemoveSimulatedVolume(cd.root);
  ASSERT_EQ(1u, requesters.Shown().size());
  EXPECT_EQ("The path\n" + target_.string() + "\nrefers to a CD ROM drive and cannot be used for writing! ",
            requesters.Shown()[0].text);
  EXPECT_TRUE(Files(target_).empty());
  // Neither a file nor a saver call: the refusal comes before anything is written.
  EXPECT_EQ(0, saves);
}

TEST_F(MovieBackupTest, OnlyAMovieIsMoved) {
  EXPECT_EQ(0, MoveProjectToFolder(written_, target_.c_str()));
  EXPECT_EQ(0, MoveProjectToFolder(nullptr, target_.c_str()));
  EXPECT_TRUE(Files(target_).empty());
}

TEST_F(MovieBackupTest, AnEarlierMediaProjektStandsForTheSameFile) {
  // The names match clip.avi once apart from case and once exactly, in the same folder.
  ProjektInfo* twin = NewProjekt(PROJEKT_MEDIA, "CLIP.AVI", SF_MEMORY);
  ProjektInfo* unused = NewProjekt(PROJEKT_MEDIA, "clip.avi", SF_MEMORY);
  Use(twin);
  // List order: voice.wav 0, clip.avi 1, CLIP.AVI 2, clip.avi (unused) 3.
  EXPECT_FALSE(IsFileOfEarlierMediaProjekt(movie_, copied_, 1));
  EXPECT_TRUE(IsFileOfEarlierMediaProjekt(movie_, twin, 2));
  // This project has no entry in the movie, yet the answer is true: clip.avi at index 1 comes
  // before index 3 and names the same file.
  EXPECT_TRUE(IsFileOfEarlierMediaProjekt(movie_, unused, 3));
  EXPECT_FALSE(IsFileOfEarlierMediaProjekt(movie_, twin, 4));  // index past the list
  EXPECT_FALSE(IsFileOfEarlierMediaProjekt(movie_, movie_, 2));
  EXPECT_FALSE(IsFileOfEarlierMediaProjekt(movie_, nullptr, 2));
}

TEST_F(MovieBackupTest, TheInteractiveBackupAsksForTheFolderAndCountsTheUse) {
  EXPECT_EQ(E_FAIL, BackupMovieInteractive(movie_));  // no folder chooser: nothing chosen
  EXPECT_EQ(0, saves);
  // Static so that the lambdas can reach them without a capture; both are set afresh before use.
  static std::string chosenFolder;
  static std::vector<std::string> counted;
  chosenFolder = target_.string();
  counted.clear();
  CopyNameServices services;
  services.chooseFolder = [](int titleId, int labelId, const char*, char* chosen) {
    EXPECT_EQ(2706, titleId);
    EXPECT_EQ(1626, labelId);
    std::snprintf(chosen, MAX_PATH, "%s", chosenFolder.c_str());
    return true;
  };
  services.countModuleUse = [](const char* name) { counted.emplace_back(name); };
  CopyNameServices saved = SetCopyNameServices(services);
  EXPECT_EQ(S_OK, BackupMovieInteractive(movie_));
  SetCopyNameServices(saved);
  // The first, cancelled call ran before this counter was installed, so the single entry belongs
  // to the successful backup.
  EXPECT_EQ((std::vector<std::string>{"FilmBackupInVerzeichnis"}), counted);
  EXPECT_TRUE(fs::exists(target_ / "film.vip"));
}

}  // namespace
