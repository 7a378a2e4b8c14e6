// The "ComboBox" class: a field showing the chosen text and a button that
// drops a list of texts (each with a value) below it. CBS_DROPDOWNLIST shows
// only list texts; CBS_DROPDOWN keeps any text set on it (no typing yet).
// CBS_SORT keeps the list sorted without regard to case. The dropped list is
// a popup window of the class "ComboLBox" that holds the mouse while it is
// open: a click on an item chooses it, a click elsewhere closes the list.
// The parent hears CBN_DROPDOWN, CBN_SELCHANGE (the user's choices only),
// CBN_SELENDOK/CBN_SELENDCANCEL and CBN_CLOSEUP.
#include "platform/ui/ControlsInternal.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <vector>

namespace jxctl {
namespace cbx {

constexpr int kComboIndent = 3;
constexpr int kComboMaxDropItems = 8;

struct ComboItem {
  std::string text;
  LPARAM data = 0;
};

struct ComboState {
  std::vector<ComboItem> items;
  int curSel = -1;
  int hot = -1;            // the highlighted row of the dropped list
  int dropHeight = 0;      // the list height the creator asked for
  int selOnDrop = -1;      // the selection when the list opened
  HWND list = nullptr;     // the dropped list, while open
  bool focused = false;
  HFONT font = nullptr;
};

struct ComboListState {
  HWND combo = nullptr;
};

DWORD ComboStyle(HWND h) { return static_cast<DWORD>(GetWindowLongPtr(h, GWL_STYLE)); }
bool IsDropList(HWND h) { return (ComboStyle(h) & 0x3) == CBS_DROPDOWNLIST; }
int ComboCount(ComboState* st) { return static_cast<int>(st->items.size()); }

int ComboCompareNoCase(const std::string& a, const std::string& b) {
  size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    int ca = std::tolower(static_cast<unsigned char>(a[i])), cb = std::tolower(static_cast<unsigned char>(b[i]));
    if (ca != cb) return ca < cb ? -1 : 1;
  }
  return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

int ComboLineHeight(HWND h, ComboState* st) {
  HDC dc = GetDC(h);
  HGDIOBJ old = SelectObject(dc, ControlFont(st->font));
  int lh = LineHeightOf(dc);
  SelectObject(dc, old);
  ReleaseDC(h, dc);
  return lh;
}

int FieldHeight(HWND h, ComboState* st) { return ComboLineHeight(h, st) + 6; }

// The field shows the chosen item's text (a drop-down field keeps its own text).
void ShowSelection(HWND h, ComboState* st) {
  const char* text = st->curSel >= 0 ? st->items[static_cast<size_t>(st->curSel)].text.c_str() : "";
  DefWindowProc(h, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text));
  InvalidateRect(h, nullptr, TRUE);
  if (st->list) InvalidateRect(st->list, nullptr, TRUE);
}

LRESULT ComboFind(ComboState* st, int after, const char* text, bool exact) {
  int n = ComboCount(st);
  if (!text || n == 0) return CB_ERR;
  std::string want(text);
  int start = (after < -1 || after >= n) ? -1 : after;
  for (int k = 1; k <= n; ++k) {
    int i = (start + k) % n;
    const std::string& t = st->items[static_cast<size_t>(i)].text;
    if (exact ? ComboCompareNoCase(t, want) == 0
              : (t.size() >= want.size() && ComboCompareNoCase(t.substr(0, want.size()), want) == 0))
      return i;
  }
  return CB_ERR;
}

RECT ButtonRect(HWND h) {
  RECT c;
  GetClientRect(h, &c);
  int w = GetSystemMetrics(SM_CXVSCROLL);
  if (w <= 0) w = 16;
  return RECT{std::max(c.left, c.right - 2 - w), c.top + 2, c.right - 2, c.bottom - 2};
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
  HWND list = CreateWindowEx(0, "ComboLBox", "", WS_POPUP | WS_BORDER, win.left, win.bottom, win.right - win.left,
                             height, h, nullptr, nullptr, nullptr);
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
  if (index < 0 || index > ComboCount(st)) index = ComboCount(st);
  st->items.insert(st->items.begin() + index, ComboItem{text ? text : "", 0});
  if (st->curSel >= index) ++st->curSel;
  if (st->list) InvalidateRect(st->list, nullptr, TRUE);
  InvalidateRect(h, nullptr, TRUE);
  return index;
}

void TellComboDeleted(HWND h, int index, LPARAM data) {
  if (!data) return;
  DELETEITEMSTRUCT d{};
  d.CtlType = ODT_COMBOBOX;
  d.CtlID = static_cast<UINT>(GetDlgCtrlID(h));
  d.itemID = static_cast<UINT>(index);
  d.hwndItem = h;
  d.itemData = static_cast<ULONG_PTR>(data);
  if (HWND parent = GetParent(h)) SendMessage(parent, WM_DELETEITEM, d.CtlID, reinterpret_cast<LPARAM>(&d));
}

void PaintCombo(HWND h, ComboState* st) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(h, &ps);
  if (!dc) return;
  HGDIOBJ oldFont = SelectObject(dc, ControlFont(st->font));
  HBRUSH bg = AskCtlColor(h, dc, IsDropList(h) ? WM_CTLCOLORLISTBOX : WM_CTLCOLOREDIT);
  COLORREF textColor = IsWindowEnabled(h) ? GetTextColor(dc) : GetSysColor(COLOR_GRAYTEXT);
  RECT c;
  GetClientRect(h, &c);
  FillRect(dc, &c, bg);
  RECT frame = c;
  DrawEdge(dc, &frame, EDGE_SUNKEN, BF_RECT);
  RECT button = ButtonRect(h);
  FillRect(dc, &button, GetSysColorBrush(COLOR_BTNFACE));
  RECT edge = button;
  DrawEdge(dc, &edge, st->list ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
  // The arrow: a small triangle pointing down.
  int cx = (button.left + button.right) / 2, cy = (button.top + button.bottom) / 2;
  POINT arrow[3] = {{cx - 4, cy - 2}, {cx + 4, cy - 2}, {cx, cy + 2}};
  HBRUSH dark = CreateSolidBrush(IsWindowEnabled(h) ? GetSysColor(COLOR_BTNTEXT) : GetSysColor(COLOR_GRAYTEXT));
  HGDIOBJ oldBrush = SelectObject(dc, dark);
  HGDIOBJ oldPen = SelectObject(dc, GetStockObject(NULL_PEN));
  Polygon(dc, arrow, 3);
  SelectObject(dc, oldPen);
  SelectObject(dc, oldBrush);
  DeleteObject(dark);
  RECT field{c.left + 2, c.top + 2, button.left, c.bottom - 2};
  std::string text = TextOf(h);
  SetBkMode(dc, TRANSPARENT);
  if (st->focused && IsDropList(h) && !st->list) {
    FillRect(dc, &field, GetSysColorBrush(COLOR_HIGHLIGHT));
    SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
  } else {
    SetTextColor(dc, textColor);
  }
  int th = LineHeightOf(dc);
  TextOut(dc, field.left + kComboIndent, field.top + (field.bottom - field.top - th) / 2, text.c_str(),
          static_cast<int>(text.size()));
  SelectObject(dc, oldFont);
  EndPaint(h, &ps);
}

void PaintDropList(HWND list, HWND h, ComboState* st) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(list, &ps);
  if (!dc) return;
  HGDIOBJ oldFont = SelectObject(dc, ControlFont(st->font));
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
    if (i == st->hot) {
      FillRect(dc, &row, GetSysColorBrush(COLOR_HIGHLIGHT));
      SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
    } else {
      SetTextColor(dc, textColor);
    }
    const std::string& t = st->items[static_cast<size_t>(i)].text;
    TextOut(dc, row.left + kComboIndent, y, t.c_str(), static_cast<int>(t.size()));
  }
  SelectObject(dc, oldFont);
  EndPaint(list, &ps);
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
  if (!st && msg != WM_NCCREATE) return DefWindowProc(h, msg, wParam, lParam);
  switch (msg) {
    case WM_NCCREATE:
      SetStateOf(h, new ComboState);
      return DefWindowProc(h, msg, wParam, lParam);
    case WM_CREATE: {
      // The height asked for is that of the dropped list; the field keeps one line.
      RECT win;
      GetWindowRect(h, &win);
      int field = FieldHeight(h, st);
      st->dropHeight = std::max(0, static_cast<int>(win.bottom - win.top) - field);
      SetWindowPos(h, nullptr, 0, 0, win.right - win.left, field, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
      return 0;
    }
    case WM_DESTROY:
      if (st->list) {
        HWND list = st->list;
        st->list = nullptr;
        DestroyWindow(list);
      }
      for (int i = 0; i < ComboCount(st); ++i) TellComboDeleted(h, i, st->items[static_cast<size_t>(i)].data);
      st->items.clear();
      return 0;
    case WM_NCDESTROY:
      SetStateOf(h, nullptr);
      delete st;
      return DefWindowProc(h, msg, wParam, lParam);
    case WM_GETDLGCODE:
      return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_ERASEBKGND:
      return TRUE;
    case WM_PAINT:
      PaintCombo(h, st);
      return 0;
    case WM_SETFONT:
      st->font = reinterpret_cast<HFONT>(wParam);
      if (LOWORD(lParam)) InvalidateRect(h, nullptr, TRUE);
      return 0;
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(st->font);
    case WM_ENABLE:
    case WM_SIZE:
      InvalidateRect(h, nullptr, TRUE);
      return 0;
    case WM_SETFOCUS:
      st->focused = true;
      InvalidateRect(h, nullptr, TRUE);
      NotifyParent(h, CBN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      st->focused = false;
      if (st->list) CloseList(h, st, false);
      if (!IsWindow(h)) return 0;
      InvalidateRect(h, nullptr, TRUE);
      NotifyParent(h, CBN_KILLFOCUS);
      return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      if (GetFocus() != h) SetFocus(h);
      if (!IsWindow(h)) return 0;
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
      // A letter chooses the next item starting with it.
      if (wParam < 0x20 || wParam > 0x7E || ComboCount(st) == 0) return 0;
      char key[2] = {static_cast<char>(wParam), 0};
      LRESULT i = ComboFind(st, st->curSel, key, false);
      if (i != CB_ERR) UserChoose(h, st, static_cast<int>(i));
      return 0;
    }
    case WM_SETTEXT: {
      // A drop-down list shows list texts only: the text must name an item.
      if (IsDropList(h)) {
        LRESULT i = ComboFind(st, -1, reinterpret_cast<const char*>(lParam), true);
        if (i == CB_ERR) return CB_ERR;
        st->curSel = static_cast<int>(i);
        ShowSelection(h, st);
        return TRUE;
      }
      LRESULT r = DefWindowProc(h, msg, wParam, lParam);
      InvalidateRect(h, nullptr, TRUE);
      return r;
    }

    // ------------------------------------------------------------ contents
    case CB_ADDSTRING: {
      const char* text = reinterpret_cast<const char*>(lParam);
      int index = ComboCount(st);
      if (ComboStyle(h) & CBS_SORT) {
        std::string t = text ? text : "";
        index = 0;
        while (index < ComboCount(st) && ComboCompareNoCase(st->items[static_cast<size_t>(index)].text, t) <= 0)
          ++index;
      }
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
      TellComboDeleted(h, index, st->items[static_cast<size_t>(index)].data);
      if (!IsWindow(h) || index >= ComboCount(st)) return CB_ERR;
      st->items.erase(st->items.begin() + index);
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
      for (int i = 0; i < ComboCount(st); ++i) TellComboDeleted(h, i, st->items[static_cast<size_t>(i)].data);
      if (!IsWindow(h)) return CB_OKAY;
      st->items.clear();
      st->curSel = st->hot = -1;
      ShowSelection(h, st);
      return CB_OKAY;
    case CB_GETCOUNT:
      return ComboCount(st);
    case CB_GETLBTEXT: {
      int index = static_cast<int>(wParam);
      if (index < 0 || index >= ComboCount(st) || !lParam) return CB_ERR;
      const std::string& t = st->items[static_cast<size_t>(index)].text;
      std::memcpy(reinterpret_cast<char*>(lParam), t.c_str(), t.size() + 1);
      return static_cast<LRESULT>(t.size());
    }
    case CB_GETLBTEXTLEN: {
      int index = static_cast<int>(wParam);
      if (index < 0 || index >= ComboCount(st)) return CB_ERR;
      return static_cast<LRESULT>(st->items[static_cast<size_t>(index)].text.size());
    }
    case CB_SETITEMDATA: {
      int index = static_cast<int>(wParam);
      if (index < 0 || index >= ComboCount(st)) return CB_ERR;
      st->items[static_cast<size_t>(index)].data = lParam;
      return TRUE;
    }
    case CB_GETITEMDATA: {
      int index = static_cast<int>(wParam);
      if (index < 0 || index >= ComboCount(st)) return CB_ERR;
      return st->items[static_cast<size_t>(index)].data;
    }
    case CB_FINDSTRING:
      return ComboFind(st, static_cast<int>(wParam), reinterpret_cast<const char*>(lParam), false);
    case CB_FINDSTRINGEXACT:
      return ComboFind(st, static_cast<int>(wParam), reinterpret_cast<const char*>(lParam), true);
    case CB_SELECTSTRING: {
      LRESULT i = ComboFind(st, static_cast<int>(wParam), reinterpret_cast<const char*>(lParam), false);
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
  if (!ls && msg != WM_NCCREATE) return DefWindowProc(list, msg, wParam, lParam);
  switch (msg) {
    case WM_NCCREATE:
      SetStateOf(list, new ComboListState);
      return DefWindowProc(list, msg, wParam, lParam);
    case WM_NCDESTROY:
      SetStateOf(list, nullptr);
      delete ls;
      return DefWindowProc(list, msg, wParam, lParam);
    case WM_MOUSEACTIVATE:
      return MA_NOACTIVATE;
    default:
      break;
  }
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
      POINT p{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
      int row = DropRowAt(list, h, st, p);
      if (row >= 0 && row != st->hot) {
        st->hot = row;
        InvalidateRect(list, nullptr, TRUE);
      }
      return 0;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      POINT p{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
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
