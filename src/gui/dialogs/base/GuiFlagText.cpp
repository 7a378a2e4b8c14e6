#include "gui/dialogs/base/CJXGUIUtils.h"
#include "gui/dialogs/base/GuiTextParsers.h"

DWORD ParseFlagText(const char* text, DWORD fallback) {
  if (!GetGuiStringAndIntTable() || !text) return fallback;
  return fallback;
}
