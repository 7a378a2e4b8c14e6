// The snapshot's click: the program folder's click.wav as it is stored, and
// the background player taking plain PCM wave files and refusing others.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "capture/common/ClickSound.h"
#include "platform/win/Folders.h"
#include "support/Deadline.h"
#include "support/TestSupport.h"

namespace {

// Covers the stored click file and the wave player behind it. One test reads the click's header
// field by field and then plays it; the other writes small wave files into the test home and
// checks which of them the player takes. Playing goes on in the background and its state is shared
// by the whole process, so the tests wait for silence before a start whose answer they judge, and
// again after the last sound.
std::vector<uint8_t> ClickBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
// Reads little-endian, as RIFF stores its numbers: 44 AC 00 00 gives 0x44 + 0xAC * 256 = 44100.
// The top byte is widened to unsigned before the shift, so a value of 0x80 or more does not
// overflow int. There is no bounds check, so the caller must know that at + 3 lies inside the
// data.
uint32_t At32(const std::vector<uint8_t>& b, size_t at) {
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}
uint16_t At16(const std::vector<uint8_t>& b, size_t at) { return static_cast<uint16_t>(b[at] | b[at + 1] << 8); }

// A RIFF WAVE file: format tag, channels, rate, bits; `samples` bytes of
// data, of which the data chunk claims `claimed` (its true size when 0).
std::string WriteWave(const std::string& name, uint16_t tag, uint16_t channels, uint32_t rate, uint16_t bits,
                      uint32_t samples, uint32_t claimed = 0) {
  std::vector<uint8_t> b;
  auto put32 = [&](uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
  };
  auto put16 = [&](uint16_t v) {
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
  };
  auto tagOf = [&](const char* id) { b.insert(b.end(), id, id + 4); };
  tagOf("RIFF");
  // The RIFF size leaves out its own 8 leading bytes, so a 44-byte header counts as 36. It follows
  // the bytes really written, even when the data chunk claims another length.
  put32(36 + samples);
  tagOf("WAVE");
  tagOf("fmt ");
  put32(16);
  put16(tag);
  put16(channels);
  put32(rate);
  // Bytes per second: 48000 Hz, 2 channels and 16 bits give 192000.
  put32(rate * channels * bits / 8);
  put16(static_cast<uint16_t>(channels * bits / 8));
  put16(bits);
  tagOf("data");
  put32(claimed ? claimed : samples);
  for (uint32_t i = 0; i < samples; ++i) b.push_back(static_cast<uint8_t>(i * 37));
  const std::string path = (jxtest::HomeDir() / name).string();
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
  return path;
}

TEST(ClickSound, TheProgramFoldersClickIsFortyMillisecondsOfMonoPcmAndPlays) {
  ASSERT_TRUE(jxtest::WaitFor("an earlier sound played", [] { return !IsWaveFilePlaying(); }));
  const std::vector<uint8_t> b = ClickBytes(JxProgramDir() + "/Default/click.wav");
  // 1764 frames at 44100 Hz last 0.04 s, and 2 bytes each make 3528 after the header. This has to
  // be an ASSERT, because the lines below read at fixed offsets.
  ASSERT_EQ(b.size(), 44u + 1764 * 2);
  EXPECT_EQ(std::string(b.begin(), b.begin() + 4), "RIFF");
  EXPECT_EQ(At32(b, 4), b.size() - 8);
  EXPECT_EQ(std::string(b.begin() + 8, b.begin() + 16), "WAVEfmt ");
  EXPECT_EQ(At32(b, 16), 16u);
  EXPECT_EQ(At16(b, 20), 1);  // PCM
  EXPECT_EQ(At16(b, 22), 1);  // mono
  EXPECT_EQ(At32(b, 24), 44100u);
  EXPECT_EQ(At16(b, 32), 2);
  EXPECT_EQ(At16(b, 34), 16);
  EXPECT_EQ(std::string(b.begin() + 36, b.begin() + 40), "data");
  EXPECT_EQ(At32(b, 40), 1764u * 2);
  EXPECT_TRUE(PlayClickSound());
  // A second click while the first sounds is left out.
  EXPECT_FALSE(PlayClickSound());
  EXPECT_TRUE(jxtest::WaitFor("the click played", [] { return !IsWaveFilePlaying(); }));
}

TEST(ClickSound, PlainPcmWaveFilesPlayAndOthersAreRefused) {
  const struct {
    const char* what;
    std::string path;
    bool plays;
  } cases[] = {
      {"16-bit stereo at 48 kHz", WriteWave("stereo.wav", 1, 2, 48000, 16, 4800), true},
      {"8-bit mono at 22 kHz", WriteWave("mono8.wav", 1, 1, 22050, 8, 2205), true},
      {"floating point", WriteWave("float.wav", 3, 2, 48000, 32, 9600), false},
      {"six channels", WriteWave("surround.wav", 1, 6, 48000, 16, 9600), false},
      {"a data chunk longer than the file", WriteWave("cut.wav", 1, 2, 48000, 16, 400, 40000), false},
      {"no sound at all", WriteWave("empty.wav", 1, 2, 48000, 16, 0), false},
      {"no file", (jxtest::HomeDir() / "missing.wav").string(), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The case before may still be sounding, and that could turn a playable file away.
    ASSERT_TRUE(jxtest::WaitFor("the last sound played", [] { return !IsWaveFilePlaying(); }));
    EXPECT_EQ(PlayWaveFileAsync(c.path), c.plays);
  }
  EXPECT_TRUE(jxtest::WaitFor("the last sound played", [] { return !IsWaveFilePlaying(); }));
  jxtest::WriteFileText(jxtest::HomeDir() / "text.wav", "RIFF, but not a wave");
  EXPECT_FALSE(PlayWaveFileAsync((jxtest::HomeDir() / "text.wav").string()));
}

}  // namespace
