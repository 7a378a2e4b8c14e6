#include "formats/preview/SoundOutput.h"

#include <mutex>

namespace {
std::mutex g_soundOutputLock;
JxSoundOutputServices g_soundOutput;
}  // namespace

const JxSoundOutputServices& GetSoundOutputServices() { return g_soundOutput; }

JxSoundOutputServices SetSoundOutputServices(const JxSoundOutputServices& services) {
  std::lock_guard<std::mutex> lock(g_soundOutputLock);
  JxSoundOutputServices before = g_soundOutput;
  g_soundOutput = services;
  return before;
}
