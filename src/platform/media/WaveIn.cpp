/*
 * Records sound from ALSA into buffers that callers queue, behind the Windows waveIn functions.
 * Opening a device creates a handle with a worker thread, which alone reads the PCM, copies what
 * it reads into the first queued buffer and hands that back once no further whole frame fits. The
 * callers' functions change flags and the queue under the handle's lock and then wake the worker,
 * so starting and resetting take effect shortly after the call returns. A buffer is prepared, then
 * added, and belongs to the device until its done flag is set. Closing ends the worker before the
 * PCM and the handle go away.
 */
#include "platform/media/WaveIn.h"

#include <alsa/asoundlib.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/media/AlsaLibrary.h"
#include "platform/ui/User.h"

namespace {

// Guards the device list and its settings below, up to the thread-local error state.
std::mutex devicesLock;
std::string configurationText;  // empty: the system's configuration
// While this is not empty it replaces the system's list entirely.
std::vector<JxWaveInDevice> configuredDevices;
bool realTimePace = false;
// Set after the first listing, which is then kept: device numbers stay the same for the life of
// the process, and a card plugged in later does not appear.
bool systemListed = false;
std::vector<JxWaveInDevice> systemDevices;

// The reason of the last failed open on this thread, for the error text.
thread_local MMRESULT lastFailure = MMSYSERR_NOERROR;
thread_local std::string lastReason;

// Starts from the default entry, so even when ALSA gives no hints the list has one device.
std::vector<JxWaveInDevice> ListSystemDevices() {
  std::vector<JxWaveInDevice> devices{{"Default input", "default"}};
  JxQuietAlsaLibrary();
  void** hints = nullptr;
  // Card -1 asks for the hints of all cards.
  if (snd_device_name_hint(-1, "pcm", &hints) < 0 || !hints) return devices;
  for (void** hint = hints; *hint; ++hint) {
    char* name = snd_device_name_get_hint(*hint, "NAME");
    char* io = snd_device_name_get_hint(*hint, "IOID");
    char* description = snd_device_name_get_hint(*hint, "DESC");
    // ALSA leaves IOID out for a PCM that works in both directions, so a missing value counts as
    // an input too.
    const bool input = !io || std::strcmp(io, "Input") == 0;
    // "default" already heads the list, and "null" is no recording device.
    if (name && input && std::strcmp(name, "null") != 0 && std::strcmp(name, "default") != 0) {
      std::string shown = description ? description : name;
      // The description's first line names the card.
      shown = shown.substr(0, shown.find('\n'));
      devices.push_back({shown, name});
    }
    // ALSA allocates each hint string for the caller. The list holds its own copies by now, and
    // free accepts the null of a missing hint.
    std::free(name);
    std::free(io);
    std::free(description);
  }
  snd_device_name_free_hint(hints);
  return devices;
}

// Returns a copy of the list, with the configuration and pace read under the same lock, so a PCM
// name is never paired with the configuration of another list.
std::vector<JxWaveInDevice> Devices(std::string* configuration = nullptr, bool* realTime = nullptr) {
  std::lock_guard<std::mutex> hold(devicesLock);
  if (configuration) *configuration = configurationText;
  if (realTime) *realTime = realTimePace;
  if (!configuredDevices.empty()) return configuredDevices;
  if (!systemListed) {
    systemDevices = ListSystemDevices();
    systemListed = true;
  }
  return systemDevices;
}

// Opens a capture PCM (non-blocking) of the configuration; the ALSA error
// code when it cannot.
int OpenPcm(snd_pcm_t** pcm, const std::string& name, const std::string& configuration) {
  *pcm = nullptr;
  JxQuietAlsaLibrary();
  // Without a text of its own the PCM name is looked up in the system's configuration.
  if (configuration.empty()) return snd_pcm_open(pcm, name.c_str(), SND_PCM_STREAM_CAPTURE, SND_PCM_NONBLOCK);
  snd_config_t* top = nullptr;
  snd_input_t* input = nullptr;
  // Builds a private configuration tree from the text. Each later step runs only if the one before
  // succeeded, so the first error code is what the caller gets.
  int result = snd_config_top(&top);
  if (result < 0) return result;
  result = snd_input_buffer_open(&input, configuration.c_str(), static_cast<ssize_t>(configuration.size()));
  if (result >= 0) {
    result = snd_config_load(top, input);
    // The input is only needed for parsing and is closed whether or not the text loaded.
    snd_input_close(input);
  }
  if (result >= 0) result = snd_pcm_open_lconf(pcm, name.c_str(), SND_PCM_STREAM_CAPTURE, SND_PCM_NONBLOCK, top);
  snd_config_delete(top);
  return result;
}

// Passing this check guarantees a block size of at least 1, which later serves as a divisor.
// 16-bit stereo must give 2 * 16 / 8 = 4.
bool FormatOk(const WAVEFORMATEX* format) {
  if (!format || format->wFormatTag != WAVE_FORMAT_PCM) return false;
  const int bits = format->wBitsPerSample;
  return format->nChannels >= 1 && format->nChannels <= 2 && format->nSamplesPerSec >= 1000 &&
         format->nSamplesPerSec <= 384000 && (bits == 8 || bits == 16) &&
         format->nBlockAlign == format->nChannels * bits / 8;
}

// Wave data holds 8-bit samples unsigned and 16-bit samples signed, low byte first; with the
// matching ALSA formats the bytes are copied unchanged.
snd_pcm_format_t AlsaFormat(int bits) { return bits == 8 ? SND_PCM_FORMAT_U8 : SND_PCM_FORMAT_S16_LE; }

// Only tests the PCM's possible parameters and installs none, so one open PCM can be asked about
// many formats in turn.
bool Records(snd_pcm_t* pcm, int bits, unsigned channels, unsigned rate) {
  snd_pcm_hw_params_t* params = nullptr;
  snd_pcm_hw_params_alloca(&params);
  if (snd_pcm_hw_params_any(pcm, params) < 0) return false;
  return snd_pcm_hw_params_test_access(pcm, params, SND_PCM_ACCESS_RW_INTERLEAVED) == 0 &&
         snd_pcm_hw_params_test_format(pcm, params, AlsaFormat(bits)) == 0 &&
         snd_pcm_hw_params_test_channels(pcm, params, channels) == 0 &&
         snd_pcm_hw_params_test_rate(pcm, params, rate, 0) == 0;
}

// Stores code and reason together for waveInGetErrorText. An empty reason matters too: it clears
// the text of an earlier failure on this thread.
MMRESULT Fail(MMRESULT result, const std::string& reason) {
  lastFailure = result;
  lastReason = reason;
  return result;
}

}  // namespace

