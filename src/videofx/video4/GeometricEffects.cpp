/*
 * Changes where an object's pixels lie: cropping, quarter turns, field line interpolation,
 * mirroring, distortion and mosaic. PrepareObjectSourceFrame works on reference-counted frames and
 * hands back the original or a replacement, while the Run functions change the bits of a 24-bit
 * frame in place and take the alpha plane along. RotateObjectQuarter touches no pixels: it changes
 * the object's stored rotation and placement, then redraws the project. Rows in memory count from
 * the bottom, whereas crop rectangles and field lines count from the top, so the code converts
 * between the two.
 */
#include "videofx/video4/GeometricEffects.h"

#include <algorithm>
#include <cstring>

#include <opencv2/imgproc.hpp>

#include "model/objects/EffectTable.h"
#include "model/records/ViewServices.h"
#include "model/records/ProjektFunctions.h"
#include "model/records/Undo.h"
#include "video/engine/RenderEntry.h"
#include "video/geometry/Placement.h"
#include "video/pictures/PictureProjects.h"
#include "records/PlayListEntry.h"
#include "video/bitmaps/IplBridge.h"
#include "video/bitmaps/LeadBitmap.h"
#include "video/bitmaps/LpbiLayout.h"
#include "video/bitmaps/LpbiMirror.h"
#include "video/bitmaps/VideoFrame.h"
#include "video/diag/PerfTimers.h"
#include "video/geometry/AspectRatio.h"
#include "videofx/kernels/EffectMaps.h"
#include "videofx/video4/EffectCommon.h"
#include "videofx/video4/LeadEffects.h"
#include "videofx/video4/RedEye.h"

