// The rest of the program reaches the explorer only through these functions.
// Each finds the one explorer window, its configuration and current list and
// does one thing; without them it does nothing and answers its neutral value
// (false, 0, -1, null or an empty text).
//
// The same unit is the road of the insert commands: 34559 to 34565 choose the
// add-file modes 1 to 7 and add the explorer's selected files with it; 35194 +
// i stands for 34559 + i and only chooses the mode.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/ui/User.h"

struct ProjektInfo;
class CExplorerConfigEasy;
class CSoundPoolInfoInterface;
class CExplorerLayoutWindowInterface;
class CJXExplorerJxtlcFileList;

inline constexpr UINT kFirstInsertCommand = 34559;
inline constexpr UINT kLastModeCommand = 34565;
inline constexpr UINT kLastInsertCommand = 34569;
inline constexpr UINT kFirstSelectModeCommand = 35194;
inline constexpr UINT kLastSelectModeCommand = 35204;
// Bits of the program's display options (ProgramSettings.Flags2): the tool
// tips of the explorer (as of the main frame) are on, a written file is not
// shown in the explorer.
inline constexpr uint32_t kProgramFlagToolTips = 0x8;
inline constexpr uint32_t kProgramFlagNoRevealFile = 0x800;
// The main frame's edit screen, the one on which the lists mark used files.
inline constexpr int32_t kEditWorkScreen = 1;

// ---- the window
// Makes the explorer window in the parent once (start-up step "Initializing
// media pool..."); whether it exists afterwards. A window that cannot be made
// stays as the object, without configuration.
bool CreateExplorerLayoutWindow(HWND parent);
// Deletes the window and its configuration (the main frame's destruction).
void DestroyExplorerLayoutWindow();
CExplorerLayoutWindowInterface* GetExplorerLayoutWindow();
// Makes the given object the explorer window (owned; null deletes the one there).
// A start folder for the explorer's first showing: the folder and the files
// tab go into the remembered state before the window reads it.
void SetExplorerStartFolder(const char* folder);
void SetExplorerLayoutWindow(CExplorerLayoutWindowInterface* window);
CExplorerConfigEasy* GetExplorerConfig();
CJXExplorerJxtlcFileList* GetExplorerCurrentList();
HWND GetExplorerMainWindow();
bool IsExplorerWindowOrChild(HWND window);
bool ExplorerHitTest(POINT screen);
HWND ExplorerFindWindowFor(int id);

// ---- browsing and what is shown
// The state before; false without explorer.
bool ExplorerSetPaused(bool pause);
void ExplorerBrowseTo(int tab, const std::string& location);
// A location without a scheme is a file-system path.
void ExplorerBrowseFileListTo(const std::string& location);
void ExplorerSelectTab(int tab);
// The explorer commands: 0 list, 1 details, 2 large symbols ...; 0.
int32_t ShowExplorerFolder(int32_t index);
std::string ExplorerGetCurrentFile();
std::string ExplorerGetCurrentFolder();
// With a separator at the end and without the scheme.
std::string ExplorerGetCurrentFolderPath();
void ExplorerGetSelectedFiles(std::vector<std::string>* files);
void ExplorerGetAllFiles(std::vector<std::string>* files);
int32_t ExplorerGetSelectedFilesText(char* buffer, int32_t size);
void ExplorerResyncLists();
bool ExplorerShowsFileSystem();
bool ExplorerIsSpecialLocation();
bool ExplorerIsSpecialLocation2();
void ExplorerGetExtraImageSize(int32_t* width, int32_t* height);
// The main window's explorer configuration as a soundpool catalogue, null
// when it is none (or there is no explorer).
CSoundPoolInfoInterface* ExplorerGetSoundPoolInfo();
// A standard folder's button of the link tool bar takes the path and opens
// it: kind 1 the recordings, 2 the user's own folder, 15 the takes; 1 when
// the kind names a button, else 0 (other kinds do nothing).
int32_t ExplorerOpenStandardFolder(const std::string& path, int32_t kind);
// Every file list but the folder tree shows its items as a list.
void ExplorerUpdateAllTabs();
// Every file list but the folder tree orders its items once by date, the
// oldest first, and keeps its own order for the next sorting.
void ExplorerRefreshAllTabViews();
// The arranger's mouse mode by its command (482 ...); the mode before, as
// its command; 0 without explorer or main frame.
int32_t ExplorerSetMouseMode(int32_t mode);
// The main frame opens the online video service's home page (52003).
void PostVideoServiceCommand();
// The file's folder shown with the file's row selected, and the file on the
// clipboard; nothing while the program's option 0x800 is set.
void ExplorerRevealFile(const std::string& path);
// The explorer's lists mark the files the active movie uses, on the edit
// screen only; the work screen it is not, else 0 (also without explorer).
int32_t ExplorerMarkFilesUsedInProject();
// The main frame's device changes: a volume that came or went.
void ExplorerDeviceChange(WPARAM event, LPARAM data);
// Whether the screen point lies on the explorer's visible current file list.
bool IsPointOverExplorerFileList(POINT screen);
// The same for a client point of the movie's view (an object let go there).
bool IsViewPointOverExplorerFileList(ProjektInfo* projekt, int32_t x, int32_t y);
// The tips of the explorer window and of all its descendants on or off; 0
// without explorer.
int32_t ExplorerEnableToolTips(bool enable);
// The window's children's tips on or off, and those of each child's own
// children, depth first; 0 for a window without children (left alone).
int32_t EnableToolTipsDeep(HWND window, bool enable);

// ---- insert modes
// 34559 to 34565 give 1 to 7, any other id 0.
int32_t CommandToAddFileMode(UINT command);
// 35194 + i gives 34559 + i; other ids stay.
UINT SelectModeCommandToInsertCommand(UINT command);
// The mode's name ("APPEND" ... "MODE_UNKNOWN").
const char* AddFileModeName(UINT command);
// Makes the command's mode the current one; inserts nothing.
void OnSelectAddModeCommand(UINT command);
// The mode's action name to the program lists, the mode, then the selected files.
void OnInsertFilesCommand(UINT command);
void InsertSelectedExplorerFiles();

// The document's commands of the explorer that are built: the insert
// commands and the mode choices (checked: the current mode's), the list
// commands of the main frame, and the commands that show the video effects
// (33388), audio effects (33389), visuals (33435), the video effects'
// "VideoMixFX" (33434), transitions (32828) and titles (32829) folders.
bool CanRunExplorerCommand(UINT id, ProjektInfo* projekt);
bool RunExplorerCommand(UINT id, ProjektInfo* projekt, intptr_t argument);
bool IsExplorerCommandChecked(UINT id, ProjektInfo* projekt);

// The explorer's services for the lower libraries: the settings section, the
// current folder, the layout window, the explorer commands of the views.
void InstallExplorerServices();