// One open recording device. The fields before the lock are set by waveInOpen before the worker
// starts and do not change afterwards, which is why they are read without it.
struct HWAVEIN__ {
  snd_pcm_t* pcm = nullptr;
  uint32_t frameBytes = 4;
  uint32_t rate = 44100;
  DWORD_PTR callback = 0;
  DWORD flags = 0;
  bool realTime = false;
  // Makes the worker sleep until close, so queued buffers stay queued.
  bool neverDelivers = false;

  // Guarded by `lock`: what the device thread and the callers share.
  std::mutex lock;
  // Notified after each change the worker may be waiting for.
  std::condition_variable wake;
  // Headers belong to the caller and must stay in memory until they are marked done.
  std::deque<WAVEHDR*> queue;
  uint32_t filled = 0;  // bytes of the first queued buffer already recorded
  bool started = false;
  bool resetAsked = false;  // the thread returns every queued buffer
  bool resetDone = false;   // a reset was asked since the last start
  bool quit = false;
  uint64_t recorded = 0;  // bytes since the start
  // Has to be joined before the handle is deleted, as destroying a running std::thread ends the
  // process.
  std::thread worker;

  // Posts only when a window was given; otherwise the done flag is the sole sign that a buffer is
  // back.
  void Notify(WAVEHDR* header) {
    if ((flags & CALLBACK_WINDOW) && callback)
      PostMessage(reinterpret_cast<HWND>(callback), MM_WIM_DATA, reinterpret_cast<WPARAM>(this),
                  reinterpret_cast<LPARAM>(header));
  }

