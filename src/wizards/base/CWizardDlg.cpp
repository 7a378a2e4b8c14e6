/*
 * Runs a dialog made of several pages, which are child dialogs created from a description table
 * and shown one at a time inside a frame control. The wizard owns the page objects, and activating
 * a page updates the buttons and the current index. Pages pass commands, notifications, scrolling
 * and some mouse messages up to the wizard, whose handlers therefore serve controls on any page.
 * Control lookup and data exchange search the wizard itself first and then its pages.
 */
#include "wizards/base/CWizardDlg.h"

#include "core/text/ResString.h"
#include "platform/mfc/DataExchange.h"
#include "platform/mfc/DialogWnd.h"
#include "platform/mfc/Wnd.h"
#include "platform/ui/User.h"

namespace {

constexpr UINT kCommandHelpMessage = 0x0365;
constexpr int kStopText = 1631;
constexpr int kCancelText = 1583;

bool IsForwardedToWizard(UINT message) {
  switch (message) {
    case WM_NOTIFY:
    case WM_COMMAND:
    case WM_HSCROLL:
    case WM_VSCROLL:
    case WM_LBUTTONDOWN:
    case WM_NCLBUTTONDOWN:
    case kCommandHelpMessage:
      return true;
    default:
      return false;
  }
}

// The parent check keeps a control of a nested window from passing as the given window's own.
HWND DirectChild(HWND parent, int id) {
  if (!parent) return nullptr;
  HWND child = ::GetDlgItem(parent, id);
  return child && ::GetParent(child) == parent ? child : nullptr;
}

}  // namespace

IMPLEMENT_DYNAMIC(CWizardDlg, CJXPirv_BeautyDialog)

BEGIN_MESSAGE_MAP(CWizardDlg, CJXPirv_BeautyDialog)
ON_BN_CLICKED(kWizardBackId, OnBack)
ON_BN_CLICKED(kWizardNextId, OnNext)
END_MESSAGE_MAP()

CWizardDlg::CWizardDlg(const WizardDescription& description, CWnd* pParent)
    : CJXPirv_BeautyDialog(description.dialogTemplateId, pParent), m_description(description) {}

// Also covers pages whose windows are already gone, since DestroyPages looks at each handle first.
CWizardDlg::~CWizardDlg() { DestroyPages(); }

BOOL CWizardDlg::OnInitDialog() {
  CJX_BeautyDialog::OnInitDialog();
  CreatePages();
  // The skin may resize the frame, so the pages are centred again after it.
  if (InitDialogSkin()) {
    LayoutPages();
    UpdateData(FALSE);
  }
  return TRUE;
}

bool CWizardDlg::InitDialogSkin() { return true; }

