// A database search as an explorer location: the matching files the tree
// may show, at most the limit per listing, and the line describing it.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "jxdba/explorer/DBScanners.h"
#include "jxdba/explorer/DBSearchResultScanner.h"
#include "jxdba/explorer/ExplorerTreeFixture.h"

namespace jxtest {
namespace {

using namespace jxdba;

using DatabaseSearchTest = ExplorerTreeTest;

// Checks a search scanner from two sides: the files it lists for a folder condition, and the
// sentence it builds from its search settings. InFolder turns a folder and a limit into a ready
// scanner, which the listing test walks through Names or directly by GetFirstResult and
// GetNextResult. The description test needs no database, as it only sets fields and reads the text
// back.
std::unique_ptr<CDBSearchResultScanner> InFolder(const char* folder, uint32_t limit) {
  IJXDBCondition* condition = nullptr;
  EXPECT_EQ(CreateColumnCondition(&condition, COL_Directory, folder, 0, 1), kJxdbOk);
  auto scanner = std::make_unique<CDBSearchResultScanner>(condition);
  // Drops only this function's reference; the scanner goes on using the condition after the
  // return, so it must hold one of its own.
  condition->Release();
  scanner->SetResultLimit(limit);
  return scanner;
}

TEST_P(DatabaseSearchTest, AtMostTheLimitOfTheFilesTheTreeShowsAreFound) {
  struct Case {
    const char* folder;
    // Zero means no results, not an unlimited search. Of the 25 files in sea, a limit of 10 gives
    // 10 and a limit of 100 gives all 25.
    uint32_t limit;
    size_t found;
  } cases[] = {
      {"/photos/sea/", 0, 0},    {"/photos/sea/", 10, 10}, {"/photos/sea/", 100, 25},
      {"/photos/misc/", 100, 25},  // its three hidden photos are not found
      {"/special/", 100, 0},       // a folder of another type
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.folder) + " " + std::to_string(c.limit));
    auto scanner = InFolder(c.folder, c.limit);
    std::vector<std::string> names = Names(scanner.get());
    EXPECT_EQ(names.size(), c.found);
    for (const std::string& name : names) EXPECT_EQ(name.find("flag"), std::string::npos);
    // Asking again past the end must keep giving null.
    EXPECT_EQ(scanner->GetNextResult(), nullptr);
    // Each listing runs the search again.
    EXPECT_EQ(Names(scanner.get()).size(), c.found);
  }
  auto scanner = InFolder("/photos/sea/", 1);
  // The caller owns each result, hence the delete further down.
  IScannerResult* first = scanner->GetFirstResult();
  // The cast also gives null for a null result, so the assertion below catches an empty listing as
  // well as a result of another type.
  auto* file = dynamic_cast<CDBFileResult*>(first);
  ASSERT_NE(file, nullptr);
  uint64_t size = 0;
  EXPECT_TRUE(file->GetFileSize(&size));  // not read with the level: asked of the row
  EXPECT_GT(size, 0u);
  // A search hangs under no tree level, so there is nothing to go up to.
  EXPECT_EQ(scanner->CreateParentScanner(), nullptr);
  delete first;
  // A file entered later is found at the next listing.
  Enter("photos/sea/late.jpg", {}, {}, {}, 2007);
  Commit();
  auto again = InFolder("/photos/sea/", 100);
  // The 25 files from before plus the late one; the limit of 100 is high enough not to hide it.
  EXPECT_EQ(Names(again.get()).size(), 26u);
}

INSTANTIATE_TEST_SUITE_P(Modes, DatabaseSearchTest, ::testing::Values(DbMode::Embedded), ModeName);

SearchConditionRow Row(int32_t field, int32_t op, const char* value) { return SearchConditionRow{field, op, value}; }

TEST(DatabaseSearchDescription, TheSearchIsDescribedByItsTextOrItsRows) {
  struct Case {
    const char* name;
    int32_t photo;
    const char* text;
    int32_t andMode;
    // Rows with an empty value are left out together with their joining word. Cases written with
    // {} get zeroed rows with null values, which must be skipped too.
    SearchConditionRow rows[3];
    const char* described;
  } cases[] = {
      {"simple search", 1, "holiday", 1, {}, "Search for: \"holiday\""},
      {"rows 1 and 3 in OR mode",
       0,
       "",
       0,
       {Row(6274, 0, "Abba"), Row(6280, 0, ""), Row(6279, 6, "Sea")},
       "Search for: Artists equals \"Abba\" or Genres contains \"Sea\""},
      {"AND mode",
       0,
       "",
       1,
       {Row(6275, 1, "Gold"), Row(6268, 3, "2004"), Row(6280, 0, "")},
       "Search for: Albums not equal to \"Gold\" and Year of creation larger than \"2004\""},
      {"an operator without text", 0, "", 1, {Row(6274, 4, "x")}, "Search for: Artists  \"x\""},
      {"a text without media kinds counts as rows", 0, "holiday", 1, {}, "Search for: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // No condition is needed, because the scanner is never listed here.
    CDBSearchResultScanner scanner(nullptr);
    // This flag decides the form: with 1 the search text is quoted, with 0 the text is passed over
    // and the rows are described, even if that leaves only "Search for: ".
    scanner.SetMediaFlags(0, c.photo, 0);
    scanner.SetSearchText(c.text);
    scanner.SetAndMode(c.andMode);
    for (uint32_t i = 0; i < 3; ++i) scanner.SetConditionRow(i, c.rows[i]);
    // Index 3 is past the three rows, so the call must have no effect; no expected text contains
    // its value.
    scanner.SetConditionRow(3, Row(6274, 0, "ignored"));
    EXPECT_STREQ(scanner.GetDescription(), c.described);
  }
}

}  // namespace
}  // namespace jxtest
