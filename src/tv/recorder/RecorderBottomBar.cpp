#include "tv/recorder/RecorderBottomBar.h"

#include <algorithm>
#include <cmath>

#include "capture/captureengine/CaptureEngine.h"
#include "core/log/Logger.h"
#include "core/memory/ProgramBase.h"
#include "core/settings/ProgramSettings.h"
#include "audio/playback/PlaybackCommands.h"
#include "gui/controls/button/UniButtonFlags.h"
#include "gui/controls/tooltip/CJXPirv_ToolTip.h"
#include "gui/layout/CRemoteControlDialog.h"
#include "audio/preview/PreviewServices.h"
#include "audio/preview/TransportCommands.h"
#include "model/records/Markers.h"
#include "model/records/PlaybackServices.h"
#include "platform/ui/CommCtrl.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Menus.h"
#include "platform/ui/TrackBarControl.h"
#include "platform/ui/UiTest.h"
#include "platform/ui/User.h"
#include "platform/win/StringTable.h"
#include "platform/win/Time.h"
#include "records/ChannelList.h"
#include "tv/channels/ChannelMap.h"
#include "tv/dvb/EpgInterface.h"
#include "tv/epg/EpgDataManager.h"
#include "tv/epg/EpgDialog.h"
#include "tv/epg/ExtRecCtrl.h"
#include "tv/recorder/RecordArchive.h"
#include "tv/recorder/VCRStatusBar.h"
#include "tv/recorder/VideoRecorderChannelList.h"
#include "tv/recorder/VideoRecorder.h"
#include "tv/recorder/VideoRecorderSettingsDlg.h"
#include "tv/recorder/MixerVolumeDlg.h"
#include "tv/recorder/RecordPoll.h"
#include "disc/discmaker/DiscProjekt.h"
#include "gui/legacy/requester/Requesters.h"

namespace {
constexpr char kSkinFolder[] = "Bitmaps/jxgui.4.0/";
// The one-time hint when direct-to-disc is switched on, its button and the
// line its don't-show-again key is made with.
constexpr UINT kDirectToDiscHint = 2142;
constexpr UINT kHintOkButton = 2719;
constexpr long kDirectToDiscHintLine = 5789;
// The level meter shows 0 to 40 dB.
constexpr float kLevelMeterScale = 40.0f;
// The program's setting "Flags2": the controls' help texts are asked for.
constexpr uint32_t kFlags2ToolTips = 0x08;

std::string LoadString(UINT id) {
  std::string text;
  JxLoadString(id, text);
  return text;
}

constexpr char kTvSkin[] = "vcr/CVCRContainerBottomBar_Base.ini";
constexpr char kVcrSkin[] = "vcr/CVCRContainerBottomBar_VCR.ini";

bool IsHoldButton(int id) {
  return id == IDC_BAR_REWIND || id == IDC_BAR_FORWARD || id == IDC_BAR_VOLUME_UP || id == IDC_BAR_VOLUME_DOWN;
}

// The names the skins give the bars' controls.
const std::pair<const char*, int> kBarControls[] = {
    {"IDC_VCR_SETUP", IDC_BAR_SETUP},        {"IDC_VCR_CHLIST", IDC_BAR_CHANNEL},
    {"IDC_VCR_PROGRAM", IDC_BAR_GUIDE},      {"IDC_VCR_TIMER", IDC_BAR_TIMER},
    {"IDC_VCR_LOAD", IDC_BAR_LOAD},          {"IDC_VCR_D2D", IDC_BAR_DIRECT_TO_DISC},
    {"IDC_VCR_TOSTART", IDC_BAR_TO_START},   {"IDC_VCR_REW", IDC_BAR_REWIND},
    {"IDC_VCR_STOP", IDC_BAR_STOP},          {"IDC_VCR_PLAY", IDC_BAR_PLAY},
    {"IDC_VCR_FF", IDC_BAR_FORWARD},         {"IDC_VCR_TIMESHIFT", IDC_BAR_TIMESHIFT},
    {"IDC_VCR_RECORD", IDC_BAR_RECORD},      {"IDC_VCR_CHUP", IDC_BAR_CHANNEL_UP},
    {"IDC_VCR_CHDOWN", IDC_BAR_CHANNEL_DOWN}, {"IDC_VCR_SMPTE", IDC_BAR_TIME},
    {"IDC_VCR_FASTREC", IDC_BAR_FAST_RECORD}, {"IDC_VCR_MUTE", IDC_BAR_MUTE},
    {"IDC_VCR_CHANNELVIEW", IDC_BAR_CHANNEL_VIEW}, {"IDC_VCR_MENU", IDC_BAR_MENU},
    {"IDC_VCR_INFO", IDC_BAR_INFO},          {"IDC_VCR_BACK", IDC_BAR_BACK},
    {"IDC_VCR_TOVCR", IDC_BAR_TO_VCR},       {"IDC_VCR_TOTV", IDC_BAR_TO_TV},
    {"IDC_VCR_VOLUP", IDC_BAR_VOLUME_UP},    {"IDC_VCR_VOLDOWN", IDC_BAR_VOLUME_DOWN},
    {"IDC_VCR_SLIDER", IDC_BAR_SLIDER},      {"IDC_VCR_VOLUME", IDC_BAR_VOLUME},
    {"IDC_VCR_QUICKCHANNEL", IDC_BAR_QUICK_CHANNEL}, {"IDC_VCR_BRIGHTNESS", IDC_BAR_VIDEO_SETTINGS},
};

}  // namespace

DWORD RecorderBarTime() { return static_cast<DWORD>(JxClockNow()); }

CVideoRecorderBottomBar::CVideoRecorderBottomBar(UINT templateId)
    : CJXPirv_BeautyDialog(templateId, nullptr), m_TemplateId(templateId) {}

CVideoRecorderBottomBar::~CVideoRecorderBottomBar() { LetGoOfProgramShuttle(); }

bool CVideoRecorderBottomBar::LoadSkin() {
  for (const auto& [name, id] : kBarControls) AddControlEntry(name, id, nullptr, nullptr);
  AddControlEntry("IDC_VCR_LEVELMETER", IDC_BAR_LEVEL_METER, &m_LevelMeter, nullptr);
  if (!LoadDialogSkin(IsVcrBar() ? kVcrSkin : kTvSkin, false, kSkinFolder, true)) return false;
  return ApplyControlFont("IDC_TITLE_CAPTION", "jxgui4_0_caption", false, true);
}

void CVideoRecorderBottomBar::EnableHelpTexts() {
  // The bar shows no tip windows of its own: the help text of the control
  // under the mouse goes to the information bar (see ShowHelpText).
  if (ProgramSettings.Flags2 & kFlags2ToolTips) EnableToolTips(TRUE);
}

BOOL CVideoRecorderBottomBar::OnInitDialog() {
  const BOOL result = CJXPirv_BeautyDialog::OnInitDialog();
  if (!m_pRecorder) m_pRecorder = vrec::GetRecorderWindow();
  EnableHelpTexts();
  LoadSkin();
  for (int id : {IDC_BAR_SETUP, IDC_BAR_CHANNEL, IDC_BAR_QUICK_CHANNEL, IDC_BAR_GUIDE, IDC_BAR_TIMER,
                 IDC_BAR_DIRECT_TO_DISC, IDC_BAR_VIDEO_SETTINGS, IDC_BAR_CHANNEL_UP, IDC_BAR_CHANNEL_DOWN, IDC_BAR_MUTE,
                 IDC_BAR_VOLUME, IDC_BAR_MENU})
    ShowControl(id, true);
  ShowControl(IDC_BAR_CHANNEL_VIEW, false);
  if (m_pRecorder && m_pRecorder->Capture()) {
    IRecorderCapture* capture = m_pRecorder->Capture();
    if (CChannelMap* map = capture->ChannelMap(); map && !map->HasNoChannels(true)) {
      const CHANNEL_LIST_ENTRY* current = map->RefreshCurrentChannel();
      SetChannelName(current ? current->szName : "...");
    } else {
      const int current = capture->CurrentChannel();
      SetChannelName(current >= 0 ? capture->ChannelName(current) : "...");
    }
  }
  UpdateControls();
  return result;
}

void CVideoRecorderBottomBar::EnableControl(int id, bool on) {
  if (HWND item = m_hWnd ? ::GetDlgItem(m_hWnd, id) : nullptr) ::EnableWindow(item, on);
}
void CVideoRecorderBottomBar::CheckControl(int id, bool on) {
  if (m_hWnd && ::GetDlgItem(m_hWnd, id)) ::CheckDlgButton(m_hWnd, id, on ? BST_CHECKED : BST_UNCHECKED);
}
void CVideoRecorderBottomBar::ShowControl(int id, bool on) {
  if (HWND item = m_hWnd ? ::GetDlgItem(m_hWnd, id) : nullptr) ::ShowWindow(item, on ? SW_SHOW : SW_HIDE);
}

void CVideoRecorderBottomBar::SetChannelName(const std::string& name) {
  m_strChannelName = name;
  if (m_hWnd && ::GetDlgItem(m_hWnd, IDC_BAR_CHANNEL)) ::SetDlgItemText(m_hWnd, IDC_BAR_CHANNEL, name.c_str());
  // The guide follows every channel the bar names.
  if (CEPGDlg* guide = GetEPGDialog()) guide->OnChannelChanged();
}

void CVideoRecorderBottomBar::SetSliderPos(int position) {
  if (HWND slider = m_hWnd ? ::GetDlgItem(m_hWnd, IDC_BAR_SLIDER) : nullptr)
    ::SendMessage(slider, TBM_SETPOS, TRUE, std::clamp(position, 0, 1000));
}

void CVideoRecorderBottomBar::SetDirectToDiscCheck(bool on) { CheckControl(IDC_BAR_DIRECT_TO_DISC, on); }

