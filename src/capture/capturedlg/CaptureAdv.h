// The advanced settings of the capture dialogs: "Advanced settings" shows
// the driver facts of the open video device and opens its own dialogs and
// pages (properties, capture format, video and audio source, tuner), each
// button shown as far as the device has the dialog. "Advanced capture
// settings" edits the sound-card recording's mono, real-time rate
// conversion and normalise options, which go back to the recording window
// when it closes (after OK and Cancel alike).
#pragma once

#include <string>

#include "gui/dialogs/beauty/CJXPirv_BeautyDialog.h"

class CDirectShowController;

class CCaptureAdv : public CJXPirv_BeautyDialog {
  DECLARE_DYNAMIC(CCaptureAdv)

 public:
  static constexpr UINT IDD = 1011;
  static constexpr int kDriverInfoId = 1224;
  static constexpr int kDisplayId = 104;
  static constexpr int kFormatId = 105;
  static constexpr int kSourceId = 106;
  static constexpr int kAudioSourceId = 107;
  static constexpr int kTunerId = 1449;
  static constexpr int kEncoderId = 1450;
  static constexpr int kJxvId = 108;

  CCaptureAdv(UINT templateId, CWnd* parent);
  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

  CDirectShowController* m_pController = nullptr;  // set by the opener, not owned
};

// What the audio recording window takes back from its advanced settings.
class CCaptureAudioOptionsTarget {
 public:
  virtual ~CCaptureAudioOptionsTarget() = default;
  virtual void SetRecordOptions(int normalize, int mono, int realtime, int option4) = 0;
};

class CCaptureAudioAdv : public CJXPirv_BeautyDialog {
  DECLARE_DYNAMIC(CCaptureAudioAdv)

 public:
  static constexpr UINT IDD = 1015;
  static constexpr int kDriverInfoId = 1224;
  static constexpr int kMonoId = 192;
  static constexpr int kRealtimeId = 985;
  static constexpr int kNormalizeId = 449;

  explicit CCaptureAudioAdv(CWnd* parent);
  BOOL OnInitDialog() override;

  int m_bNormalize = 0;
  int m_bMono = 0;
  int m_bRealtimeConvert = 0;
  std::string m_strDriverInfo;
  CCaptureAudioOptionsTarget* m_pTarget = nullptr;  // not owned

 protected:
  void OnDestroy();
  DECLARE_MESSAGE_MAP()
};
