/*
 * Switches a movie between draw modes and brings everything that depends on the mode into line.
 * SwitchDrawMode settles the target and stores it in pi_DrawMode; the storyboard option bit,
 * selection, visible channels, thumbnails and last mode follow from that field, and the view then
 * shows the matching window. The arranger interface toggle ends in the same switch. The window
 * getters at the end look up the movie's view and ask it for the interface that belongs to the
 * current mode.
 */
#include "arranger/view/DrawModes.h"

#include <algorithm>

#include "arranger/view/CBex4View.h"
#include "arranger/view/DrawModeTable.h"
#include "arranger/view/ViewHooks.h"
#include "arranger/view/ViewShellServices.h"
#include "core/memory/ProgramBase.h"
#include "core/settings/ProgramSettings.h"
#include "model/records/Lookups.h"
#include "model/records/ShellServices.h"
#include "model/services/Traversal.h"
#include "model/insert/FileKinds.h"
#include "platform/mfc/FrameWnd.h"
#include "platform/ui/User.h"
#include "records/PlayListEntry.h"
#include "records/Projekt.h"
#include "records/Ranges.h"

namespace draw_modes_impl {

// The test for a negative mode is needed because the searches answer -1 when no entry has the
// flag, and a mode of -1 would then count as a timeline.
bool IsTimelineMode(int32_t mode) {
  return mode >= 0 &&
         (mode == FindDrawModeWithFlag(DM_TIMELINE_VOVOR) || mode == FindDrawModeWithFlag(DM_TIMELINE_EXTENDED));
}

template <typename Fn>
void ForEachProjekt(Fn fn) {
  if (!SampleBase) return;
  for (ProjektInfo* p : NodesOf<ProjektInfo>(&SampleBase->sb_PLProjektList, &SampleBase->sb_PLProjektCount)) fn(p);
  for (ProjektInfo* p : NodesOf<ProjektInfo>(&SampleBase->sb_ProjektList, &SampleBase->sb_ProjektCount)) fn(p);
}

// The track thumbnails are drawn again in the new mode.
void InvalidateThumbnails(ProjektInfo* projekt) { view_hooks::InvalidateAllTrackThumbnails(projekt, -1); }

}  // namespace draw_modes_impl

using namespace draw_modes_impl;

void SetInterfaceModeFlag(bool storyboard) {
  if (storyboard) {
    ProgramSettings.Flags2 |= kInterfaceModeStoryboardFlag;
  } else {
    ProgramSettings.Flags2 &= ~kInterfaceModeStoryboardFlag;
  }
}

bool GetInterfaceModeFlag() { return (ProgramSettings.Flags2 & kInterfaceModeStoryboardFlag) != 0; }

void SyncInterfaceModeFlag(ProjektInfo* projekt) {
  // Other project types leave the bit as the last movie set it.
  if (!projekt || projekt->pi_Type != PROJEKT_MOVIE) return;
  SetInterfaceModeFlag(IsStoryboardMode(projekt->pi_DrawMode));
}

void ReapplyInterfaceMode() { view_shell::ReapplyInterfaceMode(GetInterfaceModeFlag()); }

