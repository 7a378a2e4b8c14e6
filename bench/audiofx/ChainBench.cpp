// A chain of 8 pass-through members over a 10-minute stereo float movie
// (48 kHz) in 1024-frame blocks, beside a memcpy of the same bytes in the
// same blocks (the limit): in place through the synchronous entry, and pulled
// from the movie through the asynchronous entry, where each member asks the
// one before it. And the 16-bit to float widening of the effects beside the
// audio engine's own conversion of the same samples.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "audio/output/SampleFormats.h"
#include "audiofx/audioeffect/AudioEffChain.h"
#include "audiofx/audioeffect/AudioEffect.h"

namespace {

constexpr int32_t kRate = 48000;
// 48000 * 600 gives 28,800,000 frames, or 230,400,000 bytes at 8 bytes a frame. That is exactly
// 28,125 blocks of 8192 bytes, so the loops below need no shorter last block.
constexpr int64_t kFrames = int64_t{kRate} * 600;
constexpr int32_t kBlockFrames = 1024;
constexpr int32_t kBlockBytes = kBlockFrames * 8;
constexpr int32_t kMembers = 8;

// Built on the first call and then shared, so filling about 230 MB is paid for once. The reference
// is not const because the synchronous benchmark lets the chain work directly on this memory.
std::vector<float>& Movie() {
  static std::vector<float> movie = [] {
    std::vector<float> samples(static_cast<size_t>(kFrames) * 2);
    // A sawtooth from -0.5 (i = 0) to just under 0.5 (i = 4098 gives about 0.4998), which then
    // starts again.
    for (size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<float>(i % 4099) / 4099.0f - 0.5f;
    return samples;
  }();
  return movie;
}

// Calculates nothing: the block goes through unchanged.
class PassThrough : public CAudioEffect {
 public:
  // Both mode flags are given because the same class serves the synchronous and the asynchronous
  // benchmark.
  PassThrough() : CAudioEffect(0, AFX_PROPERTY_SUPPORT_ASYNCHRON | AFX_PROPERTY_SUPPORT_SYNCHRON) {}
  // The buffer is not touched, so the time measured is what the chain itself spends on passing
  // blocks along.
  int32_t UserSynchronCalc(uint8_t*, int32_t, AudioChannelList*) override { return 0; }
};

// The members are separate heap objects handed to the chain and not deleted here. Callers finish
// with CloseEffect on the chain rather than delete.
CAudioEffChain* MakeChain() {
  auto* chain = new CAudioEffChain;
  for (int i = 0; i < kMembers; ++i) chain->AddEffect(new PassThrough);
  return chain;
}

// A read position in bytes, not frames, that has to outlive the single callback, since each call
// continues where the last one stopped.
struct MovieReader {
  const uint8_t* data;
  int64_t offset = 0;
};

// Finds its reader through the owner's data pointer, which BM_ChainAsynchronMovie sets. It reads
// strictly forward and does not look at the position asked for, so blocks must be requested in
// order and must not run past the end of the movie.
int32_t ReadMovie(AfxFillContext* context) {
  auto* reader = static_cast<MovieReader*>(context->owner->data);
  std::memcpy(context->buffer, reader->data + reader->offset, static_cast<size_t>(context->length));
  reader->offset += context->length;
  return 1;
}

void BM_MemcpyMovieBlocks(benchmark::State& state) {
  const auto* movie = reinterpret_cast<const uint8_t*>(Movie().data());
  std::vector<uint8_t> block(kBlockBytes);
  for (auto _ : state) {
    for (int64_t at = 0; at < kFrames * 8; at += kBlockBytes) {
      std::memcpy(block.data(), movie + at, kBlockBytes);
      // Nothing reads the copied block, so without this the compiler could drop the copies.
      benchmark::DoNotOptimize(block.data());
    }
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * kFrames * 8);
}

// Starting the chain and setting its formats happen before the loop, so only the DoEffect calls
// are timed.
void BM_ChainSynchronMovie(benchmark::State& state) {
  CAudioEffChain* chain = MakeChain();
  AudioPlayInfo info;
  info.mode = AFX_PLAY_SYNCHRON;
  chain->GlobalPlayStart(&info);
  chain->SetProperty(4, kAfxStereoFloat);
  chain->SetProperty(5, kAfxStereoFloat);
  chain->LocalPlayStart(0);
  // The chain works in place on the shared movie, so a member that changed samples would feed its
  // result into the next pass and into later benchmarks.
  auto* movie = reinterpret_cast<uint8_t*>(Movie().data());
  AfxOwnerData owner;
  for (auto _ : state) {
    for (int64_t at = 0; at < kFrames * 8; at += kBlockBytes) {
      benchmark::DoNotOptimize(chain->DoEffect(movie + at, kBlockBytes, -1, &owner, nullptr));
    }
  }
  state.SetBytesProcessed(state.iterations() * kFrames * 8);
  chain->CloseEffect();
}

void BM_ChainAsynchronMovie(benchmark::State& state) {
  CAudioEffChain* chain = MakeChain();
  chain->GlobalPlayStart(nullptr);
  MovieReader reader{reinterpret_cast<const uint8_t*>(Movie().data())};
  AfxOwnerData owner;
  owner.data = &reader;
  std::vector<uint8_t> block(kBlockBytes);
  for (auto _ : state) {
    // Back to the start for each pass; otherwise the second pass would read beyond the movie.
    reader.offset = 0;
    for (int64_t at = 0; at < kFrames * 8; at += kBlockBytes) {
      // The length goes in as bytes but the position as frames: at = 8192 becomes frame 1024.
      chain->FillAudioBufferAsynchron(block.data(), kBlockBytes, &owner, at / 8, kAfxStereoFloat, kAfxStereoFloat,
                                      &ReadMovie);
      benchmark::DoNotOptimize(block.data());
    }
  }
  // The offset is reset in each pass, so this checks the last one: it must end at exactly
  // 230,400,000 bytes. A block skipped or pulled twice turns the result into an error.
  if (reader.offset != kFrames * 8) state.SkipWithError("the chain did not read the whole movie once");
  state.SetBytesProcessed(state.iterations() * kFrames * 8);
  chain->CloseEffect();
}

// The widening in 1024-frame blocks: the 16-bit block is copied in, then
// widened in place (both sides).
std::vector<int16_t>& Pcm() {
  static std::vector<int16_t> pcm = [] {
    std::vector<int16_t> samples(kBlockFrames * 2);
    // A ramp that wraps in 16 bits: i = 0 gives -20000, i = 1426 gives 32762, and i = 1427 would
    // be 32799 and becomes -32737.
    for (size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<int16_t>(i * 37 - 20000);
    return samples;
  }();
  return pcm;
}

void BM_EffectsWiden16ToFloat(benchmark::State& state) {
  std::vector<uint8_t> block(kBlockBytes);
  for (auto _ : state) {
    // The copy has to be inside the loop because the conversion overwrites its own source. The
    // 2048 samples take 4096 bytes, the first half of the block.
    std::memcpy(block.data(), Pcm().data(), kBlockBytes / 2);
    // The length passed is that of the widened result, 8192 bytes, not that of the 16-bit input.
    CAudioEffect::ConvertInPlace(block.data(), kBlockBytes, kAfxStereo16, kAfxStereoFloat);
    benchmark::DoNotOptimize(block.data());
  }
  state.SetItemsProcessed(state.iterations() * kBlockFrames * 2);
}

void BM_EngineInt16ToFloat(benchmark::State& state) {
  std::vector<uint8_t> block(kBlockBytes);
  for (auto _ : state) {
    std::memcpy(block.data(), Pcm().data(), kBlockBytes / 2);
    // Source and destination start at the same address, and the count is in samples (2048), not in
    // frames or bytes.
    Int16ToFloat(reinterpret_cast<float*>(block.data()), reinterpret_cast<const int16_t*>(block.data()),
                 kBlockFrames * 2);
    benchmark::DoNotOptimize(block.data());
  }
  state.SetItemsProcessed(state.iterations() * kBlockFrames * 2);
}

void BM_EffectsMono16ToStereoFloat(benchmark::State& state) {
  std::vector<uint8_t> block(kBlockBytes);
  for (auto _ : state) {
    // 1024 mono samples take 2048 bytes, a quarter of the block; each 2-byte sample grows into 8
    // bytes of stereo float.
    std::memcpy(block.data(), Pcm().data(), kBlockBytes / 4);
    CAudioEffect::ConvertInPlace(block.data(), kBlockBytes, kAfxMono16, kAfxStereoFloat);
    benchmark::DoNotOptimize(block.data());
  }
  // Counts the 1024 input samples, while the two stereo benchmarks count 2048, so compare times
  // rather than item rates.
  state.SetItemsProcessed(state.iterations() * kBlockFrames);
}

}  // namespace

BENCHMARK(BM_MemcpyMovieBlocks)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ChainSynchronMovie)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ChainAsynchronMovie)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_EngineInt16ToFloat);
BENCHMARK(BM_EffectsWiden16ToFloat);
BENCHMARK(BM_EffectsMono16ToStereoFloat);
