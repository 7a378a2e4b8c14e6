// The message box window (internal to the window system).
#pragma once

#include "platform/ui/Dialog.h"

#include <string>

namespace jxui {
// Shows the box modally over `owner` and gives the id of the button chosen.
int RunMessageBoxWindow(HWND owner, const std::string& text, const std::string& caption, UINT type);
}  // namespace jxui
