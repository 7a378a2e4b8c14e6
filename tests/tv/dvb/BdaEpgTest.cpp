// The digital TV controller's guide data on the simulated receiver: the EPG
// channels, a foreground collection of a schedule into the temp store and
// its events handed to the guide, the background thread's present event,
// and the defaults of a controller without guide data.

#include <fstream>
#include <functional>
#include <map>
#include <thread>

#include "support/Deadline.h"
#include "tv/dvb/BdaFixture.h"
#include "tv/dvb/EpgStore.h"
#include "tv/dvb/EventWorkerThread.h"
#include "tv/dvb/SectionFilter.h"
#include "tv/dvb/DvbFixtureStream.h"
#include "tv/dvb/SectionWriter.h"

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
  // The fixture's events lie on 2026-12-30 from 06:00 UTC: the store judges
  // them on that morning, not on whatever day the test runs.
  void SetUp() override {
    SetEpgStoreClock(&dvbfix::FixtureMorning);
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
    SetEpgStoreClock(nullptr);
  }

  static constexpr uint16_t kThree = 103;  // not in the stream: only the test's sections
  // A third programme that only the test's sections feed, the one EPG
  // channel; its sections go straight to the receiver's section streams.
  void AddUnbroadcastProgramme() {
    auto p = std::make_unique<DVB_PROGRAM>();
    p->nProgramNumber = kThree;
    p->strServiceName = "Three";
    p->nEitSchedule = 1;
    p->dwFlags |= kProgramEpgRequested;
    controller_->m_Streams[0]->Programs.push_back(std::move(p));
    ASSERT_NE(controller_->SectionsFilter(), nullptr);
    hub_ = dynamic_cast<CSectionStreamHub*>(controller_->SectionsFilter()->Data());
    ASSERT_NE(hub_, nullptr);
  }
  // Into the streams asked for; whether one took it.
  bool Deliver(const dvbfix::Bytes& s) {
    const size_t before = hub_->SectionsDelivered();
    hub_->Deliver(0x12, s.data(), s.size());
    return hub_->SectionsDelivered() > before;
  }
  // Runs `call` while the sections of `opening` are handed, one after the
  // other, to the table's first-section read.
  template <typename Call>
  auto WhileOpening(const std::vector<dvbfix::Bytes>& opening, Call call) {
    std::thread feeder([&] {
      for (const dvbfix::Bytes& s : opening)
        if (!jxtest::PollUntil([&] { return Deliver(s); })) return;
    });
    const auto result = call();
    feeder.join();
    return result;
  }
  // A schedule section of the third programme with one event.
  static dvbfix::Bytes Three(uint8_t table, uint8_t number, uint8_t last, int event, uint8_t lastTable = 0) {
    dvbfix::Bytes b = dvbfix::EitSection(table, kThree, number, last, last, {dvbfix::FixtureEvent(kThree, event)});
    if (lastTable) {
      b[13] = lastTable;
      const uint32_t crc = dvbfix::BitCrc32(b.data(), b.size() - 4);
      for (int i = 0; i < 4; ++i) b[b.size() - 4 + i] = static_cast<uint8_t>(crc >> (24 - 8 * i));
    }
    return b;
  }

  CSectionStreamHub* hub_ = nullptr;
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

  // Out of collection mode a fresh store is handed to the recorder's guide
  // at once: the graph and its filters stay as they are.
  SetEpgCollectionMode(false);
  Guide recorder;
  c.SetRecorderGuide(&recorder);
  IJxSectionsFilter* sections = c.SectionsFilter();
  ASSERT_TRUE(c.RequestEPGInfo(from, from + 86400));
  EXPECT_EQ(c.SectionsFilter(), sections);
  EXPECT_FALSE(IsEpgCollectionMode());
  got = recorder.titles[101];
  std::sort(got.begin(), got.end());
  EXPECT_EQ(got, want);
  c.SetRecorderGuide(nullptr);

  // With no store to hand them to (no recorder window, no guide), the stored
  // events are no answer: the graph collects them anew.
  ASSERT_TRUE(c.RequestEPGInfo(from, from + 86400));
  EXPECT_TRUE(IsEpgCollectionMode());
  EXPECT_TRUE(jxtest::WaitFor("the schedule collected again", [&] { return c.GetEPGRequestState(&percent) != 0; }));
  Guide again;
  c.GetEvents(&again);
  got = again.titles[101];
  std::sort(got.begin(), got.end());
  EXPECT_EQ(got, want);
  c.SaveEpgTable();
  SetEpgCollectionMode(false);
}

