#include "app/frame/WorkScreens.h"

#include "app/frame/CMainFrame.h"
#include "app/frame/bars/CJXGUIToolBar.h"
#include "app/frame/MainFrameAccess.h"
#include "app/menus/KeyboardShortcuts.h"
#include "audio/playback/PlayUnit.h"
#include "audio/playback/PlaybackCommands.h"
#include "audio/preview/PreviewServices.h"
#include "audio/preview/PreviewStates.h"
#include "gui/layout/CLayoutWndManager.h"
#include "monitor/graphics/CGraphics.h"
#include "monitor/graphics/CGraphicsPreviewMonitor.h"
#include "monitor/graphics/MonitorPresets.h"
#include "monitor/graphics/MonitorTransport.h"
#include "platform/mfc/MdiChildWnd.h"
#include "platform/mfc/WinApp.h"
#include "records/Projekt.h"
#include "settings/toolbars/ToolBarSkin.h"
#include "video/engine/RenderEntry.h"

#include <cmath>

namespace {

DiscMakerBridge& Bridge() {
  static DiscMakerBridge bridge;
  return bridge;
}

// The recorder, while it is the monitor, shows its own picture unless it
// previews: then the screens leave the monitor's size and picture to it.
bool RecorderHoldsTheMonitor() {
  return preview::IsRecorderWindowActive() && !IsPreviewClassActive(GetPreviewState());
}

// The monitor's transport bar has its extended row in the edit screen only,
// so the screen about to be shown gives the monitor its lower margin before
// its layout places the monitor and the picture. The monitor is made before
// the first screen is chosen, when the bar takes the extended height that
// the user left open: the record screen of the start would otherwise fit
// the picture into the room less that row.
void FitTransportBarToScreen() {
  auto* monitor = dynamic_cast<CNewDururGraphicsWithPositionHelper*>(GetVideoMonitor());
  MonitorTransportBar* bar = monitor ? monitor->GetTransportBar() : nullptr;
  if (!bar || !monitor->GetSafeHwnd() || RecorderHoldsTheMonitor()) return;
  bar->FitMarginBeforeLayout();
}

// The monitor of the screen just shown. Each screen's layout places it by
// its own rules, which know the room and not the picture: a layout
// recalculated for the other screen's tool bar gives it back the shape of
// its rule (4:3). The monitor takes the movie's shape again, at the size
// class the layout gave it, and shows the movie's frame at the play position.
void ShowMovieOnMonitorOfScreen(ProjektInfo* projekt) {
  CGraphics* monitor = GetVideoMonitor();
  if (!projekt || projekt->pi_Type != PROJEKT_MOVIE || !monitor || !monitor->GetSafeHwnd() ||
      !::IsWindowVisible(monitor->m_hWnd) || RecorderHoldsTheMonitor())
    return;
  if (!monitor->IsMaximized()) {
    const MonitorGeometry& g = GetMonitorGeometry();
    const SIZE size = ComputeMonitorVideoSize(projekt, true, true);
    // Only another shape is mended: a size of the movie's shape that the
    // user chose stays.
    if (size.cx > 0 && size.cy > 0 && g.videoWidth > 0 && g.videoHeight > 0) {
      const double shown = static_cast<double>(g.videoWidth) / g.videoHeight;
      const double wanted = static_cast<double>(size.cx) / size.cy;
      if (std::fabs(shown - wanted) > 0.02 * wanted) SetMonitorVideoSize(size.cx, size.cy, true);
    }
  }
  if (!PlaybackIsPlaying.load()) RedrawVIPAtPlayPosition(projekt);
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
  if (m_nWorkMode == kWorkModeRecord || m_nWorkMode == kWorkModeEdit) {
    // The monitor's picture is painted anew in the screen that comes.
    if (CGraphics* monitor = GetVideoMonitor())
      if (CGraphicsPreviewMonitor* picture = monitor->GetPreviewWindow(); picture && picture->GetSafeHwnd())
        ::InvalidateRect(picture->m_hWnd, nullptr, TRUE);
  }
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
      FitTransportBarToScreen();
      SwitchToLayout(kWorkModeRecord);
      ShowMovieOnMonitorOfScreen(projekt);
      break;
    case ID_WORKSCREEN_FIRST + kWorkModeEdit:
      if (PlaybackIsPlaying.load() && projekt) StopPlaybackAndSetCursor(projekt, true);
      if (projekt) projekt->pi_Flags &= ~PF_RECORD_SCREEN;
      FitTransportBarToScreen();
      SwitchToLayout(kWorkModeEdit);
      ShowMovieOnMonitorOfScreen(projekt);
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
