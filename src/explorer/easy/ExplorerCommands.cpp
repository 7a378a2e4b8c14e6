// The explorer's commands: their menu states for what the current list
// shows, the file list's context menu with the recent folders, the options
// menu, the command table, the explorer's keys and the help texts of the
// window's controls.
#include <strings.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "audio/preview/PreviewServices.h"
#include "audio/preview/PreviewStates.h"
#include "audio/playback/PlaybackCommands.h"
#include "audio/preview/SmartPreviewObject.h"
#include "audio/preview/TransportCommands.h"
#include "core/memory/ProgramBase.h"
#include "core/files/Paths.h"
#include "core/settings/ProgramSettings.h"
#include "core/text/ResString.h"
#include "disc/cdrburn/BurnFileList.h"
#include "disc/cdrburn/Burner.h"
#include "explorer/easy/ExplorerConfigEasy.h"
#include "explorer/easy/ExplorerHelpers.h"
#include "explorer/entries/ExplorerFileEntry.h"
#include "explorer/entry/ExplorerEntry.h"
#include "explorer/layout/ExplorerLayoutWindowInterface.h"
#include "explorer/list/FileList.h"
#include "explorer/locations/ExplorerLocationServices.h"
#include "explorer/list/TreeListFileEntry.h"
#include "explorer/thumbs/IconStrip.h"
#include "explorer/view/ImageListManager.h"
#include "explorer/view/ViewHandler.h"
#include "explorer/window/ExplorerMainWindow.h"
#include "formats/import/ImportFilters.h"
#include "gui/controls/button/CJX_UniButton.h"
#include "gui/controls/combo/CJX_ComboBox.h"
#include "gui/controls/menu/CJX_Menu.h"
#include "gui/controls/treelist/CJX_JXTLCView.h"
#include "gui/dialogs/designer/DesignerRecords.h"
#include "gui/dialogs/requester/RequesterSkin.h"
#include "gui/legacy/menu/LegacyMenuServices.h"
#include "gui/legacy/menu/MenuCommandFilter.h"
#include "model/insert/ExplorerAdd.h"
#include "model/records/Lookups.h"
#include "model/records/ShellServices.h"
#include "platform/mfc/Menu.h"
#include "platform/mfc/WinApp.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/CommCtrl.h"
#include "platform/ui/Menus.h"
#include "platform/ui/ToolTips.h"

namespace {

// Bit of the program's options word ("Factors" "Flags"): files added to a
// movie carry the add flag 0x8000 as well.
constexpr uint32_t kProgramFlagAlternativeAdd = 0x10000000u;

// The keys the options menu hints at, for the commands behind them.
struct MenuKey {
  WPARAM key;
  bool control, shift, alt;
  UINT command;
};
constexpr MenuKey kMenuKeys[] = {
    {'L', false, false, false, kCmdList},       {'D', false, false, false, kCmdDetails},
    {'S', false, false, false, kCmdLargeSymbols}, {'C', true, true, false, kCmdCopy},
    {'V', true, true, false, kCmdPaste},        {'R', false, false, true, kCmdRename},
    {'E', false, true, true, kCmdProperties},   {'P', true, false, false, kCmdNewFolder},
    {'Q', true, false, false, kCmdFolderAsLink},
};

bool KeyHeld(int key) { return (::GetKeyState(key) & 0x8000) != 0; }

// Whether the focus is in a text field a person types into (a row's name
// being edited, the path box's field): the keys that write or take out
// characters are the field's there.
bool FocusIsTextField() {
  HWND focus = ::GetFocus();
  char className[32] = {};
  if (!focus || !::GetClassName(focus, className, sizeof className)) return false;
  if (strcasecmp(className, "Edit") != 0 && strcasecmp(className, "RichEdit20A") != 0 &&
      strcasecmp(className, "RICHEDIT") != 0)
    return false;
  return (::GetWindowLong(focus, GWL_STYLE) & ES_READONLY) == 0;
}

// The longest status texts.
constexpr int kStatusTextMax = 70;
constexpr int kRecentMenuTextMax = 40;

// The help texts of the window's controls: control name, string id.
struct HelpText {
  const char* control;
  int stringId;
};
constexpr HelpText kHelpTexts[] = {
    {"IDC_BTN_EXPBROWSEPREV", 2683}, {"IDC_BTN_EXPBROWSENEXT", 2684}, {"IDC_BTN_EXPBROWSEUP", 1400},
    {"IDC_CBB_EXPDRIVE", 1399},      {"IDC_CBB_EXPPATH", 1408},       {"IDC_CBB_EXPOPTIONS", 1446},
};

CWnd* SkinControl(CJXExplorerMainWindow* main, const char* name) {
  if (!main) return nullptr;
  DesignerControlInfo info;
  return main->FindControlInfo(name, &info) >= 0 ? info.control : nullptr;
}

uint32_t Decided(bool enabled) { return kCommandEnableGiven | (enabled ? kCommandEnabled : 0u); }

bool ClipboardHoldsFiles() {
  std::vector<std::string> files;
  return JxGetClipboardFiles(&files, nullptr);
}

bool HasScheme(const std::string& text) {
  return text.rfind("fs::", 0) == 0 || text.rfind("db::", 0) == 0 || text.rfind("oa::", 0) == 0;
}

// The popup of a menu resource, taken out of its menu bar (the caller owns it).
HMENU LoadPopup(UINT resource) {
  HMENU bar = ::LoadMenu(nullptr, MAKEINTRESOURCE(resource));
  if (!bar) return nullptr;
  HMENU popup = ::GetSubMenu(bar, 0);
  ::RemoveMenu(bar, 0, MF_BYPOSITION);
  ::DestroyMenu(bar);
  return popup;
}

}  // namespace

