// A TV card's tuner through the capture controller: the channel scan run
// step by step over a simulated channel plan with found, missing and
// off-frequency stations, its state record, and tuning to channel entries.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../capturebase/SimulatedCaptureFixture.h"
#include "ControllerFixture.h"
#include "capture/common/CaptureTvServices.h"
#include "capture/dscapturectrl/ControllerFactory.h"
#include "capture/dscapturectrl/DirectShowController.h"
#include "outside/devices/sim/SimulatedTvCard.h"
#include "platform/com/ComPtr.h"
#include "platform/mfc/Wnd.h"

namespace {

using capturefix::SimulatedCaptureTest;

// The simulated plan in hertz: channel 2 lies at 48.25 MHz, channels are 7 MHz apart, and fine
// tuning moves in grains of 62.5 kHz.
constexpr LONG kStart = 48250000;
constexpr LONG kStep = 7000000;
constexpr LONG kGrain = 62500;

// Records what the tuner asks of its channel map. It owns the entries handed to it, while the
// pointers in shown are borrowed from whoever tuned or showed them.
struct FakeMap {
  CHANNEL_LIST_ENTRY device{};
  std::vector<std::unique_ptr<CHANNEL_LIST_ENTRY>> entries;
  int saves = 0;
  int refreshes = 0;
  int deletes = 0;
  int pagesMade = 0;
  std::vector<CHANNEL_LIST_ENTRY*> shown;
};
// The service hooks below capture nothing and ignore the map pointer they are passed, so they
// reach the current test's map through this global. It has to be set before a hook runs.
FakeMap* g_map = nullptr;
// Only the address is used, as a window pointer that is not null; it must not be treated as a real
// window.
int g_recorderWindow = 0;

class AnalogTunerTest : public SimulatedCaptureTest {
 protected:
  void SetUp() override {
    SimulatedCaptureTest::SetUp();
    g_map = &map_;
    // Tuning normally waits for the signal to settle; an empty wait lets scans of many channels
    // finish at once.
    settle_ = SetTunerSettleWait([](DWORD) {});
    before_ = CaptureTvServiceSlot().Update([](CaptureTvServices& s) {
      // A new entry becomes the map's property. If its channel is already listed, the older entry
      // is returned and the one passed in is not taken over.
      s.addChannelEntry = [](CChannelMap*, CHANNEL_LIST_ENTRY* entry, CHANNEL_LIST_ENTRY*, int32_t) {
        for (const auto& e : g_map->entries)
          if (e->nChannel == entry->nChannel) return e.get();
        g_map->entries.emplace_back(entry);
        return entry;
      };
      s.findDeviceEntry = [](CChannelMap*, IUnknown*) { return &g_map->device; };
      s.saveChannels = [](CChannelMap*) -> HRESULT {
        ++g_map->saves;
        return S_OK;
      };
      s.refreshChannelListWindow = [](CChannelMap*) { ++g_map->refreshes; };
      s.recorderWindow = []() { return reinterpret_cast<CWnd*>(&g_recorderWindow); };
      s.deleteSelectedChannel = [](CChannelMap*) -> HRESULT {
        ++g_map->deletes;
        return S_OK;
      };
      s.createAnalogChannelPage = [](IUnknown*, CWnd*) -> CWnd* {
        auto* page = new CWnd;
        if (!page->CreateEx(0, nullptr, "analog channels", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr)) {
          delete page;
          return nullptr;
        }
        ++g_map->pagesMade;
        return page;
      };
      s.showAnalogChannelEntry = [](CWnd*, CHANNEL_LIST_ENTRY* entry) { g_map->shown.push_back(entry); };
    });
  }
  // The controller goes first, while the hooks and g_map are still in place for calls made during
  // its shutdown; with g_map already null such a call would crash.
  void TearDown() override {
    if (controller_) {
      controller_->Shutdown();
      controller_->Release();
    }
    CaptureTvServiceSlot().Exchange(before_);
    SetTunerSettleWait(settle_);
    g_map = nullptr;
    SimulatedCaptureTest::TearDown();
  }
  // Describes a card, binds a new controller to it and gives its tuner the test's map. It
  // overwrites controller_, so a test that opens a second card must shut down and release the
  // first one itself.
  IJXTuner* OpenCard(const std::string& card) {
    DescribeCamera("card", "Simulated TV Card", "Inputs=tuner,composite,svideo\nAudioInputs=tuner,line\n" + card);
    controller_ = capturefix::BindFirstVideoDevice(CreateCaptureController(nullptr, 0));
    controller_->m_Tuner.m_pChannelMap = reinterpret_cast<CChannelMap*>(g_map);
    IJXTuner* tuner = nullptr;
    EXPECT_EQ(S_OK, controller_->QueryInterface(IID_IJXTuner, reinterpret_cast<void**>(&tuner)));
    // The reference is given back at once, so the caller gets a borrowed pointer that is good only
    // as long as controller_ lives and must not be released.
    if (tuner) tuner->Release();
    return tuner;
  }
  IJXTuner* JxTuner() {
    IJXTuner* tuner = nullptr;
    EXPECT_EQ(S_OK, controller_->QueryInterface(IID_IJXTuner, reinterpret_cast<void**>(&tuner)));
    if (tuner) tuner->Release();
    return tuner;
  }
  // Starting and stopping both go through the state field of a fresh record, whose size is already
  // set by its constructor.
  static HRESULT Mode(IJXTuner* tuner, int32_t mode, LONG flags) {
    JXScanState record;
    record.state = mode;
    return tuner->SetScanState(&record, flags);
  }
  // Scans every channel; the progress after each step.
  static std::vector<float> Scan(IJXTuner* tuner, int steps) {
    std::vector<float> progress;
    for (int i = 0; i < steps; ++i) {
      JXScanState record;
      // The step argument 1 makes this call do the scan's work for one channel before it reports;
      // nothing advances between calls.
      EXPECT_EQ(S_OK, tuner->GetTuningState(&record, 1));
      EXPECT_EQ(kScanRunning, record.state);
      progress.push_back(record.progress);
    }
    return progress;
  }
  // For a channel entry pBinding holds the frequency in hertz, so the pairs are channel and
  // frequency.
  std::vector<std::pair<int32_t, LONG>> Found() const {
    std::vector<std::pair<int32_t, LONG>> found;
    for (const auto& e : map_.entries) found.emplace_back(e->nChannel, static_cast<LONG>(e->pBinding));
    return found;
  }

