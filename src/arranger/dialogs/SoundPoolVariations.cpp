#include "arranger/dialogs/SoundPoolVariations.h"

#include <cstring>
#include <mutex>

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

std::mutex g_lock;
SoundPoolVariantServices g_catalogue;

SoundPoolVariantServices Catalogue() {
  std::lock_guard<std::mutex> hold(g_lock);
  return g_catalogue;
}

void CopyText(char* target, size_t size, const char* text) {
  std::strncpy(target, text ? text : "", size - 1);
  target[size - 1] = 0;
}

// The object plays the first track of the media project from now on.
bool SetObjectSource(PlayListEntry* object, ProjektInfo* media) {
  SampleInfo* track = media ? FirstTrack(media) : nullptr;
  if (!object || !track) return false;
  if (object->ple_SourceSample) UnLockSample(object->ple_SourceSample);
  object->ple_SourceSample = track;
  object->ple_SourceProjekt = media;
  LockSample(track);
  object->ple_Flags |= PLE_CHANGED;
  return true;
}

}  // namespace variations_impl

using namespace variations_impl;

SoundPoolVariantServices SetSoundPoolVariantServices(const SoundPoolVariantServices& catalogue) {
  std::lock_guard<std::mutex> hold(g_lock);
  const SoundPoolVariantServices before = g_catalogue;
  g_catalogue = catalogue;
  return before;
}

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
    for (SampleInfo* track : TracksOf(loaded)) {
      if ((first = ObjectOfNode(FirstNode(&track->si_PlayListEntryList)))) break;
    }
    if (first && first->ple_SourceProjekt && SetObjectSource(object, first->ple_SourceProjekt)) {
      CopyText(object->ple_SourceFileName, sizeof(object->ple_SourceFileName), path);
      CopyText(object->ple_Name, sizeof(object->ple_Name), first->ple_Name);
      result = true;
    }
  }
  if (result && redraw) RedrawVisibleTracks(projekt);
  return result;
}

int32_t SwitchObjectVariant(PlayListEntry* object, ProjektInfo* projekt, int32_t variant) {
  const SoundPoolVariantServices catalogue = Catalogue();
  if (!object || !projekt || !catalogue.locate || !catalogue.variantFileName) return 0;
  int32_t style = 0, instrument = 0, set = 0, own = -1;
  if (!catalogue.locate(object->ple_SourceFileName, &style, &instrument, &set, &own)) return 0;
  if (catalogue.variantCount) catalogue.variantCount(style, instrument, set);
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
  IncProjektChangeCount(projekt);
  CreateUndoProjekt(projekt);
  return 1;
}

namespace variations_impl {
PlayListEntry* CurrentObjectOf(ProjektInfo* projekt) {
  PlayListEntry* current = shell::GetCurrentObject();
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
  if (target <= 0) target = count;
  if (target > count) target = 1;
  return SwitchSelectedObjectsVariant(projekt, target);
}

bool CanStepObjectVariant(ProjektInfo* projekt) {
  PlayListEntry* current = projekt ? CurrentObjectOf(projekt) : nullptr;
  int32_t count = 0;
  return current && GetObjectVariant(current, &count) >= 0 && count > 0;
}
