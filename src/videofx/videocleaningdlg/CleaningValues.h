// The value logic of the cleaning dialogs: which static effects of an object
// the cleaning pages edit, how a slider position (0..100, 50 the neutral
// middle) becomes an effect value and back, the preset table, storing a
// position into the object, the temporary bypass of every cleaning effect,
// and copying the cleaning settings between objects. It knows no controls:
// the dialog shows what these answer.
#pragma once

#include <cstdint>

struct PlayListEntry;
struct ProjektInfo;

namespace vfx {

// Preset combo boxes of the pages.
constexpr int32_t kPresetBrightness = 1091;
constexpr int32_t kPresetContrast = 1092;
constexpr int32_t kPresetSaturation = 1093;
constexpr int32_t kPresetColourBalance = 1094;
constexpr int32_t kPresetSharpness = 1195;
constexpr int32_t kPresetSelectiveBrightness = 1239;

// One preset: its combo box, its item there, the string of its text and
// up to three slider positions packed one per byte (-1: "User defined").
struct CleaningPresetRow {
  int32_t combo;
  int32_t item;
  int32_t stringId;
  int32_t packed;
};
constexpr int32_t kCleaningPresetCount = 35;
extern const CleaningPresetRow kCleaningPresetTable[kCleaningPresetCount];

// The packed value of a combo's item (-1 when the table has none).
int32_t GetCleaningPresetValue(int32_t combo, int32_t item);
// The item of the last row of the combo whose packed value matches, else 0.
int32_t SelectMatchingPreset(int32_t combo, int32_t packed);

// x0..x1 onto y0..y1, rounded; -1 outside or for an empty source range.
int32_t MapCleaningLinear(int32_t x, int32_t x0, int32_t x1, int32_t y0, int32_t y1);

// Whether a position switches the effect on: the sliders' effects are on
// away from the middle, the switches and the TV margins away from 0.
bool CleaningEffectOnAt(int32_t id, int32_t position);

// What the bypass keeps of the object's switches.
struct CleaningBypassRecord {
  bool brightness = false, contrast = false, saturation = false, red = false, green = false, blue = false;
  bool blur = false, sharpen = false, threshold = false, gamma = false, hueAngle = false, hueLevel = false;
  bool autoExposure = false, autoColour = false, whiteBalance = false, redEye = false;
};

// The value state of one cleaning dialog on its current object.
class CleaningValues {
 public:
  PlayListEntry* object = nullptr;
  ProjektInfo* movie = nullptr;
  // 19 blur, 26 sharpen, 0 before the first choice.
  int32_t sharpnessKind = 0;
  bool bypassOn = false;
  CleaningBypassRecord record;

  // -1 without an object.
  int32_t SliderToEffectValue(int32_t position, int32_t id) const;
  int32_t EffectValueToSlider(int32_t value, int32_t id) const;
  // The slider position the object's stored value shows.
  int32_t PositionOf(int32_t id) const;

  // Stores a position into the object (and the movie's TV margins for the
  // ids 6, 7, 9 and 10); answers the id that took the value (the sharpness
  // slider stores into blur or sharpen).
  int32_t StoreCleaningValue(int32_t position, int32_t id, bool on);

  void RememberActiveCleaningEffects();
  void RestoreActiveCleaningEffects();
  // Checking switches every cleaning effect off (values kept); unchecking
  // switches back on what was on.
  void SetBypass(bool on);
  // Ends a running bypass; true when one ran.
  bool EndBypass();
};

// The cleaning settings of one object onto another.
void CopyCleaningSettings(PlayListEntry* target, PlayListEntry* source);
// Onto every video or picture object of the movie but the source.
void ApplyCleaningToAllObjects(PlayListEntry* source, ProjektInfo* movie);

}  // namespace vfx
