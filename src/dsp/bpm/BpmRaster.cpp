#include "dsp/bpm/BpmRaster.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <vector>

#include "arranger/dialogs/DialogTrackViews.h"
#include "dsp/bpm/BpmDialogState.h"
#include "dsp/bpm/BpmDialogStatus.h"
#include "dsp/bpm/PlaybackBeatTracker.h"
#include "records/Marker.h"
#include "records/MinNode.h"
#include "records/Projekt.h"
#include "records/Sample.h"

void DrawBPMRaster(HDC dc, int w, int h, int64_t from, int64_t span, ProjektInfo* media, int32_t barStart) {
  const BPMDialogState& s = GetBPMDialogState();
  span = std::max<int64_t>(1, span);
  auto xOf = [&](int64_t position) { return static_cast<int>((position - from) * w / span); };
  auto inside = [&](int64_t position) { return position >= from && position < from + span; };
  auto line = [&](int x) {
    ::MoveToEx(dc, x, 0, nullptr);
    ::LineTo(dc, x, h);
  };
  HBRUSH red = ::CreateSolidBrush(RGB(255, 0, 0)), green = ::CreateSolidBrush(RGB(0, 255, 0));
  HBRUSH blue = ::CreateSolidBrush(RGB(0, 0, 255));
  HPEN thin[2] = {::CreatePen(PS_SOLID, 1, RGB(0, 160, 0)), ::CreatePen(PS_SOLID, 1, RGB(255, 0, 0))};
  HPEN wide[2] = {::CreatePen(PS_SOLID, 2, RGB(0, 160, 0)), ::CreatePen(PS_SOLID, 2, RGB(255, 0, 0))};
  HPEN tapPen = ::CreatePen(PS_DOT, 2, RGB(0, 0, 255)), cursorPen = ::CreatePen(PS_SOLID, 1, RGB(0, 0, 255));
  HGDIOBJ oldPen = ::SelectObject(dc, thin[0]);
  HGDIOBJ oldBrush = ::SelectObject(dc, green);
  // The raster written into the media: a dot over each beat, red on a bar.
  if (media)
    for (MinNode* n = media->pi_DspMarkerList.mlh_Head; n && n->mln_Succ; n = n->mln_Succ) {
      const auto* m = reinterpret_cast<const DspMarkerEntry*>(n);
      if (!(m->dme_Flags & (DME_BAR | DME_QUARTER)) || !inside(m->dme_Position)) continue;
      const int x = xOf(m->dme_Position);
      ::SelectObject(dc, (m->dme_Flags & DME_BAR) ? red : green);
      ::Ellipse(dc, x - 2, 1, x + 2, 5);
    }
  // The play position: a line under a triangle, drawn before the beats so
  // that their labels stand over it and stay readable where it passes.
  // The view that follows the play position ends on it: the cursor stays in
  // the last column.
  if (s.bs_PlayPosition >= 0 && (inside(s.bs_PlayPosition) || s.bs_PlayPosition == from + span) && media) {
    const int d = std::min(std::max(0, w - 1), xOf(std::max(s.bs_PlayPosition, media->pi_RangeInfo.ri_Left)));
    ::SelectObject(dc, cursorPen);
    ::SelectObject(dc, blue);
    const POINT corners[] = {{d, 6}, {std::max(0, d - 4), 0}, {std::min(w, d + 4), 0}};
    ::Polygon(dc, corners, 3);
    line(d);
  }
  // The tracker's beats with their bar and beat numbers; the first beat of
  // a bar wider, and red in bar mode.
  bool barMode = true;
  std::vector<TempoPreviewBeat> beats;
  {
    std::lock_guard<std::mutex> hold(PlaybackBeatTrackerLock());
    barMode = GetPlaybackBeatTracker().barMode;
    beats = GetPlaybackBeatTracker().Beats();
  }
  ::SetTextColor(dc, RGB(0, 0, 0));
  ::SetBkMode(dc, OPAQUE);
  SIZE textSize{0, 12};
  ::GetTextExtentPoint32(dc, "888:8", 5, &textSize);
  int32_t number = 0, bar = 0, beat = 0;
  int labelEnd = 0;  // the right edge of the last label written
  for (const TempoPreviewBeat& b : beats) {
    const bool first = ((number++ - barStart) % 4 + 4) % 4 == 0;
    if (first) ++bar, beat = 1;
    else if (beat != 0) ++beat;
    if (!inside(b.tb_Position)) continue;
    const bool red = first && barMode;
    ::SelectObject(dc, first ? wide[red] : thin[red]);
    const int x = xOf(b.tb_Position);
    line(x);
    if (bar > 0) {
      char label[24];
      std::snprintf(label, sizeof label, " %d:%d ", bar, beat);
      ::SetBkColor(dc, red ? RGB(255, 0, 0) : RGB(0, 255, 0));
      // Right of its line; left of it where it would run off the display,
      // unless it would stand there under the label before it: then the
      // beat keeps its line alone, as labels are never cut or piled up.
      const int length = static_cast<int>(std::strlen(label));
      SIZE size{0, 0};
      ::GetTextExtentPoint32(dc, label, length, &size);
      int left = x + 1;
      if (left + size.cx > w) left = x - size.cx >= std::max(0, labelEnd) ? x - size.cx : -1;
      if (left >= 0) {
        ::TextOut(dc, left, std::max(beat - 1, 0) * textSize.cy + 8, label, length);
        labelEnd = left + size.cx;
      }
    }
  }
  // Taps, numbered from 1.
  ::SelectObject(dc, tapPen);
  ::SetBkMode(dc, TRANSPARENT);
  for (size_t i = 0; i < s.bs_TapList.size(); ++i)
    if (inside(s.bs_TapList[i])) {
      const int x = xOf(s.bs_TapList[i]);
      line(x);
      char label[16];
      std::snprintf(label, sizeof label, " %d", static_cast<int>(i) + 1);
      ::TextOut(dc, x + 2, h - 12, label, static_cast<int>(std::strlen(label)));
    }
  ::SelectObject(dc, oldPen);
  ::SelectObject(dc, oldBrush);
  for (HPEN pen : {thin[0], thin[1], wide[0], wide[1], tapPen, cursorPen}) ::DeleteObject(pen);
  for (HBRUSH brush : {red, green, blue}) ::DeleteObject(brush);
}


