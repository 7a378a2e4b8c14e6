/*
 * Keeps the pointer to the current wizard state and looks after transitions that pair a video with
 * an effect file. The pair checks compare folder and extension first and touch the disk last. For
 * a pair just applied, LoadCompanionEffect reads the effect file and lends its objects to
 * ApplyCompanionEffectObjects, which copies envelopes and effect switches to the object the
 * transition leads into. Nothing here frees the wizard state, so whoever sets it has to clear it
 * before destroying it.
 */
#include "wizards/styles/StyleFileHelpers.h"

#include <strings.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "core/files/NameRules.h"
#include "core/files/Paths.h"
#include "core/memory/MinList.h"
#include "core/settings/ProgramSettings.h"
#include "core/system/Requesters.h"
#include "model/objects/RubberBands.h"
#include "model/records/Lookups.h"
#include "model/records/ObjectPosition.h"
#include "model/records/Objects.h"
#include "project/load/TemplateFiles.h"
#include "records/Envelope.h"
#include "records/Ranges.h"
#include "records/Sample.h"
#include "platform/ui/User.h"
#include "videofx/transitions/TransitionInfo.h"
#include "records/PlayListEntry.h"
#include "wizards/styles/StyleQueries.h"
#include "wizards/styles/VideoStyles.h"

namespace {

StyleWizardState* currentWizard = nullptr;

// An unset folder holds no file (the empty text would be in every path).
bool LiesIn(const char* path, const char* folder) {
  // Case is ignored, and the folder may stand further up the path, so files in its subfolders
  // count as well.
  return path && folder && *folder && strcasestr(path, folder) != nullptr;
}

bool Exists(const char* path) {
  // The error code overload turns a failed lookup into false instead of an exception; a folder of
  // that name is false as well.
  std::error_code error;
  return std::filesystem::is_regular_file(path, error);
}

}  // namespace

StyleWizardState* CurrentStyleWizard() { return currentWizard; }
void SetCurrentStyleWizard(StyleWizardState* wizard) { currentWizard = wizard; }

bool IsVideoStyleWizardVisible() { return currentWizard && currentWizard->visible; }

void UpdateStyleWizardPosition(int32_t position) {
  StyleWizardState* wizard = currentWizard;
  // The visibility test stands first because it also rules out a null wizard before the fields are
  // read. Position 0 is valid, negative ones are dropped.
  if (!IsVideoStyleWizardVisible() || !wizard->previewReady || !wizard->movie || position < 0 ||
      wizard->switchingPlayback || !wizard->showPosition)
    return;
  wizard->showPosition(wizard, position);
}

// While the wizard is hidden the answer is true even for null; while it shows, one of the two
// flags is needed.
bool IsStyleWizardObject(const PlayListEntry* object) {
  if (!IsVideoStyleWizardVisible()) return true;
  return object && (object->ple_WizardFlags & (WIZ_IN_RANGE | WIZ_INSERT));
}

bool HasStyleCompanionFile(const char* path, bool effectKind) {
  if (!path) return false;
  char folder[kStylePathSize];
  char name[kStylePathSize];
  // The folder is split off so that the extension change touches the name alone: with effectKind
  // true, "a.cfx" leads to a search for "a.jxv" in the same folder. Only the partner is looked up
  // on disk, not the path itself.
  SplitFolderAndFileName(path, folder, name);
  if (!LiesIn(folder, ProgramSettings.SlideDirectory)) return false;
  if (!HasFileExtension(path, effectKind ? ".cfx" : ".jxv")) return false;
  ChangeFileExtension(name, effectKind ? ".jxv" : ".cfx", true);
  char partner[kStylePathSize];
  JoinStylePath(partner, sizeof partner, folder, name);
  return Exists(partner);
}

