// Device changes and AutoPlay events as the main frame turns them into what
// the program does: the offer to burn onto an inserted writable medium, the
// capture of an arriving camcorder, and the switch from the record screen to
// the edit screen; beside them the title mirror and the frame's own command
// and message filters.
#include <cctype>
#include <cstring>
#include <vector>

#include "app/frame/CMainFrame.h"
#include "app/frame/DeviceEvents.h"
#include "app/frame/MainFrameAccess.h"
#include "app/frame/WorkScreens.h"
#include "app/frame/bars/CJXGUIToolBar.h"
#include "app/frame/bars/CToolDialogTop.h"
#include "audio/playback/PlayUnit.h"
#include "audio/playback/PlaybackCommands.h"
#include "app/application/AutoPlayServer.h"
#include "audio/preview/PreviewStates.h"
#include "core/files/Drives.h"
#include "core/files/ProgramFolders.h"
#include "core/settings/ShellHelpers.h"
#include "core/log/Logger.h"
#include "core/system/Requesters.h"
#include "core/text/ResString.h"
#include "gui/legacy/menu/MainMenuButtonList.h"
#include "platform/win/Volumes.h"

namespace {

// The bridge is built at the first call and shared by the whole program. Its callbacks may be
// null, so each use in this unit tests the one it needs first.
ExplorerDeviceBridge& Explorer() {
  static ExplorerDeviceBridge bridge;
  return bridge;
}

// The roots the system offers as drives, in the order of their drive indices
// (index 2 is the first).
std::vector<std::string> DriveRoots() {
  // The first call only asks for the length. The extra zeroed character keeps the list terminated,
  // so a system that reports no drives yields an empty vector.
  std::vector<char> buffer(GetLogicalDriveStrings(0, nullptr) + 1, '\0');
  GetLogicalDriveStrings(static_cast<DWORD>(buffer.size()), buffer.data());
  std::vector<std::string> roots;
  // The roots lie one behind the other, each ended by a null, and an empty string ends the list.
  for (const char* p = buffer.data(); *p; p += std::strlen(p) + 1) roots.emplace_back(p);
  return roots;
}

const char* const kStatePrefix[3] = {"SD Media ch. ", "ND Dev connected   . ", "ID Media ch. "};

// States outside 0 to 2 have no prefix and are not logged, which also keeps the index inside the
// table.
void TraceAction(int state, const char* token) {
  if (state >= 0 && state <= 2) TraceLog("%s%s  \n", kStatePrefix[state], token);
}

// Start flags of the disc maker for a disc type.
DWORD DiscMakerFlags(int discType) {
  // Each result keeps bit 0x8 and adds one higher bit for the type: 2885 gives 0x80 + 0x8 = 0x88,
  // and an unlisted type gives 0x10 + 0x8 = 0x18.
  switch (discType) {
    case 2885: return 0x88;
    case 2886: return 0x48;
    case 2887: return 0x28;
    default: return 0x18;
  }
}

}  // namespace

// Returns the bridge that was set before, so a caller can put it back later.
ExplorerDeviceBridge SetExplorerDeviceBridge(const ExplorerDeviceBridge& bridge) {
  ExplorerDeviceBridge before = Explorer();
  Explorer() = bridge;
  return before;
}

// A drive letter gives its own bit: "D:\clips" and "d" both give 1 << 3 = 0x8. Another path is
// looked up by its volume root, whose place in the drive list sets the bit, the first root getting
// 0x4. Null, empty or unmatched paths give 0.
DWORD DriveLetterToUnitMask(const char* path) {
  if (!path || !*path) return 0;
  const char c = path[0];
  if (std::isalpha(static_cast<unsigned char>(c)) && (path[1] == ':' || path[1] == '\0'))
    return 1u << ((std::toupper(static_cast<unsigned char>(c)) - 'A') & 31);
  const std::string root = GetVolumeRootOfPath(path);
  const std::vector<std::string> roots = DriveRoots();
  for (size_t i = 0; i < roots.size() && i + 2 < 32; ++i)
    if (roots[i] == root) return 1u << (i + 2);
  return 0;
}

