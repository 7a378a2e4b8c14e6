/*
 * Creates dialogs from templates, runs the modal loop and gives CWnd its dialog item helpers. Both
 * Create and DoModal load a template and pass through CreateFrom, which binds the new window to
 * the object so that AfxDlgProc can reach OnInitDialog. DoModal then disables the owner and pumps
 * messages until m_bModalLoop is cleared, usually by EndDialog from OnOK or OnCancel. The result
 * travels in m_nModalResult, and the owner is enabled again before the dialog is destroyed.
 */
#include "platform/mfc/DialogWnd.h"

#include "platform/mfc/DataExchange.h"
#include "platform/mfc/WinApp.h"
#include "platform/ui/DialogTemplate.h"
#include "platform/win/Resources.h"

#include <cstdio>
#include <vector>

namespace {

// RunModalLoop sends this to the dialog with a rising count; a zero answer means there is no more
// idle work.
constexpr UINT kKickIdle = 0x036A;  // WM_KICKIDLE: an idle turn of a modal loop
constexpr WPARAM kDialogBoxFilter = 0;  // MSGF_DIALOGBOX
constexpr UINT kCaretBlink = 0x0118;

// The template named by MAKEINTRESOURCE(id) or "#id".
bool LoadNamedDialogTemplate(LPCTSTR name, DLGTEMPLATE* t) {
  const UINT id = ResourceIdOfName(name);
  if (id == 0) {
    // A name that is really an integer resource cannot be printed as text, so an empty string
    // stands in for it.
    std::fprintf(stderr, "jxstudio: dialog template \"%s\" is unknown\n",
                 name && !IS_INTRESOURCE(name) ? name : "");
    return false;
  }
  std::string why;
  if (!JxLoadDialogTemplate(id, t, &why)) {
    std::fprintf(stderr, "jxstudio: %s\n", why.c_str());
    return false;
  }
  return true;
}

// The PreTranslateMessage chain from the message's window up, as the
// application's own loop runs it.
BOOL PreTranslateInModalLoop(MSG* msg) {
  // With an application object its answer is final; the walk up the parents runs only without one.
  // Windows that have no permanent CWnd are passed over.
  if (CWinApp* app = AfxGetApp()) return app->PreTranslateMessage(msg);
  for (HWND h = msg->hwnd; h; h = ::GetParent(h)) {
    CWnd* w = CWnd::FromHandlePermanent(h);
    if (w && w->PreTranslateMessage(msg)) return TRUE;
  }
  return FALSE;
}

bool RestartsIdle(MSG* msg) {
  if (CWinApp* app = AfxGetApp()) return app->IsIdleMessage(msg);
  // Painting and caret blinking do not count as activity; otherwise a blinking caret alone would
  // start idle work again and again.
  return msg->message != WM_PAINT && msg->message != kCaretBlink;
}

}  // namespace

// ---------------------------------------------------------------- dialog procedure

INT_PTR AfxDlgProc(HWND hWnd, UINT message, WPARAM, LPARAM) {
  if (message == WM_INITDIALOG) {
    CDialog* dlg = DYNAMIC_DOWNCAST(CDialog, CWnd::FromHandlePermanent(hWnd));
    // With no CDialog bound to the window there is nothing to initialise, and TRUE leaves the
    // focus to the dialog manager.
    if (!dlg) return TRUE;
    // Taken before OnInitDialog so that a move made there can be detected. Only left and top are
    // compared later, so a dialog that merely changes its size is still centred.
    RECT before{};
    ::GetWindowRect(hWnd, &before);
    const BOOL give = dlg->OnInitDialog();
    // A dialog window that its initialisation left where its template put it
    // opens centred over its owner (the screen's work area without one); one
    // that placed itself, or that lives inside another window, stays put.
    RECT after{};
    // IsWindow comes first because OnInitDialog may have destroyed the window, and dlg with it.
    if (::IsWindow(hWnd) && !(::GetWindowLongPtr(hWnd, GWL_STYLE) & WS_CHILD) && ::GetWindowRect(hWnd, &after) &&
        after.left == before.left && after.top == before.top)
      dlg->CenterWindow();
    return give;
  }
  return FALSE;
}

// ---------------------------------------------------------------- CDialog

IMPLEMENT_DYNAMIC(CDialog, CWnd)

BEGIN_MESSAGE_MAP(CDialog, CWnd)
  ON_COMMAND(IDOK, OnOK)
  ON_COMMAND(IDCANCEL, OnCancel)
END_MESSAGE_MAP()

CDialog::CDialog() = default;

