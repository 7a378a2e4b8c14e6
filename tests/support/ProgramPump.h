// The program's message loop for tests: every message first through the
// pre-translation of its window and of the windows above it up to its top-level
// window, then translated and dispatched, until the queue is empty.
#pragma once

#include "platform/mfc/Wnd.h"
#include "platform/ui/User.h"

namespace jxtest {

inline void PumpAsTheProgram() {
  MSG msg;
  while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
    bool taken = false;
    for (HWND h = msg.hwnd; h && !taken;) {
      if (CWnd* w = CWnd::FromHandlePermanent(h)) taken = w->PreTranslateMessage(&msg) != FALSE;
      if (!(GetWindowLong(h, GWL_STYLE) & WS_CHILD)) break;
      h = GetParent(h);
    }
    if (taken) continue;
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
}

}  // namespace jxtest
