/*
 * Turns one arranger object into pixels: its place in the view, its content, its frame, handles
 * and label, and the transition icons beside it. GetViewAtLevel is the base of the rest; it
 * narrows a track's record to the content area, the object and the object's inner box, and the
 * drawing functions take position, source range and value range from the result. DrawObject paints
 * background, then content, then lines and chrome, so later steps cover earlier ones. Transition
 * icons go onto the track's DC in calls of their own. The display options are shared by all
 * threads, while the brush cache belongs to one thread and holds brushes only inside a
 * SharedBrushScope.
 */
#include "arranger/draw/ObjectDrawing.h"

#include "arranger/draw/ArrangerSkin.h"
#include "arranger/draw/StoryboardCells.h"
#include "audio/midi/MidiDrawing.h"
#include "video/bitmaps/dib/CDIB.h"
#include "platform/mfc/Dc.h"
#include "platform/win/StringTable.h"
#include "video/engine/EngineServices.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "arranger/draw/ArrangerColours.h"
#include "arranger/draw/DrawSurfaces.h"
#include "arranger/draw/Ruler.h"
#include "arranger/geometry/Snapping.h"
#include "arranger/geometry/ViewGeometry.h"
#include "arranger/view/DrawModeTable.h"
#include "core/log/Logger.h"
#include "core/samples/SamplePages.h"
#include "core/settings/ProgramSettings.h"
#include "model/edit/TempoVolume.h"
#include "model/objects/ArrangementServices.h"
#include "model/records/Lookups.h"
#include "model/records/Objects.h"
#include "model/services/ProjektSizeTempo.h"
#include "records/PlayListEntry.h"
#include "records/Projekt.h"
#include "records/Ranges.h"
#include "records/Sample.h"
#include "video/paint/ObjectFramePaint.h"
#include "video/pictures/PictureProjects.h"

namespace {

// Bits tested here: 0x2 hides waveforms, 0x8 shows transition icons on unselected objects too,
// 0x200000 turns on the volume line and the decibel scale, and 0x1000000 suppresses the volume
// line again.
std::atomic<uint32_t> g_DisplayOptions{0};

// Marks a rectangle of a handle layout as not there. All four sides must be -1, so a real
// rectangle that merely starts at -1 still counts as present.
constexpr RECT kAbsent{-1, -1, -1, -1};
constexpr uint32_t kVisualKinds = SF_VIDEO | SF_PICTURE | SF_VFX;
constexpr uint32_t kPictureLikeKinds = SF_PICTURE | SF_VFX | SF_TITLE;  // 0x16000: no time of their own

// The flag word of the project's draw mode. A null project or a mode outside 0 to 3 gives 0, which
// switches off visual content, names and the background fill instead of reading past the table.
uint32_t DrawModeFlags(const ProjektInfo* projekt) {
  const int32_t mode = projekt ? projekt->pi_DrawMode : -1;
  return mode >= 0 && mode < 4 ? ProgramSettings.DrawModes[mode].flags : 0;
}

// An object without a source gives 0, so every test for a kind fails on it and callers need no
// null check of their own.
uint32_t SourceKind(const PlayListEntry* object) {
  return object && object->ple_SourceSample ? object->ple_SourceSample->si_Kind : 0;
}

bool HasVolumeDisplay(const SampleInfo* track) { return track && (track->si_TrackFlags & TRACK_VOLUME_DISPLAY); }

// May return kNoArrangerColour when the skin sets none; ColoursOf tests each result for that
// before it is used to paint.
COLORREF Pick(ArrangerColourId normal, ArrangerColourId selected, bool isSelected) {
  return SkinArrangerColour(isSelected ? selected : normal);
}

// The colours of one object, with the fallbacks of the drawing.
struct ObjectColours {
  COLORREF content, background, titleBg, titleText, frame, volumeLine, volumeHandles, startEndHandles;
};

// The ink of a name on a band of `ground`: white on dark bands, dark grey on
// light ones. The small name font needs a strong contrast (7 : 1), so a band
// of middle grey, as a black object's blend gives, takes black instead.
COLORREF Contrast(COLORREF ground) {
  // For a grey the weights add up to its own value: grey 140 takes white, 141 goes on to the
  // contrast test below.
  const int luminance = (GetRValue(ground) * 30 + GetGValue(ground) * 59 + GetBValue(ground) * 11) / 100;
  if (luminance <= 140) return RGB(0xFF, 0xFF, 0xFF);
  // Turns an 8-bit sRGB channel into linear light, which the contrast ratio is defined on; the
  // integer luminance above is too coarse for that.
  const auto linear = [](int v) {
    const double s = v / 255.0;
    return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
  };
  const double band =
      0.2126 * linear(GetRValue(ground)) + 0.7152 * linear(GetGValue(ground)) + 0.0722 * linear(GetBValue(ground));
  // The 0.05 added to both sides belongs to the contrast formula. Worked through, dark grey comes
  // to about 0.0144, so the band must reach about 0.401: grey 170 gives 7.01 and takes dark grey,
  // grey 169 stays below 7 and takes black.
  const double dark = linear(0x20);
  return (band + 0.05) / (dark + 0.05) >= 7.0 ? RGB(0x20, 0x20, 0x20) : RGB(0, 0, 0);
}

// The order of the steps matters, as later fallbacks use earlier results: title text needs the
// final title background, the volume line needs the frame colour, and both kinds of handle need
// the title text. The object must not be null.
ObjectColours ColoursOf(const PlayListEntry* object) {
  const bool selected = IsObjectDrawnSelected(object);
  ObjectColours c;
  c.content = Pick(AC_SEL_FG, AC_SEL_FG, selected);
  if (!selected) c.content = kNoArrangerColour;
  // Comes after the selection colour and so overrides it: a muted object looks muted whether
  // selected or not. If the skin has no such colour, the object's own ple_FrameColor is taken
  // below.
  if (IsObjectMuted(object)) c.content = SkinArrangerColour(AC_SEL_TITLE_FG);
  if (c.content == kNoArrangerColour) c.content = object->ple_FrameColor;
  c.background = selected ? SkinArrangerColour(AC_SEL_BKG) : kNoArrangerColour;
  if (c.background == kNoArrangerColour) c.background = object->ple_Color;
  const COLORREF blended = BlendColors(c.background, RGB(255, 255, 255), 40);
  c.titleBg = Pick(AC_TITLE_BG, AC_SEL_TITLE_BG, selected);
  if (c.titleBg == kNoArrangerColour) c.titleBg = blended;
  // Without a skin text colour the text would take the band's own colour;
  // it takes the contrast of the band instead, so that it stays legible.
  c.titleText = Pick(AC_TITLE_FG, AC_SEL_TITLE_FG, selected);
  if (c.titleText == kNoArrangerColour) c.titleText = Contrast(c.titleBg);
  c.frame = Pick(AC_BORDER, AC_SEL_BORDER, selected);
  // The frame's fallback is the general border colour, not a colour of the object, and the volume
  // line inherits it two lines on.
  if (c.frame == kNoArrangerColour) c.frame = ArrangerColour(AC_BORDER);
  c.volumeLine = Pick(AC_VOLUME_LINE, AC_SEL_VOLUME_LINE, selected);
  if (c.volumeLine == kNoArrangerColour) c.volumeLine = c.frame;
  c.volumeHandles = Pick(AC_VOL_HANDLES, AC_SEL_VOL_HANDLES, selected);
  if (c.volumeHandles == kNoArrangerColour) c.volumeHandles = c.titleText;
  c.startEndHandles = Pick(AC_START_END_HANDLES, AC_SEL_START_END_HANDLES, selected);
  if (c.startEndHandles == kNoArrangerColour) c.startEndHandles = c.titleText;
  return c;
}

// The placeholder's hint (two lines: how to change it, how to accept or
// delete it).
std::string PlaceholderHint() {
  char text[256] = {};
  // A string that can't be loaded, or is empty, falls back to the English text. Either is split at
  // its line break by PlaceholderHintLines.
  if (LoadString(nullptr, 2546, text, sizeof text) > 0) return text;
  return "Select a new file to change;\nReturn to accept; Backspace to delete;";
}

// The hint's lines as they are drawn `width` pixels wide in the display
// font. With a `height` (a storyboard cell's picture) each line is broken at
// its spaces to fit the width, a word wider than the width is cut and ends in
// "...", and only the rows that fit the height are given, the last of them
// ending in "..." when text is left over. Without one: the lines as they are.
std::vector<std::string> PlaceholderHintLines(HDC dc, int32_t width, int32_t height) {
  std::vector<std::string> given;
  const std::string hint = PlaceholderHint();
  // Splits at each line break. The rest after the last break is pushed even when empty, so the
  // list holds at least one line.
  for (size_t from = 0;;) {
    const size_t end = hint.find('\n', from);
    given.push_back(hint.substr(from, end == std::string::npos ? std::string::npos : end - from));
    if (end == std::string::npos) break;
    from = end + 1;
  }
  // Left before any font is selected, so this path has nothing to restore.
  if (height <= 0 || width <= 0) return given;
  // Widths are measured with the font selected in the DC, so it has to be the one the wrapping is
  // meant for; it is put back once the line height is known.
  HGDIOBJ oldFont = ::SelectObject(dc, GetArrangerFont(11));
  auto wide = [dc](const std::string& text) {
    SIZE size{0, 0};
    ::GetTextExtentPoint32(dc, text.c_str(), static_cast<int>(text.size()), &size);
    return size;
  };
  // As the text is drawn: a line shows whole while it is narrower than the width.
  auto fits = [&](const std::string& text) { return wide(text).cx < width; };
  // Shortens from the end until the text and its dots fit, dropping spaces before the dots too.
  // When nothing fits, the text shrinks to empty and only the dots are left, so the loop always
  // ends.
  auto ended = [&](std::string text) {
    while (!text.empty() && (text.back() == ' ' || !fits(text + "..."))) text.pop_back();
    return text + "...";
  };
  std::vector<std::string> rows;
  // Greedy wrapping: a word joins the current row while the row stays narrower than the width,
  // else the row is closed and the word opens the next. Rows never join across the hint's own line
  // breaks.
  for (const std::string& line : given) {
    std::string row;
    for (size_t from = 0; from < line.size();) {
      const size_t space = line.find(' ', from);
      const std::string word = line.substr(from, space == std::string::npos ? std::string::npos : space - from);
      from = space == std::string::npos ? line.size() : space + 1;
      // Two spaces in a row give an empty word; skipping it folds them into one.
      if (word.empty()) continue;
      if (!row.empty() && fits(row + " " + word)) {
        row += " " + word;
        continue;
      }
      if (!row.empty()) rows.push_back(row);
      row = fits(word) ? word : ended(word);
    }
    // Closes the last row of the line. An empty line of the hint pushes an empty row here and so
    // keeps its place.
    rows.push_back(row);
  }
  const int32_t lineHeight = std::max<int32_t>(1, wide("X").cy);
  ::SelectObject(dc, oldFont);
  // Rows stand one text height less one apart, as they are drawn.
  const int32_t step = std::max(1, lineHeight - 1);
  // The first row needs its full height, each further one a step. With a line height of 13 and a
  // height of 40 the step is 12 and (40 - 13) / 12 + 1 gives 3 rows, at 0, 12 and 24, the last
  // ending at 37.
  const size_t room = height < lineHeight ? 0 : static_cast<size_t>((height - lineHeight) / step + 1);
  if (rows.size() > room) {
    rows.resize(room);
    if (!rows.empty()) {
      // The shortening measures text again, so the font that was put back above has to be selected
      // once more.
      HGDIOBJ again = ::SelectObject(dc, GetArrangerFont(11));
      rows.back() = ended(rows.back());
      ::SelectObject(dc, again);
    }
  }
  return rows;
}

// Colours and brushes are parallel arrays of which the first count entries are valid; depth counts
// the open scopes. The cache owns the brushes, so users must not delete them.
struct BrushCache {
  static constexpr int kSize = 16;
  COLORREF colour[kSize];
  HBRUSH brush[kSize];
  int count = 0, depth = 0;
};
// One cache for each thread, so lookups need no lock and a scope on one thread doesn't affect
// drawing on another.
thread_local BrushCache t_Brushes;

// The shared brush of a colour; null outside a scope or when the cache is full.
HBRUSH SharedBrush(COLORREF colour) {
  BrushCache& c = t_Brushes;
  // Without an open scope nobody would delete a cached brush, so none is handed out and the caller
  // makes its own.
  if (c.depth == 0) return nullptr;
  for (int i = 0; i < c.count; ++i)
    if (c.colour[i] == colour) return c.brush[i];
  if (c.count == BrushCache::kSize) return nullptr;
  HBRUSH brush = ::CreateSolidBrush(colour);
  // A brush that couldn't be created is not stored, so the next request for that colour tries
  // again.
  if (brush) {
    c.colour[c.count] = colour;
    c.brush[c.count++] = brush;
  }
  return brush;
}

// Calls paint with a brush of the colour and settles who deletes it: a cached brush stays for the
// scope's end, one made here is deleted right after the call. So paint must not keep the brush or
// leave it selected in a DC.
template <typename Paint>
void WithSolidBrush(COLORREF colour, Paint paint) {
  if (HBRUSH shared = SharedBrush(colour)) return paint(shared);
  HBRUSH brush = ::CreateSolidBrush(colour);
  paint(brush);
  ::DeleteObject(brush);
}

// FillRect leaves out the right and bottom edges, so neighbouring rectangles that share an edge
// meet without overlapping.
void FillSolid(HDC dc, const RECT& rect, COLORREF colour) {
  WithSolidBrush(colour, [&](HBRUSH brush) { ::FillRect(dc, &rect, brush); });
}

void FrameSolid(HDC dc, const RECT& rect, COLORREF colour) {
  WithSolidBrush(colour, [&](HBRUSH brush) { ::FrameRect(dc, &rect, brush); });
}

// Uses the pen selected in the DC. LineTo doesn't set the end point, so callers pass an end one
// pixel beyond the last one they want.
void Line(HDC dc, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  ::MoveToEx(dc, x1, y1, nullptr);
  ::LineTo(dc, x2, y2);
}

// The waveform value of every stride-th frame from `from` to `stop` of the
// elements at `data` (frame `from` first): the channel shown, or of two the
// one further from zero, as the element reads give it.
template <typename T, typename See>
void ForSampledFrames(const T* data, int64_t from, int64_t stop, int64_t stride, int32_t channels, bool rightChannel,
                      double scale, See& see) {
  auto value = [&](const T* at) { return static_cast<float>(*at) * scale; };
  for (int64_t f = from; f < stop; f += stride) {
    // The data begins at frame `from`, not at frame 0, hence the offset from it. Frames are
    // interleaved, so a step of one frame is `channels` elements.
    const T* frame = data + (f - from) * channels;
    if (channels == 1) {
      see(value(frame));
    } else if (rightChannel) {
      see(value(frame + 1));
    } else {
      // The louder channel is kept with its sign, so a column still shows which side of zero it
      // lies on: -900 and 400 give -900. On a tie the left one wins.
      const double l = value(frame), r = value(frame + 1);
      see(std::fabs(l) >= std::fabs(r) ? l : r);
    }
  }
}

// Gives -1 for a track that has no height in this view or isn't in the project. Hidden tracks
// before it still count, so hiding one doesn't swap the stripe colours of those below.
int32_t TrackOrdinal(ProjektInfo* projekt, SampleInfo* track, int32_t view) {
  if (!projekt || !track || view < 0 || view >= kViewsPerProjekt) return -1;
  if (track->si_View[view].siv_Height <= 0) return -1;
  int32_t index = 0;
  for (SampleInfo* each : TracksOf(projekt)) {
    if (each == track) return index;
    ++index;
  }
  return -1;
}

const char* FileNameOf(const char* path) {
  const char* slash = std::strrchr(path, '/');
  // Without a slash the whole path is returned. The result points into the path, so it lives no
  // longer than that does.
  return slash ? slash + 1 : path;
}

}  // namespace

