#include "gui/layout/BexFileDialog.h"

#include "core/files/Paths.h"
#include "core/text/ResString.h"
#include "platform/ui/Dialog.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

IMPLEMENT_DYNAMIC(CBexFileDialog, CFileDialog)

int LastFileFilterIndex = 0;

namespace {

// A filter text of the string table fits this many characters.
constexpr size_t kFilterMax = 199;

void CopyText(char* out, const std::string& text) {
  if (!out) return;
  const size_t n = std::min<size_t>(text.size(), MAX_PATH - 1);
  std::memcpy(out, text.data(), n);
  out[n] = 0;
}

}  // namespace

BOOL CBexFileDialog::OnInitDialog() {
  CFileDialog::OnInitDialog();
  if (m_ofn.Flags & OFN_EXPLORER) SetControlText(IDOK, "OK");
  return TRUE;
}

bool IsOpenFileDialogTitle(int titleId) {
  static const int kOpenTitles[] = {0, 145, 277, 278, 383, 1525, 1526, 1527, 1528, 1573, 2699, 2701, 2703, 2715, 3646};
  return std::find(std::begin(kOpenTitles), std::end(kOpenTitles), titleId) != std::end(kOpenTitles);
}

int ShowFileDialog(char* outPath, int titleId, char* folder, char* fileName, int filterId, DWORD flags) {
  if (outPath) outPath[0] = 0;
  std::string filter = GetResString(filterId);
  if (filter.size() > kFilterMax) filter.resize(kFilterMax);
  bool open = IsOpenFileDialogTitle(titleId);
  if (flags & kFileDialogForceSave) open = false;
  if (flags & kFileDialogForceOpen) open = true;
  return ShowFileDialogEx(outPath, titleId, folder, fileName, filter.c_str(), open ? TRUE : FALSE,
                          flags & ~(kFileDialogForceSave | kFileDialogForceOpen));
}

int ShowFileDialogEx(char* outPath, int titleId, char* folder, char* fileName, const char* filterText, BOOL open,
                     DWORD flags) {
  if (outPath) outPath[0] = 0;
  const std::string filter = filterText ? filterText : "";
  CBexFileDialog dialog(open, nullptr, fileName, OFN_HIDEREADONLY, filter.c_str(), nullptr);
  // The caller's folder loses its trailing separator in place.
  if (folder) {
    size_t n = std::strlen(folder);
    if (n > 1 && (folder[n - 1] == '/' || folder[n - 1] == '\\')) folder[n - 1] = 0;
  }
  std::string start = folder ? folder : "";
  dialog.m_ofn.lpstrInitialDir = start.empty() ? nullptr : start.c_str();
  const std::string title = GetResString(titleId);
  dialog.m_ofn.lpstrTitle = title.c_str();
  dialog.m_ofn.nFilterIndex = static_cast<DWORD>(LastFileFilterIndex);
  dialog.m_ofn.Flags |= flags;
  if (dialog.DoModal() != IDOK) return 0;
  LastFileFilterIndex = static_cast<int>(dialog.m_ofn.nFilterIndex);
  const std::string path = dialog.GetPathName().GetString();
  if (fileName) GetFileNameOfPath(path.c_str(), fileName);
  if (folder) GetFolderOfPath(path.c_str(), folder);
  CopyText(outPath, path);
  return 1;
}

int ShowMultiFileOpenDialog(CStringArray* files, const char* title, const char* folder, const char* fileName,
                            const char* filterText, DWORD flags) {
  if (!files) return 0;
  CBexFileDialog dialog(TRUE, nullptr, fileName, OFN_HIDEREADONLY, filterText, nullptr);
  dialog.m_ofn.lpstrTitle = title;
  dialog.m_ofn.lpstrInitialDir = folder;
  dialog.m_ofn.Flags |= flags | OFN_ALLOWMULTISELECT;
  if (dialog.DoModal() != IDOK) return 0;
  for (POSITION pos = dialog.GetStartPosition(); pos;) files->Add(dialog.GetNextPathName(pos));
  return 1;
}
