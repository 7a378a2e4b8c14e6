// Static (not key-framed) effects of an object: one switch per effect id in
// the object's static effect set, the value in ple_EffectValues; and the
// effect classes that say which cached pictures a change makes stale.
#pragma once

#include <cstdint>

#include "records/GraphicFlagSet.h"

struct PlayListEntry;

bool SFXIsActive(const PlayListEntry* object, int32_t id, int32_t unused = 0);
// Switching on: an effect already on is left alone. Reverse play moves the
// object onto the movie's grid (its end snapped up), the crop of a still
// picture marks the picture's crop, the cached pictures of a picture object
// go, and the monitor's own placement (PLE_AUTO_ZOOMED) is cleared. An id
// outside 0..106 is logged and changes nothing.
void SFXSetActive(PlayListEntry* object, int32_t id);
// Switching off: an effect already off is left alone; reverse play snaps the
// start down, the crop mark goes, the cached pictures go.
void SFXSetPassive(PlayListEntry* object, int32_t id);
// On as a static value or as a rubber band.
bool SFXOrRFXIsActive(const PlayListEntry* object, int32_t id);

// The cached pictures of a still picture or a source with its own alpha are
// dropped as far as the effect's class asks (picture-source effects 2,
// placement effects 4, pixel effects 5); other objects keep theirs.
void FlushPicturesForStaticEffect(PlayListEntry* object, int32_t id);

// Effect classes (each built once).
const GraphicFlagSet& PictureSourceEffects();  // 86, 90
const GraphicFlagSet& PlacementEffects();      // size, position, rotation, stabilisation, 3D
const GraphicFlagSet& PixelEffects();          // the 61 effects that change pixels
bool IsPictureSourceEffect(int32_t id);
bool IsPlacementEffect(int32_t id);
bool IsPixelEffect(int32_t id);
