/*
 * Translates encoder properties, which arrive as raw bytes, into V4L2 settings and back, and
 * carries them to or from an open node. EncoderPropertyToV4l2 and V4l2ToEncoderProperty only
 * convert; ApplyV4l2EncoderSettings and ReadEncoderPropertyFromV4l2 do the ioctls on a descriptor
 * the caller owns and keeps open. V4l2EncoderSetting links the two halves: control 0 means the
 * picture size in width and height, any other id means a control with its value.
 */
#include "outside/devices/v4l2/V4l2Encoder.h"

#include <linux/videodev2.h>
#include <sys/ioctl.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {

// Copies instead of casting the pointer, as the bytes may be unaligned. There is no bounds check:
// callers make sure that at + 4 bytes exist.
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

// A signal can interrupt the call before it is done; EINTR is therefore retried and not reported
// as a refusal by the driver.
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
      // Only bytes 4 and 5 are read, low byte first, so 6 bytes suffice. 2222 units give 5,999,400
      // bit/s; the largest value, 65535, gives 176,944,500 and still fits an int32_t.
      const uint16_t units = static_cast<uint16_t>(data[4] | (data[5] << 8));
      return {Control(V4L2_CID_MPEG_VIDEO_BITRATE, static_cast<int32_t>(units * kEncoderBitRateUnit))};
    }
    case kEncoderPropertySizeIndex: {
      if (size < 4) return {};
      const uint32_t index = Read32(data, 0);
      V4l2EncoderSetting format;
      // Index 1 is 480 wide, 2 is 352, any other 720. Only index 2 halves the lines: at 60 Hz it
      // gives 352x240, at 50 Hz 352x288, while index 1 at 60 Hz gives 480x480.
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
      // Distance 3 becomes 2 B frames, distance 1 none. Zero, or a value that turns negative in
      // the cast, also gives none instead of a negative count.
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

std::vector<BYTE> V4l2ToEncoderProperty(DWORD property, const V4l2EncoderSetting& setting) {
  auto word = [](uint32_t value) {
    std::vector<BYTE> bytes(4);
    std::memcpy(bytes.data(), &value, 4);
    return bytes;
  };
  switch (property) {
    case kEncoderPropertyStreamKind:
      // Not an exact inverse: kinds other than 10 and 12 were all written as a program stream, and
      // that reads back as 11.
      return word(setting.value == V4L2_MPEG_STREAM_TYPE_MPEG2_DVD    ? 10
                  : setting.value == V4L2_MPEG_STREAM_TYPE_MPEG2_SVCD ? 12
                                                                      : 11);
    case kEncoderPropertyBitRate: {
      std::vector<BYTE> record(kEncoderBitRateRecordSize, 0);
      // A negative rate counts as 0, and division rounds down: 8,000,000 bit/s gives 2962 units,
      // stored as 0x92, 0x0B, which stand for 7,997,400 bit/s.
      const uint32_t units = static_cast<uint32_t>(std::max(0, setting.value)) / kEncoderBitRateUnit;
      record[4] = static_cast<BYTE>(units & 0xFF);
      record[5] = static_cast<BYTE>((units >> 8) & 0xFF);
      // The full 32-bit count follows at bytes 6 to 9, so it also holds a count too large for the
      // two bytes before it.
      std::memcpy(record.data() + 6, &units, 4);
      return record;
    }
    case kEncoderPropertySizeIndex:
      // Only the width decides, as the height depends on the line standard; a width other than 480
      // or 352 reads as index 0.
      return word(setting.width == 480 ? 1 : setting.width == 352 ? 2 : 0);
    case kEncoderPropertySampleRate:
      return word(static_cast<uint32_t>(setting.value));
    default:
      return {};
  }
}

bool ReadEncoderPropertyFromV4l2(int fd, DWORD property, std::vector<BYTE>* bytes) {
  if (!bytes) return false;
  V4l2EncoderSetting setting;
  switch (property) {
    case kEncoderPropertyStreamKind: setting.control = V4L2_CID_MPEG_STREAM_TYPE; break;
    case kEncoderPropertyBitRate: setting.control = V4L2_CID_MPEG_VIDEO_BITRATE; break;
    case kEncoderPropertySampleRate: setting.control = V4L2_CID_MPEG_AUDIO_SAMPLING_FREQ; break;
    // Leaves the control at 0, which selects the format query below. The GOP property falls to the
    // default: it is written as two controls and has no way back here.
    case kEncoderPropertySizeIndex: break;
    default: return false;
  }
  if (setting.control == 0) {
    v4l2_format format{};
    format.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    if (Ioctl(fd, VIDIOC_G_FMT, &format) != 0) return false;
    setting.width = static_cast<int32_t>(format.fmt.pix.width);
    setting.height = static_cast<int32_t>(format.fmt.pix.height);
  } else {
    v4l2_ext_control control{};
    control.id = setting.control;
    v4l2_ext_controls controls{};
    // The class has to be the one the control belongs to, so it is derived from the id.
    controls.ctrl_class = V4L2_CTRL_ID2WHICH(control.id);
    controls.count = 1;
    controls.controls = &control;
    if (Ioctl(fd, VIDIOC_G_EXT_CTRLS, &controls) != 0) return false;
    setting.value = control.value;
  }
  *bytes = V4l2ToEncoderProperty(property, setting);
  return !bytes->empty();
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

// Applies the settings in order and carries on after a failure, so a false result can leave some
// of them in force.
bool ApplyV4l2EncoderSettings(int fd, const std::vector<V4l2EncoderSetting>& settings) {
  bool all = true;
  for (const V4l2EncoderSetting& setting : settings) {
    if (setting.control == 0) {
      v4l2_format format{};
      format.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
      // The current format is read first so that setting the size keeps the pixel format and the
      // other fields; without it there is nothing sound to send and the setting is skipped.
      if (Ioctl(fd, VIDIOC_G_FMT, &format) != 0) {
        all = false;
        continue;
      }
      format.fmt.pix.width = static_cast<uint32_t>(setting.width);
      format.fmt.pix.height = static_cast<uint32_t>(setting.height);
      // The ioctl stands left of && so that it still runs when an earlier setting has failed.
      all = Ioctl(fd, VIDIOC_S_FMT, &format) == 0 && all;
      continue;
    }
    v4l2_ext_control control{};
    control.id = setting.control;
    control.value = setting.value;
    v4l2_ext_controls controls{};
    controls.ctrl_class = V4L2_CTRL_ID2WHICH(control.id);
    // One control per call, so a control the driver refuses doesn't take the others down with it.
    controls.count = 1;
    controls.controls = &control;
    all = Ioctl(fd, VIDIOC_S_EXT_CTRLS, &controls) == 0 && all;
  }
  return all;
}
