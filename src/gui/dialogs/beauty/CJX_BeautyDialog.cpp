#include "gui/dialogs/beauty/CJX_BeautyDialog.h"

IMPLEMENT_DYNAMIC(CJX_BeautyDialog, CDialog)

BEGIN_MESSAGE_MAP(CJX_BeautyDialog, CDialog)
END_MESSAGE_MAP()

CJX_BeautyDialog::CJX_BeautyDialog() : CDialog() { InitMembers(0, nullptr, 0); }

CJX_BeautyDialog::CJX_BeautyDialog(UINT templateId, CWnd* pParent, DWORD dialogFlags)
    : CDialog(templateId, pParent) {
  InitMembers(templateId, pParent, dialogFlags);
}

CJX_BeautyDialog::~CJX_BeautyDialog() = default;

void CJX_BeautyDialog::InitMembers(UINT templateId, CWnd* pParent, DWORD dialogFlags) {
  m_nTemplateId = templateId;
  m_pParentAtConstruction = pParent;
  m_dwDialogFlags = dialogFlags;
}

BOOL CJX_BeautyDialog::Create(UINT templateId, CWnd* pParent) {
  m_nTemplateId = templateId;
  return CDialog::Create(templateId, pParent);
}

BOOL CJX_BeautyDialog::OnInitDialog() { return CDialog::OnInitDialog(); }
bool CJX_BeautyDialog::LoadTemplateIntoMemory() { return false; }
void CJX_BeautyDialog::FreeDialogTemplate() {}
bool CJX_BeautyDialog::ApplyDialogSkin(const CJXDialogSkinInfo* pInfo) { return pInfo != nullptr; }
bool CJX_BeautyDialog::ApplyDialogInit(DWORD skinFlags, COLORREF, CJX_DIB*, const RECT*) {
  m_dwSkinFlags = skinFlags;
  return true;
}
DWORD CJX_BeautyDialog::ModifySkinFlags(DWORD mask, bool clear) {
  DWORD old = m_dwSkinFlags & mask;
  m_dwSkinFlags = clear ? (m_dwSkinFlags & ~mask) : (m_dwSkinFlags | mask);
  return old;
}
bool CJX_BeautyDialog::AddCreatedControl(CObject* pControl) { return pControl != nullptr; }
void CJX_BeautyDialog::AddAnchorItem(const CJXAnchorItem& item) { m_AnchorItems.push_back(item); }
void CJX_BeautyDialog::LayoutAnchoredChildren(int, int) {}
int CJX_BeautyDialog::HandleSkinLoadResult(bool ok, int, const char*, const char*) { return ok ? 1 : 0; }
bool CJX_BeautyDialog::IsResizable() { return false; }
int CJX_BeautyDialog::DrawCaptionText(CDC*) { return 0; }
bool CJX_BeautyDialog::HandleKey(UINT) { return false; }
bool CJX_BeautyDialog::OnControlKey(int) { return false; }
void CJX_BeautyDialog::SetGenericBlitParams(const void*) {}
COLORREF CJX_BeautyDialog::SetBackgroundColor(COLORREF colour) {
  COLORREF old = m_crBackground;
  m_crBackground = colour;
  return old;
}
void CJX_BeautyDialog::SetBackgroundDib(CJX_DIB*, const RECT*) {}
bool CJX_BeautyDialog::PaintBackground(CDC* pDC, const RECT&) { return pDC != nullptr; }
void CJX_BeautyDialog::EraseBackgroundRect(CDC*, const RECT&, const RECT*, const POINT*, bool) {}
void CJX_BeautyDialog::RebuildCachedBackground(CDC*, const RECT&) {}
void CJX_BeautyDialog::DeleteCachedBackground() {}
void CJX_BeautyDialog::DrawChildIntoLayer(IMemoryDCDrawer*) {}
void CJX_BeautyDialog::RedrawBackgroundBehind(CObject*) {}
bool CJX_BeautyDialog::IsMemDCDrawingOn() const { return (m_dwSkinFlags & JXBDLG_FLG_USE_CONTROL_BLITTING) != 0; }
BOOL CJX_BeautyDialog::SetWindowPosByClient(const CWnd* pInsertAfter, int x, int y, int cx, int cy, UINT swpFlags) {
  return SetWindowPos(pInsertAfter, x, y, cx, cy, swpFlags);
}
void CJX_BeautyDialog::GetClientScreenRect(LPRECT pRect) const { GetWindowRect(pRect); }
bool CJX_BeautyDialog::SetRegionDib(CJX_DIB* pBitmap, const void*) { return pBitmap != nullptr; }
bool CJX_BeautyDialog::SetRegionCorners(SIZE size) {
  m_RoundCorners = size;
  return true;
}
void CJX_BeautyDialog::UpdateWindowShape() {}
void CJX_BeautyDialog::UpdateNonClientRegion() {}
void CJX_BeautyDialog::StripDialogFrame() {}
void CJX_BeautyDialog::SaveOriginalStyles() {}
DWORD CJX_BeautyDialog::GetOriginalStyle(bool extended) const { return extended ? m_dwSavedExStyle : m_dwSavedStyle; }
void CJX_BeautyDialog::SetCaptionBarHeight(int height) { m_nCaptionBarHeight = height; }
bool CJX_BeautyDialog::ApplyCaptionFont(const CJXCaptionFontInfo* pInfo) { return pInfo != nullptr; }
void CJX_BeautyDialog::CreateCaptionButtons() {}
void CJX_BeautyDialog::LayoutCaptionButtons() {}
void CJX_BeautyDialog::SetCaptionButtonOffset(const POINT* pOffset) {
  if (pOffset) m_ptCaptionButtonOffset = *pOffset;
}
bool CJX_BeautyDialog::GetCaptionButton(DWORD, CJX_UniButton**, UINT*) const { return false; }
void CJX_BeautyDialog::ReleaseSkinGdiObjects() {}
void CJX_BeautyDialog::DeleteCreatedControls() {}
void CJX_BeautyDialog::FreeAllocatedObjects() {}
void CJX_BeautyDialog::DeleteCaptionButtons() {}
BOOL CJX_BeautyDialog::PreTranslateMessage(MSG* pMsg) { return CDialog::PreTranslateMessage(pMsg); }
LRESULT CJX_BeautyDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  return CDialog::WindowProc(message, wParam, lParam);
}
bool CJX_BeautyDialog::UpdateSkinForSize(UINT, int, int) { return false; }
void CJX_BeautyDialog::OnDestroy() { CDialog::OnDestroy(); }
HBRUSH CJX_BeautyDialog::CtlColor(CDC*, UINT) { return nullptr; }
BOOL CJX_BeautyDialog::OnEraseBkgnd(CDC* pDC) { return CDialog::OnEraseBkgnd(pDC); }
void CJX_BeautyDialog::OnLButtonDown(UINT nFlags, CPoint point) { CDialog::OnLButtonDown(nFlags, point); }
BOOL CJX_BeautyDialog::OnMouseWheel(UINT nFlags, short zDelta, CPoint pt) {
  return CDialog::OnMouseWheel(nFlags, zDelta, pt);
}
void CJX_BeautyDialog::OnNcPaint() { CDialog::OnNcPaint(); }
LRESULT CJX_BeautyDialog::OnNcHitTest(CPoint point) { return CDialog::OnNcHitTest(point); }
void CJX_BeautyDialog::OnSize(UINT nType, int cx, int cy) { CDialog::OnSize(nType, cx, cy); }
void CJX_BeautyDialog::OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized) {
  CDialog::OnActivate(nState, pWndOther, bMinimized);
}
void CJX_BeautyDialog::OnGetMinMaxInfo(MINMAXINFO* lpMMI) { CDialog::OnGetMinMaxInfo(lpMMI); }
LRESULT CJX_BeautyDialog::OnSetText(WPARAM, LPARAM) { return Default(); }
void CJX_BeautyDialog::OnMeasureItem(int nIDCtl, LPMEASUREITEMSTRUCT lpMeasureItemStruct) {
  CDialog::OnMeasureItem(nIDCtl, lpMeasureItemStruct);
}
LRESULT CJX_BeautyDialog::OnCommandHelp(WPARAM, LPARAM) { return 0; }
