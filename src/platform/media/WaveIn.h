// Waveform input: a device that fills the buffers queued on it one after the
// other with what the sound card records and hands each back with
// MM_WIM_DATA posted to the window given at open (wParam the handle, lParam
// the header). The recording devices are ALSA PCMs read on a thread of the
// device's own; numbers (results, flags, messages, record layouts) keep the
// values callers and messages carry.
#pragma once

#include <string>
#include <vector>

#include "platform/media/WaveOut.h"

struct HWAVEIN__;
typedef HWAVEIN__* HWAVEIN;
typedef HWAVEIN* LPHWAVEIN;

constexpr UINT MM_WIM_OPEN = 0x3BE;
constexpr UINT MM_WIM_CLOSE = 0x3BF;
constexpr UINT MM_WIM_DATA = 0x3C0;

// Format bits of dwFormats: rate (11025, 22050, 44100 Hz) × width (8, 16
// bits) × channels (mono, stereo).
constexpr DWORD WAVE_FORMAT_1M08 = 0x00000001;
constexpr DWORD WAVE_FORMAT_1S08 = 0x00000002;
constexpr DWORD WAVE_FORMAT_1M16 = 0x00000004;
constexpr DWORD WAVE_FORMAT_1S16 = 0x00000008;
constexpr DWORD WAVE_FORMAT_2M08 = 0x00000010;
constexpr DWORD WAVE_FORMAT_2S08 = 0x00000020;
constexpr DWORD WAVE_FORMAT_2M16 = 0x00000040;
constexpr DWORD WAVE_FORMAT_2S16 = 0x00000080;
constexpr DWORD WAVE_FORMAT_4M08 = 0x00000100;
constexpr DWORD WAVE_FORMAT_4S08 = 0x00000200;
constexpr DWORD WAVE_FORMAT_4M16 = 0x00000400;
constexpr DWORD WAVE_FORMAT_4S16 = 0x00000800;

// The recording devices and what each records.
struct WAVEINCAPS {
  WORD wMid;
  WORD wPid;
  UINT vDriverVersion;
  CHAR szPname[MAXPNAMELEN];
  DWORD dwFormats;
  WORD wChannels;
  WORD wReserved1;
};
typedef WAVEINCAPS* LPWAVEINCAPS;

// Device 0 is the system's default input ("default"), then every capture
// PCM that ALSA's device hints list. The format bits come from asking the
// PCM (it is opened for the question): a device that cannot be opened
// reports none.
UINT waveInGetNumDevs();
MMRESULT waveInGetDevCaps(UINT_PTR device, LPWAVEINCAPS caps, UINT size);
// With WAVE_FORMAT_QUERY only asks whether the device records the format
// (16-bit or 8-bit PCM, 1 or 2 channels). With CALLBACK_WINDOW, `callback`
// is the HWND that receives MM_WIM_DATA. The device records nothing until
// waveInStart.
MMRESULT waveInOpen(LPHWAVEIN handle, UINT device, LPCWAVEFORMATEX format, DWORD_PTR callback, DWORD_PTR instance,
                    DWORD flags);
// WAVERR_STILLPLAYING while buffers are queued.
MMRESULT waveInClose(HWAVEIN handle);
MMRESULT waveInPrepareHeader(HWAVEIN handle, LPWAVEHDR header, UINT size);
MMRESULT waveInUnprepareHeader(HWAVEIN handle, LPWAVEHDR header, UINT size);
// Queues an empty buffer; it returns once it is full.
MMRESULT waveInAddBuffer(HWAVEIN handle, LPWAVEHDR header, UINT size);
MMRESULT waveInStart(HWAVEIN handle);
// Recording stops; the buffer being filled returns with what it holds, the
// others stay queued.
MMRESULT waveInStop(HWAVEIN handle);
// Recording stops and every queued buffer returns marked done, the one
// being filled with what it holds, the others empty. The device's thread
// returns them; after a reset the device may be closed even while a device
// that hangs has not returned them yet (they are then given up).
MMRESULT waveInReset(HWAVEIN handle);
// Bytes recorded since the start.
MMRESULT waveInGetPosition(HWAVEIN handle, LPMMTIME time, UINT size);
// The text of a result; for the last failed open on this thread it names
// the sound system's own reason as well.
MMRESULT waveInGetErrorText(MMRESULT error, LPSTR text, UINT size);
// The header's flags as the device sees them now (its thread sets
// WHDR_DONE): read under the device's lock, so another thread may ask.
DWORD JxWaveInHeaderFlags(HWAVEIN handle, const WAVEHDR* header);

// The recording devices of an ALSA configuration of the caller's own
// ("pcm.name { … }"), in which the PCM names are looked up instead of the
// system's: the device list becomes `devices` (name shown, PCM name).
// With `realTime` a device hands buffers back no faster than its rate (the
// pace of a sound card for PCMs that deliver at once, as ALSA's null and
// file PCMs do). An empty list goes back to the system's devices. A device
// that never delivers opens its PCM but returns no buffer at all, not even
// on a reset: a card whose driver hangs.
struct JxWaveInDevice {
  std::string name;
  std::string pcm;
  bool neverDelivers = false;
};
void JxWaveInUseConfiguration(const std::string& configuration, const std::vector<JxWaveInDevice>& devices,
                              bool realTime);
