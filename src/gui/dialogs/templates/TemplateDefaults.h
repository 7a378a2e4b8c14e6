// Defaults shared by the template records.
#pragma once

#include "gui/dialogs/layers/SkinBlitParams.h"

// A skin blit parameter record with the defaults of InitSkinBlitParams, for
// the member initialisers of records that embed one.
inline JXSkinBlitParams DefaultSkinBlitParams() {
  JXSkinBlitParams params;
  InitSkinBlitParams(&params);
  return params;
}
