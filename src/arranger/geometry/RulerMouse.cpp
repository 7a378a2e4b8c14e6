#include "arranger/geometry/RulerMouse.h"

#include <algorithm>

#include "arranger/draw/Markers.h"
#include "arranger/draw/ObjectDrawing.h"
#include "arranger/draw/StoryboardCells.h"
#include "arranger/draw/ViewRedraw.h"
#include "arranger/draw/ZoomBars.h"
#include "arranger/draw/ZoomGadgets.h"
#include "arranger/geometry/RangeEntries.h"
#include "arranger/geometry/Snapping.h"
#include "arranger/geometry/ViewGeometry.h"
#include "arranger/geometry/ZoomScroll.h"
#include "core/log/Logger.h"
#include "core/memory/EditModes.h"
#include "model/records/Markers.h"
#include "model/records/PlaybackServices.h"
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
  // A range drawn or moved in the tracks.
  bool rangeDraw = false;
  bool rangeMove = false;
  int32_t last = 0;  // the sample of the last move
  SampleInfoView* record = nullptr;
  SampleInfo* track = nullptr;
};
RulerGesture g_Gesture;

SampleInfoView ContentOf(ProjektInfo* projekt, int32_t view) {
  SampleInfoView content{};
  if (SampleInfo* first = GetFirstVisibleTrack(projekt, view))
    GetViewAtLevel(&content, &first->si_View[view], nullptr, first, projekt, SIV_LEVEL_CONTENT, 0, 0);
  return content;
}

// The view's first track when it shows the movie as cells, else null.
SampleInfo* CellsTrack(ProjektInfo* projekt, int32_t view) {
  SampleInfo* first = GetFirstVisibleTrack(projekt, view);
  return first && IsTrackDrawnAsStoryboard(first, projekt) ? first : nullptr;
}

// The sample under x as the tracks place it: in a storyboard mode by the
// cells, else along the timeline.
int32_t PositionAt(ProjektInfo* projekt, int32_t view, int32_t x) {
  const SampleInfoView content = ContentOf(projekt, view);
  if (content.siv_Width <= 0) return 0;
  SampleInfo* first = CellsTrack(projekt, view);
  return first ? ViewXToSampleAnyMode(x, &first->si_View[view], projekt) : ViewXToSample(&content, x);
}

// Where the marker's staff stands, as the ruler draws it: over the cells in a
// storyboard mode (the start and end flags on the cells' frames), else on the
// timeline. -1 when the marker is out of sight.
int32_t MarkerX(ProjektInfo* projekt, int32_t view, const SampleInfoView& content, const MarkerListEntry* marker) {
  SampleInfo* first = CellsTrack(projekt, view);
  if (!first) {
    if (marker->mle_StartSample < content.siv_StartSample || marker->mle_StartSample > content.siv_EndSample)
      return -1;
    return ViewSampleToX(&content, marker->mle_StartSample);
  }
  const bool endSide = marker->mle_Type == MARKER_END && marker->mle_StartSample != projekt->pi_RangeInfo.ri_Left;
  const int32_t x = SampleToViewFrameX(marker->mle_StartSample, &first->si_View[view], projekt, endSide);
  return x < content.siv_Left || x > content.siv_Left + content.siv_Width ? -1 : x;
}

// START or END whose picture lies under x, -1 none. END is looked at first,
// so that a short range's end can be taken where the pictures overlap; with
// no range the two lie on one another and the press takes the play cursor,
// which then goes either way.
int32_t MarkerUnder(ProjektInfo* projekt, int32_t view, int32_t x) {
  const SampleInfoView content = ContentOf(projekt, view);
  const bool cursorOnly = projekt->pi_RangeInfo.ri_Left == projekt->pi_RangeInfo.ri_Right;
  const int32_t order[2] = {cursorOnly ? MARKER_START : MARKER_END, cursorOnly ? MARKER_END : MARKER_START};
  for (int32_t type : order) {
    MarkerListEntry* marker = FindCursorEntry(projekt, type, nullptr);
    const int32_t at = marker ? MarkerX(projekt, view, content, marker) : -1;
    if (at < 0) continue;
    SIZE size{};
    int32_t peak = 0;
    GetMarkerPictureSize(marker, &size, &peak);
    const int32_t left = at - peak;
    if (x >= left && x <= left + size.cx - 1) return type;
  }
  return -1;
}

