// The controller's filter and interface slots emptied: a slot's reference
// released (and its filter taken out of the graph first).
#pragma once

#include "platform/media/dshow/GraphHelpers.h"

namespace capturectrl {

template <typename T>
void ReleaseAndClear(T*& object) {
  if (object) object->Release();
  object = nullptr;
}

inline void RemoveAndRelease(IGraphBuilder* graph, IBaseFilter*& filter) {
  if (filter && graph) RemoveFilterFromGraph(graph, filter);
  ReleaseAndClear(filter);
}

}  // namespace capturectrl
