/*
 * Presents the four draw-mode entries of the program settings as 64-bit words and searches them by
 * flag. The half-word readers and both searches go through GetDrawModeEntry, so its range check
 * serves them too, and a mode outside the table reads as having no flags. The mode of the last
 * switch sits beside the table in a module variable that starts at 0.
 */
#include "arranger/view/DrawModeTable.h"

#include "core/settings/ProgramSettings.h"

namespace {
int32_t g_lastDrawMode = 0;
}

uint64_t GetDrawModeEntry(int32_t mode) {
  if (mode < 0 || mode >= kDrawModeCount) return 0;
  const DrawModeEntry& entry = ProgramSettings.DrawModes[mode];
  // Flags 0x100 with value 2 give 0x200000100; SetDrawModeEntry splits a word at the same place.
  return (static_cast<uint64_t>(static_cast<uint32_t>(entry.value)) << 32) | entry.flags;
}

void SetDrawModeEntry(int32_t mode, uint64_t word) {
  if (mode < 0 || mode >= kDrawModeCount) return;
  ProgramSettings.DrawModes[mode].flags = static_cast<uint32_t>(word);
  ProgramSettings.DrawModes[mode].value = static_cast<int32_t>(static_cast<uint32_t>(word >> 32));
}

uint32_t DrawModeLowFlags(int32_t mode) { return static_cast<uint32_t>(GetDrawModeEntry(mode)); }
uint32_t DrawModeHighFlags(int32_t mode) { return static_cast<uint32_t>(GetDrawModeEntry(mode) >> 32); }

// The lowest matching index wins, and a mask of several bits matches an entry that has one of
// them.
int32_t FindDrawModeWithFlag(uint32_t lowBit) {
  for (int32_t i = 0; i < kDrawModeCount; ++i)
    if (DrawModeLowFlags(i) & lowBit) return i;
  return -1;
}

int32_t FindDrawModeWithHighFlag(uint32_t highBit) {
  for (int32_t i = 0; i < kDrawModeCount; ++i)
    if (DrawModeHighFlags(i) & highBit) return i;
  return -1;
}

bool IsStoryboardMode(int32_t mode) { return (DrawModeLowFlags(mode) & DM_STORYBOARD) != 0; }

int32_t DrawModeWindowKey(int32_t mode) { return mode == 0 || mode == 2 ? 0 : mode; }

int32_t ArrangerInterfaceTimelineMode() {
  return FindDrawModeWithFlag((ProgramSettings.DrawModeArranger & 1) ? DM_TIMELINE_EXTENDED : DM_TIMELINE_VOVOR);
}

int32_t GetLastDrawMode() { return g_lastDrawMode; }
void SetLastDrawMode(int32_t mode) { g_lastDrawMode = mode; }
