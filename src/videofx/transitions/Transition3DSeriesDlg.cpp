/*
 * Shows how many fades a 3D transition series has and lets the user change the number to insert.
 * The caller's counter carries the value both ways: OnInitDialog puts it into the text and the
 * edit field, and OnOK writes the edited number back.
 */
#include "videofx/transitions/Transition3DSeriesDlg.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr const char* kSkinFile = "CTransition3DSeriesDlg.ini";
constexpr const char* kSkinFolder = "Bitmaps/jxgui.4.0/";
// Used as a format string: it must keep exactly one %d and, filled in, fit the 512 bytes that
// OnInitDialog provides, or its end is cut off.
constexpr const char* kCountText =
    "You have selected a transition series with %d individual fades. Here multiple 3D fades are inserted, existing "
    "transition effects may be replaced, and object lengths are adapted.\nClick \"OK\" to continue.";
constexpr int kCaptionId = 5831;

}  // namespace

IMPLEMENT_DYNAMIC(CTransition3DSeriesDlg, CJXPirv_BeautyDialog)

CTransition3DSeriesDlg::CTransition3DSeriesDlg(int32_t* count, CWnd* parent)
    : CJXPirv_BeautyDialog(IDD, parent), m_pCount(count) {}

CTransition3DSeriesDlg::~CTransition3DSeriesDlg() = default;

BOOL CTransition3DSeriesDlg::OnInitDialog() {
  CJXPirv_BeautyDialog::OnInitDialog();
  // Without a counter the dialog still opens and shows 0.
  const int32_t count = m_pCount ? *m_pCount : 0;
  char text[512];
  std::snprintf(text, sizeof text, kCountText, static_cast<int>(count));
  SetDlgItemText(kTextCount, text);
  char number[32];
  std::snprintf(number, sizeof number, "%d", static_cast<int>(count));
  SetDlgItemText(kCountEdit, number);
  // The names tie the controls to their ids for the skin. They are entered before the skin is
  // loaded, and the caption's font below is set through the same name.
  AddControlEntry("IDC_TITLE_CAPTION", kCaptionId, nullptr, nullptr);
  AddControlEntry("IDC_STATIC_SERIES_COUNT", kTextCount, nullptr, nullptr);
  AddControlEntry("IDC_STATIC_SERIES_REPEAT", kTextRepeat, nullptr, nullptr);
  AddControlEntry("IDC_STATIC_SERIES_LABEL", kTextLabel, nullptr, nullptr);
  AddControlEntry("IDC_EDIT_SERIES_COUNT", kCountEdit, nullptr, nullptr);
  AddControlEntry("IDOK", IDOK, nullptr, nullptr);
  AddControlEntry("IDCANCEL", IDCANCEL, nullptr, nullptr);
  if (LoadDialogSkin(kSkinFile, false, kSkinFolder))
    ApplyControlFont("IDC_TITLE_CAPTION", "jxgui4_0_caption", false, true);
  CenterWindow();
  return TRUE;
}

// Only OK writes the counter, so Cancel leaves the caller's value as it was. Reading stops at the
// first character that is not part of a number: "12x" gives 12, and an empty field gives 0.
void CTransition3DSeriesDlg::OnOK() {
  char text[32] = {};
  GetDlgItemText(kCountEdit, text, sizeof text);
  // Not a number counts as none.
  if (m_pCount) *m_pCount = static_cast<int32_t>(std::strtol(text, nullptr, 10));
  CJXPirv_BeautyDialog::OnOK();
}
