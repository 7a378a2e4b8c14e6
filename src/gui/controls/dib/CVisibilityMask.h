// One bit per pixel: the visible part of a control whose outline is not a
// rectangle, built from a mask picture by colour similarity to a reference
// pixel; asked per pixel in hit tests and turned into a monochrome bitmap for
// masked drawing.
#pragma once

#include <vector>

#include "gui/controls/dib/CJX_DIB.h"

class CVisibilityMask {
 public:
  CVisibilityMask() = default;
  virtual ~CVisibilityMask();
  CVisibilityMask(const CVisibilityMask&) = delete;
  CVisibilityMask& operator=(const CVisibilityMask&) = delete;

  bool BuildFromDIB(const CJX_DIB* mask, POINT reference);
  bool IsVisible(int x, int y) const;
  bool CreateMaskBitmap();
  void Resize(int width, int height);
  void Free();

  UINT GetRowBits() const { return m_nRowBits; }
  UINT GetRows() const { return m_nRows; }
  UINT GetWidth() const { return m_nWidth; }
  UINT GetHeight() const { return m_nHeight; }
  const BYTE* GetBits() const { return m_bits.empty() ? nullptr : m_bits.data(); }
  CBitmap* GetBitmap() const { return m_pBitmap; }

 private:
  UINT m_nRowBits = 0;  // the width rounded up to a multiple of 16
  UINT m_nRows = 0;
  UINT m_nWidth = 0;
  UINT m_nHeight = 0;
  std::vector<BYTE> m_bits;  // row r at byte r × row bits / 8; pixel x: bit 0x80 >> (x mod 8) of byte x / 8
  CBitmap* m_pBitmap = nullptr;
};
