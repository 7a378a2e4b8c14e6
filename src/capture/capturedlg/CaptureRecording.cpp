// The running side of the capture dialog: the preview, a recording into a
// record item and its quality check, the controls' states while recording,
// and the timers that show the statistics, keep the time limit, start a
// timed recording, watch the free disk space and show the sound levels.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>

#include "capture/capturebase/RecordItem.h"
#include "capture/capturedlg/CaptureDlg.h"
#include "capture/capturedlg/CaptureQuality.h"
#include "capture/common/CaptureSettingsServices.h"
#include "capture/dscapturectrl/ControllerFactory.h"
#include "capture/dscapturectrl/DirectShowController.h"
#include "capture/dscapturectrl/StatisticsFilter.h"
#include "capture/dvrecord/DVRecordServices.h"
#include "capture/dvrecord/StreamSettings.h"
#include "core/log/Logger.h"
#include "core/memory/ProgramBase.h"
#include "core/settings/ProgramSettings.h"
#include "core/system/Requesters.h"
#include "core/text/ResString.h"
#include "core/text/TimeFormat.h"
#include "gui/legacy/requester/Requesters.h"
#include "platform/mfc/Controls.h"
#include "platform/ui/DateTimeControl.h"
#include "platform/ui/User.h"

namespace fs = std::filesystem;

namespace {

// The record subtype of an AVI recording.
JX_DEFINE_GUID(MEDIASUBTYPE_AviStream, 0xE436EB88, 0x524F, 0x11CE, 0x9F, 0x53, 0x00, 0x20, 0xAF, 0x0B, 0xA7, 0x70);

uint64_t (*g_freeBytes)(const char* folder) = nullptr;
// Whole minutes booked by AccountUsage. They are file-level, so they add up over several dialogs
// in one program run.
int32_t g_previewMinutes = 0;
int32_t g_recordMinutes = 0;

uint64_t FreeBytes(const std::string& folder) {
  return g_freeBytes ? g_freeBytes(folder.c_str()) : GetDiskFreeBytes(folder.c_str());
}

// Whether the folder lies on the file system of the system's own files.
bool OnSystemDrive(const std::string& folder) {
  // Two paths on one file system share st_dev. If either stat call fails the answer is false, and
  // OnTimer then uses the lower limit of 26214400 bytes.
  struct stat here {}, system {};
  return ::stat(folder.c_str(), &here) == 0 && ::stat("/usr", &system) == 0 && here.st_dev == system.st_dev;
}

// Swaps the last extension or adds one when there is none; an empty string takes it off.
// "/v/take.AVI" becomes "/v/take.WAV" with ".WAV" and "/v/take" with "".
std::string WithExtension(const std::string& path, const char* extension) {
  return fs::path(path).replace_extension(extension).string();
}

}  // namespace

CaptureDiskProbe SetCaptureDiskProbe(CaptureDiskProbe probe) {
  const CaptureDiskProbe before = g_freeBytes;
  g_freeBytes = probe;
  return before;
}

// Without delivered frames nothing is found. A dropped count of -1, which StopRecording uses for
// unknown, cannot pass the limit either.
uint32_t CaptureQualityCheck(LONGLONG delivered, LONGLONG dropped, LONGLONG inserted) {
  uint32_t found = 0;
  // Whole-number division: with 1000 delivered frames the limit is 40, so 41 dropped ones are
  // reported. Below 25 delivered frames the limit is 0 and a single dropped frame is enough.
  if (delivered > 0 && dropped > delivered / 25) found |= kCaptureTooManyDropped;
  // With 1000 delivered frames, 10 inserted ones still pass and 11 are reported.
  if (delivered > 0 && static_cast<double>(inserted) > 0.01 * static_cast<double>(delivered))
    found |= kCaptureTooManyInserted;
  return found;
}

