/*
 * Passes one text through an edit control: OnInitDialog puts m_strIntroText into the edit and OnOK
 * writes the edit's text back. The caller fills the member before DoModal and reads it after IDOK.
 */
#include "wizards/stylewizard/CIntroEditDlg.h"

BEGIN_MESSAGE_MAP(CIntroEditDlg, CJXPirv_BeautyDialog)
ON_BN_CLICKED(CIntroEditDlg::kDeleteTextId, OnDeleteText)
END_MESSAGE_MAP()

CIntroEditDlg::CIntroEditDlg(CWnd* parent) : CJXPirv_BeautyDialog(IDD, parent) {}

CIntroEditDlg::~CIntroEditDlg() = default;

bool CIntroEditDlg::LoadSkin() {
  m_Edit.SubclassDlgItem(kEditId, this);
  AddControlEntry("IDC_VSW_INTRO_TEXT_EDIT", kEditId, &m_Edit, nullptr);
  AddControlEntry("IDC_VSW_DELETE_TEXT", kDeleteTextId, nullptr, nullptr);
  AddControlEntry("IDOK", IDOK, nullptr, nullptr);
  AddControlEntry("IDCANCEL", IDCANCEL, nullptr, nullptr);
  AddControlEntry("IDC_TITLE_CAPTION", 5831, nullptr, nullptr);
  if (!LoadDialogSkin("CIntroEditDlg.ini", false, "Bitmaps/jxgui.4.0/")) return false;
  return ApplyControlFont("IDC_TITLE_CAPTION", "jxgui4_0_caption", false, true);
}

BOOL CIntroEditDlg::OnInitDialog() {
  CJXPirv_BeautyDialog::OnInitDialog();
  if (LoadSkin() && m_Edit.GetSafeHwnd()) m_Edit.SetText(m_strIntroText.c_str());
  return TRUE;
}

void CIntroEditDlg::OnOK() {
  UpdateData(TRUE);
  m_strIntroText = m_Edit.GetSafeHwnd() ? m_Edit.GetTextString() : std::string();
  EndDialog(IDOK);
}

// Clears the edit alone. The member keeps the earlier text until OnOK, so leaving by Cancel after
// this loses nothing.
void CIntroEditDlg::OnDeleteText() {
  if (m_Edit.GetSafeHwnd()) m_Edit.SetText("");
}
