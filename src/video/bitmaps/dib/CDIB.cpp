#include "video/bitmaps/dib/CDIB.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "core/log/Locks.h"
#include "core/log/Logger.h"
#include "core/memory/TypedMemory.h"
#include "outside/jpeg/JpegCodec.h"
#include "platform/gdi/DrawDib.h"
#include "platform/mfc/Dc.h"
#include "platform/mfc/File.h"
#include "video/bitmaps/LpbiLayout.h"
#include "video/bitmaps/LpbiStretch.h"
#include "video/bitmaps/dib/BitmapPaint.h"
#include "video/bitmaps/dib/DrawCapabilities.h"
#include "video/bitmaps/dib/GlobalDrawLock.h"

IMPLEMENT_DYNCREATE(CDIB, CObject)

namespace {

// The DrawDib handle every CDIB draws with: opened on first use, closed when
// the program ends.
struct SharedDrawDib {
  SharedDrawDib() : handle(DrawDibOpen()) {}
  ~SharedDrawDib() { DrawDibClose(handle); }
  HDRAWDIB handle;
};
HDRAWDIB GetSharedDrawDib() {
  static SharedDrawDib shared;
  return shared.handle;
}

HDC HdcOf(CDC* dc) { return dc ? dc->m_hDC : nullptr; }

LONG AbsHeight(const BITMAPINFOHEADER* b) { return static_cast<LONG>(LpbiAbsHeight(b->biHeight)); }

// Row `row` counted from the top of a picture whose pixels start at bits.
BYTE* RowFromTop(const BITMAPINFOHEADER* b, const BYTE* bits, LONG row) {
  const size_t stride = static_cast<size_t>(LpbiStride(b->biWidth, b->biBitCount));
  const LONG memoryRow = b->biHeight > 0 ? b->biHeight - 1 - row : row;
  return const_cast<BYTE*>(bits) + stride * static_cast<size_t>(memoryRow);
}

// A 24-bit picture with a sound geometry.
bool Is24(const BITMAPINFOHEADER* b) {
  LpbiGeometry g;
  return b && GetLpbiGeometryOf(b, 24, &g);
}

// The pixels of a block whose pixels follow its 40-byte header directly.
const BYTE* PixelsAfter40(const BITMAPINFOHEADER* b) { return reinterpret_cast<const BYTE*>(b) + LPBI_HEADER_SIZE; }

// Wraps a block the caller owns for the length of a call.
class BorrowedDib : public CDIB {
 public:
  explicit BorrowedDib(const BITMAPINFOHEADER* block) { m_lpbi = const_cast<BITMAPINFOHEADER*>(block); }
  ~BorrowedDib() override { m_lpbi = nullptr; }
};

bool ReadExactly(CFile* file, void* buffer, UINT count) { return file->Read(buffer, count) == count; }

}  // namespace

// ---------------------------------------------------------------- life

CDIB::CDIB() { m_pCapabilities = GetSystemDrawCapabilities(this); }

CDIB::CDIB(const CDIB* other) {
  if (other && other->m_lpbi &&
      Create(other->GetWidth(), other->GetHeight(), other->GetBitCount(), static_cast<int>(other->m_lpbi->biClrUsed))) {
    // A block the other was handed may say more than its geometry; copy no
    // more than the new block holds.
    const DWORD size = std::min(other->GetDIBSize(), GetDIBSize());
    std::memcpy(m_lpbi, other->m_lpbi, size);
  }
  m_pCapabilities = GetSystemDrawCapabilities(this);
}

CDIB::~CDIB() {
  Free();
  ReleaseSystemDrawCapabilities(m_pCapabilities);
  m_pCapabilities = nullptr;
}

CSystemDrawCapabilities* CDIB::GetSystemDrawCapabilities(CDIB*) { return AcquireSystemDrawCapabilities(); }

void CDIB::Replace(BITMAPINFOHEADER* block) {
  if (block == m_lpbi) return;
  Free();
  m_lpbi = block;
}

// ---------------------------------------------------------------- geometry

LONG CDIB::GetWidth() const { return m_lpbi ? m_lpbi->biWidth : 0; }
LONG CDIB::GetHeight() const { return m_lpbi ? m_lpbi->biHeight : 0; }
int CDIB::GetBitCount() const { return m_lpbi ? m_lpbi->biBitCount : 0; }

