/*
 * Checks, builds and asks for the name of the file an export will write. The path helpers split a
 * name at its last slash and last dot, and the class's methods put the pieces together again. The
 * two dialog methods reopen the file dialog until the user picks a file that may be written or
 * cancels. CheckPathAndSetFocusIfWrong works over several calls and remembers in g_Retry which
 * edit field it has already sent the user back to.
 */
#include "export/vidx_export_config/ExportFileDlgHelper.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <strings.h>
#include <vector>

#include "core/files/Drives.h"
#include "core/system/Requesters.h"
#include "gui/layout/BexFileDialog.h"
#include "platform/mfc/Wnd.h"
#include "platform/ui/Controls.h"
#include "platform/ui/User.h"
#include "platform/win/StringTable.h"

namespace {

// Counts the end zero, so the longest usable path has 259 characters.
constexpr int kPathLimit = 260;

struct RetryState {
  HWND edit = nullptr;
  bool retry = false;
};
// Shared by all dialogs of the process. The window handle tells whether the last complaint was
// about the same edit field.
RetryState g_Retry;

// The literal stands in when the string table has no such entry or an empty one.
std::string Text(UINT id, const char* literal) {
  std::string text;
  return JxLoadString(id, text) && !text.empty() ? text : std::string(literal);
}

bool Exists(const char* path) { return path && *path && ::access(path, F_OK) == 0; }

// Skips every leading star and dot: "*.mpg" and ".mpg" both give "mpg", and "*.*" gives an empty
// string, which AskFileName treats as any file.
std::string StripExtension(const char* extension) {
  std::string e = extension ? extension : "";
  size_t start = 0;
  while (start < e.size() && (e[start] == '*' || e[start] == '.')) ++start;
  return e.substr(start);
}

void SelectEdit(CWnd* edit) {
  edit->SetFocus();
  edit->SendMessage(EM_SETSEL, 0, -1);
  edit->SendMessage(EM_SCROLLCARET, 0, 0);
}

}  // namespace

// "/movies/my.film.mpg" gives "my.film". The folder is cut off first, so a dot in a folder name
// does not count. A leading dot is part of the name: ".profile" stays whole.
std::string PathFileTitle(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  const size_t dot = name.find_last_of('.');
  if (dot != std::string::npos && dot > 0) name.resize(dot);
  return name;
}

// Follows the same rule as PathFileTitle, so ".profile" has no extension. The answer comes without
// the dot, and "clip." gives an empty string just like "clip".
std::string PathExtension(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  const size_t dot = name.find_last_of('.');
  return dot == std::string::npos || dot == 0 ? std::string() : name.substr(dot + 1);
}

// Deletes nothing: it answers whether the path may be written. A null, empty or missing path is
// fine at once. Silent leaves out the overwrite question, but the access check and its message
// remain.
bool CExportFileDlgHelper::DeleteFile(const char* path, bool silent) {
  if (!Exists(path)) return true;
  if (!silent) {
    const std::string format = Text(1642, "The file \n'%s' \nalready exists! Overwrite?");
    // The path takes the place of the two characters of "%s", so the format's length, the path's
    // length and one byte for the end zero are enough.
    std::vector<char> question(format.size() + std::strlen(path) + 1);
    std::snprintf(question.data(), question.size(), format.c_str(), path);
    if (AskTwoChoices(question.data(), 1643, 1583) != 1) return false;
  }
  // The old file must be replaceable: writable itself, in a folder that
  // takes the new one.
  const std::string folder = PathFolderPart(path);
  // An empty folder part means the current directory.
  if (::access(path, W_OK) != 0 || ::access(folder.empty() ? "." : folder.c_str(), W_OK) != 0) {
    ShowMessageById(4838, RequesterBox::kOk);
    return false;
  }
  return true;
}

// The file itself need not exist. Its folder must be named in the path, exist, lie outside a
// CD-ROM drive and be writable. A bare file name is therefore refused.
bool CExportFileDlgHelper::IsUsablePath(const char* path) {
  if (!path) return false;
  const size_t length = std::strlen(path);
  if (length < 1 || length >= static_cast<size_t>(kPathLimit)) return false;
  std::string folder = PathFolderPart(path);
  if (folder.empty()) return false;
  if (!IsDirectory(folder.c_str())) return false;
  if (IsCDROMPath(folder.c_str())) return false;
  if (::access(folder.c_str(), W_OK) != 0) return false;
  return true;
}

// Compares without regard to case and drops one leading dot, so "a.MPG" matches both "mpg" and
// ".mpg". A null or empty extension matches only a path that has none.
bool CExportFileDlgHelper::HasExtension(const char* path, const char* extension) {
  const std::string own = PathExtension(path ? path : "");
  std::string given = extension ? extension : "";
  if (!given.empty() && given[0] == '.') given.erase(0, 1);
  return strcasecmp(own.c_str(), given.c_str()) == 0;
}

// Replaces only the last extension: "/a/b.txt" with "mpg" becomes "/a/b.mpg". A null or empty
// extension removes it.
void CExportFileDlgHelper::SetExtension(std::string* path, const char* extension) {
  if (!path) return;
  std::string e = extension ? extension : "";
  if (!e.empty() && e[0] == '.') e.erase(0, 1);
  std::string result = PathFolderPart(*path) + PathFileTitle(*path);
  if (!e.empty()) result += "." + e;
  *path = result;
}

