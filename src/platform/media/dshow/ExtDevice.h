// The external-device interfaces of a tape device's capture filter: the
// device itself (its capabilities), its tape transport (modes, status, the
// basic parameters with the raw command pass-through) and its time code
// reader (time code and absolute track number). The codes keep the values
// the stored settings and the controllers compare against.
#pragma once

#include "platform/media/dshow/DShow.h"

// Capabilities and device types.
constexpr LONG ED_DEVCAP_DEVICE_TYPE = 4103;
constexpr LONG ED_DEVTYPE_VCR = 4104;
constexpr LONG ED_DEVCAP_TIMECODE_READ = 4121;
constexpr LONG ED_DEVCAP_ATN_READ = 5047;
// Transport modes.
constexpr LONG ED_MODE_PLAY = 4296;
constexpr LONG ED_MODE_STOP = 4297;
constexpr LONG ED_MODE_FREEZE = 4298;
constexpr LONG ED_MODE_FF = 4300;
constexpr LONG ED_MODE_REW = 4301;
constexpr LONG ED_MODE_RECORD = 4302;
constexpr LONG ED_MODE_STEP_FWD = 4304;
constexpr LONG ED_MODE_RECORD_FREEZE = 4904;
constexpr LONG ED_MODE_STEP_REV = 4905;
constexpr LONG ED_MODE_PLAY_FASTEST_FWD = 5029;
constexpr LONG ED_MODE_PLAY_FASTEST_REV = 5031;
// Status items and their answers.
constexpr LONG ED_MEDIA_TYPE = 4607;
constexpr LONG ED_MEDIA_NOT_PRESENT = 5023;
constexpr LONG ED_MEDIA_DVC = 5022;
// Basic parameters: the raw command and the input signal mode.
constexpr LONG ED_RAW_EXT_DEV_CMD = 5016;
constexpr LONG ED_TRANSBASIC_INPUT_SIGNAL = 5037;
constexpr LONG ED_TRANSBASIC_SIGNAL_525_60_SD = 5038;
constexpr LONG ED_TRANSBASIC_SIGNAL_525_60_SDL = 5039;
constexpr LONG ED_TRANSBASIC_SIGNAL_625_50_SD = 5040;
constexpr LONG ED_TRANSBASIC_SIGNAL_625_50_SDL = 5041;

struct TIMECODE {
  WORD wFrameRate;
  WORD wFrameFract;
  DWORD dwFrames;
};
struct TIMECODE_SAMPLE {
  LONGLONG qwTick;
  TIMECODE timecode;
  DWORD dwUser;
  DWORD dwFlags;  // what to read: ED_DEVCAP_TIMECODE_READ or ED_DEVCAP_ATN_READ
};

JX_DEFINE_GUID(IID_IAMExtDevice, 0xB5730A90, 0x1A2C, 0x11CF, 0x8C, 0x23, 0x00, 0xAA, 0x00, 0x6B, 0x68, 0x14);
JX_DEFINE_GUID(IID_IAMExtTransport, 0xA03CD5F0, 0x3045, 0x11CF, 0x8C, 0x44, 0x00, 0xAA, 0x00, 0x6B, 0x68, 0x14);
JX_DEFINE_GUID(IID_IAMTimecodeReader, 0x9B496CE1, 0x811B, 0x11CF, 0x8C, 0x77, 0x00, 0xAA, 0x00, 0x6B, 0x68, 0x14);

struct IAMExtDevice : IUnknown {
  virtual HRESULT GetCapability(LONG capability, LONG* value, double* number) = 0;
};

struct IAMExtTransport : IUnknown {
  virtual HRESULT GetStatus(LONG item, LONG* value) = 0;
  // ED_TRANSBASIC_INPUT_SIGNAL: *value receives the signal mode.
  // ED_RAW_EXT_DEV_CMD: *value holds the command's length, data the
  // command; the answer replaces it (at most the same length).
  virtual HRESULT GetTransportVovorParameters(LONG parameter, LONG* value, BYTE* data) = 0;
  virtual HRESULT put_Mode(LONG mode) = 0;
  virtual HRESULT get_Mode(LONG* mode) = 0;
};

struct IAMTimecodeReader : IUnknown {
  // The time code (four binary-coded decimal bytes, hours on top) or the
  // absolute track number halved, in timecode.dwFrames.
  virtual HRESULT GetTimecode(TIMECODE_SAMPLE* sample) = 0;
};
