/*
 * Serves two separate needs of the import dialogs: filter strings completed with the extensions
 * the import controller reports, and a list of recently used folders. The folder list lives in
 * memory, newest first; AddRecentFolder changes it and FillRecentFolderCombo copies it, both under
 * g_recentLock.
 */
#include "formats/import/ImportFilters.h"

#include "formats/import/ImportController.h"
#include "platform/ui/Controls.h"
#include "platform/win/StringTable.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <mutex>

namespace {
std::mutex g_recentLock;

// Folds case byte by byte; the cast is needed because tolower is undefined for negative char
// values.
bool FilterSameText(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}
}  // namespace

// `out` is empty after a failure. Only the first "%" is replaced, and a string without one is
// returned unchanged.
bool BuildImportFilterString(std::string& out, UINT stringId) {
  out.clear();
  iFileImportController* controller = JxGetImportController();
  std::string text;
  if (!controller || !JxLoadString(stringId, text)) return false;
  std::string extensions;
  if (stringId == JX_IDS_VIDEO_FILTER) extensions = controller->GetExtensionFilter(JX_MODULE_VIDEO, 0);
  else if (stringId == JX_IDS_AUDIO_FILTER) extensions = controller->GetExtensionFilter(JX_MODULE_AUDIO, JX_MODULE_VIDEO);
  else extensions = controller->GetExtensionFilter(0, 0);
  const size_t at = text.find('%');
  if (at != std::string::npos) text.replace(at, 1, extensions);
  out = text;
  return true;
}

std::vector<std::string>& RecentFolders() {
  static std::vector<std::string> folders;
  return folders;
}

// A plain location is cut at its last separator: "C:\Music\a.wav" gives "C:\Music", and "C:\a.wav"
// gives "C:" and then "C:/", since a bare drive is no root folder. A bare file name adds nothing.
// A folder passed without a closing separator is taken for a file, so its parent is stored.
void AddRecentFolder(const char* location) {
  if (!location || !*location) return;
  std::string entry = location;
  if (entry.rfind("db::", 0) != 0) {
    const size_t sep = entry.find_last_of("/\\");
    entry = sep == std::string::npos ? std::string() : entry.substr(0, sep + 1);
    if (entry.size() > 1 && (entry.back() == '/' || entry.back() == '\\')) entry.pop_back();
    if (!entry.empty() && entry.back() == ':') entry += '/';
    if (entry.empty()) return;
  }
  std::lock_guard<std::mutex> lock(g_recentLock);
  auto& list = RecentFolders();
  auto same = std::find_if(list.begin(), list.end(), [&](const std::string& s) { return FilterSameText(s, entry); });
  // Erasing before inserting keeps entries unique and lets the newest spelling win; the resize
  // then drops the oldest.
  if (same != list.end()) list.erase(same);
  list.insert(list.begin(), entry);
  if (list.size() > JX_RECENT_FOLDERS_MAX) list.resize(JX_RECENT_FOLDERS_MAX);
}

void FillRecentFolderCombo(HWND window, int comboId) {
  if (!window || !IsWindow(window)) return;
  HWND combo = GetDlgItem(window, comboId);
  if (!combo) return;
  // A copy: the combo box's parent may act on the notifications of its items.
  std::vector<std::string> folders;
  {
    std::lock_guard<std::mutex> lock(g_recentLock);
    folders = RecentFolders();
  }
  for (size_t i = 0; i < folders.size(); ++i) {
    if (folders[i].empty()) continue;
    LRESULT at = SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(folders[i].c_str()));
    // The item's position can differ from i, in a sorted combo box for instance, so the returned
    // one is used; negative values report a failed add. The index is that of the copied list, and
    // a later AddRecentFolder can shift it.
    if (at >= 0) SendMessage(combo, CB_SETITEMDATA, static_cast<WPARAM>(at), static_cast<LPARAM>(i));
  }
}
