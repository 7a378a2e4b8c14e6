// The folder scanner's filter: which files and folders pass in each mode,
// and the listeners' vetoes.
#include "explorer/entries/ExplorerFileEntry.h"
#include "explorer/locations/FolderScanner.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Runs a folder scanner over a scratch folder of three files and three folders and compares the
// names that come through a filter. SetUp writes the entries, Scan hands the filter to a fresh
// scanner and gathers the names, and the tests vary the mode, the extensions and the listeners.
// Two tests also call the filter or the scanner directly.
class FolderFilterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = jxtest::ScratchDir("filter");
    for (const char* file : {"a.avi", "b.MPG", "c.wav"}) jxtest::WriteFileText(dir_ / file, "x");
    // One folder carries an extension and one a leading underscore, so the extension and prefix
    // rules can be told apart from the plain file and folder bits.
    for (const char* folder : {"Clips", "_cache", "show.avi"}) fs::create_directory(dir_ / folder);
  }
  std::set<std::string> Scan(CJXFolderScannerFilter* filter) {
    CJXWin32FolderScanner scanner;
    scanner.SetFilter(filter);
    std::set<std::string> names;
    uint32_t drives = 0;
    // The loop owns each entry through e. FindNext runs before reset deletes the old entry, and a
    // null result ends the scan, at once if FindFirst finds nothing.
    for (std::unique_ptr<CJXExplorerFileEntry> e(scanner.FindFirst(dir_.string(), &drives)); e;
         e.reset(scanner.FindNext(&drives)))
      names.insert(e->GetFileName());
    return names;
  }
  fs::path dir_;
};

struct ModeCase {
  uint32_t mode;
  std::vector<std::string> excluded;
  std::set<std::string> shown;
};

TEST_F(FolderFilterTest, EachModeShowsItsFilesAndFolders) {
  const std::vector<std::string> extensions{".AVI", ".Mpg", ""};
  const std::set<std::string> all{"a.avi", "b.MPG", "c.wav", "Clips", "_cache", "show.avi"};
  const ModeCase cases[] = {
      {3, {}, all},
      {2, {}, {"Clips", "_cache", "show.avi"}},
      {1, {}, {"a.avi", "b.MPG", "c.wav"}},
      {4, {}, {"a.avi", "b.MPG", "show.avi"}},  // a folder passes only by its extension
      {5, {}, {"a.avi", "b.MPG", "show.avi"}},  // bit 1 gives way to bit 4
      {6, {}, {"a.avi", "b.MPG", "Clips", "_cache", "show.avi"}},
      {8, {"_"}, {"Clips", "show.avi"}},
      {8 | 1, {"_"}, {"a.avi", "b.MPG", "c.wav", "Clips", "show.avi"}},
      {8, {""}, {}},  // an empty prefix refuses every folder
      {18, {}, {}},
      {16 | 1, {}, {"a.avi", "b.MPG", "c.wav"}},
  };
  for (const ModeCase& c : cases) {
    SCOPED_TRACE(c.mode);
    // A new filter for each case keeps extensions and prefixes of the case before out of the
    // result.
    CJXFolderScannerFilter filter;
    filter.SetMode(c.mode, &extensions, &c.excluded);
    EXPECT_EQ(c.shown, Scan(&filter));
  }
  EXPECT_EQ(all, Scan(nullptr)) << "no filter: everything";
}

// Four strings leave two extensions: the two spellings of .avi fall together, .Mpg is lowered, and
// the last item is not kept. Setting the mode word afterwards leaves that set alone.
TEST_F(FolderFilterTest, ExtensionsAreKeptInLowerCaseOnceEach) {
  CJXFolderScannerFilter filter;
  const std::vector<std::string> extensions{".AVI", ".avi", ".Mpg", ""};
  filter.SetMode(4, &extensions, nullptr);
  EXPECT_EQ((std::set<std::string>{".avi", ".mpg"}), filter.GetExtensions());
  filter.SetModeWord(1);
  EXPECT_EQ(1u, filter.GetModeWord());
  EXPECT_EQ(2u, filter.GetExtensions().size()) << "the word alone changes";
}

struct Veto : CJX_FolderScannerFilterListener {
  std::string refused;
  std::vector<std::string> asked;
  CJXFolderScannerFilter* again = nullptr;
  CJXExplorerFileEntry* againEntry = nullptr;
  // The name is recorded before the answer, so a refused entry counts as asked too. With again and
  // againEntry both set, the same question goes back to the filter from inside its own call.
  bool AcceptEntry(CJX_Sender*, const std::string& folder, const std::string& name) override {
    asked.push_back(name);
    folder_ = folder;
    if (again && againEntry) againResult = again->Accept(againEntry);
    return name != refused;
  }
  std::string folder_;
  bool againResult = false;
};

// Listeners are asked in the order they were added. Of six entries the first is asked about all
// and refuses c.wav, so the second hears of five and five are shown.
TEST_F(FolderFilterTest, AListenerVetoHidesExactlyThatEntryAndTheNextIsNotAsked) {
  CJXFolderScannerFilter filter;
  Veto first, second;
  first.refused = "c.wav";
  filter.AddListener(&first);
  filter.AddListener(&second);
  const std::set<std::string> shown = Scan(&filter);
  EXPECT_EQ(0u, shown.count("c.wav"));
  EXPECT_EQ(5u, shown.size());
  EXPECT_EQ(6u, first.asked.size());
  EXPECT_EQ(5u, second.asked.size()) << "not asked after the veto";
  EXPECT_EQ(std::count(second.asked.begin(), second.asked.end(), "c.wav"), 0);
  EXPECT_EQ(dir_.string(), first.folder_) << "the entry's folder without its separator";

  CJXFolderScannerFilter copy(filter);
  EXPECT_EQ(2u, copy.GetListenerCount()) << "a copy keeps the listeners";
}

TEST_F(FolderFilterTest, AFilterAskedAgainFromItsListenerLetsTheEntryPass) {
  CJXFolderScannerFilter filter;
  Veto veto;
  veto.refused = "none";
  // The pointer c owns the entry; the veto only borrows it, so c must live until Accept has
  // returned.
  std::unique_ptr<CJXExplorerFileEntry> c(CreateEntryForPath((dir_ / "c.wav").string()));
  veto.again = &filter;
  veto.againEntry = c.get();
  filter.AddListener(&veto);
  EXPECT_TRUE(filter.Accept(c.get()));
  EXPECT_TRUE(veto.againResult);
  // A count of one shows that the nested Accept answered true by itself; had it asked the veto
  // again, the two would call each other without end.
  EXPECT_EQ(1u, veto.asked.size()) << "the nested question reached no listener";
}

TEST_F(FolderFilterTest, AFolderWhoseEntriesAreAllRefusedListsNothing) {
  CJXFolderScannerFilter filter;
  const std::vector<std::string> extensions{".mov"};
  filter.SetMode(4, &extensions, nullptr);
  EXPECT_TRUE(Scan(&filter).empty());
  // This scanner gets no filter, so it answers for the folder itself, which has entries although
  // the scan above listed none.
  CJXWin32FolderScanner scanner;
  EXPECT_TRUE(scanner.FolderHasEntries(dir_.string()));
  EXPECT_FALSE(scanner.FolderHasEntries((dir_ / "missing").string()));
}

}  // namespace
