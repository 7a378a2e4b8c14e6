/*
 * Turns mouse, wheel and programmed input into an integer position and paints the track for it.
 * RecalcLayout is the hinge: from client size, thumb size and position it derives the travel
 * m_nNear to m_nFar and the thumb rectangle, and pressing, dragging and painting run it before
 * using them. Page steps, the wheel and resets go through SetPos, while a drag writes m_nPosition
 * itself. Either way the new value is stored before the notify window hears of it. Set-up needs a
 * live window, since thumb sizes are checked against its client area. Painting composes
 * background, bar and thumb in a memory bitmap and copies that to the screen.
 */
#include "gui/legacy/QUIVR/VQ_Fader.h"

#include "core/log/Logger.h"
#include "gui/controls/dib/CJX_DIB.h"
#include "gui/legacy/QUIVR/CVQ_Base.h"
#include "video/bitmaps/dib/CDIB.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

IMPLEMENT_DYNAMIC(VQ_Fader, CStatic)

namespace {

// Halves away from zero.
int RoundHalfAway(double v) { return static_cast<int>(v < 0 ? std::ceil(v - 0.5) : std::floor(v + 0.5)); }

}  // namespace

VQ_Fader::VQ_Fader() = default;

VQ_Fader::~VQ_Fader() {
  // Destroying the window while the object is still a VQ_Fader lets the closing messages reach
  // this class's WindowProc with its members alive.
  if (m_hWnd) DestroyWindow();
}

// Works in stages and returns at the first picture that cannot be cut, keeping what was set up to
// then. Without a thumb picture it ends after the background, and SetThumbImages can supply the
// thumb later.
void VQ_Fader::Init(int commandId, int maximum, int reference, int position, CWnd* notify, const CDIB* background,
                    const CDIB* thumb, DWORD flags, int left, int top, int right, int bottom, int thumbWidth,
                    int thumbHeight) {
  m_dwFlags = flags;
  m_bHorizontal = flags & VQF_HORIZONTAL;
  m_bSystemLook = flags & VQF_SYSTEM_LOOK;
  m_bReferenceMark = flags & VQF_REFERENCE_MARK;
  // An empty DC and a zero size make the next OnPaint build the memory bitmap again.
  m_pMemDC = std::make_unique<CDC>();
  m_pMemBitmap = std::make_unique<CBitmap>();
  m_MemSize = SIZE{0, 0};
  m_nCommandId = commandId;
  m_hNotify = notify ? notify->GetSafeHwnd() : nullptr;
  m_nMaximum = maximum;
  m_nReference = reference;
  m_nPosition = m_nPrevious = position;
  m_nMinimum = 0;

  RECT cut{left, top, right, bottom};
  // Both far edges move in by one pixel for the cut; m_rcDraw adds that pixel back at the end.
  if (flags & VQF_IMAGE_SIZED) cut.right -= 1, cut.bottom -= 1;
  m_pBackground = CutSkinPicture(background, cut.left, cut.top, cut.right, cut.bottom);
  if (!m_pBackground) {
    TraceLog("Cannot load BackGroundBitmap\n");
    return;
  }
  m_nBackgroundWidth = m_pBackground->GetWidth();
  m_nBackgroundHeight = SkinDibRows(*m_pBackground);

  if (!thumb) {
    TraceLog("Cannot load ThumbBitmap\n");
    return;
  }
  if (flags & VQF_BAR_THUMB) {
    m_pThumb = CutSkinPicture(thumb, left, top, right, bottom);
  } else {
    m_pThumb = CutSkinPicture(thumb, left, top, left + thumbWidth, top + thumbHeight);
  }
  if (!m_pThumb) {
    TraceLog("Cannot load ThumbBitmap\n");
    return;
  }
  if (!(flags & VQF_BAR_THUMB)) {
    // The thumb picture holds three images in the order normal, at reference, flash: side by side
    // for a horizontal fader, stacked for a vertical one. With left 0 and a thumb width of 12 they
    // start at x = 0, 12 and 24.
    const int dx = m_bHorizontal ? thumbWidth : 0, dy = m_bHorizontal ? 0 : thumbHeight;
    m_pDefaultThumb = CutSkinPicture(thumb, left + dx, top + dy, left + dx + thumbWidth, top + dy + thumbHeight);
    if (!m_pDefaultThumb) {
      TraceLog("Cannot load ThumbDefaultBitmap\n");
      return;
    }
    m_pFlashThumb =
        CutSkinPicture(thumb, left + 2 * dx, top + 2 * dy, left + 2 * dx + thumbWidth, top + 2 * dy + thumbHeight);
    if (!m_pFlashThumb) {
      TraceLog("Cannot load ThumbFlashBitmap\n");
      return;
    }
  }
  SetThumbSize(thumbWidth, thumbHeight);
  m_nPageStep = 10;
  m_rcDraw = RECT{left, top, right, bottom};
  if (flags & VQF_IMAGE_SIZED)
    m_rcDraw = RECT{left, top, left + m_nBackgroundWidth + 1, top + m_nBackgroundHeight + 1};
}

