// Painting of the colour frame: its styles in a fixed order, then the
// caption, clipped around the regions and inside the frame margins.
#include "gui/controls/frame/CJX_ColorFrame.h"

#include "platform/mfc/Dc.h"
#include "platform/ui/Controls.h"

namespace color_frame_draw_impl {

// Lines (start x offset, start y offset, end x offset, end y offset, colour);
// x offsets refer to x0 (values < 1000) or x1 (value - 2000), y offsets to
// y0 or y1 the same way.
constexpr int kRight = 2000;
// In a rectangle 0, 0, 100, 50 the first row runs from (0, 6) to (98, 6) and the ninth from (-2,
// 4) to (100, 4), partly outside it. The last number of a row indexes m_Colors. DrawFrame passes
// the row count by hand, so it has to change with the table.
constexpr int kModeless[12][5] = {
    {0, 6, kRight - 2, 6, 2},          {0, 6, 0, kRight - 2, 2},
    {0, kRight - 2, kRight - 2, kRight - 2, 2}, {kRight - 2, 6, kRight - 2, kRight - 1, 2},
    {-1, 5, kRight - 1, 5, 3},         {-1, 5, -1, kRight - 1, 3},
    {-1, kRight - 1, kRight - 1, kRight - 1, 1}, {kRight - 1, 5, kRight - 1, kRight, 1},
    {-2, 4, kRight, 4, 2},             {-2, 4, -2, kRight, 2},
    {-2, kRight, kRight, kRight, 0},   {kRight, 4, kRight, kRight + 1, 0},
};
// Two frames one pixel apart diagonally: the one in colour 3 sits one pixel right of and below the
// one in colour 4. Colour 4 comes later in the table and therefore wins where the two cross.
constexpr int kNormal[8][5] = {
    {1, 7, kRight - 1, 7, 3},          {1, 7, 1, kRight - 2, 3},
    {0, kRight - 1, kRight, kRight - 1, 3}, {kRight - 1, 7, kRight - 1, kRight - 1, 3},
    {0, 6, kRight - 2, 6, 4},          {0, 6, 0, kRight - 2, 4},
    {0, kRight - 2, kRight - 1, kRight - 2, 4}, {kRight - 2, 6, kRight - 2, kRight - 2, 4},
};

// A one-pixel 3-D rectangle: top and left in one colour, right and bottom in
// the other (the right and bottom lines own the corners they share), drawn
// with normalised strips.
void Rect3d(CDC* dc, const RECT& r, COLORREF topLeft, COLORREF bottomRight) {
  // The rectangle is half-open. For 10 by 4 pixels the top strip is 9 wide and the left one 3
  // high, the right one 4 high and the bottom one 10 wide. Rings that DrawEditEdges insets too far
  // arrive empty or inverted and draw nothing.
  const int w = r.right - r.left;
  const int h = r.bottom - r.top;
  if (w <= 0 || h <= 0) return;
  dc->FillSolidRect(r.left, r.top, w - 1, 1, topLeft);
  dc->FillSolidRect(r.left, r.top, 1, h - 1, topLeft);
  dc->FillSolidRect(r.right - 1, r.top, 1, h, bottomRight);
  dc->FillSolidRect(r.left, r.bottom - 1, w, 1, bottomRight);
}

int X(int v, const RECT& r) { return v >= 1000 ? r.right + (v - kRight) : r.left + v; }
int Y(int v, const RECT& r) { return v >= 1000 ? r.bottom + (v - kRight) : r.top + v; }

}  // namespace color_frame_draw_impl

// LineTo leaves the end pixel unpainted, which callers must allow for when they choose the end
// point.
void CJX_ColorFrame::Line(CDC* dc, int x0, int y0, int x1, int y1, COLORREF color) {
  CPen pen;
  pen.CreatePen(PS_SOLID, 1, color);
  CPen* old = dc->SelectObject(&pen);
  dc->MoveTo(x0, y0);
  dc->LineTo(x1, y1);
  // The old pen goes back first, because GDI does not delete a pen that is still selected when the
  // CPen is destroyed.
  dc->SelectObject(old);
}

void CJX_ColorFrame::DrawLines(CDC* dc, const int (*lines)[5], int count, const RECT& r) {
  using color_frame_draw_impl::X;
  using color_frame_draw_impl::Y;
  for (int i = 0; i < count; ++i)
    Line(dc, X(lines[i][0], r), Y(lines[i][1], r), X(lines[i][2], r), Y(lines[i][3], r), m_Colors[lines[i][4]]);
}

