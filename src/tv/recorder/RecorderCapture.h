// What the recorder window asks of its capture device: open and close it,
// show its live picture, write a recording or a timeshift into a file, route
// the tuner's sound, and tell whether it is a digital receiver (its network
// type). The window holds one, made by the capture factory below; without
// one the window has no picture and records nothing.
//
// CSimulatedRecorderCapture is a receiver that plays a transport stream file:
// its live picture is the file's frame at the time since the preview began,
// and a recording writes the file's packets into the record file as the
// recorder's clock goes on, so a recording of n seconds holds n seconds of
// the file's pictures.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/win/WinTypes.h"
#include "records/ChannelList.h"

struct CChannelMap;
class CCaptureEngine;
class CEPGInterface;
class CMPEGMuxExport;
struct IJXVideoExport;
struct IJxVideoMode;

// The capture start flags of the recorder.
constexpr DWORD kCaptureShowPicture = 0x01;
constexpr DWORD kCaptureSpecialAudio = 0x02;
constexpr DWORD kCaptureAlways = 0x84;
constexpr DWORD kCaptureTimeshift = 0x100;
// The preview start flags.
constexpr DWORD kPreviewFlags = 0xC1;
constexpr DWORD kPreviewFlagsForced = 0xC3;
// The device kind whose sound takes the special path.
constexpr DWORD kSpecialAudioDeviceKind = 291;

// A picture as 24-bit B, G, R rows, top-down.
struct RecorderPicture {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> bgr;
};

class IRecorderCapture {
 public:
  virtual ~IRecorderCapture() = default;
  // 0 for an analog device, else the digital network (1 cable, 2 satellite,
  // 3 terrestrial).
  virtual int32_t GetDvbNetworkType() const = 0;
  virtual DWORD DeviceKind() const { return 0; }
  // Opens the device again; false when it cannot be opened.
  virtual bool ReinitializeDevices() = 0;
  // The names of the video capture devices and digital TV tuners the
  // system lists now, for the program's recorder device list.
  virtual std::vector<std::string> EnumerateDevices() const;
  virtual bool StartPreview(DWORD flags) = 0;
  // Stops the running preview and keeps the device open; StartPreview runs
  // it again. A device that cannot stop only on its own keeps showing.
  virtual void StopPreview() {}
  // Ends preview and capture and closes the device.
  virtual void Shutdown() = 0;
  virtual bool StartCapture(DWORD flags, const std::string& recordFile) = 0;
  virtual void StopCapture() = 0;
  virtual bool IsCapturing() const = 0;
  virtual bool IsPreviewing() const = 0;
  virtual DWORD CaptureFlags() const = 0;
  virtual bool IsDeviceReady() const = 0;
  virtual void RouteTunerAudio(bool on) = 0;
  virtual bool IsTunerAudioRouted() const = 0;
  // The files of the running or last recording, and what it holds so far.
  virtual std::vector<std::string> RecordedFiles() const = 0;
  virtual uint64_t RecordedBytes() const = 0;
  virtual double RecordedSeconds() const = 0;
  // The pictures the last capture wrote and the seconds it ran, by the
  // device's own counters; false while it has counted none.
  virtual bool LastCaptureFrames(uint64_t* frames, double* seconds) const {
    (void)frames;
    (void)seconds;
    return false;
  }
  // Has the device correct the start of the recorded video against its
  // sound, from what the capture measured; false when it cannot.
  virtual bool AdjustVideoStart() { return false; }
  // Writes what the device delivered up to now (the recorder's poll calls it).
  virtual void Pump() = 0;
  // The picture the device shows now; false without one.
  virtual bool CurrentPicture(RecorderPicture* picture) = 0;
  // The channels of the device's list, the one tuned (-1 none) and tuning.
  virtual int ChannelCount() const { return 0; }
  virtual int CurrentChannel() const { return -1; }
  virtual std::string ChannelName(int) const { return {}; }
  virtual bool TuneChannel(int) { return false; }
  // Whether a channel carries sound only.
  virtual bool IsRadioChannel(int) const { return false; }
  // The sound's volume (0..100) and its mute.
  virtual int Volume() const { return 100; }
  virtual void SetVolume(int) {}
  virtual bool IsMuted() const { return false; }
  virtual void SetMute(bool) {}
  // Handles the device's pending events; true when the device was removed.
  virtual bool HandleDeviceEvents() { return false; }
  // The window the device's events are posted to (WM_CAPTURE_DEVICE_FAILED).
  virtual void SetEventWindow(HWND window) { (void)window; }
  // Whether the device has a TV tuner (an analog card's, or a receiver).
  virtual bool HasTvTuner() const { return false; }
  // The channel map of the device's capture engine (not owned), or null.
  virtual CChannelMap* ChannelMap() const { return nullptr; }
  // The device settings row the device opens with from its next opening on.
  virtual void SelectDeviceSettings(const TSettings& row) { (void)row; }
  // The capture engine the device opens through (not owned); null for a
  // device of its own. The settings dialog chooses devices and formats on it.
  virtual CCaptureEngine* CaptureEngine() const { return nullptr; }
  // The pictures a recording inserted and dropped to keep in step with its
  // sound; false when the device does not count them.
  virtual bool SyncFrameCounts(uint64_t* inserted, uint64_t* dropped) const {
    (void)inserted;
    (void)dropped;
    return false;
  }
  // The digital receiver's programme data (the running programme, the
  // broadcast clock; not owned); null for an analog device.
  virtual CEPGInterface* ProgrammeData() const { return nullptr; }
  // The export module the device's graph writes its stream through (not
  // owned; a digital receiver's multiplex writer, whose ring buffer holds
  // the newest part of what it receives); null while there is none.
  virtual IJXVideoExport* ExportModule() const { return nullptr; }
  // Minutes recorded, timeshifted or watched with the device (the kinds
  // below), kept per device by its capture controller; nothing without one.
  // How the device's sound reaches the mixer: 0 set by the device, 1 set
  // by hand, 2 left alone (the recorder's volume then acts on played
  // sound only).
  virtual uint8_t SoundMixMode() const { return 0; }
  // An analog device whose recordings are MPEG-2 video already (no
  // timeshift can follow such a recording).
  virtual bool IsAnalogMpeg2Source() const { return false; }
  // The video device's own settings page (brightness and the like), the
  // graph stopped while it shows; false when the device has none.
  virtual bool ShowVideoSettings(HWND owner) {
    (void)owner;
    return false;
  }
  // The holder of the video output mode the device's capture controller
  // shows its picture with (the pointer is the controller's, no reference
  // of its own); null for a device without a controller.
  virtual IJxVideoMode** VideoModeHolder() { return nullptr; }
  virtual void AddDeviceMinutes(int32_t kind, int32_t minutes) {
    (void)kind;
    (void)minutes;
  }
};

