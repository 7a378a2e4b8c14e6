#include "gui/legacy/skinfile/CSkinSlider.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "platform/ui/User.h"
#include "platform/win/Time.h"
#include "video/bitmaps/dib/CDIB.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

int RangeMin(HWND h) { return static_cast<int>(::SendMessage(h, TBM_GETRANGEMIN, 0, 0)); }
int RangeMax(HWND h) { return static_cast<int>(::SendMessage(h, TBM_GETRANGEMAX, 0, 0)); }
int Position(HWND h) { return static_cast<int>(::SendMessage(h, TBM_GETPOS, 0, 0)); }

void SendScroll(HWND h, int code, int pos) {
  ::SendMessage(::GetParent(h), WM_HSCROLL, MAKEWPARAM(code, pos), reinterpret_cast<LPARAM>(h));
}

bool IsDoubleClick(DWORD last) { return static_cast<DWORD>(GetTickCount() - last) < ::GetDoubleClickTime(); }

// A picture of R's size holding part R of the source (24-bit).
bool CopyPart(CDIB& target, const CDIB* source, const CRect& r) {
  if (!source || r.Width() <= 0 || r.Height() <= 0 || !target.Create(r.Width(), r.Height(), 24, 0)) return false;
  const RECT part{r.left, r.top, r.right, r.bottom};
  const POINT at{0, 0};
  return target.CopyRectFromLpbi(source->GetLpbi(), &part, &at) != 0;
}

}  // namespace

// ---------------------------------------------------------------- middle slider

void CSkinMiddleDiffSlider::InitSkin() {
  m_bResetOnDblClk = 1;
  m_nLastClickTime = 0;
  CSkinSlider::InitSkin();
}

int CSkinMiddleDiffSlider::GetMiddlePos() { return (RangeMin(m_hWnd) + RangeMax(m_hWnd)) / 2; }

CDIB* CSkinMiddleDiffSlider::GetThumbBitmap() {
  CSkinDialog* dialog = GetSkinDialog();
  if (!dialog) return nullptr;
  return dialog->GetStateBitmap(Position(m_hWnd) == GetMiddlePos() ? eSkinDisabled : eSkinOn);
}

CRect CSkinMiddleDiffSlider::GetSkinThumbRect() {
  CSkinDialog* dialog = GetSkinDialog();
  if (!dialog) return CRect(0, 0, 0, 0);
  const CRect f =
      dialog->ConvertRect(this, dialog->ReadSkinFileRect(SkinKey(".thumb.from"), CRect(0, 0, 0, 0)), eSkin, eCtrlClient);
  const CRect g =
      dialog->ConvertRect(this, dialog->ReadSkinFileRect(SkinKey(".thumb.to"), CRect(0, 0, 0, 0)), eSkin, eCtrlClient);
  const int lo = RangeMin(m_hWnd), hi = RangeMax(m_hWnd);
  double r = 0.5;
  if (std::fabs(static_cast<double>(hi) - lo) > 1e-6) r = (static_cast<double>(Position(m_hWnd)) - lo) / (hi - lo);
  return CRect(SkinRound(f.left + r * (g.left - f.left)), SkinRound(f.top + r * (g.top - f.top)),
               SkinRound(f.right + r * (g.right - f.right)), SkinRound(f.bottom + r * (g.bottom - f.bottom)));
}

void CSkinMiddleDiffSlider::Paint() {
  ::InvalidateRect(m_hWnd, nullptr, FALSE);
  PAINTSTRUCT ps;
  HDC dc = ::BeginPaint(m_hWnd, &ps);
  CSkinDialog* dialog = GetSkinDialog();
  if (dialog && dc) {
    DRAWITEMSTRUCT item{};
    item.hDC = dc;
    ::GetClientRect(m_hWnd, &item.rcItem);
    const CRect t = dialog->ReadSkinFileRect(SkinKey(".thumb"), CRect(0, 0, 0, 0));
    const CRect d = GetSkinThumbRect();
    const int saved = ::SaveDC(dc);
    ::ExcludeClipRect(dc, d.left, d.top, d.right, d.bottom);
    DrawItem(&item);
    ::RestoreDC(dc, saved);
    if (CDIB* thumb = GetThumbBitmap()) {
      const int again = ::SaveDC(dc);
      ::IntersectClipRect(dc, d.left, d.top, d.right, d.bottom);
      const int h = std::abs(thumb->GetHeight());
      thumb->StretchDraw(CDC::FromHandle(dc), d.left, d.top, d.Width(), d.Height(), t.left, h - t.bottom, t.Width(),
                         t.Height());
      ::RestoreDC(dc, again);
    }
  }
  ::EndPaint(m_hWnd, &ps);
}

