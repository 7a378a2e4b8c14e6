// Finding the photo editor among the program setting and the releases the
// registry names, the version texts' order and values, and the organizers
// started by their paths with no shell in between.
#include "settings/outside/OutsidePrograms.h"

#include "core/settings/ConfigFiles.h"
#include "core/settings/ProgramSettings.h"
#include "platform/win/Registry.h"
#include "settings/outside/DummyProgram.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace outside_programs_test {

namespace fs = std::filesystem;
using outside_test::InstallDummyProgram;
using outside_test::RecordedArguments;

void SetText(const std::string& keyName, const char* name, const std::string& text) {
  HKEY key = nullptr;
  ASSERT_EQ(ERROR_SUCCESS,
            RegCreateKeyEx(HKEY_LOCAL_MACHINE, keyName.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr));
  RegSetValueEx(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                static_cast<DWORD>(text.size() + 1));
  RegCloseKey(key);
}

class OutsidePrograms : public testing::Test {
 protected:
  void SetUp() override {
    ProgramSettings = ProgramSettingsRecord();
    std::strcpy(ProgramSettings.RegKey, "reelcraft");
    folder_ = jxtest::ScratchDir("programs");
  }
  void TearDown() override { ProgramSettings = ProgramSettingsRecord(); }

  // A release key with its version and executable; the executable is made
  // only when `present`.
  fs::path Release(const std::string& name, const std::string& version, bool present) {
    const fs::path dir = folder_ / name;
    const std::string key = "Software\\Korva\\" + name;
    if (!version.empty()) SetText(key, "Version", version);
    SetText(key, "ProgramPath", dir.string());
    SetText(key, "ProgramExe", "editor");
    if (present) InstallDummyProgram(dir / "editor", folder_ / (name + ".args"));
    return dir / "editor";
  }
  void SetPath(const fs::path& path) { std::strcpy(ProgramSettings.PhotoEditorPath, path.c_str()); }
  std::string Path() const { return ProgramSettings.PhotoEditorPath; }

  fs::path folder_;
};

TEST(OutsideProgramVersions, VersionTextsCompareComponentByComponent) {
  struct Case {
    const char* a;
    const char* b;
    int result;
  };
  const Case cases[] = {
      {"", "", 0},         {"1", "", -1},       {"", "1", 1},          {"4.5", "4.10", -1}, {"4.10", "4.5", 1},
      {"5.0.3", "5.0", -1}, {"5.0", "5.0.3", 1}, {"1.2.3", "1.2", -1},  {"6.0", "6.0", 0},   {"05", "5", -1},
      {"5", "05", -1},     {"7", "6", 1},       {"6", "7", -1},        {"x", "y", -1},
  };
  for (const Case& c : cases) EXPECT_EQ(c.result, CompareVersionStrings(c.a, c.b)) << c.a << " / " << c.b;
}

TEST(OutsideProgramVersions, VersionTextsGiveTheirValue) {
  const std::pair<const char*, int> cases[] = {{"4.5", 45},  {"5.0.3", 50}, {"6.0", 60}, {"0.9", 90}, {"4.10", 41},
                                               {"5", 60},    {"0", 10},     {"9", 10},   {"", 10},    {"5.x", 50},
                                               {"12.3", 123}};
  for (const auto& [text, value] : cases) EXPECT_EQ(value, DraVikVersionValue(text)) << text;
}

TEST_F(OutsidePrograms, NothingInstalledAnswersNone) {
  EXPECT_EQ(0, GetInstalledDraVikVersion());
  SetPath(folder_ / "missing editor");
  EXPECT_EQ(0, GetInstalledDraVikVersion());
}

TEST_F(OutsidePrograms, AConfiguredEditorWithoutReleaseAnswersOne) {
  InstallDummyProgram(folder_ / "my editor", folder_ / "args");
  SetPath(folder_ / "my editor");
  EXPECT_EQ(1, GetInstalledDraVikVersion());
  EXPECT_EQ((folder_ / "my editor").string(), Path());
}

