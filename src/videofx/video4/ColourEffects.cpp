/*
 * Applies an object's colour effects in place to a 24-bit frame whose pixels lie in memory as
 * blue, green, red. RunColourCorrections and RunColourEffects run the single steps in a fixed
 * order, so each step works on the pixels the one before it left. Each step builds its own view of
 * the frame and returns without touching it when the view fails or its switches are off. Several
 * steps share the lookup tables from ThreadColorTables, so a curve must be set right before it is
 * applied. The palette ramp and the contour filters run under locks, and the auto levels write
 * their measurements back into the object.
 */
#include "videofx/video4/ColourEffects.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <new>
#include <vector>

#include <opencv2/imgproc.hpp>

#include "model/objects/EffectTable.h"
#include "model/objects/RubberBands.h"
#include "records/PlayListEntry.h"
#include "video/bitmaps/LeadBitmap.h"
#include "video/bitmaps/PalEffect.h"
#include "video/diag/PerfTimers.h"
#include "videofx/kernels/ColorTables.h"
#include "videofx/kernels/ImageKernels.h"
#include "videofx/kernels/KernelAbilities.h"
#include "videofx/pointlist/ColorMask.h"
#include "videofx/video4/EffectCommon.h"
#include "videofx/video4/LeadEffects.h"

namespace vfx {
namespace {

// Takes 64 bits so that callers can pass unbounded sums and products; the narrowing to a byte
// happens only after the bounds.
inline uint8_t Clamp255(int64_t v) { return static_cast<uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v); }

// Calls fn with a pointer to the blue byte of each pixel, green and red following. Each row start
// is computed afresh from the stride, so the padding at the row ends is neither read nor written.
template <typename F>
void ForEachPixel(const FrameView& f, F&& fn) {
  for (LONG y = 0; y < f.height; ++y) {
    BYTE* p = f.bits + static_cast<size_t>(y) * f.stride;
    for (LONG x = 0; x < f.width; ++x, p += 3) fn(p);
  }
}

// One table serves all three channels, so the rows can be walked as plain bytes; the count of
// width * 3 stops before the row padding.
void MapBytes(const FrameView& f, const uint8_t table[256]) {
  const size_t n = static_cast<size_t>(f.width) * 3;
  for (LONG y = 0; y < f.height; ++y) {
    BYTE* p = f.bits + static_cast<size_t>(y) * f.stride;
    for (size_t i = 0; i < n; ++i) p[i] = table[p[i]];
  }
}

// The colour tables work on rows of the padded stride; a frame with any
// other stride is refused.
bool TableFrame(const FrameView& f) { return f.stride == static_cast<size_t>(ColorTableRowStride(f.width)); }

// A function-local static is built on first use, and C++ makes that safe when several threads
// arrive together.
std::mutex& PaletteLock() {
  static std::mutex lock;
  return lock;
}

// Without a correction switched on the picture is a test pattern of grey
// stripes, so that the masked area shows; then the unprocessed copy is drawn
// back through 255 minus the mask's weight of each pixel's colour.
void RestoreOutsideColourMask(const FrameView& f, const PlayListEntry* o, const uint8_t* mask,
                              const std::vector<uint8_t>& unmasked, uint32_t flags) {
  StepTimer timer(&PT_PleColorMask, flags, "ple_ColorMask");
  const int32_t corrections[] = {RFX_RED, RFX_GREEN, RFX_BLUE, RFX_COLOR_ANGLE, RFX_BRIGHTNESS, RFX_SATURATION,
                                 RFX_CONTRAST};
  bool any = false;
  // A correction counts here only by its static switch; one that is merely key-framed still gets
  // the stripes.
  for (int32_t id : corrections) any = any || IsStaticOn(o, id);
  if (!any)
    for (LONG y = 0; y < f.height; ++y) {
      BYTE* p = f.bits + static_cast<size_t>(y) * f.stride;
      // Columns repeat the grey levels 100, 150 and 200, so the stripes run vertically and are
      // three pixels wide per period.
      for (LONG x = 0; x < f.width; ++x, p += 3) p[0] = p[1] = p[2] = static_cast<BYTE>((x % 3) * 50 + 100);
    }
  // An empty copy means its allocation failed; nothing can be drawn back, so the whole frame keeps
  // what was drawn so far.
  if (unmasked.empty()) return;
  const uint8_t* red = mask + kColorMaskRed;
  const uint8_t* green = mask + kColorMaskGreen;
  const uint8_t* blue = mask + kColorMaskBlue;
  for (LONG y = 0; y < f.height; ++y) {
    BYTE* p = f.bits + static_cast<size_t>(y) * f.stride;
    const uint8_t* u = unmasked.data() + static_cast<size_t>(y) * f.stride;
    for (LONG x = 0; x < f.width; ++x, p += 3, u += 3) {
      // The weights are looked up by the unprocessed colour, since the corrections may already
      // have moved the pixel out of the masked range. The smallest weight decides: weights 255,
      // 255 and 200 give m = 55, a small share of the copy. At m = 0 the corrected pixel stays as
      // it is.
      const int m = 255 - std::min({red[u[2]], green[u[1]], blue[u[0]]});
      if (m == 0) continue;
      // Adding 127 rounds the division to the nearest value. With u = 100, p = 200 and m = 55 the
      // sum is 5500 + 40000 + 127 = 45627, which gives 178.
      for (int c = 0; c < 3; ++c) p[c] = static_cast<BYTE>((u[c] * m + p[c] * (255 - m) + 127) / 255);
    }
  }
}

}  // namespace

