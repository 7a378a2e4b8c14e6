// "Audio recording" from a sound card with its own device, quality and
// folder choice: the modeless window over the sound-card recording window's
// base, which records, monitors and makes the take. This window adds the
// device and quality lists, the file name and folder, the level meters, the
// advanced options (mono, real-time rate conversion, normalising after the
// recording) and the sound mixer button.
#pragma once

#include <cstdint>
#include <string>

#include "capture/capturedlg/CaptureAdv.h"
#include "capture/recordbex/RecordWindow.h"
#include "gui/controls/combo/CJX_ComboBox.h"
#include "gui/controls/meter/CJX_PeakMeterCtrl.h"

struct ProjektInfo;

class CCaptureAudioDlg : public CRecordPirv, public CCaptureAudioOptionsTarget {
  DECLARE_DYNAMIC(CCaptureAudioDlg)

 public:
  // The sound-card recording window's own template is 1014; this window's
  // is a template of its own.
  static constexpr UINT IDD = 1114;
  static constexpr int kTitleId = 4284;
  static constexpr int kDeviceListId = 813;
  static constexpr int kFileNameId = 1197;
  static constexpr int kFolderId = 1196;
  static constexpr int kBrowseId = 874;
  static constexpr int kQualityId = 1198;
  static constexpr int kFormatTextId = 987;
  static constexpr int kResetId = 1015;
  static constexpr int kAdvancedId = 1016;
  static constexpr int kVolumeId = 1017;
  static constexpr int kPeakLeftId = 1200;
  static constexpr int kPeakRightId = 1201;
  static constexpr int kNormalizeId = 449;
  static constexpr int kRealtimeId = 985;
  static constexpr int kPlaybackId = 308;
  static constexpr int kCaptureRecordId = 1013;
  static constexpr int kApplyId = 988;
  static constexpr int kOption4Id = 998;
  static constexpr int kCloseRequestId = 937;

  // The quality types 0..6 with their rates.
  static int32_t QualityRate(int type);
  // Whether a device of these wave-in format bits offers the type.
  static bool QualityOffered(DWORD formats, int type);

  explicit CCaptureAudioDlg(CWnd* parent);
  ~CCaptureAudioDlg() override;

  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnOK() override;
  void OnCancel() override;

  // The base's slots.
  void OnRecord() override;
  void OnStop() override;
  void ShowLevels(AudioInputUnit* unit) override;
  void OnRecordingStateChanged(int recording) override;
  void EnableRecordControls(bool enable) override;

  // CCaptureAudioOptionsTarget.
  void SetRecordOptions(int normalize, int mono, int realtime, int option4) override;

  void FillWaveInDeviceList();
  void OnDeviceSelected();
  void FillQualityList();
  bool IsQualitySupported(int device, int type) const;
  void SetQualityType(int type);
  void OnQualitySelected();
  void OnResetQuality();
  void ShowFormatText();
  void ResetPeakMeters();
  void ShowFolder();
  void ShowFileName();
  void OnBrowseFolder();
  void OnAdvanced();
  void OnVolumeControl();
  void OnApply();
  void OnCloseRequest();
  // What ends a recording: the record button off, the window idle, the
  // recording normalised when asked.
  void EndRecording();

  std::string m_strFolder;
  int m_nDefaultQuality = -1;
  bool m_bRecording = false;
  int m_bNormalize = 0;
  int m_bMono = 0;
  int m_bRealtimeConvert = 1;
  int m_bOption4 = 0;
  int32_t m_nQualityRate = 0;
  std::string m_strDeviceName = "Creative 128 PCI";
  int m_nDevice = 0;
  std::string m_strShownFileName;

 protected:
  const char* SkinFileName() const override { return "CCaptureAudioDlg.ini"; }
  const char* TitleControlName() const override { return "IDC_STATIC_TITLE_CAPTION"; }
  void OnShowWindow(BOOL show, UINT status);
  void OnPaint();
  void OnTimer(UINT_PTR id);
  void OnClose();
  void PostNcDestroy() override;

  CJX_ComboBox m_Devices;
  CJX_ComboBox m_Qualities;
  CJX_PeakMeterCtrl m_LeftMeter;
  CJX_PeakMeterCtrl m_RightMeter;

  DECLARE_MESSAGE_MAP()
};

// The sound-card recording for the movie (the document's command 33192):
// opens the window (or brings back the recording window that is open) with
// the movie as its target.
void OpenCaptureAudioDialog(ProjektInfo* target);
// The window that is open, or null.
CCaptureAudioDlg* CurrentCaptureAudioDialog();
