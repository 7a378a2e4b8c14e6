/*
 * Copies a stretch of an object's source into a noise print sample, and measures the averaged
 * spectrum of such a sample. The two functions share no state: the analysis builds an engine for
 * the one call, runs it once per channel and gathers the results in a local buffer.
 */
#include "dsp/noise/NoisePrintCapture.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "dsp/fftengine/FftEngine.h"
#include "dsp/noise/NoiseSampleStore.h"
#include "model/media/MediaProjekts.h"
#include "records/PlayListEntry.h"
#include "records/Projekt.h"
#include "records/Sample.h"

ProjektInfo* CopyRangeToNoisePrintSample(const void*, PlayListEntry* object, int32_t start, int32_t length) {
  if (!object || length <= 0) return nullptr;
  ProjektInfo* source = object->ple_SourceProjekt;
  if (!source) return nullptr;
  // Added in 64 bits, so a large start plus length cannot wrap round and pass the check.
  if (start < object->ple_OrigStartSample ||
      static_cast<int64_t>(start) + length > static_cast<int64_t>(object->ple_OrigEndSample))
    return nullptr;
  ProjektInfo* sample = CreateNoisePrintSample(source, length);
  if (sample && !CopyFramesIntoNoiseSample(source, sample, start, length)) {
    ReleaseNoiseSampleProjekt(sample);
    return nullptr;
  }
  return sample;
}

bool AnalyseSampleSpectrum(ProjektInfo* sample, float* destination, int32_t count) {
  if (!sample || !destination || count < 4) return false;
  MinNode* head = sample->pi_SampleInfoList.mlh_Head;
  // A head node without a successor is the list's end marker: the sample has no track.
  if (!head || !head->mln_Succ) return false;
  auto* track = reinterpret_cast<SampleInfo*>(head);
  const int32_t channels = track->si_Channels == 2 ? 2 : 1;
  // The track length counts the values of all channels: 88200 in stereo are 44100 frames.
  const int32_t frames = static_cast<int32_t>(track->si_Length / channels);
  if (frames <= 0) return false;
  // An analysis engine of its own with no effect attached: the print lands
  // in the engine's own analysis buffer.
  auto engine = std::make_unique<CFFTMBFX>(kEngineNoiseAnalysis, 1, 0, 2048);
  CSpectralParamAccess* params = engine->m_pParams;
  if (!engine->PrepareSinglePrintAnalysis(count)) return false;
  float* analysis = params->GetSpectralBuffer(13, count);
  if (!analysis || params->GetSpectralBufferByName("Analysebuffer") != analysis) return false;
  std::vector<float> sum(static_cast<size_t>(count), 0.0f);
  for (int32_t c = 0; c < channels; ++c) {
    // Cleared for each channel, so nothing of the channel before is left in the buffer.
    std::fill(analysis, analysis + count, 0.0f);
    // The setting counts channels from 1, the analysis argument below from 0.
    engine->m_pNoiseFrameSetup->settings[2] = static_cast<int16_t>(c + 1);
    if (!engine->AnalyseNoisePrint(track, 0, frames, frames, 0, 1, channels, c)) return false;
    // Two channels with 0.4 and 0.2 in a bin give 0.2 + 0.1 = 0.3.
    for (int32_t k = 0; k < count; ++k) sum[static_cast<size_t>(k)] += analysis[k] / static_cast<float>(channels);
  }
  // Reached only after every channel was analysed, so a failure leaves the destination untouched.
  std::copy(sum.begin(), sum.end(), destination);
  return true;
}
