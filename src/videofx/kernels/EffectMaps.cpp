/*
 * Turns a distortion into two float maps that hold a source position for each destination pixel,
 * then moves the pixels through them. A build stores the size and strength, lets the class derive
 * its constants in Prepare, samples Map on a coarse grid and fills the gaps linearly. RemapImage
 * reads the finished maps, so a successful build must come first. The jitter maps draw from a
 * running random table, so their result also depends on earlier draws. A separate cache keeps one
 * scratch image for as long as its description stays the same.
 */
#include "videofx/kernels/EffectMaps.h"

#include "video/bitmaps/IplBridge.h"

#include <opencv2/imgproc.hpp>

#include <strings.h>

#include <cmath>
#include <cstring>

// --- Jitter -----------------------------------------------------------------

CJitterTable::CJitterTable(uint32_t seed) : state_(seed) {
  // Scales 0..32767 onto −1..1: a draw of 0 gives −1 and 32767 gives 1.
  const float scale = 2.0f / 32767.0f;
  for (float& value : table_) value = static_cast<float>(Rand()) * scale - 1.0f;
}

int32_t CJitterTable::Rand() {
  // The unsigned state wraps modulo 2^32, and bits 16 to 30 form the result. Seed 1 gives state
  // 1103527590 and a first draw of 16838.
  state_ = state_ * 1103515245u + 12345u;
  return static_cast<int32_t>((state_ / 65536u) % 32768u);
}

float CJitterTable::Next() {
  // The counter advances before the read, so the first run starts at entry 1. The base is at most
  // 256 and the counter at most 255, so the index stays within the 512 entries.
  if (++counter_ > 255) {
    counter_ = 0;
    base_ = static_cast<int32_t>(static_cast<float>(Rand()) * (1.0f / 32767.0f) * 256.0f);
  }
  return table_[base_ + counter_];
}

CJitterTable& ProgramJitterTable() {
  static CJitterTable table(1);
  return table;
}

// --- The map family -----------------------------------------------------------

bool CIplEffectMaps::EnsureMaps(int32_t width, int32_t height, int32_t strength) {
  // The build count forces a first build even if the request equals the initial members. Only size
  // and strength are compared: after a change of reference picture or to get fresh jitter, call
  // BuildMaps.
  if (width == width_ && height == height_ && strength == strength_ && builds_ > 0) return true;
  return BuildMaps(width, height, strength);
}

void CIplEffectMaps::SampleMap(int32_t x, int32_t y, float* sourceX, float* sourceY) {
  float sx = static_cast<float>(x), sy = static_cast<float>(y);
  Map(x, y, &sx, &sy);
  if (clamp_) {
    const float right = static_cast<float>(width_ - 1), bottom = static_cast<float>(height_ - 1);
    // Written as "above 0, else 0" so that a NaN also ends up as 0.
    sx = sx > 0.f ? (sx > right ? right : sx) : 0.f;
    sy = sy > 0.f ? (sy > bottom ? bottom : sy) : 0.f;
  }
  *sourceX = sx;
  *sourceY = sy;
}

