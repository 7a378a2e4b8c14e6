// How the universal button paints: every paint is built in a memory DC (state
// image, listener hook, text, marker, icon, focus frame) and copied once.
#include <algorithm>
#include <cstring>

#include "gui/controls/button/CJX_UniButton.h"
#include "gui/controls/dib/CJX_DIB.h"
#include "gui/dialogs/beauty/CJX_BeautyDialog.h"

namespace unibuttondraw_impl {

void FillSolid(HDC dc, int x, int y, int cx, int cy, COLORREF color) {
  // An empty or negative size draws nothing, so DrawMarker can pass w - 1 or h - 1 without
  // checking. FillRect leaves out the right and bottom edges, so exactly cx by cy pixels are
  // filled.
  if (cx <= 0 || cy <= 0) return;
  HBRUSH brush = CreateSolidBrush(color);
  RECT r{x, y, x + cx, y + cy};
  FillRect(dc, &r, brush);
  DeleteObject(brush);
}

bool HasPixels(const CJX_DIB* image) { return image && !image->IsEmpty(); }

}  // namespace unibuttondraw_impl

// Hover is tested before down, so a button that is both gets the hover font in DrawButtonText.
uint32_t CJX_UniButton::GetDrawState() const {
  if (!(m_nState & kEnabled)) return JXB_FONT_DISABLED;
  if (m_nState & kMouseOver) return JXB_FONT_MOUSEOVER;
  if (m_nState & kDown) return JXB_FONT_DOWN;
  return JXB_FONT_STANDARD;
}

// The index handed to DrawTexts: 0 normal, 1 pressed, 2 hover, 3 disabled. These numbers are not
// the font slots of DrawButtonText, where 2 is disabled and 3 is hover.
int CJX_UniButton::GetTextStateIndex() const {
  if (!(m_nState & kEnabled)) return 3;
  if (m_nState & kDown) return 1;
  if (m_nState & kMouseOver) return 2;
  return 0;
}

// Does not look at kEnabled, since DrawButton picks the picture of a disabled button itself before
// it would call this.
CJX_DIB* CJX_UniButton::GetDrawImage() const {
  using unibuttondraw_impl::HasPixels;
  CJX_DIB* current = CurrentImage();
  CJX_DIB* hilite = m_pImages[JXB_DIB_MOUSEOVER];
  const bool hiliteShown = m_bHiliteLook && (m_nState & kMouseOver) && HasPixels(hilite);
  // With state images the chosen standard image stands for the pressed and hilite ones too.
  const bool stateImage = (m_dwExtStyle & JXB_XFLG_USESTATEDIBS) && m_nImageIndex > 0 &&
                          HasPixels(SlotImage(m_nImageIndex));
  if (m_nState & kDown) {
    // DrawButton repeats this test to decide on the sunken edge, so the two must change together.
    // Otherwise a pressed button could lack both its picture and its edge, or show both.
    if (m_bNoPressedImage || !HasPixels(m_pImages[JXB_DIB_PRESSED])) return hiliteShown ? hilite : current;
    return stateImage ? SlotImage(m_nImageIndex) : m_pImages[JXB_DIB_PRESSED];
  }
  // Focus stands in for the mouse here, without asking for m_bHiliteLook. It comes after the
  // pressed case, so a button held down still looks pressed.
  if ((m_dwExtStyle & JXB_XFLG_MOUSEOVERFOCUS) && m_hWnd && ::GetFocus() == m_hWnd) return hilite;
  if (hiliteShown) return stateImage ? SlotImage(m_nImageIndex) : hilite;
  return current;
}

