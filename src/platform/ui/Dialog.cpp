// Dialogs: creation from templates, the modal loop, the dialog window
// procedure and the item helpers. What the manager keeps about a dialog (its
// default button, where the focus was, whether it has ended) lives in a table
// beside the window; the dialog procedure and the message result live in the
// window's extra bytes, where callers read and write them.
#include "platform/ui/Dialog.h"

#include "platform/ui/UiInternal.h"
#include "platform/win/Handles.h"
#include "platform/win/Resources.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace jxui {

POINT OnWorkArea(POINT at, SIZE size) {
  MONITORINFO mi{};
  mi.cbSize = sizeof mi;
  const POINT middle{at.x + size.cx / 2, at.y + size.cy / 2};
  if (!GetMonitorInfo(MonitorFromPoint(middle, MONITOR_DEFAULTTONEAREST), &mi)) return at;
  const RECT& work = mi.rcWork;
  at.x = std::max<LONG>(work.left, std::min<LONG>(at.x, work.right - size.cx));
  at.y = std::max<LONG>(work.top, std::min<LONG>(at.y, work.bottom - size.cy));
  return at;
}

POINT CentredOver(HWND owner, SIZE size) {
  RECT area{};
  HWND ref = owner ? GetAncestor(owner, GA_ROOT) : nullptr;
  if (ref && IsWindowVisible(ref))
    GetWindowRect(ref, &area);
  else
    SystemParametersInfo(SPI_GETWORKAREA, 0, &area, 0);
  return OnWorkArea(POINT{area.left + (area.right - area.left - size.cx) / 2,
                          area.top + (area.bottom - area.top - size.cy) / 2},
                    size);
}


struct DialogState {
  bool modal = false;
  bool ended = false;
  INT_PTR result = 0;
  int defId = 0;
  HWND focusSave = nullptr;
  // The saved item is the first focus after WM_INITDIALOG: it is given as by
  // the keyboard (an edit's text selected), not restored as it was.
  bool focusFirstTime = false;
  HFONT font = nullptr;
  bool ownFont = false;
  // The owner a modal loop disabled; EndDialog gives it its input back
  // before the dialog hides, so the activation returns to it.
  HWND disabledOwner = nullptr;
};

namespace {

constexpr UINT kEmSetSel = 0x00B1;  // select all of an edit that takes the focus

std::mutex g_dlgMu;
std::unordered_map<HWND, DialogState> g_dialogs;

bool WithDialog(HWND hwnd, const std::function<void(DialogState&)>& fn) {
  std::lock_guard<std::mutex> g(g_dlgMu);
  auto it = g_dialogs.find(hwnd);
  if (it == g_dialogs.end()) return false;
  fn(it->second);
  return true;
}

void EnsureDialogClass() {
  WNDCLASS probe;
  if (GetClassInfo(nullptr, WC_DIALOG, &probe)) return;
  WNDCLASS wc{};
  wc.style = CS_DBLCLKS | CS_SAVEBITS;
  wc.lpfnWndProc = DefDlgProc;
  wc.cbWndExtra = DLGWINDOWEXTRA;
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_BTNFACE + 1));
  wc.lpszClassName = WC_DIALOG;
  RegisterClass(&wc);
}

int DluToPixelsX(int v) { return MulDiv(v, JX_DIALOG_BASE_X, 4); }
int DluToPixelsY(int v) { return MulDiv(v, JX_DIALOG_BASE_Y, 8); }

// Messages whose dialog-procedure answer is the result itself rather than
// DWLP_MSGRESULT.
bool AnswersDirectly(UINT msg) {
  return msg == WM_INITDIALOG || msg == WM_COMPAREITEM || msg == WM_VKEYTOITEM || msg == WM_CHARTOITEM ||
         msg == WM_QUERYDRAGICON || (msg >= WM_CTLCOLORMSGBOX && msg <= WM_CTLCOLORSTATIC);
}

HWND FirstDefPushButton(HWND dialog) {
  for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
    if (SendMessage(c, WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON) return c;
  return nullptr;
}

bool IsPushButton(HWND item) {
  return item && (SendMessage(item, WM_GETDLGCODE, 0, 0) & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON));
}

