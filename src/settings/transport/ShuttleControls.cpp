/*
 * Draws a picture band that slides with a value, and turns mouse drags, wheel notches and Shift
 * into commands for the shared shuttle. The base control changes its value on a drag and reports
 * press, move and release by WM_COMMAND. The knob and the jog wheel catch those messages when they
 * come back to their own window, the knob setting a speed and the wheel an offset. Both check
 * activeControl before they touch a running shuttle, because another control may have taken it
 * over. The fader at the end is separate and only changes hit testing and what happens on
 * disabling.
 */
#include "settings/transport/ShuttleControls.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "audio/playback/PlaybackPeerServices.h"
#include "core/files/ProgramFolders.h"
#include "core/system/Requesters.h"
#include "records/Projekt.h"
#include "settings/transport/TransportShuttle.h"
#include "video/bitmaps/dib/CDIB.h"
#include "video/media/MediaReaders.h"

namespace {

constexpr double kJogFramesPerUnit = 15;
// One wheel notch (120) turns the jog wheel back by one frame (1/15 unit).
constexpr double kJogPerWheelUnit = -1.0 / 1800;

long RoundHalfAway(double value) { return value < 0 ? -std::lround(-value) : std::lround(value); }

}  // namespace

// ---- the band control

CShuttleControl::CShuttleControl() = default;
CShuttleControl::~CShuttleControl() = default;

// Stores the name only. The picture is read by LoadBand, so call this before Create or
// subclassing, or call LoadBand again afterwards.
void CShuttleControl::SetBandBitmap(const char* file, bool cylinderBand) {
  bandFile = file ? file : "";
  cylinder = cylinderBand;
}

// The outer rectangle is cut from the background and kept as an own copy. A null background leaves
// the earlier cut in place, while a failed copy leaves none.
void CShuttleControl::SetBackgroundInfo(const RECT& inner, const RECT& outer, const CDIB* background) {
  innerRect = inner;
  outerRect = outer;
  if (!background) return;
  CJX_DIB whole;
  backgroundCut.reset();
  if (!whole.CreateFromHeaderAndBits(background->GetWidth(), std::abs(background->GetHeight()),
                                     background->GetLpbi(), background->GetBits()))
    return;
  auto cut = std::make_unique<CJX_DIB>();
  if (cut->CreateFromRect(&whole, &outerRect)) backgroundCut = std::move(cut);
}

void CShuttleControl::LoadBand() {
  value = 0;
  char path[1024] = {};
  GetPathInProgramFolder(path, bandFile.c_str(), sizeof path);
  band.Free();
  if (!band.LoadFile(path)) {
    band.Free();
    ShowMessageTyped(("\"" + bandFile + "\" missing.").c_str(), 0);
  }
}

BOOL CShuttleControl::Create(LPCTSTR caption, DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  LoadBand();
  // The low 16 style bits hold the button type. They are cleared here and in PreSubclassWindow,
  // since WindowProc does the painting.
  return CButton::Create(caption, style & ~0xFFFFu, rect, parent, id);
}

void CShuttleControl::PreSubclassWindow() {
  CButton::PreSubclassWindow();
  LoadBand();
  ModifyStyle(0xFFFF, 0);
  Invalidate();
}

double CShuttleControl::GetDragSensitivity(UINT) { return 1.0; }

// The knob and the wheel react to WM_COMMAND carrying their own handle, so they work when this
// returns the control itself, as CAutoDeleteControl does.
CWnd* CShuttleControl::GetNotifyTarget() { return GetParent(); }

// SendMessage returns after the receiver has finished, so callers can rely on its reaction having
// happened.
void CShuttleControl::Notify(UINT code) {
  CWnd* target = GetNotifyTarget();
  if (!target || !GetSafeHwnd()) return;
  const HWND self = GetSafeHwnd();
  target->SendMessage(WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), code), reinterpret_cast<LPARAM>(self));
}

// Sends no notification and leaves previousValue alone; changes below 1e-6 are stored without
// drawing.
void CShuttleControl::SetValue(double v) {
  const bool changed = std::fabs(v - value) >= 1e-6;
  value = v;
  if (changed) Redraw();
}

