// The video size dialog: the width and height of the monitor's picture,
// each between the smallest monitor (160 × 120) and the size its video area
// would have on the screen that shows it.
#pragma once

#include <string>

#include "platform/mfc/DialogWnd.h"

constexpr UINT IDD_VIDRES = 475;
constexpr int IDC_VIDRES_WIDTH = 467;
constexpr int IDC_VIDRES_HEIGHT = 468;

class CVidRes : public CDialog {
 public:
  explicit CVidRes(CWnd* parent = nullptr, const char* caption = nullptr);
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  int m_nWidth = 320;
  int m_nHeight = 240;
  SIZE m_MaxSize{0, 0};

 private:
  std::string m_strCaption;
};

// The biggest picture the monitor could show on the screen it is on.
SIZE GetMaximalMonitorVideoSize();
