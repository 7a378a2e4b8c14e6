// The start-up check of the recording folder and the folder for temporary
// media data: a folder on a drive with less than 1 000 000 000 bytes free,
// while another fixed drive has more, is offered a new standard path there.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

constexpr int64_t kMinimumFolderFreeBytes = 1000000000;

// How the check looks at the drives and asks for another folder; the
// system's own unless a test sets others.
struct FreeSpaceProbe {
  // Free bytes of the drive that holds the path; -1 when unknown.
  int64_t (*freeBytes)(const char* path) = nullptr;
  // The roots of the fixed drives, in drive order.
  std::vector<std::string> (*fixedDriveRoots)() = nullptr;
  // A folder chosen by the user, starting at `start`; empty when cancelled.
  std::string (*chooseFolder)(const char* start) = nullptr;
};
FreeSpaceProbe SetFreeSpaceProbe(const FreeSpaceProbe& probe);

// One folder: `folder` (260 characters) is checked, perhaps changed, and
// `changed` runs with the new folder unless the old one is kept.
void CheckFolderFreeSpace(char* folder, void (*changed)(const char* folder), int64_t minimumFree, int titleId,
                          const char* suggestionFormat);
// The recording folder, then the folder for temporary media data.
void CheckStandardFolderSpace();
