/*
 * Checks the file name helpers: extensions, forbidden characters, and facts read out of a name,
 * such as a DVD title set or a keying mode. Many of them rewrite the caller's buffer, so the tests
 * pass writable arrays and compare the text afterwards. Only the file stamp test needs a real file
 * on disk.
 */
#include "core/files/NameRules.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstring>

TEST(NameRules, ExtensionsKeptUnlessForced) {
  char p[MAX_PATH] = "/m/clip.wav";
  SetExtensionHDP(p, false);
  EXPECT_STREQ(p, "/m/clip.wav");
  SetExtensionHDP(p, true);
  EXPECT_STREQ(p, "/m/clip.HDP");
  char q[MAX_PATH] = "/m/noext";
  SetExtensionJPG(q, false);
  EXPECT_STREQ(q, "/m/noext.jpg");
  // The forbidden '|' and '?' vanish from the stem while the extension is replaced.
  char r[MAX_PATH] = "a|b?.txt";
  ChangeFileExtension(r, ".WAV", true);
  EXPECT_STREQ(r, "ab.WAV");
  EXPECT_EQ(ChangeFileExtensionString("/x/y.avi", ".MPG"), "/x/y.MPG");
  char out[MAX_PATH];
  RemoveFileExtension(out, "/x/y.avi");
  EXPECT_STREQ(out, "/x/y");
  EXPECT_TRUE(HasFileExtension("/x/Y.Avi", ".AVI"));
  EXPECT_FALSE(HasFileExtension(nullptr, ".AVI"));
  EXPECT_EQ(MakeLRFExtensionString(), ".LRF");
}

TEST(NameRules, ExportExtension) {
  // An extension given without a dot gets one, and it is appended, not swapped in. The next case
  // shows that a matching extension, compared without case, is not added twice.
  char p[MAX_PATH] = "movie.avi";
  EXPECT_EQ(ApplyExportFileExtension(p, MAX_PATH, "mpg"), S_OK);
  EXPECT_STREQ(p, "movie.avi.mpg");
  char q[MAX_PATH] = "movie.avi";
  EXPECT_EQ(ApplyExportFileExtension(q, MAX_PATH, "AVI"), S_OK);
  EXPECT_STREQ(q, "movie.avi");
  char s[16] = "movie.avi";  // no room for both: the old extension goes
  EXPECT_EQ(ApplyExportFileExtension(s, 16, ".mpg"), S_OK);
  EXPECT_STREQ(s, "movie.mpg");
  EXPECT_EQ(ApplyExportFileExtension(s, 16, ""), E_FAIL);
  EXPECT_EQ(ApplyExportFileExtension(nullptr, 16, "x"), E_FAIL);
}

TEST(NameRules, NumericExtensionMerges) {
  // An extension made of digits joins the stem, and the folder is dropped as well. One letter
  // among the digits leaves the whole text alone, folder included.
  char p[MAX_PATH] = "/t/take.003";
  MergeNumericExtension(p);
  EXPECT_STREQ(p, "take003");
  char q[MAX_PATH] = "/t/take.0a3";
  MergeNumericExtension(q);
  EXPECT_STREQ(q, "/t/take.0a3");
}

TEST(NameRules, Characters) {
  EXPECT_TRUE(IsInvalidFileNameChar('\x1f'));
  EXPECT_TRUE(IsInvalidFileNameChar('|'));
  EXPECT_TRUE(IsInvalidFileNameChar('\x7f'));
  // Bytes from 0x80 up belong to UTF-8 sequences, so they must stay valid in names.
  EXPECT_FALSE(IsInvalidFileNameChar('\x80'));
  EXPECT_FALSE(IsInvalidFileNameChar('a'));
  // Quotes become apostrophes and the pair *? shrinks to one '-', so eight characters become
  // seven. Index 8 is the array's original terminator.
  char m[] = "\"word\"*?";
  EXPECT_EQ(MapFileNameChars(m), 0);
  EXPECT_STREQ(m, "'word'-");
  EXPECT_EQ(m[8], 0);
  // The drive colon at index 1 survives while the later colon turns into ';'.
  char d[] = "C:a:b<c>|~";
  MapFileNameChars(d);
  EXPECT_STREQ(d, "C:a;b(c)!");
  char l[] = "AbC\xc3\x84";
  MakeLowerAscii(l);
  EXPECT_STREQ(l, "abc\xc3\x84");
}

TEST(NameRules, ZeroTexts) {
  // A leading blank and a minus sign are accepted, but at least one digit is required and a
  // decimal point disqualifies the text.
  struct Case { const char* text; bool zero; } cases[] = {
      {"0", true}, {"000", true}, {" -0", true}, {"", false}, {"-", false}, {"0.0", false}, {"10", false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsZeroText(c.text), c.zero) << '"' << c.text << '"';
}

TEST(NameRules, TailCountsCharacters) {
  EXPECT_STREQ(TailOfLength("abcdef", 2), "ef");
  EXPECT_STREQ(TailOfLength("ab", 5), "ab");
  // The two bytes c3 a4 count as one character, so a tail of two characters is three bytes long.
  EXPECT_STREQ(TailOfLength("x\xc3\xa4y", 2), "\xc3\xa4y");
}

TEST(NameRules, DvdTitleSetNames) {
  long set = 0, part = 0;
  EXPECT_TRUE(ParseDvdTitleSetName("/dvd/VTS_01_1.VOB", &set, &part));
  EXPECT_EQ(set, 1);
  EXPECT_EQ(part, 1);
  // A further part after the title and part numbers is refused, as is a name without a part
  // number.
  EXPECT_FALSE(ParseDvdTitleSetName("vts_01_1_0A1B2C3D.vob", &set, &part));
  EXPECT_FALSE(ParseDvdTitleSetName("vts_01.vob", &set, &part));
}

TEST(NameRules, FileStampUsesSizeBits) {
  auto file = jxtest::ScratchDir() / "f.bin";
  // The size 0x12345 shifted right by eight bits is 0x123, which appears as the last four digits,
  // 0123. The low byte 0x45 leaves no mark.
  jxtest::WriteFileBytes(file, std::vector<uint8_t>(0x12345, 1));
  char out[16];
  MakeFileStampSuffix(out, file.c_str());
  ASSERT_EQ(strlen(out), 9u);
  EXPECT_EQ(out[0], '_');
  EXPECT_STREQ(out + 5, "0123");
}

TEST(NameRules, KeyModes) {
  // Markers match in either case. Breaker_12 and fire.vis get a mode without a colour marker, and
  // 0 means that nothing matched.
  struct Case { const char* path; DWORD mode; } cases[] = {
      {"/Clips/Logo_Alpha.avi", GRAPHIC_ALPHA_KEYING}, {"sky_gb.avi", GRAPHIC_GREEN_BOX},
      {"x_GREEN.mpg", GRAPHIC_GREEN_BOX},              {"x_bb.avi", GRAPHIC_BLUE_BOX},
      {"x_black.avi", GRAPHIC_BLACK_KEYING},           {"x_white.avi", GRAPHIC_WHITE_KEYING},
      {"/c/Breaker_12.AVI", GRAPHIC_GREEN_BOX},        {"fire.vis", GRAPHIC_BLACK_KEYING},
      {"plain.avi", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(GetKeyModeFromFileName(c.path), c.mode) << c.path;
}
