// What the envelopes, the drag engine and scrubbing ask of later subsystems
// (and what the arranger's gestures share with the drag engine): the views'
// editing snap and drag outline, the video engine's cached
// pictures, the audio effect framework's surround effect and playback for
// scrubbing. Each owner fills its members at start-up; an empty member
// behaves as the program does without that part: no view means nothing to
// redraw, no grid means no snap, no playback means a silent scrub.
#pragma once

#include <cstdint>

#include "core/system/ServiceSlot.h"

struct ProjektInfo;
struct SampleInfo;
struct PlayListEntry;

struct ObjectEditServices {
  // Snapping in the active view: rounding 0.5 nearest, 1.0 up, 0 down; kind 6
  // the editing snap, 0 the plain grid. The drag engine and the gestures
  // snap through it alike.
  int32_t (*snapPositionRounded)(ProjektInfo* projekt, int32_t position, double rounding, int32_t kind) = nullptr;
  // The outline of a dragged object.
  void (*drawObjectDragOutline)(ProjektInfo* projekt, SampleInfo* track, PlayListEntry* object, int32_t style,
                                int32_t a, int32_t b) = nullptr;
  // Video engine: drops the cached pictures of an object of one quality.
  void (*flushPictureObjectCache)(PlayListEntry* object, int32_t quality) = nullptr;
  // Audio effect framework: enables or disables an effect type of the
  // object's chain, making the chain first when it is missing.
  void (*setObjectAudioEffectEnabled)(PlayListEntry* object, int32_t type, bool enable) = nullptr;
  // Playback: scrubbing (the gestures ask whether it plays and stop their
  // object preview through it as well).
  bool (*isPlaying)(ProjektInfo* projekt) = nullptr;
  void (*startPlayback)(ProjektInfo* projekt, int32_t from, int32_t to) = nullptr;
  void (*stopPlayback)(ProjektInfo* projekt) = nullptr;
  void (*showVideoFrameAt)(ProjektInfo* projekt, int32_t position) = nullptr;
};

// Installers change the set in one step: ObjectEditServiceSlot().Update(…).
ServiceSlot<ObjectEditServices>& ObjectEditServiceSlot();
const ObjectEditServices& GetObjectEditServices();
// Registers the services and returns the ones before.
ObjectEditServices SetObjectEditServices(const ObjectEditServices& services);
