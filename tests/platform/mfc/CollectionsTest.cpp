/*
 * Checks the array, list and map templates, with their named and typed variants, through their
 * public calls. Arrays grow, shrink, shift and take in their own elements, lists are walked both
 * ways by POSITION, and maps are filled, rehashed and emptied in the middle of a walk. Texts turns
 * a string list into a vector for comparison, Tracked counts live elements through its static
 * counter, and MaskKey with its own HashKey checks that a map uses the caller's hash. Expected
 * orders and counts build on the steps before them, so the statements of a test cannot be moved
 * freely.
 */
#include "platform/mfc/TypedPtr.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace collections_test {

// It has no constructor, so zeros in its members have to come from the array clearing new
// elements.
struct Record {
  int a;
  double b;
  char name[8];
};

template <class LIST>
std::vector<std::string> Texts(const LIST& list) {
  // GetNext returns the element at p and then moves p on; p becomes null after the tail, which
  // ends the loop. An empty list starts with null and gives an empty vector.
  std::vector<std::string> out;
  for (POSITION p = list.GetHeadPosition(); p;) out.push_back(list.GetNext(p).GetString());
  return out;
}

struct Tracked {
  static int live;
  int value = 0;
  Tracked() { ++live; }
  // A copy is destroyed like any other object, so it must be counted too. Assignment creates no
  // object and leaves the counter alone.
  Tracked(const Tracked& o) : value(o.value) { ++live; }
  Tracked& operator=(const Tracked&) = default;
  ~Tracked() { --live; }
};
int Tracked::live = 0;

// A key type with its own hash, as callers give one: the index of the
// lowest set bit.
struct MaskKey {
  ULONGLONG bits;
  // Different masks can hash alike (1 and 3 both give 0), so the map needs this comparison to tell
  // them apart.
  bool operator==(const MaskKey& o) const { return bits == o.bits; }
};

}  // namespace collections_test

// The specialisation must come before the first use that would instantiate the general template
// for this type, and in the global namespace, where HashKey is declared. Its parameter type
// matches the map's argument type, const MaskKey&.
template <>
inline UINT HashKey<const collections_test::MaskKey&>(const collections_test::MaskKey& key) {
  // The constant has to be 64 bits wide: shifting an int by 32 or more is undefined.
  for (UINT i = 0; i < 64; ++i)
    if (key.bits & (1ull << i)) return i;
  // A zero mask has no set bit and shares the hash 0 with bit 0.
  return 0;
}

using namespace collections_test;

TEST(CArrayTemplate, GrowInsertRemove) {
  CArray<int> a;
  EXPECT_EQ(a.GetUpperBound(), -1);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(a.Add(i * 10), i);
  // Two copies of 5 go in at index 1, and 10 to 40 move up by two.
  a.InsertAt(1, 5, 2);
  EXPECT_EQ((std::vector<int>(a.GetData(), a.GetData() + a.GetSize())), (std::vector<int>{0, 5, 5, 10, 20, 30, 40}));
  // Takes out indexes 2 to 4, that is 5, 10 and 20.
  a.RemoveAt(2, 3);
  EXPECT_EQ((std::vector<int>(a.GetData(), a.GetData() + a.GetSize())), (std::vector<int>{0, 5, 30, 40}));
  a.RemoveAt(3, 99);  // clamped to the end
  a.RemoveAt(-1);     // ignored
  a.RemoveAt(10);     // ignored
  EXPECT_EQ(a.GetSize(), 3);
  a.InsertAt(6, 9);   // past the end: grows with zeros up to it
  EXPECT_EQ((std::vector<int>(a.GetData(), a.GetData() + a.GetSize())), (std::vector<int>{0, 5, 30, 0, 0, 0, 9}));
  a[0] = 1;
  a.ElementAt(1) += 1;
  a.SetAt(2, 31);
  EXPECT_EQ(a.GetAt(0) + a[1] + a.GetAt(2), 1 + 6 + 31);
  // The size was 7, so index 7 is filled with zero and index 8 gets the 2.
  a.SetAtGrow(8, 2);
  EXPECT_EQ(a.GetCount(), 9);
  EXPECT_EQ(a[7], 0);

  // Adding an element of the array itself while it grows.
  CArray<std::string> s;
  s.Add("first");
  // s[0] refers into the storage that Add may replace, so the value has to survive the growth. One
  // element plus 20 makes 20 the last index.
  for (int i = 0; i < 20; ++i) s.Add(s[0]);
  EXPECT_EQ(s[20], "first");

  CArray<int> b;
  b.Copy(a);
  b.Append(a);
  EXPECT_EQ(b.GetSize(), 18);
  // The source grows along with the target, so the 18 elements to copy must be settled beforehand:
  // 18 + 18 = 36.
  b.Append(b);  // itself
  EXPECT_EQ(b.GetSize(), 36);
  EXPECT_EQ(b[35], 2);
  // The nine elements of a go in front, so b[8] is a's last one, the 2.
  b.InsertAt(0, &a);
  EXPECT_EQ(b.GetSize(), 45);
  EXPECT_EQ(b[8], 2);
  b.RemoveAll();
  EXPECT_TRUE(b.IsEmpty());
}