// Builds and runs the preview graph from scratch. The two early results of 1 count as success for
// FAILED, so a caller sees an error only when the controller is missing or the graph does not
// build or run. A caller that needs a rebuild must clear m_bPreviewing first, as StopRecording and
// OnFaderMouseButton do.
HRESULT CCaptureDlg::StartPreview(bool withMessage) {
  if (!m_pController) return E_FAIL;
  if (m_bPreviewing) return 1;
  m_pController->Stop();
  m_pController->TearDownPreviewGraph();
  // The old graph is already gone here, so with the box unticked the preview stays off. A dialog
  // without that control goes on to build.
  if (Item(kVideoPreviewId) && !Checked(kVideoPreviewId)) return 1;
  HRESULT hr = m_pController->BuildPreviewGraph(GetCaptureFlags());
  if (FAILED(hr)) {
    m_pController->Stop();
    m_pController->TearDownPreviewGraph();
    if (withMessage) ShowMessage(GetResStringOrDefault(3258, "Could not connect to selected device"));
    return hr;
  }
  CaptureFormat format{};
  m_pController->GetCaptureFormat(&format, kCapturePin);
  // AvgTimePerFrame counts units of 100 ns in 64 bits while %d takes 32, so the log gets the low
  // half and then the high one: 25 frames/s show as 400000 and 0.
  const auto frameTime = static_cast<uint64_t>(format.header.AvgTimePerFrame);
  TraceLog("OnPreview with output AvgTimePerFrame: %d\n", static_cast<int>(frameTime & 0xFFFFFFFFu));
  TraceLog("OnPreview with output AvgTimePerFrame: %d\n", static_cast<int>(frameTime >> 32));
  TraceLog("OnPreview with output size X: %d\n", static_cast<int>(format.header.bmiHeader.biWidth));
  TraceLog("OnPreview with output size Y: %d\n", static_cast<int>(format.header.bmiHeader.biHeight));
  CDirectShowController::FreeCaptureFormat(&format);
  RECT preview{};
  if (PreviewRect(&preview)) {
    m_pController->SetVideoWindow(GetSafeHwnd(), &preview);
    m_pController->SetVideoWindowPosition();
  }
  ResetPeaks();
  hr = m_pController->Run();
  m_bPreviewing = true;
  Enable(kSnapshotId, m_pController->HasGrabber());
  const bool mpegDevice = m_pVideoMoniker && IsVemmlastMpegDevice(m_pVideoMoniker);
  for (int id : {kVolumeMixId, 2154, 2155, kPeakLeftId, kPeakRightId, 1031, 1032, 4510, kAudioDeviceId,
                 kTunerSettingsId}) {
    Enable(id, !mpegDevice);
    if (mpegDevice) Show(id, false);
  }
  Enable(kConfigurationId, m_pController->QueryExporterSettingsState() == 0);
  GUID subtype = GUID_NULL;
  m_pController->GetRecordSubtype(&subtype);
  ShowFormatCaptions(&subtype);
  return hr;
}

// Works out the flags from the controls, the sound device and the program settings at the time of
// the call. StartPreview builds its graph with them, and StartRecording fixes them in the record
// item.
DWORD CCaptureDlg::GetCaptureFlags() {
  DWORD flags = 0;
  if (Checked(kVideoPreviewId)) flags |= kCaptureFlagPreview;
  if (Checked(kSoundPreviewId)) flags |= kCaptureFlagHearSound;
  if (m_pAudioMoniker) flags |= kCaptureFlagRecordSound;
  const auto options = static_cast<uint32_t>(ProgramSettings.CaptureOptionFlags);
  // Bits 2 and 4 count only together with 0x20: options 0x26 add 0x40600, while options 6 add
  // nothing.
  if (options & 0x20) {
    flags |= 0x40000;
    if (options & 2) flags |= 0x200;
    if (options & 4) flags |= 0x400;
  }
  if (options & 8) flags |= 0x800;
  if (options & 0x10) flags |= 0x1000;
  return flags;
}

