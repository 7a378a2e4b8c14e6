// The bar under the picture on the TV and VCR pages of the TV & Media
// Center. The TV bar (template 6964) drives live television: channels,
// volume and mute, recording at once and as a timeshift, the page switch to
// the VCR; the VCR bar (template 6965) adds the transport of recordings with
// its slider and time display. Every button acts through the recorder; the
// bar keeps only what the user is doing with it (the held button and when it
// went down).
#pragma once

#include <string>

#include "gui/controls/meter/CJX_PeakMeterCtrl.h"
#include "gui/dialogs/beauty/CJXPirv_BeautyDialog.h"
#include "gui/layout/RemoteControlConsumer.h"

class CRecorder;
class CVideoRecorderSettingsDlg;
struct ProjektInfo;

constexpr UINT IDD_RECORDER_TV_BAR = 6964;
constexpr UINT IDD_RECORDER_VCR_BAR = 6965;

// The bars' controls.
constexpr int IDC_BAR_SETUP = 4164;
constexpr int IDC_BAR_CHANNEL = 4165;
constexpr int IDC_BAR_QUICK_CHANNEL = 4167;
constexpr int IDC_BAR_GUIDE = 4168;
constexpr int IDC_BAR_TIMER = 4173;
constexpr int IDC_BAR_LOAD = 4177;
// "Load video" of the bar's menu.
constexpr int IDC_BAR_LOAD_VIDEO = 4175;
constexpr int IDC_BAR_DIRECT_TO_DISC = 4178;
constexpr int IDC_BAR_TO_START = 4179;
constexpr int IDC_BAR_REWIND = 4180;
constexpr int IDC_BAR_STOP = 4181;
constexpr int IDC_BAR_PLAY = 4182;
constexpr int IDC_BAR_FORWARD = 4183;
constexpr int IDC_BAR_TIMESHIFT = 4184;
constexpr int IDC_BAR_RECORD = 4185;
constexpr int IDC_BAR_VIDEO_SETTINGS = 4186;
constexpr int IDC_BAR_SLIDER = 4189;
constexpr int IDC_BAR_CHANNEL_UP = 4197;
constexpr int IDC_BAR_CHANNEL_DOWN = 4198;
constexpr int IDC_BAR_LEAVE_FULLSCREEN = 4199;
constexpr int IDC_BAR_TIME = 4203;
constexpr int IDC_BAR_FAST_RECORD = 4205;
constexpr int IDC_BAR_MUTE = 4218;
constexpr int IDC_BAR_VOLUME = 4219;
constexpr int IDC_BAR_LEVEL_METER = 5030;
constexpr int IDC_BAR_CHANNEL_VIEW = 4312;
constexpr int IDC_BAR_CLOSE_PLAYBACK = 4693;
constexpr int IDC_BAR_MENU = 4974;
constexpr int IDC_BAR_INFO = 6945;
constexpr int IDC_BAR_BACK = 6947;
constexpr int IDC_BAR_TO_VCR = 6948;
constexpr int IDC_BAR_TO_TV = 6958;
constexpr int IDC_BAR_VOLUME_UP = 6973;
constexpr int IDC_BAR_VOLUME_DOWN = 6975;

// The bar's timers.
constexpr UINT TIMER_BUTTON_HOLD = 2067;
constexpr UINT TIMER_SHUTTLE_FORWARD = 1187;
constexpr UINT TIMER_SHUTTLE_BACK = 1188;
constexpr UINT TIMER_SKIP_FORWARD = 1189;
constexpr UINT TIMER_SKIP_BACK = 1190;
constexpr UINT TIMER_SKIP_SETTLE = 1191;
constexpr UINT TIMER_TIMESHIFT_GUARD = 1194;
// The moment the bar settles after the programme guide's overview closed.
constexpr UINT TIMER_GUIDE_SETTLE = 1195;
constexpr UINT kGuideSettleMillis = 100;
// A press shorter than this is a click; a hold repeats at the second rate.
constexpr DWORD kButtonHoldMillis = 500;
constexpr DWORD kButtonRepeatMillis = 100;
constexpr int kVolumeStep = 5;
// The bar's menus: the quick recordings and the bar's own.
constexpr UINT kFastRecordMenu = 4161;
constexpr UINT kBarMenu = 4977;
// Opens the settings as the Setup button does.
constexpr UINT WM_RECORDER_BAR_SETUP = 2066;
// Resumes a timeshift's playback after its step back; 0 when it did.
constexpr UINT WM_RECORDER_RESUME_TIMESHIFT = 1193;
// The position slider tells the program's graphics window, which moves what
// it plays: its value (0..1000, wParam the slider's id) at every move, its
// thumb held, and let go with its value.
constexpr UINT WM_GRAPHICS_SLIDER_SEEK = 1230;
constexpr UINT WM_GRAPHICS_SLIDER_HELD = 1232;
constexpr UINT WM_GRAPHICS_SLIDER_LET_GO = 1233;
constexpr bool IsGraphicsSliderMessage(UINT message) {
  return message == WM_GRAPHICS_SLIDER_SEEK || message == WM_GRAPHICS_SLIDER_HELD || message == WM_GRAPHICS_SLIDER_LET_GO;
}
// The shuttle of a held << or >>: it starts at 8 times the normal speed
// and doubles up to 256, each step held twice as long as the one before.
constexpr double kShuttleStartSpeed = 8.0;
constexpr double kShuttleTopSpeed = 256.0;
constexpr UINT kRecorderShuttleTickMillis = 600;
constexpr DWORD kShuttleFirstStepMillis = 1000;

