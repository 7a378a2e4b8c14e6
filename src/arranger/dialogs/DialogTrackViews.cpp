/*
 * Lays out the tracks of a project inside a dialog control and paints them there. The functions
 * for a whole control write position and size into the tracks' own view records, then call a
 * per-track painter that reads the geometry back from the record. The records therefore carry
 * state between calls: RedrawChangedDialogTrackViews places nothing itself and relies on the
 * positions left by the last full draw. The colours are shared across the file, and hosting
 * dialogs plug in through a service slot whose callbacks may be null.
 */
#include "arranger/dialogs/DialogTrackViews.h"

#include <algorithm>
#include <vector>

#include "arranger/draw/Markers.h"
#include "arranger/draw/ObjectDrawing.h"
#include "arranger/draw/Ruler.h"
#include "arranger/draw/ZoomBars.h"
#include "arranger/geometry/ViewGeometry.h"
#include "model/services/Traversal.h"
#include "platform/mfc/Wnd.h"
#include "platform/ui/User.h"
#include "arranger/draw/ArrangerColours.h"
#include "records/Projekt.h"
#include "records/Ranges.h"
#include "records/Sample.h"

namespace {

constexpr COLORREF kBandColours[kGaterBandColours] = {
    RGB(192, 0, 0),   RGB(255, 0, 0),   RGB(255, 64, 0),  RGB(255, 128, 0), RGB(255, 192, 0), RGB(192, 192, 0),
    RGB(128, 192, 0), RGB(0, 192, 64),  RGB(0, 192, 192), RGB(0, 160, 255), RGB(0, 128, 255), RGB(0, 64, 255),
    RGB(0, 0, 255),   RGB(0, 0, 192),   RGB(128, 0, 192), RGB(192, 0, 192)};
constexpr COLORREF kTempoFinderBackground = RGB(0xC0, 0xC0, 0xC0);
// Time format of the beat ruler: milliseconds.
constexpr int32_t kTimeFormatMilliseconds = 2;

COLORREF g_trackBackground = RGB(0, 0, 0);
COLORREF g_waveColour = RGB(0, 255, 0);

const DialogTrackViewServices& Services() { return DialogTrackViewServiceSlot().Get(); }

struct TempoFinder {
  CWnd* dialog = nullptr;
  COLORREF background = kTempoFinderBackground;
  COLORREF wave = g_waveColour;
  bool beatRuler = false;
};

// The defaults are filled in first, so the display callback needs to write just the values it
// wants to change. A null dialog in the result means that no finder is open; the colours can still
// be used then.
TempoFinder OpenTempoFinder() {
  TempoFinder finder;
  finder.wave = g_waveColour;
  if (Services().openTempoFinder) finder.dialog = Services().openTempoFinder();
  if (finder.dialog && Services().tempoFinderDisplay)
    Services().tempoFinderDisplay(&finder.background, &finder.wave, &finder.beatRuler);
  return finder;
}

// The clamp keeps the loops inside the per-view arrays: a stored count of 0 still gives one view,
// and a count above kViewsPerProjekt is cut to it.
int32_t ViewCount(const ProjektInfo* projekt) { return std::clamp(projekt->pi_ViewCount, 1, kViewsPerProjekt); }

// The tracks shown in a view: its visible window, or every track when the
// window is not set.
std::vector<SampleInfo*> VisibleTracks(ProjektInfo* projekt, int32_t view) {
  std::vector<SampleInfo*> all;
  for (SampleInfo* track : TracksOf(projekt)) all.push_back(track);
  const int32_t count = static_cast<int32_t>(all.size());
  int32_t first = projekt->pi_VisibleStartChannels[view];
  int32_t end = projekt->pi_VisibleEndChannels[view];
  if (end <= first || first < 0) {
    first = 0;
    end = count;
  }
  end = std::min(end, count);
  // The start is cut to the end as well, so a window past the last track yields an empty list and
  // not a bad iterator range: with 2 tracks and a window of 3 to 5, both end and start become 2.
  return std::vector<SampleInfo*>(all.begin() + std::min(first, end), all.begin() + end);
}

void PlaceRecord(SampleInfoView* record, int32_t view, int32_t left, int32_t top, int32_t width, int32_t height) {
  record->siv_Left = left;
  record->siv_Top = top;
  record->siv_Width = width;
  record->siv_Height = height;
  record->siv_ViewIndex = view;
  record->siv_Level = 1;
  record->siv_Origin = 1;
}

// The horizontal zoom bar of the view below a track; the vertical one hidden.
void PlaceZoomBars(ProjektInfo* projekt, int32_t view, int32_t left, int32_t trackBottom, int32_t width,
                   int32_t height) {
  SampleInfoView& vertical = projekt->pi_ZoomView[view];
  vertical.siv_Left = vertical.siv_Top = vertical.siv_Width = vertical.siv_Height = 0;
  // The horizontal bars follow the vertical ones in pi_ZoomView, hence the offset of
  // kViewsPerProjekt.
  SampleInfoView& bar = projekt->pi_ZoomView[kViewsPerProjekt + view];
  bar.siv_Left = left + 1;
  bar.siv_Top = trackBottom + 10;
  // Keeps the bar at least 10 pixels wide: a width of 100 gives 96, while 13 gives 10 where the
  // subtraction would leave 9.
  bar.siv_Width = width < 14 ? 10 : width - 4;
  bar.siv_Height = height;
  bar.siv_ViewIndex = view;
}

void DrawWave(HDC dc, ProjektInfo* projekt, SampleInfo* track, const SampleInfoView* view, COLORREF colour) {
  if (projekt->pi_Type == PROJEKT_MEDIA) DrawView(dc, projekt, track, view, colour, kNoArrangerColour, false, 1);
}

RECT RecordRect(const SampleInfoView* view) {
  return RECT{view->siv_Left, view->siv_Top, view->siv_Left + view->siv_Width, view->siv_Top + view->siv_Height};
}

// Delivers the rectangle in client coordinates of the dialog, the space its device context draws
// in. Returns false, with rect untouched, when the dialog, its window or the control does not
// exist.
bool ControlRect(CWnd* dialog, int id, RECT* rect) {
  HWND hwnd = dialog ? dialog->GetSafeHwnd() : nullptr;
  HWND control = hwnd ? ::GetDlgItem(hwnd, id) : nullptr;
  if (!control) return false;
  ::GetWindowRect(control, rect);
  ::MapWindowPoints(nullptr, hwnd, reinterpret_cast<POINT*>(rect), 2);
  return true;
}

// Markers and zoom bars of all views, after the tracks.
void DrawMarkersAndBars(HDC dc, ProjektInfo* projekt) {
  DrawMarkerInAllViews(projekt, dc, -1, 1, 0);
  for (int32_t v = 0; v < ViewCount(projekt); ++v) {
    SampleInfo* first = GetFirstVisibleTrack(projekt, v);
    if (first) DrawGadget(dc, projekt, first, &first->si_View[v], kViewsPerProjekt + v, false);
  }
}

void Line(HDC dc, int x0, int y0, int x1, int y1) {
  ::MoveToEx(dc, x0, y0, nullptr);
  ::LineTo(dc, x1, y1);
}

}  // namespace

