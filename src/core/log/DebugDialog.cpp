/*
 * Puts a dialog back at its stored rectangle when it opens and stores the rectangle and open state
 * when it is destroyed, both only with the persist flag. Close and OnClose set m_bClosed before
 * the window goes, and SavePlacement stores its negation, so a window destroyed any other way
 * counts as still open.
 */
#include "core/log/DebugDialog.h"

#include "platform/win/Folders.h"

IMPLEMENT_DYNAMIC(CJX_DebugDialog, CDialog)

BEGIN_MESSAGE_MAP(CJX_DebugDialog, CDialog)
  ON_WM_CLOSE()
  ON_WM_DESTROY()
END_MESSAGE_MAP()

CJX_DebugDialog::CJX_DebugDialog(UINT nIDTemplate, CWnd* pParentWnd, DWORD dwFlags)
    : CDialog(nIDTemplate, pParentWnd),
      m_nDialogId(nIDTemplate),
      m_dwFlags(dwFlags),
      m_strIniPath((JxHomeDir() + "/" + kDebugDialogIniName).c_str()) {}

BOOL CJX_DebugDialog::OnInitDialog() {
  BOOL result = CDialog::OnInitDialog();
  if (m_dwFlags & JX_DEBUGDIALOG_PERSIST) RestorePlacement();
  return result;
}

void CJX_DebugDialog::Close() {
  m_bClosed = TRUE;
  DestroyWindow();
}

void CJX_DebugDialog::OnClose() {
  m_bClosed = TRUE;
  CDialog::OnClose();
}

void CJX_DebugDialog::OnDestroy() {
  CDialog::OnDestroy();
  if (m_dwFlags & JX_DEBUGDIALOG_PERSIST) SavePlacement();
}

void CJX_DebugDialog::RestorePlacement() {
  RECT rect;
  if (!ReadDebugDialogPlacement(m_nDialogId, m_strIniPath, &rect)) return;
  WINDOWPLACEMENT placement{};
  placement.length = sizeof placement;
  // The current placement is read first so that the show state stays as it is; only the normal
  // rectangle is replaced.
  if (!::GetWindowPlacement(m_hWnd, &placement)) return;
  placement.rcNormalPosition = rect;
  ::SetWindowPlacement(m_hWnd, &placement);
}

void CJX_DebugDialog::SavePlacement() {
  WINDOWPLACEMENT placement{};
  placement.length = sizeof placement;
  if (!::GetWindowPlacement(m_hWnd, &placement)) return;
  WriteDebugDialogPlacement(m_nDialogId, m_strIniPath, placement.rcNormalPosition, !m_bClosed);
}
