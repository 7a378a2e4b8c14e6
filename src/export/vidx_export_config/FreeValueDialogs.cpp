/*
 * Seeds a modal dialog from the caller's variable, checks the typed text on OK and writes the
 * result back when the dialog ends with IDOK. Frame rate and aspect ratio share one flow in the
 * base class, which calls the virtual Parse, IsInvalid, Correct and Format, so the derived class
 * swaps the value rules and keeps the steps. The picture size dialog corrects one edit at a time
 * and then checks the ratio of both. The sample rate dialog repeats the select, correct, accept
 * sequence with integers on a plain CDialog without a skin.
 */
#include "export/vidx_export_config/FreeValueDialogs.h"

#include <cctype>
#include <string>

#include "export/vidx_export_config/ExportValueLists.h"
#include "platform/mfc/Controls.h"
#include "platform/ui/Controls.h"

namespace {

constexpr const char* kSkinFolder = "Bitmaps/jxgui.4.0/";
constexpr int kCaptionId = 5831;

std::string EditText(const CWnd* dialog, int id) {
  CString text;
  dialog->GetDlgItemText(id, text);
  return static_cast<const char*>(text);
}

// Takes the focus before selecting, so that the next keystroke replaces the rejected text; 0 to -1
// is the Windows range for the whole text.
void SelectAll(CWnd* dialog, int id) {
  CWnd* edit = dialog->GetDlgItem(id);
  if (!edit) return;
  edit->SetFocus();
  edit->SendMessage(EM_SETSEL, 0, -1);
  edit->SendMessage(EM_SCROLLCARET, 0, 0);
}

// The skin and the caption font; false when either fails (the dialog then
// opens as it is).
struct SkinName {
  const char* name;
  int id;
  CWnd* control;
};

// The names are registered before the skin is loaded and the font applied, as both calls come
// after them. A failed skin skips the font through the &&.
bool Skin(CJXPirv_BeautyDialog* dialog, const char* file, std::initializer_list<SkinName> names) {
  for (const SkinName& entry : names) dialog->AddControlEntry(entry.name, entry.id, entry.control, nullptr);
  dialog->AddControlEntry("IDOK", IDOK, nullptr, nullptr);
  dialog->AddControlEntry("IDCANCEL", IDCANCEL, nullptr, nullptr);
  dialog->AddControlEntry("IDC_TITLE_CAPTION", kCaptionId, nullptr, nullptr);
  return dialog->LoadDialogSkin(file, false, kSkinFolder) &&
         dialog->ApplyControlFont("IDC_TITLE_CAPTION", "jxgui4_0_caption", false, true);
}

}  // namespace

// ---------------------------------------------------------------- frame rate

bool CExportQuickConfFrameRateDlg::s_Retry = false;

IMPLEMENT_DYNAMIC(CExportQuickConfFrameRateDlg, CJXPirv_BeautyDialog)
BEGIN_MESSAGE_MAP(CExportQuickConfFrameRateDlg, CJXPirv_BeautyDialog)
END_MESSAGE_MAP()

CExportQuickConfFrameRateDlg::CExportQuickConfFrameRateDlg(CWnd* parent, UINT templateId)
    : CJXPirv_BeautyDialog(templateId, parent) {}

// A null pointer leaves m_Value as it was. Cancel leaves the caller's variable untouched, whatever
// was typed.
INT_PTR CExportQuickConfFrameRateDlg::Run(double* value) {
  if (value) m_Value = *value;
  const INT_PTR result = DoModal();
  if (result == IDOK && value) *value = m_Value;
  return result;
}

BOOL CExportQuickConfFrameRateDlg::OnInitDialog() {
  CJXPirv_BeautyDialog::OnInitDialog();
  if (!Skin(this, SkinFile(), {{"IDC_QUICKCONF_VALUE", kEditId, &m_Edit}, {"IDC_QUICKCONF_UNIT", 5248, nullptr}})) return TRUE;
  CenterWindow();
  ShowValue();
  return TRUE;
}

