/*
 * Keeps two frame caches for playback: rendered output frames found by frame number, and input
 * frames found by owner and frame number. Each has a list of live nodes and a list of retired
 * nodes whose bitmaps are reused. RenderFrameIntoCache() advances a render count that stamps the
 * nodes stored meanwhile; ShowPlaybackFrame() paints a cached frame and then purges old ones.
 * Purging an output frame also expires input frames with lower stamps, which ties the two caches
 * together. Each cache has its own lock; where both are needed, the output lock is taken first.
 */
#include "video/cache/FrameCache.h"

#include <cstring>
#include <mutex>

#include "core/log/Logger.h"
#include "core/system/ProgramLocks.h"
#include "core/log/PlaybackValues.h"
#include "core/memory/MinList.h"
#include "core/memory/TypedMemory.h"
#include "core/samples/Progress.h"
#include "core/text/TimeFormat.h"
#include "model/records/ProjektFunctions.h"
#include "platform/win/Time.h"
#include "video/bitmaps/LpbiDraw.h"
#include "video/bitmaps/LpbiLayout.h"
#include "video/cache/FrameCacheServices.h"
#include "video/cache/FrameCacheSettings.h"
#include "video/cache/FrameCacheMonitor.h"
#include "video/diag/PerfTimers.h"
#include "video/engine/RenderEntry.h"

ServiceSlot<FrameCacheServices>& FrameCacheServiceSlot() {
  static ServiceSlot<FrameCacheServices> slot;
  return slot;
}

