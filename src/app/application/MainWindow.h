// What the start-up makes of the main screen: the movies' document template,
// the main frame, the video monitor in its layout and the first movie. Each
// binds the start-up to the subsystem that owns the window.
#pragma once

#include <string>

class CDocTemplate;
class CFrameWnd;

// The template of the movie windows (null until that subsystem is there).
CDocTemplate* CreateDocTemplate();
// The main frame, loaded, with its layout part; null on failure.
CFrameWnd* CreateMainFrame();
// The video monitor in the main screen's layout, and its end.
void OpenGraphics();
void CloseGraphics();
// The first, empty movie through the document template, then the work
// screen the main frame switches to.
void CreateFirstMovie(int workScreen);
// A movie named on the command line.
void OpenCommandLineMovie(const std::string& path);
