/*
 * Keeps equal-sized pictures as 32-bit pixel arrays in memory. Create fixes the size, Add converts
 * a bitmap and cuts it into pictures, and GetImagePixels lends their pixels by index until the
 * list is deleted.
 */
#include "platform/mfc/ImageList.h"

#include <algorithm>

#include "platform/ui/User.h"

CImageList::~CImageList() { DeleteImageList(); }

BOOL CImageList::Create(int cx, int cy, UINT flags, int initial, int grow) {
  // An existing list is refused, so the size cannot change under pictures already cut.
  if (m_created || cx < 1 || cy < 1) return FALSE;
  m_created = true;
  m_cx = cx;
  m_cy = cy;
  m_flags = flags;
  m_grow = grow;
  m_pictures.reserve(static_cast<size_t>(std::max(initial, 0)));
  return TRUE;
}

int CImageList::Add(CBitmap* bitmap, COLORREF mask) {
  if (!m_created || !bitmap || !bitmap->GetSafeHandle()) return -1;
  BITMAP info{};
  if (!bitmap->GetBitmap(&info) || info.bmWidth < m_cx || info.bmHeight < 1) return -1;
  // The bitmap's bits as 32-bit pixels whatever its own depth.
  std::vector<uint32_t> bits(static_cast<size_t>(info.bmWidth) * static_cast<size_t>(info.bmHeight));
  BITMAPINFO header{};
  header.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  header.bmiHeader.biWidth = info.bmWidth;
  // A negative height asks for rows from the top down, which the row copy below relies on.
  header.bmiHeader.biHeight = -info.bmHeight;
  header.bmiHeader.biPlanes = 1;
  header.bmiHeader.biBitCount = 32;
  header.bmiHeader.biCompression = BI_RGB;
  HDC screen = GetDC(nullptr);
  const int lines = GetDIBits(screen, static_cast<HBITMAP>(bitmap->GetSafeHandle()), 0,
                              static_cast<UINT>(info.bmHeight), bits.data(), &header, DIB_RGB_COLORS);
  ReleaseDC(nullptr, screen);
  if (lines <= 0) return -1;
  // The count before adding is the index the first new picture will get.
  const int first = static_cast<int>(m_pictures.size());
  // Only whole pictures are cut: a width of 50 with m_cx 16 gives three, and the last 2 columns
  // are ignored.
  for (int left = 0; left + m_cx <= info.bmWidth; left += m_cx) {
    Picture picture;
    picture.mask = mask;
    picture.pixels.assign(static_cast<size_t>(m_cx) * static_cast<size_t>(m_cy), 0);
    // Rows past the bitmap's end keep the zeros from assign; rows beyond m_cy are left out.
    for (int y = 0; y < std::min(m_cy, lines); ++y)
      std::copy_n(bits.begin() + static_cast<ptrdiff_t>(y) * info.bmWidth + left, m_cx,
                  picture.pixels.begin() + static_cast<ptrdiff_t>(y) * m_cx);
    // Clears the unused high byte, so pixels compare by colour alone.
    for (uint32_t& p : picture.pixels) p &= 0x00FFFFFFu;
    m_pictures.push_back(std::move(picture));
  }
  return first;
}

int CImageList::GetImageCount() const { return static_cast<int>(m_pictures.size()); }

const uint32_t* CImageList::GetImagePixels(int index) const {
  if (index < 0 || index >= GetImageCount()) return nullptr;
  return m_pictures[static_cast<size_t>(index)].pixels.data();
}

BOOL CImageList::DeleteImageList() {
  if (!m_created) return FALSE;
  m_created = false;
  m_pictures.clear();
  return TRUE;
}
