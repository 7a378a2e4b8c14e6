#include "tv/recorder/MediaBottomBar.h"

#include <algorithm>
#include <cstdio>

#include "core/settings/ProgramSettings.h"
#include "audio/playback/PlaybackCommands.h"
#include "audio/preview/PreviewStates.h"
#include "gui/layout/RemoteControlConsumer.h"
#include "tv/recorder/MediaCenterSettingsDlg.h"
#include "model/records/Markers.h"
#include "model/records/PlaybackServices.h"
#include "platform/ui/CommCtrl.h"
#include "platform/ui/Controls.h"
#include "platform/ui/TrackBarControl.h"
#include "platform/ui/User.h"
#include "platform/win/StringTable.h"
#include "tv/recorder/RecorderBottomBar.h"
#include "tv/recorder/RecorderCapture.h"
#include "tv/recorder/RecorderExplorerServices.h"
#include "tv/recorder/VCRStatusBar.h"
#include "tv/recorder/VideoRecorder.h"

namespace {
constexpr char kSkinFolder[] = "Bitmaps/jxgui.4.0/";

const char* SkinOf(UINT templateId) {
  switch (templateId) {
    case IDD_MEDIA_BAR_PHOTOS: return "vcr/CVCRContainerBottomBar_Fotos.ini";
    case IDD_MEDIA_BAR_VIDEOS: return "vcr/CVCRContainerBottomBar_Videos.ini";
    case IDD_MEDIA_BAR_MUSIC: return "vcr/CVCRContainerBottomBar_Music.ini";
    default: return "vcr/CVCRContainerBottomBar.ini";
  }
}

const std::pair<const char*, int> kMediaControls[] = {
    {"IDC_VCR_BACK", IDC_BAR_BACK},        {"IDC_VCR_REW", IDC_BAR_REWIND},   {"IDC_VCR_STOP", IDC_BAR_STOP},
    {"IDC_VCR_PLAY", IDC_BAR_PLAY},        {"IDC_VCR_FF", IDC_BAR_FORWARD},   {"IDC_VCR_ZOOMOUT", IDC_MEDIA_ZOOM_OUT},
    {"IDC_VCR_ZOOMIN", IDC_MEDIA_ZOOM_IN}, {"IDC_VCR_INFO", IDC_BAR_INFO},    {"IDC_VCR_MUTE", IDC_MEDIA_MUTE},
    {"IDC_VCR_SETUP", IDC_MEDIA_SETUP},    {"IDC_VCR_VOLDOWN", IDC_BAR_VOLUME_DOWN},
    {"IDC_VCR_VOLUP", IDC_BAR_VOLUME_UP},  {"IDC_VCR_SLIDER", IDC_BAR_SLIDER}, {"IDC_VCR_SMPTE", IDC_BAR_TIME},
};

// The buttons the remote's OK and the Enter key press and release.
bool IsPressable(int id) {
  return id == IDC_BAR_FORWARD || id == IDC_BAR_REWIND || id == IDC_BAR_VOLUME_UP || id == IDC_BAR_VOLUME_DOWN ||
         id == IDC_MEDIA_ZOOM_OUT || id == IDC_MEDIA_ZOOM_IN;
}

// Holds the bar busy while it drives the transport itself.
class BusyScope {
 public:
  explicit BusyScope(bool& flag) : flag_(flag), saved_(flag) { flag_ = true; }
  ~BusyScope() { flag_ = saved_; }
  BusyScope(const BusyScope&) = delete;
  BusyScope& operator=(const BusyScope&) = delete;

 private:
  bool& flag_;
  bool saved_;
};
}  // namespace

CVCRContainerBottomBar::CVCRContainerBottomBar(UINT templateId)
    : CJXPirv_BeautyDialog(templateId, nullptr), m_TemplateId(templateId), m_pRecorder(vrec::GetRecorderWindow()) {}

CVCRContainerBottomBar::~CVCRContainerBottomBar() = default;

