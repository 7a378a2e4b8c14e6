#include "tv/recorder/VideoRecorder.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <thread>

#include "core/files/ProgramFolders.h"
#include "core/log/Logger.h"
#include "core/memory/ProgramBase.h"
#include "core/settings/ProgramProfile.h"
#include "core/settings/ProgramSettings.h"
#include "core/settings/UsageStatistics.h"
#include "core/text/TimeFormat.h"
#include "core/system/Requesters.h"
#include "gui/dialogs/templates/CJXControlTemplateCacheEntry.h"
#include "gui/legacy/requester/Requesters.h"
#include "model/insert/AddFile.h"
#include "model/records/ProjektFunctions.h"
#include "model/records/ShellServices.h"
#include "model/services/NewMovies.h"
#include "model/services/ProjektSizeTempo.h"
#include "monitor/ddraw/CDirectDrawWindow.h"
#include "monitor/graphics/CGraphics.h"
#include "tv/recorder/MediaBottomBar.h"
#include "titles/easyfx/EasyFxDialog.h"
#include "monitor/services/MonitorLaunchServices.h"
#include "monitor/services/MonitorServices.h"
#include "gui/layout/CLayoutWndManager.h"
#include "gui/layout/RemoteControlConsumer.h"
#include "audio/mixer/MixerProject.h"
#include "audio/playback/PlaybackCommands.h"
#include "audio/playback/PlaybackOutputServices.h"
#include "audio/preview/PreviewServices.h"
#include "audio/preview/PreviewStates.h"
#include "audio/preview/SmartPreviewObject.h"
#include "model/media/ImportFileInfo.h"
#include "formats/import/ImportDialogs.h"
#include "model/records/PlaybackServices.h"
#include "capture/captureengine/CaptureEngine.h"
#include "capture/common/CaptureSettingsServices.h"
#include "capture/common/CaptureTvServices.h"
#include "gui/dialogs/requester/RequesterSkin.h"
#include "platform/com/ComRuntime.h"
#include "video/engine/EngineServices.h"
#include "video/engine/GraphicBuffers.h"
#include "video/engine/RenderEntry.h"
#include "video/paint/VideoPaint.h"
#include "audio/playback/PlayUnitOps.h"
#include "core/events/PlayPosition.h"
#include "core/events/PositionShown.h"
#include "model/records/Markers.h"
#include "video/media/MediaFrameServices.h"
#include "export/vidx/StatusLineServices.h"
#include "platform/gdi/Gdi.h"
#include "platform/ui/CommCtrl.h"
#include "platform/ui/Controls.h"
#include "platform/ui/HandedPointers.h"
#include "platform/ui/Menus.h"
#include "platform/mfc/WinApp.h"
#include "platform/ui/User.h"
#include "platform/win/Handles.h"
#include "platform/win/Sync.h"
#include "platform/win/Threads.h"
#include "platform/win/Time.h"
#include "platform/win/Waitable.h"
#include "core/log/DebugDialogSettings.h"
#include "platform/win/Folders.h"
#include "tv/recorder/RecorderInfoWindow.h"
#include "gui/controls/tooltip/CJXPirv_ToolTip.h"
#include "core/files/Paths.h"
#include "tv/recorder/RecorderLiveBuffer.h"
#include "monitor/videomode/VideoModeKinds.h"
#include "tv/recorder/RecorderPreviewMonitor.h"
#include "export/vidx_MPEGMux/MPEGMuxExport.h"
#include "platform/win/StringTable.h"
#include "project/load/ProjectFiles.h"
#include "records/PlayListEntry.h"
#include "records/Ranges.h"
#include "tv/recorder/EngineRecorderCapture.h"
#include "tv/recorder/RecordNameDialog.h"
#include "tv/recorder/RecorderBottomBar.h"
#include "tv/dvb/EpgInterface.h"
#include "tv/dvb/EventWorkerThread.h"
#include "tv/recorder/RecorderRegistry.h"
#include "tv/recorder/RecorderUsageServices.h"
#include "tv/recorder/VCRControls.h"
#include "tv/recorder/VCRStatusBar.h"
#include "capture/capturebase/RecordItem.h"
#include "core/files/FileCopy.h"
#include "formats/jxv/ExportModuleInterfaces.h"
#include "model/records/Lookups.h"
#include "records/Projekt.h"
#include "tv/channels/ChannelListWindow.h"
#include "tv/channels/ChannelMap.h"
#include "capture/dvrecord/DVRecordServices.h"
#include "capture/dvrecord/RecordingImport.h"
#include "capture/options/CaptureOptions.h"
#include "capture/options/RecordingPostProcess.h"
#include "core/events/UiMailbox.h"
#include "core/memory/MinList.h"
#include "disc/discmaker/DiscProjekt.h"
#include "model/edit/TempoVolume.h"
#include "model/records/ObjectPosition.h"
#include "project/avd/ProjektDescription.h"
#include "model/records/Objects.h"
#include "model/records/ViewServices.h"
#include "videofx/cutcommercial/FrameAnalysis.h"
#include "videofx/scenerecognition/SceneRecognition.h"
#include "tv/epg/EpgDataManager.h"
#include "tv/epg/ExtRecCtrl.h"
#include "tv/epg/ProgrammeInfo.h"
#include "tv/epg/RecorderClock.h"

