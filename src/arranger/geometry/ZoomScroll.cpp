/*
 * Moves and resizes what the active view shows: a span of samples horizontally, and a window of
 * tracks or a band of sample values vertically. The zoom functions read the first track's record
 * of the active view, compute the new span in 64 bits, store it there, then copy it to the other
 * tracks and redraw, in that order. The scroll functions end in one common function that keeps the
 * span's length and moves only its position. A span that passes the end is pulled back or cut, or
 * the movie is lengthened, depending on the project type and the caller's flags. Vertically a
 * media project changes values, a movie changes track indexes.
 */
#include "arranger/geometry/ZoomScroll.h"

#include <algorithm>
#include <cmath>

#include "arranger/draw/CompleteView.h"
#include "arranger/draw/ViewRedraw.h"
#include "arranger/draw/ZoomBars.h"
#include "arranger/geometry/Snapping.h"
#include "arranger/geometry/ViewGeometry.h"
#include "arranger/view/DrawModeWindowInterfaces.h"
#include "arranger/view/DrawModes.h"
#include "core/settings/ProgramSettings.h"
#include "core/system/Requesters.h"
#include "model/edit/BlockOperations.h"
#include "model/records/Lookups.h"
#include "model/records/Markers.h"
#include "model/records/ProjektFunctions.h"
#include "model/services/Traversal.h"
#include "platform/ui/User.h"
#include "records/Marker.h"
#include "records/Projekt.h"
#include "records/Ranges.h"

namespace {

constexpr long kMessageMaximumZoom = 381;

// Zero and negative indexes give view 0 and too large ones the last view, so the result can index
// the per-view arrays without a further test.
int32_t ActiveView(const ProjektInfo* movie) {
  return movie->pi_ActiveView > 0 ? std::min(movie->pi_ActiveView, kViewsPerProjekt - 1) : 0;
}

// The master record of the active view: the first track's.
SampleInfoView* MasterRecord(ProjektInfo* movie) {
  // Null for a null movie and for one without tracks; callers test the result and then do nothing.
  SampleInfo* first = movie ? FirstTrack(movie) : nullptr;
  return first ? &first->si_View[ActiveView(movie)] : nullptr;
}

SampleInfoView* ZoomRecord(ProjektInfo* movie) { return movie ? GetActiveZoomView(movie) : nullptr; }

// Has to follow the store into the master record, because it copies from the first track to the
// others.
void Synchronise(ProjektInfo* movie) { SyncViewZoomFromFirstTrack(movie, ActiveView(movie)); }
void Redraw(ProjektInfo* movie) { RedrawAllViewsAtLevel(movie, kDrawNormal); }

// Works on a copy of the record, so top value, bottom value and margin go through unchanged and
// only the span differs. Clamping to 32 bits keeps a large 64-bit sum from wrapping to a negative
// sample.
void StoreSpan(SampleInfoView* record, int64_t start, int64_t end) {
  SampleInfoView span = *record;
  span.siv_StartSample = static_cast<int32_t>(std::clamp<int64_t>(start, INT32_MIN, INT32_MAX));
  span.siv_EndSample = static_cast<int32_t>(std::clamp<int64_t>(end, INT32_MIN, INT32_MAX));
  SetViewZoomState(record, &span);
}

// Adds half the length to the start instead of halving the sum: two positions near 2^30 would
// overflow 32 bits when added.
int32_t Middle(const SampleInfoView* record) {
  return record->siv_StartSample + (record->siv_EndSample - record->siv_StartSample) / 2;
}

// Fits [start, end) of `length` into the movie: a negative start gives
// [0, length), an end beyond the size [size - length, size).
void FitSpan(ProjektInfo* movie, SampleInfoView* record, int64_t start, int64_t end, int64_t length) {
  // With size 1000 and length 400, a centre at 100 asks for -100..300 and gets 0..400; a centre at
  // 900 asks for 700..1100 and gets 600..1000.
  if (start < 0) {
    start = 0;
    end = length;
  } else if (end > movie->pi_Size) {
    start = std::max<int64_t>(movie->pi_Size - length, 0);
    end = movie->pi_Size;
  }
  StoreSpan(record, start, end);
}

}  // namespace

