// What the skinned dialog asks of its neighbours: the designer it carries,
// the GUI utilities' template loader and rescale, and the skinned controls
// that draw into its layer.
#include "gui/controls/button/IMemoryDCDrawer.h"
#include "gui/dialogs/base/GuiDialogTemplates.h"
#include "gui/dialogs/beauty/CJX_BeautyDialog.h"
#include "gui/dialogs/layers/CJXDCLayer.h"
#include "gui/dialogs/templates/CJXDialogSkinInfo.h"

bool CJX_BeautyDialog::ApplyDialogSkin(const CJXDialogSkinInfo* pInfo) {
  if (!pInfo) return false;
  const DWORD options = pInfo->dwOptions;
  if (options & JXBDLG_OPT_PREINITGENERIC) SetGenericBlitParams(&pInfo->bpGeneric);
  if (options & JXBDLG_OPT_INIT) ApplyDialogInit(pInfo->dwSkinFlags, pInfo->crBackground);
  if (options & JXBDLG_OPT_MOVEWINDOW) {
    const RECT& r = pInfo->rcWindow;
    SetWindowPosByClient(nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                         SWP_NOMOVE | SWP_NOACTIVATE | SWP_NOZORDER);
  }
  if (options & JXBDLG_OPT_CAPTIONBARHEIGHT) SetCaptionBarHeight(pInfo->nCaptionBarHeight);
  if (options & JXBDLG_OPT_CAPTIONFONT) ApplyCaptionFont(&pInfo->captionFont);
  if (options & JXBDLG_OPT_BACKGROUNDDIB) SetBackgroundDib(pInfo->pBackgroundDib, &pInfo->rcBackgroundSource);
  if (options & JXBDLG_OPT_REGIONDIB) SetRegionDib(pInfo->pRegionDib, &pInfo->bpRegion);
  if (options & JXBDLG_OPT_REGIONCORNERS) SetRegionCorners(pInfo->sizeRegionCorners);
  if (options & JXBDLG_OPT_REGIONPOINTS) SetRegionPoints(pInfo->regionPoints);
  return true;
}
bool CJX_BeautyDialog::LoadTemplateIntoMemory() {
  FreeDialogTemplate();
  auto* loaded = new DLGTEMPLATE();
  if (!LoadDialogTemplateWithFont(m_nTemplateId, *loaded)) {
    delete loaded;
    return false;
  }
  m_pMemoryTemplate = loaded;
  m_bOwnsMemoryTemplate = true;
  return true;
}
void CJX_BeautyDialog::FreeDialogTemplate() {
  delete m_pMemoryTemplate;
  m_pMemoryTemplate = nullptr;
  m_bOwnsMemoryTemplate = false;
}
bool CJX_BeautyDialog::RescaleToDesignUnits() { return RescaleDialogToDesignUnits(this); }
void CJX_BeautyDialog::DrawChildIntoLayer(IMemoryDCDrawer* pChild) {
  if (!IsMemDCDrawingOn() || !pChild || !m_hWnd) return;
  pChild->DrawToLayer();
  auto* window = dynamic_cast<CWnd*>(pChild);
  if (!window || !window->m_hWnd || !window->IsWindowVisible()) return;
  CJXDCLayer* childLayer = pChild->GetLayer();
  const RECT* area = childLayer ? childLayer->GetRect() : nullptr;
  HDC dialogDC = m_pDialogLayer ? m_pDialogLayer->GetDC() : nullptr;
  if (area && dialogDC && childLayer->GetDC()) {
    RECT place;
    window->GetWindowRect(&place);
    ScreenToClient(&place);
    ::BitBlt(dialogDC, place.left, place.top, area->right, area->bottom, childLayer->GetDC(), 0, 0, SRCCOPY);
  }
  window->RedrawWindow(nullptr, nullptr, RDW_UPDATENOW | RDW_ERASE | RDW_INVALIDATE);
}

void CJX_BeautyDialog::RedrawMemDCChildren() {
  for (const DesignerControlInfo& record : m_Controls) {
    if (!record.control || !dynamic_cast<IMemoryDCDrawer*>(record.control)) continue;
    if (record.control->m_hWnd && record.control->IsWindowVisible())
      record.control->RedrawWindow(nullptr, nullptr, RDW_UPDATENOW | RDW_ERASE | RDW_INVALIDATE);
  }
}
bool CJX_BeautyDialog::DesignerReleaseLayout() { return ReleaseLayout(); }

bool CJX_BeautyDialog::DesignerResizeLayout(UINT type, int cx, int cy) { return ResizeLayout(type, cx, cy); }

bool CJX_BeautyDialog::DesignerFireWindowMessage(LRESULT* pResult, UINT message, WPARAM wParam, LPARAM lParam) {
  CJX_Sender sender(this, 0);
  return FireWindowMessage(&sender, pResult, message, wParam, lParam);
}

void CJX_BeautyDialog::DesignerFireActivate(UINT state, CWnd* pOther, BOOL minimized) {
  CJX_Sender sender(this, 0);
  FireActivate(&sender, this, state, pOther, minimized);
}

void CJX_BeautyDialog::DesignerFireTextChanged() {
  CJX_Sender sender(this, 0);
  FireTextChanged(&sender, this);
}
