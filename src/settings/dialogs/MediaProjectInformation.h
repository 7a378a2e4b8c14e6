// The information page of a media project (a media file used as a project
// of its own): name, folder, two time stamps, the number of objects and the
// open movies that use it.
#pragma once

#include "platform/mfc/DialogWnd.h"

struct ProjektInfo;

class CVirtualProjectInformation : public CDialog {
  DECLARE_DYNAMIC(CVirtualProjectInformation)
  DECLARE_MESSAGE_MAP()

 public:
  static constexpr UINT IDD = 1452;
  static constexpr int kName = 333, kFolder = 334, kCreated = 337, kChanged = 338, kObjects = 339, kMovies = 341;
  explicit CVirtualProjectInformation(CWnd* parent);
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnShowWindow(BOOL show, UINT status);
  void OnOK() override;
  void OnCancel() override;

  ProjektInfo* m_media = nullptr;
  CString m_name, m_folder, m_created, m_changed, m_objects, m_selectedMovie;
};
