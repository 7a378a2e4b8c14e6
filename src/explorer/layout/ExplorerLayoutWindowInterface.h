// What the program asks of its explorer window on the main screen, whatever
// window class holds it: its configuration, the explorer main window inside
// it and its own window.
#pragma once

#include <cstdint>
#include <string>

#include "platform/ui/User.h"

class CExplorerConfigEasy;
struct NMTTDISPINFOA;

class CExplorerLayoutWindowInterface {
 public:
  virtual ~CExplorerLayoutWindowInterface() = default;
  // Makes the window in the parent (the main frame); false when it cannot be made.
  virtual bool CreateInParent(HWND parent) = 0;
  // The window shows one tab only and ignores the request.
  virtual void SelectTab(int tab) { (void)tab; }
  virtual CExplorerConfigEasy* GetConfig() = 0;
  // The explorer main window, null without configuration.
  virtual HWND GetExplorerWindow() = 0;
  virtual HWND FindWindowForId(int id) {
    (void)id;
    return nullptr;
  }
  virtual HWND GetWindowHandle() = 0;

  // The help of the explorer's control under the pointer, string id given:
  // the help picture of that id on the monitor where there is one; the text
  // before a newline (all of it without one) in the main frame's status
  // line; the short help after the newline in the main window's tip display
  // below the control, or in the request's text where that display does not
  // show it. Always 1.
  virtual uint32_t ShowControlHelp(int stringId, HWND control, NMTTDISPINFOA* request);
  // The pointer moved on: a help picture that ShowControlHelp showed goes.
  virtual void HideControlHelp(UINT keyFlags, int x, int y);
  bool IsHelpPictureShown() const { return m_helpPictureShown; }

 private:
  bool m_helpPictureShown = false;
};

// The help into the tip's request, cut to its text field.
void CopyHelpIntoTipRequest(NMTTDISPINFOA* request, const std::string& help);