// Adds the static and the key-framed part of each channel as fractions of 32768, clamps the sum to
// -1..1, and then centres the three amounts on each other.
void RgbShiftAmounts(const PlayListEntry* o, int32_t position, double v[3]) {
  const int32_t ids[3] = {RFX_RED, RFX_GREEN, RFX_BLUE};
  for (int i = 0; i < 3; ++i) {
    double a = 0;
    if (IsStaticOn(o, ids[i])) a += o->ple_EffectValues[ids[i]] / 32768.0;
    if (IsKeyedOn(o, ids[i])) a += KeyedValue(o, ids[i], position) / 32768.0;
    v[i] = std::clamp(a, -1.0, 1.0);
  }
  // Subtracting the midpoint of the smallest and largest amount leaves only the difference between
  // channels. Red 1, green 0, blue 0 becomes 0.5, -0.5, -0.5, and three equal amounts become
  // exactly 0, which RunRgbShift takes as nothing to do.
  const double m = (std::min({v[0], v[1], v[2]}) + std::max({v[0], v[1], v[2]})) / 2;
  for (int i = 0; i < 3; ++i) v[i] -= m;
}

void RunRgbShift(BITMAPINFOHEADER* frame, void* bits, PlayListEntry* o, SampleInfo*, int32_t position,
                 uint32_t flags) {
  FrameView f;
  if (!o || !ViewFrame24(frame, bits, &f)) return;
  if (!IsStaticOrKeyedOn(o, RFX_RED) && !IsStaticOrKeyedOn(o, RFX_GREEN) && !IsStaticOrKeyedOn(o, RFX_BLUE)) return;
  StepTimer timer(&PT_DoRGBShift, flags, "DoRGBShift");
  double v[3];
  RgbShiftAmounts(o, position, v);
  if (v[0] == 0 && v[1] == 0 && v[2] == 0) return;
  // Per channel (red, green, blue) a table old -> new.
  uint8_t table[3][256];
  for (int c = 0; c < 3; ++c) {
    // A positive amount squeezes the channel towards 255, a negative one towards 0. For 0.5, l is
    // 145 and off is 110, so levels 0..255 map to 110..255; for -0.5 they map to 0..145. An amount
    // of 0 keeps the identity table.
    const int32_t l = static_cast<int32_t>(255 - std::fabs(v[c]) * 220);
    const int32_t off = v[c] > 0 ? 255 - l : 0;
    for (int i = 0; i < 256; ++i) table[c][i] = v[c] == 0 ? static_cast<uint8_t>(i) : Clamp255(off + l * i / 255);
  }
  // Both branches pull the pixel's brightness back to its value before the shift: with the flag
  // set by scaling the channels, otherwise by adding the difference.
  const bool keepRatio = (o->ple_VideoMixFlags2 & kKeepBrightnessRgbShift) != 0;
  ForEachPixel(f, [&](BYTE* p) {
    const int B = p[0], G = p[1], R = p[2];
    const int R1 = table[0][R], G1 = table[1][G], B1 = table[2][B];
    // Y is the brightness of the old pixel and Y1 that of the shifted one, both cut to whole
    // numbers with the usual 0.299, 0.587, 0.114 weights.
    const int Y = static_cast<int>(0.587 * G + 0.299 * R + 0.114 * B);
    const int Y1 = static_cast<int>(0.587 * G1 + 0.299 * R1 + 0.114 * B1);
    if (keepRatio) {
      // A shifted brightness of 0 would be a division by zero below, so such a pixel becomes
      // black.
      if (Y1 == 0) {
        p[0] = p[1] = p[2] = 0;
        return;
      }
      p[0] = Clamp255(static_cast<int64_t>(B1) * Y / Y1);
      p[1] = Clamp255(static_cast<int64_t>(G1) * Y / Y1);
      p[2] = Clamp255(static_cast<int64_t>(R1) * Y / Y1);
      return;
    }
    // Red and blue take the brightness difference directly, and green is then solved from the
    // brightness formula; the factor is 1 / 0.587. With Y = 100, Y1 = 88, R1 = 166 and B1 = 56,
    // red becomes 178, blue 68 and green 66. Clamping comes last, so that green is solved from the
    // unclamped red and blue.
    const int R2 = R1 + (Y - Y1), B2 = B1 + (Y - Y1);
    const int G2 = static_cast<int>((Y - 0.299 * R2 - 0.114 * B2) * 1.7035775127768313);
    p[0] = Clamp255(B2);
    p[1] = Clamp255(G2);
    p[2] = Clamp255(R2);
  });
}

