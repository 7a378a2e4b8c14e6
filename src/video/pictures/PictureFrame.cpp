// The picture frame calculation: a picture object's frame as a caller asks
// for it (the picture as loaded, its preview, or the picture carried for one
// object of a movie through static effects, pre-scaling, placement, resizing,
// object effects and a final resize), started from the furthest cached
// variant that serves, stored as the object's cache depth allows, and
// delivered into the caller's destination frame.
#include "video/pictures/PictureFrame.h"

#include "core/log/Logger.h"
#include "core/memory/MinList.h"
#include "core/memory/TypedMemory.h"
#include "model/objects/StaticEffects.h"
#include "model/records/Lookups.h"
#include "records/PlayListEntry.h"
#include "records/Projekt.h"
#include "records/Sample.h"
#include "video/bitmaps/LpbiLayout.h"
#include "video/bitmaps/LpbiStretch.h"
#include "video/bitmaps/LpbiWarp.h"
#include "video/bitmaps/VideoFrame.h"
#include "video/engine/EngineServices.h"
#include "video/engine/ObjectOpacity.h"
#include "video/engine/PerfStage.h"
#include "video/engine/RenderTypes.h"
#include "video/engine/VideoEngine.h"
#include "video/engine/VideoListEntry.h"
#include "video/geometry/AspectRatio.h"
#include "video/geometry/Placement.h"
#include "video/pictures/PictureObject.h"
#include "video/pictures/PictureProjects.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr const char* kFile = "bm_project";
// Stages that read sizes, flags or the object from a list entry; a request for one of them without
// an entry is refused with E_POINTER.
constexpr DWORD kStagesNeedingEntry = PICTURE_STAGE_STATIC_EFFECTS | PICTURE_STAGE_PLACED | PICTURE_STAGE_OBJECT_EFFECTS;
// These bits name whom the frame is for rather than a step of work. They are copied from the
// request into the produced mask, which could not equal the request without them.
constexpr DWORD kTargetClasses = PICTURE_STAGE_FOR_ENGINE | PICTURE_STAGE_FOR_VIEWS;
constexpr DWORD kKeyingMixModes = 0x62007c00;
constexpr DWORD kWarpModes = 0x3000;
constexpr int32_t kEffectSuperSample = 101;
constexpr int32_t kEffect77 = 77;

// Pre-scaling is an internal shortcut that a request need not name, so its bit is left out of the
// comparison. Missing object effects are accepted unless `force` says that there is something for
// them to do.
bool IsRequestComplete(DWORD produced, DWORD request, bool force) {
  const DWORD n = produced & ~PICTURE_STAGE_PRESCALED;
  return n == request || (n == (request & ~PICTURE_STAGE_OBJECT_EFFECTS) && !force);
}

// A destination the calculation may fill: 24-bit uncompressed colour of a
// positive size and, when present, 8-bit uncompressed alpha.
bool IsUsableDestination(IJXVideoFrame* frame) {
  const BITMAPINFOHEADER* colour = frame->GetColorLpbi();
  if (!colour || colour->biBitCount != 24 || colour->biCompression != BI_RGB || colour->biWidth <= 0 ||
      colour->biHeight <= 0)
    return false;
  const BITMAPINFOHEADER* alpha = frame->GetAlphaLpbi();
  return !alpha || (alpha->biBitCount == 8 && alpha->biCompression == BI_RGB && alpha->biWidth > 0 && alpha->biHeight > 0);
}

// No frame gives 0 x 0, which cannot equal a positive size, so callers need no null test of their
// own.
SIZE FrameSize(IJXVideoFrame* frame) {
  SIZE size{0, 0};
  if (frame) frame->GetSize(&size);
  return size;
}

bool EntryNeedsAlpha(const CVideoListEntry* e) { return e->m_nIndex >= 1 || (e->m_nFlags & VLE_NEEDS_ALPHA); }

bool IsTitleEntry(const CVideoListEntry* e) { return e && e->m_pPLE && (GetPLEMediaKind(e->m_pPLE) & SOURCE_KIND_TITLE); }

// Whether the object's colours may be multiplied by its opacity before mixing.
bool PremultiplyAllowed(const PlayListEntry* o, DWORD effectMode) {
  return !(o->ple_MixStateFlags & MIXSTATE_ALPHA_ACTIVE) && !(effectMode & 0x1) &&
         !(GetPLEMediaKind(o) & SOURCE_KIND_VFX);
}

// Restores the budget lifted for one calculation and enforces it, also when
// the calculation leaves early.
class LiftedBudget {
 public:
  // While it lives, the budget is at its largest value, so frames stored midway are not measured
  // against the real one. Instances nest: when the calculation calls itself for the full source,
  // the inner one saves and restores the lifted value, and the outer one brings the real budget
  // back.
  explicit LiftedBudget(CBMP* object) : object_(object), saved_(SetPictureCacheBudget(0xFFFFFFFFu)) {}
  ~LiftedBudget() {
    SetPictureCacheBudget(saved_);
    EnforcePictureCacheBudget(object_);
  }
  // A copy would restore and enforce a second time from its own destructor.
  LiftedBudget(const LiftedBudget&) = delete;
  LiftedBudget& operator=(const LiftedBudget&) = delete;

 private:
  CBMP* object_;
  DWORD saved_;
};

// -1.0 stands for "no object", a value that variants stored without an entry carry too.
double DisplayAspect(CVideoListEntry* e) { return e && e->m_pPLE ? GetPLEDisplayAspectRatio(e->m_pPLE) : -1.0; }

