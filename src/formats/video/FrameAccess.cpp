/*
 * Passes frame requests on to a video reader and holds a few picture helpers. GetObjectVideoFrame
 * goes through ReaderGetVideoFrame and VideoReader_GetFrame to the reader's own GetFrame, while
 * VideoReader_GetFrameAtSize asks for the reducing interface first. The YUY2 conversion exists
 * three times, by plain arithmetic, by tables and by AVX2; the three must keep the same constants
 * and rounding, or the bytes would differ with the processor. The only state kept is the tables
 * and the processor test, each made at first use.
 */
#include "formats/video/FrameAccess.h"

#include "platform/win/Files.h"

#include <sys/stat.h>

#include <algorithm>
#if defined(__x86_64__)
#include <immintrin.h>
#endif
#include <array>
#include <cstdio>
#include <cstring>

namespace {

inline BYTE FrameClamp(int v) { return static_cast<BYTE>(v < 0 ? 0 : (v > 255 ? 255 : v)); }

// Fixed point (16 bits) BT.601 studio range.
constexpr int kYScale = 76309;    // 1.164
constexpr int kRFromV = 104597;   // 1.596
constexpr int kGFromU = 25674;    // 0.392
constexpr int kGFromV = 53278;    // 0.813
constexpr int kBFromU = 132201;   // 2.017

// 32768 is one half in 16-bit fixed point, added once through c so that each shift rounds. Black
// (16, 128, 128) gives 32768 >> 16 = 0; white with y = 235 gives 219 * 76309 + 32768 = 16744439,
// which shifts to 255. Strong chroma leaves 0 to 255, hence the clamps.
inline void FramePixel(BYTE* out, int y, int u, int v) {
  const int c = (y - 16) * kYScale + 32768;
  out[0] = FrameClamp((c + kBFromU * (u - 128)) >> 16);
  out[1] = FrameClamp((c - kGFromU * (u - 128) - kGFromV * (v - 128)) >> 16);
  out[2] = FrameClamp((c + kRFromV * (v - 128)) >> 16);
}

struct FrameTables {
  std::array<int, 256> y, rv, gu, gv, bu;
  // The -16 and the rounding half sit in y alone; the chroma tables hold bare products, so a sum
  // of entries rounds once, just as FramePixel does.
  FrameTables() {
    for (int i = 0; i < 256; ++i) {
      y[i] = (i - 16) * kYScale + 32768;
      rv[i] = kRFromV * (i - 128);
      gu[i] = kGFromU * (i - 128);
      gv[i] = kGFromV * (i - 128);
      bu[i] = kBFromU * (i - 128);
    }
  }
};

const FrameTables& FrameTableSet() {
  static const FrameTables tables;
  return tables;
}

// The table loop over `pairs` pairs of one row.
void FrameRowByTables(BYTE* out, const BYTE* in, int pairs) {
  const FrameTables& t = FrameTableSet();
  for (int p = 0; p < pairs; ++p, in += 4, out += 6) {
    // The chroma terms are shared by both pixels of the pair; g is negated here so that all three
    // channels are plain sums below.
    const int b = t.bu[in[1]], g = -t.gu[in[1]] - t.gv[in[3]], red = t.rv[in[3]];
    const int y0 = t.y[in[0]], y1 = t.y[in[2]];
    out[0] = FrameClamp((y0 + b) >> 16);
    out[1] = FrameClamp((y0 + g) >> 16);
    out[2] = FrameClamp((y0 + red) >> 16);
    out[3] = FrameClamp((y1 + b) >> 16);
    out[4] = FrameClamp((y1 + g) >> 16);
    out[5] = FrameClamp((y1 + red) >> 16);
  }
}

#if defined(__x86_64__)
// Eight pairs at a time in 32-bit lanes, with the same products and shifts
// as FramePixel; the saturating packs are its clamp. Returns the pairs done.
__attribute__((target("avx2"))) int FrameRowAvx2(BYTE* out, const BYTE* in, int pairs) {
  const __m256i low = _mm256_set1_epi32(0xFF), half = _mm256_set1_epi32(128);
  const __m256i yScale = _mm256_set1_epi32(kYScale), yOffset = _mm256_set1_epi32(32768 - 16 * kYScale);
  const __m256i rv = _mm256_set1_epi32(kRFromV), gu = _mm256_set1_epi32(kGFromU);
  const __m256i gv = _mm256_set1_epi32(kGFromV), bu = _mm256_set1_epi32(kBFromU);
  alignas(32) BYTE first[32];
  alignas(32) BYTE second[32];
  int done = 0;
  // Runs only while eight whole pairs remain, so a turn reads 32 bytes and writes 48 without
  // passing the row's end; the caller finishes the rest.
  for (; done + 8 <= pairs; done += 8, in += 32, out += 48) {
    const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in));
    const __m256i y0 = _mm256_add_epi32(_mm256_mullo_epi32(_mm256_and_si256(v, low), yScale), yOffset);
    const __m256i y1 =
        _mm256_add_epi32(_mm256_mullo_epi32(_mm256_and_si256(_mm256_srli_epi32(v, 16), low), yScale), yOffset);
    const __m256i du = _mm256_sub_epi32(_mm256_and_si256(_mm256_srli_epi32(v, 8), low), half);
    const __m256i dv = _mm256_sub_epi32(_mm256_srli_epi32(v, 24), half);
    const __m256i b = _mm256_mullo_epi32(du, bu);
    const __m256i g = _mm256_add_epi32(_mm256_mullo_epi32(du, gu), _mm256_mullo_epi32(dv, gv));
    const __m256i r = _mm256_mullo_epi32(dv, rv);
    // The shift must be arithmetic: a negative sum has to stay negative for the packs to bring it
    // to 0.
    const __m256i b0 = _mm256_srai_epi32(_mm256_add_epi32(y0, b), 16);
    const __m256i g0 = _mm256_srai_epi32(_mm256_sub_epi32(y0, g), 16);
    const __m256i r0 = _mm256_srai_epi32(_mm256_add_epi32(y0, r), 16);
    const __m256i b1 = _mm256_srai_epi32(_mm256_add_epi32(y1, b), 16);
    const __m256i g1 = _mm256_srai_epi32(_mm256_sub_epi32(y1, g), 16);
    const __m256i r1 = _mm256_srai_epi32(_mm256_add_epi32(y1, r), 16);
    // Per 128-bit half (pairs 0-3, then 4-7): B0 G0 R0 B1 in `first`, G1 R1 in `second`.
    _mm256_store_si256(reinterpret_cast<__m256i*>(first),
                       _mm256_packus_epi16(_mm256_packs_epi32(b0, g0), _mm256_packs_epi32(r0, b1)));
    const __m256i rest = _mm256_packs_epi32(g1, r1);
    _mm256_store_si256(reinterpret_cast<__m256i*>(second), _mm256_packus_epi16(rest, rest));
    for (int k = 0; k < 8; ++k) {
      // The packs work within each 128-bit half, so pairs 4 to 7 start 16 bytes on: pair 5 has B0
      // at 16 + 1 = 17, G0 at 21, R0 at 25 and B1 at 29.
      const int at = (k >> 2) * 16 + (k & 3);
      BYTE* o = out + k * 6;
      o[0] = first[at];
      o[1] = first[at + 4];
      o[2] = first[at + 8];
      o[3] = first[at + 12];
      o[4] = second[at];
      o[5] = second[at + 4];
    }
  }
  return done;
}

