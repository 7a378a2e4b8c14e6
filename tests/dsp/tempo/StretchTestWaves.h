// Wave files of test sounds, and the readings of the aubio tools on them
// (when installed) to compare the engine's with.
#pragma once

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "support/ByteWriter.h"
#include "support/ToolLines.h"

namespace tempotest {

constexpr int32_t kWaveRate = 44100;

// A 16-bit stereo wave file of the mono samples (both channels alike).
inline void WriteWave(const std::filesystem::path& path, const std::vector<float>& mono) {
  jxtest::ByteWriter w;
  const size_t riff = w.BeginChunk("RIFF");
  w.Id("WAVE");
  const size_t fmt = w.BeginChunk("fmt ");
  w.U16(1).U16(2).U32(kWaveRate).U32(kWaveRate * 4).U16(4).U16(16);
  w.End(fmt);
  const size_t data = w.BeginChunk("data");
  for (float x : mono) {
    const int16_t v = static_cast<int16_t>(std::clamp(x, -1.0f, 1.0f) * 32767.0f);
    w.U16(static_cast<uint16_t>(v)).U16(static_cast<uint16_t>(v));
  }
  w.End(data);
  w.End(riff);
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file) {
    std::fwrite(w.bytes().data(), 1, w.size(), file);
    std::fclose(file);
  }
}

// What an aubio tool prints for a wave file, one line of numbers each: the
// lines' values; empty when the tool is not installed.
inline std::vector<std::vector<double>> RunAubio(const char* tool, const std::filesystem::path& wave) {
  std::vector<std::vector<double>> lines;
  for (const std::string& text : jxtest::ToolLines({tool, "-i", wave.string()}, wave.string() + ".aubio")) {
    std::vector<double> values;
    double v = 0;
    int used = 0;
    for (const char* p = text.c_str(); std::sscanf(p, "%lf%n", &v, &used) == 1; p += used) values.push_back(v);
    if (!values.empty()) lines.push_back(values);
  }
  return lines;
}

// The median pitch aubiopitch reads in a wave file; 0 when it is not installed.
inline double AubioMedianPitch(const std::filesystem::path& wave) {
  std::vector<double> pitches;
  for (const auto& line : RunAubio("/usr/bin/aubiopitch", wave))
    if (line.size() >= 2 && line[1] > 300 && line[1] < 600) pitches.push_back(line[1]);
  if (pitches.empty()) return 0.0;
  std::nth_element(pitches.begin(), pitches.begin() + pitches.size() / 2, pitches.end());
  return pitches[pitches.size() / 2];
}

}  // namespace tempotest
