// Coordinate maps for remapping a picture: for every target pixel the source
// position (floats) to fetch. The mapping is computed exactly on a coarse
// grid and filled in between by bilinear interpolation; CJX_IplFisheyeMaps
// is the fisheye lens of the button animations.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class CJX_IplEffectMaps {
 public:
  CJX_IplEffectMaps() = default;
  virtual ~CJX_IplEffectMaps() = default;
  CJX_IplEffectMaps(const CJX_IplEffectMaps&) = delete;
  CJX_IplEffectMaps& operator=(const CJX_IplEffectMaps&) = delete;

  virtual bool NeedsRebuild() const { return false; }
  // Called before the maps are filled, with the size and kind stored.
  virtual void Prepare() = 0;
  // The source position for target pixel (x, y).
  virtual void Map(int x, int y, float* fx, float* fy) = 0;

  // Rebuilds the maps when the size or kind changed (or NeedsRebuild says
  // so); otherwise nothing.
  void Update(int width, int height, int kind);
  // Map, then limited into the picture when the clamp flag is set.
  void MapClamped(int x, int y, float* fx, float* fy);

  void SetGridSteps(int x, int y) {
    m_stepX = x > 0 ? x : 1;
    m_stepY = y > 0 ? y : 1;
  }
  void SetClamp(bool clamp) { m_clamp = clamp; }
  int GetWidth() const { return m_width; }
  int GetHeight() const { return m_height; }
  int GetKind() const { return m_kind; }
  int GetBuildCount() const { return m_builds; }
  // Rows of width floats, top row first.
  const float* GetMapX() const { return m_mapX.data(); }
  const float* GetMapY() const { return m_mapY.data(); }
  float AtX(int x, int y) const { return m_mapX[Index(x, y)]; }
  float AtY(int x, int y) const { return m_mapY[Index(x, y)]; }

 protected:
  size_t Index(int x, int y) const { return static_cast<size_t>(y) * static_cast<size_t>(m_width) + x; }

  int m_kind = 0;
  int m_width = 0;
  int m_height = 0;
  int m_stepX = 10;
  int m_stepY = 10;
  bool m_clamp = true;
  std::vector<float> m_mapX;
  std::vector<float> m_mapY;
  int m_builds = 0;
};

// The target's pixels fetch from farther out the farther they lie from the
// centre; the left edge still fetches from the source's left edge.
class CJX_IplFisheyeMaps : public CJX_IplEffectMaps {
 public:
  void Prepare() override;
  void Map(int x, int y, float* fx, float* fy) override;
  float GetRadiusTerm() const { return m_radiusTerm; }
  float GetScale() const { return m_scale; }

 private:
  float m_strength = 0.9f;
  float m_radiusTerm = 0.0f;
  float m_centreX = 0.0f;
  float m_centreY = 0.0f;
  float m_scale = 1.0f;
};

// Fetches every pixel of a 24-bit target (rows padded to 4 bytes) from the
// source position the maps hold, with linear interpolation; a position
// outside the source leaves the target pixel as it is.
void GuiRemapLinear(const uint8_t* source, uint8_t* target, int width, int height, const CJX_IplEffectMaps& maps);
