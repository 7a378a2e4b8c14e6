// Copying a file with a progress display and a free-space question.
#pragma once

#include <cstdint>

// Flags of CopyFileWithProgress.
constexpr uint32_t COPY_SEQUENTIAL_SCAN = 0x1;  // read the source with the sequential-scan hint
constexpr uint32_t COPY_ESCAPE_ABORTS = 0x2;    // the Escape key stops the copy

// 1 or 0. A limit of 0 copies the whole file, another at most that many
// bytes from the start. A destination that was partly written stays.
int32_t CopyFileWithProgress(const char* destination, const char* source, uint32_t flags, int64_t limit);
