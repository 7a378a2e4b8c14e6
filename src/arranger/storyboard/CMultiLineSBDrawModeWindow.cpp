/*
 * Runs the multi-line storyboard as a draw-mode window, translating between the grid's cells and
 * the time ranges kept in the first track's view records. RegisterMultiLineSBDrawModeWindow enters
 * a maker for the class id, and Create then builds the dialog and hangs it into a parent window.
 * Scrolling the grid writes the visible time range through UpdateViewRanges. The other way round,
 * SyncViewRange scrolls the grid to a stored range, but only while m_bViewRangePending is set,
 * which happens on a resize and on leaving the mode. Switching the draw mode also moves the
 * movie's end marker and puts it back, and zoom and marker positions are kept per parent window.
 */
#include "arranger/storyboard/CMultiLineSBDrawModeWindow.h"

#include <algorithm>
#include <string>
#include <vector>

#include "arranger/geometry/ViewGeometry.h"
#include "arranger/input/ContextMenus.h"
#include "arranger/input/ViewInput.h"
#include "arranger/storyboard/MoveGroup.h"
#include "arranger/view/CBex4View.h"
#include "arranger/view/DrawModeTable.h"
#include "model/edit/BlockOperations.h"
#include "model/records/Lookups.h"
#include "model/records/Markers.h"
#include "model/records/Objects.h"
#include "model/records/ProjektFunctions.h"
#include "model/records/ShellServices.h"
#include "model/records/ViewServices.h"
#include "gui/controls/static/CJX_Static.h"
#include "platform/ui/TrackBarControl.h"
#include "records/Marker.h"
#include "records/Projekt.h"
#include "records/Ranges.h"
#include "records/Sample.h"

namespace {

constexpr UINT kHelpHitTest = 0x0366;

// Does nothing when the movie has no marker of this type, so callers need not test for one first.
void MoveMarker(ProjektInfo* movie, int32_t type, int32_t position, uint32_t flags) {
  if (MarkerListEntry* marker = FindCursorEntry(movie, type, nullptr))
    MoveCursorEntry(movie, marker, position, -1, flags, nullptr);
}

// The reference is counted before the pointer leaves, so the caller gets one that it has to
// release.
IDrawModeWindow* MakeMultiLineWindow() {
  auto* window = new CMultiLineSBDrawModeWindow;
  window->AddRef();
  return window;
}

}  // namespace

void RegisterMultiLineSBDrawModeWindow() {
  RegisterDrawModeWindowMaker(CLSID_MultiLineSBDrawModeWindow, &MakeMultiLineWindow);
}

// With several interface bases each cast can give a different address, so the pointer must come
// from the cast that matches the id. The output is cleared first, which leaves a caller with null
// after E_NOINTERFACE.
HRESULT CMultiLineSBDrawModeWindow::QueryInterface(REFIID iid, void** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  if (IsEqualIID(iid, IID_IDrawModeWindow))
    *out = static_cast<IDrawModeWindow*>(this);
  else if (IsEqualIID(iid, IID_IDrawModeWindowHandler))
    *out = static_cast<IDrawModeWindowHandler*>(this);
  else if (IsEqualIID(iid, IID_IDrawModeWindowNotification))
    *out = static_cast<IDrawModeWindowNotification*>(this);
  else if (IsEqualIID(iid, IID_IDrawModeWindowMouseHandler))
    *out = static_cast<IDrawModeWindowMouseHandler*>(this);
  else if (IsEqualIID(iid, IID_IDrawModeWindowStatic))
    *out = static_cast<IDrawModeWindowStatic*>(this);
  else
    return E_NOINTERFACE;
  AddRef();
  return S_OK;
}

HRESULT CMultiLineSBDrawModeWindow::Create(ProjektInfo* projekt, HWND parent, int32_t nameTableId) {
  if (!projekt || !parent || !::IsWindow(parent)) return E_FAIL;
  // Set before the dialog is made, because GetProject falls back on it as long as the parent is no
  // CBex4View.
  m_pCreatedFor = projekt;
  if (!CMultiLineStoryBoard::Create(IDD_MULTILINE_STORYBOARD, CWnd::FromHandle(parent))) return E_FAIL;
  // The dialog starts as a popup. SetParent does not change these style bits itself, so they are
  // switched to a child's before the window gets its new parent.
  ModifyStyle(WS_POPUP, WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN);
  ::SetParent(GetSafeHwnd(), parent);
  m_NameTableId = nameTableId;
  return S_OK;
}

