/*
 * Shows the file dialogs for opening, saving and multiple selection, and one variant with an extra
 * description row. The Show functions turn string-table ids into text, set up the dialog's
 * open-file structure, run it modally and copy the path, name and folder back to the caller's
 * buffers. The description dialog builds its row in OnInitDialog, refreshes it as the file name
 * changes, and saves its text while the window is being destroyed, because the caller fetches it
 * after DoModal. The single-file functions share the last used filter index, and file descriptions
 * come through a replaceable set of service callbacks.
 */
#include "gui/layout/BexFileDialog.h"

#include "core/files/Paths.h"
#include "core/system/ServiceSlot.h"
#include "core/text/ResString.h"
#include "gui/legacy/requester/Requesters.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/FileDialogWindow.h"
#include "platform/ui/User.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

IMPLEMENT_DYNAMIC(CBexFileDialog, CFileDialog)
IMPLEMENT_DYNAMIC(CBexFileDialogEx, CBexFileDialog)

int LastFileFilterIndex = 0;

namespace {

// A filter text of the string table fits this many characters.
constexpr size_t kFilterMax = 199;
// Room for a multiple selection: the folder and the names, each ended by a zero.
constexpr size_t kMultiSelectBuffer = 1 << 16;

ServiceSlot<FileDialogServices>& Services() {
  // A static inside the function is built at first use, so start-up code elsewhere can reach the
  // slot whatever the order of initialisation.
  static ServiceSlot<FileDialogServices> slot;
  return slot;
}

// The string-table texts of the description row and its question.
constexpr int kItemTextLabel = 2691;
constexpr UINT kNoDescriptionQuestion = 155;
constexpr UINT kYes = 1638;
constexpr UINT kNo = 1940;

// A child's rectangle in its dialog's client coordinates; false without it.
bool ItemRect(HWND dialog, int id, RECT* out) {
  HWND item = GetDlgItem(dialog, id);
  if (!item) return false;
  GetWindowRect(item, out);
  // The rectangle is mapped as two points, its top left and bottom right corners, from the screen
  // (null) to the dialog.
  MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(out), 2);
  return true;
}

std::string WindowText(HWND window) {
  if (!window) return std::string();
  const int n = GetWindowTextLength(window);
  // Room for the closing zero. The reported length may be larger than the real one, so the text is
  // cut at its first zero afterwards.
  std::string text(static_cast<size_t>(std::max(n, 0)) + 1, '\0');
  GetWindowText(window, text.data(), static_cast<int>(text.size()));
  text.resize(std::strlen(text.c_str()));
  return text;
}

void CopyText(char* out, const std::string& text) {
  if (!out) return;
  // The target must hold MAX_PATH characters; a longer text is cut to leave room for the zero.
  const size_t n = std::min<size_t>(text.size(), MAX_PATH - 1);
  std::memcpy(out, text.data(), n);
  out[n] = 0;
}

}  // namespace

BOOL CBexFileDialog::OnInitDialog() {
  CFileDialog::OnInitDialog();
  if (m_ofn.Flags & OFN_EXPLORER) SetControlText(IDOK, "OK");
  return TRUE;
}

ServiceSlot<FileDialogServices>& FileDialogServiceSlot() { return Services(); }

FileDialogServices SetFileDialogServices(const FileDialogServices& services) {
  return Services().Exchange(services);
}

// ---------------------------------------------------------------- the description row

bool CBexFileDialogEx::IsFieldActive() const {
  // Open dialogs always have the row; save dialogs have it when the description flag is set.
  return IsOpenDialog() || (m_ofn.Flags & kFileDialogDescription) != 0;
}

