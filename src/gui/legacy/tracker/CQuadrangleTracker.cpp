/*
 * Lets the user drag a four-cornered shape, or pull out a new one, above another window. The shape
 * lives in m_Points, and a child window cut to the outline and handles shows it, forwarding its
 * mouse messages to the target. Track hit-tests the press and TrackRubberBand starts from a
 * collapsed shape; both then enter TrackLoop, a modal message loop that captures the mouse. For a
 * mouse move it works out which coordinates follow, lets the caller's check function or
 * AdjustPoints correct them, stores the result and redraws. EnsureWindow must have found a live
 * parent before anything can appear.
 */
#include "gui/legacy/tracker/CQuadrangleTracker.h"

#include "core/settings/ProgramProfile.h"
#include "core/system/ServiceSlot.h"
#include "platform/gdi/Gdi.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

// The function-local static is built on first use, so other static initialisers may reach the slot
// in any order.
ServiceSlot<QuadrangleTrackerServices>& QuadrangleTrackerServicesSlot() {
  static ServiceSlot<QuadrangleTrackerServices> slot;
  return slot;
}

// Handle table: the point, the partner it is centred towards (-1 for a
// corner), the axis it is centred along (0 x, 1 y) and its offset in handle
// sizes.
struct HandleInfo {
  int point, partner, axis, dx, dy;
};
// Offsets of -1 pull a handle back inside an upright shape. With size 4 and point 1 at (100, 20),
// handle 1 covers x 96 to 100 and y 20 to 24. Entries 4 to 7 sit on the top, right, bottom and
// left sides.
constexpr HandleInfo kHandles[8] = {
    {0, -1, 0, 0, 0}, {1, -1, 0, -1, 0}, {2, -1, 0, -1, -1}, {3, -1, 0, 0, -1},
    {0, 1, 0, 0, 0},  {1, 2, 1, -1, 0},  {2, 3, 0, 0, -1},   {3, 0, 1, 0, 0},
};

// The coordinates a hit code moves: per point, whether x and y move.
struct Moves {
  bool x[4] = {};
  bool y[4] = {};
  int own[2] = {-1, -1};  // the handle's own points, which the minimum size guards
};

// TrackLoop uses x and y to decide what follows the mouse, and AdjustPoints uses the same table to
// decide what to clamp. Moving the whole shape leaves own at -1, since its size can't change.
Moves MovesFor(int hit, UINT options) {
  Moves m;
  bool rect = (options & QT_RECTMODE) != 0;
  if (hit == QT_HITMIDDLE) {
    for (int i = 0; i < 4; ++i) m.x[i] = m.y[i] = true;
    return m;
  }
  if (hit >= 0 && hit < 4) {
    m.x[hit] = m.y[hit] = true;
    m.own[0] = hit;
    // Dragging corner 1 in rectangle mode also moves the x of point 2 and the y of point 0, which
    // keeps the sides upright.
    if (rect) {
      // The vertical neighbour shares x, the horizontal one y.
      static const int vertical[4] = {3, 2, 1, 0};
      static const int horizontal[4] = {1, 0, 3, 2};
      m.x[vertical[hit]] = true;
      m.y[horizontal[hit]] = true;
    }
    return m;
  }
  if (hit >= 4 && hit < 8) {
    const HandleInfo& h = kHandles[hit];
    m.own[0] = h.point;
    m.own[1] = h.partner;
    for (int p : {h.point, h.partner}) {
      if (!rect) {
        m.x[p] = m.y[p] = true;
      } else if (hit == 4 || hit == 6) {
        m.y[p] = true;  // top and bottom move across the side only
      } else {
        m.x[p] = true;
      }
    }
  }
  return m;
}

// The setting is read once and cached, so a changed value takes effect only after the program
// restarts.
int ReadHandleSize() {
  static const int size = ReadProgramIniInt("windows", "oleinplaceborderwidth", 4);
  return size;
}

}  // namespace

// CColoredTracker::AdjustRect fetches its ratio fit through this too, so replacing the services
// affects both trackers.
QuadrangleTrackerServices GetQuadrangleTrackerServices() { return QuadrangleTrackerServicesSlot().Get(); }

