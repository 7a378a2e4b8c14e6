// The TV bar's programme guide and its buttons' clicks: the live device lets
// its graph go while the guide's overview shows and comes back afterwards,
// the receiver's collected programmes reach the guide's store, the channel
// chosen there (or the one watched before) is tuned; a bar button's click
// takes the main window's tip away.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "capture/dscapturectrl/AnalogTuner.h"
#include "core/memory/ProgramBase.h"
#include "gui/controls/tooltip/CJXPirv_ToolTip.h"
#include "platform/mfc/WinApp.h"
#include "platform/ui/UiTest.h"
#include "platform/ui/User.h"
#include "records/ChannelList.h"
#include "tv/channels/ChannelMap.h"
#include "tv/dvb/EpgInterface.h"
#include "tv/epg/EpgDataManager.h"
#include "tv/recorder/RecorderBottomBar.h"

#include "RecorderFixture.h"

namespace recordertest {
namespace {

// A tuner of the channel map that tells what it was asked to tune.
struct NamedTuner : IJXTuner {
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

// The receiver's programme data: who its collected events were handed to,
// and how often the running programme was asked for.
struct CollectedProgrammes : CEPGInterface {
  void GetEvents(IDvbEventGuide* target) override { handedTo.push_back(target); }
  int StartBackgroundEpg() override { return ++runningAsked, 1; }
  std::vector<IDvbEventGuide*> handedTo;
  int runningAsked = 0;
};

class GuideCard : public CSimulatedRecorderCapture {
 public:
  using CSimulatedRecorderCapture::CSimulatedRecorderCapture;
  static inline CEPGInterface* programmes = nullptr;
  CEPGInterface* ProgrammeData() const override { return programmes; }
};

// The guide as the bar sees it: its overview notes what the device and the
// program are doing while it shows and answers with the test's channel.
class OverviewGuide : public CExtRecCtrl {
 public:
  using CExtRecCtrl::CExtRecCtrl;
  DWORD ShowGuideOverview(CWnd*) override {
    ++shown;
    CRecorder* recorder = GetRecorderWindow();
    IRecorderCapture* capture = recorder ? recorder->Capture() : nullptr;
    previewingInside = capture && capture->IsPreviewing();
    openInside = capture && capture->IsDeviceReady();
    guideFlagInside = SampleBase ? SampleBase->sb_EpgRequestBusy : -1;
    tunesInside = tuner ? tuner->tuned.size() : 0;
    return chosenKey;
  }
  CJXEPG* GuideData() const override { return store; }
  CJXEPG* store = nullptr;
  NamedTuner* tuner = nullptr;
  DWORD chosenKey = 0;
  int shown = 0;
  bool previewingInside = true, openInside = true;
  int32_t guideFlagInside = -1;
  size_t tunesInside = 0;
};

class RecorderBarGuide : public RecorderTest {
 protected:
  void SetUp() override {
    RecorderTest::SetUp();
    ProgramSettings.VidRecFlags = 160;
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
    GuideCard::programmes = &programmes_;
    guide_ = std::make_unique<OverviewGuide>(Path("JX_RecEventList-overview.log"));
    guide_->store = &store_;
    guide_->tuner = &tuner_;
    previousGuide_ = SetRecorderGuide(guide_.get());
    JxUseManualClock(true);
  }
  void TearDown() override {
    CloseVideoRecorderWindow();
    JxPumpMessages();
    SetRecorderGuide(previousGuide_);
    GuideCard::programmes = nullptr;
    JxUseManualClock(false);
    RecorderTest::TearDown();
  }
  CRecorder* OpenOn(int32_t network) {
    const std::string source = source_;
    CChannelMap* map = map_.get();
    SetRecorderCaptureFactory([source, map, network] {
      auto capture = std::make_unique<GuideCard>(source, network);
      capture->SetChannelMap(map);
      return capture;
    });
    return Open();
  }
  static void Wait(uint32_t ms) {
    for (uint32_t step = 0; step < ms; step += 10) {
      JxAdvanceClock(10);
      JxPumpMessages();
    }
  }