DWORD CDIB::GetStride() const {
  return m_lpbi ? static_cast<DWORD>(LpbiStride(m_lpbi->biWidth, m_lpbi->biBitCount)) : 0;
}

DWORD CDIB::GetImageSize() const { return m_lpbi ? GetLpbiImageSize(m_lpbi) : 0; }

DWORD CDIB::GetDIBSize() const { return m_lpbi ? GetLpbiBlockSize(m_lpbi) : 0; }

BYTE* CDIB::GetBits() const { return m_lpbi ? GetLpbiPixels(m_lpbi) : nullptr; }

BYTE* CDIB::GetPixelAddress(int x, int y) const {
  if (!m_lpbi || m_lpbi->biBitCount != 24) return nullptr;
  return RowFromTop(m_lpbi, GetBits(), y) + 3 * static_cast<ptrdiff_t>(x);
}

DWORD CDIB::GetColorCount() const { return m_lpbi ? GetLpbiColorCount(m_lpbi) : 0; }

// ---------------------------------------------------------------- making

namespace {
// A block for a colour count as headers carry it: a count no int holds (a
// damaged or hostile header) is refused rather than read as none, since the
// header copied in later would still claim it.
bool AllocForCount(BITMAPINFOHEADER** block, LONG width, LONG height, int bitCount, DWORD colors) {
  return colors <= 0x7FFFFFFF && AllocLpbi(block, width, height, bitCount, static_cast<int>(colors)) != 0;
}
}  // namespace

int CDIB::Create(LONG width, LONG height, int bitCount, int colorCount) {
  BITMAPINFOHEADER* block = nullptr;
  if (colorCount < 0 || !AllocLpbi(&block, width, height, bitCount, colorCount)) return 0;
  Replace(block);
  return 1;
}

int CDIB::CreateForRect(const RECT* rect, int bitCount, int colorCount) {
  if (!rect) return 0;
  return Create(rect->right - rect->left, rect->bottom - rect->top, bitCount, colorCount);
}

void CDIB::Free() { FreeLpbi(&m_lpbi); }

void CDIB::Attach(BITMAPINFOHEADER* lpbi) { Replace(lpbi); }

BITMAPINFOHEADER* CDIB::Detach() {
  BITMAPINFOHEADER* block = m_lpbi;
  m_lpbi = nullptr;
  return block;
}

int CDIB::CopyFromLpbi(const BITMAPINFOHEADER* lpbi) {
  if (!lpbi) return 0;
  BITMAPINFOHEADER measured = *lpbi;
  const DWORD sourceSize = GetLpbiBlockSize(&measured);
  BITMAPINFOHEADER* block = nullptr;
  if (!AllocForCount(&block, lpbi->biWidth, lpbi->biHeight, lpbi->biBitCount, lpbi->biClrUsed)) return 0;
  const DWORD size = std::min(sourceSize, GetLpbiBlockSize(block));
  std::memcpy(block, lpbi, size);
  Replace(block);
  return 1;
}

// ---------------------------------------------------------------- pixel work

int CDIB::CreateTintedCopy(const CDIB* source, DWORD key, COLORREF colour, double amount) {
  if (!source || !Is24(source->m_lpbi)) return 0;
  amount = std::clamp(amount, 0.0, 1.0);
  const int a = static_cast<int>(amount * 256);
  const int b = static_cast<int>((1 - amount) * 256);
  // Tables in memory order: blue, green, red.
  const int parts[3] = {GetBValue(colour), GetGValue(colour), GetRValue(colour)};
  BYTE table[3][256];
  for (int c = 0; c < 3; ++c)
    for (int i = 0; i < 256; ++i) table[c][i] = static_cast<BYTE>(((parts[c] * b + i * a) >> 8) & 255);

  // Made aside, so that a source that is this object stays readable.
  const BITMAPINFOHEADER* s = source->m_lpbi;
  BITMAPINFOHEADER* block = nullptr;
  if (!AllocForCount(&block, s->biWidth, s->biHeight, s->biBitCount, s->biClrUsed)) return 0;
  const size_t stride = static_cast<size_t>(LpbiStride(s->biWidth, 24));
  const BYTE* in = source->GetBits();
  BYTE* out = GetLpbiPixels(block);
  const LONG rows = AbsHeight(s);
  for (LONG y = 0; y < rows; ++y) {
    const BYTE* p = in + stride * static_cast<size_t>(y);
    BYTE* q = out + stride * static_cast<size_t>(y);
    for (LONG x = 0; x < s->biWidth; ++x, p += 3, q += 3) {
      const DWORD value = (DWORD(p[2]) << 16) | (DWORD(p[1]) << 8) | p[0];
      if (value == key) {
        q[0] = static_cast<BYTE>(parts[0]);
        q[1] = static_cast<BYTE>(parts[1]);
        q[2] = static_cast<BYTE>(parts[2]);
      } else {
        q[0] = table[0][p[0]];
        q[1] = table[1][p[1]];
        q[2] = table[2][p[2]];
      }
    }
  }
  Replace(block);
  return 1;
}

