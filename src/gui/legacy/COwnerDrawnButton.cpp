#include "gui/legacy/COwnerDrawnButton.h"

#include "gui/dialogs/ownerdrawn/CColorButton.h"

IMPLEMENT_DYNAMIC(COwnerDrawnButton, CButton)

COwnerDrawnButton::COwnerDrawnButton()
    : m_crFace(GetSysColor(COLOR_BTNFACE)),
      m_crShadow(GetSysColor(COLOR_BTNSHADOW)),
      m_crHighlight(GetSysColor(COLOR_BTNHIGHLIGHT)) {}

COwnerDrawnButton::~COwnerDrawnButton() {
  if (m_hIcon) DestroyIcon(m_hIcon);
}

void COwnerDrawnButton::SetIcon(HICON icon) {
  if (!(m_dwOptions & ODB_ICON)) return;
  if (m_hIcon && m_hIcon != icon) DestroyIcon(m_hIcon);
  m_hIcon = icon;
}

void COwnerDrawnButton::DrawItem(LPDRAWITEMSTRUCT item) {
  HDC dc = item->hDC;
  const RECT r = item->rcItem;
  CColorButton::FillFace(dc, r, m_crFace);
  if ((m_dwOptions & ODB_ICON) && m_hIcon) {
    const int x = r.left + (r.right - r.left - 16 + 1) / 2, y = r.top + (r.bottom - r.top - 16 + 1) / 2;
    DrawIconEx(dc, x, y, m_hIcon, 16, 16, 0, nullptr, DI_NORMAL);
  }
  if (!(m_dwOptions & ODB_RELIEF)) return;
  const bool pressed = m_nFrameState == ODB_FRAME_PRESSED ||
                       (m_nFrameState == ODB_FRAME_FOLLOWS && (item->itemState & ODS_SELECTED));
  if (pressed) {
    CColorButton::DrawLine(dc, r.left, r.top, r.right, r.top, m_crShadow);
    CColorButton::DrawLine(dc, r.left, r.top, r.left, r.bottom, m_crShadow);
  } else {
    CColorButton::DrawLine(dc, r.left, r.bottom - 1, r.right, r.bottom - 1, m_crShadow);
    CColorButton::DrawLine(dc, r.right - 1, r.top, r.right - 1, r.bottom, m_crShadow);
    CColorButton::DrawLine(dc, r.left, r.top, r.right - 1, r.top, m_crHighlight);
    CColorButton::DrawLine(dc, r.left, r.top, r.left, r.bottom - 1, m_crHighlight);
  }
}
