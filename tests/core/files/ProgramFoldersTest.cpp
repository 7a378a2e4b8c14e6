/*
 * Checks the program's folder settings, the user's special folders and the dialog that picks a
 * preset file. The settings live outside the tests and outlast a single call, so a test first sets
 * the folders it relies on. Special folders come from environment variables and a user list, which
 * a fixture replaces and later restores. Hooks and scripted dialog answers stand in for the user
 * interface, so the tests can see what was reported or shown.
 */
#include "core/files/ProgramFolders.h"

#include "core/memory/DiagnosticOutput.h"
#include "platform/ui/CommDlg.h"
#include "platform/ui/UiTest.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

TEST(ProgramFolders, TableBoundsAndZeroFill) {
  ASSERT_EQ(SetProgramFolder(kFolderExport, nullptr, "/media/exports/abcd/"), S_OK);  // 20 characters
  char buffer[32];
  memset(buffer, 'X', sizeof buffer);
  // Folder numbers 0 and 8 both lie outside the table. The buffer is cleared before the number is
  // rejected, unless the no-fill flag is given.
  EXPECT_EQ(GetProgramFolder(0, nullptr, buffer, sizeof buffer, 0), E_INVALIDARG);
  EXPECT_EQ(buffer[31], 0);  // zero-filled even so
  memset(buffer, 'X', sizeof buffer);
  EXPECT_EQ(GetProgramFolder(8, nullptr, buffer, sizeof buffer, kProgramFolderNoZeroFill), E_INVALIDARG);
  EXPECT_EQ(buffer[0], 'X');
  // The folder has 20 characters, so 20 bytes lack room for the terminator and 21 are enough.
  EXPECT_EQ(GetProgramFolder(kFolderExport, nullptr, buffer, 20, 0), E_INVALIDARG);
  EXPECT_EQ(GetProgramFolder(kFolderExport, nullptr, buffer, 21, 0), S_OK);
  EXPECT_STREQ(buffer, "/media/exports/abcd/");
  EXPECT_EQ(GetProgramFolder(kFolderExport, nullptr, nullptr, 21, 0), E_INVALIDARG);
  EXPECT_EQ(GetProgramFolder(kFolderExport, nullptr, buffer, -1, 0), E_INVALIDARG);
  CString text;
  EXPECT_EQ(GetProgramFolderString(kFolderExport, nullptr, &text, 0), S_OK);
  EXPECT_EQ(text, "/media/exports/abcd/");
  EXPECT_EQ(GetProgramFolderString(kFolderExport, nullptr, nullptr, 0), E_INVALIDARG);
}

TEST(ProgramFolders, OverlongSettingsAreRefused) {
  ASSERT_EQ(SetProgramFolder(kFolderTemp, nullptr, "/tmp/keep/"), S_OK);
  std::string longPath = "/" + std::string(298, 'a') + "/";  // 300 characters
  EXPECT_EQ(SetProgramFolder(kFolderTemp, nullptr, longPath.c_str()), E_INVALIDARG);
  std::string atLimit(259, 'b');
  // 259 characters and a terminator fill 260 bytes exactly. The path is stored as given, without
  // an added separator, which would no longer fit.
  EXPECT_EQ(SetProgramFolderPath(kFolderTemp, nullptr, atLimit.c_str(), nullptr), S_OK);
  std::string over(260, 'c');
  EXPECT_EQ(SetProgramFolder(kFolderTemp, nullptr, over.c_str()), E_INVALIDARG);
  CString text;
  GetProgramFolderString(kFolderTemp, nullptr, &text, 0);
  // The refused 260-character path must not have disturbed the stored one.
  EXPECT_EQ(text, atLimit.c_str());
  EXPECT_EQ(SetProgramFolder(kFolderTemp, nullptr, nullptr), E_INVALIDARG);

  // The setter returns the stored length with the terminator, three plus one here, and 0 when it
  // refuses.
  EXPECT_EQ(SetMyVideoFolder("/v/"), 4);
  EXPECT_EQ(SetMyVideoFolder(longPath.c_str()), 0);
  EXPECT_STREQ(GetMyVideoFolder(), "/v/");
  // 259 characters plus the terminator.
  EXPECT_EQ(SetDownloadFolder(atLimit.c_str()), 260);
  // This setter adds the missing separator itself. A text that leaves no room for it, or a null,
  // keeps the previous folder.
  SetOclLastDownloadFolder("/dl");
  EXPECT_STREQ(GetOclLastDownloadFolder(), "/dl/");
  SetOclLastDownloadFolder(atLimit.c_str());  // no room for the separator
  EXPECT_STREQ(GetOclLastDownloadFolder(), "/dl/");
  SetOclLastDownloadFolder(nullptr);
  EXPECT_STREQ(GetOclLastDownloadFolder(), "/dl/");
}

