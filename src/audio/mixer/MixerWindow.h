// The mixer window: one skinned tool window that shows the panel of the
// mixer's movie. It opens and closes from the main window's command, keeps
// itself on the screens, always snaps to its content's size, scrolls and
// counts the visible strips, passes the mouse, wheel and keys to the panel,
// opens the value edit box over a slider's label, and shows the meters on a
// 40 ms timer while it is open.
#pragma once

#include <cstdint>

#include "audio/mixer/SCtrl.h"
#include "platform/ui/User.h"

struct ProjektInfo;

// A binding of a skinned window kind to its panel.
struct MixerWindowBinding {
  SCtrlPanel* panel = nullptr;
  HWND window = nullptr;
  int32_t key = 1;
  uint32_t flags = 0;
  UINT firstDelay = 400;
  UINT repeatInterval = 100;
};
MixerWindowBinding* FindBindingByKey(int32_t key);
int32_t GetBindingKey(SCtrlPanel* panel);
// The mixer binding shows this panel; a panel about to be freed lets it go.
void MixerBindPanel(SCtrlPanel* panel);
void MixerUnbindPanel(SCtrlPanel* panel);

// Start-up (class registration, the binding, graphics) and shut-down.
int32_t MixerInit();
int32_t MixerShutdown();
bool MixerIsInitialised();
// After the user chose another skin: 1 the mixer's panels, 2 the transport.
void MixerReloadSkin(int32_t kind);

// Opens the window for the movie or closes it; the number of openings (0:
// not a movie).
intptr_t MixerToggleWindow(ProjektInfo* project);
bool MixerIsWindowOpen();
// Without a movie the open window; otherwise that movie's panel window.
HWND GetMixerWindow(ProjektInfo* project);
int32_t MixerCloseWindow(ProjektInfo* project, int32_t key);
void MixerBringToTop();
// The main window's message 1143: the mixer shows the movie's records again
// (every kind refreshes the whole panel) and the transport its times.
void RefreshMixerByKind(int32_t kind);
SCtrlPanel* FindPanelByWindow(HWND window);

// 0 on screen; 1 less than 10 pixels wide, 2 at most 9 high; 3 off screen.
int32_t TestRectOnScreen(const RECT* rect);
void MixerResizeWindowToContent(ProjektInfo* project, int32_t width, int32_t height, bool keepBottom, int32_t key);
void MixerOnSize(ProjektInfo* project, int32_t width, int32_t height);
void MixerSaveWindowState(ProjektInfo* project, int32_t slot);
// The content size of the panel's visible strips.
SIZE MixerContentSize(SCtrlPanel* panel);

// Visible strips and scrolling.
void MixerFitVisibleTracks(SCtrlPanel* panel);
void MixerScrollToTrack(ProjektInfo* project, int32_t index, bool makeVisible);
void MixerToggleTracks(SCtrlPanel* panel, ProjektInfo* project, bool on);
void OnScrollLeftButton(SCtrl* ctrl, ProjektInfo* owner, int32_t index, int32_t subIndex, float value);
void OnScrollRightButton(SCtrl* ctrl, ProjektInfo* owner, int32_t index, int32_t subIndex, float value);
void OnScrollBar(SCtrl* ctrl, ProjektInfo* owner, int32_t index, int32_t subIndex, float value);

// The value edit box over a control.
void MixerEditOpen(SCtrl* ctrl);
void MixerEditClose(SCtrl* ctrl, bool apply);

// The meter timer's id and period.
constexpr UINT kMixerMeterTimer = 531;
constexpr UINT kMixerMeterPeriod = 40;
// One meter tick: the mixer follows the movie being played and the meters
// show its levels.
void MixerMeterTick();
