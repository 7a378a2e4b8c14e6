// Item drawing of the tree-list view: list rows with tree lines, expand
// buttons, check images, texts, comments, focus marks, drop markers and
// column cells; tiles and wide tiles.
#include "gui/controls/treelist/CJX_JXTLCBaseListboxBase.h"
#include "gui/controls/treelist/CJX_JXTLCView.h"

#include "gui/dialogs/layers/BlendFunctions.h"
#include "platform/ui/HeaderControl.h"

#include <algorithm>
#include <string>

namespace {

// Paints one item of the view per call. DrawItem looks up the item and picks a painter by view
// mode: a list row with or without column cells, a tile or a wide tile. A painter that has
// something to draw starts area tracking with ReportDrawnArea(nullptr), paints from background to
// markers, lets the item add its own drawing and ends with ReportDrawnArea(item), which hands the
// collected rectangle to the control. The tracking state lives in the view, so items are drawn
// strictly one after another. On the way the painters store the text rectangle in the item, and
// list rows also store where picture and text begin.
constexpr COLORREF kUnset = 0xFFFFFFFFu;
// A flag of this view kept in the top bit of an item's text style. It is not a DrawText format, so
// it has to be masked out before the style reaches DrawText.
constexpr UINT kEllipsisAtStart = 0x80000000u;

BYTE AlphaOf(DWORD c) { return static_cast<BYTE>(c >> 24); }
// GDI reads a non-zero top byte of a COLORREF as a palette reference, so colours that carry an
// alpha there are masked before they go to brushes, pens or text.
COLORREF RgbOf(DWORD c) { return c & 0x00FFFFFFu; }

// Empty rectangles change nothing, and an empty target is replaced rather than extended. Otherwise
// a target reset to 0,0,0,0 would pull the top left corner of the window into the result.
void Union(RECT& into, const RECT& r) {
  if (r.right <= r.left || r.bottom <= r.top) return;
  if (into.right <= into.left || into.bottom <= into.top) {
    into = r;
    return;
  }
  into.left = std::min(into.left, r.left);
  into.top = std::min(into.top, r.top);
  into.right = std::max(into.right, r.right);
  into.bottom = std::max(into.bottom, r.bottom);
}

// The list is one bitmap with its images side by side, so image 2 of 16 pixel wide images starts
// at x = 32. An index out of range or a list without bitmap draws nothing. The image is stretched
// to the target rectangle.
void DrawImage(HDC dc, const JXTLCImageList& list, int index, const RECT& to) {
  if (!list.hBitmap || index < 0 || index >= list.nCount) return;
  HDC src = CreateCompatibleDC(dc);
  HGDIOBJ old = SelectObject(src, list.hBitmap);
  int sx = index * list.size.cx;
  if (list.crTransparent != CLR_INVALID)
    TransparentBlt(dc, to.left, to.top, to.right - to.left, to.bottom - to.top, src, sx, 0, list.size.cx,
                   list.size.cy, list.crTransparent);
  else
    StretchBlt(dc, to.left, to.top, to.right - to.left, to.bottom - to.top, src, sx, 0, list.size.cx, list.size.cy,
               SRCCOPY);
  // A bitmap must be out of the DC before the DC goes; the bitmap itself belongs to the list and
  // is not deleted here.
  SelectObject(src, old);
  DeleteDC(src);
}

}  // namespace

// Fails for a missing record, DC or item and for view modes without a painter, such as 7. The
// painters rely on these checks and use the item without testing it again.
HRESULT CJX_JXTLCView::DrawItem(const JXTLDrawRecord* record) {
  if (!record || !record->hdc) return E_FAIL;
  CJX_JXTLCViewItem* item = ItemOf(record->item);
  if (!item) return E_FAIL;
  switch (m_nViewMode) {
    case 0:
    case 1: return DrawListItem(record->hdc, record->rc, record->flags, item, false);
    case 2:
    case 3: return DrawListItem(record->hdc, record->rc, record->flags, item, true);
    case 4:
    case 6: return DrawTileItem(record->hdc, record->rc, record->flags, item);
    case 5: return DrawWideTileItem(record->hdc, record->rc, record->flags, item);
    default: return E_FAIL;
  }
}

// ---------------------------------------------------------------- helpers

