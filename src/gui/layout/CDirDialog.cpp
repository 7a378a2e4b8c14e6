#include "gui/layout/CDirDialog.h"

#include "core/system/Requesters.h"
#include "core/text/ResString.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/CommCtrl.h"
#include "platform/ui/FileDialogWindow.h"
#include "platform/win/Files.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <strings.h>
#include <system_error>

namespace fs = std::filesystem;

IMPLEMENT_DYNAMIC(CDirDialog, CFileDialog)

namespace {

constexpr UINT kStringNotAFolder = 3189;
constexpr UINT kStringAskCreate = 3191;
constexpr UINT kStringCannotCreate = 3195;
constexpr UINT kStringIsAFile = 3196;
constexpr UINT kStringOk = 2719;
constexpr UINT kStringCancel = 1583;
constexpr UINT kStringFilterWithExtra = 5459;
constexpr UINT kStringFilter = 5460;

// A control's rectangle in the dialog's client coordinates; empty without it.
RECT RectOf(HWND dialog, int id) {
  RECT r{0, 0, 0, 0};
  HWND h = ::GetDlgItem(dialog, id);
  if (!h) return r;
  ::GetWindowRect(h, &r);
  ::MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

void Place(HWND h, const RECT& r) {
  if (h) ::SetWindowPos(h, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_NOZORDER | SWP_NOACTIVATE);
}

std::string WindowText(HWND h) {
  char text[MAX_PATH * 2] = {};
  if (h) ::GetWindowText(h, text, sizeof text);
  return text;
}

bool EndsWithSlash(const std::string& s) { return !s.empty() && (s.back() == '/' || s.back() == '\\'); }

void ShowPathMessage(const std::string& path, UINT stringId) {
  const std::string text = path + "\n" + GetResStringOrDefault(static_cast<int>(stringId), "");
  ShowMessage(text.c_str());
}

}  // namespace

// ---------------------------------------------------------------- helpers

int CreateDirectoryTree(const char* path, void*) {
  if (!path || !*path) return 0;
  std::string p = path;
  if (p == "/") return 1;
  std::error_code ec;
  if (fs::create_directory(p, ec) || fs::is_directory(p, ec)) return 1;
  // The parent first, then the folder again.
  while (p.size() > 1 && EndsWithSlash(p)) p.pop_back();
  if (fs::is_directory(p, ec)) return 1;
  const size_t slash = p.find_last_of('/');
  if (slash == std::string::npos) return 0;
  const std::string parent = slash == 0 ? "/" : p.substr(0, slash);
  if (!CreateDirectoryTree(parent.c_str(), nullptr)) return 0;
  return fs::create_directory(p, ec) || fs::is_directory(p, ec) ? 1 : 0;
}

int IsExistingFolder(const char* path) {
  if (!path || !*path) return 0;
  std::string p = path;
  if (p.size() > 1 && EndsWithSlash(p)) p.pop_back();
  std::error_code ec;
  return fs::is_directory(p, ec) ? 1 : 0;
}

std::string FormatTemplateWithNumber(const std::string& templ, int64_t number) {
  const size_t at = templ.find("%d");
  if (at == std::string::npos) return templ;
  std::string tail = templ.substr(at + 2);
  while (number > 999) {
    char group[8];
    std::snprintf(group, sizeof group, ".%.3d", static_cast<int>(number % 1000));
    tail = group + tail;
    number /= 1000;
  }
  return templ.substr(0, at) + std::to_string(number) + tail;
}

// ---------------------------------------------------------------- the dialog

CDirDialog::CDirDialog(LPCTSTR startFolder, LPCTSTR extraFilter, uint16_t style, CWnd* parent)
    : CFileDialog(TRUE, nullptr, nullptr, OFN_EXPLORER | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                  nullptr, parent) {
  SetStyle(style);
  if (startFolder) m_strFolder = startFolder;
  // "Only show folders" matches no file: the list shows folders alone.
  std::string filter = extraFilter && *extraFilter
                           ? std::string(GetResStringOrDefault(kStringFilterWithExtra, "Only show folders|.|")) + extraFilter
                           : GetResStringOrDefault(kStringFilter, "Only show folders|.|All files (*.*)|*.*||");
  for (char& c : filter)
    if (c == '|') c = '\0';
  if (filter.empty() || filter.back() != '\0') filter.push_back('\0');
  filter.push_back('\0');
  m_strFilterText = filter;
  m_ofn.lpstrFilter = m_strFilterText.c_str();
  m_strTitle = GetResString(6212);
}

CDirDialog::~CDirDialog() = default;

void CDirDialog::SetStyle(uint16_t style) {
  style &= 0xC0FF;
  if (style & DIRDLG_FREE_MB) style |= DIRDLG_FREE_KB;
  if (style & DIRDLG_FREE_KB) style |= DIRDLG_FREE_SPACE;
  if (style & DIRDLG_FREE_SPACE) style |= DIRDLG_INFO_LINE1;
  if (style & DIRDLG_INFO_LINE2) style |= DIRDLG_INFO_LINE1;
  m_nStyle = style;
}

INT_PTR CDirDialog::DoModal() {
  std::string folder = m_strFolder.GetString();
  if (m_nStyle & DIRDLG_CREATE_START) CreateDirectoryTree(folder.c_str());
  // Up to the nearest folder that exists.
  while (!folder.empty() && !IsExistingFolder(folder.c_str())) {
    while (folder.size() > 1 && EndsWithSlash(folder)) folder.pop_back();
    const size_t slash = folder.find_last_of('/');
    folder = slash == std::string::npos || slash == 0 ? (slash == 0 ? "/" : "") : folder.substr(0, slash);
    if (folder == "/" && !IsExistingFolder("/")) folder.clear();
  }
  m_strFolder = folder.c_str();
  if ((m_nStyle & DIRDLG_EXTRA_ROW) && m_strExtraLabel.IsEmpty()) m_strExtraLabel = "EXTRA:";
  m_ofn.lpstrInitialDir = m_strFolder.GetString();
  m_ofn.lpstrTitle = m_strTitle.GetString();
  m_ofn.Flags |= OFN_EXPLORER;
  if (m_nStyle & DIRDLG_MULTI_SELECT) m_ofn.Flags |= OFN_ALLOWMULTISELECT;
  m_nRows = ((m_nStyle & DIRDLG_FILE_TYPES) ? 1 : 0) + ((m_nStyle & DIRDLG_FOLDER_EDIT) ? 1 : 0) +
            ((m_nStyle & DIRDLG_EXTRA_ROW) ? 1 : 0) + ((m_nStyle & DIRDLG_INFO_LINE1) ? 1 : 0) +
            ((m_nStyle & DIRDLG_INFO_LINE2) ? 1 : 0);
  return CFileDialog::DoModal();
}

void CDirDialog::OnInitDone() {
  HWND dlg = m_hWnd;
  if (!dlg) return;
  // The look-in label takes the caller's text and the folder box moves up to it.
  if (!m_strLookIn.IsEmpty()) {
    HWND label = ::GetDlgItem(dlg, kFileDlgLookInLabel);
    if (label) {
      ::SetWindowText(label, m_strLookIn.GetString());
      HWND box = ::GetDlgItem(dlg, kFileDlgLookIn);
      if (box) {
        HDC dc = ::GetDC(label);
        HGDIOBJ old = ::SelectObject(dc, reinterpret_cast<HGDIOBJ>(::SendMessage(label, WM_GETFONT, 0, 0)));
        SIZE extent{0, 0};
        ::GetTextExtentPoint32(dc, m_strLookIn.GetString(), static_cast<int>(std::strlen(m_strLookIn.GetString())),
                             &extent);
        ::SelectObject(dc, old);
        ::ReleaseDC(label, dc);
        RECT l = RectOf(dlg, kFileDlgLookInLabel), b = RectOf(dlg, kFileDlgLookIn);
        l.right = l.left + extent.cx;
        Place(label, l);
        b.left = l.right;
        Place(box, b);
      }
    }
  }
  const HFONT nameFont = reinterpret_cast<HFONT>(::SendDlgItemMessage(dlg, kFileDlgName, WM_GETFONT, 0, 0));
  const RECT okRect = RectOf(dlg, IDOK), cancelRect = RectOf(dlg, IDCANCEL), list = RectOf(dlg, kFileDlgList);
  // The own OK button takes the dialog's OK place and its default.
  m_pOkButton = std::make_unique<CButton>();
  m_pOkButton->Create(m_strOkText.GetString(), WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, okRect, this,
                      kDirDlgOk);
  m_pOkButton->SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(nameFont), FALSE);
  ::SendDlgItemMessage(dlg, IDOK, BM_SETSTYLE, BS_PUSHBUTTON, FALSE);
  ::SendMessage(dlg, DM_SETDEFID, kDirDlgOk, 0);
  ::ShowWindow(::GetDlgItem(dlg, IDOK), SW_HIDE);
  ::ShowWindow(::GetDlgItem(dlg, kFileDlgName), SW_HIDE);
  ::ShowWindow(::GetDlgItem(dlg, kFileDlgNameLabel), SW_HIDE);

