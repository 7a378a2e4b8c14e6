// The weighted overlap-add pipeline of the spectral engine: windows, folding
// of long analysis windows into N points, hop bookkeeping, pre-roll, the
// gain ring and the real-time flow control; and the frame routines that read
// source samples into the input rings and write finished samples out.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <mutex>

#include "audiofx/audioeffect/AudioEffect.h"
#include "core/log/Logger.h"
#include "core/memory/TypedMemory.h"
#include "core/samples/ProcessingFlag.h"
#include "core/samples/Progress.h"
#include "core/samples/SamplePages.h"
#include "dsp/fftengine/FftEngine.h"
#include "records/Sample.h"

namespace {

constexpr int32_t kEngineMemory = MEMTYPE_VARNEK_ZERO;
// Level of the test signal that PrimeWolaBuffers sends through the windows. WriteOutputFrames
// multiplies by it and divides by the measured gain, so its size cancels out.
constexpr float kGainScale = 100000.0f;
constexpr int32_t kProcessingNoiseReduction = 3;
constexpr int32_t kFilteringText = 1550;  // "Filtering..."

// A slot that is filled stays as it is, whatever its size, so a new size needs Give first.
void Take(float*& slot, int32_t values) {
  if (!slot && values > 0) slot = static_cast<float*>(AllocTypedMemory(values * 4, kEngineMemory));
}
// The count must be the one Take was given, as it goes to the allocator as the block's size; that
// is why the state keeps the sizes of the last allocation.
void Give(float*& slot, int32_t values) {
  if (slot) FreeTypedMemory(slot, values * 4, kEngineMemory);
  slot = nullptr;
}
void Clear(float* p, int32_t values) {
  if (p && values > 0) std::memset(p, 0, static_cast<size_t>(values) * 4);
}

// The result lies in 0 .. r - 1 for negative i too, which is needed since positions start at -h:
// Mod(-3, 8) is 5.
int32_t Mod(int32_t i, int32_t r) {
  const int32_t m = i % r;
  return m < 0 ? m + r : m;
}

// One window's run between a ring of r values and a frame of n: with
// kFold, frame[(start + j) mod n] += ring[(start + j) mod r] * w[j], else
// ring[...] += frame[...] * w[j], j < count; the inner loops stop where the
// ring or the frame wraps.
template <bool kFold>
void RingFrameRun(float* ring, int32_t r, float* frame, int32_t n, int32_t start, const float* w, int32_t count) {
  // Ring and frame index come from the same start, so a sample keeps its place modulo n from frame
  // to frame and through to the output ring.
  int32_t ri = Mod(start, r);
  int32_t fi = Mod(start, n);
  int32_t j = 0;
  while (j < count) {
    // With r 4096, n 1024 and start -512 the indices are 3584 and 512, so the first run is at most
    // 512 long and both then wrap to 0.
    const int32_t run = std::min({count - j, r - ri, n - fi});
    if constexpr (kFold) {
      for (int32_t k = 0; k < run; ++k) frame[fi + k] += ring[ri + k] * w[j + k];
    } else {
      for (int32_t k = 0; k < run; ++k) ring[ri + k] += frame[fi + k] * w[j + k];
    }
    j += run;
    ri += run;
    fi += run;
    if (ri == r) ri = 0;
    if (fi == n) fi = 0;
  }
}
void FoldRing(float* frame, int32_t n, float* ring, int32_t r, int32_t start, const float* w, int32_t count) {
  RingFrameRun<true>(ring, r, frame, n, start, w, count);
}
void UnfoldAdd(float* ring, int32_t r, float* frame, int32_t n, int32_t start, const float* w, int32_t count) {
  RingFrameRun<false>(ring, r, frame, n, start, w, count);
}

}  // namespace

int32_t WolaModeOfCode(int32_t code) {
  switch (code) {
    case 3:
    case 8:
    case 10:
    case 4: return code;
    case 6:
    case 9:
    case 11: return 4;
    default: return 3;
  }
}

// Gives window length, overlap factor and ring factor for a mode. The rings are allocated as K * N
// but used as 4 * L long, so K must cover that: mode 8 has L = 2N and needs its 8.
WolaModeConfig WolaModeSizes(int32_t mode, int32_t N) {
  WolaModeConfig c;
  switch (mode) {
    case 8: c = {2 * N, 4.0f, 0, 8, 2}; break;
    case 4: c = {N - 1, 4.0f, 0, 4, 4}; break;
    case 10: c = {static_cast<int32_t>(1.5 * N - 1), 2.0f, 0, 6, 0}; break;
    default: c = {N, 3.0f, 0, 8, 3}; break;
  }
  // The + 1 makes the hop come out even where L is one short: N 1024 gives 256 in mode 4 and 768
  // in mode 10. Mode 8 gives 512 and mode 3 gives 341.
  c.hop = static_cast<int32_t>((c.L + 1) / c.f);
  return c;
}

// Each result has a row in GetFrameLatencyParts, so GetSpectralLatency need not look at its return
// value.
int32_t MapLatencyType(int32_t filterMode) {
  switch (filterMode) {
    case 1: return 8;
    case 2: return 3;
    case 3: return 7;
    case 4: return 4;
    case 6: return 6;
    case 8: return 9;
    case 11: return 11;
    default: return 3;
  }
}

