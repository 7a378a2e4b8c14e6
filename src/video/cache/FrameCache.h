// The two frame caches of playback. The out-frame cache holds rendered
// frames of the arrangement ahead of the play position, which the display
// tick shows when they are due; the in-frame cache holds source frames of
// media objects that the frame reader read ahead in blocks. Both hold packed
// DIBs in memory only and are emptied when playback stops.
#pragma once

#include <atomic>
#include <cstdint>

#include "platform/gdi/Gdi.h"
#include "platform/win/WinTypes.h"
#include "records/MinNode.h"

struct ProjektInfo;

// One cached frame.
struct FrameCacheNode {
  MinNode fcn_Link;
  void* fcn_Owner;          // out: the arrangement; in: the media object (part of the key)
  uint32_t fcn_Tag;         // out: 1; in: the caller's value
  uint32_t fcn_BitmapSize;  // bytes of the bitmap block as allocated
  BITMAPINFOHEADER* fcn_Bitmap;  // MEMTYPE_FRAME_CACHE
  int32_t fcn_Height;
  int32_t fcn_Width;
  int32_t fcn_FrameNumber;  // the key: the position in whole frames
  uint32_t fcn_LastUse;     // timeGetTime of the store or the last hit
  int32_t fcn_UseCount;
  int32_t fcn_SecondFrameNumber;  // in: the arrangement position it was read for
  BYTE fcn_Locked;          // out: the frame last fetched for display
  BYTE fcn_Consumed;        // in: fetched once or expired; leaves at the next purge
  int32_t fcn_OutRenderStamp;
  int32_t fcn_InRenderStamp;
};

// sb_CacheFlags bits.
constexpr uint32_t CACHEFLAG_PRELOAD_BEGUN = 0x1;
constexpr uint32_t CACHEFLAG_PRELOADING = 0x2;
constexpr uint32_t CACHEFLAG_OVERLOAD = 0x10;

// Play unit states the out-frame cache works in.
constexpr int32_t PLAYUNIT_STATE_PREPARED = 0x200;
constexpr int32_t PLAYUNIT_STATE_RUNNING = 0x300;

// The cache lists with their counts and the two values beside them. The
// lists are made empty before first use; the flags and the render stamp are
// read and written from several threads without the list locks.
struct FrameCacheBase {
  MinList sb_OutFrameCache;
  int32_t sb_OutFrameCount;
  MinList sb_FreeOutFrames;
  int32_t sb_FreeOutCount;
  MinList sb_InFrameCache;
  int32_t sb_InFrameCount;
  MinList sb_FreeInFrames;
  int32_t sb_FreeInCount;
  std::atomic<uint32_t> sb_CacheFlags{0};
  std::atomic<int32_t> sb_RenderCount{-1};
};
FrameCacheBase& FrameCaches();

// The out-frame lock guards sb_OutFrameCache and sb_FreeOutFrames, the
// in-frame lock the two in-frame lists. Both are recursive; their place in
// the program's lock order is given in docs/architecture.md (Threads).
void EnterOutFrameLock(const char* file, long line);
// The number of stored out-frames, read under the out-frame lock (the
// playback tick purges them on its own thread).
int32_t CountOutFrames();
void LeaveOutFrameLock();
// Takes the out-frame lock if it comes free within the time (a try, so it may
// be made while holding a lock ranked after it, a video mode's lock): true
// when it is held, to be left with LeaveOutFrameLock.
bool TryEnterOutFrameLock(DWORD timeoutMs);
void EnterInFrameLock(const char* file, long line);
void LeaveInFrameLock();

// The frame number of a position in the arrangement's frames; with no
// arrangement, the current rates.
int32_t CachePositionToFrame(ProjektInfo* project, int32_t position);

// Out-frame cache.
bool IsFrameCacheActive(ProjektInfo* project);
bool PutOutFrameIntoCache(ProjektInfo* project, BITMAPINFOHEADER* bitmap, int32_t position);
bool FillOutFrameCacheNode(FrameCacheNode* node, ProjektInfo* project, BITMAPINFOHEADER* bitmap, int32_t position);
FrameCacheNode* FindOutFrameCacheNode(ProjektInfo* project, int32_t position);
BITMAPINFOHEADER* GetOutFrameFromCache(ProjektInfo* project, int32_t position);
FrameCacheNode* GetPurgeableOutFrame();
bool PurgeOutFrameCache(ProjektInfo* project);
void ClearOutFrameCache();
void FreeFrameCacheNode(FrameCacheNode* node);
int32_t RenderFrameIntoCache(ProjektInfo* project, int32_t position);
void PreloadOutFrameCache(ProjektInfo* project, int32_t position);
int32_t ShowPlaybackFrame(ProjektInfo* project, int32_t position);
void PaintCachedFrame(ProjektInfo* project, int32_t position);
bool IsFrameCacheOverloaded();
void UpdateFrameCacheOverload(ProjektInfo* project, int32_t position);
void ClearFrameCaches(ProjektInfo* project);
// The render stamp of the frame the display tick showed last (-1: none).
int32_t GetLastShownFrameStamp();
void ResetLastShownFrameStamp();

// In-frame cache.
BITMAPINFOHEADER* GetInFrameFromCache(ProjektInfo* arrangement, void* owner, int32_t position);
FrameCacheNode* FindInFrameCacheNode(ProjektInfo* arrangement, void* owner, int32_t position);
FrameCacheNode* PutInFrameIntoCache(ProjektInfo* arrangement, void* owner, BITMAPINFOHEADER* bitmap, int32_t position,
                                    int32_t secondPosition, uint32_t tag);
bool FillInFrameCacheNode(FrameCacheNode* node, ProjektInfo* arrangement, void* owner, BITMAPINFOHEADER* bitmap,
                          int32_t position, int32_t secondPosition, uint32_t tag);
void ExpireInFramesBefore(int32_t stamp);
void PurgeInFrameCache(ProjektInfo* project, int32_t position);
void FreeInFrameCacheNode(FrameCacheNode* node);
void ClearInFrameCache();

// The frame-cache benchmark makes the out-frame cache active for any project
// while it runs.
void SetFrameCacheBenchmarkRunning(bool running);
bool IsFrameCacheBenchmarkRunning();
