// The message pump of long work on the user-interface thread: between two
// steps of a task the windows are drawn again, while what the user typed or
// clicked meanwhile is thrown away (the task is not to be interrupted by it)
// and, as the "RemoveTimerMessages" setting says, the timer ticks that piled
// up go too. Only the shown progress window (CProgressDlg1) takes its own
// input, so that its Cancel stops the task.
#pragma once

#include <cstdint>

void PumpProgressMessages(int32_t removeTimerMessages);
// Makes it the pump of the progress display.
void InstallProgressPump();
