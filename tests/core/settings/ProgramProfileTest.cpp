/*
 * Checks the typed reading and writing of the program's INI file and of crm.ini in the home
 * folder. Writers can take the old value and skip the file when nothing changed; readers parse
 * what they can and otherwise return the default. Most tests compare the raw bytes of the file, so
 * escaping, line ends and number formats are part of what is fixed here. Several tests need the
 * file to be absent at their start.
 */
#include "core/settings/ProgramProfile.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

namespace {

std::string ProfileTestIni() { return jxtest::ReadFileText(jxtest::HomeDir() / kProgramIniName); }

}  // namespace

TEST(ProgramProfile, AnUnchangedIntegerCreatesNoKey) {
  CProgramProfile profile;
  int old = 7;
  // A result of 0 means that nothing was written. Since 7 equals the old value, not even the file
  // is created, and the setting keeps following the program's default.
  EXPECT_EQ(profile.WriteIniInt("Factors", "Value", 7, &old), 0);
  EXPECT_FALSE(std::filesystem::exists(jxtest::HomeDir() / kProgramIniName));
  EXPECT_NE(profile.WriteIniInt("Factors", "Value", 8, &old), 0);
  EXPECT_EQ(ProfileTestIni(), "[Factors]\r\nValue=8\r\n");
}

TEST(ProgramProfile, LineBreaksAreEscapedAsEachFileWantsThem) {
  CProgramProfile profile;
  // The program INI: CR LF becomes backslash, backslash, n; it reads back as LF.
  ASSERT_NE(profile.WriteIniString("Text", "Lines", "first\r\nsecond\r\nthird", nullptr), 0);
  // In the file each line break is two backslashes and an n; the doubled signs here are C++
  // escapes.
  EXPECT_EQ(ProfileTestIni(), "[Text]\r\nLines=first\\\\nsecond\\\\nthird\r\n");
  EXPECT_STREQ(profile.ReadIniString("Text", "Lines", "").GetString(), "first\nsecond\nthird");
  // What was read back (LF only) is written the same way.
  ASSERT_NE(profile.WriteIniString("Text", "Again", "first\nsecond", nullptr), 0);
  EXPECT_STREQ(profile.ReadIniString("Text", "Again", "").GetString(), "first\nsecond");

  // crm.ini: CR LF becomes backslash, n, in the caller's buffer too; it
  // reads back as CR LF.
  char text[] = "one\r\ntwo";
  // The text has to be a writable array because the call replaces CR LF in place. Two characters
  // replace two, so the length stays the same.
  ASSERT_NE(profile.WriteCrmIniString("CRM", "Note", text), 0);
  EXPECT_STREQ(text, "one\\ntwo");
  EXPECT_EQ(jxtest::ReadFileText(jxtest::HomeDir() / kCrmIniName), "[CRM]\r\nNote=one\\ntwo\r\n");
  EXPECT_STREQ(profile.ReadCrmIniString("CRM", "Note", "").GetString(), "one\r\ntwo");
}

TEST(ProgramProfile, UnchangedTextIsNotWrittenButCaseCounts) {
  CProgramProfile profile;
  EXPECT_EQ(profile.WriteIniString("S", "K", "Same", "Same"), 0);
  EXPECT_FALSE(std::filesystem::exists(jxtest::HomeDir() / kProgramIniName));
  // "Same" and "same" differ only in case and must still count as a change.
  EXPECT_NE(profile.WriteIniString("S", "K", "Same", "same"), 0);
  EXPECT_EQ(ProfileTestIni(), "[S]\r\nK=Same\r\n");
  // A null text removes the key's line but leaves the section header standing.
  EXPECT_NE(profile.WriteIniString("S", "K", nullptr, nullptr), 0);  // deletes the key
  EXPECT_EQ(ProfileTestIni(), "[S]\r\n");
}

