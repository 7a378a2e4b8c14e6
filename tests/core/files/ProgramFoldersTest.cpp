#include "core/files/ProgramFolders.h"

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
  EXPECT_EQ(GetProgramFolder(0, nullptr, buffer, sizeof buffer, 0), E_INVALIDARG);
  EXPECT_EQ(buffer[31], 0);  // zero-filled even so
  memset(buffer, 'X', sizeof buffer);
  EXPECT_EQ(GetProgramFolder(8, nullptr, buffer, sizeof buffer, kProgramFolderNoZeroFill), E_INVALIDARG);
  EXPECT_EQ(buffer[0], 'X');
  EXPECT_EQ(GetProgramFolder(kFolderExport, nullptr, buffer, 20, 0), E_INVALIDARG);
  EXPECT_EQ(GetProgramFolder(kFolderExport, nullptr, buffer, 21, 0), S_OK);
  EXPECT_STREQ(buffer, "/media/exports/abcd/");
  EXPECT_EQ(GetProgramFolder(kFolderExport, nullptr, nullptr, 21, 0), E_INVALIDARG);
  EXPECT_EQ(GetProgramFolder(kFolderExport, nullptr, buffer, -1, 0), E_INVALIDARG);
  std::string text;
  EXPECT_EQ(GetProgramFolderString(kFolderExport, nullptr, &text, 0), S_OK);
  EXPECT_EQ(text, "/media/exports/abcd/");
  EXPECT_EQ(GetProgramFolderString(kFolderExport, nullptr, nullptr, 0), E_INVALIDARG);
}

TEST(ProgramFolders, OverlongSettingsAreRefused) {
  ASSERT_EQ(SetProgramFolder(kFolderTemp, nullptr, "/tmp/keep/"), S_OK);
  std::string longPath = "/" + std::string(298, 'a') + "/";  // 300 characters
  EXPECT_EQ(SetProgramFolder(kFolderTemp, nullptr, longPath.c_str()), E_INVALIDARG);
  std::string atLimit(259, 'b');
  EXPECT_EQ(SetProgramFolderPath(kFolderTemp, nullptr, atLimit.c_str(), nullptr), S_OK);
  std::string over(260, 'c');
  EXPECT_EQ(SetProgramFolder(kFolderTemp, nullptr, over.c_str()), E_INVALIDARG);
  std::string text;
  GetProgramFolderString(kFolderTemp, nullptr, &text, 0);
  EXPECT_EQ(text, atLimit);
  EXPECT_EQ(SetProgramFolder(kFolderTemp, nullptr, nullptr), E_INVALIDARG);

  EXPECT_EQ(SetMyVideoFolder("/v/"), 4);
  EXPECT_EQ(SetMyVideoFolder(longPath.c_str()), 0);
  EXPECT_STREQ(GetMyVideoFolder(), "/v/");
  EXPECT_EQ(SetDownloadFolder(atLimit.c_str()), 260);
  SetOclLastDownloadFolder("/dl");
  EXPECT_STREQ(GetOclLastDownloadFolder(), "/dl/");
  SetOclLastDownloadFolder(atLimit.c_str());  // no room for the separator
  EXPECT_STREQ(GetOclLastDownloadFolder(), "/dl/");
  SetOclLastDownloadFolder(nullptr);
  EXPECT_STREQ(GetOclLastDownloadFolder(), "/dl/");
}

namespace {
std::vector<std::pair<int, std::string>> g_told;
void RecordButton(int kind, const char* folder) { g_told.emplace_back(kind, folder); }
}  // namespace

TEST(ProgramFolders, SettersTellTheExplorer) {
  g_told.clear();
  JxSetExplorerButtonFolderHook(&RecordButton);
  fs::path root = jxtest::ScratchDir("rec");
  std::string chosen = root.string() + "/My Record/";
  OnRecordingFolderChosen(chosen.c_str());
  OnTempMediaFolderChosen((root.string() + "/AV/").c_str());
  JxSetExplorerButtonFolderHook(nullptr);
  EXPECT_TRUE(fs::is_directory(root / "My Record" / "MyTV"));
  EXPECT_TRUE(fs::is_directory(root / "AV" / "DiskTemp"));
  std::string text;
  GetProgramFolderString(kFolderMyTV, nullptr, &text, 0);
  EXPECT_EQ(text, chosen + "MyTV/");
  GetProgramFolderString(kFolderTemp, nullptr, &text, 0);
  EXPECT_EQ(text, root.string() + "/AV/DiskTemp/");
  ASSERT_EQ(g_told.size(), 3u);
  EXPECT_EQ(g_told[0], std::make_pair(1, chosen));
  EXPECT_EQ(g_told[1].first, 13);
  EXPECT_EQ(g_told[2].first, 2);
}

TEST(ProgramFolders, PresetAndReplayPaths) {
  char folder[MAX_PATH] = "/prog";
  GetFxPresetPath(folder, nullptr);
  EXPECT_STREQ(folder, "/prog/fx-preset/");
  char other[MAX_PATH] = "/prog/";
  GetFxPresetPath(other, "/Vocoder/");
  EXPECT_STREQ(other, "/prog/fx-preset/Vocoder/");
  ASSERT_EQ(SetProgramFolder(kFolderSampleData, nullptr, "/data/hd/"), S_OK);
  char replay[MAX_PATH];
  MakeTempReplayPath(replay, ".wav");
  EXPECT_STREQ(replay, "/data/hd/TempReplay.wav");
}
