/*
 * Keeps one default display aspect in InitialSettings and carries it into movies or takes it from
 * them. The changes to movies go through SetProjectRenderResolution, while the two questions
 * decide whether a change is made at all. Code that wants a new aspect in the open movies must
 * call SetDefaultAspectRatio first, since ApplyDefaultAspectToAllMovies reads the stored value.
 */
#include "settings/disc/SystemProperties.h"

#include "arranger/draw/DrawSurfaces.h"
#include "core/memory/MinList.h"
#include "core/memory/ProgramBase.h"
#include "core/settings/ProgramSettings.h"
#include "core/text/ResString.h"
#include "export/vidx_export_config/ExportValueLists.h"
#include "gui/legacy/requester/Requesters.h"
#include "model/records/Lookups.h"
#include "monitor/graphics/MonitorPresets.h"
#include "platform/gdi/Gdi.h"
#include "records/Projekt.h"

#include <cstdio>
#include <string>

namespace {

// Notify the change, fit the output quality to the height, adapt the monitor.
constexpr uint32_t kRenderFlags = 7;
constexpr int kAdjust = 3938;
constexpr int kCloseMovie = 6940;
constexpr int kIgnore = 1089;

SIZE MovieSize(const ProjektInfo* movie) { return SIZE{movie->pi_Res[0], movie->pi_Res[1]}; }

}  // namespace

double GetDefaultAspectRatio() { return InitialSettings.movieAspect > 0 ? InitialSettings.movieAspect : kAspect4To3; }

void SetDefaultAspectRatio(double aspect) { InitialSettings.movieAspect = aspect; }

void ApplyDefaultVideoFormat(ProjektInfo* movie) {
  if (!movie) return;
  // Width and height fall back separately: a default of 0 x 576 on a 720 x 480 movie gives 720 x
  // 576.
  SIZE size{InitialSettings.movieWidth ? InitialSettings.movieWidth : movie->pi_Res[0],
            InitialSettings.movieHeight ? InitialSettings.movieHeight : movie->pi_Res[1]};
  SetProjectRenderResolution(movie, size, GetDefaultAspectRatio(), InitialSettings.frameRate, kRenderFlags);
}

void TakeAspectFromMovie(ProjektInfo* movie) {
  if (movie && movie->pi_AspectRatio != GetDefaultAspectRatio()) SetDefaultAspectRatio(movie->pi_AspectRatio);
}

void ApplyDefaultAspectToAllMovies() {
  if (!SampleBase) return;
  // The walk stops at the list's end node, whose mln_Succ is null. The cast below relies on the
  // list node being the first thing in a ProjektInfo.
  for (MinNode* node = GetHead(&SampleBase->sb_PLProjektList); node && node->mln_Succ; node = GetSucc(node)) {
    auto* movie = reinterpret_cast<ProjektInfo*>(node);
    if (IsProjektOpenInView(movie))
      SetProjectRenderResolution(movie, MovieSize(movie), GetDefaultAspectRatio(), 0.0, kRenderFlags);
  }
}

int CheckLoadedMovieAspect(ProjektInfo* movie) {
  if (!movie) return 0;
  const double standard = GetDefaultAspectRatio();
  if (IsNearlyEqual(movie->pi_AspectRatio, standard, kAspectTolerance)) return 1;
  const std::string format = GetResStringOrDefault(6941, "%s / %s");
  const std::string own = FormatAspectRatio(movie->pi_AspectRatio), disc = FormatAspectRatio(standard);
  char text[2048];
  // The loaded text must hold exactly two %s, first for the movie's aspect and then for the
  // default one; a longer result is cut to fit.
  std::snprintf(text, sizeof text, format.c_str(), own.c_str(), disc.c_str());
  if (Req::AskTwoChoices(text, kAdjust, kCloseMovie) != 1) return 0;
  SetProjectRenderResolution(movie, MovieSize(movie), standard, 0.0, kRenderFlags);
  return 1;
}

int AskMiniHdDvdAspect(int apply) {
  if (apply && IsNearlyEqual(GetDefaultAspectRatio(), kAspect16To9, kAspectTolerance)) return 2;
  const int answer =
      Req::AskTwoChoicesOnce(GetResStringOrDefault(7305, ""), kAdjust, kIgnore, "HDDVD_16_TO_9_HINT_LONG", nullptr);
  if (answer == 1 && apply) {
    // The default is stored first because the next call hands out whatever is stored.
    SetDefaultAspectRatio(kAspect16To9);
    ApplyDefaultAspectToAllMovies();
  }
  return answer;
}

int GetDisplayColorDepth() { return 16; }
