/*
 * Translates between slider positions (mostly 0..100) and the 16-bit range of effect values stored
 * in an object, and switches the matching effects. Blur and sharpen share one slider, with 50 as
 * the middle, and sharpnessKind remembers which half is in use; the threshold's scale depends on
 * which of the two is active. The bypass saves the switches in a record, turns them off and later
 * turns them on again, leaving the values alone. End it before storing or copying settings, since
 * both read the live switches. The free functions at the end carry one object's settings to
 * others.
 */
#include "videofx/videocleaningdlg/CleaningValues.h"

#include <cmath>
#include <utility>

#include "model/objects/EffectTable.h"
#include "model/objects/StaticEffects.h"
#include "records/MinNode.h"
#include "records/PlayListEntry.h"
#include "records/Projekt.h"
#include "records/Sample.h"
#include "videofx/video4/EffectCommon.h"

namespace vfx {
namespace {

constexpr int32_t kAutoOnValue = 65538;  // 0x10002
constexpr int32_t kWhiteReference = 0xF0F0F0;
// The threshold scale bends here: 40 slider steps cover -32768 to -7068 (642.5 each), the last 10
// cover the rest up to 32767 (3983.5 each).
constexpr int32_t kThresholdKnee = -7068;

// Packs three positions with b0 in the lowest byte: Bytes(70, 50, 50) is 0x323246. Each must be
// 0..255 or it spills into its neighbour.
constexpr int32_t Bytes(int32_t b0, int32_t b1, int32_t b2) { return b0 | (b1 << 8) | (b2 << 16); }

bool On(const PlayListEntry* o, int32_t id) { return SFXIsActive(o, id); }
void Switch(PlayListEntry* o, int32_t id, bool on) {
  if (on)
    SFXSetActive(o, id);
  else
    SFXSetPassive(o, id);
}

// The cleaning effects the bypass switches off.
constexpr int32_t kBypassed[] = {RFX_BRIGHTNESS, RFX_CONTRAST, RFX_SATURATION, RFX_RED, RFX_GREEN, RFX_BLUE,
                                 RFX_BLUR, RFX_SHARPEN, FX_SEL_BLUR, FX_BRIGHT_GAMMA, RFX_CLRCORR_ANGLE,
                                 RFX_CLRCORR_LEVEL, FX_COLOR_RED_AUTO_EXPOSURE, FX_COLOR_GREEN_AUTO_COLOR,
                                 FX_COLOR_BLUE_AUTO_COLOR, FX_RED_EYE_FILTER, FX_WHITE_BALANCE};

// The TV screen margins: the movie's left, top, right, bottom percent.
int32_t MarginIndex(int32_t id) {
  switch (id) {
    case RFX_X_POSITION: return 1;  // top
    case RFX_Y_POSITION: return 0;  // left
    case RFX_WIDTH: return 2;       // right
    case RFX_HEIGHT: return 3;      // bottom
    default: return -1;
  }
}

}  // namespace

// A combo and item pair must occur once, as the lookup takes the first hit. Packed values must
// differ within a combo for the reverse search to be unambiguous. A packed value of -1 stands for
// no preset value, the same result as for an unknown pair.
const CleaningPresetRow kCleaningPresetTable[kCleaningPresetCount] = {
    {kPresetBrightness, 0, 2945, -1},
    {kPresetBrightness, 1, 2112, 30},
    {kPresetBrightness, 2, 2111, 45},
    {kPresetBrightness, 3, 2110, 55},
    {kPresetBrightness, 4, 2109, 70},
    {kPresetSelectiveBrightness, 0, 3272, 0x237},
    {kPresetSelectiveBrightness, 1, 3273, 0x3237},
    {kPresetSelectiveBrightness, 2, 3274, 0x2237},
    {kPresetSelectiveBrightness, 3, 3275, 0x1237},
    {kPresetContrast, 0, 2945, -1},
    {kPresetContrast, 1, 2097, 30},
    {kPresetContrast, 2, 2098, 45},
    {kPresetContrast, 3, 2099, 55},
    {kPresetContrast, 4, 2113, 70},
    {kPresetSaturation, 0, 2945, -1},
    {kPresetSaturation, 1, 2100, 0},
    {kPresetSaturation, 2, 2101, 45},
    {kPresetSaturation, 3, 2102, 55},
    {kPresetSaturation, 4, 2116, 70},
    {kPresetColourBalance, 0, 2945, -1},
    {kPresetColourBalance, 1, 2103, Bytes(70, 50, 50)},
    {kPresetColourBalance, 2, 2104, Bytes(40, 50, 50)},
    {kPresetColourBalance, 3, 2105, Bytes(50, 70, 50)},
    {kPresetColourBalance, 4, 2114, Bytes(50, 40, 50)},
    {kPresetColourBalance, 5, 2115, Bytes(50, 50, 70)},
    {kPresetColourBalance, 6, 2768, Bytes(50, 50, 40)},
    {kPresetSharpness, 0, 2945, -1},
    {kPresetSharpness, 1, 2106, 0xA28},
    {kPresetSharpness, 2, 2108, 0x3228},
    {kPresetSharpness, 3, 2119, 0xA1E},
    {kPresetSharpness, 4, 2769, 0x321E},
    {kPresetSharpness, 5, 2107, 0x3246},
    {kPresetSharpness, 6, 2117, 0x3C46},
    {kPresetSharpness, 7, 2120, 0x325A},
    {kPresetSharpness, 8, 2121, 0x3C5A},
};

int32_t GetCleaningPresetValue(int32_t combo, int32_t item) {
  for (const CleaningPresetRow& row : kCleaningPresetTable)
    if (row.combo == combo && row.item == item) return row.packed;
  return -1;
}

// Falls back to item 0 when nothing matches, so hand-set values select the first entry. The loop
// runs to the end, so the last of several equal values would win.
int32_t SelectMatchingPreset(int32_t combo, int32_t packed) {
  int32_t item = 0;
  for (const CleaningPresetRow& row : kCleaningPresetTable)
    if (row.combo == combo && row.packed == packed) item = row.item;
  return item;
}

// Maps x from x0..x1 to y0..y1. An x outside the range, or an empty range, gives -1; the latter
// also avoids a division by zero. The 0.5 is added before truncation towards zero, so negative
// results land one higher: 20 in 0..40 onto -32768..-7068 gives -19917.5, hence -19917, which
// still maps back to 20.
int32_t MapCleaningLinear(int32_t x, int32_t x0, int32_t x1, int32_t y0, int32_t y1) {
  if (x < x0 || x > x1 || x0 == x1) return -1;
  const int32_t product = (x - x0) * (y1 - y0);
  return static_cast<int32_t>(std::trunc(static_cast<double>(product) / (x1 - x0) + 0.5 + y0));
}

// Two-sided sliders are neutral in the middle, the others at 0.
bool CleaningEffectOnAt(int32_t id, int32_t position) {
  switch (id) {
    case RFX_BRIGHTNESS: case RFX_SATURATION: case RFX_CONTRAST: case RFX_BLUR: case RFX_RED: case RFX_GREEN:
    case RFX_BLUE: case FX_SEL_BLUR: case FX_BRIGHT_GAMMA:
      return position != 50;
    default:
      return position != 0;
  }
}

// The threshold case depends on the object's current blur and sharpen switches, so set those
// first. Without an object the result is -1.
int32_t CleaningValues::SliderToEffectValue(int32_t p, int32_t id) const {
  if (!object) return -1;
  switch (id) {
    // Distance from the middle sets the strength: 50 gives -32767, 25 gives 0 and 0 gives 32767.
    // Sharpen mirrors this over 50..100.
    case RFX_BLUR: return static_cast<int32_t>(std::trunc((50 - p) * 1310.7 - 32767.5));
    case RFX_SHARPEN: return static_cast<int32_t>(std::trunc((p - 50) * 1310.7 - 32767.5));
    case FX_SEL_BLUR:
      // Under blur the threshold uses positions 0..50, under sharpen 50..100; a position beyond
      // the used half is held at its end. Blur wins if both are active.
      if (On(object, RFX_BLUR)) {
        if (p <= 40) return MapCleaningLinear(p, 0, 40, -32768, kThresholdKnee);
        if (p <= 50) return MapCleaningLinear(p, 40, 50, kThresholdKnee, 32767);
        return 32767;
      }
      if (On(object, RFX_SHARPEN)) {
        if (p <= 50) return -32768;
        if (p <= 90) return MapCleaningLinear(p, 50, 90, -32768, kThresholdKnee);
        return MapCleaningLinear(p, 90, 100, kThresholdKnee, 32767);
      }
      // With neither effect active the position is ignored and the remembered kind picks the end
      // of the range.
      return sharpnessKind == RFX_BLUR ? 32767 : -32767;
    case FX_GAMMA_TYPE: return p;
    // Position 0 gives -32768, 50 gives 0 and 100 gives 32767.
    default: return static_cast<int32_t>(std::trunc(p * 655.35 - 32768));
  }
}

// The inverse mapping; the threshold needs the same active effect as when it was stored, or it
// comes back on the other scale.
int32_t CleaningValues::EffectValueToSlider(int32_t v, int32_t id) const {
  const double from = static_cast<double>(v) + 32768;
  switch (id) {
    case RFX_BLUR: return static_cast<int32_t>(std::trunc(50.5 - from * 0.0007629510948348211));
    case RFX_SHARPEN: return static_cast<int32_t>(std::trunc(from * 0.0007629510948348211 + 50.5));
    case FX_SEL_BLUR:
      if (object && On(object, RFX_BLUR))
        return v > kThresholdKnee ? MapCleaningLinear(v, kThresholdKnee, 32767, 40, 50)
                                  : MapCleaningLinear(v, -32768, kThresholdKnee, 0, 40);
      if (object && On(object, RFX_SHARPEN))
        return v > kThresholdKnee ? MapCleaningLinear(v, kThresholdKnee, 32767, 90, 100)
                                  : MapCleaningLinear(v, -32768, kThresholdKnee, 50, 90);
      return 50;
    // The factor is slightly above 100/65535 so that truncation does not lose a step. Position 51
    // is stored as 654; the exact factor would give 50.99 and so 50, this one gives 51.15 and so
    // 51.
    default: return static_cast<int32_t>(std::trunc(from * 0.001530573199663274));
  }
}

// Without an object, or for an id outside the value slots, the answer is the middle position.
int32_t CleaningValues::PositionOf(int32_t id) const {
  if (!object || id < 0 || id >= kEffectSlotCount) return 50;
  return EffectValueToSlider(object->ple_EffectValues[id], id);
}

// Stores position p for an effect and returns the id really used, which is RFX_SHARPEN when the
// shared slider, passed as RFX_BLUR, stands above 50.
int32_t CleaningValues::StoreCleaningValue(int32_t p, int32_t id, bool on) {
  if (id < 0 || !object) return id;
  bool kindChanged = false;
  int32_t thresholdPosition = 50;
  if (id == RFX_BLUR) {
    // Exactly 50 belongs to neither half and keeps the current kind, so passing the middle does
    // not flip it.
    const int32_t kind = p < 50 ? RFX_BLUR : p > 50 ? RFX_SHARPEN : sharpnessKind;
    if (kind != sharpnessKind) {
      // The threshold position must be read before the switches go off, because its scale follows
      // the active effect.
      thresholdPosition = EffectValueToSlider(object->ple_EffectValues[FX_SEL_BLUR], FX_SEL_BLUR);
      SFXSetPassive(object, RFX_BLUR);
      SFXSetPassive(object, RFX_SHARPEN);
      sharpnessKind = kind;
      kindChanged = true;
    }
    id = sharpnessKind ? sharpnessKind : RFX_BLUR;
  }
  const int32_t v = SliderToEffectValue(p, id);
  const int32_t margin = MarginIndex(id);
  // Margins belong to the movie and are stored as plain percent; the object's switches and values
  // stay untouched.
  if (margin >= 0) {
    if (movie) movie->pi_AntiCroppingPercent[margin] = p;
    return id;
  }
  switch (id) {
    case FX_COLOR_COMPRESSION:
    case FX_RED_EYE_FILTER:
      Switch(object, id, on);
      break;
    case FX_COLOR_RED_AUTO_EXPOSURE:
    case FX_COLOR_GREEN_AUTO_COLOR:
    case FX_COLOR_BLUE_AUTO_COLOR:
      Switch(object, id, on);
      object->ple_EffectValues[id] = on ? kAutoOnValue : 0;
      break;
    case FX_WHITE_BALANCE:
      Switch(object, id, on);
      // The default reference is filled in only when no value is stored yet, so a chosen one
      // survives switching off and on.
      if (on && object->ple_EffectValues[id] == 0) object->ple_EffectValues[id] = kWhiteReference;
      break;
    default:
      Switch(object, id, on);
      // A value above the 16-bit range is dropped and the old one stays, though the switch has
      // already changed.
      if (v <= 32767) object->ple_EffectValues[id] = v;
      // Converted back only now, after the new kind is switched on, so it lands on the new scale.
      // From blur to sharpen, position 20 lies below that half and becomes -32768.
      if (kindChanged) object->ple_EffectValues[FX_SEL_BLUR] = SliderToEffectValue(thresholdPosition, FX_SEL_BLUR);
      // Records the live switches, which are off during a bypass; the state to restore would be
      // overwritten here, so EndBypass has to come first.
      RememberActiveCleaningEffects();
      break;
  }
  return id;
}

void CleaningValues::RememberActiveCleaningEffects() {
  if (!object) return;
  CleaningBypassRecord& r = record;
  r.brightness = On(object, RFX_BRIGHTNESS);
  r.contrast = On(object, RFX_CONTRAST);
  r.saturation = On(object, RFX_SATURATION);
  r.red = On(object, RFX_RED);
  r.green = On(object, RFX_GREEN);
  r.blue = On(object, RFX_BLUE);
  r.blur = On(object, RFX_BLUR);
  r.sharpen = On(object, RFX_SHARPEN);
  r.threshold = On(object, FX_SEL_BLUR);
  r.gamma = On(object, FX_BRIGHT_GAMMA);
  r.hueAngle = On(object, RFX_CLRCORR_ANGLE);
  r.hueLevel = On(object, RFX_CLRCORR_LEVEL);
  const bool red = On(object, FX_COLOR_RED_AUTO_EXPOSURE), green = On(object, FX_COLOR_GREEN_AUTO_COLOR),
             blue = On(object, FX_COLOR_BLUE_AUTO_COLOR);
  // The three colour switches encode two modes: red alone is auto exposure, all three together are
  // auto colour. Other mixes, such as red with green, are recorded as neither.
  r.autoExposure = red && !green && !blue;
  r.autoColour = red && green && blue;
  r.whiteBalance = On(object, FX_WHITE_BALANCE);
  r.redEye = On(object, FX_RED_EYE_FILTER);
}

// Only switches on what was on; it relies on the bypass having switched the rest off. An effect
// added to the bypass list needs a record field and an entry here, or it stays off afterwards.
void CleaningValues::RestoreActiveCleaningEffects() {
  if (!object) return;
  const CleaningBypassRecord& r = record;
  const std::pair<bool, int32_t> plain[] = {
      {r.brightness, RFX_BRIGHTNESS}, {r.contrast, RFX_CONTRAST}, {r.saturation, RFX_SATURATION},
      {r.red, RFX_RED},               {r.green, RFX_GREEN},       {r.blue, RFX_BLUE},
      {r.blur, RFX_BLUR},             {r.sharpen, RFX_SHARPEN},   {r.threshold, FX_SEL_BLUR},
      {r.gamma, FX_BRIGHT_GAMMA},     {r.hueAngle, RFX_CLRCORR_ANGLE}, {r.hueLevel, RFX_CLRCORR_LEVEL},
      {r.whiteBalance, FX_WHITE_BALANCE}, {r.redEye, FX_RED_EYE_FILTER}};
  for (const auto& [was, id] : plain)
    if (was) SFXSetActive(object, id);
  if (r.autoExposure) {
    // Green and blue are cleared explicitly, since with them on the same red switch would read as
    // auto colour.
    SFXSetActive(object, FX_COLOR_RED_AUTO_EXPOSURE);
    SFXSetPassive(object, FX_COLOR_GREEN_AUTO_COLOR);
    SFXSetPassive(object, FX_COLOR_BLUE_AUTO_COLOR);
  }
  if (r.autoColour)
    for (int32_t id : {FX_COLOR_RED_AUTO_EXPOSURE, FX_COLOR_GREEN_AUTO_COLOR, FX_COLOR_BLUE_AUTO_COLOR})
      SFXSetActive(object, id);
}

// Switch on only when it is off: a second call in a row would record the already cleared switches
// and lose the saved ones.
void CleaningValues::SetBypass(bool on) {
  if (!object) return;
  if (on) {
    RememberActiveCleaningEffects();
    for (int32_t id : kBypassed) SFXSetPassive(object, id);
  } else {
    RestoreActiveCleaningEffects();
  }
  bypassOn = on;
}

// Tells the caller whether a bypass was in force, and does nothing otherwise.
bool CleaningValues::EndBypass() {
  if (!bypassOn) return false;
  SetBypass(false);
  return true;
}

// Copies values and switches without marking the target as changed; that is left to the caller.
// White balance, red eye and colour compression are not copied, so the target keeps its own.
void CopyCleaningSettings(PlayListEntry* target, PlayListEntry* source) {
  if (!target || !source) return;
  for (int32_t id : {RFX_SATURATION, RFX_BRIGHTNESS, FX_GAMMA_TYPE, FX_BRIGHT_GAMMA, RFX_CONTRAST, RFX_RED, RFX_GREEN,
                     RFX_BLUE, RFX_BLUR, RFX_SHARPEN, FX_SEL_BLUR})
    target->ple_EffectValues[id] = source->ple_EffectValues[id];
  for (int32_t id : {RFX_SATURATION, RFX_BRIGHTNESS, FX_GAMMA_TYPE, FX_BRIGHT_GAMMA, RFX_CONTRAST, RFX_RED, RFX_GREEN,
                     RFX_BLUE, RFX_BLUR, RFX_SHARPEN, FX_SEL_BLUR, FX_DEINTERLACE_SEL})
    Switch(target, id, On(source, id));
  // An own-alpha target never gets anti-cropping, and loses it if it was on.
  Switch(target, RFX_ANTI_CROPPING, On(source, RFX_ANTI_CROPPING) && SourceKind(target) != kKindOwnAlpha);
  for (int32_t id : {FX_COLOR_RED_AUTO_EXPOSURE, FX_COLOR_GREEN_AUTO_COLOR, FX_COLOR_BLUE_AUTO_COLOR}) {
    const bool on = On(source, id);
    Switch(target, id, on);
    // The value is rebuilt from the switch, the same pairing StoreCleaningValue keeps.
    target->ple_EffectValues[id] = on ? kAutoOnValue : 0;
  }
  target->ple_EffectValues[RFX_CLRCORR_LEVEL] = source->ple_EffectValues[RFX_CLRCORR_LEVEL];
  target->ple_EffectValues[RFX_CLRCORR_ANGLE] = source->ple_EffectValues[RFX_CLRCORR_ANGLE];
  Switch(target, RFX_CLRCORR_LEVEL, On(source, RFX_CLRCORR_LEVEL));
  // Adds the source's bits outside the rotation mask; the target's own rotation stays, and bits it
  // already has are not cleared.
  target->ple_Rotation |= source->ple_Rotation & ~PLE_ROTATION_MASK;
}

void ApplyCleaningToAllObjects(PlayListEntry* source, ProjektInfo* movie) {
  if (!source || !movie) return;
  // The list ends at a node without a successor, which is a tail marker and not a track; the inner
  // loop ends the same way. The casts need the node to sit at the start of each record.
  for (MinNode* t = movie->pi_SampleInfoList.mlh_Head; t && t->mln_Succ; t = t->mln_Succ) {
    auto* track = reinterpret_cast<SampleInfo*>(t);
    for (MinNode* n = track->si_PlayListEntryList.mlh_Head; n && n->mln_Succ; n = n->mln_Succ) {
      auto* o = reinterpret_cast<PlayListEntry*>(n);
      // The source is skipped as it already has the settings, and kinds other than video and
      // picture are left alone.
      if (o == source || !(SourceKind(o) & (kKindVideo | kKindPicture))) continue;
      CopyCleaningSettings(o, source);
      o->ple_Flags |= PLE_CHANGED;
    }
  }
}

}  // namespace vfx
