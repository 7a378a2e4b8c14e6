/*
 * Runs a modal dialog that edits a picture size and, where the controls exist, a frame rate and an
 * aspect ratio. The DoModal variants copy the caller's values into members, and the update methods
 * turn those into a checked radio button and a filled or empty edit field. Clicks and typing
 * change the members at once through OnCommand, so the caller's variables are written only after
 * OK. Typed values are stored unchecked while the user types; OnOK checks them and keeps the
 * dialog open on a bad one.
 */
#include "export/vidx_export_config/SingleFrameDialog.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "export/vidx_export_config/ExportValueLists.h"
#include "platform/mfc/Wnd.h"
#include "platform/ui/Controls.h"
#include "platform/ui/User.h"

namespace {

// The order is tied to the radio buttons: choice n uses entry n - 1 and control id
// IDC_FRAME_SIZE_FIRST + n - 1, so choice 3 is 640 x 480 on id 515.
constexpr SIZE kFixedSizes[] = {{160, 120}, {320, 240}, {640, 480}, {768, 576}};
constexpr double kFixedRates[] = {15.0, 24.0, 25.0, 29.97};
constexpr int kMonitorChoice = 5, kOwnSize = 6, kOwnRate = 5;

std::string ItemText(HWND dialog, int id) {
  // Starts empty so that a control the template lacks reads as an empty string; longer text is cut
  // at 63 characters.
  char text[64] = "";
  ::GetDlgItemText(dialog, id, text, sizeof text);
  return text;
}

}  // namespace

CExportVideoSimpleDlg::CExportVideoSimpleDlg(UINT templateId, SIZE monitorSize, CWnd* parent)
    : CDialog(templateId, parent), m_TemplateId(templateId), m_MonitorSize(monitorSize) {}

// A null pointer leaves that member as it was and is skipped on the way out. On Cancel nothing is
// copied back, although the members may already have changed.
INT_PTR CExportVideoSimpleDlg::DoModalSizeAndRate(LONG* width, LONG* height, double* rate) {
  if (width) m_Width = *width;
  if (height) m_Height = *height;
  if (rate) m_FrameRate = *rate;
  const INT_PTR result = DoModal();
  if (result == IDOK) {
    if (width) *width = m_Width;
    if (height) *height = m_Height;
    if (rate) *rate = m_FrameRate;
  }
  return result;
}

INT_PTR CExportVideoSimpleDlg::DoModalSizeAndAspect(LONG* width, LONG* height, double* aspect) {
  if (width) m_Width = *width;
  if (height) m_Height = *height;
  if (aspect) m_Aspect = *aspect;
  const INT_PTR result = DoModal();
  if (result == IDOK) {
    if (width) *width = m_Width;
    if (height) *height = m_Height;
    if (aspect) *aspect = m_Aspect;
  }
  return result;
}

BOOL CExportVideoSimpleDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  CenterWindow();
  ::SetFocus(::GetDlgItem(m_hWnd, IDOK));
  char text[64];
  std::snprintf(text, sizeof text, "( %ld x %ld)", static_cast<long>(m_MonitorSize.cx),
                static_cast<long>(m_MonitorSize.cy));
  ::SetDlgItemText(m_hWnd, IDC_FRAME_MONITOR_SIZE, text);
  UpdateResolution();
  UpdateFrameRate();
  UpdateAspect();
  // FALSE keeps the focus set above on the OK button; TRUE would let the system move it to the
  // default control.
  return FALSE;
}