  RECT window;
  ::GetWindowRect(dlg, &window);
  RECT listScreen = list;
  ::MapWindowPoints(dlg, nullptr, reinterpret_cast<POINT*>(&listScreen), 2);
  m_nMargin = listScreen.left - window.left;
  m_nHalfMargin = m_nMargin / 2;
  const int w = okRect.right - okRect.left, h = okRect.bottom - okRect.top, step = h + m_nHalfMargin;

  // The buttons: beside each other under the list when few rows need the
  // room, else OK in the first row and Cancel in the second.
  RECT ok = okRect, cancel = cancelRect;
  cancel.right = list.right;
  cancel.left = cancel.right - w;
  int grow = 0;
  if (m_nRows < 2) {
    cancel.top = okRect.top;
    cancel.bottom = okRect.bottom;
    ok.right = cancel.left - m_nMargin;
    ok.left = ok.right - w;
    grow = -step;
  } else {
    ok.right = list.right;
    ok.left = ok.right - w;
    grow = (m_nRows - 2) * step;
  }
  Place(::GetDlgItem(dlg, IDCANCEL), cancel);
  Place(m_pOkButton->GetSafeHwnd(), ok);

  // The rows, top down.
  RECT row{list.left, okRect.top, ok.left - m_nMargin, okRect.bottom};
  auto next = [&] { OffsetRect(&row, 0, step); };
  m_pFolderEdit = std::make_unique<CDirEdit>(this);
  RECT editRect{row.left, row.top + 2, row.right, row.bottom - 2};
  m_pFolderEdit->Create(WS_CHILD | WS_TABSTOP | ES_AUTOHSCROLL | WS_BORDER, editRect, this, kDirDlgFolderEdit);
  m_pFolderEdit->SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(nameFont), FALSE);
  m_pFolderEdit->SetWindowText(FolderText().c_str());
  if (m_nStyle & DIRDLG_FOLDER_EDIT) {
    m_pFolderEdit->ShowWindow(SW_SHOW);
    next();
  }
  HWND types = ::GetDlgItem(dlg, kFileDlgType);
  if (m_nStyle & DIRDLG_FILE_TYPES) {
    RECT t = RectOf(dlg, kFileDlgType);
    RECT r{row.left, row.top, row.right, row.top + (t.bottom - t.top)};
    Place(types, r);
    next();
  } else {
    ::ShowWindow(types, SW_HIDE);
  }
  if (m_nStyle & DIRDLG_EXTRA_ROW) {
    const HFONT labelFont = reinterpret_cast<HFONT>(::SendDlgItemMessage(dlg, kFileDlgTypeLabel, WM_GETFONT, 0, 0));
    HDC dc = ::GetDC(dlg);
    HGDIOBJ old = ::SelectObject(dc, labelFont);
    SIZE extent{0, 0};
    const char* label = m_strExtraLabel.GetString();
    const bool measured = ::GetTextExtentPoint32(dc, label, static_cast<int>(std::strlen(label)), &extent) != 0;
    ::SelectObject(dc, old);
    ::ReleaseDC(dlg, dc);
    const int labelWidth = measured ? extent.cx + 8 : (row.right - row.left) / 2;
    RECT l{row.left, row.top + 4, row.left + labelWidth, row.bottom - 4};
    RECT f{l.right + 2, row.top + 2, row.right, row.bottom - 2};
    m_pExtraLabel = std::make_unique<CStatic>();
    m_pExtraLabel->Create(label, WS_CHILD | WS_VISIBLE | SS_SUNKEN | SS_CENTER, l, this, kDirDlgExtraLabel);
    m_pExtraLabel->SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(labelFont), FALSE);
    m_pExtraField = std::make_unique<CEdit>();
    m_pExtraField->Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL, f, this, kDirDlgExtraField);
    m_pExtraField->SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(nameFont), FALSE);
    m_pExtraField->SetWindowText(m_strExtraText.GetString());
    next();
  }
  HWND line1 = ::GetDlgItem(dlg, kFileDlgTypeLabel), line2 = ::GetDlgItem(dlg, kFileDlgNameLabel);
  if (m_nStyle & DIRDLG_INFO_LINE1) {
    // The labels become sunken lines of text in their rows.
    for (HWND line : {line1, line2}) {
      if (line == line2 && !(m_nStyle & DIRDLG_INFO_LINE2)) {
        ::ShowWindow(line2, SW_HIDE);
        continue;
      }
      LONG_PTR style = ::GetWindowLongPtr(line, GWL_STYLE);
      ::SetWindowLongPtr(line, GWL_STYLE, (style & ~0x1FL) | SS_SUNKEN | WS_VISIBLE);
      Place(line, RECT{row.left, row.top + 4, row.right, row.bottom - 4});
      ::ShowWindow(line, SW_SHOW);
      next();
    }
    UpdateFolderInfo(m_strFolder.GetString());
  } else {
    ::ShowWindow(line1, SW_HIDE);
    ::ShowWindow(line2, SW_HIDE);
  }
  // The window fits its rows.
  ::SetWindowPos(dlg, nullptr, 0, 0, window.right - window.left, window.bottom - window.top + grow,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  if (m_nStyle & DIRDLG_FOLDER_EDIT) {
    ::SetFocus(m_pFolderEdit->GetSafeHwnd());
    const int n = static_cast<int>(FolderText().size());
    m_pFolderEdit->SendMessage(EM_SETSEL, n, n);
  } else {
    ::SetFocus(m_pOkButton->GetSafeHwnd());
  }
}

