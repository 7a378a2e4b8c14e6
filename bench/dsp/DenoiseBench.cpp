// Noise reduction, declipping and limiting of ten minutes of stereo 48 kHz sound: the spectral
// engine's offline run at N = 2048 beside sox noisered (with the profile of
// the same lead-in) and ffmpeg afftdn on the same file, and the engine's
// real-time block path at N = 8192 (its counter "xRealTime").
#include "../BenchProgram.h"
#include "DspBenchTracks.h"
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "audiofx/audioeffect/AudioEffect.h"
#include "core/memory/ProgramBase.h"
#include "core/samples/SamplePages.h"
#include "dsp/blockfun/DeclipEngine.h"
#include "dsp/fftengine/FftEngine.h"
#include "dsp/fftengine/LookaheadLimiter.h"
#include "model/media/SampleEngineServices.h"
#include "model/records/ProjektFunctions.h"
#include "records/Projekt.h"
#include "records/Sample.h"

namespace {

constexpr int32_t kRate = 48000;
constexpr int32_t kSeconds = 600;
// 28800000 frames, or 57600000 values in stereo, which still fits a 32-bit index.
constexpr int32_t kFrames = kRate * kSeconds;

// The cleaning fixture, stereo: a 1 kHz tone at -12 dBFS and white noise at
// -40 dBFS after a two-second noise-only lead-in.
const std::vector<int16_t>& Fixture() {
  // Built once from a fixed seed, so each run of the program cleans the same sound. Both channels
  // carry the same tone but draw their noise separately.
  static std::vector<int16_t> samples = [] {
    std::vector<int16_t> s(static_cast<size_t>(2) * kFrames);
    std::mt19937 random(2027);
    // The deviation 10^-2 is 0.01 of full scale, which is -40 dB.
    std::normal_distribution<double> noise(0.0, std::pow(10.0, -2.0));
    const double tone = std::pow(10.0, -12.0 / 20.0);
    for (int32_t i = 0; i < kFrames; ++i) {
      // The first 96000 frames hold noise alone; the sox benchmark takes its noise profile from
      // just this stretch.
      const double t = i >= 2 * kRate ? tone * std::sin(2.0 * M_PI * 1000.0 * i / kRate) : 0.0;
      // The tone peaks at about 0.251 and the noise deviates by 0.01, so the sum stays far below
      // full scale and the cast needs no clamp.
      s[2 * i] = static_cast<int16_t>(std::lrint((t + noise(random)) * 32767.0));
      s[2 * i + 1] = static_cast<int16_t>(std::lrint((t + noise(random)) * 32767.0));
    }
    return s;
  }();
  return samples;
}

std::filesystem::path FixtureFile() { return dspbench::StereoWaveFile("jx_dsp_bench_noise.wav", Fixture(), kRate); }

// Carries parameter values only. The engine benchmarks hand it to the engine as the denoiser
// effect and close it with CloseEffect when they are done.
class ParameterEffect : public CAudioEffect {
 public:
  ParameterEffect() : CAudioEffect(0, AFX_PROPERTY_SUPPORT_SYNCHRON) {
    SetTypeId(200);
    AddParameter(0, "ampfaktor", 0.0f, 100.0f, 20.0f, 0);
    AddParameter(1, "mix", 0.0f, 40.0f, 40.0f, 0);
    SetParameterValueById(0, 20.0f, false, false);
    SetParameterValueById(1, 40.0f, false, false);
  }
};

// Made once and kept, also when it could not be made, so the caller has to test for null.
SampleInfo* MemoryTrack() {
  static SampleInfo* track = dspbench::NewStereoMemoryTrack(kFrames, kRate);
  return track;
}

void FillTrack(SampleInfo* track) { dspbench::FillTrack(track, Fixture()); }

// Both callers run this after AllocateBuffers. The level is the noise's 0.01 times 32767, about
// 328, and the same 1024 entries are set whatever the engine's frame length is.
void PreparePrints(CFFTMBFX& engine) {
  // A flat print at the noise's level in the engine's scale: the denoiser's
  // work per frame does not depend on the print's shape.
  for (int i = 0; i < 1024; ++i) engine.m_pDenoiseSettings->print1[i] = engine.m_pDenoiseSettings->print2[i] = 328.0f;
}

void BM_EngineOfflineStereo10Min(benchmark::State& state) {
  SampleInfo* track = MemoryTrack();
  if (!track) {
    state.SkipWithError("no memory track");
    return;
  }
  // One effect serves the engines of all passes, so it is closed only after the loop, when the
  // last engine is gone.
  ParameterEffect* denoiser = new ParameterEffect();
  for (auto _ : state) {
    // Refilling the track and setting up the engine stay outside the timing. The engine's
    // destruction at the end of the pass falls inside it, as timing is on again by then.
    state.PauseTiming();
    FillTrack(track);
    CFFTMBFX engine(kEngineCompound, 1, 0, 2048);
    // Frame lengths and window are set before AllocateBuffers, so that they are known when the
    // buffers are made. Keep this order.
    engine.m_pFrameSetup->frameLength = 2048;
    engine.m_pFrameSetup->windowCode = 3;
    engine.m_pNoiseFrameSetup->frameLength = 2048;
    engine.AllocateBuffers();
    engine.m_pRunState->realTime = 0;
    engine.m_pDenoiserEffect = denoiser;
    PreparePrints(engine);
    state.ResumeTiming();
    // The offline run gets its sound from the track and covers it from frame 0 to kFrames, in
    // contrast to the real-time benchmark, which passes no track.
    engine.ProcessSpectralBlocks(track, nullptr, 3, 0, nullptr, 0, 2, kFrames, 0, kFrames, 2, 2, 0, 0, 2, nullptr);
  }
  denoiser->CloseEffect();
  // Seconds of sound per second of wall time: ten minutes done in 20 seconds shows 30.
  state.counters["xRealTime"] = benchmark::Counter(kSeconds * state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_EngineOfflineStereo10Min)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

void BM_SoxNoiseredStereo10Min(benchmark::State& state) {
  const std::string in = FixtureFile().string();
  const std::string profile = (std::filesystem::temp_directory_path() / "jx_dsp_bench_noise.prof").string();
  const std::string out = (std::filesystem::temp_directory_path() / "jx_dsp_bench_sox.wav").string();
  // The profile is learnt before the loop, so only the noise reduction itself is timed.
  if (RunBenchProgram({"sox", in, "-n", "trim", "0", "2", "noiseprof", profile}, true) != 0) {
    state.SkipWithError("sox noiseprof failed");
    return;
  }
  for (auto _ : state)
    if (RunBenchProgram({"sox", in, out, "noisered", profile, "0.3"}, true) != 0) state.SkipWithError("sox failed");
  state.counters["xRealTime"] = benchmark::Counter(kSeconds * state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SoxNoiseredStereo10Min)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

void BM_FfmpegAfftdnStereo10Min(benchmark::State& state) {
  const std::string in = FixtureFile().string();
  const std::string out = (std::filesystem::temp_directory_path() / "jx_dsp_bench_afftdn.wav").string();
  // The noise floor of -40 matches the fixture's noise. The time includes starting ffmpeg, reading
  // the input and writing the result.
  for (auto _ : state)
    if (RunBenchProgram({"ffmpeg", "-nostdin", "-v", "error", "-y", "-threads", "1", "-i", in, "-af",
                         "afftdn=nf=-40", out},
                        true) != 0)
      state.SkipWithError("ffmpeg failed");
  state.counters["xRealTime"] = benchmark::Counter(kSeconds * state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_FfmpegAfftdnStereo10Min)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

// The declipper's look-ahead limiter over the same ten minutes (stereo, in
// blocks of 2048 frames) beside ffmpeg alimiter at the same ceiling.
void BM_LimiterStereo10Min(benchmark::State& state) {
  const std::vector<int16_t>& s = Fixture();
  std::vector<float> ring(s.size());
  // The tone's peak of about 8231 becomes about 32923, above the ceiling of -0.1 dB at about
  // 32392, so the limiter has work on the tone's peaks. The ffmpeg run gets the same gain by
  // volume=4.
  for (size_t i = 0; i < s.size(); ++i) ring[i] = 4.0f * s[i];  // driven into the ceiling
  std::vector<float> look(512), out(2 * 2048);
  for (auto _ : state) {
    DynamicsState d;
    d.AttackMs = 15.0f;
    d.ReleaseMs = 30.0f;
    d.RangeDb = -100.0f;
    d.CeilingDb = -0.1f;
    d.Ratio = d.UpperRatio = 1.0f;
    d.Flags = kDynamicsFlagClip;
    d.SampleRate = kRate;
    InitDynamicsProcessor(&d, 0);
    // The state borrows this buffer, which therefore lives outside the loop. It is attached after
    // the initialisation and before the reset, so the reset already finds it in place.
    d.channel[0].LookaheadBuffer = look.data();
    ResetDynamicsProcessor(&d);
    float* outputs[1] = {out.data()};
    // The position counts values, not frames: 4096 values are 2048 stereo frames. Only whole
    // blocks are run, 14062 of them, which leaves out the last 1024 frames.
    for (int32_t at = 0; at + 2 * 2048 <= static_cast<int32_t>(ring.size()); at += 2 * 2048) {
      DynamicsRing r{ring.data(), at, static_cast<int32_t>(ring.size())};
      ProcessDynamicsBlock(&d, outputs, 2048, 1, 1.0f, 0, 600, 0, 0, &r, 1 << 30);
      benchmark::DoNotOptimize(out.data());
    }
  }
  state.counters["xRealTime"] = benchmark::Counter(kSeconds * state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_LimiterStereo10Min)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

void BM_FfmpegAlimiterStereo10Min(benchmark::State& state) {
  const std::string in = FixtureFile().string();
  const std::string out = (std::filesystem::temp_directory_path() / "jx_dsp_bench_alimiter.wav").string();
  // The limit 0.98855 is 10^(-0.1/20), the same ceiling as CeilingDb above, and attack and release
  // are the same 15 and 30 ms.
  for (auto _ : state)
    if (RunBenchProgram({"ffmpeg", "-nostdin", "-v", "error", "-y", "-threads", "1", "-i", in, "-af",
                         "volume=4,alimiter=limit=0.98855:attack=15:release=30", out},
                        true) != 0)
      state.SkipWithError("ffmpeg failed");
  state.counters["xRealTime"] = benchmark::Counter(kSeconds * state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_FfmpegAlimiterStereo10Min)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

// The declipper over two seconds of a 997 Hz sine at 1.5 x full scale
// clipped to 16 bits, stereo, in blocks of 2048 frames, beside ffmpeg adeclip
// on the same file (whose default analysis is too slow for ten minutes).
constexpr int32_t kClipSeconds = 2;
const std::vector<int16_t>& ClippedSine() {
  static std::vector<int16_t> s = [] {
    std::vector<int16_t> v(static_cast<size_t>(2) * kRate * kClipSeconds);
    for (size_t i = 0; i < v.size() / 2; ++i) {
      // The sine would peak at 49150, so it is cut wherever it passes two thirds of its height,
      // which is a little over half of the samples.
      const double x = 1.5 * 32767.0 * std::sin(2.0 * M_PI * 997.0 * static_cast<double>(i) / kRate);
      // The clamp has to come before the cast, since converting a double outside the 16-bit range
      // is undefined.
      v[2 * i] = v[2 * i + 1] = static_cast<int16_t>(std::clamp(x, -32767.0, 32767.0));
    }
    return v;
  }();
  return s;
}
// Counts 16-bit values, not frames. The pull function moves it on, and the benchmark sets it back
// to 0 so that each pass reads the same sound.
size_t g_clipPosition = 0;
// Gives the engine as many bytes as it asks for and starts over at the end, so reading ahead never
// runs dry. The two seconds hold 1994 whole periods, so the sine goes on without a jump there.
int32_t PullClippedSine(CAudioEffect*, uint8_t* buffer, int32_t bytes, bool) {
  const std::vector<int16_t>& s = ClippedSine();
  auto* out = reinterpret_cast<int16_t*>(buffer);
  for (int32_t i = 0; i < bytes / 2; ++i) out[i] = s[(g_clipPosition++) % s.size()];
  return bytes;
}
class DeclipperSettings : public CAudioEffect {
 public:
  DeclipperSettings() : CAudioEffect(0, AFX_PROPERTY_SUPPORT_SYNCHRON) {
    SetTypeId(193);
    // Registers the ids before values are set by id below. Ids 3, 4 and 6 are left as registered.
    for (int32_t id = 0; id <= 6; ++id) AddParameter(id, "p", -100.0f, 1000.0f, 0.0f, 0);
    SetParameterValueById(0, 2.0f, false, false);
    SetParameterValueById(1, -6.0f, false, false);
    SetParameterValueById(2, -0.1f, false, false);
    SetParameterValueById(5, 1.0f, false, false);
  }
};

void BM_DeclipperStereo2s(benchmark::State& state) {
  // The input pull is a global setting; the previous one is put back after the loop.
  const SpectralInputPull old = SetSpectralInputPull(&PullClippedSine);
  DeclipperSettings* declipper = new DeclipperSettings();
  std::vector<int16_t> block(2 * 2048);
  for (auto _ : state) {
    // Here the engine is made inside the timed part, unlike in the offline denoiser benchmark, so
    // its setup counts.
    CFFTMBFX engine(kEngineDeclipper, 1, 0, 2048);
    // The same effect is given to the engine as declipper, as host and as the parameters'
    // override. Each engine is gone before the effect is closed after the loop.
    engine.m_pDeclipper = engine.m_pHostEffect = declipper;
    engine.m_pParams->OverrideEffect() = declipper;
    // The output goes to the 16-bit block; the float entry stays null. The real-time benchmark
    // sets them the other way round.
    engine.m_pRunState->dest16.assign(1, block.data());
    engine.m_pRunState->destFloat.assign(1, nullptr);
    g_clipPosition = 0;
    // Here the position counts frames. 96000 frames give 46 whole blocks, and the remaining 1792
    // frames are not run.
    for (int32_t at = 0; at + 2048 <= kRate * kClipSeconds; at += 2048) {
      // The second argument is 1 for the first block of a pass and 0 for those after it.
      engine.ProcessDeclipBlock(0, at == 0 ? 1 : 0, 2048);
      benchmark::DoNotOptimize(block.data());
    }
  }
  declipper->CloseEffect();
  SetSpectralInputPull(old);
  state.counters["xRealTime"] = benchmark::Counter(kClipSeconds * state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DeclipperStereo2s)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

void BM_FfmpegAdeclipStereo2s(benchmark::State& state) {
  const std::filesystem::path in = std::filesystem::temp_directory_path() / "jx_dsp_bench_clipped.wav";
  const std::vector<int16_t>& s = ClippedSine();
  if (std::FILE* file = std::fopen(in.c_str(), "wb")) {
    // The header takes the size of the sound in bytes: 192000 values of two bytes are 384000.
    WriteBenchWaveHeader(file, kRate, static_cast<uint32_t>(s.size() * 2));
    std::fwrite(s.data(), 2, s.size(), file);
    std::fclose(file);
  }
  const std::string out = (std::filesystem::temp_directory_path() / "jx_dsp_bench_adeclip.wav").string();
  for (auto _ : state)
    if (RunBenchProgram({"ffmpeg", "-nostdin", "-v", "error", "-y", "-threads", "1", "-i", in.string(), "-af",
                         "adeclip", out},
                        true) != 0)
      state.SkipWithError("ffmpeg failed");
  state.counters["xRealTime"] = benchmark::Counter(kClipSeconds * state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_FfmpegAdeclipStereo2s)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

// The real-time path: stereo float blocks of 2048 frames at N = 8192.
int32_t PullSilenceAndNoise(CAudioEffect*, uint8_t* buffer, int32_t bytes, bool) {
  // The generator lives on between calls, so each block gets new noise. Drawing it happens within
  // the engine's call and is part of the measured time.
  static std::mt19937 random(3);
  auto* f = reinterpret_cast<float*>(buffer);
  std::uniform_real_distribution<float> u(-0.01f, 0.01f);
  for (int32_t i = 0; i < bytes / 4; ++i) f[i] = u(random);
  return bytes;
}

void BM_EngineRealTimeBlocksN8192(benchmark::State& state) {
  const SpectralInputPull old = SetSpectralInputPull(&PullSilenceAndNoise);
  ParameterEffect* denoiser = new ParameterEffect();
  // One engine serves all iterations, so each timed call continues the same stream and the setup
  // is not measured.
  CFFTMBFX engine(kEngineCompound, 1, 0, 8192);
  engine.m_pFrameSetup->frameLength = 8192;
  engine.m_pFrameSetup->windowCode = 3;
  engine.m_pNoiseFrameSetup->frameLength = 8192;
  engine.AllocateBuffers();
  engine.m_pDenoiserEffect = denoiser;
  engine.m_pInputEffect = denoiser;
  PreparePrints(engine);
  SpectralRunState* rs = engine.m_pRunState;
  rs->realTime = 1;
  rs->restart = 1;
  // 4096 values are 2048 stereo frames. This has to agree with the size of block and with the
  // frames counted per iteration below.
  rs->valuesPerCall = 2 * 2048;
  // The pull function writes floats, so the source has to be declared as float.
  rs->sourceIsFloat = 1;
  rs->outputAsFloat = 1;
  std::vector<float> block(2 * 2048);
  rs->destFloat.assign(1, block.data());
  rs->dest16.assign(1, nullptr);
  int64_t frames = 0;
  for (auto _ : state) {
    engine.ProcessSpectralBlocks(nullptr, nullptr, 3, 1, nullptr, 0, 2, 0, 0, 0, 2, 2, 0, 2, 0, nullptr);
    frames += 2048;
  }
  // The engine outlives the effect here, as it is destroyed only on return. Its pointers are
  // therefore cleared before the effect is closed.
  engine.m_pDenoiserEffect = nullptr;
  engine.m_pInputEffect = nullptr;
  denoiser->CloseEffect();
  SetSpectralInputPull(old);
  // The frames already add up over all iterations, so they are not multiplied again. One call
  // makes 42.7 ms of sound; if it takes 1 ms, the counter shows about 42.7.
  state.counters["xRealTime"] = benchmark::Counter(static_cast<double>(frames) / kRate, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_EngineRealTimeBlocksN8192)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
