// The progress window of the online services' long work (a catalogue file's
// download, a content package's unpacking): the program's general progress
// window, which the application provides. Without it the work goes on
// without a window.
#pragma once

#include "core/system/ServiceSlot.h"
#include "online/http/KorvaHttpTransfer.h"
#include "platform/win/WinTypes.h"

struct OnlineProgressServices {
  // A modeless progress window over the parent, titled with string `titleId`
  // (0: no title), with a Cancel button that its ContinueCheck answers;
  // null when none can be made.
  CUserInterfaceCallback* (*openProgressWindow)(UINT titleId, HWND parent) = nullptr;
  // Closes and deletes a window that openProgressWindow gave.
  void (*closeProgressWindow)(CUserInterfaceCallback* window) = nullptr;
};
ServiceSlot<OnlineProgressServices>& OnlineProgressServiceSlot();

// The window, or null without provider.
inline CUserInterfaceCallback* OpenOnlineProgressWindow(UINT titleId, HWND parent) {
  auto* open = OnlineProgressServiceSlot().Get().openProgressWindow;
  return open ? open(titleId, parent) : nullptr;
}
inline void CloseOnlineProgressWindow(CUserInterfaceCallback* window) {
  if (!window) return;
  if (auto* close = OnlineProgressServiceSlot().Get().closeProgressWindow) close(window);
}