bool GetFrameLatencyParts(int32_t code, int32_t N, int32_t* fixedPart, int32_t* framePart) {
  const int32_t M = N / 2;
  int32_t fixed, frame;
  switch (code) {
    case 3: fixed = 2000, frame = 4 * M; break;
    case 4:
    case 6:
    case 9:
    case 11: fixed = 2000, frame = 4 * M - 4; break;
    case 7: fixed = 3000, frame = 16 * M; break;
    case 8: fixed = 3000, frame = 8 * M; break;
    default: return false;
  }
  if (fixedPart) *fixedPart = fixed;
  if (framePart) *framePart = frame;
  return true;
}

// Filter mode 2 at N 2048 maps to code 3: 2000 + 4096 + 2048 = 8144.
int32_t GetSpectralLatency(int32_t filterMode, int32_t N) {
  int32_t fixed = 0, frame = 0;
  GetFrameLatencyParts(MapLatencyType(filterMode), N, &fixed, &frame);
  return fixed + frame + N;
}

// Clears positions and sizes before an offline run but not the buffers, nor K, ringAlloc,
// seglallocalt and Nalt, which are needed to free the buffers with their true sizes and to notice
// a change.
void CFFTMBFX::ResetBlockCounters() {
  WolaState* w = m_pBlockState;
  if (!w) return;
  w->nFrames = 0;
  w->samplesRead = w->samplesWritten = 0;
  w->altPos[0] = w->altPos[1] = 0;
  w->firstFrame = 0;
  w->nVorBereich = 0;
  w->OverlapMode = w->Nconf = w->L = w->L2 = w->HopIn = w->HopOut = w->h = w->h2 = 0;
  w->RingIn = w->RingOut = w->PosIn = 0;
  w->PosOut = w->End = w->PositionSchreib = w->readStart = 0;
  w->Factor = 0.0f;
  w->ReadCount = w->WriteCount = 0;
  w->half = w->Ncopy = 0;
  w->endCopy = 0;
  w->frameCounter = 0;
  w->previousOverlapMode = 0;
  w->BlocksPerBuffer = 0;
  w->nRateCorrection = 0;
}

// Frees with the sizes recorded at allocation, not with N and K, because ProcessSpectralBlocks has
// already stored the new frame length and ring factor when it calls this.
void CFFTMBFX::FreeBlockStateBuffers(bool traceBeforeNew) {
  WolaState* w = m_pBlockState;
  if (!w) return;
  const int32_t ring = w->ringAlloc;
  const int32_t frame = w->seglallocalt;
  for (WolaChannel& c : w->channel) {
    Give(c.in1, ring);
    Give(c.out1, ring);
    Give(c.frame1, frame);
    Give(c.work[0], frame);
    Give(c.work[1], frame);
    Give(c.staging, ring);
  }
  if (m_pRunState) {
    for (float*& r : m_pRunState->outRing) Give(r, m_pRunState->outRingLength);
  }
  Give(w->in2, ring);
  Give(w->out2, ring);
  Give(w->gain, 2 * ring);
  Give(w->frame2, frame);
  Give(w->analysis, 4 * w->Nalt);
  Give(w->synthesis, 4 * w->Nalt);
  if (traceBeforeNew) {
    TraceLog("Deallocvor Neu seglallocalt %ld\n", static_cast<long>(w->seglallocalt));
    TraceLog("Dealloc vor Neu seglalloc %ld\n", static_cast<long>(w->seglalloc));
    TraceLog("Dealloc vor Neu Nalt %ld\n", static_cast<long>(w->Nalt));
  }
  // -2 makes the next setup allocate again, since it tests for 2.
  if (m_pRunState && m_pRunState->bufferState == 2) m_pRunState->bufferState = -2;
}

// Needs N, K, seglalloc, halfPlus2, L and the ring lengths set beforehand. On a change of channel
// count the old sets have been freed, so the resizes drop empty slots.
void CFFTMBFX::AllocateBlockStateBuffers() {
  WolaState* w = m_pBlockState;
  SpectralRunState* rs = m_pRunState;
  const int32_t ring = w->K * w->N;
  const int32_t frame = w->seglalloc;
  const int32_t channels = std::max(m_nChannels, 1);
  w->channel.resize(static_cast<size_t>(channels));
  rs->outRing.resize(static_cast<size_t>(channels), nullptr);
  rs->dest16.resize(static_cast<size_t>(channels), nullptr);
  rs->destFloat.resize(static_cast<size_t>(channels), nullptr);
  // Fixed at the first allocation and asked for with 2 and 16384, not the current channels and N,
  // so a later change of frame length keeps it.
  if (rs->outRingLength <= 0) rs->outRingLength = SpectralOutputRingLength(2, 16384);
  for (size_t i = 0; i < w->channel.size(); ++i) {
    WolaChannel& c = w->channel[i];
    Take(c.in1, ring);
    Take(c.out1, ring);
    Take(c.frame1, frame);
    Take(c.work[0], frame);
    Take(c.work[1], frame);
    Take(c.staging, ring);
    Take(rs->outRing[i], rs->outRingLength);
    c.rtWrite = c.rtRead = c.rtWritePrev = c.rtReadPrev = 0;
    c.bytesWritten = c.bytesRead = 0;
  }
  Take(w->in2, ring);
  Take(w->out2, ring);
  Take(w->gain, 2 * ring);
  Take(w->frame2, frame);
  Take(w->analysis, 4 * w->N);
  Take(w->synthesis, 4 * w->N);
  TraceLog("seglallocalt Alloc %ld\n", static_cast<long>(w->seglallocalt));
  TraceLog("wo2->seglalloc Alloc%ld\n", static_cast<long>(w->seglalloc));
  rs->bufferState = 2;
  // From here on a record of what was allocated: FreeBlockStateBuffers needs the sizes, and
  // ProcessSpectralBlocks compares N and the channel count with it to see whether the buffers
  // still fit.
  w->ringAlloc = ring;
  w->seglallocalt = frame;
  w->halfPlus2alt = w->halfPlus2;
  w->inRingAlt = w->RingIn;
  w->outRingAlt = w->RingOut;
  w->Nalt = w->N;
  w->Lalt = w->L;
  w->L2alt = w->L2;
  w->nSetsAllocated = m_nChannels;
}

