/*
 * Shows a wait window through registered callbacks, keeping the close callback from construction
 * so that the destructor uses the one paired with its show.
 */
#include "core/system/WaitWindow.h"

ServiceSlot<WaitWindowServices>& WaitWindowServiceSlot() {
  static ServiceSlot<WaitWindowServices> slot;
  return slot;
}

ScopedWaitWindow::ScopedWaitWindow(const char* text) {
  const WaitWindowServices& services = WaitWindowServiceSlot().Get();
  if (!services.show) return;
  window_ = services.show(text ? text : "");
  close_ = services.close;
}

ScopedWaitWindow::~ScopedWaitWindow() {
  if (close_) close_(window_);
}
