/*
 * Answers the messages that controls share, and wraps painting and measuring so the control's font
 * is selected on entry and the old one restored on exit. A window procedure calls
 * ControlCoreMessage on the ControlCore part of its state and goes on to its own switch when that
 * answers false. Both DC wrappers choose their font through ControlFont, so a null font still
 * draws.
 */
#include "platform/ui/ControlCore.h"

#include "platform/ui/CommCtrl.h"

namespace jxctl {

bool ControlCoreMessage(HWND h, ControlCore& core, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  switch (msg) {
    case WM_SETFONT:
      core.font = reinterpret_cast<HFONT>(wParam);
      if (LOWORD(lParam)) InvalidateRect(h, nullptr, TRUE);
      *result = 0;
      return true;
    case WM_GETFONT:
      *result = reinterpret_cast<LRESULT>(core.font);
      return true;
    case WM_ERASEBKGND:
      *result = TRUE;
      return true;
    default:
      return false;
  }
}

// Pass only the two focus messages: anything other than WM_SETFOCUS clears the flag.
bool TakeFocusMessage(ControlCore& core, UINT msg) {
  core.focused = msg == WM_SETFOCUS;
  return core.focused;
}

bool TakeFocusOnClick(HWND h) {
  if (GetFocus() != h) SetFocus(h);
  return IsWindow(h) != FALSE;
}

LRESULT NotifyCode(HWND h, UINT code) {
  NMHDR nm{h, static_cast<UINT_PTR>(GetDlgCtrlID(h)), code};
  HWND parent = GetParent(h);
  return parent ? SendMessage(parent, WM_NOTIFY, nm.idFrom, reinterpret_cast<LPARAM>(&nm)) : 0;
}

ControlPaint::ControlPaint(HWND h, const ControlCore& core) : h_(h), dc_(BeginPaint(h, &ps_)) {
  if (dc_) oldFont_ = SelectObject(dc_, ControlFont(core.font));
}

ControlPaint::~ControlPaint() {
  if (!dc_) return;
  SelectObject(dc_, oldFont_);
  EndPaint(h_, &ps_);
}

ControlDC::ControlDC(HWND h, const ControlCore& core) : h_(h), dc_(GetDC(h)) {
  old_ = SelectObject(dc_, ControlFont(core.font));
}

ControlDC::~ControlDC() {
  SelectObject(dc_, old_);
  ReleaseDC(h_, dc_);
}

int ControlLineHeight(HWND h, const ControlCore& core) {
  ControlDC dc(h, core);
  return LineHeightOf(dc.get());
}

}  // namespace jxctl
