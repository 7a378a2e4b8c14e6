// The channel map and the open recorder window: a channel chosen through the
// map shows its name in the recorder's bar, also when it is chosen again.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "capture/dscapturectrl/AnalogTuner.h"
#include "tv/channels/ChannelMap.h"
#include "tv/recorder/RecorderBottomBar.h"
#include "tv/recorder/RecorderFixture.h"

namespace {

struct NamingTuner : IJXTuner {
  HRESULT QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
  ULONG AddRef() override { return 1; }
  ULONG Release() override { return 1; }
  HRESULT Tune(CHANNEL_LIST_ENTRY* entry) override {
    tuned.push_back(entry->szName);
    return refuse ? E_FAIL : S_OK;
  }
  HRESULT SetScanState(JXScanState*, LONG) override { return S_OK; }
  HRESULT GetTuningState(JXScanState*, LONG) override { return S_OK; }
  HRESULT ShowChannelPage(JXChannelPageRequest*) override { return S_OK; }
  std::vector<std::string> tuned;
  bool refuse = false;
};

class ChannelMapRecorder : public recordertest::RecorderTest {};

TEST_F(ChannelMapRecorder, AChosenChannelShowsItsNameInTheRecorder) {
  CRecorder* recorder = Open();
  ASSERT_NE(recorder, nullptr);
  ASSERT_NE(recorder->BottomBar(), nullptr);
  CChannelMap map(Path("devicemanager.dat"));
  NamingTuner tuner;
  TSettings row{};
  std::strcpy(row.szVideoDriver, "sim");
  std::strcpy(row.szDeviceDescription, "Receiver");
  ASSERT_EQ(map.AttachDevice(&tuner, &row, "Receiver"), 0);
  CHANNEL_LIST_ENTRY* device = map.GetCurrentDevice();
  CHANNEL_LIST_ENTRY* first = nullptr;
  CHANNEL_LIST_ENTRY* last = nullptr;
  for (const char* name : {"Arte", "Phoenix"}) {
    CHANNEL_LIST_ENTRY* e = CChannelMap::NewEntry();
    e->nType = ENTRY_KIND_CHANNEL;
    e->nChannel = last ? 2 : 1;
    std::strcpy(e->szName, name);
    map.AddEntry(e, device, 0);
    e->pParent = device;
    if (last) {
      last->pNext = e;
      e->pPrev = last;
    } else {
      device->pFirstChild = e;
      first = e;
    }
    last = e;
  }
  ASSERT_EQ(map.SelectChannel(first, false), S_OK);
  EXPECT_EQ(recorder->BottomBar()->ShownChannelName(), "Arte");
  ASSERT_EQ(map.NextChannel(), S_OK);
  EXPECT_EQ(recorder->BottomBar()->ShownChannelName(), "Phoenix");
  // Chosen again: not tuned, but named.
  recorder->ShowChannelName("...");
  ASSERT_EQ(map.SelectChannel(last, false), S_OK);
  EXPECT_EQ(recorder->BottomBar()->ShownChannelName(), "Phoenix");
  // A channel the tuner refuses is not named.
  tuner.refuse = true;
  EXPECT_EQ(map.SelectChannel(first, false), E_FAIL);
  EXPECT_EQ(recorder->BottomBar()->ShownChannelName(), "Phoenix");
  EXPECT_EQ(tuner.tuned, (std::vector<std::string>{"Arte", "Phoenix", "Arte"}));
}

}  // namespace
