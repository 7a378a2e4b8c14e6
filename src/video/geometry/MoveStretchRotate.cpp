#include "video/geometry/MoveStretchRotate.h"

#include <opencv2/imgproc.hpp>

#include "core/log/Logger.h"
#include "video/geometry/AspectRatio.h"
#include "video/geometry/DblGeometry.h"
#include "video/geometry/PerspectiveWarp.h"
#include "video/geometry/QuadTests.h"
#include "video/bitmaps/IplBridge.h"
#include "video/bitmaps/LpbiDraw.h"
#include "video/bitmaps/LpbiLayout.h"
#include "video/bitmaps/LpbiStretch.h"
#include "video/bitmaps/LpbiSubpixel.h"
#include "video/bitmaps/LpbiWarp.h"
#include "video/engine/EngineServices.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <new>
#include <vector>

namespace {

// The imaging calls take writable headers; the pictures passed in are the
// caller's to change where they are destinations.
BITMAPINFOHEADER* Writable(const BITMAPINFOHEADER* h) { return const_cast<BITMAPINFOHEADER*>(h); }
void* Writable(const void* p) { return const_cast<void*>(p); }

// Picture pixel of a memory pixel of an image (or its region), the region's
// top-left being (left, top) (bottom-up pictures store their last row first).
cv::Matx33d MemoryToPicture(const BITMAPINFOHEADER* b, LONG left, LONG top, LONG bottom) {
  if (b->biHeight < 0) return cv::Matx33d(1, 0, left, 0, 1, top, 0, 0, 1);
  return cv::Matx33d(1, 0, left, 0, -1, bottom - 1, 0, 0, 1);
}

// The process-wide scratch of the high-quality rotation.
struct RotationScratch {
  std::mutex lock;
  std::vector<uint64_t> colour, alpha;  // 8-byte units keep the headers aligned
};
RotationScratch& Scratch() {
  static RotationScratch scratch;
  return scratch;
}

// The pure move through the video effects' one-directional moves of packed
// pictures: along x when the flags say x is fractional, else along y, the
// other coordinate rounded; bit 31 asks the composing moves and is set when
// the plain ones answer that the colours now carry the alpha. Absent (the
// effects not there, or pictures not packed) the caller places the picture
// itself; otherwise the answer says whether they drew.
enum class EffectsMove { Absent, Drawn, NotDrawn };
constexpr HRESULT kSmoothMoveComposedResult = 0x41001;
EffectsMove SmoothMoveThroughEffects(const BITMAPINFOHEADER* D, const void* DP, const BITMAPINFOHEADER* DA,
                                     const void* DAP, const BITMAPINFOHEADER* S, const void* SP,
                                     const BITMAPINFOHEADER* SA, const void* SAP, double x, double y, const RECT& sr,
                                     uint32_t* f) {
  const VideoEffectHostServices& effects = GetVideoEffectHostServices();
  const bool alongX = (*f & (MSR_X_FRACTIONAL | MSR_X_FRACTIONAL2)) != 0;
  if (alongX ? !effects.smoothMoveX : !effects.smoothMoveY) return EffectsMove::Absent;
  const bool packed = DP == GetLpbiPixels(Writable(D)) && SP == GetLpbiPixels(Writable(S)) &&
                      (!DA || DAP == GetLpbiPixels(Writable(DA))) && (!SA || SAP == GetLpbiPixels(Writable(SA)));
  const bool whole = sr.left == 0 && sr.top == 0 && sr.right == S->biWidth && sr.bottom == std::abs(S->biHeight);
  if (!packed || !whole) return EffectsMove::Absent;
  const bool compose = (*f & MSR_PREMULTIPLIED) != 0;
  const HRESULT result =
      alongX ? effects.smoothMoveX(Writable(D), Writable(DA), x, static_cast<int32_t>(std::lround(y)), S, SA, compose)
             : effects.smoothMoveY(Writable(D), Writable(DA), static_cast<int32_t>(std::lround(x)), y, S, SA, compose);
  if (result < 0) return EffectsMove::NotDrawn;
  if (result == kSmoothMoveComposedResult) *f |= MSR_PREMULTIPLIED;
  return EffectsMove::Drawn;
}

}  // namespace

