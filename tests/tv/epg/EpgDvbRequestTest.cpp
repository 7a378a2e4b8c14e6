#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <deque>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/mfc/Time.h"
#include "records/ChannelList.h"
#include "support/TestSupport.h"
#include "tv/channels/ChannelMap.h"
#include "tv/dvb/EpgInterface.h"
#include "tv/epg/EpgDataManager.h"
#include "tv/epg/RecorderClock.h"

namespace fs = std::filesystem;

namespace {

// A digital tuner's guide collection as a script: the progress of each
// tick, the events of the current channel, the stored events by service.
class FakeEpg : public CEPGInterface {
 public:
  BOOL RequestEPGInfo(time_t from, time_t until) override {
    requestedFrom = from;
    requestedUntil = until;
    return accept;
  }
  void SaveEpgTable() override { ++saved; }
  BOOL GetEPGRequestState(int* progress) override {
    *progress = progressScript.empty() ? lastProgress : progressScript.front();
    if (!progressScript.empty()) progressScript.pop_front();
    lastProgress = *progress;
    return completeAt >= 0 && ++ticks >= completeAt;
  }
  void SetFirstEvent() override { ++cursorResets; }
  BOOL GetNextEvent(TJXEvent* event) override {
    if (current.empty()) return 0;
    *event = current.front();
    current.pop_front();
    return 1;
  }
  void GetEvents(IDvbEventGuide* guide) override {
    ++delivered;
    for (auto& [event, service] : stored) guide->AddDvbEvent(new TJXEvent(event), service);
    stored.clear();
  }

  BOOL accept = 1;
  time_t requestedFrom = 0, requestedUntil = 0;
  std::deque<int> progressScript;
  int lastProgress = 0;
  int completeAt = -1;
  int ticks = 0;
  int saved = 0, cursorResets = 0, delivered = 0;
  std::deque<TJXEvent> current;
  std::vector<std::pair<TJXEvent, int>> stored;
};

TJXEvent Event(time_t start, const char* title) {
  TJXEvent e;
  e.start = start;
  e.end = start + 3600;
  e.text[EPG_TEXT_TITLE] = title;
  return e;
}

// Berlin's zone, the clock at 8 March 2007 12:00; the tuner is on "Sim One"
// (service 101) and also knows "Sim Two" (service 102).
class DvbRequest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const char* zone = std::getenv("TZ")) savedZone_ = zone, hadZone_ = true;
    setenv("TZ", "Europe/Berlin", 1);
    tzset();
    JxSetRecorderClock([] { return CTime(2007, 3, 8, 12, 0, 0).GetTime(); });
    map_ = std::make_unique<CChannelMap>((jxtest::ScratchDir("map") / "devicemanager.dat").string());
    TSettings row{};
    row.nId = 1;
    std::strcpy(row.szVideoDriver, "bda");
    std::strcpy(row.szDeviceDescription, "Receiver");
    row.dwFlags = 0x10;
    ASSERT_EQ(map_->AttachDevice(reinterpret_cast<IUnknown*>(&tuner_), &row, "Receiver"), S_OK);
    CHANNEL_LIST_ENTRY* device = map_->GetCurrentDevice();
    one_ = AddChannel(device, 0x10002, "Sim One", ENTRY_ACTIVE);
    two_ = AddChannel(device, 0x10003, "Sim Two", 0);
    device->pFirstChild = one_;
    one_->pNext = two_;
    two_->pPrev = one_;
    store_.SetEpgFolder(jxtest::ScratchDir("epg").string());
    store_.SetChannelMap(map_.get());
    store_.SetDvbSource(&epg_, [this](int service) -> CHANNEL_LIST_ENTRY* {
      return service == 101 ? one_ : service == 102 ? two_ : nullptr;
    });
  }
  void TearDown() override {
    JxSetRecorderClock({});
    if (hadZone_)
      setenv("TZ", savedZone_.c_str(), 1);
    else
      unsetenv("TZ");
    tzset();
  }
  CHANNEL_LIST_ENTRY* AddChannel(CHANNEL_LIST_ENTRY* device, uint32_t number, const char* name, DWORD flags) {
    CHANNEL_LIST_ENTRY* e = CChannelMap::NewEntry();
    e->nType = ENTRY_KIND_CHANNEL;
    e->nChannel = number;
    e->dwFlags = flags;
    std::strcpy(e->szName, name);
    EXPECT_EQ(map_->AddEntry(e, device, 0), e);
    e->pParent = device;
    return e;
  }
  // Ticks until the request ends; the number of ticks.
  int TickToEnd(int limit = 1000) {
    int n = 0;
    while (store_.RequestRunning && n < limit) {
      store_.OnDvbRequestTick();
      ++n;
    }
    return n;
  }
  static time_t At(int day, int hour) { return CTime(2007, 3, day, hour, 0, 0).GetTime(); }

  FakeEpg epg_;
  std::unique_ptr<CChannelMap> map_;
  CHANNEL_LIST_ENTRY* one_ = nullptr;
  CHANNEL_LIST_ENTRY* two_ = nullptr;
  CJXEPG store_;
  int tuner_ = 0;
  std::string savedZone_;
  bool hadZone_ = false;
};

