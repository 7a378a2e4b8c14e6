// Making video modes: the factory that checks a parameter block and makes the
// mode of its kind, the parameter block for a window, and the frame a mode
// asks for when it repaints by itself.
#pragma once

#include "monitor/videomode/CJxVideoModeOwner.h"
#include "video/engine/RenderTypes.h"

struct ProjektInfo;
class CLoggerRegistryItem;

// The log category of the video modes ("JxVideoMode", level 1 by default).
CLoggerRegistryItem& VideoModeLogCategory();

// Flags bit 0x1: the object without Initialize (to ask a kind for its
// capabilities).
constexpr DWORD VIDEOMODE_CREATE_UNINITIALISED = 0x1;

HRESULT CreateVideoModeObject(const VideoModeParams* params, const VideoModeCreationData* creation,
                              IJxVideoMode** result, IJxVideoModeLock* lock, DWORD flags);
HRESULT CreateDDrawOrVfWVideoMode(const VideoModeParams* params, const VideoModeCreationData* creation,
                                  IJxVideoMode** result, IJxVideoModeLock* lock, DWORD flags);
HRESULT CreateDShowVideoMode(const VideoModeParams* params, const VideoModeCreationData* creation,
                             IJxVideoMode** result, IJxVideoModeLock* lock, DWORD flags);
HRESULT BuildVideoModeParams(VideoModeParams* params, HWND window, const RECT* destination, LONG kind,
                             ProjektInfo* project, DWORD flags, LONG settingsUsage);
HRESULT CreateVideoModeForWindow(IJxVideoMode** result, HWND window, const RECT* destination, LONG kind,
                                 ProjektInfo* project, IJxVideoModeLock* lock, DWORD flags);

// The default frame callback: the monitor's last prepared frame, or a fresh
// render of the project at its start marker when the buffers changed.
BITMAPINFOHEADER* GetMonitorFrameForVideoMode(IJxVideoMode* mode, LONG width, LONG height, LONG lineWidth,
                                              DWORD code);

// The program's keep-aspect option ("Video" "KeepAspRatioForVideoMonitor").
bool IsKeepAspectOptionOn();
// The program's default video format where no movie gives one: 720 x 480 at
// 30000/1001 frames per second in NTSC countries, else 720 x 576 at 25.
SIZE DefaultVideoSize();
double DefaultVideoFrameRate();
// Checks the record's documented size; E_POINTER for null.
HRESULT ValidateVideoModeParams(const VideoModeParams* params);
