// The bar under the picture on the Photos, Videos and Audio pages of the TV &
// Media Center: play and stop, previous and next item, fast forward and
// rewind, the position slider with its time, volume and mute, picture zoom,
// the information bar, the media settings and Back. What the buttons do
// follows the recorder's current media list (its kind, music mode, whether
// the pictures were made into a slide show). The Online page's bar is an
// empty placeholder.
#pragma once

#include <cstdint>
#include <string>

#include "gui/dialogs/beauty/CJXPirv_BeautyDialog.h"

class CRecorder;
struct PlayListEntry;
struct ProjektInfo;

constexpr UINT IDD_MEDIA_BAR_VIDEOS = 6966;
constexpr UINT IDD_MEDIA_BAR_PHOTOS = 6967;
constexpr UINT IDD_MEDIA_BAR_MUSIC = 6968;
constexpr UINT IDD_MEDIA_BAR_ONLINE = 6969;

constexpr int IDC_MEDIA_ZOOM_OUT = 6943;
constexpr int IDC_MEDIA_ZOOM_IN = 6944;
constexpr int IDC_MEDIA_MUTE = 6946;
constexpr int IDC_MEDIA_SETUP = 6974;

// The media list's kinds of items.
constexpr int kMediaNone = 0;
constexpr int kMediaAudio = 29;
constexpr int kMediaVideo = 30;
constexpr int kMediaPicture = 31;
constexpr int kMediaMovie = 34;

constexpr UINT TIMER_NEXT_ITEM = 2070;
constexpr DWORD kNextItemMillis = 500;
constexpr DWORD kShuttleTickMillis = 600;

class CVCRContainerBottomBar : public CJXPirv_BeautyDialog {
 public:
  explicit CVCRContainerBottomBar(UINT templateId);
  ~CVCRContainerBottomBar() override;

  BOOL OnInitDialog() override;
  BOOL PreTranslateMessage(MSG* pMsg) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  virtual void SetSliderPos(int position);
  virtual void SetTimeText(const std::string& text);
  virtual void UpdateControls();
  virtual void OnPlaybackStarted();
  virtual void OnPlaybackStopped();
  virtual bool LoadSkin();
  virtual void OnPlayPause();
  virtual void OnStop();
  // "Setup" on the Videos, Photos and Audio pages: the media pages' settings,
  // a playback stopped first.
  void OnMediaSetup();
  virtual void OnForward();
  virtual void OnRewind();
  virtual int GetDefaultControlId() { return 0; }

  // Space plays and pauses; true when consumed.
  bool HandleSpaceKey(UINT message, WPARAM key);
  bool OnRemoteCommand(int type, int phase);
  void OnBack();
  void ToggleMute();
  // The press-and-hold buttons: the mouse went down on one, its click came.
  void OnButtonDown(int id);
  void OnButtonClick(int id);
  double Zoom() const { return m_dZoom; }
  // The picture being zoomed, null while no zoom is in progress.
  PlayListEntry* ZoomObject() const { return m_pZoomObject; }
  bool IsShuttleActive() const { return m_bShuttleActive; }
  const std::string& TimeText() const { return m_strTime; }
  UINT TemplateId() const { return m_TemplateId; }
  // While the recorder drives the transport for the bar.
  void SetBusy(bool busy) { m_bBarBusy = busy; }

 protected:
  void StopMedia();
  void StopAll();
  void TogglePlayPause();
  // Play or pause as the list's kind plays.
  void PlayPauseByKind();
  void StepObject(int direction);
  void StepItem(bool forward);
  void ChangeVolume(int step);
  void PrepareZoom();
  void ApplyZoom();
  void EndZoom();
  void StartShuttle(bool forward);
  void OnShuttleTick(UINT timer);
  void EndShuttle(UINT timer);
  // The slider: pressed, moved (by the user or by the keys), let go.
  void OnSliderPress();
  void OnSliderScroll(int code, int position);
  void OnSliderRelease();
  // The name of the media under the position in the status bar.
  void ShowObjectName();
  // The smart preview's project in music mode and the tutorial, else the
  // playback movie.
  ProjektInfo* MediaProject() const;
  // The project the program's transport plays and stops in the tutorial.
  ProjektInfo* TutorialProject() const;
  // The play position while playing, else the start marker's.
  int32_t ReferencePosition(ProjektInfo* project) const;
  void OnHoldTimer();
  void OnNextItemTimer();
  bool ShowHelpText(int id);
  void ShowControl(int id, bool on);
  void CheckControl(int id, bool on);
  bool IsPlaying() const;
  int MediaKind() const;
  int FocusedId() const;
  bool IsHoldButton(int id) const;

  UINT m_TemplateId;
  CRecorder* m_pRecorder = nullptr;
  bool m_bBarBusy = false;
  std::string m_strTime = "00:00:00";
  double m_dZoom = 1.0;
  PlayListEntry* m_pZoomObject = nullptr;
  int32_t m_nZoomSaved1 = 0;
  int32_t m_nZoomSaved2 = 0;
  bool m_bZoomSaved1On = false;
  bool m_bZoomSaved2On = false;
  bool m_bShuttleActive = false;
  bool m_bMouseReleased = false;
  double m_dShuttlePos = 0.0;
  double m_dShuttleSpeed = 0.0;
  DWORD m_dwSpeedClock = 0;
  DWORD m_dwShuttleTick = 0;
  DWORD m_nSpeedStep = 1000;
  bool m_bSliderWasPlaying = false;
  bool m_bSliderDragging = false;
  int m_nSliderPos = -1;
  // The program's shuttle holds the song while the slider is dragged.
  bool m_bSliderShuttle = false;
  bool m_bSliderRestarted = false;
  int m_nPressedId = 0;
  DWORD m_dwPressTime = 0;
  bool m_bHolding = false;
  DWORD m_dwStartedTime = 0;
};

class CVCRContainerBottomBar_Fotos : public CVCRContainerBottomBar {
 public:
  CVCRContainerBottomBar_Fotos() : CVCRContainerBottomBar(IDD_MEDIA_BAR_PHOTOS) {}
};
class CVCRContainerBottomBar_Videos : public CVCRContainerBottomBar {
 public:
  CVCRContainerBottomBar_Videos() : CVCRContainerBottomBar(IDD_MEDIA_BAR_VIDEOS) {}
};
class CVCRContainerBottomBar_Music : public CVCRContainerBottomBar {
 public:
  CVCRContainerBottomBar_Music() : CVCRContainerBottomBar(IDD_MEDIA_BAR_MUSIC) {}
};
class CVCRContainerBottomBar_Online : public CVCRContainerBottomBar {
 public:
  CVCRContainerBottomBar_Online() : CVCRContainerBottomBar(IDD_MEDIA_BAR_ONLINE) {}
  BOOL OnInitDialog() override { return CJXPirv_BeautyDialog::OnInitDialog(); }
};
