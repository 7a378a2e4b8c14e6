// Small helpers of the channel pages and the channel list window on their
// dialog items: each does nothing (or answers false) when the dialog has no
// such item or the item has no window.
#pragma once

#include <string>

#include "platform/mfc/Wnd.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/User.h"

namespace pageitems {

inline HWND Item(const CWnd* dialog, int id) {
  return dialog && dialog->GetSafeHwnd() ? ::GetDlgItem(dialog->GetSafeHwnd(), id) : nullptr;
}
inline bool GetItemWnd(const CWnd* dialog, int id, HWND* out) {
  const HWND item = Item(dialog, id);
  if (out) *out = item;
  return item != nullptr;
}
inline void EnableItem(const CWnd* dialog, int id, bool enable) {
  if (const HWND item = Item(dialog, id)) ::EnableWindow(item, enable ? TRUE : FALSE);
}
inline void ShowItem(const CWnd* dialog, int id, bool show) {
  if (const HWND item = Item(dialog, id)) ::ShowWindow(item, show ? SW_SHOW : SW_HIDE);
}
inline void SetItemCheck(const CWnd* dialog, int id, bool check) {
  if (const HWND item = Item(dialog, id)) {
    ::SendMessage(item, BM_SETCHECK, check ? BST_CHECKED : BST_UNCHECKED, 0);
    ::InvalidateRect(item, nullptr, TRUE);
  }
}
inline bool IsItemChecked(const CWnd* dialog, int id) {
  const HWND item = Item(dialog, id);
  return item && ::SendMessage(item, BM_GETCHECK, 0, 0) == BST_CHECKED;
}
inline void SetItemText(const CWnd* dialog, int id, const std::string& text) {
  if (const HWND item = Item(dialog, id)) ::SetWindowText(item, text.c_str());
}
inline std::string GetItemText(const CWnd* dialog, int id) {
  char text[512] = {};
  if (const HWND item = Item(dialog, id)) ::GetWindowText(item, text, sizeof text);
  return text;
}

}  // namespace pageitems
