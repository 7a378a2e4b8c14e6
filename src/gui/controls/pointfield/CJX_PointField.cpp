#include "gui/controls/pointfield/CJX_PointField.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numeric>

#include "gui/controls/dib/CJX_DIB.h"
#include "gui/dialogs/layers/BlendFunctions.h"
#include "platform/mfc/Dc.h"

IMPLEMENT_DYNAMIC(CJX_PointField, CBaseCtrl)

namespace point_field_impl {

constexpr COLORREF kMagenta = RGB(255, 0, 255);

// Round half away from zero; what is not a number counts as 0.
long RoundAway(double v) {
  if (!(v == v) || v > 1e9 || v < -1e9) return 0;
  return std::lround(v);
}

}  // namespace point_field_impl

CJX_PointField::CJX_PointField(CWnd* pOwnerWindow, JXPointFieldPaintCallback pPaint, CJX_PointFieldOwner* pOwner)
    : m_pOwner(pOwner), m_pOwnerWindow(pOwnerWindow), m_pPaint(pPaint) {
  // The per-pixel drawing served the oldest systems; this one is never one.
  m_bLegacy = 0;
}

CJX_PointField::~CJX_PointField() {
  if (m_hClip) ::DeleteObject(m_hClip);
  if (m_pJoystick) m_pJoystick->Unacquire();
  FreeResources();
}

// ---------------------------------------------------------------- set-up

int CJX_PointField::AddPoint(const JXPointFieldPoint& point) {
  m_Points.push_back(point);
  if (m_Points.back().priority == 0) m_Points.back().priority = 1;
  m_nPointCount = static_cast<int>(m_Points.size());
  return m_nPointCount - 1;
}

JXPointFieldPoint* CJX_PointField::GetPoint(int index) {
  return index >= 0 && index < static_cast<int>(m_Points.size()) ? &m_Points[static_cast<size_t>(index)] : nullptr;
}

void CJX_PointField::RemoveAllPoints() {
  m_Points.clear();
  m_nPointCount = 0;
  m_nActive = -1;
}

void CJX_PointField::SetPointCount(int count) {
  m_nPointCount = std::clamp(count, 0, static_cast<int>(m_Points.size()));
}

int CJX_PointField::AddPicture(std::unique_ptr<CJX_DIB> picture, POINT hotSpot) {
  m_Pictures.push_back(std::move(picture));
  m_HotSpots.push_back(hotSpot);
  return static_cast<int>(m_Pictures.size());
}

void CJX_PointField::SetAxes(const JXPointFieldAxis& horizontal, const JXPointFieldAxis& vertical) {
  m_AxisX = horizontal;
  m_AxisY = vertical;
}

void CJX_PointField::SetPlotRect(const RECT& rect) { m_rcPlot = rect; }

void CJX_PointField::SetClientRect(const RECT& rect) {
  m_rcClient = rect;
  FreeResources();  // the memory bitmap follows the new size
}

void CJX_PointField::SetInfoBox(bool on, COLORREF box, COLORREF text) {
  m_bInfoBox = on ? 1 : 0;
  m_crInfoBox = box;
  m_crInfoText = text;
}

void CJX_PointField::SetStageOrder(const int order[5]) { std::copy(order, order + 5, m_anStageOrder); }

void CJX_PointField::SetStageOpacity(int stage, BYTE opacity) {
  if (stage >= 1 && stage <= 5) m_abStageOpacity[stage - 1] = opacity;
}

void CJX_PointField::SetClipRegion(HRGN region) {
  if (m_hClip) ::DeleteObject(m_hClip);
  m_hClip = region;
}

CJX_DIB& CJX_PointField::GetBackgroundPicture() {
  if (!m_pBackground) m_pBackground = std::make_unique<CJX_DIB>();
  return *m_pBackground;
}

void CJX_PointField::SetJoystick(IJXPointFieldJoystick* device, UINT interval) {
  if (m_pJoystick && m_hWnd) ::KillTimer(m_hWnd, JXPF_JOYSTICK_TIMER);
  m_pJoystick = device;
  m_bJoystick = device ? 1 : m_bJoystick;
  if (device && m_hWnd) ::SetTimer(m_hWnd, JXPF_JOYSTICK_TIMER, interval, nullptr);
}

void CJX_PointField::SetJoystickRanges(int xMin, int xMax, int yMin, int yMax) {
  m_anJoyRange[0] = xMin;
  m_anJoyRange[1] = xMax;
  m_anJoyRange[2] = yMin;
  m_anJoyRange[3] = yMax;
  m_bJoystick = 1;
}