HRESULT IplRotateIntoImage(const BITMAPINFOHEADER* D, void* DP, const BITMAPINFOHEADER* S, const void* SP,
                           const RECT& sr, double cx, double cy, double angle) {
  if (!D || !DP || !S || !SP) return E_FAIL;
  LpbiGeometry dg, sg;
  if (!GetLpbiGeometry(D, &dg) || !GetLpbiGeometry(S, &sg) || dg.bitCount != sg.bitCount ||
      (dg.bitCount != 8 && dg.bitCount != 24))
    return E_FAIL;
  const RECT r{std::max<LONG>(sr.left, 0), std::max<LONG>(sr.top, 0), std::min<LONG>(sr.right, sg.width),
               std::min<LONG>(sr.bottom, sg.height)};
  if (r.left >= r.right || r.top >= r.bottom) return E_FAIL;
  BITMAPINFOHEADER *sourceHelper = nullptr, *destinationHelper = nullptr;
  IplImage* in = TranslateBitmapToIplImage(Writable(S), Writable(SP), nullptr, nullptr, r, &sourceHelper);
  IplImage* out = TranslateBitmapToIplImageWhole(Writable(D), DP, nullptr, nullptr, &destinationHelper);
  HRESULT result = E_FAIL;
  if (in && out) {
    // Picture coordinates of pixel centres: turned around the centre, then
    // moved by the integer halves of the size differences.
    const double c = std::cos(angle), s = std::sin(angle);
    const double shiftX = (dg.width - (r.right - r.left)) / 2, shiftY = (dg.height - (r.bottom - r.top)) / 2;
    const double px = cx - 0.5, py = cy - 0.5;
    const cv::Matx33d turn(c, -s, px - c * px + s * py + shiftX, s, c, py - s * px - c * py + shiftY, 0, 0, 1);
    const cv::Matx33d m = MemoryToPicture(D, 0, 0, dg.height).inv() * turn * MemoryToPicture(S, 0, 0, r.bottom - r.top);
    try {
      // Every destination pixel whose centre falls on the turned rectangle
      // takes its value, interpolated from the rectangle grown by one
      // repeated pixel, so the outermost pixels are drawn too; the rest stay.
      const cv::Mat source = IplImageMat(in);
      cv::Mat grown;
      cv::copyMakeBorder(source, grown, 1, 1, 1, 1, cv::BORDER_REPLICATE);
      cv::Mat target = IplImageMat(out);
      const cv::Matx33d back = m.inv();
      cv::Mat mapX(target.size(), CV_32FC1), mapY(target.size(), CV_32FC1);
      for (int row = 0; row < target.rows; ++row) {
        auto* mx = mapX.ptr<float>(row);
        auto* my = mapY.ptr<float>(row);
        for (int col = 0; col < target.cols; ++col) {
          const double u = back(0, 0) * col + back(0, 1) * row + back(0, 2);
          const double v = back(1, 0) * col + back(1, 1) * row + back(1, 2);
          const bool inside = u >= -0.5 && u <= source.cols - 0.5 && v >= -0.5 && v <= source.rows - 0.5;
          mx[col] = inside ? static_cast<float>(u + 1) : -10.0f;
          my[col] = inside ? static_cast<float>(v + 1) : -10.0f;
        }
      }
      cv::remap(grown, target, mapX, mapY, cv::INTER_LINEAR, cv::BORDER_TRANSPARENT);
      result = S_OK;
    } catch (const cv::Exception&) {
      result = E_FAIL;
    }
  }
  ReleaseIplImage(in, nullptr, nullptr, nullptr, nullptr, sourceHelper);
  ReleaseIplImage(out, Writable(D), DP, nullptr, nullptr, destinationHelper);
  return result;
}