void CVideoRecorderBottomBar::KillTimers() {
  for (UINT timer : {TIMER_SHUTTLE_BACK, TIMER_SHUTTLE_FORWARD, TIMER_SKIP_BACK, TIMER_SKIP_FORWARD, TIMER_SKIP_SETTLE,
                     TIMER_TIMESHIFT_GUARD, TIMER_BUTTON_HOLD, TIMER_GUIDE_SETTLE})
    ::KillTimer(m_hWnd, timer);
  m_nSkipPhase = 0;
  m_bShuttleActive = false;
  m_bShuttlePlayed = false;
  m_fShuttleSpeed = 0.0;
  LetGoOfProgramShuttle();
}

void CVideoRecorderBottomBar::UpdateControls() {
  if (!m_pRecorder) return;
  const int32_t state = m_pRecorder->GetRecorderState();
  const bool notRecording = !m_pRecorder->IsRecording();
  // Neither a radio station nor an analog device's MPEG-2 video can be
  // timeshifted.
  const bool noTimeshift = m_pRecorder->IsCurrentChannelRadio() ||
                           (m_pRecorder->Capture() && m_pRecorder->Capture()->IsAnalogMpeg2Source());
  // While recording: the channel, the set-up and the guide stay as they are.
  if (notRecording || m_pRecorder->Poll().Item()) EnableControl(IDC_BAR_FAST_RECORD, notRecording);
  if (state != RECSTATE_TIMESHIFT) EnableControl(IDC_BAR_TIMESHIFT, notRecording && !noTimeshift);
  CheckControl(IDC_BAR_TIMESHIFT, !notRecording && state == RECSTATE_TIMESHIFT);
  CheckControl(IDC_BAR_RECORD, !notRecording && state != RECSTATE_TIMESHIFT);
  for (int id : {IDC_BAR_CHANNEL, IDC_BAR_QUICK_CHANNEL, IDC_BAR_CHANNEL_UP, IDC_BAR_CHANNEL_DOWN, IDC_BAR_SETUP,
                 IDC_BAR_LOAD_VIDEO, IDC_BAR_LOAD, IDC_BAR_GUIDE, IDC_BAR_CLOSE_PLAYBACK})
    EnableControl(id, notRecording);
  EnableControl(IDC_BAR_TIMER, notRecording || !m_pRecorder->IsDigitalSource());
  // Playing back: the tuner's controls rest.
  const bool tuner = !IsRecorderPlayingBack(state);
  if (state != RECSTATE_TIMESHIFT) EnableControl(IDC_BAR_TIMESHIFT, tuner && notRecording && !noTimeshift);
  for (int id : {IDC_BAR_RECORD, IDC_BAR_FAST_RECORD, IDC_BAR_CHANNEL, IDC_BAR_QUICK_CHANNEL, IDC_BAR_CHANNEL_UP,
                 IDC_BAR_CHANNEL_DOWN, IDC_BAR_SETUP})
    EnableControl(id, tuner && (id == IDC_BAR_RECORD || notRecording));
  // The device's picture settings belong to an analog device.
  EnableControl(IDC_BAR_VIDEO_SETTINGS, tuner && !m_pRecorder->IsDigitalSource());
  EnableVolumeControls();
  const bool transport = state == RECSTATE_PLAYBACK || state == RECSTATE_TIMESHIFT;
  ShowControl(IDC_BAR_SLIDER, transport);
  ShowControl(IDC_BAR_TIME, transport);
  CheckControl(IDC_BAR_INFO, (ProgramSettings.VidRecFlags & kVidRecInfoBar) != 0);
  CheckControl(IDC_BAR_DIRECT_TO_DISC, (ProgramSettings.VidRecFlags & kVidRecDirectToDisc) != 0);
  CheckControl(IDC_BAR_MUTE, m_pRecorder->Capture() && m_pRecorder->Capture()->IsMuted());
  ProjektInfo* project = m_pRecorder->ActiveProject();
  CheckControl(IDC_BAR_PLAY, transport && project && playback::IsPlaying(project));
  // A focused control that rests now leaves the keys to no one.
  if (!IsVcrBar()) m_pRecorder->FocusAfterLosingIt();
}

void CVideoRecorderBottomBar::EnableVolumeControls() {
  IRecorderCapture* capture = m_pRecorder ? m_pRecorder->Capture() : nullptr;
  if (!capture) return;
  // With the mixer left alone the volume acts only on what is played: a
  // digital source's sound, a played movie or a timeshift.
  const int32_t state = m_pRecorder->GetRecorderState();
  const bool playbackVolume =
      m_pRecorder->IsDigitalSource() || state == RECSTATE_PLAYBACK || state == RECSTATE_TIMESHIFT;
  const bool on = capture->SoundMixMode() != kRecorderSoundMixUntouched || playbackVolume;
  for (int id : {IDC_BAR_MUTE, IDC_BAR_VOLUME_UP, IDC_BAR_VOLUME_DOWN}) EnableControl(id, on);
}

bool CVideoRecorderBottomBar::ShowHelpText(int id) {
  if (!m_pRecorder || id <= 0) return false;
  UINT stringId = static_cast<UINT>(id);
  if (m_pRecorder->IsDigitalSource() && id == IDC_BAR_CHANNEL_UP) stringId = 7274;
  if (m_pRecorder->IsDigitalSource() && id == IDC_BAR_CHANNEL_DOWN) stringId = 7275;
  std::string text;
  if (!JxLoadString(stringId, text) || text.empty()) return false;
  m_pRecorder->SetStatus(text, STATUS_PANE_MAIN, STATUS_TEXT_TIMED);
  return true;
}

// ---- channels and sound

void CVideoRecorderBottomBar::StepChannel(bool next) {
  if (!m_pRecorder || !IsRecorderLive(m_pRecorder->GetRecorderState())) return;
  IRecorderCapture* capture = m_pRecorder->Capture();
  if (!capture) return;
  // With the device's channels in the channel map the map tunes: its current
  // channel moves with the switch and it names the channel on the bar.
  if (CChannelMap* map = capture->ChannelMap(); map && !map->HasNoChannels(true)) {
    map->RefreshCurrentChannel();
    if (next)
      map->NextChannel();
    else
      map->PreviousChannel();
    map->RefreshChannelListWindow();
    return;
  }
  const int count = capture->ChannelCount();
  if (count <= 0) {
    // Without channels the channel list opens instead.
    if (m_pRecorder->m_hWnd) ::PostMessage(m_pRecorder->m_hWnd, WM_RECORDER_CHANNEL_LIST, 0, 0);
    return;
  }
  const int current = std::max(capture->CurrentChannel(), 0);
  const int target = next ? (current + 1) % count : (current + count - 1) % count;
  if (capture->TuneChannel(target)) m_pRecorder->ShowChannelName(capture->ChannelName(target));
}

void CVideoRecorderBottomBar::OnChannelList() {
  if (!m_pRecorder || !m_pRecorder->Capture()) return;
  // The popup ends where the channel button begins.
  RECT anchor{};
  if (HWND button = ::GetDlgItem(m_hWnd, IDC_BAR_CHANNEL)) {
    ::GetWindowRect(button, &anchor);
    ::OffsetRect(&anchor, 0, -(anchor.bottom - anchor.top));
  }
  CVideoRecorderChannelList popup(m_pRecorder);
  popup.SetAnchorRect(anchor);
  popup.DoModal();
}

void CVideoRecorderBottomBar::SelectChannelByNumber(int number) {
  if (!m_pRecorder || m_pRecorder->IsRecording()) return;
  IRecorderCapture* capture = m_pRecorder->Capture();
  if (!capture || number < 1) return;
  if (CChannelMap* map = capture->ChannelMap(); map && !map->HasNoChannels(true)) {
    // The n-th channel of the device; on a receiver of its active group.
    const uint32_t mask = m_pRecorder->IsDigitalSource() ? ENTRY_FAVOURITE : 0;
    map->ResetChannelCursor();
    CHANNEL_LIST_ENTRY* channel = nullptr;
    for (int n = 0; n < number; ++n)
      if (!(channel = map->GetNextChannel(mask))) return;
    // The map's idea of the tuned channel first, so that the one it leaves
    // is no longer marked active.
    map->RefreshCurrentChannel();
    map->SelectChannel(channel, false);
    return;
  }
  if (number > capture->ChannelCount()) return;
  if (capture->TuneChannel(number - 1)) m_pRecorder->ShowChannelName(capture->ChannelName(number - 1));
}

void CVideoRecorderBottomBar::ChangeVolume(int step) {
  IRecorderCapture* capture = m_pRecorder ? m_pRecorder->Capture() : nullptr;
  if (!capture) return;
  capture->SetVolume(std::clamp(capture->Volume() + step, 0, 100));
  m_pRecorder->ShowVolume();
}

void CVideoRecorderBottomBar::OnVolumePopup() {
  HWND button = ::GetDlgItem(m_hWnd, IDC_BAR_VOLUME);
  if (!m_pRecorder || !m_pRecorder->m_hWnd || !button) return;
  RECT area{};
  ::GetWindowRect(button, &area);
  POINT corner{area.left, area.bottom};
  ::ScreenToClient(m_pRecorder->m_hWnd, &corner);
  OpenRecorderVolumeDlg(m_pRecorder, corner.x, corner.y, 0, true);
}

void CVideoRecorderBottomBar::OnDirectToDisc() {
  if (!m_pRecorder) return;
  if (RecorderIsDirectToDisc()) {
    RecorderSetDirectToDisc(false);
  } else {
    Req::ShowHintOnceAt(LoadString(kDirectToDiscHint).c_str(), kHintOkButton, true, "VideoRecorder", kDirectToDiscHintLine,
                        this);
    RecorderSetDirectToDisc(true);
    // The disc is burnt from the saved disc project.
    if (ProjektInfo* disc = jx::disc::GetDiscProjekt()) jx::disc::SaveDiscProjekt(disc, false, nullptr);
    if (CExtRecCtrl* guide = vrec::GetRecorderGuide()) guide->WarnIfRecordingsTooClose();
  }
  CheckControl(IDC_BAR_DIRECT_TO_DISC, RecorderIsDirectToDisc());
}

