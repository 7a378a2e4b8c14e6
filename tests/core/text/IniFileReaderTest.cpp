/*
 * Exercises the INI reader from parsing to writing back: line syntax, section and key look-up,
 * includes, memory loads, enumeration and saving. Files are written to a scratch folder, loaded,
 * and then queried through calls that fill a buffer or step from key to key. Look-ups by name
 * ignore case, whereas enumeration needs the exact section name. Several tests check bounds, where
 * either a value is cut, an include is skipped or the whole load fails.
 */
#include "core/text/IniFileReader.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>
#include <string>

namespace fs = std::filesystem;

namespace {
// The default "?" keeps a missing key apart from a key whose value is empty. Values longer than
// 255 characters come back cut, so tests of long values call GetString themselves.
std::string Get(CJXIniFileReader& ini, const char* section, const char* key, const char* def = "?") {
  char buffer[256];
  ini.GetString(section, key, def, buffer, sizeof buffer);
  return buffer;
}
}  // namespace

class IniFileReaderTest : public ::testing::Test {
 protected:
  fs::path dir = jxtest::ScratchDir("ini");
  // Creates missing parent folders, so a name such as "other/nested.ini" works, and returns the
  // full path for LoadFile.
  fs::path Write(const std::string& name, const std::string& text) {
    fs::path p = dir / name;
    fs::create_directories(p.parent_path());
    jxtest::WriteFileText(p, text);
    return p;
  }
};

TEST_F(IniFileReaderTest, SyntaxTable) {
  auto p = Write("a.ini",
                 "top=ignored\n"
                 "[Main]\n"
                 "Name=\n"
                 "Color = \"Blue\" \n"
                 "  [Colors]\n"
                 "# comment\n"
                 "; comment\n"
                 "// comment\n"
                 " # not a comment\n"
                 "=lead\n"
                 "Num = 42abc\n"
                 "Hex = 0x10\n"
                 "[Sp ace]\n"
                 "k\t=\tv\t\n");
  CJXIniFileReader ini;
  ASSERT_TRUE(ini.LoadFile(p.c_str()));
  EXPECT_STREQ(ini.GetFileName(), p.c_str());
  // A line without a usable "=" becomes a key whose value is its own text; that includes "=lead",
  // where no name precedes the sign. Leading blanks turn "[Colors]" and "# not a comment" into
  // such lines instead of a header and a comment. Blanks around name and value go, as do the
  // quotes around Blue, and "top" is dropped because no section is open yet.
  struct Case { const char* section; const char* key; const char* value; } cases[] = {
      {"Main", "Name", ""},           {"main", "COLOR", "Blue"},   {"Main", "[Colors]", "[Colors]"},
      {"Main", "# not a comment", "# not a comment"}, {"Main", "=lead", "=lead"},
      {"Main", "top", "?"},           {"Sp ace", "k", "v"},        {"Missing", "k", "?"},
  };
  for (const auto& c : cases) EXPECT_EQ(Get(ini, c.section, c.key), c.value) << c.section << "/" << c.key;
  // Numbers are read up to the first character that does not fit: "42abc" gives 42 and "0x10"
  // gives 0. An empty value counts as missing and yields the default 7.
  EXPECT_EQ(ini.GetInt("Main", "Num", 7), 42);
  EXPECT_EQ(ini.GetInt("Main", "Hex", 7), 0);
  EXPECT_EQ(ini.GetInt("Main", "Name", 7), 7);
  EXPECT_EQ(ini.GetInt("Main", "none", 7), 7);
  EXPECT_TRUE(ini.HasSection("SP ACE"));
  EXPECT_FALSE(ini.HasSection("Colors"));
}

