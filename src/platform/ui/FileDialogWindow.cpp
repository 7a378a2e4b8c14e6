#include "platform/ui/FileDialogWindow.h"

#include "platform/ui/CommCtrl.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/DialogTemplate.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fnmatch.h>
#include <mutex>
#include <strings.h>
#include <system_error>
#include <unistd.h>

namespace fs = std::filesystem;

namespace jxui {

std::vector<std::pair<std::string, std::string>> ParseFileFilter(const char* filter) {
  std::vector<std::pair<std::string, std::string>> pairs;
  if (!filter) return pairs;
  // Pairs of zero-ended texts, the list ended by an empty one.
  const char* p = filter;
  while (*p) {
    std::string description = p;
    p += description.size() + 1;
    if (!*p) {
      pairs.emplace_back(description, "*");
      break;
    }
    std::string patterns = p;
    p += patterns.size() + 1;
    pairs.emplace_back(description, patterns);
  }
  return pairs;
}

bool FileMatchesPatterns(const std::string& name, const std::string& patterns) {
  size_t start = 0;
  while (start <= patterns.size()) {
    size_t end = patterns.find(';', start);
    if (end == std::string::npos) end = patterns.size();
    std::string one = patterns.substr(start, end - start);
    one.erase(0, one.find_first_not_of(' '));
    one.erase(one.find_last_not_of(' ') + 1);
    // "*.*" names every file, with or without an extension.
    if (one == "*.*" || one == "*") return true;
    if (!one.empty() && fnmatch(one.c_str(), name.c_str(), FNM_CASEFOLD) == 0) return true;
    start = end + 1;
  }
  return false;
}

std::string ResolveTypedPath(const std::string& folder, const std::string& typed) {
  std::string text = typed;
  std::replace(text.begin(), text.end(), '\\', '/');
  if (text == "~" || text.rfind("~/", 0) == 0) {
    const char* home = std::getenv("HOME");
    text = std::string(home ? home : "") + text.substr(1);
  }
  fs::path p(text);
  if (p.is_relative()) p = fs::path(folder.empty() ? "/" : folder) / p;
  std::string result = p.lexically_normal().string();
  // A folder's trailing slash goes (the root keeps its own).
  while (result.size() > 1 && result.back() == '/') result.pop_back();
  return result;
}

namespace {

constexpr int kSizeColumnWidth = 90;
constexpr int kLeastNameColumnWidth = 100;

struct Entry {
  std::string name;
  bool folder;
  uintmax_t size;
};

struct FileDialogState {
  LPOPENFILENAME ofn;
  bool save;
  bool multi;
  std::vector<std::pair<std::string, std::string>> filters;
  int filter = 0;           // index into filters
  std::string typedFilter;  // a wildcard the user typed, in force until the type changes
  std::string folder;
  std::vector<Entry> entries;
  std::vector<std::string> chosen;
  size_t lastNameLength = 0;
  bool completing = false;
  bool filling = false;
};

// The folder the last file dialog of this run ended in: where the next one
// starts when its caller names none.
std::mutex g_lastFolderLock;
std::string g_lastFolder;

bool IsFolder(const std::string& path);

// Where a dialog starts that was given no folder: the last dialog's folder,
// else the home folder; never the process's working folder.
std::string FallbackFolder() {
  {
    std::lock_guard<std::mutex> lock(g_lastFolderLock);
    if (!g_lastFolder.empty() && IsFolder(g_lastFolder)) return g_lastFolder;
  }
  const char* home = std::getenv("HOME");
  if (home && *home && IsFolder(home)) return home;
  return "/";
}

bool IsFolder(const std::string& path) {
  std::error_code ec;
  return fs::is_directory(path, ec);
}

bool Exists(const std::string& path) {
  std::error_code ec;
  return fs::exists(path, ec);
}

std::string Patterns(const FileDialogState* s) {
  if (!s->typedFilter.empty()) return s->typedFilter;
  if (s->filters.empty()) return "*";
  return s->filters[static_cast<size_t>(s->filter)].second;
}

std::string NameText(HWND dlg) {
  char text[4096] = {};
  GetDlgItemText(dlg, kFileDlgName, text, sizeof text);
  return text;
}

void SetNameText(FileDialogState* s, HWND dlg, const std::string& text) {
  s->completing = true;
  SetDlgItemText(dlg, kFileDlgName, text.c_str());
  s->completing = false;
  s->lastNameLength = text.size();
}

bool Hooked(const FileDialogState* s) { return (s->ofn->Flags & OFN_ENABLEHOOK) && s->ofn->lpfnHook; }

// Tells the caller's hook of a step; its DWLP_MSGRESULT answer.
LRESULT NotifyHook(FileDialogState* s, HWND dlg, UINT code, char* file = nullptr) {
  if (!Hooked(s)) return 0;
  OFNOTIFY n{};
  n.hdr.hwndFrom = dlg;
  n.hdr.idFrom = 0;
  n.hdr.code = code;
  n.lpOFN = s->ofn;
  n.pszFile = file;
  SetWindowLongPtr(dlg, DWLP_MSGRESULT, 0);
  s->ofn->lpfnHook(dlg, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&n));
  return GetWindowLongPtr(dlg, DWLP_MSGRESULT);
}

LRESULT CopyOut(const std::string& text, WPARAM size, LPARAM buffer) {
  char* out = reinterpret_cast<char*>(buffer);
  if (out && size > 0) {
    const size_t n = std::min<size_t>(text.size(), size - 1);
    std::memcpy(out, text.data(), n);
    out[n] = 0;
  }
  return static_cast<LRESULT>(text.size() + 1);
}

void Warn(HWND dlg, const std::string& text) {
  char title[256] = {};
  GetWindowText(dlg, title, sizeof title);
  MessageBox(dlg, text.c_str(), title, MB_OK | MB_ICONEXCLAMATION);
}

// The folder's own entries: folders first, then the files of the type, each
// sorted without regard to case; hidden names stay hidden.
void ReadFolder(FileDialogState* s) {
  s->entries.clear();
  std::error_code ec;
  std::vector<Entry> folders, files;
  const std::string patterns = Patterns(s);
  for (fs::directory_iterator it(s->folder, fs::directory_options::skip_permission_denied, ec), end;
       !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.empty() || name[0] == '.') continue;
    std::error_code e2;
    if (it->is_directory(e2)) {
      folders.push_back({name, true, 0});
    } else if (FileMatchesPatterns(name, patterns)) {
      uintmax_t size = it->file_size(e2);
      files.push_back({name, false, e2 ? 0 : size});
    }
  }
  auto byName = [](const Entry& a, const Entry& b) {
    int c = strcasecmp(a.name.c_str(), b.name.c_str());
    return c != 0 ? c < 0 : a.name < b.name;
  };
  std::sort(folders.begin(), folders.end(), byName);
  std::sort(files.begin(), files.end(), byName);
  s->entries = std::move(folders);
  s->entries.insert(s->entries.end(), files.begin(), files.end());
}

