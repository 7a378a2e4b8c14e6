// The store of the spectral filter dialog's last settings: the record with
// its three gain curves in the pair "fftfilt.tfi" (INI, section
// "Spektral-Filter-Parameter") and "fftfilt.tfix" (the gains of the main,
// sweep start and sweep end sets, Resolution/2 little-endian floats each,
// no header) in the program's "fx-preset" folder; the copy that tells
// whether the view needs drawing again; the backup kept between openings.
#pragma once

#include <cstdint>
#include <string>

#include "dsp/oldoffline/OfflineFilterCurves.h"

constexpr const char* kSpectralFilterSection = "Spektral-Filter-Parameter";

// The pair's base path (without extension): `folder` + "fftfilt", or the
// program's "fx-preset" folder when `folder` is empty.
std::string SpectralFilterPresetBase(const std::string& folder = {});

// Writes both files; false when one of them cannot be written (the curves
// would be lost).
bool SaveSpectralFilterPreset(const std::string& folder = {});

// What a load found.
struct SpectralFilterLoad {
  bool curvesRead = false;   // the ".tfix" matched the resolution and was read
  bool curvesRefused = false;  // it was there, but of another size
  bool changed = false;      // a view setting differs from the last drawing
};
// Reads both files: the keys (each defaulting to its current value), the
// resolution's curves and, when the ".tfix" holds exactly three times
// Resolution/2 floats, the gains; Result = Base x Gain after.
SpectralFilterLoad LoadSpectralFilterPreset(const std::string& folder = {});

// Index 0..9 of a size 256..131072; -1 for any other.
int32_t FftSizeIndexOf(int32_t resolution);

// The view-relevant fields at the last full drawing.
void SnapshotDrawnParams();
bool ParamsChangedSinceDraw();
// Makes the next comparison see the resolution as unchanged.
void SetDrawnResolution(int32_t resolution);

void BackupFilterParams();
void RestoreFilterParams();