// Gives the part of the button that its picture really covers. It differs from the given rectangle
// only for push buttons with a horizontally drawn picture lower than the button, and then only in
// top and bottom.
RECT CJX_UniButton::GetFaceRect(const RECT& rect) const {
  using unibuttondraw_impl::HasPixels;
  if (!m_hWnd) return rect;
  // The generic picture is drawn across the button at its own height, either
  // while painting or once, when the state pictures are made at its width.
  const bool drawnAcross = (m_dwExtStyle & JXB_XFLG_GENERICDRAWING) && m_generic.wType == JXB_GENERIC_HORIZONTAL;
  const bool madeAcross = !(m_dwExtStyle & JXB_XFLG_GENERICDRAWING) && (m_dwStyle & JXB_GENERIC_GRAPHICS) &&
                          m_generic.wType != JXB_GENERIC_GENERATE && !(m_dwStyle & JXB_MULTILINE);
  if (!drawnAcross && !madeAcross) return rect;
  const DWORD style = static_cast<DWORD>(::GetWindowLong(m_hWnd, GWL_STYLE));
  // Button types are numbers in the low bits, not separate flags, so they must be masked out and
  // compared as a whole.
  const DWORD type = style & BS_TYPEMASK;
  const bool push = type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON;
  // A check box or radio button that looks like a push button has its face.
  const bool pushLike = (style & BS_PUSHLIKE) && (type == BS_CHECKBOX || type == BS_AUTOCHECKBOX ||
                                                  type == BS_3STATE || type == BS_AUTO3STATE ||
                                                  type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON);
  if (!push && !pushLike) return rect;
  if (m_dwStyle & JXB_RADIO) return rect;
  const CJX_DIB* picture = CurrentImage();
  if (!HasPixels(picture)) return rect;
  const int spare = (rect.bottom - rect.top) - picture->GetHeight();
  // A picture as high as the button or higher keeps the full rectangle, so the face never starts
  // above it.
  if (spare <= 0) return rect;
  RECT face = rect;
  // The odd row goes below the face. With a button 30 high at top 0 and a picture 21 high, spare
  // is 9, the face runs from 4 to 25, and 4 rows stay free above and 5 below.
  face.top = rect.top + spare / 2;
  face.bottom = face.top + picture->GetHeight();
  return face;
}

// The rows of a button's place that its face leaves free show what its parent
// shows there: the skinned dialog's own ground, or the brush the parent gives
// its buttons, never the memory bitmap's bare black.
void CJX_UniButton::DrawParentGround(CDC* pDC, const RECT& rect) {
  HWND parentWnd = m_hWnd ? ::GetParent(m_hWnd) : nullptr;
  // FromHandlePermanent finds only windows that already have a lasting CWnd object. Any other
  // parent gives null, the cast then fails too, and the brush path below is taken.
  CWnd* parent = parentWnd ? CWnd::FromHandlePermanent(parentWnd) : nullptr;
  if (auto* dialog = dynamic_cast<CJX_BeautyDialog*>(parent); dialog && dialog->GetSafeHwnd()) {
    // Becomes the button's rectangle in the parent's client coordinates; MapWindowPoints treats
    // the rectangle as two points.
    RECT inParent{};
    ::GetWindowRect(m_hWnd, &inParent);
    ::MapWindowPoints(nullptr, parentWnd, reinterpret_cast<POINT*>(&inParent), 2);
    RECT client{};
    ::GetClientRect(parentWnd, &client);
    // The plain colour goes down first, so rows that the dialog's ground might not cover still
    // have a defined colour. A background colour of -1 counts as unset and gives way to the
    // system's button colour.
    pDC->FillSolidRect(&rect, dialog->GetBackgroundColor() != static_cast<COLORREF>(-1)
                                  ? dialog->GetBackgroundColor()
                                  : ::GetSysColor(COLOR_BTNFACE));
    // The dialog's ground in the dialog's own coordinates, moved by the
    // origin so that the button's place lands on `rect`: a ground painted
    // afresh draws its frame parts from the origin, and would otherwise put
    // the dialog's top-left corner (its frame and caption band) there.
    HDC dc = pDC->GetSafeHdc();
    // The clip and the shifted origin must not outlast this block, because DrawButton paints the
    // face, text and frame into the same DC next. The clip is set before the shift, while `rect`
    // still means the button's place. With the button at x 100 in the dialog and rect.left 0, the
    // origin moves by -100, so the dialog's x 100 lands on 0.
    const int saved = ::SaveDC(dc);
    ::IntersectClipRect(dc, rect.left, rect.top, rect.right, rect.bottom);
    ::OffsetViewportOrgEx(dc, rect.left - inParent.left, rect.top - inParent.top, nullptr);
    const POINT dest{inParent.left, inParent.top};
    dialog->EraseBackgroundRect(pDC, client, &inParent, &dest, false);
    ::RestoreDC(dc, saved);
    return;
  }
  HBRUSH brush = parentWnd ? reinterpret_cast<HBRUSH>(::SendMessage(parentWnd, WM_CTLCOLORBTN,
                                                                     reinterpret_cast<WPARAM>(pDC->GetSafeHdc()),
                                                                     reinterpret_cast<LPARAM>(m_hWnd)))
                           : nullptr;
  // The brush belongs to the parent that returned it, so it is not deleted here.
  if (brush) {
    ::FillRect(pDC->GetSafeHdc(), &rect, brush);
  } else {
    pDC->FillSolidRect(&rect, ::GetSysColor(COLOR_BTNFACE));
  }
}