std::string SizeText(uintmax_t size) {
  char text[32];
  if (size == 1) std::snprintf(text, sizeof text, "1 byte");
  else if (size < 1024) std::snprintf(text, sizeof text, "%ju bytes", size);
  else if (size < 1024 * 1024) std::snprintf(text, sizeof text, "%ju KB", (size + 1023) / 1024);
  else std::snprintf(text, sizeof text, "%.1f MB", static_cast<double>(size) / (1024.0 * 1024.0));
  return text;
}

void FillList(FileDialogState* s, HWND dlg) {
  HWND list = GetDlgItem(dlg, kFileDlgList);
  s->filling = true;
  SendMessage(list, LVM_DELETEALLITEMS, 0, 0);
  for (size_t i = 0; i < s->entries.size(); ++i) {
    const Entry& e = s->entries[i];
    std::string shown = e.folder ? e.name + "/" : e.name;
    LVITEM item{};
    item.mask = LVIF_TEXT | LVIF_PARAM;
    item.iItem = static_cast<int>(i);
    item.pszText = shown.data();
    item.lParam = static_cast<LPARAM>(i);
    SendMessage(list, LVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&item));
    if (!e.folder) {
      std::string size = SizeText(e.size);
      LVITEM sub{};
      sub.iSubItem = 1;
      sub.pszText = size.data();
      SendMessage(list, LVM_SETITEMTEXT, i, reinterpret_cast<LPARAM>(&sub));
    }
  }
  s->filling = false;
}

