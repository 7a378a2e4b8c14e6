#include "gui/legacy/QUIVR/CVQ_Base.h"

#include "gui/legacy/SkinImages.h"
#include "video/bitmaps/dib/CDIB.h"

IMPLEMENT_DYNAMIC(CVQ_Base, CStatic)

CVQ_Base* CVQ_Base::Clone(CWnd*) { return nullptr; }

int CVQ_Base::GetCommandId() { return 0; }

int CopySkinDibRect(CDIB* target, const CDIB* source, int left, int top, int right, int bottom) {
  if (!target || !source || !source->GetLpbi()) return 0;
  return BlitSkinDibPart(target, source, left, top, right, bottom);
}
