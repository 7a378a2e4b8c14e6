/*
 * Checks the INI profile functions against real files in the test home folder, comparing answers
 * and file text exactly. A typical test writes known text, calls a profile function, then looks at
 * the outcome twice: through the same functions with IniTestRead or IniTestSplitList, and raw with
 * ReadFileText, which shows layout, line ends and the moment a write lands. Later tests bring in
 * forked writers and batch objects, whose changes reach the file when their scope closes. One of
 * them records commits in a list at namespace scope, which has to be cleared and its observer
 * installed before the batch opens.
 */
#include "platform/win/Profile.h"

#include "platform/win/AtomicFile.h"
#include "platform/win/Handles.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// Each odd line feeds a rule checked further down, and several tests compare the whole file, so a
// change here also changes their expected texts and counts. The first section holds 13 keys plus
// one line without an equals sign. The later "[main]" differs only in case, which makes it a
// second copy of the same section.
const char kIniTestSample[] =
    "; settings of the test\n"
    "[Main]\n"
    "Name = Value with spaces  \n"
    "Quoted=\"  padded  \"\n"
    "Single='x'\n"
    "Mixed=\"abc'\n"
    "Empty=\n"
    "Number=  42\n"
    "Neg=-17\n"
    "Plus=+8\n"
    "Hex=0x1F\n"
    "Junk=12abc\n"
    "Text=abc\n"
    "Spaced=  - 3\n"
    "QuotedNumber=\"77\"\n"
    "NoEqualsLine\n"
    "; a comment=not a key\n"
    "\n"
    "[main]\n"
    "Name=second section of the same name\n"
    "Late=only here\n"
    "[Other Section]\n"
    "Key=1\n";

// Writes the sample anew on each call, so a test starts from known text whatever was done to the
// file before.
std::string IniTestSampleFile() {
  auto path = jxtest::HomeDir() / "sample.ini";
  jxtest::WriteFileText(path, kIniTestSample);
  return path.string();
}

std::string IniTestRead(const std::string& file, const char* section, const char* key, const char* def = "<none>") {
  // Larger than any value in these files, so nothing read through this helper is cut.
  char buffer[256];
  DWORD n = GetPrivateProfileString(section, key, def, buffer, sizeof buffer, file.c_str());
  // The answer counts characters without the terminator: the value "1" gives 1.
  EXPECT_EQ(n, std::strlen(buffer));
  return buffer;
}

// A zero-separated list as a vector.
std::vector<std::string> IniTestSplitList(const char* buffer) {
  // The list must end in two zeros, since an empty text is what stops the walk. For "A\0BC\0\0"
  // the pointer goes from offset 0 to 2 to 5, finds a zero there and leaves two items.
  std::vector<std::string> items;
  for (const char* p = buffer; *p; p += std::strlen(p) + 1) items.emplace_back(p);
  return items;
}

}  // namespace

// Every row reads the same unchanged file. A null default acts as an empty one, and a line without
// an equals sign is no key for a lookup, although the section listing still returns it.
TEST(Profile, ValuesAreTrimmedAndUnquoted) {
  std::string file = IniTestSampleFile();
  struct Case {
    const char* section;
    const char* key;
    const char* def;
    const char* expected;
  } cases[] = {
      {"Main", "Name", "d", "Value with spaces"},
      {"MAIN", "name", "d", "Value with spaces"},     // names without case; the first section wins
      {"Main", "Quoted", "d", "  padded  "},          // one pair of quotes goes, the blanks inside stay
      {"Main", "Single", "d", "x"},
      {"Main", "Mixed", "d", "\"abc'"},               // unmatched quotes stay
      {"Main", "Empty", "d", ""},                     // present but empty: not the default
      {"Main", "Missing", "fallback  ", "fallback"},  // trailing blanks of the default go
      {"Main", "Missing", nullptr, ""},
      {"Main", "NoEqualsLine", "d", "d"},
      {"Main", "; a comment", "d", "d"},
      {"Main", "Late", "d", "d"},                     // only in the second [main]
      {"Nowhere", "Name", "d", "d"},
      {"Other Section", "KEY", "d", "1"},
  };
  for (const Case& c : cases) {
    // Both names must be non-null in this table, because they are joined into the trace text.
    SCOPED_TRACE(std::string(c.section) + "/" + c.key);
    EXPECT_EQ(IniTestRead(file, c.section, c.key, c.def), c.expected);
  }
}

