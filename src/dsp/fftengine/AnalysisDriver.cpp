// How the spectral dialogs run the engine over a stretch of one or two
// tracks: the averaged magnitude spectrum into the analysis target, or a
// processing run through the block loop.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "core/memory/TypedMemory.h"
#include "core/samples/ProcessingFlag.h"
#include "core/samples/Progress.h"
#include "core/samples/SamplePages.h"
#include "core/system/Requesters.h"
#include "audiofx/kernels/FftAccess.h"
#include "dsp/fftengine/FftEngine.h"
#include "records/Sample.h"

namespace {

// The one run of the program at a time.
struct SpectralAnalysisState {
  int32_t N = 0;
  int32_t overlapType = 0;
  // Outlives a run: the next processing run compares its window code with this one.
  int32_t previousCode = 0;
};
SpectralAnalysisState g_analysis;

constexpr int32_t kEngineMemory = MEMTYPE_VARNEK_ZERO;
constexpr int32_t kFreehandDrawFilter = 194;

}  // namespace

// Splits length into frames that start hop apart; N must be positive. Mode 1 overlaps by half: N
// 1024 and length 1300 give hop 512, 2 frames and remainder 276. Modes other than 1 and 2 have no
// overlap: length 5000 gives 4 frames and remainder 904. AnalyseFrames adds one more frame when
// the remainder is not 0.
AnalysisFrameCount CountAnalysisFrames(int32_t overlapMode, int32_t N, int32_t length) {
  AnalysisFrameCount c;
  switch (overlapMode) {
    case 1:
      c.hop = N / 2;
      c.frames = static_cast<int32_t>(std::floor(2.0 * length / N));
      // Beyond 2 frames the tail is dropped, as it is beyond 5 frames without overlap.
      c.remainder = c.frames > 2 ? 0 : length - c.frames * c.hop;
      break;
    case 2:
      c.hop = N / 8;
      c.frames = static_cast<int32_t>(std::floor(8.0 * length / N));
      // The remainder of the analysed length, smaller than one hop.
      c.remainder = length - c.frames * c.hop;
      break;
    default:
      c.hop = N;
      c.frames = static_cast<int32_t>(std::floor(static_cast<double>(length) / N));
      c.remainder = c.frames > 5 ? 0 : length - c.frames * N;
      break;
  }
  return c;
}

int32_t CFFTMBFX::RunSpectralAnalysis(int32_t mode, SampleInfo* source, SampleInfo* second, int32_t start,
                                      int32_t length, int32_t checkLength, int32_t endBound, int32_t progressArg,
                                      int32_t tracks, int32_t analysisChannels, int32_t channels,
                                      int32_t analysisChannelOffset, int32_t channelOffset) {
  SpectralRunState* rs = m_pRunState;
  if (!rs || !m_pFrameSetup) return 1;
  rs->busy = 1;
  const int32_t N = m_pFrameSetup->frameLength;
  g_analysis.N = N;
  if (mode == 1) {
    const int32_t code = m_pFrameSetup->windowCode;
    g_analysis.overlapType = code;
    if (rs->restart == 1) g_analysis.previousCode = code;
    if (rs->realTime == 1 && code != g_analysis.previousCode) rs->restart = 1;
    g_analysis.previousCode = code;
    // Input mode 0 means the tracks themselves, so the block loop takes this as an offline run.
    // Kind 3, used without kind info, is its noise reduction.
    const int16_t result =
        ProcessSpectralBlocks(source, second, m_pKindInfo ? m_pKindInfo[0] : 3, 0, nullptr, progressArg, tracks, length,
                              start, endBound, analysisChannels, channels, analysisChannelOffset, channelOffset, 0,
                              nullptr);
    if (result == 0) return 0;
    rs->busy = 0;
    return 1;
  }
  g_analysis.overlapType = m_pFrameSetup->analysisOverlap + 1;
  const int16_t target = m_pFrameSetup->analysisTarget;
  // AnalyseFrames picks its target by the same rule, so the two choices must be changed together.
  float* values = target == 1                       ? m_pParams->GetSpectralBufferByName("Analysebuffer")
                  : (target == 2 && m_pFrameSpectra) ? m_pFrameSpectra->arrays[5]
                  : (target == 3 && m_pFrameSpectra) ? m_pFrameSpectra->arrays[6]
                                                     : nullptr;
  const int16_t channelMode = m_pFrameSetup->settings[2];
  // AnalyseFrames adds to what the target holds. Without accumulation and with a channel setting
  // of 3 the old values stay, and its divisor then counts the frames twice.
  if (values && ((m_pFrameSpectra && m_pFrameSpectra->accumulate == 1) || channelMode == 1 || channelMode == 2))
    std::memset(values, 0, static_cast<size_t>(N / 2) * 4);
  // Overlap settings 0 and 1 want three quarters of a frame: 1536 samples at N 2048, 3072 at 4096.
  // Frames shorter than 2048 are not checked.
  if ((g_analysis.overlapType == 1 || g_analysis.overlapType == 2) && checkLength < N / 2 + N / 4 && N >= 2048) {
    ShowMessage(N == 2048 ? "Sample or Range not long enough! Please increase the lenght! "
                          : "Sample or Range not long enough! Please choose lower resolution or increase the lenght! ");
    rs->busy = 0;
    return 1;
  }
  if (!AnalyseFrames(source, start, length, endBound, progressArg, tracks, analysisChannels, analysisChannelOffset))
    return 0;
  rs->busy = 0;
  return 1;
}

