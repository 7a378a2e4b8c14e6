// The digital receiver's channel page in the channel list window, on the
// simulated transport-stream tuner: the search over the network's
// transponder list (one transponder per timer tick, the progress, the found
// stations, the transponder without signal named at the end), the search of
// entered values with its report, the satellite page going on with the
// second LNB's satellite and offering a satellite's ready-made list first,
// the report of new channels, the signal meters following the receiver, the
// search box, and the page's marks and "Up".
#include <algorithm>
#include <cctype>
#include <climits>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <strings.h>

#include "capture/common/CaptureTvServices.h"
#include "core/files/ProgramFolders.h"
#include "core/system/Requesters.h"
#include "gui/controls/button/CJX_UniButton.h"
#include "gui/legacy/requester/CReq.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Input.h"
#include "platform/ui/UiTest.h"
#include "platform/ui/User.h"
#include "tv/channels/ChannelListWindow.h"
#include "tv/channels/ChannelMap.h"
#include "tv/dvb/BdaFixture.h"
#include "tv/dvb/DigitalTvController.h"
#include "tv/dvb/DvbChannelPages.h"
#include "tv/recorder/VideoRecorder.h"

namespace {

// What a control shows: a skinned button draws its own text.
std::string Text(HWND dialog, int id) {
  if (auto* button = dynamic_cast<CJX_UniButton*>(CWnd::FromHandlePermanent(GetDlgItem(dialog, id))))
    return button->GetText();
  char text[256] = {};
  GetDlgItemText(dialog, id, text, sizeof text);
  return text;
}

void Press(HWND dialog, int id) {
  SendMessage(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
  JxPumpMessages();
}

void Check(HWND dialog, int id, bool on) {
  SendMessage(GetDlgItem(dialog, id), BM_SETCHECK, on ? BST_CHECKED : BST_UNCHECKED, 0);
  Press(dialog, id);
}

// The program's message loop: the windows from the target up see a message
// before it is dispatched.
void Loop() {
  MSG msg;
  while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
    bool taken = false;
    for (HWND h = msg.hwnd; h && !taken; h = ::GetParent(h))
      if (CWnd* w = CWnd::FromHandlePermanent(h)) taken = w->PreTranslateMessage(&msg) != FALSE;
    if (!taken) {
      ::TranslateMessage(&msg);
      ::DispatchMessage(&msg);
    }
  }
}

void Key(int vk) {
  JxInputKey(vk, true);
  Loop();
  JxInputKey(vk, false);
  Loop();
}

// Lower-case letters typed through the loop.
void Type(const std::string& letters) {
  for (char c : letters) Key(std::toupper(static_cast<unsigned char>(c)));
}

class DvbChannelPageTest : public dvbfix::BdaTest {
 protected:
  void SetUp() override {
    dvbfix::BdaTest::SetUp();
    JxUseManualClock(true);
  }
  void TearDown() override {
    if (map_) map_->CloseChannelListWindow();
    JxPumpMessages();
    if (digital_) digital_->Release();
    digital_ = nullptr;
    map_.reset();
    JxUseManualClock(false);
    dvbfix::BdaTest::TearDown();
  }

  // The network file of the kind (DVB_T.ini, DVB_S.ini) in the program
  // folder's "Bitmaps/Default", and further files below it.
  void WriteFile(const std::string& name, const std::string& text) {
    const std::string path = parent_ + "/program/Bitmaps/Default/" + name;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path) << text;
  }

  // The receiver on the simulation, its channel map with the channel list
  // window open and widened by the page.
  CChannelPropertyPage_DVB* Open(const std::string& systems, const std::vector<dvbfix::SimTransponder>& transponders,
                                 int32_t type) {
    const std::string folder = dvbfix::WriteSimulatedDvbDevice(parent_, "Receiver", systems, transponders, 8, true);
    setenv(kDeviceSimulationVariable, folder.c_str(), 1);
    HRESULT hr = S_OK;
    digital_ = new CDigitalTvController(nullptr, nullptr, &hr);
    digital_->AddRef();
    for (const JxCaptureDevice& device : JxListCaptureDevices(KSCATEGORY_BDA_NETWORK_TUNER)) {
      if (device.friendlyName != "Receiver") continue;
      JxComPtr<IMoniker> moniker;
      moniker.Attach(JxCreateDeviceMoniker(device));
      JXVideoDevice d{};
      d.moniker = moniker.Get();
      EXPECT_EQ(digital_->Initialize(&d), S_OK);
    }
    CBDACaptureCtrl& c = digital_->Receiver();
    c.m_eNetType = type;
    c.SetSettleTime(20);
    map_ = std::make_unique<CChannelMap>(parent_ + "/devicemanager.dat");
    TSettings row{};
    std::snprintf(row.szVideoDriver, sizeof row.szVideoDriver, "bda");
    std::snprintf(row.szDeviceDescription, sizeof row.szDeviceDescription, "Receiver");
    map_->AttachDevice(digital_->Tuner(), &row, "Receiver");
    digital_->SetChannelMap(map_.get());
    map_->ShowChannelListWindow(true);
    JxPumpMessages();
    list_ = map_->ChannelListWindow();
    if (!list_) return nullptr;
    Press(list_->GetSafeHwnd(), IDC_VCR_CHANNELLIST_ADVANCED);
    CChannelPropertyPage_DVB* page = c.ChannelPage();
    EXPECT_TRUE(page && page->GetSafeHwnd());
    return page && page->GetSafeHwnd() ? page : nullptr;
  }

  // Timer ticks until the search is over; the ticks it took.
  static int RunSearch(CChannelPropertyPage_DVB* page) {
    int ticks = 0;
    for (; ticks < 40 && page->SearchState() != 0; ++ticks) {
      JxAdvanceClock(kDvbTimerPeriod);
      JxPumpMessages();
    }
    return ticks;
  }

