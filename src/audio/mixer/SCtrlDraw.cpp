// How the kit's controls are painted into their panel's offscreen buffer:
// the panel background, the background restored under a control, the
// pictures of each kind from skin bitmaps and from the parent's template,
// value labels, text, frames and selection marks, at the panel's scale.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "audio/mixer/MixerLayoutOps.h"
#include "audio/mixer/MixerMeters.h"
#include "audio/mixer/SCtrl.h"
#include "audio/mixer/SCtrlPaint.h"
#include "platform/win/Rect.h"

namespace {

// Skin colours and thresholds shared by every panel. The pens built from them hold copies, so a
// changed colour reaches the marks drawn with panel pens only after MakeSCtrlPanelPens runs again.
SCtrlSkinColors gColors;

// The stored scale counts only in scale mode 3; in other modes the factor is 1.0 whatever scaleX
// holds.
double SX(const SCtrlPanel* p) { return p->scaleMode == 3 ? p->scaleX : 1.0; }
double SY(const SCtrlPanel* p) { return p->scaleMode == 3 ? p->scaleY : 1.0; }
int32_t X(const SCtrlPanel* p, double x) { return static_cast<int32_t>(x * SX(p)); }
int32_t Y(const SCtrlPanel* p, double y) { return static_cast<int32_t>(y * SY(p)); }
// Each edge is scaled and truncated by itself, so neighbours that share an edge still share it
// afterwards. The width can differ from the scaled width: 5..10 at 0.5 becomes 2..5, three pixels,
// while X(p, 5) is 2.
RECT Scaled(const SCtrlPanel* p, const RECT& r) { return RECT{X(p, r.left), Y(p, r.top), X(p, r.right), Y(p, r.bottom)}; }
RECT RectOf(const SCtrl* c) { return RECT{c->left, c->top, c->right, c->bottom}; }

// labelRect holds an offset from the control's corner followed by a width and a height, not four
// edges.
RECT LabelRect(const SCtrl* c) {
  int32_t x = c->left + c->labelRect[0], y = c->top + c->labelRect[1];
  return RECT{x, y, x + c->labelRect[2], y + c->labelRect[3]};
}

// A key over what a picture shows.
struct LookKey {
  uint64_t h = 1469598103934665603ull;
  template <typename T>
  LookKey& operator<<(const T& v) {
    // The raw bytes of the value are hashed: an array counts in whole, and a pointer counts by its
    // address, so a bitmap changed in place behind the same pointer does not change the key.
    const auto* b = reinterpret_cast<const unsigned char*>(&v);
    for (size_t i = 0; i < sizeof v; ++i) h = (h ^ b[i]) * 1099511628211ull;
    return *this;
  }
  // Hashes the characters up to the terminator, so leftover bytes behind it in the text buffer
  // cannot change the key.
  LookKey& Text(const char* t) {
    for (; *t; ++t) *this << *t;
    return *this;
  }
};

// The part of the key common to all kept pictures: the panel's scale, flags and selection, and the
// control's place and style. Anything new that alters a picture must be added here or in the
// caller's own key, or an outdated picture will be copied back.
LookKey PanelLook(const SCtrl* c) {
  const SCtrlPanel* p = c->panel;
  LookKey k;
  k << p->scaleMode << p->scaleX << p->scaleY << p->panelFlags << p->assignGroup << (p->selectedCount > 1)
    << (p->current == c) << p->drawFrames << p->drawBitmaps << p->panelTextColor << p->inactiveTextColor
    << c->style << c->linkGroup << c->linkFlags << c->left << c->top << c->width << c->height;
  return k;
}

// Copies a kept picture at the rectangle when its key matches; else false.
bool ReuseRendered(SCtrl* c, MixerBitmap* picture, uint64_t key, uint64_t wanted, const RECT& r) {
  // A kept picture includes the background it was drawn over, so a stale background rules it out
  // even when the key matches.
  if (!picture || key != wanted || (c->state & SCST_STALE_BACKGROUND)) return false;
  RECT whole{0, 0, picture->width, picture->height};
  DrawMixerBitmapPart(picture, c->panel->drawDC, r.left, r.top, &whole, 0);
  return true;
}

// Grabs the finished pixels back out of the buffer, so it must run after the control is drawn. The
// picture and key are references to the control's own fields, which are updated in place.
void KeepRendered(SCtrl* c, MixerBitmap*& picture, uint64_t& key, uint64_t wanted, const RECT& r) {
  SCtrlPanel* p = c->panel;
  // The corner stays in skin units while the width and height are scaled, so the picture's size
  // can be compared with them in buffer pixels.
  RECT grab{r.left, r.top, r.left + X(p, r.right - r.left), r.top + Y(p, r.bottom - r.top)};
  // A picture of another size, as after a change of scale, is dropped first; one of the right size
  // is handed on to the grab.
  if (picture && (picture->width != grab.right - grab.left || picture->height != grab.bottom - grab.top)) {
    DeleteMixerBitmap(&p->bitmapCache, picture);
    picture = nullptr;
  }
  picture = GrabMixerBackground(&p->bitmapCache, p->drawDC, &grab, picture);
  key = wanted;
}

// The comparison is strict: a value exactly one tolerance away counts as moved, and with a
// tolerance of 0 no value is at its default.
bool AtDefault(const SCtrl* c) { return std::fabs(c->value - c->defaultValue) < c->defaultTolerance; }

// A bitmap slot of a control drawn with its source rectangle at (x, y) in
// skin pixels.
void DrawSlot(SCtrl* c, MixerBitmap* b, int slot, int32_t x, int32_t y) {
  if (!b || !c->panel) return;
  // A source rectangle whose right and bottom are both 0 stands for the whole bitmap.
  RECT part = c->bitmapRects[slot];
  if (part.right == 0 && part.bottom == 0) DrawMixerBitmap(b, c->panel->drawDC, x, y, nullptr, 0);
  else DrawMixerBitmapPart(b, c->panel->drawDC, x, y, &part, 0);
}

HPEN Pen(SCtrlPanel* p, int index) {
  if (index < 0 || index >= 16) return nullptr;
  // An empty slot makes the whole set anew, which deletes the existing pens, so a handle fetched
  // earlier must not be held across this call. A slot that MakeSCtrlPanelPens leaves empty still
  // gives null.
  if (!p->pens[index]) MakeSCtrlPanelPens(p);
  return p->pens[index];
}

void Line(HDC dc, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
  MoveToEx(dc, x0, y0, nullptr);
  LineTo(dc, x1, y1);
}

// The null brush leaves the inside untouched, and a rectangle of one row or less is drawn as a
// line. The old objects are selected back so that the caller can delete its pen afterwards.
void Outline(HDC dc, HPEN pen, const RECT& r) {
  HGDIOBJ oldPen = SelectObject(dc, pen);
  HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
  if (r.bottom - r.top <= 1) Line(dc, r.left, r.top, r.right, r.top);
  else Rectangle(dc, r.left, r.top, r.right, r.bottom);
  SelectObject(dc, oldBrush);
  SelectObject(dc, oldPen);
}

void FillColour(HDC dc, const RECT& r, COLORREF colour) {
  HBRUSH b = CreateSolidBrush(colour);
  FillRect(dc, &r, b);
  DeleteObject(b);
}

// The flags are tested in order, so with several set the first one decides.
int FontSlotFor(const SCtrl* c) {
  const SCtrlPanel* p = c->panel;
  if (c->style & SCS_FONT_A) return p->fontA;
  if (c->style & SCS_FONT_B) return p->fontB;
  if (c->style & SCS_FONT_C) return p->fontC;
  if (c->style & SCS_FONT_D) return p->fontD;
  return p->fontDefault;
}

HFONT FontFor(const SCtrl* c) {
  HFONT f = MixerFont(FontSlotFor(c));
  return f ? f : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
}

// Whether a control's text, in its font, fits inside its rectangle (only
// then can its finished picture stand for it).
bool TextFits(SCtrl* c) {
  // The text is measured in buffer pixels, so it is compared with the scaled size. Text reaching
  // past the rectangle would be cut off in a picture grabbed from that rectangle.
  HDC dc = c->panel->drawDC;
  HGDIOBJ old = SelectObject(dc, FontFor(c));
  SIZE size{};
  GetTextExtentPoint32(dc, c->text, static_cast<int>(std::strlen(c->text)), &size);
  SelectObject(dc, old);
  return size.cx <= X(c->panel, c->width) && size.cy <= Y(c->panel, c->height);
}

// The cached background under a control (or its label): drawn when it is
// fresh, else taken from the buffer while the panel background is new.
void CachedBackground(SCtrl* c, MixerBitmap*& cache, const RECT& r) {
  SCtrlPanel* p = c->panel;
  if (cache && !(c->state & SCST_STALE_BACKGROUND)) {
    RECT whole{0, 0, cache->width, cache->height};
    DrawMixerBitmapPart(cache, p->drawDC, r.left, r.top, &whole, 0);
    return;
  }
  // Only while the panel's children are drawn over a new background does the buffer show clean
  // ground here. At other times it may hold the control's own last picture, which would be cached
  // as background, so nothing is grabbed or restored.
  if (!p->backgroundDone) return;
  RECT grab{r.left, r.top, r.left + X(p, r.right - r.left), r.top + Y(p, r.bottom - r.top)};
  if (cache && (cache->width != grab.right - grab.left || cache->height != grab.bottom - grab.top)) {
    DeleteMixerBitmap(&p->bitmapCache, cache);
    cache = nullptr;
  }
  cache = GrabMixerBackground(&p->bitmapCache, p->drawDC, &grab, cache);
}

// Cuts a piece of the control's size out of the holder's picture, offset from the holder's own
// source rectangle: with a base left of 100, dx 20 and width 30 it takes columns 120 to 150.
// Returns false when the holder has no bitmap in that slot.
bool TemplateFrom(SCtrl* c, SCtrl* holder, int slot, int32_t dx, int32_t dy) {
  if (!holder || !holder->bitmaps[slot]) return false;
  MixerBitmap* b = holder->bitmaps[slot];
  RECT base = holder->bitmapRects[slot];
  RECT part{base.left + dx, base.top + dy, base.left + dx + c->width, base.top + dy + c->height};
  DrawMixerBitmapPart(b, c->panel->drawDC, c->left, c->top, &part, 0);
  return true;
}

void DrawPanelBackground(SCtrlPanel* p) {
  MixerBitmap* b = p->bitmaps[0];
  if (!b) return;
  if (p->panelBackgroundMode == 1) {
    RECT tileRect = p->bitmapRects[0];
    // The tile size comes from the source rectangle, else from the bitmap, else it is 95, so the
    // loops below step forward even for a bitmap that reports no size.
    int32_t tw = tileRect.right > tileRect.left ? tileRect.right - tileRect.left : b->width ? b->width : 95;
    int32_t th = tileRect.bottom > tileRect.top ? tileRect.bottom - tileRect.top : b->height ? b->height : 95;
    int32_t w = X(p, p->right), h = Y(p, p->bottom);
    double zx = MixerZoomX(), zy = MixerZoomY();
    // The tiles are laid in buffer pixels over the already scaled area, so the zoom is switched
    // off here and put back after the loops for the controls drawn next.
    SetMixerZoom(1.0, 1.0);
    for (int32_t y = 0; y < h; y += th) {
      // A tile that would reach more than 10 pixels past the edge is moved back to end exactly
      // there. With h 200 and th 95 the tiles start at 0, 95 and, instead of 190, at 115.
      int32_t ty = y + th > h + 10 ? h + 10 - th : y;
      for (int32_t x = 0; x < w; x += tw) {
        int32_t tx = x + tw > w + 10 ? w + 10 - tw : x;
        RECT part = tileRect.right ? tileRect : RECT{0, 0, tw, th};
        DrawMixerBitmapPart(b, p->drawDC, tx, ty, &part, MIXDRAW_NO_ZOOM);
      }
    }
    SetMixerZoom(zx, zy);
    return;
  }
  RECT part = p->bitmapRects[0];
  DrawMixerBitmap(b, p->drawDC, 0, 0, part.right ? &part : nullptr, 0);
}

// Picks the picture by state, slot 1 for state 0, slot 2 for state 1 and so on, and falls back to
// slot 1 of the template or of the button itself. The coloured outline and the bevel go on top.
void DrawButton(SCtrl* c) {
  SCtrlPanel* p = c->panel;
  int32_t st = c->stateWord;
  // An idle button without a picture of its own first takes its piece of the template's normal
  // picture, slot 0.
  if (st == 0 && !c->bitmaps[1] && (c->style & SCS_TEMPLATE)) DrawSCtrlFromTemplate(c, 0, false);
  int slot = st + 1;
  // Hovering overrides the state's slot; if slot 3 is empty, the fallback to slot 1 below applies.
  if (c->state & SCST_HOVERED) slot = 3;
  MixerBitmap* b = slot < kSCtrlBitmapSlots ? c->bitmaps[slot] : nullptr;
  if (!b || st >= 9) {
    if (c->templateDraw) {
      if (!DrawSCtrlFromTemplate(c, 1, false) && c->bitmaps[1]) DrawSlot(c, c->bitmaps[1], 1, c->left, c->top);
    } else if (c->bitmaps[1]) {
      DrawSlot(c, c->bitmaps[1], 1, c->left, c->top);
    }
  } else {
    DrawSlot(c, b, slot, c->left, c->top);
  }
  // In the colour fields -1 means that no colour is set.
  if (c->colors[1] != -1) {
    HPEN pen = CreatePen(PS_SOLID, 1, static_cast<COLORREF>(c->colors[1]));
    Outline(p->drawDC, pen, Scaled(p, RectOf(c)));
    DeleteObject(pen);
  }
  if ((c->style2 & SCB_SUNKEN) && st != 0 && p->drawFrames) DrawSCtrlBevel(c, true);
}

// Draws the thumb, or the mark's bitmap, at a value from 0 to 1. Away from the default it uses
// slot 5 while the state is nonzero, else 1; at the default 6 while the state is nonzero, or 2
// when idle, with slot 1 standing in for a missing picture.
void DrawThumb(SCtrl* c, double value, bool mark) {
  int slot;
  bool away = (c->style & SCS_NO_DEFAULT_LOOK) || std::fabs(value - c->defaultValue) >= c->defaultTolerance;
  if (away) slot = c->stateWord && c->bitmaps[5] ? 5 : 1;
  else if (c->stateWord && c->bitmaps[6]) slot = 6;
  else if (!c->stateWord && c->bitmaps[2]) slot = 2;
  else slot = 1;
  MixerBitmap* b = mark ? c->markBitmap : c->bitmaps[slot];
  // Value 1 is at the top, and geomC rows are kept free so that the thumb stays inside at 0. With
  // height 200, geomC 20 and value 0.25 the offset is 180 * 0.75 = 135.
  int32_t y = c->top + static_cast<int32_t>((c->height - c->geomC) * (1 - value));
  if (b) {
    if (mark) DrawMixerBitmap(b, c->panel->drawDC, c->left + c->geomA, y, nullptr, 0);
    else DrawSlot(c, b, slot, c->left + c->geomA, y);
  }
}

void DrawFader(SCtrl* c) {
  SCtrlPanel* p = c->panel;
  MixerBitmap* back = c->bitmaps[0];
  // Below the skin's percentage a separate picture made for small scales replaces the track; it is
  // drawn whole, without slot 0's source rectangle.
  if (c->zoomBitmap && p->scaleY < gColors.zoomedFaderScale / 100.0) back = c->zoomBitmap;
  if (back) {
    if (back == c->zoomBitmap) DrawMixerBitmap(back, p->drawDC, c->left, c->top, nullptr, 0);
    else DrawSlot(c, back, 0, c->left, c->top);
  }
  // A disabled fader shows its track without a thumb, but the mark is still drawn; a negative
  // markValue means there is none.
  if (!(c->style & SCS_DISABLED)) DrawThumb(c, c->value, false);
  if (c->markValue >= 0) DrawThumb(c, c->markValue, true);
}

// Has three looks: a level bar uncovered from slot 2, a thumb picture that moves along the track,
// or a line at the value with a coloured bar behind it when colour 1 is set.
void DrawHFader(SCtrl* c) {
  SCtrlPanel* p = c->panel;
  HDC dc = p->drawDC;
  const RECT& r2 = c->bitmapRects[2];
  // Slot 2 serves as a level bar only when its source is exactly as wide as the control and no bar
  // colour is set; otherwise it is the thumb at the default value.
  bool levelBar = c->bitmaps[2] && r2.right - r2.left == c->width && c->colors[1] == -1;
  if (c->bitmaps[0]) DrawSlot(c, c->bitmaps[0], 0, c->left, c->top);
  if (levelBar) {
    RECT part = r2;
    // The bar is uncovered, not stretched: at value 0.5 and width 80 the first 40 source columns
    // are copied.
    part.right = part.left + static_cast<int32_t>(c->width * c->value);
    if (part.right > part.left) DrawMixerBitmapPart(c->bitmaps[2], dc, c->left, c->top, &part, 0);
    return;
  }
  bool atDefault = AtDefault(c) && !(c->style & SCS_NO_DEFAULT_LOOK);
  // At the default value a special ground is laid over the track, from the template's slot 1 if
  // there is one, else from the control's slot 4.
  if (atDefault && !DrawSCtrlFromTemplate(c, 1, false) && c->bitmaps[4]) DrawSlot(c, c->bitmaps[4], 4, c->left, c->top);
  int thumbSlot = atDefault && c->bitmaps[2] ? 2 : 1;
  MixerBitmap* thumb = c->bitmaps[thumbSlot];
  if (thumb && c->colors[1] == -1) {
    // The thumb travels over the width less geomA: with width 100, geomA 12 and value 0.5 it
    // starts 44 pixels from the left.
    DrawSlot(c, thumb, thumbSlot, static_cast<int32_t>((c->width - c->geomA) * c->value) + c->left, c->top + c->geomB);
    return;
  }
  if (c->colors[1] != -1) {
    int32_t from = c->trackRect.right > c->trackRect.left ? c->left + c->trackRect.left : c->left;
    int32_t to = static_cast<int32_t>((c->width - 2) * c->value) + c->left + 1;
    // The state picks one of colours 0 to 3 if that one is set, else colour 1, which this branch
    // has already found to be set.
    int colourIndex = c->stateWord >= 0 && c->stateWord <= 3 && c->colors[c->stateWord] != -1 ? c->stateWord : 1;
    COLORREF colour = static_cast<COLORREF>(c->colors[colourIndex]);
    // Colour 4 marks the default value, except when the state has chosen colour 3.
    if (atDefault && colourIndex != 3 && c->colors[4] != -1) colour = static_cast<COLORREF>(c->colors[4]);
    RECT bar{from, c->top + 1, to, c->bottom - 1};
    if (to > from) FillColour(dc, Scaled(p, bar), colour);
    // A bar under 3 pixels wide hardly shows, so with this flag the whole control is outlined in
    // the bar's colour.
    if ((c->sliderFlags & SCSL_BAR_OUTLINE) && to - from < 3) {
      HPEN pen = CreatePen(PS_SOLID, 1, colour);
      Outline(dc, pen, Scaled(p, RectOf(c)));
      DeleteObject(pen);
    }
  }
  // Reached with or without a coloured bar, so the bar also ends in this line. Two columns are
  // held back to keep it inside the control at values 0 and 1.
  int32_t x = static_cast<int32_t>((c->width - 2) * c->value) + c->left + 1;
  HGDIOBJ old = SelectObject(dc, Pen(p, atDefault ? 12 : 11));
  Line(dc, X(p, x), Y(p, c->top + 1), X(p, x), Y(p, c->bottom - 2));
  SelectObject(dc, old);
}

void KnobLine(SCtrl* c, double value, double from, double to, HPEN pen) {
  SCtrlPanel* p = c->panel;
  // The knob sweeps 300 degrees clockwise: value 0 gives 240 degrees, 0.5 gives 90, straight up,
  // and 1 gives -60. The sine is subtracted below because y grows downwards in the buffer.
  double a = (4 - 5 * value) * M_PI / 3;
  double cx = c->left + c->geomA, cy = c->top + c->geomB;
  HGDIOBJ old = SelectObject(p->drawDC, pen);
  Line(p->drawDC, X(p, cx + from * std::cos(a)), Y(p, cy - from * std::sin(a)), X(p, cx + to * std::cos(a)),
       Y(p, cy - to * std::sin(a)));
  SelectObject(p->drawDC, old);
}

void DrawKnob(SCtrl* c) {
  SCtrlPanel* p = c->panel;
  if (c->bitmaps[0]) DrawSlot(c, c->bitmaps[0], 0, c->left, c->top);
  bool away = (c->style & SCS_NO_DEFAULT_LOOK) || !AtDefault(c);
  int32_t colour = away ? c->colors[1] : c->colors[4];
  // A colour set on the control gets a pen for this one drawing; otherwise the panel's shared pens
  // are used, and those must not be deleted here.
  HPEN own = colour != -1 ? CreatePen(PS_SOLID, 2, static_cast<COLORREF>(colour)) : nullptr;
  KnobLine(c, c->value, c->geomD, c->geomC - 1, own ? own : Pen(p, away ? 11 : 12));
  if (own) DeleteObject(own);
  // The mark runs from the centre, while the value's line starts geomD away from it.
  if (c->markValue >= 0) KnobLine(c, c->markValue, 0, c->geomC - 1, Pen(p, 13));
}

void DrawScrollbar(SCtrl* c) {
  SCtrlPanel* p = c->panel;
  HDC dc = p->drawDC;
  int32_t start = 0, end = 0;
  SCtrlScrollThumb(c, &start, &end);
  // The thumb's edges are kept in the control, relative to its left side, as they were at the last
  // drawing.
  c->thumbStart = start;
  c->thumbEnd = end;
  MixerBitmap* track = c->bitmaps[0];
  MixerBitmap* thumb = c->bitmaps[1];
  MixerBitmap *leftCap = c->bitmaps[2], *rightCap = c->bitmaps[3];
  if ((p->layoutWord2 & 0x40000) && leftCap && rightCap && track) {
    // Tiled: the track's picture repeated beside the thumb, the thumb its
    // left cap, its middle repeated and its right cap.
    auto tile = [&](MixerBitmap* b, int32_t from, int32_t to) {
      if (!b || b->width <= 0) return;
      for (int32_t x = from; x < to; x += b->width) {
        // The last copy is cut, not squeezed: a 50 pixel picture over 0 to 120 gives two whole
        // copies and then its first 20 columns.
        const int32_t right = std::min(x + b->width, to);
        DrawMixerBitmapSlice(b, dc, c->left + x, c->top, x, right, 0, right - x);
      }
    };
    tile(track, 0, start);
    tile(track, end, c->width);
    if (!thumb) return;
    // The caps are used only if they leave at least one column of middle between them; a shorter
    // thumb is filled with the middle picture alone.
    if (leftCap->width > 0 && rightCap->width > 0 && leftCap->width + rightCap->width < end - start) {
      tile(leftCap, start, start + leftCap->width);
      tile(thumb, start + leftCap->width, end - rightCap->width);
      tile(rightCap, end - rightCap->width, end);
    } else {
      tile(thumb, start, end);
    }
    return;
  }
  if (track) {
    int32_t tw = track->width;
    // The track is stretched only when the control is more than one column wider than its picture.
    bool stretched = c->width > tw + 1;
    auto slice = [&](MixerBitmap* b, int32_t from, int32_t to) {
      if (to <= from || !b) return;
      // Maps control columns to picture columns: for a 100 pixel picture on a 300 pixel control,
      // 60 to 150 comes from 20 to 50. A slice that shrinks to nothing still takes one column.
      int32_t sl = stretched ? from * b->width / c->width : from, sr = stretched ? to * b->width / c->width : to;
      if (sr <= sl) sr = sl + 1;
      DrawMixerBitmapSlice(b, dc, c->left + from, c->top, from, to, sl, sr);
    };
    slice(track, 0, start);
    slice(track, end, c->width);
    if (thumb) slice(thumb, start, end);
    else slice(track, start, end);
  }
  // Without a thumb picture the thumb is a plain raised block over the track, or a flat dark one
  // at scales of 0.4 and below, where its edges would take up most of it.
  if (!thumb && end > start) {
    RECT r = Scaled(p, RECT{c->left + start, c->top, c->left + end, c->bottom});
    if (p->scaleY <= 0.4 && p->scaleMode == 3) {
      FillColour(dc, r, static_cast<COLORREF>(c->darkColor));
      return;
    }
    FillColour(dc, r, static_cast<COLORREF>(c->lightColor));
    if (!(c->frameWord & 0x1)) {
      HPEN light = CreatePen(PS_SOLID, 1, 0xFFFFFF), dark = CreatePen(PS_SOLID, 1, 0x404040);
      HGDIOBJ old = SelectObject(dc, light);
      POINT tl[3] = {{r.left, r.bottom - 1}, {r.left, r.top}, {r.right - 1, r.top}};
      Polyline(dc, tl, 3);
      SelectObject(dc, dark);
      POINT br[3] = {{r.left, r.bottom - 1}, {r.right - 1, r.bottom - 1}, {r.right - 1, r.top}};
      Polyline(dc, br, 3);
      // The pens can be deleted only once they are no longer selected, so the old one goes back
      // first.
      SelectObject(dc, old);
      DeleteObject(light);
      DeleteObject(dark);
    }
  }
}

void DrawMeter(SCtrl* c) {
  if (c->meterFlags & METERCTRL_BITMAPS) {
    DrawBitmapMeter(c, false);
    return;
  }
  if (!c->model || (c->meterFlags & METERCTRL_UNBOUND)) return;
  SCtrlPanel* p = c->panel;
  RECT r = Scaled(p, RectOf(c));
  // Unless the model keeps its own geometry it is laid out again at each drawing, so it follows
  // the control's place and the panel's scale.
  if (!(c->meterFlags & METERCTRL_KEEP_GEOMETRY))
    InitMeterModel(c->model, r.left, r.top + 3, r.right - r.left, r.bottom - r.top, 0x12, c);
  PaintAllMeterSegments(c->model, p->drawDC);
}

// Paints one control in a fixed order: picture, frame or selection mark, text, then a slider's
// label, each over the one before. The frame is chosen by rank, and the control's own bevel or
// frame appears only if no other applies.
void DrawLeaf(SCtrl* c) {
  SCtrlPanel* p = c->panel;
  HDC dc = p->drawDC;
  if (p->drawBitmaps) {
    switch (c->kind) {
      case SCTRL_STATIC:
      case SCTRL_MOVER:
        if (c->bitmaps[0]) DrawSlot(c, c->bitmaps[0], 0, c->left, c->top);
        else if ((c->style & SCS_TEMPLATE) && !p->backgroundDone) DrawSCtrlFromTemplate(c, 0, false);
        break;
      case SCTRL_BUTTON:
        DrawButton(c);
        break;
      case SCTRL_FADER:
        // Moving parts leave their old picture behind, so the ground is put back before they are
        // drawn at the new value.
        RestoreSCtrlBackground(c, false);
        DrawFader(c);
        break;
      case SCTRL_HFADER:
        RestoreSCtrlBackground(c, false);
        DrawHFader(c);
        break;
      case SCTRL_KNOB:
        RestoreSCtrlBackground(c, false);
        DrawKnob(c);
        break;
      case SCTRL_SCROLLBAR:
        DrawScrollbar(c);
        break;
      case SCTRL_METER:
        DrawMeter(c);
        break;
      default:
        break;
    }
  }
  // Cleared only after the restore above has read it; cleared sooner, a slider would be drawn over
  // its outdated cached background.
  c->state &= ~SCST_STALE_BACKGROUND;
  if (p->drawFrames) {
    bool framed = false;
    if ((c->state & SCST_HIGHLIGHT_FRAME) || (c->kind == SCTRL_BUTTON && c->stateWord > 10)) {
      DrawSCtrlFrame(c, 5, false);
      framed = true;
    } else if (p->panelFlags & SCP_DESIGN) {
      DrawSCtrlFrame(c, p->current == c ? 5 : 0, false);
      framed = true;
    } else if ((p->panelFlags & SCP_SELECTION_FRAMES) && c->id == 200 && p->selectedCount > 1) {
      // The inverted colour of the current control is kept to sliders that allow inversion; the
      // other selected controls below go by the link flag alone.
      bool inverted = (c->linkFlags & SCL_INVERTED) && IsSCtrlSlider(c) && !(c->sliderFlags & SCSL_NO_INVERT);
      if (p->current == c) {
        DrawSCtrlFrame(c, inverted ? 9 : 10, false);
        framed = true;
      } else if (c->style & SCS_SELECTED) {
        DrawSCtrlFrame(c, (c->linkFlags & SCL_INVERTED) ? 8 : 7, false);
        framed = true;
      } else if (c->linkGroup >= 65000) {
        char mark[16];
        int32_t g = c->linkGroup;
        // Group numbers from 65000 show a dot, those from 70000 their last three digits plus one,
        // and those from 76000 count from 1: 72004 shows 5 and 76000 shows 1.
        if (g < 70000) std::snprintf(mark, sizeof mark, ".");
        else if (g >= 76000) std::snprintf(mark, sizeof mark, "%d", g - 75999);
        else std::snprintf(mark, sizeof mark, "%d", g - (g / 1000) * 1000 + 1);
        HGDIOBJ old = SelectObject(dc, MixerFont(p->fontA) ? MixerFont(p->fontA) : GetStockObject(DEFAULT_GUI_FONT));
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, 0xFFFFFF);
        TextOut(dc, X(p, c->left + 2), Y(p, c->top + 2), mark, static_cast<int>(std::strlen(mark)));
        SelectObject(dc, old);
      }
    }
    if (!framed && p->assignGroup != 0 && c->linkGroup == p->assignGroup) {
      DrawSCtrlFrame(c, 5, false);
      framed = true;
    }
    if (!framed) {
      if (c->style & SCS_BEVEL) DrawSCtrlBevel(c, false);
      else if (c->style & SCS_FRAME) DrawSCtrlFrame(c, 0, false);
    }
  }
  if (c->kind == SCTRL_STATIC || c->kind == SCTRL_BUTTON || c->kind == SCTRL_MOVER || c->kind == SCTRL_METER) {
    RECT r = RectOf(c);
    DrawSCtrlText(c, &r);
  }
  if (IsSCtrlSlider(c) && (c->sliderFlags & SCSL_LABEL)) {
    // The label text is made before the key below is built from it, so a changed number forces a
    // new picture.
    FormatSliderLabel(c);
    // Labels are left out at scales of 0.6 and below, and a negative vertical offset hides them at
    // any scale.
    if (SY(p) > 0.6 && c->labelRect[1] + c->top >= 0 && c->labelRect[1] >= 0) {
      if (!(c->sliderFlags & SCSL_LABEL_KEEP_BACKGROUND)) DrawSliderBackground(c, true);
      bool framedLabel = false;
      if (p->current == c) {
        framedLabel = (p->panelFlags & (SCP_DESIGN | SCP_LABEL_FRAMES)) != 0;
        if (p->panelFlags & SCP_DESIGN) DrawSCtrlFrame(c, 5, true);
        else if (p->panelFlags & SCP_LABEL_FRAMES) DrawSCtrlFrame(c, (c->linkFlags & SCL_INVERTED) ? 9 : 10, true);
      }
      RECT lr = Scaled(p, LabelRect(c));
      // Inside a frame the number keeps clear of its right line.
      if (framedLabel) lr.right -= std::max(3, X(p, 3));
      LookKey key = PanelLook(c);
      key.Text(c->label) << c->labelColor << c->labelRect << c->sliderFlags << FontFor(c) << framedLabel;
      RECT skin = LabelRect(c);
      bool fresh = c->labelBackground && !(c->state & SCST_STALE_BACKGROUND);
      // The kept picture includes the label's frame and ground. It is used or stored only when the
      // label has a cached background; otherwise the number is drawn directly each time.
      if (!(fresh && ReuseRendered(c, c->labelRendered, c->labelKey, key.h, skin))) {
        HGDIOBJ old = SelectObject(dc, FontFor(c));
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, c->labelColor != -1 ? static_cast<COLORREF>(c->labelColor) : p->panelTextColor);
        DrawText(dc, c->label, -1, &lr, DT_RIGHT | DT_VCENTER | DT_SINGLELINE);
        SelectObject(dc, old);
        if (c->labelBackground) KeepRendered(c, c->labelRendered, c->labelKey, key.h, skin);
      }
    }
  }
}

}  // namespace

