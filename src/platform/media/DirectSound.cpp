/*
 * Plays DirectSound buffers by giving each secondary buffer its own output device, which pulls
 * bytes from the buffer's ring. DirectSoundCreate picks the output, the resulting object makes
 * buffers once a cooperative level is set, and the program then fills a buffer through Lock and
 * Unlock and starts it with Play. Lock lends out a working copy and Unlock writes it into the
 * ring, both under the mutex that Pull takes. A primary buffer has size 0 and no device: it
 * accepts a format but refuses locking. Objects are counted and delete themselves at the last
 * Release.
 */
#include "platform/media/DirectSound.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/media/AudioDevice.h"

namespace {

// The GUID of listed output i (1..n); the primary driver has the null GUID.
GUID OutputGuid(int32_t index) {
  // The index goes into the first field, so output 2 gets 0x4A584F02 and DirectSoundCreate can
  // find the index again by comparing.
  return GUID{0x4A584F00u + static_cast<DWORD>(index), 0x0D50, 0x11D1, {0x8C, 0x30, 0x00, 0x4A, 0x58, 0x53, 0x44, 0x00}};
}

template <class Interface>
class RefCounted : public Interface {
 public:
  HRESULT QueryInterface(REFIID riid, void** object) override {
    if (!object) return E_POINTER;
    *object = nullptr;
    if (!IsEqualGUID(riid, IID_IUnknown)) return E_NOINTERFACE;
    *object = static_cast<IUnknown*>(this);
    AddRef();
    return S_OK;
  }
  ULONG AddRef() override { return ++refs_; }
  ULONG Release() override {
    // The result of this one decrement decides, not a second read of the count: with another
    // thread releasing in between, two callers could both see 0.
    const ULONG left = --refs_;
    if (left == 0) delete this;
    return left;
  }

 private:
  // Starts at 1, the reference handed to whoever creates the object.
  std::atomic<ULONG> refs_{1};
};

class SoundBuffer final : public RefCounted<IDirectSoundBuffer>, public JxAudioStream {
 public:
  SoundBuffer(bool primary, DWORD size, const JxAudioFormat& format)
      : primary_(primary), size_(size), format_(format), ring_(size, format.bits == 8 ? 0x80 : 0), scratch_(size) {}

  bool OpenDevice(int32_t deviceId) {
    device_ = JxOpenAudioDevice(deviceId, format_, this, nullptr);
    return device_ != nullptr;
  }

  ~SoundBuffer() override {
    // The device goes first and by hand: members are destroyed in reverse order, so the ring and
    // the lock would otherwise be gone while the device could still pull.
    if (device_) device_->Stop();
    device_.reset();
  }

  void Pull(uint8_t* out, uint32_t bytes) override {
    std::lock_guard<std::mutex> hold(lock_);
    // An empty ring must not reach the loop below, where `% size_` would divide by zero.
    if (!playing_ || size_ == 0) {
      std::memset(out, format_.bits == 8 ? 0x80 : 0, bytes);
      return;
    }
    uint32_t done = 0;
    while (done < bytes) {
      // Each round copies at most up to the ring's end: with 1000 bytes, play_ at 900 and 300
      // asked for, it takes 100, wraps to 0 and takes 200. A request longer than the ring goes
      // round more than once.
      const uint32_t n = std::min(bytes - done, size_ - play_);
      std::memcpy(out + done, ring_.data() + play_, n);
      done += n;
      play_ = (play_ + n) % size_;
    }
  }

