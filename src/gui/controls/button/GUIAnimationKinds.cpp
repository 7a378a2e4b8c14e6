/*
 * Implements the button animations and the factory that picks one by number. PrepareEffect derives
 * what an animation needs from m_base, and ApplyLevel then uses the pulse level to update the
 * shown picture. The colour, fisheye and contour kinds fill m_effect once and leave the level to
 * CGUIAnimation, while sparkle and star restore m_display from m_base and draw on top at each
 * level. SetParameters has to come before PrepareEffect for the hue, lightness and saturation
 * kinds, because the shifts are read there.
 */
#include "gui/controls/button/GUIAnimationKinds.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "gui/controls/dib/CJX_DIB.h"

namespace guianimationkinds_impl {

// RGB <-> HLS on bytes: hue as an angle modulo 180 (two degrees a step),
// lightness and saturation 0..255. Pixels are stored blue, green, red.
void RgbToHls(const uint8_t* bgr, uint8_t* hls) {
  const int b = bgr[0], g = bgr[1], r = bgr[2];
  const int mx = std::max({r, g, b}), mn = std::min({r, g, b});
  const int l = (mx + mn + 1) / 2;
  int h = 0, s = 0;
  // Greys keep hue and saturation 0; this test also keeps the divisions below away from zero.
  if (mx != mn) {
    const int d = mx - mn;
    // Half the divisor is added to round to nearest. Pure red has mx 255, mn 0 and l 128, so the
    // second form applies and gives s = 255.
    s = l < 128 ? (255 * d + (mx + mn) / 2) / (mx + mn) : (255 * d + (510 - mx - mn) / 2) / (510 - mx - mn);
    double hue;
    if (mx == r)
      hue = 60.0 * (g - b) / d;
    else if (mx == g)
      hue = 120.0 + 60.0 * (b - r) / d;
    else
      hue = 240.0 + 60.0 * (r - g) / d;
    if (hue < 0) hue += 360.0;
    // The remainder catches rounding at the top: 359.5 degrees becomes 180 steps, which is hue 0
    // again.
    h = static_cast<int>(std::lround(hue / 2.0)) % 180;
  }
  hls[0] = static_cast<uint8_t>(h);
  hls[1] = static_cast<uint8_t>(std::clamp(l, 0, 255));
  hls[2] = static_cast<uint8_t>(std::clamp(s, 0, 255));
}

// One colour channel as a function of the hue angle: it climbs from m1 to m2 over 60 degrees,
// stays at m2 up to 180, falls back by 240 and rests at m1. With m1 0 and m2 1, hue 30 gives 0.5.
double HueChannel(double m1, double m2, double hue) {
  while (hue < 0) hue += 360.0;
  while (hue >= 360.0) hue -= 360.0;
  if (hue < 60.0) return m1 + (m2 - m1) * hue / 60.0;
  if (hue < 180.0) return m2;
  if (hue < 240.0) return m1 + (m2 - m1) * (240.0 - hue) / 60.0;
  return m1;
}

void HlsToRgb(const uint8_t* hls, uint8_t* bgr) {
  const double h = (hls[0] % 180) * 2.0;
  const double l = hls[1] / 255.0, s = hls[2] / 255.0;
  double r, g, b;
  if (s == 0.0) {
    r = g = b = l;
  } else {
    // m2 is the highest channel value and m1 the lowest, placed evenly around l: l 0.5 with s 1
    // gives 1 and 0.
    const double m2 = l <= 0.5 ? l * (1.0 + s) : l + s - l * s;
    const double m1 = 2.0 * l - m2;
    r = HueChannel(m1, m2, h + 120.0);
    g = HueChannel(m1, m2, h);
    b = HueChannel(m1, m2, h - 120.0);
  }
  bgr[0] = static_cast<uint8_t>(std::clamp(static_cast<int>(std::lround(b * 255.0)), 0, 255));
  bgr[1] = static_cast<uint8_t>(std::clamp(static_cast<int>(std::lround(g * 255.0)), 0, 255));
  bgr[2] = static_cast<uint8_t>(std::clamp(static_cast<int>(std::lround(r * 255.0)), 0, 255));
}

// The shift is in degrees while the byte counts steps of two degrees, hence the halving: -30 moves
// hue 60 to 45.
uint8_t ShiftHue(uint8_t h, int shift) {
  int v = (static_cast<int>(h) + shift / 2) % 180;  // remainder keeps the dividend's sign
  return static_cast<uint8_t>(v);
}

uint8_t ShiftClamped(uint8_t v, int shift) { return static_cast<uint8_t>(std::clamp(v + shift, 0, 255)); }

// Converts base into HLS, changes each pixel with `change`, converts back into work.
template <class Change>
void ShiftHls(const uint8_t* base, uint8_t* work, int width, int height, Change change) {
  if (!base || !work) return;
  const int row = GuiRowSize24(width);
  for (int y = 0; y < height; ++y) {
    // The cast makes the row offset a size_t product, so it cannot overflow int on large pictures.
    const uint8_t* s = base + static_cast<size_t>(row) * y;
    uint8_t* d = work + static_cast<size_t>(row) * y;
    for (int x = 0; x < width; ++x) {
      uint8_t hls[3];
      RgbToHls(s + 3 * x, hls);
      change(hls);
      HlsToRgb(hls, d + 3 * x);
    }
  }
}

constexpr float kRandScale = 1.0f / 32767.0f;

// A place from 0 to `range`: the draw is taken on 15 bits, the range the
// scale is made for (the C library's own range is far wider here).
int RandomUpTo(int range) { return static_cast<int>(static_cast<float>(std::rand() % 32768) * range * kRandScale); }

// Shared sparkle pictures, loaded with the first sparkle animation.
std::mutex g_sparkleMutex;
// Counts the living sparkle animations; this and the picture table change only under
// g_sparkleMutex.
int g_sparkleUsers = 0;
CJX_DIB* g_sparklePictures[3] = {};

}  // namespace guianimationkinds_impl