// Relaxed order is enough for a single word that announces no other data. The setter replaces the
// whole word, so to change one bit a caller has to start from the current value.
uint32_t GetArrangerDisplayOptions() { return g_DisplayOptions.load(std::memory_order_relaxed); }
void SetArrangerDisplayOptions(uint32_t options) { g_DisplayOptions.store(options, std::memory_order_relaxed); }

// Scopes may be nested; brushes are kept from the first request inside until the outermost one
// closes.
SharedBrushScope::SharedBrushScope() { ++t_Brushes.depth; }

SharedBrushScope::~SharedBrushScope() {
  BrushCache& c = t_Brushes;
  // An inner scope only lowers the depth. Deleting here would pull brushes from under the outer
  // scope, which goes on using the cache.
  if (--c.depth != 0) return;
  for (int i = 0; i < c.count; ++i) ::DeleteObject(c.brush[i]);
  c.count = 0;
}

void FillSolidRect(HDC dc, const RECT& rect, COLORREF colour) { FillSolid(dc, rect, colour); }

void DrawSolidLine(HDC dc, int32_t x1, int32_t y1, int32_t x2, int32_t y2, COLORREF colour) {
  HPEN pen = ::CreatePen(PS_SOLID, 1, colour);
  // The old pen goes back before the new one is deleted, as GDI doesn't delete a pen that is still
  // selected.
  HGDIOBJ old = ::SelectObject(dc, pen);
  ::MoveToEx(dc, x1, y1, nullptr);
  ::LineTo(dc, x2, y2);
  ::SelectObject(dc, old);
  ::DeleteObject(pen);
}

bool IsRectPresent(const RECT& rect) { return !(rect.left == -1 && rect.top == -1 && rect.right == -1 && rect.bottom == -1); }

bool IsObjectDrawnSelected(const PlayListEntry* object) {
  // Either flag gives an object the selected colours. The effect button and the transition icons
  // look at PLE_SELECTED alone.
  return object && ((object->ple_Flags & PLE_SELECTED) || (object->ple_Flags2 & 0x2));
}

// ---------------------------------------------------------------- records

bool GetView(SampleInfoView* out, const SampleInfoView* content, PlayListEntry* object, SampleInfo* track,
             ProjektInfo* projekt, uint32_t levelFlags) {
  // Places an object in a track's content area: the rectangle and the part of the movie's time it
  // shows. False means there is nothing to draw, and then `out` keeps what it held.
  if (!out || !content || !object) return false;
  int32_t cellLeft = 0;
  if (IsTrackDrawnAsStoryboard(track, projekt) && GetStoryboardCellLeft(track, object, content, projekt, &cellLeft)) {
    // A cell of the layout's size, centred in the content area's height.
    const StoryboardLayout layout = GetStoryboardLayout();
    // A cell's slot includes the gap, half of it on each side; the picture and hot spot offsets
    // later add that half gap back.
    const int32_t w = layout.sl_CellWidth + layout.sl_Gap;
    if (!(levelFlags & LEVEL_UNCLIPPED) &&
        (cellLeft + w <= content->siv_Left || cellLeft >= content->siv_Left + content->siv_Width))
      return false;
    *out = *content;
    out->siv_Left = cellLeft;
    out->siv_Width = w;
    // With a content height of 150 and a cell height of 90 the cell starts 30 below the content's
    // top. If the content is lower than the cell, it starts at the top and is cut to the content's
    // height.
    out->siv_Top = content->siv_Top + std::max(0, (content->siv_Height - layout.sl_CellHeight) / 2);
    out->siv_Height = std::min(layout.sl_CellHeight, content->siv_Height);
    out->siv_StartSample = object->ple_StartZeit;
    // Keeps at least one sample in the range, so later divisions by the span don't meet zero.
    out->siv_EndSample = std::max(object->ple_TempEndZeit, object->ple_StartZeit + 1);
    out->siv_TopValue = 32767;
    return true;
  }
  int64_t start = object->ple_StartZeit, end = object->ple_TempEndZeit;
  if (!(levelFlags & LEVEL_UNCLIPPED)) {
    // An object ending exactly at the view's start is out. One starting exactly at its end passes
    // here, but both its edges then fall on one x and the width test below refuses it.
    if (end <= content->siv_StartSample || start > content->siv_EndSample) return false;
    start = std::max<int64_t>(start, content->siv_StartSample);
    end = std::min<int64_t>(end, content->siv_EndSample);
  }
  if (end < start) {
    TraceLog("GetView: lStartZeit>lEndZeit\n");
    return false;
  }
  const int32_t left = ViewSampleToX(content, static_cast<int32_t>(start));
  int32_t right = ViewSampleToX(content, static_cast<int32_t>(end));
  // An object wholly in sight keeps its width while the view scrolls (its
  // ends rounded apart would change it by a pixel and redraw its picture).
  if (start == object->ple_StartZeit && end == object->ple_TempEndZeit && start > content->siv_StartSample &&
      end <= content->siv_EndSample)
    right = left + SampleLengthToPixels(content, static_cast<int32_t>(end - start));
  if (right - left < 0) TraceLog("GetView: lPixelDifX<0\n");
  // An object too short to cover a pixel at this scale isn't drawn at all.
  if (right - left <= 0) return false;
  *out = *content;
  out->siv_Left = left;
  out->siv_Width = right - left;
  out->siv_StartSample = static_cast<int32_t>(start);
  out->siv_EndSample = static_cast<int32_t>(end);
  out->siv_TopValue = 32767;
  // On tracks with the volume display a quieter object is drawn lower: its top moves down and its
  // bottom stays where it is.
  if (HasVolumeDisplay(track) && !(levelFlags & LEVEL_NO_VOLUME_OFFSET)) {
    // Maps volume 0 to 65535 onto the value range -32768 to 32767; anything louder stays at the
    // upper end.
    out->siv_TopValue = object->ple_Volume >= 65536 ? 32767 : object->ple_Volume - 32768;
    SampleInfoView area = *content;
    area.siv_TopValue = 32767;
    area.siv_BottomValue = -32768;
    const int32_t y = VolumeToY(object, track, &area, projekt);
    // The distance to the volume's y is weighted by the lost volume, so small reductions move the
    // top only a little. On the linear scale with a height of 100 and a volume of 49151 (about
    // 0.75), y is 25 and the offset 0.25 * 25, cut to 6. From kVolumeUnity up there is no offset.
    const int32_t offset = object->ple_Volume < kVolumeUnity
                               ? static_cast<int32_t>((1.0 - object->ple_Volume / 65535.0) * (y - content->siv_Top))
                               : 0;
    out->siv_Top += std::max(0, offset);
    out->siv_Height -= std::max(0, offset);
  }
  return true;
}

