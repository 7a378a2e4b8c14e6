// The recorder's record poll: every 300 ms (timer 34393) it arms the first
// planned recording of the guide's list as the capture engine's record item,
// starts it ahead of time (8 s for a digital source, 2 s for an analog one),
// and ends it at its end, after its one-touch duration, after six hours or
// when the disc runs full. The recorder window owns one and hands it what it
// needs through RecordPollHost; the poll keeps no window of its own.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/win/WinTypes.h"

class CExtRecCtrl;
class RecordItem;

// How the free room of the disc that holds a folder is measured (null: the
// file system's own figure), as the device comes from its factory. Returns
// the measure before.
using RecorderFreeSpaceMeasure = std::function<uint64_t(const std::string& folder)>;
RecorderFreeSpaceMeasure SetRecorderFreeSpaceMeasure(RecorderFreeSpaceMeasure measure);

constexpr UINT TIMER_RECORD_POLL = 34393;
constexpr UINT kRecordPollMillis = 300;
constexpr int kDigitalRecordLeadSeconds = 8;
constexpr int kAnalogRecordLeadSeconds = 2;
constexpr double kMaximumRecordSeconds = 21600.0;
// Free space below which a recording ends: more on the system's own volume.
constexpr uint64_t kRecordFreeSpaceLimit = 0x1900000;             // 25 MiB
constexpr uint64_t kRecordFreeSpaceLimitSystemDrive = 0x6400000;  // 100 MiB
// Below this estimate the free space is measured again.
constexpr uint64_t kRecordFreeSpaceRecheck = 0x6400000;
// The instant-record commands 34382 ("30 min") to 34387 ("180 min").
constexpr UINT kFirstOneTouchCommand = 34382;
constexpr UINT kLastOneTouchCommand = 34387;

// The folder the recorder puts its recordings in: the TV recordings setting,
// else the program's recording folder, else the system's temporary folder.
// The settings dialog shows it while the setting is empty.
std::string RecorderRecordingFolder();

// The recorder's option bit "direct to disc" of "VidRecFlags" (default 160:
// off).
constexpr int32_t kVidRecDirectToDisc = 0x10;
bool RecorderIsDirectToDisc();
void RecorderSetDirectToDisc(bool on);

// 30 × (command − 34381) minutes for the instant-record commands, else 0.
int OneTouchMinutesOfCommand(UINT commandId);
int RecordLeadSeconds(bool digitalSource);
uint64_t RecordFreeSpaceLimit(const char* recordingFolder);

// What the poll asks of the recorder window and the capture engine.
class RecordPollHost {
 public:
  virtual ~RecordPollHost() = default;
  virtual bool IsRecording() = 0;
  virtual bool IsTimeshiftStopPending() { return false; }
  virtual bool IsDigitalSource() = 0;
  virtual bool IsDirectToDisc();
  // The programme guide dialog or its update dialog on screen.
  virtual bool IsGuideDialogVisible() { return false; }
  // Less than a minute before the start: brings the window to the VCR page
  // and tunes the planned channel; false when the channel is gone (the poll
  // then waits until the list is armed again).
  virtual bool PrepareForStart(int channelKey) {
    (void)channelKey;
    return true;
  }
  // At the start of a planned recording that names its capture devices:
  // they become the device the window records from.
  virtual void UsePlannedDevices(const char* video, const char* audio) {
    (void)video;
    (void)audio;
  }
  // A planned start is due while a stopped timeshift still plays: its
  // playback stops, so that the capture can end.
  virtual void StopTimeshiftPlayback() {}
  virtual void StartCapture(bool timeshift) = 0;
  // Ends the recording; the window finishes it (and the planned recording
  // through FinishScheduledRecording) as recordings always end.
  virtual void StopCapture() = 0;
  virtual void SetPollTimer(bool running) { (void)running; }
  // Each poll while nothing records: the next planned recording shown again
  // on the pages that show it.
  virtual void RefreshIdleRecordStatus() {}
  virtual void ShowRecorderMessage(UINT stringId);
  virtual void ShowRecorderHint(UINT stringId) { ShowRecorderMessage(stringId); }
  // The recording so far: its length in seconds and the bytes written.
  virtual double RecordedSeconds() = 0;
  virtual uint64_t RecordedBytes() = 0;
  // What the writer's frame table still needs on the disc.
  virtual uint64_t FrameTableBytes() { return 0; }
  virtual std::string RecordingFolder() = 0;
  virtual uint64_t MeasureFreeBytes(const std::string& folder);
  // Each poll of a running recording: the free space as last measured or
  // estimated, the length (`fromClock`: worked out from the planned start
  // since the device told none) and the bytes written.
  virtual void ShowRecordingProgress(uint64_t freeBytes, double seconds, bool fromClock, uint64_t writtenBytes) {
    (void)freeBytes, (void)seconds, (void)fromClock, (void)writtenBytes;
  }
};

class CRecordPoll {
 public:
  CRecordPoll(RecordPollHost& host, CExtRecCtrl* guide);
  ~CRecordPoll();
  CRecordPoll(const CRecordPoll&) = delete;
  CRecordPoll& operator=(const CRecordPoll&) = delete;

  void SetGuide(CExtRecCtrl* guide) { guide_ = guide; }
  void ArmNextScheduledRecording();
  // One tick of timer 34393.
  void Poll();
  void FinishScheduledRecording();
  void ReleaseRecordItem();
  // A one-touch recording: an item with a start and no end, ending after the
  // chosen duration.
  void ArmOneTouchRecording();
  // Chooses or clears an instant-record duration; true when the caller is
  // to start recording (nothing records yet).
  bool ToggleRecordDuration(UINT commandId);
  bool IsRecordDurationSelected(UINT commandId) const;
  int OneTouchMinutes() const { return oneTouchMinutes_; }
  // The free space measured at the start of the recording.
  void SetStartFreeBytes(uint64_t bytes) { startFreeBytes_ = bytes; }

  RecordItem* Item() const { return item_; }
  bool PollRunning() const { return pollRunning_; }
  bool StartWarningShown() const { return startWarningShown_; }

 private:
  void StartPollTimer(bool running);
  // Disc space and the six-hour limit while recording; false when the
  // recording was ended.
  bool CheckRunningRecording();

  RecordPollHost& host_;
  CExtRecCtrl* guide_ = nullptr;
  RecordItem* item_ = nullptr;
  int oneTouchMinutes_ = 0;
  bool startWarningShown_ = false;
  bool pollRunning_ = false;
  uint64_t startFreeBytes_ = 0;
};
