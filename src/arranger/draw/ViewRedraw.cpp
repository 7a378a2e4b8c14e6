/*
 * Brings the tracks of a project to the screen and keeps the cursor line on top of them. The
 * redraw functions walk a view's visible tracks, have each track's picture put into the view's DC
 * and then draw the cursor line over it, because a fresh picture holds none. The line's column is
 * remembered per track and view in si_CursorX, and erasing copies that column back from the
 * track's cached picture. pi_RedrawAll asks for a full redraw and is cleared after the drawing.
 * The drawn extents of overlapping objects and the caption text are worked out here too.
 */
#include "arranger/draw/ViewRedraw.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "arranger/draw/ArrangerColours.h"
#include "arranger/draw/CompleteView.h"
#include "arranger/draw/DrawSurfaces.h"
#include "arranger/draw/Markers.h"
#include "arranger/draw/ObjectDrawing.h"
#include "arranger/draw/Ruler.h"
#include "arranger/draw/ZoomBars.h"
#include "arranger/draw/ZoomGadgets.h"
#include "video/bitmaps/dib/CDIB.h"
#include "platform/mfc/Dc.h"
#include "arranger/draw/StoryboardCells.h"
#include "arranger/geometry/ViewGeometry.h"
#include "core/settings/ProgramSettings.h"
#include "core/text/ResString.h"
#include "model/records/Markers.h"
#include "model/services/Traversal.h"
#include "records/PlayListEntry.h"
#include "records/Projekt.h"
#include "records/Ranges.h"
#include "records/Sample.h"

namespace {

// The count is held within the size of the per-view arrays, as the loops below index si_View and
// the channel arrays with it.
int32_t ViewCount(const ProjektInfo* projekt) { return std::clamp(projekt->pi_ViewCount, 0, kViewsPerProjekt); }

// Without a project the mode becomes -1 and fails the range check, so DrawModes is not indexed
// with it.
bool IsStoryboardMode(const ProjektInfo* projekt) {
  const int32_t mode = projekt ? projekt->pi_DrawMode : -1;
  return mode >= 0 && mode < 4 && (ProgramSettings.DrawModes[mode].flags & kDrawModeStoryboard);
}

// Calls visit for the tracks from the view's start channel up to, but not including, its end
// channel. The second argument is true for the first of them, which also stands for the view where
// its bar is drawn.
template <typename Visit>
void ForVisibleTracks(ProjektInfo* projekt, int32_t view, Visit visit) {
  const ThumbnailMeasureScope paint;  // the tracks' grids share one measure
  int32_t index = 0;
  const int32_t first = projekt->pi_VisibleStartChannels[view], end = projekt->pi_VisibleEndChannels[view];
  for (SampleInfo* track : TracksOf(projekt)) {
    if (index >= end) break;
    if (index >= first) visit(track, index == first);
    ++index;
  }
}

// Puts the track picture's column back where a cursor line was drawn.
void RestoreColumn(HDC dc, ProjektInfo* projekt, SampleInfo* track, const SampleInfoView* view, int32_t x) {
  // The picture's column 0 is the view's left edge: with siv_Left 100, a line at x 130 is covered
  // again by column 30 of the picture.
  const int32_t index = ViewIndexOfRecord(track, view);
  auto* cached = static_cast<HBITMAP>(track->si_TempBitmap[index]);
  // A picture of another size would not match the view pixel for pixel, so nothing is copied from
  // it.
  if (!IsBitmapOfViewSize(cached, view)) return;
  HDC source = ::CreateCompatibleDC(dc);
  // The bitmap stays the track's own. It is selected out again before the DC goes and is not
  // deleted here.
  HGDIOBJ old = ::SelectObject(source, cached);
  ::BitBlt(dc, x, view->siv_Top, 1, view->siv_Height, source, x - view->siv_Left, 0, SRCCOPY);
  ::SelectObject(source, old);
  ::DeleteDC(source);
  (void)projekt;
}

}  // namespace

