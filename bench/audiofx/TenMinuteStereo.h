// The input of the audio effect benchmarks that run on memory and raw files:
// 10 minutes of stereo float at 44.1 kHz, a 440 Hz tone with a little noise
// (the right channel half the tone less the noise), made once per process,
// and the same samples as a raw float file in a folder of the benchmark's
// own, which the outside programs read.
#pragma once

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace benchaudio {

constexpr int32_t kStereoRate = 44100;
constexpr int32_t kStereoFrames = kStereoRate * 60 * 10;

inline const std::vector<float>& TenMinuteStereo() {
  static const std::vector<float> samples = [] {
    std::vector<float> s(2 * static_cast<size_t>(kStereoFrames));
    uint32_t seed = 1;
    for (size_t i = 0; i < s.size(); i += 2) {
      seed = seed * 1664525u + 1013904223u;
      const float noise = (static_cast<int32_t>(seed >> 8) - (1 << 23)) / static_cast<float>(1 << 25);
      const float tone =
          0.3f * std::sin(2.0f * 3.14159265f * 440.0f * static_cast<float>(i / 2 % kStereoRate) / kStereoRate);
      s[i] = tone + noise;
      s[i + 1] = 0.5f * tone - noise;
    }
    return s;
  }();
  return samples;
}

// A folder below the temporary folder, made on first use.
inline std::filesystem::path BenchFolder(const std::string& name) {
  auto path = std::filesystem::temp_directory_path() / name;
  std::filesystem::create_directories(path);
  return path;
}

// The samples as "input.f32" in the folder, written once per folder.
inline std::string TenMinuteStereoFile(const std::filesystem::path& folder) {
  const auto file = folder / "input.f32";
  const std::vector<float>& s = TenMinuteStereo();
  std::error_code error;
  if (!std::filesystem::exists(file, error) || std::filesystem::file_size(file, error) != s.size() * 4)
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(s.data()), s.size() * 4);
  return file.string();
}

}  // namespace benchaudio
