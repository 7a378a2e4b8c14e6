#include "videofx/scenerecognition/ImageInfo.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include "platform/win/WinTypes.h"

namespace {

constexpr DWORD kPacked422Codes[] = {MAKEFOURCC('Y', 'U', 'Y', '2'), MAKEFOURCC('V', '4', '2', '2'),
                                     MAKEFOURCC('Y', 'U', 'N', 'V'), MAKEFOURCC('Y', 'U', 'Y', 'V')};

// The 4:2:2 luma limit per pixel from the dark level (the RGB tests use the
// level itself); the black test allows one more than the border test.
int32_t LumaLimit(float darkLevel, int32_t extra) {
  return ((static_cast<int32_t>(darkLevel) * 220 + 128) >> 8) + extra;
}

// Variance of the samples so far; 0 while it cannot be positive.
double Variance(double count, double sum, double sumSquares) {
  if (count < 2) return 0;
  double numerator = count * sumSquares - sum * sum;
  return numerator > 0 ? numerator / (count * (count - 1)) : 0;
}

}  // namespace

ImageInfoFrame DescribeImageInfoFrame(BITMAPINFOHEADER* frame) {
  ImageInfoFrame out;
  if (!frame) return out;
  if (frame->biSize == 0) frame->biSize = sizeof(BITMAPINFOHEADER);
  size_t offset = frame->biSize;
  offset += frame->biCompression == BI_BITFIELDS ? 12 : static_cast<size_t>(frame->biClrUsed) * 4;
  out.pixels = reinterpret_cast<const uint8_t*>(frame) + offset;
  out.width = frame->biWidth;
  out.height = frame->biHeight;
  if (frame->biCompression == BI_RGB && frame->biBitCount == 24) {
    out.format = ImageInfoFormat::Rgb24;
    out.stride = ((std::max<int32_t>(out.width, 0) * 24 + 31) / 8) & ~3;
  } else if (std::find(std::begin(kPacked422Codes), std::end(kPacked422Codes), frame->biCompression) !=
             std::end(kPacked422Codes)) {
    out.format = ImageInfoFormat::Packed422;
    out.stride = (2 * out.width + 3) & ~3;
  }
  return out;
}

CImageInfo::CImageInfo() {
  Reset();
  std::fill(std::begin(diffRed), std::end(diffRed), 10);
  std::fill(std::begin(diffGreen), std::end(diffGreen), 10);
  std::fill(std::begin(diffBlue), std::end(diffBlue), 10);
  std::fill(std::begin(meanDiff), std::end(meanDiff), 10);
  geometryPending = 1;
  std::fill(std::begin(blockRects), std::end(blockRects), ImageRect{});
  std::fill(std::begin(borderRects), std::end(borderRects), ImageRect{});
  darkLevel = 5.0f;
}

void CImageInfo::Reset() {
  std::memset(histogramRed, 0, sizeof(histogramRed));
  std::memset(histogramGreen, 0, sizeof(histogramGreen));
  std::memset(histogramBlue, 0, sizeof(histogramBlue));
  pixelCount = 0;
  resultFlags = 0;
  changedRed = changedGreen = changedBlue = 0;
  geometryPending = 0;
}

void CImageInfo::Assign(const CImageInfo& other) {
  pixelCount = other.pixelCount;
  std::memcpy(histogramRed, other.histogramRed, sizeof(histogramRed));
  std::memcpy(histogramGreen, other.histogramGreen, sizeof(histogramGreen));
  std::memcpy(histogramBlue, other.histogramBlue, sizeof(histogramBlue));
  std::copy(std::begin(other.blockRects), std::end(other.blockRects), blockRects);
  std::copy(std::begin(other.borderRects), std::end(other.borderRects), borderRects);
  darkLevel = other.darkLevel;
  geometryPending = 0;
}

