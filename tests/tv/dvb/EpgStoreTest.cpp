/*
 * Pins the file format of the stored programme guide and the way stores are read, judged for age
 * and deleted. Stores come from two sides: SaveTable writes them from parsed sections, and
 * StoreBytes with WriteBytes lays them down by hand, whole or damaged. They are read back through
 * GetEvents, which follows the index file, or through GetCurrentEvents and InformationAlwaysThere,
 * which take a service id. The fixture points the configuration folders at a scratch directory, so
 * the index and the stores stay inside it.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/settings/ConfigFiles.h"
#include "platform/win/Profile.h"
#include "support/ByteWriter.h"
#include "support/TestSupport.h"
#include "tv/dvb/DvbFixtureStream.h"
#include "tv/dvb/EpgStore.h"
#include "tv/dvb/ProgramAssociationTable.h"
#include "tv/dvb/SectionWriter.h"

namespace {

namespace fs = std::filesystem;
using dvbfix::Bytes;

// A guide that keeps what it is handed.
struct KeepingGuide : IDvbEventGuide {
  // The guide owns the events it is handed; the unique_ptr frees them with the guide.
  std::vector<std::pair<int, std::unique_ptr<TJXEvent>>> events;
  void AddDvbEvent(TJXEvent* event, int serviceId) override { events.emplace_back(serviceId, event); }
};

struct StoredEvent {
  std::string title, description;
  int32_t start, end;
  uint32_t flags;
};

// A store file by hand: u16 version, u32 count, records (byte-length
// strings, u32 start and end, u32 flags from version 2), u32 reference time.
Bytes StoreBytes(uint16_t version, const std::vector<StoredEvent>& events, int32_t reference) {
  jxtest::ByteWriter w;
  w.U16(version).U32(static_cast<uint32_t>(events.size()));
  for (const StoredEvent& e : events) {
    // The length is one byte, so a title or description must stay below 256 bytes; a longer one
    // would shift every field after it.
    w.U8(static_cast<uint8_t>(e.title.size()));
    for (char c : e.title) w.U8(static_cast<uint8_t>(c));
    w.U8(static_cast<uint8_t>(e.description.size()));
    for (char c : e.description) w.U8(static_cast<uint8_t>(c));
    w.I32(e.start).I32(e.end);
    // A version 1 record ends after its end time, and the flags of the StoredEvent are dropped.
    if (version > 1) w.U32(e.flags);
  }
  w.I32(reference);
  return w.bytes();
}

Bytes ReadBytes(const std::string& path) { return jxtest::ReadFileBytes(path); }

void WriteBytes(const std::string& path, const Bytes& bytes) {
  // A store written by hand may be the first file in its folder, so the folder is made here.
  fs::create_directories(fs::path(path).parent_path());
  FILE* f = fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  fwrite(bytes.data(), 1, bytes.size(), f);
  fclose(f);
}

class EpgStore : public testing::Test {
 protected:
  void SetUp() override {
    root_ = jxtest::ScratchDir("epg-store");
    ConfigFolders folders;
    folders.programFolder = (root_ / "program").string() + "/";
    folders.userFolder = (root_ / "user").string() + "/";
    // SetConfigFolders hands back the folders in force until now, and TearDown puts them back for
    // the tests that follow.
    before_ = SetConfigFolders(folders);
  }
  void TearDown() override { SetConfigFolders(before_); }

  // A table holding the given events of service 28006, as the EIT gives them.
  static void Collect(CProgramAssociationTable& table, const std::vector<dvbfix::EitEvent>& events) {
    table.BeginEventCollection(28006, 3600, time(nullptr), nullptr);
    const Bytes s = dvbfix::EitSection(0x50, 28006, 0, 0, 0, events);
    // A failed ASSERT leaves only this helper, not the test, so callers check the table's events
    // themselves.
    ASSERT_EQ(table.ParseEitSection(s.data(), s.size()), 1);
  }

  fs::path root_;
  ConfigFolders before_;
};

TEST_F(EpgStore, AnEmptyTableSavesTenBytesAndOneIndexEntry) {
  CProgramAssociationTable table;
  const std::string path = EpgStoreFile(28006);
  // An empty table has no event to take the reference time from. It gets the time of saving, which
  // must lie between this reading and the one after the save.
  const time_t before = time(nullptr);
  ASSERT_EQ(table.SaveTable(path.c_str()), 1);
  const Bytes bytes = ReadBytes(path);
  ASSERT_EQ(bytes.size(), 10u);
  EXPECT_EQ(bytes[0], 2);  // version
  EXPECT_EQ(bytes[1], 0);
  for (int i = 2; i < 6; ++i) EXPECT_EQ(bytes[i], 0) << i;  // count
  const int32_t reference = bytes[6] | bytes[7] << 8 | bytes[8] << 16 | bytes[9] << 24;
  EXPECT_GE(reference, before);
  EXPECT_LE(reference, time(nullptr));
  EXPECT_EQ(GetPrivateProfileInt("Base", "NumOfEntrys", 0, EpgIndexFile().c_str()), 1u);
  char entry[MAX_PATH] = {};
  GetPrivateProfileString("Base", "Entry0", "", entry, MAX_PATH, EpgIndexFile().c_str());
  EXPECT_EQ(std::string(entry), path);
}

// The saved record, byte by byte: title, description (the extended text),
// start, end, flags; the short text is not kept and control codes are gone.
TEST_F(EpgStore, SavedEventsArePinnedByBytesAndReadBackOnceAfterTwoSaves) {
  CProgramAssociationTable table;
  dvbfix::EitEvent e = dvbfix::FixtureEvent(28006, 0);
  // The literal is split because \x8AB would be read as one hexadecimal escape. In the saved title
  // the 0x8A has become a space and the line feed is gone, which gives "A BC".
  e.descriptors = dvbfix::ShortEventDescriptor("deu", std::string("A\x8A" "B\nC"), "short");
  const Bytes ext = dvbfix::ExtendedEventDescriptor(0, 0, "deu", {}, "Long");
  e.descriptors.insert(e.descriptors.end(), ext.begin(), ext.end());
  const Bytes component = dvbfix::ComponentDescriptor(0x02, 0x03, 0, "");
  e.descriptors.insert(e.descriptors.end(), component.begin(), component.end());
  Collect(table, {e});
  ASSERT_EQ(table.Events().size(), 1u);
  const time_t start = table.Events()[0]->start;
  const std::string path = EpgStoreFile(28006);
  ASSERT_EQ(table.SaveTable(path.c_str()), 1);
  ASSERT_EQ(table.SaveTable(path.c_str()), 1);  // saved again: still one index entry
  EXPECT_EQ(GetPrivateProfileInt("Base", "NumOfEntrys", 0, EpgIndexFile().c_str()), 1u);

  const Bytes bytes = ReadBytes(path);
  // With one event the reference time is that event's start, not the time of saving. The record
  // takes 5 + 5 bytes for the strings and 12 for start, end and flags, so the file has 6 + 22 + 4
  // = 32 bytes.
  const Bytes expected = StoreBytes(2, {{"A BC", "Long", static_cast<int32_t>(start),
                                         static_cast<int32_t>(start + 3600), kEventStereo}},
                                    static_cast<int32_t>(start));
  EXPECT_EQ(bytes, expected);

  KeepingGuide guide;
  CProgramAssociationTable::GetEvents(&guide);
  ASSERT_EQ(guide.events.size(), 1u);
  EXPECT_EQ(guide.events[0].first, 28006);
  EXPECT_EQ(guide.events[0].second->text[1], "A BC");
  EXPECT_EQ(guide.events[0].second->text[3], "Long");
  EXPECT_EQ(guide.events[0].second->start, start);
  EXPECT_EQ(guide.events[0].second->word[1], kEventStereo);
}

TEST_F(EpgStore, FreshnessIsFortyEightHoursFromTheReferenceTime) {
  const time_t now = time(nullptr);
  // The limit is tested an hour to either side of 48 hours, and a reference time one hour ahead
  // counts as fresh. The event's own times are 0, so they cannot be what makes a store fresh.
  struct Case {
    time_t age;
    int fresh;
  } cases[] = {{47 * 3600, 1}, {49 * 3600, 0}, {-3600, 1}};
  for (const Case& c : cases) {
    WriteBytes(EpgStoreFile(28006), StoreBytes(2, {{"T", "D", 0, 0, 0}}, static_cast<int32_t>(now - c.age)));
    EXPECT_EQ(CProgramAssociationTable::InformationAlwaysThere(28006), c.fresh) << c.age;
  }
  // Cut short: not whole, so not there.
  Bytes cut = StoreBytes(2, {{"T", "D", 0, 0, 0}}, static_cast<int32_t>(now));
  // The whole file has 26 bytes; the 24 left hold the record but only half of the reference time.
  cut.resize(cut.size() - 2);
  WriteBytes(EpgStoreFile(28006), cut);
  EXPECT_EQ(CProgramAssociationTable::InformationAlwaysThere(28006), 0);
  CProgramAssociationTable::ClearInformation(28006);
  EXPECT_FALSE(fs::exists(EpgStoreFile(28006)));
  EXPECT_EQ(CProgramAssociationTable::InformationAlwaysThere(28006), 0);
}

TEST_F(EpgStore, CurrentEventsAreTheRunningAndTheNextOne) {
  const int32_t now = static_cast<int32_t>(time(nullptr));
  // 10:00-11:00, 11:00-12:00, 12:00-13:00 at 11:30, stored out of order.
  const int32_t ten = now - 90 * 60;
  WriteBytes(EpgStoreFile(7), StoreBytes(2,
                                         {{"noon", "", ten + 7200, ten + 10800, 0},
                                          {"ten", "", ten, ten + 3600, 0},
                                          {"eleven", "", ten + 3600, ten + 7200, 0}},
                                         ten));
  std::vector<TJXEvent> events;
  CProgramAssociationTable::GetCurrentEvents(&events, 7);
  // "ten" ended half an hour ago and is left out. The other two come back by start time although
  // "noon" was stored first.
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].text[1], "eleven");
  EXPECT_EQ(events[1].text[1], "noon");

  // An event that ended an hour ago is neither running nor next, so a whole, readable store can
  // still give nothing.
  WriteBytes(EpgStoreFile(8), StoreBytes(1, {{"over", "", now - 7200, now - 3600, 0}}, now - 7200));
  std::vector<TJXEvent> none;
  CProgramAssociationTable::GetCurrentEvents(&none, 8);
  EXPECT_TRUE(none.empty());
  // Without a list to fill, the call just has to return.
  CProgramAssociationTable::GetCurrentEvents(nullptr, 8);
}

TEST_F(EpgStore, VersionOneRecordsHaveNoFlagsAndHeadsNeedFourLineFeeds) {
  const int32_t now = static_cast<int32_t>(time(nullptr));
  WriteBytes(EpgStoreFile(9), StoreBytes(1,
                                         {{"five", "L1\nL2\nL3\nL4\nL5", now, now + 60, 0},
                                          {"four", "L1\nL2\nL3\nL4", now + 60, now + 120, 0}},
                                         now));
  std::vector<TJXEvent> events;
  CProgramAssociationTable::GetCurrentEvents(&events, 9);
  ASSERT_EQ(events.size(), 2u);
  // text[4] holds what comes before the fourth line feed. "five" has four line feeds and gets a
  // head of four lines, while "four" has only three and its head stays empty.
  EXPECT_EQ(events[0].text[4], "L1\nL2\nL3\nL4");
  EXPECT_EQ(events[0].text[3], "L1\nL2\nL3\nL4\nL5");
  EXPECT_EQ(events[0].word[1], 0u);
  EXPECT_EQ(events[1].text[4], "");
}

TEST_F(EpgStore, ADamagedStoreIsDeletedWithTheIndex) {
  const int32_t now = static_cast<int32_t>(time(nullptr));
  Bytes damaged = StoreBytes(2, {{"T", "D", now, now + 60, 0}, {"U", "E", now + 60, now + 120, 0}}, now);
  // The end time takes bytes 14 to 17, so a single byte of it is left.
  damaged.resize(15);  // inside the first record's end time
  WriteBytes(EpgStoreFile(5), damaged);
  // The store was not made by SaveTable, so its index entry has to be written by hand too.
  WritePrivateProfileString("Base", "NumOfEntrys", "1", EpgIndexFile().c_str());
  WritePrivateProfileString("Base", "Entry0", EpgStoreFile(5).c_str(), EpgIndexFile().c_str());
  std::vector<TJXEvent> events;
  CProgramAssociationTable::GetCurrentEvents(&events, 5);
  EXPECT_FALSE(fs::exists(EpgStoreFile(5)));
  EXPECT_FALSE(fs::exists(EpgIndexFile()));
}

// The index comes from a file: a damaged store it names outside the EPG
// folder is not deleted; events of well-named files reach the guide under
// their service id, those of other names are dropped.
TEST_F(EpgStore, GuideGetsIndexedStoresAndDeletesOnlyInsideTheEpgFolder) {
  const int32_t now = static_cast<int32_t>(time(nullptr));
  WriteBytes(EpgStoreFile(28006), StoreBytes(2, {{"b", "", now + 60, now + 120, 0}, {"a", "", now, now + 60, 0}}, now));
  const std::string oddName = EpgFolder() + "other.dat";
  WriteBytes(oddName, StoreBytes(2, {{"x", "", now, now + 60, 0}}, now));
  const std::string outside = (root_ / "elsewhere" / "EPGtemp1.ini").string();
  // Version 2 and half of the count: damaged beyond doubt, so only its place outside the EPG
  // folder can keep it from being deleted.
  WriteBytes(outside, Bytes{2, 0, 5, 0});
  const std::string index = EpgIndexFile();
  WritePrivateProfileString("Base", "NumOfEntrys", "4", index.c_str());
  WritePrivateProfileString("Base", "Entry0", EpgStoreFile(28006).c_str(), index.c_str());
  WritePrivateProfileString("Base", "Entry1", oddName.c_str(), index.c_str());
  WritePrivateProfileString("Base", "Entry2", (EpgFolder() + "missing.ini").c_str(), index.c_str());
  WritePrivateProfileString("Base", "Entry3", outside.c_str(), index.c_str());
  KeepingGuide guide;
  CProgramAssociationTable::GetEvents(&guide);
  // Only the two events of the first entry arrive, sorted by start. The "x" of other.dat is
  // dropped although that store is whole, because its file name gives no service id.
  ASSERT_EQ(guide.events.size(), 2u);
  EXPECT_EQ(guide.events[0].first, 28006);
  EXPECT_EQ(guide.events[0].second->text[1], "a");
  EXPECT_EQ(guide.events[1].second->text[1], "b");
  EXPECT_TRUE(fs::exists(outside));
  EXPECT_FALSE(fs::exists(index));
  EXPECT_TRUE(IsInsideEpgFolder(EpgStoreFile(3)));
  // This path begins with the EPG folder's own text and leaves it through "..", so comparing
  // beginnings alone would accept it.
  EXPECT_FALSE(IsInsideEpgFolder(EpgFolder() + "../EPGtemp3.ini"));
  CProgramAssociationTable::GetEvents(nullptr);
}

}  // namespace
