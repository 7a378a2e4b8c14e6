// Still pictures from the capture dialog's preview: the snapshot button in
// the video mode, and the single-frame mode, where every click or every
// tick of an interval takes one picture that becomes a finished recording
// with the length it will have in the movie.
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <mutex>

#include "capture/capturebase/RecordItem.h"
#include "capture/capturedlg/CaptureDlg.h"
#include "capture/common/ClickSound.h"
#include "capture/dscapturectrl/DirectShowController.h"
#include "capture/dvrecord/StreamSettings.h"
#include "core/memory/ProgramBase.h"
#include "core/settings/ProgramSettings.h"
#include "core/system/Requesters.h"
#include "core/text/ResString.h"
#include "model/records/ShellServices.h"
#include "platform/mfc/Controls.h"
#include "platform/ui/TrackBarControl.h"
#include "platform/ui/User.h"
#include "records/Projekt.h"

namespace fs = std::filesystem;

namespace {

// One picture at a time in the whole program.
std::mutex& SnapshotLock() {
  static std::mutex lock;
  return lock;
}

// The start value is what OnFaderValueChanged works out for a fader value of 70: 70 * 9 / 10 + 10.
int32_t g_pictureQuality = 73;

}  // namespace

int32_t CapturePictureQuality() { return g_pictureQuality; }
void SetCapturePictureQuality(int32_t quality) { g_pictureQuality = quality; }

// Takes one picture and turns it straight into a finished record item. It returns nothing, so
// TakeSingleFrame tells success by the list having grown by one. The controls are locked with the
// recording state during the snapshot and, after a successful one, stay locked only while an
// interval series runs.
void CCaptureDlg::OnSnapshot() {
  if (!m_pController) return;
  std::lock_guard<std::mutex> hold(SnapshotLock());
  SetRecordingUi(true);
  const std::string folder = fs::path(m_strFileName).parent_path().string();
  std::error_code error;
  if (m_strFileName.empty() || folder.empty() || !fs::is_directory(folder, error) ||
      ::access(folder.c_str(), W_OK) != 0) {
    // An empty name has an empty folder, which is no directory, so it gets the message for a
    // missing path.
    const bool missing = !fs::is_directory(folder, error);
    SetRecordingUi(false);
    ShowMessage(missing ? GetResStringOrDefault(1778, "Path not found")
                        : GetResStringOrDefault(3326, "The choosen directory is write protected.\nCannot write any "
                                                      "data."));
    StartPreview(true);
    return;
  }
  m_strFileName = MakeUniqueCaptureName(m_strFileName);
  ShowFileName();
  const std::string picture = fs::path(m_strFileName).replace_extension(".jpg").string();
  if (FAILED(m_pController->TakeSnapShot(picture.c_str()))) {
    m_bRecording = false;
    SetRecordingUi(false);
    ShowMessage(GetResStringOrDefault(3521, "The still image could not be created."));
    return;
  }
  if (Checked(kClickSoundId)) PlayClickSound();
  if (!m_bRecording) SetRecordingUi(false);
  // With an error code, file_size gives -1 instead of throwing. A picture that is not on the disk
  // then makes no record item.
  if (fs::file_size(picture, error) == static_cast<uintmax_t>(-1) || error) return;
  m_llFreeBytesAtStart = GetDiskFreeBytes(folder.c_str());
  auto* item = new RecordItem();
  // The one reference taken here goes with the item to the list; unlike in StartRecording,
  // m_pCurrentRecordItem does not hold it.
  item->AddRef();
  std::snprintf(item->rib_FileName, sizeof item->rib_FileName, "%s", picture.c_str());
  item->rib_FreeDiskLow = static_cast<DWORD>(m_llFreeBytesAtStart);
  item->rib_FreeDiskHigh = static_cast<DWORD>(m_llFreeBytesAtStart >> 32);
  item->rib_StateFlags = kRecordItemFinished;
  item->rib_CaptureFlags = GetCaptureFlags();
  AddRecordItem(item);
  item->AddPart(picture.c_str(), 0);
  m_strFileName = MakeUniqueCaptureName(m_strFileName);
  ShowFileName();
}

void CCaptureDlg::FillFrameLengthCombo() {
  if (!Item(kFrameLengthId)) return;
  if (!m_FrameLengths.GetSafeHwnd()) m_FrameLengths.SubclassDlgItem(kFrameLengthId, this);
  m_FrameLengths.ResetContent();
  // Each entry carries its frame count as item data, and the interval entry carries -1, so
  // TakeSingleFrame reads the length from there and not from the translated text.
  for (int frames : {1, 2, 4, 8, 16}) {
    char text[64];
    std::snprintf(text, sizeof text, "%d %s", frames, GetResStringOrDefault(1962, "Frames"));
    const int index = m_FrameLengths.AddString(text);
    if (index >= 0) m_FrameLengths.SetItemData(index, static_cast<DWORD_PTR>(frames));
  }
  const int interval = m_FrameLengths.AddString(GetResStringOrDefault(3655, "Interval"));
  if (interval >= 0) m_FrameLengths.SetItemData(interval, static_cast<DWORD_PTR>(-1));
  // Entry 1 is the one for 2 frames, and m_nFrameLength must agree with it.
  m_FrameLengths.SetCurSel(1);
  m_nFrameLength = 2;
}

