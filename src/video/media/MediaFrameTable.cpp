/*
 * Keeps decoded pictures of media projects in two places: a table of slots spread over a project's
 * length, and a shared list of nodes for other positions. FetchMediaFrame searches them by frame
 * number; on a miss it may queue a read on the cache thread or read at once, and the picture lands
 * in a slot or a node. Queued reads come back through the OnFrame callbacks, which find the
 * project by its reader. BuildFrameTable must set the slot positions before slots are loaded,
 * since loading reads at the position a slot holds.
 */
#include "video/media/MediaFrameTable.h"

#include <algorithm>
#include <vector>

#include <array>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <unordered_map>

#include "core/memory/ProgramBase.h"
#include "core/memory/TypedMemory.h"
#include "core/text/TimeFormat.h"
#include "formats/video/FrameAccess.h"
#include "gui/dialogs/requester/AppSettingsIni.h"
#include "model/records/Lookups.h"
#include "model/records/ProjektFunctions.h"
#include "model/records/ShellServices.h"
#include "model/records/VideoEngineServices.h"
#include "model/records/RecordAttachments.h"
#include "platform/gdi/DrawDib.h"
#include "platform/win/LockRank.h"
#include "platform/win/Time.h"
#include "records/PlayListEntry.h"
#include "records/Projekt.h"
#include "records/Ranges.h"
#include "records/Sample.h"
#include "video/bitmaps/LpbiDraw.h"
#include "video/bitmaps/LpbiLayout.h"
#include "video/bitmaps/LpbiStretch.h"
#include "video/bitmaps/LpbiWarp.h"
#include "video/media/FrameReaderThread.h"
#include "video/media/MediaFrameServices.h"
#include "video/media/MediaReaders.h"

namespace {

using FrameTable = std::array<FrameTableSlot, kFrameTableSlots>;

// The frame tables live beside their projects (a project's record has no
// room for them); the entry goes when the project is freed.
struct FrameTables {
  // Guards the map itself. GetFrameTable hands out a pointer to the slots that is used after the
  // lock is released, so the lock does not cover work on the slots.
  RankedMutex<std::mutex> lock{LockRank::Reader, "media frame tables lock"};
  std::unordered_map<const ProjektInfo*, FrameTable> tables;
};

FrameTables& Tables() {
  static FrameTables tables;
  return tables;
}

// Handed to the reader calls below in the place of the file name, together with the line.
constexpr const char* kSource = "AviCache";

// The media frame cache: nodes in the order they were added.
struct MediaFrameList {
  MinList list;
  int32_t count = 0;
  MediaFrameList() { NewList(&list, &count); }
};

MediaFrameList& Frames() {
  static MediaFrameList frames;
  return frames;
}

// The one conversion buffer of ConvertTo24Bit.
struct ConversionBuffer {
  BITMAPINFOHEADER* block = nullptr;
  // The byte size the block was allocated with, and 0 without a block. FreeTypedMemory is given it
  // again, so it must change together with the pointer.
  int32_t size = 0;
};

ConversionBuffer& Conversion() {
  static ConversionBuffer buffer;
  return buffer;
}

// Empties the picture only. Position, frame number and tag stay, so the slot still says which
// frame has to be loaded into it again.
void FreeSlotBitmap(FrameTableSlot& slot) {
  if (slot.fts_Bitmap) FreeTypedMemory(slot.fts_Bitmap, slot.fts_BitmapSize, MEMTYPE_VIDEO_CACHE);
  slot.fts_Bitmap = nullptr;
  slot.fts_BitmapSize = 0;
  slot.fts_Width = slot.fts_Height = 0;
}

int64_t RoundHalfAway(double value) {
  // Written as a negated range test so that NaN, which fails both comparisons, also gives 0.
  // Converting a value outside the 64-bit range would be undefined.
  if (!(value > -9.2e18 && value < 9.2e18)) return 0;
  return static_cast<int64_t>(std::round(value));
}

int32_t ClampToInt32(int64_t value) {
  return value > INT32_MAX ? INT32_MAX : value < INT32_MIN ? INT32_MIN : static_cast<int32_t>(value);
}

// Runs when a project record is freed, through the attachment kind registered at the end. The
// handles are set to null after closing, so a second run finds nothing to close.
void FreeMediaProjektVideo(ProjektInfo* project) {
  FreeMediaProjectFrames(project);
  if (project->pi_ddVideo) DrawDibClose(static_cast<HDRAWDIB>(project->pi_ddVideo));
  if (project->pi_ddBitmap) DrawDibClose(static_cast<HDRAWDIB>(project->pi_ddBitmap));
  project->pi_ddVideo = project->pi_ddBitmap = nullptr;
}

}  // namespace

// Makes the project's table at the first request. The pointer stays valid while other projects
// come and go, because an unordered_map does not move its elements when it grows; it ends when
// FreeMediaProjectFrames erases the entry.
FrameTableSlot* GetFrameTable(ProjektInfo* project) {
  if (!project) return nullptr;
  FrameTables& all = Tables();
  std::lock_guard guard(all.lock);
  // try_emplace leaves an existing table untouched, so the starting values below are written only
  // for a new one.
  auto [at, made] = all.tables.try_emplace(project);
  if (made) {
    for (FrameTableSlot& slot : at->second) slot = FrameTableSlot{0, nullptr, 0, 0, -1, 0, 0};
  }
  return at->second.data();
}