// The number is parsed from the unquoted value: leading blanks, a sign, then digits up to the
// first character that does not fit. So "12abc" gives 12 and 0x1F gives 1 * 16 + 15 = 31, while
// text without a leading number gives 0 and not the default. In "- 3" the blank after the sign
// ends the parse, also with 0. The default 99 is kept for a missing key or an empty value.
TEST(Profile, IntegersFollowTheProfileParseRules) {
  std::string file = IniTestSampleFile();
  struct Case {
    const char* key;
    // The function returns an unsigned number, so -17 comes back as 4294967279 and the table has
    // to cast it.
    UINT expected;
  } cases[] = {
      {"Number", 42},   {"Neg", static_cast<UINT>(-17)}, {"Plus", 8},       {"Hex", 31}, {"Junk", 12},
      {"Text", 0},      {"Spaced", 0},                   {"Empty", 99},     {"Missing", 99},
      {"QuotedNumber", 77},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(GetPrivateProfileInt("Main", c.key, 99, file.c_str()), c.expected);
  }
  // A missing file counts as a missing key, and a negative default passes through with its bits
  // unchanged.
  EXPECT_EQ(GetPrivateProfileInt("Main", "Number", -1, (jxtest::HomeDir() / "none.ini").c_str()),
            static_cast<UINT>(-1));
  // A null section gives the default even though the key exists in the file.
  EXPECT_EQ(GetPrivateProfileInt(nullptr, "Number", 5, file.c_str()), 5u);
}

TEST(Profile, ListsOfSectionsKeysAndLines) {
  std::string file = IniTestSampleFile();
  char buffer[512];
  // The second "[main]" adds no entry of its own to the list.
  DWORD n = GetPrivateProfileSectionNames(buffer, sizeof buffer, file.c_str());
  EXPECT_EQ(IniTestSplitList(buffer), (std::vector<std::string>{"Main", "Other Section"}));
  // Each name counts with its zero, 5 + 14 = 19; the zero that closes the list is not counted, so
  // it sits at buffer[19].
  EXPECT_EQ(n, std::strlen("Main") + 1 + std::strlen("Other Section") + 1);
  EXPECT_EQ(buffer[n], '\0');

  // Comment lines and the line without an equals sign are left out, as are the keys of the second
  // "[main]"; "Late" would show up here if the copies were merged.
  n = GetPrivateProfileString("main", nullptr, "ignored", buffer, sizeof buffer, file.c_str());
  EXPECT_EQ(IniTestSplitList(buffer), (std::vector<std::string>{"Name", "Quoted", "Single", "Mixed", "Empty", "Number", "Neg",
                                                         "Plus", "Hex", "Junk", "Text", "Spaced", "QuotedNumber"}));
  n = GetPrivateProfileSection("Other Section", buffer, sizeof buffer, file.c_str());
  // Five characters of "Key=1" and their zero make 6.
  EXPECT_EQ(n, 6u);
  // Comparing 7 bytes takes in the zero that closes the list; the literal supplies its seventh
  // byte through its own terminator.
  EXPECT_EQ(std::string(buffer, 7), std::string("Key=1\0", 7));
  GetPrivateProfileSection("Main", buffer, sizeof buffer, file.c_str());
  std::vector<std::string> lines = IniTestSplitList(buffer);
  // The 13 keys and "NoEqualsLine" make 14, with comments and blank lines dropped. The check is
  // fatal because fixed positions are indexed next.
  ASSERT_EQ(lines.size(), 14u);
  // Blanks around the equals sign and at the end of the line are removed, unlike the quotes.
  EXPECT_EQ(lines[0], "Name=Value with spaces");
  EXPECT_EQ(lines[1], "Quoted=\"  padded  \"");  // the raw value: quotes kept
  EXPECT_EQ(lines[13], "NoEqualsLine");

  // Missing section or file: an empty list.
  std::memset(buffer, 'x', 4);
  // The buffer was filled with x just before, so the two zeros must come from this call and not
  // from the list read earlier.
  EXPECT_EQ(GetPrivateProfileSection("Nowhere", buffer, sizeof buffer, file.c_str()), 0u);
  EXPECT_EQ(buffer[0], '\0');
  EXPECT_EQ(buffer[1], '\0');
  EXPECT_EQ(GetPrivateProfileSectionNames(buffer, sizeof buffer, (jxtest::HomeDir() / "none.ini").c_str()), 0u);
  EXPECT_EQ(buffer[0], '\0');
}

