/*
 * Puts a standard header control inside the owner's window and draws it itself. The constructor
 * swaps in its own window procedure, which handles painting and background erasing and passes
 * other messages to the procedure it replaced, so columns, widths and titles stay with the
 * control. The setters here store their values and invalidate the window; the next paint reads
 * them together with the owner's colours. The owner must outlive this object, which keeps a plain
 * pointer to it.
 */
#include "outside/jxtlc/JXTreeListHeaderObject.h"

#include "outside/jxtlc/JXTreeListCtrl.h"
#include "platform/ui/HeaderControl.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {
constexpr int kTitleIndent = 5;
}  // namespace

JXTreeListHeaderObject::JXTreeListHeaderObject(JXTreeListCtrl* owner) : m_owner(owner) {
  // The owner's window must exist by now, as a child window needs its parent. It starts with no
  // size and shows nothing until it is placed.
  m_hwnd = CreateWindowEx(0, WC_HEADER, "", WS_CHILD | HDS_HORZ | HDS_BUTTONS, 0, 0, 0, 0, owner->GetSafeHwnd(),
                          nullptr, nullptr, nullptr);
  if (!m_hwnd) return;
  // The object pointer goes in before the procedure is swapped, so Proc finds it from its first
  // message on.
  SetWindowLongPtr(m_hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  m_base = reinterpret_cast<WNDPROC>(
      SetWindowLongPtr(m_hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&JXTreeListHeaderObject::Proc)));
}

JXTreeListHeaderObject::~JXTreeListHeaderObject() {
  // The window may already be gone, since destroying a parent window destroys its children. If it
  // still lives, the old procedure goes back first, so the messages of DestroyWindow no longer
  // reach this object.
  if (m_hwnd && IsWindow(m_hwnd)) {
    SetWindowLongPtr(m_hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_base));
    SetWindowLongPtr(m_hwnd, GWLP_USERDATA, 0);
    DestroyWindow(m_hwnd);
  }
}

// The bitmap is kept by handle and not copied, so it must stay valid while it is set. At least one
// state is kept because Paint divides the picture's height by that number.
void JXTreeListHeaderObject::SetSkin(HBITMAP bitmap, const void*, int leftBorder, int rightBorder, int states) {
  m_skin = bitmap;
  m_left = std::max(0, leftBorder);
  m_right = std::max(0, rightBorder);
  m_states = std::max(1, states);
  if (m_hwnd) InvalidateRect(m_hwnd, nullptr, TRUE);
}

void JXTreeListHeaderObject::SetSortIndicator(int column, int value1, int value2) {
  m_sortColumn = column;
  m_sortValue1 = value1;
  m_sortValue2 = value2;
  if (m_hwnd) InvalidateRect(m_hwnd, nullptr, TRUE);
}

// Asks the control afresh each time, so a column the user has resized counts with its current
// width.
int JXTreeListHeaderObject::TotalWidth() const {
  if (!m_hwnd) return 0;
  int n = static_cast<int>(SendMessage(m_hwnd, HDM_GETITEMCOUNT, 0, 0)), total = 0;
  for (int i = 0; i < n; ++i) {
    HDITEM item{};
    item.mask = HDI_WIDTH;
    if (SendMessage(m_hwnd, HDM_GETITEM, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item)))
      total += std::max(0, item.cxy);
  }
  return total;
}

