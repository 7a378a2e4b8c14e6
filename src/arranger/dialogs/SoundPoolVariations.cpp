/*
 * Moves arrangement objects from one catalogue variant to another by giving them a different
 * source file. The catalogue is a set of callbacks in a service slot, which finds an object's
 * variant from its source path and supplies the path of another. A step starts at the current
 * object, wraps the variant number and is then applied to the selected objects, each of which has
 * its new file loaded, its source track exchanged and its loop fitted to the project's tempo. The
 * source path stored in the object links one switch to the next, because its variant is looked up
 * from that path each time.
 */
#include "arranger/dialogs/SoundPoolVariations.h"
#include <cmath>
#include "core/settings/ProgramSettings.h"
#include "model/objects/ArrangementServices.h"
#include "model/services/ProjektSizeTempo.h"
#include "model/records/MixerServices.h"
#include "model/records/RecordAttachments.h"
#include "model/objects/RubberBands.h"

#include <cstring>

#include "arranger/draw/CompleteView.h"
#include "core/memory/MinList.h"
#include "model/records/Lookups.h"
#include "model/records/ProjectStoreServices.h"
#include "model/records/ProjektFunctions.h"
#include "model/records/Samples.h"
#include "model/records/ShellServices.h"
#include "model/records/Undo.h"
#include "records/PlayListEntry.h"
#include "records/Projekt.h"
#include "records/Ranges.h"

namespace variations_impl {

const SoundPoolVariantServices& Catalogue() { return SoundPoolVariantServiceSlot().Get(); }

// The size must be at least 1. strncpy writes no terminator when the text fills the buffer, so the
// last byte is set by hand: with size 4, "drums" becomes "dru". A null text gives an empty string.
void CopyText(char* target, size_t size, const char* text) {
  std::strncpy(target, text ? text : "", size - 1);
  target[size - 1] = 0;
}

// The object plays the first track of the media project from now on.
bool SetObjectSource(PlayListEntry* object, ProjektInfo* media) {
  SampleInfo* track = media ? FirstTrack(media) : nullptr;
  if (!object || !track) return false;
  // The object holds a lock on its source track, so the old one is released and the new one locked
  // whenever the pointer moves. Both checks come before this, so a failed call leaves the object
  // unchanged.
  if (object->ple_SourceSample) UnLockSample(object->ple_SourceSample);
  object->ple_SourceSample = track;
  object->ple_SourceProjekt = media;
  LockSample(track);
  object->ple_Flags |= PLE_CHANGED;
  return true;
}

// The copy of each audio effect a variation takes over.
constexpr uint32_t kCopyEffectMode = 4;
// The program setting that ignores tempo (files keep their own).
constexpr uint32_t kIgnoreTempoFlag = 0x800000;

}  // namespace variations_impl

using namespace variations_impl;

ServiceSlot<SoundPoolVariantServices>& SoundPoolVariantServiceSlot() {
  static ServiceSlot<SoundPoolVariantServices> slot;
  return slot;
}

SoundPoolVariantServices SetSoundPoolVariantServices(const SoundPoolVariantServices& catalogue) {
  return SoundPoolVariantServiceSlot().Exchange(catalogue);
}

// Returns -1 without an object or a locate callback and -2 when the catalogue doesn't find the
// path. The count is zeroed first, so it is defined on these returns too.
int32_t GetObjectVariant(PlayListEntry* object, int32_t* count) {
  if (count) *count = 0;
  const SoundPoolVariantServices catalogue = Catalogue();
  if (!object || !catalogue.locate) return -1;
  int32_t style = 0, instrument = 0, set = 0, variant = -1;
  if (!catalogue.locate(object->ple_SourceFileName, &style, &instrument, &set, &variant)) return -2;
  if (count && catalogue.variantCount) *count = catalogue.variantCount(style, instrument, set);
  return variant;
}

ProjektInfo* LoadVariantFile(const char* path, ProjektInfo* projekt) {
  if (!path || !*path) return nullptr;
  return projectfiles::LoadProjectFile(path, 1, projekt, 0, 0, -1, 120.0f, nullptr);
}