// Single values and lists are cut by different rules: a value gives up one byte for its zero, a
// list two. The buffer is larger than the sizes passed in, so a write past the stated size shows
// up as a lost x.
TEST(Profile, TruncationFollowsTheOriginalRules) {
  std::string file = IniTestSampleFile();
  char buffer[16];
  // A single value: cut to size − 1, result size − 1.
  std::memset(buffer, 'x', sizeof buffer);
  // Size 6 leaves five characters and a zero at index 5, which makes index 6 the first byte
  // checked beyond the stated size.
  EXPECT_EQ(GetPrivateProfileString("Main", "Name", "", buffer, 6, file.c_str()), 5u);
  EXPECT_STREQ(buffer, "Value");
  EXPECT_EQ(buffer[6], 'x');
  // The default is cut the same way.
  EXPECT_EQ(GetPrivateProfileString("Main", "Missing", "defaultvalue", buffer, 4, file.c_str()), 3u);
  EXPECT_STREQ(buffer, "def");
  // A list: the last text cut and two zeros; result size − 2.
  std::memset(buffer, 'x', sizeof buffer);
  // The whole list would take 20 bytes. With 8, six are kept, "Main", its zero and "O", and two
  // zeros close the list.
  EXPECT_EQ(GetPrivateProfileSectionNames(buffer, 8, file.c_str()), 6u);
  EXPECT_EQ(std::string(buffer, 8), std::string("Main\0O\0\0", 8));
  EXPECT_EQ(buffer[8], 'x');
  std::memset(buffer, 'x', sizeof buffer);
  // Two bytes hold just the closing zeros, so no part of a name fits and the answer is 0.
  EXPECT_EQ(GetPrivateProfileString("Main", nullptr, "", buffer, 2, file.c_str()), 0u);
  EXPECT_EQ(buffer[0], '\0');
  EXPECT_EQ(buffer[1], '\0');
  EXPECT_EQ(buffer[2], 'x');
  // With one byte there is room for a single zero, so a caller walking a list needs a size of at
  // least 2.
  EXPECT_EQ(GetPrivateProfileString("Main", nullptr, "", buffer, 1, file.c_str()), 0u);
  EXPECT_EQ(buffer[0], '\0');
  // No buffer at all.
  EXPECT_EQ(GetPrivateProfileString("Main", "Name", "", nullptr, 10, file.c_str()), 0u);
  // A size of 0 is answered like a null buffer: nothing is stored and the result is 0.
  EXPECT_EQ(GetPrivateProfileString("Main", "Name", "", buffer, 0, file.c_str()), 0u);
}

// The last error is how a caller learns that a default was used, since the returned text alone may
// look like a real value.
TEST(Profile, MissingEntriesReportFileNotFound) {
  std::string file = IniTestSampleFile();
  char buffer[32];
  SetLastError(0);
  GetPrivateProfileString("Main", "Missing", "", buffer, sizeof buffer, file.c_str());
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  // The call before left an error behind, so reading success here shows that a found key resets
  // it.
  GetPrivateProfileString("Main", "Name", "", buffer, sizeof buffer, file.c_str());
  EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
  // A missing file gives the same code as a missing key, and the default is still copied out.
  GetPrivateProfileString("Main", "Name", "dflt", buffer, sizeof buffer, (jxtest::HomeDir() / "none.ini").c_str());
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  EXPECT_STREQ(buffer, "dflt");
}

// The six writes build on one another, and one comparison at the end checks them together. A
// replaced line keeps the spelling of the file but loses the blanks after the equals sign:
// "Number=  42" becomes "Number=43". The added key lands after the comment line and before the
// blank line, so the gap in front of the next section stays. The second "[main]" is not touched by
// these writes.
TEST(Profile, WritesKeepEverythingElseInPlace) {
  std::string file = IniTestSampleFile();
  ASSERT_TRUE(WritePrivateProfileString("MAIN", "number", "43", file.c_str()));        // replaced in place
  ASSERT_TRUE(WritePrivateProfileString("Main", "Added", "new value", file.c_str()));  // after the last key line
  ASSERT_TRUE(WritePrivateProfileString("Main", "Quoted", nullptr, file.c_str()));     // deleted
  ASSERT_TRUE(WritePrivateProfileString("Fresh", "K", "v", file.c_str()));             // new section at the end
  ASSERT_TRUE(WritePrivateProfileString("Other Section", nullptr, nullptr, file.c_str()));
  // Deleting a key that is not there still reports success, so callers need not look it up first.
  ASSERT_TRUE(WritePrivateProfileString("Main", "Nothing", nullptr, file.c_str()));  // nothing to delete
  const char expected[] =
      "; settings of the test\n"
      "[Main]\n"
      "Name = Value with spaces  \n"
      "Single='x'\n"
      "Mixed=\"abc'\n"
      "Empty=\n"
      "Number=43\n"
      "Neg=-17\n"
      "Plus=+8\n"
      "Hex=0x1F\n"
      "Junk=12abc\n"
      "Text=abc\n"
      "Spaced=  - 3\n"
      "QuotedNumber=\"77\"\n"
      "NoEqualsLine\n"
      "; a comment=not a key\n"
      "Added=new value\n"
      "\n"
      "[main]\n"
      "Name=second section of the same name\n"
      "Late=only here\n"
      "[Fresh]\n"
      "K=v\n";
  EXPECT_EQ(jxtest::ReadFileText(file), expected);
  // The new key is found under another case, in the first copy of the section.
  EXPECT_EQ(IniTestRead(file, "main", "added"), "new value");
}

