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
#include "core/settings/ProgramSettings.h"
#include "core/system/Requesters.h"
#include "model/objects/RubberBands.h"
#include "model/records/Objects.h"
#include "platform/ui/User.h"
#include "videofx/transitions/TransitionInfo.h"
#include "records/PlayListEntry.h"
#include "wizards/styles/StyleQueries.h"
#include "wizards/styles/VideoStyles.h"

namespace {

StyleWizardState* currentWizard = nullptr;

// An unset folder holds no file (the empty text would be in every path).
bool LiesIn(const char* path, const char* folder) {
  return path && folder && *folder && strcasestr(path, folder) != nullptr;
}

bool Exists(const char* path) {
  std::error_code error;
  return std::filesystem::is_regular_file(path, error);
}

}  // namespace

StyleWizardState* CurrentStyleWizard() { return currentWizard; }
void SetCurrentStyleWizard(StyleWizardState* wizard) { currentWizard = wizard; }

bool IsVideoStyleWizardVisible() { return currentWizard && currentWizard->visible; }

bool IsStyleWizardObject(const PlayListEntry* object) {
  if (!IsVideoStyleWizardVisible()) return true;
  return object && (object->ple_WizardFlags & (WIZ_IN_RANGE | WIZ_INSERT));
}

bool HasStyleCompanionFile(const char* path, bool effectKind) {
  if (!path) return false;
  char folder[kStylePathSize];
  char name[kStylePathSize];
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

bool ApplyVideoTransitionFile(PlayListEntry* object, const char* path) {
  if (!path) return false;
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
  transition.ReadFromObject(object);
  if (!HasStyleCompanionFile(transition.ti_Path, false)) return;
  PlayListEntry* carrier = (object->ple_ViewFlags & PLEV_INTRO_MARK) ? object : GetNextVisibleObject(object);
  if (!carrier) return;
  FreeRubberBandList(carrier);
  object->ple_RFXActive = GraphicFlagSet{};
  carrier->ple_ShownRubberBand = -1;
}