// Only the highest set bit counts: 0x0C names index 3, which is "D:\" when the system offers no
// root for it. An empty mask falls to index 0.
std::string FormatDriveRoot(DWORD unitMask) {
  int index = 0;
  for (int bit = 31; bit >= 0; --bit)
    if (unitMask & (1u << bit)) {
      index = bit;
      break;
    }
  std::string root;
  if (GetDriveRootOfIndex(index, &root)) return root;
  return std::string(1, static_cast<char>('A' + index)) + ":\\";
}

// Takes the present volumes as known without sending anything, so media already inserted are not
// reported as arrivals.
void CVolumeWatcher::Reset() {
  m_known.clear();
  const std::vector<std::string> roots = DriveRoots();
  for (size_t i = 0; i < roots.size() && i + 2 < 32; ++i) m_known[roots[i]] = 1u << (i + 2);
  m_bStarted = true;
}

// Compares the drives with those of the last poll and sends the frame the same messages Windows
// would. The first call only takes the starting state. Since masks follow list positions, a volume
// behind a removed one gets a new mask, but no message, because the comparison goes by root.
void CVolumeWatcher::Poll(HWND window) {
  if (!m_bStarted) {
    Reset();
    return;
  }
  const std::vector<std::string> roots = DriveRoots();
  std::map<std::string, DWORD> now;
  for (size_t i = 0; i < roots.size() && i + 2 < 32; ++i) now[roots[i]] = 1u << (i + 2);
  auto send = [window](WPARAM event, DWORD mask) {
    DEV_BROADCAST_VOLUME volume{sizeof(DEV_BROADCAST_VOLUME), DBT_DEVTYP_VOLUME, 0, mask, 0};
    // SendMessage returns only after the handler is done, so the structure on the stack stays
    // valid for it.
    if (window) ::SendMessage(window, WM_DEVICECHANGE, event, reinterpret_cast<LPARAM>(&volume));
  };
  // Gone first, with the mask they had, while they are still known; then the new ones.
  const std::map<std::string, DWORD> before = m_known;
  for (const auto& [root, mask] : before)
    if (!now.count(root)) send(DBT_DEVICEREMOVECOMPLETE, mask);
  m_known = now;
  for (const auto& [root, mask] : now)
    if (!before.count(root)) send(DBT_DEVICEARRIVAL, mask);
}

DWORD CVolumeWatcher::MaskOfPath(const char* path) const {
  // The longest known root above the path, so that a volume just gone still counts.
  const std::string p = path ? path : "";
  DWORD best = 0;
  size_t length = 0;
  // With "/" and "/media/usb/" known, "/media/usb/clips" takes the mask of the longer root. The
  // second test lets "/media/usb" match although it lacks the closing slash.
  for (const auto& [root, mask] : m_known)
    if (root.size() > length && (p.compare(0, root.size(), root) == 0 || p + "/" == root)) {
      best = mask;
      length = root.size();
    }
  return best ? best : DriveLetterToUnitMask(path);
}

// GetActiveWindow sees only windows of the calling thread, so null means that none of them is
// active. A dialog counts only if it belongs directly to the frame and is listed in
// m_InFrontWindows.
bool CMainFrame::IsProgramInFront() const {
  HWND active = ::GetActiveWindow();
  if (!active) return false;
  if (active == m_hWnd) return true;
  return ::GetParent(active) == m_hWnd && m_InFrontWindows.count(active) != 0;
}