void SetRedrawAllFlag(ProjektInfo* projekt, bool on) {
  if (projekt) projekt->pi_RedrawAll = on ? 1 : 0;
}

// A null project gives 0, the same answer as a project that has its window.
int32_t HasNoViewWindow(const ProjektInfo* projekt) {
  if (!projekt) return 0;
  return GetViewWindow(projekt) ? 0 : 1;
}

void DrawLineInclusive(HDC dc, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  if (!dc) return;
  ::MoveToEx(dc, x1, y1, nullptr);
  // LineTo leaves out its end point, so a line whose two ends coincide would draw nothing; one row
  // more gives the single pixel.
  if (x1 == x2 && y1 == y2) ++y2;
  ::LineTo(dc, x2, y2);
}

// ---------------------------------------------------------------- caption

int32_t UpdateProjektInfoText(ProjektInfo* projekt) {
  if (!projekt) return 0;
  // Only a forward slash ends the folder part; a name without one is taken whole.
  const char* slash = std::strrchr(projekt->pi_FileName, '/');
  const char* name = slash ? slash + 1 : projekt->pi_FileName;
  if (projekt->pi_Type == PROJEKT_MEDIA)
    std::snprintf(projekt->pi_Title, sizeof projekt->pi_Title, "%s %ld Hz", name, static_cast<long>(projekt->pi_Periods));
  else
    std::snprintf(projekt->pi_Title, sizeof projekt->pi_Title, "%s", name);
  // The terminating zero is counted: "name.wav 48000 Hz" has 17 characters and gives 18.
  return static_cast<int32_t>(std::strlen(projekt->pi_Title)) + 1;
}

// ---------------------------------------------------------------- overlaps

void UpdateObjectOverlapRanges(ProjektInfo* projekt, SampleInfo* track) {
  if (!projekt || !track) return;
  // Runs from the last object to the first, because an object's drawn end is taken from the drawn
  // start offset of its successor, which must be final by then.
  for (PlayListEntry* object : ObjectsOfBackwards(track)) {
    // A transition gets no drawn extent of its own: its drawn end falls on its start. The
    // neighbours of a real object are looked up past it.
    if (object->ple_Flags2 & PLE2_TRANSITION) {
      object->ple_TempEndZeit = object->ple_StartZeit;
      object->ple_TempStartOffset = object->ple_TempEndOffset = 0;
      continue;
    }
    PlayListEntry* previous = PrevObject(object);
    PlayListEntry* next = NextObject(object);
    PlayListEntry* transition = nullptr;
    if (previous && (previous->ple_Flags2 & PLE2_TRANSITION)) previous = PrevObject(previous);
    if (next && (next->ple_Flags2 & PLE2_TRANSITION)) {
      transition = next;
      next->ple_TempEndZeit = next->ple_StartZeit;
      next->ple_TempStartOffset = next->ple_TempEndOffset = 0;
      next = NextObject(next);
    }
    object->ple_TempEndZeit = object->ple_EndZeit;
    object->ple_TempEndOffset = object->ple_EndOffset;
    object->ple_TempStartOffset = object->ple_StartOffset;
    // Where the object's end offset begins, counted back from its real end; needed below when a
    // successor cuts into it.
    const int64_t fadeStart = int64_t{object->ple_EndZeit} - object->ple_EndOffset;
    // Objects of no length that start before this one's end cover nothing. They are passed over so
    // that the next object with a length decides the drawn end.
    while (next && next->ple_StartZeit == next->ple_EndZeit && next->ple_StartZeit < object->ple_EndZeit) {
      next->ple_TempEndZeit = next->ple_StartZeit;
      next = NextObject(next);
    }
    if (next && next->ple_StartZeit < object->ple_EndZeit) {
      if (next->ple_Flags & PLE_OVERLAP_START) {
        // Both objects share the overlap: with the successor starting at 800 and its drawn start
        // offset 200, this object is drawn to 1000 with an end offset of 200. With a transition
        // between them, it ends where the transition starts, or at its own end if that is earlier.
        if (!transition) {
          object->ple_TempEndOffset = next->ple_TempStartOffset;
          object->ple_TempEndZeit = next->ple_StartZeit + next->ple_TempStartOffset;
        } else {
          object->ple_TempEndZeit = std::min(object->ple_EndZeit, transition->ple_TempEndZeit);
        }
      } else {
        // The successor simply covers the rest, and what is left of the end offset is kept. An
        // object ending at 1000 with offset 300 begins it at 700: cut at 800 it keeps 100, cut at
        // 600 it keeps 0.
        object->ple_TempEndZeit = next->ple_StartZeit;
        object->ple_TempEndOffset = static_cast<int32_t>(std::max<int64_t>(0, next->ple_StartZeit - fadeStart));
      }
    }
    // The start offset may not run into the end offset: from 0 to a drawn end of 800 with an end
    // offset of 400, a start offset of 500 is cut to 400.
    object->ple_TempStartOffset = static_cast<int32_t>(std::min<int64_t>(
        object->ple_StartOffset,
        int64_t{object->ple_TempEndZeit} - object->ple_TempEndOffset - object->ple_StartZeit));
    // The start offset is widened or narrowed to the overlap with the predecessor: starting at 700
    // under one that ends at 900 gives 200. The predecessor reads this value in its own turn of
    // the loop.
    if ((object->ple_Flags & PLE_OVERLAP_START) && previous && !transition &&
        object->ple_StartZeit < previous->ple_EndZeit)
      object->ple_TempStartOffset = std::min(object->ple_EndZeit, previous->ple_EndZeit) - object->ple_StartZeit;
  }
}

