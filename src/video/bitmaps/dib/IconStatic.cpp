/*
 * Answers WM_PAINT by drawing the stored icon, or nothing while none is set.
 */
#include "video/bitmaps/dib/IconStatic.h"

#include "platform/mfc/Dc.h"

IMPLEMENT_DYNAMIC(CIconStatic, CStatic)

BEGIN_MESSAGE_MAP(CIconStatic, CStatic)
ON_WM_PAINT()
END_MESSAGE_MAP()

void CIconStatic::OnPaint() {
  // Needed even without an icon: BeginPaint validates the window, otherwise WM_PAINT would keep
  // coming.
  CPaintDC dc(this);
  // Zero sizes without DI_DEFAULTSIZE select the icon's actual size.
  if (m_hIcon) DrawIconEx(dc.m_hDC, 0, 0, m_hIcon, 0, 0, 0, nullptr, DI_NORMAL);
}
