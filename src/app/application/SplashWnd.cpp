#include "app/application/SplashWnd.h"

std::unique_ptr<ProcessMonitorWindow> CreateSplashMonitorWindow() { return nullptr; }
