#include "arranger/geometry/RulerMouse.h"

#include <algorithm>

#include "arranger/draw/Markers.h"
#include "arranger/draw/ObjectDrawing.h"
#include "arranger/draw/ViewRedraw.h"
#include "arranger/draw/ZoomBars.h"
#include "arranger/draw/ZoomGadgets.h"
#include "arranger/geometry/RangeEntries.h"
#include "arranger/geometry/Snapping.h"
#include "arranger/geometry/ViewGeometry.h"
#include "arranger/geometry/ZoomScroll.h"
#include "model/records/Markers.h"
#include "platform/ui/User.h"
#include "model/services/Traversal.h"
#include "records/Marker.h"
#include "records/Projekt.h"
#include "records/Ranges.h"

namespace {

// One ruler gesture at a time.
struct RulerGesture {
  bool barDrag = false;
  int32_t markerType = -1;  // MARKER_START or MARKER_END while one is dragged
  int32_t view = -1;
};
RulerGesture g_Gesture;

SampleInfoView ContentOf(ProjektInfo* projekt, int32_t view) {
  SampleInfoView content{};
  if (SampleInfo* first = GetFirstVisibleTrack(projekt, view))
    GetViewAtLevel(&content, &first->si_View[view], nullptr, first, projekt, SIV_LEVEL_CONTENT, 0, 0);
  return content;
}

int32_t PositionAt(ProjektInfo* projekt, int32_t view, int32_t x) {
  const SampleInfoView content = ContentOf(projekt, view);
  return content.siv_Width > 0 ? ViewXToSample(&content, x) : 0;
}

// START or END whose picture lies under x, -1 none.
int32_t MarkerUnder(ProjektInfo* projekt, int32_t view, int32_t x) {
  const SampleInfoView content = ContentOf(projekt, view);
  for (int32_t type : {MARKER_END, MARKER_START}) {
    MarkerListEntry* marker = FindCursorEntry(projekt, type, nullptr);
    if (!marker || marker->mle_StartSample < content.siv_StartSample || marker->mle_StartSample > content.siv_EndSample)
      continue;
    SIZE size{};
    int32_t peak = 0;
    GetMarkerPictureSize(marker, &size, &peak);
    const int32_t left = ViewSampleToX(&content, marker->mle_StartSample) - peak;
    if (x >= left && x <= left + size.cx - 1) return type;
  }
  return -1;
}

void MoveMarkerTo(ProjektInfo* projekt, int32_t type, int32_t position) {
  const int32_t oldCursor = projekt->pi_RangeInfo.ri_Left;
  RangeInfo& range = projekt->pi_RangeInfo;
  position = std::clamp(position, 0, std::max(0, projekt->pi_Size));
  if (type == MARKER_START) {
    const bool cursor = range.ri_Left == range.ri_Right;
    range.ri_Left = position;
    if (cursor || range.ri_Right < position) range.ri_Right = position;
  } else {
    range.ri_Right = std::max(position, range.ri_Left);
  }
  if (MarkerListEntry* marker = FindCursorEntry(projekt, type, nullptr)) {
    marker->mle_StartSample = type == MARKER_START ? range.ri_Left : range.ri_Right;
    ResortCursorEntry(projekt, marker);
  }
  if (MarkerListEntry* end = FindCursorEntry(projekt, MARKER_END, nullptr); end && type == MARKER_START) {
    end->mle_StartSample = range.ri_Right;
    ResortCursorEntry(projekt, end);
  }
  DrawCursorInAllViews(projekt, range.ri_Left, oldCursor);
  DrawMarkerInAllViews(projekt, nullptr, -1, 1, 0);
}

}  // namespace

bool IsRulerGestureActive() { return g_Gesture.barDrag || g_Gesture.markerType >= 0; }