// The preferred path's folder is tried first if asked for, then the export folder. If neither is
// usable the result has no folder, which IsUsablePath would refuse. No separator is added here, so
// the folder part must bring its own slash.
void CExportFileDlgHelper::BuildFileName(const char* exportFolderPath, const char* nameSource, const char* extension,
                                         const char* preferredPath, std::string* out, bool prefer) {
  if (!out) return;
  std::string folder;
  if (prefer && preferredPath && IsUsablePath(preferredPath))
    folder = PathFolderPart(preferredPath);
  else if (exportFolderPath && IsUsablePath(exportFolderPath))
    folder = PathFolderPart(exportFolderPath);
  std::string e = extension ? extension : "";
  if (!e.empty() && e[0] != '.') e.insert(0, ".");
  *out = folder + PathFileTitle(nameSource ? nameSource : "") + e;
}

bool CExportFileDlgHelper::AskFileName(std::string* path, const char* extension, const char* filter, int titleId,
                                       DWORD flags, bool silent) {
  if (!path) return false;
  const std::string e = StripExtension(extension);
  std::string filterText = filter ? filter : "";
  // Without a filter one is made from the extension: "mpg" gives "(*.mpg)|*.mpg||".
  if (filterText.empty()) {
    char made[600];
    if (e.empty())
      std::snprintf(made, sizeof made, "(*.*)|*.*||");
    else
      std::snprintf(made, sizeof made, "(*.%s)|*.%s||", e.c_str(), e.c_str());
    filterText = made;
  }
  // The path changes only on acceptance or cancel, so after a refused overwrite the dialog opens
  // again with the first suggestion.
  for (;;) {
    char chosen[kPathLimit] = {};
    char folder[kPathLimit] = {};
    char name[kPathLimit] = {};
    std::snprintf(folder, sizeof folder, "%s", PathFolderPart(*path).c_str());
    std::snprintf(name, sizeof name, "%s", PathFileTitle(*path).c_str());
    const std::string title = titleId ? Text(static_cast<UINT>(titleId), "") : std::string();
    if (!ShowTitledFileDialog(chosen, title.c_str(), folder, name, filterText.c_str(), FALSE,
                              flags | kFileDialogForceSave)) {
      // A cancel empties the caller's path, unlike BrowseFile, which leaves it as it was.
      path->clear();
      return false;
    }
    std::string result = chosen;
    // Added before the overwrite check, so the question is about the name that will really be
    // written.
    if (!e.empty() && PathExtension(result).empty()) result += "." + e;
    if (DeleteFile(result.c_str(), silent)) {
      *path = result;
      return true;
    }
  }
}

bool CExportFileDlgHelper::BrowseFile(std::string* path, const char* extension, DWORD flags, bool silent) {
  if (!path) return false;
  for (;;) {
    char chosen[kPathLimit] = {};
    char folder[kPathLimit] = {};
    char name[kPathLimit] = {};
    std::snprintf(folder, sizeof folder, "%s", PathFolderPart(*path).c_str());
    const std::string own = PathExtension(*path);
    // The suggestion keeps its own extension here, and the dot is written only when there is one.
    std::snprintf(name, sizeof name, "%s%s%s", PathFileTitle(*path).c_str(), own.empty() ? "" : ".", own.c_str());
    if (!ShowFileDialog(chosen, 402, folder, name, 0, flags | kFileDialogForceSave)) return false;
    if (DeleteFile(chosen, silent)) {
      *path = chosen;
      SetExtension(path, extension);
      return true;
    }
  }
}

// Returns 0 when the name is good. The first wrong name in a field only selects the text, so the
// user can correct it. If it is still wrong on the next call, the name is repaired. Both cases
// return 1, so the caller has to show the changed name and ask again.
HRESULT CExportFileDlgHelper::CheckPathAndSetFocusIfWrong(CWnd* edit, const char* exportFolder, const char* nameSource,
                                                         const char* extension, std::string* fileName) {
  if (!edit || !fileName) return E_POINTER;
  const bool extensionGood = HasExtension(fileName->c_str(), extension);
  if (extensionGood && IsUsablePath(fileName->c_str())) return 0;
  // Another edit field starts with its own first chance.
  if (g_Retry.edit != edit->GetSafeHwnd()) g_Retry.retry = false;
  g_Retry.edit = edit->GetSafeHwnd();
  if (!g_Retry.retry) {
    SelectEdit(edit);
    g_Retry.retry = true;
    return 1;
  }
  // One repair per round: a wrong extension is replaced and the folder kept; only with a good
  // extension is the name moved to the export folder.
  if (!extensionGood)
    SetExtension(fileName, extension);
  else
    BuildFileName(exportFolder, nameSource, extension, "", fileName, false);
  g_Retry.retry = false;
  return 1;
}

// After this the next wrong name counts as a first one again, even in the same edit field.
void CExportFileDlgHelper::ResetRetryState() { g_Retry = RetryState{}; }
