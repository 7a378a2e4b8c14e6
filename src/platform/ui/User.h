// The window system: windows, classes, window procedures, message queues,
// timers, focus, capture, input and screens. Names and numbers keep the values
// the rest of the program (and its stored skin and layout files) expect.
// Text is UTF-8; WM_CHAR carries a Unicode code point.
#pragma once

#include "platform/gdi/Gdi.h"
#include "platform/win/WinTypes.h"

// Declares the whole window interface of the program: opaque handles, the records that messages
// carry, the numbers of messages, styles and flags, and the calls that act on them. A class
// registered with RegisterClass supplies the window procedure, CreateWindowEx makes a window of
// that class, and a GetMessage, TranslateMessage, DispatchMessage loop feeds the procedure.
// SendMessage calls reach it without passing through that loop. Painting runs between BeginPaint
// and EndPaint, or on a DC from GetDC that goes back through ReleaseDC. Most numbers are shared
// between callers and stored data, so an existing value must not be changed.
typedef struct HMENU__* HMENU;
typedef struct HMONITOR__* HMONITOR;
typedef struct HHOOK__* HHOOK;

// A plain function pointer, so a static function or a lambda without captures fits, but one with
// captures does not. State for one window therefore travels through GWLP_USERDATA or the window's
// extra bytes.
typedef LRESULT (*WNDPROC)(HWND, UINT, WPARAM, LPARAM);
// The arguments are the window, the message number (WM_TIMER), the timer's id and the time in
// milliseconds.
typedef void (*TIMERPROC)(HWND, UINT, UINT_PTR, DWORD);
// For the two hook kinds defined below, lParam points to a CWPSTRUCT (WH_CALLWNDPROC) or a
// CWPRETSTRUCT (WH_CALLWNDPROCRET).
typedef LRESULT (*HOOKPROC)(int, WPARAM, LPARAM);
// Answering FALSE ends the enumeration early; TRUE asks for the next window.
typedef BOOL (*WNDENUMPROC)(HWND, LPARAM);

// Carries a 16-bit number in a parameter typed as a string pointer. The WORD cast drops higher
// bits, so 0x1C001 becomes 0xC001. The result must not be read as text; test it with
// IS_INTRESOURCE first.
#define MAKEINTATOM(i) (reinterpret_cast<LPCTSTR>(static_cast<ULONG_PTR>(static_cast<WORD>(i))))
// True when only the low 16 bits are in use: 32512 >> 16 is 0, while 0x10000 >> 16 is 1. A null
// pointer also passes, so code that treats null differently has to test for it first.
#define IS_INTRESOURCE(p) ((reinterpret_cast<ULONG_PTR>(p) >> 16) == 0)
// The literal is unsigned and too large for int; the cast turns it into the lowest int,
// -2147483648, which no real coordinate is expected to use.
#define CW_USEDEFAULT (static_cast<int>(0x80000000))

// The HWND_ values are markers, not windows. They are macros because reinterpret_cast is not
// allowed in a constexpr. This one equals a null handle, so a null insertAfter in SetWindowPos
// means the top of the z-order.
#define HWND_TOP (reinterpret_cast<HWND>(static_cast<intptr_t>(0)))
#define HWND_BOTTOM (reinterpret_cast<HWND>(static_cast<intptr_t>(1)))
#define HWND_TOPMOST (reinterpret_cast<HWND>(static_cast<intptr_t>(-1)))
#define HWND_NOTOPMOST (reinterpret_cast<HWND>(static_cast<intptr_t>(-2)))
// Given as the parent at creation, not as an insertAfter value: it asks for a message-only window,
// which has no place on the screen.
#define HWND_MESSAGE (reinterpret_cast<HWND>(static_cast<intptr_t>(-3)))
// A target for messages, meaning the top-level windows. Window handles start at 0x10010
// (State::nextHandle), above 0xffff, so the marker does not match the first handles given out.
#define HWND_BROADCAST (reinterpret_cast<HWND>(static_cast<intptr_t>(0xffff)))

// ---------------------------------------------------------------- records

struct WNDCLASS {
  UINT style;
  WNDPROC lpfnWndProc;
  // Both extra sizes count bytes, not fields: room for one pointer on a 64-bit build needs 8. The
  // class bytes exist once, the window bytes once for each window.
  int cbClsExtra;
  int cbWndExtra;
  HINSTANCE hInstance;
  HICON hIcon;
  HCURSOR hCursor;
  HBRUSH hbrBackground;
  LPCTSTR lpszMenuName;
  // Either a name or an atom packed with MAKEINTATOM, so code that reads it checks IS_INTRESOURCE
  // before treating it as text.
  LPCTSTR lpszClassName;
};
typedef WNDCLASS* LPWNDCLASS;

// Has the members of WNDCLASS between a leading size and a trailing small icon. The offsets
// differ, so a pointer to one cannot be cast to the other.
struct WNDCLASSEX {
  // The caller stores sizeof(WNDCLASSEX) here before the call.
  UINT cbSize;
  UINT style;
  WNDPROC lpfnWndProc;
  int cbClsExtra;
  int cbWndExtra;
  HINSTANCE hInstance;
  HICON hIcon;
  HCURSOR hCursor;
  HBRUSH hbrBackground;
  LPCTSTR lpszMenuName;
  LPCTSTR lpszClassName;
  HICON hIconSm;
};
typedef WNDCLASSEX* LPWNDCLASSEX;

// What GetMessage and PeekMessage fill in and DispatchMessage hands to the window procedure, which
// gets the first four members only; the time and place are read with GetMessageTime and
// GetMessagePos.
struct MSG {
  // Null for a message posted to the thread rather than to a window; the loop has to handle such a
  // message itself, as no window procedure belongs to it.
  HWND hwnd;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  // Milliseconds in 32 bits, which wrap after about 49.7 days. Compare two times by unsigned
  // subtraction: 5 - 0xFFFFFFFB gives 10.
  DWORD time;
  POINT pt;
};
typedef MSG* LPMSG;

// WM_NCCREATE and WM_CREATE pass a pointer to this in lParam. The size and place stand in the
// reverse order of CreateWindowEx's arguments (cy, cx, y, x), so fill it by member name.
struct CREATESTRUCT {
  // The last argument of CreateWindowEx, unchanged. A procedure commonly takes its object from
  // here in WM_NCCREATE and keeps it under GWLP_USERDATA for later messages.
  LPVOID lpCreateParams;
  HINSTANCE hInstance;
  // For a child window this holds the control id, not a menu.
  HMENU hMenu;
  HWND hwndParent;
  int cy;
  int cx;
  int y;
  int x;
  // Signed, while the WS_ constants are unsigned: a style with WS_POPUP (0x80000000) reads as
  // negative here. Convert to DWORD before comparing.
  LONG style;
  LPCTSTR lpszName;
  LPCTSTR lpszClass;
  DWORD dwExStyle;
};
typedef CREATESTRUCT* LPCREATESTRUCT;

// Passed in lParam of WM_WINDOWPOSCHANGING, where the procedure may edit it to change the outcome,
// and of WM_WINDOWPOSCHANGED, where it reports what was done.
struct WINDOWPOS {
  HWND hwnd;
  HWND hwndInsertAfter;
  int x;
  int y;
  int cx;
  int cy;
  // SWP_ bits. They decide which members count: with SWP_NOMOVE x and y are to be ignored, with
  // SWP_NOSIZE cx and cy.
  UINT flags;
};
typedef WINDOWPOS* LPWINDOWPOS;

// WM_GETMINMAXINFO passes this filled with defaults, and the procedure overwrites just the limits
// it wants to change. In the size members x is a width and y a height.
struct MINMAXINFO {
  POINT ptReserved;
  POINT ptMaxSize;
  POINT ptMaxPosition;
  POINT ptMinTrackSize;
  POINT ptMaxTrackSize;
};
typedef MINMAXINFO* LPMINMAXINFO;

// The lParam of WM_NCCALCSIZE when wParam is TRUE. When it is FALSE, lParam points to a single
// RECT, so reading past the first rectangle would run beyond it.
struct NCCALCSIZE_PARAMS {
  // On entry: the proposed window rectangle, the old window rectangle and the old client
  // rectangle. On return the first must hold the new client rectangle; the other two count only
  // with WVR_VALIDRECTS.
  RECT rgrc[3];
  WINDOWPOS* lppos;
};

// Passed in lParam of WM_STYLECHANGING and WM_STYLECHANGED; wParam tells whether it is GWL_STYLE
// or GWL_EXSTYLE that changes.
struct STYLESTRUCT {
  DWORD styleOld;
  DWORD styleNew;
};

// Keeps the show state apart from the restored rectangle, so a maximised window can be saved and
// later still return to its normal size. The caller sets length to the record's size.
struct WINDOWPLACEMENT {
  UINT length;
  UINT flags;
  UINT showCmd;
  POINT ptMinPosition;
  POINT ptMaxPosition;
  RECT rcNormalPosition;
};

// Filled by BeginPaint and handed back to EndPaint unchanged. The DC in it is for use between
// those two calls only.
struct PAINTSTRUCT {
  HDC hdc;
  // Nonzero means the background has not been erased yet and the painting code has to do it.
  BOOL fErase;
  RECT rcPaint;
  BOOL fRestore;
  BOOL fIncUpdate;
  BYTE rgbReserved[32];
};
typedef PAINTSTRUCT* LPPAINTSTRUCT;

// The members stand in the reverse order of a window procedure's arguments, so a positional
// initialiser in procedure order would mix them up.
struct CWPSTRUCT {
  LPARAM lParam;
  WPARAM wParam;
  UINT message;
  HWND hwnd;
};

// Seen after the procedure has run, hence the added result; the other members match CWPSTRUCT.
struct CWPRETSTRUCT {
  LRESULT lResult;
  LPARAM lParam;
  WPARAM wParam;
  UINT message;
  HWND hwnd;
};

