// The cleaner on folder trees: what each mode offers and holds back, with the
// expectations worked out here from the rules (chosen files and what belongs
// to them; projects in the search folders only marking what they use;
// superfluous previews, movies with missing media, other files of the export
// folder), the scope faults as a table (an empty folder, "Movies" beside
// "Movies2", a folder with and without its separator, two movies naming each
// other), and a stop in the middle of the walk.
#include "settings/cleaning/HardDiskCleaner.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <map>
#include <mutex>
#include <set>
#include <thread>

#include <sys/stat.h>
#include <unistd.h>

#include "CleaningTree.h"
#include "core/files/ProgramFolders.h"
#include "platform/win/Folders.h"
#include "support/Deadline.h"

namespace cleaning_test {
namespace {

// What the cleaner told, collected on its worker thread.
class Recorder : public CHDCleanerListener {
 public:
  void OnFileOffered(CHardDiskCleaner*, IDelFile* r) override {
    std::lock_guard<std::mutex> lock(m);
    offered.insert(r->GetPath());
  }
  void OnFileWithdrawn(CHardDiskCleaner*, IDelFile* r) override {
    std::lock_guard<std::mutex> lock(m);
    offered.erase(r->GetPath());
  }
  void OnResultsCleared(CHardDiskCleaner*) override {
    std::lock_guard<std::mutex> lock(m);
    offered.clear();
  }
  void OnFinished(CHardDiskCleaner*) override { finished = true; }
  bool WantsVisitedFiles() const override { return watchVisits; }
  void OnFileVisited(CHardDiskCleaner*, const WIN32_FIND_DATA*) override {
    ++visits;
    if (!holdFirstVisit) return;
    std::unique_lock<std::mutex> lock(m);
    holding = true;
    released.wait(lock, [this] { return release; });
    holdFirstVisit = false;
  }
  std::set<std::string> Offered() {
    std::lock_guard<std::mutex> lock(m);
    return offered;
  }
  std::mutex m;
  std::condition_variable released;
  std::set<std::string> offered;
  std::atomic<bool> finished{false};
  std::atomic<int> visits{0};
  bool watchVisits = false;
  std::atomic<bool> holdFirstVisit{false};
  bool holding = false, release = false;
};

class HardDiskCleanerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root = jxtest::ScratchDir("cleaning");
    exportFolder = root / "Export";
    fs::create_directories(exportFolder);
    char before[MAX_PATH] = {};
    GetProgramFolder(kFolderExport, nullptr, before, MAX_PATH, 0);
    savedExport = before;
    SetProgramFolder(kFolderExport, nullptr, (exportFolder.string() + "/").c_str());
    cleaner.AddListener(&recorder);
  }
  void TearDown() override {
    cleaner.Stop();
    SetProgramFolder(kFolderExport, nullptr, savedExport.c_str());
  }
  std::set<std::string> Run(int mode, const std::vector<std::string>& chosen, const std::vector<std::string>& folders,
                            bool subfolders = true) {
    recorder.finished = false;
    cleaner.SetJob(&chosen, &folders, subfolders);
    EXPECT_EQ(0, cleaner.Start(mode));
    EXPECT_TRUE(jxtest::WaitFor("the run's end", [this] { return recorder.finished.load(); }));
    cleaner.Stop();
    return recorder.Offered();
  }
  const IDelFile* Record(const fs::path& p) const { return cleaner.FindFile(p.string().c_str()); }

  // A movie with its media, backups, description and preview in the export
  // folder, and a media file of it in a folder outside.
  void BuildMovie() {
    WriteBytes(exportFolder / "clip.avi", 1500);
    WriteBytes(exportFolder / "clip_avi.AVD", 20);
    WriteBytes(exportFolder / "clip.PRV", 30);
    WriteBytes(root / "Elsewhere" / "far.avi", 40);
    WriteMovie(exportFolder / "Trip.LRF", {exportFolder / "clip.avi", root / "Elsewhere" / "far.avi"});
    WriteBytes(exportFolder / "Trip_BAK.LR_", 10);
    WriteBytes(exportFolder / "Trip_BAK3.LR_", 10);
    WriteBytes(exportFolder / "Trip_BAK9.LR_", 10);
  }

  fs::path root, exportFolder;
  std::string savedExport;
  Recorder recorder;
  CHardDiskCleaner cleaner;
};

