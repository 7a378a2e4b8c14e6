// The peak sub file (".H0") of a capture's sound, read back as bytes at
// their offsets: no header, per 128 sample frames one little-endian int16
// per channel (channel 1 first), the block's largest magnitude of either
// sign, 32767 at most; its length corrected from the companion ".WAV".
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "capture/capturebase/SubFileWriter.h"

namespace {

// Feeds sample buffers of known content to CSubFileWriter and compares the bytes it leaves on
// disk, and the peak records it sends to its callback, with values worked out by hand. A writer is
// opened on the name of the capture, optionally told the sound format and given a callback, fed
// buffers and closed with a length in sample frames, where -1 makes it look for the length in the
// companion wave. The tests share one folder that is not emptied between them, so each uses file
// names of its own.
std::vector<uint8_t> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// JXSTUDIO_HOME must be set before the tests run; an existing folder is kept with what lies in it.
std::string Folder() {
  const std::string folder = std::string(std::getenv("JXSTUDIO_HOME")) + "/subfiles";
  std::filesystem::create_directories(folder);
  return folder;
}

class PeakMeter : public IJXUserInterfaceCallback {
 public:
  HRESULT QueryInterface(REFIID, void** object) override {
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return 2; }
  ULONG Release() override { return 1; }
  HRESULT SetStatusText(LPCSTR, DWORD) override { return S_OK; }
  HRESULT OpenProgress(LPCSTR, LONG, LONG) override { return S_OK; }
  HRESULT SetProgressPos(LONG) override { return S_OK; }
  HRESULT CloseProgress() override { return S_OK; }
  HRESULT CloseUI() override { return S_OK; }
  HRESULT CheckContinue() override { return S_OK; }
  HRESULT ReportMessage(LPCSTR, DWORD) override { return S_OK; }
  HRESULT SetMode(DWORD flags, void* value, DWORD size) override {
    modes.push_back(flags);
    int32_t words[3] = {};
    // A value of any other size leaves three zeros in the record, which then fails the comparison
    // instead of being read past its end.
    if (size == 12) std::memcpy(words, value, 12);
    records.push_back({words[0], words[1], words[2]});
    return S_OK;
  }
  std::vector<DWORD> modes;
  std::vector<std::vector<int32_t>> records;
};

// The returned type points into `block`, so the caller must keep that vector alive and unchanged
// in size as long as the type is used. Only the format tag and the channel count are filled in;
// rate, block size and bits stay zero.
AM_MEDIA_TYPE SoundType(WORD channels, std::vector<uint8_t>& block) {
  block.assign(18, 0);
  block[0] = 1;
  block[2] = static_cast<uint8_t>(channels);
  AM_MEDIA_TYPE type{};
  type.majortype = MEDIATYPE_Audio;
  type.subtype = MEDIASUBTYPE_PCM;
  type.formattype = FORMAT_WaveFormatEx;
  type.cbFormat = 18;
  type.pbFormat = block.data();
  return type;
}

// Three stereo blocks and 50 frames more (not a whole block: not written).
std::vector<int16_t> StereoSound() {
  // The 50 frames at the end hold 100, so a partial block written by mistake would show as a
  // fourth pair.
  std::vector<int16_t> s(2 * (3 * 128 + 50), 100);
  s[0] = -20000;              // block 0, channel 1: the negative peak comes first
  s[2 * 127 + 1] = 3000;      // block 0, channel 2: the peak comes last
  for (int f = 128; f < 256; ++f) s[2 * f + 1] = -7;
  s[2 * (128 + 5)] = -32768;  // block 1, channel 1: kept within int16
  // The single 500 beats the -499 around it by one, so a missed sample would show.
  for (int f = 256; f < 384; ++f) s[2 * f] = f == 320 ? 500 : -499, s[2 * f + 1] = 0;
  return s;
}

TEST(SubFileWriter, StereoBlocksGiveTheirPeaksAsLittleEndianPairs) {
  const std::string wave = Folder() + "/take.wav";
  CSubFileWriter writer;
  ASSERT_EQ(writer.OpenSubFile(wave.c_str()), S_OK);
  EXPECT_STREQ(writer.Path(), (Folder() + "/take.H0").c_str());
  PeakMeter meter;
  writer.SetCallback(&meter);
  const std::vector<int16_t> sound = StereoSound();
  const auto* bytes = reinterpret_cast<const BYTE*>(sound.data());
  // Across buffer boundaries that do not fall on blocks or frames.
  ASSERT_EQ(writer.ProcessBuffer(bytes, 1001), S_OK);
  // The 1001 bytes hold 250 whole frames and one byte more. The writer is expected to drop that
  // byte, so the caller hands it over again from byte 1000; the second block is then open with 122
  // of its 128 frames read.
  ASSERT_EQ(writer.ProcessBuffer(bytes + 1000, static_cast<LONG>(sound.size() * 2 - 1000)), S_OK);
  // 434 frames give three whole blocks, the 12 bytes already there, so the correction cuts
  // nothing.
  ASSERT_EQ(writer.CloseSubFile(3 * 128 + 50), S_OK);
  EXPECT_EQ(ReadBytes(Folder() + "/take.H0"),
            (std::vector<uint8_t>{0x20, 0x4E, 0xB8, 0x0B,    // 20000, 3000
                                  0xFF, 0x7F, 0x07, 0x00,    // 32767, 7
                                  0xF4, 0x01, 0x00, 0x00}));  // 500, 0
  EXPECT_EQ(meter.modes, (std::vector<DWORD>{1019, 1019, 1019}));
  EXPECT_EQ(meter.records,
            (std::vector<std::vector<int32_t>>{{12, 20000, 3000}, {12, 32767, 7}, {12, 500, 0}}));
}

TEST(SubFileWriter, AMonoBufferIsReadOnceWithOnePeakABlock) {
  const std::string wave = Folder() + "/mono.wav";
  std::vector<uint8_t> format;
  CSubFileWriter writer;
  ASSERT_EQ(writer.OpenSubFile(wave.c_str()), S_OK);
  AM_MEDIA_TYPE type = SoundType(1, format);
  // Without this call the writer takes two channels, as the stereo test relies on.
  ASSERT_EQ(writer.SetMediaType(&type), S_OK);
  EXPECT_EQ(writer.Channels(), 1);
  PeakMeter meter;
  writer.SetCallback(&meter);
  std::vector<int16_t> sound(256, 3);
  sound[1] = -12345;
  sound[200] = 77;
  ASSERT_EQ(writer.ProcessBuffer(reinterpret_cast<const BYTE*>(sound.data()), 512), S_OK);
  ASSERT_EQ(writer.CloseSubFile(256), S_OK);
  EXPECT_EQ(ReadBytes(Folder() + "/mono.H0"), (std::vector<uint8_t>{0x39, 0x30, 0x4D, 0x00}));  // 12345, 77
  // One channel still fills both peak words of the record, though the file holds the peak once.
  EXPECT_EQ(meter.records, (std::vector<std::vector<int32_t>>{{12, 12345, 12345}, {12, 77, 77}}));
}

TEST(SubFileWriter, ShortAndBadBuffersWriteNothing) {
  const std::string wave = Folder() + "/short.wav";
  CSubFileWriter writer;
  ASSERT_EQ(writer.OpenSubFile(wave.c_str()), S_OK);
  const int16_t sound[4] = {1000, 1000, 1000, 1000};
  EXPECT_EQ(writer.ProcessBuffer(nullptr, 4), E_POINTER);
  EXPECT_EQ(writer.ProcessBuffer(reinterpret_cast<const BYTE*>(sound), -1), E_INVALIDARG);
  EXPECT_EQ(writer.ProcessBuffer(reinterpret_cast<const BYTE*>(sound), 3), S_OK);  // below 2 bytes a channel
  writer.CloseSubFile(-1);  // no wave beside it: no correction
  EXPECT_TRUE(ReadBytes(Folder() + "/short.H0").empty());
}

TEST(SubFileWriter, OpeningASecondFileClosesTheFirstUncorrected) {
  CSubFileWriter writer;
  ASSERT_EQ(writer.OpenSubFile((Folder() + "/one.wav").c_str()), S_OK);
  // 256 stereo frames are two blocks, thus eight bytes in the file.
  std::vector<int16_t> sound(2 * 256, 9);
  writer.ProcessBuffer(reinterpret_cast<const BYTE*>(sound.data()), 1024);
  ASSERT_EQ(writer.OpenSubFile((Folder() + "/two.wav").c_str()), S_OK);
  EXPECT_EQ(ReadBytes(Folder() + "/one.H0"), (std::vector<uint8_t>{9, 0, 9, 0, 9, 0, 9, 0}));
  EXPECT_STREQ(writer.Path(), (Folder() + "/two.H0").c_str());
  writer.CloseSubFile(0);
  EXPECT_TRUE(ReadBytes(Folder() + "/two.H0").empty());
}

// A wave file made here byte by byte: "RIFF" size "WAVE", a "fmt " chunk of
// 16 bytes, a "data" chunk.
std::vector<uint8_t> Wave(uint16_t tag, uint16_t channels, uint16_t bits, uint32_t dataBytes) {
  // The chunk offsets that follow are fixed and the damage cases rely on them: "fmt " at 12, its
  // body from 20 to 35, "data" at 36.
  std::vector<uint8_t> w;
  auto put32 = [&](uint32_t v) { for (int i = 0; i < 4; ++i) w.push_back(static_cast<uint8_t>(v >> (8 * i))); };
  auto put16 = [&](uint16_t v) { w.push_back(static_cast<uint8_t>(v)), w.push_back(static_cast<uint8_t>(v >> 8)); };
  auto text = [&](const char* t) { w.insert(w.end(), t, t + 4); };
  text("RIFF");
  put32(4 + 24 + 8 + dataBytes);
  text("WAVE");
  text("fmt ");
  put32(16);
  put16(tag);
  put16(channels);
  put32(48000);
  put32(48000u * channels * bits / 8);
  put16(static_cast<uint16_t>(channels * bits / 8));
  put16(bits);
  text("data");
  put32(dataBytes);
  w.insert(w.end(), dataBytes, 0);
  return w;
}

struct WaveCase {
  const char* name;
  std::vector<uint8_t> wave;  // empty: no wave file
  int64_t length;             // what GetFileLengthSamples answers
  size_t subFileBytes;        // the sub file after CloseSubFile(-1)
};

TEST(SubFileWriter, TheLengthComesFromTheCompanionWaveUnlessItIsDamaged) {
  std::vector<uint8_t> noFormat = Wave(1, 2, 16, 1200);
  std::memcpy(noFormat.data() + 12, "junk", 4);
  std::vector<uint8_t> noData = Wave(1, 2, 16, 1200);
  std::memcpy(noData.data() + 36, "list", 4);
  std::vector<uint8_t> notRiff = Wave(1, 2, 16, 1200);
  std::memcpy(notRiff.data(), "RIFX", 4);
  std::vector<uint8_t> cut = Wave(1, 2, 16, 1200);
  cut.resize(30);
  // The sound fed in makes three blocks, 12 bytes. A wave of 300 frames (1200 / 4 or 2400 / 8
  // bytes) has two whole blocks, so the file is cut to 8. A negative answer, -1 or E_FAIL, means
  // no correction.
  const std::vector<WaveCase> cases = {
      {"pcm of 300 frames", Wave(1, 2, 16, 1200), 300, 8},
      {"float of 300 frames", Wave(3, 2, 32, 2400), 300, 8},
      {"no wave beside it", {}, -1, 12},
      {"not a RIFF file", notRiff, -1, 12},
      {"cut inside the format", cut, -1, 12},
      {"no format chunk", noFormat, E_FAIL, 12},
      {"a compressed format", Wave(2, 2, 4, 1200), E_FAIL, 12},
      {"no data chunk", noData, E_FAIL, 12},
      {"mono wave for a stereo sub file", Wave(1, 1, 16, 1200), -1, 12},
  };
  int n = 0;
  for (const WaveCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string base = Folder() + "/case" + std::to_string(n++);
    // The folder outlives a run, and a wave left from an earlier one would give the case without a
    // wave a length.
    std::filesystem::remove(base + ".WAV");
    if (!c.wave.empty()) std::ofstream(base + ".WAV", std::ios::binary).write(
        reinterpret_cast<const char*>(c.wave.data()), static_cast<std::streamsize>(c.wave.size()));
    CSubFileWriter writer;
    ASSERT_EQ(writer.OpenSubFile((base + ".avi").c_str()), S_OK);
    EXPECT_EQ(writer.GetFileLengthSamples(), c.length);
    std::vector<int16_t> sound(2 * 3 * 128, 1);
    writer.ProcessBuffer(reinterpret_cast<const BYTE*>(sound.data()), static_cast<LONG>(sound.size() * 2));
    writer.CloseSubFile(-1);
    EXPECT_EQ(ReadBytes(base + ".H0").size(), c.subFileBytes);
  }
}

}  // namespace
