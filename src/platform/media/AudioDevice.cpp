/*
 * Opens output devices that pull PCM from a stream, either through SDL or through a virtual device
 * whose clock is moved by hand. SDL starts on first use and calls the stream's Pull from its own
 * thread; virtual devices enter a shared list, and Advance steps the clock, ticks them and then
 * fires the timers, all on the calling thread. The virtual settings are process-wide atomics,
 * while the device list and the recording share one mutex. The kind is chosen at each open, so the
 * virtual device must be switched on beforehand.
 */
#include "platform/media/AudioDevice.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <vector>

#include "platform/win/Time.h"

namespace {

// ---- SDL2 ----

std::mutex sdlLock;
// A failure is kept too, so SDL is not tried again until JxAudioResetDriver puts this back to 0.
int sdlState = 0;  // 0 not tried, 1 ready, -1 failed

bool EnsureSdlAudio() {
  std::lock_guard<std::mutex> hold(sdlLock);
  if (sdlState == 0) sdlState = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0 ? 1 : -1;
  return sdlState == 1;
}

class SdlDevice final : public JxAudioDevice {
 public:
  SdlDevice(SDL_AudioDeviceID id) : id_(id) {}
  // Closing waits for a running callback to end, so the stream may be destroyed afterwards.
  ~SdlDevice() override { SDL_CloseAudioDevice(id_); }
  void Start() override { SDL_PauseAudioDevice(id_, 0); }
  void Stop() override { SDL_PauseAudioDevice(id_, 1); }
  void Block() override { SDL_LockAudioDevice(id_); }
  void Unblock() override { SDL_UnlockAudioDevice(id_); }

 private:
  SDL_AudioDeviceID id_;
};

void SDLCALL PullFromStream(void* user, Uint8* out, int bytes) {
  static_cast<JxAudioStream*>(user)->Pull(out, static_cast<uint32_t>(bytes));
}

// ---- the virtual device ----

class VirtualDevice;

struct VirtualState {
  std::mutex lock;
  std::vector<VirtualDevice*> devices;
  std::atomic<bool> enabled{false};
  std::atomic<DWORD> clock{0};
  std::atomic<bool> stalled{false};
  std::atomic<uint32_t> callDelay{0};
  std::atomic<bool> bytesOnly{false};
  std::atomic<DWORD> speakers{4};
  std::atomic<uint64_t> pulled{0};
  bool recording = false;  // guarded by lock
  std::vector<uint8_t> recorded;
};

VirtualState& Virtual() {
  static VirtualState state;
  return state;
}

class VirtualDevice final : public JxAudioDevice {
 public:
  VirtualDevice(const JxAudioFormat& format, JxAudioStream* stream) : format_(format), stream_(stream) {
    std::lock_guard<std::mutex> hold(Virtual().lock);
    Virtual().devices.push_back(this);
  }
  ~VirtualDevice() override {
    std::lock_guard<std::mutex> hold(Virtual().lock);
    auto& list = Virtual().devices;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
  }
  void Start() override { started_ = true; }
  void Stop() override { started_ = false; }
  void Block() override { pull_.lock(); }
  void Unblock() override { pull_.unlock(); }

  // One millisecond of play.
  void Tick() {
    if (!started_) return;
    // Carries over what a millisecond leaves of a frame: at a rate of 44100 the first tick plays
    // 44 frames and keeps 100, and the tenth reaches 45000, plays 45 and keeps 0, which makes
    // exactly 441 frames in 10 ms.
    fraction_ += format_.rate;
    const int32_t frames = fraction_ / 1000;
    fraction_ %= 1000;
    if (frames <= 0) return;
    const uint32_t bytes = static_cast<uint32_t>(frames * format_.FrameBytes());
    scratch_.resize(bytes);
    std::lock_guard<std::mutex> hold(pull_);
    stream_->Pull(scratch_.data(), bytes);
    Virtual().pulled += bytes;
    // Taken inside `pull_`, so code that holds this lock must not wait for `pull_`.
    std::lock_guard<std::mutex> keep(Virtual().lock);
    if (Virtual().recording) Virtual().recorded.insert(Virtual().recorded.end(), scratch_.begin(), scratch_.end());
  }

 private:
  JxAudioFormat format_;
  JxAudioStream* stream_;
  std::atomic<bool> started_{false};
  std::mutex pull_;
  int32_t fraction_ = 0;
  std::vector<uint8_t> scratch_;
};

// The lower bound on the rate also gives every virtual tick at least one whole frame.
bool FormatPlayable(const JxAudioFormat& format) {
  return format.channels >= 1 && format.channels <= 8 && format.rate >= 1000 && format.rate <= 384000 &&
         (format.bits == 8 || format.bits == 16 || format.bits == 32);
}

}  // namespace

void JxAudioResetDriver() {
  std::lock_guard<std::mutex> hold(sdlLock);
  if (sdlState == 1) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  sdlState = 0;
}

bool JxAudioAvailable() { return JxVirtualAudio::Enabled() || EnsureSdlAudio(); }

