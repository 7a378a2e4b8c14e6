// The pictures of the album download's items: the tree's small icons
// (bitmap 5132: folder, album, picture, sound, video, other file, 16 by 16)
// and the image list of the file kinds' large icons (48 by 36), which a tile
// shows while the album has no thumbnail for its file.
#pragma once

#include <cstdint>

#include "platform/gdi/Gdi.h"

struct ZirSyncItem;

// The tree's icons, in the order of the strip.
enum ZirSyncTreeIcon : int {
  kZirTreeIconFolder = 0,
  kZirTreeIconAlbum = 1,
  kZirTreeIconPicture = 2,
  kZirTreeIconSound = 3,
  kZirTreeIconVideo = 4,
  kZirTreeIconOther = 5,
  kZirTreeIconCount = 6
};

// The kind list's pictures: sound 29, video and every other file 30,
// picture 31 (the list holds 32).
constexpr int kZirKindIconSound = 29;
constexpr int kZirKindIconOther = 30;
constexpr int kZirKindIconPicture = 31;
constexpr int kZirKindIconCount = 32;

constexpr int kZirTreeIconSize = 16;
constexpr int kZirKindIconWidth = 48;
constexpr int kZirKindIconHeight = 36;
// Where the strips are transparent.
constexpr COLORREF kZirIconTransparent = RGB(255, 0, 255);

// The large icon of an album file kind: 1 (picture) 31, 2 and 3 (sound)
// 29, any other 30.
int ZirSyncKindIcon(int32_t fileKind);
// The tree's icon of an item: folders and albums their own, files by kind.
int ZirSyncTreeIconOf(const ZirSyncItem* item);

// Both strips, made once for a dialog and drawn from with their
// transparent colour left out.
class CJxZIRSyncIcons {
 public:
  CJxZIRSyncIcons();
  ~CJxZIRSyncIcons();
  CJxZIRSyncIcons(const CJxZIRSyncIcons&) = delete;
  CJxZIRSyncIcons& operator=(const CJxZIRSyncIcons&) = delete;

  bool IsValid() const { return m_tree && m_kinds; }
  // Draws the tree icon at (x, y), 16 by 16.
  void DrawTreeIcon(HDC dc, int index, int x, int y) const;
  // Draws the large kind icon at (x, y) at its own size.
  void DrawKindIcon(HDC dc, int index, int x, int y) const;

 private:
  void Draw(HDC dc, HBITMAP strip, int index, int count, int width, int height, int x, int y) const;
  HBITMAP m_tree = nullptr;
  HBITMAP m_kinds = nullptr;
};
