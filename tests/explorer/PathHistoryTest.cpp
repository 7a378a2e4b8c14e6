// The explorer's path history: back, forward, jumps, the cut after going
// back, the limit of 15 entries and who hears what.
#include "explorer/history/PathHistory.h"
#include "explorer/locations/ScannerFactory.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A listener writes each notification down as text, so the tests can compare what was sent, and in
// which order, with one vector. They build a history with Add, move in it with Go (true is
// forward, false is back) or GoTo, and then check the current entry, the count and the events.
// Positions count from the newest entry, which is 0, so going back raises the position.
struct Heard : CJXExplorerPathHistoryListener {
  std::vector<std::string> events;
  // When set, OnPathAdded calls Add again while the outer Add is still notifying.
  CJXExplorerPathHistory* addFromInside = nullptr;
  void OnHistoryTruncated(CJX_Sender*) override { events.push_back("truncated"); }
  void OnPathAdded(CJX_Sender*, const std::string& location) override {
    events.push_back("added " + location);
    if (addFromInside) addFromInside->Add("fs::/inside/", &factory);
  }
  void OnCurrentChanged(CJX_Sender*, int32_t position) override { events.push_back("current " + std::to_string(position)); }
  CJXExplorerScannerFactory factory{nullptr};
};

std::string Current(const CJXExplorerPathHistory& history) {
  return history.GetCurrentEntry() ? history.GetCurrentEntry()->GetLocation() : "none";
}

TEST(ExplorerPathHistory, BackTwiceThenAddCutsTheNewerEntries) {
  CJXExplorerScannerFactory factory(nullptr);
  CJXExplorerPathHistory history(nullptr);
  Heard heard;
  history.AddListener(&heard);
  for (const char* l : {"fs::/A/", "fs::/B/", "fs::/C/"}) ASSERT_TRUE(history.Add(l, &factory));
  EXPECT_EQ("fs::/C/", Current(history));
  EXPECT_FALSE(history.CanGo(true));
  EXPECT_TRUE(history.Go(false));
  EXPECT_TRUE(history.Go(false));
  // C, B and A are at 0, 1 and 2; two steps back reach A, the oldest, so a third has nowhere to
  // go.
  EXPECT_FALSE(history.Go(false));
  EXPECT_EQ("fs::/A/", Current(history));
  heard.events.clear();
  ASSERT_TRUE(history.Add("fs::/D/", &factory));
  // B and C go with a single "truncated", sent before the addition is reported.
  EXPECT_EQ((std::vector<std::string>{"truncated", "added fs::/D/"}), heard.events);
  ASSERT_EQ(2, history.GetCount());
  EXPECT_EQ("fs::/A/", history.GetEntryFromNewest(1)->GetLocation());
  EXPECT_EQ("fs::/D/", Current(history));
  EXPECT_EQ("fs::/D/", history.GetCurrentEntry()->GetFullPath()) << "the entry's path is the location";
}

TEST(ExplorerPathHistory, TheCurrentLocationAgainAddsNothingAnOlderOneAddsASecondEntry) {
  CJXExplorerScannerFactory factory(nullptr);
  CJXExplorerPathHistory history(nullptr);
  Heard heard;
  history.AddListener(&heard);
  EXPECT_FALSE(history.Add("", &factory));
  EXPECT_FALSE(history.Add("fs::/A/", nullptr)) << "a factory is needed";
  ASSERT_TRUE(history.Add("fs::/A/", &factory));
  ASSERT_TRUE(history.Add("fs::/B/", &factory));
  heard.events.clear();
  EXPECT_FALSE(history.Add("fs::/B/", &factory));
  EXPECT_FALSE(history.Add("fs::/B", &factory)) << "the same folder without its separator";
  EXPECT_TRUE(heard.events.empty());
  // Only the current entry is compared: A is in the list but B is current, so the list becomes A,
  // B, A.
  EXPECT_TRUE(history.Add("fs::/A/", &factory));
  EXPECT_EQ(3, history.GetCount());
}

TEST(ExplorerPathHistory, FifteenEntriesAreKeptAndTheNewestIsCurrent) {
  CJXExplorerScannerFactory factory(nullptr);
  CJXExplorerPathHistory history(nullptr);
  for (int i = 0; i < 40; ++i) {
    ASSERT_TRUE(history.Add("fs::/f" + std::to_string(i) + "/", &factory));
    ASSERT_LE(history.GetCount(), 15);
    // Jumps after i = 3, 10 and 17, each back to f0. The next Add then cuts the list to two
    // entries, so after i = 18 it holds f0 and f18, reaches 15 at i = 31, and the last eight
    // additions press against the limit.
    if (i % 7 == 3 && i < 20) history.GoTo(history.GetCount() - 1);  // jump to the oldest now and then
  }
  EXPECT_EQ(15, history.GetCount());
  EXPECT_EQ("fs::/f39/", Current(history));
  // The valid positions are 0 to 14, so these two lie just outside either end.
  EXPECT_EQ(nullptr, history.GetEntryFromNewest(-1));
  EXPECT_EQ(nullptr, history.GetEntryFromNewest(15));
}

TEST(ExplorerPathHistory, JumpsAndWhoHearsThem) {
  CJXExplorerScannerFactory factory(nullptr);
  CJXExplorerPathHistory history(nullptr);
  EXPECT_EQ(nullptr, history.GetCurrentEntry());
  Heard all, movesOnly;
  history.AddListener(&all);
  // With 4 as its second argument this listener hears the moves but not the additions.
  history.AddListener(&movesOnly, 4);
  for (const char* l : {"fs::/A/", "fs::/B/", "fs::/C/"}) history.Add(l, &factory);
  EXPECT_FALSE(history.GoTo(0)) << "the newest is current already";
  // Three entries have the positions 0 to 2, so 3 is out of range.
  EXPECT_FALSE(history.GoTo(3));
  EXPECT_TRUE(history.GoTo(2));
  EXPECT_EQ("fs::/A/", Current(history));
  EXPECT_TRUE(history.Go(true));
  EXPECT_EQ((std::vector<std::string>{"current 2", "current 1"}), movesOnly.events);
  // Three additions and two moves; the two refused jumps send nothing.
  EXPECT_EQ(5u, all.events.size());
}

TEST(ExplorerPathHistory, AnAdditionFromInsideANotificationChangesTheListButSendsNothing) {
  CJXExplorerScannerFactory factory(nullptr);
  CJXExplorerPathHistory history(nullptr);
  Heard heard;
  heard.addFromInside = &history;
  history.AddListener(&heard);
  ASSERT_TRUE(history.Add("fs::/A/", &factory));
  // The outer Add still succeeds and both entries stay; the inner one came later, so it is the
  // current one.
  EXPECT_EQ(2, history.GetCount());
  EXPECT_EQ("fs::/inside/", Current(history));
  EXPECT_EQ((std::vector<std::string>{"added fs::/A/"}), heard.events);
}

}  // namespace
