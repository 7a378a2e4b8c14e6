// Location texts and the scanner factory: which text gets which scanner,
// what is cached under which key, and the database and online roots that the
// libraries above install.
#include "explorer/config/ExplorerConfig.h"
#include "explorer/locations/DirectoryScanner.h"
#include "explorer/locations/ExplorerLocation.h"
#include "explorer/locations/ExplorerLocationServices.h"
#include "explorer/locations/ScannerFactory.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// One row of the table below. A null lastName marks a root, which has no level to name.
struct LevelCase {
  const char* location;
  const char* normalized;
  const char* parent;
  const char* lastName;
};

TEST(ExplorerLocation, NormaliseParentAndLastLevelName) {
  const std::string db = "db::\n";
  const LevelCase cases[] = {
      {"fs::/home/a/Videos", "fs::/home/a/Videos/", "fs::/home/a", "Videos"},
      {"fs::/home/a/Videos/", "fs::/home/a/Videos/", "fs::/home/a", "Videos"},
      {"fs::/v", "fs::/v/", "fs::/", "v"},
      {"fs::/", "fs::/", "fs::\\", nullptr},
      {"db::", "db::\n", "db::", nullptr},
      {"db::\nKeywords\nHoliday", "db::\nKeywords\nHoliday\n", "db::\nKeywords", "Holiday"},
      {"oa::\nAlbum\n", "oa::\nAlbum\n", "oa::", "Album"},
      {"/plain/path", "/plain/path/", "/plain", "path"},
  };
  for (const LevelCase& c : cases) {
    SCOPED_TRACE(c.location);
    const std::string normalized = NormalizeLocation(c.location);
    EXPECT_EQ(c.normalized, normalized);
    // The parent is taken from the normalised text and usually loses its closing separator:
    // "fs::/home/a/Videos/" gives "fs::/home/a". Directly below the root the slash stays, so
    // "fs::/v/" gives "fs::/".
    EXPECT_EQ(c.parent, ParentLocation(normalized));
    // Comparing a null char pointer with a std::string is undefined, so the roots skip this check.
    if (c.lastName) {
      EXPECT_EQ(c.lastName, LastLevelName(normalized));
    }
  }
  EXPECT_EQ("", NormalizeLocation(""));
}

TEST(ExplorerLocation, LevelsAreTakenOneByOne) {
  const std::string location = "db::\nKeywords\nHoliday\n";
  std::vector<std::string> names;
  std::string name;
  // Position 5 is the first character after "db::\n". Each call hands back in next where the
  // following name starts, so the loop must copy it into position: "Keywords" is read at 5 and
  // "Holiday" at 14.
  size_t position = 5, next = 0;
  while (GetNextLocationLevel(location, position, &name, &next)) {
    names.push_back(name);
    position = next;
  }
  EXPECT_EQ((std::vector<std::string>{"Keywords", "Holiday"}), names);
  // A level counts only when a separator closes it, which is why a location has to be normalised
  // before it is walked.
  EXPECT_FALSE(GetNextLocationLevel("fs::/a", 5, &name, &next)) << "no separator follows";
}

// A database tree of the test: each level lists named children.
struct Node {
  std::string name;
  std::vector<Node> children;
  // When false, the result can be listed but its CreateScanner returns null, as for "Leaf" in the
  // tree below.
  bool opens = true;
};

class NodeScanner;
// Points into the static tree and does not own the node, so a result may be deleted freely without
// touching the tree.
class NodeResult : public IScannerResult {
 public:
  explicit NodeResult(const Node* node) : node_(node) {}
  // Defined after NodeScanner, because it constructs one and needs the complete type.
  IScanner* CreateScanner() override;
  const char* GetName() override { return node_->name.c_str(); }
  CJX_DIB* CreateImage() override { return nullptr; }

 private:
  const Node* node_;
};

// Raised by the constructor and lowered by the destructor of NodeScanner, so a test can tell which
// scanners are still alive by comparing with an earlier reading.
int g_liveScanners = 0;