// The shown folder with every folder above it, the shown one selected.
void FillLookIn(FileDialogState* s, HWND dlg) {
  HWND combo = GetDlgItem(dlg, kFileDlgLookIn);
  SendMessage(combo, CB_RESETCONTENT, 0, 0);
  std::vector<std::string> chain;
  for (fs::path p(s->folder);; p = p.parent_path()) {
    chain.push_back(p.string());
    if (p == p.parent_path() || p.string().empty()) break;
  }
  std::reverse(chain.begin(), chain.end());
  for (const std::string& c : chain) SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(c.c_str()));
  SendMessage(combo, CB_SETCURSEL, chain.size() - 1, 0);
  EnableWindow(GetDlgItem(dlg, kFileDlgUp), s->folder != "/");
}

void ShowFolder(FileDialogState* s, HWND dlg, const std::string& folder) {
  const std::string before = s->folder;
  s->folder = folder.empty() ? "/" : folder;
  ReadFolder(s);
  FillLookIn(s, dlg);
  FillList(s, dlg);
  if (!before.empty() && before != s->folder) NotifyHook(s, dlg, CDN_FOLDERCHANGE);
}

std::vector<int> SelectedRows(HWND dlg) {
  HWND list = GetDlgItem(dlg, kFileDlgList);
  std::vector<int> rows;
  for (int i = static_cast<int>(SendMessage(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED)); i >= 0;
       i = static_cast<int>(SendMessage(list, LVM_GETNEXTITEM, static_cast<WPARAM>(i), LVNI_SELECTED)))
    rows.push_back(i);
  return rows;
}

// The names a field holds: one name, or several in quotes.
std::vector<std::string> TypedNames(const std::string& text) {
  std::vector<std::string> names;
  if (text.find('"') == std::string::npos) {
    std::string one = text;
    one.erase(0, one.find_first_not_of(' '));
    one.erase(one.find_last_not_of(' ') + 1);
    if (!one.empty()) names.push_back(one);
    return names;
  }
  size_t i = 0;
  while ((i = text.find('"', i)) != std::string::npos) {
    size_t j = text.find('"', i + 1);
    if (j == std::string::npos) break;
    if (j > i + 1) names.push_back(text.substr(i + 1, j - i - 1));
    i = j + 1;
  }
  return names;
}

// The list's choice follows into the name field: the file, or the files in quotes.
void SelectionToName(FileDialogState* s, HWND dlg) {
  std::vector<std::string> files;
  for (int row : SelectedRows(dlg))
    if (!s->entries[static_cast<size_t>(row)].folder) files.push_back(s->entries[static_cast<size_t>(row)].name);
  if (files.empty()) return;
  if (files.size() == 1) {
    SetNameText(s, dlg, files[0]);
    return;
  }
  std::string text;
  for (const std::string& f : files) text += (text.empty() ? "\"" : " \"") + f + "\"";
  SetNameText(s, dlg, text);
}

// Completes the name typed at the end of the field with the first entry of its
// folder that begins with it; the added part is selected, so typing on replaces it.
void CompleteName(FileDialogState* s, HWND dlg) {
  const std::string text = NameText(dlg);
  const bool grew = text.size() > s->lastNameLength;
  s->lastNameLength = text.size();
  if (!grew || text.empty() || text.find('"') != std::string::npos || text.find_first_of("*?") != std::string::npos)
    return;
  DWORD start = 0, end = 0;
  SendDlgItemMessage(dlg, kFileDlgName, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  if (end != text.size()) return;
  std::string normal = text;
  std::replace(normal.begin(), normal.end(), '\\', '/');
  const size_t slash = normal.find_last_of('/');
  const std::string prefix = slash == std::string::npos ? normal : normal.substr(slash + 1);
  if (prefix.empty()) return;
  const std::string where =
      slash == std::string::npos ? s->folder : ResolveTypedPath(s->folder, normal.substr(0, slash + 1));
  std::vector<std::string> names;
  std::error_code ec;
  const std::string patterns = Patterns(s);
  for (fs::directory_iterator it(where, fs::directory_options::skip_permission_denied, ec), e; !ec && it != e;
       it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) continue;
    std::error_code e2;
    if (it->is_directory(e2) || FileMatchesPatterns(name, patterns)) names.push_back(name);
  }
  if (names.empty()) return;
  std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    return strcasecmp(a.c_str(), b.c_str()) < 0;
  });
  const std::string completed = text + names.front().substr(prefix.size());
  SetNameText(s, dlg, completed);
  s->lastNameLength = text.size();  // the selected rest is not typed yet
  SendDlgItemMessage(dlg, kFileDlgName, EM_SETSEL, text.size(), completed.size());
}

