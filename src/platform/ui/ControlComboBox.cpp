// The "ComboBox" class: a field showing the chosen text and a button that
// drops a list of texts (each with a value) below it. CBS_DROPDOWNLIST shows
// only list texts; CBS_DROPDOWN has an edit field (a child "Edit" window with
// id 1001) that holds any text set on it or typed into it, announced to the
// parent with CBN_EDITUPDATE and CBN_EDITCHANGE.
// CBS_SORT keeps the list sorted without regard to case. The dropped list is
// a popup window of the class "ComboLBox" that holds the mouse while it is
// open: a click on an item chooses it, a click elsewhere closes the list.
// The parent hears CBN_DROPDOWN, CBN_SELCHANGE (the user's choices only),
// CBN_SELENDOK/CBN_SELENDCANCEL and CBN_CLOSEUP. Owner-drawn combo boxes
// (CBS_OWNERDRAWFIXED) ask their parent for the item heights once
// (WM_MEASUREITEM) and to draw the field and every list row (WM_DRAWITEM);
// a typed character goes to WM_CHARTOITEM, whose answer picks the item.
#include "platform/ui/ControlCore.h"
#include "platform/ui/ControlItems.h"

#include <algorithm>

namespace jxctl {
namespace cbx {

constexpr int kComboIndent = 3;
constexpr int kComboMaxDropItems = 8;

struct ComboState : ControlCore {
  ItemStore items{ODT_COMBOBOX};
  int curSel = -1;
  int hot = -1;            // the highlighted row of the dropped list
  int dropHeight = 0;      // the list height the creator asked for
  int dropWidth = 0;       // the dropped list's least width; 0: the field's
  int selOnDrop = -1;      // the selection when the list opened
  HWND list = nullptr;     // the dropped list, while open
  int itemHeight = 0;      // list rows; 0: the line height
  int fieldHeight = 0;     // owner-drawn field; 0: the line height
  HWND edit = nullptr;     // the edit field of a drop-down combo box
  bool settingEdit = false;  // the combo box itself sets the field's text
};

constexpr int kComboEditId = 1001;

struct ComboListState {
  HWND combo = nullptr;
};

DWORD ComboStyle(HWND h) { return static_cast<DWORD>(GetWindowLongPtr(h, GWL_STYLE)); }
bool IsDropList(HWND h) { return (ComboStyle(h) & 0x3) == CBS_DROPDOWNLIST; }
int ComboCount(ComboState* st) { return st->items.Count(); }
bool IsOwnerDraw(HWND h) { return (ComboStyle(h) & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE)) != 0; }
int ComboLineHeight(HWND h, ComboState* st) { return st->itemHeight > 0 ? st->itemHeight : ControlLineHeight(h, *st); }

// WM_DRAWITEM to the parent for the field (index -1 … as the selection) or a row.
void DrawOwnerItem(HWND h, ComboState* st, HDC dc, int index, const RECT& r, UINT state) {
  DRAWITEMSTRUCT di{};
  di.CtlType = ODT_COMBOBOX;
  di.CtlID = static_cast<UINT>(GetDlgCtrlID(h));
  di.itemID = static_cast<UINT>(index);
  di.itemAction = ODA_DRAWENTIRE;
  di.itemState = state | (IsWindowEnabled(h) ? 0u : ODS_DISABLED);
  di.hwndItem = h;
  di.hDC = dc;
  di.rcItem = r;
  di.itemData = index >= 0 && index < ComboCount(st) ? static_cast<ULONG_PTR>(st->items.At(index).data) : 0;
  HWND parent = GetParent(h);
  if (parent) SendMessage(parent, WM_DRAWITEM, di.CtlID, reinterpret_cast<LPARAM>(&di));
}

// Asks the parent for the field's (-1) or the rows' (0) height.
int MeasureOwnerItem(HWND h, ComboState* st, int index) {
  MEASUREITEMSTRUCT mi{};
  mi.CtlType = ODT_COMBOBOX;
  mi.CtlID = static_cast<UINT>(GetDlgCtrlID(h));
  mi.itemID = static_cast<UINT>(index);
  mi.itemHeight = static_cast<UINT>(ControlLineHeight(h, *st));
  HWND parent = GetParent(h);
  if (parent) SendMessage(parent, WM_MEASUREITEM, mi.CtlID, reinterpret_cast<LPARAM>(&mi));
  return static_cast<int>(mi.itemHeight);
}
// The closed box's height. A plain field holds one line of its font with two
// free rows above and below it inside the two-pixel sunken edges, as high as
// an edit of the same font beside it; an owner-drawn or explicitly sized
// field is as high as its items, inside the edges and a row each side.
int FieldHeight(HWND h, ComboState* st) {
  if (st->fieldHeight > 0) return st->fieldHeight + 6;
  return ControlLineHeight(h, *st) + 8;
}

// Gives the closed box the field's height, keeping its width.
void SizeField(HWND h, ComboState* st) {
  RECT win;
  GetWindowRect(h, &win);
  SetWindowPos(h, nullptr, 0, 0, win.right - win.left, FieldHeight(h, st), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Sets the edit field's text without announcing it as typed.
void SetEditText(ComboState* st, const char* text) {
  if (!st->edit) return;
  st->settingEdit = true;
  SetWindowText(st->edit, text);
  st->settingEdit = false;
}

// The field shows the chosen item's text (a drop-down field keeps its own text).
void ShowSelection(HWND h, ComboState* st) {
  const char* text = st->curSel >= 0 ? st->items.At(st->curSel).text.c_str() : "";
  DefWindowProc(h, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text));
  SetEditText(st, text);
  InvalidateRect(h, nullptr, TRUE);
  if (st->list) InvalidateRect(st->list, nullptr, TRUE);
}

RECT ButtonRect(HWND h) {
  RECT c;
  GetClientRect(h, &c);
  int w = GetSystemMetrics(SM_CXVSCROLL);
  if (w <= 0) w = 16;
  return RECT{std::max(c.left, c.right - 2 - w), c.top + 2, c.right - 2, c.bottom - 2};
}

// Where the edit field of a drop-down combo box lies: the field left of the button.
void PlaceEdit(HWND h, ComboState* st) {
  if (!st->edit) return;
  RECT c;
  GetClientRect(h, &c);
  const RECT button = ButtonRect(h);
  SetWindowPos(st->edit, nullptr, c.left + 2 + kComboIndent, c.top + 2,
               std::max(0, static_cast<int>(button.left - c.left - 2 - kComboIndent)),
               std::max(0, static_cast<int>(c.bottom - c.top - 4)), SWP_NOZORDER | SWP_NOACTIVATE);
}

void CloseList(HWND h, ComboState* st, bool accept);

void OpenList(HWND h, ComboState* st) {
  if (st->list) return;
  if (!NotifyParent(h, CBN_DROPDOWN)) return;
  RECT win;
  GetWindowRect(h, &win);
  int ih = ComboLineHeight(h, st);
  int rows = std::clamp(ComboCount(st), 1, kComboMaxDropItems);
  int height = rows * ih + 2;
  if (st->dropHeight > height && ComboCount(st) > kComboMaxDropItems)
    height = std::min(st->dropHeight, ComboCount(st) * ih + 2);
  st->selOnDrop = st->curSel;
  st->hot = st->curSel;
  const int width = std::max(static_cast<int>(win.right - win.left), st->dropWidth);
  HWND list = CreateWindowEx(0, "ComboLBox", "", WS_POPUP | WS_BORDER, win.left, win.bottom, width, height, h,
                             nullptr, nullptr, nullptr);
  if (!list) return;
  StateOf<ComboListState>(list)->combo = h;
  st->list = list;
  ShowWindow(list, SW_SHOWNA);
  SetCapture(list);
  InvalidateRect(h, nullptr, TRUE);
}

void CloseList(HWND h, ComboState* st, bool accept) {
  if (!st->list) return;
  HWND list = st->list;
  st->list = nullptr;
  if (GetCapture() == list) ReleaseCapture();
  DestroyWindow(list);
  if (!IsWindow(h)) return;
  InvalidateRect(h, nullptr, TRUE);
  if (!NotifyParent(h, accept ? CBN_SELENDOK : CBN_SELENDCANCEL)) return;
  NotifyParent(h, CBN_CLOSEUP);
}

// A choice by the user: the field follows and the parent hears of a change.
bool UserChoose(HWND h, ComboState* st, int index) {
  if (index < 0 || index >= ComboCount(st) || index == st->curSel) return IsWindow(h) != FALSE;
  st->curSel = index;
  st->hot = index;
  ShowSelection(h, st);
  return NotifyParent(h, CBN_SELCHANGE);
}

int InsertItem(HWND h, ComboState* st, int index, const char* text) {
  index = st->items.Insert(index, ControlItem{text ? text : "", 0, false});
  if (st->curSel >= index) ++st->curSel;
  if (st->list) InvalidateRect(st->list, nullptr, TRUE);
  InvalidateRect(h, nullptr, TRUE);
  return index;
}

void PaintCombo(HWND h, ComboState* st) {
  ControlPaint paint(h, *st);
  if (!paint) return;
  HDC dc = paint.dc();
  HBRUSH bg = AskCtlColor(h, dc, IsDropList(h) ? WM_CTLCOLORLISTBOX : WM_CTLCOLOREDIT);
  COLORREF textColor = IsWindowEnabled(h) ? GetTextColor(dc) : GetSysColor(COLOR_GRAYTEXT);
  RECT c;
  GetClientRect(h, &c);
  FillRect(dc, &c, bg);
  RECT frame = c;
  DrawEdge(dc, &frame, EDGE_SUNKEN, BF_RECT);
  RECT button = ButtonRect(h);
  PaintDropButton(dc, button, st->list != nullptr, IsWindowEnabled(h) != FALSE);
  RECT field{c.left + 2, c.top + 2, button.left, c.bottom - 2};
  if (IsOwnerDraw(h)) {
    bool selected = st->focused && !st->list;
    DrawOwnerItem(h, st, dc, st->curSel, field, ODS_COMBOBOXEDIT | (selected ? ODS_SELECTED | ODS_FOCUS : 0u));
    return;
  }
  if (st->edit) return;  // the edit field shows the text
  std::string text = TextOf(h);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, textColor);
  int th = LineHeightOf(dc);
  TextOut(dc, field.left + kComboIndent, field.top + (field.bottom - field.top - th) / 2, text.c_str(),
          static_cast<int>(text.size()));
  // The closed list with the focus: its choice stays on the field's ground
  // in the text colour, framed by the dotted focus frame, as the skinned
  // combo boxes show it; a selection bar would stand bare on an empty field.
  // The frame runs on the field's own edge, inside the sunken border, so the
  // text keeps a free row above and below it and two columns before it.
  if (st->focused && IsDropList(h) && !st->list) {
    RECT focus = field;
    DrawFocusRect(dc, &focus);
  }
}

void PaintDropList(HWND list, HWND h, ComboState* st) {
  ControlPaint paint(list, *st);
  if (!paint) return;
  HDC dc = paint.dc();
  HBRUSH bg = AskCtlColor(h, dc, WM_CTLCOLORLISTBOX);
  COLORREF textColor = GetTextColor(dc);
  RECT c;
  GetClientRect(list, &c);
  FillRect(dc, &c, bg);
  SetBkMode(dc, TRANSPARENT);
  int ih = ComboLineHeight(h, st);
  int top = 0;
  int rows = std::max(1, static_cast<int>(c.bottom / ih));
  if (st->hot >= rows) top = st->hot - rows + 1;
  for (int i = top; i < ComboCount(st); ++i) {
    int y = (i - top) * ih;
    if (y >= c.bottom) break;
    RECT row{c.left, y, c.right, y + ih};
    if (IsOwnerDraw(h)) {
      DrawOwnerItem(h, st, dc, i, row, i == st->hot ? ODS_SELECTED : 0u);
      continue;
    }
    if (i == st->hot) {
      FillRect(dc, &row, GetSysColorBrush(COLOR_HIGHLIGHT));
      SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
    } else {
      SetTextColor(dc, textColor);
    }
    const std::string& t = st->items.At(i).text;
    TextOut(dc, row.left + kComboIndent, y, t.c_str(), static_cast<int>(t.size()));
  }
}

// The row of the dropped list under a point of its client area; -1 outside.
int DropRowAt(HWND list, HWND h, ComboState* st, POINT p) {
  RECT c;
  GetClientRect(list, &c);
  if (!PtInRect(&c, p)) return -1;
  int ih = ComboLineHeight(h, st);
  int rows = std::max(1, static_cast<int>(c.bottom / ih));
  int top = st->hot >= rows ? st->hot - rows + 1 : 0;
  int i = top + p.y / ih;
  return i < ComboCount(st) ? i : -1;
}

void ComboKey(HWND h, ComboState* st, WPARAM vk) {
  bool alt = GetKeyState(VK_MENU) < 0;
  if (vk == VK_F4 || (alt && (vk == VK_DOWN || vk == VK_UP))) {
    if (st->list) CloseList(h, st, true);
    else OpenList(h, st);
    return;
  }
  if (st->list && (vk == VK_RETURN || vk == VK_ESCAPE)) {
    bool accept = vk == VK_RETURN;
    if (!accept && st->curSel != st->selOnDrop) {
      st->curSel = st->selOnDrop;
      ShowSelection(h, st);
    }
    CloseList(h, st, accept);
    return;
  }
  int n = ComboCount(st);
  if (n == 0) return;
  int to = st->curSel;
  switch (vk) {
    case VK_UP: to = st->curSel < 0 ? 0 : st->curSel - 1; break;
    case VK_DOWN: to = st->curSel + 1; break;
    case VK_HOME: to = 0; break;
    case VK_END: to = n - 1; break;
    case VK_PRIOR: to = st->curSel - (kComboMaxDropItems - 1); break;
    case VK_NEXT: to = st->curSel + (kComboMaxDropItems - 1); break;
    default: return;
  }
  UserChoose(h, st, std::clamp(to, 0, n - 1));
}

}  // namespace cbx

