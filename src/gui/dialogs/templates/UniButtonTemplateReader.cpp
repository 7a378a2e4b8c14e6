/*
 * Fills a button record from one section. A base record, when named, is copied in first; the
 * option bits are then settled from the copied value and the section's own option keys, and they
 * decide which groups of keys are read at all. What the section names after that point overrides
 * the copied values. The result tells whether the base was complete, not whether each key was
 * found.
 */
#include <cstdio>

#include "gui/controls/button/CJXMultipleTextFormat.h"
#include "gui/dialogs/templates/CJXUniButtonTemplate.h"
#include "gui/dialogs/templates/TemplateReaders.h"
#include "gui/dialogs/templates/TemplateSectionReader.h"

namespace uni_button_template_reader_impl {

// The "multiFormat" keys: per state, up to seven numbered text formats whose
// values carry over from one number to the next; each one with a non-zero
// ".index" is added under that index.
void ReadMultiFormats(const CJXTemplateSectionReader& keys, CJXMultipleTextFormat& formats) {
  const struct {
    const char* name;
    int state;  // 0 standard, 1 down, 2 mouse over, 3 disabled
  } states[] = {{"default", 0}, {"highlighted", 2}, {"pressed", 1}, {"disabled", 3}};
  for (const auto& state : states) {
    // A fresh format per state: values carry from number to number inside one state, never from
    // "default" to "pressed".
    CJXTextFormat working;
    for (int n = 1; n <= 7; ++n) {
      char prefix[64];
      // Number 3 of the pressed state gives "multiFormat03.pressed".
      std::snprintf(prefix, sizeof prefix, "multiFormat%02d.%s", n, state.name);
      int index = 0;
      keys.ReadInt((std::string(prefix) + ".index").c_str(), index);
      // The index is looked at before the format, so a skipped number also passes nothing on. If
      // number 1 has index 5 and a red colour, number 2 has no index and number 3 has index 7 and
      // no colour, then number 3 is red and number 2 leaves no trace.
      if (index == 0) continue;
      keys.ReadTextFormat(prefix, working);
      // Hands over a clone, because working goes on changing with the numbers that follow.
      formats.SetFormat(static_cast<uint32_t>(index), state.state, working.Clone());
    }
  }
}

}  // namespace uni_button_template_reader_impl

