// Small services around the frame reading of media projects: how many video
// objects cover a moment of a movie, whether a stretch has overlapping
// video, whether a media project is in use at a moment, emptying the
// thread's timer messages, and one frame of a media project read through its
// reader in the engine's working format.
#pragma once

#include <cstdint>

#include "formats/video/VideoStream.h"
#include "platform/media/dshow/DShow.h"

struct ProjektInfo;

// YV12 frames (MEDIASUBTYPE_YV12 of the graph kit, and its FOURCC).
constexpr DWORD JX_FOURCC_YV12 = MAKEFOURCC('Y', 'V', '1', '2');

// Video objects (source kind 0x10) of all tracks with start <= time < end.
int32_t CountVideoObjectsAt(ProjektInfo* movie, int32_t time);
// True when the frame caches are overloaded, or when at every frame step
// from `from` (inclusive) to `to` (exclusive) at most one video object
// covers the moment.
bool HasNoVideoOverlapInRange(ProjektInfo* movie, int32_t from, int32_t to);
// Whether an object of the movie shows the media project at the time (inside
// the movie's range, both bounds included); false while the caches are
// overloaded.
bool IsMediaProjectUsedAt(ProjektInfo* movie, ProjektInfo* media, int32_t unused, int32_t time);
// Removes every WM_TIMER message from the calling thread's queue.
void PurgeTimerMessages();
// While one stands on a thread, the 24-bit frames of media projects read
// there directly (not for the in-frame cache) come reduced to `size` from the
// readers that can reduce them: for an object the engine shows at that size.
// {0, 0}: at their own size. Scopes nest.
class ScopedFrameReadSize {
 public:
  explicit ScopedFrameReadSize(SIZE size);
  ~ScopedFrameReadSize();
  ScopedFrameReadSize(const ScopedFrameReadSize&) = delete;
  ScopedFrameReadSize& operator=(const ScopedFrameReadSize&) = delete;

 private:
  SIZE m_before;
};
// The size asked for on this thread ({0, 0}: none).
SIZE CurrentFrameReadSize();

// The frame of the media project at `positionMs`, in the working format
// when it matches the project's size (else RGB24, and the working format is
// reset), reduced as the thread's ScopedFrameReadSize asks; a reader that
// gives no frame in the working format is asked for RGB24 (and the working
// format is reset when that frame comes). E_POINTER,
// E_INVALIDARG without reader, E_FAIL (no frame) when the
// reader's format contradicts the working format, else the reader's result.
HRESULT GetMediaProjectFrame(ProjektInfo* media, LONGLONG positionMs, IJXVideoFrame** frame, DWORD option1,
                             DWORD option2, bool resetFormat, const char* file, long line);
// Frames read in a YUV subtype so far.
LONG GetYuvFrameReadCount();
