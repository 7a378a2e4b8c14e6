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

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <vector>

#include "core/events/PlaybackEvent.h"
#include "core/events/ProjectChanged.h"
#include "gui/controls/menu/CJX_Menu.h"
#include "gui/dialogs/beauty/CJXPirv_BeautyDialog.h"
#include "platform/mfc/Time.h"
#include "tv/recorder/GrowingRecordings.h"
#include "tv/recorder/RecordPoll.h"
#include "tv/recorder/RecorderExplorerServices.h"
#include "tv/recorder/RecorderCapture.h"

class CExtRecCtrl;
class CGraphicBuffers;
struct ProjektInfo;
struct PlayListEntry;
class CVCRControlsContainer;
class CVCRControlsFullscreen;
class CVideoRecorderWorkerWindow;
class CVideoRecorderINFO;
class CRecorderPreviewMonitor;
class CVCRMediaCenterStartDialog;
class CVCRExplorerStartDialog;
class CVCRStatusBarCtrl;
class CVideoRecorderBottomBar;
class CVCRContainerBottomBar;
class CRemoteControlConsumer;
class CJXPirv_ToolTip;
struct NavigationRow;

constexpr UINT IDD_VIDEO_RECORDER = 4154;
// The video area, and the area at the bottom that takes the controls
// container.
constexpr int IDC_RECORDER_VIDEO_AREA = 4946;
constexpr int IDC_RECORDER_INFO_AREA = 7341;

// The pages: the controls container's commands.
constexpr int kPageTv = 6611;
constexpr int kPageVcr = 6612;
constexpr int kPageVideos = 6613;
constexpr int kPagePhotos = 6614;
constexpr int kPageAudio = 6615;
constexpr int kPageOnline = 6616;
// The window's private messages.
constexpr UINT WM_RECORDER_SWITCH_PAGE = 2073;   // wParam: the page
constexpr UINT WM_RECORDER_CHANNEL_LIST = 2074;  // lParam 1 hides the channel list, else shows it
constexpr UINT WM_RECORDER_MENU_OPENED = 2075;
constexpr UINT WM_RECORDER_MENU_CLOSED = 2076;
// The capture graph has events to handle.
constexpr UINT WM_CAPTURE_DEVICE_FAILED = 1601;
constexpr UINT TIMER_HIDE_CONTROLS = 34380;
// The window modes.
constexpr UINT ID_RECORDER_ENLARGE = 4856;
constexpr UINT ID_RECORDER_WINDOW_MODE = 4857;
constexpr UINT ID_RECORDER_FULLSCREEN = 4951;
constexpr UINT ID_RECORDER_HELP = 7221;
constexpr UINT ID_RECORDER_TOGGLE_INFO = 6945;
constexpr UINT ID_RECORDER_RESET_SIZE = 33208;
constexpr UINT ID_RECORDER_STRETCH_BORDERS = 35001;
constexpr UINT ID_RECORDER_STRETCH_16_9 = 35002;
constexpr UINT ID_RECORDER_SHOW_CONTROLS = 34267;
// The transport's skip length.
constexpr int32_t kRecorderSkipSeconds = 30;
// The window-mode margins around the video area (pixels).
constexpr int kRecorderMarginLeft = 7;
constexpr int kRecorderMarginTop = 39;
constexpr int kRecorderMarginRight = 7;
constexpr int kRecorderMarginBottom = 99;
// The framed window's frame: its bands and the border around them.
constexpr COLORREF kRecorderFrameBand = RGB(20, 20, 20);
constexpr COLORREF kRecorderFrameBorder = RGB(120, 120, 120);
// The page bar's and the information bar's heights, and the least window.
constexpr int kRecorderBarHeight = 62;
constexpr int kRecorderInfoBarHeight = 30;
constexpr int kRecorderMinWidth = 845;
constexpr int kRecorderMinHeight = 738;
// "VidRecFlags": enlarged to the work area, always on top, information bar
// shown, full screen when last used.
constexpr int32_t kVidRecEnlarged = 0x02;
constexpr int32_t kVidRecTopmost = 0x04;
constexpr int32_t kVidRecInfoBar = 0x80;
constexpr int32_t kVidRecFullscreen = 0x100;

// The recorder's states (the program-wide state word).
constexpr int32_t RECSTATE_OFF = 0;
constexpr int32_t RECSTATE_ANALOG_LIVE = 1;
constexpr int32_t RECSTATE_PLAYBACK = 2;
constexpr int32_t RECSTATE_ANALOG_RECORD = 3;
constexpr int32_t RECSTATE_TIMESHIFT = 4;
constexpr int32_t RECSTATE_DIGITAL_LIVE = 5;
constexpr int32_t RECSTATE_DIGITAL_RECORD = 6;
constexpr int32_t RECSTATE_TUTORIAL = 7;

// What a recorder state shows: live television (1 and 5), a recording or a
// timeshift (3, 4 and 6), a played movie or the introductory video (2 and 7).
inline bool IsRecorderLive(int32_t state) { return state == RECSTATE_ANALOG_LIVE || state == RECSTATE_DIGITAL_LIVE; }
inline bool IsRecorderRecordingOrTimeshift(int32_t state) {
  return state == RECSTATE_ANALOG_RECORD || state == RECSTATE_TIMESHIFT || state == RECSTATE_DIGITAL_RECORD;
}
inline bool IsRecorderPlayingBack(int32_t state) { return state == RECSTATE_PLAYBACK || state == RECSTATE_TUTORIAL; }