class NodeScanner : public IScanner {
 public:
  explicit NodeScanner(const Node* node) : node_(node) { ++g_liveScanners; }
  ~NodeScanner() override { --g_liveScanners; }
  // Rewinds first, so a scanner that was already read to its end can be listed again.
  IScannerResult* GetFirstResult() override {
    next_ = 0;
    return GetNextResult();
  }
  IScannerResult* GetNextResult() override {
    if (next_ >= node_->children.size()) return nullptr;
    // Each result is a new object that the caller must delete; null marks the end of the children.
    return new NodeResult(&node_->children[next_++]);
  }
  IScanner* CreateParentScanner() override { return nullptr; }
  // Public so that NodeOf can tell which node a scanner stands for.
  const Node* node_;

 private:
  size_t next_ = 0;
};

IScanner* NodeResult::CreateScanner() { return node_->opens ? new NodeScanner(node_) : nullptr; }

// Built once and kept until the program ends, since scanners and results hold bare pointers to its
// nodes.
const Node& Tree() {
  static const Node tree{"root",
                         {{"Keywords", {{"Holiday", {}}, {"Beach", {}}}},
                          {"People", {{"Anna", {}}}},
                          {"Leaf", {}, false}}};
  return tree;
}

IScanner* MakeTreeRoot() { return new NodeScanner(&Tree()); }

// The location services are shared by the whole process, so the fixture saves them before each
// test and puts them back after it; otherwise an installed tree would leak into later tests.
class ScannerFactoryTest : public ::testing::Test {
 protected:
  void SetUp() override { saved_ = ExplorerLocationServiceSlot().Get(); }
  void TearDown() override { ExplorerLocationServiceSlot().Exchange(saved_); }
  void InstallTree() {
    ExplorerLocationServices services;
    services.createDatabaseRootScanner = &MakeTreeRoot;
    // Both roots use the same tree, yet every call makes a new scanner, so the two roots differ as
    // objects.
    services.createAlbumRootScanner = &MakeTreeRoot;
    ExplorerLocationServiceSlot().Exchange(services);
  }
  // Gives null for a null scanner as well as for one of another type.
  static const Node* NodeOf(IScanner* scanner) {
    auto* node = dynamic_cast<NodeScanner*>(scanner);
    return node ? node->node_ : nullptr;
  }
  ExplorerLocationServices saved_;
  CJXExplorerConfig config_;
};

TEST_F(ScannerFactoryTest, FileSystemLocationsAreCachedByTheirOwnText) {
  CJXExplorerScannerFactory factory(nullptr);
  IScanner* drives = factory.GetScanner("fs::");
  ASSERT_NE(nullptr, drives);
  EXPECT_EQ(drives, factory.GetScanner("fs::")) << "asked twice: one object";
  EXPECT_EQ("\\", dynamic_cast<Win32DirectoryScanner*>(drives)->GetFolder()) << "the drive list";

  // The text is the cache key as it was asked for, without being normalised first, while the
  // folder inside the scanner does get its closing slash.
  IScanner* bare = factory.GetScanner("fs::/v");
  IScanner* slash = factory.GetScanner("fs::/v/");
  ASSERT_NE(nullptr, bare);
  ASSERT_NE(nullptr, slash);
  EXPECT_NE(bare, slash) << "two keys, two scanners";
  EXPECT_EQ("/v/", dynamic_cast<Win32DirectoryScanner*>(bare)->GetFolder());
  EXPECT_EQ("/v/", dynamic_cast<Win32DirectoryScanner*>(slash)->GetFolder());

  // The scheme must stand at the very start, in lower case and with both colons; a plain path
  // without a scheme is refused too.
  for (const char* refused : {"FS::/", "xfs::/", "", "fs:", "/home"}) EXPECT_EQ(nullptr, factory.GetScanner(refused)) << refused;
}

TEST_F(ScannerFactoryTest, ATextTooLongOrWithAZeroIsRefusedWhole) {
  CJXExplorerScannerFactory factory(nullptr);
  // "fs::/" takes 5 characters, so the whole text is exactly kMaxLocationLength long and one more
  // "a" goes over the limit.
  const std::string longest = "fs::/" + std::string(kMaxLocationLength - 5, 'a');
  EXPECT_NE(nullptr, factory.GetScanner(longest));
  EXPECT_EQ(nullptr, factory.GetScanner(longest + "a")) << "not cut to the limit";
  // The explicit length 13 keeps the zero and what follows it: 8 for "fs::/tmp", 1 for the zero, 4
  // for "/etc". Without it the string would end at the zero.
  const std::string withZero("fs::/tmp\0/etc", 13);
  EXPECT_EQ(nullptr, factory.GetScanner(withZero));
  EXPECT_NE(nullptr, factory.GetScanner("fs::/tmp")) << "the text before the zero is a location of its own";
}

