// The document template of the movie windows: documents of CBex4Doc in MDI
// children of CBexMDIChildLayoutWnd with their view. A movie being created
// picks the child's resource and whether it shows minimised.
#pragma once

#include "platform/mfc/DocTemplate.h"

struct NewProjektParams;
struct ProjektInfo;

// The template's resource, and the child frame resource of movies.
constexpr UINT IDR_BEXTYPE = 103;
constexpr UINT IDR_BEXMOVIEFRAME = 232;

class CBexMultiDocTemplate : public CMultiDocTemplate {
  DECLARE_DYNAMIC(CBexMultiDocTemplate)
 public:
  CBexMultiDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass,
                       CRuntimeClass* pViewClass);
  CFrameWnd* CreateNewFrame(CDocument* pDoc, CFrameWnd* pOther) override;
  // The project learns its view once the window is up.
  void InitialUpdateFrame(CFrameWnd* pFrame, CDocument* pDoc, BOOL bMakeVisible = TRUE) override;
};

// The program's template (null before start-up made it).
CBexMultiDocTemplate* GetBexDocTemplate();
void SetBexDocTemplate(CBexMultiDocTemplate* docTemplate);

// The new-window road of a new movie: the template makes a document whose
// OnNewDocument creates the project from the parameters; the project, or
// null. Media projects not to be listed get no window.
ProjektInfo* CreateProjektInNewWindow(NewProjektParams* params);
// Command 57648 (new window): new movies take draw mode 1, then the class
// library's new-file command runs unless the pending project is a media
// project made without a window.
void BexWindowNew();
// A project read from its file, shown in a movie window of its own; false
// when the window could not be made (the project is then left as it was).
bool OpenProjektInWindow(ProjektInfo* projekt);
// A movie file opened in a movie window (brought forward when it is open
// already); with `replace` an empty, unchanged movie alone on screen gives
// way to it. False when the file cannot be read as a movie.
bool OpenMovieFile(const char* path, bool replace);
// An opened movie shown: the monitor takes the movie's proportion unless its
// size already fits it, and the movie is told as loaded (the disc takes it).
// Before the start shows its windows, and while the start holds opened
// movies back, nothing is done: the start shows the movie then.
void ShowOpenedMovie(ProjektInfo* movie);
// While held, ShowOpenedMovie leaves the movies opened to the start: the
// movies taken back from their backups are opened before the disc is made.
void HoldOpenedMoviesForTheStart(bool hold);