// The template number also serves as the help ID.
CDialog::CDialog(UINT nIDTemplate, CWnd* pParentWnd)
    : m_nIDHelp(nIDTemplate), m_lpszTemplateName(MAKEINTRESOURCE(nIDTemplate)), m_pParentWnd(pParentWnd) {}

CDialog::CDialog(LPCTSTR lpszTemplateName, CWnd* pParentWnd) : m_pParentWnd(pParentWnd) {
  if (lpszTemplateName && !IS_INTRESOURCE(lpszTemplateName)) {
    // The text is copied and the public pointer aimed at the copy, so the caller's buffer need not
    // outlive the constructor.
    m_templateName = lpszTemplateName;
    m_lpszTemplateName = m_templateName.c_str();
  } else {
    m_lpszTemplateName = lpszTemplateName;
    m_nIDHelp = static_cast<UINT>(reinterpret_cast<ULONG_PTR>(lpszTemplateName));
  }
}

CDialog::~CDialog() = default;

BOOL CDialog::CreateFrom(LPCDLGTEMPLATE t, HWND owner) {
  // The hook must be set before creation: WM_INITDIALOG arrives inside the create call, and
  // AfxDlgProc needs to find this object from the handle by then.
  AfxHookWindowCreate(this);
  HWND h = ::CreateDialogIndirectParam(nullptr, t, owner, &AfxDlgProc, 0);
  AfxUnhookWindowCreate();
  // A window that came and went has already run PostNcDestroy: `this` may be gone.
  return h != nullptr;
}

BOOL CDialog::Create(UINT nIDTemplate, CWnd* pParentWnd) { return Create(MAKEINTRESOURCE(nIDTemplate), pParentWnd); }

BOOL CDialog::Create(LPCTSTR lpszTemplateName, CWnd* pParentWnd) {
  if (m_hWnd) return FALSE;
  // Compares pointers, not text: passing the stored name back keeps the existing copy.
  if (lpszTemplateName != m_lpszTemplateName) {
    if (lpszTemplateName && !IS_INTRESOURCE(lpszTemplateName)) {
      m_templateName = lpszTemplateName;
      m_lpszTemplateName = m_templateName.c_str();
    } else {
      m_lpszTemplateName = lpszTemplateName;
    }
  }
  if (IS_INTRESOURCE(m_lpszTemplateName) && m_nIDHelp == 0)
    m_nIDHelp = static_cast<UINT>(reinterpret_cast<ULONG_PTR>(m_lpszTemplateName));
  DLGTEMPLATE t;
  if (!LoadNamedDialogTemplate(m_lpszTemplateName, &t)) return FALSE;
  // The template is a local, which is enough because it is only needed while the window is being
  // created.
  return CreateIndirect(&t, pParentWnd);
}

BOOL CDialog::CreateIndirect(LPCDLGTEMPLATE lpDialogTemplate, CWnd* pParentWnd) {
  if (m_hWnd || !lpDialogTemplate) return FALSE;
  if (pParentWnd) m_pParentWnd = pParentWnd;
  // A null argument falls back to the main window, not to the parent given to the constructor. A
  // parent whose window is gone gives no owner.
  CWnd* parent = pParentWnd ? pParentWnd : AfxGetMainWnd();
  HWND owner = parent && ::IsWindow(parent->m_hWnd) ? parent->m_hWnd : nullptr;
  return CreateFrom(lpDialogTemplate, owner);
}

HWND CDialog::OwnerForModal() const {
  CWnd* parent = m_pParentWnd ? m_pParentWnd : AfxGetMainWnd();
  HWND h = parent ? parent->m_hWnd : nullptr;
  if (!h || !::IsWindow(h)) return nullptr;
  // Goes up to the top-level window, so that disabling the owner blocks the whole window and not
  // just one child of it.
  return ::GetAncestor(h, GA_ROOT);
}