TEST_F(HardDiskCleanerTest, AChosenMovieOffersItselfItsBackupsMediaAndSideFilesInsideTheSearchFolders) {
  BuildMovie();
  const auto offered = Run(kCleanSpecificFiles, {(exportFolder / "Trip.LRF").string()}, {exportFolder.string()});
  // The movie, the backups looked for (not _BAK9), its media inside the
  // folder with the media's description and preview; far.avi lies outside.
  const std::set<std::string> expected{Real(exportFolder / "Trip.LRF"),     Real(exportFolder / "Trip_BAK.LR_"),
                                       Real(exportFolder / "Trip_BAK3.LR_"), Real(exportFolder / "clip.avi"),
                                       Real(exportFolder / "clip_avi.AVD"),  Real(exportFolder / "clip.PRV")};
  EXPECT_EQ(expected, offered);
  const IDelFile* movie = Record(exportFolder / "Trip.LRF");
  ASSERT_NE(nullptr, movie);
  EXPECT_EQ(kDelFileChosen, movie->GetFlags());
  const IDelFile* backup = Record(exportFolder / "Trip_BAK3.LR_");
  EXPECT_EQ(kDelFileViaMovie, backup->GetFlags());
  EXPECT_EQ(movie->GetGroup(), backup->GetGroup());
  const IDelFile* clip = Record(exportFolder / "clip.avi");
  EXPECT_EQ(kDelFileViaMovie | kDelFileMedia, clip->GetFlags());
  EXPECT_EQ(1500, clip->GetSize());
  EXPECT_EQ(clip, Record(exportFolder / "clip_avi.AVD")->GetPartner());
  EXPECT_EQ(clip->GetGroup(), Record(exportFolder / "clip.PRV")->GetGroup());
  EXPECT_TRUE(Record(exportFolder / "clip.PRV")->GetParents().empty());
  // Known, but never offered: outside every search folder.
  const IDelFile* far = Record(root / "Elsewhere" / "far.avi");
  ASSERT_NE(nullptr, far);
  EXPECT_TRUE(far->GetFlags() & kDelFileHeldBack);
  EXPECT_EQ(nullptr, Record(exportFolder / "Trip_BAK9.LR_"));
}

// The search asks for a media file's HD project only where one can be: the
// project beside the media and one in the program's sample folder are both
// found, and only the one inside the search folder is offered.
TEST_F(HardDiskCleanerTest, AChosenMediaFileBringsItsHDProjectBesideItOrInTheProgramsSampleFolder) {
  char before[MAX_PATH] = {};
  GetProgramFolder(kFolderSampleData, nullptr, before, MAX_PATH, 0);
  const std::string savedSamples = before;
  const fs::path samples = root / "Samples";
  fs::create_directories(samples);
  SetProgramFolder(kFolderSampleData, nullptr, (samples.string() + "/").c_str());
  struct Case {
    const char* name;
    fs::path folder;
    bool offered;
  };
  for (const Case& c : {Case{"beside the media", exportFolder, true}, Case{"in the sample folder", samples, false}}) {
    SCOPED_TRACE(c.name);
    fs::remove(exportFolder / "clip.HDP");
    fs::remove(samples / "clip.HDP");
    WriteBytes(exportFolder / "clip.avi", 700);
    WriteBytes(exportFolder / "other.avi", 30);
    WriteHDProject(c.folder / "clip.HDP", exportFolder / "clip.avi");
    const auto offered = Run(kCleanSpecificFiles, {(exportFolder / "clip.avi").string()}, {exportFolder.string()});
    const IDelFile* media = Record(exportFolder / "clip.avi");
    const IDelFile* project = Record(c.folder / "clip.HDP");
    ASSERT_NE(nullptr, media);
    ASSERT_NE(nullptr, project);
    EXPECT_EQ(media, project->GetPartner());
    EXPECT_EQ(media->GetGroup(), project->GetGroup());
    EXPECT_TRUE(project->GetFlags() & kDelFileViaHDProject);
    EXPECT_EQ(c.offered, offered.count(Real(c.folder / "clip.HDP")) == 1);
    EXPECT_EQ(nullptr, Record(exportFolder / "other.avi"));
  }
  SetProgramFolder(kFolderSampleData, nullptr, savedSamples.c_str());
}