namespace frame_cache_detail {

// The lists must be initialised before any walk or insertion; building them in this constructor
// ties that to the first FrameCaches() call.
struct Base : FrameCacheBase {
  Base() {
    InitList(&sb_OutFrameCache, &sb_OutFrameCount);
    InitList(&sb_FreeOutFrames, &sb_FreeOutCount);
    InitList(&sb_InFrameCache, &sb_InFrameCount);
    InitList(&sb_FreeInFrames, &sb_FreeInCount);
  }
};

// The program-wide locks of the output frame cache and the frame cache.
CProgramLock& OutLock() { return GetProgramLock(kLockOutputFrameCache); }

// May be taken while OutLock() is held, as PurgeOutFrameCache() does through
// ExpireInFramesBefore(). Taking them the other way round on another thread could deadlock.
CProgramLock& InLock() { return GetProgramLock(kLockFrameCache); }

std::atomic<bool> g_benchmarkRunning{false};
// Render stamp of the frame painted last. The render count restarts at -1 and is raised before
// drawing, so the first rendered frame has stamp 0 and differs from this start value.
std::atomic<int32_t> g_lastShownStamp{-1};

// Holds a lock for a scope; the file and line only name the caller.
class OutFrameAccess {
 public:
  OutFrameAccess(const char* file, long line) { EnterOutFrameLock(file, line); }
  ~OutFrameAccess() { LeaveOutFrameLock(); }
};

class InFrameAccess {
 public:
  InFrameAccess(const char* file, long line) { EnterInFrameLock(file, line); }
  ~InFrameAccess() { LeaveInFrameLock(); }
};

// Valid only while fcn_Link is the first member of FrameCacheNode.
FrameCacheNode* AsNode(MinNode* n) { return reinterpret_cast<FrameCacheNode*>(n); }

// Nodes are raw typed memory and no constructor runs; the zeroes give a null bitmap, which makes
// CopyIntoNode() allocate one.
FrameCacheNode* NewNode() {
  auto* node = static_cast<FrameCacheNode*>(AllocTypedMemory(sizeof(FrameCacheNode), MEMTYPE_FRAME_CACHE));
  if (node) std::memset(static_cast<void*>(node), 0, sizeof(FrameCacheNode));
  return node;
}

// The recorded size has to be the allocated one, as it is handed back with the block. Clearing
// both fields lets the node be filled again.
void FreeNodeBitmap(FrameCacheNode* node) {
  if (!node->fcn_Bitmap) return;
  FreeTypedMemory(node->fcn_Bitmap, static_cast<int32_t>(node->fcn_BitmapSize), MEMTYPE_FRAME_CACHE);
  node->fcn_Bitmap = nullptr;
  node->fcn_BitmapSize = 0;
}

const void* PixelsOf(BITMAPINFOHEADER* bitmap) {
  return reinterpret_cast<const BYTE*>(bitmap) + GetLpbiHeaderAndTableSize(bitmap);
}

// A bitmap block of the source's layout (header, colour table and image).
bool MakeNodeBitmap(FrameCacheNode* node, BITMAPINFOHEADER* source) {
  const DWORD headerAndTable = GetLpbiHeaderAndTableSize(source);
  const DWORD image = GetLpbiImageSize(source);
  if (image == 0 || headerAndTable < LPBI_HEADER_SIZE) return false;
  // Added in 64 bits: 40 + 4294967280 would wrap to 24 in 32 bits and pass the check below, which
  // guards the allocator's signed size.
  const uint64_t size = static_cast<uint64_t>(headerAndTable) + image;
  if (size > static_cast<uint64_t>(INT32_MAX)) return false;
  auto* block = static_cast<BITMAPINFOHEADER*>(AllocTypedMemory(static_cast<int32_t>(size), MEMTYPE_FRAME_CACHE));
  if (!block) return false;
  // Only header and colour table are filled here; the pixels stay undefined until CopyIntoNode()
  // copies them.
  std::memcpy(block, source, headerAndTable);
  node->fcn_Bitmap = block;
  node->fcn_BitmapSize = static_cast<uint32_t>(size);
  return true;
}

// Copies the frame into the node's bitmap, making one when there is none.
// A recycled bitmap of another size or format is made anew rather than kept
// with its old picture. False when the frame could not be cached.
bool CopyIntoNode(FrameCacheNode* node, BITMAPINFOHEADER* bitmap, CStopWatch** createTimer, CStopWatch** copyTimer,
                  bool logRefusal) {
  // A recycled node first tries its old bitmap, which saves an allocation while the format stays
  // the same.
  if (node->fcn_Bitmap) {
    StartPerformanceTimer(copyTimer, true, false);
    bool copied = CopyLpbiByMethod(node->fcn_Bitmap, reinterpret_cast<BYTE*>(node->fcn_Bitmap) +
                                                         GetLpbiHeaderAndTableSize(node->fcn_Bitmap),
                                   bitmap, PixelsOf(bitmap));
    StopPerformanceTimer(copyTimer, false);
    if (copied) return true;
    if (logRefusal) TraceLog("Cache not filled, probably caused by bitmap format change, i.e. YUV<->RGB\n");
    // With the old block gone, the code below allocates one with the new frame's layout.
    FreeNodeBitmap(node);
  }
  StartPerformanceTimer(createTimer, true, false);
  bool made = MakeNodeBitmap(node, bitmap);
  StopPerformanceTimer(createTimer, false);
  if (!made) return false;
  StartPerformanceTimer(copyTimer, true, false);
  bool copied = CopyLpbiByMethod(node->fcn_Bitmap, reinterpret_cast<BYTE*>(node->fcn_Bitmap) +
                                                       GetLpbiHeaderAndTableSize(node->fcn_Bitmap),
                                 bitmap, PixelsOf(bitmap));
  StopPerformanceTimer(copyTimer, false);
  // On failure the node is left without a bitmap, which PutOutFrameIntoCache() uses to decide
  // between recycling and freeing it.
  if (!copied) FreeNodeBitmap(node);
  return copied;
}

void UnlockOutFrames() {
  // Walks the live list without locking, so the caller must hold the output lock.
  for (MinNode* n = GetHead(&FrameCaches().sb_OutFrameCache); n; n = GetSucc(n)) AsNode(n)->fcn_Locked = 0;
}

// Frees every node of a list.
void FreeAll(MinList* list, int32_t* count) {
  while (MinNode* n = RemHeadUnlocked(list, count)) FreeFrameCacheNode(AsNode(n));
}

}  // namespace frame_cache_detail

