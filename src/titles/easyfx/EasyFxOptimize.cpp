/*
 * Translates between the 0..100 sliders of the optimisation page and the 16-bit values of an
 * object's static effects, and finds the objects that take over such settings. Gamma, contrast and
 * saturation map straight onto one effect. The sharpness row joins two, sharpen above 50 and blur
 * below, so its functions treat both as a pair and leave at most one switched on. The setters
 * report whether the caller has a change to deal with.
 */
#include "titles/easyfx/EasyFxOptimize.h"

#include <cmath>

#include "model/objects/EffectTable.h"
#include "model/objects/StaticEffects.h"
#include "model/records/Lookups.h"
#include "records/PlayListEntry.h"
#include "records/Projekt.h"
#include "records/Ranges.h"
#include "records/Sample.h"
#include "videofx/pointlist/EffectValues.h"

// One row per effect: the control numbers of check box, slider and edit field, then the effect
// they drive.
const EasyFxOptimizeRow kEasyFxOptimizeRows[4] = {{4461, 4424, 4462, FX_BRIGHT_GAMMA},
                                                  {4463, 4425, 4464, RFX_CONTRAST},
                                                  {4465, 4426, 4466, RFX_SHARPEN},
                                                  {4467, 4427, 4468, RFX_SATURATION}};

namespace {

// Halves away from zero.
long Round(double v) { return std::lround(v); }

int32_t Value(const PlayListEntry* o, int32_t id) { return o->ple_EffectValues[id]; }

// True only when the state really changed, so that the slider code can add up the answers.
bool SwitchOff(PlayListEntry* o, int32_t id) {
  if (!SFXIsActive(o, id)) return false;
  SFXSetPassive(o, id);
  return true;
}

bool SwitchOn(PlayListEntry* o, int32_t id) {
  if (SFXIsActive(o, id)) return false;
  SFXSetActive(o, id);
  return true;
}

// An equal value is not written again and does not count as a change.
bool Store(PlayListEntry* o, int32_t id, long value) {
  if (Value(o, id) == value) return false;
  SFXSetValue(o, id, static_cast<int32_t>(value), false);
  return true;
}

constexpr uint32_t kApplyKinds = 0x10 | 0x2000 | 0x10000;

// One of the kind bits is enough; an object without a source sample is never a target.
bool Applicable(const PlayListEntry* o) {
  return o && o->ple_SourceSample && (o->ple_SourceSample->si_Kind & kApplyKinds);
}

}  // namespace

// Maps -32768..32767 onto 0..100, so a stored 16383 shows as 75. For sharpness each effect covers
// one half: a value of -19661 adds or takes off 10, giving 60 with sharpen on and 40 with blur on.
// Passive effects count there as nothing, while the other rows show the stored value even when
// switched off.
int GetEffectSliderValue(const PlayListEntry* o, int32_t id) {
  if (!o) return 50;
  if (id == RFX_SHARPEN) {
    long v = 50;
    if (SFXIsActive(o, RFX_SHARPEN)) v += Round((Value(o, RFX_SHARPEN) + 32768.0) * 50 / 65535);
    if (SFXIsActive(o, RFX_BLUR)) v -= Round((Value(o, RFX_BLUR) + 32768.0) * 50 / 65535);
    return static_cast<int>(v);
  }
  return static_cast<int>(Round((Value(o, id) + 32768.0) * 100 / 65535));
}

