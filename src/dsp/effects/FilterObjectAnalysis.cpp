/*
 * Turns a stretch of an object's source into one averaged magnitude spectrum. The start cursor is
 * mapped through the object's tempo to a source frame, the samples are copied out channel by
 * channel, and overlapping windowed frames are transformed and summed into the engine's channel
 * buffer 29. Nothing is written to that buffer before the reading has succeeded, and the caller
 * tells a refusal (0) from a failure (negative) by the result.
 */
#include "dsp/effects/FilterObjectAnalysis.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "audio/playback/PlaybackHelpers.h"
#include "audiofx/audioeffect/AudioEffect.h"
#include "audiofx/audioeffect/TempoParameters.h"
#include "audiofx/kernels/FftAccess.h"
#include "core/samples/SamplePages.h"
#include "core/system/Requesters.h"
#include "core/text/ResString.h"
#include "dsp/blockfun/ObjectOfEffect.h"
#include "dsp/fftengine/FftEngine.h"
#include "dsp/view/SpectrumViewRecords.h"
#include "model/records/Markers.h"
#include "model/records/ShellServices.h"
#include "records/PlayListEntry.h"
#include "records/Projekt.h"
#include "records/Sample.h"

int32_t AnalyseEffectObject(CFFTMBFX* engine, CAudioEffect* filter, int32_t warn) {
  if (!engine || !engine->m_pParams) return -1;
  if (!filter) filter = engine->m_pFFTFilterEffect;
  ProjektInfo* projekt = shell::GetActiveProjekt();
  if (!projekt) return -1;
  PlayListEntry* object = FindObjectWithEffect(projekt, filter);
  if (!object) return -1;
  // The start cursor; a project without its marker keeps it as its range's left.
  const int32_t marked = GetStartMarkerPos(projekt);
  int32_t cursor = marked >= 0 ? marked : projekt->pi_RangeInfo.ri_Left;
  const int64_t stretch = 20LL * GetProjectPeriods(projekt);
  // The question also covers a cursor inside the object with too little left behind it. At 44100
  // periods the stretch is 882000, so in an object from 0 to 1000000 a cursor at 200000 asks,
  // since it lies past 118000. After a yes it stays at 200000; only a cursor outside the object
  // moves to its start.
  if (warn && (cursor < object->ple_StartZeit || cursor > object->ple_EndZeit - stretch)) {
    const char* question = GetResStringOrDefault(
        4052, "The start cursor is not in the range of the object to be analyzed!\nDo you wish to continue?");
    const UINT type = RequesterBox::kYesNo | RequesterBox::kIconQuestion | RequesterBox::kDefaultButton2;
    if (ShowMessageTyped(question, type) != RequesterBox::kIdYes) return 0;
  }
  if (cursor < object->ple_StartZeit || cursor > object->ple_EndZeit) cursor = object->ple_StartZeit;
  SampleInfo* source = object->ple_SourceSample;
  const SpectrumViewRecords* v = engine->ViewRecords();
  // Sizes below 4 are passed over, which keeps the hop of N / 2 and the window's divisor N - 1
  // above zero; a hop of 0 would never end the frame loop.
  int32_t N = v && v->effect.Resolution >= 4 ? v->effect.Resolution : 0;
  if (!N && engine->m_pFrameSetup && engine->m_pFrameSetup->frameLength >= 4) N = engine->m_pFrameSetup->frameLength;
  if (!N) N = 2048;
  if (!source || (source->si_Bits != 16 && source->si_Bits != 32)) return -1;
  const int32_t channels = source->si_Channels == 2 ? 2 : 1;
  const double tempo = GetPlayListEntryTempoFactor(object, 512, projekt);
  // The distance from the object's start is in project time and the tempo factor turns it into
  // source frames: a factor of 2, a cursor 1000 after the start and a start sample of 500 give
  // frame 2500.
  const int64_t first = static_cast<int64_t>(tempo * (cursor - object->ple_StartZeit) + object->ple_StartSample);
  const int64_t sourceFrames = source->si_Length / channels;
  if (first < 0 || first >= sourceFrames) return -1;
  const int64_t last = first + std::min(stretch, sourceFrames - first);
  if (last - first < N) return -1;
  float* target = engine->m_pParams->GetSpectralChannelBuffer(29, N / 2 + 1);
  if (!target) return -1;
  const bool isFloat = source->si_Bits == 32;
  VPointer* p = isFloat ? CreateFloatPointer(source, static_cast<int32_t>(first * channels), VP_READ, __FILE__, __LINE__)
                        : CreateShortPointer(source, static_cast<int32_t>(first * channels), VP_READ, __FILE__, __LINE__);
  if (!p) return -1;
  const int64_t frames = last - first;
  std::vector<std::vector<float>> audio(static_cast<size_t>(channels), std::vector<float>(static_cast<size_t>(frames)));
  for (int64_t i = 0; i < frames; ++i)
    for (int32_t c = 0; c < channels; ++c) {
      // Float samples are brought to the 16-bit scale, so 0.5 and the integer 16384 give the same
      // spectrum.
      audio[static_cast<size_t>(c)][static_cast<size_t>(i)] =
          isFloat ? *VPointerData<float>(p) * 32768.0f : static_cast<float>(*VPointerData<int16_t>(p));
      VPointerAdvance(p);
    }
  FreeVPointer(p, __FILE__, __LINE__);
  std::vector<double> sum(static_cast<size_t>(N / 2 + 1), 0.0);
  // The transform works in place and leaves N / 2 + 1 pairs of real and imaginary part, which need
  // N + 2 floats.
  std::vector<float> frame(static_cast<size_t>(N + 2));
  int64_t count = 0;
  for (const std::vector<float>& x : audio) {
    // Only whole frames count: 5000 frames with N = 2048 give starts at 0, 1024 and 2048 for each
    // channel, so count ends at 6 for stereo.
    for (int64_t at = 0; at + N <= frames; at += N / 2, ++count) {
      for (int32_t i = 0; i < N; ++i)
        frame[static_cast<size_t>(i)] = x[static_cast<size_t>(at + i)] *
                                        static_cast<float>(0.5 * (1.0 - std::cos(6.283185 * i / (N - 1))));
      frame[static_cast<size_t>(N)] = frame[static_cast<size_t>(N + 1)] = 0.0f;
      RealFftForward(frame.data(), N);
      for (int32_t k = 0; k <= N / 2; ++k)
        sum[static_cast<size_t>(k)] += std::hypot(frame[static_cast<size_t>(2 * k)], frame[static_cast<size_t>(2 * k + 1)]);
    }
  }
  if (count == 0) return -1;
  // A mean magnitude of 1024 with N = 2048 is stored as 1024 / 2048 * 100 = 50.
  for (int32_t k = 0; k <= N / 2; ++k)
    target[k] = static_cast<float>(sum[static_cast<size_t>(k)] / static_cast<double>(count) / N * 100.0);
  return 1;
}