  // The first queued buffer returns with `filled` bytes. Under `lock`.
  WAVEHDR* Complete() {
    // The queue must not be empty here. Clearing `filled` is what lets the next buffer begin at
    // its first byte.
    WAVEHDR* header = queue.front();
    queue.pop_front();
    header->dwBytesRecorded = filled;
    header->dwFlags = (header->dwFlags & ~WHDR_INQUEUE) | WHDR_DONE;
    filled = 0;
    return header;
  }

  // The device thread: every ALSA call of the open device runs here. The
  // PCM runs while the device is started; what it records fills the first
  // queued buffer.
  void Run() {
    // Reads land in this private chunk and not in the caller's buffer, because the lock is
    // released while reading and the buffer may be handed back meanwhile.
    std::vector<uint8_t> chunk(4096 * static_cast<size_t>(frameBytes));
    // The state of the PCM, as against `started`, the state asked for. The loop brings the first
    // in line with the second.
    bool running = false;
    auto paceStart = std::chrono::steady_clock::now();
    uint64_t pacedFrames = 0;
    std::unique_lock<std::mutex> held(lock);
    while (!quit) {
      if (neverDelivers) {
        wake.wait(held, [&] { return quit; });
        break;
      }
      // Started with an empty queue, the worker sleeps here while the PCM runs on.
      wake.wait(held, [&] { return quit || resetAsked || started != running || (started && !queue.empty()); });
      if (quit) break;
      // Comes before the start and stop handling, so a reset quickly followed by a start still
      // returns the queued buffers. Complete clears `filled`, so with 1200 bytes in the first of
      // three buffers they return 1200, 0 and 0 bytes.
      if (resetAsked) {
        std::vector<WAVEHDR*> done;
        while (!queue.empty()) done.push_back(Complete());
        resetAsked = false;
        // Messages are posted after the lock is released, so the receiver can call back into the
        // device without waiting for this loop.
        held.unlock();
        for (WAVEHDR* header : done) Notify(header);
        held.lock();
        continue;
      }
      if (started != running) {
        // The ALSA calls may take time, and callers should not wait on the lock for them. If
        // `started` changes meanwhile, the next round sees it.
        held.unlock();
        if (!running) {
          // A drop leaves the PCM stopped with old sound discarded, and it has to be prepared
          // again before it can start.
          snd_pcm_drop(pcm);
          snd_pcm_prepare(pcm);
          snd_pcm_start(pcm);
          paceStart = std::chrono::steady_clock::now();
          pacedFrames = 0;
        } else {
          snd_pcm_drop(pcm);
        }
        running = !running;
        held.lock();
        continue;
      }
      WAVEHDR* header = queue.front();
      // Whole frames only, limited by the room left and the chunk. An empty 20000-byte buffer with
      // 4-byte frames has room for 5000 frames, so the first read asks for 4096 and a later one
      // for at most 904.
      const uint32_t want = std::min<uint32_t>((header->dwBufferLength - filled) / frameBytes,
                                               static_cast<uint32_t>(chunk.size() / frameBytes));
      // Without room for a frame the buffer goes back as it is; reading zero frames would never
      // move it on.
      if (want == 0) {
        WAVEHDR* done = Complete();
        held.unlock();
        Notify(done);
        held.lock();
        continue;
      }
      held.unlock();
      snd_pcm_sframes_t frames = snd_pcm_readi(pcm, chunk.data(), want);
      if (frames == -EAGAIN || frames == 0) {
        // The PCM is non-blocking, so wait for data here. The 50 ms limit lets a stop, reset or
        // close be noticed on a silent device.
        snd_pcm_wait(pcm, 50);
        frames = 0;
      } else if (frames < 0) {
        // An overrun (the queue ran dry) or a suspended card: start again;
        // a device that keeps failing is retried at a slow pace.
        if (snd_pcm_recover(pcm, static_cast<int>(frames), 1) < 0 || snd_pcm_start(pcm) < 0) {
          held.lock();
          // A notification cuts this pause short, so closing need not wait it out.
          wake.wait_for(held, std::chrono::milliseconds(50));
          held.unlock();
        }
        frames = 0;
      }
      held.lock();
      // The lock was open during the read. If the device was stopped or reset, or the buffer has
      // left the queue, the chunk is dropped and not written into memory the caller may have taken
      // back.
      if (frames <= 0 || !started || resetAsked || queue.empty() || queue.front() != header) continue;
      const uint32_t bytes = static_cast<uint32_t>(frames) * frameBytes;
      std::memcpy(header->lpData + filled, chunk.data(), bytes);
      filled += bytes;
      recorded += bytes;
      // Full means that no further frame fits, not that every byte is used: a 10-byte buffer with
      // 4-byte frames returns with 8 bytes.
      if (filled + frameBytes > header->dwBufferLength) {
        if (realTime) {
          // A sound card hands a buffer back once its time has passed.
          pacedFrames += filled / frameBytes;
          // Counted from the start of the PCM and not from the last buffer, so small delays do not
          // add up. At 44100 Hz, 8820 frames in total are due 200 ms after the start.
          const auto due = paceStart + std::chrono::microseconds(pacedFrames * 1000000ull / rate);
          // A stop or reset ends the wait early. The buffer may then be gone already, so the loop
          // starts over instead of completing it a second time.
          wake.wait_until(held, due, [&] { return quit || !started || queue.empty() || queue.front() != header; });
          if (quit || !started || queue.empty() || queue.front() != header) continue;
        }
        WAVEHDR* done = Complete();
        held.unlock();
        Notify(done);
        held.lock();
      }
    }
    held.unlock();
    // Still on the worker, before waveInClose joins it and closes the PCM.
    if (running) snd_pcm_drop(pcm);
  }
};