void VQ_Fader::InitSimple(int commandId, int maximum, int reference, int position, CWnd* notify,
                          const CDIB* background, DWORD flags, int left, int top, int right, int bottom) {
  Init(commandId, maximum, reference, position, notify, background, nullptr, flags, left, top, right, bottom, 0, 0);
}

// The insets are the border widths of the background that keep their size when it is stretched. If
// the bordered copy cannot be created, DrawBackgroundPart falls back to plain stretching.
void VQ_Fader::InitWithArea(int commandId, int maximum, int reference, int position, CWnd* notify,
                            const CDIB* background, DWORD flags, int left, int top, int right, int bottom,
                            const RECT* borderInsets) {
  InitSimple(commandId, maximum, reference, position, notify, background, flags, left, top, right, bottom);
  if (!borderInsets || !m_pBackground) return;
  m_rcInsets = *borderInsets;
  m_pBorderedBackground = std::make_unique<CJX_DIB>();
  if (!m_pBorderedBackground->CreateFromHeaderAndBits(m_pBackground->GetWidth(), SkinDibRows(*m_pBackground),
                                                      m_pBackground->GetLpbi(), m_pBackground->GetBits()))
    m_pBorderedBackground.reset();
}

void VQ_Fader::SetThumbImages(const CDIB* source, const RECT* thumb, const RECT* defaultThumb) {
  m_pThumb = thumb ? CutSkinPicture(source, thumb->left, thumb->top, thumb->right, thumb->bottom) : nullptr;
  // This return also covers a null thumb rectangle, which is dereferenced for the size further
  // down.
  if (!m_pThumb) {
    TraceLog("Cannot load ThumbBitmap\n");
    return;
  }
  if (!(m_dwFlags & VQF_BAR_THUMB)) {
    m_pDefaultThumb =
        defaultThumb ? CutSkinPicture(source, defaultThumb->left, defaultThumb->top, defaultThumb->right, defaultThumb->bottom)
                     : nullptr;
    if (!m_pDefaultThumb) TraceLog("Cannot load ThumbDefaultBitmap\n");
  }
  SetThumbSize(thumb->right - thumb->left, thumb->bottom - thumb->top);
  m_nPageStep = 10;
}

void VQ_Fader::SetAreaBackgroundImage(const CDIB* source, int left, int top, int right, int bottom) {
  if (!source) {
    TraceLog("Cannot load AreaBackGroundBitmap\n");
    return;
  }
  m_pAreaBackground = CutSkinPicture(source, left, top, right, bottom);
}

// Without a rectangle the fader's own place inside the notify window is used, so both windows must
// already be positioned. A fader at screen 130,250 in a notify window at 100,200 cuts from 30,50.
void VQ_Fader::SetAreaImage(const CDIB* source, const RECT* rect) {
  if (!source || (!rect && !m_hNotify)) return;
  RECT r{};
  if (rect) {
    r = *rect;
  } else {
    // The same place in a full-window skin picture of the notify window.
    RECT mine{}, notify{};
    ::GetWindowRect(m_hWnd, &mine);
    ::GetWindowRect(m_hNotify, &notify);
    r = RECT{mine.left - notify.left, mine.top - notify.top, mine.right - notify.left, mine.bottom - notify.top};
  }
  m_pArea = CutSkinPicture(source, r.left, r.top, r.right, r.bottom);
  m_bAreaBar = true;
  // Old cap widths belong to the previous picture, so SetAreaCaps has to follow this call, not
  // precede it.
  m_nCapWidth = m_nMiddleWidth = 0;
}

void VQ_Fader::SetFillImage(const CDIB* source, int left, int top, int right, int bottom) {
  m_pFill = CutSkinPicture(source, left, top, right, bottom);
}

void VQ_Fader::SetDisabledThumbImage(const CDIB* source, int left, int top, int right, int bottom) {
  m_pDisabledThumb = CutSkinPicture(source, left, top, right, bottom);
}

void VQ_Fader::Redraw() {
  if (!m_hWnd) return;
  if (m_dwFlags & VQF_REDRAW_NOW)
    RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  else
    Invalidate(FALSE);
}

void VQ_Fader::SetHighlightRange(int low, int high, bool redraw) {
  const bool changed = low != m_nHighlightLow || high != m_nHighlightHigh;
  m_nHighlightLow = low;
  m_nHighlightHigh = high;
  if (redraw && changed) Redraw();
}

// The position is left as it is, even if it lies outside the new limits.
void VQ_Fader::SetRange(int minimum, int maximum) {
  m_nMinimum = minimum;
  m_nMaximum = maximum;
  if (m_hWnd) Invalidate(FALSE);
}

