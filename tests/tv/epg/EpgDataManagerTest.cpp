/*
 * Exercises the in-memory guide store, which files events by guide day and channel key and answers
 * lookups, searches and key changes. A guide day runs from 05:00 to 05:00 local time, so the
 * fixture fixes both the time zone and the clock, and tests move the clock through now_. Events go
 * in through InsertEvent, which decides the day and settles overlaps, and are then looked up by
 * day, key, time or text. The later tests add a name table and a channel map, through which
 * channels are found by name as well as by key. The store takes over an entry only when the insert
 * succeeds; a refused one stays with the caller.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "capture/dscapturectrl/AnalogTuner.h"
#include "platform/mfc/Time.h"
#include "support/TestSupport.h"
#include "tv/channels/ChannelMap.h"
#include "tv/epg/EpgDataManager.h"
#include "tv/epg/RecorderClock.h"

namespace {

// Two keys outside the range starting at 0xFD000000, which the guide's own name table uses.
constexpr DWORD kFirst = 0x01000001;
constexpr DWORD kSecond = 0x01000002;

// Berlin's zone; the clock stands at 8 March 2007 12:00, so guide day 0
// began at 05:00 that morning.
class GuideStore : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* zone = std::getenv("TZ");
    // The value is copied, because setenv may invalidate the pointer getenv returned.
    if (zone) savedZone_ = zone, hadZone_ = true;
    setenv("TZ", "Europe/Berlin", 1);
    // Makes the C library take up the changed TZ before the first local time is computed.
    tzset();
    now_ = At(8, 12, 0);
    // The function reads now_ at each call, so a test moves the clock by assigning to it.
    JxSetRecorderClock([this] { return now_; });
  }
  void TearDown() override {
    // Must go before the fixture does, since the function refers to its now_.
    JxSetRecorderClock({});
    // A TZ that was not set is removed again; setting it to an empty string would not be the same.
    if (hadZone_)
      setenv("TZ", savedZone_.c_str(), 1);
    else
      unsetenv("TZ");
    tzset();
  }
  // Wall-clock time in the zone set above, so the same hour is a different UTC offset before and
  // after 25 March.
  static time_t At(int day, int hour, int minute, int month = 3) {
    return CTime(2007, month, day, hour, minute, 0).GetTime();
  }
  // Files an event; the day it went under, or -1 when refused.
  int File(time_t start, time_t end, const char* title, DWORD key = kFirst, uint32_t flags = 0) {
    auto entry = std::make_unique<EventListEntry>();
    entry->Event->start = start;
    entry->Event->end = end;
    entry->Event->text[EPG_TEXT_TITLE] = title;
    entry->Event->word[EPG_WORD_FLAGS] = flags;
    EventListEntry* raw = entry.get();
    // The unique_ptr keeps the entry during the call: a refused one is freed on return, an
    // accepted one is released to the store below.
    if (!store_.InsertEvent("Sim One", key, raw, -1)) return -1;
    entry.release();
    for (int d = 0; d < kEpgGuideDays; ++d) {
      EPGChannelEntry* channel = store_.FindChannel(d, key);
      if (!channel) continue;
      for (auto& held : channel->Events)
        if (held.get() == raw) return d;
    }
    // Accepted but not held under the key on any day; kept apart from -1 so that a failure shows
    // which of the two happened.
    return -2;
  }
  // Titles in the order the channel holds its events; empty when the day or the channel is
  // missing.
  std::vector<std::string> Titles(int day, DWORD key = kFirst) {
    std::vector<std::string> titles;
    if (EPGChannelEntry* channel = store_.FindChannel(day, key))
      for (auto& entry : channel->Events) titles.push_back(entry->Event->text[EPG_TEXT_TITLE]);
    return titles;
  }

  time_t now_ = 0;
  CJXEPG store_;
  std::string savedZone_;
  bool hadZone_ = false;
};

TEST_F(GuideStore, EventsGoUnderTheFirstGuideDayTheyTouch) {
  struct Case {
    const char* name;
    time_t start, end;
    int day;
  };
  // Day 0 reaches from 05:00 on the 8th to 05:00 on the 9th. An event still counts for it when it
  // ends exactly at 05:00 on the 8th, and one from 04:00 to 06:00 on the 9th belongs to day 0
  // because it starts there. Day 13 starts on the 21st, so 04:59 on the 22nd is its last minute
  // and 05:00 is outside the guide.
  const Case cases[] = {
      {"ended 04:59 today", At(8, 4, 0), At(8, 4, 59), -1},
      {"ends 05:00 today", At(8, 4, 0), At(8, 5, 0), 0},
      {"04:00 to 06:00 today", At(8, 3, 0), At(8, 6, 0), 0},
      {"04:00 to 06:00 tomorrow", At(9, 4, 0), At(9, 6, 0), 0},
      {"06:00 tomorrow", At(9, 6, 0), At(9, 7, 0), 1},
      {"across summer time", At(26, 5, 30), At(26, 5, 45), 18},
      {"last minute of day 13", At(22, 4, 59), At(22, 6, 0), 13},
      {"14 days after 05:00 today", At(22, 5, 0), At(22, 6, 0), -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases overlap each other, so an event left from one could be replaced or get in the way
    // in the next.
    store_.DeleteAllDays();
    // The value 18 only selects this branch; the day expected here is 2, counted from the moved
    // clock.
    if (c.day == 18) {
      // Summer time began on 25 March: day 0 is 24 March, and the day of
      // 26 March still starts at 05:00 wall-clock time.
      now_ = At(24, 12, 0);
      EXPECT_EQ(File(At(26, 4, 30), At(26, 4, 59), "before"), 1);
      // Days must be counted by calendar, not in steps of 86400 seconds. Two such steps from 05:00
      // on the 24th end at 06:00 summer time on the 26th, which would put this 05:30 event under
      // day 1.
      EXPECT_EQ(File(c.start, c.end, c.name), 2);
      now_ = At(8, 12, 0);
      continue;
    }
    EXPECT_EQ(File(c.start, c.end, c.name), c.day);
  }
}

TEST_F(GuideStore, GuideLibraryEventsReplaceDigitalOnesAndNeverGiveWay) {
  // A library event over three digital ones replaces all three.
  ASSERT_EQ(File(At(8, 20, 0), At(8, 20, 30), "dvb1"), 0);
  ASSERT_EQ(File(At(8, 20, 30), At(8, 21, 0), "dvb2"), 0);
  ASSERT_EQ(File(At(8, 21, 0), At(8, 21, 30), "dvb3"), 0);
  ASSERT_EQ(File(At(8, 21, 30), At(8, 22, 0), "touching"), 0);
  ASSERT_EQ(File(At(8, 20, 0), At(8, 21, 30), "library", kFirst, kEpgEventFromLibrary), 0);
  // The library event ends at 21:30, just when "touching" starts; a shared boundary is no overlap,
  // so that event stays.
  EXPECT_EQ(Titles(0), (std::vector<std::string>{"library", "touching"}));
  // A digital event over it is refused and nothing goes.
  EXPECT_EQ(File(At(8, 21, 15), At(8, 21, 45), "dvb late"), -1);
  EXPECT_EQ(Titles(0), (std::vector<std::string>{"library", "touching"}));
  // The same start: the later one replaces the earlier.
  ASSERT_EQ(File(At(8, 21, 30), At(8, 22, 0), "touching again"), 0);
  EXPECT_EQ(Titles(0), (std::vector<std::string>{"library", "touching again"}));
}

TEST_F(GuideStore, AnEventInsideALongerOneReplacesIt) {
  ASSERT_EQ(File(At(8, 18, 0), At(8, 23, 0), "long evening"), 0);
  ASSERT_EQ(File(At(8, 23, 0), At(8, 23, 30), "late"), 0);
  // Fifteen minutes inside five hours remove the whole long event; it is neither shortened nor
  // split. "late" begins where that event ended and is not affected.
  ASSERT_EQ(File(At(8, 20, 0), At(8, 20, 15), "news"), 0);
  EXPECT_EQ(Titles(0), (std::vector<std::string>{"news", "late"}));
  // Nor does a digital event inside a library one get in.
  ASSERT_EQ(File(At(9, 18, 0), At(9, 23, 0), "library evening", kFirst, kEpgEventFromLibrary), 1);
  EXPECT_EQ(File(At(9, 20, 0), At(9, 20, 15), "dvb news"), -1);
  EXPECT_EQ(Titles(1), (std::vector<std::string>{"library evening"}));
}

TEST_F(GuideStore, LookupsByTime) {
  ASSERT_EQ(File(At(8, 11, 0), At(8, 12, 30), "running"), 0);
  ASSERT_EQ(File(At(8, 13, 0), At(8, 14, 0), "next"), 0);
  ASSERT_EQ(File(At(9, 11, 30), At(9, 13, 0), "tomorrow"), 1);
  EXPECT_EQ(store_.FindEventAt(kFirst, 0, 0)->Event->text[EPG_TEXT_TITLE], "running");
  now_ = At(8, 12, 40);
  // At 12:40 nothing is running, as one event ended at 12:30 and the next starts at 13:00; the
  // lookup then gives the coming event.
  EXPECT_EQ(store_.FindEventAt(kFirst, 0, 0)->Event->text[EPG_TEXT_TITLE], "next");
  EXPECT_EQ(store_.FindEventAt(kFirst, 1, 1)->Event->text[EPG_TEXT_TITLE], "tomorrow");
  EXPECT_EQ(store_.FindEventAt(kSecond, 0, 0), nullptr);
  now_ = At(8, 14, 0);
  // The last event of the day ends at 14:00 exactly, and an event's end no longer belongs to it.
  EXPECT_EQ(store_.FindEventAt(kFirst, 0, 0), nullptr);

  // The event with the longest share of the range is chosen: 12:00 to 13:40 holds 30 minutes of
  // "running" and 40 of "next".
  EXPECT_EQ(store_.FindEventForRange(kFirst, 0, At(8, 12, 0), At(8, 13, 40))->Event->text[EPG_TEXT_TITLE], "next");
  EXPECT_EQ(store_.FindEventForRange(kFirst, 0, At(8, 12, 0), At(8, 13, 30))->Event->text[EPG_TEXT_TITLE],
            "running");  // 30 minutes each: the earlier wins
  // The range fills the gap between the two events and touches both, but an overlap of zero
  // minutes finds nothing.
  EXPECT_EQ(store_.FindEventForRange(kFirst, 0, At(8, 12, 30), At(8, 13, 0)), nullptr);
}

TEST_F(GuideStore, SearchesByTextTipAndTime) {
  ASSERT_EQ(File(At(8, 20, 0), At(8, 21, 0), "Evening News"), 0);
  ASSERT_EQ(File(At(8, 21, 0), At(8, 22, 0), "Film", kFirst, kEpgEventTip), 0);
  ASSERT_EQ(File(At(8, 20, 0), At(8, 22, 0), "Sport", kSecond), 0);
  // These texts are changed directly in the stored entries. Film then has the word only in its
  // actors and Sport only in its category, which shows which texts a search reads.
  store_.FindChannel(0, kFirst)->Events.back()->Event->text[EPG_TEXT_ACTORS] = "Anna News";
  store_.FindChannel(0, kSecond)->Events.front()->Event->text[EPG_TEXT_CATEGORY] = "news";

  auto search = [&](int mode, const std::string& text, time_t from = 0, time_t to = 0) {
    EpgSearchCriteria criteria;
    criteria.Mode = mode;
    criteria.Text = text;
    criteria.From = from;
    criteria.To = to;
    std::vector<std::string> found;
    criteria.OnMatch = [&](EventListEntry* entry, DWORD key) {
      // The suffix tells the channels apart, so the results also show which key was passed with
      // the entry.
      found.push_back(entry->Event->text[EPG_TEXT_TITLE] + (key == kSecond ? "@2" : "@1"));
    };
    store_.SearchEvents(criteria);
    return found;
  };
  using V = std::vector<std::string>;
  EXPECT_EQ(search(EpgSearchCriteria::kText, "news"), (V{"Evening News@1", "Film@1"}));  // not the category
  // An empty text finds nothing; it does not match every event.
  EXPECT_EQ(search(EpgSearchCriteria::kText, ""), V{});
  EXPECT_EQ(search(EpgSearchCriteria::kTips, ""), V{"Film@1"});
  // Film and Sport both run until 22:00 and so reach into the range, although they start before
  // it. Evening News ended at 21:00.
  EXPECT_EQ(search(EpgSearchCriteria::kTime, "", At(8, 21, 30), At(8, 23, 0)), (V{"Film@1", "Sport@2"}));
  // Combined modes must all hold: Evening News has the word but is no tip, so Film alone remains.
  // Case is ignored.
  EXPECT_EQ(search(EpgSearchCriteria::kText | EpgSearchCriteria::kTips, "NEWS"), V{"Film@1"});
  // Mode 0 leaves the marks of the last search.
  EXPECT_EQ(search(0, "news"), V{});
  // The last real search found Film alone. Evening News was marked by the first text search, so
  // its cleared flag shows that each search resets the marks of the one before.
  EXPECT_EQ(store_.FindChannel(0, kFirst)->Events.back()->EntryFlags, kEpgEntryFoundBySearch);
  EXPECT_EQ(store_.FindChannel(0, kFirst)->Events.front()->EntryFlags, 0);
}

// A channel entry with an order goes after the entry with the largest order
// below its own, at the head when there is none; one without (-1) is
// appended and takes no part in the ordering. Of two with the same order the
// newer goes first.
TEST_F(GuideStore, ChannelEntriesTakeTheirPlaceByOrder) {
  EPGDayEntry* day = store_.AddDay();
  ASSERT_NE(day, nullptr);
  // The name is set on the entry that AddChannelEntry returns, so it follows the entry wherever
  // that was placed.
  auto add = [&](int order, const char* name) { store_.AddChannelEntry(day, order)->ChannelName = name; };
  add(5, "five");
  add(-1, "appended");
  add(2, "two");
  add(7, "seven");
  // The largest order below 6 is 5, so this goes between "five" and "seven", which was added
  // before it.
  add(6, "six");
  // Only smaller orders count, so the search stops at "two" and the new entry lands before the
  // older "five".
  add(5, "five again");
  add(0, "zero");
  add(-1, "appended again");
  std::vector<std::string> names;
  for (auto& channel : day->Channels) names.push_back(channel->ChannelName);
  EXPECT_EQ(names, (std::vector<std::string>{"zero", "two", "five again", "five", "six", "seven", "appended",
                                             "appended again"}));
  EXPECT_EQ(store_.AddChannelEntry(nullptr, 1), nullptr);
}

TEST_F(GuideStore, TheChannelIndexFollowsDaysThenChannels) {
  // Day 1 is filled before day 0 on purpose: the index follows the order in which the days were
  // made, not their numbers.
  ASSERT_EQ(File(At(9, 20, 0), At(9, 21, 0), "b", kSecond), 1);
  ASSERT_EQ(File(At(8, 20, 0), At(8, 21, 0), "a", kFirst), 0);
  ASSERT_EQ(File(At(9, 22, 0), At(9, 23, 0), "c", kFirst), 1);
  store_.RebuildChannelIndex();
  // The first key occurs on both days but takes one place in the index.
  EXPECT_EQ(store_.ChannelCount(), 2);
  EXPECT_EQ(store_.GetChannelKeyByIndex(0), kSecond);  // day 1 was made first
  EXPECT_EQ(store_.GetChannelKeyByIndex(1), kFirst);
  // An index past the end gives 0, which here stands for no channel.
  EXPECT_EQ(store_.GetChannelKeyByIndex(2), 0u);
  // Adding a key that is already listed returns its present index and makes no second one.
  EXPECT_EQ(store_.AddChannelIndex(kFirst), 1);
  EXPECT_EQ(store_.FindChannelByIndex(1, 0)->ChannelKey, kSecond);
  EXPECT_EQ(store_.DayCount(), 2);
  EXPECT_EQ(store_.FindChannel(0, 0), nullptr);
}

}  // namespace

namespace {

// The load and request threads file while the user-interface thread searches.
TEST_F(GuideStore, ThreadsFileWhileTheStoreIsSearched) {
  // Each thread files 200 events of ten minutes back to back, from 06:00 on the 8th to 15:20 on
  // the 9th. None overlap within a channel, so none may be replaced, and both threads fill days 0
  // and 1. The clock is not moved meanwhile, so both can read it.
  auto fill = [this](DWORD key) {
    for (int i = 0; i < 200; ++i) {
      auto* entry = new EventListEntry;
      entry->Event->start = At(8, 6, 0) + i * 600;
      entry->Event->end = entry->Event->start + 600;
      entry->Event->text[EPG_TEXT_TITLE] = "Show";
      // A refused entry still belongs to the thread that made it.
      if (!store_.InsertEvent("Sim", key, entry, -1)) delete entry;
    }
  };
  std::thread first(fill, kFirst), second(fill, kSecond);
  int found = 0;
  for (int round = 0; round < 20; ++round) {
    EpgSearchCriteria criteria;
    criteria.Mode = EpgSearchCriteria::kText;
    criteria.Text = "show";
    criteria.OnMatch = [&](EventListEntry*, DWORD) { ++found; };
    store_.SearchEvents(criteria);
  }
  // Both threads must have ended before the events are counted, because the loop below reads the
  // store's lists directly.
  first.join();
  second.join();
  size_t filed = 0;
  for (int d = 0; d < kEpgGuideDays; ++d)
    for (DWORD key : {kFirst, kSecond})
      if (EPGChannelEntry* channel = store_.FindChannel(d, key)) filed += channel->Events.size();
  EXPECT_EQ(filed, 400u);
  // Only an upper limit can be given, since how much is filed when a search runs depends on the
  // timing. Each of the 20 rounds can find at most the 400 events.
  EXPECT_LE(found, 20 * 400);
}

}  // namespace

namespace {

TEST_F(GuideStore, TheChannelNameTableGivesKeysAndTheNamesOfEachTunerKind) {
  const std::string file = (jxtest::ScratchDir("guide") / "channelidentify.ini").string();
  jxtest::WriteFileText(file,
                        "[base]\nNumOfEntrys=4\n"
                        "[Channel1]\ndvbname=Dachsfunk HD\npardoname=AVB\nanalogname=AVB analog\n"
                        "[Channel2]\ndvbname=\npardoname=\nanalogname=\n"
                        "[Channel3]\npardoname=ZKV\n");
  store_.ReadChannelTable(file);
  ASSERT_EQ(store_.TableChannels().size(), 2u);  // an entry without names is dropped; Channel4 is missing

  CChannelMap map((jxtest::ScratchDir("map") / "devicemanager.dat").string());
  int number = 0;
  // A name of any tuner kind is found, ignoring case. The key is 0xFD000000 plus the number of the
  // section in the file.
  EXPECT_EQ(store_.FindChannelKeyByName("avb analog", &number, &map), 0xFD000001u);
  EXPECT_EQ(number, 1);
  EXPECT_EQ(store_.FindChannelKeyByName("zkv", &number, &map), 0xFD000003u);
  // ZKV keeps the number 3 of its section although it is the second entry in the table; dropping
  // Channel2 must not renumber it.
  EXPECT_EQ(number, 3);
  // The lookup needs a channel map; the same name gives 0 when none is passed.
  EXPECT_EQ(store_.FindChannelKeyByName("ZKV", &number, nullptr), 0u);
  EXPECT_EQ(store_.FindChannelKeyByName("Aven", nullptr, &map), 0u);
  // Channel3 lacks two of its names, and an empty search name must not match those.
  EXPECT_EQ(store_.FindChannelKeyByName("", nullptr, &map), 0u);

  struct Case {
    unsigned kind;
    int number;
    const char* name;  // null: refused
  };
  // The three DVB kinds share dvbname, analog uses analogname and "none" uses pardoname. An
  // unknown kind, number 0 and the dropped number 2 are refused.
  const Case cases[] = {
      {kTunerKindDvbC, 1, "Dachsfunk HD"}, {kTunerKindDvbS, 1, "Dachsfunk HD"}, {kTunerKindDvbT, 1, "Dachsfunk HD"},
      {kTunerKindAnalog, 1, "AVB analog"}, {kTunerKindNone, 1, "AVB"},          {0xFFFE, 1, nullptr},
      {kTunerKindNone, 0, nullptr},        {kTunerKindNone, 2, nullptr},        {kTunerKindNone, 3, "ZKV"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.kind << " " << c.number);
    char name[256] = "unchanged";
    EXPECT_EQ(store_.GetTableChannelNameOfKind(name, sizeof name, c.kind, c.number), c.name != nullptr);
    if (c.name) {
      EXPECT_STREQ(name, c.name);
    }
  }
  char pardo[256] = {};
  EXPECT_TRUE(store_.GetTableChannelName(pardo, sizeof pardo, 3));
  EXPECT_STREQ(pardo, "ZKV");
  // Entry 3 exists, so the missing buffer is the reason for the refusal.
  EXPECT_FALSE(store_.GetTableChannelName(nullptr, 0, 3));
}

}  // namespace

namespace {

// A channel filed under a key the channel map no longer gives is found again
// by its name: the channel takes the new key in every day and in the index,
// and the day files are written again; a channel the table does not name
// keeps its key, and nothing left to change writes nothing.
TEST_F(GuideStore, ChannelsAreFoundAgainByNameAndTheDayFilesWrittenAgain) {
  const std::string table = (jxtest::ScratchDir("remap") / "channelidentify.ini").string();
  // ZKV is in section 3, which makes 0xFD000003 the key it must change to.
  jxtest::WriteFileText(table, "[base]\nNumOfEntrys=3\n[Channel1]\npardoname=AVB\n[Channel2]\ndvbname=\n[Channel3]\npardoname=ZKV\n");
  store_.ReadChannelTable(table);
  CChannelMap map((jxtest::ScratchDir("remap-map") / "devicemanager.dat").string());
  store_.SetChannelMap(&map);
  const std::string folder = jxtest::ScratchDir("remap-days").string();
  store_.SetEpgFolder(folder);
  auto file = [&](const char* channel, DWORD key, time_t start) {
    auto entry = std::make_unique<EventListEntry>();
    entry->Event->start = start;
    entry->Event->end = start + 1800;
    entry->Event->text[EPG_TEXT_TITLE] = "news";
    ASSERT_TRUE(store_.InsertEvent(channel, key, entry.get(), -1));
    entry.release();
  };
  file("ZKV", kFirst, At(8, 20, 0));
  file("ZKV", kFirst, At(9, 20, 0));
  file("Sim Two", kSecond, At(8, 20, 0));
  // The index does not follow from filing alone; it must hold the old key for the remapping to be
  // visible in it.
  store_.RebuildChannelIndex();
  ASSERT_EQ(kFirst, store_.GetChannelKeyByIndex(0));

  // True means that at least one key changed.
  EXPECT_TRUE(store_.RemapChannelKeys());
  constexpr DWORD kTableKey = 0xFD000003;
  EXPECT_EQ(kTableKey, store_.GetChannelKeyByIndex(0));
  // Sim Two is not in the table, so its key and its place in the index remain.
  EXPECT_EQ(kSecond, store_.GetChannelKeyByIndex(1));
  for (int day : {0, 1}) {
    EXPECT_NE(nullptr, store_.FindChannel(day, kTableKey)) << day;
    EXPECT_EQ(nullptr, store_.FindChannel(day, kFirst)) << day;
  }
  EXPECT_NE(nullptr, store_.FindChannel(0, kSecond));
  EXPECT_TRUE(std::filesystem::exists(store_.DayFileName(0)));
  EXPECT_TRUE(std::filesystem::exists(store_.DayFileName(1)));
  // The file is removed so that a second writing would show by its return.
  std::filesystem::remove(store_.DayFileName(0));
  EXPECT_FALSE(store_.RemapChannelKeys());
  EXPECT_FALSE(std::filesystem::exists(store_.DayFileName(0))) << "nothing changed, nothing written";
  // The map is local to the test while the store belongs to the fixture and lives longer, so the
  // store must let go of it here.
  store_.SetChannelMap(nullptr);
}

struct QuietTuner : IJXTuner {
  HRESULT QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
  ULONG AddRef() override { return 1; }
  ULONG Release() override { return 1; }
  HRESULT Tune(CHANNEL_LIST_ENTRY*) override { return S_OK; }
  HRESULT SetScanState(JXScanState*, LONG) override { return S_OK; }
  // Leaves the record as it was passed; the test below needs the tuner only to attach a device.
  HRESULT GetTuningState(JXScanState*, LONG) override { return S_OK; }
  HRESULT ShowChannelPage(JXChannelPageRequest*) override { return S_OK; }
};

// The day's entry of the channel the tuner is on: entries of the guide's own
// table count by their table name (exactly, case and all) only for an
// analog tuner while the timer dialog is open, taken in list order; entries
// of a device's key count when the map gives the current channel for them.
TEST_F(GuideStore, TheCurrentChannelsEntryIsFoundByKeyOrByTableNameForTheAnalogTimerDialog) {
  const std::string table = (jxtest::ScratchDir("current") / "channelidentify.ini").string();
  // The second name is written in lower case here but with a capital in the device's list, for the
  // exact comparison at the end.
  jxtest::WriteFileText(table, "[base]\nNumOfEntrys=2\n[Channel1]\npardoname=Aven\n[Channel2]\npardoname=pirolin\n");
  store_.ReadChannelTable(table);
  CChannelMap map((jxtest::ScratchDir("current-map") / "devicemanager.dat").string());
  QuietTuner tuner;
  TSettings row{};
  std::strcpy(row.szVideoDriver, "sim");
  std::strcpy(row.szDeviceDescription, "Card");
  ASSERT_EQ(map.AttachDevice(&tuner, &row, "Card"), 0);
  CHANNEL_LIST_ENTRY* device = map.GetCurrentDevice();
  ASSERT_NE(device, nullptr);
  CHANNEL_LIST_ENTRY* channels[2] = {};
  const char* names[2] = {"Aven", "Pirolin"};
  // Builds the device's list by hand, directly below the device and linked in both directions.
  for (int i = 0; i < 2; ++i) {
    CHANNEL_LIST_ENTRY* e = CChannelMap::NewEntry();
    e->nType = ENTRY_KIND_CHANNEL;
    e->nChannel = i + 1;
    std::strcpy(e->szName, names[i]);
    map.AddEntry(e, device, 0);
    e->pParent = device;
    if (i) {
      channels[0]->pNext = e;
      e->pPrev = channels[0];
    } else {
      device->pFirstChild = e;
    }
    channels[i] = e;
  }
  store_.SetChannelMap(&map);
  const DWORD aven = map.GetChannelKey(channels[0]);
  const DWORD pirolin = map.GetChannelKey(channels[1]);
  constexpr DWORD kAvenByTable = 0xFD000001;
  constexpr DWORD kPirolinByTable = 0xFD000002;
  // The order matters: the day's channels are searched in list order, and the table entries are
  // filed before those with the device's keys. An entry that may not count must be passed over to
  // reach the device's one.
  for (DWORD key : {kAvenByTable, kPirolinByTable, pirolin, aven}) ASSERT_GE(File(At(8, 20, 0), At(8, 21, 0), "news", key), 0);
  EPGDayEntry* day = store_.FindDay(0);
  ASSERT_NE(day, nullptr);
  EXPECT_EQ(store_.FindCurrentChannel(day, kTunerKindAnalog, true), nullptr) << "no channel is current yet";

  ASSERT_EQ(map.SelectChannel(channels[0], false), S_OK);
  struct Case {
    unsigned kind;
    bool dialog;
    // Only the first case meets both conditions, analog and dialog, and stops at the table's
    // entry. Each of the others misses one and goes on to the device's key.
    DWORD found;
  } cases[] = {{kTunerKindAnalog, true, kAvenByTable}, {kTunerKindAnalog, false, aven}, {kTunerKindDvbT, true, aven},
               {kTunerKindNone, true, aven}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << "kind " << c.kind << " dialog " << c.dialog);
    EPGChannelEntry* found = store_.FindCurrentChannel(day, c.kind, c.dialog);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->ChannelKey, c.found);
  }
  // Without a recorder window the tuner kind is none: the device's key.
  ASSERT_NE(store_.FindCurrentChannel(day), nullptr);
  EXPECT_EQ(store_.FindCurrentChannel(day)->ChannelKey, aven);
  // A missing day gives null even where a channel is current.
  EXPECT_EQ(store_.FindCurrentChannel(nullptr, kTunerKindAnalog, true), nullptr);

  // "pirolin" in the table is not "Pirolin": the device's entry is taken.
  ASSERT_EQ(map.SelectChannel(channels[1], false), S_OK);
  ASSERT_NE(store_.FindCurrentChannel(day, kTunerKindAnalog, true), nullptr);
  // The table's entry comes earlier in the list, but its name differs in one capital, so the
  // search goes on to the device's key.
  EXPECT_EQ(store_.FindCurrentChannel(day, kTunerKindAnalog, true)->ChannelKey, pirolin);
  store_.SetChannelMap(nullptr);
}

}  // namespace
