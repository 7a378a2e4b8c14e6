// The analog TV card's channel page in the channel list window, on the
// simulated TV card: a channel named from the station list, tuned to
// another channel and fine-tuned; the card's channel search, one channel
// per tick, and stopped by a second press; adding and removing channels;
// the station list file.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "capture/capturebase/SnapShot.h"
#include "capture/common/CaptureTvServices.h"
#include "capture/dscapturectrl/ControllerFactory.h"
#include "capture/dscapturectrl/DirectShowController.h"
#include "core/settings/ConfigFiles.h"
#include "formats/support/FfmpegTool.h"
#include "gui/controls/button/CJX_UniButton.h"
#include "outside/devices/sim/SimulatedDevices.h"
#include "outside/devices/sim/SimulatedTvCard.h"
#include "platform/com/ComRuntime.h"
#include "platform/ui/Controls.h"
#include "platform/ui/UiTest.h"
#include "platform/ui/User.h"
#include "tv/channels/AnalogChannelPage.h"
#include "tv/channels/ChannelListWindow.h"
#include "tv/channels/ChannelMap.h"
#include "tv/services/TvServices.h"

// Drives the analog channel page through its window messages and reads the result back from the
// controls, the channel map and the simulated tuner's log of frequencies. SetUp swaps process-wide
// services, folders, device source and clock for the test's own and keeps the old ones for
// TearDown. Open then writes the card's description, starts the controller, binds its tuner to a
// map with channel 3 and widens the list window until the page appears. Time moves when a test
// advances the clock, so a search proceeds tick by tick. The station list has to be written before
// a page is made, since the page reads it on construction.
void JxRegisterGraphKitClasses();

