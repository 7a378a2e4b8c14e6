// The export configurator: completes an export's parameters before the
// export runs. It restores the settings the user last used with the module
// for the same target (or loads the caller's preset), restores the dialog's
// last choices, shows the quick export dialog, stores settings and choices
// again and hands back a ready-made record that holds the module.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "export/vidx_export/ExportParams.h"
#include "export/vidx_export_config/QuickConfData.h"

// The dialog step: 0 OK, 1 cancelled, a failure code otherwise.
using QuickConfigRunner = std::function<HRESULT(SExportQuickConfData*)>;
// Replaces the dialog (tests drive the configurator without one); an empty
// runner puts the quick export dialog back. Answers the one before.
QuickConfigRunner SetQuickConfigRunner(QuickConfigRunner runner);

// "Software\<CompanyName>\<InternalName>\ExportConfigurator"; false when a
// name is empty.
bool GetExportConfiguratorKey(std::string* key);
bool GetDialogItemsKey(std::string* key);
HRESULT DeleteExportConfiguratorKey();
// "exp-0x%x-0x%x" with the module kind and target code.
std::string ModuleSettingsKeyName(DWORD kind, DWORD target);
// Deletes the module's key and then the whole configurator key.
HRESULT ResetStoredSettings(DWORD kind, DWORD target);

class CExportConfigEasy {
 public:
  CExportConfigEasy();
  virtual ~CExportConfigEasy();
  CExportConfigEasy(const CExportConfigEasy&) = delete;
  CExportConfigEasy& operator=(const CExportConfigEasy&) = delete;

  // 0, or the failure; VID_E_EXP_USER_CANCEL when the user cancelled. The
  // in record must ask for the configurator (EXPORT_OPT_CONFIGURATOR) and not
  // be ready-made.
  virtual HRESULT Configure(const ExportParams* in, ExportParams* out);
  virtual void Reset();

 protected:
  virtual void Init(const ExportParams* in);
  virtual HRESULT AttachModule(const ExportParams* in);
  virtual void ReleaseModule();
  virtual HRESULT LoadModuleSettings(bool* loaded);
  virtual HRESULT SaveModuleSettings();
  virtual HRESULT LoadSettings();
  virtual void LoadDialogItems();
  virtual HRESULT SaveSettings(bool withLastFile);
  virtual void SaveDialogItems(bool withLastFile);
  virtual bool UsesPlayOut() const { return true; }
  virtual HRESULT ShowConfigurator();

  std::string ModuleKey() const;

  ExportParams m_Params{};
  VideoStreamInfo m_Info{};
  bool m_Overwrite = false;
  char m_LastPreset[260] = {};
  std::vector<uint8_t> m_DefaultSettings;
  DWORD m_PlayOutAtCall = 0;
  IJXVideoExport* m_Module = nullptr;
  IJXExportSettings* m_Settings = nullptr;
  IJXStatus* m_Status = nullptr;
};