// Measures the standard controls, makes room below them and creates a label and an edit field that
// copy the look of their neighbours. The base class runs first, so that those neighbours exist.
BOOL CBexFileDialogEx::OnInitDialog() {
  CBexFileDialog::OnInitDialog();
  HWND dialog = m_hWnd;
  RECT nameLabel{}, typeLabel{}, name{};
  const bool hasNameLabel = ItemRect(dialog, kFileDlgNameLabel, &nameLabel);
  const bool hasTypeLabel = ItemRect(dialog, kFileDlgTypeLabel, &typeLabel);
  const bool hasName = ItemRect(dialog, kFileDlgName, &name);
  HWND labelModel = ::GetDlgItem(dialog, hasTypeLabel ? kFileDlgTypeLabel : kFileDlgNameLabel);
  HWND editModel = ::GetDlgItem(dialog, kFileDlgName);
  // Without the row the dialog keeps its standard size and controls.
  if (!IsFieldActive()) return TRUE;

  // A third row under the file name and the file type rows.
  const LONG row = hasTypeLabel && hasNameLabel ? typeLabel.bottom - nameLabel.bottom : 0;
  // The label goes one row below the file type label, the edit field two rows below the file name
  // field. With label bottoms at 200 and 226 the row is 26, so a name field ending at 202 gives an
  // edit field ending at 254.
  RECT label = hasTypeLabel ? typeLabel : nameLabel;
  OffsetRect(&label, 0, row);
  RECT edit = name;
  OffsetRect(&edit, 0, 2 * row);
  // The dialog grows by the row it gains, keeping its margin below.
  RECT client{}, lowest{};
  ::GetClientRect(dialog, &client);
  // The lowest edge among the type label, the name field and the Cancel button marks where the
  // bottom margin starts.
  LONG bottom = std::max(hasTypeLabel ? typeLabel.bottom : LONG{0}, hasName ? name.bottom : LONG{0});
  if (ItemRect(dialog, IDCANCEL, &lowest)) bottom = std::max(bottom, lowest.bottom);
  const LONG margin = std::max(client.bottom - bottom, LONG{0});
  // Continuing the numbers: a client height of 240 and a lowest edge at 226 give a margin of 14,
  // so need is 254 + 14 - 240 = 28. The window height takes the same 28, as its frame does not
  // change.
  const LONG need = std::max(label.bottom, edit.bottom) + margin - client.bottom;
  if (need > 0) {
    RECT window{};
    ::GetWindowRect(dialog, &window);
    ::SetWindowPos(dialog, nullptr, 0, 0, window.right - window.left, window.bottom - window.top + need,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }

  // The style comes from the label next to it, with child and visible forced on; a plain
  // left-aligned label serves when there is no model.
  const DWORD labelStyle =
      (labelModel ? static_cast<DWORD>(::GetWindowLong(labelModel, GWL_STYLE)) : SS_LEFT) | WS_CHILD | WS_VISIBLE;
  m_hLabel = ::CreateWindowEx(0, WC_STATIC, m_strLabel.GetString(), labelStyle, label.left, label.top,
                            label.right - label.left, label.bottom - label.top, dialog,
                            reinterpret_cast<HMENU>(static_cast<INT_PTR>(kFileDlgDescriptionLabel)), nullptr, nullptr);
  // A control created this way starts with the system font, so the model's font is passed on, here
  // and for the edit field.
  if (m_hLabel && labelModel) ::SendMessage(m_hLabel, WM_SETFONT, ::SendMessage(labelModel, WM_GETFONT, 0, 0), TRUE);
  const DWORD editStyle = (editModel ? static_cast<DWORD>(::GetWindowLong(editModel, GWL_STYLE))
                                     : WS_TABSTOP | ES_AUTOHSCROLL) |
                          WS_CHILD | WS_VISIBLE;
  // The copied style may include WS_BORDER. It is taken out because the client edge already draws
  // the frame.
  m_hEdit = ::CreateWindowEx(WS_EX_CLIENTEDGE, WC_EDIT, "", editStyle & ~WS_BORDER, edit.left, edit.top,
                           edit.right - edit.left, edit.bottom - edit.top, dialog,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(kFileDlgDescription)), nullptr, nullptr);
  if (!m_hEdit) return TRUE;
  ::SetWindowPos(m_hEdit, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
  if (editModel) ::SendMessage(m_hEdit, WM_SETFONT, ::SendMessage(editModel, WM_GETFONT, 0, 0), TRUE);
  // A save dialog starts with the caller's description. In an open dialog the field starts empty
  // and is filled from the file whose name appears in the name field.
  if (!IsOpenDialog()) {
    ::SetWindowText(m_hEdit, m_strDescription.GetString());
    m_strShownDescription = m_strDescription;
  }
  // Tab goes file name, file type, description.
  if (HWND type = ::GetDlgItem(dialog, kFileDlgType))
    ::SetWindowPos(m_hEdit, type, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  return TRUE;
}

// Looks at three messages and then hands each one on to the base class in any case. WM_DESTROY
// reaches a window before its children are destroyed, so the field's text can still be read there.
BOOL CBexFileDialogEx::OnDialogMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND:
      if (LOWORD(wParam) == kFileDlgName && HIWORD(wParam) == EN_CHANGE) OnFileNameEditChange();
      break;
    case WM_SIZE: OnParentSize(static_cast<UINT>(wParam), LOWORD(lParam), HIWORD(lParam)); break;
    case WM_DESTROY: OnParentDestroy(); break;
    default: break;
  }
  return CBexFileDialog::OnDialogMessage(message, wParam, lParam);
}