bool CShuttleControl::RenderBand(int width, int height, CJX_DIB* out) const {
  if (band.IsEmpty() || width <= 1 || height <= 0 || !out) return false;
  if (!out->Create(width, height, 24, 0)) return false;
  const int b = band.GetWidth();
  const int bandHeight = band.GetHeight();
  const double k = 2 / (width + 0.01);
  const double m = (b * 0.5 - 0.01) / std::numbers::pi;
  // Limits the drawing only: a jog value may run far past 0.9 while the picture stands still.
  const double u = std::clamp(value, -0.9, 0.9);
  // Which band columns each target column takes, and by how much: the same
  // for every row, so worked out once.
  std::vector<int> columns;
  std::vector<double> weights;
  // Column j uses the entries from first[j] up to first[j + 1]; the extra last element closes the
  // final column.
  std::vector<size_t> first(static_cast<size_t>(width) + 1, 0);
  std::vector<double> inverse(static_cast<size_t>(width), 0.0);
  for (int j = 0; j < width; ++j) {
    double x0, x1;
    if (cylinder) {
      // Half of the band is visible, spread over a half turn by the arcsine. With a band of 400
      // columns and u = 0 it starts at column 100 and ends near 300; u = 0.9 moves the start to
      // 10.
      const double base = (1 - u) * b * 0.25;
      x0 = base + (std::asin(std::clamp(j * k - 1, -1.0, 1.0)) + std::numbers::pi / 2) * m;
      x1 = base + (std::asin(std::clamp((j + 0.99) * k - 1, -1.0, 1.0)) + std::numbers::pi / 2) * m;
    } else {
      // A flat band is centred at u = 0. For 400 columns shown in 100 the first one is 150, and 15
      // at u = 0.9, so the picture moves right as the value grows.
      x0 = -0.5 * u * (b - width) + b * 0.5 - width * 0.5 + j;
      x1 = x0 + 1;
    }
    first[j] = columns.size();
    double weight = 0;
    // Steps from one column edge to the next. The 0.01 carries t past a whole number, where ceil
    // would otherwise return t itself and the loop would stand still. From 150 to 151 the first
    // pass adds nothing, the second takes column 150 with weight 0.99.
    for (double t = x0; t < x1;) {
      const double c = std::ceil(t);
      if (t + 0.01 < c) {
        columns.push_back(std::clamp(static_cast<int>(std::floor(t)), 0, b - 1) * 3);
        weights.push_back(c - t);
        weight += c - t;
      }
      t = c + 0.01;
    }
    // The lower limit avoids a division by zero when no piece was wide enough to count.
    inverse[j] = 1.0 / std::max(weight, 0.0001);
  }
  first[width] = columns.size();
  for (int y = 0; y < height; ++y) {
    BYTE* target = out->GetLine(y);
    // Rows below the band's picture stay black.
    const BYTE* row = y < bandHeight ? band.GetLine(y) : nullptr;
    for (int j = 0; j < width; ++j, target += 3) {
      double red = 0, green = 0, blue = 0;
      if (row) {
        for (size_t i = first[j]; i < first[j + 1]; ++i) {
          const BYTE* px = row + columns[i];
          const double w = weights[i];
          blue += px[0] * w;
          green += px[1] * w;
          red += px[2] * w;
        }
      }
      // The sums are never negative: rounding half away from zero is +0.5.
      const double scale = row ? inverse[j] : 0.0;
      target[0] = static_cast<BYTE>(std::min(255.0, blue * scale + 0.5));
      target[1] = static_cast<BYTE>(std::min(255.0, green * scale + 0.5));
      target[2] = static_cast<BYTE>(std::min(255.0, red * scale + 0.5));
    }
  }
  return true;
}

void CShuttleControl::Draw(CDC* dc) {
  CRect client;
  GetClientRect(&client);
  if (band.IsEmpty() || client.Width() <= 1) return;
  RECT d = client;
  // An inner rectangle of zeros means no frame, and the band fills the client area. With outer
  // 10,10,110,40 and inner 14,13,106,37 the borders are 4, 3, 4, 3, so a 100 × 30 client shows a
  // band of 92 × 24.
  const bool framed = innerRect.left || innerRect.top || innerRect.right || innerRect.bottom;
  const RECT borders{std::abs(innerRect.left - outerRect.left), std::abs(innerRect.top - outerRect.top),
                     std::abs(outerRect.right - innerRect.right), std::abs(outerRect.bottom - innerRect.bottom)};
  if (framed) {
    d.left += borders.left;
    d.top += borders.top;
    d.right -= borders.right;
    d.bottom -= borders.bottom;
  }
  const int w = d.right - d.left, h = d.bottom - d.top;
  if (backgroundCut) {
    JXSkinBlitParams params;
    InitSkinBlitParams(&params);
    params.rcBorders = borders;
    params.wCenterMode = 8;
    params.dwRop = SRCCOPY;
    params.crKey = RGB(255, 0, 255);
    backgroundCut->DrawWithParams(dc, &client, &params);
  }
  CJX_DIB picture;
  if (!RenderBand(w, h, &picture)) return;
  // DrawStretched counts source rows in memory order.
  picture.DrawStretched(dc, d.left, d.top, w, h, 0, 0, w, h, SRCCOPY);
}

