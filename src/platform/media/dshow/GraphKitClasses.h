// The kit's class functions, for its own table entries.
#pragma once

#include <vector>

#include "platform/media/dshow/DShow.h"

HRESULT JxCreateFilterGraph(REFIID riid, void** object);
HRESULT JxCreateSystemClockObject(REFIID riid, void** object);
HRESULT JxCreateCaptureGraphBuilder(REFIID riid, void** object);
HRESULT JxCreateSmartTee(REFIID riid, void** object);
HRESULT JxCreateInfTee(REFIID riid, void** object);
HRESULT JxCreateNullRenderer(REFIID riid, void** object);
HRESULT JxCreateSampleGrabber(REFIID riid, void** object);
HRESULT JxCreateColourConverter(REFIID riid, void** object);
HRESULT JxCreateSystemDeviceEnum(REFIID riid, void** object);

// The classes intelligent connect tries between two pins, in order.
std::vector<CLSID> JxIntermediateFilterClasses();
