#include "videofx/transitions/TransitionCommands.h"

#include <strings.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "core/files/Paths.h"
#include "core/system/Requesters.h"
#include "gui/layout/BexFileDialog.h"
#include "model/edit/BlockOperations.h"
#include "model/records/Lookups.h"
#include "model/records/Objects.h"
#include "model/records/ShellServices.h"
#include "model/records/ViewServices.h"
#include "platform/win/StringTable.h"
#include "records/PlayListEntry.h"
#include "records/Projekt.h"
#include "records/Ranges.h"
#include "videofx/vfx/VFX.h"
#include "videofx/transitions/MusicalCuts.h"
#include "videofx/transitions/TransitionFiles.h"
#include "videofx/transitions/TransitionInfo.h"
#include "videofx/transitions/TransitionMenus.h"
#include "videofx/transitions/TransitionPresets.h"

namespace {

// The draw-mode lock of the movie's view mode: the storyboard's cells carry
// their own transition, in a timeline it is the previous object's.
constexpr uint64_t kDrawModeLock = 0x100;
constexpr int kSavePresetTitle = 3334;    // "Save as preset..."
constexpr int kPresetFilter = 3335;       // "Cut presets (*.trp)|*.trp|..."
constexpr UINT kOverwriteQuestion = 1642;
constexpr int kOverwriteButton = 1643;
constexpr int kCancelButton = 1583;

bool IsDrawModeLocked(ProjektInfo* movie) { return views::ViewModeFlags(movie->pi_DrawMode) & kDrawModeLock; }

// A menu item: the transition of its index at the first selected object, or
// before it in a timeline.
bool SetFromMenu(ProjektInfo* movie, int32_t index) {
  if (!TakeTransitionMenuCommand()) return false;
  PlayListEntry* target = GetFirstSelectedObject(movie, nullptr);
  if (!target) return false;
  if (target->ple_GroupId) SelectObjectGroup(movie, target->ple_GroupId);
  if (!IsDrawModeLocked(movie) && !(target->ple_StateFlags & PLES_TRANSITION_APPLIED))
    if (PlayListEntry* previous = GetPrevVisibleObject(target)) target = previous;
  return SetTransitionBetweenObjects(movie, target, index, true);
}

// Asks for a preset file in the transitions folder (again after an
// overwrite the user declines) and writes the object's transition there.
bool SavePresetAs(ProjektInfo* movie, PlayListEntry* object) {
  for (;;) {
    char path[MAX_PATH] = {};
    char folder[MAX_PATH] = {};
    char name[MAX_PATH] = "MyTransition.trp";
    std::snprintf(folder, sizeof folder, "%s", TransitionsFolder().c_str());
    if (ShowFileDialog(path, kSavePresetTitle, folder, name, kPresetFilter, kFileDialogForceSave) != 1) return false;
    std::string target = path;
    const size_t slash = target.rfind('/'), dot = target.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) {
      target += ".trp";
    } else if (strcasecmp(target.c_str() + dot, ".trp") != 0) {
      target = target.substr(0, dot) + ".trp";
    }
    if (std::filesystem::exists(target)) {
      std::string question;
      JxLoadString(kOverwriteQuestion, question);
      const CString shortened = AbbreviatePath(target.c_str(), 40, false);
      const size_t at = question.find("%s");
      if (at != std::string::npos) question.replace(at, 2, static_cast<const char*>(shortened));
      if (AskTwoChoices(question.c_str(), kOverwriteButton, kCancelButton) != 1) continue;
    }
    return SaveTransitionPreset(movie, object, target.c_str());
  }
}

}  // namespace

bool IsTransitionCommand(UINT id) {
  return (id >= kTransitionCommandBase && id <= kLastTransitionMenuCommand) || id == kTransitionsForAllCommand ||
         id == kRandomTransitionsCommand || id == kTransitionsForAllLockedCommand ||
         id == kRandomTransitionsLockedCommand || id == kMusicalCutsCommand || id == kSaveTransitionPresetCommand ||
         id == kTransitionPluginPropertiesCommand;
}

bool CanRunTransitionCommand(UINT id, ProjektInfo* movie) {
  if (!IsTransitionCommand(id) || !movie) return false;
  if (id == kMusicalCutsCommand || (id >= kTransitionCommandBase && id <= kLastTransitionMenuCommand)) return true;
  if ((id == kTransitionsForAllCommand || id == kTransitionsForAllLockedCommand ||
       id == kTransitionPluginPropertiesCommand) &&
      GetTransitionObjectAtCursor(movie))
    return true;
  return shell::GetCurrentObject() != nullptr;
}

namespace {
// The transition at the movie's cursor, else the current object's.
PlayListEntry* TransitionSource(ProjektInfo* movie) {
  PlayListEntry* object = GetTransitionObjectAtCursor(movie);
  return object ? object : shell::GetCurrentObject();
}
}  // namespace

bool RunTransitionCommand(UINT id, ProjektInfo* movie) {
  if (!CanRunTransitionCommand(id, movie)) return false;
  if (id >= kTransitionCommandBase && id <= kLastTransitionMenuCommand)
    return SetFromMenu(movie, static_cast<int32_t>(id - kTransitionCommandBase));
  switch (id) {
    case kTransitionsForAllCommand:
    case kTransitionsForAllLockedCommand:
      return SetTransitionForAllObjects(movie, TransitionSource(movie));
    case kRandomTransitionsCommand:
    case kRandomTransitionsLockedCommand:
      return SetRandomTransitionForAllObjects(movie, shell::GetCurrentObject());
    case kMusicalCutsCommand:
      AdjustCutsToMusic(movie);
      return true;
    case kSaveTransitionPresetCommand:
      return SavePresetAs(movie, shell::GetCurrentObject());
    case kTransitionPluginPropertiesCommand: {
      // The object at the cursor (or the current one) when it is the
      // transition, else the transition that follows it.
      PlayListEntry* object = TransitionSource(movie);
      if (!(object->ple_Flags2 & PLE2_TRANSITION)) object = NextObject(object);
      if (!vfx::IsPluginObject(object)) return false;
      vfx::ShowPluginProperties(object);
      return true;
    }
    default:
      return false;
  }
}
