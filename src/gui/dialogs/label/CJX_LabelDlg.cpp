#include "gui/dialogs/label/CJX_LabelDlg.h"

#include <vector>

IMPLEMENT_DYNAMIC(CJX_LabelDlg, CDialog)

BEGIN_MESSAGE_MAP(CJX_LabelDlg, CDialog)
ON_WM_CREATE()
ON_WM_DESTROY()
ON_WM_SIZE()
ON_CONTROL(EN_KILLFOCUS, CJX_LabelDlg::kEditId, OnEditKillFocus)
END_MESSAGE_MAP()

CJX_LabelDlg::CJX_LabelDlg() = default;

CJX_LabelDlg::~CJX_LabelDlg() = default;

BOOL CJX_LabelDlg::Create(CWnd* pTarget, const char* text, const RECT& rect, CWnd* pParent, DWORD dwStyle,
                          DWORD dwExStyle) {
  m_pTarget = pTarget;
  m_strText = text ? text : "";
  // The program has no icon resource of its own to give the class.
  LPCTSTR cls = AfxRegisterWndClass(CS_HREDRAW | CS_VREDRAW, ::LoadCursor(nullptr, IDC_ARROW),
                                    static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)), nullptr);
  CWnd::CreateEx(dwExStyle, cls, "", dwStyle, rect, pParent, static_cast<UINT>(-1));
  return m_hWnd != nullptr;
}

const std::string& CJX_LabelDlg::GetText() {
  if (m_edit.GetSafeHwnd()) {
    const int length = ::GetWindowTextLength(m_edit.GetSafeHwnd());
    std::vector<char> buffer(static_cast<size_t>(length) + 1, '\0');
    ::GetWindowText(m_edit.GetSafeHwnd(), buffer.data(), length + 1);
    m_strText = buffer.data();
  }
  return m_strText;
}

void CJX_LabelDlg::Close(bool cancel) {
  // Destroying takes the focus from the field, which asks to close again.
  if ((m_dwState & kDestroyed) || m_bClosing) return;
  if (cancel) m_dwState |= kCancelled;
  GetText();
  m_bClosing = true;
  DestroyWindow();
}

BOOL CJX_LabelDlg::PreTranslateMessage(MSG* pMsg) {
  if (pMsg && pMsg->message == WM_KEYDOWN && (pMsg->wParam == VK_RETURN || pMsg->wParam == VK_ESCAPE)) {
    Close(pMsg->wParam == VK_ESCAPE);
    return TRUE;
  }
  return CDialog::PreTranslateMessage(pMsg);
}

LRESULT CJX_LabelDlg::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // A plain window, not one of the dialog manager's.
  return CWnd::DefWindowProc(message, wParam, lParam);
}

int CJX_LabelDlg::OnCreate(LPCREATESTRUCT lpCreateStruct) {
  const int result = CWnd::OnCreate(lpCreateStruct);
  if (result != 0) return result;
  RECT client{0, 0, lpCreateStruct->cx, lpCreateStruct->cy};
  CreateEdit(client);
  return 0;  // also when the field could not be made
}

BOOL CJX_LabelDlg::CreateEdit(const RECT& rect) {
  if (!m_edit.Create(kEditStyle, rect, this, kEditId)) return FALSE;
  m_edit.SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(::GetStockObject(DEFAULT_GUI_FONT)), FALSE);
  ::SetWindowText(m_edit.GetSafeHwnd(), m_strText.c_str());
  ::SetFocus(m_edit.GetSafeHwnd());
  return TRUE;
}

void CJX_LabelDlg::OnDestroy() {
  m_dwState |= kDestroyed;
  CWnd::OnDestroy();
}

void CJX_LabelDlg::OnSize(UINT nType, int cx, int cy) {
  CWnd::OnSize(nType, cx, cy);
  if (m_edit.GetSafeHwnd())
    ::SetWindowPos(m_edit.GetSafeHwnd(), nullptr, 0, 0, cx, cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CJX_LabelDlg::OnEditKillFocus() { OnOK(); }

void CJX_LabelDlg::PostNcDestroy() {
  CDialog::PostNcDestroy();
  CJX_Sender sender(this, 0);
  BroadcastToAll<CJX_LabelDlgListener>(m_dwBusy, kGuardAll, CJX_LabelDlgListener::kClosed,
                                       [&](CJX_LabelDlgListener* l) { l->OnLabelDialogClosed(&sender); });
  delete this;
}