// Gives -1 when there is no number: no reader information, or a rate that is zero, negative, NaN
// or a million and more. At 30 frames a second, position 33 gives 34 * 30 / 1000 = 1.02, so frame
// 1, while position 32 gives 0.99, so frame 0.
int64_t MediaFrameNumberOf(ProjektInfo* project, int64_t positionMs) {
  VideoStreamInfo info{};
  if (!ReadProjectReaderInfo(project, &info)) return -1;
  const double rate = info.vsi_FrameRate;
  if (!(rate > 0.0 && rate < 1e6)) return -1;
  // A millisecond short of a frame's time still counts as that frame: frame
  // times in whole milliseconds fall just before the frames.
  const double frame = std::floor((static_cast<double>(positionMs) + 1.0) * rate / 1000.0);
  return frame > -9.2e18 && frame < 9.2e18 ? static_cast<int64_t>(frame) : -1;
}

// Lays out the slot positions anew and drops the pictures the slots held; it reads no pictures
// itself. On false the table is as it was before.
bool BuildFrameTable(ProjektInfo* project) {
  IJXVideoStream* reader = GetProjectReader(project);
  if (!reader) return false;
  VideoStreamInfo info{};
  // The result is not needed: `info` starts zeroed, so a failed read leaves the rate at 0, and the
  // test below then keeps the even spacing.
  ReadProjectReaderInfo(project, &info);
  LONGLONG duration = 0;
  if (reader->GetTimeInfo(JX_TIME_DURATION, JX_UNIT_MS, &duration) != S_OK || duration < 0) return false;
  // The length is cut into 19 steps: 19000 ms gives 1000 ms. Media shorter than 19 ms gives 0,
  // which the slot loop guards against before it divides.
  const int64_t step = duration / 19;
  double grid = static_cast<double>(step);
  ProjektInfo* active = shell::GetActiveProjekt();
  const double rate = info.vsi_FrameRate;
  // The ruler's grid is considered only for media longer than 20 frames, which is 800 ms at 25
  // frames a second, and only with an active project to take the ruler from.
  if (rate > 0.0 && rate < 1e6 && 20000.0 / rate < static_cast<double>(duration) && active) {
    // Thumbnails on the ruler's grid line up with what the views show.
    const ProjectTimeInfo time = GetProjektTimeInfo(active);
    int32_t index = 0;
    const double rounded = mediaframes::RoundUpToRulerGrid(active, ProjectMsToSamples(&time, static_cast<double>(step)),
                                                          &index);
    // The value below the found one is fetched as a test: -1.0 means that there is no grid table,
    // and the even step then stays.
    const double below = mediaframes::GetRulerGridValue(active, index - 1);
    if (rounded > 0.0 && below != -1.0) {
      grid = ProjectSamplesToMs(&time, rounded);
      // Drops a grid that is clearly finer than the step. With 19000 ms the limit is 18620, so a
      // grid of 900 ms (17100 in 19 steps) is dropped and one of 1000 ms is kept.
      if (static_cast<double>(duration) * 0.98 > grid * 19.0) grid = static_cast<double>(step);
    }
  }
  FrameTableSlot* table = GetFrameTable(project);
  // The old pictures go first, because they show the old positions and a filled slot would not be
  // loaded again.
  for (int i = 0; i < kFrameTableSlots; ++i) FreeSlotBitmap(table[i]);
  table[0].fts_Position = 0;
  table[0].fts_FrameNumber = 0;
  for (int i = 1; i < kFrameTableSlots - 1; ++i) {
    // Moves each even position to the nearest grid line. With a step of 1000 and a grid of 2000,
    // slot 1 gives 0.5, rounded to 1, so 2000 ms; slot 2 gives 1, also 2000 ms; slot 3 gives 1.5,
    // rounded to 2, so 4000 ms. A coarse grid can thus give neighbouring slots the same position.
    const int64_t n = grid > 0.0 ? RoundHalfAway(static_cast<double>(i) * static_cast<double>(step) / grid) : 0;
    const int64_t p = RoundHalfAway(static_cast<double>(n) * grid);
    // The stored position lies one millisecond after the grid line, so that a line given in whole
    // milliseconds does not fall just before its frame. MediaFrameNumberOf adds that millisecond
    // itself and therefore gets `p`.
    table[i].fts_Position = ClampToInt32(p + 1);
    table[i].fts_FrameNumber = ClampToInt32(MediaFrameNumberOf(project, p));
  }
  // The last slot ignores the grid and stays 2 ms short of the end, or at 0 for media shorter than
  // that.
  const int64_t last = duration >= 2 ? duration - 2 : 0;
  table[kFrameTableSlots - 1].fts_Position = ClampToInt32(last);
  table[kFrameTableSlots - 1].fts_FrameNumber = ClampToInt32(MediaFrameNumberOf(project, last));
  return true;
}

