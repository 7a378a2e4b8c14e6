// The headers most library files include, compiled once per library in the
// checked builds (JX_LIBRARY_PCH). Every file still includes what it uses: the
// plain build, which has no precompiled header for the libraries, proves it.
// No Qt header stands here: Qt's keyword macros would reach every file.
#pragma once

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "platform/gdi/Gdi.h"
#include "platform/mfc/Wnd.h"
#include "platform/ui/User.h"
#include "platform/win/WinTypes.h"
