/*
 * Keeps two kinds of images behind one index range: a private copy of the fixed strip, and added
 * pictures owned by m_added. Each key in m_keys has an item that either points to an added picture
 * or holds a fixed index. Items and pictures count their uses separately, so AddBitmap must be
 * matched by as many Release calls with the same key. Drawing looks up the key and ends in
 * TransparentBlt, which leaves out one colour.
 */
#include "explorer/list/DynamicImageList.h"

#include <algorithm>

namespace {

SIZE BitmapSize(HBITMAP bitmap) {
  BITMAP info{};
  // A null or unreadable bitmap counts as 0 x 0, for which NewPicture makes nothing.
  if (!bitmap || !GetObject(bitmap, sizeof(info), &info)) return SIZE{0, 0};
  return SIZE{info.bmWidth, info.bmHeight};
}

// A 32-bit picture of the size, top row first.
HBITMAP NewPicture(int width, int height) {
  if (width <= 0 || height <= 0) return nullptr;
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = width;
  // The negative height makes the rows run from the top down.
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  return CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
}

// Copies width x height from the top left of `from` into `to`.
void CopyArea(HBITMAP to, HBITMAP from, int width, int height) {
  HDC target = CreateCompatibleDC(nullptr);
  HDC source = CreateCompatibleDC(nullptr);
  HGDIOBJ oldTarget = SelectObject(target, to);
  HGDIOBJ oldSource = SelectObject(source, from);
  BitBlt(target, 0, 0, width, height, source, 0, 0, SRCCOPY);
  // The old bitmaps go back before the contexts are deleted, because a bitmap still selected into
  // a context cannot be deleted or selected elsewhere.
  SelectObject(source, oldSource);
  SelectObject(target, oldTarget);
  DeleteDC(source);
  DeleteDC(target);
}

// Part of a picture into a rectangle of the target, leaving out one colour.
void BlitPart(HDC dc, const RECT& to, HBITMAP bitmap, int x, int y, int width, int height, COLORREF transparent) {
  HDC source = CreateCompatibleDC(dc);
  HGDIOBJ old = SelectObject(source, bitmap);
  TransparentBlt(dc, to.left, to.top, to.right - to.left, to.bottom - to.top, source, x, y, width, height,
                 transparent);
  SelectObject(source, old);
  DeleteDC(source);
}

}  // namespace

int32_t CJXDynamicReferenceCounter::ChangeCount(bool add, int32_t amount) {
  // An amount larger than the count is ignored, not cut down: 1 less 2 stays 1.
  if (add)
    m_count += amount;
  else if (m_count >= amount)
    m_count -= amount;
  return m_count;
}

CJXDynamicImage::~CJXDynamicImage() {
  if (m_bitmap) DeleteObject(m_bitmap);
}

CJXDynamicImageList::~CJXDynamicImageList() {
  Clear();
  if (m_fixed) DeleteObject(m_fixed);
}

bool CJXDynamicImageList::Init(HWND owner, HBITMAP fixedImages, int32_t imageWidth, int32_t imageHeight,
                               COLORREF transparent) {
  m_owner = owner;
  m_width = imageWidth;
  m_height = imageHeight;
  m_transparent = transparent;
  // A repeated call replaces the strip but keeps the keys and added pictures.
  if (m_fixed) DeleteObject(m_fixed);
  m_fixed = nullptr;
  m_fixedCount = 0;
  const SIZE strip = BitmapSize(fixedImages);
  if (fixedImages && imageWidth > 0 && strip.cx >= imageWidth && strip.cy > 0) {
    m_fixed = NewPicture(strip.cx, strip.cy);
    if (m_fixed) {
      CopyArea(m_fixed, fixedImages, strip.cx, strip.cy);
      // Only whole images count: a strip 100 pixels wide with images of 16 gives 6, and the last 4
      // pixels are not used.
      m_fixedCount = strip.cx / imageWidth;
    }
  }
  return true;
}

int32_t CJXDynamicImageList::IndexOf(const CJXDynamicItem& item) const {
  if (!item.m_image) return item.m_fixedIndex;
  // The position is searched each time because erasing a picture shifts the later ones; an index
  // is therefore good only until the next picture goes.
  for (size_t p = 0; p < m_added.size(); ++p)
    if (m_added[p].get() == item.m_image) return m_fixedCount + static_cast<int32_t>(p);
  return -1;
}

int32_t CJXDynamicImageList::GetIndex(const std::string& key) const {
  auto it = m_keys.find(key);
  return it == m_keys.end() ? -1 : IndexOf(*it->second);
}

bool CJXDynamicImageList::AddAlias(const std::string& key, int32_t index) {
  if (index < 0) return false;
  auto item = std::make_unique<CJXDynamicItem>();
  if (index < m_fixedCount) {
    item->m_fixedIndex = index;
  } else {
    // With 6 fixed images, index 8 is the added picture at position 2.
    const size_t position = static_cast<size_t>(index - m_fixedCount);
    if (position >= m_added.size()) return false;
    item->m_image = m_added[position].get();
  }
  int32_t carried = 0;
  if (auto it = m_keys.find(key); it != m_keys.end()) carried = it->second->GetCount();
  item->ChangeCount(true, carried + 1);
  if (item->m_image) item->m_image->ChangeCount(true, 1);
  m_keys[key] = std::move(item);
  return true;
}