TEST_F(HardDiskCleanerTest, AMovieInTheSearchFolderMarksTheChosenFilesItStillUses) {
  WriteBytes(exportFolder / "shared.avi", 100);
  WriteBytes(exportFolder / "own.avi", 100);
  WriteMovie(exportFolder / "Chosen.LRF", {exportFolder / "shared.avi", exportFolder / "own.avi"});
  WriteMovie(exportFolder / "Kept.LRF", {exportFolder / "shared.avi"});
  const auto offered = Run(kCleanSpecificFiles, {(exportFolder / "Chosen.LRF").string()}, {exportFolder.string()});
  // The kept movie is read, held back, and makes shared.avi a file it still needs.
  EXPECT_EQ((std::set<std::string>{Real(exportFolder / "Chosen.LRF"), Real(exportFolder / "shared.avi"),
                                   Real(exportFolder / "own.avi")}),
            offered);
  const IDelFile* shared = Record(exportFolder / "shared.avi");
  EXPECT_TRUE(IsNeededByKeptFile(shared));
  EXPECT_TRUE(GetDeleteWarnings(shared) & kWarnNeededByKept);
  EXPECT_FALSE(IsNeededByKeptFile(Record(exportFolder / "own.avi")));
  EXPECT_TRUE(Record(exportFolder / "Kept.LRF")->GetFlags() & kDelFileHeldBack);
}

TEST_F(HardDiskCleanerTest, TheSearchForSuperfluousFilesOffersPreviewsBrokenMoviesAndOtherFilesOfTheExportFolder) {
  BuildMovie();
  WriteMovie(exportFolder / "Old.LRF", {exportFolder / "gone.avi"});
  WriteBytes(exportFolder / "notes.txt", 5);
  WriteBytes(exportFolder / "Sub" / "deep.txt", 6);
  WriteBytes(exportFolder / ".hidden.txt", 7);
  WriteBytes(root / "Other" / "notes.txt", 8);
  const auto offered = Run(kCleanSuperfluousFiles, {}, {exportFolder.string(), (root / "Other").string()});
  // Trip.LRF is kept with what it uses; its preview always goes; Old.LRF
  // lost its media; every other file of the export folder (not hidden) is a
  // candidate, a text file in another search folder is not.
  const std::set<std::string> expected{Real(exportFolder / "clip.PRV"), Real(exportFolder / "Old.LRF"),
                                       Real(exportFolder / "notes.txt"), Real(exportFolder / "Sub" / "deep.txt"),
                                       Real(exportFolder / "Trip_BAK9.LR_")};
  EXPECT_EQ(expected, offered);
  EXPECT_TRUE(Record(exportFolder / "clip.avi")->GetFlags() & kDelFileHeldBack);
  EXPECT_TRUE(GetDeleteWarnings(Record(exportFolder / "notes.txt")) & kWarnOutsideProgram);
  EXPECT_EQ(nullptr, Record(root / "Other" / "notes.txt"));
}

// A walk that no listener watches reads no find records; it finds what a
// watched walk finds: a linked folder is not walked, a linked file is taken
// as a file, hidden files and folders are left out.
TEST_F(HardDiskCleanerTest, AWalkWithAndWithoutFindRecordsOffersTheSameFiles) {
  BuildMovie();
  WriteBytes(exportFolder / "notes.txt", 5);
  WriteBytes(exportFolder / ".hidden.txt", 7);
  WriteBytes(exportFolder / ".cache" / "inside.txt", 7);
  WriteBytes(exportFolder / "Sub" / "deep.PRV", 6);
  WriteBytes(root / "Outside" / "far.txt", 8);
  fs::create_directory_symlink(root / "Outside", exportFolder / "Linked");
  fs::create_symlink(exportFolder / "notes.txt", exportFolder / "notes-link.txt");
  const std::vector<std::string> folders{exportFolder.string()};
  const auto quiet = Run(kCleanSuperfluousFiles, {}, folders);
  EXPECT_EQ(0, recorder.visits.load());
  recorder.watchVisits = true;
  const auto watched = Run(kCleanSuperfluousFiles, {}, folders);
  EXPECT_GT(recorder.visits.load(), 0);
  EXPECT_EQ(watched, quiet);
  // The link and its file are one file; the hidden ones and the linked
  // folder's file are never looked at.
  const std::set<std::string> expected{Real(exportFolder / "clip.PRV"), Real(exportFolder / "notes.txt"),
                                       Real(exportFolder / "Sub" / "deep.PRV"), Real(exportFolder / "Trip_BAK9.LR_")};
  EXPECT_EQ(expected, quiet);
}

