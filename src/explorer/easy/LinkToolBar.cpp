// The link tool bar of the program's explorer: its location buttons browse,
// the shown location's button is drawn checked, and each button's menu
// makes, renames and deletes links and sets the standard folders.
#include <cctype>
#include <cstdio>
#include <string>
#include <vector>

#include "core/files/CopyNames.h"
#include "core/files/ProgramFolders.h"
#include "core/system/Requesters.h"
#include "core/text/ResString.h"
#include "explorer/easy/ExplorerConfigEasy.h"
#include "explorer/easy/ExplorerHelpers.h"
#include "explorer/entry/ExplorerEntry.h"
#include "explorer/list/FileList.h"
#include "explorer/locations/Scanner.h"
#include "explorer/scanners/MediaScanners.h"
#include "explorer/shortcut/Shortcut.h"
#include "explorer/window/ExplorerMainWindow.h"
#include "gui/controls/button/CJX_UniButton.h"
#include "gui/controls/toolbar/CJX_ToolBar.h"
#include "gui/dialogs/designer/DesignerRecords.h"
#include "gui/dialogs/label/CJX_LabelDlg.h"
#include "gui/layout/CDirDialog.h"
#include "model/records/ShellServices.h"
#include "platform/mfc/WinApp.h"
#include "platform/ui/Menus.h"

namespace {

// The LoadResString result isn't looked at: an id that yields nothing leaves the text as the call
// left it.
std::string Text(int id) {
  std::string text;
  LoadResString(id, text);
  return text;
}

// With a start position of 0, rfind can match at the very beginning only, so a long text isn't
// searched through to its end.
bool BeginsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

// The standard folder setters of the buttons that have one.
void StoreStandardFolder(const std::string& name, const std::string& location, bool withRecordings) {
  // The setters below get a plain folder path: "fs::C:/Pics" is passed on as "C:/Pics". Text
  // without the file-system scheme goes on as it stands. A button name that matches no branch
  // stores nothing here, so callers can pass the name of a user's own link as well.
  const std::string path = BeginsWith(location, "fs::") ? location.substr(4) : location;
  if (name == "IDC_BUTTON_OWN_PICTURES") SetMyPictureFolder(path.c_str());
  else if (name == "IDC_BUTTON_OWN_MUSIC") SetMyAudioFolder(path.c_str());
  else if (name == "IDC_BUTTON_OWN_VIDEOS") SetMyVideoFolder(path.c_str());
  else if (name == "IDC_BUTTON_MYOWN") SetProgramFolder(kFolderExport, shell::GetActiveProjekt(), path.c_str());
  else if (name == "IDC_BUTTON_FRAMES") SetBorderFolder(path.c_str());
  else if (name == "IDC_VIDEOFX") SetImageFxFolder(path.c_str());
  else if (name == "IDC_VISUALS") SetVisualsFolder(path.c_str());
  else if (name == "IDC_RECORDS" && withRecordings)
    SetProgramFolder(kFolderCapture, shell::GetActiveProjekt(), path.c_str());
}

// The levels of a location: newline-separated for the database and the
// album, "/" (or "\\") for folders.
std::vector<std::string> LocationLevels(const std::string& location) {
  // The scheme decides what separates levels, so a slash inside the name of a database or album
  // level doesn't split it. "fs::C:/Pics/" gives "fs::C:" and "Pics", while "db::\nRock/Pop\n"
  // gives "db::" and "Rock/Pop".
  const bool tree = BeginsWith(location, "db::") || BeginsWith(location, "oa::");
  std::vector<std::string> levels;
  std::string level;
  for (char c : location) {
    const bool separator = tree ? c == '\n' : (c == '/' || c == '\\');
    if (separator) {
      levels.push_back(level);
      level.clear();
    } else {
      level += c;
    }
  }
  // A last level without a closing separator still counts, while a closing separator adds no empty
  // level at the end. Two separators in a row do leave an empty level between them, which
  // AddFolderLink skips.
  if (!level.empty()) levels.push_back(level);
  return levels;
}

}  // namespace

// The tool bar is handed out even when the control isn't found, and is set to null when there is
// no tool bar, so a caller's pointer never keeps an old value.
CWnd* CExplorerConfigEasy::FindToolBarControl(const std::string& name, CJX_ToolBar** toolBar) {
  CJX_ToolBar* bar = ExplorerToolBar();
  if (toolBar) *toolBar = bar;
  return bar ? bar->FindControlByName(name) : nullptr;
}

