/*
 * Turns mouse input over the movie frame into changes of an object's picture. A press is
 * hit-tested against the tracker, may first pick another object, and then starts a rubber band or
 * a drag; the dialog corrects the drag as it runs and gets the old and new quads at its end. The
 * dialog's edit mode steers this: 2 draws a new crop rectangle with the tracker hidden, 3 drags
 * without the rectangle option. The tracker holds corners inset by one pixel, so quads are
 * converted on the way in and out.
 */
#include "videofx/videoeffectpage/SizePosMonitor.h"

#include <algorithm>

#include "platform/ui/User.h"
#include "videofx/videoeffectpage/DlgVideoSizePosition.h"

CSizePosVideoMonitor::CSizePosVideoMonitor(CDlgVideoSizePosition* dialog) : m_pDialog(dialog), m_Tracker(this) {}

CSizePosVideoMonitor::~CSizePosVideoMonitor() = default;

// Corners run clockwise from the top left and each moves one pixel towards the middle: a picture
// from 10,10 to 110,60 gets a tracker from 11,11 to 109,59.
CQuadrangle CSizePosVideoMonitor::Inward(const SizePosQuad& q) {
  CQuadrangle t;
  t.FromInts(q.v[0] + 1, q.v[1] + 1, q.v[2] - 1, q.v[3] + 1, q.v[4] - 1, q.v[5] - 1, q.v[6] + 1, q.v[7] - 1);
  return t;
}

// Exact inverse of Inward, so a tracker that did not move gives back the dialog's quad without
// drift.
SizePosQuad CSizePosVideoMonitor::Outward(const CQuadrangle& t) {
  SizePosQuad q;
  const LONG v[8] = {t.x0 - 1, t.y0 - 1, t.x1 + 1, t.y1 - 1, t.x2 + 1, t.y2 + 1, t.x3 - 1, t.y3 + 1};
  std::copy(v, v + 8, q.v);
  return q;
}

void CSizePosVideoMonitor::Setup() {
  m_Tracker.SetMinSize(kMinTrackSize, kMinTrackSize);
  m_Tracker.SetColors(kTrackerColour, kTrackerColour);
  static const LPCTSTR kSystem[8] = {IDC_SIZENWSE, IDC_SIZENESW, IDC_SIZENWSE, IDC_SIZENESW,
                                     IDC_SIZENS,   IDC_SIZEWE,   IDC_SIZENS,   IDC_SIZEWE};
  // Indexed by tracker hit, and loaded before the window check so that CursorOf has answers even
  // without a window.
  for (int i = 0; i < 8; ++i) m_Cursors[i] = ::LoadCursor(nullptr, kSystem[i]);
  m_Cursors[8] = ::LoadCursor(nullptr, MAKEINTRESOURCE(kMoveCursor));
  if (!m_Cursors[8]) m_Cursors[8] = ::LoadCursor(nullptr, IDC_SIZEALL);
  if (!GetSafeHwnd() || !m_pDialog) return;
  CRect client;
  GetClientRect(&client);
  m_Tracker.SetPoints(Inward(m_pDialog->GetTrackerQuad(client)), m_pDialog->EditMode() != 2);
}

void CSizePosVideoMonitor::Redraw() {
  if (!GetSafeHwnd() || !m_pDialog) return;
  CRect client;
  GetClientRect(&client);
  const CQuadrangle quad = Inward(m_pDialog->GetTrackerQuad(client));
  CQuadrangle shown;
  m_Tracker.GetPoints(&shown);
  const BOOL visible = m_pDialog->EditMode() != 2;
  if (quad != shown || visible != m_Tracker.IsVisible())
    m_Tracker.SetPoints(quad, visible);
  m_Tracker.SetVisible(visible);
  Render(m_pDialog->Movie(), m_pDialog->Time());
}

void CSizePosVideoMonitor::OnMouseMove(POINT p) {
  if (!m_pDialog || m_pDialog->EditMode() == 2) return;
  const int hit = m_Tracker.HitTest(p.x, p.y);
  if (hit >= 0 && hit <= 8 && m_Cursors[hit]) ::SetCursor(m_Cursors[hit]);
}

