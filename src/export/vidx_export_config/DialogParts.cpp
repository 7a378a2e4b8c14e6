/*
 * Helpers for dialogs that offer export presets. FillPresetCombo stores each preset's index as
 * item data, and SelectPresetItem reads it back to apply the preset, so the combo has to be filled
 * from the same list it is later used with. The other two functions answer whether a control is
 * usable and whether a modal dialog can run.
 */
#include "export/vidx_export_config/DialogParts.h"

#include <strings.h>

#include <cstring>
#include <string>
#include <thread>

#include "core/text/ResString.h"
#include "gui/dialogs/beauty/CJX_BeautyDialog.h"
#include "gui/dialogs/designer/DesignerRecords.h"
#include "platform/mfc/Controls.h"
#include "platform/mfc/Wnd.h"
#include "platform/ui/Presenter.h"

CWnd* GetKnownDialogControl(CJX_BeautyDialog* dialog, int id) {
  CWnd* child = dialog ? dialog->GetDlgItem(id) : nullptr;
  if (!child) return nullptr;
  // A control without a designer name, or one whose info is not found, is still returned.
  if (const char* name = dialog->GetControlNameById(id)) {
    DesignerControlInfo info;
    if (dialog->FindControlInfo(name, &info) >= 0 && strcasecmp(info.type.c_str(), "unknown") == 0) return nullptr;
  }
  return child;
}

bool CanRunModalDialog(bool hooked) {
  if (hooked) return true;
  JxPresenter* presenter = JxCurrentPresenter();
  return presenter && std::strcmp(presenter->Name(), "null") != 0 && presenter->OwnsThread(std::this_thread::get_id());
}

void FillPresetCombo(CComboBox* combo, CExportPresets* presets, DWORD kind, DWORD target) {
  if (!combo || !presets) return;
  combo->ResetContent();
  presets->LoadList(kind, target & 0xFF, 0);
  for (int i = 0; i < presets->GetCount(); ++i) {
    std::string name;
    if (FAILED(presets->GetName(i, &name, 0)) || name.empty()) continue;
    // Nameless presets are skipped, so positions can differ from indexes: when preset 1 of 0 to 2
    // has no name, item 1 of an unsorted combo carries 2.
    const int index = combo->AddString(name.c_str());
    if (index >= 0) combo->SetItemData(index, static_cast<DWORD_PTR>(i));
  }
  combo->EnableWindow(combo->GetCount() > 0);
}

bool SelectPresetItem(CWnd* dialog, CComboBox* combo, CExportPresets* presets, IUnknown* module, int index,
                      int deleteButton) {
  bool applied = false;
  SExportPresetData entry{};
  if (combo && presets && index >= 0 && combo->SetCurSel(index) >= 0) {
    const int preset = static_cast<int>(combo->GetItemData(index));
    applied = SUCCEEDED(presets->GetEntry(preset, &entry, 0)) && SUCCEEDED(presets->Apply(preset, module, 0));
  }
  if (!applied && combo) {
    combo->SetCurSel(-1);
    // Set after the deselection, which would otherwise clear the text again.
    combo->SetWindowText(GetResStringOrDefault(3922, "User defined"));
  }
  if (CWnd* button = dialog ? dialog->GetDlgItem(deleteButton) : nullptr)
    button->EnableWindow(applied && !(entry.flags & (kPresetFactory | kPresetReadOnly)));
  return applied;
}