int CVideoRecorderBottomBar::LevelMeterValue(int32_t left, int32_t right) {
  const double sum = static_cast<double>(left) + static_cast<double>(right);
  const double db = sum != 0.0 ? 20.0 * std::log10(sum / 65535.0) : -32768.0;
  return static_cast<int>(std::fabs(db + 10.0));
}

void CVideoRecorderBottomBar::UpdateLevelMeter() {
  IRecorderCapture* capture = m_pRecorder ? m_pRecorder->Capture() : nullptr;
  CCaptureEngine* engine = capture ? capture->CaptureEngine() : nullptr;
  if (!engine || !m_LevelMeter.GetSafeHwnd()) return;
  m_LevelMeter.SetChannelLevel(static_cast<float>(LevelMeterValue(engine->LevelLeft(), engine->LevelRight())), FALSE, 0,
                               TRUE);
}

void CVideoRecorderBottomBar::ResetLevelMeter() {
  if (m_LevelMeter.GetSafeHwnd()) m_LevelMeter.SetChannelLevel(0.0f, FALSE, 0, TRUE);
  IRecorderCapture* capture = m_pRecorder ? m_pRecorder->Capture() : nullptr;
  if (CCaptureEngine* engine = capture ? capture->CaptureEngine() : nullptr) engine->SetLevels(0, 0);
}

float CVideoRecorderBottomBar::LevelMeterLevel() const {
  return m_LevelMeter.GetSafeHwnd() ? m_LevelMeter.GetChannelLevel(0) : 0.0f;
}

void CVideoRecorderBottomBar::ToggleMute() {
  IRecorderCapture* capture = m_pRecorder ? m_pRecorder->Capture() : nullptr;
  if (!capture) return;
  capture->SetMute(!capture->IsMuted());
  CheckControl(IDC_BAR_MUTE, capture->IsMuted());
  m_pRecorder->ShowVolume();
}

// ---- recording

void CVideoRecorderBottomBar::StopWaitingTimeshift() {
  if (!m_pRecorder || m_pRecorder->GetRecorderState() != RECSTATE_TIMESHIFT || !m_pRecorder->IsTimeshiftStopPending())
    return;
  // A timeshift stopped before waits for its delayed playback; pressed
  // again it waits no longer: the playback stops where it is and the
  // capture ends with the press.
  m_pRecorder->StopTimeshiftPlayback();
  if (m_pRecorder->m_hWnd) ::KillTimer(m_pRecorder->m_hWnd, TIMER_TIMESHIFT_STOP);
}

void CVideoRecorderBottomBar::OnRecord() {
  if (!m_pRecorder) return;
  StopWaitingTimeshift();
  if (m_pRecorder->GetRecorderState() == RECSTATE_PLAYBACK) OnClosePlayback();
  m_pRecorder->StartRecording(false);
  UpdateControls();
}

void CVideoRecorderBottomBar::OnTimeshift() {
  if (!m_pRecorder) return;
  StopWaitingTimeshift();
  if (m_pRecorder->IsCurrentChannelRadio()) return;
  if (m_pRecorder->GetRecorderState() == RECSTATE_PLAYBACK) OnClosePlayback();
  m_pRecorder->StartRecording(true);
  UpdateControls();
}

void CVideoRecorderBottomBar::OnClosePlayback() {
  if (!m_pRecorder) return;
  if (m_pRecorder->GetRecorderState() == RECSTATE_TUTORIAL) OnStop();
  m_pRecorder->SetRecorderState(m_pRecorder->IsDigitalSource() ? RECSTATE_DIGITAL_LIVE : RECSTATE_ANALOG_LIVE);
  // The live sound takes the bar's volume again, whatever the played one had.
  if (IRecorderCapture* capture = m_pRecorder->Capture()) capture->SetVolume(capture->Volume());
}

void CVideoRecorderBottomBar::OnBack() {
  if (!m_pRecorder || m_pRecorder->IsRecording()) return;
  m_pRecorder->SetStatus("", STATUS_CLEAR_ALL, 0);
  // What the page played ends with it; a wind lets go of the movie first.
  OnStop();
  LetGoOfProgramShuttle();
  m_pRecorder->ClosePlaybackProject();
  KillTimers();
  m_nPressedId = 0;
  m_dwPressTime = 0;
  CRecorder* recorder = m_pRecorder;
  if (recorder->m_hWnd) ::SendMessage(recorder->m_hWnd, WM_RECORDER_CHANNEL_LIST, 0, 1);
  // The guide's dialog belongs to the page left.
  if (CEPGDlg* guide = GetEPGDialog(); guide && guide->GetSafeHwnd() && ::IsWindowVisible(guide->GetSafeHwnd()))
    guide->CloseDialog();
  // The start page replaces this bar's page; the bar stays until the next page.
  recorder->ShowControlsContainer(SW_HIDE);
  recorder->ShowMonitor(false);
  recorder->ShowMediaCenterStartPage(true);
}

void CVideoRecorderBottomBar::OnSwitchToTv() {
  if (!m_pRecorder || m_pRecorder->IsRecording()) return;
  // A recording played here stops before the live picture takes its place.
  if (IsRecorderPlayingBack(m_pRecorder->GetRecorderState())) {
    ProjektInfo* project = m_pRecorder->ActiveProject();
    if (project && playback::IsPlaying(project)) OnStop();
  }
  if (m_pRecorder->m_hWnd) ::PostMessage(m_pRecorder->m_hWnd, WM_RECORDER_SWITCH_PAGE, kPageTv, 0);
}

// ---- the transport

namespace {
bool IsTransportState(int32_t state) { return state == RECSTATE_PLAYBACK || state == RECSTATE_TIMESHIFT; }
}  // namespace

void CVideoRecorderBottomBar::OnPlayPause() {
  ProjektInfo* project = m_pRecorder ? m_pRecorder->ActiveProject() : nullptr;
  if (!project || !IsTransportState(m_pRecorder->GetRecorderState())) return;
  if (playback::IsPlaying(project)) {
    CheckControl(IDC_BAR_PLAY, false);
    StopPlaybackAndSetCursor(project, false);
    m_bPaused = true;
    // The state line in the window says that the recording is held.
    if (m_pRecorder->m_hWnd) ::InvalidateRect(m_pRecorder->m_hWnd, nullptr, FALSE);
    return;
  }
  ::KillTimer(m_hWnd, TIMER_TIMESHIFT_GUARD);
  CheckControl(IDC_BAR_PLAY, true);
  PlayOn(project);
  ::SetTimer(m_hWnd, TIMER_TIMESHIFT_GUARD, 500, nullptr);
  if (m_pRecorder->m_hWnd) ::InvalidateRect(m_pRecorder->m_hWnd, nullptr, FALSE);
}

void CVideoRecorderBottomBar::OnPlaybackStarting(ProjektInfo* project) {
  if (m_pRecorder && project && project == m_pRecorder->ActiveProject() &&
      IsTransportState(m_pRecorder->GetRecorderState()))
    CheckControl(IDC_BAR_PLAY, true);
}

void CVideoRecorderBottomBar::PlayOn(ProjektInfo* project) {
  m_bPaused = false;
  TogglePlaybackOnce(project);
}

void CVideoRecorderBottomBar::OnStop() {
  ProjektInfo* project = m_pRecorder ? m_pRecorder->ActiveProject() : nullptr;
  if (!project) return;
  CheckControl(IDC_BAR_PLAY, false);
  m_bPaused = false;
  if (playback::IsPlaying(project)) StopPlaybackAndSetCursor(project, false);
  SetStartMarkerPos(project, 0, false);
  m_pRecorder->ShowPlayPosition(0);
}

void CVideoRecorderBottomBar::GoToStart() {
  OnStop();
  OnPlayPause();
}

void CVideoRecorderBottomBar::SkipOrShuttle(UINT timer) {
  if (!m_pRecorder || !IsTransportState(m_pRecorder->GetRecorderState())) return;
  ProjektInfo* project = m_pRecorder->ActiveProject();
  if (!project) return;
  const int32_t rate = project->pi_Periods > 0 ? project->pi_Periods : 44100;
  // A forward skip needs the skip and ten seconds more before the end.
  const bool forwardAllowed =
      static_cast<int64_t>(GetStartMarkerPos(project)) + static_cast<int64_t>(kRecorderSkipSeconds + 10) * rate <
      m_pRecorder->ActiveProjectEnd();
  ::KillTimer(m_hWnd, timer);
  if (m_nSkipPhase > 2 || (timer == TIMER_SKIP_FORWARD && !forwardAllowed)) {
    m_nSkipCount = 0;
    return;
  }
  if (m_nSkipPhase == 0) {
    const bool playing = playback::IsPlaying(project);
    m_nSkipPhase = playing ? 2 : 1;
    if (playing) {
      m_nSkipPrevPos = m_nSkipPos;
      m_nSkipPos = playback::GetPlayPosition().value_or(GetStartMarkerPos(project));
      SetStartMarkerPos(project, m_nSkipPos, false);
      StopPlaybackAndSetCursor(project, false);
    } else {
      m_nSkipPos = GetStartMarkerPos(project);
    }
  }
  m_nSkipPos = m_pRecorder->SeekBySteps(m_nSkipCount, m_nSkipPos);
  m_nSkipCount = 0;
  ::SetTimer(m_hWnd, timer, 500, nullptr);
}

// ---- the timeshift guard

