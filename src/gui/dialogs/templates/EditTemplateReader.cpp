#include "gui/dialogs/templates/CJXEditTemplate.h"
#include "gui/dialogs/templates/CJXScrollBarTemplate.h"
#include "gui/dialogs/templates/TemplateReaders.h"
#include "gui/dialogs/templates/TemplateSectionReader.h"

bool ReadEditTemplate(CJXControlTemplateCacheEntry* entry, const char* name, CJXEditTemplate* record) {
  CJXTemplateSectionReader keys(entry, name);
  if (!record || !keys.IsValid() || !CJXTemplateSectionReader::HasNameTable()) return false;

  record->pFrameDib = keys.ReadDib("frameEditDib", "dibStandard");
  record->pBackgroundDib = keys.ReadDib("backgroundEditDib", "dibStandard");
  bool resolved = keys.CopyBase(*record);
  keys.ReadOptions(record->dwOptions);
  const DWORD options = record->dwOptions;

  keys.ReadFlags("flags", record->dwFlags);
  keys.ReadFlags("extendedFlags", record->dwExtendedFlags);
  if (options & JXE_OPT_CUSTOMCOLORS) {
    keys.ReadColor("textColor", record->crText);
    keys.ReadColor("backgroundColor", record->crBackground);
    keys.ReadColor("dialogColor", record->crDialog);
  }
  if (options & JXE_OPT_BORDERINDENT) keys.ReadRect("border", record->rcBorder);
  if (options & JXE_OPT_FONTINDIRECT) keys.ReadFont("font", record->lfFont);
  if (options & JXE_OPT_COLORFRAME_FLAGS) {
    keys.ReadFlags("frameFlags", record->dwFrameFlags);
    record->dwOptions |= JXE_OPT_COLORFRAME;
  }
  if (options & JXE_OPT_COLORFRAME_GRAPHICS) {
    keys.ReadRect("framePlacement", record->rcFramePlacement);
    keys.ReadRect("frameMargins", record->rcFrameMargins);
    record->dwOptions |= JXE_OPT_COLORFRAME;
  }
  if (options & JXE_OPT_NONCLIENTEDGE) keys.ReadRect("nonClientEdge", record->rcNonClientEdge);
  if ((options & JXE_OPT_BACKGROUND) && keys.ReadSkinBlitParams("background", record->bpBackground))
    record->pBackgroundDib = keys.ReadDib("backgroundEditDib", "dibStandard");
  if (options & JXE_OPT_SCROLLBARSIZE) keys.ReadPair("sizeScrollBars", record->sizeScrollBars);
  if ((options & JXE_OPT_JXSCROLLBARH) && !keys.ReadTemplatePart("scrollBarH", record->scrollBarH))
    resolved = false;
  if ((options & JXE_OPT_JXSCROLLBARV) && !keys.ReadTemplatePart("scrollBarV", record->scrollBarV))
    resolved = false;
  return resolved;
}

bool ReadRichEditTemplate(CJXControlTemplateCacheEntry* entry, const char* name, CJXRichEditTemplate* record) {
  CJXTemplateSectionReader keys(entry, name);
  if (!record || !keys.IsValid() || !CJXTemplateSectionReader::HasNameTable()) return false;

  bool resolved = keys.CopyBase(*record);
  keys.ReadOptions(record->dwOptions);
  const DWORD options = record->dwOptions;
  if (options & JXRE_OPT_INIT) {
    keys.ReadFlags("flags", record->dwFlags);
    keys.ReadPair("sizeScrollBars", record->sizeScrollBars);
  }
  if (options & JXRE_OPT_BACKGROUNDCOLOR) keys.ReadColor("colorBackground", record->crBackground);
  if ((options & JXRE_OPT_JXSCROLLBARH) && !keys.ReadTemplatePart("scrollBarH", record->scrollBarH, false))
    resolved = false;
  if ((options & JXRE_OPT_JXSCROLLBARV) && !keys.ReadTemplatePart("scrollBarV", record->scrollBarV, false))
    resolved = false;
  return resolved;
}