  NamedTuner tuner_;
  std::unique_ptr<CChannelMap> map_;
  std::vector<CHANNEL_LIST_ENTRY*> channels_;
  CollectedProgrammes programmes_;
  CJXEPG store_;
  std::unique_ptr<OverviewGuide> guide_;
  CExtRecCtrl* previousGuide_ = nullptr;
};

// While the overview shows, a receiver is closed with the program's guide
// flag set and an analog card's preview stands still; afterwards the
// receiver opens and shows again, the flag is clear, the card runs on. The
// channel chosen in the overview is tuned, else the receiver's channel of
// before is tuned again (an analog card keeps its own). The receiver's
// collected programmes went to the guide's store first; 100 ms after the
// overview the running programme is asked for anew.
TEST_F(RecorderBarGuide, TheLiveDeviceRestsWhileTheOverviewShowsAndTheChannelIsTunedAfterIt) {
  ASSERT_NE(SampleBase, nullptr);
  const struct {
    int32_t network;
    int chosen;  // index of the channel chosen in the overview, -1 none
    std::vector<std::string> tunedAfter;
  } cases[] = {{2, -1, {"Aven"}}, {2, 2, {"Kika"}}, {0, -1, {}}, {0, 1, {"Pirolin"}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "network " << c.network << " chosen " << c.chosen);
    tuner_.tuned.clear();
    programmes_.handedTo.clear();
    programmes_.runningAsked = 0;
    SampleBase->sb_EpgRequestBusy = 0;
    guide_->chosenKey = c.chosen >= 0 ? map_->GetChannelKey(channels_[c.chosen]) : 0;
    if (c.chosen >= 0) ASSERT_NE(guide_->chosenKey, 0u);
    CRecorder* recorder = OpenOn(c.network);
    ASSERT_NE(recorder, nullptr);
    ASSERT_NE(recorder->BottomBar(), nullptr);
    Wait(200);
    const int32_t liveState = c.network ? RECSTATE_DIGITAL_LIVE : RECSTATE_ANALOG_LIVE;
    ASSERT_EQ(liveState, recorder->GetRecorderState());
    ASSERT_TRUE(recorder->Capture()->IsPreviewing());
    if (!recorder->IsProgrammeInfoEnabled()) recorder->ToggleInfoBar();
    ASSERT_TRUE(recorder->IsProgrammeInfoEnabled());
    const int shownBefore = guide_->shown;
    Click(IDC_BAR_GUIDE);
    ASSERT_EQ(shownBefore + 1, guide_->shown);
    EXPECT_FALSE(guide_->previewingInside);
    EXPECT_EQ(c.network == 0, guide_->openInside) << "only a receiver is closed";
    EXPECT_EQ(c.network ? 1 : 0, guide_->guideFlagInside);
    EXPECT_EQ(0, SampleBase->sb_EpgRequestBusy);
    EXPECT_EQ(liveState, recorder->GetRecorderState());
    ASSERT_NE(recorder->Capture(), nullptr);
    EXPECT_TRUE(recorder->Capture()->IsDeviceReady());
    EXPECT_TRUE(recorder->Capture()->IsPreviewing());
    ASSERT_EQ(1u, programmes_.handedTo.size());
    EXPECT_EQ(static_cast<IDvbEventGuide*>(&store_), programmes_.handedTo[0]);
    const std::vector<std::string> after(tuner_.tuned.begin() + static_cast<long>(guide_->tunesInside),
                                         tuner_.tuned.end());
    EXPECT_EQ(c.tunedAfter, after);
    ASSERT_NE(map_->RefreshCurrentChannel(), nullptr);
    EXPECT_STREQ(c.chosen >= 0 ? channels_[c.chosen]->szName : "Aven", map_->RefreshCurrentChannel()->szName);
    // The running programme of a receiver is asked for once the bar settled.
    const int askedAtClose = programmes_.runningAsked;
    Wait(150);
    EXPECT_EQ(c.network ? askedAtClose + 1 : askedAtClose, programmes_.runningAsked);
    // The guide's channel of this round is the channel of the next.
    if (c.chosen >= 0) {
      ASSERT_EQ(S_OK, map_->SelectChannel(channels_[0], false));
    }
    CloseVideoRecorderWindow();
    JxPumpMessages();
  }
}

// The main window's own tip display, as the shell provides it.
CJX_ToolTip* g_mainTip = nullptr;

// A click on a bar button takes the main window's tip away before the
// button's command runs; the tip stays while nothing is clicked.
TEST_F(RecorderBarGuide, ABarButtonsClickTakesTheMainWindowsTipAway) {
  CWnd frame;
  ASSERT_TRUE(frame.CreateEx(0, AfxRegisterWndClass(0), "main", WS_POPUP | WS_VISIBLE, 1000, 900, 200, 100, nullptr,
                             nullptr));
  auto tip = std::make_unique<CJXPirv_ToolTip>();
  ASSERT_TRUE(tip->Create(&frame, CS_VREDRAW | CS_HREDRAW | CS_BYTEALIGNCLIENT, "TT_DEFAULT_STYLE"));
  g_mainTip = tip.get();
  ProductToolTipServices services = GetProductToolTipServices();
  services.mainWindowToolTip = [] { return g_mainTip; };
  const ProductToolTipServices before = SetProductToolTipServices(services);
  {
    CRecorder* recorder = OpenOn(2);
    ASSERT_NE(recorder, nullptr);
    ASSERT_NE(recorder->BottomBar(), nullptr);
    const bool infoBefore = recorder->IsInfoBarShown();
    const POINT at{1010, 910};
    ASSERT_TRUE(tip->ShowText("</TT_STYLE INI=\"PLAIN\">Main window", &at, 0));
    JxPumpMessages();
    ASSERT_TRUE(::IsWindowVisible(tip->m_hWnd));
    Wait(50);
    EXPECT_TRUE(::IsWindowVisible(tip->m_hWnd)) << "the tip stays while nothing is clicked";
    Click(IDC_BAR_INFO);
    EXPECT_FALSE(::IsWindowVisible(tip->m_hWnd));
    EXPECT_NE(infoBefore, recorder->IsInfoBarShown()) << "the button's command still runs";
    CloseVideoRecorderWindow();
    JxPumpMessages();
  }
  SetProductToolTipServices(before);
  g_mainTip = nullptr;
  tip.reset();
  frame.DestroyWindow();
}

}  // namespace
}  // namespace recordertest