  std::vector<std::string> Channels() {
    std::vector<std::string> names;
    map_->ResetChannelCursor();
    while (CHANNEL_LIST_ENTRY* e = map_->GetNextChannel(0)) names.push_back(e->szName);
    return names;
  }

  CDigitalTvController* digital_ = nullptr;
  CVCRChannelList* list_ = nullptr;
};

constexpr const char* kRegion =
    "[Base]\nCount=1\n[NETWORK_0]\nNetworkName=Test region\n"
    "[DVB]\n0=4\n1=177500,8\n2=198500,8\n3=184500,8\n4=191500,8\n";

std::vector<dvbfix::SimTransponder> Terrestrial() {
  return {{3, 177500, dvbfix::MuxFile(1)},
          {3, 184500, dvbfix::MuxFile(2), 0, true, 60, 40},
          {3, 191500, dvbfix::MuxFile(3)},
          {3, 198500, dvbfix::MuxFile(3), 0, false}};
}

}  // namespace

TEST_F(DvbChannelPageTest, ASearchWalksTheRegionsTranspondersAndNamesTheOneWithoutSignal) {
  WriteFile("DVB_T.ini", kRegion);
  ScriptedRequesters requesters;
  CChannelPropertyPage_DVB* page = Open("3", Terrestrial(), kDvbNetworkTerrestrial);
  ASSERT_NE(page, nullptr);
  const HWND hwnd = page->GetSafeHwnd();
  HWND region = GetDlgItem(hwnd, IDC_DVB_NETWORK);
  ASSERT_NE(region, nullptr);
  ASSERT_EQ(SendMessage(region, CB_GETCOUNT, 0, 0), 1);
  EXPECT_EQ(page->Controller()->GetTransponderCount(), 4);

  Press(hwnd, IDC_DVB_START_SEARCH);
  ASSERT_EQ(page->SearchState(), 1);
  EXPECT_EQ(Text(hwnd, IDC_DVB_START_SEARCH), "Stop channel search");
  EXPECT_EQ(Text(hwnd, IDC_DVB_FREQUENCY), "177500");
  EXPECT_EQ(Text(hwnd, IDC_DVB_RESULT), "Located stations: 0");
  EXPECT_TRUE(IsWindowVisible(GetDlgItem(hwnd, IDC_DVB_PROGRESS)));
  EXPECT_FLOAT_EQ(page->ProgressMeter().GetScale(), 3.0f);
  JXScanState state;
  ASSERT_EQ(digital_->Tuner()->GetTuningState(&state, 0), S_OK);
  EXPECT_EQ(state.state, kScanRunning);
  EXPECT_TRUE(list_->IsChannelSearchRunning());

  // One transponder per tick: after the first, the second is next.
  JxAdvanceClock(kDvbTimerPeriod);
  JxPumpMessages();
  EXPECT_EQ(page->SearchState(), 2);
  EXPECT_EQ(Text(hwnd, IDC_DVB_FREQUENCY), "198500");
  EXPECT_EQ(Text(hwnd, IDC_DVB_RESULT), "Located stations: 3");
  EXPECT_FLOAT_EQ(page->ProgressMeter().GetChannelLevel(0), 1.0f);

  EXPECT_EQ(RunSearch(page), 3);
  EXPECT_EQ(page->SearchState(), 0);
  EXPECT_EQ(Text(hwnd, IDC_DVB_START_SEARCH), "Start channel search");
  EXPECT_EQ(Text(hwnd, IDC_DVB_RESULT), "Located stations: 7");
  EXPECT_FALSE(IsWindowVisible(GetDlgItem(hwnd, IDC_DVB_PROGRESS)));
  EXPECT_FALSE(list_->IsChannelSearchRunning());
  std::vector<std::string> channels = Channels();
  std::sort(channels.begin(), channels.end());
  EXPECT_EQ(channels, (std::vector<std::string>{"Five", "Four", "One", "Radio Three", "Seven", "Six", "Two"}));
  ASSERT_EQ(requesters.Shown().size(), 1u);
  EXPECT_EQ(requesters.Shown()[0].text, "No signal came from these transponders: 198500");
}

TEST_F(DvbChannelPageTest, StopEndsTheSearchAtTheNextTick) {
  WriteFile("DVB_T.ini", kRegion);
  ScriptedRequesters requesters;
  CChannelPropertyPage_DVB* page = Open("3", Terrestrial(), kDvbNetworkTerrestrial);
  ASSERT_NE(page, nullptr);
  const HWND hwnd = page->GetSafeHwnd();
  Press(hwnd, IDC_DVB_START_SEARCH);
  JxAdvanceClock(kDvbTimerPeriod);
  JxPumpMessages();
  ASSERT_EQ(page->SearchState(), 2);
  Press(hwnd, IDC_DVB_START_SEARCH);
  EXPECT_EQ(page->SearchState(), 3);
  EXPECT_EQ(RunSearch(page), 1);
  EXPECT_EQ(page->Controller()->m_Streams.size(), 1u);
  EXPECT_FALSE(list_->IsChannelSearchRunning());
  EXPECT_TRUE(requesters.Shown().empty());
}

CRecorder* g_recorder = nullptr;

