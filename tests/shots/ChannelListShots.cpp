// The TV channel list on its own, over a receiver's channels: a provider's
// folder open with the current channel chosen, a favourite and a guide mark;
// a folder of more channels than fit; and the window widened for the
// device's channel page.
#include "Shots.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <utility>

#include "capture/capturebase/SnapShot.h"
#include "capture/common/CaptureTvServices.h"
#include "capture/dscapturectrl/AnalogTuner.h"
#include "capture/dscapturectrl/ControllerFactory.h"
#include "capture/dscapturectrl/DirectShowController.h"
#include "formats/support/FfmpegTool.h"
#include "outside/devices/sim/SimulatedDevices.h"
#include "core/settings/ProgramSettings.h"
#include "core/text/ResString.h"
#include "platform/com/ComRuntime.h"
#include "platform/media/dshow/DShow.h"
#include "platform/media/dshow/DeviceEnumerator.h"
#include "tv/channels/ChannelListWindow.h"
#include "tv/channels/ChannelMap.h"
#include "tv/dvb/BdaCaptureController.h"
#include "tv/dvb/DigitalTvController.h"
#include "tv/dvb/DvbChannelPages.h"
#include "tv/dvb/LnbDialog.h"
#include "tv/services/TvServices.h"
#include "support/TestSupport.h"

namespace shots {
namespace {

namespace fs = std::filesystem;

// The receiver's facts of the scene's channels: one transponder of three
// programmes (a channel's number is its transponder << 16 | its programme),
// a second of one; Aven, the current channel, a favourite with two sound
// tracks.
struct SceneChannel {
  const char* name;
  // The upper 16 bits are the index of the transponder and the lower ones the index of the
  // programme within it, both from zero: 0x10000 is programme 0 of transponder 1. Zero is
  // therefore a valid channel, not a missing one.
  int32_t channel;
  // Also gives the programme its second sound track in SceneReceiver.
  bool favourite;
  bool radio;
};
constexpr SceneChannel kNews{"Kestrel News", 0x00000, false, false};
constexpr SceneChannel kAven{"Aven", 0x00001, true, false};
constexpr SceneChannel kRadio{"Culture Radio", 0x00002, false, true};
constexpr SceneChannel kCity{"Larkhill TV", 0x10000, false, false};

// Fills a digital receiver with the facts a scan would have left, without a device. The positions
// in m_Streams and Programs are what the channel numbers, the channel order and the favourites
// refer to, so all of them have to change together.
class SceneReceiver {
 public:
  SceneReceiver() {
    HRESULT hr = S_OK;
    controller_ = new CDigitalTvController(nullptr, nullptr, &hr);
    // The scene's own reference. The destructor gives it up with Release and never deletes the
    // controller directly.
    controller_->AddRef();
    CBDACaptureCtrl& r = controller_->Receiver();
    r.m_eNetType = kDvbNetworkTerrestrial;
    // Runs parallel to the transponders below: entry t is the frequency of transponder t, and t is
    // also the upper half of its channels' numbers.
    const int32_t frequencies[] = {506000, 522000};
    const std::vector<SceneChannel> transponders[] = {{kNews, kAven, kRadio}, {kCity}};
    for (int t = 0; t < 2; ++t) {
      auto transponder = std::make_unique<DVB_STREAM_INFO>();
      transponder->nNetworkType = kDvbNetworkTerrestrial;
      transponder->lFrequency = frequencies[t];
      for (const SceneChannel& c : transponders[t]) {
        auto program = std::make_unique<DVB_PROGRAM>();
        // Spaces the programmes 0x10 apart and the transponders 0x100 apart, so that no two share
        // a PID. Aven, programme 1 of transponder 0, gets 0x110 for its picture and 0x111 and
        // 0x112 for its sound; Larkhill TV starts at 0x200.
        const uint16_t base = static_cast<uint16_t>(0x100 + 0x10 * (c.channel & 0xFF) + 0x100 * t);
        // Numbers start again on each transponder: Kestrel News and Larkhill TV are both 101, and
        // just the transponder tells them apart.
        program->nProgramNumber = 101 + (c.channel & 0xFF);
        program->strServiceName = c.name;
        program->strProviderName = t == 0 ? "Public broadcaster" : "Regional";
        // A radio programme gets neither a video PID nor a video stream, but its sound still sits
        // at base + 1, as it does for the others.
        if (!c.radio) {
          program->wVideoPid = base;
          program->Streams.push_back({1, 2, base, program->nProgramNumber, base, 0});
        }
        program->wAudioPid = static_cast<uint16_t>(base + 1);
        program->Streams.push_back({2, 3, static_cast<uint16_t>(base + 1), program->nProgramNumber, base, 0});
        if (c.favourite) {
          program->Streams.push_back({2, 6, static_cast<uint16_t>(base + 2), program->nProgramNumber, base, 0});
          program->dwFlags = kProgramFavourite;
        }
        transponder->Programs.push_back(std::move(program));
      }
      r.m_Streams.push_back(std::move(transponder));
    }
    // Pairs of transponder and programme index, one for each programme added above. A new channel
    // needs its pair here too.
    r.m_ChannelOrder = {{0, 0}, {0, 1}, {0, 2}, {1, 0}};
    r.m_Favourites = {{0, kAven.channel & 0xFF}};
    r.m_nActiveTransponder = 0;
    r.m_nActiveProgram = kAven.channel & 0xFF;
    // Assigning through the DVB_TUNING reference copies only that part of the first transponder,
    // the one that holds the active programme, and leaves its programme list out.
    static_cast<DVB_TUNING&>(r.m_Tuning) = *r.m_Streams[0];
  }
  ~SceneReceiver() { controller_->Release(); }
  // A copy would release the same single reference a second time.
  SceneReceiver(const SceneReceiver&) = delete;
  SceneReceiver& operator=(const SceneReceiver&) = delete;
  CDigitalTvController* Controller() const { return controller_; }