// Stores a copy of a processed frame with the entry's render binding.
void StoreProcessed(CBMP* object, IJXVideoFrame* frame, bool keepAlpha, bool share, DWORD kind, CVideoListEntry* e,
                    DWORD effectMode) {
  // Storing is optional: when no copy can be made the calculation goes on and merely has nothing
  // to reuse later.
  IJXVideoFrame* copy = DuplicateVideoFrame(frame, keepAlpha, share);
  if (!copy) return;
  object->AddVariant(copy, DisplayAspect(e), kind, e ? SIZE{e->m_nWidth, e->m_nHeight} : SIZE{0, 0},
                     e ? e->m_dAspectRatio : -1.0, e ? e->m_nPosition : -1, effectMode);
  copy->Release();
}

// A frame delivered with its alpha into a destination with alpha: the
// object mixes through that alpha, as when its placement wrote it.
void NoteAlphaDelivered(CVideoListEntry* e, bool alpha, IJXVideoFrame* destination) {
  if (!e || !alpha || !destination || !destination->GetAlphaLpbi()) return;
  e->m_bAlphaWritten = true;
  if (e->m_pPLE) e->m_pPLE->ple_MixStateFlags |= MIXSTATE_ALPHA_ACTIVE;
}

// Multiplies colour (and alpha) by opacity / 256.
void MultiplyOpacity(IJXVideoFrame* frame, int opacity) {
  auto scale = [opacity](BITMAPINFOHEADER* block, BYTE* bits) {
    if (!block || !bits) return;
    const DWORD bytes = GetLpbiImageSize(block);
    // Adding 128 rounds to the nearest value: 201 at opacity 128 gives (25728 + 128) >> 8 = 101.
    // At 256 a byte stays unchanged. The opacity must lie between 0 and 256, or the result leaves
    // the byte's range.
    for (DWORD i = 0; i < bytes; ++i) bits[i] = static_cast<BYTE>((bits[i] * opacity + 128) >> 8);
  };
  scale(frame->GetColorLpbi(), frame->GetColorBits());
  scale(frame->GetAlphaLpbi(), frame->GetAlphaBits());
}

}  // namespace

// Tells whether one of the conditions named by the flags holds at the entry's position. Bit 0x8 is
// taken out first and has no effect here; flags without a remaining bit, or no entry, give false.
// An unknown bit gives true whatever the other tests found. With `withoutFades` the fading test is
// skipped and the blending test is told to ignore fades.
bool DisabledSingleFX(CVideoListEntry* entry, DWORD flags, bool withoutFades) {
  const DWORD bits = flags & ~0x8u;
  if (!entry || !bits) return false;
  bool result = false;
  if (bits & DISABLE_SINGLEFX_WHILE_BLENDED)
    result = result || entry->IsBlendedAt(entry->m_nPosition, withoutFades ? 2 : 0);
  if ((bits & DISABLE_SINGLEFX_WHILE_FADING) && !withoutFades && entry->m_pPLE) {
    const PlayListEntry* o = entry->m_pPLE;
    const int64_t p = entry->m_nPosition;
    // The first position belongs to the fade-in and the one after its length does not: a start of
    // 1000 and a length of 200 cover 1000 to 1199. For the fade-out, an end of 5000 and a length
    // of 300 cover 4701 to 4999. The sums are formed in 64 bits so that large positions cannot
    // overflow.
    const bool fadeIn = o->ple_TempStartOffset > 0 && p >= o->ple_StartZeit &&
                        p < static_cast<int64_t>(o->ple_StartZeit) + o->ple_TempStartOffset;
    const bool fadeOut = o->ple_TempEndOffset > 0 && p < o->ple_TempEndZeit &&
                         p > static_cast<int64_t>(o->ple_TempEndZeit) - o->ple_TempEndOffset;
    result = result || fadeIn || fadeOut;
  }
  if (bits & DISABLE_SINGLEFX_WITH_EFFECT_77) result = result || (entry->m_pPLE && SFXIsActive(entry->m_pPLE, kEffect77));
  if (bits & ~0x7u) {
    TraceLog("%s(%ld) DisabledSingleFX warning: unknown DISABLE_SINGLEFX_* flag\n", kFile, static_cast<long>(__LINE__));
    return true;
  }
  return result;
}

// The size a source is brought to before placement; 0 x 0 means that pre-scaling is not wanted. An
// object of fixed size yields its rounded placement size, one of animated size the largest it
// reaches.
SIZE GetPrescaleSize(CVideoListEntry* e) {
  if (!e || !e->m_pPLE) return SIZE{0, 0};
  PlayListEntry* o = e->m_pPLE;
  const bool superSample = SFXIsActive(o, kEffectSuperSample);
  // Smooth downscaling works from the unreduced source, so it rules pre-scaling out unless
  // super-sampling is active on the object.
  if ((e->m_nRenderFlags & DRBAA_SMOOTH_DOWNSCALE) && !superSample) return SIZE{0, 0};
  if (IsTitleEntry(e)) return SIZE{0, 0};
  const SIZE visible{e->m_Rect.right - e->m_Rect.left, e->m_Rect.bottom - e->m_Rect.top};
  if (!e->HasAnimatedSize()) {
    const SIZE size{static_cast<LONG>(std::lround(e->m_dW)), static_cast<LONG>(std::lround(e->m_dH))};
    if (superSample && !ShouldSuperSample(size, visible)) return SIZE{0, 0};
    return size;
  }
  // With an animated size one frame has to serve all positions, hence the maximum; it is used only
  // when ShouldSuperSample accepts it against the visible area.
  const SIZE size = GetPLEMaxPlacementSize(o, e->m_pVIP, {e->m_nWidth, e->m_nHeight}, e->m_dAspectRatio);
  return ShouldSuperSample(size, visible) ? size : SIZE{0, 0};
}

