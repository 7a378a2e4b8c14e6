/*
 * Runs a modal choice of playout modes and turns the confirmed one into a command for the main
 * window. One table ties a mode to its radio button and description, and painting, clicking and
 * confirming all walk that table. The dialog reads the mode from the program's settings when it is
 * built and again when it is shown, and writes it back only on OK, so cancelling leaves the stored
 * choice as it was.
 */
#include "capture/dvrecord/PlayoutChoiceDlg.h"

#include "core/settings/ProgramProfile.h"
#include "core/text/ResString.h"
#include "platform/mfc/WinApp.h"
#include "platform/ui/Controls.h"
#include "platform/ui/User.h"

namespace {

constexpr const char* kSection = "AudioVideo Playout";
constexpr const char* kKey = "Mode";

struct ModeRow {
  int32_t mode;
  int radioId;
  int descriptionId;
  const char* description;
};
constexpr ModeRow kRows[] = {
    {kPlayoutFullScreen, 1019, 1789,
     "Plays the movie fullscreen. You can start or stop the playback with the space key. The Esc key quits the "
     "fullscreen mode."},
    {kPlayoutRenderFullScreen, 1020, 1790,
     "Renders the active movie into the JXV format and plays the result fullscreen."},
    {kPlayoutDV, 1021, 1791, "Exports the movie into DV format and starts the Output DV dialog."},
    {kPlayoutOwnDVFile, 1023, 1934, "Transfers a pre-rendered DV file to an external DV device."},
};

// Gives null for a value without a row, such as 3 read from the settings, so the result must be
// tested before use.
const ModeRow* RowOfMode(int32_t mode) {
  for (const ModeRow& row : kRows)
    if (row.mode == mode) return &row;
  return nullptr;
}

}  // namespace

int32_t ReadPlayoutMode() { return ReadProgramIniInt(kSection, kKey, kPlayoutRenderFullScreen); }

void WritePlayoutMode(int32_t mode) { WriteProgramIniInt(kSection, kKey, mode); }

CPlayoutDec::CPlayoutDec(CWnd* parent) : CDialog(IDD, parent), m_mode(ReadPlayoutMode()) {}

BOOL CPlayoutDec::OnInitDialog() {
  CDialog::OnInitDialog();
  ShowMode();
  return TRUE;
}

// The rows are compared by address: with no matching row every button is unchecked and the
// description is emptied.
void CPlayoutDec::ShowMode() {
  const ModeRow* chosen = RowOfMode(m_mode);
  for (const ModeRow& row : kRows)
    if (HWND radio = ::GetDlgItem(GetSafeHwnd(), row.radioId))
      ::SendMessage(radio, BM_SETCHECK, &row == chosen ? BST_CHECKED : BST_UNCHECKED, 0);
  ::SetDlgItemText(GetSafeHwnd(), kDescriptionId,
                   chosen ? GetResStringOrDefault(chosen->descriptionId, chosen->description) : "");
}

LRESULT CPlayoutDec::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  const LRESULT result = CDialog::WindowProc(message, wParam, lParam);
  // Each time the dialog shows, it shows the stored choice.
  if (message == WM_SHOWWINDOW && wParam) {
    // Reading again drops a click that was not confirmed before the dialog was hidden.
    m_mode = ReadPlayoutMode();
    ShowMode();
  }
  return result;
}

BOOL CPlayoutDec::OnCommand(WPARAM wParam, LPARAM lParam) {
  // The low word is the control id: a click on 1021 sets mode 4 and shows the text of that row.
  // Nothing is stored here, and the base class still gets the command.
  if (HIWORD(wParam) == BN_CLICKED) {
    for (const ModeRow& row : kRows) {
      if (row.radioId != LOWORD(wParam)) continue;
      m_mode = row.mode;
      ::SetDlgItemText(GetSafeHwnd(), kDescriptionId, GetResStringOrDefault(row.descriptionId, row.description));
      break;
    }
  }
  return CDialog::OnCommand(wParam, lParam);
}

void CPlayoutDec::OnOK() {
  // The checked button wins over m_mode. With none checked, m_mode keeps its value, so a stored
  // mode without a row is written back unchanged.
  for (const ModeRow& row : kRows)
    if (HWND radio = ::GetDlgItem(GetSafeHwnd(), row.radioId))
      if (::SendMessage(radio, BM_GETCHECK, 0, 0) == BST_CHECKED) m_mode = row.mode;
  CDialog::OnOK();
  WritePlayoutMode(m_mode);
}

void ShowPlayoutChoice() {
  CPlayoutDec dialog(nullptr);
  if (dialog.DoModal() != IDOK) return;
  CWnd* main = AfxGetMainWnd();
  if (!main || !main->GetSafeHwnd()) return;
  UINT command = 0;
  switch (dialog.m_mode) {
    case kPlayoutFullScreen: command = 33394; break;
    case kPlayoutDV: command = 33343; break;
    case kPlayoutOwnDVFile: command = 34170; break;
    default: return;
  }
  ::SendMessage(main->GetSafeHwnd(), WM_COMMAND, command, 0);
}