namespace {
// At namespace scope because the hook is a plain function pointer and cannot carry a vector of its
// own.
std::vector<std::pair<int, std::string>> g_told;
void RecordButton(int kind, const char* folder) { g_told.emplace_back(kind, folder); }
}  // namespace

TEST(ProgramFolders, SettersTellTheExplorer) {
  g_told.clear();
  JxSetExplorerButtonFolderHook(&RecordButton);
  fs::path root = jxtest::ScratchDir("rec");
  // Neither this folder nor its subfolder has been made by the test, so the check below shows that
  // both levels get created.
  std::string chosen = root.string() + "/My Record/";
  OnRecordingFolderChosen(chosen.c_str());
  OnTempMediaFolderChosen((root.string() + "/AV/").c_str());
  // The hook goes before the checks, so a failing assertion cannot leave it installed for later
  // tests.
  JxSetExplorerButtonFolderHook(nullptr);
  EXPECT_TRUE(fs::is_directory(root / "My Record" / "MyTV"));
  EXPECT_TRUE(fs::is_directory(root / "AV" / "DiskTemp"));
  CString text;
  GetProgramFolderString(kFolderMyTV, nullptr, &text, 0);
  EXPECT_EQ(text, (chosen + "MyTV/").c_str());
  GetProgramFolderString(kFolderTemp, nullptr, &text, 0);
  EXPECT_EQ(text, (root.string() + "/AV/DiskTemp/").c_str());
  // Two choices lead to three notices. The first carries the folder as chosen, not the MyTV folder
  // below it.
  ASSERT_EQ(g_told.size(), 3u);
  EXPECT_EQ(g_told[0], std::make_pair(1, chosen));
  EXPECT_EQ(g_told[1].first, 13);
  EXPECT_EQ(g_told[2].first, 2);
}

TEST(ProgramFolders, PresetAndReplayPaths) {
  // The buffer is both input and output: it starts as the program folder and ends as the preset
  // folder, with missing separators added.
  char folder[MAX_PATH] = "/prog";
  GetFxPresetPath(folder, nullptr);
  EXPECT_STREQ(folder, "/prog/fx-preset/");
  char other[MAX_PATH] = "/prog/";
  // The slash that leads the subfolder is not doubled.
  GetFxPresetPath(other, "/Vocoder/");
  EXPECT_STREQ(other, "/prog/fx-preset/Vocoder/");
  ASSERT_EQ(SetProgramFolder(kFolderSampleData, nullptr, "/data/hd/"), S_OK);
  char replay[MAX_PATH];
  MakeTempReplayPath(replay, ".wav");
  EXPECT_STREQ(replay, "/data/hd/TempReplay.wav");
}

// A user with a home folder and user-dirs.dirs of the test's own.
class SpecialFoldersTest : public ::testing::Test {
 protected:
  fs::path home = jxtest::ScratchDir("user");
  std::string oldHome, oldConfig, oldDocuments;
  void SetUp() override {
    // The old values are saved before anything is changed. A variable that was unset is kept as an
    // empty string, since getenv returns null for it.
    oldHome = getenv("HOME") ? getenv("HOME") : "";
    oldConfig = getenv("XDG_CONFIG_HOME") ? getenv("XDG_CONFIG_HOME") : "";
    oldDocuments = getenv("XDG_DOCUMENTS_DIR") ? getenv("XDG_DOCUMENTS_DIR") : "";
    // The variable takes precedence over the user list, so a value from the real session would
    // hide the entries written below.
    unsetenv("XDG_DOCUMENTS_DIR");
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home / ".config").c_str(), 1);
    fs::create_directories(home / ".config");
    jxtest::WriteFileText(home / ".config" / "user-dirs.dirs",
                          "# written by the test\n"
                          "XDG_DOCUMENTS_DIR=\"$HOME/Docs\"\n"
                          "XDG_VIDEOS_DIR=\"$HOME/Clips\"\n"
                          "XDG_DOWNLOAD_DIR=\"/srv/downloads\"\n");
  }
  void TearDown() override {
    setenv("HOME", oldHome.c_str(), 1);
    // An empty saved value stands for unset. Setting an empty variable in its place would leave
    // the environment different from before.
    if (oldConfig.empty()) unsetenv("XDG_CONFIG_HOME");
    else setenv("XDG_CONFIG_HOME", oldConfig.c_str(), 1);
    if (oldDocuments.empty()) unsetenv("XDG_DOCUMENTS_DIR");
    else setenv("XDG_DOCUMENTS_DIR", oldDocuments.c_str(), 1);
  }
};

