/*
 * Allocates, formats and frees the set of packed DIBs that a render draws into. A render asks
 * through CheckBuffers, which rewrites the headers when the blocks still fit and otherwise passes
 * on to ResizeBuffers; that one goes through FreeBuffers and allocates all five blocks anew, or
 * keeps them and changes the format. m_Format is the one description from which the headers of the
 * colour and alpha buffers are copied. The byte counts stored beside the pointers are needed again
 * to free the blocks, so pointer and count change together.
 */
#include "video/engine/GraphicBuffers.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "core/log/Logger.h"
#include "core/log/LoggerRegistry.h"
#include "core/memory/TypedMemory.h"
#include "video/bitmaps/LpbiLayout.h"
#include "video/cache/FrameCache.h"
#include "video/engine/EngineLock.h"

namespace {

constexpr const char* kFile = "GraphicBuffers";

// An unlisted code gives 0, and SetFormat then still succeeds with a bit count and an image size
// of 0.
int BitsOfFourcc(DWORD fourcc) {
  struct Row {
    DWORD fourcc;
    int bits;
  };
  static const Row kRows[] = {
      {MAKEFOURCC('I', '4', '2', '0'), 12}, {MAKEFOURCC('Y', '4', '1', '1'), 12}, {MAKEFOURCC('Y', 'V', '1', '2'), 12},
      {MAKEFOURCC('I', 'Y', 'U', 'V'), 12}, {MAKEFOURCC('Y', 'U', 'Y', '2'), 16}, {MAKEFOURCC('Y', 'V', 'Y', 'U'), 16},
      {MAKEFOURCC('Y', 'U', 'Y', 'V'), 16}, {MAKEFOURCC('V', 'Y', 'U', 'Y'), 16}, {MAKEFOURCC('U', 'Y', 'V', 'Y'), 16},
      {MAKEFOURCC('Y', 'V', 'U', '9'), 9},
  };
  if (fourcc == 0) return 24;
  for (const Row& r : kRows)
    if (r.fourcc == fourcc) return r.bits;
  return 0;
}

uint64_t BytesFor(LONG width, LONG height, int bits) {
  return LpbiStride(width, bits) * LpbiAbsHeight(height) + LPBI_HEADER_SIZE;
}

// The limit is tested on the 64-bit count, before the cast to int32_t could cut it. The result is
// null above the limit.
void* Alloc(uint64_t bytes) {
  return bytes > LPBI_MAX_BLOCK ? nullptr : AllocTypedMemory(static_cast<int32_t>(bytes), MEMTYPE_VIDEO_MONITOR);
}

void Free(void* block, DWORD bytes) {
  if (block) FreeTypedMemory(block, static_cast<int32_t>(bytes), MEMTYPE_VIDEO_MONITOR);
}

}  // namespace

CLoggerRegistryItem& VideoEngineLogCategory() {
  static CLoggerRegistryItem category("VideoEngine", 1);
  return category;
}

// Overrides are out of reach in a destructor, so the call names this class; a derived class has to
// release its own blocks itself.
CGraphicBuffers::~CGraphicBuffers() { CGraphicBuffers::FreeBuffers(); }

// ResizeBuffers can call this with the engine mutex already held, so Lock has to nest.
void CGraphicBuffers::FreeBuffers() {
  BITMAPINFOHEADER* colour[3];
  BITMAPINFOHEADER* alpha[2];
  BITMAPINFOHEADER* paint;
  DWORD colourBytes, alphaBytes, paintBytes;
  {
    // Taken under the mutex, freed after it: a render never sees half.
    const bool locked = Lock();
    std::copy(std::begin(m_pColor), std::end(m_pColor), colour);
    std::copy(std::begin(m_pAlpha), std::end(m_pAlpha), alpha);
    paint = m_pPaint;
    colourBytes = m_nColorBufferSize;
    alphaBytes = m_nAlphaBufferSize;
    paintBytes = m_nPaintBytes;
    std::fill(std::begin(m_pColor), std::end(m_pColor), nullptr);
    std::fill(std::begin(m_pAlpha), std::end(m_pAlpha), nullptr);
    m_pPaint = nullptr;
    m_nColorBufferSize = m_nAlphaBufferSize = m_nPaintBytes = 0;
    m_AllocatedSize = m_RequestedSize = SIZE{0, 0};
    m_Format = BITMAPINFOHEADER{};
    if (locked) Unlock();
  }
  for (auto* b : colour) Free(b, colourBytes);
  for (auto* b : alpha) Free(b, alphaBytes);
  Free(paint, paintBytes);
}