void CSkinMiddleDiffSlider::ResetToMiddle() {
  const int middle = GetMiddlePos();
  ::SendMessage(m_hWnd, TBM_SETPOS, TRUE, middle);
  SendScroll(m_hWnd, TB_THUMBPOSITION, middle);
}

LRESULT CSkinMiddleDiffSlider::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (!GetSkinDialog()) return CSkinSlider::WindowProc(message, wParam, lParam);
  switch (message) {
    case WM_PAINT: Paint(); return 0;
    case WM_LBUTTONDOWN: {
      RECT thumb{};
      ::SendMessage(m_hWnd, TBM_GETTHUMBRECT, 0, reinterpret_cast<LPARAM>(&thumb));
      POINT centre{(thumb.left + thumb.right) / 2, (thumb.top + thumb.bottom) / 2};
      POINT screen = centre;
      ::ClientToScreen(m_hWnd, &screen);
      POINT mouse{};
      ::GetCursorPos(&mouse);
      if (mouse.x != screen.x || mouse.y != screen.y) ::SetCursorPos(screen.x, screen.y);
      if (m_bResetOnDblClk && IsDoubleClick(m_nLastClickTime)) {
        ResetToMiddle();
        m_nLastClickTime = 0;
        return 0;
      }
      m_nLastClickTime = GetTickCount();
      return CSkinSlider::WindowProc(WM_LBUTTONDOWN, wParam, MAKELPARAM(centre.x, centre.y));
    }
    case WM_LBUTTONDBLCLK:
      if (m_bResetOnDblClk) {
        ResetToMiddle();
        return 0;
      }
      break;
    default: break;
  }
  return CSkinSlider::WindowProc(message, wParam, lParam);
}

// ---------------------------------------------------------------- rotary slider

void CSkinRotateSlider::InitSkin() {
  m_bResetOnDblClk = 1;
  m_nLastClickTime = 0;
  m_bDragging = 0;
  CSkin_BaseFunctionality<CSliderCtrl>::InitSkin();
}

int CSkinRotateSlider::GetMiddlePos() { return (RangeMin(m_hWnd) + RangeMax(m_hWnd)) / 2; }

double CSkinRotateSlider::GetNormalizedPos() {
  const int lo = RangeMin(m_hWnd), hi = RangeMax(m_hWnd);
  if (lo >= hi) return 0;
  return (static_cast<double>(Position(m_hWnd)) - lo) / (static_cast<double>(hi) - lo) * 2 - 1;
}

int CSkinRotateSlider::PointToPos(int x, int y, TSkinCoords space) {
  CSkinDialog* dialog = GetSkinDialog();
  if (!dialog) return Position(m_hWnd);
  const CPoint p = dialog->ConvertPoint(this, CPoint(x, y), space, eScreen);
  const CRect r = dialog->GetControlSkinRect(this, m_strSkinName, eScreen);
  const int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
  const double dx = p.x - cx, dy = cy - p.y;
  double e;
  if (dx == 0)
    e = dy >= 0 ? 0.5 : -0.5;
  else
    e = std::atan(dy / dx) / kPi;
  double f = 0.5 - (dx < 0 ? e + 1 : e);
  while (f > 1) f -= 2;
  while (f < -1) f += 2;
  const int lo = RangeMin(m_hWnd), hi = RangeMax(m_hWnd);
  return SkinRound((static_cast<double>(hi) - lo) * (f + 1) * 0.5 + lo);
}

void CSkinRotateSlider::Report(int code, int pos) {
  ::SendMessage(m_hWnd, TBM_SETPOS, TRUE, pos);
  SendScroll(m_hWnd, code, pos);
}

void CSkinRotateSlider::ResetToMiddle() { Report(TB_THUMBPOSITION, GetMiddlePos()); }