  HRESULT GetCaps(LPDSBCAPS caps) override {
    if (!caps) return DSERR_INVALIDPARAM;
    caps->dwFlags = primary_ ? DSBCAPS_PRIMARYBUFFER : DSBCAPS_LOCSOFTWARE;
    caps->dwBufferBytes = size_;
    return DS_OK;
  }
  HRESULT GetCurrentPosition(LPDWORD playCursor, LPDWORD writeCursor) override {
    if (JxVirtualAudio::Stalled()) JxVirtualSpendTime(JxVirtualAudio::CallDelay());
    std::lock_guard<std::mutex> hold(lock_);
    if (playCursor) *playCursor = play_;
    // Pull copies its bytes under the lock, so those from play_ on are not taken yet and one
    // position serves as both cursors.
    if (writeCursor) *writeCursor = play_;
    return DS_OK;
  }
  HRESULT GetStatus(LPDWORD status) override {
    if (!status) return DSERR_INVALIDPARAM;
    std::lock_guard<std::mutex> hold(lock_);
    *status = playing_ ? (DSBSTATUS_PLAYING | (looping_ ? DSBSTATUS_LOOPING : 0)) : 0;
    return DS_OK;
  }
  HRESULT Lock(DWORD offset, DWORD bytes, LPVOID* part1, LPDWORD bytes1, LPVOID* part2, LPDWORD bytes2,
               DWORD flags) override {
    if (primary_) return DSERR_INVALIDCALL;
    if (!part1 || !bytes1) return DSERR_INVALIDPARAM;
    std::lock_guard<std::mutex> hold(lock_);
    if (flags & DSBLOCK_ENTIREBUFFER) {
      offset = 0;
      bytes = size_;
    } else if (flags & DSBLOCK_FROMWRITECURSOR) {
      offset = play_;
    }
    if (offset >= size_ || bytes == 0 || bytes > size_) return DSERR_INVALIDPARAM;
    // Writers get a copy; Unlock puts it in place, so the device thread never
    // reads bytes that are being written.
    const DWORD first = std::min(bytes, size_ - offset);
    // The area may run over the end: in a ring of 1000, offset 800 and 300 bytes give 200 at 800
    // and 100 at 0. The copy starts out with the ring's bytes, so what the caller leaves alone
    // goes back unchanged.
    std::memcpy(scratch_.data() + offset, ring_.data() + offset, first);
    std::memcpy(scratch_.data(), ring_.data(), bytes - first);
    *part1 = scratch_.data() + offset;
    *bytes1 = first;
    if (part2) *part2 = bytes > first ? scratch_.data() : nullptr;
    if (bytes2) *bytes2 = bytes - first;
    JxVirtualSpendTime(JxVirtualAudio::CallDelay());
    return DS_OK;
  }
  HRESULT Unlock(LPVOID part1, DWORD bytes1, LPVOID part2, DWORD bytes2) override {
    if (primary_) return DSERR_INVALIDCALL;
    std::lock_guard<std::mutex> hold(lock_);
    if (!Put(part1, bytes1) || !Put(part2, bytes2)) return DSERR_INVALIDPARAM;
    return DS_OK;
  }
  HRESULT Play(DWORD, DWORD, DWORD flags) override {
    {
      std::lock_guard<std::mutex> hold(lock_);
      // Set before the device starts, so that its first Pull finds sound and not silence.
      playing_ = true;
      looping_ = flags & DSBPLAY_LOOPING;
    }
    if (device_) device_->Start();
    return DS_OK;
  }
  HRESULT Stop() override {
    // Called without lock_: SDL holds its device lock while Pull waits for lock_, so taking the
    // two the other way round could deadlock. play_ is kept, and a later Play goes on from there.
    if (device_) device_->Stop();
    std::lock_guard<std::mutex> hold(lock_);
    playing_ = false;
    return DS_OK;
  }
  HRESULT SetFormat(LPCWAVEFORMATEX format) override {
    if (!primary_) return DSERR_INVALIDCALL;
    if (!format || format->wFormatTag != WAVE_FORMAT_PCM || format->nChannels == 0) return DSERR_INVALIDPARAM;
    format_.channels = format->nChannels;
    format_.rate = static_cast<int32_t>(format->nSamplesPerSec);
    format_.bits = format->wBitsPerSample;
    return DS_OK;
  }
  HRESULT SetVolume(LONG volume) override { return volume <= 0 && volume >= -10000 ? DS_OK : DSERR_INVALIDPARAM; }
  HRESULT SetPan(LONG pan) override { return pan >= -10000 && pan <= 10000 ? DS_OK : DSERR_INVALIDPARAM; }
  HRESULT SetCurrentPosition(DWORD position) override {
    if (primary_) return DSERR_INVALIDCALL;
    std::lock_guard<std::mutex> hold(lock_);
    if (position >= size_) return DSERR_INVALIDPARAM;
    play_ = position;
    return DS_OK;
  }

 private:
  bool Put(LPVOID part, DWORD bytes) {
    // An absent second part is normal: the locked area did not wrap.
    if (!part || bytes == 0) return true;
    const auto* p = static_cast<const uint8_t*>(part);
    if (p < scratch_.data() || p + bytes > scratch_.data() + size_) return false;
    const size_t at = static_cast<size_t>(p - scratch_.data());
    std::memcpy(ring_.data() + at, p, bytes);
    return true;
  }

  const bool primary_;
  const DWORD size_;
  JxAudioFormat format_;
  std::unique_ptr<JxAudioDevice> device_;
  std::mutex lock_;
  std::vector<uint8_t> ring_;
  // The copy that Lock lends out, as large as the ring, so that an offset means the same place in
  // both.
  std::vector<uint8_t> scratch_;
  DWORD play_ = 0;
  bool playing_ = false;
  bool looping_ = false;
};

class SoundDevice final : public RefCounted<IDirectSound> {
 public:
  explicit SoundDevice(int32_t deviceId) : deviceId_(deviceId) {}