void CJX_JXTLCView::FillColour(HDC dc, const RECT& r, DWORD colour) {
  // The top byte of the colour is its opacity. 255 gives a plain fill, as does any alpha when no
  // blend function is available. A colour made with RGB() has 0 there and would be blended in
  // invisibly, so colours passed here need their alpha set.
  if (r.right <= r.left || r.bottom <= r.top) return;
  AddDrawnArea(r);
  BYTE alpha = AlphaOf(colour);
  JXAlphaBlendProc blend = JXGetAlphaBlend();
  if (alpha == 255 || !blend) {
    HBRUSH b = CreateSolidBrush(RgbOf(colour));
    FillRect(dc, &r, b);
    DeleteObject(b);
    return;
  }
  int w = r.right - r.left, h = r.bottom - r.top;
  HDC mem = CreateCompatibleDC(dc);
  HBITMAP bm = CreateCompatibleBitmap(dc, w, h);
  HGDIOBJ old = SelectObject(mem, bm);
  // The colour is first painted solid into a bitmap of the same size, then blended over the target
  // with one constant alpha for all pixels.
  RECT all{0, 0, w, h};
  HBRUSH b = CreateSolidBrush(RgbOf(colour));
  FillRect(mem, &all, b);
  DeleteObject(b);
  BLENDFUNCTION f{AC_SRC_OVER, 0, alpha, 0};
  blend(dc, r.left, r.top, w, h, mem, 0, 0, w, h, f);
  SelectObject(mem, old);
  DeleteObject(bm);
  DeleteDC(mem);
}

// Sets every second pixel from x1 on; x2 itself is excluded.
void CJX_JXTLCView::DrawDottedHorizontalLine(HDC dc, int x1, int x2, int y, COLORREF c) {
  for (int x = x1; x < x2; x += 2) SetPixelV(dc, x, y, c);
}

// An odd start moves down by one: from y1 = 17 the dots lie at 18, 20, 22.
void CJX_JXTLCView::DrawDottedVerticalLine(HDC dc, int x, int y1, int y2, COLORREF c) {
  // From an even row, so that the lines of neighbouring rows join.
  for (int y = y1 + (y1 & 1); y < y2; y += 2) SetPixelV(dc, x, y, c);
}

void CJX_JXTLCView::DrawDottedRect(HDC dc, const RECT& r, COLORREF c) {
  DrawDottedHorizontalLine(dc, r.left, r.right, r.top, c);
  DrawDottedHorizontalLine(dc, r.left, r.right, r.bottom - 1, c);
  DrawDottedVerticalLine(dc, r.left, r.top, r.bottom, c);
  DrawDottedVerticalLine(dc, r.right - 1, r.top, r.bottom, c);
}

// With a fill colour the shape is closed and filled; without one only the given points are joined,
// so a closed outline has to repeat its first point at the end. The fill's alpha is dropped, and
// the outline is used as passed, so callers mask it first.
void CJX_JXTLCView::DrawPolygon(HDC dc, const POINT* points, int count, COLORREF outline, const DWORD* fill) {
  HPEN pen = CreatePen(PS_SOLID, 1, outline);
  HGDIOBJ oldPen = SelectObject(dc, pen);
  if (fill) {
    HBRUSH brush = CreateSolidBrush(RgbOf(*fill));
    HGDIOBJ oldBrush = SelectObject(dc, brush);
    Polygon(dc, points, count);
    SelectObject(dc, oldBrush);
    DeleteObject(brush);
  } else {
    Polyline(dc, points, count);
  }
  SelectObject(dc, oldPen);
  DeleteObject(pen);
}

// A marked tile: an arrow around the picture's centre, filled with the
// selection colour.
void CJX_JXTLCView::DrawTileMark(HDC dc, const RECT& picture) {
  const int X = (picture.left + picture.right) / 2, Y = (picture.top + picture.bottom) / 2;
  const POINT p[8] = {{X, Y}, {X + 8, Y}, {X + 6, Y - 2}, {X + 10, Y - 6}, {X + 6, Y - 10}, {X + 2, Y - 6}, {X, Y - 8}, {X, Y}};
  DrawPolygon(dc, p, 8, RgbOf(m_crText), &m_crSelBkg);
}

void CJX_JXTLCView::AddDrawnArea(const RECT& r) {
  if (m_bTrackArea) Union(m_rcDrawn, r);
}

