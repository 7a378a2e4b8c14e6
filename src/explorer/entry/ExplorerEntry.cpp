/*
 * Keeps the program's one explorer window and offers free functions that reach it step by step:
 * from the window to its configuration, and from there to the current file list. The chain is
 * looked up again on each call, so a call made before the window exists or after it is gone ends
 * in a null, empty or otherwise neutral result. Menu commands enter through RunExplorerCommand,
 * which browses to a content folder, runs a list command, or sets the insert mode and adds the
 * selected files through the current strategy. InstallExplorerServices hangs these functions into
 * the service slots through which other modules call them.
 */
#include "explorer/entry/ExplorerEntry.h"

#include <cstring>
#include <filesystem>
#include <memory>

#include "arranger/input/GestureServices.h"
#include "arranger/view/CBex4View.h"
#include "audio/preview/PreviewServices.h"
#include "audio/preview/SoundPoolInfo.h"
#include "capture/dvrecord/DVRecordServices.h"
#include "core/files/Paths.h"
#include "core/memory/EditModes.h"
#include "core/settings/SettingsServices.h"
#include "core/settings/ProgramSettings.h"
#include "core/settings/ShellHelpers.h"
#include "core/settings/UsageStatistics.h"
#include "explorer/easy/ExplorerConfigEasy.h"
#include "explorer/easy/ExplorerHelpers.h"
#include "explorer/entries/ExplorerFileEntry.h"
#include "explorer/layout/ExplorerLayoutWindow.h"
#include "explorer/layout/ExplorerLayoutWindowInterface.h"
#include "explorer/list/FileList.h"
#include "explorer/settings/ExplorerSettings.h"
#include "explorer/vcr/ExplorerConfigEasyVCR.h"
#include "export/vidx_export/ExportEngineServices.h"
#include "tv/recorder/RecorderExplorerServices.h"
#include "gui/controls/treelist/CJX_JXTLCView.h"
#include "gui/legacy/LegacySkinServices.h"
#include "model/insert/AddFileStrategies.h"
#include "model/insert/DroppedFiles.h"
#include "model/insert/ExplorerAdd.h"
#include "model/dialogs/SoundpoolLoops.h"
#include "model/objects/ArrangementServices.h"
#include "platform/mfc/WinApp.h"
#include "platform/ui/ToolTips.h"

namespace {

// Owns the window; the accessors below hand out plain pointers that go stale as soon as it is
// replaced or destroyed.
std::unique_ptr<CExplorerLayoutWindowInterface> g_explorerWindow;

// A prefix test at position 0, case-sensitive: "fs::C:/Media" has a scheme, "C:/Media" has none.
// The three prefixes are each four characters long, and ExplorerGetCurrentFolderPath relies on
// that length when it cuts them off.
bool HasScheme(const std::string& text) {
  return text.rfind("fs::", 0) == 0 || text.rfind("db::", 0) == 0 || text.rfind("oa::", 0) == 0;
}

}  // namespace

// ---- the window ----------------------------------------------------------------

CExplorerLayoutWindowInterface* GetExplorerLayoutWindow() { return g_explorerWindow.get(); }

// Takes ownership and deletes the window held before, so the argument must come from new and must
// not be the window already held. Null just empties the slot.
void SetExplorerLayoutWindow(CExplorerLayoutWindowInterface* window) { g_explorerWindow.reset(window); }

// The slot is already null while the window's destructor runs, so code called from there finds no
// explorer instead of a half-destroyed one.
void DestroyExplorerLayoutWindow() { g_explorerWindow.reset(); }

bool CreateExplorerLayoutWindow(HWND parent) {
  if (g_explorerWindow) return true;
  auto* window = new CExplorerLayoutWindowTesk();
  // Stored before the creation call, so that code running inside CreateInParent can already find
  // the window through GetExplorerLayoutWindow.
  g_explorerWindow.reset(window);
  return window->CreateInParent(parent);
}

// Writes only the settings and does not move an explorer that is already open. "C:/Media" is
// stored as "fs::C:/Media/"; a text with a scheme keeps it and gets just the final separator. Null
// or empty text leaves the settings alone.
void SetExplorerStartFolder(const char* folder) {
  if (!folder || !*folder) return;
  std::string location = HasScheme(folder) ? folder : std::string("fs::") + folder;
  if (location.back() != '/') location.push_back('/');
  ExplorerSettings& settings = GetExplorerSettings();
  settings.lastActiveDirectory = location;
  // The remembered tab belonged to the old directory, so it is dropped together with it.
  settings.lastActiveTab.clear();
}

