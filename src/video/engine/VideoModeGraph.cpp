/*
 * Ties DirectShow graphs to the monitors' video modes. The find and connect paths ask the mode for
 * IJxDShowVideoMode, take the renderer's input filter from it and work on that filter's pins,
 * while disconnecting and removing go through the mode's own Close.
 */
#include "video/engine/VideoModeGraph.h"

#include "platform/com/ComPtr.h"
#include "platform/media/dshow/GraphHelpers.h"

namespace {

// A query that succeeds but leaves the pointer null still ends as E_NOINTERFACE, so a caller need
// only test for failure.
HRESULT InputFilterOf(IUnknown* videoMode, IBaseFilter** filter) {
  JxComPtr<IJxDShowVideoMode> mode;
  HRESULT hr = videoMode->QueryInterface(IID_IJxDShowVideoMode, mode.ReceiveVoid());
  if (FAILED(hr) || !mode) return FAILED(hr) ? hr : E_NOINTERFACE;
  return mode->GetInputFilter(filter);
}

}  // namespace

HRESULT FindRendererInputPin(IUnknown* videoMode, IPin** pin, BOOL unconnectedOnly) {
  if (!videoMode || !pin) return E_POINTER;
  *pin = nullptr;
  JxComPtr<IBaseFilter> input;
  const HRESULT hr = InputFilterOf(videoMode, input.Receive());
  if (FAILED(hr)) return hr;
  return FindInputPin(input.Get(), pin, unconnectedOnly);
}

HRESULT ConnectFilterToRendererInput(IGraphBuilder* graph, IBaseFilter* upstream, IUnknown* videoMode,
                                     AM_MEDIA_TYPE* type, BOOL direct) {
  if (!graph || !upstream || !videoMode) return E_POINTER;
  JxComPtr<IBaseFilter> input;
  HRESULT hr = InputFilterOf(videoMode, input.Receive());
  if (FAILED(hr)) return hr;
  hr = ConnectFilters(graph, upstream, input.Get(), type, direct);
  // Any result but S_OK ends here, other success codes included, so the mode gets its Connect
  // notice only after a plain S_OK.
  if (hr != S_OK) return hr;
  JxComPtr<IJxDShowVideoMode> mode;
  videoMode->QueryInterface(IID_IJxDShowVideoMode, mode.ReceiveVoid());
  return mode ? mode->Connect(0) : E_NOINTERFACE;
}

HRESULT DisconnectVideoMode(IGraphBuilder* graph, IJxVideoMode* videoMode) {
  if (!graph || !videoMode) return E_POINTER;
  return videoMode->Close(2);
}

HRESULT RemoveVideoModeFromGraph(IGraphBuilder* graph, IJxVideoMode* videoMode) {
  if (!graph || !videoMode) return E_POINTER;
  return videoMode->Close(1);
}
