// The explorer's image lists by number. List 0 holds the 48 x 36 pictures of
// the thumbnail view, list 1 the 16 x 16 icons of the other views; both are
// keyed by the item's full path and leave out magenta. A list number that is
// negative, past the lists or an empty slot gets each operation's failure
// answer.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "explorer/list/DynamicImageList.h"

inline constexpr int32_t kExplorerThumbnailImages = 0;
inline constexpr int32_t kExplorerSmallImages = 1;
inline constexpr SIZE kExplorerThumbnailImageSize = {48, 36};
inline constexpr SIZE kExplorerSmallImageSize = {16, 16};

class CJXExplorerImageListManager {
 public:
  // Appends a list of these fixed images (see CJXDynamicImageList::Init); true.
  bool AddImageList(HWND owner, HBITMAP fixedImages, int32_t width, int32_t height, COLORREF transparent);
  // Adds the explorer's two lists, thumbnails then icons, with the magenta key.
  void AddExplorerImageLists(HWND owner, HBITMAP thumbnailImages, HBITMAP smallImages);
  int32_t GetImageListCount() const { return static_cast<int32_t>(m_lists.size()); }
  CJXDynamicImageList* GetImageList(int32_t list);

  // -1 on failure.
  int32_t GetImageIndex(int32_t list, const std::string& key);
  // The key's index afterwards; 0 on failure.
  int32_t AddImageAlias(int32_t list, const std::string& key, int32_t index);
  int32_t AddImageBitmap(int32_t list, const std::string& key, HBITMAP bitmap, bool copy);
  // False on failure.
  bool ReleaseImage(int32_t list, const std::string& key);
  bool DrawImage(int32_t list, HDC dc, const std::string& key, int x, int y);
  bool DrawImageInRect(int32_t list, HDC dc, const std::string& key, const RECT& destination, const RECT& source);
  bool ClearImageList(int32_t list);

 private:
  std::vector<std::unique_ptr<CJXDynamicImageList>> m_lists;
};