// A null subtype gives the plain captions; SetRecordingUi passes it when no recording runs.
void CCaptureDlg::ShowFormatCaptions(const GUID* subtype) {
  const bool mpeg = subtype && IsEqualGUID(*subtype, MEDIASUBTYPE_MPEG2_VIDEO);
  SetText(kCapturedCaptionId,
          mpeg ? GetResStringOrDefault(5029, "Capture:") : GetResStringOrDefault(5028, "Captured Video:"));
  for (int id : {kDiskUseLabelId, kDiskUseId, kAudioBytesLabelId, kAudioBytesId}) {
    Enable(id, !mpeg);
    Show(id, !mpeg);
  }
}

// Switches the controls between idle and recording; OnSnapshot borrows the recording state too.
// m_bTimedStart and m_bTimeLimit must be up to date before the call, since the start time field
// and the single-frame stop button depend on them.
void CCaptureDlg::SetRecordingUi(bool recording) {
  const bool idle = !recording;
  for (int id : {kVideoDeviceId, kAudioDeviceId, kFileNameId, kFolderId, kVideoPreviewId, kRecordId, kPresetId,
                 kConfigurationId, 1015, kAdvancedId, IDOK, IDCANCEL, kBrowseId, 964, kTunerSettingsId, kNextInputId,
                 kPreviousInputId, 996, kTimedStartId, kTimeLimitId, kEditAfterId, kCloseId})
    Enable(id, idle);
  Enable(kSoundPreviewId, idle && Checked(kVideoPreviewId));
  Enable(kStopId, recording);
  Enable(kStartTimeId, idle && m_bTimedStart);
  if (m_pController) Enable(kSnapshotId, idle && m_pController->HasGrabber());
  SetChecked(kRecordId, recording);
  if (m_nMode == kCaptureModeSingleFrame) {
    for (int id : {kSingleStartId, 4506, 2221, kFrameLengthId}) Enable(id, idle);
    for (int id : {kSingleStopId, 6573}) Show(id, recording && m_bTimeLimit);
    Enable(kSingleStopId, recording);
    // Undoes the disabling in the first loop: the interval box must stay usable during a
    // single-frame series, because OnIntervalTick ends the series when it is unticked.
    Enable(kTimeLimitId, true);
  }
  GUID subtype = GUID_NULL;
  if (recording && m_pController) m_pController->GetRecordSubtype(&subtype);
  ShowFormatCaptions(recording ? &subtype : nullptr);
}

// On a false result the controls are idle again, the message has been shown and the preview was
// asked to restart, so StartRecording just returns. The caller must have cleared m_bPreviewing, or
// StartPreview would return at once.
bool CCaptureDlg::CheckRecordFolder() {
  const std::string folder = fs::path(m_strFileName).parent_path().string();
  std::error_code error;
  if (m_strFileName.empty() || folder.empty() || !fs::is_directory(folder, error)) {
    SetRecordingUi(false);
    ShowMessage(GetResStringOrDefault(1778, "Path not found"));
    StartPreview(true);
    return false;
  }
  if (::access(folder.c_str(), W_OK) != 0) {
    SetRecordingUi(false);
    ShowMessage(GetResStringOrDefault(3326, "The choosen directory is write protected.\nCannot write any data."));
    StartPreview(true);
    return false;
  }
  return true;
}