// A mode in 0..3 is a direct request; another value, such as -1, asks for the next mode of the
// cycle. When the target equals the present mode nothing happens, not even the redraw asked for by
// update.
void SwitchDrawMode(ProjektInfo* projekt, int32_t mode, bool update) {
  if (!projekt) return;
  const int32_t old = projekt->pi_DrawMode;
  // The cycle: step on while the mode is marked to be skipped; 0 always ends it.
  int32_t candidate = old;
  do {
    // From 3 the step gives (3 + 1) % 4 = 0, which ends the loop. From 1, with mode 2 marked to be
    // skipped, it goes on to 3. A negative old mode counts as 0 and steps to 1. Stopping at 0 also
    // ends the loop when all entries are marked.
    candidate = (std::max(candidate, 0) + 1) % kDrawModeCount;
  } while (candidate != 0 && (DrawModeHighFlags(candidate) & DMH_SKIP_CYCLE));
  // The loop can leave a skipped candidate only at 0. When the movie comes from a storyboard, the
  // timeline of the arranger option is used in its place.
  if (IsStoryboardMode(old) && (DrawModeHighFlags(candidate) & DMH_SKIP_CYCLE))
    candidate = ArrangerInterfaceTimelineMode();
  int32_t target = mode >= 0 && mode < kDrawModeCount ? mode : candidate;
  if (target == old) return;
  // In the timeline edit mode the movie stays a timeline.
  if (projekt->pi_EditMode == 0) {
    if (DrawModeLowFlags(old) & DM_TIMELINE_VOVOR) {
      // The requested mode is dropped here; std::max keeps the old mode when the search finds no
      // entry and answers -1.
      target = std::max(old, FindDrawModeWithFlag(DM_TIMELINE_EXTENDED));
    } else if (DrawModeLowFlags(old) & DM_TIMELINE_EXTENDED) {
      target = std::max(old, FindDrawModeWithFlag(DM_TIMELINE_VOVOR));
    } else {
      target = old;
    }
  }
  // A change of arranger interface applies to every open movie.
  if (IsTimelineMode(target) && IsTimelineMode(old)) {
    // Only projects open in a view take the new mode; the others keep theirs.
    ForEachProjekt([target](ProjektInfo* p) {
      if (IsProjektOpenInView(p)) {
        p->pi_DrawMode = target;
        InvalidateThumbnails(p);
      }
    });
  }
  // The mode must be stored before the calls below, since SyncInterfaceModeFlag and
  // PrepareDrawModeSwitch read it from the record. It also covers a movie that the loop above did
  // not reach.
  projekt->pi_DrawMode = target;
  SyncInterfaceModeFlag(projekt);
  if (IsStoryboardMode(target) && (DrawModeHighFlags(target) & DMH_SINGLE_LINE)) KeepSingleSelection(projekt);
  PrepareDrawModeSwitch(projekt, old);
  InvalidateThumbnails(projekt);
  SetLastDrawMode(projekt->pi_DrawMode);
  if (CBex4View* view = GetProjektView(projekt)) view->ShowDrawModeWindow(projekt->pi_DrawMode, true);
  if (update) UpdateProjektWindows(projekt);
}

void ToggleArrangerInterfaceDrawMode(bool update) {
  // The target is the interface not in use, so it is chosen before the bit flips: with bit 0 clear
  // (vovor), the extended timeline is the target.
  const int32_t target =
      FindDrawModeWithFlag((ProgramSettings.DrawModeArranger & 1) ? DM_TIMELINE_VOVOR : DM_TIMELINE_EXTENDED);
  ProgramSettings.DrawModeArranger ^= 1;
  ProjektInfo* active = shell::GetActiveProjekt();
  // An active storyboard stays as it is; only the option changes, and
  // ArrangerInterfaceTimelineMode reports the new timeline from then on.
  if (active && !IsStoryboardMode(active->pi_DrawMode)) SwitchDrawMode(active, target, update);
}

// Answers 1 for a multi-line mode, whose channel range stays untouched, and 0 otherwise.
int32_t PrepareDrawModeSwitch(ProjektInfo* projekt, int32_t oldMode) {
  if (!projekt) return 0;
  (void)oldMode;
  if (DrawModeHighFlags(projekt->pi_DrawMode) & DMH_MULTI_LINE) return 1;
  SampleInfo* first = FirstTrack(projekt);
  if (!first) return 0;
  if (IsStoryboardMode(projekt->pi_DrawMode)) {
    const int32_t active = std::clamp(projekt->pi_ActiveView, 0, kViewsPerProjekt - 1);
    // The visible range moves to the top with its size kept: start 3 and end 7 become 0 and 4. The
    // end must be changed first, because it needs the old start.
    projekt->pi_VisibleEndChannels[active] -= projekt->pi_VisibleStartChannels[active];
    projekt->pi_VisibleStartChannels[active] = 0;
  }
  return 0;
}

