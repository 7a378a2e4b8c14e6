/*
 * Turns the visible part of a view into the thumb of a scroll bar and mouse actions on the bar
 * back into a visible part. GetZoomBarScale sets the bar's range, GetZoomBarThumb places the view
 * on it, and SetViewFromThumbRect and SetZoomBarThumbStart go the other way and write the view's
 * record. Bars measure samples, except in a storyboard, where they measure the row of cells in
 * pixels. A drag lives in g_Drag from mouse down to mouse up: moves change the first track's
 * record, pass it on to the view's other tracks and redraw fast, and mouse up redraws completely.
 */
#include "arranger/draw/ZoomBars.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "arranger/draw/ArrangerColours.h"
#include "arranger/draw/ArrangerSkin.h"
#include "arranger/draw/CompleteView.h"
#include "arranger/draw/DrawSurfaces.h"
#include "arranger/draw/ObjectDrawing.h"
#include "arranger/draw/StoryboardCells.h"
#include "arranger/draw/ViewRedraw.h"
#include "arranger/draw/ZoomGadgets.h"
#include "arranger/geometry/Snapping.h"
#include "arranger/geometry/ViewGeometry.h"
#include "arranger/geometry/ZoomScroll.h"
#include "core/log/Logger.h"
#include "model/edit/BlockOperations.h"
#include "model/records/Markers.h"
#include "model/records/PlaybackServices.h"
#include "model/services/Traversal.h"
#include "platform/mfc/Dc.h"
#include "platform/ui/User.h"
#include "records/Marker.h"
#include "records/Projekt.h"
#include "records/Ranges.h"
#include "records/Sample.h"
#include "video/bitmaps/dib/CDIB.h"

namespace {

// The one bar drag of the program.
struct BarDrag {
  // -1 while no bar is held.
  int32_t bar = -1;
  // The pointer's last used coordinate, x for a horizontal bar and y for a vertical one.
  int32_t anchor = 0;
  // Stays false for clicks beside the thumb, which scroll at once and start no drag.
  bool dragging = false;
  int32_t kind = ZOOMBAR_MOVE;
  // Set by any click that a gadget or a bar took, so that the release redraws completely even
  // without a drag.
  bool redrawBars = false;
};
BarDrag g_Drag;

// Vertical bars come first and horizontal ones after them: bars 0 and 1 give views 0 and 1, bar 3
// gives view 0 again. Bar 2 gives -1, which callers test for.
int32_t ViewOfBar(int32_t bar) { return bar < 2 ? bar : (bar >= 3 ? bar - 3 : -1); }

// Gives the project's own record and not a copy, so a scale written to it stays there. Null for a
// number outside the array.
SampleInfoView* BarRecord(ProjektInfo* projekt, int32_t bar) {
  return projekt && bar >= 0 && bar < 2 * kViewsPerProjekt ? &projekt->pi_ZoomView[bar] : nullptr;
}

// The first visible track stands for the whole view; null when the view shows no track.
SampleInfoView* ViewRecordOfBar(ProjektInfo* projekt, int32_t bar) {
  const int32_t view = ViewOfBar(bar);
  SampleInfo* track = view >= 0 ? GetFirstVisibleTrack(projekt, view) : nullptr;
  return track ? &track->si_View[view] : nullptr;
}

void SyncAndRedraw(ProjektInfo* projekt, int32_t bar, int32_t mode) {
  // The drag writes one track's record only. The sync has to come first, because the redraw
  // compares each track's record with what was last drawn.
  SyncViewZoomFromFirstTrack(projekt, std::max(0, ViewOfBar(bar)));
  RedrawChangedTrackViews(projekt, true, mode);
}

}  // namespace

namespace {
// In a storyboard the bars measure the row of cells in pixels.
bool CellScale(ProjektInfo* projekt) { return IsStoryboardDrawMode(0, projekt) && StoryboardCellWidth(true) > 0; }
// One cell more than there are items: 5 items of width 100 make a row of 600.
int32_t RowWidth(ProjektInfo* projekt) { return StoryboardCellWidth(true) * (StoryboardItemCount(projekt) + 1); }
}  // namespace

bool GetZoomBarScale(SampleInfoView* bar, ProjektInfo* projekt) {
  if (!bar || !projekt) return false;
  if (CellScale(projekt)) {
    // The row begins half a cell before 0. With a cell width of 100 from both calls and 5 items,
    // the scale runs from -50 to 550.
    bar->siv_StartSample = -(StoryboardCellWidth(false) / 2);
    bar->siv_EndSample = bar->siv_StartSample + RowWidth(projekt);
    return true;
  }
  bar->siv_StartSample = 0;
  // An empty project gets a length of 16000, which keeps the scale from having no extent to divide
  // by.
  bar->siv_EndSample = projekt->pi_Size > 0 ? projekt->pi_Size : 16000;
  return true;
}

