// The encoder property set's writes as the V4L2 settings of an MPEG encoder
// node, edge bytes included, and read back from what a node reports; a node
// that is no encoder refusing them; an encoder node's device entry made from
// a sysfs tree as the kernel lays it out.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/videodev2.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "outside/devices/v4l2/V4l2Encoder.h"
#include "outside/devices/v4l2/V4l2EncoderDevice.h"
#include "support/TestSupport.h"

namespace {

// Drives the encoder property translation in both directions, first as plain functions on byte
// arrays, then against /dev/null as a descriptor that opens but is no video device. The
// device-entry test builds a small sysfs tree in a scratch directory, links nodes to a USB or PCI
// parent and checks the identity strings derived from it. The struct here is the expected form of
// one setting: a control with its value, or control 0 with a picture size.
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
    // Picks the line count for the size property: index 2 is 352x288 when false and 352x240 when
    // true.
    bool sixtyHertz;
    // Empty when the property gives the node nothing to set.
    std::vector<Expected> settings;
  };
  // The bit rate record holds little-endian 16-bit words at offsets 4 and 6: bytes 0x57, 0x04 are
  // 0x0457 = 1111. The GOP's second word is the anchor distance, so 3 leaves 2 B frames between
  // anchors. Records that are too short yield an empty list, not a partial one.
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
    // A fatal assertion, so a wrong count ends the test before the loop could index past the
    // expected list.
    ASSERT_EQ(got.size(), c.settings.size());
    for (size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].control, c.settings[i].control);
      EXPECT_EQ(got[i].value, c.settings[i].value);
      EXPECT_EQ(got[i].width, c.settings[i].width);
      EXPECT_EQ(got[i].height, c.settings[i].height);
    }
  }
  // A null buffer gives no settings, even with a claimed length of 10 that suits the bit rate
  // record.
  EXPECT_TRUE(EncoderPropertyToV4l2(1, nullptr, 10, false).empty());
}

TEST(V4l2Encoder, ANodeThatIsNoEncoderRefusesTheSettings) {
  // This opens for reading and writing but answers no V4L2 request, so the refusals come from the
  // node and not from a bad descriptor.
  const int fd = open("/dev/null", O_RDWR);
  ASSERT_GE(fd, 0);
  // The temporary vector lives until the end of the full expression, so its data pointer stays
  // valid during the translation. This call takes the picture size path, the next one the control
  // path.
  EXPECT_FALSE(ApplyV4l2EncoderSettings(fd, EncoderPropertyToV4l2(3, std::vector<BYTE>{2, 0, 0, 0}.data(), 4, false)));
  EXPECT_FALSE(ApplyV4l2EncoderSettings(fd, {{V4L2_CID_MPEG_VIDEO_BITRATE, 3000000, 0, 0}}));
  close(fd);
}

