/*
 * Switches the current object's video between 16:9 and 4:3 and turns the letterbox crop on or off.
 * Queries and toggles start from VideoObject; when it finds no video object in a loaded movie, the
 * queries answer false and the toggles do nothing. Wide format and crop exclude each other, so
 * switching one on first takes the other back.
 */
#include "arranger/dialogs/VideoFormatToggles.h"

#include <cmath>

#include "arranger/draw/CompleteView.h"
#include "model/objects/StaticEffects.h"
#include "model/records/Lookups.h"
#include "model/records/ProjektFunctions.h"
#include "model/records/ShellServices.h"
#include "model/records/Undo.h"
#include "records/PlayListEntry.h"
#include "records/Projekt.h"
#include "video/geometry/AspectRatio.h"

namespace video_format_impl {

constexpr int32_t kCropEffect = 86;
constexpr double kWide = 16.0 / 9.0;
constexpr double kNarrow = 4.0 / 3.0;

// The current object when it shows a video of a loaded movie.
PlayListEntry* VideoObject(ProjektInfo* projekt) {
  if (!projekt || !IsLoadedProjekt(projekt)) return nullptr;
  PlayListEntry* object = shell::GetCurrentObject();
  return object && IsVideoMediaProjekt(object->ple_SourceProjekt) ? object : nullptr;
}

bool IsWide(const PlayListEntry* object) { return std::fabs(object->ple_SourceProjekt->pi_AspectRatio - kWide) < 1e-6; }

void CommitObjectChange(ProjektInfo* projekt, PlayListEntry* object) {
  object->ple_Flags |= PLE_CHANGED;
  RedrawVisibleTracks(projekt);
  CreateUndoProjekt(projekt);
  IncProjektChangeCount(projekt);
}

}  // namespace video_format_impl

using namespace video_format_impl;

RECT LetterboxCropRect(LONG width, LONG height) {
  const LONG band = (height - width * 9 / 16) / 2;
  return RECT{0, band, width, height - band};
}

bool IsObject16to9(ProjektInfo* projekt) {
  PlayListEntry* object = VideoObject(projekt);
  return object && IsWide(object);
}

bool IsLetterboxCropActive(ProjektInfo* projekt) {
  PlayListEntry* object = VideoObject(projekt);
  return object && SFXIsActive(object, kCropEffect);
}

void ToggleObject16to9(ProjektInfo* projekt) {
  PlayListEntry* object = VideoObject(projekt);
  if (!object) return;
  if (IsWide(object)) {
    // The ratio is stored in the source project's record, not in the object itself.
    object->ple_SourceProjekt->pi_AspectRatio = kNarrow;
  } else {
    if (SFXIsActive(object, kCropEffect)) {
      const SIZE size = GetPLESourceResolution(object);
      RECT full{0, 0, size.cx, size.cy};
      ClipRectToPLESource(object, &full);
    }
    object->ple_SourceProjekt->pi_AspectRatio = kWide;
  }
  CommitObjectChange(projekt, object);
}

void ToggleLetterboxCrop(ProjektInfo* projekt) {
  PlayListEntry* object = VideoObject(projekt);
  if (!object) return;
  const SIZE size = GetPLESourceResolution(object);
  if (SFXIsActive(object, kCropEffect)) {
    RECT full{0, 0, size.cx, size.cy};
    ClipRectToPLESource(object, &full);
  } else if (GetTrackOfObject(projekt, object)) {
    if (IsWide(object)) object->ple_SourceProjekt->pi_AspectRatio = kNarrow;
    RECT band = LetterboxCropRect(size.cx, size.cy);
    ClipRectToPLESource(object, &band);
  }
  CommitObjectChange(projekt, object);
}