bool GetZoomBarThumb(SampleInfoView* thumb, SampleInfoView* bar, const SampleInfoView* view, ProjektInfo* projekt,
                     bool noMinimum) {
  if (!thumb || !bar || !view || !GetZoomBarScale(bar, projekt)) return false;
  *thumb = *bar;
  // The thumb begins as a copy of the bar, so its top and height are the bar's. Only its range,
  // left and width are worked out below.
  thumb->siv_Level = 5;
  thumb->siv_Origin = 1;
  thumb->siv_StartSample = view->siv_StartSample;
  thumb->siv_EndSample = view->siv_EndSample;
  if (CellScale(projekt)) {
    // The cells in sight; a row narrower than the view: the whole bar.
    const int32_t width = view->siv_Width - view->siv_Margin;
    if (RowWidth(projekt) < width) {
      thumb->siv_StartSample = bar->siv_StartSample;
      thumb->siv_EndSample = bar->siv_EndSample;
    } else {
      // From here the thumb's range is in pixels of the row, no longer in samples, and matches the
      // bar's storyboard scale.
      thumb->siv_StartSample = StoryboardSampleToXAtOrigin(view->siv_StartSample, projekt);
      thumb->siv_EndSample = thumb->siv_StartSample + width;
    }
  }
  const int32_t left = ViewSampleToX(bar, thumb->siv_StartSample);
  int32_t width = ViewSampleToX(bar, thumb->siv_EndSample) - left;
  thumb->siv_Left = left;
  // With noMinimum the true width is kept. Callers that need just the range pass it; drawing and
  // hit tests go through GetZoomBarThumbRect, which does not.
  if (width <= kMinThumbWidth - 1 && !noMinimum) {
    // A thumb of the least width still runs from one end of the bar to the other.
    const double free = static_cast<double>(bar->siv_EndSample) + thumb->siv_StartSample - bar->siv_StartSample -
                        thumb->siv_EndSample;
    // A widened thumb has less way to travel, so its left is taken from the share of free range
    // before it. On a scale of 0 to 10000, a view from 9900 to 10000 has all 9900 free units
    // before it, and the thumb ends exactly at the bar's right end.
    width = kMinThumbWidth;
    thumb->siv_Left =
        bar->siv_Left + (free > 0 ? RoundDoubleToInt((static_cast<double>(thumb->siv_StartSample) - bar->siv_StartSample) *
                                                        (bar->siv_Width - kMinThumbWidth) / free,
                                                    0.5)
                                  : 0);
  }
  thumb->siv_Width = width;
  return true;
}

bool GetZoomBarThumbRect(RECT* rect, const SampleInfoView* view, ProjektInfo* projekt, SampleInfoView* bar) {
  // Also refreshes the scale in the bar's record, as GetZoomBarThumb writes it there.
  SampleInfoView thumb{};
  if (!rect || !GetZoomBarThumb(&thumb, bar, view, projekt, false)) return false;
  *rect = ViewRect(&thumb);
  return true;
}

bool SetViewFromThumbRect(SampleInfoView* view, const RECT* thumb, ProjektInfo* projekt, SampleInfoView* bar) {
  if (!view || !thumb || !bar || !GetZoomBarScale(bar, projekt)) return false;
  if (CellScale(projekt)) {
    // The thumb's place in the row gives the first cell in sight; the
    // visible length in samples stays.
    const int64_t d = view->siv_Width - view->siv_Margin;
    // The pixels the thumb can travel. With none left, or with a row that fits the view, no
    // position can be derived and the view stays as it is.
    const double free = static_cast<double>(bar->siv_Width) + thumb->left - thumb->right;
    if (free <= 0 || RowWidth(projekt) < d) return false;
    const int64_t x = RoundDoubleToInt((static_cast<double>(bar->siv_EndSample) - bar->siv_StartSample - d) *
                                           (thumb->left - bar->siv_Left) / free,
                                       0.5) +
                      int64_t{bar->siv_StartSample};
    const int64_t length = int64_t{view->siv_EndSample} - view->siv_StartSample;
    SampleInfoView span = *view;
    // The scale starts below 0, so the thumb at the far left gives a negative x, which is raised
    // to 0 before the conversion.
    span.siv_StartSample = StoryboardXToSampleAtOrigin(static_cast<int32_t>(std::max<int64_t>(0, x)), projekt);
    // The visible length is added in 64 bits and capped, since the end is stored in 32.
    span.siv_EndSample = static_cast<int32_t>(std::min<int64_t>(int64_t{span.siv_StartSample} + length, INT32_MAX));
    SetViewZoomState(view, &span);
    return true;
  }
  // The visible length stays and only the start follows the thumb. On a bar 200 wide with a scale
  // of 0 to 10000, a 20 wide thumb placed 90 from the left shows 1000 samples from 9000 * 90 / 180
  // = 4500 to 5500.
  const int64_t d = int64_t{view->siv_EndSample} - view->siv_StartSample;
  const double free = static_cast<double>(bar->siv_Width) + thumb->left - thumb->right;
  if (free <= 0) return false;
  const int64_t start =
      RoundDoubleToInt((static_cast<double>(bar->siv_EndSample) - bar->siv_StartSample - d) * (thumb->left - bar->siv_Left) / free,
                       0.5) +
      int64_t{bar->siv_StartSample};
  SampleInfoView span = *view;
  span.siv_StartSample = static_cast<int32_t>(start);
  span.siv_EndSample = static_cast<int32_t>(start + d);
  SetViewZoomState(view, &span);
  return true;
}

void DragZoomBarThumb(int32_t dx, ProjektInfo* projekt, int32_t barNumber, SampleInfoView* view) {
  SampleInfoView* bar = BarRecord(projekt, barNumber);
  RECT thumb{};
  if (!bar || !view || !GetZoomBarThumbRect(&thumb, view, projekt, bar)) return;
  // The thumb is rebuilt from the view, moved by dx, held inside the bar and turned back into a
  // view, so dx is the step since the last call and not since the drag began.
  OffsetRect(&thumb, dx, 0);
  const int32_t width = thumb.right - thumb.left;
  if (thumb.left < bar->siv_Left) OffsetRect(&thumb, bar->siv_Left - thumb.left, 0);
  if (thumb.right > bar->siv_Left + bar->siv_Width) {
    // Stopped at the right end with its width kept; a thumb wider than the bar is cut at the bar's
    // left.
    thumb.right = bar->siv_Left + bar->siv_Width;
    thumb.left = std::max<LONG>(thumb.right - width, bar->siv_Left);
  }
  // If the new view reaches past the project's end, the project's size is raised to it, and with
  // it the scale that later calls compute.
  if (SetViewFromThumbRect(view, &thumb, projekt, bar) && view->siv_EndSample > projekt->pi_Size)
    projekt->pi_Size = view->siv_EndSample;
}