// Stores the value first and switches afterwards, so an effect never becomes active with its old
// strength. For sharpness the unused side is set to -32768, its zero: 60 stores 10 * 1310.7 -
// 32768 = -19661 in sharpen and -32768 in blur.
bool SetEffectSliderValue(PlayListEntry* o, int32_t id, int s) {
  if (!o) return false;
  bool changed = false;
  if (id == RFX_SHARPEN) {
    changed |= Store(o, RFX_SHARPEN, s > 50 ? Round((s - 50) * 1310.7 - 32768) : -32768);
    changed |= Store(o, RFX_BLUR, s < 50 ? Round((50 - s) * 1310.7 - 32768) : -32768);
  } else {
    changed |= Store(o, id, Round(s * 655.35 - 32768));
  }
  // 50 is neutral, so the effect is switched off. The sharpness row switches off both sides and
  // reports a change in every case.
  if (s == 50) {
    changed |= SwitchOff(o, id);
    if (id == RFX_SHARPEN) {
      SwitchOff(o, RFX_BLUR);
      changed = true;
    }
    return changed;
  }
  int32_t on = id;
  if (id == RFX_SHARPEN) {
    if (s < 50) {
      changed |= SwitchOff(o, RFX_SHARPEN);
      on = RFX_BLUR;
    } else {
      changed |= SwitchOff(o, RFX_BLUR);
    }
  }
  changed |= SwitchOn(o, on);
  return changed;
}

bool IsEffectRowOn(const PlayListEntry* o, int32_t id) {
  if (!o) return false;
  if (id == RFX_SHARPEN) return SFXIsActive(o, RFX_SHARPEN) || SFXIsActive(o, RFX_BLUR);
  return SFXIsActive(o, id);
}

bool ToggleEffectRow(PlayListEntry* o, int32_t id) {
  if (!o) return false;
  if (id == RFX_SHARPEN) {
    // Switching off leaves the values alone, so that switching on again can return to them.
    if (IsEffectRowOn(o, id)) {
      SwitchOff(o, RFX_SHARPEN);
      SwitchOff(o, RFX_BLUR);
      return true;
    }
    // Two zeros count as never set, and both effects get their defaults before the larger is
    // chosen.
    if (Value(o, RFX_SHARPEN) == 0 && Value(o, RFX_BLUR) == 0) {
      SFXSetValue(o, RFX_SHARPEN, GetEffectDefaultValue(RFX_SHARPEN), false);
      SFXSetValue(o, RFX_BLUR, GetEffectDefaultValue(RFX_BLUR), false);
    }
    // After a slider at 40, blur holds -19661 and sharpen -32768, so blur comes back on. Equal
    // values choose sharpen.
    SFXSetActive(o, Value(o, RFX_SHARPEN) < Value(o, RFX_BLUR) ? RFX_BLUR : RFX_SHARPEN);
    return true;
  }
  if (SFXIsActive(o, id))
    SFXSetPassive(o, id);
  else
    SFXSetActive(o, id);
  return true;
}

// The edited object is never in the list. The selection is searched over all tracks, the other
// case only on the edited object's track.
std::vector<PlayListEntry*> CollectApplyTargets(ProjektInfo* movie, PlayListEntry* edited, bool selectedOnly) {
  std::vector<PlayListEntry*> list;
  if (!movie || !edited) return list;
  if (selectedOnly) {
    for (SampleInfo* track : TracksOf(movie))
      for (PlayListEntry* o : ObjectsOf(track))
        if (o != edited && (o->ple_Flags & 1) && Applicable(o)) list.push_back(o);
    return list;
  }
  if (SampleInfo* track = GetTrackOfObject(movie, edited))
    for (PlayListEntry* o : ObjectsOf(track))
      if (o != edited && Applicable(o)) list.push_back(o);
  return list;
}

std::vector<PlayListEntry*> FindApplyTargets(ProjektInfo* movie, PlayListEntry* edited) {
  std::vector<PlayListEntry*> list = CollectApplyTargets(movie, edited, true);
  // Ungrouped objects have id 0 and never count as one group. A selection with ids 7 and 7 gives
  // way to the track; 7 and 0 stays as it is. A single selected object that belongs to a group
  // also gives way.
  bool oneGroup = !list.empty() && list.front()->ple_GroupId != 0;
  for (PlayListEntry* o : list)
    if (o->ple_GroupId != list.front()->ple_GroupId) oneGroup = false;
  if (list.empty() || oneGroup) list = CollectApplyTargets(movie, edited, false);
  return list;
}
