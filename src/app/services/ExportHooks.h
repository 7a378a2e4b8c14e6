// The export library's steps of the start-up, the shut-down and the
// unregister switch, entered in the application's hook table: the module
// pool closed at exit ("ExitExportHost") and the program's registry tree
// deleted by the unregister switch ("DeleteProgramRegistryKey").
#pragma once

void InstallExportHooks();