void SmoothMove(const BITMAPINFOHEADER* D, void* DP, const BITMAPINFOHEADER* DA, void* DAP,
                const BITMAPINFOHEADER* S, const void* SP, const BITMAPINFOHEADER* SA, const void* SAP,
                const RECT& R, double x, double y, double w, double h, const RECT& sr, uint32_t* flags) {
  if (!D || !DP || !S || !SP) return;
  if (!DA || !DAP) DA = nullptr, DAP = nullptr;
  if (!SA || !SAP) SA = nullptr, SAP = nullptr;
  uint32_t f = flags ? *flags : 0;
  const LONG rw = R.right - R.left, rh = R.bottom - R.top;
  const LONG sw = sr.right - sr.left, sh = sr.bottom - sr.top;
  bool done = false;
  if (f & (MSR_SMOOTH_MOVE | MSR_HIGH_QUALITY)) {
    // A pure move keeps the picture's size: the placement's own, as the
    // integer rectangle of a fractional place is one pixel wider or higher.
    const bool pureMove = S->biWidth == std::lround(w) && std::abs(S->biHeight) == std::lround(h) &&
                          !(f & MSR_SIZE_ANIMATED) && (f & MSR_SMOOTH_MOVE);
    const EffectsMove moved =
        pureMove ? SmoothMoveThroughEffects(D, DP, DA, DAP, S, SP, SA, SAP, x, y, sr, &f) : EffectsMove::Absent;
    if (moved != EffectsMove::Absent) {
      // Drawn or not, the move was theirs: what they did not draw is
      // stretched onto the integer rectangle below.
      done = moved == EffectsMove::Drawn;
    } else if (pureMove || (f & MSR_HIGH_QUALITY)) {
      // Without them a pure move is the placement at scale 1: the same
      // fractional shift, with antialiased edges.
      const HRESULT placed = PlaceLpbi24Subpixel(Writable(D), DP, x, y, x + w, y + h, S, SP, sr, DA != nullptr);
      if (DA) {
        if (SA) PlaceLpbi8Subpixel(Writable(DA), DAP, x, y, x + w, y + h, SA, SAP, sr);
        else AntialiasMaskEdges(Writable(DA), DAP, x, y, x + w, y + h);
      }
      done = placed >= 0;
    } else {
      f = (f & ~(MSR_SMOOTH_MOVE | MSR_HIGH_QUALITY)) | MSR_PLAIN_AFFINE;
    }
  }
  if (!done && (f & MSR_PLAIN_AFFINE) && static_cast<int64_t>(S->biWidth) * 4 < 32768)
    done = WarpAffineLpbiRect(Writable(S), Writable(SP), Writable(SA), Writable(SAP), Writable(D), DP, Writable(DA),
                              DAP, x, y, w, h, sr);
  if (!done) {
    const bool sameSize = rw == sw && rh == sh;
    const bool hangsOut = R.left < 0 || R.bottom > std::abs(D->biHeight);
    const bool notSmaller = rw >= sw || rh >= sh;
    if (sameSize || (hangsOut && notSmaller)) {
      VekStretch2(Writable(D), DP, R, S, SP, sr, static_cast<int>(f & 1));
      if (DA && SA) VekStretch2Mono(Writable(DA), DAP, R, SA, SAP, sr, static_cast<int>(f & 1));
    } else {
      SmoothResampleLpbi(Writable(D), DP, Writable(DA), DAP, Writable(S), Writable(SP), Writable(SA), Writable(SAP),
                         R, sr);
    }
  }
  if (flags) *flags = f;
}

void SmoothMoveToRect(const BITMAPINFOHEADER* D, void* DP, const BITMAPINFOHEADER* DA, void* DAP,
                      const BITMAPINFOHEADER* S, const void* SP, const BITMAPINFOHEADER* SA, const void* SAP,
                      const RECT& R) {
  if (!S) return;
  const RECT whole{0, 0, S->biWidth, std::abs(S->biHeight)};
  SmoothMove(D, DP, DA, DAP, S, SP, SA, SAP, R, R.left, R.top, R.right - R.left, R.bottom - R.top, whole, nullptr);
}