// Works as a pair of calls: nullptr resets the rectangle and turns tracking on if the control has
// the extended style for it, an item delivers the rectangle and turns tracking off. Between the
// two, AddDrawnArea collects; outside them it does nothing.
void CJX_JXTLCView::ReportDrawnArea(CJX_JXTLCViewItem* item) {
  if (!item) {
    m_bTrackArea = m_pControl && (m_pControl->GetExStyle() & JXTLXS_DRAWNAREA);
    m_rcDrawn = RECT{0, 0, 0, 0};
    return;
  }
  if (m_bTrackArea && m_pControl) m_pControl->SetItemDrawnArea(item->m_hItem, &m_rcDrawn);
  m_bTrackArea = false;
}

// Counts the parents, so a root item has level 0. It walks up the tree on each call and needs a
// control.
int CJX_JXTLCView::LevelOf(HJXTLITEM h) {
  int levels = 0;
  for (HJXTLITEM p = m_pControl->GetParentItem(h); p; p = m_pControl->GetParentItem(p)) ++levels;
  return levels;
}

// The mode is clamped only to keep the index inside m_check. With check box mode 2, the view modes
// 4 to 7 show the image just for the current item and for items that are checked or in the third
// state; the list modes show it for each item that wants one.
bool CJX_JXTLCView::ShouldDrawCheckImage(CJX_JXTLCViewItem* item, UINT state) {
  int mode = std::clamp(m_nViewMode, 0, 8);
  if (m_nCheckBoxMode == 0 || !m_check[mode].list.hBitmap || !item->WantsCheckImage()) return false;
  if (m_nCheckBoxMode == 2 && m_nViewMode >= 4 && m_nViewMode <= 7) {
    CJX_JXTLCViewItem* current = m_pOwner ? m_pOwner->GetCurrentItem() : nullptr;
    return item == current || (state & (JXTLIS_CHECKED | JXTLIS_THIRDSTATE)) != 0;
  }
  return true;
}

// Image 0 is checked, 1 unchecked and 2 the third state. A list with fewer than three images falls
// back to the first two by the checked bit. The result is the image's width plus a gap of 2, by
// which a list row moves on; the tile painters ignore it.
int CJX_JXTLCView::DrawCheckImage(HDC dc, const RECT& area, UINT state) {
  int mode = std::clamp(m_nViewMode, 0, 8);
  const CheckImages& c = m_check[mode];
  RECT r = AnchorRect(area, c.rect, c.alignment);
  int index = (state & JXTLIS_CHECKED) ? 0 : 1;
  if ((state & JXTLIS_THIRDSTATE) && c.list.nCount >= 3) index = 2;
  DrawImage(dc, c.list, index, r);
  AddDrawnArea(r);
  return (r.right - r.left) + 2;
}

// Returns the width of the indentation, whether or not lines and buttons are drawn, so that the
// rest of the row starts in the same place. Root items get a level of their own only with
// JXTLS_ROOTINDENT.
int CJX_JXTLCView::DrawTreePart(HDC dc, const RECT& cell, HJXTLITEM h, UINT state, CJX_JXTLCViewItem* item) {
  int ancestors = LevelOf(h);
  int levels = ancestors + ((m_dwViewStyle & JXTLS_ROOTINDENT) ? 1 : 0);
  int x = cell.left + levels * m_nIndent;
  int middle = (cell.top + cell.bottom) / 2;
  if (m_dwViewStyle & JXTLS_HASLINES) {
    int k = 0;
    // Goes from the item up through its parents, one indentation further left each time. With 3
    // levels of 16 pixels and cell.left = 0, x is 48 and the lines stand at 40, 24 and 8. An
    // ancestor's line runs through the row only if a sibling follows further down; the item's own
    // line stops at the middle when it is the last child.
    for (HJXTLITEM a = h; a && k < levels; a = m_pControl->GetParentItem(a), ++k) {
      int lx = x - m_nIndent / 2 - k * m_nIndent;
      bool hasNext = m_pControl->GetNextSiblingItem(a) != 0;
      if (hasNext) DrawDottedVerticalLine(dc, lx, cell.top, cell.bottom, m_crLine);
      else if (k == 0) DrawDottedVerticalLine(dc, lx, cell.top, middle, m_crLine);
    }
    if (x > cell.left) DrawDottedHorizontalLine(dc, x - m_nIndent / 2, x, middle, m_crLine);
  }
  // The button lies in the item's own indentation step, left of x. At level 0 there is no such
  // step, hence the test for levels > 0.
  if ((m_dwViewStyle & JXTLS_HASBUTTONS) && item->CanHaveChildren() && (state & JXTLIS_BUTTONMASK) &&
      m_expandImages.hBitmap && levels > 0) {
    int w = m_rcExpandButton.right - m_rcExpandButton.left, hgt = m_rcExpandButton.bottom - m_rcExpandButton.top;
    int left = x - m_nIndent + m_rcExpandButton.left;
    RECT to{left, middle - hgt / 2, left + w, middle - hgt / 2 + hgt};
    DrawImage(dc, m_expandImages, (state & JXTLIS_EXPANDED) ? 1 : 0, to);
  }
  return levels * m_nIndent;
}

