#include "app/progress/ProgressPump.h"

#include "app/frame/MainFrameAccess.h"
#include "app/progress/CProgressDlg1.h"
#include "core/samples/Progress.h"
#include "platform/ui/User.h"

void PumpProgressMessages(int32_t removeTimerMessages) {
  const HWND main = GetMainFrameHwnd();
  const LONG_PTR style = main ? ::GetWindowLongPtr(main, GWL_STYLE) : 0;
  MSG m;
  // Erasing first, then painting, then the main window's system commands.
  for (;;) {
    if (::PeekMessage(&m, nullptr, WM_ERASEBKGND, WM_ERASEBKGND, PM_REMOVE) ||
        ::PeekMessage(&m, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE) ||
        (main && (style & WS_SYSMENU) && ::PeekMessage(&m, main, WM_SYSCOMMAND, WM_SYSCOMMAND, PM_REMOVE))) {
      ::DispatchMessage(&m);
      continue;
    }
    break;
  }
  // The shown progress window takes its own input: its Cancel is the user's
  // say in the work.
  if (HWND progress = CProgressDlg1::ShownWindow())
    while (::PeekMessage(&m, progress, 0, 0, PM_REMOVE | PM_QS_INPUT)) {
      if (::IsDialogMessage(progress, &m)) continue;
      ::TranslateMessage(&m);
      ::DispatchMessage(&m);
    }
  // Other input made during the work is dropped; messages sent meanwhile are still delivered.
  while (::PeekMessage(&m, nullptr, 0, 0, PM_REMOVE | PM_QS_INPUT | PM_QS_SENDMESSAGE)) {
  }
  if (removeTimerMessages)
    while (::PeekMessage(&m, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE)) {
    }
}

void InstallProgressPump() {
  ProgressDisplayServiceSlot().Update(
      [](ProgressDisplayServices& services) { services.pumpPaintMessages = PumpProgressMessages; });
}
