// Internal state of the window system, shared by its source files only.
// One process-wide lock guards the window table, the class table and every
// window's fields; it is never held while a window procedure runs, so a
// procedure may send to another thread that in turn calls back into the table.
#pragma once

#include "platform/ui/User.h"
#include "platform/win/Waitable.h"

#include <QImage>
#include <QRegion>

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

namespace jxui {

struct WndClass {
  ATOM atom = 0;
  std::string name;
  UINT style = 0;
  WNDPROC proc = nullptr;
  int clsExtra = 0;
  int wndExtra = 0;
  HINSTANCE instance = nullptr;
  HICON icon = nullptr;
  HICON iconSmall = nullptr;
  HCURSOR cursor = nullptr;
  HBRUSH background = nullptr;
  LPCTSTR menuName = nullptr;
  std::vector<BYTE> extra;
  int windowCount = 0;
  bool system = false;  // a control class of the window system; a program's class of the same name wins
};

struct ThreadQueue;

// One standard scroll bar of a window.
struct ScrollBarState {
  int min = 0;
  int max = 100;
  UINT page = 0;
  int pos = 0;
  int trackPos = 0;
  UINT disabledArrows = 0;  // ESB_DISABLE_*
  bool disabledNoScroll = false;  // shown disabled because nothing can scroll
};

struct Window {
  HWND hwnd = nullptr;
  std::shared_ptr<WndClass> cls;
  std::shared_ptr<ThreadQueue> queue;
  HWND parent = nullptr;          // the desktop for top-level windows
  HWND owner = nullptr;
  std::vector<HWND> children;     // z-order, topmost first
  DWORD style = 0;
  DWORD exStyle = 0;
  UINT_PTR id = 0;
  HINSTANCE instance = nullptr;
  LONG_PTR userData = 0;
  WNDPROC proc = nullptr;
  std::vector<BYTE> extra;
  std::string text;
  RECT rect{};                    // in the parent's client coordinates (screen for top-level)
  RECT client{};                  // in window coordinates
  RECT normalRect{};              // where a minimised or maximised window returns
  HMENU menuBar = nullptr;        // top-level windows: SetMenu's menu
  HICON iconBig = nullptr;
  HICON iconSmall = nullptr;
  // Painting
  QRegion update;                 // in window coordinates
  bool erasePending = false;
  bool ncPending = false;
  bool internalPaint = false;
  bool hasRgn = false;
  QRegion rgn;                    // in window coordinates
  HRGN rgnHandle = nullptr;
  COLORREF layeredKey = 0;
  BYTE layeredAlpha = 255;
  DWORD layeredFlags = 0;
  bool perPixelAlpha = false;
  ScrollBarState scroll[2];       // SB_HORZ, SB_VERT     // UpdateLayeredWindow with AC_SRC_ALPHA: the surface carries alpha
  QImage surface;                 // top-level windows: the whole window's picture
  HDC ownDC = nullptr;            // CS_OWNDC / CS_CLASSDC: the window's private DC
  const QImage* ownDCSurface = nullptr;
  bool ncActive = false;          // the frame shows the active look
  // Life
  bool created = false;
  bool messageOnly = false;
  bool destroying = false;
  bool trackLeave = false;
  bool trackHover = false;
  DWORD hoverTime = 0;
  bool childTips = false;  // its children show tips (JxEnableChildTips)
};

struct SentMessage {
  HWND hwnd = nullptr;
  UINT msg = 0;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
  LRESULT result = 0;
  bool done = false;              // guarded by the sender's queue lock
  bool replied = false;
  std::shared_ptr<ThreadQueue> sender;  // null for notifications
};

struct Timer {
  HWND hwnd = nullptr;
  UINT_PTR id = 0;
  UINT interval = 0;
  TIMERPROC proc = nullptr;
  uint64_t due = 0;
  bool hover = false;             // the pointer-rest timer of TrackMouseEvent, not a caller's
};

struct Hook {
  HHOOK handle = nullptr;
  int kind = 0;
  HOOKPROC proc = nullptr;
};

struct ThreadQueue {
  std::mutex m;
  std::condition_variable cv;
  std::deque<MSG> posted;
  std::deque<MSG> input;          // mouse and keys, taken after posted messages
  std::deque<std::shared_ptr<SentMessage>> incoming;
  std::vector<Timer> timers;
  std::vector<Hook> hooks;
  std::vector<std::shared_ptr<SentMessage>> receiving;  // being handled, innermost last
  bool quit = false;
  int quitCode = 0;
  bool alive = true;
  bool waiting = false;
  uint64_t wakeCount = 0;
  uint64_t lastRetrieve = 0;
  std::thread::id thread;
  BYTE keys[256] = {};
  DWORD lastTime = 0;
  POINT lastPos{};
  // Messages that arrived since the thread last looked (for message waits).
  uint64_t postSerial = 0;
  uint64_t seenSerial = 0;
  std::weak_ptr<Waitable> messageWait;
};

struct State {
  std::recursive_mutex mu;
  std::unordered_map<uintptr_t, std::shared_ptr<Window>> windows;
  uintptr_t nextHandle = 0x10010;
  std::vector<std::shared_ptr<WndClass>> classes;
  ATOM nextAtom = 0xC000;
  HWND desktop = nullptr;
  HWND active = nullptr;
  HWND focus = nullptr;
  HWND capture = nullptr;
  HWND lockedUpdate = nullptr;
  HCURSOR cursor = nullptr;
  POINT cursorPos{};
  BYTE asyncKeys[256] = {};
  std::unordered_map<std::string, UINT> registered;
  UINT nextRegistered = 0xC000;
  uintptr_t nextHook = 0x20;
  UINT_PTR nextThreadTimer = 0x7FF0;
};

State& S();
using Lock = std::unique_lock<std::recursive_mutex>;
inline Lock LockState() { return Lock(S().mu); }

// Lookups (lock held by the caller).
Window* Find(HWND hwnd);
std::shared_ptr<Window> FindShared(HWND hwnd);
inline bool IsDesktop(HWND hwnd) { return hwnd && hwnd == S().desktop; }
bool IsTopLevel(const Window* w);
Window* TopLevelOf(Window* w);
bool IsVisibleChain(const Window* w);  // visible itself and all its ancestors
POINT WindowOriginOnScreen(const Window* w);
POINT WindowOriginInTop(const Window* w);  // offset in its top-level's surface
std::string Lower(const std::string& s);
std::shared_ptr<WndClass> FindClass(LPCTSTR name);
RECT NcInsets(DWORD style, DWORD exStyle, bool menu, bool scrollBars);
// The boxes in a caption band whose top edge and sides are those of `rect`
// (the window inside its frame): where each is drawn, if the style has it.
// The frame draws them there; a point in the band answers for the box whose
// place or the gap to the right of it holds it.
struct CaptionBoxes {
  bool hasClose = false;
  bool hasSizeBoxes = false;  // the maximise and the minimise box
  RECT close{};
  RECT maximise{};
  RECT minimise{};
};
CaptionBoxes CaptionBoxRects(const RECT& rect, DWORD style, DWORD exStyle);

// Queues
std::shared_ptr<ThreadQueue> CurrentQueue();
void WakeQueue(ThreadQueue& q);
void NotifyQueueWaiters(ThreadQueue& q);
uint64_t NowMs();
bool PostToQueue(ThreadQueue& q, const MSG& msg, bool input = false);
LRESULT Deliver(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);  // on this thread, with hooks
void ProcessIncomingSent(ThreadQueue& q);
void RemoveWindowTimers(HWND hwnd);
void RemoveWindowMessages(HWND hwnd);
void UpdateKeyStateFromMessage(ThreadQueue& q, const MSG& msg);

// Windows
void ActivateWindow(HWND hwnd, WORD how);  // WA_ACTIVE, WA_CLICKACTIVE
// SetFocus; without `activate` the top-level window is not activated (a
// dialog's first focus, given before the dialog shows).
HWND MoveFocus(HWND hwnd, bool activate);
void ActivateOtherThan(HWND leaving);
// Another program took the activation: the active window and the focus are told, nothing stays active.
void DeactivateApplication();
HWND HitTestWindow(POINT screen, LRESULT* hit);
// The tips follow the pointer: a move (target null: over no window of the
// program) or a press, before either is delivered.
void TipsSeeMouse(HWND target, POINT screen, UINT msg);
void InvalidateInternal(HWND hwnd, const QRegion* windowArea, UINT flags);
void UpdateNow(HWND hwnd, UINT flags);
void NotifyPresenter(HWND top, int what);
void SurfaceChanged(HWND top);
QRegion VisibleRegionInTop(Window* w, bool clientOnly);
// update: the region of WM_NCPAINT (screen coordinates; 0 or 1 the whole frame).
void PaintFrame(HWND hwnd, HRGN update = nullptr);
// Drawing-layer bridge: a DC on a window's part of its top-level picture.
HDC AcquireWindowDC(HWND hwnd, bool clientOnly, const QRegion* clipInWindow);
void ReleaseWindowDC(HWND hwnd, HDC dc);
bool RegionFromHandle(HRGN rgn, QRegion& out);
bool SetRegionInto(HRGN rgn, const QRegion& shape);
// Where a window draws: its top-level image, its origin there and its clip
// (image coordinates); false for a window without a top-level.
bool WindowDrawingArea(HWND hwnd, bool clientOnly, const QRegion* clipInWindow, QImage** surface, POINT* origin,
                       QRegion* clip);
HRGN HandleFromRegion(const QRegion& shape);
void DeleteRegionHandle(HRGN rgn);
void ReleaseOwnDC(Window* w);
HBRUSH BrushForSysColor(int index);
// WM_CTLCOLOR* by default: the DC's colours set, the system colour's brush returned.
HBRUSH DefCtlColor(HDC dc, int colorIndex);
void FillWithBrush(HDC dc, const RECT& r, HBRUSH brush);
LRESULT DefTextMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
POINT ClientOriginOnScreen(const Window* w);
void SetPendingChar(int vk, uint32_t ch);
void ArmHover(HWND hwnd, DWORD ms);
// Where ShowWindow puts a minimised child window (its parent's coordinates).
RECT MinimizedChildRect(HWND hwnd);
void CancelHover(HWND hwnd);

// Presenter notifications
enum PresenterEvent { kPresShow = 1, kPresHide, kPresGeometry, kPresText, kPresImage, kPresDestroy, kPresLayered,
                      kPresActivate, kPresCapture, kPresCursor, kPresIcon };
// Draws a window's standard scroll bars into its frame (dc in window coordinates).
void DrawScrollBars(HWND hwnd, HDC dc, const RECT& client, DWORD style, DWORD ex);
// A press on a standard scroll bar (hit HTHSCROLL or HTVSCROLL) at a screen point.
void TrackScrollBar(HWND hwnd, LRESULT hit, POINT screen);
// The system cursor id (32512 …) of a cursor handle, 0 for another cursor.
int SystemCursorId(HCURSOR cursor);
// The display count of ShowCursor.
int CursorDisplayCount();
// Where a top-level window of this size and place goes so that it lies on
// the work area of its monitor (its top-left corner first when it is larger).
POINT OnWorkArea(POINT at, SIZE size);
// The place that centres a window of this size over `owner`'s top-level
// window when that is visible, else on the work area; on the work area.
POINT CentredOver(HWND owner, SIZE size);
// The picture of an icon LoadIcon made; a null image for any other handle.
QImage IconImage(HICON icon);

}  // namespace jxui