POINT CJX_PointField::GetJoystickPosition() const {
  return POINT{static_cast<LONG>(m_afJoy[0]), static_cast<LONG>(m_afJoy[1])};
}

// ---------------------------------------------------------------- conversions

POINT CJX_PointField::ValueToPixel(double x, double y) const {
  using point_field_impl::RoundAway;
  if (m_AxisY.kind != 1) return POINT{0, 0};
  const RECT& r = m_rcPlot;
  const double spanX = m_AxisX.maximum - m_AxisX.minimum, spanY = m_AxisY.maximum - m_AxisY.minimum;
  const double fx = spanX != 0.0 ? (x - m_AxisX.minimum) * (r.right - r.left) / spanX : 0.0;
  const double fy = spanY != 0.0 ? (m_AxisY.maximum - y) * (r.bottom - r.top) / spanY : 0.0;
  const long px = std::clamp(RoundAway(fx) + r.left, static_cast<long>(r.left), static_cast<long>(std::max(r.left, r.right)));
  const long py = std::clamp(RoundAway(fy) + r.top, static_cast<long>(r.top), static_cast<long>(std::max(r.top, r.bottom)));
  return POINT{static_cast<LONG>(px), static_cast<LONG>(py)};
}

JXPointFieldPosition CJX_PointField::PixelToValue(POINT p) const {
  const RECT& r = m_rcPlot;
  JXPointFieldPosition v;
  v.x = r.right != r.left ? m_AxisX.minimum + (m_AxisX.maximum - m_AxisX.minimum) / (r.right - r.left) * (p.x - r.left)
                          : m_AxisX.minimum;
  v.y = r.bottom != r.top ? m_AxisY.maximum + (m_AxisY.maximum - m_AxisY.minimum) / (r.bottom - r.top) * (r.top - p.y)
                          : m_AxisY.maximum;
  return v;
}

void CJX_PointField::StorePointPosition(int index, const JXPointFieldPosition& position) {
  if (index < 0 || index >= m_nPointCount) return;
  JXPointFieldPoint& p = m_Points[static_cast<size_t>(index)];
  p.x = position.x;
  if (p.x > m_AxisX.maximum) p.x = m_AxisX.maximum;
  if (!(p.x >= m_AxisX.minimum)) p.x = m_AxisX.minimum;
  p.y = position.y;
  if (p.y > m_AxisY.maximum) p.y = m_AxisY.maximum;
  if (!(p.y >= m_AxisY.minimum)) p.y = m_AxisY.minimum;
}

JXPointFieldPosition CJX_PointField::ReadPointPosition(int index) {
  if (index < 0 || index >= m_nPointCount) return JXPointFieldPosition{};
  const JXPointFieldPoint& p = m_Points[static_cast<size_t>(index)];
  StorePointPosition(index, JXPointFieldPosition{p.x, p.y});
  return JXPointFieldPosition{p.x, p.y};
}

int CJX_PointField::HitTest(POINT* position) {
  m_nActive = -1;
  if (!position) return -1;
  const unsigned long long radius = static_cast<unsigned long long>(std::abs(static_cast<long long>(m_nCaptureRadius)));
  const unsigned long long threshold = 2 * radius * radius;
  unsigned long long best = threshold;
  int candidate = -1;
  POINT at{0, 0};
  for (int i = 0; i < m_nPointCount; ++i) {
    const JXPointFieldPoint& p = m_Points[static_cast<size_t>(i)];
    if (p.hidden || (p.flags & JXPF_POINT_NOHIT)) continue;
    const POINT px = ValueToPixel(p.x, p.y);
    const long long dx = static_cast<long long>(px.x) - position->x, dy = static_cast<long long>(px.y) - position->y;
    const unsigned long long d2 = static_cast<unsigned long long>(dx * dx + dy * dy);
    // Priority 2 and more scores 0: such a point wins every hit within reach.
    const unsigned long long score = d2 * (1u / std::max(1u, p.priority));
    if (score < best && d2 < threshold) {
      candidate = i;
      best = score;
      at = px;
    }
  }
  if (candidate < 0) return -1;
  if (!m_bJoyDragging) {
    POINT screen = at;
    if (m_hWnd) ::ClientToScreen(m_hWnd, &screen);
    ::SetCursorPos(screen.x, screen.y);
    *position = at;
  }
  m_nActive = candidate;
  return candidate;
}

bool CJX_PointField::CanMoveActivePoint(int index, const JXPointFieldPosition& position) {
  CJX_Sender sender = Sender();
  const bool listeners = FireCanMovePoint(&sender, index, position);
  const bool owner = m_pOwner ? m_pOwner->CanMovePoint(m_nActive, position) : true;
  const bool own = CanMovePoint(m_nActive, position);
  return listeners && owner && own;
}

