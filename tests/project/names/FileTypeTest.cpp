/*
 * Writes small wave files into a scratch folder and checks the channel count read from their
 * headers, then the type of a name that was never written. WaveHead builds the headers through
 * AddLe, with the size of the leading chunk as the variable part.
 */
#include "project/names/FileType.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/TestSupport.h"

namespace {

void AddLe(std::vector<uint8_t>& bytes, uint32_t value, int width) {
  for (int i = 0; i < width; ++i) bytes.push_back(uint8_t(value >> (8 * i)));
}

// RIFF "WAVE" with an odd-sized chunk before "fmt " (padded), so the walk
// must honour the pad byte.
std::vector<uint8_t> WaveHead(uint16_t channels, uint32_t junkSize = 3) {
  // The RIFF size stays zero, so the reader must find the count without relying on it.
  std::vector<uint8_t> bytes{'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 'j', 'u', 'n', 'k'};
  AddLe(bytes, junkSize, 4);
  // The default size 3 writes four zero bytes, which puts "fmt " at offset 24.
  bytes.insert(bytes.end(), junkSize < 64 ? junkSize + (junkSize & 1) : 0, 0);  // a huge size: no data
  bytes.insert(bytes.end(), {'f', 'm', 't', ' '});
  AddLe(bytes, 16, 4);
  AddLe(bytes, 1, 2);
  AddLe(bytes, channels, 2);
  AddLe(bytes, 48000, 4);
  AddLe(bytes, 48000 * 2 * channels, 4);
  AddLe(bytes, 2 * channels, 2);
  AddLe(bytes, 16, 2);
  return bytes;
}

TEST(FileType, ChannelCountOfWaveFiles) {
  auto dir = jxtest::ScratchDir();
  jxtest::WriteFileBytes(dir / "six.wav", WaveHead(6));
  jxtest::WriteFileBytes(dir / "two.wav", WaveHead(2));
  std::vector<uint8_t> hostile = WaveHead(2, 0xFFFFFFF0u);  // a size that runs past the file
  // Cut to 40 bytes, the file still holds the count 2 at offset 30, but inside the span the first
  // chunk claims, so the expected answer is 0.
  hostile.resize(40);
  jxtest::WriteFileBytes(dir / "hostile.wav", hostile);
  jxtest::WriteFileText(dir / "text.wav", "not a wave file at all");
  EXPECT_EQ(ReadWaveChannelCount((dir / "six.wav").c_str()), 6);
  EXPECT_EQ(ReadWaveChannelCount((dir / "two.wav").c_str()), 2);
  EXPECT_EQ(ReadWaveChannelCount((dir / "hostile.wav").c_str()), 0);
  EXPECT_EQ(ReadWaveChannelCount((dir / "text.wav").c_str()), 0);
  EXPECT_EQ(ReadWaveChannelCount((dir / "missing.wav").c_str()), 0);
}

TEST(FileType, UnrecognisedFilesHaveTypeZero) {
  CFileType type((jxtest::ScratchDir() / "nothing.xyz").c_str());
  EXPECT_EQ(type.GetType(), 0);
  EXPECT_FALSE(type.IsMultiChannelWave());
}

}  // namespace