// The default look follows the focus among push buttons; away from them it
// goes back to the dialog's default button.
void MoveDefaultLook(HWND dialog, HWND focused) {
  std::vector<HWND> looking;
  for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
    if (SendMessage(c, WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON) looking.push_back(c);
  int defId = 0;
  WithDialog(dialog, [&](DialogState& s) { defId = s.defId; });
  if (!defId && !looking.empty()) {
    // The first move: the button that has the look now is the dialog's default.
    defId = GetDlgCtrlID(looking.front());
    WithDialog(dialog, [&](DialogState& s) { s.defId = defId; });
  }
  HWND want = IsPushButton(focused) && GetParent(focused) == dialog ? focused : (defId ? GetDlgItem(dialog, defId) : nullptr);
  if (want && !IsPushButton(want)) want = nullptr;
  for (HWND c : looking)
    if (c != want) SendMessage(c, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
  if (want && (SendMessage(want, WM_GETDLGCODE, 0, 0) & DLGC_UNDEFPUSHBUTTON))
    SendMessage(want, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
}

void SetDialogFocus(HWND dialog, HWND target, bool activate = true) {
  if (!target) return;
  MoveFocus(target, activate);
  if (SendMessage(target, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL) SendMessage(target, kEmSetSel, 0, -1);
  WithDialog(dialog, [&](DialogState& s) {
    s.focusSave = target;
    s.focusFirstTime = false;
  });
}

// The item a dialog focuses first: the first tab stop, else the first item of the first group.
HWND FirstFocusItem(HWND dialog) {
  HWND first = GetNextDlgTabItem(dialog, nullptr, FALSE);
  if (!first) first = GetNextDlgGroupItem(dialog, nullptr, FALSE);
  return first;
}

void MoveDefaultButton(HWND dialog, int oldId, int newId) {
  if (oldId && oldId != newId)
    if (HWND old = GetDlgItem(dialog, oldId); old && (SendMessage(old, WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON))
      SendMessage(old, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
  if (newId)
    if (HWND nw = GetDlgItem(dialog, newId); nw && (SendMessage(nw, WM_GETDLGCODE, 0, 0) & DLGC_UNDEFPUSHBUTTON))
      SendMessage(nw, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
}

LRESULT DefDialogMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_INITDIALOG:
      return TRUE;
    case DM_GETDEFID: {
      int id = 0;
      WithDialog(hwnd, [&](DialogState& s) { id = s.defId; });
      if (!id)
        if (HWND b = FirstDefPushButton(hwnd)) id = GetDlgCtrlID(b);
      return id ? MAKELRESULT(id, DC_HASDEFID) : 0;
    }
    case DM_SETDEFID: {
      int old = 0;
      if (!WithDialog(hwnd, [&](DialogState& s) {
            old = s.defId;
            s.defId = static_cast<int>(wParam);
          }))
        return FALSE;
      if (!old)
        if (HWND b = FirstDefPushButton(hwnd)) old = GetDlgCtrlID(b);
      MoveDefaultButton(hwnd, old, static_cast<int>(wParam));
      return TRUE;
    }
    case DM_REPOSITION:
      return 0;
    case WM_NEXTDLGCTL: {
      HWND target;
      if (LOWORD(lParam))
        target = reinterpret_cast<HWND>(wParam);
      else {
        HWND focus = GetFocus();
        if (focus && !IsChild(hwnd, focus)) focus = nullptr;
        target = GetNextDlgTabItem(hwnd, focus, wParam != 0);
      }
      if (target && IsChild(hwnd, target)) {
        SetDialogFocus(hwnd, target);
        MoveDefaultLook(hwnd, target);
      }
      return 0;
    }
    case WM_SETFOCUS: {
      // The item that had the focus gets it back as it was (its selection
      // kept); without one, the first item is focused as by the keyboard.
      HWND save = nullptr;
      bool firstTime = false;
      WithDialog(hwnd, [&](DialogState& s) {
        save = s.focusSave;
        firstTime = s.focusFirstTime;
        s.focusFirstTime = false;
      });
      if (save && IsWindow(save) && IsChild(hwnd, save)) {
        if (firstTime)
          SetDialogFocus(hwnd, save);
        else
          SetFocus(save);
      } else if (HWND first = FirstFocusItem(hwnd)) {
        SetDialogFocus(hwnd, first);
      }
      return 0;
    }
    case WM_ACTIVATE: {
      if (LOWORD(wParam) == WA_INACTIVE) {
        HWND focus = GetFocus();
        if (focus && IsChild(hwnd, focus))
          WithDialog(hwnd, [&](DialogState& s) {
            s.focusSave = focus;
            s.focusFirstTime = false;
          });
        return 0;
      }
      // The item that had the focus gets it straight back; the dialog itself
      // takes it only when it has no such item.
      HWND save = nullptr;
      bool firstTime = false, ended = false;
      WithDialog(hwnd, [&](DialogState& s) {
        save = s.focusSave;
        firstTime = s.focusFirstTime;
        ended = s.ended;
      });
      if (!HIWORD(wParam) && !ended && save && IsWindow(save) && IsChild(hwnd, save)) {
        if (firstTime) SetDialogFocus(hwnd, save);
        else SetFocus(save);
        return 0;
      }
      return DefWindowProc(hwnd, msg, wParam, lParam);
    }
    case WM_CLOSE: {
      // Closing is cancelling, unless the Cancel button is there but disabled.
      HWND cancel = GetDlgItem(hwnd, IDCANCEL);
      if (!cancel || IsWindowEnabled(cancel))
        PostMessage(hwnd, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(cancel));
      return 0;
    }
    case WM_GETFONT: {
      HFONT f = nullptr;
      WithDialog(hwnd, [&](DialogState& s) { f = s.font; });
      return reinterpret_cast<LRESULT>(f);
    }
    case WM_SETFONT:
      WithDialog(hwnd, [&](DialogState& s) {
        if (s.ownFont && s.font != reinterpret_cast<HFONT>(wParam)) {
          DeleteObject(s.font);
          s.ownFont = false;
        }
        s.font = reinterpret_cast<HFONT>(wParam);
      });
      return 0;
    case WM_NCDESTROY: {
      HFONT drop = nullptr;
      {
        std::lock_guard<std::mutex> g(g_dlgMu);
        auto it = g_dialogs.find(hwnd);
        if (it != g_dialogs.end()) {
          if (it->second.ownFont) drop = it->second.font;
          g_dialogs.erase(it);
        }
      }
      if (drop) DeleteObject(drop);
      return DefWindowProc(hwnd, msg, wParam, lParam);
    }
    default:
      return DefWindowProc(hwnd, msg, wParam, lParam);
  }
}

// Makes the dialog and its items and sends WM_INITDIALOG; the dialog stays
// hidden unless the template says WS_VISIBLE and it is modeless.
HWND MakeDialog(HINSTANCE instance, LPCDLGTEMPLATE t, HWND owner, DLGPROC proc, LPARAM param, bool modal) {
  if (!t) return nullptr;
  EnsureDialogClass();
  const char* cls = t->className.empty() ? WC_DIALOG : t->className.c_str();
  DWORD style = t->style & ~WS_VISIBLE;
  DWORD exStyle = t->dwExtendedStyle;
  if (style & DS_MODALFRAME) exStyle |= WS_EX_DLGMODALFRAME;
  if (style & DS_CONTROL) {
    style = (style & ~(WS_CAPTION | WS_SYSMENU | WS_POPUP)) | WS_CHILD;
    exStyle |= WS_EX_CONTROLPARENT;
  }
  if (modal && (style & WS_CHILD)) style = (style & ~WS_CHILD) | WS_POPUP;
  RECT r{0, 0, DluToPixelsX(t->cx), DluToPixelsY(t->cy)};
  AdjustWindowRectEx(&r, style, FALSE, exStyle);
  int w = r.right - r.left, h = r.bottom - r.top;
  POINT at{DluToPixelsX(t->x), DluToPixelsY(t->y)};
  if (!(style & WS_CHILD)) {
    if ((style & DS_CENTER) || (style & DS_CENTERMOUSE)) {
      at = CentredOver(owner, SIZE{w, h});
    } else if (owner && !(style & DS_ABSALIGN)) {
      // Placed from the owner's client corner; the frame sits around the client area.
      ClientToScreen(owner, &at);
      at.x += r.left;
      at.y += r.top;
    } else if (!owner && !(style & DS_ABSALIGN) && t->x == 0 && t->y == 0) {
      // With nothing to be placed by, a template at (0, 0) would open in the
      // screen's corner: it opens centred on the primary work area instead.
      RECT area{};
      SystemParametersInfo(SPI_GETWORKAREA, 0, &area, 0);
      at.x = area.left + (area.right - area.left - w) / 2;
      at.y = area.top + (area.bottom - area.top - h) / 2;
    }
    // Wherever the template puts it, the dialog and its title bar stay on screen.
    at = OnWorkArea(at, SIZE{w, h});
  }
  HWND dlg = CreateWindowEx(exStyle, cls, t->caption.c_str(), style, at.x, at.y, w, h, owner, nullptr, instance,
                            nullptr);
  if (!dlg) {
    std::fprintf(stderr, "jxstudio: dialog of class \"%s\" could not be made\n", cls);
    return nullptr;
  }
  {
    std::lock_guard<std::mutex> g(g_dlgMu);
    g_dialogs[dlg].modal = modal;
  }
  if (!SetWindowLongPtr(dlg, DWLP_DLGPROC, reinterpret_cast<LONG_PTR>(proc)) &&
      GetWindowLongPtr(dlg, DWLP_DLGPROC) != reinterpret_cast<LONG_PTR>(proc)) {
    std::fprintf(stderr, "jxstudio: dialog class \"%s\" lacks the dialog's extra bytes\n", cls);
    DestroyWindow(dlg);
    return nullptr;
  }
  HFONT font = nullptr;
  if ((t->style & DS_SETFONT) && !t->fontName.empty()) {
    font = CreateFont(-MulDiv(t->pointSize ? t->pointSize : 8, 96, 72), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE,
                      DEFAULT_CHARSET, 0, 0, 0, 0, t->fontName.c_str());
    SendMessage(dlg, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    WithDialog(dlg, [&](DialogState& s) { s.ownFont = s.font == font; });
  }
  for (const DLGITEMTEMPLATE& it : t->items) {
    HWND item = CreateWindowEx(it.dwExtendedStyle | WS_EX_NOPARENTNOTIFY, it.className.c_str(), it.text.c_str(),
                               it.style | WS_CHILD, DluToPixelsX(it.x), DluToPixelsY(it.y), DluToPixelsX(it.cx),
                               DluToPixelsY(it.cy), dlg,
                               reinterpret_cast<HMENU>(static_cast<INT_PTR>(static_cast<WORD>(it.id))), instance,
                               nullptr);
    if (!item) {
      std::fprintf(stderr, "jxstudio: dialog item %d of class \"%s\" could not be made\n", it.id,
                   it.className.c_str());
      if (t->style & DS_NOFAILCREATE) continue;
      DestroyWindow(dlg);
      return nullptr;
    }
    if (font) SendMessage(item, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  }
  // The first tab stop is the focus candidate; a TRUE answer gives the focus
  // to the first tab stop as the dialog stands after WM_INITDIALOG (it may
  // have disabled or hidden items), before the dialog shows (a hidden child
  // dialog keeps its hands off the focus). Showing it activates it, and the
  // activation leaves the focus where it is.
  LRESULT give = SendMessage(dlg, WM_INITDIALOG, reinterpret_cast<WPARAM>(GetNextDlgTabItem(dlg, nullptr, FALSE)),
                             param);
  if (!IsWindow(dlg)) return nullptr;
  HWND focus = GetFocus();
  bool takesFocus = !(t->style & DS_CONTROL) || (t->style & WS_VISIBLE);
  HWND first = give ? FirstFocusItem(dlg) : nullptr;
  if (give)
    WithDialog(dlg, [&](DialogState& s) {
      s.focusSave = first;
      s.focusFirstTime = true;
    });
  else if (focus && IsChild(dlg, focus))
    WithDialog(dlg, [&](DialogState& s) { s.focusSave = focus; });
  if (give && takesFocus && first) {
    SetDialogFocus(dlg, first, false);
    if (!IsWindow(dlg)) return nullptr;
  }
  if (!modal && (t->style & WS_VISIBLE)) ShowWindow(dlg, SW_SHOWNORMAL);
  return dlg;
}

INT_PTR RunModal(HWND dlg, HWND ownerRoot, bool ownerWasEnabled) {
  bool ended = false;
  WithDialog(dlg, [&](DialogState& s) { ended = s.ended; });
  if (!ended) ShowWindow(dlg, SW_SHOWNORMAL);
  MSG msg;
  while (IsWindow(dlg)) {
    WithDialog(dlg, [&](DialogState& s) { ended = s.ended; });
    if (ended) break;
    BOOL got = GetMessage(&msg, nullptr, 0, 0);
    if (got == 0) {
      // Quitting ends the dialog; the outer loop must see the quit too.
      PostQuitMessage(static_cast<int>(msg.wParam));
      break;
    }
    if (got < 0) break;
    if (!IsDialogMessage(dlg, &msg)) {
      TranslateMessage(&msg);
      DispatchMessage(&msg);
    }
  }
  INT_PTR result = 0;
  WithDialog(dlg, [&](DialogState& s) { result = s.result; });
  // The owner comes back before the dialog goes, so the activation returns to it.
  if (ownerRoot && ownerWasEnabled) EnableWindow(ownerRoot, TRUE);
  if (IsWindow(dlg)) DestroyWindow(dlg);
  return result;
}

INT_PTR DialogBoxFrom(HINSTANCE instance, LPCDLGTEMPLATE t, HWND owner, DLGPROC proc, LPARAM param) {
  HWND root = owner ? GetAncestor(owner, GA_ROOT) : nullptr;
  if (owner && !IsWindow(owner)) return -1;
  // The owner takes no input from before WM_INITDIALOG on.
  bool wasEnabled = root && IsWindowEnabled(root);
  if (wasEnabled) EnableWindow(root, FALSE);
  HWND dlg = MakeDialog(instance, t, root, proc, param, true);
  if (!dlg) {
    if (wasEnabled) EnableWindow(root, TRUE);
    return -1;
  }
  if (wasEnabled) WithDialog(dlg, [&](DialogState& s) { s.disabledOwner = root; });
  return RunModal(dlg, root, wasEnabled);
}

bool LoadByName(LPCTSTR name, DLGTEMPLATE* t) {
  std::string why;
  // MAKEINTRESOURCE(123) or "#123" names a numbered template; other names have no file.
  const UINT id = ResourceIdOfName(name);
  if (id == 0) {
    std::fprintf(stderr, "jxstudio: dialog template \"%s\" is unknown\n", name && !IS_INTRESOURCE(name) ? name : "");
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return false;
  }
  if (!JxLoadDialogTemplate(id, t, &why)) {
    std::fprintf(stderr, "jxstudio: %s\n", why.c_str());
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return false;
  }
  return true;
}

}  // namespace
}  // namespace jxui

LRESULT DefDlgProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto proc = reinterpret_cast<DLGPROC>(GetWindowLongPtr(hwnd, DWLP_DLGPROC));
  if (proc) {
    LONG_PTR keep = GetWindowLongPtr(hwnd, DWLP_MSGRESULT);
    SetWindowLongPtr(hwnd, DWLP_MSGRESULT, 0);
    INT_PTR handled = proc(hwnd, msg, wParam, lParam);
    if (!IsWindow(hwnd)) return handled;
    // FALSE from WM_INITDIALOG means "I chose the focus", not "not handled".
    if (msg == WM_INITDIALOG) return handled;
    if (handled) {
      if (jxui::AnswersDirectly(msg)) return handled;
      return GetWindowLongPtr(hwnd, DWLP_MSGRESULT);
    }
    SetWindowLongPtr(hwnd, DWLP_MSGRESULT, keep);
  }
  return jxui::DefDialogMessage(hwnd, msg, wParam, lParam);
}

INT_PTR DialogBoxIndirectParam(HINSTANCE instance, LPCDLGTEMPLATE tmpl, HWND owner, DLGPROC proc, LPARAM param) {
  return jxui::DialogBoxFrom(instance, tmpl, owner, proc, param);
}

INT_PTR DialogBoxParam(HINSTANCE instance, LPCTSTR templateName, HWND owner, DLGPROC proc, LPARAM param) {
  DLGTEMPLATE t;
  if (!jxui::LoadByName(templateName, &t)) return -1;
  return jxui::DialogBoxFrom(instance, &t, owner, proc, param);
}

HWND CreateDialogIndirectParam(HINSTANCE instance, LPCDLGTEMPLATE tmpl, HWND owner, DLGPROC proc, LPARAM param) {
  return jxui::MakeDialog(instance, tmpl, owner, proc, param, false);
}

HWND CreateDialogParam(HINSTANCE instance, LPCTSTR templateName, HWND owner, DLGPROC proc, LPARAM param) {
  DLGTEMPLATE t;
  if (!jxui::LoadByName(templateName, &t)) return nullptr;
  return jxui::MakeDialog(instance, &t, owner, proc, param, false);
}

BOOL EndDialog(HWND dialog, INT_PTR result) {
  bool modal = false;
  HWND owner = nullptr;
  if (!jxui::WithDialog(dialog, [&](jxui::DialogState& s) {
        s.ended = true;
        s.result = result;
        modal = s.modal;
        owner = s.disabledOwner;
        s.disabledOwner = nullptr;
      }))
    return FALSE;
  // The owner first, so hiding the dialog activates it again.
  if (owner && IsWindow(owner)) EnableWindow(owner, TRUE);
  // Hidden by its place alone: the dialog hears no WM_SHOWWINDOW.
  SetWindowPos(dialog, nullptr, 0, 0, 0, 0,
               SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  // Wakes a modal loop that waits for a message.
  if (modal) PostMessage(dialog, WM_NULL, 0, 0);
  return TRUE;
}

BOOL SetDlgItemText(HWND dialog, int id, LPCTSTR text) {
  HWND item = GetDlgItem(dialog, id);
  return item ? SetWindowText(item, text) : FALSE;
}

UINT GetDlgItemText(HWND dialog, int id, LPTSTR buffer, int size) {
  HWND item = GetDlgItem(dialog, id);
  if (!item) {
    if (buffer && size > 0) buffer[0] = 0;
    return 0;
  }
  return static_cast<UINT>(GetWindowText(item, buffer, size));
}

BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned) {
  char text[16];
  if (isSigned)
    std::snprintf(text, sizeof text, "%d", static_cast<int>(value));
  else
    std::snprintf(text, sizeof text, "%u", value);
  return SetDlgItemText(dialog, id, text);
}

UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned) {
  if (translated) *translated = FALSE;
  char text[64];
  HWND item = GetDlgItem(dialog, id);
  if (!item) return 0;
  int n = GetWindowText(item, text, sizeof text);
  if (n <= 0 || n >= static_cast<int>(sizeof text) - 1) return 0;
  const char* p = text;
  while (*p == ' ' || *p == '\t') ++p;
  bool negative = false;
  if (isSigned && (*p == '-' || *p == '+')) negative = *p++ == '-';
  if (*p < '0' || *p > '9') return 0;
  unsigned long long v = 0;
  while (*p >= '0' && *p <= '9') {
    v = v * 10 + static_cast<unsigned>(*p++ - '0');
    if (v > 0xFFFFFFFFULL) return 0;
  }
  while (*p == ' ' || *p == '\t') ++p;
  if (*p) return 0;
  // Out of range for the kind asked for: not a number.
  if (isSigned && (negative ? v > 0x80000000ULL : v > 0x7FFFFFFFULL)) return 0;
  if (translated) *translated = TRUE;
  long long s = negative ? -static_cast<long long>(v) : static_cast<long long>(v);
  return static_cast<UINT>(s);
}

LRESULT SendDlgItemMessage(HWND dialog, int id, UINT msg, WPARAM wParam, LPARAM lParam) {
  HWND item = GetDlgItem(dialog, id);
  return item ? SendMessage(item, msg, wParam, lParam) : 0;
}

BOOL CheckDlgButton(HWND dialog, int id, UINT check) {
  HWND item = GetDlgItem(dialog, id);
  if (!item) return FALSE;
  SendMessage(item, BM_SETCHECK, check, 0);
  return TRUE;
}

UINT IsDlgButtonChecked(HWND dialog, int id) {
  return static_cast<UINT>(SendDlgItemMessage(dialog, id, BM_GETCHECK, 0, 0));
}

BOOL CheckRadioButton(HWND dialog, int firstId, int lastId, int checkId) {
  if (!IsWindow(dialog)) return FALSE;
  for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
    int id = GetDlgCtrlID(c);
    if (id < firstId || id > lastId) continue;
    SendMessage(c, BM_SETCHECK, id == checkId ? BST_CHECKED : BST_UNCHECKED, 0);
  }
  return TRUE;
}

BOOL MapDialogRect(HWND, LPRECT rect) {
  if (!rect) return FALSE;
  rect->left = jxui::DluToPixelsX(rect->left);
  rect->right = jxui::DluToPixelsX(rect->right);
  rect->top = jxui::DluToPixelsY(rect->top);
  rect->bottom = jxui::DluToPixelsY(rect->bottom);
  return TRUE;
}

LONG GetDialogBaseUnits() { return MAKELONG(JX_DIALOG_BASE_X, JX_DIALOG_BASE_Y); }

void JxDialogDisabledOwner(HWND dialog, HWND owner) {
  jxui::WithDialog(dialog, [&](jxui::DialogState& s) { s.disabledOwner = owner; });
}
