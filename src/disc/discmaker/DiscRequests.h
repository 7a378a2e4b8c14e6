// The library's numbered requests (slot 16): opening another disc project,
// the burn's start and end, usage records, the media pool (not built: nothing
// chosen), the capture mode reset and the bit-rate adaption. An unknown number is logged
// and answered 2.
#pragma once

#include <cstdint>

namespace jx::disc {

int32_t CBCallFuncNr(int32_t request, void* argument);
// Set between the burn's start (request 9) and end (request 10).
bool IsDiscBurning();

}  // namespace jx::disc
