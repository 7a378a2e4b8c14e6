#include "gui/dialogs/templates/CJXFaderTemplate.h"
#include "gui/dialogs/templates/CJXScrollBarTemplate.h"
#include "gui/dialogs/templates/CJXStaticTemplate.h"
#include "gui/dialogs/templates/CJXUniButtonTemplate.h"
#include "gui/dialogs/templates/TemplateReaders.h"
#include "gui/dialogs/templates/TemplateSectionReader.h"

bool ReadScrollBarTemplate(CJXControlTemplateCacheEntry* entry, const char* name, CJXScrollBarTemplate* record) {
  CJXTemplateSectionReader keys(entry, name);
  if (!record || !keys.IsValid() || !CJXTemplateSectionReader::HasNameTable()) return false;

  bool resolved = keys.CopyBase(*record);
  keys.ReadOptions(record->dwOptions);
  const DWORD options = record->dwOptions;
  if (options & JXSB_OPT_INIT) keys.ReadFlags("flags", record->dwFlags);
  if ((options & JXSB_OPT_BUTTONLESS) && !keys.ReadTemplatePart("buttonLess", record->buttonLess)) resolved = false;
  if ((options & JXSB_OPT_BUTTONMORE) && !keys.ReadTemplatePart("buttonMore", record->buttonMore)) resolved = false;
  if ((options & JXSB_OPT_FADERSCROLL) && !keys.ReadTemplatePart("faderScroll", record->faderScroll)) resolved = false;
  if ((options & JXSB_OPT_STATICLESS) && !keys.ReadTemplatePart("staticLess", record->staticLess)) resolved = false;
  if ((options & JXSB_OPT_STATICMORE) && !keys.ReadTemplatePart("staticMore", record->staticMore)) resolved = false;
  return resolved;
}