void SetZoomBarThumbStart(int32_t start, SampleInfoView* thumb, SampleInfoView* bar, SampleInfoView* view,
                          ProjektInfo* projekt) {
  if (!thumb || !bar || !view || !projekt || !GetZoomBarScale(bar, projekt)) return;
  const bool cells = CellScale(projekt);
  // The lowest start allowed, equal to the start of the scale.
  const int64_t floor = cells ? -(StoryboardCellWidth(false) / 2) : 0;
  const int64_t length = int64_t{thumb->siv_EndSample} - thumb->siv_StartSample;
  // Held at the low end first, then at the high end with the length kept. On a scale to 10000, a
  // thumb of 3000 asked to start at 8000 would end at 11000 and goes to 7000. Only a thumb longer
  // than the scale ends up shorter.
  int64_t from = std::max<int64_t>(start, floor);
  int64_t to = from + length;
  if (to > bar->siv_EndSample) {
    to = bar->siv_EndSample;
    from = std::max<int64_t>(to - length, floor);
  }
  // The thumb is handed back with the range it really got, which can differ from the one asked
  // for.
  thumb->siv_StartSample = static_cast<int32_t>(from);
  thumb->siv_EndSample = static_cast<int32_t>(to);
  SampleInfoView span = *view;
  if (cells) {
    // Cells: the row's position back to the movie's samples, the visible
    // length in samples kept.
    const int64_t samples = int64_t{view->siv_EndSample} - view->siv_StartSample;
    span.siv_StartSample = StoryboardXToSampleAtOrigin(static_cast<int32_t>(std::max<int64_t>(0, from)), projekt);
    span.siv_EndSample = static_cast<int32_t>(std::min<int64_t>(int64_t{span.siv_StartSample} + samples, INT32_MAX));
  } else {
    span.siv_StartSample = static_cast<int32_t>(from);
    span.siv_EndSample = static_cast<int32_t>(to);
  }
  SetViewZoomState(view, &span);
  if (view->siv_EndSample > projekt->pi_Size) projekt->pi_Size = view->siv_EndSample;
}

namespace {
// The view's thumb on the bar's scale.
bool ThumbOf(ProjektInfo* projekt, int32_t barNumber, SampleInfoView* view, SampleInfoView** bar, SampleInfoView* thumb) {
  *bar = BarRecord(projekt, barNumber);
  // The scroll functions use the thumb's range and not its pixels, so the least width does not
  // matter to them.
  return *bar && view && GetZoomBarThumb(thumb, *bar, view, projekt, true);
}
}  // namespace

void ScrollViewByPercent(double percent, ProjektInfo* projekt, int32_t barNumber, SampleInfoView* view) {
  SampleInfoView* bar = nullptr;
  SampleInfoView thumb{};
  if (!projekt || !ThumbOf(projekt, barNumber, view, &bar, &thumb)) return;
  const double length = static_cast<double>(thumb.siv_EndSample) - thumb.siv_StartSample;
  // The percentage is of the visible length: 50 with 4000 in sight moves by 2000, and a negative
  // value moves back. The limits are applied by SetZoomBarThumbStart.
  SetZoomBarThumbStart(thumb.siv_StartSample + RoundDoubleToInt(percent * 0.01 * length, 0.5), &thumb, bar, view, projekt);
}

void ScrollViewToPosition(int32_t position, ProjektInfo* projekt, int32_t barNumber, SampleInfoView* view,
                          int32_t align) {
  SampleInfoView* bar = nullptr;
  SampleInfoView thumb{};
  if (!projekt || !ThumbOf(projekt, barNumber, view, &bar, &thumb)) return;
  // In a storyboard the thumb's range is in pixels, so the position has to be converted before the
  // two are combined.
  const int32_t at = CellScale(projekt) ? StoryboardSampleToXAtOrigin(position, projekt) : position;
  const int32_t length = thumb.siv_EndSample - thumb.siv_StartSample;
  // An align value other than the three below keeps the present start. For position 5000 and a
  // visible length of 2000, left gives 5000, centre 4000 and right 3000.
  int32_t start = thumb.siv_StartSample;
  if (align == SCROLLTO_LEFT) start = at;
  if (align == SCROLLTO_CENTRE) start = at - length / 2;
  if (align == SCROLLTO_RIGHT) start = at - length;
  SetZoomBarThumbStart(start, &thumb, bar, view, projekt);
}

int32_t GetStoryboardScrollOffset(const SampleInfoView* view, ProjektInfo* projekt) {
  // Any view that does not start at sample 0 has no offset.
  if (!view || !projekt || !CellScale(projekt) || view->siv_StartSample != 0) return 0;
  const int32_t active = std::clamp(projekt->pi_ActiveView, 0, kViewsPerProjekt - 1);
  SampleInfoView* bar = BarRecord(projekt, active + kViewsPerProjekt);
  SampleInfoView thumb{};
  if (!bar || !GetZoomBarThumb(&thumb, bar, view, projekt, true)) return 0;
  // A thumb at the bar's left end gives the full half cell, 50 for a width of 100. Each pixel it
  // stands further right takes one off, down to 0.
  return std::max(0, StoryboardCellWidth(false) / 2 + bar->siv_Left - thumb.siv_Left);
}

// ---------------------------------------------------------------- drawing