// Sends the change twice, first as a standard scroll message, then as a private one. The scroll
// message has room for 16 bits of the position; the private message carries the full integer. Both
// are sent synchronously, so the receiver's handler runs before this returns.
void VQ_Fader::SendPosition(int code) {
  if (!m_hNotify) return;
  const bool vertical = NotifiesVertically();
  ::SendMessage(m_hNotify, vertical ? WM_VSCROLL : WM_HSCROLL,
                MAKEWPARAM(static_cast<WORD>(code), static_cast<WORD>(m_nPosition)), reinterpret_cast<LPARAM>(m_hWnd));
  ::SendMessage(m_hNotify, vertical ? VQ_MSG_FADER_VPOS : VQ_MSG_FADER_HPOS, static_cast<WPARAM>(m_nCommandId),
                m_nPosition);
}

void VQ_Fader::SetPos(int position, bool notify, bool evenWhileDragging) {
  // While the user holds the thumb, updates from code are dropped unless the caller insists, so
  // they do not pull it away from the pointer.
  if (m_bDragging && !evenWhileDragging) return;
  // Values outside the range are ignored, not clamped. Ignoring an equal value also ends the
  // recursion when a notify handler sets the same position again.
  if (position < m_nMinimum || position > m_nMaximum || position == m_nPosition) return;
  m_nPosition = position;
  if (m_hWnd) {
    // Layout is brought up to date before notifying, so a handler that asks for the thumb's place
    // gets the new one.
    RecalcLayout();
    Invalidate(FALSE);
  }
  if (notify) SendPosition(0);
}

// Unlike SetPos this also works during a drag, and it leaves the layout to the next paint.
void VQ_Fader::SetPosNoNotify(int position) {
  if (position < m_nMinimum || position > m_nMaximum || position == m_nPosition) return;
  m_nPosition = position;
  if (m_hWnd) Invalidate(FALSE);
}

void VQ_Fader::SetEnabledState(bool enabled) {
  m_bEnabled = enabled;
  if (!m_hWnd) return;
  Invalidate(FALSE);
  // With the lock set the window stays enabled and still takes input; the disabled state then
  // shows only in the drawing.
  if (!m_bEnableLock) EnableWindow(enabled);
  RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
}

// Each dimension is taken only if it fits the client area; otherwise the old one stays. Before the
// window exists the area is empty, so nothing but 0 is accepted.
void VQ_Fader::SetThumbSize(int width, int height) {
  RECT c{};
  if (m_hWnd) ::GetClientRect(m_hWnd, &c);
  if (width >= 0 && width <= c.right - c.left) m_nThumbWidth = width;
  if (height >= 0 && height <= c.bottom - c.top) m_nThumbHeight = height;
}

// Maps a value to the pixel of the thumb's centre, dropping fractions. On a travel of 5 to 105
// with range 0 to 100, value 75 gives 80 horizontally. Vertically the maximum is at the top, so 75
// gives 30. An empty range yields the far end, which avoids dividing by zero.
int VQ_Fader::PixelOf(int value) const {
  if (m_nMaximum == m_nMinimum) return m_nFar;
  const double span = m_nFar - m_nNear;
  const double range = m_nMaximum - m_nMinimum;
  const double offset = m_bHorizontal ? value - m_nMinimum : m_nMaximum - value;
  return m_nNear + static_cast<int>(span * offset / range);
}

// Overwrites m_nThumbPixel from the position, so code that wants the thumb to stay under the
// pointer must save that pixel and put it back.
void VQ_Fader::RecalcLayout() {
  RECT c{};
  if (m_hWnd) ::GetClientRect(m_hWnd, &c);
  const int tw = m_nThumbWidth, th = m_nThumbHeight;
  if (m_bHorizontal) {
    m_nNear = tw / 2;
    // Halving down at the near end and up at the far end keeps an odd thumb inside the track. A
    // thumb of 11 in a width of 111 travels from 5 to 105 and covers 0 to 11 and 100 to 111 at the
    // ends.
    m_nFar = (c.right - c.left) - (tw + 1) / 2;
  } else {
    m_nNear = th / 2;
    m_nFar = (c.bottom - c.top) - (th + 1) / 2;
  }
  m_nThumbPixel = PixelOf(m_nPosition);
  RECT t{};
  if (m_bHorizontal) {
    t.left = c.left + m_nThumbPixel - tw / 2;
    t.right = t.left + tw;
    t.top = (c.bottom - c.top - th) / 2;
    t.bottom = t.top + th;
    // The thumb rectangle gets at least 8 pixels along the track if the track has them, so even a
    // thumb size of 0 leaves something to grab.
    t.left = std::max<LONG>(0, std::min<LONG>(t.left, c.right - 8));
    t.right = std::min<LONG>(c.right, std::max<LONG>(t.right, t.left + 8));
  } else {
    t.top = c.top + m_nThumbPixel - th / 2;
    t.bottom = t.top + th;
    t.left = (c.right - c.left - tw) / 2;
    t.right = t.left + tw;
    t.top = std::max<LONG>(0, std::min<LONG>(t.top, c.bottom - 8));
    t.bottom = std::min<LONG>(c.bottom, std::max<LONG>(t.bottom, t.top + 8));
  }
  m_rcThumb = t;
}

