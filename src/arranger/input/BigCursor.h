// CBigCursor: the large skinned cursor the arranger draws over its tracks
// while a media file is dragged into a movie. It is drawn into the track's
// own view area: it saves what lies beneath, draws its picture (made from the
// big-cursor skin picture with fixed 4-pixel corners) and restores the
// track's background when it moves to another track or goes away. It takes
// the view's DC and the tracks' kept pictures from the arranger's drawing
// (a track without one is drawn completely first); the picture is the skin's
// (GetBigCursorSkin). UI thread only.
#pragma once

#include "platform/gdi/Gdi.h"
#include "platform/win/WinTypes.h"

struct ProjektInfo;
struct SampleInfo;

typedef void (*BigCursorDrawCallback)(HDC dc, void* argument);

class CBigCursor {
 public:
  CBigCursor() = default;
  // Pixels of this colour are drawn transparent; -1 (the default) for an
  // opaque cursor.
  explicit CBigCursor(COLORREF transparent) : m_crTransparent(transparent) {}
  virtual ~CBigCursor();
  CBigCursor(const CBigCursor&) = delete;
  CBigCursor& operator=(const CBigCursor&) = delete;

  void Free();
  // The cursor takes the rectangle's size and the DC's pixels from its origin.
  BOOL SetImageFromDC(HDC dc, const RECT* rect);
  BOOL CreateFromSkin(HDC dc, int left, int top, int right, int bottom);
  void SaveBackground(HDC dc);
  void Draw(HDC dc, int left, int top, int right, int bottom, ProjektInfo* projekt, BigCursorDrawCallback callback,
            void* argument);
  void RestoreBackground(HDC dc, ProjektInfo* projekt);
  int SaveBackgroundInView(ProjektInfo* projekt);
  int DrawInView(ProjektInfo* projekt, int left, int top, int right, int bottom, BigCursorDrawCallback callback,
                 void* argument);
  int EraseInView(ProjektInfo* projekt);

  HBITMAP GetCursorBitmap() const { return m_hCursorBitmap; }
  HBITMAP GetBackground() const { return m_hBackground; }
  const RECT& GetCursorRect() const { return m_rcCursor; }
  const POINT* GetHotSpot() const { return m_pHotSpot; }
  bool IsBackgroundSaved() const { return m_bBackgroundSaved; }

 private:
  void MakeRecords(int width, int height);

  HBITMAP m_hCursorBitmap = nullptr;
  HBITMAP m_hBackground = nullptr;
  HBITMAP m_pTempBitmap = nullptr;
  RECT m_rcCursor{0, 0, 0, 0};
  RECT* m_pSourceRect = nullptr;
  SIZE* m_pSize = nullptr;
  POINT* m_pHotSpot = nullptr;
  COLORREF m_crTransparent = static_cast<COLORREF>(-1);
  bool m_bBackgroundSaved = false;
};
