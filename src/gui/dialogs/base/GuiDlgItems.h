// Operations on windows and dialog items that act only when the windows
// exist; otherwise they do nothing and answer false, 0 or -1.
#pragma once

#include "platform/gdi/Gdi.h"
#include "platform/win/WinTypes.h"

#include <string>

class CWnd;

bool EnableDlgItem(CWnd* dialog, int id, bool enable);
bool EnableWindowIfExists(CWnd* window, bool enable);
// Ids up to a 0 id.
void EnableDlgItems(CWnd* dialog, bool enable, int id, ...);
bool IsDlgItemEnabled(CWnd* dialog, int id);
bool IsWindowEnabledIfExists(CWnd* window);
// Shows or hides; windows with their own show operation are asked through it.
bool ShowWindowOrCombo(CWnd* window, bool show);
bool ShowDlgItem(CWnd* dialog, int id, bool show);
// Ids up to a 0 id.
void ShowDlgItems(CWnd* dialog, bool show, int id, ...);
bool SetFocusIfWindow(CWnd* window, bool doIt);
bool SetFocusToDlgItem(CWnd* dialog, int id, bool doIt);
// The item's window rectangle in the dialog's client coordinates.
bool GetDlgItemClientRect(CWnd* dialog, int id, RECT& out);
bool MoveDlgItem(CWnd* dialog, int id, HWND insertAfter, const RECT& rect, UINT swpFlags);
bool SetDlgItemTextIfWindow(CWnd* dialog, int id, const char* text);
bool SetWindowTextIfWindow(CWnd* window, const char* text);
// The length, -1 without window or output.
int GetWindowTextIfWindow(CWnd* window, std::string* out);
// A screen rectangle to the parent's client coordinates, for a child window.
bool ScreenToParentClient(CWnd* window, RECT& rect);
bool GetWindowRectInParent(CWnd* window, RECT& out);
bool GetWindowRectIfWindow(CWnd* window, RECT& out);
bool CheckDlgItem(CWnd* dialog, int id, UINT state);
UINT IsDlgItemChecked(CWnd* dialog, int id);
// BM_GETCHECK; 0 without window.
UINT GetButtonCheck(CWnd* window);
// Changes every child's style when any of the first three is non-zero, the
// extended style when any of the last three is.
bool ModifyChildrenStyles(CWnd* dialog, DWORD remove, DWORD add, UINT swpFlags, DWORD removeEx, DWORD addEx,
                          UINT swpFlagsEx);
// The first id from 101 up that no child of the parent uses; 0xE000 when all
// are taken, 0 without parent.
int FindFreeControlId(CWnd* parent);
inline int GetFreeControlId(CWnd* parent) { return FindFreeControlId(parent); }

// A window DC held with its window.
struct JXDcHolder {
  HWND window = nullptr;
  HDC dc = nullptr;
};
// Releases a held DC and empties the holder.
bool ReleaseDcHolder(JXDcHolder& holder);