std::string CDirDialog::FolderText() const {
  std::string folder = m_strFolder.GetString();
  if (!folder.empty() && !EndsWithSlash(folder)) folder += "/";
  return folder;
}

void CDirDialog::OnFolderChange() {
  std::string folder = GetFolderPath().GetString();
  if (folder.empty()) return;
  if (!EndsWithSlash(folder)) folder += "/";
  m_strFolder = folder.c_str();
  if (m_pFolderEdit && m_pFolderEdit->GetSafeHwnd()) {
    m_pFolderEdit->SetWindowText(folder.c_str());
    const int n = static_cast<int>(folder.size());
    m_pFolderEdit->SendMessage(EM_SETSEL, n, n);
    if (m_nStyle & DIRDLG_FOLDER_EDIT) ::SetFocus(m_pFolderEdit->GetSafeHwnd());
  }
  if (m_nStyle & DIRDLG_FREE_SPACE) UpdateFolderInfo(folder);
}

BOOL CDirDialog::OnFileNameOK() { return TRUE; }  // only the own OK closes the dialog

void CDirDialog::UpdateFolderInfo(const std::string& folder) {
  if (!(m_nStyle & DIRDLG_INFO_LINE1) || !m_hWnd) return;
  std::string line1 = m_strInfo1.GetString(), line2 = m_strInfo2.GetString();
  if (m_nStyle & DIRDLG_FREE_SPACE) {
    ULARGE_INTEGER available{};
    int64_t free = 0;
    if (::GetDiskFreeSpaceEx(folder.empty() ? "/" : folder.c_str(), &available, nullptr, nullptr))
      free = static_cast<int64_t>(available.QuadPart);
    if (m_nStyle & DIRDLG_FREE_KB) free >>= 10;
    if (m_nStyle & DIRDLG_FREE_MB) free >>= 10;
    line1 = FormatTemplateWithNumber(line1, free);
    line2 = FormatTemplateWithNumber(line2, free);
  }
  ::SetDlgItemText(m_hWnd, kFileDlgTypeLabel, line1.c_str());
  if (m_nStyle & DIRDLG_INFO_LINE2) ::SetDlgItemText(m_hWnd, kFileDlgNameLabel, line2.c_str());
}

