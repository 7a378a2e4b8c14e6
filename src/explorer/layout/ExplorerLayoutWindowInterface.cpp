/*
 * Splits a control's help text between the main frame's status line and a tip, and remembers
 * whether a help picture was put up so that HideControlHelp takes it away only then. A text
 * "Open\nOpens a file" gives "Open" to the status line and "Opens a file" to the tip.
 */
#include <algorithm>
#include <string>

#include "core/text/ResString.h"
#include "explorer/layout/ExplorerLayoutWindowInterface.h"
#include "gui/controls/tooltip/MainWindowTip.h"
#include "gui/legacy/menu/LegacyMenuServices.h"
#include "platform/ui/CommCtrl.h"
#include "video/pictures/HelpImages.h"

void CopyHelpIntoTipRequest(NMTTDISPINFOA* request, const std::string& help) {
  if (!request) return;
  // One byte stays free for the terminator, which string::copy does not write; with the usual
  // 80-character field at most 79 characters are copied.
  const size_t length = std::min(help.size(), sizeof request->szText - 1);
  help.copy(request->szText, length);
  request->szText[length] = '\0';
  request->lpszText = request->szText;
}

uint32_t CExplorerLayoutWindowInterface::ShowControlHelp(int stringId, HWND control, NMTTDISPINFOA* request) {
  // The help-picture display knows its pictures by number; the text's number is offered to it.
  if (ShowHelpImageForPage(stringId)) m_helpPictureShown = true;
  std::string text;
  LoadResString(stringId, text);
  const size_t newline = text.find('\n');
  SetMenuStatusText((newline == std::string::npos ? text : text.substr(0, newline)).c_str());
  if (newline == std::string::npos) return 1;
  const std::string help = text.substr(newline + 1);
  if (ShowTipInMainWindow(help.c_str(), control)) return 1;
  CopyHelpIntoTipRequest(request, help);
  return 1;
}

void CExplorerLayoutWindowInterface::HideControlHelp(UINT, int, int) {
  if (!m_helpPictureShown) return;
  DrawHelpImage(false, "", "", nullptr);
  m_helpPictureShown = false;
}