namespace {

// Guards the set of open handles and is separate from the lock inside each handle.
std::mutex handlesLock;
std::set<HWAVEIN> handles;

// Looks the pointer up without following it, so a closed handle is refused without touching its
// freed memory.
bool Valid(HWAVEIN handle) {
  std::lock_guard<std::mutex> hold(handlesLock);
  return handle && handles.count(handle);
}

}  // namespace

// Affects later queries and opens only, since an open device keeps the settings copied into it.
// With an empty list the text and the pace are dropped as well.
void JxWaveInUseConfiguration(const std::string& configuration, const std::vector<JxWaveInDevice>& devices,
                              bool realTime) {
  std::lock_guard<std::mutex> hold(devicesLock);
  configurationText = devices.empty() ? std::string() : configuration;
  configuredDevices = devices;
  realTimePace = !devices.empty() && realTime;
}

UINT waveInGetNumDevs() { return static_cast<UINT>(Devices().size()); }

MMRESULT waveInGetDevCaps(UINT_PTR device, LPWAVEINCAPS caps, UINT size) {
  if (!caps || size < sizeof(WAVEINCAPS)) return MMSYSERR_INVALPARAM;
  std::string configuration;
  const std::vector<JxWaveInDevice> devices = Devices(&configuration);
  const size_t id = device == WAVE_MAPPER ? 0 : static_cast<size_t>(device);
  if (id >= devices.size()) return MMSYSERR_BADDEVICEID;
  std::memset(caps, 0, sizeof(WAVEINCAPS));
  std::snprintf(caps->szPname, sizeof(caps->szPname), "%s", devices[id].name.c_str());
  caps->vDriverVersion = (SND_LIB_MAJOR << 8) | SND_LIB_MINOR;
  snd_pcm_t* pcm = nullptr;
  // Still a success: the name is filled in, while formats and channels stay 0.
  if (OpenPcm(&pcm, devices[id].pcm, configuration) < 0) return MMSYSERR_NOERROR;
  static const unsigned kRates[] = {11025, 22050, 44100};
  // The loops run in the order of the WAVE_FORMAT bits, channels fastest and rate slowest. 22050
  // Hz, 16-bit stereo is the eighth combination, which gives 0x80.
  DWORD bit = 1;
  for (unsigned rate : kRates) {
    for (int bits : {8, 16}) {
      for (unsigned channels : {1u, 2u}) {
        if (Records(pcm, bits, channels, rate)) caps->dwFormats |= bit;
        bit <<= 1;
      }
    }
  }
  // 48000 Hz is asked as well, so a stereo card that lacks 44100 Hz still counts as stereo.
  caps->wChannels = Records(pcm, 16, 2, 44100) || Records(pcm, 16, 2, 48000) ? 2 : 1;
  snd_pcm_close(pcm);
  return MMSYSERR_NOERROR;
}

