/*
 * Runs compound engines offline over memory tracks and compares what comes back with known input.
 * A run reads and rewrites the same track, so tests fill it first, process it, then read it again.
 * Covered are the pre-roll, the track's length after a run, level accuracy, the averaged analysis
 * spectrum and the message for a short range. The last test builds a noise print by hand, denoises
 * a synthetic tone and prints the results of sox and ffmpeg beside it when those tools run.
 */
#include <gtest/gtest.h>


#include <cmath>
#include <complex>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>
#include <string>
#include <vector>

#include "audio/MovieFixture.h"
#include "audiofx/kernels/FftAccess.h"
#include "core/samples/SamplePages.h"
#include "core/system/Requesters.h"
#include "dsp/fftengine/EngineFixture.h"
#include "dsp/fftengine/FftEngine.h"
#include "dsp/fftengine/MemoryTrack.h"
#include "records/Sample.h"

namespace audiotest {
namespace {

class SpectralOfflineRun : public MovieTest {
 protected:
  // Returns null when the project can't be created, which is why callers assert on it before use.
  // The project joins media_, so the test must not free the track itself.
  SampleInfo* NewTrack(int32_t frames, int32_t bits) {
    return dsptest::NewMemorySample(frames, bits, kRate, false, &media_);
  }
  template <class T>
  static void Put(SampleInfo* track, const std::vector<T>& values) {
    // T has to match the track's bit depth, int16_t for 16 and float for 32, because the pointer
    // steps by sizeof(T).
    dsptest::PutTrackValues(track, values);
  }
  template <class T>
  static std::vector<T> Get(SampleInfo* track) {
    return dsptest::GetTrackValues<T>(track);
  }
  // An offline mono run of a compound engine over [start, start + length).
  static void RunOffline(CFFTMBFX& engine, SampleInfo* track, int32_t start, int32_t length) {
    // The frame lengths and the window code are set before AllocateBuffers so that it works from
    // them. Calling this twice on one engine is allowed, and the denoising test relies on it.
    engine.m_pFrameSetup->frameLength = 2048;
    engine.m_pFrameSetup->windowCode = 3;
    engine.m_pNoiseFrameSetup->frameLength = 2048;
    engine.AllocateBuffers();
    engine.m_pRunState->realTime = 0;
    engine.ProcessSpectralBlocks(track, nullptr, 3, 0, nullptr, 0, 1, length, start,
                                 static_cast<int32_t>(track->si_Length), 1, 1, 0, 0, 2, nullptr);
  }
};

TEST_F(SpectralOfflineRun, APreRollReachesBackAtMostSixteenWindowsAndElseFour) {
  const int32_t L = 2048;
  SampleInfo* track = NewTrack(16 * L + 4000, 16);
  ASSERT_NE(track, nullptr);
  for (int32_t start : {16 * L - 1, 16 * L}) {
    CFFTMBFX engine(kEngineCompound, 1, 1, 2048);
    RunOffline(engine, track, start, 1000);
    // Start 32767 is one short of 16 windows, so the pre-roll covers all 32767 frames back to the
    // track's beginning. Start 32768 reaches the limit and gets only 4 windows, 8192 frames.
    EXPECT_EQ(engine.m_pBlockState->nVorBereich, start == 16 * L ? 4 * L : start);
  }
}

// A run over a whole track writes its last frames up to the track's end and
// never past it, in every overlap mode (the long modes have the longest tail
// behind the range); nothing is reported as an internal error.
TEST_F(SpectralOfflineRun, ARunOverAWholeTrackEndsAtTheTracksEndInEveryMode) {
  constexpr int32_t N = 2048;
  for (int32_t code : {3, 4, 6, 8, 9, 10, 11}) {
    SCOPED_TRACE(code);
    SampleInfo* track = NewTrack(8 * N, 16);
    ASSERT_NE(track, nullptr);
    std::vector<int16_t> ramp(8 * N);
    for (size_t i = 0; i < ramp.size(); ++i) ramp[i] = static_cast<int16_t>(i % 2000);
    Put(track, ramp);
    // Created before the engine and anew for each mode, so a message shown during one mode can't
    // be counted against the next.
    ScriptedRequesters requesters;
    CFFTMBFX engine(kEngineCompound, 1, 1, N);
    engine.m_pFrameSetup->frameLength = N;
    engine.m_pFrameSetup->windowCode = code;
    engine.m_pNoiseFrameSetup->frameLength = N;
    engine.AllocateBuffers();
    engine.m_pRunState->realTime = 0;
    engine.ProcessSpectralBlocks(track, nullptr, 3, 0, nullptr, 0, 1, 10, 0, static_cast<int32_t>(track->si_Length), 1,
                                 1, 0, 0, 2, nullptr);
    EXPECT_TRUE(requesters.Shown().empty()) << (requesters.Shown().empty() ? "" : requesters.Shown()[0].text);
    EXPECT_EQ(track->si_Length, 8 * N);
  }
}

TEST_F(SpectralOfflineRun, ARunFromZeroKeepsTheInputLevelFromTheFirstSample) {
  const int32_t frames = 30000;
  for (int32_t bits : {16, 32}) {
    SCOPED_TRACE(bits);
    SampleInfo* track = NewTrack(frames, bits);
    ASSERT_NE(track, nullptr);
    std::vector<double> wave(frames);
    // The offset of 0.1 matters at frame 0, where the sine is zero: without it, a fade-in at the
    // very start would not show there. The peak is 0.6, so nothing clips.
    for (int32_t i = 0; i < frames; ++i) wave[i] = 0.5 * std::sin(2.0 * M_PI * 440.0 * i / kRate) + 0.1;
    if (bits == 16) {
      std::vector<int16_t> v(frames);
      for (int32_t i = 0; i < frames; ++i) v[i] = static_cast<int16_t>(std::lrint(wave[i] * 32767.0));
      Put(track, v);
    } else {
      std::vector<float> v(frames);
      for (int32_t i = 0; i < frames; ++i) v[i] = static_cast<float>(wave[i]);
      Put(track, v);
    }
    CFFTMBFX engine(kEngineCompound, 1, 1, 2048);
    RunOffline(engine, track, 0, frames);
    double worst = 0.0;
    if (bits == 16) {
      const std::vector<int16_t> out = Get<int16_t>(track);
      for (int32_t i = 0; i < frames; ++i) worst = std::max(worst, std::fabs(out[i] / 32767.0 - wave[i]));
      // Rounding the input to 16 bits already costs up to half a step, so the bound is a few
      // steps; the float track below has no such rounding and is still held to 1e-4.
      EXPECT_LT(worst, 2.5 / 32768.0);
    } else {
      // Float tracks come back in their own scale.
      const std::vector<float> out = Get<float>(track);
      for (int32_t i = 0; i < frames; ++i) worst = std::max(worst, std::fabs(out[i] - wave[i]));
      EXPECT_LT(worst, 1e-4);
    }
  }
}

TEST_F(SpectralOfflineRun, AnAnalysisAveragesFullFramesAndAPartialOneOnlyAfterFewFrames) {
  // A constant 1000 gives bin 0 = 1000 N per full frame and 100000 after the
  // normalisation; five frames and 100 samples add a partial frame.
  struct Case {
    int32_t length;
    float dc;
  };
  // With five full frames, the 100 extra samples add 100 * 1000 to the sum, which is still divided
  // by 5. That is 100 / (5 * 2048) of 100000, or 976.56, the second term here. With six full
  // frames the remainder is left out and the value stays at 100000.
  for (const Case c : {Case{5 * 2048 + 100, 100000.0f + 2000.0f * 1000.0f / 2048.0f}, Case{6 * 2048 + 100, 100000.0f}}) {
    SCOPED_TRACE(c.length);
    SampleInfo* track = NewTrack(c.length, 16);
    ASSERT_NE(track, nullptr);
    Put(track, std::vector<int16_t>(static_cast<size_t>(c.length), 1000));
    CFFTMBFX engine(kEngineCompound, 1, 1, 2048);
    engine.m_pFrameSetup->analysisTarget = 1;
    ASSERT_EQ(engine.RunSpectralAnalysis(0, track, nullptr, 0, c.length, c.length, c.length, 0, 1, 1, 1, 0, 0), 1);
    EXPECT_NEAR(engine.m_pDenoiseSettings->analysis[0], c.dc, 0.5f);
    // The run state must be released again once the analysis returns.
    EXPECT_EQ(engine.m_pRunState->busy, 0);
  }
}

TEST_F(SpectralOfflineRun, AnAnalysisOfTooShortARangeSaysSoAtN2048AndNotAtN1024) {
  SampleInfo* track = NewTrack(4000, 16);
  ASSERT_NE(track, nullptr);
  for (int32_t N : {2048, 1024}) {
    ScriptedRequesters requesters;
    CFFTMBFX engine(kEngineCompound, 1, 1, N);
    engine.m_pFrameSetup->analysisTarget = 1;
    engine.RunSpectralAnalysis(0, track, nullptr, 0, 1000, 1535, 4000, 0, 1, 1, 1, 0, 0);
    if (N == 2048) {
      // A fatal assertion, because the next line indexes the first message and would read from an
      // empty list.
      ASSERT_EQ(requesters.Shown().size(), 1u);
      EXPECT_EQ(requesters.Shown()[0].text, "Sample or Range not long enough! Please increase the lenght! ");
    } else {
      EXPECT_TRUE(requesters.Shown().empty());
    }
  }
}

// The tone-plus-noise fixture: a 1 kHz tone at -12 dBFS with white noise at
// -40 dBFS, after a two-second noise-only lead-in.
struct Fixture {
  std::vector<int16_t> samples;
  int32_t leadIn = 2 * kRate;
  // -12 dB as a peak amplitude is about 0.251, while the noise level in MakeFixture is an RMS
  // value, 0.01 for -40 dB.
  double toneAmplitude = std::pow(10.0, -12.0 / 20.0);
};
Fixture MakeFixture(int32_t seconds) {
  Fixture f;
  // The fixed seed gives the same noise on every run with a given standard library, so the
  // measured levels are repeatable.
  std::mt19937 random(2027);
  const double noiseRms = std::pow(10.0, -40.0 / 20.0);
  std::normal_distribution<double> noise(0.0, noiseRms);
  const int32_t frames = seconds * kRate;
  f.samples.resize(static_cast<size_t>(frames));
  for (int32_t i = 0; i < frames; ++i) {
    double v = noise(random);
    // The phase counts from the start of the file. After two seconds the tone has completed 2000
    // whole periods, so it enters at a zero crossing, without a click.
    if (i >= f.leadIn) v += f.toneAmplitude * std::sin(2.0 * M_PI * 1000.0 * i / kRate);
    // Clamping comes before scaling so that a rare noise peak can't exceed the int16_t range in
    // the cast.
    f.samples[i] = static_cast<int16_t>(std::lrint(std::clamp(v, -1.0, 1.0) * 32767.0));
  }
  return f;
}

// The tone's level (dB of full scale, from its amplitude) and the noise
// level outside the tone's bins (dBFS RMS) over one second from `from`.
struct Levels {
  double toneDb;
  double noiseDb;
};
// Correlates one second with a 1 kHz phasor. The span holds exactly 1000 periods, so a tone of
// amplitude A sums to A * n / 2, hence the factor 2 / n. Its energy, A * A / 2 per sample, is
// taken from the total and the rest counts as noise. x must hold at least from + kRate values.
Levels Measure(const std::vector<double>& x, int32_t from) {
  const int32_t n = kRate;
  std::complex<double> tone = 0.0;
  double total = 0.0;
  for (int32_t i = 0; i < n; ++i) {
    const double v = x[from + i];
    tone += v * std::polar(1.0, -2.0 * M_PI * 1000.0 * i / kRate);
    total += v * v;
  }
  const double amplitude = 2.0 * std::abs(tone) / n;
  const double toneEnergy = amplitude * amplitude / 2.0 * n;
  // Rounding can leave a difference of zero or slightly below for a pure tone; the floor keeps the
  // logarithm finite.
  const double rest = std::max(total - toneEnergy, 1e-30) / n;
  return {20.0 * std::log10(amplitude), 10.0 * std::log10(rest)};
}

// Walks the chunks after the 12-byte RIFF header and returns the samples scaled by 32767, or an
// empty vector if there is no data chunk. The format chunk is skipped unread, so the file has to
// be 16-bit PCM; several channels would come back interleaved.
std::vector<double> ReadWave16(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<double> out;
  // Find the "data" chunk.
  for (size_t i = 12; i + 8 <= bytes.size();) {
    const std::string id(bytes.data() + i, 4);
    uint32_t size;
    std::memcpy(&size, bytes.data() + i + 4, 4);
    if (id == "data") {
      // Bounded by the file's end as well as the chunk size, so a size larger than the file holds
      // does no harm.
      for (size_t k = i + 8; k + 1 < bytes.size() && k < i + 8 + size; k += 2) {
        int16_t v;
        std::memcpy(&v, bytes.data() + k, 2);
        out.push_back(v / 32767.0);
      }
      break;
    }
    // Chunks are padded to an even length: a 16-byte chunk at 12 leads to 36, and one of 17 bytes
    // leads to 38.
    i += 8 + size + (size & 1);
  }
  return out;
}

TEST_F(SpectralOfflineRun, NoiseReductionOfTheToneFixtureBesideSoxAndFfmpeg) {
  const Fixture f = MakeFixture(6);
  const int32_t frames = static_cast<int32_t>(f.samples.size());
  SampleInfo* track = NewTrack(frames, 16);
  ASSERT_NE(track, nullptr);
  Put(track, f.samples);
  std::vector<double> input(f.samples.begin(), f.samples.end());
  for (double& v : input) v /= 32767.0;

  // The noise print: the averaged magnitude spectrum of the lead-in through
  // the engine's analysis window.
  CFFTMBFX engine(kEngineCompound, 1, 1, 2048);
  RunOffline(engine, track, 0, 10);  // builds the windows
  // The short run above wrote to the track, so the original samples go in again.
  Put(track, f.samples);
  WolaState* w = engine.m_pBlockState;
  const int32_t N = 2048, h = w->h;
  std::vector<double> print(N / 2, 0.0);
  int32_t count = 0;
  // The first centre is h, so the window begins at sample 0, and the last window ends before the
  // lead-in does, which keeps the tone out of the print. Centres are half a frame apart.
  for (int32_t centre = h; centre + h < f.leadIn; centre += N / 2, ++count) {
    std::vector<float> frame(N + 2, 0.0f);
    // The window spans 2 * h samples around index 2 * N of the table. Taking positions modulo N
    // folds whatever exceeds one frame back onto it: samples 5 and 2053 both add to slot 5. The
    // resulting rotation changes phases only, and the print uses magnitudes.
    for (int32_t j = -h; j < h; ++j)
      frame[(centre + j) % N] += static_cast<float>(f.samples[centre + j]) * w->analysis[2 * N + j];
    RealFftForward(frame.data(), N);
    for (int32_t k = 0; k < N / 2; ++k) print[k] += std::hypot(frame[2 * k], frame[2 * k + 1]);
  }
  // Set after the first run and before the second, whose repeated AllocateBuffers call must leave
  // the print in place.
  for (int32_t k = 0; k < N / 2; ++k) engine.m_pDenoiseState->print[k] = static_cast<float>(print[k] / count);
  dsptest::ParameterEffect* denoiser = new dsptest::ParameterEffect({0, 1});
  denoiser->SetParameterValueById(0, 50.0f, false, false);
  denoiser->SetParameterValueById(1, 40.0f, false, false);
  engine.m_pDenoiserEffect = denoiser;
  RunOffline(engine, track, 0, frames);
  // Detached before it is closed, so the engine never points at a closed effect. This fixture has
  // no Keep, so the test closes the effect itself.
  engine.m_pDenoiserEffect = nullptr;
  denoiser->CloseEffect();
  const std::vector<int16_t> out16 = Get<int16_t>(track);
  std::vector<double> ours(out16.begin(), out16.end());
  for (double& v : ours) v /= 32767.0;

  // Seconds 4 to 5 lie two seconds after the tone enters, clear of its onset and of the end of the
  // file.
  const Levels before = Measure(input, 4 * kRate);
  const Levels after = Measure(ours, 4 * kRate);
  std::cout << "fixture: tone " << before.toneDb << " dBFS, noise " << before.noiseDb << " dBFS\n"
            << "engine:  tone " << after.toneDb << " dBFS, noise " << after.noiseDb << " dBFS\n";
  EXPECT_NEAR(after.toneDb, before.toneDb, 0.5);
  EXPECT_LE(after.noiseDb, before.noiseDb - 12.0);

  // The same file through sox noisered and ffmpeg afftdn, for the note.
  const std::filesystem::path dir = jxtest::ScratchDir("denoise");
  const std::filesystem::path in = dir / "in.wav";
  WriteWave(in, f.samples, 1);
  const std::string prof = (dir / "prof").string(), soxOut = (dir / "sox.wav").string();
  const std::string ffOut = (dir / "ff.wav").string();
  // The profile covers the first two seconds, the same lead-in as the print. If a tool is absent
  // or fails, RunTool returns false and its line is not printed; the test's result does not depend
  // on it.
  if (dsptest::RunTool({"sox", in.string(), "-n", "trim", "0", "2", "noiseprof", prof}) &&
      dsptest::RunTool({"sox", in.string(), soxOut, "noisered", prof, "0.3"})) {
    const Levels s = Measure(ReadWave16(soxOut), 4 * kRate);
    std::cout << "sox noisered 0.3: tone " << s.toneDb << " dBFS, noise " << s.noiseDb << " dBFS\n";
  }
  if (dsptest::RunTool({"ffmpeg", "-nostdin", "-y", "-i", in.string(), "-af", "afftdn=nf=-40", ffOut})) {
    const Levels a = Measure(ReadWave16(ffOut), 4 * kRate);
    std::cout << "ffmpeg afftdn nf=-40: tone " << a.toneDb << " dBFS, noise " << a.noiseDb << " dBFS\n";
  }
}

}  // namespace
}  // namespace audiotest