// ---- colour rotation
void CFCAnimation::PrepareEffect() {
  if (!m_effect || !m_base) return;
  std::memcpy(m_effect, m_base, PictureBytes());
  const int row = GuiRowSize24(m_width);
  for (int y = 0; y < m_height; ++y) {
    uint8_t* p = m_effect + static_cast<size_t>(row) * y;
    for (int x = 0; x < m_width; ++x, p += 3) {
      // The three bytes are saved first because the pixel is rewritten in place: 10, 20, 30
      // becomes 30, 10, 20.
      const uint8_t b0 = p[0], b1 = p[1], b2 = p[2];
      p[0] = b2;
      p[1] = b0;
      p[2] = b1;
    }
  }
}

// ---- fisheye
void CFisheyeAnimation::PrepareEffect() {
  if (!m_effect || !m_base) return;
  m_maps.Update(m_width, m_height, 2);
  GuiRemapLinear(m_base, m_effect, m_width, m_height, m_maps);
}

bool CFisheyeAnimation::ApplyLevel(int level, uint32_t elapsed) {
  // A fade-out keeps the level it was given; forcing 255 there too would stop the picture from
  // ever fading.
  if (elapsed >= m_period && !m_fadingOut) level = 255;
  return CGUIAnimation::ApplyLevel(level, elapsed);
}

// ---- sparkle
CSparkleAnimation::CSparkleAnimation(int picture) {
  using namespace guianimationkinds_impl;
  m_minimumLevel = 0;
  std::lock_guard<std::mutex> lock(g_sparkleMutex);
  // Only the first user loads the files. A picture that fails to load stays null, and Place then
  // refuses to run.
  if (g_sparkleUsers++ == 0) {
    static const char* const kFiles[3] = {"Palette/blend1.jpg", "Palette/blend2.jpg", "Palette/blend3.jpg"};
    for (int i = 0; i < 3; ++i) {
      if (g_sparklePictures[i]) continue;
      auto* dib = new CJX_DIB;
      if (dib->LoadFile(kFiles[i]))
        g_sparklePictures[i] = dib;
      else
        delete dib;
    }
  }
  // Pictures 1 to 3 map to entries 0 to 2; other numbers get the first.
  m_picture = g_sparklePictures[picture == 2 ? 1 : picture == 3 ? 2 : 0];
}

CSparkleAnimation::~CSparkleAnimation() {
  using namespace guianimationkinds_impl;
  std::lock_guard<std::mutex> lock(g_sparkleMutex);
  if (--g_sparkleUsers == 0) {
    for (auto*& dib : g_sparklePictures) {
      delete dib;
      // The null matters: the constructor skips entries that are set, so a stale pointer would be
      // reused after deletion.
      dib = nullptr;
    }
  }
}