CJXExplorerFileEntry* CExplorerConfigEasy::GetSelectedEntry(CJXExplorerJxtlcFileList* list) {
  return list ? list->GetItemEntry(list->GetFirstSelectedItem()) : nullptr;
}

// ---- command states --------------------------------------------------------------------

uint32_t CExplorerConfigEasy::GetCommandState(UINT command) {
  CJXExplorerJxtlcFileList* list = GetCurrentFileList();
  CJXExplorerFileEntry* selected = GetSelectedEntry(list);
  CJXExplorerFileEntry* shown = list ? GetCurrentLocation(list) : nullptr;
  const bool album = GetLocationKind() == kLocationKindAlbum;
  const bool network = shown && shown->IsOnNetworkDrive();
  const bool fileOrFolder = selected && (selected->IsFile() || selected->IsDirectory());
  switch (command) {
    case kCmdLargeSymbols:
    case kCmdDetails:
    case kCmdList:
      if (!list) return 0;
      return Decided(list->GetExplorerViewMode() != kFileListTree);
    case kCmdCopy:
    case kCmdDelete:
      if (!selected) return 0;
      return Decided(album ? selected->IsFile() : fileOrFolder && !network);
    case kCmdPaste:
      if (!selected) return 0;
      if (album) return Decided(selected->IsFile());
      return Decided(!network && ClipboardHoldsFiles());
    case kCmdRename:
      if (album) return Decided(false);
      if (!selected) return 0;
      return Decided(fileOrFolder);
    case kCmdProperties:
      if (!selected) return 0;
      return Decided(album ? selected->IsFile() : selected->GetScannerResult() != nullptr && !network);
    case kCmdBurn:
      if (album) return Decided(false);
      if (!selected) return 0;
      return Decided(jx::disc::GetBurnerProgramPath() != nullptr);
    case kCmdUploadToAlbum:
    case kCmdOrderPrints:
      // Files shown from the album are there already.
      if (album) return Decided(false);
      return Decided(CanSendFilesToAlbumService(command == kCmdUploadToAlbum ? kAlbumServiceUpload : kAlbumServicePrints,
                                                SelectedFilesForAlbumService()));
    case kCmdExportToolA:
    case kCmdExportToolB:
      if (!selected) return 0;
      return Decided(false);
    case kCmdHookA:
    case kCmdHookB:
      return 0;
    case kCmdFolderAsLink:
      if (album) return Decided(false);
      if (!selected) return 0;
      return Decided(GetLocationKind() != kLocationKindNone);
    case kCmdNewFolder:
      if (!selected) return 0;
      return Decided(!album);
    case kCmdOpenItemFolder: {
      CJXExplorerFileEntry* focused = list ? list->GetItemEntry(list->GetFocusItem()) : nullptr;
      if (!focused || !focused->IsFile()) return Decided(false);
      std::string location = focused->GetLocation();
      if (!HasScheme(location)) location = "fs::" + location;
      return Decided(ExplorerLocationExists(location));
    }
    default:
      return 0;
  }
}

void CExplorerConfigEasy::UpdateMenuItemState(HMENU menu, UINT position, UINT, BOOL) {
  UpdateExplorerMenuItem(menu, position);
}

void CExplorerConfigEasy::UpdateExplorerMenuItem(HMENU menu, UINT position) {
  const UINT id = ::GetMenuItemID(menu, static_cast<int>(position));
  if (id == 0 || id == static_cast<UINT>(-1)) return;
  const uint32_t state = GetCommandState(id);
  if (state & kCommandEnableGiven)
    ::EnableMenuItem(menu, id, MF_BYCOMMAND | ((state & kCommandEnabled) ? MF_ENABLED : MF_DISABLED));
  if (state & kCommandCheckGiven)
    ::CheckMenuItem(menu, id, MF_BYCOMMAND | ((state & kCommandChecked) ? MF_CHECKED : MF_UNCHECKED));
}

// ---- the context menu -------------------------------------------------------------------

