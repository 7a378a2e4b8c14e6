#include "app/frame/WorkScreens.h"

#include "app/frame/CMainFrame.h"
#include "app/frame/bars/CJXGUIToolBar.h"
#include "app/frame/MainFrameAccess.h"
#include "app/menus/KeyboardShortcuts.h"
#include "audio/playback/PlayUnit.h"
#include "audio/playback/PlaybackCommands.h"
#include "gui/layout/CLayoutWndManager.h"
#include "monitor/graphics/CGraphics.h"
#include "platform/mfc/MdiChildWnd.h"
#include "platform/mfc/WinApp.h"
#include "records/Projekt.h"
#include "settings/toolbars/ToolBarSkin.h"

namespace {

DiscMakerBridge& Bridge() {
  static DiscMakerBridge bridge;
  return bridge;
}

}  // namespace

DiscMakerBridge SetDiscMakerBridge(const DiscMakerBridge& bridge) {
  DiscMakerBridge before = Bridge();
  Bridge() = bridge;
  return before;
}

const DiscMakerBridge& GetDiscMakerBridge() { return Bridge(); }

int GetWorkMode() {
  CMainFrame* frame = GetMainFrame();
  return frame ? frame->GetWorkMode() : 0;
}

BOOL SetWorkMode(int mode, int flags) {
  CMainFrame* frame = GetMainFrame();
  if (!frame || mode < kWorkModeRecord || mode > kWorkModeBurn) return FALSE;
  return frame->SetWorkMode(mode, flags);
}

void StopPlaybackForScreenChange() {
  if (PlaybackIsPlaying.load()) StopPlayback(1);
}

BOOL CMainFrame::SetWorkMode(int mode, int flags) {
  if (mode < kWorkModeRecord || mode > kWorkModeBurn) return FALSE;
  if (flags & 1) {
    OnWorkScreenCommand(ID_WORKSCREEN_FIRST + static_cast<UINT>(mode));
    if (m_hWnd) RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN);
  } else {
    m_nWorkMode = mode;
  }
  return TRUE;
}

void CMainFrame::LeaveWorkScreen(ProjektInfo*) {
  if (m_nWorkMode == kWorkModeBurn && Bridge().hide) Bridge().hide();
}

void CMainFrame::OnWorkScreenCommand(UINT nID) {
  const int screen = static_cast<int>(nID - ID_WORKSCREEN_FIRST);
  const int before = m_nWorkMode;
  if (screen == before) return;
  ProjektInfo* projekt = ::GetActiveProjekt();
  // The layout change hides every window it moves, the movie windows too,
  // and shows them again without activating them: the movie that was
  // active stays the one the commands and keys go to.
  const HWND activeMovie = MDIGetActive() ? MDIGetActive()->GetSafeHwnd() : nullptr;
  LeaveWorkScreen(projekt);
  SetWorkMode(screen, 0);
  if (m_pToolBar) m_pToolBar->ChangeSkin(GetTopToolbarSkinIni(screen));
  switch (nID) {
    case ID_WORKSCREEN_FIRST + kWorkModeRecord:
      if (PlaybackIsPlaying.load() && projekt) StopPlaybackAndSetCursor(projekt, true);
      if (projekt) projekt->pi_Flags |= PF_RECORD_SCREEN;
      SwitchToLayout(kWorkModeRecord);
      break;
    case ID_WORKSCREEN_FIRST + kWorkModeEdit:
      if (PlaybackIsPlaying.load() && projekt) StopPlaybackAndSetCursor(projekt, true);
      if (projekt) projekt->pi_Flags &= ~PF_RECORD_SCREEN;
      SwitchToLayout(kWorkModeEdit);
      break;
    case ID_WORKSCREEN_FIRST + kWorkModeBurn:
      StopPlaybackForScreenChange();
      // Without the disc maker the screen goes back to the one before.
      if (!Bridge().show || !Bridge().show(nullptr)) {
        if (before >= kWorkModeRecord && before <= kWorkModeBurn)
          SetWorkMode(before, 1);
        else
          m_nWorkMode = before;
        return;
      }
      break;
    default:
      break;
  }
  if (activeMovie && !MDIGetActive() && ::IsWindow(activeMovie) && ::IsWindowVisible(activeMovie))
    if (auto* movie = dynamic_cast<CMDIChildWnd*>(CWnd::FromHandlePermanent(activeMovie))) movie->MDIActivate();
  ReloadAcceleratorsForWorkMode(screen);
}

namespace {

// The burn screen shows the disc maker in place of the video monitor.
void HideVideoMonitorWindow() {
  if (CGraphics* monitor = GetVideoMonitor(); monitor && monitor->GetSafeHwnd()) monitor->ShowWindow(SW_HIDE);
}

}  // namespace

int CMainFrame::ShowBurnScreenWithFlags(UINT flags, int) {
  // The bridge takes the start flags alone; the extra value has no use
  // without the disc maker's own start.
  ProjektInfo* projekt = ::GetActiveProjekt();
  LeaveWorkScreen(projekt);
  m_nWorkMode = kWorkModeBurn;
  if (PlaybackIsPlaying.load()) StopPlayback(1);
  HideVideoMonitorWindow();
  return projekt && Bridge().showLayout ? Bridge().showLayout(projekt, flags) : 0;
}

void CMainFrame::ShowBurnScreenForDocument(BOOL alternative) {
  if (m_nWorkMode != kWorkModeBurn) OnWorkScreenCommand(ID_WORKSCREEN_FIRST + kWorkModeBurn);
  m_nWorkMode = kWorkModeBurn;
  if (PlaybackIsPlaying.load()) StopPlayback(1);
  HideVideoMonitorWindow();
  if (ProjektInfo* projekt = ::GetActiveProjekt(); projekt && Bridge().showLayout)
    Bridge().showLayout(projekt, alternative ? 536 : 8192);
}

void CMainFrame::OnUpdateWorkScreen(CCmdUI* pCmdUI) {
  pCmdUI->SetCheck(m_nWorkMode >= 0 && static_cast<UINT>(m_nWorkMode) + ID_WORKSCREEN_FIRST == pCmdUI->m_nID ? 1 : 0);
}

void CMainFrame::OnShowDatabaseInEditScreen() { SetWorkMode(kWorkModeEdit, 1); }
