// The bitmap of the skinned user interface: a device-independent bitmap held
// as a BITMAPINFO block (header and colour table) and a separate pixel buffer.
// Skin pictures are loaded from ".bmp" and ".jpg" files, cut out of larger
// pictures, stretched or tiled with unscaled borders, and drawn plainly,
// stretched, through a key colour, blended or greyed.
//
// Rows are padded to 32 bits; a positive header height means bottom-up rows.
// Row numbers count from the picture's top line everywhere except in
// DrawSection, DrawStretched and DrawTransparentSection, whose source y counts
// memory rows (the convention of StretchDIBits).
#pragma once

#include "gui/dialogs/base/CJXGUIAllocer.h"
#include "gui/dialogs/layers/SkinBlitParams.h"
#include "platform/gdi/Gdi.h"
#include "platform/mfc/Dc.h"
#include "platform/mfc/GdiObjects.h"
#include "platform/mfc/Object.h"
#include "platform/win/WinTypes.h"

// Room a header block allocated by a DIB keeps: the 40-byte header and 256
// colour entries.
constexpr size_t JXDIB_HEADER_BLOCK_SIZE = sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD);
constexpr size_t JXDIB_MAX_PATH = 260;

// Interpolations of rescaling.
constexpr int JXDIB_INTERPOLATE_NEAREST = 0;
constexpr int JXDIB_INTERPOLATE_LINEAR = 1;
constexpr int JXDIB_INTERPOLATE_CUBIC = 2;
constexpr int JXDIB_INTERPOLATE_SUPERSAMPLE = 3;

// A picture described for the rescaler: 8-bit channels, rows padded to 4 bytes.
struct JXImageHeader {
  int nSize;              // 112
  int nChannels;          // 3 (BGR) or 1 (grey)
  int nAlphaChannel;      // 0
  int nDepth;             // 8, unsigned
  char szColorModel[4];   // "RGB" or "Gray"
  char szChannelSeq[4];   // "BGR" or "GRAY"
  int nOriginBottomLeft;  // 1 for bottom-up DIBs
  int nAlign;             // 4
  int nWidth;
  int nHeight;            // absolute
  int nImageSize;         // stride × height
  BYTE* pData;            // first byte in memory
  int nWidthStep;         // stride
};

class CJX_DIB : public CJXGUIAllocer<CObject, JxGuiTag::kObject> {
  DECLARE_SERIAL(CJX_DIB)

 public:
  CJX_DIB();
  ~CJX_DIB() override;
  CJX_DIB(const CJX_DIB&) = delete;
  CJX_DIB& operator=(const CJX_DIB&) = delete;

  void Serialize(CArchive& ar) override;  // stores nothing

  // ---- creation, loading, lifetime (1 / true on success)
  void Free();
  int Create(int width, int height, int bitCount, int colorsUsed);
  int CreateFromRect(const CJX_DIB* source, const RECT* rect);
  int CreateFromHeaderAndBits(int width, int height, const BITMAPINFOHEADER* header, const void* bits);
  bool AttachBits(BITMAPINFO* header, void* bits, const char* name);
  bool CreateFromBitmap(HBITMAP bitmap);
  int LoadFile(const char* path);
  int LoadBmp(const char* path);
  int LoadJpeg(const char* path);
  int LoadFromResource(const char* resourceName);

  // ---- copying, scaling, pixel access
  int CreateScaled(const CJX_DIB* source, const RECT* rect, int width, int height, DWORD mode, int interpolation);
  // edgeModes: left, top, right, bottom, or null for the low 16 bits of mode.
  int StretchWithBorders(const CJX_DIB* source, const RECT* rect, int insetLeft, int insetTop, int insetRight,
                         int insetBottom, int width, int height, DWORD mode, const DWORD* edgeModes,
                         int interpolation);
  void StretchPartInto(const CJX_DIB* source, const RECT* sourceRect, const RECT* targetRect, DWORD mode,
                       int interpolation);
  int CopyInto(CJX_DIB* target, int x, int y) const;
  void ResizeInto(CJX_DIB* target, int interpolation) const;
  int GetIplImage(JXImageHeader* header) const;
  virtual int GetBytesPerLine() const;
  BYTE* GetLine(int row) const;                 // row from the top; null outside
  COLORREF GetPixelColor(int x, int y) const;  // x, y from the top
  int GetColorCount() const;
  RECT* ClampRect(RECT* rect) const;
  static int GetDIBColorCount(const BITMAPINFOHEADER* header);

  // ---- what the DIB holds
  bool IsEmpty() const { return m_pHeader == nullptr || m_pBits == nullptr; }
  BITMAPINFO* GetHeader() const { return m_pHeader; }
  BYTE* GetBits() const { return m_pBits; }
  bool OwnsBits() const { return m_bOwns != 0; }
  int GetWidth() const;
  int GetHeight() const;  // absolute
  int GetBitCount() const;
  bool IsBottomUp() const;
  const char* GetFileName() const { return m_szFileName; }

  // ---- drawing (the dc may be null: nothing is drawn)
  int Draw(CDC* dc, int x, int y) const;
  int DrawSection(CDC* dc, int x, int y, int width, int height, int sourceX, int sourceY) const;
  int DrawStretched(CDC* dc, int x, int y, int width, int height, int sourceX, int sourceY, int sourceWidth,
                    int sourceHeight, DWORD rop) const;
  int DrawWithRop(CDC* dc, int x, int y, DWORD rop) const;
  int DrawTransparent(CDC* dc, int x, int y) const;
  virtual int DrawTransparentSection(CDC* dc, int x, int y, int sourceX, int sourceY, int width, int height,
                                     COLORREF key) const;
  // Leaves out pixels whose squared colour distance to the key is not above
  // the tolerance. The picture itself is never changed (it may be shared).
  int DrawColorKeyed(CDC* dc, int x, int y, COLORREF key, int tolerance, bool pixelByPixel) const;
  void DrawBlended(HDC dc, int x, int y, COLORREF key, int opacity) const;
  int DrawGrey(CDC* dc, int x, int y, float greyFactor) const;
  // edgeModes, inner: may be null. centre: JXDIB_NO_COLOR for none.
  void DrawEx(CDC* dc, const RECT* dest, const RECT* source, const RECT* borders, DWORD mode,
              const DWORD* edgeModes, const RECT* inner, COLORREF centre) const;
  void DrawWithParams(CDC* dc, const RECT* dest, const JXSkinBlitParams* params) const;
  bool RenderToBitmap(CBitmap* bitmap, int width, int height, COLORREF fill) const;

 private:
  void SetFileName(const char* name);
  void ReplaceContent(BITMAPINFO* header, BYTE* bits);

  BITMAPINFO* m_pHeader = nullptr;
  BYTE* m_pBits = nullptr;
  BYTE m_bOwns = 0;
  char m_szFileName[JXDIB_MAX_PATH] = {};
};
