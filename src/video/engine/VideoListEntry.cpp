// The list entry code of Video3: preparing one object for a render and
// drawing its frame into place.
#include "video/engine/VideoListEntry.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <mutex>

#include "core/log/Logger.h"
#include "core/memory/ProgramBase.h"
#include "core/memory/TypedMemory.h"
#include "model/objects/EffectTable.h"
#include "model/objects/RubberBands.h"
#include "model/objects/StaticEffects.h"
#include "records/PlayListEntry.h"
#include "records/Projekt.h"
#include "records/Ranges.h"
#include "records/Sample.h"
#include "video/bitmaps/LpbiLayout.h"
#include "video/bitmaps/LpbiStretch.h"
#include "video/bitmaps/VideoFrame.h"
#include "video/engine/EngineServices.h"
#include "video/engine/FrameSources.h"
#include "video/engine/GraphicBuffers.h"
#include "video/engine/ObjectOpacity.h"
#include "video/engine/PerfStage.h"
#include "video/engine/RenderEntry.h"
#include "video/engine/RenderTypes.h"
#include "video/engine/VideoEngine.h"
#include "video/geometry/Angles.h"
#include "video/geometry/AspectRatio.h"
#include "video/geometry/MoveStretchRotate.h"
#include "video/geometry/Perspective.h"
#include "video/geometry/PerspectiveWarp.h"
#include "video/geometry/Placement.h"
#include "video/geometry/QuadTests.h"
#include "video/mix/MixImages.h"
#include "video/mix/VideoMix.h"
#include "video/media/FrameReads.h"
#include "video/media/MediaFrameTable.h"
#include "video/media/ObjectFrames.h"
#include "video/pictures/PictureFrame.h"
#include "video/pictures/PictureObject.h"
#include "video/pictures/PictureProjects.h"

namespace {

constexpr const char* kFile = "Video3";
// The last serial handed out; atomic, so entries created on different threads still get different
// numbers.
std::atomic<int32_t> g_serial{0};

// A packed DIB's pixels (header size 0 read as 40).
BYTE* PixelsOf(BITMAPINFOHEADER* block) { return block ? GetLpbiPixels(block) : nullptr; }

// Counts the pixels without header or colour table. A header whose geometry cannot be worked out
// gives 0, so the clears that use this size then touch nothing.
size_t ImageBytes(BITMAPINFOHEADER* block) {
  LpbiGeometry g;
  return GetLpbiGeometry(block, &g) ? g.imageBytes : 0;
}

RECT Intersect(const RECT& a, const RECT& b) {
  RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
  if (r.right < r.left) r.right = r.left;
  if (r.bottom < r.top) r.bottom = r.top;
  return r;
}

bool IsStampOrNoMixMode(const PlayListEntry* o) {
  return (o->ple_VideoMixFlags & VMF_STAMP) || !HasAnyMixMode(o);
}

// The shared buffer of single-object drawing: a 24-bit frame followed by an
// 8-bit alpha frame, grown as needed, never shrunk.
struct ScratchBuffer {
  // Fit does not take this lock. Whoever uses the buffer takes it before calling Fit, because Fit
  // may replace the block and rewrites both headers.
  std::mutex lock;
  BYTE* block = nullptr;
  // The allocated size, which has to be handed back when the block is freed; 0 whenever there is
  // no block.
  size_t bytes = 0;

  // Headers for width × height inside the block; false when it cannot grow.
  bool Fit(LONG width, LONG height, BITMAPINFOHEADER** colour, BITMAPINFOHEADER** alpha) {
    // Both sizes are worked out in 64 bits and checked against the limit before they are narrowed
    // for the allocator. A 1920 × 1080 frame takes 5760 × 1080 = 6,220,800 colour bytes and
    // 2,073,600 alpha bytes, plus one header each.
    const uint64_t c = LpbiStride(width, 24) * LpbiAbsHeight(height) + LPBI_HEADER_SIZE;
    const uint64_t a = LpbiStride(width, 8) * LpbiAbsHeight(height) + LPBI_HEADER_SIZE;
    if (c + a > LPBI_MAX_BLOCK) return false;
    if (c + a > bytes) {
      // The old block goes before the new one is requested, so its contents and all headers
      // returned earlier are lost when the buffer grows. After a failed allocation the size is 0,
      // and the next call tries again.
      if (block) FreeTypedMemory(block, static_cast<int32_t>(bytes), MEMTYPE_VIDEO);
      block = static_cast<BYTE*>(AllocTypedMemory(static_cast<int32_t>(c + a), MEMTYPE_VIDEO));
      bytes = block ? static_cast<size_t>(c + a) : 0;
      if (!block) return false;
    }
    *colour = reinterpret_cast<BITMAPINFOHEADER*>(block);
    *alpha = reinterpret_cast<BITMAPINFOHEADER*>(block + c);
    // The headers are written on each call, even without growth, because the alpha header sits
    // directly behind the colour pixels and moves with the frame size.
    InitLpbiHeader(*colour, width, height, 24, 0, false);
    InitLpbiHeader(*alpha, width, height, 8, 0, false);
    return true;
  }
  ~ScratchBuffer() {
    if (block) FreeTypedMemory(block, static_cast<int32_t>(bytes), MEMTYPE_VIDEO);
  }
};

ScratchBuffer& SingleEntryBuffer() {
  static ScratchBuffer buffer;
  return buffer;
}
// Has to be a buffer separate from SingleEntryBuffer: CalcRealtimeBMPandAVI holds that one's lock
// while Draw runs, and drawing a scrolling title gets to ScrollTitleFrame, which takes this lock.
// One shared, non-recursive mutex would deadlock there.
ScratchBuffer& TitleScrollBuffer() {
  static ScratchBuffer buffer;
  return buffer;
}

}  // namespace

// Counts up before returning, so the first serial is 1 and 0 can stand for an entry that has none
// until the counter wraps.
int32_t NextVideoListEntrySerial() { return ++g_serial; }

// Turns a position in the movie into one in the object's source. With ple_StartSample 1000 and
// ple_StartZeit 5000, position 5200 gives 1200. The sum is formed in 64 bits, so it cannot
// overflow before the subtraction brings it back down.
int32_t CalcLocalPosition(const PlayListEntry* object, int32_t position) {
  if (!object) return 0;
  return static_cast<int32_t>(static_cast<int64_t>(object->ple_StartSample) + position - object->ple_StartZeit);
}

bool IsLiveRecorderSource(ProjektInfo*) {
  // No media project has a live source in this build (the recorder and the
  // capture devices deliver files).
  return false;
}

CVideoListEntry::CVideoListEntry() = default;

CVideoListEntry::~CVideoListEntry() { DropMixedBitmaps(); }

void CVideoListEntry::FreeOwnedImages() { DropMixedBitmaps(); }

