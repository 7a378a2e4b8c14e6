/*
 * Runs a button that keeps its own state, text, fonts and images and paints itself.
 * HandleWindowMessage hands window messages to the handlers, which change bits of m_nState and the
 * current text colour, invalidate the window, fire listener events and notify the parent; painting
 * later reads that state. InitButton has to come before the images and the hilite settings,
 * because it stores the style bits they depend on and resets the hilite flag. Repeat, hover and
 * animation timers all arrive in OnTimer.
 */
#include "gui/controls/button/CJX_UniButton.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "gui/controls/button/CGUIAnimation.h"
#include "gui/controls/dib/CJX_DIB.h"
#include "gui/dialogs/beauty/CJX_BeautyDialog.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialog.h"

namespace unibutton_impl {

// The buffer needs kTextMax + 1 bytes. strncpy writes no terminator when it cuts a long text, so
// the last byte is set by hand; null becomes an empty text.
void CopyText(char* buffer, const char* text) {
  std::strncpy(buffer, text ? text : "", CJX_UniButton::kTextMax);
  buffer[CJX_UniButton::kTextMax] = '\0';
}

bool EqualNoCase(const char* a, const char* b) {
  for (; *a && *b; ++a, ++b)
    if (std::tolower(static_cast<unsigned char>(*a)) != std::tolower(static_cast<unsigned char>(*b))) return false;
  // Both must end together: "Edit" and "Edit2" differ here. The casts above are needed because
  // tolower is undefined for negative characters.
  return *a == *b;
}

// The lowest set bit wins: mask 0x0C gives slot 2. With no bit below count the result is -1.
int SlotOfMask(uint32_t mask, int count) {
  for (int i = 0; i < count; ++i)
    if (mask & (1u << i)) return i;
  return -1;
}

}  // namespace unibutton_impl

CJX_UniButton::CJX_UniButton() {
  for (auto& image : m_pImages) image = nullptr;
  // The slots from the marker on stay null until SetStateBitmap first fills them, so code that
  // reads them has to test for null.
  for (int i = 0; i < JXB_DIB_MARKER; ++i) m_pImages[i] = new CJX_DIB;
  InitSkinBlitParams(&m_generic);
  m_generic.wType = JXB_GENERIC_HORIZONTAL;
  m_generic.rcBorders = RECT{4, 2, 4, 2};
}

CJX_UniButton::~CJX_UniButton() {
  delete m_pAnimation;
  delete[] m_pAnimBuffer1;
  delete[] m_pAnimBuffer2;
  // WM_DESTROY deletes the fonts and clears the handles as well, so after it this loop finds
  // nothing left.
  for (HFONT& font : m_hFonts) {
    if (font) DeleteObject(font);
    font = nullptr;
  }
  for (CJX_DIB*& image : m_pImages) {
    delete image;
    image = nullptr;
  }
}

// ---------------------------------------------------------------- initialisation

BOOL CJX_UniButton::InitButton(UINT nID, const char* pszText, DWORD dwStyle, DWORD dwExtStyle) {
  // Works without a window too: the steps that need m_hWnd are skipped then, and a repeated call
  // replaces the style and the flags made from it.
  m_nID = nID;
  m_nNotifyID = nID;
  m_hParent = m_hWnd ? ::GetParent(m_hWnd) : nullptr;
  // Only a permanent window object: a temporary one is freed at the next idle turn.
  if (m_hParent && !GetParentWnd()) SetParentWnd(CWnd::FromHandlePermanent(m_hParent));
  m_dwStyle = dwStyle;
  m_dwExtStyle = dwExtStyle;

  // WM_ENABLE and WM_SETFOCUS report later changes, so what the window already is has to be asked
  // for here.
  if (m_hWnd) {
    if (::IsWindowEnabled(m_hWnd))
      m_nState |= kEnabled;
    else
      m_nState &= ~kEnabled;
    if (m_hParent && ::GetFocus() == m_hWnd) m_nState |= kFocused;
  }

  m_bToggle = (dwStyle & JXB_STATUS) != 0;
  m_bTextShadow = (dwStyle & JXB_3DTEXT) != 0;
  m_bSizeToImage = (dwStyle & JXB_BITMAP_SIZE) != 0;
  m_bAutoRepeat = (dwStyle & JXB_PRESS_BUTTON) != 0;
  m_bClickThrough = (dwStyle & JXB_NO_LBUTTONDOWN) != 0;
  m_bAnimationOn = (dwStyle & JXB_ANIMATION_CTRL) != 0;
  m_bPostNotify = (dwStyle & JXB_POSTMESSAGE_CTRL) != 0;
  m_bHiliteTextWhileDown = (dwStyle & JXB_HILITE_PRESSED_TXT) != 0;
  m_bAlwaysDrawText = (dwStyle & JXB_INTERPRET_AMPERSAND) != 0;
  m_bNoPressedImage = false;
  // SetHiliteBitmap and the colour setters turn this on, so they must be called after InitButton
  // to have an effect.
  m_bHiliteLook = false;

  LOGFONT font;
  GetDefaultControlFont(&font);
  font.lfHeight = 14;
  // Fonts set earlier are kept. Every slot gets a handle of its own, because SetFonts and the
  // destructor delete them slot by slot.
  for (HFONT& slot : m_hFonts)
    if (!slot) slot = CreateFontIndirect(&font);

  // A given text comes first, then the window's own text if JXB_GETTEXT asks for it. Otherwise the
  // button counts as having no text, and the text measuring and colour redraws that depend on
  // kTextSet are left out.
  if (pszText && *pszText) {
    unibutton_impl::CopyText(m_szText, pszText);
    m_nState |= kTextSet;
  } else if ((dwStyle & JXB_GETTEXT) && m_hWnd) {
    char buffer[257] = {};
    ::GetWindowText(m_hWnd, buffer, 256);
    unibutton_impl::CopyText(m_szText, buffer);
    m_nState |= kTextSet;
  } else {
    m_nState &= ~kTextSet;
  }

  m_dwAlignment = dwStyle & JXB_TEXT_ALIGN_MASK;

  // A format given through SetTextFormat is left alone. JXB_MULTIPLE_FONTS wins over JXB_MULTILINE
  // when both are set, and right alignment wins over left; with neither the text is centred.
  if (!m_bTextFormatExplicit && (dwStyle & (JXB_MULTIPLE_FONTS | JXB_MULTILINE))) {
    m_nTextFormat = (dwStyle & JXB_MULTIPLE_FONTS) ? (DT_END_ELLIPSIS | DT_SINGLELINE | DT_VCENTER) : DT_WORDBREAK;
    if (dwStyle & JXB_TEXT_RIGHT)
      m_nTextFormat |= DT_RIGHT;
    else if (!(dwStyle & JXB_TEXT_LEFT))
      m_nTextFormat |= DT_CENTER;
  }

  // Measuring uses the text, the first font and the text format, so it has to follow all three.
  if (dwExtStyle & JXB_XFLG_MINEXTENDSIZE) SizeToText();
  if ((dwExtStyle & JXB_XFLG_OWNERDRAWSTYLE) && m_hWnd)
    ::SetWindowLong(m_hWnd, GWL_STYLE, static_cast<LONG>(::GetWindowLong(m_hWnd, GWL_STYLE) + 0x0B));
  if (dwExtStyle & JXB_XFLG_CLOSEBUTTON) AttachParentListener();

  // Read after SizeToText may have resized the window, because IsInside tests against this
  // rectangle.
  if (m_hWnd) ::GetClientRect(m_hWnd, &m_rcClient);
  return TRUE;
}