// Without a path of its own or the installer's registry value, the editor
// the installation's configuration names is taken; the user's configuration
// file, which anyone's download may rewrite, names none.
TEST_F(OutsidePrograms, TheInstallationsConfigurationNamesTheEditor) {
  const fs::path defaults = folder_ / "defaults", user = folder_ / "user";
  fs::create_directories(defaults);
  fs::create_directories(user);
  const fs::path editor = folder_ / "installed editor";
  const fs::path planted = folder_ / "planted editor";
  InstallDummyProgram(editor, folder_ / "args");
  InstallDummyProgram(planted, folder_ / "planted args");
  jxtest::WriteFileText(user / "installation.ini", "[Install]\nPhotoEditorPath=" + planted.string() + "\n");
  const ConfigFolders saved = SetConfigFolders({defaults.string() + "/", user.string() + "/", "-"});
  EXPECT_EQ(0, GetInstalledDraVikVersion()) << "the user's file counts for nothing";
  EXPECT_EQ("", Path());
  jxtest::WriteFileText(defaults / "install.cfg", "[Install]\nPhotoEditorPath=" + editor.string() + "\n");
  EXPECT_EQ(1, GetInstalledDraVikVersion());
  EXPECT_EQ(editor.string(), Path());
  SetConfigFolders(saved);
}

TEST_F(OutsidePrograms, AFileThatCannotBeRunIsNotAnEditor) {
  jxtest::WriteFileText(folder_ / "notes.txt", "text");
  SetPath(folder_ / "notes.txt");
  EXPECT_EQ(0, GetInstalledDraVikVersion());
  SetPath(folder_);
  EXPECT_EQ(0, GetInstalledDraVikVersion());
}

TEST_F(OutsidePrograms, TheNewestRegisteredReleaseReplacesTheConfiguredEditor) {
  InstallDummyProgram(folder_ / "my editor", folder_ / "args");
  SetPath(folder_ / "my editor");
  Release("DraVik4", "4.5", true);
  const fs::path newer = Release("dravik_ten", "4.10", true);
  EXPECT_EQ(41, GetInstalledDraVikVersion());
  EXPECT_EQ(newer.string(), Path());
}

TEST_F(OutsidePrograms, ALongerVersionTextWithTheSameStartIsOlder) {
  Release("dravik_a", "5.0.3", true);
  const fs::path chosen = Release("dravik_b", "5.0", true);
  EXPECT_EQ(50, GetInstalledDraVikVersion());
  EXPECT_EQ(chosen.string(), Path());
}

TEST_F(OutsidePrograms, AReleaseWithoutItsExecutableLeavesThePathAndTheOlderOneIsTaken) {
  const fs::path older = Release("dravik5", "5.0", true);
  Release("dravik6", "6.0", false);
  EXPECT_EQ(50, GetInstalledDraVikVersion());
  EXPECT_EQ(older.string(), Path());

  // Only the missing release: the configured editor stays.
  ProgramSettings = ProgramSettingsRecord();
  std::strcpy(ProgramSettings.RegKey, "reelcraft");
  RegDeleteTree(HKEY_LOCAL_MACHINE, "Software\\Korva\\dravik5");
  InstallDummyProgram(folder_ / "my editor", folder_ / "args");
  SetPath(folder_ / "my editor");
  EXPECT_EQ(1, GetInstalledDraVikVersion());
  EXPECT_EQ((folder_ / "my editor").string(), Path());
}

