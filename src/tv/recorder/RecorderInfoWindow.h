// "VCR Status": a modeless diagnostics window of the TV & Media Center. The
// recorder's poll fills its fields (the played picture, the recorded one,
// the video output mode); it remembers its place and whether it was open in
// the diagnostic windows' file, and the recorder opens it again then.
#pragma once

#include <string>

#include "core/log/DebugDialog.h"

class CRecorder;

constexpr UINT IDD_VCR_STATUS = 134;
// The main frame's command that opens the window.
constexpr UINT ID_OPEN_RECORDER_INFO = 34506;
// The fields: the played picture (4963 to 4966), the recorded one (4967 to
// 4973), the video output mode (4975).
constexpr int IDC_INFO_PLAY_COLOUR = 4963;
constexpr int IDC_INFO_PLAY_PITCH = 4964;
constexpr int IDC_INFO_PLAY_RENDERER = 4965;
constexpr int IDC_INFO_PLAY_AUDIO = 4966;
constexpr int IDC_INFO_RECORD_RATE = 4967;
constexpr int IDC_INFO_RECORD_INSERTED = 4968;
constexpr int IDC_INFO_RECORD_DROPPED = 4969;
constexpr int IDC_INFO_RECORD_COLOUR = 4970;
constexpr int IDC_INFO_RECORD_PITCH = 4971;
constexpr int IDC_INFO_RECORD_RENDERER = 4972;
constexpr int IDC_INFO_RECORD_AUDIO = 4973;
constexpr int IDC_INFO_VIDEO_MODE = 4975;

class CVideoRecorderINFO : public CJX_DebugDialog {
  DECLARE_DYNAMIC(CVideoRecorderINFO)
 public:
  CVideoRecorderINFO();
  ~CVideoRecorderINFO() override;

  void SetRecorder(CRecorder* recorder) { m_pRecorder = recorder; }
  CRecorder* Recorder() const { return m_pRecorder; }
  void SetField(int id, const std::string& text);
  std::string Field(int id) const;

  void OnOK() override {}
  // Escape and the close button close it as the user.
  void OnCancel() override { Close(); }

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  // Made on the heap: it goes with its window.
  void PostNcDestroy() override;

 private:
  CRecorder* m_pRecorder = nullptr;
};

// Opens the window when a graphics window is there (the recorder's, or the
// main video monitor) and links it with the recorder window; the open one
// when there is one. Null without a graphics window.
CVideoRecorderINFO* OpenRecorderInfoWindow();
// Whether there is a graphics window to open it for.
bool CanOpenRecorderInfoWindow();
// The open window, if any.
CVideoRecorderINFO* GetRecorderInfoWindow();
