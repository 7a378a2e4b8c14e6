/*
 * Turns blocks of 16-bit source sound into frame-sized pieces at the export rate. After Init, the
 * caller feeds Process until it returns 0, reads the result through GetFrame and GetFrameSize, and
 * calls ReleaseFrame before feeding more. Process appends the output of Run to m_buffer at m_fill,
 * and ReleaseFrame moves what is left over to the front. The phase and last sample pair kept in
 * m_states let the interpolation continue across block borders, so blocks must come in order.
 */
#include "export/vidx_export/ExportResampler.h"

#include <cmath>
#include <cstring>

#include "core/log/Logger.h"

namespace {

inline int16_t Lerp(int16_t last, int16_t current, uint32_t phase) {
  return static_cast<int16_t>(last + ((static_cast<int32_t>(current - last) * static_cast<int32_t>(phase)) >> 16));
}

}  // namespace

void CExportResampler::Clear() {
  m_sourceRate = m_exportRate = 0;
  m_frameRate = 0;
  m_sampleSize = 16;
  m_channels = 2;
  m_ratio = 0;
  m_step = 0;
  m_samplesPerFrame = 0;
  std::vector<int16_t>().swap(m_buffer);
  m_capacity = m_fill = m_nextFrameSize = 0;
  m_framesDelivered = m_samplesDelivered = 0;
  for (State& s : m_states) s = State{};
  m_ready = false;
}

// Rounds the end of the next frame and subtracts what is already out. At 44100 Hz and 24 frames a
// second a frame is 1837.5 samples: the sizes run 1838, 1837, 1838, and two frames make exactly
// 3675.
LONG CExportResampler::ComputeNextFrameSize() const {
  return static_cast<LONG>((m_framesDelivered + 1) * m_samplesPerFrame - m_samplesDelivered + 0.5);
}

HRESULT CExportResampler::Init(LONG sourceRate, LONG exportRate, double exportFrameRate, int sampleSize,
                               int channels, int logLevel) {
  LogPrintf(logLevel,
            "Video export resampling init: lSrcSampleRate=%d, lExportSampleRate=%d, double dExportFrameRate=%.3f, "
            "iSampleSize=%d, iChannels=%d\n",
            static_cast<int>(sourceRate), static_cast<int>(exportRate), exportFrameRate, sampleSize, channels);
  // Clearing first leaves m_ready false on each failure below, so Process refuses until an Init
  // succeeds.
  Clear();
  m_logLevel = logLevel;
  if (sampleSize != 16 || (channels != 2 && channels != 6) || sourceRate <= 0 || !(exportFrameRate > 0) ||
      exportRate <= 0)
    return E_FAIL;
  m_sourceRate = sourceRate;
  m_exportRate = exportRate;
  m_frameRate = exportFrameRate;
  m_channels = channels;
  m_ratio = static_cast<double>(exportRate) / sourceRate;
  // 44100 to 48000 Hz gives 60211, a little under one source sample per output; 48000 to 24000
  // gives 131072, exactly two.
  m_step = static_cast<LONG>(65536.0 / m_ratio);
  m_samplesPerFrame = exportRate / exportFrameRate;
  // A ratio above 65536 truncates the step to 0, and Run would then never advance its source.
  if (!(m_ratio > 0) || !(m_samplesPerFrame > 0) || m_step <= 0) return E_FAIL;
  // channels × (samples per frame + 1) × 8 bytes: room for four frames.
  m_capacity = static_cast<LONG>(m_samplesPerFrame + 1) * 4;
  m_buffer.assign(static_cast<size_t>(m_capacity) * channels, 0);
  m_nextFrameSize = ComputeNextFrameSize();
  m_ready = true;
  return S_OK;
}

// Each whole 0x10000 in the phase consumes one source pair into last; the output lies between last
// and the still unconsumed current. The initial phase of 0x10000 makes the first call load a pair
// before it interpolates. count must be at least 1, as it is decremented before it is tested.
LONG CExportResampler::Run(State& state, const uint8_t* source, uint8_t* destination, LONG count, size_t stride) {
  uint32_t n = state.phase;
  uint32_t last = state.lastPair;
  LONG outputs = 0;
  for (;;) {
    while (n >= 0x10000) {
      n -= 0x10000;
      std::memcpy(&last, source, 4);
      source += stride;
      // The last pair of a block has no successor yet; it is saved with the phase, and the next
      // block carries on from there.
      if (--count == 0) {
        state.phase = n;
        state.lastPair = last;
        state.source = source;
        state.destination = destination;
        return outputs;
      }
    }
    uint32_t current;
    std::memcpy(&current, source, 4);
    const int16_t out[2] = {Lerp(static_cast<int16_t>(last & 0xFFFF), static_cast<int16_t>(current & 0xFFFF), n),
                            Lerp(static_cast<int16_t>(last >> 16), static_cast<int16_t>(current >> 16), n)};
    std::memcpy(destination, out, 4);
    destination += stride;
    n += static_cast<uint32_t>(m_step);
    ++outputs;
  }
}