// Checks that a variant was made for the entry's render size and aspect. A variant without the
// full source, such as one made from the preview, does not match. The aspect is compared with a
// tolerance because it is a floating-point value.
bool CBMP::VariantMatchesEntry(const BMPVariant* variant, const CVideoListEntry* entry) {
  if (!variant || !entry || !(variant->bv_Kind & PICTURE_STAGE_FULL_SOURCE)) return false;
  return variant->bv_Width == entry->m_nWidth && variant->bv_Height == entry->m_nHeight &&
         std::fabs(variant->bv_RenderAspect - entry->m_dAspectRatio) <= 1e-6;
}

// Decides whether a frame of this kind must carry alpha. An existing destination without alpha
// settles it at once, since the alpha could not be delivered; callers pass a null slot to ask
// about the frame alone. Otherwise the picture's own alpha decides, then, from the placed stage
// on, the entry's transform flags.
bool CBMP::NeedsAlpha(IJXVideoFrame** slot, DWORD kind, const CVideoListEntry* entry) {
  if (slot && *slot && !(*slot)->GetAlphaLpbi()) return false;
  if (m_nFlags & BMP_HAS_ALPHA) return true;
  if (entry && (kind & PICTURE_STAGE_PLACED)) {
    if (!(kind & PICTURE_STAGE_OBJECT_EFFECTS)) return (entry->m_nFlags & VLE_TRANSFORM_SHAPE) != 0;
    return (entry->m_nFlags & VLE_TRANSFORMS) != 0;
  }
  return false;
}

// Checks that the size and binding of a variant fit, judged by the latest stage it has reached.
// The order of the tests matters, because a kind also carries the bits of earlier stages: a
// final-sized frame that was placed before must be compared with the requested size, not with the
// render size. `kind` is the variant's own kind.
bool CBMP::VariantMatchesRequest(const BMPVariant* variant, DWORD kind, CVideoListEntry* entry, SIZE requested) {
  if (!variant) return false;
  const bool title = (m_nFlags & BMP_TITLE) != 0;
  // A title is tied to the render size and aspect in every stage, so this test precedes the stage
  // tests.
  if (title && !VariantMatchesEntry(variant, entry)) return false;
  const SIZE size = FrameSize(variant->bv_Frame);
  const bool sized = requested.cx > 0 && requested.cy > 0;
  if (kind & PICTURE_STAGE_FINAL_SIZED) return !sized || (size.cx == requested.cx && size.cy == requested.cy);
  if (kind & PICTURE_STAGE_PLACED) {
    if (!entry || size.cx != entry->m_nWidth || size.cy != entry->m_nHeight) return false;
    if (title) return true;
    return std::fabs(variant->bv_Aspect - DisplayAspect(entry)) <= 1e-6 && VariantMatchesEntry(variant, entry);
  }
  if (kind & PICTURE_STAGE_SIZED) return !sized || (size.cx == requested.cx && size.cy == requested.cy);
  return true;
}

// Resizes the source into the frame in the slot, or into a new one when that frame is missing, has
// another size, lacks a wanted alpha or has an unusable format. The slot is exchanged after
// success, so a failure leaves the old frame in it. Failure is S_FALSE, which SUCCEEDED lets
// through: callers must compare with S_OK. An empty size is S_OK with nothing done.
HRESULT CBMP::ScaleFrameToSize(IJXVideoFrame** slot, IJXVideoFrame* source, SIZE size, bool withAlpha) {
  if (!slot || !source) return E_POINTER;
  if (size.cx <= 0 || size.cy <= 0) return S_OK;
  IJXVideoFrame* target = *slot;
  const bool alphaWanted = withAlpha && source->GetAlphaLpbi();
  const SIZE have = FrameSize(target);
  bool made = false;
  if (!target || have.cx != size.cx || have.cy != size.cy || (alphaWanted && !target->GetAlphaLpbi()) ||
      !IsUsableDestination(target)) {
    target = CreateVideoFrame(size.cx, size.cy, 24, withAlpha, MEMTYPE_GRAPHICS);
    if (!target) return S_FALSE;
    made = true;
  }
  bool ok = ResizeLpbiIpl(target->GetColorLpbi(), target->GetColorBits(), source->GetColorLpbi(),
                          source->GetColorBits(), IPL_INTER_SUPER);
  if (ok && withAlpha && target->GetAlphaLpbi()) {
    if (source->GetAlphaLpbi()) {
      ok = ResizeLpbiIpl(target->GetAlphaLpbi(), target->GetAlphaBits(), source->GetAlphaLpbi(),
                         source->GetAlphaBits(), IPL_INTER_SUPER);
    } else {
      BITMAPINFOHEADER* alpha = target->GetAlphaLpbi();
      std::fill_n(target->GetAlphaBits(), GetLpbiImageSize(alpha), static_cast<BYTE>(0));
    }
  }
  if (!ok) {
    if (made) target->Release();
    return S_FALSE;
  }
  if (made) {
    if (*slot) (*slot)->Release();
    *slot = target;
  }
  return S_OK;
}

