// What the big drag cursor asks of the arranger's views: which movie a DC
// draws for, the DC of a movie's view, whether a movie is still open, a
// track's prepared background DC (si_TempDC) and the storyboard's cell. The
// views fill the set when they are built; without it the cursor draws over
// the DC it is given and restores only what it saved itself.
#pragma once

#include "platform/win/WinTypes.h"

struct ProjektInfo;
struct SampleInfo;

struct BigCursorServices {
  // The movie whose window or view owns the DC's window, or null.
  ProjektInfo* (*findProjektByDC)(HDC dc) = nullptr;
  HDC (*getViewDC)(ProjektInfo* projekt, int view) = nullptr;
  void (*releaseViewDC)(ProjektInfo* projekt, int view, HDC dc) = nullptr;
  bool (*isLoadedProjekt)(ProjektInfo* projekt) = nullptr;
  // Draws the track's background of the view into si_TempDC (mode as the
  // views define it); false when there is nothing to draw from.
  bool (*getTrackDC)(ProjektInfo* projekt, SampleInfo* track, int view, int mode) = nullptr;
  void (*releaseTrackDC)(ProjektInfo* projekt, SampleInfo* track, int view) = nullptr;
  // Whether the movie's current view mode is a storyboard, and its cell width
  // with the gap.
  bool (*isStoryboardMode)(ProjektInfo* projekt) = nullptr;
  int (*storyboardItemWidth)() = nullptr;
};

const BigCursorServices& GetBigCursorServices();
BigCursorServices SetBigCursorServices(const BigCursorServices& services);
