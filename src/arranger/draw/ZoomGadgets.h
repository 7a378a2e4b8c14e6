// The push buttons of a view's zoom bars (the gadgets): scroll left and
// right, vertical up and down, zoom in and out; their records, placement
// under the view from the main frame's skin pieces, drawing with pictures or
// plain faces, the highlight under the mouse and the clicks that run their
// actions. The movie keeps only a small stand-in per gadget; the full
// records live here, one set per movie.
#pragma once

#include <cstdint>

#include "platform/gdi/Gdi.h"
#include "platform/win/WinTypes.h"

class CDIB;
struct ProjektInfo;

// Gadget state bits.
constexpr uint32_t GADGET_PRESSED = 0x1;
constexpr uint32_t GADGET_PRESSED2 = 0x2;
constexpr uint32_t GADGET_TRANSPARENT = 0x4;  // pictures keyed on 0xFF00FF
constexpr uint32_t GADGET_HIGHLIGHTED = 0x20;
constexpr uint32_t GADGET_WANTS_HOVER = 0x80;
constexpr uint32_t GADGET_DISABLED = 0x200;

struct Gadget {
  int32_t g_X;
  int32_t g_Width;
  int32_t g_Y;
  int32_t g_Height;
  uint32_t g_State;
  COLORREF g_UpColour;
  COLORREF g_DownColour;
  char g_Text[30];
  char g_ToolTipText[256];
  // Pictures of the states (borrowed, never owned). A gadget placed from
  // the frame's skin names its piece instead and takes the pictures when it
  // is drawn, so a skin loaded anew never leaves it with old ones.
  const char* g_SkinKey;
  CDIB* g_DownNormal;
  CDIB* g_DownState2;
  CDIB* g_Disabled;
  CDIB* g_UpNormal;
  CDIB* g_Frame;
  CDIB* g_DownHover;
  CDIB* g_UpHover;
};

// The eight gadgets of a view, in the order the clicks test them.
enum GadgetKind : int32_t {
  GADGET_VERTICAL_ZOOM_IN,
  GADGET_VERTICAL_ZOOM_OUT,
  GADGET_HORIZONTAL_ZOOM_IN,
  GADGET_HORIZONTAL_ZOOM_OUT,
  GADGET_SCROLL_LEFT,
  GADGET_SCROLL_RIGHT,
  GADGET_VERTICAL_UP,
  GADGET_VERTICAL_DOWN,
  kGadgetKinds
};

// The movie's gadget of a kind in a view (made on first use), null for a
// null movie or a view or kind out of range.
Gadget* GetGadget(ProjektInfo* projekt, int32_t kind, int32_t view);
// Forgets the movie's gadgets (the movie goes).
void ReleaseZoomGadgets(ProjektInfo* projekt);

// Lays out the horizontal bar and the gadgets of each view area (the skin's
// offsets from the area's bottom corners, or where the frame's skin puts its
// pieces): they lie in the frame's strip under the area.
void PlaceZoomBarsAndGadgets(ProjektInfo* projekt, const RECT* viewAreas, int32_t areaCount);

bool IsPointOnGadget(const Gadget* gadget, int32_t x, int32_t y);      // inclusive bounds
bool IsPointInsideGadget(const Gadget* gadget, int32_t x, int32_t y);  // exclusive bounds
Gadget* UpdateGadgetHover(ProjektInfo* projekt, int32_t viewIndex, Gadget* gadget, int32_t x, int32_t y);
int32_t UpdateGadgetsHover(ProjektInfo* projekt, int32_t x, int32_t y);
void ToggleGadget(ProjektInfo* projekt, Gadget* gadget, int32_t secondState);

void DrawFrameRect(const RECT* rect, HDC dc, ProjektInfo* projekt, COLORREF colour);
void DrawGadgetFrame(Gadget* gadget, HDC dc, ProjektInfo* projekt, COLORREF colour);
void DrawGadgetText(Gadget* gadget, HDC dc, ProjektInfo* projekt, COLORREF colour, int32_t font);
void DrawGadgetUp(Gadget* gadget, HDC dc, ProjektInfo* projekt);
void DrawGadgetDown(Gadget* gadget, HDC dc, ProjektInfo* projekt);
void DrawGadgetButton(ProjektInfo* projekt, HDC dc, Gadget* gadget);
void DrawGadgetButtonInView(ProjektInfo* projekt, int32_t viewIndex, Gadget* gadget);
void DrawGadgetButtonInAllViews(ProjektInfo* projekt, Gadget* gadget);

// The bars of a view and, for movies, its gadget buttons.
void DrawZoomGadgetsOfView(ProjektInfo* projekt, HDC dc, int32_t viewIndex);
void DrawZoomGadgetsInAllViews(HDC dc, ProjektInfo* projekt);
void DrawZoomGadgetsInAllViewsOwnDC(ProjektInfo* projekt);

// 1 when a gadget under the point took the click (its action ran).
int32_t HandleGadgetClick(ProjektInfo* projekt, int32_t x, int32_t y);
