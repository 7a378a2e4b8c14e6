/*
 * Fills a colour frame record from one named template section. The pictures are read first, then
 * the base record is copied in, then the options are read. The resulting option bits decide which
 * groups of keys are read on top of the base's values.
 */
#include "gui/dialogs/templates/CJXColorFrameTemplate.h"
#include "gui/dialogs/templates/TemplateReaders.h"
#include "gui/dialogs/templates/TemplateSectionReader.h"

bool ReadColorFrameTemplate(CJXControlTemplateCacheEntry* entry, const char* name, CJXColorFrameTemplate* record) {
  CJXTemplateSectionReader keys(entry, name);
  if (!record || !keys.IsValid() || !CJXTemplateSectionReader::HasNameTable()) return false;

  record->pGraphicDib = keys.ReadDib("graphicColorFrameDib", "dibStandard");
  record->pGraphicsDib = keys.ReadDib("graphicsColorFrameDib", "dibStandard");
  bool resolved = keys.CopyBase(*record);
  keys.ReadOptions(record->dwOptions);
  // Must follow both the base copy and ReadOptions, or the tests below would use outdated bits.
  const DWORD options = record->dwOptions;

  // Read without an option bit, unlike the groups below.
  keys.ReadFlags("flags", record->dwFlags);
  if (options & JXCOLF_OPT_FRAMECOLOR) keys.ReadColor("frameColor", record->crFrame);
  if (options & JXCOLF_OPT_SETFONT) {
    keys.ReadFont("font", record->lfFont);
    keys.ReadColor("captionColor", record->crCaption);
  }
  if (options & JXCOLF_OPT_GRAPHICS) {
    keys.ReadRect("graphics.Placement", record->rcGraphicsPlacement);
    keys.ReadRect("graphics.Margins", record->rcGraphicsMargins);
  }
  if (options & JXCOLF_OPT_GRAPHIC) {
    keys.ReadRect("graphic.Placement", record->rcGraphicPlacement);
    keys.ReadFlags("graphic.Flags", record->dwGraphicFlags);
  }
  if (options & JXCOLF_OPT_GENERICOPTIONS) keys.ReadSkinBlitParams("generic", record->bpGeneric);
  // The generic source is kept relative to the origin after every read.
  RECT& source = record->bpGeneric.rcSource;
  // Keeps only the size: {10, 20, 50, 80} becomes {0, 0, 40, 60}, and repeating the step changes
  // nothing. It also runs without JXCOLF_OPT_GENERICOPTIONS, so an inherited source is shifted
  // too.
  source = {0, 0, source.right - source.left, source.bottom - source.top};
  if (options & JXCOLF_OPT_FRAMEMARGINS) keys.ReadRect("frameMargins", record->rcFrameMargins);
  if (options & JXCOLF_OPT_TEXTOFFSET) keys.ReadRect("textOffset", record->rcTextOffset);
  if (options & JXCOLF_OPT_DRAWTEXTFORMAT) keys.ReadFlags("textFormat", record->dwTextFormat);
  if (options & JXCOLF_OPT_BKGCOLOR) keys.ReadColor("backgroundColor", record->crBackground);
  if (options & JXCOLF_OPT_TRANSPARENCY) keys.ReadColor("transparencyColor", record->crTransparency);
  if (options & JXCOLF_OPT_CAPTIONWIDTH) keys.ReadInt("captionWidth", record->nCaptionWidth);
  // False here still leaves this section's keys applied, whereas the early return leaves the
  // record untouched.
  return resolved;
}
