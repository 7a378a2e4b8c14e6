#include "gui/legacy/skinfile/CSkinEdit.h"

#include <strings.h>

#include <cstdio>
#include <cstdlib>

#include "platform/ui/Controls.h"
#include "platform/ui/User.h"

namespace {

bool IsCtlColor(UINT message) { return message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC; }

}  // namespace

// ---------------------------------------------------------------- CSkinEdit

HBRUSH CSkinEdit::CtlColor(HDC dc) {
  if (!m_brush.GetSafeHandle()) return nullptr;
  CSkinDialog* dialog = GetSkinDialog();
  if (dialog) {
    ::SetBkColor(dc, dialog->ReadSkinFileColor(SkinKey(".bkcolor")));
    ::SetBkMode(dc, TRANSPARENT);
    ::SetTextColor(dc, dialog->ReadSkinFileColor(SkinKey(".color")));
  }
  return static_cast<HBRUSH>(m_brush.GetSafeHandle());
}

BOOL CSkinEdit::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  if (IsCtlColor(message)) {
    HBRUSH brush = CtlColor(reinterpret_cast<HDC>(wParam));
    if (!brush) return FALSE;
    if (pResult) *pResult = reinterpret_cast<LRESULT>(brush);
    return TRUE;
  }
  return CSkinEditBase<CEdit>::OnChildNotify(message, wParam, lParam, pResult);
}

LRESULT CSkinEdit::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  CSkinDialog* dialog = GetSkinDialog();
  if (message == WM_SKIN_UPDATEFRAME) {
    if (dialog) {
      RECT r;
      ::GetWindowRect(m_hWnd, &r);
      POINT a{r.left, r.top};
      ::ScreenToClient(dialog->m_hWnd, &a);
      ::SetWindowPos(m_hWnd, nullptr, a.x, a.y, r.right - r.left, r.bottom - r.top,
                     SWP_FRAMECHANGED | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOCOPYBITS | SWP_NOOWNERZORDER);
    }
    return 1;
  }
  if (message == WM_NCCALCSIZE && dialog && dialog->GetStateBitmap(eSkinBack) && lParam) {
    RECT* proposed = wParam ? &reinterpret_cast<NCCALCSIZE_PARAMS*>(lParam)->rgrc[0] : reinterpret_cast<RECT*>(lParam);
    const CRect d = dialog->ReadSkinFileRect(SkinKey(".dib"), CRect(0, 0, 10, 10));
    const CRect a = dialog->ReadSkinFileRect(SkinKey(".clarea"), CRect(0, 0, 10, 10));
    if (d.Width() != 0 && d.Height() != 0) {
      const CRect r(*proposed);
      const double w = r.Width(), h = r.Height();
      proposed->left = r.left + SkinRound(w * (a.left - d.left) / d.Width());
      proposed->top = r.top + SkinRound(h * (a.top - d.top) / d.Height());
      proposed->right = r.left + SkinRound(w * (a.right - d.left) / d.Width());
      proposed->bottom = r.top + SkinRound(h * (a.bottom - d.top) / d.Height());
    }
  }
  return CSkinEditBase<CEdit>::WindowProc(message, wParam, lParam);
}

// ---------------------------------------------------------------- CSkinCombo

void CSkinCombo::InitSkin() {
  CSkin_BaseFunctionality<CComboBox>::InitSkin();
  m_nEraseMode = 1;
  m_bPaintNonClient = 0;
  CSkinDialog* dialog = GetSkinDialog();
  if (!dialog) return;
  CreateSkinBrush();
  m_selBrush.DeleteObject();
  m_selBrush.CreateSolidBrush(dialog->ReadSkinFileColor(SkinKey(".selbkcolor")));
  if (!m_font.GetSafeHandle()) {
    const int size = std::atoi(dialog->ReadSkinFileString(SkinKey(".size")));
    m_font.CreatePointFont(size, dialog->ReadSkinFileString(SkinKey(".font")));
  }
}

CString CSkinCombo::GetItemText(int /*item*/) { return CString(); }

void CSkinCombo::DrawComboItem(HDC dc, const RECT& rect, int item, BOOL selected, BOOL /*disabled*/) {
  if (!dc) return;
  CSkinDialog* dialog = GetSkinDialog();
  const int oldMode = ::SetBkMode(dc, TRANSPARENT);
  const COLORREF colour = dialog ? dialog->ReadSkinFileColor(SkinKey(selected ? ".selfgcolor" : ".color"))
                                 : ::GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT);
  const COLORREF oldColour = ::SetTextColor(dc, colour);
  HBRUSH fill = static_cast<HBRUSH>(selected ? m_selBrush.GetSafeHandle() : m_brush.GetSafeHandle());
  if (fill) ::FillRect(dc, &rect, fill);
  RECT r = rect;
  const CString insets = dialog ? dialog->ReadSkinFileString(SkinKey(".textrect")) : CString();
  if (!insets.IsEmpty()) {
    int v[4] = {0, 0, 0, 0};  // left, top, bottom, right
    std::sscanf(insets.GetString(), "%d,%d,%d,%d", &v[0], &v[1], &v[2], &v[3]);
    r.left += v[0];
    r.top += v[1];
    r.bottom -= v[2];
    r.right -= v[3];
  }
  HGDIOBJ oldFont = m_font.GetSafeHandle() ? ::SelectObject(dc, m_font.GetSafeHandle()) : nullptr;
  const CString text = GetItemText(item);
  if (!text.IsEmpty()) ::DrawText(dc, text, -1, &r, DT_SINGLELINE | DT_VCENTER);
  if (oldFont) ::SelectObject(dc, oldFont);
  ::SetTextColor(dc, oldColour);
  ::SetBkMode(dc, oldMode);
}

