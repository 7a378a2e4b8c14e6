// CRectTracker: a rectangle the user moves and resizes with the mouse over a
// window. It draws its border and eight square handles, hit-tests them, sets
// the resize cursors, and runs the modal tracking loop (Escape or the right
// button undo the drag) with a minimum size and, unless inverting is allowed,
// a rectangle that stays upright. Classes derive from it to constrain the
// rectangle (AdjustRect) or to hear each change (OnChangedRect).
#pragma once

#include "platform/mfc/Geometry.h"

class CDC;
class CWnd;

class CRectTracker {
 public:
  enum StyleFlags {
    solidLine = 1,
    dottedLine = 2,
    hatchedBorder = 4,
    resizeInside = 8,
    resizeOutside = 16,
    hatchInside = 32,
  };
  enum TrackerHit {
    hitNothing = -1,
    hitTopLeft = 0,
    hitTopRight = 1,
    hitBottomRight = 2,
    hitBottomLeft = 3,
    hitTop = 4,
    hitRight = 5,
    hitBottom = 6,
    hitLeft = 7,
    hitMiddle = 8,
  };

  CRectTracker();
  CRectTracker(LPCRECT lpSrcRect, UINT nStyle);
  virtual ~CRectTracker() = default;

  // The border, the hatching and the handles of the rectangle, as its style says.
  void Draw(CDC* pDC) const;
  // The rectangle with its outside handles and hatched border.
  void GetTrueRect(LPRECT lpTrueRect) const;
  // Over a handle or the inside: the resize or move cursor; FALSE elsewhere
  // (the window sets its own).
  BOOL SetCursor(CWnd* pWnd, UINT nHitTest) const;
  // The hit code of a point in the window's client coordinates.
  int HitTest(CPoint point) const;
  // The handle as seen on the upright rectangle (an inverted one swaps sides).
  int NormalizeHit(int nHandle) const;
  // The square of handle 0..7, in client coordinates.
  void GetHandleRect(int nHandle, CRect* pHandleRect) const;

  // Tracks the part under the point until the left button goes up; TRUE when
  // the rectangle changed. With inverting allowed a rectangle dragged past its
  // other side stays turned over (callers normalise it). Nothing happens while another window holds the
  // mouse capture.
  BOOL Track(CWnd* pWnd, CPoint point, BOOL bAllowInvert = FALSE, CWnd* pWndClipTo = nullptr);
  // Draws a new rectangle from the point; TRUE when it has an area. With
  // inverting allowed the rectangle keeps the direction it was drawn in.
  BOOL TrackRubberBand(CWnd* pWnd, CPoint point, BOOL bAllowInvert = TRUE);

  virtual void DrawTrackerRect(LPCRECT lpRect, CWnd* pWndClipTo, CDC* pDC, CWnd* pWnd);
  virtual void AdjustRect(int nHandle, LPRECT lpRect);
  virtual void OnChangedRect(const CRect& rectOld);
  virtual UINT GetHandleMask() const;
  virtual int GetHandleSize(LPCRECT lpRect = nullptr) const;

  CRect m_rect;
  CSize m_sizeMin;
  UINT m_nStyle = 0;
  int m_nHandleSize = 4;

 protected:
  BOOL TrackHandle(int nHandle, CWnd* pWnd, CPoint point, CWnd* pWndClipTo);

  BOOL m_bAllowInvert = FALSE;
  BOOL m_bErase = FALSE;
  BOOL m_bFinalErase = FALSE;
  BOOL m_bRubberBand = FALSE;
  CRect m_rectLast;
};