// Makes both windows as a sinc under a Hamming curve, with zeros at multiples of N for analysis
// and of the hop for synthesis. h, h2 and sincPeriod must be set. tap() spreads the curve over h
// for both windows, which holds as long as L2 equals L.
void CFFTMBFX::BuildWolaWindows(int32_t, int32_t, int32_t, int32_t) {
  WolaState* w = m_pBlockState;
  const int32_t h = w->h;
  const int32_t N = w->N;
  // Taps -h .. h around the centre 2N of each 4N-float window.
  float* a = w->analysis + 2 * N;
  float* s = w->synthesis + 2 * N;
  double sum = 0.0;
  auto tap = [&](int32_t i, double period) {
    const double hamming = 0.54 + 0.46 * std::cos(M_PI * i / h);
    if (i == 0) return hamming;
    return hamming * period * std::sin(3.14159 * i / period) / (3.14159 * i);
  };
  for (int32_t i = -h; i <= h; ++i) sum += tap(i, N);
  // The analysis taps add up to 2, and the synthesis taps carry the inverse factor, so the two
  // scalings cancel.
  for (int32_t i = -h; i <= h; ++i) a[i] = static_cast<float>(tap(i, N) * 2.0 / sum);
  const int32_t h2 = w->h2;
  for (int32_t i = -h2; i <= h2; ++i) s[i] = static_cast<float>(tap(i, w->sincPeriod) * sum / 2.0);
}

// Lays the windowed stretch of the input ring around PosIn over one frame of N values. In mode 8
// at N 1024 that is 2046 taps, so two layers add up; in mode 3 the 1022 taps fit in the frame. The
// frame is cleared first because FoldRing adds.
void CFFTMBFX::WolaAnalysisFold(int32_t channels, int32_t channelsOfObject, int32_t buffer, int32_t) {
  WolaState* w = m_pBlockState;
  WolaChannel& c = w->channel[static_cast<size_t>(buffer)];
  const bool mono = (channels == 1 && channelsOfObject == 1) || m_pRunState->singleChannel == 1;
  const float* taps = w->analysis + 2 * w->N - w->h;
  Clear(c.frame1, w->N + 2);
  FoldRing(c.frame1, w->N, c.in1, w->RingIn, w->PosIn - w->h, taps, 2 * w->h);
  if (!mono) {
    Clear(w->frame2, w->N + 2);
    FoldRing(w->frame2, w->N, w->in2, w->RingIn, w->PosIn - w->h, taps, 2 * w->h);
  }
}

// The mirror of WolaAnalysisFold, around PosOut. It adds to what earlier frames left in the output
// ring, which works because WriteOutputFrames sets a slot to 0 once it is read.
void CFFTMBFX::WolaSynthesisAdd(int32_t channels, int32_t channelsOfObject, int32_t buffer, int32_t) {
  WolaState* w = m_pBlockState;
  WolaChannel& c = w->channel[static_cast<size_t>(buffer)];
  const bool mono = (channels == 1 && channelsOfObject == 1) || m_pRunState->singleChannel == 1;
  const float* taps = w->synthesis + 2 * w->N - w->h2;
  UnfoldAdd(c.out1, w->RingOut, c.frame1, w->N, w->PosOut - w->h2, taps, 2 * w->h2);
  if (!mono) UnfoldAdd(w->out2, w->RingOut, w->frame2, w->N, w->PosOut - w->h2, taps, 2 * w->h2);
}

namespace {

// Offline read and write counts of the next frame.
void AdvanceCounts(WolaState* w) {
  w->PosIn += w->HopIn;
  w->PosOut += w->HopOut;
  // Reads a full hop while the window's front edge is inside End, then the part that is left, then
  // nothing. Hop 341, h 511 and End 5000: at PosIn 4600 the edge is at 5111, so 230 values remain.
  if (w->PosIn + w->h <= w->End) w->ReadCount = w->HopIn;
  else if (w->PosIn + w->h - w->HopIn <= w->End) w->ReadCount = w->HopIn - (w->PosIn + w->h - w->End);
  else w->ReadCount = 0;
  // A value is finished when the window has passed it, so output starts once PosOut is above h2.
  // With h2 511 and hop 341 the positions run -511, -170, 171, 512: the frame at 512 writes 1
  // value, the next 341.
  if (w->PosOut > w->h2 + w->HopOut) w->WriteCount = w->HopOut;
  else if (w->PosOut > w->h2) w->WriteCount = w->PosOut - w->h2;
  else w->WriteCount = 0;
}

}  // namespace