HRESULT MoveStretchRotateBuffers_iplRotate(const BITMAPINFOHEADER* D, void* DP, const BITMAPINFOHEADER* DA, void* DAP,
                                           const BITMAPINFOHEADER* S, const void* SP, const BITMAPINFOHEADER* SA,
                                           const void* SAP, double aspect, double x, double y, double w, double h,
                                           const RECT& sr, uint32_t* flags, double angle, int32_t fillColour) {
  if (!D || !DP || !S || !SP) return E_POINTER;
  const LONG sw = sr.right - sr.left, sh = sr.bottom - sr.top;
  if (sw <= 0 || sh <= 0) return E_FAIL;
  const double diagonal = std::sqrt(static_cast<double>(sw) * sw + static_cast<double>(sh) * sh);
  const LONG d = static_cast<LONG>(std::trunc(diagonal + 0.999999));
  const LONG side = 2 * ((d + 1) / 2);
  const bool alphas = DA && DAP && SA && SAP;
  const size_t colourBytes = LPBI_HEADER_SIZE + LpbiStride(side, 24) * static_cast<size_t>(side);
  const size_t alphaBytes = LPBI_HEADER_SIZE + 1024 + LpbiStride(side, 8) * static_cast<size_t>(side);
  RotationScratch& scratch = Scratch();
  std::lock_guard<std::mutex> hold(scratch.lock);
  try {
    if (scratch.colour.size() * 8 < colourBytes) scratch.colour.assign(colourBytes / 8 + 1, 0);
    if (alphas && scratch.alpha.size() * 8 < alphaBytes) scratch.alpha.assign(alphaBytes / 8 + 1, 0);
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
  auto* colour = reinterpret_cast<BITMAPINFOHEADER*>(scratch.colour.data());
  InitLpbiHeader(colour, side, side, 24, 0, false);
  BYTE* colourPixels = GetLpbiBits(colour);
  // Whatever the turn leaves uncovered must not carry an older frame's
  // pixels into this one: the fill colour, or black.
  if (fillColour != -1) FillLpbiColorRef(colour, colourPixels, static_cast<COLORREF>(fillColour), nullptr);
  else ClearLpbi(colour, colourPixels, nullptr);
  // Around the rectangle's centre, which lands on the scratch's centre.
  const double cx = sw / 2.0, cy = sh / 2.0;
  const HRESULT turned = IplRotateIntoImage(colour, colourPixels, S, SP, sr, cx, cy, angle);
  BITMAPINFOHEADER* alpha = nullptr;
  BYTE* alphaPixels = nullptr;
  if (alphas) {
    alpha = reinterpret_cast<BITMAPINFOHEADER*>(scratch.alpha.data());
    InitLpbiHeader(alpha, side, side, 8, 256, true);
    alphaPixels = GetLpbiBits(alpha);
    ClearLpbi(alpha, alphaPixels, nullptr);
    if (IplRotateIntoImage(alpha, alphaPixels, SA, SAP, sr, cx, cy, angle) != S_OK) {
      TraceLog("%s(%ld) MoveStretchRotateBuffers_iplRotate ERROR: failed to rotate alpha channel\n", "Video3",
               static_cast<long>(__LINE__));
      alpha = nullptr;
      alphaPixels = nullptr;
    }
  }
  if (turned != S_OK) return turned;
  const double dx = (side - sw) / 2, dy = (side - sh) / 2;
  const CDblQuad q0 = RectToRotatedQuad({dx, dy, dx + sw, dy + sh}, -angle, kDblCenterAuto, kDblCenterAuto);
  const CDblQuad q1 = CalcRotatedPlacementQuad({D->biWidth, std::abs(D->biHeight)}, aspect, {x, y, x + w, y + h}, angle);
  const CDblRect b0 = GetQuadBounds(q0), b1 = GetQuadBounds(q1);
  if (!(b0.Width() > 0) || !(b0.Height() > 0)) return S_OK;
  const double sx = b1.Width() / b0.Width(), sy = b1.Height() / b0.Height();
  const double X = b1.left - b0.left * sx, Y = b1.top - b0.top * sy, W = side * sx, H = side * sy;
  SmoothMove(D, DP, alpha ? DA : nullptr, alpha ? DAP : nullptr, colour, colourPixels, alpha, alphaPixels,
             DblRectToIntRect(X, Y, W, H, 1.0), X, Y, W, H, RECT{0, 0, side, side}, flags);
  return S_OK;
}

void MoveStretchRotateBuffersAffine(const BITMAPINFOHEADER* D, void* DP, const BITMAPINFOHEADER* DA, void* DAP,
                                    const BITMAPINFOHEADER* S, const void* SP, const BITMAPINFOHEADER* SA,
                                    const void* SAP, double aspect, double x, double y, double w, double h,
                                    const RECT& sr, double angle) {
  if (!D || !DP || !S || !SP || D->biWidth <= 0 || D->biHeight <= 0 || S->biHeight <= 0) return;
  const SIZE frame{D->biWidth, D->biHeight};
  const double f = GetPixelAspectFactor(frame, aspect);
  if (f > 1) {
    x *= f;
    w *= f;
  } else if (f < 1) {
    y /= f;
    h /= f;
  }
  const SIZE square = ApplyPixelAspectToSize(frame, aspect);
  // Pixel centres of the rectangle's corners, bottom-up, turned in square
  // pixels (+angle bottom-up is the screen's −angle, as the bounds have it).
  BottomUpCorners c = TopDownToBottomUpCorners(square.cx, square.cy, x, y, w, h);
  CDblQuad q = RectToRotatedQuad({c.x1, c.y1, c.x2, c.y2}, angle, kDblCenterAuto, kDblCenterAuto);
  for (CDblPoint& p : q.P) {
    if (f > 1) p.x /= f;
    else if (f < 1) p.y *= f;
  }
  // The source rectangle's corners in the same order: P0 is its bottom-left
  // pixel as stored (the first stored row), P3 its top-left.
  const WarpRegion region{sr.left, S->biHeight - sr.bottom, sr.right - sr.left, sr.bottom - sr.top};
  if (region.width <= 0 || region.height <= 0) return;
  const cv::Point2f from[3] = {{0.0f, 0.0f},
                               {static_cast<float>(region.width - 1), 0.0f},
                               {0.0f, static_cast<float>(region.height - 1)}};
  const cv::Point2f to[3] = {{static_cast<float>(q.P[0].x), static_cast<float>(q.P[0].y)},
                             {static_cast<float>(q.P[1].x), static_cast<float>(q.P[1].y)},
                             {static_cast<float>(q.P[3].x), static_cast<float>(q.P[3].y)}};
  try {
    cv::Mat m = cv::getAffineTransform(from, to);
    double k[9] = {m.at<double>(0, 0), m.at<double>(0, 1), m.at<double>(0, 2),
                   m.at<double>(1, 0), m.at<double>(1, 1), m.at<double>(1, 2), 0, 0, 1};
    if (WarpPerspectiveImage(D, DP, S, SP, k, region, 0, WARP_INTERPOLATION_SMOOTH_EDGES) == WARP_STATUS_OK && DA &&
        DAP && SA && SAP)
      WarpPerspectiveImage(DA, DAP, SA, SAP, k, region, 0, WARP_INTERPOLATION_SMOOTH_EDGES);
  } catch (const cv::Exception&) {
    TraceLog("%s(%ld) MoveStretchRotateBuffersAffine: warp failed\n", "Video3", static_cast<long>(__LINE__));
  }
}

void MoveStretchRotateBuffers(const BITMAPINFOHEADER* D, void* DP, const BITMAPINFOHEADER* DA, void* DAP,
                              const BITMAPINFOHEADER* S, const void* SP, const BITMAPINFOHEADER* SA, const void* SAP,
                              double aspect, double x, double y, double w, double h, const RECT& sr, uint32_t* flags,
                              double angle, RECT* outRect, int32_t fillColour) {
  if (!D || !DP || !S || !SP) return;
  if (!flags)
    TraceLog("%s(%ld) MoveStretchRotateBuffers WARNING: HQ stretch/rotate disabled for this call because no "
             "plMoveStretchFlags supplied\n",
             "Video3", static_cast<long>(__LINE__));
  if (flags && (*flags & MSR_HIGH_QUALITY))
    MoveStretchRotateBuffers_iplRotate(D, DP, DA, DAP, S, SP, SA, SAP, aspect, x, y, w, h, sr, flags, angle,
                                       fillColour);
  else
    MoveStretchRotateBuffersAffine(D, DP, DA, DAP, S, SP, SA, SAP, aspect, x, y, w, h, sr, angle);
  if (outRect) *outRect = CalcRotatedDestBounds({D->biWidth, D->biHeight}, aspect, x, y, w, h, angle, nullptr);
}