void CExportQuickConfFrameRateDlg::ShowValue() { SetDlgItemText(kEditId, Format(m_Value).c_str()); }

double CExportQuickConfFrameRateDlg::Parse(const char* text) const { return ParseFrameRate(text); }
bool CExportQuickConfFrameRateDlg::IsInvalid(double value) const { return IsInvalidFrameRate(value); }
void CExportQuickConfFrameRateDlg::Correct(double* value) const { CorrectFrameRate(value); }
std::string CExportQuickConfFrameRateDlg::Format(double value) const { return FormatFrameRate(value); }

// An empty or malformed text parses to -1 and so fails the range check like any wrong number.
// Typing 120 as a frame rate is above 100: the first OK selects the text, the second shows the
// corrected value, and a third OK parses that text again and closes.
void CExportQuickConfFrameRateDlg::OnOK() {
  const double value = Parse(EditText(this, kEditId).c_str());
  if (!IsInvalid(value)) {
    m_Value = value;
    CJXPirv_BeautyDialog::OnOK();
    return;
  }
  // The reference comes from a virtual method, so the aspect ratio dialog reads and sets its own
  // static flag here and not the frame rate one.
  bool& retry = Retry();
  if (!retry) {
    SelectAll(this, kEditId);
    retry = true;
    return;
  }
  m_Value = value;
  Correct(&m_Value);
  ShowValue();
  retry = false;
}

// ---------------------------------------------------------------- aspect ratio

bool CExportQuickConfAspectRatioDlg::s_Retry = false;

IMPLEMENT_DYNAMIC(CExportQuickConfAspectRatioDlg, CExportQuickConfFrameRateDlg)

CExportQuickConfAspectRatioDlg::CExportQuickConfAspectRatioDlg(CWnd* parent)
    : CExportQuickConfFrameRateDlg(parent, IDD) {}

double CExportQuickConfAspectRatioDlg::Parse(const char* text) const { return ParseAspectRatio(text); }
bool CExportQuickConfAspectRatioDlg::IsInvalid(double value) const { return IsInvalidAspectRatio(value); }
void CExportQuickConfAspectRatioDlg::Correct(double* value) const { CorrectAspectRatio(value); }
std::string CExportQuickConfAspectRatioDlg::Format(double value) const { return FormatAspectRatio(value); }

// ---------------------------------------------------------------- picture size

IMPLEMENT_DYNAMIC(CExportQuickConfResDlg, CJXPirv_BeautyDialog)
BEGIN_MESSAGE_MAP(CExportQuickConfResDlg, CJXPirv_BeautyDialog)
END_MESSAGE_MAP()

CExportQuickConfResDlg::CExportQuickConfResDlg(CWnd* parent) : CJXPirv_BeautyDialog(IDD, parent) {}

INT_PTR CExportQuickConfResDlg::Run(int* width, int* height) {
  // The given size is kept apart from the working size, because OnOK falls back to it when the
  // typed pair has an impossible shape.
  if (width) m_Width = m_GivenWidth = *width;
  if (height) m_Height = m_GivenHeight = *height;
  const INT_PTR result = DoModal();
  if (result == IDOK) {
    if (width) *width = m_Width;
    if (height) *height = m_Height;
  }
  return result;
}

BOOL CExportQuickConfResDlg::OnInitDialog() {
  CJXPirv_BeautyDialog::OnInitDialog();
  if (!Skin(this, "CExportQuickConfResDlg.ini",
            {{"IDC_QUICKCONF_WIDTH", kWidthId, &m_WidthEdit},
             {"IDC_QUICKCONF_HEIGHT", kHeightId, &m_HeightEdit},
             {"IDC_QUICKCONF_WIDTH_LABEL", 3871, nullptr},
             {"IDC_QUICKCONF_HEIGHT_LABEL", 3872, nullptr}}))
    return TRUE;
  CenterWindow();
  SetInt(kWidthId, m_Width);
  SetInt(kHeightId, m_Height);
  return TRUE;
}

