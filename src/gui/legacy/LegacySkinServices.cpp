#include "gui/legacy/LegacySkinServices.h"

#include <cstring>

#include "core/system/ServiceSlot.h"
#include "gui/legacy/SkinTables.h"
#include "platform/win/Folders.h"

ServiceSlot<LegacySkinServices>& LegacySkinServiceSlot() {
  static ServiceSlot<LegacySkinServices> slot;
  return slot;
}

const LegacySkinServices& GetLegacySkinServices() { return LegacySkinServiceSlot().Get(); }

LegacySkinServices SetLegacySkinServices(const LegacySkinServices& services) { return LegacySkinServiceSlot().Exchange(services); }

std::string GetDefaultConfigFilePath(DWORD selector) {
  const LegacySkinServices& s = GetLegacySkinServices();
  if (s.defaultConfigFilePath) return s.defaultConfigFilePath(selector);
  if (selector == kSkinLayoutConfigSelector) return JxProgramDir() + "/Bitmaps/Default/surface.ini";
  return std::string();
}

void GetProgramLogFont(LOGFONT* font) {
  if (!font) return;
  const LegacySkinServices& s = GetLegacySkinServices();
  if (s.programLogFont) {
    s.programLogFont(font);
    return;
  }
  std::memset(font, 0, sizeof *font);
  font->lfHeight = -11;
  font->lfWeight = FW_NORMAL;
  font->lfCharSet = DEFAULT_CHARSET;
  font->lfQuality = GetFontQuality();
  std::strncpy(font->lfFaceName, GetDisplayFontName(0), LF_FACESIZE - 1);
}