int32_t CVideoRecorderBottomBar::RecordedEnd() const {
  if (!m_pRecorder) return 0;
  const int32_t end = m_pRecorder->ActiveProjectEnd();
  // While the device counts no duration of its own, the recorder tells from
  // its clock how far a running timeshift has been recorded; the movie
  // reaches no further than its objects all the same.
  int64_t length = 0;
  if (m_pRecorder->GetRecorderState() == RECSTATE_TIMESHIFT && GetRecordingLengthInSamples(&length))
    return static_cast<int32_t>(std::clamp<int64_t>(length, 0, std::max(end, 0)));
  return end;
}

void CVideoRecorderBottomBar::OnTimeshiftGuard() {
  ::KillTimer(m_hWnd, TIMER_TIMESHIFT_GUARD);
  ProjektInfo* project = m_pRecorder ? m_pRecorder->ActiveProject() : nullptr;
  const int32_t state = m_pRecorder ? m_pRecorder->GetRecorderState() : 0;
  if (project && state == RECSTATE_TIMESHIFT && !m_pRecorder->IsTimeshiftStopPending() &&
      playback::IsPlaying(project)) {
    const int64_t rate = project->pi_Periods > 0 ? project->pi_Periods : 44100;
    const int64_t position = playback::GetPlayPosition().value_or(GetStartMarkerPos(project));
    const int64_t end = RecordedEnd();
    // Playback that catches up with the recording would run out of picture.
    if (position >= 6 * rate && position > end - 3 * rate) {
      TraceLog("WM_DVB_PLAYPOS - StepBack\n");
      SetStartMarkerPos(project, static_cast<int32_t>(position), false);
      StopPlaybackAndSetCursor(project, false);
      ::Sleep(50);
      const auto back = static_cast<int32_t>(position - 6 * rate);
      SetStartMarkerPos(project, back, false);
      m_pRecorder->ShowPlayPosition(back);
      // The guard stopped the playback, so it starts it again on any source.
      if (OnResumeTimeshift() != 0) PlayOn(project);
    }
  }
  CheckControl(IDC_BAR_PLAY, project && IsTransportState(state) && playback::IsPlaying(project));
  if (state == RECSTATE_TIMESHIFT) ::SetTimer(m_hWnd, TIMER_TIMESHIFT_GUARD, 500, nullptr);
}

LRESULT CVideoRecorderBottomBar::OnResumeTimeshift() {
  ProjektInfo* project = m_pRecorder ? m_pRecorder->ActiveProject() : nullptr;
  if (!project || !m_pRecorder->IsDigitalSource() || m_pRecorder->GetRecorderState() != RECSTATE_TIMESHIFT) return 1;
  PlayOn(project);
  return 0;
}

// ---- the shuttle

void CVideoRecorderBottomBar::StartShuttle(bool forward) {
  if (m_bShuttleActive || !m_pRecorder || !IsTransportState(m_pRecorder->GetRecorderState())) return;
  ProjektInfo* project = m_pRecorder->ActiveProject();
  if (!project) return;
  m_bShuttleActive = true;
  m_bShuttlePlayed = playback::IsPlaying(project);
  int32_t from = GetStartMarkerPos(project);
  if (m_bShuttlePlayed) {
    from = playback::GetPlayPosition().value_or(from);
    SetStartMarkerPos(project, from, false);
    StopPlaybackAndSetCursor(project, false);
  }
  m_fShuttlePos = from;
  m_fShuttleSpeed = forward ? kShuttleStartSpeed : -kShuttleStartSpeed;
  m_dwSpeedClock = m_dwShuttleTick = RecorderBarTime();
  m_nSpeedStep = kShuttleFirstStepMillis;
  // The program's one shuttle winds the recording, so that whatever else
  // drove it lets go and every transport display follows the wind; without
  // it the bar winds by itself.
  const int32_t end = RecordedEnd();
  if (project->pi_Size < end) project->pi_Size = end;
  m_nShuttleEnd = end;
  m_bProgramShuttle = preview::BeginRecorderBarShuttle(project, m_fShuttleSpeed, end);
  m_bMouseReleased = false;
  m_pRecorder->ShowPlaybackSpeed(static_cast<float>(kShuttleStartSpeed));
  ::SetTimer(m_hWnd, forward ? TIMER_SHUTTLE_FORWARD : TIMER_SHUTTLE_BACK, kRecorderShuttleTickMillis, nullptr);
}

void CVideoRecorderBottomBar::OnShuttleTick(UINT timer) {
  ::KillTimer(m_hWnd, timer);
  ProjektInfo* project = m_pRecorder ? m_pRecorder->ActiveProject() : nullptr;
  // A hold whose release went elsewhere (the button lost the mouse) ends
  // the shuttle as the release would; a key or the remote holds no mouse.
  const int button = timer == TIMER_SHUTTLE_FORWARD ? IDC_BAR_FORWARD : IDC_BAR_REWIND;
  const bool released =
      m_bMouseReleased || m_nPressedId != button || ::GetCapture() != ::GetDlgItem(m_hWnd, button);
  // Another control that took the program's shuttle ends the wind here.
  const bool takenOver = m_bProgramShuttle && !preview::IsRecorderBarShuttleRunning();
  if (!m_bShuttleActive || !project || released || takenOver) {
    EndShuttle(timer);
    return;
  }
  const DWORD now = RecorderBarTime();
  const double rate = project->pi_Periods > 0 ? project->pi_Periods : 44100;
  const double end = RecordedEnd();
  if (project->pi_Size < end) project->pi_Size = static_cast<int32_t>(end);
  if (m_bProgramShuttle)
    m_fShuttlePos = std::clamp(preview::ShuttlePosition(), 0.0, std::max(0.0, end));
  else
    m_fShuttlePos = std::clamp(m_fShuttlePos + m_fShuttleSpeed * (now - m_dwShuttleTick) * rate / 1000.0, 0.0,
                               std::max(0.0, end));
  m_dwShuttleTick = now;
  const auto position = static_cast<int32_t>(std::lround(m_fShuttlePos));
  SetStartMarkerPos(project, position, false);
  m_pRecorder->ShowPlayPosition(position);
  // The slider shows the wind's place in what has been recorded.
  if (end > 0) SetSliderPos(static_cast<int>(std::lround(position / (end * 0.001))));
  bool changed = static_cast<int32_t>(end) != m_nShuttleEnd;
  if (std::fabs(m_fShuttleSpeed) < kShuttleTopSpeed && now - m_dwSpeedClock > m_nSpeedStep) {
    m_nSpeedStep *= 2;
    m_dwSpeedClock = now;
    m_fShuttleSpeed *= 2.0;
    m_pRecorder->ShowPlaybackSpeed(static_cast<float>(std::fabs(m_fShuttleSpeed)));
    changed = true;
  }
  // A growing timeshift lets the wind go further.
  m_nShuttleEnd = static_cast<int32_t>(end);
  if (m_bProgramShuttle && changed) preview::SetRecorderBarShuttle(m_fShuttleSpeed, m_nShuttleEnd);
  ::SetTimer(m_hWnd, timer, kRecorderShuttleTickMillis, nullptr);
}

void CVideoRecorderBottomBar::LetGoOfProgramShuttle() {
  if (!m_bProgramShuttle) return;
  m_bProgramShuttle = false;
  preview::EndRecorderBarShuttle();
}

void CVideoRecorderBottomBar::EndShuttle(UINT timer) {
  if (!m_pRecorder) return;
  const int32_t state = m_pRecorder->GetRecorderState();
  const bool wasActive = m_bShuttleActive;
  m_bShuttleActive = false;
  if (timer != TIMER_SHUTTLE_FORWARD && timer != TIMER_SHUTTLE_BACK) return;
  ::KillTimer(m_hWnd, timer);
  // The wind ends where the program's shuttle got to; one that another
  // control took over leaves the START marker to that control.
  bool ours = !m_bProgramShuttle;
  if (m_bProgramShuttle && preview::IsRecorderBarShuttleRunning()) {
    ours = true;
    m_fShuttlePos = std::max(0.0, preview::ShuttlePosition());
  }
  LetGoOfProgramShuttle();
  // Back on live television there is no recording left to wind; the
  // shuttle still ends, so that the next hold starts one again.
  if (state == RECSTATE_ANALOG_LIVE || state == RECSTATE_DIGITAL_LIVE) {
    m_fShuttleSpeed = 0.0;
    m_bShuttlePlayed = false;
    return;
  }
  ProjektInfo* project = m_pRecorder->ActiveProject();
  if (wasActive && project && ours) {
    const auto position = static_cast<int32_t>(std::lround(m_fShuttlePos));
    SetStartMarkerPos(project, position, false);
    m_pRecorder->ShowPlayPosition(position);
  }
  m_pRecorder->ShowPlaybackSpeed(0.0f);
  m_fShuttleSpeed = 0.0;
  m_dwSpeedClock = 0;
  m_nSpeedStep = kShuttleFirstStepMillis;
  // A playback the shuttle stopped plays on from where it ended.
  if (wasActive && project && m_bShuttlePlayed && IsTransportState(state)) PlayOn(project);
  m_bShuttlePlayed = false;
}

void CVideoRecorderBottomBar::TellGraphicsWindow(int code, int value) {
  // The recorder window is the program's graphics window while the bar
  // exists: what it plays is the bar's recording.
  HWND graphics = m_pRecorder ? m_pRecorder->m_hWnd : nullptr;
  if (!graphics || !::IsWindow(graphics)) return;
  // The end of every move; it lets a drag go whose release was lost.
  if (code == TB_ENDTRACK || (code == TB_THUMBPOSITION && m_bSliderDragged)) {
    if (m_bSliderDragged) ::SendMessage(graphics, WM_GRAPHICS_SLIDER_LET_GO, IDC_BAR_SLIDER, value);
    return;
  }
  if (code == TB_THUMBTRACK && !m_bSliderDragged) ::SendMessage(graphics, WM_GRAPHICS_SLIDER_HELD, IDC_BAR_SLIDER, 0);
  ::SendMessage(graphics, WM_GRAPHICS_SLIDER_SEEK, IDC_BAR_SLIDER, value);
}