// Bitmap pointers of this project obtained earlier, from slots or nodes, are invalid afterwards. A
// later GetFrameTable starts with a new table, which needs BuildFrameTable again.
void FreeMediaProjectFrames(ProjektInfo* project) {
  if (!project) return;
  RemoveMediaFrames(project, MEDIA_FRAME_THUMBNAIL);
  RemoveMediaFrames(project, MEDIA_FRAME_ENGINE);
  FrameTables& all = Tables();
  {
    // The inner block ends the lock before the engine is called. Nothing inside it may call
    // GetFrameTable, which takes the same non-recursive lock.
    std::lock_guard guard(all.lock);
    auto at = all.tables.find(project);
    if (at != all.tables.end()) {
      for (FrameTableSlot& slot : at->second) FreeSlotBitmap(slot);
      all.tables.erase(at);
    }
  }
  videoengine::ClearOutFrameCache();
}

void FreeFrameTableSlot0(ProjektInfo* project) {
  if (!project) return;
  // Only the first picture goes; the slot keeps its position, so LoadNextFrameTableSlot can pick
  // it up as an empty one.
  FreeSlotBitmap(GetFrameTable(project)[0]);
}

// ---------------------------------------------------------------- thumbnails

SIZE GetThumbnailSize(LONG sourceWidth, LONG sourceHeight) {
  int h = ReadAppIniInt("VideoCache", "Height", 72);
  // INT_MIN stands for a setting that is not there. Any other value is taken as the width without
  // regard to the picture's shape.
  const int setting = ReadAppIniInt("VideoCache", "Width", INT_MIN);
  int w = setting;
  if (setting == INT_MIN) {
    const LONG rows = sourceHeight < 0 ? -sourceHeight : sourceHeight;
    const double aspect = rows > 0 ? static_cast<double>(sourceWidth) / rows : 0.0;
    if (aspect > 0.0) {
      // The width follows the source's shape: 1920 x 1080 at the default height of 72 gives 128.
      w = static_cast<int>(RoundHalfAway(h * aspect));
      // A very narrow source would round to no width at all. A source of 2 x 400 gives 72 * 0.005
      // = 0.36, rounded to 0, so the thumbnail becomes 1 x 200, which keeps the shape at the cost
      // of the set height.
      if (w <= 0) {
        w = 1;
        h = static_cast<int>(RoundHalfAway(1.0 / aspect));
      }
    } else {
      // A source without a usable size is taken as 4:3, which is 96 x 72 by default.
      w = static_cast<int>(RoundHalfAway(h * 4.0 / 3.0));
    }
  }
  return SIZE{w, h};
}

// Returns a new 24-bit block that the caller owns and frees as MEMTYPE_VIDEO_CACHE; the source is
// only read. Sources that are not uncompressed 24 or 32-bit RGB give null.
BITMAPINFOHEADER* MakeThumbnail(BITMAPINFOHEADER* source, COLORREF markColour) {
  if (!source || source->biCompression != BI_RGB || (source->biBitCount != 24 && source->biBitCount != 32))
    return nullptr;
  const LONG sourceRows = source->biHeight < 0 ? -source->biHeight : source->biHeight;
  const SIZE size = GetThumbnailSize(source->biWidth, source->biHeight);
  // Sizes from the settings are taken only within what a picture can be.
  if (size.cx <= 0 || size.cy <= 0 || size.cx > 16384 || size.cy > 16384) return nullptr;
  BITMAPINFOHEADER* thumbnail = CreateLpbi(size.cx, size.cy, 24, MEMTYPE_VIDEO_CACHE);
  if (!thumbnail) return nullptr;
  // Copying the whole source header overwrites what CreateLpbi filled in. The image size is saved
  // here, and the fields that describe the new picture are set again after the copy; the source's
  // other fields, such as its resolution, remain.
  const DWORD image = thumbnail->biSizeImage;
  *thumbnail = *source;
  thumbnail->biSize = sizeof(BITMAPINFOHEADER);
  thumbnail->biSizeImage = image;
  thumbnail->biBitCount = 24;
  thumbnail->biCompression = BI_RGB;
  thumbnail->biWidth = size.cx;
  // The height is set positive even when the source's is negative, so the thumbnail is always a
  // bottom-up bitmap.
  thumbnail->biHeight = size.cy;
  thumbnail->biClrUsed = thumbnail->biClrImportant = 0;
  if (!SmoothResampleLpbi(thumbnail, nullptr, source, nullptr, RECT{0, 0, size.cx, size.cy},
                          RECT{0, 0, source->biWidth, sourceRows})) {
    FreeLpbiBlock(thumbnail, MEMTYPE_VIDEO_CACHE);
    return nullptr;
  }
  // Bit 0 of the setting draws a border three pixels wide. The callers pass different colour
  // constants for slots and for nodes, so the border shows which store a thumbnail was made for.
  if (ReadAppIniInt("Special", "DebugMarkFrames", 0) & 1) {
    const LONG stride = static_cast<LONG>(LpbiStride(size.cx, 24));
    for (LONG y = 0; y < size.cy; ++y)
      for (LONG x = 0; x < size.cx; ++x)
        if (x < 3 || y < 3 || x >= size.cx - 3 || y >= size.cy - 3) SetPixelLpbi24(thumbnail, stride, x, y, markColour);
  }
  return thumbnail;
}

