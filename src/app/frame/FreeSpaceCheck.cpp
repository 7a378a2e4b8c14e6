/*
 * Checks that a folder exists on a drive with enough free space and, if not, offers a path on
 * another fixed drive. CheckStandardFolderSpace runs the check for two program folders in turn.
 * Drive and chooser queries go through one shared probe, whose unset functions fall back to the
 * defaults here.
 */
#include "app/frame/FreeSpaceCheck.h"

#include <cstdio>
#include <cstring>

#include "core/files/Drives.h"
#include "core/files/Paths.h"
#include "core/files/ProgramFolders.h"
#include "core/text/ResString.h"
#include "gui/legacy/requester/Requesters.h"
#include "platform/win/Volumes.h"

namespace {

FreeSpaceProbe& Probe() {
  static FreeSpaceProbe probe;
  return probe;
}

int64_t FreeBytes(const char* path) {
  if (Probe().freeBytes) return Probe().freeBytes(path);
  return GetFreeDiskSpaceOfPath(path);
}

std::vector<std::string> FixedDriveRoots() {
  if (Probe().fixedDriveRoots) return Probe().fixedDriveRoots();
  // The first call only asks for the length. The zero-filled buffer ends the loop below at once if
  // no drives are reported.
  std::vector<char> buffer(GetLogicalDriveStrings(0, nullptr) + 1, '\0');
  GetLogicalDriveStrings(static_cast<DWORD>(buffer.size()), buffer.data());
  std::vector<std::string> roots;
  // The roots lie one after another, each with its own terminator, and an empty string ends the
  // list.
  for (const char* p = buffer.data(); *p; p += std::strlen(p) + 1)
    if (GetDriveType(p) == DRIVE_FIXED) roots.emplace_back(p);
  return roots;
}

std::string ChooseFolder(const char* start) {
  // Without a folder chooser the user keeps the old folder.
  return Probe().chooseFolder ? Probe().chooseFolder(start) : std::string();
}

std::string Text(int id) {
  std::string text;
  LoadResString(id, text);
  return text;
}

// The answers of the three-choice question.
constexpr int kKeepOldPath = 1;
constexpr int kApplyNewPath = 5;
constexpr int kChooseAnotherPath = 2;

}  // namespace

// Returns the former probe so that a caller can put it back afterwards.
FreeSpaceProbe SetFreeSpaceProbe(const FreeSpaceProbe& probe) {
  FreeSpaceProbe before = Probe();
  Probe() = probe;
  return before;
}

void CheckFolderFreeSpace(char* folder, void (*changed)(const char* folder), int64_t minimumFree, int titleId,
                          const char* suggestionFormat) {
  if (!folder) return;
  // A missing folder goes on even when its drive has room, and an unknown size of -1 counts as too
  // little.
  if (IsDirectory(folder) && FreeBytes(folder) >= minimumFree) return;
  const std::vector<std::string> fixed = FixedDriveRoots();
  // With at most one fixed drive there is nowhere else to suggest, so the folder is just made sure
  // of without a question.
  if (fixed.size() <= 1) {
    EnsureFolderExists(folder, folder);
    return;
  }
  const std::string* target = nullptr;
  // Takes the first drive with room, not the emptiest. The comparison is strict: a drive with
  // exactly minimumFree bytes is good enough to stay on but is not suggested.
  for (const std::string& root : fixed)
    if (FreeBytes(root.c_str()) > minimumFree) {
      target = &root;
      break;
    }
  if (!target) {
    EnsureFolderExists(folder, folder);
    return;
  }
  char suggestion[MAX_PATH] = {};
  // The format needs a single %s for the root: "D:\" with "%sMy Record/" gives "D:\My Record/".
  std::snprintf(suggestion, sizeof suggestion, suggestionFormat, target->c_str());
  const std::string oldShort = static_cast<const char*>(AbbreviatePath(folder, 40, false));
  const std::string newShort = static_cast<const char*>(AbbreviatePath(suggestion, 40, false));
  char text[2048] = {};
  std::snprintf(text, sizeof text, "%s:\n%s\n\n%s\n%s", Text(titleId).c_str(), oldShort.c_str(), Text(2127).c_str(),
                newShort.c_str());
  // Keep old path, Apply new path, Choose another path, in that order.
  const int answer = Req::AskThreeChoicesOnce(text, 2130, 2128, 2129, "CheckDirectorySpaces", nullptr);
  if (answer == kKeepOldPath) {
    EnsureFolderExists(folder, folder);
    return;
  }
  if (answer == kApplyNewPath) {
    // Writes up to MAX_PATH characters into the caller's buffer, which must be that large.
    std::snprintf(folder, MAX_PATH, "%s", suggestion);
    EnsureFolderExists(folder, folder);
  } else if (answer == kChooseAnotherPath) {
    const std::string chosen = ChooseFolder(folder);
    if (!chosen.empty()) std::snprintf(folder, MAX_PATH, "%s", chosen.c_str());
    EnsureFolderExists(folder, folder);
  } else {
    // Any other answer leaves the path alone, creates no folder and skips the callback.
    return;
  }
  if (changed) changed(folder);
}

void CheckStandardFolderSpace() {
  char folder[MAX_PATH] = {};
  GetProgramFolder(kFolderCapture, nullptr, folder, sizeof folder, 0);
  CheckFolderFreeSpace(folder, OnRecordingFolderChosen, kMinimumFolderFreeBytes, 2126, "%sMy Record/");
  std::memset(folder, 0, sizeof folder);
  GetProgramFolder(kFolderMovie, nullptr, folder, sizeof folder, 0);
  CheckFolderFreeSpace(folder, OnTempMediaFolderChosen, kMinimumFolderFreeBytes, 3631, "%sMy Audio Video/");
}
