/*
 * Ties one project to one document for the document's lifetime: OnNewDocument adopts a loaded
 * project or creates one from the pending parameters, and the destructor deletes it. The static
 * pointers carry project and parameters across the class library's document creation, which has no
 * argument for them, so the caller sets them before opening the document and reads the result
 * afterwards. A list of live documents lets a project be traced back to its document. Closing
 * passes through CanCloseFrame, which may refuse, and commands go through the table before the
 * base class sees them.
 */
#include "app/document/CBex4Doc.h"

#include <strings.h>

#include "app/document/CBexMultiDocTemplate.h"
#include "app/document/DocCommandTable.h"
#include "app/document/ProjektLife.h"
#include "app/frame/WorkScreens.h"
#include "audio/playback/PlayUnitOps.h"
#include "audio/playback/PlaybackCommands.h"
#include "audio/playback/PlayUnit.h"
#include "core/memory/ProgramBase.h"
#include "core/system/Requesters.h"
#include "gui/legacy/requester/Requesters.h"
#include "model/objects/TrackObjectLists.h"
#include "model/records/Lookups.h"
#include "model/records/ProjektFunctions.h"
#include "model/records/ViewServices.h"
#include "platform/mfc/DocTemplate.h"
#include "platform/mfc/FrameWnd.h"
#include "platform/mfc/MdiChildWnd.h"
#include "platform/mfc/WinApp.h"
#include "platform/win/StringTable.h"
#include "project/load/ProjectFiles.h"
#include "records/Ranges.h"

#include <string>
#include <vector>

NewProjektParams* CBex4Doc::s_pPendingNewProjekt = nullptr;
ProjektInfo* CBex4Doc::s_pLastNewProjekt = nullptr;
ProjektInfo* CBex4Doc::s_pAdoptProjekt = nullptr;

namespace {

// Every document alive, so that a project finds its document.
std::vector<CBex4Doc*>& LiveDocuments() {
  // Built on first use, so the list exists whenever the first document registers itself.
  static std::vector<CBex4Doc*> docs;
  return docs;
}

// One track with a user count above zero is enough to keep the window from closing.
bool AnyTrackInUse(ProjektInfo* projekt) {
  for (SampleInfo* track : NodeRange<SampleInfo>(&projekt->pi_SampleInfoList, &projekt->pi_SampleInfos))
    if (track->si_Users > 0) return true;
  return false;
}

bool IsHDMediaProjekt(const ProjektInfo* projekt) {
  return projekt->pi_Type == PROJEKT_MEDIA && (projekt->pi_CreateFlags & PCF_FILES);
}

std::string LoadText(UINT id) {
  std::string text;
  if (!JxLoadString(id, text)) text = "Error #" + std::to_string(id);
  return text;
}

}  // namespace

// The arranger's document base has no class record of its own.
IMPLEMENT_DYNCREATE(CBex4Doc, CDocument)

BEGIN_MESSAGE_MAP(CBex4Doc, CArrangerDocument)
END_MESSAGE_MAP()

CBex4Doc::CBex4Doc() { LiveDocuments().push_back(this); }

CBex4Doc::~CBex4Doc() {
  auto& docs = LiveDocuments();
  // Taken off the list before the project is torn down, so that FindDocumentOfProjekt no longer
  // returns this document while that runs.
  std::erase(docs, this);
  ProjektInfo* projekt = GetProjekt();
  if (!projekt) return;
  // An HD media project keeps its data in its own files: those are brought
  // up to date before the project goes.
  if (IsHDMediaProjekt(projekt)) SaveProjekt(projekt, 0);
  // The current media project and the current project are let go before the deletion, so neither
  // keeps pointing at freed memory.
  if (SampleBase && SampleBase->sb_CurrentMediaProjekt == projekt) SampleBase->sb_CurrentMediaProjekt = nullptr;
  if (GetCurrentProject() == projekt) ClearCurrentProject();
  // Read now because the project no longer exists when the answer is needed.
  const bool wasMovie = projekt->pi_Type == PROJEKT_MOVIE;
  SetProjekt(nullptr);
  DeleteProjekt(projekt);
  if (wasMovie) CloseAllProjekts();
  if (GetCurrentProject() == projekt) ClearCurrentProject();
}

BOOL CBex4Doc::IsModified() { return m_bModified; }
void CBex4Doc::SetModifiedFlag(BOOL bModified) { m_bModified = bModified; }

BOOL CBex4Doc::OnNewDocument() {
  if (!CArrangerDocument::OnNewDocument()) return FALSE;
  // Cleared first, so that a caller finds null when this attempt fails.
  s_pLastNewProjekt = nullptr;
  // A document keeps the project it has; a second call on it is refused.
  if (GetProjekt()) return FALSE;
  if (ProjektInfo* loaded = s_pAdoptProjekt) {
    // A project read from its file keeps what the file says of its views.
    s_pAdoptProjekt = nullptr;
    SetProjekt(loaded);
    s_pLastNewProjekt = loaded;
    if (m_pFrame) loaded->pi_Frame = m_pFrame;
    views::UpdateProjektInfoText(loaded, 0);
    SetTitle(loaded->pi_FileName);
    return TRUE;
  }
  if (!s_pPendingNewProjekt) {
    ShowMessage("No GlobalNewProjekt in OnNewDocument");
    return FALSE;
  }
  // The pending parameters are left in place here; CreateProjektInNewWindow puts back their
  // previous value after the window is opened.
  ProjektInfo* projekt = CreateProjekt(s_pPendingNewProjekt, 0);
  SetProjekt(projekt);
  s_pLastNewProjekt = projekt;
  if (!projekt) return FALSE;
  if (m_pFrame) projekt->pi_Frame = m_pFrame;
  views::InitProjektViewGeometry(projekt);
  views::UpdateProjektInfoText(projekt, 0);
  SetTitle(projekt->pi_Title[0] ? projekt->pi_Title : projekt->pi_FileName);
  return TRUE;
}

