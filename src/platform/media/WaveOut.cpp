/*
 * Plays buffers that callers queue, behind the Windows waveOut functions. An open handle is itself
 * the stream that the audio device pulls from: each pull copies bytes from the front of the queue,
 * fills the rest with silence and then posts a message for each buffer used up. Callers' functions
 * and pulls share the queue, the read offset, the pause flag and the position under the handle's
 * lock. A buffer is prepared, then written, and must stay in memory until it is marked done. A
 * handle closes only when its queue is empty, so a caller in a hurry resets first.
 */
#include "platform/media/WaveOut.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "platform/media/AudioDevice.h"
#include "platform/ui/User.h"

// One open output. Format, callback and flags are set before the device is opened and do not
// change afterwards, so they are read without the lock.
struct HWAVEOUT__ final : JxAudioStream {
  JxAudioFormat format;
  DWORD_PTR callback = 0;
  DWORD flags = 0;
  // Closed explicitly in waveOutClose, before the members that Pull uses are destroyed.
  std::unique_ptr<JxAudioDevice> device;

  // Guarded by `lock`: what the device thread reads.
  std::mutex lock;
  std::deque<WAVEHDR*> queue;
  // Returns to 0 whenever the front buffer leaves the queue, as it always refers to the current
  // front.
  uint32_t headOffset = 0;  // bytes of the first queued buffer already played
  bool paused = false;
  uint64_t played = 0;  // bytes since open or reset

  // Always fills all of `out`. With buffers of 1000 and 5000 bytes queued, a pull of 4096 finishes
  // the first, takes 3096 bytes of the second and leaves `headOffset` at 3096. Silence for 8-bit
  // sound is 0x80, the middle of its unsigned range.
  void Pull(uint8_t* out, uint32_t bytes) override {
    std::vector<WAVEHDR*> done;
    {
      std::lock_guard<std::mutex> hold(lock);
      uint32_t filled = 0;
      while (!paused && filled < bytes && !queue.empty()) {
        WAVEHDR* header = queue.front();
        // Never 0 here, because waveOutWrite queues no empty buffer; the loop therefore always
        // moves on.
        const uint32_t n = std::min(bytes - filled, header->dwBufferLength - headOffset);
        std::memcpy(out + filled, header->lpData + headOffset, n);
        filled += n;
        headOffset += n;
        // Counts the bytes handed to the device, without the silence.
        played += n;
        if (headOffset >= header->dwBufferLength) {
          queue.pop_front();
          headOffset = 0;
          header->dwFlags = (header->dwFlags & ~WHDR_INQUEUE) | WHDR_DONE;
          done.push_back(header);
        }
      }
      // Nothing to play: silence, and the position stands.
      std::memset(out + filled, format.bits == 8 ? 0x80 : 0, bytes - filled);
    }
    // Posted after the lock is released, so a receiver can queue the next buffer without waiting
    // for this pull.
    for (WAVEHDR* header : done) Notify(header);
  }

  void Notify(WAVEHDR* header) {
    if ((flags & CALLBACK_WINDOW) && callback)
      PostMessage(reinterpret_cast<HWND>(callback), MM_WOM_DONE, reinterpret_cast<WPARAM>(this),
                  reinterpret_cast<LPARAM>(header));
  }
};

namespace {

std::mutex handlesLock;
std::set<HWAVEOUT> handles;

// Compares the pointer with the open handles without following it, so a closed handle is refused
// without reading freed memory.
bool Valid(HWAVEOUT handle) {
  std::lock_guard<std::mutex> hold(handlesLock);
  return handle && handles.count(handle);
}

// The block size must match channels and width, as in 6 * 16 / 8 = 12 for six 16-bit channels. It
// can then not be 0 where positions are divided by the frame size.
bool FormatOk(const WAVEFORMATEX* format) {
  if (!format || format->wFormatTag != WAVE_FORMAT_PCM) return false;
  const int bits = format->wBitsPerSample;
  return format->nChannels >= 1 && format->nChannels <= 8 && format->nSamplesPerSec >= 1000 &&
         format->nSamplesPerSec <= 384000 && (bits == 8 || bits == 16 || bits == 32) &&
         format->nBlockAlign == format->nChannels * bits / 8;
}

}  // namespace

UINT waveOutGetNumDevs() { return static_cast<UINT>(JxAudioDeviceCount()); }

MMRESULT waveOutGetDevCaps(UINT_PTR device, LPWAVEOUTCAPS caps, UINT size) {
  if (!caps || size < sizeof(WAVEOUTCAPS)) return MMSYSERR_INVALPARAM;
  const int32_t id = device == WAVE_MAPPER ? 0 : static_cast<int32_t>(device);
  // Compares the full-width number and not the narrowed `id`: on a 64-bit system 0x100000000 would
  // narrow to 0 and pass for the first device.
  if (device != WAVE_MAPPER && device >= static_cast<UINT_PTR>(JxAudioDeviceCount())) return MMSYSERR_BADDEVICEID;
  std::memset(caps, 0, sizeof(WAVEOUTCAPS));
  std::snprintf(caps->szPname, sizeof(caps->szPname), "%s", JxAudioDeviceName(id).c_str());
  // Fixed answers; the device is not asked.
  caps->dwFormats = WAVE_FORMATS_ALL;
  caps->wChannels = 2;
  return MMSYSERR_NOERROR;
}

