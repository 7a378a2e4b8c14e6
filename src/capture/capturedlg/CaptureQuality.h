// What the capture dialog checks of a recording when it stops, and where it
// reads the free disk space from.
#pragma once

#include <cstdint>

#include "platform/win/WinTypes.h"

// The quality check's findings.
constexpr uint32_t kCaptureTooManyDropped = 1;   // more than one in 25 frames dropped
constexpr uint32_t kCaptureTooManyInserted = 2;  // more than one in 100 frames inserted
uint32_t CaptureQualityCheck(LONGLONG delivered, LONGLONG dropped, LONGLONG inserted);

// The free bytes of a folder's drive (tests give their own; null: the
// system's).
using CaptureDiskProbe = uint64_t (*)(const char* folder);
CaptureDiskProbe SetCaptureDiskProbe(CaptureDiskProbe probe);