TEST_F(IniFileReaderTest, SectionsAndCaseAndLastLine) {
  CJXIniFileReader ini;
  ASSERT_TRUE(ini.LoadFile(Write("b.ini", "[Main]\na=1\n[MAIN]\nb=2\n[Main]\nc=3\n[A]").c_str()));
  EXPECT_EQ(Get(ini, "Main", "c"), "3");  // [Main] again continues the first
  // [Main] and [MAIN] are stored apart, but a look-up of "main" fits both and may take either:
  // "1?" means it took the first, "?2" the second.
  std::string found = Get(ini, "main", "a") + Get(ini, "main", "b");
  EXPECT_TRUE(found == "1?" || found == "?2") << found;
  EXPECT_TRUE(ini.HasSection("A"));  // no line end: still a section
  char names[64];
  int used = ini.GetSectionNames(names, sizeof names);
  // Each name counts with its terminator: 5 for Main, 5 for MAIN and 2 for A.
  EXPECT_EQ(used, 12);
  EXPECT_EQ(std::string(names, 12), std::string("Main\0MAIN\0A\0", 12));
  // When the names do not fit, the count is the buffer size less 2, here 8 - 2 = 6.
  EXPECT_EQ(ini.GetSectionNames(names, 8), 6);
  EXPECT_STREQ(names, "Main");
  // Enumeration takes the section of exactly the name given.
  CString key, value;
  ASSERT_TRUE(ini.GetFirstKey("MAIN", key, value));
  EXPECT_EQ(key + value, CString("b2"));
  EXPECT_FALSE(ini.GetNextKey("MAIN", key, value));
  ASSERT_TRUE(ini.GetFirstKey("Main", key, value));
  EXPECT_EQ(key + value, CString("a1"));
  ASSERT_TRUE(ini.GetNextKey("Main", key, value));
  EXPECT_EQ(key + value, CString("c3"));
  EXPECT_FALSE(ini.GetFirstKey("mAIN", key, value));
}

TEST_F(IniFileReaderTest, EmptyAndMissingFiles) {
  CJXIniFileReader ini;
  EXPECT_FALSE(ini.LoadFile((dir / "none.ini").c_str()));
  EXPECT_FALSE(ini.IsLoaded());
  // After a failed load the name is null and look-ups still work, answering with the caller's
  // default.
  EXPECT_EQ(ini.GetFileName(), nullptr);
  EXPECT_EQ(Get(ini, "a", "b", "dflt"), "dflt");
  ASSERT_TRUE(ini.LoadFile(Write("empty.ini", "").c_str()));
  EXPECT_TRUE(ini.IsLoaded());
  EXPECT_EQ(ini.GetLookupCount(), 1u);
}

TEST_F(IniFileReaderTest, LongValuesAreCutToTheBuffer) {
  std::string value(10000, 'v');
  CJXIniFileReader ini;
  ASSERT_TRUE(ini.LoadFile(Write("long.ini", "[S]\nk=" + value + "\n").c_str()));
  char small[9] = {};
  // A guard byte just past the 8 bytes passed below. Seven characters and the terminator fill
  // those 8, and the X must survive.
  small[8] = 'X';
  EXPECT_EQ(ini.GetString("S", "k", "", small, 8), 7);
  EXPECT_EQ(std::string(small), "vvvvvvv");
  EXPECT_EQ(small[8], 'X');
}

TEST_F(IniFileReaderTest, IncludesSpliceFromTheMainFolder) {
  Write("sub.ini", "[Inc]\nx=1\n");
  Write("other/nested.ini", "$Include < sub.ini >\n[Nest]\ny=2\n");
  // Text after the ">" is ignored; sub.ini above also shows that the directive ignores case and
  // that blanks inside the brackets are trimmed.
  auto p = Write("main.ini", "[M]\nm=0\n$include<other/nested.ini> trailing\n$include<\n");
  CJXIniFileReader ini;
  ASSERT_TRUE(ini.LoadFile(p.c_str()));
  EXPECT_EQ(Get(ini, "Inc", "x"), "1");  // resolved against main.ini's folder
  EXPECT_EQ(Get(ini, "Nest", "y"), "2");
  // An include leaves its last section open, so the line after it lands in [Nest] and not in [M].
  EXPECT_EQ(Get(ini, "Nest", "$include<"), "$include<");  // no ">": an ordinary line
}

