// The disc project backed up with its movies for editing it again from the
// burned disc, and its restore from there.
#pragma once

#include <cstdint>

namespace jx::disc {

// The backup the library asks the main window for (message 1043): the disc
// project is saved, then its file, its action file and the file of every
// movie on the disc are copied into the folder `path` names (made when it is
// not there; copies of an earlier backup are replaced). A disc project loaded
// from there finds its movies beside it once their own paths are gone. The
// mode is the library's and changes nothing here. False without a disc
// project or a path, when the save fails or a file cannot be copied.
bool MakeOnDiscEditingBackup(const char* path, int32_t mode);

// On a burned disc the backup lies in this folder below the disc's root,
// with the content list of the disc's titles beside the disc project.
inline constexpr const char* kOnDiscBackupFolder = "ONDISC";
inline constexpr const char* kOnDiscContentList = "CONTENT.INI";
// RestoreOnDiscEditing's answer when the disc project was restored and loaded.
inline constexpr int32_t kOnDiscRestored = 5;

// Restores the backup from the program's backup source path (with fromDisc,
// a disc's root, whose backup folder is read; else the backup folder itself):
// its files are copied into a new folder "Backup" + two digits of the
// program's temporary folder, noted as the program's own, and the disc
// project found there is loaded as an OnDisc editing session with the disc's
// content list. kOnDiscRestored, or 1 when there is no backup with a content
// list, no free folder name, a copy fails or the load fails (the folder then
// goes again).
int32_t RestoreOnDiscEditing(int32_t fromDisc);

}  // namespace jx::disc