// Hands out the live colours, so a caller's changes apply without a setter.
SCtrlSkinColors& SCtrlColors() { return gColors; }

// Finds the thumb's edges in columns from the control's left side. Both are 0 without a control, a
// panel or strips, which also rules out a division by zero below.
void SCtrlScrollThumb(SCtrl* c, int32_t* start, int32_t* end) {
  *start = *end = 0;
  SCtrlPanel* p = c ? c->panel : nullptr;
  if (!p || p->stripCount <= 0) return;
  int32_t total = p->stripCount, first = p->firstStrip, visible = p->visibleStrips;
  bool tiled = (p->layoutWord2 & 0x40000) != 0;
  // With all strips in view the thumb fills the bar; the tiled look skips this and is computed
  // from the counts.
  if (visible >= total && !tiled) {
    *start = 0;
    *end = c->width;
    return;
  }
  // Multiplying before dividing keeps the fraction: width 400, 40 strips, first 10 and 8 visible
  // give 100 to 180. The plain look keeps 6 columns free on the left and 5 on the right, so width
  // 411 with the same strips gives 106 to 186.
  if (tiled) {
    *start = first * c->width / total;
    *end = *start + visible * c->width / total;
    return;
  }
  *start = (c->width - 11) * first / total + 6;
  *end = *start + (c->width - 11) * visible / total;
}

