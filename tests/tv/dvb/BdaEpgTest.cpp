// The digital TV controller's guide data on the simulated receiver: the EPG
// channels, a foreground collection of a schedule into the temp store and
// its events handed to the guide, the background thread's present event,
// and the defaults of a controller without guide data.

#include <map>

#include "support/Deadline.h"
#include "tv/dvb/BdaFixture.h"
#include "tv/dvb/EpgStore.h"
#include "tv/dvb/EventWorkerThread.h"

namespace {

class Guide : public IDvbEventGuide {
 public:
  void AddDvbEvent(TJXEvent* event, int serviceId) override {
    titles[serviceId].push_back(event->text[1]);  // the title
    delete event;
  }
  std::map<int, std::vector<std::string>> titles;
};

class BdaEpgTest : public dvbfix::BdaTest {
 protected:
  void SetUp() override {
    BdaTest::SetUp();
    SetEpgCollectionMode(false);
    Receiver("3", {{3, 177500, dvbfix::MuxFile(1)}}, "Guide");
    CBDACaptureCtrl& c = *controller_;
    c.m_eNetType = 3;
    auto t = std::make_unique<DVB_STREAM_INFO>();
    t->nNetworkType = 3;
    t->lFrequency = 177500;
    t->nModulation = 21;
    for (int id : {101, 102}) {
      auto p = std::make_unique<DVB_PROGRAM>();
      p->nProgramNumber = id;
      p->strServiceName = id == 101 ? "One" : "Two";
      p->wVideoPid = id == 101 ? 0x100 : 0x102;
      p->wAudioPid = id == 101 ? 0x101 : 0x103;
      p->nEitSchedule = 1;
      p->Streams.push_back({1, 2, p->wVideoPid, id, p->wVideoPid, 0});
      p->Streams.push_back({2, 3, p->wAudioPid, id, p->wAudioPid, 0});
      t->Programs.push_back(std::move(p));
    }
    c.m_Streams.push_back(std::move(t));
    c.m_ChannelOrder = {{0, 0}, {0, 1}};
    c.m_nActiveTransponder = 0;
    c.m_nActiveProgram = 1;
    static_cast<DVB_TUNING&>(c.m_Tuning) = *c.m_Streams[0];
    ASSERT_EQ(c.BuildPreviewGraph(1), S_OK);
    ASSERT_EQ(c.Run(), S_OK);
    std::error_code ec;
    std::filesystem::remove(EpgStoreFile(101), ec);
  }
  void TearDown() override {
    SetEpgCollectionMode(false);
    BdaTest::TearDown();
  }
};

TEST_F(BdaEpgTest, ScheduleIsCollectedIntoTheStoreAndHandedToTheGuide) {
  CBDACaptureCtrl& c = *controller_;
  EXPECT_EQ(c.GetEpgChannelCount(), 0);
  EXPECT_FALSE(c.SetFirstEpgInfoChannel());
  c.m_Streams[0]->Programs[0]->dwFlags |= kProgramEpgRequested;
  EXPECT_EQ(c.GetEpgChannelCount(), 1);
  ASSERT_TRUE(c.SetFirstEpgInfoChannel());
  EXPECT_EQ(c.GetEpgChannelIndex(), 0);
  EXPECT_EQ(c.m_nActiveProgram, 0);
  std::string name;
  c.GetEpgChannelName(&name);
  EXPECT_EQ(name, "One");

  const time_t from = 1798588800;  // 2026-12-30 00:00 UTC
  ASSERT_TRUE(c.RequestEPGInfo(from, from + 86400));
  EXPECT_TRUE(IsEpgCollectionMode());
  int percent = -1;
  EXPECT_TRUE(jxtest::WaitFor("the schedule collected", [&] { return c.GetEPGRequestState(&percent) != 0; }));
  EXPECT_EQ(percent, 100);
  EXPECT_TRUE(std::filesystem::exists(EpgStoreFile(101)));

  Guide guide;
  c.GetEvents(&guide);
  const std::vector<std::string> want = {"Beta show 2", "Beta show 3", "Beta show 4", "Beta show 5"};
  std::vector<std::string> got = guide.titles[101];
  std::sort(got.begin(), got.end());
  EXPECT_EQ(got, want);

  // Only one EPG channel: no next one.
  EXPECT_FALSE(c.SetNextEpgInfoChannel());
}

TEST_F(BdaEpgTest, BackgroundThreadDeliversThePresentEvent) {
  CBDACaptureCtrl& c = *controller_;
  c.m_nActiveProgram = 0;
  c.StartTempEventThread(0);
  ASSERT_NE(c.EventThreadGuard(), nullptr);
  TJXEvent event;
  EXPECT_TRUE(jxtest::WaitFor("the present event", [&] { return c.GetNextCurrentEvent(&event) != 0; }));
  EXPECT_EQ(event.text[1], "Beta show 0");
  EXPECT_TRUE(c.IsCurrentEventInfoReady());
  c.EndTempEventThread();
  EXPECT_FALSE(c.EventThreadGuard()->m_bRunning);
}

TEST(DvbEpgStub, ControllerWithoutGuideAnswersNothing) {
  CDVBCaptureController plain;
  CEPGInterface& epg = plain;
  EXPECT_EQ(epg.GetEpgChannelIndex(), -1);
  EXPECT_EQ(epg.GetEpgChannelCount(), 0);
  EXPECT_FALSE(epg.RequestEPGInfo(0, 1));
  int percent = 7;
  EXPECT_FALSE(epg.GetEPGRequestState(&percent));
  EXPECT_EQ(percent, 7);
  time_t t = 0;
  EXPECT_FALSE(epg.GetBroadcastTime(&t));
}

}  // namespace
