// The headers nearly every test file includes, compiled once per test binary
// (JX_PCH). Each test file still includes what it uses: the checked build,
// which precompiles only the outside headers (TestOutsidePch.h), proves it.
#pragma once

#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/mfc/Wnd.h"
#include "platform/ui/User.h"
#include "support/TestSupport.h"
