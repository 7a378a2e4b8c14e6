// The clean-up wizard's two small dialogs: the advanced settings (the files
// to delete, the folders to search, whether subfolders count), which edit the
// wizard's settings record in place on OK, and the details, which show every
// comment of the file list in one text.
#pragma once

#include <cstddef>
#include <string>

#include "gui/dialogs/beauty/CJXPirv_BeautyDialog.h"

struct HDCleaningSettings;

// A control's name in the clean-up skins and its id in the dialog's template.
struct HDCControlName {
  const char* name;
  int id;
};
// Makes the named controls known to the dialog's skin before it loads.
template <size_t N>
void NameHDCControls(CJXPirv_BeautyDialog* dialog, const HDCControlName (&names)[N]) {
  for (const HDCControlName& n : names) dialog->AddControlEntry(n.name, n.id, nullptr, nullptr);
}

class CHDCleaningExtendedSettingsDlg : public CJXPirv_BeautyDialog {
 public:
  CHDCleaningExtendedSettingsDlg(HDCleaningSettings* settings, CWnd* parent);

  BOOL OnInitDialog() override;
  void OnOK() override;

  // Entries hold their full path as item data; the text is the path shortened to the list's width.
  int InsertEntry(HWND list, int index, const char* path);
  void FreeEntry(HWND list, int index, bool remove);
  std::string GetEntryPath(HWND list, int index) const;
  void RemoveSelectedEntries(HWND list);
  void ClearEntries(HWND list);
  bool ContainsEntry(HWND list, const char* path) const;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  void FillLists();
  void EnableFileControls();
  void SetFolderLabel();
  void OnAddFiles();
  void OnRemoveFiles();
  void OnAddFolder();
  void OnRemoveFolders();
  void OnStandard();
  void OnDestroy();
  DECLARE_MESSAGE_MAP()

 private:
  HWND List(int id) const { return ::GetDlgItem(m_hWnd, id); }
  HDCleaningSettings* m_settings;
};

class CHDCleaningDetailsDlg : public CJXPirv_BeautyDialog {
 public:
  CHDCleaningDetailsDlg(const char* text, CWnd* parent);
  BOOL OnInitDialog() override;

 private:
  std::string m_text;
};
