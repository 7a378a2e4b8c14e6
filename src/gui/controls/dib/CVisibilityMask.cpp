#include "gui/controls/dib/CVisibilityMask.h"

#include <new>

namespace cvisibilitymask_impl {

UINT RoundUp16(UINT v) { return (v + 15u) / 16u * 16u; }

// A monochrome device bitmap from mask bits. Device bitmap rows are padded to
// 16 bits, which the row bits already are.
CBitmap* MakeBitmap(UINT rowBits, UINT rows, const BYTE* bits) {
  auto* bitmap = new (std::nothrow) CBitmap;
  if (bitmap == nullptr) return nullptr;
  if (!bitmap->CreateBitmap(static_cast<int>(rowBits), static_cast<int>(rows), 1, 1, bits)) {
    delete bitmap;
    return nullptr;
  }
  return bitmap;
}

}  // namespace cvisibilitymask_impl

CVisibilityMask::~CVisibilityMask() { Free(); }

void CVisibilityMask::Free() {
  m_bits.clear();
  m_bits.shrink_to_fit();
  delete m_pBitmap;
  m_pBitmap = nullptr;
  m_nRowBits = m_nRows = m_nWidth = m_nHeight = 0;
}

bool CVisibilityMask::BuildFromDIB(const CJX_DIB* mask, POINT reference) {
  Free();
  if (mask == nullptr || mask->IsEmpty()) return false;
  m_nWidth = static_cast<UINT>(mask->GetWidth());
  m_nHeight = static_cast<UINT>(mask->GetHeight());
  m_nRowBits = cvisibilitymask_impl::RoundUp16(m_nWidth);
  m_nRows = m_nHeight;
  size_t bytes = (static_cast<size_t>(m_nRows) * m_nRowBits + 7) / 8;
  try {
    m_bits.assign(bytes, 0);
  } catch (const std::bad_alloc&) {
    Free();
    return false;
  }
  COLORREF ref = mask->GetPixelColor(reference.x, reference.y);
  for (UINT y = 0; y < m_nHeight; ++y) {
    for (UINT x = 0; x < m_nWidth; ++x) {
      COLORREF c = mask->GetPixelColor(static_cast<int>(x), static_cast<int>(y));
      int dr = static_cast<int>(c & 0xFF) - static_cast<int>(ref & 0xFF);
      int dg = static_cast<int>((c >> 8) & 0xFF) - static_cast<int>((ref >> 8) & 0xFF);
      int db = static_cast<int>((c >> 16) & 0xFF) - static_cast<int>((ref >> 16) & 0xFF);
      if (dr * dr + dg * dg + db * db < 1024) {
        size_t bit = static_cast<size_t>(y) * m_nRowBits + x;
        m_bits[bit / 8] |= static_cast<BYTE>(0x80u >> (bit % 8));
      }
    }
  }
  return true;
}

bool CVisibilityMask::IsVisible(int x, int y) const {
  if (m_bits.empty()) return false;
  if (static_cast<UINT>(x) >= m_nWidth || static_cast<UINT>(y) >= m_nHeight) return false;
  size_t bit = static_cast<size_t>(x) + static_cast<size_t>(y) * m_nRowBits;
  return (m_bits[bit / 8] & (0x80u >> (bit % 8))) != 0;
}

bool CVisibilityMask::CreateMaskBitmap() {
  if (m_pBitmap != nullptr) return false;
  if (m_bits.empty()) return false;
  m_pBitmap = cvisibilitymask_impl::MakeBitmap(m_nRowBits, m_nRows, m_bits.data());
  return m_pBitmap != nullptr;
}

void CVisibilityMask::Resize(int width, int height) {
  if (m_pBitmap == nullptr || width <= 0 || height <= 0) return;
  UINT w = static_cast<UINT>(width), h = static_cast<UINT>(height);
  UINT rowBits = cvisibilitymask_impl::RoundUp16(w);
  std::vector<BYTE> bits;
  try {
    bits.assign((static_cast<size_t>(h) * rowBits + 7) / 8, 0);
  } catch (const std::bad_alloc&) {
    return;
  }
  for (UINT i = 0; i < h; ++i) {
    for (UINT j = 0; j < rowBits; ++j) {
      int sx = static_cast<int>(static_cast<unsigned long long>(j) * m_nWidth / w);
      int sy = static_cast<int>(static_cast<unsigned long long>(m_nHeight) * i / h);
      if (IsVisible(sx, sy)) {
        size_t bit = static_cast<size_t>(i) * rowBits + j;
        bits[bit / 8] |= static_cast<BYTE>(0x80u >> (bit % 8));
      }
    }
  }
  CBitmap* bitmap = cvisibilitymask_impl::MakeBitmap(rowBits, h, bits.data());
  if (bitmap == nullptr) return;
  delete m_pBitmap;
  m_pBitmap = bitmap;
  m_bits.swap(bits);
  m_nWidth = w;
  m_nHeight = h;
  m_nRowBits = rowBits;
  m_nRows = h;
}
