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
struct SampleInfo;

inline constexpr FOURCC kListAudioEffects = mmioFOURCC('A', 'U', 'F', 'X');
inline constexpr FOURCC kChunkObjectPlugIns = mmioFOURCC('n', 'o', 'd', 'x');
inline constexpr FOURCC kChunkObjectPlugInsOld = mmioFOURCC('o', 'b', 'd', 'x');
inline constexpr FOURCC kChunkTrackPlugIns = mmioFOURCC('t', 'd', 'r', 'x');
inline constexpr FOURCC kChunkMasterPlugIns[3] = {mmioFOURCC('m', 'd', 'r', 'x'), mmioFOURCC('q', '1', 'd', 'x'),
                                                  mmioFOURCC('q', '2', 'd', 'x')};

struct EffectChunkServices {
  // The object's or movie's chain set at the stream's position; false when it
  // could not be written (nothing to store is success).
  bool (*saveObjectEffects)(HMMIO file, PlayListEntry* object) = nullptr;
  bool (*saveMasterEffects)(HMMIO file, ProjektInfo* movie) = nullptr;
  // The LIST "AUFX" `list` (descended into) into an object not yet in a movie.
  bool (*loadObjectEffects)(HMMIO file, MMCKINFO* list, PlayListEntry* object) = nullptr;
  // An older file's plain chunk "AUFX" of old effect states (descended
  // into) into an object not yet in a movie.
  bool (*loadObjectEffectStates)(HMMIO file, MMCKINFO* chunk, PlayListEntry* object) = nullptr;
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
  // A track's plug-in chain (chunk "tdrx" in its track list) and the movie's
  // master and auxiliary chains (0 "mdrx", 1 "q1dx", 2 "q2dx" in the file's
  // form), written the same way and read once the movie is built.
  std::vector<uint8_t> (*trackPlugInChunk)(SampleInfo* track) = nullptr;
  void (*loadTrackPlugInChunk)(ProjektInfo* movie, SampleInfo* track, const uint8_t* data, size_t size) = nullptr;
  std::vector<uint8_t> (*masterPlugInChunk)(ProjektInfo* movie, int32_t which) = nullptr;
  void (*loadMasterPlugInChunk)(ProjektInfo* movie, int32_t which, const uint8_t* data, size_t size) = nullptr;
  // The band filter records of a read object whose equaliser is on, from its
  // bands at the movie's sample rate, once the object lies on its track.
  void (*updateObjectEqualiser)(ProjektInfo* movie, PlayListEntry* object) = nullptr;
};

ServiceSlot<EffectChunkServices>& EffectChunkServiceSlot();
