/*
 * Creates the shared title service slot on first use.
 */
#include "project/load/TitleChunks.h"

ServiceSlot<TitleChunkServices>& TitleChunkServiceSlot() {
  static ServiceSlot<TitleChunkServices> slot;
  return slot;
}
