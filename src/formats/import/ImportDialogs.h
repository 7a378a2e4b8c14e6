// The open dialogs of the import: one file or several, titled and filtered by
// string ids, the filter's "%" taking the extensions of the import modules
// (string 2712 the modules with pictures, 2713 the sound-only modules, any
// other all modules; "*.*" while there is no import controller).
#pragma once

#include "platform/ui/User.h"

#include <string>
#include <vector>

constexpr UINT JX_IDS_LOAD_MEDIA_TITLE = 2699;
constexpr UINT JX_IDS_CHOOSE_AUDIO_TITLE = 2714;

// One file: `folder` to start in and `fileName` preset (either may be null),
// `flags` added to the dialog's own (explorer style, read-only box hidden).
// Nonzero when the user chose a file; its path is then in `outPath`
// (capacity bytes, 260 by default), else `outPath` is left as it was.
int ShowImportFileDialog(char* outPath, UINT titleId, const char* folder, const char* fileName, UINT filterId,
                         DWORD flags, size_t capacity = MAX_PATH);

// The media file dialog: the same with no preset name or extra flags.
int ShowMediaOpenDialog(char* outPath, UINT titleId, const char* startFolder, const char* unused, UINT filterId,
                        DWORD unusedFlags, size_t capacity = MAX_PATH);

// Files for import: the chosen paths replace the list's contents; several
// may be chosen when `multiple` is true. True when files were chosen.
bool FillImportFilterList(std::vector<std::string>& result, UINT titleId, const char* folder, DWORD reserved,
                          UINT filterId, DWORD dialogFlags, bool multiple);

// Several files, each of which must exist: every chosen path is appended to
// the list. True on OK, false on cancel.
bool ChooseFilesDialog(std::vector<std::string>& result, UINT titleId, const char* startFolder, const char* startName,
                       UINT filterId, DWORD options, HWND parent);

// The dialog filter of a string id as the dialog takes it: the pieces
// separated by zero bytes, with "%" replaced as above. Empty when the string
// does not exist.
std::string BuildImportDialogFilter(UINT filterId);