// Sends a constant through the windows and stores what comes out as the gain ring. It borrows
// channel 0's rings and frame, and moves PosIn, PosOut, End and the counts, so the windows must
// exist before it and the positions must be set after it.
void CFFTMBFX::PrimeWolaBuffers(int32_t, int32_t, int32_t, int32_t) {
  WolaState* w = m_pBlockState;
  WolaChannel& c = w->channel[0];
  const int32_t R = w->RingIn;
  Clear(c.in1, w->ringAlloc);
  Clear(c.out1, w->ringAlloc);
  Clear(w->gain, 2 * w->ringAlloc);
  w->PosIn = w->PosOut = -w->h;
  w->End = R;
  w->ReadCount = 1;
  w->WriteCount = 0;
  int32_t inWrite = 0;
  int32_t outRead = 0;
  int32_t gainFill = 0;
  // The same taps as processing (-h .. h - 1), so that the gain ring
  // normalises the window that is used.
  const float* aTaps = w->analysis + 2 * w->N - w->h;
  const float* sTaps = w->synthesis + 2 * w->N - w->h2;
  float* frame = c.frame1;
  while (w->PosIn < w->End + w->L && ProcessingEnabledFlag.load() != 0) {
    for (int32_t i = 0; i < w->ReadCount; ++i) {
      c.in1[inWrite] = kGainScale;
      if (++inWrite == R) inWrite = 0;
    }
    Clear(frame, w->N + 2);
    FoldRing(frame, w->N, c.in1, R, w->PosIn - w->h, aTaps, 2 * w->h);
    UnfoldAdd(c.out1, R, frame, w->N, w->PosOut - w->h2, sTaps, 2 * w->h2);
    for (int32_t i = 0; i < w->WriteCount && gainFill < R; ++i) {
      w->gain[gainFill++] = c.out1[outRead];
      c.out1[outRead] = 0.0f;
      if (++outRead == R) outRead = 0;
    }
    AdvanceCounts(w);
  }
  Clear(c.in1, w->ringAlloc);
  Clear(c.out1, w->ringAlloc);
}

namespace {

// The gain for the output value at unwrapped ring index i: the primed ring
// over its R values, the steady period beyond (and before) it.
float GainAt(const WolaState* w, int32_t i) {
  const int32_t R = w->RingIn;
  if (i >= 0 && i < R) return w->gain[i];
  // Past the primed values the gain repeats with the hop, taken from index 2L on, where it is
  // steady. With L 1024 and hop 341, index 5000 becomes 2048 + (2952 mod 341) = 2272. Real time
  // also comes here with negative indices.
  const int32_t base = 2 * w->L;
  return w->gain[base + Mod(i - base, w->HopOut)];
}

}  // namespace

// Puts ReadCount new values into the input ring, from the input effect in mode 1, else from the
// tracks. 16-bit samples keep their range inside the engine, so float tracks are multiplied by
// 32768 to match. A 0 means that a sample pointer could not be made.
int32_t CFFTMBFX::ReadInputFrames(SampleInfo* source, SampleInfo* target, int32_t inputMode, int32_t length,
                                  int32_t start, int32_t, int32_t, int32_t channels, int32_t, int32_t,
                                  int32_t restart, int32_t buffer) {
  WolaState* w = m_pBlockState;
  SpectralRunState* rs = m_pRunState;
  WolaChannel& c = w->channel[static_cast<size_t>(buffer)];
  const int32_t R = w->RingIn;
  auto store = [&](float left, float right, bool two) {
    c.in1[c.inWrite] = left;
    if (two) w->in2[c.inWrite] = right;
    if (++c.inWrite == R) c.inWrite = 0;
  };
  const int32_t count = w->ReadCount;
  if (count <= 0) return 1;
  if (inputMode == 1) {
    if (!m_pInputEffect) return 1;
    const bool isFloat = rs->sourceIsFloat != 0;
    if (!isFloat) {
      const int32_t values = channels == 2 ? 2 * count : count;
      std::vector<int16_t> pulled(static_cast<size_t>(values));
      PullInputBytes(m_pInputEffect, reinterpret_cast<uint8_t*>(pulled.data()), values * 2, restart != 0);
      for (int32_t i = 0; i < count; ++i) {
        if (channels == 2) store(pulled[2 * i], pulled[2 * i + 1], true);
        else store(pulled[i], 0.0f, false);
      }
    } else if (m_nInterleave == 1) {
      std::vector<float*> staging;
      for (WolaChannel& ch : w->channel) staging.push_back(ch.staging);
      // The pull for buffer 0 fills the staging of the whole channel set, and the later buffers
      // just copy their own, so buffer 0 must come first.
      if (buffer == 0) GetInputFromAECUni(m_pInputEffect, staging.data(), count, true, restart != 0);
      for (int32_t i = 0; i < count; ++i) store(c.staging[i], 0.0f, false);
    } else {
      const int32_t values = channels == 2 ? 2 * count : count;
      std::vector<float> pulled(static_cast<size_t>(values));
      PullInputBytes(m_pInputEffect, reinterpret_cast<uint8_t*>(pulled.data()), values * 4, restart != 0);
      for (int32_t i = 0; i < count; ++i) {
        if (channels == 2) store(pulled[2 * i] * 32768.0f, pulled[2 * i + 1] * 32768.0f, true);
        else store(pulled[i] * 32768.0f, 0.0f, false);
      }
    }
    w->samplesRead += count;
    return 1;
  }
  // Offline, from the track(s) at the read position.
  rs->configured = 0;
  if (!source) return 1;
  const bool interleaved = channels == 2;
  const int64_t frameLimit = std::min<int64_t>(static_cast<int64_t>(start) + length,
                                               source->si_Length / (interleaved ? 2 : 1));
  // Read position in the track, counted from readStart, which lies before start by the pre-roll.
  const int64_t first = static_cast<int64_t>(w->readStart) + w->samplesRead;
  int32_t n = count;
  // With the limit at 5000, a read of 341 at 4900 takes 100 values and the other 241 become zeros.
  if (rs->realTime == 0 && first + n > frameLimit) n = static_cast<int32_t>(std::max<int64_t>(0, frameLimit - first));
  if (first < 0) n = 0;
  const float scale = source->si_BytesPerElement == 4 ? 32768.0f : 1.0f;
  if (n > 0) {
    VPointer* p = CreateSampleVPointer(source, static_cast<int32_t>(interleaved ? first * 2 : first), VP_READ,
                                       __FILE__, __LINE__);
    VPointer* q = nullptr;
    if (!interleaved && target)
      q = CreateSampleVPointer(target, static_cast<int32_t>(first), VP_READ, __FILE__, __LINE__);
    if (!p || (!interleaved && target && !q)) {
      if (p) FreeVPointer(p, __FILE__, __LINE__);
      if (q) FreeVPointer(q, __FILE__, __LINE__);
      return 0;
    }
    for (int32_t i = 0; i < n; ++i) {
      const float left = ReadVPointerSampleAsFloat(p) * scale;
      float right = 0.0f;
      if (interleaved) right = ReadVPointerSampleAsFloat(p) * scale;
      else if (q) right = ReadVPointerSampleAsFloat(q) * scale;
      store(left, right, interleaved || q);
      ++rs->sampleCounter;
    }
    FreeVPointer(p, __FILE__, __LINE__);
    if (q) FreeVPointer(q, __FILE__, __LINE__);
  }
  // What lies beyond the range reads as silence.
  for (int32_t i = n; i < count; ++i) store(0.0f, 0.0f, interleaved || target);
  // Counts the silence too, so the position moves on beyond the end while the tail runs out.
  w->samplesRead += count;
  return 1;
}