// ---------------------------------------------------------------- list rows

HRESULT CJX_JXTLCView::DrawListItem(HDC dc, const RECT& cell, UINT flags, CJX_JXTLCViewItem* item, bool columns) {
  // Left before tracking starts, so no matching ReportDrawnArea(item) is owed.
  if (flags & JXTLDF_NOTHING) return S_OK;
  ReportDrawnArea(nullptr);
  const HJXTLITEM h = item->m_hItem;
  const UINT state = m_pControl->GetItemState(h);
  const bool selected = (flags & JXTLDF_SELECTED) != 0;
  const bool inactive = (state & JXTLIS_INACTIVE) && m_crInactiveText != kUnset;
  // The row reaches to the right edge of the list, beyond the cell, so that background, focus and
  // drop markers span the columns too.
  RECT row{cell.left, cell.top, m_rcList.right, cell.bottom};
  RECT wide = row;
  wide.left -= 1;
  HGDIOBJ oldFont = RowFont() ? SelectObject(dc, RowFont()) : nullptr;
  COLORREF text = inactive ? m_crInactiveText : m_crText;
  SetBkMode(dc, TRANSPARENT);
  if (!selected) {
    if ((m_pControl->GetExStyle() & JXTLXS_ALTERNATEROWS) && (flags & JXTLDF_ALTERNATE)) {
      FillColour(dc, wide, m_crAltBkg);
      text = inactive ? m_crInactiveText : m_crAltText;
    }
  } else {
    // A selected row takes the selection text colour even if the item is inactive, and it skips
    // the alternate row background.
    DWORD fill = m_nActive ? m_crSelBkg : m_crSelPassive;
    FillColour(dc, wide, fill);
    text = m_crSelText;
    // Opaque text background is used only over a solid fill. Over a blended one it would paint
    // solid boxes behind the letters.
    if (AlphaOf(fill) == 255) {
      SetBkMode(dc, OPAQUE);
      SetBkColor(dc, RgbOf(fill));
    }
  }
  SetTextColor(dc, RgbOf(text));

  int x = cell.left;
  // From here x is the running left edge: tree part, check image and picture each push it on by
  // their width, so their order is also their order on screen.
  x += DrawTreePart(dc, cell, h, state, item);
  if (ShouldDrawCheckImage(item, state)) x += DrawCheckImage(dc, RECT{x, cell.top, row.right, cell.bottom - 1}, state);
  item->m_nPictureX = static_cast<short>(x);
  RECT drawnPicture{0, 0, 0, 0};
  // Without a picture x stays where it is and the text starts at the picture's place. Otherwise
  // the text follows the width really drawn, plus 3.
  if (item->DrawIcon(dc, RECT{x, cell.top, cell.right, cell.bottom - 1}, 0, &drawnPicture)) {
    AddDrawnArea(drawnPicture);
    x += (drawnPicture.right - drawnPicture.left) + 3;
  }
  item->m_nTextX = static_cast<short>(x);
  int textEnd = x;
  // Columns that start at or before this edge are skipped below. It is the text start as long as
  // the label is cut at its column, and moves behind the label when that is drawn whole.
  int columnsFrom = x;
  const bool isFocus = h == m_hFocus;
  const std::string str = item->GetText();
  RECT lastLine{x, cell.top, x, cell.bottom};
  if (!str.empty()) {
    UINT format = item->GetItemStyle();
    // A style of 0 means that the item has none of its own.
    if (!format) format = m_nDefaultFormat;
    const bool ellipsisAtStart = (format & kEllipsisAtStart) != 0;
    format = (format & ~kEllipsisAtStart) | DT_NOPREFIX;
    RECT tr{x, cell.top, row.right, cell.bottom};
    bool noClip = false;
    if (columns) {
      const bool leftAligned = (format & (DT_CENTER | DT_RIGHT)) == 0;
      // The focused, selected row of an active view shows a left-aligned label in full, across the
      // following columns, unless labels are to be cut. All other rows end the label at the
      // header's item 1.
      if (selected && m_nActive && isFocus && leftAligned && !m_bLabelsCutAtColumn) {
        noClip = true;
        format |= DT_NOCLIP;
      } else if (m_pHeader && m_pHeader->GetSafeHwnd()) {
        RECT hr;
        if (SendMessage(m_pHeader->GetSafeHwnd(), HDM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&hr))) {
          POINT origin{0, 0};
          MapWindowPoints(m_pHeader->GetSafeHwnd(), GetControlWindow(), &origin, 1);
          // The header rectangle is in header coordinates and has to be moved into those of the
          // control. With a right edge of 200 and a header shifted by -40, the label ends at 157,
          // 3 pixels before the column.
          tr.right = std::min(static_cast<int>(tr.right), static_cast<int>(hr.right + origin.x) - 3);
        }
      }
    }
    // The whole label's width: measured in an empty box, an ellipsis style
    // would shorten it to its dots, and the focused label drawn whole would
    // cover further columns that are still drawn.
    RECT measure{0, 0, 0, 0};
    DrawText(dc, str.c_str(), -1, &measure,
             (format & ~(DT_NOCLIP | DT_END_ELLIPSIS | DT_PATH_ELLIPSIS | DT_WORD_ELLIPSIS)) | DT_CALCRECT |
                 DT_SINGLELINE);
    const int textWidth = measure.right - measure.left;
    const int fh = std::max(1, m_nFontHeight);
    // Two lines need a row of at least 3.5 font heights: with a height of 13, a row of 46 pixels
    // has room for the comment, one of 45 does not.
    const bool twoLines = (cell.bottom - cell.top) * 2 >= 7 * fh;
    if (twoLines) {
      tr.bottom = tr.top + fh + 2;
    } else {
      // Centres the single line, one pixel up: in a row from 0 to 20 with font height 13 it runs
      // from 2 to 17.
      tr.top = (cell.top + cell.bottom - fh) / 2 - 1;
      tr.bottom = tr.top + fh + 2;
    }
    if (ellipsisAtStart && !noClip && textWidth > tr.right - tr.left) {
      // The end of the text stays visible: "..." and the text's tail right-aligned.
      RECT dots{0, 0, 0, 0};
      DrawText(dc, "...", 3, &dots, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
      RECT dr = tr;
      dr.right = dr.left + (dots.right - dots.left);
      DrawText(dc, "...", 3, &dr, DT_SINGLELINE | DT_NOPREFIX | DT_NOCLIP);
      RECT rest = tr;
      rest.left = dr.right;
      // Right alignment lets the overlong text run out at the left, where the rectangle clips it,
      // so the tail stays readable beside the dots.
      DrawText(dc, str.c_str(), -1, &rest, (format & ~(DT_CENTER | DT_LEFT)) | DT_RIGHT);
    } else {
      DrawText(dc, str.c_str(), -1, &tr, format);
    }
    // A label drawn whole still ends at the row's end, where its ellipsis stands.
    textEnd = std::min(static_cast<int>(tr.left) + textWidth, static_cast<int>(tr.right));
    lastLine = RECT{tr.left, tr.top, textEnd, tr.bottom};
    AddDrawnArea(lastLine);
    if (twoLines) {
      std::string comment = item->GetDataText();
      // The comment starts one and a half font heights below the label, at 19 pixels for a height
      // of 13.
      RECT cr{tr.left, tr.top + fh + fh / 2, row.right, cell.bottom};
      SetTextColor(dc, RgbOf(m_crComment));
      DrawText(dc, comment.c_str(), -1, &cr, DT_NOPREFIX | DT_NOCLIP);
      SetTextColor(dc, RgbOf(text));
      RECT cm{0, 0, 0, 0};
      DrawText(dc, comment.c_str(), -1, &cm, DT_CALCRECT | DT_NOPREFIX);
      // With a comment, the item's text rectangle is that of the comment, not of the label; an
      // empty comment leaves the label's.
      if (!comment.empty()) lastLine = RECT{cr.left, cr.top, cr.left + cm.right, cr.top + cm.bottom};
      AddDrawnArea(lastLine);
    }
    if (noClip) columnsFrom = textEnd + 3;
  }
  // Has to be set before the columns are drawn, since low rows take their top from it. An item
  // without text gets a rectangle of no width at the text start.
  item->m_rcText = lastLine;
  if (selected && m_nActive && isFocus && m_crDotFrame != kUnset)
    DrawDottedRect(dc, RECT{row.left, cell.top - 1, textEnd + 3, cell.bottom - 1 + 1}, m_crDotFrame);

  if (columns && m_pHeader && m_pHeader->GetSafeHwnd() && m_pOwner) {
    HWND hh = m_pHeader->GetSafeHwnd();
    int n = static_cast<int>(SendMessage(hh, HDM_GETITEMCOUNT, 0, 0));
    std::vector<int> order(static_cast<size_t>(std::max(n, 0)));
    // The header delivers the item indexes in display order, which the user may have changed, into
    // a buffer that must hold n of them. The cells follow this order, and the first two places are
    // left out.
    if (n > 0 && SendMessage(hh, HDM_GETORDERARRAY, static_cast<WPARAM>(n), reinterpret_cast<LPARAM>(order.data()))) {
      POINT origin{0, 0};
      MapWindowPoints(hh, GetControlWindow(), &origin, 1);
      const int fh = std::max(1, m_nFontHeight);
      for (int pos = 2; pos < n; ++pos) {
        RECT cr;
        int idx = order[static_cast<size_t>(pos)];
        if (!SendMessage(hh, HDM_GETITEMRECT, static_cast<WPARAM>(idx), reinterpret_cast<LPARAM>(&cr))) continue;
        OffsetRect(&cr, origin.x, 0);
        if (cr.left <= columnsFrom) continue;  // under the text
        HDITEM hi{};
        hi.mask = HDI_LPARAM;
        // The header item's lParam tells the owner which column it is to draw, so the cell does
        // not depend on the index or the position.
        SendMessage(hh, HDM_GETITEM, static_cast<WPARAM>(idx), reinterpret_cast<LPARAM>(&hi));
        RECT c{std::max(static_cast<int>(cr.left), x), cell.top, cr.right, cell.bottom};
        // In rows lower than two font heights the cell starts at the label's top, so both texts
        // stand on one line. Such rows never have a comment line, so m_rcText is still the label's
        // here.
        if (cell.bottom - cell.top < 2 * fh) c.top = item->m_rcText.top;
        m_pOwner->DrawItemColumn(dc, c, hi.lParam, item);
      }
    }
  }

  const int c = x, t = cell.top, b = cell.bottom;
  if (h == m_hDropAfter) {
    // One stroke: along the lower edge to the arrow's tip at c + 7, round the arrow above it, back
    // to the tip and on to the right end. The marker for dropping before the item mirrors this at
    // the upper edge.
    const POINT p[10] = {{row.left, b - 1},  {c + 7, b - 1},   {c + 2, b - 6},   {c + 4, b - 6},  {c + 4, b - 11},
                         {c + 10, b - 11}, {c + 10, b - 6}, {c + 12, b - 6}, {c + 7, b - 1}, {row.right, b - 1}};
    DrawPolygon(dc, p, 10, RgbOf(m_crText), nullptr);
  }
  if (h == m_hDropBefore) {
    const POINT p[10] = {{row.left, t},    {c + 7, t},      {c + 2, t + 5},  {c + 4, t + 5}, {c + 4, t + 10},
                         {c + 10, t + 10}, {c + 10, t + 5}, {c + 12, t + 5}, {c + 7, t},     {row.right, t}};
    DrawPolygon(dc, p, 10, RgbOf(m_crText), nullptr);
  }
  if (h && h == m_hDropHighlight) {
    const POINT p[5] = {{row.left, t}, {row.right - 1, t}, {row.right - 1, b - 1}, {row.left, b - 1}, {row.left, t}};
    DrawPolygon(dc, p, 5, RgbOf(m_crText), nullptr);
  }
  if (IsMarked(item)) {
    const POINT p[8] = {{c - 10, t + 10}, {c - 2, t + 10}, {c - 4, t + 8},  {c, t + 4},
                        {c - 4, t},       {c - 8, t + 4},  {c - 10, t + 2}, {c - 10, t + 10}};
    DrawPolygon(dc, p, 8, RgbOf(m_crText), nullptr);
  }
  if (oldFont) SelectObject(dc, oldFont);
  // Runs with the caller's font back in the DC. The drawn area is reported only after this, as the
  // last step of the item.
  item->DrawExtra(dc, cell, m_nViewMode);
  ReportDrawnArea(item);
  return S_OK;
}

