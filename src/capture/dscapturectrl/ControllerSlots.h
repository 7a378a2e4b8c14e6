// The controller's filter and interface slots emptied: a slot's reference
// released (and its filter taken out of the graph first).
#pragma once

#include "core/log/Exceptions.h"
#include "platform/com/ComPtr.h"
#include "platform/media/dshow/GraphHelpers.h"
#include "video/engine/RenderTypes.h"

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

// Raises the controller's information exception for the result, logged
// with the source position.
[[noreturn]] inline void RaiseInfo(HRESULT result, long line) {
  TraceInfoExceptionThrown("DSCaptureCtrl", line, result);
  throw CInfoException(result);
}
#define JX_CAPTURE_RAISE(result) capturectrl::RaiseInfo((result), __LINE__)

// Closes the video output's mode with the flags (1 ends it, 2 keeps it).
inline void CloseVideoOutput(IUnknown* output, DWORD flags) {
  JxComPtr<IJxVideoMode> mode;
  if (output && SUCCEEDED(output->QueryInterface(IID_IJxVideoMode, mode.ReceiveVoid()))) mode->Close(flags);
}

// Directly without a media type, else through intelligent connect.
inline HRESULT ConnectPins(IGraphBuilder* graph, IPin* output, IPin* input) {
  HRESULT hr = graph->ConnectDirect(output, input, nullptr);
  if (FAILED(hr)) hr = graph->Connect(output, input);
  return hr;
}

// The filter of a pin, with one reference (null for none).
inline IBaseFilter* FilterOfPin(IPin* pin) {
  PIN_INFO info{};
  if (!pin || FAILED(pin->QueryPinInfo(&info))) return nullptr;
  return info.pFilter;
}

}  // namespace capturectrl