// Both copies go together with the comment and blank lines inside them. The comment at the top
// stands before any header, so it belongs to no section and stays.
TEST(Profile, DeletingASectionRemovesEveryCopyWithItsLines) {
  std::string file = IniTestSampleFile();
  ASSERT_TRUE(WritePrivateProfileString("main", nullptr, nullptr, file.c_str()));
  EXPECT_EQ(jxtest::ReadFileText(file), "; settings of the test\n[Other Section]\nKey=1\n");
  // Removing the last key leaves the header, so an empty section is different from a deleted one.
  ASSERT_TRUE(WritePrivateProfileString("Other Section", "Key", nullptr, file.c_str()));
  EXPECT_EQ(jxtest::ReadFileText(file), "; settings of the test\n[Other Section]\n");
}

TEST(Profile, WriteCreatesTheFileInTheHomeFolder) {
  // A bare file name is resolved against the home folder, and JxProfilePath gives the same full
  // path.
  ASSERT_TRUE(WritePrivateProfileString("ENCODERSETTINGS", "LastSetting", "8", "jxstudio.ini"));
  auto path = jxtest::HomeDir() / "jxstudio.ini";
  EXPECT_EQ(jxtest::ReadFileText(path), "[ENCODERSETTINGS]\r\nLastSetting=8\r\n");
  EXPECT_EQ(GetPrivateProfileInt("encodersettings", "lastsetting", 0, "jxstudio.ini"), 8u);
  EXPECT_EQ(JxProfilePath("jxstudio.ini"), path.string());
  // Deleting from a file that does not exist creates nothing.
  ASSERT_TRUE(WritePrivateProfileString("S", "K", nullptr, "other.ini"));
  EXPECT_FALSE(std::filesystem::exists(jxtest::HomeDir() / "other.ini"));
  // "\" separates folders as "/" does.
  auto sub = jxtest::ScratchDir("Bitmaps");
  // Just the last separator is a backslash here, which makes a path of mixed style; the folder
  // must be found and the file must not get a backslash in its name.
  std::string windowsStyle = (jxtest::HomeDir() / "Bitmaps").string() + "\\surface.ini";
  ASSERT_TRUE(WritePrivateProfileString("TT_DEFAULT_STYLE", "Font", "Arial", windowsStyle.c_str()));
  EXPECT_TRUE(std::filesystem::exists(sub / "surface.ini"));
  EXPECT_EQ(IniTestRead(windowsStyle, "tt_default_style", "font"), "Arial");
  // A folder that does not exist is not made.
  std::string nowhere = (jxtest::HomeDir() / "no" / "such" / "x.ini").string();
  // Clearing the last error first means that the code checked below comes from the failed write.
  SetLastError(0);
  EXPECT_FALSE(WritePrivateProfileString("S", "K", "v", nowhere.c_str()));
  EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
}

// This family of calls takes no file name. The write and both reads must settle on the same file,
// and names are matched without case here too.
TEST(Profile, UserProfileIsWinIniInTheHomeFolder) {
  ASSERT_TRUE(WriteProfileString("VideoOptiMode", "Mode", "2"));
  EXPECT_TRUE(std::filesystem::exists(jxtest::HomeDir() / "win.ini"));
  char buffer[8];
  EXPECT_EQ(GetProfileString("videooptimode", "MODE", "", buffer, sizeof buffer), 1u);
  EXPECT_STREQ(buffer, "2");
  EXPECT_EQ(GetProfileInt("VideoOptiMode", "Mode", 0), 2u);
}

TEST(Profile, WindowsLineEndingsStayWindowsLineEndings) {
  auto path = jxtest::HomeDir() / "crlf.ini";
  // The new line has to take the line end already used in the file; a bare line feed would leave
  // the file mixed.
  jxtest::WriteFileText(path, "[A]\r\nx=1\r\n");
  // The carriage return belongs to the line end: the value must be "1", not "1" followed by a
  // carriage return.
  EXPECT_EQ(IniTestRead(path.string(), "A", "x"), "1");
  ASSERT_TRUE(WritePrivateProfileString("A", "y", "2", path.c_str()));
  EXPECT_EQ(jxtest::ReadFileText(path), "[A]\r\nx=1\r\ny=2\r\n");
}

