/*
 * Switches an object's static effects on and off as bits in ple_GraphicFlags3, together with the
 * side effects some ids carry: reverse shifts the object onto the grid, crop marks a picture's
 * rotation field, and cached pictures are dropped by effect class. Both switches return early when
 * the bit already has the wanted state, so the side effects run only on a real change. The effect
 * classes are fixed id sets that serve to choose the flush level.
 */
#include "model/objects/StaticEffects.h"

#include <initializer_list>

#include "core/log/Logger.h"
#include "model/objects/EffectTable.h"
#include "model/objects/ObjectEditServices.h"
#include "model/objects/RubberBands.h"
#include "model/records/Lookups.h"
#include "model/records/ViewServices.h"
#include "records/PlayListEntry.h"
#include "records/Sample.h"

namespace {

constexpr int32_t kSnapObjectEdge = 6;

bool ValidId(int32_t id) { return id >= 0 && id < kEffectSlotCount; }

uint32_t SourceKind(const PlayListEntry* object) {
  // An object without a source sample reports kind 0, so the picture tests below fail for it.
  return object->ple_SourceSample ? object->ple_SourceSample->si_Kind : 0;
}

GraphicFlagSet SetOf(std::initializer_list<int> ids) {
  GraphicFlagSet set{};
  for (int id : ids) set.Set(id);
  return set;
}

// Moves the object by the distance its edge moves onto the grid, when that
// is the way `later` asks.
void SnapObject(PlayListEntry* object, int32_t edge, double rounding, bool later) {
  const double snapped = views::SnapPositionInActiveView(GetProjektOfObject(object), edge, rounding, kSnapObjectEdge);
  // Both ends get the same shift, so the length stays. With `later` set, an edge at 1003 that
  // snaps to 1010 moves the object by 7; a snap to 1000 gives -3 and is ignored.
  const int64_t shift = static_cast<int64_t>(snapped) - edge;
  if ((later && shift > 0) || (!later && shift < 0)) {
    object->ple_StartZeit = static_cast<int32_t>(object->ple_StartZeit + shift);
    object->ple_EndZeit = static_cast<int32_t>(object->ple_EndZeit + shift);
  }
}

}  // namespace

const GraphicFlagSet& PictureSourceEffects() {
  static const GraphicFlagSet set = SetOf({86, 90});
  return set;
}

const GraphicFlagSet& PlacementEffects() {
  static const GraphicFlagSet set = SetOf({9, 10, 8, 6, 7, 11, 80, 81, 82, 83, 84, 101, 102, 103, 104, 105, 106});
  return set;
}

const GraphicFlagSet& PixelEffects() {
  static const GraphicFlagSet set =
      SetOf({78, 79, 12, 13, 14, 15, 65, 66, 67, 68, 75, 76, 92, 93, 94, 95, 16, 17, 18, 19, 20, 21,
             22, 59, 60, 72, 73, 74, 77, 91, 23, 24, 25, 26, 27, 64, 28, 29, 30, 31, 32, 33, 34, 35,
             36, 37, 38, 39, 40, 41, 62, 42, 43, 44, 45, 46, 48, 49, 50, 51, 85});
  return set;
}

bool IsPictureSourceEffect(int32_t id) { return PictureSourceEffects().Test(id); }
bool IsPlacementEffect(int32_t id) { return PlacementEffects().Test(id); }
bool IsPixelEffect(int32_t id) { return PixelEffects().Test(id); }

void FlushPicturesForStaticEffect(PlayListEntry* object, int32_t id) {
  if (!object || !(SourceKind(object) & (SF_PICTURE | SF_TITLE))) return;
  int32_t level = 0;
  // The three sets share no id, so the order of the tests does not matter. An id in none of them,
  // such as 47, keeps level 0 and flushes nothing.
  if (IsPictureSourceEffect(id))
    level = 2;
  else if (IsPlacementEffect(id))
    level = 4;
  else if (IsPixelEffect(id))
    level = 5;
  const ObjectEditServices& services = GetObjectEditServices();
  if (level && services.flushPictureObjectCache) services.flushPictureObjectCache(object, level);
}

bool SFXIsActive(const PlayListEntry* object, int32_t id, int32_t) {
  return object && ValidId(id) && object->ple_GraphicFlags3.Test(id);
}

void SFXSetActive(PlayListEntry* object, int32_t id) {
  if (!object) return;
  if (!ValidId(id)) {
    TraceLog("%s(%ld) SFXSetActive error: invalid effect ID (ListNumber)\n", __FILE__, static_cast<long>(__LINE__));
    return;
  }
  if (object->ple_GraphicFlags3.Test(id)) return;
  FlushPicturesForStaticEffect(object, id);
  if (id == FX_REVERSE) SnapObject(object, object->ple_EndZeit, 1.0, true);
  if (id == FX_CROP && (SourceKind(object) & SF_PICTURE)) object->ple_Rotation |= PLE_ROTATION_CROP;
  object->ple_GraphicFlags3.Set(id);
  // Cleared for whichever effect is newly switched on, not just for placement effects; switching
  // off leaves the flag as it is.
  object->ple_Flags &= ~PLE_AUTO_ZOOMED;
}

void SFXSetPassive(PlayListEntry* object, int32_t id) {
  if (!object) return;
  if (!ValidId(id)) {
    TraceLog("%s(%ld) SFXSetPassive error: invalid effect ID (ListNumber)\n", __FILE__, static_cast<long>(__LINE__));
    return;
  }
  if (!object->ple_GraphicFlags3.Test(id)) return;
  // Mirror of switching on: the start is snapped instead of the end, and only an earlier place is
  // taken, so this step cannot move the object later.
  if (id == FX_REVERSE) SnapObject(object, object->ple_StartZeit, 0.0, false);
  if (id == FX_CROP && (SourceKind(object) & SF_PICTURE)) object->ple_Rotation &= ~PLE_ROTATION_CROP;
  object->ple_GraphicFlags3.Clear(id);
  FlushPicturesForStaticEffect(object, id);
}

bool SFXOrRFXIsActive(const PlayListEntry* object, int32_t id) {
  return SFXIsActive(object, id) || RFXIsActive(object, id);
}