// The window's commands.
constexpr UINT ID_RECORDER_CLOSE = 4283;
constexpr UINT ID_RECORDER_CLOSE_MC = 6618;
constexpr UINT ID_RECORDER_MINIMIZE = 4855;
constexpr UINT ID_RECORDER_TOPMOST = 6046;
constexpr UINT ID_RECORDER_TIMESHIFT = 4184;
constexpr UINT ID_RECORDER_RECORD = 4185;
// The timeshift stop that waits for the delayed picture to end.
constexpr UINT TIMER_TIMESHIFT_STOP = 2063;
constexpr UINT kTimeshiftStopMillis = 500;
// Renders the timeshift's delayed frame, outside the paint.
constexpr UINT TIMER_DELAYED_FRAME = 2064;
constexpr UINT kDelayedFrameMillis = 40;
// How far ahead of a timeshift playback its reader must know the recording.
constexpr int64_t kFollowAheadMillis = 1000;
// Ends the busy state of a channel switch once its time is over.
constexpr UINT TIMER_CHANNEL_SWITCH = 2050;
// The running programme of a digital channel, and the broadcast clock.
constexpr UINT TIMER_PROGRAMME_INFO = 2052;
constexpr UINT TIMER_TIME_SYNC = 2054;
// The recorder's option bits: the introductory video was offered, and
// commercial analysis while recording.
constexpr int32_t kVidRecIntroOffered = 0x08;
constexpr int32_t kVidRecAdAnalysis = 0x20;
// The recordings menu shows this many of the newest.
constexpr size_t kRecentRecordingCount = 4;
// The recordings menu's placeholder and its entries.
constexpr UINT kRecentRecordingsPlaceholder = 34388;
constexpr UINT kFirstRecentRecordingCommand = 34389;
constexpr UINT kLastRecentRecordingCommand = kFirstRecentRecordingCommand + kRecentRecordingCount - 1;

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
  virtual bool LoadSkin();
  void FireTemplatesLoaded(CJX_Sender* s, CJXIniFileReader* reader, CJXControlTemplateCacheEntry* controls,
                           CJXControlTemplateCacheEntry* dialogControls) override;
  // The popup menus take the style of the skin's "JX_MENU_PROPERTIES",
  // looked up in the first and then the second template cache (the second
  // one found wins).
  void OnControlTemplatesLoaded(CJXControlTemplateCacheEntry* first, CJXControlTemplateCacheEntry* second);
  const JX_MENU_PROPERTIES& MenuStyle() const { return m_MenuStyle; }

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
  // A timeshift stopped while its recording still plays delayed: the
  // recording is finished as a plan, but the capture goes on until the
  // playback ends, which the 500 ms timer 2063 waits for.
  bool TimeshiftStillPlays() const;
  // The running recording's length from the clock, in the recording movie's
  // periods, while the device tells no recorded duration (else false): from
  // the planned start (or the capture's own start) to now, or to the end of a
  // stopped timeshift that still records, less the lead of the source. The
  // movie first reaches as far as its last object.
  bool RecordingLengthInSamples(int64_t* length);
  void OnTimeshiftStopTimer();
  void StopTimeshiftPlayback() override;
  // At a pending timeshift stop the capture's export module is told (its
  // parameter 2 set to 1) that the recorded file is complete.
  void PauseRecordedFile();
  bool IsDigitalSource() override;
  bool IsRecording() override;
  double RecordedSeconds() override;
  uint64_t RecordedBytes() override;
  std::string RecordingFolder() override;
  void SetPollTimer(bool running) override;
  void RefreshIdleRecordStatus() override;
  // "last capture: %.1f frames/s" from the device's counters of the capture
  // that ended.
  void ShowLastCaptureRate();
  // The last minute before a planned recording: the window goes to the VCR
  // page unless it is live or records, and the recording's channel (by its
  // key in the device's channel map) is tuned on its own device; false when
  // the map no longer holds the channel. A recording of no channel (key 0
  // or -1) records what is tuned. A device that does not open asks whether
  // to try again; otherwise the plan goes and the window closes.
  bool PrepareForStart(int channelKey) override;
  // A button command to the bar the controls container shows.
  void SendBarCommand(int id);
  // A planned recording's devices that differ from the capture engine's
  // are stored as the engine's and the device opens again with them.
  void UsePlannedDevices(const char* video, const char* audio) override;
  void ShowRecorderMessage(UINT stringId) override;
  void ShowRecordingProgress(uint64_t freeBytes, double seconds, bool fromClock, uint64_t writtenBytes) override;
  // The information bar: the free space of the recording folder's drive
  // (measured again) in the right pane, and the next planned recording in
  // the main pane when it is free.
  void ShowFreeSpace();
  // The "VCR Status" window linked with this window, if open; the poll
  // fills its fields.
  CVideoRecorderINFO* InfoWindow() const { return m_pInfoWindow; }
  void SetInfoWindow(CVideoRecorderINFO* window) { m_pInfoWindow = window; }
  void FillInfoWindow();
  // While a recording runs: the processor's load in the left pane ("CPU:
  // 12.5% "), when it is known.
  void ShowCpuShare();
  void ShowNextRecordingStatus();
  // The volume as a timed text of the main pane: a bar of one stroke per
  // started five steps, or "Off" while muted.
  void ShowVolume();
  // The running programme: timerOnly asks the receiver for it anew (after a
  // channel switch; the programme timer shows it once known), else the
  // known one is shown in the information bar.
  void ShowProgrammeInfo(bool timerOnly);
  const std::string& ProgrammeText() const { return m_ProgrammeText; }
  bool IsDeviceReady() const;
  // Whether the capture graph of the device runs, as its controller last
  // said; a change redraws the picture.
  bool IsFilterGraphRunning() const { return m_bFilterGraphRunning.load(); }
  void SetFilterGraphRunning(bool running);
  // Closing: false keeps the window open.
  bool CloseRecorder();
  // From the point where the window is sure to close: nothing new may start
  // playing (a media page's next item) while the device is closed.
  bool IsClosing() const { return m_bClosing; }
  void OnCloseRequest();
  // The program's help on the TV & Media Center.
  static void ShowHelp();

  // The recording projects.
  bool OpenRecordingFile(const char* path, bool isTimeshift);
  void SaveRecordingMovie(const char* fileName);
  // Names the recording's movie (null: after its recorded file) in the
  // recorded file's folder, without saving it; false without a recording.
  bool NameRecordingMovie(const char* fileName);
  // The file the running or just finished recording writes; empty without.
  std::string CurrentRecordFile() const;
  // "Change file name" for the just finished recording; the dialog's result
  // (IDOK, IDCANCEL, or 3 when the recording was deleted).
  int AskRecordingName();
  void FinishRecording();
  void CloseRecordingProject();
  // The sound object linked below each object of the project's first track
  // goes back to full volume (the recorder's mute lowers it).
  static void ResetLinkedObjectVolumes(ProjektInfo* project);
  // The programme a planned recording made (the guide's event that overlaps
  // its time the most) and the channel go into the media of its objects and
  // their description files.
  void StoreRecordingProgrammeInfo();
  // The newest finished recording that is still open, else null.
  ProjektInfo* GetLastSessionRecording() const;
  ProjektInfo* RecordingProject() const { return m_pRecordingProject; }
  const std::vector<ProjektInfo*>& FinishedRecordings() const { return m_FinishedRecordings; }
  // Playback in state 2: a movie already open becomes the playback project
  // (the recording's own too), another movie is loaded, any other file goes
  // into a new movie of its own. Null when it cannot be opened.
  ProjektInfo* OpenFileForPlayback(const char* path, uint32_t addFlags);
  // A movie or video file as the playback movie; without a path the media
  // file dialog asks for one in the recording folder. With setState the
  // recorder then goes to that state. Null when nothing was opened.
  ProjektInfo* OpenMediaFile(const char* path, bool setState, int32_t state);
  void ClosePlaybackProject();
  // The recordings menu: the newest movies of the recording folder as the
  // commands 34389 to 34392 in place of its item 34388.
  void FillRecentRecordingsMenu(HMENU menu);
  bool OpenRecentRecording(UINT commandId);
  bool HasRecentRecording(UINT commandId);
  // The one-touch durations 34382 to 34387.
  void ToggleRecordDuration(UINT commandId);
  bool IsRecordDurationSelected(UINT commandId) const;
  // The engine's capture file keeps its name and goes into the recording
  // folder.
  void MoveCaptureFileToRecordingFolder();
  // One tick of the record poll (timer 34393): the device writes what it
  // delivered, the recording's objects grow, the planned recordings start
  // and end.
  void OnRecordPoll();
  // An analog timeshift whose writer went on in a new file part: the part
  // follows the movie's last object.
  void AppendTimeshiftParts();
  void ArmNextScheduledRecording();

  // The digital live picture through the engine, from the receiver's ring
  // buffer. The mark notes when the buffer began to fill for it (not in a
  // timeshift or a digital recording, and only once); true when it was set.
  bool MarkPreBuffer();
  bool IsPreBufferMarked() const { return m_PreBufferMark >= 0; }
  // The ring buffer asked to start the live picture anew: in half a second
  // the live movie closes, the buffer is made anew and fills again.
  void TryResetPreview();
  // Once the buffer holds enough (in states 5 and 6 without a live movie):
  // the live movie opens; a digital recording whose finishing waited for
  // the live picture finishes. True when the timer's handling ends there.
  bool CheckStreamBuffer();
  bool OpenDigitalLiveProject();
  bool CloseDigitalLiveProject();
  ProjektInfo* DigitalLiveProject() const { return m_pDigitalLiveProject; }
  // The live movie's first picture or video object and the object linked
  // below it start later by `milliseconds` (earlier when negative), when
  // both still start before their end; true when they moved.
  bool ShiftLiveObjects(int32_t milliseconds);
  static bool ShiftLiveObjectsOf(ProjektInfo* live, int32_t milliseconds);
  // What the ring buffer asked: the times its reader ran ahead of the
  // writer and fell behind it, each with the recorder's time of the last.
  void CountLiveMove() { ++m_LiveMoves, m_LastLiveMove = timeGetTimeNow(); }
  void CountLiveReset() { ++m_LiveResets, m_LastLiveReset = timeGetTimeNow(); }
  uint32_t LiveMoves() const { return m_LiveMoves; }
  uint32_t LiveResets() const { return m_LiveResets; }
  // The status window's ring buffer fields and its buttons held down.
  void FillRingBufferFields(CVideoRecorderINFO* info);

  // The capture device; null while a device step runs on its own thread,
  // so that nothing else reaches the device meanwhile.
  IRecorderCapture* Capture() const { return m_bDeviceStep ? nullptr : m_pCapture.get(); }
  CRecordPoll& Poll() { return m_Poll; }
  // A channel switch or a device step in progress: the window refuses its
  // commands.
  bool IsBusy() const { return m_bBusy || m_bDeviceStep; }
  // Opening, starting or closing the device takes long on a real card: the
  // step runs on a thread of its own while this thread goes on answering
  // the window's messages and the busy window shows; the call returns when
  // the step is done. Meanwhile the window's commands are refused, and its
  // page switches, closing and the device's events come after the step. A
  // step asked for while one runs is refused (false).
  bool RunDeviceStep(const std::function<void(IRecorderCapture&)>& step);
  // A step that closes the device (and may open it again): the channel list
  // window's page, which works on the device's tuner, goes before it on this
  // thread and comes back for the device opened again.
  bool RunClosingDeviceStep(const std::function<void(IRecorderCapture&)>& step);
  bool IsDeviceStepRunning() const { return m_bDeviceStep; }
  // The busy window while it shows, else null.
  HWND BusyWindow() const;
  // A channel switch or search in progress: while on, the window refuses
  // its commands; the window's timer (every periodMs) ends it once waitMs
  // have passed.
  void ScheduleChannelSwitch(bool on, int waitMs, int periodMs);
  // What the recorder does, in the information bar's main pane.
  const std::string& StatusText() const { return m_StatusText; }
  void SetStatusText(const std::string& text);
  // Any pane of the information bar (see CVCRStatusBarCtrl::SetStatusText).
  void SetStatus(const std::string& text, int pane, int flags);
  // The picture area in client coordinates: the largest 4:3 rectangle of
  // the video area.
  RECT GetPictureRect() const;
  // The playback movie's frame at its play position in the picture area;
  // false when there is none to show.
  bool PaintPlaybackFrame(HDC dc, const RECT& picture);
  // The movie's frame at the position, rendered into the window's buffers;
  // null when none renders.
  BITMAPINFOHEADER* RenderMovieFrame(ProjektInfo* movie, const RECT& picture, int32_t position);
  // The timeshift's frame at its delayed position, rendered on its timer
  // into a kept copy that the paint only draws.
  void OnDelayedFrameTimer();
  // The movie whose frame the timer renders for the picture: the timeshift's
  // recording, or the receiver's live movie; null for the other sources.
  ProjektInfo* RenderedOnTimer() const;
  void ForgetDelayedFrame();
  // The position of the timeshift's frame the window shows; -1 for none.
  int32_t DelayedFramePosition() const { return m_DelayedFrame.empty() ? -1 : m_DelayedFramePos; }

  // ---- pages
  void CreatePageDialogs();
  void SwitchPage(int command);
  void ShowMediaCenterStartPage(bool show);
  void ShowExplorerStartPage(int templateId);
  void UpdateCurrentBar();
  void ShowMonitor(bool show);
  bool IsMonitorShown() const { return m_bMonitorShown; }
  std::string BuildTitleText() const;
  // The start pages go to the middle of the rectangle (client coordinates),
  // keeping their size; nothing without the page or the preview monitor.
  void CentreMediaCenterStartDialog(int left, int top, int right, int bottom);
  void CentreExplorerStartDialog(int left, int top, int right, int bottom);
  // The window's tool tip, made once when the window opens; null when it
  // could not be made.
  CJXPirv_ToolTip* ToolTip() const { return m_pToolTip.get(); }
  // The minutes of the state that ends go to the usage statistics.
  void CountStateMinutes(int32_t oldState, int32_t newState);
  // The page the controls container shows (0 before the first).
  int CurrentPage() const;
  bool HasStartDialogs() const;
  bool IsStartPageVisible() const;
  CVCRMediaCenterStartDialog* StartDialog() const { return m_pStartDialog.get(); }
  // The start page of the Photos, Videos and Audio pages, while it shows.
  bool IsExplorerStartPageVisible() const;
  CVCRExplorerStartDialog* ExplorerStartDialog() const { return m_pExplorerStart.get(); }
  // A start page's button used (by the remote, a click or Enter): the
  // remote goes on from it.
  void RememberStartPageControl(int id);

  // ---- the media pages' explorer list
  void ShowExplorerPage(const std::string& path);
  void ShowExplorerPanel(bool keepConfig);
  void ShowExplorerTitle(const std::string& path);
  void LayoutExplorerPanel();
  IRecorderExplorerPanel* ExplorerPanel() const { return m_pExplorer.get(); }
  bool IsExplorerPanelShown() const;
  // The folder buttons: back, forward, up and the page's root.
  bool OnExplorerCommand(UINT id);
  // Left, Up and Right while the list shows: the list browses into its
  // current entry; false for other keys or without the list.
  bool OnExplorerArrowKey(UINT key);

  // ---- what the media pages play
  // The current media list: its kind of items (0 none, 29 audio, 30 video,
  // 31 pictures, 34 a movie) and whether its pictures were made into a
  // slide show.
  int MediaItemKind() const { return m_nMediaKind; }
  bool IsSlideShowBuilt() const { return m_bSlideShowBuilt; }
  void SetMediaList(int kind, bool slideShowBuilt);
  // Empties the list (no kind, no slide show).
  void ClearMediaItems();
  // The list anew from the explorer's: the focused file's kind, the files of
  // that kind and the focused one as the current item; false without one.
  bool LoadMediaItems();
  // Stops what plays, takes the explorer's list and plays its current item
  // by its kind; 1 when a list came, else 0.
  int PlayMediaItems();
  // The current item: music and videos through the smart preview (movies as
  // the playback movie), a picture as the playback movie of its own.
  int PlayMusicItem();
  int PlayVideoItem();
  ProjektInfo* OpenPictureItem();
  // The item delta places on (the list wraps round at both ends), played.
  void StepMusicItem(int delta);
  void StepVideoItem(int delta);
  void StepPictureItem(int delta);
  // The picture list as a slide show in the playback movie: each picture
  // "VidRecDefaultFotoLen" seconds, a transition of a second between them;
  // more than 100 pictures ask whether to keep 100.
  void BuildSlideShow();
  // A built slide show of the Photos page takes a changed
  // "VidRecDefaultFotoLen" for each of its pictures.
  void ApplyPictureLength();
  // The explorer's selection one item on or back; 0 without the explorer.
  int ExplorerSelectNext(int count);
  int ExplorerSelectPrevious(int count);
  // The playback movie renders at the country's full television size and
  // its readers deliver RGB24 again (after pictures made it the picture
  // area's size).
  void ResetPlaybackRenderSize();
  // The shown video mode is the one the media pages play through
  // ("VideoOptimizationModeMRC", uncropped, without deinterlacing); another
  // one is made anew.
  void EnsureVideoMode();
  bool IsSwitchingVideoMode() const { return m_bVideoModeSwitch; }
  // A media page's step is under way: a planned recording that is due waits
  // for it (the record poll tries again 300 ms later) and a slide show being
  // built stops adding pictures once a start waits.
  int PendingMediaWork() const { return m_PendingWork; }
  bool IsPlannedStartDeferred() const { return m_bPlannedStartDeferred; }
  const std::vector<std::string>& MediaItems() const { return m_Playlist; }
  int MediaItemIndex() const { return m_PlaylistIndex; }
  bool IsMusicMode() const { return m_bMusicMode; }
  int PicturesShown() const { return m_nPicturesShown; }
  // The movie the media pages play (not owned); null without one.
  ProjektInfo* PlaybackProject() const { return m_pPlaybackProject; }
  void SetPlaybackProject(ProjektInfo* project) { m_pPlaybackProject = project; }
  // The media page's bar while one of the media pages is shown.
  CVCRContainerBottomBar* MediaBar() const;

  // ---- window modes and placement
  virtual void PlaceWindow();
  void SetMaximized(bool full);
  bool IsFullScreen() const { return m_bFullscreen; }
  void SetMaximizedToDesktop();
  void ClearMaximizedToDesktop(bool keepSize);
  bool IsMaximizedToDesktop() const;
  void ResetToDefaultSize();
  void ShowWindowButtons(bool show);
  void GetVideoRect(RECT* out, const RECT* client = nullptr) const;
  void WindowToVideoRect(RECT* r) const;
  void VideoToWindowRect(RECT* r) const;
  bool ResizeToVideoSize(const SIZE* size);
  void LayoutAfterSize();
  void RememberWindowRect();

  // ---- the controls
  void CreateControlsContainer();
  void DestroyControlsContainer();
  void PlaceControlsContainer();
  void ShowControlsContainer(int showCommand);
  // The information bar, a child of the controls container below the
  // page's bar: shown, it repeats the main pane's text and the page's bar
  // follows.
  void CreateStatusBar(CWnd* parent);
  void DestroyStatusBar();
  void PlaceStatusBar();
  void ShowStatusBar(int showCommand);
  CVCRControlsContainer* Container() const { return m_pContainer.get(); }
  CVCRStatusBarCtrl* StatusBar() const { return m_pStatusBar.get(); }
  CVCRControlsFullscreen* FullscreenControls() const { return m_pFullscreen.get(); }
  void ToggleInfoBar();
  bool IsInfoBarShown() const;
  bool IsProgrammeInfoEnabled() const { return IsInfoBarShown(); }
  void ShowFullScreenControls(bool show);
  bool IsHideTimerArmed() const { return m_bHideArmed; }
  void AttachBottomBar(CVideoRecorderBottomBar* bar);
  CVideoRecorderBottomBar* BottomBar() const { return m_pBar; }
  // A control of the window, of its container, of the page's bar or of the
  // full-screen controls; null when none has the id.
  HWND FindControl(int id) const;

  // ---- what the bars and the program reach
  bool ForwardKeyToBar(UINT message, WPARAM key);
  void ShowPlaybackSpeed(float factor);
  void SetPlaySliderPos(int position);
  void SetPlayTimeText(const std::string& text);
  void ShowChannelName(const std::string& name);
  bool GetStatusBarRect(RECT* r) const;
  bool GetControlsContainerRect(RECT* r) const;
  bool IsCurrentChannelRadio() const;
  void OnMouseMove(UINT flags, int x, int y);
  // The project the VCR page's transport acts on: the timeshift's recording
  // while it runs, else the playback's project; null without one.
  ProjektInfo* ActiveProject() const;
  // Where the active project's objects end (a growing recording's end).
  int32_t ActiveProjectEnd() const;
  // Moves the START marker count skip lengths (30 s) from position, within
  // the project; the new position.
  int32_t SeekBySteps(int32_t count, int32_t position);
  // The play position on the VCR bar's slider (0..1000) and time display.
  void ShowPlayPosition(int32_t position);
  // The picture's menu at a point of the client area: the short one on the
  // start page and the media pages, else the full one.
  // The framed window's own frame: dark bands around the client area inside
  // a lighter one-pixel border. Full screen has no frame to paint.
  void OnNcPaint();
  void OnContextMenu(POINT client);
  // The size of the device's picture; false while there is none.
  bool GetCaptureSize(SIZE* size);
  // The window for the device's picture: inner, the picture's size, else
  // the window's outer size around it (margins and frame); a picture whose
  // window would not fit into the work area is reduced, in its proportions,
  // to what fits. (-1, -1) and false while the device has no picture.
  bool GetCaptureWindowSize(SIZE* out, bool inner);
  // The picture's stretch: 1 over the whole video area, 2 forced to 16:9;
  // choosing while one is active switches stretching off.
  // The menu's stretch commands (1 removes the border distortions, 2 forces
  // 16:9; either switches an active one off). Only the overlay output mode
  // crops the picture: while another mode shows it, the hint below names the
  // overlay mode and nothing changes.
  void ToggleStretchMode(int mode);
  static std::string StretchModeHintText();
  // The window the recorder's picture goes through a video output mode in:
  // made once, at the picture's place below the bars; it owns a mode only
  // while the recorder plays back, timeshifts or shows digital television.
  // While the analog card is live or records, the capture controller's
  // renderer draws into it. Until a mode draws the picture the monitor
  // stays hidden and the window paints the picture itself.
  CRecorderPreviewMonitor* CreatePreviewMonitor();
  CRecorderPreviewMonitor* PreviewMonitor() const { return m_pPreviewMonitor.get(); }
  // The monitor follows the picture's place.
  void PlacePreviewMonitor();
  // Hands a rendered frame to the monitor's mode, made first when the
  // state lets the monitor own one, and shows the monitor over the picture;
  // false when no mode of the monitor took it (the window paints it then).
  bool PresentOnMonitor(const BITMAPINFOHEADER* frame);
  // The analog card's live or recorded picture: the capture controller's
  // renderer draws it into the monitor, shown over the picture; false when
  // the controller has no such renderer (the window paints the card's frame
  // grab then).
  bool PresentCaptureOnMonitor();
  // The movie the smart preview plays a video of on the Videos page, or
  // null (music, another page, the playback movie).
  ProjektInfo* SmartPreviewVideoMovie() const;
  // A movie's frame at its play position, through the monitor's mode when
  // it takes it, else drawn in the picture area; false without a frame.
  bool PaintMovieFrame(HDC dc, const RECT& picture, ProjektInfo* movie);
  // The window paints the picture again itself (hides the monitor).
  void HideMonitorPicture();
  // Whether the picture shows through the monitor's mode.
  bool IsPictureOnMonitor() const;
  // The state, the recording's time and the status text over the picture
  // area (in the coordinates of the DC). The state's line goes there only
  // when it has no room beside the picture.
  void PaintPictureText(HDC dc, const RECT& picture);
  // The state and, while recording, the recorded time.
  std::string StateLine();
  // Where the state's line stands in the video area's band left of the
  // picture, so that it covers none of the picture's own texts (window
  // coordinates); false when the band is too narrow for it.
  bool StateBesidePicture(HDC dc, const std::string& line, POINT* at) const;
  // A remote control command (the consumer list's phase: 0 a press, -1 the
  // release of a held key) goes to the page's bar.
  void OnRemoteCommand(int type, int phase);
  // The remote's arrows (33 to 36) on the start page and the TV and VCR
  // pages: the focus goes to the next control the page's map names that can
  // take it.
  bool NavigateBar(int type);
  // The remote on a media page while the explorer's list has the focus: Ok
  // opens the focused folder or plays the focused file, exit goes one folder
  // up, the arrows move the selection. An arrow at the list's edge is not
  // taken, so the focus goes on to the list's neighbour.
  bool HandleExplorerListCommand(int type, int phase);
  // Ok on a control of the start page's or the bar's map presses it.
  bool PressFocusedMapControl();
  // After a page switch the focus goes to the control the remote used last
  // where the new page has it (or its partner: the start page's and the
  // bars' Back, the bars' "-> TV" and "-> VCR"), else to the control used
  // last on that page, else to the page's default one; on a media page
  // without either the explorer's list takes it. Whether a control took it.
  bool FocusDefaultControl();
  // The explorer's list takes the focus, on its first item when none is
  // selected; false while it is hidden.
  bool FocusExplorerList();
  // A control that had the focus was disabled or hidden (the bar's Play as
  // a recording starts): the focus goes where FocusDefaultControl puts it,
  // else to the first control of the page's map that can take it, so that
  // the keys reach the bar again. Only while the window is the active one;
  // false when the keys still reach no control.
  bool FocusAfterLosingIt();
  // The control the remote focused or pressed: the window's last one and
  // the one of the start page or bar it lies in.
  void RememberFocusedControl(HWND control);
  // A control the maps name: the bar's, or the window's own buttons (those
  // of the full-screen controls in full screen).
  HWND NavigationControl(int id) const;
  // The map of what shows (the start page, the TV, VCR or a media page's
  // bar) and the control that takes the focus when none of it has it.
  std::span<const NavigationRow> CurrentNavigationMap(int* first) const;
  void JoinRemoteControl(bool join);
  bool IsChannelListShown() const;
  // The channel map's list window, null while it is not open.
  HWND ChannelListWindow() const;
  // The keys pressed and the clicks made while the window is open (the
  // application raises them).
  void CountKey() { ++m_nKeyCount; }
  void CountClick() { ++m_nClickCount; }
  int32_t KeyCount() const { return m_nKeyCount; }
  int32_t ClickCount() const { return m_nClickCount; }
  bool IsMenuOpen() const { return m_bMenuOpen; }

 private:
  void Paint(HDC dc);
  void SetPanelVisible(int id, bool show);
  // What lies between the window's edges and its video area on each side:
  // the margins and the frame; false without the window or its bottom area.
  bool GetFrameInsets(RECT* insets) const;
  bool OnRecorderCommand(UINT id);
  void OnProgrammeInfoTimer();
  void OnTimeSyncTimer();
  bool IsCurrentChannelAvailable() const;
  // The timeshift's file as the recording project; three tries, then the
  // timeshift ends.
  void OpenTimeshiftFile();

  std::unique_ptr<CRecorderOriginalSettingsKeeper> m_SettingsKeeper;
  JX_MENU_PROPERTIES m_MenuStyle;
  std::unique_ptr<IRecorderCapture> m_pCapture;
  CRecordPoll m_Poll;
  CRecordingGrowth m_Growth;
  int m_TimeshiftOpenTries = 0;
  std::recursive_mutex m_Lock;
  bool m_bBusy = false;
  bool m_bDeviceStep = false;
  // The thread the window belongs to.
  DWORD m_WindowThread = 0;
  // The network type of the device as the last step left it.
  int32_t m_nNetworkType = 0;
  // The busy window shown now (the start's own or a device step's).
  CVideoRecorderWorkerWindow* m_pWorkerWindow = nullptr;
  CVideoRecorderINFO* m_pInfoWindow = nullptr;
  // The width and depth of the last frame rendered for the window.
  int32_t m_LastRenderWidth = 0, m_LastRenderBits = 0;
  // What reached the window during a device step and comes after it.
  std::vector<MSG> m_DeferredMessages;
  DWORD m_ChannelSwitchTick = 0;
  DWORD m_ChannelSwitchDelay = 0;
  bool m_bStartFailed = false;
  bool m_bTimeshiftStopPending = false;
  // The capture of a pending timeshift stop has ended and the recording
  // waits to be finished: its plan and programme information went at the
  // pending stop already, and whether it was planned is kept here.
  bool m_bFinishingPendingStop = false;
  bool m_bPendingStopPlanned = false;
  bool m_bBlackFrameFailure = false;
  bool m_bPollTimer = false;
  // The recording's movie has its name beside its file.
  bool m_bRecordingNamed = false;
  double m_CaptureAspect = 0.0;
  // The recorder's time of a digital stop whose finishing waits, 0 none.
  DWORD m_StopTick = 0;
  bool HasMediaItem() const;
  void WrapMediaIndex(int delta);
  ProjektInfo* m_pPlaybackProject = nullptr;
  std::string m_ProgrammeText;
  // The object a file opened for playback became.
  PlayListEntry* m_pLastAddedObject = nullptr;
  int m_nMediaKind = 0;
  bool m_bSlideShowBuilt = false;
  // The media pages' list: full paths in the explorer's order, the current
  // one, music mode and the pictures opened one by one.
  std::vector<std::string> m_Playlist;
  int m_PlaylistIndex = 0;
  bool m_bMusicMode = false;
  int m_nPicturesShown = 0;
  int m_PendingWork = 0;
  bool m_bPlannedStartDeferred = false;
  bool m_bVideoModeSwitch = false;
  // The last paint put the picture through the monitor's mode.
  bool m_bPictureOnMonitor = false;
  // Raises the pending media work for its scope.
  class PendingMediaStep {
   public:
    explicit PendingMediaStep(CRecorder& recorder) : recorder_(recorder) { ++recorder_.m_PendingWork; }
    ~PendingMediaStep() { --recorder_.m_PendingWork; }
    PendingMediaStep(const PendingMediaStep&) = delete;
    PendingMediaStep& operator=(const PendingMediaStep&) = delete;

   private:
    CRecorder& recorder_;
  };
  // The file the smart preview plays is of a kind it plays without its
  // sound: the user chooses between the playback movie and the silent
  // preview; true for the playback movie.
  bool AskToRecalculateVideo(const std::string& path);
  // The movie renders at the size of the video area, in its proportions.
  void RenderAtVideoRectSize(ProjektInfo* movie);
  ProjektInfo* m_pRecordingProject = nullptr;
  ProjektInfo* m_pDigitalLiveProject = nullptr;
  int64_t m_PreBufferMark = -1;
  uint32_t m_LiveMoves = 0, m_LiveResets = 0;
  int64_t m_LastLiveMove = -1, m_LastLiveReset = -1;
  // The playback settings the live movie replaced, to be restored.
  bool m_bLiveSettingsSaved = false;
  int32_t m_SavedFrameCaches = 0, m_SavedPreLoadFrames = 0, m_SavedStudioBuffer = 0, m_SavedPlayBuffers = 0;
  static int64_t timeGetTimeNow();
  std::vector<ProjektInfo*> m_FinishedRecordings;
  std::string m_StatusText;
  CTime m_TimeshiftRecStart, m_TimeshiftRecEnd;

  // The window's place in the remote control's consumer list.
  std::unique_ptr<CRemoteControlConsumer> m_pRemote;
  events::Subscription m_PositionSubscription;
  events::Subscription m_PlaybackSubscription;
  events::Subscription m_PlayPositionSubscription;
  events::Subscription m_PositionShownSubscription;
  bool m_bClosing = false;
  // What the playback movie's frames are rendered into for the window.
  std::unique_ptr<CGraphicBuffers> m_pPlaybackBuffers;
  // The timeshift's last rendered frame (header and rows), its position and
  // its recording.
  std::vector<uint8_t> m_DelayedFrame;
  int32_t m_DelayedFramePos = -1;
  ProjektInfo* m_pDelayedFrameOf = nullptr;
  bool m_bDelayedFrameTimer = false;
  std::unique_ptr<CRecorderExplorerHost> m_pExplorerHost;
  std::unique_ptr<IRecorderExplorerPanel> m_pExplorer;
  std::unique_ptr<CRecorderPreviewMonitor> m_pPreviewMonitor;
  std::unique_ptr<CVCRControlsContainer> m_pContainer;
  std::unique_ptr<CVCRStatusBarCtrl> m_pStatusBar;
  std::unique_ptr<CVCRMediaCenterStartDialog> m_pStartDialog;
  std::unique_ptr<CVCRExplorerStartDialog> m_pExplorerStart;
  int m_nExplorerStartFocusId = 0;
  std::unique_ptr<CVCRControlsFullscreen> m_pFullscreen;
  std::unique_ptr<CJXPirv_ToolTip> m_pToolTip;
  CVideoRecorderBottomBar* m_pBar = nullptr;
  bool m_bMonitorShown = true;
  bool m_bFullscreen = false;
  bool m_bFullscreenBusy = false;
  bool m_bRememberPlacement = false;
  bool m_bHideArmed = false;
  // The control the remote used last, and the one of the start page, the TV
  // bar and the VCR bar.
  int m_nLastFocusedId = 0;
  int m_nRememberedControl[3] = {0, 0, 0};
  bool m_bInitialised = false;
  bool m_bDragging = false;
  bool m_bChannelListShown = false;
  // Told by the device's controller, possibly from its own thread.
  std::atomic<bool> m_bFilterGraphRunning{false};
  // The smart preview's video movie last painted, and whether one is
  // awaited: play positions of that movie repaint the picture.
  std::atomic<ProjektInfo*> m_pShownPreviewMovie{nullptr};
  std::atomic<bool> m_bPreviewVideoAwaited{false};
  bool m_bChannelListHiddenByMinimise = false;
  bool m_bMenuOpen = false;
  POINT m_DragGrab{};
  RECT m_WindowModeRect{};
  int m_Margins[4] = {kRecorderMarginLeft, kRecorderMarginTop, kRecorderMarginRight, kRecorderMarginBottom};
  time_t m_StateStart = 0;
  int32_t m_nKeyCount = 0;
  int32_t m_nClickCount = 0;
};