bool CIplEffectMaps::BuildMaps(int32_t width, int32_t height, int32_t strength) {
  if (width <= 0 || height <= 0) return false;
  if (width != width_ || height != height_ || mapX_.empty()) {
    mapX_.create(height, width, CV_32FC1);
    mapY_.create(height, width, CV_32FC1);
    width_ = width;
    height_ = height;
  }
  // Size and strength must be stored before Prepare, which reads them. A rejected size returns
  // earlier and leaves the previous maps and strength in place.
  strength_ = strength;
  Prepare();
  ++builds_;
  mapX_.setTo(-1.0f);
  mapY_.setTo(-1.0f);
  // Read after Prepare, because a class may choose its grid there from the strength.
  const int32_t stepX = stepX_ < 1 ? 1 : stepX_, stepY = stepY_ < 1 ? 1 : stepY_;

  // The grid: rows 0, StepY, ... and the last; columns 0, StepX, ... and the last.
  std::vector<int32_t> rows, columns;
  // With height 12 and step 5 the rows are 0, 5, 10 and 11. The last row is added once even if the
  // step lands on it, so no pixel lies outside the grid.
  for (int32_t y = 0;; y += stepY) {
    if (y >= height - 1) {
      rows.push_back(height - 1);
      break;
    }
    rows.push_back(y);
  }
  for (int32_t x = 0; x < width; x += stepX) columns.push_back(x);
  if (columns.back() != width - 1) columns.push_back(width - 1);
  for (int32_t y : rows) {
    float* mx = mapX_.ptr<float>(y);
    float* my = mapY_.ptr<float>(y);
    for (int32_t x : columns) SampleMap(x, y, &mx[x], &my[x]);
  }
  if (stepX == 1 && stepY == 1) return true;

  // Between the grid: each row's values at the grid columns run linearly
  // between the grid rows above and below, and along the row between them.
  std::vector<float> edgeX(columns.size()), edgeY(columns.size());
  for (size_t r = 0; r < rows.size(); ++r) {
    const int32_t top = rows[r];
    const int32_t bottom = r + 1 < rows.size() ? rows[r + 1] : top;
    // A band stops before its bottom grid row, which the next band handles as its own top. The
    // final row forms a band by itself.
    const int32_t last = r + 1 < rows.size() ? bottom - 1 : top;
    for (int32_t y = top; y <= last; ++y) {
      float* mx = mapX_.ptr<float>(y);
      float* my = mapY_.ptr<float>(y);
      // The top row already holds its samples. For a row between, say 7 between 5 and 10, t is
      // 0.4. All grid rows were sampled beforehand, so the bottom values are ready.
      if (y != top) {
        const float t = static_cast<float>(y - top) / static_cast<float>(bottom - top);
        const float* ax = mapX_.ptr<float>(top);
        const float* ay = mapY_.ptr<float>(top);
        const float* bx = mapX_.ptr<float>(bottom);
        const float* by = mapY_.ptr<float>(bottom);
        for (int32_t x : columns) {
          mx[x] = ax[x] + (bx[x] - ax[x]) * t;
          my[x] = ay[x] + (by[x] - ay[x]) * t;
        }
      }
      for (size_t c = 0; c + 1 < columns.size(); ++c) {
        const int32_t left = columns[c], right = columns[c + 1];
        for (int32_t x = left + 1; x < right; ++x) {
          const float t = static_cast<float>(x - left) / static_cast<float>(right - left);
          mx[x] = mx[left] + (mx[right] - mx[left]) * t;
          my[x] = my[left] + (my[right] - my[left]) * t;
        }
      }
    }
  }
  return true;
}

// --- Members ------------------------------------------------------------------

CIplExplodeMaps::CIplExplodeMaps(CJitterTable* jitter) : jitter_(jitter) {
  stepX_ = stepY_ = 1;
}

void CIplExplodeMaps::Map(int32_t x, int32_t y, float* sourceX, float* sourceY) {
  CJitterTable& jitter = jitter_ ? *jitter_ : ProgramJitterTable();
  const float s = static_cast<float>(strength_);
  // Two draws per pixel, x first. Changing their order or number changes the pattern for a given
  // seed.
  const float jx = jitter.Next();
  const float jy = jitter.Next();
  *sourceX = static_cast<float>(x) + jx * s;
  *sourceY = static_cast<float>(y) + jy * s;
}

void CIplBonusMaps::Prepare() {
  cx_ = width_ / 2;
  cy_ = height_ / 2;
  amount_ = 0.5f;
}