BOOL CBex4Doc::OnOpenDocument(LPCTSTR lpszPathName) {
  // This document is never the one opened: a movie read from the file gets
  // a window of its own.
  ProjektInfo* loaded = LoadProjectFile(lpszPathName, 1, GetProjekt(), 8, 0, -1, 120.0f, nullptr);
  // A movie that already has a document gets no second window. FALSE is returned even after a
  // successful load.
  if (loaded && loaded->pi_Type == PROJEKT_MOVIE && !FindDocumentOfProjekt(loaded)) OpenProjektInWindow(loaded);
  return FALSE;
}

// The disc maker hears of a closing movie, which leaves the disc project; the
// recorder will once it is part of the program.
void CBex4Doc::OnCloseDocument() {
  // The view goes with the window: the project no longer names it.
  if (ProjektInfo* projekt = GetProjekt()) {
    projekt->pi_BexView = nullptr;
    projekt->pi_Frame = nullptr;
    if (auto leave = GetDiscMakerBridge().movieClosing; leave && projekt->pi_Type == PROJEKT_MOVIE) leave(projekt);
  }
  CArrangerDocument::OnCloseDocument();
}

BOOL CBex4Doc::CanCloseFrame(CFrameWnd* pFrame) {
  ProjektInfo* projekt = GetProjekt();
  if (projekt) {
    // While this project is playing, a close request stops the playback and is itself refused; the
    // window stays open until asked again.
    if (PlaybackIsPlaying.load() && GetCurrentProject() == projekt) {
      StopPlayback(65);
      return FALSE;
    }
    if (AnyTrackInUse(projekt)) {
      // A project whose tracks are in use is put out of sight instead of being closed.
      if (auto* child = static_cast<CWnd*>(projekt->pi_Frame); child && ::IsWindow(child->m_hWnd))
        child->ShowWindow(SW_MINIMIZE);
      return FALSE;
    }
    // The question is skipped for HD media projects, which the destructor saves, for unchanged
    // projects and for the names "Clip" and "VirtClip" in upper or lower case.
    if (!IsHDMediaProjekt(projekt) && GetProjektChangeCount(projekt) != 0 &&
        strcasecmp(projekt->pi_FileName, "Clip") != 0 && strcasecmp(projekt->pi_FileName, "VirtClip") != 0) {
      char question[1024];
      std::snprintf(question, sizeof(question), LoadText(1531).c_str(), projekt->pi_FileName);
      const int answer = Req::AskThreeChoices(question, 1532, 1583, 1533, 48);
      if (answer == Req::kFirstChoice) {
        // A save that fails or is called off keeps the window open, so the changes are not lost.
        if (!SaveProjektOrSaveAs(projekt, 0)) return FALSE;
      } else if (answer != Req::kMiddleChoice) {
        // The middle choice goes on to close without saving; any other answer leaves the window
        // open.
        return FALSE;
      }
    }
  }
  return CArrangerDocument::CanCloseFrame(pFrame);
}

BOOL CBex4Doc::TakeCommandHelpFlag() {
  CWinApp* app = AfxGetApp();
  if (app && app->m_bHelpMode) {
    app->m_bHelpMode = FALSE;
    return TRUE;
  }
  return FALSE;
}

BOOL CBex4Doc::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
  if (const DocCommandRow* row = FindDocCommand(nID)) {
    if (nCode == CN_COMMAND && row->handler) {
      // With handler info given, the class library only asks whether a handler exists, so nothing
      // may be run.
      if (pHandlerInfo) return TRUE;
      // A command stopped by its guards still counts as handled and does not travel on to the base
      // class.
      if (RunDocGuards(*this, row->guards)) row->handler(*this, nID);
      return TRUE;
    }
    if (nCode == CN_UPDATE_COMMAND_UI && row->update != DocUpdate::None) {
      if (pHandlerInfo) return TRUE;
      // A rule that leaves the item to the next target asks to route on.
      auto* ui = static_cast<CCmdUI*>(pExtra);
      if (!ui) return FALSE;
      // Routing is switched off beforehand, so a rule that leaves the flag alone counts as having
      // handled the item. A rule that sets it again makes this method return FALSE, and the next
      // target is asked.
      ui->m_bContinueRouting = FALSE;
      ApplyDocUpdate(*this, *row, ui);
      return !ui->m_bContinueRouting;
    }
  }
  // Reached also by commands whose table row has no handler or no update rule for this kind of
  // message.
  return CArrangerDocument::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

PlayListEntry* GetCurrentObject(ProjektInfo* projekt) {
  if (!projekt) return nullptr;
  // The flagged object wins even when other objects are selected.
  if (PlayListEntry* flagged = GetCurrentFlaggedObject(projekt, nullptr)) return flagged;
  return GetFirstSelectedObject(projekt, nullptr);
}

CBex4Doc* FindDocumentOfProjekt(const ProjektInfo* projekt) {
  if (!projekt) return nullptr;
  // A linear search by address; the project itself is not read.
  for (CBex4Doc* doc : LiveDocuments())
    if (doc->GetProjekt() == projekt) return doc;
  return nullptr;
}
