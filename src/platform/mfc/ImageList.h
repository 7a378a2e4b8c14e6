// An image list: pictures of one size kept by index, cut from the bitmaps
// added to it (a bitmap as wide as several pictures gives several of them).
#pragma once

#include <cstdint>
#include <vector>

#include "platform/mfc/GdiObjects.h"
#include "platform/mfc/Object.h"

class CImageList : public CObject {
 public:
  CImageList() = default;
  ~CImageList() override;
  CImageList(const CImageList&) = delete;
  CImageList& operator=(const CImageList&) = delete;

  // Makes an empty list of cx x cy pictures; FALSE for a size below 1 or when
  // the list already exists. The flags and the growth step are kept only.
  BOOL Create(int cx, int cy, UINT flags, int initial, int grow);
  // Adds the pictures of a bitmap (its width in steps of cx, its rows cut or
  // padded to cy); the index of the first, or -1 without a list or bitmap.
  // The mask colour is kept with each picture.
  int Add(CBitmap* bitmap, COLORREF mask);
  int GetImageCount() const;
  // The pixels (0x00RRGGBB, cx * cy of them) of one picture; null when out of range.
  const uint32_t* GetImagePixels(int index) const;
  // Ends the list; FALSE when there was none.
  BOOL DeleteImageList();
  // Non-null while the list exists.
  const void* GetSafeHandle() const { return m_created ? this : nullptr; }

 private:
  struct Picture {
    std::vector<uint32_t> pixels;
    COLORREF mask = 0;
  };
  bool m_created = false;
  int m_cx = 0;
  int m_cy = 0;
  UINT m_flags = 0;
  int m_grow = 0;
  std::vector<Picture> m_pictures;
};
