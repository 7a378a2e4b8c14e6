// The file search over a folder tree made by the test, with a simulated CD
// volume inside it.
#include "jxdba/search/FileSearch.h"
#include "platform/win/Volumes.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include <unistd.h>

namespace jxtest {
namespace {

using jxdba::CFileSearch;

class FileSearchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A tree of its own: the tests may run side by side.
    m_root = (HomeDir() / ("file-search-" + std::to_string(::getpid()))).string() + "/";
    std::filesystem::remove_all(m_root);
    Make("music/abba/song one.mp3", 3000);
    Make("music/Other.WAV", 500);
    Make("photos/x.jpg.bak", 10);
    Make("disc/track.mp3", 4000);
    JxSimulatedVolume cd;
    cd.root = m_root + "disc";
    cd.driveType = DRIVE_CDROM;
    cd.serial = 99;
    cd.label = "Disc";
    JxAddSimulatedVolume(cd);
  }
  void TearDown() override {
    JxRemoveSimulatedVolume(m_root + "disc");
    std::filesystem::remove_all(m_root);
  }
  void Make(const std::string& relative, size_t bytes) {
    std::filesystem::path path = m_root + relative;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path) << std::string(bytes, 'x');
  }
  std::set<std::string> Run(CFileSearch& search) {
    std::set<std::string> found;
    search.SetStartFolder(m_root);
    search.SetFileCallback([&](const std::string& path) { found.insert(path.substr(m_root.size())); });
    const int count = search.Search();
    EXPECT_EQ(count, static_cast<int>(found.size()));
    return found;
  }
  std::string m_root;
};

TEST_F(FileSearchTest, KeywordsAreFoundAnywhereInThePath) {
  CFileSearch search;
  search.SetPattern("  abba   one ");
  EXPECT_EQ(Run(search), std::set<std::string>({"music/abba/song one.mp3"}));
  EXPECT_EQ(search.Keywords().size(), 2u);
  // In order, "*" for anything: ".jpg" also inside "x.jpg.bak".
  search.keywordMode = 0;
  search.SetPattern("*.jpg");
  EXPECT_EQ(Run(search), std::set<std::string>({"photos/x.jpg.bak"}));
  search.SetPattern("one*abba");
  EXPECT_TRUE(Run(search).empty());
  // Without case by default; with case "other" is not "Other".
  search.keywordMode = 1;
  search.SetPattern("other");
  EXPECT_EQ(Run(search).size(), 1u);
  search.caseSensitive = 1;
  EXPECT_TRUE(Run(search).empty());
  // A pattern of blanks only finds nothing and touches nothing.
  search.SetPattern("   ");
  EXPECT_EQ(search.Search(), 0);
}

TEST_F(FileSearchTest, AnyNumberOfKeywordsMustAllOccur) {
  CFileSearch search;
  // Pairs of letters that the home folder's random name cannot all hold.
  search.SetPattern("mu us si ic ab bb ba so ng ne mp p3");
  EXPECT_EQ(Run(search), std::set<std::string>({"music/abba/song one.mp3"}));
  EXPECT_EQ(search.Keywords().size(), 12u);
  // The thirteenth counts too ("#" lies in no path here, the home folder's
  // random name included).
  search.SetPattern("mu us si ic ab bb ba so ng ne mp p3 #");
  EXPECT_TRUE(Run(search).empty());
}

TEST_F(FileSearchTest, SizesExtensionsAndSubfoldersFilter) {
  CFileSearch search;
  search.SetPattern("/");
  EXPECT_EQ(Run(search).size(), 4u);  // the simulated CD's folder is walked like any other
  search.SetExtensions(".MP3 .wav");
  EXPECT_EQ(Run(search), std::set<std::string>({"music/abba/song one.mp3", "music/Other.WAV", "disc/track.mp3"}));
  search.SetMinSizeKB(2);
  EXPECT_EQ(Run(search), std::set<std::string>({"music/abba/song one.mp3", "disc/track.mp3"}));
  EXPECT_EQ(search.GetMaxSizeKB(), -1.0);
  search.SetMaxSizeKB(3);
  EXPECT_EQ(Run(search), std::set<std::string>({"music/abba/song one.mp3"}));
  int folders = 0;
  search.SetFolderCallback([&](const std::string& pattern, int) {
    ++folders;
    EXPECT_EQ(pattern.substr(pattern.size() - 3), "*.*");
  });
  search.recurse = 0;
  EXPECT_TRUE(Run(search).empty());
  EXPECT_EQ(folders, 1);
}

// Every drive searched, with the drives' roots nested as they are here: the
// test's folder (on the fixed disk) holding a simulated CD and network share.
class NestedDrivesSearch : public CFileSearch {
 public:
  std::vector<std::string> roots;

 protected:
  std::vector<std::string> DriveRoots() const override { return roots; }
};

TEST_F(FileSearchTest, EveryDriveIsWalkedOnceAndNetworkDrivesNotAtAll) {
  Make("net/shared.mp3", 100);
  JxSimulatedVolume net;
  net.root = m_root + "net";
  net.driveType = DRIVE_REMOTE;
  net.label = "Share";
  JxAddSimulatedVolume(net);
  const std::string root = std::filesystem::canonical(m_root).string() + "/";
  NestedDrivesSearch search;
  search.roots = {root, root + "disc/", root + "net/"};
  search.SetPattern(".mp3");
  std::multiset<std::string> found;
  search.SetFileCallback([&](const std::string& path) { found.insert(path.substr(root.size())); });
  EXPECT_EQ(search.Search(), 2);
  EXPECT_EQ(found, (std::multiset<std::string>{"music/abba/song one.mp3", "disc/track.mp3"}));
  // Network drives included: the share is walked once too.
  found.clear();
  search.excludedDriveTypes = 0;
  EXPECT_EQ(search.Search(), 3);
  EXPECT_EQ(found.count("net/shared.mp3"), 1u);
  EXPECT_EQ(found.count("disc/track.mp3"), 1u);
  JxRemoveSimulatedVolume(m_root + "net");
}

TEST_F(FileSearchTest, LinksCountAsWhatTheyLeadToWithAndWithoutFilters) {
  std::filesystem::create_directory_symlink(m_root + "music/abba", m_root + "linked folder");
  std::filesystem::create_symlink(m_root + "disc/track.mp3", m_root + "linked.mp3");
  std::filesystem::create_symlink(m_root + "gone.mp3", m_root + "broken.mp3");
  CFileSearch search;
  search.SetPattern("linked");
  // Names only: the broken link is a file without a size.
  EXPECT_EQ(Run(search), std::set<std::string>({"linked folder/song one.mp3", "linked.mp3"}));
  search.SetMinSizeKB(2);  // with file facts
  EXPECT_EQ(Run(search), std::set<std::string>({"linked folder/song one.mp3", "linked.mp3"}));
  search.SetPattern("broken");
  search.SetMinSizeKB(0);
  EXPECT_EQ(Run(search), std::set<std::string>({"broken.mp3"}));
}

}  // namespace
}  // namespace jxtest