bool HasStyleCompanionFolder(const char* folder) {
  if (!LiesIn(folder, ProgramSettings.SlideDirectory)) return false;
  std::error_code error;
  std::filesystem::directory_iterator it(folder, error);
  if (error) return false;
  std::vector<std::string> names;
  for (; it != std::filesystem::directory_iterator(); it.increment(error)) {
    if (error) break;
    if (it->is_directory(error)) continue;
    const std::string name = it->path().filename().string();
    if (name.size() >= 4 && strcasecmp(name.c_str() + name.size() - 4, ".cfx") == 0) names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  for (const std::string& name : names) {
    char path[kStylePathSize];
    JoinStylePath(path, sizeof path, folder, name.c_str());
    if (HasStyleCompanionFile(path, true)) return true;
  }
  return false;
}

bool IsUserCfxEffectFile(const char* path) {
  if (!path || !HasFileExtension(path, ".cfx")) return false;
  return LiesIn(path, ProgramSettings.IFXDirectory) && !IsStyleFolderFile(path);
}

void ApplyStyleEffectToObject(ProjektInfo* movie, PlayListEntry* object, const char* path) {
  if (!movie || !object || !path) return;
  // While the wizard shows, a style's file has to pass the user file test below, which turns away
  // files of style folders, so the object keeps its length.
  const bool styleFile = IsStyleEffectFile(path, 3) && !IsVideoStyleWizardVisible();
  if (!styleFile && !IsUserCfxEffectFile(path)) return;
  // A style first met here is loaded, so that its entries give the lengths.
  if (styleFile) {
    char folder[kStylePathSize];
    SplitFolderAndFileName(path, folder, nullptr);
    EnsureStyleLoaded(movie, folder);
  }
  AdaptObjectLengthToEffect(movie, object, path);
}

bool ApplyVideoTransitionFile(PlayListEntry* object, const char* path) {
  if (!path) return false;
  // The message appears only for this case; a null path or a missing video gives false silently.
  if (!object || !GetNextVisibleObject(object)) {
    ShowMessageById(3823, MB_OK);
    return false;
  }
  char video[kStylePathSize];
  SafeStrCopy(video, path, sizeof video);
  ChangeFileExtension(video, ".jxv", true);
  if (!Exists(video)) return false;
  CTransitionInfo transition;
  transition.Reset();
  transition.SetType(TRANS_ALPHA, video);
  transition.ApplyToObject(object, -1, false);
  return true;
}

void ResetStyleTransitionOfObject(PlayListEntry* object) {
  if (!object) return;
  CTransitionInfo transition;
  transition.Reset();
  // The path comes from the object's present transition, so this has to run while that transition
  // can still be read. Transitions that are not pairs leave the effects alone.
  transition.ReadFromObject(object);
  if (!HasStyleCompanionFile(transition.ti_Path, false)) return;
  PlayListEntry* carrier = (object->ple_ViewFlags & PLEV_INTRO_MARK) ? object : GetNextVisibleObject(object);
  if (!carrier) return;
  FreeRubberBandList(carrier);
  object->ple_RFXActive = GraphicFlagSet{};
  carrier->ple_ShownRubberBand = -1;
}

namespace {

// The object a pair's effects go onto: the one the transition leads into, or
// the object itself when its transition lies at its own start.
PlayListEntry* CompanionCarrier(PlayListEntry* object) {
  return (object->ple_ViewFlags & PLEV_INTRO_MARK) ? object : GetNextVisibleObject(object);
}

}  // namespace

void LoadCompanionEffect(ProjektInfo* movie, PlayListEntry* object, const char* path) {
  if (!movie || !object || !path || !HasStyleCompanionFile(path, false)) return;
  char effect[kStylePathSize];
  SafeStrCopy(effect, path, sizeof effect);
  ChangeFileExtension(effect, ".cfx", true);
  if (!Exists(effect)) return;
  TemplateFile file;
  if (!ReadTemplateFile(effect, &file)) return;
  // These pointers are borrowed from the file record, so FreeTemplateFile has to come after the
  // call that copies from them.
  std::vector<PlayListEntry*> objects;
  for (const TemplateObject& o : file.objects) objects.push_back(o.object);
  ApplyCompanionEffectObjects(movie, object, objects.data(), static_cast<int32_t>(objects.size()));
  FreeTemplateFile(&file);
}

void ApplyCompanionEffectObjects(ProjektInfo* movie, PlayListEntry* object, PlayListEntry* const* objects,
                                 int32_t count) {
  if (!movie || !object || !objects || count <= 0) return;
  // Main objects of the file that lie in the movie go to its end.
  const int32_t end = GetEndOfLastObject(movie, true);
  // The end was taken before the loop, so the objects all get the same start instead of queuing up
  // behind one another: with end 9000, an object at 2000 is moved by 7000. Objects outside this
  // movie stay put.
  for (int32_t i = 0; i < count; ++i) {
    PlayListEntry* loaded = objects[i];
    if (loaded && loaded->ple_IsAttachmentOwner == 0 && GetProjektOfObject(loaded) == movie)
      RepositionObject(movie, loaded, end - loaded->ple_StartZeit);
  }
  for (int32_t i = 0; i < count; ++i) {
    const PlayListEntry* loaded = objects[i];
    if (!loaded || loaded->ple_IsAttachmentOwner != 0) continue;
    // Of objects with a source only pictures hand theirs on; an effect file's
    // objects carry no media and hand on what they hold.
    const uint32_t kind = ObjectKind(loaded);
    if (kind != 0 && !(kind & SF_PICTURE)) continue;
    // When several objects qualify, each one clears what the one before put on the carrier, and
    // the last one's effects remain.
    PlayListEntry* carrier = CompanionCarrier(object);
    if (!carrier) continue;
    // The envelopes follow the transition they came with.
    FreeRubberBandList(carrier);
    for (MinNode* node = GetHead(&loaded->ple_RubberBandList); node; node = GetSucc(node)) {
      const auto* band = reinterpret_cast<const RubberBand*>(node);
      RubberBand* copy = CreateRubberBand(carrier, band->rb_EffectId);
      if (!copy) continue;
      CopyRubberBandPoints(copy, band);
      copy->rb_Flags |= RB_FOLLOW_TRANSITION;
    }
    carrier->ple_RFXActive = loaded->ple_RFXActive;
    carrier->ple_ShownRubberBand = loaded->ple_ShownRubberBand;
    carrier->ple_Flags |= PLE_CHANGED;
  }
}

void RefreshCompanionTransition(ProjektInfo* movie, PlayListEntry* object, CTransitionInfo* transition,
                                bool backwards) {
  if (!movie || !object || !transition || !HasStyleCompanionFile(transition->ti_Path, false)) return;
  PlayListEntry* entry = backwards ? PrevObject(object) : NextObject(object);
  if (!IsTransitionObjectEntry(entry)) return;
  // Backwards means the transition in front of the object, which therefore leads into the object
  // itself; forwards it leads into the next visible one.
  PlayListEntry* carrier = backwards ? object : GetNextVisibleObject(object);
  if (carrier) ScaleRubberBandsToObject(carrier, nullptr, RB_SCALE_TRANSITION);
}

int32_t GetCompanionTransitionLength(PlayListEntry* object) {
  if (!object) return 0;
  PlayListEntry* entry = PrevObject(object);
  if (!IsTransitionObjectEntry(entry) || !(ObjectKind(entry) & (SF_PICTURE | SF_VIDEO)) ||
      !(entry->ple_Flags & PLE_ALPHA_TRANSITION))
    return 0;
  CTransitionInfo transition;
  if (!transition.ReadFromNeighbours(GetPrevVisibleObject(object), object, entry)) return 0;
  if (!HasStyleCompanionFile(transition.ti_Path, false)) return 0;
  // The default marker is not a length and must not be returned as one, so the movie's default is
  // worked out instead.
  if (transition.ti_OverlapLength == kTransitionLengthDefault)
    return transition.GetDefaultOverlapLength(GetProjektOfObject(object));
  return transition.ti_OverlapLength;
}