bool HasExtension(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  const size_t dot = path.find_last_of('.');
  return dot != std::string::npos && (slash == std::string::npos || dot > slash + 1);
}

// OK: a folder opens, a wildcard becomes the type, names are checked and taken.
bool TakeName(FileDialogState* s, HWND dlg) {
  const std::string text = NameText(dlg);
  std::vector<std::string> names = TypedNames(text);
  if (names.empty()) {
    // Nothing typed: a folder chosen in the list opens.
    std::vector<int> rows = SelectedRows(dlg);
    if (rows.size() == 1 && s->entries[static_cast<size_t>(rows[0])].folder)
      ShowFolder(s, dlg, ResolveTypedPath(s->folder, s->entries[static_cast<size_t>(rows[0])].name));
    return false;
  }
  if (names.size() == 1) {
    const std::string& typed = names[0];
    const std::string path = ResolveTypedPath(s->folder, typed);
    if (typed.find_first_of("*?") != std::string::npos) {
      // A wildcard: its folder opens and its pattern is the type.
      const size_t slash = path.find_last_of('/');
      s->typedFilter = path.substr(slash + 1);
      ShowFolder(s, dlg, slash == 0 ? "/" : path.substr(0, slash));
      SetNameText(s, dlg, s->typedFilter);
      return false;
    }
    if (IsFolder(path)) {
      ShowFolder(s, dlg, path);
      SetNameText(s, dlg, "");
      return false;
    }
  }
  if (names.size() > 1 && !s->multi) {
    Warn(dlg, text + "\nThe file name is not valid.");
    return false;
  }
  std::vector<std::string> paths;
  for (const std::string& typed : names) {
    std::string path = ResolveTypedPath(s->folder, typed);
    const std::string parent = fs::path(path).parent_path().string();
    if (!IsFolder(parent.empty() ? "/" : parent)) {
      Warn(dlg, path + "\nPath does not exist.\nCheck the path and try again.");
      return false;
    }
    const char* defExt = s->ofn->lpstrDefExt;
    if (defExt && *defExt && !HasExtension(path)) {
      // Open: the name as typed when it exists, else with the extension.
      if (s->save || !Exists(path)) path += std::string(".") + defExt;
    }
    if (!s->save && (s->ofn->Flags & OFN_FILEMUSTEXIST) && !Exists(path)) {
      Warn(dlg, path + "\nFile not found.\nCheck the file name and try again.");
      return false;
    }
    if (s->save && IsFolder(path)) {
      Warn(dlg, path + "\nThis is a folder, not a file.");
      return false;
    }
    paths.push_back(path);
  }
  if (s->save && (s->ofn->Flags & OFN_OVERWRITEPROMPT) && Exists(paths[0])) {
    char title[256] = {};
    GetWindowText(dlg, title, sizeof title);
    const std::string question = paths[0] + " already exists.\nDo you want to replace it?";
    if (MessageBox(dlg, question.c_str(), title, MB_YESNO | MB_ICONEXCLAMATION | MB_DEFBUTTON2) != IDYES) return false;
  }
  if (!s->save && (s->ofn->Flags & OFN_CREATEPROMPT) && !Exists(paths[0])) {
    char title[256] = {};
    GetWindowText(dlg, title, sizeof title);
    const std::string question = paths[0] + "\nThis file does not exist.\nDo you want to create it?";
    if (MessageBox(dlg, question.c_str(), title, MB_YESNO | MB_ICONQUESTION) != IDYES) return false;
  }
  // The caller may still refuse the name (its hook answers non-zero).
  if (Hooked(s)) {
    std::vector<char> first(paths[0].begin(), paths[0].end());
    first.push_back(0);
    s->chosen = paths;
    if (NotifyHook(s, dlg, CDN_FILEOK, first.data())) {
      s->chosen.clear();
      return false;
    }
  }
  s->chosen = std::move(paths);
  return true;
}

