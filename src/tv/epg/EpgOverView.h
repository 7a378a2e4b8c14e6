// The programme guide's main window, "Online TV guide" (template 5542),
// opened from the recorder's bottom bar: the programme grid, the search page
// or the tip list in one place, the update commands that fill the guide
// ("Update online", "Update via DVB" over every channel marked for
// programme data, "Cancel"), the settings and a progress line.
#pragma once

#include <memory>
#include <string>

#include "gui/dialogs/beauty/CJXPirv_BeautyDialog.h"
#include "gui/layout/CRemoteControlDialog.h"
#include "tv/epg/EpgProgrammDlg.h"
#include "tv/epg/EpgSearchDlg.h"
#include "tv/recorder/VideoRecorder.h"

class CJXEPG;
class CEPGInterface;
class CJX_ProgressCtrl;

constexpr UINT IDD_EPG_OVERVIEW = 5542;
constexpr int IDC_EPG_OVERVIEW_PROGRAM = 416;
constexpr int IDC_EPG_OVERVIEW_SEARCH = 5291;
constexpr int IDC_EPG_OVERVIEW_TIPS = 7213;
constexpr int IDC_EPG_OVERVIEW_SETUP = 5290;
constexpr int IDC_EPG_OVERVIEW_PAGE = 7135;
constexpr int IDC_EPG_OVERVIEW_STATUS = 5288;
constexpr int IDC_EPG_OVERVIEW_PROGRESS = 5401;
constexpr int IDC_EPG_OVERVIEW_PERCENT = 7133;
constexpr int IDC_EPG_OVERVIEW_PROVIDER = 5879;
constexpr int IDC_EPG_OVERVIEW_CLOSE = 6618;
constexpr UINT IDR_EPG_UPDATE_MENU = 7132;
constexpr UINT ID_EPG_UPDATE_ONLINE = 35178;
constexpr UINT ID_EPG_UPDATE_DVB = 35179;
constexpr UINT ID_EPG_UPDATE_CANCEL = 35180;
constexpr UINT TIMER_EPG_OVERVIEW_UPDATE = 34706;
constexpr UINT TIMER_EPG_OVERVIEW_LOAD = 34707;

class CEPGOverView : public CRemoteControlDialog<CJXPirv_BeautyDialog>, public CEPGSearchHost, public CEPGGridHost {
 public:
  enum Page { kGrid = 0, kSearch = 1, kTips = 2 };

  // `channelTableFile` empty: the program folder's table.
  explicit CEPGOverView(CWnd* parent, const std::string& channelTableFile = std::string());
  ~CEPGOverView() override;

  void SetGuide(CJXEPG* guide) { m_pGuide = guide; }
  void SetSelectedDay(int day) override { m_nSelectedDay = day; }
  int SelectedDay() const { return m_nSelectedDay; }
  // The channel the user chose to watch (0: none), read after the dialog.
  DWORD ChosenChannelKey() const { return m_dwChosenChannelKey; }
  int PageShown() const { return m_nPageShown; }
  int UpdateMode() const { return m_nUpdateMode; }
  CEPGProgrammDlg* GridPage() const { return m_pGrid.get(); }
  CEPGSearchDlg* SearchPage() const { return m_pSearch.get(); }
  bool IsPopupOpen() const { return m_bPopupOpen; }

  // CEPGGridHost
  void ChooseChannel(DWORD key) override;
  void UpdateSingleChannel(const CHANNEL_ID& channel) override;
  void SetPopupOpen() override { m_bPopupOpen = true; }
  void ClearPopupOpen() override { m_bPopupOpen = false; }
  // CEPGSearchHost
  void ShowProgrammeGrid() override;

  void StartEPGDataRequest(const CHANNEL_ID* channel);
  void SetProgress(int percent);
  void EndUpdate();
  void OnUpdateCommand(UINT id);
  void ShowSearchPage(int mode);

  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override { OnOK(); }

 protected:
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  // The digital receiver's guide interface the guide collects from, null
  // without one.
  virtual CEPGInterface* DvbSource();
  virtual bool IsDigitalSource() const;
  // The guide's DVB request for the current channel; true when it started.
  virtual bool StartDvbRequest();
  virtual void Message(const std::string& text);
  // The settings dialog; true when the grid's display options changed.
  virtual bool RunSettings();
  void OnTimer(UINT_PTR id);
  // The remote control's moves and OK go to the page shown: the grid's
  // highlight or channel list, or the result list of the search page.
  int OnRemoteCommandOverride(int type, int state) override;

 private:
  bool CanClose();
  void OpenUpdateMenu();
  void ClosePage();
  void PlacePage(CWnd* page);
  void EnableButtons(bool on, bool dvb);
  void SetStatus(const std::string& text);
  void UpdateProviderLabel();
  void CreateProgressBar();
  bool NextDvbChannel(bool first);

  CJXEPG* m_pGuide = nullptr;
  std::string m_ChannelTableFile;
  int m_nUpdateMode = 1;
  int m_nSelectedDay = 0;
  int m_nPageShown = kGrid;
  bool m_bDigital = false;
  bool m_bSingleChannelUpdate = false;
  bool m_bPopupOpen = false;
  DWORD m_dwChosenChannelKey = 0;
  std::unique_ptr<CEPGProgrammDlg> m_pGrid;
  std::unique_ptr<CEPGSearchDlg> m_pSearch;
  std::unique_ptr<CJX_ProgressCtrl> m_pProgress;
  int m_nProgress = 0;
};
