// The main frame's three work screens: record (0), edit (1) and burn (2),
// each a layout of the main screen with its own keyboard accelerators. The
// screen buttons send commands 1074 to 1076.
#pragma once

#include "platform/win/WinTypes.h"

struct ProjektInfo;

constexpr int kWorkModeRecord = 0;
constexpr int kWorkModeEdit = 1;
constexpr int kWorkModeBurn = 2;
constexpr UINT ID_WORKSCREEN_FIRST = 1074;  // + work mode
constexpr UINT ID_WORKSCREEN_LAST = 1083;
constexpr UINT ID_SHOW_DATABASE_IN_EDIT_SCREEN = 35208;
// A movie's flag while it is shown in the record screen.
constexpr uint32_t PF_RECORD_SCREEN = 0x8;

// The main frame's work screen; 0 without a main frame.
int GetWorkMode();
// Bit 0 of flags switches (as the screen button does), else the mode is only
// stored. FALSE without a main frame or for a mode outside 0 to 2.
BOOL SetWorkMode(int mode, int flags);

// Stops a running playback (and the file preview's play state) before a
// screen change.
void StopPlaybackForScreenChange();

// How the burn screen reaches the disc maker, which the disc authoring
// subsystem lends; without it the burn screen cannot open and the frame
// stays on the screen it had. A movie's window that closes takes the movie
// out of the disc project through it too.
struct DiscMakerBridge {
  bool (*show)(ProjektInfo* projekt) = nullptr;  // opens the disc maker's layout
  void (*hide)() = nullptr;
  // The layout with start flags, for a movie (a medium was inserted).
  int (*showLayout)(ProjektInfo* projekt, DWORD flags) = nullptr;
  bool (*layoutVisible)() = nullptr;
  // The main window moved.
  void (*moved)() = nullptr;
  // The movie's document closes: the movie leaves the disc project.
  void (*movieClosing)(ProjektInfo* movie) = nullptr;
};
DiscMakerBridge SetDiscMakerBridge(const DiscMakerBridge& bridge);
const DiscMakerBridge& GetDiscMakerBridge();
