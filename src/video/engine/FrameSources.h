// Where the render core gets a video object's frame: the object frames of
// its media project, read directly, or through the media frame cache with a
// callback when the frame arrives later. Both are swappable, so that a
// test can hand the engine frames of its own.
#pragma once

#include <cstdint>

#include "platform/gdi/Gdi.h"
#include "platform/win/WinTypes.h"

struct IJXVideoFrame;
struct PlayListEntry;
struct ProjektInfo;
struct IThreadedGetFrameCallback;

// The frame of the media project at the local position (one reference), or
// null.
using VideoFrameReader = IJXVideoFrame* (*)(ProjektInfo* media, int32_t localPosition, int32_t position,
                                            PlayListEntry* object);
// The media frame cache: flags 0 (stored frames only) or 2 (read or queue),
// the object's local position (the cache turns it into media time); *frame
// gets a colour packed DIB owned by the cache, or stays null. Negative when
// the cache cannot serve.
struct MediaFrameRequest {
  PlayListEntry* object;
  int32_t localPosition;
  DWORD flags;
  IThreadedGetFrameCallback* callback;
  LONG width, height, pitchWidth;
  DWORD fourcc;
};
using MediaFrameFetcher = HRESULT (*)(const MediaFrameRequest& request, BITMAPINFOHEADER** frame);

VideoFrameReader SetVideoFrameReader(VideoFrameReader reader);
MediaFrameFetcher SetMediaFrameFetcher(MediaFrameFetcher fetcher);

IJXVideoFrame* ReadObjectVideoFrame(ProjektInfo* media, int32_t localPosition, int32_t position,
                                    PlayListEntry* object);
// E_NOTIMPL without a cache.
HRESULT FetchObjectMediaFrame(const MediaFrameRequest& request, BITMAPINFOHEADER** frame);