// ---------------------------------------------------------------- cursor

namespace {

// Where a track's cursor line for a position stands: its x and its last
// row; false where the track shows none.
bool CursorLinePlace(ProjektInfo* projekt, SampleInfo* track, const SampleInfoView* view, int32_t position,
                     int32_t* x, int32_t* bottom) {
  if (!projekt || !track || !view || position < 0) return false;
  if (view->siv_Width < 3 || view->siv_Height < 3) return false;
  SampleInfoView content{};
  GetViewAtLevel(&content, view, nullptr, track, projekt, SIV_LEVEL_CONTENT, 0, 0);
  // A storyboard row maps positions cell by cell; the line stops above the cells.
  const StoryboardLayout cells = IsTrackDrawnAsStoryboard(track, projekt) ? GetStoryboardLayout() : StoryboardLayout{};
  *bottom = view->siv_Top + view->siv_Height - 1;
  if (cells.sl_CellWidth > 0) {
    *x = SampleToViewFrameX(position, view, projekt, false);
    // The cell mapping gives an x for positions out of sight too, so here the x is tested and not
    // the position.
    if (*x < content.siv_Left || *x >= content.siv_Left + content.siv_Width) return false;
    *bottom = view->siv_Top + std::max(0, (view->siv_Height - cells.sl_CellHeight) / 2) - 1;
    // In a row 100 high with cells 60 high, the line ends at row 19. Cells that fill the height
    // leave no room above them, and there is no line.
    return *bottom >= view->siv_Top;
  }
  // The end sample is already outside: a view from 0 to 1000 shows a line at 999 but not at 1000.
  if (position < content.siv_StartSample || position >= content.siv_EndSample) return false;
  *x = ViewSampleToX(&content, position);
  return true;
}

}  // namespace

