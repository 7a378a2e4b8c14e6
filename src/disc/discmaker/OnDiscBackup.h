// The disc project backed up with its movies for editing it again from the
// burned disc.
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

}  // namespace jx::disc
