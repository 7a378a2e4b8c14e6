/*
 * Draws and drives a slide with several handles, whose positions are fractions of the slide width
 * kept in ascending order in m_positions. SelectHitTest turns a mouse point into a hit code; a
 * press on a handle or segment saves that code and the positions, and later moves recompute them
 * from the saved state through the virtual SetHandlePos. Drawing composes background, areas and
 * handles off screen in skin pixels, then stretches the result onto the control. Notify tells the
 * parent of moves and the drag's end, and asks it for segment texts. The derived class corrects a
 * position for its minimum distances before the base class stores it.
 */
#include "gui/legacy/skinfile/CSelectSkinStatic.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/log/Logger.h"
#include "platform/ui/Controls.h"
#include "platform/ui/User.h"
#include "video/bitmaps/dib/CDIB.h"

namespace {

// The cast to long matches the %ld in the formats. In ".hdl%lda" the conversion ends at the d and
// the a is literal, so number 2 gives ".hdl2a".
CString NumberedKey(const CString& name, const char* format, int number) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, format, static_cast<long>(number));
  return name + buffer;
}

// Truncation towards zero of a value that stays in the int range.
int Trunc(double v) {
  // The negated test also catches NaN, for which both comparisons are false; casting it to int
  // would be undefined.
  if (!(v > -2147483648.0 && v < 2147483647.0)) return 0;
  return static_cast<int>(v);
}

}  // namespace

CRect CSelectSkinStatic::SlideRect(CSkinDialog* dialog) const {
  return dialog->ReadSkinFileRect(SkinKey(".sliderect"), CRect(0, 0, 0, 0));
}

CRect CSelectSkinStatic::ControlRect(CSkinDialog* dialog) const {
  return dialog->ReadSkinFileRect(SkinKey(".dib"), CRect(0, 0, 0, 0));
}

// Handle j + 1 must exist, which the callers' loop bounds ensure. Adding 0.5 rounds to the nearest
// pixel: a slide starting at 10, 200 wide, with handles at 0.25 and 0.5 gives 60 to 110.
std::pair<int, int> CSelectSkinStatic::SegmentSpan(const CRect& slide, int j) const {
  const double w = slide.Width();
  return {slide.left + Trunc(w * m_positions[j] + 0.5), slide.left + Trunc(w * m_positions[j + 1] + 0.5)};
}

// Earlier positions are overwritten. Three handles stand at 0.25, 0.5 and 0.75, so neither end of
// the slide gets one; a negative count is taken as 0.
void CSelectSkinStatic::SetHandleCount(int count) {
  if (count < 0) count = 0;
  m_positions.resize(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) m_positions[i] = (i + 1.0) / (count + 1.0);
  if (m_hWnd) ::InvalidateRect(m_hWnd, nullptr, TRUE);
}

double CSelectSkinStatic::GetHandlePos(int index) const {
  if (index < 0 || index >= GetHandleCount()) return 0;
  return m_positions[index];
}

// Handles in the way are pushed along instead of blocking, which keeps the order ascending: with
// 0.25, 0.5, 0.75, moving handle 0 to 0.6 gives 0.6, 0.6, 0.75.
void CSelectSkinStatic::SetHandlePos(int index, double position, BOOL redraw) {
  if (!(position >= 0)) position = 0;  // also NaN
  if (position > 1) position = 1;
  bool changed = false;
  for (int i = 0; i < GetHandleCount(); ++i) {
    double v = m_positions[i];
    if (i < index)
      v = std::min(v, position);
    else if (i > index)
      v = std::max(v, position);
    else
      v = position;
    if (v != m_positions[i]) {
      m_positions[i] = v;
      changed = true;
    }
  }
  if (redraw && changed && m_hWnd) ::InvalidateRect(m_hWnd, nullptr, TRUE);
}