void CImageInfo::Analyse(BITMAPINFOHEADER* frame, const CImageInfo* previous, uint32_t request) {
  if (!frame) return;
  ImageInfoFrame f = DescribeImageInfoFrame(frame);
  if ((request & IMAGEINFO_CUT) && f.format == ImageInfoFormat::Rgb24 && previous) {
    BuildHistograms(f);
    CompareWithPrevious(*previous);
    DecideCut();
  }
  if (f.format == ImageInfoFormat::Other) return;
  if (request & IMAGEINFO_BLACK) {
    if (geometryPending) SetupBlockRects(f.width, f.height);
    if (TestBlackFrame(f)) resultFlags |= IMAGEINFO_BLACK;
  }
  if (request & IMAGEINFO_BORDERS) {
    if (geometryPending) SetupBorderRects(f.width, f.height);
    if ((resultFlags & IMAGEINFO_BLACK) || TestBorders(f)) resultFlags |= IMAGEINFO_BORDERS;
  }
}

void BuildImageHistograms(const ImageInfoFrame& frame, ImageHistograms* out) {
  *out = ImageHistograms{};
  const int32_t w = frame.width, h = frame.height;
  if (w <= 0 || h <= 0) return;
  out->pixelCount = w * h;
  if (w <= 180 && h <= 144) {
    for (int32_t y = 0; y < h; ++y) {
      const uint8_t* p = frame.pixels + static_cast<size_t>(y) * frame.stride;
      for (int32_t x = 0; x < w; ++x, p += 3) {
        ++out->blue[p[0]];
        ++out->green[p[1]];
        ++out->red[p[2]];
      }
    }
    return;
  }
  // A quarter of the pixels, each counting four times. Four sets of
  // counters take the samples in turn, so that a run of equal values (a
  // plain area) does not wait on one counter for every sample; they are
  // added up at the end.
  const int32_t rows = h / 2, columns = w / 2;
  const size_t step = 2 * static_cast<size_t>(frame.stride);
  uint32_t counts[4][3][256] = {};
  for (int32_t r = 0; r < rows; ++r) {
    const uint8_t* p = frame.pixels + r * step;
    int32_t c = 0;
    for (; c + 4 <= columns; c += 4, p += 24) {
      for (int k = 0; k < 4; ++k) {
        ++counts[k][0][p[6 * k]];
        ++counts[k][1][p[6 * k + 1]];
        ++counts[k][2][p[6 * k + 2]];
      }
    }
    for (; c < columns; ++c, p += 6) {
      ++counts[0][0][p[0]];
      ++counts[0][1][p[1]];
      ++counts[0][2][p[2]];
    }
  }
  for (int v = 0; v < 256; ++v) {
    out->blue[v] = 4 * static_cast<int32_t>(counts[0][0][v] + counts[1][0][v] + counts[2][0][v] + counts[3][0][v]);
    out->green[v] = 4 * static_cast<int32_t>(counts[0][1][v] + counts[1][1][v] + counts[2][1][v] + counts[3][1][v]);
    out->red[v] = 4 * static_cast<int32_t>(counts[0][2][v] + counts[1][2][v] + counts[2][2][v] + counts[3][2][v]);
  }
}

void CImageInfo::BuildHistograms(const ImageInfoFrame& frame) {
  if (frame.width <= 0 || frame.height <= 0) return;
  ImageHistograms built;
  BuildImageHistograms(frame, &built);
  pixelCount = built.pixelCount;
  for (int v = 0; v < 256; ++v) {
    histogramRed[v] += built.red[v];
    histogramGreen[v] += built.green[v];
    histogramBlue[v] += built.blue[v];
  }
}

void CImageInfo::AnalyseCut(const ImageHistograms& histograms, const CImageInfo& previous) {
  if (histograms.pixelCount > 0) {
    pixelCount = histograms.pixelCount;
    for (int v = 0; v < 256; ++v) {
      histogramRed[v] += histograms.red[v];
      histogramGreen[v] += histograms.green[v];
      histogramBlue[v] += histograms.blue[v];
    }
  }
  CompareWithPrevious(previous);
  DecideCut();
}

