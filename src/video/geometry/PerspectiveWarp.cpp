/*
 * Draws a picture into a convex quadrilateral by a perspective warp in OpenCV. The entry point
 * first mirrors the source if the quad is turned left to right, then gets the 3×3 coefficients and
 * the source region, and warps the colour and, if given, the alpha with the same ones. Quads come
 * in top-down and are flipped to match the bottom-up rows. A lock is held for the whole call
 * because the mirrored copy is shared between calls.
 */
#include "video/geometry/PerspectiveWarp.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <vector>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include "core/log/Logger.h"
#include "video/geometry/AspectRatio.h"
#include "video/mix/MixImages.h"

namespace {

constexpr const char* kSourceFile = "Video3";

// The warp's lock: it guards the mirrored-source scratch copy.
std::mutex& WarpLock() {
  static std::mutex lock;
  return lock;
}

bool IsWarpImage(const BITMAPINFOHEADER* h) { return IsMixImage(h, 24) || IsMixImage(h, 8); }

// Wraps the DIB's own memory without a copy, so the pixels must outlive the Mat and writing to it
// writes to the picture. The const is cast away because cv::Mat has no read-only form; sources
// must therefore only be read through it. Row 0 is the bottom row.
cv::Mat Wrap(const BITMAPINFOHEADER* h, const void* pixels) {
  return cv::Mat(h->biHeight, h->biWidth, h->biBitCount == 24 ? CV_8UC3 : CV_8UC1, const_cast<void*>(pixels),
                 MixStride(h));
}

// Convex with a positive area, whichever way round.
bool IsConvexQuad(const CDblQuad& q) {
  int sign = 0;
  double area = 0;
  for (int i = 0; i < 4; ++i) {
    const CDblPoint &a = q.P[i], &b = q.P[(i + 1) % 4], &c = q.P[(i + 2) % 4];
    // The cross product of two neighbouring edges gives the direction of the bend at b. Mixed
    // signs mean a dent or crossing edges; a value near 0 means three corners in a line or two
    // that coincide.
    double cross = (b.x - a.x) * (c.y - b.y) - (b.y - a.y) * (c.x - b.x);
    if (std::fabs(cross) < 1e-9) return false;
    int s = cross > 0 ? 1 : -1;
    if (sign && s != sign) return false;
    sign = s;
    // Sums up twice the signed area.
    area += a.x * b.y - b.x * a.y;
  }
  return std::fabs(area) > 1e-9;
}

// The mirrored copy of a source picture for quads turned left to right.
struct MirrorScratch {
  BITMAPINFOHEADER colourHeader{}, alphaHeader{};
  std::vector<uint8_t> colour, alpha;
};

void Mirror(const BITMAPINFOHEADER* h, const void* pixels, BITMAPINFOHEADER* outHeader, std::vector<uint8_t>* out) {
  *outHeader = *h;
  out->resize(MixStride(h) * static_cast<size_t>(h->biHeight));
  cv::Mat to = Wrap(h, out->data());
  // `to` already has the right size and type, so the flip writes into the vector's memory instead
  // of allocating its own.
  cv::flip(Wrap(h, pixels), to, 1);
}

}  // namespace

// The region counts rows from the bottom: a rectangle from 0 to 288 in a source 576 high starts at
// row 288. On a bad argument the coefficients are left unset. Whether the region lies inside the
// source is checked later, by WarpPerspectiveImage.
int32_t GetPerspectiveCoefficients(double coefficients[9], WarpRegion* region, LONG destinationHeight,
                                   LONG sourceHeight, const CDblQuad& quad, const RECT& sourceRect) {
  if (!region) return WARP_STATUS_BAD_ARGUMENT;
  *region = {sourceRect.left, sourceHeight - sourceRect.bottom, sourceRect.right - sourceRect.left,
             sourceRect.bottom - sourceRect.top};
  CDblQuad up = FlipQuadVertically(quad, destinationHeight);
  if (region->width <= 0 || region->height <= 0 || !IsConvexQuad(up)) {
    TraceLog("%s(%ld) iplGetPerspectiveTransformParams ERROR: iplStatus = %s  (Bad argument -> most likely a concave "
             "or empty quad).\n",
             kSourceFile, static_cast<long>(__LINE__), "Bad argument");
    return WARP_STATUS_BAD_ARGUMENT;
  }
  // Pixel edges, in the coordinates of the region (OpenCV counts pixel
  // centres, so edges lie half a pixel out).
  const double w = region->width, h = region->height;
  // A region 720 wide runs from -0.5 to 719.5, which is its full width of 720; from 0 to 719 the
  // picture would be stretched by one pixel.
  const cv::Point2f from[4] = {{-0.5f, -0.5f}, {static_cast<float>(w - 0.5), -0.5f},
                               {static_cast<float>(w - 0.5), static_cast<float>(h - 0.5)},
                               {-0.5f, static_cast<float>(h - 0.5)}};
  cv::Point2f to[4];
  for (int i = 0; i < 4; ++i) to[i] = {static_cast<float>(up.P[i].x - 0.5), static_cast<float>(up.P[i].y - 0.5)};
  cv::Mat m = cv::getPerspectiveTransform(from, to);
  for (int i = 0; i < 9; ++i) coefficients[i] = m.at<double>(i / 3, i % 3);
  return WARP_STATUS_OK;
}