// Returns -1 both without a tool bar and for an unknown name. AddFolderLink relies on this to see
// whether a button name is still free.
int CExplorerConfigEasy::FindToolBarControlId(const std::string& name, CJX_ToolBar** toolBar) {
  CJX_ToolBar* bar = ExplorerToolBar();
  if (toolBar) *toolBar = bar;
  if (!bar) return -1;
  CWnd* control = bar->FindControlByName(name);
  if (!control) return -1;
  const int id = bar->GetControlId(name.c_str());
  // The id the tool bar keeps for the name goes first; the window's own control id steps in only
  // when the tool bar knows none.
  return id != -1 ? id : ::GetDlgCtrlID(control->GetSafeHwnd());
}

void CExplorerConfigEasy::CheckToolBarButton(CJX_UniButton* button) {
  if (CJX_ToolBar* bar = ExplorerToolBar()) bar->CheckExclusive(button);
}

void CExplorerConfigEasy::OnButtonDown(CJX_Sender*, std::string name, UINT, CPoint* point) {
  // The tool bar's own scroll arrows are no locations.
  if (!FindToolBarControl(name, nullptr)) return;
  // A point of (-666, -666) is no mouse position but the sign for a forced press, which browses
  // again even when the button is already the active one.
  const bool forced = point && point->x == -666 && point->y == -666;
  PressLinkButton(name, forced);
}

void CExplorerConfigEasy::PressLinkButton(const std::string& name, bool force) {
  CJX_ToolBar* bar = nullptr;
  if (!FindToolBarControl(name, &bar)) return;
  if (name != "IDC_BUTTON_ONLINE_ALBUM") {
    // This comes before the test for the active button, so even a press that browses nowhere
    // leaves the album.
    LeaveOnlineAlbum();
  } else {
    // The album logs in when its root is asked for; no root, no press.
    IScanner* root = GetAlbumRootScanner();
    if (!root) return;
    // The root was wanted only as proof that there is one. The caller owns what
    // GetAlbumRootScanner returns, so it has to be deleted here.
    delete root;
  }
  if (name == m_activeButton && !force) return;
  // The entry is copied, so its path stays valid through BrowseTo even if m_linkButtons changes
  // meanwhile. A name without an entry gets an empty one: the button then becomes active, but
  // nothing is browsed unless it is the drives button.
  const LinkButtonEntry entry = m_linkButtons[name];
  m_activeButton = name;
  CJXExplorerJxtlcFileList* list = GetCurrentFileList();
  // The drives button has no fixed target: it shows m_currentPath, the location OnListBrowse noted
  // last, and brings the folder tree back. The other buttons hide the tree and go to their stored
  // path.
  if (name == kDrivesTabName) {
    if (list) list->BrowseTo(m_currentPath);
    ShowFolderTree(true);
  } else if (!entry.path.empty()) {
    ShowFolderTree(false);
    if (list) list->BrowseTo(entry.path);
    // The usage statistics count the explorer's visits to the database.
    if (name == "IDC_BUTTON_DATABASE") CountModuleUse("DB_Explorer");
  }
}