void CDirDialog::CollectSelectedFolders() {
  m_SelectedNames.RemoveAll();
  HWND list = ::GetDlgItem(m_hWnd, kFileDlgList);
  std::vector<std::string> names;
  const std::string folder = FolderText();
  for (int i = static_cast<int>(::SendMessage(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED)); i >= 0;
       i = static_cast<int>(::SendMessage(list, LVM_GETNEXTITEM, static_cast<WPARAM>(i), LVNI_SELECTED))) {
    char text[MAX_PATH] = {};
    LVITEM item{};
    item.pszText = text;
    item.cchTextMax = sizeof text;
    ::SendMessage(list, LVM_GETITEMTEXT, i, reinterpret_cast<LPARAM>(&item));
    std::string name = text;
    while (EndsWithSlash(name)) name.pop_back();
    if (!name.empty() && IsExistingFolder((folder + name).c_str())) names.push_back(name);
  }
  std::sort(names.begin(), names.end(),
            [](const std::string& a, const std::string& b) { return strcasecmp(a.c_str(), b.c_str()) < 0; });
  for (const std::string& n : names) m_SelectedNames.Add(CString(n.c_str()));
}

CString CDirDialog::GetSelectedPath() const {
  std::string path = FolderText();
  if (m_SelectedNames.GetSize() > 0) path += m_SelectedNames[0].GetString();
  return CString(path.c_str());
}

