// The encoder property set's writes as the V4L2 settings of an MPEG encoder
// node, edge bytes included, and a node that is no encoder refusing them.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/videodev2.h>
#include <unistd.h>

#include <vector>

#include "outside/devices/v4l2/V4l2Encoder.h"

namespace {

struct Expected {
  uint32_t control;
  int32_t value;
  int32_t width;
  int32_t height;
};

TEST(V4l2Encoder, EachPropertyBecomesItsControlsOrThePictureSize) {
  struct Case {
    const char* name;
    DWORD property;
    std::vector<BYTE> data;
    bool sixtyHertz;
    std::vector<Expected> settings;
  };
  const Case cases[] = {
      {"the DVD stream kind", 0, {10, 0, 0, 0}, false, {{V4L2_CID_MPEG_STREAM_TYPE, V4L2_MPEG_STREAM_TYPE_MPEG2_DVD, 0, 0}}},
      {"the 480-wide kind", 0, {12, 0, 0, 0}, false, {{V4L2_CID_MPEG_STREAM_TYPE, V4L2_MPEG_STREAM_TYPE_MPEG2_SVCD, 0, 0}}},
      {"another kind", 0, {11, 0, 0, 0}, false, {{V4L2_CID_MPEG_STREAM_TYPE, V4L2_MPEG_STREAM_TYPE_MPEG2_PS, 0, 0}}},
      {"the bit rate record (1111 x 2700)", 1, {0, 0, 0, 0, 0x57, 0x04, 0x57, 0x04, 0, 0}, false,
       {{V4L2_CID_MPEG_VIDEO_BITRATE, 2999700, 0, 0}}},
      {"size index 2 at 50 Hz", 3, {2, 0, 0, 0}, false, {{0, 0, 352, 288}}},
      {"size index 2 at 60 Hz", 3, {2, 0, 0, 0}, true, {{0, 0, 352, 240}}},
      {"size index 1", 3, {1, 0, 0, 0}, false, {{0, 0, 480, 576}}},
      {"size index 0", 3, {0, 0, 0, 0}, true, {{0, 0, 720, 480}}},
      {"the GOP (15, anchors every 3rd)", 6, {15, 0, 0, 0, 3, 0, 0, 0}, false,
       {{V4L2_CID_MPEG_VIDEO_GOP_SIZE, 15, 0, 0}, {V4L2_CID_MPEG_VIDEO_B_FRAMES, 2, 0, 0}}},
      {"32000 Hz", 11, {2, 0, 0, 0}, false,
       {{V4L2_CID_MPEG_AUDIO_SAMPLING_FREQ, V4L2_MPEG_AUDIO_SAMPLING_FREQ_32000, 0, 0}}},
      {"the mode byte has no counterpart", 5, {10}, false, {}},
      {"a bit rate record cut short", 1, {0, 0, 0, 0, 0x57}, false, {}},
      {"a GOP of one word", 6, {15, 0, 0, 0}, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<V4l2EncoderSetting> got =
        EncoderPropertyToV4l2(c.property, c.data.data(), static_cast<DWORD>(c.data.size()), c.sixtyHertz);
    ASSERT_EQ(got.size(), c.settings.size());
    for (size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].control, c.settings[i].control);
      EXPECT_EQ(got[i].value, c.settings[i].value);
      EXPECT_EQ(got[i].width, c.settings[i].width);
      EXPECT_EQ(got[i].height, c.settings[i].height);
    }
  }
  EXPECT_TRUE(EncoderPropertyToV4l2(1, nullptr, 10, false).empty());
}

TEST(V4l2Encoder, ANodeThatIsNoEncoderRefusesTheSettings) {
  const int fd = open("/dev/null", O_RDWR);
  ASSERT_GE(fd, 0);
  EXPECT_FALSE(ApplyV4l2EncoderSettings(fd, EncoderPropertyToV4l2(3, std::vector<BYTE>{2, 0, 0, 0}.data(), 4, false)));
  EXPECT_FALSE(ApplyV4l2EncoderSettings(fd, {{V4L2_CID_MPEG_VIDEO_BITRATE, 3000000, 0, 0}}));
  close(fd);
}

}  // namespace
