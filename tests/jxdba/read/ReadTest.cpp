// The read statement and its conditions against a filled catalogue: each
// statement's text as the schema's conventions write it, its rows, and the
// same statement (its values written in as literals) run through the engine's
// own script tool, which must give the same rows.
#include "jxdba/read/CatalogueFixture.h"
#include "jxdba/read/Conditions.h"
#include "jxdba/read/DataSet.h"
#include "jxdba/read/Read.h"
#include "jxdba/read/SqlValues.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <sstream>

namespace jxtest {
namespace {

using namespace jxdba;

using ReadTest = CatalogueTest;

// The spaces at both ends are part of the statement texts compared below.
const std::string C = " COLLATE JX_UTF8_FS_NOCASE ";

IJXDBCondition* Column(const CJXDBCol& mask, const std::string& value, int op, int caseFlag) {
  IJXDBCondition* made = nullptr;
  EXPECT_EQ(CreateColumnCondition(&made, mask, value, op, caseFlag), kJxdbOk);
  return made;
}

// Takes over both conditions: they are released here, so the combination must hold what it needs
// and the caller releases only the result.
IJXDBCondition* Combined(IJXDBCondition* a, IJXDBCondition* b, int op) {
  IJXDBCondition* made = nullptr;
  EXPECT_EQ(CombineConditions(&made, a, b, op), kJxdbOk);
  a->Release();
  b->Release();
  return made;
}

// The condition is a factory, not a pointer, so that each object is made when its case runs and
// the loop owns the one reference. A null result means a read without a condition.
struct ReadCase {
  const char* name;
  std::function<IJXDBCondition*()> condition;
  CJXDBCol columns;
  std::string text;  // empty: not pinned
  std::set<int64_t> files;
};

// Reads to the end and releases each row. The set drops order and duplicates, so a case compares
// only which files were found; the file id must be among the read's columns.
std::set<int64_t> RunRead(IJXDBRead* read) {
  std::set<int64_t> ids;
  IJXDBDataSet* row = nullptr;
  while (read->Fetch(&row) == kJxdbOk) {
    int32_t id = 0;
    EXPECT_EQ(row->GetFileID(id), kJxdbOk);
    ids.insert(id);
    row->Release();
  }
  return ids;
}

// The ids each "CASE<n>" section of the script tool's output lists.
std::map<int, std::set<int64_t>> Sections(const std::string& output) {
  // For example, a line "CASE3" opens section 3, and a later line "2  song.mp3" adds 2 to it. Only
  // the first word counts, so the file id has to be the first column selected.
  std::map<int, std::set<int64_t>> sections;
  std::istringstream in(output);
  std::string line;
  int current = -1;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::string word;
    if (!(words >> word)) continue;
    if (word.rfind("CASE", 0) == 0) {
      current = std::stoi(word.substr(4));
      // Creates the section even when no row follows, so an empty result is still listed.
      sections[current];
    } else if (current >= 0 && word.find_first_not_of("0123456789") == std::string::npos) {
      sections[current].insert(std::stoll(word));
    }
  }
  return sections;
}

TEST_P(ReadTest, StatementsHaveTheirTextsAndTheRowsTheScriptToolFinds) {
  // File 3 is the only one assigned, so the category cases below must find exactly {3}.
  const std::string category = Query("INSERT INTO T_Category (C_Category) VALUES ('Holidays') RETURNING C_CategoryID");
  Execute("INSERT INTO T_CatAssign (C_RefCategoryID, C_RefFileID) VALUES (" + category + ", 3)");
  const int32_t categoryId = std::stoi(category);
  const std::string search = std::string("o'brien; --");
  // Only the date is filled in. The case that uses it passes 3 as its last argument, which widens
  // the day to its whole year: 15 June 2005 also finds file 2, dated 1 January 2005.
  SYSTEMTIME june{};
  june.wYear = 2005;
  june.wMonth = 6;
  june.wDay = 15;
  // A case's position is its section number in the script, and the loops below treat position 9
  // and the last one specially, so a case added before them shifts what is left out. In "path
  // larger" the folder is compared before the name: "/photo.jpg" lies in "/", which sorts before
  // "/music/", so file 4 is not found although its whole path would sort after "/music/p.mp3".
  const std::vector<ReadCase> cases = {
      {"no condition, file id and name", [] { return nullptr; }, COL_FileID | COL_Filename,
       "SELECT C_FileID,C_Filename FROM  T_Files  LEFT JOIN T_Filename ON T_Filename.C_FilenameID=C_RefFilenameID ;",
       {1, 2, 3, 4, 5, 6}},
      {"artist containing, any case", [] { return Column(COL_Artist, "abB", 6, 0); }, COL_FileID,
       "SELECT C_FileID FROM  T_Files  WHERE (C_RefArtistID IN (SELECT C_ArtistID FROM T_Artist WHERE UPPER(C_Artist " +
           C + ") CONTAINING UPPER(CAST(? AS VARCHAR(1024)) " + C + ")));",
       {1, 5}},
      {"artist equal, exact case", [] { return Column(COL_Artist, "O'Brien", 0, 1); }, COL_FileID,
       "SELECT C_FileID FROM  T_Files  WHERE (C_RefArtistID = (SELECT C_ArtistID FROM T_Artist WHERE (C_Artist)=?));",
       {2}},
      {"artist is null",
       [] {
         IJXDBCondition* c = nullptr;
         // The cast picks the text overload. A null text with operator 0 becomes IS null instead
         // of a comparison, which finds files 3, 4 and 6.
         EXPECT_EQ(CreateColumnCondition(&c, COL_Artist, static_cast<const char*>(nullptr), 0, 1), kJxdbOk);
         return c;
       },
       COL_FileID, "SELECT C_FileID FROM  T_Files  WHERE (C_RefArtistID  IS  null);", {3, 4, 6}},
      {"path containing a hostile text", [&] { return Column(COL_FileLocation, search, 6, 0); }, COL_FileID,
       "SELECT C_FileID FROM  T_Files  WHERE (C_RefDirectoryID IN (SELECT C_DirectoryID FROM T_Directory WHERE "
       "C_Directory CONTAINING ?) OR C_RefFilenameID IN (SELECT C_FilenameID FROM T_Filename WHERE C_Filename "
       "CONTAINING ?));",
       {2}},
      {"path equal", [] { return Column(COL_FileLocation, "/music/song.mp3", 0, 0); }, COL_FileID, "", {1}},
      {"path starting", [] { return Column(COL_FileLocation, "/music/x", 8, 0); }, COL_FileID, "", {1, 2, 6}},
      {"path not starting", [] { return Column(COL_FileLocation, "/music/x", 9, 0); }, COL_FileID, "",
       {1, 2, 3, 4, 5, 6}},
      {"path larger", [] { return Column(COL_FileLocation, "/music/p.mp3", 3, 0); }, COL_FileID, "", {1, 5}},
      {"title with a zero byte", [] { return Column(COL_Title, std::string("a\0b", 3), 0, 1); }, COL_FileID, "", {6}},
      {"title with apostrophes, dashes and a semicolon", [] { return Column(COL_Title, "it's -- ;", 0, 0); },
       COL_FileID, "", {2}},
      {"year 2004",
       [] {
         IJXDBCondition* c = nullptr;
         // The year becomes a half-open range on the media time. File 1, at 23:59:59 on 31
         // December 2004, is inside; file 2, at the start of 2005, is not; file 4 has no time and
         // fails both comparisons.
         EXPECT_EQ(CreateColumnCondition(&c, COL_Year, "2004", 0, 1), kJxdbOk);
         return c;
       },
       COL_FileID, "SELECT C_FileID FROM  T_Files  WHERE (C_MediaCreationTm>=? AND C_MediaCreationTm<?);", {1}},
      {"media time in the year of a day",
       [&] {
         IJXDBCondition* c = nullptr;
         EXPECT_EQ(CreateColumnCondition(&c, COL_MediaCreationTm, &june, 0, 3), kJxdbOk);
         return c;
       },
       COL_FileID, "", {2, 3}},
      {"64-bit size", [] {
         IJXDBCondition* c = nullptr;
         // The value does not fit in 32 bits, so the type in front of the braces matters: it
         // selects the 64-bit overload.
         EXPECT_EQ(CreateColumnCondition(&c, COL_Filesize, int64_t{5000000000LL}, 5), kJxdbOk);
         return c;
       },
       COL_FileID, "SELECT C_FileID FROM  T_Files  WHERE (C_Filesize>=?);", {3}},
      {"flags all set", [] {
         IJXDBCondition* c = nullptr;
         // On a flags column operator 6 asks for all the given bits, where on text it means
         // containing. File 2 has 8 and matches; file 4 has 2, and 2 and 8 share no bit.
         EXPECT_EQ(CreateColumnCondition(&c, COL_FileFlags, int32_t{8}, 6), kJxdbOk);
         return c;
       },
       COL_FileID, "SELECT C_FileID FROM  T_Files  WHERE (bin_and(C_FileFlags,?)=?);", {2}},
      {"whole tempo", [] {
         IJXDBCondition* c = nullptr;
         // The stored tempo is 120.2; this column compares whole numbers, so 120 finds it. Only
         // file 1 has a stream row.
         EXPECT_EQ(CreateColumnCondition(&c, COL_TempoInt, int32_t{120}, 0), kJxdbOk);
         return c;
       },
       COL_FileID, "", {1}},
      {"picture width as text", [] { return Column(COL_HRes, "640", 0, 1); }, COL_FileID, "", {4}},
      {"volume name", [] { return Column(COL_VolumeName, "Stick", 0, 1); }, COL_FileID, "", {3}},
      {"title or size (OR)",
       [] {
         IJXDBCondition* size = nullptr;
         // Sizes below 1500 are those of files 1, 4 and 6; the title adds file 3. The 1 passed to
         // Combined makes it an OR.
         EXPECT_EQ(CreateColumnCondition(&size, COL_Filesize, int64_t{1500}, 4), kJxdbOk);
         return Combined(Column(COL_Title, "Holiday", 0, 1), size, 1);
       },
       COL_FileID, "", {1, 3, 4, 6}},
      {"visible files",
       [] {
         IJXDBCondition* c = nullptr;
         // Files 2 and 4 drop out because of their flags, 8 and 2. Both bits lie in the mask 11
         // that the visibility test further down pins.
         EXPECT_EQ(CreateVisibilityCondition(&c, 1, 1, 0), kJxdbOk);
         return c;
       },
       COL_FileID, "", {1, 3, 5, 6}},
      {"fixed disks", [] {
         IJXDBCondition* c = nullptr;
         // A location condition turns the joins round: the statement starts from T_Volume and
         // reaches the files through their folders, as the text below shows.
         EXPECT_EQ(CreateLocationCondition(&c, 0, 1), kJxdbOk);
         return c;
       },
       COL_FileID,
       "SELECT C_FileID FROM  T_Volume JOIN T_Directory ON (C_RefVolumeID=C_VolumeID AND "
       "bin_and(C_DirectoryType,'0')=C_DirectoryType) LEFT JOIN T_Files ON C_RefDirectoryID=C_DirectoryID  WHERE "
       "C_Location=1;",
       {1, 2, 6}},
      {"every local and network volume", [] {
         IJXDBCondition* c = nullptr;
         EXPECT_EQ(CreateLocationCondition(&c, 0, 3), kJxdbOk);
         return c;
       },
       COL_FileID, "", {1, 2, 3, 4, 5, 6}},
      {"category first, then a title",
       [&] {
         IJXDBCondition* c = nullptr;
         EXPECT_EQ(CreateCategoryCondition(&c, categoryId, 0), kJxdbOk);
         // With the category first, the statement starts from T_CatAssign instead of T_Files, and
         // the title follows as a further AND. Case is ignored, so "holiday" finds "Holiday".
         return Combined(c, Column(COL_Title, "holiday", 0, 0), 0);
       },
       COL_FileID,
       "SELECT C_FileID FROM T_CatAssign INNER JOIN T_Files ON T_CatAssign.C_RefFileID=C_FileID WHERE  "
       "T_CatAssign.C_RefCategoryID=" + category + " AND  (UPPER(C_Title " + C + ")=UPPER(CAST(? AS VARCHAR(1024)) " + C + "));",
       {3}},
      {"category with its sub-categories", [&] {
         IJXDBCondition* c = nullptr;
         // The last argument includes sub-categories. The category has none here, so the result
         // equals that of the category alone.
         EXPECT_EQ(CreateCategoryCondition(&c, categoryId, 1), kJxdbOk);
         return c;
       },
       COL_FileID, "", {3}},
      {"three extensions through one view",
       [] {
         IJXDBCondition *a = nullptr, *b = nullptr, *c = nullptr;
         CreateExtensionCondition(&a, "mp3");
         CreateExtensionCondition(&b, "wav");
         CreateExtensionCondition(&c, "ogg");
         // Extension conditions are gathered into one list, so the result is the union of mp3 (1,
         // 2), wav (5) and ogg (6), although the inner pair is combined with 0 and the outer with
         // 1.
         return Combined(Combined(a, b, 0), c, 1);
       },
       COL_FileID, "", {1, 2, 5, 6}},
  };
  std::ostringstream script;
  std::vector<std::set<int64_t>> found;
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].name);
    IJXDBCondition* condition = cases[i].condition();
    IJXDBRead* read = nullptr;
    ASSERT_EQ(CreateRead(condition, &read), kJxdbOk);
    // Released before Execute runs, so the read must not rely on the test's reference.
    if (condition) condition->Release();
    ASSERT_EQ(read->AddColumnOfInterest(cases[i].columns, 0), kJxdbOk);
    ASSERT_EQ(read->Execute(-1), kJxdbOk) << Access().LastError();
    auto* plain = static_cast<CRead*>(read);
    if (!cases[i].text.empty()) EXPECT_EQ(plain->LastText(), cases[i].text);
    if (std::string(cases[i].name) == "three extensions through one view") {
      // Only the start of the view's name is compared; the rest is left open, which is why this
      // case pins no full text.
      EXPECT_NE(plain->LastText().find("EXISTS (SELECT * FROM DYN_VIEW_"), std::string::npos) << plain->LastText();
    }
    // Pushed for every case, also those the script leaves out, so that found[i] keeps matching
    // cases[i].
    found.push_back(RunRead(read));
    EXPECT_EQ(found.back(), cases[i].files);
    // The zero byte cannot be written as a literal: that case is left out.
    if (i != 9) {
      // RDB$DATABASE is Firebird's system table with a single row, so the heading is printed once.
      // The statement that follows is the one just run, its placeholders replaced by the values.
      script << "SELECT 'CASE" << i << "' FROM RDB$DATABASE;\n"
             << InlineValues(plain->LastText(), plain->LastValues()) << "\n";
    }
    read->Release();
  }
  // The script runs once, after all reads are released; by then the view of the last case no
  // longer exists.
  std::map<int, std::set<int64_t>> oracle = Sections(Isql(script.str()));
  for (size_t i = 0; i < cases.size(); ++i) {
    // The extensions' view went with its read.
    if (i == 9 || i + 1 == cases.size()) continue;
    // A section that is missing reads as an empty set. Every case expects at least one file, so a
    // statement the script tool refused shows up as a difference.
    EXPECT_EQ(oracle[static_cast<int>(i)], found[i]) << cases[i].name;
  }
}