// Each bitmap has its own ownership flag; one that is not owned is only forgotten, not freed.
// Pointers and flags are cleared together, so a second call, such as the destructor's after
// FreeOwnedImages, does nothing.
void CVideoListEntry::DropMixedBitmaps() {
  if (m_pMixedColor && (m_nFlags & VLE_OWNS_COLOR)) FreeLpbiBlock(m_pMixedColor, MEMTYPE_VIDEO);
  if (m_pMixedAlpha && (m_nFlags & VLE_OWNS_ALPHA)) FreeLpbiBlock(m_pMixedAlpha, MEMTYPE_VIDEO);
  m_pMixedColor = m_pMixedAlpha = nullptr;
  m_nFlags &= ~(VLE_OWNS_COLOR | VLE_OWNS_ALPHA);
}

uint32_t CVideoListEntry::SourceKind() const { return GetPLEMediaKind(m_pPLE); }

// Effects and transitions count whatever else is set on them, while the Alpha mode only makes a
// mix object out of a video or picture source. An entry without an object is never one.
bool CVideoListEntry::IsMixObject() const {
  if (!m_pPLE) return false;
  const uint32_t kind = SourceKind();
  if (kind & SOURCE_KIND_VFX) return true;
  if (m_pPLE->ple_Flags2 & PLE2_TRANSITION) return true;
  return (kind & (SOURCE_KIND_VIDEO | SOURCE_KIND_PICTURE)) && (m_pPLE->ple_VideoMixFlags & VMF_ALPHA);
}

// The host supplies the answer through an optional hook, and a hook that is not installed means
// no. The four queries that follow work the same way.
bool CVideoListEntry::HasAnimatedSize() {
  const auto& s = GetVideoEffectHostServices();
  return s.hasAnimatedSize && s.hasAnimatedSize(m_pPLE, m_pTrack);
}
bool CVideoListEntry::HasAnimatedPlacement() {
  const auto& s = GetVideoEffectHostServices();
  return s.hasAnimatedPlacement && s.hasAnimatedPlacement(m_pPLE, m_pTrack);
}
bool CVideoListEntry::NeedsPictureEffects(int32_t position, uint32_t mode) {
  const auto& s = GetVideoEffectHostServices();
  return s.needsPictureEffects && s.needsPictureEffects(m_pPLE, m_pTrack, position, mode);
}
bool CVideoListEntry::HasAnimatedEffects(int32_t position, uint32_t mode) {
  const auto& s = GetVideoEffectHostServices();
  return s.hasAnimatedEffects && s.hasAnimatedEffects(m_pPLE, m_pTrack, position, mode);
}
bool CVideoListEntry::IsBlendedAt(int32_t position, uint32_t mode) {
  const auto& s = GetVideoEffectHostServices();
  return s.isBlendedAt && s.isBlendedAt(m_pPLE, m_pTrack, position, mode);
}

