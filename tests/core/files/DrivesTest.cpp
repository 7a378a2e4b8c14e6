#include "core/files/Drives.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

namespace fs = std::filesystem;

// Folders that play volumes of a chosen kind; everything else is one fixed disk.
class FakeDriveProvider : public IJxDriveProvider {
 public:
  std::map<std::string, JxVolumeInfo> volumes;  // by root
  std::map<int, std::string> drives;

  void Add(const fs::path& root, UINT type, DWORD serial, int driveIndex = -1) {
    JxVolumeInfo info;
    info.root = root.string();
    info.driveType = type;
    info.serial = serial;
    info.label = "DISC";
    volumes[info.root] = info;
    if (driveIndex >= 0) drives[driveIndex] = info.root;
  }
  bool GetVolumeOfPath(const char* path, JxVolumeInfo* info) override {
    std::string p = path;
    for (const auto& [root, volume] : volumes)
      if (p == root || p.rfind(root + "/", 0) == 0) {
        *info = volume;
        return true;
      }
    info->root = "/";
    info->driveType = kDriveFixed;
    return true;
  }
  bool GetDriveRoot(int index, std::string* root) override {
    auto it = drives.find(index);
    if (it == drives.end()) return false;
    *root = it->second;
    return true;
  }
};

class DrivesTest : public ::testing::Test {
 protected:
  FakeDriveProvider fake;
  fs::path dir = jxtest::ScratchDir("drives");
  void SetUp() override { JxSetDriveProvider(&fake); }
  void TearDown() override { JxSetDriveProvider(nullptr); }
};

TEST_F(DrivesTest, Attributes) {
  jxtest::WriteFileText(dir / "f.txt", "x");
  std::string file = (dir / "f.txt").string(), folder = dir.string() + "/";
  EXPECT_TRUE(IsDirectory(folder.c_str()));
  EXPECT_FALSE(IsDirectory(file.c_str()));
  EXPECT_FALSE(IsDirectory((dir / "missing").c_str()));
  EXPECT_FALSE(IsReadOnlyFile(file.c_str()));
  EXPECT_EQ(SetFileAttributesChecked(file.c_str(), kAttributeReadOnly), 0);
  EXPECT_TRUE(IsReadOnlyFile(file.c_str()));
  DWORD attributes = 99;
  EXPECT_EQ(GetFileAttributesChecked(file.c_str(), &attributes), 0);
  EXPECT_EQ(attributes & kAttributeReadOnly, kAttributeReadOnly);
  EXPECT_EQ(GetFileAttributesChecked((dir / "missing").c_str(), &attributes), -1);
  EXPECT_EQ(attributes, 0u);
  EXPECT_EQ(SetFileAttributesChecked((dir / "missing").c_str(), 0), -1);
  EXPECT_FALSE(IsCompressedFile(file.c_str()));
  EXPECT_FALSE(IsEncryptedFile(file.c_str()));
}

TEST_F(DrivesTest, CDVolumesAndDriveIndices) {
  fs::path cd = dir / "cd", cd2 = dir / "cd2", usb = dir / "usb";
  fs::create_directories(cd);
  fs::create_directories(cd2);
  fs::create_directories(usb);
  fake.Add(cd, kDriveCdrom, 0x1234, 3);  // D
  fake.Add(cd2, kDriveCdrom, 0x5678, 4);  // E
  fake.Add(usb, kDriveRemovable, 1);
  EXPECT_TRUE(IsCDROMPath((cd / "video.avi").c_str()));
  EXPECT_FALSE(IsCDROMPath("ftp://host/x"));
  EXPECT_FALSE(IsCDROMPath((dir / "x").c_str()));
  EXPECT_TRUE(IsRemovablePath((usb / "x").c_str()));
  EXPECT_TRUE(IsCDROMDrive(3));    // counted from 0 = A
  EXPECT_FALSE(IsCDROMDrive(5));
  EXPECT_GE(GetDiskFreeSpaceOfDrive(4), 0);  // counted from 1 = A
  EXPECT_EQ(GetDiskFreeSpaceOfDrive(6), -1);
  EXPECT_TRUE(IsSameFileAllowingCDDrive((cd / "x.avi").c_str(), (cd2 / "X.AVI").c_str()));
  EXPECT_FALSE(IsSameFileAllowingCDDrive((cd / "x.avi").c_str(), (usb / "x.avi").c_str()));
  EXPECT_TRUE(IsSameFileAllowingCDDrive("/a/B", "/A/b"));
}