namespace {

// A picture stretched over a rectangle between caps that keep their size.
void DrawCapped(HDC dc, CDIB* picture, const RECT& to, int32_t cap) {
  CDC* cdc = CDC::FromHandle(dc);
  const int32_t w = picture->GetWidth(), h = std::abs(picture->GetHeight());
  const int32_t width = to.right - to.left, height = to.bottom - to.top;
  if (w <= 0 || h <= 0 || width <= 0 || height <= 0) return;
  // The caps take at most half of the picture and half of the target, so they cannot overlap: a
  // target 8 wide with caps of 6 gets two caps of 4 and no middle.
  const int32_t c = std::min({cap, w / 2, width / 2});
  picture->StretchDraw(cdc, to.left, to.top, c, height, 0, 0, c, h);
  if (width - 2 * c > 0 && w - 2 * c > 0)
    picture->StretchDraw(cdc, to.left + c, to.top, width - 2 * c, height, c, 0, w - 2 * c, h);
  picture->StretchDraw(cdc, to.right - c, to.top, c, height, w - c, 0, c, h);
}

// A media project's bar: a sunken groove in the DC's ground and a raised
// thumb of at least 10 pixels.
void DrawPlainBar(HDC dc, ProjektInfo* projekt, const SampleInfoView* bar, const SampleInfoView* view) {
  // Read before anything is drawn here; the pixel supplies the colour for both the groove and the
  // thumb.
  const COLORREF ground = ::GetPixel(dc, 1, 1);
  const int32_t left = bar->siv_Left, top = bar->siv_Top, right = left + bar->siv_Width,
                bottom = top + bar->siv_Height;
  // Covers the old thumb as well. The dark lines at the top and left and the white ones at the
  // bottom and right make the sunken look.
  FillSolidRect(dc, RECT{left - 2, top - 2, right + 4, bottom + 3}, ground);
  DrawSolidLine(dc, left - 2, top - 2, right + 3, top - 2, RGB(0, 0, 0));
  DrawSolidLine(dc, left - 2, top - 2, left - 2, bottom + 2, RGB(0, 0, 0));
  DrawSolidLine(dc, right + 3, top - 2, right + 3, bottom + 3, RGB(0xFF, 0xFF, 0xFF));
  DrawSolidLine(dc, left - 2, bottom + 2, right + 4, bottom + 2, RGB(0xFF, 0xFF, 0xFF));
  // An empty project shows the bare groove.
  if (projekt->pi_Size == 0) return;
  const double length = static_cast<double>(bar->siv_EndSample) - bar->siv_StartSample;
  if (length <= 0) return;
  const int32_t w = static_cast<int32_t>(
      std::lround((static_cast<double>(view->siv_EndSample) - view->siv_StartSample) * bar->siv_Width / length));
  // The way to travel shrinks by what the least width adds. In a bar of 200, a view of 2 percent
  // is 4 wide and drawn as 10, so r is 194. At the very end, 98 percent of 194 rounds to 190, and
  // 190 + 10 meets the bar's right end.
  const int32_t r = bar->siv_Width - std::max(0, 10 - w);
  int32_t x = left;
  if (view->siv_StartSample > bar->siv_EndSample)
    x = left + r;
  else if (view->siv_StartSample > bar->siv_StartSample)
    x = left + static_cast<int32_t>(std::floor((view->siv_StartSample - bar->siv_StartSample) * r / length + 0.5));
  // A temporary gadget, made just to have the button drawing paint the thumb.
  Gadget thumb{};
  thumb.g_X = x;
  thumb.g_Y = top;
  thumb.g_Width = std::max(10, w);
  thumb.g_Height = bar->siv_Height;
  thumb.g_UpColour = ground;
  DrawGadgetButton(projekt, dc, &thumb);
}

}  // namespace

void DrawGadget(HDC dc, ProjektInfo* projekt, SampleInfo* /*track*/, const SampleInfoView* view, int32_t barNumber,
                bool vertical) {
  if (!projekt) {
    TraceLog("Kein pi in DrawGadget\n");
    return;
  }
  SampleInfoView* bar = BarRecord(projekt, barNumber);
  // A bar this small, like a missing DC, ends the call before the window is told.
  if (!dc || !bar || !view || bar->siv_Width <= 2 || bar->siv_Height <= 2) return;
  if (!vertical && projekt->pi_Type == PROJEKT_MEDIA) {
    GetZoomBarScale(bar, projekt);
    DrawPlainBar(dc, projekt, bar, view);
  } else if (!vertical) {
    // The main frame's groove and thumb pictures; without them no bar.
    const bool storyboard = IsStoryboardDrawMode(0, projekt);
    CDIB* groove =
        GetArrangerSkinPiece(storyboard, "HORIZONTAL_SCROLLBAR", storyboard ? SKINPIECE_NORMAL : SKINPIECE_UP).picture;
    CDIB* thumbPicture = GetArrangerSkinPiece(false, "HORIZONTAL_SCROLLBAR", SKINPIECE_SELECTED).picture;
    // The pictures are borrowed from the skin and not freed here.
    if (!groove || !thumbPicture) return;
    const RECT area = ViewRect(bar);
    const int32_t width = area.right - area.left, height = area.bottom - area.top;
    // Groove and thumb are put together off screen and copied in one go, so the bar does not
    // flicker while it is dragged.
    HDC memory = ::CreateCompatibleDC(dc);
    HBITMAP bitmap = ::CreateCompatibleBitmap(dc, width, height);
    HGDIOBJ old = ::SelectObject(memory, bitmap);
    ::SetStretchBltMode(memory, HALFTONE);
    DrawCapped(memory, groove, RECT{0, 0, width, height}, 4);
    RECT thumb{};
    if (GetZoomBarThumbRect(&thumb, view, projekt, bar)) {
      // The thumb is in the window's coordinates and the bitmap begins at the bar's corner, so it
      // is shifted before drawing.
      OffsetRect(&thumb, -area.left, -area.top);
      DrawCapped(memory, thumbPicture, thumb, 6);
    }
    ::BitBlt(dc, area.left, area.top, width, height, memory, 0, 0, SRCCOPY);
    ::SelectObject(memory, old);
    ::DeleteObject(bitmap);
    ::DeleteDC(memory);
    if (bar->siv_Flags & 0x1) {
      HBRUSH hot = ::CreateSolidBrush(RGB(0xFF, 0x80, 0x00));
      ::FrameRect(dc, &area, hot);
      ::DeleteObject(hot);
    }
  }
  // SendMessage returns only after the window has handled the message, so its handler runs inside
  // this drawing call. A vertical bar paints nothing above and just sends this.
  if (HWND window = GetViewWindow(projekt))
    ::SendMessage(window, kMsgZoomBarDrawn, reinterpret_cast<WPARAM>(projekt), 0);
}