bool CJXDynamicImageList::AddBitmap(const std::string& key, HBITMAP bitmap, bool copy) {
  auto it = m_keys.find(key);
  if (it == m_keys.end()) {
    // With copy the caller keeps its bitmap; otherwise the new CJXDynamicImage takes it over and
    // deletes it in the end. A null picture is registered as well, and drawing it does nothing.
    HBITMAP picture = copy ? CopyBitmap(bitmap) : bitmap;
    m_added.push_back(std::make_unique<CJXDynamicImage>(picture));
    auto item = std::make_unique<CJXDynamicItem>();
    item->m_image = m_added.back().get();
    it = m_keys.emplace(key, std::move(item)).first;
  } else if (!copy && bitmap) {
    // The known key keeps its old picture, so the bitmap handed over has no other owner left.
    DeleteObject(bitmap);
  }
  it->second->ChangeCount(true, 1);
  if (it->second->m_image) it->second->m_image->ChangeCount(true, 1);
  return true;
}

bool CJXDynamicImageList::Release(const std::string& key) {
  auto it = m_keys.find(key);
  if (it == m_keys.end()) return false;
  CJXDynamicItem& item = *it->second;
  item.ChangeCount(false, 1);
  // A key on a fixed image has no picture to count. When the last use goes, the picture is
  // destroyed by the erase, and the loop after it compares only the pointer's value. Cleared keys
  // get index -1, for which DrawFixed draws nothing.
  if (CJXDynamicImage* image = item.m_image; image && image->ChangeCount(false, 1) == 0) {
    auto gone = std::find_if(m_added.begin(), m_added.end(), [image](const auto& p) { return p.get() == image; });
    if (gone != m_added.end()) m_added.erase(gone);
    // Other keys that still name the picture now find no index.
    for (auto& [name, other] : m_keys)
      if (other->m_image == image) other->m_image = nullptr, other->m_fixedIndex = -1;
  }
  // Must stay last: item refers into the map entry that is erased here.
  if (item.GetCount() == 0) m_keys.erase(it);
  return true;
}

bool CJXDynamicImageList::Clear() {
  // Items point to pictures without owning them, so neither container may be emptied alone.
  m_keys.clear();
  m_added.clear();
  return true;
}

void CJXDynamicImageList::Draw(HDC dc, int x, int y, const std::string& key) {
  auto it = m_keys.find(key);
  if (!dc || it == m_keys.end()) return;
  const CJXDynamicItem& item = *it->second;
  if (item.m_image)
    DrawTransparent(dc, item.m_image->GetBitmap(), x, y, m_transparent);
  else
    DrawFixed(dc, x, y, item.m_fixedIndex);
}

void CJXDynamicImageList::DrawFixed(HDC dc, int x, int y, int32_t index) {
  if (!dc || !m_fixed || index < 0 || index >= m_fixedCount) return;
  const RECT to{x, y, x + m_width, y + m_height};
  // Image 2 of a strip with images 16 wide starts at x = 32.
  BlitPart(dc, to, m_fixed, index * m_width, 0, m_width, m_height, m_transparent);
}

void CJXDynamicImageList::DrawInRect(HDC dc, const RECT& destination, RECT source, const std::string& key) {
  if (!dc) return;
  auto it = m_keys.find(key);
  // An unknown key with an all-zero source keeps a width of 0, so no layer is made and the method
  // ends below.
  if (source.left == 0 && source.top == 0 && source.right == 0 && source.bottom == 0 && it != m_keys.end()) {
    const SIZE size = it->second->m_image ? BitmapSize(it->second->m_image->GetBitmap()) : SIZE{m_width, m_height};
    source = RECT{0, 0, size.cx, size.cy};
  }
  const int width = source.right - source.left;
  const int height = source.bottom - source.top;
  HBITMAP layer = NewPicture(width, height);
  if (!layer) return;
  HDC layerDc = CreateCompatibleDC(dc);
  HGDIOBJ old = SelectObject(layerDc, layer);
  // The layer starts out wholly in the explorer's transparent colour. Whatever Draw leaves out
  // stays magenta and is left out again by the final scaling, even when the list itself uses
  // another transparent colour.
  HBRUSH magenta = CreateSolidBrush(kExplorerTransparentColour);
  const RECT all{0, 0, width, height};
  FillRect(layerDc, &all, magenta);
  DeleteObject(magenta);
  // The negative offset moves the wanted part to the layer's corner: with source.left 10, the
  // picture's column 10 lands in column 0. What lies outside the layer is clipped.
  Draw(layerDc, -source.left, -source.top, key);
  TransparentBlt(dc, destination.left, destination.top, destination.right - destination.left,
                 destination.bottom - destination.top, layerDc, 0, 0, width, height, kExplorerTransparentColour);
  SelectObject(layerDc, old);
  DeleteDC(layerDc);
  DeleteObject(layer);
}

HBITMAP CJXDynamicImageList::CopyBitmap(HBITMAP bitmap) {
  const SIZE size = BitmapSize(bitmap);
  HBITMAP copy = NewPicture(size.cx, size.cy);
  // The smaller measure keeps the copy inside the picture: with images of 96 x 96, a 64 x 48
  // picture is copied as 64 x 48.
  if (copy) CopyArea(copy, bitmap, std::min<int>(m_width, size.cx), std::min<int>(m_height, size.cy));
  return copy;
}

void CJXDynamicImageList::DrawTransparent(HDC dc, HBITMAP bitmap, int x, int y, COLORREF transparent) {
  if (!dc || !bitmap) return;
  // Added pictures are drawn unscaled in their own size, unlike fixed images, which take the
  // list's image size.
  const SIZE size = BitmapSize(bitmap);
  BlitPart(dc, RECT{x, y, x + size.cx, y + size.cy}, bitmap, 0, 0, size.cx, size.cy, transparent);
}