// Sections handed straight to the receiver's section streams, past the
// transport stream assembler, so that a broken CRC reaches the guide's
// collection too. Each damaged section, as the table's first or between its
// two good ones, leaves the collected schedule as the good ones make it.
TEST_F(BdaEpgTest, DamagedSectionsLeaveTheCollectedScheduleUnchanged) {
  using dvbfix::Bytes;
  CBDACaptureCtrl& c = *controller_;
  AddUnbroadcastProgramme();
  auto deliver = [&](const Bytes& s) { return Deliver(s); };
  auto good = [](uint8_t number) {
    return dvbfix::EitSection(0x50, kThree, number, 1, 1, {dvbfix::FixtureEvent(kThree, 10 + number)});
  };
  auto intruder = [](uint8_t table, uint16_t service, uint8_t number, uint8_t last, uint8_t segmentLast,
                     bool breakCrc = false) {
    return dvbfix::EitSection(table, service, number, last, segmentLast, {dvbfix::FixtureEvent(service, 7)},
                              breakCrc);
  };
  auto cut = [](Bytes b, size_t count) {
    b.resize(count);
    return b;
  };
  auto lastTableId = [&](uint8_t id) { return Three(0x50, 1, 1, 7, id); };
  struct Case {
    const char* what;
    std::function<Bytes()> make;
    bool reachesTheCollection;  // the stream of sections passes it on
    bool betweenOnly;           // as the first section it would stand for the table
  };
  const Case cases[] = {
      {"broken CRC", [&] { return intruder(0x50, kThree, 1, 1, 1, true); }, true, false},
      {"cut short of its length", [&] { return cut(intruder(0x50, kThree, 1, 1, 1), 40); }, true, false},
      {"header cut", [&] { return cut(intruder(0x50, kThree, 1, 1, 1), 12); }, true, false},
      {"larger than the buffer",
       [&] {
         Bytes b = intruder(0x50, kThree, 1, 1, 1);
         b.resize(5000, 0xFF);
         return b;
       },
       true, true},
      {"number beyond the table's last", [&] { return intruder(0x50, kThree, 2, 1, 2); }, true, false},
      {"segment's last before its number", [&] { return intruder(0x50, kThree, 1, 1, 0); }, true, false},
      {"segment's last beyond the table's last", [&] { return intruder(0x50, kThree, 0, 1, 3); }, true, false},
      {"segment's last in the next segment", [&] { return intruder(0x50, kThree, 7, 0x17, 9); }, true, false},
      {"table's last number changed", [&] { return intruder(0x50, kThree, 1, 0x17, 1); }, true, true},
      {"last table id before its own", [&] { return lastTableId(0x4F); }, true, false},
      {"last table id of another transport stream's", [&] { return lastTableId(0x60); }, true, false},
      {"another programme", [&] { return intruder(0x50, 101, 1, 1, 1); }, false, false},
      {"another table", [&] { return intruder(0x51, kThree, 1, 1, 1); }, false, false},
  };
  const time_t from = 1798588800;  // 2026-12-30 00:00 UTC
  SetEpgCollectionMode(true);
  for (const Case& k : cases) {
    for (bool first : {true, false}) {
      if (first && (k.betweenOnly || !k.reachesTheCollection)) continue;
      SCOPED_TRACE(testing::Message() << k.what << (first ? ", first" : ", between"));
      std::error_code ec;
      std::filesystem::remove_all(EpgFolder(), ec);
      ASSERT_TRUE(c.SetFirstEpgInfoChannel());
      ASSERT_EQ(c.m_nActiveProgram, 2);
      // The collection reads the table's first section before it opens its
      // stream: a damaged one is passed over for the next.
      std::vector<Bytes> opening;
      if (first) opening.push_back(k.make());
      opening.push_back(good(0));
      ASSERT_TRUE(WhileOpening(opening, [&] { return c.RequestEPGInfo(from, from + 86400); }));

      int percent = -1;
      ASSERT_TRUE(deliver(good(0)));
      EXPECT_FALSE(c.GetEPGRequestState(&percent));
      EXPECT_EQ(percent, 87);  // seven of the table's eight numbers
      if (!first) {
        EXPECT_EQ(deliver(k.make()), k.reachesTheCollection && std::string(k.what) != "larger than the buffer");
        EXPECT_FALSE(c.GetEPGRequestState(&percent));
        EXPECT_EQ(percent, 87);
      }
      ASSERT_TRUE(deliver(good(1)));
      EXPECT_TRUE(c.GetEPGRequestState(&percent));
      EXPECT_EQ(percent, 100);

      Guide guide;
      c.GetEvents(&guide);
      std::vector<std::string> got = guide.titles[kThree];
      std::sort(got.begin(), got.end());
      EXPECT_EQ(got, (std::vector<std::string>{"Beta show 10", "Beta show 11"}));
      EXPECT_EQ(guide.titles.size(), 1u);
    }
  }
}

