/*
 * Runs the declipper on one block, from host input to destination. ProcessDeclipBlock reads the
 * effect's parameters, pulls input in chunks into the input ring, lets DeclipChannelBlock fill the
 * output ring with gain-scaled and repaired samples, and reads both rings back for the output, the
 * difference signal and the meters. A restart pulls 2022 frames more than it delivers, and this
 * lead lets a repair still reach samples that have not left yet. Samples stay in the 16-bit scale
 * until StoreChannelOutput converts them.
 */
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "audiofx/audioeffect/AudioEffect.h"
#include "core/memory/TypedMemory.h"
#include "dsp/blockfun/DeclipEngine.h"
#include "dsp/fftengine/FftEngine.h"
#include "dsp/fftengine/LookaheadLimiter.h"

namespace {

constexpr int32_t kEngineMemory = MEMTYPE_VARNEK_ZERO;

// Allocates only while values is null, so calling it for each block keeps the ring's contents.
// Word 9 and the slot's first word are where DeclipChannelBlock finds the length and the base
// address.
void TakeRing(RingTable* table, float*& values) {
  if (!values) values = static_cast<float*>(AllocTypedMemory(kDeclipRingValues * 4, kEngineMemory));
  table[9] = kDeclipRingValues;
  table[kDeclipRingSlot] = reinterpret_cast<intptr_t>(values);
}

}  // namespace

void TakeDeclipRings(DeclipRings* rings) {
  if (!rings) return;
  TakeRing(rings->input, rings->inputValues);
  TakeRing(rings->output, rings->outputValues);
}

// Size and memory type must match the allocation in TakeRing. The cleared base words make
// DeclipChannelBlock return early, and the null pointers let a later TakeDeclipRings allocate
// again.
void FreeDeclipRings(DeclipRings* rings) {
  if (!rings) return;
  if (rings->inputValues) FreeTypedMemory(rings->inputValues, kDeclipRingValues * 4, kEngineMemory);
  if (rings->outputValues) FreeTypedMemory(rings->outputValues, kDeclipRingValues * 4, kEngineMemory);
  rings->inputValues = rings->outputValues = nullptr;
  rings->input[kDeclipRingSlot] = rings->output[kDeclipRingSlot] = 0;
}

// Float output is divided by 32768, so 16384 becomes 0.5. 16-bit output loses its fraction and is
// held within 32767 either way, so 40000.7 becomes 32767. A null destination or a channel beyond
// the vector is skipped without a message.
void CFFTMBFX::StoreChannelOutput(const float* values, int32_t frames, int32_t floatFlag, int32_t layout,
                                  int32_t channel) {
  if (!m_pRunState || !values) return;
  const int32_t count = layout == 1 ? frames : 2 * frames;
  const size_t c = static_cast<size_t>(channel);
  if (floatFlag == 1) {
    float* d = c < m_pRunState->destFloat.size() ? m_pRunState->destFloat[c] : nullptr;
    if (d)
      for (int32_t k = 0; k < count; ++k) d[k] = values[k] / 32768.0f;
  } else {
    int16_t* d = c < m_pRunState->dest16.size() ? m_pRunState->dest16[c] : nullptr;
    if (d)
      for (int32_t k = 0; k < count; ++k)
        d[k] = static_cast<int16_t>(std::clamp(std::trunc(values[k]), -32767.0f, 32767.0f));
  }
}

