/*
 * Holds the process's one peer service slot, built on first use.
 */
#include "audio/playback/PlaybackPeerServices.h"

ServiceSlot<PlaybackPeerServices>& PlaybackPeerServiceSlot() {
  static ServiceSlot<PlaybackPeerServices> slot;
  return slot;
}
