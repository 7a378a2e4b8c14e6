// The graphic buffers a render draws into: three 24-bit colour packed DIBs
// (the destination, a second one and a temporary one) and two 8-bit alpha
// packed DIBs of one size, plus a paint bitmap for fitting the result into a
// window. Monitors, playback windows and previews each own a set; their lock
// is the engine mutex, so a render and a reader of the pixels never overlap.
#pragma once

#include <cstdint>

#include "platform/gdi/Gdi.h"
#include "platform/win/WinTypes.h"

class CGraphicBuffers {
 public:
  CGraphicBuffers() = default;
  virtual ~CGraphicBuffers();
  CGraphicBuffers(const CGraphicBuffers&) = delete;
  CGraphicBuffers& operator=(const CGraphicBuffers&) = delete;

  // Whether the buffers hold a picture of their own that a render must not
  // overwrite (a still shown by a monitor); none by default.
  virtual bool HasPicture() { return false; }
  BITMAPINFOHEADER* GetColorBuffer() const { return m_pColor[0]; }
  // Makes every buffer able to hold bufferSize (24 and 8 bits, header
  // included) and sets its header to renderSize; false when an allocation
  // fails (the buffers are then empty).
  bool CheckBuffers(SIZE bufferSize, SIZE renderSize, const char* file, long line);
  bool CheckBuffersSize(LONG width, LONG height, const char* file, long line);
  // A 24-bit paint bitmap of that size, kept and reused; null on failure.
  virtual BITMAPINFOHEADER* GetPaintBuffer(SIZE size);
  // The engine mutex; false when it could not be had in time.
  bool Lock();
  void Unlock();

  DWORD m_nColorBufferSize = 0;  // bytes of each colour buffer, header included
  DWORD m_nAlphaBufferSize = 0;
  BITMAPINFOHEADER* m_pColor[3] = {nullptr, nullptr, nullptr};
  BITMAPINFOHEADER* m_pAlpha[2] = {nullptr, nullptr};
  DWORD m_nRecordedFormat = 0;  // compression of the last frame (FOURCC or BI_RGB)

 private:
  void FreeAll();
  BITMAPINFOHEADER* m_pPaint = nullptr;
  DWORD m_nPaintBytes = 0;
};
