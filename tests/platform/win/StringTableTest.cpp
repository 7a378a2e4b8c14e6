/*
 * Checks how string table text is parsed and how entries are then found by number, through
 * LoadString with a fixed buffer and JxLoadString with a std::string. The parser test hands its
 * text straight to JxParseStringTable, while the fixture's tests write table files to a scratch
 * folder and point the loader at it. That folder is state shared by the whole process, and the
 * last test relies on it having been reset, because it looks up the shipped texts.
 */
#include "platform/win/StringTable.h"

#include "platform/win/Folders.h"
#include "platform/win/Handles.h"
#include "platform/win/StoreFile.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>

// Points the table at a folder of the test's own and back afterwards.
class StringTableFolder : public testing::Test {
 protected:
  void TearDown() override { JxSetStringTableFolder(""); }
  void UseTable(const std::string& text) {
    auto folder = jxtest::ScratchDir("strings");
    jxtest::WriteFileText(folder / "table.txt", text);
    JxSetStringTableFolder(folder.string());
  }
};

// A bad line makes the result false but does not stop the parser: "x1" is dropped and entry 10
// after it is still stored. Only the first tab separates number and text, so entry 9 keeps its
// second one. For a repeated number the first text stays, as 13 shows, and 99999999999 is refused
// because it does not fit a 32-bit UINT. A carriage return ending the line is dropped, while one
// written as an escape is kept.
TEST(StringTable, ParserReadsEscapesAndRefusesBadLines) {
  struct Case {
    const char* text;
    bool clean;
    std::map<UINT, std::string> table;
  } cases[] = {
      {"1499\tCannot open new project\n", true, {{1499, "Cannot open new project"}}},
      {"# comment\n\n2027\tThe file format of \\n%s\\ncannot be read!\r\n", true,
       {{2027, "The file format of \n%s\ncannot be read!"}}},
      {"7\ta\\tb\\\\c\\r\n", true, {{7, "a\tb\\c\r"}}},
      {"8\t\n", true, {{8, ""}}},
      {"9\ttext\twith tab\n", true, {{9, "text\twith tab"}}},
      {"x1\tbad\n10\tgood\n", false, {{10, "good"}}},
      {"11 no tab\n", false, {}},
      {"12\tbad \\q escape\n", false, {}},
      {"13\tfirst\n13\tsecond\n", false, {{13, "first"}}},
      {"99999999999\ttoo big\n", false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::map<UINT, std::string> table;
    std::string error;
    EXPECT_EQ(JxParseStringTable(c.text, table, &error), c.clean) << error;
    EXPECT_EQ(table, c.table);
    // The error text must be filled exactly when the parse was not clean.
    EXPECT_EQ(error.empty(), c.clean);
  }
}

TEST_F(StringTableFolder, LoadStringCutsAndCountsLikeTheOriginal) {
  UseTable("100\tabcdef\n101\t\n");
  char buffer[8];
  // The filler shows which bytes a call wrote and keeps an earlier result from passing for a new
  // one.
  std::memset(buffer, 'x', sizeof buffer);
  EXPECT_EQ(LoadString(nullptr, 100, buffer, sizeof buffer), 6);
  EXPECT_STREQ(buffer, "abcdef");
  std::memset(buffer, 'x', sizeof buffer);
  // The size includes the terminator: with 4, "abc" and a zero are stored, 3 is returned and
  // buffer[4] keeps its filler. With 1 there is room for the terminator alone.
  EXPECT_EQ(LoadString(JxProgramInstance(), 100, buffer, 4), 3);
  EXPECT_STREQ(buffer, "abc");
  EXPECT_EQ(buffer[4], 'x');
  EXPECT_EQ(LoadString(nullptr, 100, buffer, 1), 0);
  EXPECT_EQ(buffer[0], '\0');
  // A missing number: 0, an empty buffer and a reason.
  std::memset(buffer, 'x', sizeof buffer);
  SetLastError(0);
  EXPECT_EQ(LoadString(nullptr, 102, buffer, sizeof buffer), 0);
  EXPECT_EQ(buffer[0], '\0');
  EXPECT_EQ(GetLastError(), ERROR_RESOURCE_NAME_NOT_FOUND);
  // An empty entry loads as empty.
  EXPECT_EQ(LoadString(nullptr, 101, buffer, sizeof buffer), 0);
  EXPECT_EQ(LoadString(nullptr, 100, nullptr, 10), 0);
  EXPECT_EQ(LoadString(nullptr, 100, buffer, 0), 0);

  // LoadString returns 0 for an empty entry and for a missing one alike. JxLoadString tells them
  // apart by its result, and the old content shows that an empty entry really overwrites the
  // string.
  std::string text = "stale";
  EXPECT_TRUE(JxLoadString(101, text));
  EXPECT_EQ(text, "");
  EXPECT_FALSE(JxLoadString(102, text));
  EXPECT_EQ(text, "");
}

TEST_F(StringTableFolder, EveryTableFileOfTheFolderCounts) {
  auto folder = jxtest::ScratchDir("strings");
  jxtest::WriteFileText(folder / "a.txt", "1\tone\n");
  jxtest::WriteFileText(folder / "b.txt", "2\ttwo\n");
  // Entry 3 stands only in this file, so its failed lookup below shows that the .md file is not
  // read as a table.
  jxtest::WriteFileText(folder / "notes.md", "3\tthree\n");
  JxSetStringTableFolder(folder.string());
  std::string text;
  EXPECT_TRUE(JxLoadString(1, text));
  EXPECT_TRUE(JxLoadString(2, text));
  EXPECT_EQ(text, "two");
  EXPECT_FALSE(JxLoadString(3, text));
}

TEST(StringTable, ShippedTableIsCleanAndHoldsTheQuotedTexts) {
  std::string folder = JxProgramDir() + "/strings";
  std::optional<std::string> text = JxReadWholeFile(folder + "/strings.txt");
  // Must be an ASSERT, since the parse below dereferences the optional.
  ASSERT_TRUE(text) << folder;
  std::map<UINT, std::string> table;
  std::string error;
  EXPECT_TRUE(JxParseStringTable(*text, table, &error)) << error;

  // These are compared in full, so a lost line break, %s or closing bar in the shipped file fails
  // the test.
  struct Quoted {
    UINT id;
    const char* text;
  } quoted[] = {
      {166, "-- No active disc project --"},
      {195, "Could not find a part of KORVA Reelcraft. Please install the program again."},
      {1499, "Cannot open new project"},
      {1521, "Empty clip-board!"},
      {1629, "KORVA Reelcraft supports a maximum of 16 tracks."},
      {1642, "The file \n'%s' \nalready exists! Overwrite?"},
      {2027, "The file format of \n%s\ncannot be read by KORVA Reelcraft!"},
      {5459, "Only show folders|.|"},
      {5460, "Only show folders|.|All files (*.*)|*.*||"},
  };
  for (const Quoted& q : quoted) {
    std::string loaded;
    EXPECT_TRUE(JxLoadString(q.id, loaded)) << q.id;
    EXPECT_EQ(loaded, q.text) << q.id;
  }
  // Numbers the program uses without a text stay absent, so the callers'
  // fallbacks ("Error #%ld", built-in defaults) are what the user sees.
  for (UINT absent : {1522u, 1606u, 5041u, 5488u, 6212u, 3957u}) {
    std::string loaded;
    EXPECT_FALSE(JxLoadString(absent, loaded)) << absent;
  }
}