// ---------------------------------------------------------------- values

void CJX_PointField::SetValue(float value, int index, int part) { SetNumericValue(value, index, part); }

void CJX_PointField::SetNumericValue(double value, int index, int part) {
  if (index < 0 || index >= m_nPointCount || part < 0 || part > 1) return;
  JXPointFieldPoint& p = m_Points[static_cast<size_t>(index)];
  (part == 0 ? p.x : p.y) = value;
  if (m_hWnd) ::InvalidateRect(m_hWnd, nullptr, FALSE);
}

double CJX_PointField::GetNumericValue(int index, int part) const {
  if (index < 0 || index >= m_nPointCount || part < 0 || part > 1) return 0.0;
  const JXPointFieldPoint& p = m_Points[static_cast<size_t>(index)];
  return part == 0 ? p.x : p.y;
}

// ---------------------------------------------------------------- notifications

CJX_Sender CJX_PointField::Sender() { return CJX_Sender(this, m_hWnd ? ::GetDlgCtrlID(m_hWnd) : 0); }

HWND CJX_PointField::TopLevel() const {
  HWND h = m_hWnd;
  while (h && (::GetWindowLong(h, GWL_STYLE) & WS_CHILD)) h = ::GetParent(h);
  return h;
}

void CJX_PointField::PostEvent(WPARAM parameter) {
  if (m_dwOptions & JXPF_OPT_NOMESSAGES) return;
  if (HWND top = TopLevel()) ::PostMessage(top, JXPF_MSG_EVENT, parameter, 0);
}

void CJX_PointField::SendEvent(WPARAM parameter) {
  if (m_dwOptions & JXPF_OPT_NOMESSAGES) return;
  if (HWND top = TopLevel()) ::SendMessage(top, JXPF_MSG_EVENT, parameter, 0);
}

// The change notification and the tracked events (the message is the
// caller's).
void CJX_PointField::Track(int index, int x, int y, WPARAM parameter) {
  NotifyLinked(this, index, 0);
  NotifyLinked(this, index, 1);
  if (m_pOwner) m_pOwner->OnPointTracked(x, y, parameter);
  CJX_Sender sender = Sender();
  FirePointTracked(&sender, x, y, index);
}

void CJX_PointField::ClearHighlights() {
  for (int i = 0; i < m_nPointCount; ++i) m_Points[static_cast<size_t>(i)].highlight = 0;
}

void CJX_PointField::Moved(int index) {
  if (m_pOwner) m_pOwner->OnPointMoved(index);
  CJX_Sender sender = Sender();
  FirePointMoved(&sender, index);
  OnActivePointChanged(index);
  if (m_hWnd) ::InvalidateRect(m_hWnd, nullptr, FALSE);
  if (index >= 0 && index < m_nPointCount) m_Points[static_cast<size_t>(index)].highlight = 1;
}

// The locks of the options, the stored position and the moved events.
void CJX_PointField::MoveActive(int index, JXPointFieldPosition to) {
  const JXPointFieldPoint& point = m_Points[static_cast<size_t>(index)];
  if (m_dwOptions & JXPF_OPT_KEEPY) to.y = point.y;
  if (m_dwOptions & JXPF_OPT_KEEPX) to.x = point.x;
  StorePointPosition(index, to);
  Moved(index);
}

void CJX_PointField::JoystickPress(int x, int y) {
  m_bJoyDragging = 1;
  if (m_nActive == -1) {
    POINT at{x, y};
    HitTest(&at);
  }
  if (m_pOwner) m_pOwner->OnPointPressed(0, x, y, m_nActive);
  CJX_Sender sender = Sender();
  FirePointPressed(&sender, 0, x, y, m_nActive);
}

void CJX_PointField::JoystickRelease(int x, int y) {
  m_bJoyDragging = 0;
  ClearHighlights();
  if (m_pOwner) m_pOwner->OnPointReleased(0, x, y);
  CJX_Sender sender = Sender();
  FirePointReleased(&sender, 0, x, y);
  m_nActive = -1;
}

// ---------------------------------------------------------------- messages