// Accepts a media project, whose first track becomes the source, or a movie, whose first object
// supplies source, name and effects. The unnamed parameter has no effect.
bool ReplaceObjectSource(PlayListEntry* object, const char* path, ProjektInfo* projekt, bool, bool redraw) {
  if (!object || !projekt || !path || !*path) return false;
  ProjektInfo* loaded = LoadVariantFile(path, projekt);
  if (!loaded) return false;
  bool result = false;
  if (loaded->pi_Type == PROJEKT_MEDIA) {
    result = SetObjectSource(object, loaded);
    if (result) {
      CopyText(object->ple_SourceFileName, sizeof(object->ple_SourceFileName), path);
      CopyText(object->ple_Name, sizeof(object->ple_Name), loaded->pi_FileName);
    }
  } else if (loaded->pi_Type == PROJEKT_MOVIE) {
    PlayListEntry* first = nullptr;
    // Tracks without objects are passed over until one yields an object.
    for (SampleInfo* track : TracksOf(loaded)) {
      if ((first = ObjectOfNode(FirstNode(&track->si_PlayListEntryList)))) break;
    }
    if (first && first->ple_SourceProjekt && SetObjectSource(object, first->ple_SourceProjekt)) {
      // The path of the movie is stored, not that of the media inside it, since later catalogue
      // lookups start from this path.
      CopyText(object->ple_SourceFileName, sizeof(object->ple_SourceFileName), path);
      CopyText(object->ple_Name, sizeof(object->ple_Name), first->ple_Name);
      // This must follow SetObjectSource, because CopyObjectEffects reads the target's kind from
      // its new source track.
      result = CopyObjectEffects(object, first) != 0;
    }
  }
  // The loop follows the movie's tempo.
  if (NeedsTempoAdaption(projekt, object)) {
    const float factor = GetPlayListEntryTempoFactor(object, TSPS_RES_FLAG_TOTAL_FACTORS, projekt);
    if (std::fabs(factor - 1.0f) < 1e-6f) {
      object->ple_LoopStart = object->ple_OrigLoopStart;
      object->ple_LoopEnd = object->ple_OrigLoopEnd;
    } else if (factor > 0) {
      // The original loop points are divided, not the current ones, so repeated tempo changes
      // don't add up. With a factor of 1.25, an original loop of 1000 to 5000 becomes 800 to 4000.
      object->ple_LoopStart = static_cast<int32_t>(std::lround(object->ple_OrigLoopStart / factor));
      object->ple_LoopEnd = static_cast<int32_t>(std::lround(object->ple_OrigLoopEnd / factor));
    }
    StretchObjectToTempo(projekt, object, factor, 0);
  }
  if (result && redraw) RedrawVisibleTracks(projekt);
  return result;
}

bool NeedsTempoAdaption(ProjektInfo* projekt, PlayListEntry* object) {
  if (!projekt || !object || (InitialSettings.flags & kIgnoreTempoFlag)) return false;
  const double movieTempo = projekt->pi_BPM;
  const double objectTempo = GetObjectBPM(object);
  // Tempos outside 2 to 480 count as unknown and prevent adaption. A project at 120 with an object
  // at 100 needs it; an object at 0 doesn't.
  auto valid = [](double t) { return t >= 2.0 && t <= 480.0; };
  return valid(movieTempo) && valid(objectTempo) && std::fabs(movieTempo - objectTempo) > 1e-6;
}

