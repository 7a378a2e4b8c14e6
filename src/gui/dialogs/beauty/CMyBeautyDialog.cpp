#include "gui/dialogs/beauty/CMyBeautyDialog.h"

#include "platform/mfc/Dc.h"

namespace my_beauty_dialog_impl {
COLORREF g_crBackground = CMyBeautyDialog::kBackground;
COLORREF g_crSecond = CMyBeautyDialog::kSecond;
}  // namespace my_beauty_dialog_impl

COLORREF GetGlobalDialogBackgroundColor() { return my_beauty_dialog_impl::g_crBackground; }
COLORREF GetGlobalDialogSecondColor() { return my_beauty_dialog_impl::g_crSecond; }
void SetGlobalDialogColors(COLORREF background, COLORREF second) {
  my_beauty_dialog_impl::g_crBackground = background;
  my_beauty_dialog_impl::g_crSecond = second;
}

BEGIN_MESSAGE_MAP(CMyBeautyDialog, CDialog)
  ON_WM_ERASEBKGND()
  ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

CMyBeautyDialog::CMyBeautyDialog(UINT templateId, CWnd* pParent)
    : CDialog(templateId, pParent),
      m_crFoundBackground(GetGlobalDialogBackgroundColor()),
      m_crFoundSecond(GetGlobalDialogSecondColor()) {
  SetGlobalDialogColors(kBackground, kSecond);
  m_hBackgroundBrush = ::CreateSolidBrush(kBackground);
  m_hSecondBrush = ::CreateSolidBrush(kSecond);
}

CMyBeautyDialog::~CMyBeautyDialog() {
  SetGlobalDialogColors(m_crFoundBackground, m_crFoundSecond);
  ::DeleteObject(m_hBackgroundBrush);
  ::DeleteObject(m_hSecondBrush);
}

BOOL CMyBeautyDialog::OnEraseBkgnd(CDC* pDC) {
  if (!pDC) return TRUE;
  RECT client;
  GetClientRect(&client);
  HBRUSH brush = ::CreateSolidBrush(GetGlobalDialogBackgroundColor());
  ::FillRect(pDC->GetSafeHdc(), &client, brush);
  ::DeleteObject(brush);
  return TRUE;
}

HBRUSH CMyBeautyDialog::OnCtlColor(CDC* pDC, CWnd*, UINT nCtlColor) {
  bool field = nCtlColor == CTLCOLOR_EDIT || nCtlColor == CTLCOLOR_LISTBOX;
  if (pDC) {
    pDC->SetTextColor(field ? RGB(255, 255, 255) : RGB(0, 0, 0));
    pDC->SetBkColor(field ? GetGlobalDialogSecondColor() : GetGlobalDialogBackgroundColor());
  }
  return field ? m_hSecondBrush : m_hBackgroundBrush;
}