ProjektInfo* CMultiLineSBDrawModeWindow::GetProject() {
  // The parent is asked anew at each call, so the answer follows the window when it moves to
  // another view. A view's answer counts even when it is null; the remembered movie is used only
  // outside a view, and only while it is still loaded.
  HWND parent = GetSafeHwnd() ? ::GetParent(GetSafeHwnd()) : nullptr;
  if (auto* view = parent ? dynamic_cast<CBex4View*>(CWnd::FromHandlePermanent(parent)) : nullptr)
    return view->GetProjekt();
  // Not (yet) in a view: the movie it was made for.
  return IsLoadedProjekt(m_pCreatedFor) ? m_pCreatedFor : nullptr;
}

void CMultiLineSBDrawModeWindow::ReadSkin() {
  char file[260] = {};
  GetSkinIniName(file, sizeof file, kSkinName);
  AnnounceMainScreenNames();
  // The zoom steps' list of the photo overview.
  AddControlEntry("IDC_FOV_ZOOM", IDC_FOV_ZOOM_COMBO, nullptr, nullptr);
  // The main-screen skins find their control templates and pictures in their own folder.
  if (!LoadDialogSkin(file, false, kMainScreenSkinFolder, true)) return;
  // Works from the rectangles the controls have now, so it comes after the skin is loaded. When
  // loading fails, neither this nor the base's part runs.
  PlaceGridFrame();
  CMultiLineStoryBoard::ReadSkin();
}

bool CMultiLineSBDrawModeWindow::ReloadSkin() {
  ReadSkin();
  // The grid's placeholder may have moved with the new skin, so the cells are laid out again.
  LayoutTreeList();
  return true;
}

// Only the first track of a movie in a storyboard mode qualifies. The track count is tested before
// FirstTrack is called.
bool CMultiLineSBDrawModeWindow::IsStoryboardTrack(ProjektInfo* movie, SampleInfo* track) {
  return movie && track && IsStoryboardMode(movie->pi_DrawMode) && movie->pi_SampleInfos > 0 &&
         FirstTrack(movie) == track;
}

// A linear walk over the cells. It returns 0 for a null object or one without a cell, so callers
// can pass an unchecked object and test the result.
TreeElement CMultiLineSBDrawModeWindow::CellOfObject(PlayListEntry* object) {
  if (!m_pControl || !object) return 0;
  for (TreeElement h = m_pControl->GetFirstItem(); h; h = m_pControl->GetNextItem(h, TE_NEXT))
    if (GetItemObject(h) == object) return h;
  return 0;
}

// ---- the handler

HRESULT CMultiLineSBDrawModeWindow::GetViewRects(const RECT* area, RECT* rects, int32_t count) {
  // The caller's rectangles are only cleared; the geometry itself goes into the si_View records of
  // the visible tracks, where GetTrackAtPoint reads it.
  ProjektInfo* movie = GetProject();
  if (!rects || !movie) return E_FAIL;
  for (int32_t i = 0; i < count; ++i) rects[i] = RECT{0, 0, 0, 0};
  // With two views the second is the monitor's; its rectangle is the monitor's business.
  if (movie->pi_ViewCount != 1 && movie->pi_ViewCount != 2) return E_FAIL;
  if (count <= 0) return E_FAIL;
  // The placeholder control decides the grid's place if there is one, then the caller's area, then
  // the whole client area. The first and last are in this window's client coordinates.
  RECT grid{};
  if (HWND place = ::GetDlgItem(GetSafeHwnd(), IDC_FOV_GRID_PLACE)) {
    ::GetWindowRect(place, &grid);
    ::MapWindowPoints(nullptr, GetSafeHwnd(), reinterpret_cast<POINT*>(&grid), 2);
  } else if (area) {
    grid = *area;
  } else {
    ::GetClientRect(GetSafeHwnd(), &grid);
  }
  // Carries out a scroll left pending by a resize or a mode change.
  SyncViewRange(movie);
  int32_t index = 0;
  for (SampleInfo* track : TracksOf(movie)) {
    // Both ends of the channel range are inclusive, and view 0's range decides for all views.
    if (index >= movie->pi_VisibleStartChannels[0] && index <= movie->pi_VisibleEndChannels[0]) {
      const bool shown = IsStoryboardTrack(movie, track);
      for (int32_t v = 0; v < std::max(1, movie->pi_ViewCount) && v < kViewsPerProjekt; ++v) {
        SampleInfoView& view = track->si_View[v];
        view.siv_Left = grid.left;
        view.siv_Top = grid.top;
        view.siv_Width = grid.right - grid.left;
        // The other visible tracks share the position and width but get height 0. With a grid from
        // 40 to 540 the first track is 500 high and a second one 0.
        view.siv_Height = shown ? grid.bottom - grid.top : 0;
        view.siv_Margin = 0;
        view.siv_Level = 1;
        view.siv_Origin = 1;
        view.siv_ViewIndex = v;
      }
    }
    ++index;
  }
  return S_OK;
}

