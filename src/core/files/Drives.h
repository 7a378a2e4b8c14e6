// Small questions and actions about the file system: does a path name a
// folder, is it read-only, on which kind of volume does it lie, how much room
// is left there; and the creation of working folders.
//
// There are no drive letters here. A "drive" is a mounted volume (or a
// simulated one, as tests make): its root is the mount point, its kind the
// platform's drive type (iso9660 and udf are CD-ROMs). Drive indices (0 = A)
// name the platform's logical drive roots in their order from index 2 ("C"),
// which is "/".
#pragma once

#include "platform/win/WinTypes.h"

#include <string>

// File attribute bits as the program tests them.
constexpr DWORD kAttributeReadOnly = 0x1;
constexpr DWORD kAttributeDirectory = 0x10;
constexpr DWORD kAttributeCompressed = 0x800;
constexpr DWORD kAttributeEncrypted = 0x4000;

// The root ("/"-terminated) of the volume that holds the path: the longest
// logical drive root above it; "" when there is none.
std::string GetVolumeRootOfPath(const char* path);
// The root of drive `index` (0 = A); false when there is no such drive.
bool GetDriveRootOfIndex(int index, std::string* root);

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
