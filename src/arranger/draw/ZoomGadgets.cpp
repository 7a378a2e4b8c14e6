/*
 * Keeps a record for each push button of a movie's zoom bars, lays the buttons out, draws them,
 * lights them under the mouse and runs their actions on a click. GetGadget makes the records on
 * demand, zeroed, and a button without a height is neither drawn nor hit until PlaceGadget gives
 * it one. Drawing ends in DrawGadgetButton, which paints a local copy of the record into a bitmap
 * and copies that out. Mouse moves and clicks flip state bits and redraw the button. The records
 * live until ReleaseZoomGadgets, which also clears the pending tip that may point into them.
 */
#include "arranger/draw/ZoomGadgets.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <tuple>

#include "arranger/draw/ArrangerSkin.h"
#include "arranger/draw/DrawSurfaces.h"
#include "arranger/draw/ObjectDrawing.h"
#include "arranger/draw/StoryboardCells.h"
#include "arranger/draw/ZoomBars.h"
#include "arranger/geometry/ViewGeometry.h"
#include "arranger/geometry/ZoomScroll.h"
#include "core/text/ResString.h"
#include "gui/controls/tooltip/CJXPirv_ToolTip.h"
#include "gui/legacy/SkinTables.h"
#include "model/services/Traversal.h"
#include "platform/mfc/Dc.h"
#include "records/Projekt.h"
#include "records/Ranges.h"
#include "records/Sample.h"
#include "video/bitmaps/dib/CDIB.h"

