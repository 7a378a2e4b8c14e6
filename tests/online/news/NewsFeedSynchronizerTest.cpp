// The news feed's synchronizer against the engine stand-in's news service:
// the delivered records become the collection's items when their time has
// come, counted by kind, with read marks that come back from the host's list.
#include "online/news/NewsFeedCollectionSynchronizer.h"

#include "core/system/ProgramVersion.h"
#include "online/album/AlbumFixture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

namespace {

constexpr time_t kDay = 86400;
// The clock the synchronizer sees. It is global because SetClock is handed the plain function
// TestNow, so a test moves time by assigning here.
time_t g_now = 0;
time_t TestNow() { return g_now; }

// 2030-06-01 12:00 local time: the tests' "now".
time_t Noon(int year, int month, int day) {
  // tm counts years from 1900 and months from 0, so Noon(2030, 6, 1) stores 130 and 5.
  tm date{};
  date.tm_year = year - 1900;
  date.tm_mon = month - 1;
  date.tm_mday = day;
  date.tm_hour = 12;
  // A negative value lets mktime work out whether daylight saving applies. A fixed 0 would shift
  // the result by an hour on summer dates where it does.
  date.tm_isdst = -1;
  return mktime(&date);
}
// Right only for days whose clock does not change between midnight and noon, since it takes off
// twelve full hours.
time_t Midnight(int year, int month, int day) { return Noon(year, month, day) - 12 * 3600; }

// Windows file time counts 100-nanosecond ticks from 1601. The seconds are moved to that epoch
// first and then scaled, so a time of 0 gives 116444736000000000. The cast keeps the sum in 64
// bits whatever the width of time_t.
std::string FileTime(time_t when) { return std::to_string((static_cast<int64_t>(when) + 11644473600LL) * 10000000LL); }

// A line of the stand-in's message list.
std::string Message(int kind, int action, const std::string& start, const std::string& end, int id,
                    const std::string& title, const std::string& address = "https://news.example/item") {
  // start and end each bring three fields with their own tabs, so a line has twelve fields in all.
  // A tab or line break inside a title would shift the fields after it.
  return std::to_string(kind) + "\t" + std::to_string(action) + "\t" + start + "\t" + end + "\t" + std::to_string(id) +
         "\t" + title + "\tThe text of " + title + "\t" + address + "\n";
}
// Bounds in the list's form: rule, value, days.
std::string Absolute(time_t when) { return "2\t" + FileTime(when) + "\t0"; }
// Base 1 counts from the installation date and base 2 from the message's own start. Relative(2,
// 10) gives "1\t2\t10", an end ten days after the start.
std::string Relative(int base, int days) { return "1\t" + std::to_string(base) + "\t" + std::to_string(days); }
// Even an absent bound must fill its three fields, or the id and the texts would move to the left.
const std::string kNoBound = "0\t0\t0";

// Keeps each notification in order, so tests can check how often the listener was told as well as
// what it was told.
struct Heard : CJX_NewsFeedCollectionSynchronizerListener {
  void OnSynchronized(CJX_Sender*, int count, bool counted, bool newMessages) override {
    calls.push_back({count, counted, newMessages});
  }
  struct Call {
    int count;
    bool counted, newMessages;
  };
  std::vector<Call> calls;
};

class NewsFeedSynchronizer : public jxtest::AlbumTest {
 protected:
  void SetUp() override {
    jxtest::AlbumTest::SetUp();
    // Set anew for each test, because the global would otherwise keep the value an earlier test
    // left.
    g_now = Noon(2030, 6, 1);
  }
  void TearDown() override {
    // Released here, while the collection, the read ids and the listener it was given pointers to
    // still exist. The fixture's members are destroyed only after TearDown.
    if (sync_) sync_->Release();
    jxtest::AlbumTest::TearDown();
  }
  // Overwrites sync_ without releasing it, so a test that calls this twice must release the
  // earlier object itself.
  CJX_NewsFeedCollectionSynchronizer* Make(const std::string& installDate = "") {
    sync_ = new CJX_NewsFeedCollectionSynchronizer;
    // The clock must be in place before Setup, which takes the current time as its reference when
    // there is no readable installation date.
    sync_->SetClock(TestNow);
    NewsFeedSynchronizerSettings settings;
    settings.address = "https://news.korva.invalid/feed";
    settings.product = "jxstudio/online";
    settings.installDate = installDate;
    settings.readIds = &readIds_;
    EXPECT_TRUE(sync_->Setup(settings, &items_));
    sync_->AddListener(&heard_);
    return sync_;
  }
  void Deliver(const std::string& messages, int flags = 1) {
    // The configuration holds only a bare pointer to the text, so the text is kept in a member
    // that outlives this call.
    messages_ = messages;
    config_.newsMessages = messages_.c_str();
    // With 1 the delivery is counted by kind; with 0 its items still arrive but the counts stay at
    // zero.
    config_.newsFlags = flags;
    Configure();
  }
  std::vector<std::string> Titles() const {
    std::vector<std::string> titles;
    for (size_t i = 0; i < items_.GetCount(); ++i) titles.push_back(items_.GetAt(i)->GetTitle());
    return titles;
  }

