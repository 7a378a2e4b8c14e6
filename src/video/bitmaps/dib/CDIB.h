// CDIB: the system's general picture object. It owns one packed DIB (header,
// colour table and bottom-up pixel rows in one block of memory type 41) and
// answers geometry queries, makes, copies and loads pictures (BMP files and
// JPEG files), tints, copies and blends rectangles and draws into device
// contexts in several ways. Pixel operations work on 24-bit pictures and
// count rows from the top of the picture; drawing follows StretchDIBits,
// whose source y counts from the bottom of a bottom-up picture.
#pragma once

#include "platform/gdi/Gdi.h"
#include "platform/mfc/Object.h"
#include "platform/win/WinTypes.h"

class CDC;
class CFile;
class CSystemDrawCapabilities;

// ApplyColorEffect kinds.
constexpr int DIB_COLOR_EFFECT_GREY = 1;
constexpr int DIB_COLOR_EFFECT_DARKEN = 2;

class CDIB : public CObject {
  DECLARE_DYNCREATE(CDIB)

 public:
  CDIB();
  // A copy of the other's picture (header, colour table and pixels); null or
  // an empty other gives an empty CDIB.
  explicit CDIB(const CDIB* other);
  ~CDIB() override;

  // ---- geometry (0 without a picture)
  virtual LONG GetWidth() const;
  virtual LONG GetHeight() const;  // as stored: negative for top-down rows
  virtual int GetBitCount() const;
  virtual DWORD GetStride() const;
  virtual DWORD GetImageSize() const;  // stored into biSizeImage when it is 0
  virtual DWORD GetDIBSize() const;    // header, colour table and pixels
  // The pixel (x, y), y from the top row; null unless the picture is 24-bit.
  virtual BYTE* GetPixelAddress(int x, int y) const;
  virtual DWORD GetColorCount() const;

  // ---- making and owning (1 on success, 0 on failure)
  virtual int CreateForRect(const RECT* rect, int bitCount, int colorCount);
  // The old picture stays when the new one cannot be allocated.
  virtual int Create(LONG width, LONG height, int bitCount, int colorCount);
  virtual void Free();
  // Takes a block allocated as CDIB allocates (memory type 41).
  virtual void Attach(BITMAPINFOHEADER* lpbi);
  virtual BITMAPINFOHEADER* Detach();
  virtual int CopyFromLpbi(const BITMAPINFOHEADER* lpbi);

  // ---- 24-bit pixel work
  // Every pixel of the source whose 0x00RRGGBB value equals key becomes
  // exactly colour; the others move towards colour by 1 - amount.
  virtual int CreateTintedCopy(const CDIB* source, DWORD key, COLORREF colour, double amount);
  // The source's pixels follow its 40-byte header directly.
  virtual int CopyRectFromLpbi(const BITMAPINFOHEADER* source, const RECT* rect, const POINT* destination);
  // The alpha picture holds one alpha byte per colour byte.
  virtual int AlphaBlendRectFromLpbi(const BITMAPINFOHEADER* source, const RECT* rect, const BITMAPINFOHEADER* alpha,
                                     const POINT* alphaPosition, const POINT* destination, bool premultiplied);

  // ---- loading
  virtual int ReadFromFile(CFile* file);
  virtual int LoadFromResource(const char* name);
  virtual int LoadJpegFile(const char* path);
  virtual int SetFromHeaderAndBits(BITMAPINFOHEADER* header, const void* bits);
  virtual int SetFromLpbi(BITMAPINFOHEADER* lpbi);
  virtual int Resize(LONG width, LONG height);

  // ---- drawing (a CDC's HDC; nothing is drawn without a picture)
  virtual void StretchDraw(CDC* dc, int x, int y, int width, int height, int sourceX, int sourceY, int sourceWidth,
                           int sourceHeight);
  virtual void DrawPart(CDC* dc, int x, int y, int width, int height, int sourceX, int sourceY, bool wholeImage);
  virtual void Draw(CDC* dc, int x, int y);
  virtual void DrawDibStretch(CDC* dc, int x, int y, int width, int height, int sourceX, int sourceY, int sourceWidth,
                              int sourceHeight);
  virtual void DrawDibPaletted(CDC* dc, int x, int y, int width, int height);
  virtual void DrawDibSmoothStretch(CDC* dc, const RECT* destination);
  virtual void DrawViaDDB(CDC* dc, int x, int y, COLORREF transparent);
  virtual void DrawTransparent(CDC* dc, int x, int y, int sourceX, int sourceY, int width, int height, COLORREF key);
  virtual void Draw8BitAs24(CDC* dc, int x, int y);
  virtual void DrawOnDisplay(int x, int y);
  virtual void ApplyColorEffect(int kind);

  // The block and its pixels (null without a picture).
  BITMAPINFOHEADER* GetLpbi() const { return m_lpbi; }
  BYTE* GetBits() const;
  CSystemDrawCapabilities* GetDrawCapabilities() const { return m_pCapabilities; }
  static CSystemDrawCapabilities* GetSystemDrawCapabilities(CDIB* dib);

 protected:
  BITMAPINFOHEADER* m_lpbi = nullptr;
  CSystemDrawCapabilities* m_pCapabilities = nullptr;

 private:
  // Replaces the picture by a block already made; frees the old one.
  void Replace(BITMAPINFOHEADER* block);
};
