/*
 * Draws a fader and turns mouse input into a value from 0 to its maximum, which it sends to a
 * notify window. Travel gives the pixel range of the thumb's centre, GetThumbCentre maps the value
 * to a pixel and ValueAt maps a pixel back. During a drag the pixel position leads and the value
 * follows; otherwise the value decides where the thumb is. Painting goes through a memory bitmap
 * that is kept until the size changes.
 */
#include "gui/legacy/TW_Fader.h"

#include "core/log/Logger.h"
#include "gui/legacy/LegacyControlServices.h"
#include "video/bitmaps/dib/CDIB.h"

#include <algorithm>
#include <cstdlib>

IMPLEMENT_DYNAMIC(TW_Fader, CStatic)

namespace {
// The value no position has: the next SetPos always applies and notifies.
constexpr int16_t kUnknownValue = INT16_MIN;
}  // namespace

TW_Fader::TW_Fader() = default;

// The window goes while the members still exist, because WindowProc still handles the messages
// sent during DestroyWindow.
TW_Fader::~TW_Fader() {
  if (m_hWnd) DestroyWindow();
}

void TW_Fader::InitWithBitmaps(int controlId, int maximum, int defaultValue, int reserved, int value, CWnd* notify,
                               const char* thumbName, const char* defaultThumbName, const char* backgroundName,
                               DWORD options) {
  CDIB* thumb = LoadMainFrameDib(thumbName);
  CDIB* defaultThumb = LoadMainFrameDib(defaultThumbName);
  CDIB* background = LoadMainFrameDib(backgroundName);
  Init(controlId, maximum, defaultValue, reserved, value, notify, thumb, defaultThumb, background, options);
}

// Takes ownership of the three pictures and frees those of an earlier call. A null notify window
// means that no messages are sent.
void TW_Fader::Init(int controlId, int maximum, int defaultValue, int, int value, CWnd* notify, CDIB* thumb,
                    CDIB* defaultThumb, CDIB* background, DWORD options) {
  m_nControlId = controlId;
  m_nMaximum = static_cast<int16_t>(maximum);
  // GetThumbCentre measures the value from 0, so it depends on this minimum.
  m_nMinimum = 0;
  m_nDefault = static_cast<int16_t>(defaultValue);
  m_nValue = m_nRemembered = static_cast<int16_t>(value);
  m_hNotify = notify ? notify->GetSafeHwnd() : nullptr;
  m_bHorizontal = options & TWF_HORIZONTAL;
  m_pThumb.reset(thumb);
  m_pDefaultThumb.reset(defaultThumb);
  m_pBackground.reset(background);
  if (m_bHorizontal)
    SetThumbSize(30, 18);
  else
    SetThumbSize(10, 20);
  m_nPageStep = 2;
}

void TW_Fader::SetThumbSize(int width, int height) {
  m_nThumbWidth = static_cast<int16_t>(width);
  m_nThumbHeight = static_cast<int16_t>(height);
  if (m_hWnd) Invalidate(FALSE);
}

// The centre stays half a thumb away from both ends, so the thumb isn't cut off. A vertical fader
// 120 high with a thumb 20 high travels from 10 to 110.
void TW_Fader::Travel(int* start, int* end) const {
  RECT c{};
  if (m_hWnd) ::GetClientRect(m_hWnd, &c);
  const int length = m_bHorizontal ? c.right : c.bottom;
  *start = (m_bHorizontal ? m_nThumbWidth : m_nThumbHeight) / 2;
  *end = length - *start;
}

int TW_Fader::GetThumbCentre() const {
  // While dragging, the thumb follows the mouse by pixels instead of jumping from value to value.
  if (m_bDragging) return m_nDragCentre;
  int s = 0, e = 0;
  Travel(&s, &e);
  const int range = m_nMaximum - m_nMinimum;
  if (range == 0) return s;
  if (m_bHorizontal) return s + m_nValue * (e - s) / range;
  // Vertical faders have the maximum at the top: with travel 10 to 110 and maximum 100, value 25
  // lies at 10 + 100 * 75 / 100 = 85.
  return s + (e - s) * (range - m_nValue) / range;
}

