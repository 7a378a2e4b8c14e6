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
class CExplorerLayoutWindowInterface;
class CJXExplorerJxtlcFileList;

inline constexpr UINT kFirstInsertCommand = 34559;
inline constexpr UINT kLastModeCommand = 34565;
inline constexpr UINT kLastInsertCommand = 34569;
inline constexpr UINT kFirstSelectModeCommand = 35194;
inline constexpr UINT kLastSelectModeCommand = 35204;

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
// commands and the mode choices (checked: the current mode's).
bool CanRunExplorerCommand(UINT id, ProjektInfo* projekt);
bool RunExplorerCommand(UINT id, ProjektInfo* projekt, intptr_t argument);
bool IsExplorerCommandChecked(UINT id, ProjektInfo* projekt);

// The explorer's services for the lower libraries: the settings section, the
// current folder, the layout window, the explorer commands of the views.
void InstallExplorerServices();