void DrawCursorLineInTrack(HDC dc, ProjektInfo* projekt, SampleInfo* track, const SampleInfoView* view,
                           int32_t position, bool erase, COLORREF colour) {
  if (!dc) return;
  int32_t x = 0, bottom = 0;
  if (!CursorLinePlace(projekt, track, view, position, &x, &bottom)) return;
  // Draws the line or, with erase, takes it away. Erasing needs a position that still maps to the
  // old column, whereas DrawCursorInTrack goes by the remembered one.
  const int32_t index = ViewIndexOfRecord(track, view);
  if (erase) {
    RestoreColumn(dc, projekt, track, view, x);
    // A line remembered at another column is still on the screen, so its record stays.
    if (track->si_CursorX[index] == x + 1) track->si_CursorX[index] = 0;
    return;
  }
  HPEN pen = ::CreatePen(PS_SOLID, 1, colour);
  HGDIOBJ old = ::SelectObject(dc, pen);
  DrawLineInclusive(dc, x, view->siv_Top, x, bottom);
  ::SelectObject(dc, old);
  ::DeleteObject(pen);
  // Stored one higher than the column, so that 0 can mean "no line" and a line at column 0 can
  // still be recorded.
  track->si_CursorX[index] = x + 1;
}

void DrawCursorInTrack(ProjektInfo* projekt, SampleInfo* track, int32_t viewIndex, int32_t newPosition,
                       int32_t oldPosition, HDC dc) {
  if (!projekt || !track || viewIndex < 0 || viewIndex >= kViewsPerProjekt) return;
  if (projekt->pi_RangeInfo.ri_Left != projekt->pi_RangeInfo.ri_Right && newPosition == projekt->pi_RangeInfo.ri_Left) {
    // The range's start keeps the line it shows; a line elsewhere (the play
    // position when playback stops and the cursor goes back to the range)
    // goes, and the start gets its line also in a track whose picture was
    // drawn again without one, so that it runs through every track.
    int32_t x = 0, bottom = 0;
    // Becomes -1 when no line is recorded, and the shortcut is then not taken.
    const int32_t shown = track->si_CursorX[viewIndex] - 1;
    if (shown >= 0 && CursorLinePlace(projekt, track, &track->si_View[viewIndex], newPosition, &x, &bottom) &&
        x == shown)
      return;
  }
  // A DC handed in belongs to the caller; only one fetched here is released at the end.
  HDC own = dc ? nullptr : GetViewDC(projekt, viewIndex);
  HDC target = dc ? dc : own;
  if (!target) return;
  const SampleInfoView* view = &track->si_View[viewIndex];
  // The old line is found by its recorded column, not by oldPosition, which after a scroll or zoom
  // would map to a different x. It must go before the new line is drawn, since both may fall on
  // the same column.
  if (oldPosition >= 0 || track->si_CursorX[viewIndex] > 0) {
    if (track->si_CursorX[viewIndex] > 0) RestoreColumn(target, projekt, track, view, track->si_CursorX[viewIndex] - 1);
    track->si_CursorX[viewIndex] = 0;
  }
  // A negative newPosition has no place in the track, so such a call just removes the old line.
  DrawCursorLineInTrack(target, projekt, track, view, newPosition, false, GetArrangerCursorColor());
  if (own) ReleaseViewDC(projekt, own);
}

void DrawCursorInView(ProjektInfo* projekt, int32_t newPosition, int32_t oldPosition, int32_t viewIndex, HDC dc) {
  if (!projekt || viewIndex < 0 || viewIndex >= ViewCount(projekt)) return;
  // With a null dc each track fetches and releases a DC of its own.
  ForVisibleTracks(projekt, viewIndex,
                   [&](SampleInfo* track, bool) { DrawCursorInTrack(projekt, track, viewIndex, newPosition, oldPosition, dc); });
}

int32_t DrawCursorInAllViews(ProjektInfo* projekt, int32_t newPosition, int32_t oldPosition) {
  if (!projekt) return 0;
  for (int32_t view = 0; view < ViewCount(projekt); ++view) DrawCursorInView(projekt, newPosition, oldPosition, view, nullptr);
  return ViewCount(projekt);
}

// ---------------------------------------------------------------- headers and hints

