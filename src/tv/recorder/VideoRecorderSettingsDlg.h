// "VCR settings" of the TV & Media Center, opened with the TV and VCR bars'
// Setup: the capture devices and the sound card's recording input, the
// mixer handling, the recording folder, the capture format, the tuner's
// country and input, and the recorder's options. Device, sound, format and
// tuner changes act at once on the running device; the folder and the two
// stored-only options go to the settings on "Close".
#pragma once

#include <string>

#include "gui/controls/combo/CJX_ComboBox.h"
#include "gui/controls/meter/CJX_PeakMeterCtrl.h"
#include "gui/dialogs/beauty/CJXPirv_BeautyDialog.h"
#include "gui/layout/CRemoteControlDialog.h"
#include "platform/win/WinTypes.h"
#include "tv/dvb/EventWorkerThread.h"
#include "tv/recorder/VideoRecorder.h"

class CRecorder;
class CCaptureEngine;

constexpr UINT IDD_VIDEO_RECORDER_SETTINGS = 4153;
constexpr int IDC_VRSET_VIDEO_DEVICE = 812;
constexpr int IDC_VRSET_AUDIO_DEVICE = 813;
constexpr int IDC_VRSET_INPUT_LINE = 814;
constexpr int IDC_VRSET_COUNTRY = 7369;
constexpr int IDC_VRSET_PEAK_LEFT = 1200;
constexpr int IDC_VRSET_PEAK_RIGHT = 1201;
constexpr int IDC_VRSET_PRESET = 1198;
constexpr int IDC_VRSET_MIXER = 1017;
constexpr int IDC_VRSET_AUTO_MIXER = 4821;
constexpr int IDC_VRSET_WINDOWS_MIXER = 4820;
constexpr int IDC_VRSET_LEVEL = 4835;
constexpr int IDC_VRSET_FOLDER = 1196;
constexpr int IDC_VRSET_BROWSE = 874;
constexpr int IDC_VRSET_EDIT_AFTER = 4394;
constexpr int IDC_VRSET_CONFIGURATION = 4392;
constexpr int IDC_VRSET_FORMAT_TEXT = 4393;
constexpr int IDC_VRSET_ADVANCED = 1016;
constexpr int IDC_VRSET_ANTENNA = 4594;
constexpr int IDC_VRSET_CABLE = 4595;
constexpr int IDC_VRSET_DEINTERLACE = 4258;
constexpr int IDC_VRSET_NO_PICTURE = 962;
constexpr int IDC_VRSET_EPG_BACKGROUND = 5529;
constexpr int IDC_VRSET_SYNC_TIME = 5563;
constexpr int IDC_VRSET_AD_ANALYSIS = 6044;
constexpr int IDC_VRSET_DOLBY = 7334;
constexpr int IDC_VRSET_PREVIEW_WINDOW = 4255;
constexpr int IDC_VRSET_STANDARD = 2232;
constexpr int IDC_VRSET_CLOSE_X = 4283;
constexpr int IDC_VRSET_CAPTION = 5832;
// The settings dialog's level meter timer.
constexpr UINT kSettingsPeakTimer = 222;

// "VidRecFlags" bits of the dialog (besides the ad analysis and the clock's
// synchronisation of the recorder and the receiver).
constexpr int32_t kVidRecNoPreviewWindow = 0x1;
constexpr int32_t kVidRecEpgBackground = 0x400;
constexpr int32_t kVidRecPreferDolby = 0x800;
// The capture settings' "FLAGS" bit: the picture is shown while recording.
constexpr uint32_t kCaptureShowsPictureWhileRecording = 0x4;

class CVideoRecorderSettingsDlg : public CRemoteControlDialog<CJXPirv_BeautyDialog> {
 public:
  explicit CVideoRecorderSettingsDlg(CWnd* parent);
  ~CVideoRecorderSettingsDlg() override;

  void SetRecorder(CRecorder* recorder) { m_pRecorder = recorder; }
  BOOL OnInitDialog() override;
  // "Close": the folder checks, then the folder and the options are stored.
  void OnOK() override;
  void OnCancel() override;
  // Whether the digital receiver's skin and controls are shown.
  bool ShowsDigitalControls() const { return m_bDigitalSkin; }

 protected:
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  CCaptureEngine* Engine() const;
  HWND Item(int id) const { return ::GetDlgItem(m_hWnd, id); }
  CComboBox* Combo(CJX_ComboBox& list, int id);
  bool Checked(int id) const;
  void SetChecked(int id, bool on);
  void Enable(int id, bool on);
  void Show(int id, bool on);
  bool LoadSkinAndControls(bool digital);
  void FillDevices();
  void FillInputLines();
  void ShowRecordFolder();
  void FillCapturePresets();
  void ShowCurrentPreset();
  void UpdateTunerControls();
  void ShowMixerMode();
  void ShowPeaks();
  void ResetPeaks();
  void OnVideoDeviceChosen();
  void OnAudioDeviceChosen();
  void OnInputLineChosen();
  void OnPresetChosen();
  void OnCountryChosen();
  void OnInputTypeChosen();
  void OnAutomaticMixer();
  void OnBrowseFolder();
  void OnEditAfterRecording();
  void OnNoPictureWhileRecording();
  // "Optimize picture for PC": offered when the active video output can
  // deinterlace, checked while it does; a click switches it on (its first
  // deinterlacing) or off and keeps the choice as "AntiInterLace".
  void UpdateDeinterlaceCheck();
  void OnDeinterlace();
  void ToggleFlag(int id, int32_t bit);
  // Device objects are not kept by the lists; ending only stops the timer.
  void EndSettings(int result);

  CJX_ComboBox m_VideoDevices, m_AudioDevices, m_Countries, m_Presets, m_InputLines;
  CJX_PeakMeterCtrl m_LeftMeter, m_RightMeter;
  CRecorder* m_pRecorder = nullptr;
  char m_szRecordFolder[MAX_PATH] = {};
  int m_bShowPreview = 1;
  int m_bAdAnalysis = 0;
  int m_nVideoDevice = -1;
  bool m_bDigitalSkin = false;
  bool m_bInitialised = false;
  bool m_bRegistered = false;
};
