#include "core/memory/MinList.h"

#include <mutex>

#include "platform/win/LockRank.h"

namespace {

// Made on the first list change and kept to the very end of the process, so
// that list changes in exit handlers still find it.
RankedMutex<std::recursive_mutex>& MinListLock() {
  static auto* lock = new RankedMutex<std::recursive_mutex>(LockRank::ListAccess, "list lock (CListAccess)");
  return *lock;
}

void MinListLinkAfter(MinNode* pred, MinNode* node) {
  MinNode* succ = pred->mln_Succ;
  node->mln_Succ = succ;
  node->mln_Pred = pred;
  succ->mln_Pred = node;
  pred->mln_Succ = node;
}

void MinListCountUp(int32_t* counter) {
  if (counter) ++*counter;
}

}  // namespace

CListAccess::CListAccess() { MinListLock().lock(); }
CListAccess::~CListAccess() { MinListLock().unlock(); }

void InitList(MinList* list, int32_t* counter) {
  list->mlh_Head = ListTailSentinel(list);
  list->mlh_Tail = nullptr;
  list->mlh_TailPred = ListHeadSentinel(list);
  if (counter) *counter = 0;
}

void NewList(MinList* list, int32_t* counter) {
  CListAccess access;
  InitList(list, counter);
}

void AddHeadUnlocked(MinList* list, MinNode* node, int32_t* counter) {
  MinListLinkAfter(ListHeadSentinel(list), node);
  MinListCountUp(counter);
}

void AddHead(MinList* list, MinNode* node, int32_t* counter) {
  CListAccess access;
  AddHeadUnlocked(list, node, counter);
}

void AddTail(MinList* list, MinNode* node, int32_t* counter) {
  CListAccess access;
  MinListLinkAfter(list->mlh_TailPred, node);
  MinListCountUp(counter);
}

void InsertNode(MinList* list, MinNode* node, MinNode* after, int32_t* counter) {
  CListAccess access;
  if (!after) {
    AddHead(list, node, counter);
    return;
  }
  if (!after->mln_Succ) after = after->mln_Pred;  // the successor sentinel: append
  MinListLinkAfter(after, node);
  MinListCountUp(counter);
}

void RemoveNodeUnlocked(MinNode* node, int32_t* counter) {
  node->mln_Pred->mln_Succ = node->mln_Succ;
  node->mln_Succ->mln_Pred = node->mln_Pred;
  if (counter) --*counter;
}

void RemoveNode(MinNode* node, int32_t* counter) {
  CListAccess access;
  RemoveNodeUnlocked(node, counter);
}

MinNode* RemHeadUnlocked(MinList* list, int32_t* counter) {
  MinNode* head = list->mlh_Head;
  MinNode* succ = head->mln_Succ;
  if (!succ) return nullptr;
  list->mlh_Head = succ;
  succ->mln_Pred = ListHeadSentinel(list);
  if (counter) --*counter;
  return head;
}

MinNode* RemHead(MinList* list, int32_t* counter) {
  CListAccess access;
  return RemHeadUnlocked(list, counter);
}

bool InsertNodeAt(MinList* list, int32_t* counter, MinNode* node, int32_t index) {
  if (!list || !node) return false;
  if (index <= 0) {
    AddHead(list, node, counter);
    return true;
  }
  if (counter) {
    if (index < *counter)
      InsertNode(list, node, GetNthNode(list, *counter, index - 1), counter);
    else
      AddTail(list, node, counter);
    return true;
  }
  MinNode* pred = ListHeadSentinel(list);
  for (int32_t i = 0; i < index && pred->mln_Succ->mln_Succ; ++i) pred = pred->mln_Succ;
  InsertNode(list, node, pred == ListHeadSentinel(list) ? nullptr : pred, counter);
  return true;
}

MinNode* GetHead(const MinList* list) {
  if (!list || !list->mlh_Head->mln_Succ) return nullptr;
  return list->mlh_Head;
}

MinNode* GetSucc(const MinNode* node) {
  if (!node || !node->mln_Succ || !node->mln_Succ->mln_Succ) return nullptr;
  return node->mln_Succ;
}

MinNode* GetPred(const MinNode* node) {
  if (!node || !node->mln_Pred || !node->mln_Pred->mln_Pred) return nullptr;
  return node->mln_Pred;
}

MinNode* GetNthNode(const MinList* list, int32_t count, int32_t index) {
  if (!list || index < 0 || index >= count) return nullptr;
  MinNode* node = GetHead(list);
  for (int32_t i = 0; node && i < index; ++i) node = GetSucc(node);
  return node;
}