// A request rather than a standing setting: once the leave or hover message has come, tracking
// ends and the window must ask again.
struct TRACKMOUSEEVENT {
  DWORD cbSize;
  DWORD dwFlags;
  HWND hwndTrack;
  DWORD dwHoverTime;
};
typedef TRACKMOUSEEVENT* LPTRACKMOUSEEVENT;

// Four rectangle members twice over plus two DWORDs: with 32-bit members that is 4 + 16 + 16 + 4 =
// 40 bytes, the value of MONITORINFO_SIZE. The caller stores that in cbSize before GetMonitorInfo.
struct MONITORINFO {
  DWORD cbSize;
  RECT rcMonitor;
  RECT rcWork;
  DWORD dwFlags;
};
typedef MONITORINFO* LPMONITORINFO;

// A scroll bar's range, page, position and tracking position.
struct SCROLLINFO {
  UINT cbSize;
  // SIF_ bits choosing which members take part. With SIF_POS alone, a set leaves range and page as
  // they are and a get leaves the other members unfilled.
  UINT fMask;
  int nMin;
  // The range includes this end. With a page the highest reachable position is nMax - nPage + 1:
  // for 0 to 99 and a page of 10 that is 90.
  int nMax;
  UINT nPage;
  int nPos;
  // The thumb's place during a drag, full width. The scroll message carries only 16 bits of it, so
  // a range beyond 65535 needs GetScrollInfo with SIF_TRACKPOS.
  int nTrackPos;
};
typedef SCROLLINFO* LPSCROLLINFO;
typedef const SCROLLINFO* LPCSCROLLINFO;

// Scroll requests (WM_VSCROLL / WM_HSCROLL low word).
constexpr WORD SB_LINEUP = 0;
// The horizontal names repeat the vertical numbers, so one switch can serve both directions, but
// naming both forms as cases in one switch does not compile.
constexpr WORD SB_LINELEFT = 0;
constexpr WORD SB_LINEDOWN = 1;
constexpr WORD SB_LINERIGHT = 1;
constexpr WORD SB_PAGEUP = 2;
constexpr WORD SB_PAGELEFT = 2;
constexpr WORD SB_PAGEDOWN = 3;
constexpr WORD SB_PAGERIGHT = 3;
constexpr WORD SB_THUMBPOSITION = 4;
constexpr WORD SB_THUMBTRACK = 5;
constexpr WORD SB_TOP = 6;
constexpr WORD SB_LEFT = 6;
constexpr WORD SB_BOTTOM = 7;
constexpr WORD SB_RIGHT = 7;
constexpr WORD SB_ENDSCROLL = 8;
// Names a bar, unlike the SB_ codes above. SB_HORZ and SB_VERT also index Window::scroll, which
// has two entries, so SB_CTL and SB_BOTH must not reach that array.
constexpr int SB_HORZ = 0;
constexpr int SB_VERT = 1;
constexpr int SB_CTL = 2;
// A number of its own, not a combination of bits: SB_HORZ is 0, so OR-ing the two bars would give
// just SB_VERT.
constexpr int SB_BOTH = 3;
constexpr UINT SIF_RANGE = 0x0001;
constexpr UINT SIF_PAGE = 0x0002;
constexpr UINT SIF_POS = 0x0004;
constexpr UINT SIF_DISABLENOSCROLL = 0x0008;
constexpr UINT SIF_TRACKPOS = 0x0010;
// 0x0001 + 0x0002 + 0x0004 + 0x0010 = 0x0017. SIF_DISABLENOSCROLL is left out because it changes
// behaviour and selects no member.
constexpr UINT SIF_ALL = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_TRACKPOS;
constexpr UINT ESB_ENABLE_BOTH = 0x0000;
constexpr UINT ESB_DISABLE_LTUP = 0x0001;
constexpr UINT ESB_DISABLE_RTDN = 0x0002;
constexpr UINT ESB_DISABLE_BOTH = 0x0003;

// ---------------------------------------------------------------- messages

constexpr UINT WM_NULL = 0x0000;
constexpr UINT WM_CREATE = 0x0001;
// Reaches a window before its children are destroyed; WM_NCDESTROY comes last, so data tied to the
// window is best released there.
constexpr UINT WM_DESTROY = 0x0002;
constexpr UINT WM_MOVE = 0x0003;
constexpr UINT WM_SIZE = 0x0005;
constexpr UINT WM_ACTIVATE = 0x0006;
constexpr UINT WM_SETFOCUS = 0x0007;
constexpr UINT WM_KILLFOCUS = 0x0008;
constexpr UINT WM_ENABLE = 0x000A;
constexpr UINT WM_SETREDRAW = 0x000B;
constexpr UINT WM_SETTEXT = 0x000C;
constexpr UINT WM_GETTEXT = 0x000D;
constexpr UINT WM_GETTEXTLENGTH = 0x000E;
// Not queued like a posted message: it is made up while the window has an update region. A handler
// that neither calls BeginPaint nor validates the area keeps getting it.
constexpr UINT WM_PAINT = 0x000F;
constexpr UINT WM_CLOSE = 0x0010;
constexpr UINT WM_QUERYENDSESSION = 0x0011;
// Ends the loop, because GetMessage returns 0 for it. PostQuitMessage asks for it; the queue keeps
// that as a flag and an exit code (ThreadQueue::quit, quitCode).
constexpr UINT WM_QUIT = 0x0012;
constexpr UINT WM_ERASEBKGND = 0x0014;
constexpr UINT WM_SYSCOLORCHANGE = 0x0015;
constexpr UINT WM_ENDSESSION = 0x0016;
constexpr UINT WM_SHOWWINDOW = 0x0018;
constexpr UINT WM_CTLCOLOR = 0x0019;
constexpr UINT WM_WININICHANGE = 0x001A;
constexpr UINT WM_SETTINGCHANGE = 0x001A;
constexpr UINT WM_ACTIVATEAPP = 0x001C;
constexpr UINT WM_FONTCHANGE = 0x001D;
constexpr UINT WM_CANCELMODE = 0x001F;
constexpr UINT WM_SETCURSOR = 0x0020;
constexpr UINT WM_MOUSEACTIVATE = 0x0021;
constexpr UINT WM_CHILDACTIVATE = 0x0022;
constexpr UINT WM_GETMINMAXINFO = 0x0024;
constexpr UINT WM_NEXTDLGCTL = 0x0028;
constexpr UINT WM_DRAWITEM = 0x002B;
constexpr UINT WM_MEASUREITEM = 0x002C;
constexpr UINT WM_DELETEITEM = 0x002D;
constexpr UINT WM_VKEYTOITEM = 0x002E;
constexpr UINT WM_CHARTOITEM = 0x002F;
constexpr UINT WM_SETFONT = 0x0030;
constexpr UINT WM_GETFONT = 0x0031;
constexpr UINT WM_QUERYDRAGICON = 0x0037;
constexpr UINT WM_COMPAREITEM = 0x0039;
constexpr UINT WM_COMPACTING = 0x0041;
constexpr UINT WM_WINDOWPOSCHANGING = 0x0046;
constexpr UINT WM_WINDOWPOSCHANGED = 0x0047;
constexpr UINT WM_COPYDATA = 0x004A;
// lParam points to a record that begins with an NMHDR, such as NMUPDOWN. It has to be sent, not
// posted, since the record usually lives on the sender's stack.
constexpr UINT WM_NOTIFY = 0x004E;
constexpr UINT WM_HELP = 0x0053;
constexpr UINT WM_CONTEXTMENU = 0x007B;
constexpr UINT WM_STYLECHANGING = 0x007C;
constexpr UINT WM_STYLECHANGED = 0x007D;
constexpr UINT WM_DISPLAYCHANGE = 0x007E;
constexpr UINT WM_GETICON = 0x007F;
constexpr UINT WM_SETICON = 0x0080;
// The first of the creation messages that can use CREATESTRUCT; an answer of FALSE makes the
// creation fail.
constexpr UINT WM_NCCREATE = 0x0081;
constexpr UINT WM_NCDESTROY = 0x0082;
constexpr UINT WM_NCCALCSIZE = 0x0083;
constexpr UINT WM_NCHITTEST = 0x0084;
// wParam is a region handle in screen coordinates, or 0 or 1 for the whole frame, so test for 1
// before using it as a handle. PaintFrame takes the same values.
constexpr UINT WM_NCPAINT = 0x0085;
constexpr UINT WM_NCACTIVATE = 0x0086;
constexpr UINT WM_GETDLGCODE = 0x0087;
// The frame's mouse messages equal the client ones less 0x0160: WM_LBUTTONDOWN 0x0201 - 0x0160 =
// 0x00A1. Their wParam is a hit-test code instead of MK_ flags, and their point is in screen
// coordinates.
constexpr UINT WM_NCMOUSEMOVE = 0x00A0;
constexpr UINT WM_NCLBUTTONDOWN = 0x00A1;
constexpr UINT WM_NCLBUTTONUP = 0x00A2;
constexpr UINT WM_NCLBUTTONDBLCLK = 0x00A3;
constexpr UINT WM_NCRBUTTONDOWN = 0x00A4;
constexpr UINT WM_NCRBUTTONUP = 0x00A5;
constexpr UINT WM_NCRBUTTONDBLCLK = 0x00A6;
constexpr UINT WM_NCMBUTTONDOWN = 0x00A7;
constexpr UINT WM_NCMBUTTONUP = 0x00A8;
constexpr UINT WM_NCMBUTTONDBLCLK = 0x00A9;
constexpr UINT WM_KEYFIRST = 0x0100;
constexpr UINT WM_KEYDOWN = 0x0100;
constexpr UINT WM_KEYUP = 0x0101;
constexpr UINT WM_CHAR = 0x0102;
constexpr UINT WM_DEADCHAR = 0x0103;
constexpr UINT WM_SYSKEYDOWN = 0x0104;
constexpr UINT WM_SYSKEYUP = 0x0105;
constexpr UINT WM_SYSCHAR = 0x0106;
constexpr UINT WM_SYSDEADCHAR = 0x0107;
// The upper end for a GetMessage or PeekMessage filter that starts at WM_KEYFIRST; it lies beyond
// the last key message named here.
constexpr UINT WM_KEYLAST = 0x0109;
constexpr UINT WM_INITDIALOG = 0x0110;
// The low word of wParam is the command or control id, the high word the notification code, and
// lParam the control's window, null when it comes from a menu.
constexpr UINT WM_COMMAND = 0x0111;
constexpr UINT WM_SYSCOMMAND = 0x0112;
constexpr UINT WM_TIMER = 0x0113;
constexpr UINT WM_HSCROLL = 0x0114;
constexpr UINT WM_VSCROLL = 0x0115;
constexpr UINT WM_INITMENU = 0x0116;
constexpr UINT WM_INITMENUPOPUP = 0x0117;
constexpr UINT WM_MENUSELECT = 0x011F;
constexpr UINT WM_MENUCHAR = 0x0120;
constexpr UINT WM_ENTERIDLE = 0x0121;
constexpr UINT WM_UNINITMENUPOPUP = 0x0125;
constexpr UINT WM_CHANGEUISTATE = 0x0127;
constexpr UINT WM_UPDATEUISTATE = 0x0128;
constexpr UINT WM_QUERYUISTATE = 0x0129;
constexpr UINT WM_CTLCOLORMSGBOX = 0x0132;
// Each WM_CTLCOLOR kind passes a DC in wParam and the control in lParam. The answer is a brush
// handle for the background, which the procedure must keep alive while the control uses it.
constexpr UINT WM_CTLCOLOREDIT = 0x0133;
constexpr UINT WM_CTLCOLORLISTBOX = 0x0134;
constexpr UINT WM_CTLCOLORBTN = 0x0135;
constexpr UINT WM_CTLCOLORDLG = 0x0136;
constexpr UINT WM_CTLCOLORSCROLLBAR = 0x0137;
constexpr UINT WM_CTLCOLORSTATIC = 0x0138;
constexpr UINT WM_MOUSEFIRST = 0x0200;
constexpr UINT WM_MOUSEMOVE = 0x0200;
constexpr UINT WM_LBUTTONDOWN = 0x0201;
constexpr UINT WM_LBUTTONUP = 0x0202;
constexpr UINT WM_LBUTTONDBLCLK = 0x0203;
constexpr UINT WM_RBUTTONDOWN = 0x0204;
constexpr UINT WM_RBUTTONUP = 0x0205;
constexpr UINT WM_RBUTTONDBLCLK = 0x0206;
constexpr UINT WM_MBUTTONDOWN = 0x0207;
constexpr UINT WM_MBUTTONUP = 0x0208;
constexpr UINT WM_MBUTTONDBLCLK = 0x0209;
// Unlike the other client mouse messages, both wheel messages give the pointer in screen
// coordinates. MK_ flags are in the low word of wParam and the signed turn in the high word.
constexpr UINT WM_MOUSEWHEEL = 0x020A;
constexpr UINT WM_XBUTTONDOWN = 0x020B;
constexpr UINT WM_XBUTTONUP = 0x020C;
constexpr UINT WM_XBUTTONDBLCLK = 0x020D;
constexpr UINT WM_MOUSEHWHEEL = 0x020E;
constexpr UINT WM_MOUSELAST = 0x020E;
constexpr UINT WM_PARENTNOTIFY = 0x0210;
constexpr UINT WM_ENTERMENULOOP = 0x0211;
constexpr UINT WM_EXITMENULOOP = 0x0212;
constexpr UINT WM_SIZING = 0x0214;
// lParam is the window that gains the capture. Handling this one message ends a drag properly,
// whether ReleaseCapture or another window took the capture away.
constexpr UINT WM_CAPTURECHANGED = 0x0215;
constexpr UINT WM_MOVING = 0x0216;
constexpr UINT WM_DEVICECHANGE = 0x0219;
constexpr UINT WM_MDICREATE = 0x0220;
constexpr UINT WM_MDIDESTROY = 0x0221;
constexpr UINT WM_MDIACTIVATE = 0x0222;
constexpr UINT WM_MDITILE = 0x0226;
constexpr UINT WM_ENTERSIZEMOVE = 0x0231;
constexpr UINT WM_EXITSIZEMOVE = 0x0232;
constexpr UINT WM_DROPFILES = 0x0233;
constexpr UINT WM_MOUSEHOVER = 0x02A1;
constexpr UINT WM_MOUSELEAVE = 0x02A3;
constexpr UINT WM_CUT = 0x0300;
constexpr UINT WM_COPY = 0x0301;
constexpr UINT WM_PASTE = 0x0302;
constexpr UINT WM_CLEAR = 0x0303;
constexpr UINT WM_UNDO = 0x0304;
constexpr UINT WM_PALETTEISCHANGING = 0x0310;
constexpr UINT WM_PALETTECHANGED = 0x0311;
constexpr UINT WM_PRINT = 0x0317;
constexpr UINT WM_PRINTCLIENT = 0x0318;
constexpr UINT WM_APPCOMMAND = 0x0319;
// From here numbers belong to the window's class, so they collide between classes: TBM_GETPOS is
// WM_USER itself. Send such a message only to a window whose class is known.
constexpr UINT WM_USER = 0x0400;
// For the program's own messages, 0x8000 to 0xBFFF; numbers from RegisterWindowMessage start at
// 0xC000.
constexpr UINT WM_APP = 0x8000;