using namespace frame_cache_detail;

FrameCacheBase& FrameCaches() {
  static Base base;
  return base;
}

void EnterOutFrameLock(const char*, long) { OutLock().lock(); }
void LeaveOutFrameLock() { OutLock().unlock(); }

// Tries at least once, even with a timeout of 0, then polls about every millisecond. The unsigned
// subtraction survives the clock's wrap: from 0xFFFFFFF0 to 0x10 counts as 32 ms.
bool TryEnterOutFrameLock(DWORD timeoutMs) {
  const DWORD started = timeGetTime();
  for (;;) {
    if (OutLock().try_lock()) return true;
    if (timeGetTime() - started >= timeoutMs) return false;
    Sleep(1);
  }
}
void EnterInFrameLock(const char*, long) { InLock().lock(); }
void LeaveInFrameLock() { InLock().unlock(); }

int32_t CountOutFrames() {
  OutFrameAccess access("AviCache", __LINE__);
  return FrameCaches().sb_OutFrameCount;
}

// Stored keys and lookups of both caches go through this conversion, so a position is rounded the
// same way on both sides.
int32_t CachePositionToFrame(ProjektInfo* project, int32_t position) {
  if (!project) return SamplesToFramesRounded(nullptr, position);
  ProjectTimeInfo time = GetProjektTimeInfo(project);
  return SamplesToFramesRounded(&time, position);
}

// The way back from a node's key to a position, for calls that accept only positions.
static int32_t FrameToCachePosition(ProjektInfo* project, int32_t frame) {
  if (!project) return static_cast<int32_t>(FramesToSamples(nullptr, frame));
  ProjectTimeInfo time = GetProjektTimeInfo(project);
  return static_cast<int32_t>(FramesToSamples(&time, frame));
}

void SetFrameCacheBenchmarkRunning(bool running) { g_benchmarkRunning = running; }
bool IsFrameCacheBenchmarkRunning() { return g_benchmarkRunning; }
int32_t GetLastShownFrameStamp() { return g_lastShownStamp; }
// Stamps from 0 upwards differ from -1, so the next ShowPlaybackFrame() paints such a frame even
// if it was the one shown last.
void ResetLastShownFrameStamp() { g_lastShownStamp = -1; }

// ---- out-frame cache ----

bool IsFrameCacheActive(ProjektInfo* project) {
  // A benchmark counts as active whatever the setting, project or play state; storing and fetching
  // output frames still test the setting themselves.
  if (g_benchmarkRunning) return true;
  if (!GetFrameCacheSettings().useDynamicFrameCache) return false;
  if (!project) return false;
  const int32_t state = frame_cache::PlayUnitState(project);
  return state == PLAYUNIT_STATE_PREPARED || state == PLAYUNIT_STATE_RUNNING;
}

// Copies the picture first and writes the key fields only after that worked.
// PutOutFrameIntoCache() passes a node that is in no list, so the copy needs no lock.
bool FillOutFrameCacheNode(FrameCacheNode* node, ProjektInfo* project, BITMAPINFOHEADER* bitmap, int32_t position) {
  if (!node || !bitmap || !project || !IsFrameCacheActive(project)) return false;
  if (!CopyIntoNode(node, bitmap, &PT_OutCacheBitmapCreate, &PT_OutCacheBitmapCopy2Cache, true)) return false;
  node->fcn_Height = GetLpbiAbsHeight(bitmap);
  node->fcn_Width = GetLpbiWidth(bitmap);
  node->fcn_Owner = project;
  node->fcn_Tag = 1;
  node->fcn_FrameNumber = CachePositionToFrame(project, position);
  node->fcn_LastUse = timeGetTime();
  node->fcn_Locked = 0;
  // Ties the frame to its rendering; PurgeOutFrameCache() later expires the input frames with
  // lower stamps.
  node->fcn_OutRenderStamp = FrameCaches().sb_RenderCount;
  return true;
}