// Names and values are stored as plain lines, so some characters would change the structure of the
// file. A line break starts a new line, "]" ends a section name early, "=" in a key moves the
// split between key and value, and a leading "[" turns the key into a header. Each row breaks one
// rule.
TEST(Profile, UnsafeNamesAndValuesAreRefused) {
  std::string file = IniTestSampleFile();
  struct Case {
    const char* section;
    const char* key;
    const char* value;
  } cases[] = {
      {"Main", "Name", "one\n[Injected]\nKey=2"},
      {"Main", "Name\nKey", "v"},
      {"Main\n", "Name", "v"},
      {"Ma]in", "Name", "v"},
      {"Main", "A=B", "v"},
      {"Main", "[Section", "v"},
      {nullptr, "Name", "v"},
  };
  for (const Case& c : cases) {
    SetLastError(0);
    EXPECT_FALSE(WritePrivateProfileString(c.section, c.key, c.value, file.c_str()));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  }
  // The text is compared after all the refusals, which shows that none of them left a partial
  // change.
  EXPECT_EQ(jxtest::ReadFileText(file), kIniTestSample);
  // A null section is accepted when key and value are null too; with a key it was refused above.
  EXPECT_TRUE(WritePrivateProfileString(nullptr, nullptr, nullptr, file.c_str()));  // a cache flush
}

TEST(Profile, ALeftoverTemporaryFileIsIgnored) {
  std::string file = IniTestSampleFile();
  // The name is that of the target with a suffix, and the text stops in the middle of a value.
  // Reads must not pick it up, and a later write must neither merge it nor fail because of it.
  jxtest::WriteFileText(file + ".tmp-99999", "[Main]\nName=half writ");
  EXPECT_EQ(IniTestRead(file, "Main", "Name"), "Value with spaces");
  ASSERT_TRUE(WritePrivateProfileString("Main", "Text", "def", file.c_str()));
  EXPECT_EQ(IniTestRead(file, "Main", "Name"), "Value with spaces");
  EXPECT_EQ(IniTestRead(file, "Main", "Text"), "def");
}

// Each write changes one key of a shared file, so a writer working from an old copy would drop
// keys of the other process. With 30 keys from each side, all 60 must be there at the end.
TEST(Profile, TwoProcessesWritingAtOnceLoseNothing) {
  const int kPerProcess = 30;
  int gate[2];
  // The pipe serves as a starting gate and carries no data. A child blocks in read until every
  // write end is closed, then gets 0 for end of file.
  ASSERT_EQ(pipe(gate), 0);
  std::vector<pid_t> children;
  for (int p = 0; p < 2; ++p) {
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // A child holds its own copy of the write end and has to close it, or its read would wait
      // for itself forever.
      close(gate[1]);
      char go;
      // Exit code 2 means that the gate failed and 1 that a write failed, so the status tells the
      // two apart.
      if (read(gate[0], &go, 1) != 0) _exit(2);
      for (int i = 0; i < kPerProcess; ++i) {
        std::string key = "k" + std::to_string(p) + "_" + std::to_string(i);
        if (!WritePrivateProfileString("Shared", key.c_str(), std::to_string(i).c_str(), "shared.ini")) _exit(1);
      }
      // Leaves at once, without running the rest of the test program or its exit handlers a second
      // time in the child.
      _exit(0);
    }
    children.push_back(child);
  }
  close(gate[0]);
  // Closing the last write end releases both children together, which makes their writes overlap.
  close(gate[1]);
  for (pid_t child : children) {
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  for (int p = 0; p < 2; ++p) {
    for (int i = 0; i < kPerProcess; ++i) {
      std::string key = "k" + std::to_string(p) + "_" + std::to_string(i);
      // The default -1 becomes the largest UINT, which no expected value from 0 to 29 can match,
      // so a lost key cannot pass as 0.
      EXPECT_EQ(GetPrivateProfileInt("Shared", key.c_str(), -1, "shared.ini"), static_cast<UINT>(i)) << key;
    }
  }
}

