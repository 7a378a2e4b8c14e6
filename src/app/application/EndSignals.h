// SIGTERM (the desktop's log-out), SIGINT and SIGHUP (the terminal closed) end
// the program the way its Exit command does. The signal handler only writes the signal's number into a
// pipe; a watcher thread reads it and posts a message to the main window, so
// that everything else happens in the message loop. A notice sent ahead of
// it reaches the window from whatever loop runs (a dialog's own loop drops
// posted messages of other windows), so that open dialogs can be ended first.
#pragma once

#include "platform/ui/User.h"

#include <atomic>
#include <thread>

class CEndSignalWatch {
 public:
  CEndSignalWatch() = default;
  ~CEndSignalWatch();
  CEndSignalWatch(const CEndSignalWatch&) = delete;
  CEndSignalWatch& operator=(const CEndSignalWatch&) = delete;

  // Catches SIGTERM, SIGINT and SIGHUP from now on; each one posts `message`
  // with the signal's number as wParam to `window`, after sending it `notice`
  // (when not 0) the same way without waiting for it. One watch at a time.
  // Without a window (the start-up, before the main window is there) the
  // signals are only noted, and `SetWindow` posts the first one noted.
  bool Start(HWND window, UINT message, UINT notice = 0);
  void SetWindow(HWND window);
  // Puts the signals' earlier handling back and ends the watcher.
  void Stop();
  bool Running() const { return m_thread.joinable(); }

 private:
  std::thread m_thread;
  int m_stopPipe[2] = {-1, -1};
  std::atomic<HWND> m_window{nullptr};
  UINT m_message = 0;
  UINT m_notice = 0;
};

// The first signal the running watch caught (0: none yet, or no watch). The
// start-up and the questions it asks stop when one came.
int CaughtEndSignal();

// The message the watch posts to the main window.
UINT EndSignalMessage();
// The notice the watch sends the main window ahead of that message.
UINT EndSignalNotice();