void MakeRotarySectorMask(CDIB& mask, int w, int h, double n) {
  if (w <= 0 || h <= 0 || !mask.Create(w, h, 24, 0)) return;
  for (int y = 0; y < h; ++y) std::memset(mask.GetPixelAddress(0, y), 0, static_cast<size_t>(w) * 3);
  auto white = [&mask, w](int row, int from, int to) {
    from = std::max(0, from);
    to = std::min(w, to);
    if (to > from) std::memset(mask.GetPixelAddress(from, row), 255, static_cast<size_t>(to - from) * 3);
  };
  const int cx = w / 2, cy = h / 2;
  if (std::fabs(n) >= 0.5) {
    for (int i = 0; i <= cy && i < h; ++i) {
      if (n >= 0)
        white(i, cx, w);
      else
        white(i, 0, cx);
    }
    const double b = n > 0 ? 1 - n : n - 1;
    for (int i = cy + 1; i < h; ++i) {
      const double len = std::min(static_cast<double>(cx), std::fabs(std::tan(b * kPi) * (i - cy)));
      const int l = static_cast<int>(SkinRound(len));
      if (n >= 0)
        white(i, std::max(0, cx + l), w);
      else
        white(i, 0, std::min(w, cx - l));
    }
  } else {
    for (int i = 0; i < cy; ++i) {
      const int d = cy - i;
      double u = std::tan(n * kPi) * d;
      u = std::max(-static_cast<double>(cx), std::min(static_cast<double>(cx), u));
      const int ui = static_cast<int>(SkinRound(u));
      if (ui >= 0)
        white(i, cx, std::min(w, cx + ui));
      else
        white(i, std::max(0, cx + ui), cx);
    }
  }
}

void TurnDibPart(CDIB& target, const CDIB& source, const RECT& part, double angle) {
  const int w = part.right - part.left, h = part.bottom - part.top;
  if (w <= 0 || h <= 0 || !target.Create(w, h, 24, 0)) return;
  const int sw = source.GetWidth(), sh = std::abs(source.GetHeight());
  const double c = std::cos(angle), s = std::sin(angle);
  const double mx = (w - 1) * 0.5, my = (h - 1) * 0.5;
  for (int y = 0; y < h; ++y) {
    BYTE* out = target.GetPixelAddress(0, y);
    for (int x = 0; x < w; ++x, out += 3) {
      const double dx = x - mx, dy = y - my;
      // The source point that the clockwise turn brings here.
      const double fx = c * dx + s * dy + mx, fy = -s * dx + c * dy + my;
      out[0] = out[1] = out[2] = 0;
      if (!(fx >= 0 && fy >= 0 && fx <= w - 1 && fy <= h - 1)) continue;
      const int x0 = static_cast<int>(fx), y0 = static_cast<int>(fy);
      const int x1 = std::min(x0 + 1, w - 1), y1 = std::min(y0 + 1, h - 1);
      const double ax = fx - x0, ay = fy - y0;
      const int px[2] = {part.left + x0, part.left + x1}, py[2] = {part.top + y0, part.top + y1};
      if (px[1] >= sw || py[1] >= sh) continue;
      const BYTE* p00 = source.GetPixelAddress(px[0], py[0]);
      const BYTE* p10 = source.GetPixelAddress(px[1], py[0]);
      const BYTE* p01 = source.GetPixelAddress(px[0], py[1]);
      const BYTE* p11 = source.GetPixelAddress(px[1], py[1]);
      for (int k = 0; k < 3; ++k) {
        const double v = (p00[k] * (1 - ax) + p10[k] * ax) * (1 - ay) + (p01[k] * (1 - ax) + p11[k] * ax) * ay;
        out[k] = static_cast<BYTE>(std::min(255.0, v + 0.5));
      }
    }
  }
}