// Leads from the preview to a running record graph: folder, time limit and file names are settled
// first, then the item is made, and it joins the list only once the graph is built. Each way out
// that gives up after the preview's teardown sets the controls to idle and restarts the preview.
void CCaptureDlg::StartRecording() {
  if (m_bRecording) {
    SetChecked(kRecordId, true);
    return;
  }
  if (!m_pController) return;
  m_pController->Stop();
  m_pController->TearDownPreviewGraph();
  // Cleared so that the StartPreview calls below build the graph again instead of returning 1.
  m_bPreviewing = false;
  if (!CheckRecordFolder()) return;
  if (CheckCaptureFolder(fs::path(m_strFileName).parent_path().c_str()) != RequesterBox::kIdYes) {
    SetRecordingUi(false);
    StartPreview(true);
    return;
  }
  if (m_bTimeLimit) {
    // atoi gives 0 for empty or non-numeric text, so such an entry falls below 1 and is refused.
    m_nTimeLimitMinutes = std::atoi(Text(kTimeLimitValueId).c_str());
    if (m_nTimeLimitMinutes < 1 || m_nTimeLimitMinutes > 999) {
      ShowMessage(GetResStringOrDefault(3257, "Record time limitation must be nonzero! Please enter a valid time!"));
      SetChecked(kTimeLimitId, false);
      SetRecordingUi(false);
      ApplyTimeLimitSwitch();
      StartPreview(true);
      return;
    }
  }
  GUID subtype = GUID_NULL;
  m_pController->GetRecordSubtype(&subtype);
  // Any subtype other than these three leaves this empty, and the video name then has no
  // extension.
  const char* extension = "";
  if (IsEqualGUID(subtype, MEDIASUBTYPE_AviStream))
    extension = ".AVI";
  else if (IsEqualGUID(subtype, MEDIASUBTYPE_MPEG2_VIDEO))
    extension = ".MPG";
  else if (IsEqualGUID(subtype, MEDIASUBTYPE_JXVCapture))
    extension = ".JXV";
  const std::string video = WithExtension(m_strFileName, extension);
  const std::string sound = WithExtension(video, ".WAV");
  const std::string folder = fs::path(m_strFileName).parent_path().string();
  // The base of the free-space estimate in OnTimer, which takes the recorded bytes off this
  // figure.
  m_llFreeBytesAtStart = FreeBytes(folder);

  if (m_pCurrentRecordItem) m_pCurrentRecordItem->Release();
  auto* item = new RecordItem();
  // This reference belongs to m_pCurrentRecordItem and is released when the next recording makes
  // its item.
  item->AddRef();
  std::snprintf(item->rib_FileName, sizeof item->rib_FileName, "%s", video.c_str());
  // The 64-bit count is split in two halves: 5368709120 free bytes give a low part of 1073741824
  // and a high part of 1.
  item->rib_FreeDiskLow = static_cast<DWORD>(m_llFreeBytesAtStart);
  item->rib_FreeDiskHigh = static_cast<DWORD>(m_llFreeBytesAtStart >> 32);
  item->rib_StateFlags = Checked(kVideoPreviewId) ? 1 : 0;
  item->rib_CaptureFlags = GetCaptureFlags();
  m_pCurrentRecordItem = item;

  bool refused = false;
  std::error_code error;
  char question[1024];
  if (fs::exists(video, error)) {
    std::snprintf(question, sizeof question,
                  GetResStringOrDefault(1642, "The file \n'%s' \nalready exists! Overwrite?"), video.c_str());
    // Only a yes followed by a successful removal goes on. If the old file cannot be deleted, the
    // recording does not start.
    refused = ShowMessageTyped(question, RequesterBox::kYesNo | RequesterBox::kIconQuestion) != RequesterBox::kIdYes ||
              !fs::remove(video, error);
  }
  if (!refused && (item->rib_CaptureFlags & kCaptureFlagRecordSound) && fs::exists(sound, error)) {
    std::snprintf(question, sizeof question,
                  GetResStringOrDefault(1642, "The file \n'%s' \nalready exists! Overwrite?"), sound.c_str());
    if (ShowMessageTyped(question, RequesterBox::kYesNo | RequesterBox::kIconQuestion) == RequesterBox::kIdYes)
      for (const char* extra : {".WAV", ".HDP", ".H0"}) fs::remove(WithExtension(sound, extra), error);
  }
  if (!refused) {
    SetText(kEndRateId, "0");
    SetText(kEndFrameRateId, "0");
    SaveCaptureSettings();
    AccountUsage(true, false);
    const HRESULT hr = m_pController->BuildRecordGraph(item);
    if (SUCCEEDED(hr)) {
      // A second reference for the list, next to the one m_pCurrentRecordItem holds, so that each
      // can let go of the item on its own.
      item->AddRef();
      AddRecordItem(item);
      // The media explorer leaves the disk to the recording.
      dvrecord::SetExplorerRecordingState(1);
      SetRecordingUi(true);
      RECT preview{};
      if (PreviewRect(&preview)) m_pController->SetVideoWindow(GetSafeHwnd(), &preview);
      m_pController->SetVideoWindowPosition();
      ResetPeaks();
      m_pController->Run();
      m_bRecording = true;
      m_nLastCaptureFlags = static_cast<int32_t>(item->rib_CaptureFlags);
      // Recording time counts from here, not from the AccountUsage call made before the graph was
      // built.
      m_tRecordMark = Now();
      return;
    }
    m_pController->TearDownRecordGraph();
    // This one result brings no message; the way back to the preview is the same.
    if (hr != static_cast<HRESULT>(0x80070000u | 5143))
      ShowMessage(GetResStringOrDefault(3258, "Could not connect to selected device"));
  }
  SetRecordingUi(false);
  StartPreview(true);
}

