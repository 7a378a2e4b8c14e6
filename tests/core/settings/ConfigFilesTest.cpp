/*
 * Checks how a numeric selector picks a user file and a default file, and how values are read and
 * written through these two layers. Reads try the user file, then the default file, then the
 * caller's fallback; writes go to the user file or fail. The fixture points the program, user and
 * common folders at scratch directories and restores the former ones afterwards.
 */
#include "core/settings/ConfigFiles.h"

#include "core/settings/ProgramProfile.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

namespace {

class ConfigFilesTest : public testing::Test {
 protected:
  void SetUp() override {
    program_ = jxtest::ScratchDir("program");
    user_ = jxtest::ScratchDir("user");
    common_ = jxtest::ScratchDir("common");
    previous_ = SetConfigFolders({program_.string(), user_.string(), common_.string()});
  }
  void TearDown() override { SetConfigFolders(previous_); }

  std::filesystem::path program_, user_, common_;
  ConfigFolders previous_;
};

}  // namespace

TEST_F(ConfigFilesTest, EachKindHasItsFiles) {
  struct Case {
    // The selector picks both paths at once. An empty user path, as for 0x70009 and 0x200009,
    // means that the kind has defaults only.
    DWORD selector;
    std::string user;
    std::string defaults;
  };
  const std::string guide = common_.string() + "/Korva Shared/EPG/";
  const Case cases[] = {
      {0x70009, "", program_.string() + "/install.cfg"},
      {0x3000B, user_.string() + "/installation.ini", program_.string() + "/install.cfg"},
      {0x2000A, user_.string() + "/installation.ini", program_.string() + "/Bitmaps/Default/surface.ini"},
      {0xB000A, guide + "installation.ini", program_.string() + "/Bitmaps/Default/surface.ini"},
      {0xE000A, user_.string() + "/devicemanager.dat", program_.string() + "/Bitmaps/Default/surface.ini"},
      {0x200009, "", guide + "channelidentify.ini"},
      {0xC0006, (jxtest::HomeDir() / kProgramIniName).string(), program_.string() + "/Bitmaps/Default/surface.ini"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.selector);
    EXPECT_EQ(GetUserConfigFilePath(c.selector), c.user);
    EXPECT_EQ(GetDefaultConfigFilePath(c.selector, nullptr), c.defaults);
  }
  // For the folder alone the upper part of the selector is enough; the returned path ends with a
  // slash, so file names can be appended directly.
  EXPECT_EQ(GetConfigFolder(0x0B0000), guide);
  EXPECT_EQ(GetConfigFolder(0x0F0000), program_.string() + "/Bitmaps/Default/SatFiles/");
  EXPECT_EQ(GetConfigFolder(0x090000), program_.string() + "/");
}

TEST_F(ConfigFilesTest, TheUserLayerOverridesTheDefaults) {
  jxtest::WriteFileText(program_ / "install.cfg", "[Install]\nRegKey=FromInstall\nOnlyThere=7\nWord=default\n");
  jxtest::WriteFileText(user_ / "installation.ini", "[Install]\nRegKey=FromUser\nMixed=42abc\n");
  // Both files hold RegKey and the user's wins under 0x3000B. Selector 0x70009 has no user layer,
  // so it sees the installed value.
  EXPECT_EQ(ReadConfigFileString(0x3000B, "Install", "RegKey", "none"), "FromUser");
  EXPECT_EQ(ReadConfigFileString(0x70009, "Install", "RegKey", "none"), "FromInstall");
  // A key missing from the user file is looked up in the defaults even though the user file has
  // the same section.
  EXPECT_EQ(ReadConfigFileString(0x3000B, "Install", "OnlyThere", "none"), "7");
  EXPECT_EQ(ReadConfigFileString(0x3000B, "Install", "Missing", "none"), "none");
  // "default" has no leading number and yields the fallback 5, while "42abc" is read up to the
  // first letter as 42.
  EXPECT_EQ(ReadConfigFileInt(0x70009, "Install", "Word", 5), 5);
  EXPECT_EQ(ReadConfigFileInt(0x3000B, "Install", "Mixed", 5), 42);
  EXPECT_EQ(ReadConfigFileInt(0x3000B, "Install", "Missing", -3), -3);

  char buffer[4] = "zzz";
  // Four bytes hold three characters and the terminator, so "FromInstall" is cut to "Fro" and the
  // result counts just the characters copied.
  EXPECT_EQ(ReadConfigFileStringToBuffer(buffer, sizeof buffer, 0x70009, "Install", "RegKey", ""), 3);
  EXPECT_STREQ(buffer, "Fro");
  // A null buffer or a size of 0 gives 0 and nothing is written.
  EXPECT_EQ(ReadConfigFileStringToBuffer(nullptr, 4, 0x70009, "Install", "RegKey", ""), 0);
  EXPECT_EQ(ReadConfigFileStringToBuffer(buffer, 0, 0x70009, "Install", "RegKey", ""), 0);
}