bool CSparkleAnimation::Place() {
  using guianimationkinds_impl::RandomUpTo;
  // A picture that is not 24-bit cannot be laid on the button's pixels.
  if (!m_picture || m_picture->GetBitCount() != 24 || m_picture->GetWidth() >= m_width ||
      m_picture->GetHeight() >= m_height)
    return false;
  // The picture is strictly smaller than the button, so it fits at any drawn place: width 100 and
  // picture width 30 give x from 0 to 70.
  m_x = RandomUpTo(m_width - m_picture->GetWidth());
  m_y = RandomUpTo(m_height - m_picture->GetHeight());
  m_placingTime = Now();
  return true;
}

void CSparkleAnimation::PrepareEffect() { m_active = Place(); }

bool CSparkleAnimation::ApplyLevel(int level, uint32_t /*elapsed*/) {
  if (!m_active) return true;
  if (Now() - m_placingTime > 2 * m_period) Place();
  // Starts from the clean base each time, otherwise earlier sparkles would pile up or stay behind
  // after a move.
  if (m_display && m_base) std::memcpy(m_display, m_base, PictureBytes());
  int value = level;
  // The sparkle shows only in the upper half of the pulse: level 192 gives weight 128, level 255
  // gives 254.
  if (level > 128) {
    const int w = 2 * level - 256;
    value = w;
    if (m_display)
      m_blit.Blit(m_display, m_width, m_height, m_picture->GetBits(), m_picture->GetWidth(), m_picture->GetHeight(),
                  m_x, m_y, m_x + m_picture->GetWidth(), m_y + m_picture->GetHeight(), w, 255, 0, 0);
  }
  // Above 128 the blend weight is tested, not the level, so a fade-out at level 130 (weight 4)
  // already answers true.
  return m_fadingOut && value < 5;
}

// ---- contour
void CContourAnimation::PrepareEffect() {
  if (!m_effect || !m_base) return;
  const int row = GuiRowSize24(m_width);
  // One dilation with a 3x3 neighbourhood, per channel.
  for (int y = 0; y < m_height; ++y) {
    for (int x = 0; x < m_width; ++x) {
      for (int c = 0; c < 3; ++c) {
        int best = 0;
        for (int dy = -1; dy <= 1; ++dy)
          for (int dx = -1; dx <= 1; ++dx) {
            const int px = x + dx, py = y + dy;
            // Neighbours outside the picture are skipped, so a corner takes the maximum of four
            // pixels. Reading m_base while writing m_effect keeps the growth to one pixel.
            if (px < 0 || py < 0 || px >= m_width || py >= m_height) continue;
            best = std::max<int>(best, m_base[static_cast<size_t>(row) * py + 3 * px + c]);
          }
        m_effect[static_cast<size_t>(row) * y + 3 * x + c] = static_cast<uint8_t>(best);
      }
    }
  }
}

// ---- hue, lightness and saturation shifts
void CHueSatAnimation::SetParameters(int first, int second) {
  m_hueShift = first;
  m_saturationShift = second;
  // Both zero selects the defaults, whereas a single zero is kept: 0 and 40 change the saturation
  // only.
  if (first == 0 && second == 0) {
    m_hueShift = -30;
    m_saturationShift = -20;
  }
}

void CHueSatAnimation::PrepareEffect() {
  using namespace guianimationkinds_impl;
  ShiftHls(m_base, m_effect, m_width, m_height, [this](uint8_t* hls) {
    hls[0] = ShiftHue(hls[0], m_hueShift);
    hls[2] = ShiftClamped(hls[2], m_saturationShift);
  });
}

// The order is lightness, then saturation; CLightHueAnimation takes lightness, then hue.
void CLightSatAnimation::SetParameters(int first, int second) {
  m_lightnessShift = first;
  m_saturationShift = second;
  if (first == 0 && second == 0) {
    m_lightnessShift = -20;
    m_saturationShift = 30;
  }
}

void CLightSatAnimation::PrepareEffect() {
  using namespace guianimationkinds_impl;
  ShiftHls(m_base, m_effect, m_width, m_height, [this](uint8_t* hls) {
    hls[1] = ShiftClamped(hls[1], m_lightnessShift);
    hls[2] = ShiftClamped(hls[2], m_saturationShift);
  });
}

void CLightHueAnimation::SetParameters(int first, int second) {
  m_lightnessShift = first;
  m_hueShift = second;
  if (first == 0 && second == 0) {
    m_lightnessShift = 100;
    m_hueShift = -30;
  }
}

void CLightHueAnimation::PrepareEffect() {
  using namespace guianimationkinds_impl;
  ShiftHls(m_base, m_effect, m_width, m_height, [this](uint8_t* hls) {
    hls[0] = ShiftHue(hls[0], m_hueShift);
    hls[1] = ShiftClamped(hls[1], m_lightnessShift);
  });
}

