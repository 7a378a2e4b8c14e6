// The drawing values of the kit that the skin description sets, the panel's
// offscreen buffer, and the scroll bar's thumb shared by drawing and mouse.
#pragma once

#include <cstdint>

#include "audio/mixer/SCtrl.h"

struct SCtrlSkinColors {
  COLORREF knobMark = 0xFAFAFA;
  COLORREF knobMarkDefault = 0x787878;
  COLORREF grayedPeak = 0xC8C8C8;
  COLORREF activeSnapshotText = 0x0000F0;
  int32_t zoomedFaderScale = 0;
};
SCtrlSkinColors& SCtrlColors();

// The thumb of a scroll bar, in pixels from its left edge.
void SCtrlScrollThumb(SCtrl* ctrl, int32_t* start, int32_t* end);

// A 32-bit offscreen buffer of width x height as the panel's drawing DC.
bool CreateSCtrlPanelBuffer(SCtrlPanel* panel, int32_t width, int32_t height);
void FreeSCtrlPanelBuffer(SCtrlPanel* panel);
