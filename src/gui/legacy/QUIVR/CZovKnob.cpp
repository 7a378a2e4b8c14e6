#include "gui/legacy/QUIVR/CZovKnob.h"

#include "gui/legacy/QUIVR/CVQ_Base.h"
#include "gui/legacy/SkinImages.h"
#include "platform/mfc/Dc.h"
#include "platform/mfc/GdiObjects.h"
#include "video/bitmaps/dib/CDIB.h"

#include <algorithm>
#include <cmath>

IMPLEMENT_DYNAMIC(CZovKnob, CStatic)

namespace {
constexpr double kPi = 3.14159265358979323846;
// The degree factor the knob has always turned with (not exactly π/180).
constexpr double kDegree = 0.017453333;
// The last pointer position of a drag, one for every knob.
POINT g_LastDrag{0, 0};
}  // namespace

double KnobAngleFraction(double dx, double dy, bool fullCircle) {
  const double angle = (dx == 0 && dy == 0) ? 0.0 : std::atan2(dx, -dy);
  return fullCircle ? angle / (2 * kPi) + 0.5 : angle * 3 / (5 * kPi) + 0.5;
}

CZovKnob::CZovKnob() : m_pKnob(std::make_unique<CDIB>()) {}

CZovKnob::~CZovKnob() {
  if (m_hWnd) DestroyWindow();
}

void CZovKnob::Store(int commandId, int maximum, int defaultValue, int value, CWnd* notify, DWORD flags) {
  m_nCommandId = commandId;
  m_nMaximum = static_cast<short>(maximum);
  m_nDefault = static_cast<short>(defaultValue);
  m_nValue = static_cast<short>(value);
  m_nPrevious = value;
  m_hNotify = notify ? notify->GetSafeHwnd() : nullptr;
  m_dwFlags = flags | ZOVKNOB_ANGLE_DRAG;
  m_bTransparent = flags & ZOVKNOB_TRANSPARENT;
  m_bFullCircle = flags & ZOVKNOB_FULL_CIRCLE;
}

void CZovKnob::Init(int commandId, int maximum, int defaultValue, COLORREF colourKey, int value, CWnd* notify,
                    DWORD flags) {
  Store(commandId, maximum, defaultValue, value, notify, flags);
  m_crKey = colourKey;
}

void CZovKnob::InitWithImage(int commandId, int maximum, int defaultValue, const CDIB* source, int value,
                             CWnd* notify, DWORD flags, int left, int top, int right, int bottom) {
  Init(commandId, maximum, defaultValue, kVQSkinKey, value, notify, flags);
  if (!source) return;
  if (left == right || top == bottom)
    m_pKnob = std::make_unique<CDIB>(source);
  else
    CopySkinDibRect(m_pKnob.get(), source, left, top, right, bottom);
}

bool CZovKnob::InitFromFile(int commandId, int maximum, int defaultValue, const char* pictureName, int value,
                            CWnd* notify, DWORD flags, int columns, int rows) {
  Init(commandId, maximum, defaultValue, kVQSkinKey, value, notify, flags);
  m_bFilmStrip = (flags & ZOVKNOB_FILM_STRIP) != 0;
  m_nColumns = columns;
  m_nRows = rows;
  m_nFrames = columns * rows;
  CDIB* strip = nullptr;
  if (!pictureName || !LoadDefaultSkinBitmap(pictureName, &strip, true) || !strip) return false;
  m_pStrip.reset(strip);
  return true;
}

int CZovKnob::ClientSide() const {
  RECT c{};
  if (m_hWnd) ::GetClientRect(m_hWnd, &c);
  return c.right - c.left;
}

POINT CZovKnob::PointerEnd(int value) const {
  const int v = std::clamp(value, 0, std::max<int>(m_nMaximum, 0));
  const double max = m_nMaximum > 0 ? m_nMaximum : 1;
  const double a = m_bFullCircle ? (v * 360.0 / max) * kDegree : (v * 300.0 / max + 30) * kDegree;
  const int c = ClientSide() / 2;
  int r = c - ((m_dwFlags & ZOVKNOB_SHORT_POINTER) ? 12 : 6);
  if (m_dwFlags & ZOVKNOB_SHORTER_POINTER) r -= 3;
  return POINT{static_cast<int>(c - r * std::sin(a)), static_cast<int>(c + r * std::cos(a))};
}

int CZovKnob::FrameOf(int value) const {
  if (m_nMaximum <= 0 || m_nFrames <= 0) return 0;
  const int frame = value * m_nFrames / m_nMaximum;
  return frame >= m_nFrames ? m_nFrames - 1 : frame;
}

void CZovKnob::Changed(bool redrawNow) {
  if (m_hNotify) ::SendMessage(m_hNotify, VQ_MSG_KNOB_VALUE, static_cast<WPARAM>(m_nCommandId), m_nValue);
  if (!m_hWnd) return;
  if (redrawNow)
    RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  else
    Invalidate(FALSE);
}

void CZovKnob::StepBy(int delta) {
  int v = m_nValue + delta;
  if (m_bFullCircle && m_nMaximum > 0) {
    if (v > m_nMaximum) v -= m_nMaximum;
    if (v < 0) v += m_nMaximum;
  }
  m_nValue = static_cast<short>(std::clamp(v, 0, std::max<int>(m_nMaximum, 0)));
  Changed(false);
}

