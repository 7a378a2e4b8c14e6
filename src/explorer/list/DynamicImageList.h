// Keyed image lists of the explorer: a strip of fixed images of one size,
// extended at run time by pictures (thumbnails, icons) registered under a key
// text, normally the file's full path. A picture shared by several rows is
// counted and kept until the last row lets it go. One colour (magenta in the
// explorer) is left out wherever a picture is drawn.
//
// Indexes: the fixed images are 0 to fixed count - 1; the added picture at
// position p is fixed count + p, so releasing one moves the later ones down.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/gdi/Gdi.h"
#include "platform/ui/User.h"

// The explorer's transparent colour.
inline constexpr COLORREF kExplorerTransparentColour = 0xFF00FF;

// A use count that never falls below 0.
class CJXDynamicReferenceCounter {
 public:
  virtual ~CJXDynamicReferenceCounter() = default;
  // Adds the amount, or takes it away when the count holds at least that
  // much; the new count.
  int32_t ChangeCount(bool add, int32_t amount);
  int32_t GetCount() const { return m_count; }

 private:
  int32_t m_count = 0;
};

// An added picture; the bitmap belongs to it.
class CJXDynamicImage : public CJXDynamicReferenceCounter {
 public:
  explicit CJXDynamicImage(HBITMAP bitmap) : m_bitmap(bitmap) {}
  ~CJXDynamicImage() override;
  CJXDynamicImage(const CJXDynamicImage&) = delete;
  CJXDynamicImage& operator=(const CJXDynamicImage&) = delete;
  HBITMAP GetBitmap() const { return m_bitmap; }

 private:
  HBITMAP m_bitmap;
};

// What a key refers to: an added picture, or a fixed image by its index.
class CJXDynamicItem : public CJXDynamicReferenceCounter {
 public:
  CJXDynamicImage* m_image = nullptr;  // not owned
  int32_t m_fixedIndex = -1;           // -1 for an added picture
};

class CJXDynamicImageList {
 public:
  CJXDynamicImageList() = default;
  ~CJXDynamicImageList();
  CJXDynamicImageList(const CJXDynamicImageList&) = delete;
  CJXDynamicImageList& operator=(const CJXDynamicImageList&) = delete;

  // The owner window's device context copies pictures. `fixedImages` is the
  // strip of fixed images side by side (copied; null for none): the
  // platform has no bitmap resources, so the caller loads its strip and
  // hands it in. True.
  bool Init(HWND owner, HBITMAP fixedImages, int32_t imageWidth, int32_t imageHeight, COLORREF transparent);

  int32_t GetFixedCount() const { return m_fixedCount; }
  int32_t GetAddedCount() const { return static_cast<int32_t>(m_added.size()); }
  SIZE GetImageSize() const { return SIZE{m_width, m_height}; }
  COLORREF GetTransparentColour() const { return m_transparent; }

  // The key's image index, -1 when unknown.
  int32_t GetIndex(const std::string& key) const;
  // Makes the key refer to an existing image (false for an index past the
  // added pictures); its count carries over plus one.
  bool AddAlias(const std::string& key, int32_t index);
  // A new key takes the bitmap (owned from now, or copied with `copy`); a
  // known key keeps its picture and an owned bitmap handed in is deleted.
  // Either way the key's and its picture's counts rise by one. True.
  bool AddBitmap(const std::string& key, HBITMAP bitmap, bool copy);
  // One use less; a picture and a key that reach 0 go. False when unknown.
  bool Release(const std::string& key);
  // Every key and added picture goes; the fixed images stay. True.
  bool Clear();

  // The key's picture at (x, y) without the transparent colour; nothing for
  // an unknown key.
  void Draw(HDC dc, int x, int y, const std::string& key);
  void DrawFixed(HDC dc, int x, int y, int32_t index);
  // The key's picture, the source part of it (all 0: the whole picture),
  // scaled into the destination rectangle without the transparent colour.
  void DrawInRect(HDC dc, const RECT& destination, RECT source, const std::string& key);
  // A new bitmap of the same format and size holding the image-sized area
  // from the top left corner of the given one.
  HBITMAP CopyBitmap(HBITMAP bitmap);
  static void DrawTransparent(HDC dc, HBITMAP bitmap, int x, int y, COLORREF transparent);

 private:
  // An item's index, -1 when its picture is gone from the array.
  int32_t IndexOf(const CJXDynamicItem& item) const;

  HWND m_owner = nullptr;
  int32_t m_width = 0;
  int32_t m_height = 0;
  COLORREF m_transparent = kExplorerTransparentColour;
  HBITMAP m_fixed = nullptr;  // the strip, owned
  int32_t m_fixedCount = 0;
  std::map<std::string, std::unique_ptr<CJXDynamicItem>> m_keys;
  std::vector<std::unique_ptr<CJXDynamicImage>> m_added;
};