TEST_F(IniFileReaderTest, IncludesStayInsideTheFolder) {
  fs::path outside = jxtest::ScratchDir("outside");
  jxtest::WriteFileText(outside / "secret.ini", "[Secret]\ns=1\n");
  fs::create_directory_symlink(outside, dir / "link");
  // Three ways out of the folder are tried: a relative path with "..", an absolute path, and a
  // symbolic link that lies inside the folder but leads outside. These and the missing file are
  // skipped without failing the load.
  std::string text = "[M]\nm=0\n$include<../outside/secret.ini>\n$include<" + (outside / "secret.ini").string() +
                     ">\n$include<link/secret.ini>\n$include<missing.ini>\n";
  CJXIniFileReader ini;
  ASSERT_TRUE(ini.LoadFile(Write("main.ini", text).c_str()));
  EXPECT_FALSE(ini.HasSection("Secret"));
  EXPECT_EQ(Get(ini, "M", "m"), "0");
}

TEST_F(IniFileReaderTest, SelfIncludeStopsAtFiveLevels) {
  auto p = Write("self.ini", "[S]\nk=1\n$include<self.ini>\n");
  CJXIniFileReader ini;
  ASSERT_TRUE(ini.LoadFile(p.c_str()));
  char section[512];
  // One key from the file and one from each of the five nested levels.
  EXPECT_EQ(ini.GetSection("S", section, sizeof section), 6 * 4);  // "k" "1" plus 2 each
}

// Includes that multiply (a file naming itself ten times per level) would
// read more than a gigabyte: the load fails at its bounds, quickly.
TEST_F(IniFileReaderTest, MultiplyingIncludesFailTheLoad) {
  std::string text = "[S]\n" + std::string(10000, '#') + "\n";
  // With ten includes per level and five nested levels the file would be read 1 + 10 + 100 + ... +
  // 100000 = 111111 times, at about 10 KB each.
  for (int i = 0; i < 10; ++i) text += "$include<bomb.ini>\n";
  auto p = Write("bomb.ini", text);
  CJXIniFileReader ini;
  EXPECT_FALSE(ini.LoadFile(p.c_str()));
  EXPECT_FALSE(ini.IsLoaded());
  // Many includes of one small file fail as well, few still load.
  std::string many = "[M]\n", few = "[M]\n";
  Write("part.ini", "[P]\nk=v\n");
  // The "<=" makes this one include more than kMaxIncludeCount.
  for (int i = 0; i <= CJXIniFileReader::kMaxIncludeCount; ++i) many += "$include<part.ini>\n";
  for (int i = 0; i < 10; ++i) few += "$include<part.ini>\n";
  EXPECT_FALSE(ini.LoadFile(Write("many.ini", many).c_str()));
  ASSERT_TRUE(ini.LoadFile(Write("few.ini", few).c_str()));
  EXPECT_EQ(Get(ini, "P", "k"), "v");
}

// Few includes of big files are bounded by the bytes they bring: a tree that
// adds up to just under the bound loads, one include more fails the load.
TEST_F(IniFileReaderTest, IncludesBeyondTheByteBoundFailTheLoad) {
  constexpr size_t kPartBytes = 1u << 20;
  std::string line = "; " + std::string(8189, '-') + "\n";  // 8 KiB
  std::string big = "[Big]\nk=v\n";
  while (big.size() + line.size() <= kPartBytes) big += line;
  Write("parts/big.ini", big);
  // One part fewer than the bound divides into, which leaves room for the main file's own text.
  const size_t fit = CJXIniFileReader::kMaxLoadBytes / kPartBytes - 1;
  std::string under = "[M]\nm=1\n", over = under;
  for (size_t i = 0; i < fit; ++i) under += "$include<parts/big.ini>\n";
  // Two more are added because a part is a little short of 1 MiB: 10 bytes of header and key plus
  // 127 lines of 8192 give 1040394. With only one more, the parts together would still lie below
  // the bound.
  over = under + "$include<parts/big.ini>\n$include<parts/big.ini>\n";
  CJXIniFileReader ini;
  ASSERT_TRUE(ini.LoadFile(Write("under.ini", under).c_str()));
  EXPECT_EQ(Get(ini, "Big", "k"), "v");
  EXPECT_EQ(Get(ini, "M", "m"), "1");
  EXPECT_FALSE(ini.LoadFile(Write("over.ini", over).c_str()));
  EXPECT_FALSE(ini.IsLoaded());
}

