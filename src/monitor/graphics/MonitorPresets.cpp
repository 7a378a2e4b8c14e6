/*
 * Looks up monitor sizes in a fixed table and works out the video size for a movie. The size comes
 * from a matching preset or from the divided render height, may then be shrunk to fit the window
 * layout, and is last raised to a minimum. ApplyMonitorVideoSize puts the result on the window;
 * SetProjectRenderResolution stores new values in the movie first and can then start that resize.
 */
#include "monitor/graphics/MonitorPresets.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "core/settings/ProgramSettings.h"
#include "gui/layout/CLayout.h"
#include "gui/layout/CLayoutCalculator.h"
#include "gui/layout/CLayoutWndManager.h"
#include "model/services/Notifications.h"
#include "model/services/ProjektSizeTempo.h"
#include "monitor/graphics/CGraphics.h"
#include "platform/win/StringTable.h"
#include "records/Projekt.h"
#include "video/geometry/AspectRatio.h"
#include "video/media/MediaReaders.h"

namespace {

// Not sorted by area (720 by 576 follows 960 by 540), so a search for the nearest or next smaller
// size cannot stop at the first fitting entry.
constexpr MonitorSizePreset kPresets[MONITOR_PRESET_COUNT] = {
    {34981, 160, 120}, {34982, 320, 240}, {34991, 360, 240}, {34994, 480, 270}, {34986, 360, 288}, {34987, 384, 288},
    {34988, 512, 288}, {34989, 640, 360}, {34983, 640, 480}, {34990, 720, 480}, {34995, 960, 540}, {34984, 720, 576},
    {34985, 768, 576}, {34992, 1024, 576}, {34993, 1280, 720}, {35173, 768, 432}, {35174, 384, 216}, {35175, 440, 330},
};

double AspectOf(LONG w, LONG h) { return (w >= 1 && h >= 1) ? static_cast<double>(w) / h : 0.0; }
// The tolerance lets rounded sizes match: 854 by 480 is 1.7792 and still counts as 16:9, which is
// 1.7778.
bool Near(double a, double b) { return std::fabs(a - b) < 0.01; }

// Smaller sizes (the next preset, else half) until the layout fits them.
SIZE FitSizeToLayout(SIZE size, double aspect) {
  CLayoutWndManager* manager = GetLayoutWndManager();
  CLayout* layout = manager ? manager->GetCurrentLayout() : nullptr;
  _tLayoutWindowInfo saved;
  if (!layout || !layout->GetWindowInfo(LAYOUT_ID_GRAPHICS, &saved)) return size;
  const MonitorGeometry& g = GetMonitorGeometry();
  while (size.cx > 0 && size.cy > 0) {
    _tLayoutWindowInfo trial = saved;
    const RECT& p = saved.position;
    // The window holds the video and the margins around it, so both are added to the size under
    // trial.
    trial.position = RECT{p.left, p.top, p.left + g.left + size.cx + g.right, p.top + g.top + size.cy + g.bottom};
    // The trial goes into the live layout because Calculate works on that object; the saved entry
    // has to be put back after the loop.
    layout->SetWindowInfo(LAYOUT_ID_GRAPHICS, trial);
    CLayoutRectMap rects;
    const uint32_t result = layout->Calculate(&rects, kLayoutPartAllButMainFrame | kLayoutPartMayForceFree, nullptr,
                                              layout->GetMaximizedMask());
    if (LayoutStepOf(result) != kLayoutStepSwitchToFree) break;
    // At 16:9 a size of 384 by 216 has no smaller preset and becomes 192 by 108, then 96 by 54.
    // Halving reaches 0 in the end, so the loop stops even if no size fits.
    if (!FindMonitorSizePreset(size, &size, aspect, PRESET_NEXT_SMALLER)) size = SIZE{size.cx / 2, size.cy / 2};
  }
  layout->SetWindowInfo(LAYOUT_ID_GRAPHICS, saved);
  return size;
}

}  // namespace