void CIplBonusMaps::Map(int32_t x, int32_t y, float* sourceX, float* sourceY) {
  const int32_t dx = x - cx_, dy = y - cy_;
  const float d2 = static_cast<float>(dx * dx + dy * dy);
  // The square of the strength in 32-bit integers (wrapping as they do).
  const int32_t square = static_cast<int32_t>(static_cast<uint32_t>(strength_) * static_cast<uint32_t>(strength_));
  // Also reached by strengths such as 65536, whose square wraps to 0; the return avoids dividing
  // by it.
  if (square == 0) {  // no lens at all
    *sourceX = static_cast<float>(x);
    *sourceY = static_cast<float>(y);
    return;
  }
  // At strength 100 a point 50 right of the centre gets 0.5 − 0.125 = 0.375 and reads 18.75 pixels
  // further out. At distance 100 the factor is 0, and beyond that it turns negative and reads
  // nearer the centre.
  const float factor = amount_ - amount_ * d2 / static_cast<float>(square);
  *sourceX = static_cast<float>(x) + static_cast<float>(dx) * factor;
  *sourceY = static_cast<float>(y) + static_cast<float>(dy) * factor;
}

void CIplWhirlpoolMaps::Prepare() {
  k_ = static_cast<float>(strength_) * 0.00038348388671875f;
  cx_ = width_ / 2;
  cy_ = height_ / 2;
  radius_ = cx_ < cy_ ? cx_ : cy_;
}

void CIplWhirlpoolMaps::Map(int32_t x, int32_t y, float* sourceX, float* sourceY) {
  *sourceX = static_cast<float>(x);
  *sourceY = static_cast<float>(y);
  // A picture one pixel wide or high has radius 0; it keeps the identity written above instead of
  // dividing by zero.
  if (radius_ <= 0) return;
  const float dx = static_cast<float>(x - cx_), dy = static_cast<float>(y - cy_);
  const float r = std::sqrt(dx * dx + dy * dy) / static_cast<float>(radius_);
  if (r >= 1.0f) return;
  // The angle is k at the centre, a quarter of it halfway out and 0 at the rim, so the turned disc
  // joins the still surroundings without a seam.
  const float angle = (r - 1.0f) * (r - 1.0f) * k_;
  const float c = std::cos(angle), s = std::sin(angle);
  *sourceX = static_cast<float>(cx_) + dx * c - dy * s;
  *sourceY = static_cast<float>(cy_) + dy * c + dx * s;
}

void CIplFisheyeMaps::Prepare() {
  cx_ = width_ / 2;
  cy_ = height_ / 2;
  if (strength_ == 0) {
    k_ = 0.f;
  } else {
    // A quarter of the squared diagonal plus 1 exceeds the squared distance of the farthest pixel,
    // which keeps K − d² positive. Strength 10 multiplies it by 1.99; higher strengths bring K
    // closer to it and bend more.
    const int64_t first = (static_cast<int64_t>(height_) * height_ + static_cast<int64_t>(width_) * width_) / 4 + 1;
    const float s = static_cast<float>(strength_);
    k_ = static_cast<float>(first) * (1.0f + 99.0f / (s * s));
  }
  // Map applies the scale, so it must be 1 while the corner is measured. Dividing the half width
  // by the measured span then brings the corner back to 0; a zero span, as at width 1, keeps 1.
  scale_ = 1.0f;
  float cornerX = 0.f, cornerY = 0.f;
  Map(0, 0, &cornerX, &cornerY);
  const float span = static_cast<float>(cx_) - cornerX;
  scale_ = span != 0.f ? static_cast<float>(cx_) / span : 1.0f;
}

void CIplFisheyeMaps::Map(int32_t x, int32_t y, float* sourceX, float* sourceY) {
  const float dx = static_cast<float>(x - cx_), dy = static_cast<float>(y - cy_);
  const float d2 = dx * dx + dy * dy;
  float e = 0.f;
  if (k_ >= 1.0f && k_ > d2) e = -2.0f * std::sqrt(d2 / (k_ - d2));
  const float sx = static_cast<float>(x) - dx * e;
  const float sy = static_cast<float>(y) - dy * e;
  *sourceX = static_cast<float>(cx_) + (sx - static_cast<float>(cx_)) * scale_;
  *sourceY = static_cast<float>(cy_) + (sy - static_cast<float>(cy_)) * scale_;
}