void CExplorerConfigEasy::PruneUnavailableMenuItems(HMENU menu) {
  // The commands the program does not offer in menus go; the walk stays at
  // the position of an item taken out.
  for (int position = 0; menu && position < ::GetMenuItemCount(menu);) {
    if (HMENU sub = ::GetSubMenu(menu, position)) {
      PruneUnavailableMenuItems(sub);
      ++position;
      continue;
    }
    const UINT id = ::GetMenuItemID(menu, position);
    const bool separator = (::GetMenuState(menu, static_cast<UINT>(position), MF_BYPOSITION) & MF_SEPARATOR) != 0;
    if (!separator && id != 0 && id != static_cast<UINT>(-1) && !IsMenuCommandAvailable(id))
      ::DeleteMenu(menu, static_cast<UINT>(position), MF_BYPOSITION);
    else
      ++position;
  }
}

HMENU CExplorerConfigEasy::BuildContextMenu(bool noItem) {
  const int32_t kind = GetLocationKind();
  UINT resource = kMenuDatabaseList;
  if (kind != kLocationKindNone && kind != kLocationKindDatabase) resource = noItem ? kMenuSmallList : kMenuNormalList;
  HMENU menu = LoadPopup(resource);
  if (!menu) return nullptr;
  PruneUnavailableMenuItems(menu);
  if (noItem) ::DeleteMenu(menu, kCmdCopy, MF_BYCOMMAND);
  ::DeleteMenu(menu, kCmdBurn, MF_BYCOMMAND);
  // The recent folders that are there, under their shortened display texts;
  // a folder that went keeps its number, so the ids may have gaps.
  const std::vector<std::string> recent = RecentFolders();
  std::vector<std::string> shown;
  for (const std::string& folder : recent) {
    std::string text = static_cast<const char*>(AbbreviatePath(folder.c_str(), kRecentMenuTextMax, true));
    MakePathDisplayText(&text);
    shown.push_back(text);
  }
  if (!shown.empty()) ::AppendMenu(menu, MF_SEPARATOR, 0, nullptr);
  for (size_t j = 0; j < recent.size() && j <= kCmdRecentFolderLast - kCmdRecentFolderFirst; ++j) {
    const std::string location = HasScheme(recent[j]) ? recent[j] : "fs::" + recent[j];
    if (ExplorerLocationExists(location))
      ::AppendMenu(menu, MF_STRING, kCmdRecentFolderFirst + static_cast<UINT>(j), shown[j].c_str());
  }
  return menu;
}

UINT CExplorerConfigEasy::TrackContextMenu(POINT screen) {
  CJXExplorerJxtlcFileList* list = GetCurrentFileList();
  HMENU source = BuildContextMenu(GetSelectedEntry(list) == nullptr);
  if (!source) return 0;
  // The skinned menu with the states the commands have now.
  for (int position = 0; position < ::GetMenuItemCount(source); ++position)
    UpdateExplorerMenuItem(source, static_cast<UINT>(position));
  CJX_Menu menu(nullptr, JXMS_OWNERDRAW);
  // In the colours and the font of the window's options box.
  if (auto* options = dynamic_cast<CJX_ComboBox*>(SkinControl(GetMainWindow(), "IDC_CBB_EXPOPTIONS"))) {
    menu.SetTextColors(options->GetTextColor(false), options->GetTextColor(true));
    menu.SetBackgroundColors(options->GetMenuBackgroundColor(false), options->GetMenuBackgroundColor(true));
    menu.SetDisabledTextColor(options->GetDisabledTextColor());
    LOGFONT font{};
    options->GetLogFont(&font);
    if (font.lfHeight != 0) menu.SetFont(&font);
  }
  menu.BuildFromHandle(source);
  ::DestroyMenu(source);
  const UINT command = menu.TrackPopup(TPM_RIGHTBUTTON | TPM_RETURNCMD | TPM_NONOTIFY, screen.x, screen.y, GetMainWindow());
  menu.RemoveAll();
  return command;
}

void CExplorerConfigEasy::OnItemClicked(CJXExplorerJxtlcFileList* list, POINT point) {
  if (list) SetCurrentList(list);
  if (const UINT command = TrackContextMenu(point)) ExecuteExplorerCommand(command, list);
}

// ---- the command table --------------------------------------------------------------------