// The last moment to take the text out of the edit field. Without an edit window the stored
// description stays, apart from the trimming. Clearing the handles makes later size and name
// messages leave the field alone.
void CBexFileDialogEx::OnParentDestroy() {
  if (!IsFieldActive()) return;
  if (m_hLabel) ::DestroyWindow(m_hLabel);
  m_hLabel = nullptr;
  if (m_hEdit) {
    m_strDescription = WindowText(m_hEdit).c_str();
    ::DestroyWindow(m_hEdit);
  }
  m_hEdit = nullptr;
  m_strDescription.TrimRight();
}

void CBexFileDialogEx::OnParentSize(UINT, int, int) {
  RECT name{};
  // A size message can arrive while there is no edit window, for instance when OnInitDialog
  // enlarges the dialog before creating it.
  if (!m_hWnd || !ItemRect(m_hWnd, kFileDlgName, &name) || !IsFieldActive() || !m_hEdit) return;
  RECT edit{};
  // Position and height are kept; the width follows that of the file name field.
  ItemRect(m_hWnd, kFileDlgDescription, &edit);
  ::SetWindowPos(m_hEdit, nullptr, edit.left, edit.top, name.right - name.left, edit.bottom - edit.top,
               SWP_NOZORDER | SWP_NOACTIVATE);
  // The text scrolled so that its start, then its end, then the selection show.
  DWORD start = 0, end = 0;
  ::SendMessage(m_hEdit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  ::SendMessage(m_hEdit, EM_SETSEL, 0, 0);
  ::SendMessage(m_hEdit, EM_SCROLLCARET, 0, 0);
  ::SendMessage(m_hEdit, EM_SETSEL, 0x7FFFFFFF, static_cast<LPARAM>(-1));
  ::SendMessage(m_hEdit, EM_SCROLLCARET, 0, 0);
  ::SendMessage(m_hEdit, EM_SETSEL, start, end);
  ::SendMessage(m_hEdit, EM_SCROLLCARET, 0, 0);
}

// Finds the extension of the selected filter. The filter text is a run of description and pattern
// pairs, each string ended by a zero and the list by an empty string. For the pattern
// "*.txt;*.log" the star and the dot are skipped and the rest is cut at the semicolon, giving
// ".txt". Without a usable pattern, out is left alone.
void CBexFileDialogEx::GetFilterExtension(CString& out) {
  const char* filter = m_ofn.lpstrFilter;
  if (!filter) return;
  // Filter indexes count from 1, and 0 is taken as the first filter.
  const DWORD index = m_ofn.nFilterIndex > 1 ? m_ofn.nFilterIndex : 1;
  const char* pattern = nullptr;
  for (DWORD i = 1; *filter; ++i) {
    const char* description = filter;
    const char* patterns = description + std::strlen(description) + 1;
    if (i == index) {
      pattern = patterns;
      break;
    }
    if (!*patterns) break;
    filter = patterns + std::strlen(patterns) + 1;
  }
  if (!pattern) return;
  if (*pattern == '*') ++pattern;
  if (*pattern == '.') ++pattern;
  if (!*pattern) return;
  std::string extension(pattern, std::strcspn(pattern, ";"));
  // A pattern such as "*.*" names no extension of its own, so the dialog's default extension takes
  // its place.
  if (!extension.empty() && extension[0] == '*') extension = m_ofn.lpstrDefExt ? m_ofn.lpstrDefExt : "";
  out = ("." + extension).c_str();
}

// Looks up the description of the file now named and shows it. The lookup needs a full file name,
// so a name typed without an extension gets that of the selected filter.
void CBexFileDialogEx::OnFileNameEditChange() {
  if (!m_hWnd || !::GetDlgItem(m_hWnd, kFileDlgName) || !IsFieldActive()) return;
  std::string path = GetPathName().GetString();
  if (path.empty()) return;
  const size_t slash = path.find_last_of('/');
  const size_t dot = path.find_last_of('.');
  // A dot before the last slash belongs to a folder: "dir.v1/song" has no extension and becomes
  // "dir.v1/song.txt" with a .txt filter.
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) {
    CString extension;
    GetFilterExtension(extension);
    path += extension.GetString();
  }
  const FileDialogServices& services = Services().Get();
  // The callback may be unset, which counts as no description.
  const std::string text = services.readFileDescription ? services.readFileDescription(path.c_str()) : std::string();
  // An empty result leaves the field as it is, so typing the name of a new file does not erase a
  // description already entered.
  if (text.empty() || !m_hEdit) return;
  ::SetWindowText(m_hEdit, text.c_str());
  ::SendMessage(m_hEdit, EM_SETSEL, 0, 0);
  ::SendMessage(m_hEdit, EM_SCROLLCARET, 0, 0);
  m_strDescription = text.c_str();
  m_strShownDescription = m_strDescription;
}

