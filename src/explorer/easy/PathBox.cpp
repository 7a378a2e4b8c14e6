// The path box above the file list with the recent folders, the back,
// forward and parent-folder browsing, kept in step with the shown list's
// history.
#include <string>
#include <vector>

#include "core/files/Paths.h"
#include "core/text/ResString.h"
#include "platform/gdi/Gdi.h"
#include "platform/ui/User.h"
#include "explorer/easy/ExplorerConfigEasy.h"
#include "explorer/easy/ExplorerHelpers.h"
#include "explorer/entries/ExplorerFileEntry.h"
#include "explorer/history/PathHistory.h"
#include "explorer/list/FileList.h"
#include "explorer/list/TreeListFileEntry.h"
#include "explorer/window/ExplorerMainWindow.h"
#include "formats/import/ImportFilters.h"
#include "gui/controls/button/CJX_UniButton.h"
#include "gui/controls/combo/CJX_ComboBox.h"
#include "gui/dialogs/designer/DesignerRecords.h"

namespace {

constexpr int kRootDisplayNameId = 3806;

// Gives null without a main window or when the skin has no control of that name. Callers cast the
// result with dynamic_cast, so a control of another type counts as missing too.
CWnd* SkinControl(CJXExplorerMainWindow* main, const char* name) {
  if (!main) return nullptr;
  DesignerControlInfo info;
  return main->FindControlInfo(name, &info) >= 0 ? info.control : nullptr;
}

bool BeginsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

// The location as the box can show it: a path wider than the box's text area
// is shortened in its middle ("...") until it fits. A folder's location ends
// in its separator whether it is shortened or not.
std::string FitToBox(CJX_ComboBox* box, const std::string& text) {
  CJX_UniButton* display = box->GetDisplayButton();
  HWND shown = display && display->GetSafeHwnd() ? display->GetSafeHwnd() : box->GetSafeHwnd();
  // The box's own width without its drop button is what shows of the text.
  RECT area{};
  ::GetClientRect(box->GetSafeHwnd(), &area);
  RECT drop = box->GetDropButtonRect();
  const int room = area.right - area.left - (drop.right - drop.left) - box->GetLeftWidth() - 24;
  // A box that is very narrow or not laid out yet has no room to measure against, so the text
  // stays whole.
  if (room <= 0) return text;
  // Measured in the font the text is drawn in (the display button's, else the box's).
  LOGFONT font{};
  box->GetLogFont(&font);
  HDC dc = ::GetDC(shown);
  HFONT drawn = reinterpret_cast<HFONT>(::SendMessage(shown, WM_GETFONT, 0, 0));
  // A font is made only when the control reports none. The control's own font is merely borrowed;
  // just the made one may be deleted below.
  HFONT made = !drawn && font.lfHeight != 0 ? ::CreateFontIndirect(&font) : nullptr;
  HGDIOBJ old = drawn || made ? ::SelectObject(dc, drawn ? drawn : made) : nullptr;
  auto width = [&](const std::string& t) {
    SIZE size{};
    ::GetTextExtentPoint32(dc, t.c_str(), static_cast<int>(t.size()), &size);
    return size.cx;
  };
  // The shortening drops a final separator: it is put back after it.
  const bool folder = !text.empty() && (text.back() == '/' || text.back() == '\\');
  const std::string end = folder ? text.substr(text.size() - 1) : std::string();
  std::string fitted = text;
  // Each pass shortens the original text anew, one character further, so the cuts don't pile up. A
  // text of 40 characters ending in "/" starts with length 39: 38 are asked for and the separator
  // is added. At 8 the loop gives up, even if the text is still too wide.
  for (int length = static_cast<int>(text.size()) - 1; length > 8 && width(fitted) > room; --length)
    fitted = static_cast<const char*>(AbbreviatePath(text.c_str(), length - static_cast<int>(end.size()), false)) + end;
  // The old font goes back first, because GDI can't properly delete a font that is still selected
  // in a device context.
  if (old) ::SelectObject(dc, old);
  if (made) ::DeleteObject(made);
  ::ReleaseDC(shown, dc);
  return fitted;
}

}  // namespace