// ---- shaping curve and star
bool CGuiFunction::SetFrom(const JXGuiFunctionDesc* desc) {
  // The result tells whether the curve is of type 1, not whether the call succeeded. All eight
  // values are copied, whatever count says.
  if (desc) {
    type = desc->type;
    count = desc->count;
    std::copy(desc->p, desc->p + 8, p);
    return type == 1;
  }
  type = 3;
  count = 6;
  p[0] = 1.0f;
  p[1] = 0.2f;
  p[2] = 1.0f;
  p[3] = 0.8f;
  p[4] = 0.0f;
  p[5] = 0.0f;
  return false;
}

float CGuiFunction::Evaluate(float t) const {
  switch (type) {
    case 1:
      if (t < 0) return 1;
      if (t > 1) return 0;
      // A cubic Bezier from 1 down to 0 with p[0] and p[1] as inner heights; with 1 and 0, t 0.5
      // gives 0.5.
      return (1 - t) * (1 - t) * (1 - t) + 3 * t * (1 - t) * (1 - t) * p[0] + 3 * t * t * (1 - t) * p[1];
    case 2:
      if (t <= 0) return 1;
      if (t > 1) return 0;
      if (t < p[0]) return 1 - (1 - p[1]) * t / p[0];
      return (t - p[0]) / (1 - p[0]) * p[1];
    case 3: {
      if (t > 1) return 0;
      if (t < 0) return 1;
      // Horizontal coordinate of a Bezier curve from 0 to 1. The curve is given by a parameter u,
      // so the u whose x equals t has to be searched before the height can be computed.
      auto x = [&](float u) { return 3 * u * (1 - u) * (1 - u) * p[1] + 3 * u * u * (1 - u) * p[3] + u * u * u; };
      float u = t, step = 0.1f;
      bool up = true;
      // The search converges on monotone curves; the round limit only guards
      // a curve that folds back on itself.
      for (int round = 0; round < 10000 && std::fabs(x(u) - t) > 0.001f; ++round) {
        if ((up && x(u) > t) || (!up && x(u) < t)) {
          // On overshoot the search turns round with a fifth of the step, until x is within 0.001
          // of t.
          step *= -0.2f;
          up = !up;
        }
        u = std::clamp(u + step, 0.0f, 1.0f);
      }
      return (1 - u) * (1 - u) * (1 - u) * p[0] + 3 * u * (1 - u) * (1 - u) * p[2] + 3 * u * u * (1 - u) * p[4] +
             u * u * u * p[5];
    }
    case 4:
      // Straight lines through (0, p[0]), (p[1], p[2]), (p[3], p[4]) and (1, p[5]). With the
      // star's core curve, t 0.1 lies halfway between 0.7 and 0.1 and gives 0.4. The positions
      // p[1] and p[3] must not decrease.
      if (t < 0) return p[0];
      if (t < p[1]) return p[0] + t / p[1] * (p[2] - p[0]);
      if (t < p[3]) return p[2] + (t - p[1]) / (p[3] - p[1]) * (p[4] - p[2]);
      if (t < 1) return p[4] + (t - p[3]) / (1 - p[3]) * (p[5] - p[4]);
      return p[5];
    case 5:
      return p[0];
    default:
      return 0;
  }
}

int CGuiSternPrimitive::Intensity(int j, int i) const {
  constexpr float kTwoPi = 6.28318530718f;
  const float d = std::sqrt(float(j * j + i * i));
  if (d < 0.1f) return 255;
  float a = std::atan2(float(i), float(j));
  if (a < 0) a += kTwoPi;
  const float s = kTwoPi / float(m_spikes > 0 ? m_spikes : 1);
  // b becomes the first spike angle beyond a. The rotation has to lie between 0 and one spacing s,
  // or b - a could exceed s and the distance to the other spike would turn negative.
  float b = m_rotation;
  while (b <= a) b += s;
  const float rho = d / float(m_radius);
  // Both neighbouring spikes add light according to their arc distance in units of the radius; the
  // radial curve dims them outwards and the core adds the centre glow.
  const float v = m_core.Evaluate(rho) + m_radial.Evaluate(rho) * (m_angular.Evaluate(d * (b - a) / float(m_radius)) +
                                                                  m_angular.Evaluate(d * (s - (b - a)) / float(m_radius)));
  if (v < 0) return 0;
  if (v >= 1) return 255;
  return static_cast<int>(v * 256) & 0xFF;
}