namespace {

constexpr COLORREF kShadow = RGB(0x80, 0x80, 0x80);
constexpr COLORREF kLight = RGB(0xFF, 0xFF, 0xFF);
// Pixels of this colour are left out when a picture is drawn transparent.
constexpr COLORREF kKey = RGB(0xFF, 0x00, 0xFF);
// Indexes for GetSkinColor, read through SkinColourOr so that a skin without the entry still gives
// a usable colour.
constexpr int32_t kColourUpText = 18, kColourDownText = 19, kColourHighlight = 20;

// Indexed by kind first, then by view. The empty braces zero every record, so an unplaced gadget
// has no height, no pictures and no skin key.
struct GadgetSet {
  Gadget gadgets[kGadgetKinds][kViewsPerProjekt]{};
};

// One set per movie, touched on the user-interface thread only.
// The gadget that lit up last and still waits to show its tip.
Gadget* g_PendingTip = nullptr;
// The movie that g_PendingTip belongs to. UpdateGadgetsHover compares it so that a tip is shown
// only through its own movie's tooltip window.
ProjektInfo* g_PendingTipProjekt = nullptr;

// Keyed by the movie's address, so an entry must be released before another movie can take the
// same address. The sets sit behind unique_ptr, which keeps Gadget pointers valid while other
// movies come and go.
std::map<const ProjektInfo*, std::unique_ptr<GadgetSet>>& Sets() {
  static std::map<const ProjektInfo*, std::unique_ptr<GadgetSet>> sets;
  return sets;
}

// Even a count of 0 gives one view, and the upper limit keeps the view loops inside the arrays of
// kViewsPerProjekt entries.
int32_t Views(const ProjektInfo* projekt) { return std::clamp(projekt->pi_ViewCount, 1, kViewsPerProjekt); }

// Right and bottom are exclusive, as GDI expects: X 100 with width 16 gives 100 to 116.
RECT GadgetRect(const Gadget* g) { return RECT{g->g_X, g->g_Y, g->g_X + g->g_Width, g->g_Y + g->g_Height}; }

int32_t Width(const RECT& r) { return r.right - r.left; }
int32_t Height(const RECT& r) { return r.bottom - r.top; }

COLORREF SkinColourOr(int32_t index, COLORREF fallback) {
  const COLORREF colour = GetSkinColor(index);
  return colour == kSkinNoColor ? fallback : colour;
}

// FromHandle only wraps the DC, so nothing is released here. The height is taken without its sign
// because a DIB's height may be negative for top-down rows.
void DrawPicture(HDC dc, CDIB* picture, int32_t x, int32_t y, bool transparent) {
  CDC* cdc = CDC::FromHandle(dc);
  const int32_t w = picture->GetWidth(), h = std::abs(picture->GetHeight());
  if (transparent)
    picture->DrawTransparent(cdc, x, y, 0, 0, w, h, kKey);
  else
    picture->Draw(cdc, x, y);
}

// Where a piece of the frame's skin sits, its picture in one state.
struct Piece {
  CDIB* picture = nullptr;
  RECT at{0, 0, 0, 0};
};
// The state picks the picture. A null picture means the caller has to use its own fallback size or
// face.
Piece SkinPiece(bool storyboard, const char* key, int32_t state) {
  const ArrangerSkinPiece piece = GetArrangerSkinPiece(storyboard, key, state);
  return Piece{piece.picture, piece.placement};
}

// The offsets of the bar and the two scroll gadgets, read once per section.
struct Offsets {
  RECT bar;
  POINT left, right;
};
// The defaults turn the skin's absolute placements into distances from the frame's edges, and an
// offset given in the skin's section replaces them.
Offsets ReadOffsets(bool storyboard) {
  const Piece edge = SkinPiece(storyboard, "BOTTOMEDGE", SKINPIECE_NORMAL);
  const Piece corner = SkinPiece(storyboard, "LEFTTOPEDGE", SKINPIECE_NORMAL);
  const Piece top = SkinPiece(storyboard, "TOPEDGE", SKINPIECE_NORMAL);
  const Piece rightEdge = SkinPiece(false, "RIGHTEDGE", SKINPIECE_NORMAL);
  const Piece bar = SkinPiece(storyboard, "HORIZONTAL_SCROLLBAR", storyboard ? SKINPIECE_NORMAL : SKINPIECE_UP);
  const Piece left = SkinPiece(false, "SCROLL_LEFT", SKINPIECE_UP);
  const Piece right = SkinPiece(false, "SCROLL_RIGHT", SKINPIECE_UP);
  const char* section = storyboard ? "Storyboard" : "Arranger";
  Offsets o{};
  // The right member is no edge but a correction to the width: a bar piece of 780 under a top edge
  // of 800 gives -20, so an area 500 wide gets a bar of 480.
  RECT barDefault{bar.at.left - corner.at.right, bar.at.top - edge.at.top, Width(bar.at) - Width(top.at), 0};
  POINT leftDefault{left.at.left - edge.at.left, left.at.top - edge.at.top};
  POINT rightDefault{right.at.left - rightEdge.at.left, right.at.top - edge.at.top};
  // The storyboard moves the bar and the left button 26 pixels inwards and puts the right button
  // 26 pixels before the area's right edge.
  if (storyboard) {
    barDefault.left += 26;
    leftDefault = POINT{leftDefault.x + 26, leftDefault.y};
    rightDefault = POINT{-26, rightDefault.y};
  }
  o.bar = ReadSkinRectOrDefault(section, "Scroll_Horizontal_offset", barDefault);
  o.left = ReadSkinPointOrDefault(section, "Scroll_Left_offset", leftDefault);
  o.right = ReadSkinPointOrDefault(section, "Scroll_Right_offset", rightDefault);
  return o;
}
// Both sets are read on the first call, whichever one is asked for, and then stay for the life of
// the process. The skin must therefore be in place before the first layout.
const Offsets& CachedOffsets(bool storyboard) {
  static const Offsets timeline = ReadOffsets(false);
  static const Offsets cells = ReadOffsets(true);
  return storyboard ? cells : timeline;
}

// With drawn false the height becomes 0. That one value keeps the gadget out of drawing, hover and
// clicks while its position, width and tip are still filled in. Without a skin picture the size is
// 16 by 14.
void PlaceGadget(Gadget* g, const char* key, int32_t x, int32_t y, bool drawn, const char* tip) {
  const Piece up = SkinPiece(false, key, SKINPIECE_UP);
  std::snprintf(g->g_ToolTipText, sizeof g->g_ToolTipText, "%s", tip);
  g->g_X = x;
  g->g_Y = y;
  g->g_Width = up.picture ? Width(up.at) : 16;
  g->g_Height = drawn ? (up.picture ? Height(up.at) : 14) : 0;
  g->g_SkinKey = key;
  // Added to the state rather than assigned, so a new layout keeps a gadget pressed, lit or
  // disabled as it was.
  g->g_State |= GADGET_WANTS_HOVER;
  g->g_UpColour = RGB(0x3A, 0x40, 0x4E);
  g->g_DownColour = RGB(0x24, 0x28, 0x32);
}

// The gadget with the pictures of its skin piece as they are now.
Gadget WithSkinPictures(const Gadget& gadget) {
  Gadget g = gadget;
  if (!g.g_SkinKey) return g;
  g.g_UpNormal = SkinPiece(false, g.g_SkinKey, SKINPIECE_UP).picture;
  g.g_DownNormal = SkinPiece(false, g.g_SkinKey, SKINPIECE_SELECTED).picture;
  g.g_UpHover = SkinPiece(false, g.g_SkinKey, SKINPIECE_HOVER).picture;
  return g;
}

// The actions get the movie but no view index, so the caller has to set pi_ActiveView first.
void RunGadgetAction(ProjektInfo* projekt, int32_t kind) {
  switch (kind) {
    case GADGET_VERTICAL_ZOOM_IN: VerticalZoomIn(projekt); break;
    case GADGET_VERTICAL_ZOOM_OUT: VerticalZoomOut(projekt); break;
    case GADGET_HORIZONTAL_ZOOM_IN: ZoomInActiveView(projekt, true); break;
    case GADGET_HORIZONTAL_ZOOM_OUT: ZoomOutActiveView(projekt, true); break;
    case GADGET_SCROLL_LEFT: StepView(projekt, STEP_SMALL, STEP_BACKWARD); break;
    case GADGET_SCROLL_RIGHT: StepView(projekt, STEP_SMALL, STEP_FORWARD); break;
    case GADGET_VERTICAL_UP: ScrollViewUp(projekt, 1, 1); break;
    case GADGET_VERTICAL_DOWN: ScrollViewDown(projekt, 1, 1); break;
    default: break;
  }
}

}  // namespace

