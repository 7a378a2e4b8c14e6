#include "app/services/AnalysisServices.h"

#include "app/document/commands/FeatureForwards.h"
#include "explorer/entry/ExplorerEntry.h"
#include "monitor/graphics/CGraphics.h"
#include "monitor/graphics/ObjectSection.h"
#include "monitor/services/MonitorEffectServices.h"
#include "monitor/services/MonitorServices.h"
#include "video/media/MediaFrameServices.h"
#include "videofx/cutcommercial/CommercialMarkers.h"
#include "videofx/cutcommercial/CutCommercial.h"
#include "videofx/cutcommercial/CutCommercialDlg.h"
#include "videofx/cutcommercial/FrameAnalysis.h"
#include "videofx/scenerecognition/SceneRecognition.h"

namespace {

constexpr int32_t kArea = static_cast<int32_t>(FeatureArea::VideoEffects);

// The area's other commands go to whoever filled it before.
FeatureCommandServices& Before() {
  static FeatureCommandServices before;
  return before;
}

// The ad dialog's "Get black value": the monitor picks a point of the
// movie's frame at the start marker.
void StartBlackValuePicker(ProjektInfo* movie) {
  CGraphics* monitor = GetVideoMonitor();
  if (!movie || !monitor || !monitor->GetSafeHwnd()) return;
  SetMonitorSelectionMode(MONITOR_SELECT_POINT);
  monitor->SetMonitorPickMode(true);
  monitor->ShowWindow(SW_SHOW);
  monitor->SetFocus();
  ShowFrameAtPlayCursor(movie);
}

bool IsAnalysisCommand(UINT id) {
  return id == 33346 || id == 33590 || id == 33592 || id == 33593 || id == 33613 || id == 33615;
}

// The ad break commands act on the movie's active commercial marker.
bool HasActiveCommercialMarker(ProjektInfo* movie) { return movie && IsCommercialMarker(movie->pi_ActiveCursor); }

bool CanRun(UINT id, ProjektInfo* movie) {
  if (id == 33592 || id == 33593) return HasActiveCommercialMarker(movie);
  if (IsAnalysisCommand(id)) return movie != nullptr;
  return Before().canRun[kArea] && Before().canRun[kArea](id, movie);
}

bool Run(UINT id, ProjektInfo* movie, intptr_t argument) {
  switch (id) {
    case 33346:
      SceneDetectionCommand(movie);
      return true;
    case 33590:
      ShowAdRecognitionDialog(movie);
      return true;
    case 33592:
      DeleteAdBreak(movie);
      return true;
    case 33593:
      DeleteAdMarker(movie);
      return true;
    case 33613:
    case 33615:
      GoToCommercialMarker(movie, id == 33615);
      return true;
    default:
      return Before().run[kArea] && Before().run[kArea](id, movie, argument);
  }
}

}  // namespace

void InstallAnalysisServices() {
  MediaFrameServiceSlot().Update(
      [](MediaFrameServices& frames) { frames.feedRecorderFrameAnalysis = FeedRecorderFrameAnalysis; });
  // The monitor's point pick gives the ad search its black value.
  MonitorEffectServiceSlot().Update([](MonitorEffectServices& monitor) { monitor.pickCommercialArea = PickBlackValue; });
  AdPickServiceSlot().Update([](AdPickServices& pick) { pick.startBlackValuePicker = StartBlackValuePicker; });
  // Saved takes show their folder in the media explorer.
  SceneTakeServiceSlot().Update([](SceneTakeServices& takes) { takes.browseExplorerTo = ExplorerBrowseFileListTo; });
  FeatureCommandServiceSlot().Update([](FeatureCommandServices& features) {
    static bool kept = false;
    if (!kept && features.run[kArea] != Run) Before() = features;
    kept = true;
    features.canRun[kArea] = CanRun;
    features.run[kArea] = Run;
  });
}
