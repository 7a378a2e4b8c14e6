/*
 * Turns a list of flag names into one flag word through the shared symbol table, starting from
 * zero.
 */
#include "gui/dialogs/base/CJXGUIUtils.h"
#include "gui/dialogs/base/GuiTextParsers.h"
#include "gui/layout/CJXStringAndIntTable.h"

DWORD ParseFlagText(const char* text, DWORD fallback) {
  CJXStringAndIntTable* table = GetGuiStringAndIntTable();
  if (!table) return fallback;
  DWORD flags = 0;
  table->ParseFlagList(text, &flags);
  return flags;
}
