/*
 * Converts between sample positions and pixels on a track drawn as a row of equal-width cells, and
 * draws those cells and the hot spot under the pointer. Both directions of the conversion take the
 * same path: the record is reduced to its content part, its track is found, the scroll offset of
 * the row is worked out, and the shown spans are walked until one takes the position. Inside a
 * cell the scale is linear over that object's own span, so a pixel is worth a different number of
 * samples from cell to cell. The layout is shared behind a mutex and handed out as a copy, while
 * the lit hot spot sits in two globals without a lock. The view functions pick this mapping or the
 * linear one by the track's draw mode.
 */
#include "arranger/draw/StoryboardCells.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <vector>

#include "arranger/draw/ArrangerColours.h"
#include "arranger/draw/ArrangerSkin.h"
#include "arranger/draw/DrawSurfaces.h"
#include "arranger/draw/ObjectDrawing.h"
#include "arranger/geometry/Snapping.h"
#include "arranger/geometry/ViewGeometry.h"
#include "core/log/Logger.h"
#include "core/settings/ProgramSettings.h"
#include "core/text/TimeFormat.h"
#include "gui/legacy/SkinTables.h"
#include "platform/mfc/Dc.h"
#include "video/bitmaps/dib/CDIB.h"
#include "model/records/Lookups.h"
#include "model/records/ProjektFunctions.h"
#include "records/PlayListEntry.h"
#include "records/Projekt.h"
#include "records/Ranges.h"
#include "records/Sample.h"

namespace {

// Guards g_Layout alone. The hover globals further down are not covered by it.
std::mutex g_LayoutMutex;
StoryboardLayout g_Layout;

// Half-open range of samples, 64 bits wide so that pushing an end one past an int32_t position
// cannot overflow.
struct Span {
  int64_t start, end;
};

// The spans of the shown objects of a storyboard track, in list order: every
// object gets its own cell, also when objects coincide.
template <typename Visit>
void ForShownSpans(SampleInfo* track, int32_t displayedEnd, Visit visit) {
  // previousStart keeps the object's own start, not the shifted one, so a third object at the same
  // place is still recognised. Three objects at 0..1000 give the spans 0..1000, 1000..1001 and
  // 1001..1002.
  int64_t previousStart = -1, previousEnd = 0;
  int32_t number = 0;
  for (PlayListEntry* object : ObjectsOf(track)) {
    // Skipped objects take no number, so the numbers passed to visit run without holes and serve
    // directly as cell numbers.
    if (object->ple_StartZeit >= displayedEnd || !object->ple_SourceSample) continue;
    Span span{object->ple_StartZeit, object->ple_TempEndZeit};
    if (span.start == previousStart) span.start = previousEnd;
    // A span is at least one sample long. The mappings divide by its length, so an empty span
    // would mean a division by zero.
    if (span.end <= span.start) span.end = span.start + 1;
    previousStart = object->ple_StartZeit;
    previousEnd = span.end;
    // A visitor ends the walk by returning false, which the callers do once they have their cell.
    if (!visit(number++, span)) return;
  }
}

// Finds the track by the address of the record, not by its contents. A copy of a track's record,
// or one built on the stack, matches nothing and gets the project's first track; the AtOrigin
// functions depend on that. Pass the track's own record when another track is meant.
SampleInfo* TrackOfRecord(ProjektInfo* projekt, const SampleInfoView* record) {
  if (!projekt) return nullptr;
  for (SampleInfo* track : TracksOf(projekt))
    for (const SampleInfoView& view : track->si_View)
      if (&view == record) return track;
  return FirstTrack(projekt);
}

// A copy of the record without its left margin. With siv_Left 10, siv_Margin 50 and siv_Width 400
// the content starts at 60 and is 350 wide. The margin is zeroed along with the level change, so a
// result passed in again is not reduced twice. The width can come out at zero or below, which the
// linear mappings check for.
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

// The x of cell 0 relative to the content's left, zero or negative. With w = 100, a view starting
// at sample 1500 and cell 1 covering 1000..2000, it is -100 plus round(-500 * 100 / 1000), so
// -150: cell 1 is half scrolled out. The mappings and GetStoryboardCellLeft all add this value,
// which keeps them in step.
int32_t ScrollOffset(SampleInfo* track, const SampleInfoView& content, int32_t w) {
  int32_t offset = 0;
  bool found = false;
  ForShownSpans(track, INT32_MAX, [&](int32_t n, const Span& span) {
    if (span.start <= content.siv_StartSample && content.siv_StartSample < span.end) {
      offset = -(n * w) + static_cast<int32_t>(std::lround(double(span.start - content.siv_StartSample) * w /
                                                             double(span.end - span.start)));
      found = true;
    } else if (span.start > content.siv_StartSample) {
      // The view starts before the first span or in a gap between two, so the next cell stands
      // flush with the left edge.
      offset = -(n * w);
      found = true;
    }
    return !found;
  });
  // Still 0 when no span reaches the start of the view.
  return offset;
}

// The scale to the right of the last cell, where no object gives one: a hundred pixels for
// pi_Periods samples, or 441 samples a pixel with the fallback of 44100. Both directions use it,
// so they stay inverse to each other there.
double SamplesPerPixelBeyond(const ProjektInfo* projekt) {
  return (projekt && projekt->pi_Periods > 0 ? projekt->pi_Periods : 44100) / 100.0;
}

}  // namespace

