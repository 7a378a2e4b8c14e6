/*
 * Checks the list of planned recordings against a real file in a scratch folder, from loading and
 * saving to repeats, file names and backups. The fixture fixes the time zone and feeds the list a
 * clock from now_, so a test moves time by calling SetNow before it builds a list or advances the
 * repeats. Records are built on the heap and handed to the list by InsertRecord, which also writes
 * the file. Many tests therefore compare the file text or open a second list on the same path, and
 * they close the first list in an inner block when its final write matters.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/mfc/Time.h"
#include "platform/ui/UiTest.h"
#include "support/TestSupport.h"
#include "tv/epg/ExtRecCtrl.h"
#include "tv/epg/RecorderClock.h"

namespace {

namespace fs = std::filesystem;

// Berlin's zone (summer time from the last Sunday of March) and a clock the
// test sets.
class PlannedRecordings : public ::testing::Test {
 protected:
  // The order matters: the zone must be in force before SetNow, because CTime turns local fields
  // into a time_t through it. The clock must be in place before a test constructs a list, since
  // loading already compares entries with the current time.
  void SetUp() override {
    const char* zone = std::getenv("TZ");
    // The value is copied at once, because the setenv below may invalidate the pointer that getenv
    // returned.
    if (zone) savedZone_ = zone, hadZone_ = true;
    setenv("TZ", "Europe/Berlin", 1);
    tzset();
    SetNow(CTime(2007, 3, 7, 12, 0, 0));
    JxSetRecorderClock([this] { return now_; });
    JxClearMessageBoxLog();
    file_ = (jxtest::ScratchDir("recevents") / "JX_RecEventList.log").string();
  }
  // The clock lambda captures this, so it is taken out before the fixture goes away. hadZone_
  // keeps an unset TZ apart from an empty one, which the C library treats differently.
  void TearDown() override {
    JxSetRecorderClock({});
    if (hadZone_)
      setenv("TZ", savedZone_.c_str(), 1);
    else
      unsetenv("TZ");
    tzset();
  }
  void SetNow(const CTime& now) { now_ = now.GetTime(); }

  // Builds a record whose times and strings are all separate heap objects. InsertRecord hands it
  // to the list, which frees it; a record that is never inserted must be freed by the test with
  // ClearRecordEntry and delete.
  static struct_ExtendedRecordList* Record(const CTime& start, const CTime& end, const char* title,
                                           const char* fileName, int continuity = CONTINUITY_ONCE) {
    auto* record = new struct_ExtendedRecordList;
    record->pStartTime = new CTime(start);
    record->pEndTime = new CTime(end);
    record->pszTitle = JxDupRecordString(title);
    record->pszFileName = JxDupRecordString(fileName);
    record->nContinuity = continuity;
    return record;
  }

  // The clock lambda reads this on each call, so SetNow also affects lists that already exist.
  time_t now_ = 0;
  std::string file_;
  std::string savedZone_;
  bool hadZone_ = false;
};

std::string Local(const CTime* time) { return time ? time->Format("%Y-%m-%d %H:%M") : "null"; }

TEST_F(PlannedRecordings, TheFileHoldsEveryKeyInOrder) {
  {
    // The inner block ends the list before the file is read, so the text compared is what remains
    // after its destructor.
    CExtRecCtrl list(file_);
    auto* news = Record(CTime(2007, 3, 7, 20, 15, 0), CTime(2007, 3, 7, 21, 0, 0), "News", "C:\\Rec\\News.JXV",
                        CONTINUITY_WEEKLY);
    news->nChannel = -1;
    std::snprintf(news->szChannelName, sizeof news->szChannelName, "Dachsfunk");
    news->nFlags = RECFLAG_TIMESHIFT;
    news->pszCaptureDeviceVideo = JxDupRecordString("Sim Video");
    list.InsertRecord(news);
    auto* film = Record(CTime(2007, 12, 31, 23, 30, 0), CTime(2008, 1, 1, 1, 5, 0), "Film", "/rec/Film.MPG");
    film->nChannel = (2 << 24) | 17;
    list.InsertRecord(film);
  }
  // The channel (2 << 24) | 17 is written as plain decimal, 33554432 + 17 = 33554449. An unset
  // capture device gets no line at all, while an empty channel name still gets its key. Lines end
  // in CR LF.
  const std::string expected =
      "[REC_EVENTS]\r\nEntrySize=2\r\n"
      "[REC_EVENTS0]\r\nSY=2007\r\nSM=3\r\nSD=7\r\nSh=20\r\nSmin=15\r\nEY="
      "2007\r\nEM=3\r\nED=7\r\nEh=21\r\nEmin=0\r\n"
      "CHN=-1\r\nCON=3\r\nflag=1\r\nTITLE=News\r\nFNAME=C:\\Rec\\News."
      "JXV\r\nCHANNELNAME=Dachsfunk\r\n"
      "CAPTUREDEVICEVIDEO=Sim Video\r\n"
      "[REC_EVENTS1]\r\nSY=2007\r\nSM=12\r\nSD=31\r\nSh=23\r\nSmin=30\r\nEY="
      "2008\r\nEM=1\r\nED=1\r\nEh=1\r\nEmin=5\r\n"
      "CHN=33554449\r\nCON=0\r\nflag=0\r\nTITLE=Film\r\nFNAME=/rec/"
      "Film.MPG\r\nCHANNELNAME=\r\n";
  EXPECT_EQ(jxtest::ReadFileText(file_), expected);
}

TEST_F(PlannedRecordings, AHandWrittenFileLoadsWithItsFields) {
  // Sections and keys are in lower or mixed case and lines end in a bare LF, unlike what the list
  // writes itself. The start, 8 March 06:05, lies after the fixture's noon of 7 March, so this
  // daily entry is loaded without being moved on.
  jxtest::WriteFileText(file_,
                        "[rec_events]\nentrysize=1\n[REC_EVENTS0]\nsy="
                        "2007\nsm=3\nsd=8\nsh=6\nsmin=5\n"
                        "ey=2007\nem=3\ned=8\neh=7\nemin=0\nchn=-5\ncon="
                        "1\nFlag=1\ntitle=Morning show\n"
                        "fname=/rec/Morning.JXV\nchannelname=Sim "
                        "One\ncapturedeviceaudio=Sim Audio\n"
                        "capturedevicevideo=\n");
  CExtRecCtrl list(file_);
  ASSERT_EQ(list.Records().size(), 1u);
  const struct_ExtendedRecordList* entry = list.GetFirstRecordEntry();
  EXPECT_EQ(Local(entry->pStartTime), "2007-03-08 06:05");
  EXPECT_EQ(Local(entry->pEndTime), "2007-03-08 07:00");
  EXPECT_EQ(entry->nChannel, -5);
  EXPECT_EQ(entry->nContinuity, CONTINUITY_DAILY);
  EXPECT_EQ(entry->nFlags, RECFLAG_TIMESHIFT);
  EXPECT_STREQ(entry->pszTitle, "Morning show");
  EXPECT_STREQ(entry->pszFileName, "/rec/Morning.JXV");
  EXPECT_STREQ(entry->szChannelName, "Sim One");
  EXPECT_STREQ(entry->pszCaptureDeviceAudio, "Sim Audio");
  // A key that is present with an empty value loads as null, not as an empty string.
  EXPECT_EQ(entry->pszCaptureDeviceVideo, nullptr);
}

// entries is the number of recordings that must survive loading. firstStart is null when none
// should, which skips the look at the first entry.
struct DamagedCase {
  const char* name;
  bool present;
  std::string text;
  size_t entries;
  const char* firstStart;
};

// A one-off on 9 March, two days after the fixture's clock, so it is not dropped as past. It has
// no CON, CHN or FNAME, which shows that those keys may be absent.
const char kGood[] =
    "SY=2007\nSM=3\nSD=9\nSh=20\nSmin=0\nEY=2007\nEM=3\nED="
    "9\nEh=21\nEmin=0\nTITLE=Good\n";

TEST_F(PlannedRecordings, DamagedFilesLoadWhatIsSound) {
  const std::string good = kGood;
  // Each text breaks one thing, and a bad entry must not take a good neighbour with it. For
  // one-offs the start decides: with the clock at 12:00, a recording from 11:00 to 13:00 is
  // dropped although it has not ended. The junk and zero byte cases build their strings with an
  // explicit length or by appending, because a plain literal would stop at the first zero byte.
  const DamagedCase cases[] = {
      {"missing file", false, "", 0, nullptr},
      {"empty file", true, "", 0, nullptr},
      {"empty entry count", true, "[REC_EVENTS]\nEntrySize=\n", 0, nullptr},
      {"count without sections", true, "[REC_EVENTS]\nEntrySize=3\n", 0, nullptr},
      {"negative count", true, "[REC_EVENTS]\nEntrySize=-1\n[REC_EVENTS0]\nSY=2007\n", 0, nullptr},
      {"count past the sections", true, "[REC_EVENTS]\nEntrySize=1000000\n[REC_EVENTS0]\n" + good, 1,
       "2007-03-09 20:00"},
      {"missing time keys", true, "[REC_EVENTS]\nEntrySize=1\n[REC_EVENTS0]\nTITLE=x\nCON=1\n", 0, nullptr},
      {"month 13", true,
       "[REC_EVENTS]\nEntrySize=1\n[REC_EVENTS0]\nSY=2007\nSM=13\nSD=1\nEY="
       "2007\nEM=13\nED=1\nCON=1\n",
       0, nullptr},
      {"31 February", true,
       "[REC_EVENTS]\nEntrySize=1\n[REC_EVENTS0]\nSY=2007\nSM=2\nSD=31\nEY="
       "2007\nEM=2\nED=31\n",
       0, nullptr},
      {"ends before it starts", true,
       "[REC_EVENTS]\nEntrySize=1\n[REC_EVENTS0]\nSY=2007\nSM=3\nSD=9\nSh="
       "20\nEY=2007\nEM=3\nED=9\nEh=19\n",
       0, nullptr},
      {"a bad entry before a good one", true, "[REC_EVENTS]\nEntrySize=2\n[REC_EVENTS0]\nSY=1\n[REC_EVENTS1]\n" + good,
       1, "2007-03-09 20:00"},
      {"one-off that has ended", true,
       "[REC_EVENTS]\nEntrySize=1\n[REC_EVENTS0]\nSY=2007\nSM=3\nSD=6\nSh="
       "20\nEY=2007\nEM=3\nED=6\nEh=21\n",
       0, nullptr},
      {"one-off still running", true,
       "[REC_EVENTS]\nEntrySize=1\n[REC_EVENTS0]\nSY=2007\nSM=3\nSD=7\nSh="
       "11\nEY=2007\nEM=3\nED=7\nEh=13\n",
       0, nullptr},
      {"binary junk", true, std::string("\x7f" "ELF\x02\x01\x01\0\0\0\xff\xfe[\x80]\n=\x01\x02", 19), 0, nullptr},
      {"zero bytes inside the count", true, std::string("[REC_EVENTS]\nEntrySize=1") + '\0' + "9\n[REC_EVENTS0]\n" + good, 1,
       "2007-03-09 20:00"},
      {"keys before any section", true, "SY=2007\nEntrySize=4\n[REC_EVENTS]\nEntrySize=1\n[REC_EVENTS0]\n" + good, 1,
       "2007-03-09 20:00"},
      {"a title far longer than its field", true,
       "[REC_EVENTS]\nEntrySize=1\n[REC_EVENTS0]\n" + good + "TITLE=" + std::string(100000, 'T') + "\nFNAME=" +
           std::string(5000, 'F') + "\nCHANNELNAME=" + std::string(3000, 'C') + "\n",
       1, "2007-03-09 20:00"},
      {"a year past the clock's range", true,
       "[REC_EVENTS]\nEntrySize=1\n[REC_EVENTS0]\nSY=99999\nSM=3\nSD=9\nEY=99999\nEM=3\nED=9\nCON=3\n", 0,
       nullptr},
      {"numbers that overflow", true,
       "[REC_EVENTS]\nEntrySize=99999999999999999999\n[REC_EVENTS0]\n" + good +
           "CHN=99999999999999999999\nCON=-99999999999999999999\n",
       1, "2007-03-09 20:00"},
  };
  for (const DamagedCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Without this the "missing file" case, or any later one, could meet what the previous round
    // left behind.
    fs::remove(file_);
    if (c.present) jxtest::WriteFileText(file_, c.text);
    // Held by pointer so that the list can be destroyed in the middle of the round, before the
    // file is loaded a second time.
    auto list = std::make_unique<CExtRecCtrl>(file_);
    // This also holds for the missing file: constructing a list creates one where there was none.
    EXPECT_TRUE(fs::exists(file_));
    ASSERT_EQ(list->Records().size(), c.entries);
    if (c.firstStart) {
      EXPECT_EQ(Local(list->GetFirstRecordEntry()->pStartTime), c.firstStart);
    }
    for (const struct_ExtendedRecordList* entry : list->Records()) {
      // Longer values are cut rather than rejected: the entry with 100000 characters of title
      // still loads, with at most 259 of them. The channel name has its own limit of 255.
      EXPECT_LE(std::strlen(entry->pszTitle), 259u);
      EXPECT_LE(std::strlen(entry->pszFileName), 259u);
      EXPECT_LE(std::strlen(entry->szChannelName), 255u);
    }
    // Loading writes nothing: the file stays as it was found until the list
    // changes.
    if (c.present) {
      EXPECT_EQ(jxtest::ReadFileText(file_), c.text);
    }
    // At the end the sound entries are what the file keeps.
    list.reset();
    // Loads what the first list left on disk. The same count shows that its final write neither
    // lost a good entry nor kept a dropped one.
    CExtRecCtrl again(file_);
    EXPECT_EQ(again.Records().size(), c.entries);
  }
}

// A pipe, a device or a folder where the file belongs: the start-up does not
// wait on it or read it, the list stays empty and nothing is written there.
TEST_F(PlannedRecordings, WhatStandsInPlaceOfTheFileIsLeftAlone) {
  // make puts the object at the path, and stillThere checks its kind after the list has gone. For
  // the device it also asks for the symlink itself, so a regular file put in its place would be
  // noticed.
  struct Case {
    const char* name;
    std::function<void(const std::string&)> make;
    std::function<bool(const std::string&)> stillThere;
  };
  auto isFifo = [](const std::string& path) { return fs::is_fifo(path); };
  // Opening a pipe for reading normally blocks until a writer comes, and /dev/zero never reaches
  // an end, so a list that simply read the path would hang here instead of failing.
  const Case cases[] = {
      {"a pipe", [](const std::string& path) { ASSERT_EQ(mkfifo(path.c_str(), 0600), 0); }, isFifo},
      {"a device", [](const std::string& path) { fs::create_symlink("/dev/zero", path); },
       [](const std::string& path) { return fs::is_symlink(path) && fs::is_character_file(path); }},
      {"a folder", [](const std::string& path) { fs::create_directory(path); },
       [](const std::string& path) { return fs::is_directory(path) && fs::is_empty(path); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // remove_all rather than remove, since a path may hold a folder; on a symlink it deletes the
    // link and not the device behind it.
    fs::remove_all(file_);
    c.make(file_);
    {
      CExtRecCtrl list(file_);
      EXPECT_TRUE(list.Records().empty());
      EXPECT_FALSE(list.LoadRecordList());
      // A change is kept in memory only.
      list.InsertRecord(Record(CTime(2007, 3, 8, 20, 0, 0), CTime(2007, 3, 8, 21, 0, 0), "News", "/rec/News.JXV"));
      EXPECT_EQ(list.Records().size(), 1u);
    }
    // Checked after the block, so a write by the destructor would be caught as well.
    EXPECT_TRUE(c.stillThere(file_));
  }
  fs::remove_all(file_);
}

TEST_F(PlannedRecordings, AFolderThatCannotHoldTheFileGivesAnEmptyListAndIsNotWritten) {
  // The parent folder is deliberately not created. Saving must report failure, and neither it nor
  // the destructor may create the folder.
  std::string file = (fs::path(file_).parent_path() / "missing" / "JX_RecEventList.log").string();
  {
    CExtRecCtrl list(file);
    EXPECT_TRUE(list.Records().empty());
    EXPECT_FALSE(list.SaveRecordList());
  }
  EXPECT_FALSE(fs::exists(fs::path(file).parent_path()));
}

TEST_F(PlannedRecordings, EveryChangeReachesTheFileAtOnce) {
  CExtRecCtrl list(file_);
  auto* news = Record(CTime(2007, 3, 7, 20, 15, 0), CTime(2007, 3, 7, 21, 0, 0), "News", "/rec/News.JXV");
  list.InsertRecord(news);
  {
    // The reader works on a copy, so its own writes cannot touch the file of the list under test.
    // Its constructor already creates the copy's path, hence overwrite_existing, without which
    // copy_file would throw. As list is still alive, the entry found can only come from the write
    // made by InsertRecord.
    CExtRecCtrl reader(file_ + ".copy");
    fs::copy_file(file_, file_ + ".copy", fs::copy_options::overwrite_existing);
    EXPECT_TRUE(reader.LoadRecordList());
    ASSERT_EQ(reader.Records().size(), 1u);
    EXPECT_STREQ(reader.GetFirstRecordEntry()->pszTitle, "News");
  }
  // Only the folder part changes. The given text, with its trailing backslash, is put before the
  // bare name News.JXV as it stands.
  list.SetRecordFolder("/other\\");
  EXPECT_NE(jxtest::ReadFileText(file_).find("FNAME=/other\\News.JXV"), std::string::npos);
  list.RemoveRecord(news);
  EXPECT_EQ(jxtest::ReadFileText(file_), "[REC_EVENTS]\r\nEntrySize=0\r\n");
  // A record that is no longer in the list is reported with -1.
  EXPECT_EQ(list.RemoveRecord(news), -1);
}

TEST_F(PlannedRecordings, FileNamesTakeTheStartAsStampAndCountOnWhenTaken) {
  CExtRecCtrl list(file_);
  CTime start(2007, 3, 7, 20, 15, 0);
  // This record never enters the list, so it needs a deleter that first frees its times and
  // strings and then the struct.
  std::unique_ptr<struct_ExtendedRecordList, void (*)(struct_ExtendedRecordList*)> record(
      Record(start, CTime(2007, 3, 7, 21, 0, 0), "News", "C:\\Rec\\News.JXV"), [](struct_ExtendedRecordList* r) {
        ClearRecordEntry(r);
        delete r;
      });
  // The stamp goes between name and extension as day-month-year_hourminute-second, so a start of 7
  // March 2007, 20:15:00 gives 07-03-2007_2015-00.
  ASSERT_TRUE(list.MakeUniqueFileName(record.get(), nullptr));
  EXPECT_STREQ(record->pszFileName, "C:\\Rec\\News07-03-2007_2015-00.JXV");

  const fs::path folder = jxtest::ScratchDir("rec");
  const std::string base = (folder / "News").string();
  // An empty file is enough to make the -00 name taken, so the last two digits count on to 01.
  jxtest::WriteFileText(base + "07-03-2007_2015-00.JXV", "");
  // Each round starts from the plain name again, because the previous call left a stamp in it.
  JxSetRecordString(record->pszFileName, (base + ".JXV").c_str());
  ASSERT_TRUE(list.MakeUniqueFileName(record.get(), nullptr));
  EXPECT_EQ(record->pszFileName, base + "07-03-2007_2015-01.JXV");

  // A name another planned recording holds counts as taken.
  list.InsertRecord(Record(CTime(2007, 3, 8, 9, 0, 0), CTime(2007, 3, 8, 10, 0, 0), "Other",
                           (base + "07-03-2007_2015-01.JXV").c_str()));
  JxSetRecordString(record->pszFileName, (base + ".JXV").c_str());
  ASSERT_TRUE(list.MakeUniqueFileName(record.get(), nullptr));
  EXPECT_EQ(record->pszFileName, base + "07-03-2007_2015-02.JXV");

  // Two digits count up to 99; with every one taken the name stays.
  for (int n = 2; n <= 99; ++n) {
    char name[16];
    std::snprintf(name, sizeof name, "%02d", n);
    jxtest::WriteFileText(base + "07-03-2007_2015-" + name + ".JXV", "");
  }
  JxSetRecordString(record->pszFileName, (base + ".JXV").c_str());
  EXPECT_FALSE(list.MakeUniqueFileName(record.get(), nullptr));
  EXPECT_EQ(record->pszFileName, base + ".JXV");

  // A new start replaces the old stamp, also one whose seconds counted on.
  JxSetRecordString(record->pszFileName, "/x/News07-03-2007_2015-03.JXV");
  *record->pStartTime = CTime(2007, 3, 8, 20, 15, 0);
  // The second argument is the start the old stamp was made from. It lets the stamp be recognised
  // and replaced although it ends in 03, and counting begins again at 00.
  ASSERT_TRUE(list.MakeUniqueFileName(record.get(), &start));
  EXPECT_STREQ(record->pszFileName, "/x/News08-03-2007_2015-00.JXV");
}

TEST_F(PlannedRecordings, OverlapsAndPlannedRanges) {
  struct Case {
    int startHour, startMinute, endHour, endMinute;
    bool overlaps;
  };
  // The new recording runs from 10:00 to 11:00 and the end of a range does not belong to it: an
  // entry ending at 10:00 or starting at 11:00 is free, while one ending at 10:01 collides.
  const Case cases[] = {
      {9, 0, 10, 0, false},  {9, 0, 10, 1, true},   {10, 30, 10, 45, true},
      {11, 0, 12, 0, false}, {10, 59, 12, 0, true}, {8, 0, 12, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.startHour << ":" << c.startMinute << "-" << c.endHour << ":" << c.endMinute);
    // The previous round's list left its entries in the file, and they would be loaded again and
    // count as overlaps.
    fs::remove(file_);
    CExtRecCtrl list(file_);
    list.InsertRecord(Record(CTime(2007, 3, 8, c.startHour, c.startMinute, 0),
                             CTime(2007, 3, 8, c.endHour, c.endMinute, 0), "Entry", "/rec/a.JXV"));
    auto* fresh = Record(CTime(2007, 3, 8, 10, 0, 0), CTime(2007, 3, 8, 11, 0, 0), "New", "/rec/b.JXV");
    EXPECT_EQ(list.IsOverlapping(fresh), c.overlaps);
    EXPECT_EQ(list.IsTimeRangePlanned(*fresh->pStartTime, *fresh->pEndTime), c.overlaps);
    list.InsertRecord(fresh);
    EXPECT_EQ(list.IsOverlapping(fresh), c.overlaps) << "the record itself does not count";
  }
}

TEST_F(PlannedRecordings, ASecondRecordingLessThanTwoHoursAfterTheFirstIsWarnedOf) {
  // The limit is exclusive. The first recording ends at 21:00, so a second one at 22:59 is warned
  // of and one at 23:00 is not.
  for (int gapMinutes : {119, 120}) {
    SCOPED_TRACE(gapMinutes);
    JxClearMessageBoxLog();
    fs::remove(file_);
    CExtRecCtrl list(file_);
    CTime end(2007, 3, 8, 21, 0, 0);
    list.InsertRecord(Record(CTime(2007, 3, 8, 20, 0, 0), end, "First", "/rec/1.JXV"));
    CTime second(end.GetTime() + gapMinutes * 60);
    list.InsertRecord(Record(second, CTime(second.GetTime() + 3600), "Second", "/rec/2.JXV"));
    list.WarnIfRecordingsTooClose();
    std::vector<JxMessageBoxShown> shown = JxMessageBoxLog();
    if (gapMinutes < 120) {
      ASSERT_EQ(shown.size(), 1u);
      // rfind with position 0 can only match at the very start, so this is a prefix test and the
      // rest of the message is left open.
      EXPECT_EQ(shown[0].text.rfind("The gap between the next recordings might "
                                    "not be sufficient enough \n",
                                    0),
                0u);
    } else {
      EXPECT_TRUE(shown.empty());
    }
  }
}

TEST_F(PlannedRecordings, ARecordGoesBeforeTheFirstEndingAfterItsStartAndSortingKeepsEqualStartsInOrder) {
  CExtRecCtrl list(file_);
  CTime at(2007, 3, 9, 20, 0, 0);
  list.InsertRecord(Record(at, CTime(at.GetTime() + 600), "A", "/rec/a"));
  list.InsertRecord(Record(CTime(at.GetTime() - 3600), CTime(at.GetTime() - 60), "Early", "/rec/e"));
  list.InsertRecord(Record(at, CTime(at.GetTime() + 60), "B", "/rec/b"));
  auto titles = [&] {
    std::vector<std::string> order;
    for (const auto* entry : list.Records()) order.emplace_back(entry->pszTitle);
    return order;
  };
  // Early starts at 19:00, before A ends, so it goes in front of A. B starts at 20:00: Early is
  // over at 19:59, but A runs until 20:10, so B lands between them.
  EXPECT_EQ(titles(), (std::vector<std::string>{"Early", "B", "A"}));
  // A daily recording from yesterday comes to the same start as the two.
  list.InsertRecord(
      Record(CTime(2007, 3, 8, 20, 0, 0), CTime(2007, 3, 8, 20, 5, 0), "Daily", "/rec/d", CONTINUITY_DAILY));
  // Every other entry ends after Daily's start on 8 March, so it goes to the front.
  EXPECT_EQ(titles(), (std::vector<std::string>{"Daily", "Early", "B", "A"}));
  SetNow(CTime(2007, 3, 9, 12, 0, 0));
  list.AdvanceRecurringRecords();
  // Daily moves to 9 March 20:00, the start of B and A. Early at 19:00 comes first, and the three
  // equal starts keep the order they had, which needs a stable sort.
  EXPECT_EQ(titles(), (std::vector<std::string>{"Early", "Daily", "B", "A"}));
  list.SortRecords();
  EXPECT_EQ(titles(), (std::vector<std::string>{"Early", "Daily", "B", "A"}));
}

// A null expectedStart means that the entry must be gone after advancing.
struct RepeatCase {
  const char* name;
  int continuity;
  CTime start;
  CTime now;
  const char* expectedStart;
  const char* expectedEnd;
};

TEST_F(PlannedRecordings, RepeatsMoveToTheirNextTime) {
  // Built inside the test because the CTime values depend on the zone that SetUp sets. Repeats
  // keep the wall clock, not a count of seconds: three times 24 hours from 23 March 20:15 would
  // land on 21:15 after the change to summer time. The weekday mode skips the weekend, and the
  // 31st becomes 28 February.
  const RepeatCase cases[] = {
      {"daily, three days back", CONTINUITY_DAILY, CTime(2007, 3, 4, 20, 15, 0), CTime(2007, 3, 7, 12, 0, 0),
       "2007-03-07 20:15", "2007-03-07 21:00"},
      {"daily, today's time passed", CONTINUITY_DAILY, CTime(2007, 3, 4, 20, 15, 0), CTime(2007, 3, 7, 20, 16, 0),
       "2007-03-08 20:15", "2007-03-08 21:00"},
      {"daily across summer time", CONTINUITY_DAILY, CTime(2007, 3, 23, 20, 15, 0), CTime(2007, 3, 26, 12, 0, 0),
       "2007-03-26 20:15", "2007-03-26 21:00"},
      {"weekly across winter time", CONTINUITY_WEEKLY, CTime(2007, 10, 25, 20, 15, 0), CTime(2007, 10, 30, 12, 0, 0),
       "2007-11-01 20:15", "2007-11-01 21:00"},
      {"weekdays from Friday", CONTINUITY_WORKDAYS, CTime(2007, 3, 9, 22, 0, 0), CTime(2007, 3, 10, 9, 0, 0),
       "2007-03-12 22:00", "2007-03-12 22:45"},
      {"weekdays from Saturday", CONTINUITY_WORKDAYS, CTime(2007, 3, 10, 22, 0, 0), CTime(2007, 3, 11, 9, 0, 0),
       "2007-03-12 22:00", "2007-03-12 22:45"},
      {"monthly over the year end", CONTINUITY_MONTHLY, CTime(2007, 12, 15, 20, 15, 0), CTime(2007, 12, 16, 9, 0, 0),
       "2008-01-15 20:15", "2008-01-15 21:00"},
      {"monthly from 31 January", CONTINUITY_MONTHLY, CTime(2007, 1, 31, 20, 15, 0), CTime(2007, 2, 1, 9, 0, 0),
       "2007-02-28 20:15", "2007-02-28 21:00"},
      {"unknown mode dropped", 9, CTime(2007, 3, 6, 20, 15, 0), CTime(2007, 3, 7, 9, 0, 0), nullptr, nullptr},
  };
  for (const RepeatCase& c : cases) {
    SCOPED_TRACE(c.name);
    // One minute before the start the entry is still ahead, so it is not past when it is inserted;
    // the clock jumps to c.now only afterwards. The 2700 seconds below are 45 minutes, so 20:15
    // ends at 21:00.
    SetNow(CTime(c.start.GetTime() - 60));
    // A separate file for each case keeps earlier entries out of the new list.
    CExtRecCtrl list(file_ + c.name);
    list.InsertRecord(Record(c.start, CTime(c.start.GetTime() + 2700), "Show", "/rec/Show.JXV", c.continuity));
    // Stamps the name with the first start, so that the last check can show the stamp moving along
    // with the recording.
    ASSERT_TRUE(list.MakeUniqueFileName(list.GetFirstRecordEntry(), nullptr));
    SetNow(c.now);
    list.AdvanceRecurringRecords();
    if (!c.expectedStart) {
      EXPECT_TRUE(list.Records().empty());
      continue;
    }
    ASSERT_EQ(list.Records().size(), 1u);
    const struct_ExtendedRecordList* entry = list.GetFirstRecordEntry();
    EXPECT_EQ(Local(entry->pStartTime), c.expectedStart);
    EXPECT_EQ(Local(entry->pEndTime), c.expectedEnd);
    EXPECT_EQ(entry->pszFileName, "/rec/Show" + JxRecordFileStamp(*entry->pStartTime) + ".JXV");
  }
}

TEST_F(PlannedRecordings, AMonthlyRecordingKeepsItsDayAcrossShortMonthsAndRestarts) {
  SetNow(CTime(2007, 1, 30, 9, 0, 0));
  {
    CExtRecCtrl list(file_);
    list.InsertRecord(Record(CTime(2007, 1, 31, 20, 15, 0), CTime(2007, 1, 31, 21, 0, 0), "Monthly", "/rec/M.JXV",
                             CONTINUITY_MONTHLY));
    SetNow(CTime(2007, 2, 1, 9, 0, 0));
    list.AdvanceRecurringRecords();
    // February has no 31st, so the day is cut to 28 for this month only.
    EXPECT_EQ(Local(list.GetFirstRecordEntry()->pStartTime), "2007-02-28 20:15");
  }
  SetNow(CTime(2007, 3, 1, 9, 0, 0));
  // No advance is called here: loading itself moves the entry on. It lands on 31 March and not 28
  // March, so the wanted day has to survive in the file and cannot be taken from the shortened
  // February date. The clock must be set before this line.
  CExtRecCtrl reloaded(file_);
  ASSERT_EQ(reloaded.Records().size(), 1u);
  EXPECT_EQ(Local(reloaded.GetFirstRecordEntry()->pStartTime), "2007-03-31 20:15");
}

TEST_F(PlannedRecordings, RemovingByTimesDropsEveryMatchingEntry) {
  CExtRecCtrl list(file_);
  CTime start(2007, 3, 8, 20, 0, 0), end(2007, 3, 8, 21, 0, 0);
  list.InsertRecord(Record(start, end, "A", "/rec/a"));
  list.InsertRecord(Record(start, end, "B", "/rec/b"));
  // C begins exactly when the others end, so touching the given range is not enough to be removed.
  list.InsertRecord(Record(end, CTime(end.GetTime() + 60), "C", "/rec/c"));
  list.RemoveRecordsWithTimes(start, end);
  ASSERT_EQ(list.Records().size(), 1u);
  EXPECT_STREQ(list.GetFirstRecordEntry()->pszTitle, "C");
  struct_ExtendedRecordList* found = nullptr;
  EXPECT_TRUE(list.FindRecordByFileName("/rec/c", &found));
  EXPECT_EQ(found, list.GetFirstRecordEntry());
  EXPECT_FALSE(list.FindRecordByFileName("/rec/a", &found));
  // A failed search resets the pointer, so the hit from the search before does not linger.
  EXPECT_EQ(found, nullptr);
}

}  // namespace

namespace {

// The timer dialog's copy of the list: Cancel brings back every entry with all
// its fields, in the file as well, and arms the recorder again.
class ArmCounting : public CExtRecCtrl {
 public:
  using CExtRecCtrl::CExtRecCtrl;
  // Reports an open recorder without there being one; ArmRecorder below only counts its calls.
  bool IsRecorderOpen() const override { return true; }
  void ArmRecorder() override { ++arms; }
  int arms = 0;
};

TEST_F(PlannedRecordings, ARestoredBackupBringsBackEveryEntryAlsoInTheFile) {
  ArmCounting list(file_);
  auto* news = Record(CTime(2007, 3, 7, 20, 15, 0), CTime(2007, 3, 7, 21, 0, 0), "News", "/rec/News.MPG");
  news->nFlags = RECFLAG_TIMESHIFT;
  JxSetRecordString(news->pszCaptureDeviceVideo, "Video In");
  std::snprintf(news->szChannelName, sizeof news->szChannelName, "%s", "Channel One");
  news->nChannel = 0x01000005;
  auto* film = Record(CTime(2007, 3, 8, 20, 15, 0), CTime(2007, 3, 8, 22, 0, 0), "Film", "/rec/Film.MPG",
                      CONTINUITY_WEEKLY);
  list.InsertRecord(news);
  list.InsertRecord(film);
  const std::string before = jxtest::ReadFileText(file_);

  // The backup must own copies of the strings and times, since the test next removes one record
  // and frees a string of the other.
  list.BackupRecordList();
  ASSERT_TRUE(list.HasRecordListBackup());
  list.RemoveRecord(news);
  // The title is an array from JxDupRecordString, hence delete[]. This edit bypasses the list, so
  // the file is written again only by the InsertRecord that follows.
  delete[] film->pszTitle;
  film->pszTitle = JxDupRecordString("Edited");
  list.InsertRecord(Record(CTime(2007, 3, 9, 9, 0, 0), CTime(2007, 3, 9, 10, 0, 0), "Added", "/rec/Added.MPG"));
  ASSERT_NE(jxtest::ReadFileText(file_), before);

  list.RestoreRecordListBackup();
  EXPECT_FALSE(list.HasRecordListBackup());
  // The count covers the whole test: of the inserts, the removal, the backup and the restore,
  // exactly one call armed the recorder.
  EXPECT_EQ(list.arms, 1);
  EXPECT_EQ(jxtest::ReadFileText(file_), before);
  ASSERT_EQ(list.Records().size(), 2u);
  // Entries are fetched anew, because news and film pointed at records that the removal and the
  // restore have replaced.
  const struct_ExtendedRecordList* back = list.Records().front();
  EXPECT_STREQ(back->pszTitle, "News");
  EXPECT_EQ(back->nFlags, RECFLAG_TIMESHIFT);
  EXPECT_STREQ(back->pszCaptureDeviceVideo, "Video In");
  // A device that was never set comes back as null and not as an empty string.
  EXPECT_EQ(back->pszCaptureDeviceAudio, nullptr);
  EXPECT_STREQ(back->szChannelName, "Channel One");
  EXPECT_EQ(back->nChannel, 0x01000005);
  EXPECT_EQ(Local(back->pEndTime), "2007-03-07 21:00");
  EXPECT_STREQ(list.Records().back()->pszTitle, "Film");
  EXPECT_EQ(list.Records().back()->nContinuity, CONTINUITY_WEEKLY);
}

TEST_F(PlannedRecordings, ADiscardedBackupKeepsTheChanges) {
  CExtRecCtrl list(file_);
  auto* news = Record(CTime(2007, 3, 7, 20, 15, 0), CTime(2007, 3, 7, 21, 0, 0), "News", "/rec/News.MPG");
  list.InsertRecord(news);
  list.BackupRecordList();
  list.RemoveRecord(news);
  // Dropping the backup leaves list and file as the removal made them.
  list.DiscardRecordListBackup();
  EXPECT_FALSE(list.HasRecordListBackup());
  EXPECT_TRUE(list.Records().empty());
  EXPECT_EQ(jxtest::ReadFileText(file_), "[REC_EVENTS]\r\nEntrySize=0\r\n");
  // A backup still held when the list goes is freed with it (the leak checks see it).
  list.InsertRecord(Record(CTime(2007, 3, 9, 9, 0, 0), CTime(2007, 3, 9, 10, 0, 0), "Added", "/rec/Added.MPG"));
  list.BackupRecordList();
}

}  // namespace
