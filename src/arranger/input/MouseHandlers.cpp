/*
 * Works out where a dragged file would land, how long it is at the movie's tempo and which pointer
 * to show over the tracks. The position depends on a length stored earlier through
 * SetLastDropLength, so that has to be set before a position is asked for if the file is to be
 * centred. UpdateDragCursorShape builds on the two point queries, which find a track under the
 * mouse and then walk its objects.
 */
#include "arranger/input/MouseHandlers.h"

#include <algorithm>
#include <cstring>
#include <strings.h>

#include "arranger/geometry/Snapping.h"
#include "arranger/geometry/ViewGeometry.h"
#include "audio/preview/PreviewServices.h"
#include "core/settings/ProgramSettings.h"
#include "model/media/ImportFileInfo.h"
#include "model/records/Lookups.h"
#include "model/services/ProjektSizeTempo.h"
#include "model/services/Traversal.h"
#include "platform/ui/User.h"
#include "records/PlayListEntry.h"
#include "records/Projekt.h"
#include "records/Ranges.h"
#include "records/Sample.h"

namespace mouse_handlers_impl {
int32_t g_lastDropLength = -1;
}

int32_t GetLastDropLength() { return mouse_handlers_impl::g_lastDropLength; }
void SetLastDropLength(int32_t length) { mouse_handlers_impl::g_lastDropLength = length; }

// The shift to the left is half the file's length, capped at a twentieth of the visible range.
// With samples 0 to 100000 visible and a length of 30000, half would be 15000 but the cap is 5000,
// so a mouse at 50000 gives 45000 before snapping. An unknown length of -1 counts as 0 and shifts
// nothing.
int32_t GetDropSamplePosition(ProjektInfo* projekt, const SampleInfoView* view, int32_t x) {
  if (!view) return 0;
  const int32_t length = std::max(0, GetLastDropLength());
  const int32_t twentieth = (view->siv_EndSample - view->siv_StartSample) / 20;
  const int32_t at = std::clamp(ViewXToSample(view, x), view->siv_StartSample, view->siv_EndSample);
  const int32_t snapped = SnapPositionRounded(projekt, view, at - std::min(length / 2, twentieth), 0.5, 1);
  // Needed because the shift can lead below zero when the mouse is near the movie's start.
  return std::max(0, snapped);
}

int32_t GetDropSamplePositionAtPoint(ProjektInfo* projekt, int32_t x, int32_t y) {
  if (!projekt) return 0;
  SampleInfoView* view = FindViewAtPoint(projekt, x, y, nullptr);
  return GetDropSamplePosition(projekt, view, x);
}

int32_t ScaleLengthToProjektTempo(ProjektInfo* projekt, double fileTempo, int32_t length) {
  if (!projekt) return length;
  const double tempo = projekt->pi_BPM;
  // The object count comes last, so the movie is only searched when both tempos are usable and
  // differ. A movie with tempo objects keeps the length as it is.
  if (tempo > 1.0 && fileTempo != tempo && fileTempo > 1.0 && fileTempo <= 500.0 && CountTempoObjects(projekt) == 0)
    return static_cast<int32_t>(length * tempo / fileTempo);
  return length;
}

int32_t ScaleProjektLengthToProjektTempo(ProjektInfo* projekt, ProjektInfo* media, int32_t length) {
  if (!media) return length;
  return ScaleLengthToProjektTempo(projekt, GetProjectBPM(&media->pi_PiRv, 0), length);
}

PlayListEntry* FindObjectAtPointOfKind(ProjektInfo* projekt, int32_t x, int32_t y, uint32_t mask) {
  SampleInfo* track = nullptr;
  SampleInfoView* view = projekt ? FindViewAtPoint(projekt, x, y, &track) : nullptr;
  if (!view || !track) return nullptr;
  const int32_t at = ViewXToSample(view, x);
  // Both comparisons are strict, so a position exactly on an object's edge does not hit it. Where
  // objects overlap, the first in track order wins.
  for (PlayListEntry* object : ObjectsOf(track))
    if (object->ple_StartZeit < at && at < object->ple_TempEndZeit && object->ple_SourceSample &&
        (object->ple_SourceSample->si_Kind & mask))
      return object;
  return nullptr;
}

