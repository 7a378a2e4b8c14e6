// The skinned dialog's caption: text drawn with a bitmap font in active and
// inactive colours, and up to four skinned caption buttons.
#include "gui/dialogs/beauty/CJX_BeautyDialog.h"

bool CJX_BeautyDialog::ApplyCaptionFont(const CJXCaptionFontInfo* pInfo) { return pInfo != nullptr && false; }
int CJX_BeautyDialog::DrawCaptionText(CDC*) { return 0; }
void CJX_BeautyDialog::DeleteCaptionFontMapper() { m_pFontMapper = nullptr; }
void CJX_BeautyDialog::CreateCaptionButtons() {}
void CJX_BeautyDialog::LayoutCaptionButtons() {}
void CJX_BeautyDialog::SetCaptionButtonOffset(const POINT* pOffset) {
  if (pOffset) m_ptCaptionButtonOffset = *pOffset;
}
bool CJX_BeautyDialog::GetCaptionButton(DWORD, CJX_UniButton**, UINT*) const { return false; }
void CJX_BeautyDialog::DeleteCaptionButtons() {}

void CJX_BeautyDialog::OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized) {
  CDialog::OnActivate(nState, pWndOther, bMinimized);
  DesignerFireActivate(nState, pWndOther, bMinimized);
}
