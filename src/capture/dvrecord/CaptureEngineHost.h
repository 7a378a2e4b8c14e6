// The program's side of the capture engine module's host
// (capture/common/CaptureEngineHost.h): the DV and HDV camcorders the
// system device enumerator lists, each opened into a graph of its own whose
// sample grabber hands every DV frame (or piece of an HDV camcorder's
// transport stream) to the module, its tape driven through the camcorder's
// transport and time code reader.
#pragma once

#include "capture/common/CaptureEngineHost.h"

// A new host (one reference).
IJXCaptureEngineHost* CreateCaptureEngineHost();
