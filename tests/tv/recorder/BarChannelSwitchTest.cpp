// A channel switch of the TV bar when the device's channels are in the
// channel map: the bar opens on the map's current channel; the map tunes,
// so its current channel (which the guide and the planned recordings read)
// moves with the switch, the bar names the channel, and an open guide
// window shows it in its channel field.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "capture/dscapturectrl/AnalogTuner.h"
#include "platform/ui/User.h"
#include "records/ChannelList.h"
#include "tv/channels/ChannelMap.h"
#include "tv/epg/EpgDataManager.h"
#include "tv/epg/EpgDialog.h"
#include "tv/recorder/RecorderBottomBar.h"

#include "RecorderFixture.h"

namespace recordertest {
namespace {

// A tuner of the channel map that tells what it was asked to tune.
struct ListTuner : IJXTuner {
  HRESULT QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
  ULONG AddRef() override { return 1; }
  ULONG Release() override { return 1; }
  HRESULT Tune(CHANNEL_LIST_ENTRY* entry) override {
    tuned.push_back(entry->szName);
    return S_OK;
  }
  HRESULT SetScanState(JXScanState*, LONG) override { return S_OK; }
  HRESULT GetTuningState(JXScanState*, LONG) override { return S_OK; }
  HRESULT ShowChannelPage(JXChannelPageRequest*) override { return S_OK; }
  std::vector<std::string> tuned;
};

std::string ItemText(HWND dialog, int id) {
  char text[256] = {};
  ::GetDlgItemText(dialog, id, text, sizeof text);
  return text;
}

class BarChannelSwitch : public RecorderTest {
 protected:
  void SetUp() override {
    RecorderTest::SetUp();
    map_ = std::make_unique<CChannelMap>(Path("devicemanager.dat"));
    TSettings row{};
    std::strcpy(row.szVideoDriver, "sim");
    ASSERT_EQ(map_->AttachDevice(&tuner_, &row, "Card"), 0);
    CHANNEL_LIST_ENTRY* device = map_->GetCurrentDevice();
    ASSERT_NE(device, nullptr);
    CHANNEL_LIST_ENTRY* before = nullptr;
    for (const char* name : {"Aven", "Pirolin", "Kika"}) {
      CHANNEL_LIST_ENTRY* e = CChannelMap::NewEntry();
      e->nType = ENTRY_KIND_CHANNEL;
      e->nChannel = static_cast<int32_t>(channels_.size()) + 5;
      e->dwFlags = channels_.empty() ? ENTRY_ACTIVE : 0;
      std::snprintf(e->szName, sizeof e->szName, "%s", name);
      map_->AddEntry(e, device, 0);
      e->pParent = device;
      e->pPrev = before;
      if (before)
        before->pNext = e;
      else
        device->pFirstChild = e;
      before = e;
      channels_.push_back(e);
    }
    // The device comes with the map, as the engine's does.
    const std::string source = source_;
    CChannelMap* map = map_.get();
    SetRecorderCaptureFactory([source, map] {
      auto capture = std::make_unique<CSimulatedRecorderCapture>(source, 0);
      capture->SetChannelMap(map);
      return capture;
    });
  }
  void TearDown() override {
    SetEPGDialog(nullptr);
    if (timer_) timer_.reset();
    if (capture_) capture_->SetChannelMap(nullptr);
    RecorderTest::TearDown();
  }
  CVideoRecorderBottomBar* OpenWithMap() {
    CRecorder* recorder = Open();
    if (!recorder) return nullptr;
    capture_ = dynamic_cast<CSimulatedRecorderCapture*>(recorder->Capture());
    return capture_ ? recorder->BottomBar() : nullptr;
  }
  // The guide's timer window open beside the recorder, on the map.
  HWND OpenGuide() {
    store_.SetEpgFolder(Path("epg"));
    store_.SetChannelMap(map_.get());
    timer_ = std::make_unique<CEPGDlg>(Path("JX_RecEventList-guide.log"));
    timer_->SetChannelMap(map_.get());
    timer_->SetGuide(&store_);
    SetEPGDialog(timer_.get());
    EXPECT_EQ(timer_->ShowDialog(), 1);
    JxPumpMessages();
    return timer_->GetSafeHwnd();
  }

  ListTuner tuner_;
  std::unique_ptr<CChannelMap> map_;
  std::vector<CHANNEL_LIST_ENTRY*> channels_;
  CSimulatedRecorderCapture* capture_ = nullptr;
  CJXEPG store_;
  std::unique_ptr<CEPGDlg> timer_;
};

// Up and down through the map, wrapping at the ends: each switch tunes the
// entry, makes it the map's current channel and names it on the bar and in
// the guide's channel field.
TEST_F(BarChannelSwitch, UpAndDownMoveTheMapsCurrentChannelAndTheGuideFollows) {
  CVideoRecorderBottomBar* bar = OpenWithMap();
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ("Aven", bar->ShownChannelName()) << "the bar opens on the map's current channel";
  HWND guide = OpenGuide();
  ASSERT_NE(guide, nullptr);
  EXPECT_EQ("Aven", ItemText(guide, IDC_EPG_CHANNEL));

  struct Step {
    int button;
    const char* expected;
  };
  for (const Step& step : {Step{IDC_BAR_CHANNEL_UP, "Pirolin"}, Step{IDC_BAR_CHANNEL_UP, "Kika"},
                           Step{IDC_BAR_CHANNEL_UP, "Aven"}, Step{IDC_BAR_CHANNEL_DOWN, "Kika"}}) {
    Click(step.button);
    ASSERT_NE(map_->RefreshCurrentChannel(), nullptr);
    EXPECT_STREQ(step.expected, map_->RefreshCurrentChannel()->szName);
    EXPECT_EQ(step.expected, bar->ShownChannelName());
    EXPECT_EQ(step.expected, ItemText(guide, IDC_EPG_CHANNEL));
  }
  EXPECT_EQ((std::vector<std::string>{"Pirolin", "Kika", "Aven", "Kika"}), tuner_.tuned);
  // Only one channel of the device is the active one.
  int active = 0;
  for (const CHANNEL_LIST_ENTRY* e : channels_) active += (e->dwFlags & ENTRY_ACTIVE) ? 1 : 0;
  EXPECT_EQ(1, active);
}

// A remote digit takes the n-th channel of the map; a digit beyond the
// channels leaves the current one; with no guide window the name still
// reaches the bar.
TEST_F(BarChannelSwitch, ARemoteDigitTunesTheNthChannelOfTheMap) {
  CVideoRecorderBottomBar* bar = OpenWithMap();
  ASSERT_NE(bar, nullptr);
  CEPGDlg closed(Path("JX_RecEventList-closed.log"));
  closed.SetChannelMap(map_.get());
  SetEPGDialog(&closed);
  EXPECT_TRUE(bar->OnRemoteCommand(kRemoteDigitOne + 2, 0));
  JxPumpMessages();
  EXPECT_EQ(channels_[2], map_->RefreshCurrentChannel());
  EXPECT_EQ("Kika", bar->ShownChannelName());
  EXPECT_TRUE(bar->OnRemoteCommand(kRemoteDigitOne + 5, 0));
  JxPumpMessages();
  EXPECT_EQ(channels_[2], map_->RefreshCurrentChannel());
  EXPECT_EQ((std::vector<std::string>{"Kika"}), tuner_.tuned);
  EXPECT_EQ(0u, channels_[0]->dwFlags & ENTRY_ACTIVE) << "the channel left is no longer the active one";
  SetEPGDialog(nullptr);
}

}  // namespace
}  // namespace recordertest
