// The TV channel list on its own, over a receiver's channels: a provider's
// folder open with the current channel chosen, a favourite and a guide mark;
// and the window widened for the device's channel page.
#include "Shots.h"

#include <cstring>
#include <filesystem>
#include <memory>

#include "capture/dscapturectrl/AnalogTuner.h"
#include "tv/channels/ChannelListWindow.h"
#include "tv/channels/ChannelMap.h"
#include "tv/dvb/BdaCaptureController.h"
#include "tv/dvb/LnbDialog.h"

namespace shots {
namespace {

namespace fs = std::filesystem;

struct QuietTuner : IJXTuner {
  HRESULT QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
  ULONG AddRef() override { return 1; }
  ULONG Release() override { return 1; }
  HRESULT Tune(CHANNEL_LIST_ENTRY*) override { return S_OK; }
  HRESULT SetScanState(JXScanState*, LONG) override { return S_OK; }
  HRESULT GetTuningState(JXScanState* record, LONG) override {
    record->state = 0;
    return S_OK;
  }
  HRESULT ShowChannelPage(JXChannelPageRequest*) override { return S_OK; }
};

class ChannelListScene {
 public:
  ChannelListScene() {
    folder_ = fs::temp_directory_path() / "jx-shots-channellist";
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    map_ = std::make_unique<CChannelMap>((folder_ / "devicemanager.dat").string());
    TSettings row{};
    std::strcpy(row.szVideoDriver, "sim");
    std::strcpy(row.szDeviceDescription, "DVB-T receiver");
    map_->AttachDevice(&tuner_, &row, "DVB-T receiver");
    device_ = map_->GetCurrentDevice();
    device_->dwFlags |= ENTRY_CAN_FAVOURITE | ENTRY_CAN_EPG;
    CHANNEL_LIST_ENTRY* favourites = Add(device_, ENTRY_KIND_FAVOURITES, "Favorites", 0, 0);
    Add(favourites, ENTRY_KIND_CHANNEL, "Arte", 0x10002, ENTRY_FAVOURITE);
    CHANNEL_LIST_ENTRY* publicTv = Add(device_, ENTRY_KIND_BOUQUET, "Public broadcaster", 0, 0);
    Add(publicTv, ENTRY_KIND_CHANNEL, "News 24", 0x10001, ENTRY_EPG);
    current_ = Add(publicTv, ENTRY_KIND_CHANNEL, "Arte", 0x10002, 0);
    Add(publicTv, ENTRY_KIND_CHANNEL, "Culture Radio", 0x10003, ENTRY_RADIO);
    CHANNEL_LIST_ENTRY* regional = Add(device_, ENTRY_KIND_BOUQUET, "Regional", 0, 0);
    Add(regional, ENTRY_KIND_CHANNEL, "City TV", 0x20001, 0);
  }
  ~ChannelListScene() {
    map_->CloseChannelListWindow();
    map_.reset();
    fs::remove_all(folder_);
  }
  CVCRChannelList* Open() {
    map_->ShowChannelListWindow(true);
    JxPumpMessages();
    CVCRChannelList* w = map_->ChannelListWindow();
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
    e->pParent = parent;
    CHANNEL_LIST_ENTRY** link = &parent->pFirstChild;
    CHANNEL_LIST_ENTRY* previous = nullptr;
    while (*link) {
      previous = *link;
      link = &(*link)->pNext;
    }
    *link = e;
    e->pPrev = previous;
    return e;
  }

  fs::path folder_;
  QuietTuner tuner_;
  std::unique_ptr<CChannelMap> map_;
  CHANNEL_LIST_ENTRY* device_ = nullptr;
  CHANNEL_LIST_ENTRY* current_ = nullptr;
};

void ListShot(ShotFixture&, ShotRun& run) {
  ChannelListScene scene;
  if (CVCRChannelList* w = scene.Open()) run.Grab(w->GetSafeHwnd());
}

void WidenedShot(ShotFixture&, ShotRun& run) {
  ChannelListScene scene;
  CVCRChannelList* w = scene.Open();
  if (!w) return;
  ::SendMessage(w->GetSafeHwnd(), WM_COMMAND, MAKEWPARAM(IDC_VCR_CHANNELLIST_ADVANCED, BN_CLICKED), 0);
  JxPumpMessages();
  run.Grab(w->GetSafeHwnd());
}

void LnbShot(ShotFixture&, ShotRun& run) {
  CBDACaptureCtrl controller;
  controller.m_eNetType = kDvbNetworkSatellite;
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

std::vector<Shot> ChannelListShotTable() {
  return {
      {"channellist", "Channel list: a receiver's channels, a provider's folder open on the current channel", ListShot},
      {"channellist-advanced", "Channel list: widened by the device's channel page", WidenedShot},
      {"channellist-lnb", "LNB configuration of a satellite receiver", LnbShot},
  };
}

const ShotGroup kChannelListShots("76-channellist", ChannelListShotTable);

}  // namespace
}  // namespace shots
