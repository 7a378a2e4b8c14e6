#include "arranger/draw/StoryboardCells.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <vector>

#include "arranger/geometry/Snapping.h"
#include "arranger/geometry/ViewGeometry.h"
#include "core/log/Logger.h"
#include "core/settings/ProgramSettings.h"
#include "model/records/Lookups.h"
#include "records/PlayListEntry.h"
#include "records/Projekt.h"
#include "records/Ranges.h"
#include "records/Sample.h"

namespace {

std::mutex g_LayoutMutex;
StoryboardLayout g_Layout;

struct Span {
  int64_t start, end;
};

// The spans of the shown objects of a storyboard track, in list order: every
// object gets its own cell, also when objects coincide.
template <typename Visit>
void ForShownSpans(SampleInfo* track, int32_t displayedEnd, Visit visit) {
  int64_t previousStart = -1, previousEnd = 0;
  int32_t number = 0;
  for (PlayListEntry* object : ObjectsOf(track)) {
    if (object->ple_StartZeit >= displayedEnd || !object->ple_SourceSample) continue;
    Span span{object->ple_StartZeit, object->ple_TempEndZeit};
    if (span.start == previousStart) span.start = previousEnd;
    if (span.end <= span.start) span.end = span.start + 1;
    previousStart = object->ple_StartZeit;
    previousEnd = span.end;
    if (!visit(number++, span)) return;
  }
}

SampleInfo* TrackOfRecord(ProjektInfo* projekt, const SampleInfoView* record) {
  if (!projekt) return nullptr;
  for (SampleInfo* track : TracksOf(projekt))
    for (const SampleInfoView& view : track->si_View)
      if (&view == record) return track;
  return FirstTrack(projekt);
}

SampleInfoView ContentRecord(const SampleInfoView* record) {
  SampleInfoView content = *record;
  if (content.siv_Level <= SIV_LEVEL_TRACK) {
    content.siv_Left += content.siv_Margin;
    content.siv_Width -= content.siv_Margin;
    content.siv_Margin = 0;
    content.siv_Level = SIV_LEVEL_CONTENT;
  }
  return content;
}

int32_t ScrollOffset(SampleInfo* track, const SampleInfoView& content, int32_t w) {
  int32_t offset = 0;
  bool found = false;
  ForShownSpans(track, INT32_MAX, [&](int32_t n, const Span& span) {
    if (span.start <= content.siv_StartSample && content.siv_StartSample < span.end) {
      offset = -(n * w) + static_cast<int32_t>(std::lround(double(span.start - content.siv_StartSample) * w /
                                                             double(span.end - span.start)));
      found = true;
    } else if (span.start > content.siv_StartSample) {
      offset = -(n * w);
      found = true;
    }
    return !found;
  });
  return offset;
}

double SamplesPerPixelBeyond(const ProjektInfo* projekt) {
  return (projekt && projekt->pi_Periods > 0 ? projekt->pi_Periods : 44100) / 100.0;
}

}  // namespace

void SetStoryboardLayout(const StoryboardLayout& layout) {
  std::lock_guard<std::mutex> lock(g_LayoutMutex);
  g_Layout = layout;
}

StoryboardLayout GetStoryboardLayout() {
  std::lock_guard<std::mutex> lock(g_LayoutMutex);
  return g_Layout;
}

int32_t StoryboardCellWidth(bool withGap) {
  const StoryboardLayout layout = GetStoryboardLayout();
  return layout.sl_CellWidth + (withGap ? layout.sl_Gap : 0);
}

bool IsStoryboardDrawMode(int32_t displayIndex, const ProjektInfo* projekt) {
  if (!projekt) return false;
  const int32_t mode = projekt->pi_DrawMode;
  return displayIndex == 0 && mode >= 0 && mode < 4 && (ProgramSettings.DrawModes[mode].flags & kDrawModeStoryboard);
}

bool IsTrackDrawnAsStoryboard(const SampleInfo* track, const ProjektInfo* projekt) {
  return track && IsStoryboardDrawMode(track->si_TrackIndex, projekt);
}

int32_t GetObjectIndexInTrack(const PlayListEntry* object, SampleInfo* track) {
  if (!object) return -1;
  if (!track) track = GetTrackOfObjectAnyProjekt(object);
  if (!track) return -1;
  int32_t index = 0;
  for (PlayListEntry* each : ObjectsOf(track)) {
    if (each == object) return index;
    ++index;
  }
  return -1;
}