void DrawGadgetInView(ProjektInfo* projekt, SampleInfo* track, const SampleInfoView* view, int32_t barNumber,
                      bool vertical) {
  if (!projekt || !view) return;
  // The view comes from the record itself, held in range before it picks a DC.
  HDC dc = GetViewDC(projekt, std::clamp(view->siv_ViewIndex, 0, kViewsPerProjekt - 1));
  if (!dc) return;
  DrawGadget(dc, projekt, track, view, barNumber, vertical);
  ReleaseViewDC(projekt, dc);
}

void RedrawZoomBarsOfAllViews(ProjektInfo* projekt) {
  if (!projekt) return;
  for (int32_t v = 0; v < std::clamp(projekt->pi_ViewCount, 0, kViewsPerProjekt); ++v) {
    SampleInfo* first = GetFirstVisibleTrack(projekt, v);
    // A view without a visible track has no record to take the thumb from.
    if (!first) continue;
    HDC dc = GetViewDC(projekt, v);
    if (!dc) continue;
    DrawGadget(dc, projekt, first, &first->si_View[v], v + kViewsPerProjekt, false);
    ReleaseViewDC(projekt, dc);
  }
}

// ---------------------------------------------------------------- mouse

namespace {

// The value scale of a movie's vertical bar: the track count at its top,
// 0 at its bottom; the thumb's values are the visible tracks counted from
// the end.
SampleInfoView TrackScale(ProjektInfo* projekt, int32_t bar) {
  // A copy, so that the project's bar record keeps its own values. With 10 tracks of which 2 to 5
  // are in sight (start 2, end 6), the thumb runs from value 8 down to 4.
  SampleInfoView scale = *BarRecord(projekt, bar);
  scale.siv_TopValue = projekt->pi_SampleInfos;
  scale.siv_BottomValue = 0;
  return scale;
}

// A media project's vertical bar measures the first track's values; its
// thumb is the view's amplitude window.
SampleInfoView ValueScale(ProjektInfo* projekt, int32_t bar, SampleInfo* track) {
  SampleInfoView scale = *BarRecord(projekt, bar);
  scale.siv_TopValue = track->si_MaxValue;
  scale.siv_BottomValue = track->si_MinValue;
  return scale;
}

bool VerticalThumb(ProjektInfo* projekt, int32_t bar, int32_t* top, int32_t* bottom) {
  const int32_t view = ViewOfBar(bar);
  if (view >= 0 && projekt->pi_Type == PROJEKT_MEDIA) {
    SampleInfo* track = GetFirstVisibleTrack(projekt, view);
    // A track without a range of values gives no scale, and so no thumb to hit.
    if (!track || track->si_MaxValue <= track->si_MinValue) return false;
    const SampleInfoView scale = ValueScale(projekt, bar, track);
    *top = ViewValueToY(&scale, track->si_View[view].siv_TopValue);
    *bottom = ViewValueToY(&scale, track->si_View[view].siv_BottomValue);
    return true;
  }
  if (view < 0 || projekt->pi_SampleInfos <= 0) return false;
  const SampleInfoView scale = TrackScale(projekt, bar);
  *top = ViewValueToY(&scale, projekt->pi_SampleInfos - projekt->pi_VisibleStartChannels[view]);
  *bottom = ViewValueToY(&scale, projekt->pi_SampleInfos - projekt->pi_VisibleEndChannels[view]);
  return true;
}

void VerticalBarMouseDown(ProjektInfo* projekt, int32_t bar, int32_t y) {
  int32_t top = 0, bottom = 0;
  if ((projekt->pi_Type != PROJEKT_MOVIE && projekt->pi_Type != PROJEKT_MEDIA) || IsStoryboardDrawMode(0, projekt) ||
      !VerticalThumb(projekt, bar, &top, &bottom))
    return;
  // Replaces the x that ZoomBarMouseDown stored, because a vertical drag measures along y.
  g_Drag.anchor = y;
  if (y < top) {
    ScrollViewUp(projekt, 0, 1);
  } else if (y > bottom) {
    ScrollViewDown(projekt, 0, 1);
  } else {
    g_Drag.dragging = true;
  }
}

void VerticalBarMouseMove(ProjektInfo* projekt, int32_t y) {
  const int32_t view = ViewOfBar(g_Drag.bar);
  SampleInfoView* bar = BarRecord(projekt, g_Drag.bar);
  if (view < 0 || !bar) return;
  if (projekt->pi_Type == PROJEKT_MEDIA) {
    SampleInfo* track = GetFirstVisibleTrack(projekt, view);
    if (!track) return;
    const SampleInfoView scale = ValueScale(projekt, g_Drag.bar, track);
    // The values the pointer moved over since the anchor; down lowers the window.
    const int64_t moved = y >= g_Drag.anchor
                              ? -(int64_t{track->si_MaxValue} - ViewYToValue(&scale, bar->siv_Top + (y - g_Drag.anchor)))
                              : int64_t{track->si_MaxValue} - ViewYToValue(&scale, g_Drag.anchor + bar->siv_Top - y);
    // A movement too small for one value leaves the anchor where it is, so slow movements add up
    // until they count. The same holds for tracks below.
    if (moved == 0) return;
    projekt->pi_ActiveView = view;
    MoveAmplitudeWindow(projekt, static_cast<int32_t>(moved), kDrawNormal);
    g_Drag.anchor = y;
    return;
  }
  if (projekt->pi_Type != PROJEKT_MOVIE) return;
  // The scale has the track count at the bar's top. Reading it as far below the top as the pointer
  // moved and subtracting gives the number of tracks passed.
  const SampleInfoView scale = TrackScale(projekt, g_Drag.bar);
  // The tracks the pointer moved over since the anchor.
  const int32_t moved = y >= g_Drag.anchor
                            ? projekt->pi_SampleInfos - ViewYToValue(&scale, bar->siv_Top + (y - g_Drag.anchor))
                            : -(projekt->pi_SampleInfos - ViewYToValue(&scale, g_Drag.anchor + bar->siv_Top - y));
  if (moved == 0) return;
  int32_t& first = projekt->pi_VisibleStartChannels[view];
  int32_t& end = projekt->pi_VisibleEndChannels[view];
  const int32_t length = end - first;
  // The number of visible tracks stays: of 10 tracks with 4 in sight from 5, moving by 3 stops at
  // 6 and the end becomes 10.
  first = std::clamp(first + moved, 0, std::max(0, projekt->pi_SampleInfos - length));
  end = first + length;
  g_Drag.anchor = y;
  // The records' drawn ranges do not show that other tracks came into sight, so RedrawView is told
  // to draw everything. It clears the flag itself.
  SetRedrawAllFlag(projekt, true);
  RedrawView(projekt, view, 1);
}

}  // namespace