TEST(CArrayTemplate, NewElementsAreZeroedAndDestroyed) {
  CArray<Record> records;
  records.SetSize(3, 16);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(records[i].a, 0);
    EXPECT_EQ(records[i].b, 0.0);
    EXPECT_EQ(records[i].name[0], 0);
  }
  {
    CArray<Tracked> tracked;
    tracked.SetSize(10);
    EXPECT_EQ(Tracked::live, 10);
    // Shrinking from 10 to 4 must run six destructors, and the removal below two more.
    tracked.SetSize(4);
    EXPECT_EQ(Tracked::live, 4);
    tracked.RemoveAt(0, 2);
    EXPECT_EQ(Tracked::live, 2);
  }
  EXPECT_EQ(Tracked::live, 0);

  CArray<CArray<int>> nested;  // elements that cannot be copied still grow
  nested.SetSize(2);
  nested[1].Add(7);
  // Growing moves the inner arrays to new storage; the 7 shows that their contents came along.
  nested.SetSize(50);
  EXPECT_EQ(nested[1][0], 7);
}

TEST(CArrayTemplate, OutOfRangeAccessStops) {
  CArray<int> a;
  a.Add(1);
  // The death test runs its statement in a child process, so the array here stays as it is. With
  // one element, index 1 is the first one past the end.
  EXPECT_DEATH(a[1] = 2, "array index out of range");
  EXPECT_DEATH(a.GetAt(-1), "array index out of range");
}

TEST(NamedArrays, StringAndPointerArrays) {
  CStringArray names;
  names.Add("b.wav");
  names.Add(CString("a.avi"));
  names.InsertAt(0, "c.jpg");
  EXPECT_EQ(names[0], "c.jpg");
  EXPECT_EQ(names.GetAt(2), "a.avi");

  int x = 1, y = 2;
  CTypedPtrArray<CPtrArray, int*> pointers;
  pointers.Add(&x);
  pointers.Add(&y);
  EXPECT_EQ(*pointers[1], 2);
  // ElementAt gives a reference to the slot, so this changes the stored pointer and not x.
  pointers.ElementAt(0) = &y;
  EXPECT_EQ(pointers.GetAt(0), &y);
  CDWordArray words;
  words.Add(0xFFFFFFFFu);
  EXPECT_EQ(words[0], 0xFFFFFFFFu);
}