// The pointer belongs to the movie's set and is good until ReleaseZoomGadgets. Asking for a gadget
// of an unknown movie creates its whole set.
Gadget* GetGadget(ProjektInfo* projekt, int32_t kind, int32_t view) {
  if (!projekt || kind < 0 || kind >= kGadgetKinds || view < 0 || view >= kViewsPerProjekt) return nullptr;
  std::unique_ptr<GadgetSet>& set = Sets()[projekt];
  if (!set) set = std::make_unique<GadgetSet>();
  return &set->gadgets[kind][view];
}

void ReleaseZoomGadgets(ProjektInfo* projekt) {
  // The pending tip points into the set erased next, so it has to go first.
  if (g_PendingTipProjekt == projekt) g_PendingTip = nullptr, g_PendingTipProjekt = nullptr;
  Sets().erase(projekt);
}

// Expects one rectangle per view; surplus rectangles are ignored, and views beyond areaCount keep
// their old layout.
void PlaceZoomBarsAndGadgets(ProjektInfo* projekt, const RECT* viewAreas, int32_t areaCount) {
  if (!projekt || !viewAreas) return;
  const bool storyboard = IsStoryboardDrawMode(0, projekt);
  const Offsets& o = CachedOffsets(storyboard);
  const Piece barPiece = SkinPiece(storyboard, "HORIZONTAL_SCROLLBAR", storyboard ? SKINPIECE_NORMAL : SKINPIECE_UP);
  // Read anew on each layout, unlike the cached offsets.
  const int32_t barHeight = barPiece.picture ? Height(barPiece.at) : 14;
  for (int32_t i = 0; i < std::min(Views(projekt), areaCount); ++i) {
    const RECT& v = viewAreas[i];
    // The second half of pi_ZoomView holds the horizontal bars: view i uses entry kViewsPerProjekt
    // + i, the same index that DrawZoomGadgetsOfView passes on.
    SampleInfoView& bar = projekt->pi_ZoomView[kViewsPerProjekt + i];
    bar.siv_Left = v.left + o.bar.left;
    bar.siv_Top = v.bottom + o.bar.top;
    // o.bar.right is usually a negative correction, added to the area's width.
    bar.siv_Width = Width(v) + o.bar.right;
    bar.siv_Height = barHeight;
    bar.siv_ViewIndex = i;
    PlaceGadget(GetGadget(projekt, GADGET_SCROLL_LEFT, i), "SCROLL_LEFT", v.left + o.left.x, v.bottom + o.left.y, true,
                "Scroll left");
    PlaceGadget(GetGadget(projekt, GADGET_SCROLL_RIGHT, i), "SCROLL_RIGHT", v.right + o.right.x, v.bottom + o.right.y,
                true, "Scroll right");
    // Zooming is the fader's and the commands': these two take no room.
    const Piece rightEdge = SkinPiece(false, "RIGHTEDGE", SKINPIECE_NORMAL);
    const Piece bottomEdge = SkinPiece(false, "BOTTOMEDGE", SKINPIECE_NORMAL);
    // The distance to the frame's right and bottom edge pieces is carried over to the area. A
    // piece at 790 beside a right edge at 780 lands 10 pixels right of v.right.
    for (auto [kind, key, tip] : {std::tuple{GADGET_HORIZONTAL_ZOOM_IN, "HORIZONTAL_ZOOMIN", "Zoom in"},
                                  std::tuple{GADGET_HORIZONTAL_ZOOM_OUT, "HORIZONTAL_ZOOMOUT", "Zoom out"}}) {
      const Piece piece = SkinPiece(false, key, SKINPIECE_UP);
      PlaceGadget(GetGadget(projekt, kind, i), key, v.right + piece.at.left - rightEdge.at.left,
                  v.bottom + piece.at.top - bottomEdge.at.top, false, GetResStringOrDefault(kind == GADGET_HORIZONTAL_ZOOM_IN ? 1694 : 1695, tip));
    }
  }
}