RECT TW_Fader::GetThumbRect() const {
  RECT c{};
  if (m_hWnd) ::GetClientRect(m_hWnd, &c);
  const int centre = GetThumbCentre();
  RECT r{};
  if (m_bHorizontal) {
    r.left = centre - m_nThumbWidth / 2;
    r.top = (c.bottom - m_nThumbHeight) / 2;
  } else {
    r.left = (c.right - m_nThumbWidth) / 2;
    r.top = centre - m_nThumbHeight / 2;
  }
  r.right = r.left + m_nThumbWidth;
  r.bottom = r.top + m_nThumbHeight;
  if (r.top < 0) OffsetRect(&r, 0, -r.top);
  if (r.bottom > c.bottom) OffsetRect(&r, 0, c.bottom - r.bottom);
  return r;
}

// The reverse of GetThumbCentre: in the same vertical fader, centre 85 gives 100 - 100 * 75 / 100
// = 25. Division drops the fraction, so several pixels can share a value or values can be skipped.
int TW_Fader::ValueAt(int centre) const {
  int s = 0, e = 0;
  Travel(&s, &e);
  const int range = m_nMaximum - m_nMinimum;
  // Without any travel the division below would be by zero.
  if (e == s) return m_bHorizontal ? m_nValue : m_nMaximum - m_nMinimum;
  if (m_bHorizontal) return range * (centre - s) / (e - s);
  return m_nMaximum - range * (centre - s) / (e - s) - m_nMinimum;
}

// Paints at once; a plain invalidation would wait until the queue has no more mouse messages, and
// the thumb would lag.
void TW_Fader::RepaintNow() {
  if (m_hWnd) RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
}

// An unchanged value causes neither a repaint nor a message. The new position is on the screen
// before the notify window hears of it, and SendMessage returns only after that window has handled
// it.
void TW_Fader::SetPos(int value, bool notify) {
  value = std::min<int>(value, m_nMaximum);
  if (value == m_nValue) return;
  m_nValue = static_cast<int16_t>(value);
  RepaintNow();
  if (notify && m_hNotify)
    ::SendMessage(m_hNotify, m_bHorizontal ? TW_MSG_FADER_HCHANGED : TW_MSG_FADER_VCHANGED,
                  static_cast<WPARAM>(m_nControlId), m_nValue);
}

void TW_Fader::SetPosQuiet(int value) {
  value = std::clamp<int>(value, m_nMinimum, m_nMaximum);
  if (value == m_nValue) return;
  m_nValue = static_cast<int16_t>(value);
  RepaintNow();
}

LRESULT TW_Fader::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // The casts keep the sign: with the mouse captured, a point left of the window arrives as 0xFFFB
  // and must become -5.
  const POINT p{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
  switch (message) {
    case WM_NCHITTEST:
      // A static control otherwise reports itself as transparent, and the mouse messages would go
      // to the window below.
      return HTCLIENT;
    case WM_ERASEBKGND:
      // OnPaint covers the whole client area, so erasing first would only cause flicker.
      return TRUE;
    case WM_PAINT:
      OnPaint();
      return 0;
    case WM_SIZE:
      m_pMemDC.reset();
      m_pMemBitmap.reset();
      break;
    case WM_LBUTTONDOWN:
      OnLButtonDown(p);
      return 0;
    case WM_MOUSEMOVE:
      OnMouseMove(p);
      return 0;
    case WM_LBUTTONUP:
      if (GetCapture() == this) ReleaseCapture();
      m_bDragging = false;
      // Sent on every button release, also after a click beside the thumb that started no drag.
      if (m_hNotify)
        ::SendMessage(m_hNotify, TW_MSG_FADER_RELEASED, static_cast<WPARAM>(m_nControlId), m_nValue);
      return 0;
    case WM_LBUTTONDBLCLK:
      OnLButtonDblClk(p);
      return 0;
    case WM_KEYDOWN:
      TraceLog("KEYDOWN\n");
      // Bit 30 is set when the key was already down, so holding the space bar toggles playback
      // only once.
      if (wParam == VK_SPACE && !(lParam & (1 << 30))) ToggleCurrentPlayback();
      return 0;
    case WM_KEYUP:
      TraceLog("KEYUP\n");
      return 0;
    default:
      break;
  }
  return CStatic::WindowProc(message, wParam, lParam);
}

