// The application's steps of the message loop: the guarded pump, the idle
// filter and idle work, the keys taken before the menus' accelerators, and
// help.
#include "app/application/AppHooks.h"
#include "app/application/CBex4App.h"
#include "audio/playback/PlayUnit.h"
#include "core/log/CrashGuard.h"
#include "core/log/Logger.h"
#include "core/settings/ProgramSettings.h"
#include "core/system/ProgramVersion.h"
#include "platform/ui/User.h"
#include "platform/win/Folders.h"
#include "settings/outside/OutsideEditors.h"
#include "video/engine/RenderEntry.h"

#include <cstring>
#include <sys/stat.h>

namespace {

bool IsRecorderWindowActive() { return CallAppHook("IsRecorderWindowActive", 0, 0) != 0; }

bool KeyIsDown(int vk) { return (GetAsyncKeyState(vk) & 0x8000) != 0; }

bool FileExists(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0;
}

std::string WithoutExtension(const std::string& path) {
  size_t slash = path.find_last_of('/');
  size_t dot = path.find_last_of('.');
  return dot != std::string::npos && (slash == std::string::npos || dot > slash) ? path.substr(0, dot) : path;
}

}  // namespace

BOOL CBex4App::PumpMessage() {
  BOOL more = TRUE;
  ++m_pumpDepth;
  // A fault in a handler goes to the crash guard; when the user lets the
  // program go on, the loop takes the next message.
  if (!RunCrashGuarded([&] { more = CWinApp::PumpMessage(); })) more = TRUE;
  --m_pumpDepth;
  // An end on a signal that came inside a dialog's loop runs once every
  // handler of this turn has returned.
  if (m_pumpDepth == 0 && m_endSignalWaiting && more) {
    const int signal = m_endSignalWaiting;
    m_endSignalWaiting = 0;
    EndOnSignal(signal);
  }
  return more;
}

BOOL CBex4App::IsIdleMessage(MSG* pMsg) {
  if (pMsg->message == WM_SETCURSOR || pMsg->message == WM_NCHITTEST || pMsg->message == WM_TIMER) return FALSE;
  return CWinApp::IsIdleMessage(pMsg);
}

BOOL CBex4App::OnIdle(LONG lCount) {
  BOOL more = CWinApp::OnIdle(lCount);
  // Idle work keeps away from playback, recording, disc work and shuttling.
  if (PlaybackIsPlaying.load() || CallAppHook("IsRecordingRunning", 0, 0) || IsFrameCacheBypassed() ||
      CallAppHook("GetDiscMakerWorkState", 0, 0) == 1 || KeyIsDown(VK_LEFT) || KeyIsDown(VK_RIGHT) ||
      IsRecorderWindowActive())
    return more;
  if (lCount == 0) CallAppHook("MainFrameIdleUpdate");
  // A picture the photo editor saved again comes back into its objects.
  if (lCount == 0) CheckExternallyEditedPictures();
  if (CallAppHook("PrecacheFramesAtIdle", 0, 0)) return TRUE;
  return more;
}

BOOL CBex4App::PreTranslateMessage(MSG* pMsg) {
  if (pMsg->message == EndSignalMessage() && m_pMainWnd && pMsg->hwnd == m_pMainWnd->m_hWnd) {
    // Straight from the message loop the end runs now; from a dialog's own
    // loop (which offers its messages here too) it waits for that loop.
    if (pMsg == &m_msgCur && m_pumpDepth == 1)
      EndOnSignal(static_cast<int>(pMsg->wParam));
    else
      EndOnSignalAfterModalLoops(static_cast<int>(pMsg->wParam));
    return TRUE;
  }
  if (CallAppHook("HandleTransportKeys", reinterpret_cast<intptr_t>(pMsg), 0) == 1) return TRUE;
  if (pMsg->message >= WM_KEYDOWN && pMsg->message <= 0x108) {
    char className[64] = {};
    GetClassName(pMsg->hwnd, className, sizeof className);
    // The mixer's edit fields get every key untranslated.
    if (std::strcmp(className, "MixerEdit") == 0) return FALSE;
  }
  if (pMsg->message == WM_KEYDOWN) CallAppHook("CountRecorderKey");
  if (pMsg->message == WM_LBUTTONDOWN) CallAppHook("CountRecorderClick");
  if (CallAppHook("HandleCaptureRecordKeys", reinterpret_cast<intptr_t>(pMsg), 0)) return TRUE;
  return CWinApp::PreTranslateMessage(pMsg);
}

