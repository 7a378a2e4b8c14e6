// What the program asks of its explorer window on the main screen, whatever
// window class holds it: its configuration, the explorer main window inside
// it and its own window.
#pragma once

#include "platform/ui/User.h"

class CExplorerConfigEasy;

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
};
