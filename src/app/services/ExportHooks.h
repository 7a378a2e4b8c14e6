// The export library's steps of the shut-down and the unregister switch,
// entered in the application's hook table: at exit the module pool is closed
// and the Windows Media proxy freed ("ExitExportHost"); the unregister switch
// deletes the program's registry tree ("DeleteProgramRegistryKey") and the
// export configurator's key ("CleanUpExportConfiguration"). The help
// the host object opens for the module libraries comes from the application.
#pragma once

void InstallExportHooks();
// The application's side of the host object (its help), installed with the
// main frame's services.
void InstallExportHostServices();
// The export engine's shut-down after an export.
void InstallExportEngineServices();