int32_t GetTrackCount(ProjektInfo* movie) { return movie ? movie->pi_SampleInfos : 0; }

// A size of exactly kMaxProjektSize is still accepted. A larger one shows the message, leaves
// pi_Size as it was and returns false.
bool SetProjektSizeChecked(ProjektInfo* movie, int32_t size) {
  if (!movie) return false;
  if (size > kMaxProjektSize) {
    ShowMessageById(kMessageMaximumZoom, MB_OK);
    return false;
  }
  movie->pi_Size = size;
  UpdateProjektInfoText(movie);
  return true;
}

// Tries three ways in turn: a draw-mode window's own handler, the storyboard's row scrolling, then
// the time line, where the span moves and keeps its length. The no-copy and no-redraw flags leave
// those steps to the caller, and since any non-zero flag permits growth, they permit it too.
void ScrollActiveView(ProjektInfo* movie, SampleInfoView* record, int32_t position, int32_t mode, int32_t flags) {
  if (!movie || !record) return;
  // A draw-mode window that lays out cells of its own shows the position itself.
  IDrawModeWindowHandler* handler = nullptr;
  // The handler is released whether or not it could show the position; if it fails, the ways below
  // take over.
  if (SUCCEEDED(GetDrawModeWindowHandler(movie, &handler)) && handler) {
    const HRESULT shown = handler->ShowPosition(TRUE, position, mode);
    handler->Release();
    if (SUCCEEDED(shown)) return;
  }
  if (IsStoryboardDrawMode(movie)) {
    // Cells scroll by their row: the position goes to the left edge, the
    // middle or the right edge of the row in sight, and any other mode keeps
    // the row where the user left it.
    const int32_t bar = 3 + std::max(0, movie->pi_ActiveView);
    ScrollViewToPosition(position, movie, bar, record, mode);
    if (!(flags & SCROLL_NO_COPY)) CopyViewZoomToOtherTracks(movie, record, ActiveView(movie));
    if (!(flags & SCROLL_NO_REDRAW)) Redraw(movie);
    return;
  }
  // 64 bits are needed because a position and a length near 2^30 each add up to more than a 32-bit
  // integer holds.
  const int64_t start = record->siv_StartSample, len = int64_t{record->siv_EndSample} - start;
  int64_t newStart;
  // For a span 1000..1800 (len 800) and position 5000 the new start is 5000 at the left edge, 4600
  // centred, 4200 at the right edge and 4900 at an eighth. An unknown mode keeps the start.
  switch (mode) {
    case SCROLL_LEFT_EDGE: newStart = position; break;
    case SCROLL_CENTRE: newStart = position - len / 2; break;
    case SCROLL_RIGHT_EDGE: newStart = position - len; break;
    case SCROLL_EIGHTH: newStart = position - len / 8; break;
    default: newStart = start; break;
  }
  newStart = std::max<int64_t>(newStart, 0);
  int64_t newEnd = newStart + len;
  StoreSpan(record, newStart, newEnd);
  if (newEnd > movie->pi_Size) {
    // Only a movie grows, and only with a flag set; a media project, or a call with flags 0, is
    // pulled back to the end instead.
    if (movie->pi_Type == PROJEKT_MOVIE && flags != 0) {
      if (static_cast<double>(position) + static_cast<double>(len) > kMaxProjektSize) {
        ShowMessageById(kMessageMaximumZoom, MB_OK);
        return;
      }
      SetProjektSizeChecked(movie, static_cast<int32_t>(newEnd));
    } else {
      // With size 10000 and len 800, a request for 9600..10400 becomes 9200..10000. A span longer
      // than the movie starts at 0 and shrinks to the movie's size.
      StoreSpan(record, std::max<int64_t>(movie->pi_Size - len, 0), movie->pi_Size);
    }
  }
  if (!(flags & SCROLL_NO_COPY)) CopyViewZoomToOtherTracks(movie, record, ActiveView(movie));
  if (!(flags & SCROLL_NO_REDRAW)) Redraw(movie);
}

