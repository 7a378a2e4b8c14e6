// The base of the diagnostic windows: a dialog that can remember where it
// stood and whether it was still open when it went, so that the application
// can open it again at the next start.
#pragma once

#include "platform/mfc/DialogWnd.h"
#include "core/log/DebugDialogSettings.h"

// Flags of CJX_DebugDialog: remember placement and open state.
constexpr DWORD JX_DEBUGDIALOG_PERSIST = 0x1;

class CJX_DebugDialog : public CDialog {
  DECLARE_DYNAMIC(CJX_DebugDialog)
 public:
  CJX_DebugDialog(UINT nIDTemplate, CWnd* pParentWnd, DWORD dwFlags);

  // With JX_DEBUGDIALOG_PERSIST, puts the window at its stored placement.
  BOOL OnInitDialog() override;
  // Marks the window closed by the user and destroys it.
  virtual void Close();

  UINT GetDialogId() const { return m_nDialogId; }
  BOOL IsClosedByUser() const { return m_bClosed; }
  const CString& GetIniPath() const { return m_strIniPath; }

 protected:
  void OnClose();
  void OnDestroy();
  void RestorePlacement();
  void SavePlacement();

  UINT m_nDialogId;
  DWORD m_dwFlags;
  CString m_strIniPath;
  BOOL m_bClosed = FALSE;

  DECLARE_MESSAGE_MAP()
};
