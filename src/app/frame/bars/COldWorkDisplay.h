// The work display: the text area of a bar where the main frame shows its
// status line text and draws the line of a running progress. The object is
// also a window (the bar); the plain display gets and releases that window's
// device context and draws nothing.
#pragma once

#include "app/progress/StatusLine.h"
#include "platform/gdi/Gdi.h"
#include "platform/win/WinTypes.h"

class COldWorkDisplay : public IWorkDisplay {
 public:
  COldWorkDisplay();
  ~COldWorkDisplay() override;

  HDC GetDisplayDC() override;
  void ReleaseDisplayDC(HDC dc) override;
  // Shows the text; with the frame flag (a progress is running) the display
  // is outlined.
  void SetText(const char* text, BOOL frame) override;
  virtual void DrawBackground(HDC dc, BOOL frame);
  virtual void DrawText(BOOL frame);

  // The status line's view of the display: its ground without the frame.
  void DrawBackground(HDC dc) override { DrawBackground(dc, FALSE); }
  RECT GetDisplayRect() override { return m_rcDisplay; }

  // In the bar's client coordinates; empty until the bar is laid out.
  RECT m_rcDisplay{};
};

// The work displays draw their text on the display's bottom; lifted by this
// many pixels the line of the font (face, height as a font's height) stands
// in the middle of the display, its descenders clear of the bottom edge.
int WorkDisplayTextLift(HDC dc, const RECT& display, const char* face, int height);