// Tests each style flag on its own, so one call can paint several styles and a later one covers an
// earlier one. RestoreDC undoes the clipping and text settings made on the way, so the early
// return has to come before SaveDC.
void CJX_ColorFrame::DrawFrame(CDC* dc, const RECT& rect, DWORD exStyle, bool grow) {
  if (!dc || !dc->GetSafeHdc()) return;
  const int saved = dc->SaveDC();
  if (!m_Regions.empty()) {
    // Region margins are added to all four coordinates: 10, 10, 50, 30 with -2, -2, 2, 2 leaves
    // out 8, 8, 52, 32. The region starts from rect, so painting is also limited to rect once
    // there are entries.
    CRgn clip;
    clip.CreateRectRgnIndirect(&rect);
    for (const auto& entry : m_Regions) {
      const RECT& r = entry->rect;
      const RECT& m = entry->margins;
      CRgn hole;
      hole.CreateRectRgn(r.left + m.left, r.top + m.top, r.right + m.right, r.bottom + m.bottom);
      clip.CombineRgn(&clip, &hole, RGN_DIFF);
    }
    ::ExtSelectClipRgn(dc->GetSafeHdc(), static_cast<HRGN>(clip.GetSafeHandle()), RGN_AND);
  }
  // These margins are insets, unlike those of the regions: with 4, 20, 4, 4 in a frame of 200 by
  // 100 the inside from (4, 20) to (196, 96) is excluded and just the border band can be painted.
  const RECT& fm = m_rcFrameMargins;
  if (fm.left || fm.top || fm.right || fm.bottom)
    dc->ExcludeClipRect(rect.left + fm.left, rect.top + fm.top, rect.right - fm.right, rect.bottom - fm.bottom);

  if (m_dwFlags & JXCOLF_FLG_SOLID) DrawSolid(dc, rect);
  if (m_dwFlags & JXCOLF_FLG_GRAPHIC) DrawGraphic(dc, rect, grow);
  if (m_dwFlags & JXCOLF_FLG_EDIT) DrawEditEdges(dc, rect, exStyle, grow);
  if (m_dwFlags & JXCOLF_FLG_AS_LINE) DrawAsLine(dc, rect);
  if (m_dwFlags & JXCOLF_FLG_MODELESS) DrawLines(dc, color_frame_draw_impl::kModeless, 12, rect);
  if (m_dwFlags & JXCOLF_FLG_NORMAL) DrawLines(dc, color_frame_draw_impl::kNormal, 8, rect);
  if (m_dwFlags & JXCOLF_FLG_SIMPLE) {
    // Goes round clockwise, each line starting on the corner pixel that the line before left
    // unpainted.
    Line(dc, rect.left, rect.top, rect.right - 1, rect.top, m_Colors[0]);
    Line(dc, rect.right - 1, rect.top, rect.right - 1, rect.bottom - 1, m_Colors[0]);
    Line(dc, rect.right - 1, rect.bottom - 1, rect.left, rect.bottom - 1, m_Colors[0]);
    Line(dc, rect.left, rect.bottom - 1, rect.left, rect.top, m_Colors[0]);
  }
  if ((m_dwFlags & JXCOLF_FLG_GENERICDRAWING) && !m_Parts[JXCOLF_PART_BACKGROUND].IsEmpty())
    m_Parts[JXCOLF_PART_BACKGROUND].DrawWithParams(dc, &rect, &m_Generic);
  if (!(m_dwFlags & JXCOLF_FLG_NOCAPTION)) DrawCaption(dc, rect, grow);
  dc->RestoreDC(saved);
}

void CJX_ColorFrame::DrawSolid(CDC* dc, const RECT& r) {
  const CJX_DIB& picture = m_Parts[JXCOLF_PART_BACKGROUND];
  if (!picture.IsEmpty())
    picture.DrawStretched(dc, r.left, r.top, r.right - r.left, r.bottom - r.top, 0, 0, picture.GetWidth(),
                          picture.GetHeight(), SRCCOPY);
  else
    dc->FillSolidRect(&r, m_Colors[JXCOLF_COLOR_BACKGROUND]);
}

