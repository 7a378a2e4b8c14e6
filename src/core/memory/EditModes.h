// Edit modes: the mouse mode of the arranger (a process-wide mask of edit
// mode bits, chosen by the mode commands 482..488) and the layout edit mode
// of the program and of each movie (0 timeline, 2 and 4 storyboard).
#pragma once

#include <cstdint>

constexpr uint32_t EDITMODE_SINGLE = 0x2;
constexpr uint32_t EDITMODE_CUT = 0x4;
constexpr uint32_t EDITMODE_INTELLI = 0x400;
constexpr uint32_t EDITMODE_PREVIEW = 0x2000;
constexpr uint32_t EDITMODE_DRAW = 0x4000;
constexpr uint32_t EDITMODE_SCRUB = 0x8000;
constexpr uint32_t EDITMODE_CONTEXT = 0x40000;

constexpr int32_t ID_MOUSEMODE_INTELLI = 482;
constexpr int32_t ID_MOUSEMODE_OBJECT = 483;
constexpr int32_t ID_MOUSEMODE_RUBBER = 484;
constexpr int32_t ID_MOUSEMODE_STRETCH = 485;
constexpr int32_t ID_MOUSEMODE_PREVIEW = 486;
constexpr int32_t ID_MOUSEMODE_SCRUBB = 487;
constexpr int32_t ID_MOUSEMODE_CONTEXT = 488;

// The layout edit mode of a movie; kNoProjectEditMode stands for "no project".
constexpr int32_t EDITMODE_TIMELINE = 0;
constexpr int32_t kNoProjectEditMode = -1;

// The current mouse mode mask; the settings restore it at start (default 2).
extern uint32_t CurrentMouseMode;

uint32_t EditModeFromCommand(int32_t command);
int32_t CommandFromEditMode(uint32_t mask);
// The project is given by its layout edit mode (pi_EditMode).
bool IsEditModeActive(uint32_t bits, int32_t projectEditMode = kNoProjectEditMode);
bool IsEditMode(int32_t command, int32_t projectEditMode = kNoProjectEditMode);
