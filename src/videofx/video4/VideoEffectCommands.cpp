/*
 * Each call works on one object in place. The two toggles share a helper that rewrites a group of
 * effect switches, then redraws and records an undo step. The resets rewrite mix flags, effect
 * values, tempo and placement; they mark the object PLE_CHANGED but contain no redraw or undo call
 * themselves. ResetAllEffectsOfObject starts with ResetObjectVideoEffects, which does nothing for
 * an object without a fitting source kind, and then clears the rest whatever the kind.
 */
#include "videofx/video4/VideoEffectCommands.h"

#include <cmath>

#include "core/files/NameRules.h"
#include "model/edit/TempoVolume.h"
#include "model/objects/ArrangementServices.h"
#include "model/objects/EffectTable.h"
#include "model/objects/RubberBands.h"
#include "model/objects/StaticEffects.h"
#include "model/objects/TrackObjectLists.h"
#include "model/records/Lookups.h"
#include "model/records/ProjektFunctions.h"
#include "model/records/Undo.h"
#include "model/records/ViewServices.h"
#include "model/services/ProjektSizeTempo.h"
#include "records/PlayListEntry.h"
#include "video/engine/RenderEntry.h"
#include "video/geometry/Placement.h"
#include "videofx/pointlist/ColorMask.h"
#include "videofx/pointlist/EffectValues.h"
#include "videofx/video4/EffectCommon.h"
#include "videofx/video4/PictureZoomMode.h"

