// What the pages and the advanced denoiser dialog ask of a denoiser's noise
// samples: its engine's noise print companion (prepared for the denoiser the
// first time it is asked for), its list in a combo box, and a selection.
#pragma once

#include <cstdint>

#include "platform/win/WinTypes.h"

class CAudioEffect;
class CDSP1;

// The companion of the denoiser's engine (made with it); null for another
// effect or when the engine cannot be made.
CDSP1* NoisePrintCompanionOf(CAudioEffect* denoiser);
// Fills the combo with the noise sample list and selects the denoiser's
// current entry; the list drops as wide as its widest name. The entry count.
int32_t FillNoiseSampleCombo(HWND combo, CAudioEffect* denoiser);
// Selects list entry `index` and applies its noise print; false without it.
bool SelectNoiseSample(CAudioEffect* denoiser, int32_t index);