// A null record stands for the active view's zoom record; dragging a grid line relies on this.
void AlignViewLeftAt(ProjektInfo* movie, SampleInfoView* record, int32_t position) {
  ScrollActiveView(movie, record ? record : ZoomRecord(movie), position, SCROLL_LEFT_EDGE, 0);
}
void AlignViewRightAt(ProjektInfo* movie, SampleInfoView* record, int32_t position) {
  ScrollActiveView(movie, record ? record : ZoomRecord(movie), position, SCROLL_RIGHT_EDGE, 0);
}
// The time line clamps -1 to 0; a window handler or the storyboard receives the -1 itself.
void ScrollToMovieStart(ProjektInfo* movie) { ScrollActiveView(movie, ZoomRecord(movie), -1, SCROLL_LEFT_EDGE, 0); }
void ScrollToMovieEnd(ProjektInfo* movie) {
  if (movie) ScrollActiveView(movie, ZoomRecord(movie), movie->pi_Size, SCROLL_RIGHT_EDGE, 0);
}

// The percentage refers to the visible length, not the movie's: -50 on 1000..1800 gives d = -400
// and a new start of 600.
void ScrollActiveViewByPercent(ProjektInfo* movie, double percent, int32_t flags) {
  SampleInfoView* record = ZoomRecord(movie);
  if (!record) return;
  const int32_t d = RoundDoubleToInt(percent * 0.01 * (record->siv_EndSample - record->siv_StartSample), 0.5);
  ScrollActiveView(movie, record, record->siv_StartSample + d, SCROLL_LEFT_EDGE, flags);
}
void ScrollPageLeft(ProjektInfo* movie) { ScrollActiveViewByPercent(movie, -100, 0); }
void ScrollHalfPageLeft(ProjektInfo* movie) { ScrollActiveViewByPercent(movie, -50, 0); }
// Paging right passes SCROLL_GROW, so it can run past the end and lengthen a movie. Paging left
// passes 0, as it only moves towards the start.
void ScrollHalfPageRight(ProjektInfo* movie) { ScrollActiveViewByPercent(movie, 50, SCROLL_GROW); }
void ScrollPageRight(ProjektInfo* movie) { ScrollActiveViewByPercent(movie, 100, SCROLL_GROW); }

void CentreOnPrevObjectBorder(ProjektInfo* movie) {
  SampleInfoView* record = ZoomRecord(movie);
  if (!record) return;
  const int32_t m = Middle(record);
  const int32_t d = GetDistanceToPreviousEdge(movie, m);
  // A distance of 0 or less, or one not below the movie's size, counts as no edge found, and the
  // view then goes to position 0.
  ScrollActiveView(movie, record, d > 0 && d < movie->pi_Size ? m - d : 0, SCROLL_CENTRE, 0);
}

void CentreOnNextObjectBorder(ProjektInfo* movie) {
  SampleInfoView* record = ZoomRecord(movie);
  if (!record) return;
  const int32_t m = Middle(record);
  const int32_t d = GetDistanceToNextEdge(movie, m);
  ScrollActiveView(movie, record, d > 0 && d < movie->pi_Size ? m + d : 0, SCROLL_CENTRE, 0);
}

void CentreOnPrevMarker(ProjektInfo* movie, int32_t kind) {
  SampleInfoView* record = ZoomRecord(movie);
  if (!record) return;
  const int32_t m = Middle(record);
  // A distance of 0 leaves the view where it is, because centring on its own middle gives back the
  // same start.
  ScrollActiveView(movie, record, m - GetDistanceToPrevMarker(movie, m, kind), SCROLL_CENTRE, 0);
}

void CentreOnNextMarker(ProjektInfo* movie, int32_t kind) {
  SampleInfoView* record = ZoomRecord(movie);
  if (!record) return;
  const int32_t m = Middle(record);
  ScrollActiveView(movie, record, m + GetDistanceToNextMarker(movie, m, kind), SCROLL_CENTRE, 0);
}

// Makes the span as many samples long as the record is pixels wide: start 1000 and width 800 give
// 1000..1800. The end is cut at the movie's size, so near the end fewer samples fill the width.
void ZoomToSamplePerPixel(ProjektInfo* movie) {
  SampleInfoView* record = MasterRecord(movie);
  if (!record) return;
  StoreSpan(record, record->siv_StartSample,
            std::min<int64_t>(int64_t{record->siv_StartSample} + record->siv_Width, movie->pi_Size));
  Synchronise(movie);
  Redraw(movie);
}