// Replaces the panel's whole pen set, so handles taken earlier become invalid. Slots not filled
// below stay null, and DrawSCtrlFrame draws nothing for them.
void MakeSCtrlPanelPens(SCtrlPanel* p) {
  if (!p) return;
  for (HPEN& pen : p->pens) {
    if (pen) DeleteObject(pen);
    pen = nullptr;
  }
  p->pens[0] = CreatePen(PS_SOLID, 1, 0x808080);
  // Windows colour values hold blue in the high byte and red in the low one, so 0x00FFFF is
  // yellow.
  p->pens[5] = CreatePen(PS_SOLID, 1, 0x00FFFF);
  // The selection in the skin's amber: the current control in the accent
  // itself, the other selected ones in a deeper shade of it.
  p->pens[7] = CreatePen(PS_SOLID, 1, 0x3070A0);
  p->pens[8] = CreatePen(PS_SOLID, 1, 0xFF8000);
  p->pens[9] = CreatePen(PS_SOLID, 1, 0xFF40FF);
  p->pens[10] = CreatePen(PS_SOLID, 1, 0x2896E8);
  p->pens[11] = CreatePen(PS_SOLID, 2, gColors.knobMark);
  p->pens[12] = CreatePen(PS_SOLID, 2, gColors.knobMarkDefault);
  p->pens[13] = CreatePen(PS_SOLID, 1, 0x00A0FF);
}

