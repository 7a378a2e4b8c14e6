// Growable arrays: the CArray template and the library's named arrays.
// Out-of-range indexes in element access stop the program (see
// JxCollectionFault); InsertAt and RemoveAt clamp their arguments.
#pragma once

#include "platform/mfc/CollectionSupport.h"
#include "platform/mfc/Object.h"
#include "platform/mfc/String.h"

#include <algorithm>

// Keeps elements in one aligned block: the first m_nSize slots hold live objects, the rest up to
// m_nMaxSize is raw memory. Add, SetAtGrow, Append, Copy and InsertAt grow through SetSize, which
// reallocates when the capacity is too small and constructs the new tail, and then assign into
// live slots. Indexed access passes through Checked, while GetData hands out the bare block. A
// reallocation moves the elements, so pointers and references taken earlier no longer hold.
template <class TYPE, class ARG_TYPE = const TYPE&>
class CArray : public CObject {
 public:
  CArray() = default;
  ~CArray() override {
    JxDestroyElements(m_pData, m_nSize);
    Deallocate(m_pData);
  }

  INT_PTR GetSize() const { return m_nSize; }
  INT_PTR GetCount() const { return m_nSize; }
  BOOL IsEmpty() const { return m_nSize == 0; }
  // -1 for an empty array, so a loop up to and including it does not run.
  INT_PTR GetUpperBound() const { return m_nSize - 1; }

  // New elements are zeroed and default-constructed. growBy >= 0 sets the
  // growth step (0: an eighth of the size, at least 4 and at most 1024).
  void SetSize(INT_PTR newSize, INT_PTR growBy = -1) {
    if (growBy >= 0) m_nGrowBy = growBy;
    // A growth step passed along with a negative size has already been stored.
    if (newSize < 0) return;
    if (newSize == 0) {
      JxDestroyElements(m_pData, m_nSize);
      Deallocate(m_pData);
      m_pData = nullptr;
      m_nSize = m_nMaxSize = 0;
      return;
    }
    // Shrinking keeps the block and its capacity; FreeExtra gives the surplus back.
    if (newSize <= m_nSize) {
      JxDestroyElements(m_pData + newSize, m_nSize - newSize);
      m_nSize = newSize;
      return;
    }
    if (newSize > m_nMaxSize) {
      INT_PTR step = m_nGrowBy;
      // A size of 8 gives 1, raised to 4; 100 gives 12; 10000 gives 1250, cut to 1024.
      if (step == 0) step = std::clamp<INT_PTR>(m_nSize / 8, 4, 1024);
      // The first block is an exact fit. A full array of 100 that needs 101 gets room for 112.
      INT_PTR newMax = m_pData ? std::max(newSize, m_nMaxSize + step) : newSize;
      Reallocate(newMax);
    }
    JxConstructZeroed(m_pData + m_nSize, newSize - m_nSize);
    m_nSize = newSize;
  }

  void FreeExtra() {
    if (m_nSize != m_nMaxSize) {
      if (m_nSize == 0) {
        Deallocate(m_pData);
        m_pData = nullptr;
        m_nMaxSize = 0;
      } else {
        Reallocate(m_nSize);
      }
    }
  }
  void RemoveAll() { SetSize(0, -1); }

  const TYPE& GetAt(INT_PTR index) const { return m_pData[Checked(index)]; }
  TYPE& GetAt(INT_PTR index) { return m_pData[Checked(index)]; }
  void SetAt(INT_PTR index, ARG_TYPE element) { m_pData[Checked(index)] = element; }
  TYPE& ElementAt(INT_PTR index) { return m_pData[Checked(index)]; }
  const TYPE& ElementAt(INT_PTR index) const { return m_pData[Checked(index)]; }
  TYPE& operator[](INT_PTR index) { return ElementAt(index); }
  const TYPE& operator[](INT_PTR index) const { return ElementAt(index); }
  TYPE* GetData() { return m_pData; }
  const TYPE* GetData() const { return m_pData; }

  // Grows the array as needed; a negative index is a fault.
  void SetAtGrow(INT_PTR index, ARG_TYPE element) {
    if (index < 0) JxCollectionFault("negative array index");
    TYPE copy(element);  // element may live in this array and move when it grows
    if (index >= m_nSize) SetSize(index + 1, -1);
    m_pData[index] = std::move(copy);
  }
  INT_PTR Add(ARG_TYPE element) {
    INT_PTR index = m_nSize;
    SetAtGrow(index, element);
    return index;
  }
  INT_PTR Append(const CArray& src) {
    // Both sizes are read before the growth, because src may be this array: appending two elements
    // to themselves must copy two, not four.
    INT_PTR old = m_nSize, count = src.m_nSize;
    SetSize(m_nSize + count);
    for (INT_PTR i = 0; i < count; ++i) m_pData[old + i] = src.m_pData[i];
    return old;
  }
  void Copy(const CArray& src) {
    if (this == &src) return;
    SetSize(src.m_nSize);
    for (INT_PTR i = 0; i < m_nSize; ++i) m_pData[i] = src.m_pData[i];
  }