// Copies the struct, but the pictures in it remain borrowed pointers and must outlive their use.
// Setting a layout with zero cell width hands the choice back to the skin.
void SetStoryboardLayout(const StoryboardLayout& layout) {
  std::lock_guard<std::mutex> lock(g_LayoutMutex);
  g_Layout = layout;
}

StoryboardLayout GetStoryboardLayout() {
  {
    // The lock ends with this block, before the skin service is called, so a service that comes
    // back into these functions does not deadlock on the mutex.
    std::lock_guard<std::mutex> lock(g_LayoutMutex);
    if (g_Layout.sl_CellWidth > 0) return g_Layout;
  }
  StoryboardLayout layout;
  auto* call = ArrangerSkinServiceSlot().Get().storyboardLayout;
  // A failed call may have filled part of the struct, so a fresh empty layout goes back instead of
  // that one.
  if (!call || !call(&layout)) return StoryboardLayout{};
  return layout;
}

// Zero means there is no layout to draw with; callers test for that before they divide by the
// width.
int32_t StoryboardCellWidth(bool withGap) {
  const StoryboardLayout layout = GetStoryboardLayout();
  return layout.sl_CellWidth + (withGap ? layout.sl_Gap : 0);
}

bool IsStoryboardDrawMode(int32_t displayIndex, const ProjektInfo* projekt) {
  if (!projekt) return false;
  const int32_t mode = projekt->pi_DrawMode;
  // The range test has to stand before the lookup because pi_DrawMode indexes the four DrawModes
  // entries directly.
  return displayIndex == 0 && mode >= 0 && mode < 4 && (ProgramSettings.DrawModes[mode].flags & kDrawModeStoryboard);
}

bool IsTrackDrawnAsStoryboard(const SampleInfo* track, const ProjektInfo* projekt) {
  return track && IsStoryboardDrawMode(track->si_TrackIndex, projekt);
}

// Counts each object of the list, also those without a source sample. The result is therefore not
// a cell number: with a sampleless object in front, the object in cell 0 has index 1. A null track
// is looked up from the object, and -1 means not found.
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