namespace vfx {
namespace {

constexpr int32_t kFrameMemoryType = 17;

// The view type holds a writable pointer, hence the cast; RotateBitsQuarter only reads through the
// view of its source.
bool ViewAny(const BITMAPINFOHEADER* header, const void* bits, FrameView* view) {
  auto* b = const_cast<void*>(bits);
  return ViewFrame24(header, b, view) || ViewPlane8(header, b, view);
}

IJXVideoFrame* Copy(IJXVideoFrame* frame) {
  IJXVideoFrame* copy = CloneVideoFrame(frame, frame->GetAlphaLpbi() != nullptr);
  return copy;
}

}  // namespace

// Copies pixel by pixel into a second bitmap, which must not share bits with the source, since
// pixels are written while others are still to be read. False means the formats or sizes do not
// fit and nothing was written.
bool RotateBitsQuarter(BITMAPINFOHEADER* destination, void* destinationBits, const BITMAPINFOHEADER* source,
                       const void* sourceBits, int32_t turns) {
  FrameView d, s;
  if (!ViewAny(destination, destinationBits, &d) || !ViewAny(source, sourceBits, &s)) return false;
  if (d.bytesPerPixel != s.bytesPerPixel) return false;
  // Wraps negative counts as well: -1 becomes 3.
  turns &= 3;
  const bool swapped = turns == 1 || turns == 3;
  if ((swapped ? s.height : s.width) != d.width || (swapped ? s.width : s.height) != d.height) return false;
  const int bpp = s.bytesPerPixel;
  const LONG W = s.width, H = s.height;
  for (LONG y = 0; y < H; ++y) {
    const BYTE* row = s.Row(y);
    for (LONG x = 0; x < W; ++x) {
      LONG dx = x, dy = y;
      // Rows count from the bottom, so one turn is clockwise on the screen and three are
      // anticlockwise. In a 4 × 3 source one turn takes the bottom right pixel (3, 0) to (0, 0),
      // the bottom left.
      if (turns == 1) dx = y, dy = W - 1 - x;
      else if (turns == 3) dx = H - 1 - y, dy = x;
      else if (turns == 2) dx = W - 1 - x, dy = H - 1 - y;
      std::memcpy(d.Row(dy) + static_cast<size_t>(dx) * bpp, row + static_cast<size_t>(x) * bpp,
                  static_cast<size_t>(bpp));
    }
  }
  return true;
}

// Returns a new frame that the caller must release, and leaves the given one and its reference
// alone. Null means there was nothing to turn or it failed, so the caller keeps using the frame it
// has.
IJXVideoFrame* RotateVideoFrameQuarter(IJXVideoFrame* frame, int32_t turns) {
  turns &= 3;
  if (!frame || turns == 0) return nullptr;
  SIZE size{0, 0};
  frame->GetSize(&size);
  BITMAPINFOHEADER* colour = frame->GetColorLpbi();
  if (!colour) return nullptr;
  const bool swapped = turns == 1 || turns == 3;
  const bool withAlpha = frame->GetAlphaLpbi() && frame->GetAlphaBits();
  CVideoFrame* out = CreateVideoFrame(swapped ? size.cy : size.cx, swapped ? size.cx : size.cy, colour->biBitCount,
                                      withAlpha, kFrameMemoryType);
  if (!out) return nullptr;
  bool ok = RotateBitsQuarter(out->GetColorLpbi(), out->GetColorBits(), colour, frame->GetColorBits(), turns);
  if (ok && withAlpha)
    ok = RotateBitsQuarter(out->GetAlphaLpbi(), out->GetAlphaBits(), frame->GetAlphaLpbi(), frame->GetAlphaBits(),
                           turns);
  if (!ok) {
    // A frame whose colours were turned but not its alpha must not get out.
    out->Release();
    return nullptr;
  }
  return out;
}

// Rebuilds one field from the other. The rows read belong to the field that is kept, so working in
// place does not disturb the result.
void InterpolateFieldLines(BITMAPINFOHEADER* frame, void* bits, int32_t field) {
  FrameView f;
  if (!ViewAny(frame, bits, &f) || f.height < 2) return;
  const size_t n = static_cast<size_t>(f.width) * f.bytesPerPixel;
  auto top = [&](LONG t) { return f.Row(f.height - 1 - t); };  // row t counted from the top
  // Field 0 keeps rows 0, 2, 4 and rewrites the odd ones. With 4 rows, row 1 becomes the mean of 0
  // and 2, and row 3, which has nothing below it, a copy of row 2.
  for (LONG t = field == 0 ? 1 : 0; t < f.height; t += 2) {
    BYTE* row = top(t);
    const bool hasAbove = t > 0, hasBelow = t + 1 < f.height;
    if (hasAbove && hasBelow) {
      const BYTE* a = top(t - 1);
      const BYTE* b = top(t + 1);
      for (size_t i = 0; i < n; ++i) row[i] = static_cast<BYTE>((a[i] + b[i]) >> 1);
    } else {
      std::memcpy(row, hasAbove ? top(t - 1) : top(t + 1), n);
    }
  }
}

// The result carries a reference of its own that the caller must release, even when it is the same
// frame. Steps run in the order red eye, crop, field lines, quarter turn, so the crop rectangle
// and the field lines refer to the picture before it is turned.
IJXVideoFrame* PrepareObjectSourceFrame(IJXVideoFrame* frame, const GraphicFlagSet& effects, uint32_t state,
                                        PlayListEntry* object, bool copyFirst) {
  if (!frame) return nullptr;
  // From here on current owns one reference; each step that replaces it releases the old frame
  // first.
  frame->AddRef();
  const bool redEye = effects.Test(FX_RED_EYE_FILTER);
  if (!(state & (kStateCrop | kStateFieldInterpolation | kStateQuarterTurns)) && !redEye) return frame;
  IJXVideoFrame* current = frame;
  if (redEye && object) {
    StepTimer timer(&PT_RedEye, 0, "RedEye");
    if (copyFirst) {
      if (IJXVideoFrame* copy = Copy(current)) {
        current->Release();
        current = copy;
      }
    }
    // With copyFirst the caller's frame must stay unchanged, so the step is dropped when no copy
    // could be made.
    if (!copyFirst || current != frame) ApplyRedEyeAreas(current->GetColorLpbi(), current->GetColorBits(), object);
  }
  if ((state & kStateCrop) && object) {
    SIZE size{0, 0};
    current->GetSize(&size);
    FrameView src;
    RECT r = CalcPLEDisplayRect(object, 0, size);
    // The rectangle can reach beyond the picture; it is cut to it so that the row copies below
    // stay inside the source.
    r.left = std::max<LONG>(r.left, 0), r.top = std::max<LONG>(r.top, 0);
    r.right = std::min(r.right, size.cx), r.bottom = std::min(r.bottom, size.cy);
    const bool whole = r.left == 0 && r.top == 0 && r.right == size.cx && r.bottom == size.cy;
    // An empty rectangle, or one that covers the whole picture, leaves the frame uncropped.
    if (!whole && r.right > r.left && r.bottom > r.top &&
        ViewFrame24(current->GetColorLpbi(), current->GetColorBits(), &src)) {
      const bool withAlpha = current->GetAlphaLpbi() && current->GetAlphaBits();
      CVideoFrame* cropped = CreateVideoFrame(r.right - r.left, r.bottom - r.top, 24, withAlpha, kFrameMemoryType);
      FrameView dst, srcA, dstA;
      if (cropped && ViewFrame24(cropped->GetColorLpbi(), cropped->GetColorBits(), &dst)) {
        const bool alphaOk = withAlpha && ViewPlane8(current->GetAlphaLpbi(), current->GetAlphaBits(), &srcA) &&
                             ViewPlane8(cropped->GetAlphaLpbi(), cropped->GetAlphaBits(), &dstA);
        for (LONG t = r.top; t < r.bottom; ++t) {
          // Converts rows from the top into rows from the bottom. In a source 100 high, cropped to
          // 10..60, t = 10 reads row 89 and writes row 49, the top row of the result.
          const LONG from = src.height - 1 - t, to = dst.height - 1 - (t - r.top);
          std::memcpy(dst.Row(to), src.Row(from) + static_cast<size_t>(r.left) * 3,
                      static_cast<size_t>(dst.width) * 3);
          if (alphaOk)
            std::memcpy(dstA.Row(to), srcA.Row(from) + r.left, static_cast<size_t>(dstA.width));
        }
        current->Release();
        current = cropped;
      } else if (cropped) {
        cropped->Release();
      }
    }
  }
  if (state & kStateFieldInterpolation) {
    // A copy is needed only if no earlier step has replaced the caller's frame; a cropped frame
    // can be changed directly.
    if (copyFirst && current == frame) {
      if (IJXVideoFrame* copy = Copy(current)) {
        current->Release();
        current = copy;
      }
    }
    if (!(copyFirst && current == frame)) InterpolateFieldLines(current->GetColorLpbi(), current->GetColorBits(), 0);
  }
  if (state & kStateQuarterTurns) {
    // The masked bits serve as the number of turns without a shift. If turning fails, the unturned
    // frame is returned.
    if (IJXVideoFrame* turned = RotateVideoFrameQuarter(current, static_cast<int32_t>(state & kStateQuarterTurns))) {
      current->Release();
      current = turned;
    }
  }
  return current;
}

void RunMirrorEffects(BITMAPINFOHEADER* frame, void* bits, BITMAPINFOHEADER* alpha, void* alphaBits,
                      PlayListEntry* o, uint32_t flags, const RECT* rect) {
  FrameView f;
  if (!o || !ViewFrame24(frame, bits, &f)) return;
  FrameView a;
  // An alpha plane of another size is dropped, and the calls below then change the colours alone.
  if (!ViewPlane8(alpha, alphaBits, &a) || a.width != f.width || a.height != f.height) alpha = nullptr, alphaBits = nullptr;
  if (IsStaticOn(o, FX_MIRROR_VERT)) {
    StepTimer timer(&PT_FXMIRRORVERT, flags, "FX_MIRROR_VERT");
    FlipLpbiVertical(frame, bits, alpha, alphaBits);
  }
  // Not an else: with both flips on, the picture ends up turned by 180 degrees. The symmetry
  // effects below then work on the flipped picture.
  if (IsStaticOn(o, FX_MIRROR_HORIZ)) {
    StepTimer timer(&PT_FXMIRRORHORIZ, flags, "FX_MIRROR_HORIZ");
    FlipLpbiHorizontal(frame, bits, alpha, alphaBits);
  }
  // The position of rect selects the half or quadrant passed to the symmetry functions; without a
  // rect it is the upper left.
  const bool upper = !rect || rect->top <= f.height / 2;
  const bool left = !rect || rect->left <= f.width / 2;
  const bool vert = IsStaticOn(o, FX_SYM_VERT), horiz = IsStaticOn(o, FX_SYM_HORIZ);
  // Both symmetries together take a single quadrant call instead of two half mirrors.
  if ((vert && horiz) || IsStaticOn(o, FX_SYM_BOTH)) {
    StepTimer timer(&PT_FXSYMBOTH, flags, "FX_SYM_BOTH");
    MirrorLpbiQuadrant(frame, bits, alpha, alphaBits, left, upper);
  } else if (vert) {
    StepTimer timer(&PT_FXSYMVERT, flags, "FX_SYM_VERT");
    MirrorLpbiVertical(frame, bits, alpha, alphaBits, upper);
  } else if (horiz) {
    StepTimer timer(&PT_FXSYMHORIZ, flags, "FX_SYM_HORIZ");
    MirrorLpbiHorizontal(frame, bits, alpha, alphaBits, left);
  }
}

// Gives -1..14 for 16-bit values and 7 for 0. Values of -28672 and below give less than 1, which
// the caller treats as no effect.
int32_t MorphologyIterations(int32_t value) { return value / 4096 + 7; }

void RunIntelDistortions(BITMAPINFOHEADER* frame, void* bits, BITMAPINFOHEADER* alpha, void* alphaBits,
                         PlayListEntry* o, SampleInfo*, int32_t position, uint32_t flags) {
  FrameView f;
  if (!o || !ViewFrame24(frame, bits, &f)) return;
  const bool dilate = IsStaticOrKeyedOn(o, RFX_DILATE), erode = IsStaticOrKeyedOn(o, RFX_ERODE);
  const bool sand = IsStaticOrKeyedOn(o, RFX_SAND), lense = IsStaticOrKeyedOn(o, RFX_LENSE);
  const bool fisheye = IsStaticOrKeyedOn(o, RFX_FISHEYE), whirlpool = IsStaticOrKeyedOn(o, RFX_WHIRLPOOL);
  if (!dilate && !erode && !sand && !lense && !fisheye && !whirlpool) return;  // plane projection: placed elsewhere
  StepTimer timer(&PT_DoIntelGeomFX, flags, "DoIntelGeomFX");
  // Held to the end of the function, so that EnsureMaps and the reading of the maps it prepares
  // happen under one lock.
  std::lock_guard<std::mutex> hold(VideoEffectLock());
  FrameView a;
  if (!ViewPlane8(alpha, alphaBits, &a) || a.width != f.width || a.height != f.height) alpha = nullptr, alphaBits = nullptr;
  BITMAPINFOHEADER* helper = nullptr;
  IplImage* image = TranslateBitmapToIplImageWhole(frame, bits, alpha, alphaBits, &helper);
  if (!image) return;
  cv::Mat m = IplImageMat(image);
  // Each pass reaches one pixel further in every direction, so the 7 passes of value 0 act like a
  // 15 × 15 square.
  const cv::Mat kernel = cv::getStructuringElement(cv::MORPH_RECT, cv::Size(3, 3));
  if (dilate) {
    const int32_t n = MorphologyIterations(EffectiveValue(o, RFX_DILATE, position));
    if (n >= 1) cv::dilate(m, m, kernel, cv::Point(-1, -1), n, cv::BORDER_REPLICATE);
  }
  // Works on the dilated picture when both are on; swapping the two would give another result.
  if (erode) {
    const int32_t n = MorphologyIterations(EffectiveValue(o, RFX_ERODE, position));
    if (n >= 1) cv::erode(m, m, kernel, cv::Point(-1, -1), n, cv::BORDER_REPLICATE);
  }
  ProgramEffectMaps& maps = GetProgramEffectMaps();
  // The clone is remapped back into the image. These maps keep every
  // position inside the picture, so the last line and column repeat for the
  // interpolation's second neighbour.
  auto remap = [&](CIplEffectMaps& map, int32_t strength, bool clear) {
    // If the maps cannot be made only this one effect is skipped, and the image is still released
    // below.
    if (!map.EnsureMaps(f.width, f.height, strength)) return;
    // cv::remap cannot work in place, so it reads from a clone. It allocates a new destination
    // when the size differs, so the maps must have the frame's size for the result to land in m's
    // own pixels.
    const cv::Mat clone = m.clone();
    if (clear) m.setTo(cv::Scalar::all(0));
    cv::remap(clone, m, map.MapX(), map.MapY(), cv::INTER_LINEAR, cv::BORDER_REPLICATE);
  };
  // The strength is 0..15 for 16-bit values. The effects follow one another, each on the result of
  // the one before.
  if (sand) remap(maps.explode[0], (EffectiveValue(o, RFX_SAND, position) + 32768) / 4369, false);
  if (lense)
    remap(maps.lense, static_cast<int32_t>((40000 - EffectiveValue(o, RFX_LENSE, position)) * static_cast<int64_t>(f.height) / 65536),
          true);
  // Gives 0..31, with 16 for value 0.
  if (fisheye) remap(maps.fisheye, EffectiveValue(o, RFX_FISHEYE, position) / 2048 + 16, true);
  if (whirlpool) remap(maps.whirlpool, EffectiveValue(o, RFX_WHIRLPOOL, position), true);
  ReleaseIplImage(image, frame, bits, alpha, alphaBits, helper);
}

void RotateObjectQuarter(PlayListEntry* o, ProjektInfo* movie, int32_t turns) {
  if (!o || !(SourceKind(o) & (kKindVideo | kKindPicture))) return;
  constexpr int32_t kScaleOne = -26215;
  // The new rotation is the old one plus turns, modulo 4. Going through unsigned makes -1 turn
  // from 0 come out as 3.
  const uint32_t code = (static_cast<uint32_t>(turns) + o->ple_Rotation) & 3;
  const int32_t at = o->ple_StartZeit;
  if (movie && IsStaticOn(o, RFX_WIDTH) && IsStaticOn(o, RFX_HEIGHT) && o->ple_EffectValues[RFX_WIDTH] > kScaleOne &&
      o->ple_EffectValues[RFX_HEIGHT] > kScaleOne) {
    double x = 0, y = 0, w = 0, h = 0;
    // Taken before the rotation changes, so that x, y, w and h describe the object as it stood.
    CalcPLEPlacementForVIP(o, movie, movie, at, &x, &y, &w, &h);
    SetPLEQuarterRotation(o, static_cast<int>(code));
    // The placement turned about the frame's centre: a quarter turn swaps
    // the sides and moves the centre of the rectangle with it.
    const SIZE frame = GetProjectRenderResolution(movie);
    const double cx = frame.cx * 0.5, cy = frame.cy * 0.5;
    // Counts the turns asked for, not the new total in code, since the rectangle already includes
    // the old rotation.
    for (int32_t q = 0; q < (turns & 3); ++q) {
      const double rx = x + w * 0.5 - cx, ry = y + h * 0.5 - cy;
      // In a 1920 × 1080 frame a 400 × 200 rectangle at (1200, 440) has its centre 440 right of
      // the middle. One turn moves that centre to (960, 980), and with the sides swapped the
      // rectangle lies at (860, 780).
      const double nx = cx - ry, ny = cy + rx;
      std::swap(w, h);
      x = nx - w * 0.5;
      y = ny - h * 0.5;
    }
    CalcPLEGeometryInVIP(o, movie, movie, at, x, y, w, h);
  } else {
    SetPLEQuarterRotation(o, static_cast<int>(code));
  }
  o->ple_Flags |= 0x800;  // drawn again
  // Without a project the object is still turned, but there is nothing to redraw and no undo step
  // to record.
  if (!movie) return;
  DrawRealTimeBMPandAVI(movie, at, 0);
  views::RedrawVisibleTracks(movie);
  CreateUndoProjekt(movie);
  IncProjektChangeCount(movie);
}

void RunLeadMosaic(BITMAPINFOHEADER* frame, void* bits, BITMAPINFOHEADER* alpha, void* alphaBits, PlayListEntry* o,
                   SampleInfo*, int32_t position, uint32_t flags) {
  FrameView f;
  if (!o || !ViewFrame24(frame, bits, &f) || !IsStaticOrKeyedOn(o, RFX_MOSAIK)) return;
  StepTimer timer(&PT_DoLeadGeomFX, flags, "DoLeadGeomFX");
  // Maps 16-bit values to 0..49, with 25 for value 0. Only the lowest values give 0, which leaves
  // the frame as it is.
  const int32_t u = static_cast<int32_t>(EffectiveValue(o, RFX_MOSAIK, position) * 25 / 32768.0 + 25);
  if (u == 0) return;
  LeadBitmap* b = LpbiToLeadBitmap(frame, bits, alpha, alphaBits, alpha && alphaBits);
  if (!b) return;
  LeadMosaic(b, u);
  LeadBitmapToLpbi(frame, bits, alpha, alphaBits, b);
}

}  // namespace vfx
