// The performance data that HKEY_PERFORMANCE_DATA answers: a performance data
// block in the system's documented layout, little-endian, written field by
// field. The value "238" holds the processor object: one instance a processor
// (named by its number) and "_Total", each with the processor time counter
// (name index 6) whose 64-bit raw value is the processor's idle time in
// 100 ns units; "_Total" carries the processors' mean, so that its share of
// an elapsed time is the whole machine's. The figures come from the kernel's
// statistics (GetSystemTimes' source, Time.h).
//
// The block, offsets in bytes:
//   data block (88): "PERF" in 16-bit characters 0, little-endian flag 8,
//     version 12, revision 16, total length 20, header length 24, object
//     count 28, default object 32, system time 36 (16), performance counter
//     56, its frequency 64, the time in 100 ns units 72, system name length
//     80 and offset 84 (the machine's name, 16-bit characters with their
//     zero, after the objects);
//   object (64): total length 0, definition length 4, header length 8, name
//     index 12, name 16, help index 20, help 24, detail level 28, counter
//     count 32, default counter 36, instance count 40 (-1: none), code page
//     44, time 48, frequency 56; then its counter definitions;
//   counter definition (40): length 0, name index 4, name 8, help index 12,
//     help 16, default scale 20, detail level 24, counter type 28, size 32,
//     offset in the counter block 36;
//   instance (24): length 0 (with its name, a multiple of 8), parent object
//     index 4, parent instance 8, unique id 12 (-1: none), name offset 16,
//     name length in bytes with its zero 20; then its name; then its counter
//     block: length 0, the counters at their offsets.
#pragma once

#include "platform/win/Registry.h"

#include <vector>

constexpr DWORD kJxProcessorObjectIndex = 238;
constexpr DWORD kJxProcessorTimeCounterIndex = 6;

// The block of the processor object; false when the kernel's statistics
// cannot be read.
bool JxWriteProcessorPerformanceData(std::vector<BYTE>& block);

// The system's own provider of HKEY_PERFORMANCE_DATA: no keys below the root,
// the value "238" as above (REG_BINARY); a buffer too small for it gives
// ERROR_MORE_DATA with the size it needs, any other value
// ERROR_FILE_NOT_FOUND.
JxRegistryRootProvider* JxSystemPerformanceData();
