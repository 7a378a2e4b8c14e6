/*
 * Wraps the window calls of dialogs and their controls so that a missing window gives a plain
 * failure result instead of a call on a bad handle. Functions that take a dialog and an id resolve
 * the control through ItemOf, those that take a window object go through WindowOf, and both check
 * that the handle still names a live window. Nothing is cached between calls, so a control may be
 * destroyed or recreated in between. Apart from the DC holder, which its release clears, the
 * functions keep their state in the windows themselves.
 */
#include "gui/dialogs/base/GuiDlgItems.h"

#include "platform/mfc/Wnd.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/User.h"

#include <cstdarg>
#include <set>
#include <vector>

namespace gui_dlg_items_impl {

// Null stands for three cases alike: no object, an object without a handle, and a handle whose
// window is gone.
HWND WindowOf(CWnd* window) {
  if (!window) return nullptr;
  HWND hwnd = window->GetSafeHwnd();
  return (hwnd && ::IsWindow(hwnd)) ? hwnd : nullptr;
}

// GetDlgItem searches direct children only, so a control nested inside another child window is not
// found.
HWND ItemOf(CWnd* dialog, int id) {
  HWND hwnd = WindowOf(dialog);
  if (!hwnd) return nullptr;
  HWND item = ::GetDlgItem(hwnd, id);
  return (item && ::IsWindow(item)) ? item : nullptr;
}

// A screen rectangle into the client coordinates of the window's parent;
// false for a window that is not a child.
bool ToParentClient(HWND hwnd, RECT& rect) {
  // The style is tested first because GetParent returns the owner for a popup window, and mapping
  // to an owner would give wrong coordinates.
  if (!(::GetWindowLong(hwnd, GWL_STYLE) & WS_CHILD)) return false;
  HWND parent = ::GetParent(hwnd);
  if (!parent) return false;
  ::MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&rect), 2);
  return true;
}

// Style change of one window; with flags, a SetWindowPos makes it take effect.
void ChangeStyle(HWND hwnd, int index, DWORD remove, DWORD add, UINT swpFlags) {
  const DWORD style = static_cast<DWORD>(::GetWindowLong(hwnd, index));
  // Removal comes before addition, so a bit named in both ends up set: style 5, remove 1, add 2
  // gives 6.
  const DWORD changed = (style & ~remove) | add;
  if (changed != style) ::SetWindowLong(hwnd, index, static_cast<LONG>(changed));
  // This runs even when the style did not change, so flags alone can force a refresh. The fixed
  // flags make the zero position and size ignored.
  if (swpFlags)
    ::SetWindowPos(hwnd, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | swpFlags);
}

}  // namespace gui_dlg_items_impl

// True means the control exists; the previous state that EnableWindow reports is dropped.
bool EnableDlgItem(CWnd* dialog, int id, bool enable) {
  HWND item = gui_dlg_items_impl::ItemOf(dialog, id);
  if (!item) return false;
  ::EnableWindow(item, enable ? TRUE : FALSE);
  return true;
}

bool EnableWindowIfExists(CWnd* window, bool enable) {
  HWND hwnd = gui_dlg_items_impl::WindowOf(window);
  if (!hwnd) return false;
  ::EnableWindow(hwnd, enable ? TRUE : FALSE);
  return true;
}

// The id list must end with an int 0, as in 101, 102, 0; without it va_arg would read past the
// arguments. Ids with no control are passed over, and a first id of 0 does nothing.
void EnableDlgItems(CWnd* dialog, bool enable, int id, ...) {
  va_list args;
  va_start(args, id);
  for (int current = id; current != 0; current = va_arg(args, int)) EnableDlgItem(dialog, current, enable);
  va_end(args);
}

// A missing control and a disabled one both give false.
bool IsDlgItemEnabled(CWnd* dialog, int id) {
  HWND item = gui_dlg_items_impl::ItemOf(dialog, id);
  return item && ::IsWindowEnabled(item);
}

