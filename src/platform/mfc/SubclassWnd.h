// CSubclassWnd: lets an object that is no window class see the messages of an
// existing window. The window's procedure is replaced by one shared hook
// procedure; several hooks on one window form a chain, the most recent first,
// each handing what it does not take (HandleMessage's default) to the one
// below it and the last to the procedure the window had. CSubclassWndMap
// finds a window's most recent hook. Hooks come off by themselves when the
// window is destroyed.
#pragma once

#include "platform/mfc/Map.h"
#include "platform/mfc/Object.h"
#include "platform/ui/User.h"

class CWnd;

class CSubclassWnd : public CObject {
  DECLARE_DYNAMIC(CSubclassWnd)

 public:
  CSubclassWnd() = default;
  // Takes itself off a window that still exists.
  ~CSubclassWnd() override;

  // With a window: hooks it, on top of any hooks it has; without: comes off.
  // TRUE either way.
  BOOL Hook(CWnd* window);
  // The same by handle; FALSE for a null or dead handle or while this hook
  // already sits on a window.
  BOOL HookWindow(HWND hwnd);
  void Unhook();
  HWND GetHwnd() const { return m_hWnd; }
  bool IsHooked() const { return m_hWnd != nullptr; }

  // The caption bar of a captioned frame in window coordinates (between the
  // frame's borders, SM_CYCAPTION high); empty for a window without one.
  void GetCaptionRect(RECT* rect) const;

  // The default passes the message on: to the hook below, else to the
  // window's previous procedure.
  virtual LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);

 protected:
  // The message being handled, as its record now stands (a hook may change
  // the record's parameters before passing it on), through the base
  // HandleMessage.
  LRESULT PassOn();
  // The record of the message being handled on this thread.
  MSG* GetCurrentMessage();

  HWND m_hWnd = nullptr;

 private:
  friend class CSubclassWndMap;
  friend LRESULT SubclassHookProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

  WNDPROC m_pOldWndProc = nullptr;    // the window's procedure or the one kept below
  CSubclassWnd* m_pNext = nullptr;    // the hook installed before this one
};

// The one window procedure of every hooked window.
LRESULT SubclassHookProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// Window handle to the window's most recent hook; one for the process.
class CSubclassWndMap : public CMapPtrToPtr {
 public:
  CSubclassWndMap() : CMapPtrToPtr(10) {}

  void Add(CSubclassWnd* hook, HWND hwnd, WNDPROC hookProc);
  // Takes the hook out of its window's chain; the last hook out puts the
  // window's own procedure back.
  void Remove(CSubclassWnd* hook);
  void RemoveAll(HWND hwnd);
  CSubclassWnd* Lookup(HWND hwnd);
};

CSubclassWndMap& GetSubclassWndMap();

// The caption rectangle of a window in window coordinates: inside the frame
// (sizing frame for WS_THICKFRAME, dialog frame otherwise), below its top
// border, one (small) caption high.
void GetCaptionRect(RECT* rect, CWnd* window, BOOL smallCaption);
