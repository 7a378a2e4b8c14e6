// The shut-down: the settings written back, the subsystems and outside
// libraries ended in their fixed order, the memory still held reported.
#include "app/application/AppHooks.h"
#include "app/application/AutoPlayServer.h"
#include "app/application/CBex4App.h"
#include "app/application/ComInit.h"
#include "app/application/DebugWindows.h"
#include "app/application/MainWindow.h"
#include "app/application/RemoteControl.h"
#include "app/document/CBexMultiDocTemplate.h"
#include "app/ipc/AppSync.h"
#include "app/ipc/LocalChannel.h"
#include "core/events/UiMailbox.h"
#include "audio/playback/PlayUnitOps.h"
#include "audio/preview/SmartPreviewRange.h"
#include "core/log/Logger.h"
#include "core/memory/ProgramBase.h"
#include "core/memory/TypedMemory.h"
#include "formats/import/ImportController.h"
#include "model/records/ProjektFunctions.h"
#include "platform/ui/User.h"
#include "platform/win/Files.h"
#include "records/Projekt.h"
#include "records/Ranges.h"
#include "video/media/FrameReaderThread.h"

#include <vector>

namespace {

void LogExitStep(const char* step) { LogPrintf(1, "ExitInstance: %s", step); }

// A start-up ended half-way (a signal while the first movie was being made)
// leaves projects that no window closed: they go, movies before the media
// their objects use, so that what they hold goes with them.
void DeleteRemainingProjekts() {
  if (!SampleBase) return;
  for (auto* list : {&SampleBase->sb_PLProjektList, &SampleBase->sb_ProjektList}) {
    int32_t* count = list == &SampleBase->sb_PLProjektList ? &SampleBase->sb_PLProjektCount : &SampleBase->sb_ProjektCount;
    std::vector<ProjektInfo*> left;
    for (ProjektInfo* projekt : NodeRange<ProjektInfo>(list, count)) left.push_back(projekt);
    for (ProjektInfo* projekt : left) DeleteProjekt(projekt);
  }
}

}  // namespace

void CBex4App::CloseAllDocuments(BOOL bEndSession) {
  CWinApp::CloseAllDocuments(bEndSession);
  CloseGraphics();
}

int CBex4App::ExitInstance() {
  m_endSignals.Stop();
  if (m_registrationRun || m_startState < kStartStateInstanceChecked) {
    int result = CWinApp::ExitInstance();
    ComUninitializeThread();
    return result;
  }

  // The monitor's display thread ends before anything it draws goes.
  LogExitStep("CloseGraphics");
  CloseGraphics();
  // The frame reader's thread and the reads still queued for it (thumbnails
  // of the movies' clips) end while the window system stands.
  LogExitStep("StopFrameReader");
  GetCacheThread().Shutdown();
  // The sound devices and the buffers of the last playback.
  LogExitStep("CloseAllPlayUnits");
  CloseAllPlayUnits();
  LogExitStep("DeleteEPGDlg");
  CallAppHook("DeleteEPGDlg");
  LogExitStep("DestroyConsumerList");
  CRemoteControlConsumerList::DestroyConsumerList();
  // Only the one instance owns the files the temporary list names.
  if (m_firstInstance) {
    LogExitStep("DeleteTempFiles");
    CallAppHook("DeleteTempFiles");
  }
  LogExitStep("ExitDiscMaker");
  CallAppHook("ExitDiscMaker");
  CallAppHook("FreeDiscMakerLibrary");
  CallAppHook("ForgetDiscProject");
  if (m_screenDC) {
    ReleaseDC(nullptr, m_screenDC);
    m_screenDC = nullptr;
  }
  LogExitStep("AppSyncShutdown");
  if (m_appSync) m_appSync->Shutdown();
  LogExitStep("DestroyImportController");
  DestroyImportController();
  CallAppHook("FreeDirectSoundLibrary");
  LogExitStep("WriteSettings");
  WriteSettings("Font", &m_programFont, &m_programFontRead);
  LogExitStep("SaveStdProfileSettings");
  SaveStdProfileSettings();
  LogExitStep("FreeInternetLibraries");
  CallAppHook("FreeInternetLibraries");
  LogExitStep("ExitMixerWindow");
  CallAppHook("ExitMixerWindow");
  LogExitStep("ExitDxPlugIns");
  CallAppHook("ExitDxPlugIns");
  LogExitStep("ExitExportHost");
  CallAppHook("ExitExportHost");
  // A start-up that failed after the frame was made leaves it to go here,
  // with its views, before the projects they show.
  if (m_pMainWnd && m_pMainWnd->m_hWnd && IsWindow(m_pMainWnd->m_hWnd)) m_pMainWnd->DestroyWindow();
  m_pMainWnd = nullptr;
  LogExitStep("FreeProgramBase");
  DeleteRemainingProjekts();
  FreeProgramBase();
  CallAppHook("AVIFileExit");

  LogPrintf(5, "Before delete VFX globals:  Memory[MEMTYPE_VFX] = %ld", static_cast<long>(Memory[MEMTYPE_VFX].load()));
  if (HasAppHook("FreeVfxGlobals")) LogExitStep("FreeVfxGlobals");
  CallAppHook("FreeVfxGlobals");
  LogPrintf(5, "After  delete VFX globals:  Memory[MEMTYPE_VFX] = %ld", static_cast<long>(Memory[MEMTYPE_VFX].load()));
  if (HasAppHook("FreeVideoCacheBuffer")) {
    LogPrintf(5, "Memory[MEMTYPE_VIDEO_CACHE] = %ld", static_cast<long>(Memory[MEMTYPE_VIDEO_CACHE].load()));
    CallAppHook("FreeVideoCacheBuffer");
    LogPrintf(5, "Memory[MEMTYPE_VIDEO_CACHE] = %ld", static_cast<long>(Memory[MEMTYPE_VIDEO_CACHE].load()));
  }
  DeleteFile((SettingsProgramFolder() + "preview.avi").c_str());

  // The shared locks stay with their users until the process ends: those
  // users end only below.
  CallAppHook("DeleteSmartPreview");
  LogExitStep("DeleteSmartPreviewRange");
  DeleteSmartPreviewRange();
  CallAppHook("DeletePalEffect");
  LogExitStep("ExitPerformanceTimers");
  ExitDiagnosticTimers();

  int result = CWinApp::ExitInstance();
  SetBexDocTemplate(nullptr);
  LogExitStep("DeleteLayoutManager");
  DeleteLayoutManager();

  // The AutoPlay entries as the "Autoplay" settings ask.
  CallAppHook("RevokeAutoplayServer");
  LogExitStep("UnregisterAutoplay");
  UnregisterAutoplayAtExit();

  m_instanceChannel.reset();
  DestroyUiMailbox();
  LogExitStep("ComUninitializeThread");
  ComUninitializeThread();
  return result;
}
