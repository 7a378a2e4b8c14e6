// The analog TV card's channel page beside the channel list (template
// 6783): the chosen channel's tuner channel, its fine tuning and its name,
// which may be taken from the station list "Bitmaps/Default/JX_ChannelList.ini"
// of the program folder; adding and removing channels, moving them in the
// list, and the card's channel search, one channel per timer tick.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "gui/controls/meter/CJX_PeakMeterCtrl.h"
#include "gui/dialogs/beauty/CJXPirv_BeautyDialog.h"
#include "records/ChannelList.h"

class CDirectShowController;
struct IUnknown;
class CVCRChannelList;
struct IJXTuner;

constexpr UINT IDD_CHANNELPAGE_ANALOG = 6783;
constexpr int IDC_ANALOG_RECEPTION = 4228;
constexpr int IDC_ANALOG_CHANNEL = 6768;
constexpr int IDC_ANALOG_SEARCH_LABEL = 6769;
constexpr int IDC_ANALOG_COUNTRY = 6770;
constexpr int IDC_ANALOG_STATION = 6771;
constexpr int IDC_ANALOG_NAME = 6772;
constexpr int IDC_ANALOG_FREQUENCY = 7367;
constexpr int IDC_ANALOG_FINE_UP = 7368;
constexpr int IDC_ANALOG_FINE_DOWN = 7369;
constexpr int IDC_ANALOG_FINE_RESET = 7370;
constexpr int IDC_ANALOG_UP = 4200;
constexpr int IDC_ANALOG_DOWN = 4202;
constexpr int IDC_ANALOG_ADD = 4211;
constexpr int IDC_ANALOG_REMOVE = 4212;
constexpr int IDC_ANALOG_START_SEARCH = 4213;
constexpr int IDC_ANALOG_PROGRESS = 4215;
constexpr int IDC_ANALOG_FINE_SEARCH = 4220;

constexpr UINT_PTR kAnalogSearchTimer = 2065;
constexpr UINT kAnalogSearchPeriod = 1000;
constexpr const char* kStationListFile = "Bitmaps/Default/JX_ChannelList.ini";

struct AnalogStation {
  int32_t nTvUid = 0;
  int32_t nSvUid = 0;
  std::string strShort = "-";
  std::string strLong = "-";
};

class CChannelPropertyPage_Analog : public CJXPirv_BeautyDialog {
 public:
  CChannelPropertyPage_Analog(IJXTuner* tuner, CWnd* parent);
  ~CChannelPropertyPage_Analog() override;

  BOOL OnInitDialog() override;
  BOOL PreTranslateMessage(MSG* msg) override;
  void OnOK() override;
  void OnCancel() override;

  // Shows a channel entry (null: nothing).
  void SetChannel(CHANNEL_LIST_ENTRY* entry);
  // The stations of the station list file (a missing file is made empty).
  void LoadStationList();

  // 0 idle, 1 started, 2 searching, 3 ending.
  int16_t SearchState() const { return m_nSearchState; }
  CHANNEL_LIST_ENTRY* Channel() const { return m_pChannel; }
  const std::vector<AnalogStation>& Stations() const { return m_Stations; }
  const CJX_PeakMeterCtrl& ProgressMeter() const { return m_Progress; }

 protected:
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  CVCRChannelList* ChannelList() const;
  void ShowFrequency();
  void Tune();
  void OnChannelChosen();
  void OnStationChosen();
  void OnStationEdited();
  void OnStartStop();
  void OnTimer();
  void FinishSearch();
  void Rename(const std::string& name);

  IJXTuner* m_pTuner = nullptr;
  CDirectShowController* m_pController = nullptr;
  CHANNEL_LIST_ENTRY* m_pChannel = nullptr;
  int16_t m_nSearchState = 0;
  std::vector<AnalogStation> m_Stations;
  CJX_PeakMeterCtrl m_Progress;
};

// The page of an analog tuner in the parent window; null when it cannot be
// made.
CChannelPropertyPage_Analog* CreateAnalogChannelPage(IJXTuner* tuner, CWnd* parent);
// The same for the tuner interface as capture hands it over.
CWnd* CreateAnalogChannelPageOf(IUnknown* tuner, CWnd* parent);