bool CanDropBetweenObjectsAt(ProjektInfo* projekt, int32_t x, int32_t y) {
  SampleInfo* track = nullptr;
  SampleInfoView* view = projekt ? FindViewAtPoint(projekt, x, y, &track) : nullptr;
  if (!view || !track) return false;
  // An object's end and the start of the one after it, both near the dropped range.
  const int64_t from = GetDropSamplePosition(projekt, view, x);
  // Five pixels turned into samples, so the tolerance grows as the view is zoomed out.
  const int64_t slack = PixelLengthToSamples(view, 5);
  const int64_t to = from + std::max<int64_t>(0, GetIFILengthByType());
  // With from at 1000, a length of 200 and a slack of 50, positions from 950 to 1250 count as
  // near.
  auto near = [&](int64_t p) { return p >= from - slack && p <= to + slack; };
  for (PlayListEntry* object : ObjectsOf(track)) {
    PlayListEntry* next = NextObject(object);
    // Besides both edges being near, the gap between the objects may be no wider than the slack;
    // overlapping objects pass. The second object must also reach into the visible range.
    if (next && near(object->ple_EndZeit) && near(next->ple_StartZeit) && next->ple_StartZeit <= object->ple_EndZeit + slack &&
        next->ple_StartZeit < view->siv_EndSample && next->ple_EndZeit > view->siv_StartSample)
      return true;
  }
  return false;
}

void UpdateDragCursorShape(ProjektInfo* projekt, int32_t fileType, const char* path, int32_t x, int32_t y) {
  SampleInfo* first = projekt ? GetFirstVisibleTrack(projekt, 0) : nullptr;
  const int32_t lastIndex = projekt ? projekt->pi_VisibleEndChannels[0] - 1 : -1;
  SampleInfo* last = first ? GetTrackAtIndex(projekt, lastIndex) : nullptr;
  if (!first || !last) return;
  const SampleInfoView& top = first->si_View[0];
  const SampleInfoView& bottom = last->si_View[0];
  if (x < top.siv_Left || x > top.siv_Left + top.siv_Width || y < top.siv_Top || y > bottom.siv_Top + bottom.siv_Height)
    return;
  int cursor = 0;
  bool effectFile = false;
  switch (fileType) {
    case 45: {
      // A picture counts as an effect when it comes from the slides or a plug-in folder.
      const size_t length = std::strlen(path);
      const size_t slides = std::strlen(ProgramSettings.SlideDirectory);
      // The lower bound of 2 keeps the compared length at one or more; a length of 0 would make
      // every path match.
      const bool inSlides = slides >= 2 && slides <= 259 && strncasecmp(path, ProgramSettings.SlideDirectory, slides - 1) == 0;
      const bool inPlugins = length >= 2 && length <= 259 && strcasestr(path, "/Plugins") && preview::IsInPluginsFolder(path);
      if (!inSlides && !inPlugins) return;
      effectFile = true;
      break;
    }
    case 104: case 204: case 206: case 207: effectFile = true; break;
    case 200: case 203: cursor = FindObjectAtPointOfKind(projekt, x, y, 0x3) ? 1035 : 1032; break;
    case 201: cursor = FindObjectAtPointOfKind(projekt, x, y, 0x12010) ? 1034 : 1033; break;
    default: break;
  }
  if (effectFile) cursor = CanDropBetweenObjectsAt(projekt, x, y) ? 1037 : 1036;
  // Types without a pointer of their own, and pointers that fail to load, end up with the arrow.
  HCURSOR shape = cursor ? ::LoadCursor(nullptr, MAKEINTRESOURCE(cursor)) : nullptr;
  ::SetCursor(shape ? shape : ::LoadCursor(nullptr, IDC_ARROW));
}