bool IsWindowEnabledIfExists(CWnd* window) {
  HWND hwnd = gui_dlg_items_impl::WindowOf(window);
  return hwnd && ::IsWindowEnabled(hwnd);
}

bool ShowWindowOrCombo(CWnd* window, bool show) {
  // The skinned combo box shows its button and list with itself through its
  // own show operation; it is not part of this library yet, so every window
  // takes the plain show.
  HWND hwnd = gui_dlg_items_impl::WindowOf(window);
  if (!hwnd) return false;
  ::ShowWindow(hwnd, show ? SW_SHOW : SW_HIDE);
  return true;
}

bool ShowDlgItem(CWnd* dialog, int id, bool show) {
  HWND item = gui_dlg_items_impl::ItemOf(dialog, id);
  if (!item) return false;
  // Only an object already attached to the handle is found; a control without one is shown through
  // its bare handle below.
  CWnd* permanent = CWnd::FromHandlePermanent(item);
  if (permanent) return ShowWindowOrCombo(permanent, show);
  ::ShowWindow(item, show ? SW_SHOW : SW_HIDE);
  return true;
}

// Needs the same closing 0 as EnableDlgItems.
void ShowDlgItems(CWnd* dialog, bool show, int id, ...) {
  va_list args;
  va_start(args, id);
  for (int current = id; current != 0; current = va_arg(args, int)) ShowDlgItem(dialog, current, show);
  va_end(args);
}

// False also when doIt is false; the focus then stays where it is.
bool SetFocusIfWindow(CWnd* window, bool doIt) {
  HWND hwnd = gui_dlg_items_impl::WindowOf(window);
  if (!hwnd || !doIt) return false;
  ::SetFocus(hwnd);
  return true;
}

bool SetFocusToDlgItem(CWnd* dialog, int id, bool doIt) {
  HWND item = gui_dlg_items_impl::ItemOf(dialog, id);
  if (!item || !doIt) return false;
  ::SetFocus(item);
  return true;
}

// The rectangle is mapped as two points, from the screen to the dialog's client area. On false,
// out is not written.
bool GetDlgItemClientRect(CWnd* dialog, int id, RECT& out) {
  HWND item = gui_dlg_items_impl::ItemOf(dialog, id);
  if (!item) return false;
  ::GetWindowRect(item, &out);
  ::MapWindowPoints(nullptr, dialog->GetSafeHwnd(), reinterpret_cast<POINT*>(&out), 2);
  return true;
}

// The rectangle is in the dialog's client coordinates. The flags are passed on unchanged, so
// without SWP_NOZORDER a null insertAfter puts the control on top of its siblings.
bool MoveDlgItem(CWnd* dialog, int id, HWND insertAfter, const RECT& rect, UINT swpFlags) {
  HWND item = gui_dlg_items_impl::ItemOf(dialog, id);
  if (!item) return false;
  return ::SetWindowPos(item, insertAfter, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
                        swpFlags) != FALSE;
}

// Null text clears the control's text.
bool SetDlgItemTextIfWindow(CWnd* dialog, int id, const char* text) {
  HWND item = gui_dlg_items_impl::ItemOf(dialog, id);
  if (!item) return false;
  return ::SetWindowText(item, text ? text : "") != FALSE;
}

bool SetWindowTextIfWindow(CWnd* window, const char* text) {
  HWND hwnd = gui_dlg_items_impl::WindowOf(window);
  if (!hwnd) return false;
  return ::SetWindowText(hwnd, text ? text : "") != FALSE;
}

// Returns -1 for no window or no string, which keeps it apart from 0 for an empty text.
int GetWindowTextIfWindow(CWnd* window, std::string* out) {
  HWND hwnd = gui_dlg_items_impl::WindowOf(window);
  if (!hwnd || !out) return -1;
  const int length = ::GetWindowTextLength(hwnd);
  // One extra char holds the terminator: for "OK" the length is 2, the buffer 3 and the result 2.
  std::vector<char> buffer(static_cast<size_t>(length) + 1, '\0');
  const int copied = ::GetWindowText(hwnd, buffer.data(), length + 1);
  // The copied count is used because the reported length may be larger than the actual text.
  out->assign(buffer.data(), static_cast<size_t>(copied > 0 ? copied : 0));
  return static_cast<int>(out->size());
}

