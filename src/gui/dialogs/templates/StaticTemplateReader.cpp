#include "gui/dialogs/templates/CJXStaticTemplate.h"
#include "gui/dialogs/templates/TemplateReaders.h"
#include "gui/dialogs/templates/TemplateSectionReader.h"

bool ReadStaticTemplate(CJXControlTemplateCacheEntry* entry, const char* name, CJXStaticTemplate* record) {
  CJXTemplateSectionReader keys(entry, name);
  if (!record || !keys.IsValid() || !CJXTemplateSectionReader::HasNameTable()) return false;

  record->pBackgroundDib = keys.ReadDib("backgroundStaticDib", "dibStandard");
  bool resolved = keys.CopyBase(*record);
  keys.ReadOptions(record->dwOptions);
  const DWORD options = record->dwOptions;

  keys.ReadFlags("flags", record->dwFlags);
  keys.ReadInt("textHeight", record->nTextHeight);
  keys.ReadColor("textColor", record->crText);
  keys.ReadRect("placement", record->rcPlacement);
  if (options & JXS_OPT_PREGENERIC) {
    keys.ReadRect("genericOffset", record->rcGenericOffset);
    keys.ReadFlags("genericType", record->dwGenericType);
  }
  if (options & JXS_OPT_PREGENERICSTRUCT) keys.ReadSkinBlitParams("genericStruct", record->bpGeneric);
  if (options & JXS_OPT_SETFONT) keys.ReadFont("font", record->lfFont);
  if (options & JXS_OPT_BKGCOLOR) keys.ReadColor("backgroundColor", record->crBackground);
  if (options & JXS_OPT_DISABLEDCOLOR) keys.ReadColor("disabledColor", record->crDisabled);
  if (options & JXS_OPT_ACTIVECOLOR) keys.ReadColor("activeColor", record->crActive);
  if (options & JXS_OPT_SETTEXTOFFSET) keys.ReadRect("textOffset", record->rcTextOffset);
  if (options & JXS_OPT_MINTEXTEXT) keys.ReadPair("minimumTextExtend", record->sizeMinTextExtent);
  if (options & JXS_OPT_MAXTEXTEXT) keys.ReadPair("maximumTextExtend", record->sizeMaxTextExtent);
  keys.ReadIconKeys(*record, options, JXS_OPT_SETICONDIB, JXS_OPT_SETICONINDEX, JXS_OPT_SETICONOFFSET,
                    JXS_OPT_SETICONANIMATION);
  if (options & JXS_OPT_SETDRAWTEXTFLAGS) keys.ReadFlags("textFormat", record->dwTextFormat);
  return resolved;
}
