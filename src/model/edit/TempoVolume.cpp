/*
 * Changes the gain of single objects and carries all objects of a project over to a new tempo. The
 * volume setters convert their unit and end in SetObjectVolume, where ple_Volume is written.
 * AdaptProjektToTempo first moves and stretches the objects while pi_BPM still holds the old
 * tempo, then stores the new one and rescales markers and view. ple_BarPosition links the two
 * tempo steps: it holds an object's start as it would be at pi_BPMInitial, so new starts derive
 * from that and not from the last rounded start.
 */
#include "model/edit/TempoVolume.h"

#include <algorithm>
#include <cmath>

#include "core/memory/MinList.h"
#include "core/samples/Progress.h"
#include "core/text/ResString.h"
#include "core/system/Requesters.h"
#include "model/edit/TempoRescale.h"
#include "model/objects/ArrangementServices.h"
#include "model/records/Lookups.h"
#include "records/PlayListEntry.h"
#include "model/records/ProjektFunctions.h"
#include "model/records/Undo.h"
#include "records/Ranges.h"
#include "model/services/ObjectHelpers.h"
#include "model/services/ProjektSizeTempo.h"
#include "platform/win/WinTypes.h"
#include "model/records/MixerServices.h"
#include "model/records/ViewServices.h"
#include "model/records/VideoEngineServices.h"

namespace {

constexpr uint32_t kKindStretchedSound = KIND_AUDIO;
constexpr uint32_t kKindTempoFollowing = SF_MIDI | SF_VIDEO;
constexpr uint32_t kKindRenderedByVolume = SF_PICTURE | SF_TITLE;
constexpr uint32_t kTempoResFlags = 517;
constexpr int32_t kAdaptingStringId = 1649;

// A null object or one without a source yields 0, so every kind test on the result fails and needs
// no null check of its own.
uint32_t VolumeSourceKind(const PlayListEntry* object) {
  return object && object->ple_SourceSample ? object->ple_SourceSample->si_Kind : 0;
}

bool TempoNearlyEqual(double a, double b) { return std::fabs(a - b) < 1e-6; }

template <typename Fn>
void ForEachVolumeObject(ProjektInfo* projekt, Fn fn) {
  for (SampleInfo* track : TracksOf(projekt))
    for (PlayListEntry* object : SafeObjectsOf(track)) fn(object);
}

int32_t BarPositionOf(const PlayListEntry* object) { return static_cast<int32_t>(object->ple_BarPosition); }

}  // namespace

void SetObjectVolume(PlayListEntry* object, int32_t volume, bool resetPan, bool redraw, bool makeUndo) {
  if (!object) return;
  // An equal volume skips the flag, the redraw and the undo step.
  if (volume != object->ple_Volume) {
    object->ple_Volume = volume;
    object->ple_Flags |= PLE_CHANGED;
    // Must follow the write to ple_Volume, so that frames made after the drop use the new value.
    if (VolumeSourceKind(object) & kKindRenderedByVolume) videoengine::DropObjectFrames(object);
    if (redraw || makeUndo) {
      if (ProjektInfo* projekt = GetProjektOfObject(object)) {
        if (redraw) views::RedrawProjektViews(projekt, 0);
        if (makeUndo) CreateUndoProjekt(projekt);
      }
    }
  }
  // Stands outside the comparison, so the pan is centred even when the volume stays as it was.
  if (resetPan) object->ple_Pan = 0.0f;
}

void ResetObjectVolume(PlayListEntry* object, bool resetPan, bool redraw, bool makeUndo) {
  SetObjectVolume(object, kVolumeUnity, resetPan, redraw, makeUndo);
}

void SetObjectVolumeFloat(PlayListEntry* object, double factor, bool resetPan) {
  const int32_t volume = TempoNearlyEqual(factor, 1.0) ? kVolumeUnity : RoundDoubleToLong(factor * kVolumeUnity, 0.5);
  SetObjectVolume(object, volume, resetPan, true, false);
}

void SetObjectVolumeDb(PlayListEntry* object, double db, bool resetPan) {
  // Decibels become an amplitude factor by 10^(db/20): 20 dB gives ten times kVolumeUnity, -20 dB
  // a tenth of it. Values next to 0 dB take unity exactly and skip the rounding.
  const int32_t volume =
      TempoNearlyEqual(db, 0.0) ? kVolumeUnity : RoundDoubleToLong(std::pow(10.0, db * 0.05) * kVolumeUnity, 0.5);
  SetObjectVolume(object, volume, resetPan, true, false);
}