  CJX_NewsFeedCollectionSynchronizer* sync_ = nullptr;
  CJX_NewsFeedItemsCollection items_;
  std::vector<std::string> readIds_;
  std::string messages_;
  Heard heard_;
};

TEST_F(NewsFeedSynchronizer, ADeliveryFillsTheCollectionCountsByKindAndTellsTheListeners) {
  Deliver(Message(1, 1, kNoBound, kNoBound, 11, "Summer sale", "https://shop.example/sale") +
          Message(2, 1, kNoBound, kNoBound, 12, "Tip of the week") + Message(3, 2, kNoBound, kNoBound, 13, "Update") +
          Message(1, 1, kNoBound, Absolute(g_now - kDay), 14, "Old sale"));
  Make();
  ASSERT_TRUE(sync_->HasService());
  ASSERT_TRUE(sync_->Refresh(&items_, false));
  // A refresh not asked for by the user starts the service in mode 3.
  EXPECT_EQ(Journal(), "newsfeed connect https://news.korva.invalid/feed\nnewsfeed start 3\n");
  EXPECT_EQ(Titles(), (std::vector<std::string>{"Summer sale", "Tip of the week", "Update"}));
  const INewsFeedItem* sale = items_.GetAt(0);
  EXPECT_EQ(sale->GetText(), "The text of Summer sale");
  EXPECT_EQ(sale->GetAddress(), "https://shop.example/sale");
  EXPECT_EQ(sale->GetAddressCopy(), "https://shop.example/sale");
  EXPECT_EQ(sale->GetKind(), kNewsKindOffers);
  EXPECT_EQ(sale->GetAction(), kNewsActionOpenAddress);
  EXPECT_EQ(sale->GetId(), 11);
  EXPECT_FALSE(sale->IsRead());
  EXPECT_EQ(items_.GetAt(2)->GetAction(), kNewsActionUpdate);
  // The ended message is counted though not shown.
  EXPECT_EQ(sync_->GetReceivedCount(1), 2);
  EXPECT_EQ(sync_->GetReceivedCount(2), 1);
  EXPECT_EQ(sync_->GetReceivedCount(3), 1);
  EXPECT_EQ(sync_->GetReceivedCount(4), 0);
  // All four records count here, 2 + 1 + 1 by kind, while the collection holds only the three that
  // are still running.
  EXPECT_EQ(sync_->GetMessageCount(), 4);
  EXPECT_STREQ(sync_->GetServiceText(), "zir-news");
  EXPECT_STREQ(sync_->GetServiceText2(), "2.1");
  // One refresh gives one notification, and it has already come by the time Refresh returns.
  ASSERT_EQ(heard_.calls.size(), 1u);
  EXPECT_EQ(heard_.calls[0].count, 4);
  EXPECT_TRUE(heard_.calls[0].counted);
  EXPECT_TRUE(heard_.calls[0].newMessages);
  // The user's own request starts the service in its mode 2.
  ASSERT_TRUE(sync_->Refresh(&items_, true));
  EXPECT_NE(Journal().find("newsfeed start 2\n"), std::string::npos);
}

TEST_F(NewsFeedSynchronizer, AMessageIsShownFromItsStartUntilItsEnd) {
  const time_t now = Noon(2030, 6, 1);
  // Installation dates are month/day/year and count from local midnight. Installed on 5/26, five
  // days end at 5/31 00:00, before noon on 6/1, so the message shows. Installed on 5/28 they end
  // at 6/2 00:00, so it does not show yet.
  struct Case {
    const char* what;
    std::string start, end;
    const char* installDate;
    bool shown;
  } cases[] = {
      {"absolute bounds around now", Absolute(now - kDay), Absolute(now + kDay), "", true},
      {"an absolute start to come", Absolute(now + 60), kNoBound, "", false},
      {"ended a minute ago", kNoBound, Absolute(now - 60), "", false},
      {"ten days after a start nine days ago", Absolute(now - 9 * kDay), Relative(2, 10), "", true},
      {"ten days after a start eleven days ago", Absolute(now - 11 * kDay), Relative(2, 10), "", false},
      {"five days after installing, installed six days ago", Relative(1, 5), kNoBound, "5/26/2030", true},
      {"five days after installing, installed four days ago", Relative(1, 5), kNoBound, "5/28/2030", false},
      {"until five days after installing, installed four days ago", kNoBound, Relative(1, 5), "5/28/2030", true},
      {"until three days after installing, installed four days ago", kNoBound, Relative(1, 3), "5/28/2030", false},
      // Without a readable date the days count from the setup (now).
      {"a day after setup, no installation date", Relative(1, 1), kNoBound, "", false},
      {"no day after setup, an unreadable date", Relative(1, 0), kNoBound, "0/12/2030", true},
      // Bounds of other rules or bases are no bounds.
      {"an unknown start rule", "7\t1\t400", kNoBound, "", true},
      {"an end relative to an unknown base", kNoBound, "1\t9\t0", "", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case needs its own synchronizer because the installation date is passed at Setup. The
    // last one stays alive for the check after the loop.
    if (sync_) sync_->Release();
    Deliver(Message(2, 1, c.start, c.end, 7, "Tip"));
    Make(c.installDate);
    ASSERT_TRUE(sync_->Refresh(&items_, false));
    // items_ is shared by all the cases, so the drop from 1 to 0 between the first two also shows
    // that an earlier case's item does not linger.
    EXPECT_EQ(items_.GetCount(), c.shown ? 1u : 0u);
  }
  // The last case had no installation date, so its reference is the clock's time at Setup, noon
  // and not midnight.
  EXPECT_EQ(sync_->GetReferenceTime(), now);
  sync_->Release();
  sync_ = nullptr;
  Make("5/28/2030");
  EXPECT_EQ(sync_->GetReferenceTime(), Midnight(2030, 5, 28));
}

TEST_F(NewsFeedSynchronizer, TheSameIdsAgainBringNoNewsAndTheReadMarksComeBackFromTheHostsList) {
  Deliver(Message(1, 1, kNoBound, kNoBound, 21, "Sale A") + Message(1, 1, kNoBound, kNoBound, 22, "Sale B") +
          Message(2, 1, kNoBound, kNoBound, 23, "Tip"));
  Make();
  ASSERT_TRUE(sync_->Refresh(&items_, false));
  // The user opens the first offer: it is read, and the host's list follows.
  ASSERT_TRUE(items_.MarkFirstUnreadRead(0, kNewsKindOffers));
  EXPECT_EQ(items_.FindFirstUnread(kNewsKindOffers)->GetTitle(), "Sale B");
  // Ids are collected as decimal text, the form in which the host's list holds them.
  readIds_ = CollectReadIds(&items_);
  EXPECT_EQ(readIds_, std::vector<std::string>{"21"});
  ASSERT_TRUE(sync_->Refresh(&items_, false));
  // The listener is told of the repeated delivery too; only its newMessages flag differs.
  ASSERT_EQ(heard_.calls.size(), 2u);
  EXPECT_FALSE(heard_.calls[1].newMessages);
  EXPECT_FALSE(items_.GetAt(0)->IsRead()) << "a delivery makes new items";
  // Has to follow the refresh: marks set earlier would go with the items that the delivery
  // replaces.
  ApplyReadIds(&items_, readIds_);
  EXPECT_TRUE(items_.FindById(21)->IsRead());
  EXPECT_FALSE(items_.FindById(22)->IsRead());
  // A new id is news again.
  Deliver(Message(1, 1, kNoBound, kNoBound, 21, "Sale A") + Message(3, 1, kNoBound, kNoBound, 24, "Support"));
  ASSERT_TRUE(sync_->Refresh(&items_, false));
  // Id 21 is already known, so the single unknown id 24 is enough to make the delivery news.
  EXPECT_TRUE(heard_.calls.back().newMessages);
}

TEST_F(NewsFeedSynchronizer, ADeliveryNotToBeCountedLeavesTheCountsAtNought) {
  Deliver(Message(1, 1, kNoBound, kNoBound, 31, "Sale") + Message(2, 1, kNoBound, kNoBound, 32, "Tip"), 0);
  Make();
  ASSERT_TRUE(sync_->Refresh(&items_, false));
  EXPECT_EQ(items_.GetCount(), 2u);
  for (int kind = 1; kind <= 3; ++kind) EXPECT_EQ(sync_->GetReceivedCount(kind), 0);
  ASSERT_EQ(heard_.calls.size(), 1u);
  EXPECT_FALSE(heard_.calls[0].counted);
}

TEST_F(NewsFeedSynchronizer, AnEmptyDeliveryIsRefusedAndKeepsTheItems) {
  Deliver(Message(1, 1, kNoBound, kNoBound, 41, "Sale"));
  Make();
  ASSERT_TRUE(sync_->Refresh(&items_, false));
  Deliver("");
  EXPECT_TRUE(sync_->Refresh(&items_, false)) << "the service took the request";
  // The earlier item stays and the listener hears nothing, although Refresh itself reported
  // success.
  EXPECT_EQ(items_.GetCount(), 1u);
  EXPECT_EQ(heard_.calls.size(), 1u);
  EXPECT_FALSE(sync_->Refresh(nullptr, false));
  // Without a read-ids list there is no feed to set up.
  auto* other = new CJX_NewsFeedCollectionSynchronizer;
  EXPECT_FALSE(other->Setup(NewsFeedSynchronizerSettings{}, &items_));
  // A failed Setup does not free the object; the caller still holds its reference.
  other->Release();
}

TEST_F(NewsFeedSynchronizer, WithoutTheNewsServiceNothingRefreshesAndDeliveriesAreRefused) {
  // Set before Deliver, whose Configure call passes the configuration on.
  config_.failNewsFeed = true;
  Deliver(Message(1, 1, kNoBound, kNoBound, 51, "Sale"));
  Make();
  EXPECT_FALSE(sync_->HasService());
  EXPECT_FALSE(sync_->Refresh(&items_, true));
  // The value is E_FAIL. The cast is needed because the unsigned literal does not fit the signed
  // HRESULT unchanged.
  EXPECT_EQ(sync_->OnNewsFeed(1, 1), static_cast<HRESULT>(0x80004005u));
  EXPECT_EQ(items_.GetCount(), 0u);
  EXPECT_TRUE(heard_.calls.empty());
  // Not even a connection attempt is journalled, though Setup succeeded in Make.
  EXPECT_EQ(Journal(), "");
}

TEST_F(NewsFeedSynchronizer, ItAnswersAsTheNewsListenerAndTheProductInformation) {
  Make();
  // A non-null marker, so that a call which leaves the pointer untouched cannot pass for one that
  // sets it.
  void* object = reinterpret_cast<void*>(1);
  EXPECT_EQ(sync_->QueryInterface(IID_IJxOFACB_NewsFeedListener, &object), S_OK);
  EXPECT_EQ(object, static_cast<IJxOFACB_NewsFeedListener*>(sync_));
  // Gives back the reference QueryInterface added; the one TearDown releases remains.
  sync_->Release();
  ASSERT_EQ(sync_->QueryInterface(IID_IJxOFACB_GetProductInfo, &object), S_OK);
  auto* product = static_cast<IJxOFACB_GetProductInfo*>(object);
  // The checks below read the product text from the start of the record and four 32-bit version
  // numbers from offset 128 on.
  BYTE record[272] = {};
  EXPECT_EQ(product->GetProductInfo(record), S_OK);
  EXPECT_STREQ(reinterpret_cast<const char*>(record), "jxstudio/online");
  int major = 0, minor = 0, third = 0, fourth = 0;
  std::sscanf(GetProductVersion().c_str(), "%d.%d.%d.%d", &major, &minor, &third, &fourth);
  EXPECT_EQ(AlbumGet32(record, 128), major);
  EXPECT_EQ(AlbumGet32(record, 132), minor);
  EXPECT_EQ(AlbumGet32(record, 136), third);
  EXPECT_EQ(AlbumGet32(record, 140), fourth);
  product->Release();
  object = reinterpret_cast<void*>(1);
  EXPECT_EQ(sync_->QueryInterface(IID_IJxOFACB_Album, &object), E_NOINTERFACE);
  // A refused request must clear the caller's pointer, not leave the marker in it.
  EXPECT_EQ(object, nullptr);
  EXPECT_EQ(sync_->QueryInterface(IID_IJxOFACB_NewsFeedListener, nullptr), E_NOINTERFACE);
  // Without a product text the record says so.
  auto* bare = new CJX_NewsFeedCollectionSynchronizer;
  // Declared before Setup and alive until bare is released, since the settings carry only its
  // address.
  std::vector<std::string> ids;
  NewsFeedSynchronizerSettings settings;
  settings.readIds = &ids;
  ASSERT_TRUE(bare->Setup(settings, &items_));
  // The answer is 1, not S_OK. It is still a success code to COM's SUCCEEDED, so a caller must
  // compare the exact value.
  EXPECT_EQ(bare->GetProductInfo(record), 1);
  bare->Release();
}

TEST(NewsFeedItemsCollection, WalksFindsAndMarksItsItems) {
  CJX_NewsFeedItemsCollection items;
  INewsFeedItem* item = nullptr;
  EXPECT_FALSE(items.GetFirst(&item));
  EXPECT_FALSE(items.Add(nullptr));
  for (int i = 0; i < 3; ++i) {
    auto* news = new CJX_NewsFeedItem;
    news->SetId(100 + i);
    // Ids 100 and 102 become offers and 101 the tip between them, so the searches by kind have
    // something to skip.
    news->SetKind(i == 1 ? kNewsKindTips : kNewsKindOffers);
    ASSERT_TRUE(items.Add(news));
  }
  std::vector<int32_t> ids;
  for (bool more = items.GetFirst(&item); more; more = items.GetNext(&item)) ids.push_back(item->GetId());
  EXPECT_EQ(ids, (std::vector<int32_t>{100, 101, 102}));
  // Index 3 is one past the last item and gives null.
  EXPECT_EQ(items.GetAt(3), nullptr);
  EXPECT_EQ(items.FindById(7), nullptr);
  EXPECT_TRUE(items.MarkFirstUnreadRead(0, kNewsKindOffers));
  // The first call marked 100, so this one moves on to 102. The third finds no unread offer and
  // fails, leaving the tip unread.
  EXPECT_TRUE(items.MarkFirstUnreadRead(0, kNewsKindOffers));
  EXPECT_FALSE(items.MarkFirstUnreadRead(0, kNewsKindOffers));
  EXPECT_EQ(items.FindFirstUnread(kNewsKindOffers), nullptr);
  EXPECT_EQ(items.FindFirstUnread(kNewsKindTips)->GetId(), 101);
  // Only read items are listed, in collection order, so 101 is left out.
  EXPECT_EQ(CollectReadIds(&items), (std::vector<std::string>{"100", "102"}));
  items.RemoveAll();
  EXPECT_EQ(items.GetCount(), 0u);
}

}  // namespace
