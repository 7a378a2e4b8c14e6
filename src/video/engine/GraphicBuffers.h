// The graphic buffers a render draws into: three 24-bit colour packed DIBs
// (the destination, a second one and a temporary one) and two 8-bit alpha
// packed DIBs of one allocation, plus a paint bitmap for fitting the result
// into a window. Monitors, playback windows and previews each own a set;
// every change of them happens under the engine mutex, so a render and a
// reader of the pixels never overlap.
#pragma once

#include <cstdint>

#include "platform/gdi/Gdi.h"
#include "platform/win/WinTypes.h"

class CLoggerRegistryItem;

// The engine's log category ("VideoEngine").
CLoggerRegistryItem& VideoEngineLogCategory();

class CGraphicBuffers {
 public:
  CGraphicBuffers() = default;
  virtual ~CGraphicBuffers();
  CGraphicBuffers(const CGraphicBuffers&) = delete;
  CGraphicBuffers& operator=(const CGraphicBuffers&) = delete;

  // Frees the colour, alpha and paint buffers.
  virtual void FreeBuffers();
  // Reallocates (the allocation is too small or more than twice what the
  // size needs) or reformats in place for max(requested, format); false
  // when no buffers are left.
  virtual bool ResizeBuffers(SIZE requested, SIZE format, const char* file, long line);
  // The active format: false (and unchanged) for a width below 1 or a zero
  // height; the bit count follows the FOURCC (0 is RGB, 24 bits).
  virtual bool SetFormat(LONG width, LONG height, DWORD fourcc);
  // Whether the buffers hold a picture of their own that a render must not
  // overwrite (a still shown by a monitor); none by default.
  virtual bool HasPicture() { return m_bHasPicture; }
  virtual void SetHasPicture(bool picture) { m_bHasPicture = picture; }
  virtual BITMAPINFOHEADER* GetColorBuffer() { return m_pColor[0]; }
  const BITMAPINFOHEADER& GetFormat() const { return m_Format; }
  SIZE GetAllocatedSize() const { return m_AllocatedSize; }
  // Before a render: the same requested size again only gives the buffers
  // the format; anything else resizes them.
  bool CheckBuffers(SIZE requested, SIZE format, const char* file, long line);
  bool CheckBuffersSize(LONG width, LONG height, const char* file, long line);
  bool ResizeBuffersSize(LONG width, LONG height, const char* file, long line);
  void CopyFormatToBuffers();
  // Blackens colour buffer 1 (before a full-screen play-out picture).
  void ClearColorBuffer();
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
  BITMAPINFOHEADER m_Format{};
  SIZE m_AllocatedSize{0, 0};
  SIZE m_RequestedSize{0, 0};
  BITMAPINFOHEADER* m_pPaint = nullptr;
  DWORD m_nPaintBytes = 0;
  bool m_bHasPicture = false;
};
