// The audio effect chains in movie files: each object's chain set as a LIST
// "AUFX" inside its object list, and the movie's master chain set as a LIST
// "AUFX" directly in the file's form. The effect framework writes and reads
// them; without it objects and movies are stored without chains and the
// lists of a file are passed over.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/system/ServiceSlot.h"
#include "platform/win/Mmio.h"

struct PlayListEntry;
struct ProjektInfo;

inline constexpr FOURCC kListAudioEffects = mmioFOURCC('A', 'U', 'F', 'X');
inline constexpr FOURCC kChunkObjectPlugIns = mmioFOURCC('n', 'o', 'd', 'x');
inline constexpr FOURCC kChunkObjectPlugInsOld = mmioFOURCC('o', 'b', 'd', 'x');

struct EffectChunkServices {
  // The object's or movie's chain set at the stream's position; false when it
  // could not be written (nothing to store is success).
  bool (*saveObjectEffects)(HMMIO file, PlayListEntry* object) = nullptr;
  bool (*saveMasterEffects)(HMMIO file, ProjektInfo* movie) = nullptr;
  // The LIST "AUFX" `list` (descended into) into an object not yet in a movie.
  bool (*loadObjectEffects)(HMMIO file, MMCKINFO* list, PlayListEntry* object) = nullptr;
  // The master set read while the movie is not built yet: an opaque record
  // (null when unreadable), handed to the movie once it exists, or freed.
  void* (*readMasterEffects)(HMMIO file, MMCKINFO* list) = nullptr;
  void (*applyMasterEffects)(ProjektInfo* movie, void* staged) = nullptr;
  void (*freeMasterEffects)(void* staged) = nullptr;
  // The object's plug-in chain as the bytes of its chunk "nodx" (empty:
  // none), and such a chunk ("nodx", or "obdx" of older files) read into an
  // object not yet in a movie.
  std::vector<uint8_t> (*objectPlugInChunk)(PlayListEntry* object) = nullptr;
  void (*loadObjectPlugInChunk)(PlayListEntry* object, const uint8_t* data, size_t size) = nullptr;
};

ServiceSlot<EffectChunkServices>& EffectChunkServiceSlot();
