/*
 * Queues timed MIDI messages and sends each to its output device when the engine's clock reaches
 * its time. The free functions at the end pass their calls to one Engine, which holds the device
 * list, the queue and the clock. On the real clock a thread sleeps until the next message is due;
 * on the stepped clock, used for recording and for rendering to a file, messages go out inside the
 * calls that add jobs, move the clock or stop it. A device must be opened before jobs for it are
 * accepted, and the timer must be started before the clock runs. One mutex guards the state shared
 * with the thread.
 */
#include "outside/midiengine/MidiEngine.h"

#include <alsa/asoundlib.h>
#include <fluidsynth.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <mutex>
#include <queue>
#include <thread>
#include <utility>
#include <vector>

#include "platform/media/AlsaLibrary.h"

namespace midiengine {
namespace {

using Clock = std::chrono::steady_clock;

// How many data bytes follow a status byte: 2 for 0x90, 1 for 0xC5, 2 for 0xF2, 0 for 0xF8. A
// value below 0x80 is no status and gives 0.
int DataBytes(uint8_t status) {
  if (status < 0x80) return 0;
  if (status < 0xF0) return ((status & 0xF0) == 0xC0 || (status & 0xF0) == 0xD0) ? 1 : 2;
  if (status == 0xF2) return 2;
  if (status == 0xF1 || status == 0xF3) return 1;
  return 0;
}

// One output device.
class Device {
 public:
  virtual ~Device() = default;
  virtual bool Open() { return true; }
  // Called with the engine's mutex held, so a slow device delays the other callers too. stampMs is
  // the time the message was due, nowMs the clock when it went out.
  virtual void Send(const uint8_t message[3], int64_t stampMs, int64_t nowMs) = 0;
  // The sound up to `ms` of engine time (renderers only).
  virtual void RenderUntil(int64_t) {}
};

// Writes messages down in place of playing them. The log belongs to the engine and is shared by
// its recording devices, so it keeps the order of sending across them.
class RecordingDevice final : public Device {
 public:
  RecordingDevice(int index, std::vector<SentMessage>* log) : index_(index), log_(log) {}
  void Send(const uint8_t message[3], int64_t stampMs, int64_t nowMs) override {
    log_->push_back({index_, {message[0], message[1], message[2]}, stampMs, nowMs});
  }

 private:
  int index_;
  std::vector<SentMessage>* log_;
};

void SendToSynth(fluid_synth_t* synth, const uint8_t m[3]) {
  const int channel = m[0] & 0x0F;
  switch (m[0] & 0xF0) {
    case 0x80: fluid_synth_noteoff(synth, channel, m[1]); break;
    case 0x90:
      // In MIDI a note-on with velocity 0 is a note-off.
      if (m[2]) fluid_synth_noteon(synth, channel, m[1], m[2]);
      else fluid_synth_noteoff(synth, channel, m[1]);
      break;
    case 0xA0: fluid_synth_key_pressure(synth, channel, m[1], m[2]); break;
    case 0xB0: fluid_synth_cc(synth, channel, m[1], m[2]); break;
    case 0xC0: fluid_synth_program_change(synth, channel, m[1]); break;
    case 0xD0: fluid_synth_channel_pressure(synth, channel, m[1]); break;
    // Two 7-bit halves, the low one first: data bytes 0x00 and 0x40 give 8192, the centre.
    case 0xE0: fluid_synth_pitch_bend(synth, channel, m[1] | (m[2] << 7)); break;
    default: break;  // system messages: the synthesizer takes none of them one by one
  }
}

// The General MIDI synthesizer: live through an audio driver, or rendering
// into a wave file through the file renderer as the clock is stepped.
class SynthDevice final : public Device {
 public:
  SynthDevice(std::string soundFont, std::string wavePath, int sampleRate)
      : soundFont_(std::move(soundFont)), wavePath_(std::move(wavePath)), sampleRate_(sampleRate) {}
  ~SynthDevice() override { Close(); }

