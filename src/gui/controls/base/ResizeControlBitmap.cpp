/*
 * Refills a scaled picture from an unscaled copy, which the first forced call takes from the
 * scaled picture itself.
 */
#include "gui/controls/base/CBaseCtrl.h"
#include "gui/controls/dib/CJX_DIB.h"

int ResizeControlBitmap(CJX_DIB* pUnscaled, CJX_DIB* pScaled, int width, int height, int force) {
  if (!pUnscaled || !pScaled || !force) return 0;
  if (pScaled->IsEmpty()) return 0;
  if (pUnscaled->IsEmpty()) {
    // First resize: keep the skin picture at its first size.
    RECT whole = {0, 0, pScaled->GetWidth(), pScaled->GetHeight()};
    pUnscaled->CreateFromRect(pScaled, &whole);
  }
  // The copy has to be taken before this, which drops the old pixels.
  pScaled->Free();
  pScaled->Create(width, height, pUnscaled->GetBitCount(), 0);
  pUnscaled->ResizeInto(pScaled, JXDIB_INTERPOLATE_LINEAR);
  return 0;
}
