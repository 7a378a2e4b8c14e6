// Two small services around an export: opening a file that was just written
// (in the configured viewer, else with the desktop's opener), and the bounce
// performance log, in which the engine records, when the setting "Special" /
// "BouncingPerformanceLog" asks for it, how long the export of a movie and of
// each object of its first track took against real time ("performance.log"
// in the program's home folder).
#pragma once

#include "platform/win/WinTypes.h"

struct ProjektInfo;

// Opens the file in the viewer unless noViewer is 1 (files ending in ".mov"
// or ".rm" never go to the viewer), else, with shellFallback 1, with the
// desktop's opener. Both are started with an argument vector (the program
// and the file), without a shell and with no descriptor of this program but
// the standard ones. 0 when started, E_FAIL otherwise, E_INVALIDARG for null.
HRESULT ExternalPreview(const char* file, BOOL noViewer, BOOL shellFallback);
HRESULT OpenExportedFile(const char* file);

// The viewer: the setting "Install" / "PhotoManagerPath", else "Install" /
// "MusicPlayerPath", kept when it names an executable file; worked out once
// a run (ResetExportViewer works it out again). Empty: none.
const char* GetExportViewerCommand();
void ResetExportViewer();
// The desktop's opener ("xdg-open", found on the search path); tests put in
// their own.
void SetExportShellOpener(const char* program);

void StartBouncePerformanceLog(ProjektInfo* movie);
void EndBouncePerformanceLog(ProjektInfo* movie);
// After every written frame: starts and finishes the timing of the first
// track's objects around the position (samples).
void LogBouncePosition(ProjektInfo* movie, LONGLONG position);