// Opens the folder in the dialog through its name field; a failed opening
// keeps what the user typed.
void CDirDialog::OpenFolder(const std::string& path) {
  if (!m_hWnd) return;
  HWND edit = m_pFolderEdit ? m_pFolderEdit->GetSafeHwnd() : nullptr;
  const std::string before = WindowText(edit);
  DWORD from = 0, to = 0;
  if (edit) ::SendMessage(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&from), reinterpret_cast<LPARAM>(&to));
  ::SetDlgItemText(m_hWnd, kFileDlgName, path.c_str());
  ::SendMessage(m_hWnd, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(::GetDlgItem(m_hWnd, IDOK)));
  if (!edit) return;
  const std::string after = WindowText(edit);
  if (before.empty() || before[0] == '.' || strcasecmp(before.c_str(), after.c_str()) == 0 ||
      strcasecmp((before + "/").c_str(), after.c_str()) == 0) {
    const int n = static_cast<int>(after.size());
    ::SendMessage(edit, EM_SETSEL, n, n);
  } else {
    ::SetWindowText(edit, before.c_str());
    ::SendMessage(edit, EM_SETSEL, from, to);
  }
}

void CDirDialog::ConfirmFolder() {
  HWND edit = m_pFolderEdit ? m_pFolderEdit->GetSafeHwnd() : nullptr;
  std::string typed = WindowText(edit);
  if (typed.size() > MAX_PATH) typed.resize(MAX_PATH);
  auto refuse = [&](UINT id) {
    ShowPathMessage(typed, id);
    if (edit) ::SetFocus(edit);
  };
  if (!typed.empty() && typed != "/") {
    std::string path = typed;
    if (path.size() > 1 && EndsWithSlash(path)) path.pop_back();
    std::error_code ec;
    const fs::file_status st = fs::status(path, ec);
    if (fs::is_regular_file(st) || (fs::exists(st) && !fs::is_directory(st))) {
      refuse(kStringIsAFile);
      return;
    }
    if (!fs::exists(st)) {
      if (path.rfind("//", 0) == 0) {
        refuse(kStringNotAFolder);
        return;
      }
      const std::string question = typed + "\n" + GetResStringOrDefault(kStringAskCreate, "");
      if (AskTwoChoices(question.c_str(), kStringOk, kStringCancel) != 1) {
        if (edit) ::SetFocus(edit);
        return;
      }
      if (!CreateDirectoryTree((path + "/").c_str())) {
        refuse(kStringCannotCreate);
        return;
      }
    }
  }
  CollectSelectedFolders();
  OpenFolder(typed.empty() ? FolderText() : typed);
  ::EndDialog(m_hWnd, IDOK);
}

