// Tests of the operating system version that the start-up, the usage
// statistics, the file dialogs and the AutoPlay registration ask. This
// system reports itself through a version record like the one those tests
// were written for; the platform's answer is that of the newest version the
// program knows (NT platform, 6.1), and tests install their own reader.
#pragma once

#include <cstdint>

constexpr uint32_t VER_PLATFORM_WIN32s = 0;
constexpr uint32_t VER_PLATFORM_WIN32_WINDOWS = 1;
constexpr uint32_t VER_PLATFORM_WIN32_NT = 2;

struct OsVersionRecord {
  uint32_t majorVersion = 0;
  uint32_t minorVersion = 0;
  uint32_t buildNumber = 0;
  uint32_t platformId = 0;
  char servicePack[128] = {};
};

// Reads the running system's version; false when it cannot.
using OsVersionReader = bool (*)(OsVersionRecord* record);
OsVersionReader SetOsVersionReader(OsVersionReader reader);
bool ReadOsVersion(OsVersionRecord* record);

// Each test but IsWindowsNT first reads the version into the program base's
// record; without a program base they answer false (IsWindowsVista reads into
// a record of its own). The outputs are optional: the service pack digit.
bool IsWindowsVista(uint16_t* servicePack);
bool IsWindowsDotNetServer(uint16_t* servicePack);
bool IsWindowsXP(uint16_t* servicePack);
bool IsWindows2000UpdatedOrLater();
bool IsWindows2000(uint16_t* servicePack);
bool IsWindowsNT4(uint16_t* servicePack);
bool IsWindowsNT351(uint16_t* servicePack);
bool IsWindowsME();
bool IsWindows98SE();
bool IsWindows98();
// The output receives the last character of the service text.
bool IsWindows95(char* serviceLetter);
bool IsWindowsNT();
