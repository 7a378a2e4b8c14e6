#include "gui/dialogs/beauty/CJXPirv_BeautyDialog.h"

IMPLEMENT_DYNAMIC(CJXPirv_BeautyDialog, CJX_BeautyDialog)

CJXPirv_BeautyDialog::CJXPirv_BeautyDialog() : CJX_BeautyDialog() { InitProductColors(); }

CJXPirv_BeautyDialog::CJXPirv_BeautyDialog(UINT templateId, CWnd* pParent, DWORD dialogFlags)
    : CJX_BeautyDialog(templateId, pParent, dialogFlags) {
  InitProductColors();
}

CJXPirv_BeautyDialog::~CJXPirv_BeautyDialog() = default;

void CJXPirv_BeautyDialog::InitProductColors() {
  m_crDiagramFont = 0x000000;
  m_crDiagramGridBackground = 0x321D15;
  m_crDiagramGrid = 0x9B6033;
  m_crDiagramWave = 0x0913FA;
  m_crCaptionFont = 0x75685F;
  m_crCaptionFontInactive = 0xBBBBBB;
  m_nCaptionFontHeight = 17;
}

bool CJXPirv_BeautyDialog::LoadDialogSkin(const char*, bool, const char*, bool) { return false; }
bool CJXPirv_BeautyDialog::ApplyControlFont(const char*, const char*, bool, bool) { return true; }
void CJXPirv_BeautyDialog::ShowSkinMissingMessage(const char*, const char*) {}