// Moves the working frame through optional pre-scaling into a frame of the render size. It takes
// over the reference in `*work` and leaves the new frame's reference there. On failure `*work`
// still holds a frame that the caller must release, and `*produced` is unchanged, since the mask
// is written back at the very end.
HRESULT CBMP::PlaceVariant(IJXVideoFrame** work, DWORD* produced, CVideoListEntry* e, DWORD request, LONG depth,
                           IJXVideoFrame** slot) {
  if (!work || !*work || !e || !produced) return E_FAIL;
  PlayListEntry* o = e->m_pPLE;
  DWORD mask = *produced;

  // Pre-scaling: a photo of many megapixels becomes a frame of the size it
  // occupies on screen once, so that placement and effects work on little.
  if (!(e->m_nRenderFlags & DRBAA_SMOOTH_DOWNSCALE) && (depth == 3 || (o && SFXIsActive(o, kEffectSuperSample))) &&
      !(mask & PICTURE_STAGE_PRESCALED)) {
    const SIZE size = GetPrescaleSize(e);
    if (size.cx > 0 && size.cy > 0) {
      mask |= PICTURE_STAGE_PRESCALED | (request & kTargetClasses);
      // The mask has no placed bit at this point, so the picture's own alpha flag alone decides
      // whether this frame gets alpha.
      IJXVideoFrame* scaled = CreateVideoFrame(size.cx, size.cy, 24, NeedsAlpha(nullptr, mask, e), MEMTYPE_GRAPHICS);
      if (scaled) {
        IJXVideoFrame* source = *work;
        const SIZE from = FrameSize(source);
        bool ok;
        {
          PerfStage stage(&PT_Presize);
          BITMAPINFOHEADER* sourceAlpha = scaled->GetAlphaLpbi() ? source->GetAlphaLpbi() : nullptr;
          ok = SmoothResampleLpbi(scaled->GetColorLpbi(), scaled->GetColorBits(),
                                  sourceAlpha ? scaled->GetAlphaLpbi() : nullptr,
                                  sourceAlpha ? scaled->GetAlphaBits() : nullptr, source->GetColorLpbi(),
                                  source->GetColorBits(), sourceAlpha, sourceAlpha ? source->GetAlphaBits() : nullptr,
                                  RECT{0, 0, size.cx, size.cy}, RECT{0, 0, from.cx, from.cy});
        }
        if (ok) {
          // A source without alpha is opaque, so the new plane is set to 255.
          if (scaled->GetAlphaLpbi() && !source->GetAlphaLpbi())
            std::memset(scaled->GetAlphaBits(), 0xFF, GetLpbiImageSize(scaled->GetAlphaLpbi()));
          // Depth 3 is the level that keeps pre-scaled frames. Super-sampling can bring other
          // depths here, and then the frame serves this calculation only.
          if (depth == 3)
            AddVariant(scaled, DisplayAspect(e), mask, SIZE{e->m_nWidth, e->m_nHeight}, e->m_dAspectRatio,
                       e->m_nPosition, 0);
          source->Release();
          *work = scaled;
          // The source rectangle must now count in pixels of the smaller frame, because the
          // placement below reads from that one.
          e->m_SourceRect = RECT{0, 0, size.cx, size.cy};
        } else {
          scaled->Release();
        }
      }
    }
  }

  // Placement into a frame of the render size: the caller's destination
  // when it has exactly that size.
  IJXVideoFrame* placed = nullptr;
  const SIZE render{e->m_nWidth, e->m_nHeight};
  const SIZE have = FrameSize(slot ? *slot : nullptr);
  // Placing straight into the destination saves a copy. The extra reference lets `work` and the
  // slot hold the same frame and release it independently.
  if (slot && *slot && have.cx == render.cx && have.cy == render.cy) {
    placed = *slot;
    placed->AddRef();
  } else {
    placed = CreateVideoFrame(render.cx, render.cy, 24, NeedsAlpha(nullptr, mask | PICTURE_STAGE_PLACED, e),
                              MEMTYPE_GRAPHICS);
    if (!placed) return E_OUTOFMEMORY;
  }
  IJXVideoFrame* source = *work;
  {
    PerfStage stage(&PT_MoveZoomRot);
    e->MoveResizeRotateImage(placed->GetColorLpbi(), placed->GetColorBits(), placed->GetAlphaLpbi(),
                             placed->GetAlphaBits(), source->GetColorLpbi(), source->GetColorBits(),
                             source->GetAlphaLpbi(), source->GetAlphaBits());
  }
  mask |= PICTURE_STAGE_PLACED | (request & kTargetClasses);
  // The destination belongs to the caller, who may overwrite it after the call, so the stored copy
  // may share memory only with a frame made here.
  if (depth == 4)
    StoreProcessed(this, placed, (e->m_nFlags & (VLE_TRANSFORM_SHAPE | VLE_OWN_ALPHA)) != 0,
                   !(slot && placed == *slot), mask, e, 0);
  source->Release();
  *work = placed;
  *produced = mask;
  return S_OK;
}

