// A Video4Linux MPEG encoder (a USB or PCI capture device whose capture node
// delivers an MPEG-2 program stream) as the encoder property set the
// hardware encoder controller programs: each property written becomes the
// V4L2 MPEG controls (bit rate, stream type, GOP, sound rate) and the
// capture format (the picture size) it stands for.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/media/dshow/DShow.h"

// The encoder's property set and its properties.
JX_DEFINE_GUID(PROPSETID_Mpeg2HwEncoder, 0xD2185A40, 0x0398, 0x11D3, 0xA5, 0x3E, 0x00, 0xA0, 0xC9, 0xEF, 0x50, 0x6A);
constexpr DWORD kEncoderPropertyStreamKind = 0;
constexpr DWORD kEncoderPropertyBitRate = 1;
constexpr DWORD kEncoderPropertySizeIndex = 3;
constexpr DWORD kEncoderPropertyMode = 5;
constexpr DWORD kEncoderPropertyGop = 6;
constexpr DWORD kEncoderPropertySampleRate = 11;
// The bit-rate record: bytes 4-5 (and 6-9) hold the rate in 2700 bit/s.
constexpr DWORD kEncoderBitRateRecordSize = 10;
constexpr DWORD kEncoderBitRateUnit = 2700;

// One setting of the encoder's node: a control (id and value), or the
// capture format's picture size (id 0).
struct V4l2EncoderSetting {
  uint32_t control = 0;
  int32_t value = 0;
  int32_t width = 0;
  int32_t height = 0;
};

// What writing the property with these bytes sets on the node; `sixtyHertz`
// chooses the lines of a picture size. Empty for a property the node has
// no counterpart of, or for bytes too short for it.
std::vector<V4l2EncoderSetting> EncoderPropertyToV4l2(DWORD property, const BYTE* data, DWORD size, bool sixtyHertz);
// The property's bytes for what the node reports, the other way round:
// the stream kind from the stream type, the bit-rate record from the bit
// rate, the size index from the picture width, the sampling index. Empty
// for a property the node has no counterpart of.
std::vector<BYTE> V4l2ToEncoderProperty(DWORD property, const V4l2EncoderSetting& setting);
// Reads the property from an open capture node (its control, or the
// capture format for the size index); false when the node does not tell.
bool ReadEncoderPropertyFromV4l2(int fd, DWORD property, std::vector<BYTE>* bytes);
// The name of a control ("V4L2_CID_MPEG_VIDEO_BITRATE"; "format" for the
// picture size).
std::string V4l2EncoderSettingName(const V4l2EncoderSetting& setting);
// Sets them on an open capture node: true when the driver took every one.
bool ApplyV4l2EncoderSettings(int fd, const std::vector<V4l2EncoderSetting>& settings);
