/*
 * Runs the video effects of one object over a 24-bit frame in place and derives the 8-bit alpha
 * plane its key mode needs. ApplyObjectVideoEffects drives the rest: it copies the frame when the
 * blend is partial, runs the effect groups, then mixes the copy back. The alpha predicates decide
 * whether a plane has to be generated, and GenerateObjectAlpha fills it from the pixel colours, so
 * it has to run before the colour steps change them.
 */
#include "videofx/video4/Pipeline.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <optional>
#include <vector>

#include "model/objects/EffectTable.h"
#include "model/services/ProjektSizeTempo.h"
#include "records/PlayListEntry.h"
#include "video/bitmaps/LpbiLayout.h"
#include "video/diag/PerfTimers.h"
#include "video/pictures/PictureObject.h"
#include "videofx/kernels/ImageKernels.h"
#include "videofx/kernels/KernelAbilities.h"
#include "videofx/pointlist/EffectValues.h"
#include "videofx/video4/ColourEffects.h"
#include "videofx/video4/EffectCommon.h"
#include "videofx/video4/Filters.h"
#include "videofx/video4/GeometricEffects.h"

namespace vfx {
namespace {

// The key modes that make NeedsKeyedAlpha true; kMixColourKeying is not part of the mask.
constexpr uint32_t kKeyedModes = kMixGreenBox | kMixWhiteKeying | kMixBlackKeying | kMixBlueBox;  // 0x20006800

uint8_t KeyAlpha(int64_t f, const int32_t pair[2]) {
  const int64_t hi = static_cast<int64_t>(pair[0]) * 510 / 100;
  const int64_t lo = static_cast<int64_t>(pair[1]) * 510 / 100;
  if (f <= lo) return 255;
  if (f > hi) return 0;
  const int64_t d = hi <= lo ? 65536 : (int64_t{1} << 24) / (hi - lo);
  return static_cast<uint8_t>((65280 - 255 * (((f - lo) * d) >> 16)) >> 8);
}

// Rectangles that do not meet give a zero-sized result, never a negative width or height.
RECT Intersect(const RECT& a, const RECT& b) {
  RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
  if (r.right < r.left) r.right = r.left;
  if (r.bottom < r.top) r.bottom = r.top;
  return r;
}

bool SameRect(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// Each byte becomes (unprocessed × (32768 - amount) + processed × amount)
// >> 15. With SSE the image kernel blends, weighing the unprocessed frame by
// 32767 - amount: its bytes can be one below the plain path's.
void BlendBack(const FrameView& f, const std::vector<uint8_t>& unprocessed, int32_t amount) {
  // The kernel gets no stride, so it is used only when the rows have the standard 24-bit length;
  // if it answers false, the plain loop does the work.
  if (IsSseUsable() && f.stride == Row24Bytes(f.width) &&
      Blend(f.bits, unprocessed.data(), amount, f.width, f.height))
    return;
  // The two weights add up to 32768, so the sum shifted by 15 stays within a byte: 200 unprocessed
  // and 100 processed at amount 16384 give 150.
  const int32_t keep = 32768 - amount;
  uint8_t* p = f.bits;
  const uint8_t* u = unprocessed.data();
  for (size_t i = 0, n = unprocessed.size(); i < n; ++i) p[i] = static_cast<uint8_t>((u[i] * keep + p[i] * amount) >> 15);
}

}  // namespace

// A source of the own-alpha kind is enough by itself; a picture also needs the mix flag and a
// project that really has alpha.
bool HasOwnAlpha(const PlayListEntry* o) {
  if (!o) return false;
  const uint32_t kind = SourceKind(o);
  if (kind & kKindOwnAlpha) return true;
  return (kind & (kKindPicture | kKindOwnAlpha)) && (MixWord0(o) & kMixOwnAlpha) &&
         PictureProjectHasAlpha(o->ple_SourceProjekt);
}

bool NeedsKeyedAlpha(const PlayListEntry* o) { return o && !HasOwnAlpha(o) && (MixWord0(o) & kKeyedModes); }

// True for a solid object, or for one with no mix or warp mode but with plain pixel effects; the
// sample info plays no part.
bool IsGeneratedAlphaCandidate(const PlayListEntry* o, const SampleInfo*, bool wholeFrame) {
  if (!o || wholeFrame || HasOwnAlpha(o)) return false;
  const uint32_t mix = MixWord0(o);
  if (mix & kMixSolid) return true;
  return !(mix & kMixWord0Modes) && !(o->ple_VideoWarpFlags & kMixWord2Modes) && HasPlainPixelEffects(o);
}

void GenerateObjectAlpha(BITMAPINFOHEADER* alpha, void* alphaBits, const BITMAPINFOHEADER* frame,
                         const void* frameBits, const PlayListEntry* o, const RECT& rect) {
  FrameView a, f;
  if (!ViewPlane8(alpha, alphaBits, &a) || !ViewFrame24(frame, const_cast<void*>(frameBits), &f)) return;
  if (a.width != f.width || a.height != f.height) return;
  const RECT whole{0, 0, f.width, f.height};
  const RECT r = Intersect(rect, whole);
  // Cleared before the test for an empty rectangle, so that an empty one leaves a plane of zeros.
  // For the whole frame the loop below writes each pixel anyway.
  if (!SameRect(r, whole))
    for (LONG y = 0; y < a.height; ++y) std::memset(a.Row(y), 0, static_cast<size_t>(a.width));
  if (r.right <= r.left || r.bottom <= r.top) return;
  const uint32_t mix = o ? MixWord0(o) : kMixSolid;
  for (LONG t = r.top; t < r.bottom; ++t) {
    const LONG row = f.height - 1 - t;  // rectangles count from the top
    const BYTE* p = f.Row(row) + static_cast<size_t>(r.left) * 3;
    BYTE* out = a.Row(row) + r.left;
    for (LONG x = r.left; x < r.right; ++x, p += 3, ++out) {
      const int B = p[0], G = p[1], R = p[2];
      uint8_t value = 255;
      // The first matching mode wins. Each measure peaks at 510 for the colour to be removed:
      // white gives 2 * 765 / 3 = 510, pure blue 2 * 255 = 510, while grey gives 0 in the blue and
      // green measures and stays opaque.
      if (mix & kMixWhiteKeying) value = KeyAlpha(2 * (R + G + B) / 3, o->ple_WhiteBoxRange);
      else if (mix & kMixBlackKeying) value = KeyAlpha(510 - 2 * (R + G + B) / 3, o->ple_BlackBoxRange);
      else if (mix & kMixBlueBox) value = KeyAlpha(2 * B - R - G, o->ple_BlueBoxRange);
      else if (mix & kMixGreenBox) value = KeyAlpha(2 * G - R - B, o->ple_GreenBoxRange);
      else if (mix & kMixColourKeying) {
        value = ColourKeyHolds(o->ple_TransparentRange, R, G, B, 5) ? 0 : 255;
      }
      *out = value;
    }
  }
}

// The caller owns the returned plane; null means an unusable frame or a failed allocation.
BITMAPINFOHEADER* CreateObjectAlpha(const BITMAPINFOHEADER* frame, const void* frameBits, const PlayListEntry* o,
                                    const RECT& rect, int32_t memoryType) {
  FrameView f;
  if (!ViewFrame24(frame, const_cast<void*>(frameBits), &f)) return nullptr;
  BITMAPINFOHEADER* alpha = CreateLpbi(f.width, f.height, 8, memoryType);
  if (!alpha) return nullptr;
  GenerateObjectAlpha(alpha, GetLpbiPixels(alpha), frame, frameBits, o, rect);
  return alpha;
}

// Maps the keyed value -32767..32767 linearly to 0..32768, so 0 gives 16384; the clamp catches
// values beyond that range.
int32_t BlendAmount(const PlayListEntry* o, int32_t position) {
  if (!o || !IsKeyedOn(o, RFX_BLEND)) return 32768;
  const int32_t v = KeyedValue(o, RFX_BLEND, position);
  const int32_t amount = RoundDoubleToLong((v + 32767) * 0.500015259254738, 0.5);
  return std::clamp(amount, 0, 32768);
}

void ApplyObjectVideoEffects(BITMAPINFOHEADER* frame, void* bits, BITMAPINFOHEADER* alpha, void* alphaBits,
                             RECT* targetRect, PlayListEntry* o, SampleInfo* track, int32_t position,
                             bool alphaGiven, uint32_t flags) {
  FrameView f;
  if (!ViewFrame24(frame, bits, &f)) return;
  FrameView a;
  // A plane that is unusable or of another size is dropped, and the effects run without alpha.
  if (!ViewPlane8(alpha, alphaBits, &a) || a.width != f.width || a.height != f.height) alpha = nullptr, alphaBits = nullptr;
  const bool keyingMixer = o && (o->ple_MixStateFlags & kStateAlphaKeyingMixer);
  bool alphaPreset = alpha && !alphaGiven && keyingMixer;
  if (!NeedsObjectVideoEffects(o, track, position, flags) && !(alpha && !alphaPreset && NeedsKeyedAlpha(o))) return;

  const RECT whole{0, 0, f.width, f.height};
  RECT rect = whole;
  bool partial = false;
  if (targetRect) {
    rect = Intersect(*targetRect, whole);
    partial = !SameRect(rect, whole);
  }

  // Blend set-up.
  int32_t amount = 32768;
  // At amount 0 no copy is taken; the static effects are suppressed instead, until the end of the
  // block below, so the video level is outside the suppression.
  bool suppressStatic = false;
  std::vector<uint8_t> unprocessed;
  if (o && IsKeyedOn(o, RFX_BLEND)) {
    StepTimer timer(&PT_RFXBLEND, flags, "RFX_BLEND");
    amount = BlendAmount(o, position);
    if (amount == 0) {
      suppressStatic = true;
    } else if (amount < 32768) {
      try {
        unprocessed.assign(f.bits, f.bits + f.Bytes());
      } catch (const std::bad_alloc&) {
        // The empty copy makes the blend back skip itself, so the effects show at full strength.
        unprocessed.clear();  // processed without the blend
      }
    }
  }
  {
    std::optional<StaticSuppression> suppression;
    if (suppressStatic) suppression.emplace(o);

    if (o && HasDistortionEffects(o)) {
      // The distortions widen the rectangle to the whole frame, so a partial object's alpha must
      // be generated while its rectangle is still known. Setting alphaPreset keeps the later step
      // from overwriting it.
      if (alpha && !alphaPreset && partial && IsGeneratedAlphaCandidate(o, track, false)) {
        StepTimer timer(&PT_GenAlpha, flags, "GenAlpha");
        GenerateObjectAlpha(alpha, alphaBits, frame, bits, o, rect);
        alphaPreset = true;
      }
      // Only with the alpha keying mixer do the distortions get the plane as well as the frame.
      BITMAPINFOHEADER* passAlpha = keyingMixer && alpha ? alpha : nullptr;
      void* passAlphaBits = passAlpha ? alphaBits : nullptr;
      RunMirrorEffects(frame, bits, passAlpha, passAlphaBits, o, flags, targetRect);
      RunBlurSharpen(frame, bits, passAlpha, passAlphaBits, o, track, position, flags);
      RunIntelDistortions(frame, bits, passAlpha, passAlphaBits, o, track, position, flags);
      RunLeadMosaic(frame, bits, passAlpha, passAlphaBits, o, track, position, flags);
      RunEcho(frame, bits, passAlpha, passAlphaBits, o, track, position, flags);
      if (targetRect) *targetRect = whole;
      rect = whole;
      partial = false;
    }

    if (alpha && !alphaPreset) {
      const uint32_t mix = MixWord0(o);
      // A solid object needs a plane only when it covers part of the frame. Black keying is named
      // here because NeedsKeyedAlpha answers false for an object with its own alpha.
      const bool plain = HasPlainPixelEffects(o) && (((mix & kMixSolid) && partial) || (mix & kMixBlackKeying));
      if (NeedsKeyedAlpha(o) || plain) {
        StepTimer timer(&PT_GenAlpha, flags, "GenAlpha");
        GenerateObjectAlpha(alpha, alphaBits, frame, bits, o, rect);
      }
    }

    // These run after the alpha is generated, so the key is taken from colours they have not yet
    // changed.
    RunMotionDetect(frame, bits, o, flags);
    RunColourCorrections(frame, bits, o, track, position, flags);
    RunColourEffects(frame, bits, o, track, position, flags);
  }

  // Blend back.
  if (amount != 32768 && !unprocessed.empty()) {
    StepTimer timer(&PT_RFXBLEND, flags, "RFX_BLEND");
    BlendBack(f, unprocessed, amount);
  }

  // Comes after the blend back, so the blend amount does not weaken the level.
  if (IsLevelAllowed(o, flags)) ApplyVideoLevel(frame, bits, o, track, position, flags);

  if (IsSelectiveDeinterlaceDue(o, flags, f.height)) {
    StepTimer timer(&PT_FXDEINTERLACESEL, flags, "FX_DEINTERLACE_SEL");
    SelectiveDeinterlace(frame, bits);
  }
}

}  // namespace vfx