// Runs up to five effects on one bitmap, so the frame is converted once each way however many are
// on, and each effect sees the result of those before it.
void RunLeadColourEffects(BITMAPINFOHEADER* frame, void* bits, PlayListEntry* o, SampleInfo*, int32_t position,
                          uint32_t flags) {
  FrameView f;
  if (!o || !ViewFrame24(frame, bits, &f)) return;
  const bool sat = IsStaticOrKeyedOn(o, RFX_SATURATION), hue = IsStaticOrKeyedOn(o, RFX_COLOR_ANGLE);
  const bool emb = IsStaticOrKeyedOn(o, RFX_EMBOSS), sol = IsStaticOrKeyedOn(o, RFX_SOLARIZE);
  const bool pos = IsStaticOrKeyedOn(o, RFX_POSTERIZE);
  if (!sat && !hue && !emb && !sol && !pos) return;
  StepTimer timer(&PT_DoLeadColorFX, flags, "DoLeadColorFX");
  LeadBitmap* b = LpbiToLeadBitmap(frame, bits, nullptr, nullptr, false);
  // When the conversion gives no bitmap, all five effects are skipped and the frame stays
  // unchanged.
  if (!b) return;
  if (sat) {
    // Scales -32768..32767 to -1000..999; 16384 gives 500. Integer division cuts values between
    // -32 and 32 to 0, which skips the call.
    const int32_t amount = EffectiveValue(o, RFX_SATURATION, position) * 1000 / 32768;
    if (amount != 0) LeadSaturation(b, amount);
  }
  if (hue) {
    // Half the value range is half a turn: 16384 gives 90 degrees and -32768 gives -180.
    const int32_t degrees = EffectiveValue(o, RFX_COLOR_ANGLE, position) * 180 / 32768;
    if (degrees != 0) LeadHue(b, degrees);
  }
  if (emb) {
    // Here 0 is the middle, not the neutral setting: it gives depth 500. Only the very bottom of
    // the range reaches 0 and skips the effect.
    const int32_t depth = static_cast<int32_t>(EffectiveValue(o, RFX_EMBOSS, position) * 500 / 32768.0 + 500);
    if (depth != 0) LeadEmboss(b, depth, 0);
  }
  if (sol) {
    // Maps the range to 0..255 with 128 in the middle, and passes it on reversed: value 0 hands
    // over 127, and the highest value hands over 0.
    const int32_t u = static_cast<int32_t>(EffectiveValue(o, RFX_SOLARIZE, position) * 255 / 65536.0 + 128);
    if (u != 0) LeadSolarize(b, 255 - u);
  }
  if (pos) {
    // u runs from 1 to 62, and the number handed over falls as the value rises: value 0 gives u =
    // 32 and passes 34, the highest value passes 4. The lowest value gives u = 1 and leaves the
    // picture alone.
    const int32_t u = static_cast<int32_t>(EffectiveValue(o, RFX_POSTERIZE, position) * 31 / 32768.0 + 32);
    if (u != 1) LeadPosterize(b, 66 - u);
  }
  LeadBitmapToLpbi(frame, bits, nullptr, nullptr, b);
}