  bool Open() override {
    if (synth_) return true;
    // A null function switches off fluidsynth's output at that level; errors are still reported.
    fluid_set_log_function(FLUID_WARN, nullptr, nullptr);
    fluid_set_log_function(FLUID_INFO, nullptr, nullptr);
    fluid_set_log_function(FLUID_DBG, nullptr, nullptr);
    settings_ = new_fluid_settings();
    if (!settings_) return false;
    fluid_settings_setnum(settings_, "synth.sample-rate", sampleRate_);
    if (!wavePath_.empty()) {
      // The file settings must be in place before the renderer is made, which reads them then. The
      // small period keeps notes close to their time: 64 frames at 44100 Hz last about 1.5 ms.
      fluid_settings_setstr(settings_, "audio.file.name", wavePath_.c_str());
      fluid_settings_setstr(settings_, "audio.file.type", "wav");
      fluid_settings_setstr(settings_, "audio.file.format", "s16");
      fluid_settings_setint(settings_, "audio.period-size", 64);
      fluid_settings_setint(settings_, "synth.lock-memory", 0);
    }
    synth_ = new_fluid_synth(settings_);
    if (!synth_ || fluid_synth_sfload(synth_, soundFont_.c_str(), 1) == FLUID_FAILED) {
      Close();
      return false;
    }
    if (!wavePath_.empty()) {
      renderer_ = new_fluid_file_renderer(synth_);
      if (!renderer_) {
        Close();
        return false;
      }
      // Read back so that rendered_ counts in the block size the settings really hold.
      fluid_settings_getint(settings_, "audio.period-size", &period_);
    } else {
      driver_ = new_fluid_audio_driver(settings_, synth_);
      // Without a sound card the synthesizer still takes the messages.
    }
    return true;
  }

  void Send(const uint8_t message[3], int64_t stampMs, int64_t) override {
    if (!synth_) return;
    // The sound before the message is written first, so the message takes effect at its own place
    // in the file. A live device has no renderer, and the call returns at once.
    RenderUntil(stampMs);
    SendToSynth(synth_, message);
  }

  void RenderUntil(int64_t ms) override {
    if (!renderer_ || period_ <= 0) return;
    const int64_t frame = ms * sampleRate_ / 1000;
    // Renders whole blocks only: 1000 ms at 44100 Hz is frame 44100, so 689 blocks or 44096 frames
    // are written and the last 4 wait. A time already passed writes nothing.
    while (rendered_ + period_ <= frame) {
      if (fluid_file_renderer_process_block(renderer_) != FLUID_OK) return;
      rendered_ += period_;
    }
  }

 private:
  // Takes things down in reverse: the driver and the renderer use the synthesizer, and that uses
  // the settings. The pointers are cleared so that Open can start over and a second Close does
  // nothing.
  void Close() {
    if (driver_) delete_fluid_audio_driver(driver_);
    if (renderer_) delete_fluid_file_renderer(renderer_);
    if (synth_) delete_fluid_synth(synth_);
    if (settings_) delete_fluid_settings(settings_);
    driver_ = nullptr;
    renderer_ = nullptr;
    synth_ = nullptr;
    settings_ = nullptr;
  }

