// What the transport bar asks of the main frame: its skinned tip, the active
// movie window and the frame's own handling of key messages (keys pressed
// while the monitor has the focus work as in the movie window), and its
// pop-up menus. Without the frame the bar's tips go into the tip request
// itself, keys go nowhere else and no menu opens.
#pragma once

#include "core/system/ServiceSlot.h"
#include "platform/win/WinTypes.h"

class CJXPirv_ToolTip;
struct MSG;

struct TransportShellServices {
  // The main frame's skinned tip; null without.
  CJXPirv_ToolTip* (*styledToolTip)() = nullptr;
  // The window of the active movie; null without one.
  HWND (*activeMovieWindow)() = nullptr;
  // The main frame's pre-translation of a message; true when it took it.
  bool (*mainFramePreTranslate)(MSG* msg) = nullptr;
  // Opens the main frame's pop-up menu `menu` at the screen rectangle.
  void (*openPopupMenu)(UINT menu, const RECT& at) = nullptr;
  // The main frame's window (tip rectangles are in its client coordinates).
  HWND (*mainFrameWindow)() = nullptr;
};

ServiceSlot<TransportShellServices>& TransportShellServiceSlot();

namespace transport_shell {
inline CJXPirv_ToolTip* StyledToolTip() {
  auto* call = TransportShellServiceSlot().Get().styledToolTip;
  return call ? call() : nullptr;
}
inline HWND ActiveMovieWindow() {
  auto* call = TransportShellServiceSlot().Get().activeMovieWindow;
  return call ? call() : nullptr;
}
inline bool MainFramePreTranslate(MSG* msg) {
  auto* call = TransportShellServiceSlot().Get().mainFramePreTranslate;
  return call && call(msg);
}
inline void OpenPopupMenu(UINT menu, const RECT& at) {
  if (auto* call = TransportShellServiceSlot().Get().openPopupMenu) call(menu, at);
}
inline HWND MainFrameWindow() {
  auto* call = TransportShellServiceSlot().Get().mainFrameWindow;
  return call ? call() : nullptr;
}
}  // namespace transport_shell