// Produces the requested stages in a fixed order: look for a cached variant, load a source if none
// serves, then static effects, placement, sizing, object effects, fade and final sizing.
// `produced` collects the finished stages, and after each step IsRequestComplete decides whether
// to deliver. `work` owns one reference throughout, which each step passes on or exchanges. With
// `compute` false just the cache is asked.
HRESULT CBMP::CalculateVideoFrame(IJXVideoFrame** slot, DWORD request, bool compute, CVideoListEntry* e,
                                  DWORD effectMode, SIZE requested) {
  if (!slot) return E_POINTER;
  if (request == 0) return E_INVALIDARG;
  if (!e && (request & kStagesNeedingEntry)) return E_POINTER;
  // An unusable destination is dropped and the slot emptied, so the result arrives in another
  // frame. A caller that needs its own memory filled must compare the slot afterwards.
  if (*slot && !IsUsableDestination(*slot)) {
    TraceLog("%s(%ld) CBMP::CalculateVideoFrame() warning: incompatible dest video frame\n", kFile,
             static_cast<long>(__LINE__));
    (*slot)->Release();
    *slot = nullptr;
  }
  if ((m_nFlags & BMP_NO_PREVIEW) && (request & PICTURE_STAGE_EXIF_SOURCE))
    request = (request & ~PICTURE_STAGE_EXIF_SOURCE) | PICTURE_STAGE_FULL_SOURCE;

  PlayListEntry* o = e ? e->m_pPLE : nullptr;
  const int32_t position = e ? e->m_nPosition : 0;
  // A: the object needs effects other than fades, or keyed transforms with alpha. C: its placement
  // is animated. D: its effects are animated. D2: fades are the only animated effect, found by
  // asking again with bit 2, which leaves fades out.
  bool A = false, C = false, D = false, D2 = false;
  if (e && o) {
    A = e->NeedsPictureEffects(position, effectMode | 2) ||
        (EntryNeedsAlpha(e) && (!*slot || (*slot)->GetAlphaLpbi()) && (e->m_nFlags & VLE_TRANSFORM_KEYED));
    C = e->HasAnimatedPlacement();
    D = e->HasAnimatedEffects(position, effectMode);
    D2 = D && !e->HasAnimatedEffects(position, effectMode | 2);
  }
  const bool force = A || D2;
  // The depth says how far results are kept: 2 and above store the frame after static effects, 3
  // the pre-scaled one, 4 the placed one, 5 the one with object effects. A frozen picture counts
  // as 0.
  LONG depth = IsFrozen() ? 0 : m_nQualityLevel;
  if (depth > 0 && C)
    depth = std::min<LONG>(depth, 3);
  else if (depth > 0 && ((D && !D2) || DisabledSingleFX(e, effectMode, true)))
    depth = std::min<LONG>(depth, 4);

  const bool premultiplyTest = o && PremultiplyAllowed(o, effectMode);
  // The mix state is marked before the cache is searched, so a frame delivered from there leaves
  // the object in the same state as a computed one.
  if (o && !(o->ple_VideoMixFlags & kKeyingMixModes) && !(o->ple_VideoWarpFlags & kWarpModes) &&
      e->IsBlendedAt(position, effectMode) && premultiplyTest)
    o->ple_MixStateFlags |= MIXSTATE_PREMULTIPLIED;

  // The furthest usable cached variant; an exact one is delivered at once.
  IJXVideoFrame* start = nullptr;
  DWORD startKind = 0, startRank = 0;
  {
    std::vector<BMPVariant*> variants;
    {
      CListAccess access;
      for (MinNode* node = GetHead(&m_Variants); node; node = GetSucc(node)) {
        auto* v = reinterpret_cast<BMPVariant*>(node);
        // The references are counted while the list is held, and the variants are examined after
        // it is let go; the count keeps them alive if the list changes meanwhile. The cast needs
        // the list node at the very start of a BMPVariant.
        v->bv_RefCount.fetch_add(1);
        variants.push_back(v);
      }
    }
    IJXVideoFrame* exact = nullptr;
    for (BMPVariant* v : variants) {
      const DWORD n = v->bv_Kind;
      // A variant that went through a stage nobody asked for cannot be turned back, so it is no
      // use even as a start. The pre-scaled bit is tolerated.
      if (exact || !v->bv_Frame || (n & ~PICTURE_STAGE_PRESCALED & ~request) != 0) continue;
      if (!VariantMatchesRequest(v, n, e, requested)) continue;
      if (NeedsAlpha(slot, n, e) && !v->bv_Frame->GetAlphaLpbi()) continue;
      if (e && (e->m_nRenderFlags & DRBAA_SMOOTH_DOWNSCALE) && (n & PICTURE_STAGE_PRESCALED)) continue;
      // A placed variant of an animated placement shows one moment, so it is refused unless the
      // request is for views. The next test does the same for animated effects.
      if (C && (n & PICTURE_STAGE_PLACED) && !(request & PICTURE_STAGE_FOR_VIEWS)) continue;
      if (D && !D2 && (n & PICTURE_STAGE_OBJECT_EFFECTS) && !(request & PICTURE_STAGE_FOR_VIEWS)) continue;
      // Ranks compare as numbers, a higher one meaning more finished work. Before placement the
      // pre-scaled bit counts, so a pre-scaled source beats a plain one; after placement it makes
      // no difference.
      const DWORD rank = (n & PICTURE_STAGE_PLACED) ? (n & ~PICTURE_STAGE_PRESCALED) : n;
      // While a fade is the animated effect, no variant counts as exact; it can still become the
      // start.
      const bool whole = rank == request && !(D2 && (request & ~PICTURE_STAGE_OBJECT_EFFECTS));
      if (whole || (rank == (request & ~PICTURE_STAGE_OBJECT_EFFECTS) && !force)) {
        exact = v->bv_Frame;
        exact->AddRef();
      } else if (!start || rank > startRank) {
        if (start) start->Release();
        start = v->bv_Frame;
        start->AddRef();
        startKind = n;
        startRank = rank;
      }
    }
    // The chosen frames hold references of their own by now, so the variants can be let go.
    for (BMPVariant* v : variants) ReleaseVariantReference(v);
    if (exact) {
      if (start) start->Release();
      const bool alpha = exact->GetAlphaLpbi() != nullptr;
      NoteAlphaDelivered(e, alpha, *slot);
      return CVideoFrame::Copy(slot, exact, alpha);
    }
  }
  if (!compute) {
    if (start) start->Release();
    return E_FAIL;
  }
  // Set up after the search, so a cache hit does not touch the budget.
  LiftedBudget lifted(this);

  // The two lowest bits name the source. A request that allows the preview takes a start from
  // either source, while one for the full source must not begin from a preview and its lower
  // resolution.
  if (start && (startKind == 0 || ((request & PICTURE_STAGE_EXIF_SOURCE) && !(startKind & 0x3)) ||
                ((request & PICTURE_STAGE_FULL_SOURCE) && (startKind & 0x3) != PICTURE_STAGE_FULL_SOURCE))) {
    start->Release();
    start = nullptr;
  }
  IJXVideoFrame* work = start;
  DWORD produced = startKind;
  if (!work) {
    if (request & PICTURE_STAGE_EXIF_SOURCE) {
      work = LoadPreviewVariant();
      if (!work) {
        const DWORD full = (request & ~PICTURE_STAGE_EXIF_SOURCE) | PICTURE_STAGE_FULL_SOURCE;
        // Without a preview the whole calculation starts again for the full source, which also
        // searches the cache for variants of that kind. No working frame is held here, so there is
        // nothing to release.
        return CalculateVideoFrame(slot, full, compute, e, effectMode, requested);
      }
    } else if (request & PICTURE_STAGE_FULL_SOURCE) {
      work = LoadSourceVariant(depth >= 1, e);
    }
    produced = request & 0x3;
  }
  if (!work) return E_FAIL;
  // Copy takes over the reference in `work`, so `work` is not released after a delivery. The alpha
  // is noted before copying, while the slot still holds the caller's frame.
  auto deliver = [&]() -> HRESULT {
    const bool alpha = work->GetAlphaLpbi() != nullptr;
    if (work != *slot) NoteAlphaDelivered(e, alpha, *slot);  // placed in the slot: the placement said
    return CVideoFrame::Copy(slot, work, alpha);
  };
  if (IsRequestComplete(produced, request, force)) return deliver();

  // Static picture effects (quarter turns among them) from the effects host.
  if ((request & PICTURE_STAGE_STATIC_EFFECTS) && !(produced & PICTURE_STAGE_STATIC_EFFECTS) && o) {
    const auto& host = GetVideoEffectHostServices();
    if (host.applyObjectFrameEffects) {
      IJXVideoFrame* result = host.applyObjectFrameEffects(work, o->ple_GraphicFlags3, o->ple_Rotation, o,
                                                           FrameSize(work), IsFrameCached(work),
                                                           CalcLocalPosition(o, position));
      // The host may return nothing or the same frame; just a different one replaces the working
      // frame.
      if (result && result != work) {
        work->Release();
        work = result;
      }
    }
    // Counted as done even without a host, or the produced mask could not reach the request.
    produced |= PICTURE_STAGE_STATIC_EFFECTS;
    if (depth >= 2) {
      const bool title = (m_nFlags & BMP_TITLE) != 0;
      // Static effects do not depend on the position or, for a photo, on the render, so the
      // variant is stored unbound with 0 x 0 and -1. A title was drawn for one render size and
      // keeps that binding.
      AddVariant(work, -1.0, produced, title ? SIZE{e->m_nWidth, e->m_nHeight} : SIZE{0, 0},
                 title ? e->m_dAspectRatio : -1.0, -1, 0);
    }
    if (IsRequestComplete(produced, request, force)) return deliver();
  }

  if ((request & PICTURE_STAGE_PLACED) && !(produced & PICTURE_STAGE_PLACED)) {
    const HRESULT placed = PlaceVariant(&work, &produced, e, request, depth, slot);
    if (FAILED(placed)) {
      work->Release();
      return E_FAIL;
    }
    if (IsRequestComplete(produced, request, force)) return deliver();
  }

  // Resizing to the requested size; without a size the stage counts as done.
  auto resize = [&](DWORD stage) -> bool {
    if (requested.cx > 0 && requested.cy > 0) {
      IJXVideoFrame* resized = nullptr;
      if (*slot) {
        resized = *slot;
        // The slot's frame is offered with a reference of its own: ScaleFrameToSize releases what
        // it replaces, and the slot must keep its share.
        resized->AddRef();
      }
      const HRESULT hr = ScaleFrameToSize(&resized, work, requested, work->GetAlphaLpbi() != nullptr);
      const SIZE got = FrameSize(resized);
      const bool ok = hr == S_OK && resized && got.cx == requested.cx && got.cy == requested.cy;
      // The old frame goes in either case. After a failure `work` is null, which is why the
      // callers return without releasing it.
      work->Release();
      work = ok ? resized : nullptr;
      if (!ok && resized) resized->Release();
      if (!ok) return false;
    }
    produced |= stage | (request & kTargetClasses);
    return true;
  };
  if ((request & PICTURE_STAGE_SIZED) && !(produced & PICTURE_STAGE_SIZED)) {
    if (!resize(PICTURE_STAGE_SIZED)) return E_FAIL;
    if (IsRequestComplete(produced, request, force)) return deliver();
  }

  if (A && (request & PICTURE_STAGE_OBJECT_EFFECTS) && !(produced & PICTURE_STAGE_OBJECT_EFFECTS) && e) {
    const SIZE size = FrameSize(work);
    // Without a placement nothing has set the rectangles for this frame, so both are made to cover
    // it whole.
    if (!(request & PICTURE_STAGE_PLACED)) {
      e->m_SourceRect = RECT{0, 0, size.cx, size.cy};
      e->m_DestRect = e->m_SourceRect;
    }
    const DWORD mask = produced | PICTURE_STAGE_OBJECT_EFFECTS;
    if (IsFrameCached(work) && depth < 5) {
      // A cached frame stays as it was stored: the effects work on a copy.
      IJXVideoFrame* copy = nullptr;
      // The effects need an alpha plane that the stored frame lacks, so the colour is copied and
      // the new alpha starts opaque.
      if (NeedsAlpha(nullptr, mask, e) && !work->GetAlphaLpbi()) {
        copy = CreateVideoFrame(size.cx, size.cy, 24, true, MEMTYPE_GRAPHICS);
        if (copy) {
          std::memcpy(copy->GetColorBits(), work->GetColorBits(), GetLpbiImageSize(work->GetColorLpbi()));
          std::memset(copy->GetAlphaBits(), 0xFF, GetLpbiImageSize(copy->GetAlphaLpbi()));
        }
      } else {
        copy = DuplicateVideoFrame(work, true, false);
      }
      if (!copy) {
        work->Release();
        return E_FAIL;
      }
      work->Release();
      work = copy;
    }
    const bool blend = EntryNeedsAlpha(e) && !(e->m_nFlags & (VLE_OWN_ALPHA | VLE_TRANSFORM_SHAPE));
    PerfStage stage(&PT_DoSingleFX);
    // When the fade is handled separately below, bit 2 keeps it out of these effects; otherwise it
    // would be applied twice.
    ApplyObjectVideoEffects(work->GetColorLpbi(), work->GetColorBits(), work->GetAlphaLpbi(), work->GetAlphaBits(),
                            &e->m_SourceRect, o, e->m_pTrack, position, blend, effectMode | (D2 ? 2u : 0u));
    produced = mask;
    if (depth >= 5)
      StoreProcessed(this, work, (e->m_nFlags & VLE_TRANSFORMS) != 0, work != *slot, produced, e, effectMode);
    if (IsRequestComplete(produced, request, force) && !D2) return deliver();
  }

  // A fade without other animation is a plain multiplication of the finished frame. The opacity
  // becomes a number out of 256: 0.5 gives 128, and full opacity skips the work.
  if (D2 && o && premultiplyTest) {
    const int opacity = static_cast<int>(std::lround(GetObjectOpacity(o, position, 0, nullptr, nullptr) * 256.0));
    if (opacity < 256) {
      // The pixels are delivered first and multiplied in the slot, because `work` may be a cached
      // frame that must keep its full brightness. The extra reference keeps it alive across the
      // delivery.
      IJXVideoFrame* held = work;
      held->AddRef();
      const HRESULT copied = deliver();  // the slot now holds the work frame's pixels
      work = nullptr;
      if (FAILED(copied) || !*slot) {
        held->Release();
        return E_FAIL;
      }
      held->Release();
      {
        PerfStage stage(&PT_Fade);
        MultiplyOpacity(*slot, std::max(0, opacity));
      }
      o->ple_MixStateFlags |= MIXSTATE_PREMULTIPLIED;
      // The faded pixels are now in the slot, so later steps must continue from there and not from
      // the unfaded frame.
      work = *slot;
      work->AddRef();
    }
    // Here A stands in for `force`: if the fade was the sole reason to go on, the object effects
    // bit may be missing. A request for full source, placement and object effects then ends here
    // with the first two produced.
    if (IsRequestComplete(produced, request, A)) return deliver();
  }

  if ((request & PICTURE_STAGE_FINAL_SIZED) && !(produced & PICTURE_STAGE_FINAL_SIZED)) {
    if (!resize(PICTURE_STAGE_FINAL_SIZED)) return E_FAIL;
    // Asks the quality level itself rather than `depth`, so the limits for animated objects do not
    // apply. The copy is stored with its position and without alpha.
    if ((produced & PICTURE_STAGE_FOR_VIEWS) && !IsFrozen() && m_nQualityLevel > 4) {
      IJXVideoFrame* copy = DuplicateVideoFrame(work, false, work != *slot);
      if (copy) {
        AddVariant(copy, e ? DisplayAspect(e) : -1.0, produced,
                   e ? SIZE{e->m_nWidth, e->m_nHeight} : SIZE{0, 0}, e ? e->m_dAspectRatio : -1.0,
                   e ? e->m_nPosition : -1, effectMode);
        copy->Release();
      }
    }
    if (IsRequestComplete(produced, request, force)) return deliver();
  }
  // Reached when the steps ran out before the request was met, for example a final stage that no
  // branch produces for it.
  work->Release();
  return E_FAIL;
}

