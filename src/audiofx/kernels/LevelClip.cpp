/*
 * Turns a block's peak into a limited dB level, and cuts line segments to a rectangle in whole
 * pixels. The clipper first settles segments with an end inside, then rejects those wholly to one
 * side, and only then looks for crossings with the edges. The order matters: the later steps rely
 * on the earlier ones having removed level and upright segments, so that no slope is zero.
 */
#include "audiofx/kernels/LevelClip.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "audiofx/kernels/FftAccess.h"

namespace {

float LevelDb(float peak, float gain, float cap) {
  const float db = 20.0f * std::log10(peak * gain / 32767.0f);
  // Written as a negated comparison so that a NaN level also ends at -140.
  if (!(db >= -140.0f)) return -140.0f;  // also silence (-inf)
  return std::min(db, cap);
}

}  // namespace

float MeasurePeakLevelDb(const float* samples, int32_t n, uint32_t flags, float gain, int32_t channels,
                         const float* const* channelBuffers, LevelMeterValues* values) {
  const float cap = (flags & 1u) ? 0.0f : 2.0f;
  float peak;
  if (channels > 0 && channelBuffers) {
    peak = PeakAbsolute(channelBuffers[0], n);
    if (values) values->channelDb = LevelDb(peak, gain, cap);
  } else if (samples) {
    peak = PeakAbsolute(samples, n);
  } else {
    return -100.0f;
  }
  const float overall = LevelDb(peak, gain, cap);
  if (values) values->overallDb = overall;
  return overall;
}

namespace {

struct Rect {
  int32_t left, top, right, bottom;
  bool Inside(int32_t x, int32_t y) const { return left <= x && x <= right && top <= y && y <= bottom; }
};

int32_t Trunc(double v) { return static_cast<int32_t>(std::trunc(v)); }

// Moves the outside end point (x, y) of a segment onto the rectangle along
// the line through (ax, ay) with slope s, to the x bound `xBound`.
void PullInside(const Rect& r, double s, double ax, double ay, int32_t xBound, ClipPoint* p) {
  // The cut is tried at the x bound first, and at the top or bottom edge if y falls outside there.
  // For a rectangle 0..100 by 0..50 and a segment from (50, 25) to (150, 125), x 100 gives y 75,
  // so the end moves to (75, 50).
  const int32_t x = xBound;
  int32_t y = Trunc(ay + s * (x - ax));
  int32_t xNew = x;
  if (y < r.top || y > r.bottom) {
    const int32_t edge = y < r.top ? r.top : r.bottom;
    y = edge;
    if (s != 0.0) xNew = Trunc(ax + (edge - ay) / s);
  }
  p->x = xNew;
  p->y = y;
}

}  // namespace

int32_t ClipLineToRect(ClipLineRecord record) {
  // The bounds may come in either order; sorting them lets the tests below assume left <= right
  // and top <= bottom.
  Rect r{std::min(record.left, record.right), std::min(record.top, record.bottom),
         std::max(record.left, record.right), std::max(record.top, record.bottom)};
  const int32_t x0 = Trunc(record.x0), y0 = Trunc(record.y0);
  const int32_t x1 = Trunc(record.x1), y1 = Trunc(record.y1);
  ClipPoint from{x0, y0}, to{x1, y1};
  // Every return goes through here. For an invisible segment the points written are the truncated
  // ends, not cut.
  auto finish = [&](int32_t visible) {
    if (record.from) *record.from = from;
    if (record.to) *record.to = to;
    return visible;
  };
  const bool in0 = r.Inside(x0, y0), in1 = r.Inside(x1, y1);
  if (in0 && in1) return finish(1);
  if (!(r.left < r.right && r.top < r.bottom) || x0 > x1) return finish(0);
  const double s = x1 != x0 ? static_cast<double>(y1 - y0) / (x1 - x0) : 0.0;
  if (in0) {
    if (x0 == x1)
      to = {x1, y1 < r.top ? r.top : r.bottom};
    else
      PullInside(r, s, x1, y1, std::min(x1, r.right), &to);
    return finish(1);
  }
  if (in1) {
    if (x0 == x1)
      from = {x0, y0 < r.top ? r.top : r.bottom};
    else
      PullInside(r, s, x1, y1, std::max(x0, r.left), &from);
    return finish(1);
  }
  if ((y0 < r.top && y1 < r.top) || (y0 > r.bottom && y1 > r.bottom) || (x0 < r.left && x1 < r.left) ||
      (x0 > r.right && x1 > r.right))
    return finish(0);
  // A level or upright segment with both ends outside that still crosses
  // the rectangle is cut at the two edges it passes.
  if (y0 == y1) {
    from = {std::max(x0, r.left), y0};
    to = {std::min(x1, r.right), y1};
    return finish(1);
  }
  if (x0 == x1) {
    from = {x0, std::clamp(y0, r.top, r.bottom)};
    to = {x1, std::clamp(y1, r.top, r.bottom)};
    return finish(1);
  }
  std::vector<ClipPoint> crossings;
  // Both ends lie outside, so each edge is tested. For a rectangle 0..100 by 0..50 and a segment
  // from (-20, 10) to (120, 80), the slope is 0.5; the bottom edge is met at (60, 50) and the left
  // at (0, 20), which becomes the start.
  for (int32_t edge : {r.top, r.bottom}) {
    const double x = x1 + (edge - y1) / s;
    if (r.left <= x && x <= r.right) crossings.push_back({Trunc(x), edge});
  }
  for (int32_t edge : {r.left, r.right}) {
    const double y = y1 + s * (edge - x1);
    if (r.top <= y && y <= r.bottom) crossings.push_back({edge, Trunc(y)});
  }
  if (crossings.size() != 2) return finish(0);
  // The smaller x first; on equal x the later crossing first.
  if (crossings[0].x < crossings[1].x) {
    from = crossings[0];
    to = crossings[1];
  } else {
    from = crossings[1];
    to = crossings[0];
  }
  return finish(1);
}
