#include "arranger/draw/Markers.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <vector>

#include "arranger/draw/DrawSurfaces.h"
#include "arranger/draw/ObjectDrawing.h"
#include "arranger/draw/Ruler.h"
#include "arranger/draw/StoryboardCells.h"
#include "arranger/draw/TrackDecorations.h"
#include "arranger/geometry/ViewGeometry.h"
#include "core/settings/ProgramSettings.h"
#include "gui/legacy/SkinImages.h"
#include "model/services/Traversal.h"
#include "platform/ui/User.h"
#include "records/Marker.h"
#include "records/Projekt.h"
#include "records/Ranges.h"

namespace {

MarkerSkinEntry g_Skin[kMarkerTypes];
bool g_Loaded = false;
std::mutex g_Mutex;

// A marker without a skin picture is drawn as a small flag of this size.
constexpr int32_t kFlagWidth = 7;
constexpr int32_t kFlagHeight = 12;

bool IsStoryboardMode(const ProjektInfo* projekt) {
  const int32_t mode = projekt ? projekt->pi_DrawMode : -1;
  return mode >= 0 && mode < 4 && (ProgramSettings.DrawModes[mode].flags & kDrawModeStoryboard);
}

int32_t TypeIndex(int32_t type) { return type >= 0 && type < kMarkerTypes ? type : 0; }

// Markers that open a region up to the next marker of their type, drawn as a bar.
bool IsRegionMarkerType(int32_t type) { return type == MARKER_EMOTION; }

const MarkerListEntry* NextMarkerOfType(const MarkerListEntry* marker) {
  for (const MinNode* node = marker->mle_MinNode.mln_Succ; node && node->mln_Succ; node = node->mln_Succ) {
    const auto* next = reinterpret_cast<const MarkerListEntry*>(node);
    if (next->mle_Type == marker->mle_Type) return next;
  }
  return nullptr;
}

void ReadEntry(int32_t type) {
  char key[48];
  MarkerSkinEntry& e = g_Skin[type];
  RECT r{};
  auto read = [&](const char* form, RECT defaults) {
    std::snprintf(key, sizeof key, form, static_cast<long>(type));
    r = ReadSkinRectOrDefault("TIMELINE", key, defaults);
  };
  read("MarkerOffset_%02ld", RECT{0, 0, 0, 0});
  e.offset = POINT{r.left, r.top};
  read("MarkerPeak_%02ld", RECT{2147483647, 0, 0, 0});
  e.peak = r.left;
  read("MarkerTextOffset_%02ld", RECT{0, 0, 0, 0});
  e.textOffset = POINT{r.left, r.top};
  read("MarkerColor_%02ld", RECT{255, 0, 0, 0});
  e.colour = RGB(r.left & 0xFF, r.top & 0xFF, r.right & 0xFF);
  read("MarkerRow_%02ld", RECT{1, 0, 0, 0});
  e.row = r.left;
  read("MarkerTextHeight_%02ld", RECT{12, 0, 0, 0});
  e.textHeight = r.left;
}

}  // namespace

ServiceSlot<EmotionMarkerServices>& EmotionMarkerServiceSlot() {
  static ServiceSlot<EmotionMarkerServices> slot;
  return slot;
}

long LoadMarkerSkin() {
  std::lock_guard<std::mutex> lock(g_Mutex);
  if (g_Loaded) return 0;
  g_Loaded = true;
  for (int32_t type = 0; type < kMarkerTypes; ++type) {
    g_Skin[type] = MarkerSkinEntry{};
    ReadEntry(type);
  }
  return 0;
}

void FreeMarkerBitmaps() {
  std::lock_guard<std::mutex> lock(g_Mutex);
  for (MarkerSkinEntry& e : g_Skin) {
    if (e.picture) ::DeleteObject(e.picture);
    e.picture = nullptr;
  }
  // The next user (a new main frame) reads the skin again.
  g_Loaded = false;
}

const MarkerSkinEntry& GetMarkerSkin(int32_t type) {
  LoadMarkerSkin();
  return g_Skin[TypeIndex(type)];
}

int32_t GetMarkerStripHeight() {
  SIZE size{};
  MarkerListEntry start{};
  start.mle_Type = MARKER_START;
  GetMarkerPictureSize(&start, &size, nullptr);
  return size.cy;
}