TEST_P(ReadTest, ValueChecksRefuseWhatCannotBeWritten) {
  IJXDBCondition* c = nullptr;
  // The track number does not take a value beyond 32 bits: it is refused, not cut, and the output
  // pointer stays null. The same overload accepts 5000.
  EXPECT_EQ(CreateColumnCondition(&c, COL_TrackNr, int64_t{5000000000LL}, 0), kJxdbInvalidArgument);
  EXPECT_EQ(c, nullptr);
  ASSERT_EQ(CreateColumnCondition(&c, COL_TrackNr, int64_t{5000}, 0), kJxdbOk);
  c->Release();
  SYSTEMTIME day{};
  day.wYear = 2004;
  day.wMonth = 3;
  day.wDay = 1;
  // The whole-year comparison that works for the media time above is refused for this column.
  EXPECT_EQ(CreateColumnCondition(&c, COL_CreationTime, &day, 0, 3), kJxdbFailed);
  // A null text makes sense only as a test for null; with containing it is an invalid argument.
  EXPECT_EQ(CreateColumnCondition(&c, COL_Title, static_cast<const char*>(nullptr), 6, 0), kJxdbInvalidArgument);
  EXPECT_EQ(CreateColumnCondition(&c, COL_FileLocation, "/a", 11, 0), kJxdbNotSupported);
  EXPECT_EQ(CreateColumnCondition(&c, COL_Drive, "x", 0, 0), kJxdbNotSupported);
  // A literal is never cut: a text too long for one is refused whole.
  EXPECT_THROW(SqlValueLiteral(std::string(kMaxLiteralBytes + 1, 'a')), CIBPPExtensionException);
  EXPECT_EQ(SqlValueLiteral(std::string("it's")), "'it''s'");
  // Values are used up in order, and only by placeholders outside quotes: the first ? takes the
  // text, the quoted '?' stays as it is, and the last takes 3.
  EXPECT_EQ(InlineValues("C_Title=? AND bin_and(C_DirectoryType,'?')=?", {std::string("a'"), int64_t{3}}),
            "C_Title='a''' AND bin_and(C_DirectoryType,'?')=3");
}

