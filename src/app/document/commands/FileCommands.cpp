// Project life and file commands of the document: new movie, save, save as,
// close, close everything and the backup copies.
#include "app/document/CBex4Doc.h"
#include "app/document/ProjektLife.h"
#include "app/document/commands/CommandHelpers.h"
#include "app/document/commands/DocCommandFamilies.h"
#include "audio/playback/PlayUnit.h"
#include "core/memory/ProgramBase.h"
#include "model/media/MovieBackup.h"
#include "model/records/ProjektFunctions.h"
#include "model/services/NewMovies.h"
#include "model/services/Traversal.h"
#include "platform/mfc/FrameWnd.h"
#include "platform/mfc/WinApp.h"
#include "records/Ranges.h"

#include <iterator>

namespace {

void FocusMainFrame() {
  if (CWnd* main = AfxGetMainWnd(); main && ::IsWindow(main->m_hWnd)) main->SetFocus();
}

// Null when no movie or more than one is open. The cast relies on the list node standing at the
// start of ProjektInfo.
ProjektInfo* SingleOpenMovie() {
  if (!SampleBase || SampleBase->sb_PLProjektCount != 1) return nullptr;
  return reinterpret_cast<ProjektInfo*>(FirstNode(&SampleBase->sb_PLProjektList));
}

// Does nothing while playback runs. A lone empty movie is told to close first; otherwise the open
// movies stay and the new one joins them.
void OnNewMovie(CBex4Doc& doc, UINT) {
  if (PlaybackIsPlaying.load()) return;
  ProjektInfo* single = SingleOpenMovie();
  // An empty, unchanged movie alone on screen gives way to the new one.
  if (single && single == doc.GetProjekt() && CountProjectObjects(single) == 0 &&
      GetProjektChangeCount(single) == 0) {
    // A refusal ends the command here, before anything is closed or created.
    if (!doc.CanCloseFrame(static_cast<CFrameWnd*>(AfxGetMainWnd()))) return;
    SetProjektChangeCount(single, 0);
    // SendMessage returns only after the frame has handled WM_CLOSE, so the closing comes before
    // the new movie is made. After it neither single nor doc is used, as the close may have
    // destroyed them.
    if (auto* frame = static_cast<CWnd*>(single->pi_Frame); frame && ::IsWindow(frame->m_hWnd))
      frame->SendMessage(WM_CLOSE, 0, 0);
  }
  if (ProjektInfo* movie = CreateNewProjekt(nullptr, NEW_MOVIE_UPDATE_DISC)) SetHasProjektFile(movie, false);
}

void OnSaveMovie(CBex4Doc& doc, UINT) {
  ProjektInfo* projekt = doc.GetProjekt();
  FocusMainFrame();
  // Read before saving, because a save can give the movie a file. For a movie without one, a false
  // result can also mean that the user left the Save as dialog, so the failure message is kept for
  // movies that had a file.
  const bool hadFile = projekt && HasProjektFile(projekt);
  if (!SaveProjektOrSaveAs(projekt, 0) && hadFile) ShowSaveFailedMessage(projekt);
}

// SaveProjektAs reports a cancel through its last argument, so only a false result without a
// cancel is shown as a failure.
void OnSaveMovieAs(CBex4Doc& doc, UINT) {
  FocusMainFrame();
  bool cancelled = false;
  if (!SaveProjektAs(doc.GetProjekt(), 0, nullptr, &cancelled) && !cancelled) ShowSaveFailedMessage(doc.GetProjekt());
}

// With null for the cancel flag this handler cannot tell a cancel from a failure and shows no
// message for either; the same goes for mode 8 below.
void OnSaveAsOriginalFiles(CBex4Doc& doc, UINT) { SaveProjektAs(doc.GetProjekt(), 1, nullptr, nullptr); }
void OnSaveAsMode8(CBex4Doc& doc, UINT) { SaveProjektAs(doc.GetProjekt(), 8, nullptr, nullptr); }
void OnFileSave(CBex4Doc& doc, UINT) { SaveProjektOrSaveAs(doc.GetProjekt(), 0); }
void OnFileClose(CBex4Doc& doc, UINT) { doc.CloseDocumentFromCommand(); }
// The explorer's marks and the information bar then tell of the movies left.
void OnCloseMovie(CBex4Doc& doc, UINT) {
  // The movie goes first; the two refreshes after it take nothing from the document, which may be
  // gone by then.
  CloseProjekt(doc.GetProjekt());
  cmds::MarkFilesUsedInProject(nullptr);
  cmds::RefreshDiscFillLevel();
}
void OnCloseEverything(CBex4Doc&, UINT) { CloseEverything(); }
void OnBackupMovie(CBex4Doc& doc, UINT) { BackupMovieInteractive(doc.GetProjekt()); }
void OnBackupDiscProject(CBex4Doc&, UINT) { BackupDiscProjectInteractive(); }

const DocCommandRow kRows[] = {
    {33114, 0, DG_HELP, OnNewMovie, DocUpdate::None, 0, nullptr, nullptr},
    // The File menu's New movie and its key (Ctrl+N) send the standard id.
    {57600, 0, DG_HELP, OnNewMovie, DocUpdate::None, 0, nullptr, nullptr},
    {33116, 0, DG_HELP, OnSaveMovie, DocUpdate::None, 0, nullptr, nullptr},
    {33119, 0, DG_NONE, OnSaveMovieAs, DocUpdate::None, 0, nullptr, nullptr},
    {35039, 0, DG_NONE, OnSaveAsOriginalFiles, DocUpdate::None, 0, nullptr, nullptr},
    {35095, 0, DG_NONE, OnSaveAsMode8, DocUpdate::None, 0, nullptr, nullptr},
    {57603, 0, DG_NONE, OnFileSave, DocUpdate::None, 0, nullptr, nullptr},
    // The File menu's Save movie as and its key (Shift+S).
    {57604, 0, DG_NONE, OnSaveMovieAs, DocUpdate::None, 0, nullptr, nullptr},
    {57602, 0, DG_NONE, OnFileClose, DocUpdate::None, 0, nullptr, nullptr},
    {33480, 0, DG_NONE, OnCloseMovie, DocUpdate::None, 0, nullptr, nullptr},
    {34678, 0, DG_NONE, OnCloseEverything, DocUpdate::None, 0, nullptr, nullptr},
    {33134, 0, DG_NONE, OnBackupMovie, DocUpdate::None, 0, nullptr, nullptr},
    {33135, 0, DG_NONE, OnBackupDiscProject, DocUpdate::None, 0, nullptr, nullptr},
};

}  // namespace

// std::size takes the row count from the table, so a new row needs no change here.
const DocCommandFamily kFileCommandFamily = {"file", kRows, std::size(kRows)};