// WM_ACTIVATE
constexpr WORD WA_INACTIVE = 0;
constexpr WORD WA_ACTIVE = 1;
constexpr WORD WA_CLICKACTIVE = 2;
// WM_MOUSEACTIVATE answers
constexpr int MA_ACTIVATE = 1;
constexpr int MA_ACTIVATEANDEAT = 2;
constexpr int MA_NOACTIVATE = 3;
constexpr int MA_NOACTIVATEANDEAT = 4;
// WM_SIZE
constexpr WPARAM SIZE_RESTORED = 0;
constexpr WPARAM SIZE_MINIMIZED = 1;
constexpr WPARAM SIZE_MAXIMIZED = 2;
constexpr WPARAM SIZE_MAXSHOW = 3;
constexpr WPARAM SIZE_MAXHIDE = 4;
// WM_SHOWWINDOW lParam
constexpr LPARAM SW_PARENTCLOSING = 1;
constexpr LPARAM SW_OTHERZOOM = 2;
constexpr LPARAM SW_PARENTOPENING = 3;
constexpr LPARAM SW_OTHERUNZOOM = 4;
// WM_SIZING wParam
constexpr WPARAM WMSZ_LEFT = 1;
// A corner is the sum of its edges: WMSZ_TOP 3 + WMSZ_RIGHT 2 = WMSZ_TOPRIGHT 5. Adding 9 gives
// the matching hit-test code: 5 + 9 = HTTOPRIGHT 14.
constexpr WPARAM WMSZ_RIGHT = 2;
constexpr WPARAM WMSZ_TOP = 3;
constexpr WPARAM WMSZ_TOPLEFT = 4;
constexpr WPARAM WMSZ_TOPRIGHT = 5;
constexpr WPARAM WMSZ_BOTTOM = 6;
constexpr WPARAM WMSZ_BOTTOMLEFT = 7;
constexpr WPARAM WMSZ_BOTTOMRIGHT = 8;
// WM_NCCALCSIZE answers
constexpr LRESULT WVR_ALIGNTOP = 0x0010;
constexpr LRESULT WVR_ALIGNLEFT = 0x0020;
constexpr LRESULT WVR_ALIGNBOTTOM = 0x0040;
constexpr LRESULT WVR_ALIGNRIGHT = 0x0080;
constexpr LRESULT WVR_HREDRAW = 0x0100;
constexpr LRESULT WVR_VREDRAW = 0x0200;
// Both redraw bits together, 0x0100 | 0x0200.
constexpr LRESULT WVR_REDRAW = 0x0300;
constexpr LRESULT WVR_VALIDRECTS = 0x0400;
// WM_SETICON / WM_GETICON
constexpr WPARAM ICON_SMALL = 0;
constexpr WPARAM ICON_BIG = 1;

// Hit-test codes (WM_NCHITTEST)
constexpr LRESULT HTERROR = -2;
// Negative, so a hit-test answer has to stay signed. It tells the system to go on looking at the
// windows beneath.
constexpr LRESULT HTTRANSPARENT = -1;
constexpr LRESULT HTNOWHERE = 0;
constexpr LRESULT HTCLIENT = 1;
constexpr LRESULT HTCAPTION = 2;
constexpr LRESULT HTSYSMENU = 3;
constexpr LRESULT HTGROWBOX = 4;
constexpr LRESULT HTSIZE = 4;
constexpr LRESULT HTMENU = 5;
constexpr LRESULT HTHSCROLL = 6;
constexpr LRESULT HTVSCROLL = 7;
constexpr LRESULT HTMINBUTTON = 8;
constexpr LRESULT HTREDUCE = 8;
constexpr LRESULT HTMAXBUTTON = 9;
constexpr LRESULT HTZOOM = 9;
// The eight sizing borders run without a gap from 10 to 17, so a range test from HTLEFT to
// HTBOTTOMRIGHT finds them.
constexpr LRESULT HTLEFT = 10;
constexpr LRESULT HTRIGHT = 11;
constexpr LRESULT HTTOP = 12;
constexpr LRESULT HTTOPLEFT = 13;
constexpr LRESULT HTTOPRIGHT = 14;
constexpr LRESULT HTBOTTOM = 15;
constexpr LRESULT HTBOTTOMLEFT = 16;
constexpr LRESULT HTBOTTOMRIGHT = 17;
constexpr LRESULT HTBORDER = 18;
constexpr LRESULT HTOBJECT = 19;
constexpr LRESULT HTCLOSE = 20;
constexpr LRESULT HTHELP = 21;

