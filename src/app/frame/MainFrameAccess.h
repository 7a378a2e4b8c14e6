// How every subsystem reaches the main frame: the frame itself, its window,
// the view of its active movie window, the movie that commands act on, that
// movie's frame and sample rates, and the loader of the frame's pictures.
// Each gives null, 0 or a neutral default while no main frame exists.
#pragma once

#include "platform/win/WinTypes.h"

typedef struct HBRUSH__* HBRUSH;
// The main frame's window handle: GetMainFrameHwnd() of the bitmap library,
// which the shell fills with the frame's window (InstallServices).
#include "video/bitmaps/dib/DibServices.h"

class CDIB;
class CMainFrame;
class CView;
struct ProjektInfo;

// The one main frame, or null before its window is created and after it is
// gone.
CMainFrame* GetMainFrame();
// The heights of the frame's top and bottom arranger edges added: the least
// height of a movie window; 2 without the frame or either edge.
int GetMainFrameBarsHeight();
// The active view of the frame's active movie window; null without either.
CView* GetActiveMdiChildView();
// The movie that commands act on. On the user-interface thread: the one
// whose view is the active view (or, with no active view, the first movie
// that has a view); elsewhere, and when the frame has none, the first movie
// of the open list that has a view. A movie named "VirtClip" never counts.
ProjektInfo* GetActiveProjekt();
// The active movie's frame rate; without one 30000/1001 in NTSC countries,
// else 25.
double GetProjektFrameRate();
// The active movie's sample rate; without one the default (48000).
double GetProjektSampleRate();
// Makes a CDIB (a CLayerDIB with `layered`) in *out and loads the picture
// file: with `relative` the path is below the program folder. When the file
// does not open, the same path with ".jpg" is tried; that failing too shows
// message 1753 with the ".jpg" path. 1 on success, 0 otherwise; *out holds
// the object in every case and the caller deletes it.
int LoadDibFromFile(const char* path, CDIB** out, BOOL relative, BOOL layered);

// Interface scale factors: both 1.0; a null output is left alone.
void GetLayoutScaleFactors(float* horizontal, float* vertical);
// The primary screen's width over 2048 for a very wide screen (twice the
// height below the width), else over 1024; also stored in *second when given.
void GetScreenScaleFactor(float* factor, float* second = nullptr);

// Stores the size class of the main screen's graphics in the program base
// for the layout manager: 1 with a scale factor below 1, else 2 on a screen
// of at least 1280 x 1024 unless "Force1024Design" is set, else 0.
void ChooseScreenSizeClass();

// The transport bar's services of the main frame (settings/transport/
// TransportShellServices.h): the frame's skinned tip, its window, the active
// movie window, its key handling and its pop-up menus.
void InstallMainFrameTransportShell();

// Shared brushes of the skinned dialogs' and edits' colour handlers, made
// when the frame is created and deleted when it closes; null otherwise.
extern HBRUSH ControlBrushGrey;    // 0xC0C0C0
extern HBRUSH ControlBrushWindow;  // the system window colour
extern HBRUSH ControlBrushDark;    // 0x7C7C7C
extern HBRUSH ControlBrushBlack;   // 0x010101
// The screen's colour depth, read when the frame is created (32 before).
extern int ScreenBitsPerPixel;