namespace {

namespace fs = std::filesystem;

constexpr LONG kStart = 48250000;
constexpr LONG kStep = 7000000;
constexpr LONG kGrain = 62500;
// The frequency in Hz expected for a tuner channel, counted from channel 2: channel 3 gives
// 48250000 + 7000000 = 55250000, channel 4 gives 62250000.
LONG Nominal(LONG channel) { return kStart + (channel - 2) * kStep; }

// A skinned button is asked for its own text through its object. Other controls go through
// GetDlgItemText, which cuts at 255 characters; the zeroed buffer yields an empty string when
// nothing is read.
std::string Text(HWND dialog, int id) {
  if (auto* button = dynamic_cast<CJX_UniButton*>(CWnd::FromHandlePermanent(GetDlgItem(dialog, id))))
    return button->GetText();
  char text[256] = {};
  GetDlgItemText(dialog, id, text, sizeof text);
  return text;
}

// Sends the notification straight to the dialog, past the control's own mouse handling, then pumps
// what the handler posted.
void Command(HWND dialog, int id, int code = BN_CLICKED) {
  SendMessage(dialog, WM_COMMAND, MAKEWPARAM(id, code), reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
  JxPumpMessages();
}

// CB_SETCURSEL does not notify the parent, so the selection change is sent by hand as a user's
// choice would send it.
void Choose(HWND dialog, int id, int index) {
  SendMessage(GetDlgItem(dialog, id), CB_SETCURSEL, static_cast<WPARAM>(index), 0);
  Command(dialog, id, CBN_SELCHANGE);
}

// A global, so the service's lambda can return its address without a capture and the address stays
// valid from test to test. No window is created for it.
CWnd g_recorder;

class AnalogChannelPageTest : public testing::Test {
 protected:
  void SetUp() override {
    CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    JxRegisterGraphKitClasses();
    JxRegisterFrameGrabClass();
    const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
    folder_ = std::string(std::getenv("JXSTUDIO_HOME")) + "/analog-page-" + info->name();
    // The folder bears the test's name and is emptied first, so neither another test nor an
    // earlier run leaves files in it.
    fs::remove_all(folder_);
    fs::create_directories(folder_ + "/devices");
    fs::create_directories(folder_ + "/program/Bitmaps/Default");
    savedFolders_ = SetConfigFolders({folder_ + "/program/", "", ""});
    // Clearing the source returns the one in use, which has to be fetched before the simulated
    // devices are installed.
    before_ = JxSetCaptureDeviceSource(nullptr);
    InstallSimulatedDevices();
    setenv(kDeviceSimulationVariable, (folder_ + "/devices").c_str(), 1);
    // Taken before InstallTvServices and the update below change the slot; TearDown exchanges this
    // copy back in.
    services_ = CaptureTvServiceSlot().Get();
    InstallTvServices();
    // The page and the tuner work for the recorder window.
    // The system names the country of the simulated card's code (49).
    CaptureTvServiceSlot().Update([](CaptureTvServices& s) {
      s.recorderWindow = []() { return &g_recorder; };
      s.getCountryName = [](const int* code, char* name) {
        std::strcpy(name, *code == 49 ? "Germany" : "");
        return *code == 49;
      };
    });
    // The tuner's settling wait becomes a call that returns at once, so tuning costs the tests no
    // real time.
    settle_ = SetTunerSettleWait([](DWORD) {});
    JxUseManualClock(true);
  }
  void TearDown() override {
    // The window goes while the map and the tuner still exist, because closing it during a search
    // has to reach the card.
    if (map_) map_->CloseChannelListWindow();
    JxPumpMessages();
    // Null in a test that never calls Open, such as the one on missing station lists.
    if (controller_) {
      controller_->Shutdown();
      controller_->Release();
    }
    // The controller was given this map's plain pointer, so the map is deleted after the
    // controller's release.
    map_.reset();
    JxUseManualClock(false);
    SetTunerSettleWait(settle_);
    CaptureTvServiceSlot().Exchange(services_);
    JxSetCaptureDeviceSource(before_);
    unsetenv(kDeviceSimulationVariable);
    SetConfigFolders(savedFolders_);
    // Last, once the controller's COM objects have been let go.
    CoUninitialize();
  }

  void WriteStations(const std::string& text) {
    // The temporary stream closes at the end of the statement, so the file is complete when the
    // page reads it. Earlier contents are replaced.
    std::ofstream(folder_ + "/program/" + kStationListFile) << text;
  }

  // The card with stations on channels 2 and 6 and one a little above
  // channel 4; its channel map with channel 3 in it, and the channel list
  // window widened by the page.
  CChannelPropertyPage_Analog* Open(const std::string& extraCardLines = "") {
    // One raw frame of 64x48 in a two-bytes-a-pixel format, 6144 bytes. Size and format have to
    // agree with Width, Height and Media in card.ini below.
    const std::string frames = readerfix::FfmpegFixture(
        "analog-page.yuv", {"-f", "lavfi", "-i", "testsrc2=size=64x48:rate=30", "-frames:v", "1", "-f", "rawvideo",
                            "-pix_fmt", "yuyv422"});
    EXPECT_FALSE(frames.empty());
    fs::copy_file(frames, folder_ + "/devices/camera.yuv", fs::copy_options::overwrite_existing);
    // The extra lines follow directly on the [Device] section's last key, so a caller's
    // "TunerRange=..." belongs to that section.
    std::ofstream(folder_ + "/devices/card.ini")
        << "[Device]\nInputs=tuner,composite,svideo\nAudioInputs=tuner,line\n"
           "Channels=2-6\nChannel2=signal\nChannel4=offset 250000\nChannel6=signal\n"
           "Category=video\nFriendlyName=TV card\nBus=usb\nVendor=046d\nProduct=0825\nInterface=00\n"
           "Media=video/yuy2\nWidth=64\nHeight=48\nFrameRate=30\nLoop=1\nSource=camera.yuv\n"
        << extraCardLines;
    controller_ = CreateCaptureController(nullptr, 0);
    // This reference is the fixture's own; TearDown gives it back after Shutdown.
    controller_->AddRef();
    int32_t count = 0;
    // The devices are enumerated before the card is asked for by its index 0.
    controller_->EnumerateDevices(&count, 4 | 8);
    JXVideoDevice card{};
    // The structure states its own size, which is filled in before the call that reads it.
    card.size = kJXVideoDeviceSize;
    EXPECT_EQ(controller_->GetDeviceInfo(0, &card), S_OK);
    EXPECT_EQ(controller_->Initialize(&card), S_OK);
    map_ = std::make_unique<CChannelMap>(folder_ + "/devicemanager.dat");
    TSettings row{};
    std::strcpy(row.szVideoDriver, "sim");
    std::strcpy(row.szDeviceDescription, "TV card");
    map_->AttachDevice(controller_->Tuner(), &row, "TV card");
    controller_->SetChannelMap(map_.get());
    CHANNEL_LIST_ENTRY* device = map_->GetCurrentDevice();
    channel_ = CChannelMap::NewEntry();
    channel_->nType = ENTRY_KIND_CHANNEL;
    channel_->nChannel = 3;
    std::strcpy(channel_->szName, "Channel 3");
    map_->AddEntry(channel_, device, 0);
    channel_->pParent = device;
    device->pFirstChild = channel_;
    map_->ShowChannelListWindow(true);
    JxPumpMessages();
    list_ = map_->ChannelListWindow();
    if (!list_) return nullptr;
    // The channel is chosen before "Advanced" is pressed, so the page comes up showing it.
    EXPECT_EQ(map_->SelectChannel(channel_, true), S_OK);
    Command(list_->GetSafeHwnd(), IDC_VCR_CHANNELLIST_ADVANCED);
    // The page is the tuner's, not the list's. The cast gives null when there is no page or one of
    // another kind, and the caller's ASSERT then ends the test.
    auto* page = dynamic_cast<CChannelPropertyPage_Analog*>(controller_->m_Tuner.m_pChannelPage);
    EXPECT_TRUE(page && page->GetSafeHwnd());
    return page && page->GetSafeHwnd() ? page : nullptr;
  }

  // Channel number and stored frequency of the map's tuner channels, in the map's order. The
  // cursor belongs to the map and is shared, so it is reset before the walk. A channel just added
  // and not yet tuned has frequency 0.
  std::vector<std::pair<int32_t, LONG>> Channels() {
    std::vector<std::pair<int32_t, LONG>> found;
    map_->ResetChannelCursor();
    while (CHANNEL_LIST_ENTRY* e = map_->GetNextChannel(0))
      if ((e->dwFlags & 3) == 0) found.emplace_back(e->nChannel, e->pBinding);  // not the inputs
    return found;
  }

  // The tuner channels of the chosen channel and its siblings, in order.
  std::vector<int32_t> Order() {
    // Follows the sibling links instead of the map's cursor, so it shows what moving an entry
    // does. It starts from channel_, which therefore must not have been removed.
    std::vector<int32_t> order;
    for (CHANNEL_LIST_ENTRY* e = channel_->pParent->pFirstChild; e; e = e->pNext)
      if ((e->dwFlags & 3) == 0) order.push_back(e->nChannel);
    return order;
  }

  std::string folder_;
  ConfigFolders savedFolders_;
  JxCaptureDeviceSource before_ = nullptr;
  CaptureTvServices services_;
  TunerSettleWait settle_ = nullptr;
  // Holds one counted reference from Open until TearDown.
  CDirectShowController* controller_ = nullptr;
  std::unique_ptr<CChannelMap> map_;
  // Borrowed from the map; no longer valid once the channel list window is closed.
  CVCRChannelList* list_ = nullptr;
  CHANNEL_LIST_ENTRY* channel_ = nullptr;
};

}  // namespace

TEST_F(AnalogChannelPageTest, AChannelIsNamedFromTheStationListTunedAndFineTuned) {
  WriteStations(
      "[INTERNAL]\nEntrySize=2\n[INTERNAL0]\nTVUID=11\nSVUID=12\nCH_SHORT=AVB\nCH_LONG=Dachsfunk\n"
      "[INTERNAL1]\nCH_SHORT=ZKV\n");
  // The tuner reaches one fine-tuning step above channel 4.
  CChannelPropertyPage_Analog* page = Open("TunerRange=44000000-" + std::to_string(Nominal(4) + kGrain) + "\n");
  ASSERT_NE(page, nullptr);
  const HWND hwnd = page->GetSafeHwnd();
  EXPECT_EQ(page->Channel(), channel_);
  EXPECT_EQ(Text(hwnd, IDC_ANALOG_RECEPTION), "Reception: Cable");  // the card's tuner input
  EXPECT_EQ(Text(hwnd, IDC_ANALOG_COUNTRY), "Germany");  // the card's country
  HWND channels = GetDlgItem(hwnd, IDC_ANALOG_CHANNEL);
  ASSERT_EQ(SendMessage(channels, CB_GETCOUNT, 0, 0), 5);  // 2 to 6
  // The box starts at channel 2, so an index is the channel less 2: channel 3 is item 1, and item
  // 2 chosen further down is channel 4.
  EXPECT_EQ(SendMessage(channels, CB_GETCURSEL, 0, 0), 1);
  EXPECT_EQ(Text(hwnd, IDC_ANALOG_FREQUENCY), std::to_string(Nominal(3)) + " Hz");
  HWND stations = GetDlgItem(hwnd, IDC_ANALOG_STATION);
  ASSERT_EQ(SendMessage(stations, CB_GETCOUNT, 0, 0), 2);
  char item[64] = {};
  SendMessage(stations, CB_GETLBTEXT, 1, reinterpret_cast<LPARAM>(item));
  // The second station has no CH_LONG, and the box shows "-" in its place.
  EXPECT_STREQ(item, "ZKV (-)");
  ASSERT_EQ(page->Stations().size(), 2u);
  EXPECT_EQ(page->Stations()[0].nTvUid, 11);

  // A station's short name names the channel, in the list as well.
  Choose(hwnd, IDC_ANALOG_STATION, 0);
  EXPECT_STREQ(channel_->szName, "AVB");
  EXPECT_EQ(Text(hwnd, IDC_ANALOG_NAME), "AVB");
  CChannelListItem* row = list_->FindItem(channel_);
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->GetText(), "AVB");

