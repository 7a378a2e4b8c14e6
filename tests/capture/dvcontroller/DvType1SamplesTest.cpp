// A type-1 DV AVI, as the program's own DV recordings are written, read the
// way the live DV player reads a play-list entry: every frame as it was
// recorded and the sound of its span, the same sound libavformat's DV
// demuxer takes out of the frames.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "capture/dvcontroller/DvAviWriter.h"
#include "DvTapeFixture.h"
#include "formats/video/DvSampleReader.h"
#include "platform/media/dshow/FilterBase.h"
#include "platform/win/Folders.h"

namespace {

constexpr size_t kPalFrame = 144000;
constexpr size_t kSoundBytesOfFrame = 1920 * 4;

TEST(DvType1Samples, ARecordingOfTheProgramsOwnGivesItsFramesAndTheirSound) {
  const auto raw = dvfix::ReadAll(dvfix::OwnStream());
  ASSERT_EQ(raw.size(), 20 * kPalFrame);
  const std::string path = JxHomeDir() + "/type1-own.avi";
  CDvAviWriter writer;
  ASSERT_TRUE(writer.Open(path));
  for (size_t i = 0; i < 20; ++i) ASSERT_TRUE(writer.WriteFrame(raw.data() + i * kPalFrame, kPalFrame));
  ASSERT_TRUE(writer.Close());
  const auto sound = dvfix::DemuxSound(dvfix::OwnStream());
  ASSERT_EQ(sound.size() * 2, 20 * kSoundBytesOfFrame);

  CDvSampleReader reader;
  bool hasSound = false;
  ASSERT_EQ(reader.Open(path.c_str(), &hasSound), S_OK);
  EXPECT_TRUE(hasSound);
  EXPECT_DOUBLE_EQ(reader.FrameMs(), 40.0);
  EXPECT_EQ(reader.FrameBytes(), static_cast<LONG>(kPalFrame));
  ALLOCATOR_PROPERTIES video{}, audio{};
  ASSERT_EQ(reader.GetAllocatorProperties(0, &video), S_OK);
  ASSERT_EQ(reader.GetAllocatorProperties(1, &audio), S_OK);
  EXPECT_EQ(video.cBuffers, 1);
  EXPECT_EQ(video.cbBuffer, static_cast<LONG>(kPalFrame));
  EXPECT_GE(audio.cbBuffer, static_cast<LONG>(kSoundBytesOfFrame));
  for (size_t i = 0; i < 20; ++i) {
    SCOPED_TRACE(i);
    const BYTE* data = nullptr;
    LONG size = 0;
    ASSERT_EQ(reader.ReadSample(0, static_cast<LONGLONG>(i) * 40, &data, &size), S_OK);
    ASSERT_EQ(size, static_cast<LONG>(kPalFrame));
    EXPECT_EQ(std::memcmp(data, raw.data() + i * kPalFrame, kPalFrame), 0);
    ASSERT_EQ(reader.ReadSample(1, static_cast<LONGLONG>(i) * 40, &data, &size), S_OK);
    ASSERT_EQ(size, static_cast<LONG>(kSoundBytesOfFrame));
    EXPECT_EQ(std::memcmp(data, sound.data() + i * kSoundBytesOfFrame / 2, kSoundBytesOfFrame), 0);
  }
  const BYTE* data = nullptr;
  LONG size = 0;
  EXPECT_EQ(reader.ReadSample(0, 20 * 40, &data, &size), VFW_E_NOT_FOUND);
}

}  // namespace