int VQ_Fader::HitTest(int x, int y) {
  RECT r = m_rcThumb;
  const POINT p{x, y};
  if (PtInRect(&r, p)) return 1;
  // A thin thumb is easier to grab a little beyond its ends.
  const int length = m_bHorizontal ? r.right - r.left : r.bottom - r.top;
  if (length > 6) return 0;
  if (m_bHorizontal)
    r.left -= 3, r.right += 3;
  else
    r.top -= 3, r.bottom += 3;
  return PtInRect(&r, p) ? 1 : 0;
}

LRESULT VQ_Fader::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // The casts to short keep the sign: under capture the pointer can be left of or above the
  // window, and x = -5 arrives as 0xFFFB.
  const POINT p{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
  switch (message) {
    case WM_NCHITTEST:
      // A plain static control reports itself as transparent to the mouse, and clicks would go to
      // the parent.
      return HTCLIENT;
    case WM_ERASEBKGND:
      // OnPaint covers the whole client area from the memory bitmap, so erasing first would only
      // add flicker.
      return TRUE;
    case WM_PAINT:
      OnPaint();
      return 0;
    case WM_LBUTTONDOWN:
      OnLButtonDown(p);
      return 0;
    case WM_MOUSEMOVE:
      OnMouseMove(p);
      return 0;
    case WM_LBUTTONUP:
      OnLButtonUp(static_cast<UINT>(wParam), p);
      return 0;
    case WM_LBUTTONDBLCLK:
      OnLButtonDblClk(static_cast<UINT>(wParam), p);
      return 0;
    case WM_TIMER:
      // Any timer message flips the flash state; the timer id is not checked.
      m_bFlash = !m_bFlash;
      Invalidate(FALSE);
      return 0;
    case WM_SIZE:
      m_pMemDC = std::make_unique<CDC>();
      m_pMemBitmap = std::make_unique<CBitmap>();
      // OnPaint has deselected the bitmap by now, so both objects can be dropped and rebuilt at
      // the new size.
      m_MemSize = SIZE{0, 0};
      break;
    case WM_KEYDOWN:
      // Only the first press: auto-repeats stay here.
      if (lParam & (1 << 30)) return 0;
      if (HWND parent = ::GetParent(m_hWnd)) ::SendMessage(parent, message, wParam, lParam);
      return 0;
    case WM_KEYUP:
      if (HWND parent = ::GetParent(m_hWnd)) ::SendMessage(parent, message, wParam, lParam);
      return 0;
    case VQ_MSG_WHEEL_STEP:
      return OnWheelStep(wParam);
    default:
      break;
  }
  return CStatic::WindowProc(message, wParam, lParam);
}

void VQ_Fader::OnLButtonDown(POINT p) {
  RecalcLayout();
  if (HitTest(p.x, p.y) || (m_dwFlags & VQF_GRAB_ANYWHERE)) {
    // Capture keeps moves and the release coming when the pointer leaves the window.
    SetCapture();
    m_nLastX = p.x;
    m_nLastY = p.y;
    // The drag starts from the thumb's present pixel, not from the pointer, so the thumb does not
    // jump. Grabbed at 40 with the thumb at 55, a move to 50 brings it to 65.
    m_nDragPixel = m_nThumbPixel;
    m_bDragging = true;
    if (m_hNotify) ::SendMessage(m_hNotify, VQ_MSG_FADER_DRAG_BEGIN, static_cast<WPARAM>(m_nCommandId), 0);
    return;
  }
  const int along = m_bHorizontal ? p.x : p.y;
  const int half = m_nThumbHeight / 2;
  int step = 0;
  if (along > m_nThumbPixel + half)
    step = m_bHorizontal ? m_nPageStep : -m_nPageStep;
  else if (along < m_nThumbPixel - half)
    step = m_bHorizontal ? -m_nPageStep : m_nPageStep;
  const int next = m_nPosition + step;
  // A page step that would pass an end is not taken at all: with a step of 10 and a maximum of
  // 100, a click at 95 changes nothing.
  if (step && next >= m_nMinimum && next <= m_nMaximum) SetPos(next, true);
}