 private:
  CDigitalTvController* controller_ = nullptr;
};

// The device's tuner, quiet: it tunes nothing and never searches. Its
// channel page is the one a terrestrial receiver shows, on the receiver
// that holds the channels' facts, placed where the list asks and told the
// channel the list gives, as the tuners' pages are.
struct QuietTuner : IJXTuner {
  HRESULT QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
  // The count is fixed because the tuner is a plain member of ChannelListScene: its lifetime is
  // the scene's, and Release must not delete it.
  ULONG AddRef() override { return 1; }
  ULONG Release() override { return 1; }
  HRESULT Tune(CHANNEL_LIST_ENTRY*) override { return S_OK; }
  HRESULT SetScanState(JXScanState*, LONG) override { return S_OK; }
  HRESULT GetTuningState(JXScanState* record, LONG) override {
    record->state = 0;
    return S_OK;
  }
  // One call both opens and removes the page. Removal is handled first and succeeds even when
  // there is no page. A request to open while the page's window exists also succeeds, but neither
  // moves the page nor tells it the channel again.
  HRESULT ShowChannelPage(JXChannelPageRequest* request) override {
    if (!request) return E_FAIL;
    if (request->destroy) {
      // The window is destroyed while its page object still exists; the object is freed only
      // afterwards.
      if (page && page->GetSafeHwnd()) page->DestroyWindow();
      page.reset();
      return S_OK;
    }
    if (page && page->GetSafeHwnd()) return S_OK;
    if (!receiver) return E_FAIL;
    page.reset(CreateDvbChannelPage(kDvbNetworkTerrestrial, receiver->Tuner(), request->parent));
    if (!page) return E_FAIL;
    // The request gives the edges of the area, while MoveWindow wants a width and a height, hence
    // the subtractions.
    page->MoveWindow(request->left, request->top, request->right - request->left, request->bottom - request->top,
                     TRUE);
    page->ShowWindow(SW_SHOW);
    page->OnChannelSelected(request->entry);
    return S_OK;
  }
  // Borrowed from the scene's SceneReceiver. While it is null, a request to open the page fails.
  CDigitalTvController* receiver = nullptr;
  std::unique_ptr<CChannelPropertyPage_DVB> page;
};

// Builds the channel list's tree by hand over the receiver's facts. Tree and receiver are tied
// together only by the channel numbers, so an entry takes its number from the same SceneChannel
// that made its programme.
class ChannelListScene {
 public:
  // extraChannels more channels in the regional folder, which is open then.
  explicit ChannelListScene(int extraChannels = 0) {
    folder_ = jxtest::ScratchDir("shots-channellist");
    fs::create_directories(folder_);
    map_ = std::make_unique<CChannelMap>((folder_ / "devicemanager.dat").string());
    TSettings row{};
    std::strcpy(row.szVideoDriver, "sim");
    std::strcpy(row.szDeviceDescription, "DVB-T receiver");
    map_->AttachDevice(&tuner_, &row, "DVB-T receiver");
    tuner_.receiver = receiver_.Controller();
    receiver_.Controller()->Receiver().SetChannelMap(map_.get(), &tuner_);
    device_ = map_->GetCurrentDevice();
    device_->dwFlags |= ENTRY_CAN_FAVOURITE | ENTRY_CAN_EPG;
    // The favourites folder under the name the receiver gives it.
    CHANNEL_LIST_ENTRY* favourites =
        Add(device_, ENTRY_KIND_FAVOURITES, GetResStringOrDefault(135, "Favorite"), 0, 0);
    // Aven is in the tree twice, here and in its provider's folder. current_ points at the entry
    // in the provider's folder, so that is the one Open selects.
    Add(favourites, ENTRY_KIND_CHANNEL, kAven.name, kAven.channel, ENTRY_FAVOURITE);
    CHANNEL_LIST_ENTRY* publicTv = Add(device_, ENTRY_KIND_BOUQUET, "Public broadcaster", 0, 0);
    Add(publicTv, ENTRY_KIND_CHANNEL, kNews.name, kNews.channel, ENTRY_EPG);
    current_ = Add(publicTv, ENTRY_KIND_CHANNEL, kAven.name, kAven.channel, 0);
    Add(publicTv, ENTRY_KIND_CHANNEL, kRadio.name, kRadio.channel, ENTRY_RADIO);
    CHANNEL_LIST_ENTRY* regional = Add(device_, ENTRY_KIND_BOUQUET, "Regional", 0, 0);
    Add(regional, ENTRY_KIND_CHANNEL, kCity.name, kCity.channel, 0);
    const char* towns[] = {"Bay TV", "Harbour TV", "Hill Radio", "Lake TV", "Market TV", "North TV", "Park TV",
                           "River TV", "South TV", "Valley TV", "West TV", "Wood Radio"};
    // The numbers carry on after Larkhill TV's 0x10000, from 0x10001 to 0x1000C for twelve
    // channels. The receiver has no programmes for them, which suits LongListShot because it never
    // opens the channel page. Beyond twelve, the names repeat.
    for (int i = 0; i < extraChannels; ++i) {
      CHANNEL_LIST_ENTRY* e = Add(regional, ENTRY_KIND_CHANNEL, towns[i % 12], 0x10001 + i, 0);
      if (std::strstr(e->szName, "Radio")) e->dwFlags |= ENTRY_RADIO;
    }
    if (extraChannels > 0) current_ = regional->pFirstChild;
    // Stops two entries before the end, so that channels remain below the current one. With twelve
    // extra channels it takes ten steps from Larkhill TV and ends on Valley TV, with West TV and
    // Wood Radio after it. With none the loop does not run, and current_ stays on Aven.
    for (int i = 0; i < extraChannels - 2 && current_->pNext; ++i) current_ = current_->pNext;
  }
  // The list window goes first, while the tuner that serves its page is still there. The receiver
  // is then detached from the map before the map is freed, because receiver_ lives on until the
  // members are destroyed.
  ~ChannelListScene() {
    map_->CloseChannelListWindow();
    receiver_.Controller()->Receiver().SetChannelMap(nullptr, nullptr);
    map_.reset();
    fs::remove_all(folder_);
  }
  CHANNEL_LIST_ENTRY* Current() const { return current_; }
  CVCRChannelList* Open() {
    map_->ShowChannelListWindow(true);
    JxPumpMessages();
    CVCRChannelList* w = map_->ChannelListWindow();
    // The channel is selected only once the window exists, and the second pump lets the list draw
    // the selection before the grab. The caller does not own the window returned; the destructor
    // closes it through the map.
    if (w) map_->SelectChannel(current_, true);
    JxPumpMessages();
    return w;
  }