// Takes a retired node or a new one, fills it, then appends it. The lock is held only for the list
// operations, so a long pixel copy does not block a thread that wants to paint.
bool PutOutFrameIntoCache(ProjektInfo* project, BITMAPINFOHEADER* bitmap, int32_t position) {
  if (!GetFrameCacheSettings().useDynamicFrameCache || !IsFrameCacheActive(project)) return false;
  FrameCacheBase& base = FrameCaches();
  FrameCacheNode* node = nullptr;
  {
    OutFrameAccess access("AviCache", __LINE__);
    if (MinNode* n = RemHeadUnlocked(&base.sb_FreeOutFrames, &base.sb_FreeOutCount)) node = AsNode(n);
  }
  if (!node) node = NewNode();
  if (!node) return false;
  if (!FillOutFrameCacheNode(node, project, bitmap, position)) {
    // Not stored; a recycled node goes back for later use.
    OutFrameAccess access("AviCache", __LINE__);
    // A refusal before the copy leaves a recycled bitmap in place and worth keeping; a failed
    // copy, or a new node, has none and is freed.
    if (node->fcn_Bitmap) AddTail(&base.sb_FreeOutFrames, &node->fcn_Link, &base.sb_FreeOutCount);
    else FreeFrameCacheNode(node);
    return false;
  }
  OutFrameAccess access("AviCache", __LINE__);
  // Appending keeps the list in order of storing: purging takes from the head, and
  // ShowPlaybackFrame() finds the newest at the tail.
  AddTail(&base.sb_OutFrameCache, &node->fcn_Link, &base.sb_OutFrameCount);
  return true;
}

// The project serves only to convert the position; nodes are matched by frame number alone, from
// the oldest on. A caller that uses the node afterwards must hold the output lock around the call,
// as GetOutFrameFromCache() and ShowPlaybackFrame() do.
FrameCacheNode* FindOutFrameCacheNode(ProjektInfo* project, int32_t position) {
  const int32_t frame = CachePositionToFrame(project, position);
  OutFrameAccess access("AviCache", __LINE__);
  for (MinNode* n = GetHead(&FrameCaches().sb_OutFrameCache); n; n = GetSucc(n))
    if (AsNode(n)->fcn_FrameNumber == frame) return AsNode(n);
  return nullptr;
}

// The bitmap stays the cache's property. Its node is locked against purging until another frame is
// fetched, but clearing the cache frees it regardless.
BITMAPINFOHEADER* GetOutFrameFromCache(ProjektInfo* project, int32_t position) {
  if (!GetFrameCacheSettings().useDynamicFrameCache || !IsFrameCacheActive(project)) return nullptr;
  OutFrameAccess access("AviCache", __LINE__);
  // Takes the same lock a second time on this thread, so the lock has to be re-enterable.
  FrameCacheNode* node = FindOutFrameCacheNode(project, position);
  if (!node) {
    if (frame_cache::IsPlaybackRunning())
      TraceLog("GetOutFrameFromCache == 0 for Frame %4ld\n", static_cast<long>(CachePositionToFrame(project, position)));
    return nullptr;
  }
  // Clearing the marks first leaves one locked node at a time, the one handed out last.
  UnlockOutFrames();
  node->fcn_LastUse = timeGetTime();
  ++node->fcn_UseCount;
  node->fcn_Locked = 1;
  return node->fcn_Bitmap;
}

// Looks at the head only: a locked head stops purging even if later nodes are free, so frames
// leave in the order they came.
FrameCacheNode* GetPurgeableOutFrame() {
  OutFrameAccess access("AviCache", __LINE__);
  FrameCacheBase& base = FrameCaches();
  // Five frames always stay; with six, one may go.
  if (base.sb_OutFrameCount <= 5) return nullptr;
  MinNode* head = GetHead(&base.sb_OutFrameCache);
  if (!head || AsNode(head)->fcn_Locked) return nullptr;
  return AsNode(head);
}

