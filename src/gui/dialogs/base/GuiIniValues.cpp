/*
 * Each typed read fetches the key's text into a stack buffer through ReadText and hands it to a
 * parser, so the default applies when no text was read, not when the text parses badly.
 * ReadFlagsWithAddRemove runs up to three such reads over one flag word, and its result depends on
 * their order. Flag reads also fall back to the default while the symbol table is missing.
 */
#include "gui/dialogs/base/GuiIniValues.h"

#include "core/text/IniFileReader.h"
#include "gui/dialogs/base/CJXGUIUtils.h"
#include "gui/dialogs/base/GuiTextParsers.h"

#include <cstdlib>

namespace gui_ini_values_impl {

constexpr int kValueSize = 512;

// The key's text; false when there is no reader or the key is absent or empty.
bool ReadText(CJXIniFileReader* reader, const char* section, const char* key, char (&buffer)[kValueSize]) {
  buffer[0] = '\0';
  if (!reader || !section || !key) return false;
  return reader->GetString(section, key, "", buffer, kValueSize) > 0;
}

}  // namespace gui_ini_values_impl

bool ReadRectFromIni(CJXIniFileReader* reader, const char* section, const char* key, RECT& out,
                     const RECT& defaultValue) {
  char text[gui_ini_values_impl::kValueSize];
  if (!gui_ini_values_impl::ReadText(reader, section, key, text)) {
    out = defaultValue;
    return false;
  }
  // Numbers missing from a present value become 0 and are not taken from defaultValue: "10,20"
  // gives left 10, top 20, right 0, bottom 0.
  return ParseRectString(text, out);
}

bool ReadPairFromIni(CJXIniFileReader* reader, const char* section, const char* key, POINT& out,
                     const POINT& defaultValue) {
  char text[gui_ini_values_impl::kValueSize];
  if (!gui_ini_values_impl::ReadText(reader, section, key, text)) {
    out = defaultValue;
    return false;
  }
  RECT r{};
  ParseRectString(text, r);
  out.x = r.left;
  out.y = r.top;
  return true;
}

COLORREF ReadColorFromIni(CJXIniFileReader* reader, const char* section, const char* key, COLORREF defaultValue) {
  char text[gui_ini_values_impl::kValueSize];
  if (!gui_ini_values_impl::ReadText(reader, section, key, text)) return defaultValue;
  COLORREF color = defaultValue;
  ParseColorString(text, color);
  return color;
}

int ReadIntFromIni(CJXIniFileReader* reader, const char* section, const char* key, int defaultValue) {
  char text[gui_ini_values_impl::kValueSize];
  if (!gui_ini_values_impl::ReadText(reader, section, key, text)) return defaultValue;
  // Text that does not start with a number gives 0, not defaultValue, since the key was found.
  return std::atoi(text);
}

DWORD ReadFlagsFromIni(CJXIniFileReader* reader, const char* section, const char* key, DWORD defaultValue) {
  char text[gui_ini_values_impl::kValueSize];
  if (!gui_ini_values_impl::ReadText(reader, section, key, text)) return defaultValue;
  return ParseFlagText(text, defaultValue);
}

DWORD ReadFlagsWithAddRemove(CJXIniFileReader* reader, const char* section, const char* setKey, const char* addKey,
                             const char* removeKey, DWORD defaultValue) {
  if (!reader || !GetGuiStringAndIntTable()) return defaultValue;
  DWORD flags = defaultValue;
  char text[gui_ini_values_impl::kValueSize];
  // One buffer serves all three reads because each text is parsed before the next read overwrites
  // it. Removal comes last, so a flag in both lists ends cleared: default 0x3, added 0x8 and
  // removed 0x1 give 0xA.
  if (setKey && gui_ini_values_impl::ReadText(reader, section, setKey, text)) flags = ParseFlagText(text, flags);
  if (addKey && gui_ini_values_impl::ReadText(reader, section, addKey, text)) flags |= ParseFlagText(text, 0);
  if (removeKey && gui_ini_values_impl::ReadText(reader, section, removeKey, text))
    flags &= ~ParseFlagText(text, 0);
  return flags;
}
