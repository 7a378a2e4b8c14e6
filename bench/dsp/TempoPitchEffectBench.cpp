// The tempo/pitch effect at tempo 1.1 (standard algorithm) over ten minutes
// of a three-tone chord at 44.1 kHz, through the framework's asynchronous
// entry in blocks of 4096 frames as an object's first chain runs it, beside
// soundstretch `-tempo=10` and rubberband `-T 1.1` on the same chord as a
// wave file, in the same run.
#include "StretchBenchSound.h"

#include <cstdint>
#include <vector>

#include "audiofx/audioeffect/EffectFormats.h"
#include "dsp/effects/TempoPitch.h"

namespace {

constexpr int32_t kBlock = 4096;

struct ChordSource {
  int32_t at = 0;
  static int32_t Fill(AfxFillContext* context) {
    auto* self = static_cast<ChordSource*>(context->owner->data);
    stretchbench::FillChord(nullptr, context->buffer, context->length, self->at);
    self->at += context->length / 8;
    return 1;
  }
};

void BM_TempoPitchEffectTempo1_1_10Min(benchmark::State& state) {
  std::vector<float> block(2 * kBlock);
  const auto blocks = static_cast<int32_t>(stretchbench::kFrames / 1.1 / kBlock);
  for (auto _ : state) {
    auto* effect = new CTempoPitchEff;
    effect->SetEffectOn(true, true, false);
    effect->SetProperty(1, stretchbench::kRate);
    effect->SetParameterValueById(3, 1.0f, true, true);
    effect->SetParameterValueById(0, 1.1f, true, true);
    effect->GlobalPlayStart(nullptr);
    ChordSource source;
    AfxOwnerData owner;
    owner.data = &source;
    for (int32_t b = 0; b < blocks; ++b) {
      effect->FillAudioBufferAsynchron(reinterpret_cast<uint8_t*>(block.data()), 8 * kBlock, &owner,
                                       static_cast<int64_t>(b) * kBlock, kAfxStereoFloat, kAfxStereoFloat,
                                       &ChordSource::Fill);
      benchmark::DoNotOptimize(block.data());
    }
    effect->LocalPlayStop();
    effect->GlobalPlayStop();
    effect->CloseEffect();
  }
}
BENCHMARK(BM_TempoPitchEffectTempo1_1_10Min)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

void RunAnchor(benchmark::State& state, std::vector<std::string> args) {
  stretchbench::RunStretchAnchor(state, "jx_dsp_bench_tempoeffect.wav", std::move(args));
}

void BM_EffectAnchorSoundstretchTempo10(benchmark::State& state) {
  RunAnchor(state, {"soundstretch", "IN", "OUT", "-tempo=10"});
}
BENCHMARK(BM_EffectAnchorSoundstretchTempo10)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
void BM_EffectAnchorRubberbandTempo1_1(benchmark::State& state) {
  RunAnchor(state, {"rubberband", "-q", "-T", "1.1", "IN", "OUT"});
}
BENCHMARK(BM_EffectAnchorRubberbandTempo1_1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace
