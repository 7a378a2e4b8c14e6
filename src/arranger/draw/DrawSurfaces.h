// The arranger's off-screen surfaces: one picture per track and view
// (si_TempBitmap) and one per object (kept as plain memory, the object's
// display cache), drawn through memory DCs that exist only between a prepare
// and its release; the view window's DC; and the small drawing helpers the
// timeline drawing shares (clipped text, fonts, colour blends, clip tests,
// skin rectangles with defaults).
#pragma once

#include <cstdint>

#include "platform/gdi/Gdi.h"
#include "platform/win/WinTypes.h"

struct PlayListEntry;
struct ProjektInfo;
struct SampleInfo;
struct SampleInfoView;

// Bytes of the bitmap description at the head of an object's display cache:
// type, width, height, bytes per row (32 bits each), planes and bits per
// pixel (16 bits each), 4 bytes left 0 where a bits pointer would be.
constexpr int32_t kDisplayCacheHeaderSize = 24;

// Modes of PrepareTrackDC.
constexpr int32_t TRACKDC_COPY = 0;    // cache required; a private copy is drawn into
constexpr int32_t TRACKDC_FRESH = 1;   // no cache required; the slot's bitmap is reused or made
constexpr int32_t TRACKDC_CACHE = 2;   // cache required; drawn into as it is
constexpr int32_t TRACKDC_DIRECT = 3;  // cache required; view 0 only
// Check flags of PrepareTrackDC: the view must not need a redraw at the level.
constexpr uint32_t TRACKDC_CHECK_DRAWN = 0x1;
// Mode of PrepareObjectDC that makes an empty picture to render into.
constexpr int32_t OBJECTDC_FRESH = 1;

// The view window of a project (the CView its pi_BexView holds) and its DC.
HWND GetViewWindow(const ProjektInfo* projekt);
HDC GetViewDC(ProjektInfo* projekt, int32_t viewNumber);
int ReleaseViewDC(ProjektInfo* projekt, HDC dc);
// The window GetViewDC draws into (the draw mode window of an arranger view).
HWND GetViewDrawWindow(ProjektInfo* projekt, int32_t viewNumber);

// Bitmaps counted under "SI Display Cache" and memory DCs.
HBITMAP CreateCountedBitmap(HDC dc, int32_t width, int32_t height);
bool DeleteBitmap(HBITMAP bitmap);
HDC CreateCompatibleDCObject(HDC dc);
bool DeleteDCObject(HDC* slot);
bool IsBitmapOfViewSize(HBITMAP bitmap, const SampleInfoView* view);
int32_t ScreenBitsPerPixel();

// The object display cache.
bool SaveBitmapToDisplayCache(void** slot, HBITMAP bitmap);
HBITMAP CreateBitmapFromDisplayCache(const void* block, HDC dc);
HBITMAP CreateBitmapFromDisplayCacheForScreen(const void* block);
void FreeObjectDisplayCache(void* block);
// The width and height a cache block was made for; false for null.
bool GetDisplayCacheSize(const void* block, int32_t* width, int32_t* height);
void DeleteViewTrackBitmaps(ProjektInfo* projekt, int32_t viewNumber);

// Prepare and release.
bool PrepareTrackDC(ProjektInfo* projekt, SampleInfo* track, const SampleInfoView* view, int32_t level, HDC dc,
                    HBITMAP* bitmapSlot, HGDIOBJ* oldBitmap, int32_t mode, uint32_t checkFlags);
bool ReleaseTrackDC(SampleInfo* track, const SampleInfoView* view, HBITMAP bitmap, HGDIOBJ oldBitmap, bool keep);
bool PrepareObjectDC(PlayListEntry* object, const RECT* rect, HDC dc, HBITMAP* bitmap, HGDIOBJ* oldBitmap,
                     int32_t mode);
bool ReleaseObjectDC(PlayListEntry* object, HBITMAP bitmap, HGDIOBJ oldBitmap, bool save);
bool BlitSurfaceToViewRect(HDC dc, HDC source, const SampleInfoView* view);

// Text, fonts and colours.
int32_t DrawClippedText(HDC dc, const void* owner, int32_t x, int32_t y, const char* text, int32_t width,
                        int32_t height, COLORREF colour, int32_t* textHeight, UINT format, HFONT font);
void FillLogFont(LOGFONT* font, const char* face, int32_t size, int32_t style);
// The display font at a pixel height (made once per height, kept for the run).
HFONT GetArrangerFont(int32_t height, bool bold = false);
COLORREF BlendColors(COLORREF a, COLORREF b, int32_t percent);
bool IsNearlyEqual(double a, double b, double epsilon);
bool IntersectWithClipBox(HDC dc, const RECT* rect, RECT* out);
bool IsViewRectInClipBox(HDC dc, const SampleInfoView* view, RECT* out);

// Skin geometry with defaults (read from the arranger's skin sections).
RECT ReadSkinRectOrDefault(const char* section, const char* key, RECT defaultRect);
POINT ReadSkinPointOrDefault(const char* section, const char* key, POINT defaultPoint);