LRESULT CZovKnob::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  const POINT p{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
  switch (message) {
    case WM_NCHITTEST:
      return HTCLIENT;
    case WM_ERASEBKGND:
      return TRUE;
    case WM_PAINT:
      OnPaint();
      return 0;
    case WM_LBUTTONDOWN:
      OnLButtonDown(p);
      return 0;
    case WM_MOUSEMOVE:
      OnMouseMove(static_cast<UINT>(wParam), p);
      return 0;
    case WM_LBUTTONUP:
      if (GetCapture() == this) ReleaseCapture();
      if (HWND parent = ::GetParent(m_hWnd)) ::PostMessage(parent, WM_LBUTTONUP, wParam, lParam);
      return 0;
    case WM_LBUTTONDBLCLK:
      OnLButtonDblClk(static_cast<UINT>(wParam), p);
      return 0;
    case WM_RBUTTONDOWN:
      if (m_hNotify) ::SendMessage(m_hNotify, VQ_MSG_KNOB_VALUE, static_cast<WPARAM>(m_nCommandId), m_nValue);
      return 0;
    case VQ_MSG_WHEEL_STEP:
      return OnWheelStep(wParam);
    default:
      break;
  }
  return CStatic::WindowProc(message, wParam, lParam);
}

void CZovKnob::OnPaint() {
  CPaintDC dc(this);
  const int w = ClientSide();
  if (m_bFilmStrip) {
    if (!m_pStrip || !m_pStrip->GetLpbi() || m_nColumns <= 0) return;
    const int frame = FrameOf(m_nValue);
    const int column = frame % m_nColumns, row = frame / m_nColumns;
    const int stripH = std::abs(static_cast<int>(m_pStrip->GetHeight()));
    // Rows of the strip count from the top; the picture's from the bottom.
    m_pStrip->DrawPart(&dc, 0, 0, w, w, column * w, stripH - (row + 1) * w, false);
    return;
  }
  if (m_crKey == kVQSkinKey && m_pKnob->GetLpbi()) {
    if (m_bTransparent)
      m_pKnob->DrawTransparent(&dc, 0, 0, 0, 0, m_pKnob->GetWidth(), std::abs(static_cast<int>(m_pKnob->GetHeight())),
                               kVQSkinKey);
    else
      m_pKnob->Draw(&dc, 0, 0);
  }
  CPen pen;
  pen.CreatePen(PS_SOLID, 2, m_nValue == m_nDefault ? m_crPointerDefault : m_crPointer);
  CPen* old = dc.SelectObject(&pen);
  const POINT end = PointerEnd(m_nValue);
  dc.MoveTo(w / 2, w / 2);
  dc.LineTo(end.x, end.y);
  dc.SelectObject(old);
}

void CZovKnob::OnLButtonDown(POINT p) {
  g_LastDrag = p;
  if (std::abs(m_nValue - m_nDefault) > 1) m_nPrevious = m_nValue;
  StepBy(p.x > ClientSide() / 2 ? 1 : -1);
  SetCapture();
  m_nDragState = 1;
}

void CZovKnob::OnMouseMove(UINT keys, POINT p) {
  if (!(keys & MK_LBUTTON) || GetCapture() != this) return;
  RECT c{};
  ::GetClientRect(m_hWnd, &c);
  const int half = (c.bottom - c.top) / 2;
  if (m_nDragState == 1) {
    // The pointer jumps onto the tip of the knob's own pointer.
    const double g = m_nMaximum > 0 ? static_cast<double>(m_nValue) / m_nMaximum : 0;
    const double angle = m_bFullCircle ? (3 - 4 * g) * kPi / 2 : (4 - 5 * g) * kPi / 3;
    POINT tip{static_cast<int>(half + (half - 1) * std::cos(angle)),
              static_cast<int>(half - (half - 1) * std::sin(angle))};
    g_LastDrag = tip;
    ::ClientToScreen(m_hWnd, &tip);
    ::SetCursorPos(tip.x, tip.y);
    m_nDragState = 2;
    return;
  }
  if (m_nDragState == 2) {
    m_nDragState = 0;
    g_LastDrag = p;
    return;
  }
  int v = m_nValue;
  if ((m_dwFlags & ZOVKNOB_ANGLE_DRAG) && m_nMaximum > 0) {
    const double f = KnobAngleFraction(p.x - half, p.y - half, m_bFullCircle);
    if (m_bFullCircle)
      v = static_cast<int>(f * m_nMaximum);
    else if (std::fabs(f - static_cast<double>(m_nValue) / m_nMaximum) < 0.5)
      v = static_cast<int>(f * m_nMaximum);
  } else {
    v += (p.x - g_LastDrag.x) + (g_LastDrag.y - p.y);
  }
  g_LastDrag = p;
  m_nValue = static_cast<short>(std::clamp(v, 0, std::max<int>(m_nMaximum, 0)));
  Changed((m_dwFlags & ZOVKNOB_REDRAW_NOW) != 0);
}

void CZovKnob::OnLButtonDblClk(UINT keys, POINT p) {
  const int w = ClientSide();
  if (!m_bFilmStrip && (p.x < w / 4 || p.x >= w - w / 4)) {
    OnLButtonDown(p);
    return;
  }
  m_nValue = static_cast<short>(std::abs(m_nValue - m_nDefault) <= 1 ? m_nPrevious : m_nDefault);
  Changed(false);
  if (HWND parent = ::GetParent(m_hWnd)) ::PostMessage(parent, WM_LBUTTONDBLCLK, keys, MAKELPARAM(p.x, p.y));
}

LRESULT CZovKnob::OnWheelStep(WPARAM wParam) {
  const int delta = static_cast<short>(LOWORD(wParam));
  const int step = GetKeyState(VK_SHIFT) < 0 ? 1 : 10;
  if ((m_dwFlags & ZOVKNOB_WHEEL_GRID) && m_nValue % step) {
    const int below = m_nValue - m_nValue % step;
    m_nValue = static_cast<short>(delta > 0 ? below : below + step);
  }
  if (delta > 0)
    StepBy(step);
  else if (delta < 0)
    StepBy(-step);
  return 1;
}