// Where movies and exports start: the variable, the user's own list,
// "Documents" of the home folder when there is one, else the home folder.
TEST_F(SpecialFoldersTest, TheDocumentsFolderFollowsTheUsersFolders) {
  struct Case {
    const char* what;
    const char* variable;  // XDG_DOCUMENTS_DIR, null: unset
    bool listed;           // user-dirs.dirs names it
    bool documentsThere;   // ~/Documents exists
    fs::path expected;
  };
  // Ordered by precedence. The relative value "papers" is passed over and the list decides, giving
  // Docs. The expected folders end in a separator because the function returns them that way.
  const Case cases[] = {
      {"the variable", "/srv/papers", true, true, "/srv/papers/"},
      {"a relative variable counts for nothing", "papers", true, false, home / "Docs/"},
      {"the user's list", nullptr, true, true, home / "Docs/"},
      {"Documents of the home folder", nullptr, false, true, home / "Documents/"},
      {"the home folder", nullptr, false, false, home.string() + "/"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.variable) setenv("XDG_DOCUMENTS_DIR", c.variable, 1);
    else unsetenv("XDG_DOCUMENTS_DIR");
    // The unlisted case still writes a file, with an unrelated entry, so it tests a missing entry
    // and not a missing file.
    jxtest::WriteFileText(home / ".config" / "user-dirs.dirs",
                          c.listed ? "XDG_DOCUMENTS_DIR=\"$HOME/Docs\"\n" : "XDG_MUSIC_DIR=\"$HOME/Music\"\n");
    // The cases share one home folder, so Documents is made or removed each time, whatever the
    // previous case left.
    if (c.documentsThere) fs::create_directories(home / "Documents");
    else fs::remove_all(home / "Documents");
    EXPECT_EQ(GetUserDocumentsFolder(), c.expected.string());
  }
}

TEST_F(SpecialFoldersTest, XdgFoldersAndFallbacks) {
  char buffer[MAX_PATH];
  // Without the creation bit the folder is only named, not made. $HOME in the list is expanded to
  // the test's home.
  EXPECT_EQ(GetSpecialWindowsFolder(buffer, 4), 1);
  EXPECT_EQ(std::string(buffer), (home / "Clips").string());
  EXPECT_FALSE(fs::exists(home / "Clips"));
  GetSpecialWindowsFolder(buffer, 4 | kSpecialFolderCreate);
  EXPECT_TRUE(fs::is_directory(home / "Clips"));
  GetSpecialWindowsFolder(buffer, 1);
  // No trailing separator here, unlike the result of GetUserDocumentsFolder.
  EXPECT_EQ(std::string(buffer), (home / "Docs").string());
  // No pictures folder named: the documents folder with the table's name.
  GetSpecialWindowsFolder(buffer, 2 | kSpecialFolderCreate);
  std::string pictures = buffer;
  // Searching backwards from position 0 can match only at the start, so this is a prefix test.
  EXPECT_EQ(pictures.rfind((home / "Docs").string() + "/", 0), 0u) << pictures;
  EXPECT_EQ(pictures.back(), '/');
  EXPECT_TRUE(fs::is_directory(pictures));
  GetSpecialWindowsFolder(buffer, 6);
  EXPECT_STREQ(buffer, "/srv/downloads");
  // 6 with the creation bit is no download folder: the desktop, with a trace.
  static std::vector<std::string> traced;
  traced.clear();
  DiagnosticOutput output;
  output.trace = [](const char* text) { traced.emplace_back(text); };
  DiagnosticOutput before = SetDiagnosticOutput(output);
  GetSpecialWindowsFolder(buffer, 6 | kSpecialFolderCreate);
  // The earlier output is restored straight after the call, before any assertion can end the test.
  SetDiagnosticOutput(before);
  EXPECT_EQ(std::string(buffer), (home / "Desktop").string());
  ASSERT_EQ(traced.size(), 1u);
  EXPECT_EQ(traced[0], "unknown foldertype specified in call to GetSpecialWindowsFolder\n");
  strcpy(buffer, "unchanged");
  // An unknown folder number without the creation bit writes nothing, so the caller's text
  // survives.
  GetSpecialWindowsFolder(buffer, 8);
  EXPECT_STREQ(buffer, "unchanged");
  GetBrowserDownloadFolder(buffer);
  EXPECT_STREQ(buffer, "/srv/downloads");
}