LRESULT ComboBoxProc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
  using namespace cbx;
  ComboState* st = StateOf<ComboState>(h);
  if (msg == WM_NCCREATE) {
    // A template's scroll bar styles are the dropped list's: the field itself
    // shows no scroll bar beside it.
    const LONG style = GetWindowLong(h, GWL_STYLE);
    if (style & (WS_VSCROLL | WS_HSCROLL)) SetWindowLong(h, GWL_STYLE, style & ~(WS_VSCROLL | WS_HSCROLL));
  }
  if (ControlStateLife(h, msg, st)) return DefWindowProc(h, msg, wParam, lParam);
  if (msg == WM_SETFONT && st->edit) SendMessage(st->edit, WM_SETFONT, wParam, lParam);
  if (LRESULT r; ControlCoreMessage(h, *st, msg, wParam, lParam, &r)) {
    // A new font sizes the closed field to it, as at creation; owner-drawn
    // fields keep the height their parent measured.
    if (msg == WM_SETFONT && !IsOwnerDraw(h)) SizeField(h, st);
    return r;
  }
  switch (msg) {
    case WM_CREATE: {
      // The height asked for is that of the dropped list; the field keeps one line.
      RECT win;
      GetWindowRect(h, &win);
      if (IsOwnerDraw(h)) {
        st->fieldHeight = MeasureOwnerItem(h, st, -1);
        st->itemHeight = MeasureOwnerItem(h, st, 0);
      }
      st->dropHeight = std::max(0, static_cast<int>(win.bottom - win.top) - FieldHeight(h, st));
      SizeField(h, st);
      if ((ComboStyle(h) & 0x3) == CBS_DROPDOWN) {
        const std::string text = TextOf(h);
        st->edit = CreateWindowEx(0, "Edit", text.c_str(), WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, 0, 0, 0, 0, h,
                                  reinterpret_cast<HMENU>(static_cast<intptr_t>(kComboEditId)), nullptr, nullptr);
        PlaceEdit(h, st);
      }
      return 0;
    }
    case WM_COMMAND:
      // The edit field's own notifications become the combo box's.
      if (st->edit && reinterpret_cast<HWND>(lParam) == st->edit) {
        const WORD code = HIWORD(wParam);
        if (code == EN_CHANGE || code == EN_UPDATE) {
          const std::string typed = TextOf(st->edit);
          DefWindowProc(h, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(typed.c_str()));
          if (!st->settingEdit) NotifyParent(h, code == EN_CHANGE ? CBN_EDITCHANGE : CBN_EDITUPDATE);
        }
        return 0;
      }
      return DefWindowProc(h, msg, wParam, lParam);
    case WM_DESTROY:
      if (st->list) {
        HWND list = st->list;
        st->list = nullptr;
        DestroyWindow(list);
      }
      st->items.DeleteAll(h);
      st->edit = nullptr;  // a child: it goes with the combo box
      return 0;
    case WM_GETDLGCODE: {
      // Enter and Escape close a dropped list; they reach the dialog's
      // default and Cancel buttons only while the list is closed.
      const MSG* m = reinterpret_cast<const MSG*>(lParam);
      const bool listKey =
          st->list && m && m->message == WM_KEYDOWN && (m->wParam == VK_RETURN || m->wParam == VK_ESCAPE);
      return DLGC_WANTARROWS | DLGC_WANTCHARS | (listKey ? DLGC_WANTMESSAGE : 0);
    }
    case WM_PAINT:
      PaintCombo(h, st);
      return 0;
    case WM_ENABLE:
      if (st->edit) EnableWindow(st->edit, wParam != 0);
      InvalidateRect(h, nullptr, TRUE);
      return 0;
    case WM_SIZE:
      PlaceEdit(h, st);
      InvalidateRect(h, nullptr, TRUE);
      return 0;
    case WM_SETFOCUS:
      TakeFocusMessage(*st, msg);
      InvalidateRect(h, nullptr, TRUE);
      if (!NotifyParent(h, CBN_SETFOCUS)) return 0;
      // Typing goes to the edit field.
      if (st->edit && IsWindow(st->edit)) SetFocus(st->edit);
      return 0;
    case WM_KILLFOCUS:
      // Handing the focus to its own edit field keeps the combo box active.
      if (st->edit && reinterpret_cast<HWND>(wParam) == st->edit) return 0;
      TakeFocusMessage(*st, msg);
      if (st->list) CloseList(h, st, false);
      if (!IsWindow(h)) return 0;
      InvalidateRect(h, nullptr, TRUE);
      NotifyParent(h, CBN_KILLFOCUS);
      return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      if (!TakeFocusOnClick(h)) return 0;
      if (st->list) CloseList(h, st, true);
      else OpenList(h, st);
      return 0;
    case WM_KEYDOWN:
      ComboKey(h, st, wParam);
      return 0;
    case WM_SYSKEYDOWN:
      if (wParam == VK_DOWN || wParam == VK_UP) {
        ComboKey(h, st, wParam);
        return 0;
      }
      return DefWindowProc(h, msg, wParam, lParam);
    case WM_CHAR: {
      // A letter chooses the next item starting with it; owner-drawn boxes
      // let WM_CHARTOITEM decide (-1: the search's answer was no item, -2:
      // nothing to do).
      if (wParam < 0x20 || wParam > 0x7E || ComboCount(st) == 0) return 0;
      LRESULT i;
      if (IsOwnerDraw(h)) {
        i = SendMessage(h, WM_CHARTOITEM, MAKEWPARAM(wParam, st->curSel), reinterpret_cast<LPARAM>(st->list));
        if (!IsWindow(h)) return 0;
      } else {
        char key[2] = {static_cast<char>(wParam), 0};
        i = st->items.Find(st->curSel, key, false);
      }
      if (i >= 0 && i < ComboCount(st)) UserChoose(h, st, static_cast<int>(i));
      return 0;
    }
    case WM_CHARTOITEM: {
      char key[2] = {static_cast<char>(LOWORD(wParam)), 0};
      LRESULT i = st->items.Find(static_cast<short>(HIWORD(wParam)), key, false);
      return i == CB_ERR ? -1 : i;
    }
    case CB_SETITEMHEIGHT: {
      int height = static_cast<int>(lParam);
      if (height <= 0 || height > 255) return CB_ERR;
      if (static_cast<int>(wParam) == -1) {
        st->fieldHeight = height;
        SizeField(h, st);
      } else {
        st->itemHeight = height;
      }
      InvalidateRect(h, nullptr, TRUE);
      return 0;
    }
    case CB_GETITEMHEIGHT:
      return static_cast<int>(wParam) == -1 ? (st->fieldHeight > 0 ? st->fieldHeight : ControlLineHeight(h, *st))
                                              : ComboLineHeight(h, st);
    case WM_SETTEXT: {
      // A drop-down list shows list texts only: the text must name an item.
      if (IsDropList(h)) {
        LRESULT i = st->items.Find(-1, reinterpret_cast<const char*>(lParam), true);
        if (i == CB_ERR) return CB_ERR;
        st->curSel = static_cast<int>(i);
        ShowSelection(h, st);
        return TRUE;
      }
      LRESULT r = DefWindowProc(h, msg, wParam, lParam);
      SetEditText(st, lParam ? reinterpret_cast<const char*>(lParam) : "");
      InvalidateRect(h, nullptr, TRUE);
      return r;
    }

    // ------------------------------------------------------------ contents
    case CB_ADDSTRING: {
      const char* text = reinterpret_cast<const char*>(lParam);
      int index = ComboCount(st);
      if (ComboStyle(h) & CBS_SORT) index = st->items.SortedPlace(text ? text : "");
      return InsertItem(h, st, index, text);
    }
    case CB_INSERTSTRING: {
      int index = static_cast<int>(wParam);
      if (index > ComboCount(st)) return CB_ERR;
      return InsertItem(h, st, index, reinterpret_cast<const char*>(lParam));
    }
    case CB_DELETESTRING: {
      int index = static_cast<int>(wParam);
      if (index < 0 || index >= ComboCount(st)) return CB_ERR;
      st->items.TellDeleted(h, index);
      if (!IsWindow(h) || index >= ComboCount(st)) return CB_ERR;
      st->items.Erase(index);
      if (st->curSel == index) {
        st->curSel = -1;
        ShowSelection(h, st);
      } else if (st->curSel > index) {
        --st->curSel;
      }
      if (st->hot >= ComboCount(st)) st->hot = ComboCount(st) - 1;
      InvalidateRect(h, nullptr, TRUE);
      return ComboCount(st);
    }
    case CB_RESETCONTENT:
      if (!st->items.DeleteAll(h)) return CB_OKAY;
      st->curSel = st->hot = -1;
      ShowSelection(h, st);
      return CB_OKAY;
    case CB_GETCOUNT:
      return ComboCount(st);
    case CB_GETLBTEXT:
      return st->items.GetText(static_cast<int>(wParam), lParam);
    case CB_GETLBTEXTLEN:
      return st->items.GetTextLength(static_cast<int>(wParam));
    case CB_SETITEMDATA:
      return st->items.SetData(static_cast<int>(wParam), lParam);
    case CB_GETITEMDATA:
      return st->items.GetData(static_cast<int>(wParam));
    case CB_FINDSTRING:
    case CB_FINDSTRINGEXACT:
      return st->items.Find(static_cast<int>(wParam), reinterpret_cast<const char*>(lParam), msg == CB_FINDSTRINGEXACT);
    case CB_SELECTSTRING: {
      LRESULT i = st->items.Find(static_cast<int>(wParam), reinterpret_cast<const char*>(lParam), false);
      if (i == CB_ERR) return CB_ERR;
      st->curSel = st->hot = static_cast<int>(i);
      ShowSelection(h, st);
      return i;
    }

    // ------------------------------------------------------------ selection and list
    case CB_SETCURSEL: {
      // Changes made by messages are never announced.
      int index = static_cast<int>(wParam);
      if (index < -1 || index >= ComboCount(st)) index = -1;
      st->curSel = st->hot = index;
      ShowSelection(h, st);
      return index < 0 ? CB_ERR : index;
    }
    case CB_GETCURSEL:
      return st->curSel >= 0 ? st->curSel : CB_ERR;
    case CB_SHOWDROPDOWN:
      if (wParam) OpenList(h, st);
      else CloseList(h, st, false);
      return TRUE;
    case WM_WINDOWPOSCHANGING: {
      // As at its creation, a height beyond the field's is the dropped
      // list's; the field keeps one line.
      auto* wp = reinterpret_cast<WINDOWPOS*>(lParam);
      const int field = FieldHeight(h, st);
      if (wp && !(wp->flags & SWP_NOSIZE) && wp->cy > field) {
        st->dropHeight = wp->cy - field;
        wp->cy = field;
      }
      return DefWindowProc(h, msg, wParam, lParam);
    }
    case CB_GETDROPPEDWIDTH: {
      RECT win;
      GetWindowRect(h, &win);
      return std::max(static_cast<int>(win.right - win.left), st->dropWidth);
    }
    case CB_SETDROPPEDWIDTH: {
      if (static_cast<int>(wParam) < 0) return CB_ERR;
      st->dropWidth = static_cast<int>(wParam);
      RECT win;
      GetWindowRect(h, &win);
      return std::max(static_cast<int>(win.right - win.left), st->dropWidth);
    }
    case CB_GETDROPPEDSTATE:
      return st->list ? TRUE : FALSE;
    case CB_GETDROPPEDCONTROLRECT: {
      if (!lParam) return CB_ERR;
      RECT win;
      GetWindowRect(h, &win);
      RECT* r = reinterpret_cast<RECT*>(lParam);
      if (st->list) {
        RECT lr;
        GetWindowRect(st->list, &lr);
        win.bottom = lr.bottom;
      } else {
        win.bottom += st->dropHeight;
      }
      *r = win;
      return TRUE;
    }
    default:
      return DefWindowProc(h, msg, wParam, lParam);
  }
}