// Works out everything Draw relies on: placement, scaling, visible rectangle, matte flags and
// opacity, each step building on the ones before. A size below 1 or a missing object ends it
// early, and m_bPrepared is set only as the very last step, so Draw refuses an entry that never
// got through.
void CVideoListEntry::Prepare(SIZE frameSize, double aspectRatio, int32_t index, uint32_t renderFlags) {
  if (frameSize.cx < 1 || frameSize.cy < 1) return;
  // Written as a negated range test so that NaN is caught too. The fallback takes pixels as
  // square: 1920 × 1080 gives about 1.78.
  if (!(aspectRatio >= 0.1 && aspectRatio <= 10.0))
    aspectRatio = static_cast<double>(frameSize.cx) / static_cast<double>(frameSize.cy);
  m_nWidth = frameSize.cx;
  m_nHeight = frameSize.cy;
  m_dAspectRatio = aspectRatio;
  m_nIndex = index;
  m_nRenderFlags = renderFlags;
  // The ownership of mixed bitmaps outlives a new preparation: they are
  // still freed with the entry.
  m_nFlags &= VLE_OWNS_COLOR | VLE_OWNS_ALPHA;
  m_nDrawWord = 1;
  PlayListEntry* o = m_pPLE;
  if (!o) return;

  // An entry that already holds a mixed picture has consumed its inputs and skips this. Otherwise
  // the neighbour before it is looked for first, then the one after it, and an input not yet
  // prepared is prepared here with this entry's index.
  if (IsMixObject() && !m_pMixedColor) {
    m_nFlags |= VLE_MIX_INPUT;
    CVideoListEntry* input = FindMixNeighbour(this, true);
    if (!input) input = FindMixNeighbour(this, false);
    if (input) {
      if (!input->IsPrepared()) input->Prepare(frameSize, aspectRatio, index, renderFlags);
      // A mix object whose input needs an alpha needs one as well. The code further down only adds
      // this flag and never clears it, so the inherited need survives.
      m_nFlags |= input->m_nFlags & VLE_NEEDS_ALPHA;
    }
  }
  const uint32_t kind = SourceKind();
  if (kind & SOURCE_KIND_TITLE) {
    if (GetPLEPictureObject(o)) {
      PreparePLETitleVariant(this);
    } else {
      const auto& titles = GetVideoTitleServices();
      if (titles.prepareTitleVariant) titles.prepareTitleVariant(o, frameSize, aspectRatio, renderFlags);
    }
  }

  // The size found is stored in the object itself, so this lookup is done once: with ple_OrigWidth
  // set, the condition fails at the next preparation. It has to come before the placement and the
  // source rectangle are worked out.
  if ((kind & SOURCE_KIND_PICTURE) && !o->ple_OrigWidth && o->ple_SourceProjekt &&
      o->ple_SourceProjekt->pi_Res[0] <= 0) {
    // A picture project knows its size from its picture, not from a reader.
    const SIZE picture = GetPictureProjectResolution(o->ple_SourceProjekt);
    if (picture.cx > 0 && picture.cy > 0) {
      o->ple_OrigWidth = picture.cx;
      o->ple_OrigHeight = picture.cy;
    }
  }
  CalcPLEPlacement(o, m_pVIP, m_nPosition, frameSize, aspectRatio, &m_dX, &m_dY, &m_dW, &m_dH, &m_nDrawWord, 0);

  if (kind & SOURCE_KIND_VIDEO) {
    SIZE media = GetPLESourceResolution(o);
    m_SourceRect = CalcPLEDisplayRect(o, 0, media);
  } else {
    SIZE s = SwapSizeForRotation(GetPLESourceResolution(o), o->ple_Rotation);
    m_SourceRect = {0, 0, s.cx, s.cy};
  }

  // Either kind of rotation marks the entry as rotated, which sends it to the affine warp; only
  // the second also marks the draw word as animated.
  if (SFXIsActive(o, RFX_ROTATION_Z)) m_nFlags |= VLE_ROTATED;
  if (RFXIsActive(o, RFX_ROTATION_Z)) {
    m_nFlags |= VLE_ROTATED;
    m_nDrawWord |= DRAW_ROTATION_ANIMATED;
  }
  // Needs the source rectangle, the placed size and the animation bits from above. It has to run
  // before the rounding mode is derived from the draw word and before the shape flag is chosen, as
  // that tests DRAW_SCALE_SUBPIXEL.
  ChooseScaling();

  // m_DestRect keeps the whole placement, even where it leaves the frame; m_Rect is the visible
  // part. A picture 400 wide placed at -100 has m_DestRect -100..300 and m_Rect 0..300.
  m_DestRect = DblRectToIntRect(m_dX, m_dY, m_dW, m_dH, GetPlacementRoundingMode(m_nDrawWord));
  const RECT frame{0, 0, frameSize.cx, frameSize.cy};
  m_Rect = Intersect(m_DestRect, frame);
  m_bHasQuad = false;
  if (IsPLERotatedOrDistorted(o)) {
    const CDblRect placed{m_dX, m_dY, m_dX + m_dW, m_dY + m_dH};
    if (IsPerspectiveActive(o, m_pVIP))
      m_Quad = CalcPLEPerspectiveQuad(o, m_pVIP, m_nPosition, frameSize, aspectRatio, placed);
    else
      m_Quad = CalcRotatedPlacementQuad(frameSize, aspectRatio, placed, GetPLERotationRadians(o, m_pVIP, m_nPosition));
    m_bHasQuad = true;
    // The visible rectangle of a turned picture is the box round its four corners. Rounding
    // outwards keeps pixels that are only partly touched: corners between 10.3 and 99.2 give
    // 10..100.
    double l = m_Quad.P[0].x, t = m_Quad.P[0].y, r = l, b = t;
    for (const CDblPoint& p : m_Quad.P) {
      l = std::min(l, p.x);
      t = std::min(t, p.y);
      r = std::max(r, p.x);
      b = std::max(b, p.y);
    }
    const RECT bounds{static_cast<LONG>(std::floor(l)), static_cast<LONG>(std::floor(t)),
                      static_cast<LONG>(std::ceil(r)), static_cast<LONG>(std::ceil(b))};
    m_Rect = Intersect(bounds, frame);
    // The quad itself is tested, not its box: the box of a turned picture can fill the frame while
    // the frame's corners still show what lies below.
    if (QuadContainsRect(m_Quad, frame)) m_nFlags |= VLE_COVERS_FRAME;
  } else if (PlacementCoversFrame(frameSize, m_dX, m_dY, m_dW, m_dH, m_DestRect, m_nDrawWord, false)) {
    m_nFlags |= VLE_COVERS_FRAME;
  }

  // Effects that work on the full frame can change pixels outside the placement, so the whole
  // frame has to be mixed. The other case widens the rectangle by one row at the top and bottom,
  // within the frame: rows 10..100 become 9..101.
  if (HasFullFrameEffects(o, m_pTrack)) {
    m_Rect = frame;
  } else if (IsEffect77Active(o, renderFlags, frameSize.cy)) {
    m_Rect.top = std::max<LONG>(0, m_Rect.top - 1);
    m_Rect.bottom = std::min<LONG>(frameSize.cy, m_Rect.bottom + 1);
  }

  if (SourceHasOwnAlpha(o)) m_nFlags |= VLE_OWN_ALPHA;
  const uint32_t mix = o->ple_VideoMixFlags;
  const bool covers = (m_nFlags & VLE_COVERS_FRAME) != 0;
  const bool effects = HasActiveVideoEffects(o, m_pTrack);
  bool needsAlpha = false;
  // A source with its own alpha and the four keyed modes need an alpha in any case. The black box
  // mode needs one only together with active effects, and so does a stamp or an object without mix
  // mode, and then only if it leaves part of the frame free. A stamp with effects at half the
  // frame size needs one; the same stamp filling the frame does not.
  if (m_nFlags & VLE_OWN_ALPHA) {
    needsAlpha = true;
  } else if (mix & (VMF_GREEN_BOX | VMF_WHITE_BOX | VMF_TRANSPARENT | VMF_BLUE_BOX)) {
    needsAlpha = true;
  } else if (effects) {
    needsAlpha = (mix & VMF_BLACK_BOX) || (!covers && ((mix & VMF_STAMP) || !HasAnyMixMode(o)));
  }
  if (needsAlpha) m_nFlags |= VLE_NEEDS_ALPHA;

  // At most one of the three matte flags is set, and the order of the tests decides which. A
  // source with its own alpha gets none, nor does the bottom entry (index 0) unless it needs an
  // alpha.
  if (!(m_nFlags & VLE_OWN_ALPHA) && (m_nIndex > 0 || (m_nFlags & VLE_NEEDS_ALPHA))) {
    const bool stampOrEffects = (mix & VMF_STAMP) || (!HasAnyMixMode(o) && effects);
    if (!covers && (IsPLERotatedOrDistorted(o) || (m_nDrawWord & DRAW_SCALE_SUBPIXEL)) && stampOrEffects)
      m_nFlags |= VLE_TRANSFORM_SHAPE;
    else if (HasFullFrameEffects(o, m_pTrack) && IsStampOrEffectsOnly(o, m_pTrack, covers))
      m_nFlags |= VLE_TRANSFORM_FULL_FRAME;
    else if (IsKeyedByBox(o))
      m_nFlags |= VLE_TRANSFORM_KEYED;
  }
  // This mark lives in the object's record, not in this entry. GetFrameFromPLE clears it again for
  // entries without one of these flags, and EnsureKeyAlpha reads it to decide whether a matte is
  // due.
  if (m_nFlags & VLE_TRANSFORMS) o->ple_MixStateFlags |= MIXSTATE_ALPHA_ACTIVE;

  // A first value, worked out with draw mode 0. CalcRealtimeBMPandAVI calculates it again with the
  // real mode once the picture is drawn.
  m_nOpacity = static_cast<uint16_t>(CalcObjectOpacity(o, m_pTrack, m_nPosition, 0, nullptr, nullptr, &m_bFade));
  m_bPrepared = 1;
}