// Writes inside the batch are visible to the thread that made them while the file keeps its old
// text. The closing brace matters: the destructor does the replacement.
TEST(Profile, ABatchReachesTheFileInOneReplacementAtItsEnd) {
  auto path = (jxtest::HomeDir() / "batch.ini").string();
  jxtest::WriteFileText(path, "[A]\nx=1\n");
  {
    JxProfileBatch batch(path.c_str());
    ASSERT_TRUE(WritePrivateProfileString("A", "x", "2", path.c_str()));
    ASSERT_TRUE(WritePrivateProfileString("B", "y", "3", path.c_str()));
    EXPECT_EQ(GetPrivateProfileInt("A", "x", 0, path.c_str()), 2u);  // this thread sees its writes
    EXPECT_EQ(jxtest::ReadFileText(path), "[A]\nx=1\n");             // the file does not yet
    // Another writer changes another key meanwhile: it stays.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    // The child is forked inside the batch of its parent, yet its write goes to the file at once.
    // It leaves through _exit, which runs no destructor, so a postponed write would be lost.
    if (child == 0) _exit(WritePrivateProfileString("A", "z", "9", path.c_str()) ? 0 : 1);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  // The file held x=1 and z=9 when the batch ended. The batch changed x and added its new section
  // on top of that; writing back a copy taken at its start would have dropped z.
  EXPECT_EQ(jxtest::ReadFileText(path), "[A]\nx=2\nz=9\n[B]\ny=3\n");
}

namespace {
// The observer is a plain function pointer with no argument for context, so its notes have to live
// outside the test.
std::vector<std::string> profileCommits;
// The path is copied into a string, so the list does not depend on how long the pointer stays
// valid.
void NoteProfileCommit(const char* target) { profileCommits.push_back(target); }
}  // namespace

// A batch of every file: each file written inside it gets its own batch and
// is replaced once when it ends; a file only read is not written.
TEST(Profile, ABatchOfEveryFileReplacesEachWrittenFileOnce) {
  const std::string first = (jxtest::HomeDir() / "first.ini").string(), second = (jxtest::HomeDir() / "second.ini").string(),
                    read = (jxtest::HomeDir() / "read.ini").string();
  jxtest::WriteFileText(read, "[R]\nk=1\n");
  // Files written earlier by this test must not count, so the list is emptied before the observer
  // goes in.
  profileCommits.clear();
  JxSetAtomicFileCommitObserver(&NoteProfileCommit);
  {
    JxProfileFilesBatch batch;
    // Ten writes alternate between two files. Two commits are expected, so changes must be
    // gathered by file and not flushed when the target switches.
    for (int i = 0; i < 5; ++i) {
      const std::string key = "k" + std::to_string(i);
      ASSERT_TRUE(WritePrivateProfileString("S", key.c_str(), "1", first.c_str()));
      ASSERT_TRUE(WritePrivateProfileString("T", key.c_str(), "2", second.c_str()));
    }
    EXPECT_EQ(GetPrivateProfileInt("T", "k4", 0, second.c_str()), 2u);  // this thread sees its writes
    EXPECT_EQ(GetPrivateProfileInt("R", "k", 0, read.c_str()), 1u);
    EXPECT_FALSE(std::filesystem::exists(first)) << "nothing written before the end";
    EXPECT_TRUE(profileCommits.empty());
  }
  // Removed after the scope has closed, because the commits happen in the destructor, and before
  // later tests could add to the list.
  JxSetAtomicFileCommitObserver(nullptr);
  EXPECT_EQ(profileCommits, (std::vector<std::string>{first, second}));
  EXPECT_EQ(GetPrivateProfileInt("S", "k3", 0, first.c_str()), 1u);
  EXPECT_EQ(jxtest::ReadFileText(read), "[R]\nk=1\n");
}

// The new lines replace everything under the header, comments included, while the other sections
// stay as they are.
TEST(Profile, WritingASectionReplacesItsLines) {
  auto path = (jxtest::HomeDir() / "section.ini").string();
  jxtest::WriteFileText(path, "[A]\nx=1\n; note\ny=2\n[B]\nz=3\n");
  // The argument is a list closed by two zeros: the literal spells out the zero of the last line
  // and the compiler adds the second.
  ASSERT_TRUE(WritePrivateProfileSection("A", "p=5\0q=6\0", path.c_str()));
  EXPECT_EQ(jxtest::ReadFileText(path), "[A]\np=5\nq=6\n[B]\nz=3\n");
  // This literal is two zeros, an empty list. It empties the section but keeps its header, whereas
  // a null key in WritePrivateProfileString deletes the header too.
  ASSERT_TRUE(WritePrivateProfileSection("B", "\0", path.c_str()));
  EXPECT_EQ(jxtest::ReadFileText(path), "[A]\np=5\nq=6\n[B]\n");
  ASSERT_TRUE(WritePrivateProfileSection("C", "r=7\0", path.c_str()));
  EXPECT_EQ(jxtest::ReadFileText(path), "[A]\np=5\nq=6\n[B]\n[C]\nr=7\n");
  // A line break inside an entry would add a line of its own, so the call is refused.
  EXPECT_FALSE(WritePrivateProfileSection("A", "bad\nline\0", path.c_str()));
}

// Lookups are answered from the file as it is now, however it changed since
// the last one: written over in place, replaced by another file of the same
// size, written by the profile functions, removed; the sections named most
// often keep their first-copy rule throughout.
TEST(Profile, LookupsFollowTheFileAsItChanges) {
  const std::string file = (jxtest::HomeDir() / "changing.ini").string();
  // Renaming puts a different file under the same name. The lambda must return void, as ASSERT_EQ
  // leaves it with a plain return.
  auto replace = [&](const std::string& text) {
    const std::string temporary = file + ".new";
    jxtest::WriteFileText(temporary, text);
    ASSERT_EQ(std::rename(temporary.c_str(), file.c_str()), 0);
  };
  jxtest::WriteFileText(file, "[A]\nk=1\n[a]\nk=2\nm=3\n");
  EXPECT_EQ(IniTestRead(file, "a", "k"), "1");
  EXPECT_EQ(IniTestRead(file, "A", "m"), "<none>");  // only the first copy of a section counts
  struct Step {
    const char* what;
    std::function<void()> change;
    const char* k;
  } const steps[] = {
      {"written over in place, longer", [&] { jxtest::WriteFileText(file, "[A]\nk=longer\n"); }, "longer"},
      {"replaced by a file of the same size", [&] { replace("[A]\nk=LONGER\n"); }, "LONGER"},
      {"written through the profile", [&] { ASSERT_TRUE(WritePrivateProfileString("a", "k", "XONGER", file.c_str())); },
       "XONGER"},
      {"written twice at once", [&] {
         // Both values have five characters and are written back to back, so neither the size nor
         // a coarse time stamp need tell the two states apart.
         ASSERT_TRUE(WritePrivateProfileString("A", "k", "first", file.c_str()));
         ASSERT_TRUE(WritePrivateProfileString("A", "k", "secnd", file.c_str()));
       }, "secnd"},
      {"removed", [&] { std::remove(file.c_str()); }, "<none>"},
  };
  // The steps run in order on one file, each starting from what the one before left, so the
  // removal has to stay last.
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.change();
    EXPECT_EQ(IniTestRead(file, "A", "k"), step.k);
  }
}