// Device and format are checked before the PCM is opened, and each later failure closes it again.
// The caller's handle is written only on success.
MMRESULT waveInOpen(LPHWAVEIN handle, UINT device, LPCWAVEFORMATEX format, DWORD_PTR callback, DWORD_PTR /*instance*/,
                    DWORD flags) {
  std::string configuration;
  bool realTime = false;
  const std::vector<JxWaveInDevice> devices = Devices(&configuration, &realTime);
  const size_t id = device == WAVE_MAPPER ? 0 : static_cast<size_t>(device);
  if (id >= devices.size()) return Fail(MMSYSERR_BADDEVICEID, "");
  if (!FormatOk(format)) return Fail(WAVERR_BADFORMAT, "");
  if (!(flags & WAVE_FORMAT_QUERY) && !handle) return MMSYSERR_INVALPARAM;
  snd_pcm_t* pcm = nullptr;
  const int opened = OpenPcm(&pcm, devices[id].pcm, configuration);
  if (opened < 0) {
    const std::string reason = "ALSA capture PCM \"" + devices[id].pcm + "\": " + snd_strerror(opened);
    // A PCM held by someone else is told apart from one that cannot be opened at all.
    return Fail(opened == -EBUSY ? MMSYSERR_ALLOCATED : MMSYSERR_NODRIVER, reason);
  }
  // A query opens the PCM too, so it also fails while the device is busy.
  if (flags & WAVE_FORMAT_QUERY) {
    const bool records = Records(pcm, format->wBitsPerSample, format->nChannels, format->nSamplesPerSec);
    snd_pcm_close(pcm);
    return records ? MMSYSERR_NOERROR : Fail(WAVERR_BADFORMAT, "");
  }
  // The 1 allows ALSA to resample if the card lacks the rate; 200000 is the wanted latency in
  // microseconds.
  const int set = snd_pcm_set_params(pcm, AlsaFormat(format->wBitsPerSample), SND_PCM_ACCESS_RW_INTERLEAVED,
                                     format->nChannels, format->nSamplesPerSec, 1, 200000);
  if (set < 0) {
    snd_pcm_close(pcm);
    return Fail(WAVERR_BADFORMAT, std::string("ALSA: ") + snd_strerror(set));
  }
  auto in = std::make_unique<HWAVEIN__>();
  in->pcm = pcm;
  in->frameBytes = format->nBlockAlign;
  in->rate = format->nSamplesPerSec;
  in->callback = callback;
  in->flags = flags;
  in->realTime = realTime;
  in->neverDelivers = devices[id].neverDelivers;
  // From here on waveInClose frees the handle. The worker starts only now, when all the fields it
  // reads are set.
  HWAVEIN result = in.release();
  result->worker = std::thread([result] { result->Run(); });
  {
    std::lock_guard<std::mutex> hold(handlesLock);
    handles.insert(result);
  }
  *handle = result;
  return MMSYSERR_NOERROR;
}