bool CVCRContainerBottomBar::LoadSkin() {
  for (const auto& [name, id] : kMediaControls) AddControlEntry(name, id, nullptr, nullptr);
  if (!LoadDialogSkin(SkinOf(m_TemplateId), false, kSkinFolder, true)) return false;
  return ApplyControlFont("IDC_TITLE_CAPTION", "jxgui4_0_caption", false, true);
}

BOOL CVCRContainerBottomBar::OnInitDialog() {
  const BOOL result = CJXPirv_BeautyDialog::OnInitDialog();
  LoadSkin();
  if (HWND slider = ::GetDlgItem(m_hWnd, IDC_BAR_SLIDER)) {
    ::SendMessage(slider, TBM_SETRANGE, TRUE, MAKELPARAM(0, 1000));
    ::SendMessage(slider, TBM_SETPOS, TRUE, 0);
  }
  // The display starts empty: the first time is written whatever was kept.
  m_strTime.clear();
  SetTimeText("00:00:00:00");
  UpdateControls();
  return result;
}

void CVCRContainerBottomBar::ShowControl(int id, bool on) {
  if (HWND item = m_hWnd ? ::GetDlgItem(m_hWnd, id) : nullptr) ::ShowWindow(item, on ? SW_SHOW : SW_HIDE);
}
void CVCRContainerBottomBar::CheckControl(int id, bool on) {
  if (m_hWnd && ::GetDlgItem(m_hWnd, id)) ::CheckDlgButton(m_hWnd, id, on ? BST_CHECKED : BST_UNCHECKED);
}

int CVCRContainerBottomBar::MediaKind() const { return m_pRecorder ? m_pRecorder->MediaItemKind() : kMediaNone; }

bool CVCRContainerBottomBar::IsPlaying() const {
  if (!m_pRecorder) return false;
  // Music and videos of the list play through the smart preview.
  if (m_pRecorder->MediaItemKind() != kMediaNone && PreviewStateClass(GetPreviewState()) == PREVIEW_STATECLASS_RUN)
    return true;
  ProjektInfo* project = m_pRecorder->ActiveProject();
  return project && playback::IsPlaying(project);
}

int CVCRContainerBottomBar::FocusedId() const {
  HWND focus = ::GetFocus();
  return focus && ::GetParent(focus) == m_hWnd ? ::GetDlgCtrlID(focus) : 0;
}

void CVCRContainerBottomBar::SetSliderPos(int position) {
  if (!m_pRecorder) return;
  if (HWND slider = m_hWnd ? ::GetDlgItem(m_hWnd, IDC_BAR_SLIDER) : nullptr)
    ::SendMessage(slider, TBM_SETPOS, TRUE, std::clamp(position, 0, 1000));
}

void CVCRContainerBottomBar::SetTimeText(const std::string& text) {
  if (!m_pRecorder) return;
  if (MediaKind() == kMediaPicture && !m_pRecorder->IsSlideShowBuilt()) return;
  const std::string shown = text.substr(0, 8);
  if (shown == m_strTime) return;
  m_strTime = shown;
  if (m_hWnd && ::GetDlgItem(m_hWnd, IDC_BAR_TIME)) ::SetDlgItemText(m_hWnd, IDC_BAR_TIME, shown.c_str());
}

void CVCRContainerBottomBar::UpdateControls() {
  if (!m_pRecorder || !m_hWnd) return;
  const int32_t state = m_pRecorder->GetRecorderState();
  const bool tutorial = state == RECSTATE_TUTORIAL;
  const int kind = MediaKind();
  const bool playing = IsPlaying();
  CheckControl(IDC_BAR_INFO, (ProgramSettings.VidRecFlags & kVidRecInfoBar) != 0);
  CheckControl(IDC_BAR_PLAY, playing);
  bool transport = m_pRecorder->PlaybackProject() != nullptr || tutorial;
  if (kind == kMediaPicture) transport = m_pRecorder->IsSlideShowBuilt();
  ShowControl(IDC_BAR_SLIDER, transport);
  ShowControl(IDC_BAR_TIME, transport);
  const bool zoom = kind == kMediaPicture && !playing && !m_pRecorder->IsExplorerPanelShown();
  ShowControl(IDC_MEDIA_ZOOM_OUT, zoom);
  ShowControl(IDC_MEDIA_ZOOM_IN, zoom);
  for (int id : {IDC_BAR_FORWARD, IDC_BAR_REWIND, IDC_MEDIA_SETUP}) ShowControl(id, !tutorial);
  CheckControl(IDC_MEDIA_MUTE, m_pRecorder->Capture() && m_pRecorder->Capture()->IsMuted());
}