INT_PTR CDialog::DoModal() {
  if (m_hWnd) return -1;
  DLGTEMPLATE t;
  if (!LoadNamedDialogTemplate(m_lpszTemplateName, &t)) return -1;
  // A modal dialog is a popup, shown when its loop starts (after OnInitDialog).
  if (t.style & WS_CHILD) t.style = (t.style & ~WS_CHILD) | WS_POPUP;
  // Kept hidden until RunModalLoop sees that WS_VISIBLE is missing and shows it.
  t.style &= ~WS_VISIBLE;
  HWND owner = OwnerForModal();
  BOOL enableOwner = FALSE;
  // Only an owner that was enabled is disabled and later enabled again. One already disabled, say
  // by an outer modal dialog, stays disabled when this one ends.
  if (owner && ::IsWindowEnabled(owner)) {
    ::EnableWindow(owner, FALSE);
    enableOwner = TRUE;
  }
  // Set before creation because OnInitDialog may already call EndDialog. That clears m_bModalLoop
  // and stores its result, so the loop below is skipped and the result still returned.
  m_nModalResult = -1;
  m_bModalLoop = TRUE;
  if (CreateFrom(&t, owner) && m_hWnd) {
    if (enableOwner && m_bModalLoop) JxDialogDisabledOwner(m_hWnd, owner);
    if (m_bModalLoop) RunModalLoop();
    // The dialog is hidden without a change of activation or stacking order, ahead of handing
    // control back to the owner.
    if (m_hWnd)
      ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0,
                     SWP_HIDEWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE | SWP_NOZORDER);
  }
  m_bModalLoop = FALSE;
  // The owner comes back before the dialog goes, so the activation returns to it.
  if (enableOwner) ::EnableWindow(owner, TRUE);
  if (owner && m_hWnd && ::GetActiveWindow() == m_hWnd) ::SetActiveWindow(owner);
  if (m_hWnd) DestroyWindow();
  return m_nModalResult;
}

int CDialog::RunModalLoop() {
  // A local copy, since the window may be destroyed during the loop and the tests below still need
  // its handle.
  HWND hWnd = m_hWnd;
  if (!(GetStyle() & WS_VISIBLE)) {
    ShowWindow(SW_SHOWNORMAL);
    UpdateWindow();
  }
  HWND owner = ::GetWindow(hWnd, GW_OWNER);
  BOOL idle = TRUE;
  LONG idleCount = 0;
  MSG msg{};
  while (m_bModalLoop && ::IsWindow(hWnd)) {
    // Idle turns run only while the queue is empty. If the dialog answers nonzero to counts 0 and
    // 1 and zero to 2, it gets three messages, and then GetMessage waits.
    while (idle && !::PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
      // The owner hears of idling once per idle period, at count 0, unless the dialog has
      // DS_NOIDLEMSG.
      if (!(GetStyle() & DS_NOIDLEMSG) && owner && idleCount == 0)
        ::SendMessage(owner, WM_ENTERIDLE, kDialogBoxFilter, reinterpret_cast<LPARAM>(hWnd));
      if (!::SendMessage(hWnd, kKickIdle, kDialogBoxFilter, idleCount++)) idle = FALSE;
      // Either message may have closed the dialog, so this is checked before going on to wait for
      // input.
      if (!::IsWindow(hWnd) || !m_bModalLoop) return m_nModalResult;
    }
    // Handles the waiting messages before returning to idle work.
    do {
      BOOL got = ::GetMessage(&msg, nullptr, 0, 0);
      if (got <= 0) {
        // Quitting ends the dialog; the outer loop must see the quit too.
        ::PostQuitMessage(got == 0 ? static_cast<int>(msg.wParam) : 0);
        m_bModalLoop = FALSE;
        m_nModalResult = -1;
        return -1;
      }
      if (!PreTranslateInModalLoop(&msg)) {
        ::TranslateMessage(&msg);
        ::DispatchMessage(&msg);
      }
      // Checked even when PreTranslateInModalLoop consumed the message, since a key handled there
      // can close the dialog.
      if (!::IsWindow(hWnd) || !ContinueModal()) {
        m_bModalLoop = FALSE;
        return m_nModalResult;
      }
      if (RestartsIdle(&msg)) {
        idle = TRUE;
        // The count restarts at 0, so the owner is told again and idle handlers begin from their
        // first step.
        idleCount = 0;
      }
    } while (::PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE));
  }
  m_bModalLoop = FALSE;
  return m_nModalResult;
}

BOOL CDialog::ContinueModal() { return m_bModalLoop; }

void CDialog::EndModalLoop(int nResult) {
  // The result is stored before the flag is cleared, so it is in place when the loop stops.
  m_nModalResult = nResult;
  if (m_bModalLoop) {
    m_bModalLoop = FALSE;
    PostMessage(WM_NULL);  // wakes the loop if it waits
  }
}

void CDialog::EndDialog(int nResult) {
  // The loop is stopped first; DoModal destroys the window later, once its own code has control
  // again.
  if (m_bModalLoop) EndModalLoop(nResult);
  if (m_hWnd) ::EndDialog(m_hWnd, nResult);
}

BOOL CDialog::OnInitDialog() {
  // An override should call this base version, or the controls do not receive the members' values.
  UpdateData(FALSE);
  return TRUE;
}

