// The chunks a marker of a movie file may carry behind its "mark" chunk in
// the markers' list: the disc authoring's chapter data ("mcin"). The disc
// bridge writes and reads them; without it markers are stored without them
// and such chunks of a file passed over.
#pragma once

#include "core/system/ServiceSlot.h"
#include "platform/win/Mmio.h"

struct MarkerListEntry;

struct MarkerChunkServices {
  // The marker's chunks, written at the stream's position; false when one
  // could not be written (nothing to store is success).
  bool (*saveMarkerChunks)(HMMIO file, const MarkerListEntry* marker) = nullptr;
  // A chunk of the markers' list other than "mark" (descended into) for the
  // marker read before it; false: passed over, the marker stays as read.
  bool (*loadMarkerChunk)(HMMIO file, const MMCKINFO& chunk, MarkerListEntry* marker) = nullptr;
};

ServiceSlot<MarkerChunkServices>& MarkerChunkServiceSlot();
