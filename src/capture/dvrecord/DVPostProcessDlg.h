// The progress of the capture engine's work after a recording ("Post-
// editing", template 218): the frames received and those processed so far,
// read four times a second, with a bar that fills as the frames waiting when
// it opened are processed; "Abort" tells the engine to stop. The window
// closes when the engine tells its end, or at its next look at the progress
// once the engine answers that nothing is left (S_FALSE).
#pragma once

#include <cstdint>
#include <memory>

#include "capture/common/CaptureEngineHost.h"
#include "formats/jxv/ExportModuleInterfaces.h"
#include "platform/mfc/DialogWnd.h"

class CJX_ProgressCtrl;

class CDVPostProcessDlg : public CDialog {
 public:
  static constexpr UINT IDD = 218;
  static constexpr int kProgress = 1013, kReceived = 1014, kProcessed = 1015;
  static constexpr UINT_PTR kTimer = 1;

  CDVPostProcessDlg(IJXStatus* engine, CWnd* parent);
  ~CDVPostProcessDlg() override;

  BOOL OnInitDialog() override;
  void OnCancel() override;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  bool ReadProgress();
  void ShowProgress();
  void SetNumber(int id, int32_t value);
  // The bar in the skin's look, in the template bar's place and with its id.
  void SkinProgressBar();

  IJXStatus* m_pEngine;
  DVEngineProgress m_progress;
  UINT_PTR m_timer = 0;
  int32_t m_rangeEnd = 0;
  bool m_rangeKnown = false;
  std::unique_ptr<CJX_ProgressCtrl> m_pBar;
};