BOOL CJX_UniButton::InitButtonBitmaps(UINT nID, const CJX_DIB* pStandard, const CJX_DIB* pPressed,
                                      const char* pszText, DWORD dwStyle, const CJX_DIB* pSecond,
                                      const CJX_DIB* pThird, const CJX_DIB* pDisabled, const RECT* pPlacement,
                                      DWORD dwExtStyle) {
  // Comes first because SetStateBitmap reads the style to choose between cropping and stretching
  // and to decide whether the window takes the image's size.
  InitButton(nID, pszText, dwStyle, dwExtStyle);
  if (pStandard) SetStateBitmap(JXB_DIB_STANDARD, pStandard, pPlacement);
  if (pSecond) SetStateBitmap(JXB_DIB_SECOND, pSecond, pPlacement);
  if (pThird) SetStateBitmap(JXB_DIB_THIRD, pThird, pPlacement);
  if (pPressed) SetStateBitmap(JXB_DIB_PRESSED, pPressed, pPlacement);
  if (pDisabled) SetStateBitmap(JXB_DIB_DISABLED, pDisabled, pPlacement);
  if (pStandard) m_nImageIndex = JXB_DIB_STANDARD;
  if (!pPressed) m_bNoPressedImage = true;
  SetControlOptions((dwExtStyle & JXB_XFLG_ENABLEWINDOW) ? 1 : 0);
  return TRUE;
}

bool CJX_UniButton::AttachParentListener() {
  if (!(m_dwExtStyle & JXB_XFLG_CLOSEBUTTON) || !m_hParent) return false;
  // A parent without a permanent window object gives null, which the casts turn into null again,
  // so the method returns false. The second cast goes sideways to another base of the dialog and
  // works on its actual type.
  CWnd* parent = CWnd::FromHandlePermanent(m_hParent);
  if (!dynamic_cast<CJX_BeautyDialog*>(parent)) return false;
  auto* listener = dynamic_cast<CJX_UniButtonListener*>(parent);
  if (!listener) return false;
  AddListener(listener, 0);
  return true;
}

// ---------------------------------------------------------------- images

CJX_DIB* CJX_UniButton::SlotImage(int nSlot) const {
  if (nSlot < 0 || nSlot >= JXB_COUNT_DIBS) return nullptr;
  return m_pImages[nSlot];
}

// An index outside the valid range counts as 0, and an empty slot falls back to the standard
// image.
CJX_DIB* CJX_UniButton::CurrentImage() const {
  CJX_DIB* current = SlotImage(m_nImageIndex >= 0 && m_nImageIndex <= JXB_DIB_FIFTH ? m_nImageIndex : 0);
  if (current && !current->IsEmpty()) return current;
  return m_pImages[JXB_DIB_STANDARD];
}