// Picks how the picture is resampled. If the draw word has none of the bits 0x7e and there is no
// static rotation, no scaling bit is set. Old choices are cleared first, so repeated calls do not
// pile up.
void CVideoListEntry::ChooseScaling() {
  m_nDrawWord &= ~(DRAW_SCALE_AFFINE | DRAW_SCALE_SUBPIXEL | DRAW_SCALE_SMOOTH);
  const LONG sourceW = m_SourceRect.right - m_SourceRect.left;
  const LONG sourceH = m_SourceRect.bottom - m_SourceRect.top;
  // Sources 8192 or more pixels wide get the smooth method in place of the affine one in both
  // branches below.
  const bool wide = sourceW >= 8192;
  if (m_nDrawWord & 0x7e) {
    m_nDrawWord |= wide ? DRAW_SCALE_SMOOTH : DRAW_SCALE_AFFINE;
    // The placed size is rounded before it is compared: 720.4 against a source of 720 counts as
    // not resized, 720.6 does. An animated size counts as resized even where it happens to match.
    const bool resized = (m_nDrawWord & PLACEMENT_SIZE_ANIMATED) || std::lround(m_dW) != sourceW ||
                         std::lround(m_dH) != sourceH;
    const uint32_t veFlags = InitialSettings.veFlags;
    // Subpixel moving is for pictures that move without changing size, and only if the setting
    // asks for it. A static rotation rules it out, except for the very wide sources.
    if ((veFlags & VIDENG_FLAG_HQ_SUBPIXEL_MOVE) && (m_nDrawWord & 0x3c) && !resized &&
        !(SFXIsActive(m_pPLE, RFX_ROTATION_Z) && !wide))
      m_nDrawWord |= DRAW_SCALE_SUBPIXEL;
    // Only the width decides: a source 1920 wide placed at 900 is below half and is smoothed, at
    // 1000 it is not.
    if ((m_nRenderFlags & DRBAA_SMOOTH_DOWNSCALE) && resized && m_dW < sourceW / 2.0) m_nDrawWord |= DRAW_SCALE_SMOOTH;
  } else if (SFXIsActive(m_pPLE, RFX_ROTATION_Z)) {
    m_nDrawWord |= wide ? DRAW_SCALE_SMOOTH : DRAW_SCALE_AFFINE;
    const SIZE placed{static_cast<LONG>(std::lround(m_dW)), static_cast<LONG>(std::lround(m_dH))};
    if (ShouldSuperSample(placed, {sourceW, sourceH})) m_nDrawWord |= DRAW_SCALE_SMOOTH;
  }
}

// False only for a picture that fills the frame exactly, with nothing clipped and nothing
// animated, and for effect objects, which have no picture of their own to place. In a 720 × 576
// frame, a placement of the same size shifted to -10 already needs the transform.
bool CVideoListEntry::NeedsTransform() {
  if (!m_pPLE || (SourceKind() & SOURCE_KIND_VFX)) return false;
  if (IsPerspectiveActive(m_pPLE, m_pVIP) || HasAnimatedPlacement()) return true;
  if ((SourceKind() & SOURCE_KIND_VIDEO) && SFXIsActive(m_pPLE, FX_CROP)) return true;
  const RECT frame{0, 0, m_nWidth, m_nHeight};
  return !EqualRect(&m_Rect, &m_DestRect) || !EqualRect(&m_DestRect, &frame);
}

// The size at which the reader may deliver the frame, or 0 × 0 for the full size. Each test rules
// out a case in which the later steps need the source's own pixels or the placement is more than a
// plain reduction.
SIZE CVideoListEntry::ReducedReadSize() {
  PlayListEntry* o = m_pPLE;
  if (!m_bPrepared || !o || !(SourceKind() & SOURCE_KIND_VIDEO) || (SourceKind() & SOURCE_KIND_VFX)) return {0, 0};
  if (m_nFlags & (VLE_ROTATED | VLE_TRANSFORM_SHAPE | VLE_OWN_ALPHA)) return {0, 0};
  if (m_bHasQuad || IsPLERotatedOrDistorted(o) || IsPerspectiveActive(o, m_pVIP) || HasAnimatedPlacement())
    return {0, 0};
  // Fractional or animated placements and the warps take the picture's own pixels.
  if (m_nDrawWord & (0x7e | DRAW_SCALE_AFFINE | DRAW_SCALE_SUBPIXEL | DRAW_SCALE_SMOOTH)) return {0, 0};
  // Red-eye areas lie in the picture's own pixels.
  if ((o->ple_DeinterlaceFlags >> 4) != 0 || SFXIsActive(o, FX_RED_EYE_FILTER) || SFXIsActive(o, FX_CROP))
    return {0, 0};
  const SIZE source = GetPLESourceResolution(o);
  const RECT whole{0, 0, source.cx, source.cy};
  // The reduced frame stands for the whole picture, so a source rectangle that shows only part of
  // it does not qualify.
  if (source.cx <= 0 || source.cy <= 0 || !EqualRect(&m_SourceRect, &whole)) return {0, 0};
  const RECT& r = m_DestRect;
  const LONG w = r.right - r.left, h = r.bottom - r.top;
  // The placement must lie entirely within the frame, since a clipped one would show only part of
  // the reduced picture.
  if (r.left < 0 || r.top < 0 || r.right > m_nWidth || r.bottom > m_nHeight || w <= 0 || h <= 0) return {0, 0};
  // Both sides must shrink to half or less. 1920 × 1080 placed at 640 × 360 is read reduced; at
  // 1000 × 562 it is not, as 2 × 1000 exceeds 1920.
  if (2 * static_cast<int64_t>(w) > source.cx || 2 * static_cast<int64_t>(h) > source.cy) return {0, 0};
  return {w, h};
}

// Returns 0 when the picture is in the buffers and 1 when drawing failed and the picture was
// blanked. Other non-negative codes come from GetFrameFromPLE, for instance for a frame that is
// queued. An entry that is not prepared gives E_FAIL and leaves the buffers alone.
HRESULT CVideoListEntry::Draw(BITMAPINFOHEADER* colour, BITMAPINFOHEADER* alpha, uint32_t drawMode) {
  if (!colour || !m_bPrepared) return E_FAIL;
  PerfStage stage(&PT_PrepareGBuff);
  // A pre-mixed entry is copied header and all, so it brings the size of its mix with it and the
  // object is not drawn again.
  if (m_pMixedColor) {
    std::memcpy(colour, m_pMixedColor, GetLpbiBlockSize(m_pMixedColor));
    if (alpha && m_pMixedAlpha) {
      std::memcpy(alpha, m_pMixedAlpha, GetLpbiBlockSize(m_pMixedAlpha));
      if (m_pPLE) m_pPLE->ple_MixStateFlags |= MIXSTATE_ALPHA_ACTIVE;
    }
    return 0;
  }
  HRESULT r = GetFrameFromPLE(colour, alpha, drawMode);
  if (r >= 0) return r;
  // A failed entry turns black, and its visible rectangle becomes empty, so a mix limited to
  // m_Rect has nothing to take from it. The rectangle stays empty until the next Prepare.
  if (BYTE* pixels = PixelsOf(colour)) std::memset(pixels, 0, ImageBytes(colour));
  m_Rect = {0, 0, 0, 0};
  return 1;
}

