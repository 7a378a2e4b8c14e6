// The information bar of the TV & Media Center: a thin skinned strip with
// three panes under the page's bar. The recorder and the bars write to it
// through SetStatusText only; its flags decide how long a main-pane text
// stays and which of several texts wins.
#pragma once

#include <string>

#include "gui/dialogs/beauty/CJXPirv_BeautyDialog.h"

class CRecorder;

constexpr UINT IDD_VCR_STATUS_BAR = 7079;
constexpr int IDC_STATUS_MAIN = 7060;
constexpr int IDC_STATUS_SPARE = 7061;
constexpr int IDC_STATUS_LEFT = 7062;
constexpr int IDC_STATUS_RIGHT = 7063;

// The panes of SetStatusText (any other value is the main pane).
constexpr int STATUS_PANE_LEFT = 2;
constexpr int STATUS_PANE_RIGHT = 3;
constexpr int STATUS_PANE_MAIN = 4;
constexpr int STATUS_CLEAR_ALL = 5;
// The flags of a main-pane text.
constexpr int STATUS_TEXT_STICKY = 1;
constexpr int STATUS_TEXT_TIMED = 2;
constexpr int STATUS_TEXT_IF_IDLE = 4;
constexpr int STATUS_TEXT_PATH = 8;

constexpr UINT TIMER_STATUS_TIMED_TEXT = 2071;
constexpr UINT kStatusTimedMillis = 4000;

class CVCRStatusBarCtrl : public CJXPirv_BeautyDialog {
 public:
  CVCRStatusBarCtrl();

  BOOL OnInitDialog() override;
  BOOL PreTranslateMessage(MSG* pMsg) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  void SetStatusText(const std::string& text, int pane, int flags);
  // Shortens text in place until it fits the width of the pane.
  void FitTextToPane(int controlId, std::string& text, bool isPath);
  virtual bool LoadSkin();

  const std::string& CurrentText() const { return m_strCurrent; }
  const std::string& StickyText() const { return m_strSticky; }
  const std::string& TimedText() const { return m_strTimed; }
  bool IsTimerRunning() const { return m_bTimer; }
  // The text a pane shows.
  std::string PaneText(int controlId) const;

 private:
  void ShowInPane(int controlId, const std::string& text, bool isPath);
  void OnTimedTextTimer();
  void KillTimedTextTimer();

  CRecorder* m_pRecorder = nullptr;
  std::string m_strCurrent;
  std::string m_strSticky;
  std::string m_strTimed;
  bool m_bTimer = false;
};