// While a search runs the video recorder refuses its commands; the end of
// the search, and a page closed during one, give them back and leave the
// receiver ready for the next search.
TEST_F(DvbChannelPageTest, ASearchKeepsTheRecorderBusyUntilItEnds) {
  WriteFile("DVB_T.ini", kRegion);
  ScriptedRequesters requesters;
  CRecorder recorder;
  g_recorder = &recorder;
  const CaptureTvServices services = CaptureTvServiceSlot().Get();
  CaptureTvServiceSlot().Update([](CaptureTvServices& s) { s.recorderWindow = []() -> CWnd* { return g_recorder; }; });
  CChannelPropertyPage_DVB* page = Open("3", Terrestrial(), kDvbNetworkTerrestrial);
  ASSERT_NE(page, nullptr);
  const HWND hwnd = page->GetSafeHwnd();
  EXPECT_FALSE(recorder.IsBusy());
  Press(hwnd, IDC_DVB_START_SEARCH);
  EXPECT_TRUE(recorder.IsBusy());
  JxAdvanceClock(kDvbTimerPeriod);
  JxPumpMessages();
  EXPECT_TRUE(recorder.IsBusy());
  Press(hwnd, IDC_DVB_START_SEARCH);
  RunSearch(page);
  EXPECT_FALSE(recorder.IsBusy());

  Press(hwnd, IDC_DVB_START_SEARCH);
  ASSERT_EQ(page->SearchState(), 1);
  EXPECT_TRUE(recorder.IsBusy());
  map_->CloseChannelListWindow();
  JxPumpMessages();
  EXPECT_FALSE(recorder.IsBusy());
  JXScanState state;
  ASSERT_EQ(digital_->Tuner()->GetTuningState(&state, 0), S_OK);
  EXPECT_EQ(state.state, kScanIdle);
  CaptureTvServiceSlot().Exchange(services);
  g_recorder = nullptr;
}

// A step the receiver cannot take (here: the channels found have no
// device to go under) ends the search at that tick instead of leaving it
// half-ended.
TEST_F(DvbChannelPageTest, AFailingStepEndsTheSearch) {
  WriteFile("DVB_T.ini", kRegion);
  ScriptedRequesters requesters;
  CChannelPropertyPage_DVB* page = Open("3", Terrestrial(), kDvbNetworkTerrestrial);
  ASSERT_NE(page, nullptr);
  const HWND hwnd = page->GetSafeHwnd();
  Press(hwnd, IDC_DVB_START_SEARCH);
  CBDACaptureCtrl& c = *page->Controller();
  CChannelMap other(parent_ + "/other.dat");
  c.SetChannelMap(&other, digital_->Tuner());
  JxAdvanceClock(kDvbTimerPeriod);
  JxPumpMessages();
  c.SetChannelMap(map_.get(), digital_->Tuner());
  EXPECT_EQ(page->SearchState(), 0);
  EXPECT_EQ(Text(hwnd, IDC_DVB_START_SEARCH), "Start channel search");
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(hwnd, IDC_DVB_START_SEARCH)));
  JXScanState state;
  ASSERT_EQ(digital_->Tuner()->GetTuningState(&state, 0), S_OK);
  EXPECT_EQ(state.state, kScanIdle);
  EXPECT_FALSE(list_->IsChannelSearchRunning());
}

TEST_F(DvbChannelPageTest, EnteredValuesAreScannedOnceAndTheNewChannelsReported) {
  WriteFile("DVB_T.ini", kRegion);
  ScriptedRequesters requesters;
  CChannelPropertyPage_DVB* page = Open("3", Terrestrial(), kDvbNetworkTerrestrial);
  ASSERT_NE(page, nullptr);
  const HWND hwnd = page->GetSafeHwnd();
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(hwnd, IDC_DVB_BANDWIDTH)));
  Check(hwnd, IDC_DVB_SINGLE_TUNING, true);
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(hwnd, IDC_DVB_FREQUENCY)));
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(hwnd, IDC_DVB_BANDWIDTH)));
  const struct {
    const char* frequency;
    const char* report;
  } cases[] = {
      {"184500",
       "2 new channels have been found and added\nto your channel list:\n\nNetwork A ... Four\nNetwork A ... Five\n"},
      {"184500", "No new channels were found."},
      {"198500", "No new channels were found."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.frequency);
    requesters.Clear();
    SetDlgItemText(hwnd, IDC_DVB_FREQUENCY, c.frequency);
    Press(hwnd, IDC_DVB_START_SEARCH);
    EXPECT_EQ(RunSearch(page), 1);
    EXPECT_EQ(page->Controller()->m_Tuning.lFrequency, std::atoi(c.frequency));
    ASSERT_EQ(requesters.Shown().size(), 1u);
    EXPECT_EQ(requesters.Shown()[0].text, c.report);
    EXPECT_FALSE(list_->IsChannelSearchRunning());
  }
  EXPECT_EQ(Channels(), (std::vector<std::string>{"Four", "Five"}));
}

TEST_F(DvbChannelPageTest, TheSatelliteSearchGoesOnWithTheSecondLnbsSatellite) {
  // Six satellites; the fifth has no ready-made list (no question) and the
  // sixth is on the second LNB.
  std::string satellites = "[Base]\nCount=6\n";
  for (int i = 0; i < 6; ++i)
    satellites += "[NETWORK_" + std::to_string(i) + "]\nNetworkName=Satellite " + std::to_string(i) +
                  "\nFile=sat" + std::to_string(i) + ".ini\n";
  WriteFile("DVB_S.ini", satellites);
  WriteFile("SatFiles/sat4.ini", "[DVB]\n0=2\n1=11494,H,27500,34\n2=11538,H,27500,34\n");
  WriteFile("SatFiles/sat5.ini", "[DVB]\n0=1\n1=12188,V,27500,34\n");
  ScriptedRequesters requesters;
  CChannelPropertyPage_DVB* page = Open("2",
                                        {{2, 11494000, dvbfix::MuxFile(1), 0},
                                         {2, 11538000, dvbfix::MuxFile(2), 0},
                                         {2, 12188000, dvbfix::MuxFile(3), 1}},
                                        kDvbNetworkSatellite);
  ASSERT_NE(page, nullptr);
  CBDACaptureCtrl& c = *page->Controller();
  c.m_Tuning.lLowOscillator = 9750000;
  c.m_Tuning.lHighOscillator = 10600000;
  c.m_Tuning.lLnbSwitch = 11700000;
  c.m_nLnb2 = 5;
  const HWND hwnd = page->GetSafeHwnd();
  HWND satellite = GetDlgItem(hwnd, IDC_DVB_NETWORK);
  ASSERT_EQ(SendMessage(satellite, CB_GETCOUNT, 0, 0), 6);
  SendMessage(satellite, CB_SETCURSEL, 4, 0);
  SendMessage(hwnd, WM_COMMAND, MAKEWPARAM(IDC_DVB_NETWORK, CBN_SELCHANGE), reinterpret_cast<LPARAM>(satellite));
  ASSERT_EQ(c.GetTransponderCount(), 2);

  Press(hwnd, IDC_DVB_START_SEARCH);
  ASSERT_EQ(page->SearchState(), 1);
  // The first satellite's two transponders, then the second LNB's one.
  JxAdvanceClock(kDvbTimerPeriod);
  JxPumpMessages();
  JxAdvanceClock(kDvbTimerPeriod);
  JxPumpMessages();
  EXPECT_EQ(Text(hwnd, IDC_DVB_FREQUENCY), "12188000");
  EXPECT_EQ(Text(hwnd, IDC_DVB_RESULT), "Located stations: 0");
  EXPECT_EQ(c.m_Tuning.lLnbRange, 1);
  EXPECT_EQ(RunSearch(page), 1);
  EXPECT_EQ(Text(hwnd, IDC_DVB_RESULT), "Located stations: 7");
  ASSERT_EQ(c.m_Streams.size(), 3u);
  EXPECT_EQ(c.m_Streams[2]->lFrequency, 12188000);
  EXPECT_EQ(c.m_Streams[2]->lLnbRange, 1);
  EXPECT_TRUE(requesters.Shown().empty());
}