// Refuses while buffers are queued, unless a reset was asked since the last start.
MMRESULT waveInClose(HWAVEIN handle) {
  if (!Valid(handle)) return MMSYSERR_INVALHANDLE;
  {
    std::lock_guard<std::mutex> hold(handle->lock);
    if (!handle->queue.empty() && !handle->resetDone) return WAVERR_STILLPLAYING;
    // Buffers a hung device did not return after the reset are given up.
    for (WAVEHDR* header : handle->queue) header->dwFlags = (header->dwFlags & ~WHDR_INQUEUE) | WHDR_DONE;
    handle->queue.clear();
    handle->quit = true;
  }
  handle->wake.notify_all();
  {
    std::lock_guard<std::mutex> hold(handlesLock);
    // Removed before the join, so new calls are refused while the worker finishes.
    handles.erase(handle);
  }
  // The worker uses the PCM and the handle until it ends, so neither may be released before this
  // returns.
  handle->worker.join();
  snd_pcm_close(handle->pcm);
  delete handle;
  return MMSYSERR_NOERROR;
}

MMRESULT waveInPrepareHeader(HWAVEIN handle, LPWAVEHDR header, UINT size) {
  if (!Valid(handle)) return MMSYSERR_INVALHANDLE;
  if (!header || size < sizeof(WAVEHDR) || !header->lpData) return MMSYSERR_INVALPARAM;
  std::lock_guard<std::mutex> hold(handle->lock);
  header->dwFlags |= WHDR_PREPARED;
  return MMSYSERR_NOERROR;
}

MMRESULT waveInUnprepareHeader(HWAVEIN handle, LPWAVEHDR header, UINT size) {
  if (!Valid(handle)) return MMSYSERR_INVALHANDLE;
  if (!header || size < sizeof(WAVEHDR)) return MMSYSERR_INVALPARAM;
  std::lock_guard<std::mutex> hold(handle->lock);
  if (header->dwFlags & WHDR_INQUEUE) return WAVERR_STILLPLAYING;
  header->dwFlags &= ~WHDR_PREPARED;
  return MMSYSERR_NOERROR;
}

MMRESULT waveInAddBuffer(HWAVEIN handle, LPWAVEHDR header, UINT size) {
  if (!Valid(handle)) return MMSYSERR_INVALHANDLE;
  if (!header || size < sizeof(WAVEHDR)) return MMSYSERR_INVALPARAM;
  {
    std::lock_guard<std::mutex> hold(handle->lock);
    if (!(header->dwFlags & WHDR_PREPARED)) return WAVERR_UNPREPARED;
    if (header->dwFlags & WHDR_INQUEUE) return WAVERR_STILLPLAYING;
    // A buffer smaller than one frame could never receive anything.
    if (header->dwBufferLength < handle->frameBytes) return MMSYSERR_INVALPARAM;
    header->dwFlags = (header->dwFlags & ~WHDR_DONE) | WHDR_INQUEUE;
    header->dwBytesRecorded = 0;
    header->lpNext = nullptr;
    handle->queue.push_back(header);
  }
  handle->wake.notify_all();
  return MMSYSERR_NOERROR;
}

MMRESULT waveInStart(HWAVEIN handle) {
  if (!Valid(handle)) return MMSYSERR_INVALHANDLE;
  {
    std::lock_guard<std::mutex> hold(handle->lock);
    handle->started = true;
    // Withdraws the permission to close with buffers queued that the last reset gave.
    handle->resetDone = false;
  }
  handle->wake.notify_all();
  return MMSYSERR_NOERROR;
}

