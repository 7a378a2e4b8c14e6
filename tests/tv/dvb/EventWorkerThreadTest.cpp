/*
 * Tests how the guide worker collects event and time sections, ends its requests and fills the
 * store. Most tests run without a thread: ScriptedSections stands in for the receiver, a section
 * is delivered into the worker's buffer, and an Update call makes the worker take it. FakeClock
 * supplies ticks and time, so time-outs pass without waiting. Two tests near the end run
 * TemporaryEventThreadProc on a real thread against the fixture stream and steer it through the
 * guard's flags. The fixture sends stores to a scratch folder and sets the clock by which they are
 * judged.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/settings/ConfigFiles.h"
#include "platform/win/Sync.h"
#include "support/Deadline.h"
#include "support/TestSupport.h"
#include "tv/dvb/DvbFixtureStream.h"
#include "tv/dvb/EpgStore.h"
#include "tv/dvb/EventWorkerThread.h"
#include "tv/dvb/SectionFilter.h"
#include "tv/dvb/SectionWriter.h"

namespace {

namespace fs = std::filesystem;
using dvbfix::Bytes;

// A section filter the test feeds by hand, one section per call.
class ScriptedSections : public IMpeg2Data {
 public:
  struct Stream : IMpeg2Stream {
    uint16_t pid = 0;
    uint8_t tableId = 0;
    // The service id the stream was filtered by, or -1 when the request named none.
    int extension = -1;
    HANDLE event = nullptr;
    // Borrowed from the worker, and null from a delivery until the worker supplies the buffer
    // again.
    MPEG_STREAM_BUFFER* pending = nullptr;
    bool released = false;
    HRESULT SupplyDataBuffer(MPEG_STREAM_BUFFER* buffer) override {
      pending = buffer;
      return S_OK;
    }
    // Only marks the stream. The object stays in the list, so a test can still look at it after
    // the worker has let go.
    void Release() override { released = true; }
  };
  HRESULT GetStreamOfSections(uint16_t pid, uint8_t tableId, const MPEG2_FILTER* filter, HANDLE event,
                              IMpeg2Stream** stream) override {
    // The worker keeps a raw pointer to the stream, so each one is allocated on its own and does
    // not move when the list grows.
    auto s = std::make_unique<Stream>();
    s->pid = pid;
    s->tableId = tableId;
    s->extension = filter && filter->fSpecifyTableIdExtension ? filter->TableIdExtension : -1;
    s->event = event;
    *stream = s.get();
    streams.push_back(std::move(s));
    return S_OK;
  }
  // Into the newest open stream on `pid`; false when it holds no buffer.
  bool Deliver(uint16_t pid, const Bytes& section) {
    // Searched from the newest, since a worker opens a new stream for each request and the
    // released ones stay in the list.
    for (auto it = streams.rbegin(); it != streams.rend(); ++it) {
      Stream& s = **it;
      if (s.pid != pid || s.released) continue;
      // The worker has not handed its buffer back since the last section. Tests that assert on the
      // result thereby check that it does so even after a section it passed over.
      if (!s.pending) return false;
      // The section has to fit the buffer; DeliverTooLarge plays the case where it does not.
      std::copy(section.begin(), section.end(), s.pending->pDataBuffer);
      s.pending->dwSizeOfDataRead = static_cast<DWORD>(section.size());
      s.pending->hr = S_OK;
      s.pending = nullptr;
      // Signalled last: size, result and data must be in place before a waiting reader wakes.
      SetEvent(s.event);
      return true;
    }
    return false;
  }
  // A section larger than the buffer of the newest open stream on `pid`:
  // the stream reports a failed read, as the receiver's streams do.
  bool DeliverTooLarge(uint16_t pid) {
    for (auto it = streams.rbegin(); it != streams.rend(); ++it) {
      Stream& s = **it;
      if (s.pid != pid || s.released) continue;
      if (!s.pending) return false;
      s.pending->dwSizeOfDataRead = 0;
      s.pending->hr = E_FAIL;
      s.pending = nullptr;
      SetEvent(s.event);
      return true;
    }
    return false;
  }
  std::vector<std::unique_ptr<Stream>> streams;
};

// Clocks the test turns by hand, and a setter of the PC clock that records.
struct FakeClock {
  // Atomic because the worker thread reads the clock while the test holds or turns it.
  std::atomic<DWORD> ticks{1000};
  // 0 stands for the real time of day.
  std::atomic<time_t> now{0};
  std::mutex lock;
  std::vector<time_t> set;
  EventThreadClock Make() {
    EventThreadClock c;
    // The functions refer to this object, so the FakeClock must outlive the workers and guards
    // that were given its clock.
    c.ticks = [this] { return ticks.load(); };
    c.now = [this] { return now.load() ? now.load() : time(nullptr); };
    c.setSystemTime = [this](time_t utc) {
      std::lock_guard<std::mutex> hold(lock);
      // The time is only noted and reported as set; the PC's clock is left alone.
      set.push_back(utc);
      return true;
    };
    return c;
  }
  std::vector<time_t> Set() {
    // Returns a copy, so the caller can go through it while the worker thread adds to the
    // original.
    std::lock_guard<std::mutex> hold(lock);
    return set;
  }
};

class EventWorker : public testing::Test {
 protected:
  void SetUp() override {
    root_ = jxtest::ScratchDir("event-worker");
    ConfigFolders folders;
    folders.programFolder = (root_ / "program").string() + "/";
    folders.userFolder = (root_ / "user").string() + "/";
    before_ = SetConfigFolders(folders);
    // The stored guides hold the fixture's events of 2026-12-30, judged on
    // that morning, whatever day the test runs.
    SetEpgStoreClock(&dvbfix::FixtureMorning);
    alpha_.nProgramNumber = dvbfix::kAlpha;
    // Marks the programme as having a broadcast schedule; with 0 the worker would not ask for one.
    alpha_.nEitSchedule = 1;
    beta_.nProgramNumber = dvbfix::kBeta;
    beta_.nEitSchedule = 1;
  }
  void TearDown() override {
    // The store clock and the folders hold for the whole process, so both are put back for the
    // tests that follow.
    SetEpgStoreClock(nullptr);
    SetConfigFolders(before_);
  }

  static Bytes Schedule(uint16_t service, uint8_t number, uint8_t last, uint8_t segmentLast) {
    // One event for each section, numbered 10 + section number, so a stored title tells which
    // section it came from.
    return dvbfix::EitSection(0x50, service, number, last, segmentLast,
                              {dvbfix::FixtureEvent(service, 10 + number)});
  }

  fs::path root_;
  ConfigFolders before_;
  DVB_PROGRAM alpha_, beta_;
  FakeClock clock_;
};

// Sections are counted by their numbers and segments: a segment's unused
// numbers are marked at once, a repeated section counts once.
TEST_F(EventWorker, ScheduledRequestEndsWhenEverySegmentIsSeen) {
  // Section numbers run in segments of eight. With a last number of 0x17 there are 24 numbers in
  // three segments; sections 0 and 1 with segment last 1 settle 0 to 7, sections 8 and 9 settle 8
  // to 15, and 16 and 17 settle the rest. Six sections therefore complete the table.
  struct Case {
    const char* what;
    uint8_t last;
    std::vector<std::pair<uint8_t, uint8_t>> sections;  // number, segment last number
    int expected;
  } cases[] = {
      {"one segment of two", 1, {{0, 1}, {1, 1}}, 8},
      {"a repeat before the rest", 1, {{0, 1}, {0, 1}, {1, 1}}, 8},
      {"three segments", 0x17, {{0, 1}, {1, 1}, {8, 9}, {9, 9}, {16, 0x11}, {17, 0x11}}, 24},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The cases share one programme, so events stored by the case before would be counted again.
    fs::remove_all(EpgFolder());
    ScriptedSections sections;
    CEventWorkerThread worker(&sections, &alpha_, clock_.Make());
    ASSERT_EQ(worker.StartScheduledRequest(), 1);
    ASSERT_EQ(sections.streams.size(), 1u);
    EXPECT_EQ(sections.streams[0]->pid, 0x12);
    EXPECT_EQ(sections.streams[0]->tableId, 0x50);
    EXPECT_EQ(sections.streams[0]->extension, dvbfix::kAlpha);
    for (size_t i = 0; i < c.sections.size(); ++i) {
      // Checked before each delivery, so the request must stay open until the very last section,
      // also after the repeated one.
      EXPECT_FALSE(worker.ScheduledDone()) << i;
      ASSERT_TRUE(sections.Deliver(0x12, Schedule(dvbfix::kAlpha, c.sections[i].first, c.last,
                                                  c.sections[i].second)));
      worker.UpdateScheduledEPGRequest();
      int percent = -1;
      worker.GetScheduledProgress(&percent);
      EXPECT_GT(percent, 0);
    }
    EXPECT_TRUE(worker.ScheduledDone());
    EXPECT_TRUE(worker.AllScheduledDone());
    EXPECT_TRUE(sections.streams[0]->released);
    int percent = 0;
    EXPECT_EQ(worker.GetScheduledProgress(&percent), 1);
    EXPECT_EQ(percent, 100);
    // The events went into the programme's store file, one per section.
    struct Count : IDvbEventGuide {
      size_t n = 0;
      void AddDvbEvent(TJXEvent* event, int) override {
        ++n;
        // The guide owns the event it is handed, even when it only counts.
        delete event;
      }
    } count;
    CProgramAssociationTable::GetEvents(&count);
    // 24 numbers belong to the case with six sections. In the other two cases two events are
    // stored, although one of them delivers three sections.
    EXPECT_EQ(count.n, c.expected == 24 ? 6u : 2u);
  }
}

// Sections the broadcast damaged or that do not belong to the request, each
// before the first good section or between the two good ones: every one is
// passed over, so the request still ends with the second good section, and
// the store (scheduled) or the current events hold the good sections' events
// alone.
TEST_F(EventWorker, DamagedSectionsLeaveTheStoreAsTheGoodOnesMakeIt) {
  auto good = [](uint8_t table, uint8_t number) {
    return dvbfix::EitSection(table, dvbfix::kAlpha, number, 1, 1, {dvbfix::FixtureEvent(dvbfix::kAlpha, 10 + number)});
  };
  auto intruder = [](uint8_t table, uint8_t number, uint8_t last, uint8_t segmentLast, bool breakCrc = false) {
    // Event 7 is in none of the good sections, so its title would show up in the result if the
    // section were taken.
    return dvbfix::EitSection(table, dvbfix::kAlpha, number, last, segmentLast,
                              {dvbfix::FixtureEvent(dvbfix::kAlpha, 7)}, breakCrc);
  };
  auto cut = [](Bytes b, size_t count) {
    // Cut after the section is built, so its length field still names the full size.
    b.resize(count);
    return b;
  };
  struct Case {
    const char* what;
    std::function<Bytes(uint8_t table)> make;
    bool betweenOnly;  // as the first section it would stand for the table
    bool scheduleOnly;  // the present and following table has no segments
  };
  // Apart from the one changed property an intruder is well formed, so each case tests one check.
  // Number 7 with segment last 9, for example, is within a table ending at 0x17, but 7 belongs to
  // the segment 0 to 7 and 9 to the next. A changed last number can only be recognised once a good
  // section has fixed the table's size, so that case is not run first.
  const Case cases[] = {
      {"broken CRC", [&](uint8_t t) { return intruder(t, 1, 1, 1, true); }, false, false},
      {"cut short of its length", [&](uint8_t t) { return cut(intruder(t, 1, 1, 1), 40); }, false, false},
      {"header cut", [&](uint8_t t) { return cut(intruder(t, 1, 1, 1), 12); }, false, false},
      {"ten zero bytes", [](uint8_t) { return Bytes(10, 0); }, false, false},
      {"number beyond the table's last", [&](uint8_t t) { return intruder(t, 2, 1, 2); }, false, false},
      {"segment's last before its number", [&](uint8_t t) { return intruder(t, 1, 1, 0); }, false, true},
      {"segment's last beyond the table's last", [&](uint8_t t) { return intruder(t, 0, 1, 3); }, false, true},
      {"segment's last in the next segment", [&](uint8_t t) { return intruder(t, 7, 0x17, 9); }, false, true},
      {"table's last number changed", [&](uint8_t t) { return intruder(t, 1, 0x17, 1); }, true, false},
      {"another programme",
       [](uint8_t t) {
         return dvbfix::EitSection(t, dvbfix::kBeta, 1, 1, 1, {dvbfix::FixtureEvent(dvbfix::kBeta, 7)});
       },
       false, false},
      {"another table", [&](uint8_t t) { return intruder(t == 0x4E ? 0x50 : 0x4E, 1, 1, 1); }, false, false},
  };
  for (const Case& c : cases) {
    for (bool first : {true, false}) {
      if (first && c.betweenOnly) continue;
      for (bool scheduled : {false, true}) {
        if (!scheduled && c.scheduleOnly) continue;
        SCOPED_TRACE(testing::Message() << c.what << (first ? ", first" : ", between")
                                        << (scheduled ? ", scheduled" : ", current"));
        // A recent store left by the run before would answer the current request without opening a
        // stream, and there would be nothing to deliver into.
        fs::remove_all(EpgFolder());
        ScriptedSections sections;
        CEventWorkerThread worker(&sections, &alpha_, clock_.Make());
        const uint8_t table = scheduled ? 0x50 : 0x4E;
        ASSERT_EQ(scheduled ? worker.StartScheduledRequest() : worker.StartCurrentRequest(), 1);
        auto deliver = [&](const Bytes& section) {
          // A failed ASSERT leaves only the lambda; the checks of done() after it still run.
          ASSERT_TRUE(sections.Deliver(0x12, section));
          if (scheduled)
            worker.UpdateScheduledEPGRequest();
          else
            worker.UpdateCurrentRequest();
        };
        auto done = [&] { return scheduled ? worker.ScheduledDone() : worker.CurrentDone(); };
        const Bytes damaged = c.make(table);
        if (first) {
          deliver(damaged);
          // A damaged section must not end the request, nor count as one of the two that are
          // needed.
          EXPECT_FALSE(done());
        }
        deliver(good(table, 0));
        EXPECT_FALSE(done());
        if (!first) {
          deliver(damaged);
          EXPECT_FALSE(done());
        }
        deliver(good(table, 1));
        ASSERT_TRUE(done());
        std::vector<std::string> titles;
        if (scheduled) {
          struct Guide : IDvbEventGuide {
            std::vector<std::string>* titles;
            void AddDvbEvent(TJXEvent* event, int serviceId) override {
              titles->push_back(std::to_string(serviceId) + " " + event->text[1]);
              delete event;
            }
          } guide;
          guide.titles = &titles;
          CProgramAssociationTable::GetEvents(&guide);
        } else {
          // Each round starts with an empty event, so no text of the one before is carried over.
          // The loop ends when the worker has no more events to give.
          for (TJXEvent e; worker.GetNextCurrentEvent(&e); e = TJXEvent())
            titles.push_back(std::to_string(dvbfix::kAlpha) + " " + e.text[1]);
        }
        const std::string a = std::to_string(dvbfix::kAlpha);
        // The whole list is compared, so a missing, repeated or foreign event fails the case, and
        // so does a wrong order.
        EXPECT_EQ(titles, (std::vector<std::string>{a + " Alpha show 10", a + " Alpha show 11"}));
        // The section of the other programme must not have opened a store for that programme
        // either.
        EXPECT_FALSE(fs::exists(EpgStoreFile(dvbfix::kBeta)));
      }
    }
  }
}

// The present and following table has no segments: its two sections end
// the request whatever segment number they carry.
TEST_F(EventWorker, PresentAndFollowingCountWhateverTheirSegmentNumber) {
  ScriptedSections sections;
  CEventWorkerThread worker(&sections, &alpha_, clock_.Make());
  ASSERT_EQ(worker.StartCurrentRequest(), 1);
  // Section 1 names 0 as its segment's last number. A schedule request would pass it over for
  // that, but here it has to count.
  for (uint8_t n : {0, 1}) {
    EXPECT_FALSE(worker.CurrentDone());
    ASSERT_TRUE(sections.Deliver(
        0x12, dvbfix::EitSection(0x4E, dvbfix::kAlpha, n, 1, 0, {dvbfix::FixtureEvent(dvbfix::kAlpha, n)})));
    worker.UpdateCurrentRequest();
  }
  EXPECT_TRUE(worker.CurrentDone());
  EXPECT_EQ(worker.CurrentEventCount(), 2u);
}

// A damaged section does not put off the time-out: silence counts from the
// last good section.
TEST_F(EventWorker, DamagedSectionsDoNotKeepARequestAlive) {
  ScriptedSections sections;
  CEventWorkerThread worker(&sections, &alpha_, clock_.Make());
  ASSERT_EQ(worker.StartCurrentRequest(), 1);
  // The third section arrives 24 s after the start, past the limit of 20 s. An update that finds a
  // section does not end the request, though; the next one, which finds none, does.
  for (int i = 0; i < 3; ++i) {
    clock_.ticks += 8000;
    ASSERT_TRUE(sections.Deliver(0x12, dvbfix::EitSection(0x4E, dvbfix::kAlpha, 0, 1, 1,
                                                          {dvbfix::FixtureEvent(dvbfix::kAlpha, 0)}, true)));
    worker.UpdateCurrentRequest();
    EXPECT_FALSE(worker.CurrentDone());
  }
  worker.UpdateCurrentRequest();  // nothing came: 24 s since the start
  EXPECT_TRUE(worker.CurrentDone());
  EXPECT_EQ(worker.CurrentEventCount(), 0u);
  EXPECT_TRUE(sections.streams[0]->released);
}

// A section the buffer could not hold is passed over: the buffer is handed
// back, and the request goes on with the sections after it.
TEST_F(EventWorker, ASectionTooLargeForTheBufferIsPassedOver) {
  ScriptedSections sections;
  CEventWorkerThread worker(&sections, &alpha_, clock_.Make());
  ASSERT_EQ(worker.StartCurrentRequest(), 1);
  ASSERT_TRUE(sections.DeliverTooLarge(0x12));
  // This update has to supply the buffer again, or the Deliver calls below would return false.
  worker.UpdateCurrentRequest();
  EXPECT_FALSE(worker.CurrentDone());
  for (uint8_t n : {0, 1}) {
    ASSERT_TRUE(sections.Deliver(
        0x12, dvbfix::EitSection(0x4E, dvbfix::kAlpha, n, 1, 1, {dvbfix::FixtureEvent(dvbfix::kAlpha, n)})));
    worker.UpdateCurrentRequest();
  }
  EXPECT_TRUE(worker.CurrentDone());
  EXPECT_EQ(worker.CurrentEventCount(), 2u);
}

TEST_F(EventWorker, CurrentRequestCollectsPresentAndFollowing) {
  ScriptedSections sections;
  CEventWorkerThread worker(&sections, &alpha_, clock_.Make());
  ASSERT_EQ(worker.StartCurrentRequest(), 1);
  ASSERT_EQ(sections.streams.size(), 1u);
  EXPECT_EQ(sections.streams[0]->tableId, 0x4E);
  const std::vector<Bytes> eit = dvbfix::FixtureEitSections(dvbfix::kAlpha);
  ASSERT_TRUE(sections.Deliver(0x12, eit[1]));  // following first
  worker.UpdateCurrentRequest();
  EXPECT_FALSE(worker.CurrentDone());
  ASSERT_TRUE(sections.Deliver(0x12, Bytes(10, 0)));  // too short to count: taken and passed over
  worker.UpdateCurrentRequest();
  ASSERT_TRUE(sections.Deliver(0x12, eit[0]));
  worker.UpdateCurrentRequest();
  ASSERT_TRUE(worker.CurrentDone());
  // The events come out by start time, although the following one was delivered first.
  TJXEvent first, second, none;
  ASSERT_EQ(worker.GetNextCurrentEvent(&first), 1);
  ASSERT_EQ(worker.GetNextCurrentEvent(&second), 1);
  EXPECT_EQ(worker.GetNextCurrentEvent(&none), 0);
  EXPECT_EQ(first.text[1], "Alpha show 0");
  EXPECT_EQ(first.text[2], "About Alpha show 0");
  EXPECT_EQ(second.text[1], "Alpha show 1");
  // Event 1 is the one that lasts an hour and a half.
  EXPECT_EQ(second.end - second.start, 5400);
  EXPECT_LT(first.start, second.start);
  worker.ResetEventIteration();
  EXPECT_EQ(worker.GetNextCurrentEvent(&none), 1);
}

TEST_F(EventWorker, SilenceEndsRequestsAfterTwentySeconds) {
  ScriptedSections sections;
  CEventWorkerThread worker(&sections, &alpha_, clock_.Make());
  worker.StartCurrentRequest();
  // Exactly 20 s of silence is still allowed; one tick more ends the request.
  clock_.ticks += 20000;
  worker.UpdateCurrentRequest();
  EXPECT_FALSE(worker.CurrentDone());
  clock_.ticks += 1;
  worker.UpdateCurrentRequest();
  EXPECT_TRUE(worker.CurrentDone());
  EXPECT_EQ(worker.CurrentEventCount(), 0u);
  // The scheduled request still writes its store: version, no events, time.
  worker.StartScheduledRequest();
  // The silence is counted from the start of this request, so the time used up by the one before
  // does not shorten it.
  clock_.ticks += 20001;
  worker.UpdateScheduledEPGRequest();
  EXPECT_TRUE(worker.ScheduledDone());
  // Two bytes of version, four of count and four of reference time.
  EXPECT_EQ(fs::file_size(EpgStoreFile(dvbfix::kAlpha)), 10u);
}

// A recent store answers the current request without a stream; a programme
// without a broadcast schedule is not asked for one; further programmes
// take their turn.
TEST_F(EventWorker, StoreShortcutsNoScheduleAndFurtherProgrammes) {
  DVB_PROGRAM gamma;
  gamma.nProgramNumber = 4242;
  gamma.nEitSchedule = 0;
  ScriptedSections sections;
  CEventWorkerThread worker(&sections, &alpha_, clock_.Make());
  // The worker's own programme comes first, then these in the order given; each
  // StartScheduledRequest moves on to the next.
  worker.CopyPrograms({&gamma, &beta_});
  // Alpha: scheduled as usual.
  worker.StartScheduledRequest();
  for (uint8_t n : {0, 1}) {
    sections.Deliver(0x12, Schedule(dvbfix::kAlpha, n, 1, 1));
    worker.UpdateScheduledEPGRequest();
  }
  ASSERT_TRUE(worker.ScheduledDone());
  // The request for this programme is done, but two more are waiting.
  EXPECT_FALSE(worker.AllScheduledDone());
  // Gamma has no schedule: no stream, no store.
  const size_t opened = sections.streams.size();
  worker.StartScheduledRequest();
  EXPECT_TRUE(worker.ScheduledDone());
  // Gamma's turn is used up at once, and the missing stream shows that the receiver was never
  // asked.
  EXPECT_EQ(sections.streams.size(), opened);
  EXPECT_FALSE(fs::exists(EpgStoreFile(4242)));
  EXPECT_FALSE(worker.AllScheduledDone());
  // Beta, the last.
  worker.StartScheduledRequest();
  for (uint8_t n : {0, 1}) {
    sections.Deliver(0x12, Schedule(dvbfix::kBeta, n, 1, 1));
    worker.UpdateScheduledEPGRequest();
  }
  EXPECT_TRUE(worker.AllScheduledDone());

  // Alpha's store is recent now: the current request takes it, no stream.
  CEventWorkerThread again(&sections, &alpha_, clock_.Make());
  const size_t before = sections.streams.size();
  ASSERT_EQ(again.StartCurrentRequest(), 1);
  EXPECT_TRUE(again.CurrentDone());
  EXPECT_EQ(sections.streams.size(), before);
  // However many events the store holds, no more than a present and a following one may come out
  // of it.
  EXPECT_LE(again.CurrentEventCount(), 2u);
}

// One way for the broadcast time to arrive, and what may follow from it. The clock and the kept
// broadcast time are judged apart, since a time can be refused for the clock and still be kept.
struct TimeCase {
  const char* what;
  DWORD flags;
  int32_t recorderFlags;
  int tot;  // 0 good, 1 broken CRC, 2 three days off
  bool clockSet;
  bool broadcastKept;
};

TEST_F(EventWorker, TimeSynchronisationSetsTheClockOnlyFromAGoodPlausibleTotWhenAllowed) {
  const time_t now = 1798612800;  // 2026-12-30 06:40:00 UTC
  // Flags 4 lack kEventThreadSetClock, which 12 include: the second and third case differ in
  // nothing else. Only the third has the flag, the recorder's setting and a good, plausible time
  // together. The three-day case keeps its broadcast time because its CRC is good.
  const TimeCase cases[] = {
      {"setting off", 12, 0, 0, false, true},
      {"clock not asked for", 4, kVidRecSynchronizeTime, 0, false, true},
      {"on with a good TOT", 12, kVidRecSynchronizeTime, 0, true, true},
      {"broken CRC", 12, kVidRecSynchronizeTime, 1, false, false},
      {"implausible time", 12, kVidRecSynchronizeTime, 2, false, true},
  };
  for (const TimeCase& c : cases) {
    SCOPED_TRACE(c.what);
    FakeClock clock;
    clock.now = now;
    CEventWorkerThreadGuard guard(c.flags, c.recorderFlags, clock.Make());
    ScriptedSections sections;
    // The recorder's setting reaches the worker only through the guard, so the test passes on the
    // guard's clock and flags instead of its own.
    CEventWorkerThread worker(&sections, &alpha_, guard.m_Clock);
    TJXEvent event;
    EXPECT_EQ(worker.GetNextScheduledEvent(&event), 0);  // no time-sync table yet
    ASSERT_EQ(worker.StartTimeSyncRequest(), 1);
    ASSERT_EQ(sections.streams.back()->pid, 0x14);
    EXPECT_EQ(sections.streams.back()->tableId, 0x73);
    const dvbfix::BroadcastTime t = c.tot == 2 ? dvbfix::ToBroadcastTime(2027, 1, 2, 6, 40, 5)
                                                : dvbfix::ToBroadcastTime(2026, 12, 30, 6, 40, 5);
    ASSERT_TRUE(sections.Deliver(0x14, dvbfix::TotSection(t, {}, c.tot == 1)));
    worker.UpdateTimeSyncRequest((guard.m_dwFlags.load() & kEventThreadSetClock) != 0);
    // The request ends with the first table it gets, even when the CRC is broken.
    EXPECT_TRUE(worker.TimeSyncDone());
    EXPECT_TRUE(sections.streams.back()->released);
    const std::vector<time_t> set = clock.Set();
    if (c.clockSet) {
      ASSERT_EQ(set.size(), 1u);
      // The table says 06:40:05, five seconds ahead of the fake clock.
      EXPECT_EQ(set[0], now + 5);
    } else {
      EXPECT_TRUE(set.empty());
    }
    time_t broadcast = 0;
    EXPECT_EQ(worker.GetBroadcastTime(&broadcast), c.broadcastKept ? 1 : 0);
  }
}

// The broadcast time read locally follows the zone's rules of that day.
TEST_F(EventWorker, BroadcastTimeIsLocalWithDaylightSavingOnlyInSummer) {
  const char* saved = std::getenv("TZ");
  // Copied because setenv may invalidate the string that getenv returned.
  const std::string before = saved ? saved : "";
  struct Case {
    const char* zone;
    int month;
    int localHour;
  } cases[] = {{"<+01>-1", 1, 13}, {"CET-1CEST,M3.5.0,M10.5.0/3", 1, 13}, {"CET-1CEST,M3.5.0,M10.5.0/3", 7, 14}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.zone << " month " << c.month);
    setenv("TZ", c.zone, 1);
    // localtime_r need not look at TZ again by itself, so the new zone is loaded here.
    tzset();
    FakeClock clock;
    ScriptedSections sections;
    CEventWorkerThread worker(&sections, &alpha_, clock.Make());
    worker.StartTimeSyncRequest();
    sections.Deliver(0x14, dvbfix::TotSection(dvbfix::ToBroadcastTime(2026, c.month, 15, 12, 0, 0), {}));
    worker.UpdateTimeSyncRequest(false);
    // The received time runs on with the tick counter: 2000 ticks later it reads two seconds past
    // noon.
    clock.ticks += 2000;
    time_t t = 0;
    ASSERT_EQ(worker.GetBroadcastTime(&t), 1);
    struct tm local = {};
    localtime_r(&t, &local);
    EXPECT_EQ(local.tm_hour, c.localHour);
    EXPECT_EQ(local.tm_min, 0);
    EXPECT_EQ(local.tm_sec, 2);
  }
  // A TZ that was not set is removed again, because an empty value would not mean the same.
  if (saved)
    setenv("TZ", before.c_str(), 1);
  else
    unsetenv("TZ");
  tzset();
}

// The thread on the simulated receiver: the present and following events of
// the tuned programme, the schedules of it and of a further programme in
// the store, the broadcast time setting the clock, and an end on request.
TEST_F(EventWorker, ThreadCollectsTwoServicesFromATransportStreamFileAndEndsOnRequest) {
  const std::string path = dvbfix::FixtureStream();
  ASSERT_FALSE(path.empty());
  CTsFileSectionSource source(path);
  ASSERT_TRUE(source.Start());
  // Set to the very time the stream broadcasts, so that the time is plausible and may set the
  // clock.
  clock_.now = 1798612215;  // the fixture TOT's 2026-12-30 06:30:15 UTC
  CEventWorkerThreadGuard guard(kEventThreadScheduled | kEventThreadTimeSync | kEventThreadSetClock,
                                kVidRecSynchronizeTime, clock_.Make());
  guard.m_FurtherPrograms = {&beta_};
  ASSERT_EQ(guard.SetProgram(&source, &alpha_), 1);
  std::thread thread([&guard] { TemporaryEventThreadProc(&guard); });
  // The outcome is only noted here. An ASSERT that left the test before the join would destroy a
  // running std::thread, which ends the whole process.
  const bool collected = jxtest::PollUntil([&] {
    return guard.m_bCurrentResult.load() == 1 && guard.m_bScheduledResult.load() == 1 &&
           fs::exists(EpgStoreFile(dvbfix::kAlpha)) && fs::exists(EpgStoreFile(dvbfix::kBeta)) &&
           !clock_.Set().empty();
  });
  // Read before the stop is requested, since the guard has no worker to ask once the thread has
  // ended.
  TJXEvent first, second;
  const int gotFirst = guard.GetNextCurrentEvent(&first);
  const int gotSecond = guard.GetNextCurrentEvent(&second);
  time_t broadcast = 0;
  const int gotTime = guard.GetBroadcastTime(&broadcast);
  guard.m_bStopRequest = 1;
  const bool ended = jxtest::PollUntil([&] { return guard.m_bRunning.load() == 0; });
  thread.join();
  source.Stop();
  ASSERT_TRUE(collected);
  EXPECT_TRUE(ended);
  ASSERT_EQ(gotFirst, 1);
  ASSERT_EQ(gotSecond, 1);
  EXPECT_EQ(first.text[1], "Alpha show 0");
  EXPECT_EQ(second.text[1], "Alpha show 1");
  EXPECT_EQ(gotTime, 1);
  EXPECT_EQ(clock_.Set().front(), 1798612215);
  // The thread has to leave nothing behind, neither its worker nor an open stream in the source.
  EXPECT_EQ(guard.m_pWorker.load(), nullptr);
  EXPECT_EQ(source.OpenStreams(), 0u);

  struct Guide : IDvbEventGuide {
    std::vector<std::pair<int, std::string>> titles;
    void AddDvbEvent(TJXEvent* event, int serviceId) override {
      titles.emplace_back(serviceId, event->text[1]);
      delete event;
    }
  } guide;
  CProgramAssociationTable::GetEvents(&guide);
  // Events 0 and 1 are missing because they are broadcast only as present and following, which do
  // not go into the store. The two schedule sections of each programme hold two events each, 2 to
  // 5.
  const std::vector<std::pair<int, std::string>> expected = {
      {dvbfix::kAlpha, "Alpha show 2"}, {dvbfix::kAlpha, "Alpha show 3"}, {dvbfix::kAlpha, "Alpha show 4"},
      {dvbfix::kAlpha, "Alpha show 5"}, {dvbfix::kBeta, "Beta show 2"},   {dvbfix::kBeta, "Beta show 3"},
      {dvbfix::kBeta, "Beta show 4"},   {dvbfix::kBeta, "Beta show 5"}};
  EXPECT_EQ(guide.titles, expected);
}

TEST_F(EventWorker, StopEndsAPendingRequestAndANullProgrammeEndsAtOnce) {
  const std::string path = dvbfix::FixtureStream();
  CTsFileSectionSource source(path);
  ASSERT_TRUE(source.Start());
  DVB_PROGRAM absent;
  absent.nProgramNumber = 4242;  // nothing in the stream: the request stays pending
  CEventWorkerThreadGuard guard(kEventThreadScheduled, 0, clock_.Make());
  ASSERT_EQ(guard.SetProgram(&source, &absent), 1);
  std::thread thread([&guard] { TemporaryEventThreadProc(&guard); });
  // Waits until the worker exists, so that the stop meets a request that is really under way.
  EXPECT_TRUE(jxtest::PollUntil([&] { return guard.m_pWorker.load() != nullptr; }));
  EXPECT_EQ(guard.m_bCurrentResult.load(), 0);
  guard.m_bStopRequest = 1;
  EXPECT_TRUE(jxtest::PollUntil([&] { return guard.m_bRunning.load() == 0; }));
  thread.join();
  source.Stop();
  EXPECT_EQ(source.OpenStreams(), 0u);

  // Without a source SetProgram refuses. The thread function is then called directly on the test's
  // own thread, because it has to return at once instead of waiting for a stop.
  CEventWorkerThreadGuard empty(0, 0, clock_.Make());
  EXPECT_EQ(empty.SetProgram(nullptr, &absent), 0);
  EXPECT_EQ(TemporaryEventThreadProc(&empty), 1u);
  EXPECT_EQ(empty.m_bRunning.load(), 0);
  TJXEvent e;
  EXPECT_EQ(empty.GetNextCurrentEvent(&e), 0);
  EXPECT_EQ(TemporaryEventThreadProc(nullptr), 1u);
}

}  // namespace