// Follows the MFC convention: FALSE accepts the name and lets the dialog close, TRUE keeps it
// open.
BOOL CBexFileDialogEx::OnFileNameOK() {
  if (IsOpenDialog() || !(m_ofn.Flags & kFileDialogDescription)) return FALSE;
  m_strDescription = WindowText(m_hEdit).c_str();
  // Trimmed before the test, so a description made of blanks counts as missing and raises the
  // question.
  m_strDescription.TrimRight();
  if (!m_strDescription.IsEmpty()) return FALSE;
  // Saving without a description is asked once more; "No" keeps the dialog.
  return Req::AskTwoChoicesById(kNoDescriptionQuestion, kYes, kNo) == 1 ? FALSE : TRUE;
}

// ---------------------------------------------------------------- the functions

bool IsOpenFileDialogTitle(int titleId) {
  // The title decides the mode: these ids, 0 among them, mean opening, and any other id means
  // saving.
  static const int kOpenTitles[] = {0, 145, 277, 278, 383, 1525, 1526, 1527, 1528, 1573, 2699, 2701, 2703, 2715, 3646};
  return std::find(std::begin(kOpenTitles), std::end(kOpenTitles), titleId) != std::end(kOpenTitles);
}

int ShowFileDialog(char* outPath, int titleId, char* folder, char* fileName, int filterId, DWORD flags) {
  if (outPath) outPath[0] = 0;
  std::string filter = GetResString(filterId);
  if (filter.size() > kFilterMax) filter.resize(kFilterMax);
  bool open = IsOpenFileDialogTitle(titleId);
  // The force flags override the title. Open is tested last and wins when both are set. Both bits
  // are removed from the flags passed on, so they do not end up in the dialog's own flags.
  if (flags & kFileDialogForceSave) open = false;
  if (flags & kFileDialogForceOpen) open = true;
  return ShowFileDialogEx(outPath, titleId, folder, fileName, filter.c_str(), open ? TRUE : FALSE,
                          flags & ~(kFileDialogForceSave | kFileDialogForceOpen));
}

int ShowFileDialogEx(char* outPath, int titleId, char* folder, char* fileName, const char* filterText, BOOL open,
                     DWORD flags) {
  return ShowTitledFileDialog(outPath, GetResString(titleId), folder, fileName, filterText, open, flags);
}

int ShowTitledFileDialog(char* outPath, const char* titleText, char* folder, char* fileName, const char* filterText,
                         BOOL open, DWORD flags) {
  if (outPath) outPath[0] = 0;
  // The structure filled below stores bare pointers, so the title and start folder are held in
  // locals that live until DoModal has returned.
  const std::string filter = filterText ? filterText : "";
  CBexFileDialog dialog(open, nullptr, fileName, OFN_HIDEREADONLY, filter.c_str(), nullptr);
  // The caller's folder loses its trailing separator in place.
  if (folder) {
    size_t n = std::strlen(folder);
    // The length test keeps a lone "/" intact, while "/data/" becomes "/data". The caller sees
    // this change even if the dialog is cancelled.
    if (n > 1 && (folder[n - 1] == '/' || folder[n - 1] == '\\')) folder[n - 1] = 0;
  }
  std::string start = folder ? folder : "";
  // A null pointer leaves the choice of the starting folder to the system.
  dialog.m_ofn.lpstrInitialDir = start.empty() ? nullptr : start.c_str();
  const std::string title = titleText ? titleText : "";
  dialog.m_ofn.lpstrTitle = title.c_str();
  dialog.m_ofn.nFilterIndex = static_cast<DWORD>(LastFileFilterIndex);
  dialog.m_ofn.Flags |= flags;
  // On cancel the name buffer and the remembered filter stay as they were, and outPath is already
  // empty.
  if (dialog.DoModal() != IDOK) return 0;
  LastFileFilterIndex = static_cast<int>(dialog.m_ofn.nFilterIndex);
  const std::string path = dialog.GetPathName().GetString();
  // Name and folder are results as well as inputs, so both buffers must have room for what the
  // user picks.
  if (fileName) GetFileNameOfPath(path.c_str(), fileName);
  if (folder) GetFolderOfPath(path.c_str(), folder);
  CopyText(outPath, path);
  return 1;
}