TEST_F(DvbChannelPageTest, TheMetersFollowTheReceiversSignal) {
  WriteFile("DVB_T.ini", kRegion);
  CChannelPropertyPage_DVB* page = Open("3", Terrestrial(), kDvbNetworkTerrestrial);
  ASSERT_NE(page, nullptr);
  CBDACaptureCtrl& c = *page->Controller();
  ASSERT_EQ(c.BuildPreviewGraph(GRAPH_EPG_ONLY), S_OK);
  const struct {
    int32_t frequency;
    float quality, strength;
  } cases[] = {{177500, 70, 80}, {184500, 40, 60}, {198500, 0, 0}};
  for (const auto& t : cases) {
    SCOPED_TRACE(t.frequency);
    c.m_Tuning.lFrequency = t.frequency;
    ASSERT_EQ(c.UpdateDeviceSettings(), S_OK);
    JxAdvanceClock(kDvbTimerPeriod);
    JxPumpMessages();
    EXPECT_FLOAT_EQ(page->QualityMeter().GetChannelLevel(0), t.quality);
    EXPECT_FLOAT_EQ(page->StrengthMeter().GetChannelLevel(0), t.strength);
  }
}

TEST_F(DvbChannelPageTest, TheSearchBoxListsMatchingChannelsAndChoosesOne) {
  WriteFile("DVB_T.ini", kRegion);
  ScriptedRequesters requesters;
  CChannelPropertyPage_DVB* page = Open("3", Terrestrial(), kDvbNetworkTerrestrial);
  ASSERT_NE(page, nullptr);
  const HWND hwnd = page->GetSafeHwnd();
  Press(hwnd, IDC_DVB_START_SEARCH);
  RunSearch(page);
  CDVBsearch_JX_ListBox* list = page->SearchList();
  ASSERT_TRUE(list && list->GetSafeHwnd());
  EXPECT_FALSE(list->IsWindowVisible());

  HWND edit = GetDlgItem(hwnd, IDC_DVB_SEARCH_EDIT);
  SetFocus(edit);
  Type("f");
  EXPECT_TRUE(list->IsWindowVisible());
  ASSERT_EQ(list->GetCount(), 2);
  EXPECT_EQ(list->GetCurSel(), 0);
  // Typing on while the list has the focus goes on in the box.
  Type("i");
  EXPECT_EQ(Text(hwnd, IDC_DVB_SEARCH_EDIT), "fi");
  ASSERT_EQ(list->GetCount(), 1);
  auto* five = reinterpret_cast<CHANNEL_LIST_ENTRY*>(list->GetItemData(0));
  ASSERT_NE(five, nullptr);
  EXPECT_STREQ(five->szName, "Five");
  // Nothing matches: the list empties and stays.
  Type("x");
  EXPECT_TRUE(list->IsWindowVisible());
  EXPECT_EQ(list->GetCount(), 0);
  Key(VK_BACK);
  ASSERT_EQ(list->GetCount(), 1);
  // Return tunes the chosen channel and hides the list.
  Key(VK_RETURN);
  EXPECT_FALSE(list->IsWindowVisible());
  EXPECT_EQ(map_->Current(), five);
  // An empty box lists every channel; Escape hides the list.
  SetFocus(edit);
  Key(VK_BACK);
  Key(VK_BACK);
  EXPECT_EQ(list->GetCount(), 7);
  ASSERT_TRUE(list->IsWindowVisible());
  Key(VK_ESCAPE);
  EXPECT_FALSE(list->IsWindowVisible());
  EXPECT_EQ(map_->Current(), five);
}