  std::string soundFont_;
  std::string wavePath_;
  int sampleRate_;
  fluid_settings_t* settings_ = nullptr;
  fluid_synth_t* synth_ = nullptr;
  fluid_audio_driver_t* driver_ = nullptr;
  fluid_file_renderer_t* renderer_ = nullptr;
  int period_ = 64;
  int64_t rendered_ = 0;
};

// An output port of the ALSA sequencer.
struct SequencerPort {
  int client;
  int port;
  std::string name;
};

std::vector<SequencerPort> ListSequencerPorts() {
  std::vector<SequencerPort> ports;
  // A machine without a sequencer simply has no such devices.
  JxQuietAlsaLibrary();
  snd_seq_t* seq = nullptr;
  if (snd_seq_open(&seq, "default", SND_SEQ_OPEN_OUTPUT, SND_SEQ_NONBLOCK) < 0) return ports;
  snd_seq_client_info_t* client;
  snd_seq_port_info_t* port;
  // These two live on the stack until the function returns, so the early exits need no release.
  snd_seq_client_info_alloca(&client);
  snd_seq_port_info_alloca(&port);
  // The search moves on to the next higher number, so -1 starts it before the first client; ports
  // work the same way below.
  snd_seq_client_info_set_client(client, -1);
  const int self = snd_seq_client_id(seq);
  while (snd_seq_query_next_client(seq, client) >= 0) {
    const int id = snd_seq_client_info_get_client(client);
    if (id == self || id == SND_SEQ_CLIENT_SYSTEM) continue;
    snd_seq_port_info_set_client(port, id);
    snd_seq_port_info_set_port(port, -1);
    while (snd_seq_query_next_port(seq, port) >= 0) {
      const unsigned caps = snd_seq_port_info_get_capability(port);
      const unsigned wanted = SND_SEQ_PORT_CAP_WRITE | SND_SEQ_PORT_CAP_SUBS_WRITE;
      // Both rights are needed, because SequencerDevice reaches the port through a subscription.
      if ((caps & wanted) != wanted) continue;
      ports.push_back({id, snd_seq_port_info_get_port(port), snd_seq_port_info_get_name(port)});
    }
  }
  snd_seq_close(seq);
  return ports;
}

class SequencerDevice final : public Device {
 public:
  explicit SequencerDevice(SequencerPort port) : target_(std::move(port)) {}
  ~SequencerDevice() override {
    if (seq_) snd_seq_close(seq_);
  }
  bool Open() override {
    if (seq_) return true;
    if (snd_seq_open(&seq_, "default", SND_SEQ_OPEN_OUTPUT, 0) < 0) {
      // Cleared so that a later Open tries again and the destructor has nothing to close.
      seq_ = nullptr;
      return false;
    }
    snd_seq_set_client_name(seq_, "jxstudio");
    own_ = snd_seq_create_simple_port(seq_, "out", SND_SEQ_PORT_CAP_READ, SND_SEQ_PORT_TYPE_APPLICATION);
    if (own_ < 0 || snd_seq_connect_to(seq_, own_, target_.client, target_.port) < 0) {
      snd_seq_close(seq_);
      seq_ = nullptr;
      return false;
    }
    snd_midi_event_new(16, &encoder_);
    return true;
  }
  void Send(const uint8_t message[3], int64_t, int64_t) override {
    if (!seq_ || !encoder_) return;
    snd_seq_event_t event;
    snd_seq_ev_clear(&event);
    // Forgets the previous message, so its status byte cannot carry over into this one.
    snd_midi_event_reset_encode(encoder_);
    // The array holds 3 bytes but the message may be shorter: a program change is encoded from 2,
    // leaving out the unused third.
    const long length = 1 + DataBytes(message[0]);
    if (snd_midi_event_encode(encoder_, message, length, &event) <= 0 || event.type == SND_SEQ_EVENT_NONE) return;
    snd_seq_ev_set_source(&event, own_);
    // Goes to the port connected in Open, and past the sequencer's own queue, since the engine has
    // already waited for the right time.
    snd_seq_ev_set_subs(&event);
    snd_seq_ev_set_direct(&event);
    snd_seq_event_output_direct(seq_, &event);
  }

 private:
  SequencerPort target_;
  snd_seq_t* seq_ = nullptr;
  snd_midi_event_t* encoder_ = nullptr;
  int own_ = -1;
};

struct Queued {
  int64_t timeMs;
  uint64_t order;
  int device;
  uint8_t message[3];
  int64_t stampMs;
};
// A priority_queue keeps its greatest element on top, so the comparison is turned round to put the
// earliest there. Equal times go by order: a note-off queued before a note-on of the same
// millisecond is sent first.
struct Later {
  bool operator()(const Queued& a, const Queued& b) const {
    return a.timeMs != b.timeMs ? a.timeMs > b.timeMs : a.order > b.order;
  }
};

// The public methods lock mutex_ themselves, apart from EnsureDevices, which like the private
// methods ending in Locked expects it held. StopThread takes the lock itself and must be called
// without it.
class Engine {
 public:
  ~Engine() {
    // Destroying a std::thread that is still joinable would end the program.
    StopThread();
  }

