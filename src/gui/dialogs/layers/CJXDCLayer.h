// A drawing layer: a memory DC with a bitmap, the rectangle it stands for, an
// opacity and an offset. Windows paint into layers and copy the result once
// (BlitTo); cached backgrounds are kept as layers; layers blend into layers.
// The memory DC and bitmap cover (0, 0) to (right, bottom) of the rectangle,
// so layer coordinates are those of the DC the layer was made from.
#pragma once

#include "platform/gdi/Gdi.h"
#include "platform/mfc/Dc.h"

class CJX_DIB;

class CJXDCLayer {
 public:
  struct State {
    HDC hDC = nullptr;
    HBITMAP hBitmap = nullptr;
    HGDIOBJ hOldBitmap = nullptr;  // put back on release
    BYTE bOpacity = 0;
    RECT rect = {0, 0, 0, 0};
    BYTE bValid = 0;
    int nOffsetX = 0;
    int nOffsetY = 0;
  };

  // Empty: no DC, empty rectangle, opacity 0, invalid.
  CJXDCLayer();
  // A copy of the other layer's pixels (an invalid other gives an empty layer).
  CJXDCLayer(const CJXDCLayer& other);
  // DC and bitmap of right × bottom compatible with the source; the source's
  // pixels copied in when copy is set; opacity 255. A null source or a
  // rectangle without positive right and bottom gives a valid layer without DC.
  CJXDCLayer(HDC source, const RECT& rect, bool copy);
  // With the given opacity (copy set: the "with alpha" layer).
  CJXDCLayer(HDC source, const RECT& rect, BYTE opacity, bool copy);
  // The picture drawn unscaled at (0, 0); rectangle (0, 0, width, height).
  CJXDCLayer(HDC source, const CJX_DIB& picture, BYTE opacity);
  // The same with opacity 255, magenta left out when a transparent blit exists.
  CJXDCLayer(HDC source, const CJX_DIB& picture);
  virtual ~CJXDCLayer();
  CJXDCLayer& operator=(const CJXDCLayer&) = delete;

  void Recreate(HDC source, const RECT& rect, BYTE opacity, bool copy);
  void Recreate(HDC source, const RECT& rect);  // copies, opacity 255

  HDC GetDC() const;
  const RECT* GetRect() const;  // null when not valid
  HBITMAP GetBitmap() const;
  bool IsValid() const;
  BYTE GetOpacity() const;
  void SetOpacity(BYTE opacity);
  void SetOffset(int x, int y);
  POINT GetOffset() const;

  // target: the address of the target DC handle (a record whose first member
  // is it, such as a paint structure).
  BOOL BlitTo(const HDC* target, const RECT& rect) const;
  void BlendFrom(const CJXDCLayer& other);
  void DrawTransparentFrom(const CJXDCLayer& other);

 private:
  void Make(HDC source, const RECT& rect, BYTE opacity, bool copy);
  void Release();

  bool m_bOwnsState = false;
  State* m_pState = nullptr;
};