bool CExplorerConfigEasy::ExecuteExplorerCommand(UINT command, CJXExplorerJxtlcFileList* list) {
  CJXExplorerJxtlcFileList* current = GetCurrentFileList();
  if (command >= kCmdRecentFolderFirst && command <= kCmdRecentFolderLast) {
    BrowseToRecentFolder(static_cast<int32_t>(command - kCmdRecentFolderFirst));
    return true;
  }
  switch (command) {
    case kCmdLargeSymbols:
    case kCmdBigSymbols:
      SetListViewMode(current, kFileListThumbnails);
      return true;
    case kCmdDetails:
    case kCmdDetailsSmall:
      SetListViewMode(current, kFileListDetails);
      return true;
    case kCmdList:
    case kCmdListSmall:
      SetListViewMode(current, kFileListIcons);
      return true;
    case kCmdFolderAsLink:
      AddFolderLink(nullptr, nullptr);
      return true;
    case kCmdNewFolder:
      CreateNewFolder();
      return true;
    case kCmdDelete:
      DeleteSelection();
      return true;
    case kCmdRename:
      RenameSelection();
      return true;
    case kCmdProperties:
      ShowSelectionProperties(list ? list : current);
      return true;
    case kCmdOpenItemFolder:
      BrowseToParentOfSelection(list ? list : current);
      return true;
    case kCmdSelectAll:
      SelectAllListItems();
      return true;
    case kCmdCopy:
      CopySelectionToClipboard();
      return true;
    case kCmdPaste:
      PasteFromClipboard();
      return true;
    case kCmdBurn:
      BurnSelectedFiles();
      return true;
    case kCmdUploadToAlbum:
      UploadSelectionToAlbum();
      return true;
    case kCmdOrderPrints:
      OrderPrintsOfSelection();
      return true;
    case kCmdExportToolA:
    case kCmdExportToolB:
    case kCmdHookA:
    case kCmdHookB:
      // No export tools here: the items of these commands are disabled.
      return true;
    default:
      return false;
  }
}

void CExplorerConfigEasy::RunListCommand(UINT command) {
  switch (command) {
    case kCmdLargeSymbols:
    case kCmdDetails:
    case kCmdList:
    case kCmdCopy:
    case kCmdPaste:
    case kCmdNewFolder:
    case kCmdDelete:
    case kCmdRename:
    case kCmdBurn:
    case kCmdFolderAsLink:
      ExecuteExplorerCommand(command, nullptr);
      break;
    case kCmdProperties:
      ShowSelectionProperties(nullptr);
      break;
    default:
      break;
  }
}

void CExplorerConfigEasy::SetListViewMode(CJXExplorerJxtlcFileList* list, int32_t mode) {
  if (!list) return;
  if (list->GetExplorerViewMode() != mode) list->SetViewMode(mode);
  // Thumbnails take the tiles of the large images.
  if (mode == kFileListThumbnails && list->GetView()) {
    SIZE large{};
    GetImageSize(&large, true);
    list->GetView()->SetTileSize(large.cx, large.cy);
  }
  const std::string location = EnsureLocationSeparator(GetCurrentLocationText(list));
  CJXExplorerViewHandler* views = GetViewHandler();
  if (views && views->GetViewMode(location) != 0)
    views->SetViewMode(location, mode);
  else
    SetDefaultViewMode(mode);
}

void CExplorerConfigEasy::BurnSelectedFiles() {
  CJXExplorerJxtlcFileList* list = GetCurrentFileList();
  if (!list) return;
  // Each selected path goes to the burner's list as it stands: a text of
  // quoted paths read back would split a name holding a quote into other
  // paths, and would leave out what passes its size. The burner refuses a
  // path it cannot take, with its message.
  std::vector<std::string> paths;
  list->GetSelectedPaths(&paths);
  jx::disc::BurnFileList files;
  for (const std::string& path : paths) files.AddBack(path.c_str());
  jx::disc::AddCompanionFiles(&files, true);
  if (!files.Empty()) jx::disc::BurnFileListWithSwitches(&files, 0);
}

std::vector<std::string> CExplorerConfigEasy::SelectedFilesForAlbumService() {
  std::vector<std::string> files;
  CJXExplorerJxtlcFileList* list = GetCurrentFileList();
  if (!list) return files;
  list->GetSelectedPaths(&files);
  for (std::string& file : files)
    if (file.rfind("fs::", 0) == 0) file.erase(0, 4);
  return files;
}

void CExplorerConfigEasy::UploadSelectionToAlbum() {
  if (!IsOnlineAlbumLocation()) SendFilesToAlbumService(kAlbumServiceUpload, SelectedFilesForAlbumService());
}

void CExplorerConfigEasy::OrderPrintsOfSelection() {
  if (!IsOnlineAlbumLocation()) SendFilesToAlbumService(kAlbumServicePrints, SelectedFilesForAlbumService());
}

void CExplorerConfigEasy::SelectAllListItems() {
  if (CJXExplorerJxtlcFileList* list = GetCurrentFileList()) list->SelectAll(true);
}

void CExplorerConfigEasy::RenameSelection() {
  CJXExplorerJxtlcFileList* list = GetCurrentFileList();
  CJX_JXTLCViewItem* item = list ? list->GetFirstSelectedItem() : nullptr;
  if (!item || !list->GetView() || !(GetCommandState(kCmdRename) & kCommandEnabled)) return;
  // A file previewed is let go before its name changes.
  if (CJXExplorerFileEntry* entry = list->GetItemEntry(item); entry && entry->IsFile()) preview::EndFilePreview();
  list->GetView()->EditItemLabel(item);
}

