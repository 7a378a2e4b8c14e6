/*
 * Runs two skinned dialogs: one edits the files and folders of a disk cleaning, the other shows a
 * text. The first works on its list boxes, where each row displays a fitted path and owns a heap
 * string with the full one. Adding, replacing and removing rows touches only the lists; OnOK
 * copies the full paths into the settings object, so leaving without it keeps the stored lists as
 * they were. Rows must go through FreeEntry or ClearEntries before they vanish, since the list box
 * does not free their strings.
 */
#include "settings/cleaning/CleanupDialogs.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <vector>

#include "core/files/Paths.h"
#include "core/text/ResString.h"
#include "formats/import/ImportDialogs.h"
#include "platform/mfc/DataExchange.h"
#include "platform/ui/CommDlg.h"
#include "platform/ui/Controls.h"
#include "platform/ui/User.h"
#include "settings/cleaning/DelFile.h"
#include "settings/cleaning/harddiskcleaning.h"
#include "settings/dialogs/FolderChooser.h"

namespace {
constexpr int kFileList = 5320, kFolderList = 5312, kSubfolders = 5335;


// Gives the selected row numbers, or an empty vector when none are selected or the list answers
// with an error, which is negative. The numbers hold only until a row is inserted or deleted.
std::vector<int> CdSelected(HWND list) {
  const int n = static_cast<int>(::SendMessage(list, LB_GETSELCOUNT, 0, 0));
  std::vector<int> items(n > 0 ? static_cast<size_t>(n) : 0);
  if (n > 0) ::SendMessage(list, LB_GETSELITEMS, static_cast<WPARAM>(n), reinterpret_cast<LPARAM>(items.data()));
  return items;
}
}  // namespace

BEGIN_MESSAGE_MAP(CHDCleaningExtendedSettingsDlg, CJXPirv_BeautyDialog)
ON_BN_CLICKED(5309, OnAddFiles)
ON_BN_CLICKED(5314, OnRemoveFiles)
ON_BN_CLICKED(5310, OnAddFolder)
ON_BN_CLICKED(5316, OnRemoveFolders)
ON_BN_CLICKED(5489, OnStandard)
ON_WM_DESTROY()
END_MESSAGE_MAP()

CHDCleaningExtendedSettingsDlg::CHDCleaningExtendedSettingsDlg(HDCleaningSettings* settings, CWnd* parent)
    : CJXPirv_BeautyDialog(5326, parent), m_settings(settings) {}

BOOL CHDCleaningExtendedSettingsDlg::OnInitDialog() {
  static const HDCControlName kNames[] = {
      {"IDC_TITLE_CAPTION", 5831},       {"IDC_HDC_STATIC_FILES", 5313},   {"IDC_HDC_LIST_FILES", kFileList},
      {"IDC_HDC_ADD_FILES", 5309},       {"IDC_HDC_REMOVE_FILES", 5314},   {"IDC_HDC_STATIC_FOLDERS", 5311},
      {"IDC_HDC_LIST_FOLDERS", kFolderList}, {"IDC_HDC_ADD_FOLDER", 5310}, {"IDC_HDC_REMOVE_FOLDERS", 5316},
      {"IDC_HDC_CHECK_SUBFOLDERS", kSubfolders}, {"IDC_HDC_STANDARD", 5489}, {"IDOK", IDOK},
      {"IDCANCEL", IDCANCEL}};
  // Names are assigned first because the caption font below is applied by control name.
  NameHDCControls(this, kNames);
  if (LoadDialogSkin("CHDCleaningExtendedSettingsDlg.ini", false, "Bitmaps/jxgui.4.0/", true))
    ApplyControlFont("IDC_TITLE_CAPTION", "jxgui4_0_caption");
  CJXPirv_BeautyDialog::OnInitDialog();
  FillLists();
  EnableFileControls();
  SetFolderLabel();
  return TRUE;
}

// The box is filled from the option bit on loading and read back into the same local on saving.
// Clearing the bit before setting it again leaves the other options untouched.
void CHDCleaningExtendedSettingsDlg::DoDataExchange(CDataExchange* pDX) {
  CJXPirv_BeautyDialog::DoDataExchange(pDX);
  if (!m_settings) return;
  int subfolders = (m_settings->options & kHDCSearchSubfolders) ? 1 : 0;
  DDX_Check(pDX, kSubfolders, subfolders);
  if (pDX->m_bSaveAndValidate) {
    m_settings->options &= ~kHDCSearchSubfolders;
    if (subfolders) m_settings->options |= kHDCSearchSubfolders;
  }
}

