// Wave files of test sounds, and the readings of the aubio tools on them
// (when installed) to compare the engine's with.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "support/ByteWriter.h"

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
  if (!std::filesystem::exists(tool)) return lines;
  const std::string out = wave.string() + ".aubio";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  std::string input = wave.string();
  char* argv[] = {const_cast<char*>(tool), const_cast<char*>("-i"), input.data(), nullptr};
  char* envp[] = {nullptr};
  pid_t pid = 0;
  const int started = posix_spawn(&pid, tool, &actions, nullptr, argv, envp);
  posix_spawn_file_actions_destroy(&actions);
  if (started != 0) return lines;
  int status = 0;
  waitpid(pid, &status, 0);
  if (std::FILE* file = std::fopen(out.c_str(), "r")) {
    char text[256];
    while (std::fgets(text, sizeof text, file)) {
      std::vector<double> values;
      double v = 0;
      int used = 0;
      for (const char* p = text; std::sscanf(p, "%lf%n", &v, &used) == 1; p += used) values.push_back(v);
      if (!values.empty()) lines.push_back(values);
    }
    std::fclose(file);
  }
  std::filesystem::remove(out);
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