// WM_SYSCOMMAND
constexpr WPARAM SC_SIZE = 0xF000;
// The low four bits of wParam are used by the system, so mask before comparing: 0xF012 & 0xFFF0 is
// SC_MOVE.
constexpr WPARAM SC_MOVE = 0xF010;
constexpr WPARAM SC_MINIMIZE = 0xF020;
constexpr WPARAM SC_MAXIMIZE = 0xF030;
constexpr WPARAM SC_NEXTWINDOW = 0xF040;
constexpr WPARAM SC_PREVWINDOW = 0xF050;
constexpr WPARAM SC_CLOSE = 0xF060;
constexpr WPARAM SC_VSCROLL = 0xF070;
constexpr WPARAM SC_HSCROLL = 0xF080;
constexpr WPARAM SC_MOUSEMENU = 0xF090;
constexpr WPARAM SC_KEYMENU = 0xF100;
constexpr WPARAM SC_RESTORE = 0xF120;
constexpr WPARAM SC_TASKLIST = 0xF130;
constexpr WPARAM SC_SCREENSAVE = 0xF140;
constexpr WPARAM SC_CONTEXTHELP = 0xF180;

// Mouse key flags
constexpr WPARAM MK_LBUTTON = 0x0001;
// These are bits in a mouse message's wParam, not virtual keys: MK_MBUTTON is 0x0010, the number
// that VK_SHIFT has among the keys.
constexpr WPARAM MK_RBUTTON = 0x0002;
constexpr WPARAM MK_SHIFT = 0x0004;
constexpr WPARAM MK_CONTROL = 0x0008;
constexpr WPARAM MK_MBUTTON = 0x0010;
constexpr WPARAM MK_XBUTTON1 = 0x0020;
constexpr WPARAM MK_XBUTTON2 = 0x0040;
// One notch of a wheel. Finer wheels report parts of it, so a handler adds the turns up and acts
// when the sum reaches 120, keeping the rest.
constexpr int WHEEL_DELTA = 120;
// The cast to short restores the sign: a high word of 0xFF88 is 65416 unsigned but -120 here.
// Without it every backward turn would look like a large forward one.
#define GET_WHEEL_DELTA_WPARAM(wp) (static_cast<short>(HIWORD(wp)))
#define GET_KEYSTATE_WPARAM(wp) (LOWORD(wp))

// TrackMouseEvent
constexpr DWORD TME_HOVER = 0x00000001;
constexpr DWORD TME_LEAVE = 0x00000002;
constexpr DWORD TME_NONCLIENT = 0x00000010;
// Asks for the current tracking state, written into the record, instead of starting anything.
constexpr DWORD TME_QUERY = 0x40000000;
// Used together with the kind to end, for example TME_CANCEL | TME_HOVER.
constexpr DWORD TME_CANCEL = 0x80000000;
constexpr DWORD HOVER_DEFAULT = 0xFFFFFFFF;

// Virtual keys
constexpr int VK_LBUTTON = 0x01;
constexpr int VK_RBUTTON = 0x02;
// Sits between the mouse buttons, so a range test from VK_LBUTTON to VK_XBUTTON2 would also take
// in this key.
constexpr int VK_CANCEL = 0x03;
constexpr int VK_MBUTTON = 0x04;
constexpr int VK_XBUTTON1 = 0x05;
constexpr int VK_XBUTTON2 = 0x06;
constexpr int VK_BACK = 0x08;
constexpr int VK_TAB = 0x09;
constexpr int VK_CLEAR = 0x0C;
constexpr int VK_RETURN = 0x0D;
// Stands for either Shift key, as VK_CONTROL and VK_MENU (Alt) do for theirs; the left and right
// codes from 0xA0 tell the sides apart.
constexpr int VK_SHIFT = 0x10;
constexpr int VK_CONTROL = 0x11;
constexpr int VK_MENU = 0x12;
constexpr int VK_PAUSE = 0x13;
constexpr int VK_CAPITAL = 0x14;
constexpr int VK_ESCAPE = 0x1B;
constexpr int VK_SPACE = 0x20;
constexpr int VK_PRIOR = 0x21;
constexpr int VK_NEXT = 0x22;
constexpr int VK_END = 0x23;
constexpr int VK_HOME = 0x24;
constexpr int VK_LEFT = 0x25;
constexpr int VK_UP = 0x26;
constexpr int VK_RIGHT = 0x27;
constexpr int VK_DOWN = 0x28;
constexpr int VK_SELECT = 0x29;
constexpr int VK_PRINT = 0x2A;
constexpr int VK_SNAPSHOT = 0x2C;
constexpr int VK_INSERT = 0x2D;
constexpr int VK_DELETE = 0x2E;
constexpr int VK_HELP = 0x2F;
// The gap before this holds the digit and letter keys, which have no constants: their codes are
// the ASCII ones, '0' to '9' and capital 'A' to 'Z'.
constexpr int VK_LWIN = 0x5B;
constexpr int VK_RWIN = 0x5C;
constexpr int VK_APPS = 0x5D;
// The ten digits are consecutive, so the digit is the code less VK_NUMPAD0: 0x65 - 0x60 = 5. The
// function keys work alike: F12 is VK_F1 + 11.
constexpr int VK_NUMPAD0 = 0x60;
constexpr int VK_NUMPAD1 = 0x61;
constexpr int VK_NUMPAD2 = 0x62;
constexpr int VK_NUMPAD3 = 0x63;
constexpr int VK_NUMPAD4 = 0x64;
constexpr int VK_NUMPAD5 = 0x65;
constexpr int VK_NUMPAD6 = 0x66;
constexpr int VK_NUMPAD7 = 0x67;
constexpr int VK_NUMPAD8 = 0x68;
constexpr int VK_NUMPAD9 = 0x69;
constexpr int VK_MULTIPLY = 0x6A;
constexpr int VK_ADD = 0x6B;
constexpr int VK_SEPARATOR = 0x6C;
constexpr int VK_SUBTRACT = 0x6D;
constexpr int VK_DECIMAL = 0x6E;
constexpr int VK_DIVIDE = 0x6F;
constexpr int VK_F1 = 0x70;
constexpr int VK_F2 = 0x71;
constexpr int VK_F3 = 0x72;
constexpr int VK_F4 = 0x73;
constexpr int VK_F5 = 0x74;
constexpr int VK_F6 = 0x75;
constexpr int VK_F7 = 0x76;
constexpr int VK_F8 = 0x77;
constexpr int VK_F9 = 0x78;
constexpr int VK_F10 = 0x79;
constexpr int VK_F11 = 0x7A;
constexpr int VK_F12 = 0x7B;
constexpr int VK_NUMLOCK = 0x90;
constexpr int VK_SCROLL = 0x91;
constexpr int VK_LSHIFT = 0xA0;
constexpr int VK_RSHIFT = 0xA1;
constexpr int VK_LCONTROL = 0xA2;
constexpr int VK_RCONTROL = 0xA3;
constexpr int VK_LMENU = 0xA4;
constexpr int VK_RMENU = 0xA5;
constexpr int VK_VOLUME_MUTE = 0xAD;
constexpr int VK_VOLUME_DOWN = 0xAE;
constexpr int VK_VOLUME_UP = 0xAF;
constexpr int VK_MEDIA_NEXT_TRACK = 0xB0;
constexpr int VK_MEDIA_PREV_TRACK = 0xB1;
constexpr int VK_MEDIA_STOP = 0xB2;
constexpr int VK_MEDIA_PLAY_PAUSE = 0xB3;
// What the OEM keys type depends on the keyboard layout; use WM_CHAR when the character matters
// rather than the key.
constexpr int VK_OEM_1 = 0xBA;
constexpr int VK_OEM_PLUS = 0xBB;
constexpr int VK_OEM_COMMA = 0xBC;
constexpr int VK_OEM_MINUS = 0xBD;
constexpr int VK_OEM_PERIOD = 0xBE;
constexpr int VK_OEM_2 = 0xBF;
constexpr int VK_OEM_3 = 0xC0;
constexpr int VK_OEM_4 = 0xDB;
constexpr int VK_OEM_5 = 0xDC;
constexpr int VK_OEM_6 = 0xDD;
constexpr int VK_OEM_7 = 0xDE;
constexpr int VK_OEM_102 = 0xE2;

// ---------------------------------------------------------------- styles

constexpr DWORD WS_OVERLAPPED = 0x00000000;
constexpr DWORD WS_POPUP = 0x80000000;
constexpr DWORD WS_CHILD = 0x40000000;
constexpr DWORD WS_MINIMIZE = 0x20000000;
constexpr DWORD WS_VISIBLE = 0x10000000;
constexpr DWORD WS_DISABLED = 0x08000000;
constexpr DWORD WS_CLIPSIBLINGS = 0x04000000;
constexpr DWORD WS_CLIPCHILDREN = 0x02000000;
constexpr DWORD WS_MAXIMIZE = 0x01000000;
// Two bits, WS_BORDER and WS_DLGFRAME. A plain nonzero test also accepts a window with only a
// border, so compare (style & WS_CAPTION) == WS_CAPTION.
constexpr DWORD WS_CAPTION = 0x00C00000;
constexpr DWORD WS_BORDER = 0x00800000;
constexpr DWORD WS_DLGFRAME = 0x00400000;
constexpr DWORD WS_VSCROLL = 0x00200000;
constexpr DWORD WS_HSCROLL = 0x00100000;
constexpr DWORD WS_SYSMENU = 0x00080000;
constexpr DWORD WS_THICKFRAME = 0x00040000;
constexpr DWORD WS_GROUP = 0x00020000;
constexpr DWORD WS_TABSTOP = 0x00010000;
// The same bit as WS_GROUP, and WS_MAXIMIZEBOX is the same as WS_TABSTOP. On a control the bits
// mean grouping and tab stops, on a framed window the caption boxes, so check the kind of window
// first.
constexpr DWORD WS_MINIMIZEBOX = 0x00020000;
constexpr DWORD WS_MAXIMIZEBOX = 0x00010000;
constexpr DWORD WS_TILED = WS_OVERLAPPED;
constexpr DWORD WS_ICONIC = WS_MINIMIZE;
constexpr DWORD WS_SIZEBOX = WS_THICKFRAME;
constexpr DWORD WS_CHILDWINDOW = WS_CHILD;
// Adds up to 0x00CF0000. WS_OVERLAPPED adds nothing, being 0, and for the same reason cannot be
// tested with a mask.
constexpr DWORD WS_OVERLAPPEDWINDOW =
    WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
