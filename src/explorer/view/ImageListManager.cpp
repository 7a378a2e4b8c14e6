/*
 * Keeps the explorer's image lists in the order they were added and passes each request to the
 * list its number names. GetImageList is the one place that checks a number; the other operations
 * go through it and turn its null into their own failure answer. Lists are only ever appended, so
 * a number stays good as long as the manager lives.
 */
#include "explorer/view/ImageListManager.h"

bool CJXExplorerImageListManager::AddImageList(HWND owner, HBITMAP fixedImages, int32_t width, int32_t height,
                                               COLORREF transparent) {
  auto list = std::make_unique<CJXDynamicImageList>();
  list->Init(owner, fixedImages, width, height, transparent);
  m_lists.push_back(std::move(list));
  return true;
}

// The order of the two calls fixes the numbers: only on an empty manager do they become lists 0
// and 1, as the header's constants expect. After one earlier AddImageList they would land at 1 and
// 2.
void CJXExplorerImageListManager::AddExplorerImageLists(HWND owner, HBITMAP thumbnailImages, HBITMAP smallImages) {
  AddImageList(owner, thumbnailImages, kExplorerThumbnailImageSize.cx, kExplorerThumbnailImageSize.cy,
               kExplorerTransparentColour);
  AddImageList(owner, smallImages, kExplorerSmallImageSize.cx, kExplorerSmallImageSize.cy,
               kExplorerTransparentColour);
}

CJXDynamicImageList* CJXExplorerImageListManager::GetImageList(int32_t list) {
  // With two lists, 0 and 1 pass and 2 gives null. The pointer handed out stays owned by the
  // manager.
  if (list < 0 || static_cast<size_t>(list) >= m_lists.size()) return nullptr;
  return m_lists[static_cast<size_t>(list)].get();
}

int32_t CJXExplorerImageListManager::GetImageIndex(int32_t list, const std::string& key) {
  CJXDynamicImageList* images = GetImageList(list);
  return images ? images->GetIndex(key) : -1;
}

int32_t CJXExplorerImageListManager::AddImageAlias(int32_t list, const std::string& key, int32_t index) {
  CJXDynamicImageList* images = GetImageList(list);
  if (!images) return 0;
  images->AddAlias(key, index);
  // Read back by key, so the caller gets what the list now holds rather than the index it passed
  // in.
  return images->GetIndex(key);
}

int32_t CJXExplorerImageListManager::AddImageBitmap(int32_t list, const std::string& key, HBITMAP bitmap, bool copy) {
  CJXDynamicImageList* images = GetImageList(list);
  if (!images) return 0;
  images->AddBitmap(key, bitmap, copy);
  return images->GetIndex(key);
}

bool CJXExplorerImageListManager::ReleaseImage(int32_t list, const std::string& key) {
  CJXDynamicImageList* images = GetImageList(list);
  return images ? images->Release(key) : false;
}

bool CJXExplorerImageListManager::DrawImage(int32_t list, HDC dc, const std::string& key, int x, int y) {
  CJXDynamicImageList* images = GetImageList(list);
  if (!images) return false;
  images->Draw(dc, x, y, key);
  return true;
}

bool CJXExplorerImageListManager::DrawImageInRect(int32_t list, HDC dc, const std::string& key,
                                                  const RECT& destination, const RECT& source) {
  CJXDynamicImageList* images = GetImageList(list);
  if (!images) return false;
  images->DrawInRect(dc, destination, source, key);
  return true;
}

bool CJXExplorerImageListManager::ClearImageList(int32_t list) {
  CJXDynamicImageList* images = GetImageList(list);
  return images ? images->Clear() : false;
}
