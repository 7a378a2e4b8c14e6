// The weighted overlap-add engine of the offline spectral filter: frames of
// W input samples weighted by a windowed-sinc analysis window are folded into
// N points, transformed, changed and transformed back, extended periodically
// under a synthesis window and added into an output ring. A priming pass on
// a constant input measures the chain's gain, which is divided out when
// samples are written.
#pragma once

#include <cstdint>
#include <vector>

// Window length W, overlap O and hop H = trunc((W + 1) / O) of a method at
// FFT size N (methods 3, 4, 5, 7, 8 and 10; 2 sizes as 8; others as 3).
struct OfflineWolaGeometry {
  int32_t W = 0;
  float O = 0.0f;
  int32_t H = 0;
};
OfflineWolaGeometry OfflineWolaSizes(int32_t method, int32_t N);

// The samples read before a range starting at `rangeStart` so that its first
// frames are whole: all of them up to 4W, then 4W.
int32_t OfflineWolaPreRoll(int32_t rangeStart, int32_t W);

// One engine's rings, windows and positions (one for the processed signal,
// one for the vocoder's carrier). Times count from the first sample read.
struct OfflineWolaState {
  int32_t N = 0;
  int32_t W = 0;
  int32_t H = 0;
  float O = 0.0f;
  int32_t h = 0;         // half length of the analysis window, (W - 1) / 2
  int32_t hs = 0;        // half length of the synthesis window
  int32_t capacity = 0;  // of the rings, 4W
  int32_t frameCount = 0;
  int32_t nVorBereich = 0;      // pre-roll read before the range start
  int32_t PositionSchreib = 0;  // first sample frame of the run (range start - pre-roll)
  int32_t totalToProduce = 0;   // range length + pre-roll
  int32_t produced = 0;
  int64_t readTime = 0;  // samples read into the input rings so far
  std::vector<float> analysis;   // 2h + 1 values, centred
  std::vector<float> synthesis;  // 2hs + 1 values, centred
  std::vector<float> in[2];
  std::vector<float> out[2];
  std::vector<float> fft[2];  // N + 2 floats each
  std::vector<float> work[2];
  std::vector<float> norm;  // the chain's gain x 100000 over one hop
};
const OfflineWolaState& OfflineWolaSignalState();

// Builds the windows of a state sized for `method` at N; with synthesis the
// synthesis window has the hop as its sinc period, and where the analysis
// window is longer than the transform it is made alias-free (WolaSynthesis.h):
// twice as long, so that an unchanged spectrum gives the input back. Without
// synthesis it is the analysis window.
void BuildOfflineWolaWindows(OfflineWolaState* w, int32_t method, int32_t N, bool withSynthesis);
// Runs the chain without transform on the constant 100000 and keeps its
// steady output over one hop as the gain to divide out; the rings are clear
// afterwards.
// Frame f is centred at -h + f H and reads its input through f H; frames
// start at OfflineWolaFirstFrame, the first that reaches time 0 under the
// synthesis window, and after frame f the hop from -h - hs + f H is complete.
int64_t OfflineWolaFirstFrame(const OfflineWolaState& w);
void PrimeOfflineWolaBuffers(OfflineWolaState* w);
// frame[(p + j) mod N] += ring[(p + j) mod capacity] x analysis[j] for
// j = -h .. h, after clearing the frame.
void OfflineWolaAnalysisFold(const OfflineWolaState& w, const float* ring, float* frame, int64_t p);
// ring[(q + k) mod capacity] += synthesis[k] x frame[(q + k) mod N] for
// k = -hs .. hs.
void OfflineWolaSynthesisAdd(const OfflineWolaState& w, float* ring, const float* frame, int64_t q);

// How far the preview's frames run ahead of its playback, in values of its
// output ring: half the ring, less where a block and one frame's values
// would not fit beside it.
int64_t PreviewReadAhead(int64_t capacity, int64_t blockValues, int64_t frameValues);
