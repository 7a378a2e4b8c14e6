/*
 * Checks file attributes, drive classification, free space and folder creation on a system where
 * drives are mount points. Simulated volumes stand for CD, removable and network drives; they are
 * registered outside the fixture, so it remembers their roots and removes them in TearDown. Drive
 * numbers come in two countings: index functions start at 0 for A, the free space function at 1
 * for A. "/" takes the place of C, and there is no A or B. Several folder functions change the
 * caller's path buffer in place.
 */
#include "core/files/Drives.h"

#include "platform/win/Volumes.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

class DrivesTest : public ::testing::Test {
 protected:
  fs::path dir = jxtest::ScratchDir("drives");
  std::vector<std::string> simulated;

  // Creates a folder and registers it as the root of a volume. The root is stored without a
  // trailing slash, and the same string is later needed to remove it.
  fs::path Volume(const char* name, UINT type, DWORD serial) {
    fs::path root = dir / name;
    fs::create_directories(root);
    JxSimulatedVolume volume;
    volume.root = root.string();
    volume.driveType = type;
    volume.serial = serial;
    volume.label = "DISC";
    JxAddSimulatedVolume(volume);
    simulated.push_back(volume.root);
    return root;
  }
  void TearDown() override {
    for (const std::string& root : simulated) JxRemoveSimulatedVolume(root);
  }
  // Finds the index of a simulated volume, which depends on what else is mounted. The slash is
  // appended because fs::path treats "/x" and "/x/" as different. Gives -1 if no index below 40
  // matches.
  int IndexOf(const fs::path& root) {
    for (int i = 2; i < 40; ++i) {
      std::string r;
      if (GetDriveRootOfIndex(i, &r) && fs::path(r) == fs::path(root.string() + "/")) return i;
    }
    return -1;
  }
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
  // The variable still holds the read-only bit from the call before, so the zero below shows that
  // a failure clears it.
  EXPECT_EQ(GetFileAttributesChecked((dir / "missing").c_str(), &attributes), -1);
  EXPECT_EQ(attributes, 0u);
  EXPECT_EQ(SetFileAttributesChecked((dir / "missing").c_str(), 0), -1);
  EXPECT_FALSE(IsCompressedFile(file.c_str()));
  EXPECT_FALSE(IsEncryptedFile(file.c_str()));
  // This variant has no error result: a missing file looks the same as one without attributes.
  EXPECT_EQ(GetPathAttributes((dir / "missing").c_str()), 0u);
}

TEST_F(DrivesTest, CDVolumesAndDriveIndices) {
  fs::path cd = Volume("cd", DRIVE_CDROM, 0x1234);
  fs::path cd2 = Volume("cd2", DRIVE_CDROM, 0x5678);
  fs::path usb = Volume("usb", DRIVE_REMOVABLE, 1);
  EXPECT_TRUE(IsCDROMPath((cd / "video.avi").c_str()));
  EXPECT_FALSE(IsCDROMPath("ftp://host/x"));
  EXPECT_FALSE(IsCDROMPath((dir / "x").c_str()));
  EXPECT_TRUE(IsRemovablePath((usb / "x").c_str()));
  EXPECT_EQ(GetVolumeRootOfPath((cd / "a" / "b.avi").c_str()), cd.string() + "/");
  int index = IndexOf(cd);
  ASSERT_GE(index, 2);
  EXPECT_TRUE(IsCDROMDrive(index));  // counted from 0 = A
  EXPECT_FALSE(IsCDROMDrive(2));     // "/"
  EXPECT_FALSE(IsCDROMDrive(1));
  // The added 1 converts between the two countings. If the volume has index 4, its free space is
  // asked for as drive 5.
  EXPECT_GE(GetDiskFreeSpaceOfDrive(index + 1), 0);  // counted from 1 = A
  EXPECT_EQ(GetDiskFreeSpaceOfDrive(2), -1);        // there is no B
  EXPECT_EQ(GetDiskFreeSpaceOfDrive(99), -1);
  EXPECT_TRUE(IsDriveRootPath((cd.string() + "/").c_str()));
  EXPECT_FALSE(IsDriveRootPath((cd / "x").c_str()));
  // Two paths on different CD drives count as the same file when the part below the root matches,
  // ignoring case, although the serial numbers differ. The removable volume gets no such
  // treatment.
  EXPECT_TRUE(IsSameFileAllowingCDDrive((cd / "x.avi").c_str(), (cd2 / "X.AVI").c_str()));
  EXPECT_FALSE(IsSameFileAllowingCDDrive((cd / "x.avi").c_str(), (usb / "x.avi").c_str()));
  EXPECT_TRUE(IsSameFileAllowingCDDrive("/a/B", "/A/b"));
}

