/*
 * Turns an object's stored rotation and tilt values into angles, and derives the colour for
 * uncovered areas from its keying settings. An angle is the sum of the static effect value and the
 * animated curve value at a position, each counted only while active; the degree and radian
 * getters all build on that one sum. The key colour follows the object's mix flags and is scaled
 * by opacity for every key but white.
 */
#include "video/geometry/Angles.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/log/Logger.h"
#include "model/objects/RubberBands.h"
#include "model/objects/StaticEffects.h"
#include "records/PlayListEntry.h"
#include "video/bitmaps/LpbiDraw.h"
#include "video/geometry/DblGeometry.h"

namespace {
int64_t FullTurnOf(int32_t id) { return id == RFX_ROTATION_Z ? kRotationFullTurn : kTiltFullTurn; }
bool IsAngleId(int32_t id) { return id == RFX_ROTATION_Z || id == FX_ROTATION_X || id == FX_ROTATION_Y; }
}  // namespace

// The result lies in 0..M with both ends possible: M itself stays M, while 2M becomes 0. With M =
// 65536, -70000 gains two turns and gives 61072.
int64_t ReduceToFullTurn(int64_t v, int64_t M) {
  if (v < 0) v += (1 - v / M) * M;
  if (v > M) v -= (v / M) * M;
  return v;
}

// Values that fit 32 bits pass unreduced, so several whole turns survive; only a sum outside that
// range is folded into one turn.
int32_t CheckRotationValueRange(int64_t v, int32_t id) {
  if (v >= INT32_MIN && v <= INT32_MAX) return static_cast<int32_t>(v);
  TraceLog("%s(%ld) ROTATION EFFECT VALUE ERROR: %s - reducing to 0->360 range\n", "Video3",
           static_cast<long>(__LINE__), v > INT32_MAX ? "OVERFLOW" : "UNDERFFLOW");
  return static_cast<int32_t>(ReduceToFullTurn(v, FullTurnOf(id)));
}

int32_t GetPLEAngleValue(PlayListEntry* object, ProjektInfo*, int32_t position, int32_t id) {
  if (!object || !IsAngleId(id)) return 0;
  // Summed in 64 bits so that two large 32-bit values cannot wrap before the range check.
  int64_t v = 0;
  if (SFXIsActive(object, id)) v += object->ple_EffectValues[id];
  if (RFXIsActive(object, id)) v += GetRubberBandValueAt(object, position, id);
  return CheckRotationValueRange(v, id);
}

double GetPLEAngleDegrees(PlayListEntry* object, ProjektInfo* movie, int32_t position, int32_t id) {
  if (!IsAngleId(id)) return 0.0;
  // A quarter turn is 16384 of 65536 or 18000 of 72000; both give 90.
  return GetPLEAngleValue(object, movie, position, id) / static_cast<double>(FullTurnOf(id)) * 360.0;
}

double GetPLEAngleRadians(PlayListEntry* object, ProjektInfo* movie, int32_t position, int32_t id) {
  return DegreesToRadians(GetPLEAngleDegrees(object, movie, position, id));
}

double GetPLERotationDegrees(PlayListEntry* object, ProjektInfo* movie, int32_t position) {
  return GetPLEAngleDegrees(object, movie, position, RFX_ROTATION_Z);
}

double GetPLERotationRadians(PlayListEntry* object, ProjektInfo* movie, int32_t position) {
  return GetPLEAngleRadians(object, movie, position, RFX_ROTATION_Z);
}

double DegreesToRadians(double x) { return Pi() * x * (1.0 / 180.0); }
double RadiansToDegrees(double x) { return x * 180.0 / Pi(); }

// Multiplies by 1/360 to count whole turns: -450 gains two and gives 270, 750 loses two and gives
// 30. Exactly 360 is kept.
double NormalizeDegrees(double x) {
  if (x < 0) x += (1 - std::trunc(x * 0.002777777777777778)) * 360.0;
  if (x > 360) x -= std::trunc(x * 0.002777777777777778) * 360.0;
  return x;
}

namespace {
// The larger range value sets the level: 50 gives 255, then 129; at opacity 128 it gives 127, then
// 65. A range of 0 still yields 1, so the key is not black.
int32_t BoxKey(const int32_t range[2], int32_t opacity) {
  int32_t m = std::max(range[0], range[1]) * 510 / 100;
  if (opacity < 256) m = m * opacity / 256;
  return std::min(255, (m + 1) / 2 + 1);
}
}  // namespace

COLORREF GetKeyColour(const PlayListEntry* o, int32_t opacity) {
  if (!o) return 0;
  // The first matching flag wins, in the order blue, green, transparent, white.
  uint32_t mix = o->ple_VideoMixFlags;
  if (mix & VMF_BLUE_BOX) return static_cast<COLORREF>(BoxKey(o->ple_BlueBoxRange, opacity)) << 16;
  if (mix & VMF_GREEN_BOX) return static_cast<COLORREF>(BoxKey(o->ple_GreenBoxRange, opacity)) << 8;
  if (mix & VMF_TRANSPARENT) {
    auto channel = [&](int index) {
      int32_t v = o->ple_TransparentRange[index] & 0xFF;
      return opacity < 256 ? v * opacity / 256 : v;
    };
    return static_cast<COLORREF>(channel(kColourKeyRed) | (channel(kColourKeyGreen) << 8) |
                                 (channel(kColourKeyBlue) << 16));
  }
  if (mix & VMF_WHITE_BOX) return 0xFFFFFF;
  return 0;
}

void FillWithKeyColour(const PlayListEntry* object, BITMAPINFOHEADER* destination, uint8_t* pixels, size_t byteCount,
                       int32_t opacity) {
  COLORREF c = GetKeyColour(object, opacity);
  if (c != 0) FillLpbiColorRef(destination, pixels, c, nullptr);
  else if (pixels) std::memset(pixels, 0, byteCount);
}
