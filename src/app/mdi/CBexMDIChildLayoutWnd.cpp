#include "app/mdi/CBexMDIChildLayoutWnd.h"

IMPLEMENT_DYNCREATE(CBexMDIChildLayoutWnd, CBexMDIChildWnd)

BOOL CBexMDIChildLayoutWnd::PreCreateWindow(CREATESTRUCT& cs) {
  // Shown by the creation once the layout had its say.
  cs.style &= ~WS_VISIBLE;
  return CBexMDIChildWnd::PreCreateWindow(cs);
}

bool CBexMDIChildLayoutWnd::AcceptsLayoutRect(uint32_t flags, const RECT* rect) {
  if (!(flags & 1)) return true;
  if (!rect) return false;
  return rect->bottom - rect->top + 5 >= GetMinHeight();
}
