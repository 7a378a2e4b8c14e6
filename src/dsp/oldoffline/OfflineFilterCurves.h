// The module state of the offline spectral filter: the settings its dialog
// sets, the three curve sets (analysed spectrum, gain per bin, their product)
// and the operations on them, and the analysis that averages the magnitude
// spectrum of a range into a curve. One instance of each, used from the
// user-interface thread (the dialog, the analysis and the processing).
#pragma once

#include <cstdint>
#include <vector>

struct SampleInfo;

// The dialog's settings record; its preset files store these under the
// section "Spektral-Filter-Parameter", the keys being the field names.
struct SpectralFilterSettings {
  int32_t Resolution = 2048;  // FFT size N, 256 .. 131072
  int16_t Mode = 1;           // curve set in use: 1 filter, 2 morph start, 3 morph end
  int16_t Edit_Mode = 2;      // 2 the Gain curve leads (Result follows), 3 the Result curve leads
  int16_t Morph_Mode = 1;     // morph method 1..4
  int16_t Channels = 3;       // channels an analysis adds up: 1 left, 2 right, 3 both
  int16_t Analyse_Precision = 0;  // analysis hop: 0 N, 1 N/2, 2 N/8
  int16_t Analyse_Accuracy = 2;   // 2 Hann-windowed analysis frames
  int32_t Filter_Precision = 3;           // method of an offline run
  int32_t Filter_Precision_Realtime = 3;  // method of the preview
  float Vol = 0.0f;     // output gain in dB
  float Volold = 1.0f;  // linear factor currently inside the Gain curves
  // The view of the dialog that edits the curves.
  int16_t Drawmode = 1;         // 1 connected line, 2 bars
  int16_t Freq_lin_vs_log = 2;  // 1 linear, 2 logarithmic
  int16_t dB_lin_vs_log = 2;    // 1 linear magnitude, 2 decibels
  float Scrollx = 1.0f;         // 0 .. 1000
  float Scrolly = 600.0f;
  float zoomyfilter = 500.0f;  // gain axis zoom, 0 .. 1000
  int16_t Zoomx = 0;
  int16_t Zoomy = 600;
  int16_t Notes_vs_kHz = 1;
  int16_t Threshold = -120;  // dB, -200 .. 100
  int16_t Max_Range = 30;    // gain axis top, dB
  int16_t Min_Range = -114;  // gain axis bottom, dB
  int16_t Gitter = 2;
  int16_t Number_Figures = 2;  // traces shown, 1 .. 3
  int16_t Anal_Frames = 1;     // seconds the main set analyses, 0 the whole object
  int16_t FftSizeIndex = 3;    // Resolution = 2^(index + 8)
};
using SpectralFilterParams = SpectralFilterSettings;

// One curve set: per FFT bin 0 .. N/2 - 1 the analysed average magnitude,
// the gain and their product (the filtered spectrum the dialog draws). The
// arrays hold N entries; only the first N/2 (and the analysis' Nyquist bin)
// are used.
struct FilterCurveSet {
  std::vector<float> Base;
  std::vector<float> Gain;
  std::vector<float> Result;
};

constexpr int32_t kFilterCurveSets = 3;
constexpr int32_t kFilterPreviewValues = 131072;

struct FilterCurveStore {
  FilterCurveSet sets[kFilterCurveSets];
  int32_t CurvePoints = 0;         // N the arrays were made for
  int32_t PreviousResolution = 0;  // 0 before the first preparation
  int16_t CurvesReady = 0;         // 1 once the arrays of the resolution exist
  int16_t FirstUse = 1;            // set by the dialog when it opens
  // The preview's input ring and block buffer (for the dialog's playback).
  std::vector<float> previewInput;
  std::vector<float> previewBlock;
  float AnalysisMin = 0.0f;
  float AnalysisMax = 0.0f;
  // Set for the first pass of a two-channel analysis, which leaves the sums
  // unnormalised for the second pass to add to.
  int16_t AnalysisFirstPass = 0;
  // Set once the vocoder has laid its rise into Gain of set 2.
  int16_t VocoderTiltLaid = 0;
};

// The calling thread's module state: the shared one, or a private copy the
// thread bound (the preview's filler works on its own copy, so that the
// dialog can change the shared one meanwhile).
struct OfflineFilterRun;
struct OfflineFilterBinding {
  SpectralFilterSettings* settings = nullptr;
  FilterCurveStore* curves = nullptr;
  OfflineFilterRun* run = nullptr;
};
// Null unbinds.
void BindOfflineFilterState(const OfflineFilterBinding* binding);
const OfflineFilterBinding* BoundOfflineFilterState();

SpectralFilterSettings& OfflineFilterSettings();
FilterCurveStore& OfflineFilterCurves();
// The set selected by `mode` (1..3; anything else gives set 1).
FilterCurveSet& FilterCurveSetOf(int32_t mode);

// Makes the curve store match Resolution: unit curves at first use,
// resampled Gain and Result after a change (Base is cleared then).
void PrepareFilterCurves();
// Maps one set's Gain and Result from oldN to newN points: a finer
// resolution repeats each point newN / oldN times, a coarser one averages
// groups of oldN / newN.
void ResampleFilterCurve(const float* oldGain, const float* oldResult, float* newResult, float* newGain,
                         int32_t oldN, int32_t newN);
// The set of Mode: Gain 1, Result = Base.
void ResetFilterCurve();
// Applies Vol to the Gain curves of all sets (the factor lives inside them)
// and recomputes Result = Base x Gain.
void ApplyFilterVolume();
// Restores Result = Base x Gain (Edit_Mode 2) or Gain = Result / Base
// (Edit_Mode 3) for all sets, or for set 1 only.
void RecomputeFilterCurves();
void RecomputeFilterCurve1();

// Averages the magnitude spectrum of `length` samples from `start` of one
// channel (every stride-th element from channelOffset) into Base of the set
// of Mode, in 16-bit units, then normalises it to 100 x the mean magnitude
// per N samples. `total` is the sample's length in frames. Returns 1 when
// done or cancelled, 0 when the sample cannot be read.
int32_t AnalyseRangeSpectrum(SampleInfo* sample, int32_t start, int32_t length, int32_t total, int32_t stride,
                             int32_t channelOffset);
