/*
 * Checks how the guide store is written to day files and read back on its load thread. One file
 * holds one guide day and is named after its date; SaveDayFiles writes them from the events in
 * memory, and a second store loads them from the same folder. The tests pin the byte layout,
 * compare stores before and after a restart, damage files on purpose and start and stop the
 * thread. The fixture fixes zone and clock, because both decide which date is day 0. Loaded data
 * is looked at only after LoadRunning has become false.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "platform/mfc/Time.h"
#include "support/Deadline.h"
#include "support/TestSupport.h"
#include "tv/epg/EpgDataManager.h"
#include "tv/epg/RecorderClock.h"

namespace fs = std::filesystem;

namespace {

constexpr DWORD kFirst = 0x01000001;
constexpr DWORD kSecond = 0x01000002;

// Binary mode keeps every byte, so offsets in the string are offsets in the file. A file that
// can't be opened gives an empty string.
std::string Bytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteBytes(const fs::path& file, const std::string& bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Reads a little-endian number, whatever the byte order of the machine: A4 02 00 00 gives 676. An
// offset past the end throws instead of reading outside the string.
uint32_t U32At(const std::string& bytes, size_t at) {
  uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = v << 8 | static_cast<unsigned char>(bytes.at(at + i));
  return v;
}

// Berlin's zone; the clock stands at 8 March 2007 12:00.
class DayFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    // Copied before setenv, which may invalidate the pointer from getenv.
    if (const char* zone = std::getenv("TZ")) savedZone_ = zone, hadZone_ = true;
    setenv("TZ", "Europe/Berlin", 1);
    tzset();
    // Makes 20070308.epg the file of day 0 in the tests below.
    JxSetRecorderClock([] { return CTime(2007, 3, 8, 12, 0, 0).GetTime(); });
    folder_ = jxtest::ScratchDir("epg");
    store_.SetEpgFolder(folder_.string());
  }
  void TearDown() override {
    JxSetRecorderClock({});
    if (hadZone_)
      setenv("TZ", savedZone_.c_str(), 1);
    else
      unsetenv("TZ");
    tzset();
  }
  static time_t At(int day, int hour, int minute = 0) { return CTime(2007, 3, day, hour, minute, 0).GetTime(); }
  static bool File(CJXEPG& store, time_t start, time_t end, const char* title, DWORD key = kFirst,
                   const char* picture = "") {
    auto entry = std::make_unique<EventListEntry>();
    entry->Event->start = start;
    entry->Event->end = end;
    entry->Event->text[EPG_TEXT_TITLE] = title;
    strncpy(entry->Event->name, picture, sizeof entry->Event->name - 1);
    // On a refusal the unique_ptr still frees the entry; the store owns it only after the release
    // below.
    if (!store.InsertEvent(key == kFirst ? "Sim One" : "Sim Two", key, entry.get(), -1)) return false;
    entry.release();
    return true;
  }
  // Loads the day files into a fresh store on its load thread.
  void LoadInto(CJXEPG& other) {
    other.SetEpgFolder(folder_.string());
    ASSERT_TRUE(other.StartLoadThread());
    // The caller may read the store only when the thread has finished filling it.
    ASSERT_TRUE(jxtest::WaitFor("the load thread to end", [&] { return !other.LoadRunning; }));
  }

  fs::path folder_;
  CJXEPG store_;
  std::string savedZone_;
  bool hadZone_ = false;
};

TEST_F(DayFiles, DayFileLayoutIsPinnedByteForByte) {
  auto entry = std::make_unique<EventListEntry>();
  TJXEvent& e = *entry->Event;
  e.start = At(8, 20, 15);
  e.end = At(8, 21, 0);
  e.word[EPG_WORD_AGE_RATING] = 12;
  e.word[EPG_WORD_FLAGS] = 0x840;
  e.word[EPG_WORD_EPISODE] = 3;
  e.word[EPG_WORD_EXTRA] = 7;
  strcpy(e.name, "/pics/a.jpg");
  e.text[EPG_TEXT_TITLE] = "Abcd";      // 4 characters: size 5 and a pad byte
  e.text[EPG_TEXT_SUBTITLE] = "Abcde";  // 5 characters: size 6, no pad
  ASSERT_TRUE(store_.InsertEvent("Sim One", kFirst, entry.release(), -1));
  ASSERT_TRUE(store_.SaveDayFiles());

  const std::string b = Bytes(folder_ / "20070308.epg");
  // Each size leaves out its own 8-byte header: 684 bytes in the file less 8 are the 676 of the
  // outer list, and 4 for "eplc" and 8 for the next header leave 664 for the channel list.
  ASSERT_EQ(b.size(), 684u);
  EXPECT_EQ(b.substr(0, 4), "LIST");
  EXPECT_EQ(U32At(b, 4), 676u);
  EXPECT_EQ(b.substr(8, 4), "eplc");
  EXPECT_EQ(b.substr(12, 4), "LIST");
  EXPECT_EQ(U32At(b, 16), 664u);
  EXPECT_EQ(b.substr(20, 4), "cllc");
  EXPECT_EQ(b.substr(24, 4), "RIFF");
  // 4 bytes of type, 4 of key and a name field of 256 bytes, filled up with zeros.
  EXPECT_EQ(U32At(b, 28), 264u);
  EXPECT_EQ(b.substr(32, 4), "chac");
  EXPECT_EQ(U32At(b, 36), kFirst);
  EXPECT_EQ(b.substr(40, 8), std::string("Sim One\0", 8));
  EXPECT_EQ(b.substr(48, 248), std::string(248, '\0'));
  EXPECT_EQ(b.substr(296, 4), "LIST");
  // 4 bytes of type, 348 for the event record with its header and 14 for each of the two text
  // chunks.
  EXPECT_EQ(U32At(b, 300), 380u);
  EXPECT_EQ(b.substr(304, 4), "evlc");
  EXPECT_EQ(b.substr(308, 4), "RIFF");
  // 4 bytes of type and a record of 336: six numbers in 24 bytes, the picture name in 260 and 13
  // text lengths in 52.
  EXPECT_EQ(U32At(b, 312), 340u);
  EXPECT_EQ(b.substr(316, 4), "esdc");
  const size_t r = 320;
  EXPECT_EQ(U32At(b, r + 0), static_cast<uint32_t>(At(8, 20, 15)));
  EXPECT_EQ(U32At(b, r + 4), static_cast<uint32_t>(At(8, 21, 0)));
  EXPECT_EQ(U32At(b, r + 8), 12u);
  EXPECT_EQ(U32At(b, r + 12), 0x840u);
  EXPECT_EQ(U32At(b, r + 16), 3u);
  EXPECT_EQ(U32At(b, r + 20), 7u);
  EXPECT_EQ(b.substr(r + 24, 12), std::string("/pics/a.jpg\0", 12));
  EXPECT_EQ(b.substr(r + 36, 248), std::string(248, '\0'));
  // Lengths count the closing zero, so an empty text has length 1. Such a text gets no chunk: the
  // file ends after title and subtitle.
  const uint32_t lengths[13] = {5, 6, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
  for (int i = 0; i < 13; ++i) EXPECT_EQ(U32At(b, r + 284 + 4 * i), lengths[i]) << "length " << i;
  EXPECT_EQ(b.substr(656, 4), "titc");
  EXPECT_EQ(U32At(b, 660), 5u);
  // The size says 5, but a zero byte follows to reach an even offset, so the next chunk starts at
  // 670 and not at 669.
  EXPECT_EQ(b.substr(664, 6), std::string("Abcd\0\0", 6));
  EXPECT_EQ(b.substr(670, 4), "subc");
  EXPECT_EQ(U32At(b, 674), 6u);
  EXPECT_EQ(b.substr(678, 6), std::string("Abcde\0", 6));
}

TEST_F(DayFiles, StoreSurvivesARestartThroughItsDayFiles) {
  auto entry = std::make_unique<EventListEntry>();
  TJXEvent& e = *entry->Event;
  e.start = At(9, 20);
  e.end = At(9, 22);
  // Each text is different, so two texts exchanged in writing or reading would be noticed.
  const char* texts[13] = {"Cat", "Title", "Sub", "Long", "Short", "Genre", "Theme",
                           "DE",  "2006",  "Pres", "Guest", "Dir",  "Actor"};
  for (int i = 0; i < 13; ++i) e.text[i] = texts[i];
  e.word[EPG_WORD_FLAGS] = kEpgEventFromLibrary;
  e.word[EPG_WORD_AGE_RATING] = 16;
  ASSERT_TRUE(store_.InsertEvent("Sim One", kFirst, entry.release(), -1));
  ASSERT_TRUE(File(store_, At(8, 18), At(8, 19), ""));  // all texts but the title empty
  ASSERT_TRUE(File(store_, At(10, 6), At(10, 7), "Morning", kSecond));
  ASSERT_TRUE(store_.SaveDayFiles());
  EXPECT_TRUE(fs::exists(folder_ / "20070308.epg"));
  EXPECT_TRUE(fs::exists(folder_ / "20070309.epg"));
  EXPECT_TRUE(fs::exists(folder_ / "20070310.epg"));

  CJXEPG restarted;
  LoadInto(restarted);
  // The new store has seen nothing but the files, so this must come from the flag of the loaded
  // event.
  EXPECT_TRUE(restarted.HasLibraryData);
  EXPECT_EQ(restarted.DayCount(), 3);
  EXPECT_EQ(restarted.ChannelCount(), 2);
  EPGChannelEntry* day1 = restarted.FindChannel(1, kFirst);
  ASSERT_NE(day1, nullptr);
  EXPECT_EQ(day1->ChannelName, "Sim One");
  ASSERT_EQ(day1->Events.size(), 1u);
  const TJXEvent& back = *day1->Events.front()->Event;
  EXPECT_EQ(back.start, At(9, 20));
  EXPECT_EQ(back.end, At(9, 22));
  for (int i = 0; i < 13; ++i) EXPECT_EQ(back.text[i], texts[i]) << "text " << i;
  EXPECT_EQ(back.word[EPG_WORD_AGE_RATING], 16u);
  EPGChannelEntry* day0 = restarted.FindChannel(0, kFirst);
  ASSERT_NE(day0, nullptr);
  ASSERT_EQ(day0->Events.size(), 1u);
  EXPECT_EQ(day0->Events.front()->Event->text[EPG_TEXT_TITLE], "");
  ASSERT_NE(restarted.FindChannel(2, kSecond), nullptr);
  EXPECT_EQ(restarted.FindChannel(2, kSecond)->Events.front()->Event->text[EPG_TEXT_TITLE], "Morning");
}

TEST_F(DayFiles, LoadThreadReadsFourteenDaysAndDeletesPastDaysWithTheirPictures) {
  for (int d = 0; d < kEpgGuideDays; ++d)
    ASSERT_TRUE(File(store_, At(8, 20) + d * 86400, At(8, 21) + d * 86400, "Evening"));
  ASSERT_TRUE(store_.SaveDayFiles());
  // Yesterday's file names a picture of the guide and one elsewhere.
  const fs::path pictures = folder_ / "Pictures";
  fs::create_directories(pictures);
  const fs::path ownPicture = pictures / "old.jpg";
  const fs::path elsewhere = jxtest::ScratchDir("user") / "keep.jpg";
  jxtest::WriteFileText(ownPicture, "jpg");
  jxtest::WriteFileText(elsewhere, "jpg");
  {
    CJXEPG yesterday;
    yesterday.SetEpgFolder(folder_.string());
    // The clock still stands at the 8th, so these events are filed under day 0, and only the name
    // given to WriteDayFile makes the file one of the 7th.
    ASSERT_TRUE(File(yesterday, At(8, 6), At(8, 7), "Own", kFirst, ownPicture.c_str()));
    ASSERT_TRUE(File(yesterday, At(8, 8), At(8, 9), "Foreign", kFirst, elsewhere.c_str()));
    // The path begins with the guide's picture folder but leads out of it again, so comparing the
    // beginning of the text is not enough to decide whether a picture may be deleted.
    ASSERT_TRUE(File(yesterday, At(8, 10), At(8, 11), "Sneaky", kFirst,
                     (pictures.string() + "/../../user/keep.jpg").c_str()));
    ASSERT_TRUE(yesterday.WriteDayFile((folder_ / "20070307.epg").string(), yesterday.FindDay(0)));
  }
  // Has the extension but no date for a name, so the loading must leave it alone.
  jxtest::WriteFileText(folder_ / "notes.epg", "not a day");

  CJXEPG loaded;
  LoadInto(loaded);
  EXPECT_EQ(loaded.DayCount(), kEpgGuideDays);
  for (int d = 0; d < kEpgGuideDays; ++d) {
    EPGChannelEntry* channel = loaded.FindChannel(d, kFirst);
    ASSERT_NE(channel, nullptr) << "day " << d;
    ASSERT_EQ(channel->Events.size(), 1u) << "day " << d;
    EXPECT_EQ(channel->Events.front()->Event->start, At(8, 20) + d * 86400);
  }
  EXPECT_FALSE(fs::exists(folder_ / "20070307.epg"));
  EXPECT_FALSE(fs::exists(ownPicture));
  EXPECT_TRUE(fs::exists(elsewhere));
  EXPECT_TRUE(fs::exists(folder_ / "notes.epg"));
  // Back at 0 once the load has ended.
  EXPECT_EQ(loaded.Progress, 0);
}

TEST_F(DayFiles, TextChunkOfTheWrongSizeEndsTheLoading) {
  ASSERT_TRUE(File(store_, At(8, 20), At(8, 21), "Abcdefghij"));
  ASSERT_TRUE(File(store_, At(9, 20), At(9, 21), "Later"));
  ASSERT_TRUE(store_.SaveDayFiles());
  // The record says 12 bytes for the title, the chunk holds 11.
  std::string b = Bytes(folder_ / "20070308.epg");
  // The record starts at 320 and its text lengths 284 bytes further on, the title's first: ten
  // characters and the closing zero.
  ASSERT_EQ(U32At(b, 320 + 284), 11u);
  b[320 + 284] = 12;
  WriteBytes(folder_ / "20070308.epg", b);

  CJXEPG loaded;
  LoadInto(loaded);
  // The file of the 9th is intact, yet it is not read: the error ends the whole load, not just the
  // one day.
  EXPECT_EQ(loaded.FindChannel(1, kFirst), nullptr);
  EPGChannelEntry* day0 = loaded.FindChannel(0, kFirst);
  // Whether the channel was already entered when the error was met is left open; the event itself
  // must not be there.
  EXPECT_TRUE(day0 == nullptr || day0->Events.empty());
}

TEST_F(DayFiles, DamagedFilesLoadWhatIsSound) {
  ASSERT_TRUE(File(store_, At(8, 20), At(8, 21), "Evening"));
  ASSERT_TRUE(store_.SaveDayFiles());
  const std::string sound = Bytes(folder_ / "20070308.epg");
  // Each cut or overwrite must neither crash nor read outside the file.
  for (size_t cut : {size_t(0), size_t(7), size_t(30), size_t(300), size_t(500), size_t(660)}) {
    WriteBytes(folder_ / "20070308.epg", sound.substr(0, cut));
    CJXEPG loaded;
    LoadInto(loaded);
  }
  std::string huge = sound;
  // Turns the event list's size at offset 300 into 0x7FFFFFFF, far more than the file holds.
  huge[300] = '\xff', huge[301] = '\xff', huge[302] = '\xff', huge[303] = '\x7f';
  WriteBytes(folder_ / "20070308.epg", huge);
  CJXEPG loaded;
  LoadInto(loaded);
}

TEST_F(DayFiles, SavingAnEmptyStoreWritesNothing) {
  // False tells the caller that there was no day to write.
  EXPECT_FALSE(store_.SaveDayFiles());
  EXPECT_TRUE(fs::is_empty(folder_));
}

TEST_F(DayFiles, StopLoadThreadEndsALoadAndAllowsTheNext) {
  for (int d = 0; d < kEpgGuideDays; ++d)
    ASSERT_TRUE(File(store_, At(8, 20) + d * 86400, At(8, 21) + d * 86400, "Evening"));
  ASSERT_TRUE(store_.SaveDayFiles());
  CJXEPG loaded;
  loaded.SetEpgFolder(folder_.string());
  // While a load runs, another start is refused. The guide is set as a
  // running load leaves it: a real first load may be over before a second
  // start on a busy machine.
  loaded.LoadRunning = true;
  EXPECT_FALSE(loaded.StartLoadThread());
  loaded.LoadRunning = false;
  ASSERT_TRUE(loaded.StartLoadThread());
  // May meet the thread at work or already finished; the result must be the same.
  loaded.StopLoadThread();
  EXPECT_FALSE(loaded.LoadRunning);
  // The request to stop must be taken back as well, so that it does not carry over to the next
  // load.
  EXPECT_FALSE(loaded.StopLoad);
  ASSERT_TRUE(loaded.StartLoadThread());
  ASSERT_TRUE(jxtest::WaitFor("the second load to end", [&] { return !loaded.LoadRunning; }));
  // The second load must give the full fourteen days, however far the first one came.
  EXPECT_EQ(loaded.DayCount(), kEpgGuideDays);
}

}  // namespace
