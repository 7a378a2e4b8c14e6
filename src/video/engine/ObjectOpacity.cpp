/*
 * Turns an object's levels, fades and key settings into the numbers and mattes that mixing works
 * with. CalcObjectOpacity multiplies the levels on a 0..65535 scale, takes the fade from
 * GetObjectOpacity and ends with an opacity of 0..256. The key questions read the object's flag
 * words and several of them ask SourceHasOwnAlpha first, so a source with its own alpha does not
 * count as box-keyed or as a stamp. GenerateSourceAlpha allocates an 8-bit image and
 * GenerateRectAlpha fills it from the colours, with RampAlpha turning a key distance into a matte
 * value.
 */
#include "video/engine/ObjectOpacity.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/memory/TypedMemory.h"
#include "model/objects/EffectTable.h"
#include "model/objects/RubberBands.h"
#include "model/objects/StaticEffects.h"
#include "records/PlayListEntry.h"
#include "records/Sample.h"
#include "video/bitmaps/LpbiLayout.h"
#include "video/engine/EngineServices.h"
#include "video/geometry/AspectRatio.h"
#include "video/mix/MixImages.h"
#include "video/pictures/PictureObject.h"

namespace {

// A level word: 0x7fff is unity, otherwise (v + 32768) / 65535.
double LevelFactor(int32_t v) { return v == 0x7fff ? 1.0 : (static_cast<double>(v) + 32768.0) / 65535.0; }

}  // namespace

double GetObjectOpacity(const PlayListEntry* object, int32_t position, uint32_t mode, int32_t* opacity,
                        uint8_t* flag) {
  // The outputs get their no-ramp values before the early return, so they are defined for a null
  // object too.
  if (opacity) *opacity = 256;
  if (flag) *flag = 1;
  if (!object || (mode & OPACITY_NO_RAMP)) return 1.0;
  double factor = 1.0;
  bool inRamp = false;
  const int64_t start = object->ple_StartZeit, in = object->ple_TempStartOffset;
  const int64_t end = object->ple_TempEndZeit, out = object->ple_TempEndOffset;
  // The fade-in is tested first and wins where both fades overlap. A length of 0 fails its test,
  // which also keeps it out of the division. At start the factor is 0; at end the object is
  // outside the fade-out and gets 1 again.
  if (in > 0 && position >= start && position < start + in) {
    factor = static_cast<double>(position - start) / static_cast<double>(in);
    inRamp = true;
  } else if (out > 0 && position > end - out && position < end) {
    factor = static_cast<double>(end - position) / static_cast<double>(out);
    if (flag) *flag = 0;
    inRamp = true;
  }
  // Rounded to nearest: 25 units into a fade-in of 100 gives a factor of 0.25 and an opacity of
  // 64.
  if (inRamp && opacity) *opacity = static_cast<int32_t>(std::floor(factor * 256.0 + 0.5));
  return factor;
}

int32_t CalcObjectOpacity(PlayListEntry* object, SampleInfo* track, int32_t position, uint32_t mode, double* factor,
                          int32_t* opacity, uint8_t* flag) {
  // The level keeps the 65535 scale down to the final scaling, and *factor receives it on that
  // scale, not as 0..1.
  double level = 65535.0;
  if (object && !(mode & OPACITY_NO_LEVELS)) {
    level = std::clamp(object->ple_Volume, 0, 65535);
    if (track) level *= LevelFactor(track->si_Volume);
    if (SFXIsActive(object, RFX_VIDEO_LEVEL)) level *= LevelFactor(object->ple_EffectValues[RFX_VIDEO_LEVEL]);
    if (RFXIsActive(object, RFX_VIDEO_LEVEL))
      level *= LevelFactor(GetRubberBandValueAt(object, position, RFX_VIDEO_LEVEL));
  }
  double ramp = GetObjectOpacity(object, position, mode, opacity, flag);
  // Either mode bit keeps the ramp out of the level, but with the levels bit alone *opacity and
  // *flag still report the ramp.
  if (!(mode & (OPACITY_NO_LEVELS | OPACITY_NO_RAMP))) level *= ramp;
  if (factor) *factor = level;
  // A level of 32768 gives 128.002, so 128 after rounding; 65535 gives 256.
  double scaled = std::floor(level * 256.0 / 65535.0 + 0.5);
  if (!(scaled > 0.0)) return 0;  // also refuses NaN
  return scaled >= 256.0 ? 256 : static_cast<int32_t>(scaled);
}

bool SourceHasOwnAlpha(const PlayListEntry* object) {
  if (!object) return false;
  const uint32_t kind = GetPLEMediaKind(object);
  // A title counts whatever its mix flags say, while a picture needs both the flag and a project
  // with alpha.
  if (kind & MEDIA_KIND_TITLE) return true;
  return (kind & MEDIA_KIND_PICTURE) && (object->ple_VideoMixFlags & VMF_OWN_ALPHA) &&
         PictureProjectHasAlpha(object->ple_SourceProjekt);
}

bool IsKeyedByBox(const PlayListEntry* object) {
  if (!object || SourceHasOwnAlpha(object)) return false;
  return (object->ple_VideoMixFlags & (VMF_GREEN_BOX | VMF_WHITE_BOX | VMF_BLACK_BOX | VMF_BLUE_BOX)) != 0;
}