namespace {

namespace fs = std::filesystem;

constexpr char kFile[] = "VideoRecorder.cpp";
constexpr UINT kIntroQuestion = 4916;
constexpr UINT kWatchVideo = 4909;
constexpr UINT kAbort = 1506;
constexpr UINT kPlayTutorialMessage = 1184;
constexpr char kIntroductoryVideo[] = "recorder.wmv";
constexpr UINT kRecordSoonQuestion = 186;
constexpr UINT kYes = 1638;
constexpr UINT kLoadMediaTitle = 2699;
constexpr UINT kLoadMediaFilter = 2712;
constexpr UINT kNo = 1940;
constexpr UINT kCloseQuestion = 2776;
constexpr UINT kDoNotClose = 2669;
constexpr UINT kDeleteRecording = 5121;
constexpr UINT kPreviousRecordingHint = 5398;
constexpr UINT kOkButton = 2719;
// How a new part of an analog timeshift is added to its movie.
constexpr uint32_t kTimeshiftPartAddFlags = 4097;
constexpr uint32_t kTimeshiftPartAddFlagsAlternative = 36865;
// The program's option that adds files to the arrangement with the
// alternative flags.
constexpr uint32_t kProgramFlagAlternativeAdd = 0x10000000;
constexpr UINT kNoCaptureDeviceMessage = 3330;
constexpr char kRecorderSkin[] = "vcr/CVideoRecorder.ini";
constexpr char kMenuStyleTemplate[] = "JX_MENU_PROPERTIES";
constexpr UINT kRecorderIcon = 5119;
constexpr LONG_PTR kRecorderToolTipId = 6147;
constexpr time_t kRecordSoonSeconds = 5 * 60;
// A planned recording due within this keeps a direct-to-disc recording
// from going to disc.
constexpr time_t kNextRecordingDueSeconds = 60;
constexpr UINT kRadioNotBurnedHint = 7329;
constexpr UINT kNoDeviceForRecording = 4282;
constexpr UINT kRetryButton = 137;
constexpr UINT kCloseButton = 2718;
constexpr time_t kCloseQuestionSeconds = 60;
constexpr time_t kDigitalFinishDelaySeconds = 10;
// The project flags of a recording.
constexpr uint32_t kProjectDigitalRecording = 0x1000;
constexpr uint32_t kProjectTimeshift = 0x8000;
constexpr uint32_t kObjectTimeshift = 0x4000000;

CRecorder* g_recorder = nullptr;
// Whether the layout windows noted the places the user gave them before the
// recorder opened: the recorder's screen does not note them, the main
// screen takes its own way back when the recorder is gone.
int32_t g_layoutTrackingBefore = 1;

// The main video monitor again, in the place the main screen's layout keeps
// for it, and the main screen back in the layout it showed before the
// recorder opened.
void RestoreMonitor() {
  CreateMainVideoMonitor(AfxGetMainWnd(), true);
  SwitchToLayout(GetStoredLayoutId());
  RefreshCurrentLayout();
  EnableLayoutTracking(g_layoutTrackingBefore);
}

// The main window drawn whole, its frames and every child's included: the
// recorder's window lay over the main screen, and what it covered (the movie
// window's frame among it) is not all painted again by the layout alone.
void RedrawMainScreen() {
  CWnd* main = AfxGetMainWnd();
  if (!main || !main->m_hWnd) return;
  ::RedrawWindow(main->m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
}

// The program setting "DontShowVideoPreviewVCR" of section "Special".
bool RecorderHidesPreviewWhileRecording() {
  return ReadProgramIniInt("Special", "DontShowVideoPreviewVCR", 0) != 0;
}
CExtRecCtrl* g_guide = nullptr;

// A recording made at once is named by its start, "day-month-year_hourminute-
// seconds"; a stamp that begins a file of the folder already moves on by a
// second, so that no earlier recording (the same hour again when the clocks
// go back) is written over.
std::string FreeTimeStampedRecordFile(const std::string& folder, time_t start) {
  const auto taken = [&](const std::string& stamp) {
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
      if (it->path().filename().string().rfind(stamp, 0) == 0) return true;
    return false;
  };
  std::string stamp = CTime(start).Format("%d-%m-%Y_%H%M-%S");
  for (int round = 0; round < 1000 && taken(stamp); ++round) stamp = CTime(++start).Format("%d-%m-%Y_%H%M-%S");
  return (fs::path(folder) / (stamp + ".MPG")).string();
}

int32_t& StateWord() {
  static int32_t withoutBase = RECSTATE_OFF;
  return SampleBase ? SampleBase->sb_nVideoRecorderState : withoutBase;
}

std::string LoadText(UINT id) {
  std::string text;
  JxLoadString(id, text);
  return text;
}

const char* StateName(int32_t state) {
  static const char* const names[] = {"Off", "Live TV (analog)", "Playback", "Recording (analog)",
                                      "Timeshift", "Live TV (digital)", "Recording (digital)", "Introductory video"};
  return state >= 0 && state <= 7 ? names[state] : "";
}

}  // namespace

RecorderPictureSource PictureSourceOfState(int32_t state) {
  switch (state) {
    case RECSTATE_ANALOG_LIVE:
      return RecorderPictureSource::PreviewGraph;
    case RECSTATE_PLAYBACK:
    case RECSTATE_TUTORIAL:
      return RecorderPictureSource::VideoEngine;
    case RECSTATE_ANALOG_RECORD:
      return RecorderPictureSource::RecordGraph;
    case RECSTATE_TIMESHIFT:
      return RecorderPictureSource::DelayedEngine;
    case RECSTATE_DIGITAL_LIVE:
      return RecorderPictureSource::DigitalGraph;
    case RECSTATE_DIGITAL_RECORD:
      return RecorderPictureSource::DigitalRecord;
    default:
      return RecorderPictureSource::None;
  }
}

// ---- the settings keeper

CRecorderOriginalSettingsKeeper::CRecorderOriginalSettingsKeeper()
    : monitorMaximized_(ProgramSettings.VideoMonitorMaximized),
      stretchForMaximized_(ProgramSettings.DDrawStretchForMaximized),
      optimizationMode_(GetVideoOutputType()),
      keepAspect_(ProgramSettings.KeepAspRatioForVideoMonitor),
      width_(InitialSettings.movieWidth),
      height_(InitialSettings.movieHeight),
      aspect_(InitialSettings.movieAspect),
      frameRate_(InitialSettings.frameRate),
      precision_(ProgramSettings.RealtimePrecision),
      antiCroppingFrame_(InitialSettings.antiCroppingShowFrame) {
  const bool ntsc = ProgramBaseIsNtscCountry();
  ProgramSettings.DDrawStretchForMaximized = 1;
  InitialSettings.movieWidth = 720;
  InitialSettings.movieHeight = ntsc ? 480 : 576;
  InitialSettings.movieAspect = 4.0 / 3.0;
  InitialSettings.frameRate = ntsc ? 29.970029970029973 : 25.0;
  ProgramSettings.RealtimePrecision = kRecorderPrecision;
  InitialSettings.antiCroppingShowFrame = 0;
}

CRecorderOriginalSettingsKeeper::~CRecorderOriginalSettingsKeeper() {
  ProgramSettings.VideoMonitorMaximized = monitorMaximized_;
  ProgramSettings.DDrawStretchForMaximized = stretchForMaximized_;
  // Render threads read the output type while the recorder closes.
  SetVideoOutputType(optimizationMode_);
  ProgramSettings.KeepAspRatioForVideoMonitor = keepAspect_;
  InitialSettings.movieWidth = width_;
  InitialSettings.movieHeight = height_;
  InitialSettings.movieAspect = aspect_;
  InitialSettings.frameRate = frameRate_;
  ProgramSettings.RealtimePrecision = precision_;
  InitialSettings.antiCroppingShowFrame = antiCroppingFrame_;
}

// ---- the window

CRecorder::CRecorder()
    : CJXPirv_BeautyDialog(IDD_VIDEO_RECORDER, nullptr),
      m_SettingsKeeper(std::make_unique<CRecorderOriginalSettingsKeeper>()),
      m_pCapture(CreateRecorderCapture()),
      m_Poll(*this, GetRecorderGuide()),
      m_TimeshiftRecStart(JxRecorderNow()),
      m_TimeshiftRecEnd(JxRecorderNow()) {}

CRecorder::~CRecorder() {
  // The status window goes with the recorder; it opens again with the next
  // recorder window.
  if (m_pInfoWindow) {
    CVideoRecorderINFO* info = m_pInfoWindow;
    info->SetRecorder(nullptr);
    m_pInfoWindow = nullptr;
    if (info->m_hWnd) info->DestroyWindow();
  }
  JoinRemoteControl(false);
  if (m_pToolTip && m_pToolTip->m_hWnd) m_pToolTip->DestroyWindow();
  m_pToolTip.reset();
  CloseDigitalLiveProject();
  m_pPreviewMonitor.reset();
  m_pExplorer.reset();
  m_pBar = nullptr;
  m_pContainer.reset();
  m_pStatusBar.reset();
  m_pFullscreen.reset();
  m_pStartDialog.reset();
  m_pExplorerStart.reset();
  if (m_pCapture) m_pCapture->Shutdown();
  StateWord() = RECSTATE_OFF;
  if (g_recorder == this) g_recorder = nullptr;
}

bool CRecorder::LoadSkin() {
  static const std::pair<const char*, int> kNamed[] = {
      {"IDC_VCR_LOGO", 6960},       {"IDC_VCR_TITLE", 5831},     {"IDC_VCR_TOPMOST", 6046},
      {"IDC_VCR_ENLARGE", 4856},    {"IDC_VCR_WINDOWMODE", 4857}, {"IDC_VCR_FULLSCREEN", 4951},
      {"IDC_VCR_MINIMIZE", 4855},   {"IDC_VCR_HELP", 7221},      {"IDC_VCR_CLOSE", 6618},
      {"IDC_VCR_PREV", 7108},       {"IDC_VCR_NEXT", 7109},      {"IDC_VCR_UP", 7042},
      {"IDC_VCR_ROOT", 7104},       {"IDC_VCR_ROOTPHOTOS", 7105}, {"IDC_VCR_ROOTMUSIC", 7106},
      {"IDC_VCR_ROOTVIDEOS", 7107}, {"IDC_VCR_EXPLORERTITLE", 7110}};
  for (const auto& [name, id] : kNamed) AddControlEntry(name, id, nullptr, nullptr);
  if (!LoadDialogSkin(kRecorderSkin, false, "Bitmaps/jxgui.4.0/", true)) return false;
  return ApplyControlFont("IDC_TITLE_CAPTION", "jxgui4_0_caption", false, true);
}

void CRecorder::FireTemplatesLoaded(CJX_Sender* s, CJXIniFileReader* reader, CJXControlTemplateCacheEntry* controls,
                                    CJXControlTemplateCacheEntry* dialogControls) {
  CJXPirv_BeautyDialog::FireTemplatesLoaded(s, reader, controls, dialogControls);
  OnControlTemplatesLoaded(controls, dialogControls);
}

void CRecorder::OnControlTemplatesLoaded(CJXControlTemplateCacheEntry* first, CJXControlTemplateCacheEntry* second) {
  for (CJXControlTemplateCacheEntry* cache : {first, second}) {
    if (!cache) continue;
    if (const auto* style = cache->FindTemplateRecord<JX_MENU_PROPERTIES>(kMenuStyleTemplate)) m_MenuStyle = *style;
  }
}

BOOL CRecorder::OnInitDialog() {
  std::unique_lock<std::recursive_mutex> hold(m_Lock);
  // The wait cursor shows while the devices and the first page start.
  struct WaitCursor {
    HCURSOR before = ::SetCursor(::LoadCursor(nullptr, IDC_WAIT));
    ~WaitCursor() { ::SetCursor(before); }
  } wait;
  const BOOL result = CJXPirv_BeautyDialog::OnInitDialog();
  m_WindowThread = ::GetCurrentThreadId();
  CreatePreviewMonitor();
  if (m_pCapture) m_pCapture->SetEventWindow(m_hWnd);
  LoadSkin();
  ModifyStyle(0, WS_CLIPCHILDREN);
  // The window's own icon, on the main window too, and a taskbar button of
  // its own.
  if (HICON icon = ::LoadIcon(nullptr, MAKEINTRESOURCE(kRecorderIcon))) {
    for (CWnd* window : {static_cast<CWnd*>(this), AfxGetMainWnd()}) {
      if (!window || !window->m_hWnd) continue;
      ::SendMessage(window->m_hWnd, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
      ::SendMessage(window->m_hWnd, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon));
    }
  }
  ModifyStyleEx(0, WS_EX_APPWINDOW);
  CheckDlgButton(ID_RECORDER_TOPMOST, (ProgramSettings.VidRecFlags & kVidRecTopmost) ? BST_CHECKED : BST_UNCHECKED);
  ArmNextScheduledRecording();
  // The program's recorder device list starts with what the system lists
  // the first time.
  if (m_pCapture && GetUsageList("VCR_Devices").empty())
    for (const std::string& name : m_pCapture->EnumerateDevices()) AddToUsageList("VCR_Devices", name.c_str());
  CountRecorderUse("UseVCR");
  MoveCaptureFileToRecordingFolder();
  m_StateStart = JxRecorderNow().GetTime();
  ProgramSettings.KeepAspRatioForVideoMonitor = 1;
  PlaceWindow();
  ArmNextScheduledRecording();
  CreatePageDialogs();
  if (ProgramSettings.VidRecFlags & kVidRecInfoBar) {
    // The information bar follows the setting from the start.
    ProgramSettings.VidRecFlags &= ~kVidRecInfoBar;
    ToggleInfoBar();
  }
  ShowControlsContainer(SW_HIDE);
  ShowWindow(SW_SHOW);
  {
    CVideoRecorderWorkerWindow busy(this);
    m_pWorkerWindow = &busy;
    SetRecorderState(RECSTATE_PLAYBACK, 0, true, true);
    for (int id : {static_cast<int>(ID_RECORDER_TOPMOST), static_cast<int>(ID_RECORDER_WINDOW_MODE),
                   static_cast<int>(ID_RECORDER_ENLARGE), 7042, 7108, 7109, 7104, 7105, 7107, 7110, 7106})
      if (HWND item = ::GetDlgItem(m_hWnd, id)) ::ShowWindow(item, SW_HIDE);
    static const int kPages[] = {0, kPageTv, kPageVcr, kPagePhotos, kPageVideos, kPageAudio};
    const int32_t mode = ProgramSettings.VidRecMCStartMode;
    if (mode >= 1 && mode <= 5) {
      SwitchPage(kPages[mode]);
    } else {
      ShowMonitor(false);
      ShowMediaCenterStartPage(true);
    }
    m_pWorkerWindow = nullptr;
  }
  if (ProgramSettings.VidRecFlags & kVidRecFullscreen) {
    ProgramSettings.VidRecFlags &= ~kVidRecFullscreen;
    SetMaximized(true);
  }
  JoinRemoteControl(true);
  // The play position of the page's project reaches the VCR bar.
  m_PositionSubscription = events::OnProjectChanged().Subscribe([this](const ProjectChanged& change) {
    if (change.what == ProjectChange::StartMarker && change.project && change.project == ActiveProject())
      ShowPlayPosition(change.detail);
  });
  // So does the program's play-position display, which follows the playing
  // movie: the bar's time and slider move with the playback.
  m_PositionShownSubscription = events::OnPositionShown().Subscribe([this](const PositionShown& shown) {
    if (shown.project && shown.project == ActiveProject()) ShowPlayPosition(shown.position);
  });
  // The movie the window plays shows the frame of each position it reaches.
  m_PlayPositionSubscription = events::OnPlayPosition().Subscribe([this](const PlayPosition& at) {
    // So does the video the smart preview plays, from its first position on.
    const bool preview = at.project && at.project != m_pPlaybackProject &&
                         (at.project == m_pShownPreviewMovie.load() ||
                          (!m_pShownPreviewMovie.load() && m_bPreviewVideoAwaited.load()));
    if (at.project && (at.project == m_pPlaybackProject || preview) && m_hWnd &&
        PictureSource() == RecorderPictureSource::VideoEngine) {
      const RECT picture = GetPictureRect();
      ::InvalidateRect(m_hWnd, &picture, FALSE);
    }
  });
  // Playback's start and stop refresh the page's bar (its play button).
  m_PlaybackSubscription = events::OnPlaybackEvent().Subscribe([this](const PlaybackEvent& event) {
    const bool starting = event.event == PLAYBACK_EVENT_STARTING;
    const bool stopped = event.event == PLAYBACK_EVENT_STOPPED;
    if (starting || stopped || event.event == PLAYBACK_EVENT_ONCE_END) UpdateCurrentBar();
    // A start is announced before the transport plays, so the refresh found
    // it resting: the bar's play button goes by the announcement.
    if (starting && m_pBar) m_pBar->OnPlaybackStarting(event.project);
    // Without a TV or VCR bar the media page's bar hears of it.
    if (CVCRContainerBottomBar* media = m_pBar ? nullptr : MediaBar()) {
      if (starting) media->OnPlaybackStarted();
      if (stopped) media->OnPlaybackStopped();
    }
  });
  CountRecorderUse(IsDigitalSource() ? "UseVCR_DVB" : "UseVCR_Analog");
  if (!m_pToolTip) {
    auto tip = std::make_unique<CJXPirv_ToolTip>();
    if (tip->Create(this, CS_VREDRAW | CS_HREDRAW | CS_SAVEBITS | CS_BYTEALIGNCLIENT, "TT_DEFAULT_STYLE")) {
      ::SetWindowLongPtr(tip->m_hWnd, GWLP_ID, kRecorderToolTipId);
      m_pToolTip = std::move(tip);
    }
  }
  m_bInitialised = true;
  m_bRememberPlacement = !m_bFullscreen;
  // The status window comes back when it was still open as it went.
  if (!IsDebugDialogClosed(IDD_VCR_STATUS, (JxHomeDir() + "/" + kDebugDialogIniName).c_str()))
    OpenRecorderInfoWindow();
  LayoutAfterSize();
  return result;
}

int32_t CRecorder::GetRecorderState() const { return StateWord(); }

HWND CRecorder::ChannelListWindow() const {
  CChannelMap* map = m_pCapture ? m_pCapture->ChannelMap() : nullptr;
  CVCRChannelList* list = map ? map->ChannelListWindow() : nullptr;
  return list ? list->GetSafeHwnd() : nullptr;
}

bool CRecorder::IsChannelListShown() const {
  // With a channel map its window tells; without one the last request does.
  if (m_pCapture && m_pCapture->ChannelMap()) {
    HWND list = ChannelListWindow();
    return list && ::IsWindowVisible(list);
  }
  return m_bChannelListShown;
}

void CRecorder::MoveCaptureFileToRecordingFolder() {
  CCaptureEngine* engine = m_pCapture ? m_pCapture->CaptureEngine() : nullptr;
  if (!engine) return;
  const std::string name = std::filesystem::path(engine->CaptureFile()).filename().string();
  if (name.empty()) return;
  const std::string folder = engine->GetRecordingFolder(RecordingFolder());
  char path[MAX_PATH] = {};
  BuildPath(path, folder.c_str(), name.c_str());
  engine->SetCaptureFile(path);
}

RecorderPictureSource CRecorder::PictureSource() const {
  // Nothing shows without a device or a project behind the state.
  const int32_t state = GetRecorderState();
  const RecorderPictureSource source = PictureSourceOfState(state);
  switch (source) {
    case RecorderPictureSource::PreviewGraph:
    case RecorderPictureSource::DigitalGraph:
      return Capture() && Capture()->IsPreviewing() ? source : RecorderPictureSource::None;
    case RecorderPictureSource::RecordGraph:
    case RecorderPictureSource::DigitalRecord:
      return Capture() && Capture()->IsCapturing() ? source : RecorderPictureSource::None;
    case RecorderPictureSource::DelayedEngine:
      return m_pRecordingProject ? source : RecorderPictureSource::None;
    default:
      return source;
  }
}

bool CRecorder::IsDigitalSource() {
  // Asked during a device step, the device's kind is the one it had.
  if (m_bDeviceStep) return m_nNetworkType != 0;
  return m_pCapture && m_pCapture->GetDvbNetworkType() != 0;
}

bool CRecorder::IsRecording() { return Capture() && Capture()->IsCapturing(); }

uint32_t RecorderTimeshiftPartAddFlags() {
  return (InitialSettings.flags & kProgramFlagAlternativeAdd) ? kTimeshiftPartAddFlagsAlternative
                                                              : kTimeshiftPartAddFlags;
}

void CRecorder::SetFilterGraphRunning(bool running) {
  if (m_bFilterGraphRunning.exchange(running) != running && m_hWnd) ::InvalidateRect(m_hWnd, nullptr, FALSE);
}

bool CRecorder::IsDeviceReady() const { return Capture() && Capture()->IsDeviceReady(); }

double CRecorder::RecordedSeconds() { return Capture() ? Capture()->RecordedSeconds() : 0.0; }

uint64_t CRecorder::RecordedBytes() { return Capture() ? Capture()->RecordedBytes() : 0; }

std::string CRecorder::RecordingFolder() { return RecorderRecordingFolder(); }

void CRecorder::SetPollTimer(bool running) {
  m_bPollTimer = running;
  if (!m_hWnd) return;
  if (running)
    ::SetTimer(m_hWnd, TIMER_RECORD_POLL, kRecordPollMillis, nullptr);
  else
    ::KillTimer(m_hWnd, TIMER_RECORD_POLL);
}

void CRecorder::ShowRecorderMessage(UINT stringId) { ShowMessageById(static_cast<long>(stringId), MB_OK); }

namespace {

constexpr UINT kFreeSpaceString = 4780;
constexpr UINT kNoProgrammeInfoString = 5481;
constexpr UINT kCpuString = 3557;
constexpr UINT kTimeSynchronizedString = 5682;
constexpr UINT kGettingTimeString = 5679;
constexpr UINT kProgrammeInfoFirstMillis = 3000;
constexpr UINT kProgrammeInfoAgainMillis = 2000;
constexpr UINT kTimeSyncMillis = 500;
// The title among an event's texts.
constexpr int kProgrammeTitleText = 2;
constexpr UINT kRecordedString = 4779;
constexpr UINT kTimeshiftDoneString = 215;
constexpr UINT kNextRecordingString = 4778;
constexpr UINT kNothingPlannedString = 4807;
constexpr UINT kLastCaptureRateString = 4908;
constexpr UINT kVolumeString = 7069;
constexpr UINT kVolumeOffString = 7070;
constexpr size_t kVolumeBarWidth = 22;

std::string GroupedMegabytes(uint64_t bytes) {
  char grouped[48] = {};
  FormatNumberGrouped64(static_cast<int64_t>(bytes / 1048576), grouped);
  return grouped;
}

std::string FreeSpaceText(uint64_t freeBytes) {
  std::string format = LoadText(kFreeSpaceString);
  const size_t at = format.find("%s");
  if (at == std::string::npos) return format;
  return format.replace(at, 2, GroupedMegabytes(freeBytes));
}

}  // namespace

void CRecorder::ShowCpuShare() {
  const double load = capturesettings::CpuUsage();
  if (load < 0) return;
  char text[64] = {};
  std::snprintf(text, sizeof text, "%s: %3.1lf%% ", LoadText(kCpuString).c_str(), load);
  SetStatus(text, STATUS_PANE_LEFT, 0);
}

void CRecorder::ShowRecordingProgress(uint64_t freeBytes, double seconds, bool fromClock, uint64_t writtenBytes) {
  if (!m_bTimeshiftStopPending) ShowCpuShare();
  SetStatus(FreeSpaceText(freeBytes), STATUS_PANE_RIGHT, 0);
  if (m_bTimeshiftStopPending) {
    SetStatus(LoadText(kTimeshiftDoneString), STATUS_PANE_MAIN, 0);
    return;
  }
  if (writtenBytes == 0) return;
  const long long total = seconds > 0.0 ? static_cast<long long>(seconds) : 0;
  long long hours = total / 3600;
  if (fromClock) hours %= 24;
  // The table's text counts with 64-bit "%I64d".
  std::string format = LoadText(kRecordedString);
  for (size_t at = format.find("%I64d"); at != std::string::npos; at = format.find("%I64d", at))
    format.replace(at, 5, "%lld");
  char text[160] = {};
  std::snprintf(text, sizeof text, format.c_str(), hours, total / 60 % 60, total % 60,
                GroupedMegabytes(writtenBytes).c_str());
  SetStatus(text, STATUS_PANE_MAIN, 0);
}

void CRecorder::ShowFreeSpace() {
  if (IsRecording()) return;
  const uint64_t freeBytes = MeasureFreeBytes(RecordingFolder());
  m_Poll.SetStartFreeBytes(freeBytes);
  SetStatus(FreeSpaceText(freeBytes), STATUS_PANE_RIGHT, 0);
}

std::string vrec::RecorderVolumeText(int volume, bool muted) {
  std::string shown;
  if (muted) {
    shown = LoadText(kVolumeOffString);
  } else {
    volume = std::clamp(volume, 0, 100);
    shown = "< " + std::string(static_cast<size_t>((volume + 4) / 5), '|');
    if (shown.size() < kVolumeBarWidth) shown += std::string(2 * (kVolumeBarWidth - shown.size()), ' ');
    shown += " >";
  }
  std::string format = LoadText(kVolumeString);
  const size_t at = format.find("%s");
  return at == std::string::npos ? format : format.replace(at, 2, shown);
}

void CRecorder::ShowVolume() {
  if (!Capture()) return;
  SetStatus(RecorderVolumeText(Capture()->Volume(), Capture()->IsMuted()), STATUS_PANE_MAIN, STATUS_TEXT_TIMED);
}

void CRecorder::ShowNextRecordingStatus() {
  std::string text;
  if (CExtRecCtrl* guide = GetRecorderGuide()) {
    const struct_ExtendedRecordList* next = guide->GetFirstRecordEntry();
    text = next && next->pStartTime ? next->pStartTime->Format(LoadText(kNextRecordingString).c_str())
                                    : LoadText(kNothingPlannedString);
  }
  SetStatus(text, STATUS_PANE_MAIN, STATUS_TEXT_IF_IDLE);
}

void CRecorder::RefreshIdleRecordStatus() {
  if (IsRecording() || !m_pContainer || !m_pContainer->m_hWnd || !::IsWindowVisible(m_pContainer->m_hWnd)) return;
  const int page = CurrentPage();
  if (page == kPageTv || (page == kPageVcr && m_pBar)) ShowNextRecordingStatus();
}

void CRecorder::SetStatusText(const std::string& text) {
  m_StatusText = text;
  SetStatus(text, STATUS_PANE_MAIN, 0);
  if (m_hWnd) ::InvalidateRect(m_hWnd, nullptr, FALSE);
}

void CRecorder::SetRecorderState(int32_t state, int32_t previewArg, bool rebuildNavigation, bool restartPlayback) {
  (void)rebuildNavigation;
  if (m_bDeviceStep) {
    TraceLog("%s: state %d refused while the device is busy\n", kFile, static_cast<int>(state));
    return;
  }
  const int32_t old = GetRecorderState();
  if (state != old) {
    if (m_pBar) m_pBar->ForgetPause();
    // What plays back stops when playback or a timeshift is left: the next
    // state shows a picture of its own.
    if ((old == RECSTATE_PLAYBACK || old == RECSTATE_TIMESHIFT) && playback::IsPlaying(nullptr))
      StopPlaybackAndSetCursor(shell::GetActiveProjektOr(ActiveProject()), false);
    // The live movie stops playing when digital television is left.
    if ((old == RECSTATE_DIGITAL_LIVE || old == RECSTATE_DIGITAL_RECORD) && m_pDigitalLiveProject &&
        playback::IsPlaying(m_pDigitalLiveProject))
      StopPlaybackAndSetCursor(m_pDigitalLiveProject, false);
    CountStateMinutes(old, state);
    StateWord() = state;
    switch (state) {
      case RECSTATE_OFF:
        break;
      case RECSTATE_PLAYBACK:
        if (Capture()) Capture()->RouteTunerAudio(false);
        ShowLivePicture(previewArg);
        break;
      case RECSTATE_ANALOG_RECORD:
      case RECSTATE_DIGITAL_RECORD:
        // The digital receiver records in its own state whatever the caller asked.
        StateWord() = IsDigitalSource() ? RECSTATE_DIGITAL_RECORD : RECSTATE_ANALOG_RECORD;
        if (Capture()) Capture()->RouteTunerAudio(true);
        break;
      case RECSTATE_TIMESHIFT:
        ShowLivePicture(previewArg);
        if (Capture()) {
          Capture()->RouteTunerAudio(false);
          const std::vector<std::string> files = Capture()->RecordedFiles();
          // A file that holds no picture yet is tried again at the next two
          // polls.
          m_TimeshiftOpenTries = 0;
          if (!files.empty() && !files.front().empty()) OpenTimeshiftFile();
        }
        break;
      case RECSTATE_TUTORIAL:
        break;
      default:
        ShowLivePicture(previewArg);
        if (Capture()) Capture()->RouteTunerAudio(true);
        break;
    }
    // A movie opened for playback plays as the recorder turns to it, once
    // through and without looping.
    if (restartPlayback && GetRecorderState() == RECSTATE_PLAYBACK && m_pPlaybackProject) {
      const uint32_t switches = m_pPlaybackProject->pi_PlaySwitches;
      m_pPlaybackProject->pi_PlaySwitches = PLAY_LOOP_OFF;
      StartPlayback(m_pPlaybackProject, 0, 0);
      m_pPlaybackProject->pi_PlaySwitches = switches;
    }
  }
  if (!IsRecording()) SetStatusText("");
  UpdateCurrentBar();
  // The VCR bar's time field shows the loaded recording's position at once:
  // what the movie's opening showed went by while the bar was still live.
  if (state != old && GetRecorderState() == RECSTATE_PLAYBACK && m_pBar && m_pBar->IsVcrBar())
    if (ProjektInfo* project = ActiveProject()) ShowPlayPosition(GetStartMarkerPos(project));
  if (m_hWnd) ::InvalidateRect(m_hWnd, nullptr, FALSE);
}

int CRecorder::ShowLivePicture(int32_t keepGraph) {
  std::lock_guard<std::recursive_mutex> hold(m_Lock);
  const int32_t state = GetRecorderState();
  if (!Capture()) return 0;
  // The live movie reads the writer's ring buffer: it goes before the
  // device's graph and its writer.
  if (state == RECSTATE_PLAYBACK || !keepGraph) CloseDigitalLiveProject();
  if (state == RECSTATE_PLAYBACK) {
    RunClosingDeviceStep([](IRecorderCapture& device) { device.Shutdown(); });
  } else if ((state == RECSTATE_ANALOG_LIVE || state == RECSTATE_ANALOG_RECORD || state == RECSTATE_DIGITAL_LIVE) &&
             !keepGraph) {
    bool opened = false;
    RunClosingDeviceStep([&opened](IRecorderCapture& device) {
      device.Shutdown();
      opened = device.ReinitializeDevices();
      if (opened) device.StartPreview(kPreviewFlags);
    });
    if (!opened) {
      TraceLog("%s: the capture device cannot be opened\n", kFile);
    } else if (IsDigitalSource() && state == RECSTATE_ANALOG_LIVE && GetRecorderState() == RECSTATE_ANALOG_LIVE) {
      StateWord() = RECSTATE_DIGITAL_LIVE;
    }
    // A digital receiver's writer fills its ring buffer from now on; the
    // poll opens the live movie once it holds enough.
    if (opened && IsDigitalSource()) {
      MarkPreBuffer();
      if (!m_bPollTimer) SetPollTimer(true);
    }
  }
  return 0;
}

bool CRecorder::RunDeviceStep(const std::function<void(IRecorderCapture&)>& step) {
  if (!m_pCapture) return false;
  if (m_bDeviceStep) {
    TraceLog("%s: a device step is refused while another runs\n", kFile);
    return false;
  }
  // Without the window, or off its thread, nothing waits for answers.
  if (!m_hWnd || m_WindowThread != ::GetCurrentThreadId()) {
    step(*m_pCapture);
    m_nNetworkType = m_pCapture->GetDvbNetworkType();
    return true;
  }
  HANDLE done = ::CreateEvent(nullptr, TRUE, FALSE, nullptr);
  if (!done) {
    step(*m_pCapture);
    m_nNetworkType = m_pCapture->GetDvbNetworkType();
    return true;
  }
  m_bDeviceStep = true;
  std::unique_ptr<CVideoRecorderWorkerWindow> busy;
  if (!m_pWorkerWindow) {
    busy = std::make_unique<CVideoRecorderWorkerWindow>(this);
    m_pWorkerWindow = busy.get();
  }
  IRecorderCapture* device = m_pCapture.get();
  std::atomic<int32_t> networkType{0};
  std::thread worker([device, &step, &networkType, done] {
    // The device's graph is made on this thread: it joins the
    // multithreaded model, whatever model the window's thread is in.
    const HRESULT com = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    step(*device);
    networkType.store(device->GetDvbNetworkType());
    if (SUCCEEDED(com)) CoUninitialize();
    ::SetEvent(done);
  });
  // The window (with its controls) and the busy window answer meanwhile;
  // what other windows of the thread have waiting stays in the queue for
  // their own loops, and messages sent from other threads (a question the
  // device asks on its thread) are delivered as always.
  const HWND answering[] = {m_hWnd, m_pWorkerWindow ? m_pWorkerWindow->m_hWnd : nullptr};
  for (;;) {
    MSG msg;
    for (HWND window : answering) {
      while (window && ::IsWindow(window) && ::PeekMessage(&msg, window, 0, 0, PM_REMOVE)) {
        ::TranslateMessage(&msg);
        ::DispatchMessage(&msg);
      }
    }
    if (::WaitForSingleObject(done, 0) == WAIT_OBJECT_0) break;
    // Woken by a message or the end of the step; the slice bounds a message
    // that came between the look and the wait.
    ::MsgWaitForMultipleObjects(1, &done, FALSE, 50, QS_ALLINPUT);
  }
  worker.join();
  ::CloseHandle(done);
  m_nNetworkType = networkType.load();
  if (busy) m_pWorkerWindow = nullptr;
  busy.reset();
  m_bDeviceStep = false;
  // What waited for the step comes now, in its order.
  std::vector<MSG> deferred;
  deferred.swap(m_DeferredMessages);
  for (const MSG& msg : deferred) ::PostMessage(msg.hwnd, msg.message, msg.wParam, msg.lParam);
  if (m_hWnd) ::InvalidateRect(m_hWnd, nullptr, FALSE);
  return true;
}

bool CRecorder::RunClosingDeviceStep(const std::function<void(IRecorderCapture&)>& step) {
  CChannelMap* map = m_pCapture ? m_pCapture->ChannelMap() : nullptr;
  CVCRChannelList* list = map ? map->ChannelListWindow() : nullptr;
  const bool suspended = list && list->GetSafeHwnd() && list->SuspendChannelPage();
  const bool ran = RunDeviceStep(step);
  // The window may have gone meanwhile (closed by a message the step's wait
  // delivered).
  if (suspended && map->ChannelListWindow() == list && list->GetSafeHwnd()) list->ResumeChannelPage();
  return ran;
}

HWND CRecorder::BusyWindow() const { return m_pWorkerWindow ? m_pWorkerWindow->m_hWnd : nullptr; }

void CRecorder::SendBarCommand(int id) {
  CJXPirv_BeautyDialog* bar = m_pContainer ? m_pContainer->Bar() : nullptr;
  if (bar && bar->m_hWnd) ::SendMessage(bar->m_hWnd, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0);
}

bool CRecorder::PrepareForStart(int channelKey) {
  // The settings dialog does not stand in the recording's way.
  if (m_pBar && m_pBar->IsSettingsDialogOpen()) m_pBar->CloseSettingsDialog();
  const int32_t state = GetRecorderState();
  switch (state) {
    case RECSTATE_ANALOG_LIVE:
    case RECSTATE_DIGITAL_LIVE:
    case RECSTATE_ANALOG_RECORD:
    case RECSTATE_TIMESHIFT:
    case RECSTATE_DIGITAL_RECORD:
      break;
    default:
      // A media page's step (a requester it asks, a slide show it builds)
      // is not cut off: the start waits for it and the poll comes again.
      if (m_PendingWork > 0) {
        m_bPlannedStartDeferred = true;
        SetPollTimer(true);
        return false;
      }
      m_bPlannedStartDeferred = false;
      // The page's bar leaves what it does (a song, a slide show, a
      // playback) by its Back button, from its list to its start page too;
      // then the recording has the VCR page.
      if (!IsExplorerStartPageVisible()) SendBarCommand(IDC_BAR_BACK);
      if (!IsStartPageVisible() && !IsExplorerStartPageVisible()) SendBarCommand(IDC_BAR_BACK);
      SwitchPage(kPageVcr);
  }
  CChannelMap* map = Capture() ? Capture()->ChannelMap() : nullptr;
  if (map && channelKey != 0 && channelKey != -1) {
    CHANNEL_LIST_ENTRY* channel = map->FindChannelByKey(static_cast<uint32_t>(channelKey), 0);
    if (!channel) {
      TraceLog("%s: the planned channel %08X is not in the channel map\n", kFile, static_cast<unsigned>(channelKey));
      return false;
    }
    map->ActivateDevice(map->GetDeviceOfEntry(channel));
    if (channel != map->RefreshCurrentChannel()) map->SelectChannel(channel, false);
  }
  if (IsDeviceReady()) return true;
  // The device is opened once more; without it the recording cannot be
  // made: the user tries again, or the window closes and the plan goes.
  const int32_t live = IsDigitalSource() ? RECSTATE_DIGITAL_LIVE : RECSTATE_ANALOG_LIVE;
  if (GetRecorderState() == live)
    ShowLivePicture(0);
  else
    SetRecorderState(live);
  if (IsDeviceReady()) return true;
  if (AskTwoChoices(LoadText(kNoDeviceForRecording).c_str(), kRetryButton, kCloseButton) == 1) {
    SetPollTimer(true);
    return false;
  }
  m_Poll.FinishScheduledRecording();
  if (!PostToUiThread([] { CloseVideoRecorderWindow(); }))
    TraceLog("%s: the window cannot close without the user interface's mailbox\n", kFile);
  return false;
}

void CRecorder::UsePlannedDevices(const char* video, const char* audio) {
  IRecorderCapture* capture = Capture();
  CCaptureEngine* engine = capture ? capture->CaptureEngine() : nullptr;
  if (!engine) return;
  TSettings& settings = CaptureEngineSettings();
  const bool otherVideo = video && *video && std::strcmp(video, settings.szVideoDriver) != 0;
  const bool otherAudio = audio && *audio && std::strcmp(audio, settings.szAudioDriver) != 0;
  if (!otherVideo && !otherAudio) return;
  TraceLog("%s: the planned recording uses %s / %s\n", kFile, video ? video : "", audio ? audio : "");
  // The engine stores its settings when the device closes: they name the
  // recording's devices from now on.
  engine->SaveSettings(kCaptureEngineSection);
  if (otherVideo) {
    std::snprintf(settings.szVideoDriver, sizeof settings.szVideoDriver, "%s", video);
    std::snprintf(settings.szDeviceDescription, sizeof settings.szDeviceDescription, "%s",
                  CaptureDeviceDescription(video).c_str());
  }
  if (audio) std::snprintf(settings.szAudioDriver, sizeof settings.szAudioDriver, "%s", audio);
  engine->SaveSettings(kCaptureEngineSection);
  SetRecorderState(RECSTATE_OFF);
  SetRecorderState(RECSTATE_ANALOG_LIVE);
  LayoutAfterSize();
}

bool CRecorder::IsCurrentChannelAvailable() const { return Capture() && Capture()->IsDeviceReady(); }

void CRecorder::StartRecording(bool timeshift) {
  if (IsRecording()) {
    StopCapture(false);
    return;
  }
  if (CExtRecCtrl* guide = GetRecorderGuide()) {
    struct_ExtendedRecordList* next = guide->GetFirstRecordEntry();
    if (next && next->pStartTime && next->pStartTime->GetTime() < JxRecorderNow().GetTime() + kRecordSoonSeconds &&
        Req::AskTwoChoicesById(kRecordSoonQuestion, kYes, kNo) != 1)
      return;
  }
  if (!IsCurrentChannelAvailable()) {
    ShowMessageById(7349, MB_OK);
    return;
  }
  m_Poll.ReleaseRecordItem();
  if (m_pRecordingProject) Req::ShowHintOnceAt(LoadText(kPreviousRecordingHint).c_str(), kOkButton, true, kFile, __LINE__, this);
  StartCapture(timeshift);
}

void CRecorder::StartCapture(bool timeshift) {
  // A digital recording still waiting to be finished is finished first, so
  // that the new one does not take its movie.
  if (m_StopTick) FinishRecording();
  if (m_pBar) m_pBar->ResetLevelMeter();
  m_CaptureAspect = 0.0;
  m_bStartFailed = false;
  m_bTimeshiftStopPending = false;
  m_StopTick = 0;
  m_bBlackFrameFailure = false;
  bool started = false;
  {
    std::lock_guard<std::recursive_mutex> hold(m_Lock);
    TraceLog("****************************** Capture Start (%s)\n", JxRecorderNow().Format("%A-%B-%d-%Y").c_str());
    DWORD flags = kCaptureTimeshift | kCaptureAlways;
    if (!timeshift) {
      flags = kCaptureAlways;
      if (!RecorderHidesPreviewWhileRecording()) flags |= kCaptureShowPicture;
    }
    if (Capture() && Capture()->DeviceKind() == kSpecialAudioDeviceKind) flags |= kCaptureSpecialAudio;
    // The recording's file: a planned recording's own name, else a name of
    // its start in the recording folder.
    std::string file;
    if (RecordItem* item = m_Poll.Item(); item && !item->Files().empty()) file = item->Files().front()->Path();
    if (file.empty()) file = FreeTimeStampedRecordFile(RecordingFolder(), JxRecorderNow().GetTime());
    if (Capture()) {
      std::error_code ignored;
      std::filesystem::create_directories(std::filesystem::path(file).parent_path(), ignored);
      RunDeviceStep([&](IRecorderCapture& device) { started = device.StartCapture(flags, file); });
    }
    if (started) {
      m_Poll.SetStartFreeBytes(MeasureFreeBytes(RecordingFolder()));
      // The clock's length of a recording without a planned start counts
      // from here.
      m_TimeshiftRecStart = JxRecorderNow();
      if (timeshift) {
        SetRecorderState(RECSTATE_TIMESHIFT);
      } else {
        SetRecorderState(RECSTATE_ANALOG_RECORD);
      }
    }
  }
  if (started) {
    // A digital recording's pictures are searched for ads while they come,
    // when the user asked for it.
    if ((ProgramSettings.VidRecFlags & kVidRecAdAnalysis) && GetRecorderState() == RECSTATE_DIGITAL_RECORD)
      RecorderFrameAnalysis().Start(1, true);
    if (!m_bPollTimer) SetPollTimer(true);
    SetStatusText(timeshift ? "Timeshift" : "Recording");
  } else {
    m_bStartFailed = true;
    TraceLog("%s: the recording did not start\n", kFile);
    StopCapture(false);
  }
}

int CRecorder::StopCapture(bool finishNow) {
  (void)finishNow;
  if (!m_bTimeshiftStopPending && !IsRecording()) {
    // A planned recording whose time went by while nothing recorded is
    // dropped all the same; one that waits to be finished is left to that.
    if (m_Poll.Item() && !m_bStartFailed && !m_StopTick) m_Poll.FinishScheduledRecording();
    m_bStartFailed = false;
    return 0;
  }
  const int32_t state = GetRecorderState();
  if (state == RECSTATE_TIMESHIFT && !m_bTimeshiftStopPending && !finishNow && TimeshiftStillPlays()) {
    // The delayed picture plays on: the timeshift recording is done, its
    // capture ends once the playback has.
    RecordItem* item = m_Poll.Item();
    if (item && item->rib_Start && item->rib_End) {
      m_TimeshiftRecStart = CTime(static_cast<time_t>(*item->rib_Start));
      m_TimeshiftRecEnd = CTime(static_cast<time_t>(*reinterpret_cast<double*>(item->rib_End)));
    } else {
      // Without a plan the timeshift recorded from its own start until now.
      m_TimeshiftRecEnd = JxRecorderNow();
    }
    if (!IsCurrentChannelRadio()) StoreRecordingProgrammeInfo();
    TraceLog("****************************** Capture Stop (%s)\n",
             JxRecorderNow().Format("%H:%M:%S - %A-%B-%d-%Y").c_str());
    m_bPendingStopPlanned = item != nullptr;
    m_bTimeshiftStopPending = true;
    m_Poll.FinishScheduledRecording();
    PauseRecordedFile();
    if (m_hWnd) ::SetTimer(m_hWnd, TIMER_TIMESHIFT_STOP, kTimeshiftStopMillis, nullptr);
    if (m_pBar) m_pBar->UpdateControls();
    return 0;
  }
  const bool wasPending = m_bTimeshiftStopPending;
  if (m_hWnd) ::KillTimer(m_hWnd, TIMER_TIMESHIFT_STOP);
  std::lock_guard<std::recursive_mutex> hold(m_Lock);
  if (IsDigitalSource()) m_CaptureAspect = 4.0 / 3.0;
  if (RecorderFrameAnalysis().active) RecorderFrameAnalysis().Finish();
  if (!RunDeviceStep([](IRecorderCapture& device) { device.StopCapture(); })) return 0;
  // The processor's load was a figure of the recording.
  SetStatus("", STATUS_PANE_LEFT, 0);
  if (m_pBar) m_pBar->ResetLevelMeter();
  if (!wasPending) m_TimeshiftRecEnd = JxRecorderNow();
  // The file no longer grows: what it gained since the last poll is taken.
  if (m_pRecordingProject) m_Growth.GrowRecordingObjects({m_pRecordingProject}, nullptr);
  if (state == RECSTATE_TIMESHIFT) CloseRecordingProject();
  const std::vector<std::string> files = Capture()->RecordedFiles();
  if ((state == RECSTATE_ANALOG_RECORD || state == RECSTATE_TIMESHIFT || state == RECSTATE_DIGITAL_RECORD) &&
      !files.empty()) {
    for (const std::string& file : files)
      if (!OpenRecordingFile(file.c_str(), false)) TraceLog("%s: the recording %s cannot be added\n", kFile, file.c_str());
    if (IsDigitalSource()) ShiftVideoStart(m_pRecordingProject);
    if (m_pRecordingProject) AdjustProjektSize(m_pRecordingProject, 1, 0, 0);
  }
  m_bTimeshiftStopPending = false;
  m_bFinishingPendingStop = wasPending;
  SetRecorderState(IsDigitalSource() ? RECSTATE_DIGITAL_LIVE : RECSTATE_ANALOG_LIVE);
  ShowLastCaptureRate();
  // A digital recording is finished ten seconds later (the poll does it),
  // unless asked to finish at once.
  if (IsDigitalSource() && !finishNow && !m_bStartFailed) {
    m_StopTick = static_cast<DWORD>(JxRecorderNow().GetTime());
    if (!m_bPollTimer) SetPollTimer(true);
    return 0;
  }
  FinishRecording();
  return 0;
}

void CRecorder::ShowLastCaptureRate() {
  uint64_t frames = 0;
  double seconds = 0.0;
  if (!Capture() || !Capture()->LastCaptureFrames(&frames, &seconds) || frames == 0 || seconds <= 0.0) return;
  char text[96] = {};
  std::snprintf(text, sizeof text, LoadText(kLastCaptureRateString).c_str(), static_cast<double>(frames) / seconds);
  // A timed text: the record status that follows waits for it.
  SetStatus(text, STATUS_PANE_MAIN, STATUS_TEXT_TIMED);
}

bool CRecorder::RecordingLengthInSamples(int64_t* length) {
  if (!length || (!IsRecording() && !m_bTimeshiftStopPending)) return false;
  // The device's own duration goes first.
  if (RecordedSeconds() > 0.0) return false;
  ProjektInfo* movie = m_pRecordingProject;
  if (!movie || movie->pi_Periods <= 0) return false;
  int32_t last = 0;
  for (SampleInfo* track : TracksOf(movie))
    for (PlayListEntry* object : ObjectsOf(track)) last = std::max(last, object->ple_EndZeit);
  if (movie->pi_Size < last) movie->pi_Size = last;
  // A pending stop's item is already the next plan.
  RecordItem* item = m_bTimeshiftStopPending ? nullptr : m_Poll.Item();
  const time_t start =
      item && item->rib_Start ? static_cast<time_t>(*item->rib_Start) : m_TimeshiftRecStart.GetTime();
  const time_t end = m_bTimeshiftStopPending ? m_TimeshiftRecEnd.GetTime() : JxRecorderNow().GetTime();
  const int64_t seconds = static_cast<int64_t>(end - start) - RecordLeadSeconds(IsDigitalSource());
  *length = std::max<int64_t>(0, seconds) * movie->pi_Periods;
  return true;
}

bool vrec::GetRecordingLengthInSamples(int64_t* length) {
  CRecorder* recorder = GetRecorderWindow();
  return recorder && recorder->RecordingLengthInSamples(length);
}

void CRecorder::PauseRecordedFile() {
  IJXVideoExport* module = Capture() ? Capture()->ExportModule() : nullptr;
  void* found = nullptr;
  if (!module || FAILED(module->QueryInterface(IID_IJXStatus, &found)) || !found) return;
  auto* status = static_cast<IJXStatus*>(found);
  // Parameter 2 of the export module, 1: its file takes nothing more.
  const DWORD pause = 1;
  if (FAILED(status->SetStatusData(&pause, sizeof pause, 0, 2)))
    TraceLog("%s: the export module did not take the end of the timeshift recording\n", kFile);
  status->Release();
}

bool CRecorder::TimeshiftStillPlays() const {
  // A shuttle over the timeshift is not waited for: the end of the timeshift
  // cuts it off.
  return m_pRecordingProject && playback::IsPlaying(m_pRecordingProject);
}

void CRecorder::OnTimeshiftStopTimer() {
  if (m_hWnd) ::KillTimer(m_hWnd, TIMER_TIMESHIFT_STOP);
  if (!m_bTimeshiftStopPending) return;
  if (TimeshiftStillPlays()) {
    if (m_hWnd) ::SetTimer(m_hWnd, TIMER_TIMESHIFT_STOP, kTimeshiftStopMillis, nullptr);
    return;
  }
  StopCapture(false);
}

void CRecorder::StopTimeshiftPlayback() {
  if (m_pRecordingProject && playback::IsPlaying(m_pRecordingProject))
    playback::StopPlaybackAndSetCursor(m_pRecordingProject, true);
}

void CRecorder::FinishRecording() {
  m_StopTick = 0;
  // A recording made at once gets its name from the user, unless it was to
  // go straight to disc after a set duration.
  const bool pendingStop = m_bFinishingPendingStop;
  m_bFinishingPendingStop = false;
  // After a pending timeshift stop the armed item is already the next plan.
  const bool planned = pendingStop ? m_bPendingStopPlanned : m_Poll.Item() != nullptr;
  const bool toDisc = m_Poll.OneTouchMinutes() > 0 && (ProgramSettings.VidRecFlags & kVidRecDirectToDisc);
  if (!planned && m_pRecordingProject && !IsCurrentChannelRadio() && !m_bBlackFrameFailure && !toDisc &&
      !CurrentRecordFile().empty())
    AskRecordingName();
  if (m_CaptureAspect != 0.0 && m_pRecordingProject) SetProjectAspect(m_pRecordingProject, m_CaptureAspect);
  m_CaptureAspect = 0.0;
  SaveRecordingMovie(nullptr);
  if (pendingStop) {
    // The plan went at the pending stop; the next one is watched again.
    if (m_Poll.Item() && !m_bPollTimer) SetPollTimer(true);
  } else {
    TraceLog("****************************** Capture Stop (%s)\n",
             JxRecorderNow().Format("%H:%M:%S - %A-%B-%d-%Y").c_str());
    if (!IsCurrentChannelRadio()) StoreRecordingProgrammeInfo();
    // Also after a recording made at once, which let go of the armed plan:
    // the next planned recording is armed again.
    m_Poll.FinishScheduledRecording();
  }
  // What the analysis found goes with the recorded files.
  if (m_pRecordingProject) RecorderFrameAnalysis().Distribute(m_pRecordingProject);
  // The program's recording folder is where the last recording went.
  if (m_pRecordingProject && m_pRecordingProject->pi_DirName[0])
    SetProgramFolder(kFolderMyTV, nullptr, m_pRecordingProject->pi_DirName);
  if (m_pRecordingProject) m_FinishedRecordings.push_back(m_pRecordingProject);
  m_Growth.Clear();
  m_pRecordingProject = nullptr;
  m_bBlackFrameFailure = false;
  // The capture's frame rate stays in the pane until its time is up; the
  // next planned recording shows in a free pane.
  ShowFreeSpace();
  ShowNextRecordingStatus();
  if (m_bStartFailed) {
    m_bStartFailed = false;
    return;
  }
  // Straight to disc once no planned recording is due within the minute.
  RecordItem* next = m_Poll.Item();
  const bool due = next && next->rib_Start &&
                   static_cast<time_t>(*next->rib_Start) <= JxRecorderNow().GetTime() + kNextRecordingDueSeconds;
  if (!RecorderIsDirectToDisc() || due) return;
  RecorderSetDirectToDisc(false);
  if (IsCurrentChannelRadio()) {
    const std::string channel = Capture() ? Capture()->ChannelName(Capture()->CurrentChannel()) : std::string();
    char text[512];
    std::snprintf(text, sizeof text, LoadText(kRadioNotBurnedHint).c_str(), channel.c_str());
    Req::ShowHintOnceAt(text, kOkButton, true, kFile, __LINE__, this);
    return;
  }
  ClosePlaybackProject();
  // The window closes on the way: the work runs after this call returned.
  if (!PostToUiThread([] { FinishDirectToDisc(); }))
    TraceLog("%s: the recording cannot go to disc without the user interface's mailbox\n", kFile);
}

void CRecorder::StoreRecordingProgrammeInfo() {
  RecordItem* item = m_Poll.Item();
  if (!m_pRecordingProject || !item || !item->rib_Start) return;
  const time_t from = static_cast<time_t>(*item->rib_Start);
  const time_t to = item->rib_End ? static_cast<time_t>(*reinterpret_cast<double*>(item->rib_End))
                                  : JxRecorderNow().GetTime();
  CChannelMap* map = Capture() ? Capture()->ChannelMap() : nullptr;
  CHANNEL_LIST_ENTRY* channel = map && !map->HasNoChannels(true) ? map->RefreshCurrentChannel() : nullptr;
  TJXEvent event;
  const CExtRecCtrl* guide = GetRecorderGuide();
  if (CJXEPG* data = guide ? guide->GuideData() : nullptr)
    if (EventListEntry* found = data->FindEventForRange(channel ? map->GetChannelKey(channel) : 0, 0, from, to))
      event = *found->Event;
  const std::string name = channel ? channel->szName : "...";
  for (PlayListEntry* object = FindFirstVideoObject(m_pRecordingProject); object; object = GetNextVisibleObject(object)) {
    if (!object->ple_SourceProjekt) continue;
    StoreProjectEpgInfo(object->ple_SourceProjekt, event, name.c_str());
    SaveVideoDescriptionFile(object->ple_SourceProjekt);
  }
}

void CRecorder::ResetLinkedObjectVolumes(ProjektInfo* project) {
  if (!project) return;
  for (PlayListEntry* object : ObjectsOf(GetTrackAtIndex(project, 0)))
    if (PlayListEntry* below = GetLinkedObjectBelow(project, object)) SetObjectVolume(below, 0xFFFF, false, false, false);
}

ProjektInfo* CRecorder::GetLastSessionRecording() const {
  if (!SampleBase) return nullptr;
  for (auto it = m_FinishedRecordings.rbegin(); it != m_FinishedRecordings.rend(); ++it) {
    MinNode* node = GetHead(&SampleBase->sb_PLProjektList);
    for (int32_t i = 0; node && i < SampleBase->sb_PLProjektCount; ++i, node = GetSucc(node))
      if (reinterpret_cast<ProjektInfo*>(node) == *it) return *it;
  }
  return nullptr;
}

bool CRecorder::OpenRecordingFile(const char* path, bool isTimeshift) {
  if (!path || !*path) return false;
  if (!m_pRecordingProject) {
    ForgetDelayedFrame();
    m_pRecordingProject = CreateNewProjekt(nullptr, 0);
    if (!m_pRecordingProject) return false;
    m_bRecordingNamed = false;
    if (IsDigitalSource()) m_pRecordingProject->pi_Flags2 |= kProjectDigitalRecording;
  }
  // On request the recorded file's header is kept as it was before and
  // after the add ("BackupMPGHeaderBeforeDP4Patch").
  const bool backup = InitialSettings.backupMPGHeaderBeforeDP4Patch != 0;
  auto copyBeside = [path](const char* extension) {
    const std::string copy = fs::path(path).replace_extension(extension).string();
    if (!CopyFileWithProgress(copy.c_str(), path, COPY_SEQUENTIAL_SCAN, 0))
      TraceLog("%s: %s could not be kept as %s\n", kFile, path, copy.c_str());
  };
  if (backup) copyBeside(".mpo");
  PlayListEntry* object =
      AddFileToArrangement(path, path, 0, 0, m_pRecordingProject, isTimeshift ? 12 : 14, true, 0, ADD_QUIET, -1);
  if (backup && object) copyBeside(".mpp");
  if (!object) {
    TraceLog("%s: %s cannot be added to the recording's movie\n", kFile, path);
    SampleInfo* track = GetTrackAtIndex(m_pRecordingProject, 0);
    if (!track || track->si_PlayListEntries == 0) {
      DeleteProjekt(m_pRecordingProject);
      m_pRecordingProject = nullptr;
    }
    return false;
  }
  AdjustProjektSize(m_pRecordingProject, 1, 0, 0);
  // The device measured the capture: the video's start is set right against
  // the sound.
  if (Capture() && !Capture()->AdjustVideoStart())
    TraceLog("%s: the start of the video in %s was not corrected against the sound\n", kFile, path);
  return true;
}

bool CRecorder::NameRecordingMovie(const char* fileName) {
  ProjektInfo* project = m_pRecordingProject;
  const std::string source = CurrentRecordFile();
  if (!project || source.empty()) return false;
  std::filesystem::path path(source);
  std::string name = fileName ? std::string(fileName) : path.stem().string();
  name = std::filesystem::path(name).stem().string() + ".LRF";
  std::string folder = path.parent_path().string() + "/";
  std::snprintf(project->pi_DirName, sizeof project->pi_DirName, "%s", folder.c_str());
  std::snprintf(project->pi_FileName, sizeof project->pi_FileName, "%s", name.c_str());
  m_bRecordingNamed = true;
  return true;
}

void CRecorder::SaveRecordingMovie(const char* fileName) {
  ProjektInfo* project = m_pRecordingProject;
  if (!project) return;
  if ((!m_bRecordingNamed || fileName) && !NameRecordingMovie(fileName)) return;
  ResetLinkedObjectVolumes(project);
  if (!SaveVirtualProject(project, kSaveMovieProjectReferences))
    TraceLog("%s: the recording's movie %s%s cannot be saved\n", kFile, project->pi_DirName, project->pi_FileName);
  else
    project->pi_ChangeCount = 0;
}

std::string CRecorder::CurrentRecordFile() const {
  std::string source;
  if (m_pRecordingProject)
    for (PlayListEntry* object : ObjectsOf(GetTrackAtIndex(m_pRecordingProject, 0)))
      if (source.empty() && object->ple_SourceFileName[0]) source = object->ple_SourceFileName;
  return source;
}

int CRecorder::AskRecordingName() {
  CVideoRecorderRecordName dialog(this);
  dialog.SetRecorder(this);
  const INT_PTR result = dialog.DoModal();
  // A deleted recording does not go to disc either.
  if (result == IDC_RECORD_NAME_DELETE) RecorderSetDirectToDisc(false);
  return static_cast<int>(result);
}

void CRecorder::CloseRecordingProject() {
  if (!m_pRecordingProject) return;
  m_Growth.Clear();
  DeleteProjekt(m_pRecordingProject);
  m_pRecordingProject = nullptr;
}

namespace {

bool IsMovieFile(const char* path) {
  std::string extension = fs::path(path).extension().string();
  for (char& c : extension) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (extension == ".LRF") return true;
  const int32_t type = GetFileType(path);
  return type == 'd' || type == '~';
}

bool SameTextIgnoringCase(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// Whether the movie was loaded from or saved to `path`.
bool IsMovieOf(const ProjektInfo* movie, const fs::path& path) {
  if (!movie->pi_FileName[0]) return false;
  const fs::path own = fs::path(movie->pi_DirName) / movie->pi_FileName;
  return SameTextIgnoringCase(own.lexically_normal().string(), path.lexically_normal().string());
}

}  // namespace

ProjektInfo* CRecorder::OpenFileForPlayback(const char* path, uint32_t addFlags) {
  if (!path || !*path) return nullptr;
  if (m_pBar) m_pBar->ForgetPause();
  ProjektInfo* project = nullptr;
  if (IsMovieFile(path)) {
    ProjektInfo* found = nullptr;
    if (SampleBase)
      for (ProjektInfo* movie : ProjektsIn(&SampleBase->sb_PLProjektList))
        if (IsMovieOf(movie, path)) found = movie;
    if (found) {
      if (found == m_pRecordingProject) {
        ClosePlaybackProject();
        m_Growth.Clear();
        m_pRecordingProject = nullptr;
      } else if (found != m_pPlaybackProject) {
        ClosePlaybackProject();
      }
      m_pPlaybackProject = found;
      shell::ActivateProjektWindow(found);
      if (playback::IsPlaying(found)) StopPlaybackAndSetCursor(found, true);
      SetMixerProject(found);
      preview::SetPreviewProject(found);
      if (m_hWnd) ::SetFocus(m_hWnd);
      return found;
    }
    ClosePlaybackProject();
    project = LoadMovieFile(path, 1, 0, nullptr, 0);
    if (!project) TraceLog("%s: the movie %s cannot be loaded for playback\n", kFile, path);
  } else {
    ClosePlaybackProject();
    project = CreateNewProjekt(nullptr, 0);
    if (project) {
      m_pLastAddedObject = AddFileToArrangement(path, path, 0, 0, project, 6, true, 0, addFlags | ADD_QUIET, -1);
      if (m_pLastAddedObject) {
        AdjustProjektSize(project, 1, 0, 0);
      } else {
        TraceLog("%s: %s cannot be opened for playback\n", kFile, path);
        DeleteProjekt(project);
        project = nullptr;
      }
    }
  }
  m_pPlaybackProject = project;
  if (project) {
    SetMixerProject(project);
    preview::SetPreviewProject(project);
  }
  if (m_hWnd) ::SetFocus(m_hWnd);
  return project;
}

ProjektInfo* CRecorder::OpenMediaFile(const char* path, bool setState, int32_t state) {
  char chosen[MAX_PATH] = {};
  if (path && *path) {
    std::snprintf(chosen, sizeof chosen, "%s", path);
  } else {
    const std::string folder = RecordingFolder();
    if (!ShowMediaOpenDialog(chosen, kLoadMediaTitle, folder.c_str(), nullptr, kLoadMediaFilter, 0) || !chosen[0])
      return nullptr;
  }
  const int32_t type = GetFileType(chosen);
  ProjektInfo* project = nullptr;
  if (type == 'd' || type == '~') {
    // Movies: the next movie dialog starts in their folder.
    SetProgramFolder(kFolderMovie, nullptr, fs::path(chosen).parent_path().string().c_str());
  }
  if (type == 'd' || type == '~' || type == '-') project = OpenFileForPlayback(chosen, 0);
  if (!project) {
    TraceLog("%s: %s is no movie or video to play\n", kFile, chosen);
    return nullptr;
  }
  if (setState) SetRecorderState(state, 0, true, true);
  if (IsExplorerPanelShown()) {
    ShowExplorerPanel(true);
    if (!playback::IsPlaying(project)) TogglePlaybackOnce(project);
  }
  return project;
}

void CRecorder::ClosePlaybackProject() {
  ProjektInfo* project = m_pPlaybackProject;
  if (!project) return;
  m_pPlaybackProject = nullptr;
  m_pLastAddedObject = nullptr;
  if (playback::IsPlaying(project)) StopPlaybackAndSetCursor(project, true);
  if (GetMixerProject() == project) SetMixerProject(nullptr);
  ResetLinkedObjectVolumes(project);
  // A finished recording played back is no longer one of the window's.
  std::erase(m_FinishedRecordings, project);
  project->pi_ChangeCount = 0;
  shell::CloseOrDeleteProjekt(project);
}

void CRecorder::FillRecentRecordingsMenu(HMENU menu) {
  if (!menu) return;
  const std::vector<std::string> newest = RecentRecordings(RecordingFolder());
  if (newest.empty()) return;
  ::DeleteMenu(menu, kRecentRecordingsPlaceholder, MF_BYCOMMAND);
  UINT command = kFirstRecentRecordingCommand;
  UINT position = 0;
  for (const std::string& movie : newest) {
    const std::string name = fs::path(movie).filename().string();
    ::InsertMenu(menu, position++, MF_BYPOSITION | MF_STRING, command++, name.c_str());
  }
}

bool CRecorder::HasRecentRecording(UINT commandId) {
  if (commandId < kFirstRecentRecordingCommand || commandId > kLastRecentRecordingCommand) return false;
  return commandId - kFirstRecentRecordingCommand < RecentRecordings(RecordingFolder()).size();
}

bool CRecorder::OpenRecentRecording(UINT commandId) {
  if (commandId < kFirstRecentRecordingCommand || commandId > kLastRecentRecordingCommand) return false;
  const std::vector<std::string> newest = RecentRecordings(RecordingFolder());
  const size_t entry = commandId - kFirstRecentRecordingCommand;
  if (entry >= newest.size()) return false;
  if (!OpenFileForPlayback(newest[entry].c_str(), 0)) return false;
  SetRecorderState(RECSTATE_PLAYBACK);
  SetStatus("", STATUS_PANE_MAIN, 0);
  return true;
}

void CRecorder::ToggleRecordDuration(UINT commandId) {
  if (m_Poll.ToggleRecordDuration(commandId)) {
    if (!IsCurrentChannelAvailable()) {
      ShowMessageById(7349, MB_OK);
      return;
    }
    m_Poll.ArmOneTouchRecording();
    StartCapture(false);
  }
}

bool CRecorder::IsRecordDurationSelected(UINT commandId) const { return m_Poll.IsRecordDurationSelected(commandId); }

void CRecorder::ArmNextScheduledRecording() {
  m_Poll.SetGuide(GetRecorderGuide());
  m_Poll.ArmNextScheduledRecording();
  if (!IsRecording()) ShowNextRecordingStatus();
}

void CRecorder::OpenTimeshiftFile() {
  static const char* const kRetries[] = {"", "Blackframeproblem second run\n", "Blackframeproblem third run\n"};
  const std::vector<std::string> files = Capture() ? Capture()->RecordedFiles() : std::vector<std::string>{};
  if (files.empty() || m_TimeshiftOpenTries >= 3) return;
  if (m_TimeshiftOpenTries > 0) TraceLog("%s", kRetries[m_TimeshiftOpenTries]);
  ++m_TimeshiftOpenTries;
  if (OpenRecordingFile(files.front().c_str(), true)) {
    MarkGrowingProject(m_pRecordingProject);
    for (SampleInfo* track : TracksOf(m_pRecordingProject))
      for (PlayListEntry* object : ObjectsOf(track)) m_Growth.Measure(object->ple_SourceProjekt, object->ple_SourceFileName);
    return;
  }
  if (m_TimeshiftOpenTries >= 3) {
    // The timeshift shows nothing: it ends.
    m_bBlackFrameFailure = true;
    StopCapture(false);
  }
}

void CRecorder::OnRecordPoll() {
  // The poll comes again after the device step.
  if (m_bDeviceStep) return;
  FillInfoWindow();
  if (Capture()) Capture()->Pump();
  if (CheckStreamBuffer()) return;
  if (GetRecorderState() == RECSTATE_TIMESHIFT && !m_pRecordingProject && IsRecording()) OpenTimeshiftFile();
  if (IsRecording() && !m_bTimeshiftStopPending && m_pRecordingProject) {
    IRecorderCapture* capture = Capture();
    m_Growth.GrowRecordingObjects({m_pRecordingProject}, [capture](const std::string& file) {
      if (!capture || !capture->IsCapturing()) return false;
      for (const std::string& written : capture->RecordedFiles())
        if (written == file) return true;
      return false;
    });
  }
  if (m_StopTick && JxRecorderNow().GetTime() - static_cast<time_t>(m_StopTick) >= kDigitalFinishDelaySeconds)
    FinishRecording();
  AppendTimeshiftParts();
  m_Poll.Poll();
  if (IsRecording() && m_pBar) m_pBar->UpdateLevelMeter();
  if (m_hWnd && IsRecording()) ::InvalidateRect(m_hWnd, nullptr, FALSE);
}

void CRecorder::AppendTimeshiftParts() {
  IRecorderCapture* capture = Capture();
  ProjektInfo* movie = m_pRecordingProject;
  if (GetRecorderState() != RECSTATE_TIMESHIFT || IsDigitalSource() || !capture || !movie) return;
  SampleInfo* track = FirstTrack(movie);
  if (!track) return;
  size_t objects = 0;
  int32_t end = 0;
  for (PlayListEntry* object : ObjectsOf(track)) {
    ++objects;
    end = std::max(end, object->ple_EndZeit);
  }
  const std::vector<std::string> parts = capture->RecordedFiles();
  if (objects == 0 || parts.size() <= objects) return;
  // The writer went on in a new part: it follows the last one in the movie.
  const std::string& newest = parts.back();
  if (!AddFileToArrangement(newest.c_str(), newest.c_str(), 0, end, movie, 8, true, 0, RecorderTimeshiftPartAddFlags(),
                            -1))
    TraceLog("%s: the timeshift part %s cannot be added\n", kFile, newest.c_str());
  else
    AdjustProjektSize(movie, 1, 0, 0);
}

bool CRecorder::CloseRecorder() {
  if (m_bDeviceStep) {
    // The window closes once the device is through its step.
    MSG close{m_hWnd, WM_CLOSE, 0, 0, 0, {}};
    m_DeferredMessages.push_back(close);
    return false;
  }
  if (IsRecording()) StopCapture(true);
  if (m_StopTick) FinishRecording();
  if (RecordItem* item = m_Poll.Item()) {
    if (item->rib_Start && static_cast<time_t>(*item->rib_Start) < JxRecorderNow().GetTime() + kCloseQuestionSeconds) {
      // "Delete recording" is the first button, so that closing the question
      // (which answers as the last button) keeps the plan and the window.
      const int answer = Req::ShowRequesterShort(0x2400, LoadText(kCloseQuestion).c_str(),
                                                 LoadText(kDeleteRecording).c_str(), LoadText(kDoNotClose).c_str(), "",
                                                 "", 0, this);
      if (answer <= 0 || (answer & 7) != 1) return false;
      if (CExtRecCtrl* guide = GetRecorderGuide(); guide && item->rib_End) {
        guide->RemoveRecordsWithTimes(CTime(static_cast<time_t>(*item->rib_Start)),
                                      CTime(static_cast<time_t>(*reinterpret_cast<double*>(item->rib_End))));
      }
      m_Poll.ReleaseRecordItem();
    }
  }
  m_bClosing = true;
  WriteRecorderRegistry(GetRecorderGuide());
  JoinRemoteControl(false);
  std::lock_guard<std::recursive_mutex> hold(m_Lock);
  SetPollTimer(false);
  // The channel list window goes with the window, its page before the
  // device closes.
  if (CChannelMap* map = m_pCapture ? m_pCapture->ChannelMap() : nullptr) map->ShowChannelListWindow(false);
  // From the TV and VCR pages a movie played back stays open in the main
  // program.
  if (const int page = CurrentPage(); page != kPageTv && page != kPageVcr) ClosePlaybackProject();
  SetRecorderState(RECSTATE_OFF);
  CloseDigitalLiveProject();
  if (m_pCapture) RunClosingDeviceStep([](IRecorderCapture& device) { device.Shutdown(); });
  return true;
}

void CRecorder::OnCloseRequest() { CloseVideoRecorderWindow(); }

RECT CRecorder::GetPictureRect() const {
  RECT area{};
  GetVideoRect(&area);
  // The largest centred 4:3 rectangle (16:9 when forced, the whole area
  // when stretched).
  const LONG w = area.right - area.left, h = area.bottom - area.top;
  const int32_t stretch = ProgramSettings.VidRecStretchFlags;
  if (stretch == 1) return area;
  const LONG across = stretch == 2 ? 16 : 4, down = stretch == 2 ? 9 : 3;
  LONG pw = w, ph = w * down / across;
  if (ph > h) {
    ph = h;
    pw = h * across / down;
  }
  RECT picture{area.left + (w - pw) / 2, area.top + (h - ph) / 2, 0, 0};
  picture.right = picture.left + pw;
  picture.bottom = picture.top + ph;
  return picture;
}

namespace {

// The dark plate under a text over the picture reaches this far beyond the
// text's sides, and half as far above and below its line.
constexpr int kPlateMargin = 4;

// A text over the picture, on a dark plate a few pixels wider and higher
// than its line, so that it reads on every colour the picture has under it,
// its own too.
void PictureTextOut(HDC dc, int x, int y, const std::string& text, COLORREF colour) {
  SIZE extent{};
  if (::GetTextExtentPoint32(dc, text.c_str(), static_cast<int>(text.size()), &extent) && extent.cx > 0) {
    const RECT plate{x - kPlateMargin, y - kPlateMargin / 2, x + extent.cx + kPlateMargin, y + extent.cy + kPlateMargin / 2};
    HBRUSH dark = ::CreateSolidBrush(RGB(16, 16, 16));
    ::FillRect(dc, &plate, dark);
    ::DeleteObject(dark);
  }
  ::SetTextColor(dc, colour);
  ::TextOut(dc, x, y, text.c_str(), static_cast<int>(text.size()));
}

// The state's line is red while recording.
COLORREF StateColour(bool recording) { return recording ? RGB(255, 64, 64) : RGB(230, 230, 230); }

}  // namespace

void CRecorder::Paint(HDC dc) {
  RECT client{};
  ::GetClientRect(m_hWnd, &client);
  // The frame bands around the video area, and the window's border.
  HBRUSH band = ::CreateSolidBrush(m_bFullscreen ? RGB(0, 0, 0) : RGB(20, 20, 20));
  ::FillRect(dc, &client, band);
  ::DeleteObject(band);
  if (!m_bFullscreen) {
    HBRUSH border = ::CreateSolidBrush(RGB(120, 120, 120));
    ::FrameRect(dc, &client, border);
    ::DeleteObject(border);
  }
  RECT video{};
  GetVideoRect(&video);
  HBRUSH black = ::CreateSolidBrush(RGB(0, 0, 0));
  ::FillRect(dc, &video, black);
  ::DeleteObject(black);
  // The media pages and the start page show no picture.
  if (!m_bMonitorShown || IsStartPageVisible()) {
    m_pShownPreviewMovie.store(nullptr);
    m_bPreviewVideoAwaited.store(false);
    HideMonitorPicture();
    return;
  }
  m_bPictureOnMonitor = false;
  const RECT picture = GetPictureRect();
  RecorderPicture frame;
  const RecorderPictureSource source = PictureSource();
  const bool analog = source == RecorderPictureSource::PreviewGraph || source == RecorderPictureSource::RecordGraph;
  // The card's renderer leaves the monitor to the monitor's own mode.
  if (!analog && m_pPreviewMonitor) m_pPreviewMonitor->ShowCaptureMode(false);
  const bool live = source == RecorderPictureSource::PreviewGraph || source == RecorderPictureSource::DigitalGraph ||
                    source == RecorderPictureSource::RecordGraph || source == RecorderPictureSource::DigitalRecord ||
                    source == RecorderPictureSource::DelayedEngine;
  ::SetBkMode(dc, TRANSPARENT);
  ProjektInfo* rendered = RenderedOnTimer();
  if (rendered && m_hWnd && !m_bDelayedFrameTimer) {
    m_bDelayedFrameTimer = true;
    ::SetTimer(m_hWnd, TIMER_DELAYED_FRAME, kDelayedFrameMillis, nullptr);
  }
  ProjektInfo* preview = source == RecorderPictureSource::VideoEngine && !m_pPlaybackProject ? SmartPreviewVideoMovie() : nullptr;
  m_pShownPreviewMovie.store(preview);
  m_bPreviewVideoAwaited.store(source == RecorderPictureSource::VideoEngine && !m_pPlaybackProject &&
                               m_nMediaKind == kMediaVideo && !m_bMusicMode);
  if (analog && PresentCaptureOnMonitor()) {
    // The card's picture, drawn by its renderer into the monitor.
  } else if (source == RecorderPictureSource::VideoEngine && PaintPlaybackFrame(dc, picture)) {
    // The playback movie's frame at its play position.
  } else if (source == RecorderPictureSource::VideoEngine && preview && PaintMovieFrame(dc, picture, preview)) {
    // The frame of the video the smart preview plays: the program's monitor,
    // whose display thread would show it, is gone while the window is open.
  } else if (rendered && !m_DelayedFrame.empty() && m_pDelayedFrameOf == rendered) {
    // The timeshift's delayed frame, or the receiver's live movie, rendered
    // on its timer; until the first one is there the device's picture shows.
    auto* kept = reinterpret_cast<BITMAPINFOHEADER*>(m_DelayedFrame.data());
    if (!PresentOnMonitor(kept)) {
      const RECT whole{0, 0, kept->biWidth, std::abs(kept->biHeight)};
      PaintVideoWithDrawDib(nullptr, dc, &picture, kept, &whole, 0);
    }
  } else if (live && Capture() && Capture()->CurrentPicture(&frame) && frame.width > 0) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = frame.width;
    info.bmiHeader.biHeight = -frame.height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    // Rows of 24-bit pictures are padded to four bytes.
    const int stride = (frame.width * 3 + 3) & ~3;
    std::vector<uint8_t> rows(static_cast<size_t>(stride) * frame.height);
    for (int y = 0; y < frame.height; ++y)
      std::memcpy(rows.data() + static_cast<size_t>(y) * stride, frame.bgr.data() + static_cast<size_t>(y) * frame.width * 3,
                  static_cast<size_t>(frame.width) * 3);
    ::StretchDIBits(dc, picture.left, picture.top, picture.right - picture.left, picture.bottom - picture.top, 0, 0,
                    frame.width, frame.height, rows.data(), &info, DIB_RGB_COLORS, SRCCOPY);
  } else {
    ::SetTextColor(dc, RGB(200, 200, 200));
    const char* text = m_pCapture ? "No signal" : "No TV device";
    RECT r = picture;
    ::DrawText(dc, text, -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  }
  const std::string line = StateLine();
  POINT beside{};
  if (StateBesidePicture(dc, line, &beside)) {
    ::SetBkMode(dc, TRANSPARENT);
    PictureTextOut(dc, beside.x, beside.y, line, StateColour(IsRecording()));
  }
  if (m_bPictureOnMonitor) return;
  HideMonitorPicture();
  PaintPictureText(dc, picture);
}


std::string CRecorder::StateLine() {
  const int32_t state = GetRecorderState();
  std::string line = StateName(state);
  // A recording or a timeshift held by the bar's pause says so.
  if ((state == RECSTATE_PLAYBACK || state == RECSTATE_TIMESHIFT) && m_pBar && m_pBar->IsPaused() &&
      !playback::IsPlaying(ActiveProject()))
    line += " (paused)";
  if (IsRecording()) {
    char seconds[64];
    const long s = static_cast<long>(RecordedSeconds());
    std::snprintf(seconds, sizeof seconds, "  %02ld:%02ld:%02ld", s / 3600, s / 60 % 60, s % 60);
    line += seconds;
  }
  return line;
}

bool CRecorder::StateBesidePicture(HDC dc, const std::string& line, POINT* at) const {
  if (!dc || !m_hWnd || line.empty()) return false;
  RECT video{};
  GetVideoRect(&video);
  const RECT picture = GetPictureRect();
  SIZE extent{};
  if (!::GetTextExtentPoint32(dc, line.c_str(), static_cast<int>(line.size()), &extent)) return false;
  // The band keeps 8 px either side of the line and 2 px more; the line's
  // plate takes 4 of them on each side.
  if (picture.left - video.left < extent.cx + 2 + 16) return false;
  *at = POINT{video.left + 8, picture.top + 6};
  return true;
}

void CRecorder::PaintPictureText(HDC dc, const RECT& picture) {
  if (!dc) return;
  ::SetBkMode(dc, TRANSPARENT);
  // The state and the recording's time in the picture's top left, when the
  // picture leaves no band beside it (the window's own paint draws it there).
  const std::string line = StateLine();
  POINT beside{};
  if (!StateBesidePicture(dc, line, &beside))
    PictureTextOut(dc, picture.left + 8, picture.top + 6, line, StateColour(IsRecording()));
  if (!m_StatusText.empty() && !IsInfoBarShown())
    PictureTextOut(dc, picture.left + 8, picture.bottom - 22, m_StatusText, RGB(230, 230, 230));
}

BITMAPINFOHEADER* CRecorder::RenderMovieFrame(ProjektInfo* movie, const RECT& picture, int32_t position) {
  const SIZE area{picture.right - picture.left, picture.bottom - picture.top};
  if (!movie || area.cx <= 0 || area.cy <= 0) return nullptr;
  // Rendered at the movie's render size (the television size, or the video
  // area's for pictures) and shown in the picture area.
  const SIZE size = movie->pi_Res[0] > 0 && movie->pi_Res[1] > 0 ? SIZE{movie->pi_Res[0], movie->pi_Res[1]} : area;
  if (!m_pPlaybackBuffers) m_pPlaybackBuffers = std::make_unique<CGraphicBuffers>();
  if (!m_pPlaybackBuffers->CheckBuffers(size, size, kFile, __LINE__)) return nullptr;
  const double aspect = movie->pi_AspectRatio > 0.0 ? movie->pi_AspectRatio
                                                    : static_cast<double>(size.cx) / static_cast<double>(size.cy);
  const RECT paint{0, 0, size.cx, size.cy};
  BITMAPINFOHEADER* frame = DrawRealTimeBMPandAVIToBuffers(movie, std::max(position, 0), nullptr, &paint, size,
                                                           aspect, m_pPlaybackBuffers.get(), DRBAA_NO_OVERLAYS);
  if (frame) {
    m_LastRenderWidth = frame->biWidth;
    m_LastRenderBits = frame->biBitCount;
  }
  return frame;
}

bool CRecorder::PaintPlaybackFrame(HDC dc, const RECT& picture) { return PaintMovieFrame(dc, picture, m_pPlaybackProject); }

bool CRecorder::PaintMovieFrame(HDC dc, const RECT& picture, ProjektInfo* movie) {
  if (!movie) return false;
  const int32_t position = playback::IsPlaying(movie) ? GetPlayPosition(movie) : GetStartMarkerPos(movie);
  BITMAPINFOHEADER* frame = RenderMovieFrame(movie, picture, position);
  if (!frame) return false;
  // A recording played on the TV or VCR page and the media pages' pictures
  // and videos go through the monitor's mode.
  if (PresentOnMonitor(frame)) return true;
  const RECT whole{0, 0, frame->biWidth, std::abs(frame->biHeight)};
  // The rendered frame is the window's own: it is drawn through the shared
  // handle, not one the playback movie would keep after it goes.
  PaintVideoWithDrawDib(nullptr, dc, &picture, frame, &whole, 0);
  return true;
}

bool CRecorder::PresentOnMonitor(const BITMAPINFOHEADER* frame) {
  CRecorderPreviewMonitor* monitor = m_pPreviewMonitor.get();
  const int32_t state = GetRecorderState();
  const bool mayOwn = state == RECSTATE_PLAYBACK || state == RECSTATE_TIMESHIFT || state == RECSTATE_DIGITAL_LIVE ||
                      state == RECSTATE_DIGITAL_RECORD;
  if (!frame || !monitor || !monitor->m_hWnd || !mayOwn || frame->biWidth <= 0 || frame->biHeight == 0) return false;
  IJxVideoMode** slot = monitor->GetVideoModeSlot();
  if (slot && !*slot) {
    PlacePreviewMonitor();
    monitor->CreateVideoMode(VIDEOMODE_KIND_CONFIGURED);
    slot = monitor->GetVideoModeSlot();
  }
  IJxPlaybackVideoMode* playback = nullptr;
  if (!slot || !*slot || (*slot)->QueryInterface(IID_IJxPlaybackVideoMode, reinterpret_cast<void**>(&playback)) < 0 ||
      !playback)
    return false;
  if (!::IsWindowVisible(monitor->m_hWnd)) {
    PlacePreviewMonitor();
    ::ShowWindow(monitor->m_hWnd, SW_SHOWNA);
  }
  // The frame goes in at the proportions the mode keeps, so that it is
  // never refused for them; the mode fits it into the monitor.
  VideoModeParams params{};
  params.cbSize = VIDEOMODE_PARAMS_SIZE;
  params.dwMask = VMP_ASPECT;
  double aspect = static_cast<double>(frame->biWidth) / std::abs(frame->biHeight);
  if ((*slot)->GetParams(&params) >= 0 && params.dAspectRatio > 0.0) aspect = params.dAspectRatio;
  auto* handed = const_cast<BITMAPINFOHEADER*>(frame);
  playback->HandOverFrame(handed, aspect, 1);
  const HRESULT painted = playback->PaintVideo(handed, aspect, 0);
  playback->Release();
  if (painted < 0) return false;
  if (HDC dc = ::GetDC(monitor->m_hWnd)) {
    RECT client{};
    ::GetClientRect(monitor->m_hWnd, &client);
    PaintPictureText(dc, client);
    ::ReleaseDC(monitor->m_hWnd, dc);
  }
  m_bPictureOnMonitor = true;
  return true;
}

ProjektInfo* CRecorder::SmartPreviewVideoMovie() const {
  if (GetRecorderState() != RECSTATE_PLAYBACK || m_nMediaKind != kMediaVideo || m_bMusicMode) return nullptr;
  const uint32_t state = PreviewStateClass(GetPreviewState());
  if (state != PREVIEW_STATECLASS_RUN && state != PREVIEW_STATECLASS_PAUSED) return nullptr;
  CSmartPreviewObject* smart = GetSmartPreviewObject();
  if (!smart) return nullptr;
  std::lock_guard<std::recursive_mutex> hold(smart->m_Lock);
  // The preview plays its own preview movie, or the movie it laid the file
  // into when that is a preview movie itself.
  ProjektInfo* movie = IsPreviewProjekt(smart->m_PreviewProject) ? smart->m_PreviewProject
                       : IsPreviewProjekt(smart->m_TargetProject) ? smart->m_TargetProject
                                                                   : nullptr;
  if (!movie && smart->m_TargetProject && playback::IsPlaying(smart->m_TargetProject)) movie = smart->m_TargetProject;
  return movie != m_pPlaybackProject ? movie : nullptr;
}

bool CRecorder::PresentCaptureOnMonitor() {
  CRecorderPreviewMonitor* monitor = m_pPreviewMonitor.get();
  const int32_t state = GetRecorderState();
  if (!monitor || !monitor->m_hWnd || (state != RECSTATE_ANALOG_LIVE && state != RECSTATE_ANALOG_RECORD)) return false;
  // In these states the monitor's slot is the capture controller's holder.
  IJxVideoMode** slot = monitor->GetVideoModeSlot();
  if (!slot || !*slot || slot != monitor->CaptureModeSlot()) return false;
  PlacePreviewMonitor();
  if (!monitor->ShowCaptureMode(true)) return false;
  if (!::IsWindowVisible(monitor->m_hWnd)) ::ShowWindow(monitor->m_hWnd, SW_SHOWNA);
  // Each frame the renderer takes repaints the monitor, its text over it;
  // this paint of the window brings the text up to date.
  ::InvalidateRect(monitor->m_hWnd, nullptr, FALSE);
  m_bPictureOnMonitor = true;
  return true;
}

void CRecorder::HideMonitorPicture() {
  m_bPictureOnMonitor = false;
  if (m_pPreviewMonitor) m_pPreviewMonitor->ShowCaptureMode(false);
  if (m_pPreviewMonitor && m_pPreviewMonitor->m_hWnd && ::IsWindowVisible(m_pPreviewMonitor->m_hWnd))
    ::ShowWindow(m_pPreviewMonitor->m_hWnd, SW_HIDE);
}

bool CRecorder::IsPictureOnMonitor() const {
  return m_bPictureOnMonitor && m_pPreviewMonitor && m_pPreviewMonitor->m_hWnd &&
         ::IsWindowVisible(m_pPreviewMonitor->m_hWnd);
}

void CRecorder::ForgetDelayedFrame() {
  m_DelayedFrame.clear();
  m_DelayedFramePos = -1;
  m_pDelayedFrameOf = nullptr;
}

ProjektInfo* CRecorder::RenderedOnTimer() const {
  const RecorderPictureSource source = PictureSource();
  if (source == RecorderPictureSource::DelayedEngine) return m_pRecordingProject;
  // The receiver's live movie plays its ring buffer once it is open.
  if (source == RecorderPictureSource::DigitalGraph || source == RecorderPictureSource::DigitalRecord)
    return m_pDigitalLiveProject;
  return nullptr;
}

void CRecorder::OnDelayedFrameTimer() {
  ProjektInfo* movie = RenderedOnTimer();
  if (!movie || !m_bMonitorShown || IsStartPageVisible()) {
    ::KillTimer(m_hWnd, TIMER_DELAYED_FRAME);
    m_bDelayedFrameTimer = false;
    ForgetDelayedFrame();
    return;
  }
  if (!movie) return;
  const bool playing = playback::IsPlaying(movie);
  const int32_t position =
      std::max(playing ? playback::GetPlayPosition().value_or(GetPlayPosition(movie)) : GetStartMarkerPos(movie), 0);
  if (movie == m_pDelayedFrameOf && position == m_DelayedFramePos && !m_DelayedFrame.empty()) return;
  // The recording's reader is made to follow its file before it is asked
  // for a frame it does not know yet, a playback's a little ahead of it.
  if (movie == m_pRecordingProject) m_Growth.FollowGrowingFiles(movie, position, playing ? kFollowAheadMillis : 0);
  const RECT picture = GetPictureRect();
  BITMAPINFOHEADER* frame = RenderMovieFrame(movie, picture, position);
  // Not recorded that far yet: the next tick tries again.
  if (!frame || frame->biWidth <= 0 || frame->biHeight == 0 || frame->biBitCount < 8) return;
  const size_t stride = (static_cast<size_t>(frame->biWidth) * frame->biBitCount + 31) / 32 * 4;
  const size_t bytes = frame->biSize + static_cast<size_t>(frame->biClrUsed) * sizeof(RGBQUAD) +
                       stride * static_cast<size_t>(std::abs(frame->biHeight));
  const auto* from = reinterpret_cast<const uint8_t*>(frame);
  m_DelayedFrame.assign(from, from + bytes);
  m_DelayedFramePos = position;
  m_pDelayedFrameOf = movie;
  ::InvalidateRect(m_hWnd, &picture, FALSE);
}

void CRecorder::ShowHelp() {
  // The help's topics of windows are their dialog templates above 0x20000.
  if (CWinApp* app = AfxGetApp()) app->WinHelp(0x20000 + IDD_VIDEO_RECORDER, 1);
}

bool CRecorder::OnRecorderCommand(UINT id) {
  switch (id) {
    case ID_RECORDER_HELP:
      ShowHelp();
      return true;
    case ID_RECORDER_CLOSE:
    case ID_RECORDER_CLOSE_MC:
      OnCloseRequest();
      return true;
    case ID_RECORDER_MINIMIZE:
      ShowWindow(SW_MINIMIZE);
      return true;
    case ID_RECORDER_FULLSCREEN:
      SetMaximized(!m_bFullscreen);
      return true;
    case 7042:
    case 7104:
    case 7105:
    case 7106:
    case 7107:
    case 7108:
    case 7109:
      return OnExplorerCommand(id);
    case ID_RECORDER_ENLARGE:
      SetMaximizedToDesktop();
      return true;
    case ID_RECORDER_WINDOW_MODE:
      ClearMaximizedToDesktop(false);
      return true;
    case ID_RECORDER_TOGGLE_INFO:
      ToggleInfoBar();
      return true;
    case ID_RECORDER_RESET_SIZE:
      ResetToDefaultSize();
      return true;
    case ID_RECORDER_STRETCH_BORDERS:
    case ID_RECORDER_STRETCH_16_9:
      ToggleStretchMode(static_cast<int>(id) - 35000);
      return true;
    case ID_RECORDER_SHOW_CONTROLS:
      ShowFullScreenControls(true);
      return true;
    case 34418:
      ResizeRecorderToCaptureSize();
      return true;
    case 34985:
    case 34990: {
      // The video area takes a full television picture.
      SIZE size{id == 34985 ? 768 : 720, id == 34985 ? 576 : 480};
      ResizeToVideoSize(&size);
      return true;
    }
    case ID_RECORDER_TOPMOST: {
      const bool on = IsDlgButtonChecked(ID_RECORDER_TOPMOST) != BST_CHECKED;
      CheckDlgButton(ID_RECORDER_TOPMOST, on ? BST_CHECKED : BST_UNCHECKED);
      if (on)
        ProgramSettings.VidRecFlags |= kVidRecTopmost;
      else
        ProgramSettings.VidRecFlags &= ~kVidRecTopmost;
      ::SetWindowPos(m_hWnd, on ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
      return true;
    }
    case ID_RECORDER_RECORD:
      StartRecording(false);
      return true;
    case ID_RECORDER_TIMESHIFT:
      StartRecording(true);
      return true;
    default:
      if (id >= kFirstOneTouchCommand && id <= kLastOneTouchCommand) {
        ToggleRecordDuration(id);
        return true;
      }
      if (id >= kFirstRecentRecordingCommand && id <= kLastRecentRecordingCommand) {
        OpenRecentRecording(id);
        return true;
      }
      return false;
  }
}

void CRecorder::ShowProgrammeInfo(bool timerOnly) {
  if (!timerOnly) {
    const std::string text = m_ProgrammeText.empty() ? LoadText(kNoProgrammeInfoString) : m_ProgrammeText;
    SetStatus(text, STATUS_PANE_MAIN, STATUS_TEXT_TIMED);
    return;
  }
  if (!m_hWnd) return;
  ::KillTimer(m_hWnd, TIMER_PROGRAMME_INFO);
  ::KillTimer(m_hWnd, TIMER_TIME_SYNC);
  if (GetRecorderState() != RECSTATE_DIGITAL_LIVE) return;
  m_ProgrammeText.clear();
  CEPGInterface* programmes = Capture() ? Capture()->ProgrammeData() : nullptr;
  if (programmes && programmes->StartBackgroundEpg()) {
    ::SetTimer(m_hWnd, TIMER_PROGRAMME_INFO, kProgrammeInfoFirstMillis, nullptr);
    TraceLog("Timer gesetzt !\n");
  }
  if (ProgramSettings.VidRecFlags & kVidRecSynchronizeTime) ::SetTimer(m_hWnd, TIMER_TIME_SYNC, kTimeSyncMillis, nullptr);
}

void CRecorder::OnProgrammeInfoTimer() {
  ::KillTimer(m_hWnd, TIMER_PROGRAMME_INFO);
  CEPGInterface* programmes = Capture() ? Capture()->ProgrammeData() : nullptr;
  if (!programmes) return;
  if (!programmes->IsCurrentEventInfoReady()) {
    TraceLog("Current Program Info not Complete !\n");
    ::SetTimer(m_hWnd, TIMER_PROGRAMME_INFO, kProgrammeInfoAgainMillis, nullptr);
    return;
  }
  TJXEvent event;
  if (!programmes->GetNextCurrentEvent(&event)) return;
  char start[16] = {};
  struct tm local{};
  const time_t when = event.start;
  if (localtime_r(&when, &local)) std::strftime(start, sizeof start, "%H:%M", &local);
  char text[512] = {};
  std::snprintf(text, sizeof text, "%s - %s ... ", start, event.text[kProgrammeTitleText].c_str());
  m_ProgrammeText = text;
  if (!m_ProgrammeText.empty()) SetStatus(m_ProgrammeText, STATUS_PANE_MAIN, STATUS_TEXT_TIMED);
}

void CRecorder::OnTimeSyncTimer() {
  CEPGInterface* programmes = Capture() ? Capture()->ProgrammeData() : nullptr;
  if (!programmes || IsRecording() || !m_pStatusBar) return;
  time_t broadcast = 0;
  if (programmes->GetBroadcastTime(&broadcast)) {
    SetStatus("", STATUS_CLEAR_ALL, 0);
    SetStatus(LoadText(kTimeSynchronizedString), STATUS_PANE_MAIN, STATUS_TEXT_TIMED);
    ::KillTimer(m_hWnd, TIMER_TIME_SYNC);
  } else {
    SetStatus(LoadText(kGettingTimeString), STATUS_PANE_RIGHT, 0);
  }
}

void CRecorder::ScheduleChannelSwitch(bool on, int waitMs, int periodMs) {
  if (m_hWnd) ::KillTimer(m_hWnd, TIMER_CHANNEL_SWITCH);
  const bool wasPending = m_bBusy;
  m_bBusy = on;
  // The switch is done: the new channel's programme is asked for.
  if (wasPending && !on && IsProgrammeInfoEnabled()) ShowProgrammeInfo(true);
  if (!on) return;
  m_ChannelSwitchTick = timeGetTime();
  m_ChannelSwitchDelay = static_cast<DWORD>(waitMs > 0 ? waitMs : 0);
  if (m_hWnd) ::SetTimer(m_hWnd, TIMER_CHANNEL_SWITCH, static_cast<UINT>(periodMs > 0 ? periodMs : 1), nullptr);
}

LRESULT CRecorder::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (m_bDeviceStep) {
    switch (message) {
      case WM_RECORDER_SWITCH_PAGE:
      case WM_RECORDER_CHANNEL_LIST:
      case WM_CAPTURE_DEVICE_FAILED:
      case WM_APPCOMMAND:
      case WM_CLOSE:
        m_DeferredMessages.push_back(MSG{m_hWnd, message, wParam, lParam, 0, {}});
        return 0;
      case WM_TIMER:
        // The hiding of the controls and the status texts go on; what asks
        // the device comes at its next tick.
        if (wParam != TIMER_HIDE_CONTROLS) return 0;
        break;
      default:
        break;
    }
  }
  if (vrec::ForwardMenuOwnerDraw(m_hWnd, message, lParam)) return TRUE;
  // As the graphics window the recorder plays what its bar's slider moves.
  if (IsGraphicsSliderMessage(message) && m_pBar && m_pBar->OnGraphicsSlider(message, wParam, lParam)) return 0;
  switch (message) {
    case WM_COMMAND:
      if (IsBusy()) return 1;
      // Clicks, menus and keys; the skinned buttons' other notices pass.
      if (HIWORD(wParam) > 1) break;
      {
        const UINT id = LOWORD(wParam);
        // OnRecorderCommand may close the window and with it this object.
        if (id == ID_RECORDER_CLOSE || id == ID_RECORDER_CLOSE_MC) {
          OnCloseRequest();
          return 0;
        }
        if (OnRecorderCommand(id)) return 0;
      }
      break;
    case WM_TIMER:
      if (wParam == TIMER_RECORD_POLL) {
        OnRecordPoll();
        return 0;
      }
      if (wParam == TIMER_RESET_STREAM) {
        ::KillTimer(m_hWnd, TIMER_RESET_STREAM);
        if (CMPEGMuxExport* writer = RecorderMuxWriter(Capture())) {
          CloseDigitalLiveProject();
          writer->ResetRingBuffer();
          MarkPreBuffer();
        }
        return 0;
      }
      if (wParam == TIMER_TIMESHIFT_STOP) {
        OnTimeshiftStopTimer();
        return 0;
      }
      if (wParam == TIMER_DELAYED_FRAME) {
        OnDelayedFrameTimer();
        return 0;
      }
      if (wParam == TIMER_CHANNEL_SWITCH) {
        if (timeGetTime() - m_ChannelSwitchTick > m_ChannelSwitchDelay) ScheduleChannelSwitch(false, 10000, 500);
        return 0;
      }
      if (wParam == TIMER_PROGRAMME_INFO) {
        OnProgrammeInfoTimer();
        return 0;
      }
      if (wParam == TIMER_TIME_SYNC) {
        OnTimeSyncTimer();
        return 0;
      }
      if (wParam == TIMER_HIDE_CONTROLS) {
        ::KillTimer(m_hWnd, TIMER_HIDE_CONTROLS);
        m_bHideArmed = false;
        ShowFullScreenControls(false);
        return 0;
      }
      break;
    case WM_APPCOMMAND: {
      // The remote control's keys arrive as application commands.
      const RemoteControlServices& remote = GetRemoteControlServices();
      const int command = static_cast<int>((static_cast<DWORD>(lParam) >> 16) & 0xFFF);
      if (remote.onRemoteKey && remote.onRemoteKey(WM_APPCOMMAND, command, true)) return 1;
      break;
    }
    case WM_RECORDER_SWITCH_PAGE:
      SwitchPage(static_cast<int>(wParam));
      return 0;
    case WM_SETFOCUS:
    case WM_ACTIVATE: {
      // The window that gets the keys gives them on to the control the
      // remote goes on from.
      const LRESULT result = CJXPirv_BeautyDialog::WindowProc(message, wParam, lParam);
      // Activated, or told that it is itself the window taking the
      // activation over; never while minimised.
      const bool activated = LOWORD(wParam) != WA_INACTIVE || reinterpret_cast<HWND>(lParam) == m_hWnd;
      if (message == WM_SETFOCUS || (activated && HIWORD(wParam) == 0)) FocusDefaultControl();
      return result;
    }
    case WM_RECORDER_CHANNEL_LIST: {
      // The channel map's list window: lParam 1 closes it, anything else
      // shows it (or brings it to the top).
      const bool show = lParam != 1;
      if (CChannelMap* map = m_pCapture ? m_pCapture->ChannelMap() : nullptr) map->ShowChannelListWindow(show);
      m_bChannelListShown = show;
      return 0;
    }
    case WM_RECORDER_MENU_OPENED:
    case WM_RECORDER_MENU_CLOSED:
      m_bMenuOpen = message == WM_RECORDER_MENU_OPENED;
      return 0;
    case WM_CAPTURE_DEVICE_FAILED:
      if (Capture() && Capture()->HandleDeviceEvents()) {
        ShowMessageById(kNoCaptureDeviceMessage, MB_OK);
        StopCapture(true);
        ShowLivePicture(0);
      }
      break;
    case WM_SIZE: {
      const LRESULT result = CJXPirv_BeautyDialog::WindowProc(message, wParam, lParam);
      // A shown channel list goes with the minimised window and comes back
      // with it.
      HWND list = ChannelListWindow();
      if (LOWORD(lParam) == 0 && HIWORD(lParam) == 0) {
        if (IsChannelListShown()) {
          if (list) ::ShowWindow(list, SW_HIDE);
          m_bChannelListShown = false;
          m_bChannelListHiddenByMinimise = true;
        }
      } else if (m_bChannelListHiddenByMinimise) {
        m_bChannelListHiddenByMinimise = false;
        if (list) ::ShowWindow(list, SW_SHOWNOACTIVATE);
        m_bChannelListShown = true;
      }
      if (m_bInitialised) LayoutAfterSize();
      return result;
    }
    case WM_MOVE: {
      const LRESULT result = CJXPirv_BeautyDialog::WindowProc(message, wParam, lParam);
      if (m_bInitialised && !m_bFullscreen && !IsMaximizedToDesktop()) RememberWindowRect();
      return result;
    }
    case WM_GETMINMAXINFO: {
      const SIZE least = GetRecorderMinWindowSize();
      if (auto* info = reinterpret_cast<MINMAXINFO*>(lParam); info && least.cx >= 0 && least.cy >= 0)
        info->ptMinTrackSize = POINT{least.cx, least.cy};
      return 0;
    }
    case WM_LBUTTONDOWN:
      // The title row moves the framed window.
      if (!m_bFullscreen && GET_Y_LPARAM(lParam) < kRecorderMarginTop) {
        m_bDragging = true;
        m_DragGrab = POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        ::SetCapture(m_hWnd);
        return 0;
      }
      break;
    case WM_LBUTTONUP:
    case WM_CAPTURECHANGED:
      if (m_bDragging) {
        m_bDragging = false;
        if (message == WM_LBUTTONUP && ::GetCapture() == m_hWnd) ::ReleaseCapture();
      }
      break;
    case WM_MOUSEMOVE:
      OnMouseMove(static_cast<UINT>(wParam), GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
      break;
    case WM_RBUTTONDOWN:
      OnContextMenu(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
      return 0;
    case WM_NOTIFY:
      if (auto* header = reinterpret_cast<NMHDR*>(lParam); header && header->code == TTN_NEEDTEXTA) {
        // Control help shows in the information bar, not in a tip.
        if (m_pContainer && m_pContainer->m_hWnd && !::IsWindowVisible(m_pContainer->m_hWnd)) return 0;
        const int id = ::GetDlgCtrlID(reinterpret_cast<HWND>(header->idFrom));
        std::string text;
        if (id <= 0 || !JxLoadString(static_cast<UINT>(id), text) || text.empty()) return 0;
        SetStatus(text, STATUS_PANE_LEFT, 0);
        return 1;
      }
      break;
    case WM_CLOSE:
      OnCloseRequest();
      return 0;
    case WM_NCPAINT:
      if (m_bFullscreen) break;
      OnNcPaint();
      return 0;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = ::BeginPaint(m_hWnd, &ps);
      if (dc) Paint(dc);
      ::EndPaint(m_hWnd, &ps);
      // The information bar's texts show with the picture, not a message
      // later; not while the window changes to or from full screen.
      if (!m_bFullscreenBusy && m_pStatusBar && m_pStatusBar->m_hWnd)
        ::RedrawWindow(m_pStatusBar->m_hWnd, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
      return 0;
    }
    default:
      break;
  }
  return CJXPirv_BeautyDialog::WindowProc(message, wParam, lParam);
}

// ---- the global functions

namespace vrec {

CRecorder* GetRecorderWindow() { return g_recorder && g_recorder->m_hWnd ? g_recorder : nullptr; }

bool IsRecorderWindowActive() { return GetRecorderWindow() != nullptr; }

int ApplyRecorderMenuStyle(CJX_Menu* menu) {
  CRecorder* recorder = GetRecorderWindow();
  if (!menu || !recorder || !recorder->GetSafeHwnd()) return 0;
  menu->ApplyStyle(&recorder->MenuStyle());
  return 1;
}

bool ForwardMenuOwnerDraw(HWND owner, UINT message, LPARAM lParam) {
  if (message == WM_MEASUREITEM) {
    auto* mis = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
    if (!mis || mis->CtlType != ODT_MENU) return false;
    MeasureOwnerDrawItem(owner, mis);
    return true;
  }
  if (message == WM_DRAWITEM) {
    auto* dis = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
    if (!dis || dis->CtlType != ODT_MENU) return false;
    if (CJX_Menu* menu = CJX_Menu::FromHandlePermanent(reinterpret_cast<HMENU>(dis->hwndItem))) menu->DrawItem(dis);
    return true;
  }
  return false;
}

void StartRecorderFilterGraph() {
  if (CRecorder* recorder = GetRecorderWindow()) recorder->SetFilterGraphRunning(true);
}

void StopRecorderFilterGraph() {
  if (CRecorder* recorder = GetRecorderWindow()) recorder->SetFilterGraphRunning(false);
}

void ShowRecorderProgrammeInfo() {
  CRecorder* recorder = GetRecorderWindow();
  if (recorder && recorder->IsProgrammeInfoEnabled()) recorder->ShowProgrammeInfo(false);
}

bool IsRecorderInTvOrVcrMode() {
  return IsRecorderWindowActive() && (ProgramSettings.VidRecMCStartMode == 1 || ProgramSettings.VidRecMCStartMode == 2);
}

bool IsRecorderPreviewing() {
  const int32_t state = StateWord();
  return IsRecorderWindowActive() && (state == RECSTATE_PLAYBACK || state == RECSTATE_TIMESHIFT);
}

bool IsRecorderInDigitalState() {
  const int32_t state = StateWord();
  return IsRecorderWindowActive() && (state == RECSTATE_DIGITAL_LIVE || state == RECSTATE_DIGITAL_RECORD);
}

bool HasRecorderBottomBar() {
  CRecorder* recorder = GetRecorderWindow();
  return recorder && recorder->BottomBar();
}

CCaptureEngine* GetRecorderCaptureEngine() {
  CRecorder* recorder = GetRecorderWindow();
  IRecorderCapture* capture = recorder ? recorder->Capture() : nullptr;
  return capture ? capture->CaptureEngine() : nullptr;
}

void SetRecorderChannelText(const char* text) {
  CRecorder* recorder = GetRecorderWindow();
  if (recorder && recorder->BottomBar()) recorder->BottomBar()->SetChannelName(text ? text : "");
}

bool IsRecorderNavigationKey(UINT message, WPARAM key, bool withDigits) {
  if (!GetRecorderWindow() || message != WM_KEYDOWN) return false;
  return (key >= VK_LEFT && key <= VK_DOWN) || (withDigits && key >= '1' && key <= '9');
}

int PostRecorderNavigationKey(UINT message, WPARAM key) {
  CRecorder* recorder = GetRecorderWindow();
  if (!recorder || !recorder->m_hWnd || key < VK_LEFT || key > VK_DOWN) return 0;
  return ::PostMessage(recorder->m_hWnd, message, key, 0) ? 1 : 0;
}

bool OpenVideoRecorderWindow() {
  if (g_recorder) return true;
  // The movie that plays stands still at its cursor, and the easy effects
  // editor, which works on the main screen's movie, closes.
  if (playback::IsPlaying(nullptr)) StopPlaybackAndSetCursor(shell::GetActiveProjekt(), true);
  easyfx::CloseEasyFxDialog();
  g_layoutTrackingBefore = EnableLayoutTracking(0);
  // The layout shown now is the one the close comes back to. An opening
  // refused after the switch leaves the main screen in that layout and the
  // layout to come back to as it was.
  const int32_t shown = GetCurrentLayoutId();
  const int32_t storedBefore = GetStoredLayoutId();
  SetStoredLayoutId(shown);
  SwitchToLayout(LAYOUT_NUM_VCR);
  DestroyMainVideoMonitor();
  if (GetVideoMonitor()) {
    SwitchToLayout(shown);
    SetStoredLayoutId(storedBefore);
    EnableLayoutTracking(g_layoutTrackingBefore);
    return false;
  }
  auto* recorder = new CRecorder;
  g_recorder = recorder;
  if (!recorder->Create(IDD_VIDEO_RECORDER, nullptr)) {
    TraceLog("%s: the recorder window could not be made\n", kFile);
    g_recorder = nullptr;
    delete recorder;
    RestoreMonitor();
    SetStoredLayoutId(storedBefore);
    return false;
  }
  recorder->SetFocus();
  if (!(ProgramSettings.VidRecFlags & kVidRecIntroOffered)) {
    ProgramSettings.VidRecFlags |= kVidRecIntroOffered;
    OfferIntroductoryVideo();
  }
  return true;
}

bool OfferIntroductoryVideo() {
  CRecorder* recorder = GetRecorderWindow();
  const fs::path video = fs::path(JxProgramDir()) / "Tutorials" / kIntroductoryVideo;
  std::error_code ignored;
  if (!recorder || !fs::exists(video, ignored)) return false;
  if (Req::AskTwoChoicesById(kIntroQuestion, kWatchVideo, kAbort) != 1) return false;
  recorder->SetRecorderState(RECSTATE_TUTORIAL);
  // The main frame plays the tutorial videos of the "Tutorials" folder.
  // The frame takes the name only as a pointer handed in for the message.
  if (CWnd* main = AfxGetMainWnd(); main && main->m_hWnd) {
    const JxHandedPointer handed(kIntroductoryVideo);
    ::SendMessage(main->m_hWnd, kPlayTutorialMessage, 1, reinterpret_cast<LPARAM>(kIntroductoryVideo));
  }
  return true;
}

std::vector<std::string> RecentRecordings(const std::string& folder) {
  std::vector<std::pair<fs::file_time_type, std::string>> found;
  std::error_code error;
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    std::string extension = it->path().extension().string();
    for (char& c : extension) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (extension != ".LRF" || !it->is_regular_file(error)) continue;
    found.emplace_back(it->last_write_time(error), it->path().string());
  }
  std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  std::vector<std::string> newest;
  for (const auto& entry : found) {
    if (newest.size() == kRecentRecordingCount) break;
    newest.push_back(entry.second);
  }
  return newest;
}

void CloseVideoRecorderWindow() {
  CRecorder* recorder = g_recorder;
  if (!recorder) return;
  if (!recorder->CloseRecorder()) return;
  ProjektInfo* recording = recorder->GetLastSessionRecording();
  g_recorder = nullptr;
  if (recorder->m_hWnd) recorder->DestroyWindow();
  delete recorder;
  RestoreMonitor();
  // The main program shows the newest recording (or what it showed before).
  // Without the main program's windows there is nothing to show it in.
  if (ShellServiceSlot().Get().activateProjektWindow) {
    ProjektInfo* shown = recording ? recording : shell::GetActiveProjekt();
    if (!shown) shown = CreateNewProjekt(nullptr, 0);
    if (shown) shell::ActivateProjektWindow(shown);
  }
  RedrawMainScreen();
  ProcessRecordingsAfterClose(recording);
}

CExtRecCtrl* SetRecorderGuide(CExtRecCtrl* guide) {
  CExtRecCtrl* before = g_guide;
  g_guide = guide;
  return before;
}

CExtRecCtrl* GetRecorderGuide() {
  if (g_guide) return g_guide;
  // Without the guide dialog the recorder keeps a list of its own; it loads
  // the record events file as it is made.
  static CExtRecCtrl* own = new CExtRecCtrl;
  return own;
}

void SetProjectAspect(ProjektInfo* project, double aspect) {
  if (!project || aspect < 0.1 || aspect > 10.0) return;
  project->pi_AspectRatio = aspect;
  for (PlayListEntry* object : ObjectsOf(GetTrackAtIndex(project, 0)))
    if (object->ple_SourceProjekt) object->ple_SourceProjekt->pi_AspectRatio = aspect;
}

void ShiftVideoStart(ProjektInfo* project) {
  if (!project) return;
  for (SampleInfo* track : TracksOf(project))
    for (PlayListEntry* object : ObjectsOf(track))
      if (ObjectKind(object) & SF_VIDEO) {
        ShiftObjectSampleStart(project, -2 * project->pi_Periods, object, 0, 0);
        return;
      }
}

void ProcessRecordingsAfterClose(ProjektInfo* project) {
  if (!project) return;
  std::vector<PlayListEntry*> objects;
  for (PlayListEntry* object : ObjectsOf(GetTrackAtIndex(project, 0))) objects.push_back(object);
  if (objects.empty()) return;
  const auto flags = static_cast<uint32_t>(ProgramSettings.CaptureOptionFlags);
  if (flags & kCaptureOptionCommercials) CutCommercialsInRecordings(project, &objects);
  if ((flags & kCaptureOptionScenesAnalog) && !objects.empty()) {
    const bool takes = (flags & kCaptureOptionTakes) != 0;
    const bool import = (flags & kCaptureOptionImport) != 0;
    // Without takes the scenes are nowhere else: the objects stay.
    StoreRecordingTakes(project, objects, true, takes, import || !takes);
    if (import) {
      objects.clear();
      for (PlayListEntry* object : ObjectsOf(GetTrackAtIndex(project, 0))) objects.push_back(object);
      SplitObjectsAtScenes(objects.data(), static_cast<int32_t>(objects.size()));
    }
  }
  if (flags & kCaptureOptionChapters) {
    objects.clear();
    for (PlayListEntry* object : ObjectsOf(GetTrackAtIndex(project, 0))) objects.push_back(object);
    if (!objects.empty()) SetChapterMarkersForRange(project, objects.front()->ple_StartZeit, objects.back()->ple_EndZeit);
  }
  views::RedrawProjektViews(project, 1);
}

void FinishDirectToDisc() {
  CRecorder* recorder = GetRecorderWindow();
  ProjektInfo* project = recorder ? recorder->GetLastSessionRecording() : shell::GetActiveProjekt();
  CloseVideoRecorderWindow();
  if (!project) return;
  if (!project->pi_DirName[0]) {
    char folder[MAX_PATH] = {};
    GetProgramFolder(kFolderMovie, nullptr, folder, sizeof folder, 0);
    std::snprintf(project->pi_DirName, sizeof project->pi_DirName, "%s", folder);
  }
  if (!SaveVirtualProject(project, kSaveMovieProjectReferences))
    TraceLog("%s: the movie %s%s cannot be saved for the disc\n", kFile, project->pi_DirName, project->pi_FileName);
  else
    project->pi_ChangeCount = 0;
  if (ProjektInfo* disc = jx::disc::GetDiscProjekt()) {
    if (!disc->pi_FileName[0]) {
      const std::string name = fs::path(project->pi_FileName).stem().string() + ".DIP";
      jx::disc::SetDiscProjektFileName(disc, name.c_str());
    }
    jx::disc::SetDiscProjektFolder(disc, (std::string(project->pi_DirName) + disc->pi_FileName).c_str());
    if (!jx::disc::SaveDiscProjektToFile(disc, jx::disc::GetDiscProjektPath(disc).c_str()))
      TraceLog("%s: the disc project %s cannot be saved\n", kFile, jx::disc::GetDiscProjektPath(disc).c_str());
  }
  dvrecord::BeginBurnAfterRecording();
}

void MarkGrowingProject(ProjektInfo* project) {
  if (!project) return;
  project->pi_Flags2 |= kProjectTimeshift;
  for (SampleInfo* track : TracksOf(project)) {
    for (PlayListEntry* object : ObjectsOf(track)) {
      object->ple_Flags |= kObjectTimeshift;
      if (object->ple_SourceProjekt) object->ple_SourceProjekt->pi_Flags2 |= kProjectTimeshift | kMediaGrowing;
    }
  }
}

}  // namespace vrec

namespace {

// The monitor's button asks from inside the monitor's own message, and the
// window takes the monitor's place by destroying it: it opens once that
// message has returned.
void OpenRecorderLater(HWND, UINT, UINT_PTR timer, DWORD) {
  ::KillTimer(nullptr, timer);
  OpenVideoRecorderWindow();
}

bool OpenRecorderFromMonitor() {
  if (vrec::IsRecorderWindowActive()) return true;
  return ::SetTimer(nullptr, 0, 0, OpenRecorderLater) != 0;
}

}  // namespace

void InstallRecorderServices() {
  MonitorLaunchServiceSlot().Update([](MonitorLaunchServices& launch) { launch.openVideoRecorder = OpenRecorderFromMonitor; });
  PreviewServiceSlot().Update([](PreviewServices& preview) { preview.isRecorderWindowActive = vrec::IsRecorderWindowActive; });
  MediaFrameServiceSlot().Update([](MediaFrameServices& frames) {
    frames.isRecorderWindowActive = vrec::IsRecorderWindowActive;
    frames.isRecorderInTvOrVcrMode = vrec::IsRecorderInTvOrVcrMode;
  });
  VideoOutputServiceSlot().Update([](VideoOutputServices& output) {
    output.isRecorderWindowActive = vrec::IsRecorderWindowActive;
  });
  CaptureTvServiceSlot().Update([](CaptureTvServices& capture) {
    capture.isRecorderWindowActive = vrec::IsRecorderWindowActive;
    capture.recorderWindow = []() -> CWnd* { return vrec::GetRecorderWindow(); };
    capture.recorderHoldsRecording = [] {
      CRecorder* recorder = vrec::GetRecorderWindow();
      return recorder && recorder->IsRecording();
    };
  });
  SetRecorderWindowActiveQuery(vrec::IsRecorderWindowActive);
  InstallRecorderLiveBufferServices();
  StatusLineServiceSlot().Update([](StatusLineServices& lines) { lines.recorderStatusText = [](const char* text) { if (CRecorder* recorder = vrec::GetRecorderWindow()) recorder->SetStatusText(text); }; });
}