// With the export folder set to the program's own data folder, its settings
// file and log are still never offered; a folder inside it is searched as any.
TEST_F(HardDiskCleanerTest, TheProgramsOwnDataFilesAreNeverOffered) {
  const fs::path home = JxHomeDir();
  SetProgramFolder(kFolderExport, nullptr, (home.string() + "/").c_str());
  // Made only when the run has not made them yet: the program keeps using them.
  for (const char* own : {"jxstudio.ini", "jxstudio.log"})
    if (!fs::exists(home / own)) WriteBytes(home / own, 5);
  WriteBytes(home / "Clips" / "old.txt", 5);
  const auto offered = Run(kCleanSuperfluousFiles, {}, {home.string(), (home / "Clips").string()}, false);
  EXPECT_EQ(0u, offered.count(Real(home / "jxstudio.ini")));
  EXPECT_EQ(0u, offered.count(Real(home / "jxstudio.log")));
  EXPECT_EQ(1u, offered.count(Real(home / "Clips" / "old.txt")));
  fs::remove_all(home / "Clips");
}

// The search reads each record's file once: its size, and whether it can be
// read at all; a link's record is its file's, a file reached only by a
// description (its media) is read as well as the files the walk saw.
TEST_F(HardDiskCleanerTest, EachRecordCarriesItsFilesSizeAndAFileThatCannotBeReadIsInUse) {
  WriteBytes(exportFolder / "plain.avi", 4);
  WriteBytes(exportFolder / "Sub" / "clip.avi", 1500);
  WriteBytes(exportFolder / "Sub" / "clip_avi.AVD", 20);
  WriteBytes(exportFolder / "Sub" / "clip_avi.PRV", 30);
  WriteBytes(exportFolder / "Other" / "far.avi", 7);
  fs::create_symlink(exportFolder / "Other" / "far.avi", exportFolder / "link.avi");
  ASSERT_EQ(0, ::mkfifo((exportFolder / "pipe.avi").c_str(), 0600));
  struct Case {
    fs::path file;
    int64_t size;
    bool inUse;
  };
  const Case cases[] = {
      {exportFolder / "plain.avi", 4, false},
      {exportFolder / "Other" / "far.avi", 7, false},  // chosen as its link
      {exportFolder / "pipe.avi", 0, true},
      {exportFolder / "Sub" / "clip_avi.AVD", 20, false},
      {exportFolder / "Sub" / "clip.avi", 1500, false},  // found through its description
      {exportFolder / "Sub" / "clip_avi.PRV", 30, false},  // the description's preview
  };
  const std::vector<std::string> chosen{(exportFolder / "plain.avi").string(), (exportFolder / "link.avi").string(),
                                        (exportFolder / "pipe.avi").string(),
                                        (exportFolder / "Sub" / "clip_avi.AVD").string()};
  const auto offered = Run(kCleanSpecificFiles, chosen, {exportFolder.string()});
  std::set<std::string> expected;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file.string());
    expected.insert(Real(c.file));
    const IDelFile* r = Record(c.file);
    ASSERT_NE(nullptr, r);
    EXPECT_EQ(c.size, r->GetSize());
    EXPECT_EQ(c.inUse, (r->GetFlags() & kDelFileInUse) != 0);
  }
  EXPECT_EQ(expected, offered);
  EXPECT_EQ(Record(exportFolder / "link.avi"), Record(exportFolder / "Other" / "far.avi"));
  // Without the right to read it (a superuser reads everything).
  if (::geteuid() != 0) {
    fs::permissions(exportFolder / "plain.avi", fs::perms::none);
    Run(kCleanSpecificFiles, {(exportFolder / "plain.avi").string()}, {exportFolder.string()});
    EXPECT_TRUE(Record(exportFolder / "plain.avi")->GetFlags() & kDelFileInUse);
    fs::permissions(exportFolder / "plain.avi", fs::perms::owner_all);
  }
}

struct ScopeCase {
  const char* name;
  std::vector<std::string> folders;  // below the root; "" is an empty setting
  std::vector<std::string> offered;  // below the root
};

TEST_F(HardDiskCleanerTest, TheSearchStaysInsideTheFoldersAsGiven) {
  WriteBytes(root / "Movies" / "a.PRV", 1);
  WriteBytes(root / "Movies2" / "b.PRV", 1);
  WriteBytes(root / "c.PRV", 1);
  const ScopeCase cases[] = {
      {"an empty folder setting", {""}, {}},
      {"without separator", {"Movies"}, {"Movies/a.PRV"}},
      {"with separator", {"Movies/"}, {"Movies/a.PRV"}},
      {"the neighbour", {"Movies2"}, {"Movies2/b.PRV"}},
  };
  for (const ScopeCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> folders;
    for (const std::string& f : c.folders) folders.push_back(f.empty() ? f : (root / f).string());
    std::set<std::string> expected;
    for (const std::string& f : c.offered) expected.insert(Real(root / f));
    EXPECT_EQ(expected, Run(kCleanSuperfluousFiles, {}, folders));
  }
  // Folders compare as whole names.
  EXPECT_FALSE(PathLiesInFolder((root / "Movies2" / "b.PRV").string(), (root / "Movies").string()));
  EXPECT_TRUE(PathLiesInFolder((root / "Movies" / "a.PRV").string(), (root / "MOVIES").string()));
  EXPECT_FALSE(PathLiesInFolder((root / "c.PRV").string(), ""));
}

