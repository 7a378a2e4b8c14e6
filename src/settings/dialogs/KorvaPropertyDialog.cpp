/*
 * Builds a tabbed dialog from a description and runs its pages as one surface. The tab control has
 * to be bound by a first data exchange before the pages can be made as its children, and a second
 * exchange then fills them. Messages from page controls climb to the dialog, while the exchange
 * helpers go the other way: they find the page that holds a control and point the exchange at it
 * for the length of one call. Tab order and command updates likewise span the dialog and its
 * pages. A failed exchange brings the offending page to the front and leaves the dialog open.
 */
#include "settings/dialogs/KorvaPropertyDialog.h"

#include "core/log/Logger.h"
#include "core/system/Requesters.h"
#include "core/text/ResString.h"
#include "gui/layout/BexFileDialog.h"
#include "platform/mfc/DataExchange.h"
#include "platform/mfc/WinApp.h"
#include "platform/ui/TabControl.h"
#include "platform/ui/User.h"
#include "settings/dialogs/FolderChooser.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

namespace korva_dialog_impl {

constexpr UINT kCommandHelpMessage = 0x365;
constexpr UINT_PTR kUpdateTimer = 1;

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

// Strips blanks and tabs only; a text of nothing else becomes empty.
std::string Trim(const std::string& text) {
  const size_t first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return {};
  const size_t last = text.find_last_not_of(" \t");
  return text.substr(first, last - first + 1);
}

// stat follows links, so a link to a folder counts as one; a path that cannot be read counts as no
// folder. IsFile works the same way.
bool IsFolder(const std::string& path) {
  struct stat st{};
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool IsFile(const std::string& path) {
  struct stat st{};
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// A null window gives an empty text, and a longer one is cut at 4095 characters.
std::string WindowText(HWND hwnd) {
  char text[4096] = {};
  if (hwnd) ::GetWindowText(hwnd, text, sizeof text);
  return text;
}

// Depth first: a control comes before its own children, so the tab control is directly followed by
// the controls of its visible page. A child that is no stop itself is still searched for stops
// inside it.
void CollectTabStops(HWND parent, std::vector<HWND>& out) {
  for (HWND child = ::GetWindow(parent, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
    const LONG_PTR style = ::GetWindowLongPtr(child, GWL_STYLE);
    if ((style & WS_TABSTOP) && ::IsWindowEnabled(child) && ::IsWindowVisible(child) &&
        ::IsWindowVisible(::GetParent(child)))
      out.push_back(child);
    CollectTabStops(child, out);
  }
}

}  // namespace korva_dialog_impl

using namespace korva_dialog_impl;

IMPLEMENT_DYNCREATE(CKorvaPropertyPage, CDialog)

CKorvaPropertyDialog* CKorvaPropertyPage::OwnerDialog() const {
  // The search has to climb, because a page's parent is the tab control and not the dialog. Only
  // windows with a lasting C++ object are considered, so the cast sees the real class.
  for (HWND up = ::GetParent(m_hWnd); up; up = ::GetParent(up))
    if (auto* dialog = dynamic_cast<CKorvaPropertyDialog*>(CWnd::FromHandlePermanent(up))) return dialog;
  return nullptr;
}

// Passes control messages to the dialog and returns its answer to the sender. The page's own
// message map gets them only when no tabbed dialog stands above it.
LRESULT CKorvaPropertyPage::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NOTIFY || message == WM_COMMAND || message == WM_HSCROLL || message == WM_VSCROLL ||
      message == kCommandHelpMessage) {
    if (CKorvaPropertyDialog* dialog = OwnerDialog()) return dialog->SendMessage(message, wParam, lParam);
  }
  return CDialog::WindowProc(message, wParam, lParam);
}

// Tab is taken before the page's own dialog handling, which would keep the focus circling within
// the page.
BOOL CKorvaPropertyPage::PreTranslateMessage(MSG* pMsg) {
  if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_TAB)
    if (CKorvaPropertyDialog* dialog = OwnerDialog()) {
      dialog->CycleFocus(::GetKeyState(VK_SHIFT) < 0, ::GetKeyState(VK_CONTROL) < 0);
      return TRUE;
    }
  return CDialog::PreTranslateMessage(pMsg);
}