void CHDCleaningExtendedSettingsDlg::FillLists() {
  ClearEntries(List(kFileList));
  ClearEntries(List(kFolderList));
  if (!m_settings) return;
  for (const std::string& f : m_settings->chosenFiles) InsertEntry(List(kFileList), -1, f.c_str());
  for (const std::string& f : m_settings->searchFolders) InsertEntry(List(kFolderList), -1, f.c_str());
}

// The file controls work only in the mode that cleans specific files; without settings they are
// disabled too.
void CHDCleaningExtendedSettingsDlg::EnableFileControls() {
  const bool files = m_settings && m_settings->mode == kCleanSpecificFiles;
  for (int id : {5313, kFileList, 5309, 5314})
    if (HWND c = ::GetDlgItem(m_hWnd, id)) ::EnableWindow(c, files);
}

void CHDCleaningExtendedSettingsDlg::SetFolderLabel() {
  const bool files = m_settings && m_settings->mode == kCleanSpecificFiles;
  ::SetDlgItemText(m_hWnd, 5311, GetResString(files ? 5356 : 5357));
}

// Adds a row at the index, or at the end for -1, and returns its position or -1. The row text may
// be shortened to fit, so code that needs the real path must take it from the item data.
int CHDCleaningExtendedSettingsDlg::InsertEntry(HWND list, int index, const char* path) {
  if (!list || !path) return -1;
  auto* full = new std::string(path);
  char shown[MAX_PATH] = {};
  // Copying one character less than the zeroed buffer holds keeps the terminator on long paths.
  std::strncpy(shown, path, MAX_PATH - 1);
  FitPathToWindowString(list, shown, 3, MAX_PATH);
  const int at = static_cast<int>(::SendMessage(list, LB_INSERTSTRING, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(shown)));
  // Covers both list box failures, LB_ERR (-1) and LB_ERRSPACE (-2); no row took ownership, so the
  // string is freed here.
  if (at < 0) {
    delete full;
    return -1;
  }
  ::SendMessage(list, LB_SETITEMDATA, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(full));
  return at;
}

// Frees the row's string and zeroes its item data, so a second call on the same row deletes
// nothing. With remove false the row stays and the other indexes remain valid.
void CHDCleaningExtendedSettingsDlg::FreeEntry(HWND list, int index, bool remove) {
  auto* full = reinterpret_cast<std::string*>(::SendMessage(list, LB_GETITEMDATA, static_cast<WPARAM>(index), 0));
  if (full && reinterpret_cast<LRESULT>(full) != LB_ERR) delete full;
  ::SendMessage(list, LB_SETITEMDATA, static_cast<WPARAM>(index), 0);
  if (remove) ::SendMessage(list, LB_DELETESTRING, static_cast<WPARAM>(index), 0);
}

// Returns a copy, which outlives the row; a missing row or one already freed gives an empty
// string.
std::string CHDCleaningExtendedSettingsDlg::GetEntryPath(HWND list, int index) const {
  auto* full = reinterpret_cast<std::string*>(::SendMessage(list, LB_GETITEMDATA, static_cast<WPARAM>(index), 0));
  return full && reinterpret_cast<LRESULT>(full) != LB_ERR ? *full : std::string();
}

void CHDCleaningExtendedSettingsDlg::RemoveSelectedEntries(HWND list) {
  if (::SendMessage(list, LB_GETCOUNT, 0, 0) <= 0) return;
  // Strings go first, while the selected indexes still match their rows.
  for (int i : CdSelected(list)) FreeEntry(list, i, false);
  // Each deletion shifts the later rows, so the selection is read anew: with rows 1 and 3
  // selected, row 1 goes and the old row 3 is then reported as 2.
  for (std::vector<int> s = CdSelected(list); !s.empty(); s = CdSelected(list))
    ::SendMessage(list, LB_DELETESTRING, static_cast<WPARAM>(s[0]), 0);
}

void CHDCleaningExtendedSettingsDlg::ClearEntries(HWND list) {
  if (!list) return;
  const int n = static_cast<int>(::SendMessage(list, LB_GETCOUNT, 0, 0));
  for (int i = 0; i < n; ++i) FreeEntry(list, i, false);
  ::SendMessage(list, LB_RESETCONTENT, 0, 0);
}

// Compares full paths without regard to case, as two different paths may look alike once
// shortened.
bool CHDCleaningExtendedSettingsDlg::ContainsEntry(HWND list, const char* path) const {
  const int n = static_cast<int>(::SendMessage(list, LB_GETCOUNT, 0, 0));
  for (int i = 0; i < n; ++i)
    if (SameTextNoCase(GetEntryPath(list, i), path)) return true;
  return false;
}