constexpr DWORD WS_TILEDWINDOW = WS_OVERLAPPEDWINDOW;
constexpr DWORD WS_POPUPWINDOW = WS_POPUP | WS_BORDER | WS_SYSMENU;

constexpr DWORD WS_EX_DLGMODALFRAME = 0x00000001;
constexpr DWORD WS_EX_NOPARENTNOTIFY = 0x00000004;
constexpr DWORD WS_EX_TOPMOST = 0x00000008;
constexpr DWORD WS_EX_ACCEPTFILES = 0x00000010;
constexpr DWORD WS_EX_TRANSPARENT = 0x00000020;
constexpr DWORD WS_EX_MDICHILD = 0x00000040;
constexpr DWORD WS_EX_TOOLWINDOW = 0x00000080;
constexpr DWORD WS_EX_WINDOWEDGE = 0x00000100;
constexpr DWORD WS_EX_CLIENTEDGE = 0x00000200;
constexpr DWORD WS_EX_CONTEXTHELP = 0x00000400;
constexpr DWORD WS_EX_RIGHT = 0x00001000;
// The WS_EX_ names with value 0 only document the default; the opposite bit has to be tested, here
// WS_EX_RIGHT.
constexpr DWORD WS_EX_LEFT = 0x00000000;
constexpr DWORD WS_EX_RTLREADING = 0x00002000;
constexpr DWORD WS_EX_LTRREADING = 0x00000000;
constexpr DWORD WS_EX_LEFTSCROLLBAR = 0x00004000;
constexpr DWORD WS_EX_RIGHTSCROLLBAR = 0x00000000;
constexpr DWORD WS_EX_CONTROLPARENT = 0x00010000;
constexpr DWORD WS_EX_STATICEDGE = 0x00020000;
constexpr DWORD WS_EX_APPWINDOW = 0x00040000;
// Needed before SetLayeredWindowAttributes or UpdateLayeredWindow can have an effect.
constexpr DWORD WS_EX_LAYERED = 0x00080000;
constexpr DWORD WS_EX_NOACTIVATE = 0x08000000;
constexpr DWORD WS_EX_OVERLAPPEDWINDOW = WS_EX_WINDOWEDGE | WS_EX_CLIENTEDGE;
// 0x0100 + 0x0080 + 0x0008 = 0x0188.
constexpr DWORD WS_EX_PALETTEWINDOW = WS_EX_WINDOWEDGE | WS_EX_TOOLWINDOW | WS_EX_TOPMOST;

constexpr UINT CS_VREDRAW = 0x0001;
constexpr UINT CS_HREDRAW = 0x0002;
// Without this style the second press of a double click arrives as another button-down message,
// not as WM_LBUTTONDBLCLK.
constexpr UINT CS_DBLCLKS = 0x0008;
// Such a window keeps its DC for life (Window::ownDC), so settings made on it last from one
// painting to the next.
constexpr UINT CS_OWNDC = 0x0020;
constexpr UINT CS_CLASSDC = 0x0040;
constexpr UINT CS_PARENTDC = 0x0080;
constexpr UINT CS_NOCLOSE = 0x0200;
constexpr UINT CS_SAVEBITS = 0x0800;
constexpr UINT CS_BYTEALIGNCLIENT = 0x1000;
constexpr UINT CS_BYTEALIGNWINDOW = 0x2000;
constexpr UINT CS_GLOBALCLASS = 0x4000;
constexpr UINT CS_DROPSHADOW = 0x00020000;

// Get/SetWindowLong(Ptr) and Get/SetClassLong(Ptr) indices
constexpr int GWLP_WNDPROC = -4;
// The negative indices name fixed fields; zero and above are byte offsets into the extra bytes
// asked for with cbWndExtra.
constexpr int GWLP_HINSTANCE = -6;
// For a top-level window, setting this changes the owner. The parent of a child is changed with
// SetParent.
constexpr int GWLP_HWNDPARENT = -8;
constexpr int GWLP_ID = -12;
constexpr int GWL_STYLE = -16;
constexpr int GWL_EXSTYLE = -20;
constexpr int GWLP_USERDATA = -21;
constexpr int GWL_WNDPROC = GWLP_WNDPROC;
constexpr int GWL_HINSTANCE = GWLP_HINSTANCE;
constexpr int GWL_HWNDPARENT = GWLP_HWNDPARENT;
constexpr int GWL_ID = GWLP_ID;
constexpr int GWL_USERDATA = GWLP_USERDATA;
// Class indices reuse window numbers with other meanings: -8 is GWLP_HWNDPARENT for a window and
// -12 is GWLP_ID as well as GCLP_HCURSOR. Passing one to the wrong function compiles and reaches
// another field.
constexpr int GCLP_MENUNAME = -8;
constexpr int GCLP_HBRBACKGROUND = -10;
constexpr int GCLP_HCURSOR = -12;
constexpr int GCLP_HICON = -14;
constexpr int GCLP_HMODULE = -16;
constexpr int GCL_CBWNDEXTRA = -18;
constexpr int GCL_CBCLSEXTRA = -20;
constexpr int GCLP_WNDPROC = -24;
constexpr int GCL_STYLE = -26;
constexpr int GCW_ATOM = -32;
constexpr int GCLP_HICONSM = -34;

// SetWindowPos
constexpr UINT SWP_NOSIZE = 0x0001;
// Most SWP_ bits switch a part off, so flags of 0 move, size, reorder and activate the window all
// at once.
constexpr UINT SWP_NOMOVE = 0x0002;
constexpr UINT SWP_NOZORDER = 0x0004;
constexpr UINT SWP_NOREDRAW = 0x0008;
constexpr UINT SWP_NOACTIVATE = 0x0010;
// Makes the frame be calculated again even when the size stays the same; needed after a frame
// style was changed through SetWindowLong.
constexpr UINT SWP_FRAMECHANGED = 0x0020;
constexpr UINT SWP_DRAWFRAME = SWP_FRAMECHANGED;
constexpr UINT SWP_SHOWWINDOW = 0x0040;
constexpr UINT SWP_HIDEWINDOW = 0x0080;
constexpr UINT SWP_NOCOPYBITS = 0x0100;
constexpr UINT SWP_NOOWNERZORDER = 0x0200;
constexpr UINT SWP_NOREPOSITION = SWP_NOOWNERZORDER;
constexpr UINT SWP_NOSENDCHANGING = 0x0400;
constexpr UINT SWP_NOCLIENTSIZE = 0x0800;   // in WM_WINDOWPOSCHANGED: client size kept
constexpr UINT SWP_NOCLIENTMOVE = 0x1000;   // in WM_WINDOWPOSCHANGED: client origin kept
constexpr UINT SWP_DEFERERASE = 0x2000;
constexpr UINT SWP_ASYNCWINDOWPOS = 0x4000;
constexpr UINT SWP_STATECHANGED = 0x8000;   // in WM_WINDOWPOSCHANGED: minimised/maximised/restored

// ShowWindow
constexpr int SW_HIDE = 0;
constexpr int SW_SHOWNORMAL = 1;
constexpr int SW_NORMAL = 1;
constexpr int SW_SHOWMINIMIZED = 2;
constexpr int SW_SHOWMAXIMIZED = 3;
constexpr int SW_MAXIMIZE = 3;
// Shows the window at its normal size and place without activating it, while SW_SHOWNA keeps its
// current state.
constexpr int SW_SHOWNOACTIVATE = 4;
constexpr int SW_SHOW = 5;
constexpr int SW_MINIMIZE = 6;
constexpr int SW_SHOWMINNOACTIVE = 7;
constexpr int SW_SHOWNA = 8;
constexpr int SW_RESTORE = 9;
constexpr int SW_SHOWDEFAULT = 10;
constexpr int SW_FORCEMINIMIZE = 11;

// GetWindow / GetAncestor
constexpr UINT GW_HWNDFIRST = 0;
constexpr UINT GW_HWNDLAST = 1;
constexpr UINT GW_HWNDNEXT = 2;
constexpr UINT GW_HWNDPREV = 3;
constexpr UINT GW_OWNER = 4;
constexpr UINT GW_CHILD = 5;
constexpr UINT GW_ENABLEDPOPUP = 6;
constexpr UINT GA_PARENT = 1;
constexpr UINT GA_ROOT = 2;
// Follows owners as well as parents: for a dialog owned by the main window, GA_ROOT gives the
// dialog and GA_ROOTOWNER the main window.
constexpr UINT GA_ROOTOWNER = 3;

// PeekMessage / queue status
constexpr UINT PM_NOREMOVE = 0x0000;
constexpr UINT PM_REMOVE = 0x0001;
constexpr UINT PM_NOYIELD = 0x0002;
constexpr UINT QS_KEY = 0x0001;
constexpr UINT QS_MOUSEMOVE = 0x0002;
constexpr UINT QS_MOUSEBUTTON = 0x0004;
constexpr UINT QS_POSTMESSAGE = 0x0008;
constexpr UINT QS_TIMER = 0x0010;
constexpr UINT QS_PAINT = 0x0020;
constexpr UINT QS_SENDMESSAGE = 0x0040;
constexpr UINT QS_HOTKEY = 0x0080;
constexpr UINT QS_ALLPOSTMESSAGE = 0x0100;
constexpr UINT QS_RAWINPUT = 0x0400;
constexpr UINT QS_MOUSE = QS_MOUSEMOVE | QS_MOUSEBUTTON;
constexpr UINT QS_INPUT = QS_MOUSE | QS_KEY | QS_RAWINPUT;
constexpr UINT QS_ALLEVENTS = QS_INPUT | QS_POSTMESSAGE | QS_TIMER | QS_PAINT | QS_HOTKEY;
// QS_ALLEVENTS is 0x04BF and the sent-message bit 0x0040 makes this 0x04FF. QS_ALLPOSTMESSAGE is
// part of neither.
constexpr UINT QS_ALLINPUT = QS_ALLEVENTS | QS_SENDMESSAGE;
// The QS_ kinds sit in the high word so that they can be joined with PM_REMOVE in the low one:
// QS_INPUT 0x0407 becomes 0x04070000.
constexpr UINT PM_QS_INPUT = QS_INPUT << 16;
constexpr UINT PM_QS_POSTMESSAGE = (QS_POSTMESSAGE | QS_HOTKEY | QS_TIMER) << 16;
constexpr UINT PM_QS_PAINT = QS_PAINT << 16;
constexpr UINT PM_QS_SENDMESSAGE = QS_SENDMESSAGE << 16;