// Takes finished values from the output ring, divides by the gain and clears the slots for the
// next overlap. Offline, WriteCount frames go to the tracks; in real time a hop goes to the run
// state's ring, from which OutputRealTime serves the caller.
int32_t CFFTMBFX::WriteOutputFrames(SampleInfo* source, SampleInfo* target, int32_t, int32_t start,
                                    int32_t channelOffset, int32_t channels, int32_t buffer) {
  WolaState* w = m_pBlockState;
  SpectralRunState* rs = m_pRunState;
  WolaChannel& c = w->channel[static_cast<size_t>(buffer)];
  const int32_t R = w->RingOut;
  if (rs->realTime == 0) {
    const int32_t count = w->WriteCount;
    if (count <= 0 || !source) return 1;
    const bool interleaved = channels == 2;
    const bool two = interleaved || target;
    // Float tracks carry the 16-bit scale inside the engine.
    const float outScale = source->si_BytesPerElement == 4 ? kGainScale / 32768.0f : kGainScale;
    // Frames behind the range's end are only drained from the rings: the
    // pointers are made only while something is still written, as the
    // tail of the long overlap modes reaches past the end of the track.
    const bool writes = w->samplesWritten < w->endCopy;
    VPointer* p = nullptr;
    VPointer* q = nullptr;
    if (writes) {
      p = CreateSampleVPointer(source, (w->PositionSchreib + (interleaved ? 0 : channelOffset)) *
                                           (interleaved ? 2 : 1) + (interleaved ? channelOffset : 0),
                               VP_WRITE, __FILE__, __LINE__);
      if (!interleaved && target)
        q = CreateSampleVPointer(target, w->PositionSchreib + channelOffset, VP_WRITE, __FILE__, __LINE__);
    }
    if (writes && (!p || (!interleaved && target && !q))) {
      if (p) FreeVPointer(p, __FILE__, __LINE__);
      if (q) FreeVPointer(q, __FILE__, __LINE__);
      return 0;
    }
    for (int32_t i = 0; i < count; ++i) {
      const int32_t index = w->samplesWritten;
      const float gain = GainAt(w, index);
      const float left = c.out1[c.outRead] * outScale / gain;
      c.out1[c.outRead] = 0.0f;
      float right = 0.0f;
      if (two) {
        right = w->out2[c.outRead] * outScale / gain;
        w->out2[c.outRead] = 0.0f;
      }
      if (++c.outRead == R) c.outRead = 0;
      const int32_t position = w->PositionSchreib + i;
      if (index < w->endCopy) {
        // Frames of the pre-roll are stepped over, so the samples ahead of the range stay
        // untouched.
        if (position < start) {
          VPointerAdvance(p);
          if (interleaved) VPointerAdvance(p);
          else if (q) VPointerAdvance(q);
        } else {
          WriteVPointerSample(p, left);
          if (interleaved) WriteVPointerSample(p, right);
          else if (q) WriteVPointerSample(q, right);
        }
      }
      ++w->samplesWritten;
    }
    if (p) FreeVPointer(p, __FILE__, __LINE__);
    if (q) FreeVPointer(q, __FILE__, __LINE__);
    w->PositionSchreib += count;
    if (w->PosIn > 0 && w->ReadCount < w->HopIn) w->firstFrame = 0;
    return 1;
  }
  // Real time: into the run-state output ring, unclamped.
  float* ring = rs->outRing[static_cast<size_t>(buffer)];
  const int32_t S = rs->outRingLength;
  if (!ring || S <= 0 || (channels != 1 && channels != 2)) return 1;
  for (int32_t i = 0; i < w->HopIn; ++i) {
    // outRead starts in the middle of the ring of 4L, the slot of index -2L, so the gain index
    // runs 2L behind the count of written values.
    const float gain = GainAt(w, w->samplesWritten - 2 * w->L);
    ring[c.rtWrite] = kGainScale * c.out1[c.outRead] / gain;
    c.out1[c.outRead] = 0.0f;
    if (++c.rtWrite == S) c.rtWrite = 0;
    if (channels == 2) {
      ring[c.rtWrite] = kGainScale * w->out2[c.outRead] / gain;
      w->out2[c.outRead] = 0.0f;
      if (++c.rtWrite == S) c.rtWrite = 0;
    }
    if (++c.outRead == R) c.outRead = 0;
    ++w->samplesWritten;
  }
  return 1;
}

