/*
 * Connects the arranger's draw-mode lookup, context track, window update and paint interruption to
 * the service slots and the project event through which other code reaches them.
 */
#include "arranger/view/ViewInstall.h"

#include "arranger/view/MovieServices.h"

#include "arranger/draw/ObjectDrawing.h"
#include "arranger/geometry/ViewGeometry.h"
#include "arranger/input/CMouseHandler.h"
#include "arranger/view/DrawModeTable.h"
#include "arranger/view/DrawModes.h"
#include "core/events/ProjectChanged.h"
#include "model/records/ViewServices.h"
#include "records/PlayListEntry.h"
#include "records/Projekt.h"

#include "video/paint/ObjectPaintServices.h"
#include "arranger/input/ViewInput.h"

void InstallArrangerViewServices() {
  ViewServiceSlot().Update([](ViewServices& views) {
    views.viewModeFlags = GetDrawModeEntry;
    views.setContextTrack = SetContextTrackIndex;
  });
  // Static, so the window updates keep arriving after this call returns; a repeated call assigns
  // to the same variable.
  static events::Subscription windows;
  windows = events::OnProjectChanged().Subscribe([](const ProjectChanged& change) {
    if (change.what == ProjectChange::Windows) UpdateProjektWindows(change.project);
  });
  // A long video painting stops for input that changes what the user sees.
  ObjectPaintServiceSlot().Update([](ObjectPaintServices& paint) { paint.isPaintAbortMessage = ShouldInterruptDrawing; });
}