// Both ends count: X 100 with width 16 takes 100 to 116. The height test is needed because
// inclusive bounds would otherwise let an undrawn gadget be hit along its top line.
bool IsPointOnGadget(const Gadget* g, int32_t x, int32_t y) {
  if (!g || (g->g_State & GADGET_DISABLED)) return false;
  return x >= g->g_X && x <= g->g_X + g->g_Width && y >= g->g_Y && y <= g->g_Y + g->g_Height && g->g_Height > 0;
}

// Leaves out the border: X 100 with width 16 takes 101 to 115. With a height of 0 no y can pass,
// so undrawn gadgets never light up.
bool IsPointInsideGadget(const Gadget* g, int32_t x, int32_t y) {
  return g && x > g->g_X && x < g->g_X + g->g_Width && y > g->g_Y && y < g->g_Y + g->g_Height;
}

// Acts only when the mouse crosses the border, so moving about inside a button causes no redraw. A
// gadget that gets disabled while lit counts as left and goes dark at the next move.
Gadget* UpdateGadgetHover(ProjektInfo* projekt, int32_t viewIndex, Gadget* gadget, int32_t x, int32_t y) {
  if (!projekt || !gadget) return nullptr;
  const bool inside = IsPointInsideGadget(gadget, x, y) && !(gadget->g_State & GADGET_DISABLED);
  const bool was = (gadget->g_State & GADGET_HIGHLIGHTED) != 0;
  if (inside != was) {
    // Flipping is enough here, since the bit is known to differ from the wanted state.
    gadget->g_State ^= GADGET_HIGHLIGHTED;
    DrawGadgetButtonInView(projekt, viewIndex, gadget);
    if (inside && gadget->g_ToolTipText[0]) {
      // Only noted here; UpdateGadgetsHover shows the tip once all gadgets have been tested.
      g_PendingTip = gadget;
      g_PendingTipProjekt = projekt;
    } else if (!inside) {
      // Only the gadget's own tip is dropped. When the mouse goes straight from one button to
      // another, the new one may have been noted earlier in the same pass.
      if (g_PendingTip == gadget) g_PendingTip = nullptr;
      if (auto* tip = static_cast<CJXPirv_ToolTip*>(projekt->pi_ToolTip)) tip->Deactivate();
    }
  }
  return inside ? gadget : nullptr;
}

// The tip is shown after the loop because a button being left deactivates the tooltip, which could
// otherwise hide the tip of a button lit just before it. The result is 0 in every case.
int32_t UpdateGadgetsHover(ProjektInfo* projekt, int32_t x, int32_t y) {
  if (!projekt) return 0;
  for (int32_t view = 0; view < Views(projekt); ++view)
    for (int32_t kind = 0; kind < kGadgetKinds; ++kind)
      UpdateGadgetHover(projekt, view, GetGadget(projekt, kind, view), x, y);
  // The tip of a button that just lit up: over the button, after the tip's delay.
  auto* tip = static_cast<CJXPirv_ToolTip*>(projekt->pi_ToolTip);
  if (g_PendingTip && g_PendingTipProjekt == projekt && tip) {
    const RECT area = GadgetRect(g_PendingTip);
    tip->SetToolText(g_PendingTip->g_ToolTipText, 0, &area);
    POINT at{g_PendingTip->g_X, g_PendingTip->g_Y};
    // The gadget's position is in client coordinates of the tooltip's parent, while the tip is
    // placed on the screen. Without a parent window the point stays unconverted.
    if (HWND owner = tip->GetSafeHwnd() ? ::GetParent(tip->GetSafeHwnd()) : nullptr) ::ClientToScreen(owner, &at);
    tip->SetDelay(500);
    tip->Show(0, &at, CJX_ToolTip::kShowPending);
  }
  // Cleared on every pass, so a tip is started once per lighting and not again with each mouse
  // move.
  g_PendingTip = nullptr;
  return 0;
}