// Tests from the top layer down: handles, segments, slide, control. The index is added to the
// kind, so handle 2 gives 0x10002; 0 means no hit.
int CSelectSkinStatic::SelectHitTest(int x, int y, TSkinCoords space) {
  CSkinDialog* dialog = GetSkinDialog();
  if (!dialog) return 0;
  const CPoint p = dialog->ConvertPoint(this, CPoint(x, y), space, eSkin);
  const CRect c = ControlRect(dialog);
  const CRect s = SlideRect(dialog);
  CDIB* back = dialog->GetStateBitmap(eSkinBack);
  // The last handle comes first because DrawSkin paints in ascending order, so it lies on top
  // where two overlap.
  for (int k = GetHandleCount() - 1; k >= 0; --k) {
    const CRect ha = dialog->ReadSkinFileRect(NumberedKey(m_strSkinName, ".hdl%lda", k + 1), CRect(0, 0, 0, 0));
    const int t = Trunc(s.Width() * m_positions[k] - ha.Width() * 0.5 + 0.5);
    const CRect box(s.left + t, s.top, s.left + t + ha.Width(), s.top + ha.Height());
    if (!box.PtInRect(p) || !back) continue;
    const int px = ha.left + (p.x - box.left), py = ha.top + (p.y - box.top);
    // std::abs allows for a negative height, which marks a top-down DIB.
    if (px < 0 || py < 0 || px >= back->GetWidth() || py >= std::abs(back->GetHeight())) continue;
    const BYTE* pixel = back->GetPixelAddress(px, py);
    // A pixel counts as handle when its second byte is above 128. Elsewhere in the box the search
    // goes on, so a click beside a round handle can still reach the segment below.
    if (pixel && pixel[1] > 128) return SEL_HIT_HANDLE + k;
  }
  for (int j = 0; j + 1 < GetHandleCount(); ++j) {
    const auto span = SegmentSpan(s, j);
    // PtInRect leaves out the right and bottom edges, so a point on a shared edge belongs to the
    // segment on its right, and a segment whose two handles coincide cannot be hit.
    if (CRect(span.first, s.top, span.second, s.bottom).PtInRect(p)) return SEL_HIT_SEGMENT + j;
  }
  if (s.PtInRect(p)) return SEL_HIT_SLIDE;
  if (c.PtInRect(p)) return SEL_HIT_CONTROL;
  return 0;
}

// SendMessage returns after the parent has handled the message, so the structure can live on the
// stack. The parent must not keep its address or that of the text.
void CSelectSkinStatic::Notify(int event, int index, CString* text) {
  TSelectNotify n;
  n.hwndFrom = m_hWnd;
  n.nCtrlId = ::GetDlgCtrlID(m_hWnd);
  n.nEvent = event;
  n.nIndex = index;
  n.pText = text;
  ::SendMessage(::GetParent(m_hWnd), WM_SKIN_SELECTNOTIFY, reinterpret_cast<WPARAM>(m_hWnd),
                reinterpret_cast<LPARAM>(&n));
}

void CSelectSkinStatic::SetCursorFromHit(LPARAM clientPoint) {
  const int hit = SelectHitTest(GET_X_LPARAM(clientPoint), GET_Y_LPARAM(clientPoint), eCtrlClient);
  if ((hit & 0xFFFF0000) == SEL_HIT_HANDLE)
    ::SetCursor(::LoadCursor(nullptr, IDC_SIZEWE));
  else if ((hit & 0xFFFF0000) == SEL_HIT_SEGMENT)
    ::SetCursor(::LoadCursor(nullptr, IDC_HAND));
}

// Starts again from the positions at the press on each call, so the deltas do not add up and
// handles pushed aside return when the pointer goes back.
void CSelectSkinStatic::MoveFromPress(LPARAM clientPoint) {
  CSkinDialog* dialog = GetSkinDialog();
  if (!dialog) return;
  m_positions = m_savedPositions;
  const CPoint now = dialog->ConvertPoint(this, CPoint(GET_X_LPARAM(clientPoint), GET_Y_LPARAM(clientPoint)),
                                          eCtrlClient, eSkin);
  // Both points are taken in skin coordinates, the unit of the slide width: 20 skin pixels on a
  // slide of 200 make a delta of 0.1.
  const CPoint press = dialog->ConvertPoint(this, CPoint(m_ptPress), eCtrlClient, eSkin);
  const int sw = SlideRect(dialog).Width();
  if (sw == 0) return;
  const double delta = static_cast<double>(now.x - press.x) / sw;
  const int index = m_nHit & 0xFFFF;
  if ((m_nHit & 0xFFFF0000) == SEL_HIT_HANDLE) {
    if (index < GetHandleCount()) SetHandlePos(index, m_savedPositions[index] + delta, TRUE);
  } else if (index + 1 < GetHandleCount()) {
    // Both handles of the segment get the same delta but are clamped one by one, so the segment
    // shrinks at an end: 0.25 and 0.5 moved by -0.3 become 0 and 0.2.
    SetHandlePos(index + 1, m_savedPositions[index + 1] + delta, FALSE);
    SetHandlePos(index, m_savedPositions[index] + delta, TRUE);
  }
  Notify(SELECT_NOTIFY_MOVED, index, nullptr);
}

