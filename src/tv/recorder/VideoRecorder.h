// The "TV & Media Center" window: it takes the main video monitor's place
// while it is open, shows the live picture of its capture device, records
// at once, as a timeshift or at the planned times of the guide's list, and
// turns every recording into a movie (".LRF") beside its media file. There
// is at most one; the global functions below reach it.
//
// The recorder is always in one state (RecorderState); every change goes
// through CRecorder::SetRecorderState, which decides where the picture comes
// from and whether the tuner's sound reaches the sound card.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "gui/dialogs/beauty/CJXPirv_BeautyDialog.h"
#include "platform/mfc/Time.h"
#include "tv/recorder/GrowingRecordings.h"
#include "tv/recorder/RecordPoll.h"
#include "tv/recorder/RecorderCapture.h"

class CExtRecCtrl;
struct ProjektInfo;

constexpr UINT IDD_VIDEO_RECORDER = 4154;
constexpr int IDC_RECORDER_PICTURE = 4155;

// The recorder's states (the program-wide state word).
constexpr int32_t RECSTATE_OFF = 0;
constexpr int32_t RECSTATE_ANALOG_LIVE = 1;
constexpr int32_t RECSTATE_PLAYBACK = 2;
constexpr int32_t RECSTATE_ANALOG_RECORD = 3;
constexpr int32_t RECSTATE_TIMESHIFT = 4;
constexpr int32_t RECSTATE_DIGITAL_LIVE = 5;
constexpr int32_t RECSTATE_DIGITAL_RECORD = 6;
constexpr int32_t RECSTATE_TUTORIAL = 7;

// The window's commands.
constexpr UINT ID_RECORDER_CLOSE = 4283;
constexpr UINT ID_RECORDER_CLOSE_MC = 6618;
constexpr UINT ID_RECORDER_MINIMIZE = 4855;
constexpr UINT ID_RECORDER_TOPMOST = 6046;
constexpr UINT ID_RECORDER_TIMESHIFT = 4184;
constexpr UINT ID_RECORDER_RECORD = 4185;
// The timeshift stop that waits for the delayed picture to end.
constexpr UINT TIMER_TIMESHIFT_STOP = 2063;
// The recorder's option bits: the introductory video was offered, and
// commercial analysis while recording.
constexpr int32_t kVidRecIntroOffered = 0x08;
constexpr int32_t kVidRecAdAnalysis = 0x20;
// The recordings menu shows this many of the newest.
constexpr size_t kRecentRecordingCount = 4;

// Where the picture of a state comes from.
enum class RecorderPictureSource {
  None,           // off, closing
  PreviewGraph,   // the analog device's own preview
  VideoEngine,    // a project plays (playback, the introductory video)
  DelayedEngine,  // the timeshift file plays delayed
  RecordGraph,    // the analog record graph
  DigitalGraph,   // the digital receiver's live picture
  DigitalRecord,  // the digital receiver's record graph
};
RecorderPictureSource PictureSourceOfState(int32_t state);

// The values opening the recorder overrides and closing restores.
class CRecorderOriginalSettingsKeeper {
 public:
  CRecorderOriginalSettingsKeeper();
  virtual ~CRecorderOriginalSettingsKeeper();
  CRecorderOriginalSettingsKeeper(const CRecorderOriginalSettingsKeeper&) = delete;
  CRecorderOriginalSettingsKeeper& operator=(const CRecorderOriginalSettingsKeeper&) = delete;

 private:
  int32_t monitorMaximized_;
  int32_t stretchForMaximized_;
  int32_t optimizationMode_;
  int32_t keepAspect_;
  int32_t width_, height_;
  double aspect_;
  double frameRate_;
  int32_t precision_;
  int32_t antiCroppingFrame_;
};
// The real-time precision the recorder's readers use.
constexpr int32_t kRecorderPrecision = 0x20001;

class CRecorder : public CJXPirv_BeautyDialog, public RecordPollHost {
 public:
  CRecorder();
  ~CRecorder() override;

  BOOL OnInitDialog() override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  // Whether a stopped digital recording waits to be finished.
  bool IsFinishPending() const { return m_StopTick != 0; }
  // The states.
  void SetRecorderState(int32_t state, int32_t previewArg = 0, bool rebuildNavigation = true,
                        bool restartPlayback = true);
  int32_t GetRecorderState() const;
  RecorderPictureSource PictureSource() const;
  int ShowLivePicture(int32_t keepGraph);
  // "Record now": stops a running recording instead.
  void StartRecording(bool timeshift);
  void StartCapture(bool timeshift) override;
  int StopCapture(bool finishNow);
  void StopCapture() override { StopCapture(false); }
  bool IsTimeshiftStopPending() override { return m_bTimeshiftStopPending; }
  bool IsDigitalSource() override;
  bool IsRecording() override;
  double RecordedSeconds() override;
  uint64_t RecordedBytes() override;
  std::string RecordingFolder() override;
  void SetPollTimer(bool running) override;
  void ShowRecorderMessage(UINT stringId) override;
  bool IsDeviceReady() const;
  // Closing: false keeps the window open.
  bool CloseRecorder();
  void OnCloseRequest();

