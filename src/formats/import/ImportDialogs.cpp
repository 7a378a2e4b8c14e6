/*
 * Shows the open dialog for the import and turns the buffer it fills into a list of full paths.
 * Four entry points lead to RunImportOpenDialog, ShowMediaOpenDialog by way of
 * ShowImportFileDialog; they differ in the flags they force and in how they hand the paths back.
 * The filter text comes from BuildImportDialogFilter. The caller's output changes only when a
 * choice was made and, for the single-file dialogs, fits the given capacity.
 */
#include "formats/import/ImportDialogs.h"

#include "formats/import/ImportFilters.h"
#include "platform/ui/CommDlg.h"
#include "platform/win/StringTable.h"

#include <cstring>

namespace {

// Room for a multiple selection: the folder and every name.
constexpr size_t kImportMultiSelectBytes = 64 * 1024;

// Runs the open dialog; the chosen paths in order, empty on cancel.
std::vector<std::string> RunImportOpenDialog(UINT titleId, const char* folder, const char* fileName, UINT filterId,
                                             DWORD flags, HWND owner) {
  std::string title;
  const bool hasTitle = JxLoadString(titleId, title);
  const std::string filter = BuildImportDialogFilter(filterId);
  const bool multiple = (flags & OFN_ALLOWMULTISELECT) != 0;
  // Zero-filled, so the copy of at most size - 1 characters below always leaves a terminated
  // preset name.
  std::vector<char> buffer(multiple ? kImportMultiSelectBytes : MAX_PATH, '\0');
  if (fileName) std::strncpy(buffer.data(), fileName, buffer.size() - 1);

  OPENFILENAME ofn{};
  ofn.lStructSize = OPENFILENAME_SIZE;
  ofn.hwndOwner = owner;
  ofn.lpstrFilter = filter.empty() ? nullptr : filter.c_str();
  ofn.nFilterIndex = 1;
  ofn.lpstrFile = buffer.data();
  ofn.nMaxFile = static_cast<DWORD>(buffer.size());
  ofn.lpstrInitialDir = folder && *folder ? folder : nullptr;
  ofn.lpstrTitle = hasTitle ? title.c_str() : nullptr;
  ofn.Flags = flags | OFN_EXPLORER | OFN_HIDEREADONLY;
  std::vector<std::string> paths;
  // A cancel and a failed dialog look the same to the callers: an empty list.
  if (!GetOpenFileName(&ofn)) return paths;

  // One path; or, for several, the folder and then the names, each ended by
  // a zero, with one more zero at the end.
  const char* at = buffer.data();
  const char* end = buffer.data() + buffer.size();
  const std::string first(at, strnlen(at, buffer.size()));
  at += first.size() + 1;
  // With multiple selection on, a single chosen file still arrives as one full path followed by a
  // second zero, so it is not taken for a folder.
  if (!multiple || at >= end || *at == '\0') {
    if (!first.empty()) paths.push_back(first);
    return paths;
  }
  while (at < end && *at) {
    const std::string name(at, strnlen(at, static_cast<size_t>(end - at)));
    // "/a", "x.wav", "y.wav" become "/a/x.wav" and "/a/y.wav"; a folder that already ends in "/",
    // such as the root, gets no second one.
    paths.push_back(first.empty() || first.back() == '/' ? first + name : first + "/" + name);
    at += name.size() + 1;
  }
  return paths;
}

// Refuses a path that does not fit rather than cutting it: a capacity of 260 takes at most 259
// characters and the zero.
bool CopyChosenPath(char* outPath, size_t capacity, const std::string& path) {
  if (!outPath || capacity == 0 || path.size() >= capacity) return false;
  std::memcpy(outPath, path.c_str(), path.size() + 1);
  return true;
}

}  // namespace

std::string BuildImportDialogFilter(UINT filterId) {
  std::string text;
  if (!JxLoadString(filterId, text)) return {};
  if (text.find('%') != std::string::npos) {
    // The string is known to exist here, so a false result means there is no controller, and the
    // "%" becomes "*.*".
    std::string built;
    if (BuildImportFilterString(built, filterId)) text = built;
    else text.replace(text.find('%'), 1, "*.*");
  }
  // "Sound|*.wav" becomes "Sound", zero, "*.wav", zero; the second closing zero is the string's
  // own terminator, so the result must be passed on through c_str() with its full length kept.
  for (char& c : text)
    if (c == '|') c = '\0';
  // A filter list ends with two zeros even when the string lacks the last "|".
  text.push_back('\0');
  return text;
}

// Clearing the multiple-selection flag keeps the buffer to a single path. The result is also 0
// when the chosen path is too long for `outPath`.
int ShowImportFileDialog(char* outPath, UINT titleId, const char* folder, const char* fileName, UINT filterId,
                         DWORD flags, size_t capacity) {
  const std::vector<std::string> paths =
      RunImportOpenDialog(titleId, folder, fileName, filterId, flags & ~OFN_ALLOWMULTISELECT, nullptr);
  return !paths.empty() && CopyChosenPath(outPath, capacity, paths.front()) ? 1 : 0;
}

int ShowMediaOpenDialog(char* outPath, UINT titleId, const char* startFolder, const char*, UINT filterId, DWORD,
                        size_t capacity) {
  return ShowImportFileDialog(outPath, titleId, startFolder, nullptr, filterId, 0, capacity);
}

bool FillImportFilterList(std::vector<std::string>& result, UINT titleId, const char* folder, DWORD, UINT filterId,
                          DWORD dialogFlags, bool multiple) {
  // `multiple` decides alone: a multiple-selection flag inside `dialogFlags` is overridden either
  // way.
  const DWORD flags = multiple ? (dialogFlags | OFN_ALLOWMULTISELECT) : (dialogFlags & ~OFN_ALLOWMULTISELECT);
  std::vector<std::string> paths = RunImportOpenDialog(titleId, folder, nullptr, filterId, flags, nullptr);
  if (paths.empty()) return false;
  result = std::move(paths);
  return true;
}

bool ChooseFilesDialog(std::vector<std::string>& result, UINT titleId, const char* startFolder, const char* startName,
                       UINT filterId, DWORD options, HWND parent) {
  const DWORD flags = options | OFN_ALLOWMULTISELECT | OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST;
  const std::vector<std::string> paths = RunImportOpenDialog(titleId, startFolder, startName, filterId, flags, parent);
  if (paths.empty()) return false;
  // Earlier entries stay in front, and a file already in the list is added again.
  result.insert(result.end(), paths.begin(), paths.end());
  return true;
}