void RunColourCorrection(BITMAPINFOHEADER* frame, void* bits, PlayListEntry* o, SampleInfo*, int32_t position,
                         uint32_t flags) {
  FrameView f;
  if (!o || !ViewFrame24(frame, bits, &f) || !TableFrame(f)) return;
  const bool on = IsStaticOn(o, RFX_CLRCORR_LEVEL), keyed = IsKeyedOn(o, RFX_CLRCORR_LEVEL);
  if (!on && !keyed) return;
  StepTimer timer(&PT_RFXCLRCORRLEVEL, flags, "RFX_CLRCORR_LEVEL");
  // Summed in 64 bits and clamped only when the curve is set, so static and key-framed parts may
  // together leave the 16-bit range.
  int64_t level = 0, angle = 0;
  if (on) {
    level += o->ple_EffectValues[RFX_CLRCORR_LEVEL];
    angle += o->ple_EffectValues[RFX_CLRCORR_ANGLE];
  }
  if (keyed) {
    level += KeyedValue(o, RFX_CLRCORR_LEVEL, position);
    // The angle follows the level's switch. It is read straight from the rubber band because
    // KeyedValue would give 0 whenever the angle's own key-frame switch is off.
    angle += GetRubberBandValueAt(o, position, RFX_CLRCORR_ANGLE);
  }
  CColorLUT& table = ThreadColorTables().correction;
  table.SetCurve(LUT_COLOR_CAST, Clamp16(level), Clamp16(angle));
  table.ApplyPerChannel(f.bits, f.width, f.height);
}

void RunColourCompression(BITMAPINFOHEADER* frame, void* bits, PlayListEntry* o, SampleInfo*, int32_t,
                          uint32_t flags) {
  FrameView f;
  if (!o || !ViewFrame24(frame, bits, &f) || !TableFrame(f) || !IsStaticOn(o, FX_COLOR_COMPRESSION)) return;
  StepTimer timer(&PT_FXCOLORCOMPRESSION, flags, "FX_COLOR_COMPRESSION");
  // This is the same table RunColourCorrection uses with another curve, so setting the curve here
  // before Apply is essential. Only the static switch counts, and the position is not used.
  CColorLUT& table = ThreadColorTables().correction;
  table.SetCurve(LUT_VIDEO_RANGE, 0);
  table.Apply(LUT_APPLY_ALL, f.bits, f.width, f.height);
}