bool CVideoRecorderBottomBar::OnGraphicsSlider(UINT message, WPARAM control, LPARAM value) {
  if (control != IDC_BAR_SLIDER || !IsVcrBar()) return false;
  switch (message) {
    case WM_GRAPHICS_SLIDER_HELD: {
      HWND slider = ::GetDlgItem(m_hWnd, IDC_BAR_SLIDER);
      OnSlider(slider ? static_cast<int>(::SendMessage(slider, TBM_GETPOS, 0, 0)) : 0, true, false);
      return true;
    }
    case WM_GRAPHICS_SLIDER_SEEK:
      OnSlider(static_cast<int>(value), m_bSliderDragged, false);
      return true;
    case WM_GRAPHICS_SLIDER_LET_GO:
      OnSlider(static_cast<int>(value), false, true);
      return true;
    default:
      return false;
  }
}

void CVideoRecorderBottomBar::OnSlider(int value, bool dragging, bool released) {
  ProjektInfo* project = m_pRecorder ? m_pRecorder->ActiveProject() : nullptr;
  const int32_t end = m_pRecorder ? m_pRecorder->ActiveProjectEnd() : 0;
  const bool wasDragged = m_bSliderDragged;
  if (released) m_bSliderDragged = false;
  if (!project || end <= 0 || !IsTransportState(m_pRecorder->GetRecorderState())) return;
  const bool playing = playback::IsPlaying(project);
  if (dragging && !wasDragged) {
    m_bSliderDragged = true;
    m_bResumeAfterDrag = playing;
  }
  if (playing) StopPlaybackAndSetCursor(project, true);
  const int32_t position = static_cast<int32_t>(static_cast<int64_t>(std::clamp(value, 0, 1000)) * end / 1000);
  if (project->pi_Size < end) project->pi_Size = end;
  SetStartMarkerPos(project, position, false);
  m_pRecorder->ShowPlayPosition(position);
  const bool resume = m_bSliderDragged ? false : (wasDragged ? m_bResumeAfterDrag : playing);
  if (resume) PlayOn(project);
}

// ---- menus

void CVideoRecorderBottomBar::ShowPopupMenu(UINT menuId, int controlId, bool rightAligned) {
  HWND control = ::GetDlgItem(m_hWnd, controlId);
  HMENU resource = ::LoadMenu(nullptr, MAKEINTRESOURCE(menuId));
  HMENU menu = resource ? ::GetSubMenu(resource, 0) : nullptr;
  if (!menu || !control) {
    if (resource) ::DestroyMenu(resource);
    return;
  }
  if (menuId == kBarMenu) {
    // The menu offers what the bar's buttons offer.
    for (int id : {IDC_BAR_SETUP, IDC_BAR_CHANNEL, IDC_BAR_GUIDE, IDC_BAR_LOAD_VIDEO, IDC_BAR_TIMER}) {
      HWND button = ::GetDlgItem(m_hWnd, id);
      ::EnableMenuItem(menu, static_cast<UINT>(id), button && ::IsWindowEnabled(button) ? MF_ENABLED : MF_GRAYED);
    }
    ::CheckMenuItem(menu, IDC_BAR_DIRECT_TO_DISC,
                    (ProgramSettings.VidRecFlags & kVidRecDirectToDisc) ? MF_CHECKED : MF_UNCHECKED);
  } else if (m_pRecorder) {
    for (UINT id = kFirstOneTouchCommand; id <= kLastOneTouchCommand; ++id)
      ::CheckMenuItem(menu, id, m_pRecorder->IsRecordDurationSelected(id) ? MF_CHECKED : MF_UNCHECKED);
  }
  RECT r{};
  ::GetWindowRect(control, &r);
  CJX_Menu skinned(nullptr, JXMS_OWNERDRAW | JXMS_BACKGROUND);
  skinned.BuildFromHandle(menu);
  ::DestroyMenu(resource);
  vrec::ApplyRecorderMenuStyle(&skinned);
  // While it is open the remote's exit closes it.
  HWND window = m_pRecorder ? m_pRecorder->m_hWnd : nullptr;
  if (window) ::SendMessage(window, WM_RECORDER_MENU_OPENED, 0, 0);
  ::TrackPopupMenu(skinned.GetSafeHmenu(), (rightAligned ? TPM_RIGHTALIGN : TPM_LEFTALIGN) | TPM_TOPALIGN | TPM_RIGHTBUTTON,
                   rightAligned ? r.right : r.left, r.bottom, 0, m_hWnd, nullptr);
  if (window && ::IsWindow(window)) ::SendMessage(window, WM_RECORDER_MENU_CLOSED, 0, 0);
  skinned.RemoveAll();
}

// ---- press and hold

void CVideoRecorderBottomBar::OnButtonDown(int id) {
  m_nPressedId = 0;
  m_dwPressTime = 0;
  m_bHolding = false;
  if (!IsHoldButton(id)) return;
  m_nPressedId = id;
  if ((id == IDC_BAR_VOLUME_UP || id == IDC_BAR_VOLUME_DOWN) && m_pRecorder && m_pRecorder->Capture() &&
      m_pRecorder->Capture()->IsMuted())
    ToggleMute();
  ::SetTimer(m_hWnd, TIMER_BUTTON_HOLD, kButtonHoldMillis, nullptr);
  m_dwPressTime = RecorderBarTime();
}

void CVideoRecorderBottomBar::OnButtonClick(int id) {
  ::KillTimer(m_hWnd, TIMER_BUTTON_HOLD);
  if (!m_dwPressTime) {
    m_dwPressTime = RecorderBarTime();
    m_nPressedId = id;
  }
  const bool click = m_nPressedId == id && !m_bHolding && RecorderBarTime() - m_dwPressTime < kButtonHoldMillis;
  if (click) {
    switch (id) {
      case IDC_BAR_VOLUME_UP:
        ChangeVolume(kVolumeStep);
        break;
      case IDC_BAR_VOLUME_DOWN:
        ChangeVolume(-kVolumeStep);
        break;
      case IDC_BAR_REWIND:
        --m_nSkipCount;
        SkipOrShuttle(TIMER_SKIP_BACK);
        break;
      case IDC_BAR_FORWARD:
        ++m_nSkipCount;
        SkipOrShuttle(TIMER_SKIP_FORWARD);
        break;
      default:
        break;
    }
  } else if (m_bShuttleActive && (id == IDC_BAR_REWIND || id == IDC_BAR_FORWARD)) {
    EndShuttle(id == IDC_BAR_FORWARD ? TIMER_SHUTTLE_FORWARD : TIMER_SHUTTLE_BACK);
  }
  m_nPressedId = 0;
  m_dwPressTime = 0;
  m_bHolding = false;
}

void CVideoRecorderBottomBar::OnHoldTimer() {
  ::KillTimer(m_hWnd, TIMER_BUTTON_HOLD);
  const int id = m_nPressedId;
  if (!id) return;
  // A hold whose release went elsewhere (the button lost the mouse) ends
  // here instead of repeating for ever.
  HWND button = ::GetDlgItem(m_hWnd, id);
  if (!button || ::GetCapture() != button) {
    m_nPressedId = 0;
    m_dwPressTime = 0;
    m_bHolding = false;
    return;
  }
  m_bHolding = true;
  if (id == IDC_BAR_VOLUME_UP || id == IDC_BAR_VOLUME_DOWN) {
    ChangeVolume(id == IDC_BAR_VOLUME_UP ? kVolumeStep : -kVolumeStep);
    ::SetTimer(m_hWnd, TIMER_BUTTON_HOLD, kButtonRepeatMillis, nullptr);
  } else if (id == IDC_BAR_REWIND || id == IDC_BAR_FORWARD) {
    StartShuttle(id == IDC_BAR_FORWARD);
  }
}

// ---- input

bool CVideoRecorderBottomBar::HandleKey(UINT message, WPARAM key) {
  if (!m_pRecorder) return false;
  // A key or a click takes the window's tip away.
  if (message == WM_KEYDOWN || message == WM_KILLFOCUS || message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN)
    if (CJXPirv_ToolTip* tip = m_pRecorder->ToolTip(); tip && tip->m_hWnd) tip->Hide();
  switch (message) {
    case WM_KEYDOWN: {
      const bool tvPage = m_pRecorder->CurrentPage() == kPageTv;
      // With Shift, Ctrl and Alt held these letters are the remote's keys
      // and go on to it.
      const bool remoteChord = (::GetKeyState(VK_SHIFT) & 0x8000) && (::GetKeyState(VK_CONTROL) & 0x8000) &&
                               (::GetKeyState(VK_MENU) & 0x8000);
      if (remoteChord && (key == 'C' || key == 'D' || key == 'I' || key == 'P' || key == 'S' || key == 'V'))
        return false;
      switch (key) {
        case VK_SPACE:
          ::SendMessage(m_hWnd, WM_COMMAND, IDC_BAR_PLAY, 0);
          return true;
        case VK_LEFT:
        case VK_RIGHT:
        case VK_UP:
        case VK_DOWN:
          return false;
        // Outside the TV page the keys skip one step as << and >> do;
        // without the step the position would stay where it is.
        case VK_PRIOR:
          if (tvPage) {
            ::PostMessage(m_hWnd, WM_COMMAND, IDC_BAR_CHANNEL_DOWN, 0);
          } else {
            --m_nSkipCount;
            SkipOrShuttle(TIMER_SKIP_BACK);
          }
          return true;
        case VK_NEXT:
          if (tvPage) {
            ::PostMessage(m_hWnd, WM_COMMAND, IDC_BAR_CHANNEL_UP, 0);
          } else {
            ++m_nSkipCount;
            SkipOrShuttle(TIMER_SKIP_FORWARD);
          }
          return true;
        case VK_HOME:
          if (ProjektInfo* project = m_pRecorder->ActiveProject();
              project && IsTransportState(m_pRecorder->GetRecorderState()))
            TransportGoToStart(project);
          return true;
        case 'I':
          vrec::ShowRecorderProgrammeInfo();
          return true;
        case 'M':
          ToggleMute();
          return true;
        case 'R':
          OnRecord();
          return true;
        case 'T':
          OnTimeshift();
          return true;
        default:
          if (key >= '1' && key <= '9') return false;
          return true;
      }
    }
    case WM_KEYUP:
      if (key == VK_LEFT && m_bShuttleActive) EndShuttle(TIMER_SHUTTLE_BACK);
      if (key == VK_RIGHT && m_bShuttleActive) EndShuttle(TIMER_SHUTTLE_FORWARD);
      return true;
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP:
      return true;
    default:
      return false;
  }
}

