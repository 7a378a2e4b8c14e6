// CJX_AlphaDIB: a picture with a second picture of the same size as its
// transparency mask. Where the mask is white the destination stays, where
// it is black the picture shows (the picture must be black where the mask is
// white): an AND of the mask, then an XOR of the picture. Without a mask it
// is a plain CJX_DIB.
#pragma once

#include "gui/controls/dib/CJX_DIB.h"

class CBitmap;

class CJX_AlphaDIB : public CJXGUIAllocer<CJX_DIB, 2> {
 public:
  CJX_AlphaDIB() = default;
  ~CJX_AlphaDIB() override;

  // Frees the picture's and the mask's header and bits.
  void Free();
  // The whole picture unscaled at (x, y), through the mask when there is one.
  int Draw(CDC* dc, int x, int y) const;
  // A device bitmap of width × height (below 0: the picture's own) over the
  // background colour. With a mask and the picture's own size, drawn through
  // the mask; otherwise the plain conversion. 1 on success.
  int CreateBitmap(CBitmap* bitmap, int width, int height, COLORREF background) const;

  bool HasMask() const { return m_mask.GetHeader() != nullptr && m_mask.GetBits() != nullptr; }
  CJX_DIB& GetMask() { return m_mask; }
  const CJX_DIB& GetMask() const { return m_mask; }

 private:
  CJX_DIB m_mask;
};
