// Small services around the export engine: file and folder helpers of the
// export code, the two aspect-ratio questions to a module, the smart
// rendering check of one movie and the engine's log level. Each catches its
// own failures and answers an HRESULT or a plain value.
#pragma once

#include "core/files/Drives.h"
#include "formats/jxv/ExportModuleInterfaces.h"
#include "platform/win/Registry.h"
#include "platform/win/WinTypes.h"

struct ProjektInfo;

// True when a file (or folder) of that path exists.
bool FileExists(const char* path);
// True when the file was deleted; false for a null path or a failed delete.
bool DeleteFileIfPresent(const char* path);
// IsDirectory: the core's (core/files/Drives.h).
// Makes every missing folder of the path, level by level; false only for a
// null or empty path (a folder that cannot be made shows itself when the
// target is opened).
bool CreatePath(const char* path);
// The current level of "Export: Engine".
int32_t ExportEngineLogLevel();

class CExportHelper {
 public:
  // The module's answer to the aspect-ratio question (0: supported).
  static HRESULT SupportAspectRatio(IJXVideoExport* exporter, double aspectRatio);
  // 1 when the module does not take the movie's aspect ratio by itself, 0
  // when it does.
  static HRESULT CanChangeAspectRatio(IJXVideoExport* exporter);
};

// Whether the target's volume has room for the export: the module's average
// bit rate over the movie's export range (use-range) or the whole movie,
// plus 15 %; 20 MiB when the module gives no bit rate. 0,
// VID_E_EXP_DISK_FULL, or E_FAIL for a missing argument.
HRESULT CheckAvailableDiscSpace(ProjektInfo* movie, IJXVideoExport* exporter, const char* path, bool useRange);

// After a capture format's settings were changed: when the recording module
// reports the second field order, the user is warned (unless an answer is
// stored under "DONT_SHOW_AGAIN_CheckCaptureInterlaceAndShowWarning");
// "Correct" sets the module's interlace setting to 2. 0, E_FAIL without a
// module, or the module's failure.
HRESULT CheckCaptureInterlaceAndShowWarning(IJXVideoExport* exporter);

// Deletes the sub key of HKEY_CURRENT_USER (the only root callers pass) with
// every key below it. 0, E_INVALIDARG for no root or an empty sub key,
// E_FAIL when a key cannot be opened or deleted.
HRESULT DeleteRegistryTree(HKEY root, const char* subKey);

// Deletes the export configurator's key with the modules' settings and the
// dialog's last choices ("ExportConfigurator" below the program's key of the
// registry store). 0 also when there was none.
HRESULT ResetExportConfiguratorRegistry();

// A movie of the disc project: loaded, shown in a view of its own and not one
// of the program's internal movies.
bool IsDiscMovieInView(const ProjektInfo* movie);

// Before an export into a module that copies MPEG-2 groups of pictures: the
// movie (or, without one or with allMovies, every movie of the disc project)
// is segmented, and when some movie would be copied whole with all its
// copies in Dolby Digital sound while the module re-encodes the sound, the
// user is asked whether the copy keeps it ("Copy mode"). copyMode: the sound
// is to be copied; userChoseCopy: the user chose so. Both are written in
// every case; 0 or an error.
HRESULT CheckProjectSmartRenderMode(ProjektInfo* movie, IJXVideoExport* exporter, bool* copyMode,
                                    bool* userChoseCopy, bool allMovies);

// Whether a movie holds segments a module copies: has-smart-segments, and
// all-smart-with-AC3 when every such segment has AC3 sound and the whole
// movie would be copied.
HRESULT CheckProjectSmartRenderModeForOne(ProjektInfo* movie, IJXVideoExport* exporter, bool* hasSmartSegments,
                                          bool* allSmartWithAc3, bool disc);