// Looks for a picture outwards: the parent, then its parent, then one level further when that one
// is a group template. The first holder with a bitmap in the slot wins, and false tells the caller
// to use something else.
bool DrawSCtrlFromTemplate(SCtrl* c, int32_t slot, bool) {
  if (!c || !c->panel || slot < 0 || slot >= kSCtrlBitmapSlots) return false;
  SCtrl* parent = c->parent;
  if (!parent) return false;
  if (TemplateFrom(c, parent, slot, c->srcX, c->srcY)) return true;
  SCtrl* gp = parent->parent;
  if (!gp) return false;
  int s = slot;
  // For the normal picture the grandparent may substitute the one for its current state, if it has
  // it; the step to the next level goes back to the slot asked for.
  if ((gp->state & SCST_TEMPLATE_BY_STATE) && slot == 0 && gp->stateWord >= 0 && gp->stateWord < kSCtrlBitmapSlots &&
      gp->bitmaps[gp->stateWord])
    s = gp->stateWord;
  // Source offsets add up on the way out: srcX 12 inside a parent with srcX 100 is column 112 of
  // the grandparent's picture.
  int32_t dx = c->srcX + parent->srcX, dy = c->srcY + parent->srcY;
  if (TemplateFrom(c, gp, s, dx, dy)) return true;
  if (gp->kind == SCTRL_GROUP_TEMPLATE && gp->parent)
    return TemplateFrom(c, gp->parent, slot, dx + gp->srcX, dy + gp->srcY);
  return false;
}