void CSkinCombo::DrawItem(LPDRAWITEMSTRUCT drawItem) {
  if (!drawItem) return;
  if (drawItem->itemState & ODS_COMBOBOXEDIT) {
    ::InvalidateRect(m_hWnd, nullptr, TRUE);
    return;
  }
  DrawComboItem(drawItem->hDC, drawItem->rcItem, static_cast<int>(drawItem->itemID),
                (drawItem->itemState & ODS_SELECTED) != 0, (drawItem->itemState & ODS_DISABLED) != 0);
}

void CSkinCombo::MeasureItem(LPMEASUREITEMSTRUCT measureItem) {
  if (!measureItem) return;
  RECT r;
  ::GetClientRect(m_hWnd, &r);
  measureItem->itemWidth = static_cast<UINT>(r.right - r.left);
  measureItem->itemHeight = static_cast<UINT>(r.bottom - r.top);
}

int CSkinCombo::CompareItem(LPCOMPAREITEMSTRUCT compareItem) {
  if (!compareItem) return 0;
  const CString a = GetItemText(static_cast<int>(compareItem->itemID1));
  const CString b = GetItemText(static_cast<int>(compareItem->itemID2));
  const int c = strcasecmp(a.GetString(), b.GetString());
  return c < 0 ? -1 : c > 0 ? 1 : 0;
}

void CSkinCombo::DeleteItem(LPDELETEITEMSTRUCT /*deleteItem*/) { ::InvalidateRect(m_hWnd, nullptr, TRUE); }

void CSkinCombo::PaintFace() {
  PAINTSTRUCT ps;
  HDC dc = ::BeginPaint(m_hWnd, &ps);
  RECT client;
  ::GetClientRect(m_hWnd, &client);
  DRAWITEMSTRUCT face{};
  face.hDC = dc;
  face.rcItem = client;
  DrawSkin(&face, eCtrlClient);
  CSkinDialog* dialog = GetSkinDialog();
  CRect item(0, 0, 0, 0);
  if (dialog) item = dialog->ConvertRect(this, dialog->ReadSkinFileRect(SkinKey(".itemrect"), CRect(0, 0, 0, 0)), eSkin,
                                         eCtrlClient);
  const int selection = static_cast<int>(::SendMessage(m_hWnd, CB_GETCURSEL, 0, 0));
  DrawComboItem(dc, item, selection, FALSE, !::IsWindowEnabled(m_hWnd));
  ::EndPaint(m_hWnd, &ps);
}

LRESULT CSkinCombo::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_PAINT && GetSkinDialog()) {
    PaintFace();
    return 0;
  }
  return CSkin_BaseFunctionality<CComboBox>::WindowProc(message, wParam, lParam);
}

BOOL CSkinCombo::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  LRESULT dummy = 0;
  LRESULT* result = pResult ? pResult : &dummy;
  if (IsCtlColor(message)) {
    if (!m_brush.GetSafeHandle()) return FALSE;
    HDC dc = reinterpret_cast<HDC>(wParam);
    ::SetBkMode(dc, TRANSPARENT);
    if (CSkinDialog* dialog = GetSkinDialog()) ::SetTextColor(dc, dialog->ReadSkinFileColor(SkinKey(".color")));
    *result = reinterpret_cast<LRESULT>(m_brush.GetSafeHandle());
    return TRUE;
  }
  if (message == WM_COMPAREITEM) {
    *result = CompareItem(reinterpret_cast<LPCOMPAREITEMSTRUCT>(lParam));
    return TRUE;
  }
  if (message == WM_DELETEITEM) {
    DeleteItem(reinterpret_cast<LPDELETEITEMSTRUCT>(lParam));
    *result = TRUE;
    return TRUE;
  }
  if (message == WM_MEASUREITEM) {
    MeasureItem(reinterpret_cast<LPMEASUREITEMSTRUCT>(lParam));
    *result = TRUE;
    return TRUE;
  }
  return CSkin_BaseFunctionality<CComboBox>::OnChildNotify(message, wParam, lParam, pResult);
}
