// What the main frame's unit shares with its accessors: the frame's
// registration, the shared brushes' life and the movie of a view.
#pragma once

class CMainFrame;
class CView;
struct ProjektInfo;

// The frame becomes the one GetMainFrame answers when its window is made,
// and stops being it when the object goes.
void RegisterMainFrame(CMainFrame* frame);
void ForgetMainFrame(CMainFrame* frame);

void CreateSharedBrushes();
void DeleteSharedBrushes();

// The first open movie (not "VirtClip") shown by `view`; with a null view the
// first such movie that has a view at all. Null when none.
ProjektInfo* FindProjektOfView(CView* view);