CExplorerConfigEasy* GetExplorerConfig() {
  CExplorerLayoutWindowInterface* window = GetExplorerLayoutWindow();
  return window ? window->GetConfig() : nullptr;
}

CJXExplorerJxtlcFileList* GetExplorerCurrentList() {
  CExplorerConfigEasy* config = GetExplorerConfig();
  return config ? config->GetCurrentFileList() : nullptr;
}

HWND GetExplorerMainWindow() {
  CExplorerLayoutWindowInterface* window = GetExplorerLayoutWindow();
  return window ? window->GetExplorerWindow() : nullptr;
}

// IsChild follows the whole parent chain, so a control nested several levels deep counts too. A
// null window on either side gives false.
bool IsExplorerWindowOrChild(HWND window) {
  CExplorerLayoutWindowInterface* explorer = GetExplorerLayoutWindow();
  const HWND own = explorer ? explorer->GetWindowHandle() : nullptr;
  if (!own || !window) return false;
  return window == own || IsChild(own, window);
}

// Takes screen coordinates. Both the outer window and the explorer window inside it must be
// visible, because a hidden window still has a rectangle that would match. The right and bottom
// edges lie outside, as PtInRect defines it.
bool ExplorerHitTest(POINT screen) {
  CExplorerLayoutWindowInterface* explorer = GetExplorerLayoutWindow();
  if (!explorer) return false;
  const HWND own = explorer->GetWindowHandle();
  const HWND main = explorer->GetExplorerWindow();
  if (!own || !main || !IsWindowVisible(own) || !IsWindowVisible(main)) return false;
  RECT rect{};
  GetWindowRect(main, &rect);
  return PtInRect(&rect, screen) != FALSE;
}

HWND ExplorerFindWindowFor(int id) {
  CExplorerLayoutWindowInterface* explorer = GetExplorerLayoutWindow();
  return explorer ? explorer->FindWindowForId(id) : nullptr;
}

// ---- browsing --------------------------------------------------------------------

bool ExplorerSetPaused(bool pause) {
  CExplorerConfigEasy* config = GetExplorerConfig();
  return config ? config->SetUpdatesSuspended(pause) : false;
}

void ExplorerSelectTab(int tab) {
  if (CExplorerLayoutWindowInterface* explorer = GetExplorerLayoutWindow()) explorer->SelectTab(tab);
}

// A plain path is taken as a file-system one: "D:/Clips/" becomes "fs::D:/Clips/". Unlike
// SetExplorerStartFolder, it adds no final separator, so callers pass one if they need it.
void ExplorerBrowseFileListTo(const std::string& location) {
  CJXExplorerJxtlcFileList* list = GetExplorerCurrentList();
  if (!list) return;
  list->BrowseTo(HasScheme(location) ? location : "fs::" + location);
}

// The tab is switched first, because the browse goes to whichever list is current at that moment.
// A tab of 0 or less stays on the present one.
void ExplorerBrowseTo(int tab, const std::string& location) {
  if (!GetExplorerLayoutWindow()) return;
  if (tab >= 1) ExplorerSelectTab(tab);
  ExplorerBrowseFileListTo(location);
}

namespace {

// The main frame's list commands by their explorer command number.
struct ListCommand {
  int32_t index;
  UINT command;
};
// The numbers 14, 15, 16 and 20 are absent because ShowExplorerFolder handles them itself. A
// number added here must not be one of those, or both actions would run.
constexpr ListCommand kListCommands[] = {
    {0, kCmdList},    {1, kCmdDetails},      {2, kCmdLargeSymbols}, {3, kCmdBurn},      {4, kCmdCopy},
    {5, kCmdPaste},   {6, kCmdDelete},       {7, kCmdRename},       {8, kCmdFolderAsLink}, {9, kCmdNewFolder},
    {10, kCmdExportToolA}, {11, kCmdExportToolB}, {12, kCmdProperties}, {21, kCmdHookA}, {22, kCmdHookB},
};

// Besides the table, this accepts the whole range of recent-folder commands and "select all",
// which have no explorer command number and so can't be reached through ShowExplorerFolder.
bool IsListCommand(UINT id) {
  for (const ListCommand& c : kListCommands)
    if (c.command == id) return true;
  return (id >= kCmdRecentFolderFirst && id <= kCmdRecentFolderLast) || id == kCmdSelectAll;
}

}  // namespace

