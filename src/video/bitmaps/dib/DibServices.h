// What the bitmap library asks of the application shell: the main frame
// window (whose DC the glyph bitmaps are rendered through), the face name of
// the program's display font and the skin picture of the big drag cursor.
// The shell fills the set at start-up; tests fill it with their own window.
#pragma once

#include "core/system/ServiceSlot.h"
#include "platform/win/WinTypes.h"

class CDIB;

struct DibServices {
  HWND (*mainFrameWindow)() = nullptr;
  const char* (*displayFontName)() = nullptr;
  const CDIB* (*bigCursorSkin)() = nullptr;
};

const DibServices& GetDibServices();
// Installs the set; returns the one before (tests put it back).
DibServices SetDibServices(const DibServices& services);
// Installers change the set in one step: DibServiceSlot().Update(…).
ServiceSlot<DibServices>& DibServiceSlot();

// Null before the main frame exists.
inline HWND GetMainFrameHwnd() {
  const DibServices& s = GetDibServices();
  return s.mainFrameWindow ? s.mainFrameWindow() : nullptr;
}
// The display font's face name; "Arial" until the shell names one.
inline const char* GetDisplayFontName() {
  const DibServices& s = GetDibServices();
  const char* name = s.displayFontName ? s.displayFontName() : nullptr;
  return name && *name ? name : "Arial";
}
// Null while no skin is loaded.
inline const CDIB* GetBigCursorSkin() {
  const DibServices& s = GetDibServices();
  return s.bigCursorSkin ? s.bigCursorSkin() : nullptr;
}