TEST(V4l2Encoder, WhatTheNodeReportsReadsBackAsTheBytesThatWereWritten) {
  struct Case {
    const char* name;
    DWORD property;
    std::vector<BYTE> data;
    bool sixtyHertz;
  };
  // Rates are carried in units of 2700 bit/s, so the round figures in the names are approximate:
  // 0x0B92 is 2962, which stands for 7997400 bit/s.
  const Case cases[] = {
      {"the DVD stream kind", 0, {10, 0, 0, 0}, false},
      {"the 480-wide kind", 0, {12, 0, 0, 0}, false},
      {"the plain program stream", 0, {11, 0, 0, 0}, false},
      {"3,000,000 bit/s", 1, {0, 0, 0, 0, 0x57, 0x04, 0x57, 0x04, 0, 0}, false},
      {"8,000,000 bit/s", 1, {0, 0, 0, 0, 0x92, 0x0B, 0x92, 0x0B, 0, 0}, false},
      {"size index 0 at 50 Hz", 3, {0, 0, 0, 0}, false},
      {"size index 1 at 60 Hz", 3, {1, 0, 0, 0}, true},
      {"size index 2 at 50 Hz", 3, {2, 0, 0, 0}, false},
      {"size index 2 at 60 Hz", 3, {2, 0, 0, 0}, true},
      {"44100 Hz", 11, {0, 0, 0, 0}, false},
      {"48000 Hz", 11, {1, 0, 0, 0}, false},
      {"32000 Hz", 11, {2, 0, 0, 0}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<V4l2EncoderSetting> settings =
        EncoderPropertyToV4l2(c.property, c.data.data(), static_cast<DWORD>(c.data.size()), c.sixtyHertz);
    // Reading back takes a single setting, so each property in this table must translate to
    // exactly one.
    ASSERT_EQ(settings.size(), 1u);
    EXPECT_EQ(V4l2ToEncoderProperty(c.property, settings[0]), c.data);
  }
  // A picture width the encoder has no index of reads as the full size.
  V4l2EncoderSetting odd;
  odd.width = 640;
  // Index 0 is the fallback here: 640 is none of the known widths 720, 480 and 352.
  EXPECT_EQ(V4l2ToEncoderProperty(3, odd), (std::vector<BYTE>{0, 0, 0, 0}));
  // The mode byte and the GOP are not read from the node.
  EXPECT_TRUE(V4l2ToEncoderProperty(5, odd).empty());
  EXPECT_TRUE(V4l2ToEncoderProperty(6, odd).empty());
  const int fd = open("/dev/null", O_RDWR);
  ASSERT_GE(fd, 0);
  std::vector<BYTE> bytes;
  for (DWORD property : {0u, 1u, 3u, 5u, 11u}) EXPECT_FALSE(ReadEncoderPropertyFromV4l2(fd, property, &bytes));
  EXPECT_FALSE(ReadEncoderPropertyFromV4l2(fd, 1, nullptr));
  close(fd);
}

std::string Property(const JxCaptureDevice& device, const std::string& key) {
  for (const auto& [name, value] : device.properties)
    if (name == key) return value;
  return "<none>";
}

TEST(V4l2EncoderDevice, AnEncoderNodeIsKnownByTheIdsOfTheDeviceItBelongsTo) {
  namespace fs = std::filesystem;
  const fs::path sys = jxtest::ScratchDir("sys");
  // A USB encoder's interface, a PCI card's function, and a node of neither.
  const fs::path usb = sys / "devices/pci0000:00/0000:00:14.0/usb1/1-4";
  const fs::path pci = sys / "devices/pci0000:00/0000:03:00.0";
  fs::create_directories(usb / "1-4:1.0");
  fs::create_directories(pci);
  jxtest::WriteFileText(usb / "idVendor", "2c4a\n");
  jxtest::WriteFileText(usb / "idProduct", "0400\n");
  // Becomes the mi_00 part. The USB ids lie one directory above the interface that the device link
  // points to, so the lookup has to climb to find them.
  jxtest::WriteFileText(usb / "1-4:1.0/bInterfaceNumber", "00\n");
  jxtest::WriteFileText(pci / "vendor", "0x1131\n");
  jxtest::WriteFileText(pci / "device", "0x7133\n");
  // The subsystem ids are joined device first: 0x0007 and 0x16be become SUBSYS_000716BE.
  jxtest::WriteFileText(pci / "subsystem_vendor", "0x16be\n");
  jxtest::WriteFileText(pci / "subsystem_device", "0x0007\n");
  for (const auto& [entry, target] : {std::pair<const char*, fs::path>{"video0", usb / "1-4:1.0"}, {"video1", pci}}) {
    fs::create_directories(sys / "class/video4linux" / entry);
    fs::create_directory_symlink(target, sys / "class/video4linux" / entry / "device");
  }
  // With no device link there is no parent to take ids from, so this entry gets the
  // ROOT\VIDEO4LINUX identity.
  fs::create_directories(sys / "class/video4linux/video2");

  struct Case {
    const char* entry;
    const char* card;
    const char* friendlyName;
    std::string displayStart;  // the bus part of the display name
    std::string instanceStart;
    const char* bus;
  };
  // The display name carries the ids in lower case with # between its parts, the instance in upper
  // case with backslashes. An empty card name makes the entry's own name the friendly name.
  const Case cases[] = {
      {"video0", "USB MPEG Encoder", "USB MPEG Encoder", "@device:pnp:\\\\?\\usb#vid_2c4a&pid_0400&mi_00#",
       "USB\\VID_2C4A&PID_0400&MI_00\\", "usb"},
      {"video1", "TV Card", "TV Card", "@device:pnp:\\\\?\\pci#ven_1131&dev_7133&subsys_000716be#",
       "PCI\\VEN_1131&DEV_7133&SUBSYS_000716BE\\", "pci"},
      {"video2", "", "video2", "@device:pnp:\\\\?\\root#video4linux#", "ROOT\\VIDEO4LINUX\\", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry);
    const std::string node = (sys / "dev" / c.entry).string();
    const std::string classEntry = (sys / "class/video4linux" / c.entry).string();
    const JxCaptureDevice device = V4l2EncoderDeviceEntry(node, classEntry, c.card);
    EXPECT_EQ(device.category, CLSID_VideoInputDeviceCategory);
    EXPECT_EQ(device.friendlyName, c.friendlyName);
    EXPECT_EQ(device.displayName.substr(0, c.displayStart.size()), c.displayStart);
    EXPECT_EQ(Property(device, "DeviceInstance").substr(0, c.instanceStart.size()), c.instanceStart);
    EXPECT_EQ(Property(device, "ID_BUS"), c.bus);
    EXPECT_EQ(Property(device, "DEVNAME"), node);
    // Skips the 12 characters of "@device:pnp:", which leaves the device path itself.
    EXPECT_EQ(Property(device, "DevicePath"), device.displayName.substr(12));
    // The node is not there: the device cannot be opened.
    IBaseFilter* filter = reinterpret_cast<IBaseFilter*>(0x1);
    ASSERT_TRUE(device.createFilter);
    EXPECT_EQ(device.createFilter(&filter), E_FAIL);
    EXPECT_EQ(filter, nullptr);
  }
  EXPECT_TRUE(V4l2NodeIdentity((sys / "class/video4linux/video2").string()).sysPath.empty());
  // The link is resolved to a real path, hence the comparison with the canonical form.
  EXPECT_EQ(V4l2NodeIdentity((sys / "class/video4linux/video0").string()).sysPath,
            fs::canonical(usb / "1-4:1.0").string());
}

TEST(V4l2EncoderDevice, ANodeThatIsNoMpegEncoderGetsNoFilter) {
  IBaseFilter* filter = nullptr;
  EXPECT_EQ(CreateV4l2EncoderFilter("/dev/null", &filter), E_FAIL);
  EXPECT_EQ(filter, nullptr);
  EXPECT_EQ(CreateV4l2EncoderFilter("/dev/no-such-video", &filter), E_FAIL);
  // A missing output pointer is reported as E_POINTER, ahead of the E_FAIL this same node gives
  // otherwise.
  EXPECT_EQ(CreateV4l2EncoderFilter("/dev/null", nullptr), E_POINTER);
}

}  // namespace
