// Mixers and blits of 24-bit pictures (rows padded to 4 bytes) that the
// button animations are built from.
#pragma once

#include <cstdint>

// Row size in bytes of a 24-bit picture `width` pixels wide.
inline int GuiRowSize24(int width) { return (3 * width + 3) & ~3; }

class CGuiVidMixEff {
 public:
  virtual ~CGuiVidMixEff() = default;
  virtual void Mix(uint8_t* target, const uint8_t* second, int width, int height) = 0;
};

// Blends the second picture into the target with the weight `level` for the
// target and 255 - level (or a fixed inverse) for the second.
class CGuiFadeMix : public CGuiVidMixEff {
 public:
  explicit CGuiFadeMix(int level = 255) : m_level(level & 0xFF), m_inverse(255 - (level & 0xFF)) {}
  void Mix(uint8_t* target, const uint8_t* second, int width, int height) override;
  void SetLevel(int level) { m_level = level; }
  int GetLevel() const { return m_level; }
  void SetInverse(int inverse) {
    m_inverse = inverse;
    m_inverseFixed = true;
  }

 private:
  int m_level;
  int m_inverse;
  bool m_inverseFixed = false;
};

// Lays a rectangle of one picture onto another with a source and a
// destination weight, saturating at 255.
struct GuiWeightedBlit {
  uint8_t sourceWeight = 255;
  uint8_t destWeight = 0;
  void Blit(uint8_t* dest, int destWidth, int destHeight, const uint8_t* source, int sourceWidth, int sourceHeight,
            int left, int top, int right, int bottom, int srcWeight, int dstWeight, int sourceX, int sourceY);
};
