// Progress of long operations on the user-interface thread: the main
// progress, advanced by the operation, and the progress of a virtual sample
// pointer, advanced each time the pointer changes blocks. The display itself
// is the main frame's; it registers its drawing functions at start-up, and
// without a main frame nothing is drawn while the states still count.
#pragma once

#include <cstdint>

#include "core/system/ServiceSlot.h"

struct VPointer;
struct BlockEntry;

// Range start, range end and current position (for a pointer: sample
// addresses) and whether this progress is shown.
struct ProgressState {
  int32_t ps_Start;
  int32_t ps_End;
  int32_t ps_Current;
  int32_t ps_Active;
};

// The progress that belongs to no sample.
extern ProgressState MainProgress;
// Set while any progress display is shown; the main frame draws nothing
// while it is clear.
extern int32_t ProgressDisplayActive;
// "Special" "RemoveTimerMessages" of the program profile (default 1): the
// pump drops pending timer messages.
extern int32_t RemoveTimerMessages;

// What the main frame and the message layer do for the progress display.
struct ProgressDisplayServices {
  // Clears the display, keeps the text and shows it: mode 2 with
  // "%s %d of %d" when total > 0 and total >= count, mode 1 starts the
  // remaining-time estimate.
  void (*showProgressText)(const char* text, int32_t count, int32_t total, int32_t mode) = nullptr;
  // Draws the main progress bar (and the remaining time) for the state.
  void (*drawProgressPosition)(const ProgressState* state) = nullptr;
  // Empties the kept text, the progress area and the status pane.
  void (*clearProgressDisplay)() = nullptr;
  // Draws a pointer's progress up to the block's position in its range.
  void (*drawPointerProgress)(VPointer* pointer, BlockEntry* block) = nullptr;
  // Dispatches pending erase, paint and (main window with a system menu)
  // system commands, hands the shown progress window its own input, then
  // drops the other pending input and, with RemoveTimerMessages set, timer
  // messages.
  void (*pumpPaintMessages)(int32_t removeTimerMessages) = nullptr;
};
// Registers the services (empty members: no window) and returns the old ones.
ServiceSlot<ProgressDisplayServices>& ProgressDisplayServiceSlot();
ProgressDisplayServices SetProgressDisplayServices(const ProgressDisplayServices& services);

void InitProgressDisplay(ProgressState* state, int32_t rangeStart, int32_t rangeEnd, const char* text, int32_t count,
                         int32_t total, int32_t mode);
void StartProgressOnBar(ProgressState* state, int32_t rangeStart, int32_t rangeEnd, int32_t stringId, int32_t count,
                        int32_t total, int32_t mode);
void StartProgress(int32_t rangeStart, int32_t rangeEnd, int32_t stringId, int32_t count, int32_t total, int32_t mode);
void StartProgressWithText(int32_t rangeStart, int32_t rangeEnd, const char* text, int32_t count, int32_t total,
                           int32_t mode);
// The pointer's own progress over start .. start + length, "Looking for
// maximum...".
void StartFindMaxProgress(VPointer* pointer, int32_t start, int32_t length, int32_t count, int32_t total);
// A negative position advances the main progress by its amount, another one
// sets it; limited to the range end.
void SetProgress(int32_t position, int32_t pump);
void EndProgress();
void EndProgressImpl();
void StepPointerProgress(VPointer* pointer, BlockEntry* block);
void PumpPaintMessages();
