// The news feed's messages of the last delivery, in the order the service
// gave them. The collection owns its items.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "online/news/NewsFeedItem.h"

class INewsFeedItemsCollection {
 public:
  virtual ~INewsFeedItemsCollection() = default;
  // Appends the item and takes it over; false for null.
  virtual bool Add(INewsFeedItem* item) = 0;
  // Null out of range.
  virtual INewsFeedItem* GetAt(size_t index) const = 0;
  // The first item of the id, or null.
  virtual INewsFeedItem* FindById(int32_t id) const = 0;
  // GetFirst starts a walk (false when empty); GetNext goes on (false at the end).
  virtual bool GetFirst(INewsFeedItem** item) = 0;
  virtual bool GetNext(INewsFeedItem** item) = 0;
  virtual size_t GetCount() const = 0;
  // Marks the first unread item of the kind read; true when there was one.
  virtual bool MarkFirstUnreadRead(int ignored, int32_t kind) = 0;
  // The first unread item of the kind, or null.
  virtual INewsFeedItem* FindFirstUnread(int32_t kind) const = 0;
  virtual void RemoveAll() = 0;
};

class CJX_NewsFeedItemsCollection : public INewsFeedItemsCollection {
 public:
  CJX_NewsFeedItemsCollection() = default;
  ~CJX_NewsFeedItemsCollection() override;
  CJX_NewsFeedItemsCollection(const CJX_NewsFeedItemsCollection&) = delete;
  CJX_NewsFeedItemsCollection& operator=(const CJX_NewsFeedItemsCollection&) = delete;

  bool Add(INewsFeedItem* item) override;
  INewsFeedItem* GetAt(size_t index) const override;
  INewsFeedItem* FindById(int32_t id) const override;
  bool GetFirst(INewsFeedItem** item) override;
  bool GetNext(INewsFeedItem** item) override;
  size_t GetCount() const override { return m_items.size(); }
  bool MarkFirstUnreadRead(int ignored, int32_t kind) override;
  INewsFeedItem* FindFirstUnread(int32_t kind) const override;
  void RemoveAll() override;

 private:
  std::vector<INewsFeedItem*> m_items;
  size_t m_next = 0;
};
