/*
 * Keeps the sound output callbacks in one slot, made on first use, where previews read them and
 * sound output exchanges them.
 */
#include "formats/preview/SoundOutput.h"

#include "core/system/ServiceSlot.h"

ServiceSlot<JxSoundOutputServices>& SoundOutputServiceSlot() {
  static ServiceSlot<JxSoundOutputServices> slot;
  return slot;
}

const JxSoundOutputServices& GetSoundOutputServices() { return SoundOutputServiceSlot().Get(); }

JxSoundOutputServices SetSoundOutputServices(const JxSoundOutputServices& services) {
  return SoundOutputServiceSlot().Exchange(services);
}
