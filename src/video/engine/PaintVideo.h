// Getting a rendered frame onto the screen: overlays (anti-cropping frame,
// time window, debug marks), fitting it into the paint rectangle at its
// aspect ratio, and painting it through the active playback video mode or,
// without one, into the device context.
#pragma once

#include <cstdint>

#include "platform/gdi/Gdi.h"
#include "platform/win/WinTypes.h"

struct ProjektInfo;
struct VideoOutputDevice;
class CGraphicBuffers;

BITMAPINFOHEADER* PaintVideoPrepareLPBI(ProjektInfo* vip, int32_t position, VideoOutputDevice* device,
                                        const RECT* paintRect, BITMAPINFOHEADER* bitmap, double aspectRatio,
                                        CGraphicBuffers* buffers, BITMAPINFOHEADER** temporary, bool noOverlays);
BITMAPINFOHEADER* FitVideo(const RECT* paintRect, BITMAPINFOHEADER* bitmap, double aspectRatio, bool keepAspect,
                           BITMAPINFOHEADER** temporary);
BITMAPINFOHEADER* FitVideoToGraphicBuffers(const RECT* paintRect, BITMAPINFOHEADER* bitmap, double aspectRatio,
                                           bool keepAspect, CGraphicBuffers* buffers);
void FitIntoPaintBitmap(BITMAPINFOHEADER* paintBitmap, BITMAPINFOHEADER* bitmap, double aspectRatio, bool keepAspect);
RECT GetFittedPaintRect(const RECT* paintRect, double aspectRatio, bool keepAspect);
void DrawAntiCroppingFrame(ProjektInfo* vip, BITMAPINFOHEADER* bitmap);