const MonitorSizePreset* GetMonitorSizePresets() { return kPresets; }

bool FindMonitorLayoutPreset(int32_t command, SIZE* size) {
  for (const MonitorSizePreset& p : kPresets)
    if (p.command == command) {
      if (size) *size = SIZE{p.width, p.height};
      return true;
    }
  return false;
}

bool FindMonitorSizePreset(SIZE size, SIZE* found, double aspect, int mode) {
  // An aspect outside 0.1 to 10, such as 0 for unknown, is replaced by that of the size itself:
  // 640 by 480 gives 1.333.
  if (aspect < 0.1 || aspect > 10) aspect = AspectOf(size.cx, size.cy);
  const int64_t area = static_cast<int64_t>(size.cx) * size.cy;
  const MonitorSizePreset* best = nullptr;
  if (mode == PRESET_NEXT_SMALLER) {
    // Takes the largest preset of the same aspect that is no larger in area and not the size
    // itself. From 640 by 480 at 4:3 that is 440 by 330.
    int64_t bestArea = -1;
    for (const MonitorSizePreset& p : kPresets) {
      const int64_t a = static_cast<int64_t>(p.width) * p.height;
      if (!Near(AspectOf(p.width, p.height), aspect) || a > area || (p.width == size.cx && p.height == size.cy))
        continue;
      if (a > bestArea) {
        bestArea = a;
        best = &p;
      }
    }
  } else if (mode == PRESET_MATCHING) {
    // A preset has to differ by less than the size's own area, so one of twice the area or more
    // cannot win this way, and an empty size finds nothing. For 700 by 394 at 16:9, 640 by 360 is
    // off by 45400 and 768 by 432 by 55976, so the first is taken.
    int64_t bestDiff = area;
    for (const MonitorSizePreset& p : kPresets) {
      if (!Near(AspectOf(p.width, p.height), aspect)) continue;
      // Equal width with a fitting aspect ends the search at once, whatever the areas say.
      if (p.width == size.cx) {
        best = &p;
        break;
      }
      const int64_t diff = std::llabs(static_cast<int64_t>(p.width) * p.height - area);
      if (diff < bestDiff) {
        bestDiff = diff;
        best = &p;
      }
    }
  }
  if (!best) return false;
  if (mode == PRESET_NEXT_SMALLER && best->width == size.cx && best->height == size.cy) return false;
  if (found) *found = SIZE{best->width, best->height};
  return true;
}

SIZE ComputeMonitorVideoSize(ProjektInfo* movie, bool fitToPresets, bool followLayout) {
  CGraphics* monitor = GetVideoMonitor();
  if (!monitor || !movie) return SIZE{0, 0};
  const RECT video = monitor->GetVideoRect();
  const SIZE current{video.right - video.left, video.bottom - video.top};
  const LONG h = movie->pi_Res[1];
  const double a = GetProjectAspectRatio(movie);
  const double ratio = movie->pi_AspectRatio > 0 ? movie->pi_AspectRatio : a;
  // Without presets the full render height is used, and the width follows from the ratio below.
  SIZE size{0, h};
  bool preset = false;
  if (fitToPresets) {
    if (FindMonitorSizePreset(current, &size, a, PRESET_MATCHING)) {
      preset = true;
    } else {
      // The quotient of the render height by 1, 2, 4, 8 … nearest to the
      // present height, dividing on while the last quotient exceeded 120.
      LONG divisor = 1, bestDistance = std::labs(h - current.cy);
      // A render height of 1080 with a present height of 300 tries 540, 270, 135 and 67 and
      // settles on 270, the nearest. On a tie the smaller divisor stays.
      for (LONG d = 2, last = h; last > 120; d *= 2) {
        last = h / d;
        if (std::labs(last - current.cy) < bestDistance) {
          bestDistance = std::labs(last - current.cy);
          divisor = d;
        }
      }
      size.cy = h / divisor;
    }
  }
  if (!preset) size.cx = RoundDoubleToLong(size.cy * ratio, 0.5);
  if (followLayout) size = FitSizeToLayout(size, ratio);
  // Comes after the layout fit, so the minimum wins even where the layout wanted less. With a
  // ratio of 1.25, a height of 120 gives a width of 150, which is too narrow, so the result is 160
  // by 128.
  if (size.cx < 160 || size.cy < 120) {
    size.cy = 120;
    size.cx = RoundDoubleToLong(120 * ratio, 0.5);
    if (size.cx < 160) {
      size.cx = 160;
      size.cy = ratio > 0 ? RoundDoubleToLong(160 / ratio, 0.5) : 120;
    }
  }
  return size;
}