// Narrows a track's record step by step to the wanted level, then moves it to the wanted origin.
// It works on a copy and writes `out` at the very end, so `out` may be the input record itself,
// and on false it is untouched.
bool GetViewAtLevel(SampleInfoView* out, const SampleInfoView* trackView, PlayListEntry* object, SampleInfo* track,
                    ProjektInfo* projekt, int32_t level, uint32_t origin, uint32_t levelFlags) {
  if (!out || !trackView) return false;
  SampleInfoView r = *trackView;
  // The margin comes off just once: a record already at content level skips this, and the margin
  // is set to 0 along with the new level.
  if (level >= SIV_LEVEL_CONTENT && r.siv_Level <= SIV_LEVEL_TRACK) {
    r.siv_Left += r.siv_Margin;
    r.siv_Width -= r.siv_Margin;
    r.siv_Margin = 0;
    r.siv_Level = SIV_LEVEL_CONTENT;
  }
  SampleInfoView objectArea{};
  if (level >= SIV_LEVEL_OBJECT) {
    if (!object || !track) return false;
    if (!GetView(&objectArea, &r, object, track, projekt, levelFlags)) return false;
    r = objectArea;
  }
  if (level >= SIV_LEVEL_OBJECT_INNER) {
    // Off a storyboard the layout stays empty, so its cell width of 0 leads to the timeline branch
    // below.
    const StoryboardLayout layout =
        IsTrackDrawnAsStoryboard(track, projekt) ? GetStoryboardLayout() : StoryboardLayout{};
    if (layout.sl_CellWidth > 0) {
      // The picture rectangle of the cell.
      r.siv_Left = objectArea.siv_Left + layout.sl_Gap / 2 + layout.sl_Picture.left;
      r.siv_Top = objectArea.siv_Top + layout.sl_Picture.top;
      r.siv_Width = layout.sl_Picture.right - layout.sl_Picture.left;
      // The picture's bottom is limited to the cell's height, which may have been cut to a low
      // track; its top is then taken off.
      r.siv_Height = std::min(layout.sl_Picture.bottom, objectArea.siv_Height) - layout.sl_Picture.top;
    } else if (!(levelFlags & LEVEL_KEEP_TITLE_BAND)) {
      // The title band lies at the bottom, so taking it off changes the height and leaves the top
      // alone.
      r.siv_Height -= kTitleBandHeight;
    }
    // Turns the movie range into a source range, the start measured from the object's start and
    // the end from its end. An object from 1000 to 5000 playing 200 to 4200, seen from 2000 to
    // 3000, gives 1200 to 2200. The sums are made in 64 bits, as they could overflow 32.
    int64_t start = int64_t{objectArea.siv_StartSample} - object->ple_StartZeit + object->ple_StartSample;
    int64_t end = int64_t{objectArea.siv_EndSample} - object->ple_EndZeit + object->ple_EndSample;
    // A start before the loop is moved on by one loop length, and the end with it so the length
    // stays. With a loop from 500 to 1500, a start of 300 becomes 1300.
    if ((object->ple_Flags & PLE_LOOPED) && start < object->ple_LoopStart) {
      const int64_t loop = int64_t{object->ple_LoopEnd} - object->ple_LoopStart;
      start += loop;
      end += loop;
    }
    const SampleInfo* source = object->ple_SourceSample;
    if (source && (source->si_Kind & kPictureLikeKinds)) {
      // Pictures, effects and titles count from 0 and keep just the length: 1200 to 2200 becomes 0
      // to 1000. The end must be reduced before the start is cleared.
      end -= start;
      start = 0;
    }
    r.siv_StartSample = static_cast<int32_t>(std::clamp<int64_t>(start, INT32_MIN, INT32_MAX));
    r.siv_EndSample = static_cast<int32_t>(std::clamp<int64_t>(end, INT32_MIN, INT32_MAX));
    // The value range the waveform is scaled to. Draw mode bit 0x20 puts the bottom at 0, so the
    // positive half takes the whole height; without a source the 16-bit range stands in.
    r.siv_TopValue = source ? source->si_MaxValue : 32767;
    r.siv_BottomValue = source ? ((DrawModeFlags(projekt) & 0x20) ? 0 : source->si_MinValue) : -32768;
  }
  // Origin track makes the place relative to the track's corner, for drawing on a track's DC;
  // origin object puts the object's corner at 0, 0, for its own bitmap. Other origins, and origin
  // object at a level above the object, leave the coordinates as they are.
  if (origin == SIV_ORIGIN_TRACK) {
    r.siv_Left -= trackView->siv_Left;
    r.siv_Top -= trackView->siv_Top;
  } else if (origin == SIV_ORIGIN_OBJECT && level >= SIV_LEVEL_OBJECT) {
    r.siv_Left -= objectArea.siv_Left;
    r.siv_Top -= objectArea.siv_Top;
  }
  r.siv_Level = level;
  r.siv_Origin = origin;
  r.siv_LevelFlags = levelFlags;
  *out = r;
  return true;
}

// ---------------------------------------------------------------- background

void FillRectNoBorder(HDC dc, const void* owner, const RECT* rect, COLORREF colour) {
  if (!dc || !owner || !rect) return;
  // Here the right and bottom edges belong to the area, unlike in FillRect: 0 to 9 fills ten
  // pixels each way. The owner is only checked for null.
  const RECT inclusive{rect->left, rect->top, rect->right + 1, rect->bottom + 1};
  FillSolid(dc, inclusive, colour);
}

void DrawTrackBackground(HDC dc, ProjektInfo* projekt, SampleInfo* track, const SampleInfoView* trackView,
                         COLORREF otherColour) {
  if (!dc || !projekt || !track || !trackView) return;
  const int32_t ordinal = TrackOrdinal(projekt, track, std::clamp(trackView->siv_ViewIndex, 0, 2));
  // A track that is hidden in this view or belongs to another project is left unpainted.
  if (ordinal < 0) return;
  const RECT rect = ViewRect(trackView);
  if (projekt->pi_Type != PROJEKT_MOVIE) {
    FillSolid(dc, rect, otherColour);
    return;
  }
  // Stripes follow the track's place in the project, starting with the even colour for the first
  // one.
  FillSolid(dc, rect, ArrangerColour(ordinal % 2 == 0 ? AC_EVEN_TRACK : AC_ODD_TRACK));
}

// ---------------------------------------------------------------- volume

int32_t VolumeToY(const PlayListEntry* object, const SampleInfo* /*track*/, const SampleInfoView* area,
                  const ProjektInfo* /*projekt*/) {
  // The y of the object's volume in an area, where 65535 is a factor of 1. The result isn't
  // limited to the area: on the linear scale a louder object lies above the top, so callers that
  // draw have to clamp it.
  if (!object || !area) return 0;
  const double v = object->ple_Volume / 65535.0;
  const double bottom = area->siv_Top + area->siv_Height, top = area->siv_Top;
  const double zero = ViewValueToY(area, (area->siv_TopValue + area->siv_BottomValue) / 2);
  double y;
  // The scale of audio objects with the decibel display: factors up to 1 run linearly from the
  // bottom to the zero line, louder ones by decibels, 10 dB reaching the top. With top 0, zero 50
  // and bottom 100, factor 0.5 gives 75, and factor 2 (6.02 dB) gives about 20.
  if ((GetArrangerDisplayOptions() & 0x200000) && (SourceKind(object) & KIND_AUDIO)) {
    if (v <= 1)
      y = bottom + v * (zero - bottom);
    else
      y = zero + 20 * std::log10(v) / 10 * (top - zero);
  } else {
    y = bottom + v * (top - bottom);
  }
  return RoundDoubleToInt(y, 0.5);
}