// The remote control's command types the bar takes (besides kRemoteExit).
enum RecorderRemoteCommand {
  kRemoteVolumeUp = 14,
  kRemoteVolumeDown = 15,
  kRemoteChannelUp = 16,
  kRemoteChannelDown = 17,
  kRemoteMute = 18,
  kRemoteDigitOne = 20,
  kRemoteDigitNine = 28,
  kRemotePlay = 39,
  kRemoteRewind = 40,
  kRemoteForward = 41,
  kRemotePause = 42,
  kRemoteStop = 43,
  kRemoteRecord = 44,
  kRemoteSkipPrev = 45,
  kRemoteSkipNext = 46,
};
// The phase of a repeating command's release.
constexpr int kRemoteRelease = -1;

class CVideoRecorderBottomBar : public CJXPirv_BeautyDialog {
 public:
  explicit CVideoRecorderBottomBar(UINT templateId = IDD_RECORDER_TV_BAR);
  ~CVideoRecorderBottomBar() override;

  BOOL OnInitDialog() override;
  BOOL PreTranslateMessage(MSG* pMsg) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  virtual int GetDefaultControlId() { return IDC_BAR_BACK; }
  virtual void UpdateControls();
  // Mute and the volume buttons, unless the volume would act on nothing.
  void EnableVolumeControls();
  virtual bool LoadSkin();

  void SetRecorder(CRecorder* recorder) { m_pRecorder = recorder; }
  CRecorder* Recorder() const { return m_pRecorder; }
  bool IsVcrBar() const { return m_TemplateId == IDD_RECORDER_VCR_BAR; }
  void SetChannelName(const std::string& name);
  const std::string& ShownChannelName() const { return m_strChannelName; }
  void SetSliderPos(int position);
  void SetDirectToDiscCheck(bool on);
  // Keyboard and remote control input; true when consumed.
  bool HandleKey(UINT message, WPARAM key);
  bool OnRemoteCommand(int type, int phase);
  // The press-and-hold buttons: the mouse went down on one, its click came.
  void OnButtonDown(int id);
  void OnButtonClick(int id);
  int PressedButton() const { return m_nPressedId; }