// Halves the span around an anchor. A cursor in sight is the anchor, otherwise the view's middle;
// with a selected range it is the range's right end if only that is in sight, else its left end if
// visible. With 1000..1800 and a cursor at 1500, q is 200 and the result 1300..1700.
void ZoomInActiveView(ProjektInfo* movie, bool redraw) {
  SampleInfoView* record = MasterRecord(movie);
  if (!record) return;
  const int64_t S = record->siv_StartSample, E = record->siv_EndSample, len = E - S;
  // Stops when the span is under 8 samples or a sample already takes more than three pixels.
  if (len < 8 || 3 * len < record->siv_Width) return;
  const int64_t q = len / 4, h = len / 2;
  const int64_t L = movie->pi_RangeInfo.ri_Left, R = movie->pi_RangeInfo.ri_Right;
  int64_t start, end;
  if (L == R) {
    if (S < L && L < E) {
      start = L - q;
      end = L + q;
    } else {
      start = S + q;
      end = E - q;
    }
  } else if (S < R && R < E && L < S) {
    start = R - q;
    end = R + q;
  } else if (S <= L && L <= E) {
    start = L - q;
    end = L + q;
  } else {
    // Neither usable end is in sight, so the view jumps to begin at the range's start.
    start = L;
    end = L + h;
  }
  if (start < 0) {
    start = 0;
    end = h;
  } else if (end > movie->pi_Size) {
    start = std::max<int64_t>(movie->pi_Size - h, 0);
    end = movie->pi_Size;
  }
  StoreSpan(record, start, end);
  Synchronise(movie);
  if (redraw) DrawAllViewsFastThenSlow(movie);
}

// Doubles the span by adding half its length on each side. The return value is 0 in every case,
// also when the limit refuses the zoom.
int32_t ZoomOutActiveView(ProjektInfo* movie, bool redraw) {
  SampleInfoView* record = MasterRecord(movie);
  if (!record) return 0;
  const int64_t S = record->siv_StartSample, E = record->siv_EndSample;
  // For 400000000..900000000 the new end would be 1150000000, above 2^30 (1073741824), so nothing
  // changes.
  if (E + (E - S) * 0.5 > kMaxProjektSize) {
    ShowMessageById(kMessageMaximumZoom, MB_OK);
    return 0;
  }
  const int64_t h = (E - S) / 2;
  int64_t start = S - h, end = E + h;
  if (start < 0) {
    // What is cut off before 0 is added at the end, so the length still doubles: 100..500 gives h
    // = 200, first -100..700, then 0..800.
    end = E + h + std::max<int64_t>(0, h - S);
    start = 0;
  }
  if (end > movie->pi_Size) {
    if (movie->pi_Type == PROJEKT_MEDIA)
      end = movie->pi_Size;
    else
      SetProjektSizeChecked(movie, static_cast<int32_t>(end));
  }
  StoreSpan(record, start, end);
  Synchronise(movie);
  if (redraw) DrawAllViewsFastThenSlow(movie);
  return 0;
}

// Expects the first track's record of the active view, because the synchronisation at the end
// reads that one. A length beyond the project's size lengthens the project and shows it from 0;
// otherwise the span is centred on the position if that is in sight, else on the view's middle.
int32_t ZoomToLengthAround(ProjektInfo* movie, SampleInfoView* record, int32_t length, int32_t position, bool redraw) {
  if (!movie || !record) return 0;
  if (length > movie->pi_Size) {
    StoreSpan(record, 0, length);
    SetProjektSizeChecked(movie, length);
  } else {
    const int64_t c = length / 2;
    const int64_t centre =
        position >= record->siv_StartSample && position <= record->siv_EndSample ? position : Middle(record);
    FitSpan(movie, record, centre - c, centre + c, length);
  }
  SyncViewZoomFromFirstTrack(movie, ActiveView(movie));
  if (redraw) Redraw(movie);
  return 0;
}