// A click right of a horizontal thumb or above a vertical one raises the value. A step that would
// leave the range is dropped, not shortened: with maximum 100 and step 2, value 99 stays 99.
void TW_Fader::PageStep(POINT p) {
  const RECT t = GetThumbRect();
  int step = 0;
  if (m_bHorizontal)
    step = p.x >= t.right ? m_nPageStep : p.x < t.left ? -m_nPageStep : 0;
  else
    step = p.y >= t.bottom ? -m_nPageStep : p.y < t.top ? m_nPageStep : 0;
  const int next = m_nValue + step;
  if (step && next >= m_nMinimum && next <= m_nMaximum) SetPos(next, true);
}

void TW_Fader::OnLButtonDown(POINT p) {
  const RECT t = GetThumbRect();
  if (!PtInRect(&t, p)) {
    PageStep(p);
    return;
  }
  // Capture keeps the moves and the release coming when the mouse leaves the window.
  SetCapture();
  m_ptDragStart = p;
  // Must come before m_bDragging is set, or GetThumbCentre would return the centre of the previous
  // drag.
  m_nDragStartCentre = m_nDragCentre = GetThumbCentre();
  m_bDragging = true;
}

void TW_Fader::OnMouseMove(POINT p) {
  if (!m_bDragging) return;
  int s = 0, e = 0;
  Travel(&s, &e);
  const int moved = m_bHorizontal ? p.x - m_ptDragStart.x : p.y - m_ptDragStart.y;
  m_ptDragStart = p;
  // In a window smaller than the thumb the end lies before the start, and std::clamp needs ordered
  // bounds; the thumb then stays at the start.
  m_nDragCentre = std::clamp(m_nDragCentre + moved, s, std::max(s, e));
  const int value = ValueAt(m_nDragCentre);
  if (value != m_nValue) {
    m_nValue = static_cast<int16_t>(value);
    TraceLog("Value: %d\n", value);
    if (m_hNotify)
      ::SendMessage(m_hNotify, m_bHorizontal ? TW_MSG_FADER_HCHANGED : TW_MSG_FADER_VCHANGED,
                    static_cast<WPARAM>(m_nControlId), m_nValue);
  }
  // Needed even when the value is the same, since the thumb may have moved by a pixel.
  RepaintNow();
}

// Switches between the default and the last other value: with default 50 and value 80 it goes to
// 50, and the next double click returns to 80. Beside the thumb it acts as another single click,
// because Windows sends this message in place of the second button press.
void TW_Fader::OnLButtonDblClk(POINT p) {
  const RECT t = GetThumbRect();
  if (!PtInRect(&t, p)) {
    PageStep(p);
    return;
  }
  int target = m_nDefault;
  if (m_nValue == m_nDefault)
    target = m_nRemembered;
  else
    m_nRemembered = m_nValue;
  m_nValue = kUnknownValue;
  SetPos(target, true);
}

void TW_Fader::OnPaint() {
  CPaintDC paint(this);
  RECT c{};
  ::GetClientRect(m_hWnd, &c);
  // At least one pixel each way, so that a window without area still gets a usable bitmap.
  const int w = std::max<int>(c.right, 1), h = std::max<int>(c.bottom, 1);
  if (!m_pMemDC || m_MemSize.cx != w || m_MemSize.cy != h) {
    m_pMemDC = std::make_unique<CDC>();
    m_pMemBitmap = std::make_unique<CBitmap>();
    if (!m_pMemDC->CreateCompatibleDC(&paint) || !m_pMemBitmap->CreateCompatibleBitmap(&paint, w, h)) {
      // Without the memory DC the next paint tries to build both again.
      m_pMemDC.reset();
      return;
    }
    m_MemSize = SIZE{w, h};
  }
  // The old bitmap goes back in at the end, because a bitmap should not be deleted while a DC has
  // it selected.
  CBitmap* old = m_pMemDC->SelectObject(m_pMemBitmap.get());
  if (m_pBackground && m_pBackground->GetLpbi())
    m_pBackground->Draw(m_pMemDC.get(), 0, 0);
  else
    m_pMemDC->FillSolidRect(&c, GetSysColor(COLOR_BTNFACE));
  // A different picture shows that the value is exactly the default.
  CDIB* thumb = (m_nValue == m_nDefault) ? m_pDefaultThumb.get() : m_pThumb.get();
  if (thumb && thumb->GetLpbi()) {
    const RECT t = GetThumbRect();
    thumb->Draw(m_pMemDC.get(), t.left, t.top);
  }
  paint.BitBlt(0, 0, w, h, m_pMemDC.get(), 0, 0, SRCCOPY);
  m_pMemDC->SelectObject(old);
}
