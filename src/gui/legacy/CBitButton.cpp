#include "gui/legacy/CBitButton.h"

#include "platform/mfc/Dc.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CBitButton, CColorButton)

CBitButton::CBitButton() : m_nEdge(GetSystemMetrics(SM_CXEDGE)) {}

CBitButton::~CBitButton() {
  if (m_hNormal) DeleteObject(m_hNormal);
  if (m_hDisabled) DeleteObject(m_hDisabled);
}

void CBitButton::SetIcon(HICON icon, int width, int height) {
  m_hIcon = icon;
  m_nImageWidth = width;
  m_nImageHeight = height;
}

void CBitButton::SetBitmaps(HBITMAP normal, HBITMAP disabled) {
  if (m_hNormal) DeleteObject(m_hNormal);
  if (m_hDisabled) DeleteObject(m_hDisabled);
  m_hNormal = normal;
  m_hDisabled = disabled;
  BITMAP bm{};
  if (normal && GetObject(normal, sizeof bm, &bm)) m_nImageWidth = bm.bmWidth, m_nImageHeight = bm.bmHeight;
}

void CBitButton::SetManualLayout(POINT image, POINT text) {
  m_bAutoLayout = false;
  m_ptImage = image;
  m_ptText = text;
}

POINT CBitButton::GetImageOrigin(POINT position, int imageWidth, int imageHeight) const {
  RECT c{};
  if (m_hWnd) ::GetClientRect(m_hWnd, &c);
  if (position.x == -1) position.x = (c.right - c.left - imageWidth) / 2;
  if (position.y == -1) position.y = (c.bottom - c.top - imageHeight) / 2;
  return position;
}

void CBitButton::DrawCheckPattern(HDC dc, const RECT& rect) {
  CColorButton::FillFace(dc, rect, RGB(192, 192, 192));
  for (int y = rect.top; y < rect.bottom; ++y)
    for (int x = rect.left + ((y - rect.top) & 1); x < rect.right; x += 2) SetPixelV(dc, x, y, RGB(255, 255, 255));
}

LRESULT CBitButton::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  const bool press = message == WM_LBUTTONDOWN || (message == WM_KEYDOWN && wParam == VK_SPACE);
  if (press) {
    if (!m_bNoToggle) m_bChecked = !m_bChecked;
    Invalidate(FALSE);
  }
  return CColorButton::WindowProc(message, wParam, lParam);
}

void CBitButton::DrawItem(LPDRAWITEMSTRUCT item) {
  HDC dc = item->hDC;
  RECT r = item->rcItem;
  if (m_bFlatFrame) {
    HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
    Rectangle(dc, r.left, r.top, r.right, r.bottom);
    SelectObject(dc, oldBrush);
    InflateRect(&r, -1, -1);
  }
  RECT content = r;
  InflateRect(&content, -4, -4);
  if (item->itemAction != ODA_FOCUS) {
    RECT bevel = r;
    CColorButton::FillFace(dc, r, m_crBackground);
    CColorButton::DrawBevel(dc, bevel, m_nEdge);
    const bool selectedAndFocused = (item->itemState & ODS_SELECTED) && (item->itemState & ODS_FOCUS);
    for (int pass = 0; pass < 2; ++pass) {
      if (!(pass == 0 ? selectedAndFocused : m_bChecked)) continue;
      CColorButton::FillFace(dc, r, m_crBackground);
      if (m_bChecked) DrawCheckPattern(dc, r);
      RECT sunken = r;
      CColorButton::DrawBevel(dc, sunken, -1);
      OffsetRect(&content, 1, 1);
    }

    char text[256] = {};
    ::GetWindowText(m_hWnd, text, sizeof text);
    const bool hasText = text[0] != 0;
    const bool disabled = (item->itemState & ODS_DISABLED) != 0;
    POINT at = m_ptImage;
    if (m_bAutoLayout) {
      at.x = hasText ? content.left + m_nImageMargin
                     : content.left + (content.right - content.left - m_nImageWidth) / 2;
      at.y = content.top + (content.bottom - content.top - m_nImageHeight) / 2;
    } else {
      at = GetImageOrigin(m_ptImage, m_nImageWidth, m_nImageHeight);
    }
    if (m_hIcon) {
      DrawState(dc, nullptr, nullptr, reinterpret_cast<LPARAM>(m_hIcon), 0, at.x, at.y, m_nImageWidth,
                m_nImageHeight, DST_ICON | (disabled ? DSS_DISABLED : DSS_NORMAL));
    } else if (HBITMAP bitmap = (disabled && m_hDisabled) ? m_hDisabled : m_hNormal) {
      DrawState(dc, nullptr, nullptr, reinterpret_cast<LPARAM>(bitmap), 0, at.x, at.y, m_nImageWidth, m_nImageHeight,
                DST_BITMAP | (disabled ? DSS_DISABLED : DSS_NORMAL));
    }
    if (hasText) {
      SetBkMode(dc, TRANSPARENT);
      ::SetTextColor(dc, GetTextColor());
      RECT t = content;
      if (m_bAutoLayout) {
        t.left += m_nImageMargin + m_nImageWidth + m_nTextMargin;
        DrawText(dc, text, -1, &t, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
      } else {
        t.left = m_ptText.x;
        t.top = m_ptText.y;
        DrawText(dc, text, -1, &t, DT_LEFT | DT_TOP | DT_SINGLELINE);
      }
    }
  }
  const bool focusChanged = (item->itemAction & ODA_FOCUS) || ((item->itemState ^ m_nLastState) & ODS_FOCUS);
  if (focusChanged && (item->itemState & ODS_FOCUS)) {
    RECT f = item->rcItem;
    const int side = std::min<int>(f.right - f.left, f.bottom - f.top);
    const int inset = side < 16 ? side / 4 : 3;
    InflateRect(&f, -inset, -inset);
    DrawFocusRect(dc, &f);
  }
  m_nLastState = item->itemState;
  m_nLastAction = item->itemAction;
}