  // A name typed into the station box names the channel, cut to the
  // entry's length.
  const struct {
    // The 300 typed characters are cut to one less than the size of szName, which leaves room for
    // the terminating null.
    std::string typed, name;
  } names[] = {{"My TV", "My TV"}, {std::string(300, 'x'), std::string(sizeof channel_->szName - 1, 'x')}};
  for (const auto& n : names) {
    SetWindowText(stations, n.typed.c_str());
    Command(hwnd, IDC_ANALOG_STATION, CBN_EDITCHANGE);
    EXPECT_EQ(std::string(channel_->szName), n.name);
    EXPECT_EQ(row->GetText(), n.name);
  }

  // Another tuner channel: the tuner's frequency for it.
  Choose(hwnd, IDC_ANALOG_CHANNEL, 2);
  EXPECT_EQ(channel_->nChannel, 4);
  EXPECT_EQ(channel_->pBinding, Nominal(4));
  // The log's last entry is what the tuner was set to most recently.
  EXPECT_EQ(SimulatedTunerFrequencies().back(), Nominal(4));
  // Fine tuning by the tuner's steps, and back to the channel's own; a
  // step beyond the tuner's range is kept by the channel while the tuner
  // stays on the channel's own frequency.
  const struct {
    int button;
    // `frequency` is what the channel keeps and the page shows, `tuned` what the tuner gets. With
    // the range ending at 62312500, the first step up reaches 62312500 in both; the second stores
    // 62375000 while the tuner goes to 62250000; one step down brings both back to 62312500.
    LONG frequency, tuned;
  } steps[] = {{IDC_ANALOG_FINE_UP, Nominal(4) + kGrain, Nominal(4) + kGrain},
               {IDC_ANALOG_FINE_UP, Nominal(4) + 2 * kGrain, Nominal(4)},
               {IDC_ANALOG_FINE_DOWN, Nominal(4) + kGrain, Nominal(4) + kGrain},
               {IDC_ANALOG_FINE_DOWN, Nominal(4), Nominal(4)},
               {IDC_ANALOG_FINE_UP, Nominal(4) + kGrain, Nominal(4) + kGrain},
               {IDC_ANALOG_FINE_RESET, Nominal(4), Nominal(4)}};
  for (const auto& s : steps) {
    SCOPED_TRACE(s.frequency);
    Command(hwnd, s.button);
    EXPECT_EQ(channel_->pBinding, s.frequency);
    EXPECT_EQ(SimulatedTunerFrequencies().back(), s.tuned);
    EXPECT_EQ(Text(hwnd, IDC_ANALOG_FREQUENCY), std::to_string(s.frequency) + " Hz");
  }
}

