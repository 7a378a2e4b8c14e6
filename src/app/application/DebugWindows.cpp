/*
 * Registers the performance timers, shows again those debug windows that the settings file does
 * not mark as closed, and at exit takes down the performance dialog and the timers.
 */
#include "app/application/DebugWindows.h"

#include <string>

#include "core/log/DebugDialogSettings.h"
#include "model/services/ModelDebugList.h"
#include "model/services/ModelDebugListDialog.h"
#include "platform/mfc/Wnd.h"
#include "platform/win/Folders.h"
#include "video/cache/FrameCacheMonitor.h"
#include "video/diag/PerfTimers.h"
#include "video/diag/PerformanceDialog.h"

void RegisterDiagnosticTimers() { RegisterStaticPerformanceTimers(); }

void ReopenDebugWindows() {
  const std::string ini = JxHomeDir() + "/" + kDebugDialogIniName;
  if (!IsDebugDialogClosed(kFrameCacheWindowTemplate, ini.c_str())) ShowFrameCacheWindow();
  // Unlike its neighbours, this window is also skipped when it is already open.
  if (!IsDebugDialogClosed(kPerformanceDialogTemplate, ini.c_str()) && !IsPerformanceDialogOpen())
    ShowPerformanceDialog(nullptr);
  if (!IsDebugDialogClosed(kVIPObjectsListTemplate, ini.c_str())) ShowVIPObjectsListDialog(nullptr);
}

void ExitDiagnosticTimers() {
  // The dialog's window is destroyed before the timers are freed, so it is not still up when they
  // go.
  if (CPerformanceDialog* dialog = GetPerformanceDialog(); dialog && dialog->GetSafeHwnd()) dialog->DestroyWindow();
  FreeAllPerformanceTimers();
}