int32_t FindRulerStripAtPoint(ProjektInfo* projekt, int32_t x, int32_t y, RECT* strip) {
  if (!projekt) return -1;
  for (int32_t v = 0; v < std::clamp(projekt->pi_ViewCount, 0, kViewsPerProjekt); ++v) {
    SampleInfo* first = GetFirstVisibleTrack(projekt, v);
    if (!first) continue;
    const SampleInfoView& record = first->si_View[v];
    const RECT rect{record.siv_Left - 11,
                    projekt->pi_GridSwitch ? record.siv_Top - kMarkerRowHeight - 2 : record.siv_Top,
                    record.siv_Left + record.siv_Width + 11, record.siv_Top};
    if (x >= rect.left && x <= rect.right && y >= rect.top && y < rect.bottom) {
      if (strip) *strip = rect;
      return v;
    }
  }
  return -1;
}

bool RulerAreaMouseDown(ProjektInfo* projekt, int32_t x, int32_t y, uint32_t keys) {
  if (!projekt) return false;
  g_Gesture = RulerGesture{};
  if (ZoomBarMouseDown(projekt, x, y)) {
    g_Gesture.barDrag = true;
    return true;
  }
  const int32_t view = FindRulerStripAtPoint(projekt, x, y, nullptr);
  if (view < 0) return false;
  projekt->pi_ActiveView = view;
  projekt->pi_OldRangeInfo = projekt->pi_RangeInfo;
  g_Gesture.view = view;
  const int32_t hit = MarkerUnder(projekt, view, x);
  if (hit >= 0) {
    g_Gesture.markerType = hit;
    return true;
  }
  // A press elsewhere in the strip: the cursor (or with Shift the range's end) goes there.
  SampleInfo* first = GetFirstVisibleTrack(projekt, view);
  const int32_t snapped = SnapPositionRounded(projekt, first ? &first->si_View[view] : nullptr,
                                              PositionAt(projekt, view, x), 0.5, SNAP_KEEP_RASTER | SNAP_NO_RANGE_LEFT);
  g_Gesture.markerType = (keys & MK_SHIFT) ? MARKER_END : MARKER_START;
  MoveMarkerTo(projekt, g_Gesture.markerType, snapped);
  return true;
}

bool RulerAreaMouseMove(ProjektInfo* projekt, int32_t x, int32_t y, uint32_t /*keys*/) {
  if (!projekt) return false;
  if (g_Gesture.barDrag) {
    ZoomBarMouseMove(projekt, x, y);
    return true;
  }
  // The buttons of the bars light up under the mouse whatever else runs.
  UpdateGadgetsHover(projekt, x, y);
  if (g_Gesture.markerType < 0 || g_Gesture.view < 0) return false;
  MoveMarkerTo(projekt, g_Gesture.markerType, PositionAt(projekt, g_Gesture.view, x));
  return true;
}

bool RulerAreaMouseUp(ProjektInfo* projekt, int32_t x, int32_t y, uint32_t /*keys*/) {
  if (!projekt) return false;
  if (g_Gesture.barDrag) {
    ZoomBarMouseUp(projekt, x, y);
    g_Gesture = RulerGesture{};
    return true;
  }
  if (g_Gesture.markerType < 0 || g_Gesture.view < 0) return false;
  int32_t position = PositionAt(projekt, g_Gesture.view, x);
  if (projekt->pi_RasterOn) {
    SampleInfo* first = GetFirstVisibleTrack(projekt, g_Gesture.view);
    position = SnapPositionRounded(projekt, first ? &first->si_View[g_Gesture.view] : nullptr, position, 0.5,
                                   SNAP_KEEP_RASTER | SNAP_NO_RANGE_LEFT);
  }
  MoveMarkerTo(projekt, g_Gesture.markerType, position);
  g_Gesture = RulerGesture{};
  return true;
}

bool RulerAreaDoubleClick(ProjektInfo* projekt, int32_t x, int32_t y, uint32_t /*keys*/) {
  if (!projekt) return false;
  if (ZoomBarDoubleClick(projekt, x, y)) return true;
  if (FindRulerStripAtPoint(projekt, x, y, nullptr) < 0) return false;
  if (!SelectRangeAtRulerClick(projekt, x, y)) ZoomOutActiveView(projekt, true);
  return true;
}
