// Hash maps: the CMap template and the library's named maps. Keys go into
// buckets by HashKey(key) modulo the table size (17 unless InitHashTable
// says otherwise); a new key goes to the front of its bucket. Walking with
// GetStartPosition/GetNextAssoc visits the buckets in order, so callers may
// rely on that order; the position already points past the entry returned,
// so that entry may be removed while walking.
#pragma once

#include "platform/mfc/CollectionSupport.h"
#include "platform/mfc/Object.h"
#include "platform/mfc/String.h"

template <>
inline UINT HashKey<const CString&>(const CString& key) {
  return HashKey<LPCSTR>(key.GetString());
}

template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
class CMap : public CObject {
  struct CAssoc {
    CAssoc* pNext;
    UINT nHashValue;
    KEY key;
    VALUE value;
  };

 public:
  typedef KEY BASE_KEY;
  typedef ARG_KEY BASE_ARG_KEY;
  typedef VALUE BASE_VALUE;
  typedef ARG_VALUE BASE_ARG_VALUE;

  // The block size is how many entries the original allocated at a time;
  // entries are allocated one by one here.
  explicit CMap(INT_PTR nBlockSize = 10) : m_nBlockSize(nBlockSize) {}
  ~CMap() override { RemoveAll(); }

  INT_PTR GetCount() const { return m_nCount; }
  INT_PTR GetSize() const { return m_nCount; }
  BOOL IsEmpty() const { return m_nCount == 0; }

  BOOL Lookup(ARG_KEY key, VALUE& value) const {
    UINT bucket, hash;
    CAssoc* assoc = Find(key, bucket, hash);
    if (!assoc) return FALSE;
    value = assoc->value;
    return TRUE;
  }

  // The value of key, entered (zeroed, default-constructed) when missing.
  VALUE& operator[](ARG_KEY key) {
    UINT bucket, hash;
    CAssoc* assoc = Find(key, bucket, hash);
    if (!assoc) {
      if (!m_pHashTable) {
        InitHashTable(m_nHashTableSize);
        bucket = hash % m_nHashTableSize;
      }
      assoc = NewAssoc(key, hash);
      assoc->pNext = m_pHashTable[bucket];
      m_pHashTable[bucket] = assoc;
    }
    return assoc->value;
  }
  void SetAt(ARG_KEY key, ARG_VALUE value) { (*this)[key] = value; }

  BOOL RemoveKey(ARG_KEY key) {
    if (!m_pHashTable) return FALSE;
    UINT hash = HashKey<ARG_KEY>(key);
    CAssoc** link = &m_pHashTable[hash % m_nHashTableSize];
    for (CAssoc* assoc = *link; assoc; link = &assoc->pNext, assoc = *link) {
      if (assoc->nHashValue == hash && CompareElements(&assoc->key, &key)) {
        *link = assoc->pNext;
        FreeAssoc(assoc);
        return TRUE;
      }
    }
    return FALSE;
  }

  // Frees every entry and the bucket table; the table size stays.
  void RemoveAll() {
    if (m_pHashTable) {
      for (UINT i = 0; i < m_nHashTableSize; ++i) {
        for (CAssoc* assoc = m_pHashTable[i]; assoc;) {
          CAssoc* next = assoc->pNext;
          delete assoc;
          assoc = next;
        }
      }
      delete[] m_pHashTable;
      m_pHashTable = nullptr;
    }
    m_nCount = 0;
  }

  POSITION GetStartPosition() const { return m_nCount == 0 ? nullptr : BEFORE_START_POSITION; }
  void GetNextAssoc(POSITION& position, KEY& key, VALUE& value) const {
    CAssoc* assoc = reinterpret_cast<CAssoc*>(position);
    if (!position || !m_pHashTable) JxCollectionFault("invalid map position");
    if (position == BEFORE_START_POSITION) {
      assoc = nullptr;
      for (UINT i = 0; i < m_nHashTableSize && !assoc; ++i) assoc = m_pHashTable[i];
      if (!assoc) JxCollectionFault("invalid map position");
    }
    CAssoc* next = assoc->pNext;
    for (UINT i = assoc->nHashValue % m_nHashTableSize + 1; !next && i < m_nHashTableSize; ++i)
      next = m_pHashTable[i];
    position = reinterpret_cast<POSITION>(next);
    key = assoc->key;
    value = assoc->value;
  }

