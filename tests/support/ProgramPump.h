// The program's message loop for tests: every message first through the
// pre-translation of its window and of the windows above it up to its top-level
// window, then translated and dispatched, until the queue is empty.
#pragma once

#include "platform/mfc/WinApp.h"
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

namespace jxtest {

// The queue as the application's own loop takes it: each message through the
// application's pre-translation (accelerators among them), then the idle work
// the loop does once the queue is empty. A quit is put back for the loop.
inline void PumpAsTheApplication(CWinApp& app) {
  MSG msg;
  for (int guard = 0; guard < 100000 && PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE); ++guard) {
    if (msg.message == WM_QUIT) {
      PostQuitMessage(static_cast<int>(msg.wParam));
      break;
    }
    if (!app.PreTranslateMessage(&msg)) {
      TranslateMessage(&msg);
      DispatchMessage(&msg);
    }
  }
  for (LONG count = 0; count < 4 && app.OnIdle(count); ++count) {
  }
}

}  // namespace jxtest
