#include "gui/dialogs/templates/CJXListBoxTemplate.h"
#include "gui/dialogs/templates/CJXScrollBarTemplate.h"
#include "gui/dialogs/templates/TemplateReaders.h"
#include "gui/dialogs/templates/TemplateSectionReader.h"

namespace list_box_template_reader_impl {

// A list box takes a scroll bar template only when it is a "CJX_ScrollBar"
// template of the right direction; anything else keeps the reference. False
// only when the name is not there at all.
bool ReadScrollBarReference(const CJXTemplateSectionReader& keys, const char* key, DWORD directionFlag,
                            CJXScrollBarTemplate*& reference) {
  std::string name;
  if (!keys.GetText(key, name)) return true;
  int index = keys.GetEntry()->FindTemplateIndex(name.c_str());
  if (index < 0) return false;
  ControlTemplateEntry found = keys.GetEntry()->GetTemplateAt(index);
  CJXScrollBarTemplate* bar = found.GetRecord<CJXScrollBarTemplate>();
  if (bar && found.strClass == "CJX_ScrollBar" && (bar->dwFlags & directionFlag)) reference = bar;
  return true;
}

}  // namespace list_box_template_reader_impl

bool ReadListBoxTemplate(CJXControlTemplateCacheEntry* entry, const char* name, CJXListBoxTemplate* record) {
  using list_box_template_reader_impl::ReadScrollBarReference;
  CJXTemplateSectionReader keys(entry, name);
  if (!record || !keys.IsValid() || !CJXTemplateSectionReader::HasNameTable()) return false;

  bool resolved = keys.CopyBase(*record);
  keys.ReadOptions(record->dwOptions);
  const DWORD options = record->dwOptions;
  keys.ReadFlags("flags", record->dwFlags);
  if (options & JXL_OPT_SETFONT) keys.ReadFont("font", record->lfFont);
  if (options & JXL_OPT_SETITEMHEIGHT) keys.ReadInt("itemHeight", record->nItemHeight);
  if (options & JXL_OPT_SETCOLOR) {
    keys.ReadColor("textColor", record->crText);
    keys.ReadColor("selectedTextColor", record->crSelectedText);
    keys.ReadColor("backgroundColor", record->crBackground);
    keys.ReadColor("backgroundSelectedColor", record->crBackgroundSelected);
  }
  if (options & JXL_OPT_JXSCROLLBARS) {
    if ((record->dwFlags & JXL_FLG_JX_VSCROLLBAR) &&
        !ReadScrollBarReference(keys, "vScrollBar.template", JXSB_FLAG_VERTICAL, record->pVScrollBarTemplate))
      resolved = false;
    if ((record->dwFlags & JXL_FLG_JX_HSCROLLBAR) &&
        !ReadScrollBarReference(keys, "hScrollBar.template", JXSB_FLAG_HORIZONTAL, record->pHScrollBarTemplate))
      resolved = false;
  }
  return resolved;
}
