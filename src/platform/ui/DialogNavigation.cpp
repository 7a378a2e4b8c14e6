// Keyboard navigation in dialogs: tab stops, groups, the default button, Enter
// and Escape. Items say which keys they keep for themselves through
// WM_GETDLGCODE. Tab order is the items' order among their siblings.
#include "platform/ui/Dialog.h"

#include <vector>

namespace jxui {
namespace {

std::vector<HWND> DialogItems(HWND dialog) {
  std::vector<HWND> items;
  for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) items.push_back(c);
  return items;
}

DWORD ItemStyle(HWND item) { return static_cast<DWORD>(GetWindowLong(item, GWL_STYLE)); }

// The item's own state: a dialog still hidden (during WM_INITDIALOG) has
// reachable items too.
bool Reachable(HWND item) { return (ItemStyle(item) & (WS_VISIBLE | WS_DISABLED)) == WS_VISIBLE; }

// The direct child of `dialog` that holds `control` (or null).
HWND ItemOf(HWND dialog, HWND control) {
  while (control && GetParent(control) != dialog) control = GetParent(control);
  return control;
}

LRESULT CodeOf(HWND item, const MSG* msg) {
  return SendMessage(item, WM_GETDLGCODE, msg ? msg->wParam : 0, reinterpret_cast<LPARAM>(msg));
}

void ClickCommand(HWND dialog, int id) {
  HWND button = GetDlgItem(dialog, id);
  if (button && !IsWindowEnabled(button)) {
    MessageBeep(0);
    return;
  }
  SendMessage(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(button));
}

// The character after a single "&" in an item's text, lower-cased (0 for none).
int MnemonicOf(HWND item) {
  char text[256] = {};
  GetWindowText(item, text, sizeof text);
  for (const char* p = text; *p; ++p) {
    if (*p != '&') continue;
    if (p[1] == '&') {
      ++p;
      continue;
    }
    unsigned char c = static_cast<unsigned char>(p[1]);
    return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c;
  }
  return 0;
}

// A key naming an item by its "&" letter: a button is pressed (a check box or
// radio button also takes the focus), a label hands the focus to the item after
// it. Searching starts after the focused item. False when no item has the letter.
bool RunMnemonic(HWND dialog, HWND focusItem, unsigned ch) {
  if (ch >= 'A' && ch <= 'Z') ch = ch - 'A' + 'a';
  std::vector<HWND> items = DialogItems(dialog);
  size_t n = items.size(), start = 0;
  for (size_t i = 0; i < n; ++i)
    if (items[i] == focusItem) start = i + 1;
  for (size_t k = 0; k < n; ++k) {
    HWND item = items[(start + k) % n];
    if (!Reachable(item) || MnemonicOf(item) != static_cast<int>(ch)) continue;
    LRESULT code = CodeOf(item, nullptr);
    if (code & DLGC_STATIC) {
      // A label: the next item that takes the focus.
      for (size_t j = 1; j < n; ++j) {
        HWND next = items[(start + k + j) % n];
        if (Reachable(next) && !(CodeOf(next, nullptr) & DLGC_STATIC)) {
          SendMessage(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(next), 1);
          break;
        }
      }
    } else if (code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) {
      SendMessage(item, BM_CLICK, 0, 0);
    } else if (code & DLGC_BUTTON) {
      SendMessage(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(item), 1);
      SendMessage(item, BM_CLICK, 0, 0);
    } else {
      SendMessage(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(item), 1);
    }
    return true;
  }
  return false;
}

}  // namespace
}  // namespace jxui

HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous) {
  if (!IsWindow(dialog)) return nullptr;
  std::vector<HWND> items = jxui::DialogItems(dialog);
  const int n = static_cast<int>(items.size());
  if (n == 0) return nullptr;
  HWND from = jxui::ItemOf(dialog, control);
  int start = -1;
  for (int i = 0; i < n; ++i)
    if (items[i] == from) start = i;
  const int step = previous ? -1 : 1;
  if (start < 0) start = previous ? 0 : n - 1;  // so the walk begins at the first (or last) item
  for (int k = 1; k <= n; ++k) {
    HWND h = items[((start + step * k) % n + n) % n];
    if ((jxui::ItemStyle(h) & WS_TABSTOP) && jxui::Reachable(h)) return h;
  }
  return from;
}

