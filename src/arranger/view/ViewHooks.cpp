#include "arranger/view/ViewHooks.h"

#include <algorithm>

#include "arranger/geometry/ViewGeometry.h"
#include "model/objects/ArrangerGestures.h"
#include "platform/mfc/Dc.h"
#include "platform/ui/User.h"
#include "records/PlayListEntry.h"
#include "records/Projekt.h"
#include "records/Ranges.h"

namespace view_hooks {

// The object area: the model's gestures, in the pixels of the active view,
// which becomes the view under the press.
void RulerMouseDown(ProjektInfo* projekt, int32_t x, int32_t y, uint32_t keys, int32_t) {
  if (!projekt) return;
  const int32_t view = GetViewIndexAtPoint(projekt, x, y);
  if (view >= 0 && view < kViewsPerProjekt) projekt->pi_ActiveView = view;
  ArrangerMouseDown(projekt, x, y, keys);
}

void RulerMouseMove(ProjektInfo* projekt, int32_t x, int32_t y, uint32_t keys, bool, bool) {
  ArrangerMouseMove(projekt, x, y, keys, (keys & MK_LBUTTON) != 0);
}

void RulerMouseUp(ProjektInfo* projekt, int32_t x, int32_t y, uint32_t keys, int32_t) {
  ArrangerMouseUp(projekt, x, y, keys);
}

void RulerDoubleClick(ProjektInfo* projekt, int32_t x, int32_t y, uint32_t keys) {
  ArrangerDoubleClick(projekt, x, y, keys);
}

void RulerRightButtonDown(ProjektInfo*, int32_t, int32_t, uint32_t) {}

void ForwardObjectMouseUp(ProjektInfo*, int32_t, int32_t, uint32_t) {}

void ShowObjectContextMenu(CBex4View*, int32_t, int32_t, ProjektInfo*) {}

void ZoomActiveView(ProjektInfo*, bool) {}

void ScrollActiveViewByPercent(ProjektInfo*, int32_t) {}

void RedrawChangedTrackViews(ProjektInfo* projekt, int32_t, int32_t) {
  (void)projekt;
}

HRGN BuildViewWindowRegion(ProjektInfo*) { return nullptr; }

int32_t TrackHeaderMargin(ProjektInfo*, SampleInfo*, int32_t) { return 0; }

void UpdateObjectOverlapRanges(ProjektInfo*, SampleInfo*) {}

void PlaceTrackControl(ProjektInfo*, SampleInfo*, RECT, int32_t) {}

void FreeTrackControl(SampleInfo*) {}

void ViewLaidOut(CBex4View*, ProjektInfo*) {}

void HideHoverToolTip(ProjektInfo*) {}

void InvalidateAllTrackThumbnails(ProjektInfo*, int32_t) {}

// Rows in two shades and each object as a framed block at its place in the
// row's visible span.
void PaintViews(CDC* dc, ProjektInfo* projekt) {
  if (!dc || !projekt) return;
  int32_t row = 0;
  for (SampleInfo* track : TracksOf(projekt)) {
    const SampleInfoView& view = track->si_View[0];
    if (view.siv_Height <= 0 || view.siv_Width <= 0) {
      ++row;
      continue;
    }
    dc->FillSolidRect(view.siv_Left, view.siv_Top, view.siv_Width, view.siv_Height,
                      (row++ & 1) ? 0x00403830 : 0x00342C26);
    const double span = std::max(1, view.siv_EndSample - view.siv_StartSample);
    for (PlayListEntry* object : ObjectsOf(track)) {
      const int32_t left = view.siv_Left + static_cast<int32_t>((object->ple_StartZeit - view.siv_StartSample) *
                                                                 (view.siv_Width / span));
      const int32_t right = view.siv_Left + static_cast<int32_t>((object->ple_EndZeit - view.siv_StartSample) *
                                                                  (view.siv_Width / span));
      if (right <= view.siv_Left || left >= view.siv_Left + view.siv_Width) continue;
      const COLORREF fill = (object->ple_Flags & PLE_SELECTED) ? 0x00C09060 : 0x00806040;
      dc->FillSolidRect(left, view.siv_Top + 2, std::max(1, right - left), std::max(1, view.siv_Height - 4), fill);
    }
  }
}

}  // namespace view_hooks
