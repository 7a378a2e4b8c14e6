// The draw-mode table: four 64-bit flag words, indexed by a movie's
// pi_DrawMode. The low half holds the drawing flags, the high half the window
// and switching flags. The words live in the program settings (read with
// them); operations that need another look for one drawing change an entry
// and put it back.
#pragma once

#include <cstdint>

constexpr int32_t kDrawModeCount = 4;

// Low half.
constexpr uint32_t DM_STORYBOARD = 0x100;          // one row of storyboard cells
constexpr uint32_t DM_TIMELINE_VOVOR = 0x2000;     // timeline of the vovor arranger interface
constexpr uint32_t DM_TIMELINE_EXTENDED = 0x10000; // timeline of the extended arranger interface
// High half (values of the high 32 bits).
constexpr uint32_t DMH_SKIP_CYCLE = 1;    // skipped when modes are cycled
constexpr uint32_t DMH_MULTI_LINE = 2;    // shown by the multi-line storyboard window
constexpr uint32_t DMH_SINGLE_LINE = 4;   // shown by the single-line storyboard window
constexpr uint32_t DMH_KEEP_LAYOUT = 8;   // switching to it keeps the main-screen layout

// The global option bit that follows the storyboard flag of the movie being
// switched or activated.
constexpr uint32_t kInterfaceModeStoryboardFlag = 0x1000000;

// The whole word of mode (0 outside 0..3).
uint64_t GetDrawModeEntry(int32_t mode);
void SetDrawModeEntry(int32_t mode, uint64_t entry);
uint32_t DrawModeLowFlags(int32_t mode);
uint32_t DrawModeHighFlags(int32_t mode);

// The first mode whose low half has the bit / whose high half has the value
// bit; -1 when none has it.
int32_t FindDrawModeWithFlag(uint32_t lowBit);
int32_t FindDrawModeWithHighFlag(uint32_t highBit);

bool IsStoryboardMode(int32_t mode);

// The key of the draw-mode window map that shows mode: the timeline modes
// 0 and 2 share the arranger window (key 0); every other mode has its own.
int32_t DrawModeWindowKey(int32_t mode);

// The timeline mode of the arranger interface option ("DrawModeOptions"
// "DrawModeArranger" bit 0): vovor when clear, extended when set.
int32_t ArrangerInterfaceTimelineMode();

// The mode of the last switch; new movies start in it.
int32_t GetLastDrawMode();
void SetLastDrawMode(int32_t mode);