// Records what happened for the AutoPlay call that may follow. The explorer bridge is told first,
// so it hears of device changes even while the frame's own handling is suspended.
LRESULT CMainFrame::OnDeviceChangeMessage(WPARAM wParam, LPARAM lParam) {
  if (Explorer().deviceChange) Explorer().deviceChange(wParam, lParam);
  if (m_nDeviceEventState == kDeviceEventsSuspended) return TRUE;
  const auto* header = reinterpret_cast<const DEV_BROADCAST_HDR*>(lParam);
  // The type must be checked before the cast to the volume structure; lParam is null for some
  // events, such as DBT_DEVNODES_CHANGED.
  const bool volume = header && header->dbch_devicetype == DBT_DEVTYP_VOLUME;
  switch (wParam) {
    case DBT_DEVNODES_CHANGED:
      TraceLog("DBT_DEVNODES_CHANGED  \n");
      m_nDeviceEventState = kDeviceNodesChanged;
      break;
    case DBT_DEVICEARRIVAL:
      TraceLog("DBT_DEVICEARRIVAL  \n");
      m_nDeviceEventState = kDeviceMediaArrived;
      if (volume) m_dwDeviceUnitMask = reinterpret_cast<const DEV_BROADCAST_VOLUME*>(lParam)->dbcv_unitmask;
      break;
    case DBT_DEVICEREMOVECOMPLETE:
      TraceLog("Media removed /  Device disconnected\n");
      if (volume && Explorer().browseTo) {
        // The explorer leaves a volume that is gone for the export folder.
        const std::string location = GetExplorerFolderPath();
        const DWORD removed = reinterpret_cast<const DEV_BROADCAST_VOLUME*>(lParam)->dbcv_unitmask;
        // This relies on Poll sending removals before it replaces the known roots; afterwards the
        // lost volume's mask could no longer be found by its root.
        if (!location.empty() && m_VolumeWatcher.MaskOfPath(location.c_str()) == removed) {
          char exportFolder[260] = {};
          GetProgramFolder(7, nullptr, exportFolder, sizeof exportFolder, 0);
          Explorer().browseTo(exportFolder);
        }
      }
      m_nDeviceEventState = kDeviceEventsNone;
      break;
    default:
      break;
  }
  return TRUE;
}

// Uses the state and mask left by the last device message, then clears the state so that one
// arrival serves one action. If no message came before, the path supplies the mask and the event
// counts as arrived media.
int CMainFrame::HandleAutoplayAndAPDlg(int kind, const char* path) {
  const bool inFront = IsProgramInFront();
  if (m_nDeviceEventState == kDeviceEventsSuspended) return 0;
  if (m_nDeviceEventState == kDeviceEventsNone) {
    m_dwDeviceUnitMask = DriveLetterToUnitMask(path);
    m_nDeviceEventState = kDeviceMediaArrived;
  }
  const int state = m_nDeviceEventState;
  const DWORD mask = m_dwDeviceUnitMask;
  int result = 0;
  switch (kind) {
    case 0:
      // Posted, so the question appears after this call is over. By then the member state is
      // cleared, which is why state and mask travel in the message.
      if (inFront) ::PostMessage(m_hWnd, kMsgHandleCDBurning, static_cast<WPARAM>(state), static_cast<LPARAM>(mask));
      result = 1;
      break;
    case 1: result = OnShowPictures(state, mask); break;
    case 2: result = OnPlayMusicFiles(state, mask); break;
    case 3: result = OnPlayVideoFiles(state, mask); break;
    case 4: result = OnPlayCDAudio(state, mask); break;
    case 5: result = OnPlayDVDMovie(state, mask); break;
    case 6: result = inFront ? OnVideoCameraArrival(1) : 0; break;
    case 7: result = OnGenericVolume(state, mask); break;
    case 8: result = OnMixedContent(state, mask); break;
    default: break;
  }
  m_nDeviceEventState = kDeviceEventsNone;
  // Burning, video files and the camera leave the record screen as it is.
  const bool mayLeaveRecord = kind != 0 && kind != 3 && kind != 6;
  if (mayLeaveRecord && m_nWorkMode == kWorkModeRecord && inFront) {
    CWnd* active = CWnd::FromHandle(::GetActiveWindow());
    TraceLog("%s\n", active ? active->GetRuntimeClass()->m_lpszClassName : "");
    OnWorkScreenCommand(ID_WORKSCREEN_FIRST + kWorkModeEdit);
  }
  // The work above is done in either case; an inactive application merely answers 0.
  if (!m_bAppActive) return 0;
  TraceLog("Active APP");
  return result;
}