TEST(CListTemplate, AddInsertFindAndWalkBothWays) {
  CStringList list;
  list.AddTail("b");
  list.AddTail("c");
  POSITION a = list.AddHead("a");
  // A position stays usable while other elements are inserted, so a and c can be kept across these
  // calls.
  list.InsertAfter(a, "a2");
  POSITION c = list.Find("c");
  list.InsertBefore(c, "b2");
  list.InsertBefore(nullptr, "0");  // null: at the head
  list.InsertAfter(nullptr, "z");   // null: at the tail
  EXPECT_EQ(Texts(list), (std::vector<std::string>{"0", "a", "a2", "b", "b2", "c", "z"}));
  EXPECT_EQ(list.GetCount(), 7);

  std::vector<std::string> backwards;
  for (POSITION p = list.GetTailPosition(); p;) backwards.push_back(list.GetPrev(p).GetString());
  EXPECT_EQ(backwards.front(), "z");
  EXPECT_EQ(backwards.back(), "0");

  EXPECT_EQ(list.Find("a", list.Find("a")), nullptr);  // search starts after the position
  EXPECT_EQ(list.Find("nothing"), nullptr);
  EXPECT_EQ(list.GetAt(list.FindIndex(3)), "b");
  // Seven elements have the indexes 0 to 6, so 7 is the first without a position.
  EXPECT_EQ(list.FindIndex(7), nullptr);
  EXPECT_EQ(list.FindIndex(-1), nullptr);
  list.SetAt(list.FindIndex(0), "zero");
  EXPECT_EQ(list.RemoveHead(), "zero");
  EXPECT_EQ(list.RemoveTail(), "z");
  EXPECT_EQ(list.GetHead(), "a");
  EXPECT_EQ(list.GetTail(), "c");
}

TEST(CListTemplate, RemovalWhileWalking) {
  CList<int> list;
  for (int i = 0; i < 10; ++i) list.AddTail(i);
  for (POSITION p = list.GetHeadPosition(); p;) {
    // GetNext moves p on before the removal, so p no longer names the element that goes. The old
    // position has to be saved first.
    POSITION current = p;
    if (list.GetNext(p) % 2) list.RemoveAt(current);  // the element just returned
  }
  std::vector<int> left;
  for (POSITION p = list.GetHeadPosition(); p;) left.push_back(list.GetNext(p));
  EXPECT_EQ(left, (std::vector<int>{0, 2, 4, 6, 8}));
  // Source and target are the same list, so the copy must stop at the original five elements or it
  // would go on without end.
  list.AddHead(&list);  // a copy of itself in front
  EXPECT_EQ(list.GetCount(), 10);
  EXPECT_EQ(list.GetHead(), 0);
  list.AddTail(&list);
  EXPECT_EQ(list.GetCount(), 20);
  list.RemoveAll();
  EXPECT_TRUE(list.IsEmpty());
  EXPECT_EQ(list.GetHeadPosition(), nullptr);
  EXPECT_DEATH(list.RemoveHead(), "list is empty");
}

TEST(CListTemplate, TypedPointerList) {
  int x = 1, y = 2;
  CTypedPtrList<CPtrList, int*> list;
  list.AddTail(&x);
  list.AddTail(&y);
  EXPECT_EQ(list.GetHead(), &x);
  POSITION p = list.GetHeadPosition();
  list.GetNext(p);
  EXPECT_EQ(*list.GetNext(p), 2);
  EXPECT_NE(list.Find(&y), nullptr);
  EXPECT_EQ(list.RemoveTail(), &y);
}

TEST(CMapTemplate, LookupSetRemoveAndBucketOrder) {
  CMap<DWORD, DWORD, int, int> map;
  EXPECT_EQ(map.GetHashTableSize(), 17u);
  EXPECT_EQ(map.GetStartPosition(), nullptr);
  // Bucket = (key >> 4) % 17: 0x10 → 1, 0x20 → 2, 0x120 → 1 (18 % 17).
  map[0x20] = 2;
  map[0x10] = 1;
  map.SetAt(0x120, 3);
  // The subscript returns a reference to the existing entry, so 1 becomes 11 and the count does
  // not change.
  map[0x10] += 10;
  int v = 0;
  EXPECT_TRUE(map.Lookup(0x10, v));
  EXPECT_EQ(v, 11);
  EXPECT_FALSE(map.Lookup(0x30, v));
  EXPECT_EQ(map.GetCount(), 3);

  std::vector<DWORD> order;
  for (POSITION p = map.GetStartPosition(); p;) {
    DWORD key;
    int value;
    map.GetNextAssoc(p, key, value);
    order.push_back(key);
  }
  // Buckets ascending; the newest entry first within a bucket.
  EXPECT_EQ(order, (std::vector<DWORD>{0x120, 0x10, 0x20}));

  EXPECT_TRUE(map.RemoveKey(0x120));
  EXPECT_FALSE(map.RemoveKey(0x120));
  EXPECT_EQ(map.GetCount(), 2);
  // Reading a missing key through the subscript adds it, unlike Lookup, so the count goes from 2
  // to 3.
  EXPECT_EQ(map[0x999], 0);  // entered as zero
  EXPECT_EQ(map.GetCount(), 3);
}