void RunAutoLevelsAndWhiteBalance(BITMAPINFOHEADER* frame, void* bits, PlayListEntry* o, SampleInfo*, int32_t,
                                  uint32_t) {
  FrameView f;
  if (!o || !ViewFrame24(frame, bits, &f) || !TableFrame(f)) return;
  const bool lighting = IsStaticOn(o, FX_COLOR_RED_AUTO_EXPOSURE), colour = IsStaticOn(o, FX_COLOR_GREEN_AUTO_COLOR);
  const bool white = IsStaticOn(o, FX_WHITE_BALANCE);
  if (!lighting && !colour && !white) return;
  // A local table, cleared before use, serves both the levels and the white balance, apart from
  // the tables of the other steps.
  CColorLUT table{};
  table.Clear();
  if (lighting || colour) {
    int32_t* values = o->ple_EffectValues;
    // Each stored value packs two levels, the upper one in the high 16 bits and the lower one in
    // the low 16. Upper 235 and lower 16 pack to 15400976. The unsigned casts keep the shifts free
    // of sign bits.
    auto upper = [](int32_t v) { return static_cast<int32_t>((static_cast<uint32_t>(v) >> 16) & 0xFFFF); };
    auto lower = [](int32_t v) { return static_cast<int32_t>(static_cast<uint32_t>(v) & 0xFFFF); };
    auto pack = [](int32_t hi, int32_t lo) {
      return static_cast<int32_t>((static_cast<uint32_t>(hi) << 16) | (static_cast<uint32_t>(lo) & 0xFFFF));
    };
    const int32_t red = values[FX_COLOR_RED_AUTO_EXPOSURE];
    LevelsRequest request;
    request.perChannel = colour;
    // An upper level below the lower one marks levels not yet measured. The frame is then measured
    // and the result stored in the object, so later frames reuse the same levels as long as the
    // stored pair is in order. The red slot decides this for both modes; without auto colour it
    // holds the brightness levels.
    if (upper(red) < lower(red)) {
      table.MeasureLevels(f.bits, f.width, f.height, 0, &request);
      if (colour) {
        values[FX_COLOR_RED_AUTO_EXPOSURE] = pack(request.upper[2], request.lower[2]);
        values[FX_COLOR_GREEN_AUTO_COLOR] = pack(request.upper[1], request.lower[1]);
        values[FX_COLOR_BLUE_AUTO_COLOR] = pack(request.upper[0], request.lower[0]);
      } else {
        values[FX_COLOR_RED_AUTO_EXPOSURE] = pack(request.lumaUpper, request.lumaLower);
      }
    } else if (colour) {
      // The stored levels replace a measurement, so found is set by hand. Index 2 is red, 1 green
      // and 0 blue, as in the pixel's byte order.
      request.found = true;
      request.upper[2] = upper(red), request.lower[2] = lower(red);
      request.upper[1] = upper(values[FX_COLOR_GREEN_AUTO_COLOR]), request.lower[1] = lower(values[FX_COLOR_GREEN_AUTO_COLOR]);
      request.upper[0] = upper(values[FX_COLOR_BLUE_AUTO_COLOR]), request.lower[0] = lower(values[FX_COLOR_BLUE_AUTO_COLOR]);
    } else {
      request.found = true;
      request.lumaUpper = upper(red), request.lumaLower = lower(red);
    }
    table.ApplyLevels(f.bits, f.width, f.height, request);
  }
  if (white) {
    // The white balance is set only after the levels have been applied, because it reuses the same
    // table and must work on the levelled pixels.
    table.SetWhiteBalance(static_cast<uint32_t>(o->ple_EffectValues[FX_WHITE_BALANCE]));
    table.ApplyPerChannel(f.bits, f.width, f.height);
  }
}

void RunSelectiveBrightness(BITMAPINFOHEADER* frame, void* bits, PlayListEntry* o, SampleInfo*, int32_t position,
                            uint32_t flags) {
  FrameView f;
  if (!o || !ViewFrame24(frame, bits, &f) || !TableFrame(f) || !IsStaticOrKeyedOn(o, FX_BRIGHT_GAMMA)) return;
  StepTimer timer(&PT_FXBRIGHTGAMMA, flags, "FX_BRIGHT_GAMMA");
  const int32_t v = EffectiveValue(o, FX_BRIGHT_GAMMA, position);
  CColorLUT& table = ThreadColorTables().colour;
  // Only bits 4 to 6 choose the curve: a stored 0x25 counts as 0x20 and takes the arguments 128
  // and 32. Any other choice falls back to the plain gamma curve.
  switch (o->ple_EffectValues[FX_GAMMA_TYPE] & 0x70) {
    case 0x10: table.SetCurve(LUT_SELECTIVE, v, 223, 48); break;
    case 0x20: table.SetCurve(LUT_SELECTIVE, v, 128, 32); break;
    case 0x30: table.SetCurve(LUT_SELECTIVE, v, 32, 48); break;
    default: table.SetCurve(LUT_GAMMA, v); break;
  }
  table.Apply(LUT_APPLY_ALL, f.bits, f.width, f.height);
}