bool CVideoRecorderBottomBar::OnRemoteCommand(int type, int phase) {
  if (!m_pRecorder) return false;
  auto press = [this](int id) {
    if (m_nPressedId == id) return;
    if (HWND button = ::GetDlgItem(m_hWnd, id)) ::PostMessage(button, WM_LBUTTONDOWN, MK_LBUTTON, 0);
  };
  auto release = [this](int id) {
    if (HWND button = ::GetDlgItem(m_hWnd, id)) ::PostMessage(button, WM_LBUTTONUP, 0, 0);
  };
  // The buttons that Ok presses and releases when they have the focus.
  auto focusedHoldButton = [this]() -> int {
    const HWND focus = ::GetFocus();
    for (int id : {IDC_BAR_FORWARD, IDC_BAR_REWIND, IDC_BAR_VOLUME_UP, IDC_BAR_VOLUME_DOWN})
      if (HWND button = ::GetDlgItem(m_hWnd, id); button && button == focus) return id;
    return 0;
  };
  // A skip from the remote moves one step, as the on-screen buttons do.
  auto skip = [this](bool forward) {
    m_nSkipCount += forward ? 1 : -1;
    SkipOrShuttle(forward ? TIMER_SKIP_FORWARD : TIMER_SKIP_BACK);
  };
  // While the programme guide is open only the sound's commands reach the bar.
  if (IsEPGDialogWindow() && type != kRemoteVolumeUp && type != kRemoteVolumeDown && type != kRemoteMute)
    return false;
  const int32_t state = m_pRecorder->GetRecorderState();
  if (phase == kRemoteRelease) {
    switch (type) {
      case kRemoteVolumeUp:
        release(IDC_BAR_VOLUME_UP);
        return true;
      case kRemoteVolumeDown:
        release(IDC_BAR_VOLUME_DOWN);
        return true;
      case kRemoteRewind:
        release(IDC_BAR_REWIND);
        return true;
      case kRemoteForward:
        release(IDC_BAR_FORWARD);
        return true;
      case kRemoteOk:
        if (const int id = focusedHoldButton()) {
          release(id);
          return true;
        }
        return false;
      default:
        // Only the held commands act on their release.
        return type == kRemoteChannelUp || type == kRemoteChannelDown || type == kRemoteMute ||
               type == kRemoteExit || type == kRemoteStop || type == kRemoteRecord || type == kRemotePlay ||
               type == kRemotePause || type == kRemoteSkipPrev || type == kRemoteSkipNext ||
               (type >= kRemoteDigitOne && type <= kRemoteDigitNine);
    }
  }
  switch (type) {
    case kRemoteVolumeUp:
      press(IDC_BAR_VOLUME_UP);
      return true;
    case kRemoteVolumeDown:
      press(IDC_BAR_VOLUME_DOWN);
      return true;
    case kRemoteRewind:
      press(IDC_BAR_REWIND);
      return true;
    case kRemoteForward:
      press(IDC_BAR_FORWARD);
      return true;
    case kRemoteOk:
      if (const int id = focusedHoldButton()) {
        press(id);
        return true;
      }
      return false;
    case kRemoteChannelUp:
    case kRemoteChannelDown:
      if (IsRecorderLive(state))
        StepChannel(type == kRemoteChannelUp);
      else if (IsTransportState(state))
        skip(type == kRemoteChannelUp);
      return true;
    case kRemoteSkipPrev:
    case kRemoteSkipNext:
      skip(type == kRemoteSkipNext);
      return true;
    case kRemoteMute:
      ToggleMute();
      return true;
    case kRemoteExit:
      OnBack();
      return true;
    case kRemotePlay:
      OnPlayPause();
      return true;
    case kRemotePause:
      if (IsRecorderLive(state))
        OnTimeshift();
      else
        OnPlayPause();
      return true;
    case kRemoteStop:
      if (state == RECSTATE_ANALOG_RECORD || state == RECSTATE_TIMESHIFT || state == RECSTATE_DIGITAL_RECORD)
        OnRecord();
      else
        OnStop();
      return true;
    case kRemoteRecord:
      OnRecord();
      return true;
    default:
      if (type >= kRemoteDigitOne && type <= kRemoteDigitNine) {
        SelectChannelByNumber(type - kRemoteDigitOne + 1);
        return true;
      }
      return false;
  }
}

BOOL CVideoRecorderBottomBar::PreTranslateMessage(MSG* pMsg) {
  if (!pMsg) return FALSE;
  // Enter on a focused press-and-hold button presses it until Enter is let
  // go, so the keyboard clicks and holds as the mouse does; on the channel
  // buttons it steps the channel.
  if (pMsg->wParam == VK_RETURN && (pMsg->message == WM_KEYDOWN || pMsg->message == WM_KEYUP)) {
    HWND focus = ::GetFocus();
    const int id = focus && ::GetParent(focus) == m_hWnd ? ::GetDlgCtrlID(focus) : 0;
    if (pMsg->message == WM_KEYUP && IsHoldButton(id)) {
      ::PostMessage(focus, WM_LBUTTONUP, 0, 0);
      return TRUE;
    }
    if (pMsg->message == WM_KEYDOWN) {
      if (m_pRecorder && id) m_pRecorder->RememberFocusedControl(focus);
      if (IsHoldButton(id)) {
        if (m_nPressedId != id) ::PostMessage(focus, WM_LBUTTONDOWN, MK_LBUTTON, 0);
        return TRUE;
      }
      if (id == IDC_BAR_CHANNEL_UP || id == IDC_BAR_CHANNEL_DOWN) {
        StepChannel(id == IDC_BAR_CHANNEL_UP);
        return TRUE;
      }
    }
  }
  if (HandleKey(pMsg->message, pMsg->wParam) && pMsg->message != WM_LBUTTONDOWN) return TRUE;
  if (pMsg->message == WM_MOUSEMOVE) KeepFullScreenControls();
  // A left button that went up anywhere over the bar ends a running wind at
  // its next step, even while the held button still has the mouse.
  if (pMsg->message == WM_LBUTTONUP) m_bMouseReleased = true;
  // F4 and Escape never reach the bar's controls nor close the bar: every
  // message carrying Escape's code is dropped, whatever its kind.
  if ((pMsg->message == WM_KEYDOWN || pMsg->message == WM_KEYUP) && pMsg->wParam == VK_F4) return TRUE;
  if (pMsg->wParam == VK_ESCAPE) return TRUE;
  if (pMsg->message == WM_LBUTTONDOWN && pMsg->hwnd != m_hWnd && ::GetParent(pMsg->hwnd) == m_hWnd) {
    // The remote goes on from a control clicked with the mouse.
    if (m_pRecorder) m_pRecorder->RememberFocusedControl(pMsg->hwnd);
    OnButtonDown(::GetDlgCtrlID(pMsg->hwnd));
  }
  // The right button over the channel button opens the channel popup too;
  // a double click there shows the running programme of a digital channel.
  const bool overBar = pMsg->hwnd == m_hWnd || ::IsChild(m_hWnd, pMsg->hwnd);
  if ((pMsg->message == WM_RBUTTONDOWN || pMsg->message == WM_LBUTTONDBLCLK) && overBar) {
    HWND channel = ::GetDlgItem(m_hWnd, IDC_BAR_CHANNEL);
    if (channel && ::IsWindowVisible(channel)) {
      POINT at{GET_X_LPARAM(pMsg->lParam), GET_Y_LPARAM(pMsg->lParam)};
      ::MapWindowPoints(pMsg->hwnd, m_hWnd, &at, 1);
      RECT area{};
      ::GetWindowRect(channel, &area);
      ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<LPPOINT>(&area), 2);
      if (::PtInRect(&area, at)) {
        if (pMsg->message == WM_RBUTTONDOWN)
          OnChannelList();
        else if (m_pRecorder && m_pRecorder->IsDigitalSource())
          vrec::ShowRecorderProgrammeInfo();
        return TRUE;
      }
    }
  }
  if (HandleRemoteKey(pMsg)) return TRUE;
  return CJXPirv_BeautyDialog::PreTranslateMessage(pMsg);
}

void CVideoRecorderBottomBar::KeepFullScreenControls() {
  CRecorder* recorder = m_pRecorder;
  if (!recorder || !recorder->m_hWnd || !recorder->IsFullScreen() || !recorder->IsHideTimerArmed()) return;
  // The mouse over the bar keeps the full-screen controls: the hiding armed
  // while it rested on the picture is called off, as the window calls it
  // off for the mouse in its bottom band, where the controls are.
  RECT client{};
  ::GetClientRect(recorder->m_hWnd, &client);
  recorder->OnMouseMove(0, client.left, client.bottom - 1);
}