// ---- the transport

void CVCRContainerBottomBar::OnPlayPause() {
  if (!m_pRecorder) return;
  const int kind = MediaKind();
  ProjektInfo* project = m_pRecorder->ActiveProject();
  // A paused list resumes where it stands.
  if (!IsPlaying() && project && kind != kMediaNone && GetStartMarkerPos(project) != 0) {
    CheckControl(IDC_BAR_PLAY, true);
    TogglePlaybackOnce(project);
    return;
  }
  // Without a list (or with music) the explorer's selection plays.
  if (!IsPlaying() && (kind == kMediaNone || m_pRecorder->IsMusicMode()) && m_pRecorder->IsExplorerPanelShown()) {
    m_pRecorder->PlayMediaItems();
    if (MediaKind() != kMediaPicture) {
      UpdateControls();
      return;
    }
  }
  BusyScope busy(m_bBarBusy);
  PlayPauseByKind();
}

void CVCRContainerBottomBar::PlayPauseByKind() {
  switch (MediaKind()) {
    case kMediaAudio:
      if (IsPlaying())
        StopMedia();
      else
        m_pRecorder->StepMusicItem(0);
      break;
    case kMediaVideo:
    case kMediaMovie:
      if (IsPlaying())
        StopMedia();
      else if (m_pRecorder->ActiveProject())
        m_pRecorder->StepVideoItem(0);
      else
        m_pRecorder->PlayMediaItems();
      break;
    default:
      // Pictures, and no list with the explorer's list hidden (with it shown
      // the selection was played above, or there is none to play).
      EndZoom();
      if (IsPlaying()) {
        StopMedia();
      } else if (MediaKind() == kMediaPicture || !m_pRecorder->IsExplorerPanelShown()) {
        if (MediaKind() == kMediaPicture && !m_pRecorder->IsSlideShowBuilt()) m_pRecorder->BuildSlideShow();
        TogglePlayPause();
      }
      break;
  }
  UpdateControls();
}

void CVCRContainerBottomBar::OnMediaSetup() {
  if (!m_pRecorder) return;
  const int page = m_pRecorder->CurrentPage();
  if (page < kPageVideos || page > kPageAudio) return;
  if (IsPlaying()) OnStop();
  CVideoRecorderSettingsMediaCenterDlg dialog(m_pRecorder);
  if (dialog.DoModal() == IDOK) m_pRecorder->ApplyPictureLength();
}

void CVCRContainerBottomBar::TogglePlayPause() {
  if (!m_pRecorder) return;
  const int32_t state = m_pRecorder->GetRecorderState();
  if (state == 1 || state == 3 || state == 5 || state == 6) return;
  ProjektInfo* project = m_pRecorder->ActiveProject();
  if (!project) return;
  if (playback::IsPlaying(project)) {
    CheckControl(IDC_BAR_PLAY, false);
    StopPlaybackAndSetCursor(project, false);
  } else {
    CheckControl(IDC_BAR_PLAY, true);
    TogglePlaybackOnce(project);
  }
}

void CVCRContainerBottomBar::StopMedia() {
  if (!IsPlaying()) return;
  BusyScope busy(m_bBarBusy);
  CheckControl(IDC_BAR_PLAY, false);
  if (PreviewStateClass(GetPreviewState()) == PREVIEW_STATECLASS_RUN) HandlePreviewRequest(PREVIEW_REQUEST_STOP, nullptr);
  ProjektInfo* project = m_pRecorder->ActiveProject();
  if (project && playback::IsPlaying(project)) StopPlaybackAndSetCursor(project, false);
}