void SetObjectVolumeFromY(PlayListEntry* object, SampleInfo* /*track*/, const SampleInfoView* area,
                          ProjektInfo* /*projekt*/, int32_t y) {
  // The reverse of VolumeToY's two scales, for turning a position back into a volume.
  if (!object || !area) return;
  const int32_t bottom = area->siv_Top + area->siv_Height, top = area->siv_Top;
  const int32_t zero = ViewValueToY(area, (area->siv_TopValue + area->siv_BottomValue) / 2);
  double v;
  if (GetArrangerDisplayOptions() & 0x200000) {
    // Above the zero line the distance is read as decibels. With zero at 50 and the top at 0, y 20
    // is 6 dB and gives a factor of 10^0.3, about 1.995. The second test keeps the division from a
    // zero height.
    if (y < zero && top != zero) {
      const double db = static_cast<double>(y - zero) * 10 / (top - zero);
      v = std::pow(10.0, db / 20);
    } else {
      // A y below the area counts as its bottom and gives 0. With zero at 50 and bottom at 100, y
      // 75 gives -25 / -50, a factor of 0.5.
      const int32_t clamped = std::min(y, bottom);
      v = zero != bottom ? static_cast<double>(clamped - bottom) / (zero - bottom) : 1.0;
    }
  } else {
    v = top != bottom ? static_cast<double>(y - bottom) / (top - bottom) : 1.0;
  }
  // Negative factors, from a y under the bottom on the linear scale, become 0. There is no upper
  // limit here: a y above the top gives more than 65535 and is passed on as it is.
  const int32_t volume = RoundDoubleToInt(std::max(0.0, v) * 65535, 0.5);
  TraceLog("lMin = %ld, lMax = %ld, lZero = %ld, lVolumePixels = %ld, lVolume = %ld\n", static_cast<long>(bottom),
           static_cast<long>(top), static_cast<long>(zero), static_cast<long>(y), static_cast<long>(volume));
  SetObjectVolume(object, volume, false, false, false);
}

// ---------------------------------------------------------------- content

void DrawView(HDC dc, ProjektInfo* projekt, SampleInfo* sample, const SampleInfoView* area, COLORREF waveColour,
              COLORREF gridColour, bool rightChannel, int32_t level) {
  // Draws a waveform in one of two ways: zoomed out, each column gets a line from the lowest to
  // the highest value it covers; zoomed in, the frames are joined by lines.
  if (!dc || !sample || !area || area->siv_Width < 3 || area->siv_Height < 3) return;
  // Equal limits would divide by zero in the scaling below. A waveform colour of none is how
  // DrawObject asks for no waveform.
  if (area->siv_TopValue == area->siv_BottomValue || waveColour == kNoArrangerColour) return;
  if (sample->si_Length <= 0 || (projekt && projekt->pi_Size < 1)) {
    TraceLog("Size<0\n");
    return;
  }
  const int32_t channels = std::max(1, sample->si_Channels);
  // si_Length counts the elements of all channels, so dividing by the channels gives the frames;
  // the pointer is later moved in elements again.
  const int64_t frames = sample->si_Length / channels;
  const double upper = area->siv_TopValue, lower = area->siv_BottomValue;
  const double height = area->siv_Height;
  // The y of value 0. With a top of 0, a height of 100 and limits 32767 and -32768 it is about 50;
  // with a lower limit of 0 it is 100, the bottom edge.
  const double y0 = area->siv_Top + upper * height / (upper - lower);
  auto yOf = [&](double value) {
    const double y = y0 - value * height / (upper - lower);
    // Keeps values outside the limits on the first or last row rather than drawing over what lies
    // above or below.
    return static_cast<int32_t>(std::clamp(y, static_cast<double>(area->siv_Top),
                                           static_cast<double>(area->siv_Top + area->siv_Height - 1)));
  };
  const double scale = sample->si_BytesPerElement == 4 ? 8388607.0 : (sample->si_BytesPerElement == 1 ? 256.0 : 1.0);
  const double range = std::max(std::fabs(upper), std::fabs(lower));
  // For 4-byte elements the factors work out to the larger limit itself, so a stored 1.0 reaches
  // the full range: with limits 32767 and -32768, 0.5 becomes 16384. Other widths are taken as
  // they are stored.
  const double fit = sample->si_BytesPerElement == 4 ? range / 8388607.0 * scale / scale : 1.0;
  // Owned by this function from here on; each later way out has to free it.
  VPointer* pointer = CreateSampleVPointer(sample, 0, VP_READ, __FILE__, __LINE__);
  if (!pointer) return;
  const double start = area->siv_StartSample, end = area->siv_EndSample;
  const int32_t columns = area->siv_Width + 1;
  const double perColumn = (end - start) / columns;
  // A column is the one-pixel line from its top to its bottom: filled as a
  // rectangle (neighbours of one extent together) where that sets the same
  // pixels, which needs no pen.
  const bool fill = perColumn > 1 && ::GetROP2(dc) == R2_COPYPEN && ::GetMapMode(dc) == MM_TEXT;
  HPEN pen = fill ? nullptr : ::CreatePen(PS_SOLID, 1, waveColour);
  if (!fill && !pen) {
    TraceLog("Kein Pen in DrawView\n");
    FreeVPointer(pointer, __FILE__, __LINE__);
    return;
  }
  HGDIOBJ oldPen = pen ? ::SelectObject(dc, pen) : nullptr;
  // Frames outside the sample read as 0, so a view that reaches beyond its ends shows silence
  // there.
  auto readAt = [&](int64_t frame, int32_t channel) -> double {
    if (frame < 0 || frame >= frames) return 0;
    MovePointer(pointer, static_cast<int32_t>(frame * channels + channel));
    return ReadVPointerSampleAsFloat(pointer) * (sample->si_BytesPerElement == 4 ? 8388607.0 * fit : 1.0);
  };
  // Must stay equal to the factor in readAt: one column can mix values read in place with values
  // read one by one.
  const double elementScale = sample->si_BytesPerElement == 4 ? 8388607.0 * fit : 1.0;
  auto valueAt = [&](int64_t frame) {
    if (channels == 1) return readAt(frame, 0);
    if (rightChannel) return readAt(frame, 1);
    const double l = readAt(frame, 0), r = readAt(frame, 1);
    return std::fabs(l) >= std::fabs(r) ? l : r;
  };
  if (perColumn > 1) {
    // Min and max of the samples each column covers; long columns are
    // sampled, as the reduced waveform copies would be.
    RECT run{0, 0, 0, 0};
    // Paints the collected columns as one rectangle; before the first column the run is empty and
    // nothing happens.
    auto flush = [&] {
      if (run.right > run.left) WithSolidBrush(waveColour, [&](HBRUSH brush) { ::FillRect(dc, &run, brush); });
    };
    for (int32_t c = 0; c < columns; ++c) {
      const int64_t a = static_cast<int64_t>(start + c * perColumn), b = static_cast<int64_t>(start + (c + 1) * perColumn);
      const int64_t count = std::max<int64_t>(1, b - a);
      // Limits the reads of a long column, to about 4 in fast drawing and about 64 otherwise: 6400
      // frames give a stride of 100, or 1600 when fast.
      const int64_t stride = std::max<int64_t>(1, count / (level == kDrawFast ? 4 : 64));
      double low = 0, high = 0;
      bool first = true;
      auto see = [&](double v) {
        // The first value sets both limits, so a column whose values all lie above zero doesn't
        // get drawn down to the zero line.
        if (first || v < low) low = v;
        if (first || v > high) high = v;
        first = false;
      };
      // The sampled frames a block at a time, read in place; frames outside
      // the sample, or split between blocks, one by one.
      const int64_t last = a + count;
      int64_t f = a;
      while (f < last) {
        if (f < 0 || f >= frames) {
          see(valueAt(f));
          f += stride;
          continue;
        }
        const int64_t through = std::min(last, frames);
        // The number of elements that can be read in place from here, cut at the column's or the
        // sample's end. Inside this loop the name hides the rectangle of collected columns.
        const int32_t run = VPointerBlockAt(pointer, static_cast<int32_t>(f * channels),
                                            static_cast<int32_t>((through - f) * channels));
        const int64_t whole = run / channels;  // whole frames in place
        // Not even one frame lies whole in this block, so it is read through readAt, which fetches
        // each channel on its own.
        if (whole <= 0) {
          see(valueAt(f));
          f += stride;
          continue;
        }
        const int64_t stop = f + whole;
        switch (pointer->vp_Width) {
          case 1: ForSampledFrames(VPointerData<int8_t>(pointer), f, stop, stride, channels, rightChannel, elementScale, see); break;
          case 2: ForSampledFrames(VPointerData<int16_t>(pointer), f, stop, stride, channels, rightChannel, elementScale, see); break;
          case 4: ForSampledFrames(VPointerData<float>(pointer), f, stop, stride, channels, rightChannel, elementScale, see); break;
          // The continue belongs to the while loop, so the step below is skipped; the frame has
          // been counted here already.
          default: see(valueAt(f)); f += stride; continue;
        }
        // Goes on to the first sampled frame at or after the block's end, so the sampling rhythm
        // runs on across blocks. From frame 0 with a stride of 100 and a stop at 250, frames 0,
        // 100 and 200 were read and the next is 300.
        f += (stop - f + stride - 1) / stride * stride;
      }
      // The bottom is one beyond the last row, as both LineTo and FillRect leave out the end; a
      // column of one single value still gets a pixel.
      const int32_t x = area->siv_Left + c, top = yOf(high), bottom = yOf(low) + 1;
      if (!fill) {
        Line(dc, x, top, x, bottom);
      } else if (run.right == x && run.top == top && run.bottom == bottom) {
        // A neighbour with the same top and bottom only widens the run, so silence or a clipped
        // stretch costs one fill instead of one for each column.
        run.right = x + 1;
      } else {
        flush();
        run = RECT{x, top, x + 1, bottom};
      }
    }
    if (fill && run.right > run.left) {
      flush();
      ::MoveToEx(dc, run.right - 1, run.bottom, nullptr);  // where the last line would have ended
    }
  } else {
    // Under one frame for each column a frame gets several pixels: 50 frames over 201 columns lie
    // 4.02 pixels apart.
    const double pixelsPerSample = columns / std::max(1.0, end - start);
    bool moved = false;
    for (int64_t f = static_cast<int64_t>(start); f <= static_cast<int64_t>(end); ++f) {
      const int32_t x = area->siv_Left + static_cast<int32_t>((f - start) * pixelsPerSample);
      const int32_t y = yOf(valueAt(f));
      if (!moved) ::MoveToEx(dc, x, y, nullptr);
      else ::LineTo(dc, x, y);
      moved = true;
    }
    // Vertical lines at the frames appear only when these are more than two pixels apart; closer
    // together they would cover the waveform.
    if (pixelsPerSample > 2 && gridColour != kNoArrangerColour) {
      // The waveform's pen is selected again afterwards, so this one can be deleted and the DC's
      // own pen restored below. A waveform pen exists on this path, because filling needs more
      // than one frame for each column.
      HPEN grid = ::CreatePen(PS_SOLID, 1, gridColour);
      ::SelectObject(dc, grid);
      for (int64_t f = static_cast<int64_t>(start); f <= static_cast<int64_t>(end); ++f) {
        const int32_t x = area->siv_Left + static_cast<int32_t>((f - start) * pixelsPerSample);
        Line(dc, x, area->siv_Top, x, area->siv_Top + area->siv_Height);
      }
      ::SelectObject(dc, pen);
      ::DeleteObject(grid);
    }
  }
  if (pen) {
    ::SelectObject(dc, oldPen);
    ::DeleteObject(pen);
  }
  FreeVPointer(pointer, __FILE__, __LINE__);
}