LRESULT CJX_PointField::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  const POINT p{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
  switch (message) {
    case WM_PAINT:
      OnPaint();
      return 0;
    case WM_ERASEBKGND:
      return 1;  // the paint covers everything
    case WM_LBUTTONDOWN:
      OnLButtonDown(static_cast<UINT>(wParam), p);
      return 0;
    case WM_LBUTTONDBLCLK:
      OnLButtonDblClk(static_cast<UINT>(wParam), p);
      return 0;
    case WM_LBUTTONUP:
      OnLButtonUp(static_cast<UINT>(wParam), p);
      return 0;
    case WM_MOUSEMOVE:
      OnMouseMove(static_cast<UINT>(wParam), p);
      return 0;
    case WM_RBUTTONDOWN:
      OnRButtonDown(static_cast<UINT>(wParam), p);
      return 0;
    case WM_CAPTURECHANGED:
      OnCaptureChanged(reinterpret_cast<HWND>(lParam));
      return 0;
    case WM_TIMER:
      OnJoystickPoll();
      return 0;
    case WM_DESTROY:
      if (m_bJoystick) ::KillTimer(m_hWnd, JXPF_JOYSTICK_TIMER);
      break;
    case WM_SIZE:
      return 0;
    case JX_WM_WHEELSTEP:
      return OnWheelStep(wParam);
    case JXPF_MM_JOY1MOVE:
      return OnJoystickMove(wParam, lParam);
    case JXPF_MM_JOY1BUTTONDOWN:
      return OnJoystickButton(true);
    case JXPF_MM_JOY1BUTTONUP:
      return OnJoystickButton(false);
    default:
      break;
  }
  return CBaseCtrl::WindowProc(message, wParam, lParam);
}

void CJX_PointField::OnLButtonDown(UINT flags, POINT p) {
  ::SetFocus(m_hWnd);
  if (::GetCapture() != m_hWnd) ::SetCapture(m_hWnd);
  POINT hit = p;
  const int index = HitTest(&hit);
  if (index >= 0) m_Points[static_cast<size_t>(index)].highlight = 1;
  OnActivePointChanged(-1);
  ::InvalidateRect(m_hWnd, nullptr, FALSE);
  if (m_pOwner) m_pOwner->OnPointPressed(flags, p.x, p.y, index);
  CJX_Sender sender = Sender();
  FirePointPressed(&sender, flags, p.x, p.y, index);
  PostEvent(Parameter(index));
}

void CJX_PointField::OnMouseMove(UINT flags, POINT p) {
  if (!(flags & MK_LBUTTON)) {
    if (m_nActive >= 0) OnLButtonUp(flags, p);
    return;
  }
  if (m_nActive < 0 || m_nActive >= m_nPointCount) return;
  if (!(m_Points[static_cast<size_t>(m_nActive)].flags & JXPF_POINT_MOUSEDRAG)) return;
  const RECT& limit = m_rcDragLimit;
  POINT at = p;
  at.x = std::max(limit.left, std::min(at.x, limit.right));
  at.y = std::max(limit.top, std::min(at.y, limit.bottom));
  JXPointFieldPosition to = PixelToValue(at);
  const int index = m_nActive;
  if (CanMoveActivePoint(index, to)) MoveActive(index, to);
  SendEvent(Parameter(index));
  Track(index, at.x, at.y, Parameter(index));
}

void CJX_PointField::OnLButtonUp(UINT flags, POINT p) {
  ClearHighlights();
  OnActivePointChanged(-2);
  ::InvalidateRect(m_hWnd, nullptr, FALSE);
  if (m_pOwner) m_pOwner->OnPointReleased(flags, p.x, p.y);
  CJX_Sender sender = Sender();
  FirePointReleased(&sender, flags, p.x, p.y);
  const int active = m_nActive;
  PostEvent(Parameter(active));
  Track(active, p.x, p.y, Parameter(active));
  m_nActive = -1;
  if (::GetCapture() == m_hWnd) ::ReleaseCapture();
}

void CJX_PointField::OnLButtonDblClk(UINT /*flags*/, POINT p) {
  if (!(m_dwOptions & JXPF_OPT_DBLCLKRESET)) return;
  POINT hit = p;
  const int index = HitTest(&hit);
  if (index < 0) return;
  const JXPointFieldPoint& point = m_Points[static_cast<size_t>(index)];
  StorePointPosition(index, JXPointFieldPosition{point.defaultX, point.defaultY});
  OnActivePointChanged(index);
  if (m_pOwner) m_pOwner->OnPointMoved(index);
  CJX_Sender sender = Sender();
  FirePointMoved(&sender, index);
  ::InvalidateRect(m_hWnd, nullptr, FALSE);
  Track(index, p.x, p.y, Parameter(index));
  PostEvent(Parameter(index));
}