  // Device list: the backends, or the recording devices, or the render.
  void EnsureDevices() {
    // The list is built once and kept until Reset, so a device number means the same device in
    // between. names_ and devices_ share their indices.
    if (listed_) return;
    listed_ = true;
    devices_.clear();
    names_.clear();
    if (recording_ > 0) {
      for (int i = 0; i < recording_; ++i) {
        devices_.push_back(std::make_unique<RecordingDevice>(i, &sent_));
        names_.push_back("Recording device " + std::to_string(i + 1));
      }
      return;
    }
    if (!renderPath_.empty()) {
      devices_.push_back(std::make_unique<SynthDevice>(renderFont_, renderPath_, renderRate_));
      names_.push_back("General MIDI synthesizer");
      return;
    }
    const std::string font = DefaultSoundFont();
    if (!font.empty()) {
      devices_.push_back(std::make_unique<SynthDevice>(font, std::string(), 44100));
      names_.push_back("General MIDI synthesizer");
    }
    for (SequencerPort& port : ListSequencerPorts()) {
      // The name is copied first because the next line moves the port away.
      names_.push_back(port.name);
      devices_.push_back(std::make_unique<SequencerDevice>(std::move(port)));
    }
  }

  void Reset(int recording, std::string renderPath, std::string font, int rate, bool realClock = false) {
    // Before the lock, as the thread needs the mutex to finish and joining it while holding that
    // would hang.
    StopThread();
    std::lock_guard<std::mutex> lock(mutex_);
    queue_ = {};
    recording_ = recording;
    renderPath_ = std::move(renderPath);
    renderFont_ = std::move(font);
    renderRate_ = rate;
    // Rendering always runs on the stepped clock, recording unless the real clock is asked for,
    // and the normal devices never do.
    stepped_ = (recording > 0 && !realClock) || !renderPath_.empty();
    steppedNow_ = 0;
    running_ = false;
    listed_ = false;
    opened_.clear();
    // Destroys the devices, which closes them; for a render this also finishes the wave file.
    devices_.clear();
    sent_.clear();
    jobs_.clear();
  }

  int DeviceCount() {
    std::lock_guard<std::mutex> lock(mutex_);
    EnsureDevices();
    return static_cast<int>(devices_.size());
  }

  std::string DeviceName(int device) {
    std::lock_guard<std::mutex> lock(mutex_);
    EnsureDevices();
    return device >= 0 && device < static_cast<int>(names_.size()) ? names_[static_cast<size_t>(device)] : std::string();
  }

  // Returns 0 when open, 1 for a number outside the list and 2 when the device fails to open.
  int OpenDevice(int device) {
    std::lock_guard<std::mutex> lock(mutex_);
    EnsureDevices();
    if (device < 0 || device >= static_cast<int>(devices_.size())) return 1;
    if (!devices_[static_cast<size_t>(device)]->Open()) return 2;
    opened_.resize(devices_.size(), false);
    opened_[static_cast<size_t>(device)] = true;
    return 0;
  }

  // Starts the clock at 0 again, ending a running thread first. The queue is kept, so messages
  // queued before the start go out at their times.
  int StartTimer() {
    StopThread();
    std::lock_guard<std::mutex> lock(mutex_);
    start_ = Clock::now();
    steppedNow_ = 0;
    running_ = true;
    if (!stepped_) {
      // StopThread left this true, and Run would return at once. The new thread cannot look at it
      // before this lock is released.
      quit_ = false;
      thread_ = std::thread([this] { Run(); });
    }
    return 0;
  }