  // An index past the end first grows the array up to it.
  void InsertAt(INT_PTR index, ARG_TYPE element, INT_PTR count = 1) {
    if (count <= 0) return;
    if (index < 0) index = 0;
    TYPE copy(element);
    if (index >= m_nSize) {
      // With 3 elements, index 5 and count 2 the size becomes 7; slots 3 and 4 stay default.
      SetSize(index + count, -1);
    } else {
      INT_PTR old = m_nSize;
      SetSize(m_nSize + count, -1);
      // The ranges can overlap, so the move runs from the back: with 4 elements, index 1 and count
      // 2, slots 1 to 3 go to 3 to 5.
      std::move_backward(m_pData + index, m_pData + old, m_pData + old + count);
    }
    for (INT_PTR i = 0; i < count; ++i) m_pData[index + i] = copy;
  }
  void InsertAt(INT_PTR start, const CArray* src) {
    if (!src || src->m_nSize == 0) return;
    CArray copy;  // src may be this array
    copy.Copy(*src);
    // This opens the gap, filled with the first element; the loop then overwrites it with the real
    // ones.
    InsertAt(start, copy.m_pData[0], copy.m_nSize);
    for (INT_PTR i = 0; i < copy.m_nSize; ++i) m_pData[std::max<INT_PTR>(start, 0) + i] = copy.m_pData[i];
  }
  void RemoveAt(INT_PTR index, INT_PTR count = 1) {
    if (index < 0 || index >= m_nSize || count <= 0) return;
    count = std::min(count, m_nSize - index);
    std::move(m_pData + index + count, m_pData + m_nSize, m_pData + index);
    // The tail now holds moved-from objects. Removing 2 at index 1 of 5 moves slots 3 and 4 to 1
    // and 2, then destroys 3 and 4.
    JxDestroyElements(m_pData + m_nSize - count, count);
    m_nSize -= count;
  }

 private:
  INT_PTR Checked(INT_PTR index) const {
    if (index < 0 || index >= m_nSize) JxCollectionFault("array index out of range");
    return index;
  }
  static TYPE* Allocate(INT_PTR count) {
    // Deallocate must pass the same alignment to the matching operator delete.
    return static_cast<TYPE*>(::operator new(static_cast<size_t>(count) * sizeof(TYPE), std::align_val_t(alignof(TYPE))));
  }
  static void Deallocate(TYPE* p) {
    if (p) ::operator delete(static_cast<void*>(p), std::align_val_t(alignof(TYPE)));
  }
  void Reallocate(INT_PTR newMax) {
    TYPE* fresh = Allocate(newMax);
    // Relocation leaves nothing to destroy in the old block, so just its memory is freed. newMax
    // must not be below m_nSize.
    JxRelocateElements(fresh, m_pData, m_nSize);
    Deallocate(m_pData);
    m_pData = fresh;
    m_nMaxSize = newMax;
  }

  TYPE* m_pData = nullptr;
  INT_PTR m_nSize = 0;
  INT_PTR m_nMaxSize = 0;
  // 0 lets SetSize work out the step from the current size.
  INT_PTR m_nGrowBy = 0;
};

// Holds bare pointers; removing one does not delete what it points to.
class CPtrArray : public CArray<void*, void*> {
  DECLARE_DYNAMIC(CPtrArray)
};

class CObArray : public CArray<CObject*, CObject*> {
  DECLARE_DYNAMIC(CObArray)
};

class CByteArray : public CArray<BYTE, BYTE> {
  DECLARE_DYNAMIC(CByteArray)
};

class CWordArray : public CArray<WORD, WORD> {
  DECLARE_DYNAMIC(CWordArray)
};

class CDWordArray : public CArray<DWORD, DWORD> {
  DECLARE_DYNAMIC(CDWordArray)
};

class CUIntArray : public CArray<UINT, UINT> {
  DECLARE_DYNAMIC(CUIntArray)
};

class CStringArray : public CArray<CString, const CString&> {
  DECLARE_DYNAMIC(CStringArray)
};