int32_t JxAudioDeviceCount() {
  if (JxVirtualAudio::Enabled()) return 1;
  if (!EnsureSdlAudio()) return 0;
  // SDL answers -1 when it cannot list the devices; the default output still counts then. Device n
  // here is SDL's index n - 1.
  return 1 + std::max(0, SDL_GetNumAudioDevices(0));
}

std::string JxAudioDeviceName(int32_t device) {
  if (JxVirtualAudio::Enabled()) return device == 0 ? "Virtual output" : "";
  if (device == 0) return EnsureSdlAudio() ? "Default output" : "";
  if (device < 0 || device >= JxAudioDeviceCount()) return "";
  const char* name = SDL_GetAudioDeviceName(device - 1, 0);
  return name ? name : "";
}

std::unique_ptr<JxAudioDevice> JxOpenAudioDevice(int32_t device, const JxAudioFormat& format, JxAudioStream* stream,
                                                 std::string* error) {
  std::string ignored;
  std::string& why = error ? *error : ignored;
  if (!stream || !FormatPlayable(format)) {
    why = "The format is not supported.";
    return nullptr;
  }
  // Counting starts SDL if needed; when that fails the count is 0, so even device 0 is refused
  // here.
  if (device < 0 || device >= JxAudioDeviceCount()) {
    why = "No such device.";
    return nullptr;
  }
  if (JxVirtualAudio::Enabled()) return std::make_unique<VirtualDevice>(format, stream);
  SDL_AudioSpec want{};
  want.freq = format.rate;
  want.format = format.bits == 8 ? AUDIO_U8 : format.bits == 16 ? AUDIO_S16LSB : AUDIO_S32LSB;
  want.channels = static_cast<Uint8>(format.channels);
  want.samples = 1024;
  want.callback = PullFromStream;
  want.userdata = stream;
  SDL_AudioSpec have{};
  std::string name = device > 0 ? JxAudioDeviceName(device) : std::string();
  // SDL converts whatever the driver wants from the format asked for.
  const SDL_AudioDeviceID id = SDL_OpenAudioDevice(name.empty() ? nullptr : name.c_str(), 0, &want, &have, 0);
  if (id == 0) {
    why = SDL_GetError();
    return nullptr;
  }
  // SDL opens a device paused, so nothing is pulled until Start.
  return std::make_unique<SdlDevice>(id);
}

void JxVirtualSpendTime(uint32_t ms) {
  // Moves the clock without ticking devices or firing timers; the next step of Advance hands the
  // later time to the timers.
  if (JxVirtualAudio::Enabled()) Virtual().clock += ms;
}

DWORD JxMediaTimeMs() { return JxVirtualAudio::Enabled() ? Virtual().clock.load() : timeGetTime(); }

namespace JxVirtualAudio {

// Switching off resets the settings just as switching on does; devices that are open stay in the
// list.
void Enable(bool on) {
  VirtualState& state = Virtual();
  state.enabled = on;
  state.stalled = false;
  state.callDelay = 0;
  state.bytesOnly = false;
  state.speakers = 4;
  state.pulled = 0;
  {
    std::lock_guard<std::mutex> hold(state.lock);
    state.recording = false;
    state.recorded.clear();
  }
  // The clock starts well away from 0 so that differences are exercised.
  state.clock = 100000;
}
bool Enabled() { return Virtual().enabled; }

void Advance(uint32_t ms) {
  VirtualState& state = Virtual();
  for (uint32_t i = 0; i < ms; ++i) {
    const DWORD now = ++state.clock;
    if (!state.stalled) {
      // Tick takes the same lock for the recording, so the list is copied and the lock released
      // before the devices run.
      std::vector<VirtualDevice*> devices;
      {
        std::lock_guard<std::mutex> hold(state.lock);
        devices = state.devices;
      }
      // Devices open and close only on this thread while the virtual device
      // is on, so the copies stay valid.
      for (VirtualDevice* device : devices) device->Tick();
    }
    // Timers fire while stalled as well; otherwise they come after the devices have pulled this
    // millisecond.
    JxFireVirtualTimers(now);
  }
}

void SetStalled(bool stalled) { Virtual().stalled = stalled; }
bool Stalled() { return Virtual().stalled; }
void SetCallDelay(uint32_t ms) { Virtual().callDelay = ms; }
uint32_t CallDelay() { return Virtual().callDelay; }
void SetReportsBytesOnly(bool bytesOnly) { Virtual().bytesOnly = bytesOnly; }
bool ReportsBytesOnly() { return Virtual().bytesOnly; }
void SetSpeakerConfig(DWORD config) { Virtual().speakers = config; }
DWORD SpeakerConfig() { return Virtual().speakers; }
uint64_t PulledBytes() { return Virtual().pulled; }

void StartRecording() {
  std::lock_guard<std::mutex> hold(Virtual().lock);
  Virtual().recording = true;
  Virtual().recorded.clear();
}

std::vector<uint8_t> Recording() {
  std::lock_guard<std::mutex> hold(Virtual().lock);
  std::vector<uint8_t> out;
  // Recording stays on; the swap leaves an empty buffer for what follows.
  out.swap(Virtual().recorded);
  return out;
}

}  // namespace JxVirtualAudio