namespace {

// An empty text or the file-system scheme alone names no folder: a button of a
// folder that is not set (no download folder, say) and a list of search
// results are in no place a button could stand for. (The database's and the
// album's schemes alone are their roots.)
bool NamesNoPlace(const std::string& location) {
  if (location.empty()) return true;
  // The bare scheme is four characters long, so longer texts needn't be copied and converted.
  if (location.size() != 4) return false;
  std::string scheme = location;
  // The cast to unsigned char is needed because tolower is undefined for the negative values a
  // plain char can have.
  for (char& c : scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return scheme == "fs::";
}

}  // namespace

// Gives the name of a button that stands for the location, or an empty string when there is none.
// If several buttons share a path, the first one met in m_linkButtons wins.
std::string CExplorerConfigEasy::FindLinkButtonByPath(const std::string& location) {
  if (NamesNoPlace(location)) return std::string();
  // Stored paths differ in their ending: AddFolderLink keeps the final separator,
  // SetStandardButtonPath takes a final backslash off. Both sides therefore go through
  // EnsureLocationSeparator before they are compared.
  const std::string wanted = EnsureLocationSeparator(location);
  for (const auto& [name, entry] : m_linkButtons)
    if (!NamesNoPlace(entry.path) && EnsureLocationSeparator(entry.path) == wanted) return name;
  return std::string();
}

void CExplorerConfigEasy::OnRButtonDown(CJX_Sender*, std::string name, UINT, CPoint*) {
  if (name.empty() || !FindToolBarControl(name, nullptr)) return;
  if (name != "IDC_BUTTON_ONLINE_ALBUM") {
    // As with a press, the album's root is asked for first, but here the menu follows whether or
    // not there is one.
    LeaveOnlineAlbum();
  } else if (IScanner* root = GetAlbumRootScanner()) {
    delete root;
  }
  ShowLinkButtonMenu(name);
}

void CExplorerConfigEasy::ShowLinkButtonMenu(const std::string& name) {
  HMENU menu = BuildLinkButtonMenu(name);
  if (!menu) return;
  POINT at{};
  ::GetCursorPos(&at);
  CJXExplorerMainWindow* owner = GetMainWindow();
  // TPM_RETURNCMD makes the call return the chosen command instead of sending it to the owner
  // window, so it can be run together with the button's name. A menu closed without a choice
  // returns 0, which RunLinkButtonCommand accepts as done.
  const UINT command = static_cast<UINT>(::TrackPopupMenu(menu, TPM_RIGHTBUTTON | TPM_RETURNCMD | TPM_NONOTIFY, at.x,
                                                          at.y, 0, owner ? owner->GetSafeHwnd() : nullptr, nullptr));
  ::DestroyMenu(menu);
  RunLinkButtonCommand(command, name);
}

// True means that the main window has used up the message and it must not be dispatched any
// further.
bool CExplorerConfigEasy::OnPreTranslateMessage(MSG* message) {
  CWnd* frame = AfxGetMainWnd();
  return frame && message && frame->PreTranslateMessage(message);
}

// The caller owns the returned menu and must destroy it. Null means that the button has no menu or
// that it couldn't be loaded.
HMENU CExplorerConfigEasy::BuildLinkButtonMenu(const std::string& name) {
  if (BeginsWith(name, "BUTTON_NO_")) return nullptr;
  const bool database = name == "IDC_BUTTON_DATABASE";
  HMENU bar = ::LoadMenu(nullptr, MAKEINTRESOURCE(database ? kMenuDatabaseButton : kMenuLinkButton));
  if (!bar) return nullptr;
  // The popup is taken out of its bar before the bar is destroyed, because DestroyMenu also
  // destroys the submenus still attached.
  HMENU menu = ::GetSubMenu(bar, 0);
  ::RemoveMenu(bar, 0, MF_BYPOSITION);
  ::DestroyMenu(bar);
  if (!menu) return nullptr;
  // Only links the user made carry this prefix; for the program's own buttons the rename and
  // delete commands are greyed.
  const bool own = BeginsWith(name, kUserButtonPrefix);
  ::EnableMenuItem(menu, kCmdRenameLink, MF_BYCOMMAND | (own ? MF_ENABLED : MF_GRAYED));
  ::EnableMenuItem(menu, kCmdDeleteLink, MF_BYCOMMAND | (own ? MF_ENABLED : MF_GRAYED));
  if (database) {
    // The search needs the database tree, which the media database brings.
    IScanner* root = GetDatabaseRootScanner();
    ::EnableMenuItem(menu, kCmdSearchDatabase, MF_BYCOMMAND | (root ? MF_ENABLED : MF_GRAYED));
    // Only the existence of the root matters for the menu, so it is released at once; deleting
    // null does nothing.
    delete root;
  }
  return menu;
}

// True means that the command is known, even if it had nothing to do for this button; false is
// left for commands that aren't handled here.
bool CExplorerConfigEasy::RunLinkButtonCommand(UINT command, const std::string& name) {
  switch (command) {
    case 0:
      return true;
    case kCmdSearchDatabase:
      SearchDatabase();
      return true;
    case kCmdStartImageScanner:
      if (!StartMediaScanner(false)) ShowMessageById(kMessageImageScannerMissing, MB_OK | MB_ICONEXCLAMATION);
      return true;
    case kCmdStartAudioScanner:
      if (!StartMediaScanner(true)) ShowMessageById(kMessageAudioScannerMissing, MB_OK | MB_ICONEXCLAMATION);
      return true;
    case kCmdRenameLink:
      RenameLinkButton(name);
      return true;
    case kCmdDeleteLink:
      if (BeginsWith(name, kUserButtonPrefix)) RemoveLinkButton(name);
      return true;
    case kCmdCreateLink:
      CreateLinkFromDialog();
      return true;
    case kCmdUseCurrentPathAsStandard:
      UseCurrentPathAsStandard(name);
      return true;
    case kCmdSetStandardPath:
      ChooseStandardPath(name);
      return true;
    case kCmdProperties:
    case kCmdLinkProperties: {
      // The desktop's properties of the folder; nothing for other locations.
      auto it = m_linkButtons.find(name);
      if (it != m_linkButtons.end() && BeginsWith(it->second.path, "fs::")) {
        // The helper gets the folder without its scheme and with a final slash: "fs::C:/Pics"
        // becomes "C:/Pics/". The bare scheme leaves an empty text, which gets no slash.
        std::string folder = it->second.path.substr(4);
        if (!folder.empty() && folder.back() != '/') folder += '/';
        CShellPropertiesHelper properties;
        CJXExplorerMainWindow* owner = GetMainWindow();
        properties.ShowProperties(folder, owner ? owner->GetSafeHwnd() : nullptr);
      }
      return true;
    }
    case kCmdMoveLinkRight:
    case kCmdMoveLinkLeft:
      MoveLinkButton(name, command == kCmdMoveLinkLeft);
      return true;
    case kCmdOnlineAlbumEnabled:
      IsOnlineAlbumEnabled();
      return true;
    default:
      return false;
  }
}

// This changes no caption itself; OnLabelEdited checks and stores the text once the editing is
// over.
void CExplorerConfigEasy::RenameLinkButton(const std::string& name) {
  if (CJX_ToolBar* bar = ExplorerToolBar()) bar->EditButtonLabel(name);
}

void CExplorerConfigEasy::OnLabelEdited(CJX_Sender*, CJX_LabelDlg* label, CJX_UniButton* button) {
  CJX_ToolBar* bar = ExplorerToolBar();
  if (!bar || !label || !button) return;
  const std::string name = bar->FindControlName(button);
  auto it = m_linkButtons.find(name);
  if (it == m_linkButtons.end() || (label->GetState() & CJX_LabelDlg::kCancelled)) return;
  const std::string text = label->GetText();
  // A button without a caption, or one the button cannot hold, keeps its name.
  if (text.empty() || text.size() > kMaxLinkButtonText) return;
  // The entry and the button must agree: m_linkButtons keeps the caption with the link, while the
  // button shows it. Both are changed only after all the tests above have passed.
  it->second.text = text;
  button->SetText(text.c_str());
  button->SetWindowText(text.c_str());
}

void CExplorerConfigEasy::AddFolderLink(const char* path, const char* caption) {
  CJX_ToolBar* bar = ExplorerToolBar();
  CJXExplorerJxtlcFileList* list = GetCurrentFileList();
  CJXExplorerFileEntry* current = list ? GetCurrentLocation(list) : nullptr;
  // The current location is needed even when a path is given, so without a list or a location in
  // it no link is made.
  if (!bar || !current) return;
  std::string name = kUserButtonPrefix;
  // Looks for the lowest free number. If the buttons ending in 00000 and 00001 exist, the new one
  // ends in 00002 and m_linkButtonCount becomes 2. A number freed by a deleted link is used again.
  for (int32_t n = 0; n < 9999; ++n) {
    char digits[8];
    // Numbers below 9999 print as exactly five digits, which fit the eight characters with their
    // closing zero.
    std::snprintf(digits, sizeof digits, "%05d", static_cast<int>(n));
    if (FindToolBarControlId(kUserButtonPrefix + std::string(digits), nullptr) == -1) {
      name += digits;
      m_linkButtonCount = n;
      break;
    }
  }
  // A given path wins. Without a path and a caption, the link stands for the location shown now.
  std::string location = path ? path : (caption ? std::string() : current->GetFullPath());
  std::string text = caption ? caption : "";
  // Every scheme has four characters, so a shorter text can't carry one and isn't split into
  // levels.
  if (location.size() < 4) {
    text = location;
  } else {
    location = EnsureLocationSeparator(location);
    for (const std::string& level : LocationLevels(location))
      if (!level.empty()) text = level;
  }
  std::string toolBarName;
  // The name stays empty when the main window knows none for the tool bar's id; the inner test
  // keeps a null pointer out of the string.
  if (CJXExplorerMainWindow* main = GetMainWindow())
    if (const char* known = main->GetControlNameById(::GetDlgCtrlID(bar->GetSafeHwnd()))) toolBarName = known;
  InsertLinkButton(name, LinkButtonEntry{text, location, toolBarName});
}

void CExplorerConfigEasy::SetStandardButtonPath(const std::string& path, const std::string& name) {
  auto* button = dynamic_cast<CJX_UniButton*>(FindToolBarControl(name, nullptr));
  if (!button) return;
  std::string stored = path;
  RemoveTrailingBackslash(&stored);
  // The new path has to be in place before the click below is sent, since PressLinkButton reads
  // its target from m_linkButtons. SendMessage returns only after the click has been handled.
  m_linkButtons[name].path = stored;
  button->SetCheck(false, true);
  ::SendMessage(button->GetSafeHwnd(), BM_CLICK, 0, 0);
}

void CExplorerConfigEasy::UseCurrentPathAsStandard(const std::string& name) {
  CJXExplorerJxtlcFileList* list = GetCurrentFileList();
  if (!list) return;
  // The list already shows this location, so it is stored with its scheme and nothing has to be
  // browsed.
  const std::string location = GetCurrentLocationText(list);
  m_linkButtons[name].path = location;
  // Here the recordings button sets the capture folder too; ChooseStandardPath passes false and
  // changes only that button's path.
  StoreStandardFolder(name, location, true);
}

void CExplorerConfigEasy::ChooseStandardPath(const std::string& name) {
  CJXExplorerJxtlcFileList* list = GetCurrentFileList();
  std::string start = list ? GetCurrentLocationText(list) : std::string();
  // The dialog works with plain folders, so the scheme comes off for its start folder and is put
  // back on the chosen one.
  if (BeginsWith(start, "fs::")) start.erase(0, 4);
  CDirDialog dialog(start.c_str(), nullptr, 0, GetMainWindow());
  dialog.m_strTitle = Text(3508).c_str();
  dialog.m_strLookIn = Text(200).c_str();
  dialog.m_strExtraLabel = Text(2537).c_str();
  dialog.m_strOkText = Text(325).c_str();
  // The list is tested first, so without one the dialog never opens.
  if (!list || dialog.DoModal() != IDOK) return;
  const std::string chosen = AddDefaultLocationPrefix(static_cast<const char*>(dialog.m_strFolder));
  // The path and the standard folder are stored before browsing, so whatever looks up the button
  // of the new location during BrowseTo already finds it.
  m_linkButtons[name].path = chosen;
  StoreStandardFolder(name, chosen, false);
  list->BrowseTo(chosen);
}

void CExplorerConfigEasy::CreateLinkFromDialog() {
  // The buffer starts out as an empty string, so the dialog gets a valid text even if no movie
  // folder is filled in.
  char folder[MAX_PATH] = {};
  GetProgramFolder(kFolderMovie, shell::GetActiveProjekt(), folder, MAX_PATH, 0);
  CDirDialog dialog(folder, nullptr, 0, GetMainWindow());
  dialog.m_strTitle = Text(2755).c_str();
  dialog.m_strLookIn = Text(200).c_str();
  dialog.m_strExtraLabel = Text(2537).c_str();
  // This dialog has an additional text field; what it holds on OK is handed to AddFolderLink as
  // the caption.
  dialog.m_strExtraText = Text(2756).c_str();
  dialog.m_strOkText = Text(325).c_str();
  if (dialog.DoModal() != IDOK) return;
  const std::string chosen = AddDefaultLocationPrefix(static_cast<const char*>(dialog.m_strFolder));
  AddFolderLink(chosen.c_str(), static_cast<const char*>(dialog.m_strExtraText));
}

void CExplorerConfigEasy::OnInternetButton() {
  // The command is posted, so this handler returns at once and the main window deals with it
  // later. OnOnlineButton sends its command instead and waits until it has been handled.
  if (CWnd* frame = AfxGetMainWnd()) ::PostMessage(frame->GetSafeHwnd(), WM_COMMAND, kCmdVideoServicePortal, 0);
}

void CExplorerConfigEasy::OnOnlineButton() {
  if (CWnd* frame = AfxGetMainWnd()) ::SendMessage(frame->GetSafeHwnd(), WM_COMMAND, 34408, 1);
}

void CExplorerConfigEasy::OnAddButton() { ShowExplorerFolder(20); }