// While nothing plays, the monitor shows the movie's frame at a marker that
// was put or moved with the mouse. It is rendered here, on this thread: a
// render thread would read the objects while the views go on changing them.
void ShowPictureAt(ProjektInfo* projekt, int32_t position) {
  if (projekt->pi_Type != PROJEKT_MOVIE || playback::IsPlaying(projekt)) return;
  playback::ShowVideoAt(projekt, position, false);
}

// `picture`: the monitor shows the frame there even when the marker stays.
void MoveMarkerTo(ProjektInfo* projekt, int32_t type, int32_t position, bool picture = false) {
  const int32_t oldCursor = projekt->pi_RangeInfo.ri_Left;
  const int32_t oldEnd = projekt->pi_RangeInfo.ri_Right;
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
  const int32_t moved = type == MARKER_START ? range.ri_Left : range.ri_Right;
  if (picture || moved != (type == MARKER_START ? oldCursor : oldEnd)) ShowPictureAt(projekt, moved);
}

// The START and END markers at the range's ends, the cursor and markers drawn.
void ShowRange(ProjektInfo* projekt, int32_t oldCursor) {
  const RangeInfo& range = projekt->pi_RangeInfo;
  for (int32_t type : {MARKER_START, MARKER_END}) {
    if (MarkerListEntry* marker = FindCursorEntry(projekt, type, nullptr)) {
      marker->mle_StartSample = std::min(range.ri_Left, range.ri_Right);
      if (type == MARKER_END) marker->mle_StartSample = std::max(range.ri_Left, range.ri_Right);
      ResortCursorEntry(projekt, marker);
    }
  }
  DrawCursorInAllViews(projekt, range.ri_Left, oldCursor);
  DrawMarkerInAllViews(projekt, nullptr, -1, 1, 0);
  if (range.ri_Left != oldCursor) ShowPictureAt(projekt, range.ri_Left);
}

// A movie's ranges span the tracks' whole height: only their times count.
bool FullHeight(const ProjektInfo* projekt) { return projekt->pi_Type == PROJEKT_MOVIE; }

int32_t RangeSample(ProjektInfo* projekt, SampleInfoView* record, int32_t x) {
  const int32_t p = SnapPositionRounded(projekt, record, ViewXToSample(record, x), 0.5, 0);
  return std::clamp(p, 0, std::max(0, projekt->pi_Size));
}

bool RangeMouseDown(ProjektInfo* projekt, int32_t x, int32_t y, uint32_t keys) {
  SampleInfo* track = nullptr;
  SampleInfoView* record = FindViewAtPoint(projekt, x, y, &track);
  if (!record || !track) return false;
  RangeInfo& range = projekt->pi_RangeInfo;
  projekt->pi_OldRangeInfo = range;
  projekt->pi_CurrentRange = nullptr;
  const int32_t p = RangeSample(projekt, record, x), v = ViewYToValue(record, y);
  const int32_t oldCursor = range.ri_Left;
  g_Gesture.record = record;
  g_Gesture.track = track;
  g_Gesture.last = p;
  const bool insideValues = FullHeight(projekt) || (range.ri_Bottom < v && v < range.ri_Top);
  if (range.ri_Left < p && p < range.ri_Right && insideValues) {
    g_Gesture.rangeMove = true;  // a press inside the range moves it
    return true;
  }
  if (keys & MK_SHIFT) {
    // The nearer end goes to the pointer.
    if (std::abs(p - range.ri_Left) < std::abs(p - range.ri_Right))
      range.ri_Left = p;
    else
      range.ri_Right = p;
  } else {
    range.ri_Left = range.ri_Right = p;
    range.ri_Top = range.ri_Bottom = v;
    if (FullHeight(projekt)) {
      range.ri_Top = track->si_MaxValue;
      range.ri_Bottom = track->si_MinValue;
    }
  }
  g_Gesture.rangeDraw = true;
  ShowRange(projekt, oldCursor);
  return true;
}

