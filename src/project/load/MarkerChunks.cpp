/*
 * Keeps the single slot for the marker chunk services, made on first use.
 */
#include "project/load/MarkerChunks.h"

ServiceSlot<MarkerChunkServices>& MarkerChunkServiceSlot() {
  static ServiceSlot<MarkerChunkServices> slot;
  return slot;
}
