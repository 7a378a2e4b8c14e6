#include "arranger/view/ViewHooks.h"

#include <algorithm>

#include "arranger/draw/CompleteView.h"
#include "arranger/input/CMouseHandler.h"
#include "arranger/view/CBex4View.h"
#include "arranger/view/DrawModeTable.h"
#include "gui/controls/tooltip/CJXPirv_ToolTip.h"
#include "records/Ranges.h"
#include "arranger/draw/StoryboardCells.h"
#include "arranger/draw/ViewRedraw.h"
#include "arranger/draw/ZoomBars.h"
#include "arranger/draw/ZoomGadgets.h"
#include "arranger/geometry/RulerMouse.h"
#include "arranger/geometry/ViewGeometry.h"
#include "arranger/geometry/ZoomScroll.h"
#include "arranger/input/ArrangerGestures.h"
#include "platform/mfc/Dc.h"
#include "platform/ui/User.h"
#include "records/PlayListEntry.h"
#include "records/Projekt.h"
#include "records/Ranges.h"

namespace view_hooks {

// The object area: the model's gestures, in the pixels of the active view,
// which becomes the view under the press.
namespace {
// The storyboard cell gesture under way (the press hit a cell).
CStoryBoardMouseHandler* g_cellGesture = nullptr;

HWND ViewWindow(ProjektInfo* projekt) {
  CBex4View* view = GetProjektView(projekt);
  return view ? view->m_hWnd : nullptr;
}
}  // namespace

void RulerMouseDown(ProjektInfo* projekt, int32_t x, int32_t y, uint32_t keys, int32_t rightClick) {
  if (!projekt) return;
  const int32_t view = GetViewIndexAtPoint(projekt, x, y);
  if (view >= 0 && view < kViewsPerProjekt) projekt->pi_ActiveView = view;
  if (g_cellGesture) {
    g_cellGesture->Release();
    g_cellGesture = nullptr;
  }
  // The ruler strip and the zoom bars take their presses first.
  if (RulerAreaMouseDown(projekt, x, y, keys)) return;
  // In a storyboard a left press on a cell drags the cell with its companions.
  if (!rightClick && IsStoryboardMode(projekt->pi_DrawMode)) {
    if (PlayListEntry* object = FindObjectAtInTrack(projekt, x, y, FirstTrack(projekt))) {
      auto* handler = static_cast<CStoryBoardMouseHandler*>(CreateStoryBoardMouseHandler(projekt));
      if (handler && handler->OnButtonDown(projekt, object, ViewWindow(projekt), keys, x, y)) {
        g_cellGesture = handler;
        // The press still selects the cell as a click does.
        ArrangerMouseDown(projekt, x, y, keys);
        ResetGestureState();
        return;
      }
      if (handler) handler->Release();
    }
  }
  ArrangerMouseDown(projekt, x, y, keys);
}

void RulerMouseMove(ProjektInfo* projekt, int32_t x, int32_t y, uint32_t keys, bool, bool) {
  // The zoom bars' buttons and, on plain moves, the storyboard cells' hot
  // spots light up under the pointer.
  UpdateGadgetsHover(projekt, x, y);
  if (!(keys & (MK_LBUTTON | MK_RBUTTON | MK_SHIFT | MK_CONTROL))) UpdateStoryboardHover(projekt, x, y);
  if (IsRulerGestureActive()) {
    if (keys & (MK_LBUTTON | MK_RBUTTON)) RulerAreaMouseMove(projekt, x, y, keys);
    return;
  }
  if (g_cellGesture) {
    g_cellGesture->OnMouseMove(projekt, nullptr, ViewWindow(projekt), keys, x, y, true);
    return;
  }
  ArrangerMouseMove(projekt, x, y, keys, (keys & MK_LBUTTON) != 0);
}

void RulerMouseUp(ProjektInfo* projekt, int32_t x, int32_t y, uint32_t keys, int32_t) {
  if (IsRulerGestureActive()) {
    RulerAreaMouseUp(projekt, x, y, keys);
    return;
  }
  if (g_cellGesture) {
    CStoryBoardMouseHandler* handler = g_cellGesture;
    g_cellGesture = nullptr;
    handler->OnButtonUp(projekt, nullptr, ViewWindow(projekt), keys, x, y);
    handler->Release();
    return;
  }
  ArrangerMouseUp(projekt, x, y, keys);
  // A storyboard cell gesture ends with its handler.
  if (auto* cells = dynamic_cast<CStoryBoardMouseHandler*>(GestureState.storyboardHandler)) {
    CBex4View* view = GetProjektView(projekt);
    cells->OnButtonUp(projekt, nullptr, view ? view->m_hWnd : nullptr, keys, x, y);
  }
}

void RulerDoubleClick(ProjektInfo* projekt, int32_t x, int32_t y, uint32_t keys) {
  if (RulerAreaDoubleClick(projekt, x, y, keys)) return;
  ArrangerDoubleClick(projekt, x, y, keys);
}

// The zoom bars take the right button first.
void RulerRightButtonDown(ProjektInfo* projekt, int32_t x, int32_t y, uint32_t) { ZoomBarRightButtonDown(projekt, x, y); }

void ForwardObjectMouseUp(ProjektInfo*, int32_t, int32_t, uint32_t) {}

void ZoomActiveView(ProjektInfo* projekt, bool in) {
  if (in) {
    ZoomInActiveView(projekt, true);
  } else {
    ZoomOutActiveView(projekt, true);
  }
}

void ScrollActiveViewByPercent(ProjektInfo* projekt, int32_t percent) { ::ScrollActiveViewByPercent(projekt, percent, 0); }

void RedrawChangedTrackViews(ProjektInfo* projekt, int32_t level, int32_t flags) {
  ::RedrawChangedTrackViews(projekt, level != 0, flags);
}

HRGN BuildViewWindowRegion(ProjektInfo*) { return nullptr; }

int32_t TrackHeaderMargin(ProjektInfo*, SampleInfo*, int32_t) { return 0; }

void UpdateObjectOverlapRanges(ProjektInfo* projekt, SampleInfo* track) { ::UpdateObjectOverlapRanges(projekt, track); }

void PlaceTrackControl(ProjektInfo*, SampleInfo*, RECT, int32_t) {}

void FreeTrackControl(SampleInfo*) {}

void ViewLaidOut(CBex4View* view, ProjektInfo* projekt) {
  if (!view || !projekt) return;
  const RECT areas[3] = {view->GetViewRect(0), view->GetViewRect(1), view->GetViewRect(2)};
  PlaceZoomBarsAndGadgets(projekt, areas, 3);
}

void HideHoverToolTip(ProjektInfo* projekt) {
  if (auto* tip = projekt ? static_cast<CJXPirv_ToolTip*>(projekt->pi_ToolTip) : nullptr) tip->Deactivate();
}

void InvalidateAllTrackThumbnails(ProjektInfo* projekt, int32_t view) { ::InvalidateAllTrackThumbnails(projekt, view); }

void PaintViews(CDC* dc, ProjektInfo* projekt) {
  if (dc && projekt) PaintProjektViews(dc->GetSafeHdc(), projekt);
}

}  // namespace view_hooks
