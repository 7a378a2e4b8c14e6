// Picture objects: the object every picture or title media project owns. It
// knows its file, its pixel size and whether it has alpha, and keeps a cache
// of variants: the picture as loaded, its embedded preview, and the results
// of the frame calculation's stages, so that a photo shown for many frames is
// not decoded and scaled again each time. A process-wide budget evicts the
// pictures stored longest ago.
//
// Threads: the variant lists change only under the process-wide list lock
// (CListAccess); variants and frames are reference counted, so the UI thread
// and the render worker may look up, store and remove variants of the same
// object.
#pragma once

#include "records/MinNode.h"
#include "platform/win/WinTypes.h"

#include <atomic>
#include <cstdint>

struct IJXVideoFrame;
struct ProjektInfo;
class CVideoListEntry;
struct PlayListEntry;

// Stage bits of a variant kind and of a frame request.
constexpr DWORD PICTURE_STAGE_FULL_SOURCE = 0x001;
constexpr DWORD PICTURE_STAGE_EXIF_SOURCE = 0x002;
constexpr DWORD PICTURE_STAGE_FOR_ENGINE = 0x004;
constexpr DWORD PICTURE_STAGE_FOR_VIEWS = 0x008;
constexpr DWORD PICTURE_STAGE_STATIC_EFFECTS = 0x010;
constexpr DWORD PICTURE_STAGE_PRESCALED = 0x020;
constexpr DWORD PICTURE_STAGE_PLACED = 0x040;
constexpr DWORD PICTURE_STAGE_SIZED = 0x080;
constexpr DWORD PICTURE_STAGE_OBJECT_EFFECTS = 0x100;
constexpr DWORD PICTURE_STAGE_FINAL_SIZED = 0x200;

// Object flags.
constexpr DWORD BMP_HAS_ALPHA = 0x1;
constexpr DWORD BMP_NO_PREVIEW = 0x2;
constexpr DWORD BMP_CACHE_FROZEN = 0x4;
constexpr DWORD BMP_CACHE_LOCKED = 0x8;
constexpr DWORD BMP_TITLE = 0x10;
// Either bit freezes the variant list.
constexpr DWORD BMP_FROZEN_MASK = BMP_CACHE_FROZEN | BMP_CACHE_LOCKED;

// What a flush of a frozen list answers.
constexpr int BMP_FLUSH_FROZEN = 12;
// The budget at start: 40 MiB of pictures (memory type 17).
constexpr DWORD PICTURE_CACHE_BUDGET_DEFAULT = 41943040;
// The quality level of a new object.
constexpr LONG PICTURE_QUALITY_DEFAULT = 5;

struct BMPVariant {
  MinNode bv_Node;
  IJXVideoFrame* bv_Frame;  // one reference
  double bv_Aspect;         // width / height, or the object's display aspect
  DWORD bv_Kind;            // PICTURE_STAGE_ bits
  LONG bv_Width, bv_Height; // render size it was made for, 0 × 0 when unbound
  double bv_RenderAspect;   // -1.0 when unbound
  LONG bv_Position;         // -1 when unbound
  DWORD bv_EffectMode;
  DWORD bv_StoredAt;        // timeGetTime at creation; not renewed on use
  std::atomic<LONG> bv_RefCount;
};

class CBMP {
 public:
  CBMP();
  ~CBMP();
  CBMP(const CBMP&) = delete;
  CBMP& operator=(const CBMP&) = delete;

  bool IsFrozen() const { return (m_nFlags & BMP_FROZEN_MASK) != 0; }

  bool InsertVariant(IJXVideoFrame* frame, double aspect, DWORD kind, SIZE size, double renderAspect, LONG position,
                     DWORD effectMode);
  bool AddVariant(IJXVideoFrame* frame, double aspect, DWORD kind, SIZE size, double renderAspect, LONG position,
                  DWORD effectMode);
  // mode 0: kind equal; mode 1: kind sharing a bit. The frame with a
  // reference added, or null.
  IJXVideoFrame* FindVariantFrame(DWORD kind, int mode);
  IJXVideoFrame* FindPrimaryVariantFrame();
  DWORD GetLargestVariantTime();
  bool IsEvictable();
  void RemoveVariant(BMPVariant* variant);
  void RemoveVariantsWithFrame(IJXVideoFrame* frame);
  int FlushVariants(DWORD mask);
  void FlushPrimaryVariants();
  bool FlushLevel(LONG level);
  LONG SetQualityLevel(LONG level);
  bool IsFrameCached(IJXVideoFrame* frame);
  int32_t GetVariantCount() const { return m_nVariantCount; }
  // The variants' kinds in list order (for diagnostics and tests).
  int GetVariantKinds(DWORD* kinds, int capacity);

