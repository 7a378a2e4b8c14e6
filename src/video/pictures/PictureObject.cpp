/*
 * Caches the decoded and processed frames of one picture as reference-counted variants in a list
 * ordered by frame size, largest first. Loading puts a source variant in. Processed results come
 * in through AddVariant, which drops what they supersede before InsertVariant links them. Lookups
 * hand out frames with a reference the caller must release, so a frame survives its removal from
 * the cache. List walks run under CListAccess; removals work on a referenced snapshot, and a
 * frozen object refuses insertions and flushes. Across all projects, EnforcePictureCacheBudget
 * evicts source frames nobody else uses while graphics memory exceeds the budget.
 */
#include "video/pictures/PictureObject.h"

#include "core/log/Logger.h"
#include "core/memory/MinList.h"
#include "core/memory/ProgramBase.h"
#include "core/memory/TypedMemory.h"
#include "platform/win/Time.h"
#include "records/Projekt.h"
#include "video/bitmaps/LpbiLayout.h"
#include "video/bitmaps/VideoFrame.h"
#include "video/pictures/PictureLoaders.h"
#include "records/PlayListEntry.h"
#include "video/engine/EngineServices.h"
#include "video/engine/VideoListEntry.h"
#include "video/geometry/AspectRatio.h"

#include <atomic>
#include <cstring>
#include <new>
#include <vector>

namespace {

std::atomic<DWORD> g_pictureCacheBudget{PICTURE_CACHE_BUDGET_DEFAULT};

// The cast holds only while the list node sits at the very start of BMPVariant.
BMPVariant* VariantOf(MinNode* node) { return reinterpret_cast<BMPVariant*>(node); }

// The variants of a list, each with a reference taken under the list lock,
// so that they stay valid while the caller looks at them after the lock.
std::vector<BMPVariant*> SnapshotVariants(const MinList* list) {
  std::vector<BMPVariant*> out;
  CListAccess access;
  for (MinNode* node = GetHead(list); node; node = GetSucc(node)) {
    BMPVariant* v = VariantOf(node);
    v->bv_RefCount.fetch_add(1);
    out.push_back(v);
  }
  return out;
}

void ReleaseVariant(BMPVariant* variant) { ReleaseVariantReference(variant); }

void ReleaseAll(std::vector<BMPVariant*>& variants) {
  for (BMPVariant* v : variants) ReleaseVariant(v);
  variants.clear();
}

// 0x1 and 0x11 must match exactly, while a single engine stage bit is enough. A kind that merely
// contains 0x1 among other bits is therefore not primary by that alone.
bool IsPrimaryKind(DWORD kind) { return kind == 0x1 || kind == 0x11 || (kind & PICTURE_STAGE_FOR_ENGINE) != 0; }

// AddRef reports the count including the temporary reference, hence the minus one. The result is a
// momentary value, since other threads may take or drop references right after.
LONG RefCountOf(IJXVideoFrame* frame) {
  const LONG count = static_cast<LONG>(frame->AddRef());
  frame->Release();
  return count - 1;
}

// Mask of the variants a flush of the level removes; 0 removes all.
DWORD LevelMask(LONG level) {
  // Levels without a case, such as 1 or 6, yield 0, which FlushVariants takes as "remove
  // everything".
  switch (level) {
    case 2: return PICTURE_STAGE_STATIC_EFFECTS;
    case 3:
    case 4: return PICTURE_STAGE_PLACED;
    case 5: return PICTURE_STAGE_OBJECT_EFFECTS;
    default: return 0;
  }
}

}  // namespace

void ReleaseVariantReference(BMPVariant* variant) {
  if (!variant) return;
  // fetch_sub returns the value before the subtraction, so 1 means this was the last reference.
  // The variant's own frame reference goes with it; the frame lives on if others hold it.
  if (variant->bv_RefCount.fetch_sub(1) == 1) {
    if (variant->bv_Frame) variant->bv_Frame->Release();
    delete variant;
  }
}

