// The message box as a window: an icon drawn for the MB_ICON* kind, the text,
// and push buttons for the MB_ type, run as a modal dialog. Enter presses the
// focused (at first the default) button; Escape and the close box answer
// Cancel when there is a Cancel button, OK for an OK-only box, and do nothing
// otherwise.
#include "platform/ui/Controls.h"
#include "platform/ui/MessageBoxWindow.h"
#include "platform/ui/UiInternal.h"

#include <algorithm>
#include <string>
#include <vector>

namespace jxui {
namespace {

// The child id ties three places together: RunMessageBoxWindow creates the icon static with it,
// LayOut finds the static by it, and MessageBoxProc accepts WM_DRAWITEM for this id alone. It must
// differ from the button ids, which share the same dialog.
constexpr int kBoxIconId = 20;
constexpr int kBoxTextId = 0xFFFF;
constexpr int kBoxMargin = 11;
constexpr int kBoxIconSize = 32;
// Used twice in LayOut: across, between icon and text, and down, between the content and the
// button row.
constexpr int kBoxIconGap = 17;
constexpr int kBoxButtonWidth = 75;
constexpr int kBoxButtonHeight = 23;
constexpr int kBoxButtonGap = 6;
constexpr int kBoxMaxTextWidth = 480;

struct BoxButton {
  int id;
  const char* text;
};

// The order here is the order on screen from left to right, and defaultIndex counts in it. The
// list is never empty, since an unmatched type falls to a single OK; RunMessageBoxWindow relies on
// that when it clamps to size - 1.
std::vector<BoxButton> ButtonsFor(UINT type) {
  switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL: return {{IDOK, "OK"}, {IDCANCEL, "Cancel"}};
    case MB_ABORTRETRYIGNORE: return {{IDABORT, "&Abort"}, {IDRETRY, "&Retry"}, {IDIGNORE, "&Ignore"}};
    case MB_YESNOCANCEL: return {{IDYES, "&Yes"}, {IDNO, "&No"}, {IDCANCEL, "Cancel"}};
    case MB_YESNO: return {{IDYES, "&Yes"}, {IDNO, "&No"}};
    case MB_RETRYCANCEL: return {{IDRETRY, "&Retry"}, {IDCANCEL, "Cancel"}};
    case MB_CANCELTRYCONTINUE: return {{IDCANCEL, "Cancel"}, {IDTRYAGAIN, "&Try Again"}, {IDCONTINUE, "&Continue"}};
    default: return {{IDOK, "OK"}};
  }
}

// Lives on the stack of RunMessageBoxWindow. The dialog keeps a plain pointer to it in DWLP_USER,
// which stays valid because the modal call returns only once the dialog has ended.
struct BoxData {
  std::string text;
  UINT type;
  std::vector<BoxButton> buttons;
  int defaultIndex;
};

bool HasButton(const BoxData* d, int id) {
  return std::any_of(d->buttons.begin(), d->buttons.end(), [&](const BoxButton& b) { return b.id == id; });
}

// Draws a triangle for the exclamation kind and a circle for the others. Each pen, brush and font
// is selected out of the DC before it is deleted, because GDI objects must not be deleted while
// selected.
void DrawBoxIcon(HDC dc, RECT r, UINT icon) {
  int x = r.left, y = r.top, s = kBoxIconSize;
  HPEN none = CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
  HGDIOBJ oldPen = SelectObject(dc, none);
  HBRUSH fill = nullptr;
  COLORREF markColor = RGB(0, 0, 0);
  const char* mark = nullptr;
  if (icon == MB_ICONEXCLAMATION) {
    fill = CreateSolidBrush(RGB(255, 255, 0));
    HGDIOBJ oldBrush = SelectObject(dc, fill);
    POINT tri[3] = {{x + s / 2, y + 1}, {x + s - 1, y + s - 2}, {x, y + s - 2}};
    Polygon(dc, tri, 3);
    SelectObject(dc, oldBrush);
    mark = "!";
  } else {
    COLORREF bg = icon == MB_ICONHAND ? RGB(255, 0, 0) : RGB(255, 255, 255);
    fill = CreateSolidBrush(bg);
    HGDIOBJ oldBrush = SelectObject(dc, fill);
    Ellipse(dc, x, y, x + s, y + s);
    SelectObject(dc, oldBrush);
    if (icon == MB_ICONHAND) {
      HPEN white = CreatePen(PS_SOLID, 3, RGB(255, 255, 255));
      SelectObject(dc, white);
      MoveToEx(dc, x + 10, y + 10, nullptr);
      LineTo(dc, x + s - 10, y + s - 10);
      MoveToEx(dc, x + s - 10, y + 10, nullptr);
      LineTo(dc, x + 10, y + s - 10);
      // Puts the outline pen back so that the white one is free to delete; oldPen is restored only
      // at the end.
      SelectObject(dc, none);
      DeleteObject(white);
    } else {
      mark = icon == MB_ICONQUESTION ? "?" : "i";
      markColor = RGB(0, 0, 255);
    }
  }
  // The MB_ICONHAND kind leaves mark null, as its cross is already drawn with lines.
  if (mark) {
    HFONT f = CreateFont(-22, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, DEFAULT_CHARSET, 0, 0, 0, 0, "Arial");
    HGDIOBJ oldFont = SelectObject(dc, f);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, markColor);
    // The larger top offset lowers the mark into the wide part of the triangle: the rectangle's
    // middle is 18.5 pixels below y, against 17 in a circle.
    RECT t{x, y + (icon == MB_ICONEXCLAMATION ? 5 : 2), x + s, y + s};
    DrawText(dc, mark, 1, &t, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOCLIP);
    SelectObject(dc, oldFont);
    DeleteObject(f);
  }
  SelectObject(dc, oldPen);
  DeleteObject(none);
  if (fill) DeleteObject(fill);
}