bool FrameHasAvx2() {
  static const bool avx2 = __builtin_cpu_supports("avx2");
  return avx2;
}
#endif

}  // namespace

HRESULT VideoReader_GetFrame(IJXVideoStream* reader, DWORD seekMode, LONGLONG position, void*, IJXVideoFrame** frame,
                             DWORD, DWORD, const GUID* subtype, LONG pitch, const char*, int) {
  // Cleared before the checks, so that a failed call leaves null and not an old pointer.
  if (frame) *frame = nullptr;
  if (!reader || !frame) return E_POINTER;
  return reader->GetFrame(seekMode, position, subtype, pitch, frame);
}

HRESULT VideoReader_GetFrameAtSize(IJXVideoStream* reader, DWORD seekMode, LONGLONG position, const GUID* subtype,
                                   LONG pitch, SIZE size, IJXVideoFrame** frame) {
  if (frame) *frame = nullptr;
  if (!reader || !frame) return E_POINTER;
  IJXVideoStreamOutputSize* sized = nullptr;
  if (size.cx > 0 && size.cy > 0 &&
      SUCCEEDED(reader->QueryInterface(IID_IJXVideoStreamOutputSize, reinterpret_cast<void**>(&sized))) && sized) {
    // Whatever the reducing call returns is final: a failure is not tried again at the picture's
    // own size.
    const HRESULT hr = sized->GetFrameAtSize(seekMode, position, subtype, pitch, size.cx, size.cy, frame);
    sized->Release();
    return hr;
  }
  return reader->GetFrame(seekMode, position, subtype, pitch, frame);
}

HRESULT ReaderGetVideoFrame(IJXVideoStream* reader, LONGLONG positionMs, IJXVideoFrame** frame, DWORD,
                            const char* file, int line) {
  return VideoReader_GetFrame(reader, JX_SEEK_MS, positionMs, nullptr, frame, 0, 0, nullptr, 0, file, line);
}

HRESULT GetObjectVideoFrame(IJXVideoStream* reader, LONGLONG positionMs, IJXVideoFrame** frame, DWORD flags,
                            const char* file, int line) {
  if (!frame) return E_POINTER;
  *frame = nullptr;
  if (!reader) return E_INVALIDARG;
  return ReaderGetVideoFrame(reader, positionMs, frame, flags, file, line);
}

