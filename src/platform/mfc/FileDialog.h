// CFileDialog: the class library's open or save dialog. It fills the record of
// the platform's file dialog from its arguments ("|"-separated filters, a
// default extension and file name, flags), runs it, and tells derived classes
// of its steps: OnInitDialog when the dialog window stands (the object is
// then attached to it), OnFileNameOK before a name is taken (non-zero keeps
// the dialog open) and the folder, selection and type changes.
#pragma once

#include "platform/mfc/CollectionSupport.h"
#include "platform/mfc/String.h"
#include "platform/mfc/Wnd.h"
#include "platform/ui/CommDlg.h"

#include <string>
#include <vector>

class CFileDialog : public CWnd {
  DECLARE_DYNAMIC(CFileDialog)
 public:
  explicit CFileDialog(BOOL bOpenFileDialog, LPCTSTR lpszDefExt = nullptr, LPCTSTR lpszFileName = nullptr,
                       DWORD dwFlags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, LPCTSTR lpszFilter = nullptr,
                       CWnd* pParentWnd = nullptr);
  ~CFileDialog() override;
  CFileDialog(const CFileDialog&) = delete;
  CFileDialog& operator=(const CFileDialog&) = delete;

  // IDOK or IDCANCEL.
  virtual INT_PTR DoModal();

  // After OK: the chosen path and its parts.
  CString GetPathName() const;
  CString GetFileName() const;
  CString GetFileExt() const;
  CString GetFileTitle() const;
  // While the dialog runs: the shown folder.
  CString GetFolderPath() const;
  // A multiple selection, path by path.
  POSITION GetStartPosition() const;
  CString GetNextPathName(POSITION& pos) const;
  BOOL IsOpenDialog() const { return m_bOpenFileDialog; }
  // Sets the text of one of the dialog's controls while it runs.
  void SetControlText(int nID, LPCTSTR lpszText);

  OPENFILENAME m_ofn;

 protected:
  virtual BOOL OnInitDialog();
  virtual BOOL OnFileNameOK();
  virtual void OnInitDone();
  virtual void OnFolderChange();
  virtual void OnFileNameChange();
  virtual void OnTypeChange();
  // The dialog window's other messages the hook hears (commands of added
  // controls, WM_DESTROY); true when taken.
  virtual BOOL OnDialogMessage(UINT message, WPARAM wParam, LPARAM lParam);

 private:
  static UINT_PTR Hook(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

  BOOL m_bOpenFileDialog;
  std::string m_strFilter;  // the record's form: zero-separated pairs, two zeros at the end
  std::string m_strDefExt;
  CWnd* m_pParentWnd;
  std::vector<char> m_fileBuffer;
};
