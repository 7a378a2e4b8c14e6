// The view state that several command families share: the raster choice,
// the interface mode and the draw modes, the program switches of the view
// commands, the list of open movies and the document's pop-up menus.
#pragma once

#include <cstdint>

#include "platform/win/WinTypes.h"

class CBex4Doc;
struct ProjektInfo;

namespace cmds {

// Values of a draw mode's high half (its window flags).
constexpr uint32_t kDrawModeOverviewFlag = 0x2;   // shown by the multi-line storyboard
constexpr uint32_t kDrawModeExtendedFlag = 0x4;   // shown by the single-line storyboard

// The raster choice shown checked: 9 while the raster is off, 7 (frames) or
// 8 (objects) when the time format is not the beat format, else the index
// of the raster value (0 to 6).
int32_t RasterChoiceIndex(const ProjektInfo* projekt);
// Sets raster choice 0 to 9 (9 only toggles the raster).
void SetRasterType(ProjektInfo* projekt, int32_t choice);

// The arranger's switch of a movie to a draw mode (0 to 3).
void SwitchDrawMode(ProjektInfo* projekt, int32_t drawMode);
bool IsAlternateInterfaceMode();
void SwitchToDefaultInterfaceMode();
void SwitchToAlternateInterfaceMode();

struct ViewCommandSwitches {
  int32_t movieSwitch = 0;    // set by 33104 for a movie
  uint32_t explorerFlags = 0; // bit 0x4 toggled by 34544
  int32_t overviewMaximized = 0;  // the scene overview has the main screen (34737, 34740)
};
ViewCommandSwitches& ViewCommandState();

// The open movie at the index of the open-project list; with lastIfBeyond
// an index past the end gives the last one.
ProjektInfo* OpenMovieAt(int32_t index, bool lastIfBeyond);
// The index-th of the open movies that are shown in a window of their own.
ProjektInfo* OpenMovieInWindowAt(int32_t index);

// The pop-up menus of the document (the cut menu, the open-movie menu, the
// apply modes), owned by the main frame.
void OnDocumentPopupMenu(CBex4Doc& doc, UINT id);
void ShowDocumentPopupMenu(UINT menuId, const RECT& at, bool alignRight, bool useBottom);

}  // namespace cmds