TEST_F(DrivesTest, NetworkFilesKeepTheirReadOnlyBit) {
  fs::path net = dir / "net";
  fs::create_directories(net);
  fake.Add(net, kDriveRemote, 7);
  jxtest::WriteFileText(net / "a.wav", "x");
  std::string file = (net / "a.wav").string();
  ASSERT_EQ(SetFileAttributesChecked(file.c_str(), kAttributeReadOnly), 0);
  EXPECT_TRUE(ClearReadOnlyOnNetworkFile(file.c_str()));
  EXPECT_TRUE(IsReadOnlyFile(file.c_str()));
  EXPECT_FALSE(ClearReadOnlyOnNetworkFile((net / "missing.wav").c_str()));
  jxtest::WriteFileText(dir / "local.wav", "x");
  EXPECT_FALSE(ClearReadOnlyOnNetworkFile((dir / "local.wav").c_str()));
}

TEST_F(DrivesTest, FolderCreationMakesTheLastLevelOnly) {
  char deep[MAX_PATH];
  snprintf(deep, sizeof deep, "%s/a/b/c", dir.c_str());
  CreateFolderOfPath(deep);
  EXPECT_FALSE(fs::exists(dir / "a"));
  EXPECT_EQ(std::string(deep), dir.string() + "/a/b/c/");
  char one[MAX_PATH];
  snprintf(one, sizeof one, "%s/new", dir.c_str());
  CreateFolderOfPath(one);
  EXPECT_TRUE(fs::is_directory(dir / "new"));
  char out[MAX_PATH];
  CreateFolderForPath((dir / "made" / "file.txt").c_str(), out);
  EXPECT_TRUE(fs::is_directory(dir / "made"));

  char configured[MAX_PATH];
  snprintf(configured, sizeof configured, "%s/deleted/", dir.c_str());
  std::string fallback = dir.string() + "/default/";
  EnsureFolderExists(fallback.c_str(), configured);
  EXPECT_EQ(std::string(configured), fallback);
  EXPECT_TRUE(fs::is_directory(dir / "default"));
  char same[MAX_PATH];
  snprintf(same, sizeof same, "%s/again/", dir.c_str());
  EnsureFolderExists(same, same);
  EXPECT_TRUE(fs::is_directory(dir / "again"));
}

TEST(DrivesMountTable, RootAndFreeSpace) {
  JxSetDriveProvider(nullptr);
  EXPECT_TRUE(IsDriveRootPath("/"));
  EXPECT_FALSE(IsDriveRootPath((jxtest::HomeDir() / "x").c_str()));
  EXPECT_FALSE(IsDriveRootPath(nullptr));
  EXPECT_TRUE(IsOnSystemDrive("/"));
  EXPECT_GT(GetFreeDiskSpaceOfPath((jxtest::HomeDir() / "file.avi").c_str()), 0);
  EXPECT_GT(GetFreeDiskSpaceOfPath((jxtest::HomeDir() / "no" / "such" / "file.avi").c_str()), 0);
  EXPECT_GE(GetDiskFreeSpaceOfDrive(3), 0);  // C is "/"
  EXPECT_EQ(GetDiskFreeSpaceOfDrive(1), -1);
  EXPECT_FALSE(IsCDROMDrive(2));
}