LRESULT CSelectSkinStatic::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_LBUTTONDOWN || message == WM_MOUSEMOVE || message == WM_LBUTTONUP) {
    SetCursorFromHit(lParam);
    if (message == WM_LBUTTONDOWN && !m_bDragging) {
      const int hit = SelectHitTest(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam), eCtrlClient);
      const int kind = hit & 0xFFFF0000;
      if (kind == SEL_HIT_HANDLE || kind == SEL_HIT_SEGMENT) {
        // The press point, the hit and the saved positions are what MoveFromPress reads, so they
        // are set before the flag lets moves reach it. The capture keeps moves and the release
        // coming when the pointer leaves the control.
        m_ptPress = POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        m_nHit = hit;
        m_savedPositions = m_positions;
        ::SetCapture(m_hWnd);
        m_bDragging = 1;
      }
    } else if (message == WM_MOUSEMOVE && m_bDragging) {
      MoveFromPress(lParam);
    } else if (message == WM_LBUTTONUP && m_bDragging) {
      // The release point is applied while the drag is still on, so the parent hears of the last
      // move before it hears of the end.
      MoveFromPress(lParam);
      m_bDragging = 0;
      ::ReleaseCapture();
      Notify(SELECT_NOTIFY_DRAG_END, m_nHit & 0xFFFF, nullptr);
    }
  }
  return CSkinStatic::WindowProc(message, wParam, lParam);
}

BOOL CSelectSkinStatic::DrawSkin(LPDRAWITEMSTRUCT drawItem, TSkinCoords space) {
  CSkinDialog* dialog = GetSkinDialog();
  if (!dialog || !drawItem || !drawItem->hDC) return FALSE;
  const CRect c = ControlRect(dialog);
  const CRect s = SlideRect(dialog);
  // The disabled state changes the background only; areas and handles use the same pictures in
  // both states.
  CDIB* b = dialog->GetStateBitmap(GetSkinState(drawItem) == eSkinDisabled ? eSkinDisabled : eSkinBack);
  if (!b || c.Width() <= 0 || c.Height() <= 0) return FALSE;
  CDIB w;
  if (!w.Create(c.Width(), c.Height(), 24, 0)) return FALSE;
  const RECT whole{c.left, c.top, c.right, c.bottom};
  const POINT origin{0, 0};
  w.CopyRectFromLpbi(b->GetLpbi(), &whole, &origin);
  const double sw = s.Width();
  // Each area is painted from its handle to the right end of its picture and the next one covers
  // the rest, which leaves area k + 1 visible between handle k and the one after it.
  for (int k = 0; k < GetHandleCount(); ++k) {
    const CRect a = dialog->ReadSkinFileRect(NumberedKey(m_strSkinName, ".area%ld", k + 1), CRect(0, 0, 0, 0));
    // Scales the handle's place in the control to the width of the area part: with a control 300
    // wide, a slide 200 wide starting 50 in and position 0.5, (50 + 100) / 300 is half of the
    // part's width.
    const int u = Trunc(((s.left - c.left) + sw * m_positions[k]) / c.Width() * a.Width() + 0.5);
    CDIB* picture =
        dialog->GetStateBitmapByName(dialog->ReadSkinFileString(NumberedKey(m_strSkinName, ".area%ld.bmp", k + 1)));
    if (!picture || u < 0) continue;
    const RECT part{a.left + u, a.top, a.right, a.bottom};
    const POINT at{u, 0};
    w.CopyRectFromLpbi(picture->GetLpbi(), &part, &at);
  }
  // A loop of its own, so that no area picture can cover a handle.
  for (int k = 0; k < GetHandleCount(); ++k) {
    const CRect h = dialog->ReadSkinFileRect(NumberedKey(m_strSkinName, ".hdl%ld", k + 1), CRect(0, 0, 0, 0));
    const CRect ha = dialog->ReadSkinFileRect(NumberedKey(m_strSkinName, ".hdl%lda", k + 1), CRect(0, 0, 0, 0));
    CDIB* picture =
        dialog->GetStateBitmapByName(dialog->ReadSkinFileString(NumberedKey(m_strSkinName, ".hdl%ld.bmp", k + 1)));
    if (!picture) continue;
    // Centres the handle on its position: on a slide of 200, a handle 20 wide at 0.5 starts 90
    // pixels in.
    const POINT box{s.left + Trunc(sw * m_positions[k] - h.Width() * 0.5 + 0.5) - c.left, s.top - c.top};
    const RECT part{h.left, h.top, h.right, h.bottom};
    const POINT alpha{ha.left, ha.top};
    w.AlphaBlendRectFromLpbi(picture->GetLpbi(), &part, picture->GetLpbi(), &alpha, &box, true);
  }
  const CRect item(drawItem->rcItem);
  const CPoint p0 = dialog->ConvertPoint(this, item.TopLeft(), space, eSkin);
  const CPoint p1 = dialog->ConvertPoint(this, item.BottomRight(), space, eSkin);
  const int wh = c.Height();
  // The source y is counted from the bottom edge: with a control 40 high, an item showing rows 10
  // to 30 starts at 40 - 30 = 10.
  w.StretchDraw(CDC::FromHandle(drawItem->hDC), item.left, item.top, item.Width(), item.Height(), p0.x - c.left,
                wh - (p1.y - c.top), p1.x - p0.x, p1.y - p0.y);
  return TRUE;
}

