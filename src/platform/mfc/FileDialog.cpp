/*
 * Runs the system's open or save dialog through one OPENFILENAME record. The constructor fills the
 * record, DoModal shows the dialog, and Hook, called by the system meanwhile, attaches the dialog
 * window to the object and turns its notifications into virtual calls. GetPathName asks the live
 * window while one is attached and otherwise reads the record's file buffer; the name, extension
 * and title getters build on it.
 */
#include "platform/mfc/FileDialog.h"

#include "platform/mfc/WinApp.h"
#include "platform/ui/Dialog.h"

#include <cstring>
#include <vector>

IMPLEMENT_DYNAMIC(CFileDialog, CWnd)

namespace {

constexpr size_t kFileBuffer = 260;

}  // namespace

CFileDialog::CFileDialog(BOOL bOpenFileDialog, LPCTSTR lpszDefExt, LPCTSTR lpszFileName, DWORD dwFlags,
                         LPCTSTR lpszFilter, CWnd* pParentWnd)
    : m_ofn{}, m_bOpenFileDialog(bOpenFileDialog), m_pParentWnd(pParentWnd), m_fileBuffer(kFileBuffer, '\0') {
  if (lpszDefExt) m_strDefExt = lpszDefExt;
  // Copies at most 259 characters into a zero-filled buffer, so the last byte stays zero and a
  // longer name is cut.
  if (lpszFileName) std::strncpy(m_fileBuffer.data(), lpszFileName, kFileBuffer - 1);
  if (lpszFilter) {
    // "Text (*.txt)|*.txt|All (*.*)|*.*||" in the record's form.
    m_strFilter = lpszFilter;
    // The record wants zero-separated pairs closed by an extra zero. "A|*.a" becomes "A", zero,
    // "*.a", zero, zero; the two appends below supply the ending when the caller's string lacks
    // it.
    for (char& c : m_strFilter)
      if (c == '|') c = '\0';
    if (m_strFilter.empty() || m_strFilter.back() != '\0') m_strFilter.push_back('\0');
    m_strFilter.push_back('\0');
  }
  m_ofn.lStructSize = sizeof m_ofn;
  m_ofn.lpstrFilter = lpszFilter ? m_strFilter.c_str() : nullptr;
  m_ofn.lpstrFile = m_fileBuffer.data();
  m_ofn.nMaxFile = static_cast<DWORD>(kFileBuffer);
  m_ofn.lpstrDefExt = m_strDefExt.empty() ? nullptr : m_strDefExt.c_str();
  // Added whatever the caller passes: without the hook flag lpfnHook is ignored, and the CDN_
  // notifications belong to the Explorer style.
  m_ofn.Flags = dwFlags | OFN_ENABLEHOOK | OFN_EXPLORER;
  m_ofn.lpfnHook = &CFileDialog::Hook;
  m_ofn.lCustData = reinterpret_cast<LPARAM>(this);
}

CFileDialog::~CFileDialog() {
  if (m_hWnd) Detach();
}

INT_PTR CFileDialog::DoModal() {
  // The buffer may have been replaced by the caller (a larger one for several files).
  if (m_ofn.lpstrDefExt && m_ofn.lpstrDefExt != m_strDefExt.c_str()) m_strDefExt = m_ofn.lpstrDefExt;
  // An owner already in the record wins, then the parent given to the constructor, then the main
  // window, then none.
  if (!m_ofn.hwndOwner) {
    CWnd* owner = m_pParentWnd;
    if (!owner)
      if (CWinApp* app = AfxGetApp()) owner = app->m_pMainWnd;
    m_ofn.hwndOwner = owner ? owner->GetSafeHwnd() : nullptr;
  }
  // Hook finds the object through this field, so it is set again just before the dialog runs.
  m_ofn.lCustData = reinterpret_cast<LPARAM>(this);
  const BOOL ok = m_bOpenFileDialog ? ::GetOpenFileName(&m_ofn) : ::GetSaveFileName(&m_ofn);
  // The dialog has closed by now; detaching makes the getters use the result buffer instead of its
  // window.
  if (m_hWnd) Detach();
  return ok ? IDOK : IDCANCEL;
}

UINT_PTR CFileDialog::Hook(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  // Here lParam is the OPENFILENAME itself. Attaching the window now lets later messages find the
  // object by its handle; messages that arrive earlier find none and get 0.
  if (message == WM_INITDIALOG) {
    auto* ofn = reinterpret_cast<LPOPENFILENAME>(lParam);
    auto* self = ofn ? reinterpret_cast<CFileDialog*>(ofn->lCustData) : nullptr;
    if (!self) return 0;
    self->Attach(hwnd);
    return self->OnInitDialog();
  }
  if (message != WM_NOTIFY) {
    auto* self = dynamic_cast<CFileDialog*>(CWnd::FromHandlePermanent(hwnd));
    return self ? self->OnDialogMessage(message, wParam, lParam) : 0;
  }
  if (!lParam) return 0;
  auto* n = reinterpret_cast<OFNOTIFY*>(lParam);
  auto* self = n->lpOFN ? reinterpret_cast<CFileDialog*>(n->lpOFN->lCustData) : nullptr;
  if (!self) return 0;
  switch (n->hdr.code) {
    case CDN_INITDONE: self->OnInitDone(); break;
    case CDN_FOLDERCHANGE: self->OnFolderChange(); break;
    case CDN_SELCHANGE: self->OnFileNameChange(); break;
    case CDN_TYPECHANGE: self->OnTypeChange(); break;
    case CDN_FILEOK: {
      // TRUE from OnFileNameOK rejects the choice and keeps the dialog open. A dialog procedure
      // passes its answer through DWLP_MSGRESULT, and the nonzero return makes it count.
      const BOOL keep = self->OnFileNameOK();
      ::SetWindowLongPtr(hwnd, DWLP_MSGRESULT, keep ? 1 : 0);
      return keep;
    }
    default: break;
  }
  return 0;
}