// Swaps the drive list's internal text for its readable name and back. Only a text that matches as
// a whole is changed, and a failed load of the name leaves it alone. All three internal forms
// become the name, but the way back gives plain "\" without a scheme.
void CExplorerConfigEasy::ConvertRootDisplayName(std::string* text, bool fromDisplay) {
  if (!text) return;
  std::string name;
  if (!LoadResString(kRootDisplayNameId, name)) return;
  // The drive list is "\" (or, with its scheme, "fs::\" and "fs::").
  if (!fromDisplay && (*text == "\\" || *text == "fs::\\" || *text == "fs::")) *text = name;
  else if (fromDisplay && *text == name) text->assign(1, '\\');
}

// Brings the box and the two browse buttons in line with the shown list. A null history stands for
// that list's own; the history of another list is ignored, so lists in the background can't change
// the box. A null location leaves the box's recent folders as they are, and add also enters the
// location among them.
void CExplorerConfigEasy::SyncBrowseControls(CJXExplorerPathHistory* history, const std::string* location, bool add) {
  CJXExplorerJxtlcFileList* list = GetCurrentFileList();
  CJXExplorerPathHistory* own = list ? list->GetPathHistory() : nullptr;
  if (!own || (history && history != own)) return;
  CJXExplorerMainWindow* main = GetMainWindow();
  auto* box = dynamic_cast<CJX_ComboBox*>(SkinControl(main, "IDC_CBB_EXPPATH"));
  if (!box) return;
  if (location) {
    box->ResetContent();
    if (add) {
      std::string recent = *location;
      ConvertRootDisplayName(&recent, false);
      // This runs after the conversion, so the drive list, by now a readable name, gets no slash.
      // A text that begins with a scheme can't be empty, so back() has a character to look at.
      if (BeginsWith(recent, "fs::") && recent.back() != '/' && recent.back() != '\\') recent += '/';
      if ((BeginsWith(recent, "db::") || BeginsWith(recent, "oa::")) && recent.back() != '\n') recent += '\n';
      AddRecentFolder(recent.c_str());
    }
    // Filled only after AddRecentFolder, so that a folder just entered already appears in the box.
    FillRecentFolderCombo(main->GetSafeHwnd(), ::GetDlgCtrlID(box->GetSafeHwnd()));
  }
  if (CJXExplorerFileEntry* current = own->GetCurrentEntry()) {
    // What is shown comes from the history's current entry, not from the location passed in. The
    // shortening comes last, since it has to measure the final text.
    std::string shown = current->GetFullPath();
    ConvertRootDisplayName(&shown, false);
    MakePathDisplayText(&shown);
    box->SetWindowText(FitToBox(box, shown).c_str());
  }
  // A skin may lack either button; the cast then gives null and the button is passed over.
  if (auto* back = dynamic_cast<CJX_UniButton*>(SkinControl(main, "IDC_BTN_EXPBROWSEPREV")))
    back->EnableWindow(own->CanGo(false));
  if (auto* forward = dynamic_cast<CJX_UniButton*>(SkinControl(main, "IDC_BTN_EXPBROWSENEXT")))
    forward->EnableWindow(own->CanGo(true));
}

void CExplorerConfigEasy::OnMainWindowSized(HWND window, SIZE size) {
  CJXExplorerConfig::OnMainWindowSized(window, size);
  // A new width calls for a new shortening of the path. With no location given, the recent folders
  // aren't rebuilt.
  SyncBrowseControls(nullptr, nullptr, false);
}

void CExplorerConfigEasy::BrowseToRecentFolder(int32_t number) {
  CJXExplorerJxtlcFileList* list = GetCurrentFileList();
  const std::vector<std::string>& folders = RecentFolders();
  // The number counts from 0, and one outside the current recent folders is ignored.
  if (!list || number < 0 || number >= static_cast<int32_t>(folders.size())) return;
  list->BrowseTo(AddDefaultLocationPrefix(folders[static_cast<size_t>(number)]));
}

// Returns 1 when the box was updated, and 0 for an item that is no explorer row or lacks its list
// or entry. Unlike the history's events, this enters the location among the recent folders.
int32_t CExplorerConfigEasy::ShowItemLocationInPathBox(CJX_JXTLCViewItem* item) {
  auto* row = dynamic_cast<CJXExplorerJxtlcFileEntry*>(item);
  auto* list = row ? dynamic_cast<CJXExplorerJxtlcFileList*>(row->GetList()) : nullptr;
  if (!list || !row->GetEntry()) return 0;
  const std::string location = row->GetEntry()->GetLocation();
  SyncBrowseControls(list->GetPathHistory(), &location, true);
  return 1;
}