bool DrawSCtrlTemplatePressed(SCtrl* c, bool scratch) { return DrawSCtrlFromTemplate(c, 1, scratch); }

// Puts back the ground under the control or its label, from the panel's bitmap, from the template
// or from the cached copy, depending on the background mode.
void RestoreSCtrlBackground(SCtrl* c, bool labelOnly) {
  if (!c || !c->panel || !c->panel->drawDC) return;
  SCtrlPanel* p = c->panel;
  RECT r = labelOnly ? LabelRect(c) : RectOf(c);
  MixerBitmap*& cache = labelOnly ? c->labelBackground : c->background;
  int mode = c->backgroundMode;
  if ((mode == 0 || mode == 5) && p->bitmaps[0]) {
    RECT part{r.left, r.top, r.right, r.bottom};
    if (mode == 5) {
      // Mode 5 repeats the ground every 95 pixels, so the source is found by remainder: a control
      // at 200 that is 30 wide copies columns 10 to 40.
      part = RECT{r.left % 95, r.top % 95, r.left % 95 + (r.right - r.left), r.top % 95 + (r.bottom - r.top)};
    }
    DrawMixerBitmapPart(p->bitmaps[0], p->drawDC, r.left, r.top, &part, 0);
    return;
  }
  // The template holds the ground of the control itself, not of its label, so a label goes on to
  // the cache.
  if (!labelOnly && (mode == 3 || mode == 4) && DrawSCtrlFromTemplate(c, 0, false)) return;
  CachedBackground(c, cache, r);
}