void CExplorerConfigEasy::CreateNewFolder() {
  CJXExplorerJxtlcFileList* list = GetCurrentFileList();
  if (list && IsOnlineAlbumLocation()) {
    if (!GetNewFolderName().empty()) list->Refresh();
    return;
  }
  if (!list || GetLocationKind() != kLocationKindFileSystem) return;
  std::string folder = GetCurrentLocationText(list);
  if (folder.rfind("fs::", 0) == 0) folder.erase(0, 4);
  if (!CreateFolderIn(folder).empty()) list->Refresh();
}

void CExplorerConfigEasy::ShowSelectionProperties(CJXExplorerJxtlcFileList* list) {
  if (!list) list = GetCurrentFileList();
  CJXExplorerFileEntry* entry = GetSelectedEntry(list);
  if (!entry) return;
  std::string path = entry->GetFullPath();
  if (IsOnlineAlbumLocation()) {
    // Of the album only files, as their local copies.
    if (!entry->IsFile()) return;
    ResolveItemPath(list->GetFirstSelectedItem(), &path);
    if (!FileExists(path) || path.front() != '/') return;
  } else if (GetLocationKind() != kLocationKindFileSystem) {
    return;
  }
  CJXExplorerMainWindow* main = GetMainWindow();
  ExplorerShowFileProperties(path, main ? main->GetSafeHwnd() : nullptr);
}

void CExplorerConfigEasy::BrowseToParentOfSelection(CJXExplorerJxtlcFileList* list) {
  CJXExplorerFileEntry* focused = list ? list->GetItemEntry(list->GetFocusItem()) : nullptr;
  if (!focused || !focused->IsFile()) return;
  const std::string path = focused->GetFullPath();
  std::string location = focused->GetLocation();
  if (!HasScheme(location)) location = "fs::" + location;
  list->BrowseTo(location);
  if (CJX_JXTLCViewItem* item = list->FindItemByPath(path)) list->SelectItem(item, true, false);
}

// ---- keys ----------------------------------------------------------------------------------------

bool CExplorerConfigEasy::PreTranslateExplorerMessage(const MSG* message) {
  if (!message) return false;
  if (CJXExplorerConfig::PreTranslateExplorerMessage(message)) return true;
  if (RunMenuKey(message)) return true;
  // Backspace, Delete and the number pad's plus and minus typed into a text
  // field edit its text: they neither go up a folder nor delete the files.
  const bool typing = message->message == WM_KEYDOWN && FocusIsTextField() &&
                      (message->wParam == VK_BACK || message->wParam == VK_DELETE || message->wParam == VK_ADD ||
                       message->wParam == VK_SUBTRACT);
  if (message->message == WM_KEYDOWN && !typing) {
    const bool control = (::GetKeyState(VK_CONTROL) & 0x8000) != 0;
    switch (message->wParam) {
      case VK_BACK:
        BrowseUpOneLevel();
        return true;
      case VK_LEFT:
      case VK_UP:
      case VK_RIGHT:
      case VK_DOWN:
        if (OwnsListWindow(::GetFocus())) return false;
        break;
      case VK_RETURN:
        // Return is the focused list's (it opens a folder, adds a file),
        // not the window's default button.
        if (OwnsListWindow(::GetFocus())) {
          ::DispatchMessage(message);
          return true;
        }
        break;
      case VK_DELETE:
        // With a smart preview in the movie, Delete takes its objects out.
        if (RemoveSmartPreviewObjects()) return true;
        DeleteSelection();
        return true;
      case 'A':
        if (!control) break;
        SelectAllListItems();
        return true;
      case VK_ADD:
      case VK_SUBTRACT:
        HandleExplorerKey(static_cast<UINT>(message->wParam), 1, 0);
        return true;
      default:
        break;
    }
  }
  CWnd* frame = AfxGetMainWnd();
  MSG copy = *message;
  return frame && frame->PreTranslateMessage(&copy);
}

bool CExplorerConfigEasy::RunMenuKey(const MSG* message) {
  if (!message || (message->message != WM_KEYDOWN && message->message != WM_SYSKEYDOWN)) return false;
  // Only where no text is typed: on a file list or the window itself.
  HWND focus = ::GetFocus();
  CJXExplorerMainWindow* main = GetMainWindow();
  if (!focus || (!OwnsListWindow(focus) && (!main || focus != main->GetSafeHwnd()))) return false;
  const bool control = KeyHeld(VK_CONTROL), shift = KeyHeld(VK_SHIFT), alt = KeyHeld(VK_MENU);
  for (const MenuKey& key : kMenuKeys) {
    if (key.key != message->wParam || key.control != control || key.shift != shift || key.alt != alt) continue;
    // A command its menu item would show disabled does not run by its key either.
    const uint32_t state = GetCommandState(key.command);
    if ((state & kCommandEnableGiven) && !(state & kCommandEnabled)) return true;
    ExecuteExplorerCommand(key.command, nullptr);
    return true;
  }
  return false;
}