void GetMarkerPictureSize(const MarkerListEntry* marker, SIZE* size, int32_t* peak) {
  const MarkerSkinEntry& skin = GetMarkerSkin(marker ? marker->mle_Type : 0);
  SIZE s{kFlagWidth, kFlagHeight};
  if (skin.picture) {
    BITMAP info{};
    if (::GetObject(skin.picture, sizeof info, &info)) s = SIZE{info.bmWidth, info.bmHeight};
  }
  if (size) *size = s;
  if (peak) {
    int32_t p = skin.peak == 2147483647 ? 0 : skin.peak;
    if (p < 0) p += s.cx;
    // The end's own flag has its staff on the right and its cloth towards
    // the range: at the view's right edge it stays in sight.
    if (!skin.picture && marker && marker->mle_Type == MARKER_END) p = kFlagWidth - 1;
    *peak = p;
  }
}

bool IsMarkerTypeDrawn(const ProjektInfo* projekt, int32_t type, int32_t pass) {
  if (type <= 0 || type >= kMarkerTypes) return false;
  switch (type) {
    case MARKER_BPM_QUARTER: case MARKER_THRUB_START: case MARKER_THRUB_END: case MARKER_SMOOTH_START:
    case MARKER_SMOOTH_END: case 19: return false;
    default: break;
  }
  auto among = [type](std::initializer_list<int32_t> types) {
    return std::find(types.begin(), types.end(), type) != types.end();
  };
  if (IsStoryboardMode(projekt) && among({3, 4, 5, 6, 7, 9, 10, 11})) return false;
  if (pass >= 2 && among({3, 4, 7, 9, 10, 11, 17, 18})) return false;
  if (projekt && projekt->pi_Type != PROJEKT_MOVIE && among({3, 4, 5, 6, 9, 10, 11, 18, 20})) return false;
  return true;
}

namespace {

// The marker row lies over the ruler's labels when the view leaves room
// above them, else in the band itself. A storyboard's band shows no time,
// so its markers stand in it, at its top.
int32_t MarkerRowTop(const ProjektInfo* projekt, const RECT& band) {
  if (IsStoryboardMode(projekt)) return band.top;
  return band.top - kFlagHeight - 2 >= 0 ? band.top - kFlagHeight - 2 : band.top;
}

void EraseMarkerRow(HDC dc, ProjektInfo* projekt, const SampleInfoView* view, uint32_t flags) {
  if (!dc || !projekt || !view || view->siv_Width <= 0) return;
  if (projekt->pi_Type != PROJEKT_MOVIE && projekt->pi_Type != PROJEKT_MEDIA) return;
  SampleInfoView content{};
  GetViewAtLevel(&content, view, nullptr, nullptr, projekt, SIV_LEVEL_CONTENT, SIV_ORIGIN_WINDOW, 0);
  RECT band{};
  GetRulerBandRect(&band, projekt, &content, flags);
  // In a storyboard the row is the band's own, and the band goes with it.
  const int32_t top = MarkerRowTop(projekt, band);
  const RECT row{band.left, top, band.right, top == band.top && IsStoryboardMode(projekt) ? band.bottom : band.top};
  if (row.top >= row.bottom || row.left >= row.right) return;
  // The ground alone: the window's own erasing would lay out its views anew
  // in the middle of their drawing.
  FillRectWithToolDialogBackground(projekt, dc, row);
}

}  // namespace