void CGuiSternPrimitive::Render(uint8_t* pixels, int width, int height, int cx, int cy, int radius, int spikes,
                                float rotation, bool additive) {
  // Intensity reads these members, so they have to be set before the pixel loop.
  m_radius = radius;
  m_spikes = spikes;
  m_rotation = rotation;
  m_additive = additive;
  const JXGuiFunctionDesc radial{1, 6, {1.0f, 0.0f}};
  const JXGuiFunctionDesc angular{4, 6, {1.0f, 0.1f, 0.1f, 0.9f, 0.01f, 0.0f}};
  const JXGuiFunctionDesc core{4, 6, {0.7f, 0.2f, 0.1f, 0.4f, 0.0f, 0.0f}};
  m_radial.SetFrom(&radial);
  m_angular.SetFrom(&angular);
  m_core.SetFrom(&core);
  if (!pixels || radius <= 0) return;
  const int row = GuiRowSize24(width);
  // The loops are clipped to the picture, so the centre may lie near or on an edge: cx 5 with
  // radius 20 starts at j = -5.
  for (int j = std::max(-radius, -cx); j < std::min(radius, width - cx); ++j) {
    for (int i = std::max(-radius, -cy); i < std::min(radius, height - cy); ++i) {
      const int q = Intensity(j, i);
      uint8_t* px = pixels + static_cast<size_t>(row) * (cy + i) + 3 * (cx + j);
      for (int c = 0; c < 3; ++c) px[c] = additive ? static_cast<uint8_t>(std::min(255, px[c] + q)) : static_cast<uint8_t>(q);
    }
  }
}

void CStarAnimation::PrepareEffect() {
  using guianimationkinds_impl::RandomUpTo;
  m_minimumLevel = 64;
  m_placingTime = Now();
  m_x = RandomUpTo(m_width);
  m_y = RandomUpTo(m_height);
  m_sizeFactor = 15;
  m_rotation = 0;
}

bool CStarAnimation::ApplyLevel(int level, uint32_t /*elapsed*/) {
  using guianimationkinds_impl::RandomUpTo;
  if (Now() - m_placingTime > 2 * m_period) {
    m_x = RandomUpTo(m_width);
    m_y = RandomUpTo(m_height);
    m_placingTime = Now();
  }
  if (m_display && m_base) std::memcpy(m_display, m_base, PictureBytes());
  // The star appears only in the top quarter of the pulse and grows with it: level 193 gives
  // radius 0 and draws nothing, level 255 gives 14.
  if (level >= 193) {
    m_rotation += 0.0942f;
    // 1.0471976 is a sixth of a full turn. A star with six spikes looks the same after it, so the
    // wrap is invisible and keeps the rotation below one spacing, as Intensity needs.
    if (m_rotation >= 1.0471976f) m_rotation -= 1.0471976f;
    const int radius = (level - 192) * m_sizeFactor / 64;
    if (radius > 0 && m_display) m_star.Render(m_display, m_width, m_height, m_x, m_y, radius, 6, m_rotation, true);
  }
  return m_fadingOut && level < 5;
}

// ---- blit
void CBlitAnimation::SetParameters(int first, int second) {
  m_mode = first;
  // The second value is used only for a positive mode; otherwise the minimum level stays as it
  // was.
  if (m_mode > 0) m_minimumLevel = second;
}

bool CBlitAnimation::ApplyLevel(int level, uint32_t elapsed) {
  if (m_mode != 0 && m_mode != 1) return true;
  // Mode 0 holds full strength after the first period, while mode 1 keeps following the level.
  // Other modes have already returned without blending.
  if (m_mode == 0 && elapsed >= m_period && !m_fadingOut) level = 255;
  return CGUIAnimation::ApplyLevel(level, elapsed);
}

// The caller owns the returned object. Numbers without a case, such as 0 and 2, give the fisheye,
// so the result is never null.
CGUIAnimation* CreateGUIAnimation(int kind) {
  switch (kind) {
    case 1: return new CFCAnimation;
    case 3: return new CSparkleAnimation(1);
    case 4: return new CSparkleAnimation(2);
    case 5: return new CSparkleAnimation(3);
    case 6: return new CContourAnimation;
    case 7: return new CHueSatAnimation;
    case 8: return new CStarAnimation;
    case 9: return new CLightSatAnimation;
    case 10: return new CLightHueAnimation;
    case 11: return new CBlitAnimation;
    default: return new CFisheyeAnimation;
  }
}