void CExplorerConfigEasy::HandleExplorerKey(UINT key, UINT repeat, UINT flags) {
  // While a preview plays, the arrow keys wind it on the transport instead
  // of moving on to the next row's file.
  MSG transportKey{};
  transportKey.hwnd = ::GetFocus();
  transportKey.message = WM_KEYDOWN;
  transportKey.wParam = key;
  transportKey.lParam = static_cast<LPARAM>(MAKELONG(repeat, flags));
  if (PreTranslateTransportKeys(&transportKey)) return;
  if (key == VK_SPACE) {
    const bool previewing = IsPreviewClassActive(GetPreviewState());
    if (!previewing || !StopPreview(false)) TogglePlayback(shell::GetActiveProjekt());
  }
  HandleListKey(key, repeat, flags);
}

void CExplorerConfigEasy::HandleListKey(UINT key, UINT, UINT) {
  CJXExplorerJxtlcFileList* list = GetCurrentFileList();
  CJXExplorerFileEntry* entry = GetSelectedEntry(list);
  if (!entry) return;
  const bool arrow = key >= VK_LEFT && key <= VK_DOWN;
  if (arrow && entry == m_pendingItem) return;
  if (key == VK_RETURN) {
    if (!entry->IsFile()) return;
    // An album file goes in as its local copy.
    std::string path = entry->GetFullPath();
    ResolveItemPath(list->GetFirstSelectedItem(), &path);
    if (IsEntryFileAvailable(entry, true) && FileExists(path))
      AddExplorerFileToArrangement(path.c_str(), -1, 0);
    else
      ReportUnavailableEntries({entry});
    return;
  }
  if (!arrow) return;
  if (entry->IsFile()) HandlePreviewRequest(PREVIEW_REQUEST_START, MakePreviewPath(entry->GetFullPath()).c_str());
  m_pendingItem = entry;
}

// ---- clicks and the status line ------------------------------------------------------------

std::string CExplorerConfigEasy::MakePreviewPath(const std::string& path) {
  std::string effects = ProgramSettings.IFXDirectory;
  if (effects.empty() || path.find(effects) == std::string::npos) return path;
  std::string extension = path.size() > 4 ? path.substr(path.size() - 4) : std::string();
  std::transform(extension.begin(), extension.end(), extension.begin(), [](unsigned char c) { return std::tolower(c); });
  const size_t slash = path.find_last_of('/');
  const size_t dot = path.find_last_of('.');
  if (slash == std::string::npos) return path;
  const std::string name = path.substr(slash + 1, dot != std::string::npos && dot > slash ? dot - slash - 1 : std::string::npos);
  const std::string picture = path.substr(0, slash + 1) + "preview/" + name + ".jpg";
  // An effect file shows its picture unless a picture or video is selected
  // in the movie to try the effect on.
  const bool tryOnObject = extension == ".ifx" && GetSelectedVisualObject(shell::GetActiveProjekt()) != nullptr;
  return !tryOnObject && FileExists(picture) ? picture : path;
}

void CExplorerConfigEasy::OnItemReleased(void* sender, POINT point, void* itemUnderPointer, void*) {
  // A drag ends with the button: the arranger's feedback of it goes.
  EndDragFeedback();
  auto* list = static_cast<CJXExplorerJxtlcFileList*>(sender);
  if (!itemUnderPointer || !list || !OwnsListWindow(list->GetView() ? list->GetView()->GetControlWindow() : nullptr))
    return;
  if (list->GetExplorerViewMode() == kFileListTree) return;
  RECT client{};
  ::GetClientRect(list->GetView() ? list->GetView()->GetControlWindow() : nullptr, &client);
  if (!::PtInRect(&client, point)) return;
  auto* item = static_cast<CJX_JXTLCViewItem*>(itemUnderPointer);
  CJXExplorerFileEntry* entry = list->GetItemEntry(item);
  if (!entry || !entry->IsFile()) return;
  std::string file = entry->GetFullPath();
  ResolveItemPath(item, &file);
  if (!FileExists(file)) return;
  const std::string path = MakePreviewPath(file);
  if (!IsRecorderWindowActive()) {
    // A second request of a file the preview holds would take back what the first did.
    if (!IsPreviewOfFileRunning(path) && itemUnderPointer != m_pressedItem && IsPreviewFreeForFile())
      HandlePreviewRequest(PREVIEW_REQUEST_START, path.c_str());
    HandlePreviewRequest(PREVIEW_REQUEST_START, path.c_str());
  }
  m_pressedItem = itemUnderPointer;
}