// The sections' last table id leads the collection on to the schedule's next
// table, read anew from its first section; the store gets both tables' events.
TEST_F(BdaEpgTest, TheCollectionGoesOnToTheLastTableTheSectionsName) {
  CBDACaptureCtrl& c = *controller_;
  AddUnbroadcastProgramme();
  SetEpgCollectionMode(true);
  ASSERT_TRUE(c.SetFirstEpgInfoChannel());
  const time_t from = 1798588800;  // 2026-12-30 00:00 UTC
  ASSERT_TRUE(WhileOpening({Three(0x50, 0, 1, 10, 0x51)}, [&] { return c.RequestEPGInfo(from, from + 86400); }));
  int percent = -1;
  ASSERT_TRUE(Deliver(Three(0x50, 0, 1, 10, 0x51)));
  EXPECT_FALSE(c.GetEPGRequestState(&percent));
  EXPECT_EQ(percent, 87);
  ASSERT_TRUE(Deliver(Three(0x50, 1, 1, 11, 0x51)));
  // The first table is whole: the next one is asked for, from nothing.
  EXPECT_FALSE(WhileOpening({Three(0x51, 0, 0, 12)}, [&] { return c.GetEPGRequestState(&percent); }));
  EXPECT_EQ(percent, 0);
  EXPECT_FALSE(std::filesystem::exists(EpgStoreFile(kThree)));
  ASSERT_TRUE(Deliver(Three(0x51, 0, 0, 12)));
  EXPECT_TRUE(c.GetEPGRequestState(&percent));
  EXPECT_EQ(percent, 100);

  Guide guide;
  c.GetEvents(&guide);
  std::vector<std::string> got = guide.titles[kThree];
  std::sort(got.begin(), got.end());
  EXPECT_EQ(got, (std::vector<std::string>{"Beta show 10", "Beta show 11", "Beta show 12"}));
}