void CVCRContainerBottomBar::StopAll() {
  if (!m_pRecorder) return;
  BusyScope busy(m_bBarBusy);
  CheckControl(IDC_BAR_PLAY, false);
  if (IsPreviewClassActive(GetPreviewState())) HandlePreviewRequest(PREVIEW_REQUEST_STOP, nullptr);
  ProjektInfo* project = m_pRecorder->ActiveProject();
  if (!project) return;
  if (playback::IsPlaying(project)) StopPlaybackAndSetCursor(project, false);
  SetStartMarkerPos(project, 0, false);
}

void CVCRContainerBottomBar::OnStop() {
  if (!m_pRecorder) return;
  StopAll();
  UpdateControls();
}

void CVCRContainerBottomBar::StepObject(int direction) {
  EndZoom();
  if (!direction || !m_pRecorder) return;
  ProjektInfo* project = m_pRecorder->ActiveProject();
  if (!project) return;
  BusyScope busy(m_bBarBusy);
  const bool playing = playback::IsPlaying(project);
  if (playing) StopPlaybackAndSetCursor(project, false);
  SetStartMarkerPos(project, 0, false);
  if (playing) TogglePlaybackOnce(project);
}

void CVCRContainerBottomBar::StepItem(bool forward) {
  if (!m_pRecorder) return;
  const bool shortPress = m_nPressedId == 0 || !m_bHolding;
  auto selectInExplorer = [&] {
    forward ? m_pRecorder->ExplorerSelectNext(0) : m_pRecorder->ExplorerSelectPrevious(0);
  };
  if (!IsPlaying() && m_pRecorder->IsExplorerPanelShown() && shortPress) {
    selectInExplorer();
    return;
  }
  const int delta = forward ? 1 : -1;
  const int kind = MediaKind();
  if (kind == kMediaAudio) {
    if (shortPress) {
      StopAll();
      m_pRecorder->StepMusicItem(delta);
      UpdateControls();
      return;
    }
  } else if (kind == kMediaPicture && !m_pRecorder->IsSlideShowBuilt()) {
    EndZoom();
    m_pRecorder->StepPictureItem(delta);
  } else if (shortPress) {
    if (kind == kMediaVideo) {
      StopAll();
      if (!m_pRecorder->IsMusicMode()) m_pRecorder->ClosePlaybackProject();
      BusyScope busy(m_bBarBusy);
      m_pRecorder->StepVideoItem(delta);
    } else {
      StepObject(delta);
    }
    UpdateControls();
    return;
  }
  if (m_pRecorder->IsExplorerPanelShown()) selectInExplorer();
  UpdateControls();
}

void CVCRContainerBottomBar::OnForward() { StepItem(true); }
void CVCRContainerBottomBar::OnRewind() { StepItem(false); }

void CVCRContainerBottomBar::OnPlaybackStarted() { m_dwStartedTime = RecorderBarTime(); }

void CVCRContainerBottomBar::OnPlaybackStopped() {
  if (m_bBarBusy || !m_hWnd) return;
  ::KillTimer(m_hWnd, TIMER_NEXT_ITEM);
  ::SetTimer(m_hWnd, TIMER_NEXT_ITEM, kNextItemMillis, nullptr);
}

void CVCRContainerBottomBar::OnNextItemTimer() {
  ::KillTimer(m_hWnd, TIMER_NEXT_ITEM);
  if (!m_pRecorder) return;
  BusyScope busy(m_bBarBusy);
  if (MediaKind() == kMediaAudio) {
    HandlePreviewRequest(PREVIEW_REQUEST_STOP, nullptr);
    m_pRecorder->StepMusicItem(1);
    return;
  }
  if (MediaKind() == kMediaVideo) {
    m_dwPressTime = RecorderBarTime();
    m_nPressedId = IDC_BAR_FORWARD;
    m_bHolding = false;
    OnForward();
    m_nPressedId = 0;
    m_dwPressTime = 0;
    return;
  }
  OnBack();
}

