// The MP3 codec driver of the program folder, registered for this process
// and withdrawn again; without its file, or with a file that is no driver,
// nothing is registered. Through the compression manager it turns PCM into
// MP3 that ffprobe reads, and that MP3 back into the same sound.
#include "export/l3codec/L3CodecPLoader.h"

#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "support/TestSupport.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

TEST(L3CodecPLoader, RegistersTheProgramFoldersDriverUntilItGoes) {
  ASSERT_TRUE(fs::exists(L3CodecDriverPath())) << L3CodecDriverPath();
  const DWORD before = JxAcmDriverCount();
  {
    CL3CodecPLoader loader;
    EXPECT_TRUE(loader.IsLoaded());
    EXPECT_NE(loader.Driver(), nullptr);
    EXPECT_EQ(JxAcmDriverCount(), before + 1);
    // Loading again replaces the registration rather than adding one.
    EXPECT_EQ(loader.Load(L3CodecDriverPath()), MMSYSERR_NOERROR);
    EXPECT_EQ(JxAcmDriverCount(), before + 1);
  }
  EXPECT_EQ(JxAcmDriverCount(), before);
}

TEST(L3CodecPLoader, WithoutADriverNothingIsRegistered) {
  const fs::path folder = jxtest::ScratchDir();
  const DWORD before = JxAcmDriverCount();
  CL3CodecPLoader loader;
  ASSERT_TRUE(loader.IsLoaded());
  // No file: silently nothing.
  EXPECT_EQ(loader.Load((folder / "l3codecp.acm").string()), MMSYSERR_NODRIVER);
  EXPECT_FALSE(loader.IsLoaded());
  EXPECT_EQ(JxAcmDriverCount(), before);
  // A name without a folder is never searched for.
  EXPECT_EQ(loader.Load("l3codecp.acm"), MMSYSERR_NODRIVER);
  EXPECT_FALSE(loader.IsLoaded());
  // A library without the driver's entry: the registration is refused
  // ("At least one parameter is invalid.") and the library unloaded.
  const fs::path notADriver = folder / "l3codecp.acm";
  fs::copy_file(fs::path(L3CodecDriverPath()).parent_path() / "RegModule" / "mpeg2.so", notADriver);
  EXPECT_EQ(loader.Load(notADriver.string()), MMSYSERR_INVALPARAM);
  EXPECT_FALSE(loader.IsLoaded());
  EXPECT_EQ(loader.Driver(), nullptr);
  EXPECT_EQ(JxAcmDriverCount(), before);
}

TEST(L3CodecPLoader, DriversAreForThisProcessOnly) {
  CL3CodecPLoader loader;
  ASSERT_TRUE(loader.IsLoaded());
  HACMDRIVERID id = nullptr;
  const LPARAM proc = reinterpret_cast<LPARAM>(+[](DWORD_PTR, HACMDRIVERID, UINT, LPARAM, LPARAM) -> LRESULT {
    return MMSYSERR_NOERROR;
  });
  int anything = 0;
  auto* module = reinterpret_cast<HINSTANCE>(&anything);
  EXPECT_EQ(acmDriverAdd(&id, module, proc, 0, ACM_DRIVERADDF_FUNCTION | ACM_DRIVERADDF_GLOBAL), MMSYSERR_INVALFLAG);
  EXPECT_EQ(acmDriverAdd(&id, module, 0, 0, ACM_DRIVERADDF_FUNCTION), MMSYSERR_INVALPARAM);
  EXPECT_EQ(acmDriverRemove(reinterpret_cast<HACMDRIVERID>(&anything), 0), MMSYSERR_INVALHANDLE);
}

WAVEFORMATEX Pcm(int rate, int channels) {
  return WAVEFORMATEX{WAVE_FORMAT_PCM, static_cast<WORD>(channels), static_cast<DWORD>(rate),
                      static_cast<DWORD>(rate * channels * 2), static_cast<WORD>(channels * 2), 16, 0};
}
WAVEFORMATEX Mp3(int rate, int channels, int bitRate) {
  return WAVEFORMATEX{0x0055, static_cast<WORD>(channels), static_cast<DWORD>(rate),
                      static_cast<DWORD>(bitRate / 8), 1, 0, 0};
}

// Converts all of `in` in blocks of `block` bytes, the last block marked as
// the end, and collects everything the stream gives out. Each block is in a
// buffer of its own size, as a caller's is, so that a read past it shows.
std::vector<BYTE> ConvertAll(HACMSTREAM stream, const std::vector<BYTE>& in, size_t block) {
  std::vector<BYTE> out;
  std::vector<BYTE> room(64 * 1024);
  size_t at = 0;
  for (;;) {
    const size_t n = std::min(block, in.size() - at);
    const bool end = at + n == in.size();
    std::unique_ptr<BYTE[]> source(new BYTE[std::max<size_t>(n, 1)]);
    std::copy(in.begin() + static_cast<std::ptrdiff_t>(at), in.begin() + static_cast<std::ptrdiff_t>(at + n),
              source.get());
    ACMSTREAMHEADER h{sizeof(ACMSTREAMHEADER), 0, source.get(), static_cast<DWORD>(n), 0,
                      room.data(), static_cast<DWORD>(room.size()), 0};
    EXPECT_EQ(acmStreamConvert(stream, &h, end ? ACM_STREAMCONVERTF_END : 0), MMSYSERR_NOERROR);
    EXPECT_EQ(h.cbSrcLengthUsed, n);
    out.insert(out.end(), room.data(), room.data() + h.cbDstLengthUsed);
    at += n;
    if (end) {
      // What did not fit comes with further calls.
      while (h.cbDstLengthUsed == room.size()) {
        h = ACMSTREAMHEADER{sizeof(ACMSTREAMHEADER), 0, nullptr, 0, 0, room.data(), static_cast<DWORD>(room.size()), 0};
        EXPECT_EQ(acmStreamConvert(stream, &h, 0), MMSYSERR_NOERROR);
        out.insert(out.end(), room.data(), room.data() + h.cbDstLengthUsed);
      }
      return out;
    }
  }
}

