/*
 * Converts between pixels and positions in a project's active view, and lends geometry functions
 * to the model, object edit and paint code through service slots. The two conversions first look
 * for a storyboard cell record and fall back to the linear mapping of the active zoom view.
 * InstallArrangerGeometryServices fills the slots with small lambdas that adapt argument types and
 * supply fixed arguments. It has to run before other code relies on those members.
 */
#include "arranger/geometry/GeometryServices.h"

#include "arranger/draw/StoryboardCells.h"
#include "arranger/geometry/Snapping.h"
#include "arranger/geometry/ViewGeometry.h"
#include "arranger/geometry/ZoomScroll.h"
#include "model/objects/ObjectEditServices.h"
#include "model/records/Lookups.h"
#include "model/records/ProjektFunctions.h"
#include "model/records/ViewServices.h"
#include "model/services/Traversal.h"
#include "records/Projekt.h"
#include "records/Ranges.h"
#include "video/paint/ObjectPaintServices.h"

namespace {

// Tests the project first, so GetActiveZoomView is never called with null from here.
SampleInfoView* ActiveView(ProjektInfo* projekt) { return projekt ? GetActiveZoomView(projekt) : nullptr; }

// In a storyboard draw mode the first track shows cells: its record in the
// active view maps positions to cells and back, so that a press finds the
// cell under it whatever the strip's scroll position. Without a cell
// layout (no skin yet) the linear mapping stands.
const SampleInfoView* CellRecord(ProjektInfo* projekt) {
  // The track count is tested before FirstTrack is asked for. A null result, here or from the
  // lookup below, sends the callers to the linear mapping.
  if (!IsStoryboardDrawMode(projekt) || projekt->pi_SampleInfos <= 0 || StoryboardCellWidth(true) <= 0)
    return nullptr;
  return GetTrackActiveViewRecord(projekt, FirstTrack(projekt));
}

}  // namespace

// The cell mapping comes first because the linear one does not know about cells.
int32_t ActiveViewXToSample(ProjektInfo* projekt, int32_t x) {
  if (const SampleInfoView* cells = CellRecord(projekt)) return ViewXToSampleAnyMode(x, cells, projekt);
  const SampleInfoView* view = ActiveView(projekt);
  return view ? ViewXToSample(view, x) : 0;
}

// The inverse of ActiveViewXToSample. Both must choose their record in the same way, or a position
// turned into a pixel and back would change its mapping.
int32_t ActiveViewSampleToX(ProjektInfo* projekt, int32_t position) {
  if (const SampleInfoView* cells = CellRecord(projekt)) return SampleToViewX(position, cells, projekt);
  const SampleInfoView* view = ActiveView(projekt);
  return view ? ViewSampleToX(view, position) : 0;
}

bool ActiveTrackRect(ProjektInfo* projekt, int32_t trackIndex, RECT* rect) {
  if (!projekt || !rect) return false;
  // A negative active view counts as view 0, but one of kViewsPerProjekt or more makes the call
  // fail. The caller's rectangle is untouched on failure.
  const int32_t view = projekt->pi_ActiveView < 1 ? 0 : projekt->pi_ActiveView;
  SampleInfo* track = GetTrackAtIndex(projekt, trackIndex);
  if (!track || view >= kViewsPerProjekt) return false;
  *rect = ViewRect(&track->si_View[view]);
  return true;
}

// Either pointer may be null when only one end is wanted. Without a view neither value is written.
bool ActiveVisibleTimeRange(ProjektInfo* projekt, int32_t* start, int32_t* end) {
  const SampleInfoView* view = ActiveView(projekt);
  if (!view) return false;
  if (start) *start = view->siv_StartSample;
  if (end) *end = view->siv_EndSample;
  return true;
}

// None of the lambdas captures anything; each gets its project or view with the call, so no
// project has to exist yet when this runs.
void InstallArrangerGeometryServices() {
  IsNtscCountry();
  ViewServiceSlot().Update([](ViewServices& views) {
    views.rasterLengthInSamples = [](ProjektInfo* projekt, int32_t division) -> double {
      return GetRasterLengthInSamples(projekt, division);
    };
    views.initProjektViewGeometry = [](ProjektInfo* projekt) { InitProjektViewGeometry(projekt); };
    // The slot carries signed flags while the snapping takes unsigned ones, so the bits pass
    // through a cast.
    views.snapPositionInActiveView = [](ProjektInfo* projekt, double position, double rounding,
                                        int32_t flags) -> double {
      return SnapPositionInActiveView(projekt, position, rounding, static_cast<uint32_t>(flags));
    };
    // The integer grid: the model rounds what it gets to whole samples.
    views.snapToFrameGrid = [](ProjektInfo* projekt, double position, double rounding) -> double {
      return SnapToFrameGridAt(projekt, RoundDoubleToInt(position, 0.5), rounding);
    };
    // The same snapping as snapPositionInActiveView, with flags fixed at 0.
    views.snapPosition = [](ProjektInfo* projekt, double position, double rounding) -> double {
      return SnapPositionInActiveView(projekt, position, rounding, 0);
    };
    views.samplesPerFrame = [](ProjektInfo* projekt) { return GetSamplesPerFrame(projekt); };
    // Brings a position into sight: an eighth of the span from the left edge.
    views.scrollActiveView = [](ProjektInfo* projekt, int32_t position) {
      // The view is looked up only for a project that exists; otherwise a null view is handed on.
      ScrollActiveView(projekt, projekt ? GetActiveZoomView(projekt) : nullptr, position, SCROLL_EIGHTH, 0);
    };
    views.scrollActiveViewLeft = [](ProjektInfo* projekt, int32_t leftEdge) { AlignViewLeftAt(projekt, nullptr, leftEdge); };
    views.scrollActiveViewRight = [](ProjektInfo* projekt, int32_t rightEdge) {
      AlignViewRightAt(projekt, nullptr, rightEdge);
    };
    // The slot passes redraw as an integer, and any value other than 0 means true.
    views.zoomToWholeProjekt = [](ProjektInfo* movie, int32_t redraw) { ZoomToWholeProjekt(movie, redraw != 0); };
    // One slot serves both directions. The second argument is false here, while the zoom buttons
    // in RunGadgetAction pass true.
    views.zoomActiveView = [](ProjektInfo* movie, bool in) {
      if (in)
        ZoomInActiveView(movie, false);
      else
        ZoomOutActiveView(movie, false);
    };
  });

  // Object edits get the snapping with an integer position, which widens to double without loss.
  ObjectEditServiceSlot().Update([](ObjectEditServices& edits) {
    edits.snapPositionRounded = [](ProjektInfo* projekt, int32_t position, double rounding, int32_t flags) {
      return SnapPositionInActiveView(projekt, position, rounding, static_cast<uint32_t>(flags));
    };
  });

  ObjectPaintServiceSlot().Update([](ObjectPaintServices& paint) {
    // Uses the record the painter hands in, not the active view, and always the linear mapping,
    // even in a storyboard draw mode. A null record gives 0, as in ActiveViewXToSample.
    paint.viewXToSample = [](const SampleInfoView* view, int32_t x) { return view ? ViewXToSample(view, x) : 0; };
  });
}