// With secondState 1 the calls cycle through up, PRESSED, PRESSED2 and up again; with other values
// they alternate between up and PRESSED. The two bits are never set together here. A disabled
// gadget keeps its state and is not redrawn.
void ToggleGadget(ProjektInfo* projekt, Gadget* gadget, int32_t secondState) {
  if (!projekt || !gadget || (gadget->g_State & GADGET_DISABLED)) return;
  if (gadget->g_State & GADGET_PRESSED2) {
    gadget->g_State &= ~(GADGET_PRESSED | GADGET_PRESSED2);
  } else if (gadget->g_State & GADGET_PRESSED) {
    gadget->g_State &= ~GADGET_PRESSED;
    if (secondState == 1) gadget->g_State |= GADGET_PRESSED2;
  } else {
    gadget->g_State |= GADGET_PRESSED;
  }
  DrawGadgetButtonInAllViews(projekt, gadget);
}

// ---------------------------------------------------------------- drawing

void DrawFrameRect(const RECT* rect, HDC dc, ProjektInfo*, COLORREF colour) {
  if (!rect || !dc) return;
  HBRUSH brush = ::CreateSolidBrush(colour);
  ::FrameRect(dc, rect, brush);
  ::DeleteObject(brush);
}

// A frame picture takes the place of the coloured outline and is drawn with the key colour left
// out, whatever the GADGET_TRANSPARENT bit says.
void DrawGadgetFrame(Gadget* gadget, HDC dc, ProjektInfo* projekt, COLORREF colour) {
  if (!gadget || !dc) return;
  if (gadget->g_Frame) {
    DrawPicture(dc, gadget->g_Frame, gadget->g_X, gadget->g_Y, true);
    return;
  }
  const RECT rect = GadgetRect(gadget);
  DrawFrameRect(&rect, dc, projekt, colour);
}

// Text needs a height above 10, so a lower gadget shows none. Without a skin font the DC's current
// font is used.
void DrawGadgetText(Gadget* gadget, HDC dc, ProjektInfo*, COLORREF colour, int32_t font) {
  if (!gadget || !dc || !gadget->g_Text[0] || gadget->g_Height <= 10) return;
  HFONT made = nullptr;
  if (LOGFONT* logical = GetSkinFont(font)) made = ::CreateFontIndirect(logical);
  HGDIOBJ old = made ? ::SelectObject(dc, made) : nullptr;
  const int oldMode = ::SetBkMode(dc, TRANSPARENT);
  const COLORREF oldColour = ::SetTextColor(dc, colour);
  ::TextOut(dc, gadget->g_X + 4, gadget->g_Y + 1, gadget->g_Text,
            static_cast<int>(strnlen(gadget->g_Text, sizeof gadget->g_Text)));
  ::SetTextColor(dc, oldColour);
  ::SetBkMode(dc, oldMode);
  // The old font goes back first, because GDI does not delete a font properly while it is selected
  // into a DC.
  if (made) {
    ::SelectObject(dc, old);
    ::DeleteObject(made);
  }
}