bool IsKeyedObject(const PlayListEntry* object) { return object && (object->ple_VideoMixFlags & VMF_KEYS); }

bool HasAnyMixMode(const PlayListEntry* object) {
  return object && ((object->ple_VideoMixFlags & VMF_MODES) || (object->ple_VideoWarpFlags & VWF_MODES));
}

bool IsStampOrEffectsOnly(const PlayListEntry* object, SampleInfo* track, bool flag) {
  if (!object || SourceHasOwnAlpha(object) || flag) return false;
  if (object->ple_VideoMixFlags & VMF_STAMP) return true;
  // Without the stamp flag, active effects count only as long as no mix or warp mode is set.
  return !HasAnyMixMode(object) && HasActiveVideoEffects(object, track);
}

namespace {

uint8_t RampAlpha(int64_t k, const int32_t range[2]) {
  // The upper threshold is the first value (transparent above it), the lower
  // the second (opaque at or below it), as the key mixes read them.
  const int64_t upper = static_cast<int64_t>(std::max(range[0], range[1])) * 510 / 100;
  // The thresholds are percentages of 510, the largest key distance. A range of {40, 20} gives
  // upper 204 and lower 102, in whichever order the two values are stored.
  const int64_t lower = static_cast<int64_t>(std::min(range[0], range[1])) * 510 / 100;
  if (k <= lower) return 255;
  if (k > upper) return 0;
  // Here lower < k <= upper holds, so the divisor is positive even for equal thresholds. With 204
  // and 102, k = 153 gives 51 * 255 / 102 = 127.
  return static_cast<uint8_t>((upper - k) * 255 / (upper - lower));
}

}  // namespace

void GenerateRectAlpha(BITMAPINFOHEADER* alpha, void* alphaPixels, const BITMAPINFOHEADER* colour,
                       const void* colourPixels, const PlayListEntry* object, const RECT* rect) {
  if (!IsAlpha8(alpha) || !IsRGB24(colour) || !alphaPixels || !colourPixels) return;
  const LONG w = alpha->biWidth, h = std::abs(alpha->biHeight);
  // Both images are indexed with the same row and column, so a size mismatch returns with the
  // matte untouched.
  if (w != colour->biWidth || h != std::abs(colour->biHeight)) return;
  RECT r = GetMixRegionOfInterest(rect, w, h);
  const size_t aStride = MixStride(alpha), cStride = MixStride(colour);
  auto* a = static_cast<uint8_t*>(alphaPixels);
  const auto* c = static_cast<const uint8_t*>(colourPixels);
  const bool whole = r.left == 0 && r.top == 0 && r.right == w && r.bottom == h;
  // A rectangle covering the whole image has each pixel written below, so clearing first is needed
  // only for a smaller one.
  if (!whole) std::memset(a, 0, aStride * static_cast<size_t>(h));
  if (r.right <= r.left || r.bottom <= r.top) return;
  const uint32_t mix = object ? object->ple_VideoMixFlags : 0;
  for (LONG y = r.top; y < r.bottom; ++y) {
    const size_t row = static_cast<size_t>(h - 1 - y);  // rows are stored bottom-up
    uint8_t* ar = a + row * aStride;
    const uint8_t* cr = c + row * cStride;
    for (LONG x = r.left; x < r.right; ++x) {
      const uint8_t* p = cr + 3 * x;
      const int64_t B = p[0], G = p[1], R = p[2];
      uint8_t value = 255;
      // The first flag set in this order decides when several are. The keyed colour reaches a
      // distance of 510: white gives 2 * 765 / 3, pure blue 2 * 255. Any grey gives 0 for blue and
      // green and so stays opaque with thresholds of 0 or more.
      if (mix & VMF_WHITE_BOX) {
        value = RampAlpha(2 * (R + G + B) / 3, object->ple_WhiteBoxRange);
      } else if (mix & VMF_BLACK_BOX) {
        value = RampAlpha(510 - 2 * (R + G + B) / 3, object->ple_BlackBoxRange);
      } else if (mix & VMF_BLUE_BOX) {
        value = RampAlpha(2 * B - R - G, object->ple_BlueBoxRange);
      } else if (mix & VMF_GREEN_BOX) {
        value = RampAlpha(2 * G - R - B, object->ple_GreenBoxRange);
      } else if (mix & VMF_TRANSPARENT) {
        // Widened as the colour key's mix widens it at full level.
        value = ColourKeyHolds(object->ple_TransparentRange, static_cast<int>(R), static_cast<int>(G),
                               static_cast<int>(B), 5)
                    ? 0
                    : 255;
      }
      ar[x] = value;
    }
  }
}

BITMAPINFOHEADER* GenerateSourceAlpha(const BITMAPINFOHEADER* source, const void* sourcePixels,
                                      const PlayListEntry* object, const RECT* rect, int32_t memoryType) {
  if (!IsRGB24(source) || !sourcePixels) return nullptr;
  // The caller owns the returned block. The height is made positive, and the size check in
  // GenerateRectAlpha compares absolute heights, so a negative source height still matches.
  BITMAPINFOHEADER* alpha = CreateLpbi(source->biWidth, std::abs(source->biHeight), 8, memoryType);
  if (!alpha) return nullptr;
  GenerateRectAlpha(alpha, GetLpbiPixels(alpha), source, sourcePixels, object, rect);
  return alpha;
}
