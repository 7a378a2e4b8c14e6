#include "online/http/PictureProtection.h"

#include "core/log/Logger.h"

#include <atomic>

namespace {
std::atomic<PictureScrambler> g_scrambler{nullptr};
}

PictureScrambler SetPictureScrambler(PictureScrambler scrambler) { return g_scrambler.exchange(scrambler); }

bool ProtectPictureBlock(BYTE* data, DWORD length, uint64_t offset) {
  PictureScrambler scrambler = g_scrambler.load();
  if (!scrambler) {
    LogPrintf(1, "No picture scrambler: a protected picture is not stored");
    return false;
  }
  return scrambler(data, length, offset);
}