ServiceSlot<DialogTrackViewServices>& DialogTrackViewServiceSlot() {
  static ServiceSlot<DialogTrackViewServices> slot;
  return slot;
}

COLORREF GetDialogTrackBackground() { return g_trackBackground; }
void SetDialogTrackBackground(COLORREF colour) { g_trackBackground = colour; }
COLORREF GetDialogWaveColour() { return g_waveColour; }
void SetDialogWaveColour(COLORREF colour) { g_waveColour = colour; }
// The double remainder also wraps negative indexes: -1 becomes 15, the last band, and 16 becomes
// 0.
COLORREF GetGaterBandColour(int32_t index) { return kBandColours[((index % kGaterBandColours) + kGaterBandColours) % kGaterBandColours]; }

// A null project still gets a frame, which the empty recording dialog relies on.
void DrawSunkenFrame(HDC dc, ProjektInfo* projekt, const RECT* rect) {
  if (!dc || !rect || (projekt && projekt->pi_Type == PROJEKT_MOVIE)) return;
  const int x = rect->left, y = rect->top;
  const int right = rect->right, bottom = rect->bottom + 2;
  HPEN white = ::CreatePen(PS_SOLID, 1, RGB(255, 255, 255));
  HPEN black = ::CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
  HGDIOBJ old = ::SelectObject(dc, white);
  // LineTo leaves out its end pixel, so each further line starts at the corner where the one
  // before stopped short. Another order or direction would leave gaps at the corners or change
  // their colours.
  Line(dc, right, y - 1, right, bottom);
  Line(dc, right, bottom, x - 1, bottom);
  ::SelectObject(dc, black);
  Line(dc, x - 1, bottom, x - 1, y - 1);
  Line(dc, x - 1, y - 1, right, y - 1);
  ::SelectObject(dc, old);
  ::DeleteObject(white);
  ::DeleteObject(black);
}