// The sound mix that leaves the mixer alone.
constexpr uint8_t kRecorderSoundMixUntouched = 2;

// The kinds of a device's minutes.
constexpr int32_t kDeviceMinutesRecorded = 0;
constexpr int32_t kDeviceMinutesTimeshift = 1;
constexpr int32_t kDeviceMinutesWatched = 2;

// The presentation time (90 kHz ticks) of a transport stream packet of 188
// bytes that begins a video PES packet; -1 for any other packet.
int64_t TsVideoPts(const uint8_t* packet);

// The factory the recorder window takes its device from (null: none).
using RecorderCaptureFactory = std::function<std::unique_ptr<IRecorderCapture>()>;
// Returns the factory before.
RecorderCaptureFactory SetRecorderCaptureFactory(RecorderCaptureFactory factory);
std::unique_ptr<IRecorderCapture> CreateRecorderCapture();

class CSimulatedRecorderCapture : public IRecorderCapture {
 public:
  // The transport stream file the receiver plays, and its network type (0:
  // an analog device that delivers the same pictures).
  CSimulatedRecorderCapture(std::string sourceFile, int32_t networkType);
  ~CSimulatedRecorderCapture() override;

  // Whether the source could be read (its packets and picture times).
  bool IsSourceValid() const { return !packetTimes_.empty(); }
  // The source's length in seconds.
  double SourceSeconds() const;

