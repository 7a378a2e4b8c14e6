// The monitor's size presets (the main frame's resolution commands), how a
// preset is found for a size and aspect ratio, the monitor's video size for a
// movie, and storing a movie's render resolution.
#pragma once

#include <string>

#include "platform/win/WinTypes.h"

struct ProjektInfo;

struct MonitorSizePreset {
  int32_t command;
  int32_t width;
  int32_t height;
};
constexpr int MONITOR_PRESET_COUNT = 18;
const MonitorSizePreset* GetMonitorSizePresets();

constexpr int PRESET_NEXT_SMALLER = 1;
constexpr int PRESET_MATCHING = 3;

bool FindMonitorLayoutPreset(int32_t command, SIZE* size);
bool FindMonitorSizePreset(SIZE size, SIZE* found, double aspect, int mode);
// (0, 0) without a main monitor or movie.
SIZE ComputeMonitorVideoSize(ProjektInfo* movie, bool fitToPresets, bool followLayout = false);
bool ApplyMonitorVideoSize(ProjektInfo* movie, bool fitToPresets, bool followLayout = false);
// Flags: 0x1 notify the change, 0x2 let the preview reduction follow the
// height, 0x4 resize the main monitor.
void SetProjectRenderResolution(ProjektInfo* movie, SIZE size, double aspect, double frameRate, uint32_t flags);
// "unknown" for kinds outside 0 to 4.
std::string GetVideoModeKindDisplayName(LONG kind);