// A null source empties the slot and counts as success. Without a rectangle the one stored for the
// slot is used again.
bool CJX_UniButton::SetStateBitmap(int nSlot, const CJX_DIB* pSource, const RECT* pRect) {
  if (nSlot < 0 || nSlot >= JXB_COUNT_DIBS) return false;
  const RECT previous = m_rcImages[nSlot];
  if (pRect) m_rcImages[nSlot] = *pRect;
  if (pSource) {
    const RECT& r = m_rcImages[nSlot];
    // A rectangle that leaves the source is refused and the old one put back: with a 40 x 20
    // source, right 41 fails. This happens before the slot is freed, so the old image survives.
    if (r.left < 0 || r.top < 0 || r.right > pSource->GetWidth() || r.bottom > pSource->GetHeight()) {
      m_rcImages[nSlot] = previous;
      return false;
    }
  }
  if (!m_pImages[nSlot]) m_pImages[nSlot] = new CJX_DIB;
  CJX_DIB* slot = m_pImages[nSlot];
  slot->Free();
  if (!pSource) return true;

  bool ok;
  // Generic images below the marker slot are stretched to fit the window; everything else is cut
  // out at its own size.
  if (nSlot < JXB_DIB_MARKER && (m_dwStyle & JXB_GENERIC_GRAPHICS))
    ok = StretchStateBitmap(slot, pSource, m_rcImages[nSlot]);
  else
    ok = slot->CreateFromRect(pSource, &m_rcImages[nSlot]) != 0;
  if (!ok) return false;

  // With JXB_BITMAP_SIZE the window takes the size of the standard image and keeps its place.
  if (nSlot == JXB_DIB_STANDARD && m_bSizeToImage && m_hWnd)
    ::SetWindowPos(m_hWnd, nullptr, 0, 0, slot->GetWidth(), slot->GetHeight(),
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  if (nSlot == JXB_DIB_PRESSED) m_bNoPressedImage = false;
  return true;
}

// Needs a window, since the width comes from its client area. JXB_GENERIC_GENERATE stretches with
// separate borders; the other types scale the whole image.
bool CJX_UniButton::StretchStateBitmap(CJX_DIB* pSlot, const CJX_DIB* pSource, const RECT& rcSource) {
  if (!(m_dwStyle & JXB_GENERIC_GRAPHICS) || !pSlot || !pSource) return false;
  RECT client{0, 0, 0, 0};
  if (m_hWnd) ::GetClientRect(m_hWnd, &client);
  const int width = client.right - client.left;
  const int sourceHeight = rcSource.bottom - rcSource.top;
  if (m_generic.wType == JXB_GENERIC_GENERATE) {
    const int height = m_bSizeToImage ? sourceHeight : client.bottom - client.top;
    const RECT& b = m_generic.rcBorders;
    const DWORD edges[4] = {m_generic.dwModeLeft, m_generic.dwModeTop, m_generic.dwModeRight,
                            m_generic.dwModeBottom};
    return pSlot->StretchWithBorders(pSource, &rcSource, b.left, b.top, b.right, b.bottom, width, height,
                                     m_generic.wCenterMode, edges, static_cast<int>(m_generic.dwQuality)) != 0;
  }
  // A 100 x 20 source in a 200 x 30 client area becomes 200 x 20, or 200 x 30 with JXB_MULTILINE.
  int height = sourceHeight;
  if (m_dwStyle & JXB_MULTILINE) height = std::max<int>(height, client.bottom - client.top);
  return pSlot->CreateScaled(pSource, &rcSource, width, height, JXDIB_IMG_STRETCH, JXDIB_INTERPOLATE_LINEAR) != 0;
}

// The image stays owned by the button, and SetStateBitmap refills the same object.
CJX_DIB* CJX_UniButton::GetStateBitmap(int nSlot, RECT* pRect) const {
  CJX_DIB* image = SlotImage(nSlot);
  if (image && pRect) *pRect = m_rcImages[nSlot];
  return image;
}

bool CJX_UniButton::SetHiliteBitmap(const CJX_DIB* pSource, const RECT* pRect) {
  const bool ok = SetStateBitmap(JXB_DIB_MOUSEOVER, pSource, pRect);
  // A refused bitmap or a null one also switches the hilite look off.
  m_bHiliteLook = ok && pSource != nullptr;
  return ok;
}

void CJX_UniButton::SetImageIndex(int nIndex) {
  if (nIndex < 0 || nIndex > JXB_DIB_FIFTH) {
    // -1 makes CurrentImage fall back to slot 0; no redraw is asked for here.
    m_nImageIndex = -1;
    return;
  }
  if (nIndex == m_nImageIndex) return;
  m_nImageIndex = nIndex;
  Redraw(false);
}

namespace unibutton_impl {
bool UsableSlot(const CJX_UniButton& button, int16_t slot) {
  // JXB_DIB_INVALID is accepted as a value; a real slot must already have an image object.
  return slot == JXB_DIB_INVALID || (slot >= 0 && slot < JXB_COUNT_DIBS && button.GetStateBitmap(slot) != nullptr);
}
}  // namespace unibutton_impl

bool CJX_UniButton::SetDisabledBitmapIndexes(int16_t nDisabled, int16_t nDisabledChecked) {
  // Both slots are tested before either is stored, so a refused call changes neither.
  if (!unibutton_impl::UsableSlot(*this, nDisabled) || !unibutton_impl::UsableSlot(*this, nDisabledChecked))
    return false;
  m_nDisabledSlot = nDisabled;
  m_nDisabledCheckedSlot = nDisabledChecked;
  return true;
}

bool CJX_UniButton::SetAnimationBitmapIndexes(int16_t nAnimated, int16_t nTarget) {
  if (!unibutton_impl::UsableSlot(*this, nAnimated) || !unibutton_impl::UsableSlot(*this, nTarget)) return false;
  m_nAnimatedSlot = nAnimated;
  m_nAnimTargetSlot = nTarget;
  return true;
}

void CJX_UniButton::SetGenericOffsets(int nLeft, int nTop, int nRight, int nBottom, uint16_t wType) {
  m_rcGenericOffset = RECT{nLeft, nTop, nRight, nBottom};
  // Type 0 leaves the current type in place.
  if (wType != 0) m_generic.wType = wType;
}

void CJX_UniButton::SetGenericDrawing(const JXSkinBlitParams* pParams) {
  if (pParams) m_generic = *pParams;
}

// ---------------------------------------------------------------- text, fonts, colours

void CJX_UniButton::SetText(const char* pszText) {
  // Does not resize the window, unlike WM_SETTEXT with one of the dynamic resize flags.
  unibutton_impl::CopyText(m_szText, pszText);
  m_nState |= kTextSet;
  Redraw(false);
}

COLORREF CJX_UniButton::SetTextColor(COLORREF color) {
  const COLORREF previous = m_crCurrentText;
  m_crCurrentText = color;
  // Slots 0 to 4 get the same colour, so the text no longer changes with the state. Slot 5 (focus
  // frame) and slot 6 (marker) are left alone.
  for (int i = 0; i < 5; ++i) m_crColors[i] = color;
  if (m_nState & kTextSet) Redraw(false);
  return previous;
}

// The mouse handlers copy slots 0, 3 and 4 into the current colour as the state changes. A false
// bHiliteLook leaves the hilite look as it is rather than ending it.
void CJX_UniButton::SetStateColors(COLORREF text, COLORREF pressed, COLORREF mouseOver, bool bHiliteLook) {
  m_crCurrentText = text;
  m_crColors[0] = text;
  m_crColors[3] = pressed;
  m_crColors[4] = mouseOver;
  if (bHiliteLook) m_bHiliteLook = true;
  if (m_nState & kTextSet) Redraw(false);
}

void CJX_UniButton::SetAllColors(COLORREF text, COLORREF pressed, COLORREF mouseOver, COLORREF hilite,
                                 COLORREF disabled, bool bHiliteLook) {
  // -1 keeps the colour already stored. These two are set before SetStateColors because that call
  // asks for the redraw.
  if (hilite != static_cast<COLORREF>(-1)) m_crColors[1] = hilite;
  if (disabled != static_cast<COLORREF>(-1)) m_crColors[2] = disabled;
  SetStateColors(text, pressed, mouseOver, bHiliteLook);
}

// A mask of 0x11 sets slots 0 and 4.
void CJX_UniButton::SetColors(COLORREF color, uint32_t nMask, bool bRedraw) {
  for (int i = 0; i < JXB_COUNT_COLORS; ++i)
    if (nMask & (1u << i)) m_crColors[i] = color;
  if (bRedraw) Redraw(false);
}

COLORREF CJX_UniButton::GetColor(uint32_t nMask) const {
  const int slot = unibutton_impl::SlotOfMask(nMask, JXB_COUNT_COLORS);
  return slot < 0 ? static_cast<COLORREF>(-1) : m_crColors[slot];
}

void CJX_UniButton::SetTextOffsets(int nLeft, int nTop, int nRight, int nBottom) {
  SetTextLayout(nLeft, nTop, nRight, nBottom, -1);
}

void CJX_UniButton::SetTextLayout(int nLeft, int nTop, int nRight, int nBottom, int nFormat) {
  m_rcTextMargins = RECT{nLeft, nTop, nRight, nBottom};
  if (nFormat >= 0) SetTextFormat(static_cast<UINT>(nFormat));
  if (m_nState & kTextSet) Redraw(false);
}

UINT CJX_UniButton::SetTextFormat(UINT nFormat) {
  const UINT previous = m_nTextFormat;
  m_nTextFormat = nFormat;
  // From now on InitButton will not replace the format with one made from the style.
  m_bTextFormatExplicit = true;
  return previous;
}

SIZE CJX_UniButton::SetMinTextExtent(int cx, int cy) {
  const SIZE previous = m_szMinExtent;
  m_szMinExtent = SIZE{cx, cy};
  return previous;
}

SIZE CJX_UniButton::SetMaxTextExtent(int cx, int cy) {
  const SIZE previous = m_szMaxExtent;
  m_szMaxExtent = SIZE{cx, cy};
  return previous;
}

bool CJX_UniButton::SetFonts(const LOGFONT* pFont, uint32_t nMask, bool bRedraw) {
  if (!pFont) return false;
  for (int i = 0; i < JXB_COUNT_FONTS; ++i) {
    // A mask of 0x5 replaces the fonts of slots 0 and 2 and leaves the others.
    if (!(nMask & (1u << i))) continue;
    if (m_hFonts[i]) DeleteObject(m_hFonts[i]);
    m_hFonts[i] = CreateFontIndirect(pFont);
  }
  if (bRedraw) Redraw(false);
  return true;
}

HFONT CJX_UniButton::GetFont(uint32_t nMask) const {
  const int slot = unibutton_impl::SlotOfMask(nMask, JXB_COUNT_FONTS);
  return slot < 0 ? nullptr : m_hFonts[slot];
}

namespace unibutton_impl {

// The longest piece (most characters, the first of equal ones) of the text
// split at any of the separators.
std::string LongestPiece(const char* text, const char* separators) {
  // "Save\nCancel all" split at "\n" gives "Cancel all", split at " \n" it gives "Cancel". The end
  // of the text is tested first because strchr would also find the terminator.
  std::string best, piece;
  for (const char* p = text;; ++p) {
    if (*p == '\0' || std::strchr(separators, *p)) {
      if (piece.size() > best.size()) best = piece;
      piece.clear();
      if (*p == '\0') break;
    } else {
      piece += *p;
    }
  }
  return best;
}

}  // namespace unibutton_impl

SIZE CJX_UniButton::CalcTextSize() {
  RECT client{0, 0, 0, 0};
  if (m_hWnd) ::GetClientRect(m_hWnd, &client);
  // With no text to measure, the current client size is the answer.
  if (!(m_nState & kTextSet) || !m_hWnd) return SIZE{client.right - client.left, client.bottom - client.top};
  HDC dc = ::GetDC(m_hWnd);
  HGDIOBJ oldFont = m_hFonts[0] ? SelectObject(dc, m_hFonts[0]) : nullptr;
  const bool multiLine = (m_dwStyle & JXB_MULTILINE) != 0;
  SIZE size{0, 0};
  if (multiLine) {
    const std::string line = unibutton_impl::LongestPiece(m_szText, "\n");
    GetTextExtentPoint32(dc, line.c_str(), static_cast<int>(line.size()), &size);
  } else {
    GetTextExtentPoint32(dc, m_szText, static_cast<int>(std::strlen(m_szText)), &size);
  }
  // 0 means no limit.
  if (m_szMaxExtent.cx != 0) size.cx = std::min(size.cx, m_szMaxExtent.cx);
  if (multiLine) {
    const std::string word = unibutton_impl::LongestPiece(m_szText, " \n");
    SIZE wordSize{0, 0};
    GetTextExtentPoint32(dc, word.c_str(), static_cast<int>(word.size()), &wordSize);
    // The width grows back to the longest word even past the maximum, so that the word fits on a
    // line. A line of 180 with a maximum of 100 and a word of 120 gives 120; margins of 4 and 4
    // then make 128.
    size.cx = std::max(size.cx, wordSize.cx);
    RECT calc{0, 0, size.cx, 0};
    // DT_CALCRECT draws nothing and returns the height the text needs when wrapped at this width.
    size.cy = DrawText(dc, m_szText, static_cast<int>(std::strlen(m_szText)), &calc, m_nTextFormat | DT_CALCRECT);
  }
  if (m_szMaxExtent.cy != 0) size.cy = std::min(size.cy, m_szMaxExtent.cy);
  // The minimum is applied after the maximum and so wins when the two conflict; the margins come
  // on top of both.
  size.cx = std::max(size.cx, m_szMinExtent.cx);
  size.cy = std::max(size.cy, m_szMinExtent.cy);
  size.cx += m_rcTextMargins.left + m_rcTextMargins.right;
  size.cy += m_rcTextMargins.top + m_rcTextMargins.bottom;
  if (oldFont) SelectObject(dc, oldFont);
  ::ReleaseDC(m_hWnd, dc);
  return size;
}

void CJX_UniButton::SizeToText() {
  if (!m_hWnd) return;
  SIZE size = CalcTextSize();
  // With horizontal resizing alone the window keeps its present height.
  if ((m_dwExtStyle & JXB_XFLG_DYNAMICHRESIZE) && !(m_dwExtStyle & JXB_XFLG_DYNAMICVRESIZE)) {
    RECT window;
    ::GetWindowRect(m_hWnd, &window);
    size.cy = window.bottom - window.top;
  }
  ::SetWindowPos(m_hWnd, nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// ---------------------------------------------------------------- state and behaviour

void CJX_UniButton::SetCheck(bool bChecked, bool bRedraw) {
  if (!m_hWnd) return;
  const bool was = (m_nState & kChecked) != 0;
  // Nothing happens when the state is already right, so no redraw or animation end is caused by
  // repeated calls.
  if (was == bChecked) return;
  if (AreUniButtonAnimationsEnabled() && m_bAnimRunning) EndAnimation(true, true);
  if (bChecked)
    m_nState |= kChecked | kDown;
  else
    m_nState &= ~(kChecked | kDown);
  // kChecked must be set by now, as UncheckRadioGroup returns at once without it. Unchecking does
  // not come here, so the messages sent to the siblings do not travel on through the group.
  if (bChecked && IsRadio()) UncheckRadioGroup();
  if (bRedraw) Redraw(false);
}

// Changes the look only. The keyboard focus stays where it is, and the next focus message sets the
// bit anew.
void CJX_UniButton::ShowFocusFrame(bool bShow) {
  if (bShow)
    m_nState |= kFocused;
  else
    m_nState &= ~kFocused;
  Redraw(false);
}

void CJX_UniButton::SimulateClick() {
  RECT client{0, 0, 0, 0};
  if (m_hWnd) ::GetClientRect(m_hWnd, &client);
  const CPoint centre((client.left + client.right) / 2, (client.top + client.bottom) / 2);
  // The real handlers run, so listeners, toggling and parent notifications behave as for the
  // mouse. If a listener refuses the press, kLeftTracking is not set and the release does nothing.
  OnLButtonDown(0, centre);
  OnLButtonUp(0, centre);
}

UINT CJX_UniButton::SetNotifyId(UINT nID) {
  const UINT previous = m_nNotifyID;
  m_nNotifyID = nID;
  return previous;
}

void CJX_UniButton::SetMarker(COLORREF color, int nLeft, int nTop, int nRight, int nBottom, uint32_t nStyle) {
  if (nStyle != 0) m_nMarkerStyle = nStyle;
  // Four zeros mean that the marker keeps its place and just the colour or style changes.
  const bool keep = nLeft == 0 && nTop == 0 && nRight == 0 && nBottom == 0;
  if (!keep) {
    RECT c{0, 0, 0, 0};
    if (m_hWnd) ::GetClientRect(m_hWnd, &c);
    if (m_nMarkerStyle & JXB_MST_CENTERED) {
      CJX_DIB* image = m_pImages[JXB_DIB_MARKER];
      if (image && !image->IsEmpty()) {
        nRight = nLeft + image->GetWidth();
        nBottom = nTop + image->GetHeight();
      }
      // The given left and top cancel out and only the size counts. In a 100 x 40 client area, 4,
      // 0, 24, 10 describes a 20 x 10 marker and gives 40, 15, 60, 25.
      const int left = c.left + ((c.right - c.left) + nLeft - nRight) / 2;
      const int top = c.top + ((c.bottom - c.top) + nTop - nBottom) / 2;
      m_rcMarker = RECT{left, top, left + (nRight - nLeft), top + (nBottom - nTop)};
    } else if (m_nMarkerStyle & JXB_MST_MARGINS) {
      m_rcMarker = RECT{c.left + nLeft, c.top + nTop, c.right - nRight, c.bottom - nBottom};
    } else {
      m_rcMarker = RECT{nLeft, nTop, nRight, nBottom};
    }
  }
  m_crColors[6] = color;
  if (!m_hWnd) return;
  // An unmoved marker needs only its own area redrawn; a moved one leaves its old place to be
  // repainted as well.
  if (keep)
    RedrawRect(&m_rcMarker, false);
  else
    Redraw(false);
}

COLORREF CJX_UniButton::ChooseMarkerColor(CWnd* pParent) {
  COLORREF color = 0;
  CWnd* owner = pParent ? pParent : (m_hParent ? CWnd::FromHandle(m_hParent) : nullptr);
  // A cancelled dialog returns -1 and leaves the colour as it was.
  if (!ChooseColorDialog(owner, &color, 0)) return static_cast<COLORREF>(-1);
  m_crColors[6] = color;
  Redraw(false);
  return color;
}

void CJX_UniButton::SetFocusFrame(uint16_t wStyle, int nLeft, int nTop, int nRight, int nBottom, uint16_t wWidth,
                                  int nCornerWidth, int nCornerHeight, int nPenStyle, COLORREF color) {
  JXButtonFocusFrameRecord frame;
  frame.wStyle = wStyle;
  frame.wWidth = wWidth;
  frame.rcFrame = RECT{nLeft, nTop, nRight, nBottom};
  frame.nCornerWidth = nCornerWidth;
  frame.nCornerHeight = nCornerHeight;
  frame.crColor = color;
  frame.nPenStyle = nPenStyle;
  SetFocusFrameStyle(&frame);
}

void CJX_UniButton::SetFocusFrameStyle(const JXButtonFocusFrameRecord* pFrame) {
  if (!pFrame) return;
  // Kept before the record is overwritten, since the new window rectangle is worked out from both
  // sets of insets.
  const RECT oldInsets = m_focusFrame.rcFrame;
  m_focusFrame = *pFrame;
  m_crColors[5] = pFrame->crColor;
  if ((m_dwExtStyle & JXB_XFLG_NCBORDER) && m_hWnd) {
    // The client area keeps its place and size while the frame around it changes.
    RECT window;
    ::GetWindowRect(m_hWnd, &window);
    POINT topLeft{window.left, window.top};
    // SetWindowPos takes a child's position in the parent's client coordinates, while
    // GetWindowRect gives screen coordinates.
    if (m_hParent) ::ScreenToClient(m_hParent, &topLeft);
    const RECT& n = m_focusFrame.rcFrame;
    // A 100 x 30 window at 10, 10 whose insets grow from 2 to 4 moves to 8, 8 and becomes 104 x
    // 34. The client area stays 96 x 26 at 12, 12. SWP_FRAMECHANGED brings the WM_NCCALCSIZE that
    // applies the new insets.
    const int x = topLeft.x + oldInsets.left - n.left;
    const int y = topLeft.y + oldInsets.top - n.top;
    const int cx = (window.right - window.left) - (oldInsets.left + oldInsets.right) + n.left + n.right;
    const int cy = (window.bottom - window.top) - (oldInsets.top + oldInsets.bottom) + n.top + n.bottom;
    ::SetWindowPos(m_hWnd, nullptr, x, y, cx, cy, SWP_FRAMECHANGED | SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

void CJX_UniButton::Redraw(bool bErase) { RedrawRect(nullptr, bErase); }

// A null rectangle means the whole client area. Invalidating only marks it; the painting comes
// with a later WM_PAINT, or at once with JXB_XFLG_UPDATEWINDOW.
void CJX_UniButton::RedrawRect(const RECT* pRect, bool bErase) {
  if (!m_hWnd) return;
  ::InvalidateRect(m_hWnd, pRect, bErase ? TRUE : FALSE);
  UpdateInDialog(true);
  if (m_dwExtStyle & JXB_XFLG_UPDATEWINDOW) ::UpdateWindow(m_hWnd);
}

BOOL CJX_UniButton::RedrawIcon() {
  CJXAnimatedIconControl::RedrawIcon();
  UpdateInDialog(true);
  return TRUE;
}

// True means that the key was enabled in m_nHandledKeys and a click was carried out.
// JXB_XFLG_HANDLEKEYDOWN decides whether PreTranslateMessage or WM_KEYDOWN calls this, so one key
// press does not click twice.
bool CJX_UniButton::HandleKey(UINT nVirtKey) {
  uint32_t bit = 0;
  switch (nVirtKey) {
    case VK_RETURN: bit = JXB_HANDLE_RETURN; break;
    case VK_PRIOR: bit = JXB_HANDLE_PRIOR; break;
    case VK_NEXT: bit = JXB_HANDLE_NEXT; break;
    case VK_SPACE: bit = JXB_HANDLE_SPACE; break;
    default: return false;
  }
  if (!(m_nHandledKeys & bit)) return false;
  SimulateClick();
  return true;
}

bool CJX_UniButton::IsRadio() const {
  if (m_dwStyle & JXB_RADIO) return true;
  if (!m_hWnd) return false;
  // The button type is a number in the low bits, not a set of flags, so it has to be masked out
  // and compared as a whole.
  const DWORD type = static_cast<DWORD>(::GetWindowLong(m_hWnd, GWL_STYLE)) & BS_TYPEMASK;
  return type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON;
}

void CJX_UniButton::UncheckRadioGroup() {
  if (!IsRadio() || !(m_nState & kChecked) || !m_hWnd) return;
  // The group runs from the nearest sibling marked as a group's start (or
  // the first sibling, when none before is) to the next one marked.
  HWND start = m_hWnd;
  while (::GetWindow(start, GW_HWNDPREV) && !(::GetWindowLong(start, GWL_STYLE) & WS_GROUP))
    start = ::GetWindow(start, GW_HWNDPREV);
  for (HWND w = start; w; w = ::GetWindow(w, GW_HWNDNEXT)) {
    // The start may carry WS_GROUP itself and must not end the loop. With A (group), B, C and D
    // (group), checking C unchecks A and B and stops at D.
    if (w != start && (::GetWindowLong(w, GWL_STYLE) & WS_GROUP)) break;
    if (w == m_hWnd) continue;
    // Asking for the dialog code first keeps BM_SETCHECK away from other kinds of control in the
    // group.
    if (::SendMessage(w, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON) ::SendMessage(w, BM_SETCHECK, BST_UNCHECKED, 0);
  }
}

void CJX_UniButton::Notify(UINT nCode, bool bForcePost) {
  if (!m_hParent) return;
  // Packed like a standard button notification: ID in the low word, code in the high word, window
  // handle in lParam. A sent message is handled before this returns, a posted one later.
  const WPARAM wParam = MAKEWPARAM(m_nID & 0xFFFF, nCode);
  if (m_bPostNotify || bForcePost)
    ::PostMessage(m_hParent, WM_COMMAND, wParam, reinterpret_cast<LPARAM>(m_hWnd));
  else
    ::SendMessage(m_hParent, WM_COMMAND, wParam, reinterpret_cast<LPARAM>(m_hWnd));
}

void CJX_UniButton::SendPressMessage() {
  if (!m_hParent) return;
  if (m_bPostNotify)
    ::PostMessage(m_hParent, JXB_MSG_PRESSED, 0, 0);
  else
    ::SendMessage(m_hParent, JXB_MSG_PRESSED, 0, 0);
}

void CJX_UniButton::StopRepeat() {
  if (m_bRepeatRunning && m_hWnd) ::KillTimer(m_hWnd, JXB_TIMER_REPEAT);
  m_bRepeatRunning = false;
  // The next press starts again at the slow rate.
  m_nRepeatInterval = kRepeatStart;
}

// The interval shrinks by 1 ms a tick, with jumps at four points: after 151 comes 110, after 101
// comes 70, after 66 comes 45 and after 26 comes 20.
void CJX_UniButton::NextRepeatInterval() {
  UINT next = m_nRepeatInterval > 0 ? m_nRepeatInterval - 1 : 0;
  switch (next) {
    case 150: next = 110; break;
    case 100: next = 70; break;
    case 65: next = 45; break;
    case 25: next = 20; break;
    default: break;
  }
  // A 0 ms timer would fire on every turn of the message loop and starve
  // everything else; the fastest repeat is one tick a millisecond.
  m_nRepeatInterval = std::max<UINT>(next, 1);
}

void CJX_UniButton::RefreshFrame() {
  // This frame lies outside the client area, so invalidating does not repaint it; SWP_FRAMECHANGED
  // does. The zero position and size are ignored because of the NOMOVE and NOSIZE flags.
  if ((m_dwExtStyle & JXB_XFLG_NCBORDER) && !(m_dwStyle & JXB_NO_FOCUSFRAME) && m_hWnd)
    ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0,
                   SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  UpdateInDialog(true);
}

bool CJX_UniButton::IsInside(CPoint point) const {
  // Right and bottom are outside: in a client area 100 wide, x runs from 0 to 99.
  return point.x >= m_rcClient.left && point.x < m_rcClient.right && point.y >= m_rcClient.top &&
         point.y < m_rcClient.bottom;
}

// Asks for the cursor's present position, because no mouse move reaches the button once the cursor
// has left it.
bool CJX_UniButton::CursorInside() const {
  if (!m_hWnd) return false;
  POINT p;
  ::GetCursorPos(&p);
  ::ScreenToClient(m_hWnd, &p);
  return IsInside(CPoint(p.x, p.y));
}

bool CJX_UniButton::UsesMemDC() const { return GetMemDCHelper() != nullptr; }

// ---------------------------------------------------------------- window side

void CJX_UniButton::PreSubclassWindow() {
  CBaseCtrl::PreSubclassWindow();
  // Takes over a check mark the window already has.
  if (m_hWnd && ::SendMessage(m_hWnd, BM_GETCHECK, 0, 0) == BST_CHECKED) SetCheck(true, false);
}

BOOL CJX_UniButton::PreTranslateMessage(MSG* pMsg) {
  if (pMsg && (pMsg->message == WM_KEYDOWN || pMsg->message == WM_SYSKEYDOWN)) {
    CJX_Sender sender(this, static_cast<int>(m_nID));
    // Listeners see the key first, and a true answer uses it up. WM_SYSKEYDOWN goes to them but
    // not to HandleKey.
    if (FireEvent1(&sender, pMsg)) return TRUE;
    if (pMsg->message == WM_KEYDOWN && (m_dwStyle & JXB_HANDLE_KEYPRESSED) &&
        !(m_dwExtStyle & JXB_XFLG_HANDLEKEYDOWN) && HandleKey(static_cast<UINT>(pMsg->wParam)))
      return TRUE;
  }
  return CBaseCtrl::PreTranslateMessage(pMsg);
}

LRESULT CJX_UniButton::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  return CBaseCtrl::DefWindowProc(message, wParam, lParam);
}

void CJX_UniButton::OnLButtonDown(UINT nFlags, CPoint point) {
  CJX_Sender sender(this, static_cast<int>(m_nID));
  // A listener that answers false stops the press before any state changes.
  if (!FireEvent11(&sender, nFlags, point)) return;
  if (!IsInside(point)) return;
  if (m_bClickThrough) {
    if (m_hParent) {
      // The parent expects its own client coordinates. Neither capture nor tracking starts in this
      // case, so the release is ignored here.
      POINT p{point.x, point.y};
      ::MapWindowPoints(m_hWnd, m_hParent, &p, 1);
      ::SendMessage(m_hParent, WM_LBUTTONDOWN, nFlags, MAKELPARAM(p.x, p.y));
    }
    return;
  }
  // With the capture the release arrives even when the cursor has left the button. The tracking
  // bit is set afterwards, because a capture change handled during the call would clear it.
  if (m_hWnd) ::SetCapture(m_hWnd);
  m_nState |= kLeftTracking;
  if ((m_dwStyle & JXB_FOCUSONLBUTTON) && m_hWnd) ::SetFocus(m_hWnd);
  m_nState &= ~kMouseOver;
  m_nState |= kDown;
  m_crCurrentText = m_crColors[3];
  if (m_bAnimRunning && !m_bAnimIdle) EndAnimation(true, true);
  // State, colour and redraw come before the events, so listeners and parent already find the
  // button pressed.
  RedrawRect(&m_rcClient, false);
  FireEvent2(&sender, nFlags, point);
  SendPressMessage();
  Notify(JXB_NOTIFY_PRESSED);
  if (m_bAutoRepeat && m_hWnd) {
    m_nRepeatInterval = kRepeatStart;
    ::SetTimer(m_hWnd, JXB_TIMER_REPEAT, m_nRepeatInterval, nullptr);
    m_bRepeatRunning = true;
  }
}

void CJX_UniButton::OnLButtonUp(UINT nFlags, CPoint point) {
  // A release counts only if the press began here and the capture was not lost since.
  if (!(m_nState & kLeftTracking)) return;
  StopRepeat();
  if (m_hWnd && ::GetCapture() == m_hWnd)
    ::ReleaseCapture();  // runs the capture-loss step at once
  else
    OnCaptureChanged();
  const bool inside = IsInside(point);
  if (m_bToggle) {
    if (inside) {
      const bool checked = (m_nState & kChecked) != 0;
      // A click can't uncheck a checked radio button; another button of its group does that.
      if (!(checked && IsRadio())) {
        m_nState ^= kChecked;
        if ((m_nState & kChecked) && IsRadio()) UncheckRadioGroup();
      }
    }
    // The capture-loss step set kDown from the old check state, so it has to be worked out again
    // after the toggle.
    if (m_nState & kChecked)
      m_nState |= kDown;
    else
      m_nState &= ~kDown;
  } else {
    m_nState &= ~kDown;
  }
  if (!(m_nState & kDown)) m_crCurrentText = m_crColors[0];
  if (m_bAnimRunning && !m_bAnimIdle) EndAnimation(true, true);
  RedrawRect(&m_rcClient, false);
  // The dialog runs before the events, so whoever receives the click finds the chosen colour
  // already stored.
  if ((m_dwStyle & JXB_COLORBUTTON) && m_bColorDialog) ChooseMarkerColor(nullptr);
  CJX_Sender sender(this, static_cast<int>(m_nID));
  FireEvent3(&sender, nFlags, point);
  // FireEvent3 reports every tracked release; the click event and the notifications need one
  // inside the button and a parent window.
  if (inside && m_hParent) {
    FireEvent8(&sender, nFlags, point);
    Notify(JXB_NOTIFY_RELEASED);
    Notify(BN_CLICKED);
  }
}

void CJX_UniButton::OnLButtonDblClk(UINT nFlags, CPoint point) {
  if (!IsInside(point) || m_bClickThrough) return;
  if (m_hWnd) ::SetCapture(m_hWnd);
  // The second press of a double click comes as this message instead of WM_LBUTTONDOWN, so
  // tracking must start here for the following release to work. No repeat timer is started.
  m_nState |= kLeftTracking | kDown;
  m_crCurrentText = m_crColors[3];
  RedrawRect(&m_rcClient, false);
  CJX_Sender sender(this, static_cast<int>(m_nID));
  FireEvent4(&sender, nFlags, point);
  Notify(BN_DOUBLECLICKED);
}

void CJX_UniButton::OnRButtonDown(UINT nFlags, CPoint point) {
  if (!IsInside(point)) return;
  if (m_hWnd) ::SetCapture(m_hWnd);
  m_nState |= kRightTracking;
  CJX_Sender sender(this, static_cast<int>(m_nID));
  FireEvent6(&sender, nFlags, point);
}

void CJX_UniButton::OnRButtonUp(UINT nFlags, CPoint point) {
  // Like the left button, it needs a press that began here; a release outside ends the tracking
  // without an event.
  if (!(m_nState & kRightTracking)) return;
  if (m_hWnd && ::GetCapture() == m_hWnd) ::ReleaseCapture();
  m_nState &= ~kRightTracking;
  if (!IsInside(point)) return;
  CJX_Sender sender(this, static_cast<int>(m_nID));
  FireEvent7(&sender, nFlags, point);
  Notify(JXB_NOTIFY_RIGHTCLICKED);
}

void CJX_UniButton::OnMouseMove(UINT nFlags, CPoint point) {
  if (m_nState & kLeftTracking) {
    const bool inside = IsInside(point);
    const bool down = (m_nState & kDown) != 0;
    // While the left button is held, the pressed look follows the cursor in and out. A checked
    // button stays down outside as well.
    if (!inside && down && !(m_nState & kChecked)) {
      m_nState &= ~kDown;
      m_crCurrentText = m_crColors[0];
      RedrawRect(&m_rcClient, false);
    } else if (inside && !down) {
      m_nState |= kDown;
      m_crCurrentText = m_crColors[3];
      RedrawRect(&m_rcClient, false);
    }
  } else if (!(m_nState & kRightTracking)) {
    bool changed = false;
    // Comparing with the last position keeps a mouse message without real movement from taking the
    // focus. A window of class "Edit" keeps the focus.
    if ((m_dwExtStyle & JXB_XFLG_MOUSEOVERFOCUS) && m_hWnd && ::GetFocus() != m_hWnd && point != m_ptLastMouse) {
      HWND focus = ::GetFocus();
      char className[32] = {};
      if (focus) ::GetClassName(focus, className, sizeof(className));
      if (!focus || !unibutton_impl::EqualNoCase(className, "Edit")) ::SetFocus(m_hWnd);
    }
    if (m_bAnimIdle) {
      const bool wasRunning = m_bAnimRunning;
      PauseAnimationOnHover(true);
      if (wasRunning && m_bAnimPaused) {
        changed = true;
        // Without a hilite look no hover check would run, and the paused
        // idle animation would never start again when the mouse leaves.
        if (!m_bHiliteLook && !m_bHoverTimer && m_hWnd) {
          ::SetTimer(m_hWnd, JXB_TIMER_HOVER, 40, nullptr);
          m_bHoverTimer = true;
        }
      }
    }
    if ((m_nState & kTextSet) && m_bHiliteLook && m_crColors[4] != m_crCurrentText) {
      m_crCurrentText = m_crColors[4];
      changed = true;
    }
    // The timer is set once per visit; HoverCheckTick then polls every 40 ms for the cursor
    // leaving.
    if (m_bHiliteLook && !(m_nState & kMouseOver)) {
      m_nState |= kMouseOver;
      if (m_hWnd) ::SetTimer(m_hWnd, JXB_TIMER_HOVER, 40, nullptr);
      m_bHoverTimer = true;
      changed = true;
    }
    if (AreUniButtonAnimationsEnabled() && m_bAnimationOn && !m_bHoverAnimActive && !m_bHoverStartTimer && m_hWnd) {
      ::SetTimer(m_hWnd, JXB_TIMER_HOVERSTART, 40, nullptr);
      m_bHoverStartTimer = true;
    }
    if (changed) Redraw(false);
  }
  (void)nFlags;
  // Stored only now, as the focus test above needs the previous position.
  m_ptLastMouse = point;
  CJX_Sender sender(this, static_cast<int>(m_nID));
  FireEvent10(&sender, point);
}

// Also runs when another window takes the capture in the middle of a press. The press is then
// dropped without a click, since the cleared tracking bit makes OnLButtonUp return at once.
void CJX_UniButton::OnCaptureChanged() {
  StopRepeat();
  m_nState &= ~(kLeftTracking | kRightTracking);
  if (m_bToggle && (m_nState & kChecked))
    m_nState |= kDown;
  else
    m_nState &= ~kDown;
  if (!(m_nState & kDown)) m_crCurrentText = m_crColors[0];
  if (m_bAnimRunning && !m_bAnimIdle) EndAnimation(true, true);
  RedrawRect(&m_rcClient, false);
}

void CJX_UniButton::HoverCheckTick() {
  if (CursorInside()) {
    // Brings the hover colour back after something else, such as a release, has put slot 0 in its
    // place. The timer goes on while the cursor stays inside.
    if (m_crColors[4] != m_crCurrentText && m_bHiliteLook) {
      m_crCurrentText = m_crColors[4];
      if (m_nState & kTextSet) Redraw(false);
    }
    return;
  }
  if (m_hWnd) ::KillTimer(m_hWnd, JXB_TIMER_HOVER);
  m_bHoverTimer = false;
  if (!m_bHiliteLook) {
    // Only watching for a paused idle animation: no hover look to undo.
    if (m_bAnimIdle) PauseAnimationOnHover(false);
    return;
  }
  m_nState &= ~kMouseOver;
  m_crCurrentText = m_crColors[0];
  if (m_bAnimIdle) PauseAnimationOnHover(false);
  Redraw(false);
  CJX_Sender sender(this, static_cast<int>(m_nID));
  FireEvent12(&sender);
}

void CJX_UniButton::OnTimer(UINT_PTR nIDEvent) {
  if (nIDEvent == JXB_TIMER_REPEAT) {
    if (m_bRepeatRunning && m_hParent) {
      RECT client{0, 0, 0, 0};
      ::GetClientRect(m_hWnd, &client);
      CJX_Sender sender(this, static_cast<int>(m_nID));
      // Each tick fires the press event at the centre of the button. The click is posted whatever
      // m_bPostNotify says, so the timer does not wait for the parent.
      FireEvent2(&sender, 0, CPoint((client.left + client.right) / 2, (client.top + client.bottom) / 2));
      Notify(BN_CLICKED, true);
      NextRepeatInterval();
      // Tested again because a listener may have ended the repeat meanwhile, for instance by
      // moving the focus. Setting the timer with the same ID replaces its period.
      if (m_bRepeatRunning) ::SetTimer(m_hWnd, JXB_TIMER_REPEAT, m_nRepeatInterval, nullptr);
    }
  } else if (nIDEvent == JXB_TIMER_HOVER) {
    HoverCheckTick();
  } else if (nIDEvent == JXB_TIMER_HOVERSTART) {
    HoverStartTick();
  } else if (nIDEvent == JXB_TIMER_HOVERLEAVE) {
    HoverLeaveTick();
  } else if (nIDEvent == AnimationTimerId() && m_nAnimTimer == nIDEvent) {
    AnimationTick();
  }
  // Gets every timer ID, including those handled above.
  OnIconTimer(nIDEvent);
}

void CJX_UniButton::OnSetFocusMsg(CWnd* pOld) {
  m_nState |= kFocused;
  RefreshFrame();
  Redraw(false);
  CJX_Sender sender(this, static_cast<int>(m_nID));
  FireEvent13(&sender, pOld);
}

void CJX_UniButton::OnKillFocusMsg(CWnd* pNew) {
  m_nState &= ~kFocused;
  // Without this a held button would go on repeating after the focus has moved elsewhere.
  StopRepeat();
  RefreshFrame();
  Redraw(false);
  CJX_Sender sender(this, static_cast<int>(m_nID));
  FireEvent14(&sender, pNew);
}

void CJX_UniButton::OnPaintMsg() {
  if (UsesMemDC()) return;
  PAINTSTRUCT ps;
  HDC dc = ::BeginPaint(m_hWnd, &ps);
  ::GetClientRect(m_hWnd, &m_rcClient);
  // m_rcClient has just been read anew, which also keeps IsInside right after the window was
  // resized.
  CDC* pDC = CDC::FromHandle(dc);
  DrawButton(pDC, m_rcClient);
  if (AreUniButtonAnimationsEnabled()) m_bPaintedSinceTick = true;
  ::EndPaint(m_hWnd, &ps);
}

void CJX_UniButton::OnNcPaintMsg() {
  if (!(m_dwExtStyle & JXB_XFLG_NCBORDER) || (m_dwStyle & JXB_NO_FOCUSFRAME)) return;
  RECT window;
  ::GetWindowRect(m_hWnd, &window);
  HDC dc = ::GetWindowDC(m_hWnd);
  // A window DC starts at the window's own corner, so the screen rectangle is shifted to 0, 0.
  DrawFocusFrame(CDC::FromHandle(dc), RECT{0, 0, window.right - window.left, window.bottom - window.top});
  ::ReleaseDC(m_hWnd, dc);
}

void CJX_UniButton::OnDestroyMsg() {
  // Called before the base handles WM_DESTROY, while the window handle is still there for ending
  // an animation and killing the repeat timer.
  SetCheck(false, true);
  m_focusFrame.rcFrame = RECT{0, 0, 0, 0};
  StopRepeat();
}

LRESULT CJX_UniButton::HandleWindowMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  // The halves are signed: with the mouse captured, 0xFFFB means -5, left of the window, and not
  // 65531.
  const CPoint point(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
  const UINT flags = static_cast<UINT>(wParam);
  switch (message) {
    case WM_NCHITTEST: {
      // A static window would let the mouse through to the dialog.
      LRESULT hit = CBaseCtrl::WindowProc(message, wParam, lParam);
      return hit == HTTRANSPARENT ? HTCLIENT : hit;
    }
    // The mouse messages end here without reaching the base, so the window's built-in press
    // handling does not interfere.
    case WM_LBUTTONDOWN:
      OnLButtonDown(flags, point);
      return 0;
    case WM_LBUTTONUP:
      OnLButtonUp(flags, point);
      return 0;
    case WM_LBUTTONDBLCLK:
      OnLButtonDblClk(flags, point);
      return 0;
    case WM_RBUTTONDOWN:
      OnRButtonDown(flags, point);
      return 0;
    case WM_RBUTTONUP:
      OnRButtonUp(flags, point);
      return 0;
    case WM_MOUSEMOVE:
      OnMouseMove(flags, point);
      return 0;
    case WM_CAPTURECHANGED: {
      // The base sees the message first, and its result is kept across the button's own work; the
      // focus, key and frame cases do the same.
      LRESULT result = CBaseCtrl::WindowProc(message, wParam, lParam);
      OnCaptureChanged();
      return result;
    }
    case WM_TIMER:
      OnTimer(static_cast<UINT_PTR>(wParam));
      return 0;
    case WM_SETFOCUS: {
      LRESULT result = CBaseCtrl::WindowProc(message, wParam, lParam);
      OnSetFocusMsg(CWnd::FromHandle(reinterpret_cast<HWND>(wParam)));
      return result;
    }
    case WM_KILLFOCUS: {
      LRESULT result = CBaseCtrl::WindowProc(message, wParam, lParam);
      OnKillFocusMsg(CWnd::FromHandle(reinterpret_cast<HWND>(wParam)));
      return result;
    }
    case WM_KEYDOWN: {
      LRESULT result = CBaseCtrl::WindowProc(message, wParam, lParam);
      if (m_dwExtStyle & JXB_XFLG_HANDLEKEYDOWN) HandleKey(static_cast<UINT>(wParam));
      return result;
    }
    case WM_ENABLE:
      if (wParam)
        m_nState |= kEnabled;
      else
        m_nState &= ~kEnabled;
      Redraw(false);
      return CBaseCtrl::WindowProc(message, wParam, lParam);
    case WM_PAINT:
      if (!UsesMemDC()) OnPaintMsg();
      return 0;
    case WM_NCPAINT: {
      LRESULT result = CBaseCtrl::WindowProc(message, wParam, lParam);
      OnNcPaintMsg();
      return result;
    }
    case WM_GETDLGCODE: {
      LRESULT code = 0;
      // UncheckRadioGroup asks siblings for this code, so two such buttons recognise each other as
      // radio buttons.
      if (IsRadio()) code |= DLGC_RADIOBUTTON;
      if (m_dwStyle & JXB_HANDLE_SHORTCUTS) code |= DLGC_BUTTON;
      return code ? code : CBaseCtrl::WindowProc(message, wParam, lParam);
    }
    case BM_SETCHECK:
      // Other values leave the check state alone. The tab stop is taken away in any case unless
      // JXB_XFLG_NOTABSTOPREMOVE is set.
      if (wParam == 0 || wParam == 1) SetCheck(wParam == 1, true);
      if (!(m_dwExtStyle & JXB_XFLG_NOTABSTOPREMOVE) && m_hWnd)
        ::SetWindowLong(m_hWnd, GWL_STYLE, ::GetWindowLong(m_hWnd, GWL_STYLE) & ~static_cast<LONG>(WS_TABSTOP));
      return 1;
    case BM_GETCHECK:
      return (m_nState & kChecked) ? BST_CHECKED : BST_UNCHECKED;
    case BM_SETSTATE:
      // Swallowed, so the pressed look depends on kDown alone.
      return 1;
    case WM_SETTEXT:
      // The text is kept in m_szText and not passed to the base.
      unibutton_impl::CopyText(m_szText, reinterpret_cast<const char*>(lParam));
      m_nState |= kTextSet;
      if (m_dwExtStyle & (JXB_XFLG_DYNAMICHRESIZE | JXB_XFLG_DYNAMICVRESIZE)) SizeToText();
      Redraw(false);
      return 1;
    case WM_GETFONT:
      if (m_hFonts[0]) return reinterpret_cast<LRESULT>(m_hFonts[0]);
      return CBaseCtrl::WindowProc(message, wParam, lParam);
    case WM_STYLECHANGING:
      if (wParam == static_cast<WPARAM>(GWL_STYLE) && (m_dwExtStyle & JXB_XFLG_NOTABSTOP) && lParam)
        reinterpret_cast<STYLESTRUCT*>(lParam)->styleNew &= ~static_cast<DWORD>(WS_TABSTOP);
      return CBaseCtrl::WindowProc(message, wParam, lParam);
    case WM_ERASEBKGND:
      // 1 tells Windows that the background is dealt with, so nothing is erased before painting.
      if (UsesMemDC() || (m_dwExtStyle & JXB_XFLG_NOERASEBKGND)) return 1;
      return CBaseCtrl::WindowProc(message, wParam, lParam);
    case WM_MOVE: {
      CJX_Sender sender(this, static_cast<int>(m_nID));
      // A listener that answers true keeps the move from the base.
      if (FireEvent5(&sender, point.x, point.y)) return 0;
      return CBaseCtrl::WindowProc(message, wParam, lParam);
    }
    case WM_NCCALCSIZE: {
      LRESULT result = CBaseCtrl::WindowProc(message, wParam, lParam);
      if ((m_dwExtStyle & JXB_XFLG_NCBORDER) && lParam) {
        RECT* r = reinterpret_cast<RECT*>(lParam);  // the first rectangle of either form
        // Shrinks the client area by the frame's insets after the base has done its part;
        // OnNcPaintMsg draws in the space left free.
        r->left += m_focusFrame.rcFrame.left;
        r->top += m_focusFrame.rcFrame.top;
        r->right -= m_focusFrame.rcFrame.right;
        r->bottom -= m_focusFrame.rcFrame.bottom;
      }
      return result;
    }
    case WM_DESTROY: {
      OnDestroyMsg();
      LRESULT result = CBaseCtrl::WindowProc(message, wParam, lParam);
      for (HFONT& font : m_hFonts) {
        if (font) DeleteObject(font);
        // Cleared so that the destructor does not delete the handles a second time.
        font = nullptr;
      }
      return result;
    }
    default:
      break;
  }
  if (message >= 0x9011 && message <= 0x9017) return 0;
  // The same string gives the same message number in every program of the session, so one
  // registration is enough. 0 means that it failed, and without the test for it a message 0 would
  // be taken for a drop.
  static const UINT doDrop = ::RegisterWindowMessage("MyListBox.DoDrop");
  static const UINT queryDrop = ::RegisterWindowMessage("MyListBox.QueryDrop");
  if (message == doDrop && doDrop != 0) {
    if (m_hParent) ::SendMessage(m_hParent, JXB_MSG_DODROP, m_nID, lParam);
    return 1;
  }
  // The parent's answer is passed back to the sender; without a parent it is 0.
  if (message == queryDrop && queryDrop != 0)
    return m_hParent ? ::SendMessage(m_hParent, JXB_MSG_QUERYDROP, m_nID, lParam) : 0;
  return CBaseCtrl::WindowProc(message, wParam, lParam);
}
