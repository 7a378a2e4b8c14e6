#include "video/geometry/MoveStretchRotate.h"

#include <opencv2/imgproc.hpp>

#include "core/log/Logger.h"
#include "video/geometry/AspectRatio.h"
#include "video/geometry/DblGeometry.h"
#include "video/geometry/PerspectiveWarp.h"
#include "video/geometry/QuadTests.h"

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
                              double angle, RECT* outRect, int32_t) {
  if (!D || !DP || !S || !SP) return;
  if (!flags)
    TraceLog("%s(%ld) MoveStretchRotateBuffers WARNING: HQ stretch/rotate disabled for this call because no "
             "plMoveStretchFlags supplied\n",
             "Video3", static_cast<long>(__LINE__));
  // The high-quality path turns into a scratch picture and places it with
  // the sub-pixel placement of the bitmap library; until that placement is
  // there, both paths draw through the affine warp.
  MoveStretchRotateBuffersAffine(D, DP, DA, DAP, S, SP, SA, SAP, aspect, x, y, w, h, sr, angle);
  if (outRect) *outRect = CalcRotatedDestBounds({D->biWidth, D->biHeight}, aspect, x, y, w, h, angle, nullptr);
}
