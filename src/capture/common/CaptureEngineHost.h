// What the capture engine module (a library of the program folder's
// RegModule, which links nothing of the program) sees of the program's
// camcorders: the host object the capture command hands it right after
// making it, as status command kEngineStatusHost with the host's pointer as
// its data. Through it the module lists the DV camcorders, opens one, moves
// its tape and receives the frames it sends: DV frames from a DV camcorder,
// pieces of its MPEG-2 transport stream from an HDV one. Interfaces only; the
// program's side is capture/dvrecord/CaptureEngineHost.
#pragma once

#include <cstdint>

#include "platform/com/Unknown.h"
#include "platform/win/WinTypes.h"

JX_DEFINE_GUID(IID_IJXCaptureEngineHost, 0x2E6B0F51, 0x93C4, 0x4D7A, 0xB1, 0x5E, 0x0C, 0x47, 0xA9, 0x36, 0x8D, 0x21);
JX_DEFINE_GUID(IID_IJXCaptureEngineDevice, 0x7A1D4C83, 0x26F0, 0x4B9E, 0x8E, 0x52, 0xD3, 0x19, 0x6B, 0x07, 0xF4, 0xA8);
JX_DEFINE_GUID(IID_IJXDVFrameSink, 0xC94E2B17, 0x5D68, 0x4F31, 0x9A, 0x0C, 0x71, 0xE8, 0x2F, 0x53, 0xB6, 0x4D);

// The status command by which the module gets the host (data: the
// IJXCaptureEngineHost pointer, size: its size); the module keeps a reference.
constexpr DWORD kEngineStatusHost = 100;

// The engine's progress record (status query and command 2 of its
// IJXStatus), 20 bytes: the frames received (first) and those written
// (second) while it writes after a recording's stop; a command with cancel 1
// drops what is not written yet.
struct DVEngineProgress {
  DWORD size = 20;
  int32_t first = 0;
  DWORD reserved = 0;
  int32_t second = 0;
  DWORD cancel = 0;
};
static_assert(sizeof(DVEngineProgress) == 20);

// The kinds of camcorder the host lists (GetDeviceKind): the numbers of the
// module's modes that record them.
constexpr DWORD kEngineDeviceDV = 4;
constexpr DWORD kEngineDeviceHDV = 7;

// The options of IJXCaptureEngineDevice::StartPreview.
constexpr DWORD kEnginePreviewFullSize = 1;
constexpr DWORD kEnginePreviewSound = 2;

// Where the module hands each frame the camcorder sends.
struct IJXDVFrameSink : IUnknown {
  // One DV frame (144000 bytes PAL, 120000 NTSC), or from an HDV camcorder
  // a piece of its transport stream in whole 188-byte packets (at most a DV
  // frame's size), and its place on the tape in 100 ns; called on the
  // device's streaming thread.
  virtual HRESULT OnDVFrame(const BYTE* frame, DWORD size, LONGLONG tapeTime) = 0;
};

// One camcorder opened for the module.
struct IJXCaptureEngineDevice : IUnknown {
  // The transport commands of IJXDVController::SetTransportMode.
  virtual HRESULT SetTransportMode(LONG command) = 0;
  virtual HRESULT GetAtn(DWORD* atn) = 0;
  // Winds the tape to the absolute track number (twice the frame index).
  virtual HRESULT SeekToAtn(DWORD atn) = 0;
  virtual HRESULT GetTimecode(int32_t* hours, int32_t* minutes, int32_t* seconds, int32_t* frames) = 0;
  // The frames go to the sink from now on until StopFrames (which returns
  // once no call of the sink runs any more).
  virtual HRESULT StartFrames(IJXDVFrameSink* sink) = 0;
  virtual HRESULT StopFrames() = 0;
  // Shows the camcorder's pictures in the window at the rectangle (its
  // client coordinates), at half the tape's size unless the options say
  // kEnginePreviewFullSize, with the tape's sound heard when they say
  // kEnginePreviewSound, until StopPreview; frames go on to the sink
  // beside it.
  virtual HRESULT StartPreview(HWND owner, const RECT* rect, DWORD options) = 0;
  virtual HRESULT StopPreview() = 0;
  // The next picture the preview shows, as a JPEG file; E_FAIL without a
  // preview or when none comes within five seconds.
  virtual HRESULT TakeSnapShot(const char* fileName) = 0;
  // 1 once the camcorder was unplugged.
  virtual int32_t IsLost() = 0;
  // 1 while the tape plays (or pauses in recording); 0 once it stopped or
  // winds, as at the tape's end.
  virtual int32_t IsTapePlaying() = 0;
};

struct IJXCaptureEngineHost : IUnknown {
  virtual HRESULT GetDeviceCount(int32_t* count) = 0;
  // The device's name into the buffer (always ended); E_INVALIDARG for an
  // index out of the list.
  virtual HRESULT GetDeviceName(int32_t index, char* name, DWORD size) = 0;
  virtual HRESULT OpenDevice(int32_t index, IJXCaptureEngineDevice** device) = 0;
  // kEngineDeviceDV or kEngineDeviceHDV; E_INVALIDARG for an index out of
  // the list.
  virtual HRESULT GetDeviceKind(int32_t index, DWORD* kind) = 0;
  // The recording date and time a DV frame carries, in seconds (a day
  // number times 86400 plus the time of day); S_FALSE when it carries none.
  virtual HRESULT ReadRecordingStamp(const BYTE* frame, DWORD size, LONGLONG* seconds) = 0;
};