bool CVideoRecorderBottomBar::HandleRemoteKey(const MSG* pMsg) {
  if (!m_pRecorder) return false;
  // The remote goes on from the control that navigation focused.
  if (pMsg->message == WM_REMOTE_FOCUSED && pMsg->hwnd == m_hWnd) {
    if (HWND control = ::GetDlgItem(m_hWnd, static_cast<int>(pMsg->wParam))) m_pRecorder->RememberFocusedControl(control);
    return false;
  }
  if (pMsg->message != WM_KEYDOWN) return false;
  // A key of the remote's table (the arrows, the digits) is the remote's:
  // it goes to the remote's consumers, the recorder among them, which walk
  // the page or tune as the remote's own keys do, and no further.
  const RemoteControlServices& remote = GetRemoteControlServices();
  return remote.onRemoteKey && remote.onRemoteKey(WM_KEYDOWN, static_cast<int>(pMsg->wParam), true) != 0;
}

LRESULT CVideoRecorderBottomBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (vrec::ForwardMenuOwnerDraw(m_hWnd, message, lParam)) return TRUE;
  // While the device is busy the bar's buttons, holds and slider do nothing.
  if (m_pRecorder && m_pRecorder->IsDeviceStepRunning()) {
    switch (message) {
      case WM_COMMAND:
      case WM_PARENTNOTIFY:
      case WM_HSCROLL:
        return 0;
      case WM_TIMER:
        if (wParam == TIMER_BUTTON_HOLD) return 0;
        break;
      default:
        break;
    }
  }
  switch (message) {
    case WM_PARENTNOTIFY:
      // The press of a hold button also reaches the bar this way when the
      // message did not pass through the message filter.
      if (LOWORD(wParam) == WM_LBUTTONDOWN && m_nPressedId == 0) {
        POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        if (HWND child = ::ChildWindowFromPoint(m_hWnd, p); child && child != m_hWnd) OnButtonDown(::GetDlgCtrlID(child));
      }
      break;
    case WM_TIMER:
      if (wParam == TIMER_BUTTON_HOLD) {
        OnHoldTimer();
        return 0;
      }
      if (wParam == TIMER_SKIP_FORWARD || wParam == TIMER_SKIP_BACK) {
        ::KillTimer(m_hWnd, wParam);
        if (m_nSkipPhase == 2) {
          // The playback stopped by the skips resumes.
          m_nSkipPhase = 3;
          if (ProjektInfo* project = m_pRecorder ? m_pRecorder->ActiveProject() : nullptr) {
            m_bPaused = false;
            TogglePlayback(project);
          }
          ::SetTimer(m_hWnd, TIMER_SKIP_SETTLE, 300, nullptr);
        } else {
          m_nSkipPhase = 0;
        }
        return 0;
      }
      if (wParam == TIMER_SKIP_SETTLE) {
        ::KillTimer(m_hWnd, wParam);
        m_nSkipPhase = 0;
        return 0;
      }
      if (wParam == TIMER_TIMESHIFT_GUARD) {
        OnTimeshiftGuard();
        return 0;
      }
      if (wParam == TIMER_GUIDE_SETTLE) {
        OnGuideSettled();
        return 0;
      }
      if (wParam == TIMER_SHUTTLE_FORWARD || wParam == TIMER_SHUTTLE_BACK) {
        OnShuttleTick(static_cast<UINT>(wParam));
        return 0;
      }
      break;
    case WM_RECORDER_RESUME_TIMESHIFT:
      return OnResumeTimeshift();
    case WM_HSCROLL:
      if (reinterpret_cast<HWND>(lParam) == ::GetDlgItem(m_hWnd, IDC_BAR_SLIDER)) {
        const int code = LOWORD(wParam);
        const int value = static_cast<int>(::SendMessage(reinterpret_cast<HWND>(lParam), TBM_GETPOS, 0, 0));
        TellGraphicsWindow(code, value);
        return 0;
      }
      break;
    case WM_NOTIFY: {
      auto* header = reinterpret_cast<NMHDR*>(lParam);
      if (header && header->code == TTN_NEEDTEXTA)
        return ShowHelpText(::GetDlgCtrlID(reinterpret_cast<HWND>(header->idFrom))) ? 1 : 0;
      break;
    }
    case WM_COMMAND: {
      const int id = LOWORD(wParam);
      // Only the click itself; the skinned buttons tell of more.
      if (!m_pRecorder || HIWORD(wParam) != BN_CLICKED) break;
      switch (id) {
        case IDC_BAR_CHANNEL_UP:
          StepChannel(true);
          return 0;
        case IDC_BAR_CHANNEL_DOWN:
          StepChannel(false);
          return 0;
        case IDC_BAR_MUTE:
          ToggleMute();
          return 0;
        case IDC_BAR_RECORD:
          OnRecord();
          return 0;
        case IDC_BAR_TIMESHIFT:
          OnTimeshift();
          return 0;
        case IDC_BAR_CLOSE_PLAYBACK:
          OnClosePlayback();
          return 0;
        case IDC_BAR_INFO:
          m_pRecorder->ToggleInfoBar();
          return 0;
        case IDC_BAR_BACK:
          OnBack();
          return 0;
        case IDC_BAR_TO_VCR:
          if (m_pRecorder->m_hWnd) ::PostMessage(m_pRecorder->m_hWnd, WM_RECORDER_SWITCH_PAGE, kPageVcr, 0);
          return 0;
        case IDC_BAR_TO_TV:
          OnSwitchToTv();
          return 0;
        case IDC_BAR_LEAVE_FULLSCREEN:
          m_pRecorder->SetMaximized(false);
          return 0;
        case IDC_BAR_PLAY:
          OnPlayPause();
          return 0;
        case IDC_BAR_STOP:
          OnStop();
          return 0;
        case IDC_BAR_TO_START:
          GoToStart();
          return 0;
        case IDC_BAR_FAST_RECORD:
          ShowPopupMenu(kFastRecordMenu, IDC_BAR_FAST_RECORD, true);
          return 0;
        case IDC_BAR_MENU:
          ShowPopupMenu(kBarMenu, IDC_BAR_MENU, true);
          return 0;
        case IDC_BAR_GUIDE:
          OnTvGuide();
          return 0;
        case IDC_BAR_TIMER:
          // The programme guide's timer dialog with the planned recordings.
          if (CExtRecCtrl* guide = vrec::GetRecorderGuide()) guide->ShowDialog();
          return 0;
        case IDC_BAR_LOAD:
          // The recording archive of the recording folder.
          if (CEPGDlg* guide = GetEPGDialog(); guide && guide->IsWindowOpen()) guide->CloseDialog();
          OpenRecordingArchive(m_pRecorder, m_pRecorder->RecordingFolder().c_str());
          return 0;
        case IDC_BAR_LOAD_VIDEO:
          LoadVideoFromFile(m_pRecorder);
          return 0;
        case IDC_BAR_SETUP:
          OnSetup();
          return 0;
        case IDC_BAR_VIDEO_SETTINGS:
          OnVideoSettings();
          return 0;
        case IDC_BAR_VOLUME:
          OnVolumePopup();
          return 0;
        case IDC_BAR_DIRECT_TO_DISC:
          OnDirectToDisc();
          return 0;
        case IDC_BAR_CHANNEL_VIEW:
          if (m_pRecorder->IsDigitalSource()) vrec::ShowRecorderProgrammeInfo();
          return 0;
        case IDC_BAR_CHANNEL:
          OnChannelList();
          return 0;
        case IDC_BAR_REWIND:
        case IDC_BAR_FORWARD:
        case IDC_BAR_VOLUME_UP:
        case IDC_BAR_VOLUME_DOWN:
          OnButtonClick(id);
          return 0;
        default:
          if (static_cast<UINT>(id) >= kFirstOneTouchCommand && static_cast<UINT>(id) <= kLastOneTouchCommand) {
            m_pRecorder->ToggleRecordDuration(static_cast<UINT>(id));
            return 0;
          }
          break;
      }
      break;
    }
    case WM_RECORDER_BAR_SETUP:
      OnSetup();
      return 0;
    case JXB_MSG_PRESSED:
      // A bar button is about to send its click: the main window's tip goes
      // and does not come back over the bar meanwhile.
      if (const auto mainTip = GetProductToolTipServices().mainWindowToolTip)
        if (CJX_ToolTip* tip = mainTip()) tip->Deactivate();
      break;
    case WM_DESTROY:
      KillTimers();
      break;
    default:
      break;
  }
  return CJXPirv_BeautyDialog::WindowProc(message, wParam, lParam);
}

