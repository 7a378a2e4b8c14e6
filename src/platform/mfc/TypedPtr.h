// Type-safe views over the pointer collections: the elements are stored as
// the base collection's pointers and handed out as TYPE.
#pragma once

#include "platform/mfc/Array.h"
#include "platform/mfc/List.h"
#include "platform/mfc/Map.h"

// Converts between a typed pointer and the base collection's pointer type.
template <class To, class From>
inline To JxPointerCast(From value) {
  // Two pointer types convert through void*, which also drops const, so the address is carried
  // over unchanged and no relation between the types is checked. With a base that stores class
  // pointers, the element's base class therefore has to sit at offset zero. Any other pair, such
  // as two integer types, takes the plain static_cast.
  if constexpr (std::is_pointer_v<To> && std::is_pointer_v<From>)
    return static_cast<To>(const_cast<void*>(static_cast<const void*>(value)));
  else
    return static_cast<To>(value);
}

// Adds no storage of its own: each call converts and forwards to the base array. `Stored` is
// worked out from ElementAt(0) inside decltype, which is not evaluated, so no element is touched.
// The wrapper deletes nothing, so the pointed-to objects stay the caller's to free.
template <class BASE_CLASS, class TYPE>
class CTypedPtrArray : public BASE_CLASS {
  using Base = BASE_CLASS;
  using Stored = std::remove_reference_t<decltype(std::declval<Base&>().ElementAt(0))>;

 public:
  TYPE GetAt(INT_PTR index) const { return JxPointerCast<TYPE>(Base::GetAt(index)); }
  // The reference lies directly over the base's slot, so `array[i] = p` writes into the array.
  // This needs a TYPE with the size and representation of `Stored`.
  TYPE& ElementAt(INT_PTR index) { return reinterpret_cast<TYPE&>(Base::ElementAt(index)); }
  TYPE operator[](INT_PTR index) const { return GetAt(index); }
  TYPE& operator[](INT_PTR index) { return ElementAt(index); }
  void SetAt(INT_PTR index, TYPE element) { Base::SetAt(index, JxPointerCast<Stored>(element)); }
  void SetAtGrow(INT_PTR index, TYPE element) { Base::SetAtGrow(index, JxPointerCast<Stored>(element)); }
  INT_PTR Add(TYPE element) { return Base::Add(JxPointerCast<Stored>(element)); }
  void InsertAt(INT_PTR index, TYPE element, INT_PTR count = 1) {
    Base::InsertAt(index, JxPointerCast<Stored>(element), count);
  }
  INT_PTR Append(const CTypedPtrArray& src) { return Base::Append(src); }
  void Copy(const CTypedPtrArray& src) { Base::Copy(src); }
};

// Works as the typed array does. On a non-const list the accessors give references into the nodes,
// while a const list gives converted copies, so only the former can replace an element in place.
template <class BASE_CLASS, class TYPE>
class CTypedPtrList : public BASE_CLASS {
  using Base = BASE_CLASS;
  using Stored = std::remove_reference_t<decltype(std::declval<Base&>().GetHead())>;

 public:
  explicit CTypedPtrList(INT_PTR nBlockSize = 10) : Base(nBlockSize) {}

  TYPE& GetHead() { return reinterpret_cast<TYPE&>(Base::GetHead()); }
  TYPE GetHead() const { return JxPointerCast<TYPE>(Base::GetHead()); }
  TYPE& GetTail() { return reinterpret_cast<TYPE&>(Base::GetTail()); }
  TYPE GetTail() const { return JxPointerCast<TYPE>(Base::GetTail()); }
  TYPE RemoveHead() { return JxPointerCast<TYPE>(Base::RemoveHead()); }
  TYPE RemoveTail() { return JxPointerCast<TYPE>(Base::RemoveTail()); }
  TYPE& GetNext(POSITION& position) { return reinterpret_cast<TYPE&>(Base::GetNext(position)); }
  TYPE GetNext(POSITION& position) const { return JxPointerCast<TYPE>(Base::GetNext(position)); }
  TYPE& GetPrev(POSITION& position) { return reinterpret_cast<TYPE&>(Base::GetPrev(position)); }
  TYPE GetPrev(POSITION& position) const { return JxPointerCast<TYPE>(Base::GetPrev(position)); }
  TYPE& GetAt(POSITION position) { return reinterpret_cast<TYPE&>(Base::GetAt(position)); }
  TYPE GetAt(POSITION position) const { return JxPointerCast<TYPE>(Base::GetAt(position)); }
  void SetAt(POSITION position, TYPE element) { Base::SetAt(position, JxPointerCast<Stored>(element)); }
  POSITION AddHead(TYPE element) { return Base::AddHead(JxPointerCast<Stored>(element)); }
  POSITION AddTail(TYPE element) { return Base::AddTail(JxPointerCast<Stored>(element)); }
  POSITION InsertBefore(POSITION position, TYPE element) {
    return Base::InsertBefore(position, JxPointerCast<Stored>(element));
  }
  POSITION InsertAfter(POSITION position, TYPE element) {
    return Base::InsertAfter(position, JxPointerCast<Stored>(element));
  }
  // The base is handed the raw pointer, so the search is for the same object, not for one with
  // equal contents.
  POSITION Find(TYPE value, POSITION startAfter = nullptr) const {
    return Base::Find(JxPointerCast<Stored>(value), startAfter);
  }
};

// Keys and values are converted separately, so either may be a pointer or an integer, as the base
// map's own types require.
template <class BASE_CLASS, class KEY, class VALUE>
class CTypedPtrMap : public BASE_CLASS {
  using Base = BASE_CLASS;
  using BaseKey = typename Base::BASE_KEY;
  using BaseArgKey = typename Base::BASE_ARG_KEY;
  using BaseValue = typename Base::BASE_VALUE;

 public:
  explicit CTypedPtrMap(INT_PTR nBlockSize = 10) : Base(nBlockSize) {}

  BOOL Lookup(KEY key, VALUE& value) const {
    // The base fills a reference to its own value type, which cannot bind to a VALUE, hence the
    // local copy. When the key is missing, `value` is left as the caller had it.
    BaseValue stored{};
    if (!Base::Lookup(JxPointerCast<BaseArgKey>(key), stored)) return FALSE;
    value = JxPointerCast<VALUE>(stored);
    return TRUE;
  }
  // As in the MFC maps, a missing key is added by this call; use Lookup to test for one.
  VALUE& operator[](KEY key) { return reinterpret_cast<VALUE&>(Base::operator[](JxPointerCast<BaseArgKey>(key))); }
  void SetAt(KEY key, VALUE value) { Base::SetAt(JxPointerCast<BaseArgKey>(key), JxPointerCast<BaseValue>(value)); }
  BOOL RemoveKey(KEY key) { return Base::RemoveKey(JxPointerCast<BaseArgKey>(key)); }
  void GetNextAssoc(POSITION& position, KEY& key, VALUE& value) const {
    BaseKey storedKey{};
    BaseValue storedValue{};
    Base::GetNextAssoc(position, storedKey, storedValue);
    key = JxPointerCast<KEY>(storedKey);
    value = JxPointerCast<VALUE>(storedValue);
  }
};