void CExplorerConfigEasy::BrowseUpOneLevel() {
  CJXExplorerJxtlcFileList* list = GetCurrentFileList();
  CJXExplorerFileEntry* current = list ? GetCurrentLocation(list) : nullptr;
  std::string parent;
  // Where there is no parent, as at the drive list, nothing is browsed.
  if (current && current->GetParentLocation(&parent)) list->BrowseTo(parent);
}

void CExplorerConfigEasy::BrowseHistoryBack() {
  if (CJXExplorerJxtlcFileList* list = GetCurrentFileList()) list->GetPathHistory()->Go(false);
}

void CExplorerConfigEasy::BrowseHistoryForward() {
  if (CJXExplorerJxtlcFileList* list = GetCurrentFileList()) list->GetPathHistory()->Go(true);
}

void CExplorerConfigEasy::OnPathSelected() {
  CJXExplorerJxtlcFileList* list = GetCurrentFileList();
  auto* box = dynamic_cast<CJX_ComboBox*>(SkinControl(GetMainWindow(), "IDC_CBB_EXPPATH"));
  if (!list || !box) return;
  const int selected = box->GetCurSel();
  // A negative index means that no row of the box is selected.
  if (selected < 0) return;
  CString chosen;
  box->GetLBText(selected, chosen);
  std::string location = static_cast<const char*>(chosen);
  // The readable name has to be turned back before the prefix is added, because the conversion
  // only knows the bare name.
  ConvertRootDisplayName(&location, true);
  list->BrowseTo(AddDefaultLocationPrefix(location));
}

void CExplorerConfigEasy::OnComboEvent4(CJX_Sender* sender) {
  if (GetSenderControlName(sender) == "IDC_CBB_EXPPATH") RefreshPathCombo();
}

void CExplorerConfigEasy::RefreshPathCombo() {
  auto* box = dynamic_cast<CJX_ComboBox*>(SkinControl(GetMainWindow(), "IDC_CBB_EXPPATH"));
  if (!box) return;
  // Going from the last row to the first keeps the indexes of the rows still to be checked valid
  // after a deletion.
  for (int i = box->GetCount() - 1; i >= 0; --i) {
    CString text;
    box->GetLBText(i, text);
    std::string location = static_cast<const char*>(text);
    ConvertRootDisplayName(&location, true);
    // The drive list is no folder that could be looked up, so it stays without a check.
    if (location != "\\" && !ExplorerLocationExists(AddDefaultLocationPrefix(location))) box->DeleteString(i);
  }
}

void CExplorerConfigEasy::OnPathAdded(CJX_Sender* sender, const std::string& location) {
  CJXExplorerConfig::OnPathAdded(sender, location);
  // The sender's source has to be a path history, as the cast doesn't check it. Without a sender
  // the history is null, which SyncBrowseControls takes as the shown list's own.
  auto* history = sender ? static_cast<CJXExplorerPathHistory*>(sender->GetSource()) : nullptr;
  SyncBrowseControls(history, &location, false);
}

void CExplorerConfigEasy::OnCurrentChanged(CJX_Sender* sender, int32_t position) {
  CJXExplorerConfig::OnCurrentChanged(sender, position);
  auto* history = sender ? static_cast<CJXExplorerPathHistory*>(sender->GetSource()) : nullptr;
  SyncBrowseControls(history, nullptr, false);
  if (CJXExplorerFileEntry* entry = history ? history->GetEntryFromNewest(position) : nullptr) {
    // The location handler gets a sender of its own with the history as its source. It lives only
    // until the end of this block, so it mustn't be kept.
    CJX_Sender from(history, 0);
    OnLocationChanged(&from, entry->GetFullPath());
  }
}

void CExplorerConfigEasy::OnListBrowse(const std::string& location, CJXExplorerJxtlcFileList* list) {
  // Reading a large folder takes a while: the wait cursor shows meanwhile.
  HCURSOR before = ::SetCursor(::LoadCursor(nullptr, IDC_WAIT));
  CJXExplorerConfig::OnListBrowse(location, list);
  // A standard folder shows its help image on the monitor.
  const bool scheme = BeginsWith(location, "fs::") || BeginsWith(location, "db::") || BeginsWith(location, "oa::");
  // The help is looked up with the folder without its scheme and with the full location.
  const std::string folder = scheme ? location.substr(4) : location;
  ShowFolderHelp(folder, location);
  // Kept with its scheme; PressLinkButton returns to it when the drives button is pressed.
  m_currentPath = location;
  ::SetCursor(before);
}