void CImageInfo::CompareWithPrevious(const CImageInfo& previous) {
  if (pixelCount == 0) return;
  for (int32_t k = kImageInfoHistory - 1; k > 0; --k) {
    diffRed[k] = diffRed[k - 1];
    diffGreen[k] = diffGreen[k - 1];
    diffBlue[k] = diffBlue[k - 1];
  }
  int64_t red = 0, green = 0, blue = 0;
  // The top bin stays out: white is where overexposed pictures of any scene meet.
  for (int32_t bin = 0; bin < 255; ++bin) {
    red += std::abs(previous.histogramRed[bin] - histogramRed[bin]);
    green += std::abs(previous.histogramGreen[bin] - histogramGreen[bin]);
    blue += std::abs(previous.histogramBlue[bin] - histogramBlue[bin]);
  }
  diffRed[0] = static_cast<int32_t>(red * 50 / pixelCount);
  diffGreen[0] = static_cast<int32_t>(green * 50 / pixelCount);
  diffBlue[0] = static_cast<int32_t>(blue * 50 / pixelCount);
  meanDiff[0] = (diffRed[0] + diffGreen[0] + diffBlue[0]) / 3;
  int32_t sum = 0;
  for (int32_t k = 1; k < kImageInfoHistory; ++k) {
    sum += diffRed[k] + diffGreen[k] + diffBlue[k];
    meanDiff[k] = sum / (3 * k);
  }
}

void CImageInfo::DecideCut() {
  if (geometryPending) return;
  const int32_t threshold = std::max(2 * meanDiff[6], kImageInfoMinCutThreshold);
  if (diffRed[0] > threshold) changedRed = 1;
  if (diffGreen[0] > threshold) changedGreen = 1;
  if (diffBlue[0] > threshold) changedBlue = 1;
  if ((changedRed ? 1 : 0) + (changedGreen ? 1 : 0) + (changedBlue ? 1 : 0) >= 2) resultFlags |= IMAGEINFO_CUT;
}

void CImageInfo::SetupBlockRects(int32_t w, int32_t h) {
  const int32_t qw = w >> 2, qh = h >> 2;
  std::fill(std::begin(blockRects), std::end(blockRects), ImageRect{});
  blockRects[0] = {8, 8, qw + 8, qh + 8};
  blockRects[2] = {w - qw - 8, 8, w - 8, qh + 8};
  blockRects[4] = {qw + 8, 8, 3 * qw - 8, 4 * qh - 8};
  blockRects[6] = {8, h - qh - 8, qw + 8, h - 8};
  blockRects[8] = {w - qw - 8, h - qh - 8, w - 8, h - 8};
}

void CImageInfo::SetupBorderRects(int32_t w, int32_t h) {
  const int32_t s = w / 6, a = s / 2, q = a / 2;
  const int32_t top = static_cast<int32_t>(h * 0.017);
  const int32_t depth = static_cast<int32_t>(h * 0.05);
  const int32_t bottom = static_cast<int32_t>(h - h * 0.017);
  for (int32_t k = 1; k <= 6; ++k) {
    borderRects[k - 1] = {k * s - q - a, top, k * s - q, top + depth};
    borderRects[k + 5] = {k * s - q - a, bottom - depth, k * s - q, bottom};
  }
}

bool CImageInfo::TestBlackFrame(const ImageInfoFrame& frame) const {
  for (int32_t slot : {0, 2, 4, 6, 8}) {
    if (!IsRegionDarkAndUniform(blockRects[slot], frame)) return false;
  }
  return true;
}