// Pictures and titles go to DrawPicture. Videos try the frame cache if the entry uses it, else
// read the frame directly, then place it, make a key matte if one is due and apply the effects, in
// that order.
HRESULT CVideoListEntry::GetFrameFromPLE(BITMAPINFOHEADER* colour, BITMAPINFOHEADER* alpha, uint32_t drawMode) {
  PlayListEntry* o = m_pPLE;
  if (!o) return E_FAIL;
  // Marks left in the object by an earlier draw must not reach this one; MoveResizeRotateImage
  // sets them again if its result calls for them.
  o->ple_MixStateFlags &= ~MIXSTATE_PREMULTIPLIED;
  const bool plainBackground = m_nIndex <= 0 && !(m_nFlags & VLE_NEEDS_ALPHA);
  if (plainBackground || !(m_nFlags & VLE_TRANSFORMS)) o->ple_MixStateFlags &= ~MIXSTATE_ALPHA_ACTIVE;

  const uint32_t kind = SourceKind();
  if (kind & SOURCE_KIND_PICTURE_OR_TITLE) return DrawPicture(colour, alpha, drawMode);

  IJXVideoFrame* frame = nullptr;
  // Keeps the code of a failed cache request, so that this is what gets reported if the direct
  // read finds nothing either.
  HRESULT last = E_FAIL;
  bool direct = true;
  if (m_nFlags & VLE_CACHED_FRAMES) {
    HRESULT r = GetCachedVideoFrame(&frame);
    if (r < 0) {
      if (m_nFlags & VLE_FRAME_IN_CACHE)
        TraceLog("%s(%ld): CVideoListEntry::GetFrameFromPLE WARNING: cannot get the frame from the dynamic cache even "
                 "it should be in the cache, code: 0x%08lx\n",
                 kFile, static_cast<long>(__LINE__), static_cast<unsigned long>(static_cast<uint32_t>(r)));
      // For an entry marked VLE_FRAME_IN_CACHE this request is refused with E_UNEXPECTED, so when
      // the lookup fails for such an entry it goes on to the direct read.
      r = RequestCachedFrame();
      if (r < 0) {
        TraceLog("%s(%ld): CVideoListEntry::GetFrameFromPLE WARNING: cannot get or request the frame from the "
                 "dynamic cache, code: 0x%08lx\n",
                 kFile, static_cast<long>(__LINE__), static_cast<unsigned long>(static_cast<uint32_t>(r)));
        last = r;
      } else {
        return r;  // queued: drawn again through the callback when it arrives
      }
    } else if (!frame) {
      return r;
    } else {
      direct = false;
    }
  }
  if (direct) {
    // The frame read times itself ("GetVideoFrame"). A frame the placement
    // only reduces is read at the reduced size: the reader converts fewer
    // pixels and the placement copies it.
    const ScopedFrameReadSize reduced(ReducedReadSize());
    // The reduced size applies only inside this block, so it affects this read and no later one.
    frame = ReadObjectVideoFrame(o->ple_SourceProjekt, m_nLocalPosition, m_nPosition, o);
    if (!frame) return last;
  }

  BITMAPINFOHEADER* fc = frame->GetColorLpbi();
  SIZE size{0, 0};
  frame->GetSize(&size);
  HRESULT result = 0;
  if (fc && fc->biCompression == BI_RGB && fc->biBitCount == 24 && size.cx > 0 && size.cy > 0) {
    const auto& effects = GetVideoEffectHostServices();
    if (effects.applyObjectFrameEffects) {
      IJXVideoFrame* changed = effects.applyObjectFrameEffects(frame, o->ple_GraphicFlags3, 0, o, size, true,
                                                               m_nLocalPosition);
      // The effects may hand back a different frame. The old one is released here and its header
      // fetched anew, since fc pointed into it; that leaves exactly one frame for the Release at
      // the end.
      if (changed && changed != frame) {
        frame->Release();
        frame = changed;
        fc = frame->GetColorLpbi();
      }
    }
    // The buffer may still carry the header of a native YUV frame, which the branch below copies
    // in, so the 24-bit header is written afresh at render size.
    InitLpbiHeader(colour, m_nWidth, m_nHeight, 24, 0, false);
    if (alpha) InitLpbiHeader(alpha, m_nWidth, m_nHeight, 8, 0, false);
    MoveResizeRotateImage(colour, PixelsOf(colour), alpha, PixelsOf(alpha), fc, frame->GetColorBits(),
                          frame->GetAlphaLpbi(), frame->GetAlphaBits());
    // The matte is derived from the picture's colours, so it has to be made before the effects
    // change them.
    EnsureKeyAlpha(colour, alpha);
    const bool blend = (m_nIndex > 0 || (m_nFlags & VLE_NEEDS_ALPHA)) &&
                       !(m_nFlags & (VLE_OWN_ALPHA | VLE_TRANSFORM_SHAPE));
    PerfStage singleFx(&PT_DoSingleFX);
    ApplyObjectVideoEffects(colour, PixelsOf(colour), alpha, PixelsOf(alpha), &m_DestRect, o, m_pTrack, m_nPosition,
                            blend, drawMode);
  } else if (fc && IsNativeYuvFourCC(fc->biCompression)) {
    // A native YUV frame is passed on as it is, without placement, matte or effects. The room is
    // measured from the header that the destination holds on entry, so that header has to be valid
    // and describe the real buffer.
    BITMAPINFOHEADER measured = *fc;
    const DWORD need = GetLpbiHeaderAndTableSize(&measured) + GetLpbiImageSize(&measured);
    BITMAPINFOHEADER room = *colour;
    const DWORD have = GetLpbiHeaderAndTableSize(&room) + GetLpbiImageSize(&room);
    if (need <= have) {
      std::memcpy(colour, fc, GetLpbiHeaderAndTableSize(&measured));
      std::memcpy(PixelsOf(colour), frame->GetColorBits(), GetLpbiImageSize(&measured));
    } else {
      TraceLog("%s(%ld) CVideoListEntry::GetFrameFromPLE ERROR: dest bitmap too small\n", kFile,
               static_cast<long>(__LINE__));
      result = E_FAIL;
    }
  } else {
    TraceLog("%s(%ld) CVideoListEntry::GetFrameFromPLE ERROR: color format unsupported by MoveResizeRotateImage\n",
             kFile, static_cast<long>(__LINE__));
    result = E_FAIL;
  }
  frame->Release();
  return result;
}

HRESULT CVideoListEntry::DrawPicture(BITMAPINFOHEADER* colour, BITMAPINFOHEADER* alpha, uint32_t drawMode) {
  PlayListEntry* o = m_pPLE;
  InitLpbiHeader(colour, m_nWidth, m_nHeight, 24, 0, false);
  if (alpha) InitLpbiHeader(alpha, m_nWidth, m_nHeight, 8, 0, false);
  // EnsureKeyAlpha reads this flag, and the picture path does not go through the reset in
  // MoveResizeRotateImage here, so a value from an earlier draw would suppress the matte.
  m_bAlphaWritten = false;
  if (GetPLEPictureObject(o)) {
    const HRESULT r = CalculatePLEPictureIntoLpbis(colour, alpha, this, drawMode);
    if (FAILED(r)) return r;
    EnsureKeyAlpha(colour, alpha);
    return 0;
  }
  // A title whose media project has no picture object of its own comes
  // straight from the title renderer.
  IJXVideoFrame* frame = nullptr;
  if (SourceKind() & SOURCE_KIND_TITLE) {
    const auto& titles = GetVideoTitleServices();
    if (titles.titleFrame) frame = titles.titleFrame(o, m_nPosition, {m_nWidth, m_nHeight});
  }
  // Without a title hook, or without a frame from it, the failure goes back to Draw, which blanks
  // the picture.
  if (!frame) return E_FAIL;
  BITMAPINFOHEADER* fc = frame->GetColorLpbi();
  if (!IsRGB24(fc)) {
    frame->Release();
    return E_FAIL;
  }
  MoveResizeRotateImage(colour, PixelsOf(colour), alpha, PixelsOf(alpha), fc, frame->GetColorBits(),
                        frame->GetAlphaLpbi(), frame->GetAlphaBits());
  EnsureKeyAlpha(colour, alpha);
  const bool blend =
      (m_nIndex > 0 || (m_nFlags & VLE_NEEDS_ALPHA)) && !(m_nFlags & (VLE_OWN_ALPHA | VLE_TRANSFORM_SHAPE));
  {
    PerfStage singleFx(&PT_DoSingleFX);
    ApplyObjectVideoEffects(colour, PixelsOf(colour), alpha, PixelsOf(alpha), &m_DestRect, o, m_pTrack, m_nPosition,
                            blend, drawMode);
  }
  frame->Release();
  return 0;
}