// The list forms: a null section lists the sections (the key is not looked
// at), a null key the keys of the first section of that name. A list that
// fills the buffer exactly is all there with its two zeros, but answers
// size − 2 as one that does not fit; one byte less cuts the last name and
// answers size − 2 as well. A missing file or section is
// an empty list (two zeros) and a missing file says ERROR_FILE_NOT_FOUND.
TEST(Profile, ListFormsFillTheirBuffersAsTheOriginalDoes) {
  const std::string file = (jxtest::HomeDir() / "lists.ini").string();
  // "[a]" repeats the first section: it must not appear among the section names, nor "m" among the
  // keys of "A".
  jxtest::WriteFileText(file, "[A]\nk=1\nlong=2\n[BC]\nz=3\n[a]\nm=4\n");
  const std::string missing = (jxtest::HomeDir() / "no-such.ini").string();
  struct Case {
    const char* what;
    const char* section;
    const char* key;
    const std::string* path;
    DWORD size;
    DWORD result;
    // A std::string can hold the inner zeros; the literals need the s suffix, because a plain one
    // would end at its first zero.
    std::string bytes;  // the first `size` bytes of the buffer afterwards
    DWORD error;        // last error afterwards
  };
  using std::string_literals::operator""s;
  // The section list "A\0BC\0\0" takes 6 bytes. Size 7 answers 5, its true length without the
  // closing zero; size 6 answers 4 although nothing is lost. The key list takes 8 bytes and
  // behaves the same way at 8 and 7.
  const Case cases[] = {
      {"sections, exact size", nullptr, nullptr, &file, 6, 4, "A\0BC\0\0"s, ERROR_SUCCESS},
      {"sections, one byte short", nullptr, nullptr, &file, 5, 3, "A\0B\0\0"s, ERROR_SUCCESS},
      {"sections, the key is not looked at", nullptr, "k", &file, 7, 5, "A\0BC\0\0x"s, ERROR_SUCCESS},
      {"sections of a missing file", nullptr, nullptr, &missing, 6, 0, "\0\0xxxx"s, ERROR_FILE_NOT_FOUND},
      {"keys, exact size", "a", nullptr, &file, 8, 6, "k\0long\0\0"s, ERROR_SUCCESS},
      {"keys, one byte short", "A", nullptr, &file, 7, 5, "k\0lon\0\0"s, ERROR_SUCCESS},
      {"keys of a missing section", "Q", nullptr, &file, 4, 0, "\0\0xx"s, ERROR_SUCCESS},
      {"keys of a missing file", "A", nullptr, &missing, 4, 0, "\0\0xx"s, ERROR_FILE_NOT_FOUND},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    char buffer[16];
    std::memset(buffer, 'x', sizeof buffer);
    // A value no row expects, so a call that leaves the last error alone fails, on success as
    // well.
    SetLastError(12345);
    // With both names null the dedicated function is tested; the row with just a key sends a null
    // section through the general one. The default "dflt" must not appear in any list.
    DWORD n = c.section || c.key ? GetPrivateProfileString(c.section, c.key, "dflt", buffer, c.size, c.path->c_str())
                                 : GetPrivateProfileSectionNames(buffer, c.size, c.path->c_str());
    EXPECT_EQ(GetLastError(), c.error);
    EXPECT_EQ(n, c.result);
    EXPECT_EQ(std::string(buffer, c.size), c.bytes);
    // The first byte past the stated size must be untouched.
    EXPECT_EQ(buffer[c.size], 'x');
  }
}