// --- Entry points -------------------------------------------------------------

namespace {

// The list entry of an object that is not part of a render: its track and
// movie, index -1, full opacity, its mix words and local position.
std::unique_ptr<CVideoListEntry> MakeLooseEntry(PlayListEntry* object, int32_t position) {
  // Index -1 keeps the entry from needing alpha by its place in the stack; just the flag can still
  // demand it. Callers run FreeOwnedImages before the entry goes.
  auto e = std::make_unique<CVideoListEntry>();
  SampleInfo* track = nullptr;
  e->m_pVIP = GetProjektAndTrackOfObject(object, &track);
  e->m_pTrack = track;
  e->m_pPLE = object;
  e->m_nPosition = position;
  e->m_nLocalPosition = CalcLocalPosition(object, position);
  e->m_nIndex = -1;
  e->m_nOpacity = 256;
  e->m_nMixFlags = object->ple_VideoMixFlags;
  e->m_nWarpFlags = object->ple_VideoWarpFlags;
  e->m_nSerial = NextVideoListEntrySerial();
  return e;
}

CBMP* PictureOf(PlayListEntry* object) {
  if (!object || !(GetPLEMediaKind(object) & SOURCE_KIND_PICTURE_OR_TITLE)) return nullptr;
  return GetPLEPictureObject(object);
}

}  // namespace