void CVCRContainerBottomBar::OnBack() {
  if (!m_pRecorder) return;
  EndZoom();
  const int kind = MediaKind();
  const int32_t state = m_pRecorder->GetRecorderState();
  OnStop();
  if (m_pRecorder->IsExplorerPanelShown() && m_pRecorder->ExplorerStartDialog()) {
    // From the list back to the page's start page.
    m_pRecorder->ShowControlsContainer(SW_HIDE);
    m_pRecorder->ShowExplorerStartPage(0);
    m_pRecorder->SetStatus("", STATUS_CLEAR_ALL, 0);
    OnStop();
  } else if (state == RECSTATE_TUTORIAL) {
    m_pRecorder->ShowControlsContainer(SW_HIDE);
    m_pRecorder->ShowMediaCenterStartPage(true);
  } else {
    m_pRecorder->ClearMediaItems();
    m_pRecorder->ShowExplorerPage("");
  }
  m_pRecorder->ShowMonitor(false);
  UpdateControls();
  m_strTime.clear();
  if (m_hWnd && ::GetDlgItem(m_hWnd, IDC_BAR_TIME)) ::SetDlgItemText(m_hWnd, IDC_BAR_TIME, "");
  if (kind == kMediaPicture) ShowControl(IDC_BAR_SLIDER, false);
}

// ---- sound and zoom

void CVCRContainerBottomBar::ChangeVolume(int step) {
  IRecorderCapture* capture = m_pRecorder ? m_pRecorder->Capture() : nullptr;
  if (!capture) return;
  capture->SetVolume(std::clamp(capture->Volume() + step, 0, 100));
  m_pRecorder->ShowVolume();
}

void CVCRContainerBottomBar::ToggleMute() {
  IRecorderCapture* capture = m_pRecorder ? m_pRecorder->Capture() : nullptr;
  if (!capture) return;
  capture->SetMute(!capture->IsMuted());
  CheckControl(IDC_MEDIA_MUTE, capture->IsMuted());
  m_pRecorder->ShowVolume();
}

void CVCRContainerBottomBar::EndZoom() { m_dZoom = 1.0; }

// ---- press and hold

bool CVCRContainerBottomBar::IsHoldButton(int id) const {
  if (id == IDC_BAR_VOLUME_UP || id == IDC_BAR_VOLUME_DOWN) return true;
  if (id == IDC_BAR_FORWARD || id == IDC_BAR_REWIND)
    return !(MediaKind() == kMediaPicture && m_pRecorder && !m_pRecorder->IsSlideShowBuilt());
  if (id == IDC_MEDIA_ZOOM_IN || id == IDC_MEDIA_ZOOM_OUT) return !IsPlaying();
  return false;
}