bool CImageInfo::TestBorders(const ImageInfoFrame& frame) const {
  // A group is dark when five of its six strips are; one bright strip (a
  // station logo, a subtitle) is allowed.
  auto groupDark = [&](int32_t first) {
    int32_t dark = 0, bright = 0;
    for (int32_t i = first; i < first + 6; ++i) {
      if (IsRegionDark(borderRects[i], frame)) {
        if (++dark == 5) return true;
      } else if (++bright == 2) {
        return false;
      }
    }
    return dark >= 5;
  };
  return groupDark(0) && groupDark(6);
}

bool CImageInfo::IsRegionDarkAndUniform(const ImageRect& rect, const ImageInfoFrame& frame) const {
  const int32_t w = frame.width, h = frame.height;
  const double expected = static_cast<double>((rect.x1 - rect.x0) * (rect.y1 - rect.y0) / 4);
  double count = 0, sum = 0, sumSquares = 0;
  auto add = [&](double sample) {
    count += 1;
    sum += sample;
    sumSquares += sample * sample;
  };
  if (frame.format == ImageInfoFormat::Rgb24) {
    const int32_t firstRow = h - rect.y1, lastRow = h - rect.y0;
    if (firstRow > lastRow) return true;
    const double limit = darkLevel * expected;
    for (int32_t row = firstRow; row <= lastRow; row += 2) {
      if (row < 0 || row >= h) continue;  // a region beyond a small frame's edge has nothing to sample
      const uint8_t* line = frame.pixels + static_cast<size_t>(row) * frame.stride;
      for (int32_t x = rect.x0; x <= rect.x1 && x < w; x += 2) {
        if (x < 0) continue;
        const uint8_t* p = line + 3 * static_cast<size_t>(x);
        add(0.114 * p[0] + 0.587 * p[1] + 0.299 * p[2]);
        if (sum > limit) return false;
      }
    }
  } else if (frame.format == ImageInfoFormat::Packed422) {
    if (rect.y0 > rect.y1) return true;
    const double limit = LumaLimit(darkLevel, 17) * expected;
    for (int32_t y = rect.y0; y <= rect.y1; y += 2) {
      if (y < 0 || y >= h) continue;
      const uint8_t* line = frame.pixels + static_cast<size_t>(y) * frame.stride;
      for (int32_t x = rect.x0; x <= rect.x1 && x < w; x += 2) {
        if (x < 0) continue;
        add(line[2 * static_cast<size_t>(x)]);
        if (sum > limit) return false;
      }
    }
  } else {
    return false;
  }
  return Variance(count, sum, sumSquares) <= kImageInfoMaxBlackVariance;
}

bool CImageInfo::IsRegionDark(const ImageRect& rect, const ImageInfoFrame& frame) const {
  const int32_t w = frame.width, h = frame.height;
  const int32_t x0 = std::max(rect.x0, 0), x1 = std::min(rect.x1, w);
  const double area = static_cast<double>(rect.x1 - rect.x0) * (rect.y1 - rect.y0);
  double sum = 0;
  if (frame.format == ImageInfoFormat::Rgb24) {
    const double limit = area * 3 * darkLevel;
    for (int32_t row = std::max(h - rect.y1, 0); row < h - rect.y0 && row < h; ++row) {
      const uint8_t* p = frame.pixels + static_cast<size_t>(row) * frame.stride + 3 * static_cast<size_t>(x0);
      for (int32_t x = x0; x < x1; ++x, p += 3) {
        sum += p[0] + p[1] + p[2];
        if (sum > limit) return false;
      }
    }
    return true;
  }
  if (frame.format == ImageInfoFormat::Packed422) {
    const double limit = LumaLimit(darkLevel, 16) * area;
    for (int32_t y = std::max(rect.y0, 0); y < rect.y1 && y < h; ++y) {
      const uint8_t* p = frame.pixels + static_cast<size_t>(y) * frame.stride + 2 * static_cast<size_t>(x0);
      for (int32_t x = x0; x < x1; ++x, p += 2) {
        sum += *p;
        if (sum > limit) return false;
      }
    }
    return true;
  }
  return false;
}