  SIZE GetResolution(bool readIfUnknown);
  // type 1: the picture's size; type 17: what shows of it after the entry's
  // crop and quarter turn; others: the primary variant's frame size.
  SIZE GetSizeByType(int type, PlayListEntry* object);
  // The full-resolution source frame with the caller's reference; stored as
  // kind 1 when asked or when no primary variant exists. A title renders its
  // source for the entry's render size and aspect ratio.
  IJXVideoFrame* LoadSourceVariant(bool store, CVideoListEntry* entry = nullptr);
  // The embedded preview, stored as kind 2; null (and BMP_NO_PREVIEW set)
  // when the file has none.
  IJXVideoFrame* LoadPreviewVariant();
  // Titles: drops the sources made for other render sizes and renders one
  // for the entry's. False when a fitting source was already there (or for
  // a title without an entry).
  bool PrepareTitleVariant(CVideoListEntry* entry);

  // The frame calculation: the frame of the requested stages (PICTURE_STAGE_
  // bits) into *slot, from the furthest cached variant that serves; without
  // compute only a cached result is delivered. S_OK or CVideoFrame::Copy's
  // result; E_POINTER, E_INVALIDARG, E_FAIL. The stages of one arrangement
  // object (static effects, placement, object effects) need its list entry.
  HRESULT CalculateVideoFrame(IJXVideoFrame** slot, DWORD request, bool compute, CVideoListEntry* entry,
                              DWORD effectMode, SIZE requested);
  bool VariantMatchesEntry(const BMPVariant* variant, const CVideoListEntry* entry);
  bool VariantMatchesRequest(const BMPVariant* variant, DWORD kind, CVideoListEntry* entry, SIZE requested);
  bool NeedsAlpha(IJXVideoFrame** slot, DWORD kind, const CVideoListEntry* entry);
  // Resamples the source into the slot's frame when it has the size, else
  // into a new frame stored in the slot; S_FALSE (slot unchanged) when the
  // resampling fails, S_OK with nothing done for a size that is not positive.
  HRESULT ScaleFrameToSize(IJXVideoFrame** slot, IJXVideoFrame* source, SIZE size, bool withAlpha);
  // Pre-scaling and placement into the entry's render frame; the placed
  // frame replaces *work, produced gains the stages done.
  HRESULT PlaceVariant(IJXVideoFrame** work, DWORD* produced, CVideoListEntry* entry, DWORD request, LONG depth,
                       IJXVideoFrame** slot);

  MinList m_Variants;
  int32_t m_nVariantCount = 0;
  char* m_pszFileName = nullptr;
  LONG m_nWidth = 0;
  LONG m_nHeight = 0;
  DWORD m_nFlags = 0;
  LONG m_nQualityLevel = PICTURE_QUALITY_DEFAULT;

 private:
  void DropFrameOf(DWORD kind, int mode);
  bool HasVariantWith(DWORD bits);
  void UnlinkAndRelease(BMPVariant* variant);
};

// Drops a reference a walker took on a variant; the last one frees it and
// releases its frame.
void ReleaseVariantReference(BMPVariant* variant);

// Creation, copy and deletion.
CBMP* CreatePictureObject(const char* fileName, DWORD* loadFlags);
CBMP* DuplicatePictureObject(CBMP* source);
void DeletePictureObject(ProjektInfo* project);
void DestroyPictureObject(CBMP* object);

// The budget, compared with the bytes counted under memory type 17.
DWORD GetPictureCacheBudget();
DWORD SetPictureCacheBudget(DWORD budget);
void EnforcePictureCacheBudget(CBMP* spare);

// Accessors through media projects.
CBMP* GetProjectPictureObject(ProjektInfo* project);
bool PictureProjectHasAlpha(ProjektInfo* project);
// The full-resolution frame of a picture media project, with a reference;
// null for other projects or when the picture cannot be loaded.
IJXVideoFrame* GetPictureProjectVideoFrame(ProjektInfo* project);
void FlushAllPictureCaches();