// Returns the bitmap itself when it is already 24-bit RGB, else the one shared buffer. The caller
// must not free the buffer or keep it, because the next conversion overwrites or replaces it.
BITMAPINFOHEADER* ConvertTo24Bit(BITMAPINFOHEADER* bitmap) {
  if (!bitmap) return nullptr;
  if (bitmap->biBitCount == 24 && bitmap->biCompression == BI_RGB) return bitmap;
  const LONG rows = bitmap->biHeight < 0 ? -bitmap->biHeight : bitmap->biHeight;
  if (bitmap->biWidth <= 0 || rows <= 0) return nullptr;
  // Worked out in 64 bits and checked against the block limit before it is narrowed to 32 bits
  // below.
  const uint64_t size = LpbiStride(bitmap->biWidth, 24) * static_cast<uint64_t>(rows) + LPBI_HEADER_SIZE;
  if (size > LPBI_MAX_BLOCK) return nullptr;
  ConversionBuffer& buffer = Conversion();
  if (buffer.size != static_cast<int32_t>(size)) {
    if (buffer.block) FreeTypedMemory(buffer.block, buffer.size, MEMTYPE_VIDEO_CACHE);
    buffer.block = CreateLpbi(bitmap->biWidth, rows, 24, MEMTYPE_VIDEO_CACHE);
    buffer.size = buffer.block ? static_cast<int32_t>(size) : 0;
    if (!buffer.block) return nullptr;
  }
  if (!StretchLpbiTo24(bitmap, buffer.block, 0, 0, bitmap->biWidth, rows)) return nullptr;
  return buffer.block;
}

// ---------------------------------------------------------------- the media frame cache

int32_t CountMediaFrames() { return Frames().count; }

// Frees the memory without unlinking, so the node must already be out of the list or never have
// been in it. RemoveMediaFrameNode does both steps in order.
void FreeMediaFrameNode(MediaFrameNode* node) {
  if (!node) return;
  if (node->mfn_Bitmap) FreeTypedMemory(node->mfn_Bitmap, node->mfn_BitmapSize, MEMTYPE_VIDEO_CACHE);
  FreeTypedMemory(node, sizeof(MediaFrameNode), MEMTYPE_VIDEO_CACHE);
}

void RemoveMediaFrameNode(MediaFrameNode* node) {
  if (!node) return;
  RemoveNode(&node->mfn_Node, &Frames().count);
  FreeMediaFrameNode(node);
}

// A null project matches every owner, but the key must match in either case. The safe range is
// needed because the loop removes the node it stands on.
void RemoveMediaFrames(ProjektInfo* project, int32_t key) {
  MediaFrameList& frames = Frames();
  for (MediaFrameNode* node : SafeNodeRange<MediaFrameNode>(&frames.list, &frames.count))
    if (node->mfn_Key == key && (!project || node->mfn_Owner == project)) RemoveMediaFrameNode(node);
}

// Compares by signed difference, so the order survives the clock's wrap: 0xFFFFFFF0 against 0x10
// gives -32 and counts as older. An empty list gives null, which RemoveMediaFrameNode accepts.
MediaFrameNode* FindLeastRecentMediaFrame() {
  MediaFrameList& frames = Frames();
  MediaFrameNode* oldest = nullptr;
  for (MediaFrameNode* node : NodeRange<MediaFrameNode>(&frames.list, &frames.count)) {
    // Ages by the wrapping millisecond clock: the one used longest ago.
    if (!oldest || static_cast<int32_t>(node->mfn_LastUse - oldest->mfn_LastUse) < 0) oldest = node;
  }
  return oldest;
}

// The node must not be in the list yet, because the removals at the start could otherwise free the
// very node being filled. With `convert` the node gets its own copy; without it the node takes
// over the caller's block, which must be a MEMTYPE_VIDEO_CACHE allocation, since that is how it is
// freed.
BITMAPINFOHEADER* FillMediaFrameNode(MediaFrameNode* node, ProjektInfo* project, BITMAPINFOHEADER* bitmap,
                                     int64_t position, int32_t mode, bool convert) {
  if (!node) return nullptr;
  // At most one engine frame is kept, over all projects: a new one pushes out the old one whoever
  // owned it.
  if (mode == MEDIA_FRAME_ENGINE) RemoveMediaFrames(nullptr, MEDIA_FRAME_ENGINE);
  // Checked before the new node is linked, so the list settles at one node more than the limit.
  // The removed node may belong to any project or mode, and pointers to its bitmap end here.
  if (Frames().count > kMediaFrameCacheLimit) RemoveMediaFrameNode(FindLeastRecentMediaFrame());
  BITMAPINFOHEADER* kept = bitmap;
  if (convert) {
    if (mode == MEDIA_FRAME_THUMBNAIL) kept = MakeThumbnail(bitmap, kThumbnailMarkCache);
    else if (mode == MEDIA_FRAME_ENGINE) kept = bitmap ? CloneLpbi(bitmap, GetLpbiBits(bitmap), MEMTYPE_VIDEO_CACHE) : nullptr;
    else kept = nullptr;
  }
  node->mfn_Bitmap = kept;
  // Recorded for FreeTypedMemory, which is given this size when the node goes.
  node->mfn_BitmapSize = kept ? static_cast<int32_t>(GetLpbiBlockSize(kept)) : 0;
  node->mfn_Height = kept ? kept->biHeight : 0;
  node->mfn_Width = kept ? kept->biWidth : 0;
  node->mfn_Owner = project;
  node->mfn_Position = ClampToInt32(position);
  node->mfn_FrameNumber = ClampToInt32(MediaFrameNumberOf(project, position));
  node->mfn_LastUse = timeGetTime();
  node->mfn_Key = mode;
  return kept;
}

