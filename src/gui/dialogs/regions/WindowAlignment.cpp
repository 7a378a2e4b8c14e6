/*
 * Moves and sizes windows so that their edges, shares or centres match another window or a
 * parent's client area. The callers' checks come first, then the rectangles are worked out in
 * screen coordinates, and one shared step turns the result into parent coordinates and sets the
 * position. AlignWindowTo takes plain edge masks; the rule functions go through
 * ComputeAlignedRect, which takes percentages or edge anchors and then centres. No state is kept
 * between calls.
 */
#include "gui/dialogs/regions/WindowAlignment.h"

#include "platform/ui/User.h"

namespace windowalignment_impl {

// Screen rectangle → the coordinates SetWindowPos takes for this window.
RECT ToParentCoordinates(HWND window, RECT r) {
  // SetWindowPos takes screen coordinates for a window without WS_CHILD, so its rectangle passes
  // unchanged.
  if ((::GetWindowLong(window, GWL_STYLE) & WS_CHILD) == 0) return r;
  HWND parent = ::GetParent(window);
  POINT pts[2] = {{r.left, r.top}, {r.right, r.bottom}};
  ::MapWindowPoints(nullptr, parent, pts, 2);
  return RECT{pts[0].x, pts[0].y, pts[1].x, pts[1].y};
}

void Apply(HWND window, const RECT& screen, bool sized, UINT extraSwpFlags) {
  RECT r = ToParentCoordinates(window, screen);
  // With SWP_NOSIZE the width and height handed over are ignored and only the position changes.
  UINT flags = SWP_NOACTIVATE | SWP_NOZORDER | extraSwpFlags | (sized ? 0u : SWP_NOSIZE);
  ::SetWindowPos(window, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top, flags);
}

void AlignByRule(HWND window, HWND invalidateIn, const RECT& reference, const UINT anchors[4], UINT flags,
                 const int values[4], UINT extraSwpFlags, const POINT* offset) {
  RECT before{};
  ::GetWindowRect(window, &before);
  // The old place is kept in before, since the parent has to repaint it after the window has moved
  // away.
  RECT r = before;
  ComputeAlignedRect(&r, reference, anchors, flags, values, offset);
  bool percent = (anchors[0] & JXGUI_PERCENT_WIDTH) || (anchors[2] & JXGUI_PERCENT_WIDTH) ||
                 (anchors[1] & JXGUI_PERCENT_HEIGHT) || (anchors[3] & JXGUI_PERCENT_HEIGHT);
  // Percentages set edges one by one and can change the size without a size flag, so they count as
  // sizing too.
  bool sized = percent || (flags & (JXGUI_SIZEX | JXGUI_SIZEY)) != 0;
  Apply(window, r, sized, extraSwpFlags);
  if (flags & JXGUI_INVALIDATE) {
    HWND parent = ::GetParent(window);
    // A window without a parent has its old place repainted in the window the caller named.
    HWND target = parent != nullptr ? parent : invalidateIn;
    if (target != nullptr) {
      POINT pts[2] = {{before.left, before.top}, {before.right, before.bottom}};
      ::MapWindowPoints(nullptr, target, pts, 2);
      RECT left{pts[0].x, pts[0].y, pts[1].x, pts[1].y};
      ::InvalidateRect(target, &left, TRUE);
    }
    ::InvalidateRect(window, nullptr, TRUE);
  }
}

}  // namespace windowalignment_impl

int PercentOf(int value, int percent) {
  // The product is taken in 64 bits, so large values do not overflow before the division. Division
  // cuts towards zero and the remainder keeps the sign: 5 at 50 gives 250, so 2 with 50 left,
  // rounded to 3; -5 gives -3.
  long long p = static_cast<long long>(value) * percent;
  long long q = p / 100, r = p % 100;
  if (r * 2 >= 100) ++q;
  if (r * 2 <= -100) --q;
  return static_cast<int>(q);
}

