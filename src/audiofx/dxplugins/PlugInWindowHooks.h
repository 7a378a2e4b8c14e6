// What the host asks of its windows (the property window of a plug-in and
// the chain dialog), filled by the dialogs when they exist; until then
// nothing opens.
#pragma once

struct ProjektInfo;

namespace dxp {

class FilterGraph;
struct PInNode;

struct PlugInWindowHooks {
  // Opens (or brings up) the plug-in's property window.
  void (*openProperties)(PInNode* node) = nullptr;
  // Closes it, keeping its placement in the node.
  void (*closeProperties)(PInNode* node) = nullptr;
  // Stores the open window's placement in the node (drops it when closed).
  void (*savePlacement)(PInNode* node) = nullptr;
  // Refills an open chain dialog of the chain.
  void (*refreshChainDialog)(FilterGraph* chain) = nullptr;
  // Destroys the chain dialog open on the chain (a real-time chain's).
  void (*closeChainDialog)(FilterGraph* chain) = nullptr;
  // The echo and reverb dialog on the movie's built-in reverb.
  void (*openReverbDialog)(ProjektInfo* projekt) = nullptr;
};
PlugInWindowHooks& WindowHooks();

inline void OpenNodeProperties(PInNode* node) {
  if (WindowHooks().openProperties) WindowHooks().openProperties(node);
}
inline void CloseNodeProperties(PInNode* node) {
  if (WindowHooks().closeProperties) WindowHooks().closeProperties(node);
}
inline void SaveNodePlacement(PInNode* node) {
  if (WindowHooks().savePlacement) WindowHooks().savePlacement(node);
}
inline void RefreshChainDialog(FilterGraph* chain) {
  if (WindowHooks().refreshChainDialog) WindowHooks().refreshChainDialog(chain);
}

inline void CloseChainDialog(FilterGraph* chain) {
  if (WindowHooks().closeChainDialog) WindowHooks().closeChainDialog(chain);
}

}  // namespace dxp
