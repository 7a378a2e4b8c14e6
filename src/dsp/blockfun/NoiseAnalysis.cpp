// The noise-print analysis wrapper: one kind-3 engine bound to a denoiser.
#include <algorithm>
#include <cstring>
#include <vector>

#include "audiofx/audioeffect/AudioEffect.h"
#include "dsp/blockfun/BlockFun.h"
#include "dsp/fftengine/FftEngine.h"
#include "dsp/view/SpectrumViewRecords.h"
#include "records/Projekt.h"
#include "records/Sample.h"

namespace {

constexpr int32_t kDenoiserPrintValues = 2049;

// The track after `track` in its project's list, or null.
SampleInfo* NextTrack(SampleInfo* track) {
  // The list ends in a node whose own successor is null, which is not a track. The cast relies on
  // the list node being at the start of SampleInfo.
  MinNode* next = track ? reinterpret_cast<MinNode*>(track)->mln_Succ : nullptr;
  return next && next->mln_Succ ? reinterpret_cast<SampleInfo*>(next) : nullptr;
}

}  // namespace

// The engine only points at the denoiser, which must therefore still exist whenever
// AnalyseProjectRange runs.
CBlockFunNoiseAnalysis::CBlockFunNoiseAnalysis(CAudioEffect* denoiser)
    : engine(new CFFTMBFX(kEngineNoiseAnalysis, 1, 0, 2048)) {
  engine->m_pDenoiserEffect = denoiser;
  engine->m_pDehisserEffect = nullptr;
}

// Stop works on the engine, so it has to come before the delete.
CBlockFunNoiseAnalysis::~CBlockFunNoiseAnalysis() {
  Stop();
  delete engine;
}

// A repeated call does nothing. Without the engine's two frame records started stays false, and
// Stop then has nothing to release.
void CBlockFunNoiseAnalysis::Start() {
  if (started || !engine->m_pFrameSpectra || !engine->m_pFrameSetup) return;
  engine->m_pFrameSpectra->frameLength = engine->m_pFrameSetup->frameLength;
  engine->m_pFrameSpectra->started = 1;
  engine->AllocateBuffers();
  started = true;
}

void CBlockFunNoiseAnalysis::Stop() {
  if (!started) return;
  engine->m_pFrameSpectra->started = 0;
  engine->FreeBandBuffers();
  engine->FreeFrameBuffers();
  started = false;
}

// Runs one analysis pass per channel and keeps each result in a local copy, since the passes share
// one buffer. The prints are written only after the last pass succeeded, so a failure on the
// second channel puts no new values in them, though the analysis buffer has changed by then.
bool CBlockFunNoiseAnalysis::AnalyseProjectRange(ProjektInfo* project, int32_t type, int32_t from, int32_t to,
                                                 int32_t fftLength) {
  if (type == 2) fftLength = 16384;
  CSpectralParamAccess* params = engine->m_pParams;
  if (!project || !engine->m_pDenoiserEffect || !engine->PrepareSinglePrintAnalysis(fftLength)) return false;
  if (SpectrumViewRecords* v = engine->ViewRecords()) v->scale.SampleRate = project->pi_Periods;
  auto* first = reinterpret_cast<SampleInfo*>(project->pi_SampleInfoList.mlh_Head);
  // A head node without a successor is the end node, which means the project has no tracks.
  if (!first || !reinterpret_cast<MinNode*>(first)->mln_Succ || to <= from) return false;
  const int32_t half = fftLength / 2;
  // The denoiser's prints hold 2049 values (N up to 4096).
  if (fftLength < 4 || half + 1 > kDenoiserPrintValues) return false;
  // The denoiser's buffers, at least as long as the print (the engine's
  // analysis writes into the "Analysebuffer").
  CAudioEffect* denoiser = engine->m_pDenoiserEffect;
  float* prints[2] = {denoiser->GetParameterFloatBuffer(11, half + 1), denoiser->GetParameterFloatBuffer(12, half + 1)};
  float* analysis = denoiser->GetParameterFloatBuffer(13, half + 1);
  // The engine finds its target by name while the results are read through analysis, so both must
  // be the same memory.
  if (!analysis || !prints[0] || !prints[1] || params->GetSpectralBufferByName("Analysebuffer") != analysis)
    return false;
  const bool interleaved = first->si_Channels == 2;
  // A lone mono track leaves second null and gets a single pass.
  SampleInfo* second = interleaved ? first : NextTrack(first);
  const int32_t channels = second ? 2 : 1;
  const int32_t endBound = std::min<int32_t>(to, static_cast<int32_t>(project->pi_Size));
  std::vector<float> result[2];
  for (int32_t c = 0; c < channels; ++c) {
    // The previous channel's print is still in the shared buffer.
    std::fill(analysis, analysis + half + 1, 0.0f);
    engine->m_pNoiseFrameSetup->settings[2] = static_cast<int16_t>(c + 1);
    // For a stereo track both passes read the same track and c tells them apart; for mono tracks
    // the track itself changes.
    const int32_t done = interleaved ? engine->AnalyseNoisePrint(first, from, to - from, endBound, 0, 1, 2, c)
                                     : engine->AnalyseNoisePrint(c == 0 ? first : second, from, to - from, endBound,
                                                                 0, channels, 1, 0);
    if (!done) return false;
    result[c].assign(analysis, analysis + half + 1);
  }
  // With one channel both prints get the same values, and the average below equals them.
  if (channels == 1) result[1] = result[0];
  for (int32_t c = 0; c < 2; ++c) std::copy(result[c].begin(), result[c].end(), prints[c]);
  // The bin at half is included, so an FFT length of 2048 gives 1025 values. Magnitudes of 0.2 and
  // 0.4 average to 0.3.
  for (int32_t k = 0; k <= half; ++k) analysis[k] = 0.5f * (result[0][static_cast<size_t>(k)] + result[1][static_cast<size_t>(k)]);
  return true;
}