void DrawSliderBackground(SCtrl* c, bool labelOnly) { RestoreSCtrlBackground(c, labelOnly); }

void DrawSCtrlBevel(SCtrl* c, bool sunken) {
  if (!c || !c->panel || !c->panel->drawDC) return;
  SCtrlPanel* p = c->panel;
  RECT r = Scaled(p, RectOf(c));
  // Drawn one pixel inside the control. The upper left and lower right edges swap pens when
  // sunken, which turns the raised look around.
  InflateRect(&r, -1, -1);
  HPEN light = CreatePen(PS_SOLID, 1, 0xFFFFFF), dark = CreatePen(PS_SOLID, 1, 0x404040);
  HGDIOBJ old = SelectObject(p->drawDC, sunken ? dark : light);
  POINT tl[3] = {{r.left, r.bottom - 1}, {r.left, r.top}, {r.right - 1, r.top}};
  Polyline(p->drawDC, tl, 3);
  SelectObject(p->drawDC, sunken ? light : dark);
  POINT br[3] = {{r.left + 1, r.bottom - 1}, {r.right - 1, r.bottom - 1}, {r.right - 1, r.top}};
  Polyline(p->drawDC, br, 3);
  SelectObject(p->drawDC, old);
  DeleteObject(light);
  DeleteObject(dark);
}