int32_t ZoomBarMouseDown(ProjektInfo* projekt, int32_t x, int32_t y) {
  if (!projekt) return 0;
  // The gadgets come before the bars: a click they take starts no drag.
  if (HandleGadgetClick(projekt, x, y)) {
    g_Drag.redrawBars = true;
    return 1;
  }
  const int32_t bar = GetViewIndexAtPoint(projekt, x, y);
  if (bar < 0) return 0;
  TraceLog("PotiNum %ld\n", static_cast<long>(bar));
  g_Drag = BarDrag{};
  g_Drag.redrawBars = true;
  g_Drag.anchor = x;
  g_Drag.bar = bar;
  const int32_t view = ViewOfBar(bar);
  // Must be set before the scrolling calls below, since StepView works on the active view.
  if (view >= 0) projekt->pi_ActiveView = view;
  SetActiveViewFlags(projekt);
  if (bar < kViewsPerProjekt) {
    if (view >= 0) VerticalBarMouseDown(projekt, bar, y);
    return 1;
  }
  SampleInfoView* record = ViewRecordOfBar(projekt, bar);
  RECT thumb{};
  // The click still counts as taken, though there is no thumb to act on.
  if (!record || !GetZoomBarThumbRect(&thumb, record, projekt, BarRecord(projekt, bar))) return 1;
  if (x < thumb.left - 1) {
    StepView(projekt, STEP_PAGE, STEP_BACKWARD);
    return 1;
  }
  if (x > thumb.right + 1) {
    StepView(projekt, STEP_PAGE, STEP_FORWARD);
    return 1;
  }
  // The storyboard's thumb only moves: its edges do not resize.
  if (!IsStoryboardDrawMode(0, projekt)) {
    // With a thumb from 100 to 200, x from 99 to 106 takes the left edge and 194 to 201 the right
    // one; between them the thumb moves. In a narrow thumb where the two zones meet, the left edge
    // wins.
    if (x >= thumb.left - 1 && x < thumb.left + 7)
      g_Drag.kind = ZOOMBAR_LEFT_EDGE;
    else if (x > thumb.right - 7 && x <= thumb.right + 1)
      g_Drag.kind = ZOOMBAR_RIGHT_EDGE;
  }
  g_Drag.dragging = true;
  return 1;
}

// -1 also for a vertical bar, whose drag has no edges to tell apart.
int32_t ZoomBarDragKind() { return g_Drag.dragging && g_Drag.bar >= kViewsPerProjekt ? g_Drag.kind : -1; }

