// Drives and volumes. There are no drive letters here: a "root" is any
// existing folder, and the answers describe the mounted file system that
// holds it (found in the process's mount table). A drive-letter root such as
// "C:\" names no folder and gets DRIVE_NO_ROOT_DIR / FALSE, so loops over the
// letters A to Z find nothing. Kinds: iso9660 and udf are CD-ROM, network file
// systems remote, tmpfs and ramfs RAM disks, a block device the kernel marks
// removable is removable, everything else fixed.
//
// Simulated volumes stand in for devices the machine lacks (a folder that
// acts as a CD with a set label and serial); they take precedence over the
// mount table for their folder and everything below it.
#pragma once

#include <cstdint>
#include <string>

#include "platform/win/Files.h"

constexpr UINT DRIVE_UNKNOWN = 0;
constexpr UINT DRIVE_NO_ROOT_DIR = 1;
constexpr UINT DRIVE_REMOVABLE = 2;
constexpr UINT DRIVE_FIXED = 3;
constexpr UINT DRIVE_REMOTE = 4;
constexpr UINT DRIVE_CDROM = 5;
constexpr UINT DRIVE_RAMDISK = 6;

constexpr DWORD FILE_CASE_SENSITIVE_SEARCH = 0x00000001;
constexpr DWORD FILE_CASE_PRESERVED_NAMES = 0x00000002;
constexpr DWORD FILE_UNICODE_ON_DISK = 0x00000004;
constexpr DWORD FILE_READ_ONLY_VOLUME = 0x00080000;

// The kind of the volume that holds the folder (the current folder when null).
UINT GetDriveType(LPCSTR lpRootPathName);

// Label (may be empty), serial (a 32-bit hash of the file system's UUID, else
// its file system id, or the simulated one),
// longest name, flags and the file-system name upper-cased ("EXT4",
// "ISO9660"). Texts that do not fit their buffers fail the call with
// ERROR_INSUFFICIENT_BUFFER; any output may be null.
BOOL GetVolumeInformation(LPCSTR lpRootPathName, LPSTR lpVolumeNameBuffer, DWORD nVolumeNameSize,
                          LPDWORD lpVolumeSerialNumber, LPDWORD lpMaximumComponentLength, LPDWORD lpFileSystemFlags,
                          LPSTR lpFileSystemNameBuffer, DWORD nFileSystemNameSize);

// The root of the volume that holds the path, ending with "/": the innermost
// simulated volume's folder or mount point above it ("/" for the root file
// system). A path that names nothing yet is taken on the volume of its
// nearest existing folder. FALSE when nothing of it exists.
BOOL GetVolumePathName(LPCSTR lpszFileName, LPSTR lpszVolumePathName, DWORD cchBufferLength);

// The letter mask: always 0, there are no lettered drives.
DWORD GetLogicalDrives();

// The roots worth offering as drives, each ending with "/", separated by
// zeros and ended by a second zero: "/" first, then mounted CD-ROM, removable
// and remote volumes, then simulated volumes. Returns the length without the
// final zero, or the size needed when the buffer is too small.
DWORD GetLogicalDriveStrings(DWORD nBufferLength, LPSTR lpBuffer);

struct JxSimulatedVolume {
  std::string root;  // an existing folder
  UINT driveType = DRIVE_CDROM;
  std::string label;
  DWORD serial = 0;
  std::string fileSystem = "CDFS";
  std::string universalName;  // a network volume's share ("//server/videos")
  // The free bytes GetDiskFreeSpaceEx reports for paths on the volume, as
  // available and as free (a nearly full disk); -1: the file system's own.
  int64_t freeBytes = -1;
};
void JxAddSimulatedVolume(const JxSimulatedVolume& volume);
// The free bytes set for the innermost simulated volume that holds the
// existing `path`; false when none holds it or it has none set.
bool JxSimulatedFreeBytes(LPCSTR path, int64_t* bytes);

// The share a path on a network volume lies on, as the network names it (the
// mount's source, "server:/export" or "//server/share"); false for a path on
// any other volume or one that names nothing.
bool JxGetUniversalName(LPCSTR path, std::string* name);
void JxRemoveSimulatedVolume(const std::string& root);

inline UINT GetDriveTypeA(LPCSTR root) { return GetDriveType(root); }
inline BOOL GetVolumeInformationA(LPCSTR root, LPSTR name, DWORD nameSize, LPDWORD serial, LPDWORD maxName,
                                  LPDWORD flags, LPSTR fsName, DWORD fsNameSize) {
  return GetVolumeInformation(root, name, nameSize, serial, maxName, flags, fsName, fsNameSize);
}
inline DWORD GetLogicalDriveStringsA(DWORD size, LPSTR buffer) { return GetLogicalDriveStrings(size, buffer); }
