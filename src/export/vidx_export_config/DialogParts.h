// Pieces the export's skinned dialogs share: the lookup of a control the
// skin may have marked unknown, whether a modal dialog can be answered, and
// the preset list of a combo box.
#pragma once

#include "export/vidx_export_config/ExportPresets.h"
#include "platform/win/WinTypes.h"

class CComboBox;
class CJX_BeautyDialog;
class CWnd;

// The dialog's child with the id; null when there is none or when the skin
// gives the control the type "unknown".
CWnd* GetKnownDialogControl(CJX_BeautyDialog* dialog, int id);
// A modal dialog runs where someone can answer it: a test hook is set, or
// a display serves the calling thread.
bool CanRunModalDialog(bool hooked);
// The presets of the kind and target into the combo (item data: the
// preset's index), enabled when there is one.
void FillPresetCombo(CComboBox* combo, CExportPresets* presets, DWORD kind, DWORD target);
// Selects the item and hands its preset to the module; otherwise (also for
// -1) nothing is selected and the combo shows "User defined". The delete
// button follows whether the applied preset may be deleted.
bool SelectPresetItem(CWnd* dialog, CComboBox* combo, CExportPresets* presets, IUnknown* module, int index,
                      int deleteButton);
