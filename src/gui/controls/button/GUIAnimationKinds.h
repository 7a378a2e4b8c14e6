// The kinds of button animation: each computes its effect picture and
// applies a level its own way.
#pragma once

#include "gui/controls/button/CGUIAnimation.h"
#include "gui/controls/button/CJX_IplEffectMaps.h"

class CJX_DIB;

// Colour bytes rotated.
class CFCAnimation : public CGUIAnimation {
 public:
  void PrepareEffect() override;
};

// The picture seen through a fisheye lens; holds full strength after the
// first period.
class CFisheyeAnimation : public CGUIAnimation {
 public:
  void PrepareEffect() override;
  bool ApplyLevel(int level, uint32_t elapsed) override;
  const CJX_IplFisheyeMaps& GetMaps() const { return m_maps; }

 private:
  CJX_IplFisheyeMaps m_maps;
};

// A sparkle picture laid on the button at a random place.
class CSparkleAnimation : public CGUIAnimation {
 public:
  explicit CSparkleAnimation(int picture);
  ~CSparkleAnimation() override;
  void PrepareEffect() override;
  bool ApplyLevel(int level, uint32_t elapsed) override;
  bool IsActive() const { return m_active; }

 private:
  bool Place();
  GuiWeightedBlit m_blit;
  int m_x = 0;
  int m_y = 0;
  uint32_t m_placingTime = 0;
  bool m_active = false;
  CJX_DIB* m_picture = nullptr;
};

// The picture dilated once.
class CContourAnimation : public CGUIAnimation {
 public:
  CContourAnimation() { m_minimumLevel = 0; }
  void PrepareEffect() override;
};

// Hue and saturation shifted.
class CHueSatAnimation : public CGUIAnimation {
 public:
  void PrepareEffect() override;
  void SetParameters(int first, int second) override;

 private:
  int m_hueShift = -30;
  int m_saturationShift = -20;
};

// Lightness and saturation shifted.
class CLightSatAnimation : public CGUIAnimation {
 public:
  void PrepareEffect() override;
  void SetParameters(int first, int second) override;

 private:
  int m_saturationShift = 30;
  int m_lightnessShift = -20;
};

// Lightness and hue shifted.
class CLightHueAnimation : public CGUIAnimation {
 public:
  void PrepareEffect() override;
  void SetParameters(int first, int second) override;

 private:
  int m_lightnessShift = 100;
  int m_hueShift = -30;
};

// A one-dimensional shaping curve.
struct JXGuiFunctionDesc {
  int type;
  int count;
  float p[8];
};

class CGuiFunction {
 public:
  CGuiFunction() { SetFrom(nullptr); }
  bool SetFrom(const JXGuiFunctionDesc* desc);
  float Evaluate(float t) const;

  int type = 3;
  int count = 8;
  float p[8] = {};
};

// A soft star drawn from three curves.
class CGuiSternPrimitive {
 public:
  void Render(uint8_t* pixels, int width, int height, int cx, int cy, int radius, int spikes, float rotation,
              bool additive);
  int Intensity(int j, int i) const;

 private:
  bool m_additive = true;
  int m_radius = 20;
  int m_spikes = 5;
  float m_rotation = 0;
  CGuiFunction m_radial;
  CGuiFunction m_angular;
  CGuiFunction m_core;
};

// A soft star that grows at the top of the pulse.
class CStarAnimation : public CGUIAnimation {
 public:
  void PrepareEffect() override;
  bool ApplyLevel(int level, uint32_t elapsed) override;

 private:
  CGuiSternPrimitive m_star;
  int m_sizeFactor = 15;
  int m_x = 0;
  int m_y = 0;
  float m_rotation = 0;
  uint32_t m_placingTime = 0;
};

// Blends the displayed picture towards the work picture, which the user fills.
class CBlitAnimation : public CGUIAnimation {
 public:
  void PrepareEffect() override {}
  bool ApplyLevel(int level, uint32_t elapsed) override;
  void SetParameters(int first, int second) override;

 private:
  int m_mode = 0;
};
