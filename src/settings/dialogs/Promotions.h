// The offers of the maker's other programs: the photo program before a
// picture is handed to it, and the online services after a successful burn.
#pragma once

#include "gui/dialogs/beauty/CJXPirv_BeautyDialog.h"

class CDraVikUpdateDlg : public CJXPirv_BeautyDialog {
  DECLARE_DYNAMIC(CDraVikUpdateDlg)
  DECLARE_MESSAGE_MAP()

 public:
  static constexpr UINT IDD = 5575;
  static constexpr int kMoreInfo = 5774;
  static constexpr int kDontShowAgain = 2157;
  explicit CDraVikUpdateDlg(CWnd* parent);
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnMoreInfo();
};

class CORNETpromotionDlg : public CJXPirv_BeautyDialog {
  DECLARE_DYNAMIC(CORNETpromotionDlg)
  DECLARE_MESSAGE_MAP()

 public:
  static constexpr UINT IDD = 4953;
  // The main frame's message that runs an online service command.
  static constexpr UINT kOnlineCommandMessage = 1184;
  explicit CORNETpromotionDlg(CWnd* parent);
  BOOL OnInitDialog() override;
  LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnAlbum();
  void OnPrint();
  void OnOverview();

 private:
  void RunOnline(LPARAM command);
};

// The installed photo program's version: 0 not installed, 1 installed without
// a readable version, else the version (60 for 6.0): the photo editor the
// settings or the registered releases name.
int GetInstalledPhotoProgramVersion();
// 1: go on with the photo program; 2: not; 6: the user asked for the download.
int ShowPhotoProgramOffer();
int ShowPhotoProgramOfferFor(int installedVersion);
void ShowOnlineServicesPromotion(CWnd* parent);