TEST_F(AnalogChannelPageTest, TheSearchScansOneChannelPerTickAndASecondPressStopsIt) {
  CChannelPropertyPage_Analog* page = Open();
  ASSERT_NE(page, nullptr);
  const HWND hwnd = page->GetSafeHwnd();
  EXPECT_FALSE(IsWindowVisible(GetDlgItem(hwnd, IDC_ANALOG_PROGRESS)));
  Command(hwnd, IDC_ANALOG_START_SEARCH);
  ASSERT_EQ(page->SearchState(), 1);
  EXPECT_EQ(Text(hwnd, IDC_ANALOG_START_SEARCH), "Stop channel search");
  EXPECT_TRUE(IsWindowVisible(GetDlgItem(hwnd, IDC_ANALOG_PROGRESS)));
  EXPECT_TRUE(list_->IsChannelSearchRunning());
  std::vector<float> progress;
  // The limit of ten ticks is twice what five channels need; a search that never finishes fails
  // the checks below instead of hanging the test.
  for (int tick = 0; tick < 10 && page->SearchState() != 0; ++tick) {
    JxAdvanceClock(kAnalogSearchPeriod);
    JxPumpMessages();
    progress.push_back(page->ProgressMeter().GetChannelLevel(0));
  }
  // Five channels, 2 to 6, one per tick: each adds a fifth, 20 percent. The meter still reads 100
  // after the last tick, when the search has ended and the bar is hidden.
  EXPECT_EQ(progress, (std::vector<float>{20, 40, 60, 80, 100}));
  EXPECT_EQ(page->SearchState(), 0);
  EXPECT_EQ(Text(hwnd, IDC_ANALOG_START_SEARCH), "Start channel search");
  EXPECT_FALSE(IsWindowVisible(GetDlgItem(hwnd, IDC_ANALOG_PROGRESS)));
  EXPECT_FALSE(list_->IsChannelSearchRunning());
  // Channel 3 has no signal but was in the map already and stays in front. 2 and 6 are appended as
  // found; 4, whose station lies 250000 Hz off, is not added.
  EXPECT_EQ(Channels(), (std::vector<std::pair<int32_t, LONG>>{{3, Nominal(3)}, {2, Nominal(2)}, {6, Nominal(6)}}));

  // Pressed twice: the next tick ends it.
  Command(hwnd, IDC_ANALOG_START_SEARCH);
  Command(hwnd, IDC_ANALOG_START_SEARCH);
  // The second press merely marks the search as stopping. The state returns to 0 on the following
  // tick, so the clock has to move once more.
  EXPECT_EQ(page->SearchState(), 3);
  JxAdvanceClock(kAnalogSearchPeriod);
  JxPumpMessages();
  EXPECT_EQ(page->SearchState(), 0);
  EXPECT_FALSE(list_->IsChannelSearchRunning());
}

