#include "gui/dialogs/templates/CJXFaderTemplate.h"
#include "gui/dialogs/templates/CJXScrollBarTemplate.h"
#include "gui/dialogs/templates/CJXStaticTemplate.h"
#include "gui/dialogs/templates/CJXUniButtonTemplate.h"
#include "gui/dialogs/templates/TemplateReaders.h"
#include "gui/dialogs/templates/TemplateSectionReader.h"

namespace scroll_bar_template_reader_impl {

// One part of the bar; false when its template is named but missing (the
// reference is then null).
template <class Record>
bool ReadPart(const CJXTemplateSectionReader& keys, const std::string& prefix, JXScrollBarPart<Record>& part) {
  bool found = keys.ReadReference((prefix + ".template").c_str(), part.pTemplate);
  keys.ReadRect((prefix + ".offset").c_str(), part.rcOffset);
  keys.ReadFlags((prefix + ".style").c_str(), part.dwStyle);
  keys.ReadFlags((prefix + ".exstyle").c_str(), part.dwStyleEx);
  return found;
}

}  // namespace scroll_bar_template_reader_impl

bool ReadScrollBarTemplate(CJXControlTemplateCacheEntry* entry, const char* name, CJXScrollBarTemplate* record) {
  using scroll_bar_template_reader_impl::ReadPart;
  CJXTemplateSectionReader keys(entry, name);
  if (!record || !keys.IsValid() || !CJXTemplateSectionReader::HasNameTable()) return false;

  bool resolved = keys.CopyBase(*record);
  keys.ReadOptions(record->dwOptions);
  const DWORD options = record->dwOptions;
  if (options & JXSB_OPT_INIT) keys.ReadFlags("flags", record->dwFlags);
  if ((options & JXSB_OPT_BUTTONLESS) && !ReadPart(keys, "buttonLess", record->buttonLess)) resolved = false;
  if ((options & JXSB_OPT_BUTTONMORE) && !ReadPart(keys, "buttonMore", record->buttonMore)) resolved = false;
  if ((options & JXSB_OPT_FADERSCROLL) && !ReadPart(keys, "faderScroll", record->faderScroll)) resolved = false;
  if ((options & JXSB_OPT_STATICLESS) && !ReadPart(keys, "staticLess", record->staticLess)) resolved = false;
  if ((options & JXSB_OPT_STATICMORE) && !ReadPart(keys, "staticMore", record->staticMore)) resolved = false;
  return resolved;
}