ServiceSlot<QuadrangleTrackerServices>& QuadrangleTrackerServiceSlot() { return QuadrangleTrackerServicesSlot(); }

QuadrangleTrackerServices SetQuadrangleTrackerServices(const QuadrangleTrackerServices& services) {
  return QuadrangleTrackerServicesSlot().Exchange(services);
}

// ---------------------------------------------------------------- quadrangle

void CQuadrangle::FromRect(const RECT& r) { FromInts(r.left, r.top, r.right, r.top, r.right, r.bottom, r.left, r.bottom); }

// FromRect fixes the point order: 0 top left, 1 top right, 2 bottom right, 3 bottom left. The
// handle table and the neighbour tables depend on it.
void CQuadrangle::FromInts(int32_t ax0, int32_t ay0, int32_t ax1, int32_t ay1, int32_t ax2, int32_t ay2, int32_t ax3,
                           int32_t ay3) {
  x0 = ax0, y0 = ay0, x1 = ax1, y1 = ay1, x2 = ax2, y2 = ay2, x3 = ax3, y3 = ay3;
}

void CQuadrangle::FromPoints(const POINT* p) {
  FromInts(p[0].x, p[0].y, p[1].x, p[1].y, p[2].x, p[2].y, p[3].x, p[3].y);
}

// Looks at all four points, so the result is ordered even when the shape is slanted or turned
// inside out.
RECT CQuadrangle::BoundingRect() const {
  return RECT{std::min({x0, x1, x2, x3}), std::min({y0, y1, y2, y3}), std::max({x0, x1, x2, x3}),
              std::max({y0, y1, y2, y3})};
}

void CQuadrangle::Offset(int dx, int dy) {
  x0 += dx, x1 += dx, x2 += dx, x3 += dx;
  y0 += dy, y1 += dy, y2 += dy, y3 += dy;
}

// Takes an x and y amount per point, in point order. The signs move each corner of an upright
// shape inwards for positive amounts; Grow with the same array undoes it exactly.
void CQuadrangle::Shrink(const int32_t a[8]) {
  x0 += a[0], y0 += a[1], x1 -= a[2], y1 += a[3], x2 -= a[4], y2 -= a[5], x3 += a[6], y3 -= a[7];
}

void CQuadrangle::Grow(const int32_t a[8]) {
  x0 -= a[0], y0 -= a[1], x1 += a[2], y1 -= a[3], x2 += a[4], y2 += a[5], x3 -= a[6], y3 += a[7];
}

bool CQuadrangle::operator==(const CQuadrangle& o) const {
  return x0 == o.x0 && y0 == o.y0 && x1 == o.x1 && y1 == o.y1 && x2 == o.x2 && y2 == o.y2 && x3 == o.x3 && y3 == o.y3;
}

// A closed outline writes five points, so the caller's array must have room for the repeated first
// one.
void CQuadrangle::ToPoints(POINT* p, bool closed) const {
  for (int i = 0; i < 4; ++i) p[i] = Point(i);
  if (closed) p[4] = p[0];
}

POINT CQuadrangle::Point(int i) const {
  switch (i) {
    case 0: return POINT{x0, y0};
    case 1: return POINT{x1, y1};
    case 2: return POINT{x2, y2};
    default: return POINT{x3, y3};
  }
}

void CQuadrangle::SetPoint(int i, POINT p) {
  switch (i) {
    case 0: x0 = p.x, y0 = p.y; break;
    case 1: x1 = p.x, y1 = p.y; break;
    case 2: x2 = p.x, y2 = p.y; break;
    default: x3 = p.x, y3 = p.y; break;
  }
}

// ---------------------------------------------------------------- window