// Repeats until no head qualifies, so eight unlocked frames shrink to five in one call. The result
// tells whether any frame went.
bool PurgeOutFrameCache(ProjektInfo*) {
  FrameCacheBase& base = FrameCaches();
  const bool recycle = !GetFrameCacheSettings().noUseDynamicFrameCacheMemoryManagement;
  bool removed = false;
  OutFrameAccess access("AviCache", __LINE__);
  while (FrameCacheNode* node = GetPurgeableOutFrame()) {
    // For a node stamped 12, input frames stamped 11 or lower are marked as used up, while those
    // stamped 12 stay.
    ExpireInFramesBefore(node->fcn_OutRenderStamp);
    RemoveNodeUnlocked(&node->fcn_Link, &base.sb_OutFrameCount);
    // A recycled node keeps its bitmap, ready for CopyIntoNode() to overwrite.
    if (recycle) AddTail(&base.sb_FreeOutFrames, &node->fcn_Link, &base.sb_FreeOutCount);
    else FreeFrameCacheNode(node);
    removed = true;
  }
  return removed;
}

// The node must already be out of its list, since nothing is unlinked here; null is ignored.
void FreeFrameCacheNode(FrameCacheNode* node) {
  if (!node) return;
  FreeNodeBitmap(node);
  FreeTypedMemory(node, sizeof(FrameCacheNode), MEMTYPE_FRAME_CACHE);
}

// Frees locked nodes too, so no bitmap from GetOutFrameFromCache() may be in use any more.
void ClearOutFrameCache() {
  SetLastFrameNumber(0, false);
  FrameCacheBase& base = FrameCaches();
  OutFrameAccess access("AviCache", __LINE__);
  FreeAll(&base.sb_OutFrameCache, &base.sb_OutFrameCount);
  // The next rendering raises this to 0.
  base.sb_RenderCount = -1;
  FreeAll(&base.sb_FreeOutFrames, &base.sb_FreeOutCount);
}

int32_t RenderFrameIntoCache(ProjektInfo* project, int32_t position) {
  // Raised before drawing, so that nodes filled during the drawing carry the new number.
  ++FrameCaches().sb_RenderCount;
  DrawRealTimeBMPandAVI(project, position, 0);
  // During playback each rendering also retires the input frames marked as consumed.
  if (frame_cache::IsPlaybackRunning())
    PurgeInFrameCache(frame_cache::CurrentPlaybackProject(), frame_cache::PlayPosition());
  return 0;
}

// Renders numberOfPreLoadFrames frames from the position on: starting at frame 100 with a count of
// 3, it covers 100, 101 and 102. Each frame number is turned back into a position for lookup and
// rendering.
void PreloadOutFrameCache(ProjektInfo* project, int32_t position) {
  ClearFrameCacheWindow();
  const FrameCacheSettings& settings = GetFrameCacheSettings();
  if (!settings.useDynamicFrameCache || !project || frame_cache::PlayUnitState(project) < 0) return;
  FrameCacheBase& base = FrameCaches();
  // A plain assignment, so an overload mark left from earlier playback is dropped as well.
  base.sb_CacheFlags = CACHEFLAG_PRELOAD_BEGUN;
  base.sb_CacheFlags |= CACHEFLAG_PRELOADING;
  base.sb_RenderCount = -1;
  ProjectTimeInfo time = GetProjektTimeInfo(project);
  const int32_t first = static_cast<int32_t>(SamplesToFrames(&time, position));
  const int32_t count = settings.numberOfPreLoadFrames;
  StartProgress(0, count, 1586, 0, 0, 0);
  for (int32_t i = 0; i < count; ++i) {
    SetProgress(i + 1, 0);
    DrawFrameCacheWindow(first);
    const int32_t frame = first + i;
    const int32_t at = static_cast<int32_t>(FramesToSamples(&time, frame));
    // Frames already cached are not rendered again and do not advance the render count.
    if (!FindOutFrameCacheNode(project, at)) RenderFrameIntoCache(project, at);
    SetLastFrameNumber(frame, false);
  }
  SetLastFrameNumber(-1, true);
  frame_cache::ResetDisplayedFrame();
  // Only the running mark goes; CACHEFLAG_PRELOAD_BEGUN stays set.
  base.sb_CacheFlags &= ~CACHEFLAG_PRELOADING;
  EndProgress();
}