TEST_P(ReadTest, VisibilityWithoutAUserKeepsOnlyFilesOfNoUser) {
  // The user cannot be entered: the condition falls back to files of no user.
  Execute("CREATE EXCEPTION E_TEST_NO_USER 'no user'");
  // The trigger makes every insert into T_User fail, so no user row can be created. The exception
  // has to exist before the trigger can name it.
  Execute("CREATE TRIGGER TEST_NO_USER FOR T_User BEFORE INSERT AS BEGIN EXCEPTION E_TEST_NO_USER; END");
  IJXDBCondition* c = nullptr;
  ASSERT_EQ(CreateVisibilityCondition(&c, 1, 1, 0), kJxdbOk);
  std::string text;
  c->GetSQL(text);
  // The mask 11 is 8 + 2 + 1: a file with any of these flags is hidden.
  EXPECT_EQ(text, "( C_RefUserID IS NULL AND bin_and(C_FileFlags,11)=0)");
  c->Release();
  ASSERT_EQ(CreateVisibilityCondition(&c, 0, 0, 1), kJxdbOk);
  c->GetSQL(text);
  // With nothing to restrict, the condition is still a valid expression that is true for every
  // row, so it can stand in a WHERE clause or be combined.
  EXPECT_EQ(text, "(1=1)");
  c->Release();
}