int ShowMultiFileOpenDialog(CStringArray* files, const char* title, const char* folder, const char* fileName,
                            const char* filterText, DWORD flags) {
  if (!files) return 0;
  CBexFileDialog dialog(TRUE, nullptr, fileName, OFN_HIDEREADONLY, filterText, nullptr);
  // The folder and every chosen name share one buffer: one of a full path's
  // size would refuse any larger selection as if it were cancelled.
  std::vector<char> names(kMultiSelectBuffer, '\0');
  // The larger buffer replaces the one the dialog was constructed with, so the preset name has to
  // be copied into it.
  if (fileName) std::snprintf(names.data(), names.size(), "%s", fileName);
  dialog.m_ofn.lpstrFile = names.data();
  // Must match the buffer: 65536 characters, the closing zeros included.
  dialog.m_ofn.nMaxFile = static_cast<DWORD>(names.size());
  dialog.m_ofn.lpstrTitle = title;
  dialog.m_ofn.lpstrInitialDir = folder;
  dialog.m_ofn.Flags |= flags | OFN_ALLOWMULTISELECT;
  if (dialog.DoModal() != IDOK) return 0;
  // Adds to the array without emptying it first, so earlier entries stay in front.
  for (POSITION pos = dialog.GetStartPosition(); pos;) files->Add(dialog.GetNextPathName(pos));
  return 1;
}

int ShowDescriptionFileDialog(char* outPath, int titleId, char* folder, char* fileName, int filterId, DWORD flags,
                              CString* description, CWnd* parent) {
  if (outPath) outPath[0] = 0;
  std::string filter = GetResString(filterId);
  if (filter.size() > kFilterMax) filter.resize(kFilterMax);
  // Not the same list as in IsOpenFileDialogTitle: 277, 2715 and 3646 are absent, so those titles
  // give a save dialog here. Using one list for both would change that mode.
  static const int kOpenTitles[] = {0, 145, 278, 383, 1525, 1526, 1527, 1528, 1573, 2699, 2701, 2703};
  const bool open = std::find(std::begin(kOpenTitles), std::end(kOpenTitles), titleId) != std::end(kOpenTitles);
  return ShowDescriptionFileDialogEx(outPath, titleId, folder, fileName, filter.c_str(), open ? TRUE : FALSE, flags,
                                     description, parent);
}

int ShowDescriptionFileDialogEx(char* outPath, int titleId, char* folder, char* fileName, const char* filterText,
                                BOOL open, DWORD flags, CString* description, CWnd* parent) {
  if (outPath) outPath[0] = 0;
  const std::string filter = filterText ? filterText : "";
  // From here the steps match ShowTitledFileDialog, with the extended dialog class and a parent
  // window.
  CBexFileDialogEx dialog(open, nullptr, fileName, OFN_HIDEREADONLY, filter.c_str(), parent);
  if (folder) {
    size_t n = std::strlen(folder);
    if (n > 1 && (folder[n - 1] == '/' || folder[n - 1] == '\\')) folder[n - 1] = 0;
  }
  std::string start = folder ? folder : "";
  dialog.m_ofn.lpstrInitialDir = start.empty() ? nullptr : start.c_str();
  const std::string title = GetResString(titleId);
  dialog.m_ofn.lpstrTitle = title.c_str();
  dialog.m_ofn.nFilterIndex = static_cast<DWORD>(LastFileFilterIndex);
  dialog.m_ofn.Flags |= flags;
  // Opening always gets the labelled row; saving gets it when the caller passes a description to
  // fill in. Set after the caller's flags, so these cannot switch the row off.
  if (open || description) {
    dialog.m_ofn.Flags |= kFileDialogDescription;
    dialog.m_strLabel = GetResString(kItemTextLabel);
  }
  // Seeds the field of a save dialog.
  if (description) dialog.m_strDescription = *description;
  if (dialog.DoModal() != IDOK) return 0;
  LastFileFilterIndex = static_cast<int>(dialog.m_ofn.nFilterIndex);
  const std::string path = dialog.GetPathName().GetString();
  CopyText(outPath, path);
  if (fileName) GetFileNameOfPath(path.c_str(), fileName);
  if (folder) GetFolderOfPath(path.c_str(), folder);
  // Replaced after OK only; a cancelled dialog leaves the caller's description unchanged.
  if (description) *description = dialog.GetItemText();
  return 1;
}