// Disabled beats hover, and hover needs both the lit bit and GADGET_WANTS_HOVER as well as a
// picture. If the chosen picture is null, a disabled gadget without its own one included, the
// plain raised face is drawn.
void DrawGadgetUp(Gadget* g, HDC dc, ProjektInfo* projekt) {
  if (!g || !dc) return;
  const bool disabled = (g->g_State & GADGET_DISABLED) != 0;
  const bool highlighted = (g->g_State & GADGET_HIGHLIGHTED) != 0;
  CDIB* picture = disabled                                                           ? g->g_Disabled
                  : (highlighted && (g->g_State & GADGET_WANTS_HOVER) && g->g_UpHover) ? g->g_UpHover
                                                                                       : g->g_UpNormal;
  if (picture) {
    DrawPicture(dc, picture, g->g_X, g->g_Y, (g->g_State & GADGET_TRANSPARENT) != 0);
  } else if (g->g_Width > 2 && g->g_Height > 2) {
    // The last column and row inside the gadget: at 0, 0 with 16 by 14 they are 15 and 13. Shadow
    // lines on the right and bottom with light ones on the left and top make the face look raised.
    const int32_t r = g->g_X + g->g_Width - 1, b = g->g_Y + g->g_Height - 1;
    FillSolidRect(dc, RECT{g->g_X + 1, g->g_Y + 1, r - 1, b - 1}, g->g_UpColour);
    DrawSolidLine(dc, r, g->g_Y, r, b + 1, kShadow);
    DrawSolidLine(dc, r - 1, g->g_Y + 1, r - 1, b, kShadow);
    DrawSolidLine(dc, g->g_X, b, r + 1, b, kShadow);
    DrawSolidLine(dc, g->g_X + 1, b - 1, r, b - 1, kShadow);
    DrawSolidLine(dc, g->g_X + 1, g->g_Y + 1, g->g_X + 1, b - 1, kLight);
    DrawSolidLine(dc, g->g_X + 1, g->g_Y + 1, r - 1, g->g_Y + 1, kLight);
  }
  if (!disabled && highlighted) DrawGadgetFrame(g, dc, projekt, SkinColourOr(kColourHighlight, RGB(0xFF, 0x80, 0)));
  DrawGadgetText(g, dc, projekt,
                 highlighted ? SkinColourOr(kColourHighlight, RGB(0xFF, 0x80, 0)) : SkinColourOr(kColourUpText, kLight),
                 1);
}

// The order of choice is disabled, second pressed state, hover, normal. PRESSED2 without a picture
// of its own falls through to the hover or normal one. No highlight frame is drawn on a pressed
// button.
void DrawGadgetDown(Gadget* g, HDC dc, ProjektInfo* projekt) {
  if (!g || !dc) return;
  const bool highlighted = (g->g_State & GADGET_HIGHLIGHTED) != 0;
  CDIB* picture = (g->g_State & GADGET_DISABLED)                                        ? g->g_Disabled
                  : (g->g_State & GADGET_PRESSED2) && g->g_DownState2                   ? g->g_DownState2
                  : highlighted && (g->g_State & GADGET_WANTS_HOVER) && g->g_DownHover ? g->g_DownHover
                                                                                        : g->g_DownNormal;
  if (picture) {
    DrawPicture(dc, picture, g->g_X, g->g_Y, (g->g_State & GADGET_TRANSPARENT) != 0);
  } else if (g->g_Width > 2 && g->g_Height > 2) {
    FillSolidRect(dc, GadgetRect(g), g->g_DownColour);
    // The shadow now lies on the top and left, which makes the face look pushed in.
    DrawSolidLine(dc, g->g_X + 1, g->g_Y + 1, g->g_X + g->g_Width - 1, g->g_Y + 1, kShadow);
    DrawSolidLine(dc, g->g_X + 1, g->g_Y + 1, g->g_X + 1, g->g_Y + g->g_Height - 1, kShadow);
  }
  DrawGadgetText(g, dc, projekt, SkinColourOr(kColourDownText, RGB(0x90, 0x9B, 0xDB)), 2);
}

void DrawGadgetButton(ProjektInfo* projekt, HDC dc, Gadget* gadget) {
  // This is where gadgets placed with height 0 drop out, so callers can pass every kind without
  // checking.
  if (!projekt || !dc || !gadget || gadget->g_Height <= 0 || gadget->g_Width <= 0) return;
  const RECT rect = GadgetRect(gadget);
  if (!IntersectWithClipBox(dc, &rect, nullptr)) return;
  // Drawn off screen and copied in one step, so the face never flickers.
  HDC memory = ::CreateCompatibleDC(dc);
  HBITMAP bitmap = ::CreateCompatibleBitmap(dc, gadget->g_Width, gadget->g_Height);
  // The bitmap first takes what is already on the target, so keyed-out pixels and parts the face
  // does not cover keep the background. The old bitmap is selected back before this one is
  // deleted.
  HGDIOBJ old = ::SelectObject(memory, bitmap);
  ::BitBlt(memory, 0, 0, gadget->g_Width, gadget->g_Height, dc, gadget->g_X, gadget->g_Y, SRCCOPY);
  Gadget local = WithSkinPictures(*gadget);
  // The bitmap starts at 0, 0, so only the copy is moved there; the stored position still serves
  // as the source and target of the copying.
  local.g_X = local.g_Y = 0;
  if (gadget->g_State & (GADGET_PRESSED | GADGET_PRESSED2))
    DrawGadgetDown(&local, memory, projekt);
  else
    DrawGadgetUp(&local, memory, projekt);
  ::BitBlt(dc, gadget->g_X, gadget->g_Y, gadget->g_Width, gadget->g_Height, memory, 0, 0, SRCCOPY);
  ::SelectObject(memory, old);
  ::DeleteObject(bitmap);
  ::DeleteDC(memory);
}

