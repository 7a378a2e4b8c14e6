// Markers in the views: the marker skin (a picture, offsets, hot spot, label
// colour, row and label height per marker type), the marker area above the
// first visible track of a view with the ruler band, and which marker types
// are shown in which situation.
#pragma once

#include <cstdint>

#include "platform/gdi/Gdi.h"

struct MarkerListEntry;
struct ProjektInfo;
struct SampleInfoView;

constexpr int32_t kMarkerTypes = 21;

// The skin of one marker type.
struct MarkerSkinEntry {
  HBITMAP picture = nullptr;
  POINT offset{0, 0};
  int32_t peak = 2147483647;  // x of the hot spot; 2147483647 finds it in the picture
  POINT textOffset{0, 0};
  COLORREF colour = RGB(255, 0, 0);
  int32_t row = 1;
  int32_t textHeight = 12;
};

// Loads the tables once per run: 0, or E_FAIL when a named picture is missing.
long LoadMarkerSkin();
void FreeMarkerBitmaps();
const MarkerSkinEntry& GetMarkerSkin(int32_t type);
int32_t GetMarkerStripHeight();
// Width and height of the marker's picture and its hot spot (defaults when it has none).
void GetMarkerPictureSize(const MarkerListEntry* marker, SIZE* size, int32_t* peak);
// Whether a marker of a type is drawn in the project at a pass.
bool IsMarkerTypeDrawn(const ProjektInfo* projekt, int32_t type, int32_t pass);
// The marker area of the view of `view` (a track's record): ruler band and markers.
void DrawMarkerArea(HDC dc, ProjektInfo* projekt, const SampleInfoView* view, int32_t pass, uint32_t flags);
// Each view with its first visible track's record; viewIndex -1 all views.
bool DrawMarkerInAllViews(ProjektInfo* projekt, HDC dc, int32_t viewIndex, int32_t pass, uint32_t flags);
