// DIB layouts: reading any of the usual bit counts into 32-bit pixels and
// writing 32-bit pixels back, used by DIB sections and the DIB transfer calls.
#pragma once

#include <vector>

#include "platform/gdi/GdiInternal.h"

namespace jxgdi {

struct DibFormat {
  int width = 0;
  int height = 0;  // absolute
  bool bottomUp = true;
  int bpp = 32;
  DWORD compression = BI_RGB;
  DWORD masks[3] = {0xFF0000, 0xFF00, 0xFF};
  bool plain32 = true;              // 32-bit with the standard masks: copied as is, fourth byte included
  size_t stride = 0;                // bytes a row, padded to 4
  std::vector<uint32_t> palette32;  // colour table as pixels

  // From a BITMAPINFO (header, masks, colour table); false for layouts not offered.
  bool Parse(const BITMAPINFO* info, UINT usage, const PaletteObject* palette);
  // n pixels from pixel x0 of a native row.
  void RowTo32(const uint8_t* in, uint32_t* out, int x0, int n) const;
  // n pixels into a native row (low bit counts take the nearest table colour).
  void RowFrom32(const uint32_t* in, uint8_t* out, int n) const;
  unsigned NearestIndex(uint32_t px) const;
};

std::vector<uint32_t> DefaultTable(int bpp, bool monoBitmap);

}  // namespace jxgdi
