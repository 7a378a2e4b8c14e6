// The diagnostic windows across runs: the performance timers registered at
// start, the cache monitor, performance monitor and objects list opened again
// when they were open at the last exit, and all of it taken down at the end.
#pragma once

void RegisterDiagnosticTimers();
void ReopenDebugWindows();
void ExitDiagnosticTimers();