TEST_F(HardDiskCleanerTest, TwoMoviesNamingEachOtherAreExploredOnce) {
  WriteBytes(exportFolder / "a.avi", 3);
  WriteMovie(exportFolder / "B.LRF", {exportFolder / "A.LRF", exportFolder / "a.avi"});
  WriteMovie(exportFolder / "A.LRF", {exportFolder / "B.LRF"});
  const auto offered = Run(kCleanSpecificFiles, {(exportFolder / "A.LRF").string()}, {exportFolder.string()});
  EXPECT_EQ((std::set<std::string>{Real(exportFolder / "A.LRF"), Real(exportFolder / "B.LRF"),
                                   Real(exportFolder / "a.avi")}),
            offered);
  EXPECT_EQ(3u, cleaner.Records().size());
  const IDelFile* a = Record(exportFolder / "A.LRF");
  EXPECT_FALSE(a->HasParent(const_cast<IDelFile*>(a)));
}

TEST_F(HardDiskCleanerTest, ADiscProjectBringsItsMoviesAndItsImageFolder) {
  char temp[MAX_PATH] = {};
  GetProgramFolder(kFolderTemp, nullptr, temp, MAX_PATH, 0);
  const std::string savedTemp = temp;
  const fs::path tempFolder = exportFolder / "Temp";
  SetProgramFolder(kFolderTemp, nullptr, (tempFolder.string() + "/").c_str());
  WriteBytes(exportFolder / "m.avi", 3);
  WriteMovie(exportFolder / "Disc.LRF", {exportFolder / "m.avi"});
  WriteDiscProject(exportFolder / "Holiday.DIP", {exportFolder / "Disc.LRF"}, "My Holiday");
  WriteBytes(tempFolder / "DVD Image My_Holiday" / "VTS_01_1.VOB", 9);
  const auto offered = Run(kCleanSpecificFiles, {(exportFolder / "Holiday.DIP").string()}, {exportFolder.string()});
  SetProgramFolder(kFolderTemp, nullptr, savedTemp.c_str());
  EXPECT_EQ((std::set<std::string>{Real(exportFolder / "Holiday.DIP"), Real(exportFolder / "Disc.LRF"),
                                   Real(exportFolder / "m.avi"),
                                   Real(tempFolder / "DVD Image My_Holiday" / "VTS_01_1.VOB")}),
            offered);
  EXPECT_TRUE(Record(exportFolder / "Disc.LRF")->GetFlags() & kDelFileViaDiscProject);
}

TEST_F(HardDiskCleanerTest, StopEndsTheWalkWithoutFinishing) {
  for (int i = 0; i < 20; ++i) WriteBytes(exportFolder / ("f" + std::to_string(i)) / "x.PRV", 1);
  recorder.watchVisits = true;
  recorder.holdFirstVisit = true;
  const std::vector<std::string> folders{exportFolder.string()};
  cleaner.SetJob(nullptr, &folders, true);
  ASSERT_EQ(0, cleaner.Start(kCleanSuperfluousFiles));
  ASSERT_TRUE(jxtest::WaitFor("the first entry", [this] {
    std::lock_guard<std::mutex> lock(recorder.m);
    return recorder.holding;
  }));
  std::thread stopper([this] { cleaner.Stop(); });
  ASSERT_TRUE(jxtest::WaitFor("the stop request", [this] { return cleaner.IsStopRequested(); }));
  {
    std::lock_guard<std::mutex> lock(recorder.m);
    recorder.release = true;
  }
  recorder.released.notify_all();
  stopper.join();
  EXPECT_FALSE(cleaner.IsRunning());
  EXPECT_FALSE(recorder.finished);
  EXPECT_EQ(1, recorder.visits.load());
  EXPECT_TRUE(recorder.Offered().empty());
}

}  // namespace
}  // namespace cleaning_test
