// A nine-part background bitmap cut once into corner, edge and centre layers,
// painted on every background paint by copying the corners and stretching the
// edges and the centre.
#pragma once

#include "gui/dialogs/layers/CJXDCLayer.h"
#include "gui/dialogs/layers/SkinBlitParams.h"

class CJX_DIB;

enum JXFramePart {
  JXFP_TOPLEFT = 0,
  JXFP_TOPRIGHT = 1,
  JXFP_BOTTOMLEFT = 2,
  JXFP_BOTTOMRIGHT = 3,
  JXFP_LEFT = 4,
  JXFP_TOP = 5,
  JXFP_RIGHT = 6,
  JXFP_BOTTOM = 7,
  JXFP_CENTER = 8,
  JXFP_COUNT = 9
};

struct tagJXFramePartLayers {
  CJXDCLayer* pLayers[JXFP_COUNT];  // null when the part is empty
  JXSkinBlitParams params;          // source rectangle, border insets, centre colour
};

// The holder is a single pointer, null until built. A null bitmap or DC gives
// a record with the defaults and no layers.
tagJXFramePartLayers* CreateDialogDCLayers(const JXSkinBlitParams* params, const CJX_DIB* bitmap, HDC dc);
// target: a client rectangle from (0, 0). True (also for a null DC).
BOOL DrawDialogDCLayers(const tagJXFramePartLayers* layers, const RECT& target, HDC dc);
// Deletes every layer and the record; the holder becomes null.
void DeleteDialogDCLayers(tagJXFramePartLayers*& layers);