// A null key deletes the section (every copy, with its lines), a null value
// the key (in every copy of the section); neither creates a missing file.
TEST(Profile, NullKeyAndNullValueDelete) {
  const std::string file = (jxtest::HomeDir() / "deletes.ini").string();
  // Two copies of section "A" with the key "k" in both show the difference from reading: a lookup
  // stops at the first copy, a deletion goes through all of them.
  const char text[] = "[A]\r\nk=1\r\nm=2\r\n[B]\r\nk=3\r\n[a]\r\nk=4\r\n";
  struct Case {
    const char* what;
    const char* section;
    const char* key;
    const char* value;
    const char* after;
  };
  const Case cases[] = {
      {"null key", "a", nullptr, "ignored", "[B]\r\nk=3\r\n"},
      {"null key and value", "B", nullptr, nullptr, "[A]\r\nk=1\r\nm=2\r\n[a]\r\nk=4\r\n"},
      {"null value", "A", "K", nullptr, "[A]\r\nm=2\r\n[B]\r\nk=3\r\n[a]\r\n"},
      {"null value of a missing key", "A", "q", nullptr, text},
      {"null key of a missing section", "Q", nullptr, nullptr, text},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The text is restored for each row, so the rows do not depend on their order.
    jxtest::WriteFileText(file, text);
    ASSERT_TRUE(WritePrivateProfileString(c.section, c.key, c.value, file.c_str()));
    EXPECT_EQ(jxtest::ReadFileText(file), c.after);
  }
  const std::string missing = (jxtest::HomeDir() / "deletes-missing.ini").string();
  ASSERT_TRUE(WritePrivateProfileString("A", nullptr, nullptr, missing.c_str()));
  ASSERT_TRUE(WritePrivateProfileString("A", "k", nullptr, missing.c_str()));
  EXPECT_FALSE(std::filesystem::exists(missing));
}

// A file the profile functions create has CR LF line ends, as the original
// writes them; a file that has its own line ends keeps them.
TEST(Profile, NewFilesAreWrittenWithCrLf) {
  const std::string file = (jxtest::HomeDir() / "new-crlf.ini").string();
  // Clears any file left under this name, because the line end is chosen by whether the file
  // exists.
  std::remove(file.c_str());
  ASSERT_TRUE(WritePrivateProfileString("S", "k", "1", file.c_str()));
  // The second write finds a file with CR LF ends and has to go on with them.
  ASSERT_TRUE(WritePrivateProfileString("S", "m", "2", file.c_str()));
  EXPECT_EQ(jxtest::ReadFileText(file), "[S]\r\nk=1\r\nm=2\r\n");
  std::remove(file.c_str());
  ASSERT_TRUE(WritePrivateProfileSection("T", "a=1\0b=2\0", file.c_str()));
  EXPECT_EQ(jxtest::ReadFileText(file), "[T]\r\na=1\r\nb=2\r\n");
  std::remove(file.c_str());
  {
    // The file is created when the batch ends, and that path must choose the same line ends as a
    // direct write.
    JxProfileBatch batch(file.c_str());
    ASSERT_TRUE(WritePrivateProfileString("U", "k", "1", file.c_str()));
  }
  EXPECT_EQ(jxtest::ReadFileText(file), "[U]\r\nk=1\r\n");
  // The same call on a file with bare line feeds must add no carriage return.
  jxtest::WriteFileText(file, "[V]\nk=1\n");
  ASSERT_TRUE(WritePrivateProfileString("V", "m", "2", file.c_str()));
  EXPECT_EQ(jxtest::ReadFileText(file), "[V]\nk=1\nm=2\n");
}
