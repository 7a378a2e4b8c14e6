/*
 * Checks the table of guide columns, which is kept in an ini file and matched against the channels
 * the guide holds. A table is read from its file, reconciled with the guide, has neighbouring
 * columns swapped and is written back; the tests look at the entries in memory or at the lines on
 * disk. The fixture supplies a fixed clock, a guide with a small name table and a channel map.
 * Reading comes before writing, because a table writes just what it holds in memory.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/mfc/Time.h"
#include "records/ChannelList.h"
#include "support/TestSupport.h"
#include "tv/channels/ChannelMap.h"
#include "tv/epg/EpgChannelTable.h"
#include "tv/epg/EpgDataManager.h"
#include "tv/epg/RecorderClock.h"

namespace fs = std::filesystem;

namespace {

// The ini files hold these keys as signed decimals: -50331647 is 0xFD000001 read as a signed
// 32-bit number, -50331646 is 0xFD000002 and -50331645 is 0xFD000003.
constexpr DWORD kArd = 0xFD000001, kZdf = 0xFD000002, kAven = 0xFD000003;

// The file's lines without line ends and blank lines.
std::vector<std::string> Lines(const fs::path& file) {
  std::istringstream in(jxtest::ReadFileText(file));
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) {
    // getline leaves the carriage return of a CRLF line end in place; it is removed first, so that
    // a line holding nothing else counts as blank.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty()) lines.push_back(line);
  }
  return lines;
}

std::vector<std::string> Names(const std::vector<CHANNEL_ID>& table) {
  std::vector<std::string> names;
  for (const CHANNEL_ID& c : table) names.push_back(c.Name);
  return names;
}

// The clock at 8 March 2007 12:00; the guide's name table knows three
// channels, the (empty) channel map none.
class GridChannelTable : public ::testing::Test {
 protected:
  void SetUp() override {
    // The guide refuses events that ended before its current day, so the events of 2007 filed
    // below need a clock of that time.
    JxSetRecorderClock([] { return CTime(2007, 3, 8, 12, 0, 0).GetTime(); });
    dir_ = jxtest::ScratchDir("grid");
    const fs::path names = dir_ / "channelidentify.ini";
    jxtest::WriteFileText(names,
                          "[base]\nNumOfEntrys=3\n[Channel1]\npardoname=AVB\n[Channel2]\npardoname=ZKV\n"
                          "[Channel3]\npardoname=Aven\n");
    guide_.ReadChannelTable(names.string());
    map_ = std::make_unique<CChannelMap>((jxtest::ScratchDir("map") / "devicemanager.dat").string());
    file_ = dir_ / "EPGChannelTable.ini";
  }
  // The clock function is global; an empty one is set so that the fixed time does not reach later
  // tests.
  void TearDown() override { JxSetRecorderClock({}); }
  // Files one event from 20:00 to 21:00, which is enough to make the channel known to the guide.
  void File(DWORD key, const char* channel) {
    auto entry = std::make_unique<EventListEntry>();
    entry->Event->start = CTime(2007, 3, 8, 20, 0, 0).GetTime();
    entry->Event->end = CTime(2007, 3, 8, 21, 0, 0).GetTime();
    ASSERT_TRUE(guide_.InsertEvent(channel, key, entry.get(), -1));
    // The guide owns the entry once it has accepted it. If the insert is refused, the assertion
    // returns first and the unique_ptr frees the entry.
    entry.release();
    // Filing alone is not relied on to update the channel index, so it is rebuilt after each
    // channel.
    guide_.RebuildChannelIndex();
  }

  fs::path dir_, file_;
  CJXEPG guide_;
  std::unique_ptr<CChannelMap> map_;
};

TEST_F(GridChannelTable, ReadsItsEntriesAndDropsThoseWithoutNameOrKey) {
  jxtest::WriteFileText(file_,
                        "[Base]\nNumOfEntries=5\n"
                        "[Entry0]\nName=AVB\nDWID=-50331647\n"
                        "[Entry1]\nName=Lost\n"
                        "[Entry2]\nName=...\nDWID=-50331646\n"
                        "[Entry3]\nName=\nDWID=7\n"
                        "[Entry4]\nName=Sat\nDWID=16777217\n");
  CEPGChannelTable table(file_.string());
  table.ReadChannelTable(&guide_, nullptr);
  ASSERT_EQ(table.ChannelTable.size(), 3u);
  // Lost has no key and Entry3 has an empty name, so five entries give three columns. The name
  // "..." is kept as a name.
  EXPECT_EQ(Names(table.ChannelTable), (std::vector<std::string>{"AVB", "...", "Sat"}));
  EXPECT_EQ(table.ChannelTable[0].DWID, kArd);
  EXPECT_EQ(table.ChannelTable[1].DWID, kZdf);
  EXPECT_EQ(table.ChannelTable[2].DWID, 0x01000001u);
  EXPECT_EQ(table.ChannelTable[2].Data, 0);
  // With the recorder's channel map, "..." is named from the guide's table.
  table.ReadChannelTable(&guide_, map_.get());
  EXPECT_EQ(table.ChannelTable[1].Name, "ZKV");
  // No file: no columns.
  CEPGChannelTable none((dir_ / "absent.ini").string());
  none.ReadChannelTable(&guide_, map_.get());
  EXPECT_TRUE(none.ChannelTable.empty());
}

TEST_F(GridChannelTable, FollowsTheGuidesChannels) {
  File(kArd, "AVB");
  File(kZdf, "ZKV");
  File(kAven, "Aven");
  // ZKV under an old key, a channel the guide does not know, AVB as it is.
  jxtest::WriteFileText(file_,
                        "[Base]\nNumOfEntries=3\n"
                        "[Entry0]\nName=ZKV\nDWID=123\n"
                        "[Entry1]\nName=Gone\nDWID=456\n"
                        "[Entry2]\nName=AVB\nDWID=-50331647\n");
  CEPGChannelTable table(file_.string());
  table.ReadChannelTable(&guide_, map_.get());
  // Columns that stay keep their order: ZKV is matched by name and gets its current key, Gone is
  // dropped, AVB is unchanged, and Aven, which had no column, is added at the end.
  table.ReconcileChannelTable(guide_, map_.get());
  ASSERT_EQ(table.ChannelTable.size(), 3u);
  EXPECT_EQ(Names(table.ChannelTable), (std::vector<std::string>{"ZKV", "AVB", "Aven"}));
  EXPECT_EQ(table.ChannelTable[0].DWID, kZdf);
  EXPECT_EQ(table.ChannelTable[1].DWID, kArd);
  EXPECT_EQ(table.ChannelTable[2].DWID, kAven);
  // Without a map a new channel has no name yet.
  CEPGChannelTable fresh((dir_ / "fresh.ini").string());
  fresh.ReconcileChannelTable(guide_, nullptr);
  EXPECT_EQ(Names(fresh.ChannelTable), (std::vector<std::string>{"...", "...", "..."}));
}

TEST_F(GridChannelTable, SwappedColumnsAreWrittenAndNothingElseSurvives) {
  jxtest::WriteFileText(file_,
                        "[Base]\nNumOfEntries=3\nOther=1\n[Stray]\nKey=x\n"
                        "[Entry0]\nName=AVB\nDWID=-50331647\n"
                        "[Entry1]\nName=ZKV\nDWID=-50331646\n"
                        "[Entry2]\nName=Aven\nDWID=-50331645\n");
  {
    CEPGChannelTable table(file_.string());
    table.ReadChannelTable(&guide_, nullptr);
    // Data is set on the column at index 1 to see whether it travels with the channel.
    table.ChannelTable[1].Data = 9;
    // Only neighbours can be swapped, the left one given first, and both must exist: 0 and 2 are
    // not adjacent, and 3 is past the end.
    EXPECT_FALSE(table.SwapChannelColumns(0, 2));
    EXPECT_FALSE(table.SwapChannelColumns(2, 3));
    ASSERT_TRUE(table.SwapChannelColumns(1, 2));
    // The name and key have changed places, but Data stays with the position: index 1 is now Aven
    // and still holds 9.
    EXPECT_EQ(table.ChannelTable[1].Data, 9);
    ASSERT_TRUE(table.WriteChannelTable());
  }
  EXPECT_EQ(Lines(file_), (std::vector<std::string>{"[Base]", "NumOfEntries=3", "[Entry0]", "Name=AVB",
                                                    "DWID=-50331647", "[Entry1]", "Name=Aven", "DWID=-50331645",
                                                    "[Entry2]", "Name=ZKV", "DWID=-50331646"}));
  CEPGChannelTable empty(file_.string());
  // This table was not read first, so it has no columns, and writing it removes the three entries
  // stored before.
  ASSERT_TRUE(empty.WriteChannelTable());
  EXPECT_EQ(Lines(file_), (std::vector<std::string>{"[Base]", "NumOfEntries=0"}));
}

TEST_F(GridChannelTable, TheChannelListIsSortedByNameWithEqualNamesInColumnOrder) {
  CEPGChannelTable table(file_.string());
  table.ChannelTable = {{"zkv", 1, 0}, {"AVB", 2, 0}, {"Aven", 3, 0}, {"avb", 4, 0}, {"ZKV", 5, 0}};
  std::vector<DWORD> keys;
  for (const CHANNEL_ID& c : table.SortedByName()) keys.push_back(c.DWID);
  // Case is ignored, so AVB (2) and avb (4) are equal and keep their column order, as do zkv (1)
  // and ZKV (5); Aven sorts between the pairs.
  EXPECT_EQ(keys, (std::vector<DWORD>{2, 4, 3, 1, 5}));
}

}  // namespace
