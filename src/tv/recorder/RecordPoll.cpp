/*
 * Decides, on each tick of a timer owned by the host, when a recording starts and when it has to
 * stop. ArmNextScheduledRecording and ArmOneTouchRecording fill item_ with the times; Poll
 * compares them with the recorder's clock and tells the host to start or stop;
 * CheckRunningRecording watches disc space and length while the host records.
 * FinishScheduledRecording clears the finished entry and arms the next one. The free functions
 * supply folder, settings, lead time and space limits.
 */
#include "tv/recorder/RecordPoll.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>

#include "capture/capturebase/RecordItem.h"
#include "capture/dvrecord/StreamSettings.h"
#include "core/files/Drives.h"
#include "core/files/ProgramFolders.h"
#include "core/log/Logger.h"
#include "core/settings/ProgramSettings.h"
#include "platform/mfc/Time.h"
#include "platform/mfc/WinApp.h"
#include "platform/win/StringTable.h"
#include "tv/epg/ExtRecCtrl.h"
#include "tv/epg/RecorderClock.h"

namespace {

constexpr UINT kLowDiscSpaceHint = 3302;
constexpr UINT kMaximumRecordTimeMessage = 5479;
constexpr UINT kStartSoonWarning = 5872;
constexpr time_t kStartWarningSeconds = 60;

// The caller owns the number; ReleaseRecordItem deletes it again.
double* NewSeconds(time_t value) { return new double(static_cast<double>(value)); }

}  // namespace

// The user's folder wins, then the program's capture folder, then the system's temporary folder,
// so the result is not empty when the first two are missing.
std::string RecorderRecordingFolder() {
  char folder[MAX_PATH] = {};
  if (ProgramSettings.MyTVPath[0]) return ProgramSettings.MyTVPath;
  if (SUCCEEDED(GetProgramFolder(kFolderCapture, nullptr, folder, sizeof folder, 0)) && folder[0]) return folder;
  return std::filesystem::temp_directory_path().string();
}

bool RecorderIsDirectToDisc() { return (ProgramSettings.VidRecFlags & kVidRecDirectToDisc) != 0; }

void RecorderSetDirectToDisc(bool on) {
  if (on)
    ProgramSettings.VidRecFlags |= kVidRecDirectToDisc;
  else
    ProgramSettings.VidRecFlags &= ~kVidRecDirectToDisc;
}

int OneTouchMinutesOfCommand(UINT commandId) {
  if (commandId < kFirstOneTouchCommand || commandId > kLastOneTouchCommand) return 0;
  // The commands are numbered in steps of half an hour: the first gives 30 minutes, the second 60,
  // the third 90. Zero means that the id is not a length command.
  return 30 * static_cast<int>(commandId - (kFirstOneTouchCommand - 1));
}

int RecordLeadSeconds(bool digitalSource) {
  return digitalSource ? kDigitalRecordLeadSeconds : kAnalogRecordLeadSeconds;
}

uint64_t RecordFreeSpaceLimit(const char* recordingFolder) {
  return recordingFolder && IsOnSystemDrive(recordingFolder) ? kRecordFreeSpaceLimitSystemDrive : kRecordFreeSpaceLimit;
}

bool RecordPollHost::IsDirectToDisc() { return RecorderIsDirectToDisc(); }

void RecordPollHost::ShowRecorderMessage(UINT stringId) {
  std::string text;
  JxLoadString(stringId, text);
  AfxMessageBox(text.c_str());
}

namespace {
RecorderFreeSpaceMeasure& FreeSpaceMeasure() {
  static RecorderFreeSpaceMeasure measure;
  return measure;
}
}  // namespace

// Hands back the former measure so that a caller can put it back later. An empty measure makes
// MeasureFreeBytes ask the drive again.
RecorderFreeSpaceMeasure SetRecorderFreeSpaceMeasure(RecorderFreeSpaceMeasure measure) {
  RecorderFreeSpaceMeasure before = std::move(FreeSpaceMeasure());
  FreeSpaceMeasure() = std::move(measure);
  return before;
}

uint64_t RecordPollHost::MeasureFreeBytes(const std::string& folder) {
  if (const RecorderFreeSpaceMeasure& measure = FreeSpaceMeasure()) return measure(folder);
  return GetDiskFreeBytes(folder.c_str());
}

CRecordPoll::CRecordPoll(RecordPollHost& host, CExtRecCtrl* guide) : host_(host), guide_(guide) {}

