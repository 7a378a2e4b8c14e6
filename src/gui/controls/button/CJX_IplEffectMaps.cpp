/*
 * Builds the tables that tell, for each target pixel, where in the source to fetch, and applies
 * them to 24-bit pictures. Update asks the derived class through Prepare and Map for exact
 * positions on a coarse grid, then interpolates the pixels between. GuiRemapLinear reads the
 * finished maps, so Update has to run first with the same width and height.
 */
#include "gui/controls/button/CJX_IplEffectMaps.h"

#include <algorithm>
#include <cmath>

#include "gui/controls/button/CGuiFadeMix.h"

void CJX_IplEffectMaps::Update(int width, int height, int kind) {
  if (width <= 0 || height <= 0) return;
  // New grid steps or a new clamp flag alone do not cause a rebuild; they take effect with the
  // next one.
  if (!NeedsRebuild() && width == m_width && height == m_height && kind == m_kind) return;
  if (width != m_width || height != m_height) {
    m_width = width;
    m_height = height;
    m_mapX.assign(static_cast<size_t>(width) * height, 0.0f);
    m_mapY.assign(static_cast<size_t>(width) * height, 0.0f);
  }
  m_kind = kind;
  ++m_builds;
  // Size and kind are stored by now, as Prepare computes from them.
  Prepare();
  std::fill(m_mapX.begin(), m_mapX.end(), -1.0f);
  std::fill(m_mapY.begin(), m_mapY.end(), -1.0f);
  // The grid: rows every step, the last row instead of one that reaches it;
  // columns every step and the last column when the steps miss it.
  for (int y = 0;; y += m_stepY) {
    // A height of 25 with step 10 gives rows 0, 10, 20 and 24; a height of 21 gives 0, 10 and 20.
    const bool last = y >= height - 1;
    if (last) y = height - 1;
    for (int x = 0; x < width; x += m_stepX) MapClamped(x, y, &m_mapX[Index(x, y)], &m_mapY[Index(x, y)]);
    if ((width - 1) % m_stepX != 0) {
      MapClamped(width - 1, y, &m_mapX[Index(width - 1, y)], &m_mapY[Index(width - 1, y)]);
    }
    if (last) break;
  }
  if (m_stepX == 1 && m_stepY == 1) return;
  // Between the grid points: bilinear, block by block, every pixel written.
  std::vector<float>* maps[2] = {&m_mapX, &m_mapY};
  for (int r = 0; r < height; r += m_stepY) {
    const int k = std::min(m_stepY, height - r);
    // k is the number of rows in the block, v the distance to the grid row below. For height 25
    // the block at 20 has k 5 and v 4. For height 21 v is 0, but then k is 1 and the division by v
    // is not reached.
    const int v = m_stepY < height - r ? m_stepY : (height - 1) % m_stepY;
    for (int i = 0; i < k; ++i) {
      for (int c = 0; c < width; c += m_stepX) {
        const int m = std::min(m_stepX, width - c);
        const int u = m_stepX < width - c ? m_stepX : (width - 1) % m_stepX;
        for (std::vector<float>* map : maps) {
          const float ul = (*map)[Index(c, r)], ur = (*map)[Index(c + u, r)];
          float left = ul, right = ur;
          if (i > 0) {
            const float ll = (*map)[Index(c, r + v)], lr = (*map)[Index(c + u, r + v)];
            left = ul + static_cast<float>(i) * (ll - ul) / static_cast<float>(v);
            right = ur + static_cast<float>(i) * (lr - ur) / static_cast<float>(v);
          }
          float* row = &(*map)[Index(c, r + i)];
          for (int j = 0; j < m; ++j) row[j] = left + (right - left) * static_cast<float>(j) / static_cast<float>(m);
        }
      }
    }
  }
}

void CJX_IplEffectMaps::MapClamped(int x, int y, float* fx, float* fy) {
  Map(x, y, fx, fy);
  if (!m_clamp) return;
  // The argument order matters: std::min returns its first argument when that is NaN, so NaN
  // reaches the comparison below.
  const float limitX = std::min(*fx, static_cast<float>(m_width - 1));
  const float limitY = std::min(*fy, static_cast<float>(m_height - 1));
  *fx = limitX > 0.0f ? limitX : 0.0f;  // NaN becomes 0 as well
  *fy = limitY > 0.0f ? limitY : 0.0f;
}