// ---------------------------------------------------------------- tiles

HRESULT CJX_JXTLCView::DrawTileItem(HDC dc, const RECT& cellIn, UINT flags, CJX_JXTLCViewItem* item) {
  if (flags & JXTLDF_NOTHING) return S_OK;
  ReportDrawnArea(nullptr);
  RECT cell = cellIn;
  cell.left += 1;
  cell.top += 1;
  const int cx = (cell.left + cell.right) / 2, cy = (cell.top + cell.bottom) / 2;
  RECT textRect = m_rcTileText, picture = m_rcTilePicture;
  // The text and picture rectangles are kept relative to the tile's centre. In a tile from 0 to
  // 100, cell.left becomes 1 and cx 50, so a picture from -16 to 16 lands at 34 to 66.
  OffsetRect(&textRect, cx, cy);
  OffsetRect(&picture, cx, cy);
  const HJXTLITEM h = item->m_hItem;
  const UINT state = m_pControl->GetItemState(h);
  const bool selected = (flags & JXTLDF_SELECTED) != 0;
  const bool inactive = (state & JXTLIS_INACTIVE) && m_crInactiveText != kUnset;
  HGDIOBJ oldFont = RowFont() ? SelectObject(dc, RowFont()) : nullptr;
  const std::string str = item->GetText();
  UINT format = DT_CENTER | DT_WORDBREAK | DT_NOPREFIX | DT_EDITCONTROL;
  SetBkMode(dc, TRANSPARENT);
  if (selected) {
    // A selected tile shows its whole name: the text is measured wrapped to the text area's width
    // with no limit in height, and the rectangle is fitted around it. With an area from 10 to 90
    // and a text 50 wide it runs from 25 to 75, and from 23 to 77 after the inflation.
    RECT m{0, 0, textRect.right - textRect.left, 0};
    DrawText(dc, str.c_str(), -1, &m, format | DT_CALCRECT);
    int w = m.right - m.left, hgt = m.bottom - m.top;
    RECT t{(textRect.left + textRect.right - w) / 2, textRect.top, 0, 0};
    t.right = t.left + w;
    t.bottom = t.top + hgt;
    InflateRect(&t, 2, 2);
    textRect = t;
    // A long name may reach below the tile. The tile is then extended, so that fill, frame and
    // reported area include it.
    if (textRect.bottom > cell.bottom) cell.bottom = textRect.bottom;
    // With a label background set, only the label is marked; otherwise the whole tile is filled.
    if (m_crSelTextBkg != kUnset) FillColour(dc, textRect, m_crSelTextBkg);
    else FillColour(dc, cell, m_nActive ? m_crSelBkg : m_crSelPassive);
    SetTextColor(dc, RgbOf(m_crSelText));
    if (m_nActive && h == m_hFocus && m_crDotFrame != kUnset) DrawDottedRect(dc, textRect, m_crDotFrame);
  } else {
    SetTextColor(dc, RgbOf(inactive ? m_crInactiveText : m_crText));
    // The label keeps off the tile's lower edge by 3 pixels, but not at the
    // cost of a line: a font as high as the view's lines fills the text area
    // exactly, and the second line of a long name would be left out.
    TEXTMETRIC tm{};
    const int lineHeight = GetTextMetrics(dc, &tm) ? std::max(1, static_cast<int>(tm.tmHeight)) : m_nLineHeight;
    const int height = textRect.bottom - textRect.top;
    // With lines of 13 pixels, a height of 44 holds three lines with or without the 3 pixels and
    // is reduced to 41; a height of 39 would fall from three lines to two and is kept.
    if ((height - 3) / lineHeight >= height / lineHeight) textRect.bottom -= 3;
    format |= DT_END_ELLIPSIS;
  }
  RECT drawn{0, 0, 0, 0};
  // Comes after the selection fill, which would otherwise cover the picture.
  if (item->DrawIcon(dc, picture, 0, &drawn)) AddDrawnArea(drawn);
  HPEN frame = CreatePen(PS_SOLID, 1, RgbOf(m_crFrame)), shadow = CreatePen(PS_SOLID, 1, RgbOf(m_crFrameShadow));
  HGDIOBJ oldPen = SelectObject(dc, frame);
  MoveToEx(dc, cell.left, cell.bottom - 1, nullptr);
  LineTo(dc, cell.left, cell.top);
  LineTo(dc, cell.right - 1, cell.top);
  // The pen changes in mid-path. The current position belongs to the DC and stays at the upper
  // right corner, so the right and lower edges continue from there in the shadow colour.
  SelectObject(dc, shadow);
  LineTo(dc, cell.right - 1, cell.bottom - 1);
  LineTo(dc, cell.left, cell.bottom - 1);
  // The pens may be deleted only once neither is selected in the DC.
  SelectObject(dc, oldPen);
  DeleteObject(frame);
  DeleteObject(shadow);
  AddDrawnArea(cell);
  if (ShouldDrawCheckImage(item, state)) DrawCheckImage(dc, cell, state);
  DrawText(dc, str.c_str(), -1, &textRect, format);
  item->m_rcText = textRect;
  if (IsMarked(item)) DrawTileMark(dc, picture);
  if (oldFont) SelectObject(dc, oldFont);
  item->DrawExtra(dc, cell, m_nViewMode);
  ReportDrawnArea(item);
  return S_OK;
}