void CExplorerConfigEasy::OnItemDoubleClicked(void* item, POINT) {
  auto* row = dynamic_cast<CJXExplorerJxtlcFileEntry*>(static_cast<CJX_JXTLCViewItem*>(item));
  CJXExplorerFileEntry* entry = row ? row->GetEntry() : nullptr;
  if (!entry || !entry->IsFile()) return;
  std::string path = GetStartLocation(row);
  if (path.empty()) path = entry->GetFullPath();
  ResolveItemPath(row, &path);
  // A content package is installed instead of going into the movie.
  if (IsExplorerContentPackage(path.c_str())) {
    InstallExplorerContentPackage(path.c_str());
    return;
  }
  // A file that went meanwhile is named, not added.
  if (!IsEntryFileAvailable(entry, true) || !FileExists(path)) {
    ReportUnavailableEntries({entry});
    return;
  }
  ShowItemLocationInPathBox(row);
  // The program's option of the alternative add goes with the file.
  const uint32_t alternative = (InitialSettings.flags & kProgramFlagAlternativeAdd) ? 0x8000u : 0u;
  AddExplorerFileToArrangement(path.c_str(), -1, 0x1008u | alternative);
}

void CExplorerConfigEasy::OnPointerMoved(CJXExplorerJxtlcFileList* list, POINT point, bool dragging) {
  if (dragging || !list || !list->GetView()) return;
  POINT client = point;
  ::ScreenToClient(list->GetView()->GetControlWindow(), &client);
  ShowItemStatusText(list, client);
}

void CExplorerConfigEasy::HitTestListItem(std::pair<int32_t, int32_t>* pair, CJXExplorerJxtlcFileList* list, int x,
                                          int y) {
  if (!pair) return;
  *pair = {-1, -1};
  CJX_JXTLCView* view = list ? list->GetView() : nullptr;
  CJX_JXTLCViewItem* item = view ? view->HitTestItem(POINT{x, y}) : nullptr;
  if (!item) return;
  int32_t index = 0;
  for (CJX_JXTLCViewItem* each = list->GetFirstItem(nullptr); each; each = list->GetNextItem(each), ++index)
    if (each == item) {
      pair->second = index;
      return;
    }
}

void CExplorerConfigEasy::ShowItemStatusText(CJXExplorerJxtlcFileList* list, POINT client) {
  std::pair<int32_t, int32_t> hit;
  HitTestListItem(&hit, list, client.x, client.y);
  const int32_t count = GetItemCount(list);
  const bool valid = hit.second >= 0 && hit.second < count;
  if (valid && hit.second != m_clickIndex2) {
    // Where the row's file lies: its full path, shortened in its middle.
    const std::string path = GetItemText(list, hit.second);
    SetMenuStatusText(static_cast<const char*>(AbbreviatePath(path.c_str(), kStatusTextMax, true)));
    m_clickState = 1;
  } else if (!valid && m_clickState) {
    SetMenuStatusText("");
    m_clickState = 0;
  }
  m_clickIndex1 = hit.first;
  m_clickIndex2 = hit.second;
}

// ---- the window's controls and their help texts --------------------------------------------

bool CExplorerConfigEasy::GetImageSize(SIZE* size, bool large) {
  if (size) *size = large ? kExplorerThumbnailImageSize : kExplorerSmallImageSize;
  return true;
}

bool CExplorerConfigEasy::AttachMainWindow(CWnd* window) {
  // The image lists first: the lists' rows draw from them as soon as they are made.
  if (CJXExplorerImageListManager* images = GetImageListManager(); images && images->GetImageListCount() == 0) {
    for (bool large : {true, false}) {
      SIZE size{};
      GetImageSize(&size, large);
      // The icons of the kinds and entries come first (the list copies them).
      HWND owner = window ? window->GetSafeHwnd() : nullptr;
      HBITMAP icons = MakeExplorerIconStrip(owner, size);
      images->AddImageList(owner, icons, size.cx, size.cy, RGB(255, 0, 255));
      if (icons) DeleteObject(icons);
    }
  }
  const bool attached = CJXExplorerConfig::AttachMainWindow(window);
  EnrolExtraButtons({"IDC_BTN_EXPONECLICK", "IDC_BTN_EXPINTERNET", "IDC_BTN_EXPONLINE", "IDC_BTN_EXPADD"});
  return attached;
}

void CExplorerConfigEasy::EnrolExtraButtons(const std::vector<const char*>& names) {
  CJXExplorerMainWindow* main = GetMainWindow();
  for (const char* name : names)
    if (auto* button = dynamic_cast<CJX_UniButton*>(SkinControl(main, name)))
      button->AddListener(static_cast<CJX_UniButtonListener*>(this), 0);
}