int CDIB::CopyRectFromLpbi(const BITMAPINFOHEADER* source, const RECT* rect, const POINT* destination) {
  if (!source || !rect || !destination || !Is24(m_lpbi) || !Is24(source)) return 0;
  const LONG w = rect->right - rect->left, h = rect->bottom - rect->top;
  if (rect->left < 0 || rect->top < 0 || w < 0 || h < 0 || rect->right > source->biWidth ||
      rect->bottom > AbsHeight(source) || destination->x < 0 || destination->y < 0 ||
      destination->x + w > m_lpbi->biWidth || destination->y + h > AbsHeight(m_lpbi))
    return 0;
  const BYTE* in = PixelsAfter40(source);
  BYTE* out = GetBits();
  for (LONG i = 0; i < h; ++i)
    std::memcpy(RowFromTop(m_lpbi, out, destination->y + i) + 3 * size_t(destination->x),
                RowFromTop(source, in, rect->top + i) + 3 * size_t(rect->left), 3 * size_t(w));
  return 1;
}

int CDIB::AlphaBlendRectFromLpbi(const BITMAPINFOHEADER* source, const RECT* rect, const BITMAPINFOHEADER* alpha,
                                 const POINT* alphaPosition, const POINT* destination, bool premultiplied) {
  if (!source || !rect || !alpha || !alphaPosition || !destination) return 0;
  BorrowedDib src(source), alp(alpha);
  if (!Is24(m_lpbi) || !Is24(source) || !Is24(alpha)) return 0;
  const LONG w = rect->right - rect->left, h = rect->bottom - rect->top;
  auto inside = [w, h](const CDIB& dib, LONG x, LONG y) {
    return x >= 0 && y >= 0 && x + w <= dib.GetWidth() && y + h <= AbsHeight(dib.GetLpbi());
  };
  if (w < 0 || h < 0 || !inside(*this, destination->x, destination->y) || !inside(src, rect->left, rect->top) ||
      !inside(alp, alphaPosition->x, alphaPosition->y))
    return 0;
  for (LONG i = 0; i < h; ++i) {
    const BYTE* s = src.GetPixelAddress(rect->left, rect->top + i);
    const BYTE* a = alp.GetPixelAddress(alphaPosition->x, alphaPosition->y + i);
    BYTE* d = GetPixelAddress(destination->x, destination->y + i);
    for (LONG j = 0; j < 3 * w; ++j) {
      const unsigned inv = 255u - a[j];
      const unsigned weight = premultiplied ? 255u : a[j];
      d[j] = static_cast<BYTE>(std::min(inv * d[j] + weight * s[j] + 127u, 65025u) / 255u);
    }
  }
  return 1;
}

void CDIB::ApplyColorEffect(int kind) {
  if (!Is24(m_lpbi) || (kind != DIB_COLOR_EFFECT_GREY && kind != DIB_COLOR_EFFECT_DARKEN)) return;
  const size_t stride = GetStride();
  BYTE* bits = GetBits();
  for (LONG y = 0; y < AbsHeight(m_lpbi); ++y) {
    BYTE* p = bits + stride * static_cast<size_t>(y);
    for (LONG x = 0; x < m_lpbi->biWidth; ++x, p += 3) {
      if (kind == DIB_COLOR_EFFECT_GREY) {
        const BYTE g = static_cast<BYTE>((p[0] + p[1] + p[2]) / 3);
        p[0] = p[1] = p[2] = g;
      } else {
        p[0] >>= 1;
        p[1] >>= 1;
        p[2] >>= 1;
      }
    }
  }
}