void CJX_PointField::OnRButtonDown(UINT flags, POINT p) {
  if (!m_bRightButton) return;
  POINT hit = p;
  const int index = HitTest(&hit);
  if (index < 0) return;
  if (m_pOwnerWindow && m_pOwnerWindow->GetSafeHwnd() && !(m_dwOptions & JXPF_OPT_NOMESSAGES))
    ::PostMessage(m_pOwnerWindow->GetSafeHwnd(), JXPF_MSG_OWNER, MAKEWPARAM(hit.x, hit.y), index);
  if (m_pOwner) m_pOwner->OnPointRightPressed(flags, hit.x, hit.y, index);
  CJX_Sender sender = Sender();
  FirePointRightPressed(&sender, flags, hit.x, hit.y, index);
}

void CJX_PointField::OnCaptureChanged(HWND taker) {
  ClearHighlights();
  OnActivePointChanged(-2);
  ::InvalidateRect(m_hWnd, nullptr, FALSE);
  const int active = m_nActive;
  if (taker && !(m_dwOptions & JXPF_OPT_NOMESSAGES)) ::PostMessage(taker, JXPF_MSG_EVENT, Parameter(active), 0);
  Track(active, 0, 0, Parameter(active));
  m_nActive = -1;
}

LRESULT CJX_PointField::OnWheelStep(WPARAM wParam) {
  POINT cursor{0, 0};
  ::GetCursorPos(&cursor);
  ::ScreenToClient(m_hWnd, &cursor);
  POINT hit = cursor;
  const int index = HitTest(&hit);
  if (index >= 0) m_Points[static_cast<size_t>(index)].wheelCount += static_cast<short>(LOWORD(wParam));
  const WPARAM parameter = index >= 0 ? Parameter(index) : wParam;
  PostEvent(parameter);
  Track(index, cursor.x, cursor.y, parameter);
  return 1;
}

// ---------------------------------------------------------------- joystick

void CJX_PointField::OnJoystickPoll() {
  if (!m_pJoystick) return;
  if (!m_pJoystick->Poll()) return;
  LONG x = 0, y = 0;
  BYTE button = 0;
  bool lost = false;
  while (!m_pJoystick->Read(&x, &y, &button, &lost)) {
    if (!lost || !m_pJoystick->Acquire()) return;
  }
  const int pressed = (button & 0x80) ? 1 : 0;
  const bool changed = static_cast<float>(x) != m_afJoyPrevious[0] || static_cast<float>(y) != m_afJoyPrevious[1] ||
                       pressed != m_nJoyButton;
  if (changed) {
    if (pressed != m_nJoyButton) {
      if (pressed)
        JoystickPress(x, y);
      else
        JoystickRelease(x, y);
    } else if (pressed && m_nActive != -1) {
      const int index = m_nActive;
      int ex = x, ey = y;
      if (index >= 0 && index < m_nPointCount && (m_Points[static_cast<size_t>(index)].flags & JXPF_POINT_JOYDRAG)) {
        JXPointFieldPosition to = PixelToValue(POINT{x, y});
        if (CanMoveActivePoint(index, to)) {
          ex = std::max(static_cast<int>(m_rcDragLimit.left), std::min(ex, static_cast<int>(m_rcDragLimit.right)));
          ey = std::max(static_cast<int>(m_rcDragLimit.top), std::min(ey, static_cast<int>(m_rcDragLimit.bottom)));
          MoveActive(index, to);
        }
      }
      SendEvent(Parameter(index));
      Track(index, ex, ey, Parameter(index));
    }
  }
  m_afJoyPrevious[0] = m_afJoy[0];
  m_afJoyPrevious[1] = m_afJoy[1];
  m_afJoy[0] = static_cast<float>(x);
  m_afJoy[1] = static_cast<float>(y);
  m_nJoyButton = pressed;
  ::InvalidateRect(m_hWnd, nullptr, FALSE);
}