void CJX_UniButton::DrawButton(CDC* pDC, const RECT& place) {
  using unibuttondraw_impl::HasPixels;
  const int width = place.right - place.left, height = place.bottom - place.top;
  if (!pDC || (width <= 1 && height <= 1)) return;
  HDC target = pDC->GetSafeHdc();
  HDC memDC = CreateCompatibleDC(target);
  // The bitmap covers the rectangle's right and bottom, so drawing keeps R's coordinates.
  HBITMAP bitmap = CreateCompatibleBitmap(target, std::max<int>(place.right, 1), std::max<int>(place.bottom, 1));
  HGDIOBJ oldBitmap = SelectObject(memDC, bitmap);
  CDC mem;
  mem.Attach(memDC);
  // The face, text, marker and focus frame stand in the face's rectangle.
  const RECT rect = GetFaceRect(place);
  // Comparing top and bottom is enough, as GetFaceRect never changes left or right.
  if (rect.top != place.top || rect.bottom != place.bottom) DrawParentGround(&mem, place);

  if (!(m_nState & kEnabled)) {
    CJX_DIB* chosen = SlotImage(m_nDisabledSlot);
    // A checked button uses its own disabled slot if one is set, even when that slot turns out to
    // have no picture; the grey drawing below then steps in.
    if ((m_nState & kChecked) && m_nDisabledCheckedSlot != JXB_DIB_INVALID) chosen = SlotImage(m_nDisabledCheckedSlot);
    if (HasPixels(chosen)) {
      DrawStateBitmap(chosen, &mem, rect);
    } else {
      CJX_DIB* hilite = m_pImages[JXB_DIB_MOUSEOVER];
      CJX_DIB* image = (m_bHiliteLook && (m_nState & kMouseOver) && HasPixels(hilite)) ? hilite : CurrentImage();
      // Without a disabled picture, the one the enabled button would show is drawn in grey.
      if (HasPixels(image)) image->DrawGrey(&mem, rect.left, rect.top, -1.0f);
    }
  } else if ((m_nState & kDown) && (m_bNoPressedImage || !HasPixels(m_pImages[JXB_DIB_PRESSED]))) {
    // With no pressed picture, GetDrawImage returns the hilite or standard one, and the sunken
    // edge alone shows that the button is down.
    DrawStateBitmap(GetDrawImage(), &mem, rect);
    RECT edge = rect;
    DrawEdge(memDC, &edge, EDGE_SUNKEN, BF_RECT);
  } else {
    DrawStateBitmap(GetDrawImage(), &mem, rect);
  }

  CJX_Sender sender(this, static_cast<int>(m_nID));
  // Listeners draw over the picture but under the text, marker, icon and focus frame. They receive
  // the whole place, not the smaller face rectangle.
  FireEvent9(&sender, &mem, place);
  if (m_nState & kTextSet) DrawButtonText(&mem, rect);
  // An empty rectangle or a marker colour of -1 switches the marker off, even if a marker picture
  // is set.
  if (m_rcMarker.right > m_rcMarker.left && m_rcMarker.bottom > m_rcMarker.top &&
      m_crColors[6] != static_cast<COLORREF>(-1))
    DrawMarker(&mem, rect);
  DrawIconPart(&mem);
  if (!(m_dwExtStyle & JXB_XFLG_NCBORDER) && !(m_dwStyle & JXB_NO_FOCUSFRAME)) DrawFocusFrame(&mem, rect);

  BitBlt(target, 0, 0, width, height, memDC, 0, 0, SRCCOPY);
  // The CDC destructor deletes a DC that is still attached, so without this DeleteDC below would
  // hit it a second time.
  mem.Detach();
  // A bitmap cannot be deleted while it is selected into a DC, so the old one goes back first.
  SelectObject(memDC, oldBitmap);
  DeleteObject(bitmap);
  DeleteDC(memDC);
}

void CJX_UniButton::DrawIconPart(CDC* pDC) { DrawIcon(pDC); }

