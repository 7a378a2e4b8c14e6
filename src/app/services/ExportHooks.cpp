#include "app/services/ExportHooks.h"

#include "app/application/AppHooks.h"
#include "app/application/CBex4App.h"
#include "app/progress/ShutDownComputer.h"
#include "export/vidx/ExportHostServices.h"
#include "export/vidx/ModulePool.h"
#include "export/vidx_export/ExportEngineServices.h"
#include "export/vidx_export/ExportLog.h"
#include "export/vidx_export/ModuleSettings.h"
#include "export/vidx_export_config/ExportConfigurator.h"

void InstallExportHooks() {
  // The logging console lists the export's categories from the start.
  RegisterExportLogCategories();
  // Every owner has released its module objects by now.
  SetAppHook("ExitExportHost", [](intptr_t) -> intptr_t {
    CloseModulePool();
    FreeWindowsMediaProxy();
    return 0;
  });
  SetAppHook("DeleteProgramRegistryKey", [](intptr_t) -> intptr_t {
    const HRESULT tree = DeleteProgramRegistryTree();
    const HRESULT configurator = DeleteExportRegistrySettings();
    return FAILED(tree) ? tree : configurator;
  });
  // The unregister switch also forgets the export configurator's stored
  // module settings and dialog choices on its own.
  SetAppHook("CleanUpExportConfiguration", [](intptr_t) -> intptr_t { return DeleteExportConfiguratorKey(); });
}

void InstallExportHostServices() {
  ExportHostServiceSlot().Update([](ExportHostServices& host) {
    host.openHelpTopic = [](DWORD topic) {
      constexpr UINT kHelpContext = 1;
      if (auto* app = dynamic_cast<CBex4App*>(AfxGetApp())) app->WinHelp(topic, kHelpContext);
    };
  });
}

void InstallExportEngineServices() {
  // An export set to end with a shut-down asks, saves the work and powers off.
  ExportEngineServiceSlot().Update(
      [](ExportEngineServices& s) { s.shutDownComputer = [] { ShutDownComputer(FALSE, 0); }; });
}