int CDIB::Resize(LONG width, LONG height) {
  if (!m_lpbi) return 0;
  BITMAPINFOHEADER* block = nullptr;
  if (!AllocForCount(&block, width, height, m_lpbi->biBitCount, m_lpbi->biClrUsed)) return 0;
  std::memcpy(reinterpret_cast<BYTE*>(block) + LPBI_HEADER_SIZE,
              reinterpret_cast<const BYTE*>(m_lpbi) + GetLpbiHeaderSize(m_lpbi), GetLpbiTableBytes(block));
  BYTE* pixels = GetLpbiPixels(block);
  int ok = 0;
  if (m_lpbi->biBitCount == 24) {
    ok = ResampleLpbi24(m_lpbi, GetBits(), block, pixels, 0, 0, width, height);
  } else if (m_lpbi->biBitCount == 8 || m_lpbi->biBitCount == 32) {
    // Palette indices cannot be mixed: the nearest pixel keeps them intact.
    ok = ResizeLpbiIpl(block, pixels, m_lpbi, GetBits(), IPL_INTER_NN) ? 1 : 0;
  }
  if (!ok) {
    FreeLpbi(&block);
    return 0;
  }
  Replace(block);
  return 1;
}

// ---------------------------------------------------------------- loading

int CDIB::SetFromHeaderAndBits(BITMAPINFOHEADER* header, const void* bits) {
  if (!header) return 1;
  const DWORD headerSize = GetLpbiHeaderSize(header);
  const DWORD tableBytes = GetLpbiTableBytes(header);
  if (!bits) bits = reinterpret_cast<const BYTE*>(header) + headerSize + tableBytes;
  const DWORD newBytes = GetLpbiImageSize(header);
  BITMAPINFOHEADER* block = nullptr;
  if (!m_lpbi) {
    if (!AllocForCount(&block, header->biWidth, header->biHeight, header->biBitCount, header->biClrUsed)) return 0;
    std::memcpy(reinterpret_cast<BYTE*>(block) + LPBI_HEADER_SIZE, reinterpret_cast<const BYTE*>(header) + headerSize,
                header->biClrUsed * 4);
    // Never more than the new block holds, whatever the header claims.
    const DWORD copied = std::min(newBytes, block->biSizeImage);
    if (copied == 0) {
      FreeLpbi(&block);
      return 0;
    }
    std::memcpy(GetLpbiPixels(block), bits, copied);
    Replace(block);
    return 1;
  }
  if (header->biWidth != m_lpbi->biWidth || header->biBitCount != m_lpbi->biBitCount ||
      header->biClrUsed != m_lpbi->biClrUsed)
    return 0;
  // Stacked: the new rows at the bottom, the old rows above them.
  const LONG height = m_lpbi->biHeight + header->biHeight;
  if (!AllocForCount(&block, m_lpbi->biWidth, height, m_lpbi->biBitCount, m_lpbi->biClrUsed)) return 0;
  std::memcpy(reinterpret_cast<BYTE*>(block) + LPBI_HEADER_SIZE, reinterpret_cast<const BYTE*>(m_lpbi) + LPBI_HEADER_SIZE,
              GetLpbiTableBytes(block));
  const size_t stride = static_cast<size_t>(LpbiStride(block->biWidth, block->biBitCount));
  const DWORD newCopied = static_cast<DWORD>(std::min<uint64_t>(newBytes, stride * LpbiAbsHeight(header->biHeight)));
  const DWORD oldCopied = std::min(GetLpbiImageSize(m_lpbi), block->biSizeImage - newCopied);
  if (newCopied + oldCopied == 0) {
    FreeLpbi(&block);
    return 0;
  }
  BYTE* out = GetLpbiPixels(block);
  std::memcpy(out, bits, newCopied);
  std::memcpy(out + newCopied, GetBits(), oldCopied);
  Replace(block);
  return 1;
}