void CExportVideoSimpleDlg::UpdateResolution() {
  // The user's own choice sticks, so typing 640 x 480 by hand does not jump to the fixed button.
  // Any other state is worked out again from the size. Fixed sizes are tried before the monitor's:
  // with a 768 x 576 monitor, clicking the monitor button ends with choice 4 checked.
  if (m_ResolutionChoice != kOwnSize) {
    m_ResolutionChoice = kOwnSize;
    for (int i = 0; i < 4 && m_ResolutionChoice == kOwnSize; ++i)
      if (kFixedSizes[i].cx == m_Width && kFixedSizes[i].cy == m_Height) m_ResolutionChoice = i + 1;
    if (m_ResolutionChoice == kOwnSize && m_MonitorSize.cx == m_Width && m_MonitorSize.cy == m_Height)
      m_ResolutionChoice = kMonitorChoice;
  }
  const bool own = m_ResolutionChoice == kOwnSize;
  // Setting the text sends EN_CHANGE to OnCommand before the call returns. The flag stops the
  // handler from parsing the dialog's own text back into the members.
  m_Updating = true;
  for (int id : {IDC_FRAME_WIDTH, IDC_FRAME_HEIGHT}) {
    const LONG value = id == IDC_FRAME_WIDTH ? m_Width : m_Height;
    ::SetDlgItemText(m_hWnd, id, own ? std::to_string(value).c_str() : "");
    ::EnableWindow(::GetDlgItem(m_hWnd, id), own);
  }
  m_Updating = false;
  for (int i = 0; i < 6; ++i)
    ::CheckDlgButton(m_hWnd, IDC_FRAME_SIZE_FIRST + i, m_ResolutionChoice == i + 1 ? BST_CHECKED : BST_UNCHECKED);
}

void CExportVideoSimpleDlg::UpdateFrameRate() {
  if (m_RateChoice != kOwnRate) {
    m_RateChoice = kOwnRate;
    // Compares through FrameRatesMatch instead of ==, and the first match ends the loop.
    for (int i = 0; i < 4 && m_RateChoice == kOwnRate; ++i)
      if (FrameRatesMatch(kFixedRates[i], m_FrameRate)) m_RateChoice = i + 1;
  }
  const bool own = m_RateChoice == kOwnRate;
  m_Updating = true;
  ::SetDlgItemText(m_hWnd, IDC_FRAME_RATE, own ? FormatFrameRate(m_FrameRate).c_str() : "");
  m_Updating = false;
  ::EnableWindow(::GetDlgItem(m_hWnd, IDC_FRAME_RATE), own);
  for (int i = 0; i < 5; ++i)
    ::CheckDlgButton(m_hWnd, IDC_FRAME_RATE_FIRST + i, m_RateChoice == i + 1 ? BST_CHECKED : BST_UNCHECKED);
}

void CExportVideoSimpleDlg::UpdateAspect() {
  if (::GetDlgItem(m_hWnd, IDC_FRAME_ASPECT))
    ::SetDlgItemText(m_hWnd, IDC_FRAME_ASPECT, FormatAspectRatio(m_Aspect).c_str());
}

BOOL CExportVideoSimpleDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam), code = HIWORD(wParam);
  if (code == BN_CLICKED && id >= IDC_FRAME_SIZE_FIRST && id < IDC_FRAME_SIZE_FIRST + 6) {
    const int choice = id - IDC_FRAME_SIZE_FIRST + 1;
    ::EnableWindow(::GetDlgItem(m_hWnd, IDC_FRAME_WIDTH), FALSE);
    ::EnableWindow(::GetDlgItem(m_hWnd, IDC_FRAME_HEIGHT), FALSE);
    // Must be set before UpdateResolution, which keeps kOwnSize only if it finds it here. The own
    // choice leaves width and height alone, so the fields open with the previous size: after 320 x
    // 240 they show 320 and 240.
    m_ResolutionChoice = choice;
    if (choice <= 4) {
      m_Width = kFixedSizes[choice - 1].cx;
      m_Height = kFixedSizes[choice - 1].cy;
    } else if (choice == kMonitorChoice) {
      m_Width = m_MonitorSize.cx;
      m_Height = m_MonitorSize.cy;
    }
    UpdateResolution();
    if (choice == kOwnSize) ::SetFocus(::GetDlgItem(m_hWnd, IDC_FRAME_WIDTH));
    return TRUE;
  }
  if (code == BN_CLICKED && id >= IDC_FRAME_RATE_FIRST && id < IDC_FRAME_RATE_FIRST + 5) {
    const int choice = id - IDC_FRAME_RATE_FIRST + 1;
    m_RateChoice = choice;
    if (choice <= 4) m_FrameRate = kFixedRates[choice - 1];
    UpdateFrameRate();
    if (choice == kOwnRate) ::SetFocus(::GetDlgItem(m_hWnd, IDC_FRAME_RATE));
    return TRUE;
  }
  if (code == EN_CHANGE && !m_Updating) {
    // Half-typed numbers are stored as they are, such as the 6 on the way to 640; correcting them
    // here would disturb the typing.
    if (m_ResolutionChoice == kOwnSize && (id == IDC_FRAME_WIDTH || id == IDC_FRAME_HEIGHT)) {
      (id == IDC_FRAME_WIDTH ? m_Width : m_Height) = ParseInteger(ItemText(m_hWnd, id).c_str());
      return TRUE;
    }
    if (m_RateChoice == kOwnRate && id == IDC_FRAME_RATE) {
      m_FrameRate = ParseFrameRate(ItemText(m_hWnd, id).c_str());
      return TRUE;
    }
  }
  return CDialog::OnCommand(wParam, lParam);
}