// Draws nothing for a null or empty picture, so callers may pass whatever GetDrawImage returns.
void CJX_UniButton::DrawStateBitmap(const CJX_DIB* pImage, CDC* pDC, const RECT& rect) {
  if (!pImage || !pDC || pImage->IsEmpty()) return;
  if (!(m_dwExtStyle & JXB_XFLG_GENERICDRAWING)) {
    pImage->Draw(pDC, rect.left, rect.top);
    return;
  }
  RECT dest = rect;
  // Horizontal pictures keep their own height and stretch only across; other types fill the whole
  // rectangle.
  if (m_generic.wType == JXB_GENERIC_HORIZONTAL) dest.bottom = dest.top + pImage->GetHeight();
  pImage->DrawWithParams(pDC, &dest, &m_generic);
}

void CJX_UniButton::DrawButtonText(CDC* pDC, const RECT& rect) {
  HDC dc = pDC->GetSafeHdc();
  // Buttons with several texts leave here, before the DC's mode or font has been changed, so there
  // is nothing to restore.
  if (m_dwExtStyle & JXB_XFLG_MULTIPLETEXTFORMATCONTROL) {
    DrawTexts(dc, &rect, GetTextStateIndex());
    return;
  }
  const int oldMode = SetBkMode(dc, TRANSPARENT);
  const bool perState = (m_dwStyle & JXB_MULTIPLE_FONTS) != 0;
  HFONT font = m_hFonts[0];
  if (perState) {
    const uint32_t state = GetDrawState();
    // Slots are 0 standard, 1 down, 2 disabled, 3 hover. A slot without a font falls back to slot
    // 0.
    const int slot = state == JXB_FONT_DISABLED ? 2 : state == JXB_FONT_MOUSEOVER ? 3 : state == JXB_FONT_DOWN ? 1 : 0;
    if (m_hFonts[slot]) font = m_hFonts[slot];
  }
  // The font must be selected before the text is measured, or the extent would belong to another
  // font and the alignment would be off. With no font at all, the DC's current one is used.
  HGDIOBJ oldFont = font ? SelectObject(dc, font) : nullptr;
  const int length = static_cast<int>(std::strlen(m_szText));
  SIZE extent{0, 0};
  GetTextExtentPoint32(dc, m_szText, length, &extent);

  RECT t = rect;
  // In these modes DrawText lays the text out itself by m_nTextFormat. Otherwise the position is
  // worked out here from the measured extent, and m_dwAlignment counts.
  const bool wholeRect = (m_dwStyle & (JXB_MULTILINE | JXB_MULTIPLE_FONTS)) != 0;
  if (!wholeRect) {
    const int w = rect.right - rect.left, h = rect.bottom - rect.top;
    if (m_dwAlignment & JXB_TEXT_RIGHT) {
      t.right = rect.right;
      t.left = rect.right - extent.cx;
    } else if (m_dwAlignment & JXB_TEXT_LEFT) {
      t.left = rect.left + 1;
      t.right = t.left + extent.cx;
    } else {
      // With no side flag the text is centred: in a face 80 wide starting at 0, a text 31 wide
      // starts at 40 - 15 = 25. If both flags are set, right wins over left, as bottom wins over
      // top below.
      t.left = rect.left + w / 2 - extent.cx / 2;
      t.right = rect.right;
    }
    if (m_dwAlignment & JXB_TEXT_BOTTOM) {
      t.bottom = rect.bottom;
      t.top = rect.bottom - extent.cy;
    } else if (m_dwAlignment & JXB_TEXT_TOP) {
      t.top = rect.top + 1;
      t.bottom = t.top + extent.cy;
    } else {
      t.top = rect.top + h / 2 - extent.cy / 2;
      t.bottom = rect.bottom;
    }
  }
  // Margins are applied after the alignment. TextOut uses only left and top, so the right and
  // bottom margins take effect only in DrawText mode.
  t.left += m_rcTextMargins.left;
  t.top += m_rcTextMargins.top;
  t.right -= m_rcTextMargins.right;
  t.bottom -= m_rcTextMargins.bottom;

  const bool drawTextMode = m_bAlwaysDrawText || wholeRect;
  // The white copy must be drawn before the text so that it lies underneath, one pixel to the
  // right and below. DrawText mode moves the shadow by +1, while TextOut mode leaves the shadow in
  // place and moves the text by -1.
  if (m_bTextShadow) {
    ::SetTextColor(dc, 0xFFFFFF);
    if (drawTextMode) {
      RECT shadow{t.left + 1, t.top + 1, t.right + 1, t.bottom + 1};
      DrawText(dc, m_szText, length, &shadow, m_nTextFormat);
    } else {
      TextOut(dc, t.left, t.top, m_szText, length);
    }
  }

  COLORREF color;
  const bool disabled = !(m_nState & kEnabled), down = (m_nState & kDown) != 0;
  // With one font for all states, hover has no branch of its own: m_crCurrentText covers each
  // state except disabled and, if m_bHiliteTextWhileDown is set, down. With fonts per state each
  // state has its own colour, and down is tested before hover.
  if (!perState) {
    if (disabled)
      color = 0x808080;
    else if (down && m_bHiliteTextWhileDown)
      color = m_crColors[1];
    else
      color = m_crCurrentText;
  } else if (disabled) {
    color = m_crColors[2];
  } else if (down) {
    color = m_bHiliteTextWhileDown ? m_crColors[1] : m_crColors[3];
  } else if (m_nState & kMouseOver) {
    color = m_crColors[4];
  } else {
    color = m_crColors[0];
  }
  ::SetTextColor(dc, color);
  if (drawTextMode)
    DrawText(dc, m_szText, length, &t, m_nTextFormat);
  else
    TextOut(dc, t.left - 1, t.top - 1, m_szText, length);
  if (oldFont) SelectObject(dc, oldFont);
  SetBkMode(dc, oldMode);
}