void PaintCachedFrame(ProjektInfo* project, int32_t position) {
  if (BITMAPINFOHEADER* bitmap = GetOutFrameFromCache(project, position)) PaintFrameToOutputDevice(project, bitmap);
}

// Without the cache the frame is drawn directly. With it, the wanted frame is painted, or on a
// miss the newest one in the cache, and an overload is flagged. Purging comes last, when the
// painted frame is locked and cannot be taken.
int32_t ShowPlaybackFrame(ProjektInfo* project, int32_t position) {
  FrameCacheBase& base = FrameCaches();
  if (!GetFrameCacheSettings().useDynamicFrameCache) {
    DrawRealTimeBMPandAVI(project, position, 0);
  } else {
    // Held across lookup and painting, so that another thread cannot purge the node in between.
    OutFrameAccess access("AviCache", __LINE__);
    if (FrameCacheNode* node = FindOutFrameCacheNode(project, position)) {
      // A frame whose stamp was shown last is already on the output and is not painted again.
      if (node->fcn_OutRenderStamp != g_lastShownStamp) PaintCachedFrame(project, position);
      g_lastShownStamp = node->fcn_OutRenderStamp;
    } else {
      char time[kTimeTextSize] = {};
      if (project) {
        ProjectTimeInfo info = GetProjektTimeInfo(project);
        FormatTimePosition(&info, position, time, 0, 0);
      }
      // Beeps only for the first miss; the flag silences the following ones until
      // UpdateFrameCacheOverload() or a new preload clears it.
      if (!(base.sb_CacheFlags & CACHEFLAG_OVERLOAD)) BeepOnCacheFault(1000, 100);
      base.sb_CacheFlags |= CACHEFLAG_OVERLOAD;
      TraceLog("OverLoad %s not fou nd---------\n", time);
      // In an empty list the tail pointer leads to the list header, whose mln_Pred is null; the
      // second test keeps that from being taken for a node.
      if (MinNode* tail = base.sb_OutFrameCache.mlh_TailPred; tail && tail->mln_Pred) {
        FrameCacheNode* newest = AsNode(tail);
        if (newest->fcn_OutRenderStamp != g_lastShownStamp)
          PaintCachedFrame(project, FrameToCachePosition(project, newest->fcn_FrameNumber));
        g_lastShownStamp = newest->fcn_OutRenderStamp;
      }
    }
  }
  // One call already purges all it can, so the second normally finds nothing and ends the loop.
  while (PurgeOutFrameCache(project)) {
  }
  DrawFrameCacheWindow(CachePositionToFrame(project, position));
  return 0;
}

bool IsFrameCacheOverloaded() { return (FrameCaches().sb_CacheFlags & CACHEFLAG_OVERLOAD) != 0; }

// Ends the overload only once enough frames lie ahead of the position: with numberOfPreLoadFrames
// at 10, eleven later frames must be cached. Frames at or before the position do not count.
void UpdateFrameCacheOverload(ProjektInfo* project, int32_t position) {
  FrameCacheBase& base = FrameCaches();
  if (!(base.sb_CacheFlags & CACHEFLAG_OVERLOAD)) return;
  int32_t frame = 0;
  if (project) {
    ProjectTimeInfo time = GetProjektTimeInfo(project);
    frame = static_cast<int32_t>(SamplesToFrames(&time, position));
  } else {
    frame = static_cast<int32_t>(SamplesToFrames(nullptr, position));
  }
  int32_t ahead = 0;
  {
    OutFrameAccess access("AviCache", __LINE__);
    for (MinNode* n = GetHead(&base.sb_OutFrameCache); n; n = GetSucc(n))
      if (AsNode(n)->fcn_FrameNumber > frame) ++ahead;
  }
  if (ahead > GetFrameCacheSettings().numberOfPreLoadFrames) base.sb_CacheFlags &= ~CACHEFLAG_OVERLOAD;
}