// Gets a DC for this one drawing and gives it back. The view index is clamped here, not refused as
// in DrawZoomGadgetsOfView.
void DrawGadgetButtonInView(ProjektInfo* projekt, int32_t viewIndex, Gadget* gadget) {
  if (!projekt || !gadget) return;
  HDC dc = GetViewDC(projekt, std::clamp(viewIndex, 0, kViewsPerProjekt - 1));
  if (!dc) return;
  DrawGadgetButton(projekt, dc, gadget);
  ReleaseViewDC(projekt, dc);
}

// Paints the same gadget at the same position through each view's DC; DrawGadgetButton leaves out
// those whose clip box it does not meet.
void DrawGadgetButtonInAllViews(ProjektInfo* projekt, Gadget* gadget) {
  if (!projekt) return;
  for (int32_t view = 0; view < Views(projekt); ++view) DrawGadgetButtonInView(projekt, view, gadget);
}

void DrawZoomGadgetsOfView(ProjektInfo* projekt, HDC dc, int32_t viewIndex) {
  if (!projekt || !dc || viewIndex < 0 || viewIndex >= Views(projekt)) return;
  SampleInfo* first = GetFirstVisibleTrack(projekt, viewIndex);
  // The bars are drawn with the first visible track's record, so a view without a visible track
  // shows none, while a movie's buttons are still drawn.
  if (first) {
    DrawGadget(dc, projekt, first, &first->si_View[viewIndex], viewIndex + kViewsPerProjekt, false);
    DrawGadget(dc, projekt, first, &first->si_View[viewIndex], viewIndex, true);
  }
  if (projekt->pi_Type != PROJEKT_MOVIE) return;
  for (int32_t kind : {GADGET_SCROLL_LEFT, GADGET_SCROLL_RIGHT, GADGET_VERTICAL_UP, GADGET_VERTICAL_DOWN,
                       GADGET_VERTICAL_ZOOM_IN, GADGET_VERTICAL_ZOOM_OUT, GADGET_HORIZONTAL_ZOOM_IN,
                       GADGET_HORIZONTAL_ZOOM_OUT})
    DrawGadgetButton(projekt, dc, GetGadget(projekt, kind, viewIndex));
}

void DrawZoomGadgetsInAllViews(HDC dc, ProjektInfo* projekt) {
  if (!projekt) return;
  for (int32_t view = 0; view < Views(projekt); ++view) DrawZoomGadgetsOfView(projekt, dc, view);
}

// Unlike the variant above, each view is painted through its own DC, and a view that gives none is
// passed over.
void DrawZoomGadgetsInAllViewsOwnDC(ProjektInfo* projekt) {
  if (!projekt) return;
  for (int32_t view = 0; view < Views(projekt); ++view) {
    HDC dc = GetViewDC(projekt, view);
    if (!dc) continue;
    DrawZoomGadgetsOfView(projekt, dc, view);
    ReleaseViewDC(projekt, dc);
  }
}

// ---------------------------------------------------------------- clicks

int32_t HandleGadgetClick(ProjektInfo* projekt, int32_t x, int32_t y) {
  if (!projekt) return 0;
  for (int32_t view = 0; view < Views(projekt); ++view)
    for (int32_t kind = 0; kind < kGadgetKinds; ++kind) {
      Gadget* gadget = GetGadget(projekt, kind, view);
      if (!IsPointOnGadget(gadget, x, y)) continue;
      // Set before the action, which works on the active view.
      projekt->pi_ActiveView = view;
      // With secondState 0 an unpressed button shows its pressed face while the action runs, and
      // the second call lets it up again.
      ToggleGadget(projekt, gadget, 0);
      RunGadgetAction(projekt, kind);
      ToggleGadget(projekt, gadget, 0);
      return 1;
    }
  return 0;
}
