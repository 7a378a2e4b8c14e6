// The render call of a video effect plug-in: the three process-wide frame
// descriptors (source 1, source 2, destination), filled for each call, and
// the call itself. One plug-in call runs at a time (VfxCallLock), since the
// descriptors are shared by every plug-in.
#pragma once

#include <cstdint>
#include <mutex>

#include "platform/gdi/Gdi.h"
#include "platform/win/WinTypes.h"
#include "outside/vfx3d/VfxRecords.h"

// The three descriptors, allocated on first use (memory type MEMTYPE_VFX).
VfxFrameDesc** VfxSharedFrameDescriptors();
// Frees them (the exit sequence).
void FreeVfxFrameDescriptors();
std::recursive_mutex& VfxCallLock();

// Describes a 24-bit bottom-up picture and the rectangle to work on.
void FillFrameDescriptor(const BITMAPINFOHEADER* header, void* pixels, VfxFrameDesc* descriptor, const RECT& rect);

// Runs the plug-in on the destination and the source (of one size): the
// plug-in's 16-bit answer, 0 without a record or parameter record. A
// non-zero answer of a plug-in that is not a ".vfx" file is posted to the
// main window as message 1049 (wParam 1); when the plug-in leaves its result
// in the source's picture, the source is copied over the destination.
int16_t CallVfxPlugInMix(const BITMAPINFOHEADER* destination, void* destinationPixels,
                         const BITMAPINFOHEADER* source, void* sourcePixels, VfxPlugInRecord* plugIn,
                         const RECT& region);
