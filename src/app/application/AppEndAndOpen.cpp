// The application's own File > Open, and its end on SIGTERM or SIGINT.
#include "app/application/CBex4App.h"
#include "app/document/CBex4Doc.h"
#include "app/document/FileOpening.h"
#include "app/document/MovieRecovery.h"
#include "app/document/commands/FeatureForwards.h"
#include "app/frame/CMainFrame.h"
#include "audio/playback/PlayUnit.h"
#include "audio/playback/PlaybackCommands.h"
#include "core/log/Logger.h"
#include "model/records/ProjektFunctions.h"
#include "platform/mfc/DialogWnd.h"
#include "platform/mfc/DocTemplate.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Menus.h"
#include "platform/ui/User.h"
#include "platform/win/Time.h"

#include <strings.h>

namespace {

// Ends a modal dialog as its Cancel would; modeless ones stay.
BOOL CancelModalDialog(HWND hwnd, LPARAM) {
  if (!::IsWindowVisible(hwnd)) return TRUE;
  if (auto* dialog = dynamic_cast<CDialog*>(CWnd::FromHandlePermanent(hwnd))) {
    if (dialog->ContinueModal()) dialog->EndDialog(IDCANCEL);
    return TRUE;
  }
  // The dialogs of the window system (message boxes, the file and colour
  // dialogs) run modally only.
  char name[64] = {};
  ::GetClassName(hwnd, name, sizeof name);
  if (strcasecmp(name, WC_DIALOG) == 0) ::EndDialog(hwnd, IDCANCEL);
  return TRUE;
}

}  // namespace

void CBex4App::OnOpenFile() { OpenFileFromDialog(); }

// The settings feature opens the dialog as the document's command does; with
// no movie it has none to stop.
void CBex4App::OnProgramSettings() { features::Run(FeatureArea::Settings, kCommandProgramSettings, nullptr); }

void CBex4App::EndOnSignalAfterModalLoops(int signal) {
  if (m_endSignalWaiting || m_endedOnSignal) return;
  m_endSignalWaiting = signal;
  EndMenu();
  ::EnumWindows(CancelModalDialog, 0);
}

void CBex4App::EndOnSignal(int signal) {
  m_endSignalWaiting = 0;
  if (m_endedOnSignal) return;
  m_endedOnSignal = true;
  LogPrintf(1, "Ending on signal %d", signal);
  if (PlaybackIsPlaying.load()) StopPlayback(0x41);
  // Changed movies get their automatic backup now, and the next start offers it.
  if (auto* frame = dynamic_cast<CMainFrame*>(m_pMainWnd)) frame->AutoSaveProjekts(GetTickCount());
  KeepMovieBackupNotesAtExit(true);
  // Nothing asks: the close finds every movie unchanged.
  POSITION templates = GetFirstDocTemplatePosition();
  while (templates) {
    CDocTemplate* docTemplate = GetNextDocTemplate(templates);
    POSITION docs = docTemplate ? docTemplate->GetFirstDocPosition() : nullptr;
    while (docs)
      if (auto* movie = dynamic_cast<CBex4Doc*>(docTemplate->GetNextDoc(docs)); movie && movie->GetProjekt())
        SetProjektChangeCount(movie->GetProjekt(), 0);
  }
  if (m_pMainWnd && m_pMainWnd->m_hWnd) m_pMainWnd->SendMessage(WM_CLOSE);
}
