/*
 * Hosts the explorer's skinned controls in a child window and hands its messages to the
 * configuration, which does the explorer's work. Pre-translation and tool tip requests go to the
 * configuration first; the other handled messages pass through the dialog base before it acts.
 * Without a configuration WM_CREATE fails, so no window comes about.
 */
#include "explorer/window/ExplorerMainWindow.h"

#include "explorer/config/ExplorerConfig.h"
#include "platform/ui/CommCtrl.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Menus.h"
#include "platform/ui/User.h"

CJXExplorerMainWindow::CJXExplorerMainWindow(CJXExplorerConfig* configuration, bool autoDelete)
    : CJXExplorerWindowHelpers<CJX_BeautyDialog>(configuration, autoDelete) {}

CJXExplorerMainWindow::~CJXExplorerMainWindow() {
  // The skin's controls (the configuration's lists among them) go before
  // the window they live in.
  ReleaseAllControls(false);
  // Done here because a base destructor would no longer dispatch the closing messages to this
  // class's WindowProc.
  if (GetSafeHwnd()) DestroyWindow();
}

// WM_CREATE is handled inside CreateEx, so AttachMainWindow has already run when that returns, and
// its refusal makes this false. The SetWindowPos afterwards moves nothing; SWP_FRAMECHANGED has
// the frame computed anew.
bool CJXExplorerMainWindow::Create(CWnd* parent, int id, bool visible) {
  const DWORD style = WS_CHILD | WS_CLIPCHILDREN | (visible ? WS_VISIBLE : 0);
  if (!CWnd::CreateEx(WS_EX_CONTROLPARENT, nullptr, kExplorerWindowName, style, RECT{0, 0, 5, 5}, parent,
                      static_cast<UINT>(id)))
    return false;
  ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_FRAMECHANGED);
  return true;
}

BOOL CJXExplorerMainWindow::PreTranslateMessage(MSG* message) {
  if (m_configuration && m_configuration->PreTranslateExplorerMessage(message)) return TRUE;
  return CJX_BeautyDialog::PreTranslateMessage(message);
}

// Goes down into nested submenus at once, so their items are updated when the outer popup opens.
// An entry that opens a submenu gets no update of its own. At every depth popupIndex stays the one
// from the message, while position counts within the menu at hand.
void CJXExplorerMainWindow::UpdateMenuItems(HMENU menu, UINT popupIndex, BOOL systemMenu) {
  const int count = ::GetMenuItemCount(menu);
  for (int position = 0; position < count; ++position) {
    if (HMENU sub = ::GetSubMenu(menu, position)) {
      UpdateMenuItems(sub, popupIndex, systemMenu);
      continue;
    }
    if (m_configuration)
      m_configuration->UpdateMenuItemState(menu, static_cast<UINT>(position), popupIndex, systemMenu);
  }
}

LRESULT CJXExplorerMainWindow::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE: {
      // The base must finish creating the dialog before the configuration attaches to it; -1 makes
      // Windows destroy the window again.
      if (CJX_BeautyDialog::WindowProc(message, wParam, lParam) == -1) return -1;
      return m_configuration && m_configuration->AttachMainWindow(this) ? 0 : -1;
    }
    case WM_SIZE: {
      const LRESULT result = CJX_BeautyDialog::WindowProc(message, wParam, lParam);
      if (m_configuration)
        m_configuration->OnMainWindowSized(m_hWnd, SIZE{static_cast<short>(LOWORD(lParam)),
                                                        static_cast<short>(HIWORD(lParam))});
      return result;
    }
    case WM_INITMENUPOPUP: {
      const LRESULT result = CJX_BeautyDialog::WindowProc(message, wParam, lParam);
      if (HMENU menu = reinterpret_cast<HMENU>(wParam))
        UpdateMenuItems(menu, LOWORD(lParam), HIWORD(lParam) != 0);
      return result;
    }
    case WM_NOTIFY: {
      auto* header = reinterpret_cast<NMHDR*>(lParam);
      if (header && header->code == TTN_NEEDTEXTA) {
        LRESULT result = 0;
        return m_configuration ? m_configuration->ShowControlToolTip(static_cast<UINT>(wParam), header, &result) : 0;
      }
      return CJX_BeautyDialog::WindowProc(message, wParam, lParam);
    }
    case WM_MOUSEMOVE: {
      const LRESULT result = CJX_BeautyDialog::WindowProc(message, wParam, lParam);
      // The casts to short keep the sign: with the mouse captured, x can lie left of the window,
      // and 0xFFFB has to arrive as -5, not 65531.
      if (m_configuration)
        m_configuration->HideControlToolTip(static_cast<UINT>(wParam), static_cast<short>(LOWORD(lParam)),
                                            static_cast<short>(HIWORD(lParam)));
      return result;
    }
    case WM_KEYDOWN: {
      const LRESULT result = CJX_BeautyDialog::WindowProc(message, wParam, lParam);
      // The low word is the repeat count, the high word the key flags: 0x00390001 gives 1 and
      // 0x39.
      if (m_configuration)
        m_configuration->HandleExplorerKeyCommand(static_cast<UINT>(wParam), LOWORD(lParam), HIWORD(lParam));
      return result;
    }
    case WM_SHOWWINDOW: {
      const LRESULT result = CJX_BeautyDialog::WindowProc(message, wParam, lParam);
      // Hiding comes with wParam 0 and attaches nothing. Another showing calls this again, so an
      // override has to bear repeated calls.
      if (wParam && m_configuration) m_configuration->AttachToolBarButtons();
      return result;
    }
    default:
      return CJX_BeautyDialog::WindowProc(message, wParam, lParam);
  }
}