// Parts 0 to 3 are the corners, clockwise from the top left; 4 to 7 are the top, right, bottom and
// left edges. r is a copy, so growing it does not change the caller's rectangle.
void CJX_ColorFrame::DrawGraphic(CDC* dc, RECT r, bool grow) {
  const CJX_DIB* p = m_Parts;
  // A missing part counts as zero wide and high, so its neighbours extend into its place.
  auto w = [&](int i) { return p[i].IsEmpty() ? 0 : p[i].GetWidth(); };
  auto h = [&](int i) { return p[i].IsEmpty() ? 0 : p[i].GetHeight(); };
  if (grow) {
    r.left -= w(JXCOLF_PART_LEFT);
    r.top -= h(JXCOLF_PART_TOP);
    r.right += w(JXCOLF_PART_RIGHT);
    r.bottom += h(JXCOLF_PART_BOTTOM);
  }
  // Places of the eight parts.
  const POINT at[8] = {
      {r.left, r.top},
      {r.right - w(1), r.top},
      {r.right - w(2), r.bottom - h(2)},
      {r.left, r.bottom - h(3)},
      {r.left + w(0), r.top},
      {r.right - w(5), r.top + h(1)},
      {r.left + w(3), r.bottom - h(6)},
      {r.left, r.top + h(0)},
  };
  if (m_dwFlags & JXCOLF_FLG_DRAWTRANSPARENT) {
    for (int i = 0; i < 8; ++i)
      if (!p[i].IsEmpty())
        p[i].DrawTransparentSection(dc, at[i].x, at[i].y, 0, 0, w(i), h(i), m_Colors[JXCOLF_COLOR_TRANSPARENT]);
    return;
  }
  // Edges stretched between the corners, then the corners 1:1.
  const SIZE span[4] = {
      {r.right - w(1) - at[4].x, h(4)},
      {w(5), r.bottom - h(2) - at[5].y},
      {r.right - w(2) - at[6].x, h(6)},
      {w(7), r.bottom - h(3) - at[7].y},
  };
  for (int i = 4; i < 8; ++i) {
    // A frame smaller than its corners gives zero or negative spans, and such edges are skipped.
    const SIZE& s = span[i - 4];
    if (!p[i].IsEmpty() && s.cx > 0 && s.cy > 0)
      p[i].DrawStretched(dc, at[i].x, at[i].y, s.cx, s.cy, 0, 0, w(i), h(i), SRCCOPY);
  }
  for (int i = 0; i < 4; ++i)
    if (!p[i].IsEmpty()) p[i].Draw(dc, at[i].x, at[i].y);
}

void CJX_ColorFrame::DrawEditEdges(CDC* dc, RECT r, DWORD s, bool grow) {
  const bool d = (s & WS_EX_DLGMODALFRAME) != 0;
  const bool c = (s & WS_EX_CLIENTEDGE) != 0;
  const bool t = (s & WS_EX_STATICEDGE) != 0;
  // Number of one-pixel rings: 2 for a client edge, 3 for a dialog frame, 5 for both; a static
  // edge adds 1 unless there is a dialog frame. The same cases fill pairs below, so the two must
  // stay in step.
  int n = c ? (d ? 5 : 2) : (d ? 3 : 0);
  if (t && !d) n += 1;
  if (n == 0) return;
  // r becomes the outermost ring; when growing, the rings lie around the given rectangle instead
  // of inside it.
  if (grow) ::InflateRect(&r, n, n);
  for (int i = 0; i < n; ++i) {
    RECT ring = r;
    ::InflateRect(&ring, -i, -i);
    color_frame_draw_impl::Rect3d(dc, ring, m_Colors[5], m_Colors[5]);
  }
  // Colour pairs (top-left, bottom-right) from the innermost ring outwards.
  int pairs[5][2];
  int count = 0;
  auto add = [&](int a, int b) {
    pairs[count][0] = a;
    pairs[count][1] = b;
    ++count;
  };
  if (c) {
    add(9, 6);
    add(8, 7);
  }
  if (t && !d) add(8, 7);
  if (d) {
    add(5, 5);
    add(7, 8);
    add(6, 9);
  }
  // With n = 3 the first pair is inset by 2 and the third by 0.
  for (int k = 0; k < count && k < n; ++k) {
    RECT ring = r;
    ::InflateRect(&ring, -(n - 1 - k), -(n - 1 - k));
    color_frame_draw_impl::Rect3d(dc, ring, m_Colors[pairs[k][0]], m_Colors[pairs[k][1]]);
  }
}

