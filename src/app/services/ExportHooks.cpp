#include "app/services/ExportHooks.h"

#include "app/application/AppHooks.h"
#include "export/vidx_export/ModuleSettings.h"

void InstallExportHooks() {
  SetAppHook("DeleteProgramRegistryKey", [](intptr_t) -> intptr_t {
    const HRESULT tree = DeleteProgramRegistryTree();
    const HRESULT configurator = DeleteExportRegistrySettings();
    return FAILED(tree) ? tree : configurator;
  });
}