// Only arrived media lead to an action. On the burn screen the layout is shown again with fresh
// flags and no question; elsewhere the user is asked, and answer 1 opens the burn screen.
LRESULT CMainFrame::OnHandleCDBurning(WPARAM wParam, LPARAM) {
  const int state = static_cast<int>(wParam);
  if (state == kDeviceNodesChanged || state == kDeviceEventsNone) {
    TraceAction(state, "HANDLE_CD_BURNING");
    return 0;
  }
  if (state != kDeviceMediaArrived) return 0;
  TraceAction(state, "HANDLE_CD_BURNING");
  if (m_nWorkMode == kWorkModeBurn) {
    // Playback ends before the disc maker's layout comes up.
    if (PlaybackIsPlaying.load()) StopPlayback(1);
    m_dwLastDiscMakerFlags = DiscMakerFlags(m_nDiscType);
    if (ProjektInfo* projekt = ::GetActiveProjekt(); projekt && GetDiscMakerBridge().showLayout)
      GetDiscMakerBridge().showLayout(projekt, m_dwLastDiscMakerFlags);
    return 1;
  }
  std::string text;
  if (!LoadResString(4272, text)) text = "You have inserted a writable medium.\nHow would you like to continue?";
  if (AskTwoChoices(text.c_str(), 5118, 1089) == 1) OnWorkScreenCommand(ID_WORKSCREEN_FIRST + kWorkModeBurn);
  return 1;
}

// These handlers log the action and ignore the mask. The comma expression then returns whether the
// state is 2; music and video files answer 0 in every state.
int CMainFrame::OnShowPictures(int state, DWORD) { return TraceAction(state, "SHOW_PICTURES"), state == 2; }
int CMainFrame::OnPlayMusicFiles(int state, DWORD) { return TraceAction(state, "PLAY_MUSIC_FILES"), 0; }
int CMainFrame::OnPlayVideoFiles(int state, DWORD) { return TraceAction(state, "PLAY_VIDEO_FILES"), 0; }
int CMainFrame::OnPlayCDAudio(int state, DWORD) { return TraceAction(state, "PLAY_CD_AUDIO"), state == 2; }
int CMainFrame::OnPlayDVDMovie(int state, DWORD) { return TraceAction(state, "PLAY_DVD_MOVIE"), state == 2; }
int CMainFrame::OnGenericVolume(int state, DWORD) { return TraceAction(state, "GENERIC_VOLUME"), state == 2; }
int CMainFrame::OnMixedContent(int state, DWORD) { return TraceAction(state, "MIXED_CONTENT"), state == 2; }

int CMainFrame::OnVideoCameraArrival(int type) {
  if (type != 1) return 0;
  TraceLog("ID AP WIA Dev connected\n");
  // Not while the disc maker shows or a capture already runs.
  if (!(GetDiscMakerBridge().layoutVisible && GetDiscMakerBridge().layoutVisible()) && !m_bCaptureBusy) {
    // The preview is asked to end now, while the capture command waits in the message queue and so
    // starts after it.
    PreviewStateChangeRequest(GetPreviewState(), PREVIEW_STATECLASS_NONE, false);
    ::PostMessage(m_hWnd, WM_COMMAND, kCommandDvCapture, 0);
  }
  return 1;
}

// Suspending is a plain state, not a counter: one resume ends it however often it was set. Events
// that came meanwhile are not made up for.
void CMainFrame::SuspendDeviceEvents() { m_nDeviceEventState = kDeviceEventsSuspended; }
void CMainFrame::ResumeDeviceEvents() { m_nDeviceEventState = kDeviceEventsNone; }

void CMainFrame::RegisterAutoplayHandling(bool on) {
  if (!on) {
    SetAutoplayActionHandler(nullptr);
    return;
  }
  // The handler captures nothing and looks the frame up at each call, so it answers 0 when there
  // is no frame. A missing record becomes kind -1, which no case handles.
  SetAutoplayActionHandler([](const AutoplayActionRecord* action, const char* path) {
    CMainFrame* frame = GetMainFrame();
    return frame ? frame->HandleAutoplayAndAPDlg(action ? action->kind : -1, path) : 0;
  });
}

void CMainFrame::MirrorTitle(LPARAM lParam) {
  // The top tool dialog's caption shows the title.
  CToolDialogTop* dialog = m_pToolBar ? m_pToolBar->GetToolDialog() : nullptr;
  // The dialog object can exist without a window, so both are tested.
  if (dialog && dialog->m_hWnd) {
    ::SetWindowText(dialog->m_hWnd, reinterpret_cast<const char*>(lParam));
    ::InvalidateRect(dialog->m_hWnd, nullptr, FALSE);
  }
}