// The position is relative to the page frame: a 360 by 280 page in a 400 by 300 frame lands at
// 20,10. A page larger than the frame gets a negative position and is cut on both sides.
void CWizardDlg::CentrePage(CWizardPage* page, const RECT& frame) const {
  RECT r{};
  ::GetWindowRect(page->GetSafeHwnd(), &r);
  const int width = r.right - r.left, height = r.bottom - r.top;
  const int x = frame.left + ((frame.right - frame.left) - width) / 2;
  const int y = frame.top + ((frame.bottom - frame.top) - height) / 2;
  page->SetWindowPos(nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Starts from an empty list, so it can run again. An entry that yields no usable page is skipped,
// and an index into m_pages can then differ from the entry's index in the description.
void CWizardDlg::CreatePages() {
  DestroyPages();
  CWnd* frame = GetDlgItem(m_description.pageFrameId);
  if (!frame) return;
  RECT client{};
  frame->GetClientRect(&client);
  const UINT count = m_description.pageCount < kWizardMaxPages ? m_description.pageCount : kWizardMaxPages;
  for (UINT i = 0; i < count; ++i) {
    const WizardPageDescription& entry = m_description.pages[i];
    CObject* object = entry.pageClass ? entry.pageClass->CreateObject() : nullptr;
    if (!object) continue;
    // The cast below is valid only for classes derived from CWizardPage; other objects are deleted
    // at once.
    if (!object->IsKindOf(RUNTIME_CLASS(CWizardPage))) {
      delete object;
      continue;
    }
    auto* page = static_cast<CWizardPage*>(object);
    // A page without its window is dropped at once; the later pages move up.
    if (!page->Create(static_cast<UINT>(entry.templateId), frame) || !page->GetSafeHwnd()) {
      delete page;
      continue;
    }
    CentrePage(page, client);
    page->UpdateData(FALSE);
    m_pages.push_back(page);
  }
  SetActivePage(0);
}

void CWizardDlg::LayoutPages() {
  CWnd* frame = GetDlgItem(m_description.pageFrameId);
  if (!frame) return;
  RECT client{};
  frame->GetClientRect(&client);
  for (CWizardPage* page : m_pages) CentrePage(page, client);
}

void CWizardDlg::DestroyPages() {
  for (CWizardPage* page : m_pages) {
    // The window goes while the page object is still whole, so its handlers can run during
    // destruction.
    if (page->GetSafeHwnd()) page->DestroyWindow();
    delete page;
  }
  m_pages.clear();
}

CWizardPage* CWizardDlg::GetPage(int index) const {
  return index >= 0 && index < GetPageCount() ? m_pages[static_cast<size_t>(index)] : nullptr;
}

// An index out of range or a refusal by CanActivatePage changes nothing, so the old page stays on
// show. With no pages even index 0 is refused.
void CWizardDlg::SetActivePage(int index) {
  if (index < 0 || index > GetPageCount() - 1) return;
  if (!CanActivatePage(index)) return;
  for (CWizardPage* page : m_pages) page->ShowWindow(SW_HIDE);
  // The index is passed along because m_nActivePage still names the old page here; by the time
  // OnPageActivated runs it names the new one.
  UpdateButtons(index);
  m_nActivePage = index;
  m_pages[static_cast<size_t>(index)]->ShowWindow(SW_SHOW);
  OnPageActivated(index);
}

// A page that is not in the list leaves the active page as it is.
void CWizardDlg::SetActivePage(CWizardPage* page) {
  for (int i = 0; i < GetPageCount(); ++i)
    if (m_pages[static_cast<size_t>(i)] == page) {
      SetActivePage(i);
      return;
    }
}

// With three pages, index 0 disables Back and index 2 disables Next; a single page disables both.
// Buttons that do not exist are skipped.
void CWizardDlg::UpdateButtons(int index) {
  const int last = GetPageCount() - 1;
  if (CWnd* back = FindControl(kWizardBackId)) back->EnableWindow(index > 0);
  if (CWnd* next = FindControl(kWizardNextId)) next->EnableWindow(index < last);
  const char* text = GetResString(index == last ? kStopText : kCancelText);
  for (int id : {IDCANCEL, IDOK})
    if (CWnd* button = FindControl(id)) button->SetWindowText(text);
}

void CWizardDlg::OnPageActivated(int) {}
bool CWizardDlg::CanActivatePage(int) { return true; }
int CWizardDlg::GetPrevPageIndex() { return m_nActivePage - 1; }
int CWizardDlg::GetNextPageIndex() { return m_nActivePage + 1; }
void CWizardDlg::OnFinish() {}

// The wizard's own controls win over those on pages, and among pages with the same id the earliest
// one wins.
CWnd* CWizardDlg::FindControl(int id) const {
  if (!m_hWnd) return nullptr;
  if (HWND own = DirectChild(m_hWnd, id)) return CWnd::FromHandle(own);
  for (CWizardPage* page : m_pages)
    if (HWND child = DirectChild(page->GetSafeHwnd(), id)) return CWnd::FromHandle(child);
  return nullptr;
}

// Unlike FindControl, this ignores the wizard's own controls and gives null for them.
CWizardPage* CWizardDlg::GetPageWithControl(int id) const {
  for (CWizardPage* page : m_pages)
    if (DirectChild(page->GetSafeHwnd(), id)) return page;
  return nullptr;
}

// Besides finding the page it points pDX at it, so that the following DDX call looks for the
// control there. The caller has to put the old window back, as DDXRadio does.
CWizardPage* CWizardDlg::FindPageOfControl(CDataExchange* pDX, int id) const {
  CWnd* control = FindControl(id);
  if (!control) return nullptr;
  CWnd* parent = CWnd::FromHandlePermanent(::GetParent(control->GetSafeHwnd()));
  if (!parent || !parent->IsKindOf(RUNTIME_CLASS(CWizardPage))) return nullptr;
  auto* page = static_cast<CWizardPage*>(parent);
  if (pDX) pDX->m_pDlgWnd = page;
  return page;
}

// Returns false when no page holds the control, and value then stays as it was.
bool CWizardDlg::DDXRadio(CDataExchange* pDX, int id, int& value) {
  if (pDX->m_pDlgWnd == this && DirectChild(m_hWnd, id)) {
    DDX_Radio(pDX, id, value);
    return true;
  }
  CWnd* bound = pDX->m_pDlgWnd;
  CWizardPage* page = FindPageOfControl(pDX, id);
  if (!page) return false;
  // Only a failure raised by this exchange may switch pages; an earlier one must not pull the user
  // to this page.
  const BOOL failedBefore = pDX->m_bFailed;
  DDX_Radio(pDX, id, value);
  // The exchange goes on with the wizard's own controls.
  pDX->m_pDlgWnd = bound;
  if (!failedBefore && pDX->m_bFailed) {
    // The page is shown before the focus moves to the control on it.
    SetActivePage(page);
    if (pDX->m_hWndLastControl) ::SetFocus(pDX->m_hWndLastControl);
  }
  return true;
}

// On the first page the index becomes -1 and nothing happens.
void CWizardDlg::OnBack() {
  const int prev = GetPrevPageIndex();
  if (prev >= 0) SetActivePage(prev);
}

// An index past the last page finishes the wizard: with three pages, going on from index 2 gives 3
// and calls OnFinish.
void CWizardDlg::OnNext() {
  const int next = GetNextPageIndex();
  if (next < GetPageCount())
    SetActivePage(next);
  else
    OnFinish();
}

IMPLEMENT_DYNCREATE(CWizardPage, CJXPirv_BeautyDialog)

CWizardPage::CWizardPage() : CJXPirv_BeautyDialog() {}

CWizardPage::~CWizardPage() = default;

bool CWizardPage::InitPageSkin() { return true; }

// When InitPageSkin returns false the base initialisation is left out, yet the result is still
// TRUE.
BOOL CWizardPage::OnInitDialog() {
  if (InitPageSkin()) return CJXPirv_BeautyDialog::OnInitDialog();
  return TRUE;
}

// A page's direct parent is the frame control, so the search climbs until it meets a dialog.
// Windows without a permanent object are passed over.
CDialog* CWizardPage::GetParentDialog() const {
  for (HWND h = ::GetParent(m_hWnd); h; h = ::GetParent(h)) {
    CWnd* wnd = CWnd::FromHandlePermanent(h);
    if (wnd && wnd->IsKindOf(RUNTIME_CLASS(CDialog))) return static_cast<CDialog*>(wnd);
  }
  return nullptr;
}

// Forwarded messages go to the nearest wizard above and its answer is returned, so the page's own
// handlers for them do not run. With no wizard among its parents the page handles them itself.
LRESULT CWizardPage::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (IsForwardedToWizard(message)) {
    for (HWND h = ::GetParent(m_hWnd); h; h = ::GetParent(h)) {
      CWnd* wnd = CWnd::FromHandlePermanent(h);
      if (wnd && wnd->IsKindOf(RUNTIME_CLASS(CWizardDlg))) return ::SendMessage(h, message, wParam, lParam);
    }
  }
  return CJXPirv_BeautyDialog::WindowProc(message, wParam, lParam);
}