  FakeMap map_;
  CDirectShowController* controller_ = nullptr;
  CaptureTvServices before_;
  TunerSettleWait settle_ = nullptr;
};

// Of five channels 3 and 5 have no station, and the one on channel 4 stands 250000 Hz off, which
// is 4 grains of 62500.
constexpr const char* kStations =
    "Channels=2-6\nChannel2=signal\nChannel4=offset 250000\nChannel6=signal\n";

// Channel 4, for example, is 48250000 + 2 * 7000000 = 62250000.
LONG Nominal(LONG channel) { return kStart + (channel - 2) * kStep; }

TEST_F(AnalogTunerTest, AScanFindsTheStationsAndFineTunesTheOneOffItsChannel) {
  struct Case {
    const char* what;
    std::string card;
    LONG flags;
    std::vector<std::pair<int32_t, LONG>> found;
  };
  // At its nominal 62250000 channel 4 shows no signal, so the plain scan passes over it. Both ways
  // of fine tuning find it at 62500000 and must agree.
  const Case cases[] = {
      {"without fine tuning", kStations, 0, {{2, Nominal(2)}, {6, Nominal(6)}}},
      {"fine tuned through the neighbour frequencies", kStations, kScanFineTune,
       {{2, Nominal(2)}, {4, Nominal(4) + 4 * kGrain}, {6, Nominal(6)}}},
      {"fine tuned by the tuner's own search", std::string(kStations) + "AutoTune=1\n", kScanFineTune,
       {{2, Nominal(2)}, {4, Nominal(4) + 4 * kGrain}, {6, Nominal(6)}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    map_.entries.clear();
    map_.device = CHANNEL_LIST_ENTRY{};
    // OpenCard replaces controller_, so the card of the case before is closed here; the last one
    // is left to TearDown.
    if (controller_) {
      controller_->Shutdown();
      controller_->Release();
    }
    IJXTuner* tuner = OpenCard(c.card);
    ASSERT_EQ(S_OK, Mode(tuner, kScanModeStart, c.flags));
    // Five channels make 20 percent a step.
    EXPECT_EQ((std::vector<float>{20, 40, 60, 80, 100}), Scan(tuner, 5));
    EXPECT_EQ(c.found, Found());
    // The found entries are also chained in scan order: the device entry points to the first, and
    // that one to the next.
    EXPECT_EQ(map_.entries[0].get(), map_.device.pFirstChild);
    EXPECT_EQ(map_.entries[1].get(), map_.entries[0]->pNext);
    // Past the last channel the scan reports 100 % until it is stopped.
    EXPECT_EQ((std::vector<float>{100}), Scan(tuner, 1));
    // The count is taken just before the stop, so that the check covers the one save the stop
    // makes, whatever was saved earlier.
    const int saves = map_.saves;
    ASSERT_EQ(S_OK, Mode(tuner, kScanModeStop, 0));
    EXPECT_EQ(saves + 1, map_.saves);
    JXScanState record;
    ASSERT_EQ(S_OK, tuner->GetTuningState(&record, 1));
    EXPECT_EQ(kScanIdle, record.state);
  }
}

// A Video4Linux TV card: the scan walks the channel plan of the country
// set, tunes each channel's frequency on the node and keeps the channels
// whose signal the node reports, fine tuned where the station stands off
// its channel.
TEST_F(AnalogTunerTest, AVideo4LinuxCardsScanFindsTheStationsItsNodeReceives) {
  struct Case {
    const char* what;
    std::string card;
    LONG country;
    LONG flags;
    std::vector<std::pair<int32_t, LONG>> found;
  };
  // The first two stations stand on channels 5 and 21. The third is 250000 Hz above channel 23's
  // 487250000, so it turns up only in the fine tuned case.
  const std::string europe =
      "V4l2=1\nFormats=160x120@25/YUYV\nStandards=0x10\nStations=175250000,471250000,487500000\n";
  const Case cases[] = {
      {"western Europe", europe, 49, 0, {{5, 175250000}, {21, 471250000}}},
      {"western Europe, fine tuned", europe, 49, kScanFineTune, {{5, 175250000}, {21, 471250000}, {23, 487500000}}},
      {"America's cable plan", "V4l2=1\nFormats=160x120@30/YUYV\nStandards=0x1\nStations=73250000,91250000\n", 1,
       0, {{1, 73250000}, {95, 91250000}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    map_.entries.clear();
    map_.device = CHANNEL_LIST_ENTRY{};
    if (controller_) {
      controller_->Shutdown();
      controller_->Release();
    }
    IJXTuner* tuner = OpenCard(c.card);
    // The country selects the channel plan, so it is set before the range is asked for and the
    // scan started; the number of steps follows from that range, both ends included.
    ASSERT_EQ(S_OK, controller_->SetCountryCode(c.country));
    LONG minimum = 0, maximum = 0;
    ASSERT_EQ(S_OK, controller_->GetChannelRange(&minimum, &maximum));
    ASSERT_EQ(S_OK, Mode(tuner, kScanModeStart, c.flags));
    const std::vector<float> progress = Scan(tuner, static_cast<int>(maximum - minimum + 1));
    EXPECT_EQ(100.0f, progress.back());
    EXPECT_EQ(c.found, Found());
    ASSERT_EQ(S_OK, Mode(tuner, kScanModeStop, 0));
  }
  // A channel found is tuned again at its frequency.
  CHANNEL_LIST_ENTRY entry{};
  // The controller is still the one of the last case, the American card. The entry starts with no
  // frequency, and Tune fills it in from the plan.
  entry.nType = ENTRY_KIND_CHANNEL;
  entry.nChannel = 95;
  ASSERT_EQ(S_OK, JxTuner()->Tune(&entry));
  EXPECT_EQ(91250000, entry.pBinding);
  EXPECT_EQ(1, controller_->CheckSignal(FALSE));
}

TEST_F(AnalogTunerTest, TheProgressIsTheShareOfTheRangeDoneAndEndsAtAHundred) {
  IJXTuner* tuner = OpenCard("Channels=2-69\n");
  ASSERT_EQ(S_OK, Mode(tuner, kScanModeStart, 0));
  const std::vector<float> progress = Scan(tuner, 68);
  // One of 68 channels is about 1.47 percent. The limit on all values guards against rounding that
  // would carry the last steps past 100.
  EXPECT_NEAR(100.0 / 68, progress.front(), 1e-4);
  EXPECT_FLOAT_EQ(100.0f, progress.back());
  for (float p : progress) EXPECT_LE(p, 100.0f);
}

TEST_F(AnalogTunerTest, AFineSearchStepsAtMostSevenGrainsEachWayAndStopsBeforeTheEnd) {
  struct Case {
    LONG lower;
    LONG next;
    LONG first;
    LONG end;
  };
  const LONG f = 100000000, g = kGrain;
  // The expected bounds fit half the distance to the neighbour on each side, in whole grains and
  // at most 7: a distance of 3 gives 1, 4 gives 2, 15 gives 7, and no distance leaves nothing to
  // search.
  const Case cases[] = {
      {f - 100 * g, f + 3 * g, f - 7 * g, f + g},  // the last found far below, the next channel 3 grains above
      {f - 4 * g, f + 100 * g, f - 2 * g, f + 7 * g},
      {f - 15 * g, f + 15 * g, f - 7 * g, f + 7 * g},
      {f, f, f, f},
  };
  for (const Case& c : cases) {
    LONG first = 0, end = 0;
    FineSearchRange(f, c.lower, c.next, g, &first, &end);
    EXPECT_EQ(c.first, first);
    EXPECT_EQ(c.end, end);
  }
  // On the card: a missing channel whose neighbour lies 3 grains above
  // tries eight frequencies from 7 grains below up to its own.
  IJXTuner* tuner = OpenCard("Channels=2-4\nChannelPlan=" + std::to_string(kStart) + "+" + std::to_string(3 * g) +
                             "\n");
  ASSERT_EQ(S_OK, Mode(tuner, kScanModeStart, kScanFineTune));
  // With the lower bound 100 grains away the search may go its full 7 grains down. It is set after
  // the start and before the first step, the one that searches.
  controller_->m_Tuner.m_nLowerFrequencyBound = kStart - 100 * g;
  Scan(tuner, 1);
  const std::vector<LONG> tuned = SimulatedTunerFrequencies();
  ASSERT_GE(tuned.size(), 8u);
  // Earlier tunings may stand in the list too, so the last eight are taken: 47812500 up to
  // 48250000 in grains. The end of the range, one grain higher, is not tuned.
  std::vector<LONG> searched(tuned.end() - 8, tuned.end());
  std::vector<LONG> expected;
  for (LONG s = kStart - 7 * g; s <= kStart; s += g) expected.push_back(s);
  EXPECT_EQ(expected, searched);
  EXPECT_TRUE(map_.entries.empty());
}

TEST_F(AnalogTunerTest, TheStateRecordIsChecked) {
  IJXTuner* tuner = OpenCard(kStations);
  // Both calls check the size before anything else is used; one byte too few or too many is
  // refused like zero.
  for (uint32_t size : {0u, 19u, 21u}) {
    JXScanState record;
    record.size = size;
    record.state = kScanModeStart;
    EXPECT_EQ(E_FAIL, tuner->SetScanState(&record, 0));
    EXPECT_EQ(E_FAIL, tuner->GetTuningState(&record, 1));
  }
  EXPECT_EQ(E_FAIL, tuner->SetScanState(nullptr, 0));
  // A stop without a running scan fails, and so does a second start while one runs.
  EXPECT_EQ(E_FAIL, Mode(tuner, kScanModeStop, 0));
  ASSERT_EQ(S_OK, Mode(tuner, kScanModeStart, 0));
  EXPECT_EQ(E_FAIL, Mode(tuner, kScanModeStart, 0));
  // Step 0 only reports.
  const size_t tuned = SimulatedTunerFrequencies().size();
  JXScanState record;
  ASSERT_EQ(S_OK, tuner->GetTuningState(&record, 0));
  EXPECT_EQ(kScanRunning, record.state);
  EXPECT_EQ(tuned, SimulatedTunerFrequencies().size());
  // Tuning waits until the scan is over.
  CHANNEL_LIST_ENTRY entry{};
  entry.nType = ENTRY_KIND_CHANNEL;
  entry.nChannel = 2;
  EXPECT_EQ(E_FAIL, tuner->Tune(&entry));
  ASSERT_EQ(S_OK, Mode(tuner, kScanModeStop, 0));
  EXPECT_EQ(S_OK, tuner->Tune(&entry));
  // Without the recorder's window there is no scan.
  CaptureTvServiceSlot().Update([](CaptureTvServices& s) { s.recorderWindow = nullptr; });
  EXPECT_EQ(E_FAIL, Mode(tuner, kScanModeStart, 0));
  // Tuning needs the recorder's window as well, even with no scan running. TearDown puts the hook
  // back.
  EXPECT_EQ(E_FAIL, tuner->Tune(&entry));
}

TEST_F(AnalogTunerTest, TuningToAnEntryTakesItsFrequencyOrKeepsTheTunersAndInputEntriesRouteTheirInput) {
  IJXTuner* tuner = OpenCard(kStations);
  CHANNEL_LIST_ENTRY entry{};
  entry.nType = ENTRY_KIND_CHANNEL;
  entry.nChannel = 4;
  ASSERT_EQ(S_OK, tuner->Tune(&entry));
  // An entry without a frequency gets its channel's nominal one; an entry that already has one, as
  // set next, is tuned to it unchanged.
  EXPECT_EQ(Nominal(4), entry.pBinding);
  entry.pBinding = Nominal(4) + 4 * kGrain;
  ASSERT_EQ(S_OK, tuner->Tune(&entry));
  EXPECT_EQ(Nominal(4) + 4 * kGrain, SimulatedTunerFrequencies().back());
  EXPECT_EQ(1, controller_->CheckSignal(FALSE));
  // Fine tuning moves the entry by tuning steps.
  ASSERT_EQ(S_OK, controller_->FineTuneChannel(&entry, -2));
  // Two steps down from 4 grains above nominal leave 2: 62500000 - 125000 = 62375000, stored in
  // the entry and sent to the tuner.
  EXPECT_EQ(Nominal(4) + 2 * kGrain, entry.pBinding);
  EXPECT_EQ(Nominal(4) + 2 * kGrain, SimulatedTunerFrequencies().back());

  CHANNEL_LIST_ENTRY sVideo{};
  sVideo.nType = ENTRY_KIND_CHANNEL;
  sVideo.nChannel = kSVideoInputChannel;
  // An input entry has the channel type too; its special channel number and the input flag make
  // Tune switch the video input, and the sound goes over to the line input with it.
  sVideo.dwFlags = ENTRY_INPUT_SVHS | ENTRY_ACTIVE;
  ASSERT_EQ(S_OK, tuner->Tune(&sVideo));
  EXPECT_EQ(PhysConn_Video_SVideo, controller_->GetCurrentVideoInputType());
  EXPECT_EQ(PhysConn_Audio_Line, controller_->GetCurrentAudioInputType(-1));
  // The tuner's channel queries need the tuner's input.
  LONG channel = 0;
  // S-Video is routed at this point, so reading and setting a channel both fail.
  EXPECT_EQ(E_FAIL, controller_->GetChannel(&channel));
  EXPECT_EQ(E_FAIL, controller_->SetChannel(0));
}

TEST_F(AnalogTunerTest, TheChannelPageIsShownOnceWithItsEntryAndDestroyedOnRequest) {
  IJXTuner* tuner = OpenCard(kStations);
  EXPECT_EQ(E_FAIL, tuner->ShowChannelPage(nullptr));
  CHANNEL_LIST_ENTRY entry{};
  entry.nType = ENTRY_KIND_CHANNEL;
  entry.nChannel = 6;
  JXChannelPageRequest request;
  request.left = 20;
  request.top = 30;
  request.right = 220;
  request.bottom = 130;
  request.entry = &entry;
  // Known limits are put in first, so that the reset to -1 below can be told from a range that was
  // never asked for.
  controller_->m_Tuner.m_nChannelMin = 2;
  controller_->m_Tuner.m_nChannelMax = 6;
  ASSERT_EQ(S_OK, tuner->ShowChannelPage(&request));
  // The next range query asks the tuner again.
  EXPECT_EQ(-1, controller_->m_Tuner.m_nChannelMin);
  CWnd* page = controller_->m_Tuner.m_pChannelPage;
  ASSERT_NE(nullptr, page);
  RECT rect{};
  page->GetWindowRect(&rect);
  EXPECT_EQ(20, rect.left);
  // The request gives edges, not sizes: 220 - 20 = 200 wide and 130 - 30 = 100 high.
  EXPECT_EQ(200, rect.right - rect.left);
  EXPECT_EQ(100, rect.bottom - rect.top);
  EXPECT_EQ(1u, map_.shown.size());
  // Shown again, the first page stays.
  ASSERT_EQ(S_OK, tuner->ShowChannelPage(&request));
  EXPECT_EQ(page, controller_->m_Tuner.m_pChannelPage);
  EXPECT_EQ(1, map_.pagesMade);
  // Tuning shows the entry on the page.
  ASSERT_EQ(S_OK, tuner->Tune(&entry));
  ASSERT_EQ(2u, map_.shown.size());
  EXPECT_EQ(&entry, map_.shown.back());
  // The same request with destroy set takes the page down and clears the pointer, after which
  // showing it makes a second page.
  request.destroy = TRUE;
  ASSERT_EQ(S_OK, tuner->ShowChannelPage(&request));
  EXPECT_EQ(nullptr, controller_->m_Tuner.m_pChannelPage);
  request.destroy = FALSE;
  ASSERT_EQ(S_OK, tuner->ShowChannelPage(&request));
  EXPECT_EQ(2, map_.pagesMade);
  // The second page is destroyed as well, so that no window is left for TearDown.
  request.destroy = TRUE;
  tuner->ShowChannelPage(&request);
}

TEST_F(AnalogTunerTest, TheDeviceEntryNamesTheDeviceAndTheSelectedChannelIsRemovedThroughTheMap) {
  IJXTuner* tuner = OpenCard(kStations);
  CHANNEL_LIST_ENTRY device{};
  EXPECT_EQ(E_FAIL, controller_->FillDeviceEntry(nullptr));
  ASSERT_EQ(S_OK, controller_->FillDeviceEntry(&device));
  EXPECT_STREQ("Simulated TV Card", device.szName);
  // In a device entry pBinding holds the tuner's IUnknown pointer, not a frequency, so the
  // comparison goes through the same cast.
  EXPECT_EQ(reinterpret_cast<intptr_t>(static_cast<IUnknown*>(tuner)), device.pBinding);
  EXPECT_EQ(S_OK, controller_->RemoveSelectedChannel());
  EXPECT_EQ(1, map_.deletes);
  // Removal is passed on to the map, so without one it fails.
  controller_->m_Tuner.m_pChannelMap = nullptr;
  EXPECT_EQ(E_FAIL, controller_->RemoveSelectedChannel());
}

}  // namespace
