// The low- and high-pass bands held to what sox and ffmpeg make of the same
// white noise with their own two-pole Butterworth filters.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "audio/output/MixerDsp.h"
#include "audiofx/effects/ParamEQ.h"
#include "support/TestSupport.h"

// POSIX leaves it to the program to declare this; it hands the tests' own environment, PATH
// included, to the tools.
extern char** environ;

namespace {

constexpr int32_t kRate = 44100;
constexpr int32_t kFrames = 20000;

// Runs a program and waits for it; true means it started and exited with status 0. The arguments
// are taken by value because argv points into their strings, which must stay alive and writable
// through the spawn.
bool RunTool(std::vector<std::string> args) {
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  // The argument list has to end with a null pointer.
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid;
  // The program is searched for along PATH. Failure comes back as the return value, so errno is
  // not consulted.
  const int started = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (started != 0) return false;
  int status = 0;
  // Waiting both reaps the child and makes sure its output file is finished before anyone reads
  // it.
  waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Appends the lowest bytes of v, least significant first, as wave headers need: 44100 in 4 bytes
// becomes 44 AC 00 00 in hexadecimal.
void Le(std::vector<uint8_t>& out, uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// A mono 32-bit float wave.
void WriteFloatWave(const std::filesystem::path& path, const std::vector<float>& samples) {
  std::vector<uint8_t> b;
  const uint32_t data = static_cast<uint32_t>(samples.size() * 4);
  b.insert(b.end(), {'R', 'I', 'F', 'F'});
  // The RIFF size counts everything after itself: 36 bytes of headers plus the samples, so 20000
  // frames give 80036.
  Le(b, data + 36, 4);
  b.insert(b.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  Le(b, 16, 4);
  // Format 3 is IEEE float. The fields after it are one channel, the rate, 176400 bytes a second,
  // 4 bytes a frame and 32 bits a sample.
  Le(b, 3, 2);
  Le(b, 1, 2);
  Le(b, kRate, 4);
  Le(b, kRate * 4, 4);
  Le(b, 4, 2);
  Le(b, 32, 2);
  b.insert(b.end(), {'d', 'a', 't', 'a'});
  Le(b, data, 4);
  const auto* raw = reinterpret_cast<const uint8_t*>(samples.data());
  b.insert(b.end(), raw, raw + data);
  // The stream is a temporary, so the file is flushed and closed when this statement ends, before
  // a tool opens it.
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

// The float samples of a wave's "data" chunk.
std::vector<float> ReadFloatWave(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The walk starts behind the 12 bytes of "RIFF", size and "WAVE" and steps over whatever chunks
  // a tool puts before the samples.
  for (size_t i = 12; i + 8 <= bytes.size();) {
    uint32_t size;
    std::memcpy(&size, bytes.data() + i + 4, 4);
    if (std::memcmp(bytes.data() + i, "data", 4) == 0) {
      // The stated size is cut to the bytes really present, so the copy can't run past the end of
      // the file.
      std::vector<float> out(std::min<size_t>(size, bytes.size() - i - 8) / 4);
      std::memcpy(out.data(), bytes.data() + i + 8, out.size() * 4);
      return out;
    }
    // Chunks are padded to an even length: a size of 5 moves on by 8 + 5 + 1 = 14 bytes.
    i += 8 + size + (size & 1);
  }
  // A file that is absent or has no "data" chunk gives an empty list, which the caller's size
  // check then reports.
  return {};
}

}  // namespace

TEST(EqualiserTools, LowAndHighPassBandsFilterNoiseAsSoxAndFfmpegDo) {
  const auto folder = jxtest::ScratchDir("eqtools");
  std::vector<float> noise(kFrames);
  uint32_t seed = 11;
  for (float& v : noise) {
    seed = seed * 1103515245u + 12345u;
    v = static_cast<float>(static_cast<int32_t>(seed >> 8) % 20001 - 10000) / 40000.0f;
  }
  const auto input = folder / "noise.wav";
  WriteFloatWave(input, noise);
  // The frequency stands twice in a row, as the number used for our band and for sox and inside
  // ffmpeg's filter text; the two must be changed together.
  const struct {
    int32_t function;
    float frequency;
    const char* sox;
    const char* ffmpeg;
  } cases[] = {{kEqLowPass, 1000, "lowpass", "lowpass=f=1000:p=2"},
               {kEqHighPass, 3000, "highpass", "highpass=f=3000:p=2"}};
  for (const auto& c : cases) {
    EqBandParams p{0.0f, c.frequency, 1.0f, c.function};
    EqBandBlock block{};
    ComputeEqBandBlocksAt(&p, &block, 1, kRate);
    // Each case filters its own copy, as the kernel works in place and the noise is needed again.
    std::vector<float> ours = noise;
    BiquadFloat(&block, ours.data(), kFrames, 1, 1);
    const auto soxOut = folder / (std::string(c.sox) + "-sox.wav");
    const auto ffOut = folder / (std::string(c.sox) + "-ffmpeg.wav");
    ASSERT_TRUE(RunTool({"sox", input.string(), soxOut.string(), c.sox, std::to_string(static_cast<int>(c.frequency))}));
    ASSERT_TRUE(RunTool({"ffmpeg", "-nostdin", "-loglevel", "error", "-y", "-i", input.string(), "-af", c.ffmpeg, "-c:a",
                     "pcm_f32le", ffOut.string()}));
    for (const auto& [name, path] : {std::pair{"sox", soxOut}, std::pair{"ffmpeg", ffOut}}) {
      const std::vector<float> theirs = ReadFloatWave(path);
      // Equal lengths are required first, since the loop below indexes both lists by our size.
      ASSERT_EQ(theirs.size(), ours.size()) << name << " " << c.sox;
      double worst = 0;
      for (size_t i = 0; i < ours.size(); ++i) worst = std::max(worst, std::fabs(double{ours[i]} - theirs[i]));
      // The bound is on the worst single sample; 1e-4 of full scale is about three steps of a
      // 16-bit sample.
      EXPECT_LT(worst, 1e-4) << name << " " << c.sox;
    }
  }
}