bool ReadUniButtonTemplate(CJXControlTemplateCacheEntry* entry, const char* name, CJXUniButtonTemplate* record) {
  CJXTemplateSectionReader keys(entry, name);
  // Unlike the tree list reader this one gives up without the symbol table: the options could not
  // be read, and they control nearly everything below.
  if (!record || !keys.IsValid() || !CJXTemplateSectionReader::HasNameTable()) return false;

  record->pStandardDib = keys.ReadDib("standardButtonDib", "dibStandard");
  record->pPressedDib = keys.ReadDib("pressedButtonDib", "dibPressed");
  record->pDisabledDib = keys.ReadDib("disabledButtonDib", "dibDisabled");
  record->pHiliteDib = keys.ReadDib("hiliteButtonDib", "dibHilite");
  record->pSecondDib = keys.ReadDib("secondButtonDib", nullptr);
  record->pThirdDib = keys.ReadDib("thirdButtonDib", nullptr);

  // Has to come before the options and keys below, because a base replaces the record as a whole
  // and would wipe them out. A false result does not stop the reading; it is returned at the end.
  bool resolved = keys.CopyBase(*record);
  keys.ReadOptions(record->dwOptions);
  // The bits after inheritance and changes. A section can therefore give just a "font" key when
  // its base already has JXB_OPT_SETFONT, while a key whose bit is clear is ignored even if it is
  // in the file.
  const DWORD options = record->dwOptions;

  keys.ReadFlags("flags", record->dwFlags);
  keys.ReadFlags("extendedFlags", record->dwExtendedFlags);
  // The highlight rectangle follows the normal one when this section gives a placement; otherwise
  // both stay as inherited.
  if (keys.ReadRect("placement", record->rcPlacement)) record->rcHilitePlacement = record->rcPlacement;
  if (options & JXB_OPT_SECONDDIB) keys.ReadRect("secondDibPlacement", record->rcSecondDibPlacement);
  if (options & JXB_OPT_THIRDDIB) keys.ReadRect("thirdDibPlacement", record->rcThirdDibPlacement);
  if (options & JXB_OPT_STYLEEX) keys.ReadFlags("styleEx", record->dwStyleEx);
  if (options & JXB_OPT_PREGENERIC) {
    keys.ReadRect("genericOffset", record->rcGenericOffset);
    keys.ReadFlags("genericType", record->dwGenericType);
  }
  // The return value is not needed, since the option bit already says that the group is in use.
  if (options & JXB_OPT_PREGENERICSTRUCT) keys.ReadSkinBlitParams("genericDrawing", record->bpGeneric);
  if (options & JXB_OPT_SETFONT) keys.ReadFont("font", record->lfFont);
  if (options & JXB_OPT_TEXTCOLOR) {
    keys.ReadColor("textColor", record->crText);
    keys.ReadColor("pressedColor", record->crPressed);
    keys.ReadColor("mouseOverColor", record->crMouseOver);
    keys.ReadColor("hiliteColor", record->crHilite);
    keys.ReadColor("disabledColor", record->crDisabled);
  }
  if (options & JXB_OPT_TEXTOFFSET) keys.ReadRect("textOffset", record->rcTextOffset);
  if (options & JXB_OPT_TEXTFORMAT) keys.ReadFlags("textFormat", record->dwTextFormat);
  if (options & JXB_OPT_MINTEXTEXT) keys.ReadPair("minimumTextExtend", record->sizeMinTextExtent);
  if (options & JXB_OPT_MAXTEXTEXT) keys.ReadPair("maximumTextExtend", record->sizeMaxTextExtent);
  if (options & JXB_OPT_BORDERSTYLESTRUCT) {
    keys.ReadFlags16("borderStyle.style", record->focusFrame.wStyle);
    int width = 0;
    // ReadInt wants an int, so the width goes through a local and is cut to 16 bits.
    if (keys.ReadInt("borderStyle.nBorder", width)) record->borderValues.wWidth = static_cast<WORD>(width);
    keys.ReadRect("borderStyle.borderRect", record->focusFrame.rcInsets);
    keys.ReadColor("borderStyle.borderColor", record->focusFrame.crColor);
  }
  if (options & JXB_OPT_MARKERDIB) {
    record->pMarkerDib = keys.ReadDib("markerButtonDib", "dibStandard");
    keys.ReadRect("markerPlacement", record->rcMarkerPlacement);
  }
  if (options & JXB_OPT_SETMARKER) {
    keys.ReadColor("markerColor", record->crMarker);
    keys.ReadRect("markerRect", record->rcMarker);
    keys.ReadFlags("markerStyle", record->dwMarkerStyle);
  }
  if (options & JXB_OPT_DISABLEDDIBS) {
    keys.ReadFlags16("disabledDIBIndex", record->sDisabledDibIndex);
    keys.ReadFlags16("disabledCheckedDIBIndex", record->sDisabledCheckedDibIndex);
  }
  if (options & JXB_OPT_ANIMATIONDIBS) {
    keys.ReadFlags16("animationDIBIndex", record->sAnimationDibIndex);
    keys.ReadFlags16("animationHighlightDIBIndex", record->sAnimationHighlightDibIndex);
  }
  if (options & JXB_OPT_SETANIMATION) {
    // The rectangle is just a carrier for four numbers, stored in the order in which they were
    // written.
    RECT numbers{};
    if (keys.ReadRect("animationType", numbers)) {
      record->anAnimationType[0] = numbers.left;
      record->anAnimationType[1] = numbers.top;
      record->anAnimationType[2] = numbers.right;
      record->anAnimationType[3] = numbers.bottom;
    }
  }
  if (options & JXB_OPT_HANDLEKEYS) keys.ReadFlags("handledKeys", record->dwHandledKeys);
  if (options & JXB_OPT_MULTIPLETEXTFORMATCONTROL) {
    // Created when the record has none yet. An existing object is kept, and the formats read now
    // are set into it under their index and state.
    if (!record->pMultiFormat) record->pMultiFormat = new CJXMultipleTextFormat();
    uni_button_template_reader_impl::ReadMultiFormats(keys, *record->pMultiFormat);
  }
  keys.ReadIconKeys(*record, options, JXB_OPT_SETICONDIB, JXB_OPT_SETICONINDEX, JXB_OPT_SETICONOFFSET,
                    JXB_OPT_SETICONANIMATION);
  // False when CopyBase found the base missing, of another class or not yet resolved.
  return resolved;
}