void CCaptureDlg::OnFaderValueChanged(CJX_Sender*, int value, int) {
  // Multiplying before dividing keeps the whole-number result close. A fader value of 50 gives
  // picture quality 55 and m_nQuality 70; 0 gives 10 and 40, and 100 gives 100 for both.
  SetCapturePictureQuality(value * 9 / 10 + 10);
  m_nQuality = value * 6 / 10 + 40;
  StoreOutputFormat();
  SelectCurrentPreset();
}

void CCaptureDlg::OnFaderMouseButton(CJX_Sender*, int, int) {
  // Clearing the flag makes StartPreview rebuild the graph. The value handler above does not do
  // this, so a change of value alone leaves the running preview as it is.
  m_bPreviewing = false;
  StartPreview(true);
}

// Start and stop in one: a running series is ended, otherwise a picture is taken, and with the
// interval box ticked a series begins. In this mode m_nTimeLimitMinutes holds seconds, in spite of
// its name.
void CCaptureDlg::OnSingleFrameStartStop() {
  m_bTimeLimit = Checked(kTimeLimitId);
  if (m_bTimeLimit) {
    m_nTimeLimitMinutes = std::atoi(Text(kTimeLimitValueId).c_str());
    if (m_nTimeLimitMinutes <= 0 || m_nTimeLimitMinutes >= 1000) {
      ShowMessage(GetResStringOrDefault(3650, "Illegal recording interval !\nPlease enter a number of seconds "
                                              "between 1 and 999!"));
      SetChecked(kTimeLimitId, false);
      ApplyTimeLimitSwitch();
      SetRecordingUi(false);
      StartPreview(true);
      return;
    }
  }
  if (m_bRecording) {
    m_bRecording = false;
    KillTimer(kIntervalTimer);
    SetRecordingUi(false);
    return;
  }
  if (m_bTimeLimit) {
    // Set before the first picture, since OnSnapshot and TakeSingleFrame release the controls when
    // no series is marked as running.
    m_bRecording = true;
    SetTimer(kIntervalTimer, 990, nullptr);
    SetRecordingUi(true);
  }
  TakeSingleFrame();
}

void CCaptureDlg::TakeSingleFrame() {
  m_bTimeLimit = Checked(kTimeLimitId);
  if (GetRecordItemCount() > kMaxSingleFramePictures) {
    m_bRecording = false;
    m_bTimeLimit = false;
    KillTimer(kIntervalTimer);
    ShowMessage(GetResStringOrDefault(3656, "The maximum count for pictures take from one set is reached!\nClose "
                                            "this dialog if you wish to add pictures to the arrangement.\nFor more "
                                            "pictures please open the dialog again!"));
    SetRecordingUi(false);
    return;
  }
  if (m_FrameLengths.GetSafeHwnd() && m_FrameLengths.GetCurSel() >= 0)
    m_nFrameLength = static_cast<int32_t>(static_cast<LONG_PTR>(m_FrameLengths.GetItemData(m_FrameLengths.GetCurSel())));
  const int32_t before = GetRecordItemCount();
  OnSnapshot();
  RecordItem* item = nullptr;
  if (GetRecordItemCount() == before + 1 && GetRecordItem(0, &item)) {
    // GetRecordItem adds no reference, so the item is held for as long as it is changed here.
    item->AddRef();
    if (m_nFrameLength != -1) {
      const ProjektInfo* movie = shell::GetActiveProjektOr(m_pTargetProject);
      const double rate = movie ? movie->pi_Periods : 0;
      // With pi_Periods at 1000, 2 frames of 0.04 s give 80; under NTSC they give 66, cut down
      // from 66.7334. Without a movie the length is 0.
      double length = rate * m_nFrameLength;
      length *= ProgramVideoStandardIsNtsc() ? 0.0333667 : 0.04;
      item->rib_End = static_cast<LONG_PTR>(length);
    } else {
      // Marks the picture for FinishIntervalPicture, called further down, which turns the mark
      // into a length.
      item->rib_CaptureFlags = kCaptureFlagIntervalPicture;
    }
    item->Release();
  }
  FinishIntervalPicture();
  if (m_bRecording) {
    if (m_bTimeLimit) return;
    m_bRecording = false;
    KillTimer(kIntervalTimer);
  }
  if (!m_bTimeLimit) SetRecordingUi(false);
}

// Gives a marked picture the length of the interval: pi_Periods of 1000 and 5 seconds make 5000.
// Clearing the flag afterwards makes a second call do nothing.
void CCaptureDlg::FinishIntervalPicture() {
  RecordItem* item = nullptr;
  if (!GetRecordItem(0, &item)) return;
  if (item->rib_CaptureFlags != kCaptureFlagIntervalPicture) return;
  const ProjektInfo* movie = shell::GetActiveProjektOr(m_pTargetProject);
  const double rate = movie ? movie->pi_Periods : 0;
  item->rib_End = static_cast<LONG_PTR>(rate * m_nTimeLimitMinutes);
  item->rib_CaptureFlags = 0;
}

void CCaptureDlg::OnIntervalTick() {
  m_nTimeLimitMinutes = std::atoi(Text(kTimeLimitValueId).c_str());
  if (!m_bRecording) return;
  if (Checked(kTimeLimitId)) {
    if (m_nIntervalTicks == m_nTimeLimitMinutes) {
      TakeSingleFrame();
      m_nIntervalTicks = 0;
    } else {
      ++m_nIntervalTicks;
    }
    return;
  }
  // Unticking the interval box during a series leads here at the next tick and ends it.
  FinishIntervalPicture();
  m_bRecording = false;
  KillTimer(kIntervalTimer);
  SetRecordingUi(false);
}