HRESULT CExportResampler::Process(const void* samples, LONG byteCount) {
  if (!samples || byteCount <= 0 || !m_ready || m_buffer.empty() || !(m_ratio > 0) || !(m_samplesPerFrame > 0))
    return E_FAIL;
  if (m_fill >= m_nextFrameSize) return E_FAIL;
  const LONG count = byteCount / (2 * m_channels);
  if (count <= 0) return E_FAIL;
  // The outputs of one block: at most count × 65536 / step + 1.
  const double most = static_cast<double>(count) * 65536.0 / m_step + 2;
  if (most > static_cast<double>(m_capacity - m_fill)) return E_FAIL;

  const size_t frameBytes = static_cast<size_t>(m_channels) * 2;
  const auto* in = static_cast<const uint8_t*>(samples);
  auto* out = reinterpret_cast<uint8_t*>(m_buffer.data()) + static_cast<size_t>(m_fill) * frameBytes;
  LONG produced = 0;
  if (m_channels == 2) {
    produced = Run(m_states[0], in, out, count, frameBytes);
  } else {
    const size_t area = std::min<size_t>(static_cast<size_t>(count), static_cast<size_t>(m_capacity - m_fill));
    std::memset(out, 0, area * frameBytes);
    // The three channel pairs run with the same count and phase, so the first one's output total
    // holds for all. A pair is 4 bytes wide, hence the offsets 4 and 8.
    produced = Run(m_states[0], in, out, count, frameBytes);
    Run(m_states[1], in + 4, out + 4, count, frameBytes);
    Run(m_states[2], in + 8, out + 8, count, frameBytes);
  }
  // When a block's output is more than 3 samples off the frame size, m_fill grows by one frame
  // size instead, which completes the frame: with 1764 wanted and 1700 produced, it rises by 1764.
  if (std::labs(produced - m_nextFrameSize) > 3) {
    m_fill += m_nextFrameSize;
    const State& s = m_states[0];
    LogPrintf(m_logLevel, "Strange size at resampling: m_lNextFrameSize=%d, lSize=%d, time=%.3fmin\n",
              static_cast<int>(m_nextFrameSize), static_cast<int>(produced),
              m_samplesDelivered / static_cast<double>(m_exportRate) / 60.0);
    LogPrintf(m_logLevel,
              "Strange size at resampling: Resam: rest=%d; last_sample_l=%d; last_sample_r=%d last_sample_al=%d "
              "last_sample_ar=%d; lNofSamples=%d; m_lResampleFactor=%d\n",
              static_cast<int>(s.phase), static_cast<int16_t>(s.lastPair & 0xFFFF),
              static_cast<int16_t>(s.lastPair >> 16), static_cast<int16_t>(s.spare & 0xFFFF),
              static_cast<int16_t>(s.spare >> 16), static_cast<int>(count), static_cast<int>(m_step));
  } else {
    m_fill += produced;
  }
  return m_fill < m_nextFrameSize ? 1 : 0;
}

const int16_t* CExportResampler::GetFrame() const {
  return m_ready && m_fill >= m_nextFrameSize ? m_buffer.data() : nullptr;
}

LONG CExportResampler::GetFrameSize() const { return m_ready && m_fill >= m_nextFrameSize ? m_nextFrameSize : 0; }

// The counters advance by the full frame size even when the frame is not complete yet; what was
// gathered is then dropped.
void CExportResampler::ReleaseFrame() {
  if (!m_ready) return;
  const LONG size = m_nextFrameSize;
  if (m_fill > size) {
    const size_t frameBytes = static_cast<size_t>(m_channels) * 2;
    std::memmove(m_buffer.data(), reinterpret_cast<uint8_t*>(m_buffer.data()) + size * frameBytes,
                 static_cast<size_t>(m_fill - size) * frameBytes);
    m_fill -= size;
  } else {
    m_fill = 0;
  }
  ++m_framesDelivered;
  m_samplesDelivered += size;
  m_nextFrameSize = ComputeNextFrameSize();
}