INT_PTR FileDialogProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto* s = reinterpret_cast<FileDialogState*>(GetWindowLongPtr(dlg, DWLP_USER));
  switch (msg) {
    case WM_INITDIALOG: {
      s = reinterpret_cast<FileDialogState*>(lParam);
      SetWindowLongPtr(dlg, DWLP_USER, lParam);
      HWND list = GetDlgItem(dlg, kFileDlgList);
      char name[] = "Name", size[] = "Size";
      // The name takes what the size column and a vertical bar leave, so
      // that both headers show whole without a sideways bar.
      RECT room{};
      GetClientRect(list, &room);
      LVCOLUMN c{};
      c.mask = LVCF_TEXT | LVCF_WIDTH;
      c.cx = std::max<int>(kLeastNameColumnWidth,
                           room.right - kSizeColumnWidth - GetSystemMetrics(SM_CXVSCROLL));
      c.pszText = name;
      SendMessage(list, LVM_INSERTCOLUMN, 0, reinterpret_cast<LPARAM>(&c));
      c.mask |= LVCF_FMT;
      c.fmt = LVCFMT_RIGHT;
      c.cx = kSizeColumnWidth;
      c.pszText = size;
      SendMessage(list, LVM_INSERTCOLUMN, 1, reinterpret_cast<LPARAM>(&c));
      HWND type = GetDlgItem(dlg, kFileDlgType);
      for (const auto& f : s->filters) SendMessage(type, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(f.first.c_str()));
      SendMessage(type, CB_SETCURSEL, s->filter, 0);
      // The start: the folder of the file the caller names, else the
      // caller's folder, else the last dialog's folder or the home folder;
      // the name field holds the file's name.
      std::string start = s->ofn->lpstrInitialDir ? s->ofn->lpstrInitialDir : "";
      if (start.empty() || !IsFolder(start)) start = FallbackFolder();
      std::string file = s->ofn->lpstrFile ? std::string(s->ofn->lpstrFile, strnlen(s->ofn->lpstrFile, s->ofn->nMaxFile)) : "";
      std::replace(file.begin(), file.end(), '\\', '/');
      if (file.find('/') != std::string::npos) {
        std::string whole = ResolveTypedPath(start, file);
        start = fs::path(whole).parent_path().string();
        file = fs::path(whole).filename().string();
      }
      if (start.empty() || !IsFolder(start)) start = FallbackFolder();
      ShowFolder(s, dlg, ResolveTypedPath("/", start));
      SetNameText(s, dlg, file);
      SetFocus(GetDlgItem(dlg, kFileDlgName));
      SendDlgItemMessage(dlg, kFileDlgName, EM_SETSEL, 0, -1);
      if (Hooked(s)) {
        s->ofn->lpfnHook(dlg, WM_INITDIALOG, 0, reinterpret_cast<LPARAM>(s->ofn));
        NotifyHook(s, dlg, CDN_INITDONE);
      }
      return FALSE;
    }
    case CDM_GETSPEC:
      if (!s) return FALSE;
      SetWindowLongPtr(dlg, DWLP_MSGRESULT, CopyOut(NameText(dlg), wParam, lParam));
      return TRUE;
    case CDM_GETFILEPATH:
      if (!s) return FALSE;
      SetWindowLongPtr(dlg, DWLP_MSGRESULT, CopyOut(ResolveTypedPath(s->folder, NameText(dlg)), wParam, lParam));
      return TRUE;
    case CDM_GETFOLDERPATH:
      if (!s) return FALSE;
      SetWindowLongPtr(dlg, DWLP_MSGRESULT, CopyOut(s->folder, wParam, lParam));
      return TRUE;
    case CDM_SETCONTROLTEXT:
      SetDlgItemText(dlg, static_cast<int>(wParam), reinterpret_cast<const char*>(lParam));
      return TRUE;
    case CDM_HIDECONTROL:
      ShowWindow(GetDlgItem(dlg, static_cast<int>(wParam)), SW_HIDE);
      return TRUE;
    case WM_COMMAND: {
      if (!s) return FALSE;
      const int id = LOWORD(wParam), code = HIWORD(wParam);
      if (id == IDOK && code == BN_CLICKED) {
        if (GetFocus() == GetDlgItem(dlg, kFileDlgList) && NameText(dlg).empty()) {
          // Enter in the list on a folder opens it.
          std::vector<int> rows = SelectedRows(dlg);
          if (rows.size() == 1 && s->entries[static_cast<size_t>(rows[0])].folder) {
            ShowFolder(s, dlg, ResolveTypedPath(s->folder, s->entries[static_cast<size_t>(rows[0])].name));
            return TRUE;
          }
        }
        if (TakeName(s, dlg)) EndDialog(dlg, IDOK);
        return TRUE;
      }
      if (id == IDCANCEL) {
        EndDialog(dlg, IDCANCEL);
        return TRUE;
      }
      if (id == kFileDlgUp && code == BN_CLICKED) {
        ShowFolder(s, dlg, fs::path(s->folder).parent_path().string());
        return TRUE;
      }
      if (id == kFileDlgLookIn && code == CBN_SELCHANGE) {
        const int i = static_cast<int>(SendDlgItemMessage(dlg, kFileDlgLookIn, CB_GETCURSEL, 0, 0));
        char text[4096] = {};
        if (i >= 0 && SendDlgItemMessage(dlg, kFileDlgLookIn, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text)) > 0)
          ShowFolder(s, dlg, text);
        return TRUE;
      }
      if (id == kFileDlgType && code == CBN_SELCHANGE) {
        const int i = static_cast<int>(SendDlgItemMessage(dlg, kFileDlgType, CB_GETCURSEL, 0, 0));
        if (i >= 0 && i < static_cast<int>(s->filters.size())) s->filter = i;
        s->typedFilter.clear();
        ReadFolder(s);
        FillList(s, dlg);
        s->ofn->nFilterIndex = static_cast<DWORD>(s->filter + 1);
        NotifyHook(s, dlg, CDN_TYPECHANGE);
        return TRUE;
      }
      if (id == kFileDlgName && code == EN_CHANGE) {
        if (s->completing) return TRUE;
        CompleteName(s, dlg);
        // The caller's hook follows the name as well (a field of its own).
        if (Hooked(s)) s->ofn->lpfnHook(dlg, msg, wParam, lParam);
        return TRUE;
      }
      // Controls the caller's hook added report to it.
      if (Hooked(s)) return static_cast<INT_PTR>(s->ofn->lpfnHook(dlg, msg, wParam, lParam));
      return FALSE;
    }
    case WM_DESTROY:
    case WM_SIZE:
      if (s && Hooked(s)) s->ofn->lpfnHook(dlg, msg, wParam, lParam);
      return FALSE;
    case WM_NOTIFY: {
      if (!s) return FALSE;
      const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
      if (!hdr || hdr->idFrom != static_cast<UINT_PTR>(kFileDlgList)) return FALSE;
      const auto* lv = reinterpret_cast<const NMLISTVIEW*>(lParam);
      if (hdr->code == LVN_ITEMCHANGED && !s->filling && (lv->uNewState & LVIS_SELECTED)) {
        SelectionToName(s, dlg);
        NotifyHook(s, dlg, CDN_SELCHANGE);
        return TRUE;
      }
      if (hdr->code == NM_DBLCLK && lv->iItem >= 0 && lv->iItem < static_cast<int>(s->entries.size())) {
        const Entry& e = s->entries[static_cast<size_t>(lv->iItem)];
        if (e.folder) {
          ShowFolder(s, dlg, ResolveTypedPath(s->folder, e.name));
          SetNameText(s, dlg, "");
        } else {
          SetNameText(s, dlg, e.name);
          if (TakeName(s, dlg)) EndDialog(dlg, IDOK);
        }
        return TRUE;
      }
      return FALSE;
    }
    default:
      return FALSE;
  }
}

