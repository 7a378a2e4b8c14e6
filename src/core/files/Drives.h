// Small questions and actions about the file system: does a path name a
// folder, is it read-only, on which kind of volume does it lie, how much room
// is left there; and the creation of working folders.
//
// There are no drive letters here. A "drive" is a mounted volume: its root is
// the mount point, its kind comes from the file system type (iso9660 and udf
// are CD-ROMs, network file systems are remote). Drive indices (0 = A) name
// volumes as the drive provider lists them; the default provider gives index
// 2 ("C") to "/" and the following indices to the other mounted volumes.
// Tests install a provider of their own (a folder that plays a CD with a
// chosen serial and label).
#pragma once

#include "platform/win/WinTypes.h"

#include <string>

// Drive types, with the platform's values.
constexpr UINT kDriveUnknown = 0;
constexpr UINT kDriveNoRootDir = 1;
constexpr UINT kDriveRemovable = 2;
constexpr UINT kDriveFixed = 3;
constexpr UINT kDriveRemote = 4;
constexpr UINT kDriveCdrom = 5;
constexpr UINT kDriveRamdisk = 6;

// File attribute bits as the Parts test them.
constexpr DWORD kAttributeReadOnly = 0x1;
constexpr DWORD kAttributeHidden = 0x2;
constexpr DWORD kAttributeDirectory = 0x10;
constexpr DWORD kAttributeNormal = 0x80;
constexpr DWORD kAttributeCompressed = 0x800;
constexpr DWORD kAttributeEncrypted = 0x4000;

struct JxVolumeInfo {
  std::string root;  // mount point, without a trailing "/" except for "/"
  UINT driveType = kDriveNoRootDir;
  DWORD serial = 0;
  std::string label;
};

class IJxDriveProvider {
 public:
  virtual ~IJxDriveProvider() = default;
  // The volume that holds the path (the nearest existing folder above a path
  // that does not exist); false when there is none.
  virtual bool GetVolumeOfPath(const char* path, JxVolumeInfo* info) = 0;
  // The root of the volume listed as drive `index` (0 = A); false when none.
  virtual bool GetDriveRoot(int index, std::string* root) = 0;
};

// The provider in use: the mount table unless a test set another (null
// restores the mount table).
IJxDriveProvider* JxGetDriveProvider();
void JxSetDriveProvider(IJxDriveProvider* provider);

// The attributes of a path's directory entry; 0 when it does not exist.
DWORD GetPathAttributes(const char* path);
bool IsDirectory(const char* path);
bool IsReadOnlyFile(const char* path);
bool IsCompressedFile(const char* path);
bool IsEncryptedFile(const char* path);
int GetFileAttributesChecked(const char* name, DWORD* attributes);
// Only the read-only bit can be changed (the owner's write permission).
int SetFileAttributesChecked(const char* name, DWORD attributes);

bool IsCDROMDrive(int driveIndex);
bool IsCDROMPath(const char* path);
bool IsRemovablePath(const char* path);
bool IsDriveRootPath(const char* text);
bool IsOnSystemDrive(const char* path);
bool IsSameFileAllowingCDDrive(const char* pathA, const char* pathB);
// True for an existing file on a network volume whose attributes can be read,
// as callers expect; the read-only bit itself is left alone, the user set it.
bool ClearReadOnlyOnNetworkFile(const char* path);

// Free bytes of the volume, or -1.
LONGLONG GetFreeDiskSpaceOfPath(const char* path);
LONGLONG GetDiskFreeSpaceOfDrive(int driveIndex);

// Folder creation: the last level only; missing parents are not created.
void CreateFolderOfPath(char* path);
void CreateFolderForPath(const char* source, char* output);
void EnsureFolderExists(const char* fallbackPath, char* folderBuffer);