void CHDCleaningExtendedSettingsDlg::OnAddFiles() {
  HWND list = List(kFileList);
  const std::vector<int> s = CdSelected(list);
  // Exactly one selected row means replace it; none or several means append.
  const int r = s.size() == 1 ? s[0] : -1;
  std::string folder, name;
  if (r >= 0) {
    CProjectFileName selected(GetEntryPath(list, r).c_str());
    folder = selected.GetFolderPart();
    name = selected.GetNameWithExtension();
  }
  std::vector<std::string> chosen;
  if (!ChooseFilesDialog(chosen, 5314, r >= 0 ? folder.c_str() : nullptr, r >= 0 ? name.c_str() : nullptr, 1540,
                         OFN_ALLOWMULTISELECT | OFN_FILEMUSTEXIST, m_hWnd))
    return;
  // Removed only after the chooser succeeds, so cancelling keeps the row, and before the duplicate
  // test, so the same file can be chosen again.
  if (r >= 0) FreeEntry(list, r, true);
  int at = r;
  for (const std::string& path : chosen)
    if (!ContainsEntry(list, path.c_str())) {
      const int inserted = InsertEntry(list, at, path.c_str());
      // Keeps several files in order from the replaced row: with r = 2 they land at 2, 3, 4.
      // Skipped duplicates do not advance the position, and -1 keeps appending.
      if (at >= 0 && inserted >= 0) at = inserted + 1;
    }
}

void CHDCleaningExtendedSettingsDlg::OnRemoveFiles() { RemoveSelectedEntries(List(kFileList)); }

void CHDCleaningExtendedSettingsDlg::OnAddFolder() {
  HWND list = List(kFolderList);
  const std::vector<int> s = CdSelected(list);
  const int r = s.size() == 1 ? s[0] : -1;
  char folder[MAX_PATH] = {};
  if (r >= 0) std::strncpy(folder, FolderWithSeparator(GetEntryPath(list, r)).c_str(), MAX_PATH - 1);
  if (SelectDirectoryDialog(5314, folder, 0, this, MAX_PATH) != 1) return;
  if (r >= 0) FreeEntry(list, r, true);
  // Stored with its separator, so that the walk lists this folder and not its parent.
  const std::string chosen = FolderWithSeparator(folder);
  // Reusing r is valid even for the last row: of three rows, removing row 2 leaves two, and
  // inserting at 2 appends.
  if (!chosen.empty() && !ContainsEntry(list, chosen.c_str())) InsertEntry(list, r, chosen.c_str());
}

void CHDCleaningExtendedSettingsDlg::OnRemoveFolders() { RemoveSelectedEntries(List(kFolderList)); }

// Replaces the folder rows with the defaults; the stored search folders change only on OK.
void CHDCleaningExtendedSettingsDlg::OnStandard() {
  HWND list = List(kFolderList);
  ClearEntries(list);
  if (m_settings)
    for (const std::string& f : m_settings->defaultFolders) InsertEntry(list, -1, f.c_str());
}

void CHDCleaningExtendedSettingsDlg::OnOK() {
  // The rows are read before the base class closes the dialog, because OnDestroy frees their
  // strings. Row order becomes the stored order.
  if (m_settings) {
    m_settings->chosenFiles.clear();
    m_settings->searchFolders.clear();
    for (int id : {kFileList, kFolderList}) {
      HWND list = List(id);
      const int n = static_cast<int>(::SendMessage(list, LB_GETCOUNT, 0, 0));
      for (int i = 0; i < n; ++i)
        (id == kFileList ? m_settings->chosenFiles : m_settings->searchFolders).push_back(GetEntryPath(list, i));
    }
  }
  CJXPirv_BeautyDialog::OnOK();
}

// The child list boxes still exist while the parent handles WM_DESTROY, so this is the last point
// where their strings can be reached, whichever way the dialog closes.
void CHDCleaningExtendedSettingsDlg::OnDestroy() {
  ClearEntries(List(kFileList));
  ClearEntries(List(kFolderList));
  CJXPirv_BeautyDialog::OnDestroy();
}

// Keeps its own copy of the text; null becomes empty.
CHDCleaningDetailsDlg::CHDCleaningDetailsDlg(const char* text, CWnd* parent)
    : CJXPirv_BeautyDialog(5343, parent), m_text(text ? text : "") {}

BOOL CHDCleaningDetailsDlg::OnInitDialog() {
  static const HDCControlName kNames[] = {{"IDC_TITLE_CAPTION", 5831}, {"IDC_HDC_EDIT_TIPS", 5329}, {"IDOK", IDOK}};
  NameHDCControls(this, kNames);
  if (LoadDialogSkin("CHDCleaningDetailsDlg.ini", false, "Bitmaps/jxgui.4.0/", true))
    ApplyControlFont("IDC_TITLE_CAPTION", "jxgui4_0_caption");
  CJXPirv_BeautyDialog::OnInitDialog();
  ::SetDlgItemText(m_hWnd, 5329, m_text.c_str());
  return TRUE;
}