void RedrawTrackHeader(HDC dc, ProjektInfo* projekt, SampleInfo* track, const SampleInfoView* view, bool force) {
  if (!dc || !projekt || !track || !view || view->siv_Margin <= 0) return;
  // Without force the strip is drawn only while the track's flag is set, and drawing it clears the
  // flag. Storyboards have no such strip.
  if (IsStoryboardMode(projekt) || !(force || (track->si_DrawFlags & TRACKDRAW_PRESENCE_CHANGED))) return;
  const RECT strip{view->siv_Left, view->siv_Top, view->siv_Left + view->siv_Margin, view->siv_Top + view->siv_Height};
  HBRUSH brush = ::CreateSolidBrush(ArrangerColour(AC_HEADER));
  ::FillRect(dc, &strip, brush);
  ::DeleteObject(brush);
  HPEN pen = ::CreatePen(PS_SOLID, 1, ArrangerColour(AC_GRID_TRACK));
  HGDIOBJ old = ::SelectObject(dc, pen);
  DrawLineInclusive(dc, strip.left, strip.bottom - 1, strip.right - 1, strip.bottom - 1);
  ::SelectObject(dc, old);
  ::DeleteObject(pen);
  // At most 30 bytes of the name are taken. A nameless track shows its number counted from 1, so
  // index 0 reads "1".
  char name[64];
  if (track->si_TrackName[0])
    std::snprintf(name, sizeof name, "%.30s", track->si_TrackName);
  else
    std::snprintf(name, sizeof name, "%ld", static_cast<long>(GetTrackIndex(projekt, track) + 1));
  DrawClippedText(dc, projekt, strip.left, strip.top + 3, name, view->siv_Margin - 8, 14,
                  ArrangerColour(AC_GRID_TEXT_HIGHLIGHT), nullptr, DT_LEFT | DT_TOP | DT_SINGLELINE,
                  GetArrangerFont(11, true));
  track->si_DrawFlags &= ~TRACKDRAW_PRESENCE_CHANGED;
}

void DrawEmptyMovieHint(HDC dc, ProjektInfo* projekt, SampleInfo* track, const SampleInfoView* area) {
  if (!dc || !projekt || !track || !area || FirstTrack(projekt) != track) return;
  if (CountProjectObjects(projekt) > 0) return;
  const char* text = GetResStringOrDefault(5697, "Drag movies here");
  if (!text || !*text) return;
  // Read from the skin on the first call and kept from then on. The skin entries are rectangles
  // used as plain number holders: left, top and right are red, green and blue, and the second
  // entry's left is the width.
  static const struct Hint {
    COLORREF background;
    int32_t width;
  } hint = [] {
    const RECT colour = ReadSkinRectOrDefault("ARRANGER", "EMPTY_VIP_HINT_BKGCLR", RECT{255, 250, 250, 0});
    const RECT width = ReadSkinRectOrDefault("ARRANGER", "EMPTY_VIP_HINT_WIDTH", RECT{100, 0, 0, 0});
    return Hint{RGB(colour.left & 0xFF, colour.top & 0xFF, colour.right & 0xFF), width.left};
  }();
  RECT rect{area->siv_Left, area->siv_Top, area->siv_Left + hint.width, area->siv_Top + area->siv_Height};
  const StoryboardLayout cells = IsTrackDrawnAsStoryboard(track, projekt) ? GetStoryboardLayout() : StoryboardLayout{};
  if (cells.sl_CellWidth > 0) {
    // An empty cell at the start of the row, the hint in its picture's place.
    const int32_t left = area->siv_Left + cells.sl_Gap / 2;
    const int32_t top = area->siv_Top + std::max(0, (area->siv_Height - cells.sl_CellHeight) / 2);
    if (CDIB* picture = cells.sl_Cells[SB_CELL_NORMAL])
      picture->DrawTransparent(CDC::FromHandle(dc), left, top, 0, 0, picture->GetWidth(), std::abs(picture->GetHeight()),
                               RGB(0xFF, 0x00, 0xFF));
    // The picture area is given relative to its cell and is moved to where the cell was drawn.
    const RECT& p = cells.sl_Picture;
    rect = RECT{left + p.left, top + p.top, left + p.right, top + p.bottom};
  }
  HBRUSH brush = ::CreateSolidBrush(hint.background);
  ::FillRect(dc, &rect, brush);
  ::DeleteObject(brush);
  HGDIOBJ oldFont = ::SelectObject(dc, GetArrangerFont(11));
  ::SetBkMode(dc, TRANSPARENT);
  ::SetTextColor(dc, RGB(0x30, 0x30, 0x30));
  // DT_CALCRECT changes the rectangle it is given, so a copy is measured.
  RECT measure = rect;
  ::DrawText(dc, text, -1, &measure, DT_CENTER | DT_WORDBREAK | DT_CALCRECT | DT_END_ELLIPSIS);
  const int32_t textHeight = measure.bottom - measure.top;
  const int32_t height = rect.bottom - rect.top;
  // DrawText centres vertically only for single lines, so wrapped text is placed by hand: 30 high
  // in a rectangle of 80, it starts 25 below the top.
  RECT placed{rect.left, rect.top + (height - textHeight) / 2, rect.right, rect.top + (height + textHeight) / 2};
  ::DrawText(dc, text, -1, &placed, DT_CENTER | DT_WORDBREAK | DT_END_ELLIPSIS);
  ::SelectObject(dc, oldFont);
}