BOOL CFileDialog::OnInitDialog() { return TRUE; }
BOOL CFileDialog::OnFileNameOK() { return FALSE; }
void CFileDialog::OnInitDone() {}
void CFileDialog::OnFolderChange() {}
void CFileDialog::OnFileNameChange() {}
void CFileDialog::OnTypeChange() {}
BOOL CFileDialog::OnDialogMessage(UINT, WPARAM, LPARAM) { return FALSE; }

void CFileDialog::SetControlText(int nID, LPCTSTR lpszText) {
  if (m_hWnd) ::SendMessage(m_hWnd, CDM_SETCONTROLTEXT, static_cast<WPARAM>(nID), reinterpret_cast<LPARAM>(lpszText));
}

CString CFileDialog::GetFolderPath() const {
  // Without a live dialog the folder is empty; it is not worked out from the file buffer.
  if (!m_hWnd) return CString();
  char folder[4096] = {};
  ::SendMessage(m_hWnd, CDM_GETFOLDERPATH, sizeof folder, reinterpret_cast<LPARAM>(folder));
  return CString(folder);
}

CString CFileDialog::GetPathName() const {
  if (m_hWnd) {
    char path[4096] = {};
    ::SendMessage(m_hWnd, CDM_GETFILEPATH, sizeof path, reinterpret_cast<LPARAM>(path));
    return CString(path);
  }
  // A multiple selection names the folder first: its first file is the path.
  const char* file = m_ofn.lpstrFile;
  if (!file) return CString();
  // A zero just before nFileOffset marks several files: "/d", zero, "a", zero, "b" has offset 3
  // and gives "/d/a". For a single "/d/a" the byte before the name is the slash, so the buffer is
  // already the path.
  if ((m_ofn.Flags & OFN_ALLOWMULTISELECT) && m_ofn.nFileOffset > 0 && file[m_ofn.nFileOffset - 1] == '\0')
    return CString((std::string(file) + "/" + (file + m_ofn.nFileOffset)).c_str());
  return CString(file);
}

CString CFileDialog::GetFileName() const {
  std::string path = GetPathName().GetString();
  const size_t slash = path.find_last_of('/');
  return CString(slash == std::string::npos ? path.c_str() : path.substr(slash + 1).c_str());
}

CString CFileDialog::GetFileExt() const {
  std::string name = GetFileName().GetString();
  // The last dot decides: "a.tar.gz" gives "gz" here and "a.tar" in GetFileTitle. Without a dot
  // the extension is empty.
  const size_t dot = name.find_last_of('.');
  return CString(dot == std::string::npos ? "" : name.substr(dot + 1).c_str());
}

CString CFileDialog::GetFileTitle() const {
  std::string name = GetFileName().GetString();
  const size_t dot = name.find_last_of('.');
  return CString(dot == std::string::npos ? name.c_str() : name.substr(0, dot).c_str());
}

// The position is a pointer into the file buffer, so it holds only while that buffer is neither
// replaced nor changed.
POSITION CFileDialog::GetStartPosition() const {
  const char* file = m_ofn.lpstrFile;
  if (!file || !*file) return nullptr;
  return reinterpret_cast<POSITION>(const_cast<char*>(file));
}

// Take "/d", zero, "a", zero, "b", zero, zero with offset 3. The start position jumps to 3 and
// gives "/d/a"; the next call reads at 5 and gives "/d/b"; the zero at 7 then sets pos to null. A
// single selection returns the buffer and ends at once.
CString CFileDialog::GetNextPathName(POSITION& pos) const {
  const char* file = m_ofn.lpstrFile;
  const char* at = reinterpret_cast<const char*>(pos);
  if (!file || !at) return CString();
  const bool several = (m_ofn.Flags & OFN_ALLOWMULTISELECT) && m_ofn.nFileOffset > 0 && file[m_ofn.nFileOffset - 1] == '\0';
  if (!several) {
    pos = nullptr;
    return CString(file);
  }
  // The folder, then the names, each ended by a zero, two zeros at the end.
  if (at == file) at = file + m_ofn.nFileOffset;
  std::string path = std::string(file) + "/" + at;
  const char* next = at + std::strlen(at) + 1;
  pos = *next ? reinterpret_cast<POSITION>(const_cast<char*>(next)) : nullptr;
  return CString(path.c_str());
}
