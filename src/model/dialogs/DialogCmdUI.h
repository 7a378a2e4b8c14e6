// The state of a dialog's controls asked of the windows that handle their
// commands (the owners' update handlers), as menus are: a control is
// enabled and checked by whoever answers for its command id.
#pragma once

#include "platform/mfc/WinApp.h"

class CBex4CmdUI : public CCmdUI {
 public:
  // Only when the control's state differs (the enable mark is set either way).
  void Enable(BOOL on = TRUE) override;
  // 0 unchecked, 1 checked, 2 indeterminate; the program's own buttons show
  // the indeterminate state as they can (checked where they have no third).
  void SetCheck(int state = 1) override;
};

// The check an update gave an owner-drawn button, for its owner's drawing.
bool IsOwnerDrawnButtonChecked(HWND button);

// Offers the control's update to its parent (and, with walkParents, to the
// parents above in turn); the first that handles it ends the walk with true.
// Nobody handling it: with askMainWindow the application's main window is
// asked (disableIfNoHandler then disables a control nobody answers for),
// else false.
bool UpdateDialogControlsCmdUI(CWnd* control, bool walkParents, bool askMainWindow, bool disableIfNoHandler);
