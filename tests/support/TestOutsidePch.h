// The outside headers nearly every test file includes, compiled once per test
// binary in the checked build (JX_OUTSIDE_PCH). The project's own headers stay
// out, so that build still proves each test file includes the ones it uses.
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
