/*
 * Fits a dragged rectangle to an aspect ratio and paints the tracker straight into the pixels of a
 * 24-bit picture. MapToPicture carries both the frame and the handles from the reference area to
 * picture size, so the reference rectangle has to be set before drawing for them to be scaled. The
 * ratio fit itself is borrowed from the service slot that CQuadrangleTracker.cpp keeps.
 */
#include "gui/legacy/tracker/CColoredTracker.h"

#include "gui/legacy/tracker/CQuadrangleTracker.h"
#include "video/bitmaps/LpbiDraw.h"
#include "video/bitmaps/LpbiLayout.h"

#include <algorithm>

void CColoredTracker::AdjustRect(int nHandle, LPRECT lpRect) {
  CRectTracker::AdjustRect(nHandle, lpRect);
  if (!(m_dAspectRatio > 0.1 && m_dAspectRatio < 10.0)) return;
  const QuadrangleTrackerServices fit = GetQuadrangleTrackerServices();
  if (!fit.fitRectToAspectRatio) return;
  // The ratio holds for what the user sees: the rectangle with its handles.
  CRect bounds;
  // GetTrueRect measures m_rect, so the candidate is swapped in for that call and the member is
  // put back before anything else reads it.
  const CRect kept = m_rect;
  m_rect = *lpRect;
  GetTrueRect(&bounds);
  m_rect = kept;
  CRect upright = *lpRect;
  upright.NormalizeRect();
  const int insetLeft = upright.left - bounds.left, insetTop = upright.top - bounds.top;
  const int insetRight = bounds.right - upright.right, insetBottom = bounds.bottom - upright.bottom;
  CRect fitted = fit.fitRectToAspectRatio(bounds, m_dAspectRatio);
  // Taking off the same handle margins that were measured above turns the fitted outer bounds back
  // into a plain tracker rectangle.
  fitted.DeflateRect(insetLeft, insetTop, insetRight, insetBottom);
  *lpRect = fitted;
}

void CColoredTracker::MapToPicture(RECT* destination, const RECT& source, const BITMAPINFOHEADER* picture) const {
  const int refWidth = m_rectReference.Width(), refHeight = m_rectReference.Height();
  if (!picture || refWidth <= 0 || refHeight <= 0) {
    *destination = source;
    return;
  }
  // The 64-bit width and height keep the products below from overflowing. With a reference 400
  // wide and a picture 1600 wide, x = 50 becomes 50 * 1600 / 400 = 200.
  const int64_t width = picture->biWidth, height = static_cast<int64_t>(LpbiAbsHeight(picture->biHeight));
  destination->left = static_cast<LONG>(source.left * width / refWidth);
  destination->right = static_cast<LONG>(source.right * width / refWidth);
  destination->top = static_cast<LONG>(source.top * height / refHeight);
  destination->bottom = static_cast<LONG>(source.bottom * height / refHeight);
}

void CColoredTracker::DrawIntoPicture(BITMAPINFOHEADER* picture) {
  if (!picture || picture->biBitCount != 24 || picture->biCompression != BI_RGB || picture->biWidth <= 0) return;
  CRect upright = m_rect;
  upright.NormalizeRect();
  RECT frame;
  MapToPicture(&frame, upright, picture);
  const COLORREF dashes[2] = {RGB(0, 0, 0), RGB(255, 255, 255)};
  // A 1920-pixel picture gets dashes of 19; below 400 pixels the floor of 3 applies.
  const int dash = std::max<int>(3, picture->biWidth / 100);
  DrawDashedFrameLpbi24(picture, frame.left, frame.top, frame.right - 1, frame.bottom - 1, dash, 2, dashes);
  if (!(m_nStyle & (resizeInside | resizeOutside))) return;
  const UINT mask = GetHandleMask();
  for (int i = 0; i < 8; ++i) {
    if (!(mask & (1u << i))) continue;
    CRect handle;
    GetHandleRect(i, &handle);
    RECT mapped;
    MapToPicture(&mapped, handle, picture);
    // The fill counts its right and bottom edges in.
    mapped.right -= 1;
    mapped.bottom -= 1;
    if (mapped.right >= mapped.left && mapped.bottom >= mapped.top) FillRectLpbi24(picture, mapped, m_crColor);
  }
}
