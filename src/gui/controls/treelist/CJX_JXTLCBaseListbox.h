// The tree-list list box with listeners: the control's notifications become
// the list box's events, and clicks and keys select, check, expand and move
// the focus unless a listener handles them first.
#pragma once

#include "gui/controls/treelist/CJX_JXTLCBaseListboxBase.h"
#include "gui/controls/treelist/CJX_JXTLCBaseListboxListenerAccu.h"

class CJX_JXTLCBaseListbox : public CJX_JXTLCBaseListboxBase, public CJX_JXTLCBaseListboxListenerAccu {
 public:
  // The three events raised directly.
  void RaiseItemsDeleted(int deleted, int remaining);
  void RaiseKillFocus(HWND other);
  void RaiseSetFocus(HWND other);

 protected:
  LRESULT OnControlNotify(WPARAM code, JXTLNotify* n) override;
  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

 private:
  LRESULT OnClick(JXTLNotify* n);
  LRESULT OnKey(UINT key);
};