// Paints straight into the window instead of invalidating it, so the band follows the mouse within
// the same message.
void CShuttleControl::Redraw() {
  if (!GetSafeHwnd()) return;
  CDC* dc = GetDC();
  if (!dc) return;
  Draw(dc);
  ReleaseDC(dc);
}

LRESULT CShuttleControl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      lastMouse = POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      // The receiver may change the value while it handles the press, so the drag's starting value
      // is taken afterwards.
      Notify(SHUTTLE_NOTIFY_PRESSED);
      previousValue = value;
      SetFocus();
      SetCapture();
      return 0;
    case WM_LBUTTONUP:
      // Without the capture no press is pending here, and no release is reported.
      if (GetCapture() == this) {
        ::ReleaseCapture();
        Notify(SHUTTLE_NOTIFY_RELEASED);
      }
      return 0;
    case WM_MOUSEMOVE: {
      if (GetCapture() != this) return 0;
      CRect client;
      GetClientRect(&client);
      if (client.Width() < 1) return 0;
      const int x = GET_X_LPARAM(lParam);
      // Each move adds to the last value, so pressing Shift in mid-drag affects only the way from
      // there on. At a width of 200, 50 pixels add 0.5.
      value = previousValue + GetDragSensitivity(static_cast<UINT>(wParam)) * 2.0 * (x - lastMouse.x) / client.Width();
      lastMouse = POINT{x, GET_Y_LPARAM(lParam)};
      previousValue = value;
      Redraw();
      Notify(SHUTTLE_NOTIFY_MOVED);
      return 0;
    }
    case WM_PAINT: {
      CPaintDC dc(this);
      Draw(&dc);
      return 0;
    }
    case WM_ERASEBKGND:
      return 1;
    case WM_ENABLE: {
      const LRESULT result = CButton::WindowProc(message, wParam, lParam);
      Redraw();
      return result;
    }
    // Keys are kept from the button class, which would take the space bar as a click.
    case WM_KEYDOWN:
    case WM_KEYUP:
      Redraw();
      return 0;
    default:
      return CButton::WindowProc(message, wParam, lParam);
  }
}

// The permanent map yields only objects already attached to a handle; other windows give null and
// so false.
bool IsShuttleControlWindow(HWND window) {
  return window && dynamic_cast<CShuttleControl*>(CWnd::FromHandlePermanent(window)) != nullptr;
}

// ---- the shuttle knob

CDururShuttleControl::CDururShuttleControl() : shuttle(&TheTransportShuttle()) {}

// Shift multiplies after rounding. A value of 0.3 gives 0.995, rounded to 1, or 10 with Shift; the
// end of the range gives 99 or 990.
double CDururShuttleControl::SpeedOfValue(double v, bool shift) {
  v = std::clamp(v, -2.0, 2.0);
  double raw = std::pow(10.0, std::fabs(v)) - 1;
  if (v < 0) raw = -raw;
  double speed = QuantizeShuttleSpeed(raw);
  if (shift) speed *= 10;
  return speed;
}

void CDururShuttleControl::ApplySpeed() { shuttle->SetSpeed(SpeedOfValue(value, GetKeyState(VK_SHIFT) < 0)); }

LRESULT CDururShuttleControl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  const bool mine = message == WM_COMMAND && reinterpret_cast<HWND>(lParam) == GetSafeHwnd();
  const bool driving = shuttle->IsActive() && shuttle->activeControl == SHUTTLE_CONTROL_KNOB;
  if (mine && HIWORD(wParam) == SHUTTLE_NOTIFY_PRESSED) {
    // BeginShuttle refuses while a shuttle runs, so the previous control has to be ended first.
    shuttle->EndActiveControl();
    shuttle->shiftHeld = false;
    if (shuttle->BeginShuttle()) shuttle->activeControl = SHUTTLE_CONTROL_KNOB;
    return 0;
  }
  if (mine && HIWORD(wParam) == SHUTTLE_NOTIFY_RELEASED) {
    if (driving) {
      shuttle->EndShuttle();
      shuttle->activeControl = SHUTTLE_CONTROL_NONE;
    }
    // The knob springs back even if the shuttle never started or now belongs to another control.
    SetValue(0);
    return 0;
  }
  if (mine && HIWORD(wParam) == SHUTTLE_NOTIFY_MOVED) {
    if (driving) ApplySpeed();
    return 0;
  }
  // Shift changes the speed at once, without waiting for the mouse to move.
  if ((message == WM_KEYDOWN || message == WM_KEYUP) && wParam == VK_SHIFT && driving) {
    ApplySpeed();
    return 0;
  }
  return CShuttleControl::WindowProc(message, wParam, lParam);
}

