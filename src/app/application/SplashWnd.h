// The splash window that the start-up monitor shows while the program
// starts: the splash picture with the current step's text over its foot.
#pragma once

#include "core/log/ProcessMonitor.h"
#include "platform/mfc/Wnd.h"

#include <memory>
#include <string>

class CDIB;

class CSplashWnd : public CWnd {
 public:
  CSplashWnd();
  ~CSplashWnd() override;

  // Reads "Bitmaps/SplashScreen.bmp" of the program folder and shows the
  // window, centred on the desktop; false (and no window) without the picture.
  BOOL Create();
  // Shows the text at once (at most 255 characters); null does nothing.
  void SetText(const char* text);

  // Closes itself for good once the main window of its thread is disabled
  // (a dialog or message box runs over it), so that it never hides one.
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  CDIB* m_pPicture = nullptr;
  char m_szText[256] = {};
  std::string m_strFontFace;  // empty: the system's default face
  int m_nLeftMargin = 4;
  int m_nBottomMargin = 12;
  int m_nTextHeight = 16;
  RECT m_rcText{-1, -1, -1, -1};
  COLORREF m_crBackground = 0xFFFFFF;
  BOOL m_bActive = FALSE;

 private:
  void DrawText(HDC dc);
  void Paint();
};

// The monitor's window factory: the splash window, or null when the picture
// cannot be read.
std::unique_ptr<ProcessMonitorWindow> CreateSplashMonitorWindow();
