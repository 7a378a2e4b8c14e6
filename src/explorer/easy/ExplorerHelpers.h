// Plain functions the program's explorer configurations use for work on
// files and folders: the shell's file operations with the program's flags,
// the copy, move or delete of a selection with its follow-up on the lists and
// the media database, new numbered folders, file-name checks, whether a
// location exists and which files the explorer shows.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/ui/User.h"

// Operations of a file operation record.
inline constexpr int32_t kFileOpCopy = 1;
inline constexpr int32_t kFileOpMove = 2;
inline constexpr int32_t kFileOpDelete = 3;

struct ExplorerFileOperation {
  std::vector<std::string> files;  // full paths
  std::string sourceFolder;
  std::string targetFolder;
  int32_t operation = 0;
  int32_t confirm = 0;  // non-zero lets the user be asked
};

bool FileExists(const std::string& path);
// The shell's operations on a zero-separated, doubly zero-terminated list.
// Copying into a folder that has the name already makes "Copy of <name>".
bool ShellCopyRenaming(const std::string& files, const std::string& target, bool confirm);
bool ShellCopy(const std::string& files, const std::string& target, bool confirm);
bool RenameFileOrFolder(const std::string& oldPath, const std::string& newPath);
// The rename, then the media database follows it (a folder keeps its rows under the new name).
bool RenameFileOrFolderInDatabase(const std::string& oldPath, const std::string& newPath);
bool ShellMove(const std::string& files, const std::string& target, bool confirm);
// Into the desktop's trash when asked, else for good.
bool ShellDelete(const std::string& files, bool confirm, bool toRecycleBin);
// The explorer's lists that show the folder re-read it; nothing without explorer.
void RefreshExplorerListsShowing(const std::string& folder);
// Copy, move or delete; the lists and the media database follow. The
// database hears plain paths for both names.
void RunFileOperation(const ExplorerFileOperation& operation);
// A new folder "new folder", "new folder01" ... in the parent; its name.
std::string CreateFolderIn(const std::string& parent);
// Removes a final separator from a text longer than 3 characters.
void RemoveTrailingBackslash(std::string* path);
// False for a name holding / : < = > ? \ | or a zero character, and for the
// names "." and "..", which name no new file here.
bool IsValidFileName(const std::string& name);
// "fs::" paths that can be read; "db::" and "oa::" always; anything else not.
bool ExplorerLocationExists(const std::string& location);
// Whether the explorer shows the file of the folder (the folder ends with a
// separator): inside the titles folder only title files, nothing in its
// "icons" folders; elsewhere everything but a ".wav" file with a readable HD
// project beside it (the explorer shows the project).
bool ExplorerFilterAcceptsFile(const std::string& folder, const std::string& fileName);
// The status line's text for a folder the pointer shows: the description of
// the standard folder it lies in (the last that holds of: audio effects,
// transitions, takes, titles, video effects, projects, recordings, visuals,
// a CD drive), else the folder itself; with a shortcut index 0 to 9 followed
// by "(Shortcut n)" with n the index + 1. Letter case does not count.
std::string FolderStatusText(const std::string& folder, int shortcut);
// The text on the main frame's status line.
void ShowFolderStatusText(const std::string& folder, int shortcut);
// The help topic and the string of its text for a standard folder (the
// location, with its scheme, tells the database and the album); an empty
// topic when the folder is none of them.
struct FolderHelp {
  std::string topic;
  int textId = 0;
};
FolderHelp FindFolderHelp(const std::string& folder, const std::string& location);
// The help image of the folder with its text on the monitor; nothing for
// another folder.
void ShowFolderHelp(const std::string& folder, const std::string& location);
// The one file on the desktop clipboard as copied (as a file manager's copy
// offers it); false when the clipboard could not take it.
bool PutFilesOnClipboard(const std::string& path);
// The properties of a file: a wave file's in the program's "File Properties"
// dialog, any other file's in the desktop file manager's sheet (a message
// says so when none answers).
void ExplorerShowFileProperties(const std::string& path, HWND owner);
// A zero after each path and one more.
std::string MakeZeroSeparatedList(const std::vector<std::string>& files);

class CJXExplorerFileEntry;
// Whether the scanner says an entry's file can be had: a file-system file
// always (the disk is asked by the caller), a database file when its file
// exists, an album file when its local copy is there or, with fetch, once
// it has been fetched.
bool IsEntryFileAvailable(CJXExplorerFileEntry* entry, bool fetch);
// Says for each entry why its file cannot be had: the network drive, the
// removable medium or the disc it lies on (by name), else that it cannot be
// found. After each but the last the user may go on without the others'
// messages.
void ReportUnavailableEntries(const std::vector<CJXExplorerFileEntry*>& entries);
// Whether one dropped file goes into the movie as the explorer places files
// even in a template movie or with an insert mode: a video effect plug-in,
// a transition, a 3D effect, or a video of the program's plug-in folders.
bool IsAcceptedSingleDrop(const std::vector<std::string>& files, const std::vector<int32_t>& types);

// Whether the preview holds this file already: playing, waiting or paused.
bool IsPreviewOfFileRunning(const std::string& path);
// Whether a file's preview may start directly: nothing is previewed, or a
// file preview has stopped.
bool IsPreviewFreeForFile();