// An include naming a pipe (or a device) is skipped without waiting for a
// writer, and so is a main file that is one.
TEST_F(IniFileReaderTest, IncludesOfPipesAreSkipped) {
  // Opening a pipe for reading normally blocks until a writer comes, so a reader that did open it
  // would hang this test and not merely fail it.
  ASSERT_EQ(mkfifo((dir / "pipe.ini").c_str(), 0600), 0);
  auto p = Write("main.ini", "[M]\nm=1\n$include<pipe.ini>\n[N]\nn=2\n");
  CJXIniFileReader ini;
  ASSERT_TRUE(ini.LoadFile(p.c_str()));
  EXPECT_EQ(Get(ini, "M", "m"), "1");
  EXPECT_EQ(Get(ini, "N", "n"), "2");
  EXPECT_FALSE(ini.LoadFile((dir / "pipe.ini").c_str()));
}

TEST_F(IniFileReaderTest, MemoryLoadSplitsAtCRAndLF) {
  const char text[] = "[A]\r\nk=v\r\nbare\r\nz=1\nbare2\nlast=x";
  CJXIniFileReader ini;
  EXPECT_FALSE(ini.LoadFromMemory(nullptr, 5));
  // The length leaves out the literal's terminator, so the text really ends in "last=x" without a
  // line end.
  ASSERT_TRUE(ini.LoadFromMemory(text, sizeof text - 1));
  // A memory load has an empty file name, unlike the null name of a reader that holds nothing.
  EXPECT_STREQ(ini.GetFileName(), "");
  EXPECT_EQ(Get(ini, "A", "k"), "v");
  EXPECT_EQ(Get(ini, "A", "bare"), "?");  // ended by CR: no line end kept
  EXPECT_EQ(Get(ini, "A", "bare2"), "bare2");
  EXPECT_EQ(Get(ini, "A", "last"), "?");  // no line end: not taken
  EXPECT_FALSE(ini.Save());
}

TEST_F(IniFileReaderTest, GetSectionAndEnumeration) {
  CJXIniFileReader ini;
  ASSERT_TRUE(ini.LoadFromMemory("[S]\nb=\"2\"\na=1\n", 16));
  char buffer[32];
  // The count includes the quotes around 2, 4 + 6 = 10 bytes, while the buffer receives the value
  // without them, 8 bytes. Entries come sorted by key, a before b, not in file order.
  EXPECT_EQ(ini.GetSection("s", buffer, sizeof buffer), 10);
  EXPECT_EQ(std::string(buffer, 8), std::string("a=1\0b=2\0", 8));
  // 10 bytes are too few here, so the count is again the buffer size less 2.
  EXPECT_EQ(ini.GetSection("S", buffer, 10), 8);
  EXPECT_EQ(ini.GetSection("none", buffer, 10), 0);
  CString k, v;
  EXPECT_FALSE(ini.GetFirstKey("s", k, v));  // exact name only
  ASSERT_TRUE(ini.GetFirstKey("S", k, v));
  EXPECT_EQ(k + v, CString("a1"));
  ASSERT_TRUE(ini.GetNextKey("S", k, v));
  // Enumeration hands out the value as stored, with its quotes, unlike GetSection above.
  EXPECT_EQ(k + v, CString("b\"2\""));
  EXPECT_FALSE(ini.GetNextKey("S", k, v));
  EXPECT_GT(ini.GetDataSizeEstimate(), 32u);
}

