// What the collection classes share: positions for walking lists and maps,
// element construction, key hashing and comparison.
#pragma once

#include "platform/win/WinTypes.h"

#include <cstring>
#include <new>
#include <type_traits>
#include <utility>

// Opaque place in a list or map; null means "none".
struct JxPositionTag;
typedef JxPositionTag* POSITION;
#define BEFORE_START_POSITION (reinterpret_cast<POSITION>(static_cast<intptr_t>(-1)))

// A misuse the original would have run into memory with (an index outside an
// array, taking the head of an empty list): stops the program with the reason
// instead of reading or writing outside the collection.
[[noreturn]] void JxCollectionFault(const char* what);

// New elements start as zeroed memory, then get their default constructor,
// so plain records begin all zero.
template <class TYPE>
void JxConstructZeroed(TYPE* p, INT_PTR count) {
  if (count <= 0) return;
  std::memset(static_cast<void*>(p), 0, static_cast<size_t>(count) * sizeof(TYPE));
  if constexpr (!std::is_trivially_default_constructible_v<TYPE>)
    for (INT_PTR i = 0; i < count; ++i) ::new (static_cast<void*>(p + i)) TYPE;
}

template <class TYPE>
void JxDestroyElements(TYPE* p, INT_PTR count) {
  if constexpr (!std::is_trivially_destructible_v<TYPE>)
    for (INT_PTR i = 0; i < count; ++i) p[i].~TYPE();
}

// Moves count elements into fresh memory; types that cannot be moved are
// relocated bit by bit, which is how such elements always travelled.
template <class TYPE>
void JxRelocateElements(TYPE* dst, TYPE* src, INT_PTR count) {
  if constexpr (std::is_move_constructible_v<TYPE>) {
    for (INT_PTR i = 0; i < count; ++i) {
      ::new (static_cast<void*>(dst + i)) TYPE(std::move(src[i]));
      src[i].~TYPE();
    }
  } else if (count > 0) {
    // An empty array has no storage: memcpy must not see its null pointer.
    std::memcpy(static_cast<void*>(dst), static_cast<const void*>(src), static_cast<size_t>(count) * sizeof(TYPE));
  }
}

// Hash of a map key; callers with other key types specialise it. The
// default is the key's value shifted right by 4 (so aligned pointers spread).
template <class ARG_KEY>
inline UINT HashKey(ARG_KEY key) {
  using K = std::remove_cv_t<std::remove_reference_t<ARG_KEY>>;
  if constexpr (std::is_pointer_v<K>) {
    return static_cast<UINT>(reinterpret_cast<uintptr_t>(key) >> 4);
  } else if constexpr (std::is_enum_v<K>) {
    return static_cast<UINT>(static_cast<uintptr_t>(static_cast<std::underlying_type_t<K>>(key)) >> 4);
  } else {
    static_assert(std::is_integral_v<K>, "give this key type its own HashKey");
    return static_cast<UINT>(static_cast<uintptr_t>(key) >> 4);
  }
}

// Text keys: hash = hash * 33 + character, over signed characters.
template <>
inline UINT HashKey<LPCSTR>(LPCSTR key) {
  UINT hash = 0;
  if (key)
    while (*key) hash = (hash << 5) + hash + static_cast<UINT>(static_cast<signed char>(*key++));
  return hash;
}

template <class TYPE, class ARG_TYPE>
inline BOOL CompareElements(const TYPE* a, const ARG_TYPE* b) {
  return *a == *b;
}