  int32_t GetDvbNetworkType() const override { return networkType_; }
  bool ReinitializeDevices() override;
  bool StartPreview(DWORD flags) override;
  void StopPreview() override;
  void Shutdown() override;
  bool StartCapture(DWORD flags, const std::string& recordFile) override;
  void StopCapture() override;
  bool IsCapturing() const override { return capturing_; }
  bool IsPreviewing() const override { return previewing_; }
  DWORD CaptureFlags() const override { return captureFlags_; }
  bool IsDeviceReady() const override { return open_; }
  void RouteTunerAudio(bool on) override { audioRouted_ = on; }
  bool IsTunerAudioRouted() const override { return audioRouted_; }
  std::vector<std::string> RecordedFiles() const override { return recorded_; }
  uint64_t RecordedBytes() const override { return written_; }
  double RecordedSeconds() const override;
  // The source's pictures the last capture wrote, over its time.
  bool LastCaptureFrames(uint64_t* frames, double* seconds) const override;
  // Counts the corrections asked for.
  bool AdjustVideoStart() override { return ++videoStartAdjustments_ > 0; }
  int VideoStartAdjustments() const { return videoStartAdjustments_; }
  void Pump() override;
  bool CurrentPicture(RecorderPicture* picture) override;
  int ChannelCount() const override { return static_cast<int>(channels_.size()); }
  int CurrentChannel() const override { return channel_; }
  std::string ChannelName(int index) const override;
  bool TuneChannel(int index) override;
  int Volume() const override { return volume_; }
  void SetVolume(int volume) override { volume_ = volume; }
  bool IsMuted() const override { return muted_; }
  void SetMute(bool on) override { muted_ = on; }
  bool HandleDeviceEvents() override;
  bool HasTvTuner() const override { return hasTuner_; }
  CChannelMap* ChannelMap() const override { return map_; }
  // A chosen row makes the receiver a device of the channel map from its
  // next opening on: it attaches itself with that row, and the map's
  // entries tune the receiver's channel of the entry's name.
  void SelectDeviceSettings(const TSettings& row) override;
  void SetChannelMap(CChannelMap* map) { map_ = map; }
  void SetHasTvTuner(bool has) { hasTuner_ = has; }
  // The row chosen last; null before one was chosen.
  const TSettings* SelectedDeviceSettings() const { return rowChosen_ ? &row_ : nullptr; }
  // The names of the channels the map's entries tuned, in order.
  const std::vector<std::string>& TunedEntries() const { return tunedEntries_; }
  // The receiver's channel list (three channels unless set), and its
  // removal from the computer: the device closes and its next events say so.
  void SetChannels(std::vector<std::string> names);
  // Which channels of the list carry sound only (none unless set).
  void SetRadioChannels(std::vector<int> indices) { radio_ = std::move(indices); }
  bool IsRadioChannel(int index) const override;
  void SimulateRemoval();
  // The writer goes on in a new part file, as a split of a long recording.
  bool StartNextPart(const std::string& file);
  // A digital receiver's multiplex writer while it shows or records: its
  // ring buffer receives the source's packets as the recorder's clock goes
  // on (looping over the source), as a receiver's writer does.
  IJXVideoExport* ExportModule() const override;
  // The simulated device keeps its minutes itself, by kind.
  void AddDeviceMinutes(int32_t kind, int32_t minutes) override;
  uint8_t SoundMixMode() const override { return soundMix_; }
  void SetSoundMixMode(uint8_t mode) { soundMix_ = mode; }
  bool IsAnalogMpeg2Source() const override { return networkType_ == 0 && mpeg2_; }
  void SetDeliversMpeg2(bool on) { mpeg2_ = on; }
  // Counts the settings pages an analog device showed.
  bool ShowVideoSettings(HWND) override { return networkType_ == 0 && ++videoSettingsShown_ > 0; }
  int VideoSettingsShown() const { return videoSettingsShown_; }
  int32_t DeviceMinutes(int32_t kind) const { return kind >= 0 && kind < 3 ? deviceMinutes_[kind] : 0; }

 private:
  struct PacketTime {
    size_t packet;  // index of the packet that begins the picture
    double seconds; // its time from the source's first picture
  };
  void IndexSource();
  // The packets to write for a recording `seconds` long.
  size_t PacketsFor(double seconds) const;

  std::string source_;
  int32_t networkType_;
  std::vector<uint8_t> bytes_;
  std::vector<PacketTime> packetTimes_;
  bool open_ = false;
  bool previewing_ = false;
  bool capturing_ = false;
  bool audioRouted_ = false;
  DWORD captureFlags_ = 0;
  time_t previewStart_ = 0;
  time_t captureStart_ = 0;
  time_t captureEnd_ = 0;
  std::string recordFile_;
  std::vector<std::string> recorded_;
  size_t packetsWritten_ = 0;
  uint64_t written_ = 0;
  // The last picture decoded, and for which second of the source.
  RecorderPicture picture_;
  long pictureSecond_ = -1;
  std::vector<std::string> channels_{"Channel 1", "Channel 2", "Channel 3"};
  int channel_ = 0;
  int volume_ = 80;
  bool muted_ = false;
  bool removed_ = false;
  bool unplugged_ = false;
  bool hasTuner_ = true;
  std::vector<int> radio_;
  CChannelMap* map_ = nullptr;
  TSettings row_{};
  bool rowChosen_ = false;
  std::vector<std::string> tunedEntries_;
  // The channel map's way to tune the receiver.
  struct MapTuner;
  std::unique_ptr<MapTuner> tuner_;
  // The multiplex writer of a digital receiver and the packets its ring
  // buffer received.
  CMPEGMuxExport* writer_ = nullptr;
  size_t packetsBuffered_ = 0;
  int32_t deviceMinutes_[3] = {0, 0, 0};
  uint8_t soundMix_ = 0;
  bool mpeg2_ = false;
  int videoSettingsShown_ = 0;
  int videoStartAdjustments_ = 0;
  // Behind the last byte the buffer held after the last feed: a buffer
  // made anew since holds less and fills from the present.
  uint64_t ringEnd_ = 0;
  void OpenWriter();
  void CloseWriter();
  void FeedWriter();
};
