#include "gui/dialogs/templates/CJXComboBoxTemplate.h"
#include "gui/dialogs/templates/CJXEditTemplate.h"
#include "gui/dialogs/templates/CJXUniButtonTemplate.h"
#include "gui/dialogs/templates/TemplateReaders.h"
#include "gui/dialogs/templates/TemplateSectionReader.h"

bool ReadComboBoxTemplate(CJXControlTemplateCacheEntry* entry, const char* name, CJXComboBoxTemplate* record) {
  CJXTemplateSectionReader keys(entry, name);
  if (!record || !keys.IsValid() || !CJXTemplateSectionReader::HasNameTable()) return false;

  record->pStandardDib = keys.ReadDib("standardComboBoxDib", "dibStandard");
  record->pPressedDib = keys.ReadDib("pressedComboBoxDib", "dibPressed");
  record->pDisabledDib = keys.ReadDib("disabledComboBoxDib", "dibDisabled");
  record->pHiliteDib = keys.ReadDib("hiliteComboBoxDib", "dibHilite");
  bool resolved = keys.CopyBase(*record);
  keys.ReadOptions(record->dwOptions);
  const DWORD options = record->dwOptions;

  // One flags word: "flags" comes after "comboBoxFlags" and wins.
  keys.ReadFlags("comboBoxFlags", record->dwFlags);
  keys.ReadFlags("flags", record->dwFlags);
  keys.ReadFlags("buttonFlags", record->dwButtonFlags);
  keys.ReadFlags("buttonXFlags", record->dwButtonXFlags);
  keys.ReadFlags("style", record->dwStyle);
  keys.ReadRect("comboDIB.placement", record->rcComboPlacement);
  keys.ReadRect("buttonDIB.placement", record->rcButtonPlacement);
  if (options & JXCB_OPT_LEFTPIXELS) keys.ReadInt("leftPixels", record->nLeftPixels);
  if (options & JXCB_OPT_MENUCOLOR) {
    keys.ReadColor("backgroundColor", record->crBackground);
    keys.ReadColor("backgroundSelectedColor", record->crBackgroundSelected);
  }
  if (options & JXCB_OPT_DISTEXTCOLOR) {
    keys.ReadColor("textColor", record->crText);
    keys.ReadColor("selectedTextColor", record->crSelectedText);
    keys.ReadColor("disabledTextColor", record->crDisabledText);
  }
  if (options & JXCB_OPT_BUTTONTEXTCOLOR) {
    keys.ReadColor("buttonTextColor", record->crButtonText);
    keys.ReadColor("buttonPressedColor", record->crButtonPressed);
    keys.ReadColor("buttonMouseOverColor", record->crButtonMouseOver);
    keys.ReadColor("buttonHighlightColor", record->crButtonHighlight);
    keys.ReadColor("buttonDisabledColor", record->crButtonDisabled);
  }
  if (options & JXCB_OPT_BUTTONTEXTOFFSET) {
    keys.ReadRect("buttonTextOffset", record->rcButtonTextOffset);
    keys.ReadFlags("buttonTextFormat", record->dwButtonTextFormat);
  }
  if (options & JXCB_OPT_BORDERSTYLE) {
    // The display button's focus frame, under the keys a button's template
    // gives its own.
    JXButtonBorderValues& frame = record->borderValues;
    keys.ReadFlags16("borderStyle.style", frame.wStyle);
    int width = 0;
    if (keys.ReadInt("borderStyle.nBorder", width)) frame.wWidth = static_cast<WORD>(width);
    keys.ReadRect("borderStyle.borderRect", frame.rcInsets);
    keys.ReadColor("borderStyle.borderColor", frame.crColor);
  }
  if (options & JXCB_OPT_CHANGEFONT) keys.ReadFont("font", record->lfFont);
  if (options & JXCB_OPT_SETDISABLED) keys.ReadRect("comboDisabledDIB.placement", record->rcDisabledPlacement);
  if (options & JXCB_OPT_MOUSEOVERSTATE) keys.ReadRect("comboMouseOverDIB.placement", record->rcMouseOverPlacement);
  if (options & JXCB_OPT_CUSTOMCOMBO) {
    // A missing name keeps the reference and does not hold the template back.
    CJXUniButtonTemplate* button = record->pCustomButtonTemplate;
    if (keys.ReadReference("custom.template", button) && button) record->pCustomButtonTemplate = button;
    CJXEditTemplate* edit = record->pCustomEditTemplate;
    if (keys.ReadReference("custom.edit", edit) && edit) record->pCustomEditTemplate = edit;
    if (keys.ReadSkinBlitParams("custom.background", record->bpCustomBackground))
      record->pCustomBackgroundDib = keys.ReadDib("customBkgComboBoxDib", "dibStandard");
  }
  if (options & JXCB_OPT_MENUBREAK) {
    std::string text;
    record->strMenuBreak = keys.GetText("menuBreakString", text) ? text : std::string();
  }
  if (options & JXCB_OPT_MENUPROPS) {
    CJXMenuTemplate* menu = nullptr;
    if (keys.ReadReference("menuTemplate", menu) && menu) record->menu = *menu;
  }
  record->dwMenuAlign = JXCB_MENUALIGN_BUTTONBOTTOMRIGHT;
  keys.ReadFlags("menuAlign", record->dwMenuAlign);
  DWORD flags = 0;
  if (keys.ReadFlags("menuPopupFlagsToAdd", flags)) {
    record->dwMenuPopupFlagsToAdd = flags;
    record->menu.dwFlags |= flags;
  }
  if (keys.ReadFlags("menuPopupFlagsToRemove", flags)) {
    record->dwMenuPopupFlagsToRemove = flags;
    record->menu.dwFlags &= ~flags;
  }
  return resolved;
}