// SendMessageTimeout
constexpr UINT SMTO_NORMAL = 0x0000;
constexpr UINT SMTO_BLOCK = 0x0001;
// The SMTO_ bits choose how SendMessageTimeout waits; this one gives up early when the receiving
// thread no longer responds.
constexpr UINT SMTO_ABORTIFHUNG = 0x0002;
constexpr UINT SMTO_NOTIMEOUTIFNOTHUNG = 0x0008;
constexpr UINT SMTO_ERRORONEXIT = 0x0020;

// RedrawWindow
constexpr UINT RDW_INVALIDATE = 0x0001;
// The flags come in opposite pairs, such as RDW_INVALIDATE with RDW_VALIDATE and RDW_ERASE with
// RDW_NOERASE; give one of a pair at most.
constexpr UINT RDW_INTERNALPAINT = 0x0002;
constexpr UINT RDW_ERASE = 0x0004;
constexpr UINT RDW_VALIDATE = 0x0008;
constexpr UINT RDW_NOINTERNALPAINT = 0x0010;
constexpr UINT RDW_NOERASE = 0x0020;
constexpr UINT RDW_NOCHILDREN = 0x0040;
constexpr UINT RDW_ALLCHILDREN = 0x0080;
// Paints before RedrawWindow returns. RDW_ERASENOW does only the frame and background at once and
// leaves WM_PAINT for later.
constexpr UINT RDW_UPDATENOW = 0x0100;
constexpr UINT RDW_ERASENOW = 0x0200;
constexpr UINT RDW_FRAME = 0x0400;
constexpr UINT RDW_NOFRAME = 0x0800;

// Layered windows
constexpr DWORD LWA_COLORKEY = 0x00000001;
constexpr DWORD LWA_ALPHA = 0x00000002;

// Hooks
constexpr int WH_CALLWNDPROC = 4;
constexpr int WH_CALLWNDPROCRET = 12;
// The only hook code to act on. With a negative code the hook procedure should do nothing but pass
// the call to CallNextHookEx.
constexpr int HC_ACTION = 0;

// Monitors
constexpr DWORD MONITOR_DEFAULTTONULL = 0x00000000;
// The MONITOR_ values choose the answer when the point, rectangle or window lies on no monitor;
// only MONITOR_DEFAULTTONULL can then give null.
constexpr DWORD MONITOR_DEFAULTTOPRIMARY = 0x00000001;
constexpr DWORD MONITOR_DEFAULTTONEAREST = 0x00000002;
constexpr DWORD MONITORINFOF_PRIMARY = 0x00000001;
// The documented size of MONITORINFO that callers put in cbSize.
constexpr DWORD MONITORINFO_SIZE = 40;

// SystemParametersInfo
constexpr UINT SPI_GETSCREENSAVEACTIVE = 0x0010;
constexpr UINT SPI_SETSCREENSAVEACTIVE = 0x0011;
constexpr UINT SPIF_UPDATEINIFILE = 0x0001;
constexpr UINT SPIF_SENDCHANGE = 0x0002;
constexpr UINT SPI_GETWORKAREA = 0x0030;
// Font smoothing: the antialiasing of text the rich edit control draws
// into a DC (on at start).
constexpr UINT SPI_GETFONTSMOOTHING = 0x004A;
// The new setting goes in the second argument of SystemParametersInfo, while the matching get
// action writes a BOOL through the data pointer.
constexpr UINT SPI_SETFONTSMOOTHING = 0x004B;
constexpr UINT SPI_GETWHEELSCROLLLINES = 0x0068;

// GetSystemMetrics
constexpr int SM_CXSCREEN = 0;
constexpr int SM_CYSCREEN = 1;
constexpr int SM_CXVSCROLL = 2;
constexpr int SM_CYHSCROLL = 3;
constexpr int SM_CYCAPTION = 4;
constexpr int SM_CXBORDER = 5;
constexpr int SM_CYBORDER = 6;
constexpr int SM_CXDLGFRAME = 7;
constexpr int SM_CXFIXEDFRAME = 7;
constexpr int SM_CYDLGFRAME = 8;
constexpr int SM_CYFIXEDFRAME = 8;
constexpr int SM_CYVTHUMB = 9;
constexpr int SM_CXHTHUMB = 10;
constexpr int SM_CXICON = 11;
constexpr int SM_CYICON = 12;
constexpr int SM_CXCURSOR = 13;
constexpr int SM_CYCURSOR = 14;
constexpr int SM_CYMENU = 15;
constexpr int SM_CXFULLSCREEN = 16;
constexpr int SM_CYFULLSCREEN = 17;
constexpr int SM_MOUSEPRESENT = 19;
constexpr int SM_CYVSCROLL = 20;
constexpr int SM_CXHSCROLL = 21;
constexpr int SM_SWAPBUTTON = 23;
constexpr int SM_CXMIN = 28;
constexpr int SM_CYMIN = 29;
constexpr int SM_CXSIZE = 30;
constexpr int SM_CYSIZE = 31;
constexpr int SM_CXFRAME = 32;
constexpr int SM_CXSIZEFRAME = 32;
constexpr int SM_CYFRAME = 33;
constexpr int SM_CYSIZEFRAME = 33;
constexpr int SM_CXMINTRACK = 34;
constexpr int SM_CYMINTRACK = 35;
constexpr int SM_CXDOUBLECLK = 36;
constexpr int SM_CYDOUBLECLK = 37;
constexpr int SM_CXICONSPACING = 38;
constexpr int SM_CYICONSPACING = 39;
constexpr int SM_MENUDROPALIGNMENT = 40;
constexpr int SM_CMOUSEBUTTONS = 43;
constexpr int SM_CXEDGE = 45;
constexpr int SM_CYEDGE = 46;
constexpr int SM_CXSMICON = 49;
constexpr int SM_CYSMICON = 50;
constexpr int SM_CYSMCAPTION = 51;
constexpr int SM_CXSMSIZE = 52;
constexpr int SM_CYSMSIZE = 53;
constexpr int SM_CXMENUSIZE = 54;
constexpr int SM_CYMENUSIZE = 55;
constexpr int SM_CXMINIMIZED = 57;
constexpr int SM_CYMINIMIZED = 58;
constexpr int SM_CXMAXTRACK = 59;
constexpr int SM_CYMAXTRACK = 60;
constexpr int SM_CXMAXIMIZED = 61;
constexpr int SM_CYMAXIMIZED = 62;
constexpr int SM_CXDRAG = 68;
constexpr int SM_CYDRAG = 69;
constexpr int SM_CXMENUCHECK = 71;
constexpr int SM_CYMENUCHECK = 72;
constexpr int SM_MOUSEWHEELPRESENT = 75;
// The left and top of the area spanning all monitors. Both can be negative when a monitor lies
// left of or above the primary one, so 0 is no lower bound for screen points.
constexpr int SM_XVIRTUALSCREEN = 76;
constexpr int SM_YVIRTUALSCREEN = 77;
constexpr int SM_CXVIRTUALSCREEN = 78;
constexpr int SM_CYVIRTUALSCREEN = 79;
constexpr int SM_CMONITORS = 80;
constexpr int SM_SAMEDISPLAYFORMAT = 81;
constexpr int SM_CXFOCUSBORDER = 83;
constexpr int SM_CYFOCUSBORDER = 84;
constexpr int SM_REMOTESESSION = 0x1000;

// Error code of a posted-message queue that is full.
constexpr DWORD ERROR_NOT_ENOUGH_QUOTA = 1816;
// These error numbers are read with GetLastError after a failed call, and before another call can
// replace them.
constexpr DWORD ERROR_CLASS_ALREADY_EXISTS = 1410;
constexpr DWORD ERROR_CLASS_DOES_NOT_EXIST = 1411;
constexpr DWORD ERROR_CLASS_HAS_WINDOWS = 1412;
constexpr DWORD ERROR_CANNOT_FIND_WND_CLASS = 1407;
constexpr DWORD ERROR_INVALID_INDEX = 1413;
constexpr DWORD ERROR_TLW_WITH_WSCHILD = 1406;
constexpr DWORD ERROR_INVALID_HOOK_HANDLE = 1404;

// ---------------------------------------------------------------- classes

ATOM RegisterClass(const WNDCLASS* wc);
// Returns 0 on failure, otherwise an atom that can be given as a class name through MAKEINTATOM.
ATOM RegisterClassEx(const WNDCLASSEX* wc);
// Fails while windows of the class still exist, so destroy those first.
BOOL UnregisterClass(LPCTSTR className, HINSTANCE instance);
BOOL GetClassInfo(HINSTANCE instance, LPCTSTR className, LPWNDCLASS out);
BOOL GetClassInfoEx(HINSTANCE instance, LPCTSTR className, LPWNDCLASSEX out);
int GetClassName(HWND hwnd, LPTSTR buffer, int size);
ULONG_PTR GetClassLongPtr(HWND hwnd, int index);
// Changes the class that its windows share. Each window holds a procedure of its own
// (Window::proc), so a new GCLP_WNDPROC serves windows created afterwards, not those already open.
ULONG_PTR SetClassLongPtr(HWND hwnd, int index, LONG_PTR value);
// The result is a DWORD, too narrow for a pointer or handle on a 64-bit build; use GetClassLongPtr
// for those.
DWORD GetClassLong(HWND hwnd, int index);
DWORD SetClassLong(HWND hwnd, int index, LONG value);

// ---------------------------------------------------------------- windows

