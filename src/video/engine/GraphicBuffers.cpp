#include "video/engine/GraphicBuffers.h"

#include <algorithm>
#include <cstring>

#include "core/log/Logger.h"
#include "core/memory/TypedMemory.h"
#include "video/bitmaps/LpbiLayout.h"
#include "video/engine/EngineLock.h"

namespace {

DWORD BytesFor(SIZE size, int bits) {
  const uint64_t bytes = LpbiStride(size.cx, bits) * LpbiAbsHeight(size.cy) + LPBI_HEADER_SIZE;
  return bytes > LPBI_MAX_BLOCK ? 0 : static_cast<DWORD>(bytes);
}

// A block of `bytes` (type 18) with a header of width × height.
BITMAPINFOHEADER* NewBuffer(DWORD bytes, SIZE size, int bits) {
  auto* block = static_cast<BITMAPINFOHEADER*>(AllocTypedMemory(static_cast<int32_t>(bytes), MEMTYPE_VIDEO));
  if (block) InitLpbiHeader(block, size.cx, size.cy, bits, 0, false);
  return block;
}

}  // namespace

CGraphicBuffers::~CGraphicBuffers() {
  FreeAll();
  if (m_pPaint) FreeTypedMemory(m_pPaint, static_cast<int32_t>(m_nPaintBytes), MEMTYPE_VIDEO);
}

void CGraphicBuffers::FreeAll() {
  for (auto*& b : m_pColor) {
    if (b) FreeTypedMemory(b, static_cast<int32_t>(m_nColorBufferSize), MEMTYPE_VIDEO);
    b = nullptr;
  }
  for (auto*& b : m_pAlpha) {
    if (b) FreeTypedMemory(b, static_cast<int32_t>(m_nAlphaBufferSize), MEMTYPE_VIDEO);
    b = nullptr;
  }
  m_nColorBufferSize = m_nAlphaBufferSize = 0;
}

bool CGraphicBuffers::CheckBuffers(SIZE bufferSize, SIZE renderSize, const char* file, long line) {
  if (bufferSize.cx < renderSize.cx) bufferSize.cx = renderSize.cx;
  if (bufferSize.cy < renderSize.cy) bufferSize.cy = renderSize.cy;
  if (bufferSize.cx <= 0 || bufferSize.cy <= 0 || renderSize.cx <= 0 || renderSize.cy <= 0) return false;
  const DWORD colour = BytesFor(bufferSize, 24), alpha = BytesFor(bufferSize, 8);
  if (!colour || !alpha) return false;
  if (colour > m_nColorBufferSize || alpha > m_nAlphaBufferSize || !m_pColor[0]) {
    FreeAll();
    for (auto*& b : m_pColor) b = NewBuffer(colour, renderSize, 24);
    for (auto*& b : m_pAlpha) b = NewBuffer(alpha, renderSize, 8);
    m_nColorBufferSize = colour;
    m_nAlphaBufferSize = alpha;
    const bool ok = m_pColor[0] && m_pColor[1] && m_pColor[2] && m_pAlpha[0] && m_pAlpha[1];
    if (!ok) {
      TraceLog("%s(%ld) CGraphicBuffers::CheckBuffers ERROR: out of memory for %ldx%ld\n", file ? file : "", line,
               static_cast<long>(bufferSize.cx), static_cast<long>(bufferSize.cy));
      FreeAll();
      return false;
    }
    // A render that draws nothing leaves the picture as it is: a new one
    // starts black, not with what the memory held.
    std::memset(GetLpbiPixels(m_pColor[0]), 0, colour - LPBI_HEADER_SIZE);
    return true;
  }
  const bool resized = m_pColor[0]->biWidth != renderSize.cx || m_pColor[0]->biHeight != renderSize.cy;
  for (auto* b : m_pColor) InitLpbiHeader(b, renderSize.cx, renderSize.cy, 24, 0, false);
  if (resized) std::memset(GetLpbiPixels(m_pColor[0]), 0, m_nColorBufferSize - LPBI_HEADER_SIZE);
  for (auto* b : m_pAlpha) InitLpbiHeader(b, renderSize.cx, renderSize.cy, 8, 0, false);
  return true;
}

bool CGraphicBuffers::CheckBuffersSize(LONG width, LONG height, const char* file, long line) {
  return CheckBuffers({width, height}, {width, height}, file, line);
}

BITMAPINFOHEADER* CGraphicBuffers::GetPaintBuffer(SIZE size) {
  const DWORD bytes = BytesFor(size, 24);
  if (!bytes || size.cx <= 0 || size.cy <= 0) return nullptr;
  if (bytes > m_nPaintBytes) {
    if (m_pPaint) FreeTypedMemory(m_pPaint, static_cast<int32_t>(m_nPaintBytes), MEMTYPE_VIDEO);
    m_pPaint = static_cast<BITMAPINFOHEADER*>(AllocTypedMemory(static_cast<int32_t>(bytes), MEMTYPE_VIDEO));
    m_nPaintBytes = m_pPaint ? bytes : 0;
  }
  if (m_pPaint) InitLpbiHeader(m_pPaint, size.cx, size.cy, 24, 0, false);
  return m_pPaint;
}

bool CGraphicBuffers::Lock() { return LockMsgCriticalSection(GetEngineMutex(), "Video1", __LINE__); }

void CGraphicBuffers::Unlock() { UnlockMsgCriticalSection(GetEngineMutex()); }
