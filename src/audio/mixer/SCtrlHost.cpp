#include "audio/mixer/SCtrlHost.h"

#include <algorithm>
#include <cmath>

#include "audio/mixer/MixerBitmap.h"
#include "audio/mixer/SCtrlPaint.h"
#include "platform/gdi/Gdi.h"
#include "platform/win/WinTypes.h"

namespace {

uint32_t Keys(WPARAM wp) { return static_cast<uint32_t>(wp) & (MK_SHIFT | MK_CONTROL); }

void StartRepeat(SCtrlWindowHost* h, HWND hwnd, int32_t x, int32_t y) {
  UINT message = SCtrlRepeatMessage();
  if (message < SCM_REPEAT_DOWN || message > SCM_REPEAT_BUTTON) return;
  SCtrlPanel* p = h->panel;
  h->repeatCtrl = p->hovered;
  const double sx = SCtrlPanelZoomX(p), sy = SCtrlPanelZoomY(p);
  h->repeatAt = POINT{static_cast<LONG>(x / sx), static_cast<LONG>(y / sy)};
  UINT delay = 400;
  if (message == SCM_REPEAT_DOWN && IsSCtrlSlider(h->repeatCtrl) && (p->panelFlags & SCP_DISPLAY_UNITS)) delay = 800;
  if (message == SCM_REPEAT_BUTTON) delay = h->buttonDelay;
  h->repeatTimer = message;
  SetTimer(hwnd, message, delay, nullptr);
  SCtrlRepeatMessage() = 0;
}

void Tick(SCtrlWindowHost* h, HWND hwnd, UINT id) {
  SCtrlPanel* p = h->panel;
  SCtrl* c = h->repeatCtrl;
  if (!c || p->hovered != c) {
    StopSCtrlRepeat(h, hwnd);
    return;
  }
  bool labelDragged = id == SCM_REPEAT_DOWN && IsSCtrlSlider(c) && (p->panelFlags & SCP_DISPLAY_UNITS) && c->spare1;
  if (labelDragged) {
    StopSCtrlRepeat(h, hwnd);
    return;
  }
  SetTimer(hwnd, id, id == SCM_REPEAT_BUTTON ? h->buttonInterval : 100, nullptr);
  SCtrlMouseEvent(c, h->repeatAt.x, h->repeatAt.y, id, 0);
}

void Paint(SCtrlWindowHost* h, HWND hwnd) {
  PAINTSTRUCT ps{};
  HDC dc = BeginPaint(hwnd, &ps);
  SCtrlPanel* p = h->panel;
  // The kit draws at the panel's zoom for this paint and at the caller's
  // afterwards; the font table follows the zoom when it changed.
  const double savedX = MixerZoomX(), savedY = MixerZoomY();
  const double zx = SCtrlPanelZoomX(p), zy = SCtrlPanelZoomY(p);
  SetMixerZoom(zx, zy);
  if (std::lround(zy * 1000) != MixerFontZoom()) RebuildMixerFonts(zy);
  if (p->drawDC && p->scaleMode != 1) {
    const int oldMode = SetStretchBltMode(p->drawDC, p->scaleMode == 3 ? HALFTONE : COLORONCOLOR);
    if (!h->painted) p->dirtyUpper = 1;
    h->painted = true;
    DrawSCtrl(p);
    if (p->scaleMode == 2) p->scaleMode = 1;
    SetStretchBltMode(p->drawDC, oldMode);
  }
  if (p->drawDC) BitBlt(dc, 0, 0, p->bufferWidth, p->bufferHeight, p->drawDC, 0, 0, SRCCOPY);
  SetMixerZoom(savedX, savedY);
  EndPaint(hwnd, &ps);
}

}  // namespace

double SCtrlPanelZoomX(const SCtrlPanel* p) {
  return p && p->scaleMode == 3 && p->scaleX >= 0.01 ? p->scaleX : 1.0;
}
double SCtrlPanelZoomY(const SCtrlPanel* p) {
  return p && p->scaleMode == 3 && p->scaleY >= 0.01 ? p->scaleY : 1.0;
}

SIZE SCtrlPanelPixels(const SCtrlPanel* p) {
  if (!p) return SIZE{1, 1};
  const LONG w = std::lround(p->width * SCtrlPanelZoomX(p)), h = std::lround(p->height * SCtrlPanelZoomY(p));
  return SIZE{std::max<LONG>(w, 1), std::max<LONG>(h, 1)};
}