// Places the icon, the text and the buttons in pixels, then sizes and centres
// the box.
void LayOut(HWND box, BoxData* d) {
  UINT icon = d->type & MB_ICONMASK;
  bool hasIcon = icon == MB_ICONHAND || icon == MB_ICONQUESTION || icon == MB_ICONEXCLAMATION ||
                 icon == MB_ICONASTERISK;
  HDC dc = GetDC(box);
  // A DC from GetDC starts with the default font, so the dialog's own must be selected or the
  // measured size would not fit the text as shown.
  HGDIOBJ oldFont = SelectObject(dc, reinterpret_cast<HFONT>(SendMessage(box, WM_GETFONT, 0, 0)));
  // Measured as the text static draws it: a word wider than the limit breaks
  // inside it, so the box keeps its width.
  RECT tr{0, 0, kBoxMaxTextWidth, 0};
  DrawText(dc, d->text.c_str(), static_cast<int>(d->text.size()), &tr,
           DT_CALCRECT | DT_WORDBREAK | DT_EXPANDTABS | DT_NOPREFIX | DT_EDITCONTROL);
  SelectObject(dc, oldFont);
  ReleaseDC(box, dc);
  int textW = tr.right - tr.left, textH = std::max<int>(tr.bottom - tr.top, 1);
  int textX = kBoxMargin + (hasIcon ? kBoxIconSize + kBoxIconGap : 0);
  // Text shorter than the icon is centred beside it. With an icon and text 13 high, textY is 11 +
  // 19 / 2 = 20, contentBottom is 43, buttonY is 60 and clientH is 94.
  int textY = kBoxMargin + (hasIcon && textH < kBoxIconSize ? (kBoxIconSize - textH) / 2 : 0);
  int contentBottom = std::max(textY + textH, hasIcon ? kBoxMargin + kBoxIconSize : 0);
  int n = static_cast<int>(d->buttons.size());
  int buttonsW = n * kBoxButtonWidth + (n - 1) * kBoxButtonGap;
  // The wider of text and button row decides. Two buttons take 2 * 75 + 6 = 156, so such a box is
  // at least 178 wide inside.
  int clientW = std::max(textX + textW + kBoxMargin, buttonsW + 2 * kBoxMargin);
  int buttonY = contentBottom + kBoxIconGap;
  int clientH = buttonY + kBoxButtonHeight + kBoxMargin;

  HWND iconWnd = GetDlgItem(box, kBoxIconId);
  if (iconWnd) {
    if (hasIcon)
      SetWindowPos(iconWnd, nullptr, kBoxMargin, kBoxMargin, kBoxIconSize, kBoxIconSize, SWP_NOZORDER | SWP_NOACTIVATE);
    else
      ShowWindow(iconWnd, SW_HIDE);
  }
  SetWindowPos(GetDlgItem(box, kBoxTextId), nullptr, textX, textY, textW, textH, SWP_NOZORDER | SWP_NOACTIVATE);
  int bx = (clientW - buttonsW) / 2;
  for (const BoxButton& b : d->buttons) {
    SetWindowPos(GetDlgItem(box, b.id), nullptr, bx, buttonY, kBoxButtonWidth, kBoxButtonHeight,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    bx += kBoxButtonWidth + kBoxButtonGap;
  }

  // The sizes so far are for the client area; this adds caption and borders. The adjusted left and
  // top can be negative, hence the subtractions below.
  RECT frame{0, 0, clientW, clientH};
  AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLongPtr(box, GWL_STYLE)), FALSE,
                     static_cast<DWORD>(GetWindowLongPtr(box, GWL_EXSTYLE)));
  int w = frame.right - frame.left, h = frame.bottom - frame.top;
  const POINT at = CentredOver(GetWindow(box, GW_OWNER), SIZE{w, h});
  SetWindowPos(box, nullptr, at.x, at.y, w, h, SWP_NOZORDER | SWP_NOACTIVATE);
}