// Both pictures must have the same depth. The unnamed warp flag is ignored.
int32_t WarpPerspectiveImage(const BITMAPINFOHEADER* destination, void* destinationPixels,
                             const BITMAPINFOHEADER* source, const void* sourcePixels, const double coefficients[9],
                             const WarpRegion& region, int32_t, int32_t interpolation) {
  if (!IsWarpImage(destination) || !IsWarpImage(source) || !destinationPixels || !sourcePixels ||
      destination->biBitCount != source->biBitCount)
    return WARP_STATUS_NO_IMAGE;
  cv::Mat src = Wrap(source, sourcePixels), dst = Wrap(destination, destinationPixels);
  cv::Rect roi(region.x, region.y, region.width, region.height);
  // The intersection equals the region only if the region lies inside the source; cutting out a
  // larger one would make OpenCV throw.
  if ((roi & cv::Rect(0, 0, src.cols, src.rows)) != roi) {
    TraceLog("%s(%ld) iplWarpPerspective ERROR: iplStatus = %s\n", kSourceFile, static_cast<long>(__LINE__),
             "Bad region");
    return WARP_STATUS_BAD_ARGUMENT;
  }
  cv::Mat m(3, 3, CV_64F);
  for (int i = 0; i < 9; ++i) m.at<double>(i / 3, i % 3) = coefficients[i];
  if (interpolation != WARP_INTERPOLATION_SMOOTH_EDGES) {
    // Destination pixels outside the quad keep their content, and the edges are hard.
    cv::warpPerspective(src(roi), dst, m, dst.size(), cv::INTER_LINEAR, cv::BORDER_TRANSPARENT);
    return WARP_STATUS_OK;
  }
  // Only the box the quad lands in is warped; the picture's coverage is
  // warped beside it and lays the result over the destination, so the
  // edges blend instead of stepping.
  std::vector<cv::Point2f> corners{{-0.5f, -0.5f},
                                   {region.width - 0.5f, -0.5f},
                                   {region.width - 0.5f, region.height - 0.5f},
                                   {-0.5f, region.height - 0.5f}},
      mapped;
  cv::perspectiveTransform(corners, mapped, m);
  cv::Rect box = cv::boundingRect(mapped);
  // One pixel more on the near sides and two on the far sides, so that the soft edge of the
  // interpolation is not cut off.
  box.x -= 1;
  box.y -= 1;
  box.width += 3;
  box.height += 3;
  box &= cv::Rect(0, 0, dst.cols, dst.rows);
  // A quad wholly outside the frame draws nothing and counts as success.
  if (box.empty()) return WARP_STATUS_OK;
  // Moves the box's corner to 0, 0. The shift stands on the left because it must act after the
  // perspective.
  cv::Mat shift = (cv::Mat_<double>(3, 3) << 1, 0, -box.x, 0, 1, -box.y, 0, 0, 1);
  cv::Mat local = shift * m;
  cv::Mat warped, coverage;
  // Beyond its border the picture counts as black, so edge pixels come out darkened by exactly the
  // share that the coverage warp below records.
  cv::warpPerspective(src(roi), warped, local, box.size(), cv::INTER_LINEAR, cv::BORDER_CONSTANT, cv::Scalar::all(0));
  cv::warpPerspective(cv::Mat(roi.size(), CV_8UC1, cv::Scalar(255)), coverage, local, box.size(), cv::INTER_LINEAR,
                      cv::BORDER_CONSTANT, cv::Scalar(0));
  const int channels = dst.channels();
  for (int y = 0; y < box.height; ++y) {
    uint8_t* d = dst.ptr<uint8_t>(box.y + y) + box.x * channels;
    const uint8_t* w = warped.ptr<uint8_t>(y);
    const uint8_t* c = coverage.ptr<uint8_t>(y);
    for (int x = 0; x < box.width; ++x) {
      if (c[x] == 0) continue;
      // A half covered pixel of a picture value 200 has w = 100 and c = 128; over a destination of
      // 50 it becomes 100 + (50 * 127 + 127) / 255 = 125. The two warps round separately, so the
      // sum is capped at 255.
      for (int k = 0; k < channels; ++k) {
        // The warped picture is already weighted by its coverage.
        int v = w[x * channels + k] + (d[x * channels + k] * (255 - c[x]) + 127) / 255;
        d[x * channels + k] = static_cast<uint8_t>(std::min(v, 255));
      }
    }
  }
  return WARP_STATUS_OK;
}

