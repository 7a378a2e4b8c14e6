// What the older skinned controls ask of the application shell: the path of a
// layered configuration file (the default skin's "surface.ini" is selector
// 0x10009), the program font that the skin font table starts from, and the
// main screen's layout flags and panels that skin dialogs stay above. The
// shell fills the set at start-up; tests fill it with their own files.
#pragma once

#include "core/system/ServiceSlot.h"
#include <string>

#include "platform/gdi/Gdi.h"
#include "platform/win/WinTypes.h"

// Selector of the default skin's layout file.
constexpr DWORD kSkinLayoutConfigSelector = 0x10009;

struct LegacySkinServices {
  // The file of a configuration selector; empty text when there is none.
  std::string (*defaultConfigFilePath)(DWORD selector) = nullptr;
  // The program font record.
  void (*programLogFont)(LOGFONT* font) = nullptr;
  // The flags word of the current main-screen layout (0 without layouts).
  DWORD (*currentLayoutFlags)() = nullptr;
  // The main video monitor's window and the explorer's layout window, which
  // a skin dialog keeps behind itself; null when they do not exist.
  HWND (*videoMonitorWindow)() = nullptr;
  HWND (*explorerLayoutWindow)() = nullptr;
};

const LegacySkinServices& GetLegacySkinServices();
// Installs the set; returns the one before (tests put it back).
LegacySkinServices SetLegacySkinServices(const LegacySkinServices& services);
// Installers change the set in one step: LegacySkinServiceSlot().Update(…).
ServiceSlot<LegacySkinServices>& LegacySkinServiceSlot();

// The file of the selector; without a provider the layout file is
// "Bitmaps/Default/surface.ini" of the program folder and other selectors
// have none.
std::string GetDefaultConfigFilePath(DWORD selector);
// The program font; without a provider the display font at 8 points
// (height -11), normal weight.
void GetProgramLogFont(LOGFONT* font);