// Fills the background, settles whether alphas take part, scrolls a title if asked, and then
// places the picture by one of three routines: perspective warp, rotation or plain move. Missing
// bitmaps or an unprepared entry give false and change nothing.
bool CVideoListEntry::MoveResizeRotateImage(BITMAPINFOHEADER* destination, BYTE* destinationBits,
                                            BITMAPINFOHEADER* destinationAlpha, BYTE* alphaBits,
                                            BITMAPINFOHEADER* source, BYTE* sourceBits,
                                            BITMAPINFOHEADER* sourceAlpha, BYTE* sourceAlphaBits) {
  if (!m_bPrepared || !destination || !destinationBits || !source || !sourceBits) return false;
  PerfStage stage(&PT_MoveZoomRot);
  PlayListEntry* o = m_pPLE;
  const RECT whole{0, 0, source->biWidth, std::abs(source->biHeight)};
  RECT sourceRect = whole;
  if (o && (SourceKind() & SOURCE_KIND_VIDEO)) {
    // The visible part is calculated for the frame that was actually read, not for the source's
    // nominal size, so it also fits a frame read at reduced size. An empty result falls back to
    // the whole frame.
    RECT visible = CalcPLEDisplayRect(o, 0, {whole.right, whole.bottom});
    if (visible.right > visible.left && visible.bottom > visible.top) sourceRect = Intersect(visible, whole);
  }
  if (!sourceAlphaBits) sourceAlpha = nullptr;
  if (!alphaBits) destinationAlpha = nullptr;
  const bool sourceHasAlpha = sourceAlpha != nullptr;

  // Only a placement that leaves part of the frame free needs a background: black if the source
  // brings an alpha to hide it, else the object's key colour. This must precede the placement,
  // which draws over it.
  if (!(m_nFlags & VLE_COVERS_FRAME)) {
    PerfStage fill(&PT_FillDestBuffer);
    if (sourceHasAlpha || !o)
      std::memset(destinationBits, 0, ImageBytes(destination));
    else
      FillWithKeyColour(o, destination, destinationBits, ImageBytes(destination), 256);
  }

  BITMAPINFOHEADER* generated = nullptr;
  bool useAlphas = false;
  if (destinationAlpha) {
    if (sourceHasAlpha) {
      useAlphas = true;
    } else if (m_nFlags & VLE_TRANSFORM_SHAPE) {
      // No source matte is made for an unrotated stamp or modeless object with a 0x600 scaling bit
      // whose size is animated or differs in both directions. 720 × 576 placed at 360 × 288 is
      // skipped; at 360 × 576 it is not. EnsureKeyAlpha then builds the matte in the finished
      // frame instead.
      const bool skip = o && !IsPLERotatedOrDistorted(o) && (m_nDrawWord & 0x600) &&
                        ((m_nDrawWord & PLACEMENT_SIZE_ANIMATED) ||
                         (std::lround(m_dW) != sourceRect.right - sourceRect.left &&
                          std::lround(m_dH) != sourceRect.bottom - sourceRect.top)) &&
                        IsStampOrNoMixMode(o);
      if (!skip) {
        PerfStage generate(&PT_GenSrcAlpha);
        generated = GenerateSourceAlpha(source, sourceBits, o, &sourceRect, MEMTYPE_VIDEO);
        if (generated) {
          sourceAlpha = generated;
          sourceAlphaBits = GetLpbiPixels(generated);
          useAlphas = true;
        }
      }
    }
    if (useAlphas) {
      PerfStage clear(&PT_ClearDestAlpha);
      // The placement covers only part of the frame, and the rest of the alpha must be transparent
      // rather than hold the last entry's matte.
      std::memset(alphaBits, 0, ImageBytes(destinationAlpha));
      if (o) o->ple_MixStateFlags |= MIXSTATE_ALPHA_ACTIVE;
    }
  }
  // Tells EnsureKeyAlpha whether a matte still has to be made after the placement.
  m_bAlphaWritten = useAlphas;
  // Header and bits on both sides are dropped together, so the placement routines see either a
  // complete pair of alphas or none.
  if (!useAlphas) {
    destinationAlpha = nullptr;
    alphaBits = nullptr;
    sourceAlpha = nullptr;
    sourceAlphaBits = nullptr;
  }

  if (o && (SourceKind() & SOURCE_KIND_TITLE) && (o->ple_TitleScrollFlags & 0x30)) {
    // Scrolling swaps the source pointers and the source rectangle for those of the scrolled
    // frame, so it must come before the placement, which then handles the scrolled frame like any
    // other source.
    const COLORREF fill = GetKeyColour(o, 256);
    ScrollTitleFrame(o, m_nPosition, m_nWidth, m_nHeight, &source, &sourceBits, useAlphas ? &sourceAlpha : nullptr,
                     useAlphas ? &sourceAlphaBits : nullptr, fill, &sourceRect);
  }

  // The perspective takes precedence over a rotation, and uses the quad that Prepare calculated.
  if (o && IsPerspectiveActive(o, m_pVIP) && m_bHasQuad) {
    RECT out{};
    PerfStage warp(&PT_3DResizePos);
    WarpToPerspectiveQuad(destination, destinationBits, destinationAlpha, alphaBits, source, sourceBits, sourceAlpha,
                          sourceAlphaBits, m_Quad, sourceRect, &out);
  } else if (o && (m_nFlags & VLE_ROTATED)) {
    RECT out{};
    PerfStage warp(&PT_IplWarpAffine);
    // The key colour is left out only for a source with its own alpha. A matte generated above
    // does not count, so such a picture still gets its key colour.
    const int32_t fill = sourceHasAlpha ? -1 : static_cast<int32_t>(GetKeyColour(o, 256));
    MoveStretchRotateBuffers(destination, destinationBits, destinationAlpha, alphaBits, source, sourceBits,
                             sourceAlpha, sourceAlphaBits, m_dAspectRatio, m_dX, m_dY, m_dW, m_dH, sourceRect,
                             &m_nDrawWord, GetPLERotationRadians(o, m_pVIP, m_nPosition), &out, fill);
  } else {
    PerfStage move(&PT_SmoothMove);
    SmoothMove(destination, destinationBits, destinationAlpha, alphaBits, source, sourceBits, sourceAlpha,
               sourceAlphaBits, m_DestRect, m_dX, m_dY, m_dW, m_dH, sourceRect, &m_nDrawWord);
    // The move reports premultiplied colours through the draw word it was given. The object is
    // marked only when no effects follow, since they would go on to work on those colours.
    if (o && (m_nDrawWord & DRAW_PREMULTIPLIED) && !HasActiveVideoEffects(o, m_pTrack))
      o->ple_MixStateFlags |= MIXSTATE_PREMULTIPLIED;
  }
  // Freed through its own pointer, because sourceAlpha may by now point into the scroll buffer.
  if (generated) FreeLpbiBlock(generated, MEMTYPE_VIDEO);
  return true;
}

