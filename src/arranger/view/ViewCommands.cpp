// The commands a movie's view answers itself: the range moves, the numbered
// position markers, the transport and the zoom button's menu; and where the
// Edit menu's Cut, Copy and Paste go.
#include "arranger/input/ContextMenus.h"
#include "arranger/geometry/RangeEntries.h"
#include "arranger/view/CBex4View.h"
#include "arranger/view/DrawModeTable.h"
#include "arranger/view/ViewShellServices.h"
#include "audio/playback/PlaybackCommands.h"
#include "model/media/MediaProjekts.h"
#include "model/records/Lookups.h"
#include "model/records/Markers.h"
#include "model/records/PlaybackServices.h"
#include "records/Projekt.h"

BOOL CBex4View::OnViewCommand(UINT id) {
  ProjektInfo* projekt = GetProjekt();
  if (!projekt) return TRUE;
  switch (id) {
    case ID_VIEW_RANGE_RIGHT_TO_END: MoveRangeInfo(projekt, 4, 0); break;
    case ID_VIEW_RANGE_LEFT_TO_START:
      ShiftRangeInfo(projekt, 4, 0);
      projekt->pi_OldRangeInfo = projekt->pi_RangeInfo;
      break;
    case ID_VIEW_RANGE_BACK: projekt->pi_RangeInfo = projekt->pi_OldRangeInfo; break;
    case ID_VIEW_POSITION_MARKERS: DistributePositionMarkers(projekt); break;
    case ID_VIEW_REMOVE_POSITION_MARKERS: DeletePositionMarkers(projekt); break;
    case ID_VIEW_PLAY_ONCE: TogglePlaybackOnce(projekt); break;
    case ID_VIEW_STOP_OR_LEAVE:
    case ID_VIEW_STOP:
      if (playback::IsPlaying(projekt)) StopPlaybackAndSetCursor(projekt, false);
      break;
    case ID_VIEW_LOOPED_PLAY:
      projekt->pi_PlaySwitches &= ~PLAY_LOOP_OFF;  // looped, not once
      if (!playback::IsPlaying(projekt)) TogglePlayback(projekt);
      break;
    case ID_VIEW_PLAY:
      if (!playback::IsPlaying(projekt)) TogglePlayback(projekt);
      break;
    case ID_VIEW_ZOOM_BUTTON: ShowZoomButtonMenu(projekt); break;
    case ID_VIEW_MEASURE_VIDEO_THROUGHPUT: view_shell::MeasureVideoDrawingThroughput(); break;
    default: break;  // 34501 does nothing
  }
  return TRUE;
}

namespace {

// Cut, Copy and Paste of the Edit menu, the object menus and their keys
// (Ctrl+X, Ctrl+C, Ctrl+V), and the same edits on the range.
constexpr UINT kCutObjects = 33485, kCopyObjects = 33486, kPasteObjects = 33487;
constexpr UINT kCutObjectsToo = 32982, kCopyObjectsToo = 32981;
constexpr UINT kCopyRange = 57634, kCutRange = 57635, kPasteRange = 57637;

// The movie clipboard last filled with selected objects (pasted back as
// objects at the play cursor); any other clipboard holds a range, which is
// inserted there.
const ProjektInfo* g_ObjectClipboard = nullptr;

bool ClipboardHoldsObjects() {
  const ProjektInfo* clipboard = GetClipboardProjekt(PROJEKT_MOVIE);
  return clipboard && clipboard == g_ObjectClipboard;
}

}  // namespace

UINT CBex4View::ClipboardCommandFor(UINT id) const {
  if (id != kCopyObjects && id != kCutObjects && id != kPasteObjects) return id;
  ProjektInfo* projekt = GetProjekt();
  // A storyboard edits its cells with its own clipboard.
  if (!projekt || projekt->pi_Type != PROJEKT_MOVIE || IsStoryboardMode(projekt->pi_DrawMode)) return id;
  if (id == kPasteObjects) return ClipboardHoldsObjects() ? id : kPasteRange;
  if (GetFirstSelectedObject(projekt, nullptr)) return id;
  return id == kCopyObjects ? kCopyRange : kCutRange;  // nothing picked: the range
}

BOOL CBex4View::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
  const UINT id = ClipboardCommandFor(nID);
  ProjektInfo* projekt = GetProjekt();
  // Only the timeline's clipboard is told apart; the storyboard keeps its own.
  const bool timelineCommand = nCode == CN_COMMAND && !pHandlerInfo && projekt && !IsStoryboardMode(projekt->pi_DrawMode);
  const BOOL handled = CView::OnCmdMsg(id, nCode, pExtra, pHandlerInfo);
  if (timelineCommand) {
    if (id == kCopyObjects || id == kCutObjects || id == kCopyObjectsToo || id == kCutObjectsToo)
      g_ObjectClipboard = GetClipboardProjekt(PROJEKT_MOVIE);
    else if (id == kCopyRange || id == kCutRange)
      g_ObjectClipboard = nullptr;
  }
  return handled;
}