int32_t DrawObjectContent(HDC dc, ProjektInfo* projekt, SampleInfo* source, const SampleInfoView* area,
                          PlayListEntry* object, COLORREF contentColour, int32_t level, const ThumbnailSlots* layout) {
  // Draws what lies inside the object's box, by the kind of its source. Returns -1 only when
  // painting the video frames was aborted, 0 in all other cases, including those where nothing is
  // drawn.
  if (!dc || !area || !object) return 0;
  const uint32_t modeFlags = DrawModeFlags(projekt);
  // Visual kinds need draw mode bit 0x1. Audio isn't stopped here; for it DrawObject passes no
  // content colour, and DrawView then draws nothing.
  if (source && (source->si_Kind & (kVisualKinds | SF_TITLE)) && !(modeFlags & 0x1)) return 0;
  // Stands before the test for a source, so a placeholder shows its hint without one.
  if (object->ple_Flags & PLE_PLACEHOLDER_END) {
    // In a storyboard cell the hint is wrapped to the cell's picture; on the
    // timeline each line stands as it is, cut at the object's end.
    const bool cell = IsTrackDrawnAsStoryboard(GetTrackOfObjectAnyProjekt(object), projekt) &&
                      GetStoryboardLayout().sl_CellWidth > 0;
    const int32_t width = area->siv_Width - 4;
    int32_t y = area->siv_Top, height = 0;
    for (const std::string& line : PlaceholderHintLines(dc, width, cell ? area->siv_Height : 0)) {
      DrawClippedText(dc, object, area->siv_Left + 4 - 5, y, line.c_str(), width, 14, RGB(255, 255, 255), &height,
                      DT_LEFT | DT_TOP | DT_SINGLELINE, nullptr);
      // Uses the height the text call gave back, so rows stand one pixel closer than their height.
      // At least one pixel is added, so they move down even if no height came back.
      y += std::max(1, height - 1);
    }
    return 0;
  }
  if (!source) return 0;
  const uint32_t kind = source->si_Kind;
  if (kind & SF_VIDEO) {
    ProjektInfo* media = object->ple_SourceProjekt;
    if (!media) return 0;
    const int result =
        PaintVideoObjectFrames(dc, media, area, -1, area->siv_Left, area->siv_Top, area->siv_Left + area->siv_Width,
                               area->siv_Top + area->siv_Height, object, projekt, area->siv_Height, nullptr, nullptr,
                               level, layout);
    // The abort is passed up as -1, which DrawObject returns to its caller; any other result
    // counts as done.
    return result == PAINT_OBJECT_ABORTED ? -1 : 0;
  }
  if (kind & SF_PICTURE) {
    DrawPLEPicture(dc, projekt, area, object, projekt ? projekt->pi_DrawMode : 0);
    return 0;
  }
  if (kind & SF_MIDI) {
    // The notes of the object's MIDI project, in its box.
    SampleInfoView notes = *area;
    DrawMidiObject(dc, object, &notes);
    return 0;
  }
  if (kind & (SF_TITLE | SF_VFX)) return 0;
  if (kind & KIND_AUDIO) {
    if (GetArrangerDisplayOptions() & 0x2) return 0;
    // Without its overview data the sample gets a hint instead of a waveform.
    if (source->si_Flags2 & SI2_OVERVIEW_MISSING) {
      DrawClippedText(dc, object, area->siv_Left + 4 - 5, area->siv_Top + 2, "Right-click to display wave-form",
                      area->siv_Width - 6, 14, ArrangerColour(AC_NO_CONTENT), nullptr, DT_LEFT | DT_TOP | DT_SINGLELINE,
                      GetArrangerFont(11));
      return 0;
    }
    SampleInfoView wave = *area;
    const float factor = GetPlayListEntryTempoFactor(object, TSPS_RES_FLAG_TOTAL_FACTORS, projekt);
    // The box stays, while the source range is scaled by the object's tempo: at a factor of 1.25
    // the range 1000 to 2000 becomes 1250 to 2500. A factor of 0 or less is ignored.
    if (factor > 0 && factor != 1.0f) {
      wave.siv_StartSample = static_cast<int32_t>(wave.siv_StartSample * static_cast<double>(factor));
      wave.siv_EndSample = static_cast<int32_t>(wave.siv_EndSample * static_cast<double>(factor));
    }
    DrawView(dc, projekt, source, &wave, contentColour, ArrangerColour(AC_GRID_TRACK), false, level);
  }
  return 0;
}

// ---------------------------------------------------------------- thumbnails

bool LayoutVideoThumbnails(ThumbnailSlots* out, HDC dc, ProjektInfo* projekt, SampleInfo* track,
                           const SampleInfoView* view, PlayListEntry* object, const GridSteps* grid) {
  // Decides where a clip's thumbnails stand and which movie position each one shows. The x values
  // count from the left end of the object's visible part, so they fit its own bitmap. On false the
  // list is empty.
  if (!out) return false;
  *out = ThumbnailSlots{};
  if (!projekt || !view || !object || !object->ple_SourceSample || !(object->ple_SourceSample->si_Kind & SF_VIDEO))
    return false;
  SampleInfoView content{};
  if (!GetViewAtLevel(&content, view, nullptr, track, projekt, SIV_LEVEL_CONTENT, SIV_ORIGIN_WINDOW, 0) ||
      content.siv_Width <= 0)
    return false;
  double t = 0, p = 0;
  // The caller's grid is used when there is one, which spares working it out again for each
  // object.
  if (grid) {
    t = grid->start;
    p = grid->step;
  } else {
    ComputeGridStep(dc, projekt, &content, 0, &t, &p, nullptr);
  }
  // Also refuses a value that is no number. A step of 0 would keep the grid loop below from
  // ending.
  if (!(p > 0)) return false;
  const int64_t start = object->ple_StartZeit, end = object->ple_TempEndZeit;
  const int64_t visibleStart = content.siv_StartSample, visibleEnd = content.siv_EndSample;
  const int64_t left = std::max(start, visibleStart);
  const int64_t right = std::min<int64_t>({object->ple_EndZeit, end, visibleEnd});
  const int32_t x0 = ViewSampleToX(&content, static_cast<int32_t>(left));
  const int32_t widthPixels = GetThumbnailWidth(object, view, 0);
  if (widthPixels <= 0) return false;
  // The time one thumbnail covers; at least 1, so the overlap tests still work when a pixel is
  // less than a sample.
  const int64_t w = std::max(1, PixelLengthToSamples(&content, widthPixels));
  const auto xOf = [&](int64_t position) {
    return ViewSampleToX(&content, static_cast<int32_t>(std::clamp<int64_t>(position, INT32_MIN, INT32_MAX)));
  };
  // Puts x, position and count forward together; the three must always agree.
  const auto add = [&](int32_t x, int64_t position) {
    out->x.push_back(x);
    out->position.push_back(static_cast<int32_t>(std::clamp<int64_t>(position, INT32_MIN, INT32_MAX)));
    ++out->count;
  };
  // The first thumbnail: at the object's start while that is in sight or
  // the start's thumbnail still reaches into it, else on the grid line
  // before the view when a thumbnail there still shows.
  if (start >= visibleStart && start <= visibleEnd) {
    add(xOf(start) - x0, start);
    out->flags |= THUMBNAIL_SLOT_AT_START;
  } else if (start < visibleStart && visibleStart < start + w) {
    // The x is negative, so the thumbnail is cut at the left edge and seems to scroll out. At 100
    // samples a pixel, a start at 10000 and a view from 13000 give -30.
    add(-SampleLengthToPixels(&content, static_cast<int32_t>(visibleStart - start)), start);
    out->flags |= THUMBNAIL_SLOT_AT_START;
  } else {
    // The grid line before the first one in sight. It is used when it lies after the object's
    // start and its thumbnail reaches into the view, else the left edge would stay empty.
    const double before = t - p;
    if (before > start && before + w > visibleStart)
      add(1 - SampleLengthToPixels(&content, static_cast<int32_t>(visibleStart - before)),
          static_cast<int64_t>(std::llround(before)));
  }
  // One a pixel after each grid line, clear of the start's.
  if (end - start >= 2 * w) {
    // Steps along the exact grid and snaps a copy, so rounding to frames doesn't add up over the
    // loop.
    for (double at = t; at < right; at += p) {
      double position = at;
      if (projekt->pi_TimeFormat == TIMEFORMAT_SMPTE) position = SnapToFrameGrid(projekt, position, 0.5);
      const int64_t snapped = std::llround(position);
      // Leaves out positions before the visible part and those whose thumbnail would cover the one
      // at the start.
      if (snapped < left || snapped - start < w) continue;
      add(xOf(snapped) + 1 - x0, snapped);
    }
  }
  // The last ends where the object does.
  if (end > visibleStart && end - w <= visibleEnd) {
    const int32_t endX = xOf(end) - x0;
    const bool firstKept = out->flags & THUMBNAIL_SLOT_AT_START;
    // Makes room for the end thumbnail by removing at most two that reach into it, but never the
    // one at the start. With a width of 80 and an end at 400 the last stands at 320: one at 250
    // would reach 330 and goes, one at 240 ends at 320 and stays.
    for (int removed = 0; removed < 2 && out->count > (firstKept ? 1 : 0) &&
                          out->x[out->count - 1] + widthPixels > endX - widthPixels;
         ++removed) {
      out->x.pop_back();
      out->position.pop_back();
      --out->count;
    }
    // In an object shorter than a thumbnail the position would fall before its start, so it is
    // held there.
    add(endX - widthPixels, std::max(start, end - w));
    out->flags |= THUMBNAIL_SLOT_AT_END;
  }
  return out->count > 0;
}

// ---------------------------------------------------------------- chrome

bool HasObjectVideoEffects(const PlayListEntry* object, SampleInfo* track) {
  // The answer comes from a service that may not be filled in; without it no object counts as
  // having effects.
  auto* call = GetVideoEffectHostServices().hasActiveVideoEffects;
  return object && call && call(object, track);
}