// Keeps the first selected object of the first track and the partner that
// GetOverlappingObjectBelow finds for it. If nothing is selected on the first track, both stay
// null and the loop clears the selection on all tracks.
void KeepSingleSelection(ProjektInfo* projekt) {
  if (!projekt) return;
  SampleInfo* first = FirstTrack(projekt);
  if (!first) return;
  PlayListEntry* kept = nullptr;
  for (PlayListEntry* object : ObjectsOf(first)) {
    if (object->ple_Flags & PLE_SELECTED) {
      kept = object;
      break;
    }
  }
  PlayListEntry* partner = nullptr;
  if (kept) partner = GetOverlappingObjectBelow(kept, first);
  for (SampleInfo* track : TracksOf(projekt)) {
    for (PlayListEntry* object : ObjectsOf(track)) {
      if (object != kept && object != partner) object->ple_Flags &= ~PLE_SELECTED;
    }
  }
}

int32_t CountVisibleObjects(ProjektInfo* projekt) {
  SampleInfo* first = projekt ? FirstTrack(projekt) : nullptr;
  if (!first) return 0;
  int32_t count = 0;
  // Only the first track is counted, and its transition objects are left out.
  for (PlayListEntry* object : ObjectsOf(first))
    if (!(object->ple_Flags2 & PLE2_TRANSITION)) ++count;
  return count;
}

void UpdateProjektWindows(ProjektInfo* projekt) {
  if (!projekt) return;
  // The window of the current mode is shown before the redraw, which paints the frame and its
  // children at once through RDW_UPDATENOW instead of waiting for the message loop.
  if (CBex4View* view = GetProjektView(projekt)) view->ShowDrawModeWindow(projekt->pi_DrawMode, true);
  if (projekt->pi_Frame) {
    if (CWnd* frame = static_cast<CWnd*>(projekt->pi_Frame); frame->GetSafeHwnd())
      ::RedrawWindow(frame->m_hWnd, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN | RDW_ERASE | RDW_INVALIDATE);
  }
}

// The movie's present pi_DrawMode picks the window, so an interface fetched before a switch may
// belong to another window than one fetched after it.
HRESULT GetDrawModeWindow(ProjektInfo* projekt, IDrawModeWindow** out) {
  if (!projekt || !out) return E_POINTER;
  CBex4View* view = GetProjektView(projekt);
  if (!view) return E_FAIL;
  return view->GetDrawModeWindowOfView(projekt->pi_DrawMode, out);
}

HRESULT GetDrawModeWindowHandler(ProjektInfo* projekt, IDrawModeWindowHandler** out) {
  if (!projekt || !out) return E_POINTER;
  CBex4View* view = GetProjektView(projekt);
  if (!view) return E_FAIL;
  return view->GetDrawModeWindowHandlerOfView(projekt->pi_DrawMode, out);
}

HRESULT GetDrawModeWindowNotification(ProjektInfo* projekt, IDrawModeWindowNotification** out) {
  if (!projekt || !out) return E_POINTER;
  CBex4View* view = GetProjektView(projekt);
  if (!view) return E_FAIL;
  return view->GetDrawModeWindowNotificationOfView(projekt->pi_DrawMode, out);
}

// As in the other getters, out is not written when the movie or its view is missing, so the result
// has to be tested before out is used.
HRESULT GetDrawModeWindowMouseHandler(ProjektInfo* projekt, IDrawModeWindowMouseHandler** out) {
  if (!projekt || !out) return E_POINTER;
  CBex4View* view = GetProjektView(projekt);
  if (!view) return E_FAIL;
  return view->GetDrawModeWindowMouseHandlerOfView(projekt->pi_DrawMode, out);
}