// The collection counts section numbers: a table's expected numbers are its
// last number rounded up to a whole segment, a section marks the rest of its
// segment after its segment's last number, and the first number seen again
// ends the first pass, after which only numbers still missing are taken.
TEST_F(BdaEpgTest, TheCollectionCountsSectionNumbersBySegment) {
  CBDACaptureCtrl& c = *controller_;
  AddUnbroadcastProgramme();
  struct Section {
    uint8_t number, last, segmentLast;
  };
  struct Case {
    const char* what;
    bool schedule;  // the programme's EIT schedule flag
    std::vector<Section> sections;
    std::vector<int> percents;  // after each section
    std::vector<int> events;    // the sections whose event is collected
  };
  const Case cases[] = {
      {"last number 13 expects 16", true,
       {{0, 13, 0}, {8, 13, 13}, {9, 13, 13}, {10, 13, 13}, {11, 13, 13}, {12, 13, 13}, {13, 13, 13}},
       {50, 68, 75, 81, 87, 93, 100},
       {0, 8, 9, 10, 11, 12, 13}},
      {"a segment's last number 2 leaves 1 and 2 awaited", true,
       {{0, 7, 2}, {1, 7, 2}, {2, 7, 2}},
       {75, 87, 100},
       {0, 1, 2}},
      {"the first number again ends the first pass", true,
       {{0, 15, 1}, {1, 15, 1}, {0, 15, 1}, {1, 15, 1}, {8, 15, 8}},
       {43, 50, 50, 50, 100},
       {0, 1, 8}},
      {"without a schedule flag the other stream's tables", false,
       {{0, 1, 1}, {1, 1, 1}},
       {87, 100},
       {0, 1}},
  };
  const time_t from = 1798588800;  // 2026-12-30 00:00 UTC
  SetEpgCollectionMode(true);
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    std::error_code ec;
    std::filesystem::remove_all(EpgFolder(), ec);
    c.m_Streams[0]->Programs[2]->nEitSchedule = k.schedule ? 1 : 0;
    const uint8_t table = k.schedule ? 0x50 : 0x60;
    auto section = [&](const Section& s) {
      return dvbfix::EitSection(table, kThree, s.number, s.last, s.segmentLast,
                                {dvbfix::FixtureEvent(kThree, 20 + s.number)});
    };
    ASSERT_TRUE(c.SetFirstEpgInfoChannel());
    ASSERT_TRUE(WhileOpening({section(k.sections[0])}, [&] { return c.RequestEPGInfo(from, from + 86400); }));
    std::vector<int> percents;
    for (const Section& s : k.sections) {
      ASSERT_TRUE(Deliver(section(s)));
      int percent = -1;
      const BOOL complete = c.GetEPGRequestState(&percent);
      EXPECT_EQ(complete != 0, percent == 100);
      percents.push_back(percent);
    }
    EXPECT_EQ(percents, k.percents);
    Guide guide;
    c.GetEvents(&guide);
    std::vector<std::string> want;
    for (int n : k.events) want.push_back("Beta show " + std::to_string(20 + n));
    std::vector<std::string> got = guide.titles[kThree];
    std::sort(got.begin(), got.end());
    std::sort(want.begin(), want.end());
    EXPECT_EQ(got, want);
  }
}

TEST_F(BdaEpgTest, BackgroundThreadDeliversThePresentEvent) {
  CBDACaptureCtrl& c = *controller_;
  c.m_nActiveProgram = 0;
  c.StartTempEventThread(0);
  ASSERT_NE(c.EventThreadGuard(), nullptr);
  TJXEvent event;
  EXPECT_TRUE(jxtest::WaitFor("the present event", [&] { return c.GetNextCurrentEvent(&event) != 0; }));
  EXPECT_EQ(event.text[1], "Beta show 0");
  // The thread marks its request done after the events it found are there.
  EXPECT_TRUE(jxtest::WaitFor("the present event's request done", [&] { return c.IsCurrentEventInfoReady() != 0; }));
  c.EndTempEventThread();
  EXPECT_FALSE(c.EventThreadGuard()->m_bRunning);
}