void CSkinRotateSlider::Paint() {
  ::InvalidateRect(m_hWnd, nullptr, FALSE);
  PAINTSTRUCT ps;
  HDC dc = ::BeginPaint(m_hWnd, &ps);
  CSkinDialog* dialog = GetSkinDialog();
  CDIB* back = dialog ? dialog->GetStateBitmap(eSkinBack) : nullptr;
  if (!dc || !back) {
    ::EndPaint(m_hWnd, &ps);
    return;
  }
  const CRect r = dialog->ReadSkinFileRect(SkinKey(".dib"), CRect(0, 0, 0, 0));
  CDIB w;
  if (!CopyPart(w, back, r)) {
    ::EndPaint(m_hWnd, &ps);
    return;
  }
  const int rw = r.Width(), rh = r.Height();
  const double n = GetNormalizedPos();
  if (::IsWindowEnabled(m_hWnd)) {
    CDIB* a = dialog->GetStateBitmapByName(dialog->ReadSkinFileString(SkinKey(".active.bmp")));
    const CRect ar = dialog->ReadSkinFileRect(SkinKey(".active"), CRect(0, 0, 0, 0));
    if (a && ar.Width() == rw && ar.Height() == rh) {
      CDIB mask, art;
      MakeRotarySectorMask(mask, rw, rh, n);
      if (mask.GetLpbi() && CopyPart(art, a, ar)) {
        for (int y = 0; y < rh; ++y) {
          BYTE* wp = w.GetPixelAddress(0, y);
          const BYTE* mp = mask.GetPixelAddress(0, y);
          const BYTE* ap = art.GetPixelAddress(0, y);
          for (int k = 0; k < rw * 3; ++k) wp[k] = static_cast<BYTE>(((255 - mp[k]) * wp[k] + mp[k] * ap[k] + 127) / 255);
        }
      }
    }
    CDIB* p = dialog->GetStateBitmapByName(dialog->ReadSkinFileString(SkinKey(".pointer.bmp")));
    CDIB* q = dialog->GetStateBitmapByName(dialog->ReadSkinFileString(SkinKey(".pointera.bmp")));
    const CRect pr = dialog->ReadSkinFileRect(SkinKey(".pointer"), CRect(0, 0, 0, 0));
    const CRect qr = dialog->ReadSkinFileRect(SkinKey(".pointera"), CRect(0, 0, 0, 0));
    if (p && q && pr.Width() == rw && pr.Height() == rh && qr.Width() == rw && qr.Height() == rh) {
      CDIB turned, alpha;
      TurnDibPart(turned, *p, RECT{pr.left, pr.top, pr.right, pr.bottom}, n * kPi);
      TurnDibPart(alpha, *q, RECT{qr.left, qr.top, qr.right, qr.bottom}, n * kPi);
      if (turned.GetLpbi() && alpha.GetLpbi()) {
        for (int y = 0; y < rh; ++y) {
          BYTE* wp = w.GetPixelAddress(0, y);
          const BYTE* pp = turned.GetPixelAddress(0, y);
          const BYTE* qp = alpha.GetPixelAddress(0, y);
          for (int k = 0; k < rw * 3; ++k)
            wp[k] = static_cast<BYTE>(std::min((255u - qp[k]) * wp[k] + pp[k] * 255u + 127u, 65025u) / 255u);
        }
      }
    }
  }
  const CPoint at = dialog->ConvertPoint(this, r.TopLeft(), eSkin, eCtrlClient);
  w.StretchDraw(CDC::FromHandle(dc), at.x, at.y, rw, rh, 0, 0, rw, rh);
  ::EndPaint(m_hWnd, &ps);
}

LRESULT CSkinRotateSlider::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  CSkinDialog* dialog = GetSkinDialog();
  if (!dialog) return CSkin_BaseFunctionality<CSliderCtrl>::WindowProc(message, wParam, lParam);
  switch (message) {
    case WM_PAINT: Paint(); return 0;
    case WM_LBUTTONDOWN: {
      if (m_bResetOnDblClk && IsDoubleClick(m_nLastClickTime)) {
        ResetToMiddle();
        m_nLastClickTime = 0;
        return 0;
      }
      m_nLastClickTime = GetTickCount();
      const CRect r = dialog->GetControlSkinRect(this, m_strSkinName, eScreen);
      const double theta = (0.5 - GetNormalizedPos()) * kPi;
      const double rho = std::min(r.Width(), r.Height()) * 0.5 - 1;
      const int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
      ::SetCursorPos(static_cast<int>(SkinRound(cx + rho * std::cos(theta))),
                     static_cast<int>(SkinRound(cy - rho * std::sin(theta))));
      ::SetCapture(m_hWnd);
      m_bDragging = 1;
      return 0;
    }
    case WM_MOUSEMOVE:
      if (m_bDragging) Report(TB_THUMBTRACK, PointToPos(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam), eCtrlClient));
      break;
    case WM_LBUTTONUP: {
      const bool was = m_bDragging != 0;
      m_bDragging = 0;
      ::ReleaseCapture();
      if (was) Report(TB_THUMBPOSITION, PointToPos(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam), eCtrlClient));
      return 0;
    }
    case WM_LBUTTONDBLCLK:
      if (m_bResetOnDblClk) ResetToMiddle();
      return 0;
    default: break;
  }
  return CSkin_BaseFunctionality<CSliderCtrl>::WindowProc(message, wParam, lParam);
}