void VQ_Fader::OnMouseMove(POINT p) {
  ShowText();
  if (!m_bDragging) return;
  int delta = m_bHorizontal ? p.x - m_nLastX : p.y - m_nLastY;
  // In this mode moving up counts like moving right: 3 pixels right and 2 up advance the thumb by
  // 5.
  if (m_bHorizontal && (m_dwFlags & VQF_GRAB_ANYWHERE)) delta += m_nLastY - p.y;
  m_nLastX = p.x;
  m_nLastY = p.y;
  // The running pixel is not clamped, so a pointer that overshot must come back first. With the
  // far end at 105 and the running pixel at 120, moving back 10 still leaves the thumb at 105.
  m_nDragPixel += delta;
  int code = 0;
  int pixel = m_nDragPixel;
  if (pixel > m_nFar) pixel = m_nFar, code = 6;  // beyond the far end
  if (pixel < m_nNear) pixel = m_nNear, code = 7;  // before the near end
  m_nThumbPixel = pixel;

  const int old = static_cast<short>(m_nPosition);
  int position = m_nMaximum;
  // Inverse of PixelOf, but rounded to the nearest value. With travel 5 to 105 and range 0 to 100,
  // pixel 30 is 0.25 of the way: 25 horizontally, 75 vertically. A track without travel keeps the
  // maximum set above.
  if (m_nFar != m_nNear) {
    const double range = m_nMaximum - m_nMinimum;
    const double part = static_cast<double>(pixel - m_nNear) / (m_nFar - m_nNear);
    position = m_bHorizontal ? m_nMinimum + RoundHalfAway(part * range)
                             : m_nMinimum + RoundHalfAway(range - range * part);
  }
  // Pulls the position to a grid point counted from the minimum when it is nearer than the snap
  // distance. With minimum 0, grid 50 and distance 4, both 47 and 53 become 50, while 46 stays.
  if (m_bSnap && m_nSnapGrid > 0) {
    const int r = (position - m_nMinimum) % m_nSnapGrid;
    if (r < m_nSnapDistance)
      position -= r;
    else if (m_nSnapGrid - r < m_nSnapDistance)
      position += m_nSnapGrid - r;
  }
  m_nPosition = position;
  RecalcLayout();
  // Restores the pointer's pixel after RecalcLayout, so the thumb glides with the pointer although
  // the position moves in whole, possibly snapped, values.
  m_nThumbPixel = pixel;
  Redraw();
  if (!m_hNotify) return;
  if (!(m_dwFlags & VQF_STEP_MODE)) {
    SendPosition(code);
  } else if (!NotifiesVertically()) {
    for (int v = old; v != position; v += position > old ? 1 : -1)
      ::SendMessage(m_hNotify, VQ_MSG_FADER_HPOS, static_cast<WPARAM>(m_nCommandId), position);
  } else {
    ::SendMessage(m_hNotify, VQ_MSG_FADER_STEPS_BEGIN, static_cast<WPARAM>(m_nCommandId), std::abs(position - old));
    // The receiver gets every value on the way: from 10 to 13 it is told 3 steps, then 11, 12 and
    // 13, then the end. GetPos returns 13 throughout.
    for (int v = old; v != position;) {
      v += position > old ? 1 : -1;
      ::SendMessage(m_hNotify, WM_VSCROLL, MAKEWPARAM(static_cast<WORD>(code), static_cast<WORD>(v)),
                    reinterpret_cast<LPARAM>(m_hWnd));
      ::SendMessage(m_hNotify, VQ_MSG_FADER_VPOS, static_cast<WPARAM>(m_nCommandId), v);
    }
    ::SendMessage(m_hNotify, VQ_MSG_FADER_STEPS_END, static_cast<WPARAM>(m_nCommandId), 0);
  }
}

void VQ_Fader::OnLButtonUp(UINT keys, POINT p) {
  if (!m_bDragging) return;
  // Cleared before any message goes out, so a handler can call SetPos again without being turned
  // away.
  m_bDragging = false;
  ReleaseCapture();
  HWND parent = ::GetParent(m_hWnd);
  if (parent)
    ::SendMessage(parent, NotifiesVertically() ? WM_VSCROLL : WM_HSCROLL,
                  MAKEWPARAM(SB_THUMBPOSITION, static_cast<WORD>(m_nPosition)), reinterpret_cast<LPARAM>(m_hWnd));
  // The closing scroll message goes to the parent, while the end of the drag goes to the notify
  // window; the two may be different windows.
  if (m_hNotify) ::SendMessage(m_hNotify, VQ_MSG_FADER_DRAG_END, static_cast<WPARAM>(m_nCommandId), m_nPosition);
  if (parent) ::PostMessage(parent, WM_LBUTTONUP, keys, MAKELPARAM(p.x, p.y));
}

void VQ_Fader::OnLButtonDblClk(UINT keys, POINT p) {
  RecalcLayout();
  if (!HitTest(p.x, p.y)) {
    // The second press of a quick pair beside the thumb is a page step too.
    OnLButtonDown(p);
    return;
  }
  if (m_dwFlags & VQF_NO_DOUBLECLICK_RESET) return;
  // Toggles between the reference and the value left behind. With reference 50 and position 70,
  // the first double click stores 70 and goes to 50, the next returns to 70.
  if (m_nPosition == m_nReference) {
    SetPos(m_nPrevious, true);
  } else {
    m_nPrevious = m_nPosition;
    SetPos(m_nReference, true);
  }
  if (HWND parent = ::GetParent(m_hWnd)) ::PostMessage(parent, WM_LBUTTONDBLCLK, keys, MAKELPARAM(p.x, p.y));
}