void DrawSCtrlFrame(SCtrl* c, int32_t pen, bool aroundLabel) {
  if (!c || !c->panel || !c->panel->drawDC) return;
  SCtrlPanel* p = c->panel;
  RECT r = Scaled(p, aroundLabel ? LabelRect(c) : RectOf(c));
  HPEN h = Pen(p, pen);
  if (!h) return;
  // Hatched frames are short diagonals filling the upper left corner instead of an outline. Pen 5
  // keeps its full outline, and labels get no hatching.
  if ((p->panelFlags & SCP_HATCHED_FRAMES) && pen != 5) {
    if (aroundLabel) return;
    // The corner is limited to the control's size so that the diagonals stay within small
    // controls.
    int n = std::min({p->cornerSize > 0 ? p->cornerSize : 4, static_cast<int>(r.right - r.left),
                      static_cast<int>(r.bottom - r.top)});
    HGDIOBJ old = SelectObject(p->drawDC, h);
    for (int i = 1; i <= n; ++i) Line(p->drawDC, r.left, r.top + i, r.left + i, r.top);
    SelectObject(p->drawDC, old);
    return;
  }
  Outline(p->drawDC, h, r);
}

// The order decides: disabled comes before the snapshot colour, then the control's own colour,
// then the panel's.
void SetSCtrlTextColor(HDC dc, SCtrl* c) {
  if (!dc || !c || !c->panel) return;
  COLORREF colour;
  if (c->style & SCS_DISABLED) colour = c->panel->inactiveTextColor;
  else if (c->state & SCST_SNAPSHOT_TEXT) colour = gColors.activeSnapshotText;
  else colour = c->textColor != -1 ? static_cast<COLORREF>(c->textColor) : c->panel->panelTextColor;
  SetTextColor(dc, colour);
}

// Takes the rectangle in skin units. Right-aligned and centred text is fitted to it; other text
// starts at the control's own corner, ignores the rectangle and may run far past the control.
void DrawSCtrlText(SCtrl* c, const RECT* rect) {
  if (!c || !c->panel || !c->panel->drawDC || !c->text[0]) return;
  SCtrlPanel* p = c->panel;
  HDC dc = p->drawDC;
  HGDIOBJ old = SelectObject(dc, FontFor(c));
  SetBkMode(dc, TRANSPARENT);
  RECT r = rect ? *rect : RectOf(c);
  UINT format = DT_SINGLELINE;
  if (c->style & SCS_TEXT_RIGHT) {
    format |= DT_RIGHT | DT_VCENTER;
  } else if (c->style & SCS_TEXT_CENTRED) {
    OffsetRect(&r, c->textDX, c->textDY);
    format |= DT_CENTER | DT_VCENTER;
  } else {
    r = RECT{c->left + c->textDX, c->top + c->textDY, c->right + 400, c->bottom + 400};
  }
  RECT s = Scaled(p, r);
  // A fixed-size font outgrows its box when the panel is zoomed out: the text
  // then takes a smaller size of its font, so that it stays within its box
  // and off its neighbours. One that fits its box's height unzoomed keeps
  // within the zoomed box's height too, so the rows of ground under it stay.
  // The size for a box that is only too low depends on nothing but the font
  // and the box's rows: it is made once for those rows and kept with the
  // font (the play position is drawn at every step of playback).
  HFONT fitted = nullptr;
  if (format & (DT_RIGHT | DT_CENTER)) {
    const int n = static_cast<int>(std::strlen(c->text));
    const LONG room = s.right - s.left, rows = s.bottom - s.top;
    SIZE size{};
    GetTextExtentPoint32(dc, c->text, n, &size);
    const int slot = FontSlotFor(c);
    const bool fixedSize = MixerFontHeight(slot) >= 0;
    // The box's rows set a limit only if the text fits the box's height unzoomed; otherwise its
    // own height is the limit and it never counts as too tall. Text 14 high in a box of 16 at half
    // scale is limited to 8.
    const LONG tallest = fixedSize && size.cy <= r.bottom - r.top && rows > 0 && rows < size.cy ? rows : size.cy;
    LOGFONT lf{};
    // Reads size by reference, so each new measurement in the loop below changes its answer.
    auto outgrows = [&] { return (room > 0 && size.cx > room) || size.cy > tallest; };
    const bool onlyTooLow = !(room > 0 && size.cx > room) && size.cy > tallest;
    // A font found here belongs to the font store, so fitted stays null and the font is not
    // deleted at the end.
    if (HFONT kept = onlyTooLow ? FittedMixerFont(slot, rows) : nullptr) {
      SelectObject(dc, kept);
    } else if (outgrows() && GetObject(FontFor(c), sizeof lf, &lf) == static_cast<int>(sizeof lf) && lf.lfHeight != 0) {
      // A negative lfHeight gives the character height and a positive one the cell height, so the
      // sign is kept while the size shrinks.
      const LONG full = std::abs(lf.lfHeight), sign = lf.lfHeight < 0 ? -1 : 1;
      // The first guess is proportional: a height of 20 measuring 24 against a limit of 18 starts
      // at 15. From there it goes down one step at a time until the text fits or 7 is reached.
      LONG start = full * tallest / size.cy;
      if (room > 0 && size.cx > room) start = std::min(start, full * room / size.cx);
      for (LONG h = std::max<LONG>(7, start); h >= 7 && outgrows(); --h) {
        lf.lfHeight = sign * h;
        lf.lfWidth = 0;
        HFONT smaller = CreateFontIndirect(&lf);
        if (!smaller) break;
        // The new font is selected before the previous one is deleted, as a font must not be
        // deleted while it is selected.
        SelectObject(dc, smaller);
        if (fitted) DeleteObject(fitted);
        fitted = smaller;
        GetTextExtentPoint32(dc, c->text, n, &size);
      }
      // When the store accepts the font it owns it, so fitted is cleared to keep the deletion
      // below away from it.
      if (onlyTooLow && fitted && KeepFittedMixerFont(slot, rows, fitted)) fitted = nullptr;
    }
    // Too wide even at the smallest size (a long track name): it keeps its
    // own size and ends in an ellipsis inside its box rather than running
    // over its neighbours.
    if (room > 0 && size.cx > room) {
      SelectObject(dc, FontFor(c));
      if (fitted) DeleteObject(fitted);
      fitted = nullptr;
      format |= DT_END_ELLIPSIS;
    }
  }
  // A white copy one pixel down and to the right, left out when the panel is zoomed to 0.8 or
  // less.
  if ((c->style & SCS_TEXT_SHADOW) && (p->scaleMode != 3 || p->scaleY > 0.8)) {
    RECT shadow = s;
    OffsetRect(&shadow, 1, 1);
    SetTextColor(dc, 0xFFFFFF);
    DrawText(dc, c->text, -1, &shadow, format | DT_NOCLIP);
  }
  SetSCtrlTextColor(dc, c);
  DrawText(dc, c->text, -1, &s, format | DT_NOCLIP);
  SelectObject(dc, old);
  if (fitted) DeleteObject(fitted);
}