 private:
  CHANNEL_LIST_ENTRY* Add(CHANNEL_LIST_ENTRY* parent, int type, const char* name, int channel, uint32_t flags) {
    CHANNEL_LIST_ENTRY* e = CChannelMap::NewEntry();
    e->nType = type;
    e->nChannel = channel;
    e->dwFlags = flags;
    std::strcpy(e->szName, name);
    map_->AddEntry(e, device_, 0);
    // Set after AddEntry, which is given the device, so that the entry ends up under its folder.
    e->pParent = parent;
    CHANNEL_LIST_ENTRY** link = &parent->pFirstChild;
    CHANNEL_LIST_ENTRY* previous = nullptr;
    // Walks to the first empty link, so entries keep the order in which they are added. In an
    // empty folder that link is pFirstChild itself, and pPrev stays null; for a third channel it
    // is the second one's pNext.
    while (*link) {
      previous = *link;
      link = &(*link)->pNext;
    }
    *link = e;
    e->pPrev = previous;
    return e;
  }

  fs::path folder_;
  SceneReceiver receiver_;
  // Declared before map_, which has this tuner attached, so that the tuner is destroyed after the
  // map.
  QuietTuner tuner_;
  std::unique_ptr<CChannelMap> map_;
  CHANNEL_LIST_ENTRY* device_ = nullptr;
  CHANNEL_LIST_ENTRY* current_ = nullptr;
};

// A provider's folder of more channels than the list shows, the current one
// near its end: the bar, its arrows and its thumb beside the channels.
void LongListShot(ShotFixture&, ShotRun& run) {
  ChannelListScene scene(12);
  if (CVCRChannelList* w = scene.Open()) run.Grab(w->GetSafeHwnd());
}

void ListShot(ShotFixture&, ShotRun& run) {
  ChannelListScene scene;
  if (CVCRChannelList* w = scene.Open()) run.Grab(w->GetSafeHwnd());
}

// The button's command is sent straight to the list window, as a click on it would do. The page
// that then appears comes from QuietTuner::ShowChannelPage.
void WidenedShot(ShotFixture&, ShotRun& run) {
  ChannelListScene scene;
  CVCRChannelList* w = scene.Open();
  if (!w) return;
  ::SendMessage(w->GetSafeHwnd(), WM_COMMAND, MAKEWPARAM(IDC_VCR_CHANNELLIST_ADVANCED, BN_CLICKED), 0);
  JxPumpMessages();
  run.Grab(w->GetSafeHwnd());
}

// An analog TV card's channels, on the simulated card: its tuner reaches
// channels 2 to 69 of the European plan, and the channels in the list are
// tuner channels of it.
class AnalogCardScene {
 public:
  // May return early when there is no controller or the card cannot be initialised; map_ and
  // current_ are then null and OpenWidened gives no window. Whatever the destructor puts back is
  // saved before the first return, and new replacements have to keep to that.
  AnalogCardScene() {
    CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    JxRegisterGraphKitClasses();
    JxRegisterFrameGrabClass();
    folder_ = jxtest::ScratchDir("shots-analog-card");
    const fs::path devices = folder_ / "devices";
    fs::create_directories(devices);
    const std::string frames = readerfix::FfmpegFixture(
        "channellist-analog-bars.yuv", {"-f", "lavfi", "-i", "smptebars=size=64x48:rate=25", "-frames:v", "1", "-f",
                                        "rawvideo", "-pix_fmt", "yuyv422"});
    if (!frames.empty()) fs::copy_file(frames, devices / "card.yuv", fs::copy_options::overwrite_existing);
    // The channels marked with a signal, 5, 21 and 33, are the ones the list gets below.
    std::ofstream(devices / "card.ini")
        << "[Device]\nCategory=video\nFriendlyName=Simulated TV Card\nBus=pci\nMedia=video/yuy2\n"
           "Width=64\nHeight=48\nFrameRate=25\nLoop=1\nSource=card.yuv\nInputs=tuner,composite,svideo\n"
           "AudioInputs=tuner,line\nChannels=2-69\nChannelPlan=48250000+7000000\nChannel5=signal\n"
           "Channel21=signal\nChannel33=signal\n";
    before_ = JxSetCaptureDeviceSource(nullptr);
    InstallSimulatedDevices();
    setenv(kDeviceSimulationVariable, devices.string().c_str(), 1);
    // Taken before InstallTvServices and the change to recorderWindow, so that the destructor can
    // put back the whole set at once.
    services_ = CaptureTvServiceSlot().Get();
    InstallTvServices();
    // The card's page serves the video recorder, whose window the list
    // stands in.
    CaptureTvServiceSlot().Update([](CaptureTvServices& s) { s.recorderWindow = [] { return &Recorder(); }; });
    // Replaces the wait after tuning with one that returns at once, so the shot is not held up by
    // it. The previous function is kept for the destructor.
    settle_ = SetTunerSettleWait([](DWORD) {});
    // The list stands beside the recorder's monitor, a PAL picture at the
    // window's top left.
    std::copy(std::begin(ProgramSettings.VidRecVideoMonitor), std::end(ProgramSettings.VidRecVideoMonitor),
              std::begin(monitor_));
    // Height comes before width, then the position: 720 by 576 at (0, 0).
    const int32_t monitor[4] = {576, 720, 0, 0};
    std::copy(std::begin(monitor), std::end(monitor), std::begin(ProgramSettings.VidRecVideoMonitor));
    controller_ = CreateCaptureController(nullptr, 0);
    if (!controller_) return;
    controller_->AddRef();
    int32_t count = 0;
    controller_->EnumerateDevices(&count, 4 | 8);
    JXVideoDevice card{};
    card.size = kJXVideoDeviceSize;
    // The folder describes a single device, so index 0 is the simulated card. The size field is
    // filled in before the call, to tell the controller which structure it is given.
    if (FAILED(controller_->GetDeviceInfo(0, &card)) || FAILED(controller_->Initialize(&card))) return;
    map_ = std::make_unique<CChannelMap>((folder_ / "devicemanager.dat").string());
    TSettings row{};
    std::strcpy(row.szVideoDriver, "sim");
    std::strcpy(row.szDeviceDescription, "Simulated TV Card");
    map_->AttachDevice(controller_->Tuner(), &row, "Simulated TV Card");
    controller_->SetChannelMap(map_.get());
    CHANNEL_LIST_ENTRY* device = map_->GetCurrentDevice();
    // The list keeps this order and is not sorted by number. Aven, in the middle on channel 5,
    // becomes the current channel.
    const std::pair<const char*, int> channels[] = {{"Kestrel News", 21}, {"Aven", 5}, {"Culture TV", 33}};
    CHANNEL_LIST_ENTRY* previous = nullptr;
    for (const auto& [name, number] : channels) {
      CHANNEL_LIST_ENTRY* e = CChannelMap::NewEntry();
      e->nType = ENTRY_KIND_CHANNEL;
      e->nChannel = number;
      std::strcpy(e->szName, name);
      map_->AddEntry(e, device, 0);
      e->pParent = device;
      (previous ? previous->pNext : device->pFirstChild) = e;
      e->pPrev = previous;
      previous = e;
      if (number == 5) current_ = e;
    }
  }
  // Each step relies on the one before. The window closes while the controller that serves its
  // page still exists, the controller goes before the map it was given, and COM ends only after
  // the controller is released. The null checks cover a constructor that returned early.
  ~AnalogCardScene() {
    if (map_) map_->CloseChannelListWindow();
    JxPumpMessages();
    if (controller_) {
      controller_->Shutdown();
      controller_->Release();
    }
    map_.reset();
    SetTunerSettleWait(settle_);
    std::copy(std::begin(monitor_), std::end(monitor_), std::begin(ProgramSettings.VidRecVideoMonitor));
    CaptureTvServiceSlot().Exchange(services_);
    JxSetCaptureDeviceSource(before_);
    unsetenv(kDeviceSimulationVariable);
    CoUninitialize();
    fs::remove_all(folder_);
  }
  AnalogCardScene(const AnalogCardScene&) = delete;
  AnalogCardScene& operator=(const AnalogCardScene&) = delete;

