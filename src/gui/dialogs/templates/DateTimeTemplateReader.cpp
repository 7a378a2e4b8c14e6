#include "gui/dialogs/templates/CJXDateTimeTemplate.h"
#include "gui/dialogs/templates/CJXSpinButtonTemplate.h"
#include "gui/dialogs/templates/TemplateReaders.h"
#include "gui/dialogs/templates/TemplateSectionReader.h"

bool ReadDateTimeTemplate(CJXControlTemplateCacheEntry* entry, const char* name, CJXDateTimeTemplate* record) {
  CJXTemplateSectionReader keys(entry, name);
  if (!record || !keys.IsValid() || !CJXTemplateSectionReader::HasNameTable()) return false;

  record->pBackgroundDib = keys.ReadDib("backgroundDateTimeDib", "dibStandard");
  bool resolved = keys.CopyBase(*record);
  keys.ReadOptions(record->dwOptions);
  const DWORD options = record->dwOptions;
  if (options & JXDTC_OPTION_INIT) {
    keys.ReadFlags("flags", record->dwFlags);
    std::string dropDown;
    if (keys.GetText("dropdown.template", dropDown)) {
      ControlTemplateEntry found = entry->GetTemplateAt(entry->FindTemplateIndex(dropDown.c_str()));
      record->pDropDownTemplate = found.pRecord;
      record->dropDownKind = found.kind;
      if (!found.pRecord) resolved = false;
    }
    if (!keys.ReadReference("spin.template", record->pSpinTemplate)) resolved = false;
  }
  if (options & JXDTC_OPTION_SETFONT) keys.ReadFont("font", record->lfFont);
  if (options & JXDTC_OPTION_BACKGROUND) keys.ReadSkinBlitParams("background", record->bpBackground);
  if (options & JXDTC_OPTION_NONCLIENTEDGE) keys.ReadRect("nonclientedge", record->rcNonClientEdge);
  return resolved;
}

// A missing base only means that nothing is copied: colour tables are always
// complete.
bool ReadFarbTafelTemplate(CJXControlTemplateCacheEntry* entry, const char* name, CJXFarbTafelTemplate* record) {
  CJXTemplateSectionReader keys(entry, name);
  if (!record || !keys.IsValid() || !CJXTemplateSectionReader::HasNameTable()) return false;

  record->pBackgroundDib = keys.ReadDib("backgroundFarbTafelDib", "dibStandard");
  keys.CopyBase(*record);
  keys.ReadOptions(record->dwOptions);
  if (record->dwOptions & JXFTC_OPTION_INIT) {
    keys.ReadRect("placement", record->rcPlacement);
    keys.ReadFlags("flags", record->dwFlags);
  }
  return true;
}