void DrawMarkerArea(HDC dc, ProjektInfo* projekt, const SampleInfoView* view, int32_t pass, uint32_t flags) {
  if (!dc || !projekt || !view || view->siv_Width <= 0) return;
  if (projekt->pi_Type != PROJEKT_MOVIE && projekt->pi_Type != PROJEKT_MEDIA) return;
  SampleInfoView content{};
  GetViewAtLevel(&content, view, nullptr, nullptr, projekt, SIV_LEVEL_CONTENT, SIV_ORIGIN_WINDOW, 0);
  RECT band{};
  GetRulerBandRect(&band, projekt, &content, flags);
  if (!IntersectWithClipBox(dc, &band, nullptr)) return;
  if (projekt->pi_GridSwitch) DrawGrid(dc, projekt, &content, true, flags | GRID_NO_LINES, static_cast<COLORREF>(-1));
  struct Laid {
    const MarkerListEntry* marker;
    int32_t x;
    int32_t regionWidth = -1;  // pixels of a region marker's bar; -1 none
    bool fromLeft = false;     // a region that began before the view
  };
  const EmotionMarkerServices& emotions = EmotionMarkerServiceSlot().Get();
  // A position's x as the tracks place it: in a storyboard mode by the cells
  // (a scene's end at its cell's right edge), else along the timeline.
  const bool cells = IsStoryboardMode(projekt);
  auto toX = [&](int32_t position) {
    return cells ? SampleToViewX(position, view, projekt) : ViewSampleToX(&content, position);
  };
  std::vector<Laid> laid, last;
  for (MinNode* node = GetHead(&projekt->pi_CursorList); node && node->mln_Succ; node = GetSucc(node)) {
    const auto* marker = reinterpret_cast<const MarkerListEntry*>(node);
    if (!IsMarkerTypeDrawn(projekt, marker->mle_Type, pass)) continue;
    const bool region = IsRegionMarkerType(marker->mle_Type);
    const MarkerListEntry* regionEnd = region ? NextMarkerOfType(marker) : nullptr;
    // In a storyboard mode the cells, not the span of samples, tell what is in
    // sight: the span stays as it was when the cells fill in.
    // The start and end flags stand on the cells' frames a person sees (the
    // first cell's left edge, the last cell's right edge), not in the gaps.
    // An end at the start's place (no range) stands with the start flag.
    const bool flag = marker->mle_Type == MARKER_START || marker->mle_Type == MARKER_END;
    const bool endSide = marker->mle_Type == MARKER_END && marker->mle_StartSample != projekt->pi_RangeInfo.ri_Left;
    const int32_t at =
        cells && flag ? SampleToViewFrameX(marker->mle_StartSample, view, projekt, endSide) : toX(marker->mle_StartSample);
    const bool inSpan =
        cells ? at >= content.siv_Left && at <= content.siv_Left + content.siv_Width
              : marker->mle_StartSample >= content.siv_StartSample && marker->mle_StartSample <= content.siv_EndSample;
    // A region that began before the view still shows while its end lies after the view's start.
    const bool fromLeft = !inSpan && regionEnd && marker->mle_StartSample < content.siv_StartSample &&
                          regionEnd->mle_StartSample > content.siv_StartSample;
    if (!inSpan && !fromLeft) continue;
    // Chapters inside the emotion ranges being edited give way to them.
    if (marker->mle_Type == MARKER_CHAPTER && emotions.inEmotionRange &&
        emotions.inEmotionRange(projekt, marker->mle_StartSample))
      continue;
    Laid item{marker, fromLeft ? content.siv_Left : at};
    item.fromLeft = fromLeft;
    if (regionEnd) {
      const int32_t right = toX(std::min(regionEnd->mle_StartSample, content.siv_EndSample));
      item.regionWidth = right - item.x;
    }
    if (marker->mle_Type == MARKER_START || marker->mle_Type == MARKER_END)
      last.push_back(item);
    else
      laid.push_back(item);
  }
  // END before START, both over the others.
  std::stable_sort(last.begin(), last.end(),
                   [](const Laid& a, const Laid& b) { return a.marker->mle_Type > b.marker->mle_Type; });
  laid.insert(laid.end(), last.begin(), last.end());
  const int32_t rowTop = MarkerRowTop(projekt, band);
  // Where the next marker of the item's row stands (30 pixels further for an
  // END marker, less its hot spot), or the view's right edge.
  auto nextInRow = [&](size_t i) {
    const int32_t row = GetMarkerSkin(laid[i].marker->mle_Type).row;
    for (size_t j = i + 1; j < laid.size(); ++j)
      if (GetMarkerSkin(laid[j].marker->mle_Type).row == row && laid[j].x > laid[i].x) {
        int32_t peak = 0;
        GetMarkerPictureSize(laid[j].marker, nullptr, &peak);
        return laid[j].x + (laid[j].marker->mle_Type == MARKER_END ? 30 : 0) - peak;
      }
    return content.siv_Left + content.siv_Width;
  };
  HGDIOBJ oldFont = ::SelectObject(dc, GetArrangerFont(10));
  ::SetBkMode(dc, TRANSPARENT);
  for (size_t i = 0; i < laid.size(); ++i) {
    const MarkerListEntry* marker = laid[i].marker;
    const MarkerSkinEntry& skin = GetMarkerSkin(marker->mle_Type);
    SIZE size{};
    int32_t peak = 0;
    GetMarkerPictureSize(marker, &size, &peak);
    const int32_t x = laid[i].fromLeft ? laid[i].x : laid[i].x - peak;
    const int32_t y = skin.offset.y < 0 ? band.bottom + skin.offset.y : rowTop + skin.offset.y;
    const int32_t type = marker->mle_Type;
    if (IsRegionMarkerType(type)) {
      // A bar in the region's colour from the marker to its end marker; the
      // last one, which only closes the region before it, shows nothing.
      COLORREF fill = 0;
      if (type == MARKER_EMOTION && emotions.markerColour) emotions.markerColour(marker, projekt, &fill);
      if (laid[i].regionWidth > 0) {
        HBRUSH brush = ::CreateSolidBrush(fill);
        const RECT bar{laid[i].x, y, laid[i].x + laid[i].regionWidth, y + size.cy};
        ::FillRect(dc, &bar, brush);
        ::DeleteObject(brush);
      }
      char name[kMarkerNameSize] = {};
      if (!emotions.emotionName ||
          !emotions.emotionName(marker->mle_Name, static_cast<int>(sizeof marker->mle_Name), name, sizeof name) ||
          !name[0])
        continue;
      int32_t limit = nextInRow(i) - (size.cx + 2 - peak) - laid[i].x;
      if (limit < 0) limit = 100;
      DrawClippedText(dc, projekt, laid[i].x + 2 + skin.textOffset.x, y + skin.textOffset.y, name, limit,
                      std::max(12, static_cast<int>(size.cy)), skin.colour, nullptr,
                      DT_LEFT | DT_TOP | DT_SINGLELINE, GetArrangerFont(10));
      continue;
    }
    if (skin.picture) {
      HDC source = ::CreateCompatibleDC(dc);
      HGDIOBJ old = ::SelectObject(source, skin.picture);
      ::TransparentBlt(dc, x, y, size.cx, size.cy, source, 0, 0, size.cx, size.cy, RGB(255, 0, 255));
      ::SelectObject(source, old);
      ::DeleteDC(source);
    } else {
      // A flag: its staff at the marker's position, its cloth to the right,
      // or to the left where the staff stands at the picture's right.
      HBRUSH brush = ::CreateSolidBrush(skin.colour);
      const int32_t at = laid[i].x;
      const int32_t tip = peak > 0 ? at - (kFlagWidth - 1) : at + kFlagWidth - 1;
      const RECT staff{at, y, at + 1, y + kFlagHeight};
      ::FillRect(dc, &staff, brush);
      HPEN pen = ::CreatePen(PS_SOLID, 1, skin.colour);
      HGDIOBJ oldBrush = ::SelectObject(dc, brush), oldPen = ::SelectObject(dc, pen);
      const POINT cloth[3] = {{at, y}, {tip, y + 3}, {at, y + 6}};
      ::Polygon(dc, cloth, 3);
      ::SelectObject(dc, oldBrush);
      ::SelectObject(dc, oldPen);
      ::DeleteObject(pen);
      ::DeleteObject(brush);
    }
    const bool label = type == MARKER_POSITION || type == MARKER_HARMONY ||
                       ((type == MARKER_SCRIPT || type == MARKER_CHAPTER) && pass < 2);
    if (!label || !marker->mle_Name[0]) continue;
    int32_t limit = content.siv_Left + content.siv_Width - x;
    for (size_t j = i + 1; j < laid.size(); ++j)
      if (GetMarkerSkin(laid[j].marker->mle_Type).row == skin.row && laid[j].x > laid[i].x) {
        limit = std::min(limit, laid[j].x - laid[i].x - 2 + (laid[j].marker->mle_Type == MARKER_END ? 30 : 0));
        break;
      }
    if (type == MARKER_POSITION || type == MARKER_HARMONY) limit = size.cx + 40;
    const char* text = std::strcmp(marker->mle_Name, "10") == 0 && type == MARKER_POSITION ? "0" : marker->mle_Name;
    DrawClippedText(dc, projekt, x + size.cx + 2 + skin.textOffset.x - 5, y + skin.textOffset.y, text, limit - size.cx - 2,
                    std::max(12, static_cast<int>(size.cy)), skin.colour, nullptr, DT_LEFT | DT_TOP | DT_SINGLELINE,
                    GetArrangerFont(10));
  }
  ::SelectObject(dc, oldFont);
}