void CIplInvovMaps::Prepare() {
  stride_ = ((static_cast<size_t>(width_) * 3 + 3) / 4) * 4;
  if (strength_ == 0) {
    stepX_ = stepY_ = 1;
    gain_ = 0.6f;
    threshold_ = 25.f;
  } else if (strength_ == 1) {
    stepX_ = stepY_ = 5;
    gain_ = 1.0f;
    threshold_ = 3.f;
  }
}

float CIplInvovMaps::Brightness(int32_t x, int32_t y) const {
  const BYTE* p = reference_ + static_cast<size_t>(y) * stride_ + static_cast<size_t>(x) * 3;
  const float b = static_cast<float>(p[0] + p[1] + p[2]) * 0.33333334f;
  // Dark pixels count as black, which enlarges steps across the threshold: in mode 0, brightness
  // 20 beside 30 is a step of 30, not 10, and moves the position 18 pixels.
  return b < threshold_ ? 0.f : b;
}

void CIplInvovMaps::Map(int32_t x, int32_t y, float* sourceX, float* sourceY) {
  *sourceX = static_cast<float>(x);
  *sourceY = static_cast<float>(y);
  // The first column and row have no left or upper neighbour to compare with, so they stay put.
  if (!reference_ || x == 0 || y == 0) return;
  const float here = Brightness(x, y);
  const float stepX = here - Brightness(x - 1, y);
  const float stepY = here - Brightness(x, y - 1);
  auto clampTo = [](float v, float high) { return v > 0.f ? (v > high ? high : v) : 0.f; };
  if (std::fabs(stepX) > threshold_)
    *sourceX = clampTo(static_cast<float>(x) + stepX * gain_, static_cast<float>(width_ - 1));
  if (std::fabs(stepY) > threshold_)
    *sourceY = clampTo(static_cast<float>(y) + stepY * gain_, static_cast<float>(height_ - 1));
}

CIplPlaneProjection::CIplPlaneProjection() {
  strength_ = 160;
  stepX_ = 10;
  stepY_ = 2;
  // Clamping would turn the (−1, −1) mark into (0, 0), and RemapImage would then copy the corner
  // pixel there.
  clamp_ = false;
}

void CIplPlaneProjection::Prepare() {
  w_ = static_cast<float>(width_);
  // Height 240 at strength 160 gives a depth of about 160, so rows from about 156 on are marked as
  // outside.
  depth_ = static_cast<float>(height_) * static_cast<float>(strength_) * 0.004166667f;
  offset_ = static_cast<float>(width_) * (f_ - 1.0f) * 0.5f;
}

void CIplPlaneProjection::Map(int32_t x, int32_t y, float* sourceX, float* sourceY) {
  const float fy = static_cast<float>(y);
  // Past this test the divisor depth − y is above 4. With depth 160 and width 320, row 80 reads
  // source row 150 and squeezes the full width into columns 80 to 240.
  if (fy >= depth_ - 4.0f) {
    *sourceX = -1.0f;
    *sourceY = -1.0f;
    return;
  }
  *sourceX = (depth_ * (static_cast<float>(x) * f_ - offset_) * 2.0f - fy * w_) / ((depth_ - fy) * 2.0f);
  *sourceY = fy * g_ / (depth_ - fy);
}

// --- Applying maps ------------------------------------------------------------

