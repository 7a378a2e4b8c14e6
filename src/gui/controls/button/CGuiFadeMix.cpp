/*
 * Blends and copies 24-bit pictures byte by byte with weights out of 256. The fade mixer works on
 * two whole pictures of equal size, row padding included, while the weighted blit first clips its
 * rectangle to both pictures.
 */
#include "gui/controls/button/CGuiFadeMix.h"

#include <algorithm>

void CGuiFadeMix::Mix(uint8_t* target, const uint8_t* second, int width, int height) {
  if (!target || !second || width <= 0 || height <= 0) return;
  if (!m_inverseFixed) m_inverse = 255 - m_level;
  const size_t n = static_cast<size_t>(GuiRowSize24(width)) * static_cast<size_t>(height);
  // Weights that sum to less than 256 cannot exceed a byte, so no clamp is needed: level 128 with
  // inverse 127 turns 200 and 100 into 100 + 49 = 149. A fixed inverse can push the sum higher and
  // takes the clamped branch.
  if (m_level + m_inverse < 256) {
    for (size_t i = 0; i < n; ++i)
      target[i] = static_cast<uint8_t>(((target[i] * m_level) >> 8) + ((second[i] * m_inverse) >> 8));
  } else {
    for (size_t i = 0; i < n; ++i)
      target[i] = static_cast<uint8_t>(std::min(255, (target[i] * m_level + second[i] * m_inverse) >> 8));
  }
}

void GuiWeightedBlit::Blit(uint8_t* dest, int destWidth, int destHeight, const uint8_t* source, int sourceWidth,
                           int sourceHeight, int left, int top, int right, int bottom, int srcWeight,
                           int dstWeight, int sourceX, int sourceY) {
  sourceWeight = static_cast<uint8_t>(srcWeight);
  destWeight = static_cast<uint8_t>(dstWeight);
  if (!dest || !source || right <= left || bottom <= top) return;
  // Never read past the source picture, whatever the source offset.
  right = std::min(right, left + sourceWidth - sourceX);
  bottom = std::min(bottom, top + sourceHeight - sourceY);
  // Cutting the left or top edge moves the source start with it.
  if (left < 0) {
    // With left -5 and sourceX 0, drawing starts at column 0 from source column 5.
    sourceX -= left;
    left = 0;
  }
  if (top < 0) {
    sourceY -= top;
    top = 0;
  }
  right = std::min(right, destWidth);
  bottom = std::min(bottom, destHeight);
  if (right <= left || bottom <= top) return;
  const int destRow = GuiRowSize24(destWidth);
  const int srcRow = GuiRowSize24(sourceWidth);
  // Near-full source weight copies the bytes exactly; blending with 255 and 0 would turn 255 into
  // 254.
  const bool copy = sourceWeight > 250 && destWeight < 10;
  for (int y = top; y < bottom; ++y) {
    uint8_t* d = dest + static_cast<size_t>(destRow) * y + 3 * left;
    const uint8_t* s = source + static_cast<size_t>(srcRow) * (sourceY + y - top) + 3 * sourceX;
    const int bytes = 3 * (right - left);
    if (copy) {
      std::copy(s, s + bytes, d);
    } else {
      for (int i = 0; i < bytes; ++i) d[i] = static_cast<uint8_t>(std::min(255, (s[i] * sourceWeight + d[i] * destWeight) >> 8));
    }
  }
}