LRESULT CJX_PointField::OnJoystickMove(WPARAM wParam, LPARAM lParam) {
  m_anJoyRaw[1] = LOWORD(lParam);
  m_anJoyRaw[0] = HIWORD(lParam);
  const int rawX = LOWORD(lParam), rawY = HIWORD(lParam);
  const double spanX = static_cast<double>(m_anJoyRange[1]) - m_anJoyRange[0];
  const double spanY = static_cast<double>(m_anJoyRange[3]) - m_anJoyRange[2];
  m_afJoy[0] = static_cast<float>(m_AxisX.minimum + (spanX != 0 ? rawX / spanX : 0.0) * (m_AxisX.maximum - m_AxisX.minimum));
  m_afJoy[1] = static_cast<float>(m_AxisY.minimum + (spanY != 0 ? rawY / spanY : 0.0) * (m_AxisY.maximum - m_AxisY.minimum));
  if (wParam == 1) {
    const JXPointFieldPosition value{m_afJoy[0], m_AxisY.maximum - m_afJoy[1]};
    POINT pixel = ValueToPixel(value.x, value.y);
    if (m_nActive == -1) {
      POINT at = pixel;
      HitTest(&at);
    }
    const int index = m_nActive;
    if (index >= 0 && index < m_nPointCount && (m_Points[static_cast<size_t>(index)].flags & JXPF_POINT_JOYDRAG) &&
        CanMoveActivePoint(index, value)) {
      pixel.x = std::max(m_rcDragLimit.left, std::min(pixel.x, m_rcDragLimit.right));
      pixel.y = std::max(m_rcDragLimit.top, std::min(pixel.y, m_rcDragLimit.bottom));
      MoveActive(index, value);
    }
    SendEvent(Parameter(index));
    Track(index, pixel.x, pixel.y, Parameter(index));
  }
  ::InvalidateRect(m_hWnd, nullptr, FALSE);
  return 1;
}

LRESULT CJX_PointField::OnJoystickButton(bool down) {
  const POINT pixel = ValueToPixel(m_afJoy[0], m_AxisY.maximum - m_afJoy[1]);
  if (down)
    JoystickPress(pixel.x, pixel.y);
  else
    JoystickRelease(pixel.x, pixel.y);
  return 1;
}

// ---------------------------------------------------------------- painting

void CJX_PointField::MakeResources(HDC paintDc) {
  RECT client = m_rcClient;
  if (client.right <= client.left || client.bottom <= client.top) {
    ::GetClientRect(m_hWnd, &client);
    m_rcClient = client;
  }
  m_hMemDC = ::CreateCompatibleDC(paintDc);
  m_hBitmap = ::CreateCompatibleBitmap(paintDc, std::max(1L, static_cast<long>(client.right)),
                                       std::max(1L, static_cast<long>(client.bottom)));
  LOGFONT lf{};
  lf.lfHeight = 12;
  lf.lfWeight = FW_NORMAL;
  std::strcpy(lf.lfFaceName, "Arial");
  m_hFont = ::CreateFontIndirect(&lf);
  m_hBrush = ::CreateSolidBrush(RGB(0, 0, 0));
  m_hPen = ::CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
  m_bResources = 1;
}

void CJX_PointField::FreeResources() {
  if (!m_bResources) return;
  ::DeleteDC(m_hMemDC);
  ::DeleteObject(m_hFont);
  ::DeleteObject(m_hPen);
  ::DeleteObject(m_hBrush);
  ::DeleteObject(m_hBitmap);
  m_hMemDC = nullptr;
  m_hFont = nullptr;
  m_hPen = nullptr;
  m_hBrush = nullptr;
  m_hBitmap = nullptr;
  m_bResources = 0;
}

void CJX_PointField::Capture(int stage) {
  m_Stages[stage - 1].Recreate(m_hMemDC, m_rcLayer, m_abStageOpacity[stage - 1], true);
}

void CJX_PointField::Clear() {
  HBRUSH magenta = ::CreateSolidBrush(point_field_impl::kMagenta);
  const RECT r{0, 0, m_rcPlot.right, m_rcPlot.bottom};
  ::FillRect(m_hMemDC, &r, magenta);
  ::DeleteObject(magenta);
}