TEST(ProgramProfile, SectionKeysAreTheLinesWithAnEqualsSign) {
  jxtest::WriteFileText(jxtest::HomeDir() / kProgramIniName, "[List]\na=1\nb\nc=\n[Other]\nd=4\n");
  CProgramProfile profile;
  CStringArray names;
  // An entry from earlier use shows that ReadIniSection empties the array before filling it, also
  // when the section is missing.
  names.Add("stale");
  profile.ReadIniSection("List", names);
  ASSERT_EQ(names.GetSize(), 2);
  EXPECT_STREQ(names.GetAt(0).GetString(), "a");
  EXPECT_STREQ(names.GetAt(1).GetString(), "c");
  profile.ReadIniSection("Missing", names);
  EXPECT_EQ(names.GetSize(), 0);

  // Deleting removes the lines below the header, including the one without an equals sign; the
  // header and the following section stay.
  profile.DeleteIniSection("List");
  EXPECT_EQ(ProfileTestIni(), "[List]\n[Other]\nd=4\n");
}

TEST(ProgramProfile, TypedReadersParseWhatTheyCanAndKeepTheDefaultOtherwise) {
  jxtest::WriteFileText(jxtest::HomeDir() / kProgramIniName,
                        "[N]\nmixed=12x\nword=letters\nnegative=-5\nflags=-2147483648\nratio=0.25z\nhuge=99999999999999999999999\n");
  CProgramProfile profile;
  struct Case {
    const char* key;
    long defaultValue;
    long expected;
  };
  // Leading digits count, so "12x" gives 12, and "letters" gives the default 33. A number too
  // large for the type stops at the largest 64-bit long instead of wrapping.
  const Case longs[] = {{"missing", -1, -1}, {"mixed", 0, 12}, {"word", 33, 33}, {"negative", 0, -5},
                        {"huge", 1, 9223372036854775807L}};
  for (const Case& c : longs) EXPECT_EQ(profile.ReadIniLong("N", c.key, c.defaultValue), c.expected) << c.key;
  // The signed text -2147483648 is taken as its 32-bit pattern, 0x80000000, so flag words with the
  // top bit set survive storage as negative numbers.
  EXPECT_EQ(profile.ReadIniDword("N", "flags", 0), 0x80000000u);
  EXPECT_EQ(profile.ReadIniDword("N", "missing", 0xEA0), 0xEA0u);
  EXPECT_DOUBLE_EQ(profile.ReadIniDouble("N", "ratio", 1.0), 0.25);
  EXPECT_DOUBLE_EQ(profile.ReadIniDouble("N", "word", 1.5), 1.5);
  EXPECT_EQ(profile.ReadIniInt("N", "negative", 0), -5);
}

TEST(ProgramProfile, DoublesAreWrittenWithSixDecimals) {
  CProgramProfile profile;
  double old = 0.5;
  EXPECT_EQ(profile.WriteIniDoubleIfChanged("D", "Half", 0.5, &old), 0);
  // Without an old value there is nothing to compare, so the same 0.5 that was skipped above is
  // now written.
  EXPECT_NE(profile.WriteIniDoubleIfChanged("D", "Half", 0.5, nullptr), 0);
  EXPECT_EQ(ProfileTestIni(), "[D]\r\nHalf=0.500000\r\n");
}

TEST(ProgramProfile, APathThatDoesNotFitIsRefusedForTheDefault) {
  std::string longPath(300, 'x');
  jxtest::WriteFileText(jxtest::HomeDir() / kProgramIniName, "[P]\nLong=/" + longPath + "\nShort=/tmp/a\n");
  CProgramProfile profile;
  char buffer[MAX_PATH];
  // The stored path has 301 characters. It is replaced by the default as a whole, since a
  // shortened path would name a different place.
  profile.ReadIniPath(buffer, "P", "Long", "/default/");
  EXPECT_STREQ(buffer, "/default/");
  profile.ReadIniPath(buffer, "P", "Short", "/default/");
  EXPECT_STREQ(buffer, "/tmp/a");
  char small[16];
  // A buffer other than MAX_PATH needs its size passed, as here with 16 bytes.
  profile.ReadIniPath(small, "P", "Short", "/default/", sizeof small);
  EXPECT_STREQ(small, "/tmp/a");
}

TEST(ProgramProfile, TheProgramsProfileObjectIsFoundGlobally) {
  CProgramProfile profile;
  CProgramProfile* before = SetProgramProfile(&profile);
  EXPECT_EQ(GetProgramProfile(), &profile);
  // The profile is a local object, so the global pointer must be put back before it goes out of
  // scope.
  SetProgramProfile(before);
}