INT_PTR MessageBoxProc(HWND box, UINT msg, WPARAM wParam, LPARAM lParam) {
  // Null until WM_INITDIALOG has stored the pointer, so the other cases test it first.
  auto* d = reinterpret_cast<BoxData*>(GetWindowLongPtr(box, DWLP_USER));
  switch (msg) {
    case WM_INITDIALOG: {
      d = reinterpret_cast<BoxData*>(lParam);
      SetWindowLongPtr(box, DWLP_USER, lParam);
      SetDlgItemText(box, kBoxTextId, d->text.c_str());
      LayOut(box, d);
      HWND def = GetDlgItem(box, d->buttons[static_cast<size_t>(d->defaultIndex)].id);
      SendMessage(box, DM_SETDEFID, static_cast<WPARAM>(GetDlgCtrlID(def)), 0);
      // TRUE in lParam says that wParam is a window handle, not a direction to move in.
      SendMessage(box, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(def), TRUE);
      return FALSE;  // the focus is chosen
    }
    case WM_DRAWITEM: {
      auto* dis = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
      if (!d || !dis || dis->CtlID != kBoxIconId) return FALSE;
      DrawBoxIcon(dis->hDC, dis->rcItem, d->type & MB_ICONMASK);
      return TRUE;
    }
    case WM_COMMAND: {
      // BN_CLICKED is 0, so the commands that Enter and Escape produce, with a zero high word,
      // pass this test like real clicks.
      if (!d || HIWORD(wParam) != BN_CLICKED) return FALSE;
      int id = LOWORD(wParam);
      // In a Yes/No box Escape arrives as IDCANCEL, matches no button and is swallowed, leaving
      // the box open.
      if (id == IDCANCEL && !HasButton(d, IDCANCEL)) {
        // Escape or the close box: only an OK-only box takes it, as OK.
        if ((d->type & MB_TYPEMASK) == MB_OK) EndDialog(box, IDOK);
        return TRUE;
      }
      if (HasButton(d, id)) EndDialog(box, id);
      return TRUE;
    }
    default:
      return FALSE;
  }
}

}  // namespace

int RunMessageBoxWindow(HWND owner, const std::string& text, const std::string& caption, UINT type) {
  BoxData d;
  d.text = text;
  d.type = type;
  d.buttons = ButtonsFor(type);
  // The default-button bits become an index from 0: MB_DEFBUTTON2 (0x100) gives 1. An index past
  // the end is clamped, so MB_DEFBUTTON4 with two buttons picks the second.
  d.defaultIndex = std::min<int>(static_cast<int>((type & MB_DEFMASK) >> 8), static_cast<int>(d.buttons.size()) - 1);

  DLGTEMPLATE t;
  t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
  t.dwExtendedStyle = (type & (MB_TOPMOST | MB_SYSTEMMODAL)) ? WS_EX_TOPMOST : 0;
  t.caption = caption;
  t.fontName = "MS Sans Serif";
  t.pointSize = 8;
  DLGITEMTEMPLATE icon;
  icon.className = WC_STATIC;
  icon.id = kBoxIconId;
  // The icon static is created for every box; LayOut hides it when the type asks for no icon.
  icon.style = WS_VISIBLE | SS_OWNERDRAW;
  t.items.push_back(icon);
  DLGITEMTEMPLATE label;
  label.className = WC_STATIC;
  label.id = kBoxTextId;
  // These styles must agree with the DrawText flags in LayOut: SS_NOPREFIX shows "&" literally,
  // and SS_EDITCONTROL breaks long words the same way.
  label.style = WS_VISIBLE | SS_LEFT | SS_NOPREFIX | SS_EDITCONTROL;
  t.items.push_back(label);
  for (size_t i = 0; i < d.buttons.size(); ++i) {
    DLGITEMTEMPLATE b;
    b.className = WC_BUTTON;
    b.id = d.buttons[i].id;
    b.text = d.buttons[i].text;
    // WS_GROUP on the first button alone puts all the buttons in one group for the arrow keys.
    b.style = WS_VISIBLE | WS_TABSTOP | (static_cast<int>(i) == d.defaultIndex ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON) |
              (i == 0 ? WS_GROUP : 0);
    t.items.push_back(b);
  }
  INT_PTR r = DialogBoxIndirectParam(nullptr, &t, owner, MessageBoxProc, reinterpret_cast<LPARAM>(&d));
  // A failed dialog returns 0 or -1; both reach the caller as 0, which is no button's id.
  return r > 0 ? static_cast<int>(r) : 0;
}

}  // namespace jxui