void RangeMouseMove(ProjektInfo* projekt, int32_t x, int32_t y) {
  SampleInfoView* record = g_Gesture.record;
  if (!record) return;
  RangeInfo& range = projekt->pi_RangeInfo;
  const int32_t p = RangeSample(projekt, record, x), v = ViewYToValue(record, y);
  const int32_t oldCursor = range.ri_Left;
  if (g_Gesture.rangeMove) {
    const int64_t length = int64_t{range.ri_Right} - range.ri_Left;
    const int64_t left = std::clamp<int64_t>(int64_t{range.ri_Left} + p - g_Gesture.last, 0,
                                             std::max<int64_t>(0, projekt->pi_Size - length));
    range.ri_Left = static_cast<int32_t>(left);
    range.ri_Right = static_cast<int32_t>(left + length);
  } else {
    range.ri_Right = p;
    range.ri_Bottom = FullHeight(projekt) && g_Gesture.track ? g_Gesture.track->si_MinValue : v;
    if (range.ri_Right < range.ri_Left && range.ri_Bottom > range.ri_Top) TraceLog("Zeichnen\n");
  }
  g_Gesture.last = p;
  ShowRange(projekt, oldCursor);
}

void RangeMouseUp(ProjektInfo* projekt) {
  RangeInfo& range = projekt->pi_RangeInfo;
  const int32_t oldCursor = range.ri_Left;
  if (range.ri_Left > range.ri_Right) std::swap(range.ri_Left, range.ri_Right);
  if (range.ri_Left == range.ri_Right) {
    const SampleInfo* first = FirstTrack(projekt);
    range.ri_Bottom = first ? first->si_MinValue / 2 : 0;
    range.ri_Top = first ? first->si_MaxValue / 2 : 0;
  } else if (range.ri_Bottom > range.ri_Top) {
    std::swap(range.ri_Bottom, range.ri_Top);
  }
  ShowRange(projekt, oldCursor);
}

}  // namespace

bool IsRulerGestureActive() {
  return g_Gesture.barDrag || g_Gesture.markerType >= 0 || g_Gesture.rangeDraw || g_Gesture.rangeMove;
}

bool IsRangeMode(const ProjektInfo* projekt) {
  // Movies edit objects unless no mouse mode is chosen; media projects edit ranges.
  return projekt && (projekt->pi_Type == PROJEKT_MEDIA || CurrentMouseMode == 0);
}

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
  if (view < 0) return IsRangeMode(projekt) && !(keys & MK_RBUTTON) && RangeMouseDown(projekt, x, y, keys);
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
  MoveMarkerTo(projekt, g_Gesture.markerType, snapped, true);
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
  if (g_Gesture.rangeDraw || g_Gesture.rangeMove) {
    RangeMouseMove(projekt, x, y);
    return true;
  }
  if (g_Gesture.markerType < 0 || g_Gesture.view < 0) return false;
  MoveMarkerTo(projekt, g_Gesture.markerType, PositionAt(projekt, g_Gesture.view, x));
  return true;
}

bool RulerAreaMouseUp(ProjektInfo* projekt, int32_t x, int32_t y, uint32_t /*keys*/) {
  if (!projekt) return false;
  if (g_Gesture.rangeDraw || g_Gesture.rangeMove) {
    RangeMouseUp(projekt);
    g_Gesture = RulerGesture{};
    return true;
  }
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
  // A quick second click on a button is one more click.
  if (HandleGadgetClick(projekt, x, y)) return true;
  if (FindRulerStripAtPoint(projekt, x, y, nullptr) < 0) return false;
  if (!SelectRangeAtRulerClick(projekt, x, y)) ZoomOutActiveView(projekt, true);
  return true;
}
