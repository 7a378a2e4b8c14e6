// Turns a packed DIB into a new device-dependent bitmap of a given size: the
// background colour first, then the picture's source rectangle scaled into
// the destination rectangle through the DIB drawing handle. Thumbnails and
// the older skinned controls get bitmaps they can select into a DC this way.
// One renderer per process; its lock makes calls from several threads safe.
#pragma once

#include <mutex>

#include "platform/gdi/DrawDib.h"
#include "platform/mfc/Dc.h"
#include "platform/mfc/GdiObjects.h"

class DibBitmapRenderer {
 public:
  DibBitmapRenderer();
  ~DibBitmapRenderer();
  DibBitmapRenderer(const DibBitmapRenderer&) = delete;
  DibBitmapRenderer& operator=(const DibBitmapRenderer&) = delete;

  // A new bitmap the caller owns (not selected into any DC); a CBitmap
  // without handle when no bitmap could be made; null when no memory DC
  // could be made. The picture's pixels follow its 40-byte header.
  CBitmap* RenderLpbiToBitmap(CDC* target, int width, int height, const BITMAPINFOHEADER* picture, RECT source,
                              RECT destination, COLORREF background);

  // Whether the last rendering into the current memory DC drew, so the next
  // one tells the drawing handle it is the same DC; and the DC it follows.
  bool IsSameDC() const;
  HDC GetTargetDC() const;

 private:
  mutable std::mutex m_Lock;
  HDRAWDIB m_hDrawDib = nullptr;
  HDC m_hTargetDC = nullptr;
  CDC m_MemoryDC;
  bool m_bSameDC = false;
};

// The renderer, made on first use; null when it cannot be made.
DibBitmapRenderer* GetDibBitmapRenderer();
// Frees the renderer (program exit; the next use makes a fresh one).
void ShutdownDibBitmapRenderer();