// Runs an explorer command by its number, first from the table and then from the switch; a number
// found in neither does nothing. The result is 0 in all cases and says nothing about success.
int32_t ShowExplorerFolder(int32_t index) {
  CJXExplorerJxtlcFileList* list = GetExplorerCurrentList();
  CExplorerConfigEasy* config = GetExplorerConfig();
  if (!list || !config) return 0;
  for (const ListCommand& c : kListCommands)
    if (c.index == index) config->RunListCommand(c.command);
  switch (index) {
    case 14:
      config->ResyncLinkedLists();
      break;
    case 15:
      config->BrowseUpOneLevel();
      break;
    case 16:
    case 20: {
      // The selected file of every list (16), or all selected files (20),
      // into the movie by the current add-file mode.
      std::vector<std::string> files;
      // GetFileList ends the walk with null at the first index past the last list. The paths are
      // gathered from all lists before the first one is added, so adding can't disturb the walk.
      for (int32_t i = 0; CJXExplorerJxtlcFileList* each = config->GetFileList(i); ++i) {
        if (index == 16) {
          CJXExplorerFileEntry* entry = config->GetSelectedEntry(each);
          // Here an entry is at hand, so its own attributes decide: folders and drives are left
          // out without asking the disk.
          if (entry && entry->IsFile()) files.push_back(entry->GetFullPath());
          continue;
        }
        std::vector<std::string> paths;
        each->GetSelectedPaths(&paths);
        for (const std::string& path : paths) {
          // Only path texts are available here, so the file system is asked. The error_code form
          // doesn't throw; a path that can't be examined counts as "not a directory" and stays in
          // the list.
          std::error_code error;
          if (!std::filesystem::is_directory(path, error)) files.push_back(path);
        }
      }
      for (const std::string& file : files) AddExplorerFileToArrangement(file.c_str(), -1, 0);
      break;
    }
    default:
      break;
  }
  return 0;
}

// There is no test for a file here, so a current entry that is a folder gives its path as well.
// The text is built from folder and name, without a location scheme being added.
std::string ExplorerGetCurrentFile() {
  CExplorerConfigEasy* config = GetExplorerConfig();
  CJXExplorerJxtlcFileList* list = GetExplorerCurrentList();
  if (!config || !list) return std::string();
  CJXExplorerFileEntry* entry = config->GetCurrentEntry(list);
  return entry ? entry->GetFullPath() : std::string();
}

std::string ExplorerGetCurrentFolder() {
  CExplorerConfigEasy* config = GetExplorerConfig();
  CJXExplorerJxtlcFileList* list = GetExplorerCurrentList();
  if (!config || !list) return std::string();
  return list->GetCurrentLocation();
}

// Turns the location into a plain path: "fs::C:/Media" becomes "C:/Media/". A location that is
// nothing but a scheme gives an empty text, not a lone separator that would mean the root.
std::string ExplorerGetCurrentFolderPath() {
  std::string path = ExplorerGetCurrentFolder();
  if (path.empty()) return path;
  if (HasScheme(path)) path = path.substr(4);
  if (!path.empty() && path.back() != '/' && path.back() != '\n') path.push_back('/');
  return path;
}

// The flag passed to CollectListFiles is the only difference from ExplorerGetAllFiles: true asks
// for the selected files, false for all. A null vector is ignored.
void ExplorerGetSelectedFiles(std::vector<std::string>* files) {
  if (CExplorerConfigEasy* config = GetExplorerConfig(); config && files) config->CollectListFiles(files, true);
}

void ExplorerGetAllFiles(std::vector<std::string>* files) {
  if (CExplorerConfigEasy* config = GetExplorerConfig(); config && files) config->CollectListFiles(files, false);
}

// Gives -1 when there is no explorer; otherwise the configuration's own result is passed through.
int32_t ExplorerGetSelectedFilesText(char* buffer, int32_t size) {
  CExplorerConfigEasy* config = GetExplorerConfig();
  return config ? config->GetSelectedFilesQuoted(buffer, size) : -1;
}

void ExplorerResyncLists() {
  if (CExplorerConfigEasy* config = GetExplorerConfig()) config->ResyncLinkedLists();
}

bool ExplorerShowsFileSystem() {
  CExplorerConfigEasy* config = GetExplorerConfig();
  return config && config->GetLocationKind() == kLocationKindFileSystem;
}

