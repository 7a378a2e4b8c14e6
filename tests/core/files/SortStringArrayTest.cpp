/*
 * Checks the order, the returned indexes and the searches of CSortStringArray on short literal
 * lists, and the runtime class of CObjectString. Names() copies an array into a vector of
 * std::string, so one comparison covers size, order and letter case. The tests share no data; the
 * arrays live inside the test that fills them.
 */
#include "core/files/SortStringArray.h"

#include "platform/win/FindFiles.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
std::vector<std::string> Names(const CStringArray& a) {
  std::vector<std::string> out;
  for (INT_PTR i = 0; i < a.GetSize(); ++i) out.emplace_back(static_cast<LPCSTR>(a.GetAt(i)));
  return out;
}
}  // namespace

TEST(SortStringArray, InsertSortedKeepsEqualsInOrder) {
  CSortStringArray a;
  a.Add("a");
  a.Add("B");
  a.Add("c");
  // Case is ignored when comparing, so "b" equals "B" and goes behind it: "a" at 0, "B" at 1, "b"
  // at 2.
  EXPECT_EQ(a.InsertSortedText("b"), 2);
  EXPECT_EQ(Names(a), (std::vector<std::string>{"a", "B", "b", "c"}));
  EXPECT_EQ(a.InsertSorted(CString("zz")), 4);
  CStringArray more;
  more.Add("A");
  more.Add("0");
  EXPECT_EQ(a.InsertAllSorted(more), 2);
  EXPECT_EQ(Names(a), (std::vector<std::string>{"0", "a", "A", "B", "b", "c", "zz"}));
}

TEST(SortStringArray, SortAndFind) {
  CSortStringArray a;
  for (const char* s : {"my clip.avi", "Zebra", "apple", "Apple"}) a.Add(s);
  a.Sort();
  // A plain byte comparison would put "Apple" and "Zebra" in front of "apple".
  EXPECT_EQ(Names(a), (std::vector<std::string>{"apple", "Apple", "my clip.avi", "Zebra"}));
  // FALSE accepts a part of an entry, TRUE only the whole entry; both ignore case. The start index
  // is included in the search, and a start at the size (4) finds nothing.
  EXPECT_EQ(a.FindInArray("CLIP", 0, FALSE), 2);
  EXPECT_EQ(a.FindInArray("CLIP", 0, TRUE), -1);
  EXPECT_EQ(a.FindInArray("APPLE", 1, TRUE), 1);
  EXPECT_EQ(a.FindInArray("apple", 4, FALSE), -1);
  CSortStringArray one, none;
  one.Add("x");
  one.Sort();
  none.Sort();
  EXPECT_EQ(Names(one), std::vector<std::string>{"x"});
  EXPECT_EQ(none.GetSize(), 0);
}

TEST(SortStringArray, FolderListingsByType) {
  struct Item { const char* name; bool folder; };
  std::vector<Item> items = {{"b.wav", false}, {"a.avi", false}, {"Folder", true}, {"readme", false},
                             {"c.avi", false}, {"..", true},     {"a.wav", false}};
  std::vector<WIN32_FIND_DATA> data(items.size());
  CSortStringArray names;
  CPtrArray findData;
  for (size_t i = 0; i < items.size(); ++i) {
    data[i] = WIN32_FIND_DATA{};
    data[i].dwFileAttributes = items[i].folder ? 0x10 : 0x80;
    names.Add(items[i].name);
    // The array keeps pointers into data, so data has its full size before the loop and must not
    // grow afterwards.
    findData.Add(&data[i]);
  }
  names.SortByFileTypeTooWithWFD(nullptr, &findData);
  // Folders come first, then files grouped by type and sorted by name inside a group. The groups
  // are not alphabetical: wav stands before avi.
  EXPECT_EQ(Names(names), (std::vector<std::string>{"..", "Folder", "a.wav", "b.wav", "a.avi", "c.avi", "readme"}));
  // The find data moved with the names.
  EXPECT_EQ(static_cast<WIN32_FIND_DATA*>(findData.GetAt(1)), &data[2]);
  EXPECT_EQ(static_cast<WIN32_FIND_DATA*>(findData.GetAt(6)), &data[3]);
}

TEST(SortStringArray, ObjectStringHasItsOwnRuntimeClass) {
  CObjectString text(CString("x"));
  EXPECT_TRUE(text.IsKindOf(RUNTIME_CLASS(CObjectString)));
  EXPECT_TRUE(text.IsKindOf(RUNTIME_CLASS(CObject)));
  EXPECT_STREQ(text.m_String, "x");
}