void CJX_UniButton::DrawMarker(CDC* pDC, const RECT& rect) {
  using unibuttondraw_impl::FillSolid;
  HDC dc = pDC->GetSafeHdc();
  // The marker rectangle is stored relative to the face, so it moves along when the face is
  // centred in a taller button.
  const RECT m{m_rcMarker.left + rect.left, m_rcMarker.top + rect.top, m_rcMarker.right + rect.left,
               m_rcMarker.bottom + rect.top};
  const int w = m.right - m.left, h = m.bottom - m.top;
  CJX_DIB* image = m_pImages[JXB_DIB_MARKER];
  if (image && !image->IsEmpty())
    image->Draw(pDC, m.left, m.top);
  else
    FillSolid(dc, m.left, m.top, w, h, m_crColors[6]);
  if (!(m_nMarkerStyle & JXB_MST_BORDER)) return;
  // Two frames, one pixel apart, give a sunken look. For a 10 by 10 marker at 0,0 the dark frame
  // covers 0 to 8 both ways, and the light lines lie at column 9 and row 9, each starting at 1.
  FillSolid(dc, m.left, m.top, w - 1, 1, 0x878281);
  FillSolid(dc, m.right - 2, m.top, 1, h - 1, 0x878281);
  FillSolid(dc, m.left, m.bottom - 2, w - 1, 1, 0x878281);
  FillSolid(dc, m.left, m.top, 1, h - 1, 0x878281);
  FillSolid(dc, m.right - 1, m.top + 1, 1, h - 1, 0xF2F2F2);
  FillSolid(dc, m.left + 1, m.bottom - 1, w - 1, 1, 0xF2F2F2);
}

void CJX_UniButton::DrawDottedFrame(CDC* pDC, const RECT& f, COLORREF color) {
  HDC dc = pDC->GetSafeHdc();
  auto dot = [&](int x, int y) {
    // Testing the sum of x and y sets every second pixel and keeps the pattern in step round the
    // corners: (4,3) is set, (3,3) and (4,4) are not. The corners are visited twice, which does no
    // harm because the colour is set and not inverted.
    if ((x + y) & 1) SetPixelV(dc, x, y, color);
  };
  for (int x = f.left; x < f.right; ++x) {
    dot(x, f.top);
    dot(x, f.bottom - 1);
  }
  for (int y = f.top; y < f.bottom; ++y) {
    dot(f.left, y);
    dot(f.right - 1, y);
  }
}