int32_t ZoomToLengthAroundCursor(ProjektInfo* movie, SampleInfoView* record, int32_t length, bool redraw) {
  return movie ? ZoomToLengthAround(movie, record, length, movie->pi_RangeInfo.ri_Left, redraw) : 0;
}

// pi_Periods times the seconds is the length in samples, with the fraction dropped: 48000 and 10
// seconds give 480000. A project without tracks passes a null record on, which ends the call
// there.
int32_t ZoomToSeconds(ProjektInfo* movie, double seconds, bool redraw) {
  if (!movie) return 0;
  return ZoomToLengthAround(movie, MasterRecord(movie), static_cast<int32_t>(movie->pi_Periods * seconds),
                            movie->pi_RangeInfo.ri_Left, redraw);
}

void ScrollActiveViewToCursor(ProjektInfo* movie, bool redraw) {
  SampleInfoView* record = MasterRecord(movie);
  if (!record) return;
  const RangeInfo& range = movie->pi_RangeInfo;
  // An empty range is only a cursor and gives no span to show, so the view keeps its length and is
  // centred on it.
  if (range.ri_Left == range.ri_Right) {
    ScrollActiveView(movie, record, range.ri_Left, SCROLL_CENTRE, 0);
    return;
  }
  StoreSpan(record, range.ri_Left, range.ri_Right);
  // Without redraw the other tracks are not synchronised either; the caller then has to do both.
  if (redraw) {
    Synchronise(movie);
    Redraw(movie);
  }
}

void SetActiveViewRange(ProjektInfo* movie, int32_t start, int32_t end) {
  SampleInfoView* record = MasterRecord(movie);
  if (!record) return;
  if (start == end) {
    ScrollActiveView(movie, record, start, SCROLL_CENTRE, 0);
    return;
  }
  StoreSpan(record, start, end);
  Synchronise(movie);
  Redraw(movie);
}

void ZoomToWholeProjekt(ProjektInfo* movie, bool redraw) {
  SampleInfoView* record = MasterRecord(movie);
  if (!record) return;
  StoreSpan(record, 0, movie->pi_Size);
  Synchronise(movie);
  if (redraw) Redraw(movie);
}

void ZoomToMovieContent(ProjektInfo* movie, bool redraw) {
  SampleInfoView* record = MasterRecord(movie);
  if (!record) return;
  StoreSpan(record, 0, GetEndOfLastObject(movie, true));
  Synchronise(movie);
  if (redraw) Redraw(movie);
}

// Maps a fader position p of range r to a span length. The first eighth falls in a straight line
// from 2^30, the rest along a parabola. With r = 3500, e is 437: p = 0 gives 1073741824, p = 437
// gives 213700000, and p = 3500 gives 100000, which the minimum raises to 1000000.
void FaderZoom(ProjektInfo* movie, int32_t p, int32_t r) {
  SampleInfoView* record = MasterRecord(movie);
  if (!record) return;
  const int32_t e = static_cast<int32_t>(r * 0.125);
  int64_t length;
  if (p < e) {
    length = kMaxProjektSize - int64_t{p} * (858993460 / e);
  } else {
    // r equals e only when both are 0; leaving here avoids a division by zero.
    if (r == e) return;
    const double f = std::sqrt(2137.0) / (r - e) * (p - e);
    const double g = std::max(1.0, 2137 - f * f);
    length = static_cast<int64_t>(g * 100000);
  }
  length = std::max<int64_t>(length, 1000000);
  const RangeInfo& range = movie->pi_RangeInfo;
  // The anchor is the left end of a selected range, or the view's start when only a cursor is set.
  const int64_t c = range.ri_Left != range.ri_Right ? range.ri_Left : record->siv_StartSample;
  const int64_t span = int64_t{record->siv_EndSample} - record->siv_StartSample;
  const bool zoomingIn = length < span;
  if (zoomingIn && (span < 8 || 3 * span < record->siv_Width)) return;
  if (!zoomingIn && length > kMaxProjektSize) return;
  // The part cut off before 0 moves to the end: c = 300000 and length 1000000 give
  // -200000..800000, which becomes 0..1000000.
  int64_t start = static_cast<int64_t>(c - length * 0.5), cut = 0;
  if (start < 0) {
    cut = -start;
    start = 0;
  }
  int64_t end = static_cast<int64_t>(c + length * 0.5 + cut);
  if (end > movie->pi_Size) {
    if (zoomingIn || movie->pi_Type == PROJEKT_MEDIA)
      end = movie->pi_Size;
    else
      SetProjektSizeChecked(movie, static_cast<int32_t>(end));
  }
  StoreSpan(record, start, end);
  Synchronise(movie);
  DrawAllViewsFastThenSlow(movie);
}

