#include "gui/dialogs/templates/CJXMenuTemplate.h"
#include "gui/dialogs/templates/TemplateReaders.h"
#include "gui/dialogs/templates/TemplateSectionReader.h"

// Menus take no base template and are always complete; without the symbol
// table only their flag keys stay unread.
bool ReadMenuTemplate(CJXControlTemplateCacheEntry* entry, const char* name, CJXMenuTemplate* record) {
  CJXTemplateSectionReader keys(entry, name);
  if (!record || !keys.IsValid()) return true;

  keys.ReadFlags("options", record->dwOptions);
  keys.ReadFlags("flags", record->dwFlags);
  keys.ReadInt("ItemWidth", record->nItemWidth);
  keys.ReadInt("ItemHeight", record->nItemHeight);
  keys.ReadInt("TextHeight", record->nTextHeight);
  keys.ReadInt("SelTextHeight", record->nSelTextHeight);
  keys.ReadColor("TextColor", record->crText);
  keys.ReadColor("SelTextColor", record->crSelText);
  keys.ReadColor("BkgColor", record->crBkg);
  keys.ReadColor("SelBkgColor", record->crSelBkg);
  keys.ReadColor("HeadColor", record->crHead);
  keys.ReadColor("HeadTextColor", record->crHeadText);
  keys.ReadColor("HeadULColor", record->crHeadUnderline);
  keys.ReadColor("DefaultItemColor", record->crDefaultItem);
  keys.ReadColor("SelDefaultItemColor", record->crSelDefaultItem);
  keys.ReadFont("font", record->lfFont);
  keys.ReadFont("fontSelected", record->lfFontSelected);
  keys.ReadFont("fontHeadline", record->lfFontHeadline);
  keys.ReadFont("fontDefault", record->lfFontDefault);
  return true;
}
