/*
 * Derives a bar's length in samples from rate and tempo and snaps positions to multiples of it.
 */
#include "audio/preview/BarGrid.h"

#include <climits>
#include <cmath>

#include "records/Projekt.h"

double GetSamplesPerBar(const ProjektInfo* project) {
  double rate = 44100.0;
  double tempo = 120.0;
  if (project) {
    if (project->pi_Periods > 0) rate = project->pi_Periods;
    if (project->pi_BPM >= 2.0 && project->pi_BPM <= 480.0) tempo = project->pi_BPM;
  }
  return rate * 60.0 / tempo * 4.0;
}

int32_t SnapToBar(double position, const ProjektInfo* project, double mode) {
  const double bar = GetSamplesPerBar(project);
  const double bars = position / bar;
  double whole;
  // The 1e-9 slack keeps a position on a bar line from slipping a whole bar through division
  // error.
  if (mode >= 1.0)
    whole = std::ceil(bars - 1e-9);
  else if (mode <= 0.0)
    whole = std::floor(bars + 1e-9);
  else
    whole = std::floor(bars + 0.5);
  // At 130 BPM and 44100 Hz bar 1 starts at 81415.38, giving 81416.
  const double snapped = std::ceil(whole * bar - 1e-6);
  if (snapped >= INT32_MAX) return INT32_MAX;
  if (snapped <= INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(snapped);
}