// Linear over the whole range, without FaderZoom's curve: with r = 3500 one step is 306783
// samples, so a span of 100000000 gives 3500 - 325 = 3175.
int32_t FaderPositionForSpan(ProjektInfo* movie, int32_t r) {
  SampleInfoView* record = MasterRecord(movie);
  if (!record || r <= 0) return 0;
  const int64_t len = int64_t{record->siv_EndSample} - record->siv_StartSample;
  return static_cast<int32_t>(r - len / (kMaxProjektSize / r));
}

namespace {
// A media project's amplitude band: the first track's values of the active
// view, kept inside the track's value range with their height.
bool MoveAmplitudeBand(ProjektInfo* media, int64_t delta, int32_t pass) {
  SampleInfo* first = FirstTrack(media);
  SampleInfoView* record = MasterRecord(media);
  if (!first || !record) return false;
  const int64_t height = int64_t{record->siv_TopValue} - record->siv_BottomValue;
  // The top cannot go below minimum plus height, so the bottom stays in range. The inner max keeps
  // the upper limit from falling under the lower one when the band is taller than the value range,
  // which std::clamp requires.
  const int64_t top = std::clamp<int64_t>(record->siv_TopValue + delta, int64_t{first->si_MinValue} + height,
                                          std::max<int64_t>(first->si_MaxValue, int64_t{first->si_MinValue} + height));
  SampleInfoView band = *record;
  band.siv_TopValue = static_cast<int32_t>(top);
  band.siv_BottomValue = static_cast<int32_t>(top - height);
  SetViewZoomState(record, &band);
  Synchronise(media);
  RedrawView(media, ActiveView(media), pass);
  return true;
}

bool SetAmplitudeBand(ProjektInfo* media, int64_t top, int64_t bottom) {
  SampleInfo* first = FirstTrack(media);
  SampleInfoView* record = MasterRecord(media);
  // An empty or inverted band is refused. Below, each end is cut on its own, so at a limit only
  // the other end still moves.
  if (!first || !record || top <= bottom) return false;
  SampleInfoView band = *record;
  band.siv_TopValue = static_cast<int32_t>(std::min<int64_t>(top, first->si_MaxValue));
  band.siv_BottomValue = static_cast<int32_t>(std::max<int64_t>(bottom, first->si_MinValue));
  SetViewZoomState(record, &band);
  Synchronise(media);
  Redraw(media);
  return true;
}

int64_t BandHeight(ProjektInfo* media) {
  const SampleInfoView* record = MasterRecord(media);
  return record ? int64_t{record->siv_TopValue} - record->siv_BottomValue : 0;
}
}  // namespace

void MoveAmplitudeWindow(ProjektInfo* media, int32_t delta, int32_t pass) {
  if (media && media->pi_Type == PROJEKT_MEDIA) MoveAmplitudeBand(media, delta, pass);
}

// A media project moves by a whole band height and ignores stepKind. A movie moves its track
// window by one row for stepKind 1 and by a full page otherwise.
void ScrollViewUp(ProjektInfo* movie, int32_t stepKind, int32_t pass) {
  if (movie && movie->pi_Type == PROJEKT_MEDIA) {
    MoveAmplitudeBand(movie, BandHeight(movie), pass);
    return;
  }
  if (!movie || movie->pi_Type != PROJEKT_MOVIE) return;
  const int32_t v = ActiveView(movie);
  int32_t& first = movie->pi_VisibleStartChannels[v];
  int32_t& end = movie->pi_VisibleEndChannels[v];
  if (first <= 0) return;
  const int32_t count = end - first;
  const int32_t step = stepKind == 1 ? 1 : count;
  // The window keeps its row count at the top: rows 2..7 with a page step of 5 become 0..5.
  if (first - step < 0) {
    first = 0;
    end = count;
  } else {
    first -= step;
    end -= step;
  }
  SetRedrawAllFlag(movie, true);
  RedrawView(movie, v, pass);
}