BITMAPINFOHEADER* AddMediaFrameNode(ProjektInfo* project, BITMAPINFOHEADER* bitmap, int64_t position, int32_t mode,
                                    bool convert) {
  auto* node = static_cast<MediaFrameNode*>(AllocTypedMemory(sizeof(MediaFrameNode), MEMTYPE_VIDEO_CACHE));
  if (!node) return nullptr;
  // Clears the links and the use count, which FillMediaFrameNode does not set.
  std::memset(static_cast<void*>(node), 0, sizeof *node);
  BITMAPINFOHEADER* kept = FillMediaFrameNode(node, project, bitmap, position, mode, convert);
  // Linked after filling, so neither the engine clean-up nor the size limit can hit the new node.
  AddTail(&Frames().list, &node->mfn_Node, &Frames().count);
  return kept;
}

BITMAPINFOHEADER* StoreMediaFrame(ProjektInfo* project, BITMAPINFOHEADER* bitmap, int64_t position, bool convert,
                                  int32_t mode) {
  if (!bitmap) return nullptr;
  // A compressed picture cannot be taken over as it is. With `convert` it goes on, and the
  // conversion for the mode decides.
  if (bitmap->biCompression != BI_RGB && !convert) return nullptr;
  return AddMediaFrameNode(project, bitmap, position, mode, convert);
}

// Looks for the picture closest in frame number. With a slot at frame 100 and a node at 104, a
// request for 103 finds the node at distance 1; with tolerance 0 it finds nothing. A hit stays
// owned by its slot or node, so the caller must not free it.
BITMAPINFOHEADER* FindNearestMediaFrame(ProjektInfo* project, int64_t frame, int64_t tolerance, int32_t key) {
  if (!project) return nullptr;
  const auto distance = [frame](int64_t number) {
    const int64_t d = number - frame;
    return d < 0 ? -d : d;
  };
  BITMAPINFOHEADER* best = nullptr;
  int64_t bestDistance = INT64_MAX;
  // Slots hold thumbnails only, so a search for another kind of picture goes straight to the
  // nodes.
  if (key == MEDIA_FRAME_THUMBNAIL) {
    const FrameTableSlot* table = GetFrameTable(project);
    for (int i = 0; i < kFrameTableSlots; ++i) {
      if (!table[i].fts_Bitmap) continue;
      const int64_t d = distance(table[i].fts_FrameNumber);
      if (d < bestDistance) {
        best = table[i].fts_Bitmap;
        bestDistance = d;
      }
    }
  }
  MediaFrameNode* bestNode = nullptr;
  MediaFrameList& frames = Frames();
  for (MediaFrameNode* node : NodeRange<MediaFrameNode>(&frames.list, &frames.count)) {
    // A node can be without a bitmap when its conversion failed, so it has to be skipped here.
    if (node->mfn_Key != key || node->mfn_Owner != project || !node->mfn_Bitmap) continue;
    const int64_t d = distance(node->mfn_FrameNumber);
    // A slot wins a tie with a node.
    if (d < bestDistance) {
      best = node->mfn_Bitmap;
      bestDistance = d;
      bestNode = node;
    }
  }
  if (!best || bestDistance > tolerance) return nullptr;
  // Only nodes carry a time of use, since only they are removed by age; slots keep their pictures
  // until they are replaced or freed.
  if (bestNode) {
    bestNode->mfn_LastUse = timeGetTime();
    ++bestNode->mfn_UseCount;
  }
  return best;
}

// ---------------------------------------------------------------- frame table slots

BITMAPINFOHEADER* StoreFrameTableSlot(int32_t index, ProjektInfo* project, BITMAPINFOHEADER* bitmap, int64_t position,
                                      int32_t tag, bool makeThumbnail) {
  // With `makeThumbnail` the slot gets a new block and the caller keeps its bitmap. Without it the
  // slot takes the block over and later frees it as MEMTYPE_VIDEO_CACHE.
  if (!project || !bitmap || index < 0 || index >= kFrameTableSlots) return nullptr;
  if (makeThumbnail) bitmap = MakeThumbnail(bitmap, kThumbnailMarkSlot);
  if (!bitmap) return nullptr;
  FrameTableSlot& slot = GetFrameTable(project)[index];
  // Storing the block that is already in the slot must not free it first.
  if (slot.fts_Bitmap != bitmap) FreeSlotBitmap(slot);
  slot.fts_Bitmap = bitmap;
  slot.fts_BitmapSize = static_cast<int32_t>(GetLpbiBlockSize(bitmap));
  slot.fts_Height = bitmap->biHeight;
  slot.fts_Width = bitmap->biWidth;
  slot.fts_Position = ClampToInt32(position);
  slot.fts_FrameNumber = ClampToInt32(MediaFrameNumberOf(project, position));
  slot.fts_Tag = tag;
  return bitmap;
}

