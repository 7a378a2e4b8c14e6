// The offline spectral filter: its single entry (analyse a range into the
// current curve set, or filter a range with the curves), the frame
// operations that apply the curves to one FFT frame, and the weighted
// overlap-add engine that runs the finer methods. Module state, used from
// the user-interface thread.
#pragma once

#include <cstdint>

struct ProjektInfo;
struct SampleInfo;

enum OfflineFilterKind : int32_t {
  OFFLINE_FILTER_ANALYSE = 0,
  OFFLINE_FILTER_PROCESS = 1,
};

enum OfflineProcessType : int32_t {
  OFFLINE_PROCESS_CURVES = 1,   // filter or morph with the curves
  OFFLINE_PROCESS_VOCODER = 4,  // channel vocoder with a carrier sample
};

// The run state the dialog sets before each run.
struct OfflineFilterRun {
  int32_t Preview = 0;
  // 1 (re)start, 2 a self-contained run, 0 a continuing preview, -1 stopping.
  int32_t RunState = 2;
  int32_t ProcessType = OFFLINE_PROCESS_CURVES;
  // 0 one channel, 1 the mean of two, 2 each channel separately.
  int32_t InputMode = 2;
  int32_t Busy = 0;
  // The block the preview asks for (set by the dialog's playback refill
  // before each call; its length in values) and the start of the one before.
  int32_t PreviewStart = 0;
  int32_t PreviewLength = 0;
  int32_t PreviousPreviewStart = 0;
  int32_t PreviousMethod = -1;
  // Progress of a morph through the run: FrameIndex of FrameCount.
  float FrameIndex = 1.0f;
  float FrameCount = 1.0f;
};
OfflineFilterRun& OfflineFilterRunState();

// The carrier of the vocoder: its sample (mono, interleaved stereo, or two
// tracks) and the dialog's mix of noise and a pulse train into it. Amounts
// are linear factors.
struct VocoderCarrierSettings {
  SampleInfo* carrier = nullptr;
  SampleInfo* carrierSecondTrack = nullptr;
  float smoothing = 0.0f;     // envelope smoothing over time, the fader value
  float noiseAmount = 0.0f;   // white noise, rand() x amount
  float pulseAmount = 0.0f;   // square pulses of 35000 x amount
  float carrierGain = 1.0f;
  int32_t pulseState = 0;     // 1 during the first half of a period
  int32_t pulseCounter = 0;   // samples since the period start
  float pulseSemitones = 0.0f;
  float pulseFrequency = 27.5f;  // 27.5 x 2^(semitones / 12)
  int32_t loop = 0;           // read past the carrier's end from its start
};
VocoderCarrierSettings& OfflineVocoderCarrier();

// Analyses (kind 0) or filters (kind 1) `length` frames from `start` of the
// sample. `second` is the sample's second track when it is stored as two
// mono tracks; `total` its length in frames; `checkLength` the length an
// analysis compares with the resolution. stride 1 for mono data or separate
// tracks, 2 for interleaved stereo; the channel offsets (0 or 1) select the
// channel of an analysis and of a filter run. Methods 0..2 run the quick
// overlap-add path, 3 and above the weighted overlap-add engine. Returns 1
// when done, stopped with a message or cancelled, 0 when the sample cannot
// be read or written.
int32_t RunOfflineSpectralFilter(int32_t kind, SampleInfo* sample, SampleInfo* second, int32_t start,
                                 int32_t length, int32_t checkLength, int32_t total, int32_t stride,
                                 int32_t analysisOffset, int32_t filterOffset);

// The weighted overlap-add engine's whole job over a range (methods 3, 4, 5,
// 7, 8 and 10); the vocoder reads the carrier of OfflineVocoderCarrier().
// Returns 1 when done or cancelled, 0 when a buffer or the sample fails.
int32_t RunOfflineWolaFilter(SampleInfo* sample, SampleInfo* second, int32_t processType, int32_t length,
                             int32_t start, int32_t total, int32_t stride, int32_t filterOffset);

// One block of the preview through the engine (Preview set): frames of the
// range from PreviewStart on, wrapping at its end, appended to the
// preview's output ring (clamped to the 16-bit range, pairs when two
// channels are processed), and PreviewLength values of it copied into the
// curve store's preview block. The stream continues from block to block
// (RunState 0) and restarts when RunState is 1 or the size, method or input
// changes; RunState -1 frees it after the block. The ring is read half its
// capacity behind the frames: a new stream's first block runs the frames
// until they have made the block and that read-ahead, so the preview starts
// with its sound rather than silence; a later block runs fewer frames while
// the ring holds more than a frame's values beyond the read-ahead, and more
// when it would come short.
int32_t RunOfflineWolaPreview(SampleInfo* sample, SampleInfo* second, int32_t processType, int32_t rangeStart,
                              int32_t rangeLength, int32_t stride, int32_t filterOffset);

// Frees the engine's rings, windows and the preview's stream (about 5 MB at
// N = 8192) once no pass uses them: at once when none runs, else when the
// last running pass (the preview filling a block on the audio thread, or a
// run whose progress let this be called) ends. The next pass builds them
// again. True when they were freed at once.
bool ReleaseOfflineWolaBuffers();

// Filters the media's range (its whole length when no range is set) with
// the current curves, channel by channel; true when it ran.
bool ApplyOfflineSpectralFilter(ProjektInfo* media);
// Fills OfflineProcessServices.applySpectralFilter with it.
void InstallOfflineSpectralFilterServices();

// Frame operations: N time samples in `frame` (N + 2 floats) are
// transformed, changed per bin 0 .. N/2 - 1 (the Nyquist bin stays) and
// transformed back in place. `power` and `phase` are work arrays of
// N/2 + 1 floats (the peak morph only).
void FilterFrameWithCurve(float* frame, int32_t N);
void MorphFrameLinear(float* frame, int32_t N);
void MorphFrameShifted(float* frame, int32_t N);
void MorphFrameShift(float* frame, int32_t N);
void MorphFramePeaks(float* frame, int32_t N, float* power, float* phase);
// The operation the settings select (Mode 1 the filter curve, 2 and 3 the
// morph of Morph_Mode, which first advances FrameIndex).
void ProcessCurveFrame(float* frame, int32_t N, float* power, float* phase);

// The peak bin of curve[1 .. last] (first maximum; `none` when no entry is
// positive).
int32_t FindCurvePeak(const float* curve, int32_t last, int32_t none);
