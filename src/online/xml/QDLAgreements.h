// The catalogue's terms of use, which the user accepts once before the media
// pool opens as the online catalogue; the acceptance is kept in the program
// profile ("QDLAgreement", "Read").
#pragma once

#include "gui/controls/button/CJX_UniButton.h"
#include "gui/controls/richedit/CJX_RichEditCtrlEx.h"
#include "gui/dialogs/beauty/CJXPirv_BeautyDialog.h"

class CQDLAgreements : public CJXPirv_BeautyDialog {
  DECLARE_DYNAMIC(CQDLAgreements)

 public:
  static constexpr UINT IDD = 5092;
  static constexpr int kTextId = 189;
  static constexpr int kCheckId = 941;
  static constexpr int kCaptionId = 5831;

  explicit CQDLAgreements(CWnd* parent);
  ~CQDLAgreements() override;

  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL ContinueModal() override;
  // "Continue..." follows the check box.
  void SyncContinueButton();

  CJX_UniButton m_Continue;
  CJX_UniButton m_Check;
  CJX_RichEditCtrlEx m_Text;
};

// True when the terms were accepted (now or before).
bool ShowQDLAgreement();
