/*
 * Holds the one shared slot for the effect chain services, created on first use.
 */
#include "project/load/EffectChunks.h"

ServiceSlot<EffectChunkServices>& EffectChunkServiceSlot() {
  static ServiceSlot<EffectChunkServices> slot;
  return slot;
}