TEST_P(ReadTest, CountsAndDistinctReads) {
  IJXDBRead* read = nullptr;
  ASSERT_EQ(CreateRead(nullptr, &read), kJxdbOk);
  int32_t count = 0;
  ASSERT_EQ(read->GetCount(&count), kJxdbOk);
  EXPECT_EQ(count, 6);
  ASSERT_EQ(read->AddColumnOfInterest(COL_Artist, 1), kJxdbOk);
  ASSERT_EQ(read->GetCount(&count), kJxdbOk);
  // The missing artist counts as a value of its own. COUNT(DISTINCT C_Artist) would skip nulls and
  // give 2.
  EXPECT_EQ(count, 3);  // Abba, O'Brien and none
  // The refused column must leave no trace: the text pinned below has only the artist and its
  // join.
  EXPECT_EQ(read->AddColumnOfInterest(COL_Category, 0), kJxdbFailed);
  ASSERT_EQ(read->Execute(-1), kJxdbOk);
  EXPECT_EQ(static_cast<CRead*>(read)->LastText(),
            "SELECT  DISTINCT C_Artist FROM  T_Files  LEFT JOIN T_Artist ON T_Artist.C_ArtistID=C_RefArtistID ;");
  read->Release();
  // The volume's name brings the folder with it: its join comes first.
  ASSERT_EQ(CreateRead(nullptr, &read), kJxdbOk);
  ASSERT_EQ(read->AddColumnOfInterest(COL_VolumeName, 0), kJxdbOk);
  IJXDBDataSet* row = nullptr;
  ASSERT_EQ(read->ExecuteAndFetch(&row, 0), kJxdbOk);
  EXPECT_EQ(static_cast<CRead*>(read)->LastText(),
            "SELECT C_Directory,C_VolumeName FROM  T_Files  LEFT JOIN T_Directory ON "
            "T_Directory.C_DirectoryID=C_RefDirectoryID  LEFT JOIN T_Volume ON T_Volume.C_VolumeID=C_RefVolumeID ;");
  row->Release();
  read->Release();
  ASSERT_EQ(CreateRead(nullptr, &read), kJxdbOk);
  ASSERT_EQ(read->AddColumnOfInterest(COL_Filesize, 0), kJxdbOk);
  // The 1 asks for sums instead of rows: the single row holds the total of all six sizes,
  // 5002005310, which needs 64 bits.
  ASSERT_EQ(read->ExecuteAndFetch(&row, 1), kJxdbOk);
  int64_t total = 0;
  ASSERT_EQ(row->GetFilesize(total), kJxdbOk);
  EXPECT_EQ(total, 1000 + 2000000 + 5000000000LL + 300 + 4000 + 10);
  row->Release();
  read->Release();
}