void CSelectSkinStatic::DrawItem(LPDRAWITEMSTRUCT drawItem) {
  CSkinStatic::DrawItem(drawItem);
  CSkinDialog* dialog = GetSkinDialog();
  if (!dialog || !drawItem || !drawItem->hDC) return;
  const CRect s = SlideRect(dialog);
  HDC dc = drawItem->hDC;
  for (int i = 0; i + 1 < GetHandleCount(); ++i) {
    CString text;
    // The parent is asked again at each painting, as the text is not kept here; leaving it empty
    // means no text for this segment.
    Notify(SELECT_NOTIFY_TEXT, i, &text);
    if (text.IsEmpty()) continue;
    const auto span = SegmentSpan(s, i);
    int insets[4] = {0, 0, 0, 0};
    const CString value = dialog->ReadSkinFileString(NumberedKey(m_strSkinName, ".area%ld.textrectofs", i + 1));
    // The order is left, top, right, bottom, and values not given stay 0: "4,2" moves in the left
    // and top edges only.
    std::sscanf(value.GetString(), "%d,%d,%d,%d", &insets[0], &insets[1], &insets[2], &insets[3]);
    const CRect segment(span.first + insets[0], s.top + insets[1], span.second - insets[2], s.bottom - insets[3]);
    CRect r = dialog->ConvertRect(this, segment, eSkin, eCtrlClient);
    const COLORREF colour = dialog->ReadSkinFileColor(NumberedKey(m_strSkinName, ".area%ld.color", i + 1));
    const COLORREF oldColour = ::SetTextColor(dc, colour);
    const int oldMode = ::SetBkMode(dc, TRANSPARENT);
    // Without a font of its own the control writes with the one already in the device context.
    // Font, mode and colour are put back afterwards because the context belongs to the caller.
    HGDIOBJ oldFont = m_font.GetSafeHandle() ? ::SelectObject(dc, m_font.GetSafeHandle()) : nullptr;
    ::DrawText(dc, text, -1, &r, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
    if (oldFont) ::SelectObject(dc, oldFont);
    ::SetBkMode(dc, oldMode);
    ::SetTextColor(dc, oldColour);
  }
}

// ---------------------------------------------------------------- minimum distances

void CSelectMinRangeSkinStatic::SetMinRange(int first, int second, double distance) {
  // Setting the same pair again replaces its distance. No handle moves now; the distance counts
  // from the next SetHandlePos on. first is the left handle of the pair.
  m_minRanges[std::make_pair(first, second)] = distance;
}

void CSelectMinRangeSkinStatic::SetHandlePos(int index, double position, BOOL redraw) {
  if (index < 0 || index >= GetHandleCount()) return;
  // m_shadow keeps the place each handle had when it was last set itself; being pushed by another
  // handle is not recorded there.
  if (m_shadow.empty()) m_shadow = m_positions;
  // Handles added after the shadow was taken start from their own position.
  while (m_shadow.size() < m_positions.size()) m_shadow.push_back(m_positions[m_shadow.size()]);
  auto shadow = [this](int i) { return i >= 0 && i < static_cast<int>(m_shadow.size()) ? m_shadow[i] : 0.0; };
  // The handle being set is the one that gives way. With distance 0.2 and second at 0.5, first
  // asked for 0.4 gets 0.3; with first at 0.3, second asked for 0.35 gets 0.5. Pairs are taken in
  // map order, each starting from the position the previous one left.
  for (const auto& entry : m_minRanges) {
    const int first = entry.first.first, second = entry.first.second;
    const double d = entry.second;
    if (index == first && shadow(second) - position < d) position = shadow(second) - d;
    if (index == second && position - shadow(first) < d) {
      TraceLog("Min Value: %f\n", d);
      TraceLog("Dif: %f\n", std::fabs(position - shadow(first)));
      position = shadow(first) + d;
    }
  }
  CSelectSkinStatic::SetHandlePos(index, position, redraw);
  // Read back from m_positions because the base class may have clamped the value.
  m_shadow[index] = m_positions[index];
}
