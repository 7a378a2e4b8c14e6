#include "online/news/NewsFeedItemsCollection.h"

CJX_NewsFeedItemsCollection::~CJX_NewsFeedItemsCollection() { RemoveAll(); }

bool CJX_NewsFeedItemsCollection::Add(INewsFeedItem* item) {
  if (!item) return false;
  m_items.push_back(item);
  return true;
}

INewsFeedItem* CJX_NewsFeedItemsCollection::GetAt(size_t index) const {
  return index < m_items.size() ? m_items[index] : nullptr;
}

INewsFeedItem* CJX_NewsFeedItemsCollection::FindById(int32_t id) const {
  for (INewsFeedItem* item : m_items)
    if (item->GetId() == id) return item;
  return nullptr;
}

bool CJX_NewsFeedItemsCollection::GetFirst(INewsFeedItem** item) {
  m_next = 0;
  return GetNext(item);
}

bool CJX_NewsFeedItemsCollection::GetNext(INewsFeedItem** item) {
  if (!item || m_next >= m_items.size()) return false;
  *item = m_items[m_next++];
  return true;
}

bool CJX_NewsFeedItemsCollection::MarkFirstUnreadRead(int, int32_t kind) {
  INewsFeedItem* item = FindFirstUnread(kind);
  if (!item) return false;
  item->SetRead(true);
  return true;
}

INewsFeedItem* CJX_NewsFeedItemsCollection::FindFirstUnread(int32_t kind) const {
  for (INewsFeedItem* item : m_items)
    if (item->GetKind() == kind && !item->IsRead()) return item;
  return nullptr;
}

void CJX_NewsFeedItemsCollection::RemoveAll() {
  for (INewsFeedItem* item : m_items) delete item;
  m_items.clear();
  m_next = 0;
}
