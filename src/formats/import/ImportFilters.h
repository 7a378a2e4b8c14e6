// Open-dialog filters built from the import modules, and the recent folders.
#pragma once

#include "platform/ui/User.h"
#include "platform/win/WinTypes.h"

#include <string>
#include <vector>

constexpr UINT JX_IDS_VIDEO_FILTER = 2712;
constexpr UINT JX_IDS_AUDIO_FILTER = 2713;

// The string's "%" replaced by the extensions of the import modules: for 2712
// the modules with pictures, for 2713 the sound-only modules, else all.
// False when the string does not exist or there is no controller.
bool BuildImportFilterString(std::string& out, UINT stringId);

constexpr size_t JX_RECENT_FOLDERS_MAX = 16;
std::vector<std::string>& RecentFolders();
// "db::" locations are kept whole; others reduced to their folder. An equal
// entry (case-insensitive) moves to the front, else the folder is inserted
// there; the list keeps 16 entries.
void AddRecentFolder(const char* location);
// Appends every non-empty recent folder to the combo box `comboId` of
// `window` (CB_ADDSTRING), the entry's index in the list as the item's value.
// Nothing when the window or the combo box is missing.
void FillRecentFolderCombo(HWND window, int comboId);
