/*
 * Holds the one playback slot, built on its first request.
 */
#include "model/records/PlaybackServices.h"

ServiceSlot<PlaybackServices>& PlaybackServiceSlot() {
  static ServiceSlot<PlaybackServices> slot;
  return slot;
}
