// Hooks for tests: a clock to step timers without sleeping, screens, message
// pumping, input as a person gives it, scripted answers for message boxes and
// file dialogs, and the pixels of any window.
#pragma once

#include "platform/gdi/Gdi.h"
#include "platform/ui/Input.h"
#include "platform/ui/User.h"

#include <QImage>

#include <cstdint>
#include <string>
#include <vector>

// Time as the window system sees it (timers, message times, double clicks).
void JxUseManualClock(bool manual);
void JxAdvanceClock(uint32_t ms);
uint64_t JxClockNow();

// The monitors (the first is primary); empty work areas mean the whole screen.
void JxSetScreens(const std::vector<RECT>& monitors, const std::vector<RECT>& workAreas = {});

// Takes and dispatches (with TranslateMessage) every message of the calling
// thread that is ready now, WM_PAINT and due timers included; returns how many.
int JxPumpMessages(int limit = 100000);

// Input helpers: each one pumps the calling thread's messages after every step,
// so a handler's reaction (capture, focus) is in place before the next step.
void JxMoveMouse(POINT screen);
void JxClickAt(POINT screen, int button = VK_LBUTTON);
void JxClickClient(HWND hwnd, POINT client, int button = VK_LBUTTON);
void JxPressKey(int vk);
// A key pressed while a modifier (VK_CONTROL, VK_SHIFT, VK_MENU) is held down.
void JxPressChord(int modifier, int vk);
void JxTypeText(const std::string& utf8);

// The picture of a window as composited into its top-level window (whole
// window or client area), after pending painting.
QImage JxReadWindowPixels(HWND hwnd, bool clientOnly = false);
// What the presenter shows for a top-level window (Qt presenter: read back from
// the Qt window); a null image with the null presenter.
QImage JxPresentedPixels(HWND top);
// The Qt window showing a top-level window (Qt presenter only), to hand it
// Qt's own events in tests.
class QWindow;
QWindow* JxPresenterWindow(HWND top);

struct JxMessageBoxShown {
  std::string text;
  std::string caption;
  UINT type = 0;
  int answer = 0;
};
// Answers for the next message boxes, taken in order; with none left, a box
// shows its window when a display presenter serves the thread, else answers
// with its default button.
// With `always`, boxes without a scripted answer show their window on any
// presenter (tests drive it with input).
void JxUseMessageBoxWindows(bool always);
void JxScriptMessageBoxAnswers(const std::vector<int>& answers);
std::vector<JxMessageBoxShown> JxMessageBoxLog();
void JxClearMessageBoxLog();

struct JxFileDialogAnswer {
  bool ok = true;
  std::vector<std::string> paths;  // one path, or several for a multiple selection
  DWORD filterIndex = 0;           // 0 keeps the caller's
};
struct JxFileDialogShown {
  bool save = false;
  std::string title;
  std::string initialDir;
  std::string file;
  DWORD flags = 0;
  HWND owner = nullptr;
};
void JxScriptFileDialogAnswers(const std::vector<JxFileDialogAnswer>& answers);
// With `always`, file dialogs without a scripted answer show their window on
// any presenter (tests drive it with input); otherwise only where a display
// presenter serves the thread, and elsewhere they count as cancelled.
void JxUseFileDialogWindows(bool always);
// The colour dialog likewise shows its window where no display serves the thread.
void JxUseColorDialogWindows(bool always);
std::vector<JxFileDialogShown> JxFileDialogLog();
void JxClearFileDialogLog();

// The font dialog: answers for the next dialogs, taken in order (the font,
// its size in tenths of a point, the colour), and what each dialog was given.
// With none left it shows its window where a display serves the thread (or
// always, when asked) and elsewhere counts as cancelled.
struct JxFontDialogAnswer {
  bool ok = true;
  LOGFONT font{};
  int pointSize = 0;
  COLORREF colour = 0;
};
struct JxFontDialogShown {
  LOGFONT font{};  // the font the caller put in (zero without CF_INITTOLOGFONTSTRUCT)
  DWORD flags = 0;
  COLORREF colour = 0;
  HWND owner = nullptr;
};
void JxScriptFontDialogAnswers(const std::vector<JxFontDialogAnswer>& answers);
void JxUseFontDialogWindows(bool always);
std::vector<JxFontDialogShown> JxFontDialogLog();
void JxClearFontDialogLog();

// Destroys every window of the calling thread and empties its queue (posted
// and input messages, timers, the quit flag): a clean slate between tests.
void JxDestroyThreadWindows();
