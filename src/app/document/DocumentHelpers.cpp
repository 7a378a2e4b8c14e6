/*
 * Brings the screen, the undo steps and the title controls into line with a project's records, and
 * answers whether a project is MIDI. The functions are called singly, in no set order, and keep no
 * state of their own. What they need they read from the project or, to update all windows, from
 * the lists of SampleBase; a null project ends them early.
 */
#include "app/document/DocumentHelpers.h"

#include <string>
#include <vector>

#include "arranger/draw/CompleteView.h"
#include "arranger/geometry/ZoomScroll.h"
#include "arranger/view/DrawModes.h"
#include "core/memory/ProgramBase.h"
#include "model/records/Lookups.h"
#include "model/records/Markers.h"
#include "model/records/ProjektFunctions.h"
#include "model/records/Undo.h"
#include "model/services/Notifications.h"
#include "model/services/ProjektSizeTempo.h"
#include "platform/mfc/Wnd.h"
#include "records/Ranges.h"
#include "video/engine/RenderEntry.h"

namespace {

constexpr int kTitleControlId = 1206;
constexpr uint32_t kMidiKind = 0x8;

void SetTitleBelow(HWND parent, const std::string& title) {
  // Goes down through all descendants, so a control nested inside another child window is found,
  // and each control with the id gets the text, not just the first.
  for (HWND child = ::GetWindow(parent, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
    if (::GetDlgCtrlID(child) == kTitleControlId) ::SetWindowText(child, title.c_str());
    SetTitleBelow(child, title);
  }
}

// The pointers are copied out first, so the caller's walk does not hang on the list's links while
// windows are being updated.
std::vector<ProjektInfo*> ProjektsOf(MinList* list, int32_t* count) {
  std::vector<ProjektInfo*> all;
  for (ProjektInfo* projekt : NodeRange<ProjektInfo>(list, count)) all.push_back(projekt);
  return all;
}

}  // namespace

// The edit has to be finished before this call. The flag is set first, so the redraws and the undo
// step meet an object already marked as changed.
void CommitObjectChange(PlayListEntry* object, ProjektInfo* projekt) {
  if (!object || !projekt) return;
  object->ple_Flags |= PLE_CHANGED;
  RedrawVisibleTracks(projekt);
  RedrawVIPAtPlayPosition(projekt);
  CreateUndoProjekt(projekt);
  IncProjektChangeCount(projekt);
}

void SetViewTitleControls(ProjektInfo* projekt) {
  if (!projekt || !projekt->pi_BexView) return;
  auto* view = static_cast<CWnd*>(projekt->pi_BexView);
  // The view pointer can be set while its window does not exist, and the walk over the children
  // needs a live handle.
  if (!::IsWindow(view->m_hWnd)) return;
  std::string name = projekt->pi_FileName;
  // Either separator ends the folder part: films/Trip gives Trip, and a name without a folder
  // stays whole.
  if (const size_t slash = name.find_last_of("/\\"); slash != std::string::npos) name = name.substr(slash + 1);
  SetTitleBelow(view->m_hWnd, name);
}

void ResetProjektDisplay(ProjektInfo* projekt) {
  if (!projekt) return;
  ZoomToWholeProjekt(projekt, true);
  // The start and end markers (the range's bounds) are there, where the
  // range has them.
  for (int32_t type : {MARKER_START, MARKER_END})
    if (!FindCursorEntry(projekt, type, nullptr)) {
      // Only a missing marker is made, at its end of the range: for a range of 0 to 960 the start
      // goes to 0 and the end to 960. Existing markers are not moved.
      CursorPosition at{type == MARKER_START ? projekt->pi_RangeInfo.ri_Left : projekt->pi_RangeInfo.ri_Right, nullptr};
      NewCursorEntry(projekt, type, &at, nullptr);
    }
  // At least the movie's minimum length in bars: a movie emptied or cut
  // short keeps room to work in (the soundtrack generator makes that a
  // minute), never a size of zero.
  AdjustProjektSize(projekt, 1, 1, 1);
  // The redraw comes after the zoom, the markers and the size, so it shows their final state.
  InvalidateAllTracks(projekt, -1);
  UpdateProjektWindows(projekt);
  NotifyCursorEntryChanged(projekt, FindCursorEntry(projekt, MARKER_START, nullptr), 3);
}

void UpdateAllProjektWindows() {
  if (!SampleBase) return;
  for (ProjektInfo* p : ProjektsOf(&SampleBase->sb_PLProjektList, &SampleBase->sb_PLProjektCount))
    UpdateProjektWindows(p);
  for (ProjektInfo* p : ProjektsOf(&SampleBase->sb_ProjektList, &SampleBase->sb_ProjektCount))
    UpdateProjektWindows(p);
}

bool IsMidiProjekt(ProjektInfo* projekt, bool noMovie) {
  if (!projekt) return false;
  ProjektInfo* tested = projekt;
  if (projekt->pi_Type == PROJEKT_MOVIE) {
    // The switch matters for movies only. Without it a movie is judged by the project its first
    // selected object plays, not by its own flags; no selection or no source project gives false.
    if (noMovie) return false;
    PlayListEntry* object = GetFirstSelectedObject(projekt, nullptr);
    tested = object ? object->ple_SourceProjekt : nullptr;
    if (!tested) return false;
  }
  return (tested->pi_CreateFlags & kMidiKind) != 0;
}