// ---------------------------------------------------------------- redraws

int32_t RedrawProjektViews(ProjektInfo* projekt, int32_t /*flags*/) {
  if (!projekt || projekt->pi_SampleInfos <= 0) return 0;
  // For a movie every track is marked invalid first, so the copy-changed-only drawing below does
  // not rely on older pictures.
  if (projekt->pi_Type == PROJEKT_MOVIE) InvalidateAllTracks(projekt, -1);
  for (int32_t view = 0; view < ViewCount(projekt); ++view) {
    HDC dc = GetViewDC(projekt, view);
    if (!dc) continue;
    ForVisibleTracks(projekt, view, [&](SampleInfo* track, bool first) {
      DrawOneCompleteView(dc, projekt, track, &track->si_View[view], first, DRAWVIEW_COPY_CHANGED_ONLY, kDrawNormal);
      DrawCursorInTrack(projekt, track, view, projekt->pi_RangeInfo.ri_Left, -1, dc);
    });
    ReleaseViewDC(projekt, dc);
  }
  // Comes after the views' DCs are released, since the gadgets are drawn with their own.
  DrawZoomGadgetsInAllViewsOwnDC(projekt);
  SetRedrawAllFlag(projekt, false);
  return UpdateProjektInfoText(projekt);
}

void RedrawTrackInAllViews(ProjektInfo* projekt, SampleInfo* track) {
  if (!projekt || !track) return;
  for (int32_t view = 0; view < ViewCount(projekt); ++view) {
    if (!IsTrackVisibleInView(projekt, view, track)) continue;
    const bool first = GetFirstVisibleTrack(projekt, view) == track;
    // Unlike the loops over whole views, no shared DC is held for this one track; the calls get
    // null.
    DrawOneCompleteView(nullptr, projekt, track, &track->si_View[view], first, DRAWVIEW_COPY_CHANGED_ONLY, kDrawNormal);
    DrawCursorInTrack(projekt, track, view, projekt->pi_RangeInfo.ri_Left, -1, nullptr);
  }
}

void RedrawView(ProjektInfo* projekt, int32_t viewIndex, int32_t pass) {
  if (!projekt || viewIndex < 0 || viewIndex >= ViewCount(projekt)) return;
  HDC dc = GetViewDC(projekt, viewIndex);
  // Returns before pi_RedrawAll is cleared, so a full redraw that was asked for stays pending.
  if (!dc) return;
  const bool all = projekt->pi_RedrawAll != 0;
  ForVisibleTracks(projekt, viewIndex, [&](SampleInfo* track, bool first) {
    if (all) {
      // The picture drawn anew holds no position line: it goes over it.
      DrawOneCompleteView(dc, projekt, track, &track->si_View[viewIndex], first, 0, pass);
      DrawCursorInTrack(projekt, track, viewIndex, projekt->pi_RangeInfo.ri_Left, -1, dc);
    } else {
      RedrawTrackView(dc, projekt, track, &track->si_View[viewIndex], first, pass);
    }
  });
  ReleaseViewDC(projekt, dc);
  SetRedrawAllFlag(projekt, false);
  UpdateProjektInfoText(projekt);
}

