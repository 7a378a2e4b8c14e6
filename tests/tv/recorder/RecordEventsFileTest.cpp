// The record events file of the planned recordings is whole after the
// process that writes it is killed at any moment: it holds the list as it
// stood after one of the changes, byte for byte, and loads again.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "platform/mfc/Time.h"
#include "support/Deadline.h"
#include "support/TestSupport.h"
#include "tv/epg/ExtRecCtrl.h"
#include "tv/epg/RecorderClock.h"

namespace {

namespace fs = std::filesystem;

constexpr int kEntries = 12;

// Entry `i`: 20:00 to 21:00 on the (8 + i)th of March 2007, one a day so
// that no two come near each other.
struct_ExtendedRecordList* Entry(int i) {
  auto* record = new struct_ExtendedRecordList;
  record->pStartTime = new CTime(2007, 3, 8 + i, 20, 0, 0);
  record->pEndTime = new CTime(2007, 3, 8 + i, 21, 0, 0);
  record->nChannel = 100 + i;
  char text[64];
  std::snprintf(text, sizeof text, "Show %d", i);
  record->pszTitle = JxDupRecordString(text);
  std::snprintf(text, sizeof text, "/rec/Show%d.JXV", i);
  record->pszFileName = JxDupRecordString(text);
  return record;
}

// The file as it stands with the first `count` entries, written out here
// key by key: CR LF lines, the count section first.
std::string Image(int count) {
  std::string text = "[REC_EVENTS]\r\nEntrySize=" + std::to_string(count) + "\r\n";
  for (int i = 0; i < count; ++i) {
    const std::string day = std::to_string(8 + i);
    text += "[REC_EVENTS" + std::to_string(i) + "]\r\n";
    text += "SY=2007\r\nSM=3\r\nSD=" + day + "\r\nSh=20\r\nSmin=0\r\n";
    text += "EY=2007\r\nEM=3\r\nED=" + day + "\r\nEh=21\r\nEmin=0\r\n";
    text += "CHN=" + std::to_string(100 + i) + "\r\nCON=0\r\nflag=0\r\n";
    text += "TITLE=Show " + std::to_string(i) + "\r\nFNAME=/rec/Show" + std::to_string(i) + ".JXV\r\n";
    text += "CHANNELNAME=\r\n";
  }
  return text;
}

int ImageCount(const std::string& text) {
  for (int count = 0; count <= kEntries; ++count)
    if (text == Image(count)) return count;
  return -1;
}

// A writer that plans entry after entry and takes them back from the last,
// for ever, each change saving the file.
[[noreturn]] void PlanAndTakeBackForEver(const std::string& file) {
  CExtRecCtrl list(file);
  for (;;) {
    std::vector<struct_ExtendedRecordList*> planned;
    for (int i = 0; i < kEntries; ++i) {
      planned.push_back(Entry(i));
      list.InsertRecord(planned.back());
    }
    while (!planned.empty()) {
      list.RemoveRecord(planned.back());
      planned.pop_back();
    }
  }
}

class RecordEventsFile : public ::testing::Test {
 protected:
  void SetUp() override {
    JxSetRecorderClock([] { return CTime(2007, 3, 7, 12, 0, 0).GetTime(); });
    file_ = (jxtest::ScratchDir("killedrecevents") / "JX_RecEventList.log").string();
  }
  void TearDown() override {
    if (child_ > 0) {
      kill(child_, SIGKILL);
      waitpid(child_, nullptr, 0);
    }
    JxSetRecorderClock({});
  }

  std::string file_;
  pid_t child_ = -1;
};

TEST_F(RecordEventsFile, TheImagesAreTheListAfterEachChange) {
  CExtRecCtrl list(file_);
  struct_ExtendedRecordList* first = Entry(0);
  struct_ExtendedRecordList* second = Entry(1);
  list.InsertRecord(first);
  EXPECT_EQ(jxtest::ReadFileText(file_), Image(1));
  list.InsertRecord(second);
  EXPECT_EQ(jxtest::ReadFileText(file_), Image(2));
  list.RemoveRecord(second);
  EXPECT_EQ(jxtest::ReadFileText(file_), Image(1));
  list.RemoveRecord(first);
  EXPECT_EQ(jxtest::ReadFileText(file_), Image(0));
}

TEST_F(RecordEventsFile, AKilledWriterLeavesOneWholeListThatLoads) {
  std::mt19937 random(20261231);
  std::vector<int> seen;
  for (int round = 0; round < 25; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    fs::remove(file_);
    child_ = fork();
    ASSERT_GE(child_, 0);
    if (child_ == 0) PlanAndTakeBackForEver(file_);
    // Killed after a random number of the writer's changes have been seen.
    const int changes = 1 + static_cast<int>(random() % 20);
    std::string last;
    int observed = 0;
    ASSERT_TRUE(jxtest::WaitFor("the writer's changes", [&] {
      std::string now = jxtest::ReadFileText(file_);
      if (now != last) ++observed, last = now;
      return observed >= changes;
    }));
    kill(child_, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(child_, &status, 0), child_);
    child_ = -1;
    ASSERT_TRUE(WIFSIGNALED(status)) << "the writer ended on its own";

    const std::string text = jxtest::ReadFileText(file_);
    const int count = ImageCount(text);
    ASSERT_GE(count, 0) << "not one of the list's images:\n" << text;
    seen.push_back(count);
    CExtRecCtrl reader(file_);
    ASSERT_EQ(reader.Records().size(), static_cast<size_t>(count));
    int i = 0;
    for (const struct_ExtendedRecordList* entry : reader.Records()) {
      EXPECT_EQ(entry->nChannel, 100 + i);
      EXPECT_EQ(entry->pStartTime->GetTime(), CTime(2007, 3, 8 + i, 20, 0, 0).GetTime());
      EXPECT_EQ(entry->pEndTime->GetTime(), CTime(2007, 3, 8 + i, 21, 0, 0).GetTime());
      EXPECT_STREQ(entry->pszTitle, ("Show " + std::to_string(i)).c_str());
      ++i;
    }
    // The next change of the list saves it over whatever the killed writer
    // left, leaving no other file beside it.
    reader.InsertRecord(Entry(count));
    EXPECT_EQ(jxtest::ReadFileText(file_), Image(count + 1));
    std::vector<std::string> files;
    for (const auto& e : fs::directory_iterator(fs::path(file_).parent_path())) files.push_back(e.path().filename());
    EXPECT_EQ(files, std::vector<std::string>{"JX_RecEventList.log"});
  }
  EXPECT_GT(std::set<int>(seen.begin(), seen.end()).size(), 1u) << "killed at different lists";
}

}  // namespace