void GetObjectHandleLayout(ObjectHandleLayout* layout, PlayListEntry* object, const SampleInfoView* view,
                           const SampleInfoView* area, SampleInfo* track, ProjektInfo* projekt) {
  // Works out where the object's handles, buttons and icons lie, in the coordinates of `area`.
  // Both the chrome and the transition drawing use it, so what they paint agrees.
  if (!layout) return;
  // Goes through the layout as an array of rectangles, so the struct must hold nothing but RECT
  // members. Each starts as absent and is set only if its conditions hold.
  RECT* all = reinterpret_cast<RECT*>(layout);
  for (size_t i = 0; i < sizeof(ObjectHandleLayout) / sizeof(RECT); ++i) all[i] = kAbsent;
  if (!object || !area || area->siv_Width < kHandleSize) return;
  if (IsTrackDrawnAsStoryboard(track, projekt)) {
    // A cell has its hot spots instead of handles; the fifth only on stills.
    const StoryboardLayout cells = GetStoryboardLayout();
    if (cells.sl_CellWidth <= 0) return;
    const int32_t dx = area->siv_Left + cells.sl_Gap / 2, dy = area->siv_Top;
    const bool still = SourceKind(object) & SF_PICTURE;
    for (int32_t i = 0; i < 5; ++i) {
      const RECT& r = cells.sl_HotSpots[i];
      // An empty hot spot in the layout stays absent, as does the fifth on anything but a picture.
      if ((i == 4 && !still) || r.right <= r.left) continue;
      layout->storyboardHotSpots[i] = RECT{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
    }
    return;
  }
  const int32_t left = area->siv_Left, right = area->siv_Left + area->siv_Width;
  const int32_t top = area->siv_Top, bottom = area->siv_Top + area->siv_Height;
  const bool narrow = area->siv_Width < kNarrowObject;
  // Without a view both ends count as in sight. With one, an end cut off by the view's edge gets
  // no handle, since the edge seen there isn't the object's own.
  const bool startVisible = !view || object->ple_StartZeit >= view->siv_StartSample;
  PlayListEntry* next = NextObject(object);
  // When the next object begins before this one ends, the end is covered: its edge, end handle and
  // fade-out handle are left out.
  const bool nextBeforeEnd = next && next->ple_StartZeit < object->ple_EndZeit;
  const bool endVisible = (!view || object->ple_TempEndZeit <= view->siv_EndSample) && !nextBeforeEnd;
  CDIB* icon = GetArrangerTransitionIcon("default", false);
  const int32_t iconWidth = icon ? icon->GetWidth() : 24;
  // The edge strips shrink to one pixel on short objects, to leave some middle: with an icon 24
  // wide this applies below 36 pixels.
  const int32_t strip = area->siv_Width < iconWidth + 12 ? 1 : 6;
  if (startVisible) layout->leftEdge = RECT{left, top, left + strip, bottom};
  if (endVisible) layout->rightEdge = RECT{right - strip, top, right, bottom};
  if (!narrow && startVisible) layout->startHandle = RECT{left, bottom - kHandleSize, left + kHandleSize, bottom};
  if (!narrow && endVisible) layout->endHandle = RECT{right - kHandleSize, bottom - kHandleSize, right, bottom};
  const int32_t middle = left + area->siv_Width / 2;
  layout->volumeHandle = RECT{middle - kHandleSize / 2, top, middle + kHandleSize / 2, top + 8};
  // Fade handles at the fade ends that are in sight, kept inside the object.
  const int64_t span = int64_t{area->siv_EndSample} - area->siv_StartSample;
  // Spreads the visible time over the width, in 64 bits because the product of time and pixels can
  // overflow 32. An empty span puts everything at the left edge.
  auto xOf = [&](int64_t position) {
    return span > 0 ? left + static_cast<int32_t>((position - area->siv_StartSample) * area->siv_Width / span) : left;
  };
  // The fade handles end above the start and end handles in the bottom corners; an object too low
  // for both gets no fade handles.
  const int32_t handleBottom = std::min(top + 8, bottom - kHandleSize);
  if (handleBottom > top) {
    // A negative offset counts as no fade, which puts the handle at the object's start.
    const int64_t fadeInEnd = int64_t{object->ple_StartZeit} + std::max(0, object->ple_TempStartOffset);
    if (fadeInEnd >= area->siv_StartSample && fadeInEnd <= area->siv_EndSample) {
      // The handle extends to the right of the fade's end, so near the right edge it is pushed
      // back inside; the fade-out handle mirrors this on the left.
      const int32_t x = std::min(xOf(fadeInEnd), right - kHandleSize);
      layout->fadeInHandle = RECT{x, top, x + kHandleSize, handleBottom};
    }
    const int64_t fadeOutStart = int64_t{object->ple_TempEndZeit} - std::max(0, object->ple_TempEndOffset);
    if (!nextBeforeEnd && fadeOutStart >= area->siv_StartSample && fadeOutStart <= area->siv_EndSample) {
      const int32_t x = std::max(xOf(fadeOutStart), left + kHandleSize);
      layout->fadeOutHandle = RECT{x - kHandleSize, top, x, handleBottom};
    }
  }
  // The effect button, above the title band near the start.
  const uint32_t kind = SourceKind(object);
  const bool effects = HasObjectVideoEffects(object, track);
  const int32_t aboveBand = area->siv_Height - kTitleBandHeight;
  // Effect objects always qualify, videos and pictures only with active effects. The start has to
  // be in sight and more than 20 pixels free each way, as the button is 20 high and is centred
  // above the title band.
  if (((kind & SF_VFX) || ((kind & (SF_VIDEO | SF_PICTURE)) && effects)) && startVisible && area->siv_Width > 20 &&
      aboveBand > 20 && !IsStoryboardDrawMode(0, projekt)) {
    const int32_t y = top + (aboveBand - 20) / 2;
    layout->effectIcon = RECT{left + 10, y, left + 20, y + 20};
  }
  // The transition icons at the bottom corners of pictures in motion and stills.
  const bool pictured = (kind & (SF_VIDEO | SF_PICTURE | SF_TITLE)) != 0;
  const bool shown = (object->ple_Flags & PLE_SELECTED) || (GetArrangerDisplayOptions() & 0x8);
  if (pictured && shown && !(kind & SF_VFX) && !effects && !(object->ple_Flags & PLE_PLACEHOLDER_END) &&
      area->siv_Width >= 2 * strip + iconWidth) {
    CDIB* standard = icon;
    CDIB* small = GetArrangerTransitionIcon("default", true);
    int32_t size = standard ? std::abs(standard->GetHeight()) : 24, gap = 18;
    // If the large icon doesn't fit above its gap of 18, the small one with a gap of 12 is tried;
    // if that doesn't fit either, both icons stay absent.
    if (bottom - gap - size < top) {
      size = small ? std::abs(small->GetHeight()) : 12;
      gap = 12;
    }
    // The chosen height tells which icon it was, and so which width goes with it.
    const int32_t width = size == (standard ? std::abs(standard->GetHeight()) : 24) ? iconWidth
                                                                                      : (small ? small->GetWidth() : 12);
    if (bottom - gap - size >= top) {
      PlayListEntry* previous = PrevObject(object);
      const bool previousPictured = !previous || (SourceKind(previous) & (SF_VIDEO | SF_PICTURE | SF_TITLE));
      if (previousPictured)
        layout->leftIcon = RECT{left + strip, bottom - gap - size, left + strip + width, bottom - gap};
      // The right icon is for the last object only; between two objects the left icon of the later
      // one stands for the transition.
      if (!NextObject(object))
        layout->rightIcon = RECT{right - strip - width, bottom - gap - size, right - strip, bottom - gap};
    }
  }
  // Needs the handles set above: the menu button sits left of the end handle, or at the right edge
  // without one, and is left out if it would touch the start handle.
  const int32_t menuRight = IsRectPresent(layout->endHandle) ? layout->endHandle.left : right;
  const int32_t afterStart = IsRectPresent(layout->startHandle) ? layout->startHandle.right : left;
  if (menuRight - afterStart > kMenuButtonWidth)
    layout->menuButton = RECT{menuRight - kMenuButtonWidth, bottom - kTitleBandHeight, menuRight, bottom};
}

std::string ComposeObjectLabel(PlayListEntry* object, ProjektInfo* projekt) {
  std::string label;
  if (!object) return label;
  // The parts are joined in a fixed order: mute mark, names, audio effects, transposition, tempo.
  if (IsObjectMuted(object)) label += "MUTE ";
  const uint32_t modeFlags = DrawModeFlags(projekt);
  const uint32_t kind = SourceKind(object);
  if (modeFlags & 0x4) {
    // Bit 0x4 asks for the source's file name. An effect object, or one whose source project has
    // no file name, shows its own name instead.
    if ((kind & SF_VFX) || !object->ple_SourceProjekt || !object->ple_SourceProjekt->pi_FileName[0])
      label += object->ple_Name;
    else
      label += FileNameOf(object->ple_SourceProjekt->pi_FileName);
  }
  if (modeFlags & 0x2) label += object->ple_Name;
  if (auto append = GetArrangementServices().appendAudioEffectLabel) append(object, &label);
  if ((kind & SF_MIDI) && object->ple_Transpose != 0) {
    char text[32];
    // The format always writes the sign: a transposition of 3 gives " PS+3", -2 gives " PS-2".
    std::snprintf(text, sizeof text, " PS%+d", object->ple_Transpose);
    label += text;
  }
  if ((kind & KIND_AUDIO) && object->ple_SourceProjekt) {
    const double bpm = GetProjectBPM(&object->ple_SourceProjekt->pi_PiRv, 0);
    // A tempo outside the allowed range, as for material without a known one, adds nothing; 120
    // adds "  120.00 BPM".
    if (bpm >= kMinBPM && bpm <= kMaxBPM) {
      char text[32];
      std::snprintf(text, sizeof text, "  %.2f BPM", bpm);
      label += text;
    }
  }
  return label;
}

void DrawObjectChrome(HDC dc, ProjektInfo* projekt, SampleInfo* track, const SampleInfoView* view,
                      PlayListEntry* object, const SampleInfoView* objectArea, bool drawLabel) {
  // Paints over the finished content, from the title band up to the label. The frame follows the
  // band because the two share their outer pixels.
  if (!dc || !object || !objectArea) return;
  ObjectHandleLayout layout;
  GetObjectHandleLayout(&layout, object, view, objectArea, track, projekt);
  const ObjectColours colours = ColoursOf(object);
  const int32_t left = objectArea->siv_Left, right = objectArea->siv_Left + objectArea->siv_Width;
  const int32_t top = objectArea->siv_Top, bottom = objectArea->siv_Top + objectArea->siv_Height;
  FillSolid(dc, RECT{left, bottom - kTitleBandHeight, right, bottom}, colours.titleBg);
  if (object->ple_Flags & PLE_PLACEHOLDER_END) {
    // A placeholder gets a lightened frame and no line above its title band.
    FrameSolid(dc, RECT{left, top, right, bottom}, BlendColors(colours.background, RGB(255, 255, 255), 40));
  } else {
    FrameSolid(dc, RECT{left, top, right, bottom}, colours.frame);
    FillSolid(dc, RECT{left, bottom - kTitleBandHeight - 1, right, bottom - kTitleBandHeight}, colours.frame);
  }
  // A narrow object keeps just its band and frame; handles, buttons and label would have no room.
  if (objectArea->siv_Width < kNarrowObject) return;
  if (!(object->ple_Flags & PLE_PLACEHOLDER_END)) {
    if (IsRectPresent(layout.menuButton)) {
      const RECT& m = layout.menuButton;
      const RECT button{m.left + 1, m.top + 1, m.right - 2, m.bottom - 2};
      FillSolid(dc, button, colours.titleBg);
      FrameSolid(dc, button, colours.titleText);
      const int32_t cx = (button.left + button.right) / 2, cy = (button.top + button.bottom) / 2;
      // Polygon uses the brush and pen selected in the DC, so these are made here, and deleted
      // only after the old ones are back.
      HBRUSH brush = ::CreateSolidBrush(colours.titleText);
      HPEN pen = ::CreatePen(PS_SOLID, 1, colours.titleText);
      HGDIOBJ oldBrush = ::SelectObject(dc, brush), oldPen = ::SelectObject(dc, pen);
      // A triangle pointing down, 8 wide and 4 high, centred on the button.
      const POINT triangle[3] = {{cx - 4, cy - 2}, {cx + 4, cy - 2}, {cx, cy + 2}};
      ::Polygon(dc, triangle, 3);
      ::SelectObject(dc, oldBrush);
      ::SelectObject(dc, oldPen);
      ::DeleteObject(brush);
      ::DeleteObject(pen);
    }
    for (const RECT* handle : {&layout.startHandle, &layout.endHandle}) {
      if (!IsRectPresent(*handle)) continue;
      // The box drawn is 10 by 9 pixels and lies inside the handle's rectangle, clear of the
      // object's frame.
      const RECT box{handle->left + 1, handle->bottom - 11, handle->left + 11, handle->bottom - 2};
      FillSolid(dc, box, colours.startEndHandles);
      FrameSolid(dc, box, RGB(0, 0, 0));
    }
    // Effect objects get no volume handle, although the layout gives them a rectangle for one.
    if (!(SourceKind(object) & SF_VFX) && IsRectPresent(layout.volumeHandle)) {
      FillSolid(dc, layout.volumeHandle, colours.volumeHandles);
      FrameSolid(dc, layout.volumeHandle, RGB(0, 0, 0));
    }
  }
  // The effect button, for placeholders too.
  if (IsRectPresent(layout.effectIcon) && objectArea->siv_Height > 32) {
    // The picture depends on selection and on whether the button is held down. Magenta is its
    // transparent colour, and the height is taken without sign, as a bitmap stored top-down has a
    // negative one.
    if (CDIB* picture = GetArrangerEffectIcon((object->ple_Flags & PLE_SELECTED) != 0,
                                              (object->ple_Flags & PLE_EFFECT_DOWN) != 0))
      picture->DrawTransparent(CDC::FromHandle(dc), layout.effectIcon.left, layout.effectIcon.top, 0, 0,
                               picture->GetWidth(), std::abs(picture->GetHeight()), RGB(0xFF, 0x00, 0xFF));
  }
  if (!drawLabel) return;
  const std::string label = ComposeObjectLabel(object, projekt);
  const bool startHandle = IsRectPresent(layout.startHandle) && !(object->ple_Flags & PLE_PLACEHOLDER_END);
  // The text starts after the start handle when that is drawn and near the edge otherwise, which
  // includes placeholders; it ends at the menu button or 12 pixels before the right edge.
  const int32_t textLeft = left + (startHandle ? 15 : 5);
  const int32_t textRight = IsRectPresent(layout.menuButton) ? layout.menuButton.left : right - 12;
  if (textRight > textLeft && !label.empty())
    DrawClippedText(dc, object, textLeft - 5, bottom - 13, label.c_str(), textRight - textLeft, 13, colours.titleText,
                    nullptr, DT_LEFT | DT_VCENTER | DT_SINGLELINE, GetArrangerFont(10));
}

void DrawFadeAndVolumeLines(HDC dc, ProjektInfo* projekt, SampleInfo* track, const SampleInfoView* view,
                            PlayListEntry* object, const SampleInfoView* area, const SampleInfoView* inner) {
  // Draws fade-in, volume line and fade-out as one path, in the coordinates of the object's own
  // bitmap. Here `area` gives the visible time and `inner` the height, without the title band.
  if (!dc || !object || !area || !inner || inner->siv_Height <= 0) return;
  // Despite its name the flag turns on both fades.
  const bool fades = track && (track->si_TrackFlags & TRACK_FADE_OUT);
  const bool volumeLine = (GetArrangerDisplayOptions() & 0x200000) && object->ple_Volume != 0 &&
                          !(GetArrangerDisplayOptions() & 0x1000000);
  const int32_t fadeIn = std::max(0, object->ple_TempStartOffset), fadeOut = std::max(0, object->ple_TempEndOffset);
  if (!volumeLine && (!fades || (fadeIn == 0 && fadeOut == 0))) return;
  // x of a movie position in the object's own picture.
  SampleInfoView content{};
  GetViewAtLevel(&content, view, nullptr, track, projekt, SIV_LEVEL_CONTENT, SIV_ORIGIN_WINDOW, 0);
  // The x of the visible start in the window; subtracting it puts that start at 0 of the object's
  // bitmap.
  const int32_t originX = ViewSampleToX(&content, area->siv_StartSample);
  auto xOf = [&](int64_t position) {
    const int64_t clipped = std::clamp<int64_t>(position, area->siv_StartSample, area->siv_EndSample);
    return ViewSampleToX(&content, static_cast<int32_t>(clipped)) - originX;
  };
  SampleInfoView scale = *inner;
  scale.siv_TopValue = 32767;
  scale.siv_BottomValue = -32768;
  // A volume above 1 can lie over the top and one of 0 on the row below the box, so the line is
  // held inside where it stays visible.
  const int32_t volumeY = std::clamp(VolumeToY(object, track, &scale, projekt), inner->siv_Top,
                                     inner->siv_Top + inner->siv_Height - 1);
  const int32_t bottom = inner->siv_Top + inner->siv_Height - 1;
  const ObjectColours colours = ColoursOf(object);
  HPEN pen = ::CreatePen(PS_SOLID, 1, colours.volumeLine);
  HGDIOBJ old = ::SelectObject(dc, pen);
  const int64_t start = object->ple_StartZeit, end = object->ple_TempEndZeit;
  // A line whose ends lie outside the visible part is cut where it leaves it.
  auto clippedLine = [&](int64_t p1, int32_t y1, int64_t p2, int32_t y2) {
    // Also drops an empty or reversed stretch, as the volume line becomes when the two fades meet
    // or overlap.
    if (p2 <= p1 || p2 < area->siv_StartSample || p1 > area->siv_EndSample) return;
    // The height on the full line, so a cut line keeps its slope. A fade from y 100 to 20 over
    // 1000 samples, seen from sample 250 on, starts at y 80.
    auto yAt = [&](int64_t p) { return static_cast<int32_t>(y1 + (y2 - y1) * double(p - p1) / double(p2 - p1)); };
    const int64_t a = std::max<int64_t>(p1, area->siv_StartSample), b = std::min<int64_t>(p2, area->siv_EndSample);
    Line(dc, xOf(a), yAt(a), xOf(b), yAt(b));
  };
  if (fades && fadeIn > 0) clippedLine(start, bottom, start + fadeIn, volumeY);
  if (fades && fadeOut > 0) clippedLine(end - fadeOut, volumeY, end, bottom);
  // With the fades shown it runs from the end of the fade-in to the start of the fade-out;
  // otherwise it spans the whole object.
  if (volumeLine) clippedLine(start + (fades ? fadeIn : 0), volumeY, end - (fades ? fadeOut : 0), volumeY);
  ::SelectObject(dc, old);
  ::DeleteObject(pen);
}

// Draws one object into a bitmap whose corner is the corner of the object's visible part. Returns
// -1 if its content was aborted, else 0; the lines and chrome are drawn in either case.
int32_t DrawObject(HDC /*viewDc*/, const SampleInfoView* view, HDC objectDc, const RECT* objectRect,
                   ProjektInfo* projekt, SampleInfo* track, PlayListEntry* object, uint32_t flags, int32_t level,
                   const GridSteps* grid) {
  if (!objectDc || !view || !object || !objectRect) return 0;
  SampleInfoView inner{}, area{};
  // Two records of the same object: `inner`, the box for the content with its source range, and
  // `area`, the whole object with its movie range. An object out of sight ends the work here.
  if (!GetViewAtLevel(&inner, view, object, track, projekt, SIV_LEVEL_OBJECT_INNER, SIV_ORIGIN_OBJECT, 0)) return 0;
  if (!GetViewAtLevel(&area, view, object, track, projekt, SIV_LEVEL_OBJECT, SIV_ORIGIN_OBJECT, 0)) return 0;
  const ObjectColours colours = ColoursOf(object);
  const uint32_t modeFlags = DrawModeFlags(projekt);
  const COLORREF content = (modeFlags & 0x1) ? colours.content : kNoArrangerColour;
  if (objectRect->bottom <= objectRect->top || inner.siv_Height <= 0) return 0;
  const bool cell = IsTrackDrawnAsStoryboard(track, projekt) && GetStoryboardLayout().sl_CellWidth > 0;
  if (cell) {
    // Around the cell the track shows through; the picture sits on black.
    FillSolid(objectDc, *objectRect, RGB(0xFF, 0x00, 0xFF));
    // The magenta around the picture is the colour the icon drawing treats as transparent too;
    // only the picture's own box is made black.
    FillSolid(objectDc, ViewRect(&inner), RGB(0, 0, 0));
  } else if (modeFlags & 0x10) {
    FillSolid(objectDc, ViewRect(&inner), colours.background);
  }
  int32_t result = 0;
  SampleInfo* source = object->ple_SourceSample;
  ProjektInfo* media = object->ple_SourceProjekt;
  const int32_t savedMode = media ? media->pi_DrawMode : 0;
  // The source's project takes on the movie's draw mode while the content is drawn. It has to get
  // its own back below, so nothing in between may return early.
  if (media) media->pi_DrawMode = projekt ? projekt->pi_DrawMode : 0;
  const int64_t period = int64_t{object->ple_LoopEnd} - object->ple_LoopStart;
  // The period must be above 0: it divides below and carries the loop forward. Other kinds, and
  // audio without a usable loop, are drawn in one piece.
  if ((object->ple_Flags & PLE_LOOPED) && period > 0 && source && (source->si_Kind & KIND_AUDIO)) {
    // Loop pieces: each repetition of the loop over its own part of the object.
    const int64_t visibleStart = area.siv_StartSample, visibleEnd = area.siv_EndSample;
    const int64_t origin = object->ple_StartZeit;
    SampleInfoView contentArea{};
    GetViewAtLevel(&contentArea, view, nullptr, track, projekt, SIV_LEVEL_CONTENT, SIV_ORIGIN_WINDOW, 0);
    const int32_t areaX = ViewSampleToX(&contentArea, area.siv_StartSample);
    // Starts at the repetition the visible part begins in. With an origin of 1000, a period of 400
    // and a visible start of 1900 the index is 2, whose piece starts at 1800, so 100 samples of
    // the loop are skipped.
    int64_t index = (visibleStart - origin) / period;
    for (;; ++index) {
      const int64_t pieceStart = origin + index * period;
      if (pieceStart >= visibleEnd) break;
      const int64_t from = std::max(pieceStart, visibleStart), to = std::min(pieceStart + period, visibleEnd);
      if (to <= from) continue;
      SampleInfoView piece = inner;
      piece.siv_Left = ViewSampleToX(&contentArea, static_cast<int32_t>(from)) - areaX;
      // The width is the difference of the two rounded edges, not a rounded length, so
      // neighbouring pieces meet without gap or overlap.
      piece.siv_Width = ViewSampleToX(&contentArea, static_cast<int32_t>(to)) -
                        ViewSampleToX(&contentArea, static_cast<int32_t>(from));
      piece.siv_StartSample = static_cast<int32_t>(object->ple_LoopStart + (from - pieceStart));
      piece.siv_EndSample = static_cast<int32_t>(object->ple_LoopStart + (to - pieceStart));
      if (piece.siv_Width <= 0) continue;
      result = DrawObjectContent(objectDc, projekt, source, &piece, object, content, level);
      if (result < 0) break;
      // Marks the seam after a repetition if another follows. Inverting keeps the line visible on
      // any content.
      if (!(flags & DRAWOBJECT_CONTENT_ONLY) && pieceStart + period < object->ple_TempEndZeit) {
        const int32_t x = piece.siv_Left + piece.siv_Width - 1;
        const RECT line{x, inner.siv_Top, x + 1, inner.siv_Top + inner.siv_Height};
        ::InvertRect(objectDc, &line);
      }
    }
  } else if (cell && media && source && (source->si_Kind & SF_VIDEO)) {
    // A cell shows the clip's first frame once, whole and in its own shape,
    // inside the picture area; the frame is read at once, so the cell is
    // never left waiting for the strip's frames.
    RECT fitted{};
    if (CalcObjectFrameRect(&fitted, media, projekt, &inner, object, nullptr) && fitted.bottom > fitted.top) {
      const int painted =
          PaintVideoObjectFrames(objectDc, media, &inner, object->ple_StartZeit, fitted.left, fitted.top, fitted.right,
                                 fitted.bottom, object, projekt, fitted.bottom - fitted.top, nullptr, nullptr, level);
      result = painted == PAINT_OBJECT_ABORTED ? -1 : 0;
    }
  } else {
    // On the timeline a clip's thumbnails stand between the grid lines.
    ThumbnailSlots thumbnails;
    // Without a layout, by draw mode, kind or lack of room, a null pointer is passed on in place
    // of an empty list.
    const bool laid = (modeFlags & DM_TIMELINE_VOVOR) && source && (source->si_Kind & SF_VIDEO) &&
                      LayoutVideoThumbnails(&thumbnails, objectDc, projekt, track, view, object, grid);
    result = DrawObjectContent(objectDc, projekt, source, &inner, object, content, level, laid ? &thumbnails : nullptr);
  }
  if (media) media->pi_DrawMode = savedMode;
  if (cell && !(flags & DRAWOBJECT_CONTENT_ONLY)) {
    const RECT whole = ViewRect(&area);
    DrawStoryboardCell(objectDc, &whole, object, projekt, track);
  } else if (!(flags & DRAWOBJECT_CONTENT_ONLY)) {
    // Drawn after the content and before the chrome, so the handles and the frame lie over the
    // lines.
    DrawFadeAndVolumeLines(objectDc, projekt, track, view, object, &area, &inner);
    DrawObjectChrome(objectDc, projekt, track, view, object, &area, true);
  }
  return result;
}

// ---------------------------------------------------------------- transitions

void DrawTransitionOfObject(HDC trackDc, const SampleInfoView* view, const SampleInfoView* area, ProjektInfo* projekt,
                            SampleInfo* track, PlayListEntry* object) {
  // Puts an object's transition icons on the track's DC. It applies the layout's own rule for when
  // they are shown first, to save working out the layout of other objects.
  if (!trackDc || !view || !area || !object || IsTrackDrawnAsStoryboard(track, projekt)) return;
  if (!(object->ple_Flags & PLE_SELECTED) && !(GetArrangerDisplayOptions() & 0x8)) return;
  if ((object->ple_Flags & PLE_PLACEHOLDER_END) || object->ple_EndZeit <= object->ple_StartZeit) return;
  SampleInfoView placed{};
  // Placed from the track's corner rather than the object's, so the icon rectangles can be used on
  // the track's DC as they are.
  if (!GetViewAtLevel(&placed, view, object, track, projekt, SIV_LEVEL_OBJECT, SIV_ORIGIN_TRACK, 0)) return;
  ObjectHandleLayout layout;
  GetObjectHandleLayout(&layout, object, view, &placed, track, projekt);
  const int32_t areaLeft = area->siv_Left, areaRight = area->siv_Left + area->siv_Width;
  CDC* cdc = CDC::FromHandle(trackDc);
  for (const RECT* icon : {&layout.leftIcon, &layout.rightIcon}) {
    if (!IsRectPresent(*icon) || icon->right <= areaLeft || icon->left >= areaRight) continue;
    // The layout doesn't say which size it chose; a height under 24 means the small picture.
    const bool small = icon->bottom - icon->top < 24;
    CDIB* picture = GetArrangerTransitionIcon("default", small);
    // The layout uses standard sizes when it has no picture; if the one found now has another
    // width, it is left out rather than drawn in the wrong place.
    if (!picture || picture->GetWidth() != icon->right - icon->left) continue;
    picture->DrawTransparent(cdc, icon->left, icon->top, 0, 0, picture->GetWidth(), std::abs(picture->GetHeight()),
                             RGB(0xFF, 0x00, 0xFF));
  }
}

namespace {

// A storyboard row: the transition icon in the gap after each cell that a
// further cell follows.
void DrawCellTransitions(HDC trackDc, const SampleInfoView* view, const SampleInfoView* area, ProjektInfo* projekt,
                         SampleInfo* track) {
  const StoryboardLayout layout = GetStoryboardLayout();
  CDIB* picture = layout.sl_Transition;
  if (!picture || layout.sl_CellWidth <= 0) return;
  CDC* cdc = CDC::FromHandle(trackDc);
  for (PlayListEntry* object : ObjectsOf(track)) {
    // Entries without a source get no icon, so the search passes over them to find whether a
    // further cell follows.
    PlayListEntry* next = NextObject(object);
    while (next && !next->ple_SourceSample) next = NextObject(next);
    if (!object->ple_SourceSample || !next) continue;
    SampleInfoView cell{};
    if (!GetViewAtLevel(&cell, view, object, track, projekt, SIV_LEVEL_OBJECT, SIV_ORIGIN_TRACK, 0)) continue;
    // From the slot's left, past half the gap and the cell, to the gap behind it. With a left of
    // 200, a gap of 20, a cell of 100 and an offset of 2, x is 312.
    const int32_t x = cell.siv_Left + layout.sl_Gap / 2 + layout.sl_CellWidth + layout.sl_TransitionOffset.x;
    const int32_t y = cell.siv_Top + layout.sl_TransitionOffset.y;
    if (x + picture->GetWidth() <= area->siv_Left || x >= area->siv_Left + area->siv_Width) continue;
    picture->DrawTransparent(cdc, x, y, 0, 0, picture->GetWidth(), std::abs(picture->GetHeight()), RGB(0xFF, 0x00, 0xFF));
  }
}

}  // namespace

void DrawTransitionsOfTrack(HDC trackDc, const SampleInfoView* view, const SampleInfoView* area, ProjektInfo* projekt,
                            SampleInfo* track) {
  if (!trackDc || !view || !area || !track) return;
  // Storyboard rows take one icon picture for all gaps from the layout, and no selection is needed
  // to see it.
  if (IsTrackDrawnAsStoryboard(track, projekt)) {
    DrawCellTransitions(trackDc, view, area, projekt, track);
    return;
  }
  SampleInfoView content{};
  GetViewAtLevel(&content, view, nullptr, track, projekt, SIV_LEVEL_CONTENT, 0, 0);
  bool inside = false;
  for (PlayListEntry* object : ObjectsOf(track)) {
    const bool visible = object->ple_StartZeit < content.siv_EndSample && object->ple_TempEndZeit > content.siv_StartSample;
    if (!visible) {
      // Relies on the objects standing in time order: the first one out of sight after a visible
      // one ends the loop, while those before the view are just passed over.
      if (inside) break;  // past the last one in sight
      continue;
    }
    inside = true;
    DrawTransitionOfObject(trackDc, view, area, projekt, track, object);
  }
}