TEST_F(DvbChannelPageTest, TheMarksAndUpWorkOnTheCurrentChannel) {
  WriteFile("DVB_T.ini", kRegion);
  ScriptedRequesters requesters;
  CChannelPropertyPage_DVB* page = Open("3", Terrestrial(), kDvbNetworkTerrestrial);
  ASSERT_NE(page, nullptr);
  const HWND hwnd = page->GetSafeHwnd();
  Check(hwnd, IDC_DVB_SINGLE_TUNING, true);
  SetDlgItemText(hwnd, IDC_DVB_FREQUENCY, "177500");
  Press(hwnd, IDC_DVB_START_SEARCH);
  RunSearch(page);
  Check(hwnd, IDC_DVB_SINGLE_TUNING, false);
  CBDACaptureCtrl& c = *page->Controller();
  CHANNEL_LIST_ENTRY* two = nullptr;
  map_->ResetChannelCursor();
  while (CHANNEL_LIST_ENTRY* e = map_->GetNextChannel(0))
    if (std::strcmp(e->szName, "Two") == 0) two = e;
  ASSERT_NE(two, nullptr);
  ASSERT_EQ(map_->SelectChannel(two, true), S_OK);
  JxPumpMessages();
  EXPECT_EQ(Text(hwnd, IDC_DVB_SORT_GROUP), "Sort channels");

  Press(hwnd, IDC_DVB_FAVOURITE);
  DVB_PROGRAM* program = c.ProgramOfChannel(two->nChannel);
  ASSERT_NE(program, nullptr);
  EXPECT_TRUE(program->dwFlags & kProgramFavourite);
  EXPECT_EQ(IsDlgButtonChecked(hwnd, IDC_DVB_FAVOURITE), BST_CHECKED);
  EXPECT_EQ(IsDlgButtonChecked(hwnd, IDC_DVB_REQUEST_EPG), BST_CHECKED);
  Press(hwnd, IDC_DVB_REQUEST_EPG);
  EXPECT_FALSE(program->dwFlags & kProgramEpgRequested);
  EXPECT_EQ(IsDlgButtonChecked(hwnd, IDC_DVB_REQUEST_EPG), BST_UNCHECKED);

  CHANNEL_LIST_ENTRY* device = map_->GetCurrentDevice();
  const bool sorted = device->dwFlags & ENTRY_SORTED;
  Press(hwnd, IDC_DVB_ALPHABETICAL);
  EXPECT_NE(static_cast<bool>(device->dwFlags & ENTRY_SORTED), sorted);
  Press(hwnd, IDC_DVB_ALPHABETICAL);
  EXPECT_EQ(static_cast<bool>(device->dwFlags & ENTRY_SORTED), sorted);

  // "Up" moves the chosen channel before its neighbour in the list window.
  CHANNEL_LIST_ENTRY* current = map_->Current();
  ASSERT_NE(current, nullptr);
  list_->SelectEntry(current, true);
  CHANNEL_LIST_ENTRY* before = current->pPrev;
  ASSERT_NE(before, nullptr);
  Press(hwnd, IDC_DVB_UP);
  EXPECT_EQ(current->pNext, before);
  CHANNEL_LIST_ENTRY* selected = nullptr;
  ASSERT_TRUE(list_->GetSelectedEntry(&selected));
  EXPECT_EQ(selected, current);
}

// Before a search of one of the four satellites that come with a channel
// list the page asks whether that list should serve: "Abort" does nothing,
// "No" searches, "Yes" takes the list (here one saved by an earlier search)
// and searches nothing.
TEST_F(DvbChannelPageTest, TheReadyMadeListOfASatelliteIsOfferedFirst) {
  std::string satellites = "[Base]\nCount=1\n[NETWORK_0]\nNetworkName=Satellite 0\nFile=sat0.ini\n";
  WriteFile("DVB_S.ini", satellites);
  WriteFile("SatFiles/sat0.ini", "[DVB]\n0=1\n1=11494,H,27500,34\n");
  ScriptedRequesters requesters;
  CChannelPropertyPage_DVB* page = Open("2", {{2, 11494000, dvbfix::MuxFile(1), 0}}, kDvbNetworkSatellite);
  ASSERT_NE(page, nullptr);
  CBDACaptureCtrl& c = *page->Controller();
  c.m_Tuning.lLowOscillator = 9750000;
  c.m_Tuning.lHighOscillator = 10600000;
  c.m_Tuning.lLnbSwitch = 11700000;
  ASSERT_FALSE(c.m_szArchive.empty());
  const HWND hwnd = page->GetSafeHwnd();
  static std::vector<std::string> asked;
  static int button = 0;
  SetCReqOpenedHook([](CReq& req) {
    char text[1024] = {};
    ::GetWindowText(::GetDlgItem(req.GetSafeHwnd(), 371), text, sizeof text);
    asked.push_back(text);
    HWND item = ::GetDlgItem(req.GetSafeHwnd(), button);
    RECT r{};
    ::GetClientRect(item, &r);
    const LPARAM at = MAKELPARAM((r.right - r.left) / 2, (r.bottom - r.top) / 2);
    ::PostMessage(item, WM_LBUTTONDOWN, MK_LBUTTON, at);
    ::PostMessage(item, WM_LBUTTONUP, 0, at);
  });
  const struct {
    const char* what;
    int button;  // the requester's Yes (197), No (399), Abort (834)
    bool searches;
  } cases[] = {{"abort", 834, false}, {"no", 399, true}, {"yes", 197, false}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    asked.clear();
    button = k.button;
    if (k.button == 197) {
      // The list an earlier search saved serves as the ready-made one.
      c.SaveSettings();
      std::filesystem::copy_file(c.m_szArchive, parent_ + "/program/Bitmaps/Default/SatFiles/DVBS_Def_Astra.dat",
                                 std::filesystem::copy_options::overwrite_existing);
      c.ClearStreams();
      c.BuildChannelTree(false, true);
      ASSERT_TRUE(Channels().empty());
    }
    Press(hwnd, IDC_DVB_START_SEARCH);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], "Do you want to use a previously configured channel list?");
    EXPECT_EQ(page->SearchState() != 0, k.searches);
    RunSearch(page);
    EXPECT_FALSE(list_->IsChannelSearchRunning());
    if (k.button != 834) {
      std::vector<std::string> channels = Channels();
      std::sort(channels.begin(), channels.end());
      EXPECT_EQ(channels, (std::vector<std::string>{"One", "Radio Three", "Two"}));
    }
  }
  SetCReqOpenedHook(nullptr);
}

// The network and transponder files the program ships, read by their layout:
// the INI sections of one file as key=value pairs in file order.
using IniSections = std::map<std::string, std::vector<std::pair<std::string, std::string>>>;