// The two releases that kept fixed keys give their version to a working
// editor even when their own executable is gone, and a path that names
// nothing answers 0; a release whose executable is there is found among the
// registered ones first, a missing version text giving 10.
TEST_F(OutsidePrograms, TheFixedReleaseKeysGiveTheirVersionToAWorkingEditor) {
  RegDeleteTree(HKEY_LOCAL_MACHINE, "Software\\Korva");
  InstallDummyProgram(folder_ / "my editor", folder_ / "args");
  SetPath(folder_ / "my editor");
  Release("dravik45", "", false);
  EXPECT_EQ(45, GetInstalledDraVikVersion());
  EXPECT_EQ((folder_ / "my editor").string(), Path()) << "a missing release never replaces a working editor";
  Release("dravik5", "", false);
  EXPECT_EQ(50, GetInstalledDraVikVersion()) << "the later fixed key wins";
  SetPath("");
  EXPECT_EQ(0, GetInstalledDraVikVersion());
  const fs::path fixed = Release("dravik45", "", true);
  SetPath("");
  EXPECT_EQ(10, GetInstalledDraVikVersion()) << "a release with its executable is found first, by its version text";
  EXPECT_EQ(fixed.string(), Path());
  RegDeleteTree(HKEY_LOCAL_MACHINE, "Software\\Korva");
}

// Two releases of the same version: the one whose key comes first in the
// registry's order (by name, without case) is taken, whichever was made
// first; when its executable is gone the other one of that version follows.
TEST_F(OutsidePrograms, OfTwoReleasesOfOneVersionTheEarlierKeyIsTaken) {
  RegDeleteTree(HKEY_LOCAL_MACHINE, "Software\\Korva");
  const fs::path later = Release("dravik60_B", "6.0", true);
  const fs::path earlier = Release("Dravik60_a", "6.0", true);
  EXPECT_EQ(60, GetInstalledDraVikVersion());
  EXPECT_EQ(earlier.string(), Path());

  ProgramSettings = ProgramSettingsRecord();
  std::strcpy(ProgramSettings.RegKey, "reelcraft");
  fs::remove(earlier);
  EXPECT_EQ(60, GetInstalledDraVikVersion());
  EXPECT_EQ(later.string(), Path());
  RegDeleteTree(HKEY_LOCAL_MACHINE, "Software\\Korva");
}

TEST_F(OutsidePrograms, TheInstallersPathFillsAMissingSetting) {
  InstallDummyProgram(folder_ / "installed editor", folder_ / "args");
  SetText("Software\\Korva\\reelcraft", "PhotoEditorPath", (folder_ / "installed editor").string());
  SetPath(folder_ / "gone");
  EXPECT_EQ(1, GetInstalledDraVikVersion());
  EXPECT_EQ((folder_ / "installed editor").string(), Path());
}

TEST_F(OutsidePrograms, TheOrganizerStartsFromTheRegistryWithoutAShell) {
  std::string found;
  EXPECT_EQ(1, FindOrganizerInRegistry(nullptr));
  EXPECT_NE(0, FindOrganizerInRegistry(&found));
  EXPECT_FALSE(LaunchMusicOrganizer());

  // A folder with a blank and a quote, a name with a shell's special characters.
  const fs::path dir = folder_ / "Media 'Organizer\"";
  const std::string name = "organizer;$(touch x)";
  SetText(kMediaOrganizerKeys[2], "ProgramPath", dir.string());
  SetText(kMediaOrganizerKeys[2], "ProgramEXE", name);
  InstallDummyProgram(dir / name, folder_ / "organizer.args", "echo started > \"$record.ran\"");
  ASSERT_EQ(0, FindOrganizerInRegistry(&found));
  EXPECT_EQ((dir / name).string(), found);
  EXPECT_TRUE(LaunchPhotoOrganizer());
  EXPECT_TRUE(RecordedArguments(folder_ / "organizer.args").empty());
  EXPECT_TRUE(fs::exists(folder_ / "organizer.args.ran"));
  EXPECT_FALSE(fs::exists(folder_ / "x"));
}

