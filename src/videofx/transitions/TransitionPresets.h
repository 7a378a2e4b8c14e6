// Transition presets (".trp"): chunk files of form "ZYLO" holding a header
// "trns" (116 bytes: the frame rate the lengths were kept at), the stored
// transition record "trni" (304 bytes) and, for a plug-in transition, the
// plug-in's parameter block "vfx ". A preset is read into a transition record
// and put onto an object like any other transition; the current transition of
// an object is written as one.
#pragma once

#include <cstdint>
#include <vector>

#include "videofx/transitions/TransitionInfo.h"

struct ProjektInfo;
struct PlayListEntry;

constexpr int32_t kTransitionPresetHeaderSize = 116;
constexpr uint32_t kTransitionPresetVersion = 1;
// The frame rate of a header that gives none.
constexpr double kTransitionPresetDefaultRate = 25.0;
// The largest parameter block a preset may carry.
constexpr uint32_t kTransitionPresetMaxBlock = 1u << 20;

struct TransitionPreset {
  StoredTransition record;
  double frameRate = kTransitionPresetDefaultRate;
  std::vector<uint8_t> block;  // the "vfx " chunk as it stands, empty without one
};

// False for a file that is no preset (no "ZYLO" form, no "trns" header, no
// whole "trni" record) or whose block is larger than kTransitionPresetMaxBlock.
bool ReadTransitionPresetFile(const char* path, TransitionPreset* preset);
// Reads the preset and puts its transition onto the object (its own lengths,
// redrawn); false when the file is no preset or the transition cannot be set.
bool LoadTransitionPresetFile(ProjektInfo* movie, PlayListEntry* object, const char* path);
// Writes the transition that follows the object (or, while it carries the
// intro mark, the one it starts with) as a preset at the movie's frame rate;
// false when nothing was written (the path is left as it was).
bool SaveTransitionPreset(ProjektInfo* movie, PlayListEntry* object, const char* path);