bool RemapImage(const IplImage* source, IplImage* destination, const CIplEffectMaps& maps) {
  if (!source || !destination || source->nChannels != 3 || destination->nChannels != 3 || maps.MapX().empty())
    return false;
  if (source->width != maps.Width() || source->height != maps.Height() || destination->width != maps.Width() ||
      destination->height != maps.Height() || source->roi || destination->roi)
    return false;
  const cv::Mat from = IplImageMat(source);
  cv::Mat to = IplImageMat(destination);
  if (from.data == to.data) return false;
  // The edge pixels interpolate with themselves (a transparent border would
  // leave the last row and column out); a position outside the picture, such
  // as (−1, −1), gives no source pixel and keeps the destination's.
  cv::Mat moved;
  // The result goes to a separate image because replicated borders give every pixel a value; the
  // loop below then copies only those whose position is inside.
  cv::remap(from, moved, maps.MapX(), maps.MapY(), cv::INTER_LINEAR, cv::BORDER_REPLICATE);
  const float right = static_cast<float>(maps.Width() - 1), bottom = static_cast<float>(maps.Height() - 1);
  for (int32_t y = 0; y < maps.Height(); ++y) {
    const float* mx = maps.MapX().ptr<float>(y);
    const float* my = maps.MapY().ptr<float>(y);
    const BYTE* in = moved.ptr<BYTE>(y);
    BYTE* out = to.ptr<BYTE>(y);
    for (int32_t x = 0; x < maps.Width(); ++x)
      if (mx[x] >= 0.f && mx[x] <= right && my[x] >= 0.f && my[x] <= bottom) std::memcpy(out + 3 * x, in + 3 * x, 3);
  }
  return true;
}

// --- Scratch image ------------------------------------------------------------

namespace {

bool SameDescription(const IplImageDescription& a, const IplImageDescription& b) {
  return a.channels == b.channels && a.alphaChannel == b.alphaChannel && a.depth == b.depth &&
         strncasecmp(a.colorModel, b.colorModel, sizeof a.colorModel) == 0 &&
         strncasecmp(a.channelSeq, b.channelSeq, sizeof a.channelSeq) == 0 && a.dataOrder == b.dataOrder &&
         a.origin == b.origin && a.align == b.align && a.width == b.width && a.height == b.height;
}

}  // namespace

IplImage* CIplImageHeaderCache::EnsureImage(const IplImageDescription& description) {
  // A hit returns the image with whatever pixels it last held; only a new one starts zeroed. The
  // cache owns it, and the pointer is valid until a differing request or Free.
  if (image_ && SameDescription(description, description_)) return image_.get();
  Free();
  if (description.width <= 0 || description.height <= 0 || description.depth != 8 || description.channels <= 0 ||
      description.channels > 4)
    return nullptr;
  const int32_t align = description.align > 0 ? description.align : 4;
  const size_t row = static_cast<size_t>(description.width) * static_cast<size_t>(description.channels);
  // Rounds the row up to the alignment: 5 pixels of 3 channels take 15 bytes, stored as 16.
  const size_t step = (row + static_cast<size_t>(align) - 1) / static_cast<size_t>(align) * static_cast<size_t>(align);
  if (step * static_cast<size_t>(description.height) > 0x7FFFFFFF) return nullptr;
  pixels_.assign(step * static_cast<size_t>(description.height), 0);
  image_ = std::make_unique<IplImage>();
  image_->nChannels = description.channels;
  image_->alphaChannel = description.alphaChannel;
  image_->width = description.width;
  image_->height = description.height;
  image_->widthStep = static_cast<int>(step);
  // The image points into the vector, so the vector must not be resized while the image is in use.
  image_->imageData = image_->imageDataOrigin = pixels_.data();
  description_ = description;
  ++creates_;
  return image_.get();
}

void CIplImageHeaderCache::Free() {
  // The old description stays behind, but without an image it can't produce a hit.
  image_.reset();
  pixels_.clear();
  pixels_.shrink_to_fit();
}

CIplImageHeaderCache::~CIplImageHeaderCache() { Free(); }

ProgramEffectMaps& GetProgramEffectMaps() {
  // The ghostWater instance serves both of its modes, so alternating strengths 0 and 1 through
  // EnsureMaps rebuilds on each switch.
  static ProgramEffectMaps maps;
  return maps;
}