DWORD CBex4App::MapHelpId(DWORD helpId, bool recorderActive, UINT mainFrameResource) {
  if (recorderActive) {
    static const DWORD kRecorderIds[] = {0x200E8, 0x2012B, 0x219D2, 0x21B34, 0x21B3A, 0x21B3B, 0x21B3C, 0x21BAE};
    for (DWORD id : kRecorderIds)
      if (id == helpId) return 0x2103A;
  }
  if (helpId == 0x40002) return 0x20000 + mainFrameResource;
  if (helpId >= 0x18046 && helpId <= 0x1804F) return 0x18009;
  if (helpId == 0x1E132 || helpId == 0x1E133) return 0x5069C;
  return helpId;
}

bool CBex4App::KeepsHelpMode(DWORD helpId) {
  if (helpId == 33190 || helpId == 33191 || helpId == 33217) return true;
  if (helpId < 0x10000) return false;
  const DWORD command = helpId - 0x10000;
  static const DWORD kRanges[][2] = {{482, 491},     {1391, 1394},   {1406, 1406},   {1440, 1445},   {32784, 32784},
                                     {32827, 32827}, {32983, 32984}, {33060, 33060}, {33070, 33071}, {33114, 33116},
                                     {33120, 33122}, {33169, 33169}, {33190, 33192}, {33217, 33222}, {33485, 33487}};
  for (const auto& range : kRanges)
    if (command >= range[0] && command <= range[1]) return true;
  return false;
}

std::string CBex4App::HelpFilePath() {
  const std::string folder = JxProgramDir() + "/";
  std::string original = GetVersionInfoString("OriginalFilename");
  if (!original.empty()) {
    std::string named = folder + WithoutExtension(original) + ".CHM";
    if (FileExists(named)) return named;
  }
  char program[MAX_PATH + 1] = {};
  GetModuleFileName(nullptr, program, MAX_PATH);
  return WithoutExtension(program) + ".CHM";
}

void CBex4App::WinHelp(DWORD_PTR helpId, UINT) {
  // Help waits for the left button to come up; the drag's mouse messages
  // meanwhile are dropped.
  MSG msg;
  while (KeyIsDown(VK_LBUTTON) || (GetKeyState(VK_LBUTTON) & 0x8000)) {
    if (!PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
      WaitMessage();
      continue;
    }
    if (msg.message >= 0x200 && msg.message <= 0x209) continue;
    if (msg.message == WM_QUIT) {
      PostQuitMessage(static_cast<int>(msg.wParam));
      return;
    }
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
  const DWORD mapped = MapHelpId(static_cast<DWORD>(helpId), IsRecorderWindowActive(), kMainFrameResource);
  OpenHtmlHelp(mapped);
  if (KeepsHelpMode(static_cast<DWORD>(helpId))) m_bHelpMode = TRUE;
}

void CBex4App::OpenHtmlHelp(DWORD helpId) {
  std::string path = HelpFilePath();
  if (IsRecorderWindowActive()) path += ">MRC";
  if (path.size() > MAX_PATH - 1) path.resize(MAX_PATH - 1);
  struct Request {
    const char* path;
    DWORD topic;
  } request{path.c_str(), helpId};
  // The help viewer answers whether it showed the topic; without one, or
  // for an unknown topic, the help file's default topic is asked for.
  if (helpId == 0 || !CallAppHook("HtmlHelp", reinterpret_cast<intptr_t>(&request), 0)) {
    request.topic = 0;
    CallAppHook("HtmlHelp", reinterpret_cast<intptr_t>(&request), 0);
  }
}

void CBex4App::UpdateCmdUIWindows() {
  for (size_t i = 0; i < m_cmdUIWindows.size(); ++i) {
    HWND hwnd = m_cmdUIWindows[i];
    CWnd* wnd = CWnd::FromHandlePermanent(hwnd);
    CWnd* owner = wnd ? CWnd::FromHandlePermanent(GetParent(hwnd)) : nullptr;
    if (wnd) wnd->UpdateDialogControls(owner ? static_cast<CCmdTarget*>(owner) : wnd, TRUE);
  }
}

void CBex4App::SetImageLibraryErrorMode() {
  // The imaging stand-in reports its errors itself; the modes are kept for
  // the library's users.
  const int mode = ProgramSettings.IplErrMode == 1 ? 2 : (ProgramSettings.IplErrMode == 2 ? 1 : 0);
  if (mode) CallAppHook("SetImageLibraryErrorMode", mode);
  if (ProgramSettings.InstallErrHandler) CallAppHook("InstallImageLibraryErrorHandler");
}