TEST_F(ConfigFilesTest, WritesGoToTheUserFileOnly) {
  // Without a user layer the write is refused, and it must not create the program's default file
  // either.
  EXPECT_FALSE(WriteConfigFileString(0x70009, "Install", "Key", "x"));
  EXPECT_FALSE(std::filesystem::exists(program_ / "install.cfg"));
  EXPECT_TRUE(WriteConfigFileInt(0x2000A, "Devices", "Count", -2));
  // New files get CR LF line ends, though the reads above also accept plain LF.
  EXPECT_EQ(jxtest::ReadFileText(user_ / "installation.ini"), "[Devices]\r\nCount=-2\r\n");
  EXPECT_TRUE(WriteConfigFileString(kConfigProgramIni, "Section", "Key", "v"));
  EXPECT_EQ(jxtest::ReadFileText(jxtest::HomeDir() / kProgramIniName), "[Section]\r\nKey=v\r\n");
}

TEST_F(ConfigFilesTest, WithoutACommonFolderTheGuideKindsHaveNoFiles) {
  // The "-" stands for a missing common folder. Kinds placed there then have empty paths, reads
  // return the caller's fallback and writes fail.
  SetConfigFolders({program_.string(), user_.string(), "-"});
  EXPECT_EQ(GetUserConfigFilePath(0xB000A), "");
  EXPECT_EQ(GetDefaultConfigFilePath(0x200009, nullptr), "");
  EXPECT_EQ(ReadConfigFileString(0xB000A, "S", "K", "fallback"), "fallback");
  EXPECT_EQ(ReadConfigFileInt(0x200009, "S", "K", 9), 9);
  EXPECT_FALSE(WriteConfigFileString(0xB000A, "S", "K", "x"));
}

TEST_F(ConfigFilesTest, BinaryValuesAreBase64WithTheirExactLength) {
  const BYTE data[5] = {0, 1, 2, 0xFE, 0xFF};
  ASSERT_EQ(WriteConfigFileBinary(0x2000A, "Blob", "Data", data, sizeof data), S_OK);
  // Bytes 00 01 02 become "AAEC"; the remaining FE FF become "/v8" with one padding sign, from
  // which the length 5 can be recovered.
  EXPECT_EQ(jxtest::ReadFileText(user_ / "installation.ini"), "[Blob]\r\nData=AAEC/v8=\r\n");
  DWORD length = 0;
  // A null buffer asks for the size only; the length then serves as the buffer's capacity in the
  // next call.
  ASSERT_EQ(ReadConfigFileBinary(0x2000A, "Blob", "Data", nullptr, &length), S_OK);
  EXPECT_EQ(length, 5u);
  BYTE back[5] = {};
  ASSERT_EQ(ReadConfigFileBinary(0x2000A, "Blob", "Data", back, &length), S_OK);
  EXPECT_EQ(std::memcmp(back, data, sizeof data), 0);
  // One byte too few: the read fails as a whole and does not deliver a shortened value.
  length = 4;
  EXPECT_EQ(ReadConfigFileBinary(0x2000A, "Blob", "Data", back, &length), E_FAIL);
  EXPECT_EQ(ReadConfigFileBinary(0x2000A, "Blob", "Missing", nullptr, &length), E_FAIL);
  EXPECT_EQ(WriteConfigFileBinary(0x70009, "Blob", "Data", data, sizeof data), E_FAIL);  // no user layer
  // An empty value is refused, although this selector does have a user file.
  EXPECT_EQ(WriteConfigFileBinary(0x2000A, "Blob", "Data", data, 0), E_FAIL);
}