TEST_F(DrivesTest, NetworkFilesKeepTheirReadOnlyBit) {
  fs::path net = Volume("net", DRIVE_REMOTE, 7);
  jxtest::WriteFileText(net / "a.wav", "x");
  std::string file = (net / "a.wav").string();
  ASSERT_EQ(SetFileAttributesChecked(file.c_str(), kAttributeReadOnly), 0);
  // True says only that the file exists on a remote volume. The bit stays set, as the next line
  // checks, so callers must not expect to be able to write afterwards.
  EXPECT_TRUE(ClearReadOnlyOnNetworkFile(file.c_str()));
  EXPECT_TRUE(IsReadOnlyFile(file.c_str()));
  EXPECT_FALSE(ClearReadOnlyOnNetworkFile((net / "missing.wav").c_str()));
  jxtest::WriteFileText(dir / "local.wav", "x");
  EXPECT_FALSE(ClearReadOnlyOnNetworkFile((dir / "local.wav").c_str()));
  EXPECT_FALSE(ClearReadOnlyOnNetworkFile("ftp://host/a.wav"));
}

TEST_F(DrivesTest, FolderCreationMakesTheLastLevelOnly) {
  char deep[MAX_PATH];
  snprintf(deep, sizeof deep, "%s/a/b/c", dir.c_str());
  // "a" and "a/b" are missing, so nothing is created, but the slash is still appended. The buffer
  // needs room for that extra character.
  CreateFolderOfPath(deep);
  EXPECT_FALSE(fs::exists(dir / "a"));
  EXPECT_EQ(std::string(deep), dir.string() + "/a/b/c/");
  char one[MAX_PATH];
  snprintf(one, sizeof one, "%s/new", dir.c_str());
  CreateFolderOfPath(one);
  EXPECT_TRUE(fs::is_directory(dir / "new"));
  char out[MAX_PATH];
  // The last part is taken as a file name, so only "made" becomes a folder.
  CreateFolderForPath((dir / "made" / "file.txt").c_str(), out);
  EXPECT_TRUE(fs::is_directory(dir / "made"));

  char configured[MAX_PATH];
  snprintf(configured, sizeof configured, "%s/deleted/", dir.c_str());
  std::string fallback = dir.string() + "/default/";
  // The configured folder does not exist. It is not recreated; the buffer is overwritten with the
  // default, and the default folder is made instead.
  EnsureFolderExists(fallback.c_str(), configured);
  EXPECT_EQ(std::string(configured), fallback);
  EXPECT_TRUE(fs::is_directory(dir / "default"));
  char same[MAX_PATH];
  snprintf(same, sizeof same, "%s/again/", dir.c_str());
  // Both arguments may be the same buffer. There is then no other folder to fall back to, and the
  // missing one itself is created.
  EnsureFolderExists(same, same);
  EXPECT_TRUE(fs::is_directory(dir / "again"));
}

// Uses the real mount table, without the fixture or simulated volumes.
TEST(DrivesMountTable, RootAndFreeSpace) {
  EXPECT_TRUE(IsDriveRootPath("/"));
  EXPECT_FALSE(IsDriveRootPath((jxtest::HomeDir() / "x").c_str()));
  EXPECT_FALSE(IsDriveRootPath(nullptr));
  EXPECT_GT(GetFreeDiskSpaceOfPath((jxtest::HomeDir() / "file.avi").c_str()), 0);
  // Free space is found even when the file and the folders above it do not exist.
  EXPECT_GT(GetFreeDiskSpaceOfPath((jxtest::HomeDir() / "no" / "such" / "file.avi").c_str()), 0);
  EXPECT_GE(GetDiskFreeSpaceOfDrive(3), 0);  // C is "/"
  EXPECT_EQ(GetDiskFreeSpaceOfDrive(1), -1);
  std::string c;
  // Index 2 here and drive 3 above both mean C.
  ASSERT_TRUE(GetDriveRootOfIndex(2, &c));
  EXPECT_EQ(c, "/");
}