MMRESULT waveInStop(HWAVEIN handle) {
  if (!Valid(handle)) return MMSYSERR_INVALHANDLE;
  WAVEHDR* done = nullptr;
  {
    std::lock_guard<std::mutex> hold(handle->lock);
    handle->started = false;
    // An untouched first buffer stays queued. A partly filled one returns on the calling thread,
    // and a read under way then finds it gone and drops its data.
    if (!handle->neverDelivers && !handle->queue.empty() && handle->filled > 0) done = handle->Complete();
  }
  handle->wake.notify_all();
  if (done) handle->Notify(done);
  return MMSYSERR_NOERROR;
}

// Only asks for the buffers; the worker returns them, possibly after this call has ended.
MMRESULT waveInReset(HWAVEIN handle) {
  if (!Valid(handle)) return MMSYSERR_INVALHANDLE;
  {
    std::lock_guard<std::mutex> hold(handle->lock);
    handle->started = false;
    handle->resetAsked = true;
    handle->resetDone = true;
    // Only a reset clears the count; it runs on across a stop and a new start.
    handle->recorded = 0;
  }
  handle->wake.notify_all();
  return MMSYSERR_NOERROR;
}

// A time type other than samples or milliseconds is answered in bytes and `wType` changed to say
// so, so callers have to look at it afterwards.
MMRESULT waveInGetPosition(HWAVEIN handle, LPMMTIME time, UINT size) {
  if (!Valid(handle)) return MMSYSERR_INVALHANDLE;
  if (!time || size < sizeof(MMTIME)) return MMSYSERR_INVALPARAM;
  std::lock_guard<std::mutex> hold(handle->lock);
  if (time->wType == TIME_SAMPLES) {
    time->u.sample = static_cast<DWORD>(handle->recorded / handle->frameBytes);
  } else if (time->wType == TIME_MS) {
    // 176400 bytes of 16-bit stereo at 44100 Hz are 44100 frames, or 1000 ms. The product is
    // formed in 64 bits and only the result is cut to 32.
    time->u.ms = static_cast<DWORD>(handle->recorded / handle->frameBytes * 1000 / handle->rate);
  } else {
    time->wType = TIME_BYTES;
    time->u.cb = static_cast<DWORD>(handle->recorded);
  }
  return MMSYSERR_NOERROR;
}

MMRESULT waveInGetErrorText(MMRESULT error, LPSTR text, UINT size) {
  if (!text || size == 0) return MMSYSERR_INVALPARAM;
  const char* message;
  switch (error) {
    case MMSYSERR_NOERROR: message = "The command was carried out."; break;
    case MMSYSERR_BADDEVICEID: message = "The device number is out of range."; break;
    case MMSYSERR_ALLOCATED: message = "The device is already in use."; break;
    case MMSYSERR_INVALHANDLE: message = "The device handle is not valid."; break;
    case MMSYSERR_NODRIVER: message = "The sound input device cannot be opened."; break;
    case MMSYSERR_NOMEM: message = "There is not enough memory."; break;
    case MMSYSERR_INVALPARAM: message = "A parameter is not valid."; break;
    case WAVERR_BADFORMAT: message = "The device cannot record this format."; break;
    case WAVERR_STILLPLAYING: message = "Buffers are still queued on the device."; break;
    case WAVERR_UNPREPARED: message = "The buffer was not prepared."; break;
    default: message = "Unknown sound input error."; break;
  }
  // The stored reason is added only if the code asked about is that of this thread's last failure.
  if (error == lastFailure && !lastReason.empty())
    std::snprintf(text, size, "%s (%s)", message, lastReason.c_str());
  else
    std::snprintf(text, size, "%s", message);
  return MMSYSERR_NOERROR;
}

DWORD JxWaveInHeaderFlags(HWAVEIN handle, const WAVEHDR* header) {
  if (!header) return 0;
  // No worker is left to change the flags once the handle is closed, so they are read without a
  // lock.
  if (!Valid(handle)) return header->dwFlags;
  std::lock_guard<std::mutex> hold(handle->lock);
  return header->dwFlags;
}