IniSections ReadShippedIni(const std::string& path) {
  IniSections sections;
  std::ifstream in(path);
  std::string line, section;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == ';') continue;
    if (line[0] == '[') {
      section = line.substr(1, line.find(']') - 1);
      sections[section];
      continue;
    }
    const size_t eq = line.find('=');
    if (eq != std::string::npos) sections[section].emplace_back(line.substr(0, eq), line.substr(eq + 1));
  }
  return sections;
}

std::string Value(const IniSections& ini, const std::string& section, const std::string& key) {
  auto s = ini.find(section);
  if (s == ini.end()) return {};
  for (const auto& [k, v] : s->second)
    if (k == key) return v;
  return {};
}

// A transponder file's lines: key "0" the count, keys "1".."N" in order, each
// line's fields split at the commas.
std::vector<std::vector<std::string>> TransponderLines(const IniSections& ini) {
  std::vector<std::vector<std::string>> lines;
  const auto& dvb = ini.at("DVB");
  EXPECT_FALSE(dvb.empty());
  if (dvb.empty()) return lines;
  EXPECT_EQ(dvb[0].first, "0");
  const int count = std::stoi(dvb[0].second);
  EXPECT_EQ(static_cast<int>(dvb.size()), count + 1);
  for (size_t i = 1; i < dvb.size(); ++i) {
    EXPECT_EQ(dvb[i].first, std::to_string(i));
    std::vector<std::string> fields;
    std::stringstream text(dvb[i].second);
    for (std::string f; std::getline(text, f, ',');) fields.push_back(f);
    lines.push_back(fields);
  }
  return lines;
}

// The tuning rows of each page start at the top of the page, one under the
// other, and none touches the next or the "Tune individual frequencies"
// check below them.
TEST_F(DvbChannelPageTest, TheTuningRowsStandEvenlyFromTheTopOnEveryPage) {
  const struct {
    const char* systems;
    int32_t type;
  } cases[] = {{"3", kDvbNetworkTerrestrial}, {"2", kDvbNetworkSatellite}, {"1", kDvbNetworkCable}};
  int firstTop = -1;
  for (const auto& k : cases) {
    SCOPED_TRACE(k.type);
    CChannelPropertyPage_DVB* page = Open(k.systems, {{k.systems[0] - '0', 474000, dvbfix::MuxFile(1)}}, k.type);
    ASSERT_NE(page, nullptr);
    std::vector<RECT> rows;
    for (int id : {IDC_DVB_NETWORK, IDC_DVB_FREQUENCY, IDC_DVB_SYMBOLRATE, IDC_DVB_FEC, IDC_DVB_POLARISATION,
                   IDC_DVB_MULTI_LNB, IDC_DVB_BANDWIDTH, IDC_DVB_MODULATION, IDC_DVB_INVERSION, IDC_DVB_SINGLE_TUNING})
      if (HWND row = GetDlgItem(page->GetSafeHwnd(), id); row && IsWindowVisible(row)) {
        RECT r{};
        GetWindowRect(row, &r);
        rows.push_back(r);
      }
    std::sort(rows.begin(), rows.end(), [](const RECT& a, const RECT& b) { return a.top < b.top; });
    ASSERT_GE(rows.size(), 4u);
    RECT page_rect{};
    GetWindowRect(page->GetSafeHwnd(), &page_rect);
    // The first row where the region or satellite row of the other pages is.
    if (firstTop < 0) firstTop = rows[0].top - page_rect.top;
    EXPECT_EQ(rows[0].top - page_rect.top, firstTop);
    for (size_t i = 1; i < rows.size(); ++i)
      EXPECT_GE(rows[i].top - rows[i - 1].bottom, 0) << "row " << i << " at " << rows[i].top << ", the one above ends at "
                                                      << rows[i - 1].bottom;
    // The check box last, clear of the last tuning row.
    EXPECT_GE(rows.back().top - rows[rows.size() - 2].bottom, 3);
    map_->CloseChannelListWindow();
    JxPumpMessages();
    digital_->Release();
    digital_ = nullptr;
    map_.reset();
  }
}

// The order box names what "Up" and "Down" move: the bouquets while no
// channel is current (the page as it opens on a new receiver), the channels
// once one is tuned, on the cable page as on the other two.
class DvbOrderBoxTest : public DvbChannelPageTest, public ::testing::WithParamInterface<int32_t> {};

TEST_P(DvbOrderBoxTest, NamesTheBouquetsUntilAChannelIsTuned) {
  const int32_t type = GetParam();
  const uint32_t frequency = type == kDvbNetworkSatellite ? 11494000 : 474000;
  ScriptedRequesters requesters;
  CChannelPropertyPage_DVB* page = Open(std::to_string(type), {{type, frequency, dvbfix::MuxFile(1)}}, type);
  ASSERT_NE(page, nullptr);
  const HWND hwnd = page->GetSafeHwnd();
  EXPECT_EQ(Text(hwnd, IDC_DVB_SORT_GROUP), "Sort bouquets");
  Check(hwnd, IDC_DVB_SINGLE_TUNING, true);
  SetDlgItemText(hwnd, IDC_DVB_FREQUENCY, std::to_string(frequency).c_str());
  Press(hwnd, IDC_DVB_START_SEARCH);
  RunSearch(page);
  map_->ResetChannelCursor();
  CHANNEL_LIST_ENTRY* channel = map_->GetNextChannel(0);
  ASSERT_NE(channel, nullptr);
  ASSERT_EQ(map_->SelectChannel(channel, true), S_OK);
  JxPumpMessages();
  EXPECT_EQ(Text(hwnd, IDC_DVB_SORT_GROUP), "Sort channels");
}

INSTANTIATE_TEST_SUITE_P(EveryPage, DvbOrderBoxTest,
                         ::testing::Values(kDvbNetworkCable, kDvbNetworkTerrestrial, kDvbNetworkSatellite));

