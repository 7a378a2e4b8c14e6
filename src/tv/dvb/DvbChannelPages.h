// The digital receiver's channel page beside the channel list (templates
// 6785 satellite, 6786 terrestrial, 6787 cable): the tuning values of the
// current channel, the signal's quality and strength, the channel's
// favourite and guide marks, the alphabetical listing, a search box that
// lists the channels whose names begin with what is typed, and the channel
// search: over the transponders of the chosen network, one transponder per
// timer tick, or of the values entered by hand. The satellite page adds the
// LNB configuration and asks before a search whether a ready-made channel
// list should serve instead.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "gui/controls/listbox/CJX_ListBox.h"
#include "gui/controls/meter/CJX_PeakMeterCtrl.h"
#include "gui/dialogs/beauty/CJXPirv_BeautyDialog.h"
#include "records/ChannelList.h"
#include "tv/dvb/DvbTypes.h"

class CBDACaptureCtrl;
class CVCRChannelList;
struct IJXTuner;

constexpr UINT IDD_CHANNELPAGE_DVBS = 6785;
constexpr UINT IDD_CHANNELPAGE_DVBT = 6786;
constexpr UINT IDD_CHANNELPAGE_DVBC = 6787;

constexpr int IDC_DVB_NETWORK = 5282;
constexpr int IDC_DVB_FREQUENCY = 199;
constexpr int IDC_DVB_SYMBOLRATE = 192;
constexpr int IDC_DVB_FEC = 5285;
constexpr int IDC_DVB_POLARISATION = 5286;
constexpr int IDC_DVB_BANDWIDTH = 5287;
constexpr int IDC_DVB_MODULATION = 5470;
constexpr int IDC_DVB_INVERSION = 5468;
constexpr int IDC_DVB_MULTI_LNB = 5442;
constexpr int IDC_DVB_START_SEARCH = 5151;
constexpr int IDC_DVB_FAVOURITE = 5394;
constexpr int IDC_DVB_REQUEST_EPG = 5677;
constexpr int IDC_DVB_ALPHABETICAL = 6041;
constexpr int IDC_DVB_SINGLE_TUNING = 5281;
constexpr int IDC_DVB_AUDIO = 5382;
constexpr int IDC_DVB_AUDIO_LABEL = 5387;
constexpr int IDC_DVB_QUALITY = 5546;
constexpr int IDC_DVB_STRENGTH = 5547;
constexpr int IDC_DVB_PROGRESS = 4215;
constexpr int IDC_DVB_RESULT = 6763;
constexpr int IDC_DVB_SORT_GROUP = 5849;
constexpr int IDC_DVB_SEARCH_EDIT = 6042;
constexpr int IDC_DVB_SEARCH_LIST = 6043;
constexpr int IDC_DVB_UP = 5847;
constexpr int IDC_DVB_DOWN = 5848;

constexpr UINT_PTR kDvbSignalTimer = 2053;
constexpr UINT_PTR kDvbSearchTimer = 2065;
constexpr UINT kDvbTimerPeriod = 500;
// More new channels than this are summed up by a row of dots.
constexpr int kDvbFoundLines = 21;

// The search box's list: its items carry channel entries; while the arrow
// keys move through it, choosing is held back.
class CDVBsearch_JX_ListBox : public CJX_ListBox {
 public:
  ~CDVBsearch_JX_ListBox() override;
  int32_t m_bArrowKeys = 0;
};

class CChannelPropertyPage_DVB : public CJXPirv_BeautyDialog {
 public:
  // The page of a tuner's digital receiver (none for a null tuner or one of
  // another kind).
  CChannelPropertyPage_DVB(UINT templateId, IJXTuner* tuner, CWnd* parent);
  ~CChannelPropertyPage_DVB() override;

  BOOL OnInitDialog() override;
  BOOL PreTranslateMessage(MSG* msg) override;
  void OnOK() override;
  void OnCancel() override;

  // The page's own operations.
  virtual void OnChannelSelected(CHANNEL_LIST_ENTRY* entry);
  virtual void UpdateTuningFields(CHANNEL_LIST_ENTRY* entry);
  virtual void UpdateControls();
  virtual HRESULT SearchStep();
  virtual HRESULT StartSearch();
  HRESULT StopSearch(bool keepOrder);

  // 0 idle, 1 started, 2 searching, 3 ending.
  int16_t SearchState() const { return m_nSearchState; }
  CBDACaptureCtrl* Controller() const { return m_pController; }
  CDVBsearch_JX_ListBox* SearchList() const { return m_pSearchList.get(); }
  const CJX_PeakMeterCtrl& QualityMeter() const { return m_Quality; }
  const CJX_PeakMeterCtrl& StrengthMeter() const { return m_Strength; }
  const CJX_PeakMeterCtrl& ProgressMeter() const { return m_Progress; }

 protected:
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  // The skin of the network type, the controls registered with it.
  bool LoadPageSkin(const char* skinFile);
  // The value controls the page takes entered values in.
  virtual std::vector<int> ValueControls() const = 0;
  // One transponder of the search; the satellite page goes on with the
  // next LNB's satellite at the end of one.
  HRESULT SearchTransponder(bool nextLnb, bool stopScanAfterSingle);
  void OnStartStop();
  void OnTimer(UINT_PTR id);
  void OnFavourite();
  void OnRequestEpg();
  void OnAlphabetical();
  void OnSearchTextChanged();
  void OnSearchListChosen();
  void OnSingleTuning();
  void ReportNewChannels();
  // The channel list window this page lies in, or null.
  CVCRChannelList* ChannelList() const;
  HRESULT SetScanState(int32_t command);

  int16_t m_nSearchState = 0;
  IJXTuner* m_pTuner = nullptr;
  CBDACaptureCtrl* m_pController = nullptr;
  std::unique_ptr<CDVBsearch_JX_ListBox> m_pSearchList;
  CJX_PeakMeterCtrl m_Quality, m_Strength, m_Progress;
  int m_nProgressScale = 0;
  int m_nProgressLevel = 0;
  // A search over a transponder list runs (not one of entered values).
  bool m_bFullSearch = false;
};

class CChannelPropertyPage_DVBC : public CChannelPropertyPage_DVB {
 public:
  CChannelPropertyPage_DVBC(IJXTuner* tuner, CWnd* parent);
  BOOL OnInitDialog() override;
  void UpdateControls() override;
  HRESULT SearchStep() override;

 protected:
  std::vector<int> ValueControls() const override;
};

class CChannelPropertyPage_DVBS : public CChannelPropertyPage_DVB {
 public:
  CChannelPropertyPage_DVBS(IJXTuner* tuner, CWnd* parent);
  BOOL OnInitDialog() override;
  void UpdateControls() override;
  HRESULT SearchStep() override;
  HRESULT StartSearch() override;

 protected:
  std::vector<int> ValueControls() const override;
};

class CChannelPropertyPage_DVBT : public CChannelPropertyPage_DVB {
 public:
  CChannelPropertyPage_DVBT(IJXTuner* tuner, CWnd* parent);
  BOOL OnInitDialog() override;
  void UpdateControls() override;
  HRESULT SearchStep() override;

 protected:
  std::vector<int> ValueControls() const override;
};

// The message after a search of entered values: the new programmes, one
// line each (provider ... service), at most kDvbFoundLines and then dots.
std::string NewChannelsReport(const std::vector<DVB_PROGRAM>& found);

// The page of the receiver's network type as a child of the parent (null
// for a receiver of no known type or when the window cannot be made).
CChannelPropertyPage_DVB* CreateDvbChannelPage(int32_t networkType, IJXTuner* tuner, CWnd* parent);