int32_t StoryboardSampleToX(int32_t position, const SampleInfoView* record, ProjektInfo* projekt) {
  if (!record) return 0;
  const SampleInfoView content = ContentRecord(record);
  SampleInfo* track = TrackOfRecord(projekt, record);
  const int32_t w = StoryboardCellWidth(true);
  if (!track || !FirstObject(track) || w <= 0) return content.siv_Left;
  const int32_t offset = ScrollOffset(track, content, w);
  int32_t x = content.siv_Left;
  bool placed = false;
  int32_t lastNumber = -1;
  int64_t lastEnd = 0;
  ForShownSpans(track, INT32_MAX, [&](int32_t n, const Span& span) {
    const int32_t cellLeft = content.siv_Left + offset + n * w;
    if (position < span.start) {
      x = cellLeft;  // before the first span, or in a gap: the next span's start
      placed = true;
    } else if (position < span.end) {
      x = cellLeft + static_cast<int32_t>(double(position - span.start) * w / double(span.end - span.start));
      placed = true;
    }
    lastNumber = n;
    lastEnd = span.end;
    return !placed;
  });
  if (!placed && lastNumber >= 0)
    x = content.siv_Left + offset + (lastNumber + 1) * w +
        static_cast<int32_t>((position - lastEnd) / SamplesPerPixelBeyond(projekt));
  return x;
}

int32_t StoryboardXToSample(int32_t x, const SampleInfoView* record, ProjektInfo* projekt) {
  if (!record) return 0;
  const SampleInfoView content = ContentRecord(record);
  SampleInfo* track = TrackOfRecord(projekt, record);
  const int32_t w = StoryboardCellWidth(true);
  if (!track || !FirstObject(track) || w <= 0) return content.siv_StartSample;
  const int32_t offset = ScrollOffset(track, content, w);
  const int32_t cell = std::max(0, (x - content.siv_Left - offset) / w);
  int64_t result = 0;
  bool found = false;
  int32_t lastNumber = -1;
  int64_t lastEnd = 0;
  ForShownSpans(track, INT32_MAX, [&](int32_t n, const Span& span) {
    if (n == cell) {
      const int32_t cellLeft = content.siv_Left + offset + n * w;
      const double share = std::clamp(double(x - cellLeft) / w, 0.0, 1.0);
      result = span.start + std::llround(share * double(span.end - span.start));
      found = true;
    }
    lastNumber = n;
    lastEnd = span.end;
    return !found;
  });
  if (!found && lastNumber >= 0) {
    const int32_t lastRight = content.siv_Left + offset + (lastNumber + 1) * w;
    result = lastEnd + std::llround(std::max(0, x - lastRight) * SamplesPerPixelBeyond(projekt));
  }
  return static_cast<int32_t>(std::clamp<int64_t>(result, 0, INT32_MAX));
}

int32_t SampleToViewX(int32_t position, const SampleInfoView* record, ProjektInfo* projekt) {
  if (!record) return 0;
  SampleInfo* track = TrackOfRecord(projekt, record);
  if (IsTrackDrawnAsStoryboard(track, projekt)) return StoryboardSampleToX(position, record, projekt);
  const SampleInfoView content = ContentRecord(record);
  if (content.siv_Width <= 0) {
    SampleInfoView wide = content;
    wide.siv_Width = 600;
    return ViewSampleToX(&wide, position);
  }
  return ViewSampleToX(&content, position);
}

int32_t ViewXToSampleAnyMode(int32_t x, const SampleInfoView* record, ProjektInfo* projekt) {
  if (!record) return 0;
  SampleInfo* track = TrackOfRecord(projekt, record);
  if (IsTrackDrawnAsStoryboard(track, projekt)) return StoryboardXToSample(x, record, projekt);
  SampleInfoView content = ContentRecord(record);
  if (content.siv_Width <= 0) content.siv_Width = 600;
  return ViewXToSample(&content, x);
}

int32_t StoryboardHotSpotAtPoint(const RECT hotSpots[5], int32_t x, int32_t y) {
  if (!hotSpots) return 0;
  for (int32_t i = 0; i < 5; ++i) {
    const RECT& r = hotSpots[i];
    if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) return i + 1;
  }
  return 0;
}

const RECT* GetSBRectFromMouseOver(int32_t number, const StoryboardLayout* layout) {
  static StoryboardLayout shared;
  if (number == 0) return nullptr;
  if (number < 1 || number > 5) {
    TraceLog("%s(%ld) GetSBRectFromMouseOver: mouse over not recognised\n", "Draw", static_cast<long>(__LINE__));
    return nullptr;
  }
  if (!layout) {
    shared = GetStoryboardLayout();
    layout = &shared;
  }
  return &layout->sl_HotSpots[number - 1];
}
