// Markers in the views: the marker skin (a picture, offsets, hot spot, label
// colour, row and label height per marker type), the marker area above the
// first visible track of a view with the ruler band, and which marker types
// are shown in which situation.
#pragma once

#include <cstdint>

#include "core/system/ServiceSlot.h"
#include "platform/gdi/Gdi.h"

struct MarkerListEntry;
struct ProjektInfo;
struct SampleInfoView;

constexpr int32_t kMarkerTypes = 21;

// What the marker row asks of the soundtrack generator, which owns the emotion
// markers: each one's colour and its emotion's name, and whether its ranges
// are being edited over a position. Empty members draw emotion ranges black
// and unnamed, and never hide a chapter.
struct EmotionMarkerServices {
  // The colour of an EMOTION marker of the movie; false without an out value.
  bool (*markerColour)(const MarkerListEntry* marker, ProjektInfo* movie, COLORREF* out) = nullptr;
  // The emotion a marker's name stands for; false (and nothing written) for
  // a name that names none.
  bool (*emotionName)(const char* markerName, int nameSize, char* out, int outSize) = nullptr;
  // True while the emotion ranges are being edited and the position lies in
  // their span.
  bool (*inEmotionRange)(ProjektInfo* movie, int32_t position) = nullptr;
};

ServiceSlot<EmotionMarkerServices>& EmotionMarkerServiceSlot();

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
// The same onto a DC of the movie's own window: the marker row above the
// ruler band gets the window's ground first, so that no marker stays where
// an older place or scale had put it.
void DrawMarkerAreaOnView(HDC dc, ProjektInfo* projekt, const SampleInfoView* view, int32_t pass, uint32_t flags);
// Each view with its first visible track's record; viewIndex -1 all views.
bool DrawMarkerInAllViews(ProjektInfo* projekt, HDC dc, int32_t viewIndex, int32_t pass, uint32_t flags);
