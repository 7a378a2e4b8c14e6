// The explorer's media database tree, level by level: "Up" from every kind of
// level of every branch climbs one level at a time back to the root; a tempo
// level groups by the whole beat the engine computes; files on volumes the
// tree does not show, or of another user, are in no level, no search and no
// count.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "explorer/locations/ExplorerLocationServices.h"
#include "explorer/locations/Scanner.h"
#include "jxdba/explorer/DBScanners.h"
#include "jxdba/explorer/DBSearchResultScanner.h"
#include "jxdba/explorer/DBWholeTree.h"
#include "jxdba/explorer/DatabaseExplorerServices.h"
#include "jxdba/explorer/ExplorerTreeFixture.h"
#include "jxdba/volumes/VolumeManager.h"
#include "jxdba/write/Write.h"
#include "platform/win/Volumes.h"
#include "support/TestSupport.h"

namespace jxtest {
namespace {

using namespace jxdba;

const std::vector<std::string> kBranches = {"Photos", "My photo albums", "Videos", "Audio", "Playlists"};

// One level met on the way down: its listing and the scanner that lists it.
struct Level {
  std::multiset<std::string> names;
  std::unique_ptr<IScanner> scanner;
};

class TreeLevelsTest : public ExplorerTreeTest {
 protected:
  // Goes down from the level at the end of `path` through its first and
  // last result that opens a level, and checks "Up" from every level met.
  void Walk(std::vector<Level>& path) {
    IScanner* here = path.back().scanner.get();
    std::vector<std::string> openers;
    for (IScannerResult* result = here->GetFirstResult(); result; result = here->GetNextResult()) {
      std::unique_ptr<IScannerResult> held(result);
      std::unique_ptr<IScanner> below(result->CreateScanner());
      if (below) openers.push_back(result->GetName());
    }
    CheckWayUp(path);
    if (openers.empty()) return;
    // The root and the branches are opened whole, the levels below them at
    // their first and last group, deeper ones at their first.
    std::vector<std::string> chosen = openers;
    if (path.size() == 3 && openers.size() > 2) chosen = {openers.front(), openers.back()};
    if (path.size() > 3) chosen = {openers.front()};
    for (const std::string& name : chosen) {
      std::unique_ptr<IScanner> below(Open(here, name));
      ASSERT_TRUE(below) << Trail(path) << name;
      Level level;
      level.names = AsSet(Names(below.get()));
      level.scanner = std::move(below);
      path.push_back(std::move(level));
      m_trail.push_back(name);
      Walk(path);
      m_trail.pop_back();
      path.pop_back();
    }
  }
  // The parent of each level is the level above it, up to the root, whose parent is none.
  void CheckWayUp(const std::vector<Level>& path) {
    ++m_levels;
    std::unique_ptr<IScanner> up(path.back().scanner->CreateParentScanner());
    for (size_t above = path.size() - 1; above-- > 0;) {
      ASSERT_TRUE(up) << Trail(path) << ": no level " << above;
      EXPECT_EQ(AsSet(Names(up.get())), path[above].names) << Trail(path) << ": level " << above;
      up.reset(up->CreateParentScanner());
    }
    EXPECT_FALSE(up) << Trail(path) << ": a level above the root";
  }
  std::string Trail(const std::vector<Level>&) const {
    std::string text;
    for (const std::string& part : m_trail) text += part + " / ";
    return text;
  }
  std::vector<std::string> m_trail;
  int m_levels = 0;
};

TEST_P(TreeLevelsTest, UpFromEveryLevelOfEveryBranchClimbsOneLevelAtATimeToTheRoot) {
  const int32_t beach = Enter("photos/sea/beach.jpg", {}, {}, {}, 2005);
  const int32_t boat = Enter("photos/sea/boat.jpg", {}, {}, {}, 2005);
  const int32_t song = Enter("music/Pop/sea.mp3", "Pop", "Abba", "Gold");
  const int32_t film = Enter("videos/home/sea.avi", "Drama", {}, {}, 2003);
  const int32_t holidays = AddCategory("Holidays", 0);
  const int32_t sea = AddCategory("Sea", holidays);
  const int32_t boats = AddCategory("Boats", sea);
  Assign(holidays, beach);
  Assign(boats, boat);
  Assign(sea, song);
  Assign(holidays, film);
  Commit();
  CDBTSWholeTree tree;
  std::vector<Level> path(1);
  path[0].scanner.reset(tree.CreateScanner());
  path[0].names = AsSet(Names(path[0].scanner.get()));
  EXPECT_EQ(path[0].names, AsSet(kBranches));
  Walk(path);
  // Every branch, its levels, groups within groups, categories within categories.
  EXPECT_GT(m_levels, 60) << m_levels;
}

// A tempo level: one group per whole beat as the engine casts it, named
// "%i BPM"; files without a tempo in the group of missing values; each group
// opens its files, and its files' level goes up to the groups.
class TempoLevelTest : public TreeLevelsTest {
 protected:
  void EnterCatalogue() override {}
};

TEST_P(TempoLevelTest, ATempoLevelGroupsTheFilesByTheirWholeBeat) {
  const struct {
    const char* name;
    float tempo;  // 0: none
  } songs[] = {{"a.mp3", 120.0f}, {"b.mp3", 120.25f}, {"c.mp3", 95.0f}, {"d.mp3", 140.0f}, {"e.mp3", 0}};
  for (const auto& song : songs) {
    if (!m_write) {
      ASSERT_EQ(CreateWrite(&m_write), kJxdbOk);
    }
    const std::filesystem::path file = m_disk + "beats/" + song.name;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file) << song.name;
    m_write->SetPath(file.string().c_str());
    m_write->SetGenre("Dance");
    if (song.tempo != 0) m_write->SetTempo(song.tempo);
    ASSERT_EQ(m_write->Execute(), kJxdbOk) << song.name << ": " << Access().LastError();
  }
  Commit();
  Execute("UPDATE T_Extension SET C_MediatypeFlags=1 WHERE LOWER(C_Extension)='mp3'");
  // What the engine makes of the tempos, per group.
  std::istringstream out(Isql(
      "SELECT 'T|' || COALESCE(CAST(CAST(s.C_Tempo AS INT) AS VARCHAR(12)), '?') || '|' || n.C_Filename FROM T_Files f "
      "JOIN T_Filename n ON n.C_FilenameID=f.C_RefFilenameID JOIN T_Directory d ON d.C_DirectoryID=f.C_RefDirectoryID "
      "LEFT JOIN T_StreamInfo s ON s.C_RefFileID=f.C_FileID WHERE d.C_Directory LIKE '%/beats/';\n"));
  std::map<std::string, std::multiset<std::string>> expected;
  std::string line;
  while (std::getline(out, line)) {
    line.erase(line.find_last_not_of(' ') + 1);
    if (line.rfind("T|", 0) != 0) continue;
    const size_t bar = line.find('|', 2);
    const std::string beat = line.substr(2, bar - 2);
    expected[beat == "?" ? std::string(kUnknownGroupName) : beat + " BPM"].insert(line.substr(bar + 1));
  }
  ASSERT_EQ(expected.size(), 4u) << ::testing::PrintToString(expected);
  CDBTSWholeTree tree;
  CDBTSDistinctElement tempo(6279, &tree.m_audio, COL_TempoInt);
  std::unique_ptr<IScanner> level(tempo.CreateScanner());
  std::multiset<std::string> groups;
  for (const auto& [name, files] : expected) groups.insert(name);
  EXPECT_EQ(AsSet(Names(level.get())), groups);
  for (const auto& [name, files] : expected) {
    std::unique_ptr<IScanner> opened(Open(level.get(), name));
    ASSERT_TRUE(opened) << name;
    const std::multiset<std::string> listed = AsSet(Names(opened.get()));
    EXPECT_EQ(listed, files) << name;
    std::unique_ptr<IScanner> up(opened->CreateParentScanner());
    EXPECT_EQ(AsSet(Names(up.get())), groups) << name;
  }
}

// A style group level and an instrument group level: one group per group
// name, files whose style or instrument has no group, and files with none at
// all, in the group of missing values; each group opens exactly its files.
TEST_P(TempoLevelTest, SoundPoolGroupLevelsListTheFilesOfEachGroupAndThoseWithoutOne) {
  const struct {
    const char* name;
    const char* style;  // null: none
    const char* styleGroup;
    const char* instrument;
    const char* instrumentGroup;
  } loops[] = {
      {"a.wav", "Swing", "Jazz", "Piano", "Keys"},    {"b.wav", "Bebop", "Jazz", "Organ", "Keys"},
      {"c.wav", "Punk", "Rock", "Drums", nullptr},    {"d.wav", "Odd", nullptr, "Bass", "Strings"},
      {"e.wav", nullptr, nullptr, nullptr, nullptr},
  };
  ASSERT_EQ(CreateWrite(&m_write), kJxdbOk);
  for (const auto& loop : loops) {
    const std::filesystem::path file = m_disk + "pool/" + loop.name;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file) << loop.name;
    m_write->SetPath(file.string().c_str());
    if (loop.style) ASSERT_EQ(m_write->SetSPStyle(loop.style, loop.styleGroup), kJxdbOk);
    if (loop.instrument) ASSERT_EQ(m_write->SetSPInstr(loop.instrument, loop.instrumentGroup), kJxdbOk);
    ASSERT_EQ(m_write->Execute(), kJxdbOk) << loop.name << ": " << Access().LastError();
  }
  Commit();
  Execute("UPDATE T_Extension SET C_MediatypeFlags=1 WHERE LOWER(C_Extension)='wav'");
  const struct {
    CJXDBCol mask;
    const char* query;
  } kinds[] = {
      {COL_RefSPStyleGroupID,
       "SELECT 'G|' || COALESCE(g.C_SPStyleGroup, '?') || '|' || n.C_Filename FROM T_Files f JOIN T_Filename n ON "
       "n.C_FilenameID=f.C_RefFilenameID JOIN T_Directory d ON d.C_DirectoryID=f.C_RefDirectoryID LEFT JOIN T_SPStyle "
       "s ON s.C_SPStyleID=f.C_RefSPStyleID LEFT JOIN T_SPStyleGroup g ON g.C_SPStyleGroupID=s.C_RefSPStyleGroupID "
       "WHERE d.C_Directory LIKE '%/pool/';\n"},
      {COL_RefSPInstrGroupID,
       "SELECT 'G|' || COALESCE(g.C_SPInstrGroup, '?') || '|' || n.C_Filename FROM T_Files f JOIN T_Filename n ON "
       "n.C_FilenameID=f.C_RefFilenameID JOIN T_Directory d ON d.C_DirectoryID=f.C_RefDirectoryID LEFT JOIN T_SPInstr "
       "s ON s.C_SPInstrID=f.C_RefSPInstrID LEFT JOIN T_SPInstrGroup g ON g.C_SPInstrGroupID=s.C_RefSPInstrGroupID "
       "WHERE d.C_Directory LIKE '%/pool/';\n"},
  };
  for (const auto& kind : kinds) {
    SCOPED_TRACE(kind.mask == COL_RefSPStyleGroupID ? "style groups" : "instrument groups");
    // What the engine says each file's group is.
    std::istringstream out(Isql(kind.query));
    std::map<std::string, std::multiset<std::string>> expected;
    std::string line;
    while (std::getline(out, line)) {
      line.erase(line.find_last_not_of(' ') + 1);
      if (line.rfind("G|", 0) != 0) continue;
      const size_t bar = line.find('|', 2);
      const std::string group = line.substr(2, bar - 2);
      expected[group == "?" ? std::string(kUnknownGroupName) : group].insert(line.substr(bar + 1));
    }
    ASSERT_EQ(expected.size(), 3u) << ::testing::PrintToString(expected);
    ASSERT_EQ(expected[kUnknownGroupName].size(), 2u) << ::testing::PrintToString(expected);
    CDBTSWholeTree tree;
    CDBTSDistinctElement groups(6279, &tree.m_audio, kind.mask);
    std::unique_ptr<IScanner> level(groups.CreateScanner());
    std::multiset<std::string> names;
    for (const auto& [name, files] : expected) names.insert(name);
    EXPECT_EQ(AsSet(Names(level.get())), names);
    for (const auto& [name, files] : expected) {
      std::unique_ptr<IScanner> opened(Open(level.get(), name));
      ASSERT_TRUE(opened) << name;
      EXPECT_EQ(AsSet(Names(opened.get())), files) << name;
    }
  }
}

