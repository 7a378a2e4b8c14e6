// Intrusive doubly linked lists of the model records and the one lock under
// which every change of them happens.
//
// A MinList is three words: head, tail (always null) and tail predecessor.
// The head word serves as the predecessor sentinel node and the tail word as
// the successor sentinel node, so the first node's predecessor is the list
// and the last node's successor is the tail word. The owner keeps the element
// count beside the list and passes a pointer to it (or null).
#pragma once

#include <cstdint>

#include "records/MinNode.h"


// Holds the process-wide list lock for its lifetime. The lock is re-entrant
// and waited for without limit.
class CListAccess {
 public:
  CListAccess();
  ~CListAccess();
  CListAccess(const CListAccess&) = delete;
  CListAccess& operator=(const CListAccess&) = delete;
};

void InitList(MinList* list, int32_t* counter);
void NewList(MinList* list, int32_t* counter);
void AddHeadUnlocked(MinList* list, MinNode* node, int32_t* counter);
void AddHead(MinList* list, MinNode* node, int32_t* counter);
void AddTail(MinList* list, MinNode* node, int32_t* counter);
// After `after`; null `after` prepends, the successor sentinel appends.
void InsertNode(MinList* list, MinNode* node, MinNode* after, int32_t* counter);
void RemoveNodeUnlocked(MinNode* node, int32_t* counter);
void RemoveNode(MinNode* node, int32_t* counter);
MinNode* RemHeadUnlocked(MinList* list, int32_t* counter);
MinNode* RemHead(MinList* list, int32_t* counter);
// Inserts so that the node gets the 0-based index; false for a null list or node.
bool InsertNodeAt(MinList* list, int32_t* counter, MinNode* node, int32_t index);

MinNode* GetHead(const MinList* list);
MinNode* GetSucc(const MinNode* node);
MinNode* GetPred(const MinNode* node);
MinNode* GetNthNode(const MinList* list, int32_t count, int32_t index);

// The sentinels as nodes.
inline MinNode* ListHeadSentinel(MinList* list) { return reinterpret_cast<MinNode*>(&list->mlh_Head); }
inline MinNode* ListTailSentinel(MinList* list) { return reinterpret_cast<MinNode*>(&list->mlh_Tail); }