bool ScreenToParentClient(CWnd* window, RECT& rect) {
  HWND hwnd = gui_dlg_items_impl::WindowOf(window);
  return hwnd && gui_dlg_items_impl::ToParentClient(hwnd, rect);
}

// For a window that is not a child the conversion is skipped, so out stays in screen coordinates
// and the result is still true.
bool GetWindowRectInParent(CWnd* window, RECT& out) {
  HWND hwnd = gui_dlg_items_impl::WindowOf(window);
  if (!hwnd) return false;
  ::GetWindowRect(hwnd, &out);
  gui_dlg_items_impl::ToParentClient(hwnd, out);
  return true;
}

// The rectangle is in screen coordinates.
bool GetWindowRectIfWindow(CWnd* window, RECT& out) {
  HWND hwnd = gui_dlg_items_impl::WindowOf(window);
  if (!hwnd) return false;
  return ::GetWindowRect(hwnd, &out) != FALSE;
}

bool CheckDlgItem(CWnd* dialog, int id, UINT state) {
  HWND item = gui_dlg_items_impl::ItemOf(dialog, id);
  if (!item) return false;
  ::SendMessage(item, BM_SETCHECK, state, 0);
  return true;
}

// A missing control gives 0, the same as an unchecked one; 1 is checked and 2 is indeterminate.
UINT IsDlgItemChecked(CWnd* dialog, int id) {
  HWND item = gui_dlg_items_impl::ItemOf(dialog, id);
  if (!item) return 0;
  return static_cast<UINT>(::SendMessage(item, BM_GETCHECK, 0, 0));
}

UINT GetButtonCheck(CWnd* window) {
  HWND hwnd = gui_dlg_items_impl::WindowOf(window);
  if (!hwnd) return 0;
  return static_cast<UINT>(::SendMessage(hwnd, BM_GETCHECK, 0, 0));
}

bool ModifyChildrenStyles(CWnd* dialog, DWORD remove, DWORD add, UINT swpFlags, DWORD removeEx, DWORD addEx,
                          UINT swpFlagsEx) {
  HWND hwnd = gui_dlg_items_impl::WindowOf(dialog);
  if (!hwnd) return false;
  // A group whose three values are all 0 is skipped for every child. Only direct children are
  // changed.
  const bool style = remove || add || swpFlags;
  const bool exStyle = removeEx || addEx || swpFlagsEx;
  for (HWND child = ::GetWindow(hwnd, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
    if (style) gui_dlg_items_impl::ChangeStyle(child, GWL_STYLE, remove, add, swpFlags);
    if (exStyle) gui_dlg_items_impl::ChangeStyle(child, GWL_EXSTYLE, removeEx, addEx, swpFlagsEx);
  }
  return true;
}

// Returns the lowest free id from 101 up: with 101, 102 and 104 in use it gives 103. The id is not
// reserved, so create the control before asking again. No window gives 0, and 0xE000 comes back
// when the whole range is taken.
int FindFreeControlId(CWnd* parent) {
  HWND hwnd = gui_dlg_items_impl::WindowOf(parent);
  if (!hwnd) return 0;
  std::set<int> used;
  for (HWND child = ::GetWindow(hwnd, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT))
    used.insert(::GetDlgCtrlID(child));
  for (int id = 101; id < 0xE000; ++id)
    if (!used.count(id)) return id;
  return 0xE000;
}

bool ReleaseDcHolder(JXDcHolder& holder) {
  if (!holder.dc) return false;
  ::ReleaseDC(holder.window, holder.dc);
  // Clearing the holder makes a second call return false instead of releasing the same DC twice.
  holder.dc = nullptr;
  holder.window = nullptr;
  return true;
}