// Adds a file to the current item once and only if it is on the disk, so an empty, missing or
// repeated name changes nothing. The item is marked finished only when a file is added; a
// recording that left none stays unfinished. Needs m_pCurrentRecordItem, which StopRecording
// checks.
void CCaptureDlg::AddRecordedFile(const std::string& file) {
  std::error_code error;
  if (file.empty() || !fs::exists(file, error)) return;
  for (const auto& part : m_pCurrentRecordItem->Files())
    if (part->Path() == file) return;
  m_pCurrentRecordItem->AddPart(file.c_str(), 0);
  m_strFileName = MakeUniqueCaptureName(WithExtension(m_strFileName, ""));
  ShowFileName();
  m_pCurrentRecordItem->MarkFinished();
}

// Ends a recording in a fixed order: read the counters, stop, collect the file names, close the
// output, tear the graph down, attach the files, then show messages and restart the preview.
// Without a running recording it does nothing, so a repeated stop has no effect.
void CCaptureDlg::StopRecording(bool failed) {
  if (!m_pController || !m_bRecording) return;
  LONGLONG videoBytes = 0, dropped = -1;
  // A count of -1 stands for unknown. The plain drop count steps in when the record counters fail,
  // when there is no exporter or when they leave the count below 0.
  if (FAILED(m_pController->GetRecordCounters(&videoBytes, &dropped)) || !m_pController->RecordExporter() ||
      dropped < 0)
    m_pController->GetDroppedFrameCount(&dropped);
  CaptureStatistics video{};
  m_pController->GetVideoStatistics(&video);
  const LONGLONG inserted = m_pController->GetSyncInsertedFrames();
  m_pController->Stop();
  dvrecord::SetExplorerRecordingState(0);
  // Cleared before the messages below, so a timer tick that arrives while one is open finds no
  // recording to stop.
  m_bRecording = false;
  m_pController->CalculateCorrectAudioSampleRateAndVideoFrameRate();
  m_pController->StoreJxvStatistics();
  AccountUsage(false, true);

  std::vector<std::string> files;
  // The video file goes first and so becomes the item's first part. Should the controller's list
  // name it again, AddRecordedFile drops the repeat.
  files.push_back(m_pController->GetVideoFileName());
  LONG count = 0;
  m_pController->GetRecordFileCount(&count);
  for (LONG i = 0; i < count; ++i) {
    std::string name;
    if (SUCCEEDED(m_pController->GetRecordFileName(i, &name)) && !name.empty()) files.push_back(name);
  }
  m_pController->EndRecordOutput();
  m_pController->TearDownRecordGraph();
  // A recording the controller gave up on keeps its files on the disk but is
  // not a finished recording: the runner does not bring it into the movie.
  if (m_pCurrentRecordItem && !failed)
    for (const std::string& file : files) AddRecordedFile(file);

  int32_t width = 0, height = 0;
  double frameRate = 0;
  m_pController->GetVideoFormat(&width, &height, &frameRate);
  char text[512];
  std::snprintf(text, sizeof text, "%d", static_cast<int>(m_pController->GetCorrectSampleRate(48000)));
  SetText(kEndRateId, text);
  std::snprintf(text, sizeof text, "%0.2f", frameRate);
  SetText(kEndFrameRateId, text);

  // Judged by the counts read before the stop. With burning after recording neither quality
  // message interrupts the run; the failure message is still shown.
  const uint32_t quality = CaptureQualityCheck(video.frames, dropped, inserted);
  if (failed)
    ShowMessage(GetResStringOrDefault(3258, "Could not connect to selected device"));
  else if ((quality & kCaptureTooManyDropped) && !m_bBurnAfterRecording)
    ShowMessage(GetResStringOrDefault(3310, "Many frames were dropped while capturing.\nYou can avoid this problem "
                                            "by reducing capture quality."));
  ShowFileName();
  m_bPreviewing = false;
  StartPreview(true);
  if (!failed && (quality & kCaptureTooManyInserted) && !m_bBurnAfterRecording) {
    std::snprintf(text, sizeof text,
                  GetResStringOrDefault(3328, "Many frames were inserted automatically while capturing, because the "
                                              "frame rate of the capture device with %.1f fames/s was too low.\nYou "
                                              "can avoid this problem by reducing capture quality."),
                  frameRate);
    ShowMessage(text);
  }
  SetRecordingUi(false);
}

