// "VCR Status": a modeless diagnostics window of the TV & Media Center. The
// recorder's poll fills its fields (the played picture, the recorded one,
// the video output mode); it remembers its place and whether it was open in
// the diagnostic windows' file, and the recorder opens it again then.
#pragma once

#include <cstdint>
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
// The digital receiver's ring buffer: the stream position of its first
// byte, behind its last byte, and the bytes the live picture waits for; the
// fill bar; the times its reader ran ahead of the writer and fell behind,
// with how long ago the last was; the live picture's correction and the
// buttons that make it (held down: one frame later or earlier, Shift back to
// 0) or open the live movie.
constexpr int IDC_INFO_RING_POS = 4974;
constexpr int IDC_INFO_RING_BAR = 4976;
constexpr int IDC_INFO_RING_FILL = 4977;
constexpr int IDC_INFO_RING_REQUIRED = 4978;
constexpr int IDC_INFO_CORRECTION = 4979;
constexpr int IDC_INFO_FUTURE_COUNT = 4980;
constexpr int IDC_INFO_FUTURE_TIME = 4981;
constexpr int IDC_INFO_PAST_COUNT = 4982;
constexpr int IDC_INFO_PAST_TIME = 4983;
constexpr int IDC_INFO_RING_AV = 4984;
constexpr int IDC_INFO_EARLIER = 197;
constexpr int IDC_INFO_LATER = 198;
constexpr int IDC_INFO_GO = 200;

// What the fill bar shows.
struct RingBufferFigures {
  bool valid = false;
  uint64_t base = 0;
  uint64_t fill = 0;
  uint64_t required = 0;
  bool operator==(const RingBufferFigures&) const = default;
};

class CVideoRecorderINFO : public CJX_DebugDialog {
  DECLARE_DYNAMIC(CVideoRecorderINFO)
 public:
  CVideoRecorderINFO();
  ~CVideoRecorderINFO() override;

  void SetRecorder(CRecorder* recorder) { m_pRecorder = recorder; }
  CRecorder* Recorder() const { return m_pRecorder; }
  void SetField(int id, const std::string& text);
  std::string Field(int id) const;
  // The fill bar: the fill as a share of the buffer's 16 MiB across the
  // bar, with a line where the live picture's wait ends; redrawn on change.
  void SetRingFigures(const RingBufferFigures& figures);
  const RingBufferFigures& RingFigures() const { return m_Ring; }
  // The bar's picture (the control's client area).
  void DrawRingBar(HDC dc, const RECT& area) const;

  void OnOK() override {}
  // Escape and the close button close it as the user.
  void OnCancel() override { Close(); }

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  // Made on the heap: it goes with its window.
  void PostNcDestroy() override;

 private:
  CRecorder* m_pRecorder = nullptr;
  RingBufferFigures m_Ring;
};

// Opens the window when a graphics window is there (the recorder's, or the
// main video monitor) and links it with the recorder window; the open one
// when there is one. Null without a graphics window.
CVideoRecorderINFO* OpenRecorderInfoWindow();
// Whether there is a graphics window to open it for.
bool CanOpenRecorderInfoWindow();
// The open window, if any.
CVideoRecorderINFO* GetRecorderInfoWindow();