// A closed list stood on the field below it with no pixel between them (the
// satellite and region lists on the frequency, the satellite's polarisation
// on the LNB button): every list of a page keeps clear of the control under
// it in its column.
TEST_F(DvbChannelPageTest, EveryListKeepsClearOfTheControlBelowIt) {
  const struct {
    const char* systems;
    int32_t type;
  } cases[] = {{"3", kDvbNetworkTerrestrial}, {"2", kDvbNetworkSatellite}, {"1", kDvbNetworkCable}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.type);
    CChannelPropertyPage_DVB* page = Open(k.systems, {{k.systems[0] - '0', 474000, dvbfix::MuxFile(1)}}, k.type);
    ASSERT_NE(page, nullptr);
    const HWND hwnd = page->GetSafeHwnd();
    int lists = 0;
    for (HWND combo = GetWindow(hwnd, GW_CHILD); combo; combo = GetWindow(combo, GW_HWNDNEXT)) {
      char kind[32] = {};
      GetClassName(combo, kind, sizeof kind);
      if (strcasecmp(kind, WC_COMBOBOX) != 0 || !IsWindowVisible(combo)) continue;
      ++lists;
      RECT list{};
      GetWindowRect(combo, &list);
      // The nearest visible control under the list that shares its columns.
      int below = INT_MAX, id = 0;
      for (HWND other = GetWindow(hwnd, GW_CHILD); other; other = GetWindow(other, GW_HWNDNEXT)) {
        RECT r{};
        GetWindowRect(other, &r);
        if (other == combo || !IsWindowVisible(other) || r.top < list.top + 1 || r.right <= list.left ||
            r.left >= list.right)
          continue;
        if (r.top < below) below = r.top, id = GetDlgCtrlID(other);
      }
      if (below == INT_MAX) continue;
      EXPECT_GE(below - list.bottom, 2) << "list " << GetDlgCtrlID(combo) << " ends at " << list.bottom << ", control "
                                        << id << " starts at " << below;
    }
    EXPECT_GE(lists, 2);
    map_->CloseChannelListWindow();
    JxPumpMessages();
    digital_->Release();
    digital_ = nullptr;
    map_.reset();
  }
}

class ShippedNetworksTest : public DvbChannelPageTest {
 protected:
  // The program's own "Bitmaps/Default", taken before the fixture moves the
  // program folder to the test's folder; its network files copied there.
  void SetUp() override {
    char folder[1024] = {};
    GetPathInProgramFolder(folder, "Bitmaps/Default/", sizeof folder);
    shipped_ = folder;
    DvbChannelPageTest::SetUp();
  }
  const std::string& Shipped() const { return shipped_; }
  std::string shipped_;
  void CopyShipped() {
    namespace fs = std::filesystem;
    const fs::path to = parent_ + "/program/Bitmaps/Default";
    fs::create_directories(to);
    for (const char* name : {"DVB_T.ini", "DVB_S.ini", "DVB_C.ini"}) fs::copy_file(Shipped() + name, to / name);
    for (const char* folder : {"TerFiles", "SatFiles"}) {
      fs::create_directories(to / folder);
      for (const fs::directory_entry& e : fs::directory_iterator(Shipped() + folder))
        if (e.path().extension() == ".ini") fs::copy_file(e.path(), to / folder / e.path().filename());
    }
  }
  std::vector<std::string> ComboItems(HWND combo) {
    std::vector<std::string> items;
    const int n = static_cast<int>(SendMessage(combo, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < n; ++i) {
      char text[256] = {};
      SendMessage(combo, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text));
      items.push_back(text);
    }
    return items;
  }
};

// Terrestrial: the regions' UHF raster of channels 21 to 69 (474 MHz, then
// every 8 MHz, 8 MHz wide), a raster that stops at channel 48, and VHF band
// III (7 MHz) before the UHF channels. Satellites: named by their orbital
// positions, a dozen transponders each. Cable: 114 to 858 MHz every 8 MHz at
// 6900 kBd, 64-QAM.
TEST_F(ShippedNetworksTest, TheShippedFilesHoldTheRegionsSatellitesAndCableRaster) {
  const IniSections t = ReadShippedIni(Shipped() + "DVB_T.ini");
  ASSERT_EQ(Value(t, "Base", "Count"), "3");
  const struct {
    const char* file;
    size_t count;
    long first, last;
    const char* firstBandwidth;
  } regions[] = {{"UHF_21_69.ini", 49, 474000, 858000, "8"},
                 {"UHF_21_48.ini", 28, 474000, 690000, "8"},
                 {"VHF_5_12_UHF_21_69.ini", 57, 177500, 858000, "7"}};
  for (int i = 0; i < 3; ++i) {
    const std::string section = "NETWORK_" + std::to_string(i);
    ASSERT_EQ(Value(t, section, "File"), regions[i].file);
    EXPECT_FALSE(Value(t, section, "NetworkName").empty());
    const auto lines = TransponderLines(ReadShippedIni(Shipped() + "TerFiles/" + regions[i].file));
    ASSERT_EQ(lines.size(), regions[i].count) << regions[i].file;
    EXPECT_EQ(std::stol(lines.front()[0]), regions[i].first);
    EXPECT_EQ(lines.front()[1], regions[i].firstBandwidth);
    EXPECT_EQ(std::stol(lines.back()[0]), regions[i].last);
    for (size_t k = 1; k < lines.size(); ++k) {
      ASSERT_EQ(lines[k].size(), 2u);
      const long step = std::stol(lines[k][0]) - std::stol(lines[k - 1][0]);
      EXPECT_EQ(step, lines[k][1] == lines[k - 1][1] ? std::stol(lines[k][1]) * 1000 : 474000 - 226500)
          << regions[i].file << " line " << k + 1;
    }
  }
  const IniSections s = ReadShippedIni(Shipped() + "DVB_S.ini");
  ASSERT_EQ(Value(s, "Base", "Count"), "2");
  EXPECT_EQ(Value(s, "NETWORK_0", "NetworkName"), "19.2 East");
  EXPECT_EQ(Value(s, "NETWORK_1", "NetworkName"), "13.0 East");
  for (const char* section : {"NETWORK_0", "NETWORK_1"}) {
    const auto lines = TransponderLines(ReadShippedIni(Shipped() + "SatFiles/" + Value(s, section, "File")));
    ASSERT_EQ(lines.size(), 12u);
    for (const auto& f : lines) {
      ASSERT_EQ(f.size(), 4u);
      EXPECT_GE(std::stol(f[0]), 10700);
      EXPECT_LE(std::stol(f[0]), 12750);
      EXPECT_TRUE(f[1] == "H" || f[1] == "V");
      EXPECT_TRUE((f[2] == "27500" && f[3] == "34") || (f[2] == "22000" && f[3] == "56")) << f[2] << "," << f[3];
    }
  }
  const IniSections c = ReadShippedIni(Shipped() + "DVB_C.ini");
  ASSERT_EQ(Value(c, "Base", "Count"), "1");
  const auto cable = TransponderLines(c);
  ASSERT_EQ(cable.size(), 94u);
  for (size_t k = 0; k < cable.size(); ++k)
    EXPECT_EQ(cable[k], (std::vector<std::string>{std::to_string(114000 + 8000 * k), "6900", "0", "2"}));
}