bool ExplorerIsSpecialLocation() {
  CExplorerConfigEasy* config = GetExplorerConfig();
  return config && config->IsSpecialLocation();
}

bool ExplorerIsSpecialLocation2() {
  CExplorerConfigEasy* config = GetExplorerConfig();
  return config && config->IsSpecialLocation2();
}

// The cast yields null both without a configuration and when the configuration in use doesn't
// implement the interface, so callers must test the result.
CSoundPoolInfoInterface* ExplorerGetSoundPoolInfo() {
  return dynamic_cast<CSoundPoolInfoInterface*>(GetExplorerConfig());
}

// Without an explorer the outputs are not written, so callers should set them beforehand. Either
// pointer may be null if that side isn't wanted.
void ExplorerGetExtraImageSize(int32_t* width, int32_t* height) {
  CExplorerConfigEasy* config = GetExplorerConfig();
  if (!config) return;
  const SIZE size = config->GetExtraImageSize();
  if (width) *width = size.cx;
  if (height) *height = size.cy;
}

// Gives 1 once the path has been handed to the button for kind 1, 2 or 15, and 0 for another kind
// or when there is no explorer.
int32_t ExplorerOpenStandardFolder(const std::string& path, int32_t kind) {
  CExplorerConfigEasy* config = GetExplorerConfig();
  if (!config) return 0;
  const char* button = kind == 1 ? "IDC_RECORDS" : kind == 2 ? "IDC_BUTTON_MYOWN" : kind == 15 ? "IDC_BUTTON_TAKES" : nullptr;
  if (!button) return 0;
  config->SetStandardButtonPath(path, button);
  return 1;
}

void ExplorerUpdateAllTabs() {
  CExplorerConfigEasy* config = GetExplorerConfig();
  if (!config) return;
  // Tree lists are passed over: switching one to icons would take its tree display away.
  for (int32_t i = 0; CJXExplorerJxtlcFileList* list = config->GetFileList(i); ++i)
    if (list->GetExplorerViewMode() != kFileListTree) config->SetListViewMode(list, kFileListIcons);
}

void ExplorerRefreshAllTabViews() {
  CExplorerConfigEasy* config = GetExplorerConfig();
  if (!config) return;
  // Newly fetched files come last; the list's own order comes back with its
  // next sorting.
  for (int32_t i = 0; CJXExplorerJxtlcFileList* list = config->GetFileList(i); ++i)
    if (list->GetExplorerViewMode() != kFileListTree) list->SetSortOrder(kDetailDate, 1, true);
}

// The mode is a command number sent to the main frame, not an edit mode value. The result is the
// command of the mode that was active before, or 0 when nothing was sent.
int32_t ExplorerSetMouseMode(int32_t mode) {
  CWnd* frame = GetExplorerLayoutWindow() ? AfxGetMainWnd() : nullptr;
  if (!frame || !frame->GetSafeHwnd()) return 0;
  // Read before sending: SendMessage returns only after the frame has handled the command, and by
  // then the current mode may be the new one.
  const int32_t previous = CommandFromEditMode(CurrentMouseMode);
  ::SendMessage(frame->GetSafeHwnd(), WM_COMMAND, static_cast<WPARAM>(mode), 0);
  return previous;
}

// Posted, not sent, so the caller goes on at once and the frame handles the command later from its
// message queue.
void PostVideoServiceCommand() {
  CWnd* frame = GetExplorerLayoutWindow() ? AfxGetMainWnd() : nullptr;
  if (frame && frame->GetSafeHwnd()) ::PostMessage(frame->GetSafeHwnd(), WM_COMMAND, kCmdVideoServicePortal, 0);
}

// Puts the file on the clipboard, shows its folder in the present tab and selects its row. The
// program flag or a missing list stops all of it; a path without a separator stops after the
// clipboard step.
void ExplorerRevealFile(const std::string& path) {
  if (path.empty() || (ProgramSettings.Flags2 & kProgramFlagNoRevealFile)) return;
  if (!GetExplorerCurrentList()) return;
  PutFilesOnClipboard(path);
  const size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return;
  // The separator stays in the folder text: "C:/a.mp4" browses to "C:/", whereas "C:" alone would
  // not name the drive's root.
  ExplorerBrowseTo(0, path.substr(0, slash + 1));
  // The file's row is the one selected in the folder shown.
  if (CJXExplorerJxtlcFileList* list = GetExplorerCurrentList())
    if (CJX_JXTLCViewItem* item = list->FindItemByPath(path)) list->SelectItem(item, true, false);
}

