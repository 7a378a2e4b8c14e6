// Multiple-document windows: the "MDICLIENT" class, which holds a frame's
// document windows (MDI children), activates one of them at a time, keeps a
// maximised child maximised across activation, arranges them and lists them
// in the frame's window menu; and the default procedures of the frame and of
// the children, which hand the MDI client what concerns it.
#pragma once

#include "platform/ui/User.h"

constexpr UINT WM_MDIRESTORE = 0x0223;
constexpr UINT WM_MDINEXT = 0x0224;
constexpr UINT WM_MDIMAXIMIZE = 0x0225;
constexpr UINT WM_MDICASCADE = 0x0227;
constexpr UINT WM_MDIICONARRANGE = 0x0228;
constexpr UINT WM_MDIGETACTIVE = 0x0229;
constexpr UINT WM_MDISETMENU = 0x0230;
constexpr UINT WM_MDIREFRESHMENU = 0x0234;

// WM_MDITILE's wParam, and WM_MDICASCADE's.
constexpr UINT MDITILE_VERTICAL = 0x0000;
constexpr UINT MDITILE_HORIZONTAL = 0x0001;
constexpr UINT MDITILE_SKIPDISABLED = 0x0002;
// The client's style: children keep exactly the styles they ask for.
constexpr DWORD MDIS_ALLCHILDSTYLES = 0x0001;

constexpr LPCTSTR kMdiClientClass = "MDICLIENT";

// WM_MDICREATE's record; the child finds it as its CREATESTRUCT's
// lpCreateParams.
struct MDICREATESTRUCT {
  LPCSTR szClass;
  LPCSTR szTitle;
  HANDLE hOwner;
  int x;
  int y;
  int cx;
  int cy;
  DWORD style;
  LPARAM lParam;
};
typedef MDICREATESTRUCT* LPMDICREATESTRUCT;

// The MDI client's creation record (lpCreateParams of its CreateWindowEx):
// the window menu that lists the children, and the command id of the first
// child (the others follow in creation order).
struct CLIENTCREATESTRUCT {
  HANDLE hWindowMenu;
  UINT idFirstChild;
};

// The frame's default: WM_COMMAND of a window-menu entry activates that
// child, WM_SETFOCUS goes to the client (and so to the active child),
// WM_NCACTIVATE is shown on the active child's caption too, WM_SIZE fills the
// frame's client area with the MDI client; the rest is DefWindowProc's.
LRESULT DefFrameProc(HWND hwnd, HWND hwndMDIClient, UINT msg, WPARAM wParam, LPARAM lParam);
// The children's default: WM_CHILDACTIVATE and WM_SETFOCUS activate the
// child, WM_CLOSE destroys it through its client, maximising keeps one child
// maximised, a hidden or destroyed active child hands the activation on.
LRESULT DefMDIChildProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
// Ctrl+F4 closes and Ctrl+F6 / Ctrl+Shift+F6 cycle the client's children.
BOOL TranslateMDISysAccel(HWND hwndClient, LPMSG msg);

// The window procedure of "MDICLIENT" (registered with the system classes).
LRESULT JxMdiClientProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