// The print for mono or selector 4 is the denoise state's own; otherwise selector 1, used for the
// second channel, takes buffer 12, and other selectors take buffer 11. The result may be null.
float* CFFTMBFX::NoisePrintFor(int32_t selector, bool mono) {
  if (mono || selector == 4) return m_pDenoiseState ? m_pDenoiseState->print : nullptr;
  // A print shorter than the frame's bins (one loaded with a project, say)
  // is refused: the frame reads N/2 values of it.
  const int32_t bins = m_pFrameSetup ? m_pFrameSetup->frameLength / 2 : 0;
  return m_pParams->GetSpectralBuffer(selector == 1 ? 12 : 11, bins);
}

// Hands over valuesPerCall values in runs that stop at the ring's end. Without a destination
// nothing is copied but the read cursor moves on, so the ring keeps time.
void CFFTMBFX::OutputRealTime(int32_t, int32_t buffer) {
  SpectralRunState* rs = m_pRunState;
  WolaChannel& c = m_pBlockState->channel[static_cast<size_t>(buffer)];
  float* ring = rs->outRing[static_cast<size_t>(buffer)];
  const int32_t S = rs->outRingLength;
  if (!ring || S <= 0) return;
  int16_t* d16 = rs->dest16[static_cast<size_t>(buffer)];
  float* dF = rs->destFloat[static_cast<size_t>(buffer)];
  const float floatScale = m_pInputEffect ? 1.0f / 32768.0f : 1.0f;
  int32_t done = 0;
  while (done < rs->valuesPerCall) {
    const int32_t run = std::min(rs->valuesPerCall - done, S - c.rtRead);
    const float* from = ring + c.rtRead;
    if (rs->outputAsFloat == 0) {
      // Truncates toward zero and holds the value to 32767 on both sides, so 40000.7 becomes
      // 32767.
      if (d16)
        for (int32_t i = 0; i < run; ++i)
          d16[done + i] = static_cast<int16_t>(std::clamp(std::trunc(from[i]), -32767.0f, 32767.0f));
    } else if (dF) {
      for (int32_t i = 0; i < run; ++i) dF[done + i] = from[i] * floatScale;
    }
    done += run;
    c.rtRead += run;
    if (c.rtRead == S) c.rtRead = 0;
  }
}

// Adjusts how many frames the next call runs, from the values waiting in channel 0's ring. The
// cursors' moves since the last call are unwrapped by one ring length, so a call must move them by
// less than a full ring.
void CFFTMBFX::FlowControl() {
  WolaState* w = m_pBlockState;
  SpectralRunState* rs = m_pRunState;
  const int64_t ringBytes = static_cast<int64_t>(rs->outRingLength) * 4;
  for (WolaChannel& c : w->channel) {
    int64_t wrote = static_cast<int64_t>(c.rtWrite - c.rtWritePrev) * 4;
    int64_t read = static_cast<int64_t>(c.rtRead - c.rtReadPrev) * 4;
    if (wrote < 0) wrote += ringBytes;
    if (read < 0) read += ringBytes;
    c.bytesWritten += wrote;
    c.bytesRead += read;
    c.rtWritePrev = c.rtWrite;
    c.rtReadPrev = c.rtRead;
  }
  const WolaChannel& c0 = w->channel[0];
  const int64_t F = (c0.bytesWritten - c0.bytesRead) / 4;
  // Much waiting gives a positive correction and so fewer frames: 4096 values at hop 341 are 12
  // hops, correction 4. Below 1000 it can turn negative: 500 at hop 128 gives -1.
  if (F >= 2000) w->nRateCorrection = static_cast<int32_t>(F / w->HopOut / 3);
  else if (F >= 1000) w->nRateCorrection = 0;
  else w->nRateCorrection = -static_cast<int32_t>(std::llabs(F) / w->HopOut / 3);
}