CBMP::CBMP() { NewList(&m_Variants, &m_nVariantCount); }

CBMP::~CBMP() {
  // Unlinks directly instead of through FlushVariants, so the frozen state does not keep variants
  // alive here. The snapshot's references keep each node valid until ReleaseAll.
  std::vector<BMPVariant*> variants = SnapshotVariants(&m_Variants);
  for (BMPVariant* v : variants) UnlinkAndRelease(v);
  ReleaseAll(variants);
  delete[] m_pszFileName;
}

void CBMP::UnlinkAndRelease(BMPVariant* variant) {
  {
    CListAccess access;
    // A null successor marks a node that is out of the list. Two threads may hold the same variant
    // in their snapshots; whoever comes second stops here, so the list's reference is dropped just
    // once.
    if (!variant->bv_Node.mln_Succ) return;  // already unlinked
    RemoveNodeUnlocked(&variant->bv_Node, &m_nVariantCount);
    variant->bv_Node.mln_Succ = nullptr;
    variant->bv_Node.mln_Pred = nullptr;
  }
  ReleaseVariant(variant);  // the list's reference
}

// Takes its own frame reference on success, so the caller still has to release the one it holds.
// Returns false for a null frame, a frozen object or failed allocation, leaving the list
// unchanged.
bool CBMP::InsertVariant(IJXVideoFrame* frame, double aspect, DWORD kind, SIZE size, double renderAspect,
                         LONG position, DWORD effectMode) {
  if (!frame || IsFrozen()) return false;
  auto* variant = new (std::nothrow) BMPVariant{};
  if (!variant) return false;
  frame->AddRef();
  variant->bv_Frame = frame;
  // -1.0 asks for the frame's own ratio: 1920 x 1080 gives about 1.78. A frame without a positive
  // size gets 0.0, which avoids a division by zero.
  if (aspect == -1.0) {
    SIZE s{};
    frame->GetSize(&s);
    aspect = s.cx > 0 && s.cy > 0 ? static_cast<double>(s.cx) / s.cy : 0.0;
  }
  variant->bv_Aspect = aspect;
  variant->bv_Kind = kind;
  variant->bv_Width = size.cx;
  variant->bv_Height = size.cy;
  variant->bv_RenderAspect = renderAspect;
  variant->bv_Position = position;
  variant->bv_EffectMode = effectMode;
  variant->bv_StoredAt = timeGetTime();
  // This first reference belongs to the list and is given back by UnlinkAndRelease.
  variant->bv_RefCount.store(1);
  // Sorted by size, largest first: before the first smaller frame.
  const DWORD total = frame->GetTotalSize();
  CListAccess access;
  MinNode* after = nullptr;  // null: prepend
  MinNode* node = GetHead(&m_Variants);
  for (; node; node = GetSucc(node)) {
    // Equal sizes keep their order of arrival. With totals 900, 500, 100 a new 500 passes the
    // first two and stops at 100, so it lands behind the older 500. A new 1000 stops at once and
    // is prepended.
    if (VariantOf(node)->bv_Frame->GetTotalSize() < total) break;
    after = node;
  }
  InsertNode(&m_Variants, &variant->bv_Node, after, &m_nVariantCount);
  return true;
}

// Mode 0 wants the exact kind, other modes accept one shared bit: asking for 0x1 finds a 0x11
// variant in mode 1 but not in mode 0. The list order makes the result the largest match.
IJXVideoFrame* CBMP::FindVariantFrame(DWORD kind, int mode) {
  CListAccess access;
  for (MinNode* node = GetHead(&m_Variants); node; node = GetSucc(node)) {
    BMPVariant* v = VariantOf(node);
    const bool matches = mode == 0 ? v->bv_Kind == kind : (v->bv_Kind & kind) != 0;
    if (matches && v->bv_Frame) {
      // The reference must be taken before the lock is left, or another thread could remove the
      // variant and free the frame first.
      v->bv_Frame->AddRef();
      return v->bv_Frame;
    }
  }
  return nullptr;
}

