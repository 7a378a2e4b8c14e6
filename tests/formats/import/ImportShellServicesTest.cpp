// What the shell and the media explorer take from the import: the recent
// folders in a real combo box, the program's fixed version record, and the
// play list of a streamed address recognised as Windows Media.
#include "formats/import/ImportController.h"
#include "formats/import/ImportFilters.h"
#include "formats/import/Recognisers.h"
#include "formats/web/StreamPlayList.h"
#include "platform/ui/Controls.h"
#include "platform/win/Folders.h"
#include "platform/win/VersionInfo.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

TEST(RecentFolderCombo, FillsEveryFolderWithItsIndex) {
  RecentFolders().clear();
  AddRecentFolder("/media/b/clip.avi");
  AddRecentFolder("db::Album");
  AddRecentFolder("/media/a/clip.avi");
  RecentFolders().insert(RecentFolders().begin() + 1, std::string());  // an empty entry is skipped

  HWND top = CreateWindowEx(0, WC_STATIC, "", WS_OVERLAPPED, 0, 0, 300, 200, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(top, nullptr);
  HWND combo = CreateWindowEx(0, WC_COMBOBOX, "", WS_CHILD | CBS_DROPDOWNLIST | CBS_SORT, 0, 0, 200, 100, top,
                              reinterpret_cast<HMENU>(static_cast<intptr_t>(1200)), nullptr, nullptr);
  ASSERT_NE(combo, nullptr);
  FillRecentFolderCombo(top, 1200);
  // The list is sorted: each item keeps the index of its entry.
  const struct {
    const char* text;
    LPARAM index;
  } want[] = {{"/media/a", 0}, {"/media/b", 3}, {"db::Album", 2}};
  ASSERT_EQ(SendMessage(combo, CB_GETCOUNT, 0, 0), 3);
  for (int i = 0; i < 3; ++i) {
    char text[64] = {};
    SendMessage(combo, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
    EXPECT_STREQ(text, want[i].text);
    EXPECT_EQ(SendMessage(combo, CB_GETITEMDATA, static_cast<WPARAM>(i), 0), want[i].index) << want[i].text;
  }
  // A missing window or control changes nothing.
  FillRecentFolderCombo(nullptr, 1200);
  FillRecentFolderCombo(top, 1201);
  EXPECT_EQ(SendMessage(combo, CB_GETCOUNT, 0, 0), 3);
  DestroyWindow(top);
  RecentFolders().clear();
}

TEST(ProgramVersion, FixedRecordFollowsTheVersionBlock) {
  VS_FIXEDFILEINFO info{};
  ASSERT_TRUE(GetProgramFixedFileInfo(&info));
  EXPECT_EQ(info.dwSignature, 0xFEEF04BDu);
  EXPECT_EQ(info.dwStrucVersion, 0x00010000u);
  EXPECT_EQ(info.dwFileType, 1u);

  // The version words are the block's version text, field by field.
  char self[MAX_PATH] = {};
  ASSERT_GT(GetModuleFileName(nullptr, self, sizeof self), 0u);
  DWORD handle = 0;
  std::vector<BYTE> block(GetFileVersionInfoSize(self, &handle));
  ASSERT_TRUE(GetFileVersionInfo(self, handle, static_cast<DWORD>(block.size()), block.data()));
  LPVOID text = nullptr;
  UINT length = 0;
  ASSERT_TRUE(VerQueryValue(block.data(), "\\StringFileInfo\\040904b0\\FileVersion", &text, &length));
  unsigned v[4] = {0, 0, 0, 0};
  ASSERT_GE(std::sscanf(static_cast<const char*>(text), "%u.%u.%u.%u", &v[0], &v[1], &v[2], &v[3]), 1);
  EXPECT_EQ(info.dwFileVersionMS, (v[0] << 16) | v[1]);
  EXPECT_EQ(info.dwFileVersionLS, (v[2] << 16) | v[3]);
  EXPECT_EQ(info.dwProductVersionMS, info.dwFileVersionMS);
  EXPECT_EQ(info.dwProductVersionLS, info.dwFileVersionLS);

  EXPECT_FALSE(GetProgramFixedFileInfo(nullptr));
}

TEST(StreamPlayListImport, RecognisedAsWindowsMedia) {
  iFileImportController* controller = CreateImportController();
  ASSERT_NE(controller, nullptr);
  char path[MAX_PATH] = "http://example.invalid/stream/live.wma";
  ASSERT_TRUE(ResolveStreamedMediaPath(path));
  EXPECT_EQ(controller->FindModuleForFile(path, nullptr, 0), JX_TYPE_WINDOWS_MEDIA_AUDIO);
  EXPECT_NE(controller->GetFileTypeFlags(path) & JX_MODULE_AUDIO, 0u);

  // Other XML files, and play lists that were tampered with, are no media.
  const auto dir = jxtest::ScratchDir();
  const struct {
    const char* name;
    const char* text;
  } others[] = {
      {"other.xml", "<?xml version=\"1.0\"?>\n<settings/>\n"},
      {"bad.xml", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<jxplaylist version=\"1\">\n  <entry ref=\"file:///etc/passwd\"/>\n</jxplaylist>\n"},
      {"cut.xml", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<jxplaylist"},
  };
  for (const auto& o : others) {
    const std::string p = (dir / o.name).string();
    std::ofstream(p, std::ios::binary) << o.text;
    EXPECT_LE(controller->FindModuleForFile(p.c_str(), nullptr, 0), 0) << o.name;
  }
  DestroyImportController();
}

}  // namespace
