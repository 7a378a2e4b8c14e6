// The database search's conditions: their texts and bound values, and the
// files they find in the small catalogue.
#include "jxdba/read/CatalogueFixture.h"
#include "jxdba/read/Conditions.h"
#include "jxdba/read/DataSet.h"
#include "jxdba/read/Read.h"
#include "jxdba/schema/ColumnMask.h"
#include "jxdba/search/SearchConditions.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <variant>
#include <vector>

namespace jxtest {
namespace {

using namespace jxdba;

// Checks the search conditions at two levels. The plain tests build a condition and look only at
// its SQL text and the numbers bound to it, while the SearchFindTest cases run conditions from the
// quick and expert builders against the catalogue and compare the ids of the files found. A
// builder hands back a condition that the receiver has to release: the plain tests do so
// themselves, and Found does it for the conditions passed to it.
size_t Count(const std::string& text, const std::string& piece) {
  size_t n = 0;
  // Steps on by one character, so overlapping hits count too: " OR OR " holds " OR " twice.
  for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) ++n;
  return n;
}

std::string Text(IJXDBCondition* c) {
  std::string text;
  EXPECT_EQ(c->GetSQL(text), kJxdbOk);
  return text;
}

// Keeps the order of binding, which the cases compare. Doubles lose their fraction and bound
// strings are left out, so a text condition gives an empty list. The cast is unchecked: c must be
// a CBaseCondition.
std::vector<int64_t> Numbers(IJXDBCondition* c) {
  std::vector<int64_t> out;
  for (const SqlValue& v : static_cast<CBaseCondition*>(c)->GetSQLValues()) {
    if (const auto* i = std::get_if<int64_t>(&v)) out.push_back(*i);
    if (const auto* d = std::get_if<double>(&v)) out.push_back(static_cast<int64_t>(*d));
  }
  return out;
}

TEST(SearchConditionTest, TheQuickSearchLooksInNineColumnsForTheMediaKinds) {
  IJXDBCondition* c = BuildQuickSearchCondition("abba", 1 | 2 | 4);
  ASSERT_NE(c, nullptr);
  const std::string text = Text(c);
  // Nine comparisons need eight ORs between them, so the two counts together show that each column
  // is an alternative.
  EXPECT_EQ(Count(text, " CONTAINING "), 9u) << text;
  EXPECT_EQ(Count(text, " OR "), 8u) << text;
  EXPECT_NE(text.find("bin_and(C_MediatypeFlags,7)!=0"), std::string::npos) << text;
  EXPECT_EQ(text.find("abba"), std::string::npos) << "the text is bound";
  c->Release();
}

struct RowCase {
  const char* name;
  DBSearchRow row;
  std::vector<int64_t> numbers;  // the bound numbers, in order
  const char* piece;             // in the text
};

TEST(SearchConditionTest, RowsGiveTheirConditions) {
  // The length 1:02:03 is 3723 seconds, bound as 3723 * 10,000,000. A rating stands for a range:
  // 153 covers 153 to 203, so "equals" binds 204 and 153 joined by AND, "not equal" the same two
  // joined by OR, and "larger" starts above 203. Content rows write their flag into the text and
  // bind nothing.
  const RowCase cases[] = {
      {"length", {kSearchLength, kCmpLarger, "1:02:03", 0}, {37230000000LL}, ">"},
      {"kBit", {kSearchKBit, kCmpEquals, "128", 0}, {128000}, "C_Bitrate"},
      {"rating equals", {kSearchRating, kCmpEquals, "", 153}, {204, 153}, " AND "},
      {"rating not equal", {kSearchRating, kCmpNotEqual, "", 153}, {204, 153}, " OR "},
      {"rating larger", {kSearchRating, kCmpLarger, "", 153}, {203}, ">"},
      // A list field's "contains" is an equality: 5 does not find 15 or 25.
      {"type", {kSearchType, kCmpContains, "", 5}, {5}, "C_RefExtensionID=?"},
      {"type not", {kSearchType, kCmpNotContains, "", 5}, {5}, "C_RefExtensionID!=?"},
      {"disc type", {kSearchDiscType, kCmpContains, "", 3}, {1}, "C_Location=?"},
      {"content not", {kSearchContent, kCmpNotContains, "", 4}, {}, "bin_and(C_MediatypeFlags,4)=0"},
      {"content", {kSearchContent, kCmpContains, "", 4}, {}, "bin_and(C_MediatypeFlags,4)!=0"},
      {"dimensions", {kSearchDimensions, kCmpLarger, "800", 0}, {800, 800}, " OR "},
  };
  for (const RowCase& rc : cases) {
    SCOPED_TRACE(rc.name);
    IJXDBCondition* c = BuildRowCondition(rc.row);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(Numbers(c), rc.numbers);
    EXPECT_NE(Text(c).find(rc.piece), std::string::npos) << Text(c);
    c->Release();
  }
  // A row without a field and a length that cannot be read as a time give no condition at all.
  EXPECT_EQ(BuildRowCondition({kSearchNone, 0, "x", 0}), nullptr);
  EXPECT_EQ(BuildRowCondition({kSearchLength, 0, "soon", 0}), nullptr);
  // Rows without a condition are skipped.
  IJXDBCondition* joined = BuildExpertCondition(
      {{kSearchArtists, kCmpContains, "a", 0}, {kSearchNone, 0, "", 0}, {kSearchTitle, kCmpContains, "b", 0}}, 1);
  ASSERT_NE(joined, nullptr);
  // Two of the three rows remain, so one OR joins them.
  EXPECT_EQ(Count(Text(joined), " OR "), 1u);
  joined->Release();
}

class SearchFindTest : public CatalogueTest {};

// Takes over the caller's reference to c, so a builder's result can be passed in directly. It must
// not be null. The set folds a file that comes back in several rows into one id.
std::set<int32_t> Found(IJXDBCondition* c) {
  IJXDBRead* read = nullptr;
  EXPECT_EQ(CreateRead(c, &read), kJxdbOk);
  c->Release();
  EXPECT_EQ(read->AddColumnOfInterest(COL_FileID, 0), kJxdbOk);
  EXPECT_EQ(read->Execute(-1), kJxdbOk);
  std::set<int32_t> ids;
  IJXDBDataSet* row = nullptr;
  while (read->Fetch(&row) == kJxdbOk) {
    // An id that cannot be read stays 0 and shows up in the set as a wrong result.
    int32_t id = 0;
    row->GetFileID(id);
    ids.insert(id);
    row->Release();
  }
  read->Release();
  return ids;
}

TEST_P(SearchFindTest, ATagWithApostrophesAndDashesIsFoundLiterally) {
  // Every kind of the catalogue counts as audio here.
  Execute("UPDATE T_Extension SET C_MediatypeFlags=1");
  // Pasted into the statement, the apostrophe would end the string and the dashes would start a
  // comment; as a bound value they are just characters to look for.
  EXPECT_EQ(Found(BuildQuickSearchCondition("It's -- ;", 7)), std::set<int32_t>({2}));
  EXPECT_EQ(Found(BuildQuickSearchCondition("abba", 7)), std::set<int32_t>({1, 5}));
  EXPECT_EQ(Found(BuildExpertCondition({{kSearchArtists, kCmpEquals, "O'Brien", 0}}, 0)), std::set<int32_t>({2}));
}

TEST_P(SearchFindTest, TheQuickSearchFindsOnlyTheChosenMediaKinds) {
  // Gives each extension one flag of its own; the rest get 0, which no mask matches.
  Execute("UPDATE T_Extension SET C_MediatypeFlags = CASE WHEN C_Extension IN ('mp3', 'wav', 'ogg') THEN 1 WHEN "
          "C_Extension = 'avi' THEN 2 WHEN C_Extension = 'jpg' THEN 4 ELSE 0 END");
  // Each text is tried with its own kind and then with the other two: "abba" lies in files flagged
  // 1, and 1 & 6 is 0, so the second search finds nothing.
  const struct {
    const char* text;
    uint32_t kinds;
    std::set<int32_t> found;
  } kCases[] = {
      {"abba", 1, {1, 5}}, {"abba", 2 | 4, {}},  {"holiday", 2, {3}},
      {"holiday", 1 | 4, {}}, {"photo", 4, {4}}, {"photo", 1 | 2, {}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string(c.text) + " in kinds " + std::to_string(c.kinds));
    EXPECT_EQ(Found(BuildQuickSearchCondition(c.text, c.kinds)), c.found);
  }
}

INSTANTIATE_TEST_SUITE_P(Modes, SearchFindTest, ::testing::Values(DbMode::Embedded, DbMode::Server), ModeName);

}  // namespace
}  // namespace jxtest