void DrawGaterBands(HDC dc, ProjektInfo* projekt, SampleInfo* track, const RECT* rect, int32_t n) {
  if (!dc || !projekt || !track || !rect || n < 1 || GetTrackIndex(projekt, track) < 0) return;
  // One pixel wider and three higher than the track.
  const int32_t width = rect->right - rect->left + 1;
  // Integer division leaves a rest, which is spread over the groups so that the bands fill the
  // width exactly. For a width of 100 and n = 2 there are 32 stripes of 3 pixels and a rest of 4;
  // each group gets 2 more on its last stripe, 15 * 3 + 5 = 50.
  const int32_t stripes = kGaterBandColours * n;
  const int32_t stripe = width / stripes;
  const int32_t rest = width - stripe * stripes;
  int32_t x = rect->left;
  for (int32_t g = 0; g < n; ++g) {
    // The last stripe of each group takes the group's share of the rest.
    const int32_t share = rest / n + (g < rest % n ? 1 : 0);
    for (int32_t i = 0; i < kGaterBandColours; ++i) {
      const int32_t w = stripe + (i == kGaterBandColours - 1 ? share : 0);
      RECT band{x, rect->top, x + w, rect->bottom + 3};
      HBRUSH brush = ::CreateSolidBrush(kBandColours[i]);
      ::FillRect(dc, &band, brush);
      ::DeleteObject(brush);
      x += w;
    }
  }
}

// Without a project the result is 0; another missing argument gives 1 with nothing drawn, so 1
// does not prove that the track was painted.
int DrawSampleTrackView(HDC dc, ProjektInfo* projekt, SampleInfo* track, SampleInfoView* view, bool firstTrack) {
  if (!projekt) return 0;
  if (!dc || !track || !view) return 1;
  DrawTrackBackground(dc, projekt, track, view, g_trackBackground);
  DrawWave(dc, projekt, track, view, g_waveColour);
  const RECT frame = RecordRect(view);
  DrawSunkenFrame(dc, projekt, &frame);
  DrawGrid(dc, projekt, view, firstTrack, 0, static_cast<COLORREF>(-1));
  MarkViewDrawn(view, 1);
  return 1;
}

int DrawBPMTrackView(HDC dc, ProjektInfo* projekt, SampleInfo* track, SampleInfoView* view, bool firstTrack) {
  if (!projekt) return 0;
  if (!dc || !track || !view) return 1;
  const TempoFinder finder = OpenTempoFinder();
  if (finder.dialog && finder.beatRuler) {
    // The beat ruler: a band of 30 pixels over the track's top, in milliseconds.
    const SampleInfoView kept = *view;
    // The view record is borrowed to describe the ruler and put back below, before the track
    // itself is painted. In the bitmap of DrawBPMDialogTracks, where the first track starts at row
    // 15, the band from -15 to 15 shows its lower half in the strip above that track.
    view->siv_Top = -15;
    view->siv_Height = 30;
    view->siv_Left -= 1;
    view->siv_Width += 2;
    projekt->pi_TimeFormat = kTimeFormatMilliseconds;
    DrawMarkerArea(dc, projekt, view, 1, GRID_IN_RECORD | GRID_NO_LINES);
    *view = kept;
  }
  DrawTrackBackground(dc, projekt, track, view, finder.background);
  DrawWave(dc, projekt, track, view, finder.wave);
  // The finder's own grid replaces the usual one; without a finder or its callback the standard
  // grid is drawn.
  if (finder.dialog && Services().drawBeatGrid)
    Services().drawBeatGrid(dc, projekt, view);
  else
    DrawGrid(dc, projekt, view, firstTrack, 0, static_cast<COLORREF>(-1));
  const RECT frame = RecordRect(view);
  DrawSunkenFrame(dc, projekt, &frame);
  MarkViewDrawn(view, 1);
  return 1;
}