void RunBrightness(BITMAPINFOHEADER* frame, void* bits, PlayListEntry* o, SampleInfo*, int32_t position,
                   uint32_t flags) {
  FrameView f;
  if (!o || !ViewFrame24(frame, bits, &f) || !TableFrame(f) || !IsStaticOrKeyedOn(o, RFX_BRIGHTNESS)) return;
  StepTimer timer(&PT_RFXBRIGHTNESS, flags, "RFX_BRIGHTNESS");
  CColorLUT& table = ThreadColorTables().colour;
  // Replaces whatever curve RunSelectiveBrightness left in this shared table.
  table.SetCurve(LUT_BRIGHTNESS, EffectiveValue(o, RFX_BRIGHTNESS, position));
  table.Apply(LUT_APPLY_ALL, f.bits, f.width, f.height);
}

void RunContrast(BITMAPINFOHEADER* frame, void* bits, PlayListEntry* o, SampleInfo*, int32_t position,
                 uint32_t flags) {
  FrameView f;
  if (!o || !ViewFrame24(frame, bits, &f) || !TableFrame(f) || !IsStaticOrKeyedOn(o, RFX_CONTRAST)) return;
  StepTimer timer(&PT_RFXCONTRAST, flags, "RFX_CONTRAST");
  CColorLUT& table = ThreadColorTables().contrast;
  table.SetCurve(LUT_CONTRAST, EffectiveValue(o, RFX_CONTRAST, position));
  table.Apply(LUT_APPLY_ALL, f.bits, f.width, f.height);
}

void RunColourCorrections(BITMAPINFOHEADER* frame, void* bits, PlayListEntry* o, SampleInfo* track,
                          int32_t position, uint32_t flags) {
  FrameView f;
  if (!o || !ViewFrame24(frame, bits, &f)) return;
  // The colour mask: the corrections show only where a pixel's colour
  // belongs to the masked colours; the rest gets the unprocessed frame back.
  const uint8_t* mask = IsStaticOn(o, RFX_COLOR_MASK) ? GetObjectColorMask(o) : nullptr;
  std::vector<uint8_t> unmasked;
  if (mask) {
    StepTimer timer(&PT_PleColorMask, flags, "ple_ColorMask");
    try {
      // Must happen before the first correction. The copy includes the row padding, so the restore
      // can address it with the frame's own stride.
      unmasked.assign(f.bits, f.bits + f.Bytes());
    } catch (const std::bad_alloc&) {
      unmasked.clear();  // the corrections then apply to the whole frame
    }
  }
  RunRgbShift(frame, bits, o, track, position, flags);
  RunLeadColourEffects(frame, bits, o, track, position, flags);
  RunColourCorrection(frame, bits, o, track, position, flags);
  RunColourCompression(frame, bits, o, track, position, flags);
  RunAutoLevelsAndWhiteBalance(frame, bits, o, track, position, flags);
  RunSelectiveBrightness(frame, bits, o, track, position, flags);
  RunBrightness(frame, bits, o, track, position, flags);
  RunContrast(frame, bits, o, track, position, flags);
  // The view made at the start still fits, since the steps take the same header and pixels and
  // work in place. With no mask, the corrections simply stay on the whole frame.
  if (mask) RestoreOutsideColourMask(f, o, mask, unmasked, flags);
}