// A page closed during its search leaves the card ready for the next.
TEST_F(AnalogChannelPageTest, ClosingThePageDuringASearchEndsIt) {
  CChannelPropertyPage_Analog* page = Open();
  ASSERT_NE(page, nullptr);
  Command(page->GetSafeHwnd(), IDC_ANALOG_START_SEARCH);
  ASSERT_EQ(page->SearchState(), 1);
  // One tick lets the scan get under way, so the window closes in the middle of it.
  JxAdvanceClock(kAnalogSearchPeriod);
  JxPumpMessages();
  map_->CloseChannelListWindow();
  JxPumpMessages();
  JXScanState state;
  // The page is gone with the window, so the card itself is asked whether its scan has ended.
  ASSERT_EQ(controller_->Tuner()->GetTuningState(&state, 0), S_OK);
  EXPECT_EQ(state.state, kScanIdle);
  JXScanState start;
  start.state = kScanModeStart;
  // A start that is accepted shows that the closed page no longer holds the scan; the stop after
  // it ends this scan before TearDown.
  EXPECT_EQ(controller_->Tuner()->SetScanState(&start, 0), S_OK);
  start.state = kScanModeStop;
  EXPECT_EQ(controller_->Tuner()->SetScanState(&start, 0), S_OK);
}

TEST_F(AnalogChannelPageTest, AMissingOrEmptyStationListGivesNoStations) {
  const std::string file = folder_ + "/program/" + kStationListFile;
  const struct {
    const char* what;
    const char* text;  // null: no file
  } cases[] = {{"no file", nullptr}, {"no count", "[INTERNAL]\n[INTERNAL0]\nCH_SHORT=AVB\n"}, {"count 0",
                                                                                              "[INTERNAL]\nEntrySize=0\n"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Takes away the file left by the case before, so that "no file" really starts without one.
    fs::remove(file);
    if (c.text) WriteStations(c.text);
    // No window and no tuner are needed: the constructor alone reads the station list.
    CChannelPropertyPage_Analog page(nullptr, nullptr);
    EXPECT_TRUE(page.Stations().empty());
    // Holds for "no file" too, so making the page creates the missing list.
    EXPECT_TRUE(fs::exists(file));
  }
}

TEST_F(AnalogChannelPageTest, AddAndRemoveChangeTheCardsChannels) {
  CChannelPropertyPage_Analog* page = Open();
  ASSERT_NE(page, nullptr);
  const HWND hwnd = page->GetSafeHwnd();
  Command(hwnd, IDC_ANALOG_ADD);
  // The new entry takes channel 2, the card's first, and follows the existing one. Its frequency
  // is 0 because nothing has tuned it yet.
  EXPECT_EQ(Channels(), (std::vector<std::pair<int32_t, LONG>>{{3, Nominal(3)}, {2, 0}}));
  // Remove acts on the list's selection, so the original channel is selected explicitly.
  // Afterwards it has left the map, and the checks go through Channels() instead of channel_.
  list_->SelectEntry(channel_, true);
  Command(hwnd, IDC_ANALOG_REMOVE);
  ASSERT_EQ(Channels().size(), 1u);
  EXPECT_EQ(Channels()[0].first, 2);
}

// The mouse on the skinned button: its press, release and click reach the
// page, and only the click adds a channel.
TEST_F(AnalogChannelPageTest, AClickOnAddAddsOneChannel) {
  CChannelPropertyPage_Analog* page = Open();
  ASSERT_NE(page, nullptr);
  const HWND add = GetDlgItem(page->GetSafeHwnd(), IDC_ANALOG_ADD);
  ASSERT_NE(add, nullptr);
  const size_t before = Channels().size();
  RECT r{};
  GetClientRect(add, &r);
  // A client rectangle starts at 0,0, so half of right and bottom is the button's middle. Unlike
  // Command, this goes through the button's own press and release.
  JxClickClient(add, POINT{r.right / 2, r.bottom / 2});
  JxPumpMessages();
  EXPECT_EQ(Channels().size(), before + 1);
}

TEST_F(AnalogChannelPageTest, UpAndDownMoveTheChosenChannelAndInputsKeepTheirTuning) {
  CChannelPropertyPage_Analog* page = Open();
  ASSERT_NE(page, nullptr);
  const HWND hwnd = page->GetSafeHwnd();
  Command(hwnd, IDC_ANALOG_ADD);
  ASSERT_EQ(Order(), (std::vector<int32_t>{3, 2}));
  // The card's inputs share the chain with the channels and may stand between them, so they are
  // passed over.
  CHANNEL_LIST_ENTRY* added = channel_->pNext;
  while (added && (added->dwFlags & 3) != 0) added = added->pNext;
  ASSERT_NE(added, nullptr);
  list_->SelectEntry(added, true);
  const struct {
    int button;
    // Each direction is pressed twice: the first press swaps the two channels, the second finds
    // the entry at the chain's end and leaves the order alone.
    std::vector<int32_t> order;
  } moves[] = {{IDC_ANALOG_UP, {2, 3}}, {IDC_ANALOG_UP, {2, 3}}, {IDC_ANALOG_DOWN, {3, 2}}, {IDC_ANALOG_DOWN, {3, 2}}};
  for (const auto& m : moves) {
    Command(hwnd, m.button);
    EXPECT_EQ(Order(), m.order);
    CHANNEL_LIST_ENTRY* selected = nullptr;
    ASSERT_TRUE(list_->GetSelectedEntry(&selected));
    // The selection stays with the moved entry, which is what lets the next press move the same
    // one.
    EXPECT_EQ(selected, added);
  }

  // An input of the card is shown, but has no tuner channel or station.
  CHANNEL_LIST_ENTRY* input = nullptr;
  map_->ResetChannelCursor();
  // The walk runs to the end of the map but keeps the first input it meets.
  while (CHANNEL_LIST_ENTRY* e = map_->GetNextChannel(0))
    if ((e->dwFlags & 3) != 0 && !input) input = e;
  ASSERT_NE(input, nullptr);
  // Set on the page directly, so the list's selection plays no part in what the page shows.
  page->SetChannel(input);
  EXPECT_EQ(page->Channel(), input);
  EXPECT_EQ(Text(hwnd, IDC_ANALOG_NAME), input->szName);
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(hwnd, IDC_ANALOG_STATION)));
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(hwnd, IDC_ANALOG_CHANNEL)));
  // Going back to a tuner channel has to enable both boxes again; the page is reused from entry to
  // entry.
  page->SetChannel(channel_);
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(hwnd, IDC_ANALOG_STATION)));
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(hwnd, IDC_ANALOG_CHANNEL)));
}