bool ApplyMonitorVideoSize(ProjektInfo* movie, bool fitToPresets, bool followLayout) {
  CGraphics* monitor = GetVideoMonitor();
  if (!movie || movie->pi_Type != PROJEKT_MOVIE || !monitor) return false;
  const SIZE size = ComputeMonitorVideoSize(movie, fitToPresets, followLayout);
  SetMonitorVideoSize(size.cx, size.cy, !monitor->IsMaximized());
  // A maximised monitor stays over its display.
  monitor->RefreshMaximizedLayout();
  NotifyObjectChanged(movie, nullptr, 23, 0);
  return true;
}

void SetProjectRenderResolution(ProjektInfo* movie, SIZE size, double aspect, double frameRate, uint32_t flags) {
  if (!movie || movie->pi_Type != PROJEKT_MOVIE) return;
  bool changed = false;
  // Width and height are stored together or not at all; a zero or negative side leaves the old
  // resolution.
  if ((size.cx != movie->pi_Res[0] || size.cy != movie->pi_Res[1]) && size.cx > 0 && size.cy > 0) {
    movie->pi_Res[0] = size.cx;
    movie->pi_Res[1] = size.cy;
    changed = true;
    if (flags & 0x2) {
      const int32_t word = GetRealtimePrecisionSetting();
      // The low four bits hold the reduction and the others are kept: a word of 0x31 becomes 0x32
      // when the new height is 720 or more.
      const int32_t reduction = word & 15;
      int32_t next = reduction;
      if (reduction == 1 && size.cy >= 720) next = 2;
      // Tests the old reduction, not next, so it cannot undo the line above.
      if ((reduction == 2 || reduction == 4 || reduction == 8) && size.cy < 720) next = 1;
      if (next != reduction) {
        const int32_t newWord = (word & ~15) | next;
        ReopenAllMediaReaders(static_cast<DWORD>(newWord), static_cast<DWORD>(-1));
        // The settings store keeps the new word and saves it at exit.
        ProgramSettings.RealtimePrecision = newWord;
      }
    }
  }
  // A value outside the range, such as 0, leaves the stored one alone, so a caller can change one
  // setting without knowing the others. The frame rate below works the same way.
  if (aspect != movie->pi_AspectRatio && aspect >= 0.1 && aspect <= 10) {
    movie->pi_AspectRatio = aspect;
    changed = true;
  }
  if (frameRate != movie->pi_FrameRate && frameRate >= 0.001 && frameRate <= 1000) {
    movie->pi_FrameRate = frameRate;
    changed = true;
  }
  // Runs after the fields are stored, because the monitor size is computed from them, and it runs
  // even when nothing changed.
  if (flags & 0x4) ApplyMonitorVideoSize(movie, true, true);
  if (changed && (flags & 0x1)) NotifyObjectChanged(movie, nullptr, 23, 0);
}

std::string GetVideoModeKindDisplayName(LONG kind) {
  static const UINT ids[] = {3764, 3765, 3766, 3767, 5197};
  std::string text;
  // The range is tested before the array is indexed. A string that cannot be loaded also gives
  // "unknown".
  if (kind < 0 || kind > 4 || !JxLoadString(ids[kind], text)) return "unknown";
  return text;
}
