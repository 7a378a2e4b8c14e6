/*
 * Loads a table of colour ramps from a bitmap file and replaces each pixel of a frame by a ramp
 * entry picked by its brightness. The constructor reports no error: a failed read leaves the
 * object unloaded, and Apply then does nothing. One shared instance lives between InitPalEffects
 * and FreePalEffects; outside that span GetPalEffects returns null.
 */
#include "video/bitmaps/PalEffect.h"

#include "platform/gdi/Gdi.h"
#include "platform/win/Folders.h"

#include <cstring>
#include <fstream>
#include <string>

namespace {
CPalEffect* g_palEffect = nullptr;
}

CPalEffect::CPalEffect(const char* name) {
  const std::string path = JxProgramDir() + "/Bitmaps/" + (name ? name : "") + ".bmp";
  std::ifstream file(path, std::ios::binary);
  BYTE head[14 + 40];
  if (!file.read(reinterpret_cast<char*>(head), sizeof head)) return;
  BITMAPINFOHEADER info;
  // Copied out because the header at offset 14 of a byte buffer need not be aligned for direct
  // access.
  std::memcpy(&info, head + 14, sizeof info);
  if (info.biBitCount != 24 || info.biCompression != BI_RGB || info.biWidth != kWidth || info.biHeight != kRamps)
    return;
  const DWORD offBits = static_cast<DWORD>(head[10] | head[11] << 8 | head[12] << 16 | static_cast<DWORD>(head[13]) << 24);
  std::vector<BYTE> table(kTableBytes);
  if (!file.seekg(offBits) || !file.read(reinterpret_cast<char*>(table.data()), static_cast<std::streamsize>(table.size())))
    return;
  // The members are set only after the complete table has been read, so a short file leaves no
  // partial ramp behind.
  m_table = std::move(table);
  m_bLoaded = true;
}

void CPalEffect::Apply(BYTE* pixels, LONG width, LONG height) const {
  // A ramp outside the table would read past it.
  if (!m_bLoaded || !pixels || width <= 0 || height <= 0 || m_nRamp < 0 || m_nRamp >= kRamps) return;
  // Width 5 gives 18 & ~3 = 16 bytes a row.
  const size_t stride = (3 * static_cast<size_t>(width) + 3) & ~size_t{3};
  const BYTE* ramp = m_table.data() + static_cast<size_t>(m_nRamp) * kWidth * 3;
  for (LONG y = 0; y < height; ++y) {
    BYTE* p = pixels + stride * y;
    for (LONG x = 0; x < width; ++x, p += 3) {
      // White (sum 765) takes column 2 and black column 767. The sum is formed before p is
      // overwritten, so the frame can be recoloured in place.
      const BYTE* c = ramp + 3 * static_cast<size_t>(767 - (p[0] + p[1] + p[2]));
      p[0] = c[0];
      p[1] = c[1];
      p[2] = c[2];
    }
  }
}

void InitPalEffects() {
  if (!g_palEffect) g_palEffect = new CPalEffect("Palette");
}

void FreePalEffects() {
  delete g_palEffect;
  g_palEffect = nullptr;
}

CPalEffect* GetPalEffects() { return g_palEffect; }