HWND GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous) {
  if (!IsWindow(dialog)) return nullptr;
  std::vector<HWND> items = jxui::DialogItems(dialog);
  const int n = static_cast<int>(items.size());
  HWND from = jxui::ItemOf(dialog, control);
  int at = -1;
  for (int i = 0; i < n; ++i)
    if (items[i] == from) at = i;
  if (at < 0) return n ? items[0] : nullptr;
  // The group runs from the item with WS_GROUP at or before `at` to the item
  // before the next WS_GROUP.
  int first = at;
  while (first > 0 && !(jxui::ItemStyle(items[first]) & WS_GROUP)) --first;
  int last = at;
  while (last + 1 < n && !(jxui::ItemStyle(items[last + 1]) & WS_GROUP)) ++last;
  const int size = last - first + 1;
  for (int k = 1; k < size; ++k) {
    int off = ((at - first) + (previous ? -k : k)) % size;
    if (off < 0) off += size;
    HWND h = items[first + off];
    if (jxui::Reachable(h)) return h;
  }
  return from;
}

BOOL IsDialogMessage(HWND dialog, LPMSG msg) {
  if (!dialog || !msg || !IsWindow(dialog)) return FALSE;
  if (msg->hwnd != dialog && !IsChild(dialog, msg->hwnd)) return FALSE;
  if (msg->message == WM_KEYDOWN) {
    LRESULT code = jxui::CodeOf(msg->hwnd, msg);
    if (!(code & DLGC_WANTALLKEYS)) {
      switch (static_cast<int>(msg->wParam)) {
        case VK_TAB:
          if (code & DLGC_WANTTAB) break;
          SendMessage(dialog, WM_NEXTDLGCTL, GetKeyState(VK_SHIFT) < 0 ? 1 : 0, 0);
          return TRUE;
        case VK_LEFT:
        case VK_UP:
        case VK_RIGHT:
        case VK_DOWN: {
          if (code & DLGC_WANTARROWS) break;
          bool back = msg->wParam == VK_LEFT || msg->wParam == VK_UP;
          HWND next = GetNextDlgGroupItem(dialog, msg->hwnd, back);
          HWND current = jxui::ItemOf(dialog, msg->hwnd);
          if (next && next != current) {
            SendMessage(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(next), 1);
            // Arrows within a group of radio buttons choose as they go.
            if (jxui::CodeOf(next, nullptr) & DLGC_RADIOBUTTON) SendMessage(next, BM_CLICK, 0, 0);
          }
          return TRUE;
        }
        case VK_RETURN: {
          int id;
          if (code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) {
            // A push button with the focus is the one Enter presses.
            id = GetDlgCtrlID(msg->hwnd);
          } else {
            LRESULT def = SendMessage(dialog, DM_GETDEFID, 0, 0);
            id = HIWORD(def) == DC_HASDEFID ? LOWORD(def) : IDOK;
          }
          jxui::ClickCommand(dialog, id);
          return TRUE;
        }
        case VK_ESCAPE:
          jxui::ClickCommand(dialog, IDCANCEL);
          return TRUE;
        default:
          break;
      }
    }
  } else if (msg->message == WM_CHAR) {
    // The characters of keys handled above are not passed on; a letter an
    // item does not want may name another item.
    LRESULT code = jxui::CodeOf(msg->hwnd, msg);
    if (!(code & (DLGC_WANTALLKEYS | DLGC_WANTCHARS))) {
      if ((msg->wParam == '\t' && !(code & DLGC_WANTTAB)) || msg->wParam == '\r' || msg->wParam == 0x1B)
        return TRUE;
      if (msg->wParam > ' ' && msg->wParam < 0x7F &&
          jxui::RunMnemonic(dialog, jxui::ItemOf(dialog, msg->hwnd), static_cast<unsigned>(msg->wParam)))
        return TRUE;
    }
  } else if (msg->message == WM_SYSCHAR) {
    // Alt with a letter names an item whatever has the focus.
    if (msg->wParam > ' ' && msg->wParam < 0x7F &&
        jxui::RunMnemonic(dialog, jxui::ItemOf(dialog, msg->hwnd), static_cast<unsigned>(msg->wParam)))
      return TRUE;
  }
  TranslateMessage(msg);
  DispatchMessage(msg);
  return TRUE;
}