double GetObjectVolumeDb(const PlayListEntry* object) {
  if (!object) return 0.0;
  // Zero has no logarithm, so silence reads as the fader's lowest value. Positive volumes are not
  // clamped: one below a hundredth of unity gives less than -40 dB.
  if (object->ple_Volume <= 0) return kFaderLowestDb;
  return 20.0 * std::log10(static_cast<double>(object->ple_Volume) / kVolumeUnity);
}

void ApplyVolumeStepCommand(PlayListEntry* object, int32_t command) {
  // Indexed by the distance from the first command: 32807 sets +20 dB, 32811 sets 0 dB, 32815 sets
  // -20 dB. The steps are absolute levels and are not added to the current volume.
  static constexpr double kSteps[] = {20, 12, 6, 3, 0, -3, -6, -12, -20};
  if (command >= kVolumeStepFirstCommand && command <= kVolumeStepLastCommand) {
    SetObjectVolumeDb(object, kSteps[command - kVolumeStepFirstCommand], false);
  } else if (command == kVolumeStepUnbuiltCommand) {
    ShowMessage("Not yet implemented.");
  }
}

void ToggleMuteOfSelectedAudioObjects(ProjektInfo* projekt) {
  if (!projekt) return;
  bool changed = false;
  ForEachVolumeObject(projekt, [&](PlayListEntry* object) {
    const bool shown = (object->ple_Flags & PLE_SELECTED) || (object->ple_ViewFlags & PLEV_SHOWN_SELECTED);
    if (!shown || !(VolumeSourceKind(object) & KIND_SOUND)) return;
    // Each object flips its own state, so a mixed selection swaps muted and audible objects and
    // does not become uniform.
    object->ple_Flags ^= PLE_MUTED;
    object->ple_Flags |= PLE_CHANGED;
    changed = true;
  });
  // The change count and the redraw come once for the whole selection, and not at all when no
  // sound object was hit.
  if (!changed) return;
  IncProjektChangeCount(projekt);
  views::RedrawProjektViews(projekt, 0);
}

// Maps -40..20 dB to positions 0..600 in tenths of a decibel, so 0 dB sits at 400. Input outside
// the range lands on the nearest end.
int32_t DbToFaderPosition(double db) {
  db = std::clamp(db, static_cast<double>(kFaderLowestDb), static_cast<double>(kFaderHighestDb));
  return RoundDoubleToLong((db + 40.0) * 10.0, 0.5);
}

double FaderPositionToDb(int32_t position) { return position * 0.1 - 40.0; }

// Scales the start by current over reference tempo: a start of 1000 at 120 BPM with a reference of
// 100 gives 1200. With equal tempos, or a reference below 1, the start itself is stored.
void ComputeObjectBarPosition(ProjektInfo* projekt, PlayListEntry* object) {
  if (!projekt || !object) return;
  int32_t bar = object->ple_StartZeit;
  if (!TempoNearlyEqual(projekt->pi_BPM, projekt->pi_BPMInitial) && projekt->pi_BPMInitial >= 1.0) {
    bar = RoundDoubleToLong(projekt->pi_BPM * object->ple_StartZeit / projekt->pi_BPMInitial, 0.5);
  }
  object->ple_BarPosition = static_cast<uint32_t>(bar);
}

void EnsureObjectBarPosition(ProjektInfo* projekt, PlayListEntry* object) {
  if (!projekt || !object) return;
  const int32_t bar = BarPositionOf(object);
  // The field is unsigned but read as signed here, so a value with the top bit set counts as not
  // computed yet.
  if (bar >= 0) {
    const double bpm = projekt->pi_BPM;
    const double reference = projekt->pi_BPMInitial;
    const double start = object->ple_StartZeit;
    if (!TempoNearlyEqual(bpm, reference) && reference >= 1.0) {
      // A stored value is kept while it fits the start within half a unit either way: start 1000
      // at 120 against 100 accepts about 1199.4 to 1200.6, rounded. Keeping it stops rounding
      // errors from adding up over repeated tempo changes.
      const int32_t low = RoundDoubleToLong(bpm * (start - 0.5) / reference, 0.5);
      const int32_t high = RoundDoubleToLong((start + 0.5) * bpm / reference, 0.5);
      if (bar >= low && bar <= high) return;
    } else if (bar == object->ple_StartZeit) {
      return;
    }
  }
  ComputeObjectBarPosition(projekt, object);
}

