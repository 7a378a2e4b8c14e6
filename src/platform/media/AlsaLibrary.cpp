/*
 * Replaces ALSA's error handler with an empty one, once per process and from any thread.
 */
#include "platform/media/AlsaLibrary.h"

#include <alsa/asoundlib.h>

#include <mutex>

namespace {

void Silent(const char*, int, const char*, int, const char*, ...) {}

}  // namespace

void JxQuietAlsaLibrary() {
  static std::once_flag once;
  std::call_once(once, [] { snd_lib_error_set_handler(Silent); });
}