  UINT GetHashTableSize() const { return m_nHashTableSize; }
  // Sets the number of buckets; entries already in the map are spread over
  // the new table. allocNow is accepted for the callers' sake: the table is
  // made now either way.
  void InitHashTable(UINT hashSize, BOOL allocNow = TRUE) {
    (void)allocNow;
    if (hashSize == 0) return;
    CAssoc** table = new CAssoc*[hashSize]();
    if (m_pHashTable) {
      // Re-enter from the last bucket backwards so entries keep their
      // relative order where they land together.
      for (UINT i = m_nHashTableSize; i-- > 0;) {
        CAssoc* chain = nullptr;
        for (CAssoc* a = m_pHashTable[i]; a;) {  // reverse the chain
          CAssoc* next = a->pNext;
          a->pNext = chain;
          chain = a;
          a = next;
        }
        for (CAssoc* a = chain; a;) {
          CAssoc* next = a->pNext;
          UINT bucket = a->nHashValue % hashSize;
          a->pNext = table[bucket];
          table[bucket] = a;
          a = next;
        }
      }
      delete[] m_pHashTable;
    }
    m_pHashTable = table;
    m_nHashTableSize = hashSize;
  }

 private:
  CAssoc* Find(ARG_KEY key, UINT& bucket, UINT& hash) const {
    hash = HashKey<ARG_KEY>(key);
    bucket = hash % m_nHashTableSize;
    if (!m_pHashTable) return nullptr;
    for (CAssoc* assoc = m_pHashTable[bucket]; assoc; assoc = assoc->pNext)
      if (assoc->nHashValue == hash && CompareElements(&assoc->key, &key)) return assoc;
    return nullptr;
  }
  CAssoc* NewAssoc(ARG_KEY key, UINT hash) {
    // Zeroed first so that plain values start as all zeros.
    void* memory = ::operator new(sizeof(CAssoc));
    std::memset(memory, 0, sizeof(CAssoc));
    CAssoc* assoc = ::new (memory) CAssoc{nullptr, hash, KEY(key), VALUE()};
    ++m_nCount;
    return assoc;
  }
  void FreeAssoc(CAssoc* assoc) {
    delete assoc;
    // The original dropped its table with the last entry.
    if (--m_nCount == 0) RemoveAll();
  }

  CAssoc** m_pHashTable = nullptr;
  UINT m_nHashTableSize = 17;
  INT_PTR m_nCount = 0;
  INT_PTR m_nBlockSize;
};

class CMapPtrToPtr : public CMap<void*, void*, void*, void*> {
  DECLARE_DYNAMIC(CMapPtrToPtr)
 public:
  explicit CMapPtrToPtr(INT_PTR nBlockSize = 10) : CMap(nBlockSize) {}
};

class CMapPtrToWord : public CMap<void*, void*, WORD, WORD> {
  DECLARE_DYNAMIC(CMapPtrToWord)
 public:
  explicit CMapPtrToWord(INT_PTR nBlockSize = 10) : CMap(nBlockSize) {}
};

class CMapWordToPtr : public CMap<WORD, WORD, void*, void*> {
  DECLARE_DYNAMIC(CMapWordToPtr)
 public:
  explicit CMapWordToPtr(INT_PTR nBlockSize = 10) : CMap(nBlockSize) {}
};

class CMapWordToOb : public CMap<WORD, WORD, CObject*, CObject*> {
  DECLARE_DYNAMIC(CMapWordToOb)
 public:
  explicit CMapWordToOb(INT_PTR nBlockSize = 10) : CMap(nBlockSize) {}
};

class CMapStringToPtr : public CMap<CString, LPCSTR, void*, void*> {
  DECLARE_DYNAMIC(CMapStringToPtr)
 public:
  explicit CMapStringToPtr(INT_PTR nBlockSize = 10) : CMap(nBlockSize) {}
};

class CMapStringToOb : public CMap<CString, LPCSTR, CObject*, CObject*> {
  DECLARE_DYNAMIC(CMapStringToOb)
 public:
  explicit CMapStringToOb(INT_PTR nBlockSize = 10) : CMap(nBlockSize) {}
};

class CMapStringToString : public CMap<CString, LPCSTR, CString, LPCSTR> {
  DECLARE_DYNAMIC(CMapStringToString)
 public:
  explicit CMapStringToString(INT_PTR nBlockSize = 10) : CMap(nBlockSize) {}
};