bool CGraphicBuffers::SetFormat(LONG width, LONG height, DWORD fourcc) {
  if (width < 1 || height == 0) return false;
  const int bits = BitsOfFourcc(fourcc);
  m_Format = BITMAPINFOHEADER{};
  m_Format.biSize = LPBI_HEADER_SIZE;
  m_Format.biWidth = width;
  m_Format.biHeight = height;
  m_Format.biPlanes = 1;
  m_Format.biBitCount = static_cast<WORD>(bits);
  m_Format.biCompression = fourcc;
  // Rows are rounded up to 4 bytes: 5 pixels of 24 bits are 120 bits, (120 + 31) >> 3 is 18, and
  // clearing the low two bits leaves 16. A negative height counts by its absolute value.
  m_Format.biSizeImage = static_cast<DWORD>(LpbiAbsHeight(height) * ((((uint64_t)width * bits + 31) >> 3) & ~3ull));
  return true;
}

void CGraphicBuffers::CopyFormatToBuffers() {
  for (auto* b : m_pColor)
    if (b) *b = m_Format;
  // The alpha buffers share size and compression with the colour ones, at one byte per pixel and
  // with an image size of their own.
  BITMAPINFOHEADER alpha = m_Format;
  alpha.biBitCount = 8;
  alpha.biSizeImage = static_cast<DWORD>(LpbiStride(alpha.biWidth, 8) * LpbiAbsHeight(alpha.biHeight));
  for (auto* b : m_pAlpha)
    if (b) *b = alpha;
}

void CGraphicBuffers::ClearColorBuffer() {
  if (m_pColor[0] && m_nColorBufferSize > LPBI_HEADER_SIZE)
    std::memset(GetLpbiPixels(m_pColor[0]), 0, m_nColorBufferSize - LPBI_HEADER_SIZE);
}

bool CGraphicBuffers::CheckBuffers(SIZE requested, SIZE format, const char* file, long line) {
  // A format larger than the allocation would overrun it: that resizes too.
  if (m_pColor[0] && requested.cx == m_RequestedSize.cx && requested.cy == m_RequestedSize.cy &&
      format.cx <= m_AllocatedSize.cx && format.cy <= m_AllocatedSize.cy) {
    // The headers are copied even when the size has not changed, because drawing may have
    // rewritten them in place, as InitLpbiHeader does in the mixing passes.
    if (format.cx != m_Format.biWidth || format.cy != m_Format.biHeight) SetFormat(format.cx, format.cy, 0);
    CopyFormatToBuffers();
    return true;
  }
  return ResizeBuffers(requested, format, file, line);
}

bool CGraphicBuffers::CheckBuffersSize(LONG width, LONG height, const char* file, long line) {
  return CheckBuffers({width, height}, {width, height}, file, line);
}

bool CGraphicBuffers::ResizeBuffersSize(LONG width, LONG height, const char* file, long line) {
  return ResizeBuffers({width, height}, {width, height}, file, line);
}

