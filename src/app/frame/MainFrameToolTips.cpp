// The frame's answer to the tip text requests of its bars' buttons and of the
// movie window's draw-mode windows, which hand theirs on: the string with the
// control's id holds "status text\ntip"; the part after the line break is the
// tip. The news button shows its tip in the frame's own tip window.
#include <cstdio>
#include <string>

#include "app/frame/CMainFrame.h"
#include "app/frame/news/NewsFeed.h"
#include "core/text/ResString.h"
#include "platform/ui/CommCtrl.h"

BOOL CMainFrame::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  auto* header = reinterpret_cast<NMHDR*>(lParam);
  if (!header || header->code != TTN_NEEDTEXTA) return CMDIFrameWnd::OnNotify(wParam, lParam, pResult);
  auto* info = reinterpret_cast<NMTTDISPINFOA*>(lParam);
  if (pResult) *pResult = 0;
  if (!(info->uFlags & TTF_IDISHWND)) return FALSE;
  HWND tool = reinterpret_cast<HWND>(header->idFrom);
  const int id = tool && ::IsWindow(tool) ? static_cast<WORD>(::GetDlgCtrlID(tool)) : 0;
  if (id == 0 || id == 0xFFFF) return FALSE;
  info->szText[0] = '\0';
  info->lpszText = info->szText;
  std::string full;
  if (id != static_cast<int>(ID_NEWSFEED_BUTTON) && LoadResString(id, full)) {
    const size_t lineBreak = full.find('\n');
    // Texts longer than the request's buffer are cut.
    if (lineBreak != std::string::npos)
      std::snprintf(info->szText, sizeof info->szText, "%s", full.c_str() + lineBreak + 1);
  }
  return TRUE;
}
