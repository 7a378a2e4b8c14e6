// The main frame's status line: one line of text in the work display of the
// bottom tool bar, with a growing progress line drawn across it (inverting
// what it covers, or in the display's own colours) and, for timed progress, the remaining time. Long
// operations reach it through the progress functions of the core utilities
// (core/samples/Progress.h), whose display services it fills.
#pragma once

#include "core/samples/Progress.h"
#include "platform/gdi/Gdi.h"
#include "platform/win/WinTypes.h"

#include <functional>

// The main frame's private messages: a status text (lParam points at it)
// and a progress position (wParam).
constexpr UINT kStatusTextMessage = 1144;
constexpr UINT kProgressPositionMessage = 1027;

// Progress display modes of BeginProgress.
constexpr int kProgressTimed = 1;
constexpr int kProgressCounted = 2;

// The text captured at the first update of a timed progress, and the last
// column the progress line inverted.
extern char ProgressBaseText[1024];
extern int ProgressLastX;

// The display the status line draws into.
class IWorkDisplay {
 public:
  virtual ~IWorkDisplay() = default;
  virtual HDC GetDisplayDC() = 0;
  virtual void ReleaseDisplayDC(HDC dc) = 0;
  // Its background in the normal state.
  virtual void DrawBackground(HDC dc) = 0;
  // Shows the text (redrawn now when asked); ProgressLastX goes back to the
  // display's left edge.
  virtual void SetText(const char* text, BOOL redraw) = 0;
  virtual RECT GetDisplayRect() = 0;
  // The progress line reached column `to` (ProgressLastX still names the one
  // before); `from` to `to` are the columns that changed. Here they are
  // inverted, so that a column drawn twice is the display's own again.
  virtual void DrawProgressColumns(HDC dc, int from, int to);
};

class CStatusLine {
 public:
  CStatusLine();

  void SetWorkDisplay(IWorkDisplay* display) { m_pDisplay = display; }
  // The video recorder's status line, mirrored while the recorder window is
  // the active graphics window.
  void SetRecorderStatus(std::function<void(const char*)> setText) { m_RecorderStatus = std::move(setText); }
  // Milliseconds of the clock (timeGetTime); tests put in their own.
  void SetClock(DWORD (*now)()) { m_pfnNow = now; }

  // Nothing when the text equals the shown one; null is the empty text.
  void SetStatusText(const char* text);
  void ResetStatusDisplay();
  void BeginProgress(const char* text, int current, int total, int mode);
  // The progress ended: the line is redrawn, and the progress's own text
  // ("Preloading...", a remaining time) goes with it; a text set since stays.
  void EndProgress();
  // A negative position advances by its amount; capped at the range end.
  void UpdateProgress(int position);
  // The line for a caller's own progress record up to a cursor's position
  // (forward position for a positive range, backward one otherwise).
  void DrawProgressLine(const ProgressState* progress, int forwardPosition, int backwardPosition);
  void SetWorkDisplayText(const char* text, BOOL redraw);
  // Messages 1144 and 1027; false for others.
  bool HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);

  const char* GetStatusText() const { return m_szStatusText; }

  char m_szStatusText[1024] = {};
  DWORD m_dwProgressStart = 0;
  int m_nProgressLastPercent = 0;

 private:
  void InvertColumns(int x);

  IWorkDisplay* m_pDisplay = nullptr;
  // The line shows the text of the running progress.
  bool m_bShowsProgressText = false;
  std::function<void(const char*)> m_RecorderStatus;
  DWORD (*m_pfnNow)() = nullptr;
};

// The status line of the main frame (installed at start-up); nothing without.
CStatusLine* SetMainFrameStatusLine(CStatusLine* line);
void SetMainFrameStatusText(const char* text);
// Fills the core's progress display services with the status line's
// operations (null: none); returns the services before.
ProgressDisplayServices InstallStatusLineProgress(CStatusLine* line);

// The remaining time as the status line shows it: "%dh %dmin %dsec",
// "%dmin %dsec" or "%dsec".
void FormatRemainingTime(long seconds, char* text, size_t size);