// A screen other than the edit screen is returned as its number, and nothing is marked. 0 stands
// for "marked" as well as for "no explorer".
int32_t ExplorerMarkFilesUsedInProject() {
  CExplorerConfigEasy* config = GetExplorerConfig();
  if (!config) return 0;
  // Only the edit screen marks; without a main frame there is no screen to ask.
  if (PreviewServiceSlot().Get().mainFrameWorkMode) {
    const int32_t screen = preview::MainFrameWorkMode();
    if (screen != kEditWorkScreen) return screen;
  }
  config->MarkFilesUsedInProject();
  return 0;
}

void ExplorerDeviceChange(WPARAM event, LPARAM data) {
  CExplorerConfigEasy* config = GetExplorerConfig();
  if (config && config->GetMainWindow()) config->OnDeviceChange(event, data);
}

// Narrower than ExplorerHitTest: only the current list's own control counts, not the tabs or
// buttons around it. Rectangles are compared, so a list covered by another window still matches.
bool IsPointOverExplorerFileList(POINT screen) {
  CJXExplorerJxtlcFileList* list = GetExplorerCurrentList();
  CExplorerLayoutWindowInterface* explorer = GetExplorerLayoutWindow();
  const HWND own = explorer ? explorer->GetWindowHandle() : nullptr;
  // The list shows itself in its view's control window.
  const HWND window = list && list->GetView() ? list->GetView()->GetControlWindow() : nullptr;
  if (!window || !own || !IsWindowVisible(own) || !IsWindowVisible(window)) return false;
  RECT rect{};
  GetWindowRect(window, &rect);
  return PtInRect(&rect, screen) != FALSE;
}

// Takes client coordinates of the movie's view; ClientToScreen converts the point in place before
// the screen test.
bool IsViewPointOverExplorerFileList(ProjektInfo* projekt, int32_t x, int32_t y) {
  CBex4View* view = projekt ? GetProjektView(projekt) : nullptr;
  if (!view || !view->GetSafeHwnd()) return false;
  POINT point{x, y};
  ClientToScreen(view->GetSafeHwnd(), &point);
  return IsPointOverExplorerFileList(point);
}

// Works down the window tree: the tip call is made for each window that has children, and a window
// without any returns 0 untouched. The result tells only whether the top window had children;
// those of the recursive calls are dropped.
int32_t EnableToolTipsDeep(HWND window, bool enable) {
  if (!window) return 0;
  HWND child = GetWindow(window, GW_CHILD);
  if (!child) return 0;
  JxEnableChildTips(window, enable ? TRUE : FALSE);
  for (; child; child = GetWindow(child, GW_HWNDNEXT)) EnableToolTipsDeep(child, enable);
  return 1;
}

int32_t ExplorerEnableToolTips(bool enable) {
  CExplorerLayoutWindowInterface* explorer = GetExplorerLayoutWindow();
  return explorer ? EnableToolTipsDeep(explorer->GetWindowHandle(), enable) : 0;
}

// ---- insert modes -----------------------------------------------------------------

int32_t CommandToAddFileMode(UINT command) {
  if (command < kFirstInsertCommand || command > kLastModeCommand) return 0;
  return static_cast<int32_t>(command - (kFirstInsertCommand - 1));
}

// Maps by offset, so both command ranges must list the modes in the same order. Commands outside
// the select range come back unchanged.
UINT SelectModeCommandToInsertCommand(UINT command) {
  if (command < kFirstSelectModeCommand || command > kLastSelectModeCommand) return command;
  return kFirstInsertCommand + (command - kFirstSelectModeCommand);
}

const char* AddFileModeName(UINT command) {
  static const char* const kNames[] = {"APPEND",    "INSERT",    "INSERT_TRACK", "INSERT_RANGE",
                                       "REPLACE",   "OVERWRITE", "MODE_UNKNOWN"};
  const int32_t mode = CommandToAddFileMode(command);
  return mode >= 1 && mode <= 7 ? kNames[mode - 1] : "MODE_UNKNOWN";
}

// Expects an insert command; RunExplorerCommand translates a select-mode command before it calls
// this.
void OnSelectAddModeCommand(UINT command) { SetInsertMode(CommandToAddFileMode(command)); }