HRESULT CJX_JXTLCView::DrawWideTileItem(HDC dc, const RECT& cellIn, UINT flags, CJX_JXTLCViewItem* item) {
  if (flags & JXTLDF_NOTHING) return S_OK;
  ReportDrawnArea(nullptr);
  RECT cell = cellIn;
  cell.right -= 1;
  const HJXTLITEM h = item->m_hItem;
  const UINT state = m_pControl->GetItemState(h);
  const bool selected = (flags & JXTLDF_SELECTED) != 0;
  const bool inactive = (state & JXTLIS_INACTIVE) && m_crInactiveText != kUnset;
  HGDIOBJ oldFont = RowFont() ? SelectObject(dc, RowFont()) : nullptr;
  RECT picture = GetPictureRect();
  // Only the size of the view's picture rectangle counts here; it is moved to the tile's upper
  // left corner.
  OffsetRect(&picture, cell.left - picture.left, cell.top - picture.top);
  RECT drawn{0, 0, 0, 0};
  // Drawn before the text is placed, because the width really drawn decides where the text starts.
  const bool drewPicture = item->DrawIcon(dc, picture, 0, &drawn) != FALSE;
  if (drewPicture) AddDrawnArea(drawn);
  const std::string str = item->GetText();
  // The text follows the picture, also one wider than the view's picture size.
  const LONG textLeft = std::max(picture.right, drewPicture ? drawn.right : picture.right) + 2;
  RECT tr{textLeft, cell.top, cell.right - 2, cell.bottom};
  RECT m{0, 0, 0, 0};
  DrawText(dc, str.c_str(), -1, &m, DT_SINGLELINE | DT_NOPREFIX | DT_CALCRECT);
  // Shrinks the rectangle to the measured text, so that the selection fill and the stored text
  // rectangle fit the name. A name that is too long is cut 2 pixels before the tile's right edge.
  tr.right = std::min(static_cast<int>(tr.right), static_cast<int>(tr.left + m.right));
  tr.bottom = std::min(static_cast<int>(cell.bottom), static_cast<int>(tr.top + m.bottom));
  SetBkMode(dc, TRANSPARENT);
  if (selected) {
    RECT fill = tr;
    fill.left -= 2;
    fill.right += 2;
    FillColour(dc, fill, m_nActive ? m_crSelBkg : m_crSelPassive);
    SetTextColor(dc, RgbOf(m_crSelText));
  } else {
    SetTextColor(dc, RgbOf(inactive ? m_crInactiveText : m_crText));
  }
  DrawText(dc, str.c_str(), -1, &tr, DT_SINGLELINE | DT_NOPREFIX);
  AddDrawnArea(tr);
  item->m_rcText = tr;
  // The focus frame goes round the whole tile here, while the selection fill covers just the name.
  if (selected && m_nActive && h == m_hFocus && m_crDotFrame != kUnset)
    DrawDottedRect(dc, RECT{cell.left, cell.top, cell.right - 1, cell.bottom - 1}, m_crDotFrame);
  if (ShouldDrawCheckImage(item, state)) DrawCheckImage(dc, cell, state);
  if (IsMarked(item)) DrawTileMark(dc, picture);
  if (oldFont) SelectObject(dc, oldFont);
  item->DrawExtra(dc, cell, m_nViewMode);
  ReportDrawnArea(item);
  return S_OK;
}
