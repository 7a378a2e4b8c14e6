// The file name rules of the export dialogs: whether a target may be
// written, the overwrite question, a default target name, the extension, the
// save dialog and the browse button, and the two-step correction of a wrong
// target name in an edit field.
#pragma once

#include <string>

#include "core/files/Paths.h"
#include "platform/win/WinTypes.h"

class CWnd;

class CExportFileDlgHelper {
 public:
  // True when the path may be written: no file there, or (unless silent) the
  // user chose "Overwrite". The old file stays where it is: the export
  // replaces it once it has succeeded, so a failed export keeps it. A file
  // that cannot be replaced shows string 4838 and answers false.
  static bool DeleteFile(const char* path, bool silent);
  // 1 to 259 characters in an existing folder that is neither on a CD-ROM
  // nor read-only.
  static bool IsUsablePath(const char* path);
  // The path's extension against the given one (with or without its dot),
  // letter case ignored.
  static bool HasExtension(const char* path, const char* extension);
  // The path's folder and file title with the extension.
  static void SetExtension(std::string* path, const char* extension);
  // Folder (the preferred path's when preferred and usable, else the export
  // folder's when usable, else none) + the name source's file title + the
  // extension.
  static void BuildFileName(const char* exportFolderPath, const char* nameSource, const char* extension,
                            const char* preferredPath, std::string* out, bool prefer);
  // The save dialog on the path until a name may be written; false (the
  // path emptied) on Cancel.
  static bool AskFileName(std::string* path, const char* extension, const char* filter, int titleId, DWORD flags,
                          bool silent);
  // The file dialog "Export movie..." on the path until a name may be
  // written; the path becomes the choice with the extension. False on Cancel
  // (the path as it was).
  static bool BrowseFile(std::string* path, const char* extension, DWORD flags, bool silent);
  // 0 when the name has the extension and is usable. Otherwise 1: the first
  // time for an edit the edit gets the focus with its text selected, the
  // next time the name is corrected (the extension replaced, or the name
  // built again in the export folder). E_POINTER without an edit.
  static HRESULT CheckPathAndSetFocusIfWrong(CWnd* edit, const char* exportFolder, const char* nameSource,
                                             const char* extension, std::string* fileName);
  // Forgets the edit and retry state of the check above.
  static void ResetRetryState();
};

// A path's file title (no folder, no extension) and its extension without
// the dot; its folder part is PathFolderPart (core/files/Paths.h).
std::string PathFileTitle(const std::string& path);
std::string PathExtension(const std::string& path);