  void StepChannel(bool next);
  // The channel popup above the channel button.
  void OnChannelList();
  void SelectChannelByNumber(int number);
  void ChangeVolume(int step);
  // The volume popup at the bottom left of the volume button.
  void OnVolumePopup();
  // The sound level of the device's input on the level meter (the sum of
  // both channels in dB, 10 dB up); the reset also clears the engine's.
  void UpdateLevelMeter();
  void ResetLevelMeter();
  // The meter's level for the sum of both channels' levels.
  static int LevelMeterValue(int32_t left, int32_t right);
  float LevelMeterLevel() const;
  // Burning the disc project right after a timer recording, on or off; on
  // saves the disc project and warns of planned recordings too close.
  void OnDirectToDisc();
  void ToggleMute();
  // Record or TimeShift pressed while a stopped timeshift still waits for
  // its playback: the playback stops and the timeshift ends now.
  void StopWaitingTimeshift();
  void OnRecord();
  void OnTimeshift();
  void OnClosePlayback();
  void OnBack();
  void OnSwitchToTv();
  // "VCR settings", modal; afterwards the recorder opens its device again.
  void OnSetup();
  // The programme guide's overview ("Online TV guide"), modal.
  void OnTvGuide();
  void OnGuideSettled();
  // The analog device's picture settings page.
  void OnVideoSettings();
  // Ends the settings dialog opened from this bar (a planned recording is
  // about to start); the recorder shows its live picture.
  void CloseSettingsDialog();
  bool IsSettingsDialogOpen() const { return m_pSettingsDlg != nullptr; }
  // The VCR transport on the recorder's active project.
  void OnPlayPause();
  void OnStop();
  // Playback of `project` was announced: the play button of the transport
  // shows it playing, though the play unit does not play yet.
  void OnPlaybackStarting(ProjektInfo* project);
  // The recording or timeshift is held where Play/Pause stopped it.
  bool IsPaused() const { return m_bPaused; }
  // A recording started or another state shown is no longer held by the
  // pause.
  void ForgetPause() { m_bPaused = false; }
  void GoToStart();
  // A skip back or forward (TIMER_SKIP_BACK, TIMER_SKIP_FORWARD): the START
  // marker moves at once, a running playback resumes 500 ms after the last.
  void SkipOrShuttle(UINT timer);
  // The position slider moved to value (0..1000): the active project's
  // START marker goes there. While the thumb is dragged (dragging) a
  // playback stops at the first move and resumes when the thumb is let go
  // (released); a step beside the thumb restarts a playback at once.
  void OnSlider(int value, bool dragging = false, bool released = false);
  bool IsSliderDragged() const { return m_bSliderDragged; }
  // The recorder window's part as the graphics window: the messages of the
  // VCR bar's slider move the bar's recording; false for anything else.
  bool OnGraphicsSlider(UINT message, WPARAM control, LPARAM value);
  int SkipPhase() const { return m_nSkipPhase; }
  // The shuttle of a held << (backward) or >>: the START marker winds
  // through the recording until the button is let go, where it stays.
  void StartShuttle(bool forward);
  void EndShuttle(UINT timer);
  bool IsShuttleActive() const { return m_bShuttleActive; }
  double ShuttleSpeed() const { return m_fShuttleSpeed; }
  // The guard of a playing timeshift: a playback that comes within 3 s of
  // what has been recorded steps 6 s back and plays on.
  void OnTimeshiftGuard();
  // The end of what the active project holds: in a timeshift no further
  // than the recording has come.
  int32_t RecordedEnd() const;
  // 0 when a digital timeshift's playback was started, else 1.
  LRESULT OnResumeTimeshift();
  // A menu under a control, right-aligned at its right edge or at its left.
  void ShowPopupMenu(UINT menuId, int controlId, bool rightAligned);

 protected:
  // The remote's part of the message filter: the control navigation focused
  // is remembered, a key of the remote's table goes to the remote; true when
  // the message was taken.
  bool HandleRemoteKey(const MSG* pMsg);
  // The mouse moved over the bar: in full screen its controls stay.
  void KeepFullScreenControls();
  void OnHoldTimer();
  void OnShuttleTick(UINT timer);
  // The recording or timeshift plays on once through: no longer held by the
  // pause.
  void PlayOn(ProjektInfo* project);
  // A move of the position slider to the graphics window.
  void TellGraphicsWindow(int code, int value);
  // The wind lets go of the program's shuttle, if it still has it.
  void LetGoOfProgramShuttle();
  void KillTimers();
  void EnableControl(int id, bool on);
  void CheckControl(int id, bool on);
  void ShowControl(int id, bool on);
  // The help text of a control into the information bar.
  bool ShowHelpText(int id);
  // With the program's tooltips on, the controls' help texts are asked for.
  void EnableHelpTexts();

  UINT m_TemplateId;
  CRecorder* m_pRecorder = nullptr;
  CVideoRecorderSettingsDlg* m_pSettingsDlg = nullptr;
  bool m_bSettingsClosedForRecording = false;
  int m_nPressedId = 0;
  DWORD m_dwPressTime = 0;
  bool m_bHolding = false;
  int m_nSkipCount = 0;
  int m_nSkipPhase = 0;
  int32_t m_nSkipPos = 0;
  int32_t m_nSkipPrevPos = 0;
  std::string m_strChannelName;
  bool m_bSliderDragged = false;
  bool m_bResumeAfterDrag = false;
  bool m_bShuttleActive = false;
  bool m_bPaused = false;
  bool m_bShuttlePlayed = false;
  double m_fShuttleSpeed = 0.0;
  double m_fShuttlePos = 0.0;
  DWORD m_dwSpeedClock = 0;
  DWORD m_dwShuttleTick = 0;
  DWORD m_nSpeedStep = kShuttleFirstStepMillis;
  // The wind goes through the program's shuttle, up to this end.
  bool m_bProgramShuttle = false;
  int32_t m_nShuttleEnd = 0;
  // A left button went up over the bar since the wind started.
  bool m_bMouseReleased = false;
  CJX_PeakMeterCtrl m_LevelMeter;
};

class CVCRContainerBottomBar_VCR : public CVideoRecorderBottomBar {
 public:
  CVCRContainerBottomBar_VCR();
  ~CVCRContainerBottomBar_VCR() override;

  BOOL OnInitDialog() override;
  void UpdateControls() override;
  bool LoadSkin() override;
  // The first eight characters (hours, minutes, seconds) of a time code;
  // ignored while the recorder shows live television.
  void SetTimeText(const std::string& text);
};

// The window system's time in milliseconds (the bar's press timing).
DWORD RecorderBarTime();
