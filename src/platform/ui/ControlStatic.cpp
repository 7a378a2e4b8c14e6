// The "Static" class: text (left, centred, right, simple), icons and bitmaps,
// filled and framed rectangles and etched lines. Without SS_NOTIFY it is
// transparent to the mouse.
#include "platform/ui/ControlsInternal.h"

namespace jxctl {
namespace stc {

struct StaticState {
  // Null until WM_SETFONT. The control doesn't delete it, so the sender keeps ownership.
  HFONT font = nullptr;
  // Also not deleted here: replacing it hands the old handle back to the sender.
  HANDLE image = nullptr;  // icon or bitmap
};

// The types are numbers within the mask, not separate bits, so they must be compared with ==.
DWORD StaticType(HWND h) { return static_cast<DWORD>(GetWindowLongPtr(h, GWL_STYLE)) & SS_TYPEMASK; }

// The columns of ground between an edged static's line and its text.
constexpr int kEdgeTextMargin = 3;

void PaintStatic(HWND h, StaticState* st) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(h, &ps);
  if (!dc) return;
  DWORD style = static_cast<DWORD>(GetWindowLongPtr(h, GWL_STYLE));
  DWORD t = style & SS_TYPEMASK;
  RECT r;
  GetClientRect(h, &r);
  HGDIOBJ oldFont = SelectObject(dc, ControlFont(st->font));
  switch (t) {
    case SS_BLACKRECT:
    case SS_GRAYRECT:
    case SS_WHITERECT:
    case SS_BLACKFRAME:
    case SS_GRAYFRAME:
    case SS_WHITEFRAME: {
      // The six types run black, gray, white for the rectangles (4-6), then again for the frames
      // (7-9). SS_GRAYRECT gives (5 - 4) % 3 = 1 and SS_GRAYFRAME (8 - 4) % 3 = 1, both the shadow
      // colour.
      int kind = (t - SS_BLACKRECT) % 3;
      int color = kind == 0 ? COLOR_WINDOWFRAME : kind == 1 ? COLOR_BTNSHADOW : COLOR_BTNHIGHLIGHT;
      if (t <= SS_WHITERECT)
        FillRect(dc, &r, GetSysColorBrush(color));
      else
        FrameRect(dc, &r, GetSysColorBrush(color));
      break;
    }
    case SS_ETCHEDHORZ: {
      // An etched edge is two lines thick, so the strip is two pixels high at the top of the
      // client area, whatever the control's height.
      RECT e{r.left, r.top, r.right, r.top + 2};
      DrawEdge(dc, &e, EDGE_ETCHED, BF_TOP);
      break;
    }
    case SS_ETCHEDVERT: {
      RECT e{r.left, r.top, r.left + 2, r.bottom};
      DrawEdge(dc, &e, EDGE_ETCHED, BF_LEFT);
      break;
    }
    case SS_ETCHEDFRAME: {
      RECT e = r;
      DrawEdge(dc, &e, EDGE_ETCHED, BF_RECT);
      break;
    }
    case SS_ICON:
    case SS_BITMAP: {
      FillRect(dc, &r, AskCtlColor(h, dc, WM_CTLCOLORSTATIC));
      // Without a picture the ground is still filled, and the sunken line below is still drawn.
      if (!st->image) break;
      if (t == SS_ICON) {
        DrawIcon(dc, 0, 0, static_cast<HICON>(st->image));
      } else {
        BITMAP bm{};
        GetObject(st->image, sizeof bm, &bm);
        HDC mem = CreateCompatibleDC(dc);
        HGDIOBJ old = SelectObject(mem, st->image);
        int x = 0, y = 0;
        if (style & SS_CENTERIMAGE) {
          // A bitmap 40 wide in a client area of 100 starts at 30. One of 140 starts at -20 and is
          // cut equally on both sides.
          x = (r.right - bm.bmWidth) / 2;
          y = (r.bottom - bm.bmHeight) / 2;
        }
        BitBlt(dc, x, y, bm.bmWidth, bm.bmHeight, mem, 0, 0, SRCCOPY);
        // The bitmap must leave the memory DC before that is deleted, as it stays in use by the
        // control.
        SelectObject(mem, old);
        DeleteDC(mem);
      }
      break;
    }
    case SS_OWNERDRAW: {
      // The parent does all the drawing inside the edge; no ground is filled for it first.
      DRAWITEMSTRUCT dis{};
      dis.CtlType = ODT_STATIC;
      dis.CtlID = static_cast<UINT>(GetDlgCtrlID(h));
      dis.itemAction = ODA_DRAWENTIRE;
      dis.itemState = IsWindowEnabled(h) ? 0 : ODS_DISABLED;
      dis.hwndItem = h;
      dis.hDC = dc;
      dis.rcItem = r;
      SendMessage(GetParent(h), WM_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
      break;
    }
    default: {
      HBRUSH bg = AskCtlColor(h, dc, WM_CTLCOLORSTATIC);
      FillRect(dc, &r, bg);
      std::string text = TextOf(h);
      UINT f = DT_EXPANDTABS;
      if (t == SS_CENTER) f |= DT_CENTER | DT_WORDBREAK;
      else if (t == SS_RIGHT) f |= DT_RIGHT | DT_WORDBREAK;
      else if (t == SS_SIMPLE || t == SS_LEFTNOWORDWRAP) f |= DT_LEFT | DT_SINGLELINE;
      else f |= DT_LEFT | DT_WORDBREAK;
      if (style & SS_NOPREFIX) f |= DT_NOPREFIX;
      if (style & SS_EDITCONTROL) f |= DT_EDITCONTROL;  // a word wider than the line breaks
      // DT_VCENTER works only together with DT_SINGLELINE, so word breaking has to go.
      if (style & SS_CENTERIMAGE) f = (f & ~DT_WORDBREAK) | DT_SINGLELINE | DT_VCENTER;
      // The ellipsis styles share a two-bit field in which SS_WORDELLIPSIS has both bits set.
      // Testing single bits would mistake it for the other two.
      DWORD ell = style & SS_ELLIPSISMASK;
      if (ell == SS_ENDELLIPSIS) f |= DT_END_ELLIPSIS;
      else if (ell == SS_PATHELLIPSIS) f |= DT_PATH_ELLIPSIS;
      else if (ell == SS_WORDELLIPSIS) f |= DT_WORD_ELLIPSIS;
      // Comes after AskCtlColor, so gray wins over a text colour set on the DC during that call.
      if (!IsWindowEnabled(h)) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
      SetBkMode(dc, TRANSPARENT);
      // A static with an edge (its own sunken line inside the client area, or
      // a static edge around it) keeps its text three columns of ground in
      // from the line on either side and a row above and below, so that the
      // text reads as a value in a box, not a line run into the frame.
      RECT box = r;
      const LONG_PTR ex = GetWindowLongPtr(h, GWL_EXSTYLE);
      // In a client area of 100 by 20, SS_SUNKEN gives a box from 4 to 96 across and 1 to 19 down:
      // one pixel for the line plus the margin. An outer edge lies outside the client area, so
      // there the box runs from 3 to 97 at full height. SS_SUNKEN decides when both are set.
      if (style & SS_SUNKEN) InflateRect(&box, -(1 + kEdgeTextMargin), -1);
      else if (ex & (WS_EX_STATICEDGE | WS_EX_CLIENTEDGE)) InflateRect(&box, -kEdgeTextMargin, 0);
      DrawText(dc, text.c_str(), static_cast<int>(text.size()), &box, f);
      break;
    }
  }
  // Drawn last, because the fills above cover the whole client area and would wipe it out.
  if (style & SS_SUNKEN) {
    RECT e = r;
    DrawEdge(dc, &e, BDR_SUNKENOUTER, BF_RECT);
  }
  SelectObject(dc, oldFont);
  EndPaint(h, &ps);
}

}  // namespace stc

LRESULT StaticProc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
  using namespace stc;
  StaticState* st = StateOf<StaticState>(h);
  // Some messages arrive before WM_NCCREATE or after WM_NCDESTROY, when there is no state to use.
  if (!st && msg != WM_NCCREATE) return DefWindowProc(h, msg, wParam, lParam);
  switch (msg) {
    case WM_NCCREATE:
      SetStateOf(h, new StaticState);
      return DefWindowProc(h, msg, wParam, lParam);
    case WM_CREATE: {
      // An icon static names its icon by its text: "#434" is icon 434.
      const auto* create = reinterpret_cast<const CREATESTRUCT*>(lParam);
      // Sending STM_SETICON instead of storing the handle also gives the control the icon's size.
      // If loading fails, the control stays without a picture.
      if (StaticType(h) == SS_ICON && create && create->lpszName && create->lpszName[0])
        if (HICON loaded = LoadIcon(nullptr, create->lpszName))
          SendMessage(h, STM_SETICON, reinterpret_cast<WPARAM>(loaded), 0);
      return DefWindowProc(h, msg, wParam, lParam);
    }
    case WM_NCDESTROY:
      // The pointer is detached before the delete, so a later message finds null and goes to
      // DefWindowProc.
      SetStateOf(h, nullptr);
      delete st;
      return DefWindowProc(h, msg, wParam, lParam);
    case WM_GETDLGCODE:
      return DLGC_STATIC;
    case WM_NCHITTEST:
      // Lets the hit test go on to the window beneath, usually the parent, which then gets the
      // click.
      if (!(GetWindowLongPtr(h, GWL_STYLE) & SS_NOTIFY)) return HTTRANSPARENT;
      return DefWindowProc(h, msg, wParam, lParam);
    case WM_LBUTTONDOWN:
      if (GetWindowLongPtr(h, GWL_STYLE) & SS_NOTIFY) NotifyParent(h, STN_CLICKED);
      return 0;
    case WM_LBUTTONDBLCLK:
      if (GetWindowLongPtr(h, GWL_STYLE) & SS_NOTIFY) NotifyParent(h, STN_DBLCLK);
      return 0;
    case WM_ERASEBKGND:
      // Reports the erase as done without drawing. Text and picture types fill their own ground in
      // PaintStatic, which avoids a flash between the two steps.
      return TRUE;
    case WM_PAINT:
      PaintStatic(h, st);
      return 0;
    case WM_SETFONT:
      st->font = reinterpret_cast<HFONT>(wParam);
      if (LOWORD(lParam)) InvalidateRect(h, nullptr, TRUE);
      return 0;
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(st->font);
    case WM_SETTEXT: {
      // The default handler stores the new text first; the repaint then reads it through TextOf.
      LRESULT r = DefWindowProc(h, msg, wParam, lParam);
      InvalidateRect(h, nullptr, TRUE);
      return r;
    }
    case WM_ENABLE:
      InvalidateRect(h, nullptr, TRUE);
      if (GetWindowLongPtr(h, GWL_STYLE) & SS_NOTIFY) NotifyParent(h, wParam ? STN_ENABLE : STN_DISABLE);
      return 0;
    case STM_SETICON:
    case STM_SETIMAGE: {
      HANDLE old = st->image;
      // STM_SETICON carries the handle in wParam, STM_SETIMAGE in lParam. The kind of image named
      // in wParam is not looked at; the control's own style decides how the handle is used.
      st->image = reinterpret_cast<HANDLE>(msg == STM_SETICON ? wParam : lParam);
      DWORD t = StaticType(h);
      // Clearing the image leaves the size alone, and so does SS_CENTERIMAGE, where the picture is
      // placed within the existing area.
      if (st->image && (t == SS_ICON || t == SS_BITMAP) && !(GetWindowLongPtr(h, GWL_STYLE) & SS_CENTERIMAGE)) {
        // The control takes the size of its picture.
        int w = 32, hgt = 32;
        if (t == SS_BITMAP) {
          BITMAP bm{};
          if (GetObject(st->image, sizeof bm, &bm)) {
            w = bm.bmWidth;
            hgt = bm.bmHeight;
          }
        } else {
          ICONINFO ii{};
          if (GetIconInfo(static_cast<HICON>(st->image), &ii)) {
            BITMAP bm{};
            // A monochrome icon has no colour bitmap and keeps the default of 32 by 32, as does an
            // icon whose information can't be read.
            if (ii.hbmColor && GetObject(ii.hbmColor, sizeof bm, &bm)) {
              w = bm.bmWidth;
              hgt = bm.bmHeight;
            }
            // GetIconInfo creates copies of both bitmaps that the caller owns; without these
            // deletes each icon set would leak them.
            if (ii.hbmColor) DeleteObject(ii.hbmColor);
            if (ii.hbmMask) DeleteObject(ii.hbmMask);
          }
        }
        // SWP_NOMOVE makes the zeros for the position count for nothing: the top left corner stays
        // and the control grows or shrinks to the right and down.
        SetWindowPos(h, nullptr, 0, 0, w, hgt, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
      }
      InvalidateRect(h, nullptr, TRUE);
      return reinterpret_cast<LRESULT>(old);
    }
    case STM_GETICON:
    case STM_GETIMAGE:
      return reinterpret_cast<LRESULT>(st->image);
    default:
      return DefWindowProc(h, msg, wParam, lParam);
  }
}

}  // namespace jxctl
