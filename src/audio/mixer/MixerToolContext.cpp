/*
 * Finds the control under a mouse point in the mixer or transport window and hands its tip text to
 * the tooltip's window. Both windows share the same point search but get their text from different
 * functions. Windows and panels are looked up anew at every query, so once a window is closed its
 * key gives 0.
 */
#include "audio/mixer/MixerToolContext.h"

#include "audio/mixer/MixerProject.h"
#include "audio/mixer/MixerTransport.h"
#include "audio/mixer/MixerWindow.h"
#include "audio/mixer/SCtrl.h"
#include "gui/controls/tooltip/CJXPirv_ToolTip.h"

namespace {

constexpr int32_t kMixerKey = 1;
constexpr int32_t kTransportKey = 2;

// The innermost visible control at the point, containers looked into.
SCtrl* ControlAt(SCtrl* node, int32_t x, int32_t y) {
  // A container's own rectangle is tested before its children, and its bare background gives null
  // rather than the container.
  if (!node || !(node->state & SCST_VISIBLE) || !SCtrlContains(node, x, y)) return nullptr;
  if (!IsSCtrlContainer(node)) return node;
  SCtrl* found = nullptr;
  ForEachSCtrlChild(node, -1, [&](SCtrl* child) { return (found = ControlAt(child, x, y)) != nullptr; });
  return found;
}

// The root panel is walked from its children: its own rectangle is where the
// window placed it, while the points are the window's.
SCtrl* PanelControlAt(SCtrlPanel* panel, int32_t x, int32_t y) {
  // FreeTransportPanel sets this bit before taking its panel apart, so a panel being freed gives
  // no control.
  if (!panel || (panel->panelOptions & 0x10000)) return nullptr;
  // Controls lie in unzoomed units: at a zoom of 2.0 the window's x 100 is looked up at 50. A
  // factor of 0 or less counts as 1.
  if (panel->scaleMode == 3) {
    x = static_cast<int32_t>(x / (panel->scaleX > 0 ? panel->scaleX : 1));
    y = static_cast<int32_t>(y / (panel->scaleY > 0 ? panel->scaleY : 1));
  }
  SCtrl* found = nullptr;
  ForEachSCtrlChild(panel, -1, [&](SCtrl* child) { return (found = ControlAt(child, x, y)) != nullptr; });
  return found;
}

}  // namespace

int32_t GetMixerToolContext(HWND window) {
  if (!window) return 0;
  if (window == GetMixerWindow(nullptr)) return kMixerKey;
  if (window == GetTransportWindow()) return kTransportKey;
  return 0;
}

int32_t QueryMixerTool(int32_t x, int32_t y, CJX_ToolTip* tip, int32_t key, int32_t) {
  char text[256] = {};
  bool shown = false;
  if (key == kMixerKey) {
    HWND window = GetMixerWindow(nullptr);
    SCtrl* c = window ? PanelControlAt(FindPanelByWindow(window), x, y) : nullptr;
    shown = c && c->kind != SCTRL_METER && c->kind != SCTRL_MOVER &&
            MixerControlToolTipText(c, text, sizeof text, false) && text[0];
  } else if (key == kTransportKey) {
    // A null control may be passed on: TransportToolTipText rejects it, and meters and movers too.
    SCtrl* c = GetTransportWindow() ? PanelControlAt(GetTransportPanel(), x, y) : nullptr;
    shown = TransportToolTipText(c, text, sizeof text) && text[0];
  }
  if (!shown) return 0;
  if (tip && tip->GetSafeHwnd()) ::SetWindowText(tip->GetSafeHwnd(), text);
  return 1;
}

void InstallMixerToolContexts() {
  ProductToolTipServiceSlot().Update([](ProductToolTipServices& s) {
    s.mixerContextOf = [](HWND window) { return static_cast<int>(GetMixerToolContext(window)); };
    s.mixerToolAt = [](int context, int x, int y, CJX_ToolTip* tip) {
      return static_cast<int>(QueryMixerTool(x, y, tip, context, 0));
    };
  });
}