HWND CreateWindowEx(DWORD exStyle, LPCTSTR className, LPCTSTR windowName, DWORD style, int x, int y,
                    int width, int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param);
// Forwards to CreateWindowEx with an extended style of 0. Being a function and not a macro, it can
// also be named in a scope or have its address taken.
inline HWND CreateWindow(LPCTSTR className, LPCTSTR windowName, DWORD style, int x, int y, int width, int height,
                         HWND parent, HMENU menu, HINSTANCE instance, LPVOID param) {
  return CreateWindowEx(0, className, windowName, style, x, y, width, height, parent, menu, instance, param);
}
// The window's procedure runs during this call, for WM_DESTROY and WM_NCDESTROY, so state it
// touches must still exist.
BOOL DestroyWindow(HWND hwnd);
// True while CreateWindowEx is making the window and its WM_NCCREATE has not
// been answered yet (a creation hook binds only such windows).
BOOL JxWindowBeingMade(HWND hwnd);
BOOL IsWindow(HWND hwnd);
BOOL IsChild(HWND parent, HWND hwnd);
HWND GetDesktopWindow();
// Gives the owner for an owned popup and the parent for a child; GetAncestor with GA_PARENT gives
// the parent alone.
HWND GetParent(HWND hwnd);
HWND SetParent(HWND hwnd, HWND newParent);
HWND GetAncestor(HWND hwnd, UINT flags);
HWND GetWindow(HWND hwnd, UINT cmd);
// Another name for GetWindow, meant for GW_HWNDNEXT and GW_HWNDPREV, though nothing here stops
// another command.
inline HWND GetNextWindow(HWND hwnd, UINT cmd) { return GetWindow(hwnd, cmd); }
HWND GetTopWindow(HWND hwnd);
HWND GetLastActivePopup(HWND hwnd);
BOOL EnumWindows(WNDENUMPROC proc, LPARAM param);
BOOL EnumChildWindows(HWND parent, WNDENUMPROC proc, LPARAM param);
HWND FindWindow(LPCTSTR className, LPCTSTR windowName);
// Looks among direct children only, and ids need not be unique, so a repeated id finds just one of
// them.
HWND GetDlgItem(HWND dialog, int id);
int GetDlgCtrlID(HWND hwnd);

LONG_PTR GetWindowLongPtr(HWND hwnd, int index);
// Returns the previous value, which may itself be 0. To tell that from failure, clear the last
// error before the call and read it afterwards.
LONG_PTR SetWindowLongPtr(HWND hwnd, int index, LONG_PTR value);
LONG GetWindowLong(HWND hwnd, int index);
LONG SetWindowLong(HWND hwnd, int index, LONG value);

// The size counts the terminating zero, so a buffer of GetWindowTextLength characters is one too
// short.
int GetWindowText(HWND hwnd, LPTSTR buffer, int size);
int GetWindowTextLength(HWND hwnd);
BOOL SetWindowText(HWND hwnd, LPCTSTR text);

// Runs a procedure that SetWindowLongPtr with GWLP_WNDPROC replaced; the new procedure passes on
// what it does not handle this way, or the control loses its behaviour.
LRESULT CallWindowProc(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT DefWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

BOOL GetWindowRect(HWND hwnd, LPRECT rect);
// The left and top are 0, so right and bottom are the width and height. GetWindowRect gives screen
// coordinates instead.
BOOL GetClientRect(HWND hwnd, LPRECT rect);
BOOL ClientToScreen(HWND hwnd, LPPOINT point);
BOOL ScreenToClient(HWND hwnd, LPPOINT point);
// The count is in points: a RECT is passed as 2. A null window stands for the screen.
int MapWindowPoints(HWND from, HWND to, LPPOINT points, UINT count);
BOOL AdjustWindowRect(LPRECT rect, DWORD style, BOOL menu);
// Works outwards from the client area to the whole window, and left and top usually turn negative.
// The size for CreateWindowEx is right - left and bottom - top, not right and bottom. Scroll bars
// are not allowed for.
BOOL AdjustWindowRectEx(LPRECT rect, DWORD style, BOOL menu, DWORD exStyle);
HWND WindowFromPoint(POINT point);
HWND ChildWindowFromPoint(HWND parent, POINT point);

BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags);
BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint);
BOOL BringWindowToTop(HWND hwnd);
// Returns whether the window was visible before, not whether the call worked.
BOOL ShowWindow(HWND hwnd, int cmd);
// False when a parent is hidden, even if the window itself has WS_VISIBLE.
BOOL IsWindowVisible(HWND hwnd);
BOOL IsIconic(HWND hwnd);
BOOL IsZoomed(HWND hwnd);
BOOL GetWindowPlacement(HWND hwnd, WINDOWPLACEMENT* placement);
BOOL SetWindowPlacement(HWND hwnd, const WINDOWPLACEMENT* placement);
BOOL EnableWindow(HWND hwnd, BOOL enable);
BOOL IsWindowEnabled(HWND hwnd);
BOOL LockWindowUpdate(HWND hwnd);

HWND SetActiveWindow(HWND hwnd);
HWND GetActiveWindow();
BOOL SetForegroundWindow(HWND hwnd);
HWND GetForegroundWindow();
HWND SetFocus(HWND hwnd);
HWND GetFocus();
// From here mouse messages go to this window even when the pointer is outside it, so each capture
// needs its ReleaseCapture.
HWND SetCapture(HWND hwnd);
BOOL ReleaseCapture();
HWND GetCapture();
BOOL TrackMouseEvent(LPTRACKMOUSEEVENT track);

// Window regions are kept by the window system once set (the caller no longer
// owns the region); painting and hit-testing follow them.
int SetWindowRgn(HWND hwnd, HRGN rgn, BOOL redraw);
int GetWindowRgn(HWND hwnd, HRGN rgn);
// Painting. Every window's picture is part of its top-level window's image;
// DCs draw there, clipped to what of the window shows.
HDC BeginPaint(HWND hwnd, LPPAINTSTRUCT paint);
// Must follow each BeginPaint that succeeded; it gives up the DC taken there.
BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* paint);
HDC GetDC(HWND hwnd);
HDC GetWindowDC(HWND hwnd);
// For DCs from GetDC and GetWindowDC; one from BeginPaint goes back through EndPaint.
int ReleaseDC(HWND hwnd, HDC dc);
// A null rectangle marks the whole client area. Nothing is drawn yet: areas add up until the next
// WM_PAINT.
BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase);
BOOL InvalidateRgn(HWND hwnd, HRGN rgn, BOOL erase);
BOOL ValidateRect(HWND hwnd, const RECT* rect);
BOOL ValidateRgn(HWND hwnd, HRGN rgn);
// Sends WM_PAINT directly, ahead of whatever is queued, and does nothing when the update region is
// empty.
BOOL UpdateWindow(HWND hwnd);
BOOL RedrawWindow(HWND hwnd, const RECT* rect, HRGN rgn, UINT flags);
// Has to be asked before BeginPaint, which empties the update region.
BOOL GetUpdateRect(HWND hwnd, LPRECT rect, BOOL erase);
int GetUpdateRgn(HWND hwnd, HRGN rgn, BOOL erase);
BOOL SetLayeredWindowAttributes(HWND hwnd, COLORREF key, BYTE alpha, DWORD flags);
// A layered top-level window's position, size and whole picture at once: the
// picture is copied from `src` at `srcPoint` (window-sized), kept and shown as
// it is; the window gets no WM_PAINT for it. ULW_ALPHA takes the blend's
// constant alpha and, with AC_SRC_ALPHA, the picture's premultiplied alpha;
// ULW_COLORKEY makes `key` transparent.
constexpr DWORD ULW_COLORKEY = 0x00000001;
constexpr DWORD ULW_ALPHA = 0x00000002;
constexpr DWORD ULW_OPAQUE = 0x00000004;
// The name alone is enough for the pointer parameter below; a caller that fills one needs the full
// definition.
struct BLENDFUNCTION;
BOOL UpdateLayeredWindow(HWND hwnd, HDC dst, POINT* dstPoint, SIZE* size, HDC src, POINT* srcPoint, COLORREF key,
                         BLENDFUNCTION* blend, DWORD flags);
BOOL GetLayeredWindowAttributes(HWND hwnd, COLORREF* key, BYTE* alpha, DWORD* flags);

// ---------------------------------------------------------------- messages and queues

LRESULT SendMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
// The return value tells whether the message was answered in time; the procedure's own answer goes
// through the last pointer.
LRESULT SendMessageTimeout(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, UINT flags, UINT timeout,
                           DWORD_PTR* result);
BOOL SendNotifyMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
// Success means queued, not handled. The sender moves on at once, so a pointer in the parameters
// must not lead to a local variable.
BOOL PostMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
void PostQuitMessage(int exitCode);
// Returns 0 for WM_QUIT and may return -1 for an error, so a loop that tests for more than 0 ends
// in both cases.
BOOL GetMessage(LPMSG msg, HWND hwnd, UINT filterMin, UINT filterMax);
BOOL PeekMessage(LPMSG msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT remove);
LRESULT DispatchMessage(const MSG* msg);
// Adds a WM_CHAR or similar for a key press and leaves the message as it was, so call it before
// DispatchMessage and still dispatch the message.
BOOL TranslateMessage(const MSG* msg);
BOOL WaitMessage();
DWORD GetQueueStatus(UINT flags);
BOOL InSendMessage();
// Lets a sender on another thread go on before the procedure returns; the value the procedure
// returns later is then ignored.
BOOL ReplyMessage(LRESULT result);
DWORD GetMessagePos();
LONG GetMessageTime();
UINT RegisterWindowMessage(LPCTSTR name);

// Waits for kernel objects and for messages of the kinds in `wakeMask` (QS_*)
// that arrived since the thread last looked at its queue; WAIT_OBJECT_0 +
// count means messages.
constexpr DWORD MWMO_WAITALL = 0x0001;
constexpr DWORD MWMO_ALERTABLE = 0x0002;
// Also returns for messages that were seen but left in the queue. Without it a wait can sleep
// although a message is still there.
constexpr DWORD MWMO_INPUTAVAILABLE = 0x0004;
DWORD MsgWaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD milliseconds,
                                DWORD wakeMask);
