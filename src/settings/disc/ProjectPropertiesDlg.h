// The disc project settings: a tab dialog over the disc project's properties
// page (its name and 16:9 box) that ShowDiscProjectSettings fills from a
// movie and reads back into the movie, the disc project and the new-movie
// defaults.
#pragma once

#include <cstdint>

#include "model/dialogs/ArrangementProperties.h"
#include "platform/mfc/DialogWnd.h"
#include "platform/mfc/TabCtrl.h"
#include "settings/dialogs/MediaProjectInformation.h"

class ProjectPropertiesDlg : public CDialog {
  DECLARE_DYNAMIC(ProjectPropertiesDlg)
 public:
  static constexpr UINT IDD = 1093;
  static constexpr UINT kPageTemplate = 1094;
  static constexpr int kTabControl = 1169;
  static constexpr int kPropertiesTab = 0, kInformationTab = 1;

  ProjectPropertiesDlg(CWnd* parent, const char* discName, const char* folder, uint8_t initialTab);

  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  void OnOK() override;
  BOOL ContinueModal() override;
  BOOL DestroyWindow() override;
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

  void SetUpPages();
  // 0 the properties page, 1 the movie's information (never made as a
  // window here); null for other tabs and pages without a window.
  CWnd* GetPageWindow(int tab);
  void ShowSelectedPage();
  void UpdateDialogControls();

  CVirtualProjectInformation m_information;
  CArrangementProperties m_properties;
  CTabCtrl m_tab;
  uint8_t m_initialTab = 0;
  UINT_PTR m_timer = 0;
  bool m_updatePending = false;

 protected:
  void OnTimer(UINT_PTR id);
  DECLARE_MESSAGE_MAP()

 private:
  int m_shownTab = -1;
};

// The settings of the disc project for a movie (initial tab 0: the disc
// project's properties, 1: the movie's information); nothing for a null movie.
void ShowDiscProjectSettings(ProjektInfo* movie, int initialTab);
// Whether the main video monitor may be fitted to a new aspect ratio: never
// while it is maximised; else the stored answer of "ReallyAdjustVideoRes",
// and yes without one when silent.
bool AskAdjustVideoResolution(double aspect, bool silent);