// The drive kinds a file on a volume of each location answers, and the
// locations the tree leaves out; another user's file is never shown.
TEST_P(TreeLevelsTest, FilesOfVolumesOutsideTheShownLocationsOrOfAnotherUserAreNowhere) {
  ExplorerLocationServices saved = ExplorerLocationServiceSlot().Get();
  InstallDatabaseExplorerServices();
  const std::string other = (HomeDir() / "other-disk").string();
  std::filesystem::create_directories(other + "/pics");
  JxSimulatedVolume v;
  v.root = other;
  v.driveType = DRIVE_REMOVABLE;
  v.serial = 9090;
  v.label = "Stick";
  v.fileSystem = "VFAT";
  JxAddSimulatedVolume(v);
  InvalidateDatabaseDrive(nullptr);
  std::ofstream(other + "/pics/away.jpg") << "away";
  if (!m_write) {
    ASSERT_EQ(CreateWrite(&m_write), kJxdbOk);
  }
  m_write->SetPath((other + "/pics/away.jpg").c_str());
  SYSTEMTIME time{};
  time.wYear = 1999;
  time.wMonth = 1;
  time.wDay = 2;
  m_write->SetMediaCreationTime(&time);
  ASSERT_EQ(m_write->Execute(), kJxdbOk) << Access().LastError();
  const int32_t mine = Enter("photos/own.jpg", {}, {}, {}, 1999);
  const int32_t theirs = Enter("photos/theirs.jpg", {}, {}, {}, 1999);
  Commit();
  Execute("INSERT INTO T_User (C_User) VALUES ('somebody else')");
  Execute("UPDATE T_Files SET C_RefUserID=(SELECT C_UserID FROM T_User WHERE C_User='somebody else') WHERE C_FileID=" +
          std::to_string(theirs));
  // Only the volume's location decides here (the write marks a file of a removable medium with flag 1).
  Execute("UPDATE T_Files SET C_FileFlags=0 WHERE C_RefDirectoryID IN (SELECT C_DirectoryID FROM T_Directory JOIN "
          "T_Volume ON C_VolumeID=C_RefVolumeID WHERE C_VolumeSerial=9090)");
  const int32_t visible = ExplorerLocationServiceSlot().Get().countDatabaseFiles();

  CDBTSWholeTree tree;
  auto files1999 = [&] {
    std::unique_ptr<IScanner> years(tree.m_photoYears.CreateScanner());
    std::unique_ptr<IScanner> year(Open(years.get(), "1999"));
    std::map<std::string, std::string> kinds;  // name: drive kind
    if (!year) return kinds;
    for (IScannerResult* result = year->GetFirstResult(); result; result = year->GetNextResult()) {
      std::unique_ptr<IScannerResult> held(result);
      auto* file = dynamic_cast<CDBFileResult*>(result);
      if (!file) continue;
      kinds[result->GetName()] = file->IsFixedDrive()       ? "fixed"
                                 : file->IsRemovableDrive() ? "removable"
                                 : file->IsCDROMDrive()     ? "cd"
                                 : file->IsNetworkDrive()   ? "network"
                                                            : "?";
      // A network file names its share in its title.
      std::string title;
      if (file->GetTitle(&title)) kinds[result->GetName()] += " " + title;
    }
    return kinds;
  };
  auto searched = [&] {
    IJXDBCondition* condition = nullptr;
    EXPECT_EQ(CreateColumnCondition(&condition, COL_Filename, "a", 6, 1), kJxdbOk);
    CDBSearchResultScanner search(condition);
    condition->Release();
    search.SetResultLimit(1000);
    return AsSet(Names(&search));
  };
  struct Case {
    int location;
    const char* kind;  // null: not shown
  } cases[] = {{0, nullptr},  {1, "fixed"}, {2, "removable"}, {3, "cd"}, {4, "network //nas/photos"},
               {5, nullptr}, {9, nullptr}};
  // The volume's key trigger knows the locations 1 to 4 only; a database of
  // an older program may hold others.
  Execute("ALTER TRIGGER TR_BEFORE_UPDATE_VOLUME_VOLUME INACTIVE");
  Execute("UPDATE T_Volume SET C_Drive='//nas/photos' WHERE C_VolumeSerial=9090");
  for (const Case& c : cases) {
    SCOPED_TRACE("location " + std::to_string(c.location));
    Execute("UPDATE T_Volume SET C_Location=" + std::to_string(c.location) + " WHERE C_VolumeSerial=9090");
    const std::map<std::string, std::string> kinds = files1999();
    EXPECT_EQ(kinds.count("own.jpg"), 1u);
    EXPECT_EQ(kinds.count("theirs.jpg"), 0u);
    EXPECT_EQ(searched().count("theirs.jpg"), 0u);
    EXPECT_EQ(searched().count("away.jpg"), c.kind ? 1u : 0u);
    EXPECT_EQ(ExplorerLocationServiceSlot().Get().countDatabaseFiles(), visible - (c.kind ? 0 : 1));
    if (c.kind) {
      ASSERT_EQ(kinds.count("away.jpg"), 1u);
      EXPECT_EQ(kinds.at("away.jpg"), c.kind);
    } else {
      EXPECT_EQ(kinds.count("away.jpg"), 0u);
    }
  }
  (void)mine;
  // The stick taken out: its file is still listed, but not available, and
  // asking twice looks for it once.
  Execute("UPDATE T_Volume SET C_Location=2 WHERE C_VolumeSerial=9090");
  JxRemoveSimulatedVolume(other);
  InvalidateDatabaseDrive(nullptr);
  std::unique_ptr<IScanner> years(tree.m_photoYears.CreateScanner());
  std::unique_ptr<IScanner> year(Open(years.get(), "1999"));
  ASSERT_TRUE(year);
  int away = 0;
  for (IScannerResult* result = year->GetFirstResult(); result; result = year->GetNextResult()) {
    std::unique_ptr<IScannerResult> held(result);
    auto* file = dynamic_cast<CDBFileResult*>(result);
    if (!file || std::string(result->GetName()) != "away.jpg") continue;
    ++away;
    EXPECT_FALSE(file->IsAvailable());
    EXPECT_FALSE(file->IsAvailable());
    EXPECT_EQ(file->PathBuilds(), 1);
    std::string comment;
    EXPECT_TRUE(file->GetComment(&comment));
    EXPECT_EQ(comment, "Stick");
  }
  EXPECT_EQ(away, 1);
  ExplorerLocationServiceSlot().Update([&](ExplorerLocationServices& s) { s = saved; });
}

INSTANTIATE_TEST_SUITE_P(Modes, TreeLevelsTest, ::testing::Values(DbMode::Embedded), ModeName);
INSTANTIATE_TEST_SUITE_P(Modes, TempoLevelTest, ::testing::Values(DbMode::Embedded), ModeName);

}  // namespace
}  // namespace jxtest