// The least window of the recorder ((-1, -1) while it is not open), the work
// area it is enlarged to and the saved window size ((-1, -1) when none).
SIZE GetRecorderMinWindowSize();
RECT GetRecorderWorkArea();
SIZE GetSavedRecorderWindowSize();
// The open recorder's video area takes the size of the device's picture
// (as far as the least window allows); false without a window or picture.
bool ResizeRecorderToCaptureSize();
// The recorder's least window is at least as large as the window for the
// device's picture (so the window cannot be brought down to it).
bool IsRecorderAtLeastCaptureSize();
// The recorder's video area has the size of the device's picture.
bool IsRecorderAtCaptureSize();

// The recorder's global functions (lower libraries reach them through
// their service sets).
// The add flags of an analog timeshift's next part: the alternative ones
// under the program's option for them.
uint32_t RecorderTimeshiftPartAddFlags();

namespace vrec {

// The open recorder window, else null.
CRecorder* GetRecorderWindow();
// The capture graph of the recorder's device started or stopped; nothing
// without a recorder window.
void StartRecorderFilterGraph();
void StopRecorderFilterGraph();
// The running programme in the recorder's information bar, when the window
// is open and shows its information bar.
void ShowRecorderProgrammeInfo();
bool IsRecorderWindowActive();
// The running recording's length for the position display (see
// CRecorder::RecordingLengthInSamples); false without the window.
bool GetRecordingLengthInSamples(int64_t* length);
// Gives a popup menu of the recorder the window's menu style: 0 for no menu
// or without the recorder window, else 1.
int ApplyRecorderMenuStyle(CJX_Menu* menu);
// A skinned popup menu's WM_MEASUREITEM and WM_DRAWITEM reach the menu
// while it is tracked for this owner; true when the message was one.
bool ForwardMenuOwnerDraw(HWND owner, UINT message, LPARAM lParam);
// Active and on the TV or VCR page.
bool IsRecorderInTvOrVcrMode();
// Active and the picture comes from a project (states 2 and 4).
bool IsRecorderPreviewing();
// Active in state 5 or 6.
bool IsRecorderInDigitalState();
bool HasRecorderBottomBar();
// The recorder's capture engine, null without the window or an engine.
CCaptureEngine* GetRecorderCaptureEngine();
// The text as channel name on the bottom bar.
void SetRecorderChannelText(const char* text);
// A key the recorder's pages are walked with: WM_KEYDOWN of an arrow key,
// or with `withDigits` of '1' to '9'; false without the window.
bool IsRecorderNavigationKey(UINT message, WPARAM key, bool withDigits);
// An arrow key's message posted to the recorder window: 1, else 0.
int PostRecorderNavigationKey(UINT message, WPARAM key);
// Opens the window in the monitor's place (once); true when it is open.
bool OpenVideoRecorderWindow();
void CloseVideoRecorderWindow();
// Asks whether to watch "Tutorials/recorder.wmv" of the program folder (when
// it is there and the window is open); true when it is played.
bool OfferIntroductoryVideo();
// The newest movies (".LRF") of the folder, newest first, at most four.
std::vector<std::string> RecentRecordings(const std::string& folder);
// The information bar's volume text.
std::string RecorderVolumeText(int volume, bool muted);
// The planned recordings the window arms (the guide's list; null: the
// program's own list, loaded from the record events file on first use).
// Returns the one before.
CExtRecCtrl* SetRecorderGuide(CExtRecCtrl* guide);
CExtRecCtrl* GetRecorderGuide();

// Movies and recordings.
void SetProjectAspect(ProjektInfo* project, double aspect);
void MarkGrowingProject(ProjektInfo* project);
// The first video object of the project shows its source from 2 seconds
// earlier (a digital recording starts ahead of its pictures' time stamps).
void ShiftVideoStart(ProjektInfo* project);
// What "CaptureOptionFlags" asks of a recording once the window closed, on
// the objects of the project's first track: commercials cut, scenes found
// (kept as takes and/or as objects), chapter markers set.
void ProcessRecordingsAfterClose(ProjektInfo* project);
// The newest recording (or, without the window, the active movie) goes to
// disc: the window closes, the movie and the disc project are saved and the
// main window goes on to burning.
void FinishDirectToDisc();

}  // namespace vrec

using vrec::CloseVideoRecorderWindow;
using vrec::GetRecorderGuide;
using vrec::GetRecordingLengthInSamples;
using vrec::GetRecorderWindow;
using vrec::FinishDirectToDisc;
using vrec::MarkGrowingProject;
using vrec::ProcessRecordingsAfterClose;
using vrec::ShiftVideoStart;
using vrec::OfferIntroductoryVideo;
using vrec::RecentRecordings;
using vrec::RecorderVolumeText;
using vrec::OpenVideoRecorderWindow;
using vrec::SetProjectAspect;
using vrec::SetRecorderGuide;

// Fills the services the lower libraries ask of the recorder.
void InstallRecorderServices();
