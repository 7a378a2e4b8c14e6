// The front door of the video engine: every picture of a movie that a
// monitor, a preview or the export shows is made by one call of
// DrawRealTimeBMPandAVI_. Renders are serialised by the engine mutex, and a
// render that starts inside another one (a message handler while waiting,
// the export's thread) is refused by the re-entry flag. While export or
// mixdown hold the frame-cache bypass, only offline renders run.
#pragma once

#include <cstdint>

#include "platform/gdi/Gdi.h"
#include "platform/win/WinTypes.h"
#include "video/engine/RenderTypes.h"

struct ProjektInfo;

BITMAPINFOHEADER* DrawRealTimeBMPandAVI(ProjektInfo* vip, int32_t position, uint32_t flags);
BITMAPINFOHEADER* DrawRealTimeBMPandAVI_(ProjektInfo* vip, int32_t position, VideoOutputDevice* device,
                                         const RECT* paintRect, SIZE renderSize, double aspectRatio,
                                         DWORD colourBufferSize, DWORD alphaBufferSize, BITMAPINFOHEADER* colour1,
                                         BITMAPINFOHEADER* alpha1, BITMAPINFOHEADER* colour2,
                                         BITMAPINFOHEADER* alpha2, BITMAPINFOHEADER* colour3,
                                         CGraphicBuffers* graphicBuffers, uint32_t flags);
BITMAPINFOHEADER* DrawRealTimeBMPandAVIToBuffers(ProjektInfo* vip, int32_t position, VideoOutputDevice* device,
                                                 const RECT* paintRect, SIZE renderSize, double aspectRatio,
                                                 CGraphicBuffers* graphicBuffers, uint32_t flags);
intptr_t RedrawVIPAtPlayPosition(ProjektInfo* vip);

VideoOutputDeviceData* VideoEngineGetOutputDeviceData(ProjektInfo* vip, bool offline, bool fitBuffers);
VideoOutputDeviceData* CreateMonitorOutputDeviceData(ProjektInfo* vip, bool offline, bool fitBuffers);
void VideoEngineReleaseOutputDevice(VideoOutputDeviceData* record);
VideoOutputDeviceData* NewOutputDeviceData();
VideoOutputDevice* CreateDCOutputDevice(HDC dc, int kind);
VideoOutputDevice* CreateVideoModeOutputDevice(IJxVideoMode* mode);
void FreeOutputDevice(VideoOutputDevice* device);
void FitBufferSizeToVideoMode(VideoOutputDeviceData* record);

// The output format of the current render.
CVideoFormat& GetVideoFormat();
void QueryOutputVideoFormat(uint32_t flags);

bool IsBufferLargeEnough(const BITMAPINFOHEADER* buffer, DWORD size, int bitsPerPixel, SIZE size2);
bool CheckRenderBuffersSize(DWORD colourSize, DWORD alphaSize, const BITMAPINFOHEADER* colour1,
                            const BITMAPINFOHEADER* alpha1, const BITMAPINFOHEADER* colour2,
                            const BITMAPINFOHEADER* alpha2, const BITMAPINFOHEADER* colour3, SIZE renderSize);

int32_t EnterFrameCacheBypass(bool enter);
bool IsFrameCacheBypassed();
bool IsMonitorFilePreviewActive();
// The frame reader's queue is emptied on the first bypass (a test may watch
// it through a remover of its own; null: the reader thread's).
using FrameReaderJobRemover = int32_t (*)(int32_t which);
FrameReaderJobRemover SetFrameReaderJobRemover(FrameReaderJobRemover remover);
// Lends the model the clearing of the out-frame cache and the core's sample
// decoder the cache monitor's time strip.
void InstallVideoEngineServices();
// Paints a frame (the frame caches' stored picture) into the project's output
// device at its paint rectangle, without the engine mutex.
void PaintFrameToOutputDevice(ProjektInfo* project, BITMAPINFOHEADER* bitmap);

// Whether a frame was drawn by the last render (program base).
int32_t GetVideoFrameDrawn();
void SetVideoFrameDrawn(int32_t drawn);