// Records the action by name, for example "INSERT.arrangeractions", then inserts. The mode is set
// before inserting because InsertSelectedExplorerFiles uses whatever strategy is current, and it
// stays set afterwards.
void OnInsertFilesCommand(UINT command) {
  const std::string action = std::string(AddFileModeName(command)) + ".arrangeractions";
  AddToProgramFileLists(action.c_str(), false);
  SetInsertMode(CommandToAddFileMode(command));
  InsertSelectedExplorerFiles();
}

void InsertSelectedExplorerFiles() {
  std::vector<std::string> files;
  ExplorerGetSelectedFiles(&files);
  // Projects, effect presets and the like are no objects of a movie.
  RemoveUnusableFiles(&files);
  if (files.empty()) return;
  uint32_t modifiers = 0;
  // The high bit of GetKeyState means the key is down. The bits add up, so Shift with Ctrl gives
  // 0x3 and all three keys give 0x7.
  if (GetKeyState(VK_SHIFT) & 0x8000) modifiers |= 0x1;
  if (GetKeyState(VK_CONTROL) & 0x8000) modifiers |= 0x2;
  if (GetKeyState(VK_MENU) & 0x8000) modifiers |= 0x4;
  if (IAddFileToArrangement* strategy = GetCurrentAddFileStrategy()) strategy->AddFiles(files, modifiers);
}

namespace {

// The main frame's commands that show a content folder in the explorer.
struct FolderCommand {
  UINT command;
  const char* folder;
  const char* below;  // a folder inside it, or null
};
// Holds pointers, not copies of the texts; FolderOfCommand reads the text again on each call. Two
// commands share the IFX directory, one of them going to a folder below it.
const FolderCommand kFolderCommands[] = {
    {33388, ProgramSettings.IFXDirectory, nullptr},     {33389, ProgramSettings.AFXDirectory, nullptr},
    {33435, ProgramSettings.VisualsDirectory, nullptr}, {33434, ProgramSettings.IFXDirectory, "VideoMixFX"},
    {32828, ProgramSettings.SlideDirectory, nullptr},   {32829, ProgramSettings.TitleDirectory, nullptr},
};

const FolderCommand* FindFolderCommand(UINT id) {
  for (const FolderCommand& c : kFolderCommands)
    if (c.command == id) return &c;
  return nullptr;
}

// With "C:/FX" as the directory, command 33434 gives "C:/FX/VideoMixFX/". An unset directory stays
// empty even when there is a folder below it, and CanRunExplorerCommand uses that to refuse the
// command.
std::string FolderOfCommand(const FolderCommand& c) {
  std::string folder = c.folder;
  if (folder.empty()) return folder;
  if (c.below) {
    if (folder.back() != '/') folder.push_back('/');
    folder += c.below;
  }
  if (folder.back() != '/') folder.push_back('/');
  return folder;
}

}  // namespace

// Folder commands need a current list and a configured directory; whether the directory exists on
// disk is not checked. Insert and select-mode commands are accepted by their number alone.
bool CanRunExplorerCommand(UINT id, ProjektInfo*) {
  if (const FolderCommand* folder = FindFolderCommand(id))
    return GetExplorerCurrentList() && !FolderOfCommand(*folder).empty();
  if (IsListCommand(id)) {
    // The list commands as the explorer's menus show them; one whose state
    // is not decided stays offered.
    CExplorerConfigEasy* config = GetExplorerConfig();
    if (!config || !GetExplorerCurrentList()) return false;
    const uint32_t state = config->GetCommandState(id);
    // Two bits are read: without kCommandEnableGiven the command is offered, and with it
    // kCommandEnabled decides.
    return !(state & kCommandEnableGiven) || (state & kCommandEnabled);
  }
  return (id >= kFirstInsertCommand && id <= kLastInsertCommand) ||
         (id >= kFirstSelectModeCommand && id <= kLastSelectModeCommand);
}

bool RunExplorerCommand(UINT id, ProjektInfo* projekt, intptr_t) {
  // The branches below depend on this test: it guarantees a configuration for the list commands,
  // which use it without a null check, and leaves only insert and select-mode numbers for the last
  // branch.
  if (!CanRunExplorerCommand(id, projekt)) return false;
  if (const FolderCommand* folder = FindFolderCommand(id)) {
    ExplorerBrowseTo(0, FolderOfCommand(*folder));
    return true;
  }
  if (IsListCommand(id)) {
    if (id == kCmdProperties) GetExplorerConfig()->RunListCommand(id);
    else GetExplorerConfig()->ExecuteExplorerCommand(id, nullptr);
    return true;
  }
  // One comparison is enough only while all insert commands are numbered below the select-mode
  // commands; keep that order if the ranges change.
  if (id >= kFirstSelectModeCommand)
    OnSelectAddModeCommand(SelectModeCommandToInsertCommand(id));
  else
    OnInsertFilesCommand(id);
  return true;
}