// The organizer's keys are tried in their fixed order and the first that
// opens is the one used: without its program name it answers the reading's
// error, even when a later edition names its program.
TEST_F(OutsidePrograms, TheFirstOrganizerKeyThatOpensIsTheOneUsed) {
  RegDeleteTree(HKEY_LOCAL_MACHINE, "Software\\Korva");
  SetText(kMediaOrganizerKeys[3], "ProgramPath", folder_.string());
  SetText(kMediaOrganizerKeys[3], "ProgramEXE", "older");
  SetText(kMediaOrganizerKeys[1], "ProgramPath", folder_.string());
  SetText(kMediaOrganizerKeys[1], "ProgramEXE", "newer");
  std::string found;
  ASSERT_EQ(0, FindOrganizerInRegistry(&found));
  EXPECT_EQ((folder_ / "newer").string(), found);
  SetText(kMediaOrganizerKeys[0], "ProgramPath", folder_.string());
  found = "stale";
  EXPECT_NE(0, FindOrganizerInRegistry(&found));
  EXPECT_EQ("", found);
  RegDeleteTree(HKEY_LOCAL_MACHINE, "Software\\Korva");
}

TEST_F(OutsidePrograms, ThePlayerProgramComesBeforeTheRegistry) {
  SetText(kMediaOrganizerKeys[0], "ProgramPath", (folder_ / "organizer").string());
  SetText(kMediaOrganizerKeys[0], "ProgramEXE", "run");
  InstallDummyProgram(folder_ / "organizer" / "run", folder_ / "organizer.args");
  InstallDummyProgram(folder_ / "player", folder_ / "player.args");
  std::strcpy(ProgramSettings.JukeboxPath, (folder_ / "player").c_str());
  EXPECT_TRUE(LaunchMusicOrganizer());
  RecordedArguments(folder_ / "player.args");
  EXPECT_TRUE(fs::exists(folder_ / "player.args"));
  EXPECT_FALSE(fs::exists(folder_ / "organizer.args"));
}

// Each organizer's own path comes first: the installer's value under the
// program's key, the installation's configuration over it; a path that names
// no executable gives way to the player program.
TEST_F(OutsidePrograms, EachOrganizerStartsFromItsOwnPathFirst) {
  const fs::path defaults = folder_ / "defaults", user = folder_ / "user";
  fs::create_directories(defaults);
  fs::create_directories(user);
  const ConfigFolders saved = SetConfigFolders({defaults.string() + "/", user.string() + "/", "-"});
  InstallDummyProgram(folder_ / "player", folder_ / "player.args");
  std::strcpy(ProgramSettings.JukeboxPath, (folder_ / "player").c_str());
  InstallDummyProgram(folder_ / "music organizer", folder_ / "music.args");
  InstallDummyProgram(folder_ / "photo organizer", folder_ / "photo.args");
  InstallDummyProgram(folder_ / "planted", folder_ / "planted.args");
  SetText("Software\\Korva\\reelcraft", kPhotoOrganizerKey, (folder_ / "photo organizer").string());
  jxtest::WriteFileText(defaults / "install.cfg",
                        "[Install]\nMusicOrganizerPath=" + (folder_ / "music organizer").string() + "\n");
  // The user's file, which anyone's download may rewrite, counts for nothing.
  jxtest::WriteFileText(user / "installation.ini",
                        "[Install]\nPhotoOrganizerPath=" + (folder_ / "planted").string() + "\n");

  EXPECT_TRUE(LaunchMusicOrganizer());
  RecordedArguments(folder_ / "music.args");
  EXPECT_TRUE(fs::exists(folder_ / "music.args"));
  EXPECT_TRUE(LaunchPhotoOrganizer());
  RecordedArguments(folder_ / "photo.args");
  EXPECT_TRUE(fs::exists(folder_ / "photo.args"));
  EXPECT_FALSE(fs::exists(folder_ / "player.args"));
  EXPECT_FALSE(fs::exists(folder_ / "planted.args"));

  // The configuration names a file that cannot be run: the player starts.
  jxtest::WriteFileText(folder_ / "not a program", "text");
  jxtest::WriteFileText(defaults / "install.cfg",
                        "[Install]\nMusicOrganizerPath=" + (folder_ / "not a program").string() + "\n");
  EXPECT_TRUE(LaunchMusicOrganizer());
  RecordedArguments(folder_ / "player.args");
  EXPECT_TRUE(fs::exists(folder_ / "player.args"));
  SetConfigFolders(saved);
}

}  // namespace outside_programs_test
