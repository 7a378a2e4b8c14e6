#include "gui/controls/menu/CJX_MenuItem.h"

#include "gui/controls/menu/CJX_MenuListener.h"


void CJX_MenuItem::SetBitmap(const CJX_DIB* source) {
  m_pBitmap.reset();
  if (!source || source->IsEmpty()) return;
  std::unique_ptr<CJX_DIB> copy(new CJX_DIB());
  RECT all{0, 0, source->GetWidth(), source->GetHeight()};
  if (copy->CreateFromRect(source, &all)) m_pBitmap = std::move(copy);
}

SIZE CJX_MenuItem::GetBitmapSize() const {
  if (!m_pBitmap || m_pBitmap->IsEmpty()) return SIZE{-1, -1};
  return SIZE{m_pBitmap->GetWidth(), m_pBitmap->GetHeight()};
}

void CJX_MenuListenerAccu::FireItemDrawn(CJX_Sender* sender, HDC dc, const DRAWITEMSTRUCT* dis, CJX_MenuItem* item) {
  BroadcastToAll<CJX_MenuListener>(m_guard, 0x1, 0x1, [&](CJX_MenuListener* l) { l->OnMenuItemDrawn(sender, dc, dis, item); });
}