BOOL CDirDialog::OnDialogMessage(UINT message, WPARAM wParam, LPARAM) {
  if (message == WM_COMMAND && LOWORD(wParam) == kDirDlgOk && HIWORD(wParam) == BN_CLICKED) {
    ConfirmFolder();
    return TRUE;
  }
  if (message == WM_DESTROY) OnParentDestroy();
  return FALSE;
}

void CDirDialog::OnParentDestroy() {
  if ((m_nStyle & DIRDLG_EXTRA_ROW) && m_pExtraField && m_pExtraField->GetSafeHwnd())
    m_strExtraText = WindowText(m_pExtraField->GetSafeHwnd()).c_str();
  for (CWnd* w : std::initializer_list<CWnd*>{m_pExtraLabel.get(), m_pExtraField.get(), m_pFolderEdit.get(),
                                             m_pOkButton.get()})
    if (w && w->GetSafeHwnd()) w->DestroyWindow();
}

// ---------------------------------------------------------------- the folder edit

LRESULT CDirEdit::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_GETDLGCODE:
      return CEdit::WindowProc(message, wParam, lParam) | DLGC_WANTALLKEYS;
    case WM_CHAR:
      if (wParam == '\t' || wParam == 27 || wParam == '\r' || wParam == '\n') {
        OnChar(static_cast<UINT>(wParam));
        return 0;
      }
      {
        const LRESULT r = CEdit::WindowProc(message, wParam, lParam);
        OnChar(static_cast<UINT>(wParam));
        return r;
      }
    case WM_KEYDOWN: {
      const LRESULT r = CEdit::WindowProc(message, wParam, lParam);
      if (wParam == VK_DELETE) {
        const std::string text = WindowText(m_hWnd);
        if (text == "/" || (EndsWithSlash(text) && IsExistingFolder(text.c_str()))) m_pOwner->OpenFolder(text);
        ::SetFocus(m_hWnd);
      }
      return r;
    }
    default:
      return CEdit::WindowProc(message, wParam, lParam);
  }
}