void CExportVideoSimpleDlg::SelectEdit(int id) {
  HWND edit = ::GetDlgItem(m_hWnd, id);
  ::SendMessage(edit, EM_SETSEL, 0, -1);
  ::SendMessage(edit, EM_SCROLLCARET, 0, 0);
  ::SetFocus(edit);
}

// A side of whole fours from 16 to 9600; a wrong one is put right, shown
// selected, and the dialog stays.
bool CExportVideoSimpleDlg::CheckSide(int id, LONG* value, bool width) {
  int typed = ParseInteger(ItemText(m_hWnd, id).c_str());
  if (!(width ? IsInvalidFrameWidth(typed, kSizeStep) : IsInvalidFrameHeight(typed, kSizeStep))) {
    *value = typed;
    return true;
  }
  if (width)
    CorrectFrameWidth(&typed, kSizeStep);
  else
    CorrectFrameHeight(&typed, kSizeStep);
  *value = typed;
  // Rewrites both fields from the members. The other side keeps what the user typed, because
  // OnCommand has already stored it.
  UpdateResolution();
  SelectEdit(id);
  return false;
}

void CExportVideoSimpleDlg::OnOK() {
  // The height is checked only once the width passes, so one field at a time is corrected and
  // selected.
  if (m_ResolutionChoice == kOwnSize &&
      (!CheckSide(IDC_FRAME_WIDTH, &m_Width, true) || !CheckSide(IDC_FRAME_HEIGHT, &m_Height, false)))
    return;
  // The rate is checked only if its field is present and visible. DoModalSizeAndAspect sets no
  // rate, and a hidden or absent field must not hold up OK.
  if (m_RateChoice == kOwnRate && ::GetDlgItem(m_hWnd, IDC_FRAME_RATE) &&
      ::IsWindowVisible(::GetDlgItem(m_hWnd, IDC_FRAME_RATE))) {
    double rate = ParseFrameRate(ItemText(m_hWnd, IDC_FRAME_RATE).c_str());
    if (IsInvalidFrameRate(rate)) {
      CorrectFrameRate(&rate);
      m_FrameRate = rate;
      UpdateFrameRate();
      SelectEdit(IDC_FRAME_RATE);
      return;
    }
    m_FrameRate = rate;
  }
  if (::GetDlgItem(m_hWnd, IDC_FRAME_ASPECT)) {
    const double ratio = ParseAspectRatio(ItemText(m_hWnd, IDC_FRAME_ASPECT).c_str());
    if (IsInvalidAspectRatio(ratio)) {
      // Unlike size and rate, a bad ratio is not corrected: the field goes back to m_Aspect, which
      // typing does not touch.
      UpdateAspect();
      SelectEdit(IDC_FRAME_ASPECT);
      return;
    }
    m_Aspect = ratio;
  }
  EndDialog(IDOK);
}

bool ShowSingleFrameExportDialog(LONG* width, LONG* height, double* aspect, SIZE monitorSize) {
  // Width and height are required, while a null aspect is accepted. False therefore means either a
  // missing pointer or a dialog not closed with OK.
  if (!width || !height) return false;
  CExportVideoSimpleDlg dialog(IDD_SINGLE_FRAME_EXPORT, monitorSize);
  return dialog.DoModalSizeAndAspect(width, height, aspect) == IDOK;
}
