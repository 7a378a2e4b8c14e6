/*
 * Gives the gestures the handle areas that the drawing's own layout yields, so that a press is
 * tested against what is on screen. The object's area is found first, and the handles are laid out
 * inside it.
 */
#include "arranger/input/ObjectHandles.h"

#include <algorithm>

#include "arranger/draw/ObjectDrawing.h"
#include "arranger/geometry/ViewGeometry.h"
#include "records/Projekt.h"
#include "records/Sample.h"

namespace {

// An absent rectangle must stay out of the minimum and maximum: joining zeros with {50, 10, 60,
// 30} would give {0, 0, 60, 30}, a handle reaching to the window's corner.
RECT Union(const RECT& a, const RECT& b) {
  if (!IsRectPresent(a)) return IsRectPresent(b) ? b : RECT{0, 0, 0, 0};
  if (!IsRectPresent(b)) return a;
  return RECT{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
              std::max(a.bottom, b.bottom)};
}

RECT Present(const RECT& r) { return IsRectPresent(r) ? r : RECT{0, 0, 0, 0}; }

}  // namespace

bool ComputeObjectHandleRects(ProjektInfo* projekt, SampleInfo* track, PlayListEntry* object, ObjectHandleRects* out) {
  if (!projekt || !track || !object || !out) return false;
  // An active view outside the valid indexes falls back to view 0, which keeps the array access
  // below in range.
  const int32_t view = projekt->pi_ActiveView < 0 || projekt->pi_ActiveView >= kViewsPerProjekt ? 0 : projekt->pi_ActiveView;
  SampleInfoView* row = &track->si_View[view];
  SampleInfoView area{};
  if (!GetViewAtLevel(&area, row, object, track, projekt, SIV_LEVEL_OBJECT, SIV_ORIGIN_WINDOW, 0)) return false;
  ObjectHandleLayout layout{};
  GetObjectHandleLayout(&layout, object, row, &area, track, projekt);
  *out = ObjectHandleRects{};
  out->ohr_LeftEdge = Union(layout.leftEdge, layout.startHandle);
  out->ohr_RightEdge[0] = Present(layout.rightEdge);
  out->ohr_RightEdge[1] = Present(layout.endHandle);
  out->ohr_StartFade = Present(layout.fadeInHandle);
  out->ohr_EndFade = Present(layout.fadeOutHandle);
  out->ohr_Volume = Present(layout.volumeHandle);
  out->ohr_Body = RECT{area.siv_Left, area.siv_Top, area.siv_Left + area.siv_Width, area.siv_Top + area.siv_Height};
  return true;
}