void CVideoListEntry::EnsureKeyAlpha(BITMAPINFOHEADER* colour, BITMAPINFOHEADER* alpha) {
  // An entry marked as mixing through its alpha whose placement wrote none
  // (a keyed object) gets its key matte here; the alpha buffer would
  // otherwise still hold whatever the last entry left in it.
  if (!alpha || m_bAlphaWritten || !m_pPLE || !(m_pPLE->ple_MixStateFlags & MIXSTATE_ALPHA_ACTIVE)) return;
  GenerateRectAlpha(alpha, PixelsOf(alpha), colour, PixelsOf(colour), m_pPLE, &m_Rect);
  m_bAlphaWritten = true;
}

// The title scrolls over the object's whole length. An empty or reversed length gives false, which
// also keeps the divisor in ScrollTitleFrame above 0.
bool GetTitleScrollRange(const PlayListEntry* object, int32_t* start, int32_t* end) {
  if (!object) return false;
  *start = object->ple_StartZeit;
  *end = object->ple_EndZeit;
  return *start < *end;
}

// Draws the title, shifted for this position, into a frame of its own and points the caller's
// source at it. That frame belongs to a shared buffer, so the caller must not free it, and the
// next call draws over it. A result of 1 means there is nothing to scroll, and the arguments are
// unchanged.
HRESULT ScrollTitleFrame(PlayListEntry* object, int32_t position, LONG frameWidth, LONG frameHeight,
                         BITMAPINFOHEADER** source, BYTE** sourceBits, BITMAPINFOHEADER** sourceAlpha,
                         BYTE** sourceAlphaBits, COLORREF fillColour, RECT* rect) {
  if (!object || !source || !*source || !sourceBits || !*sourceBits || !rect) return E_INVALIDARG;
  const uint32_t scroll = object->ple_TitleScrollFlags;
  if (!(GetPLEMediaKind(object) & MEDIA_KIND_TITLE) || !(scroll & 0x30)) return 1;
  int32_t start = 0, end = 0;
  if (!GetTitleScrollRange(object, &start, &end)) return 1;
  // Runs from 0 at the object's start to 1 at its end and is not clamped, so a position outside
  // the object moves the title further out.
  const double p = static_cast<double>(position - start) / static_cast<double>(end - start);
  const LONG titleW = rect->right - rect->left, titleH = rect->bottom - rect->top;
  LONG outW = titleW, outH = titleH;
  double x = 0, y = 0;
  // The title travels from just outside one edge to just outside the other. 200 wide in a 720
  // frame, it goes from 720 to -200 and is at 260 halfway; 0x40 reverses the direction. Without
  // this bit the output keeps the title's own width.
  if (scroll & 0x10) {
    outW = frameWidth;
    const double from = (scroll & 0x40) ? -titleW : frameWidth, to = (scroll & 0x40) ? frameWidth : -titleW;
    x = from + p * (to - from);
  }
  // The same for the height, with 0x80 reversing it. A title 1000 high in a 576 frame goes from
  // 576 to -1000 and is at 182 after a quarter. With both bits set it moves diagonally.
  if (scroll & 0x20) {
    outH = frameHeight;
    const double from = (scroll & 0x80) ? -titleH : frameHeight, to = (scroll & 0x80) ? frameHeight : -titleH;
    y = from + p * (to - from);
  }
  if (outW <= 0 || outH <= 0) return 1;
  ScratchBuffer& buffer = TitleScrollBuffer();
  std::lock_guard<std::mutex> guard(buffer.lock);
  const BYTE* before = buffer.block;
  BITMAPINFOHEADER *colour = nullptr, *alpha = nullptr;
  if (!buffer.Fit(outW, outH, &colour, &alpha)) return E_OUTOFMEMORY;
  // Outside the title the scrolled frame shows the fill colour, transparent.
  FillWithKeyColour(object, colour, GetLpbiPixels(colour), ImageBytes(colour), 256);
  (void)fillColour;
  const bool covers = x <= 0 && y <= 0 && x + titleW >= outW && y + titleH >= outH;
  if (buffer.block != before || !covers) std::memset(GetLpbiPixels(alpha), 0, ImageBytes(alpha));
  // The alpha takes part only if header and bits are both there; otherwise the caller's alpha
  // pointers are left as they were.
  const bool withAlpha = sourceAlpha && *sourceAlpha && sourceAlphaBits && *sourceAlphaBits;
  const RECT dest = DblRectToIntRect(x, y, titleW, titleH, kRoundNearest);
  uint32_t flags = 0;
  SmoothMove(colour, GetLpbiPixels(colour), withAlpha ? alpha : nullptr, withAlpha ? GetLpbiPixels(alpha) : nullptr,
             *source, *sourceBits, withAlpha ? *sourceAlpha : nullptr, withAlpha ? *sourceAlphaBits : nullptr, dest, x,
             y, titleW, titleH, *rect, &flags);
  *source = colour;
  *sourceBits = GetLpbiPixels(colour);
  if (withAlpha) {
    *sourceAlpha = alpha;
    *sourceAlphaBits = GetLpbiPixels(alpha);
  }
  *rect = {0, 0, outW, outH};
  return 0;
}