BITMAPINFOHEADER* StoreFrameTableFrame(int32_t index, ProjektInfo* project, BITMAPINFOHEADER* bitmap,
                                       int64_t position, int32_t tag, bool makeThumbnail) {
  if (!bitmap) return nullptr;
  if (bitmap->biCompression != BI_RGB) return bitmap;
  BITMAPINFOHEADER* colour = ConvertTo24Bit(bitmap);
  // The shared conversion buffer never goes into a slot.
  if (!colour || (!makeThumbnail && colour != bitmap)) return nullptr;
  return StoreFrameTableSlot(index, project, colour, position, tag, makeThumbnail);
}

// Reads on the calling thread, for thumbnails only; other modes get null. An empty slot near the
// wanted position is filled in preference to adding a node.
BITMAPINFOHEADER* ReadMediaFrameNow(ProjektInfo* project, int64_t position, int64_t tolerance, int32_t mode) {
  IJXVideoStream* reader = GetProjectReader(project);
  if (mode != MEDIA_FRAME_THUMBNAIL || !reader) return nullptr;
  FrameTableSlot* table = GetFrameTable(project);
  int found = -1;
  for (int i = 0; i < kFrameTableSlots; ++i) {
    // Undoes the millisecond that BuildFrameTable added. Slots at 1001 and 2001 make the first one
    // responsible for 1000 to 1999; the last slot has no upper bound.
    const int64_t from = i == 0 ? 0 : int64_t{table[i].fts_Position} - 1;
    const bool last = i == kFrameTableSlots - 1;
    if (position >= from && (last || position < int64_t{table[i + 1].fts_Position} - 1)) {
      found = i;
      break;
    }
  }
  if (found >= 0 && !table[found].fts_Bitmap) {
    const int64_t frame = MediaFrameNumberOf(project, position);
    const int64_t d = frame - table[found].fts_FrameNumber;
    // The slot's picture is taken only if its frame is close enough to the wanted one, because the
    // read below uses the slot's position and not the caller's.
    if ((d < 0 ? -d : d) <= tolerance) {
      IJXVideoFrame* read = nullptr;
      BITMAPINFOHEADER* stored = nullptr;
      if (GetObjectVideoFrame(reader, table[found].fts_Position, &read, 0, kSource, __LINE__) == S_OK && read)
        stored = StoreFrameTableFrame(found, project, read->GetColorLpbi(), table[found].fts_Position, 0, true);
      if (read) read->Release();
      if (stored) return stored;
    }
  }
  // Reached when the slot is filled, too far off or could not be read. The picture at the exact
  // position then becomes a node.
  IJXVideoFrame* read = nullptr;
  BITMAPINFOHEADER* stored = nullptr;
  if (GetObjectVideoFrame(reader, position, &read, 0, kSource, __LINE__) == S_OK && read)
    stored = StoreMediaFrame(project, read->GetColorLpbi(), position, true, MEDIA_FRAME_THUMBNAIL);
  if (read) read->Release();
  return stored;
}

// Hands the read to the cache thread and returns its answer at once; the picture arrives later
// through the callback made here, which also passes it to the request's own callback.
HRESULT QueueMediaFrameRead(const MediaFrameRequest* request) {
  if (!request || !request->mfr_Project) return E_POINTER;
  ProjektInfo* project = request->mfr_Project;
  IJXVideoStream* reader = GetProjectReader(project);
  if (!reader) return E_INVALIDARG;
  IThreadedGetFrameCallback* callback = nullptr;
  if (request->mfr_Mode == MEDIA_FRAME_THUMBNAIL) {
    // The position must equal an empty slot's position exactly. Such a picture belongs in the
    // table, and the static callback looks it up by the same comparison.
    const FrameTableSlot* table = GetFrameTable(project);
    for (int i = 0; i < kFrameTableSlots && !callback; ++i)
      if (!table[i].fts_Bitmap && table[i].fts_Position == request->mfr_Position)
        callback = new (std::nothrow) CWrapperCallbackStaticCache(request->mfr_Callback);
  }
  // For other positions and modes, and also when the callback for the slot could not be allocated.
  if (!callback) callback = new (std::nothrow) CWrapperCallbackDynamicCache(request->mfr_Callback, request->mfr_Mode);
  if (!callback) return E_OUTOFMEMORY;
  CReaderParams* params = nullptr;
  if (request->mfr_Mode == MEDIA_FRAME_ENGINE) {
    params = new (std::nothrow) CVideoEngineReaderParams(reader, request->mfr_Position,
                                                         static_cast<DWORD>(request->mfr_ReadMode),
                                                         request->mfr_ReadFlag);
    // Without a FOURCC no target size is set, so the size fields of the request have no effect.
    if (params && request->mfr_Fourcc)
      params->SetTargetSize(SIZE{request->mfr_TargetWidth, request->mfr_TargetHeight}, request->mfr_PitchWidth,
                            request->mfr_Fourcc);
  } else {
    params = new (std::nothrow) CThumbReaderParams(reader, request->mfr_Position, 0, 0);
  }
  if (!params) {
    callback->Release();
    return E_OUTOFMEMORY;
  }
  const DWORD priority = request->mfr_Mode == MEDIA_FRAME_ENGINE ? JOB_PRIORITY_ENGINE : JOB_PRIORITY_REQUEST;
  const HRESULT hr = GetCacheThread().AddJob(params, callback, static_cast<DWORD>(request->mfr_Mode), priority,
                                             static_cast<DWORD>(request->mfr_JobValue), GetThreadedRefreshPriority(1));
  // Both references made here are given up whether or not the job was accepted.
  params->ReleaseCount();
  callback->Release();
  return hr;
}

