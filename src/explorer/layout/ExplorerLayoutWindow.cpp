/*
 * Hosts the explorer's main window in a dialog and keeps it as large as the client area. The
 * dialog class handles the messages and reaches the configuration only through its virtual
 * functions, which the window class below implements with m_config. Creation normally runs through
 * WM_CREATE, which calls CreateConfig; CreateInParent then adds title, parent, layout entry and
 * first size. Until m_config exists, GetExplorerWindow answers null, and sizing and key forwarding
 * do nothing with the explorer.
 */
#include "explorer/layout/ExplorerLayoutWindow.h"

#include <cstdlib>
#include <string>

#include "core/settings/ProgramSettings.h"
#include "core/text/ResString.h"
#include "explorer/easy/ExplorerConfigEasyFotos.h"
#include "explorer/entry/ExplorerEntry.h"
#include "explorer/list/FileList.h"
#include "explorer/window/ExplorerMainWindow.h"
#include "gui/layout/LayoutTypes.h"
#include "platform/mfc/WinApp.h"
#include "platform/ui/ToolTips.h"

namespace {

std::string WindowTitle() {
  std::string title;
  if (!LoadResString(kExplorerLayoutTitleId, title)) title = "File manager";
  return title;
}

}  // namespace

// ---- the dialog part -------------------------------------------------------------

CExplorerLayoutDialog::CExplorerLayoutDialog() = default;
CExplorerLayoutDialog::~CExplorerLayoutDialog() = default;

BOOL CExplorerLayoutDialog::PreTranslateMessage(MSG* message) {
  CWnd* frame = AfxGetMainWnd();
  // The frame gets the message first and ends the handling if it takes it. The comparison with
  // this stops the call from coming back here endlessly should the dialog itself be the main
  // window.
  if (frame && frame != this && frame->PreTranslateMessage(message)) return TRUE;
  return CJXPirv_BeautyDialog::PreTranslateMessage(message);
}

LRESULT CExplorerLayoutDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE: {
      // The base class handles creation first, because the explorer window is made as a child of
      // this one. Answering -1 to WM_CREATE makes the window's creation fail, so a dialog without
      // its explorer does not stay.
      const LRESULT result = CJXPirv_BeautyDialog::WindowProc(message, wParam, lParam);
      if (result == -1) return -1;
      return CreateConfig() ? result : -1;
    }
    case WM_SIZE: {
      const LRESULT result = CJXPirv_BeautyDialog::WindowProc(message, wParam, lParam);
      OnClientSize(LOWORD(lParam), HIWORD(lParam));
      return result;
    }
    case WM_GETMINMAXINFO: {
      // The base class may write its own limits into the structure, so the minimum of 350 x 230 is
      // set after it.
      const LRESULT result = CJXPirv_BeautyDialog::WindowProc(message, wParam, lParam);
      if (auto* info = reinterpret_cast<MINMAXINFO*>(lParam)) {
        info->ptMinTrackSize.x = kExplorerMinWidth;
        info->ptMinTrackSize.y = kExplorerMinHeight;
      }
      return result;
    }
    case WM_CLOSE:
      // Closing only hides: the same explorer comes back when it is shown.
      ShowWindow(SW_HIDE);
      return 0;
    case WM_KEYDOWN:
      // Keys that reach the dialog itself are passed on to the explorer window; without one they
      // take the base class's way.
      if (HWND explorer = GetLayoutExplorerWindow()) {
        ::SendMessage(explorer, WM_KEYDOWN, wParam, lParam);
        return 0;
      }
      break;
    case kExplorerBrowseMessage: {
      // The text was allocated by the sender and is freed here in any case.
      char* text = reinterpret_cast<char*>(wParam);
      if (text) {
        if (CExplorerConfigEasy* config = GetLayoutConfig())
          if (CJXExplorerJxtlcFileList* list = config->GetCurrentFileList()) list->BrowseTo(text);
        std::free(text);
      }
      return lParam;
    }
    default:
      break;
  }
  return CJXPirv_BeautyDialog::WindowProc(message, wParam, lParam);
}

// ---- the window -------------------------------------------------------------------

CExplorerLayoutWindowTesk::CExplorerLayoutWindowTesk() = default;

CExplorerLayoutWindowTesk::~CExplorerLayoutWindowTesk() {
  // Resetting first takes the explorer down while its parent window still exists. Messages that
  // DestroyWindow causes afterwards find no configuration and leave the explorer alone.
  m_config.reset();
  if (GetSafeHwnd()) DestroyWindow();
}

bool CExplorerLayoutWindowTesk::CreateInParent(HWND parent) {
  CWnd* parentWindow = parent ? CWnd::FromHandle(parent) : nullptr;
  if (!CJX_BeautyDialog::Create(kExplorerLayoutTemplate, parentWindow) || !GetSafeHwnd()) return false;
  // A dialog that was made without WM_CREATE reaching it makes its explorer now.
  if (!m_config && !CreateConfig()) {
    // Leaves no empty dialog behind when the explorer cannot be made.
    DestroyWindow();
    return false;
  }
  const std::string title = WindowTitle();
  SetWindowText(title.c_str());
  if (parent) ::SetParent(GetSafeHwnd(), parent);
  // The explorer covers the whole client area, so the dialog must not paint over it. The
  // SetWindowPos call that follows changes neither place nor size; it makes the system apply the
  // changed style.
  ModifyStyle(0, WS_CLIPCHILDREN);
  ::SetWindowPos(GetSafeHwnd(), nullptr, 0, 0, 0, 0,
                 SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  InitLayoutWnd(title.c_str(), LAYOUT_WINDOW_VISIBLE_EXPLORER, nullptr);
  RECT client{};
  ::GetClientRect(GetSafeHwnd(), &client);
  // Sizes the explorer explicitly, since a WM_SIZE sent before the configuration existed had
  // nothing to size.
  OnClientSize(client.right, client.bottom);
  return true;
}

CExplorerConfigEasy* CExplorerLayoutWindowTesk::GetConfig() { return m_config.get(); }

HWND CExplorerLayoutWindowTesk::GetExplorerWindow() {
  CJXExplorerMainWindow* main = m_config ? m_config->GetMainWindow() : nullptr;
  return main ? main->GetSafeHwnd() : nullptr;
}

bool CExplorerLayoutWindowTesk::CreateConfig() {
  // A second call answers false and keeps the existing explorer, which is why CreateInParent tests
  // m_config before calling.
  if (m_config) return false;
  m_config = std::make_unique<CExplorerConfigEasyFotos>();
  if (!m_config->CreateMainWindow(this, -1, true)) {
    // A configuration is kept only together with its main window, so a later call can try again.
    m_config.reset();
    return false;
  }
  // The explorer's tips follow the program's display option, as the main frame's do.
  if (HWND main = GetExplorerWindow()) JxEnableChildTips(main, (ProgramSettings.Flags2 & kProgramFlagToolTips) ? TRUE : FALSE);
  return true;
}

void CExplorerLayoutWindowTesk::OnClientSize(int width, int height) {
  if (HWND main = GetExplorerWindow())
    ::SetWindowPos(main, nullptr, 0, 0, width, height, SWP_NOACTIVATE | SWP_NOZORDER);
}