TEST_F(ScannerFactoryTest, TreeRootsComeFromTheOwnerAndAreNullWithoutThem) {
  {
    CJXExplorerScannerFactory noOwner(nullptr);
    InstallTree();
    // The tree is installed at this point, so the null is due to the missing owner alone.
    EXPECT_EQ(nullptr, noOwner.GetScanner("db::")) << "no owner, no root";
  }
  ExplorerLocationServiceSlot().Exchange(ExplorerLocationServices{});
  CJXExplorerScannerFactory factory(&config_);
  // These two nulls must not be cached: the same factory is asked again after InstallTree and has
  // to find the root then.
  EXPECT_EQ(nullptr, factory.GetScanner("db::")) << "nothing installed";
  EXPECT_EQ(nullptr, factory.GetScanner("oa::\n"));
  InstallTree();
  IScanner* root = factory.GetScanner("db::");
  ASSERT_NE(nullptr, root) << "the uncached null was asked again";
  EXPECT_EQ(root, factory.GetScanner("db::\n")) << "\"db::\" is normalised to the root's key";
  EXPECT_NE(root, factory.GetScanner("oa::")) << "the album has a root of its own";
}

TEST_F(ScannerFactoryTest, DeepLevelsFromACachedParentIgnoreCaseAndWalksFromTheRootDoNot) {
  InstallTree();
  // The factory is new, so no parent is cached and the first request has to walk from the root.
  CJXExplorerScannerFactory factory(&config_);
  // A walk from the root compares exactly.
  EXPECT_EQ(nullptr, factory.GetScanner("db::\nkeywords\nholiday\n"));
  IScanner* holiday = factory.GetScanner("db::\nKeywords\nHoliday\n");
  ASSERT_NE(nullptr, holiday);
  EXPECT_EQ("Holiday", NodeOf(holiday)->name);
  // With the parent cached, one level is sought without regard to case.
  IScanner* keywords = factory.GetScanner("db::\nKeywords");
  ASSERT_NE(nullptr, keywords);
  // "BEACH" is not in the tree under that spelling; it is found because the request starts from
  // the cached "Keywords" scanner.
  IScanner* beach = factory.GetScanner("db::\nKeywords\nBEACH\n");
  ASSERT_NE(nullptr, beach);
  EXPECT_EQ("Beach", NodeOf(beach)->name);
  // Unlike file system texts, tree texts are normalised before the lookup, so leaving off the
  // closing newline reaches the same cached scanner.
  EXPECT_EQ(beach, factory.GetScanner("db::\nKeywords\nBEACH"));
  // A level no result carries is skipped: "Nowhere" is passed over and
  // "Anna" found among the people.
  IScanner* anna = factory.GetScanner("db::\nPeople\nNowhere\nAnna\n");
  ASSERT_NE(nullptr, anna);
  EXPECT_EQ("Anna", NodeOf(anna)->name);
  // A found leaf that opens nothing is remembered as null.
  EXPECT_EQ(nullptr, factory.GetScanner("db::\nLeaf\n"));
  EXPECT_EQ(nullptr, factory.GetScanner("db::\nLeaf"));
}

TEST_F(ScannerFactoryTest, TheFactoryDeletesItsScannersAndTheCallersKeepTheirOwn) {
  InstallTree();
  const int before = g_liveScanners;
  IScanner* made = nullptr;
  {
    CJXExplorerScannerFactory factory(&config_);
    IScanner* keywords = factory.GetScanner("db::\nKeywords\n");
    ASSERT_NE(nullptr, keywords);
    std::unique_ptr<IScannerResult> first(keywords->GetFirstResult());
    // A scanner made straight from a result never passes through the factory, so the test owns it
    // and deletes it below.
    made = first->CreateScanner();
    // The cached Keywords scanner and made are both alive here, which is at least two more than
    // before.
    EXPECT_GT(g_liveScanners, before + 1);
  }
  EXPECT_EQ(before + 1, g_liveScanners) << "only the caller's own scanner is left";
  delete made;
  EXPECT_EQ(before, g_liveScanners);
}

}  // namespace
