// The two choice dialogs in front of recording and disc copying: "Select
// source" picks what to record from and sends the matching recording
// command to the main window; "Disc Copy Assistant" picks copy, shrink or
// analog copy. Each keeps the last choice in the program's settings. And
// the small helpers the audio recording dialog uses for its targets.
#pragma once

#include <cstdint>
#include <memory>

#include "gui/dialogs/beauty/CJXPirv_BeautyDialog.h"

struct ProjektInfo;

class CRecordDecisionDlg : public CJXPirv_BeautyDialog {
  DECLARE_DYNAMIC(CRecordDecisionDlg)

 public:
  static constexpr UINT IDD = 911;
  static constexpr int kAnalogId = 1014;
  static constexpr int kDigitalId = 1015;
  static constexpr int kAudioId = 1017;
  static constexpr int kTvId = 1020;
  static constexpr int kDiscId = 1021;
  static constexpr int kDvAsMpegButtonId = 1266;
  static constexpr int kHdvId = 6351;
  static constexpr int kDvAsMpegCheckId = 5764;
  static constexpr int kAnalogMpegCheckId = 7216;
  static constexpr int kFrameId = 1226;

  explicit CRecordDecisionDlg(CWnd* parent = nullptr);
  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnOK() override;
  void DoDataExchange(CDataExchange* pDX) override;

  // The chosen source: 1 analog, 2 digital, 8 audio, 16 TV, 32 DV as MPEG,
  // 64, 128 HDV, 256 analog as MPEG.
  int m_nDecision = 0;
  CString m_strDigital, m_strAnalog, m_strAudio;

 protected:
  BOOL OnEraseBkgnd(CDC* pDC);
  void Press(int id);
  DECLARE_MESSAGE_MAP()
};

class CJX_ToolTip;

class CCopyDecisionDlg : public CJXPirv_BeautyDialog {
  DECLARE_DYNAMIC(CCopyDecisionDlg)

 public:
  static constexpr UINT IDD = 2871;
  static constexpr int kCopyId = 2285;
  static constexpr int kShrinkId = 2286;
  static constexpr int kAnalogCopyId = 5735;

  explicit CCopyDecisionDlg(CWnd* parent = nullptr);
  ~CCopyDecisionDlg() override;
  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnOK() override;
  void DoDataExchange(CDataExchange* pDX) override;

  // 1 copy, 2 shrink, 3 analog copy.
  int m_nCopyMode = 1;
  CString m_strCopy, m_strShrink, m_strAnalog;
  // The dialog's tooltip (made with the skin), and whether tips are on as
  // the program's tooltip option says.
  std::unique_ptr<CJX_ToolTip> m_pToolTip;
  bool m_bToolTips = false;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};

// The recording command of a decision, 0 for none.
UINT RecordDecisionCommand(int decision);
// Run modally; a confirmed choice sends its command to the main window.
void ShowRecordDecisionDialog();
void ShowCopyDecisionDialog();

// Clears the recording-target mark of every media project.
void ClearRecordTargetMarks();
// The file name of a take project of the take-index-th track: "<name>M" (or
// the name unchanged with `plain`) with ".HDP" when flags hold 2, else
// ".RAP". A null project leaves `name` (260 bytes) as it is.
void BuildTakeFileName(ProjektInfo* projekt, char* name, int32_t takeIndex, uint32_t flags, bool plain);
ProjektInfo* FindTakeProject(ProjektInfo* projekt, int32_t takeIndex, uint32_t flags, bool plain);
