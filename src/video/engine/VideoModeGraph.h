// The graph helpers that take a DirectShow video mode of the monitors: its
// renderer's input filter found, connected to and disconnected or removed.
#pragma once

#include "platform/media/dshow/DShow.h"
#include "video/engine/RenderTypes.h"

// FindInputPin on the mode's input filter; the error of the query or of
// GetInputFilter; E_POINTER for a missing argument.
HRESULT FindRendererInputPin(IUnknown* videoMode, IPin** pin, BOOL unconnectedOnly);
// ConnectFilters from the upstream filter to the mode's input filter, then
// the mode's connection notice (its result is the result).
HRESULT ConnectFilterToRendererInput(IGraphBuilder* graph, IBaseFilter* upstream, IUnknown* videoMode,
                                     AM_MEDIA_TYPE* type, BOOL direct);
// Close with flag 2 (disconnect the renderer's pins) and 1 (take the
// renderer out of the graph).
HRESULT DisconnectVideoMode(IGraphBuilder* graph, IJxVideoMode* videoMode);
HRESULT RemoveVideoModeFromGraph(IGraphBuilder* graph, IJxVideoMode* videoMode);