void ClearFrameCaches(ProjektInfo* project) {
  if (!project) return;
  // Held over both clears, so code that takes the same lock does not meet one cache emptied and
  // the other still full.
  frame_cache::SharedAudioLock(true);
  ClearOutFrameCache();
  ClearInFrameCache();
  frame_cache::SharedAudioLock(false);
  DrawFrameCacheWindow(0);
}

// ---- in-frame cache ----

BITMAPINFOHEADER* GetInFrameFromCache(ProjektInfo* arrangement, void* owner, int32_t position) {
  if (!GetFrameCacheSettings().useDynamicInFrameCache) return nullptr;
  const int32_t frame = CachePositionToFrame(arrangement, position);
  InFrameAccess access("AviCache", __LINE__);
  for (MinNode* n = GetHead(&FrameCaches().sb_InFrameCache); n; n = GetSucc(n)) {
    FrameCacheNode* node = AsNode(n);
    if (node->fcn_Owner != owner || node->fcn_FrameNumber != frame) continue;
    node->fcn_LastUse = timeGetTime();
    ++node->fcn_UseCount;
    // The next PurgeInFrameCache() may retire this node, so the caller has to finish with the
    // bitmap before then.
    node->fcn_Consumed = 1;
    return node->fcn_Bitmap;
  }
  return nullptr;
}

// Same search as GetInFrameFromCache(), but it leaves the node unconsumed and its use count alone,
// and it ignores the cache setting.
FrameCacheNode* FindInFrameCacheNode(ProjektInfo* arrangement, void* owner, int32_t position) {
  const int32_t frame = CachePositionToFrame(arrangement, position);
  InFrameAccess access("AviCache", __LINE__);
  for (MinNode* n = GetHead(&FrameCaches().sb_InFrameCache); n; n = GetSucc(n))
    if (AsNode(n)->fcn_Owner == owner && AsNode(n)->fcn_FrameNumber == frame) return AsNode(n);
  return nullptr;
}

// Like its output counterpart it writes the keys only after a successful copy, but it asks for an
// owner instead of an active project.
bool FillInFrameCacheNode(FrameCacheNode* node, ProjektInfo* arrangement, void* owner, BITMAPINFOHEADER* bitmap,
                          int32_t position, int32_t secondPosition, uint32_t tag) {
  if (!node || !GetFrameCacheSettings().useDynamicInFrameCache || !owner || !bitmap) return false;
  if (!CopyIntoNode(node, bitmap, &PT_InCacheBitmapCreate, &PT_InCacheBitmapCopy2Cache, false)) return false;
  node->fcn_Height = GetLpbiAbsHeight(bitmap);
  node->fcn_Width = GetLpbiWidth(bitmap);
  node->fcn_Owner = owner;
  node->fcn_Tag = tag;
  node->fcn_FrameNumber = CachePositionToFrame(arrangement, position);
  node->fcn_SecondFrameNumber = CachePositionToFrame(arrangement, secondPosition);
  node->fcn_LastUse = timeGetTime();
  // A recycled node was retired as consumed; without this reset the next purge would remove the
  // new frame unread.
  node->fcn_Consumed = 0;
  node->fcn_InRenderStamp = FrameCaches().sb_RenderCount;
  if (frame_cache::IsPlaybackRunning() && node->fcn_SecondFrameNumber < 100)
    TraceLog("Set.     %4ld     %4ld\n", static_cast<long>(node->fcn_FrameNumber),
             static_cast<long>(FrameCaches().sb_OutFrameCount));
  return true;
}

