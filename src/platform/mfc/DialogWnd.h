// CDialog: a window object made from a dialog template. A modal dialog runs
// its own loop (messages pass through PreTranslateMessage, as in the
// application's loop) until EndDialog; a modeless one is made by Create and
// lives until it is destroyed. Data moves between members and controls in
// OnInitDialog (to the controls) and OnOK (back, with validation).
#pragma once

#include "platform/mfc/Wnd.h"
#include "platform/ui/Dialog.h"

#include <string>

class CDialog : public CWnd {
  DECLARE_DYNAMIC(CDialog)
 public:
  CDialog();
  explicit CDialog(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
  explicit CDialog(LPCTSTR lpszTemplateName, CWnd* pParentWnd = nullptr);
  ~CDialog() override;

  using CWnd::Create;
  // Modeless: makes the dialog as a child or owned window of pParentWnd (the
  // main window when null); shown when the template says WS_VISIBLE.
  virtual BOOL Create(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
  virtual BOOL Create(LPCTSTR lpszTemplateName, CWnd* pParentWnd = nullptr);
  BOOL CreateIndirect(LPCDLGTEMPLATE lpDialogTemplate, CWnd* pParentWnd = nullptr);

  // Modal: disables the owner, runs until EndDialog and gives its result;
  // -1 when the dialog could not be made (no template, a control failed).
  virtual INT_PTR DoModal();
  // Ends the modal loop with nResult, or hides a modeless dialog.
  void EndDialog(int nResult);

  // Called by WM_INITDIALOG: data to the controls. TRUE lets the dialog put
  // the focus on its first tab stop.
  virtual BOOL OnInitDialog();
  // IDOK: data back from the controls; a value that does not pass keeps the
  // dialog open, else EndDialog(IDOK).
  virtual void OnOK();
  // IDCANCEL: EndDialog(IDCANCEL).
  virtual void OnCancel();

  void NextDlgCtrl() const;
  void PrevDlgCtrl() const;
  void GotoDlgCtrl(CWnd* pWndCtrl);
  void SetDefID(UINT nID);
  DWORD GetDefID() const;
  void MapDialogRect(LPRECT lpRect) const;

  // Keyboard input for the dialog goes through the dialog manager's
  // navigation (Tab, arrows, Enter, Escape).
  BOOL PreTranslateMessage(MSG* pMsg) override;

  // Asked after every message of the modal loop (and so at every idle turn);
  // FALSE ends the loop. Classes that do idle work override it and call the base.
  virtual BOOL ContinueModal();
  virtual void EndModalLoop(int nResult);

  UINT m_nIDHelp = 0;
  LPCTSTR m_lpszTemplateName = nullptr;  // MAKEINTRESOURCE(id) or "#id"
  CWnd* m_pParentWnd = nullptr;

 protected:
  int RunModalLoop();

  BOOL m_bModalLoop = FALSE;
  int m_nModalResult = -1;

  DECLARE_MESSAGE_MAP()

 private:
  BOOL CreateFrom(LPCDLGTEMPLATE t, HWND owner);
  HWND OwnerForModal() const;
  std::string m_templateName;  // keeps a named template's text alive
};

// The dialog procedure of every CDialog: WM_INITDIALOG reaches OnInitDialog;
// everything else is left to the message map and the dialog manager.
INT_PTR AfxDlgProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