void ZoomBarMouseMove(ProjektInfo* projekt, int32_t x, int32_t y) {
  if (!projekt) return;
  // Runs for every move, as the gadgets need it without a drag too.
  UpdateGadgetsHover(projekt, x, y);
  if (!g_Drag.dragging || g_Drag.bar < 0) return;
  if (g_Drag.bar < kViewsPerProjekt) {
    VerticalBarMouseMove(projekt, y);
    return;
  }
  SampleInfoView* bar = BarRecord(projekt, g_Drag.bar);
  SampleInfo* first = FirstTrack(projekt);
  const int32_t view = ViewOfBar(g_Drag.bar);
  if (!bar || !first || view < 0) return;
  // The first track of all and not the first visible one; SyncAndRedraw carries its range to the
  // others.
  SampleInfoView* record = &first->si_View[view];
  // The anchor set below is therefore on the bar too, and movement beyond its ends does not pile
  // up.
  x = std::clamp(x, bar->siv_Left, bar->siv_Left + bar->siv_Width);
  GetZoomBarScale(bar, projekt);
  // The middle is taken before the change; dragging an edge zooms around it.
  const int32_t s = record->siv_StartSample, e = record->siv_EndSample, m = s + (e - s) / 2;
  SampleInfoView span = *record;
  switch (g_Drag.kind) {
    case ZOOMBAR_MOVE: DragZoomBarThumb(x - g_Drag.anchor, projekt, g_Drag.bar, record); break;
    case ZOOMBAR_LEFT_EDGE: {
      const int32_t at = ViewXToSample(bar, x);
      // An edge cannot cross the middle. Dragging the left edge of 2000 to 6000 to 3000 mirrors
      // the end to 5000, so the middle stays at 4000 unless the project's size cuts the end off.
      if (at < m) {
        span.siv_StartSample = std::max(0, std::min(at, e - 8));
        span.siv_EndSample = std::min(2 * m - span.siv_StartSample, projekt->pi_Size);
        SetViewZoomState(record, &span);
      }
      break;
    }
    case ZOOMBAR_RIGHT_EDGE: {
      const int32_t at = ViewXToSample(bar, x);
      // The mirror image: the right edge of 2000 to 6000 pulled to 7000 moves the start to 1000.
      // If the start would fall below 0 it stops there, and the view is no longer centred on its
      // old middle.
      if (at > m) {
        span.siv_EndSample = std::min(projekt->pi_Size, std::max(at, s + 8));
        span.siv_StartSample = std::max(0, 2 * m - span.siv_EndSample);
        SetViewZoomState(record, &span);
      }
      break;
    }
    default: break;
  }
  // Each move is measured from the one before, as DragZoomBarThumb expects.
  g_Drag.anchor = x;
  SyncAndRedraw(projekt, g_Drag.bar, kDrawFast);
}

int32_t ZoomBarMouseUp(ProjektInfo* projekt, int32_t x, int32_t y) {
  const int32_t bar = projekt ? GetViewIndexAtPoint(projekt, x, y) : -1;
  // The moves drew in the fast mode; this replaces those pictures even where no range changed
  // since.
  if (projekt && g_Drag.redrawBars) RedrawChangedTrackViews(projekt, true, kDrawComplete);
  g_Drag = BarDrag{};
  // The bar under the pointer at the release, which need not be the one that was dragged.
  return bar;
}

int32_t ZoomBarDoubleClick(ProjektInfo* projekt, int32_t x, int32_t y) {
  if (!projekt) return 0;
  const int32_t bar = GetViewIndexAtPoint(projekt, x, y);
  if (bar < 0 || IsStoryboardDrawMode(0, projekt)) return 0;
  if (bar < kViewsPerProjekt) {
    // A movie's vertical bar pages beside its thumb.
    int32_t top = 0, bottom = 0;
    // The vertical bar of a media project takes no double click.
    if (ViewOfBar(bar) < 0 || projekt->pi_Type != PROJEKT_MOVIE || !VerticalThumb(projekt, bar, &top, &bottom)) return 0;
    projekt->pi_ActiveView = ViewOfBar(bar);
    if (y < top)
      ScrollViewUp(projekt, 0, 1);
    else if (y > bottom)
      ScrollViewDown(projekt, 0, 1);
    return 1;
  }
  SampleInfoView* record = ViewRecordOfBar(projekt, bar);
  RECT thumb{};
  if (!record || !GetZoomBarThumbRect(&thumb, record, projekt, BarRecord(projekt, bar))) return 0;
  // Beside the thumb it scrolls by a page, on the thumb it shows the whole project. The calls get
  // no view, so the active one is set first.
  projekt->pi_ActiveView = ViewOfBar(bar);
  if (x < thumb.left - 2)
    ScrollPageLeft(projekt);
  else if (x > thumb.right + 2)
    ScrollPageRight(projekt);
  else
    ZoomToWholeProjekt(projekt, true);
  return 1;
}

int32_t ZoomBarRightButtonDown(ProjektInfo* projekt, int32_t x, int32_t y) {
  if (!projekt) return 0;
  const int32_t bar = GetViewIndexAtPoint(projekt, x, y);
  if (bar < 0) return 0;
  if (bar < kViewsPerProjekt) return 1;  // the vertical bars take it and do nothing
  SampleInfoView* record = ViewRecordOfBar(projekt, bar);
  RECT thumb{};
  if (!record || !GetZoomBarThumbRect(&thumb, record, projekt, BarRecord(projekt, bar))) return 1;
  // Beside the thumb the view goes to the object border on that side; on the thumb the click is
  // taken without effect.
  projekt->pi_ActiveView = ViewOfBar(bar);
  if (x < thumb.left)
    CentreOnPrevObjectBorder(projekt);
  else if (x >= thumb.right)
    CentreOnNextObjectBorder(projekt);
  return 1;
}

// ---------------------------------------------------------------- stepping

