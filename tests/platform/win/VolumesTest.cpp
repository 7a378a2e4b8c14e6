#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/win/Volumes.h"
#include "support/TestSupport.h"

namespace {

std::vector<std::string> LogicalDriveStringList() {
  DWORD need = GetLogicalDriveStrings(0, nullptr);
  std::vector<char> buf(need);
  DWORD n = GetLogicalDriveStrings(need, buf.data());
  EXPECT_EQ(n + 1, need);
  std::vector<std::string> roots;
  for (const char* p = buf.data(); *p; p += std::strlen(p) + 1) roots.emplace_back(p);
  return roots;
}

}  // namespace

TEST(Volumes, LettersNameNothingAndRealFoldersHaveAKind) {
  EXPECT_EQ(GetLogicalDrives(), 0u);
  EXPECT_EQ(GetDriveType("C:\\"), DRIVE_NO_ROOT_DIR);
  EXPECT_EQ(GetDriveType((jxtest::HomeDir() / "missing").string().c_str()), DRIVE_NO_ROOT_DIR);
  UINT kind = GetDriveType(jxtest::HomeDir().string().c_str());
  EXPECT_NE(kind, DRIVE_NO_ROOT_DIR);
  EXPECT_NE(kind, DRIVE_UNKNOWN);
  char fs[32];
  DWORD maxName = 0;
  ASSERT_TRUE(GetVolumeInformation("/", nullptr, 0, nullptr, &maxName, nullptr, fs, sizeof fs));
  EXPECT_GT(maxName, 0u);
  EXPECT_NE(fs[0], 0);
  EXPECT_FALSE(GetVolumeInformation("C:\\", nullptr, 0, nullptr, nullptr, nullptr, nullptr, 0));
  EXPECT_EQ(LogicalDriveStringList().front(), "/");
}

// A simulated volume may stand for a nearly full disk: its folder and
// everything below report its free bytes, other folders their own.
TEST(Volumes, ASimulatedVolumesFreeBytesAnswerForItsFolderAndBelow) {
  auto disk = jxtest::ScratchDir("fulldisk");
  std::filesystem::create_directories(disk / "inner");
  ULARGE_INTEGER homeFree{}, homeTotal{};
  ASSERT_TRUE(GetDiskFreeSpaceEx(jxtest::HomeDir().string().c_str(), &homeFree, &homeTotal, nullptr));
  JxSimulatedVolume full;
  full.root = disk.string();
  full.driveType = DRIVE_FIXED;
  full.freeBytes = 4096;
  JxAddSimulatedVolume(full);
  for (const std::filesystem::path& p : {disk, disk / "inner"}) {
    SCOPED_TRACE(p.string());
    ULARGE_INTEGER available{}, total{}, free{};
    ASSERT_TRUE(GetDiskFreeSpaceEx(p.string().c_str(), &available, &total, &free));
    EXPECT_EQ(available.QuadPart, 4096u);
    EXPECT_EQ(free.QuadPart, 4096u);
    EXPECT_GE(total.QuadPart, 4096u);
  }
  ULARGE_INTEGER elsewhere{};
  ASSERT_TRUE(GetDiskFreeSpaceEx(jxtest::HomeDir().string().c_str(), &elsewhere, nullptr, nullptr));
  EXPECT_GT(elsewhere.QuadPart, 4096u);
  // Without a figure of its own the volume reports its file system's.
  full.freeBytes = -1;
  JxAddSimulatedVolume(full);
  ULARGE_INTEGER own{};
  ASSERT_TRUE(GetDiskFreeSpaceEx(disk.string().c_str(), &own, nullptr, nullptr));
  EXPECT_GT(own.QuadPart, 4096u);
  JxRemoveSimulatedVolume(disk.string());
}

TEST(Volumes, ASimulatedDiscAnswersForItsFolderAndBelow) {
  auto disc = jxtest::ScratchDir("disc");
  std::filesystem::create_directories(disc / "VIDEO_TS");
  JxSimulatedVolume cd;
  cd.root = disc.string() + "/";
  cd.label = "HOLIDAY";
  cd.serial = 0x1234ABCDu;
  JxAddSimulatedVolume(cd);

  EXPECT_EQ(GetDriveType(disc.string().c_str()), DRIVE_CDROM);
  EXPECT_EQ(GetDriveType((disc / "VIDEO_TS").string().c_str()), DRIVE_CDROM);
  EXPECT_NE(GetDriveType(jxtest::HomeDir().string().c_str()), DRIVE_CDROM);
  char label[32], fs[32];
  DWORD serial = 0, flags = 0;
  ASSERT_TRUE(GetVolumeInformation((disc / "VIDEO_TS").string().c_str(), label, sizeof label, &serial, nullptr, &flags,
                                   fs, sizeof fs));
  EXPECT_STREQ(label, "HOLIDAY");
  EXPECT_EQ(serial, 0x1234ABCDu);
  EXPECT_STREQ(fs, "CDFS");
  EXPECT_EQ(flags & FILE_READ_ONLY_VOLUME, FILE_READ_ONLY_VOLUME);
  char tiny[4];
  EXPECT_FALSE(GetVolumeInformation(disc.string().c_str(), tiny, sizeof tiny, nullptr, nullptr, nullptr, nullptr, 0));
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);

  auto roots = LogicalDriveStringList();
  std::string canonical = std::filesystem::canonical(disc).string() + "/";
  EXPECT_NE(std::find(roots.begin(), roots.end(), canonical), roots.end());

  JxRemoveSimulatedVolume(disc.string());
  EXPECT_NE(GetDriveType(disc.string().c_str()), DRIVE_CDROM);
}
