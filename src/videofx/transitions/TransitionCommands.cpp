#include "videofx/transitions/TransitionCommands.h"

#include "model/edit/BlockOperations.h"
#include "model/records/Lookups.h"
#include "model/records/Objects.h"
#include "model/records/ShellServices.h"
#include "model/records/ViewServices.h"
#include "records/PlayListEntry.h"
#include "records/Projekt.h"
#include "videofx/transitions/MusicalCuts.h"
#include "videofx/transitions/TransitionInfo.h"
#include "videofx/transitions/TransitionMenus.h"

namespace {

// The draw-mode lock of the movie's view mode: the storyboard's cells carry
// their own transition, in a timeline it is the previous object's.
constexpr uint64_t kDrawModeLock = 0x100;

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

}  // namespace

bool IsTransitionCommand(UINT id) {
  return (id >= kTransitionCommandBase && id <= kLastTransitionMenuCommand) || id == kTransitionsForAllCommand ||
         id == kRandomTransitionsCommand || id == kTransitionsForAllLockedCommand ||
         id == kRandomTransitionsLockedCommand || id == kMusicalCutsCommand;
}

bool CanRunTransitionCommand(UINT id, ProjektInfo* movie) {
  if (!IsTransitionCommand(id) || !movie) return false;
  if (id == kMusicalCutsCommand || (id >= kTransitionCommandBase && id <= kLastTransitionMenuCommand)) return true;
  return shell::GetCurrentObject() != nullptr;
}

bool RunTransitionCommand(UINT id, ProjektInfo* movie) {
  if (!CanRunTransitionCommand(id, movie)) return false;
  if (id >= kTransitionCommandBase && id <= kLastTransitionMenuCommand)
    return SetFromMenu(movie, static_cast<int32_t>(id - kTransitionCommandBase));
  switch (id) {
    case kTransitionsForAllCommand:
    case kTransitionsForAllLockedCommand:
      return SetTransitionForAllObjects(movie, shell::GetCurrentObject());
    case kRandomTransitionsCommand:
    case kRandomTransitionsLockedCommand:
      return SetRandomTransitionForAllObjects(movie, shell::GetCurrentObject());
    case kMusicalCutsCommand:
      AdjustCutsToMusic(movie);
      return true;
    default:
      return false;
  }
}