CRecordPoll::~CRecordPoll() { ReleaseRecordItem(); }

void CRecordPoll::StartPollTimer(bool running) {
  pollRunning_ = running;
  host_.SetPollTimer(running);
}

void CRecordPoll::ReleaseRecordItem() {
  if (!item_) return;
  // Both times are heap doubles, and rib_End carries its pointer as an integer. They are cleared
  // before Release so that another holder of the item is not left with dangling pointers.
  delete item_->rib_Start;
  delete reinterpret_cast<double*>(item_->rib_End);
  item_->rib_Start = nullptr;
  item_->rib_End = 0;
  item_->Release();
  item_ = nullptr;
}

void CRecordPoll::ArmNextScheduledRecording() {
  StartPollTimer(false);
  if (guide_) {
    struct_ExtendedRecordList* next = guide_->GetFirstRecordEntry();
    // A new entry replaces the item only when there is none, when nothing records or when a
    // timeshift stop is pending, so a running recording keeps its own times.
    if (next && next->pStartTime && next->pEndTime &&
        (!item_ || !host_.IsRecording() || host_.IsTimeshiftStopPending())) {
      ReleaseRecordItem();
      item_ = new RecordItem;
      item_->AddRef();
      item_->AddPart(next->pszFileName ? next->pszFileName : "", 0);
      item_->rib_Start = NewSeconds(next->pStartTime->GetTime());
      item_->rib_End = reinterpret_cast<LONG_PTR>(NewSeconds(next->pEndTime->GetTime()));
      TraceLog("****************************** Next Record - %s\n", next->pStartTime->Format("%H %M %S").c_str());
      if (host_.IsDirectToDisc()) guide_->WarnIfRecordingsTooClose();
    } else if (!next && item_ && oneTouchMinutes_ == 0) {
      ReleaseRecordItem();
      return;
    }
  }
  StartPollTimer(true);
}

// Sets a start but no end; Poll takes a null end as a one-touch recording and works out its end
// from oneTouchMinutes_.
void CRecordPoll::ArmOneTouchRecording() {
  ReleaseRecordItem();
  item_ = new RecordItem;
  item_->AddRef();
  item_->rib_Start = NewSeconds(JxRecorderNow().GetTime());
  StartPollTimer(true);
}

void CRecordPoll::FinishScheduledRecording() {
  if (item_ && item_->rib_Start && item_->rib_End && guide_) {
    CTime start(static_cast<time_t>(*item_->rib_Start));
    CTime end(static_cast<time_t>(*reinterpret_cast<double*>(item_->rib_End)));
    // The entry has to leave the guide before the next one is armed, or the same recording would
    // be fetched again. The times are copied first because ReleaseRecordItem deletes them.
    guide_->RemoveRecordsWithTimes(start, end);
  }
  ReleaseRecordItem();
  oneTouchMinutes_ = 0;
  ArmNextScheduledRecording();
}

// Choosing the selected length again clears it. True comes back only for a new length while
// nothing records. During a one-touch recording the change takes effect at the next poll: going
// from 30 to 60 minutes moves the end of one begun at 20:00 to 21:00.
bool CRecordPoll::ToggleRecordDuration(UINT commandId) {
  int minutes = OneTouchMinutesOfCommand(commandId);
  if (minutes == 0) return false;
  if (minutes == oneTouchMinutes_) {
    oneTouchMinutes_ = 0;
    return false;
  }
  oneTouchMinutes_ = minutes;
  return !host_.IsRecording();
}

bool CRecordPoll::IsRecordDurationSelected(UINT commandId) const {
  int minutes = OneTouchMinutesOfCommand(commandId);
  return minutes != 0 && minutes == oneTouchMinutes_;
}