IJXVideoFrame* CBMP::FindPrimaryVariantFrame() {
  CListAccess access;
  for (MinNode* node = GetHead(&m_Variants); node; node = GetSucc(node)) {
    BMPVariant* v = VariantOf(node);
    if (IsPrimaryKind(v->bv_Kind) && v->bv_Frame) {
      v->bv_Frame->AddRef();
      return v->bv_Frame;
    }
  }
  return nullptr;
}

// Thanks to the list order, the first variant with a frame is the largest. An empty list gives 0.
DWORD CBMP::GetLargestVariantTime() {
  CListAccess access;
  for (MinNode* node = GetHead(&m_Variants); node; node = GetSucc(node))
    if (VariantOf(node)->bv_Frame) return VariantOf(node)->bv_StoredAt;
  return 0;
}

bool CBMP::IsEvictable() {
  if (IsFrozen()) return false;
  IJXVideoFrame* frame = FindPrimaryVariantFrame();
  if (!frame) return false;
  // The cache's reference and the one just taken: nobody else holds it.
  const bool alone = RefCountOf(frame) == 2;
  frame->Release();
  return alone;
}

void CBMP::RemoveVariant(BMPVariant* variant) {
  if (!variant || IsFrozen()) return;
  UnlinkAndRelease(variant);
}

// Compares frame pointers, so it removes all variants sharing the frame, whatever their kinds.
void CBMP::RemoveVariantsWithFrame(IJXVideoFrame* frame) {
  if (!frame || IsFrozen()) return;
  std::vector<BMPVariant*> variants = SnapshotVariants(&m_Variants);
  for (BMPVariant* v : variants)
    if (v->bv_Frame == frame) UnlinkAndRelease(v);
  ReleaseAll(variants);
}

// Mask 0 removes all variants; otherwise one common bit is enough. Frames still referenced
// elsewhere stay alive, they just leave the cache.
int CBMP::FlushVariants(DWORD mask) {
  if (IsFrozen()) return BMP_FLUSH_FROZEN;
  std::vector<BMPVariant*> variants = SnapshotVariants(&m_Variants);
  for (BMPVariant* v : variants)
    if (mask == 0 || (v->bv_Kind & mask) != 0) UnlinkAndRelease(v);
  ReleaseAll(variants);
  return 0;
}

void CBMP::FlushPrimaryVariants() {
  if (IsFrozen()) return;
  std::vector<BMPVariant*> variants = SnapshotVariants(&m_Variants);
  for (BMPVariant* v : variants)
    if (IsPrimaryKind(v->bv_Kind)) UnlinkAndRelease(v);
  ReleaseAll(variants);
}

bool CBMP::FlushLevel(LONG level) {
  FlushVariants(LevelMask(level));
  return true;
}

LONG CBMP::SetQualityLevel(LONG level) {
  const LONG previous = m_nQualityLevel;
  // Lowering the level drops the stage just above the new one: from 4 to 1 flushes level 2, the
  // static effects. Going down to 0 flushes level 1, which has no mask of its own and so empties
  // the cache. Raising it flushes nothing.
  if (level < previous) FlushLevel(level + 1);
  m_nQualityLevel = level;
  return previous;
}

bool CBMP::IsFrameCached(IJXVideoFrame* frame) {
  if (!frame) return false;
  CListAccess access;
  for (MinNode* node = GetHead(&m_Variants); node; node = GetSucc(node))
    if (VariantOf(node)->bv_Frame == frame) return true;
  return false;
}

// Returns the full number of variants even when the array is smaller: five variants with capacity
// 2 write two kinds and return 5. A null array just counts.
int CBMP::GetVariantKinds(DWORD* kinds, int capacity) {
  CListAccess access;
  int n = 0;
  for (MinNode* node = GetHead(&m_Variants); node; node = GetSucc(node), ++n)
    if (kinds && n < capacity) kinds[n] = VariantOf(node)->bv_Kind;
  return n;
}