// Runs inside Track, with the monitor as data. The points are the tracker's own inset corners, not
// the picture's, and a return of 0 leaves next untouched.
int CSizePosVideoMonitor::OnTrack(int hit, const CQuadrangle* old, CQuadrangle* next, void* data, BOOL) {
  auto* self = static_cast<CSizePosVideoMonitor*>(data);
  if (!self || !old || !next || !self->m_pDialog) return 0;
  // The tracker's own limits first (minimum size, a rectangle's neighbours),
  // then the dialog decides where the picture goes.
  self->m_Tracker.AdjustPoints(hit, next, self->m_TrackOptions);
  *next = self->m_pDialog->OnTrackerMove(hit, *old, *next);
  return 1;
}

void CSizePosVideoMonitor::OnLeftButtonDown(POINT p) {
  if (!m_pDialog) return;
  int hit = m_Tracker.HitTest(p.x, p.y);
  if (hit < 0 || hit == QT_HITMIDDLE) {
    // A successful pick can change the quad under the pointer, so the hit is tested again and the
    // old quad is read only after this.
    if (m_pDialog->PickObjectAt(p)) hit = m_Tracker.HitTest(p.x, p.y);
  }
  const int32_t mode = m_pDialog->EditMode();
  if (hit >= 0 && hit <= 8 && mode != 2 && m_Cursors[hit]) ::SetCursor(m_Cursors[hit]);
  CQuadrangle current;
  m_Tracker.GetPoints(&current);
  const SizePosQuad old = Outward(current);
  CRect client;
  GetClientRect(&client);
  if (mode == 2) {
    // A new crop rectangle, drawn from the press; a tiny one grows to the
    // normal minimum.
    m_Tracker.SetMinSize(1, 0);
    if (m_Tracker.TrackRubberBand(this, p.x, p.y, FALSE, nullptr, nullptr)) {
      CQuadrangle drawn;
      m_Tracker.GetPoints(&drawn);
      RECT r = drawn.BoundingRect();
      // Growth goes right and down: a band from 100 to 105 becomes 100 to 120.
      r.right = std::max<LONG>(r.right, r.left + kMinTrackSize);
      r.bottom = std::max<LONG>(r.bottom, r.top + kMinTrackSize);
      drawn.FromRect(r);
      m_Tracker.SetPoints(drawn, FALSE);
      SizePosQuad q;
      // The drawn corners go to the dialog as they are, without the one-pixel shift, and with -1
      // in place of a handle.
      const LONG v[8] = {r.left, r.top, r.right, r.top, r.right, r.bottom, r.left, r.bottom};
      std::copy(v, v + 8, q.v);
      m_pDialog->ApplyTrackerQuad(old, q, client, true, -1);
    }
    // Restored whether or not a band was drawn, since later drags need the normal minimum.
    m_Tracker.SetMinSize(kMinTrackSize, kMinTrackSize);
    return;
  }
  if (hit < 0) return;
  // OnTrack reads these options during the drag, so they are set before Track starts.
  m_TrackOptions = mode == 3 ? 0 : QT_RECTMODE;
  if (m_Tracker.Track(this, p.x, p.y, m_TrackOptions, &CSizePosVideoMonitor::OnTrack, this)) {
    CQuadrangle moved;
    m_Tracker.GetPoints(&moved);
    const SizePosQuad result = m_pDialog->ApplyTrackerQuad(old, Outward(moved), client, true, hit);
    m_Tracker.SetPoints(Inward(result), TRUE);
  }
}

LRESULT CSizePosVideoMonitor::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // The casts keep the sign: a drag past the left edge sends 0xFFFB, which must become -5 and not
  // 65531.
  const POINT p{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
  switch (message) {
    case WM_NCHITTEST:
      // The frame placeholder is a static: the monitor takes the mouse itself.
      return HTCLIENT;
    case WM_SETCURSOR:
      // The mouse handlers set the cursor.
      return TRUE;
    case WM_MOUSEMOVE:
      OnMouseMove(p);
      return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      // A second press soon after the first drags as well.
      OnLeftButtonDown(p);
      return 0;
    default:
      break;
  }
  return CCleaningPreview::WindowProc(message, wParam, lParam);
}
