// Doubly linked lists walked with POSITION values: the CList template and the
// library's named lists. GetNext/GetPrev return the element at the position
// and move the position on, so the element just returned may be removed
// while walking. Taking the head or tail of an empty list, or a null
// position, stops the program (see JxCollectionFault).
#pragma once

#include "platform/mfc/CollectionSupport.h"
#include "platform/mfc/Object.h"
#include "platform/mfc/String.h"

template <class TYPE, class ARG_TYPE = const TYPE&>
class CList : public CObject {
  struct CNode {
    CNode* pNext;
    CNode* pPrev;
    TYPE data;
  };

 public:
  // The block size is how many nodes the original allocated at a time; nodes
  // are allocated one by one here, so it only documents the caller's intent.
  explicit CList(INT_PTR nBlockSize = 10) : m_nBlockSize(nBlockSize) {}
  ~CList() override { RemoveAll(); }

  INT_PTR GetCount() const { return m_nCount; }
  INT_PTR GetSize() const { return m_nCount; }
  BOOL IsEmpty() const { return m_nCount == 0; }

  TYPE& GetHead() { return NonEmpty(m_pNodeHead)->data; }
  const TYPE& GetHead() const { return NonEmpty(m_pNodeHead)->data; }
  TYPE& GetTail() { return NonEmpty(m_pNodeTail)->data; }
  const TYPE& GetTail() const { return NonEmpty(m_pNodeTail)->data; }

  TYPE RemoveHead() {
    CNode* node = NonEmpty(m_pNodeHead);
    TYPE value(std::move(node->data));
    FreeNode(Unlink(node));
    return value;
  }
  TYPE RemoveTail() {
    CNode* node = NonEmpty(m_pNodeTail);
    TYPE value(std::move(node->data));
    FreeNode(Unlink(node));
    return value;
  }

  POSITION AddHead(ARG_TYPE element) { return InsertBefore(nullptr, element); }
  POSITION AddTail(ARG_TYPE element) { return InsertAfter(nullptr, element); }
  void AddHead(const CList* other) {
    if (!other) return;
    CList copy;  // other may be this list
    for (CNode* n = other->m_pNodeHead; n; n = n->pNext) copy.AddTail(n->data);
    for (CNode* n = copy.m_pNodeTail; n; n = n->pPrev) AddHead(n->data);
  }
  void AddTail(const CList* other) {
    if (!other) return;
    INT_PTR count = other->m_nCount;
    CNode* n = other->m_pNodeHead;
    for (INT_PTR i = 0; i < count; ++i, n = n->pNext) AddTail(n->data);
  }

  void RemoveAll() {
    for (CNode* n = m_pNodeHead; n;) {
      CNode* next = n->pNext;
      delete n;
      n = next;
    }
    m_pNodeHead = m_pNodeTail = nullptr;
    m_nCount = 0;
  }

  POSITION GetHeadPosition() const { return ToPosition(m_pNodeHead); }
  POSITION GetTailPosition() const { return ToPosition(m_pNodeTail); }
  TYPE& GetNext(POSITION& position) {
    CNode* node = FromPosition(position);
    position = ToPosition(node->pNext);
    return node->data;
  }
  const TYPE& GetNext(POSITION& position) const {
    CNode* node = FromPosition(position);
    position = ToPosition(node->pNext);
    return node->data;
  }
  TYPE& GetPrev(POSITION& position) {
    CNode* node = FromPosition(position);
    position = ToPosition(node->pPrev);
    return node->data;
  }
  const TYPE& GetPrev(POSITION& position) const {
    CNode* node = FromPosition(position);
    position = ToPosition(node->pPrev);
    return node->data;
  }

  TYPE& GetAt(POSITION position) { return FromPosition(position)->data; }
  const TYPE& GetAt(POSITION position) const { return FromPosition(position)->data; }
  void SetAt(POSITION position, ARG_TYPE element) { FromPosition(position)->data = element; }
  void RemoveAt(POSITION position) { FreeNode(Unlink(FromPosition(position))); }

  // A null position inserts at the head (InsertBefore) or tail (InsertAfter).
  POSITION InsertBefore(POSITION position, ARG_TYPE element) {
    CNode* at = position ? FromPosition(position) : m_pNodeHead;
    Link(new CNode{at, at ? at->pPrev : nullptr, TYPE(element)});
    return ToPosition(at ? at->pPrev : m_pNodeHead);
  }
  POSITION InsertAfter(POSITION position, ARG_TYPE element) {
    CNode* at = position ? FromPosition(position) : m_pNodeTail;
    Link(new CNode{at ? at->pNext : nullptr, at, TYPE(element)});
    return ToPosition(at ? at->pNext : m_pNodeTail);
  }

  // First position after startAfter (from the head when null) holding an
  // element equal to value, or null.
  POSITION Find(ARG_TYPE value, POSITION startAfter = nullptr) const {
    CNode* n = startAfter ? FromPosition(startAfter)->pNext : m_pNodeHead;
    for (; n; n = n->pNext)
      if (CompareElements(&n->data, &value)) return ToPosition(n);
    return nullptr;
  }
  // Position of the zero-based index, or null when out of range.
  POSITION FindIndex(INT_PTR index) const {
    if (index < 0 || index >= m_nCount) return nullptr;
    CNode* n = m_pNodeHead;
    while (index--) n = n->pNext;
    return ToPosition(n);
  }

 private:
  static POSITION ToPosition(CNode* node) { return reinterpret_cast<POSITION>(node); }
  static CNode* FromPosition(POSITION position) {
    if (!position || position == BEFORE_START_POSITION) JxCollectionFault("invalid list position");
    return reinterpret_cast<CNode*>(position);
  }
  static CNode* NonEmpty(CNode* node) {
    if (!node) JxCollectionFault("list is empty");
    return node;
  }
  // Links a node whose pPrev/pNext are already set to its neighbours.
  void Link(CNode* node) {
    if (node->pPrev)
      node->pPrev->pNext = node;
    else
      m_pNodeHead = node;
    if (node->pNext)
      node->pNext->pPrev = node;
    else
      m_pNodeTail = node;
    ++m_nCount;
  }
  CNode* Unlink(CNode* node) {
    if (node->pPrev)
      node->pPrev->pNext = node->pNext;
    else
      m_pNodeHead = node->pNext;
    if (node->pNext)
      node->pNext->pPrev = node->pPrev;
    else
      m_pNodeTail = node->pPrev;
    --m_nCount;
    return node;
  }
  void FreeNode(CNode* node) { delete node; }

  CNode* m_pNodeHead = nullptr;
  CNode* m_pNodeTail = nullptr;
  INT_PTR m_nCount = 0;
  INT_PTR m_nBlockSize;
};

class CPtrList : public CList<void*, void*> {
  DECLARE_DYNAMIC(CPtrList)
 public:
  explicit CPtrList(INT_PTR nBlockSize = 10) : CList(nBlockSize) {}
};

class CObList : public CList<CObject*, CObject*> {
  DECLARE_DYNAMIC(CObList)
 public:
  explicit CObList(INT_PTR nBlockSize = 10) : CList(nBlockSize) {}
};

class CStringList : public CList<CString, const CString&> {
  DECLARE_DYNAMIC(CStringList)
 public:
  explicit CStringList(INT_PTR nBlockSize = 10) : CList(nBlockSize) {}
};
