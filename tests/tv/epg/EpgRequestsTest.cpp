/*
 * Runs the guide store's internet request from the address in the settings to the day files,
 * against a loopback HTTP server or a file on disk, and then checks store, message boxes and
 * folders. The fixture pins time zone, clock, channel table and the global settings a request
 * reads, and puts zone, clock and settings back afterwards. A request works on its own thread, so
 * a test starts it, waits for RequestRunning to fall and joins before it reads what was filed.
 * Where boxes matter, a ScriptedRequesters object exists before the request starts and collects
 * them.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/settings/ConfigFiles.h"
#include "core/settings/ProgramSettings.h"
#include "core/system/Requesters.h"
#include "formats/support/LocalHttpServer.h"
#include "platform/mfc/Time.h"
#include "platform/win/StringTable.h"
#include "support/Deadline.h"
#include "support/TestSupport.h"
#include "tv/channels/ChannelMap.h"
#include "tv/epg/EpgDataManager.h"
#include "tv/epg/RecorderClock.h"

namespace fs = std::filesystem;

namespace {

// Keys under which the store files the two channels that only the channel table knows: the tests
// find "Sim One", the table's first section, under the first key and "Sim Two" under the second.
constexpr DWORD kSimOne = 0xFD000001;
constexpr DWORD kSimTwo = 0xFD000002;

// Two channels; programmes on guide days 0, 1 and 13, one past the
// fourteen days and one of a channel the table lacks.
const char* const kGuide = R"(<?xml version="1.0" encoding="UTF-8"?>
<tv>
  <channel id="one.example"><display-name>Sim One</display-name></channel>
  <channel id="two.example"><display-name>Sim Two</display-name></channel>
  <channel id="three.example"><display-name>Unknown</display-name></channel>
  <programme start="20070308201500 +0100" stop="20070308210000 +0100" channel="one.example">
    <title>Evening News</title>
    <sub-title>Late edition</sub-title>
    <desc>The long text.</desc>
    <desc>Short.</desc>
    <credits><director>Ann Dir</director><actor>Bo Act</actor><actor>Cy Act</actor>
      <presenter>Di Pres</presenter><guest>Ed Guest</guest></credits>
    <date>2006</date>
    <category>News</category><category>Politics</category><category>World</category>
    <country>DE</country>
    <episode-num system="xmltv_ns">0.4.0/1</episode-num>
    <icon src="news.jpg"/>
    <video><aspect>16:9</aspect></video>
    <audio><stereo>stereo</stereo></audio>
    <rating system="FSK"><value>12</value></rating>
    <star-rating><value>3/5</value></star-rating>
  </programme>
  <programme start="20070309060000 +0100" stop="20070309070000 +0100" channel="two.example">
    <title>Morning</title>
  </programme>
  <programme start="20070321200000 +0100" stop="20070321210000 +0100" channel="one.example">
    <title>Last Day</title>
  </programme>
  <programme start="20070325200000 +0200" stop="20070325210000 +0200" channel="one.example">
    <title>Too Late</title>
  </programme>
  <programme start="20070308200000 +0100" stop="20070308210000 +0100" channel="three.example">
    <title>Nowhere</title>
  </programme>
</tv>
)";

// Expected texts come from the program's string table by id, so a check holds whatever the wording
// is.
std::string StringOf(unsigned id) {
  std::string text;
  JxLoadString(id, text);
  return text;
}

// Berlin's zone, the clock at 8 March 2007 12:00; the channel table names
// the two channels, which the (empty) channel map lacks.
class GuideRequests : public ::testing::Test {
 protected:
  // The zone comes first: CTime reads its fields as local time, so the clock and the expected
  // times below depend on it.
  void SetUp() override {
    // The value is copied, as the setenv below may invalidate the pointer getenv returned. The
    // flag keeps an unset TZ apart from an empty one.
    if (const char* zone = std::getenv("TZ")) savedZone_ = zone, hadZone_ = true;
    setenv("TZ", "Europe/Berlin", 1);
    tzset();
    // Makes 8 March 2007 guide day 0, so 9 March is day 1 and 21 March day 13.
    JxSetRecorderClock([] { return CTime(2007, 3, 8, 12, 0, 0).GetTime(); });
    folder_ = jxtest::ScratchDir("epg");
    store_.SetEpgFolder(folder_.string());
    const fs::path table = jxtest::ScratchDir("table") / "channelidentify.ini";
    jxtest::WriteFileText(table, "[base]\nNumOfEntrys=2\n[Channel1]\npardoname=Sim One\n[Channel2]\npardoname=Sim Two\n");
    store_.ReadChannelTable(table.string());
    map_ = std::make_unique<CChannelMap>((jxtest::ScratchDir("map") / "devicemanager.dat").string());
    store_.SetChannelMap(map_.get());
    // ProgramSettings is global to the test program: what a test writes there would reach later
    // tests if it were not put back.
    std::memcpy(savedAddress_, ProgramSettings.EpgGuideAddress, sizeof savedAddress_);
    savedDelete_ = ProgramSettings.DeletePardoData;
  }
  // The join comes first: after a failed wait a request may still be running, and it must not see
  // the settings, clock and zone change under it.
  void TearDown() override {
    store_.JoinRequestThread();
    std::memcpy(ProgramSettings.EpgGuideAddress, savedAddress_, sizeof savedAddress_);
    ProgramSettings.DeletePardoData = savedDelete_;
    JxSetRecorderClock({});
    if (hadZone_)
      setenv("TZ", savedZone_.c_str(), 1);
    else
      unsetenv("TZ");
    tzset();
  }
  // An address longer than the field is cut, and the field stays terminated.
  void SetAddress(const std::string& address) {
    std::snprintf(ProgramSettings.EpgGuideAddress, sizeof ProgramSettings.EpgGuideAddress, "%s", address.c_str());
  }
  // Runs one request to its end.
  void Request() {
    // ASSERT leaves only this helper, so after a failure the calling test still runs on to its own
    // checks.
    ASSERT_TRUE(store_.RequestInternetEPG());
    // The flag is watched before joining because this wait can give up with a named failure, while
    // a bare join on a stuck request would hang.
    ASSERT_TRUE(jxtest::WaitFor("the request to end", [&] { return !store_.RequestRunning; }));
    store_.JoinRequestThread();
  }
  // Here the tests look for the downloaded guide.xml, and here they put the pictures that events
  // refer to.
  fs::path DataFolder() const { return fs::path(store_.LibraryDataFolder()); }

  fs::path folder_;
  // Declared before store_, which is given its raw pointer: members are destroyed in reverse
  // order, so the map outlives the store.
  std::unique_ptr<CChannelMap> map_;
  CJXEPG store_;
  std::string savedZone_;
  bool hadZone_ = false;
  // Its size drives both copies, in SetUp and in TearDown, so it must not exceed the settings' own
  // field.
  char savedAddress_[MAX_PATH] = {};
  int32_t savedDelete_ = 0;
};

// Follows one full programme through every field it fills, then the day limits, the files written
// and a second store that loads them.
TEST_F(GuideRequests, AServedGuideIsFiledByDayAndChannelAndKeptInDayFiles) {
  webfix::LocalHttpServer server([](const std::string&) {
    webfix::HttpAnswer answer;
    answer.contentType = "application/xml";
    answer.body = kGuide;
    return answer;
  });
  SetAddress(server.Url("/guide.xml"));
  // The guide names its icon as plain "news.jpg". The file must lie in the data folder before the
  // request runs, since that is where the picture is taken from.
  fs::create_directories(DataFolder());
  jxtest::WriteFileText(DataFolder() / "news.jpg", "jpeg");
  ScriptedRequesters boxes;
  Request();
  EXPECT_TRUE(boxes.Shown().empty());
  EXPECT_EQ(store_.Progress, 0);
  EXPECT_EQ(store_.StatusText(), "");
  EXPECT_TRUE(store_.HasLibraryData);

  EPGChannelEntry* one = store_.FindChannel(0, kSimOne);
  ASSERT_NE(one, nullptr);
  EXPECT_EQ(one->ChannelName, "Sim One");
  // Only "Evening News" is left on day 0: "Nowhere" falls on the same evening, but its channel is
  // not in the table and it is dropped.
  ASSERT_EQ(one->Events.size(), 1u);
  const TJXEvent& news = *one->Events.front()->Event;
  EXPECT_EQ(news.start, CTime(2007, 3, 8, 20, 15, 0).GetTime());
  EXPECT_EQ(news.end, CTime(2007, 3, 8, 21, 0, 0).GetTime());
  EXPECT_EQ(news.text[EPG_TEXT_TITLE], "Evening News");
  EXPECT_EQ(news.text[EPG_TEXT_SUBTITLE], "Late edition");
  EXPECT_EQ(news.text[EPG_TEXT_LONG], "The long text.");
  EXPECT_EQ(news.text[EPG_TEXT_SHORT], "Short.");
  // The three category elements fill category, genre and theme in document order.
  EXPECT_EQ(news.text[EPG_TEXT_CATEGORY], "News");
  EXPECT_EQ(news.text[EPG_TEXT_GENRE], "Politics");
  EXPECT_EQ(news.text[EPG_TEXT_THEME], "World");
  EXPECT_EQ(news.text[EPG_TEXT_COUNTRY], "DE");
  EXPECT_EQ(news.text[EPG_TEXT_YEAR], "2006");
  EXPECT_EQ(news.text[EPG_TEXT_DIRECTOR], "Ann Dir");
  EXPECT_EQ(news.text[EPG_TEXT_ACTORS], "Bo Act, Cy Act");
  EXPECT_EQ(news.text[EPG_TEXT_PRESENTER], "Di Pres");
  EXPECT_EQ(news.text[EPG_TEXT_GUESTS], "Ed Guest");
  EXPECT_EQ(news.word[EPG_WORD_AGE_RATING], 12u);
  // The xmltv_ns scheme counts from zero and puts the episode between the dots: "0.4.0/1" holds 4,
  // which is episode 5.
  EXPECT_EQ(news.word[EPG_WORD_EPISODE], 5u);
  // Of the star rating "3/5" the 3 is kept.
  EXPECT_EQ(news.word[EPG_WORD_EXTRA], 3u);
  // Compares the whole word, so an extra bit fails the check just as a missing one does.
  EXPECT_EQ(news.word[EPG_WORD_FLAGS], kEpgEventFromLibrary | 0x100u | 0x40u);
  // The event names the copy under Pictures, not the file in the data folder.
  const fs::path copied = folder_ / "Pictures" / "news.jpg";
  EXPECT_EQ(std::string(news.name), copied.string());
  EXPECT_EQ(jxtest::ReadFileText(copied), "jpeg");

  ASSERT_NE(store_.FindChannel(1, kSimTwo), nullptr);
  EXPECT_EQ(store_.FindChannel(1, kSimTwo)->Events.front()->Event->text[EPG_TEXT_TITLE], "Morning");
  // 21 March is 13 days after 8 March and the last day kept. 25 March would be day 17, so "Too
  // Late" is filed nowhere.
  ASSERT_NE(store_.FindChannel(13, kSimOne), nullptr);
  // Counts the days that hold programmes, here 0, 1 and 13, and not the span up to the last one.
  EXPECT_EQ(store_.DayCount(), 3);
  for (const char* day : {"20070308.epg", "20070309.epg", "20070321.epg"})
    EXPECT_TRUE(fs::exists(folder_ / day)) << day;
  EXPECT_TRUE(fs::exists(DataFolder() / "guide.xml"));

  // The day files bring the same store back.
  CJXEPG restarted;
  // This store gets the folder only, neither channel table nor map, so keys and programmes must
  // come out of the day files.
  restarted.SetEpgFolder(folder_.string());
  ASSERT_TRUE(restarted.StartLoadThread());
  ASSERT_TRUE(jxtest::WaitFor("the load to end", [&] { return !restarted.LoadRunning; }));
  EXPECT_EQ(restarted.DayCount(), 3);
  ASSERT_NE(restarted.FindChannel(0, kSimOne), nullptr);
  // 0x140 is 0x100 | 0x40, the same word as before the restart.
  EXPECT_EQ(restarted.FindChannel(0, kSimOne)->Events.front()->Event->word[EPG_WORD_FLAGS],
            kEpgEventFromLibrary | 0x140u);
}

// An address without a scheme is taken as a file path. Deleting applies to the guide.xml in the
// data folder, while the source file the address names must stay.
TEST_F(GuideRequests, ALocalGuideFileIsReadAndItsDownloadDeletedWhenAsked) {
  const fs::path file = jxtest::ScratchDir("source") / "guide.xml";
  jxtest::WriteFileText(file, kGuide);
  SetAddress(file.string());
  ProgramSettings.DeletePardoData = 1;
  Request();
  ASSERT_NE(store_.FindChannel(0, kSimOne), nullptr);
  EXPECT_FALSE(fs::exists(DataFolder() / "guide.xml"));
  EXPECT_TRUE(fs::exists(file));
}

TEST_F(GuideRequests, FailedRequestsEndWithTheirMessageAndLeaveTheStoreAlone) {
  webfix::LocalHttpServer server([](const std::string& path) {
    webfix::HttpAnswer answer;
    if (path == "/missing") answer.status = 404;
    if (path == "/garbage") answer.body = "<html>not a guide</html>";
    return answer;
  });
  struct Case {
    std::string address;
    long message;  // 0: none
  };
  // The message tells how far a request came: 672 when nothing could be reached or opened, 5691
  // when a server answered but no guide came of it. Refused addresses end without a box.
  const Case cases[] = {
      {"http://127.0.0.1:1/guide.xml", 672},  // nobody listens: no connection
      {"", 672},
      {(folder_ / "absent.xml").string(), 672},
      {server.Url("/missing"), 5691},
      {server.Url("/garbage"), 5691},
      {"http://192.0.2.1/guide.xml", 0},  // plain http elsewhere is refused
      {"ftp://127.0.0.1/guide.xml", 0},
  };
  // The cases share one store, so a programme filed by mistake would also show in the cases after
  // it.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.address);
    SetAddress(c.address);
    // A new object in each round, so that Shown() holds the boxes of this request alone.
    ScriptedRequesters boxes;
    Request();
    if (c.message) {
      ASSERT_EQ(boxes.Shown().size(), 1u);
      EXPECT_EQ(boxes.Shown()[0].text, StringOf(static_cast<unsigned>(c.message)));
    } else {
      EXPECT_TRUE(boxes.Shown().empty());
    }
    EXPECT_EQ(store_.DayCount(), 0);
    EXPECT_EQ(store_.StatusText(), "");
    EXPECT_FALSE(fs::exists(folder_ / "20070308.epg"));
  }
}

// The server stops after 200 bytes of the guide, and the store gives up after one second without
// data.
TEST_F(GuideRequests, AStalledDownloadFailsWithoutAMessage) {
  webfix::LocalHttpServer server([](const std::string&) {
    webfix::HttpAnswer answer;
    answer.body = kGuide;
    answer.stallAfterBytes = 200;
    return answer;
  });
  SetAddress(server.Url("/guide.xml"));
  store_.SetDownloadStallSeconds(1);
  ScriptedRequesters boxes;
  ASSERT_TRUE(store_.RequestInternetEPG());
  // The first request is sure to be running still, as the stall holds it for about a second.
  EXPECT_FALSE(store_.RequestInternetEPG());  // one request at a time
  // The second condition ends the wait if the request is already over, when the status text would
  // no longer appear.
  ASSERT_TRUE(jxtest::WaitFor("the download to start", [&] {
    return store_.StatusText() == StringOf(5572) || !store_.RequestRunning;
  }));
  ASSERT_TRUE(jxtest::WaitFor("the stall to end the request", [&] { return !store_.RequestRunning; }));
  store_.JoinRequestThread();
  EXPECT_TRUE(boxes.Shown().empty());
  EXPECT_EQ(store_.DayCount(), 0);
  // The part that did arrive must not stay behind as if it were a guide.
  EXPECT_FALSE(fs::exists(DataFolder() / "guide.xml"));
}

// Hands records straight to AddLibraryEvent, without a request, to check flag conversion and which
// pictures are taken over.
TEST_F(GuideRequests, LibraryRecordsMapTheirFlagBytesAndPicturesSafely) {
  fs::create_directories(DataFolder());
  jxtest::WriteFileText(DataFolder() / "own.jpg", "own");
  const fs::path outside = jxtest::ScratchDir("private") / "secret.jpg";
  jxtest::WriteFileText(outside, "secret");
  struct Case {
    // A set byte does not pass its bits on one for one. In the first case two set bytes give the
    // two bits 0x008 and 0x200; in the second, five set bytes, one of them 0xFF, give just four.
    // 0x800 is there even when all three words are zero.
    uint32_t flags0, flags4, flags8;
    std::string picture;
    uint32_t flags;
    bool copied;
  };
  // A picture is copied only if it exists inside the data folder. A path elsewhere, one that
  // climbs out with ".." and a missing file all leave the event without a picture, but the event
  // itself is still added.
  const Case cases[] = {
      {0x01000000, 0, 0x00010000, "", 0x008 | 0x200 | 0x800, false},
      {0x00000101, 0x01000000, 0x010000FF, (DataFolder() / "own.jpg").string(), 0x003 | 0x080 | 0x400 | 0x800, true},
      {0, 0, 0, outside.string(), 0x800, false},
      {0, 0, 0, (DataFolder() / ".." / ".." / "private" / "secret.jpg").string(), 0x800, false},
      {0, 0, 0, (DataFolder() / "missing.jpg").string(), 0x800, false},
  };
  // Each record gets its own hour, 13:00 to 13:30, then 14:00 to 14:30 and so on, so the range
  // lookup finds this case's event and none before it.
  int hour = 13;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.picture);
    const int start = static_cast<int>(CTime(2007, 3, 8, hour, 0, 0).GetTime());
    // "sim one" finds the table's "Sim One": names match without regard to case.
    ASSERT_TRUE(store_.AddLibraryEvent("sim one", nullptr, nullptr, "T", nullptr, nullptr, nullptr, nullptr, start,
                                       start + 1800, 0, 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                       c.picture.c_str(), c.flags0, c.flags4, c.flags8));
    EventListEntry* entry = store_.FindEventForRange(kSimOne, 0, start, start + 1800);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->Event->word[EPG_WORD_FLAGS], c.flags);
    // A null text arrives as an empty string.
    EXPECT_EQ(entry->Event->text[EPG_TEXT_LONG], "");
    EXPECT_EQ(std::string(entry->Event->name).empty(), !c.copied);
    ++hour;
  }
  EXPECT_TRUE(fs::exists(folder_ / "Pictures" / "own.jpg"));
  EXPECT_FALSE(fs::exists(folder_ / "Pictures" / "secret.jpg"));
  // A channel the table lacks has no key: the programme is refused.
  EXPECT_FALSE(store_.AddLibraryEvent("Unknown", nullptr, nullptr, "T", nullptr, nullptr, nullptr, nullptr,
                                      static_cast<int>(CTime(2007, 3, 8, 20, 0, 0).GetTime()),
                                      static_cast<int>(CTime(2007, 3, 8, 21, 0, 0).GetTime()), 0, 0, 0, nullptr,
                                      nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0, 0, 0));
}

// The address names an absent file, which gives message 672 when no library is set. No box here
// shows that the library path changes the way the request takes.
TEST_F(GuideRequests, ALibraryOutsideTheProgramFolderIsNotLoadedByBareName) {
  store_.SetLibraryPath("EPG.dll");
  SetAddress((folder_ / "absent.xml").string());
  ScriptedRequesters boxes;
  Request();
  EXPECT_TRUE(boxes.Shown().empty());
  EXPECT_EQ(store_.DayCount(), 0);
}

// The program's store reads the channel name table of the shared guide folder
// when it starts: a guide downloaded then files its channels' programmes.
TEST_F(GuideRequests, AStartedStoreReadsTheSharedChannelTableAndFilesTheDownloadedGuide) {
  const fs::path common = jxtest::ScratchDir("common");
  jxtest::WriteFileText(common / "Korva Shared" / "EPG" / "channelidentify.ini",
                        "[base]\nNumOfEntrys=1\n[Channel1]\npardoname=Sim One\n");
  // The folders are global to the program; the old ones are kept to be put back once the request
  // has ended.
  const ConfigFolders before = SetConfigFolders({"", "", common.string()});
  const fs::path file = jxtest::ScratchDir("started") / "guide.xml";
  jxtest::WriteFileText(file, kGuide);
  SetAddress(file.string());
  // A store of its own, since the fixture's has already read a table with both channels.
  CJXEPG started;
  started.SetEpgFolder((jxtest::ScratchDir("started-epg")).string());
  started.SetChannelMap(map_.get());
  ASSERT_TRUE(started.Initialize());
  // The load that Initialize starts must be over before the request, so that the two do not fill
  // the store at once.
  ASSERT_TRUE(jxtest::WaitFor("the load to end", [&] { return !started.LoadRunning; }));
  ASSERT_TRUE(started.RequestInternetEPG());
  ASSERT_TRUE(jxtest::WaitFor("the request to end", [&] { return !started.RequestRunning; }));
  started.JoinRequestThread();
  SetConfigFolders(before);
  ASSERT_NE(started.FindChannel(0, kSimOne), nullptr);
  EXPECT_EQ(started.FindChannel(0, kSimOne)->Events.front()->Event->text[EPG_TEXT_TITLE], "Evening News");
  // The shared table names "Sim One" alone, so the "Morning" programme of "Sim Two" finds no key
  // and is dropped.
  EXPECT_EQ(started.FindChannel(1, kSimTwo), nullptr);
}

}  // namespace