IJXVideoFrame* GetPLEPictureSourceFrame(PlayListEntry* object) {
  CBMP* picture = PictureOf(object);
  if (!picture) return nullptr;
  CVideoListEntry* entry = nullptr;
  // A title has no source frame without a render binding, so it gets a full entry at the object's
  // start. A photo's source depends on none and passes null.
  if (GetPLEMediaKind(object) & SOURCE_KIND_TITLE) entry = GetPLEVideoListEntry(object, object->ple_StartZeit, 0, {0, 0}, 0.0);
  IJXVideoFrame* frame = nullptr;
  // A failed calculation can still leave a frame in the variable, so it is released before null is
  // returned.
  if (FAILED(picture->CalculateVideoFrame(&frame, PICTURE_STAGE_FULL_SOURCE, true, entry, 0, SIZE{0, 0})) && frame) {
    frame->Release();
    frame = nullptr;
  }
  if (entry) {
    entry->FreeOwnedImages();
    delete entry;
  }
  return frame;
}

// Calculates the object for display outside a render. The caller owns the returned frame; a size
// of 0 x 0 leaves out the resizing.
IJXVideoFrame* GetPLEPictureFrameAt(PlayListEntry* object, int32_t position, SIZE size, DWORD effectMode) {
  CBMP* picture = PictureOf(object);
  if (!picture) return nullptr;
  std::unique_ptr<CVideoListEntry> entry = MakeLooseEntry(object, position);
  IJXVideoFrame* frame = nullptr;
  const HRESULT hr = picture->CalculateVideoFrame(&frame, PICTURE_REQUEST_VIEWS, true, entry.get(), effectMode, size);
  entry->FreeOwnedImages();
  if (FAILED(hr)) {
    if (frame) frame->Release();
    return nullptr;
  }
  return frame;
}