TEST_P(ReadTest, DataSetsAnswerColumnsOfInterestAndOthers) {
  IJXDBRead* read = nullptr;
  ASSERT_EQ(CreateRead(nullptr, &read), kJxdbOk);
  ASSERT_EQ(read->AddColumnOfInterest(COL_FileID | COL_Filename, 0), kJxdbOk);
  IJXDBDataSet* first = nullptr;
  // Fetch does not execute the statement by itself; Execute has to come first.
  EXPECT_EQ(read->Fetch(&first), kJxdbFailed);  // not executed yet
  ASSERT_EQ(read->Execute(-1), kJxdbOk);
  ASSERT_EQ(read->Fetch(&first), kJxdbOk);
  int32_t id = 0;
  ASSERT_EQ(first->GetFileID(id), kJxdbOk);
  std::string text;
  ASSERT_EQ(first->GetFilename(text), kJxdbOk);
  // The statement has no ORDER BY, so any file may come first. The row's own id picks the expected
  // entry; ids start at 1 and the list at 0.
  EXPECT_EQ(text, CatalogueFiles()[id - 1].name);
  // Not of interest: read by the file id.
  std::string title;
  // A title that is null answers kJxdbFailed, so the expected result depends on which file came
  // first.
  EXPECT_EQ(first->GetTitle(title), CatalogueFiles()[id - 1].title ? kJxdbOk : kJxdbFailed);
  IJXDBDataSet* second = nullptr;
  ASSERT_EQ(read->Fetch(&second), kJxdbOk);
  // Fetching the next row detaches the earlier data set, which must go on answering from values of
  // its own. The text is cleared first so that the name read before cannot pass for a new answer.
  EXPECT_FALSE(static_cast<CDataSet*>(first)->Attached());
  text.clear();
  ASSERT_EQ(first->GetFilename(text), kJxdbOk);
  EXPECT_EQ(text, CatalogueFiles()[id - 1].name);
  first->Release();
  second->Release();
  while (read->Fetch(&second) == kJxdbOk) second->Release();
  // A read at its end keeps failing and hands out no row, so there is nothing more to release.
  EXPECT_EQ(read->Fetch(&second), kJxdbFailed);
  read->Release();

  // Every value of one file, by its id.
  IJXDBCondition* one = nullptr;
  ASSERT_EQ(CreateColumnCondition(&one, COL_FileID, int32_t{1}, 0), kJxdbOk);
  ASSERT_EQ(CreateRead(one, &read), kJxdbOk);
  one->Release();
  ASSERT_EQ(read->AddColumnOfInterest(COL_FileID, 0), kJxdbOk);
  IJXDBDataSet* row = nullptr;
  ASSERT_EQ(read->ExecuteAndFetch(&row, 0), kJxdbOk);
  SYSTEMTIME t{};
  // The stored number 200412312359590004 is the time written as digits: 2004, 12, 31, 23, 59, 59,
  // then 000 milliseconds, and the last digit is the weekday checked below.
  ASSERT_EQ(row->GetMediaCreationTime(t), kJxdbOk);
  EXPECT_EQ(t.wYear, 2004);
  EXPECT_EQ(t.wMonth, 12);
  EXPECT_EQ(t.wDay, 31);
  EXPECT_EQ(t.wHour, 23);
  EXPECT_EQ(t.wMinute, 59);
  EXPECT_EQ(t.wSecond, 59);
  EXPECT_EQ(t.wMilliseconds, 0);
  EXPECT_EQ(t.wDayOfWeek, 4);
  ASSERT_EQ(row->GetArtist(text), kJxdbOk);
  EXPECT_EQ(text, "Abba");
  ASSERT_EQ(row->GetDirectory(text), kJxdbOk);
  EXPECT_EQ(text, "/music/");
  ASSERT_EQ(row->GetExtension(text), kJxdbOk);
  EXPECT_EQ(text, "mp3");
  float tempo = 0;
  ASSERT_EQ(row->GetTempo(tempo), kJxdbOk);
  // 120.2 has no exact binary form, so a float can only be compared within a tolerance.
  EXPECT_NEAR(tempo, 120.2, 0.01);
  int32_t width = -1, height = -1;
  EXPECT_EQ(row->GetResolution(width, height), kJxdbFailed);  // no picture information
  // The preset -1 shows that a failed call leaves the output alone.
  EXPECT_EQ(height, -1);
  // File 1 lies on a fixed disk, which has no network path; file 5 further down is the counterpart
  // that has one.
  EXPECT_EQ(row->GetNetworkDrive(text), kJxdbWrongLocation);
  row->Release();
  read->Release();

  // A read whose first column is not the file id cannot look other columns up.
  ASSERT_EQ(CreateRead(nullptr, &read), kJxdbOk);
  ASSERT_EQ(read->AddColumnOfInterest(COL_Filename, 0), kJxdbOk);
  ASSERT_EQ(read->ExecuteAndFetch(&row, 0), kJxdbOk);
  // Unlike the first read, this one has no id to look the title up by, and the answer is an
  // invalid argument rather than a missing value.
  EXPECT_EQ(row->GetTitle(text), kJxdbInvalidArgument);
  row->Release();
  read->Release();

  IJXDBCondition* network = nullptr;
  ASSERT_EQ(CreateColumnCondition(&network, COL_FileID, int32_t{5}, 0), kJxdbOk);
  ASSERT_EQ(CreateRead(network, &read), kJxdbOk);
  network->Release();
  ASSERT_EQ(read->AddColumnOfInterest(COL_FileID | COL_Location, 0), kJxdbOk);
  ASSERT_EQ(read->ExecuteAndFetch(&row, 0), kJxdbOk);
  ASSERT_EQ(row->GetNetworkDrive(text), kJxdbOk);
  EXPECT_EQ(text, "//host/share");
  // No drive here is that share.
  EXPECT_EQ(row->GetDrive(text), kJxdbNoDrive);
  row->Release();
  read->Release();
}