void CExplorerConfigEasy::OnExplorerButtonReleased(CJX_Sender* sender, UINT flags, POINT point) {
  CJXExplorerMainWindow* main = GetMainWindow();
  auto from = [&](const char* name) {
    CWnd* control = SkinControl(main, name);
    return control && sender && sender->IsFrom(control);
  };
  if (from("IDC_BTN_EXPINTERNET"))
    OnInternetButton();
  else if (from("IDC_BTN_EXPONLINE"))
    OnOnlineButton();
  else if (from("IDC_BTN_EXPADD"))
    OnAddButton();
  else if (from("IDC_BTN_EXPONECLICK"))
    OnOneClickButton();
  else
    CJXExplorerConfig::OnExplorerButtonReleased(sender, flags, point);
}

void CExplorerConfigEasy::OnControlSectionAdded(CJX_Sender*, DesignerControlInfo* info, CJXIniFileReader*) {
  if (!info) return;
  std::string text;
  if (info->name == "IDC_BTN_EXPINTERNET" && LoadResString(6022, text)) {
    info->text = text;
  } else if (info->name == "IDC_BTN_EXPONLINE" && LoadResString(6023, text)) {
    info->text = text;
  } else if (auto it = m_linkButtons.find(info->name); it != m_linkButtons.end() && !it->second.text.empty()) {
    info->text = it->second.text;
  }
}

void CExplorerConfigEasy::InitDriveAndOptionsMenus() {
  if (auto* drives = dynamic_cast<CJX_ComboBox*>(SkinControl(GetMainWindow(), "IDC_CBB_EXPDRIVE"))) {
    BuildDriveMenu();
    drives->SetExtraMenu(m_driveMenu.get(), false);
    drives->UpdateBaseCommandId();
  }
  auto* options = dynamic_cast<CJX_ComboBox*>(SkinControl(GetMainWindow(), "IDC_CBB_EXPOPTIONS"));
  if (!options) return;
  HMENU bar = ::LoadMenu(nullptr, MAKEINTRESOURCE(kMenuNormalList));
  if (!bar) return;
  PruneUnavailableMenuItems(bar);
  m_optionsMenuTemplate = std::make_unique<CMenu>();
  m_optionsMenuTemplate->Attach(bar);
  options->SetExtraMenu(m_optionsMenuTemplate.get(), true);
  options->UpdateBaseCommandId();
}

void CExplorerConfigEasy::InitToolTipIds() {
  m_toolTipIds.clear();
  CJXExplorerMainWindow* main = GetMainWindow();
  // The window's controls show their short help in a tip.
  if (main && main->GetSafeHwnd()) JxEnableChildTips(main->GetSafeHwnd(), TRUE);
  for (const HelpText& help : kHelpTexts)
    if (CWnd* control = SkinControl(main, help.control)) {
      m_toolTipIds[::GetDlgCtrlID(control->GetSafeHwnd())] = help.stringId;
      // A box drawn as a button has that button over it, under the pointer.
      if (auto* box = dynamic_cast<CJX_ComboBox*>(control); box && box->GetDisplayButton())
        if (HWND button = box->GetDisplayButton()->GetSafeHwnd())
          m_toolTipIds[::GetDlgCtrlID(button)] = help.stringId;
    }
}

std::string CExplorerConfigEasy::GetControlHelpText(const std::string& controlName) {
  CWnd* control = SkinControl(GetMainWindow(), controlName.c_str());
  if (!control) return std::string();
  auto it = m_toolTipIds.find(::GetDlgCtrlID(control->GetSafeHwnd()));
  std::string text;
  if (it == m_toolTipIds.end() || !LoadResString(it->second, text)) return std::string();
  const size_t newline = text.find('\n');
  return newline == std::string::npos ? text : text.substr(0, newline);
}

uint32_t CExplorerConfigEasy::ShowControlToolTip(UINT message, void* control, void* request) {
  (void)message, (void)request;
  // The window's tip asks for the text of the control under the pointer,
  // which its request names by its window.
  auto* info = static_cast<NMTTDISPINFOA*>(control);
  if (!info || !(info->uFlags & TTF_IDISHWND)) return 0;
  HWND window = reinterpret_cast<HWND>(info->hdr.idFrom);
  if (!::IsWindow(window)) return 0;
  auto it = m_toolTipIds.find(::GetDlgCtrlID(window));
  if (it == m_toolTipIds.end()) return 0;
  // On the main screen the explorer's window shows the help.
  if (CExplorerLayoutWindowInterface* layout = GetExplorerLayoutWindow())
    return layout->ShowControlHelp(it->second, window, info);
  // Elsewhere the window's own tip shows the short help after the newline.
  std::string text;
  if (!LoadResString(it->second, text)) return 0;
  const size_t newline = text.find('\n');
  if (newline != std::string::npos) CopyHelpIntoTipRequest(info, text.substr(newline + 1));
  return 1;
}

void CExplorerConfigEasy::HideControlToolTip(UINT keyFlags, int x, int y) {
  if (CExplorerLayoutWindowInterface* layout = GetExplorerLayoutWindow()) {
    SetMenuStatusText("");
    layout->HideControlHelp(keyFlags, x, y);
  }
}
