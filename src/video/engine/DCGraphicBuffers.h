// Graphic buffers with a memory device context that holds the picture last
// shown, at the size of the active format. While the buffers have a picture
// the render takes it from that context instead of drawing a frame. The
// window that owns the buffers makes the context and its bitmap.
#pragma once

#include "platform/mfc/Dc.h"
#include "video/engine/GraphicBuffers.h"

class CDCGraphicBuffers : public CGraphicBuffers {
 public:
  CDCGraphicBuffers() = default;
  ~CDCGraphicBuffers() override;

  // Frees the buffers, then the memory context and its bitmap.
  void FreeBuffers() override;
  bool ResizeBuffers(SIZE requested, SIZE format, const char* file, long line) override;
  // A new format brings the memory bitmap to its size.
  bool SetFormat(LONG width, LONG height, DWORD fourcc) override;
  // With a picture: the memory bitmap read into colour buffer 1 (null when
  // that fails or there is no context); else colour buffer 1.
  BITMAPINFOHEADER* GetColorBuffer() override;
  // A new memory context into `dc`; true on success.
  virtual bool CreateMemoryDC(CDC* dc) = 0;
  // A bitmap of that size, compatible with the screen, into `bitmap`.
  virtual bool CreateMemoryBitmap(CBitmap* bitmap, LONG width, LONG height) = 0;
  // The memory bitmap made again at the size, the old picture stretched
  // into it.
  void ResizeMemoryBitmap(SIZE size);

  HDC GetMemoryDC() const { return m_MemDC.GetSafeHdc(); }
  SIZE GetMemoryBitmapSize() const { return SIZE{m_nMemWidth, m_nMemHeight}; }

 private:
  void DeleteMemoryBitmap();
  CDC m_MemDC;
  CBitmap m_MemBitmap;
  HGDIOBJ m_hInitialBitmap = nullptr;  // put back before the bitmap or the context goes
  LONG m_nMemWidth = 0;
  LONG m_nMemHeight = 0;
};