// Handles the first, largest match alone, but takes along other variants that share its frame. The
// reference from the lookup keeps the frame valid during the removal.
void CBMP::DropFrameOf(DWORD kind, int mode) {
  IJXVideoFrame* frame = FindVariantFrame(kind, mode);
  if (!frame) return;
  RemoveVariantsWithFrame(frame);
  frame->Release();
}

bool CBMP::HasVariantWith(DWORD bits) {
  IJXVideoFrame* frame = FindVariantFrame(bits, 1);
  if (frame) frame->Release();
  return frame != nullptr;
}

bool CBMP::AddVariant(IJXVideoFrame* frame, double aspect, DWORD kind, SIZE size, double renderAspect, LONG position,
                      DWORD effectMode) {
  if (!frame) return false;
  // A processed variant of a target class replaces the previous one of that
  // class, a source with static effects replaces the plain source, and the
  // full sources go once both target classes hold processed results.
  DropFrameOf(kind, 0);
  if (kind & PICTURE_STAGE_FOR_ENGINE)
    DropFrameOf(PICTURE_STAGE_FOR_ENGINE, 1);
  else if (kind & PICTURE_STAGE_FOR_VIEWS)
    DropFrameOf(PICTURE_STAGE_FOR_VIEWS, 1);
  if (kind == 0x11)
    DropFrameOf(0x1, 0);
  else if (kind == 0x12)
    DropFrameOf(0x2, 0);
  if (kind & PICTURE_STAGE_FOR_ENGINE) {
    // A title gives up its full sources as soon as an engine result arrives; a file picture keeps
    // them until a result for the views exists too, which would otherwise still need the source.
    if ((m_nFlags & BMP_TITLE) || HasVariantWith(PICTURE_STAGE_FOR_VIEWS)) {
      DropFrameOf(0x1, 0);
      DropFrameOf(0x11, 0);
    }
  } else if ((kind & PICTURE_STAGE_FOR_VIEWS) || kind == 0x111 || kind == 0x112) {
    // The embedded preview is superseded at this point, whether or not an engine result exists.
    DropFrameOf(PICTURE_STAGE_EXIF_SOURCE, 1);
    if (HasVariantWith(PICTURE_STAGE_FOR_ENGINE)) {
      DropFrameOf(0x1, 0);
      DropFrameOf(0x11, 0);
    }
  }
  return InsertVariant(frame, aspect, kind, size, renderAspect, position, effectMode);
}

SIZE CBMP::GetResolution(bool readIfUnknown) {
  if ((m_nWidth <= 0 || m_nHeight <= 0) && readIfUnknown) {
    BITMAPINFOHEADER* header = nullptr;
    DWORD flags = PICTURE_LOAD_HEADER_ONLY | PICTURE_LOAD_QUIET;
    if (m_pszFileName && LoadPictureFileToLpbi(&header, nullptr, m_pszFileName, &flags) && header) {
      m_nWidth = header->biWidth;
      // A negative biHeight marks a top-down DIB, so -1080 is stored as 1080.
      m_nHeight = header->biHeight < 0 ? -header->biHeight : header->biHeight;
      // The loader clears this bit when it delivered a whole picture instead. The bit thus tells
      // how large the block is, and the release must use the matching size.
      if (flags & PICTURE_LOAD_HEADER_ONLY)
        FreeTypedMemory(header, LPBI_HEADER_SIZE, MEMTYPE_GRAPHICS);
      else
        FreePictureLpbi(header);
    } else if (IJXVideoFrame* frame = LoadSourceVariant(false)) {
      // The frame itself is not needed: LoadSourceVariant has set the width and height as a side
      // effect. A title gets nothing here, because no entry is passed.
      frame->Release();
    }
    if (m_nWidth <= 0 || m_nHeight <= 0)
      TraceLog("%s(%ld) WARNING:  bitmap source resolution requested but could not be read\n", "bm_project",
               static_cast<long>(__LINE__));
  }
  return SIZE{m_nWidth, m_nHeight};
}