// Reuses a retired node if there is one, fills it outside the lock and appends it. The returned
// node belongs to the cache.
FrameCacheNode* PutInFrameIntoCache(ProjektInfo* arrangement, void* owner, BITMAPINFOHEADER* bitmap, int32_t position,
                                    int32_t secondPosition, uint32_t tag) {
  if (!bitmap) return nullptr;
  FrameCacheBase& base = FrameCaches();
  FrameCacheNode* node = nullptr;
  {
    InFrameAccess access("AviCache", __LINE__);
    if (MinNode* n = RemHeadUnlocked(&base.sb_FreeInFrames, &base.sb_FreeInCount)) node = AsNode(n);
  }
  // Catches another picture size; a different format at the same size is left to CopyIntoNode(),
  // which replaces the bitmap when the copy is refused.
  if (node && (node->fcn_Width != GetLpbiWidth(bitmap) || node->fcn_Height != GetLpbiAbsHeight(bitmap))) {
    FreeNodeBitmap(node);
    // Must follow the freeing, since it wipes the bitmap pointer and size; it also clears the old
    // keys and counters.
    std::memset(static_cast<void*>(node), 0, sizeof(FrameCacheNode));
  }
  if (!node) node = NewNode();
  if (!node) return nullptr;
  // A frame that cannot be copied is not stored, so that no key of the cache
  // stands for a missing or stale picture.
  if (!FillInFrameCacheNode(node, arrangement, owner, bitmap, position, secondPosition, tag)) {
    // Unlike in the output cache, a recycled node is given up here too, not returned to the free
    // list.
    FreeFrameCacheNode(node);
    return nullptr;
  }
  InFrameAccess access("AviCache", __LINE__);
  AddTail(&base.sb_InFrameCache, &node->fcn_Link, &base.sb_InFrameCount);
  return node;
}

// Only marks nodes, strictly those below the stamp; PurgeInFrameCache() removes them later.
void ExpireInFramesBefore(int32_t stamp) {
  InFrameAccess access("AviCache", __LINE__);
  for (MinNode* n = GetHead(&FrameCaches().sb_InFrameCache); n; n = GetSucc(n))
    if (AsNode(n)->fcn_InRenderStamp < stamp) AsNode(n)->fcn_Consumed = 1;
}

// Retires each node marked as consumed, whether by a fetch or by ExpireInFramesBefore(). Project
// and position play no part in the choice.
void PurgeInFrameCache(ProjektInfo*, int32_t) {
  FrameCacheBase& base = FrameCaches();
  const bool recycle = !GetFrameCacheSettings().noUseDynamicFrameCacheMemoryManagement;
  InFrameAccess access("AviCache", __LINE__);
  MinNode* n = GetHead(&base.sb_InFrameCache);
  while (n) {
    // Read before the node moves to the other list or is freed, as either makes its own link
    // useless for this walk.
    MinNode* next = GetSucc(n);
    FrameCacheNode* node = AsNode(n);
    if (node->fcn_Consumed) {
      if (recycle) {
        RemoveNodeUnlocked(n, &base.sb_InFrameCount);
        AddTail(&base.sb_FreeInFrames, n, &base.sb_FreeInCount);
      } else {
        // Unlinks the node itself and takes the input lock again while it is held here.
        FreeInFrameCacheNode(node);
      }
    }
    n = next;
  }
}

// The node must be in the live input list, because it is unlinked and that list's count goes down.
// The memory is freed after the lock is released.
void FreeInFrameCacheNode(FrameCacheNode* node) {
  if (!node) return;
  {
    InFrameAccess access("AviCache", __LINE__);
    RemoveNodeUnlocked(&node->fcn_Link, &FrameCaches().sb_InFrameCount);
  }
  FreeFrameCacheNode(node);
}

// Empties live and retired nodes alike but leaves the render count as it is, unlike
// ClearOutFrameCache().
void ClearInFrameCache() {
  SetLastFrameNumber(0, false);
  FrameCacheBase& base = FrameCaches();
  InFrameAccess access("AviCache", __LINE__);
  FreeAll(&base.sb_InFrameCache, &base.sb_InFrameCount);
  FreeAll(&base.sb_FreeInFrames, &base.sb_FreeInCount);
}
