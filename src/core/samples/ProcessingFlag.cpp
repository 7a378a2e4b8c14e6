/*
 * The flag starts at 1, so processing counts as enabled from program start.
 */
#include "core/samples/ProcessingFlag.h"

std::atomic<int32_t> ProcessingEnabledFlag{1};