LRESULT CTrackerWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_ERASEBKGND:
      // All drawing happens while the background is erased; returning TRUE tells Windows that no
      // further erasing is needed.
      if (m_pTracker) m_pTracker->PaintTracker(reinterpret_cast<HDC>(wParam));
      return TRUE;
    // BeginPaint sends WM_ERASEBKGND when an erase is pending, as it is after Draw, and that
    // paints the tracker. The pair also validates the window, without which WM_PAINT would keep
    // coming.
    case WM_PAINT: {
      PAINTSTRUCT ps;
      ::BeginPaint(GetSafeHwnd(), &ps);
      ::EndPaint(GetSafeHwnd(), &ps);
      return 0;
    }
    case WM_SETCURSOR:
      if (m_pTarget && m_pTarget->GetSafeHwnd())
        return ::SendMessage(m_pTarget->GetSafeHwnd(), WM_SETCURSOR, wParam, lParam);
      break;
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
      if (m_pTarget && m_pTarget->GetSafeHwnd()) {
        // The casts to short keep the sign of coordinates left of or above the window. The target
        // must get the point in its own client coordinates.
        POINT p{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
        ::MapWindowPoints(GetSafeHwnd(), m_pTarget->GetSafeHwnd(), &p, 1);
        return ::SendMessage(m_pTarget->GetSafeHwnd(), message, wParam, MAKELPARAM(p.x, p.y));
      }
      break;
    case WM_WINDOWPOSCHANGED: {
      // Something put another window above: the tracker goes back on top.
      const WINDOWPOS* pos = reinterpret_cast<const WINDOWPOS*>(lParam);
      // HWND_TOP is null, so a placement at the top fails this test and the call below doesn't set
      // itself off again.
      if (pos && !(pos->flags & SWP_NOZORDER) && pos->hwndInsertAfter && pos->hwndInsertAfter != HWND_TOP)
        ::SetWindowPos(GetSafeHwnd(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
      break;
    }
    default:
      break;
  }
  return CWnd::WindowProc(message, wParam, lParam);
}

// ---------------------------------------------------------------- tracker

CQuadrangleTracker::CQuadrangleTracker(CWnd* owner) : m_pOwner(owner) {
  m_nHandleSize = ReadHandleSize();
  // The platform tracker's cursors: handles 0 and 2, 1 and 3, 4 and 6, 5
  // and 7, the inside, moving.
  static const int ids[10] = {30983, 30984, 30983, 30984, 30985, 30986, 30985, 30986, 30987, 30988};
  for (int i = 0; i < 10; ++i) m_Cursors[i] = ::LoadCursor(nullptr, MAKEINTRESOURCE(ids[i]));
}

CQuadrangleTracker::~CQuadrangleTracker() {
  if (m_pWnd) {
    // The window handle goes first, while the object that serves its messages still exists.
    if (m_pWnd->GetSafeHwnd()) m_pWnd->DestroyWindow();
    delete m_pWnd;
  }
}

int CQuadrangleTracker::GetHandleSize() const { return m_nHandleSize; }

// Bit n stands for handle n. Corners are always offered outside rubber-band mode, while 0x50
// (handles 4 and 6) needs width and 0xA0 (5 and 7) needs height. With size 4, a width of 17 leaves
// 17 - 12 = 5 and shows the top and bottom handles; 16 hides them. Hit testing, painting and the
// window region all use this mask, so they agree.
UINT CQuadrangleTracker::GetHandleMask() const {
  if (m_bRubberBand) return 0;
  RECT b = m_Points.BoundingRect();
  int s = GetHandleSize();
  UINT mask = 0x0F;
  if ((b.right - b.left) - 3 * s >= 5) mask |= 0x50;
  if ((b.bottom - b.top) - 3 * s >= 5) mask |= 0xA0;
  return mask;
}

RECT CQuadrangleTracker::GetHandleRect(int handle) const {
  const HandleInfo& h = kHandles[handle & 7];
  int s = GetHandleSize();
  POINT p = m_Points.Point(h.point);
  int x = p.x + h.dx * s, y = p.y + h.dy * s;
  if (h.partner >= 0) {
    POINT q = m_Points.Point(h.partner);
    // Subtracting the size along the side centres the square on it. From (10, 10) to (110, 10)
    // with size 4, handle 4 starts at x = 10 + 96 / 2 = 58 and ends at 62, around the middle at
    // 60.
    if (h.axis == 0) {
      x += (q.x - p.x - s) / 2;
      y += (q.y - p.y) / 2;
    } else {
      x += (q.x - p.x) / 2;
      y += (q.y - p.y - s) / 2;
    }
  }
  return RECT{x, y, x + s, y + s};
}

// Returns the handle number, QT_HITMIDDLE for the inside, or -1 for a miss. Handles are tried
// before the inside because they overlap it, and corners before sides because of their lower
// numbers.
int CQuadrangleTracker::HitTest(int x, int y) const {
  UINT mask = GetHandleMask();
  RECT bounds = m_Points.BoundingRect();
  for (int i = 0; i < 8; ++i)
    if (mask & (1u << i)) {
      RECT r = GetHandleRect(i);
      // Handles of a slanted or inverted shape can stick out of its bounds, so they are added
      // before the quick rejection.
      UnionRect(&bounds, &bounds, &r);
    }
  POINT pt{x, y};
  if (!PtInRect(&bounds, pt)) return -1;
  for (int i = 0; i < 8; ++i) {
    if (!(mask & (1u << i))) continue;
    RECT r = GetHandleRect(i);
    if (PtInRect(&r, pt)) return i;
  }
  POINT outline[5];
  m_Points.ToPoints(outline, true);
  HRGN inside = CreatePolygonRgn(outline, 5, ALTERNATE);
  bool in = PtInRegion(inside, x, y) != FALSE;
  DeleteObject(inside);
  return in ? QT_HITMIDDLE : -1;
}

void CQuadrangleTracker::SetColors(COLORREF handle, COLORREF outline) {
  m_crHandle = handle;
  m_crOutline = outline;
}

void CQuadrangleTracker::GetColors(COLORREF* handle, COLORREF* outline) const {
  if (handle) *handle = m_crHandle;
  if (outline) *outline = m_crOutline;
}

void CQuadrangleTracker::SetCursor(HCURSOR cursor, int hit) {
  if (hit >= 0 && hit <= 8) m_Cursors[hit] = cursor;
}

HCURSOR CQuadrangleTracker::GetCursor(int hit) const { return hit >= 0 && hit <= 8 ? m_Cursors[hit] : nullptr; }

// Keeps the present window while the parent stays the same and rebuilds it for another one.
// Without a live parent it returns with m_pWnd possibly still null, which is why callers test it
// before use.
void CQuadrangleTracker::EnsureWindow(CWnd* target) {
  CWnd* parent = target ? target : m_pOwner;
  if (!parent || !parent->GetSafeHwnd()) return;
  if (m_pWnd && m_pWnd->GetSafeHwnd() && m_pTarget == parent) return;
  if (m_pWnd) {
    if (m_pWnd->GetSafeHwnd()) m_pWnd->DestroyWindow();
    delete m_pWnd;
  }
  m_pTarget = parent;
  m_pWnd = new CTrackerWnd(this, parent);
  RECT client;
  ::GetClientRect(parent->GetSafeHwnd(), &client);
  // Placed at the parent's client origin, the child shares its coordinates, so m_Points serves for
  // the region and the painting without conversion. It is created hidden, and callers show it.
  m_pWnd->CreateEx(WS_EX_TRANSPARENT, AfxRegisterWndClass(0), "", WS_CHILD | WS_CLIPSIBLINGS, client.left, client.top,
                   client.right - client.left, client.bottom - client.top, parent->GetSafeHwnd(), nullptr);
  ::SetWindowPos(m_pWnd->GetSafeHwnd(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void CQuadrangleTracker::SetPoints(const CQuadrangle& points, BOOL show) {
  m_Points = points;
  EnsureWindow(m_pTarget);
  if (m_pWnd && m_pWnd->GetSafeHwnd()) ::ShowWindow(m_pWnd->GetSafeHwnd(), show ? SW_SHOWNA : SW_HIDE);
  Draw();
}

void CQuadrangleTracker::SetVisible(BOOL visible) {
  m_bVisible = visible;
  if (m_pWnd && m_pWnd->GetSafeHwnd()) ::ShowWindow(m_pWnd->GetSafeHwnd(), visible ? SW_SHOWNA : SW_HIDE);
}

// The caller owns the returned region. Draw hands it on to the window, which then frees it.
HRGN CQuadrangleTracker::MakeRegion() const {
  HRGN region = CreateRectRgn(0, 0, 0, 0);
  // Each side as a band two pixels wide, grown by one pixel at P0's left and
  // top, P1's top and P3's left.
  POINT p[5];
  m_Points.ToPoints(p, true);
  for (int i = 0; i < 4; ++i) {
    POINT a = p[i], b = p[i + 1];
    POINT band[4] = {{a.x - 1, a.y - 1}, {b.x - 1, b.y - 1}, {b.x + 1, b.y + 1}, {a.x + 1, a.y + 1}};
    // The band is widened across the side's longer direction. A level side shifted along x instead
    // would enclose no area and vanish from the region.
    if (std::abs(b.x - a.x) > std::abs(b.y - a.y)) {
      band[0] = {a.x, a.y - 1}, band[1] = {b.x, b.y - 1}, band[2] = {b.x, b.y + 1}, band[3] = {a.x, a.y + 1};
    } else {
      band[0] = {a.x - 1, a.y}, band[1] = {b.x - 1, b.y}, band[2] = {b.x + 1, b.y}, band[3] = {a.x + 1, a.y};
    }
    HRGN side = CreatePolygonRgn(band, 4, ALTERNATE);
    CombineRgn(region, region, side, RGN_OR);
    DeleteObject(side);
  }
  UINT mask = GetHandleMask();
  for (int i = 0; i < 8; ++i) {
    if (!(mask & (1u << i))) continue;
    RECT r = GetHandleRect(i);
    HRGN square = CreateRectRgn(r.left, r.top, r.right, r.bottom);
    CombineRgn(region, region, square, RGN_OR);
    DeleteObject(square);
  }
  return region;
}

// The region is set before the repaint so that painting is clipped to the new shape. The target is
// invalidated as well, because pixels the old shape covered are its to restore; its WM_PAINT
// arrives later through the message queue.
void CQuadrangleTracker::Draw() {
  if (!m_pWnd || !m_pWnd->GetSafeHwnd()) return;
  HWND wnd = m_pWnd->GetSafeHwnd();
  ::SetWindowRgn(wnd, MakeRegion(), FALSE);  // the window owns the region now
  ::InvalidateRect(wnd, nullptr, TRUE);
  if (m_pTarget && m_pTarget->GetSafeHwnd()) ::InvalidateRect(m_pTarget->GetSafeHwnd(), nullptr, FALSE);
  ::UpdateWindow(wnd);
  m_LastDrawn = m_Points;
  m_bErase = false;
}

void CQuadrangleTracker::PaintTracker(HDC dc) {
  POINT outline[5];
  m_Points.ToPoints(outline, true);
  HPEN pen = CreatePen(PS_DOT, 1, RGB(0, 0, 0));
  HGDIOBJ oldPen = SelectObject(dc, pen);
  int oldRop = SetROP2(dc, R2_COPYPEN);
  Polyline(dc, outline, 5);
  // The pen has to be out of the device context before it can be deleted.
  SetROP2(dc, oldRop);
  SelectObject(dc, oldPen);
  DeleteObject(pen);
  HBRUSH brush = CreateSolidBrush(m_crHandle);
  UINT mask = GetHandleMask();
  for (int i = 0; i < 8; ++i)
    if (mask & (1u << i)) {
      RECT r = GetHandleRect(i);
      FillRect(dc, &r, brush);
    }
  DeleteObject(brush);
}

// TrackLoop calls this when the points have changed, with m_Points already holding the new shape
// and m_bFinalMove telling whether the button was released.
void CQuadrangleTracker::OnChangedPoints(const CQuadrangle& /*old*/) {}

// Corrects a proposed shape in three steps whose order matters: minimum size on the dragged
// points, then the neighbours that must line up with them, then the aspect ratio.
void CQuadrangleTracker::AdjustPoints(int hit, CQuadrangle* q, UINT options) {
  if (hit == QT_HITMIDDLE || hit < 0 || hit > 7) return;
  Moves m = MovesFor(hit, options);
  bool invert = m_bAllowInvert;
  // Keeps `moved` at least `min` from `other`, towards the inside (moved
  // should lie below `other` when `before`), or on its own side when
  // inverting is allowed.
  auto keep = [invert](int32_t& moved, int32_t other, int32_t min, bool before) {
    // With `other` at 100 and `min` 10, a `moved` of 95 that belongs before it becomes 90. When
    // inverting is allowed, 95 still gives 90 but 105 gives 110, so the point jumps over the gap
    // to the side the mouse is on.
    if (invert) {
      if (std::abs(moved - other) >= min) return;
      moved = moved >= other ? other + min : other - min;
    } else if (before) {
      moved = std::min(moved, other - min);
    } else {
      moved = std::max(moved, other + min);
    }
  };
  for (int p : m.own) {
    if (p < 0) continue;
    switch (p) {
      case 0:
        if (m.x[0]) keep(q->x0, q->x1, m_nMinWidth, true);
        if (m.y[0]) keep(q->y0, q->y3, m_nMinHeight, true);
        break;
      case 1:
        if (m.x[1]) keep(q->x1, q->x0, m_nMinWidth, false);
        if (m.y[1]) keep(q->y1, q->y2, m_nMinHeight, true);
        break;
      case 2:
        if (m.x[2]) keep(q->x2, q->x3, m_nMinWidth, false);
        if (m.y[2]) keep(q->y2, q->y1, m_nMinHeight, false);
        break;
      default:
        if (m.x[3]) keep(q->x3, q->x2, m_nMinWidth, true);
        if (m.y[3]) keep(q->y3, q->y0, m_nMinHeight, false);
        break;
    }
  }
  // Neighbours that a rectangle-mode corner drags follow it.
  if (options & QT_RECTMODE) {
    static const int vertical[4] = {3, 2, 1, 0};
    static const int horizontal[4] = {1, 0, 3, 2};
    if (hit < 4) {
      // The neighbours were set from the raw mouse position, so they must copy the corner after it
      // was clamped. Side handles skip this because both of their points went through the clamp.
      POINT own = q->Point(hit);
      POINT v = q->Point(vertical[hit]), h = q->Point(horizontal[hit]);
      v.x = own.x;
      h.y = own.y;
      q->SetPoint(vertical[hit], v);
      q->SetPoint(horizontal[hit], h);
    }
  }
  // A ratio outside 0.1 to 10 switches the fit off, and a shape that isn't a rectangle is left
  // alone since the fit works on a bounding rectangle.
  if (m_dAspect > 0.1 && m_dAspect < 10.0 && q->IsRectangle()) {
    const QuadrangleTrackerServices& s = QuadrangleTrackerServicesSlot().Get();
    if (s.fitRectToAspectRatio) q->FromRect(s.fitRectToAspectRatio(q->BoundingRect(), m_dAspect));
  }
}

// Expects x and y in the target's client coordinates. FALSE means a miss, a cancelled drag, or an
// end shape equal to the starting one.
BOOL CQuadrangleTracker::Track(CWnd* target, int x, int y, UINT options, QuadrangleCheckFunc check, void* data) {
  int hit = HitTest(x, y);
  if (hit < 0) return FALSE;
  m_bAllowInvert = (options & QT_ALLOWINVERT) != 0;
  return TrackLoop(target, hit, x, y, options, check, data);
}

BOOL CQuadrangleTracker::TrackRubberBand(CWnd* target, int x, int y, BOOL allowInvert, QuadrangleCheckFunc check,
                                         void* data) {
  if (m_pWnd && m_pWnd->GetSafeHwnd()) ::ShowWindow(m_pWnd->GetSafeHwnd(), SW_HIDE);
  CQuadrangle saved = m_Points;
  // All four points start at the press and corner 2 is dragged in rectangle mode. From (50, 40) to
  // (90, 70), point 1 becomes (90, 40) and point 3 (50, 70), if the minimum size, the ratio and
  // `check` leave it so.
  m_Points.FromInts(x, y, x, y, x, y, x, y);
  // Turns off the handles until the loop has ended, since GetHandleMask then returns 0.
  m_bRubberBand = true;
  m_bAllowInvert = allowInvert != FALSE;
  EnsureWindow(target);
  if (m_pWnd && m_pWnd->GetSafeHwnd()) ::ShowWindow(m_pWnd->GetSafeHwnd(), SW_SHOWNA);
  BOOL changed = TrackLoop(target, 2, x, y, QT_RECTMODE | (allowInvert ? QT_ALLOWINVERT : 0), check, data);
  m_bRubberBand = false;
  if (m_pWnd && m_pWnd->GetSafeHwnd()) ::ShowWindow(m_pWnd->GetSafeHwnd(), SW_HIDE);
  // TrackLoop restores only the collapsed start shape, so the shape from before the call has to be
  // put back here.
  if (!changed) m_Points = saved;
  return changed;
}

BOOL CQuadrangleTracker::TrackLoop(CWnd* target, int hit, int x, int y, UINT options, QuadrangleCheckFunc check,
                                   void* data) {
  // Refuses to start while a window already holds the capture, since the loop relies on owning it
  // from start to end.
  if (!target || !target->GetSafeHwnd() || ::GetCapture()) return FALSE;
  HWND h = target->GetSafeHwnd();
  EnsureWindow(target);
  ::SetCapture(h);
  ::UpdateWindow(h);
  const CQuadrangle saved = m_Points;
  Moves moves = MovesFor(hit, options);
  // Offsets between the press and every coordinate that moves.
  int dx[4], dy[4];
  for (int i = 0; i < 4; ++i) {
    POINT p = m_Points.Point(i);
    // Keeping the grab offset stops a point from jumping to the mouse. Pressed at x = 102 on a
    // point at 100, the offset is 2, and a mouse at 110 puts the point at 108.
    dx[i] = x - p.x;
    dy[i] = y - p.y;
  }
  bool moved = false, first = true, mouseMoved = false;
  m_bFinalMove = false;
  MSG msg;
  while (::GetCapture() == h) {
    // GetMessage returns 0 for WM_QUIT, which is posted again so that the program's outer loop
    // sees it too.
    if (!::GetMessage(&msg, nullptr, 0, 0)) {
      ::PostQuitMessage(static_cast<int>(msg.wParam));
      break;
    }
    // Messages sent from elsewhere can run inside GetMessage and take the capture, so it is
    // checked again before the message is used.
    if (::GetCapture() != h) break;
    bool cancel = (msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE) || msg.message == WM_RBUTTONDOWN;
    if (cancel) {
      if (moved) {
        m_bErase = true;
        m_Points = saved;
        Draw();
      }
      m_Points = saved;
      moved = false;
      break;
    }
    // Everything else, such as the target's WM_PAINT, is dispatched so that windows keep updating
    // during the drag. Mouse moves and the release stay here.
    if (msg.message != WM_MOUSEMOVE && msg.message != WM_LBUTTONUP) {
      ::DispatchMessage(&msg);
      continue;
    }
    POINT mouse{static_cast<short>(LOWORD(msg.lParam)), static_cast<short>(HIWORD(msg.lParam))};
    if (msg.hwnd != h) ::MapWindowPoints(msg.hwnd, h, &mouse, 1);
    // A release where the press was, with no move between, is a click.
    if (mouse.x != x || mouse.y != y) mouseMoved = true;
    if (msg.message == WM_LBUTTONUP && !mouseMoved) break;
    if (!mouseMoved) continue;
    // Moving coordinates are computed afresh from the mouse, not added to the last step, so a
    // clamped point picks up the mouse again when it returns.
    CQuadrangle next = m_Points;
    for (int i = 0; i < 4; ++i) {
      POINT p = next.Point(i);
      if (moves.x[i]) p.x = mouse.x - dx[i];
      if (moves.y[i]) p.y = mouse.y - dy[i];
      next.SetPoint(i, p);
    }
    // A nonzero result from `check` means it has settled `next` itself, and the minimum size and
    // ratio are then skipped. Its last argument is TRUE only for the first real move.
    if (!(check && check(hit, &m_Points, &next, data, first ? TRUE : FALSE))) AdjustPoints(hit, &next, options);
    first = false;
    // Set before OnChangedPoints so that the hook can tell the last change from those during the
    // drag.
    if (msg.message == WM_LBUTTONUP) m_bFinalMove = true;
    if (next != m_Points) {
      CQuadrangle old = m_Points;
      m_Points = next;
      OnChangedPoints(old);
      moved = true;
    }
    if (msg.message == WM_LBUTTONUP) break;
    Draw();
  }
  // The capture may have gone to another window, and that one must keep it. A shape already moved
  // by then stays as it is; only a cancel brings the old one back.
  if (::GetCapture() == h) ::ReleaseCapture();
  // A click without a move leaves the shape as it was.
  if (!moved) m_Points = saved;
  Draw();
  // Compares shapes instead of returning `moved`, so a drag that ends exactly where it began
  // reports no change.
  return m_Points != saved;
}
