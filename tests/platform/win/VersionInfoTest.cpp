#include "platform/win/VersionInfo.h"

#include "platform/win/Folders.h"
#include "platform/win/Handles.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

std::vector<BYTE> VerTestOwnBlock() {
  char exe[MAX_PATH];
  EXPECT_GT(GetModuleFileName(nullptr, exe, MAX_PATH), 0u);
  DWORD handle = 7;
  DWORD size = GetFileVersionInfoSize(exe, &handle);
  EXPECT_EQ(handle, 0u);
  EXPECT_GT(size, 0u);
  std::vector<BYTE> block(size);
  EXPECT_TRUE(GetFileVersionInfo(exe, 0, size, block.data()));
  return block;
}

// The lookup of the version string as the program does it: first translation
// entry, then the string table it names.
std::string VerTestString(const std::vector<BYTE>& block, const char* name) {
  WORD* translation = nullptr;
  UINT length = 0;
  if (!VerQueryValue(block.data(), "\\VarFileInfo\\Translation", reinterpret_cast<LPVOID*>(&translation), &length) ||
      length < 4)
    return "<no translation>";
  char path[128];
  std::snprintf(path, sizeof path, "\\StringFileInfo\\%04x%04x\\%s", translation[0], translation[1], name);
  char* text = nullptr;
  if (!VerQueryValue(block.data(), path, reinterpret_cast<LPVOID*>(&text), &length)) return "<missing>";
  EXPECT_EQ(length, std::strlen(text) + 1);
  return text;
}

}  // namespace

TEST(VersionInfo, OwnModuleCarriesTheRegistryNamesAndVersions) {
  std::vector<BYTE> block = VerTestOwnBlock();
  WORD* translation = nullptr;
  UINT length = 0;
  ASSERT_TRUE(VerQueryValue(block.data(), "\\VarFileInfo\\Translation", reinterpret_cast<LPVOID*>(&translation),
                            &length));
  EXPECT_EQ(length, 4u);
  EXPECT_EQ(translation[0], 0x0409);
  EXPECT_EQ(translation[1], 0x04B0);
  EXPECT_EQ(VerTestString(block, "CompanyName"), "Korva");
  EXPECT_EQ(VerTestString(block, "InternalName"), "Reelcraft");
  EXPECT_EQ(VerTestString(block, "ProductName"), "KORVA Reelcraft");
  EXPECT_EQ(VerTestString(block, "OriginalFilename"), "jxstudio");
  EXPECT_EQ(VerTestString(block, "productversion"), VerTestString(block, "FileVersion"));
  EXPECT_NE(VerTestString(block, "ProductVersion").find('.'), std::string::npos);
  EXPECT_EQ(VerTestString(block, "LegalTrademarks"), "<missing>");
  // The pointer handed out lies inside the caller's copy.
  char* text = nullptr;
  ASSERT_TRUE(VerQueryValue(block.data(), "\\StringFileInfo\\040904b0\\CompanyName", reinterpret_cast<LPVOID*>(&text),
                            &length));
  EXPECT_GE(reinterpret_cast<BYTE*>(text), block.data());
  EXPECT_LT(reinterpret_cast<BYTE*>(text), block.data() + block.size());
}

TEST(VersionInfo, OtherFilesAndShortBuffersFail) {
  auto other = jxtest::HomeDir() / "other.exe";
  jxtest::WriteFileText(other, "MZ");
  DWORD handle = 0;
  SetLastError(0);
  EXPECT_EQ(GetFileVersionInfoSize(other.c_str(), &handle), 0u);
  EXPECT_EQ(GetLastError(), ERROR_RESOURCE_TYPE_NOT_FOUND);
  EXPECT_EQ(GetFileVersionInfoSize((jxtest::HomeDir() / "missing.exe").c_str(), &handle), 0u);
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(GetFileVersionInfoSize(nullptr, &handle), 0u);

  char exe[MAX_PATH];
  GetModuleFileName(nullptr, exe, MAX_PATH);
  DWORD size = GetFileVersionInfoSize(exe, &handle);
  std::vector<BYTE> block(size, 0xEE);
  EXPECT_FALSE(GetFileVersionInfo(exe, 0, size - 1, block.data()));
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
  EXPECT_EQ(block[0], 0xEE);
  EXPECT_FALSE(GetFileVersionInfo(exe, 0, size, nullptr));
}

TEST(VersionInfo, QueriesOnForeignOrBrokenBlocksFail) {
  std::vector<BYTE> block = VerTestOwnBlock();
  LPVOID value = nullptr;
  UINT length = 0;
  EXPECT_FALSE(VerQueryValue(block.data(), nullptr, &value, &length));
  EXPECT_FALSE(VerQueryValue(nullptr, "\\VarFileInfo\\Translation", &value, &length));
  std::vector<BYTE> zeros(block.size(), 0);
  EXPECT_FALSE(VerQueryValue(zeros.data(), "\\VarFileInfo\\Translation", &value, &length));
  // A block whose length field claims less than its entries need.
  std::vector<BYTE> cut = block;
  cut[0] = 20;
  cut[1] = cut[2] = cut[3] = 0;
  EXPECT_FALSE(VerQueryValue(cut.data(), "\\StringFileInfo\\040904b0\\ProductVersion", &value, &length));
}