// The channel page on a receiver of each kind lists the shipped regions or
// satellites, and the search's transponder list is the chosen network's.
TEST_F(ShippedNetworksTest, TheChannelPageListsTheShippedNetworksAndTheirTransponders) {
  CopyShipped();
  const struct {
    const char* systems;
    int32_t type;
    std::vector<std::string> names;
    int pick;
    int count;
    int32_t first;
    int32_t firstBandwidth, firstSymbolRate, firstModulation;
  } cases[] = {
      {"3", kDvbNetworkTerrestrial,
       {"UHF 8 MHz, channels 21-69", "UHF 8 MHz, channels 21-48", "VHF 7 MHz 5-12 and UHF 8 MHz 21-69"}, 2, 57,
       177500, 2, -1, -1},
      {"3", kDvbNetworkTerrestrial, {}, 0, 49, 474000, 3, -1, -1},
      {"2", kDvbNetworkSatellite, {"19.2 East", "13.0 East"}, 0, 12, 10744, -1, 27500, -1},
      {"1", kDvbNetworkCable, {}, -1, 94, 114000, -1, 6900, 3},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(std::to_string(k.type) + " " + std::to_string(k.pick));
    CChannelPropertyPage_DVB* page = Open(k.systems, {{k.systems[0] - '0', 474000, dvbfix::MuxFile(1)}}, k.type);
    ASSERT_NE(page, nullptr);
    CBDACaptureCtrl& c = *page->Controller();
    const HWND hwnd = page->GetSafeHwnd();
    const HWND network = GetDlgItem(hwnd, IDC_DVB_NETWORK);
    if (!k.names.empty()) EXPECT_EQ(ComboItems(network), k.names);
    if (k.pick > 0) {
      SendMessage(network, CB_SETCURSEL, k.pick, 0);
      SendMessage(hwnd, WM_COMMAND, MAKEWPARAM(IDC_DVB_NETWORK, CBN_SELCHANGE), reinterpret_cast<LPARAM>(network));
    }
    // The cable page has no network list: the cable raster is the network
    // file's own, read as network 0 when the page opens.
    if (k.type == kDvbNetworkCable) EXPECT_EQ(network, nullptr);
    ASSERT_EQ(c.GetTransponderCount(), k.count);
    EXPECT_EQ(c.m_Transponders[0].lFrequency, k.first);
    if (k.firstBandwidth != -1) EXPECT_EQ(c.m_Transponders[0].nBandwidth, k.firstBandwidth);
    if (k.firstSymbolRate != -1) EXPECT_EQ(c.m_Transponders[0].lSymbolRate, k.firstSymbolRate);
    if (k.firstModulation != -1) EXPECT_EQ(c.m_Transponders[0].nModulation, k.firstModulation);
    if (k.type == kDvbNetworkSatellite) {
      EXPECT_EQ(c.m_Transponders[0].nPolarisation, 1);
      EXPECT_EQ(c.m_Transponders[0].nFecRate, 3);
    }
    map_->CloseChannelListWindow();
    JxPumpMessages();
    digital_->Release();
    digital_ = nullptr;
    map_.reset();
  }
}

TEST(DvbChannelPages, TheReportListsAtMostTwentyOneNewChannels) {
  const struct {
    int found;
    int lines;
    bool dots;
  } cases[] = {{1, 1, false}, {21, 21, false}, {22, 21, true}, {40, 21, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.found);
    std::vector<DVB_PROGRAM> found(static_cast<size_t>(c.found));
    for (int i = 0; i < c.found; ++i) {
      found[static_cast<size_t>(i)].strProviderName = "P";
      found[static_cast<size_t>(i)].strServiceName = "S" + std::to_string(i);
    }
    const std::string text = NewChannelsReport(found);
    const std::string head = std::to_string(c.found) + " new channels have been found and added\nto your channel list:\n\n";
    ASSERT_EQ(text.compare(0, head.size(), head), 0) << text;
    const std::string body = text.substr(head.size());
    EXPECT_EQ(std::count(body.begin(), body.end(), '\n'), c.lines);
    EXPECT_EQ(body.find("P ... S0\n"), 0u);
    EXPECT_EQ(body.size() >= 14 && body.compare(body.size() - 14, 14, "..............") == 0, c.dots);
    EXPECT_EQ(body.find("S21"), std::string::npos);
  }
  EXPECT_EQ(NewChannelsReport({}), "No new channels were found.");
}
