// The video output's side of the program: what it lends the engine, the
// playback and the settings, and the two calls the application's start-up
// makes ("Opening graphics...": the main monitor in the layout; then the
// frame at the play cursor into it).
#pragma once

#include <cstdint>

class CWnd;
struct ProjektInfo;

// Fills the engine's video output set (the main monitor as render target,
// the active video mode, the output type), the frame display of playback,
// the preview size's monitor rectangle and the settings' video-mode map.
void InstallMonitorServices();

// Creates the main video monitor "Graphics" (layout id 2) over the main
// frame (null: the application's main window), gives it its video mode and
// starts its display thread; false when the window could not be made.
bool CreateMainVideoMonitor(CWnd* mainFrame, bool show = true);
void DestroyMainVideoMonitor();
// The main frame's close stops the renderer modes' destroy helper when its
// window exists; the next renderer mode makes it again.
void StopVideoModeDestroyHelper();
// Renders the movie's frame at its play cursor into the main monitor (the
// active movie when null); false when nothing was drawn.
bool ShowFrameAtPlayCursor(ProjektInfo* movie = nullptr);