// The guide's "clear" deletes the current EPG channel's stored schedule, or
// with "all" every EPG channel's, the temp store's index files and the EPG
// channel table; other files in the EPG folder stay, and without a current
// channel nothing goes.
TEST_F(BdaEpgTest, ClearingTheGuideFilesDeletesOnlyTheStoredSchedules) {
  CBDACaptureCtrl& c = *controller_;
  c.m_Streams[0]->Programs[0]->dwFlags |= kProgramEpgRequested;
  c.m_Streams[0]->Programs[1]->dwFlags |= kProgramEpgRequested;
  const std::vector<std::string> files = {"EPGtemp101.ini", "EPGtemp102.ini", "EPGtemp7.ini", "EPGtemp.ini",
                                          "EPGChannelTable.ini", "EPGtemp101.txt", "Notes.ini"};
  struct Case {
    const char* what;
    int program;  // the current one, -1 for none
    BOOL all;
    std::vector<std::string> kept;
  };
  const Case cases[] = {
      {"the current channel's", 1, 0,
       {"EPGtemp101.ini", "EPGtemp7.ini", "EPGtemp.ini", "EPGChannelTable.ini", "EPGtemp101.txt", "Notes.ini"}},
      {"all", 0, 1, {"EPGtemp101.txt", "Notes.ini"}},
      {"no current channel", -1, 1, files},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    std::error_code ec;
    std::filesystem::remove_all(EpgFolder(), ec);
    std::filesystem::create_directories(EpgFolder(), ec);
    for (const std::string& name : files) std::ofstream(EpgFolder() + name) << "x";
    c.m_nActiveProgram = k.program;
    c.ClearEpgFiles(k.all);
    std::vector<std::string> kept;
    for (const std::string& name : files)
      if (std::filesystem::exists(EpgFolder() + name)) kept.push_back(name);
    EXPECT_EQ(kept, k.kept);
  }
}

// How a foreground collection ends: with the guide's dialog open the preview
// comes back and collection mode ends; without it the graph stays collecting.
// Outside collection mode the background thread's requests end.
TEST_F(BdaEpgTest, SavingTheTableRestoresThePreviewOnlyForTheOpenGuide) {
  CBDACaptureCtrl& c = *controller_;
  c.m_Streams[0]->Programs[0]->dwFlags |= kProgramEpgRequested;
  const time_t from = 1798588800;  // 2026-12-30 00:00 UTC
  for (bool dialogOpen : {false, true}) {
    SCOPED_TRACE(dialogOpen ? "the guide's dialog open" : "no guide dialog");
    std::error_code ec;
    std::filesystem::remove_all(EpgFolder(), ec);
    SetEpgCollectionMode(false);
    c.SetEpgDialogQuery([dialogOpen] { return dialogOpen; });
    ASSERT_TRUE(c.SetFirstEpgInfoChannel());
    ASSERT_TRUE(c.RequestEPGInfo(from, from + 86400));
    ASSERT_TRUE(IsEpgCollectionMode());
    c.SaveEpgTable();
    EXPECT_TRUE(std::filesystem::exists(EpgStoreFile(101)));
    EXPECT_EQ(IsEpgCollectionMode(), !dialogOpen);
    EXPECT_TRUE(c.IsRunning());
    EXPECT_NE(c.SectionsFilter(), nullptr);
    int percent = -1;
    EXPECT_FALSE(c.GetEPGRequestState(&percent));  // nothing left to collect
  }
  c.SetEpgDialogQuery(nullptr);

  SetEpgCollectionMode(false);
  c.StartTempEventThread(kEventThreadScheduled | kEventThreadTimeSync);
  ASSERT_NE(c.EventThreadGuard(), nullptr);
  c.SaveEpgTable();
  EXPECT_EQ(c.EventThreadGuard()->m_dwFlags.load(), 0u);
  EXPECT_FALSE(IsEpgCollectionMode());
  c.EndTempEventThread();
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