HRESULT CMultiLineSBDrawModeWindow::ShowPosition(BOOL valid, int32_t position, int32_t scrollMode) {
  if (!valid) return E_POINTER;
  // The cells are brought up to date first, since the search for the position runs over cells, not
  // over objects.
  SyncItems();
  ScrollToCellAt(position, scrollMode);
  return S_OK;
}

HRESULT CMultiLineSBDrawModeWindow::DrawCompleteView(SampleInfo* track, SampleInfoView* view, intptr_t, intptr_t,
                                                     int32_t mode) {
  if (!track || !view) return E_POINTER;
  ProjektInfo* movie = GetProject();
  if (!movie) return E_FAIL;
  // RDW_UPDATENOW paints the grid before the call returns. A track without cells skips this but is
  // still marked as drawn below.
  if (IsStoryboardTrack(movie, track) && m_pControl)
    ::RedrawWindow(m_pControl->GetSafeHwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
  MarkViewDrawn(view, mode);
  return S_OK;
}

HRESULT CMultiLineSBDrawModeWindow::DrawViewIfNeeded(SampleInfo* track, SampleInfoView* view, intptr_t a,
                                                     intptr_t b, int32_t mode) {
  if (view && IsViewRedrawNeeded(view, mode)) return DrawCompleteView(track, view, a, b, mode);
  return 0;
}

HRESULT CMultiLineSBDrawModeWindow::RecalcViewRanges(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t,
                                                     int32_t) {
  ProjektInfo* movie = GetProject();
  if (!movie || movie->pi_SampleInfos <= 0) return E_FAIL;
  SampleInfo* first = FirstTrack(movie);
  // The seven arguments are ignored: the ranges come from the cells that the grid shows at the
  // moment.
  views::UpdateObjectOverlapRanges(movie, first);
  if (first->si_PlayListEntries > 0) UpdateViewRanges();
  return S_OK;
}

HRESULT CMultiLineSBDrawModeWindow::GetTrackAtPoint(ProjektInfo* projekt, DrawModeWindowPoint* point) {
  if (!point) return E_POINTER;
  // Set before the checks, so every later failure leaves -1 as the track.
  point->trackIndex = -1;
  if (!projekt || !point->window) return E_FAIL;
  POINT p{point->x, point->y};
  // Bit 0 of the flags marks a screen point, which is first brought into the coordinates of the
  // point's own window; the mapping below then takes it on to this one.
  if (point->flags & 1) ::ScreenToClient(point->window, &p);
  if (!ContainsWindow(point->window)) return E_FAIL;
  ::MapWindowPoints(point->window, GetSafeHwnd(), &p, 1);
  if (projekt->pi_SampleInfos <= 0) return E_FAIL;
  const SampleInfoView& view = FirstTrack(projekt)->si_View[0];
  // Compares with the rectangle that GetViewRects stored for view 0, all four edges included. As
  // only the first track has cells, 0 is the only index that can be found.
  if (p.x >= view.siv_Left && p.x <= view.siv_Left + view.siv_Width && p.y >= view.siv_Top &&
      p.y <= view.siv_Top + view.siv_Height) {
    point->trackIndex = 0;
    return S_OK;
  }
  return E_FAIL;
}

HRESULT CMultiLineSBDrawModeWindow::GetInsertIndexAtPoint(ProjektInfo* projekt, BOOL valid, int32_t x, int32_t y,
                                                          HWND window, intptr_t, int64_t* index) {
  if (!index || !valid) return E_POINTER;
  if (!projekt || !window || !ContainsWindow(window)) return E_FAIL;
  const int32_t at = IndexAtScreenPoint(POINT{x, y});
  // A negative index means no place to insert; the caller's value is then left untouched.
  if (at < 0) return E_FAIL;
  *index = at;
  return S_OK;
}

HRESULT CMultiLineSBDrawModeWindow::ZoomIn() {
  SetZoomStep(m_nZoomStep + 1, true);
  return S_OK;
}

HRESULT CMultiLineSBDrawModeWindow::ZoomOut() {
  SetZoomStep(m_nZoomStep - 1, true);
  return S_OK;
}

// The range runs from the start of the first visible cell's object to the end of the last one's.
// Visible objects at 1000–2000 and 2000–3000 give 1000 to 3000; without any, it is 0 to the
// movie's size. A negative end is replaced by a very large positive one.
void CMultiLineSBDrawModeWindow::UpdateViewRanges() {
  ProjektInfo* movie = GetProject();
  if (!movie || movie->pi_SampleInfos <= 0 || !m_pControl) return;
  SampleInfo* first = FirstTrack(movie);
  PlayListEntry* top = GetItemObject(m_pControl->GetFirstVisibleItem());
  PlayListEntry* last = GetItemObject(m_pControl->GetLastVisibleItem());
  for (int32_t v = 0; v < std::max(1, movie->pi_ViewCount) && v < kViewsPerProjekt; ++v) {
    SampleInfoView& view = first->si_View[v];
    view.siv_StartSample = top ? top->ple_StartZeit : 0;
    int32_t end = last ? last->ple_EndZeit : movie->pi_Size;
    view.siv_EndSample = end < 0 ? 0x7FFFFFFE : end;
    SyncViewZoomFromFirstTrack(movie, v);
  }
}

void CMultiLineSBDrawModeWindow::SyncViewRange(ProjektInfo* movie) {
  // Returning here leaves the flag as it is, so a sync that came too early, before there was a
  // grid or a track, is made up for by a later call.
  if (!m_bViewRangePending || !m_pControl || !movie || movie->pi_SampleInfos <= 0) return;
  SampleInfo* first = FirstTrack(movie);
  const SampleInfoView& active = first->si_View[std::clamp(movie->pi_ActiveView, 0, kViewsPerProjekt - 1)];
  // Copied before RestoreViewState is called, so all tests below use the range as it was on entry.
  const int32_t S = active.siv_StartSample, E = active.siv_EndSample;
  PlayListEntry* covering = nullptr;
  for (PlayListEntry* o = GetFirstVisibleObject(first); o; o = GetNextVisibleObject(o))
    if (o->ple_StartZeit <= S && S < o->ple_EndZeit) {
      covering = o;
      break;
    }
  PlayListEntry* selected = nullptr;
  // The search begins at the covering object and stops at the first one starting at or after the
  // range's end, so a selection further on does not pull the grid away.
  for (PlayListEntry* o = covering; o && o->ple_StartZeit < E; o = GetNextVisibleObject(o))
    if (o->ple_Flags & PLE_SELECTED) {
      selected = o;
      break;
    }
  // Scrolls no more than needed: an object that ends before the range goes to the top, one that
  // overlaps it moves nothing, and one behind it is just brought into sight.
  auto place = [&](PlayListEntry* o) {
    if (o->ple_EndZeit <= S) {
      if (TreeElement c = CellOfObject(o)) m_pControl->SetTopItem(c);
    } else if (o->ple_StartZeit < E) {
      // stays
    } else if (TreeElement c = CellOfObject(o)) {
      m_pControl->EnsureVisible(c);
    }
  };
  if (!RestoreViewState(movie, 2)) {
    // Without a covering object CellOfObject gives 0 and the grid stays where it is.
    if (TreeElement c = CellOfObject(covering)) m_pControl->SetTopItem(c);
  } else if (selected) {
    place(selected);
  } else if (covering && (covering->ple_EndZeit <= S || covering->ple_StartZeit >= E)) {
    place(covering);
  } else if (TreeElement c = CellOfObject(covering)) {
    m_pControl->SetTopItem(c);
  }
  m_bViewRangePending = false;
}

void CMultiLineSBDrawModeWindow::ScrollToCellAt(int32_t position, int32_t mode) {
  if (!m_pControl) return;
  for (TreeElement h = m_pControl->GetFirstItem(); h; h = m_pControl->GetNextItem(h, TE_NEXT)) {
    PlayListEntry* o = GetItemObject(h);
    // Here the end is inclusive, unlike in SyncViewRange: with objects at 0–100 and 100–200,
    // position 100 stops at the first cell. If nothing matches, the grid does not scroll.
    if (!o || o->ple_StartZeit > position || position > o->ple_EndZeit) continue;
    // Mode 0 puts the cell at the top; other modes scroll only if it is out of sight.
    if (mode != 0)
      m_pControl->EnsureVisible(h);
    else
      m_pControl->SetTopItem(h);
    return;
  }
}

void CMultiLineSBDrawModeWindow::InitZoomFader(HWND fader) {
  if (!fader) return;
  SetZoomFaderRange(fader, 1, static_cast<int>(m_nMaxZoomStep), m_nDefaultZoomStep);
}

// ---- notifications

HRESULT CMultiLineSBDrawModeWindow::OnDrawModeChanged(IDrawModeWindow* newWindow, IDrawModeWindow* previousWindow) {
  ProjektInfo* movie = GetProject();
  if (!m_pControl || !movie) return E_FAIL;
  IDrawModeWindow* self = static_cast<IDrawModeWindow*>(this);
  if (newWindow == self) {
    // The order matters: SyncViewRange looks up cells that SyncItems has to have made, and
    // UpdateViewRanges reads the result of the scrolling.
    SyncItems();
    SyncViewRange(movie);
    UpdateViewRanges();
    // Read before the next line moves the marker to the end of the last object; leaving the mode
    // puts this position back.
    m_nSavedEnd = GetEndMarkerPos(movie);
    MoveMarker(movie, MARKER_END, GetEndOfLastObject(movie, true), 25);
  }
  if (previousWindow == self) {
    // -1 stands for no saved position, and the marker then stays where it is.
    if (m_nSavedStart != -1) MoveMarker(movie, MARKER_START, m_nSavedStart, 1);
    if (m_nSavedEnd != -1) MoveMarker(movie, MARKER_END, m_nSavedEnd, 25);
    const int32_t singleLine = FindDrawModeWithHighFlag(DMH_SINGLE_LINE);
    if (newWindow && newWindow->GetNameTableId() == singleLine && movie->pi_SampleInfos > 0) {
      // The single-line storyboard shows one chosen cell with its partner.
      SampleInfo* first = FirstTrack(movie);
      // Keeps the first selected object and the one overlapping it below, and deselects all others
      // on every track. With nothing selected there, both are null and the whole selection is
      // cleared.
      PlayListEntry* keep = GetFirstSelectedObjectOfTrack(first);
      PlayListEntry* partner = keep ? GetOverlappingObjectBelow(keep, first) : nullptr;
      for (SampleInfo* t : TracksOf(movie))
        for (PlayListEntry* o : ObjectsOf(t))
          if (o != keep && o != partner) o->ple_Flags &= ~PLE_SELECTED;
    } else {
      // A selected cell stands for its whole group here, so the group's other members are selected
      // too. Group id 0 means no group.
      for (TreeElement h = m_pControl->GetFirstItem(); h; h = m_pControl->GetNextItem(h, TE_NEXT))
        if (PlayListEntry* o = GetItemObject(h))
          if ((o->ple_Flags & PLE_SELECTED) && o->ple_GroupId != 0) SelectObjectGroup(movie, o->ple_GroupId);
    }
    // The grid scrolls to the then current range when this mode is entered again.
    m_bViewRangePending = true;
  }
  return S_OK;
}

HRESULT CMultiLineSBDrawModeWindow::OnPlayPosition(int32_t position, COLORREF) {
  DrawPlayCursor(position);
  return S_OK;
}

HRESULT CMultiLineSBDrawModeWindow::OnTransportState(int32_t state, intptr_t) {
  if (state == 8)
    if (ProjektInfo* movie = GetProject()) MoveMarker(movie, MARKER_START, 0, 0);
  return S_OK;
}

HRESULT CMultiLineSBDrawModeWindow::OnDragOver(POINT screenPoint) {
  // 1 is S_FALSE, which still counts as success for SUCCEEDED.
  if (!m_pControl) return 1;
  ::ScreenToClient(m_pControl->GetSafeHwnd(), &screenPoint);
  m_pControl->DragOverAt(screenPoint.x, screenPoint.y);
  return S_OK;
}

HRESULT CMultiLineSBDrawModeWindow::SwitchViewSettings(HWND oldParent, HWND newParent) {
  if (oldParent == newParent) return S_OK;
  // Stored under the window being left, before the new one's values overwrite the members. A
  // parent without an entry takes over the current values: leaving A at step 3 for a new B keeps
  // 3, and after zooming to 5 in B, going back stores 5 for B and restores 3.
  m_ViewSettings[oldParent] = _tDrawModeWndSettings{m_nZoomStep, m_nSavedStart, m_nSavedEnd};
  auto it = m_ViewSettings.find(newParent);
  if (it != m_ViewSettings.end()) {
    m_nSavedStart = it->second.startPos;
    m_nSavedEnd = it->second.endPos;
    SetZoomStep(it->second.zoomStep, true);
  }
  return S_OK;
}

HRESULT CMultiLineSBDrawModeWindow::RemoveViewSettings(HWND view) {
  // Windows can give the handle of a destroyed window to a new one, which would inherit these
  // settings if the entry stayed.
  m_ViewSettings.erase(view);
  return S_OK;
}

// ---- messages

BOOL CMultiLineSBDrawModeWindow::PreTranslateMessage(MSG* msg) {
  // Keys are offered to the arranger before the dialog's own key handling, and for the active
  // movie, which need not be the one GetProject returns. TRUE means the message is used up and is
  // not dispatched.
  if (msg && (msg->message == WM_KEYDOWN || msg->message == WM_KEYUP) &&
      HandleArrangerKeyMessage(msg->message, msg->wParam, msg->lParam, shell::GetActiveProjekt()))
    return TRUE;
  return CDrawModeWindowBaseTmpl::PreTranslateMessage(msg);
}

LRESULT CMultiLineSBDrawModeWindow::OnGridEvent(WPARAM code, TreeElementEvent* event) {
  // Keeps the time range in the view records in step with the grid after each scroll.
  if (code == TEV_SCROLLED) UpdateViewRanges();
  return CMultiLineStoryBoard::OnGridEvent(code, event);
}

LRESULT CMultiLineSBDrawModeWindow::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_SETCURSOR:
      ::SetCursor(::LoadCursor(nullptr, IDC_ARROW));
      return TRUE;
    case WM_HSCROLL:
      // lParam is null when the message comes from a window's own scroll bar instead of a control.
      if (lParam && ::GetDlgCtrlID(reinterpret_cast<HWND>(lParam)) == IDC_FOV_ZOOM_FADER) {
        const int pos = GetZoomFaderValue(reinterpret_cast<HWND>(lParam));
        // The fader already stands at this step, so it is not set again; ZoomIn and ZoomOut pass
        // true to move it along.
        SetZoomStep(static_cast<uint32_t>(pos), false);
        return 0;
      }
      break;
    case kHelpHitTest: {
      const int id = ::GetDlgCtrlID(GetSafeHwnd());
      return id ? id + 0x50000 : 0;
    }
    case WM_INITDIALOG: {
      // The base goes first. Listeners can only be added to statics that already have a permanent
      // CJX_Static object; others are passed over, and then OnStaticDrawText and OnStaticLButtonUp
      // are not called for them.
      const LRESULT r = CDrawModeWindowBaseTmpl::WindowProc(message, wParam, lParam);
      for (int id : {kMovieTitleId, kBusyPictureId})
        if (auto* stc = dynamic_cast<CJX_Static*>(CWnd::FromHandlePermanent(::GetDlgItem(GetSafeHwnd(), id))))
          stc->AddListener(static_cast<CJX_StaticListener*>(this), 0);
      return r;
    }
    case WM_COMMAND:
      // The zoom list works the grid; every other command goes to the main frame.
      if (LOWORD(wParam) == IDC_FOV_ZOOM_COMBO && HIWORD(wParam) == CBN_SELCHANGE)
        return CMultiLineStoryBoard::WindowProc(message, wParam, lParam);
      break;
    case WM_SIZE: {
      const LRESULT r = CDrawModeWindowBaseTmpl::WindowProc(message, wParam, lParam);
      // Only noted here; the grid scrolls back to its range at the next SyncViewRange, for
      // instance from GetViewRects.
      m_bViewRangePending = true;
      return r;
    }
    default:
      break;
  }
  return CDrawModeWindowBaseTmpl::WindowProc(message, wParam, lParam);
}