int DrawGaterTrackView(HDC dc, ProjektInfo* projekt, SampleInfo* track, SampleInfoView* view, bool firstTrack,
                       int32_t bandGroups) {
  if (!projekt) return 0;
  if (!dc || !track || !view) return 1;
  const RECT frame = RecordRect(view);
  // The bands take the place of the track background here, so they have to come before the wave.
  DrawGaterBands(dc, projekt, track, &frame, bandGroups);
  DrawWave(dc, projekt, track, view, g_waveColour);
  DrawSunkenFrame(dc, projekt, &frame);
  DrawGrid(dc, projekt, view, firstTrack, 0, static_cast<COLORREF>(-1));
  MarkViewDrawn(view, 1);
  return 1;
}

void DrawRecordDialogTracks(ProjektInfo* projekt, CWnd* dialog) {
  RECT r{};
  if (!ControlRect(dialog, kRecordDialogTrackControl, &r)) return;
  HDC dc = ::GetDC(dialog->GetSafeHwnd());
  if (!dc) return;
  const int32_t width = r.right - r.left, height = r.bottom - r.top;
  if (!projekt) {
    // Two empty frames, each half of the control, 5 pixels apart.
    const int32_t half = height / 2;
    // For a control 101 pixels high, half is 50: the upper frame covers 0 to 50 and the lower one
    // 55 to 105, counted from the control's top.
    const RECT upper{r.left, r.top, r.right, r.top + half};
    const RECT lower{r.left, r.top + half + 5, r.right, r.top + half + 5 + half};
    DrawSunkenFrame(dc, nullptr, &upper);
    DrawSunkenFrame(dc, nullptr, &lower);
    ::ReleaseDC(dialog->GetSafeHwnd(), dc);
    return;
  }
  for (int32_t v = 0; v < ViewCount(projekt); ++v) {
    const std::vector<SampleInfo*> tracks = VisibleTracks(projekt, v);
    // Besides having nothing to draw, an empty view would divide by zero in the height below.
    if (tracks.empty()) continue;
    const int32_t h = height / static_cast<int32_t>(tracks.size());
    for (size_t i = 0; i < tracks.size(); ++i) {
      SampleInfoView* record = &tracks[i]->si_View[v];
      PlaceRecord(record, v, r.left, r.top + static_cast<int32_t>(i) * (h + 5), width, h);
      // The bar belongs to the view, not to the track, so each pass overwrites the one before and
      // the place below the last track remains. That is why the bars are drawn after the loop.
      PlaceZoomBars(projekt, v, r.left, record->siv_Top + h, width, 10);
      DrawSampleTrackView(dc, projekt, tracks[i], record, i == 0);
    }
  }
  DrawMarkersAndBars(dc, projekt);
  ::ReleaseDC(dialog->GetSafeHwnd(), dc);
}

SIZE GetBPMDialogBitmapSize(const RECT& control, int32_t tracks) {
  const int32_t width = control.right - control.left, height = control.bottom - control.top;
  return SIZE{width + 2, height - 2 + (tracks == 2 ? 21 : 18)};
}