void Yuy2ToRgb24(BYTE* destination, const BYTE* source, int pairsPerRow, int rows, int destinationStep) {
  if (!destination || !source || pairsPerRow <= 0 || rows <= 0) return;
  for (int r = 0; r < rows; ++r) {
    const BYTE* in = source + static_cast<ptrdiff_t>(r) * pairsPerRow * 4;
    // The product is formed in ptrdiff_t, so a large picture does not overflow int and a negative
    // step counts back: with -1920, row 2 starts 3840 bytes before `destination`.
    BYTE* out = destination + static_cast<ptrdiff_t>(r) * destinationStep;
    for (int p = 0; p < pairsPerRow; ++p, in += 4, out += 6) {
      FramePixel(out, in[0], in[1], in[3]);
      FramePixel(out + 3, in[2], in[1], in[3]);
    }
  }
}

void Yuy2ToRgb24Mmx(BYTE* destination, const BYTE* source, int pairsPerRow, int rows, int destinationStep) {
  if (!destination || !source || pairsPerRow <= 0 || rows <= 0) return;
  for (int r = 0; r < rows; ++r) {
    const BYTE* in = source + static_cast<ptrdiff_t>(r) * pairsPerRow * 4;
    BYTE* out = destination + static_cast<ptrdiff_t>(r) * destinationStep;
    int done = 0;
#if defined(__x86_64__)
    if (FrameHasAvx2()) done = FrameRowAvx2(out, in, pairsPerRow);
#endif
    // Finishes what the vector loop left, or does the whole row when it did not run: of 90 pairs
    // AVX2 does 88 and the tables 2, starting 528 bytes into the output.
    FrameRowByTables(out + static_cast<ptrdiff_t>(done) * 6, in + static_cast<ptrdiff_t>(done) * 4, pairsPerRow - done);
  }
}

void DoubleFieldLines(LPBITMAPINFOHEADER dib, int field) {
  if (!dib || dib->biWidth <= 0 || dib->biHeight == 0 || (field != 0 && field != 1)) return;
  const bool yuy2 = dib->biCompression == JX_FOURCC_YUY2;
  if (!yuy2 && (dib->biCompression != BI_RGB || (dib->biBitCount != 24 && dib->biBitCount != 32))) return;
  const LONG height = dib->biHeight < 0 ? -dib->biHeight : dib->biHeight;
  // RGB rows are padded to four bytes: 5 pixels of 24 bits are 120 bits, (120 + 31) / 32 * 4 = 16
  // bytes. YUY2 rows are taken as packed.
  const size_t stride = yuy2 ? static_cast<size_t>(dib->biWidth) * 2
                             : ((static_cast<size_t>(dib->biWidth) * dib->biBitCount + 31) / 32) * 4;
  BYTE* bits = reinterpret_cast<BYTE*>(dib) + dib->biSize + dib->biClrUsed * 4;
  // Bottom-up RGB: the first line shown is the last in memory.
  const bool bottomUp = !yuy2 && dib->biHeight > 0;
  auto lineAt = [&](LONG shown) { return bits + stride * static_cast<size_t>(bottomUp ? height - 1 - shown : shown); };
  for (LONG from = field; from < height; from += 2) {
    const LONG to = field == 0 ? from + 1 : from - 1;
    if (to >= 0 && to < height) std::memcpy(lineAt(to), lineAt(from), stride);
  }
}

LONGLONG QueryFileSize64(const char* path) {
  if (!path) return -1;
  FILE* f = std::fopen(JxToNativePath(path).c_str(), "rbe");
  if (!f) return -1;
  struct stat st {};
  // A directory can be opened for reading on Linux, so the type is tested as well; an empty
  // regular file gives 0, not -1.
  const LONGLONG size = fstat(fileno(f), &st) == 0 && S_ISREG(st.st_mode) ? st.st_size : -1;
  std::fclose(f);
  return size;
}

HRESULT SetDVDecoderResolution(IUnknown* filter, int kind) {
  if (!filter) return E_POINTER;
  IIPDVDec* dv = nullptr;
  HRESULT hr = filter->QueryInterface(IID_IIPDVDec, reinterpret_cast<void**>(&dv));
  if (FAILED(hr) || !dv) return FAILED(hr) ? hr : E_NOINTERFACE;
  const int display = kind == 2 ? DVRESOLUTION_HALF
                      : kind == 4 ? DVRESOLUTION_QUARTER
                      : kind == 8 ? DVRESOLUTION_DC
                                  : DVRESOLUTION_FULL;
  hr = dv->put_IPDisplay(display);
  dv->Release();
  return hr;
}

HRESULT SetDVDecoderDisplay(IUnknown* filter, int code) { return SetDVDecoderResolution(filter, code); }