TEST(CMapTemplate, RemovalWhileWalkingAndRehash) {
  CMapStringToString map;
  for (int i = 0; i < 40; ++i) map.SetAt(CString(std::to_string(i).c_str()), "v");
  map.InitHashTable(1237);  // existing entries are spread over the new table
  EXPECT_EQ(map.GetCount(), 40);
  CString value;
  EXPECT_TRUE(map.Lookup("39", value));
  int visited = 0;
  for (POSITION p = map.GetStartPosition(); p;) {
    CString key;
    map.GetNextAssoc(p, key, value);
    ++visited;
    // The multiples of 3 from 0 to 39 stay, 14 in all. The walk has already moved past the entry,
    // so removing it neither skips nor repeats another.
    if (atoi(key) % 3) map.RemoveKey(key);  // the entry just returned
  }
  EXPECT_EQ(visited, 40);
  EXPECT_EQ(map.GetCount(), 14);
  for (POSITION p = map.GetStartPosition(); p;) {
    CString key;
    map.GetNextAssoc(p, key, value);
    map.RemoveKey(key);
  }
  EXPECT_TRUE(map.IsEmpty());
  EXPECT_EQ(map.GetStartPosition(), nullptr);
  map["again"] = "works";  // the table comes back after the last removal
  EXPECT_TRUE(map.Lookup("again", value));
  EXPECT_EQ(value, "works");
}

TEST(CMapTemplate, NamedAndTypedMaps) {
  // Each character is added to 33 times the hash so far, from 0: 97 * 33 + 98 = 3299.
  EXPECT_EQ(HashKey<LPCSTR>("ab"), (static_cast<UINT>('a') * 33) + 'b');
  CMapStringToPtr byName;
  int x = 5;
  byName["x"] = &x;
  void* found = nullptr;
  EXPECT_TRUE(byName.Lookup("x", found));
  EXPECT_EQ(found, &x);

  struct Node {
    int id;
  } n1{1}, n2{2};
  CTypedPtrMap<CMapPtrToPtr, Node*, Node*> set;
  set.SetAt(&n1, &n1);
  set[&n2] = &n2;
  Node* got = nullptr;
  EXPECT_TRUE(set.Lookup(&n2, got));
  EXPECT_EQ(got->id, 2);
  int sum = 0;
  for (POSITION p = set.GetStartPosition(); p;) {
    Node *k, *val;
    set.GetNextAssoc(p, k, val);
    sum += val->id;
  }
  EXPECT_EQ(sum, 3);
  EXPECT_TRUE(set.RemoveKey(&n1));
  EXPECT_FALSE(set.Lookup(&n1, got));

  CMapWordToPtr words;
  words[7] = &x;
  EXPECT_TRUE(words.Lookup(7, found));
}

TEST(CMapTemplate, CallerHashAndReferenceKeys) {
  CMap<MaskKey, const MaskKey&, int, int> masks;
  // With 47 buckets the hashes above 46 wrap: bit 50 lands in bucket 50 % 47 = 3 beside bit 3, so
  // finding it depends on the key comparison.
  masks.InitHashTable(47);
  for (int bit = 0; bit < 64; ++bit) masks[MaskKey{1ull << bit}] = bit;
  masks[MaskKey{0}] = -1;
  int v = 0;
  EXPECT_TRUE(masks.Lookup(MaskKey{1ull << 50}, v));
  EXPECT_EQ(v, 50);
  EXPECT_TRUE(masks.Lookup(MaskKey{0}, v));
  EXPECT_EQ(v, -1);
  EXPECT_FALSE(masks.Lookup(MaskKey{3}, v));  // same bucket as bit 0, different key
  EXPECT_EQ(masks.GetCount(), 65);

  // The argument type is a non-const reference, so the key must be a variable; a literal would not
  // bind.
  CMap<long, long&, int, int> byLong;
  long key = 0x1234;
  byLong[key] = 9;
  EXPECT_TRUE(byLong.Lookup(key, v));
  EXPECT_EQ(v, 9);
}
