#include "gui/dialogs/templates/CJXKnobTemplate.h"
#include "gui/dialogs/templates/TemplateReaders.h"
#include "gui/dialogs/templates/TemplateSectionReader.h"

bool ReadKnobTemplate(CJXControlTemplateCacheEntry* entry, const char* name, CJXKnobTemplate* record) {
  CJXTemplateSectionReader keys(entry, name);
  if (!record || !keys.IsValid() || !CJXTemplateSectionReader::HasNameTable()) return false;

  record->pBackgroundDib = keys.ReadDib("backgroundKnobDib", "dibStandard");
  // No key sets these three; only a base template changes them.
  record->nMax = 100;
  record->nValue = 0;
  record->nDefault = 50;
  bool resolved = keys.CopyBase(*record);
  keys.ReadOptions(record->dwOptions);
  const DWORD options = record->dwOptions;
  if (options & JXK_OPT_INIT) {
    keys.ReadFlags("flags", record->dwFlags);
    keys.ReadRect("placement", record->rcPlacement);
  }
  if (options & JXK_OPT_KNOBCOLOR) {
    keys.ReadColor("colorPen", record->crPen);
    keys.ReadColor("colorDefault", record->crDefault);
  }
  if (options & JXK_OPT_NEEDLEREDUCTION) keys.ReadInt("needleReduction", record->nNeedleReduction);
  return resolved;
}