void JXTreeListHeaderObject::Paint(HDC dc) {
  RECT client;
  GetClientRect(m_hwnd, &client);
  const JXTLHeaderAppearance& look = m_owner->GetHeaderAppearance();
  COLORREF text = (look.dwMask & JXTLHA_COLOR2) ? look.crText : RGB(255, 255, 255);
  COLORREF divider = (look.dwMask & JXTLHA_COLOR1) ? look.crDivider : RGB(128, 128, 128);
  BITMAP bm{};
  if (m_skinEnabled && m_skin && GetObject(m_skin, sizeof(bm), &bm) && bm.bmWidth > 0 && bm.bmHeight > 0) {
    // State 0 is the top strip; the borders stay unscaled, the middle stretches.
    HDC src = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(src, m_skin);
    int h = bm.bmHeight / m_states;
    int w = client.right - client.left;
    // The borders shrink on a narrow header so that together they never exceed its width: with w 5
    // and both borders 3, l is 2, r is 3 and the middle is 0.
    int l = std::min(m_left, w / 2), r = std::min(m_right, w - l);
    BitBlt(dc, 0, 0, l, client.bottom, src, 0, 0, SRCCOPY);
    StretchBlt(dc, l, 0, w - l - r, client.bottom, src, m_left, 0, std::max(1, bm.bmWidth - m_left - m_right), h,
               SRCCOPY);
    BitBlt(dc, w - r, 0, r, client.bottom, src, bm.bmWidth - m_right, 0, SRCCOPY);
    SelectObject(src, old);
    DeleteDC(src);
  } else {
    // Without a picture the header stands a third of the way from the list's
    // ground towards the divider colour, with a divider-coloured line under it,
    // so it reads as a header and not as a first row.
    const COLORREF bk = m_owner->GetBkColor();
    // Works per colour channel: a ground of 255 and a divider of 128 give 255 - 42 = 213.
    auto mix = [](int a, int b) { return a + (b - a) / 3; };
    HBRUSH b = CreateSolidBrush(RGB(mix(GetRValue(bk), GetRValue(divider)), mix(GetGValue(bk), GetGValue(divider)),
                                    mix(GetBValue(bk), GetBValue(divider))));
    FillRect(dc, &client, b);
    DeleteObject(b);
    RECT line{client.left, client.bottom - 1, client.right, client.bottom};
    HBRUSH lb = CreateSolidBrush(divider);
    FillRect(dc, &line, lb);
    DeleteObject(lb);
  }
  HPEN pen = CreatePen(PS_SOLID, 1, divider);
  HGDIOBJ oldPen = SelectObject(dc, pen);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, text);
  int n = static_cast<int>(SendMessage(m_hwnd, HDM_GETITEMCOUNT, 0, 0));
  for (int i = 0; i < n; ++i) {
    RECT r;
    if (!SendMessage(m_hwnd, HDM_GETITEMRECT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&r))) continue;
    // A column without width gets neither title nor divider.
    if (r.right <= r.left) continue;
    char buffer[256] = {};
    HDITEM item{};
    item.mask = HDI_TEXT | HDI_FORMAT;
    item.pszText = buffer;
    item.cchTextMax = sizeof(buffer);
    SendMessage(m_hwnd, HDM_GETITEM, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
    // Titles stand well clear of the divider before them (which is drawn
    // just inside the previous column's right edge).
    RECT t{r.left + kTitleIndent, r.top, r.right - 3, r.bottom};
    // With DT_CALCRECT, DrawText would measure and draw nothing, so that flag is taken out.
    // DT_NOPREFIX shows an & in a title as it is.
    UINT fmt = (m_textFlags & ~static_cast<UINT>(DT_CALCRECT)) | DT_NOPREFIX;
    DrawText(dc, buffer, -1, &t, fmt);
    if (i == m_sortColumn) {
      // A small triangle at the right: up for value1 0, down otherwise.
      int cx = r.right - 9, cy = (r.top + r.bottom) / 2;
      for (int k = 0; k < 4; ++k) {
        // LineTo leaves out its end point, so the four lines are 7, 5, 3 and 1 pixels wide. With
        // value1 0 the widest is the lowest, at cy + 2, and the tip points up.
        int y = m_sortValue1 ? cy - 2 + k : cy + 2 - k;
        MoveToEx(dc, cx - 3 + k, y, nullptr);
        LineTo(dc, cx + 4 - k, y);
      }
    }
    MoveToEx(dc, r.right - 1, r.top + 2, nullptr);
    LineTo(dc, r.right - 1, r.bottom - 2);
  }
  SelectObject(dc, oldPen);
  DeleteObject(pen);
}

LRESULT JXTreeListHeaderObject::Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto* self = reinterpret_cast<JXTreeListHeaderObject*>(GetWindowLongPtr(hwnd, GWLP_USERDATA));
  if (!self) return DefWindowProc(hwnd, msg, wParam, lParam);
  if (msg == WM_PAINT) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    // A paint DC starts with the system font, so the font set on the control has to be selected by
    // hand.
    HFONT font = reinterpret_cast<HFONT>(SendMessage(hwnd, WM_GETFONT, 0, 0));
    HGDIOBJ old = font ? SelectObject(dc, font) : nullptr;
    if (dc) self->Paint(dc);
    if (old) SelectObject(dc, old);
    EndPaint(hwnd, &ps);
    return 0;
  }
  // Paint covers the whole client area, so erasing first would only add flicker.
  if (msg == WM_ERASEBKGND) return 1;
  return CallWindowProc(self->m_base, hwnd, msg, wParam, lParam);
}
