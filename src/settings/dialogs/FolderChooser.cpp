/*
 * Runs the folder dialog on the caller's path buffer with labels from the string table, and
 * exchanges a tempo value with its edit field. The chooser that takes a string id only looks the
 * title up and hands over to the one that takes text.
 */
#include "settings/dialogs/FolderChooser.h"

#include "core/text/ResString.h"
#include "gui/layout/CDirDialog.h"
#include "platform/mfc/DataExchange.h"
#include "platform/mfc/WinApp.h"

#include <cstdio>
#include <string>

int SelectDirectoryDialog(int titleId, char* path, int, CWnd* parent, int pathSize) {
  // A copy: the string table's answer is overwritten by the next look-up.
  const std::string title = GetResStringOrDefault(titleId, "");
  return SelectDirectoryWithTitle(title.c_str(), path, parent, pathSize);
}

int SelectDirectoryWithTitle(const char* title, char* path, CWnd* parent, int pathSize) {
  // No buffer to answer in gives the same 0 as a cancelled dialog.
  if (!path || pathSize <= 0) return 0;
  // Without a parent the main window owns the dialog.
  CDirDialog dialog(path, nullptr, DIRDLG_FOLDER_EDIT, parent ? parent : AfxGetMainWnd());
  dialog.m_strTitle = title ? title : "";
  dialog.m_strLookIn = GetResStringOrDefault(200, "Path:");
  dialog.m_strOkText = GetResStringOrDefault(2719, "OK");
  if (dialog.DoModal() != IDOK) return 0;
  std::snprintf(path, static_cast<size_t>(pathSize), "%s", dialog.GetSelectedPath().GetString());
  return 1;
}

IMPLEMENT_DYNAMIC(CTakt, CDialog)

CTakt::CTakt(CWnd* parent) : CDialog(IDD, parent) {}

void CTakt::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Text(pDX, kTempoField, m_tempo);
}

BOOL CTakt::OnInitDialog() {
  CDialog::OnInitDialog();
  return TRUE;
}