void ScrollViewDown(ProjektInfo* movie, int32_t stepKind, int32_t pass) {
  if (movie && movie->pi_Type == PROJEKT_MEDIA) {
    MoveAmplitudeBand(movie, -BandHeight(movie), pass);
    return;
  }
  if (!movie || movie->pi_Type != PROJEKT_MOVIE) return;
  const int32_t v = ActiveView(movie);
  int32_t& first = movie->pi_VisibleStartChannels[v];
  int32_t& end = movie->pi_VisibleEndChannels[v];
  const int32_t tracks = movie->pi_SampleInfos;
  if (end >= tracks) return;
  const int32_t count = end - first;
  const int32_t step = stepKind == 1 ? 1 : count;
  // The same at the bottom: with 10 tracks, rows 4..9 paged down by 5 become 5..10.
  if (end + step > tracks) {
    first = tracks - count;
    end = tracks;
  } else {
    first += step;
    end += step;
  }
  SetRedrawAllFlag(movie, true);
  RedrawView(movie, v, pass);
}

void VerticalZoomIn(ProjektInfo* movie) {
  if (movie && movie->pi_Type == PROJEKT_MEDIA) {
    const SampleInfoView* record = MasterRecord(movie);
    // A quarter off each end halves the band: 400..-400 becomes 200..-200. A height under 4 gives
    // 0, and nothing changes.
    const int64_t quarter = BandHeight(movie) / 4;
    if (record && quarter > 0)
      SetAmplitudeBand(movie, record->siv_TopValue - quarter, record->siv_BottomValue + quarter);
    return;
  }
  if (!movie || movie->pi_Type != PROJEKT_MOVIE) return;
  const int32_t v = ActiveView(movie);
  int32_t& end = movie->pi_VisibleEndChannels[v];
  const int32_t count = end - movie->pi_VisibleStartChannels[v];
  if (count <= 1) return;
  // More than 8 rows lose four, 3 to 8 lose two, and 2 lose one, so at least one row stays. Only
  // the redraw flag is set here; the drawing is up to the caller.
  end -= count > 8 ? 4 : (count > 2 ? 2 : 1);
  SetRedrawAllFlag(movie, true);
}

bool VerticalZoomOut(ProjektInfo* movie, int32_t viewHeight, int32_t minRowHeight) {
  if (movie && movie->pi_Type == PROJEKT_MEDIA) {
    const SampleInfoView* record = MasterRecord(movie);
    const int64_t half = BandHeight(movie) / 2;
    return record && SetAmplitudeBand(movie, record->siv_TopValue + half, record->siv_BottomValue - half);
  }
  if (!movie || movie->pi_Type != PROJEKT_MOVIE) return false;
  const int32_t v = ActiveView(movie);
  int32_t& first = movie->pi_VisibleStartChannels[v];
  int32_t& end = movie->pi_VisibleEndChannels[v];
  const int32_t count = end - first;
  const int32_t before = end;
  // One row becomes two, 2 to 7 rows gain two, and 8 or more gain four.
  end += count == 1 ? 1 : (count < 8 ? 2 : 4);
  // Tested with the new count before it is cut to the tracks there are: 9 rows in 400 pixels are
  // 44 high, so a minimum of 50 refuses and the old end comes back. Without both sizes the test is
  // skipped.
  if (viewHeight > 0 && minRowHeight > 0 && viewHeight / (end - first) < minRowHeight) {
    end = before;
    return false;
  }
  if (end > movie->pi_SampleInfos) {
    // Rows past the last track slide the window up: with 10 tracks, 6..12 becomes 4..10.
    const int32_t cut = end - movie->pi_SampleInfos;
    end = movie->pi_SampleInfos;
    first = std::max(0, first - cut);
  }
  SetRedrawAllFlag(movie, true);
  return true;
}
