/*
 * Keeps the state of the main progress and of each pointer's own progress, and passes the drawing
 * to functions registered in a service slot. A start call raises ProgressDisplayActive, fills the
 * range and shows the text; SetProgress or StepPointerProgress then moves the position and draws;
 * EndProgressImpl clears the display. Each registered function is tested before it is called, so
 * the states go on counting when none is set.
 */
#include "core/samples/Progress.h"

#include "core/samples/SamplePages.h"
#include "core/system/ServiceSlot.h"
#include "core/text/ResString.h"

ProgressState MainProgress = {0, 0, 0, 0};
int32_t ProgressDisplayActive = 0;
int32_t RemoveTimerMessages = 1;

namespace {
// A function-local static is built on its first use, so registration does not depend on the order
// in which source files initialise their globals.
ServiceSlot<ProgressDisplayServices>& ProgressServicesSlot() {
  static ServiceSlot<ProgressDisplayServices> slot;
  return slot;
}
}  // namespace

ServiceSlot<ProgressDisplayServices>& ProgressDisplayServiceSlot() { return ProgressServicesSlot(); }

ProgressDisplayServices SetProgressDisplayServices(const ProgressDisplayServices& services) {
  return ProgressServicesSlot().Exchange(services);
}

// A null state still raises the display flag and shows the text; there is then just no range to
// fill.
void InitProgressDisplay(ProgressState* state, int32_t rangeStart, int32_t rangeEnd, const char* text, int32_t count,
                         int32_t total, int32_t mode) {
  ProgressDisplayActive = 1;
  if (state) {
    state->ps_Start = rangeStart;
    state->ps_Current = rangeStart;
    state->ps_End = rangeEnd;
    state->ps_Active = 1;
  }
  if (auto showProgressText = ProgressServicesSlot().Get().showProgressText) showProgressText(text, count, total, mode);
}

void StartProgressOnBar(ProgressState* state, int32_t rangeStart, int32_t rangeEnd, int32_t stringId, int32_t count,
                        int32_t total, int32_t mode) {
  InitProgressDisplay(state, rangeStart, rangeEnd, GetResString(stringId), count, total, mode);
}

void StartProgress(int32_t rangeStart, int32_t rangeEnd, int32_t stringId, int32_t count, int32_t total,
                   int32_t mode) {
  StartProgressOnBar(&MainProgress, rangeStart, rangeEnd, stringId, count, total, mode);
}

void StartProgressWithText(int32_t rangeStart, int32_t rangeEnd, const char* text, int32_t count, int32_t total,
                           int32_t mode) {
  InitProgressDisplay(&MainProgress, rangeStart, rangeEnd, text, count, total, mode);
}

void StartFindMaxProgress(VPointer* pointer, int32_t start, int32_t length, int32_t count, int32_t total) {
  if (!pointer) return;
  StartProgressOnBar(&pointer->vp_Progress, start, start + length, 1562, count, total, 0);
}

// The pump runs before the flag is tested, so windows are repainted even while no progress is
// shown. The step is computed in 64 bits because negating the lowest int32_t would overflow. With
// the current position at 10, -5 gives 15; past ps_End the value becomes ps_End.
void SetProgress(int32_t position, int32_t pump) {
  if (pump) PumpPaintMessages();
  if (!ProgressDisplayActive) return;
  // A negative position is a step: -5 advances by five.
  int64_t next = position < 0 ? int64_t{MainProgress.ps_Current} - int64_t{position} : int64_t{position};
  if (next > MainProgress.ps_End) next = MainProgress.ps_End;
  MainProgress.ps_Current = static_cast<int32_t>(next);
  if (auto drawProgressPosition = ProgressServicesSlot().Get().drawProgressPosition)
    drawProgressPosition(&MainProgress);
}

void EndProgressImpl() {
  ProgressDisplayActive = 0;
  MainProgress.ps_Active = 0;
  if (auto clearProgressDisplay = ProgressServicesSlot().Get().clearProgressDisplay) clearProgressDisplay();
}

void EndProgress() { EndProgressImpl(); }

// The position is stored before the display flag is tested, so it stays right while nothing is
// drawn. A null block leaves it unchanged.
void StepPointerProgress(VPointer* pointer, BlockEntry* block) {
  PumpPaintMessages();
  if (!pointer || !pointer->vp_Progress.ps_Active) return;
  if (block) pointer->vp_Progress.ps_Current = static_cast<int32_t>(block->be_Start);
  auto drawPointerProgress = ProgressServicesSlot().Get().drawPointerProgress;
  if (ProgressDisplayActive && drawPointerProgress) drawPointerProgress(pointer, block);
}

void PumpPaintMessages() {
  if (auto pumpPaintMessages = ProgressServicesSlot().Get().pumpPaintMessages) pumpPaintMessages(RemoveTimerMessages);
}