// Takes 100-pixel cells with the gap, a content left of 0, no scrolling and the spans 0..1000 and
// 1000..5000. Position 3000 lies halfway through cell 1 and maps to 100 + 2000 * 100 / 4000 = 150.
// Past the end, position 9410 is 4410 samples beyond, which at 441 a pixel gives 200 + 10 = 210.
int32_t StoryboardSampleToX(int32_t position, const SampleInfoView* record, ProjektInfo* projekt) {
  if (!record) return 0;
  const SampleInfoView content = ContentRecord(record);
  SampleInfo* track = TrackOfRecord(projekt, record);
  const int32_t w = StoryboardCellWidth(true);
  if (!track || !FirstObject(track) || w <= 0) return content.siv_Left;
  const int32_t offset = ScrollOffset(track, content, w);
  int32_t x = content.siv_Left;
  // Stays false when the position lies at or past the end of the last span, and x is then extended
  // from that span's end.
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

// Like StoryboardSampleToX, but spread over the frame without the gap. With a frame of 90, a gap
// of 10 and a first span of 0..1000, the frame of cell 0 covers columns 5 to 94. Position 1000
// gives 94 with endSide, and 105 without it if a second cell starts there.
int32_t StoryboardSampleToFrameX(int32_t position, const SampleInfoView* record, ProjektInfo* projekt, bool endSide) {
  if (!record) return 0;
  const SampleInfoView content = ContentRecord(record);
  SampleInfo* track = TrackOfRecord(projekt, record);
  const StoryboardLayout layout = GetStoryboardLayout();
  const int32_t w = layout.sl_CellWidth + layout.sl_Gap, frame = layout.sl_CellWidth;
  if (!track || !FirstObject(track) || frame <= 0) return content.siv_Left;
  const int32_t offset = ScrollOffset(track, content, w);
  // The first and the last column of cell n's frame.
  auto first = [&](int32_t n) { return content.siv_Left + offset + n * w + layout.sl_Gap / 2; };
  int32_t x = content.siv_Left;
  bool placed = false;
  int32_t lastNumber = -1;
  int64_t lastEnd = 0;
  ForShownSpans(track, INT32_MAX, [&](int32_t n, const Span& span) {
    // The closed side of the range moves with endSide, so a position shared by two cells belongs
    // to the left one as an end and to the right one as a start. Since the walk goes left to
    // right, the left cell claims an end before the next one is visited.
    const bool inside = endSide ? position > span.start && position <= span.end
                                : position >= span.start && position < span.end;
    if (position <= span.start) {
      x = first(n);  // a cell's start, before the first span, or in a gap: the next cell's start
      placed = true;
    } else if (inside) {
      const double share = double(position - span.start) / double(span.end - span.start);
      // Scaled by frame - 1 so that a share of 1 falls on the frame's last column and not on the
      // first column of the gap.
      x = first(n) + static_cast<int32_t>(std::lround(share * (frame - 1)));
      placed = true;
    }
    lastNumber = n;
    lastEnd = span.end;
    return !placed;
  });
  // An end past the last cell (the music or a photo running on after the
  // scenes) stands on the last cell's right edge: nothing is drawn beyond it.
  if (!placed && lastNumber >= 0)
    x = first(lastNumber) + frame - 1 +
        (endSide ? 0 : static_cast<int32_t>((position - lastEnd) / SamplesPerPixelBeyond(projekt)));
  return x;
}

// The inverse of StoryboardSampleToX. With 100-pixel cells and the spans 0..1000 and 1000..5000, x
// = 150 is cell 1 with a share of 0.5, hence sample 3000. A time gap between two objects has no
// pixels, so positions inside it are not produced.
int32_t StoryboardXToSample(int32_t x, const SampleInfoView* record, ProjektInfo* projekt) {
  if (!record) return 0;
  const SampleInfoView content = ContentRecord(record);
  SampleInfo* track = TrackOfRecord(projekt, record);
  const int32_t w = StoryboardCellWidth(true);
  if (!track || !FirstObject(track) || w <= 0) return content.siv_StartSample;
  const int32_t offset = ScrollOffset(track, content, w);
  // An x left of the row is taken as cell 0, where the clamped share turns it into that span's
  // start.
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
  // The x is right of the last cell. Ten pixels past it at 44100 add 4410 samples to the last end.
  if (!found && lastNumber >= 0) {
    const int32_t lastRight = content.siv_Left + offset + (lastNumber + 1) * w;
    result = lastEnd + std::llround(std::max(0, x - lastRight) * SamplesPerPixelBeyond(projekt));
  }
  // The sum is built in 64 bits and can exceed int32_t far to the right, so it is clamped before
  // the narrowing cast.
  return static_cast<int32_t>(std::clamp<int64_t>(result, 0, INT32_MAX));
}

namespace {
// A record at x 0 and sample 0 with no margin. Its content level keeps ContentRecord from altering
// it, and as no track owns this address, TrackOfRecord falls back to the first track.
SampleInfoView OriginRecord() {
  SampleInfoView origin{};
  origin.siv_Level = SIV_LEVEL_CONTENT;
  origin.siv_Width = 1;
  return origin;
}
}  // namespace

int32_t StoryboardSampleToXAtOrigin(int32_t position, ProjektInfo* projekt) {
  const SampleInfoView origin = OriginRecord();
  return StoryboardSampleToX(position, &origin, projekt);
}

int32_t StoryboardXToSampleAtOrigin(int32_t x, ProjektInfo* projekt) {
  const SampleInfoView origin = OriginRecord();
  return StoryboardXToSample(x, &origin, projekt);
}

int32_t StoryboardItemCount(ProjektInfo* projekt) {
  SampleInfo* track = projekt ? FirstTrack(projekt) : nullptr;
  int32_t count = 0;
  // The visitor's result is true for each span, so the walk runs to the end of the list.
  if (track) ForShownSpans(track, INT32_MAX, [&](int32_t, const Span&) { return ++count > 0; });
  return count;
}

int32_t SampleToViewX(int32_t position, const SampleInfoView* record, ProjektInfo* projekt) {
  if (!record) return 0;
  SampleInfo* track = TrackOfRecord(projekt, record);
  if (IsTrackDrawnAsStoryboard(track, projekt)) return StoryboardSampleToX(position, record, projekt);
  const SampleInfoView content = ContentRecord(record);
  // A record with no width left cannot carry the linear scale, so a width of 600 stands in.
  // ViewXToSampleAnyMode uses the same number; change both together or the two directions no
  // longer agree.
  if (content.siv_Width <= 0) {
    SampleInfoView wide = content;
    wide.siv_Width = 600;
    return ViewSampleToX(&wide, position);
  }
  return ViewSampleToX(&content, position);
}

int32_t SampleToViewFrameX(int32_t position, const SampleInfoView* record, ProjektInfo* projekt, bool endSide) {
  if (!record) return 0;
  if (IsTrackDrawnAsStoryboard(TrackOfRecord(projekt, record), projekt))
    return StoryboardSampleToFrameX(position, record, projekt, endSide);
  // The linear view has no gaps to avoid, so endSide has no effect here.
  return SampleToViewX(position, record, projekt);
}

int32_t ViewXToSampleAnyMode(int32_t x, const SampleInfoView* record, ProjektInfo* projekt) {
  if (!record) return 0;
  SampleInfo* track = TrackOfRecord(projekt, record);
  if (IsTrackDrawnAsStoryboard(track, projekt)) return StoryboardXToSample(x, record, projekt);
  SampleInfoView content = ContentRecord(record);
  if (content.siv_Width <= 0) content.siv_Width = 600;
  return ViewXToSample(&content, x);
}

// Right and bottom edges are exclusive, so an empty rectangle is never hit. Where rectangles
// overlap, the lower number wins.
int32_t StoryboardHotSpotAtPoint(const RECT hotSpots[5], int32_t x, int32_t y) {
  if (!hotSpots) return 0;
  for (int32_t i = 0; i < 5; ++i) {
    const RECT& r = hotSpots[i];
    if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) return i + 1;
  }
  return 0;
}

