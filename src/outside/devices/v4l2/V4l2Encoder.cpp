#include "outside/devices/v4l2/V4l2Encoder.h"

#include <linux/videodev2.h>
#include <sys/ioctl.h>

#include <cerrno>
#include <cstring>

namespace {

uint32_t Read32(const BYTE* data, size_t at) {
  uint32_t value = 0;
  std::memcpy(&value, data + at, sizeof value);
  return value;
}

V4l2EncoderSetting Control(uint32_t id, int32_t value) {
  V4l2EncoderSetting setting;
  setting.control = id;
  setting.value = value;
  return setting;
}

int Ioctl(int fd, unsigned long request, void* argument) {
  int result;
  do {
    result = ioctl(fd, request, argument);
  } while (result == -1 && errno == EINTR);
  return result;
}

}  // namespace

std::vector<V4l2EncoderSetting> EncoderPropertyToV4l2(DWORD property, const BYTE* data, DWORD size, bool sixtyHertz) {
  if (!data) return {};
  switch (property) {
    case kEncoderPropertyStreamKind: {
      if (size < 4) return {};
      // 10 the DVD stream, 12 the 480-wide (SVCD) stream, every other kind a
      // plain program stream.
      const uint32_t kind = Read32(data, 0);
      const int32_t type = kind == 10   ? V4L2_MPEG_STREAM_TYPE_MPEG2_DVD
                           : kind == 12 ? V4L2_MPEG_STREAM_TYPE_MPEG2_SVCD
                                        : V4L2_MPEG_STREAM_TYPE_MPEG2_PS;
      return {Control(V4L2_CID_MPEG_STREAM_TYPE, type)};
    }
    case kEncoderPropertyBitRate: {
      if (size < 6) return {};
      const uint16_t units = static_cast<uint16_t>(data[4] | (data[5] << 8));
      return {Control(V4L2_CID_MPEG_VIDEO_BITRATE, static_cast<int32_t>(units * kEncoderBitRateUnit))};
    }
    case kEncoderPropertySizeIndex: {
      if (size < 4) return {};
      const uint32_t index = Read32(data, 0);
      V4l2EncoderSetting format;
      format.width = index == 1 ? 480 : index == 2 ? 352 : 720;
      const int32_t lines = sixtyHertz ? 480 : 576;
      format.height = index == 2 ? lines / 2 : lines;
      return {format};
    }
    case kEncoderPropertyGop: {
      if (size < 8) return {};
      // The GOP's length and the distance of its anchor pictures (3: two
      // B pictures between).
      const int32_t length = static_cast<int32_t>(Read32(data, 0));
      const int32_t distance = static_cast<int32_t>(Read32(data, 4));
      return {Control(V4L2_CID_MPEG_VIDEO_GOP_SIZE, length),
              Control(V4L2_CID_MPEG_VIDEO_B_FRAMES, distance > 0 ? distance - 1 : 0)};
    }
    case kEncoderPropertySampleRate:
      // The indices are the control's own: 0 44100, 1 48000, 2 32000 Hz.
      if (size < 4) return {};
      return {Control(V4L2_CID_MPEG_AUDIO_SAMPLING_FREQ, static_cast<int32_t>(Read32(data, 0)))};
    default:
      return {};
  }
}

std::string V4l2EncoderSettingName(const V4l2EncoderSetting& setting) {
  switch (setting.control) {
    case 0: return "format";
    case V4L2_CID_MPEG_STREAM_TYPE: return "V4L2_CID_MPEG_STREAM_TYPE";
    case V4L2_CID_MPEG_VIDEO_BITRATE: return "V4L2_CID_MPEG_VIDEO_BITRATE";
    case V4L2_CID_MPEG_VIDEO_GOP_SIZE: return "V4L2_CID_MPEG_VIDEO_GOP_SIZE";
    case V4L2_CID_MPEG_VIDEO_B_FRAMES: return "V4L2_CID_MPEG_VIDEO_B_FRAMES";
    case V4L2_CID_MPEG_AUDIO_SAMPLING_FREQ: return "V4L2_CID_MPEG_AUDIO_SAMPLING_FREQ";
    default: return "control " + std::to_string(setting.control);
  }
}

bool ApplyV4l2EncoderSettings(int fd, const std::vector<V4l2EncoderSetting>& settings) {
  bool all = true;
  for (const V4l2EncoderSetting& setting : settings) {
    if (setting.control == 0) {
      v4l2_format format{};
      format.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
      if (Ioctl(fd, VIDIOC_G_FMT, &format) != 0) {
        all = false;
        continue;
      }
      format.fmt.pix.width = static_cast<uint32_t>(setting.width);
      format.fmt.pix.height = static_cast<uint32_t>(setting.height);
      all = Ioctl(fd, VIDIOC_S_FMT, &format) == 0 && all;
      continue;
    }
    v4l2_ext_control control{};
    control.id = setting.control;
    control.value = setting.value;
    v4l2_ext_controls controls{};
    controls.ctrl_class = V4L2_CTRL_ID2WHICH(control.id);
    controls.count = 1;
    controls.controls = &control;
    all = Ioctl(fd, VIDIOC_S_EXT_CTRLS, &controls) == 0 && all;
  }
  return all;
}