// Without a destination or source the result is E_INVALIDARG, yet outRect is still filled in.
// After an OpenCV exception outRect stays untouched. A failed alpha warp gives E_FAIL with the
// colour already drawn.
HRESULT WarpToPerspectiveQuad(const BITMAPINFOHEADER* D, void* DP, const BITMAPINFOHEADER* DA, void* DAP,
                              const BITMAPINFOHEADER* S, const void* SP, const BITMAPINFOHEADER* SA, const void* SAP,
                              const CDblQuad& quad, const RECT& sourceRect, RECT* outRect) {
  std::lock_guard<std::mutex> hold(WarpLock());
  HRESULT result = E_INVALIDARG;
  if (D && DP && S && SP) {
    try {
      CDblQuad q = quad;
      RECT sr = sourceRect;
      // Static, so that the buffers keep their memory from one picture to the next; this is what
      // the lock protects.
      static MirrorScratch scratch;
      const CDblPoint* P = q.P;
      // Turned left to right but not upside down: the library wants the
      // picture mirrored instead.
      if (P[1].x < P[0].x && P[2].x < P[3].x && P[0].y < P[3].y && P[1].y < P[2].y && IsWarpImage(S)) {
        Mirror(S, SP, &scratch.colourHeader, &scratch.colour);
        S = &scratch.colourHeader;
        SP = scratch.colour.data();
        if (SA && SAP && IsWarpImage(SA)) {
          Mirror(SA, SAP, &scratch.alphaHeader, &scratch.alpha);
          SA = &scratch.alphaHeader;
          SAP = scratch.alpha.data();
        }
        // Mirrored picture and swapped corners cancel out, so the result looks the same. In a
        // source 720 wide a rectangle from 0 to 100 becomes 620 to 720.
        std::swap(q.P[0], q.P[1]);
        std::swap(q.P[3], q.P[2]);
        // The rectangle of the source is mirrored with it.
        sr = {S->biWidth - sourceRect.right, sourceRect.top, S->biWidth - sourceRect.left, sourceRect.bottom};
      }
      double c[9];
      WarpRegion region{};
      if (GetPerspectiveCoefficients(c, &region, D->biHeight, S->biHeight, q, sr) != WARP_STATUS_OK) {
        result = E_FAIL;
      } else if (WarpPerspectiveImage(D, DP, S, SP, c, region, 0, WARP_INTERPOLATION_SMOOTH_EDGES) !=
                 WARP_STATUS_OK) {
        result = E_FAIL;
      } else {
        result = S_OK;
        // The alpha uses the coefficients and region made from the colour pictures' heights, so it
        // must have the same size to line up with the colour.
        if (DA && DAP && SA && SAP &&
            WarpPerspectiveImage(DA, DAP, SA, SAP, c, region, 0, WARP_INTERPOLATION_SMOOTH_EDGES) != WARP_STATUS_OK)
          result = E_FAIL;
      }
    } catch (const cv::Exception&) {
      TraceLog("iplWarpPerspective CRASH\n");
      return E_FAIL;
    }
  }
  if (outRect) *outRect = QuadBoundsToIntRect(quad, kRoundUp);
  return result;
}