bool EnsureSCtrlPanelBuffer(SCtrlWindowHost* host, SCtrlPanel* p) {
  if (!p) return false;
  const SIZE want = SCtrlPanelPixels(p);
  if (p->drawDC && p->bufferWidth == want.cx && p->bufferHeight == want.cy) return false;
  FreeSCtrlPanelBuffer(p);
  CreateSCtrlPanelBuffer(p, want.cx, want.cy);
  p->dirtyUpper = 1;
  if (host) host->painted = false;
  return true;
}

void StopSCtrlRepeat(SCtrlWindowHost* h, HWND hwnd) {
  if (!h || !h->repeatTimer) return;
  KillTimer(hwnd, h->repeatTimer);
  h->repeatTimer = 0;
  h->repeatCtrl = nullptr;
}

bool SCtrlHostMessage(SCtrlWindowHost* h, HWND hwnd, UINT message, WPARAM wp, LPARAM lp, LRESULT* result) {
  if (!h || !h->panel) return false;
  SCtrlPanel* p = h->panel;
  int32_t x = GET_X_LPARAM(lp), y = GET_Y_LPARAM(lp);
  *result = 0;
  switch (message) {
    case WM_MOUSEMOVE:
      SCtrlMouseEvent(p, x, y, WM_MOUSEMOVE, Keys(wp));
      return true;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK: {
      StopSCtrlRepeat(h, hwnd);
      bool left = message == WM_LBUTTONDOWN || message == WM_LBUTTONDBLCLK;
      LONG now = GetMessageTime();
      LONG& last = left ? h->lastLeftPress : h->lastRightPress;
      bool& pending = left ? h->leftPending : h->rightPending;
      UINT kit = left ? WM_LBUTTONDOWN : WM_RBUTTONDOWN;
      if (pending && static_cast<DWORD>(now - last) <= GetDoubleClickTime()) {
        kit = left ? WM_LBUTTONDBLCLK : WM_RBUTTONDBLCLK;
        pending = false;
      } else {
        pending = true;
        last = now;
      }
      SCtrlRepeatMessage() = 0;
      SCtrlMouseEvent(p, x, y, kit, Keys(wp));
      StartRepeat(h, hwnd, x, y);
      return true;
    }
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
      StopSCtrlRepeat(h, hwnd);
      if (message == WM_LBUTTONUP) SCtrlMouseEvent(p, x, y, WM_LBUTTONUP, Keys(wp));
      return true;
    case WM_TIMER:
      if (wp >= SCM_REPEAT_DOWN && wp <= SCM_REPEAT_BUTTON) {
        Tick(h, hwnd, static_cast<UINT>(wp));
        return true;
      }
      return false;
    case WM_MOUSEWHEEL: {
      StopSCtrlRepeat(h, hwnd);
      uint32_t keys = static_cast<uint32_t>(LOWORD(wp));
      uint32_t flags = 0x20013u | (GET_WHEEL_DELTA_WPARAM(wp) > 0 ? SCV_STEP_UP : SCV_STEP_DOWN);
      if (keys & MK_SHIFT) flags |= SCV_FINE;
      else if (keys & MK_CONTROL) flags |= SCV_COARSE;
      if (p->panelFlags & SCP_DISPLAY_UNITS) flags |= SCV_DISPLAY_UNITS;
      SetSCtrlValue(p->current, -1, flags);
      return true;
    }
    case WM_CAPTURECHANGED:
      if (reinterpret_cast<HWND>(lp) == hwnd) return false;
      if (SCtrl* hov = p->hovered) {
        if (hov->state & SCST_HOVERED) {
          hov->state &= ~SCST_HOVERED;
          RequestSCtrlRedraw(hov);
        }
      }
      if (SCtrl* c = p->captured; c && c != p) {
        if (c->kind == SCTRL_BUTTON && (c->style2 & SCB_MOMENTARY) && c->stateWord) {
          c->stateWord = 0;
          RequestSCtrlRedraw(c);
        }
        c->state &= ~SCST_DRAGGING;
      }
      p->captured = nullptr;
      return true;
    case WM_PAINT:
      Paint(h, hwnd);
      return true;
    case WM_ERASEBKGND:
      *result = 1;
      return true;
    default:
      return false;
  }
}