void DrawMarkerAreaOnView(HDC dc, ProjektInfo* projekt, const SampleInfoView* view, int32_t pass, uint32_t flags) {
  if (!dc || !projekt || !view) return;
  EraseMarkerRow(dc, projekt, view, flags);
  DrawMarkerArea(dc, projekt, view, pass, flags);
}

bool DrawMarkerInAllViews(ProjektInfo* projekt, HDC dc, int32_t viewIndex, int32_t pass, uint32_t flags) {
  if (!projekt) return false;
  const int32_t views = std::clamp(projekt->pi_ViewCount, 0, kViewsPerProjekt);
  for (int32_t v = 0; v < views; ++v) {
    if (viewIndex >= 0 && v != viewIndex) continue;
    SampleInfo* first = GetFirstVisibleTrack(projekt, v);
    if (!first) continue;
    HDC own = dc ? nullptr : GetViewDC(projekt, v);
    HDC target = dc ? dc : own;
    if (!target) continue;
    // Outside a painting the marker row above the ruler band still shows the
    // markers where they stood: on the view's own DC the window's ground goes
    // over it first, or a moving marker (the start marker while winding)
    // leaves a trail.
    if (own)
      DrawMarkerAreaOnView(own, projekt, &first->si_View[v], pass, flags);
    else
      DrawMarkerArea(target, projekt, &first->si_View[v], pass, flags);
    if (own) ReleaseViewDC(projekt, own);
  }
  return true;
}