void CRecordPoll::Poll() {
  if (!item_) {
    // A recording made at once has the same watch over the disc and its
    // length as a planned one.
    if (host_.IsRecording()) CheckRunningRecording();
    return;
  }
  if (!host_.IsRecording()) host_.RefreshIdleRecordStatus();
  if (!item_->rib_Start) {
    host_.StopCapture();
    return;
  }
  const time_t now = JxRecorderNow().GetTime();
  const time_t start = static_cast<time_t>(*item_->rib_Start);
  const double* endPointer = reinterpret_cast<const double*>(item_->rib_End);
  const bool recording = host_.IsRecording();
  const bool timeshiftStop = host_.IsTimeshiftStopPending();
  const int lead = RecordLeadSeconds(host_.IsDigitalSource());

  // This branch handles an item without an end, one whose end has passed and one being recorded;
  // the other prepares a planned start that still lies ahead.
  if (!endPointer || static_cast<time_t>(*endPointer) <= now || (recording && !timeshiftStop)) {
    bool ended = false;
    if (endPointer) {
      ended = static_cast<time_t>(*endPointer) <= now;
    } else if (oneTouchMinutes_ > 0) {
      // One-touch ends strictly after its length: begun at 20:00:00 with 30 minutes, it stops from
      // 20:30:01 on, while a planned end of 20:30:00 already counts at that second.
      ended = start + static_cast<time_t>(oneTouchMinutes_) * 60 < now;
    }
    if (ended) {
      // Also when nothing records: the stop drops a planned recording whose
      // time went by.
      host_.StopCapture();
      return;
    }
  } else {
    // The timer rests here because a message box runs its own message loop, in which another tick
    // could enter Poll again. The early returns below leave it off.
    StartPollTimer(false);
    if (start < now + kStartWarningSeconds) {
      if (timeshiftStop) {
        // The poll restarts when the stop completes.
        host_.StopTimeshiftPlayback();
        return;
      }
      int channel = -1;
      if (guide_ && guide_->GetFirstRecordEntry()) channel = guide_->GetFirstRecordEntry()->nChannel;
      if (!host_.PrepareForStart(channel)) return;
      if (!startWarningShown_ && host_.IsGuideDialogVisible()) {
        // The warning appears once per approach; the flag is reset when a poll finds the start at
        // least 60 seconds away.
        startWarningShown_ = true;
        host_.ShowRecorderMessage(kStartSoonWarning);
      }
    } else {
      startWarningShown_ = false;
    }
    // The capture starts early by the lead: with a lead of 10 seconds, a start at 20:00:00 begins
    // at 19:59:50.
    if (start <= now + lead) {
      // A guide dialog still open does not cost the recording: it is made
      // all the same.
      DWORD flags = 0;
      if (const struct_ExtendedRecordList* first = guide_ ? guide_->GetFirstRecordEntry() : nullptr) {
        flags = first->nFlags;
        host_.UsePlannedDevices(first->pszCaptureDeviceVideo, first->pszCaptureDeviceAudio);
      }
      host_.StartCapture((flags & RECFLAG_TIMESHIFT) != 0);
    }
    StartPollTimer(true);
  }
  if (host_.IsRecording()) CheckRunningRecording();
}

bool CRecordPoll::CheckRunningRecording() {
  const uint64_t written = host_.RecordedBytes();
  const uint64_t frameTable = host_.FrameTableBytes();
  const std::string folder = host_.RecordingFolder();
  // Estimates the free space from the value at the start, so the drive is not asked on every poll.
  // The comparison keeps the unsigned difference from wrapping when more was written than was
  // free.
  uint64_t freeBytes = startFreeBytes_ > written ? startFreeBytes_ - written : 0;
  // Above the recheck mark the estimate is above every limit as well.
  if (freeBytes < frameTable + kRecordFreeSpaceRecheck) {
    freeBytes = host_.MeasureFreeBytes(folder);
    // The frame table's size is added to the limit, so that much space is held back on top of it.
    if (freeBytes < frameTable + RecordFreeSpaceLimit(folder.c_str())) {
      host_.StopCapture();
      host_.ShowRecorderHint(kLowDiscSpaceHint);
      return false;
    }
  }
  double seconds = host_.RecordedSeconds();
  const bool fromClock = seconds <= 0.0 && item_ && item_->rib_Start;
  if (fromClock) {
    // When the host reports no length yet, the clock stands in: 600 seconds after the start with a
    // lead of 5 gives 595. The value is negative until the lead has passed.
    seconds = static_cast<double>(JxRecorderNow().GetTime() - static_cast<time_t>(*item_->rib_Start) -
                                  RecordLeadSeconds(host_.IsDigitalSource()));
  }
  host_.ShowRecordingProgress(freeBytes, seconds, fromClock, written);
  if (seconds > kMaximumRecordSeconds) {
    host_.StopCapture();
    host_.ShowRecorderMessage(kMaximumRecordTimeMessage);
    return false;
  }
  return true;
}
