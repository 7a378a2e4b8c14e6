// The recorder window's device on a real computer: the capture engine opens
// the TV card or digital receiver named in the capture settings (the engine's
// controller factory makes the digital TV controller for a receiver), and
// this class answers the window's calls with it. The live picture is drawn
// by the controller's renderer into the window's preview monitor; the
// preview's frame-grab branch hands out single frames as well, which the
// window paints when the controller has no renderer.
#pragma once

#include <memory>
#include <string>

struct IMediaEventEx;
#include "tv/recorder/RecorderCapture.h"

class CBDACaptureCtrl;
class CCaptureEngine;

class CEngineRecorderCapture : public IRecorderCapture {
 public:
  CEngineRecorderCapture();
  ~CEngineRecorderCapture() override;
  CEngineRecorderCapture(const CEngineRecorderCapture&) = delete;
  CEngineRecorderCapture& operator=(const CEngineRecorderCapture&) = delete;

  int32_t GetDvbNetworkType() const override;
  bool ReinitializeDevices() override;
  bool StartPreview(DWORD flags) override;
  void StopPreview() override;
  void Shutdown() override;
  bool StartCapture(DWORD flags, const std::string& recordFile) override;
  void StopCapture() override;
  bool IsCapturing() const override;
  bool IsPreviewing() const override;
  DWORD CaptureFlags() const override { return captureFlags_; }
  bool IsDeviceReady() const override;
  void RouteTunerAudio(bool on) override;
  bool IsTunerAudioRouted() const override { return audioRouted_; }
  std::vector<std::string> RecordedFiles() const override;
  uint64_t RecordedBytes() const override;
  double RecordedSeconds() const override;
  bool LastCaptureFrames(uint64_t* frames, double* seconds) const override;
  bool AdjustVideoStart() override;
  // The engine's graph delivers on its own threads; nothing to pump.
  // Keeps a digital receiver's graph telling the window of its events.
  void Pump() override;
  bool CurrentPicture(RecorderPicture* picture) override;
  int ChannelCount() const override;
  int CurrentChannel() const override;
  std::string ChannelName(int index) const override;
  bool TuneChannel(int index) override;
  int Volume() const override;
  void SetVolume(int volume) override;
  bool IsMuted() const override { return muted_; }
  void SetMute(bool on) override;
  bool HasTvTuner() const override;
  // A device removed while its graph ran: the graph's event reaches the
  // window, which then stops and reopens (or tells that none is there).
  bool HandleDeviceEvents() override;
  // The window also paints each frame the preview hands over.
  void SetEventWindow(HWND window) override;
  CChannelMap* ChannelMap() const override;
  void SelectDeviceSettings(const TSettings& row) override;

  CCaptureEngine* CaptureEngine() const override { return engine_; }
  void AddDeviceMinutes(int32_t kind, int32_t minutes) override;
  uint8_t SoundMixMode() const override;
  bool IsAnalogMpeg2Source() const override;
  bool ShowVideoSettings(HWND owner) override;
  bool SyncFrameCounts(uint64_t* inserted, uint64_t* dropped) const override;
  CEPGInterface* ProgrammeData() const override;
  // The digital receiver's multiplex writer, else the recording's exporter.
  IJXVideoExport* ExportModule() const override;
  CCaptureEngine& Engine() const { return *engine_; }
  // The engine's controller's preview or record renderer, as it was after
  // the last change of the device's graphs (or the last poll).
  IJxVideoMode** VideoModeHolder() override { return &controllerMode_; }

 private:
  // The engine's digital receiver, when it opened one.
  CBDACaptureCtrl* Receiver() const;
  struct FrameTap;
  void LetGoOfControllerMode();
  void FollowControllerMode();
  IJxVideoMode* controllerMode_ = nullptr;  // one reference
  void StopTap();
  // The event queue of a digital receiver's graph (a new reference), null
  // for an analog device or without a graph.
  IMediaEventEx* ReceiverEvents() const;
  void WatchReceiverEvents();
  // Reads the receiver's pending events; true when its tuner was removed
  // (its graph is stopped then).
  bool ReceiverWasRemoved();
  // The files the writer of the running recording writes.
  std::vector<std::string> WriterFiles() const;

  CCaptureEngine* engine_;
  std::unique_ptr<FrameTap> tap_;
  DWORD captureFlags_ = 0;
  bool audioRouted_ = false;
  bool muted_ = false;
  bool warnedNoDevice_ = false;
  HWND eventWindow_ = nullptr;
  double lastSeconds_ = 0.0;
  // The pictures the last capture passed on (-1: none counted).
  int64_t lastFrames_ = -1;
  std::vector<std::string> recorded_;
};

// Whether the system lists a video capture device or a digital TV tuner.
bool HasRecorderCaptureDevice();
// The description the capture engine finds a video capture device or
// digital TV tuner by (two cards may share a name); empty when none has the
// name.
std::string CaptureDeviceDescription(const std::string& friendlyName);
// The recorder's device over the capture engine; null, after telling the
// user, when the system has no capture device at all.
std::unique_ptr<IRecorderCapture> CreateEngineRecorderCapture();
// Makes the engine's device the one every recorder window opens.
void InstallEngineRecorderCapture();