void CJX_PointField::OnPaint() {
  PAINTSTRUCT ps;
  HDC dc = ::BeginPaint(m_hWnd, &ps);
  if (!dc) return;
  bool layered = (m_dwOptions & JXPF_OPT_LAYERED) != 0;
  if (!m_bResources) MakeResources(dc);
  HDC mem = m_hMemDC;
  m_hOld[0] = ::SelectObject(mem, m_hBitmap);
  m_hOld[1] = ::SelectObject(mem, m_hFont);
  m_hOld[2] = ::SelectObject(mem, m_hBrush);
  m_hOld[3] = ::SelectObject(mem, m_hPen);
  const RECT client{0, 0, m_rcClient.right - m_rcClient.left, m_rcClient.bottom - m_rcClient.top};
  HBRUSH ground = ::CreateSolidBrush(m_crBackground);
  ::FillRect(mem, &client, ground);
  ::DeleteObject(ground);
  ::SetBkMode(mem, TRANSPARENT);
  if (m_pBackground && !m_pBackground->IsEmpty()) {
    CDC cdc;
    cdc.Attach(mem);
    m_pBackground->Draw(&cdc, 0, 0);
    cdc.Detach();
  }
  if (layered) Capture(1);
  if (m_hClip) ::SelectClipRgn(mem, m_hClip);
  if (layered) Clear();
  CJX_PointFieldPaintSender sender(this, ::GetDlgCtrlID(m_hWnd), layered ? TRUE : FALSE);
  FirePaintBackground(&sender, mem);
  layered = sender.m_bLayered != 0;
  if (layered) Capture(2), Clear();
  FirePaintBehindOwner(&sender, mem);
  layered = sender.m_bLayered != 0;
  if (layered) Capture(3), Clear();
  if (m_pOwner) {
    m_pOwner->PaintFirst(m_pOwnerWindow, mem);
    if (layered) Capture(2), Clear();
    m_pOwner->PaintSecond(m_pOwnerWindow, mem);
    if (layered) Capture(3), Clear(), Clear();
  } else if (m_pPaint) {
    m_pPaint(m_pOwnerWindow, mem);
    if (layered) Capture(2), Clear(), Clear();
  } else {
    PaintBackLayer(mem);
    if (layered) Capture(2), Clear();
    PaintMiddleLayer(mem);
    if (layered) Capture(3), Clear(), Clear();
  }
  DrawPoints(mem, layered);
  if (layered) Capture(4);
  if (m_bInfoBox) DrawInfoBox(mem);
  // The info box never reaches the composed picture.
  if (layered) Clear();
  sender.m_bLayered = layered ? TRUE : FALSE;
  FirePaintOverPoints(&sender, mem);
  layered = sender.m_bLayered != 0;
  if (m_pOwner)
    m_pOwner->PaintOverPoints(mem);
  else
    PaintOverPoints(mem);
  if (layered) Capture(5);
  if ((m_dwOptions & JXPF_OPT_CROSSHAIR) && !layered) DrawCrosshair(mem);
  if (!layered)
    ::BitBlt(dc, 0, 0, client.right, client.bottom, mem, 0, 0, SRCCOPY);
  else
    Compose(dc);
  ::SelectClipRgn(mem, nullptr);
  for (int i = 3; i >= 0; --i) ::SelectObject(mem, m_hOld[i]);
  ::EndPaint(m_hWnd, &ps);
}

void CJX_PointField::Compose(HDC target) {
  HDC own = nullptr;
  if (!target) target = own = ::GetDC(m_hWnd);
  m_Stages[3].SetOpacity(static_cast<BYTE>(m_nPointOpacity & 0xFF));
  CJXDCLayer composite(m_Stages[0]);
  auto lay = [&composite](const CJXDCLayer& layer) {
    if (!layer.IsValid()) return;
    if (layer.GetOpacity() == 255) {
      composite.DrawTransparentFrom(layer);
      return;
    }
    CJXDCLayer copy(composite);
    copy.DrawTransparentFrom(layer);
    copy.SetOpacity(layer.GetOpacity());
    composite.BlendFrom(copy);
  };
  if (m_bOverlays & 1) lay(m_Overlays[0]);
  for (int k = 1; k < 5; ++k) {
    int stage = 0;
    switch (m_anStageOrder[k]) {
      case 2: stage = 1; break;
      case 4: stage = 2; break;
      case 8: stage = 3; break;
      case 16: stage = 4; break;
      default: continue;
    }
    lay(m_Stages[stage]);
    if (m_bOverlays & (1 << stage)) lay(m_Overlays[stage]);
  }
  composite.BlitTo(&target, m_rcLayer);
  if (m_dwOptions & JXPF_OPT_CROSSHAIR) DrawCrosshair(target);
  if (own) ::ReleaseDC(m_hWnd, own);
}