void CJX_ColorFrame::DrawAsLine(CDC* dc, const RECT& r) {
  // e shifts the whole drawing by one pixel: with a static edge on the window it starts one pixel
  // outside the rectangle's top left, otherwise, or without a window, exactly on it.
  const int e = (m_hWnd && (GetExStyle() & WS_EX_STATICEDGE)) ? 0 : 1;
  const CJX_DIB& picture = m_Parts[JXCOLF_PART_BACKGROUND];
  if (!picture.IsEmpty()) {
    picture.Draw(dc, r.left - 1 + e, r.top - 1 + e);
    return;
  }
  if (r.bottom - r.top >= r.right - r.left) {
    Line(dc, r.left + e, r.top + e, r.left + e, r.bottom, m_Colors[3]);
    Line(dc, r.left - 1 + e, r.top - 1 + e, r.left - 1 + e, r.bottom, m_Colors[4]);
  } else {
    Line(dc, r.left + e, r.top + e, r.right + 1, r.top + e, m_Colors[3]);
    Line(dc, r.left - 1 + e, r.top - 1 + e, r.right, r.top - 1 + e, m_Colors[4]);
  }
}

// Uses one of two layouts: the offsets, when one of them is set, or a single-line band that needs
// a caption height, a parent and a font. Text colour and background mode stay changed until
// DrawFrame restores the device context.
void CJX_ColorFrame::DrawCaption(CDC* dc, const RECT& r, bool grow) {
  const RECT& o = m_rcTextOffsets;
  const bool offsets = o.left || o.top || o.right || o.bottom;
  if (!m_hWnd) return;
  char text[256] = {};
  ::GetWindowText(m_hWnd, text, sizeof text);
  if (text[0] == '\0') return;
  const bool hasFont = m_Font.GetSafeHandle() != nullptr;
  CFont* oldFont = hasFont ? dc->SelectObject(const_cast<CFont*>(&m_Font)) : nullptr;
  dc->SetTextColor(m_Colors[JXCOLF_COLOR_CAPTION]);
  dc->SetBkMode(TRANSPARENT);
  // For r from 0 to 200, a left offset of 10 gives 10 and -50 gives 150; a right offset of 10
  // gives 190 and -50 gives 50.
  if (offsets) {
    // A negative offset counts from the opposite edge.
    RECT t{o.left >= 0 ? r.left + o.left : r.right + o.left, o.top >= 0 ? r.top + o.top : r.bottom + o.top,
           o.right >= 0 ? r.right - o.right : r.left - o.right, o.bottom >= 0 ? r.bottom - o.bottom : r.top - o.bottom};
    dc->DrawText(text, -1, &t, m_nTextFormat);
  } else if (m_nCaptionHeight > 0 && ::GetParent(m_hWnd) && hasFont) {
    RECT band{r.left, r.top, r.right, r.top + m_nCaptionHeight};
    if (grow) ::OffsetRect(&band, 0, m_nCaptionHeight);
    UINT format = DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS;
    const DWORD align = GetStyle() & 0x300;
    if (align == 0x200)
      format |= DT_RIGHT;
    else if (align == 0x100)
      format |= DT_LEFT;
    else
      format |= DT_CENTER;
    dc->DrawText(text, -1, &band, format);
  }
  if (oldFont) dc->SelectObject(oldFont);
}

// Each corner gets a horizontal arm of lh by th pixels and a vertical one of th by lv. Both
// lengths include the corner square, which is painted twice in the same colour.
void CJX_ColorFrame::DrawCornerMarks(CDC* dc, const RECT& r, int th, int lh, int lv, COLORREF color) {
  if (!dc || !dc->GetSafeHdc()) return;
  const RECT strips[8] = {
      {r.left, r.top, r.left + lh, r.top + th},          {r.left, r.top, r.left + th, r.top + lv},
      {r.right - lh, r.top, r.right, r.top + th},        {r.right - th, r.top, r.right, r.top + lv},
      {r.left, r.bottom - th, r.left + lh, r.bottom},    {r.left, r.bottom - lv, r.left + th, r.bottom},
      {r.right - lh, r.bottom - th, r.right, r.bottom},  {r.right - th, r.bottom - lv, r.right, r.bottom},
  };
  for (const RECT& s : strips) dc->FillSolidRect(&s, color);
}
