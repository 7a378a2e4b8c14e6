// The commands a movie's view answers itself: the range moves, the numbered
// position markers, the transport and the zoom button's menu.
#include "arranger/input/ContextMenus.h"
#include "arranger/geometry/RangeEntries.h"
#include "arranger/view/CBex4View.h"
#include "arranger/view/ViewShellServices.h"
#include "audio/playback/PlaybackCommands.h"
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