// Reading stops at the first character that is no digit: "720p" gives 720 and "-5" gives 0. Once
// the value has nine digits further ones are dropped, so it stays below 1,000,000,000 and cannot
// overflow an int.
int CExportQuickConfResDlg::GetInt(int id) const {
  const std::string text = EditText(this, id);
  int value = 0;
  for (char c : text) {
    if (!std::isdigit(static_cast<unsigned char>(c))) break;
    if (value < 100000000) value = value * 10 + (c - '0');
  }
  return value;
}

void CExportQuickConfResDlg::SetInt(int id, int value) {
  char text[32];
  std::snprintf(text, sizeof text, "%d", value);
  SetDlgItemText(id, text);
}

// Width comes before height, and each failed check ends the call with the corrected number
// selected in its edit. The next OK reads both edits again, so nothing is taken that the user has
// not seen.
void CExportQuickConfResDlg::OnOK() {
  m_Width = GetInt(kWidthId);
  if (IsInvalidFrameWidth(m_Width, kSizeStep) && GetDlgItem(kWidthId)) {
    CorrectFrameWidth(&m_Width, kSizeStep);
    SetInt(kWidthId, m_Width);
    SelectAll(this, kWidthId);
    return;
  }
  m_Height = GetInt(kHeightId);
  if (IsInvalidFrameHeight(m_Height, kSizeStep) && GetDlgItem(kHeightId)) {
    CorrectFrameHeight(&m_Height, kSizeStep);
    SetInt(kHeightId, m_Height);
    SelectAll(this, kHeightId);
    return;
  }
  // Both sides can be valid and still not fit together: 1920 x 100 gives 19.2, above the limit of
  // 10, and the given size returns. The test for a height of 0 or less comes first, since a
  // missing height edit skips the check above and would lead to a division by zero.
  if (m_Height <= 0 || IsInvalidAspectRatio(static_cast<double>(m_Width) / m_Height)) {
    m_Width = m_GivenWidth;
    m_Height = m_GivenHeight;
    SetInt(kWidthId, m_Width);
    SetInt(kHeightId, m_Height);
    return;
  }
  CJXPirv_BeautyDialog::OnOK();
}

// ---------------------------------------------------------------- sample rate

bool CExportQuickConfSampleRateDlg::s_Retry = false;

IMPLEMENT_DYNAMIC(CExportQuickConfSampleRateDlg, CDialog)
BEGIN_MESSAGE_MAP(CExportQuickConfSampleRateDlg, CDialog)
END_MESSAGE_MAP()

CExportQuickConfSampleRateDlg::CExportQuickConfSampleRateDlg(CWnd* parent) : CDialog(IDD, parent) {}

INT_PTR CExportQuickConfSampleRateDlg::Run(int* rate) {
  if (rate) m_Rate = *rate;
  const INT_PTR result = DoModal();
  if (result == IDOK && rate) *rate = m_Rate;
  return result;
}

BOOL CExportQuickConfSampleRateDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  CenterWindow();
  SetDlgItemText(kEditId, FormatSampleRate(m_Rate).c_str());
  return TRUE;
}

// An empty text parses to 0, which is below the lowest valid rate. The corrected rate is put into
// the edit and the dialog stays open, so it takes another OK to accept it.
void CExportQuickConfSampleRateDlg::OnOK() {
  const int value = ParseInteger(EditText(this, kEditId).c_str());
  if (!IsInvalidSampleRate(value)) {
    m_Rate = value;
    CDialog::OnOK();
    return;
  }
  if (!s_Retry) {
    SelectAll(this, kEditId);
    s_Retry = true;
    return;
  }
  m_Rate = value;
  CorrectSampleRate(&m_Rate);
  SetDlgItemText(kEditId, FormatSampleRate(m_Rate).c_str());
  s_Retry = false;
}