// Draws a control with all that lies inside it. A panel sets the zoom, lays its background and
// walks its children; a container may draw a section background first; a leaf is skipped outside
// the clip region or copied from its kept picture when nothing that shapes it has changed.
void DrawSCtrl(SCtrl* c) {
  if (!c || !(c->state & SCST_VISIBLE) || !c->panel || !c->panel->drawDC) return;
  SCtrlPanel* p = c->panel;
  if (IsSCtrlPanel(c)) {
    double zx = MixerZoomX(), zy = MixerZoomY();
    // The zoom is shared by all panels, so the previous one is saved and put back after the
    // children.
    SetMixerZoom(SX(p), SY(p));
    // The background is skipped only when the lower part alone is marked dirty; with no mark at
    // all everything is painted.
    bool background = !(p->dirtyLower && !p->dirtyUpper);
    if (p->drawBitmaps && background) DrawPanelBackground(p);
    p->dirtyLower = p->dirtyUpper = 0;
    // Tells the children that the ground beneath them is new, so they may cache it. It is cleared
    // after the walk, because a control drawn alone later finds its own old picture there.
    p->backgroundDone = background ? 1 : 0;
    ForEachSCtrlChild(c, -1, [](SCtrl* child) {
      DrawSCtrl(child);
      return false;
    });
    p->backgroundDone = 0;
    SetMixerZoom(zx, zy);
    return;
  }
  if (IsSCtrlContainer(c)) {
    // The section layouts: each group with a background draws it while the
    // panel background is drawn.
    bool sections = p->panelBackgroundMode == 3 || p->panelBackgroundMode == 4;
    if (sections && p->drawBitmaps && p->backgroundDone && c->bitmaps[0]) {
      // The master is laid out in the strips' sections and folds with them.
      if (c->id == kMixerStripGroup || c->id == kMixerGroupMaster) {
        DrawStripSections(c, p->drawDC);
      } else {
        RECT part = c->bitmapRects[0];
        DrawMixerBitmap(c->bitmaps[0], p->drawDC, c->left, c->top, part.right ? &part : nullptr, 0);
      }
    }
    ForEachSCtrlChild(c, -1, [](SCtrl* child) {
      DrawSCtrl(child);
      return false;
    });
    return;
  }
  RECT r = Scaled(p, RectOf(c));
  // A label can lie outside its slider's rectangle, so it is tested separately; otherwise a redraw
  // of the label's area alone would be dropped.
  bool labelVisible = false;
  if (IsSCtrlSlider(c) && (c->sliderFlags & SCSL_LABEL)) {
    RECT lr = Scaled(p, LabelRect(c));
    labelVisible = RectVisible(p->drawDC, &lr);
  }
  // A line one row high can scale to no rows at all, as 10..11 at 0.5 becomes 5..5, and would then
  // fail the visibility test, so it is drawn regardless.
  bool thinStatic = c->kind == SCTRL_STATIC && !c->text[0] && c->height <= 1;
  if (!RectVisible(p->drawDC, &r) && !labelVisible && !thinStatic) return;
  // Only text that fits is kept as a picture, because the grab covers no more than the control's
  // rectangle.
  if (c->kind == SCTRL_STATIC && c->text[0] && (c->style & (SCS_TEXT_CENTRED | SCS_TEXT_RIGHT)) && TextFits(c)) {
    LookKey key = PanelLook(c);
    key.Text(c->text) << c->textColor << c->textDX << c->textDY << c->state << c->bitmaps[0] << FontFor(c);
    RECT skin = RectOf(c);
    if (ReuseRendered(c, c->rendered, c->renderedKey, key.h, skin)) return;
    DrawLeaf(c);
    KeepRendered(c, c->rendered, c->renderedKey, key.h, skin);
    return;
  }
  // A knob with a label is drawn in full each time, since the label has its own place and its own
  // kept picture.
  if (c->kind == SCTRL_KNOB && !(c->sliderFlags & SCSL_LABEL)) {
    LookKey key = PanelLook(c);
    // Only the state bits that alter the knob's look are hashed, so other state changes do not
    // spoil the picture. The skin's mark colours are included because the panel pens are made from
    // them.
    key << c->value << c->markValue << c->defaultValue << (c->state & (SCST_HOVERED | SCST_HIGHLIGHT_FRAME))
        << c->colors << c->stateWord << c->bitmaps[0] << c->geomA << c->geomB << c->geomC << c->geomD
        << gColors.knobMark << gColors.knobMarkDefault << c->backgroundMode;
    RECT skin = RectOf(c);
    if (ReuseRendered(c, c->rendered, c->renderedKey, key.h, skin)) return;
    DrawLeaf(c);
    KeepRendered(c, c->rendered, c->renderedKey, key.h, skin);
    return;
  }
  DrawLeaf(c);
}

bool CreateSCtrlPanelBuffer(SCtrlPanel* p, int32_t width, int32_t height) {
  if (!p || width <= 0 || height <= 0) return false;
  // The old buffer goes first, so if the bitmap cannot be made the panel has no buffer and the
  // drawing functions return early on the null drawDC.
  FreeSCtrlPanelBuffer(p);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = width;
  // The negative height makes the bitmap top-down, with its first row at the top.
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HBITMAP section = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!section) return false;
  p->drawDC = CreateCompatibleDC(nullptr);
  p->bufferBitmap = section;
  // The context's original bitmap is kept, to be selected back before the buffer is freed.
  p->bufferOld = SelectObject(p->drawDC, section);
  p->bufferWidth = width;
  p->bufferHeight = height;
  return true;
}

void FreeSCtrlPanelBuffer(SCtrlPanel* p) {
  if (!p || !p->bufferBitmap) return;
  // The order matters: a bitmap cannot be deleted while selected into a context, so the original
  // goes back first. The fields are then cleared, which makes a second call do nothing.
  SelectObject(p->drawDC, p->bufferOld);
  DeleteDC(p->drawDC);
  DeleteObject(p->bufferBitmap);
  p->drawDC = nullptr;
  p->bufferBitmap = nullptr;
  p->bufferOld = nullptr;
  p->bufferWidth = p->bufferHeight = 0;
}