// Draws this one entry as a finished picture into the colour buffer, without other entries. The
// result is the buffers' own bitmap, not a new one; null means there is no picture to show.
BITMAPINFOHEADER* CVideoListEntry::CalcRealtimeBMPandAVI(CGraphicBuffers* buffers) {
  if (!buffers || !m_bPrepared) return nullptr;
  BITMAPINFOHEADER* destination = buffers->GetColorBuffer();
  if (!destination) return nullptr;
  if ((destination->biWidth != m_nWidth || std::abs(destination->biHeight) != m_nHeight) && m_nWidth > 0 &&
      m_nHeight > 0) {
    // A differing size is no error as long as the bytes suffice: a 720 × 576 render fits a buffer
    // set up for 1920 × 1080, while the reverse is refused.
    const uint64_t need = LpbiStride(m_nWidth, 24) * LpbiAbsHeight(m_nHeight) + LPBI_HEADER_SIZE;
    if (need > buffers->m_nColorBufferSize) {
      TraceLog("%s(%ld): CVideoListEntry::CalcRealtimeBMPandAVI ERROR: graphic buffer too small (render res = "
               "%ldx%ld, buffer res = %ldx%ld)\n",
               kFile, static_cast<long>(__LINE__), static_cast<long>(m_nWidth), static_cast<long>(m_nHeight),
               static_cast<long>(destination->biWidth), static_cast<long>(std::abs(destination->biHeight)));
      return nullptr;
    }
  }
  const uint32_t drawMode = m_nRenderFlags & 0xF;
  HRESULT r = 1;
  bool drawn = false;
  // An entry that mixes through an alpha is drawn aside first and then laid over a plain
  // background, so that its matte and opacity show. If the scratch buffer cannot grow, drawn stays
  // false and the entry is drawn straight into the destination.
  if (m_nIndex > 0 || (m_nFlags & VLE_NEEDS_ALPHA)) {
    ScratchBuffer& scratch = SingleEntryBuffer();
    std::lock_guard<std::mutex> guard(scratch.lock);
    BITMAPINFOHEADER *colour = nullptr, *alpha = nullptr;
    if (scratch.Fit(m_nWidth, m_nHeight, &colour, &alpha)) {
      drawn = true;
      r = Draw(colour, alpha, drawMode);
      // Only 0 means a complete picture. For a blanked or queued frame the destination is left as
      // it was and the caller gets null.
      if (r == 0) {
        m_nOpacity = static_cast<uint16_t>(CalcObjectOpacity(m_pPLE, m_pTrack, m_nPosition, drawMode, nullptr,
                                                             nullptr, &m_bFade));
        InitLpbiHeader(destination, m_nWidth, m_nHeight, 24, 0, false);
        // A title keyed by white box is laid over white, anything else over black.
        const bool white = m_pPLE && (SourceKind() & SOURCE_KIND_TITLE) && (m_pPLE->ple_VideoMixFlags & VMF_WHITE_BOX);
        std::memset(GetLpbiPixels(destination), white ? 0xFF : 0, ImageBytes(destination));
        // The mix gets a copy, so it cannot alter the entry's own visible rectangle.
        RECT rect = m_Rect;
        VideoMixPrimitive(destination, GetLpbiPixels(destination), colour, GetLpbiPixels(colour), alpha,
                          GetLpbiPixels(alpha), m_nOpacity, nullptr, nullptr, nullptr, m_pPLE, &rect);
      }
    }
  }
  if (!drawn) r = Draw(destination, nullptr, drawMode);
  if (r != 0) return nullptr;
  // Master effects belong to the movie rather than the object, so they come last, on the mixed
  // picture.
  if (m_pVIP) ApplyMasterVideoEffects(m_pVIP, destination, m_nPosition, 0);
  return destination;
}

// Looks the frame up without starting a read. The caller must pass a pointer set to null, else a
// frame it still held would be lost; it releases the frame it gets.
HRESULT CVideoListEntry::GetCachedVideoFrame(IJXVideoFrame** frame) {
  if (!frame) return E_POINTER;
  if (*frame) return E_INVALIDARG;
  if (!m_pPLE || !(SourceKind() & SOURCE_KIND_VIDEO) || !(m_nFlags & VLE_CACHED_FRAMES)) return E_UNEXPECTED;
  ProjektInfo* media = m_pPLE->ple_SourceProjekt;
  MediaFrameRequest request{};
  request.mfr_Project = media;
  request.mfr_Position = SamplesToMilliSecondsForGetVideoFrame(m_pPLE, m_nLocalPosition);
  request.mfr_Flags = 0;  // stored frames only
  request.mfr_Mode = MEDIA_FRAME_ENGINE;
  BITMAPINFOHEADER* found = nullptr;
  HRESULT r = FetchMediaFrame(&found, &request);
  if (r != 0) return r;
  if (!found) return 0;
  BITMAPINFOHEADER* restored = DoYUY2Restore(found, media, m_nLocalPosition, m_nPosition, m_pPLE);
  // If the restore step yields nothing, the stored frame is used as it was found.
  if (!restored) restored = found;
  CVideoFrame* wrapped = WrapLpbisInVideoFrame(restored, nullptr, false, MEMTYPE_GRAPHICS);
  if (!wrapped) return E_OUTOFMEMORY;
  *frame = wrapped;
  return 0;
}

// Starts the read of a frame that the lookup did not find. An entry said to be in the cache
// already is refused, so the caller falls back to reading directly.
HRESULT CVideoListEntry::RequestCachedFrame() {
  if (!m_pPLE || !(SourceKind() & SOURCE_KIND_VIDEO) || !(m_nFlags & VLE_CACHED_FRAMES) ||
      (m_nFlags & VLE_FRAME_IN_CACHE))
    return E_UNEXPECTED;
  const CVideoFormat& format = GetVideoFormat();
  MediaFrameRequest request{};
  request.mfr_Project = m_pPLE->ple_SourceProjekt;
  request.mfr_Position = SamplesToMilliSecondsForGetVideoFrame(m_pPLE, m_nLocalPosition);
  request.mfr_Callback = m_pFrameCallback;
  // This flag is what sets the request apart from the lookup in GetCachedVideoFrame, which passes
  // 0. The picture is meant to arrive through the callback, so the bitmap returned here is not
  // used.
  request.mfr_Flags = MFR_READ_MISSING;
  request.mfr_Mode = MEDIA_FRAME_ENGINE;
  request.mfr_TargetWidth = format.width;
  request.mfr_TargetHeight = format.height;
  request.mfr_PitchWidth = format.pitchWidth;
  request.mfr_Fourcc = format.fourcc;
  BITMAPINFOHEADER* found = nullptr;
  return FetchMediaFrame(&found, &request);
}

// The overlap flags are checked before the neighbours are asked. The pair is passed in list order,
// so this entry is the right one with its predecessor and the left one with its successor.
bool IsInTransitionPair(CVideoListEntry* entry) {
  if (!entry || !entry->m_pPLE) return false;
  CVideoListEntry* prev = EntryOfNode(PrevNode(&entry->m_Node));
  CVideoListEntry* next = EntryOfNode(NextNode(&entry->m_Node));
  if ((entry->m_pPLE->ple_Flags & PLE_OVERLAP_START) && prev && IsTransitionPair(prev, entry, entry->m_nPosition))
    return true;
  return (entry->m_pPLE->ple_Flags & PLE_OVERLAP_END) && next && IsTransitionPair(entry, next, entry->m_nPosition);
}

// Looks only at the entries directly before and after; at either end of the list the missing
// neighbour counts as no.
bool HasMixObjectNeighbour(CVideoListEntry* entry) {
  if (!entry) return false;
  CVideoListEntry* prev = EntryOfNode(PrevNode(&entry->m_Node));
  CVideoListEntry* next = EntryOfNode(NextNode(&entry->m_Node));
  return (next && next->IsMixObject()) || (prev && prev->IsMixObject());
}