// Without a layout the result points into a static copy, which the next such call overwrites, so
// read it before calling again. With a layout it points into the caller's struct and lives as long
// as that does. Number 0 means no hot spot and is not logged.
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

// Numbers the objects as ForShownSpans does, passing over those without a source sample. With an
// offset of -150, object number 2 and 100-pixel cells the left is 50 from the content's left. That
// is the start of the full cell; the drawing functions add half the gap themselves. On false, left
// is not written.
bool GetStoryboardCellLeft(SampleInfo* track, PlayListEntry* object, const SampleInfoView* content,
                           ProjektInfo* projekt, int32_t* left) {
  if (!track || !object || !content || !left) return false;
  const int32_t w = StoryboardCellWidth(true);
  if (w <= 0) return false;
  const SampleInfoView c = ContentRecord(content);
  const int32_t offset = ScrollOffset(track, c, w);
  int32_t number = -1;
  int32_t n = 0;
  // The object's number among the shown objects, in list order.
  for (PlayListEntry* each : ObjectsOf(track)) {
    if (!each->ple_SourceSample) continue;
    if (each == object) {
      number = n;
      break;
    }
    ++n;
  }
  (void)projekt;
  if (number < 0) return false;
  *left = c.siv_Left + offset + number * w;
  return true;
}

