// The operating system class the library asks about. (The library's
// performance-counter timer is the core's CJXHighPerformanceTimer.)
#pragma once

// Systems of the old 4.x family; never this one.
bool IsLegacyWindows();
bool IsWindows2000();

