/*
 * Zeroes a blit record, then sets the few fields whose default is not zero.
 */
#include "gui/dialogs/layers/SkinBlitParams.h"

#include <cstring>

void InitSkinBlitParams(JXSkinBlitParams* params) {
  if (params == nullptr) return;
  std::memset(params, 0, sizeof(*params));
  params->dwQuality = 1;
  params->dwRop = SRCCOPY;
  params->crKey = JXDIB_KEY_MAGENTA;
  params->crCenter = JXDIB_NO_COLOR;
}