// A device context passed in stays with the caller; with null the dialog's own is fetched here and
// released at the end.
void DrawBPMDialogTracks(ProjektInfo* projekt, CWnd* dialog, HDC dc, int controlId) {
  RECT r{};
  if (!projekt || !ControlRect(dialog, controlId, &r)) return;
  const std::vector<SampleInfo*> tracks = VisibleTracks(projekt, 0);
  if (tracks.empty()) return;
  const int32_t n = static_cast<int32_t>(tracks.size());
  HWND hwnd = dialog->GetSafeHwnd();
  HDC target = dc ? dc : ::GetDC(hwnd);
  if (!target) return;
  const SIZE size = GetBPMDialogBitmapSize(r, n);
  HDC memory = ::CreateCompatibleDC(target);
  HBITMAP bitmap = ::CreateCompatibleBitmap(target, size.cx, size.cy);
  HGDIOBJ old = ::SelectObject(memory, bitmap);
  RECT all{0, 0, size.cx, size.cy};
  ::FillRect(memory, &all, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
  const int32_t width = r.right - r.left, height = r.bottom - r.top;
  // The track height used for both layouts below: a control of 100 pixels gives 98 / 1 + 2 = 100
  // for one track and 98 / 2 + 2 = 51 for two.
  const int32_t e = (height - 2) / n + 2;
  for (int32_t i = 0; i < n; ++i) {
    SampleInfoView* record = &tracks[i]->si_View[0];
    // The record is placed twice: first in bitmap coordinates for painting, then in dialog
    // coordinates. The bitmap is copied to 15 pixels above the control, so its row 15 lands on the
    // control's top edge. The zoom bar gets dialog coordinates at once, because it is not drawn
    // into the bitmap.
    PlaceRecord(record, 0, 1, 15 + i * (e + 4), width - 1, e);
    PlaceZoomBars(projekt, 0, r.left, r.top + i * (e + 5) + e, width, 10);
    DrawBPMTrackView(memory, projekt, tracks[i], record, i == 0);
    // Hit tests work in the dialog's coordinates.
    PlaceRecord(record, 0, r.left, r.top + i * (e + 5), width, e);
  }
  ::BitBlt(target, r.left, r.top - 15, width + 1, size.cy, memory, 0, 0, SRCCOPY);
  ::SelectObject(memory, old);
  ::DeleteObject(bitmap);
  ::DeleteDC(memory);
  // Markers and bars go straight to the target and must follow the copy, which would otherwise
  // cover them. They are left out when the dialog being painted is the open finder itself.
  const TempoFinder finder = OpenTempoFinder();
  if (finder.dialog != dialog) DrawMarkersAndBars(target, projekt);
  if (!dc) ::ReleaseDC(hwnd, target);
}

void DrawGaterTracks(GaterTrackViewState* state, CWnd* window, const RECT* rect, int32_t bandGroups) {
  ProjektInfo* projekt = state ? state->projekt : nullptr;
  HWND hwnd = window ? window->GetSafeHwnd() : nullptr;
  if (!projekt || !hwnd || !rect) return;
  HDC dc = ::GetDC(hwnd);
  if (!dc) return;
  const int32_t width = rect->right - rect->left, height = rect->bottom - rect->top;
  for (int32_t v = 0; v < ViewCount(projekt); ++v) {
    const std::vector<SampleInfo*> tracks = VisibleTracks(projekt, v);
    if (tracks.empty()) continue;
    const int32_t c = height / static_cast<int32_t>(tracks.size());
    for (size_t i = 0; i < tracks.size(); ++i) {
      SampleInfoView* record = &tracks[i]->si_View[v];
      PlaceRecord(record, v, rect->left, rect->top + static_cast<int32_t>(i) * (c + 5), width, c);
      record->siv_StartSample = state->gateStart;
      // The view shows the span of the gate, cut at the end of the project, and not the span the
      // record held before.
      record->siv_EndSample = std::min(state->gateEnd, projekt->pi_Size);
      PlaceZoomBars(projekt, v, rect->left, record->siv_Top + c, width, 0);
      DrawGaterTrackView(dc, projekt, tracks[i], record, i == 0, bandGroups);
    }
  }
  ::ReleaseDC(hwnd, dc);
}

// Repaints records in place, so a full draw must have set their geometry before this is called.
bool RedrawChangedDialogTrackViews(HDC dc, ProjektInfo* projekt) {
  if (!projekt) return false;
  // While a recording is shown or a finder is open, changed tracks are repainted with the tempo
  // view's colours and grid.
  const bool tempo = (Services().recordingShown && Services().recordingShown()) || OpenTempoFinder().dialog;
  bool changed = false;
  for (int32_t v = 0; v < ViewCount(projekt); ++v) {
    const std::vector<SampleInfo*> tracks = VisibleTracks(projekt, v);
    for (size_t i = 0; i < tracks.size(); ++i) {
      SampleInfoView* record = &tracks[i]->si_View[v];
      changed = record->siv_StartSample != record->siv_DrawnStartSample ||
                record->siv_EndSample != record->siv_DrawnEndSample ||
                record->siv_TopValue != record->siv_DrawnTopValue ||
                record->siv_BottomValue != record->siv_DrawnBottomValue;
      if (!changed) continue;
      if (tempo)
        DrawBPMTrackView(dc, projekt, tracks[i], record, i == 0);
      else
        DrawSampleTrackView(dc, projekt, tracks[i], record, i == 0);
    }
  }
  return changed;
}
