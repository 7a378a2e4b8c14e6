// The mixer's graphic layer: skin bitmaps kept in lists and found by name
// along a search path, drawn whole, in parts, as stretched slices or tiled,
// at the mixer's zoom, opaque, key-coloured or greyed; memory bitmaps for
// saved backgrounds; a 16.16 fixed-point scaler for 24-bit pixels; and the
// mixer's table of 15 fonts, rebuilt for the zoom.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/gdi/Gdi.h"
#include "records/MinNode.h"

// Kinds of a MixerBitmap.
constexpr int32_t MIXBMP_EMPTY = 0;
constexpr int32_t MIXBMP_DIB = 1;
constexpr int32_t MIXBMP_DIB_KEYED = 2;
constexpr int32_t MIXBMP_MEMORY = 3;
constexpr int32_t MIXBMP_DIB_STRETCHED = 4;
constexpr int32_t MIXBMP_MEMORY_VARIANT = 10;
constexpr int32_t MIXBMP_MEMORY_VARIANT_KEYED = 11;

// Drawing flags.
constexpr uint32_t MIXDRAW_NO_ZOOM = 0x1;
constexpr uint32_t MIXDRAW_TRANSPARENT = 0x2;
constexpr uint32_t MIXDRAW_GREYED = 0x4;

constexpr COLORREF kMixerKeyColor = 0xFF00FF;
constexpr int kMixerBitmapNameSize = 260;
// The longest search path a list keeps and the longest candidate path built
// from one of its folders; longer ones are refused.
constexpr size_t kMixerSearchPathSize = 1024;
constexpr size_t kMixerCandidatePathSize = 520;

struct MixerBitmap {
  MinNode node;
  int32_t kind;
  int32_t tag;
  char name[kMixerBitmapNameSize];
  HPALETTE palette;
  // The whole DIB: header, colour table (RGB entries), pixel rows.
  uint8_t* dib;
  size_t dibSize;
  HBITMAP memoryBitmap;
  // The header and colour table as read first from the file (indices
  // 0..n-1 as 16-bit values when paletteIndex is set).
  uint8_t* headerBlock;
  bool paletteIndex;
  int16_t backgroundMode;
  int32_t width;
  int32_t height;
  COLORREF keyColor;
  // The DIB's pixels as a 32-bit picture, made on first drawing and kept
  // for plain and key-coloured copies.
  HBITMAP picture;
};

struct MixerBitmapList {
  MinList list;
  int32_t count;
  char searchPath[kMixerSearchPathSize];
};

// Bitmap records and lists.
MixerBitmap* CreateMixerBitmap();
// False (and an empty search path) when the path is longer than the list keeps.
bool InitMixerBitmapList(MixerBitmapList* list, const char* searchPath);
MixerBitmap* FindOrLoadMixerBitmap(MixerBitmapList* list, const char* fileName, int32_t tag);
MixerBitmap* FindOrLoadGlobalMixerBitmap(const char* fileName, int32_t tag);
MixerBitmapList* GlobalMixerBitmapList();
void DeleteMixerBitmap(MixerBitmapList* list, MixerBitmap* bitmap);
void DeleteAllMixerBitmaps(MixerBitmapList* list);
void FreeMixerBitmapData(MixerBitmap* bitmap);
MixerBitmap* SetMixerBitmapTransparent(MixerBitmap* bitmap, COLORREF key);
MixerBitmap* CreateMixerMemoryBitmap(MixerBitmapList* list, HDC dc, int32_t width, int32_t height, bool variant);
int32_t LoadMixerBitmapFile(MixerBitmap* bitmap, const char* path);
// The candidate path for one folder of a search path; false when it would
// not fit `size` bytes.
bool MakeMixerBitmapCandidate(char* out, size_t size, const char* folder, size_t folderLength, const char* fileName);

// The header and pixels of a loaded DIB (null for other kinds).
const BITMAPINFOHEADER* MixerBitmapHeader(const MixerBitmap* bitmap);
const uint8_t* MixerBitmapPixels(const MixerBitmap* bitmap);

// Zoom of the mixer.
void SetMixerZoom(double zoomX, double zoomY);
double MixerZoomX();
double MixerZoomY();

// Drawing.
void DrawMixerBitmap(MixerBitmap* bitmap, HDC dc, int32_t x, int32_t y, RECT* part, uint32_t flags);
void DrawMixerBitmapPart(MixerBitmap* bitmap, HDC dc, int32_t x, int32_t y, RECT* part, uint32_t flags);
void DrawMixerBitmapSlice(MixerBitmap* bitmap, HDC dc, int32_t x, int32_t y, int32_t targetLeft,
                          int32_t targetRight, int32_t sourceLeft, int32_t sourceRight);
void TileMixerBitmap(MixerBitmap* bitmap, HDC dc, int32_t startX, int32_t endX, int32_t y, const RECT* part);
MixerBitmap* GrabMixerBackground(MixerBitmapList* list, HDC dc, const RECT* rect, MixerBitmap* memory);
MixerBitmap* ComposeMixerBitmap(MixerBitmapList* list, HDC dc, const RECT* rect, MixerBitmap* memory,
                                MixerBitmap* background, MixerBitmap* overlay);

// 24-bit pictures.
int32_t ScaleDib24(const BITMAPINFOHEADER* source, const uint8_t* sourcePixels, const BITMAPINFOHEADER* target,
                   uint8_t* targetPixels, int32_t x, int32_t y, int32_t width, int32_t height, int32_t sourceStride);
// Allocates width x height pixels (free with FreeDib24Pixels); null for an empty size.
uint8_t* InitDib24Header(BITMAPINFOHEADER* header, int32_t width, int32_t height);
void InitDib24HeaderForRect(const RECT* rect, BITMAPINFOHEADER* header);
void FreeDib24Pixels(uint8_t* pixels);
inline int32_t Dib24Stride(int32_t width) { return ((width * 24 + 31) / 32) * 4; }

// The font table.
constexpr int kMixerFontSlots = 15;
void SetMixerFontHeight(int slot, int32_t height);
// The heights the mixer window starts with.
void InitMixerFontHeights();
int32_t MixerFontHeight(int slot);
HFONT MixerFont(int slot);
int32_t RebuildMixerFonts(double zoom);
int32_t MixerFontZoom();
void DeleteMixerFonts();
// A smaller size of a slot's font made for a box of so many rows, kept while
// the slot's font is (a rebuild that makes it again, or the fonts' deletion,
// lets it go); null when none is kept.
HFONT FittedMixerFont(int slot, int32_t rows);
// Hands such a font to the table, which then deletes it; false (the caller
// keeps it) for a slot out of range or one that already has a font for rows.
bool KeepFittedMixerFont(int slot, int32_t rows, HFONT font);