// Effects are copied only between two visual or two audio objects; for a mixed pair just the
// rubber bands are copied.
int32_t CopyObjectEffects(PlayListEntry* target, PlayListEntry* source) {
  if (!target || !source) return 0;
  const uint32_t targetKind = target->ple_SourceSample ? target->ple_SourceSample->si_Kind : 0;
  const uint32_t sourceKind = source->ple_SourceSample ? source->ple_SourceSample->si_Kind : 0;
  constexpr uint32_t kVisual = 0x12010;  // video, picture, title
  constexpr uint32_t kAudio = 0x2B;
  if ((targetKind & kVisual) && (sourceKind & kVisual)) {
    target->ple_GraphicFlags3 = source->ple_GraphicFlags3;
    std::memcpy(target->ple_EffectValues, source->ple_EffectValues, sizeof(target->ple_EffectValues));
    // The mask keeps some of the target's bits, the source's bits are added and the last constant
    // is always set. A kept bit can therefore be gained from the source but not cleared by it.
    target->ple_VideoMixFlags = (target->ple_VideoMixFlags & 0x0DFF03FFu) | source->ple_VideoMixFlags | 0x62007C00u;
    target->ple_VideoMixFlags2 = (target->ple_VideoMixFlags2 & 0x7FFFDFFFu) | source->ple_VideoMixFlags2;
    target->ple_VideoWarpFlags = target->ple_VideoWarpFlags | source->ple_VideoWarpFlags | 0x3000u;
  } else if ((targetKind & kAudio) && (sourceKind & kAudio) && source->ple_AudioFXChains) {
    // The chains are copied onto a scratch object first: the target keeps
    // its own when the mixer makes no copy.
    const AttachmentId chains = FindAttachmentKind<PlayListEntry>(kObjectAudioEffectsAttachment);
    PlayListEntry copied{};
    copied.ple_SourceSample = target->ple_SourceSample;
    copied.ple_SourceProjekt = target->ple_SourceProjekt;
    if (!CopyAttachment(chains, source, &copied, kCopyEffectMode) || !copied.ple_AudioFXChains) return 0;
    FreeAttachment(chains, target);
    // The target takes over the chains by pointer, so they must not also be freed through the
    // scratch object.
    target->ple_AudioFXChains = copied.ple_AudioFXChains;
    target->ple_AudioFXChainCount = copied.ple_AudioFXChainCount;
  }
  if (!CopyRubberBands(target, source, false)) return 0;
  target->ple_Flags |= PLE_CHANGED;
  return 1;
}

int32_t SwitchObjectVariant(PlayListEntry* object, ProjektInfo* projekt, int32_t variant) {
  const SoundPoolVariantServices catalogue = Catalogue();
  if (!object || !projekt || !catalogue.locate || !catalogue.variantFileName) return 0;
  int32_t style = 0, instrument = 0, set = 0, own = -1;
  if (!catalogue.locate(object->ple_SourceFileName, &style, &instrument, &set, &own)) return 0;
  if (catalogue.variantCount) catalogue.variantCount(style, instrument, set);
  // An object already at the wanted variant reports no change, which avoids a reload and, if no
  // other object changes, an undo step.
  if (own == variant) return 0;
  const std::string path = catalogue.variantFileName(style, instrument, set, variant);
  ReplaceObjectSource(object, path.c_str(), projekt, true, true);
  return 1;
}

int32_t SwitchSelectedObjectsVariant(ProjektInfo* projekt, int32_t variant) {
  if (!projekt) return 0;
  bool changed = false;
  for (SampleInfo* track : TracksOf(projekt))
    for (PlayListEntry* object : ObjectsOf(track))
      if ((object->ple_Flags & PLE_SELECTED) && SwitchObjectVariant(object, projekt, variant)) changed = true;
  if (!changed) return 0;
  // This runs once after the loop, so switching several objects makes a single undo step.
  IncProjektChangeCount(projekt);
  CreateUndoProjekt(projekt);
  return 1;
}

namespace variations_impl {
PlayListEntry* CurrentObjectOf(ProjektInfo* projekt) {
  PlayListEntry* current = shell::GetCurrentObject();
  // The current object is global to the program, so it counts only if one of this project's tracks
  // holds it; otherwise the first selected object is used.
  if (current && GetTrackOfObject(projekt, current)) return current;
  return GetFirstSelectedObject(projekt, nullptr);
}
}  // namespace variations_impl

int32_t StepSelectedObjectsVariant(ProjektInfo* projekt, int32_t step) {
  PlayListEntry* current = projekt ? CurrentObjectOf(projekt) : nullptr;
  if (!current) return 0;
  int32_t count = 0;
  const int32_t variant = GetObjectVariant(current, &count);
  if (variant < 0) return variant;
  int32_t target = variant + step;
  // Variants count from 1 and wrap at both ends. With 5 variants, a step of 1 from 5 gives 6 and
  // so 1, and a step of -1 from 1 gives 0 and so 5.
  if (target <= 0) target = count;
  if (target > count) target = 1;
  return SwitchSelectedObjectsVariant(projekt, target);
}

bool CanStepObjectVariant(ProjektInfo* projekt) {
  PlayListEntry* current = projekt ? CurrentObjectOf(projekt) : nullptr;
  int32_t count = 0;
  // GetObjectVariant must run before the count is tested, since it fills it; && guarantees that
  // order.
  return current && GetObjectVariant(current, &count) >= 0 && count > 0;
}