namespace {

// The one lit hot spot (the user-interface thread's).
PlayListEntry* g_HoverObject = nullptr;
// 0 while nothing is lit, and g_HoverObject is then null. The value 5 can be remembered too,
// though ShowHotSpot draws nothing for it.
int32_t g_HoverNumber = 0;

// Picks a picture by falling back step by step. A selected still under the mouse tries entry 7,
// then 3 for media in the same state, then 5 for the selected still without the hover, and finally
// the normal media cell. The result may still be null, so callers test it.
CDIB* CellPicture(const StoryboardLayout& layout, const PlayListEntry* object, bool hover) {
  const bool still = object->ple_SourceSample && (object->ple_SourceSample->si_Kind & SF_PICTURE);
  const bool selected = (object->ple_Flags & PLE_SELECTED) != 0;
  const int32_t base = still ? SB_CELL_STILL : 0;
  const int32_t kind = hover ? (selected ? SB_CELL_HOVER_SELECTED : SB_CELL_HOVER) : (selected ? SB_CELL_SELECTED : SB_CELL_NORMAL);
  CDIB* picture = layout.sl_Cells[base + kind];
  // A still without pictures of its own, or a state without one, takes the media cell's.
  if (!picture) picture = layout.sl_Cells[kind];
  if (!picture && kind == SB_CELL_HOVER_SELECTED) picture = layout.sl_Cells[base + SB_CELL_SELECTED];
  // Drops the hover but keeps the selection, which matters more to the user than the highlight.
  if (!picture) picture = layout.sl_Cells[base + (selected ? SB_CELL_SELECTED : SB_CELL_NORMAL)];
  return picture ? picture : layout.sl_Cells[SB_CELL_NORMAL];
}

RECT Moved(const RECT& r, int32_t dx, int32_t dy) { return RECT{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy}; }

void CentredText(HDC dc, const RECT& rect, const char* text, COLORREF colour) {
  if (!text || !*text || rect.right <= rect.left) return;
  LOGFONT* logical = GetSkinFont(4);
  // A font made here belongs to this function, while the one from GetArrangerFont is used as a
  // fallback and not deleted.
  HFONT font = logical ? ::CreateFontIndirect(logical) : nullptr;
  HGDIOBJ old = ::SelectObject(dc, font ? static_cast<HGDIOBJ>(font) : static_cast<HGDIOBJ>(GetArrangerFont(10)));
  const int oldMode = ::SetBkMode(dc, TRANSPARENT);
  const COLORREF oldColour = ::SetTextColor(dc, colour);
  RECT r = rect;
  ::DrawText(dc, text, -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX);
  ::SetTextColor(dc, oldColour);
  ::SetBkMode(dc, oldMode);
  ::SelectObject(dc, old);
  // Comes after the old font is selected back, because a GDI font must not be deleted while a DC
  // still holds it.
  if (font) ::DeleteObject(font);
}

}  // namespace

void DrawStoryboardDurationLabel(HDC dc, const RECT* cell, PlayListEntry* object, ProjektInfo* projekt) {
  if (!dc || !cell || !object || !projekt) return;
  const StoryboardLayout layout = GetStoryboardLayout();
  char text[64] = {};
  const ProjectTimeInfo info = GetProjektTimeInfo(projekt);
  // The length comes from ple_EndZeit, whereas the cell spans are built from ple_TempEndZeit, so
  // the two can differ.
  FormatPositionByTimeFormat(&info, object->ple_EndZeit - object->ple_StartZeit, text, 0, false);
  CentredText(dc, Moved(layout.sl_Duration, cell->left + layout.sl_Gap / 2, cell->top), text, RGB(0x3F, 0x3F, 0x3F));
}

