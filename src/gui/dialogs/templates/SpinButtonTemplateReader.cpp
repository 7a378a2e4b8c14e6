#include "gui/dialogs/templates/CJXSpinButtonTemplate.h"
#include "gui/dialogs/templates/TemplateReaders.h"
#include "gui/dialogs/templates/TemplateSectionReader.h"

bool ReadSpinButtonTemplate(CJXControlTemplateCacheEntry* entry, const char* name, CJXSpinButtonTemplate* record) {
  CJXTemplateSectionReader keys(entry, name);
  if (!record || !keys.IsValid() || !CJXTemplateSectionReader::HasNameTable()) return false;

  record->pDefaultUpDib = keys.ReadDib("defaultUpSpinButtonDib", "dibStandard");
  record->pDefaultDownDib = keys.ReadDib("defaultDownSpinButtonDib", "dibStandard");
  record->pPressedUpDib = keys.ReadDib("pressedUpSpinButtonDib", "dibPressed");
  record->pPressedDownDib = keys.ReadDib("pressedDownSpinButtonDib", "dibPressed");
  record->pHiliteUpDib = keys.ReadDib("highliteUpSpinButtonDib", "dibHilite");
  record->pHiliteDownDib = keys.ReadDib("highliteDownSpinButtonDib", "dibHilite");
  bool resolved = keys.CopyBase(*record);
  // The spin button knows no add or remove keys.
  keys.ReadFlags("options", record->dwOptions);
  keys.ReadFlags("flags", record->dwFlags);
  keys.ReadRect("correction", record->rcCorrection);
  if (record->dwOptions & JXSP_OPT_SETDIBS) {
    RECT rect{};
    // One key sets the button of all three states at once.
    if (keys.ReadRect("placementUp", rect))
      for (JXSpinButtonRects& state : record->placement) state.rcUp = rect;
    if (keys.ReadRect("placementDown", rect))
      for (JXSpinButtonRects& state : record->placement) state.rcDown = rect;
    if (keys.ReadRect("bordersUp", rect))
      for (JXSpinButtonRects& state : record->borders) state.rcUp = rect;
    if (keys.ReadRect("bordersDown", rect))
      for (JXSpinButtonRects& state : record->borders) state.rcDown = rect;
  }
  return resolved;
}