void CDialog::OnOK() {
  // A failed exchange returns early, which leaves the dialog open for the user to correct the
  // value.
  if (!UpdateData(TRUE)) return;
  EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

void CDialog::NextDlgCtrl() const { ::SendMessage(m_hWnd, WM_NEXTDLGCTL, 0, 0); }
void CDialog::PrevDlgCtrl() const { ::SendMessage(m_hWnd, WM_NEXTDLGCTL, 1, 0); }
// The final 1 tells the dialog that wParam is a control handle; with 0, as in the two members
// above, it is a direction. A null or windowless control is ignored.
void CDialog::GotoDlgCtrl(CWnd* pWndCtrl) {
  if (pWndCtrl && pWndCtrl->m_hWnd)
    ::SendMessage(m_hWnd, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(pWndCtrl->m_hWnd), 1);
}
void CDialog::SetDefID(UINT nID) { ::SendMessage(m_hWnd, DM_SETDEFID, nID, 0); }
DWORD CDialog::GetDefID() const { return static_cast<DWORD>(::SendMessage(m_hWnd, DM_GETDEFID, 0, 0)); }
void CDialog::MapDialogRect(LPRECT lpRect) const { ::MapDialogRect(m_hWnd, lpRect); }

BOOL CDialog::PreTranslateMessage(MSG* pMsg) {
  if (!m_hWnd || !pMsg) return FALSE;
  bool input = (pMsg->message >= WM_KEYFIRST && pMsg->message <= WM_KEYLAST) ||
               (pMsg->message >= WM_MOUSEFIRST && pMsg->message <= WM_MOUSELAST);
  // Other messages are left to normal dispatch. For keys and mouse input, TRUE means the dialog
  // manager has already handled the message, so it must not be dispatched again.
  if (!input) return FALSE;
  return ::IsDialogMessage(m_hWnd, pMsg);
}

// ---------------------------------------------------------------- CWnd item helpers

void CWnd::SetDlgItemText(int nID, LPCTSTR lpszString) { ::SetDlgItemText(m_hWnd, nID, lpszString); }

int CWnd::GetDlgItemText(int nID, CString& rString) const {
  HWND item = ::GetDlgItem(m_hWnd, nID);
  if (!item) {
    rString.Empty();
    return 0;
  }
  int n = ::GetWindowTextLength(item);
  // One extra byte holds the terminator: a text of 5 needs 6. The result is cut at the first
  // terminator, so it may be shorter than n.
  std::vector<char> buf(static_cast<size_t>(n) + 1, '\0');
  ::GetWindowText(item, buf.data(), n + 1);
  rString = buf.data();
  return rString.GetLength();
}

int CWnd::GetDlgItemText(int nID, LPTSTR lpStr, int nMaxCount) const {
  return static_cast<int>(::GetDlgItemText(m_hWnd, nID, lpStr, nMaxCount));
}

void CWnd::SetDlgItemInt(int nID, UINT nValue, BOOL bSigned) { ::SetDlgItemInt(m_hWnd, nID, nValue, bSigned); }

// Pass lpTrans to tell a real 0 from text that is not a number, as both return 0.
UINT CWnd::GetDlgItemInt(int nID, BOOL* lpTrans, BOOL bSigned) const {
  return ::GetDlgItemInt(m_hWnd, nID, lpTrans, bSigned);
}

LRESULT CWnd::SendDlgItemMessage(int nID, UINT message, WPARAM wParam, LPARAM lParam) const {
  return ::SendDlgItemMessage(m_hWnd, nID, message, wParam, lParam);
}

void CWnd::CheckDlgButton(int nIDButton, UINT nCheck) { ::CheckDlgButton(m_hWnd, nIDButton, nCheck); }
UINT CWnd::IsDlgButtonChecked(int nIDButton) const { return ::IsDlgButtonChecked(m_hWnd, nIDButton); }

void CWnd::CheckRadioButton(int nIDFirstButton, int nIDLastButton, int nIDCheckButton) {
  ::CheckRadioButton(m_hWnd, nIDFirstButton, nIDLastButton, nIDCheckButton);
}

// Tries the IDs in ascending order and skips those with no control. For 1001 to 1003 with 1002
// checked it returns 1002; with none checked, or a first ID above the last, it returns 0.
int CWnd::GetCheckedRadioButton(int nIDFirstButton, int nIDLastButton) const {
  for (int id = nIDFirstButton; id <= nIDLastButton; ++id)
    if (HWND b = ::GetDlgItem(m_hWnd, id); b && ::SendMessage(b, BM_GETCHECK, 0, 0) == BST_CHECKED) return id;
  return 0;
}

CWnd* CWnd::GetNextDlgTabItem(CWnd* pWndCtl, BOOL bPrevious) const {
  return FromHandle(::GetNextDlgTabItem(m_hWnd, pWndCtl ? pWndCtl->m_hWnd : nullptr, bPrevious));
}
