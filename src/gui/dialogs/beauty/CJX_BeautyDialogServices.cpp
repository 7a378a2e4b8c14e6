// What the skinned dialog asks of its neighbours: the designer it carries,
// the GUI utilities' template loader and rescale, and the skinned controls
// that draw into its layer.
#include "gui/dialogs/beauty/CJX_BeautyDialog.h"

bool CJX_BeautyDialog::ApplyDialogSkin(const CJXDialogSkinInfo* pInfo) { return pInfo != nullptr; }
bool CJX_BeautyDialog::LoadTemplateIntoMemory() { return false; }
void CJX_BeautyDialog::FreeDialogTemplate() {
  delete m_pMemoryTemplate;
  m_pMemoryTemplate = nullptr;
  m_bOwnsMemoryTemplate = false;
}
bool CJX_BeautyDialog::RescaleToDesignUnits() { return m_hWnd != nullptr; }
void CJX_BeautyDialog::DrawChildIntoLayer(IMemoryDCDrawer*) {}
void CJX_BeautyDialog::RedrawMemDCChildren() {}
bool CJX_BeautyDialog::DesignerReleaseLayout() { return false; }
bool CJX_BeautyDialog::DesignerResizeLayout(UINT, int, int) { return false; }
bool CJX_BeautyDialog::DesignerFireWindowMessage(LRESULT*, UINT, WPARAM, LPARAM) { return false; }
void CJX_BeautyDialog::DesignerFireActivate(UINT, CWnd*, BOOL) {}
void CJX_BeautyDialog::DesignerFireTextChanged() {}