void CVCRContainerBottomBar::OnButtonDown(int id) {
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

void CVCRContainerBottomBar::OnButtonClick(int id) {
  ::KillTimer(m_hWnd, TIMER_BUTTON_HOLD);
  if (!m_dwPressTime) {
    m_dwPressTime = RecorderBarTime();
    m_nPressedId = id;
  }
  const bool click = m_nPressedId == id && !m_bHolding && RecorderBarTime() - m_dwPressTime < kButtonHoldMillis;
  switch (id) {
    case IDC_BAR_VOLUME_UP:
    case IDC_BAR_VOLUME_DOWN:
      if (click) ChangeVolume(id == IDC_BAR_VOLUME_UP ? kVolumeStep : -kVolumeStep);
      break;
    case IDC_MEDIA_ZOOM_IN:
    case IDC_MEDIA_ZOOM_OUT:
      if (click && !IsPlaying()) m_dZoom *= id == IDC_MEDIA_ZOOM_IN ? 2.0 : 0.5;
      break;
    case IDC_BAR_FORWARD:
      OnForward();
      break;
    case IDC_BAR_REWIND:
      OnRewind();
      break;
    default:
      break;
  }
  m_nPressedId = 0;
  m_dwPressTime = 0;
  m_bHolding = false;
}

void CVCRContainerBottomBar::OnHoldTimer() {
  ::KillTimer(m_hWnd, TIMER_BUTTON_HOLD);
  const int id = m_nPressedId;
  if (!id) return;
  // A hold whose release went elsewhere ends here instead of repeating.
  HWND button = ::GetDlgItem(m_hWnd, id);
  if (!button || ::GetCapture() != button) {
    m_nPressedId = 0;
    m_dwPressTime = 0;
    m_bHolding = false;
    return;
  }
  m_bHolding = true;
  switch (id) {
    case IDC_BAR_VOLUME_UP:
    case IDC_BAR_VOLUME_DOWN:
      ChangeVolume(id == IDC_BAR_VOLUME_UP ? kVolumeStep : -kVolumeStep);
      break;
    case IDC_MEDIA_ZOOM_IN:
      m_dZoom *= 1.1;
      break;
    case IDC_MEDIA_ZOOM_OUT:
      m_dZoom *= 0.9090909090909091;
      break;
    default:
      return;
  }
  ::SetTimer(m_hWnd, TIMER_BUTTON_HOLD, kButtonRepeatMillis, nullptr);
}

// ---- help texts

bool CVCRContainerBottomBar::ShowHelpText(int id) {
  if (!m_pRecorder || id <= 0) return false;
  UINT stringId = static_cast<UINT>(id);
  if (id == IDC_BAR_REWIND || id == IDC_BAR_FORWARD) {
    const bool back = id == IDC_BAR_REWIND;
    const int kind = MediaKind();
    if (m_pRecorder->IsExplorerPanelShown() && kind != kMediaAudio) {
      stringId = back ? 7285 : 7280;
    } else {
      switch (kind) {
        case kMediaAudio:
          stringId = IsPlaying() ? (back ? 7282 : 7277) : (back ? 7285 : 7280);
          break;
        case kMediaVideo:
          stringId = back ? 7281 : 7276;
          break;
        case kMediaPicture:
          stringId = m_pRecorder->IsSlideShowBuilt() ? (back ? 7284 : 7279) : (back ? 7283 : 7278);
          break;
        case kMediaMovie:
          stringId = back ? 7284 : 7279;
          break;
        default:
          break;
      }
    }
  }
  std::string text;
  if (!JxLoadString(stringId, text) || text.empty()) return false;
  m_pRecorder->SetStatus(text, STATUS_PANE_MAIN, STATUS_TEXT_TIMED);
  return true;
}

// ---- input

bool CVCRContainerBottomBar::HandleSpaceKey(UINT message, WPARAM key) {
  if (message != WM_KEYDOWN || key != VK_SPACE || !m_hWnd) return false;
  ::SendMessage(m_hWnd, WM_COMMAND, IDC_BAR_PLAY, 0);
  return true;
}

bool CVCRContainerBottomBar::OnRemoteCommand(int type, int phase) {
  if (!m_pRecorder || !m_hWnd) return false;
  auto press = [this](int id) {
    if (HWND button = ::GetDlgItem(m_hWnd, id)) ::PostMessage(button, WM_LBUTTONDOWN, MK_LBUTTON, 0);
  };
  auto release = [this](int id) {
    if (HWND button = ::GetDlgItem(m_hWnd, id)) ::PostMessage(button, WM_LBUTTONUP, 0, 0);
  };
  auto held = [&](int id) {
    phase == kRemoteRelease ? release(id) : press(id);
    return true;
  };
  switch (type) {
    case kRemoteVolumeUp: return held(IDC_BAR_VOLUME_UP);
    case kRemoteVolumeDown: return held(IDC_BAR_VOLUME_DOWN);
    case 40: return held(IDC_BAR_REWIND);
    case 41: return held(IDC_BAR_FORWARD);
    case kRemoteOk: {
      const int focused = FocusedId();
      if (!IsPressable(focused)) return false;
      return held(focused);
    }
    default:
      break;
  }
  if (phase == kRemoteRelease) return false;
  switch (type) {
    case kRemoteMute:
      ToggleMute();
      return true;
    case kRemoteExit:
      OnBack();
      return true;
    case 39:
    case 42:
      OnPlayPause();
      return true;
    case kRemoteStop:
      OnStop();
      return true;
    default:
      return false;
  }
}

BOOL CVCRContainerBottomBar::PreTranslateMessage(MSG* pMsg) {
  if (!pMsg || !m_pRecorder) return pMsg ? CJXPirv_BeautyDialog::PreTranslateMessage(pMsg) : FALSE;
  if ((pMsg->message == WM_KEYDOWN || pMsg->message == WM_KEYUP) && pMsg->wParam == VK_F4) return TRUE;
  if (pMsg->wParam == VK_ESCAPE && (pMsg->message == WM_KEYDOWN || pMsg->message == WM_KEYUP)) return TRUE;
  if (pMsg->message == WM_KEYDOWN) {
    const int focused = FocusedId();
    if (pMsg->wParam == VK_RETURN && IsPressable(focused)) {
      ::PostMessage(::GetDlgItem(m_hWnd, focused), WM_LBUTTONDOWN, MK_LBUTTON, 0);
      return TRUE;
    }
    if (pMsg->wParam == VK_PRIOR || pMsg->wParam == VK_NEXT) {
      if (MediaKind() == kMediaPicture && !m_pRecorder->IsSlideShowBuilt())
        ::PostMessage(m_hWnd, WM_COMMAND, pMsg->wParam == VK_PRIOR ? IDC_BAR_REWIND : IDC_BAR_FORWARD, 0);
      return TRUE;
    }
  }
  if (pMsg->message == WM_KEYUP && pMsg->wParam == VK_RETURN && IsPressable(FocusedId())) {
    ::PostMessage(::GetDlgItem(m_hWnd, FocusedId()), WM_LBUTTONUP, 0, 0);
    return TRUE;
  }
  if (pMsg->message == WM_LBUTTONDOWN && pMsg->hwnd != m_hWnd && ::GetParent(pMsg->hwnd) == m_hWnd) {
    // The remote goes on from a control clicked with the mouse.
    m_pRecorder->RememberFocusedControl(pMsg->hwnd);
    OnButtonDown(::GetDlgCtrlID(pMsg->hwnd));
  }
  if (HandleSpaceKey(pMsg->message, pMsg->wParam)) return TRUE;
  return CJXPirv_BeautyDialog::PreTranslateMessage(pMsg);
}

LRESULT CVCRContainerBottomBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_TIMER:
      if (wParam == TIMER_BUTTON_HOLD) {
        OnHoldTimer();
        return 0;
      }
      if (wParam == TIMER_NEXT_ITEM) {
        OnNextItemTimer();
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
      if (!m_pRecorder || HIWORD(wParam) != BN_CLICKED) break;
      switch (id) {
        case IDC_BAR_PLAY:
          OnPlayPause();
          return 0;
        case IDC_BAR_STOP:
          OnStop();
          return 0;
        case IDC_BAR_FORWARD:
        case IDC_BAR_REWIND:
        case IDC_BAR_VOLUME_UP:
        case IDC_BAR_VOLUME_DOWN:
        case IDC_MEDIA_ZOOM_IN:
        case IDC_MEDIA_ZOOM_OUT:
          OnButtonClick(id);
          return 0;
        case IDC_BAR_INFO:
          m_pRecorder->ToggleInfoBar();
          CheckControl(IDC_BAR_INFO, m_pRecorder->IsProgrammeInfoEnabled());
          return 0;
        case IDC_MEDIA_MUTE:
          ToggleMute();
          return 0;
        case IDC_BAR_BACK:
          OnBack();
          return 0;
        case IDC_MEDIA_SETUP:
          OnMediaSetup();
          return 0;
        default:
          break;
      }
      break;
    }
    case WM_DESTROY:
      ::KillTimer(m_hWnd, TIMER_BUTTON_HOLD);
      ::KillTimer(m_hWnd, TIMER_NEXT_ITEM);
      break;
    default:
      break;
  }
  return CJXPirv_BeautyDialog::WindowProc(message, wParam, lParam);
}