DLGITEMTEMPLATE Item(const char* cls, int id, short x, short y, short cx, short cy, DWORD style,
                     const char* text = "") {
  DLGITEMTEMPLATE t;
  t.className = cls;
  t.id = static_cast<WORD>(id);
  t.x = x;
  t.y = y;
  t.cx = cx;
  t.cy = cy;
  t.style = WS_VISIBLE | style;
  t.text = text;
  return t;
}

}  // namespace

bool RunFileDialogWindow(LPOPENFILENAME ofn, bool save, std::vector<std::string>* paths, DWORD* filterIndex) {
  FileDialogState s;
  s.ofn = ofn;
  s.save = save;
  s.multi = !save && (ofn->Flags & OFN_ALLOWMULTISELECT);
  s.filters = ParseFileFilter(ofn->lpstrFilter);
  if (s.filters.empty()) s.filters.emplace_back("All files", "*");
  const int wanted = static_cast<int>(ofn->nFilterIndex) - 1;
  s.filter = wanted >= 0 && wanted < static_cast<int>(s.filters.size()) ? wanted : 0;

  DLGTEMPLATE t;
  // Centred over the owner, as every common dialog opens.
  t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT | DS_CENTER;
  t.cx = 300;
  t.cy = 190;
  t.caption = ofn->lpstrTitle && *ofn->lpstrTitle ? ofn->lpstrTitle : (save ? "Save As" : "Open");
  t.fontName = "MS Sans Serif";
  t.pointSize = 8;
  t.items.push_back(Item(WC_STATIC, kFileDlgLookInLabel, 7, 9, 38, 9, SS_LEFT, "Look &in:"));
  t.items.push_back(Item(WC_COMBOBOX, kFileDlgLookIn, 48, 7, 196, 120, WS_TABSTOP | CBS_DROPDOWNLIST));
  t.items.push_back(Item(WC_BUTTON, kFileDlgUp, 250, 6, 43, 14, WS_TABSTOP | BS_PUSHBUTTON, "&Up"));
  t.items.push_back(Item(WC_LISTVIEW, kFileDlgList, 7, 26, 286, 118,
                         WS_TABSTOP | WS_BORDER | LVS_REPORT | LVS_SHOWSELALWAYS | LVS_NOSORTHEADER |
                             (s.multi ? 0 : LVS_SINGLESEL)));
  t.items.push_back(Item(WC_STATIC, kFileDlgNameLabel, 7, 153, 52, 9, SS_LEFT, "File &name:"));
  t.items.push_back(Item(WC_EDIT, kFileDlgName, 62, 151, 170, 13, WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL));
  t.items.push_back(
      Item(WC_BUTTON, IDOK, 238, 150, 55, 14, WS_TABSTOP | BS_DEFPUSHBUTTON, save ? "&Save" : "&Open"));
  t.items.push_back(Item(WC_STATIC, kFileDlgTypeLabel, 7, 171, 52, 9, SS_LEFT, "Files of &type:"));
  t.items.push_back(Item(WC_COMBOBOX, kFileDlgType, 62, 169, 170, 80, WS_TABSTOP | CBS_DROPDOWNLIST));
  t.items.push_back(Item(WC_BUTTON, IDCANCEL, 238, 168, 55, 14, WS_TABSTOP | BS_PUSHBUTTON, "Cancel"));

  INT_PTR r = DialogBoxIndirectParam(nullptr, &t, ofn->hwndOwner, FileDialogProc, reinterpret_cast<LPARAM>(&s));
  if (r != IDOK) return false;
  // Ended with OK by the caller's own controls: the folder shown is the choice.
  if (s.chosen.empty()) s.chosen.push_back(s.folder);
  {
    std::lock_guard<std::mutex> lock(g_lastFolderLock);
    g_lastFolder = s.folder;
  }
  *paths = s.chosen;
  *filterIndex = static_cast<DWORD>(s.filter + 1);
  return true;
}

}  // namespace jxui
