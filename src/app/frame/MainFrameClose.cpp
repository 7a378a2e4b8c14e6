// The close order of the main frame and the end of the desktop session: a
// running playback stops first; then every document and the application
// may refuse; then the frame's lifetime objects go, the open movies are
// listed in the profile and every project is closed before the frame is.
#include <algorithm>
#include <cstring>
#include <string>
#include <strings.h>
#include <vector>

#include "app/application/AppHooks.h"
#include "app/document/CBex4Doc.h"
#include "app/document/MovieRecovery.h"
#include "app/document/ProjektLife.h"
#include "app/frame/CMainFrame.h"
#include "app/frame/MainFrameGlobals.h"
#include "app/frame/WorkScreens.h"
#include "audio/playback/PlayUnit.h"
#include "audio/playback/PlaybackCommands.h"
#include "core/files/Paths.h"
#include "core/settings/ProgramProfile.h"
#include "model/records/ProjektFunctions.h"
#include "platform/mfc/DocTemplate.h"
#include "platform/mfc/WinApp.h"
#include "platform/win/Profile.h"
#include "records/Projekt.h"
#include "wizards/styles/VideoStyles.h"

namespace {

// Every document of every template, in order.
template <typename F>
void EachDocument(F f) {
  CWinApp* app = AfxGetApp();
  if (!app) return;
  POSITION templates = app->GetFirstDocTemplatePosition();
  while (templates) {
    CDocTemplate* docTemplate = app->GetNextDocTemplate(templates);
    POSITION docs = docTemplate ? docTemplate->GetFirstDocPosition() : nullptr;
    while (docs)
      if (!f(docTemplate->GetNextDoc(docs))) return;
  }
}

}  // namespace

void CMainFrame::OnClose() {
  // 1: the first request during playback only stops it.
  if (PlaybackIsPlaying.load()) {
    StopPlayback(0x41);
    return;
  }
  // 3, 4: every document, then the application's save questions.
  bool refused = false;
  EachDocument([&](CDocument* doc) {
    refused = doc && !doc->CanCloseFrame(this);
    return !refused;
  });
  if (refused) return;
  if (CWinApp* app = AfxGetApp(); app && !app->SaveAllModified()) return;
  // The program may close: the run's usage statistics are written.
  CallAppHook("EndUsageStatistics");
  // The user has decided about every change: the backups need not be offered
  // at the next start (unless this end keeps them, as the end on a signal does).
  if (!MovieBackupNotesKeptAtExit()) ForgetMovieBackupNotes();
  // 5: nothing asks to save again.
  EachDocument([](CDocument* doc) {
    if (auto* movie = dynamic_cast<CBex4Doc*>(doc); movie && movie->GetProjekt())
      SetProjektChangeCount(movie->GetProjekt(), 0);
    return true;
  });
  // 7, 8: the open movies, and the edit screen stored in place of the burn screen.
  SaveOpenProjectList("LastOpenProjects");
  if (m_nWorkMode == kWorkModeBurn) SetWorkMode(kWorkModeEdit, true);
  // 11: the shared brushes.
  DeleteSharedBrushes();
  // 13: the frame goes only when every project closed.
  if (CloseEverything()) {
    KillTimer(kFrameTimerFast);
    // The video styles loaded during the run go with the frame.
    FreeAllVideoStyles();
    CMDIFrameWnd::OnClose();
  }
  // 14: closed or not, the tray server watches for the next planned
  // recording once the program is gone (the frame may be gone: no member
  // is used from here on).
  CallAppHook("StartTrayServer");
}

BOOL CMainFrame::OnQueryEndSession() {
  if (m_nEndSessionQueries > 0) return TRUE;
  m_nEndSessionQueries = 1;
  // Both must agree: every project closes, and the frame's own answer.
  const bool closed = CloseEverything();
  return closed && Default() ? TRUE : FALSE;
}

void CMainFrame::SaveOpenProjectList(const char* section) {
  // The program's profile; a plain one of the home folder before the
  // application has made its own.
  CProgramProfile fallback;
  CProgramProfile& profile = GetProgramProfile() ? *GetProgramProfile() : fallback;
  // The section is rewritten as a whole; it keeps its place in the file, so
  // that a profile nothing else changed reads the same after a run.
  std::vector<std::string> before;
  {
    std::vector<char> keys(32768, '\0');
    GetPrivateProfileString(section, nullptr, "", keys.data(), static_cast<DWORD>(keys.size()),
                            profile.IniPath().c_str());
    for (const char* k = keys.data(); *k; k += std::strlen(k) + 1) before.emplace_back(k);
  }
  std::vector<std::string> written;
  int count = 0;
  EachDocument([&](CDocument* doc) {
    if (!doc) return true;
    std::string path = static_cast<const char*>(doc->GetPathName());
    if (auto* movie = dynamic_cast<CBex4Doc*>(doc)) {
      ProjektInfo* projekt = movie->GetProjekt();
      if (projekt && projekt->pi_HasProjektFile) {
        char joined[2 * kProjektPathSize] = {};
        BuildPath(joined, projekt->pi_DirName, projekt->pi_FileName);
        path = joined;
      }
    }
    if (!path.empty()) {
      const std::string key = "file" + std::to_string(count);
      if (profile.WriteIniString(section, key.c_str(), path.c_str(), nullptr)) {
        written.push_back(key);
        ++count;
      }
    }
    return true;
  });
  for (const std::string& key : before)
    if (strcasecmp(key.c_str(), "count") != 0 &&
        std::none_of(written.begin(), written.end(), [&](const std::string& w) { return strcasecmp(w.c_str(), key.c_str()) == 0; }))
      WritePrivateProfileString(section, key.c_str(), nullptr, profile.IniPath().c_str());
  const bool hadCount = std::any_of(before.begin(), before.end(),
                                    [](const std::string& k) { return strcasecmp(k.c_str(), "count") == 0; });
  const int stored = profile.ReadIniInt(section, "count", 0);
  profile.WriteIniInt(section, "count", count, hadCount ? &stored : nullptr);
}