// The interval timer serves only the single-frame series. The fast and the second timer share the
// rest, and only the second one refreshes the processor load. A step that stops the recording
// returns at once, because the figures below it belong to a running one.
void CCaptureDlg::OnTimer(UINT_PTR id) {
  if (id == kIntervalTimer) {
    OnIntervalTick();
    return;
  }
  if (id != kFastTimer && id != kSecondTimer) return;
  char text[256];
  if (id == kSecondTimer) {
    double cpu = capturesettings::CpuUsage();
    // A meter that reads exactly nothing may have a method that has not
    // started yet: the system's own times stand in when they tell a load.
    double fromTimes = 0.0;
    if (cpu == 0.0 && capturesettings::SystemTimesUsage(&fromTimes) && fromTimes != 0.0) cpu = fromTimes;
    if (cpu >= 0) {
      std::snprintf(text, sizeof text, "%3.1lf %%", cpu);
      SetText(kCpuId, text);
    }
  }
  if (m_pController) {
    GUID subtype = GUID_NULL;
    m_pController->GetRecordSubtype(&subtype);
    int32_t percent = 0, blocks = 0;
    if (IsEqualGUID(subtype, MEDIASUBTYPE_JXVCapture) && SUCCEEDED(m_pController->GetJxvDiskUse(&percent, &blocks))) {
      std::snprintf(text, sizeof text, "%d %%", percent);
      SetText(kDiskUseId, text);
    } else {
      SetText(kDiskUseId, "");
    }
  }
  if (!m_bRecording && m_bTimedStart) {
    SYSTEMTIME start{};
    if (HWND picker = Item(kStartTimeId);
        picker && ::SendMessage(picker, DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&start)) == GDT_VALID) {
      const time_t now = Now();
      struct tm local {};
      localtime_r(&now, &local);
      // Only the time of day is compared, to the second, so a set time that has already passed
      // today can match tomorrow if the dialog is still open.
      if (local.tm_hour == start.wHour && local.tm_min == start.wMinute && local.tm_sec == start.wSecond) {
        // Switched off before StartRecording, or later ticks within the same second would try to
        // start again.
        m_bTimedStart = false;
        SetChecked(kTimedStartId, false);
        StartRecording();
      }
    }
  }
  ShowPeaks();
  if (m_pController && m_bRecording && m_pController->IsRecording()) {
    m_pController->PollVideoStartAdjustment();
    CaptureStatistics video{}, audio{};
    m_pController->GetVideoStatistics(&video);
    m_pController->GetAudioStatistics(&audio);
    // Stream time counts units of 100 ns: 615000000 is 61 s. The sound's time stands in while the
    // video's is below one second.
    LONGLONG elapsed = video.streamTime / 10000000;
    if (elapsed == 0) elapsed = audio.streamTime / 10000000;
    // With a limit of 1 minute, 60 s still records and 61 s stops. An automatic run then leaves
    // the dialog through OnOK.
    if (m_bTimeLimit && elapsed > static_cast<LONGLONG>(m_nTimeLimitMinutes) * 60) {
      StopRecording();
      if (IsAutomaticRecording()) OnOK();
      return;
    }
    ShowRecordingTime(elapsed);
    // A writer that counts no dropped frames drops none of its own: its
    // count shows as 0, as the quality check at the end takes it.
    LONGLONG droppedNow = 0;
    if (FAILED(m_pController->GetDroppedFrameCount(&droppedNow)) || droppedNow < 0) droppedNow = 0;
    char grouped[64] = {};
    FormatNumberGrouped64(video.frames, grouped);
    std::snprintf(text, sizeof text, GetResStringOrDefault(3253, "%s / %ld dropped"), grouped,
                  static_cast<long>(droppedNow));
    SetText(kFramesId, text);

    const std::string folder = fs::path(m_strFileName).parent_path().string();
    const LONGLONG table = m_pController->GetRecordedFrameTableSize();
    // An estimate without asking the disk: the free bytes at the start less what this recording
    // has written. Once it falls below 100 MiB, with the frame table taken off, the real figure is
    // read. With 200 MiB at the start and 110 MiB written, 90 MiB remain and the disk is asked.
    auto estimate = static_cast<LONGLONG>(m_llFreeBytesAtStart) - audio.bytes - video.bytes;
    if (estimate - table < 104857600) estimate = static_cast<LONGLONG>(FreeBytes(folder));
    FormatNumberGrouped64(estimate / 1048576, grouped);
    std::snprintf(text, sizeof text, GetResStringOrDefault(3252, "%s MB"), grouped);
    SetText(kFreeSpaceId, text);
    // The system drive keeps 100 MiB free, any other 25 MiB. With 90 MiB left after the table, a
    // recording on a second drive goes on and one on the system drive stops.
    const LONGLONG threshold = OnSystemDrive(folder) ? 104857600 : 26214400;
    if (estimate - table < threshold) {
      // Stopped before the message, so that recording does not go on while the message waits for
      // an answer.
      StopRecording();
      ShowMessage(GetResStringOrDefault(3302, "Low hard disc space! Recording successfully finished!"));
      return;
    }
    GUID subtype = GUID_NULL;
    m_pController->GetRecordSubtype(&subtype);
    FormatNumberGrouped64(audio.bytes / 1048576, grouped);
    std::snprintf(text, sizeof text, GetResStringOrDefault(3250, "%s MB"), grouped);
    SetText(kAudioBytesId, IsEqualGUID(subtype, MEDIASUBTYPE_JXVCapture) ? text : "");
    FormatNumberGrouped64(video.bytes / 1048576, grouped);
    std::snprintf(text, sizeof text, GetResStringOrDefault(3251, "%s MB"), grouped);
    SetText(kVideoBytesId, text);
    std::snprintf(text, sizeof text, "%llu", static_cast<unsigned long long>(m_pController->GetSyncDroppedFrames()));
    SetText(kSyncDropId, text);
    std::snprintf(text, sizeof text, "%llu", static_cast<unsigned long long>(m_pController->GetSyncInsertedFrames()));
    SetText(kSyncInsertId, text);
  } else if (m_pController) {
    m_pController->PollVideoStartAdjustment();
  }
}