DWORD MsgWaitForMultipleObjectsEx(DWORD count, const HANDLE* handles, DWORD milliseconds, DWORD wakeMask,
                                  DWORD flags);

// With a null window the given id is not used: the call returns a new one, and that one must go to
// KillTimer. With a window, setting the same id again replaces the timer.
UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapse, TIMERPROC proc);
BOOL KillTimer(HWND hwnd, UINT_PTR id);
UINT GetDoubleClickTime();
// The bounds of a timer's interval, in milliseconds.
constexpr UINT USER_TIMER_MINIMUM = 10;
constexpr UINT USER_TIMER_MAXIMUM = 0x7FFFFFFF;

HHOOK SetWindowsHookEx(int idHook, HOOKPROC proc, HINSTANCE instance, DWORD threadId);
BOOL UnhookWindowsHookEx(HHOOK hook);
LRESULT CallNextHookEx(HHOOK hook, int code, WPARAM wParam, LPARAM lParam);

// ---------------------------------------------------------------- keyboard and mouse state

SHORT GetKeyState(int vk);
// The state of the key now, while GetKeyState follows the messages the thread has taken so far. In
// both a negative result means the key is down.
SHORT GetAsyncKeyState(int vk);
// Fills 256 bytes, one for each virtual key, so the buffer must be that large.
BOOL GetKeyboardState(BYTE* state);
BOOL GetCursorPos(LPPOINT point);
BOOL SetCursorPos(int x, int y);
HCURSOR SetCursor(HCURSOR cursor);
HCURSOR GetCursor();

// The standard scroll bars of a window (WS_HSCROLL / WS_VSCROLL), drawn in its
// frame. A range that leaves nothing to scroll hides the bar (the style goes),
// unless SIF_DISABLENOSCROLL, which shows it disabled; a range with something to
// scroll shows it again. A press on the bar sends WM_HSCROLL / WM_VSCROLL with
// the SB_ code of the part, then SB_ENDSCROLL; dragging the thumb sends
// SB_THUMBTRACK while moving and SB_THUMBPOSITION at the release.
int SetScrollInfo(HWND hwnd, int bar, LPCSCROLLINFO info, BOOL redraw);
// The caller sets cbSize and fMask first; only the members chosen by the mask are filled.
BOOL GetScrollInfo(HWND hwnd, int bar, LPSCROLLINFO info);
int SetScrollPos(HWND hwnd, int bar, int pos, BOOL redraw);
int GetScrollPos(HWND hwnd, int bar);
BOOL SetScrollRange(HWND hwnd, int bar, int minPos, int maxPos, BOOL redraw);
BOOL GetScrollRange(HWND hwnd, int bar, int* minPos, int* maxPos);
BOOL ShowScrollBar(HWND hwnd, int bar, BOOL show);
BOOL EnableScrollBar(HWND hwnd, UINT bars, UINT arrows);

// System cursors (LoadCursor with no instance). The Qt presenter shows them as
// Qt's own shapes.
#ifndef MAKEINTRESOURCE
#define MAKEINTRESOURCE(i) (reinterpret_cast<LPCTSTR>(static_cast<ULONG_PTR>(static_cast<WORD>(i))))
#endif
// The IDC_ values are numbers dressed as name pointers, 0x7F00 for this one. They are meant for
// LoadCursor and cannot be read as strings.
#define IDC_ARROW MAKEINTRESOURCE(32512)
#define IDC_IBEAM MAKEINTRESOURCE(32513)
#define IDC_WAIT MAKEINTRESOURCE(32514)
#define IDC_CROSS MAKEINTRESOURCE(32515)
#define IDC_UPARROW MAKEINTRESOURCE(32516)
#define IDC_SIZE MAKEINTRESOURCE(32640)
#define IDC_ICON MAKEINTRESOURCE(32641)
#define IDC_SIZENWSE MAKEINTRESOURCE(32642)
#define IDC_SIZENESW MAKEINTRESOURCE(32643)
#define IDC_SIZEWE MAKEINTRESOURCE(32644)
#define IDC_SIZENS MAKEINTRESOURCE(32645)
#define IDC_SIZEALL MAKEINTRESOURCE(32646)
#define IDC_NO MAKEINTRESOURCE(32648)
#define IDC_HAND MAKEINTRESOURCE(32649)
#define IDC_APPSTARTING MAKEINTRESOURCE(32650)
#define IDC_HELP MAKEINTRESOURCE(32651)
// A system cursor's handle (the same on every call); any other cursor n is
// the program's picture "cursors/<n>.png" (a named one "cursors/<name>.png")
// with its hot spot in the picture's text "HotSpot" ("x,y"), shared and never
// destroyed; null with ERROR_RESOURCE_NAME_NOT_FOUND when there is none.
HCURSOR LoadCursor(HINSTANCE instance, LPCTSTR name);
// Destroying a system cursor does nothing.
BOOL DestroyCursor(HCURSOR cursor);
// The display count: the cursor shows while it is 0 or more.
int ShowCursor(BOOL show);

// The program's icons: icon resource n is the picture "icons/<n>.png" (a
// named one "icons/<name>.png") of the program folder. The handle is the same
// on every call; null with ERROR_RESOURCE_NAME_NOT_FOUND when there is no
// such picture. A window shows its WM_SETICON icon where the desktop shows
// window icons. Loaded icons are shared: they are never destroyed.
HICON LoadIcon(HINSTANCE instance, LPCTSTR name);
// IMAGE_ICON only: a new icon of the program's icon picture at cx × cy
// (0 keeps the picture's side), which the caller destroys; null for other
// kinds or a missing picture.
HANDLE LoadImage(HINSTANCE instance, LPCTSTR name, UINT type, int cx, int cy, UINT flags);

// ---------------------------------------------------------------- screens and metrics

int GetSystemMetrics(int index);
BOOL SystemParametersInfo(UINT action, UINT param, LPVOID data, UINT winIni);
HMONITOR MonitorFromPoint(POINT point, DWORD flags);
HMONITOR MonitorFromRect(LPCRECT rect, DWORD flags);
HMONITOR MonitorFromWindow(HWND hwnd, DWORD flags);
// Needs cbSize set beforehand. rcWork is the part of the monitor left over by bars of the desktop;
// use it to place windows.
BOOL GetMonitorInfo(HMONITOR monitor, LPMONITORINFO info);
// Every display (primary first) with its rectangle, clipped to `clip` when
// given (displays outside it are left out); the procedure answers FALSE to
// stop. The DC argument is not used.
typedef BOOL (*MONITORENUMPROC)(HMONITOR monitor, HDC dc, LPRECT rect, LPARAM data);
BOOL EnumDisplayMonitors(HDC dc, LPCRECT clip, MONITORENUMPROC proc, LPARAM data);

// ---------------------------------------------------------------- message boxes

constexpr UINT MB_OK = 0x00000000;
constexpr UINT MB_OKCANCEL = 0x00000001;
constexpr UINT MB_ABORTRETRYIGNORE = 0x00000002;
constexpr UINT MB_YESNOCANCEL = 0x00000003;
constexpr UINT MB_YESNO = 0x00000004;
constexpr UINT MB_RETRYCANCEL = 0x00000005;
constexpr UINT MB_CANCELTRYCONTINUE = 0x00000006;
// The button sets are numbers, not bits: MB_YESNOCANCEL 3 would match a bit test for MB_OKCANCEL
// 1. Compare type & MB_TYPEMASK with the wanted set.
constexpr UINT MB_TYPEMASK = 0x0000000F;
constexpr UINT MB_ICONHAND = 0x00000010;
constexpr UINT MB_ICONERROR = MB_ICONHAND;
constexpr UINT MB_ICONSTOP = MB_ICONHAND;
constexpr UINT MB_ICONQUESTION = 0x00000020;
constexpr UINT MB_ICONEXCLAMATION = 0x00000030;
constexpr UINT MB_ICONWARNING = MB_ICONEXCLAMATION;
constexpr UINT MB_ICONASTERISK = 0x00000040;
constexpr UINT MB_ICONINFORMATION = MB_ICONASTERISK;
// The icon is a number within this field too: MB_ICONEXCLAMATION 0x30 holds the bits of both
// MB_ICONHAND and MB_ICONQUESTION.
constexpr UINT MB_ICONMASK = 0x000000F0;
constexpr UINT MB_DEFBUTTON1 = 0x00000000;
constexpr UINT MB_DEFBUTTON2 = 0x00000100;
constexpr UINT MB_DEFBUTTON3 = 0x00000200;
constexpr UINT MB_DEFBUTTON4 = 0x00000300;
// Shifted down by 8 the field is the button's index from 0: (MB_DEFBUTTON3 & MB_DEFMASK) >> 8 is
// 2, the third button.
constexpr UINT MB_DEFMASK = 0x00000F00;
constexpr UINT MB_APPLMODAL = 0x00000000;
constexpr UINT MB_SYSTEMMODAL = 0x00001000;
constexpr UINT MB_TASKMODAL = 0x00002000;
constexpr UINT MB_SETFOREGROUND = 0x00010000;
constexpr UINT MB_TOPMOST = 0x00040000;

constexpr int IDOK = 1;
// The ID values are both what MessageBox returns and the usual ids of dialog buttons, where Escape
// counts as IDCANCEL.
constexpr int IDCANCEL = 2;
constexpr int IDABORT = 3;
constexpr int IDRETRY = 4;
constexpr int IDIGNORE = 5;
constexpr int IDYES = 6;
constexpr int IDNO = 7;
constexpr int IDCLOSE = 8;
constexpr int IDHELP = 9;
constexpr int IDTRYAGAIN = 10;
constexpr int IDCONTINUE = 11;

// Blocks until it is answered, but messages are still dispatched meanwhile, so the caller's
// windows can be called again before it returns.
int MessageBox(HWND owner, LPCTSTR text, LPCTSTR caption, UINT type);
BOOL MessageBeep(UINT type);