// The returned frame carries a reference for the caller, even if the cache refused to store it.
// With `store` false it is cached only when no primary variant exists yet.
IJXVideoFrame* CBMP::LoadSourceVariant(bool store, CVideoListEntry* entry) {
  IJXVideoFrame* frame = nullptr;
  if (m_nFlags & BMP_TITLE) {
    // A title has no file: its renderer draws it for the render it is shown in.
    if (!entry || !entry->m_pPLE) return nullptr;
    const auto& titles = GetVideoTitleServices();
    if (titles.titleFrame) frame = titles.titleFrame(entry->m_pPLE, entry->m_nPosition, {entry->m_nWidth, entry->m_nHeight});
  } else {
    if (!m_pszFileName) return nullptr;
    frame = LoadPictureFileToVideoFrame(m_pszFileName, nullptr);
    // Passing this object spares it from being the victim of its own load.
    EnforcePictureCacheBudget(this);
  }
  if (!frame) return nullptr;
  if (frame->GetAlphaLpbi()) m_nFlags |= BMP_HAS_ALPHA;
  SIZE size{};
  frame->GetSize(&size);
  m_nWidth = size.cx;
  m_nHeight = size.cy;
  if (!store) {
    if (IJXVideoFrame* primary = FindPrimaryVariantFrame()) {
      primary->Release();
      return frame;
    }
  }
  // A title's variant records the render size and aspect it was drawn for, because another render
  // needs another drawing. A file's source does not depend on the render and stores 0 x 0 and
  // -1.0.
  if ((m_nFlags & BMP_TITLE) && entry)
    InsertVariant(frame, -1.0, PICTURE_STAGE_FULL_SOURCE, SIZE{entry->m_nWidth, entry->m_nHeight},
                  entry->m_dAspectRatio, -1, 0);
  else
    InsertVariant(frame, -1.0, PICTURE_STAGE_FULL_SOURCE, SIZE{0, 0}, -1.0, -1, 0);
  return frame;
}

// True means that the picture is no title or that a new frame was drawn. False covers both a
// cached frame that already fits and a failure, so it does not by itself signal an error.
bool CBMP::PrepareTitleVariant(CVideoListEntry* entry) {
  if (!(m_nFlags & BMP_TITLE)) return true;
  if (!entry) return false;
  bool matched = false;
  std::vector<BMPVariant*> variants = SnapshotVariants(&m_Variants);
  for (BMPVariant* v : variants) {
    if (!IsPrimaryKind(v->bv_Kind)) continue;
    if (VariantMatchesEntry(v, entry))
      matched = true;
    else
      RemoveVariant(v);
  }
  ReleaseAll(variants);
  if (matched) return false;
  IJXVideoFrame* frame = LoadSourceVariant(true, entry);
  if (!frame) return false;
  frame->Release();
  return true;
}

// Type 1 gives the full resolution, 17 the size of the source rectangle computed for the object,
// or the full resolution without one. Other types report the largest cached primary frame without
// loading anything, and 0 x 0 if there is none.
SIZE CBMP::GetSizeByType(int type, PlayListEntry* object) {
  if (type == 1 || type == 17) {
    const SIZE size = GetResolution(true);
    if (size.cx <= 0 || size.cy <= 0) return SIZE{0, 0};
    if (type == 1) return size;
    if (!object) return size;
    const RECT visible = CalcPLESourceRect(object->ple_Rotation, object, size.cx, size.cy, 3, SIZE{0, 0});
    return SIZE{visible.right - visible.left, visible.bottom - visible.top};
  }
  SIZE size{0, 0};
  if (IJXVideoFrame* primary = FindPrimaryVariantFrame()) {
    primary->GetSize(&size);
    primary->Release();
  }
  return size;
}

