// The mixer's windows as tool contexts of the product tooltip. A tooltip that
// is relayed the mouse of a mixer window asks under which key the window
// under the cursor is bound, and which control of that window lies at a
// point; the control's tip becomes the tooltip's text.
#pragma once

#include <cstdint>

#include "platform/ui/User.h"

class CJX_ToolTip;

// The key the window is bound under: 1 the mixer window, 2 the transport
// panel; 0 for any other window.
int32_t GetMixerToolContext(HWND window);
// Whether a control with a tip lies at the point (client coordinates of the
// window bound under `key`): 1, and with a tooltip its window text becomes the
// tip; 0 when no window has the key or nothing with a tip lies there.
int32_t QueryMixerTool(int32_t x, int32_t y, CJX_ToolTip* tip, int32_t key, int32_t reserved);

// Gives the product tooltip the two questions above.
void InstallMixerToolContexts();
