// The LNB configuration of satellite reception (template 5143): the
// oscillator and switch frequencies and the spectral inversion of the LNB on
// the current input, and which satellite the second, third and fourth LNB
// receive. OK writes the values into the transponders of the satellite on
// that input only; set-ups whose LNBs differ keep the others' values.
#pragma once

#include <cstdint>

#include "gui/dialogs/beauty/CJXPirv_BeautyDialog.h"

class CDVBCaptureController;

constexpr UINT IDD_BDA_ADVANCED = 5143;
constexpr int IDC_LNB_LOW_OSCILLATOR = 212;
constexpr int IDC_LNB_HIGH_OSCILLATOR = 209;
constexpr int IDC_LNB_SWITCH = 210;
constexpr int IDC_LNB_INVERSION = 821;
constexpr int IDC_LNB_SECOND = 5475, IDC_LNB_THIRD = 5477, IDC_LNB_FOURTH = 5478;
constexpr int IDC_LNB_SECOND_NETWORK = 5473, IDC_LNB_THIRD_NETWORK = 818, IDC_LNB_FOURTH_NETWORK = 820;

class CBDAAdvanced : public CJXPirv_BeautyDialog {
 public:
  CBDAAdvanced(CDVBCaptureController* controller, CWnd* parent);

  BOOL OnInitDialog() override;
  void OnOK() override;

  int32_t m_lLowOscillator = 9750000;
  int32_t m_lHighOscillator = 10600000;
  int32_t m_lLnbSwitch = 11700000;
  // The second, third and fourth LNB: the satellite's network index (-1
  // none) and whether the row is set.
  int32_t m_nLnb[3] = {-1, -1, -1};
  int32_t m_bLnbSet[3] = {0, 0, 0};
  // The transponders whose values OK changed.
  int m_nChanged = 0;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

 private:
  void UpdateRow(int row);
  CDVBCaptureController* m_pController;
};

// Runs the dialog for the controller's current input; on OK the assignments
// go back into the controller (-1 for a row not set). True on OK.
bool RunLnbDialog(CDVBCaptureController* controller, CWnd* parent);