TEST(ProgramFolders, PathsInTheProgramFolder) {
  char buffer[MAX_PATH];
  int n = GetPathInProgramFolder(buffer, "Bitmaps/x.bmp", sizeof buffer);
  // The return value counts the terminator.
  EXPECT_EQ(n, static_cast<int>(strlen(buffer)) + 1);
  EXPECT_EQ(std::string(buffer).substr(std::string(buffer).size() - 14), "/Bitmaps/x.bmp");
  char small[4] = "abc";
  // When the path does not fit, the result is the size passed in and the buffer is left alone, so
  // a non-zero result does not prove success. A null buffer gives 0.
  EXPECT_EQ(GetPathInProgramFolder(small, "x", sizeof small), 4);
  EXPECT_STREQ(small, "abc");
  EXPECT_EQ(GetPathInProgramFolder(nullptr, "x", 10), 0);
}

TEST(ProgramFolders, LastExportFileIsRemembered) {
  ASSERT_EQ(SetProgramFolder(kFolderExport, nullptr, "/exports/"), S_OK);
  char buffer[MAX_PATH];
  // As long as no file has been remembered, the answer is export.wav in the export folder. A
  // remembered path replaces it whole, and a null does not erase that.
  GetLastExportFile(buffer);
  EXPECT_STREQ(buffer, "/exports/export.wav");
  SetLastExportFile("/videos/last.mpg");
  GetLastExportFile(buffer);
  EXPECT_STREQ(buffer, "/videos/last.mpg");
  SetLastExportFile(nullptr);
  GetLastExportFile(buffer);
  EXPECT_STREQ(buffer, "/videos/last.mpg");
}

TEST(FxPresetFileTest, ConfirmedDialogFillsPathFolderAndName) {
  // The log is shared between dialogs, so it is emptied before the count of one is checked.
  JxClearFileDialogLog();
  JxScriptFileDialogAnswers({JxFileDialogAnswer{true, {"/prog/fx-preset/Vocoder/Robot.frf"}, 2}});
  char output[MAX_PATH] = "old";
  // Folder and name work both ways: they give the dialog its starting point and receive the parts
  // of the chosen path.
  char folder[MAX_PATH] = "/prog/fx-preset/";
  char name[MAX_PATH] = "Preset.frf";
  ASSERT_TRUE(ChooseFxPresetFile(output, nullptr, "Setup file name", folder, name, "(*.frf)|*.frf|(*.*)|*.*||"));
  EXPECT_STREQ("/prog/fx-preset/Vocoder/Robot.frf", output);
  EXPECT_STREQ("/prog/fx-preset/Vocoder/", folder);
  EXPECT_STREQ("Robot.frf", name);
  std::vector<JxFileDialogShown> shown = JxFileDialogLog();
  ASSERT_EQ(1u, shown.size());
  EXPECT_FALSE(shown[0].save);
  EXPECT_EQ("Setup file name", shown[0].title);
  // The dialog gets the folder without its trailing separator, although the caller's text had one.
  EXPECT_EQ("/prog/fx-preset", shown[0].initialDir);
  EXPECT_EQ("Preset.frf", shown[0].file);
  // Masking checks this one flag and allows others to be set.
  EXPECT_EQ(OFN_HIDEREADONLY, shown[0].flags & OFN_HIDEREADONLY);
}

TEST(FxPresetFileTest, CancelLeavesAnEmptyPath) {
  JxScriptFileDialogAnswers({JxFileDialogAnswer{false, {}, 0}});
  char output[MAX_PATH] = "old";
  char folder[MAX_PATH] = "/prog/";
  char name[MAX_PATH] = "Preset.nrd";
  EXPECT_FALSE(ChooseFxPresetFile(output, nullptr, "t", folder, name, "(*.nrd)|*.nrd||"));
  // Cancelling clears the old output path, so a stale name cannot pass for a choice, while folder
  // and name keep their starting values.
  EXPECT_STREQ("", output);
  EXPECT_STREQ("/prog/", folder);
  EXPECT_STREQ("Preset.nrd", name);
}