// Only the sign of the signed low word counts: one message is 10 units, or 1 with Shift held.
LRESULT VQ_Fader::OnWheelStep(WPARAM wParam) {
  const int delta = static_cast<short>(LOWORD(wParam));
  const int step = (GetKeyState(VK_SHIFT) < 0) ? 1 : 10;
  int next = m_nPosition + (delta > 0 ? step : delta < 0 ? -step : 0);
  // Unlike a page step, the wheel stops at the end: 95 plus 10 becomes 100 for a maximum of 100.
  // std::clamp requires that the minimum does not exceed the maximum.
  next = std::clamp(next, m_nMinimum, m_nMaximum);
  if (next != m_nPosition) SetPos(next, true);
  return 1;
}

void VQ_Fader::OnPaint() {
  // Constructed first so that the update region is validated even if the memory bitmap cannot be
  // made and the method returns early.
  CPaintDC paint(this);
  RECT c{};
  ::GetClientRect(m_hWnd, &c);
  const int w = std::max<int>(c.right, 1), h = std::max<int>(c.bottom, 1);
  if (!m_pMemDC) m_pMemDC = std::make_unique<CDC>(), m_pMemBitmap = std::make_unique<CBitmap>();
  if (!m_pMemDC->GetSafeHdc() || m_MemSize.cx != w || m_MemSize.cy != h) {
    m_pMemDC = std::make_unique<CDC>();
    m_pMemBitmap = std::make_unique<CBitmap>();
    if (!m_pMemDC->CreateCompatibleDC(&paint) || !m_pMemBitmap->CreateCompatibleBitmap(&paint, w, h)) return;
    m_MemSize = SIZE{w, h};
  }
  CBitmap* old = m_pMemDC->SelectObject(m_pMemBitmap.get());
  // RecalcLayout derives the pixel from the position, which would make a dragged thumb jump to
  // whole values.
  const int keepPixel = m_nThumbPixel;
  RecalcLayout();
  if (m_bDragging) {
    // While dragging the thumb stays where the pointer put it.
    m_nThumbPixel = keepPixel;
    const int tw = m_nThumbWidth, th = m_nThumbHeight;
    if (m_bHorizontal) {
      m_rcThumb.left = std::max(0, std::min<int>(m_nThumbPixel - tw / 2, c.right - 8));
      m_rcThumb.right = std::min<int>(c.right, std::max<int>(m_rcThumb.left + tw, m_rcThumb.left + 8));
    } else {
      m_rcThumb.top = std::max(0, std::min<int>(m_nThumbPixel - th / 2, c.bottom - 8));
      m_rcThumb.bottom = std::min<int>(c.bottom, std::max<int>(m_rcThumb.top + th, m_rcThumb.top + 8));
    }
  }
  m_rcDraw = c;
  Draw(m_pMemDC.get());
  paint.BitBlt(0, 0, w, h, m_pMemDC.get(), 0, 0, SRCCOPY);
  // A bitmap cannot be deleted while selected into a DC, so the old one goes back before the next
  // resize replaces both.
  m_pMemDC->SelectObject(old);
}

void VQ_Fader::DrawBackgroundPart(CDC* dc, const CDIB* image, const RECT& dest, const RECT& source) {
  if (!image || dest.right <= dest.left || dest.bottom <= dest.top) return;
  const int imageH = SkinDibRows(*image);
  if (image == m_pBackground.get() && m_pBorderedBackground &&
      (m_rcInsets.left || m_rcInsets.top || m_rcInsets.right || m_rcInsets.bottom)) {
    RECT insets = m_rcInsets;
    // The insets describe the whole picture, so a part starting inside it keeps just the rest of
    // the left border: inset 8 and a start at 5 leave 3, a start at 20 leaves 0. The right side
    // works the same way from its end.
    insets.left = std::max<LONG>(0, insets.left - source.left);
    const int partWidth = source.right - source.left;
    insets.right = std::clamp<LONG>(insets.right - (image->GetWidth() - source.right), 0, std::max(0, partWidth - 1));
    m_pBorderedBackground->DrawEx(dc, &dest, &source, &insets, 1, nullptr, nullptr, static_cast<COLORREF>(-1));
    return;
  }
  dc->SetStretchBltMode(HALFTONE);
  // Source rows count from the bottom of the picture.
  const_cast<CDIB*>(image)->DrawDibStretch(dc, dest.left, dest.top, dest.right - dest.left, dest.bottom - dest.top,
                                           source.left, imageH - source.bottom, source.right - source.left,
                                           source.bottom - source.top);
}

void VQ_Fader::DrawThumb(CDC* dc, const CDIB* image) {
  // Optional pictures may be missing; nothing is drawn for them.
  if (!image) return;
  CDIB* img = const_cast<CDIB*>(image);
  const RECT& t = m_rcThumb;
  // This flag stretches the picture opaquely to the thumb rectangle; otherwise it is drawn at its
  // own size with the key colour left out.
  if (m_dwFlags & VQF_DRAWDIB_THUMB) {
    dc->SetStretchBltMode(HALFTONE);
    img->DrawDibStretch(dc, t.left, t.top, t.right - t.left, t.bottom - t.top, 0, 0, img->GetWidth(), SkinDibRows(*img));
  } else {
    img->DrawTransparent(dc, t.left, t.top, 0, 0, img->GetWidth(), SkinDibRows(*img), kVQSkinKey);
  }
}