int CDIB::SetFromLpbi(BITMAPINFOHEADER* lpbi) {
  if (!lpbi) return 0;
  return SetFromHeaderAndBits(lpbi, nullptr);
}

int CDIB::ReadFromFile(CFile* file) {
  auto fail = [this]() {
    Free();
    return 0;
  };
  if (!file) return fail();
  const int64_t start = file->GetPosition();
  BYTE fileHeader[14];
  if (start < 0 || !ReadExactly(file, fileHeader, sizeof fileHeader)) return fail();
  if ((fileHeader[0] | (fileHeader[1] << 8)) != 0x4D42) return fail();
  const DWORD offBits = DWORD(fileHeader[10]) | (DWORD(fileHeader[11]) << 8) | (DWORD(fileHeader[12]) << 16) |
                        (DWORD(fileHeader[13]) << 24);
  BYTE info[40];
  if (!ReadExactly(file, info, sizeof info)) return fail();
  auto le32 = [](const BYTE* p) { return DWORD(p[0]) | (DWORD(p[1]) << 8) | (DWORD(p[2]) << 16) | (DWORD(p[3]) << 24); };
  auto le16 = [](const BYTE* p) { return WORD(p[0] | (p[1] << 8)); };
  BITMAPINFOHEADER h{};
  const DWORD size = le32(info);
  const bool core = size == LPBI_CORE_HEADER_SIZE;
  if (size == LPBI_HEADER_SIZE) {
    h.biSize = size;
    h.biWidth = static_cast<LONG>(le32(info + 4));
    h.biHeight = static_cast<LONG>(le32(info + 8));
    h.biPlanes = le16(info + 12);
    h.biBitCount = le16(info + 14);
    h.biCompression = le32(info + 16);
    h.biSizeImage = le32(info + 20);
    h.biXPelsPerMeter = static_cast<LONG>(le32(info + 24));
    h.biYPelsPerMeter = static_cast<LONG>(le32(info + 28));
    h.biClrUsed = le32(info + 32);
    h.biClrImportant = le32(info + 36);
  } else if (core) {
    BYTE coreHeader[12];
    if (file->Seek(start + 14, CFile::begin) < 0 || !ReadExactly(file, coreHeader, sizeof coreHeader)) return fail();
    h.biSize = LPBI_HEADER_SIZE;
    h.biWidth = le16(coreHeader + 4);
    h.biHeight = le16(coreHeader + 6);
    h.biPlanes = le16(coreHeader + 8);
    h.biBitCount = le16(coreHeader + 10);
  } else {
    return fail();
  }
  // A picture without rows or columns, or of no depth a DIB can have, would
  // read no pixels and still pass; refuse it here.
  if (h.biWidth <= 0 || h.biHeight == 0 || h.biBitCount == 0 || h.biBitCount > 32) return fail();
  const DWORD colors = GetLpbiColorCount(&h);
  if (colors > 256 && h.biBitCount <= 8) return fail();
  if (colors > 0x7FFFFFFF || !Create(h.biWidth, h.biHeight, h.biBitCount, static_cast<int>(colors))) return fail();
  BYTE* table = reinterpret_cast<BYTE*>(m_lpbi) + LPBI_HEADER_SIZE;
  if (!core) {
    if (colors && !ReadExactly(file, table, colors * 4)) return fail();
  } else {
    for (DWORD i = 0; i < colors; ++i) {
      BYTE entry[3];
      if (!ReadExactly(file, entry, 3)) return fail();
      table[4 * i] = entry[0];
      table[4 * i + 1] = entry[1];
      table[4 * i + 2] = entry[2];
      table[4 * i + 3] = 0;
    }
  }
  if (file->Seek(start + offBits, CFile::begin) < 0) return fail();
  if (!ReadExactly(file, GetBits(), m_lpbi->biSizeImage)) return fail();
  return 1;
}

int CDIB::LoadFromResource(const char* name) {
  // The program's pictures are files of its skin folders; it carries no
  // bitmap resources, so a named one is always missing.
  (void)name;
  return 0;
}