  // The recording projects.
  bool OpenRecordingFile(const char* path, bool isTimeshift);
  void SaveRecordingMovie(const char* fileName);
  void FinishRecording();
  void CloseRecordingProject();
  ProjektInfo* RecordingProject() const { return m_pRecordingProject; }
  const std::vector<ProjektInfo*>& FinishedRecordings() const { return m_FinishedRecordings; }
  // The one-touch durations 34382 to 34387.
  void ToggleRecordDuration(UINT commandId);
  bool IsRecordDurationSelected(UINT commandId) const;
  // One tick of the record poll (timer 34393): the device writes what it
  // delivered, the recording's objects grow, the planned recordings start
  // and end.
  void OnRecordPoll();
  void ArmNextScheduledRecording();

  IRecorderCapture* Capture() const { return m_pCapture.get(); }
  CRecordPoll& Poll() { return m_Poll; }
  bool IsBusy() const { return m_bBusy; }
  // The status line under the picture.
  const std::string& StatusText() const { return m_StatusText; }
  void SetStatusText(const std::string& text);
  // The picture area in client coordinates.
  RECT GetPictureRect() const;

 private:
  void Paint(HDC dc);
  bool OnRecorderCommand(UINT id);
  bool IsCurrentChannelAvailable() const;
  // The timeshift's file as the recording project; three tries, then the
  // timeshift ends.
  void OpenTimeshiftFile();

  std::unique_ptr<CRecorderOriginalSettingsKeeper> m_SettingsKeeper;
  std::unique_ptr<IRecorderCapture> m_pCapture;
  CRecordPoll m_Poll;
  CRecordingGrowth m_Growth;
  int m_TimeshiftOpenTries = 0;
  std::recursive_mutex m_Lock;
  bool m_bBusy = false;
  bool m_bStartFailed = false;
  bool m_bTimeshiftStopPending = false;
  bool m_bBlackFrameFailure = false;
  bool m_bPollTimer = false;
  // The recording's movie has its name beside its file.
  bool m_bRecordingNamed = false;
  double m_CaptureAspect = 0.0;
  // The recorder's time of a digital stop whose finishing waits, 0 none.
  DWORD m_StopTick = 0;
  ProjektInfo* m_pPlaybackProject = nullptr;
  ProjektInfo* m_pRecordingProject = nullptr;
  std::vector<ProjektInfo*> m_FinishedRecordings;
  std::string m_StatusText;
  CTime m_TimeshiftRecStart, m_TimeshiftRecEnd;
};

// The recorder's global functions (lower libraries reach them through
// their service sets).
namespace vrec {

// The open recorder window, else null.
CRecorder* GetRecorderWindow();
bool IsRecorderWindowActive();
// Active and on the TV or VCR page.
bool IsRecorderInTvOrVcrMode();
// Active and the picture comes from a project (states 2 and 4).
bool IsRecorderPreviewing();
// Active in state 5 or 6.
bool IsRecorderInDigitalState();
bool HasRecorderBottomBar();
// Opens the window in the monitor's place (once); true when it is open.
bool OpenVideoRecorderWindow();
void CloseVideoRecorderWindow();
// Asks whether to watch "Tutorials/recorder.wmv" of the program folder (when
// it is there and the window is open); true when it is played.
bool OfferIntroductoryVideo();
// The newest movies (".LRF") of the folder, newest first, at most four.
std::vector<std::string> RecentRecordings(const std::string& folder);
// The planned recordings the window arms (the guide's list; null: the
// program's own list, loaded from the record events file on first use).
// Returns the one before.
CExtRecCtrl* SetRecorderGuide(CExtRecCtrl* guide);
CExtRecCtrl* GetRecorderGuide();

// Movies and recordings.
void SetProjectAspect(ProjektInfo* project, double aspect);
void MarkGrowingProject(ProjektInfo* project);

}  // namespace vrec

using vrec::CloseVideoRecorderWindow;
using vrec::GetRecorderGuide;
using vrec::GetRecorderWindow;
using vrec::MarkGrowingProject;
using vrec::OfferIntroductoryVideo;
using vrec::RecentRecordings;
using vrec::OpenVideoRecorderWindow;
using vrec::SetProjectAspect;
using vrec::SetRecorderGuide;

// Fills the services the lower libraries ask of the recorder.
void InstallRecorderServices();