// Only select-mode commands carry a check mark, and just the one that matches the current insert
// mode. Without a current strategy none is checked.
bool IsExplorerCommandChecked(UINT id, ProjektInfo*) {
  if (id < kFirstSelectModeCommand || id > kLastSelectModeCommand) return false;
  const int32_t mode = CommandToAddFileMode(SelectModeCommandToInsertCommand(id));
  return mode != 0 && GetCurrentAddFileStrategy() && GetInsertMode() == mode;
}

// ---- services -----------------------------------------------------------------------

void InstallExplorerServices() {
  SettingsServiceSlot().Update([](SettingsServices& s) {
    s.readExplorerConfiguration = ReadExplorerConfiguration;
    s.writeExplorerConfiguration = WriteExplorerConfiguration;
  });
  ShellHelperServiceSlot().Update([](ShellHelperServices& s) { s.explorerCurrentPath = ExplorerGetCurrentFolderPath; });
  LegacySkinServiceSlot().Update([](LegacySkinServices& skin) {
    skin.explorerLayoutWindow = [] {
      CExplorerLayoutWindowInterface* explorer = GetExplorerLayoutWindow();
      return explorer ? explorer->GetWindowHandle() : HWND{nullptr};
    };
  });
  GestureServiceSlot().Update([](GestureServices& s) { s.showExplorerFolder = [](int32_t f) { ShowExplorerFolder(f); }; });
  ArrangementServiceSlot().Update([](ArrangementServices& arrangement) {
    arrangement.explorerMarkFilesUsedInProject = [](ProjektInfo*) { ExplorerMarkFilesUsedInProject(); };
  });
  // The transport's preview of the explorer's file: the focused row, when it is a file.
  PreviewServiceSlot().Update([](PreviewServices& s) {
    s.explorerSelectedFile = [](char* path, int32_t size) {
      CExplorerConfigEasy* config = GetExplorerConfig();
      std::string file;
      if (!path || size <= 0 || !config || !config->GetSelectedFilePath(&file)) return false;
      if (file.rfind("fs::", 0) == 0) file.erase(0, 4);
      // The terminating zero must fit too: a size of 260 takes at most 259 characters. A longer
      // path is refused, not cut, and the buffer is left unwritten.
      if (file.empty() || file.size() >= static_cast<size_t>(size)) return false;
      std::memcpy(path, file.c_str(), file.size() + 1);
      return true;
    };
    // A soundpool loop previewed from the explorer is fitted to the movie's harmony.
    s.explorerPreviewOption = []() -> int32_t { return GetExplorerCurrentList() ? 1 : 0; };
  });
  // The explorer rests while a recording writes its files.
  DVRecordServiceSlot().Update([](DVRecordServices& s) {
    // Any state other than 0 suspends the updates, and 0 lets them go on.
    s.setExplorerRecordingState = [](int32_t state) { ExplorerSetPaused(state != 0); };
  });
  ExportEngineServiceSlot().Update([](ExportEngineServices& s) {
    s.revealFile = [](const char* path) {
      if (path) ExplorerRevealFile(path);
    };
  });
  // An object let go over the explorer's list (client point of the movie's view).
  GestureServiceSlot().Update([](GestureServices& s) {
    s.isClientPointOverExplorer = IsViewPointOverExplorerFileList;
  });
  // The files the current list shows, for the soundpool loops' sets.
  SoundpoolLoopServiceSlot().Update(
      [](SoundpoolLoopServices& s) { s.explorerFileList = [](std::vector<std::string>* files) { ExplorerGetAllFiles(files); }; });
  RecorderExplorerServiceSlot().Update([](RecorderExplorerServices& s) {
    s.createExplorerPanel = [](CRecorderExplorerHost* host) -> IRecorderExplorerPanel* {
      // Each call makes a new panel for the given host, and no pointer to it is kept here.
      return new CExplorerConfigEasyVCR(host);
    };
  });
}
