// The open and save dialogs as windows over the real file system: the folder
// shown with its parents above, its folders and the files of the chosen type
// in a list, a file name field that takes names, folders, relative and
// absolute paths and wildcards and completes what is typed, and the type list
// of the caller's filter. Open dialogs can refuse missing files and take
// several at once; save dialogs add the default extension and ask before a file
// is replaced. Its controls carry the common dialog's own ids.
#pragma once

#include "platform/ui/CommDlg.h"

#include <string>
#include <utility>
#include <vector>

// Control ids of the dialog, those of the common dialog's template.
constexpr int kFileDlgTypeLabel = 1089;    // stc2
constexpr int kFileDlgNameLabel = 1090;    // stc3
constexpr int kFileDlgLookInLabel = 1091;  // stc4
constexpr int kFileDlgList = 1121;         // lst2
constexpr int kFileDlgType = 1136;         // cmb1
constexpr int kFileDlgLookIn = 1137;       // cmb2
constexpr int kFileDlgName = 1152;         // edt1
constexpr int kFileDlgUp = 1201;

namespace jxui {

// Runs the dialog for the record; on OK the chosen paths (one, or several of a
// multiple selection) and the filter index (1-based). False when cancelled.
bool RunFileDialogWindow(LPOPENFILENAME ofn, bool save, std::vector<std::string>* paths, DWORD* filterIndex);

// The pieces the dialog is made of, for its tests.
// The caller's filter: pairs of a description and its patterns (";" apart).
std::vector<std::pair<std::string, std::string>> ParseFileFilter(const char* filter);
// Whether a name matches one of the patterns (case ignored).
bool FileMatchesPatterns(const std::string& name, const std::string& patterns);
// A typed text made a path: "~" is the home folder, a relative text lies in
// the folder; "." and ".." are resolved and "\" counts as "/".
std::string ResolveTypedPath(const std::string& folder, const std::string& typed);

}  // namespace jxui