TEST_P(ReadTest, ASecondExecuteSeesWhatOthersCommittedMeanwhile) {
  IJXDBRead* read = nullptr;
  ASSERT_EQ(CreateRead(nullptr, &read), kJxdbOk);
  ASSERT_EQ(read->AddColumnOfInterest(COL_FileID | COL_Filename, 0), kJxdbOk);
  ASSERT_EQ(read->Execute(-1), kJxdbOk);
  IJXDBDataSet* last = nullptr;
  IJXDBDataSet* row = nullptr;
  int rows = 0;
  while (read->Fetch(&row) == kJxdbOk) {
    // Releasing one row behind keeps the last data set alive past the end of the read.
    if (last) last->Release();
    last = row;
    ++rows;
  }
  EXPECT_EQ(rows, 6);
  // After the last row the data set fetched before it still answers.
  ASSERT_NE(last, nullptr);
  std::string name;
  EXPECT_EQ(last->GetFilename(name), kJxdbOk);
  EXPECT_FALSE(name.empty());
  last->Release();
  // Committed and finished when the call returns, in the folder of file 1. A read that kept the
  // snapshot of its first Execute would still count six rows below.
  OnAnotherConnection(
      "INSERT INTO T_Files (C_FileID, C_RefFilenameID, C_RefDirectoryID, C_LastWriteTime, C_RefExtensionID, "
      "C_FileFlags) VALUES (GEN_ID(G_PrimFileID, 1), (SELECT result FROM SP_GET_FILENAMEID2('late.mp3')), "
      "(SELECT C_RefDirectoryID FROM T_Files WHERE C_FileID = 1), 7, 0, 0)");
  ASSERT_EQ(read->Execute(-1), kJxdbOk);
  rows = 0;
  while (read->Fetch(&row) == kJxdbOk) {
    row->Release();
    ++rows;
  }
  EXPECT_EQ(rows, 7);
  read->Release();
}

// Each test runs twice, once per database mode, so the pinned texts and rows must hold for both.
INSTANTIATE_TEST_SUITE_P(Modes, ReadTest, ::testing::Values(DbMode::Embedded, DbMode::Server), ModeName);

}  // namespace
}  // namespace jxtest
