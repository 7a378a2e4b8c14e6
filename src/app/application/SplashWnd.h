// The splash window that the start-up monitor shows while the program
// starts: the splash picture with the current step's text over its foot.
#pragma once

#include "core/log/ProcessMonitor.h"

#include <memory>

// The monitor's window factory: the splash window, or null when the picture
// "Bitmaps/SplashScreen.bmp" of the program folder cannot be read.
std::unique_ptr<ProcessMonitorWindow> CreateSplashMonitorWindow();
