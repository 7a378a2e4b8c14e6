// The progress of the capture engine's work after a recording ("Post-
// editing", template 218): the frames received and those processed so far,
// read four times a second; "Abort" tells the engine to stop.
#pragma once

#include <cstdint>

#include "formats/jxv/ExportModuleInterfaces.h"
#include "platform/mfc/DialogWnd.h"

// The engine's progress record (status query and command 2), 20 bytes.
struct DVEngineProgress {
  DWORD size = 20;
  int32_t first = 0;
  DWORD reserved = 0;
  int32_t second = 0;
  DWORD cancel = 0;
};
static_assert(sizeof(DVEngineProgress) == 20);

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
  void SetNumber(int id, int32_t value);

  IJXStatus* m_pEngine;
  DVEngineProgress m_progress;
  UINT_PTR m_timer = 0;
  int32_t m_rangeEnd = 0;
};
