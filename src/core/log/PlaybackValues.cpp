#include "core/log/PlaybackValues.h"

#include <atomic>

#include "core/memory/DiagnosticOutput.h"

namespace {
std::atomic<int32_t> lastFrameNumber{0};
std::atomic<int32_t> playbackAbortFlag{0};
}  // namespace

void SetLastFrameNumber(int32_t number, bool quiet) {
  lastFrameNumber = number;
  if (!quiet && number < 0) DiagnosticTrace("SetLastFrameNumber -1\n");
}

int32_t GetLastFrameNumber() { return lastFrameNumber; }

int32_t SetAbortFlag(int32_t value) {
  playbackAbortFlag = value;
  return value;
}

int32_t GetAbortFlag() { return playbackAbortFlag; }