void CJX_IplFisheyeMaps::Prepare() {
  m_scale = 1.0f;
  m_centreX = static_cast<float>(m_width * 0.5);
  m_centreY = static_cast<float>(m_height * 0.5);
  if (m_kind != 0) {
    const double k = m_kind;
    const double diagonal = static_cast<double>(m_width) * m_width + static_cast<double>(m_height) * m_height;
    // The term exceeds the squared distance of the corner from the centre: for 100 x 100 and kind
    // 10 it is 5001 * 1.99, about 9952, against 5000.
    m_radiusTerm = static_cast<float>((diagonal * 0.25 + 1.0) * (99.0 / (k * k) + 1.0));
  } else {
    m_radiusTerm = 0.0f;
  }
  // Map is run with scale 1 to see where the corner lands, and the scale then brings that corner's
  // x back to 0. With kind 0 the corner stays at 0 and the scale is 1.
  float fx0 = 0.0f, fy0 = 0.0f;
  Map(0, 0, &fx0, &fy0);
  const float span = m_centreX - fx0;
  m_scale = span != 0.0f ? m_centreX / span : 1.0f;
}

void CJX_IplFisheyeMaps::Map(int x, int y, float* fx, float* fy) {
  const double dx = x - static_cast<double>(m_centreX), dy = y - static_cast<double>(m_centreY);
  const double d2 = dx * dx + dy * dy;
  const double big = m_radiusTerm;
  // Inside the picture d² stays below the radius term; outside it the
  // square root would not exist, and the position stays put.
  const double e = big >= 1.0 && big > d2 ? -2.0 * std::sqrt(d2 / (big - d2)) : 0.0;
  const double sx = x - dx * e, sy = y - dy * e;
  *fx = static_cast<float>(m_centreX + (sx - m_centreX) * m_scale);
  *fy = static_cast<float>(m_centreY + (sy - m_centreY) * m_scale);
}

void GuiRemapLinear(const uint8_t* source, uint8_t* target, int width, int height, const CJX_IplEffectMaps& maps) {
  // The sizes must agree because AtX and AtY index with the maps' own width. Source and target
  // must be separate buffers, since later pixels still read the source.
  if (!source || !target || width <= 0 || height <= 0 || maps.GetWidth() != width || maps.GetHeight() != height)
    return;
  const size_t row = static_cast<size_t>(GuiRowSize24(width));
  for (int y = 0; y < height; ++y) {
    uint8_t* out = target + row * y;
    for (int x = 0; x < width; ++x) {
      const float fx = maps.AtX(x, y), fy = maps.AtY(x, y);
      // Written as a negated test so that NaN is skipped too.
      if (!(fx >= 0.0f && fx <= static_cast<float>(width - 1) && fy >= 0.0f && fy <= static_cast<float>(height - 1)))
        continue;
      const int x0 = static_cast<int>(fx), y0 = static_cast<int>(fy);
      // In the last column or row the neighbour is the pixel itself.
      const int x1 = std::min(x0 + 1, width - 1), y1 = std::min(y0 + 1, height - 1);
      const float ax = fx - static_cast<float>(x0), ay = fy - static_cast<float>(y0);
      const uint8_t* p00 = source + row * y0 + 3 * x0;
      const uint8_t* p10 = source + row * y0 + 3 * x1;
      const uint8_t* p01 = source + row * y1 + 3 * x0;
      const uint8_t* p11 = source + row * y1 + 3 * x1;
      for (int c = 0; c < 3; ++c) {
        // For fx 2.25 the columns 2 and 3 are mixed with ax 0.25: 100 and 200 give 125.
        const float top = p00[c] + (p10[c] - p00[c]) * ax;
        const float bottom = p01[c] + (p11[c] - p01[c]) * ax;
        out[3 * x + c] = static_cast<uint8_t>(std::clamp(static_cast<int>(top + (bottom - top) * ay + 0.5f), 0, 255));
      }
    }
  }
}