// Looks in the cache first, then goes by the flags: nearest picture, read or plain miss. *out is
// null unless the result is S_OK, so success codes that only report a queued job come without a
// picture.
HRESULT FetchMediaFrame(BITMAPINFOHEADER** out, const MediaFrameRequest* request) {
  if (out) *out = nullptr;
  if (!request || !out) return E_POINTER;
  ProjektInfo* project = request->mfr_Project;
  IJXVideoStream* reader = GetProjectReader(project);
  if (!project || !reader) return E_INVALIDARG;
  const int64_t frame = MediaFrameNumberOf(project, request->mfr_Position);
  BITMAPINFOHEADER* found = FindNearestMediaFrame(project, frame, request->mfr_Tolerance, request->mfr_Mode);
  if (found) {
    *out = found;
    return S_OK;
  }
  // Nothing within the tolerance.
  const HRESULT miss = E_FAIL;
  BITMAPINFOHEADER* nearest = nullptr;
  // Any distance will do here: the nearest picture can be shown while the right one is on its way.
  if (request->mfr_Flags & MFR_NEAREST_ANY) {
    nearest = FindNearestMediaFrame(project, frame, INT64_MAX, request->mfr_Mode);
  } else if (!(request->mfr_Flags & MFR_READ_MISSING)) {
    // Queued for this mode: an engine read of the frame brings no thumbnail.
    const DWORD readMode = static_cast<DWORD>(request->mfr_ReadMode);
    // With neither flag nothing is started. The probe describes the job that would be queued, only
    // to ask the thread whether it already has it.
    bool queued = false;
    if (request->mfr_Mode == MEDIA_FRAME_ENGINE) {
      CVideoEngineReaderParams probe(reader, request->mfr_Position, readMode, request->mfr_ReadFlag);
      queued = GetCacheThread().IsJobQueued(&probe);
    } else {
      CThumbReaderParams probe(reader, request->mfr_Position, readMode, request->mfr_ReadFlag);
      queued = GetCacheThread().IsJobQueued(&probe);
    }
    return queued ? JX_S_JOB_ALREADY_QUEUED : miss;
  }
  // Each kind of picture has its own switch for threaded reading; modes other than these two are
  // not threaded.
  const bool threaded = request->mfr_Mode == MEDIA_FRAME_THUMBNAIL ? IsThreadedRefreshEnabled(THREADED_THUMBNAILS)
                        : request->mfr_Mode == MEDIA_FRAME_ENGINE  ? IsThreadedRefreshEnabled(THREADED_OBJECTS)
                                                                    : false;
  if (threaded && !(request->mfr_Flags & MFR_READ_NOW)) {
    const HRESULT queued = QueueMediaFrameRead(request);
    // With a nearest picture at hand the caller gets it with S_OK, and the answer of the queueing
    // is dropped. Otherwise the caller sees the queue's own result.
    if (!(request->mfr_Flags & MFR_NEAREST_ANY) || !nearest) return queued;
    *out = nearest;
    return S_OK;
  }
  // This path serves thumbnails; an engine request that gets here ends with E_FAIL.
  BITMAPINFOHEADER* read = ReadMediaFrameNow(project, request->mfr_Position, request->mfr_Tolerance, request->mfr_Mode);
  if (!read) return miss;
  *out = read;
  return S_OK;
}

// The same request with the common members as arguments. No FOURCC is passed on, so an engine read
// started this way does not get its target size from here.
HRESULT FetchMediaFrameArgs(BITMAPINFOHEADER** out, ProjektInfo* project, int64_t position, int64_t tolerance,
                            IThreadedGetFrameCallback* callback, DWORD flags, int32_t mode, int32_t) {
  MediaFrameRequest request{};
  request.mfr_Project = project;
  request.mfr_Position = position;
  request.mfr_Tolerance = tolerance;
  request.mfr_Callback = callback;
  request.mfr_Flags = flags;
  request.mfr_Mode = mode;
  return FetchMediaFrame(out, &request);
}

// True means that this call achieved something: a job was newly queued, or the picture was read
// and stored. LoadNextFrameTableSlot relies on this to decide whether to try the next slot.
bool LoadFrameTableSlot(int32_t index, ProjektInfo* project) {
  IJXVideoStream* reader = GetProjectReader(project);
  if (!reader || index < 0 || index >= kFrameTableSlots) return false;
  const int64_t position = GetFrameTable(project)[index].fts_Position;
  if (IsThreadedRefreshEnabled(THREADED_THUMBNAILS)) {
    auto* params = new (std::nothrow) CThumbReaderParams(reader, position, 0, 0);
    auto* callback = new (std::nothrow) CWrapperCallbackStaticCache(nullptr);
    // Stays a failure when an allocation fails, so the direct read below takes over.
    HRESULT hr = E_OUTOFMEMORY;
    if (params && callback)
      hr = GetCacheThread().AddJob(params, callback, MEDIA_FRAME_THUMBNAIL, JOB_PRIORITY_SLOT, 0,
                                   GetThreadedRefreshPriority(1));
    if (params) params->ReleaseCount();
    if (callback) callback->Release();
    // A job that is already waiting is no progress, so the caller moves on to another slot instead
    // of stopping at this one each time.
    if (hr == JX_S_JOB_ALREADY_QUEUED) return false;
    if (hr == JX_S_JOB_QUEUED) return true;
    // Only failures go on to the direct read; another success code does not start a second one.
    if (hr >= 0) return false;
  }
  IJXVideoFrame* read = nullptr;
  BITMAPINFOHEADER* stored = nullptr;
  if (ReaderGetVideoFrame(reader, position, &read, 0, kSource, __LINE__) == S_OK && read)
    stored = StoreFrameTableFrame(index, project, read->GetColorLpbi(), position, 0, true);
  if (read) read->Release();
  return stored != nullptr;
}