TEST_F(IniFileReaderTest, WritingBackKeepsLineOrder) {
  auto p = Write("w.ini", "; gone\n[A]\na1=1\na2=2\n\n\n[B]\nb1=1\n");
  CJXIniFileReader ini;
  ASSERT_TRUE(ini.LoadFile(p.c_str()));
  EXPECT_FALSE(ini.Save());  // nothing changed
  // WriteString returns 1 when it changed something. A null value deletes the key and a null key
  // the whole section; deleting what does not exist returns 0, as for "e" and "E" below.
  EXPECT_EQ(ini.WriteString("A", "a3", "3"), 1);
  EXPECT_EQ(ini.WriteString("A", "a1", "one"), 1);
  EXPECT_EQ(ini.WriteString("A", "a2", nullptr), 1);
  EXPECT_EQ(ini.WriteString("C", "c1", "x"), 1);
  EXPECT_EQ(ini.WriteString("C", nullptr, "x"), 1);  // deletes C again
  EXPECT_EQ(ini.WriteString("D", "d", "4"), 1);
  EXPECT_EQ(ini.WriteString("D", "e", nullptr), 0);
  EXPECT_EQ(ini.WriteString("E", nullptr, "x"), 0);
  ASSERT_TRUE(ini.Save());
  // A changed key keeps its place and a new one follows the last key of its section. The comment
  // is lost, runs of blank lines shrink to one between sections, and line ends become CR LF.
  // Section C, created and deleted again, leaves no trace.
  EXPECT_EQ(jxtest::ReadFileText(p), "[A]\r\na1=one\r\na3=3\r\n\r\n[B]\r\nb1=1\r\n\r\n[D]\r\nd=4\r\n");
  CJXIniFileReader again;
  ASSERT_TRUE(again.LoadFile(p.c_str()));
  EXPECT_EQ(Get(again, "D", "d"), "4");
  EXPECT_EQ(again.WriteString("B", "b1", nullptr), 1);  // last key: the header goes too
  ASSERT_TRUE(again.Save());
  EXPECT_EQ(jxtest::ReadFileText(p), "[A]\r\na1=one\r\na3=3\r\n\r\n[D]\r\nd=4\r\n");
}

TEST_F(IniFileReaderTest, CopyFromAndWriteSection) {
  CJXIniFileReader a, b;
  ASSERT_TRUE(a.LoadFromMemory("[S]\nx=1\n", 9));
  ASSERT_TRUE(b.LoadFromMemory("[T]\ny=2\n", 9));
  EXPECT_TRUE(b.CopyFrom(&a));
  EXPECT_EQ(Get(b, "S", "x"), "1");
  // The entries are separated by zeros, and the literal's own terminator supplies the second zero
  // that ends the list.
  EXPECT_TRUE(b.WriteSection("T", "p=1\0q=2\0"));
  EXPECT_EQ(Get(b, "T", "q"), "2");
  // An entry without "=" is refused here, although the same text in a file would be taken as a
  // key.
  EXPECT_FALSE(b.WriteSection("T", "noequals\0"));
}

TEST_F(IniFileReaderTest, OverlongLinesContinueAsTheNextLine) {
  // 10239 characters are one line; the rest of a longer line is a line of its own.
  std::string first = "k=" + std::string(CJXIniFileReader::kMaxLineLength - 2, 'v');
  CJXIniFileReader ini;
  ASSERT_TRUE(ini.LoadFile(Write("wide.ini", "[S]\n" + first + "tail=1\n").c_str()));
  char buffer[16];
  EXPECT_EQ(ini.GetString("S", "k", "", buffer, sizeof buffer), 15);
  EXPECT_EQ(Get(ini, "S", "tail"), "1");
  // An "=" at position 10238 or later does not make a key.
  std::string late = std::string(CJXIniFileReader::kMaxLineLength - 1, 'x') + "=1\n";
  ASSERT_TRUE(ini.LoadFile(Write("late.ini", "[S]\n" + late).c_str()));
  char section[64];
  EXPECT_EQ(ini.GetSection("S", section, sizeof section), 2 + 2);  // only the continuation "1"
}