// ---- the jog wheel

CDururJogControl::CDururJogControl() : shuttle(&TheTransportShuttle()) {}

double CDururJogControl::GetDragSensitivity(UINT mouseFlags) { return (mouseFlags & MK_SHIFT) ? 5.0 : 1.0; }

// At 25 frames per second one unit is 0.6 seconds. Without a project, or with a rate below 1, the
// jog value itself counts as seconds.
double CDururJogControl::SecondsOf(double jog) {
  ProjektInfo* project = shuttle->GetShuttleProject();
  const double rate = project ? project->pi_FrameRate : 0;
  return rate >= 1 ? jog * kJogFramesPerUnit / rate : jog;
}

bool CDururJogControl::Begin() {
  shuttle->EndActiveControl();
  if (!shuttle->BeginShuttle()) return false;
  // BeginShuttle sets the speed, so it is saved after that call and before the zero that leaves
  // SetOffset as the only thing moving the position.
  shuttle->savedSpeed = shuttle->GetSpeed();
  shuttle->SetSpeed(0);
  shuttle->activeControl = SHUTTLE_CONTROL_JOG;
  return true;
}

void CDururJogControl::End() {
  if (shuttle->IsActive() && shuttle->activeControl == SHUTTLE_CONTROL_JOG) {
    // The speed goes back before the shuttle ends, because SetSpeed may return it to tempo
    // playback.
    shuttle->SetSpeed(shuttle->savedSpeed);
    shuttle->EndShuttle();
    shuttle->activeControl = SHUTTLE_CONTROL_NONE;
  }
}

LRESULT CDururJogControl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  const bool mine = message == WM_COMMAND && reinterpret_cast<HWND>(lParam) == GetSafeHwnd();
  if (mine && HIWORD(wParam) == SHUTTLE_NOTIFY_PRESSED) {
    Begin();
    return 0;
  }
  if (mine && HIWORD(wParam) == SHUTTLE_NOTIFY_MOVED) {
    if (shuttle->IsActive() && shuttle->activeControl == SHUTTLE_CONTROL_JOG) shuttle->SetOffset(SecondsOf(value));
    return 0;
  }
  if (mine && HIWORD(wParam) == SHUTTLE_NOTIFY_RELEASED) {
    End();
    SetValue(0);
    return 0;
  }
  if (message == WM_MOUSEWHEEL) {
    const bool jogging = shuttle->IsActive() && shuttle->activeControl == SHUTTLE_CONTROL_JOG;
    // A notch outside a drag opens a shuttle of its own and closes it below.
    if (!jogging && !Begin()) return 1;
    double d = GET_WHEEL_DELTA_WPARAM(wParam) * kJogPerWheelUnit;
    if (LOWORD(wParam) & MK_SHIFT) d *= 5;
    double j;
    if (jogging) {
      // Both values move together, so the next mouse move continues from the turned position
      // instead of undoing the notch.
      previousValue += d;
      value += d;
      Redraw();
      j = value;
    } else {
      const double perUnit = SecondsOf(1.0);
      j = shuttle->GetOffset() / perUnit + d;
    }
    shuttle->SetOffset(SecondsOf(j));
    // A notch alone commits its frame at once.
    if (!jogging) End();
    return 1;
  }
  return CShuttleControl::WindowProc(message, wParam, lParam);
}

// ---- the fader

int CMyBigClickAreaThumbFader::HitTest(int x, int y) {
  if (!IsHorizontal()) return VQ_Fader::HitTest(x, y);
  CRect client;
  GetClientRect(&client);
  const RECT thumb = GetThumbRect();
  return x >= thumb.left - 3 && x <= thumb.right + 3 && y >= client.top && y < client.bottom ? 1 : 0;
}

LRESULT CMyBigClickAreaThumbFader::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_ENABLE && !wParam && IsDragging()) {
    // Disabled in the middle of a drag: the drag ends where the thumb is.
    const RECT thumb = GetThumbRect();
    // The base class gets a button release at the thumb's centre while it is still enabled, so its
    // normal end of a drag runs.
    VQ_Fader::WindowProc(WM_LBUTTONUP, 0, MAKELPARAM((thumb.left + thumb.right) / 2, 0));
    if (GetCapture() == this) ::ReleaseCapture();
  }
  const LRESULT result = VQ_Fader::WindowProc(message, wParam, lParam);
  if (message == WM_ENABLE) RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
  return result;
}