void RunPaletteAndGrey(BITMAPINFOHEADER* frame, void* bits, PlayListEntry* o, SampleInfo*, int32_t,
                       uint32_t flags) {
  FrameView f;
  if (!o || !ViewFrame24(frame, bits, &f)) return;
  if (IsStaticOn(o, FX_PALETTE)) {
    StepTimer timer(&PT_FXPALETTE, flags, "FX_PALETTE");
    CPalEffect* palette = GetPalEffects();
    if (palette && palette->IsLoaded() && TableFrame(f)) {
      const int32_t v = Clamp16(o->ple_EffectValues[FX_PALETTE]);
      // Shifts the value to 0..65535 and scales it to a ramp number from 0 to about 159; value 0
      // gives 79.
      const int ramp = static_cast<int>((v + 32768) * 0.002426184481574731);
      // The engine holds one current ramp: set and used as one step.
      std::lock_guard<std::mutex> hold(PaletteLock());
      palette->SetRamp(ramp);
      palette->Apply(f.bits, f.width, f.height);
    }
  }
  // Grey hangs on a bit of the mix word instead of an effect switch, and comes after the palette,
  // so a palette's colours turn grey too.
  if (MixWord0(o) & kMixGreyPicture) {
    StepTimer timer(&PT_FXPALETTE, flags, "FX_PALETTE");
    // A plain, unweighted mean: 10, 20 and 40 give 23. The sum is formed as an int, so it cannot
    // overflow a byte, and is complete before any channel is overwritten.
    ForEachPixel(f, [](BYTE* p) { p[0] = p[1] = p[2] = static_cast<BYTE>((p[0] + p[1] + p[2]) / 3); });
  }
}

void RunInverseAndColourShifts(BITMAPINFOHEADER* frame, void* bits, PlayListEntry* o, SampleInfo*, int32_t,
                               uint32_t flags) {
  FrameView f;
  if (!o || !ViewFrame24(frame, bits, &f)) return;
  const bool inv = IsStaticOn(o, FX_INVERSE), s1 = IsStaticOn(o, FX_FALSE_COL1);
  const bool s2 = IsStaticOn(o, FX_FALSE_COL2), s3 = IsStaticOn(o, FX_FALSE_COL3);
  if (!inv && !s1 && !s2 && !s3) return;
  StepTimer timer(&PT_DoColorShiftFX, flags, "DoColorShiftFX");
  // Inversion uses the table on either path; only the three shifts below have vector versions.
  if (inv) {
    uint8_t table[256];
    for (int i = 0; i < 256; ++i) table[i] = static_cast<uint8_t>(255 - i);
    MapBytes(f, table);
  }
  if ((s1 || s2 || s3) && IsSseUsable()) {
    // The vector kernels give the same bytes.
    const int32_t stride = static_cast<int32_t>(f.stride);
    if (s1) ColorShift(1, f.bits, stride, f.width, f.height);
    if (s2) ColorShift(2, f.bits, stride, f.width, f.height);
    if (s3) ColorShift(3, f.bits, stride, f.width, f.height);
    // Leaving here keeps the scalar loops below from applying the same shifts a second time.
    return;
  }
  // Rotates the channels: blue, green, red of 10, 20, 30 become 20, 30, 10. The old bytes are
  // saved first because every one is overwritten.
  if (s1) ForEachPixel(f, [](BYTE* p) {
      const BYTE B = p[0], G = p[1], R = p[2];
      p[0] = G, p[1] = R, p[2] = B;
    });
  // Rotates the other way, 10, 20, 30 to 30, 10, 20, so with both rotations on the pixel returns
  // to its old colour.
  if (s2) ForEachPixel(f, [](BYTE* p) {
      const BYTE B = p[0], G = p[1], R = p[2];
      p[0] = R, p[1] = B, p[2] = G;
    });
  // Blue and green keep bits 4 to 6 and end at 112 at most; red keeps its top three bits and
  // reaches 224.
  if (s3) ForEachPixel(f, [](BYTE* p) {
      p[0] &= 0x70, p[1] &= 0x70, p[2] &= 0xE0;
    });
}

