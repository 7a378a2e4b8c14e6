// Generated sounds of known tempo for the beat analysis: click tracks and a
// drum-and-bass pattern, interleaved 16-bit stereo.
#pragma once


#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "support/ByteWriter.h"
#include "support/ToolLines.h"

namespace bpmtest {

struct TestSound {
  std::vector<int16_t> samples;  // interleaved stereo
  std::vector<int32_t> beats;    // frame of each beat's attack
  int32_t frames = 0;
  int32_t rate = 44100;
};

// A short decaying click (a 2 kHz burst) on every beat, starting `lead` frames in.
inline TestSound ClickTrack(double bpm, int32_t rate, double seconds, int32_t lead = 4410) {
  TestSound s;
  s.rate = rate;
  s.frames = static_cast<int32_t>(seconds * rate);
  s.samples.assign(static_cast<size_t>(s.frames) * 2, 0);
  const double period = 60.0 * rate / bpm;
  for (int32_t k = 0;; ++k) {
    const int32_t at = lead + static_cast<int32_t>(std::lround(k * period));
    if (at + 1000 >= s.frames) break;
    s.beats.push_back(at);
    for (int32_t f = 0; f < 900; ++f) {
      const double v = 20000.0 * std::exp(-f / 150.0) * std::sin(2 * M_PI * 2000.0 * f / rate);
      s.samples[2 * (at + f)] = s.samples[2 * (at + f) + 1] = static_cast<int16_t>(v);
    }
  }
  return s;
}

// Kick on every beat, snare on beats 2 and 4, hi-hats on the eighths and a
// bass line under it all: what a pop song's rhythm section gives.
inline TestSound DrumPattern(double bpm, int32_t rate, double seconds) {
  TestSound s;
  s.rate = rate;
  s.frames = static_cast<int32_t>(seconds * rate);
  std::vector<double> mix(s.frames, 0.0);
  const double period = 60.0 * rate / bpm;
  uint32_t noise = 12345;
  auto white = [&noise] {
    noise = noise * 1664525u + 1013904223u;
    return static_cast<double>(static_cast<int32_t>(noise)) / 2147483648.0;
  };
  const int32_t lead = rate / 5;
  for (int32_t k = 0;; ++k) {
    const int32_t at = lead + static_cast<int32_t>(std::lround(k * period));
    if (at + rate / 2 >= s.frames) break;
    s.beats.push_back(at);
    for (int32_t f = 0; f < rate / 5; ++f) {  // kick: a falling sine
      const double t = static_cast<double>(f) / rate;
      mix[at + f] += 0.55 * std::exp(-t * 18.0) * std::sin(2 * M_PI * (50.0 + 90.0 * std::exp(-t * 30.0)) * t);
    }
    if (k % 2 == 1)
      for (int32_t f = 0; f < rate / 8; ++f) mix[at + f] += 0.3 * std::exp(-f * 30.0 / rate) * white();  // snare
    for (int32_t half = 0; half < 2; ++half) {
      const int32_t h = at + static_cast<int32_t>(half * period / 2);
      for (int32_t f = 0; f < rate / 40; ++f) mix[h + f] += 0.08 * std::exp(-f * 200.0 / rate) * white();
    }
    const double note = (k / 4) % 2 ? 55.0 : 73.4;  // bass
    for (int32_t f = 0; f < static_cast<int32_t>(period * 0.9); ++f)
      mix[at + f] += 0.15 * std::sin(2 * M_PI * note * f / rate) * std::exp(-f * 3.0 / rate);
  }
  s.samples.resize(static_cast<size_t>(s.frames) * 2);
  for (int32_t f = 0; f < s.frames; ++f) {
    const double v = std::clamp(mix[f], -1.0, 1.0) * 30000.0;
    s.samples[2 * f] = s.samples[2 * f + 1] = static_cast<int16_t>(v);
  }
  return s;
}

// A 16-bit stereo wave file of the sound.
inline void WriteStereoWave(const std::filesystem::path& path, const TestSound& sound) {
  jxtest::ByteWriter w;
  const size_t riff = w.BeginChunk("RIFF");
  w.Id("WAVE");
  const size_t fmt = w.BeginChunk("fmt ");
  w.U16(1).U16(2).U32(static_cast<uint32_t>(sound.rate)).U32(static_cast<uint32_t>(sound.rate) * 4).U16(4).U16(16);
  w.End(fmt);
  const size_t data = w.BeginChunk("data");
  for (int16_t v : sound.samples) w.U16(static_cast<uint16_t>(v));
  w.End(data);
  w.End(riff);
  if (std::FILE* file = std::fopen(path.c_str(), "wb")) {
    std::fwrite(w.bytes().data(), 1, w.size(), file);
    std::fclose(file);
  }
}

// The lines `aubio <mode>` prints for a wave file; empty when it is not
// installed.
inline std::vector<std::string> RunAubioMode(const char* mode, const std::filesystem::path& wave) {
  return jxtest::ToolLines({"/usr/bin/aubio", mode, "-i", wave.string()}, wave.string() + ".aubio");
}

// The tempo `aubio tempo` reads, 0 when none.
inline double AubioTempo(const std::filesystem::path& wave) {
  for (const std::string& line : RunAubioMode("tempo", wave)) {
    double bpm = 0.0;
    if (std::sscanf(line.c_str(), "%lf bpm", &bpm) == 1 && line.find("bpm") != std::string::npos) return bpm;
  }
  return 0.0;
}

// The beat times (seconds) `aubio beat` reads.
inline std::vector<double> AubioBeats(const std::filesystem::path& wave) {
  std::vector<double> beats;
  for (const std::string& line : RunAubioMode("beat", wave)) {
    double t = 0.0;
    if (std::sscanf(line.c_str(), "%lf", &t) == 1) beats.push_back(t);
  }
  return beats;
}

}  // namespace bpmtest