IMPLEMENT_DYNAMIC(CKorvaPropertyDialog, CDialog)

BEGIN_MESSAGE_MAP(CKorvaPropertyDialog, CDialog)
ON_WM_TIMER()
END_MESSAGE_MAP()

CKorvaPropertyDialog::CKorvaPropertyDialog(const PropertyDialogDescription& description, CWnd* parent)
    : CDialog(description.templateId, parent), m_description(description) {
  // CreatePages indexes the fixed page array up to this count, so a description that claims 20
  // pages is held to 16.
  m_description.pageCount = std::min<uint32_t>(m_description.pageCount, kMaxPropertyPages);
}

CKorvaPropertyDialog::~CKorvaPropertyDialog() { DeletePages(); }

// The dialog owns its pages. Each window is destroyed while its object is still whole, so that
// overridden handlers can run during the destruction.
void CKorvaPropertyDialog::DeletePages() {
  for (CKorvaPropertyPage* page : m_pages) {
    if (page->m_hWnd) page->DestroyWindow();
    delete page;
  }
  m_pages.clear();
  m_created.clear();
}

// Discards the old pages and builds new ones. m_created gets one entry for each description,
// m_pages only the pages that came into being: if the second of three fails, m_created is true,
// false, true and the third description is page 1. Page indexes therefore must not be used on the
// description.
void CKorvaPropertyDialog::CreatePages() {
  DeletePages();
  if (!m_tab.m_hWnd) return;
  for (uint32_t i = 0; i < m_description.pageCount; ++i) {
    const PropertyPageDescription& entry = m_description.pages[i];
    CObject* object = entry.pageClass ? entry.pageClass->CreateObject() : nullptr;
    // An object of a class that is no property page is deleted again, and its entry noted as not
    // created.
    auto* page = dynamic_cast<CKorvaPropertyPage*>(object);
    if (!page) {
      delete object;
      m_created.push_back(false);
      continue;
    }
    const char* caption = entry.caption < 0x10000 ? GetResStringOrDefault(static_cast<int>(entry.caption), "")
                                                 : reinterpret_cast<const char*>(entry.caption);
    // Set before Create, so that the page already knows its id while its window is being
    // initialised.
    page->m_templateId = entry.templateId;
    if (!page->Create(entry.templateId, &m_tab)) {
      delete page;
      m_created.push_back(false);
      continue;
    }
    // The tab goes in at the index the page is about to get in m_pages. SelectPage relies on the
    // two being equal.
    m_tab.InsertItem(static_cast<int>(m_pages.size()), caption);
    RECT area{}, item{};
    m_tab.GetClientRect(&area);
    // The page area starts below the row of tabs, which can be measured only once a tab exists.
    if (m_tab.GetItemRect(0, &item)) {
      area.left += item.left;
      area.top = item.bottom;
    }
    RECT own{};
    page->GetWindowRect(&own);
    const int w = own.right - own.left, h = own.bottom - own.top;
    // Centres the page in the area: 400 wide with a page of 300 gives an offset of 50. A page
    // larger than the area gets offset 0 and starts at its left or top edge.
    const int x = area.left + std::max(0, static_cast<int>(area.right - area.left - w) / 2);
    const int y = area.top + std::max(0, static_cast<int>(area.bottom - area.top - h) / 2);
    page->SetWindowPos(nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    page->ShowWindow(SW_HIDE);
    m_pages.push_back(page);
    m_created.push_back(true);
  }

  // Finds the tallest content of all pages and takes the surplus height away from the pages, the
  // tab control and the dialog alike.
  if ((m_description.flags & kPropertyDialogFitPages) && !m_pages.empty()) {
    int need = 0, common = 0;
    for (CKorvaPropertyPage* page : m_pages) {
      RECT content{};
      bool any = false;
      for (HWND child = ::GetWindow(page->m_hWnd, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
        RECT r{};
        ::GetWindowRect(child, &r);
        ::MapWindowPoints(nullptr, page->m_hWnd, reinterpret_cast<POINT*>(&r), 2);
        if (!any) content = r;
        content.top = std::min(content.top, r.top);
        content.bottom = std::max(content.bottom, r.bottom);
        any = true;
      }
      RECT client{};
      page->GetClientRect(&client);
      common = std::max<int>(common, client.bottom);
      // The space above the topmost control is repeated below the lowest one: controls from 10 to
      // 200 need 210. With a common page height of 300 that saves 90.
      if (any) need = std::max<int>(need, content.bottom + content.top);
    }
    const int saved = common - need;
    if (need > 0 && saved > 0) {
      for (CKorvaPropertyPage* page : m_pages) {
        RECT r{};
        page->GetWindowRect(&r);
        page->SetWindowPos(nullptr, 0, 0, r.right - r.left, need, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
      }
      RECT tab{};
      m_tab.GetWindowRect(&tab);
      ScreenToClient(&tab);
      m_tab.SetWindowPos(nullptr, 0, 0, tab.right - tab.left, tab.bottom - tab.top - saved,
                         SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
      // Moves up what lies below the tab control. The comparison uses the rectangle taken before
      // the tab control shrank, so its old lower edge decides. The pages are not met here, being
      // children of the tab control.
      for (HWND child = ::GetWindow(m_hWnd, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
        RECT r{};
        ::GetWindowRect(child, &r);
        ScreenToClient(&r);
        if (child != m_tab.m_hWnd && r.top >= tab.bottom)
          ::SetWindowPos(child, nullptr, r.left, r.top - saved, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
      }
      RECT own{};
      GetWindowRect(&own);
      SetWindowPos(nullptr, 0, 0, own.right - own.left, own.bottom - own.top - saved,
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
      CenterWindow(AfxGetMainWnd());
    }
  }

  // The whole key is tried as a page's template id first; only then do its low 16 bits count as a
  // control id.
  if (SelectPageByTemplate(m_description.initialPageKey)) return;
  const int controlId = static_cast<int>(m_description.initialPageKey & 0xFFFF);
  CWnd* control = controlId ? FindControl(controlId) : nullptr;
  if (control) {
    const HWND parent = ::GetParent(control->m_hWnd);
    bool selected = false;
    for (int i = 0; i < PageCount() && !selected; ++i)
      if (m_pages[static_cast<size_t>(i)]->m_hWnd == parent) selected = SelectPage(i);
    // The control stands on the dialog itself and not on a page, so the first page is shown.
    if (!selected) SelectPage(0);
    // Through the dialog, so that it gives the focus back to this control
    // whenever it takes the focus itself.
    GotoDlgCtrl(control);
    return;
  }
  // A key that names neither a page nor a control: the first page, noted so
  // that a caller asking for a control no page holds is seen.
  if (m_description.initialPageKey) LogPrintf(3, "Property dialog %u: no page or control %u", m_description.templateId, m_description.initialPageKey);
  if (!m_pages.empty()) SelectPage(0);
}

// Setting the tab selection sends no change notification, so this does not call itself through
// WindowProc. The selection is set only when it differs, which it does not when the user clicked
// the tab.
bool CKorvaPropertyDialog::SelectPage(int index) {
  if (m_tab.m_hWnd && m_tab.GetCurSel() != index) m_tab.SetCurSel(index);
  for (int i = 0; i < PageCount(); ++i) {
    CKorvaPropertyPage* page = m_pages[static_cast<size_t>(i)];
    const bool show = i == index;
    if ((::IsWindowVisible(page->m_hWnd) != FALSE) != show) page->ShowWindow(show ? SW_SHOW : SW_HIDE);
  }
  return true;
}

// With two pages of the same template the first one is selected.
bool CKorvaPropertyDialog::SelectPageByTemplate(uint32_t templateId) {
  for (int i = 0; i < PageCount(); ++i)
    if (m_pages[static_cast<size_t>(i)]->m_templateId == templateId) return SelectPage(i);
  return false;
}

// Goes by the windows and not by the tab selection; -1 when no page is visible.
int CKorvaPropertyDialog::CurrentPage() const {
  for (int i = 0; i < PageCount(); ++i)
    if (::IsWindowVisible(m_pages[static_cast<size_t>(i)]->m_hWnd)) return i;
  return -1;
}

// The dialog's own controls come first, then the pages in order. An id used on two pages finds
// only the first, so ids have to be unique over the whole dialog.
CWnd* CKorvaPropertyDialog::FindControl(int controlId) {
  if (!m_hWnd) return nullptr;
  if (CWnd* own = GetDlgItem(controlId)) return own;
  for (CKorvaPropertyPage* page : m_pages)
    if (CWnd* control = page->GetDlgItem(controlId)) return control;
  return nullptr;
}

// Points the exchange at the page that directly holds the control, since the standard exchange
// functions look an id up in m_pDlgWnd. The caller saves that pointer beforehand and puts it back.
// A control on the dialog itself gives null and leaves the exchange as it was.
CKorvaPropertyPage* CKorvaPropertyDialog::PrepareCtrl(CDataExchange* pDX, int controlId) {
  CWnd* control = FindControl(controlId);
  if (!control) return nullptr;
  const HWND parent = ::GetParent(control->m_hWnd);
  for (CKorvaPropertyPage* page : m_pages)
    if (page->m_hWnd == parent) {
      pDX->m_pDlgWnd = page;
      return page;
    }
  return nullptr;
}

void CKorvaPropertyDialog::AfterExchange(CDataExchange* pDX, CKorvaPropertyPage* page, CWnd* saved) {
  if (pDX->m_bFailed && page) {
    // The page comes to the front before the focus is set, as a control on a hidden page cannot
    // usefully take it.
    SelectPageByTemplate(page->m_templateId);
    if (pDX->m_hWndLastControl) ::SetFocus(pDX->m_hWndLastControl);
  }
  pDX->m_pDlgWnd = saved;
}

bool CKorvaPropertyDialog::DDX_Bool(CDataExchange* pDX, int controlId, bool& value) {
  CWnd* saved = pDX->m_pDlgWnd;
  CKorvaPropertyPage* page = PrepareCtrl(pDX, controlId);
  if (!page || pDX->m_bFailed) return false;
  int state = value ? 1 : 0;
  ::DDX_Check(pDX, controlId, state);
  // Only a plain tick counts as true; the third, indeterminate state is stored as false.
  if (pDX->m_bSaveAndValidate) value = state == BST_CHECKED;
  AfterExchange(pDX, page, saved);
  return !pDX->m_bFailed;
}

bool CKorvaPropertyDialog::DDX_Int(CDataExchange* pDX, int controlId, int32_t& value) {
  CWnd* saved = pDX->m_pDlgWnd;
  CKorvaPropertyPage* page = PrepareCtrl(pDX, controlId);
  if (!page || pDX->m_bFailed) return false;
  // Exchanged through a local number, so that a text that fails to convert leaves the value alone.
  int number = value;
  ::DDX_Text(pDX, controlId, number);
  if (pDX->m_bSaveAndValidate && !pDX->m_bFailed) value = number;
  AfterExchange(pDX, page, saved);
  return !pDX->m_bFailed;
}

bool CKorvaPropertyDialog::DDX_String(CDataExchange* pDX, int controlId, char* buffer, int size) {
  CWnd* saved = pDX->m_pDlgWnd;
  CKorvaPropertyPage* page = PrepareCtrl(pDX, controlId);
  if (!page || pDX->m_bFailed) return false;
  CString text = buffer;
  ::DDX_Text(pDX, controlId, text);
  // A text too long for the buffer is cut to size - 1 characters, where the path fields fail
  // instead.
  if (pDX->m_bSaveAndValidate) std::snprintf(buffer, static_cast<size_t>(size), "%s", text.GetString());
  AfterExchange(pDX, page, saved);
  return !pDX->m_bFailed;
}

// Ticked means the masked bits equal onBits; every other pattern shows unticked. With mask 6,
// onBits 2 and offBits 4, the word 0x13 shows ticked, and saving it unticked gives 0x11 | 4 =
// 0x15. Bits outside the mask are kept.
bool CKorvaPropertyDialog::DDX_CheckBits(CDataExchange* pDX, int controlId, uint32_t& word, uint32_t mask,
                                         uint32_t onBits, uint32_t offBits) {
  bool ticked = (word & mask) == (onBits & mask);
  if (!DDX_Bool(pDX, controlId, ticked)) return false;
  if (pDX->m_bSaveAndValidate) word = (word & ~mask) | ((ticked ? onBits : offBits) & mask);
  return true;
}

bool CKorvaPropertyDialog::DDX_FolderIcon(CDataExchange* pDX, int controlId, HICON icon) {
  CWnd* saved = pDX->m_pDlgWnd;
  CKorvaPropertyPage* page = PrepareCtrl(pDX, controlId);
  // The page is only needed as the receiver of the message, so the exchange is pointed back at
  // once. The icon is set when loading only.
  pDX->m_pDlgWnd = saved;
  if (!page || pDX->m_bSaveAndValidate || !icon) return false;
  page->SendDlgItemMessage(controlId, BM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(icon));
  return true;
}

namespace korva_dialog_impl {

// The common part of the folder and file fields. Loading shows the normalised path but leaves the
// buffer alone; saving writes the buffer only when the path is valid and fits.
bool ExchangePath(CKorvaPropertyDialog& dialog, CDataExchange* pDX, int controlId, char* buffer, int size,
                  bool isFile, bool appendSeparator, bool emptyAllowed, bool* changed) {
  if (changed) *changed = false;
  CWnd* saved = pDX->m_pDlgWnd;
  CKorvaPropertyPage* page = dialog.PrepareCtrl(pDX, controlId);
  if (!page || pDX->m_bFailed) {
    pDX->m_pDlgWnd = saved;
    return false;
  }
  const HWND field = page->GetDlgItem(controlId)->m_hWnd;
  if (!pDX->m_bSaveAndValidate) {
    std::string shown = buffer;
    CKorvaPropertyDialog::NormalizePath(shown, isFile, false, isFile ? emptyAllowed : false, false);
    ::SetWindowText(field, shown.c_str());
    ::SendMessage(field, EM_LIMITTEXT, static_cast<WPARAM>(size - 1), 0);
  } else {
    std::string typed = WindowText(field);
    // Noted before the check, so that whoever handles a failure afterwards can return the focus to
    // this field.
    pDX->m_hWndLastControl = field;
    // The length is checked again despite the field's limit, because making a relative path
    // absolute can lengthen it. A buffer of 260 takes at most 259 characters.
    if (!CKorvaPropertyDialog::NormalizePath(typed, isFile, appendSeparator, emptyAllowed, true) ||
        typed.size() >= static_cast<size_t>(size)) {
      pDX->Fail();
    } else {
      // Compared before the buffer is overwritten. The clearing that follows also supplies the
      // terminating null.
      if (changed) *changed = typed != buffer;
      std::memset(buffer, 0, static_cast<size_t>(size));
      std::memcpy(buffer, typed.data(), typed.size());
    }
  }
  if (pDX->m_bFailed) {
    dialog.SelectPageByTemplate(page->m_templateId);
    ::SetFocus(field);
  }
  pDX->m_pDlgWnd = saved;
  return !pDX->m_bFailed;
}

}  // namespace korva_dialog_impl

bool CKorvaPropertyDialog::DDX_Path(CDataExchange* pDX, int controlId, char* buffer, int size,
                                    bool appendSeparator, bool* changed) {
  return ExchangePath(*this, pDX, controlId, buffer, size, false, appendSeparator, false, changed);
}

bool CKorvaPropertyDialog::DDX_FilePath(CDataExchange* pDX, int controlId, char* buffer, int size,
                                        bool emptyAllowed, bool* changed) {
  return ExchangePath(*this, pDX, controlId, buffer, size, true, false, emptyAllowed, changed);
}

// The text receives the normalised path even when the check fails, so callers that ignore the
// result can still show it.
bool CKorvaPropertyDialog::NormalizePath(std::string& text, bool isFile, bool appendSeparator, bool emptyAllowed,
                                         bool report) {
  std::string path = Trim(text);
  if (isFile && path == "none") path.clear();
  // A drive root keeps its separator, since "C:" alone would mean the drive's current folder.
  if (!isFile && path.size() > 1 && IsSeparator(path.back()) && !IsBareDriveRoot(path.c_str())) path.pop_back();
  if (!path.empty()) {
    std::error_code error;
    const std::filesystem::path full = std::filesystem::absolute(path, error);
    if (!error && !full.empty()) path = full.lexically_normal().string();
    // Normalising can leave a new final separator: in /home, "songs/." becomes "/home/songs/" and
    // is cut to "/home/songs".
    if (!isFile && path.size() > 1 && IsSeparator(path.back()) && !IsBareDriveRoot(path.c_str())) path.pop_back();
  }
  const bool valid = path.empty() ? emptyAllowed : (isFile ? IsFile(path) : IsFolder(path));
  // Added after the check, and not to a root, which already ends in one.
  if (!isFile && appendSeparator && !path.empty() && !IsBareDriveRoot(path.c_str())) path += '/';
  text = path;
  if (!valid && report) ShowMessageById(isFile ? 2408 : 2407, MB_OK | MB_ICONEXCLAMATION);
  return valid;
}

// Scales first, then adds, then limits. A negative factor divides: "100" with factor -2 and addend
// 5 gives 55, or 50 when that is the maximum. A text without a number counts as 0. The minimum
// must not exceed the maximum.
void CKorvaPropertyDialog::StepNumberField(int controlId, long addend, long factor, long minimum, long maximum) {
  CWnd* field = FindControl(controlId);
  if (!field) return;
  const std::string text = WindowText(field->m_hWnd);
  long number = std::strtol(text.c_str(), nullptr, 10);
  if (factor < 0)
    number /= -factor;
  else
    number *= factor;
  number = std::clamp(number + addend, minimum, maximum);
  char shown[32];
  std::snprintf(shown, sizeof shown, "%ld", number);
  ::SetWindowText(field->m_hWnd, shown);
}

void CKorvaPropertyDialog::BrowseFolderField(int titleId, int controlId) {
  CWnd* field = FindControl(controlId);
  if (!field) return;
  char folder[4096];
  std::snprintf(folder, sizeof folder, "%s", WindowText(field->m_hWnd).c_str());
  if (!SelectDirectoryDialog(titleId, folder, 0, this, sizeof folder)) return;
  std::string chosen = folder;
  // Only the tidied form is wanted here: nothing is reported, and the result of the check is not
  // used.
  NormalizePath(chosen, false, false, false, false);
  ::SetWindowText(field->m_hWnd, chosen.c_str());
}

void CKorvaPropertyDialog::BrowseFileField(int titleId, int controlId, int filterId) {
  CWnd* field = FindControl(controlId);
  if (!field) return;
  const std::string path = WindowText(field->m_hWnd);
  const size_t slash = path.find_last_of("/\\");
  char folder[4096] = {}, name[4096] = {};
  if (slash != std::string::npos) {
    // A file directly under the root keeps "/" as its folder: "/a.wav" splits into "/" and
    // "a.wav", "/songs/a.wav" into "/songs" and "a.wav".
    std::snprintf(folder, sizeof folder, "%s", path.substr(0, slash > 0 ? slash : 1).c_str());
    std::snprintf(name, sizeof name, "%s", path.substr(slash + 1).c_str());
  } else {
    std::snprintf(name, sizeof name, "%s", path.c_str());
  }
  char chosen[4096] = {};
  if (!ShowFileDialog(chosen, titleId, folder, name, filterId, 0x40001000)) return;
  std::string taken = chosen;
  NormalizePath(taken, true, false, true, false);
  ::SetWindowText(field->m_hWnd, taken.c_str());
}

void CKorvaPropertyDialog::CycleFocus(bool shift, bool ctrl) {
  HWND focus = ::GetFocus();
  if (ctrl && m_tab.m_hWnd && m_tab.GetItemCount() > 0) {
    const int count = m_tab.GetItemCount();
    // Wraps both ways: of three tabs, forward from 2 gives (3 + 2 + 1) % 3 = 0, and back from 0
    // gives (3 + 0 - 2 + 1) % 3 = 2.
    const int next = (count + m_tab.GetCurSel() - 2 * (shift ? 1 : 0) + 1) % count;
    SelectPage(next);
    // The focus then steps forward from the tab control, even with Shift held, and so lands on the
    // next stop after it. The page was switched before the stops are collected, so they are those
    // of the new page.
    focus = m_tab.m_hWnd;
    shift = false;
  }
  std::vector<HWND> stops;
  CollectTabStops(m_hWnd, stops);
  if (stops.empty()) return;
  const int step = shift ? -1 : 1;
  const int count = static_cast<int>(stops.size());
  auto at = std::find(stops.rbegin(), stops.rend(), focus);
  // When the focus is on no stop, the tab control serves as the starting point; without that
  // either, the focus stays put.
  if (at == stops.rend()) at = std::find(stops.rbegin(), stops.rend(), m_tab.m_hWnd);
  if (at == stops.rend()) return;
  // Turns the reverse iterator into a forward index. Adding the count below keeps a step back from
  // 0 positive: of five stops, (0 - 1 + 5) % 5 = 4.
  const int index = static_cast<int>(stops.rend() - at) - 1;
  ::SetFocus(stops[static_cast<size_t>((index + step + count) % count)]);
}

void UpdateChildControlsCommandUI(HWND owner, CCmdTarget* target) {
  UINT index = 0;
  // The index counts skipped children too, so it is the position among all of them.
  for (HWND child = ::GetWindow(owner, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT), ++index) {
    const int id = ::GetDlgCtrlID(child);
    if (id == 0 || id == -1) continue;
    CCmdUI ui;
    ui.m_nID = static_cast<UINT>(id);
    ui.m_nIndex = index;
    ui.m_pOther = CWnd::FromHandle(child);
    // FALSE leaves a control without an update handler as it is instead of disabling it.
    ui.DoUpdate(target, FALSE);
  }
}

// Does nothing until an update has been asked for, and then runs once. The pages are owners of
// their own because their controls are not direct children of the dialog, yet the dialog's
// handlers serve them all.
void CKorvaPropertyDialog::UpdateDialogControls() {
  if (!m_updatePending || !m_hWnd) return;
  std::vector<HWND> owners{m_hWnd};
  for (CKorvaPropertyPage* page : m_pages) owners.push_back(page->m_hWnd);
  for (HWND owner : owners) UpdateChildControlsCommandUI(owner, this);
  m_updatePending = false;
}

void CKorvaPropertyDialog::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  // Binds the tab control on the first run, when there are no pages yet. If the template lacks it,
  // m_tab stays without a window and CreatePages makes no pages.
  if (m_description.tabControlId && GetDlgItem(static_cast<int>(m_description.tabControlId)))
    ::DDX_Control(pDX, static_cast<int>(m_description.tabControlId), m_tab);
  CWnd* saved = pDX->m_pDlgWnd;
  for (CKorvaPropertyPage* page : m_pages) {
    pDX->m_pDlgWnd = page;
    page->RunExchange(pDX);
    if (pDX->m_bFailed) {
      SelectPageByTemplate(page->m_templateId);
      if (pDX->m_hWndLastControl) ::SetFocus(pDX->m_hWndLastControl);
      // Stops at the first failing page, so that a later one does not take the focus away from it.
      break;
    }
  }
  pDX->m_pDlgWnd = saved;
}

BOOL CKorvaPropertyDialog::OnInitDialog() {
  // The base class runs the first exchange, which binds the tab control that CreatePages needs.
  CDialog::OnInitDialog();
  CreatePages();
  for (int id : {5706, 5707, 5708})
    if (CWnd* control = FindControl(id); control && control->GetParent() != this) control->ShowWindow(SW_SHOW);
  // Exchanges once more, now that the pages exist to be filled.
  UpdateData(FALSE);
  m_initialised = true;
  m_timer = SetTimer(kUpdateTimer, 100, nullptr);
  m_updatePending = true;
  UpdateDialogControls();
  // Zero tells the system not to set the focus itself, which would undo the choice CreatePages
  // made for an initial control.
  return 0;
}

// The first page that fails keeps the dialog open. The base class then saves the dialog, which
// goes through the pages again, so a page's exchange has to bear running twice.
void CKorvaPropertyDialog::OnOK() {
  for (CKorvaPropertyPage* page : m_pages)
    if (!page->UpdateData(TRUE)) return;
  CDialog::OnOK();
}

BOOL CKorvaPropertyDialog::PreTranslateMessage(MSG* pMsg) {
  // Covers the dialog and everything inside it, so Tab leads from its own buttons into the page
  // and back.
  if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_TAB && m_hWnd &&
      (pMsg->hwnd == m_hWnd || ::IsChild(m_hWnd, pMsg->hwnd))) {
    CycleFocus(::GetKeyState(VK_SHIFT) < 0, ::GetKeyState(VK_CONTROL) < 0);
    return TRUE;
  }
  return CDialog::PreTranslateMessage(pMsg);
}

LRESULT CKorvaPropertyDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NOTIFY && lParam) {
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    // Notifications of page controls arrive here as well, so the sender is compared with the
    // dialog's own tab control.
    if (m_tab.m_hWnd && header->hwndFrom == m_tab.m_hWnd && header->code == TCN_SELCHANGE) {
      SelectPage(m_tab.GetCurSel());
      return 1;
    }
  }
  return CDialog::WindowProc(message, wParam, lParam);
}

void CKorvaPropertyDialog::OnTimer(UINT_PTR id) {
  if (m_timer && id == m_timer) UpdateDialogControls();
  Default();
}

BOOL CKorvaPropertyDialog::DestroyWindow() {
  // The timer belongs to the window and is stopped while that still exists; the zero makes OnTimer
  // ignore a late tick.
  if (m_timer && m_hWnd) KillTimer(m_timer);
  m_timer = 0;
  return CDialog::DestroyWindow();
}

// The modal loop asks this between messages. It only marks an update as due, and the timer carries
// it out, so a burst of messages costs one update per tick of 100 ms.
BOOL CKorvaPropertyDialog::ContinueModal() {
  m_updatePending = true;
  return CDialog::ContinueModal();
}

// Exactly a letter, a colon and a separator: "C:" and "C:\songs" are no roots, nor is null.
bool IsBareDriveRoot(const char* path) {
  if (!path) return false;
  const std::string p = path;
  if (p == "/") return true;
  return p.size() == 3 && std::isalpha(static_cast<unsigned char>(p[0])) && p[1] == ':' && IsSeparator(p[2]);
}

// The first character decides: "/songs" passes, while null, "songs" and "C:\songs" bring the
// message.
bool IsFixedDrivePath(const char* path) {
  // Every folder of this system's own file tree counts as fixed; a path that
  // is not absolute names no place to save to.
  if (path && IsSeparator(path[0])) return true;
  char text[1024];
  std::snprintf(text, sizeof text, GetResStringOrDefault(4979, "%s"), path ? path : "");
  ShowMessageTyped(text, MB_OK | MB_ICONEXCLAMATION);
  return false;
}