void SetEdge(LONG* edge, LONG referenceValue, LONG* partnerEdge, bool resize, int value) {
  // The partner moves first, while the old edge is still there to measure from. With edge 10,
  // partner 50, reference 100 and value 5, the edge goes to 95 and the partner to 50 + 85 = 135,
  // so the width stays 40. A positive value shifts left or up.
  if (!resize) *partnerEdge += referenceValue - value - *edge;
  *edge = referenceValue - value;
}

void AlignEdge(UINT code, LONG* edge, const RECT& reference, LONG* partnerEdge, UINT flags, int value) {
  // The code is compared as a whole: zero or a combination of bits leaves the edge alone. An edge
  // may be tied to either side of the reference, so a left edge can follow its right side.
  switch (code) {
    case JXGUI_LEFT: SetEdge(edge, reference.left, partnerEdge, (flags & JXGUI_SIZEX) != 0, value); break;
    case JXGUI_RIGHT: SetEdge(edge, reference.right, partnerEdge, (flags & JXGUI_SIZEX) != 0, value); break;
    case JXGUI_TOP: SetEdge(edge, reference.top, partnerEdge, (flags & JXGUI_SIZEY) != 0, value); break;
    case JXGUI_BOTTOM: SetEdge(edge, reference.bottom, partnerEdge, (flags & JXGUI_SIZEY) != 0, value); break;
    default: break;
  }
}

void CenterRectOn(RECT* rect, const RECT& reference, UINT flags, const POINT* offset) {
  if ((flags & (JXGUI_CENTERX | JXGUI_CENTERY)) == 0) return;
  int dx = (reference.left + reference.right) / 2 - (rect->left + rect->right) / 2;
  int dy = (reference.top + reference.bottom) / 2 - (rect->top + rect->bottom) / 2;
  // The offset counts only together with centring, and only on the axes that are centred.
  if (offset) {
    dx += offset->x;
    dy += offset->y;
  }
  if (flags & JXGUI_CENTERX) {
    rect->left += dx;
    rect->right += dx;
  }
  if (flags & JXGUI_CENTERY) {
    rect->top += dy;
    rect->bottom += dy;
  }
}

// A single percentage anchor switches the whole rule to percentages: edges with plain anchors then
// stay where they are, and the size flags have no part in the rectangle.
void ComputeAlignedRect(RECT* rect, const RECT& reference, const UINT anchors[4], UINT flags, const int values[4],
                        const POINT* offset) {
  const int W = reference.right - reference.left, H = reference.bottom - reference.top;
  bool percent = false;
  if (anchors[0] & JXGUI_PERCENT_WIDTH) {
    rect->left = reference.left + PercentOf(W, values[0]);
    percent = true;
  }
  if (anchors[2] & JXGUI_PERCENT_WIDTH) {
    // The right edge is also measured from the reference's left, so 100 puts it on the reference's
    // right edge.
    rect->right = reference.left + PercentOf(W, values[2]);
    percent = true;
  }
  if (anchors[1] & JXGUI_PERCENT_HEIGHT) {
    rect->top = reference.top + PercentOf(H, values[1]);
    percent = true;
  }
  if (anchors[3] & JXGUI_PERCENT_HEIGHT) {
    rect->bottom = reference.top + PercentOf(H, values[3]);
    percent = true;
  }
  if (!percent) {
    // The order matters when opposite edges are both anchored. For 10 to 30 on a reference of 0 to
    // 100, left gives 0 to 20 and right then shifts it to 80 to 100; with JXGUI_SIZEX the same
    // anchors stretch it to 0 to 100.
    AlignEdge(anchors[0], &rect->left, reference, &rect->right, flags, values[0]);
    AlignEdge(anchors[1], &rect->top, reference, &rect->bottom, flags, values[1]);
    AlignEdge(anchors[2], &rect->right, reference, &rect->left, flags, values[2]);
    AlignEdge(anchors[3], &rect->bottom, reference, &rect->top, flags, values[3]);
  }
  // Centring comes last because it needs the final size, and it overrides the position set above
  // on its axis.
  CenterRectOn(rect, reference, flags, offset);
}

