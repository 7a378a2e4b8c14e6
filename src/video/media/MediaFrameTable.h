// Frames of media projects kept so that they need not be read again: the
// frame table of 20 thumbnails at fixed positions of each video media
// project, and the media frame cache of frames read on demand.
#pragma once

#include <cstdint>

#include "platform/gdi/Gdi.h"
#include "records/MinNode.h"

struct IThreadedGetFrameCallback;
struct ProjektInfo;

constexpr int32_t kFrameTableSlots = 20;

// One thumbnail of a media project's frame table.
struct FrameTableSlot {
  int32_t fts_BitmapSize;        // image size + 40
  BITMAPINFOHEADER* fts_Bitmap;  // 24-bit packed DIB, memory type 19; null while empty
  int32_t fts_Height;
  int32_t fts_Width;
  int32_t fts_FrameNumber;       // -1 when the reader gives no frame rate
  int32_t fts_Position;          // media milliseconds, as given to the reader
  int32_t fts_Tag;
};

// One frame of the media frame cache.
struct MediaFrameNode {
  MinNode mfn_Node;
  int32_t mfn_Key;               // MEDIA_FRAME_THUMBNAIL or MEDIA_FRAME_ENGINE
  ProjektInfo* mfn_Owner;
  int32_t mfn_BitmapSize;
  BITMAPINFOHEADER* mfn_Bitmap;  // memory type 19
  int32_t mfn_Height;
  int32_t mfn_Width;
  int32_t mfn_FrameNumber;
  int32_t mfn_Position;          // media milliseconds
  DWORD mfn_LastUse;             // timeGetTime
  int32_t mfn_UseCount;
};

// Request modes and keys: thumbnails (scaled to the thumbnail size) and
// engine frames (full copies; one kept at a time).
constexpr int32_t MEDIA_FRAME_THUMBNAIL = 0;
constexpr int32_t MEDIA_FRAME_ENGINE = 1;
// Request flags.
constexpr DWORD MFR_READ_NOW = 0x1;        // never queue
constexpr DWORD MFR_READ_MISSING = 0x2;    // read (or queue) when nothing suitable is stored
constexpr DWORD MFR_NEAREST_ANY = 0x4;     // answer the nearest stored frame while the exact one is queued
// The media frame cache's size: the node used longest ago goes beyond it.
constexpr int32_t kMediaFrameCacheLimit = 1000;
// Thumbnail marks (COLORREF): red for frame table slots read at once.
constexpr COLORREF kThumbnailMarkSlot = 0x0000FF;
constexpr COLORREF kThumbnailMarkCache = 0x00FF00;

// A frame request.
struct MediaFrameRequest {
  ProjektInfo* mfr_Project;
  int64_t mfr_Position;                     // media milliseconds
  int32_t mfr_ReadMode;
  BYTE mfr_ReadFlag;
  int64_t mfr_Tolerance;                    // frames
  IThreadedGetFrameCallback* mfr_Callback;  // may be null
  DWORD mfr_Flags;                          // MFR_*
  int32_t mfr_Mode;                         // MEDIA_FRAME_*
  int32_t mfr_JobValue;
  int32_t mfr_TargetWidth;
  int32_t mfr_TargetHeight;
  int32_t mfr_PitchWidth;
  DWORD mfr_Fourcc;                         // the target is applied when not 0
};

// The project's 20 slots (made empty on first use); null for no project.
FrameTableSlot* GetFrameTable(ProjektInfo* project);
// The frame number of a media time by the reader's frame rate; -1 without
// reader information.
int64_t MediaFrameNumberOf(ProjektInfo* project, int64_t positionMs);
// Sets the slots' positions and frame numbers from the reader's duration;
// false without a reader or duration.
bool BuildFrameTable(ProjektInfo* project);
// Frees the slots' bitmaps and the media frames of the project and forgets
// its table. Called when the project is deleted.
void FreeMediaProjectFrames(ProjektInfo* project);
void FreeFrameTableSlot0(ProjektInfo* project);

// Requests. *out gets a bitmap owned by the store, or null. S_OK found or
// read; JX_S_JOB_ALREADY_QUEUED, JX_S_JOB_QUEUED; E_POINTER, E_INVALIDARG;
// else the failed lookup's or read's result.
HRESULT FetchMediaFrame(BITMAPINFOHEADER** out, const MediaFrameRequest* request);
HRESULT FetchMediaFrameArgs(BITMAPINFOHEADER** out, ProjektInfo* project, int64_t position, int64_t tolerance,
                            IThreadedGetFrameCallback* callback, DWORD flags, int32_t mode, int32_t unused);
// The stored frame nearest to the frame number within the tolerance (the
// frame table first for key 0; a slot wins a tie), or null.
BITMAPINFOHEADER* FindNearestMediaFrame(ProjektInfo* project, int64_t frame, int64_t tolerance, int32_t key);
// Reads the frame now into its empty frame table slot or the media frame
// cache (mode 0 only).
BITMAPINFOHEADER* ReadMediaFrameNow(ProjektInfo* project, int64_t position, int64_t tolerance, int32_t mode);
HRESULT QueueMediaFrameRead(const MediaFrameRequest* request);

// The media frame cache.
BITMAPINFOHEADER* StoreMediaFrame(ProjektInfo* project, BITMAPINFOHEADER* bitmap, int64_t position, bool convert,
                                  int32_t mode);
BITMAPINFOHEADER* AddMediaFrameNode(ProjektInfo* project, BITMAPINFOHEADER* bitmap, int64_t position, int32_t mode,
                                    bool convert);
BITMAPINFOHEADER* FillMediaFrameNode(MediaFrameNode* node, ProjektInfo* project, BITMAPINFOHEADER* bitmap,
                                     int64_t position, int32_t mode, bool convert);
// Every node of the key, of the project or (null) of all projects.
void RemoveMediaFrames(ProjektInfo* project, int32_t key);
void RemoveMediaFrameNode(MediaFrameNode* node);
void FreeMediaFrameNode(MediaFrameNode* node);
MediaFrameNode* FindLeastRecentMediaFrame();
int32_t CountMediaFrames();

// Frame table slots.
BITMAPINFOHEADER* StoreFrameTableSlot(int32_t index, ProjektInfo* project, BITMAPINFOHEADER* bitmap, int64_t position,
                                      int32_t tag, bool makeThumbnail);
BITMAPINFOHEADER* StoreFrameTableFrame(int32_t index, ProjektInfo* project, BITMAPINFOHEADER* bitmap,
                                       int64_t position, int32_t tag, bool makeThumbnail);
bool LoadFrameTableSlot(int32_t index, ProjektInfo* project);
// The idle task: loads one empty slot of the first media project that needs
// it; true when a slot was loaded or queued.
bool LoadNextFrameTableSlot();
bool IsMediaProjectShownInView(ProjektInfo* project);

// A 24-bit bitmap: the given one, or a conversion into one buffer that the
// next conversion overwrites.
BITMAPINFOHEADER* ConvertTo24Bit(BITMAPINFOHEADER* bitmap);
// A new thumbnail (memory type 19) of "VideoCache" "Height" (default 72)
// rows and "Width" columns (automatic: by the source's aspect).
BITMAPINFOHEADER* MakeThumbnail(BITMAPINFOHEADER* source, COLORREF markColour);
// The thumbnail's size for a source size.
SIZE GetThumbnailSize(LONG sourceWidth, LONG sourceHeight);

// Start-up: the media projects' frames and drawing handles are freed with
// their projects.
void InstallMediaFrameServices();