namespace vfx {
namespace {

constexpr uint32_t kGreyPicture = 0x8000;
// What the word keeps when an object goes back to the solid mode.
constexpr uint32_t kKeptBySolid = 0x8000 | 0x200 | 0x100;
constexpr uint32_t kWord0OwnAlpha = 0x80000000;
constexpr uint32_t kTempoResetFlags = 516;
constexpr uint32_t kAttachEnd = 0x1000000;

// The ids first..last form one exclusive group, and chosen must lie inside it. Without a movie the
// switches still change, but there is no redraw, undo step or change count.
void ToggleInGroup(PlayListEntry* object, ProjektInfo* movie, int32_t chosen, int32_t first, int32_t last) {
  if (!object || !(SourceKind(object) & (kKindVideo | kKindPicture))) return;
  // Read before the loop clears the group, otherwise a second choice of the same effect could
  // never switch it off.
  const bool wasOn = SFXIsActive(object, chosen);
  for (int32_t id = first; id <= last; ++id) SFXSetPassive(object, id);
  if (!wasOn) SFXSetActive(object, chosen);
  // The object changed: drawn again, the tracks and the monitor redrawn,
  // an undo step and the change count.
  object->ple_Flags |= PLE_CHANGED;
  if (!movie) return;
  views::RedrawVisibleTracks(movie);
  RedrawVIPAtPlayPosition(movie);
  CreateUndoProjekt(movie);
  IncProjektChangeCount(movie);
}

}  // namespace

void ToggleMirrorEffect(PlayListEntry* object, ProjektInfo* movie, uint32_t command) {
  // The range check keeps the derived id inside the group: 33444 gives 42 and 33448 gives 46. A
  // command outside would clear the group and switch on an unrelated effect.
  if (command < kCmdVerticalSymmetry || command > kCmdMirrorHorizontally) return;
  ToggleInGroup(object, movie, static_cast<int32_t>(command) - 33402, 42, 46);
}

void ToggleColourShift(PlayListEntry* object, ProjektInfo* movie, uint32_t command) {
  if (command < kCmdColourShift1 || command > kCmdColourShift3) return;
  ToggleInGroup(object, movie, static_cast<int32_t>(command) - 33416, 33, 35);
}

// Turns are counted in the direction of the right rotation, so one turn to the left is three
// turns.
int32_t RotationCommandTurns(uint32_t command) {
  switch (command) {
    case kCmdRotateRight: return 1;
    case kCmdRotateLeft: return 3;
    case kCmdRotate180: return 2;
    default: return 0;
  }
}

void ResetObjectVideoEffects(PlayListEntry* object, bool keepMixMode) {
  if (!object) return;
  const uint32_t kind = SourceKind(object);
  if (!(kind & (kKindVideo | kKindPicture | kKindOwnAlpha))) return;
  // An exact comparison, unlike the bit test above: an object with further kind bits is handled as
  // video or picture.
  const bool ownAlpha = kind == kKindOwnAlpha;
  if (!keepMixMode) {
    uint32_t& word0 = object->ple_VideoMixFlags;
    object->ple_VideoWarpFlags &= ~kMixWord2Modes;
    // The keying bits outlive the clearing of the mode bits; with neither set, white keying is the
    // default, so an own-alpha object ends up with at least one of them.
    if (ownAlpha) {
      const uint32_t keys = word0 & (GRAPHIC_WHITE_KEYING | GRAPHIC_BLACK_KEYING);
      word0 = (word0 & ~kMixWord0Modes) | keys;
      if (!keys) word0 |= GRAPHIC_WHITE_KEYING;
    } else {
      word0 = GRAPHIC_SOLID | (word0 & kKeptBySolid);
    }
  }
  // Runs even when the mix mode is kept. The own-alpha bit is rebuilt from the source kind rather
  // than trusted from the old word.
  object->ple_VideoMixFlags &= ~(kWord0OwnAlpha | kGreyPicture);
  if (ownAlpha) object->ple_VideoMixFlags |= kWord0OwnAlpha;
  object->ple_VideoMixFlags2 &= ~kKeepBrightnessRgbShift;
  for (int32_t id = 0; id < kEffectSlotCount; ++id) {
    SFXSetPassive(object, id);
    // An id without a table row is switched off but keeps its value, as there is no default to
    // take.
    const int row = FindStaticEffectTableRow(id);
    if (row >= 0) object->ple_EffectValues[id] = sfxInfo[row].defaultValue;
  }
  SetObjectVolume(object, kVolumeUnity, false, false, false);
  FreeObjectColorMask(object);

  ProjektInfo* movie = GetProjektOfObject(object);
  if (std::fabs(GetPlayListEntryTempoFactor(object, 0, movie) - 1.0f) > 1e-6) {
    SampleInfo* track = GetTrackOfObjectAnyProjekt(object);
    // Looked up before the stretch, because the stretch can change the object's length and with it
    // the overlap.
    PlayListEntry* below = track ? GetOverlappingObjectBelow(object, track) : nullptr;
    SetPlayListEntryTSPSResParams(object, 1.0f, 0.0f, kTempoResetFlags, movie);
    StretchObjectToTempo(movie, object, 1.0f, 0);
    // The object below follows the new end: if the stretched object ends at 500 and the one below
    // at 400, its end moves by +100. The attach bit is set just for that move and then put back to
    // its former state.
    if (below && below->ple_EndZeit != object->ple_EndZeit) {
      const uint32_t kept = below->ple_Flags3 & kAttachEnd;
      below->ple_Flags3 |= kAttachEnd;
      MoveObjectEnd(below, object->ple_EndZeit - below->ple_EndZeit, movie);
      below->ple_Flags3 = (below->ple_Flags3 & ~kAttachEnd) | kept;
      below->ple_Flags |= PLE_CHANGED;
    }
  }
  object->ple_Flags |= PLE_CHANGED;
}

void ResetAllEffectsOfObject(ProjektInfo* /*movie*/, PlayListEntry* object) {
  if (!object) return;
  ResetObjectVideoEffects(object, false);
  FreeRubberBandList(object);
  // Counts through the ids, so the position and size constants must stay consecutive. These are
  // the RFX switches; the loop after it clears the SFX ones, which matters for kinds the video
  // reset skipped.
  for (int32_t id = RFX_X_POSITION; id <= RFX_HEIGHT; ++id) RFXSetPassive(object, id);
  object->ple_StoryBoardObjectType = -1;
  for (int32_t id : {FX_CROP, RFX_WIDTH, RFX_HEIGHT, RFX_X_POSITION, RFX_Y_POSITION, RFX_Z_POSITION})
    SFXSetPassive(object, id);
  // The monitor no longer zooms into a picture whose placement is gone.
  SetPictureZoomMode(kPictureZoomNone);
  ResetPLESizePosition(object);
  object->ple_Flags |= PLE_CHANGED;
}

}  // namespace vfx