  // Takes a batch whole or not at all: -2 if the device is not open, -1 if the queue would exceed
  // its limit, else 0.
  int Job(int count, const MidiEngineEvent* events, int device) {
    if (count <= 0 || !events) return 0;
    std::lock_guard<std::mutex> lock(mutex_);
    if (device < 0 || device >= static_cast<int>(opened_.size()) || !opened_[static_cast<size_t>(device)]) return -2;
    if (queue_.size() + static_cast<size_t>(count) > static_cast<size_t>(kMaxQueuedMessages)) return -1;
    if (recording_ > 0) jobs_.push_back(count);
    for (int i = 0; i < count; ++i) {
      const MidiEngineEvent& e = events[i];
      // The milliseconds are read as signed 16 bits and may pull the time back: 2 seconds with
      // 0xFF06 (-250) gives 1750. A result below 0 is queued at 0.
      const int64_t ms = static_cast<int64_t>(e.seconds) * 1000 + static_cast<int16_t>(e.milliseconds);
      queue_.push({std::max<int64_t>(ms, 0), order_++, device, {e.message[0], e.message[1], e.message[2]}, ms});
    }
    // On the stepped clock what is due goes out at once, as the thread would
    // send it.
    if (stepped_ && running_) SendDueLocked(steppedNow_);
    // The new message may be due before the one the thread is sleeping for.
    wake_.notify_all();
    return 0;
  }

  int64_t NowMs() {
    std::lock_guard<std::mutex> lock(mutex_);
    return NowLocked();
  }

  // Drops what is due later than kOutputLeadMs from now and keeps the rest. The thread needs no
  // wake-up: at worst it wakes at the old time, finds nothing due and waits again.
  void Flush() {
    std::lock_guard<std::mutex> lock(mutex_);
    const int64_t due = NowLocked() + kOutputLeadMs;
    std::priority_queue<Queued, std::vector<Queued>, Later> kept;
    while (!queue_.empty()) {
      if (queue_.top().timeMs <= due) kept.push(queue_.top());
      queue_.pop();
    }
    queue_ = std::move(kept);
  }

  void Stop() {
    StopThread();
    std::lock_guard<std::mutex> lock(mutex_);
    // On the stepped clock, messages already due still go out before the queue is emptied; on the
    // real clock whatever is left is dropped. Devices stay open for the next start.
    if (stepped_) SendDueLocked(steppedNow_);
    queue_ = {};
    running_ = false;
  }

  void Step(int64_t ms) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!stepped_ || !running_) {
      // Without a started timer the clock moves but sends nothing, and StartTimer sets it back to
      // 0. On the real clock a step has no effect.
      if (stepped_) steppedNow_ += ms;
      return;
    }
    steppedNow_ += ms;
    SendDueLocked(steppedNow_);
    // After the messages, since each Send renders up to its own time. This adds the sound from the
    // last one to the new clock position, so notes ring on through a step without messages.
    for (auto& device : devices_) device->RenderUntil(steppedNow_);
  }

  std::vector<SentMessage> TakeSent() {
    std::lock_guard<std::mutex> lock(mutex_);
    return std::exchange(sent_, {});
  }

  std::vector<int> TakeJobs() {
    std::lock_guard<std::mutex> lock(mutex_);
    return std::exchange(jobs_, {});
  }

 private:
  int64_t NowLocked() const {
    if (!running_) return 0;
    if (stepped_) return steppedNow_;
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start_).count();
  }

  void SendDueLocked(int64_t now) {
    while (!queue_.empty() && queue_.top().timeMs <= now) {
      // A copy, because pop destroys the element that top refers to.
      const Queued q = queue_.top();
      queue_.pop();
      if (q.device < static_cast<int>(devices_.size()))
        devices_[static_cast<size_t>(q.device)]->Send(q.message, q.timeMs, now);
    }
  }

  // Sends what is due, then sleeps until the next message or a notification. Waiting releases the
  // mutex, and the loop looks at clock and queue afresh after each wake, so waking early does no
  // harm.
  void Run() {
    std::unique_lock<std::mutex> lock(mutex_);
    while (!quit_) {
      const int64_t now = NowLocked();
      SendDueLocked(now);
      if (queue_.empty()) {
        wake_.wait(lock);
      } else {
        wake_.wait_until(lock, start_ + std::chrono::milliseconds(queue_.top().timeMs));
      }
    }
  }

  void StopThread() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      quit_ = true;
      wake_.notify_all();
    }
    // Joined outside the lock, because Run must get the mutex back to leave its wait and see
    // quit_. Without a thread this does nothing.
    if (thread_.joinable()) thread_.join();
  }

  std::mutex mutex_;
  std::condition_variable wake_;
  std::thread thread_;
  bool quit_ = false;
  bool running_ = false;
  bool stepped_ = false;
  bool listed_ = false;
  int64_t steppedNow_ = 0;
  Clock::time_point start_ = Clock::now();
  std::priority_queue<Queued, std::vector<Queued>, Later> queue_;
  uint64_t order_ = 0;
  int recording_ = 0;
  std::string renderPath_;
  std::string renderFont_;
  int renderRate_ = 44100;
  std::vector<std::unique_ptr<Device>> devices_;
  std::vector<std::string> names_;
  // Empty until the first OpenDevice after a Reset, so Job refuses every device until then.
  std::vector<bool> opened_;
  std::vector<SentMessage> sent_;
  std::vector<int> jobs_;
};