void DrawStoryboardCell(HDC dc, const RECT* cell, PlayListEntry* object, ProjektInfo* projekt, SampleInfo* track) {
  if (!dc || !cell || !object || !projekt) return;
  const StoryboardLayout layout = GetStoryboardLayout();
  if (layout.sl_CellWidth <= 0) return;
  const int32_t x = cell->left + layout.sl_Gap / 2, y = cell->top;
  if (CDIB* picture = CellPicture(layout, object, false)) {
    // Around the picture rectangle only: the object's picture stays in sight
    // whether or not the cell picture keys it out.
    const int32_t w = picture->GetWidth(), h = std::abs(picture->GetHeight());
    const RECT p = layout.sl_Picture;
    // Four strips around the hole: above, below, left and right. For a 100 by 80 picture with the
    // hole at 10,10 to 90,60 they are rows 0..10 and 60..80 at full width, then columns 0..10 and
    // 90..100 between rows 10 and 60. They do not overlap.
    const RECT parts[4] = {{0, 0, w, p.top}, {0, p.bottom, w, h}, {0, p.top, p.left, p.bottom}, {p.right, p.top, w, p.bottom}};
    CDC* cdc = CDC::FromHandle(dc);
    for (const RECT& part : parts) {
      // The hole comes from the layout and may reach past the bitmap, so the strips are cut to the
      // bitmap and empty ones skipped.
      const RECT clipped{std::max<LONG>(0, part.left), std::max<LONG>(0, part.top), std::min<LONG>(w, part.right),
                         std::min<LONG>(h, part.bottom)};
      if (clipped.right <= clipped.left || clipped.bottom <= clipped.top) continue;
      // The picture's rows are counted as stored: from the bottom when it is bottom-up.
      const int32_t sourceY = picture->GetHeight() > 0 ? h - clipped.bottom : clipped.top;
      picture->DrawTransparent(cdc, x + clipped.left, y + clipped.top, clipped.left, sourceY,
                               clipped.right - clipped.left, clipped.bottom - clipped.top, RGB(0xFF, 0x00, 0xFF));
    }
  }
  const bool selected = (object->ple_Flags & PLE_SELECTED) != 0;
  // Texts go on after the cell picture, which would otherwise cover them.
  CentredText(dc, Moved(layout.sl_Label, x, y), object->ple_Name,
              ArrangerColour(selected ? AC_SB_TEXT_SELECTED : AC_SB_TEXT));
  // The first track names the object of the next track that belongs to it.
  if (track && track->si_TrackIndex == 0) {
    PlayListEntry* partner = FindPartnerObjectOnNextTrack(object, track, 0, object->ple_StartZeit);
    if (partner && partner->ple_Name[0])
      CentredText(dc, Moved(layout.sl_PartnerLabel, cell->left, y), partner->ple_Name, RGB(0x00, 0x0D, 0x46));
  }
  DrawStoryboardDurationLabel(dc, cell, object, projekt);
}

// Redraws one rectangle of the cell picture at its usual place, so lighting a spot and putting it
// out differ just in the picture chosen by hover. The numbers stop at 4 although the layout holds
// five rectangles.
void DrawStoryboardHotSpot(HDC dc, PlayListEntry* object, const RECT* cell, int32_t number, bool hover) {
  if (!dc || !object || !cell || number < 1 || number > 4) return;
  const StoryboardLayout layout = GetStoryboardLayout();
  CDIB* picture = CellPicture(layout, object, hover);
  const RECT& spot = layout.sl_HotSpots[number - 1];
  if (!picture || spot.right <= spot.left) return;
  const int32_t h = std::abs(picture->GetHeight());
  const RECT part{std::max<LONG>(0, spot.left), std::max<LONG>(0, spot.top), std::min<LONG>(picture->GetWidth(), spot.right),
                  std::min<LONG>(h, spot.bottom)};
  if (part.right <= part.left || part.bottom <= part.top) return;
  // In a bottom-up picture of height 80, a part covering rows 10..30 from the top starts at stored
  // row 80 - 30 = 50.
  const int32_t sourceY = picture->GetHeight() > 0 ? h - part.bottom : part.top;
  picture->DrawTransparent(CDC::FromHandle(dc), cell->left + layout.sl_Gap / 2 + part.left, cell->top + part.top,
                           part.left, sourceY, part.right - part.left, part.bottom - part.top, RGB(0xFF, 0x00, 0xFF));
}

