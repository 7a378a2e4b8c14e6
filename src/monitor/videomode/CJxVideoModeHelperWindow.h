// A plain window that lives on a thread of its own, whose queue only this
// window uses: the renderer modes lend their video window to one while the
// owner window is hidden, and the program keeps one as the destroy helper.
// Its messages are handled on its thread, never on the user-interface
// thread, which may be waiting for a mode's lock.
#pragma once

#include <memory>

#include "platform/gdi/Gdi.h"
#include "platform/win/WinTypes.h"

class CJxVideoModeHelperWindow {
 public:
  static constexpr int kTitleLength = 1024;
  // How long Create waits for the window and Destroy for the thread.
  static constexpr DWORD kCreateWaitMs = 1000;
  static constexpr DWORD kStopWaitMs = 300;

  CJxVideoModeHelperWindow();
  virtual ~CJxVideoModeHelperWindow();
  CJxVideoModeHelperWindow(const CJxVideoModeHelperWindow&) = delete;
  CJxVideoModeHelperWindow& operator=(const CJxVideoModeHelperWindow&) = delete;

  // Starts the window thread and waits for the window; false when the
  // thread could not start, a previous thread still runs, or the window did
  // not appear in time (the title is cut to 1023 characters).
  bool Create(DWORD exStyle, const char* title, DWORD style, const RECT& rect, HWND parent);
  // Tells the thread to destroy its window and end, and waits for it. A
  // thread that does not end in time is logged and left to end by itself;
  // threads are never killed. Always true.
  bool Destroy();

  HWND GetHwnd() const;
  const char* GetTitle() const;
  DWORD GetThreadId() const;
  // The thread still runs (also one left running by Destroy).
  bool IsThreadRunning() const;

 private:
  struct State;
  static DWORD ThreadMain(void* parameter);
  std::shared_ptr<State> m_pState;
  HANDLE m_hThread = nullptr;
  DWORD m_dwThreadId = 0;
  DWORD m_dwOwnerThreadId = 0;
};

// The program's destroy helper: made by the first renderer mode that finds
// it missing, kept until the program ends.
CJxVideoModeHelperWindow& VideoModeDestroyHelper();