// Sums the magnitudes of the frames in the target, then averages them and widens the view range.
// It returns 0 only when a sample pointer cannot be made; without a target or memory it returns 1
// and leaves the values alone.
int32_t CFFTMBFX::AnalyseFrames(SampleInfo* source, int32_t start, int32_t length, int32_t endBound,
                                int32_t progressArg, int32_t tracks, int32_t channels, int32_t channelOffset) {
  if (!m_pFrameSetup || !source) return 1;
  const int32_t N = m_pFrameSetup->frameLength;
  const int16_t target = m_pFrameSetup->analysisTarget;
  float* values = target == 1                       ? m_pParams->GetSpectralBufferByName("Analysebuffer")
                  : (target == 2 && m_pFrameSpectra) ? m_pFrameSpectra->arrays[5]
                  : (target == 3 && m_pFrameSpectra) ? m_pFrameSpectra->arrays[6]
                                                     : nullptr;
  // The target holds N/2 + 1 values: the analysis spectrum of the settings
  // has room for frames of up to 4096 points.
  if (!values || (target == 1 && N / 2 + 1 > kNoisePrintValues)) return 1;
  const int32_t magnitudeBytes = (N / 2 + 1) * 4;
  // The transform works in place and leaves N/2 + 1 complex pairs, hence two floats more than N.
  const int32_t frameBytes = (N + 2) * 4;
  auto* magnitude = static_cast<float*>(AllocTypedMemory(magnitudeBytes, kEngineMemory));
  auto* frame = static_cast<float*>(AllocTypedMemory(frameBytes, kEngineMemory));
  if (!magnitude || !frame) {
    if (magnitude) FreeTypedMemory(magnitude, magnitudeBytes, kEngineMemory);
    if (frame) FreeTypedMemory(frame, frameBytes, kEngineMemory);
    return 1;
  }
  const AnalysisFrameCount count = CountAnalysisFrames(m_pFrameSetup->analysisOverlap, N, length);
  const int32_t hop = count.hop, frames = count.frames, remainder = count.remainder;
  const int32_t total = frames + (remainder != 0 ? 1 : 0);
  const float scale = source->si_BytesPerElement == 4 ? 32768.0f : 1.0f;
  int32_t result = 1;
  StartProgress(0, std::max(total, 1), kFreehandDrawFilter, progressArg, tracks, 0);
  for (int32_t f = 0; f < total && ProcessingEnabledFlag.load() != 0; ++f) {
    SetProgress(f, 0);
    // Computed in 64 bits so that the product of frame and hop cannot overflow.
    const int64_t first = static_cast<int64_t>(start) + static_cast<int64_t>(f) * hop;
    VPointer* p = CreateSampleVPointer(source, static_cast<int32_t>(first * channels + channelOffset), VP_READ,
                                       __FILE__, __LINE__);
    if (!p) {
      result = 0;
      break;
    }
    std::memset(frame, 0, static_cast<size_t>(frameBytes));
    // A frame that runs past endBound keeps zeros at its end: with the bound at 5000, the frame at
    // 4096 reads 904 of 1024 values.
    const int32_t readable = first + N <= endBound ? N : static_cast<int32_t>(std::max<int64_t>(0, endBound - first));
    for (int32_t i = 0; i < readable; ++i) {
      frame[i] = ReadVPointerSampleAsFloat(p) * scale;
      // The read has moved on one value; in an interleaved track a further step skips the other
      // channel.
      if (channels == 2) VPointerAdvance(p);
    }
    FreeVPointer(p, __FILE__, __LINE__);
    if (m_pFrameSetup->windowFlag == 2)
      for (int32_t i = 0; i < N; ++i) frame[i] *= static_cast<float>(0.5 * (1.0 - std::cos(6.283185 * i / (N - 1))));
    RealFftForward(frame, N);
    for (int32_t k = 0; k <= N / 2; ++k)
      values[k] += std::sqrt(frame[2 * k] * frame[2 * k] + frame[2 * k + 1] * frame[2 * k + 1]);
  }
  // The floor of 1 is written as a negated test so that a value that is not a number is caught
  // too.
  for (int32_t k = 0; k <= N / 2; ++k)
    if (!(values[k] > 1.0f)) values[k] = 1.0f;
  // With accumulation the raw sums stay and the view range is not touched.
  if (!(m_pFrameSpectra && m_pFrameSpectra->accumulate == 1)) {
    const int32_t P = remainder / N;
    const int32_t divisor = m_pFrameSetup->settings[2] == 3 ? 2 * frames + P : frames + P;
    for (int32_t k = 0; k <= N / 2; ++k) {
      if (frames + P != 0 && divisor != 0) values[k] /= static_cast<float>(divisor);
      values[k] = values[k] / static_cast<float>(N) * 100.0f;
    }
    // Starts from the present maximum, so the top can only rise; bin 0 and the bins above N/2 - 3
    // do not take part.
    float top = m_pParams->GetViewRange("SpektrMax");
    for (int32_t k = 1; k <= N / 2 - 3; ++k) top = std::max(top, values[k]);
    m_pParams->SetViewRange("SpektrMax", top);
    // Target 1 starts its minimum from the maximum and so finds it anew; the others can only lower
    // the old one.
    if (target == 1) m_pParams->SetViewRange("SpektrMin", top);
    float bottom = m_pParams->GetViewRange("SpektrMin");
    for (int32_t k = 1; k <= N / 2 - 3; ++k) bottom = std::min(bottom, values[k]);
    m_pParams->SetViewRange("SpektrMin", bottom);
    // Keeps the range from being upside down.
    if (bottom > m_pParams->GetViewRange("SpektrMax")) m_pParams->SetViewRange("SpektrMax", 2.0f * bottom);
  }
  EndProgress();
  FreeTypedMemory(magnitude, magnitudeBytes, kEngineMemory);
  FreeTypedMemory(frame, frameBytes, kEngineMemory);
  return result;
}

// Sets up an analysis without overlap, with the cosine window of AnalyseFrames, and averaged. The
// frame length goes into both setups, since NoisePrintFor takes the bin count from m_pFrameSetup.
// Missing spectra are not an error.
bool CFFTMBFX::PrepareSinglePrintAnalysis(int32_t frameLength) {
  SpectralFrameSetup* setup = m_pNoiseFrameSetup;
  if (!setup || !m_pParams || !m_pFrameSetup) return false;
  m_pFrameSetup->frameLength = frameLength;
  setup->frameLength = frameLength;
  setup->analysisOverlap = 0;
  setup->windowFlag = 2;
  if (SpectralFrameSpectra* spectra = m_pNoiseFrameSpectra) {
    spectra->accumulate = 0;
    spectra->lengthChanged = 1;  // the display range follows the print
    spectra->readyFlags[0] = 1;  // from the new print alone
  }
  return true;
}