namespace {

// The hot spot drawn straight into the view over the track's picture.
void ShowHotSpot(ProjektInfo* projekt, SampleInfo* track, PlayListEntry* object, int32_t number, bool hover) {
  if (number < 1 || number > 4) return;
  // The active view indexes si_View, so it is clamped before use.
  const int32_t view = std::clamp(projekt->pi_ActiveView, 0, 2);
  SampleInfoView cell{};
  if (!GetViewAtLevel(&cell, &track->si_View[view], object, track, projekt, SIV_LEVEL_OBJECT, 0, 0)) return;
  HDC dc = GetViewDC(projekt, view);
  if (!dc) return;
  const RECT rect = ViewRect(&cell);
  DrawStoryboardHotSpot(dc, object, &rect, number, hover);
  // Pairs with GetViewDC; the earlier returns happen before a DC is held.
  ReleaseViewDC(projekt, dc);
}

}  // namespace

// Finds the cell and hot spot under the pointer, compares them with the remembered pair, and draws
// solely on a change. The return value concerns the spot under the pointer, not whether something
// was redrawn.
bool UpdateStoryboardHover(ProjektInfo* projekt, int32_t x, int32_t y) {
  if (!projekt || projekt->pi_Type != PROJEKT_MOVIE || !IsStoryboardDrawMode(0, projekt)) return false;
  SampleInfo* first = FirstTrack(projekt);
  if (!first || GetStoryboardLayout().sl_CellWidth <= 0) return false;
  SampleInfo* under = nullptr;
  FindViewAtPoint(projekt, x, y, &under);
  const int32_t view = std::clamp(projekt->pi_ActiveView, 0, 2);
  PlayListEntry* hit = nullptr;
  int32_t number = 0;
  if (under == first) {
    for (PlayListEntry* object : ObjectsOf(first)) {
      SampleInfoView cell{};
      if (!GetViewAtLevel(&cell, &first->si_View[view], object, first, projekt, SIV_LEVEL_OBJECT, 0, 0)) continue;
      const RECT rect = ViewRect(&cell);
      if (x < rect.left || x >= rect.right || y < rect.top || y >= rect.bottom) continue;
      ObjectHandleLayout layout;
      GetObjectHandleLayout(&layout, object, &first->si_View[view], &cell, first, projekt);
      hit = object;
      number = StoryboardHotSpotAtPoint(layout.storyboardHotSpots, x, y);
      // One cell at most holds the pointer, so the search ends here even when no hot spot was hit
      // and number is 0.
      break;
    }
  }
  // Mouse moves within one hot spot end here without drawing. Over a cell but off its spots, hit
  // is set while the remembered object is null; the code then runs on but has nothing to light.
  if (hit == g_HoverObject && number == g_HoverNumber) return number > 0;
  // The object of the last hot spot may be gone: it is only compared with
  // the objects of the track.
  bool known = false;
  for (PlayListEntry* object : ObjectsOf(first)) known = known || object == g_HoverObject;
  // The old spot is put out while the globals still name it, and the new one is lit last, so its
  // picture ends up on top.
  if (known && g_HoverNumber > 0) ShowHotSpot(projekt, first, g_HoverObject, g_HoverNumber, false);
  g_HoverObject = number > 0 ? hit : nullptr;
  g_HoverNumber = number;
  if (number > 0) ShowHotSpot(projekt, first, hit, number, true);
  return number > 0;
}

int32_t GetStoryboardHover(PlayListEntry** object) {
  if (object) *object = g_HoverObject;
  return g_HoverNumber;
}