void CJX_UniButton::DrawFocusFrame(CDC* pDC, const RECT& rect) {
  using unibuttondraw_impl::FillSolid;
  if (!(m_nState & kFocused) || !pDC) return;
  RECT f = rect;
  if (!(m_dwExtStyle & JXB_XFLG_NCBORDER)) {
    f.left += m_focusFrame.rcFrame.left;
    f.top += m_focusFrame.rcFrame.top;
    f.right -= m_focusFrame.rcFrame.right;
    f.bottom -= m_focusFrame.rcFrame.bottom;
  }
  const COLORREF color = m_crColors[5];
  const uint16_t style = m_focusFrame.wStyle;
  // The dotted style excludes the others: corner sizes, line width and the fill and line flags are
  // ignored.
  if (style & JXB_BST_DOTTED) {
    DrawDottedFrame(pDC, f, color);
    return;
  }
  const int fw = f.right - f.left, fh = f.bottom - f.top;
  // Lengths of the horizontal and vertical arms that run from each corner. By default they span
  // the whole side.
  int e = fw, v = fh;
  // Relative corner sizes are divisors: a frame 100 wide with nCornerWidth 4 gets arms of 25.
  // Absolute ones are pixels, and since they are applied later they win if both flags are set.
  if (style & JXB_BST_RELATIVE) {
    // A corner size of 0 would divide by zero; the arm then keeps its full length.
    if (m_focusFrame.nCornerWidth != 0) e = fw / m_focusFrame.nCornerWidth;
    if (m_focusFrame.nCornerHeight != 0) v = fh / m_focusFrame.nCornerHeight;
  }
  if (style & JXB_BST_ABSOLUTE) {
    e = m_focusFrame.nCornerWidth;
    v = m_focusFrame.nCornerHeight;
  }
  const int w = m_focusFrame.wWidth;
  HDC dc = pDC->GetSafeHdc();
  const bool complete = (style & JXB_BST_COMPLETE) != 0;
  if (style & JXB_BST_FILLSOLID) {
    // A complete frame needs only two corners: with arms of full length, bottom right and top left
    // already cover all four sides.
    if (!complete) {
      FillSolid(dc, f.left, f.bottom - w, e, w, color);
      FillSolid(dc, f.left, f.bottom - v, w, v, color);
    }
    FillSolid(dc, f.right - e, f.bottom - w, e, w, color);
    FillSolid(dc, f.right - w, f.bottom - v, w, v, color);
    if (!complete) {
      FillSolid(dc, f.right - e, f.top, e, w, color);
      FillSolid(dc, f.right - w, f.top, w, v, color);
    }
    FillSolid(dc, f.left, f.top, e, w, color);
    FillSolid(dc, f.left, f.top, w, v, color);
  }
  if (style & JXB_BST_LINES) {
    // Half of each side, rounded up, makes the arms of neighbouring corners meet: for a width of
    // 101 each arm is 51 long, so no gap stays in the middle.
    if (complete) {
      e = (fw + 1) / 2;
      v = (fh + 1) / 2;
    }
    // A pen is centred on its path, so the path is moved inwards by half the pen width, rounded
    // up, to keep the stroke within the frame: a width of 3 gives 2.
    const int hw = (w + 1) / 2;
    // The lines take crColor from the frame settings, unlike the dotted and filled styles, which
    // use m_crColors[5]. CreatePen draws dashed styles only at a width of 1 or less; wider pens
    // come out solid.
    HPEN pen = CreatePen(m_focusFrame.nPenStyle, w, m_focusFrame.crColor);
    HGDIOBJ oldPen = SelectObject(dc, pen);
    // Each polyline runs from one arm's end through the corner to the other arm's end, so the
    // corner is joined in a single stroke.
    const POINT a[3] = {{f.left + hw + e, f.bottom - hw}, {f.left + hw, f.bottom - hw}, {f.left + hw, f.bottom - hw - v}};
    const POINT b[3] = {{f.right - hw - e, f.bottom - hw}, {f.right - hw, f.bottom - hw}, {f.right - hw, f.bottom - hw - v}};
    const POINT c[3] = {{f.right - hw, f.top + hw + v}, {f.right - hw, f.top + hw}, {f.right - hw - e, f.top + hw}};
    const POINT d[3] = {{f.left + hw + e, f.top + hw}, {f.left + hw, f.top + hw}, {f.left + hw, f.top + hw + v}};
    Polyline(dc, a, 3);
    Polyline(dc, b, 3);
    Polyline(dc, c, 3);
    Polyline(dc, d, 3);
    // The pen has to leave the DC before it can be deleted.
    SelectObject(dc, oldPen);
    DeleteObject(pen);
  }
}

void CJX_UniButton::DrawToLayer() {
  if (!m_hWnd) return;
  HDC layerDC = m_layer.GetDC();
  // Leaving here keeps m_bPaintedSinceTick as it was, so a hover animation does not advance on a
  // paint that never happened.
  if (!layerDC) return;
  ::GetClientRect(m_hWnd, &m_rcClient);
  DrawButton(CDC::FromHandle(layerDC), m_rcClient);
  // Lets the next AnimationTick take another hover step, now that the last one has been drawn into
  // the layer.
  if (AreUniButtonAnimationsEnabled()) m_bPaintedSinceTick = true;
}