MMRESULT waveOutOpen(LPHWAVEOUT handle, UINT device, LPCWAVEFORMATEX format, DWORD_PTR callback,
                     DWORD_PTR /*instance*/, DWORD flags) {
  const int32_t id = device == WAVE_MAPPER ? 0 : static_cast<int32_t>(device);
  // The mapper becomes device 0, which fails here too when there are no devices. A bad number is
  // then told apart from a system without sound.
  if (id < 0 || id >= JxAudioDeviceCount()) return JxAudioAvailable() ? MMSYSERR_BADDEVICEID : MMSYSERR_NODRIVER;
  if (!FormatOk(format)) return WAVERR_BADFORMAT;
  // A query is answered from the format alone, without opening the device or needing a handle.
  if (flags & WAVE_FORMAT_QUERY) return MMSYSERR_NOERROR;
  if (!handle) return MMSYSERR_INVALPARAM;
  auto out = std::make_unique<HWAVEOUT__>();
  out->format.channels = format->nChannels;
  out->format.rate = static_cast<int32_t>(format->nSamplesPerSec);
  out->format.bits = format->wBitsPerSample;
  out->callback = callback;
  out->flags = flags;
  std::string error;
  // The device gets the handle as its stream, so format, callback and flags have to be in place
  // before this call.
  out->device = JxOpenAudioDevice(id, out->format, out.get(), &error);
  if (!out->device) return MMSYSERR_ALLOCATED;
  // Pulls may begin at once; until the first write they find an empty queue and play silence.
  out->device->Start();
  HWAVEOUT result = out.release();
  {
    std::lock_guard<std::mutex> hold(handlesLock);
    handles.insert(result);
  }
  *handle = result;
  return MMSYSERR_NOERROR;
}

MMRESULT waveOutClose(HWAVEOUT handle) {
  if (!Valid(handle)) return MMSYSERR_INVALHANDLE;
  {
    std::lock_guard<std::mutex> hold(handle->lock);
    // Paused buffers count as queued, so a paused device must be restarted or reset before it can
    // close.
    if (!handle->queue.empty()) return WAVERR_STILLPLAYING;
  }
  {
    std::lock_guard<std::mutex> hold(handlesLock);
    // Removed first, so new calls are refused while the device shuts down.
    handles.erase(handle);
  }
  handle->device->Stop();
  handle->device.reset();  // no Pull runs once the device is closed
  delete handle;
  return MMSYSERR_NOERROR;
}

MMRESULT waveOutPrepareHeader(HWAVEOUT handle, LPWAVEHDR header, UINT size) {
  if (!Valid(handle)) return MMSYSERR_INVALHANDLE;
  if (!header || size < sizeof(WAVEHDR) || !header->lpData) return MMSYSERR_INVALPARAM;
  std::lock_guard<std::mutex> hold(handle->lock);
  header->dwFlags |= WHDR_PREPARED;
  return MMSYSERR_NOERROR;
}

MMRESULT waveOutUnprepareHeader(HWAVEOUT handle, LPWAVEHDR header, UINT size) {
  if (!Valid(handle)) return MMSYSERR_INVALHANDLE;
  if (!header || size < sizeof(WAVEHDR)) return MMSYSERR_INVALPARAM;
  std::lock_guard<std::mutex> hold(handle->lock);
  // Pull may still be reading a queued buffer, and unpreparing tells the caller that its memory is
  // free again.
  if (header->dwFlags & WHDR_INQUEUE) return WAVERR_STILLPLAYING;
  header->dwFlags &= ~WHDR_PREPARED;
  return MMSYSERR_NOERROR;
}

// The header must be prepared and not already queued; the same header in the queue twice would be
// played and returned twice.
MMRESULT waveOutWrite(HWAVEOUT handle, LPWAVEHDR header, UINT size) {
  if (!Valid(handle)) return MMSYSERR_INVALHANDLE;
  if (!header || size < sizeof(WAVEHDR)) return MMSYSERR_INVALPARAM;
  std::lock_guard<std::mutex> hold(handle->lock);
  if (!(header->dwFlags & WHDR_PREPARED)) return WAVERR_UNPREPARED;
  if (header->dwFlags & WHDR_INQUEUE) return WAVERR_STILLPLAYING;
  // A partial frame at the end would shift every later buffer's channels.
  const uint32_t frame = static_cast<uint32_t>(handle->format.FrameBytes());
  // Shortens the caller's own header: with 4-byte frames a length of 1002 becomes 1000.
  header->dwBufferLength -= header->dwBufferLength % frame;
  header->dwFlags = (header->dwFlags & ~WHDR_DONE) | WHDR_INQUEUE;
  header->lpNext = nullptr;
  // With nothing to play the buffer returns at once, even ahead of buffers queued earlier.
  if (header->dwBufferLength == 0) {
    header->dwFlags = (header->dwFlags & ~WHDR_INQUEUE) | WHDR_DONE;
    handle->Notify(header);
    return MMSYSERR_NOERROR;
  }
  handle->queue.push_back(header);
  return MMSYSERR_NOERROR;
}

