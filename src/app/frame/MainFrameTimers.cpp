// The frame's timer jobs and its activation: the automatic saving of changed
// movies, the main menu bar's timer step, and what losing the activation
// ends.
#include <cstring>
#include <string>

#include "app/document/MovieRecovery.h"
#include "app/document/ProjektLife.h"
#include "app/frame/CMainFrame.h"
#include "app/frame/MainFrameTimers.h"
#include "app/frame/news/NewsFeed.h"
#include "audio/mixer/MixerWindow.h"
#include "audio/playback/PlayUnit.h"
#include "audio/playback/PlaybackClock.h"
#include "core/files/Drives.h"
#include "core/files/Paths.h"
#include "core/files/ProgramFolders.h"
#include "core/memory/MinList.h"
#include "core/memory/ProgramBase.h"
#include "core/settings/ProgramSettings.h"
#include "model/records/ProjektBusy.h"
#include "model/services/Traversal.h"
#include "platform/win/Time.h"
#include "project/names/ProjectFileName.h"
#include "records/PlayListEntry.h"
#include "records/Projekt.h"
#include "records/Ranges.h"
#include "records/Sample.h"
#include "settings/transport/TransportShuttle.h"

DWORD LastAutoSaveTime = 0;
DWORD LastResourceCheckTime = 0;
DWORD LastDeactivateTime = 0;

namespace {

DWORD (*g_clock)() = nullptr;

DWORD Now() { return g_clock ? g_clock() : timeGetTime(); }

// An object whose source lives only in memory of a project never saved
// would be lost by a copy that points at it.
bool HasUnsavedMemorySource(ProjektInfo* projekt) {
  MinNode* t = GetHead(&projekt->pi_SampleInfoList);
  for (int32_t i = 0; t && i < projekt->pi_SampleInfos; ++i, t = GetSucc(t)) {
    SampleInfo* track = TrackOfNode(t);
    MinNode* o = GetHead(&track->si_PlayListEntryList);
    for (int32_t j = 0; o && j < track->si_PlayListEntries; ++j, o = GetSucc(o)) {
      PlayListEntry* object = ObjectOfNode(o);
      if (object->ple_SourceSample && (object->ple_SourceSample->si_Kind & 1) && object->ple_SourceProjekt &&
          !object->ple_SourceProjekt->pi_HasProjektFile)
        return true;
    }
  }
  return false;
}

void CopyField(char (&field)[kProjektPathSize], const std::string& text) {
  std::strncpy(field, text.c_str(), kProjektPathSize - 1);
  field[kProjektPathSize - 1] = '\0';
}

// Saves into a folder of the program when the movie's own is on a disc or
// cannot be written.
bool SaveCopyInProgramFolder(ProjektInfo* projekt, int folderType) {
  char folder[kProjektPathSize] = {};
  if (FAILED(GetProgramFolder(folderType, nullptr, folder, sizeof folder, 0)) || !folder[0]) return false;
  CopyField(projekt->pi_DirName, folder);
  return SaveProjekt(projekt, 0);
}

// A movie never saved: its copy goes into the recovery folder, written as a
// save writes, and is noted at once for the next start.
bool SaveRecoveryCopy(ProjektInfo* projekt) {
  const std::string copy = RecoveryCopyPathFor(projekt);
  if (copy.empty()) return false;
  char folder[kProjektPathSize] = {}, name[kProjektPathSize] = {};
  SplitFolderAndFileName(copy.c_str(), folder, name);
  const std::string ownName = projekt->pi_FileName, ownFolder = projekt->pi_DirName;
  const uint8_t hadFile = projekt->pi_HasProjektFile;
  CopyField(projekt->pi_FileName, name);
  CopyField(projekt->pi_DirName, folder);
  const bool saved = SaveProjekt(projekt, 0);
  CopyField(projekt->pi_FileName, ownName);
  CopyField(projekt->pi_DirName, ownFolder);
  projekt->pi_HasProjektFile = hadFile;
  if (saved) {
    char movie[2 * kProjektPathSize] = {};
    BuildPath(movie, ownFolder.c_str(), ownName.c_str());
    NoteMovieBackup(movie, copy, true);
  }
  return saved;
}

}  // namespace

void SetMainFrameClock(DWORD (*now)()) { g_clock = now; }

