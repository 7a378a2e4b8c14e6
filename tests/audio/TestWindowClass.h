// Windows whose procedure a test writes: the class is registered once per
// process, and the window system is made ready headless.
#pragma once

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/gdi/GdiSurface.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/User.h"

namespace audiotest {

inline void UseTestWindowClass(const char* name, WNDPROC procedure) {
  GdiEnsureGuiApplication();
  JxUsePresenter(JxPresenterKind::Null);
  static std::set<std::string> registered;
  if (!registered.insert(name).second) return;
  WNDCLASS wc{};
  wc.lpfnWndProc = procedure;
  wc.lpszClassName = name;
  wc.hbrBackground = GetSysColorBrush(COLOR_WINDOW);
  ASSERT_TRUE(RegisterClass(&wc));
}

}  // namespace audiotest
