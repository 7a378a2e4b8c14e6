// Frames and writers shared by the JXV tests.
#pragma once

#include "formats/jxv/JpegVideoExport.h"

#include <vector>

namespace jxvtest {

// A packed 24-bit bottom-up DIB whose content depends on `seed`.
inline std::vector<BYTE> MakeFrame(int width, int height, int seed) {
  DWORD stride = LpbiStride(width, 24);
  std::vector<BYTE> dib(sizeof(BITMAPINFOHEADER) + stride * height, 0);
  auto* h = reinterpret_cast<BITMAPINFOHEADER*>(dib.data());
  h->biSize = sizeof(BITMAPINFOHEADER);
  h->biWidth = width;
  h->biHeight = height;
  h->biPlanes = 1;
  h->biBitCount = 24;
  h->biCompression = BI_RGB;
  h->biSizeImage = stride * height;
  BYTE* px = dib.data() + sizeof(BITMAPINFOHEADER);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      BYTE* p = px + y * stride + x * 3;
      p[0] = static_cast<BYTE>(seed * 40);
      p[1] = static_cast<BYTE>(y * 4);
      p[2] = static_cast<BYTE>(x * 4);
    }
  return dib;
}

inline const BITMAPINFOHEADER* Header(const std::vector<BYTE>& dib) {
  return reinterpret_cast<const BITMAPINFOHEADER*>(dib.data());
}

inline WAVEFORMATEX StereoPcm(DWORD rate = 48000) {
  WAVEFORMATEX f{};
  f.wFormatTag = WAVE_FORMAT_PCM;
  f.nChannels = 2;
  f.nSamplesPerSec = rate;
  f.wBitsPerSample = 16;
  f.nBlockAlign = 4;
  f.nAvgBytesPerSec = rate * 4;
  return f;
}

// A writer with a clock the test moves.
class ClockedJpegVideoExport : public CJpegVideoExport {
 public:
  double now = 1000.0;

 protected:
  double NowSeconds() const override { return now; }
};

// Holds one reference and releases it at the end of the test.
template <class T>
struct Held {
  T* p;
  explicit Held(T* object) : p(object) {}
  ~Held() { p->Release(); }
  T* operator->() const { return p; }
};

}  // namespace jxvtest