void CMainFrame::AutoSaveProjekts(DWORD now) {
  LastAutoSaveTime = now;
  if (!SampleBase) return;
  MinNode* node = GetHead(&SampleBase->sb_PLProjektList);
  for (int32_t i = 0; node && i < SampleBase->sb_PLProjektCount; ++i, node = GetSucc(node)) {
    auto* projekt = reinterpret_cast<ProjektInfo*>(node);
    if (projekt->pi_ChangeCount == 0 || !(projekt->pi_Flags & PF_AUTOSAVE)) continue;
    // A project a run is still filling is saved once the run is done.
    if (IsProjektBusy(projekt)) continue;
    if (HasUnsavedMemorySource(projekt)) continue;
    if (!projekt->pi_HasProjektFile) {
      // Copied once per state: a change since makes the count differ again.
      if (projekt->pi_ChangeCount != kAutoSavedChangeCount && SaveRecoveryCopy(projekt))
        projekt->pi_ChangeCount = kAutoSavedChangeCount;
      continue;
    }
    bool saved = false;
    if (projekt->pi_Flags & PF_AUTOSAVE_OVERWRITE) {
      saved = SaveProjekt(projekt, 0);
    } else if (projekt->pi_ChangeCount != kAutoSavedChangeCount) {
      const std::string name = projekt->pi_FileName, folder = projekt->pi_DirName;
      const bool numbered = (projekt->pi_Flags & PF_AUTOSAVE_NEW_FILE) != 0;
      int& copy = m_AutoSaveCopies[projekt];
      const std::string format = std::string(CProjectFileName(name.c_str()).GetTitle()) + "_BAK" +
                                 (numbered ? std::to_string(copy) : std::string());
      char backup[MAX_PATH] = {};
      CProjectFileName(name.c_str())
          .BuildBackupName(backup, format.c_str(), kBackupLocationGiven, kBackupNamePlain, kBackupExtensionMarked,
                           nullptr);
      if (backup[0]) {
        CopyField(projekt->pi_FileName, backup);
        if (numbered) copy = (copy + 1) % 10;
        if (!IsCDROMPath(folder.c_str())) saved = SaveProjekt(projekt, 0);
        if (!saved) saved = SaveCopyInProgramFolder(projekt, 1);
        if (!saved) saved = SaveCopyInProgramFolder(projekt, 6);
        // Noted at once: after a crash the next start offers it.
        if (saved) {
          char movie[2 * kProjektPathSize] = {}, copyPath[2 * kProjektPathSize] = {};
          BuildPath(movie, folder.c_str(), name.c_str());
          BuildPath(copyPath, projekt->pi_DirName, projekt->pi_FileName);
          NoteMovieBackup(movie, copyPath);
        }
        CopyField(projekt->pi_FileName, name);
        CopyField(projekt->pi_DirName, folder);
        projekt->pi_ChangeCount = kAutoSavedChangeCount;
      }
    }
    if (saved) BuildProjectInfoText(projekt);
  }
}

void CMainFrame::OnTimer(UINT_PTR nIDEvent) {
  // The shuttle follows the held controls on every tick, the fast one too.
  TheTransportShuttle().Update();
  if (nIDEvent == kFrameTimerFiveMinutes) {
    // Once, five minutes after the start: the news button shows what came meanwhile.
    KillTimer(kFrameTimerFiveMinutes);
    if (m_pNewsFeed) m_pNewsFeed->Refresh(m_pNewsFeed->GetButton());
  } else if (nIDEvent == kFrameTimerTenMs) {
    return;  // the shuttle and the file preview only
  }
  if (nIDEvent == kFrameTimerPoll) m_VolumeWatcher.Poll(m_hWnd);
  const DWORD now = Now();
  const bool playing = PlaybackIsPlaying.load();
  // Wave-out playback hears its positions here: cursor and monitor follow.
  if (playing) PrepCacheFrame(&PlayUnits[0]);
  if (!playing) {
    const DWORD interval = static_cast<DWORD>(ProgramSettings.AutoSaveInterval) * 60000u;
    if (now - LastAutoSaveTime > interval) AutoSaveProjekts(now);
  }
  // The resource warning: the free system resources cannot be asked on this
  // system, so the check switches itself off for good at its first turn.
  if (SampleBase && SampleBase->sb_QueryResources && ProgramSettings.ShowResourceWarning &&
      now - LastResourceCheckTime > static_cast<DWORD>(SampleBase->sb_ResourceCheckInterval)) {
    LastResourceCheckTime = now;
    SampleBase->sb_QueryResources = 0;
  }
  if (m_bAppActive) m_MainMenuButtons.TrackNavigation();
  Default();
}

// The mixer and transport windows stay in front of the activated main window.
void CMainFrame::OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized) {
  CMDIFrameWnd::OnActivate(nState, pWndOther, bMinimized);
  if (nState != WA_INACTIVE) MixerBringToTop();
}

void CMainFrame::OnActivateApp(BOOL bActive, DWORD dwThreadID) {
  if (!bActive) LastDeactivateTime = Now();
  (void)dwThreadID;
  Default();
  m_bAppActive = bActive ? 1 : 0;
  if (!bActive) {
    HideToolTips();
    m_MainMenuButtons.OnMenuLoopEnd(1);
  }
}