// 3725 seconds show as "1hr : 2min : 5s".
void CCaptureDlg::ShowRecordingTime(LONGLONG seconds) {
  char text[128];
  std::snprintf(text, sizeof text, "%lldhr : %lldmin : %llds", static_cast<long long>(seconds / 3600),
                static_cast<long long>((seconds / 60) % 60), static_cast<long long>(seconds % 60));
  SetText(kRecordTimeId, text);
}

// Must run after the box is ticked or unticked by code as well: m_bTimeLimit, the minutes and the
// field follow the box only through this call.
void CCaptureDlg::ApplyTimeLimitSwitch() {
  if (Checked(kTimeLimitId)) {
    m_bTimeLimit = true;
    Enable(kTimeLimitValueId, true);
    SetText(kTimeLimitValueId, "1");
    // The counter moves only in burn mode, since && stops before it otherwise. The hint thus
    // appears at the first switch-on with burning chosen and is not repeated at the next.
    if (m_bBurnAfterRecording && m_nBurnHintCount++ == 0)
      ShowMessage(GetResStringOrDefault(2775, "Please check inserted disc's capacity.\nPressing \"OK\" or ending "
                                              "timer recording starts disc burning immediately!"));
  } else {
    // Makes HandOverTimeLimit pass on the next limit even if it equals the last one.
    m_nTimeLimitChanges = 0;
    m_bTimeLimit = false;
    Enable(kTimeLimitValueId, false);
    SetText(kTimeLimitValueId, "");
    m_nTimeLimitMinutes = 0;
  }
  HandOverTimeLimit();
}