// ---- the bar

void CMultiLineSBDrawModeWindow::PlaceGridFrame() {
  HWND self = GetSafeHwnd();
  if (!self) return;
  RECT client{};
  ::GetClientRect(self, &client);
  // MoveWindow expects a child's position in its parent's client coordinates, so the screen
  // rectangle is converted.
  auto rectOf = [&](HWND control) {
    RECT r{};
    ::GetWindowRect(control, &r);
    ::MapWindowPoints(nullptr, self, reinterpret_cast<POINT*>(&r), 2);
    return r;
  };
  constexpr int kMargin = 8;
  // The bar is filled from the right, and `right` is the edge still free. In a client 800 wide, a
  // fader of 120 takes 672 to 792 and a list of 80 takes 584 to 664, which leaves the title the
  // space up to 576. A missing control takes no room.
  int barBottom = 0, right = client.right - kMargin;
  for (int id : {IDC_FOV_ZOOM_FADER, IDC_FOV_ZOOM_COMBO}) {
    HWND control = ::GetDlgItem(self, id);
    if (!control) continue;
    const RECT r = rectOf(control);
    const int w = r.right - r.left;
    ::MoveWindow(control, right - w, r.top, w, r.bottom - r.top, TRUE);
    right -= w + kMargin;
    barBottom = std::max<int>(barBottom, r.bottom + 1);
  }
  if (HWND title = ::GetDlgItem(self, kMovieTitleId)) {
    const RECT r = rectOf(title);
    ::MoveWindow(title, r.left, r.top, std::max<int>(0, right - r.left), r.bottom - r.top, TRUE);
    // The lowest control decides where the grid starts: a fader ending at 30 asks for 31, a title
    // ending at 28 for 32, so the grid begins at 32.
    barBottom = std::max<int>(barBottom, r.bottom + 4);
  }
  // A window lower than the bar gives the grid height 0 instead of a negative one.
  if (HWND place = ::GetDlgItem(self, IDC_FOV_GRID_PLACE))
    ::MoveWindow(place, 0, barBottom, client.right, std::max<int>(0, client.bottom - barBottom), FALSE);
}

