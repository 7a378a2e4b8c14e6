// The flag long audio operations poll: an operation that starts a run sets
// it to 1; a 0 (Escape, a cancel button, a failure) makes a running operation
// stop before its next step.
#pragma once

#include <atomic>
#include <cstdint>

extern std::atomic<int32_t> ProcessingEnabledFlag;