IJXVideoFrame* CBMP::LoadPreviewVariant() {
  if ((m_nFlags & BMP_NO_PREVIEW) || !m_pszFileName) return nullptr;
  DWORD flags = PICTURE_LOAD_PREVIEW;
  CVideoFrame* frame = LoadPictureFileToVideoFrame(m_pszFileName, &flags);
  // The preview bit survives only if the loader really delivered a preview. Otherwise the flag set
  // below makes later calls return at once instead of opening the file again.
  if (frame && (flags & PICTURE_LOAD_PREVIEW)) {
    InsertVariant(frame, -1.0, PICTURE_STAGE_EXIF_SOURCE, SIZE{0, 0}, -1.0, -1, 0);
    return frame;
  }
  m_nFlags |= BMP_NO_PREVIEW;
  if (frame) frame->Release();
  return nullptr;
}

// --- Global functions ----------------------------------------------------------

CBMP* CreatePictureObject(const char* fileName, DWORD* loadFlags) {
  DWORD none = 0;
  DWORD& flags = loadFlags ? *loadFlags : none;
  // The loader changes the flag word in place, so the request is saved for the comparison further
  // down.
  const DWORD asked = flags;
  CVideoFrame* frame = LoadPictureFileToVideoFrame(fileName, &flags);
  if (!frame) return nullptr;
  auto* object = new (std::nothrow) CBMP;
  if (!object) {
    frame->Release();
    return nullptr;
  }
  const size_t length = std::strlen(fileName);
  object->m_pszFileName = new (std::nothrow) char[length + 1];
  // If this allocation fails the object is still returned with its loaded frame; the methods that
  // reload from the file check for a null name.
  if (object->m_pszFileName) std::memcpy(object->m_pszFileName, fileName, length + 1);
  const bool preview = (flags & PICTURE_LOAD_PREVIEW) != 0;
  SIZE size{};
  frame->GetSize(&size);
  // A preview's size is not that of the picture. Leaving the dimensions unset lets GetResolution
  // read the real ones later.
  if (!preview) {
    object->m_nWidth = size.cx;
    object->m_nHeight = size.cy;
  }
  object->m_nFlags = 0;
  object->m_nQualityLevel = PICTURE_QUALITY_DEFAULT;
  const double aspect = !preview && size.cx > 0 && size.cy > 0 ? static_cast<double>(size.cx) / size.cy : 0.0;
  object->InsertVariant(frame, aspect, preview ? PICTURE_STAGE_EXIF_SOURCE : PICTURE_STAGE_FULL_SOURCE, SIZE{0, 0},
                        -1.0, -1, 0);
  DWORD objectFlags = 0;
  if (asked & 0x1) objectFlags |= BMP_CACHE_FROZEN;
  // A full picture came back although a preview was asked for, so LoadPreviewVariant need not try
  // again.
  if ((asked & PICTURE_LOAD_PREVIEW) && !preview) objectFlags |= BMP_NO_PREVIEW;
  if (frame->GetAlphaLpbi()) objectFlags |= BMP_HAS_ALPHA;
  // Set after the insertion, because InsertVariant refuses a frozen object.
  object->m_nFlags = objectFlags;
  if (!preview) EnforcePictureCacheBudget(object);
  frame->Release();
  return object;
}

// The copy shares the frames by reference instead of duplicating pixels. While both objects cache
// a frame, its count keeps IsEvictable false for either of them.
CBMP* DuplicatePictureObject(CBMP* source) {
  if (!source) return nullptr;
  auto* copy = new (std::nothrow) CBMP;
  if (!copy) return nullptr;
  copy->m_nWidth = source->m_nWidth;
  copy->m_nHeight = source->m_nHeight;
  copy->m_nQualityLevel = source->m_nQualityLevel;
  if (source->m_pszFileName) {
    const size_t length = std::strlen(source->m_pszFileName);
    copy->m_pszFileName = new (std::nothrow) char[length + 1];
    if (copy->m_pszFileName) std::memcpy(copy->m_pszFileName, source->m_pszFileName, length + 1);
  }
  // The flags come last: a frozen source must not keep the copy from
  // receiving its variants.
  std::vector<BMPVariant*> variants = SnapshotVariants(&source->m_Variants);
  for (BMPVariant* v : variants)
    if (v->bv_Frame)
      copy->InsertVariant(v->bv_Frame, v->bv_Aspect, v->bv_Kind, SIZE{v->bv_Width, v->bv_Height},
                          v->bv_RenderAspect, v->bv_Position, v->bv_EffectMode);
  ReleaseAll(variants);
  copy->m_nFlags = source->m_nFlags;
  return copy;
}