void DrawBPMRasterInView(HDC dc, ProjektInfo* media, const SampleInfoView* view) {
  if (!dc || !view || view->siv_Width <= 0 || view->siv_Height <= 0) return;
  const int saved = ::SaveDC(dc);
  ::IntersectClipRect(dc, view->siv_Left, view->siv_Top, view->siv_Left + view->siv_Width,
                      view->siv_Top + view->siv_Height);
  ::OffsetViewportOrgEx(dc, view->siv_Left, view->siv_Top, nullptr);
  DrawBPMRaster(dc, view->siv_Width, view->siv_Height, view->siv_StartSample,
                std::max(1, view->siv_EndSample - view->siv_StartSample), media,
                GetBPMDialogState().bs_Result.ar_BarStartBeat);
  ::RestoreDC(dc, saved);
}

void InstallBPMDialogTrackViews() {
  DialogTrackViewServiceSlot().Update([](DialogTrackViewServices& views) {
    views.openTempoFinder = [] { return GetOpenBPMDialog(); };
    views.tempoFinderDisplay = [](COLORREF* background, COLORREF* wave, bool* beatRuler) {
      const BPMDialogState& s = GetBPMDialogState();
      if (wave) *wave = s.bs_ColoursInEffect[0];
      if (background) *background = s.bs_ColoursInEffect[1];
      // The dialogs show no beat ruler over their tracks.
      if (beatRuler) *beatRuler = false;
    };
    views.drawBeatGrid = [](HDC dc, ProjektInfo* projekt, const SampleInfoView* view) {
      DrawBPMRasterInView(dc, projekt, view);
    };
  });
}