  HRESULT CreateSoundBuffer(LPCDSBUFFERDESC desc, LPDIRECTSOUNDBUFFER* buffer, IUnknown* outer) override {
    if (outer) return static_cast<HRESULT>(0x80040110);  // no aggregation
    if (!desc || !buffer || desc->dwSize < sizeof(DSBUFFERDESC)) return DSERR_INVALIDPARAM;
    *buffer = nullptr;
    // level_ is 0 until SetCooperativeLevel succeeds, so that call has to come first.
    if (level_ == 0) return DSERR_PRIOLEVELNEEDED;
    const bool primary = desc->dwFlags & DSBCAPS_PRIMARYBUFFER;
    JxAudioFormat format;
    if (!primary) {
      const WAVEFORMATEX* wfx = desc->lpwfxFormat;
      if (!wfx || wfx->wFormatTag != WAVE_FORMAT_PCM || wfx->nChannels == 0 ||
          wfx->nBlockAlign != wfx->nChannels * wfx->wBitsPerSample / 8)
        return DSERR_INVALIDPARAM;
      if (desc->dwBufferBytes < DSBSIZE_MIN || desc->dwBufferBytes > DSBSIZE_MAX) return DSERR_INVALIDPARAM;
      format.channels = wfx->nChannels;
      format.rate = static_cast<int32_t>(wfx->nSamplesPerSec);
      format.bits = wfx->wBitsPerSample;
    }
    // Rounded down to whole frames, so that the ring's end falls between two frames: 10003 bytes
    // of 16-bit stereo, 4 bytes a frame, become 10000.
    auto* made = new SoundBuffer(primary, primary ? 0 : desc->dwBufferBytes - desc->dwBufferBytes % format.FrameBytes(),
                                 format);
    // Whatever kept the device from opening is reported as DSERR_ALLOCATED; Release drops the only
    // reference and so deletes the buffer.
    if (!primary && !made->OpenDevice(deviceId_)) {
      made->Release();
      return DSERR_ALLOCATED;
    }
    *buffer = made;
    return DS_OK;
  }
  HRESULT GetCaps(LPDSCAPS caps) override {
    if (!caps || caps->dwSize < sizeof(DSCAPS)) return DSERR_INVALIDPARAM;
    const DWORD size = caps->dwSize;
    std::memset(caps, 0, sizeof(DSCAPS));
    caps->dwSize = size;
    caps->dwMinSecondarySampleRate = 1000;
    caps->dwMaxSecondarySampleRate = 384000;
    return DS_OK;
  }
  HRESULT SetCooperativeLevel(HWND, DWORD level) override {
    if (level < DSSCL_NORMAL || level > 4) return DSERR_INVALIDPARAM;
    level_ = level;
    return DS_OK;
  }
  HRESULT GetSpeakerConfig(LPDWORD config) override {
    if (!config) return DSERR_INVALIDPARAM;
    *config = JxVirtualAudio::Enabled() ? JxVirtualAudio::SpeakerConfig() : DSSPEAKER_STEREO;
    return DS_OK;
  }

 private:
  int32_t deviceId_;
  DWORD level_ = 0;
};

}  // namespace

HRESULT DirectSoundCreate(const GUID* guid, LPDIRECTSOUND* sound, IUnknown* outer) {
  if (!sound) return DSERR_INVALIDPARAM;
  *sound = nullptr;
  if (outer) return static_cast<HRESULT>(0x80040110);
  if (!JxAudioAvailable()) return DSERR_NODRIVER;
  int32_t device = 0;
  if (guid && !IsEqualGUID(*guid, GUID{})) {
    // Stays -1 when no listed output matches. With the virtual device on the count is 1, so the
    // loop finds none.
    device = -1;
    for (int32_t i = 1; i < JxAudioDeviceCount(); ++i)
      if (IsEqualGUID(*guid, OutputGuid(i))) device = i;
    if (device < 0) return DSERR_NODRIVER;
  }
  *sound = new SoundDevice(device);
  return DS_OK;
}

HRESULT DirectSoundEnumerateA(LPDSENUMCALLBACKA callback, LPVOID context) {
  if (!callback) return DSERR_INVALIDPARAM;
  if (!JxAudioAvailable()) return DSERR_NODRIVER;
  if (!callback(nullptr, "Primary Sound Driver", "", context)) return DS_OK;
  for (int32_t i = 1; i < JxAudioDeviceCount(); ++i) {
    // The GUID and the name live for one round only, so a callback must copy what it wants to
    // keep.
    GUID guid = OutputGuid(i);
    const std::string name = JxAudioDeviceName(i);
    if (!callback(&guid, name.c_str(), "", context)) break;
  }
  return DS_OK;
}