bool CMultiLineSBDrawModeWindow::OnStaticDrawText(CJX_Sender* sender, CDC* dc, const char* text, RECT* rect,
                                                  UINT format, POINT, bool textOut) {
  // False means that nothing was drawn here. The title is only taken over inside a view and when
  // the active movie has changes.
  if (!sender || sender->GetControlId() != kMovieTitleId || textOut || !dc || !rect || !text) return false;
  HWND parent = GetSafeHwnd() ? ::GetParent(GetSafeHwnd()) : nullptr;
  if (!parent || !dynamic_cast<CBex4View*>(CWnd::FromHandlePermanent(parent))) return false;
  ProjektInfo* active = shell::GetActiveProjekt();
  if (!active || GetProjektChangeCount(active) <= 0) return false;
  // The name is cut as the static would cut it with the mark in front, so
  // that the mark still fits once it moves behind the name.
  const std::string marked = std::string("* ") + text;
  std::vector<char> buffer(marked.begin(), marked.end());
  // DT_MODIFYSTRING lets DrawText write an ellipsis into the text, up to four characters more than
  // it had, so the buffer gets spare room. The zeros also end the string for the reading below.
  buffer.resize(marked.size() + 8, 0);
  // DT_CALCRECT changes the rectangle it is given, so the measuring works on a copy and the real
  // drawing keeps the original.
  RECT fit = *rect;
  ::DrawText(dc->GetSafeHdc(), buffer.data(), static_cast<int>(marked.size()), &fit,
             format | DT_MODIFYSTRING | DT_CALCRECT);
  std::string shown = buffer.data();
  // Takes the mark off the front: "* Holiday" becomes "Holiday" and then "Holiday *". If nothing
  // else is left, the whole string is erased and only the mark is shown.
  shown.erase(0, shown.find_first_not_of("* "));
  // The text is already cut to fit, and the final call gets a constant string, so DT_MODIFYSTRING
  // is taken out of its format.
  shown += " *";
  ::DrawText(dc->GetSafeHdc(), shown.c_str(), -1, rect, format & ~DT_MODIFYSTRING);
  return true;
}

void CMultiLineSBDrawModeWindow::OnStaticLButtonUp(CJX_Sender* sender, UINT, CPoint) {
  if (!sender || sender->GetControlId() != kBusyPictureId) return;
  // The menu opens at the mouse's screen position; the point passed in is not used.
  POINT cursor{0, 0};
  ::GetCursorPos(&cursor);
  TrackSkinnedPopupMenu(kBusyPictureMenu, cursor.x, cursor.y, nullptr);
}