// The device keeps pulling and gets silence. Queue and offset stay, so waveOutRestart goes on at
// the same byte.
MMRESULT waveOutPause(HWAVEOUT handle) {
  if (!Valid(handle)) return MMSYSERR_INVALHANDLE;
  std::lock_guard<std::mutex> hold(handle->lock);
  handle->paused = true;
  return MMSYSERR_NOERROR;
}

MMRESULT waveOutRestart(HWAVEOUT handle) {
  if (!Valid(handle)) return MMSYSERR_INVALHANDLE;
  std::lock_guard<std::mutex> hold(handle->lock);
  handle->paused = false;
  return MMSYSERR_NOERROR;
}

// The queue is emptied under the lock, so no pull reads these buffers afterwards. They are marked
// done, and their messages posted, before the call returns.
MMRESULT waveOutReset(HWAVEOUT handle) {
  if (!Valid(handle)) return MMSYSERR_INVALHANDLE;
  std::deque<WAVEHDR*> returned;
  {
    std::lock_guard<std::mutex> hold(handle->lock);
    returned.swap(handle->queue);
    handle->headOffset = 0;
    handle->played = 0;
    // A reset also ends a pause, so the next buffer written plays without a restart.
    handle->paused = false;
    for (WAVEHDR* header : returned) header->dwFlags = (header->dwFlags & ~WHDR_INQUEUE) | WHDR_DONE;
  }
  for (WAVEHDR* header : returned) handle->Notify(header);
  return MMSYSERR_NOERROR;
}

MMRESULT waveOutGetPosition(HWAVEOUT handle, LPMMTIME time, UINT size) {
  if (!Valid(handle)) return MMSYSERR_INVALHANDLE;
  if (!time || size < sizeof(MMTIME)) return MMSYSERR_INVALPARAM;
  uint64_t bytes;
  {
    std::lock_guard<std::mutex> hold(handle->lock);
    bytes = handle->played;
  }
  const uint64_t frame = static_cast<uint64_t>(handle->format.FrameBytes());
  // The virtual audio device can be set to answer in bytes whatever was asked, so callers have to
  // check `wType` on return.
  const bool bytesOnly = JxVirtualAudio::Enabled() && JxVirtualAudio::ReportsBytesOnly();
  if (time->wType == TIME_SAMPLES && !bytesOnly) {
    time->u.sample = static_cast<DWORD>(bytes / frame);
  } else if (time->wType == TIME_MS && !bytesOnly) {
    // 96000 bytes of 16-bit stereo at 48000 Hz are 24000 frames, or 500 ms.
    time->u.ms = static_cast<DWORD>(bytes / frame * 1000 / static_cast<uint64_t>(handle->format.rate));
  } else {
    time->wType = TIME_BYTES;
    time->u.cb = static_cast<DWORD>(bytes);
  }
  return MMSYSERR_NOERROR;
}

MMRESULT waveOutGetErrorText(MMRESULT error, LPSTR text, UINT size) {
  if (!text || size == 0) return MMSYSERR_INVALPARAM;
  const char* message;
  switch (error) {
    case MMSYSERR_NOERROR: message = "The command was carried out."; break;
    case MMSYSERR_BADDEVICEID: message = "The device number is out of range."; break;
    case MMSYSERR_ALLOCATED: message = "The device is already in use or cannot be opened."; break;
    case MMSYSERR_INVALHANDLE: message = "The device handle is not valid."; break;
    case MMSYSERR_NODRIVER: message = "There is no sound output on this system."; break;
    case MMSYSERR_NOMEM: message = "There is not enough memory."; break;
    case MMSYSERR_INVALPARAM: message = "A parameter is not valid."; break;
    case WAVERR_BADFORMAT: message = "The device cannot play this format."; break;
    case WAVERR_STILLPLAYING: message = "Buffers are still queued on the device."; break;
    case WAVERR_UNPREPARED: message = "The buffer was not prepared."; break;
    default: message = "Unknown sound output error."; break;
  }
  std::snprintf(text, size, "%s", message);
  return MMSYSERR_NOERROR;
}

DWORD JxWaveOutHeaderFlags(HWAVEOUT handle, const WAVEHDR* header) {
  if (!header) return 0;
  // A closed handle has no device left that changes the flags, so no lock is needed.
  if (!Valid(handle)) return header->dwFlags;
  std::lock_guard<std::mutex> hold(handle->lock);
  return header->dwFlags;
}