void CVideoRecorderBottomBar::OnTvGuide() {
  CRecorder* recorder = m_pRecorder;
  CExtRecCtrl* guide = recorder ? vrec::GetRecorderGuide() : nullptr;
  if (!guide) return;
  // Over the full-screen picture the guide shows without the controls.
  if (recorder->IsFullScreen()) recorder->ShowFullScreenControls(false);
  const bool digital = recorder->IsDigitalSource();
  IRecorderCapture* capture = recorder->Capture();
  CChannelMap* map = capture ? capture->ChannelMap() : nullptr;
  if (map && map->HasNoChannels(true)) map = nullptr;
  // The receiver's channel is remembered by its key: the guide may change
  // the map's entries meanwhile.
  uint32_t rememberedKey = 0;
  if (digital && map)
    if (const CHANNEL_LIST_ENTRY* current = map->RefreshCurrentChannel()) rememberedKey = map->GetChannelKey(current);
  // Only live television lets its graph go while the guide shows; a
  // recording or a timeshift runs on through it.
  const int32_t state = recorder->GetRecorderState();
  const bool live = capture && !recorder->IsRecording() &&
                    (state == RECSTATE_ANALOG_LIVE || state == RECSTATE_DIGITAL_LIVE);
  if (recorder->m_hWnd) ::KillTimer(recorder->m_hWnd, TIMER_PROGRAMME_INFO);
  // What the receiver collected of the programmes goes to the guide's store
  // before its graph goes with it.
  if (capture)
    if (CEPGInterface* programmes = capture->ProgrammeData())
      if (CJXEPG* store = guide->GuideData()) programmes->GetEvents(store);
  bool tornDown = false, stopped = false;
  if (live && digital) {
    // The live movie reads the receiver's ring buffer: it goes first.
    recorder->CloseDigitalLiveProject();
    tornDown = recorder->RunClosingDeviceStep([](IRecorderCapture& device) { device.Shutdown(); });
    if (SampleBase) SampleBase->sb_EpgRequestBusy = 1;
  } else if (live) {
    stopped = recorder->RunDeviceStep([](IRecorderCapture& device) { device.StopPreview(); });
  }
  HWND bar = m_hWnd;
  const DWORD chosenKey = guide->ShowGuideOverview(recorder);
  // The window may have closed while the guide ran.
  if (!::IsWindow(bar) || vrec::GetRecorderWindow() != recorder) {
    if (tornDown && SampleBase) SampleBase->sb_EpgRequestBusy = 0;
    return;
  }
  if (tornDown) {
    if (SampleBase) SampleBase->sb_EpgRequestBusy = 0;
    // The receiver's graph is made anew and shows again.
    recorder->ShowLivePicture(0);
  } else if (stopped) {
    recorder->RunDeviceStep([](IRecorderCapture& device) {
      if (!device.IsPreviewing()) device.StartPreview(kPreviewFlags);
    });
  }
  capture = recorder->Capture();
  map = capture ? capture->ChannelMap() : nullptr;
  if (map && !map->HasNoChannels(true) && IsRecorderLive(recorder->GetRecorderState())) {
    if (CHANNEL_LIST_ENTRY* chosen = chosenKey ? map->FindChannelByKey(chosenKey, 0) : nullptr) {
      map->SelectChannel(chosen, false);
    } else if (CHANNEL_LIST_ENTRY* remembered = rememberedKey ? map->FindChannelByKey(rememberedKey, 0) : nullptr) {
      map->SelectChannel(remembered, true);
    }
    map->RefreshChannelListWindow();
  }
  // The bar settles for a moment before it shows the device's state and,
  // on a receiver, asks for the running programme anew.
  ::SetTimer(m_hWnd, TIMER_GUIDE_SETTLE, kGuideSettleMillis, nullptr);
}

void CVideoRecorderBottomBar::OnGuideSettled() {
  ::KillTimer(m_hWnd, TIMER_GUIDE_SETTLE);
  if (!m_pRecorder) return;
  UpdateControls();
  if (m_pRecorder->IsDigitalSource() && m_pRecorder->IsProgrammeInfoEnabled()) m_pRecorder->ShowProgrammeInfo(true);
}

void CVideoRecorderBottomBar::OnVideoSettings() {
  IRecorderCapture* capture = m_pRecorder ? m_pRecorder->Capture() : nullptr;
  if (!capture || m_pRecorder->IsDigitalSource() || IsRecorderPlayingBack(m_pRecorder->GetRecorderState())) return;
  capture->ShowVideoSettings(m_pRecorder->m_hWnd);
}

void CVideoRecorderBottomBar::OnSetup() {
  if (!m_pRecorder || m_pSettingsDlg) return;
  CRecorder* recorder = m_pRecorder;
  // The running programme is not fetched from the device while its settings
  // change, and the window's tip goes.
  if (recorder->m_hWnd) ::KillTimer(recorder->m_hWnd, TIMER_PROGRAMME_INFO);
  if (CJXPirv_ToolTip* tip = recorder->ToolTip(); tip && tip->m_hWnd) tip->Hide();
  if (recorder->m_hWnd) ::PostMessage(recorder->m_hWnd, WM_RECORDER_CHANNEL_LIST, 0, 1);
  if (CEPGDlg* guide = GetEPGDialog(); guide && guide->IsWindowOpen()) guide->CloseDialog();
  CVideoRecorderSettingsDlg dialog(recorder);
  dialog.SetRecorder(recorder);
  m_pSettingsDlg = &dialog;
  m_bSettingsClosedForRecording = false;
  // The bar may go while the dialog runs (the window closed); only what is
  // still there is refreshed.
  HWND bar = m_hWnd;
  dialog.DoModal();
  if (!::IsWindow(bar) || vrec::GetRecorderWindow() != recorder) return;
  m_pSettingsDlg = nullptr;
  if (m_bSettingsClosedForRecording) return;
  if (recorder->m_hWnd) ::SetFocus(recorder->m_hWnd);
  // The device opens again with what the dialog chose.
  recorder->SetRecorderState(RECSTATE_OFF);
  recorder->SetRecorderState(RECSTATE_ANALOG_LIVE);
  recorder->ShowFreeSpace();
  if (recorder->IsDigitalSource()) {
    recorder->ScheduleChannelSwitch(true, 10000, 500);
    if (CEPGDlg* guide = GetEPGDialog(); !guide || !guide->IsWindowOpen())
      EnableControl(IDC_BAR_TIMESHIFT, !recorder->IsCurrentChannelRadio());
  }
  UpdateControls();
}

void CVideoRecorderBottomBar::CloseSettingsDialog() {
  if (!m_pSettingsDlg) return;
  m_bSettingsClosedForRecording = true;
  m_pSettingsDlg->EndDialog(IDCANCEL);
  m_pSettingsDlg = nullptr;
  if (m_pRecorder && m_pRecorder->m_hWnd) ::SetFocus(m_pRecorder->m_hWnd);
  if (m_pRecorder) m_pRecorder->ShowLivePicture(0);
}

// ---- the VCR bar

CVCRContainerBottomBar_VCR::CVCRContainerBottomBar_VCR() : CVideoRecorderBottomBar(IDD_RECORDER_VCR_BAR) {
  m_pRecorder = vrec::GetRecorderWindow();
  if (m_pRecorder) m_pRecorder->AttachBottomBar(this);
}

CVCRContainerBottomBar_VCR::~CVCRContainerBottomBar_VCR() {
  if (m_pRecorder && m_pRecorder->BottomBar() == this) m_pRecorder->AttachBottomBar(nullptr);
}

bool CVCRContainerBottomBar_VCR::LoadSkin() { return CVideoRecorderBottomBar::LoadSkin(); }

BOOL CVCRContainerBottomBar_VCR::OnInitDialog() {
  const BOOL result = CJXPirv_BeautyDialog::OnInitDialog();
  EnableHelpTexts();
  LoadSkin();
  if (HWND slider = ::GetDlgItem(m_hWnd, IDC_BAR_SLIDER)) {
    ::SendMessage(slider, TBM_SETRANGE, TRUE, MAKELPARAM(0, 1000));
    ::SendMessage(slider, TBM_SETPOS, TRUE, 0);
  }
  SetTimeText("00:00:00:00");
  if (m_LevelMeter.GetSafeHwnd()) m_LevelMeter.SetScale(kLevelMeterScale);
  UpdateControls();
  return result;
}

void CVCRContainerBottomBar_VCR::SetTimeText(const std::string& text) {
  if (m_pRecorder && IsRecorderLive(m_pRecorder->GetRecorderState())) return;
  if (m_hWnd && ::GetDlgItem(m_hWnd, IDC_BAR_TIME)) ::SetDlgItemText(m_hWnd, IDC_BAR_TIME, text.substr(0, 8).c_str());
}

void CVCRContainerBottomBar_VCR::UpdateControls() {
  if (!m_pRecorder || m_pRecorder->IsFinishPending()) return;
  static const int kTransport[] = {IDC_BAR_TO_START, IDC_BAR_REWIND, IDC_BAR_STOP, IDC_BAR_PLAY, IDC_BAR_FORWARD,
                                   IDC_BAR_SLIDER,   IDC_BAR_TIME,   IDC_BAR_TO_TV, IDC_BAR_INFO, IDC_BAR_FAST_RECORD,
                                   IDC_BAR_TIMESHIFT, IDC_BAR_SETUP, IDC_BAR_RECORD, IDC_BAR_TIMER, IDC_BAR_LOAD,
                                   IDC_BAR_DIRECT_TO_DISC};
  for (int id : kTransport) EnableControl(id, true);
  CVideoRecorderBottomBar::UpdateControls();
  const int32_t state = m_pRecorder->GetRecorderState();
  const bool recording = m_pRecorder->IsRecording();
  const bool playingBack = IsRecorderPlayingBack(state);
  const bool radio = m_pRecorder->IsCurrentChannelRadio();
  const bool mpeg2 = m_pRecorder->Capture() && m_pRecorder->Capture()->IsAnalogMpeg2Source();
  CheckControl(IDC_BAR_RECORD, recording && state != RECSTATE_TIMESHIFT);
  CheckControl(IDC_BAR_TIMESHIFT, state == RECSTATE_TIMESHIFT);
  EnableControl(IDC_BAR_TIMESHIFT, !radio && !mpeg2 && !playingBack && !(recording && state != RECSTATE_TIMESHIFT));
  EnableControl(IDC_BAR_DIRECT_TO_DISC, !radio && !playingBack);
  for (int id : {IDC_BAR_LOAD, IDC_BAR_BACK, IDC_BAR_TO_TV}) EnableControl(id, !recording);
  for (int id : {IDC_BAR_TIMER, IDC_BAR_SETUP}) EnableControl(id, !playingBack && !recording);
  const bool transport = state == RECSTATE_PLAYBACK || state == RECSTATE_TIMESHIFT;
  for (int id : {IDC_BAR_TO_START, IDC_BAR_REWIND, IDC_BAR_STOP, IDC_BAR_PLAY, IDC_BAR_FORWARD}) EnableControl(id, transport);
  ShowControl(IDC_BAR_SLIDER, transport);
  ShowControl(IDC_BAR_TIME, transport);
  // While the programme guide's window shows, the guide has the say: the
  // bar's transport, recording and page buttons rest until it closes.
  if (CEPGDlg* guide = GetEPGDialog(); guide && guide->GetSafeHwnd() && ::IsWindowVisible(guide->GetSafeHwnd()))
    for (int id : kTransport) EnableControl(id, false);
  m_pRecorder->FocusAfterLosingIt();
}
