// Drawing into packed DIBs without GDI: clears and fills, single pixels,
// solid and dashed lines and frames, rectangle copies between pictures of one
// depth, tinting through a mask, and whole-frame copies with the copy method
// the cache settings chose. Rectangles are in picture coordinates (y = 0 at
// the top row, right and bottom exclusive) unless a function says it counts
// memory rows from the bottom.
#pragma once

#include "platform/gdi/Gdi.h"
#include "platform/win/WinTypes.h"

#include <cstddef>
#include <cstdint>

// Fills. Colours: FillLpbi24 takes memory order 0x00RRGGBB, FillLpbiColorRef
// and CreateLpbiFilled a COLORREF.
bool ClearLpbi(BITMAPINFOHEADER* block, void* pixels, const RECT* rect);
bool FillLpbi8(BITMAPINFOHEADER* block, void* pixels, BYTE value, const RECT* rect);
bool RectContainsRect(const RECT* outer, const RECT* inner);
bool FillLpbi24(BITMAPINFOHEADER* block, void* pixels, DWORD color, const RECT* rect);
bool FillLpbiColorRef(BITMAPINFOHEADER* block, void* pixels, COLORREF color, const RECT* rect);
BITMAPINFOHEADER* CreateLpbiFilled(LONG width, LONG height, int bitCount, int32_t memoryType, COLORREF color);

// Single pixels of a 24-bit picture whose pixels follow the 40-byte header;
// x and y count memory rows (y = 0 the bottom row), rows `stride` bytes apart.
void SetPixelLpbi24(BITMAPINFOHEADER* block, LONG stride, LONG x, LONG y, COLORREF color);
// White (0x00FFFFFF) outside the picture.
COLORREF GetPixelLpbi24(const BITMAPINFOHEADER* block, LONG stride, LONG x, LONG y);

// Lines and frames on 24-bit uncompressed pictures; y counts picture rows
// from the top, ends are inclusive, nothing is drawn when a bound fails.
void DrawHLineLpbi24(BITMAPINFOHEADER* block, LONG x0, LONG x1, LONG y, COLORREF color);
void DrawVLineLpbi24(BITMAPINFOHEADER* block, LONG x, LONG y0, LONG y1, COLORREF color);
void DrawFrameLpbi24(BITMAPINFOHEADER* block, LONG left, LONG top, LONG right, LONG bottom, COLORREF color);
// A pattern entry covers `run` pixels; 0xFFFFFFFF leaves its pixels alone.
constexpr COLORREF LPBI_PATTERN_SKIP = 0xFFFFFFFF;
void DrawDashedHLineLpbi24(BITMAPINFOHEADER* block, LONG x0, LONG x1, LONG y, int run, int count,
                           const COLORREF* pattern);
void DrawDashedVLineLpbi24(BITMAPINFOHEADER* block, LONG x, LONG y0, LONG y1, int run, int count,
                           const COLORREF* pattern);
void DrawDashedFrameLpbi24(BITMAPINFOHEADER* block, LONG left, LONG top, LONG right, LONG bottom, int run,
                           int count, const COLORREF* pattern);
// Pattern entries are written in memory order (bits 0-7 into the blue byte).
void DrawLineLpbi24(BITMAPINFOHEADER* block, LONG x0, LONG y0, LONG x1, LONG y1, int run, int count,
                    const COLORREF* pattern);
// The rectangle's right and bottom count as inclusive here.
void FillRectLpbi24(BITMAPINFOHEADER* block, RECT rect, COLORREF color);
bool ClipRectToLpbi(const BITMAPINFOHEADER* block, RECT* rect);

// Copies.
bool ClipCopyRects(const BITMAPINFOHEADER* destination, RECT* destinationRect, const BITMAPINFOHEADER* source,
                   RECT* sourceRect);
bool CopyBitmap(BITMAPINFOHEADER* destination, void* destinationPixels, POINT destinationPoint,
                const BITMAPINFOHEADER* source, const void* sourcePixels, const RECT sourceRect);
// Rows and columns count memory rows from the bottom; both pictures 24-bit
// with their pixels right after the 40-byte header.
void CopyRectLpbi24(BITMAPINFOHEADER* destination, LONG destinationRow, LONG destinationColumn,
                    const BITMAPINFOHEADER* source, LONG sourceRow, LONG sourceColumn, LONG rows, LONG columns);
void TintRectByMask24(BITMAPINFOHEADER* destination, LONG destinationRow, LONG destinationColumn,
                      const BITMAPINFOHEADER* mask, LONG maskRow, LONG maskColumn, LONG rows, LONG columns,
                      COLORREF color, bool invert);

// Frame copies with the method of the "MemCpyIndex" setting (section
// "Special"): 0 (and any unknown value) the fast copy, 1 AMD, 2 memmove,
// 3 MMX, 4 MMX with prefetch, 5 SSE. Every method copies exactly `length`.
bool CopyMemoryByMethod(void* destination, const void* source, size_t length);
// The method in use; read from the settings on first use, set by the cache
// settings when the user picks another.
int GetCopyMemoryMethod();
void SetCopyMemoryMethod(int method);
// Header, table and pixels of a block of the same layout and image size
// (the copy method's or the fast copy); false, nothing written, otherwise.
bool CopyLpbiSameLayout(BITMAPINFOHEADER* destination, void* destinationPixels, BITMAPINFOHEADER* source,
                        const void* sourcePixels, bool byMethod);
bool CopyLpbiByMethod(BITMAPINFOHEADER* destination, void* destinationPixels, BITMAPINFOHEADER* source,
                      const void* sourcePixels);