void PaintProjektViews(HDC dc, ProjektInfo* projekt) {
  // Draws into the caller's DC throughout, for example that of a paint message, and neither
  // fetches nor releases one.
  if (!dc || !projekt) return;
  for (int32_t view = 0; view < ViewCount(projekt); ++view)
    ForVisibleTracks(projekt, view, [&](SampleInfo* track, bool first) {
      SampleInfoView& record = track->si_View[view];
      if (projekt->pi_RedrawAll) {
        DrawOneCompleteView(dc, projekt, track, &record, first, 0, kDrawNormal);
        DrawCursorInTrack(projekt, track, view, projekt->pi_RangeInfo.ri_Left, -1, dc);
      } else {
        RedrawTrackView(dc, projekt, track, &record, first, kDrawNormal);
      }
    });
  DrawZoomGadgetsInAllViews(dc, projekt);
  SetRedrawAllFlag(projekt, false);
}

bool RedrawChangedTrackViews(ProjektInfo* projekt, bool drawBars, int32_t mode) {
  if (!projekt) return false;
  bool drawn = false;
  for (int32_t view = 0; view < ViewCount(projekt); ++view) {
    HDC dc = GetViewDC(projekt, view);
    if (!dc) continue;
    ForVisibleTracks(projekt, view, [&](SampleInfo* track, bool first) {
      SampleInfoView& record = track->si_View[view];
      // Compares the range each record should show with the range it was last drawn with, so
      // callers change the records first and then call this.
      const bool vertical =
          record.siv_TopValue != record.siv_DrawnTopValue || record.siv_BottomValue != record.siv_DrawnBottomValue;
      const bool horizontal = record.siv_StartSample != record.siv_DrawnStartSample ||
                              record.siv_EndSample != record.siv_DrawnEndSample;
      if (mode != kDrawComplete && !vertical && !horizontal) return;
      // A changed value range also makes the header strip due again.
      if (vertical) track->si_DrawFlags |= TRACKDRAW_PRESENCE_CHANGED;
      DrawOneCompleteView(dc, projekt, track, &record, first, 0, mode);
      // A view has one horizontal bar, stored after the vertical ones. It is drawn along with the
      // first visible track, and a purely vertical change leaves it alone.
      if (first && drawBars && (horizontal || mode == kDrawComplete))
        DrawGadget(dc, projekt, track, &record, view + kViewsPerProjekt, false);
      DrawCursorInTrack(projekt, track, view, projekt->pi_RangeInfo.ri_Left, -1, dc);
      drawn = true;
    });
    ReleaseViewDC(projekt, dc);
  }
  return drawn;
}

int32_t RedrawChangedSelections(ProjektInfo* projekt) {
  if (!projekt) return 0;
  int32_t tracks = 0;
  for (SampleInfo* track : TracksOf(projekt)) {
    bool scheduled = false;
    for (PlayListEntry* object : ObjectsOf(track)) {
      // The picture shows the selection it was drawn with.
      const bool drawnSelected = object->ple_Flags2 & PLE2_DRAWN_SELECTED;
      // An object without a display cache holds no picture that could show an outdated selection.
      if (drawnSelected == IsObjectDrawnSelected(object) || !object->ple_DisplayCache) continue;
      object->ple_Flags |= PLE_NEEDS_REDRAW;
      scheduled = true;
    }
    if (!scheduled) continue;
    ++tracks;
    // Once per track, however many of its objects changed.
    RedrawTrackInAllViews(projekt, track);
  }
  return tracks;
}