// Gives a changed limit to the controller's disk check and refreshes the preset info; the same
// value again is passed over. 90 minutes go on as 5400.0.
void CCaptureDlg::HandOverTimeLimit() {
  if (!m_pController || m_bRecording || !Checked(kTimeLimitId)) return;
  int32_t minutes = Item(kTimeLimitValueId) ? std::atoi(Text(kTimeLimitValueId).c_str()) : 0;
  // StartRecording refuses an empty or out-of-range entry; here it counts as the largest limit,
  // 999.
  if (minutes < 1 || minutes > 999) minutes = 999;
  m_nTimeLimitMinutes = minutes;
  if (m_nTimeLimitChanges > 0 && m_nAppliedTimeLimit == minutes) return;
  m_nAppliedTimeLimit = minutes;
  ++m_nTimeLimitChanges;
  m_pController->CheckDiskCapacity(minutes * 60.0, 0);
  ShowPresetInfo();
}

void CCaptureDlg::OnTimedStartToggle() {
  m_bTimedStart = Checked(kTimedStartId);
  Enable(kStartTimeId, m_bTimedStart);
}

void CCaptureDlg::ResetPeaks() {
  m_nLevelLeft = 0;
  m_nLevelRight = 0;
  ShowPeaks();
}

void CCaptureDlg::ShowPeaks() {
  // GetSafeHwnd is null for a meter that is not attached to a control, and that meter is then
  // skipped.
  if (m_LeftMeter.GetSafeHwnd()) m_LeftMeter.SetChannelLevel(static_cast<float>(m_nLevelLeft.load()), TRUE, 0, TRUE);
  if (m_RightMeter.GetSafeHwnd())
    m_RightMeter.SetChannelLevel(static_cast<float>(m_nLevelRight.load()), TRUE, 0, TRUE);
}

// Adds the whole minutes since the marks to the program totals and to the device's usage record.
// Both marks restart on each call, whichever kind is booked, so recording time is not counted as
// preview time: StartRecording books the preview, StopRecording the recording.
void CCaptureDlg::AccountUsage(bool preview, bool recording) {
  const time_t now = Now();
  const char* section = CaptureDialogSettingsRecord().videoDriver;
  if (preview) {
    // 150 s give 2 minutes and the other 30 s are not carried over; a span below one minute books
    // nothing.
    const auto minutes = static_cast<int32_t>((now - m_tPreviewMark) / 60);
    if (minutes >= 1) {
      g_previewMinutes += minutes;
      if (m_pController) CDirectShowController::AddUsageMinutes(section, 4, minutes);
    }
  }
  if (recording) {
    const auto minutes = static_cast<int32_t>((now - m_tRecordMark) / 60);
    if (minutes >= 1) {
      g_recordMinutes += minutes;
      if (m_pController) CDirectShowController::AddUsageMinutes(section, 3, minutes);
    }
  }
  m_tPreviewMark = m_tRecordMark = now;
}
