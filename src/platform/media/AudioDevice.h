// The sound output under the wave-out and DirectSound stand-ins: a device that
// pulls the bytes it plays from a stream at the device's own pace. Two kinds
// stand behind it: SDL2 audio (the sound card, or SDL's dummy and disk
// drivers) and a virtual device whose clock a test moves by hand, so that
// buffer returns, play cursors, timers and a stalled device can be driven
// step by step.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/win/WinTypes.h"

// What a device plays: whole frames of interleaved PCM.
class JxAudioStream {
 public:
  virtual ~JxAudioStream() = default;
  // Fills `bytes` bytes (whole frames) with what plays next; runs on the
  // device's thread.
  virtual void Pull(uint8_t* out, uint32_t bytes) = 0;
};

struct JxAudioFormat {
  int32_t channels = 2;
  int32_t rate = 44100;
  int32_t bits = 16;
  int32_t FrameBytes() const { return channels * (bits / 8); }
};

class JxAudioDevice {
 public:
  virtual ~JxAudioDevice() = default;
  // Pulling starts and stops; a stopped device plays nothing and pulls nothing.
  virtual void Start() = 0;
  virtual void Stop() = 0;
  // Blocks until no Pull runs, and keeps later ones out until Unblock: the
  // stream's owner changes state the device thread reads.
  virtual void Block() = 0;
  virtual void Unblock() = 0;
};

// The output devices: 0 is the system's default output, 1..n the ones SDL
// lists. With the virtual device on there is exactly one.
int32_t JxAudioDeviceCount();
std::string JxAudioDeviceName(int32_t device);
// Opens a device for the format, pulling from `stream` (not owned; it must
// outlive the device). Null with the reason in `error`.
std::unique_ptr<JxAudioDevice> JxOpenAudioDevice(int32_t device, const JxAudioFormat& format, JxAudioStream* stream,
                                                 std::string* error);
// True when the sound system can be used at all.
bool JxAudioAvailable();
// Closes SDL's audio so that the next use starts it again with the driver
// the environment names then (SDL_AUDIODRIVER). No device may be open.
void JxAudioResetDriver();

// The clock of the media layer in milliseconds: the system's tick count, or
// the virtual clock while the virtual device is on. Timers and play cursors
// run on it.
DWORD JxMediaTimeMs();

// The virtual device. While on, every device that opens is virtual, the
// clock stands still until Advance moves it, and the multimedia timers fire
// inside Advance on the calling thread instead of on their own threads.
namespace JxVirtualAudio {
void Enable(bool on);
bool Enabled();
// Moves the clock by `ms`, one millisecond at a time: every started device
// pulls the frames of that millisecond (unless stalled), then the timers
// that are due fire.
void Advance(uint32_t ms);
// A stalled device pulls nothing: its play cursor and position stand still.
void SetStalled(bool stalled);
bool Stalled();
// Each lock of a device's buffer, and while stalled each reading of its
// cursor, takes this long on the virtual clock (a driver that hangs in its
// calls).
void SetCallDelay(uint32_t ms);
uint32_t CallDelay();
// Position reports in bytes only (TIME_SAMPLES asked, TIME_BYTES given).
void SetReportsBytesOnly(bool bytesOnly);
bool ReportsBytesOnly();
// The speaker configuration the device reports (DSSPEAKER_*).
void SetSpeakerConfig(DWORD config);
DWORD SpeakerConfig();
// Bytes every virtual device has pulled since Enable(true).
uint64_t PulledBytes();
// Everything the virtual devices play from now on is kept; Recording hands
// it over and starts afresh.
void StartRecording();
std::vector<uint8_t> Recording();
}  // namespace JxVirtualAudio

// A periodic timer on the media clock: the multimedia timer thread, or,
// while the virtual device is on, the virtual clock (fired inside Advance).
// 0 when it cannot be made.
typedef void (*JxMediaTimerProc)(UINT timerId, UINT message, DWORD_PTR user, DWORD_PTR, DWORD_PTR);
UINT JxMediaSetTimer(UINT periodMs, JxMediaTimerProc callback, DWORD_PTR user);
// After it returns no callback of the timer runs, unless it was called from
// that callback (which then ends normally).
void JxMediaKillTimer(UINT timerId);

// Inside the media layer: Advance fires the virtual timers; a device call
// spends time on the virtual clock.
void JxFireVirtualTimers(DWORD now);
void JxVirtualSpendTime(uint32_t ms);
