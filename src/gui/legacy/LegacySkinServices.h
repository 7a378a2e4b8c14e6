// What the older skinned controls ask of the application shell: the path of a
// layered configuration file (the default skin's "surface.ini" is selector
// 0x10009) and the program font that the skin font table starts from. The
// shell fills the set at start-up; tests fill it with their own files.
#pragma once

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
};

const LegacySkinServices& GetLegacySkinServices();
// Installs the set; returns the one before (tests put it back).
LegacySkinServices SetLegacySkinServices(const LegacySkinServices& services);

// The file of the selector; without a provider the layout file is
// "Bitmaps/Default/surface.ini" of the program folder and other selectors
// have none.
std::string GetDefaultConfigFilePath(DWORD selector);
// The program font; without a provider the display font at 8 points
// (height -11), normal weight.
void GetProgramLogFont(LOGFONT* font);