void StepView(ProjektInfo* projekt, int32_t mode, int32_t direction, int32_t markerTypeA, int32_t markerTypeB) {
  SampleInfoView* record = projekt ? GetActiveZoomView(projekt) : nullptr;
  if (!record) return;
  // Any direction other than backward counts as forward.
  const int32_t sign = direction == STEP_BACKWARD ? -1 : 1;
  const int64_t start = record->siv_StartSample, end = record->siv_EndSample, len = end - start;
  const int64_t size = projekt->pi_Size;
  const int32_t cursor = projekt->pi_RangeInfo.ri_Left;
  const bool emptyRange = projekt->pi_RangeInfo.ri_Left == projekt->pi_RangeInfo.ri_Right;
  const bool cursorInSight = cursor >= start && cursor <= end;
  // A cursor out of sight does not serve as starting point; the step then counts from the view's
  // left edge.
  const int64_t reference = cursorInSight ? cursor : start;
  int64_t newStart = start, newCursor = cursor;
  const bool cells = IsStoryboardDrawMode(0, projekt) && StoryboardCellWidth(true) > 0;
  // Cells have no borders to step to one by one, so this becomes a step of one cell.
  if (cells && mode == STEP_OBJECT_BORDER) mode = STEP_SMALL;
  if (cells && (mode == STEP_PAGE || mode == STEP_SMALL)) {
    // Cell by cell: the starts of the first track's shown objects.
    std::vector<int32_t> starts;
    if (SampleInfo* first = FirstTrack(projekt))
      for (PlayListEntry* object : ObjectsOf(first))
        if (object->ple_SourceSample) starts.push_back(object->ple_StartZeit);
    if (starts.empty()) return;
    // The last cell that starts at or before the position: with starts at 0, 500 and 900, position
    // 600 gives 1. This relies on the starts being in ascending order. A position before the first
    // cell gives 0.
    auto cellOf = [&](int64_t position) {
      int32_t n = 0;
      while (n + 1 < static_cast<int32_t>(starts.size()) && starts[static_cast<size_t>(n) + 1] <= position) ++n;
      return n;
    };
    const int32_t last = static_cast<int32_t>(starts.size()) - 1;
    // At least 1, so that paging still moves in a view narrower than a cell.
    const int32_t visible = std::max(1, (record->siv_Width - record->siv_Margin) / StoryboardCellWidth(true));
    const int32_t step = mode == STEP_PAGE ? visible : 1;
    const int32_t firstCell = cellOf(start);
    const int32_t target = std::clamp(firstCell + sign * step, 0, last);
    newStart = starts[static_cast<size_t>(target)];
    if (cursorInSight) {
      const int32_t cursorCell = cellOf(cursor);
      // When paging, the cursor moves by as many cells as the view really did, which near the ends
      // is less than a page.
      newCursor = starts[static_cast<size_t>(std::clamp(cursorCell + (mode == STEP_PAGE ? target - firstCell : sign), 0, last))];
    }
  } else if (mode == STEP_PAGE) {
    // The last page is cut short at the project's end. A project shorter than the view gives an
    // upper limit of 0.
    newStart = std::clamp<int64_t>(start + sign * len, 0, std::max<int64_t>(0, size - len));
    if (cursorInSight) {
      // Moved by the same amount as the view, the cursor keeps its place on the screen; it stays
      // where it was if that would leave the project.
      const int64_t moved = cursor + (newStart - start);
      if (moved >= 0 && moved <= size) newCursor = moved;
    }
  } else if (mode == STEP_SMALL) {
    // At least one frame, so that a step at a high zoom still reaches another picture.
    const int64_t step = std::max<int64_t>(RoundDoubleToInt(GetStepSize(projekt, 6), 0.5),
                                           static_cast<int64_t>(GetSamplesPerFrame(projekt)));
    const int64_t candidate = start + sign * step;
    // The view takes the whole step or none, while the cursor is stopped at the project's ends and
    // can go on alone.
    const bool viewMoves = candidate >= 0 && candidate + len <= size && candidate != start;
    if (viewMoves) newStart = candidate;
    if (cursorInSight) newCursor = std::clamp<int64_t>(cursor + sign * step, 0, size);
  } else if (mode == STEP_OBJECT_BORDER || mode == STEP_MARKER) {
    int64_t target = reference;
    if (mode == STEP_OBJECT_BORDER) {
      const int32_t d = sign > 0 ? GetDistanceToNextEdge(projekt, static_cast<int32_t>(reference))
                                 : GetDistanceToPreviousEdge(projekt, static_cast<int32_t>(reference));
      // No distance found leaves the target at the reference.
      if (d > 0) target = reference + sign * d;
    } else if (MarkerListEntry* marker = FindNeighbourCursorEntry(projekt, static_cast<int32_t>(reference),
                                                                   sign > 0 ? 1 : -1, markerTypeA, markerTypeB)) {
      target = marker->mle_StartSample;
    }
    newCursor = target;
    newStart = target;
  }
  // During playback the view may scroll, but the cursor is left alone.
  if (!playback::IsPlaying(projekt) && newCursor != cursor) {
    const int32_t snapped = SnapPositionInActiveView(projekt, static_cast<double>(newCursor), 0.5,
                                                     SNAP_NO_RANGE_LEFT | SNAP_NO_OBJECT_BORDERS);
    if (snapped != cursor && snapped < size) {
      // The start marker is moved along with the range's left end, so that the two stay together.
      if (MarkerListEntry* startMarker = FindCursorEntry(projekt, MARKER_START, nullptr))
        MoveCursorEntry(projekt, startMarker, snapped, -1, 0, nullptr);
      projekt->pi_RangeInfo.ri_Left = snapped;
      // An empty range stays empty and travels with the cursor. One with a length keeps its right
      // end, unless the cursor passes it.
      if (emptyRange || projekt->pi_RangeInfo.ri_Right < snapped) projekt->pi_RangeInfo.ri_Right = snapped;
    }
  }
  if (mode == STEP_PAGE || mode == STEP_SMALL) {
    if (newStart != start) ScrollActiveView(projekt, record, static_cast<int32_t>(newStart), SCROLL_LEFT_EDGE, 0);
  } else if (newStart < start || newStart >= end) {
    ScrollActiveView(projekt, record, static_cast<int32_t>(newStart), SCROLL_CENTRE, 0);
  }
}
