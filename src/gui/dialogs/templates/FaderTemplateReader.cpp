#include "gui/dialogs/templates/CJXFaderTemplate.h"
#include "gui/dialogs/templates/TemplateReaders.h"
#include "gui/dialogs/templates/TemplateSectionReader.h"

bool ReadFaderTemplate(CJXControlTemplateCacheEntry* entry, const char* name, CJXFaderTemplate* record) {
  CJXTemplateSectionReader keys(entry, name);
  if (!record || !keys.IsValid() || !CJXTemplateSectionReader::HasNameTable()) return false;

  record->background.pDib = keys.ReadDib("backgroundFaderDib", "dibStandard");
  record->backgroundDefault.pDib = keys.ReadDib("backgroundDefaultFaderDib", "dibStandard");
  record->thumb.pDib = keys.ReadDib("thumbFaderDib", "dibPressed");
  record->thumbDefault.pDib = keys.ReadDib("thumbDefaultFaderDib", "dibStandard");
  record->thumbDisabled.pDib = keys.ReadDib("thumbDisabledFaderDib", "dibDisabled");
  bool resolved = keys.CopyBase(*record);
  keys.ReadOptions(record->dwOptions);
  const DWORD options = record->dwOptions;

  keys.ReadFlags("flags", record->dwFlags);
  if (options & JXF_OPT_PREGENERIC) {
    keys.ReadRect("genericOffset", record->rcGenericOffset);
    keys.ReadFlags("genericType", record->dwGenericType);
  }
  if (options & JXF_OPT_PREGENERICSTRUCT) keys.ReadSkinBlitParams("genericBackground", record->bpBackground);
  if (options & JXF_OPT_PREGENERICSTRUCT_THUMB) keys.ReadSkinBlitParams("genericThumb", record->bpThumb);
  if (options & JXF_OPT_BKGDIB) keys.ReadRect("backgroundDIB.placement", record->background.rcPlacement);
  if (options & JXF_OPT_BKGDEF) keys.ReadRect("backgroundDefaultDIB.placement", record->backgroundDefault.rcPlacement);
  if (options & JXF_OPT_THUMBDIB) keys.ReadRect("thumbDIB.placement", record->thumb.rcPlacement);
  if (options & JXF_OPT_THUMBDEF) keys.ReadRect("thumbDIBDefault.placement", record->thumbDefault.rcPlacement);
  if (options & JXF_OPT_THUMBDIS) keys.ReadRect("thumbDIBDisabled.placement", record->thumbDisabled.rcPlacement);
  if (options & JXF_OPT_THUMBMARGINS) keys.ReadRect("thumbMargins", record->rcThumbMargins);
  return resolved;
}
