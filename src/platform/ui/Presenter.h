// Presenters show top-level windows. The null presenter shows nothing (most
// tests use it); the Qt presenter shows each visible top-level window as one Qt
// window holding the window's picture and hands Qt's input back as messages.
#pragma once

#include "platform/ui/User.h"

#include <thread>

class JxPresenter {
 public:
  virtual ~JxPresenter() = default;
  // "null" or "qt", for the log.
  virtual const char* Name() const = 0;
  // Whether this presenter's own events must be served while `thread` waits for messages.
  virtual bool OwnsThread(std::thread::id thread) const = 0;
  // Serves the presenter's events for at most `timeoutMs` (-1: until woken).
  virtual void WaitForEvents(int timeoutMs) = 0;
  // Ends a WaitForEvents early; callable from any thread.
  virtual void Wake() = 0;
  // A top-level window's state changed (see jxui::PresenterEvent); callable from any thread.
  virtual void WindowChanged(HWND top, int what) = 0;
};

enum class JxPresenterKind { Auto, Null, Qt };

// Chooses the presenter. Auto takes Qt when a display is there (a
// QGuiApplication on a platform other than "offscreen"/"minimal" can start),
// else null. Qt makes a QGuiApplication if none exists yet. Returns the
// presenter now in use.
JxPresenter* JxUsePresenter(JxPresenterKind kind);
// The presenter in use; the null presenter until one is chosen.
JxPresenter* JxCurrentPresenter();

// How a top-level window stands on the desktop. Pop-ups (menus, drop-down
// lists and panels) and tips are shown outside the window manager's care, so
// they open above their owner whatever manages the desktop (or nothing does);
// the rest are ordinary managed windows (tool windows: without a task-bar
// entry).
enum class JxDesktopRole { Window, ToolWindow, Popup, Tip };
// A pop-up is a caption-less WS_POPUP of the menu or drop-down list classes,
// or an owned one with WS_EX_TOOLWINDOW; with WS_EX_TOPMOST as well it is a tip.
JxDesktopRole JxDesktopRoleOf(HWND top);