void DestroyPictureObject(CBMP* object) { delete object; }

void DeletePictureObject(ProjektInfo* project) {
  if (!project || !project->pi_PictureObject) return;
  CBMP* object = static_cast<CBMP*>(project->pi_PictureObject);
  // Cleared before the destruction, so that GetProjectPictureObject no longer hands out the dying
  // object.
  project->pi_PictureObject = nullptr;
  object->m_nFlags &= ~BMP_FROZEN_MASK;  // going away: every variant is released
  DestroyPictureObject(object);
}

DWORD GetPictureCacheBudget() { return g_pictureCacheBudget.load(); }

// Returns the previous budget. Nothing is evicted here; the new value counts from the next check
// in EnforcePictureCacheBudget.
DWORD SetPictureCacheBudget(DWORD budget) { return g_pictureCacheBudget.exchange(budget); }

CBMP* GetProjectPictureObject(ProjektInfo* project) {
  return project ? static_cast<CBMP*>(project->pi_PictureObject) : nullptr;
}

bool PictureProjectHasAlpha(ProjektInfo* project) {
  CBMP* object = GetProjectPictureObject(project);
  return object && (object->m_nFlags & BMP_HAS_ALPHA);
}

void EnforcePictureCacheBudget(CBMP* spare) {
  if (!SampleBase) return;
  // Each pass drops one victim's source frame and measures again. It ends once the memory fits the
  // budget, or when no candidate is left.
  while (static_cast<DWORD>(Memory[MEMTYPE_GRAPHICS].load()) > GetPictureCacheBudget()) {
    // The victim: of at least three pictures holding a source, the one other
    // than `spare`, used by nobody else, whose largest variant is oldest.
    CBMP* victim = nullptr;
    DWORD oldest = 0;
    int counted = 0;
    const DWORD now = timeGetTime();
    {
      // The lookups called inside this scope take the list lock again, so the lock has to allow
      // nesting within one thread.
      CListAccess access;
      for (MinNode* node = GetHead(&SampleBase->sb_ProjektList); node; node = GetSucc(node)) {
        CBMP* object = GetProjectPictureObject(reinterpret_cast<ProjektInfo*>(node));
        if (!object || object->IsFrozen()) continue;
        IJXVideoFrame* primary = object->FindPrimaryVariantFrame();
        if (!primary) continue;
        primary->Release();
        // Counted before the tests below, so `spare` and pictures in use also go towards the
        // minimum of three.
        ++counted;
        if (object == spare || !object->IsEvictable()) continue;
        const DWORD stored = object->GetLargestVariantTime();
        // A variant stored in the current millisecond is passed over. With now at 200 and times
        // 100, 50 and 200, the one stored at 50 is chosen.
        if (stored < now && (!victim || stored < oldest)) {
          victim = object;
          oldest = stored;
        }
      }
    }
    if (counted < 3 || !victim) return;
    IJXVideoFrame* frame = victim->FindPrimaryVariantFrame();
    if (!frame) return;
    victim->RemoveVariantsWithFrame(frame);
    frame->Release();
  }
}

void FlushAllPictureCaches() {
  if (!SampleBase) return;
  std::vector<CBMP*> objects;
  {
    CListAccess access;
    for (MinNode* node = GetHead(&SampleBase->sb_ProjektList); node; node = GetSucc(node))
      if (CBMP* object = GetProjectPictureObject(reinterpret_cast<ProjektInfo*>(node))) objects.push_back(object);
  }
  // The flushing runs after the lock scope has ended, on the pointers collected above. Frozen
  // objects refuse it and keep their variants.
  for (CBMP* object : objects) object->FlushVariants(0);
}