// Renders into memory the caller already owns. The blocks are wrapped in a frame, and the
// calculation must fill exactly that frame for the pixels to arrive.
HRESULT CalculatePLEPictureIntoLpbis(BITMAPINFOHEADER* colour, BITMAPINFOHEADER* alpha, CVideoListEntry* entry,
                                     DWORD effectMode) {
  if (!entry || !entry->m_pPLE || !colour) return E_INVALIDARG;
  PlayListEntry* object = entry->m_pPLE;
  if (!(GetPLEMediaKind(object) & SOURCE_KIND_PICTURE_OR_TITLE)) return E_FAIL;
  CBMP* picture = GetPLEPictureObject(object);
  if (!picture) return E_FAIL;
  IJXVideoFrame* destination = WrapLpbisInVideoFrame(colour, alpha, false, MEMTYPE_GRAPHICS);
  if (!destination) return E_INVALIDARG;
  IJXVideoFrame* slot = destination;
  // The slot gets its own reference, since the calculation may release and exchange what it finds
  // there; `destination` stays valid for the comparison.
  slot->AddRef();
  HRESULT hr = picture->CalculateVideoFrame(&slot, PICTURE_REQUEST_ENGINE, true, entry, effectMode, SIZE{0, 0});
  // A result in another frame has not reached the caller's blocks, so even a successful
  // calculation is reported as an error.
  if (hr == JXVF_S_REPLACED || (SUCCEEDED(hr) && slot != destination)) hr = E_INVALIDARG;
  if (slot) slot->Release();
  destination->Release();
  return hr;
}

// Runs the preparation for the project's resolution and aspect at the object's start. The entry is
// thrown away afterwards, so just what the preparation writes outside it remains.
void PreparePLEForProject(PlayListEntry* object, ProjektInfo* project) {
  if (!object || !project) return;
  std::unique_ptr<CVideoListEntry> entry = MakeLooseEntry(object, object->ple_StartZeit);
  entry->Prepare(SIZE{project->pi_Res[0], project->pi_Res[1]}, project->pi_AspectRatio, -1, 0);
  entry->FreeOwnedImages();
}

bool PreparePLETitleVariant(CVideoListEntry* entry) {
  CBMP* picture = entry ? PictureOf(entry->m_pPLE) : nullptr;
  return picture && picture->PrepareTitleVariant(entry);
}

// The caller releases the returned frame. No entry is passed, so for a title no cached variant can
// match and the source is loaded anew.
IJXVideoFrame* GetPictureProjectVideoFrame(ProjektInfo* project) {
  if (!project || !(project->pi_CreateFlags & (SF_PICTURE | SF_TITLE))) return nullptr;
  CBMP* object = GetProjectPictureObject(project);
  if (!object) return nullptr;
  IJXVideoFrame* frame = nullptr;
  if (FAILED(object->CalculateVideoFrame(&frame, PICTURE_STAGE_FULL_SOURCE, true, nullptr, 0, SIZE{0, 0}))) {
    if (frame) frame->Release();
    return nullptr;
  }
  return frame;
}