bool AdaptObjectsToTempo(ProjektInfo* projekt, double newTempo, PlayListEntry* exceptObject) {
  if (!projekt || newTempo <= 0 || projekt->pi_BPM <= 0) return false;
  // Without a usable reference the current tempo takes its place, and starts then scale directly
  // from old to new tempo.
  const double reference = projekt->pi_BPMInitial > 1.0 ? projekt->pi_BPMInitial : projekt->pi_BPM;
  const double ratio = newTempo / projekt->pi_BPM;
  int32_t total = 0;
  // A counting pass beforehand gives the progress display its total.
  ForEachVolumeObject(projekt, [&](PlayListEntry*) { ++total; });
  StartProgressWithText(0, total, GetResStringOrDefault(kAdaptingStringId, "ADAPTING OBJECTS TO NEW MASTER TEMPO"),
                        0, 0, 0);
  const ArrangementServices& services = GetArrangementServices();
  int32_t index = 0;
  ForEachVolumeObject(projekt, [&](PlayListEntry* object) {
    SetProgress(index++, 0);
    // The excepted object still counts as progress but keeps its start, length and stretch.
    if (object == exceptObject) return;
    // Has to run before the start is overwritten and while pi_BPM is still the old tempo, since it
    // checks the stored position against both.
    EnsureObjectBarPosition(projekt, object);
    const int32_t oldLength = object->ple_EndZeit - object->ple_StartZeit;
    // Example: position 1200 with reference 100 goes to 800 at 150 BPM, the same as 1000 at 120
    // BPM scaled by 120/150.
    object->ple_StartZeit = RoundDoubleToLong(reference * BarPositionOf(object) / newTempo, 0.5);
    // Multiplies the factor the object already has, so a stretch set earlier survives the tempo
    // change.
    const float newFactor = static_cast<float>(
        ratio * GetPlayListEntryTempoFactor(object, TSPS_RES_FLAG_USER_DEFINED_EFFECT, projekt));
    const uint32_t kind = VolumeSourceKind(object);
    if (kind & kKindStretchedSound) {
      SetPlayListEntryTSPSResParams(object, newFactor, 0.0f, kTempoResFlags, projekt);
      if (services.setupTempoPitchBeatMode) services.setupTempoPitchBeatMode(object);
      AdaptObjectToProjektTempo(projekt, object, 0);
    } else if (kind & kKindTempoFollowing) {
      SetPlayListEntryTSPSResParams(object, newFactor, 0.0f, kTempoResFlags, projekt);
      AdaptObjectToProjektTempo(projekt, object, 0);
    } else if (IsObjectOfKind16000(object)) {
      // The source span is divided by the ratio: 600 at a ratio of 1.2 leaves 500, used for both
      // the source end and the arrangement end.
      const int32_t length = static_cast<int32_t>((object->ple_EndSample - object->ple_StartSample) / ratio);
      object->ple_EndSample = object->ple_StartSample + length;
      object->ple_EndZeit = object->ple_StartZeit + length;
    } else {
      // Other objects keep their length at the new start.
      object->ple_EndZeit = object->ple_StartZeit + oldLength;
    }
  });
  EndProgress();
  return true;
}

int32_t AdaptProjektToTempo(ProjektInfo* projekt, double newTempo, double factor, PlayListEntry* exceptObject) {
  if (!projekt) return E_FAIL;
  // A factor of about zero asks for the mixer's current tempo factor; if that is zero too, the
  // division below would fail, so the call ends with E_FAIL.
  if (std::fabs(factor) < 1e-6) {
    factor = mixer::GetProjectTempoFactor(projekt, 256);
  }
  if (projekt->pi_BPM <= 0 || std::fabs(factor) < 1e-6) return E_FAIL;
  const double change = newTempo / (factor * projekt->pi_BPM);
  if (TempoNearlyEqual(change, 1.0)) return 1;
  if (!AdaptObjectsToTempo(projekt, newTempo, exceptObject)) return E_FAIL;
  // The new tempo is stored only after the objects are done, because AdaptObjectsToTempo derives
  // its ratio and bar positions from the old pi_BPM.
  SetProjektBPM(projekt, newTempo, false, false);
  RescaleMarkersForTempo(projekt, change);
  RescaleViewForTempo(projekt, change);
  return 0;
}