void RunQuantise(BITMAPINFOHEADER* frame, void* bits, PlayListEntry* o, SampleInfo*, int32_t, uint32_t flags) {
  FrameView f;
  if (!o || !ViewFrame24(frame, bits, &f)) return;
  const bool weak = IsStaticOn(o, FX_DIGITIZE1), medium = IsStaticOn(o, FX_DIGITIZE2);
  const bool strong = IsStaticOn(o, FX_DIGITIZE3);
  if (!weak && !medium && !strong) return;
  StepTimer timer(&PT_DoColorQuantizeFX, flags, "DoColorQuantizeFX");
  if (IsSseUsable()) {
    // The vector kernels give the same bytes; the row padding is left.
    const size_t n = static_cast<size_t>(f.width) * 3;
    for (LONG y = 0; y < f.height; ++y) {
      BYTE* row = f.bits + static_cast<size_t>(y) * f.stride;
      // The enabled strengths run in sequence on the same row; as each byte depends on itself
      // alone, working row by row gives the same result as whole passes.
      if (weak) MaskAndOffset(row, n, 0xE0, 31);
      if (medium) MaskAndOffset(row, n, 0xC0, 63);
      if (strong) Threshold(row, n);
    }
    return;
  }
  uint8_t table[256];
  // Chains the enabled strengths into one table. Level 100 becomes 96 + 31 = 127 when weak, stays
  // 64 + 63 = 127 when medium, and falls to 0 when strong. The masks leave room for the offsets,
  // so the highest results are 224 + 31 and 192 + 63, both 255.
  for (int i = 0; i < 256; ++i) {
    int v = i;
    if (weak) v = (v & 0xE0) + 31;
    if (medium) v = (v & 0xC0) + 63;
    if (strong) v = v < 128 ? 0 : 255;
    table[i] = static_cast<uint8_t>(v);
  }
  MapBytes(f, table);
}

void RunContours(BITMAPINFOHEADER* frame, void* bits, PlayListEntry* o, SampleInfo*, int32_t, uint32_t flags) {
  FrameView f;
  if (!o || !ViewFrame24(frame, bits, &f)) return;
  const int32_t ids[4] = {FX_CONTOUR_3X3, FX_CONTOUR_5X5, FX_CONTOUR_HORIZ, FX_CONTOUR_VERT};
  bool any = false;
  for (int32_t id : ids) any = any || IsStaticOn(o, id);
  if (!any) return;
  StepTimer timer(&PT_DoIntelColorFX, flags, "DoIntelColorFX");
  // Held until the function returns, so the filters run for one thread at a time.
  std::lock_guard<std::mutex> hold(VideoEffectLock());
  // Memory rows in memory order, as the kit's filters see them.
  cv::Mat image(f.height, f.width, CV_8UC3, f.bits, f.stride);
  // The weights of each of the four kernels add up to 0, so an evenly coloured area turns black
  // and only changes between neighbours remain.
  const cv::Mat laplace3 = (cv::Mat_<float>(3, 3) << -1, -1, -1, -1, 8, -1, -1, -1, -1);
  cv::Mat laplace5 = cv::Mat::ones(5, 5, CV_32F) * -1.0f;
  laplace5.at<float>(2, 2) = 24.0f;
  const cv::Mat sobelH = (cv::Mat_<float>(3, 3) << -1, -2, -1, 0, 0, 0, 1, 2, 1);
  const cv::Mat sobelV = (cv::Mat_<float>(3, 3) << -1, 0, 1, -2, 0, 2, -1, 0, 1);
  const cv::Mat* kernels[4] = {&laplace3, &laplace5, &sobelH, &sobelV};
  for (int i = 0; i < 4; ++i) {
    if (!IsStaticOn(o, ids[i])) continue;
    // image wraps the frame's own memory, so the filter reads from a clone while it writes. Size
    // and type already match, which keeps OpenCV from allocating a new output and puts the result
    // in the frame. Negative sums saturate to 0, and border pixels are repeated outward. A second
    // enabled kernel filters the first one's result.
    cv::Mat copy = image.clone();
    cv::filter2D(copy, image, CV_8U, *kernels[i], cv::Point(-1, -1), 0, cv::BORDER_REPLICATE);
  }
}

// Checks the frame once for the group; the steps check it again because they can also be called
// singly.
void RunColourEffects(BITMAPINFOHEADER* frame, void* bits, PlayListEntry* o, SampleInfo* track, int32_t position,
                      uint32_t flags) {
  FrameView f;
  if (!o || !ViewFrame24(frame, bits, &f)) return;
  RunPaletteAndGrey(frame, bits, o, track, position, flags);
  RunInverseAndColourShifts(frame, bits, o, track, position, flags);
  RunQuantise(frame, bits, o, track, position, flags);
  RunContours(frame, bits, o, track, position, flags);
}

}  // namespace vfx