// Paints in layers, each over the last: track, bar between reference and thumb, thumb, disabled
// picture.
void VQ_Fader::Draw(CDC* dc) {
  const RECT c = m_rcDraw;
  const int L = c.left, T = c.top, R = c.right, B = c.bottom;
  if (m_bSystemLook) {
    const COLORREF face = GetSysColor(COLOR_BTNFACE), shadow = GetSysColor(COLOR_BTNSHADOW),
                   light = GetSysColor(COLOR_BTNHIGHLIGHT);
    dc->FillSolidRect(&c, face);
    if (m_bHorizontal) {
      const int y = T + (B - T) / 2 - 1;
      dc->FillSolidRect(L, y, R - L, 1, shadow);
      dc->FillSolidRect(L, y + 1, R - L, 1, light);
    } else {
      const int x = L + (R - L) / 2 - 1;
      dc->FillSolidRect(x, T, 1, B - T, shadow);
      dc->FillSolidRect(x + 1, T, 1, B - T, light);
    }
    if (m_bReferenceMark) {
      const int tw = m_rcThumb.right - m_rcThumb.left, th = m_rcThumb.bottom - m_rcThumb.top;
      const int pixel = PixelOf(m_nReference);
      RECT mark{};
      if (m_bHorizontal)
        mark = RECT{L + pixel - tw / 4, T + (B - T) / 2 - th / 4, L + pixel - tw / 4 + tw / 2,
                    T + (B - T) / 2 - th / 4 + th / 2};
      else
        mark = RECT{L + (R - L) / 2 - tw / 4, T + pixel - th / 4, L + (R - L) / 2 - tw / 4 + tw / 2,
                    T + pixel - th / 4 + th / 2};
      // The mark is half the thumb's size plus 3 pixels on each side, so a thumb of 12 by 20 gives
      // 12 by 16, clipped to the track.
      InflateRect(&mark, 3, 3);
      IntersectRect(&mark, &mark, &c);
      dc->FillSolidRect(&mark, shadow);
      InflateRect(&mark, -1, -1);
      dc->FillSolidRect(&mark, face);
    }
  } else if (m_pBackground) {
    const RECT whole{0, 0, m_nBackgroundWidth, m_nBackgroundHeight};
    if (m_pAreaBackground && m_bHorizontal && m_nMaximum != m_nMinimum && m_nHighlightLow < m_nHighlightHigh &&
        m_nBackgroundWidth > 0) {
      // The track is drawn in three pieces, with the area picture between the highlight limits.
      // Fractions link screen and picture: on a track 200 wide with a background 100 wide, limits
      // at pixels 50 and 150 take picture columns 25 to 75.
      const double width = R - L;
      const double lowFraction = static_cast<double>(PixelOf(m_nHighlightLow)) / width;
      const double highFraction = static_cast<double>(PixelOf(m_nHighlightHigh)) / width;
      const int s1 = L + RoundHalfAway(lowFraction * width), s2 = L + RoundHalfAway(highFraction * width);
      const int i1 = RoundHalfAway(lowFraction * m_nBackgroundWidth), i2 = RoundHalfAway(highFraction * m_nBackgroundWidth);
      DrawBackgroundPart(dc, m_pBackground.get(), RECT{L, T, s1, B}, RECT{0, 0, i1, m_nBackgroundHeight});
      const int areaW = m_pAreaBackground->GetWidth(), areaH = SkinDibRows(*m_pAreaBackground);
      const RECT areaSource{std::min(i1, areaW), 0, std::min(i2, areaW), areaH};
      DrawBackgroundPart(dc, m_pAreaBackground.get(), RECT{s1, T, s2, B}, areaSource);
      DrawBackgroundPart(dc, m_pBackground.get(), RECT{s2, T, R, B}, RECT{i2, 0, m_nBackgroundWidth, m_nBackgroundHeight});
    } else {
      DrawBackgroundPart(dc, m_pBackground.get(), c, whole);
      if (m_pFill && m_bHorizontal) {
        const int middle = (m_rcThumb.left + m_rcThumb.right) / 2;
        m_pFill->DrawPart(dc, L, T, middle - L, std::min<int>(B - T, SkinDibRows(*m_pFill)), 0,
                          SkinDibRows(*m_pFill) - std::min<int>(B - T, SkinDibRows(*m_pFill)), false);
      }
    }
  } else {
    dc->FillSolidRect(&c, RGB(192, 192, 192));
  }

  // The flat bar needs no area picture: it stands in for one.
  if (m_bAreaBar || (m_bHorizontal && (m_dwFlags & VQF_GRAB_ANYWHERE))) {
    // A reference at the near end counts as 0, so the bar begins at the track's edge instead of
    // half a thumb inside it.
    const int m = (PixelOf(m_nReference) == m_nNear) ? 0 : PixelOf(m_nReference);
    const int p = m_nThumbPixel;
    if (m_pArea && m_bHorizontal) {
      const int areaH = SkinDibRows(*m_pArea);
      const int from = std::min(m, p), to = std::max(m, p);
      if (m < p && m_nCapWidth > 0 && m_nMiddleWidth > 0) {
        const int cap = m_nCapWidth;
        m_pArea->DrawPart(dc, L + m, T, cap, B - T, m, areaH - (B - T), false);
        dc->SetStretchBltMode(HALFTONE);
        m_pArea->StretchDraw(dc, L + m + cap, T, std::max(0, p - cap - (m + cap)), B - T, m + cap,
                             areaH - (B - T), m_nMiddleWidth, B - T);
        m_pArea->DrawPart(dc, L + p - cap + cap, T, cap, B - T, p, areaH - (B - T), false);
      } else if (to > from) {
        // Source and destination use the same columns, so the bar uncovers a fixed picture instead
        // of moving it.
        m_pArea->DrawPart(dc, L + from, T, to - from, B - T, from, areaH - (B - T), false);
      }
    } else if (m_pArea) {
      const int areaH = SkinDibRows(*m_pArea);
      const int from = std::min(m, p), to = std::max(m, p);
      // Here the source row depends on the bar's length, not its place: a bar from 30 to 80 with a
      // picture of 200 rows starts at row 150.
      m_pArea->DrawPart(dc, L, T + from, R - L, to - from, 0, std::max(0, areaH - (to - from)), false);
    } else if (m_bHorizontal && (m_dwFlags & VQF_GRAB_ANYWHERE)) {
      const COLORREF frame = ((m_dwFlags & VQF_FLAT_RED_AT_ZERO) && p <= 1) ? RGB(0xF0, 0x0D, 0x0D) : RGB(50, 50, 50);
      CBrush brush;
      brush.CreateSolidBrush(frame);
      dc->FrameRect(&c, &brush);
      const COLORREF fill = (p == m && m_crFlatAtReference != static_cast<COLORREF>(-1)) ? m_crFlatAtReference
                                                                                          : m_crFlatFill;
      // Inside the one-pixel frame, fill and remainder meet at the thumb: on a track 200 wide with
      // p = 60 they cover 1 to 60 and 60 to 199.
      dc->FillSolidRect(L + 1, T + 1, std::max(0, p - 1), B - T - 2, fill);
      dc->FillSolidRect(L + p, T + 1, std::max(0, R - 1 - (L + p)), B - T - 2, RGB(190, 190, 190));
      if (p != m && p != 0) dc->FillSolidRect(L + p, T + 1, 1, B - T - 2, RGB(0, 0, 0));
    }
  }

  if (m_dwFlags & VQF_BAR_THUMB) {
    if (m_pThumb) {
      const RECT& t = m_rcThumb;
      const int iw = m_pThumb->GetWidth(), ih = SkinDibRows(*m_pThumb);
      // The 4-pixel ends keep their length and the middle takes the rest, so a thumb 30 long is
      // split 4, 22, 4. At 8 pixels the middle is empty and the helper skips it.
      if (m_dwFlags & VQF_BAR_SLICES) {
        dc->SetStretchBltMode(HALFTONE);
        auto stretch = [&](int x, int y, int w, int h, int sx, int sy, int sw, int sh) {
          if (w <= 0 || h <= 0) return;
          if (m_dwFlags & VQF_DRAWDIB_THUMB)
            m_pThumb->DrawDibStretch(dc, x, y, w, h, sx, sy, sw, sh);
          else
            m_pThumb->StretchDraw(dc, x, y, w, h, sx, sy, sw, sh);
        };
        if (m_bHorizontal) {
          stretch(t.left, T, 4, B - T, 0, 0, 4, ih);
          stretch(t.left + 4, T, (t.right - t.left) - 8, B - T, 4, 0, std::max(1, iw - 8), ih);
          stretch(t.right - 4, T, 4, B - T, iw - 4, 0, 4, ih);
        } else {
          // Source rows run from the bottom here, so the top slice comes from the last 4 rows and
          // the bottom slice from row 0.
          stretch(L, t.top, R - L, 4, 0, ih - 4, iw, 4);
          stretch(L, t.top + 4, R - L, (t.bottom - t.top) - 8, 0, 4, iw, std::max(1, ih - 8));
          stretch(L, t.bottom - 4, R - L, 4, 0, 0, iw, 4);
        }
      } else {
        const int w = std::min<int>(t.right - t.left, iw), h = std::min<int>(t.bottom - t.top, ih);
        m_pThumb->DrawPart(dc, t.left, t.top, w, h, 0, ih - h, false);
      }
    }
  } else if (m_bFlash && m_pFlashThumb) {
    m_pFlashThumb->Draw(dc, m_rcThumb.left, m_rcThumb.top);
  } else if (m_nPosition == m_nReference) {
    // The reference picture shows when the position equals the reference exactly.
    DrawThumb(dc, m_pDefaultThumb.get());
  } else {
    DrawThumb(dc, m_pThumb.get());
  }
  if (!m_bEnabled) DrawThumb(dc, m_pDisabledThumb.get());
}
