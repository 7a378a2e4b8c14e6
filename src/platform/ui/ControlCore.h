// What every control class keeps and answers alike: the font it draws with,
// whether it holds the focus, its state's life behind the window's extra
// bytes, and a paint or measuring DC with its font chosen. A control's state
// record derives from ControlCore, so these live in one place.
#pragma once

#include "platform/ui/ControlsInternal.h"

namespace jxctl {

struct ControlCore {
  HFONT font = nullptr;  // from WM_SETFONT; null draws with the system font
  bool focused = false;
};

// Makes the state on WM_NCCREATE and frees it on WM_NCDESTROY. True when the
// message is DefWindowProc's alone: those two, and any message that comes
// while there is no state.
template <class State>
bool ControlStateLife(HWND h, UINT msg, State*& st) {
  if (msg == WM_NCCREATE) {
    st = new State;
    SetStateOf(h, st);
    return true;
  }
  if (!st) return true;
  if (msg == WM_NCDESTROY) {
    SetStateOf(h, nullptr);
    delete st;
    st = nullptr;
    return true;
  }
  return false;
}

// The messages every control answers the same: WM_SETFONT (redrawn when
// its lParam asks), WM_GETFONT, and WM_ERASEBKGND (the paint covers the
// whole client area). True, with the answer, when msg was one of them.
bool ControlCoreMessage(HWND h, ControlCore& core, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result);

// WM_SETFOCUS or WM_KILLFOCUS: the state follows; answers the new state.
bool TakeFocusMessage(ControlCore& core, UINT msg);

// A click takes the focus first; false when the control is gone after it.
bool TakeFocusOnClick(HWND h);

// The point of a mouse message's lParam (signed client coordinates).
inline POINT ClientPoint(LPARAM lParam) {
  return POINT{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
}

// WM_NOTIFY with a bare header (NM_SETFOCUS, NM_CLICK …) to the parent.
LRESULT NotifyCode(HWND h, UINT code);

// BeginPaint with the control's font chosen; the old font and EndPaint at
// the end of the scope. False when there is nothing to paint on.
class ControlPaint {
 public:
  ControlPaint(HWND h, const ControlCore& core);
  ~ControlPaint();
  ControlPaint(const ControlPaint&) = delete;
  ControlPaint& operator=(const ControlPaint&) = delete;
  explicit operator bool() const { return dc_ != nullptr; }
  HDC dc() const { return dc_; }

 private:
  HWND h_;
  PAINTSTRUCT ps_{};
  HDC dc_;
  HGDIOBJ oldFont_ = nullptr;
};

// A window DC with the control's font chosen, for measuring.
class ControlDC {
 public:
  ControlDC(HWND h, const ControlCore& core);
  ~ControlDC();
  ControlDC(const ControlDC&) = delete;
  ControlDC& operator=(const ControlDC&) = delete;
  HDC get() const { return dc_; }

 private:
  HWND h_;
  HDC dc_;
  HGDIOBJ old_;
};

// The height of a line of text in the control's font.
int ControlLineHeight(HWND h, const ControlCore& core);

}  // namespace jxctl