TEST(L3CodecPLoader, ConvertsPcmToMp3AndBack) {
  CL3CodecPLoader loader;
  ASSERT_TRUE(loader.IsLoaded());
  constexpr int kRate = 44100, kChannels = 2, kSamples = kRate;  // one second
  std::vector<BYTE> pcm(static_cast<size_t>(kSamples) * kChannels * 2);
  auto* samples = reinterpret_cast<int16_t*>(pcm.data());
  for (int i = 0; i < kSamples; ++i) {
    samples[2 * i] = static_cast<int16_t>(12000 * std::sin(2 * M_PI * 440 * i / kRate));
    samples[2 * i + 1] = static_cast<int16_t>(8000 * std::sin(2 * M_PI * 660 * i / kRate));
  }
  const WAVEFORMATEX pcmFormat = Pcm(kRate, kChannels), mp3Format = Mp3(kRate, kChannels, 192000);

  // Another rate is no conversion the driver makes.
  const WAVEFORMATEX other = Mp3(22050, kChannels, 64000);
  EXPECT_EQ(acmStreamOpen(nullptr, nullptr, &pcmFormat, &other, nullptr, 0, 0, ACM_STREAMOPENF_QUERY),
            ACMERR_NOTPOSSIBLE);
  EXPECT_EQ(acmStreamOpen(nullptr, nullptr, &pcmFormat, &mp3Format, nullptr, 0, 0, ACM_STREAMOPENF_QUERY),
            MMSYSERR_NOERROR);

  HACMSTREAM encoder = nullptr;
  ASSERT_EQ(acmStreamOpen(&encoder, nullptr, &pcmFormat, &mp3Format, nullptr, 0, 0, 0), MMSYSERR_NOERROR);
  DWORD room = 0;
  EXPECT_EQ(acmStreamSize(encoder, 17640, &room, ACM_STREAMSIZEF_SOURCE), MMSYSERR_NOERROR);
  EXPECT_GE(room, 17640u * 192000 / 8 / (kRate * 4));
  // An open stream keeps its driver registered.
  EXPECT_EQ(acmDriverRemove(loader.Driver(), 0), ACMERR_BUSY);
  const std::vector<BYTE> mp3 = ConvertAll(encoder, pcm, 10000);
  EXPECT_EQ(acmStreamClose(encoder, 0), MMSYSERR_NOERROR);
  // About 192 kbit/s for a second.
  EXPECT_NEAR(static_cast<double>(mp3.size()), 24000.0, 3000.0);

  const fs::path file = jxtest::ScratchDir() / "sine.mp3";
  std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(mp3.data()), mp3.size());
  std::string probe;
  {
    int pipeEnds[2];
    ASSERT_EQ(pipe(pipeEnds), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], 1);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    std::string fileName = file.string();
    const char* argv[] = {"ffprobe", "-v", "error", "-show_entries", "stream=codec_name,sample_rate,channels",
                          "-of", "default=noprint_wrappers=1", fileName.c_str(), nullptr};
    pid_t pid = 0;
    ASSERT_EQ(posix_spawnp(&pid, "ffprobe", &actions, nullptr, const_cast<char**>(argv), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeEnds[1]);
    char buffer[512];
    ssize_t got = 0;
    while ((got = read(pipeEnds[0], buffer, sizeof buffer)) > 0) probe.append(buffer, static_cast<size_t>(got));
    close(pipeEnds[0]);
    waitpid(pid, nullptr, 0);
  }
  EXPECT_EQ(probe, "codec_name=mp3\nsample_rate=44100\nchannels=2\n");

  HACMSTREAM decoder = nullptr;
  ASSERT_EQ(acmStreamOpen(&decoder, nullptr, &mp3Format, &pcmFormat, nullptr, 0, 0, 0), MMSYSERR_NOERROR);
  const std::vector<BYTE> back = ConvertAll(decoder, mp3, 777);
  EXPECT_EQ(acmStreamClose(decoder, 0), MMSYSERR_NOERROR);
  // The codec's delay and padding add at most a few frames.
  const size_t frames = back.size() / 4;
  ASSERT_GE(frames, static_cast<size_t>(kSamples));
  EXPECT_LE(frames, static_cast<size_t>(kSamples) + 4 * 1152);
  // The same sound behind the codec's delay: the best offset gives at least
  // 20 dB signal to noise.
  const auto* decoded = reinterpret_cast<const int16_t*>(back.data());
  double best = 0;
  for (size_t offset = 0; offset <= 3000; ++offset) {
    double signal = 0, noise = 0;
    for (int i = 2000; i < kSamples - 2000; ++i)
      for (int ch = 0; ch < 2; ++ch) {
        const double a = samples[2 * i + ch], b = decoded[2 * (i + offset) + ch];
        signal += a * a;
        noise += (a - b) * (a - b);
      }
    best = std::max(best, 10 * std::log10(signal / std::max(noise, 1.0)));
  }
  EXPECT_GE(best, 20.0);
}

}  // namespace
