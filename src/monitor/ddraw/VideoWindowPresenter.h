// Putting a mode's picture into its window. A mode keeps the picture it was
// last given; the picture reaches the window at once when the painting
// thread is the window's own thread, otherwise the window is invalidated and
// its WM_PAINT presents it. So frames painted from the display thread or the
// engine's workers never draw into a window from a foreign thread.
#pragma once

#include "platform/gdi/Gdi.h"
#include "platform/win/WinTypes.h"

class CVideoWindowPresenter {
 public:
  CVideoWindowPresenter() = default;
  virtual ~CVideoWindowPresenter();
  CVideoWindowPresenter(const CVideoWindowPresenter&) = delete;
  CVideoWindowPresenter& operator=(const CVideoWindowPresenter&) = delete;

  // Joins the window's presenters (the calling thread is taken as the
  // window's thread); null leaves it.
  void AttachWindow(HWND window);
  HWND GetWindow() const { return m_hWnd; }
  // Draws the kept picture into the window's DC (window thread only).
  virtual void Present(HDC dc) = 0;
  // The window painted its area anew (what a presenter keyed to the
  // window's pixels has to paint again).
  virtual void WindowRepainted() {}
  // The part of the window (client coordinates) that the next Present covers
  // with its picture, every pixel opaque; false when it would not cover any
  // for certain (no picture kept, or one it may fail to draw).
  virtual bool CoveredArea(RECT*) { return false; }
  // After a new picture: now on the window's thread, else through WM_PAINT.
  void PresentOrInvalidate(const RECT* area);
  bool OnWindowThread() const;

 protected:
  HWND m_hWnd = nullptr;
  DWORD m_nWindowThread = 0;
};

// What the window's WM_PAINT calls after painting its ground: every
// presenter of the window draws its picture; false when the window has none.
bool PresentVideoWindow(HWND window, HDC dc);
// The area one presenter of the window will cover in its next Present (its
// window's WM_PAINT then leaves the ground there unpainted); false when none
// covers any.
bool VideoWindowCoveredArea(HWND window, RECT* area);
bool HasVideoWindowPresenter(HWND window);
