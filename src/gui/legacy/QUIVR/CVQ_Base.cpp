#include "gui/legacy/QUIVR/CVQ_Base.h"

#include "gui/legacy/SkinImages.h"
#include "platform/mfc/Dc.h"
#include "video/bitmaps/dib/CDIB.h"

#include <cstdlib>

IMPLEMENT_DYNAMIC(CVQ_Base, CStatic)

CVQ_Base* CVQ_Base::Clone(CWnd*) { return nullptr; }

int CVQ_Base::GetCommandId() { return 0; }

int CopySkinDibRect(CDIB* target, const CDIB* source, int left, int top, int right, int bottom) {
  if (!target || !source || !source->GetLpbi()) return 0;
  return BlitSkinDibPart(target, source, left, top, right, bottom);
}

int SkinDibRows(const CDIB& dib) { return std::abs(static_cast<int>(dib.GetHeight())); }

std::unique_ptr<CDIB> CutSkinPicture(const CDIB* source, int left, int top, int right, int bottom) {
  if (!source) return nullptr;
  auto image = std::make_unique<CDIB>();
  if (!CopySkinDibRect(image.get(), source, left, top, right, bottom)) return nullptr;
  return image;
}

void CopyParentPixels(CWnd* control, CDC* target, int width, int height) {
  CWnd* parent = control ? control->GetParent() : nullptr;
  if (!parent || !target) return;
  CClientDC parentDc(parent);
  POINT origin{0, 0};
  ::MapWindowPoints(control->GetSafeHwnd(), parent->GetSafeHwnd(), &origin, 1);
  target->BitBlt(0, 0, width, height, &parentDc, origin.x, origin.y, SRCCOPY);
}