  // The list with the current channel tuned, widened by the card's page.
  CVCRChannelList* OpenWidened() {
    if (!map_ || !current_) return nullptr;
    map_->ShowChannelListWindow(true);
    JxPumpMessages();
    CVCRChannelList* w = map_->ChannelListWindow();
    if (!w) return nullptr;
    // Selected before the list is widened, so that the card's page opens on a channel that is
    // already current.
    map_->SelectChannel(current_, true);
    JxPumpMessages();
    ::SendMessage(w->GetSafeHwnd(), WM_COMMAND, MAKEWPARAM(IDC_VCR_CHANNELLIST_ADVANCED, BN_CLICKED), 0);
    JxPumpMessages();
    return w;
  }

 private:
  static CWnd& Recorder() {
    // Static, so the reference handed out by recorderWindow stays valid however long the service
    // is held. No window is ever created for it.
    static CWnd recorder;
    return recorder;
  }

  fs::path folder_;
  JxCaptureDeviceSource before_ = nullptr;
  CaptureTvServices services_;
  TunerSettleWait settle_ = nullptr;
  int32_t monitor_[4] = {};
  CDirectShowController* controller_ = nullptr;
  std::unique_ptr<CChannelMap> map_;
  CHANNEL_LIST_ENTRY* current_ = nullptr;
};

// The analog card's page in the widened list, on the current channel.
void AnalogShot(ShotFixture&, ShotRun& run) {
  AnalogCardScene scene;
  if (CVCRChannelList* w = scene.OpenWidened()) run.Grab(w->GetSafeHwnd());
}

void LnbShot(ShotFixture&, ShotRun& run) {
  CBDACaptureCtrl controller;
  controller.m_eNetType = kDvbNetworkSatellite;
  // In kHz, the usual figures of a universal LNB: 9.75 and 10.6 GHz for the oscillators, changing
  // over at 11.7 GHz.
  controller.m_Tuning.lLowOscillator = 9750000;
  controller.m_Tuning.lHighOscillator = 10600000;
  controller.m_Tuning.lLnbSwitch = 11700000;
  CBDAAdvanced dialog(&controller, nullptr);
  if (!dialog.Create(IDD_BDA_ADVANCED, nullptr)) return;
  dialog.ShowWindow(SW_SHOW);
  JxPumpMessages();
  run.Grab(dialog.GetSafeHwnd());
  dialog.DestroyWindow();
}

// A receiver of the kind with two scanned programmes on one transponder,
// its channel list widened by its page; the first programme tuned.
void DigitalPageShot(ShotRun& run, int32_t type) {
  // Unlike ChannelListScene, this builds no entries itself: it fills in the receiver's
  // transponder, and BuildChannelTree makes the list from that. The type selects the tuning values
  // here and is stored in the receiver as its network type.
  const fs::path folder = jxtest::ScratchDir("shots-dvbpage");
  fs::create_directories(folder);
  HRESULT hr = S_OK;
  auto* controller = new CDigitalTvController(nullptr, nullptr, &hr);
  controller->AddRef();
  CBDACaptureCtrl& receiver = controller->Receiver();
  receiver.m_eNetType = type;
  auto transponder = std::make_unique<DVB_STREAM_INFO>();
  // A transponder as its network carries it: the satellite's horizontal one
  // at 22000 symbols with 5/6 FEC, the cable's at 6900 symbols.
  transponder->lFrequency = type == kDvbNetworkSatellite ? 11494000 : 506000;
  // A terrestrial transponder has no symbol rate, so it gets 0. It shares its frequency with the
  // cable one.
  transponder->lSymbolRate = type == kDvbNetworkSatellite ? 22000 : type == kDvbNetworkCable ? 6900 : 0;
  if (type == kDvbNetworkSatellite) {
    transponder->nInnerFecRate = 6;  // 5/6
    transponder->nPolarisation = 1;  // LINEAR H
  }
  const char* names[] = {"Kestrel News", "Culture Radio"};
  for (int i = 0; i < 2; ++i) {
    auto program = std::make_unique<DVB_PROGRAM>();
    program->nProgramNumber = 101 + i;
    program->strServiceName = names[i];
    program->strProviderName = "Public broadcaster";
    // Gives 0x101 for the first programme and 0x103 for the second. The stream entries below
    // repeat these PIDs and the programme numbers 101 and 102 as literals, so they have to be
    // changed together.
    program->wAudioPid = static_cast<uint16_t>(0x101 + 2 * i);
    if (i == 0) {
      program->wVideoPid = 0x100;
      program->Streams.push_back({1, 2, 0x100, 101, 0x100, 0});
      program->Streams.push_back({2, 3, 0x101, 101, 0x100, 0});
      program->Streams.push_back({2, 6, 0x105, 101, 0x100, 0});
      program->dwFlags = kProgramFavourite | kProgramEpgRequested;
    } else {
      program->Streams.push_back({2, 3, 0x103, 102, 0x103, 0});
    }
    transponder->Programs.push_back(std::move(program));
  }
  // Has to come before the move on the next line, which leaves transponder null.
  static_cast<DVB_TUNING&>(receiver.m_Tuning) = *transponder;
  receiver.m_Streams.push_back(std::move(transponder));
  receiver.m_ChannelOrder = {{0, 0}, {0, 1}};
  receiver.m_Favourites = {{0, 0}};
  receiver.m_nActiveTransponder = 0;
  receiver.m_nActiveProgram = 0;
  {
    CChannelMap map((folder / "devicemanager.dat").string());
    TSettings row{};
    std::strcpy(row.szVideoDriver, "bda");
    std::strcpy(row.szDeviceDescription, "Digital receiver");
    map.AttachDevice(controller->Tuner(), &row, "Digital receiver");
    receiver.SetChannelMap(&map, controller->Tuner());
    // Needs both the filled streams and the map set just above, since the entries built from the
    // streams go into that map.
    receiver.BuildChannelTree(false, true);
    map.ShowChannelListWindow(true);
    JxPumpMessages();
    if (CVCRChannelList* w = map.ChannelListWindow()) {
      // Starting again from the top, the first step gives the first channel of the tree, or null
      // when it has none; the page is then opened without a selection.
      map.ResetChannelCursor();
      if (CHANNEL_LIST_ENTRY* first = map.GetNextChannel(0)) map.SelectChannel(first, true);
      ::SendMessage(w->GetSafeHwnd(), WM_COMMAND, MAKEWPARAM(IDC_VCR_CHANNELLIST_ADVANCED, BN_CLICKED), 0);
      JxPumpMessages();
      run.Grab(w->GetSafeHwnd());
    }
    map.CloseChannelListWindow();
    JxPumpMessages();
  }
  controller->Release();
  fs::remove_all(folder);
}

void TerrestrialShot(ShotFixture&, ShotRun& run) { DigitalPageShot(run, kDvbNetworkTerrestrial); }
void SatelliteShot(ShotFixture&, ShotRun& run) { DigitalPageShot(run, kDvbNetworkSatellite); }
void CableShot(ShotFixture&, ShotRun& run) { DigitalPageShot(run, kDvbNetworkCable); }

std::vector<Shot> ChannelListShotTable() {
  return {
      {"channellist", "Channel list: a receiver's channels, a provider's folder open on the current channel", ListShot},
      {"channellist-long", "Channel list: a provider's folder of more channels than fit, scrolled to the current one",
       LongListShot},
      {"channellist-advanced", "Channel list: widened by the device's channel page, showing the current channel's facts",
       WidenedShot},
      {"channellist-lnb", "LNB configuration of a satellite receiver", LnbShot},
      {"channellist-analog", "Channel list with an analog TV card's channel page", AnalogShot},
      {"channellist-dvbt", "Channel list with a terrestrial receiver's channel page", TerrestrialShot},
      {"channellist-dvbs", "Channel list with a satellite receiver's channel page", SatelliteShot},
      {"channellist-dvbc", "Channel list with a cable receiver's channel page", CableShot},
  };
}

const ShotGroup kChannelListShots("76-channellist", ChannelListShotTable);

}  // namespace
}  // namespace shots
