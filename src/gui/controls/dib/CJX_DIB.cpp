/*
 * Holds a device independent bitmap as a header block and a block of pixel bytes, and loads, cuts,
 * scales, tiles and draws it. The creating and loading methods build new blocks and hand them to
 * ReplaceContent; Free releases them unless they were only attached. Pixel code goes through
 * GetLine, which counts rows from the top, so the order of the rows in memory matters only to code
 * that hands the bits to GDI or to a decoder. Keyed drawing turns the picture into 32-bit pixels
 * with a draw flag for each; bordered drawing and scaling split it into pieces first.
 */
#include "gui/controls/dib/CJX_DIB.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>
#include <vector>

#include "outside/jpeg/JpegCodec.h"
#include "video/bitmaps/LpbiLayout.h"
#include "gui/dialogs/layers/BlendFunctions.h"
#include "gui/dialogs/layers/CJXDCLayer.h"
#include "gui/dialogs/layers/SkinBlits.h"
#include "platform/mfc/WinApp.h"
#include "platform/mfc/Wnd.h"
#include "platform/win/Files.h"
#include "platform/ui/User.h"

IMPLEMENT_SERIAL(CJX_DIB, CObject, 0)

namespace cjx_dib_impl {

constexpr size_t kMaxPixelBytes = size_t{1} << 30;  // no skin picture comes near this

// DIB rows are padded to whole groups of 4 bytes. Three pixels of 24 bits are 72 bits: (72 + 31) /
// 32 = 3 groups, so 12 bytes for 9 bytes of colour.
size_t StrideOf(LONG width, WORD bitCount) {
  return ((static_cast<size_t>(width) * bitCount + 31) / 32) * 4;
}

// Reads byte by byte, so the file data needs no alignment and the byte order of the machine plays
// no part.
uint16_t Le16(const BYTE* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t Le32(const BYTE* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}

// One zeroed block holds the header and its colour table. FillGreyRamp writes 256 entries, so
// smaller header blocks must not be passed to it.
BITMAPINFO* NewHeaderBlock() { return static_cast<BITMAPINFO*>(std::calloc(1, JXDIB_HEADER_BLOCK_SIZE)); }

// Gives an 8-bit picture without colours of its own a table in which the pixel value is the grey
// level.
void FillGreyRamp(BITMAPINFO* info) {
  for (int i = 0; i < 256; ++i) {
    BYTE v = static_cast<BYTE>(i);
    info->bmiColors[i] = RGBQUAD{v, v, v, 0};
  }
}

bool ReadWholeFile(const char* path, std::vector<BYTE>& out) {
  // Paths read from skin files may use "\" as the separator.
  FILE* f = std::fopen(JxToNativePath(path).c_str(), "rb");
  if (!f) return false;
  bool ok = std::fseek(f, 0, SEEK_END) == 0;
  long size = ok ? std::ftell(f) : -1;
  ok = ok && size >= 0 && std::fseek(f, 0, SEEK_SET) == 0;
  // An empty file counts as read and gives an empty vector, so callers must check the size
  // themselves.
  if (ok) {
    out.resize(static_cast<size_t>(size));
    ok = size == 0 || std::fread(out.data(), 1, out.size(), f) == out.size();
  }
  std::fclose(f);
  return ok;
}

// Turns blue, green, red bytes into a 0xFFRRGGBB value: 0x10, 0x20, 0x30 becomes 0xFF302010.
inline uint32_t Px32(const BYTE* bgr) {
  return 0xFF000000u | (static_cast<uint32_t>(bgr[2]) << 16) | (static_cast<uint32_t>(bgr[1]) << 8) | bgr[0];
}

// The squared colour distance, from 0 to 3 × 255 × 255 = 195075. A COLORREF keeps red in its low
// byte while the picture's bytes begin with blue, hence the crossed indices here and in IsKey.
inline int Dist2(const BYTE* bgr, COLORREF key) {
  int dr = bgr[2] - static_cast<int>(key & 0xFF);
  int dg = bgr[1] - static_cast<int>((key >> 8) & 0xFF);
  int db = bgr[0] - static_cast<int>((key >> 16) & 0xFF);
  return dr * dr + dg * dg + db * db;
}

inline bool IsKey(const BYTE* bgr, COLORREF key) {
  return bgr[0] == ((key >> 16) & 0xFF) && bgr[1] == ((key >> 8) & 0xFF) && bgr[2] == (key & 0xFF);
}

// A top-down 32-bit picture of w × h and which of its pixels are drawn; the
// drawn pixels reach the DC as horizontal runs, one blit a run, so that clip
// regions and mapping modes apply as they would to single pixels.
struct MaskedPicture {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;
  std::vector<BYTE> draw;

  void Init(int w, int h) {
    width = w;
    height = h;
    pixels.assign(static_cast<size_t>(w) * h, 0);
    draw.assign(static_cast<size_t>(w) * h, 0);
  }

  // w × h pixels of a 24-bit picture from line topRow (counted from the top)
  // and column left; those of the key colour are not drawn.
  void InitKeyed(const CJX_DIB& dib, int left, int topRow, int w, int h, COLORREF key) {
    // The caller must have checked that the section lies inside the picture and that it has 24
    // bits: GetLine returns null for a row outside, and the column is not checked here.
    Init(w, h);
    for (int row = 0; row < h; ++row) {
      const BYTE* src = dib.GetLine(topRow + row) + static_cast<size_t>(left) * 3;
      for (int col = 0; col < w; ++col, src += 3) {
        size_t i = static_cast<size_t>(row) * w + col;
        pixels[i] = Px32(src);
        draw[i] = !IsKey(src, key);
      }
    }
  }

  int Blit(HDC dc, int x, int y) const {
    if (dc == nullptr || width <= 0 || height <= 0) return 0;
    BITMAPINFO bi = JXMakeTopDown32Info(width, height);
    for (int row = 0; row < height; ++row) {
      const BYTE* d = draw.data() + static_cast<size_t>(row) * width;
      int col = 0;
      while (col < width) {
        while (col < width && !d[col]) ++col;
        // Draw flags 0 1 1 0 1 give two blits: columns 1 and 2 together, then column 4. A row with
        // no drawn pixel makes no call.
        int start = col;
        while (col < width && d[col]) ++col;
        if (col > start)
          StretchDIBits(dc, x + start, y + row, col - start, 1, start, row, col - start, 1, pixels.data(), &bi,
                        DIB_RGB_COLORS, SRCCOPY);
      }
    }
    // The height is returned even when every pixel was left out, so a result of 0 means only a
    // missing DC or an empty size.
    return height;
  }
};

// 8-bit grey or 24-bit colour rows seen from the top, for the rescaler.
struct PlaneView {
  int width = 0;
  int height = 0;
  int channels = 0;
  const CJX_DIB* dib = nullptr;
  // GetLine counts from the top, so two pictures with opposite row orders in memory can be
  // rescaled into each other without a flip.
  BYTE* Row(int y) const { return dib->GetLine(y); }
};

// One axis of a rescale: for each target index, source indices and weights.
struct AxisTaps {
  std::vector<int> start;          // per target: first tap index into idx/weight
  std::vector<int> count;          // per target: number of taps
  std::vector<int> idx;
  std::vector<float> weight;
};

// Weighs a source pixel by its distance t from the sampled point. Halfway between two pixels, the
// distances 1.5, 0.5, 0.5, 1.5 give -0.0625, 0.5625, 0.5625, -0.0625, which add up to 1.
float CubicWeight(float t) {
  // Catmull-Rom-like kernel with a = -0.5.
  const float a = -0.5f;
  t = std::fabs(t);
  if (t <= 1.f) return (a + 2.f) * t * t * t - (a + 3.f) * t * t + 1.f;
  if (t < 2.f) return a * t * t * t - 5.f * a * t * t + 8.f * a * t - 4.f * a;
  return 0.f;
}

// Both sizes must be above 0, since dst is a divisor and src - 1 an upper bound. Each target pixel
// gets at least one tap, and its taps lie next to each other from start[i] on.
AxisTaps MakeTaps(int src, int dst, int interpolation) {
  AxisTaps taps;
  taps.start.resize(dst);
  taps.count.resize(dst);
  double scale = static_cast<double>(src) / dst;
  for (int i = 0; i < dst; ++i) {
    taps.start[i] = static_cast<int>(taps.idx.size());
    if (interpolation == JXDIB_INTERPOLATE_NEAREST) {
      // Takes the source pixel under the centre of the target pixel: from 4 pixels to 2, target 0
      // reads pixel 1 and target 1 reads pixel 3.
      int s = std::clamp(static_cast<int>((i + 0.5) * scale), 0, src - 1);
      taps.idx.push_back(s);
      taps.weight.push_back(1.f);
    } else if (interpolation == JXDIB_INTERPOLATE_SUPERSAMPLE) {
      // Area average: each source pixel weighs by how much of it the target
      // pixel covers.
      double a = i * scale, b = (i + 1) * scale;
      // From 3 pixels to 2 the scale is 1.5, so target 0 spans 0 to 1.5. It covers pixel 0 wholly
      // and pixel 1 by half; divided by the total of 1.5 the weights are 2/3 and 1/3.
      int first = static_cast<int>(std::floor(a)), last = std::min(src - 1, static_cast<int>(std::ceil(b)) - 1);
      double total = 0;
      size_t mark = taps.weight.size();
      for (int s = std::max(0, first); s <= last; ++s) {
        double cover = std::min<double>(b, s + 1) - std::max<double>(a, s);
        if (cover <= 0) continue;
        taps.idx.push_back(s);
        taps.weight.push_back(static_cast<float>(cover));
        total += cover;
      }
      // If rounding leaves no covered pixel, the nearest one is taken alone, so the target does
      // not come out black and total is not used as a divisor of 0.
      if (taps.weight.size() == mark) {
        taps.idx.push_back(std::clamp(first, 0, src - 1));
        taps.weight.push_back(1.f);
      } else {
        for (size_t k = mark; k < taps.weight.size(); ++k) taps.weight[k] = static_cast<float>(taps.weight[k] / total);
      }
    } else {
      // Pixel centres are lined up, not pixel edges. From 2 pixels to 4, target 1 falls at 1.5 ×
      // 0.5 - 0.5 = 0.25, which is 3/4 of pixel 0 and 1/4 of pixel 1. Target 0 falls at -0.25, and
      // both of its taps are clamped to pixel 0.
      double c = (i + 0.5) * scale - 0.5;
      int base = static_cast<int>(std::floor(c));
      float f = static_cast<float>(c - base);
      if (interpolation == JXDIB_INTERPOLATE_CUBIC) {
        float sum = 0;
        size_t mark = taps.weight.size();
        for (int k = -1; k <= 2; ++k) {
          float w = CubicWeight(static_cast<float>(k) - f);
          taps.idx.push_back(std::clamp(base + k, 0, src - 1));
          taps.weight.push_back(w);
          sum += w;
        }
        // Dividing by the sum takes out the rounding in the four weights, so an area of one colour
        // keeps that colour.
        for (size_t k = mark; k < taps.weight.size(); ++k) taps.weight[k] /= sum;
      } else {
        taps.idx.push_back(std::clamp(base, 0, src - 1));
        taps.weight.push_back(1.f - f);
        taps.idx.push_back(std::clamp(base + 1, 0, src - 1));
        taps.weight.push_back(f);
      }
    }
    taps.count[i] = static_cast<int>(taps.idx.size()) - taps.start[i];
  }
  return taps;
}

// Separable rescale of whole pictures with the same channel count.
void Rescale(const PlaneView& from, const PlaneView& to, int interpolation) {
  // Rows are resized first, then columns, each with its own taps. The result between the passes
  // stays in floats, so rounding happens once, at the very end. Both views must have the same
  // channel count, which ResizeInto checks.
  const int ch = from.channels;
  AxisTaps tx = MakeTaps(from.width, to.width, interpolation);
  AxisTaps ty = MakeTaps(from.height, to.height, interpolation);
  // Horizontal pass into a float buffer of to.width × from.height.
  std::vector<float> mid(static_cast<size_t>(to.width) * from.height * ch);
  for (int y = 0; y < from.height; ++y) {
    const BYTE* src = from.Row(y);
    float* out = mid.data() + static_cast<size_t>(y) * to.width * ch;
    for (int x = 0; x < to.width; ++x) {
      for (int c = 0; c < ch; ++c) {
        float acc = 0;
        for (int k = 0; k < tx.count[x]; ++k) {
          int t = tx.start[x] + k;
          acc += tx.weight[t] * src[tx.idx[t] * ch + c];
        }
        out[x * ch + c] = acc;
      }
    }
  }
  for (int y = 0; y < to.height; ++y) {
    BYTE* dst = to.Row(y);
    for (int x = 0; x < to.width; ++x) {
      for (int c = 0; c < ch; ++c) {
        float acc = 0;
        for (int k = 0; k < ty.count[y]; ++k) {
          int t = ty.start[y] + k;
          acc += ty.weight[t] * mid[(static_cast<size_t>(ty.idx[t]) * to.width + x) * ch + c];
        }
        // Cubic weights can be negative and overshoot at hard edges. A sum of 262 must end as 255;
        // a bare cast to BYTE would wrap it to 6.
        dst[x * ch + c] = static_cast<BYTE>(std::clamp(static_cast<int>(std::lround(acc)), 0, 255));
      }
    }
  }
}

// The window stored in owner must be given back to ReleaseDC with the DC. It is null when there is
// no main window, and the DC is then the screen's.
HDC ReferenceDC(HWND* owner) {
  CWnd* main = AfxGetMainWnd();
  *owner = (main != nullptr && ::IsWindow(main->m_hWnd)) ? main->m_hWnd : nullptr;
  return ::GetDC(*owner);
}

}  // namespace cjx_dib_impl

// ---------------------------------------------------------------- lifetime

CJX_DIB::CJX_DIB() = default;

CJX_DIB::~CJX_DIB() { Free(); }

void CJX_DIB::Serialize(CArchive& /*ar*/) {}

// Attached blocks are only let go, since AttachBits leaves them with the caller. All fields are
// cleared, so a second call does nothing.
void CJX_DIB::Free() {
  if (m_bOwns) {
    std::free(m_pHeader);
    std::free(m_pBits);
  }
  m_pHeader = nullptr;
  m_pBits = nullptr;
  m_bOwns = 0;
}

// A null name keeps the old one, and a name too long for the buffer is cut.
void CJX_DIB::SetFileName(const char* name) {
  if (name == nullptr) return;
  std::snprintf(m_szFileName, sizeof(m_szFileName), "%s", name);
}

// Takes ownership of both blocks, which must come from malloc or calloc because Free hands them to
// std::free. The old content goes first, so neither pointer may belong to it.
void CJX_DIB::ReplaceContent(BITMAPINFO* header, BYTE* bits) {
  Free();
  m_pHeader = header;
  m_pBits = bits;
  m_bOwns = 1;
}

int CJX_DIB::GetWidth() const { return m_pHeader ? m_pHeader->bmiHeader.biWidth : 0; }
// A negative biHeight marks a picture stored from the top row down, so the sign is dropped here
// and read by IsBottomUp.
int CJX_DIB::GetHeight() const { return m_pHeader ? std::abs(m_pHeader->bmiHeader.biHeight) : 0; }
int CJX_DIB::GetBitCount() const { return m_pHeader ? m_pHeader->bmiHeader.biBitCount : 0; }
bool CJX_DIB::IsBottomUp() const { return m_pHeader && m_pHeader->bmiHeader.biHeight > 0; }

// Makes a zeroed picture with a grey colour table. The old content is freed before the arguments
// are checked, so a failed call leaves the picture empty.
int CJX_DIB::Create(int width, int height, int bitCount, int colorsUsed) {
  Free();
  if (width < 0 || bitCount <= 0 || bitCount > 32) return 0;
  size_t stride = cjx_dib_impl::StrideOf(width, static_cast<WORD>(bitCount));
  size_t bytes = stride * static_cast<size_t>(std::abs(height));
  if (bytes > cjx_dib_impl::kMaxPixelBytes) return 0;
  BITMAPINFO* header = cjx_dib_impl::NewHeaderBlock();
  // A picture without pixels still gets one byte, so its bits pointer is not null and cannot be
  // taken for a failed allocation.
  BYTE* bits = static_cast<BYTE*>(std::calloc(std::max<size_t>(bytes, 1), 1));
  if (header == nullptr || bits == nullptr) {
    std::free(header);
    std::free(bits);
    return 0;
  }
  header->bmiHeader = JXMakeDibHeader(width, height, bitCount);
  header->bmiHeader.biClrUsed = static_cast<DWORD>(colorsUsed);
  cjx_dib_impl::FillGreyRamp(header);
  ReplaceContent(header, bits);
  return 1;
}

int CJX_DIB::CreateFromRect(const CJX_DIB* source, const RECT* rect) {
  if (source == nullptr || rect == nullptr || source->IsEmpty()) return 0;
  // The rectangle must lie wholly within the source; it is refused, not clipped. An empty
  // rectangle with its edges in order passes this test.
  if (rect->right > source->GetWidth() || rect->bottom > source->GetHeight() || rect->left < 0 || rect->top < 0 ||
      rect->right < rect->left || rect->bottom < rect->top)
    return 0;
  // Create frees this picture's pixels, so a source that is the picture itself would be gone
  // before the rows are copied.
  if (source == this) {
    // Cutting a picture out of itself: work from a copy.
    CJX_DIB copy;
    RECT whole{0, 0, GetWidth(), GetHeight()};
    if (!copy.CreateFromRect(this, &whole)) return 0;
    return CreateFromRect(&copy, rect);
  }
  SetFileName(source->m_szFileName);
  int w = rect->right - rect->left, h = rect->bottom - rect->top;
  int bitCount = source->GetBitCount();
  if (!Create(w, h, bitCount, 0)) return 0;
  // The source's header replaces the one Create made, which brings its resolution and colour
  // fields along; size, width and height are then set again for the cut.
  std::memcpy(m_pHeader, source->m_pHeader, sizeof(BITMAPINFOHEADER) + sizeof(RGBQUAD));
  int colors = std::min(source->GetColorCount(), 256);
  if (colors > 0) std::memcpy(m_pHeader->bmiColors, source->m_pHeader->bmiColors, colors * sizeof(RGBQUAD));
  m_pHeader->bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  m_pHeader->bmiHeader.biWidth = w;
  // The positive height makes the cut bottom-up whatever the source was. GetLine on both sides of
  // the copy puts the rows in the right place.
  m_pHeader->bmiHeader.biHeight = h;
  m_pHeader->bmiHeader.biSizeImage = 0;
  int bytesPerPixel = bitCount == 8 ? 1 : bitCount == 24 ? 3 : 0;
  // Only 8-bit and 24-bit pixels are copied. For other depths the result is 0 and this picture is
  // left with zeroed pixels.
  if (bytesPerPixel == 0) return 0;
  for (int i = 0; i < h; ++i)
    std::memcpy(GetLine(i), source->GetLine(rect->top + i) + static_cast<size_t>(rect->left) * bytesPerPixel,
                static_cast<size_t>(w) * bytesPerPixel);
  return 1;
}

int CJX_DIB::CreateFromHeaderAndBits(int width, int height, const BITMAPINFOHEADER* header, const void* bits) {
  if (header == nullptr || bits == nullptr) return 0;
  Free();
  // The width and height arguments only set how many bytes are copied, while the header is stored
  // as given, so the two must agree. At 24 bits and width 5 a row takes (15 + 3) / 4 × 4 = 16
  // bytes.
  size_t row = ((static_cast<size_t>(header->biBitCount / 8) * header->biPlanes * std::max(width, 0) + 3) / 4) * 4;
  size_t bytes = row * static_cast<size_t>(std::abs(height));
  if (bytes > cjx_dib_impl::kMaxPixelBytes) return 0;
  BITMAPINFO* block = cjx_dib_impl::NewHeaderBlock();
  BYTE* buffer = static_cast<BYTE*>(std::malloc(std::max<size_t>(bytes, 1)));
  if (block == nullptr || buffer == nullptr) {
    std::free(block);
    std::free(buffer);
    return 0;
  }
  block->bmiHeader = *header;
  // Only the plain header is passed in, without colours, so an 8-bit picture made this way shows
  // as greys.
  cjx_dib_impl::FillGreyRamp(block);
  if (bytes) std::memcpy(buffer, bits, bytes);
  ReplaceContent(block, buffer);
  return 1;
}

// Borrows the caller's blocks, which must outlive their use here and are freed by the caller. If
// either pointer is null, the present picture stays and only the name changes.
bool CJX_DIB::AttachBits(BITMAPINFO* header, void* bits, const char* name) {
  bool both = header != nullptr && bits != nullptr;
  if (both) {
    Free();
    m_pHeader = header;
    m_pBits = static_cast<BYTE*>(bits);
    m_bOwns = 0;
  }
  SetFileName(name);
  return both;
}

bool CJX_DIB::CreateFromBitmap(HBITMAP bitmap) {
  if (bitmap == nullptr) return false;
  HDC screen = ::GetDC(nullptr);
  if (screen == nullptr) return false;
  BITMAPINFO* block = cjx_dib_impl::NewHeaderBlock();  // room for a colour table or masks
  bool ok = block != nullptr;
  BYTE* bits = nullptr;
  if (ok) {
    block->bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    // With no lines asked for and no buffer, GetDIBits only fills in the header. The sizes it
    // reports are needed to allocate the bits for the second call.
    ok = GetDIBits(screen, bitmap, 0, 0, nullptr, block, DIB_RGB_COLORS) != 0 && block->bmiHeader.biWidth > 0;
  }
  if (ok) {
    BITMAPINFOHEADER& h = block->bmiHeader;
    if (h.biBitCount == 1) h.biClrUsed = 2;
    size_t bytes = cjx_dib_impl::StrideOf(h.biWidth, h.biBitCount) * static_cast<size_t>(std::abs(h.biHeight));
    ok = bytes <= cjx_dib_impl::kMaxPixelBytes;
    if (ok) bits = static_cast<BYTE*>(std::calloc(std::max<size_t>(bytes, 1), 1));
    int lines = std::abs(h.biHeight);
    // All lines must arrive; a partial result is thrown away. Failing from here or before also
    // frees the old picture, while the bitmap handle stays with the caller.
    ok = ok && bits != nullptr && GetDIBits(screen, bitmap, 0, lines, bits, block, DIB_RGB_COLORS) == lines;
  }
  ::ReleaseDC(nullptr, screen);
  if (!ok) {
    std::free(block);
    std::free(bits);
    Free();
    return false;
  }
  ReplaceContent(block, bits);
  return true;
}

// Chooses the loader by the last four characters, in upper or lower case: "a.JPG" loads, "a.jpeg"
// does not. With any other ending the old picture stays, but the new name has already been stored.
int CJX_DIB::LoadFile(const char* path) {
  if (path == nullptr) return 0;
  SetFileName(path);
  size_t n = std::strlen(path);
  auto endsWith = [&](const char* ext) { return n >= 4 && strcasecmp(path + n - 4, ext) == 0; };
  if (endsWith(".jpg")) return LoadJpeg(path);
  if (endsWith(".bmp")) return LoadBmp(path);
  return 0;
}

// The old picture is freed before the file is opened, so a failed load leaves this one empty.
// LoadJpeg differs: it keeps the old picture until the new one is ready.
int CJX_DIB::LoadBmp(const char* path) {
  Free();
  if (path == nullptr) return 0;
  std::vector<BYTE> file;
  if (!cjx_dib_impl::ReadWholeFile(path, file)) return 0;
  // The file header takes 14 bytes, and 4 more are needed to read the size of the header that
  // follows.
  if (file.size() < 14 + 4) return 0;
  const BYTE* p = file.data();
  if (cjx_dib_impl::Le16(p) != 0x4D42) return 0;
  uint32_t bfSize = cjx_dib_impl::Le32(p + 2);
  uint32_t bfOffBits = cjx_dib_impl::Le32(p + 10);
  const BYTE* ih = p + 14;
  uint32_t headerSize = cjx_dib_impl::Le32(ih);
  BITMAPINFOHEADER h{};
  if (headerSize == 40) {
    if (file.size() < 14 + 40) return 0;
    h.biSize = 40;
    h.biWidth = static_cast<LONG>(cjx_dib_impl::Le32(ih + 4));
    h.biHeight = static_cast<LONG>(cjx_dib_impl::Le32(ih + 8));
    h.biPlanes = cjx_dib_impl::Le16(ih + 12);
    h.biBitCount = cjx_dib_impl::Le16(ih + 14);
    h.biCompression = cjx_dib_impl::Le32(ih + 16);
    h.biSizeImage = cjx_dib_impl::Le32(ih + 20);
    h.biXPelsPerMeter = static_cast<LONG>(cjx_dib_impl::Le32(ih + 24));
    h.biYPelsPerMeter = static_cast<LONG>(cjx_dib_impl::Le32(ih + 28));
    h.biClrUsed = cjx_dib_impl::Le32(ih + 32);
    h.biClrImportant = cjx_dib_impl::Le32(ih + 36);
  } else if (headerSize == 12) {
    if (file.size() < 14 + 12) return 0;
    h.biSize = 40;
    // The 12-byte header has unsigned 16-bit sizes, so its height cannot be negative and the
    // picture is bottom-up. It is stored as a 40-byte header, so the rest of the class meets one
    // form only.
    h.biWidth = cjx_dib_impl::Le16(ih + 4);
    h.biHeight = cjx_dib_impl::Le16(ih + 6);
    h.biPlanes = cjx_dib_impl::Le16(ih + 8);
    h.biBitCount = cjx_dib_impl::Le16(ih + 10);
  } else {
    return 0;
  }
  // The colour count of the header as the file gives it (core headers are
  // counted from their bit count).
  int colors;
  if (headerSize == 12) {
    colors = h.biBitCount == 1 ? 2 : h.biBitCount == 4 ? 16 : h.biBitCount == 8 ? 256 : 0;
  } else {
    colors = GetDIBColorCount(&h);
  }
  // The header block has room for 256 colours at most, and the table is copied into it by this
  // count.
  if (colors < 0 || colors > 256) return 0;
  // Keeps the subtraction below from wrapping. A 4 by 2 picture of 24 bits with its pixels at 54
  // and a file size of 78 has 24 bytes, just the 12 × 2 it needs.
  if (bfSize < bfOffBits) return 0;
  size_t pixelBytes = bfSize - bfOffBits;
  // The pixel data must cover every row: drawing and pixel access read
  // stride × height bytes, and the file's own sizes are not to be trusted.
  if (h.biWidth <= 0 || h.biHeight == 0 || h.biBitCount == 0 || h.biBitCount > 32) return 0;
  size_t needed = cjx_dib_impl::StrideOf(h.biWidth, h.biBitCount) * static_cast<size_t>(std::abs(h.biHeight));
  if (needed > cjx_dib_impl::kMaxPixelBytes || pixelBytes < needed) return 0;
  // The offset is compared with the file size first; the subtraction in the second test would wrap
  // for an offset beyond the end.
  if (static_cast<size_t>(bfOffBits) > file.size() || file.size() - bfOffBits < pixelBytes) return 0;

  BITMAPINFO* block = cjx_dib_impl::NewHeaderBlock();
  if (block == nullptr) return 0;
  block->bmiHeader = h;
  size_t tableAt = 14 + headerSize;
  if (headerSize == 12) {
    if (file.size() < tableAt + static_cast<size_t>(colors) * 3) {
      std::free(block);
      return 0;
    }
    for (int i = 0; i < colors; ++i) {
      const BYTE* t = p + tableAt + static_cast<size_t>(i) * 3;
      // Colours in a file with the 12-byte header have 3 bytes, without the fourth one of RGBQUAD,
      // so they are widened one at a time.
      block->bmiColors[i] = RGBQUAD{t[0], t[1], t[2], 0};
    }
  } else {
    if (file.size() < tableAt + static_cast<size_t>(colors) * 4) {
      std::free(block);
      return 0;
    }
    std::memcpy(block->bmiColors, p + tableAt, static_cast<size_t>(colors) * 4);
  }
  // Stores the number of colours really copied, so that GetColorCount agrees with the table.
  block->bmiHeader.biClrUsed = static_cast<DWORD>(colors);
  BYTE* bits = static_cast<BYTE*>(std::malloc(std::max<size_t>(pixelBytes, 1)));
  if (bits == nullptr) {
    std::free(block);
    return 0;
  }
  // The whole stretch from the pixel offset to the end named in the file header is kept, which may
  // be more than the rows need.
  std::memcpy(bits, p + bfOffBits, pixelBytes);
  ReplaceContent(block, bits);
  return 1;
}

int CJX_DIB::LoadJpeg(const char* path) {
  if (path == nullptr) return 0;
  std::vector<BYTE> data;
  if (!cjx_dib_impl::ReadWholeFile(path, data) || data.empty()) return 0;
  CJpegDecoder decoder;
  int w = 0, h = 0;
  if (!decoder.ReadSize(data.data(), data.size(), &w, &h) || w <= 0 || h <= 0) return 0;
  size_t stride = cjx_dib_impl::StrideOf(w, 24);
  // Decoding starts at the last row in memory and steps backwards. With 3 rows of 12 bytes, the
  // top row goes to offset 24, the next to 12 and the bottom one to 0.
  size_t bytes = stride * static_cast<size_t>(h);
  BYTE* bits = static_cast<BYTE*>(std::calloc(bytes, 1));
  if (bits == nullptr) return 0;
  // Rows bottom-up, as the header below says.
  if (!decoder.DecodeBgr24(data.data(), data.size(), bits + stride * (h - 1), -static_cast<ptrdiff_t>(stride), w,
                           h)) {
    std::free(bits);
    return 0;
  }
  // This block has room for a single colour entry, which is also what CreateFromRect copies with
  // the header. Code that reads further must go by GetColorCount and not assume a full table.
  BITMAPINFO* header = static_cast<BITMAPINFO*>(std::calloc(1, sizeof(BITMAPINFOHEADER) + sizeof(RGBQUAD)));
  if (header == nullptr) {
    std::free(bits);
    return 0;
  }
  header->bmiHeader = JXMakeDibHeader(w, h, 24);
  ReplaceContent(header, bits);
  return 1;
}

int CJX_DIB::LoadFromResource(const char* resourceName) {
  // The program carries no bitmap resources: its pictures are files in the
  // skin folder. A named resource is therefore always missing.
  (void)resourceName;
  return 0;
}

// ---------------------------------------------------------------- copying and scaling

int CJX_DIB::CreateScaled(const CJX_DIB* source, const RECT* rect, int width, int height, DWORD mode,
                          int interpolation) {
  if (source == nullptr || rect == nullptr) return 0;
  int rw = rect->right - rect->left, rh = rect->bottom - rect->top;
  // Without a change of size the piece is only cut out and keeps its depth, so an 8-bit source
  // stays 8-bit here; the scaled way always gives 24 bits.
  if (width <= 0 || height <= 0 || (width == rw && height == rh)) return CreateFromRect(source, rect);
  CJX_DIB cut;
  if (!cut.CreateFromRect(source, rect)) return 0;
  // The scaled picture is true colour; a palette picture goes through its
  // colour table first, since the rescaling works on pictures of one depth.
  CJX_DIB colour;
  const CJX_DIB* piece = &cut;
  if (cut.GetBitCount() != 24) {
    // CopyInto returns the number of rows written, so a conversion that comes back short counts as
    // a failure.
    if (!colour.Create(rw, rh, 24, 0) || cut.CopyInto(&colour, 0, 0) != rh) return 0;
    piece = &colour;
  }
  std::string name = source->m_szFileName;  // the source may be this DIB
  if (!Create(width, height, 24, 0)) return 0;
  CJX_DIB strip, column;
  const CJX_DIB* working = piece;
  int workingWidth = rw;
  if (mode & JXDIB_IMG_TILEX) {
    if (!strip.Create(width, rh, 24, 0)) return 0;
    // A piece 10 wide in a target of 25 is set at 0, 10 and 20, and CopyInto cuts the last one to
    // 5 columns.
    for (int x = 0; rw > 0 && x < width; x += rw) piece->CopyInto(&strip, x, 0);
    working = &strip;
    workingWidth = width;
  }
  if (mode & JXDIB_IMG_TILEY) {
    // Builds on the strip when the picture was tiled across, so both tile flags together fill the
    // whole target.
    if (!column.Create(workingWidth, height, 24, 0)) return 0;
    for (int y = 0; rh > 0 && y < height; y += rh) working->CopyInto(&column, 0, y);
    working = &column;
  }
  // Works on what the tiling left. Tiled across and stretched, the strip already has the full
  // width and changes only in height. With no stretch flag the piece is copied to the top left,
  // and whatever it does not reach stays black.
  if (mode & JXDIB_IMG_STRETCH)
    working->ResizeInto(this, interpolation);
  else
    working->CopyInto(this, 0, 0);
  SetFileName(name.c_str());
  return 1;
}

// Builds the target from nine pieces: corners keep their size, edges change along one direction
// and the centre along both. With all borders 0 it is a single scaling of the whole rectangle.
int CJX_DIB::StretchWithBorders(const CJX_DIB* source, const RECT* rect, int l, int t, int r, int b, int width,
                                int height, DWORD mode, const DWORD* edgeModes, int interpolation) {
  if (source == nullptr || rect == nullptr || width <= 0 || height <= 0) return 0;
  if (l == 0 && t == 0 && r == 0 && b == 0) return CreateScaled(source, rect, width, height, mode, interpolation);
  CJX_DIB copy;
  // Create would free the pixels that the pieces are still to be cut from, so the picture works
  // from a copy of itself.
  if (source == this) {
    RECT whole{0, 0, GetWidth(), GetHeight()};
    if (!copy.CreateFromRect(this, &whole)) return 0;
    source = &copy;
  }
  if (!Create(width, height, 24, 0)) return 0;
  const RECT& R = *rect;
  // The edges take the low 16 bits of mode unless edgeModes gives them their own, in the order
  // left, top, right, bottom.
  DWORD low = mode & 0xFFFF;
  DWORD ml = edgeModes ? edgeModes[0] : low, mt = edgeModes ? edgeModes[1] : low;
  DWORD mr = edgeModes ? edgeModes[2] : low, mb = edgeModes ? edgeModes[3] : low;
  // Pieces that borders leave without width or height are skipped. This also covers a target
  // smaller than its two borders together.
  auto piece = [&](RECT s, RECT d, DWORD m) {
    if (s.right - s.left > 0 && s.bottom - s.top > 0 && d.right - d.left > 0 && d.bottom - d.top > 0)
      StretchPartInto(source, &s, &d, m, interpolation);
  };
  int W = width, H = height;
  // With a source 30 wide, borders of 5 and a target of 100, source columns 5 to 25 fill target
  // columns 5 to 95.
  piece({R.left + l, R.top + t, R.right - r, R.bottom - b}, {l, t, W - r, H - b}, mode);
  if (l > 0) piece({R.left, R.top + t, R.left + l, R.bottom - b}, {0, t, l, H - b}, ml);
  if (t > 0) piece({R.left + l, R.top, R.right - r, R.top + t}, {l, 0, W - r, t}, mt);
  if (r > 0) piece({R.right - r, R.top + t, R.right, R.bottom - b}, {W - r, t, W, H - b}, mr);
  if (b > 0) piece({R.left + l, R.bottom - b, R.right - r, R.bottom}, {l, H - b, W - r, H}, mb);
  // Source and target corners have equal sizes, so CreateScaled only cuts them out and the mode of
  // 0 plays no part.
  if (l && t) piece({R.left, R.top, R.left + l, R.top + t}, {0, 0, l, t}, 0);
  if (r && t) piece({R.right - r, R.top, R.right, R.top + t}, {W - r, 0, W, t}, 0);
  if (r && b) piece({R.right - r, R.bottom - b, R.right, R.bottom}, {W - r, H - b, W, H}, 0);
  if (l && b) piece({R.left, R.bottom - b, R.left + l, R.bottom}, {0, H - b, l, H}, 0);
  SetFileName(source->m_szFileName);
  return 1;
}

void CJX_DIB::StretchPartInto(const CJX_DIB* source, const RECT* sourceRect, const RECT* targetRect, DWORD mode,
                              int interpolation) {
  if (source == nullptr || sourceRect == nullptr || targetRect == nullptr) return;
  CJX_DIB part;
  if (!part.CreateScaled(source, sourceRect, targetRect->right - targetRect->left,
                         targetRect->bottom - targetRect->top, mode, interpolation))
    return;
  // CopyInto wraps negative positions round to the far side, so the target rectangle should start
  // inside this picture.
  part.CopyInto(this, targetRect->left, targetRect->top);
}

// Copies the picture to (x, y) of the target and returns the number of rows written. Pictures of
// the same depth are copied byte for byte without comparing colour tables, so 8-bit pixels keep
// their index and take on the target's colours.
int CJX_DIB::CopyInto(CJX_DIB* target, int x, int y) const {
  if (IsEmpty() || target == nullptr || target->IsEmpty() || target == this) return 0;
  int targetBits = target->GetBitCount();
  int bytesPerPixel = targetBits == 8 ? 1 : (targetBits == 15 || targetBits == 16) ? 2 : targetBits == 24 ? 3
                                                                                      : targetBits == 32 ? 4
                                                                                                         : 0;
  int tw = target->GetWidth(), th = target->GetHeight();
  int sw = GetWidth(), sh = GetHeight();
  // Rows of this picture in the target's format, from the top.
  std::vector<BYTE> converted;
  size_t convertedStride = 0;
  if (GetBitCount() != targetBits) {
    if (bytesPerPixel == 0) return 0;
    HDC ic = CreateIC("DISPLAY", nullptr, nullptr, nullptr);
    if (ic == nullptr) return 0;
    std::vector<BYTE> infoBlock(JXDIB_HEADER_BLOCK_SIZE);
    BITMAPINFO* info = reinterpret_cast<BITMAPINFO*>(infoBlock.data());
    // The section takes the target's format and colour table, so SetDIBits does the whole
    // conversion. The table is cut to 256 entries to fit the block.
    std::memcpy(info, target->m_pHeader,
                sizeof(BITMAPINFOHEADER) + std::min(target->GetColorCount(), 256) * sizeof(RGBQUAD));
    info->bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info->bmiHeader.biWidth = sw;
    info->bmiHeader.biHeight = -sh;  // top-down: rows read from the top
    info->bmiHeader.biSizeImage = 0;
    void* sectionBits = nullptr;
    HBITMAP section = CreateDIBSection(ic, info, DIB_RGB_COLORS, &sectionBits, nullptr, 0);
    bool ok = section != nullptr && sectionBits != nullptr &&
              SetDIBits(ic, section, 0, static_cast<UINT>(sh), m_pBits, m_pHeader, DIB_RGB_COLORS) != 0;
    if (ok) {
      // GDI may hold drawing back in a batch; the section's memory must not be read before it is
      // flushed.
      GdiFlush();
      convertedStride = cjx_dib_impl::StrideOf(sw, static_cast<WORD>(targetBits));
      converted.assign(static_cast<const BYTE*>(sectionBits),
                       static_cast<const BYTE*>(sectionBits) + convertedStride * static_cast<size_t>(sh));
    }
    if (section) DeleteObject(section);
    DeleteDC(ic);
    if (!ok) return 0;
  }
  if (tw <= 0 || th <= 0) return 0;
  // A position outside is wrapped, not clipped: x = -3 in a target 10 wide becomes 7. Only 3
  // columns fit from there, and the rest is dropped, not continued at the left.
  x %= tw;
  if (x < 0) x += tw;
  y %= th;
  if (y < 0) y += th;
  int rows = std::min(sh, th - y);
  int cols = std::min(sw, tw - x);
  if (bytesPerPixel == 0 || rows <= 0 || cols <= 0) return 0;
  for (int i = 0; i < rows; ++i) {
    const BYTE* from = converted.empty() ? GetLine(i) : converted.data() + convertedStride * i;
    std::memcpy(target->GetLine(y + i) + static_cast<size_t>(x) * bytesPerPixel, from,
                static_cast<size_t>(cols) * bytesPerPixel);
  }
  return rows;
}

// Fills the whole target with this picture. Both must be pictures GetIplImage can describe, with
// the same channel count; otherwise the target is left as it is.
void CJX_DIB::ResizeInto(CJX_DIB* target, int interpolation) const {
  JXImageHeader from{}, to{};
  if (target == nullptr || !GetIplImage(&from) || !target->GetIplImage(&to)) return;
  if (from.nChannels != to.nChannels) return;
  cjx_dib_impl::PlaneView a{from.nWidth, from.nHeight, from.nChannels, this};
  cjx_dib_impl::PlaneView b{to.nWidth, to.nHeight, to.nChannels, target};
  cjx_dib_impl::Rescale(a, b, interpolation);
}

int CJX_DIB::GetIplImage(JXImageHeader* header) const {
  if (header == nullptr || IsEmpty()) return 0;
  int bits = GetBitCount();
  // A 24-bit picture must be at least 2 by 2 pixels to be described; an 8-bit one has no such
  // limit.
  bool colour = bits == 24 && GetWidth() > 1 && GetHeight() > 1;
  if (!colour && bits != 8) return 0;
  std::memset(header, 0, sizeof(*header));
  header->nSize = 112;
  header->nChannels = colour ? 3 : 1;
  header->nDepth = 8;
  std::memcpy(header->szColorModel, colour ? "RGB" : "Gray", colour ? 4 : 4);
  std::memcpy(header->szChannelSeq, colour ? "BGR" : "GRAY", 4);
  header->nOriginBottomLeft = IsBottomUp() ? 1 : 0;
  header->nAlign = 4;
  header->nWidth = GetWidth();
  header->nHeight = GetHeight();
  header->nWidthStep = GetBytesPerLine();
  header->nImageSize = header->nWidthStep * header->nHeight;
  // The description borrows the pixels, so it is valid only until this picture is freed or
  // replaced. The rows come in memory order, and nOriginBottomLeft says which way that is.
  header->pData = m_pBits;
  return 1;
}

int CJX_DIB::GetBytesPerLine() const {
  if (m_pHeader == nullptr) return 0;
  return static_cast<int>(cjx_dib_impl::StrideOf(m_pHeader->bmiHeader.biWidth, m_pHeader->bmiHeader.biBitCount));
}

BYTE* CJX_DIB::GetLine(int row) const {
  if (IsEmpty() || row < 0 || row >= GetHeight()) return nullptr;
  // In a bottom-up picture 10 rows high, row 0 is the last one in memory, row 9. A row outside the
  // picture gives null, which callers must rule out before adding a column offset.
  int memoryRow = IsBottomUp() ? GetHeight() - 1 - row : row;
  return m_pBits + static_cast<size_t>(memoryRow) * GetBytesPerLine();
}

// Magenta is also the answer for a point outside and for depths other than 8 and 24, so it cannot
// be told from a pixel that is really magenta.
COLORREF CJX_DIB::GetPixelColor(int x, int y) const {
  int bits = GetBitCount();
  if (bits != 8 && bits != 24) return JXDIB_KEY_MAGENTA;
  BYTE* line = GetLine(y);
  if (line == nullptr || x < 0 || x >= GetWidth()) return JXDIB_KEY_MAGENTA;
  if (bits == 24) {
    const BYTE* p = line + static_cast<size_t>(x) * 3;
    return RGB(p[2], p[1], p[0]);
  }
  const RGBQUAD& q = m_pHeader->bmiColors[line[x]];
  return RGB(q.rgbRed, q.rgbGreen, q.rgbBlue);
}

// Counts the entries of the colour table. A count stored in a 40-byte header overrides the one
// from the depth and can exceed 256, so callers limit it before they copy.
int CJX_DIB::GetDIBColorCount(const BITMAPINFOHEADER* header) {
  if (header == nullptr) return 0;
  WORD bitCount = header->biBitCount;
  // In the 12-byte header the bit count sits at offset 10, where the larger structure has another
  // field.
  if (header->biSize == 12) bitCount = cjx_dib_impl::Le16(reinterpret_cast<const BYTE*>(header) + 10);
  int count = bitCount == 1 ? 2 : bitCount == 4 ? 16 : bitCount == 8 ? 256 : 0;
  if (header->biSize == 40 && header->biClrUsed != 0)
    count = header->biClrUsed > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int>(header->biClrUsed);
  return count;
}

int CJX_DIB::GetColorCount() const { return m_pHeader ? GetDIBColorCount(&m_pHeader->bmiHeader) : 0; }

// Right and bottom are exclusive and may equal the size: in a picture 100 wide, -5 to 120 becomes
// 0 to 100. A rectangle wholly outside becomes empty.
RECT* CJX_DIB::ClampRect(RECT* rect) const {
  if (rect == nullptr) return rect;
  int w = GetWidth(), h = GetHeight();
  rect->left = std::clamp<LONG>(rect->left, 0, w);
  rect->right = std::clamp<LONG>(rect->right, 0, w);
  rect->top = std::clamp<LONG>(rect->top, 0, h);
  rect->bottom = std::clamp<LONG>(rect->bottom, 0, h);
  return rect;
}

// ---------------------------------------------------------------- drawing

int CJX_DIB::Draw(CDC* dc, int x, int y) const { return DrawWithRop(dc, x, y, SRCCOPY); }

// The source position goes to StretchDIBits unchanged, so sourceY counts rows in memory and, in a
// bottom-up picture, starts from the bottom edge.
int CJX_DIB::DrawSection(CDC* dc, int x, int y, int width, int height, int sourceX, int sourceY) const {
  return DrawStretched(dc, x, y, width, height, sourceX, sourceY, width, height, SRCCOPY);
}

int CJX_DIB::DrawStretched(CDC* dc, int x, int y, int width, int height, int sourceX, int sourceY, int sourceWidth,
                           int sourceHeight, DWORD rop) const {
  if (dc == nullptr || dc->GetSafeHdc() == nullptr || IsEmpty()) return 0;
  return StretchDIBits(dc->GetSafeHdc(), x, y, width, height, sourceX, sourceY, sourceWidth, sourceHeight, m_pBits,
                       m_pHeader, DIB_RGB_COLORS, rop);
}

int CJX_DIB::DrawWithRop(CDC* dc, int x, int y, DWORD rop) const {
  if (IsEmpty()) return 0;
  return DrawStretched(dc, x, y, GetWidth(), GetHeight(), 0, 0, GetWidth(), GetHeight(), rop);
}

// Leaves out magenta pixels of a 24-bit picture. Other depths are drawn whole, as their pixels are
// not compared with a key.
int CJX_DIB::DrawTransparent(CDC* dc, int x, int y) const {
  if (dc == nullptr || dc->GetSafeHdc() == nullptr || IsEmpty()) return 0;
  if (GetBitCount() != 24) return Draw(dc, x, y);
  int w = GetWidth(), h = GetHeight();
  cjx_dib_impl::MaskedPicture pic;
  pic.InitKeyed(*this, 0, 0, w, h, JXDIB_KEY_MAGENTA);
  return pic.Blit(dc->GetSafeHdc(), x, y);
}

int CJX_DIB::DrawTransparentSection(CDC* dc, int x, int y, int sourceX, int sourceY, int width, int height,
                                    COLORREF key) const {
  if (dc == nullptr || dc->GetSafeHdc() == nullptr || IsEmpty()) return 0;
  if (GetBitCount() != 24) return DrawSection(dc, x, y, width, height, sourceX, sourceY);
  if (width == -1) width = GetWidth();
  if (height == -1) height = GetHeight();
  if (sourceX < 0 || sourceY < 0 || width <= 0 || height <= 0 || sourceX + width > GetWidth() ||
      sourceY + height > GetHeight())
    return 0;
  // The source y counts memory rows, as for StretchDIBits: in a bottom-up
  // picture the section's first memory row is its bottom line.
  int topRow = IsBottomUp() ? GetHeight() - sourceY - height : sourceY;
  // In a bottom-up picture 100 high, a section 20 high with sourceY 10 starts at row 100 - 10 - 20
  // = 70 from the top.
  cjx_dib_impl::MaskedPicture pic;
  pic.InitKeyed(*this, sourceX, topRow, width, height, key);
  return pic.Blit(dc->GetSafeHdc(), x, y);
}

// The tolerance is compared with the squared distance: 300 leaves out a pixel that differs by 10
// in each channel, as 100 + 100 + 100 is not above 300. With 0 only the exact key colour is left
// out.
int CJX_DIB::DrawColorKeyed(CDC* dc, int x, int y, COLORREF key, int tolerance, bool pixelByPixel) const {
  if (dc == nullptr || dc->GetSafeHdc() == nullptr || IsEmpty()) return 0;
  if (GetBitCount() != 24) return Draw(dc, x, y);
  int w = GetWidth(), h = GetHeight();
  HDC target = dc->GetSafeHdc();
  // Pixels not above the tolerance are left out on both paths. The blit path
  // works on a copy: the picture may be shared by many controls.
  cjx_dib_impl::MaskedPicture pic;
  pic.Init(w, h);
  const uint32_t keyPixel = 0xFF000000u | ((key & 0xFF) << 16) | (key & 0xFF00) | ((key >> 16) & 0xFF);
  for (int row = 0; row < h; ++row) {
    const BYTE* src = GetLine(row);
    for (int col = 0; col < w; ++col, src += 3) {
      size_t i = static_cast<size_t>(row) * w + col;
      bool keep = cjx_dib_impl::Dist2(src, key) > tolerance;
      // Pixels to be left out become exactly the key colour, since the transparent blit drops only
      // exact matches and knows nothing of the tolerance.
      pic.pixels[i] = keep ? cjx_dib_impl::Px32(src) : keyPixel;
      pic.draw[i] = keep;
    }
  }
  JXTransparentBltProc transparentBlt = JXGetTransparentBlt();
  // Without a transparent blit on this system, or when the caller asks for it, the picture is
  // drawn in runs.
  if (transparentBlt == nullptr || pixelByPixel) return pic.Blit(target, x, y);

  // A kept pixel of exactly the key colour cannot pass through the key; it
  // can only be one when the tolerance is negative. Such pictures go the
  // pixel way.
  for (size_t i = 0; i < pic.pixels.size(); ++i)
    if (pic.draw[i] && pic.pixels[i] == keyPixel) return pic.Blit(target, x, y);
  HDC memory = CreateCompatibleDC(target);
  HBITMAP bitmap = memory ? CreateCompatibleBitmap(target, w, h) : nullptr;
  int result = 0;
  if (bitmap != nullptr) {
    HGDIOBJ old = SelectObject(memory, bitmap);
    BITMAPINFO bi = JXMakeTopDown32Info(w, h);
    StretchDIBits(memory, 0, 0, w, h, 0, 0, w, h, pic.pixels.data(), &bi, DIB_RGB_COLORS, SRCCOPY);
    result = transparentBlt(target, x, y, w, h, memory, 0, 0, w, h, key & 0xFFFFFF) ? h : 0;
    SelectObject(memory, old);
    DeleteObject(bitmap);
  }
  if (memory) DeleteDC(memory);
  return result;
}

void CJX_DIB::DrawBlended(HDC dc, int x, int y, COLORREF key, int opacity) const {
  if (dc == nullptr || IsEmpty() || opacity <= 0 || GetBitCount() != 24) return;
  opacity = std::min(opacity, 255);
  int w = GetWidth(), h = GetHeight();
  cjx_dib_impl::MaskedPicture pic;
  pic.InitKeyed(*this, 0, 0, w, h, key);
  // At full opacity the pixels are already right, so the background is not read at all.
  if (opacity < 255) {
    // What the context shows under the picture, read once.
    HDC memory = CreateCompatibleDC(dc);
    BITMAPINFO bi = JXMakeTopDown32Info(w, h);
    void* under = nullptr;
    HBITMAP section = memory ? CreateDIBSection(memory, &bi, DIB_RGB_COLORS, &under, nullptr, 0) : nullptr;
    if (section == nullptr || under == nullptr) {
      if (section) DeleteObject(section);
      if (memory) DeleteDC(memory);
      return;
    }
    HGDIOBJ old = SelectObject(memory, section);
    BitBlt(memory, 0, 0, w, h, dc, x, y, SRCCOPY);
    // The background must have arrived in the section before its memory is read through a plain
    // pointer.
    GdiFlush();
    const uint32_t* back = static_cast<const uint32_t*>(under);
    const uint32_t a = static_cast<uint32_t>(opacity), ia = 255u - a;
    for (size_t i = 0; i < pic.pixels.size(); ++i) {
      if (!pic.draw[i]) continue;
      uint32_t s = pic.pixels[i], d = back[i];
      // The weights add up to 255 and the sum is shifted by 8. At opacity 128, a picture value of
      // 200 over 100 gives (200 × 128 + 100 × 127) >> 8 = 149.
      uint32_t r = ((((s >> 16) & 0xFF) * a + ((d >> 16) & 0xFF) * ia) >> 8) & 0xFF;
      uint32_t g = ((((s >> 8) & 0xFF) * a + ((d >> 8) & 0xFF) * ia) >> 8) & 0xFF;
      uint32_t b = (((s & 0xFF) * a + (d & 0xFF) * ia) >> 8) & 0xFF;
      pic.pixels[i] = 0xFF000000u | (r << 16) | (g << 8) | b;
    }
    SelectObject(memory, old);
    DeleteObject(section);
    DeleteDC(memory);
  }
  pic.Blit(dc, x, y);
}

// Mixes each channel with the pixel's average grey. At factor 1, the channels 200, 50, 50 have the
// average 100 and become 150, 75, 75. A factor of 0 keeps the colours, and -1 or less gives plain
// grey without dividing by zero.
int CJX_DIB::DrawGrey(CDC* dc, int x, int y, float greyFactor) const {
  if (dc == nullptr || dc->GetSafeHdc() == nullptr || IsEmpty()) return 0;
  if (GetBitCount() != 24) return Draw(dc, x, y);
  int w = GetWidth(), h = GetHeight();
  cjx_dib_impl::MaskedPicture pic;
  pic.Init(w, h);
  std::fill(pic.draw.begin(), pic.draw.end(), BYTE{1});
  for (int row = 0; row < h; ++row) {
    const BYTE* src = GetLine(row);
    for (int col = 0; col < w; ++col, src += 3) {
      int g = (src[0] + src[1] + src[2]) / 3;
      BYTE out[3];
      for (int c = 0; c < 3; ++c) {
        if (greyFactor > -1.f)
          out[c] = static_cast<BYTE>(static_cast<int>((src[c] + greyFactor * g) / (greyFactor + 1.f)));
        else
          out[c] = static_cast<BYTE>(g);
      }
      pic.pixels[static_cast<size_t>(row) * w + col] = cjx_dib_impl::Px32(out);
    }
  }
  // Every pixel is drawn: one blit of the whole picture.
  BITMAPINFO bi = JXMakeTopDown32Info(w, h);
  return StretchDIBits(dc->GetSafeHdc(), x, y, w, h, 0, 0, w, h, pic.pixels.data(), &bi, DIB_RGB_COLORS, SRCCOPY);
}

// Packs the loose arguments into a parameter record for DrawWithParams. Edges without a mode of
// their own take the low 16 bits of mode, as the centre does.
void CJX_DIB::DrawEx(CDC* dc, const RECT* dest, const RECT* source, const RECT* borders, DWORD mode,
                     const DWORD* edgeModes, const RECT* inner, COLORREF centre) const {
  JXSkinBlitParams params;
  InitSkinBlitParams(&params);
  if (source) params.rcSource = *source;
  if (inner) params.rcInner = *inner;
  if (borders) params.rcBorders = *borders;
  DWORD low = mode & 0xFFFF;
  params.dwModeLeft = edgeModes ? edgeModes[0] : low;
  params.dwModeTop = edgeModes ? edgeModes[1] : low;
  params.dwModeRight = edgeModes ? edgeModes[2] : low;
  params.dwModeBottom = edgeModes ? edgeModes[3] : low;
  params.wCenterMode = static_cast<WORD>(low);
  params.crCenter = centre;
  DrawWithParams(dc, dest, &params);
}

void CJX_DIB::DrawWithParams(CDC* dc, const RECT* dest, const JXSkinBlitParams* record) const {
  if (dc == nullptr || dc->GetSafeHdc() == nullptr || dest == nullptr || record == nullptr || IsEmpty()) return;
  // Missing values are filled in on a copy, so a record shared by several drawings stays as it
  // was.
  JXSkinBlitParams params = *record;
  RECT& s = params.rcSource;
  // An all-zero source stands for the whole picture. It must be filled in before the size
  // comparison below, which reads it.
  if (s.left == 0 && s.top == 0 && s.right == 0 && s.bottom == 0) s = RECT{0, 0, GetWidth(), GetHeight()};
  if (params.dwRop == 0) params.dwRop = SRCCOPY;
  bool transparent = (params.dwFlags & JXDIB_IMG_FLAG_TRANSPARENT) != 0;
  // A source at (0, 0) with the size of the destination needs no scaling, so the picture is drawn
  // directly without a layer.
  if (dest->right - dest->left == s.right - s.left && dest->bottom - dest->top == s.bottom - s.top && s.left == 0 &&
      s.top == 0) {
    if (transparent)
      DrawTransparent(dc, dest->left, dest->top);
    else
      Draw(dc, dest->left, dest->top);
    return;
  }
  // The layer holds the whole picture at its own size, so source coordinates keep their meaning
  // when the parts are cut from it.
  RECT whole{0, 0, GetWidth(), GetHeight()};
  CJXDCLayer layer(dc->GetSafeHdc(), whole, false);
  HDC layerDC = layer.GetDC();
  if (layerDC == nullptr) return;
  CDC layerCDC;
  layerCDC.Attach(layerDC);
  Draw(&layerCDC, 0, 0);
  layerCDC.Detach();
  BlitDibPart(dc->GetSafeHdc(), *dest, layerDC, params);
}

// Makes a device bitmap and fills it with the scaled picture. A negative width or height stands
// for the picture's own; 0 is refused.
bool CJX_DIB::RenderToBitmap(CBitmap* bitmap, int width, int height, COLORREF fill) const {
  if (bitmap == nullptr || IsEmpty()) return false;
  int pw = GetWidth(), ph = GetHeight();
  if (width < 0) width = pw;
  if (height < 0) height = ph;
  if (width <= 0 || height <= 0 || pw <= 0 || ph <= 0) return false;
  HWND owner = nullptr;
  HDC reference = cjx_dib_impl::ReferenceDC(&owner);
  if (reference == nullptr) return false;
  HDC memory = CreateCompatibleDC(reference);
  HBITMAP made = memory ? CreateCompatibleBitmap(reference, width, height) : nullptr;
  bool drawn = false;
  if (made != nullptr) {
    // The old bitmap is given up only now that the new one exists. If the drawing then fails, the
    // result is false although the bitmap has been replaced.
    bitmap->DeleteObject();
    bitmap->Attach(made);
    HGDIOBJ old = SelectObject(memory, made);
    int oldMode = SetStretchBltMode(memory, COLORONCOLOR);
    POINT oldOrigin{0, 0};
    SetBrushOrgEx(memory, 0, 0, &oldOrigin);
    int dw = width, dh = height;
    // Compares the proportions by cross-multiplying in 64 bits, which avoids rounding. A 128 by 64
    // picture in 64 by 32 gives 4096 on both sides and is simply scaled to fit.
    if (static_cast<int64_t>(width) * ph != static_cast<int64_t>(height) * pw) {
      HBRUSH brush = CreateSolidBrush(fill);
      RECT all{0, 0, width, height};
      FillRect(memory, &all, brush);
      DeleteObject(brush);
      // One scale for both directions, chosen so that the picture covers the
      // bitmap; what overflows at the right or bottom is cut off.
      double scale = std::max(static_cast<double>(width) / pw, static_cast<double>(height) / ph);
      // For a 100 by 50 picture in 40 by 40 the scales are 0.4 and 0.8; the larger gives 80 by 40,
      // and the right half is cut off.
      dw = std::max(1, static_cast<int>(std::lround(pw * scale)));
      dh = std::max(1, static_cast<int>(std::lround(ph * scale)));
    }
    int lines = StretchDIBits(memory, 0, 0, dw, dh, 0, 0, pw, ph, m_pBits, m_pHeader, DIB_RGB_COLORS, SRCCOPY);
    drawn = lines > 0;
    SetStretchBltMode(memory, oldMode);
    SetBrushOrgEx(memory, oldOrigin.x, oldOrigin.y, nullptr);
    // A bitmap can be selected into only one DC at a time, so it must be released here before the
    // caller can draw with it.
    SelectObject(memory, old);
  }
  if (memory) DeleteDC(memory);
  ::ReleaseDC(owner, reference);
  return drawn;
}
