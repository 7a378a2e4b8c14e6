// The programme guide's settings (template 5543): whether the outside
// library's downloaded data is deleted after each online update, and the
// programme grid's two display options, preview images and programmes
// placed by their times. OK stores them in section "EPG" of the program
// settings; Cancel leaves them as they were.
#pragma once

#include "gui/dialogs/beauty/CJXPirv_BeautyDialog.h"
#include "gui/layout/CRemoteControlDialog.h"

class CJXEPG;

constexpr UINT IDD_EPG_SETTINGS = 5543;
constexpr int IDC_EPG_DELETE_DATA = 5546;
constexpr int IDC_EPG_DISPLAY_GROUP = 188;
constexpr int IDC_EPG_SHOW_PICTURES = 5547;
constexpr int IDC_EPG_SYNCHRONIZED = 5775;
constexpr int IDC_EPG_PROVIDER = 5879;
// The bits of "RepresentingFlags".
constexpr int32_t kEpgShowPictures = 1;
constexpr int32_t kEpgSynchronizedTimes = 2;

class CEPGSettingsDlg : public CRemoteControlDialog<CJXPirv_BeautyDialog> {
 public:
  CEPGSettingsDlg(CJXEPG* guide, CWnd* parent);

  BOOL OnInitDialog() override;
  void OnOK() override;

  int DeleteAfterUpdate() const { return m_nDeleteAfterUpdate; }
  int ShowPictures() const { return m_nShowPictures; }
  int SynchronizedTimes() const { return m_nSynchronizedTimes; }

 private:
  CJXEPG* m_pGuide;
  int m_nDeleteAfterUpdate = 0;
  int m_nShowPictures = 1;
  int m_nSynchronizedTimes = 1;
};