int CDIB::LoadJpegFile(const char* path) {
  std::vector<BYTE> data;
  if (path) {
    std::ifstream in(path, std::ios::binary);
    if (in) data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  CJpegDecoder decoder;
  int width = 0, height = 0;
  if (data.empty() || !decoder.ReadSize(data.data(), data.size(), &width, &height) || width <= 0 || height <= 0) {
    TraceLog("Cannot read JPEG file header from %s file\n", path ? path : "");
    return 0;
  }
  if (!Create(width, height, 24, 0)) return 0;
  const ptrdiff_t stride = static_cast<ptrdiff_t>(GetStride());
  // Bottom-up rows: the top row is the last in memory.
  BYTE* top = GetBits() + stride * (height - 1);
  if (!decoder.DecodeBgr24(data.data(), data.size(), top, -stride, width, height)) {
    TraceLog("Cannot read image data from %s file\n", path ? path : "");
    return 0;
  }
  return 1;
}

// ---------------------------------------------------------------- drawing

void CDIB::StretchDraw(CDC* dc, int x, int y, int width, int height, int sourceX, int sourceY, int sourceWidth,
                       int sourceHeight) {
  if (!m_lpbi) return;
  EnterCriticalSectionCounted(&GlobalDrawLock, "bm_cdib", __LINE__, 0);
  StretchDIBits(HdcOf(dc), x, y, width, height, sourceX, sourceY, sourceWidth, sourceHeight, GetBits(),
                reinterpret_cast<const BITMAPINFO*>(m_lpbi), DIB_RGB_COLORS, SRCCOPY);
  LeaveCriticalSectionCounted(&GlobalDrawLock, "bm_cdib", __LINE__);
}

void CDIB::DrawPart(CDC* dc, int x, int y, int width, int height, int sourceX, int sourceY, bool wholeImage) {
  if (!m_lpbi) return;
  const int sw = wholeImage ? GetWidth() : width;
  const int sh = wholeImage ? GetHeight() : height;
  StretchDraw(dc, x, y, width, height, sourceX, sourceY, sw, sh);
}

void CDIB::Draw(CDC* dc, int x, int y) {
  if (!m_lpbi) return;
  StretchDraw(dc, x, y, GetWidth(), GetHeight(), 0, 0, GetWidth(), GetHeight());
}

void CDIB::DrawDibStretch(CDC* dc, int x, int y, int width, int height, int sourceX, int sourceY, int sourceWidth,
                          int sourceHeight) {
  if (!m_lpbi || width <= 0 || height <= 0) return;
  if (width == sourceWidth && height == sourceHeight) {
    DrawDibDraw(GetSharedDrawDib(), HdcOf(dc), x, y, width, height, m_lpbi, GetBits(), sourceX, sourceY, width, height,
                0);
    return;
  }
  BITMAPINFOHEADER* temp = CreateLpbi(width, height, 24, MEMTYPE_TEMPORARY);
  if (!temp) return;
  const RECT to{0, 0, width, height};
  const RECT from{sourceX, sourceY, sourceX + sourceWidth, sourceY + sourceHeight};
  if (VekStretch2(temp, GetLpbiPixels(temp), to, m_lpbi, GetBits(), from, 0))
    DrawDibDraw(GetSharedDrawDib(), HdcOf(dc), x, y, width, height, temp, GetLpbiPixels(temp), 0, 0, width, height, 0);
  FreeLpbiBlock(temp, MEMTYPE_TEMPORARY);
}

void CDIB::DrawDibPaletted(CDC* dc, int x, int y, int width, int height) {
  if (!dc || !m_lpbi || width <= 0 || height <= 0) return;
  BITMAPINFOHEADER* temp = CreateLpbi(width, height, 24, MEMTYPE_DIB);
  if (!temp) return;
  if (ResizeLpbiIpl(temp, GetLpbiPixels(temp), m_lpbi, GetBits(), IPL_INTER_LINEAR))
    DrawDibDraw(GetSharedDrawDib(), dc->m_hDC, x, y, width, height, temp, GetLpbiPixels(temp), 0, 0, width, height, 0);
  FreeLpbiBlock(temp, MEMTYPE_DIB);
}

void CDIB::DrawDibSmoothStretch(CDC* dc, const RECT* destination) {
  if (!dc || !dc->m_hDC || !m_lpbi || !destination || !GetSharedDrawDib()) return;
  const LONG width = destination->right - destination->left;
  const LONG height = destination->bottom - destination->top;
  if (width <= 0 || height <= 0) return;
  BITMAPINFOHEADER* temp = CreateLpbi(width, height, 24, MEMTYPE_DIB);
  if (!temp) return;
  if (ResampleLpbi24(m_lpbi, GetBits(), temp, GetLpbiPixels(temp), 0, 0, width, height))
    DrawDibDraw(GetSharedDrawDib(), dc->m_hDC, destination->left, destination->top, width, height, temp,
                GetLpbiPixels(temp), 0, 0, width, height, 0);
  FreeLpbiBlock(temp, MEMTYPE_DIB);
}

void CDIB::DrawViaDDB(CDC* dc, int x, int y, COLORREF transparent) {
  if (!m_lpbi || !dc) return;
  const int height = static_cast<int>(AbsHeight(m_lpbi));
  HBITMAP bitmap = CreateCompatibleBitmap(dc->m_hDC, GetWidth(), height);
  if (!bitmap) return;
  if (SetDIBits(dc->m_hDC, bitmap, 0, static_cast<UINT>(height), GetBits(), reinterpret_cast<const BITMAPINFO*>(m_lpbi),
                DIB_RGB_COLORS))
    DrawTransparentBitmap(dc->m_hDC, bitmap, x, y, transparent);
  DeleteObject(bitmap);
}

void CDIB::DrawTransparent(CDC* dc, int x, int y, int sourceX, int sourceY, int width, int height, COLORREF key) {
  if (!m_lpbi) return;
  if (m_lpbi->biBitCount != 24) {
    DrawPart(dc, x, y, width, height, sourceX, sourceY, false);
    return;
  }
  if (width == -1) width = GetWidth();
  if (height == -1) height = static_cast<int>(AbsHeight(m_lpbi));
  if (sourceX < 0 || sourceY < 0 || width < 0 || height < 0 || sourceX + width > GetWidth() ||
      sourceY + height > AbsHeight(m_lpbi))
    return;
  const HDC hdc = HdcOf(dc);
  const size_t stride = GetStride();
  const BYTE* bits = GetBits();
  for (int i = 0; i < height; ++i) {
    const BYTE* p = bits + stride * static_cast<size_t>(sourceY + i) + 3 * size_t(sourceX);
    for (int j = 0; j < width; ++j, p += 3) {
      if (p[0] == GetBValue(key) && p[1] == GetGValue(key) && p[2] == GetRValue(key)) continue;
      SetPixel(hdc, x + j, y + height - 1 - i, RGB(p[2], p[1], p[0]));
    }
  }
}

void CDIB::Draw8BitAs24(CDC* dc, int x, int y) {
  if (!m_lpbi) return;
  if (m_lpbi->biBitCount == 24) {
    CDIB grey(this);
    grey.ApplyColorEffect(DIB_COLOR_EFFECT_GREY);
    grey.Draw(dc, x, y);
    return;
  }
  if (m_lpbi->biBitCount != 8) {
    Draw(dc, x, y);
    return;
  }
  CDIB wide;
  if (!wide.Create(GetWidth(), GetHeight(), 24, 0)) return;
  const LONG rows = AbsHeight(m_lpbi);
  const size_t inStride = GetStride(), outStride = wide.GetStride();
  for (LONG r = 0; r < rows; ++r) {
    const BYTE* p = GetBits() + inStride * static_cast<size_t>(r);
    BYTE* q = wide.GetBits() + outStride * static_cast<size_t>(r);
    for (LONG c = 0; c < GetWidth(); ++c) q[3 * c] = q[3 * c + 1] = q[3 * c + 2] = p[c];
  }
  wide.Draw(dc, x, y);
}

void CDIB::DrawOnDisplay(int x, int y) {
  HDC display = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
  if (!display) return;
  CDC dc;
  dc.Attach(display);
  if (m_lpbi && m_lpbi->biBitCount == 8)
    Draw8BitAs24(&dc, x, y);
  else
    Draw(&dc, x, y);
  dc.Detach();
  DeleteDC(display);
}