void CFFTMBFX::ProcessDeclipBlock(int32_t f, int32_t r, int32_t F) {
  // A ring has room for 65536 frames plus the 2022 frames of lead, so longer blocks are refused
  // and nothing is stored for them.
  if (!m_pParams || !m_pParams->OverrideEffect() || !m_pDeclipper || !m_pDeclipHistory || !m_pDeclipRings ||
      !m_pOfflineState || F <= 0 || F > kDeclipMaxBlockFrames)
    return;
  DeclipHistory* h = m_pDeclipHistory;
  CAudioEffect* d = m_pDeclipper;
  h->outputLevel = d->GetParameterValueById(1);
  h->clippingLevel = d->GetParameterValueById(2);
  h->adjust = static_cast<int32_t>(d->GetParameterValueById(3));
  h->runLimit = static_cast<int32_t>(d->GetParameterValueById(0));
  h->mode = static_cast<int32_t>(d->GetParameterValueById(4));
  h->limiterDelay = kDeclipLimiterDelay;
  h->extraDelay = kDeclipExtraDelay;
  h->smoothing = static_cast<int32_t>(d->GetParameterValueById(5));
  const float g = std::pow(10.0f, 0.05f * h->outputLevel);
  // From dB to the 16-bit scale of the samples: -6 gives 0.501 * 32768, about 16423.
  h->threshold = std::pow(10.0f, 0.05f * h->clippingLevel) * 32768.0f;
  const bool inverse = d->GetParameterValueById(6) > 0.5f;
  // The difference signal goes out without the limiter.
  if (inverse) h->adjust = 0;
  TakeDeclipRings(m_pDeclipRings);
  AllocateDeclipBuffers();
  if (m_pOfflineState->channel.empty()) return;
  float* array0 = m_pOfflineState->channel[0][0];
  float* array1 = m_pOfflineState->channel[0][1];
  if (!array0 || !array1) return;
  const int32_t layout = m_nInterleave == 1 ? 1 : 0;
  RingTable* in = m_pDeclipRings->input;
  RingTable* out = m_pDeclipRings->output;
  // Takes m frames through array0 into the input ring and on, repaired, to the output ring. array0
  // is only scratch at this point; the ring read further down fills it again.
  auto chunk = [&](int32_t m, int32_t flag) {
    if (m <= 0) return;
    float* arrays[1] = {array0};
    GetInputFromAECUni(m_pHostEffect, arrays, m, f == 1, flag != 0);
    WriteRingDelayed(m, array0, 0, flag, layout == 1 ? 1 : 2, in, kDeclipRingSlot);
    DeclipChannelBlock(in, out, m, h, flag, kDeclipRingSlot, layout, g);
  };
  if (r == 1) {
    DynamicsState& lim = h->limiter;
    lim.AttackMs = 15.0f;
    lim.ReleaseMs = 30.0f;
    lim.ThresholdDb = lim.UpperThresholdDb = 0.0f;
    lim.Ratio = lim.UpperRatio = 1.0f;
    lim.RangeDb = -100.0f;
    lim.CeilingDb = -0.1f;
    lim.MakeupDb = 0.0f;
    lim.Flags = kDynamicsFlagClip;
    lim.SampleRate = m_pHostEffect ? m_pHostEffect->GetSampleRate() : 0;
    InitDynamicsProcessor(&lim, 0);
    lim.channel[0].LookaheadBuffer = m_pOfflineState->channel[0][2];
    ResetDynamicsProcessor(&lim);
    ResetRingSlot(in, kDeclipRingSlot);
    ResetRingSlot(out, kDeclipRingSlot);
    const int32_t A = h->limiterDelay + h->extraDelay;
    // Both branches pull F + 2022 frames in chunks of at most F, and only the first chunk carries
    // the restart flag. For F = 512, k is 5 and n is 2022 - 3 * 512 = 486, so 486 + 4 * 512 =
    // 2534. For F = 1000, k = 3 gives n = 1022, which is over F, so it becomes 22 with k = 4.
    if (F >= A) {
      chunk(F, 1);
      chunk(A, 0);
    } else {
      int32_t k = static_cast<int16_t>(static_cast<double>(A + F) / F + 0.5);
      int32_t n = A + (2 - k) * F;
      if (n > F) {
        n -= F;
        ++k;
      }
      chunk(n, 1);
      for (int32_t i = 0; i < k - 1; ++i) chunk(F, 0);
    }
  } else {
    chunk(F, r);
  }
  const int32_t V = layout == 1 ? F : 2 * F;
  DeclipMeterRecord* meters = DeclipMeters(this);
  const bool metering = meters && meters->levels.active;
  const uint32_t meterFlags = f == 1 ? 0x50 : 0x51;
  const int32_t meterChannels = layout == 1 ? 1 : 2;
  // Levels come in the 16-bit scale; full scale is 32767.
  auto measure = [&](const float* values) {
    const float* buffers[1] = {values};
    return MeasurePeakLevelDb(nullptr, F, meterFlags, 1.0f, meterChannels, buffers, &meters->levels);
  };
  if (metering) meters->inputDb = measure(array0);
  const int32_t ringLayout = layout == 1 ? 1 : 2;
  // Noted before the ring is read, because the limiter needs the position at which this block
  // starts.
  const intptr_t readIndex = (reinterpret_cast<float*>(out[kDeclipRingSlot + 3]) - m_pDeclipRings->outputValues);
  ReadRingSlotA(F, array0, r, ringLayout, out, kDeclipRingSlot);
  ReadRingSlotB(F, array1, r, ringLayout, in, kDeclipRingSlot);
  // The rings are read before this test, so bypass only changes which array is stored while
  // tracking and repair go on.
  if (!d->IsEffectBypassed(true)) {
    // Dividing by g takes the output gain back out, so samples without a repair come to about 0.
    if (inverse)
      for (int32_t k = 0; k < V; ++k) array0[k] = array1[k] - array0[k] / g;
    if (metering) {
      // What the repair changed, at a quarter.
      for (int32_t k = 0; k < V; ++k) array1[k] = 0.25f * (inverse ? array0[k] / g : array1[k] - array0[k] / g);
      meters->clippingDb = measure(array1);
    }
    if (h->adjust == 1) {
      const DynamicsRing ring{m_pDeclipRings->outputValues, static_cast<int32_t>(r == 1 ? 0 : readIndex),
                              kDeclipRingValues};
      float* outputs[1] = {array0};
      ProcessDynamicsBlock(&h->limiter, outputs, layout == 1 ? F / 2 : F, 1, 1.0f, 0, h->limiterDelay, 0,
                           layout == 1 ? 1 : 0, &ring, kDeclipRingValues);
    }
    StoreChannelOutput(array0, F, f, layout, 0);
  } else {
    StoreChannelOutput(array1, F, f, layout, 0);
  }
  // The returned level is dropped: the call is made for meters->levels, which has to end up with
  // the output measured last.
  if (metering) measure(array0);
}