// Sets sizes, rebuilds buffers and windows when needed, then repeats read, fold, denoise,
// overlap-add and write. Real time does the frames of one call and keeps its state for the next,
// while offline runs the range to its end. The empty lock at the top waits for a holder of the
// barrier to finish but is not kept during the run.
int16_t CFFTMBFX::ProcessSpectralBlocks(SampleInfo* source, SampleInfo* target, int32_t kind, int32_t inputMode,
                                        void*, int32_t progressArg, int32_t channelsOfObject, int32_t length,
                                        int32_t start,
                                        int32_t totalLength, int32_t channelsA, int32_t channels, int32_t layoutA,
                                        int32_t layoutB, int32_t restart, void*) {
  { std::lock_guard<std::mutex> barrier(SpectralBarrierLock()); }
  WolaState* w = m_pBlockState;
  SpectralRunState* rs = m_pRunState;
  if (!w || !rs || !m_pFrameSetup) return 1;
  const bool realTime = rs->realTime != 0 && inputMode == 1;
  w->frameCounter = 0;
  if (!realTime) {
    ResetBlockCounters();
    rs->restart = 2;
  }
  const int32_t N = m_pFrameSetup->frameLength;
  const int32_t mode = WolaModeOfCode(m_pFrameSetup->windowCode);
  w->N = N;
  const bool modeChanged = w->OverlapMode != mode;
  w->OverlapMode = mode;
  if (rs->restart == 1 || rs->restart == 2) {
    w->previousK = w->K;
    w->firstFrame = 1;
    w->samplesRead = w->samplesWritten = 0;
    w->previousOverlapMode = w->OverlapMode;
    w->nRateCorrection = 0;
  }
  const WolaModeConfig cfg = WolaModeSizes(mode, N);
  w->WindowCode = cfg.windowCode;
  w->Factor = cfg.f;
  w->L = cfg.L;
  // For the display, not the loop: length 44100 at factor 3 and L 1024 gives 129 - 1 = 128. A very
  // short range gives -1, hence the max below.
  w->nFrames = static_cast<int32_t>(std::floor(length * cfg.f / cfg.L)) - 1;
  if (m_pFrameSpectra) m_pFrameSpectra->frames = static_cast<float>(w->nFrames);
  // An offline run shows its frames in the progress display until it ends.
  struct OfflineProgress {
    bool shown;
    // In a destructor, so that the early returns after a failed read or write close the display
    // too.
    ~OfflineProgress() {
      if (shown) EndProgress();
    }
  } progress{!realTime};
  if (!realTime) StartProgress(0, std::max(w->nFrames, 1), kFilteringText, progressArg, channelsOfObject, 0);
  w->HopIn = w->HopOut = cfg.hop;
  const int32_t S = rs->valuesPerCall;
  // Hops that fill one call plus a margin: 1024 mono values at hop 341 give 3 + 4 = 7. With no
  // correction the loop then stops at counter 5, after 4 frames or 1364 values.
  w->BlocksPerBuffer = (mode == 10 && N > 8192) ? static_cast<int32_t>(S / cfg.hop + 2)
                                                : static_cast<int32_t>(S / cfg.hop + 4);
  w->K = cfg.K;
  w->nVorBereichFaktor = 4 * cfg.L;
  const bool allocated = rs->bufferState == 2;
  if (allocated && (w->Nalt != N || w->K != w->previousK || w->nSetsAllocated != m_nChannels)) {
    FreeBlockStateBuffers(true);
    rs->restart = 1;
  }
  if (w->Nalt != N || w->K != w->previousK) rs->restart = rs->restart ? rs->restart : 1;
  w->previousK = w->K;
  if (realTime && modeChanged && rs->bufferState == 2) {
    rs->restart = 1;
    start = cfg.L + rs->startOffset;
  }
  // The order matters: sizes before the allocation, the allocation before the clearing and the
  // windows, the windows before the priming, and the positions last, as the priming uses them.
  if (rs->restart != 0) {
    w->L2 = w->L;
    w->RingIn = w->RingOut = 4 * w->L;
    w->half = N / 2;
    w->Ncopy = N;
    w->halfCopy = N / 2;
    w->sincPeriod = w->HopOut;
    w->seglalloc = N + 12;
    w->halfPlus2 = N / 2 + 2;
    w->h = (w->L - 1) / 2;
    w->h2 = (w->L2 - 1) / 2;
    if (rs->bufferState != 2) AllocateBlockStateBuffers();
    for (size_t i = 0; i < w->channel.size(); ++i) {
      WolaChannel& c = w->channel[i];
      Clear(c.in1, w->ringAlloc);
      Clear(c.out1, w->ringAlloc);
      Clear(rs->outRing[i], rs->outRingLength);
    }
    Clear(w->in2, w->ringAlloc);
    Clear(w->out2, w->ringAlloc);
    BuildWolaWindows(channels, channelsOfObject, 0, 0);
    PrimeWolaBuffers(channels, channelsOfObject, 0, 0);
    if (!realTime) {
      // The pre-roll lets the windows and the noise reduction run in before the range. With L 1024
      // a start below 16384 goes back to 0, a later one goes back 4096: start 20000 reads from
      // 15904.
      w->nVorBereich = start < 4 * w->nVorBereichFaktor ? start : w->nVorBereichFaktor;
      w->PositionSchreib = w->readStart = start - w->nVorBereich;
      TraceLog("wo2->nVorBereich %ld\n", static_cast<long>(w->nVorBereich));
      TraceLog("nVorBereichFaktor %ld\n", static_cast<long>(w->nVorBereichFaktor));
      TraceLog("wo2->PositionSchreib %ld\n", static_cast<long>(w->PositionSchreib));
    } else {
      w->nVorBereich = 0;
    }
    w->End = w->nVorBereich + length;
    w->endCopy = w->End;
    const int32_t valuesPerFrame = channels == 2 ? 2 : 1;
    for (WolaChannel& c : w->channel) {
      c.inWrite = 0;
      c.outRead = realTime ? w->RingOut / 2 : 0;
      // The output ring starts with the silence that makes the block delay
      // the engine's stated latency: the main rings delay by 2L.
      int32_t fixed = 0, frame = 0;
      GetFrameLatencyParts(m_pFrameSetup->windowCode, N, &fixed, &frame);
      // Code 3 at N 2048 in mono gives 2000 + 4096 + 2048 - 4096 = 4048 values of silence. Code 10
      // has no latency row, so its sum is negative and becomes 0.
      const int32_t lead = std::max(0, fixed + frame + N - 2 * w->L) * valuesPerFrame;
      c.rtRead = 0;
      c.rtWrite = rs->outRingLength > 0 ? lead % rs->outRingLength : 0;
      c.rtReadPrev = c.rtRead;
      c.rtWritePrev = c.rtWrite;
      c.bytesWritten = static_cast<int64_t>(lead) * 4;
      c.bytesRead = 0;
    }
    w->PosIn = w->PosOut = -w->h;
    w->altPos[0] = w->altPos[1] = -w->h;
    w->ReadCount = 1;
    w->WriteCount = 0;
    w->firstFrame = 1;
    w->samplesRead = w->samplesWritten = 0;
    w->gainCursor = 0;
    if (m_pDenoiseCurves) m_pDenoiseCurves->historyRestart = 1;
    if (realTime) {
      if (rs->restart != 2 && rs->restart != -1) rs->restart = 0;
    } else {
      rs->restart = 0;
    }
  }
  const bool mono = channels == 1 && channelsOfObject == 1;
  const bool single = rs->singleChannel == 1;
  int32_t m = realTime ? 0 : w->PosIn;
  // Real time has m at 0, so the position test stays true and the frame counter is what ends the
  // loop.
  if (realTime) w->End = 100000;
  int32_t firstRestart = restart;
  while (m < w->End + 8 * w->L && ProcessingEnabledFlag.load() != 0) {
    ++w->frameCounter;
    if (!realTime) SetProgress(w->frameCounter, 1);
    if (realTime) {
      // A stereo frame yields two values, so with input layout 2 half the number of frames is
      // enough.
      const double limit = (channels == 2 && rs->inputLayout == 2)
                               ? w->BlocksPerBuffer * 0.5 - w->nRateCorrection
                               : static_cast<double>(w->BlocksPerBuffer - 2 - w->nRateCorrection);
      if (w->frameCounter >= limit) break;
    }
    const int32_t buffers = static_cast<int32_t>(w->channel.size());
    for (int32_t b = 0; b < buffers; ++b)
      if (!ReadInputFrames(source, target, inputMode, length, start, totalLength, channelsA, channels, layoutA,
                           layoutB, firstRestart, b))
        return 1;
    for (int32_t b = 0; b < buffers; ++b) WolaAnalysisFold(channels, channelsOfObject, b, 0);
    if (kind == kProcessingNoiseReduction && m_pBandBuffers) {
      BandBuffers* bands = m_pBandBuffers;
      for (int32_t b = 0; b < buffers; ++b) {
        WolaChannel& c = w->channel[static_cast<size_t>(b)];
        const float* print = mono ? NoisePrintFor(4, true) : (single ? NoisePrintFor(rs->selector, false)
                                                                      : NoisePrintFor(0, false));
        if (firstRestart == 1 && m_pDenoiseCurves) m_pDenoiseCurves->historyRestart = 1;
        CallDenoiseFrame(c.frame1, bands->arrays[kBandFrameCopy], N, N / 2, nullptr, c.work[0],
                         bands->arrays[kBandSmoothing], bands->arrays[kBandGains], print,
                         bands->arrays[kBandGainHistory], 1.0f, 1.0f, w->transformMode, m_pHistoryA);
        // The second channel has its own print, work buffer and m_pHistoryB; the band arrays are
        // shared by both.
        if (!mono && !single) {
          CallDenoiseFrame(w->frame2, bands->arrays[kBandFrameCopy], N, N / 2, nullptr, c.work[1],
                           bands->arrays[kBandSmoothing], bands->arrays[kBandGains], NoisePrintFor(1, false),
                           bands->arrays[kBandGainHistory], 1.0f, 1.0f, w->transformMode, m_pHistoryB);
        }
      }
    }
    firstRestart = 0;
    for (int32_t b = 0; b < buffers; ++b) WolaSynthesisAdd(channels, channelsOfObject, b, 0);
    for (int32_t b = 0; b < buffers; ++b)
      if (!WriteOutputFrames(source, target, length, start, 0, channels, b)) return 1;
    if (realTime) {
      w->PosIn += w->HopIn;
      w->PosOut += w->HopOut;
      w->ReadCount = w->HopIn;
      w->WriteCount = w->HopOut;
    } else {
      AdvanceCounts(w);
      m = w->PosIn;
    }
  }
  if (realTime) {
    for (int32_t b = 0; b < static_cast<int32_t>(w->channel.size()); ++b) OutputRealTime(channels, b);
    // Comes after the output, since it measures the moves of both cursors in this call.
    FlowControl();
  }
  return 1;
}
