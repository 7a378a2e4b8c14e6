// Draw modes of a movie: switching between the timeline and the storyboards,
// the interface-mode flag that follows them, the lookups through which other
// code reaches the current draw-mode window of a movie, and the routine that
// makes a changed movie visible in its windows.
#pragma once

#include <cstdint>

#include "arranger/view/DrawModeWindowInterfaces.h"

struct ProjektInfo;

// Mode -1 cycles to the next mode (modes marked to be skipped are skipped).
void SwitchDrawMode(ProjektInfo* projekt, int32_t mode, bool update);
// Flips the arranger interface option and switches the active movie, unless
// it shows a storyboard.
void ToggleArrangerInterfaceDrawMode(bool update);
// The global interface-mode bit follows the movie's storyboard flag.
void SyncInterfaceModeFlag(ProjektInfo* projekt);
void SetInterfaceModeFlag(bool storyboard);
bool GetInterfaceModeFlag();
// Switches the main screen to the interface mode of the flag.
void ReapplyInterfaceMode();
int32_t PrepareDrawModeSwitch(ProjektInfo* projekt, int32_t oldMode);
// Keeps only the first selected object of the first track and its partner
// on the next track selected.
void KeepSingleSelection(ProjektInfo* projekt);
int32_t CountVisibleObjects(ProjektInfo* projekt);
void UpdateProjektWindows(ProjektInfo* projekt);

// The current draw-mode window of a movie (and its other interfaces):
// E_POINTER without movie or output, E_FAIL without a view.
HRESULT GetDrawModeWindow(ProjektInfo* projekt, IDrawModeWindow** out);
HRESULT GetDrawModeWindowHandler(ProjektInfo* projekt, IDrawModeWindowHandler** out);
HRESULT GetDrawModeWindowNotification(ProjektInfo* projekt, IDrawModeWindowNotification** out);
HRESULT GetDrawModeWindowMouseHandler(ProjektInfo* projekt, IDrawModeWindowMouseHandler** out);