void CDirEdit::OnChar(UINT ch) {
  HWND dlg = m_pOwner->m_hWnd;
  if (ch == '\t') {
    // The next (or with Shift the previous) visible window in the row.
    const bool back = ::GetKeyState(VK_SHIFT) < 0;
    for (HWND h = ::GetWindow(m_hWnd, back ? GW_HWNDPREV : GW_HWNDNEXT); h;
         h = ::GetWindow(h, back ? GW_HWNDPREV : GW_HWNDNEXT))
      if (::IsWindowVisible(h) && ::IsWindowEnabled(h)) {
        ::SetFocus(h);
        break;
      }
    return;
  }
  if (ch == 27) {
    ::EndDialog(dlg, IDCANCEL);
    return;
  }
  if (ch == '\r' || ch == '\n') {
    const std::string typed = WindowText(m_hWnd);
    std::string path = typed;
    if (path.size() > 1 && EndsWithSlash(path)) path.pop_back();
    std::error_code ec;
    if (!path.empty() && path != "/" && !fs::exists(path, ec)) {
      const std::string question = typed + "\n" + GetResStringOrDefault(kStringAskCreate, "");
      if (AskTwoChoices(question.c_str(), kStringOk, kStringCancel) != 1) return;
      if (!CreateDirectoryTree((path + "/").c_str())) {
        ShowPathMessage(typed, kStringCannotCreate);
        return;
      }
    }
    m_pOwner->OpenFolder(path.empty() ? "/" : path);
    std::string now = WindowText(m_hWnd);
    if (!now.empty() && !EndsWithSlash(now)) {
      now += "/";
      ::SetWindowText(m_hWnd, now.c_str());
    }
    const int n = static_cast<int>(now.size());
    ::SendMessage(m_hWnd, EM_SETSEL, n, n);
    // Enter on a folder the dialog already shows confirms it.
    if (strcasecmp(now.c_str(), typed.c_str()) == 0) m_pOwner->ConfirmFolder();
    return;
  }
  const std::string text = WindowText(m_hWnd);
  if (text == "/") {
    m_pOwner->OpenFolder(text);
    return;
  }
  if (EndsWithSlash(text)) {
    if (IsExistingFolder(text.c_str())) m_pOwner->OpenFolder(text);
    return;
  }
  if (ch != '\b') Complete(ch);
}

// Completes the last name of the typed path with the first folder that begins
// with it exactly; the added part is selected, so typing on replaces it.
void CDirEdit::Complete(UINT typed) {
  const std::string text = WindowText(m_hWnd);
  DWORD from = 0, to = 0;
  ::SendMessage(m_hWnd, EM_GETSEL, reinterpret_cast<WPARAM>(&from), reinterpret_cast<LPARAM>(&to));
  if (to != text.size() || text.empty()) return;
  const size_t cut = text.find_last_of("/:");
  const std::string part = cut == std::string::npos ? text : text.substr(cut + 1);
  const std::string where =
      cut == std::string::npos ? std::string(m_pOwner->GetFolderPath().GetString()) : text.substr(0, cut + 1);
  std::vector<std::string> names;
  std::error_code ec;
  for (fs::directory_iterator it(where.empty() ? "." : where, fs::directory_options::skip_permission_denied, ec), e;
       !ec && it != e; it.increment(ec)) {
    std::error_code e2;
    if (!it->is_directory(e2)) continue;
    const std::string name = it->path().filename().string();
    if (name.size() > part.size() && name.compare(0, part.size(), part) == 0) names.push_back(name);
  }
  if (names.empty() || part.empty()) return;
  std::sort(names.begin(), names.end(),
            [](const std::string& a, const std::string& b) { return strcasecmp(a.c_str(), b.c_str()) < 0; });
  std::string name = names.front();
  // A name written in capitals is shown with its first letter only.
  const bool capitals = std::none_of(name.begin(), name.end(), [](char c) { return c == ' ' || std::islower(static_cast<unsigned char>(c)); });
  if (capitals)
    for (size_t i = 1; i < name.size(); ++i) name[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(name[i])));
  // The typed letter's case decides when it differs from the name's own.
  if (part.back() != name[part.size() - 1]) {
    const bool upper = std::isupper(static_cast<unsigned char>(typed)) != 0;
    for (char& c : name) c = static_cast<char>(upper ? std::toupper(static_cast<unsigned char>(c)) : std::tolower(static_cast<unsigned char>(c)));
  }
  const std::string completed = text + name.substr(part.size());
  ::SetWindowText(m_hWnd, completed.c_str());
  ::SendMessage(m_hWnd, EM_SETSEL, text.size(), completed.size());
}