void AlignWindowTo(HWND window, HWND reference, UINT referenceEdges, UINT windowEdges, bool resize,
                   const POINT* offset, UINT extraSwpFlags) {
  if (window == nullptr || reference == nullptr || !::IsWindow(window) || !::IsWindow(reference)) return;
  RECT w{}, r{};
  ::GetWindowRect(window, &w);
  ::GetWindowRect(reference, &r);
  const int dx = offset ? offset->x : 0, dy = offset ? offset->y : 0;
  // Without resizing, the opposite edge travels the same distance, so the size is kept.
  auto move = [&](LONG& edge, LONG& opposite, LONG target) {
    if (!resize) opposite += target - edge;
    edge = target;
  };
  if (windowEdges & 1) {
    // If the mask names both sides of the reference, the left one is taken, and the top one below.
    if (referenceEdges & 1) move(w.left, w.right, r.left + dx);
    else if (referenceEdges & 2) move(w.left, w.right, r.right + dx);
  }
  if (windowEdges & 2) {
    // The offset is subtracted for right and bottom edges, so a positive one moves them inwards,
    // as it does for left and top.
    if (referenceEdges & 1) move(w.right, w.left, r.left - dx);
    else if (referenceEdges & 2) move(w.right, w.left, r.right - dx);
  }
  if (windowEdges & 4) {
    if (referenceEdges & 4) move(w.top, w.bottom, r.top + dy);
    else if (referenceEdges & 8) move(w.top, w.bottom, r.bottom + dy);
  }
  if (windowEdges & 8) {
    if (referenceEdges & 4) move(w.bottom, w.top, r.top - dy);
    else if (referenceEdges & 8) move(w.bottom, w.top, r.bottom - dy);
  }
  windowalignment_impl::Apply(window, w, resize, extraSwpFlags);
  if (windowEdges & JXGUI_INVALIDATE) ::InvalidateRect(window, nullptr, TRUE);
  if (referenceEdges & JXGUI_INVALIDATE) ::InvalidateRect(reference, nullptr, TRUE);
}

void AlignWindowByRule(HWND window, HWND reference, const UINT anchors[4], UINT flags, const int values[4],
                       UINT extraSwpFlags, const POINT* offset) {
  if (window == nullptr || reference == nullptr || !::IsWindow(window) || !::IsWindow(reference)) return;
  RECT r{};
  ::GetWindowRect(reference, &r);
  // The parent of the reference serves as the window to repaint if the aligned window has no
  // parent.
  windowalignment_impl::AlignByRule(window, ::GetParent(reference), r, anchors, flags, values, extraSwpFlags,
                                    offset);
}

void AlignWindowInParent(HWND window, HWND parent, const UINT anchors[4], UINT flags, const int values[4],
                         UINT extraSwpFlags, const POINT* offset) {
  if (window == nullptr || parent == nullptr || !::IsWindow(window) || !::IsWindow(parent)) return;
  RECT r{};
  ::GetClientRect(parent, &r);
  // The client rectangle starts at 0, 0 in the parent, while the rule is worked out in screen
  // coordinates.
  POINT pts[2] = {{r.left, r.top}, {r.right, r.bottom}};
  ::MapWindowPoints(parent, nullptr, pts, 2);
  RECT screen{pts[0].x, pts[0].y, pts[1].x, pts[1].y};
  windowalignment_impl::AlignByRule(window, parent, screen, anchors, flags, values, extraSwpFlags, offset);
}

void AlignWindowInParentWnd(HWND window, HWND parent, const UINT anchors[4], UINT flags, const int values[4],
                            UINT extraSwpFlags, const POINT* offset) {
  AlignWindowInParent(window, parent, anchors, flags, values, extraSwpFlags, offset);
}
