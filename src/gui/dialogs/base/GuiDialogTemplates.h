// Dialog templates with the library's template font, and the rescale of a
// dialog laid out in other dialog base units to the design units (1.5 pixels
// per horizontal and 1.625 per vertical dialog unit).
#pragma once

#include "platform/ui/DialogTemplate.h"
#include "platform/win/WinTypes.h"

class CWnd;

// The template font: face, points, mode (-1 never, 0 only on systems whose
// language class shares a bit with the mask, anything else always).
struct JXTemplateFontSettings {
  char face[32] = "Tahoma";
  int points = 8;
  int mode = 0;
  int languageMask = 2;
};
JXTemplateFontSettings GetTemplateFontSettings();
void SetTemplateFontSettings(const JXTemplateFontSettings& settings);

// 2 when the default locale's language is Chinese, Japanese or Korean, else 1.
int GetLanguageClass();

// Loads dialog template `templateId` with its font replaced by the template
// font; false (and `out` untouched) when the mode says no, there is no such
// template, or anything fails. The platform keeps no separate dialog
// initialisation data, so there is none to hand back.
bool LoadDialogTemplateWithFont(UINT templateId, DLGTEMPLATE& out);

// Rescales a dialog and its children when its dialog base units are not the
// design units; true when the dialog exists.
bool RescaleDialogToDesignUnits(CWnd* dialog);