bool IsMediaProjectShownInView(ProjektInfo* project) {
  if (!SampleBase || !project) return false;
  for (ProjektInfo* movie : NodeRange<ProjektInfo>(&SampleBase->sb_PLProjektList, &SampleBase->sb_PLProjektCount)) {
    // Disc maker movies and movies not open in a view do not count, even if they use the media.
    if ((movie->pi_StateFlags & PS_DISC_MAKER) || !IsProjektOpenInView(movie)) continue;
    for (SampleInfo* track : TracksOf(movie))
      for (PlayListEntry* object : ObjectsOf(track))
        if (object->ple_SourceProjekt == project) return true;
  }
  return false;
}

// Does at most one slot per call, so filling the tables takes repeated calls. False means that
// nothing could be started now: all slots are filled, already queued or unreadable, or the
// recorder window is active.
bool LoadNextFrameTableSlot() {
  if (!SampleBase || mediaframes::IsRecorderWindowActive()) return false;
  for (ProjektInfo* media : NodeRange<ProjektInfo>(&SampleBase->sb_ProjektList, &SampleBase->sb_ProjektCount)) {
    const SampleInfo* track = FirstTrack(media);
    // Media without a video track, without a reader or without a user is passed over before the
    // more costly walk over all movies.
    if (!track || !(track->si_Kind & SF_VIDEO) || !GetProjectReader(media) || track->si_Users < 1) continue;
    if (!IsMediaProjectShownInView(media)) continue;
    FrameTableSlot* table = GetFrameTable(media);
    for (int i = 0; i < kFrameTableSlots; ++i) {
      // A filled slot is left alone; emptying a slot is therefore what makes it load again.
      if (table[i].fts_Bitmap) continue;
      if (LoadFrameTableSlot(i, media)) return true;
    }
  }
  return false;
}

// ---------------------------------------------------------------- frame reader callbacks

namespace {

// A queued job knows only its reader. Null means that no project in the list has that reader now,
// for example because it was removed while the job waited.
ProjektInfo* FindMediaProjectOfReader(IJXVideoStream* reader) {
  if (!SampleBase || !reader) return nullptr;
  for (ProjektInfo* media : NodeRange<ProjektInfo>(&SampleBase->sb_ProjektList, &SampleBase->sb_ProjektCount))
    if (media->pi_MediaReader == reader) return media;
  return nullptr;
}

}  // namespace

HRESULT CWrapperCallbackStaticCache::OnFrame(BITMAPINFOHEADER* bitmap, IJXVideoStream* reader, LONGLONG position) {
  if (!bitmap || !reader) return E_POINTER;
  ProjektInfo* project = FindMediaProjectOfReader(reader);
  // The inner callback is not called in this case, since there is no project to store for.
  if (!project) return E_INVALIDARG;
  FrameTableSlot* table = GetFrameTable(project);
  BITMAPINFOHEADER* stored = nullptr;
  // Filled slots are skipped and the search ends with the first picture stored. When two slots
  // share a position, one delivery fills one of them. After a rebuild with other positions no slot
  // may match, and the result is E_FAIL.
  for (int i = 0; i < kFrameTableSlots && !stored; ++i)
    if (!table[i].fts_Bitmap && table[i].fts_Position == position)
      stored = StoreFrameTableFrame(i, project, bitmap, position, 0, false);
  // Called whether or not the picture was stored, and after storing. Its result does not change
  // the answer.
  if (m_pInner) m_pInner->OnFrame(bitmap, reader, position);
  return stored ? S_OK : E_FAIL;
}

HRESULT CWrapperCallbackDynamicCache::OnFrame(BITMAPINFOHEADER* bitmap, IJXVideoStream* reader, LONGLONG position) {
  if (!bitmap || !reader) return E_POINTER;
  ProjektInfo* project = FindMediaProjectOfReader(reader);
  if (!project) return E_INVALIDARG;
  // Stored without conversion, so the node takes over the block as it was delivered, under the
  // mode the job was queued with.
  BITMAPINFOHEADER* stored = StoreMediaFrame(project, bitmap, position, false, m_nMode);
  if (m_pInner) m_pInner->OnFrame(bitmap, reader, position);
  return stored ? S_OK : E_FAIL;
}

void InstallMediaFrameServices() {
  // A project's frames and drawing handles go with it.
  RegisterAttachmentKind(AttachmentKind<ProjektInfo>{"media frames", nullptr, nullptr, FreeMediaProjektVideo});
  // Fills the service members of the render core and the frame caches, which the reads here depend
  // on.
  InstallMediaFrameProviders();
}
