// Offline processes on the sample pages of media projects: the peak of a
// track, normalising a project, reversing its range, the offline resample
// and time stretch of a processed copy, and the resonator pass of the gater.
// Every sample goes through the page cache's sample pointers.
#pragma once

#include <cstdint>

#include "audio/output/MixerDsp.h"

struct AudioProcessParams;
struct ProjektInfo;
struct SampleInfo;

// The largest magnitude of `count` interleaved samples from `start`: the
// integer value of 8- and 16-bit tracks, the float value of float tracks
// (full scale 1.0); 0 for none.
double FindMaxInTrack(SampleInfo* track, int64_t start, int64_t count);
// The normalisation percentage (100 after FindMaxLevelOfAllTracks).
int32_t GetNormalizePercentage();
void SetNormalizePercentage(int32_t percentage);
// Brings the project's peak to 32512 of 32768 (8-bit: 127 of 128) on every
// track; false when nothing was done (no track, silence).
bool FindMaxLevelOfAllTracks(ProjektInfo* projekt);
// G = trunc(P * 128 / 100) * 32512 / M, each sample (G * s) >> (23 - bits),
// limited; float tracks take the factor (32512 / 32768) / M.
void NormalizeTrackRange(SampleInfo* track, int64_t start, int64_t end, double maximum);
// The peak of frames [start, end): channel mode 0x1 the right channel only,
// 0x2 the left only (stereo tracks); as a fraction of full scale when asked.
// 0 for no track or one without audio data.
double GetTrackPeakLevel(SampleInfo* track, int64_t start, int64_t end, uint32_t channelMode, bool asFraction);
bool GetTrackStereoPeakLevels(SampleInfo* track, int64_t start, int64_t end, double* left, double* right,
                              bool asFraction);
// Two or more 8/16-bit tracks: the first gets the mean of the first two, the
// second its negation; one stereo 16-bit track: right = -left.
bool MonoSumWithInvertedCopy(ProjektInfo* projekt);
// Reverses the frames of the project's range (pi_RangeInfo) on its 8- and
// 16-bit tracks; false for an empty range.
bool ReverseProjectRange(ProjektInfo* projekt);
// Process 33150 (resample) or 33151 (time stretch) from source into target
// by the process factor; the resample is band-limited (best sinc quality)
// and gives factor x length + 1 frames. The stretch belongs to the tempo
// core (dsp/tempo), which takes process 33151 over when it is installed;
// here it answers false.
bool ApplyTempoChangeToObject(ProjektInfo* source, ProjektInfo* target, AudioProcessParams* process, bool setRate);
// One track into another at `factor` times its length.
bool ResampleTrack(SampleInfo* source, SampleInfo* target, double factor);

// The gater's step through the mixer's resonator record (its coefficients
// from SetResonatorCoefficients): y = B0 x - C1 y1 - C2 y2 on the history of
// `channel` (0 left, 1 right), outputs below 1e-200 in size taken as 0.
double ResonatorStep(ResonatorState* state, double x, int32_t channel = 0);

// The main window's progress display over `total` units with the text of a
// string id, shown while the object lives; Set moves it on now and then.
class OfflineProgress {
 public:
  OfflineProgress(int32_t stringId, int64_t total);
  ~OfflineProgress();
  OfflineProgress(const OfflineProgress&) = delete;
  OfflineProgress& operator=(const OfflineProgress&) = delete;
  void Set(int64_t done);

 private:
  int64_t m_total;
  int64_t m_scale = 1;
  int64_t m_shown = 0;
};

// Fills the offline members of OfflineProcessServices (reverse, normalise,
// the tempo change) and, with the gater, its pattern.
void InstallOfflineAudioServices();
