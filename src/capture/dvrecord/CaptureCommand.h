// The capture commands of the main window: the DV recording dialog on the
// program's own DV camcorder controller (33311), on the capture engine
// module for DV as MPEG (33419) and HDV (35093), and the audio and video
// capture dialog (33405). After OK the finished recordings come into the
// movie, oldest first; after Cancel the user keeps them in a closed movie
// or deletes their files.
#pragma once

#include <cstdint>
#include <string>

#include "capture/dvrecord/CaptureDialogSetup.h"
#include "formats/jxv/ExportModuleInterfaces.h"

struct IJXDVController;
struct ProjektInfo;

constexpr UINT kCommandDVRecording = 33311;
constexpr UINT kCommandDVAsMpeg = 33419;
constexpr UINT kCommandHDVRecording = 35093;
constexpr UINT kCommandVideoCapture = 33405;
constexpr UINT kCommandTvRecording = 34175;

// The capture engine module of RegModule, asked for its DV controller.
inline constexpr const char* kCaptureEngineLibrary = "JXCaptureEngine.so";
JX_DEFINE_GUID(CLSID_JXCaptureEngine, 0x5F478FC4, 0xB956, 0x48DE, 0xBF, 0xDE, 0x7D, 0x8C, 0x13, 0x03, 0xA7, 0x50);

// The title of the recording dialog a capture command opens (the caption
// the dialog shows); empty for a command without one.
std::string CaptureCommandTitle(UINT command);
// True when the dialog ended with OK and its recordings were taken.
bool RunCaptureCommand(ProjektInfo* projekt, void* settings, UINT command, UINT origin, DWORD flags);
// 1 when the dialog ended with OK and was handled, else 0.
int RunCaptureDialog(UINT kind, ProjektInfo* projekt, void* settings, IJXDVController* controller,
                     const CaptureDialogSetup* setup);

// The Capture area's commands that the runner carries out.
bool CanRunCaptureCommand(UINT id, ProjektInfo* projekt);
bool RunCaptureCommandOf(UINT id, ProjektInfo* projekt, intptr_t argument);
