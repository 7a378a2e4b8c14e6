// The start-up question for a new disc project: its name, the display time
// of photos, the disc type and 16:9, or a saved disc project from the recent
// file list or a file dialog instead.
#pragma once

#include "gui/controls/combo/CJX_ComboBox.h"
#include "gui/dialogs/beauty/CJXPirv_BeautyDialog.h"
#include "platform/mfc/Controls.h"

#include <functional>

// What the caller hands ShowNewDiscProjectDialog: the path buffer gets the
// chosen saved disc project; the caption refresh is the main frame's.
struct NewDiscProjectRequest {
  char path[260] = {};
  std::function<void()> refreshDiscCaption;
};

class CNewProjDefSetDlg : public CJXPirv_BeautyDialog {
  DECLARE_DYNAMIC(CNewProjDefSetDlg)
  DECLARE_MESSAGE_MAP()

 public:
  static constexpr UINT IDD = 2839;
  static constexpr int kRecentList = 2211;
  static constexpr int kDiscTypeList = 2212;
  static constexpr int kNameField = 2156;
  static constexpr int kSlideLengthField = 2155;
  static constexpr int kAutoCrossFade = 2154;
  static constexpr int kUse16To9 = 6907;
  static constexpr int kIntroVideo = 103;
  static constexpr int kTitleClose = 4283;
  static constexpr int kDontShowAgain = 2157;
  static constexpr int kBrowse = 7300;
  static constexpr int kMiniHdDvd = 6942;

  CNewProjDefSetDlg(char* resultBuffer, CWnd* parent);
  ~CNewProjDefSetDlg() override;

  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnOK() override;

  void OnIntroVideo();
  void OnTitleClose();
  void OnRecentSelChange();
  void OnDiscTypeSelChange();
  void OnBrowse();
  void OnNameFocus();

  CString m_projectName;
  CString m_slideLength;
  int m_autoCrossFade = 0;  // read by nothing after OK, as the dialog has it
  int m_use16To9 = 0;
  char m_selectedPath[260] = {};
  char m_browsedPath[260] = {};
  char* m_resultBuffer;
  CJX_ComboBox m_recentList;
  CJX_ComboBox m_discTypeList;
  // The skin file; null keeps the template's own layout.
  const char* m_skinFile = "CNewProjDefSetDlg.ini";
};

// 0: cancelled; 1: a new disc project's settings applied; -1: a saved disc
// project chosen, its path in request->path.
int ShowNewDiscProjectDialog(NewDiscProjectRequest* request);
// Loads the chosen disc project; a movie is made when none is left active.
void LoadChosenDiscProject(const char* path, const std::function<void()>& refreshDiscCaption = {});
bool IsOptgraphPresent();
// The slide length typed: its leading digits, 5 for nothing or 0, at most 20.
int ClampSlideLength(const char* text);
