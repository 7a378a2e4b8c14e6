#include "gui/dialogs/templates/CJXPeakMeterTemplate.h"
#include "gui/dialogs/templates/TemplateReaders.h"
#include "gui/dialogs/templates/TemplateSectionReader.h"

bool ReadPeakMeterTemplate(CJXControlTemplateCacheEntry* entry, const char* name, CJXPeakMeterTemplate* record) {
  CJXTemplateSectionReader keys(entry, name);
  if (!record || !keys.IsValid() || !CJXTemplateSectionReader::HasNameTable()) return false;

  record->pBackgroundDib = keys.ReadDib("backgroundPeakmeterDib", "dibStandard");
  record->pLedDib = keys.ReadDib("ledPeakmeterDib", "dibPressed");
  bool resolved = keys.CopyBase(*record);
  keys.ReadOptions(record->dwOptions);
  keys.ReadFlags("flags", record->dwFlags);
  keys.ReadRect("placement", record->rcPlacement);
  if (record->dwOptions & JXPM_OPT_PREGENERIC) {
    keys.ReadRect("genericOffset", record->rcGenericOffset);
    keys.ReadFlags("genericType", record->dwGenericType);
  }
  return resolved;
}