Engine& TheEngine() {
  // Made on first use and destroyed at program exit, where its destructor ends the thread.
  static Engine engine;
  return engine;
}

}  // namespace

int _InitMidiEngine(int) {
  TheEngine().DeviceCount();
  return 0;
}

int _initMidiDevice(int device, int) { return TheEngine().OpenDevice(device); }

int _startMidiTimer(const MidiTimerSetup*) { return TheEngine().StartTimer(); }

void _resetMidiSynch() {}

int _startMidiJob(int count, int, const MidiEngineEvent* events, int device) {
  return TheEngine().Job(count, events, device);
}

void _getMidiTime(MidiEngineTime* time) {
  if (!time) return;
  const int64_t now = TheEngine().NowMs();
  // Whole seconds and the rest: 65250 ms becomes 65 and 250.
  time->seconds = static_cast<uint16_t>(now / 1000);
  time->zero = 0;
  time->milliseconds = static_cast<uint16_t>(now % 1000);
  time->spare = 0;
}

void _flushAllJobs() { TheEngine().Flush(); }

void _stopMidi() { TheEngine().Stop(); }

int MidiOutputDeviceCount() { return TheEngine().DeviceCount(); }

int MidiInputDeviceCount() { return 0; }

std::string MidiOutputDeviceName(int device) { return TheEngine().DeviceName(device); }

void UseRecordingDevices(int devices, bool realClock) {
  // With devices 0 the engine goes back to its normal outputs.
  TheEngine().Reset(devices, std::string(), std::string(), 44100, realClock);
}

void StepMidiClock(int64_t ms) { TheEngine().Step(ms); }

std::vector<SentMessage> TakeSentMessages() { return TheEngine().TakeSent(); }

std::vector<int> TakeJobSizes() { return TheEngine().TakeJobs(); }

bool StartMidiRender(const char* wavePath, const char* soundFont, int sampleRate) {
  if (!wavePath || !soundFont) return false;
  TheEngine().Reset(0, wavePath, soundFont, sampleRate);
  // The render setup lists one device, the synthesizer, so its number is 0. If it fails to open,
  // the normal outputs come back. After success the caller still starts the timer, queues jobs and
  // steps the clock.
  if (TheEngine().OpenDevice(0) != 0) {
    TheEngine().Reset(0, std::string(), std::string(), 44100);
    return false;
  }
  return true;
}

void FinishMidiRender() {
  // Stop sends what is already due while the renderer still exists; the Reset after it closes the
  // file.
  TheEngine().Stop();
  TheEngine().Reset(0, std::string(), std::string(), 44100);
}

std::string DefaultSoundFont() {
  for (const char* path : {"/usr/share/sounds/sf2/default-GM.sf2", "/usr/share/sounds/sf2/TimGM6mb.sf2"}) {
    // With an error_code, exists reports a failure as false and does not throw. If neither path
    // exists the result is empty, and EnsureDevices leaves the synthesizer out of the list.
    std::error_code error;
    if (std::filesystem::exists(path, error)) return path;
  }
  return std::string();
}

}  // namespace midiengine