bool CGraphicBuffers::ResizeBuffers(SIZE requested, SIZE format, const char* file, long line) {
  // Each side is the larger of the two: 720x576 requested with a 1024x480 format allocates
  // 1024x576.
  const SIZE alloc{std::max(requested.cx, format.cx), std::max(requested.cy, format.cy)};
  m_RequestedSize = requested;
  // A size without pixels holds no picture.
  if (alloc.cx < 1 || alloc.cy < 1) {
    FreeBuffers();
    return false;
  }
  const uint64_t needed = BytesFor(alloc.cx, alloc.cy, 24);
  // Blocks of 3,000,000 bytes serve needs from 1,500,000 to 3,000,000; a smaller need gives memory
  // back, a larger one needs new blocks.
  const bool reallocate = !m_pColor[0] || m_nColorBufferSize < needed || needed * 2 < m_nColorBufferSize;
  LogPrintf(VideoEngineLogCategory().GetLevel(),
            reallocate ? "%s(%ld) Calling CheckBuffers( %ldx%ld (%ld) ) to reallocate video engine buffers (active "
                         "size = %ldx%ld, allocated size %ldx%ld (%ld)).\n"
                       : "%s(%ld) Calling CheckBuffers( %ldx%ld (%ld) ) to reformat   video engine buffers (active "
                         "size = %ldx%ld, allocated size %ldx%ld (%ld)).\n",
            file ? file : "", line, static_cast<long>(alloc.cx), static_cast<long>(alloc.cy),
            static_cast<long>(needed), static_cast<long>(m_Format.biWidth), static_cast<long>(m_Format.biHeight),
            static_cast<long>(m_AllocatedSize.cx), static_cast<long>(m_AllocatedSize.cy),
            static_cast<long>(m_nColorBufferSize));
  // Past the limit the old buffers go too, so that false means there are none to draw into.
  if (reallocate && needed > LPBI_MAX_BLOCK) {
    TraceLog("%s(%ld) CGraphicBuffers::ResizeBuffers ERROR - failed to allocate all buffers\n", kFile,
             static_cast<long>(__LINE__));
    FreeBuffers();
    return false;
  }
  // Copied before FreeBuffers, which zeroes m_Format; the cache decision at the end compares
  // against it.
  const BITMAPINFOHEADER before = m_Format;
  const bool locked = Lock();
  if (reallocate) {
    FreeBuffers();
    m_AllocatedSize = alloc;
    // Kept as asked, so that the same request again finds the buffers
    // ready even when the format made the allocation larger.
    m_RequestedSize = requested;
    m_nColorBufferSize = static_cast<DWORD>(needed);
    m_nAlphaBufferSize = static_cast<DWORD>(BytesFor(alloc.cx, alloc.cy, 8));
    for (auto*& b : m_pColor) b = static_cast<BITMAPINFOHEADER*>(Alloc(m_nColorBufferSize));
    for (auto*& b : m_pAlpha) b = static_cast<BITMAPINFOHEADER*>(Alloc(m_nAlphaBufferSize));
    // All five or none: with one block missing the others are freed again.
    if (!m_pColor[0] || !m_pColor[1] || !m_pColor[2] || !m_pAlpha[0] || !m_pAlpha[1]) {
      TraceLog("%s(%ld) CGraphicBuffers::ResizeBuffers ERROR - failed to allocate all buffers\n", kFile,
               static_cast<long>(__LINE__));
      FreeBuffers();
      if (locked) Unlock();
      return false;
    }
  }
  // A format SetFormat refuses, such as a zero width, falls back to the allocated size, whose
  // sides are at least 1 here.
  if (!SetFormat(format.cx, format.cy, 0)) SetFormat(alloc.cx, alloc.cy, 0);
  CopyFormatToBuffers();
  // A render that draws nothing leaves the picture as it is: a new size
  // starts black, not with what the memory held.
  std::memset(GetLpbiPixels(m_pColor[0]), 0, static_cast<size_t>(needed) - LPBI_HEADER_SIZE);
  // Cached frames no longer match a new format (new buffers had none); the
  // same format asked for again, by the monitor's window and then by a
  // render, keeps them, or playback would lose its frames ahead.
  if (before.biWidth > 0 && (before.biWidth != m_Format.biWidth || before.biHeight != m_Format.biHeight ||
                             before.biBitCount != m_Format.biBitCount || before.biCompression != m_Format.biCompression))
    ClearOutFrameCache();
  if (locked) Unlock();
  return true;
}

BITMAPINFOHEADER* CGraphicBuffers::GetPaintBuffer(SIZE size) {
  const uint64_t bytes = BytesFor(size.cx, size.cy, 24);
  if (bytes > LPBI_MAX_BLOCK || size.cx <= 0 || size.cy <= 0) return nullptr;
  // The block only grows: a smaller size reuses it with a new header, a larger one replaces it
  // without keeping the old pixels. A pointer handed out earlier is therefore invalid after a
  // larger request or FreeBuffers.
  if (bytes > m_nPaintBytes) {
    Free(m_pPaint, m_nPaintBytes);
    m_pPaint = static_cast<BITMAPINFOHEADER*>(Alloc(bytes));
    // A failed allocation records 0 bytes, so the next call tries again.
    m_nPaintBytes = m_pPaint ? static_cast<DWORD>(bytes) : 0;
  }
  if (m_pPaint) InitLpbiHeader(m_pPaint, size.cx, size.cy, 24, 0, false);
  return m_pPaint;
}

bool CGraphicBuffers::Lock() { return LockMsgCriticalSection(GetEngineMutex(), kFile, __LINE__); }

void CGraphicBuffers::Unlock() { UnlockMsgCriticalSection(GetEngineMutex()); }