TEST_F(DvbRequest, CollectsTheCurrentChannelUntilTheTunerIsComplete) {
  epg_.progressScript = {0, 20, 60};
  epg_.completeAt = 4;
  epg_.current = {Event(At(8, 20), "Evening"), Event(At(9, 20), "Tomorrow")};
  epg_.stored = {{Event(At(8, 21), "Other"), 102}, {Event(At(8, 22), "Nowhere"), 999}};
  ASSERT_TRUE(store_.RequestDvbEPG(true, 2));
  EXPECT_TRUE(store_.RequestRunning);
  EXPECT_FALSE(store_.RequestDvbEPG(true, 2));  // one at a time
  // From now until the end of the last day asked for.
  EXPECT_EQ(epg_.requestedFrom, CTime(2007, 3, 8, 12, 0, 0).GetTime());
  EXPECT_EQ(epg_.requestedUntil, CTime(2007, 3, 10, 0, 0, 0).GetTime());
  EXPECT_EQ(epg_.cursorResets, 1);
  EXPECT_EQ(TickToEnd(), 4);
  EXPECT_FALSE(store_.RequestRunning);
  EXPECT_EQ(store_.Progress, 0);
  EXPECT_EQ(store_.StatusText(), "");
  const DWORD oneKey = map_->GetChannelKey(one_), twoKey = map_->GetChannelKey(two_);
  ASSERT_NE(store_.FindChannel(0, oneKey), nullptr);
  EXPECT_EQ(store_.FindChannel(0, oneKey)->ChannelName, "Sim One");
  ASSERT_NE(store_.FindChannel(1, oneKey), nullptr);
  ASSERT_NE(store_.FindChannel(0, twoKey), nullptr);
  EXPECT_EQ(store_.FindChannel(0, twoKey)->Events.front()->Event->text[EPG_TEXT_TITLE], "Other");
  EXPECT_EQ(epg_.delivered, 1);
  EXPECT_TRUE(store_.HasCurrentChannelEvents());
  // The day files were written.
  EXPECT_TRUE(fs::exists(store_.DayFileName(0)));
}

TEST_F(DvbRequest, AProgressThatStopsMovingEndsTheRequestAfter164Ticks) {
  epg_.progressScript = {40};  // then 40 for ever
  ASSERT_TRUE(store_.RequestDvbEPG(false, 1));
  // The first tick sees the change from 0 to 40; 164 more count the stall;
  // the next one ends it.
  EXPECT_EQ(TickToEnd(), 1 + CJXEPG::kDvbStallTicks + 1);
  EXPECT_EQ(epg_.saved, 2);  // the stall's save and the stop's
  EXPECT_EQ(epg_.delivered, 1);

  // A progress that changes every tick never stalls; 100 % ends it.
  for (int p = 1; p <= 100; ++p) epg_.progressScript.push_back(p % 2 ? 10 : 11);
  epg_.progressScript.push_back(100);
  ASSERT_TRUE(store_.RequestDvbEPG(false, 1));
  EXPECT_EQ(TickToEnd(), 101);
}

TEST_F(DvbRequest, StrictRequestsNeedTheTunersAnswerAndAStopEndsTheNextTick) {
  epg_.accept = 0;
  EXPECT_FALSE(store_.RequestDvbEPG(true, 1));
  EXPECT_FALSE(store_.RequestRunning);
  ASSERT_TRUE(store_.RequestDvbEPG(false, 1));
  EXPECT_FALSE(store_.StopDvbEPGRequestIfReady());  // no events of the current channel yet
  epg_.current = {Event(At(8, 20), "Evening")};
  epg_.progressScript = {10};
  store_.OnDvbRequestTick();
  ASSERT_TRUE(store_.RequestRunning);
  EXPECT_TRUE(store_.StopDvbEPGRequestIfReady());
  EXPECT_EQ(TickToEnd(), 1);
  EXPECT_FALSE(store_.StopRequested);

  // Without the tuner's EPG interface nothing starts.
  store_.SetDvbSource(nullptr, {});
  EXPECT_FALSE(store_.RequestDvbEPG(false, 1));
  EXPECT_FALSE(store_.RequestRunning);
}

// The recorder reopened its device during a request: the next tick ends
// the request and asks neither the new device nor the old one for anything.
TEST_F(DvbRequest, ARequestEndsWhenItsDeviceIsReplaced) {
  epg_.progressScript = {10, 20};
  ASSERT_TRUE(store_.RequestDvbEPG(false, 1));
  store_.OnDvbRequestTick();
  ASSERT_TRUE(store_.RequestRunning);
  FakeEpg other;
  other.current = {Event(At(8, 20), "Elsewhere")};
  store_.SetDvbSource(&other, {});
  EXPECT_FALSE(store_.StopDvbEPGRequest()) << "not the request's device";
  EXPECT_EQ(TickToEnd(), 1);
  EXPECT_FALSE(store_.RequestRunning);
  EXPECT_EQ(other.ticks + other.saved + other.delivered, 0);
  EXPECT_EQ(other.current.size(), 1u);
  EXPECT_EQ(epg_.saved, 0);
  EXPECT_EQ(store_.StatusText(), "");
}

TEST_F(DvbRequest, StoredEventsAreLoadedOnRequest) {
  epg_.stored = {{Event(At(8, 20), "Stored"), 101}};
  store_.LoadStoredDvbEvents();
  EXPECT_FALSE(store_.RequestRunning);
  ASSERT_NE(store_.FindChannel(0, map_->GetChannelKey(one_)), nullptr);
  EXPECT_EQ(store_.FindChannel(0, map_->GetChannelKey(one_))->ChannelFlags & kEpgChannelInRequest, 0);
}

}  // namespace
