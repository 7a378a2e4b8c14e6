// The folder chooser: the open dialog turned into a dialog that picks a
// folder. Its list shows only folders, a folder edit that completes what is
// typed and a default OK button of its own stand in place of the file name
// field and the dialog's own OK, and up to five rows stack under the list (the
// folder edit, the file type box, an extra labelled field and two information
// lines that may show the free space of the folder's drive). It closes with OK
// only once the typed folder was checked and, when it was missing, created on
// the user's word.
#pragma once

#include "platform/mfc/Array.h"
#include "platform/mfc/Controls.h"
#include "platform/mfc/FileDialog.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// Style bits of the chooser.
constexpr uint16_t DIRDLG_FOLDER_EDIT = 0x0001;
constexpr uint16_t DIRDLG_FILE_TYPES = 0x0002;
constexpr uint16_t DIRDLG_EXTRA_ROW = 0x0004;
constexpr uint16_t DIRDLG_INFO_LINE1 = 0x0008;
constexpr uint16_t DIRDLG_INFO_LINE2 = 0x0010;
constexpr uint16_t DIRDLG_FREE_SPACE = 0x0020;
constexpr uint16_t DIRDLG_FREE_KB = 0x0040;
constexpr uint16_t DIRDLG_FREE_MB = 0x0080;
constexpr uint16_t DIRDLG_MULTI_SELECT = 0x4000;
constexpr uint16_t DIRDLG_CREATE_START = 0x8000;

// Control ids the chooser adds.
constexpr int kDirDlgFolderEdit = 1281;
constexpr int kDirDlgOk = 1282;
constexpr int kDirDlgExtraLabel = 1283;
constexpr int kDirDlgExtraField = 1284;

class CDirDialog;

// The folder edit: Enter opens or confirms the typed folder, Escape cancels,
// Tab moves on, and typing completes folder names.
class CDirEdit : public CEdit {
 public:
  explicit CDirEdit(CDirDialog* owner) : m_pOwner(owner) {}

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void OnChar(UINT ch);
  void Complete(UINT typed);
  CDirDialog* m_pOwner;
};

class CDirDialog : public CFileDialog {
  DECLARE_DYNAMIC(CDirDialog)
 public:
  CDirDialog(LPCTSTR startFolder, LPCTSTR extraFilter, uint16_t style, CWnd* parent);
  ~CDirDialog() override;

  INT_PTR DoModal() override;
  void SetStyle(uint16_t style);
  uint16_t GetStyle() const { return m_nStyle; }

  // The folder followed by the first selected sub-folder, or the folder alone.
  CString GetSelectedPath() const;

  // Texts callers set before DoModal.
  CString m_strTitle;
  CString m_strOkText = "OK";
  CString m_strLookIn;
  CString m_strInfo1, m_strInfo2;
  CString m_strExtraLabel;
  // In: the extra field's text; out: what it held when the dialog closed.
  CString m_strExtraText;
  // In: the start folder; out: the chosen one, with a trailing separator.
  CString m_strFolder;
  // The sub-folders selected in the list when the folder was confirmed, sorted.
  CStringArray m_SelectedNames;

  // Called by the folder edit and the own OK button.
  void ConfirmFolder();
  void OpenFolder(const std::string& path);

 protected:
  void OnInitDone() override;
  void OnFolderChange() override;
  BOOL OnFileNameOK() override;
  BOOL OnDialogMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  friend class CDirEdit;
  void UpdateFolderInfo(const std::string& folder);
  void CollectSelectedFolders();
  void OnParentDestroy();
  std::string FolderText() const;

  int m_nRows = 0;
  uint16_t m_nStyle = 0;
  std::string m_strFilterText;
  std::unique_ptr<CDirEdit> m_pFolderEdit;
  std::unique_ptr<CButton> m_pOkButton;
  std::unique_ptr<CStatic> m_pExtraLabel;
  std::unique_ptr<CEdit> m_pExtraField;
  int m_nMargin = 0;
  int m_nHalfMargin = 0;
};

// Creates the folder with every missing parent; 1 when it exists afterwards.
int CreateDirectoryTree(const char* path, void* securityAttributes = nullptr);
// 1 when the path names an existing folder (one trailing separator ignored).
int IsExistingFolder(const char* path);
// The template with its first "%d" replaced by the number, in groups of three
// digits joined by "." (1234567 gives 1.234.567).
std::string FormatTemplateWithNumber(const std::string& templ, int64_t number);
