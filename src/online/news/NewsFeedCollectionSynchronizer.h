// Fills the news feed's collection from the news feed service of the album
// engine library: a refresh connects to the service and starts a delivery;
// the service calls back with the number of messages, and the synchronizer
// reads them record by record, keeps those whose time has come and not
// passed, counts them by kind when the delivery asks for it, and tells its
// listeners whether new messages came. Without the library, its instance or
// the news service there is nothing to refresh and deliveries are refused.
#pragma once

#include <atomic>
#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

#include "gui/dialogs/base/CJX_ListenerAccu.h"
#include "gui/dialogs/base/CJX_Sender.h"
#include "online/album/AlbumEngine.h"
#include "online/news/NewsFeedItemsCollection.h"

class CJX_NewsFeedCollectionSynchronizerListener : public CJX_Listener {
 public:
  // `counted`: the delivery's messages were counted by kind; `newMessages`:
  // an id came that the collection did not hold before.
  virtual void OnSynchronized(CJX_Sender* sender, int count, bool counted, bool newMessages) {
    (void)sender, (void)count, (void)counted, (void)newMessages;
  }
};

class CJX_NewsFeedCollectionSynchronizerListenerAccu : public CJX_ListenerAccu {
 protected:
  // A notification that comes while one runs is dropped.
  void NotifySynchronized(CJX_Sender* sender, int count, bool counted, bool newMessages) {
    BroadcastToAll<CJX_NewsFeedCollectionSynchronizerListener>(
        m_notifying, kGuardAll, 1, [&](CJX_NewsFeedCollectionSynchronizerListener* l) {
          l->OnSynchronized(sender, count, counted, newMessages);
        });
  }
  uint32_t m_notifying = 0;
};

// What the host hands over for the feed.
struct NewsFeedSynchronizerSettings {
  std::string address;                         // the news feed's address
  std::string product;                         // the online product text
  std::string installDate;                     // "month/day/year", or empty
  std::vector<std::string>* readIds = nullptr;  // the host's list of read ids (decimal texts)
};

class CJX_NewsFeedCollectionSynchronizer : public IJxOFACB_NewsFeedListener,
                                           public IJxOFACB_GetProductInfo,
                                           public CJX_NewsFeedCollectionSynchronizerListenerAccu {
 public:
  // Loads the engine library and asks its instance for the news service.
  CJX_NewsFeedCollectionSynchronizer();
  CJX_NewsFeedCollectionSynchronizer(const CJX_NewsFeedCollectionSynchronizer&) = delete;
  CJX_NewsFeedCollectionSynchronizer& operator=(const CJX_NewsFeedCollectionSynchronizer&) = delete;

  // False without a read-ids list. The reference time of relative bounds is
  // the installation date ("%d/%d/%d", month, day and year all above 0;
  // midnight of that day), else now.
  bool Setup(const NewsFeedSynchronizerSettings& settings, INewsFeedItemsCollection* collection);
  // Connects to the service and starts a delivery (2 when the user asked
  // for it, 3 otherwise); false without collection or service, or when the
  // service refuses.
  bool Refresh(INewsFeedItemsCollection* collection, bool userAsked);

  bool HasService() const { return m_pService != nullptr; }
  time_t GetReferenceTime() const { return m_reference; }
  int GetMessageCount() const { return m_messageCount; }
  // The count of the last delivery's messages of a kind (1 to 3), 0 for others.
  int GetReceivedCount(int kind) const { return kind >= 1 && kind <= 3 ? m_kindCounts[kind - 1] : 0; }
  const char* GetServiceText() const { return m_serviceText; }
  const char* GetServiceText2() const { return m_serviceText2; }
  // The time the bounds are compared with (the system's by default).
  void SetClock(time_t (*clock)()) { m_clock = clock; }

  // IUnknown: {745543A0-…} is the news listener, {40441B95-…} the product
  // information; at no reference left the synchronizer deletes itself.
  HRESULT QueryInterface(REFIID iid, void** object) override;
  ULONG AddRef() override;
  ULONG Release() override;
  // A delivery of `count` messages; bit 0 of the flags counts them by kind.
  HRESULT OnNewsFeed(int count, int flags) override;
  // The product text at byte 0 and the program's version at 128 to 140 of a
  // 272-byte record; 1 without product text.
  HRESULT GetProductInfo(BYTE* record) override;

 private:
  ~CJX_NewsFeedCollectionSynchronizer();
  // Whether a record's message is to be shown now.
  bool IsCurrent(const BYTE* record, time_t now) const;

  IZirNewsFeed* m_pService = nullptr;
  INewsFeedItemsCollection* m_pCollection = nullptr;
  std::vector<std::string>* m_pReadIds = nullptr;
  std::string m_address;
  std::string m_product;
  time_t m_reference = 0;
  int m_messageCount = 0;
  char m_serviceText[kNewsServiceTextSize] = {};
  char m_serviceText2[kNewsServiceTextSize] = {};
  int m_kindCounts[3] = {};
  std::atomic<ULONG> m_refs{1};
  bool m_inDelivery = false;
  time_t (*m_clock)() = nullptr;
};

// Marks read every item of the collection whose id the list holds ("%d").
void ApplyReadIds(INewsFeedItemsCollection* collection, const std::vector<std::string>& readIds);
// The ids of the collection's read items, as decimal texts, in its order.
std::vector<std::string> CollectReadIds(const INewsFeedItemsCollection* collection);