// The dropped list: it draws and hit-tests the combo box's items and tells
// the combo box what the mouse chose.
LRESULT ComboListProc(HWND list, UINT msg, WPARAM wParam, LPARAM lParam) {
  using namespace cbx;
  ComboListState* ls = StateOf<ComboListState>(list);
  if (ControlStateLife(list, msg, ls)) return DefWindowProc(list, msg, wParam, lParam);
  if (msg == WM_MOUSEACTIVATE) return MA_NOACTIVATE;
  HWND h = ls->combo;
  ComboState* st = h && IsWindow(h) ? StateOf<ComboState>(h) : nullptr;
  if (!st || st->list != list) return DefWindowProc(list, msg, wParam, lParam);
  switch (msg) {
    case WM_ERASEBKGND:
      return TRUE;
    case WM_PAINT:
      PaintDropList(list, h, st);
      return 0;
    case WM_MOUSEMOVE: {
      POINT p = ClientPoint(lParam);
      int row = DropRowAt(list, h, st, p);
      if (row >= 0 && row != st->hot) {
        st->hot = row;
        InvalidateRect(list, nullptr, TRUE);
      }
      return 0;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      POINT p = ClientPoint(lParam);
      int row = DropRowAt(list, h, st, p);
      if (row < 0) {
        // A click on the combo box's own field closes the list as well.
        CloseList(h, st, false);
        return 0;
      }
      if (!UserChoose(h, st, row)) return 0;
      if (ComboState* again = StateOf<ComboState>(h)) CloseList(h, again, true);
      return 0;
    }
    case WM_CAPTURECHANGED:
      // Losing the mouse to someone else closes the list.
      if (reinterpret_cast<HWND>(lParam) != list && st->list == list) CloseList(h, st, false);
      return 0;
    default:
      return DefWindowProc(list, msg, wParam, lParam);
  }
}

}  // namespace jxctl