void CJX_PointField::DrawPoints(HDC dc, bool layered) {
  const bool alpha = JXGetAlphaBlend() != nullptr;
  const int opacity = m_nPointOpacity == -1 ? 255 : m_nPointOpacity;
  const RECT region{m_rcPlot.left, m_rcPlot.top, m_rcPlot.left + m_rcPlot.right, m_rcPlot.top + m_rcPlot.bottom};
  const bool keep = alpha && m_nPointOpacity != 255 && !layered;
  CJXDCLayer before;
  if (keep) before.Recreate(dc, region, 255, true);
  std::vector<int> order(m_Points.size());
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(), [this](int a, int b) {
    return m_Points[static_cast<size_t>(a)].depth < m_Points[static_cast<size_t>(b)].depth;
  });
  if (m_bReverse) std::reverse(order.begin(), order.end());
  CDC cdc;
  cdc.Attach(dc);
  CJX_Sender sender = Sender();
  for (int index : order) {
    if (index >= m_nPointCount) continue;
    const JXPointFieldPoint p = m_Points[static_cast<size_t>(index)];
    if (p.hidden) continue;
    const POINT pixel = ValueToPixel(p.x, p.y);
    const size_t picture = static_cast<size_t>(p.picture - 1);
    if (p.picture >= 1 && picture < m_Pictures.size() && m_Pictures[picture]) {
      const POINT hot = m_HotSpots[picture];
      const int x = pixel.x - hot.x, y = pixel.y - hot.y;
      if (m_bLegacy || (!alpha && m_nPointOpacity != 255))
        m_Pictures[picture]->DrawBlended(dc, x, y, point_field_impl::kMagenta, opacity);
      else
        m_Pictures[picture]->DrawColorKeyed(&cdc, x, y, point_field_impl::kMagenta, 0, false);
    }
    if (m_pOwner) m_pOwner->OnPointDrawn(p.tag, pixel, dc);
    FirePointDrawn(&sender, p.tag, pixel.x, pixel.y, dc);
  }
  cdc.Detach();
  if (keep) {
    CJXDCLayer with(dc, region, static_cast<BYTE>(m_nPointOpacity & 0xFF), true);
    before.BlendFrom(with);
    before.BlitTo(&dc, m_rcLayer);
  }
}

bool CJX_PointField::DrawInfoBox(HDC dc) {
  if (m_Points.empty()) return false;
  int shown = -1;
  POINT pixel{0, 0};
  for (int i = 0; i < m_nPointCount; ++i) {
    if (!m_Points[static_cast<size_t>(i)].highlight) continue;
    const JXPointFieldPosition at = ReadPointPosition(i);
    pixel = ValueToPixel(at.x, at.y);
    shown = i;
  }
  if (shown < 0) return false;
  const JXPointFieldPoint& p = m_Points[static_cast<size_t>(shown)];
  HBRUSH brush = ::CreateSolidBrush(m_crInfoBox);
  HPEN pen = ::CreatePen(PS_SOLID, 1, static_cast<COLORREF>(m_crInfoBox + 100));
  HGDIOBJ oldBrush = ::SelectObject(dc, brush), oldPen = ::SelectObject(dc, pen);
  const int left = std::max(0, static_cast<int>(pixel.x) - 85), top = std::max(0, static_cast<int>(pixel.y) - 50);
  ::Rectangle(dc, left, top, left + 85, top + ((m_dwOptions & JXPF_OPT_TALLINFO) ? 39 : 25));
  LOGFONT lf{};
  lf.lfHeight = -::MulDiv(8, ::GetDeviceCaps(dc, LOGPIXELSY), 72);
  lf.lfWeight = FW_NORMAL;
  std::strcpy(lf.lfFaceName, "Arial");
  HFONT font = ::CreateFontIndirect(&lf);
  HGDIOBJ oldFont = ::SelectObject(dc, font);
  const COLORREF oldBack = ::SetBkColor(dc, m_crInfoBox), oldText = ::SetTextColor(dc, m_crInfoText);
  auto text = [dc](int x, int y, const char* s) { ::TextOut(dc, x, y, s, static_cast<int>(::strnlen(s, 63))); };
  text(left + 5, top + 1, p.title);
  text(left + 5, top + 11, p.label1);
  text(left + 45, top + 11, p.value1);
  text(left + 5, top + 25, p.label2);
  text(left + 50, top + 25, p.value2);
  ::SetBkColor(dc, oldBack);
  ::SetTextColor(dc, oldText);
  ::SelectObject(dc, oldFont);
  ::SelectObject(dc, oldPen);
  ::SelectObject(dc, oldBrush);
  ::DeleteObject(font);
  ::DeleteObject(pen);
  ::DeleteObject(brush);
  ClearHighlights();
  return true;
}

void CJX_PointField::DrawCrosshair(HDC dc) {
  if (!m_bJoystick) return;
  HPEN pen = ::CreatePen(PS_SOLID, 3, RGB(255, 0, 0));
  HGDIOBJ oldPen = ::SelectObject(dc, pen), oldBrush = ::SelectObject(dc, ::GetStockObject(HOLLOW_BRUSH));
  const int x = static_cast<int>(m_afJoy[0]);
  const int y = static_cast<int>(m_rcPlot.bottom - static_cast<int>(m_rcPlot.bottom - m_afJoy[1]));
  ::MoveToEx(dc, x - 10, y, nullptr);
  ::LineTo(dc, x + 10, y);
  ::MoveToEx(dc, x, y - 10, nullptr);
  ::LineTo(dc, x, y + 10);
  ::SelectObject(dc, oldBrush);
  ::SelectObject(dc, oldPen);
  ::DeleteObject(pen);
}
